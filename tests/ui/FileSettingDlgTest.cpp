/*
 * Drives the file-selection dialog as a user would. A fixture builds and shows a fresh dialog with
 * marker paths in the shared application state. Each test then clicks controls or sets field text,
 * and checks what the dialog shows and what it leaves in that state. Message boxes, file pickers
 * and the folder-search dialog are answered through a DialogScript, in the order the dialog asks
 * for them, so no test waits for a user. Table-driven tests rebuild the fixture per case with
 * TearDown then SetUp. The last test instead runs three program dialogs modally and sends them
 * simulated keys.
 */
#include "GuiTestSupport.h"
#include "platform/ApplicationState.h"
#include "support/TempDir.h"
#include "ui/IconButton.h"
#include "ui/TarnFileSettingDlg.h"
#include "ui/TarnSaveDBFDataDlg.h"
#include "ui/TarnSearchFileDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <string>

namespace {

using platform::theAppState;

class FileSettingDialog : public testing::Test {
protected:
    // The two stored paths are set to marker strings so a test can tell whether the dialog
    // overwrote them. The process-running flag is cleared so every test starts from the same
    // state.
    void SetUp() override {
        theAppState().SetProcessRunning(0);
        theAppState().m_strDbfFilePath = L"earlier source";
        theAppState().m_strSchemaFilePath = L"earlier schema";
        dialog = new CTarnFileSettingDlg(nullptr);
        dialog->Show();
        // Pumping lets show and layout events run before a test inspects any control.
        guitest::Pump();
    }
    void TearDown() override {
        // Destroy of a top-level window is deferred, so the pump lets the destruction finish
        // before a later SetUp builds another dialog.
        dialog->Destroy();
        guitest::Pump();
    }

    CTarnFileSettingDlg* dialog = nullptr;
    // Each test gets its own folder; Write creates a file there and File names one that may not
    // exist.
    testsupport::TempDir dir;
};

// Both path fields are read-only to the user. The tests fill them with ChangeValue, which sets
// text without sending a text event.
TEST_F(FileSettingDialog, StartsEmptyWithTheSchemaPartDisabled) {
    EXPECT_EQ(dialog->GetTitle(), L"Select DBF file path");
    EXPECT_EQ(dialog->m_editDbfPath->GetValue(), L"");
    EXPECT_EQ(dialog->m_editSchemaPath->GetValue(), L"");
    EXPECT_FALSE(dialog->m_editDbfPath->IsEditable());
    EXPECT_FALSE(dialog->m_editSchemaPath->IsEditable());
    EXPECT_FALSE(dialog->m_chkLoadSchema->IsChecked());
    EXPECT_EQ(dialog->m_chkLoadSchema->GetLabel(), L"Load Schema from another DBF file");
    EXPECT_FALSE(dialog->m_editSchemaPath->IsEnabled());
    EXPECT_FALSE(dialog->m_btnBrowseSchema->IsEnabled());
    EXPECT_EQ(dialog->m_btnOK->GetLabel(), L"OK");
    EXPECT_EQ(dialog->m_btnCancel->GetLabel(), L"Cancel");
    EXPECT_EQ(dialog->m_btnSearch->GetToolTipText(), L"Search file(s)...");
}

// The normal bitmap must be the hot one with red and blue scaled by 0.75 and truncated. For
// example, a hot red of 201 gives 150.75, stored as 150. Green is checked only in aggregate: at
// least one pixel must be greener when hot.
TEST_F(FileSettingDialog, TheSearchButtonIsDarkerUntilTheMouseIsOverIt) {
    const wxImage hot = dialog->m_btnSearch->GetBitmapCurrent().ConvertToImage();
    const wxImage normal = dialog->m_btnSearch->GetBitmapLabel().ConvertToImage();
    ASSERT_TRUE(hot.IsOk());
    ASSERT_EQ(hot.GetSize(), normal.GetSize());
    long brighter = 0;
    for (int y = 0; y < hot.GetHeight(); ++y) {
        for (int x = 0; x < hot.GetWidth(); ++x) {
            EXPECT_EQ(normal.GetRed(x, y), static_cast<unsigned char>(hot.GetRed(x, y) * 0.75));
            EXPECT_EQ(normal.GetBlue(x, y), static_cast<unsigned char>(hot.GetBlue(x, y) * 0.75));
            brighter += hot.GetGreen(x, y) > normal.GetGreen(x, y);
        }
    }
    // A hot image whose green never exceeds the normal one, such as an all-black icon, fails here.
    EXPECT_GT(brighter, 0);
}

// Click toggles the box and sends the checkbox event, so the dialog's handler enables and disables
// the schema part. Text set while enabled must survive the disabling.
TEST_F(FileSettingDialog, TheCheckBoxEnablesTheSchemaPartAndKeepsItsText) {
    guitest::Click(dialog->m_chkLoadSchema);
    EXPECT_TRUE(dialog->m_editSchemaPath->IsEnabled());
    EXPECT_TRUE(dialog->m_btnBrowseSchema->IsEnabled());
    dialog->m_editSchemaPath->ChangeValue(L"kept");
    guitest::Click(dialog->m_chkLoadSchema);
    EXPECT_FALSE(dialog->m_editSchemaPath->IsEnabled());
    EXPECT_FALSE(dialog->m_btnBrowseSchema->IsEnabled());
    EXPECT_EQ(dialog->m_editSchemaPath->GetValue(), L"kept");
}

// OK pressed with these fields: the message it shows (none: the dialog ends
// with OK) and the two shared paths afterwards.
struct OkCase {
    const char* name;
    const char* source; // a file name in the test folder, "" for an empty field
    // Whether the load-schema box is clicked before OK.
    bool tick;
    const char* schema;
    // Expected text of the single message box; nullptr means OK closes the dialog instead.
    const wchar_t* message;
    const char* storedSource; // "<earlier>" for the value before the dialog
    // Same "<earlier>" convention as storedSource.
    const char* storedSchema;
};

// The table pins down two things. A ticked box with an empty schema still stores the source before
// reporting. With the box off, the stored schema becomes empty even though the field holds an
// existing file.
TEST_F(FileSettingDialog, OkStoresThePathsOnlyWhenTheyExist) {
    dir.Write("damaged.dbf", "x");
    dir.Write("healthy.dbf", "x");
    const OkCase cases[] = {
        {"both fields empty, box off", "", false, "",
         L"Please select valid dbf file path to continue the process.", "<earlier>", "<earlier>"},
        {"a source that is gone", "gone.dbf", false, "",
         L"Please select valid dbf file path to continue the process.", "<earlier>", "<earlier>"},
        {"box ticked with an empty schema", "damaged.dbf", true, "",
         L"Please select valid dbf file to continue the recovery process.", "damaged.dbf", "<earlier>"},
        {"box ticked with both existing", "damaged.dbf", true, "healthy.dbf", nullptr, "damaged.dbf",
         "healthy.dbf"},
        {"a schema left in the field with the box off", "damaged.dbf", false, "healthy.dbf", nullptr,
         "damaged.dbf", ""},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, with both stored paths reset to their markers.
        TearDown();
        SetUp();
        // An empty name maps to an empty field, not to the folder itself. For example, "" gives
        // L"" and "healthy.dbf" gives the full path inside dir.
        auto path = [&](const char* name) { return *name == 0 ? std::wstring() : dir.File(name); };
        dialog->m_editDbfPath->ChangeValue(path(c.source));
        if (c.tick) {
            // A click rather than SetValue, so the dialog's checkbox handler runs as it would for
            // a user.
            guitest::Click(dialog->m_chkLoadSchema);
        }
        dialog->m_editSchemaPath->ChangeValue(path(c.schema));
        // Declared inside the loop: its destructor runs after each case, restoring the previous
        // responder and failing if a scripted answer went unused.
        guitest::DialogScript dialogs;
        if (c.message != nullptr) {
            // Only cases that expect a message script an answer. Any other box is refused as
            // unexpected and fails the case.
            dialogs.Then(wxOK);
        }
        guitest::Click(dialog->m_btnOK);
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, c.message);
            EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
            // After the message the dialog stays open for another try.
            EXPECT_TRUE(dialog->IsShown());
        } else {
            EXPECT_FALSE(dialog->IsShown());
            EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
        }
        auto stored = [&](const char* name, const wchar_t* earlier) {
            // "<earlier>" stands for the marker SetUp stored; any other name is resolved in the
            // test folder.
            return std::string(name) == "<earlier>" ? std::wstring(earlier) : path(name);
        };
        EXPECT_EQ(theAppState().m_strDbfFilePath, stored(c.storedSource, L"earlier source"));
        EXPECT_EQ(theAppState().m_strSchemaFilePath, stored(c.storedSchema, L"earlier schema"));
    }
}

// Even with an existing file in the source field, Cancel leaves both markers in place.
TEST_F(FileSettingDialog, CancelStoresNothing) {
    dialog->m_editDbfPath->ChangeValue(dir.Write("t.dbf", "x"));
    guitest::Click(dialog->m_btnCancel);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(theAppState().m_strDbfFilePath, L"earlier source");
    EXPECT_EQ(theAppState().m_strSchemaFilePath, L"earlier schema");
}

// The schema picker is enabled first by ticking the box. The wildcard matches the extension in any
// letter case through character classes.
TEST_F(FileSettingDialog, ThePickersOfferDbfFilesInAnyLetterCase) {
    guitest::Click(dialog->m_chkLoadSchema);
    struct PickerCase {
        const char* name;
        wxButton* button;
        wxTextCtrl* field;
    } cases[] = {{"the damaged table", dialog->m_btnBrowseDbf, dialog->m_editDbfPath},
                 {"the schema table", dialog->m_btnBrowseSchema, dialog->m_editSchemaPath}};
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::DialogScript dialogs;
        // Two answers per picker: OK with an upper-case path, then Cancel.
        dialogs
            .Then([](const CDialogSeam::Request& request) {
                EXPECT_EQ(request.kind, CDialogSeam::Kind::OpenFile);
                EXPECT_EQ(request.wildcard, L".dbf Files (*.dbf)|*[dD][bB][fF]");
                EXPECT_EQ(request.style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
                return CDialogSeam::Answer{wxID_OK, L"/data/ORDERS.DBF"};
            })
            .Then(wxID_CANCEL);
        // The picker is answered directly, so the path need not exist; the field takes the text as
        // returned.
        guitest::Click(c.button);
        EXPECT_EQ(c.field->GetValue(), L"/data/ORDERS.DBF");
        guitest::Click(c.button); // cancelled: the field keeps its text
        EXPECT_EQ(c.field->GetValue(), L"/data/ORDERS.DBF");
    }
}

TEST_F(FileSettingDialog, TheFolderSearchFillsTheSourceField) {
    const std::wstring table = dir.Write("orders.dbf", "x");
    guitest::DialogScript dialogs;
    // Each search runs a fresh dialog: the second one starts empty again.
    for (int run = 0; run < 2; ++run) {
        // The request carries the search dialog itself. The handler drives it like a user: it
        // fills the folder, searches, waits for the one file, selects it and presses OK.
        dialogs.Then([&](const CDialogSeam::Request& request) {
            auto* search = dynamic_cast<CTarnSearchFileDlg*>(request.dialog);
            EXPECT_NE(search, nullptr);
            if (search == nullptr) {
                return CDialogSeam::Answer{wxID_CANCEL, {}};
            }
            // Checked on every run, so the second search must also start with an empty list and
            // the intro text.
            EXPECT_EQ(search->m_listFiles->GetItemCount(), 0);
            EXPECT_EQ(search->m_staticStatus->GetLabel(), CTarnSearchFileDlg::kIntroText);
            search->Show();
            search->m_editFolder->ChangeValue(dir.Path().wstring());
            guitest::Click(search->m_btnSearch);
            EXPECT_TRUE(guitest::PumpUntil([&] { return search->m_listFiles->GetItemCount() == 1; }));
            // The second wait keeps the OK click from landing while the search is still marked as
            // running.
            EXPECT_TRUE(guitest::PumpUntil([&] { return !search->IsSearching(); }));
            search->m_listFiles->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            guitest::Click(search->m_btnOK);
            // The answer carries the search dialog's own return code, so its OK is what the
            // file-setting dialog sees.
            return CDialogSeam::Answer{search->GetReturnCode(), {}};
        });
    }
    guitest::Click(dialog->m_btnSearch);
    EXPECT_EQ(dialog->m_editDbfPath->GetValue(), table);
    // A successful search fills both the field and the shared source path.
    EXPECT_EQ(theAppState().m_strDbfFilePath, table);
    guitest::Click(dialog->m_btnSearch);
    // The second click only has to produce a second search request.
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(FileSettingDialog, ACancelledSearchEmptiesTheSourcePathButNotTheField) {
    dialog->m_editDbfPath->ChangeValue(L"/shown/before.dbf");
    guitest::DialogScript dialogs;
    dialogs.Then([](const CDialogSeam::Request& request) {
        auto* search = dynamic_cast<CTarnSearchFileDlg*>(request.dialog);
        // The search dialog is cancelled without being shown.
        guitest::Click(search->m_btnCancel);
        return CDialogSeam::Answer{search->GetReturnCode(), {}};
    });
    guitest::Click(dialog->m_btnSearch);
    EXPECT_EQ(dialog->m_editDbfPath->GetValue(), L"/shown/before.dbf");
    // The stored source becomes empty while the field keeps its earlier text.
    EXPECT_EQ(theAppState().m_strDbfFilePath, L"");
}

// The handler sets the shared path itself and answers OK without touching the search dialog. The
// dialog then copies that path into its field and, as the file does not exist, shows a second box.
TEST_F(FileSettingDialog, ASearchResultThatIsGoneIsReported) {
    guitest::DialogScript dialogs;
    dialogs
        .Then([](const CDialogSeam::Request&) {
            theAppState().m_strDbfFilePath = L"/vanished/orders.dbf";
            return CDialogSeam::Answer{wxID_OK, {}};
        })
        .Then(wxOK);
    guitest::Click(dialog->m_btnSearch);
    EXPECT_EQ(dialog->m_editDbfPath->GetValue(), L"/vanished/orders.dbf");
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, L"Please select valid file path to continue the process.");
}

// Real keys on a real modal run: Enter and Escape end neither dialog, while
// other keys reach their controls.
TEST(ProgramDialogs, EnterAndEscapeDoNothing) {
    // Cleared before and after, so this test neither depends on nor leaks a running flag.
    theAppState().SetProcessRunning(0);
    struct KeyCase {
        const char* name;
        std::function<CTarnDialog*()> make;
        // The control that takes a key, and whether that key arrived.
        std::function<wxWindow*(CTarnDialog&)> target;
        // A key whose arrival is visible: a space toggles the check box, and 'x' types into a
        // field.
        int proofKey;
        std::function<bool(CTarnDialog&)> arrived;
    } cases[] = {
        {"select-file dialog", [] { return new CTarnFileSettingDlg(nullptr); },
         [](CTarnDialog& d) -> wxWindow* { return static_cast<CTarnFileSettingDlg&>(d).m_chkLoadSchema; },
         ' ',
         [](CTarnDialog& d) { return static_cast<CTarnFileSettingDlg&>(d).m_chkLoadSchema->IsChecked(); }},
        {"folder-search dialog", [] { return new CTarnSearchFileDlg(nullptr); },
         [](CTarnDialog& d) -> wxWindow* { return static_cast<CTarnSearchFileDlg&>(d).m_editFolder; }, 'x',
         [](CTarnDialog& d) { return static_cast<CTarnSearchFileDlg&>(d).m_editFolder->GetValue() == L"x"; }},
        {"save dialog", [] { return new CTarnSaveDBFDataDlg(nullptr, L"/data/orders.dbf"); },
         [](CTarnDialog& d) -> wxWindow* { return static_cast<CTarnSaveDBFDataDlg&>(d).m_editSaveFolder; },
         'x',
         [](CTarnDialog& d) {
             // The save field may already hold a folder, so the check only looks for the typed x
             // within it.
             return static_cast<CTarnSaveDBFDataDlg&>(d).m_editSaveFolder->GetValue().Contains(L"x");
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTarnDialog* dialog = c.make();
        bool stillModal = false;
        bool keyArrived = false;
        // ShowModal blocks until EndModal, so a timer drives the script from inside the modal
        // loop.
        wxTimer script;
        int step = 0;
        script.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxUIActionSimulator keys;
            wxWindow* target = c.target(*dialog);
            // Each 150 ms tick advances one step. Step 0 points at and focuses the target. Step 1
            // sends the proof key, then Enter, then Escape. Step 2 waits one more tick. The next
            // step reads the results and ends the dialog.
            switch (step++) {
            case 0:
                keys.MouseMove(target->GetScreenRect().GetPosition() + wxPoint(4, 4));
                target->SetFocus();
                break;
            case 1:
                keys.Char(c.proofKey);
                keys.Char(WXK_RETURN);
                keys.Char(WXK_ESCAPE);
                break;
            case 2:
                break; // let the keys arrive
            default:
                // If Enter or Escape had ended the dialog, IsModal would already be false here.
                stillModal = dialog->IsModal();
                keyArrived = c.arrived(*dialog);
                // Stopped before EndModal so no further tick acts on a dialog that is ending.
                script.Stop();
                dialog->EndModal(wxID_ABORT);
            }
        });
        script.Start(150);
        // wxID_ABORT comes only from the script's EndModal; any other code means something else
        // ended the dialog.
        EXPECT_EQ(dialog->ShowModal(), wxID_ABORT);
        EXPECT_TRUE(stillModal);
        EXPECT_TRUE(keyArrived);
        dialog->Destroy();
        guitest::Pump();
    }
    theAppState().SetProcessRunning(0);
}

} // namespace

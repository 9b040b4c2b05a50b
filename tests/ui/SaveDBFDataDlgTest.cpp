/*
 * Checks the save dialog on its own. Each test builds the dialog modeless for a one-byte
 * orders.dbf in a temporary folder, with the remembered save folder cleared, and works its
 * controls directly. Clicks go through guitest::Click or simulated mouse input, and the folder
 * picker and message boxes are answered through DialogScript. The tests cover the starting folder
 * and kind, how the two choices exclude each other, where the picker starts, which folders OK
 * accepts, and that Cancel returns no folder.
 */
#include "GuiTestSupport.h"
#include "platform/ApplicationState.h"
#include "support/TempDir.h"
#include "ui/TarnSaveDBFDataDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

namespace {

using platform::theAppState;

class SaveDialog : public testing::Test {
protected:
    void SetUp() override {
        // The global remembered folder is cleared so the dialog starts at the source's folder.
        theAppState().m_strSaveFolder.clear();
        // The source's content is a single byte; only its path matters to the dialog.
        source = dir.Write("orders.dbf", "x");
        Open();
    }
    void TearDown() override { Close(); }

    void Open() {
        // Built without a parent and shown modeless; the pump lets it lay out before its controls
        // are read.
        dialog = new CTarnSaveDBFDataDlg(nullptr, source);
        dialog->Show();
        guitest::Pump();
    }
    void Close() {
        // wx deletes top-level windows lazily, and the pump lets that happen before the next
        // dialog is built.
        dialog->Destroy();
        guitest::Pump();
    }
    std::wstring Folder() const { return dir.Path().wstring(); }

    testsupport::TempDir dir;
    std::wstring source;
    // Each Open replaces it, so Close must come before the next Open.
    CTarnSaveDBFDataDlg* dialog = nullptr;
};

TEST_F(SaveDialog, StartsInTheSourceFolderWithMdbChosenThenInTheLastSaveFolder) {
    EXPECT_EQ(dialog->m_editSaveFolder->GetValue(), Folder());
    EXPECT_TRUE(dialog->m_editSaveFolder->IsEditable());
    EXPECT_TRUE(dialog->m_radioSaveAsMdb->GetValue());
    EXPECT_FALSE(dialog->m_radioSaveAsDbf->GetValue());
    EXPECT_EQ(dialog->m_radioSaveAsMdb->GetLabel(), L"Save as MDB");
    EXPECT_EQ(dialog->m_radioSaveAsDbf->GetLabel(), L"Save as DBF");
    EXPECT_EQ(dialog->m_btnBrowse->GetLabel(), L"...");
    EXPECT_EQ(dialog->m_btnOK->GetLabel(), L"OK");
    EXPECT_EQ(dialog->m_btnCancel->GetLabel(), L"Cancel");
    EXPECT_NE(dialog->FindWindowByLabel(L"Select destination path to save recovered items:"), nullptr);

    // A stored folder wins over the source folder the next time the dialog is built.
    theAppState().m_strSaveFolder = L"/the/last/folder";
    Close();
    Open();
    EXPECT_EQ(dialog->m_editSaveFolder->GetValue(), L"/the/last/folder");
}

TEST_F(SaveDialog, TheTwoChoicesExcludeEachOtherUnderRealClicks) {
    wxUIActionSimulator mouse;
    for (wxRadioButton* choice : {dialog->m_radioSaveAsDbf, dialog->m_radioSaveAsMdb}) {
        // The pointer goes just inside the button's left edge at half its height, on the control
        // itself.
        mouse.MouseMove(choice->GetScreenRect().GetPosition() + wxPoint(6, choice->GetSize().y / 2));
        guitest::Pump(50);
        mouse.MouseClick();
        EXPECT_TRUE(guitest::PumpUntil([&] { return choice->GetValue(); }, 2000));
        // After each click exactly one of the two choices is set.
        EXPECT_NE(dialog->m_radioSaveAsMdb->GetValue(), dialog->m_radioSaveAsDbf->GetValue());
    }
}

TEST_F(SaveDialog, TheFolderPickerStartsAtTheFieldOrElseAtTheSourceFolder) {
    struct Case {
        const char* name;
        std::wstring field;
        std::wstring expectedStart;
        int answer;
        std::wstring fieldAfter;
    };
    // An empty field makes the picker start at the source's folder, and a cancelled picker leaves
    // the field as typed.
    const Case cases[] = {
        {"a folder typed in", L"/typed/folder", L"/typed/folder", wxID_OK, L"/picked"},
        {"an empty field", L"", Folder(), wxID_OK, L"/picked"},
        {"the picker cancelled", L"/typed/folder", L"/typed/folder", wxID_CANCEL, L"/typed/folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->m_editSaveFolder->ChangeValue(c.field);
        guitest::DialogScript dialogs;
        // The handler checks the picker's request and answers /picked with the case's code.
        dialogs.Then([&](const CDialogSeam::Request& request) {
            EXPECT_EQ(request.kind, CDialogSeam::Kind::Folder);
            EXPECT_EQ(request.text, L"Select location to save repaired file(s).");
            EXPECT_EQ(request.path, c.expectedStart);
            return CDialogSeam::Answer{c.answer, L"/picked"};
        });
        guitest::Click(dialog->m_btnBrowse);
        // The field takes /picked only when the picker answered OK.
        EXPECT_EQ(dialog->m_editSaveFolder->GetValue(), c.fieldAfter);
    }
}

TEST_F(SaveDialog, OkLetsOnlyAFolderThroughThatTakesFiles) {
    std::filesystem::create_directory(dir.Path() / "out");
    struct Case {
        const char* name;
        std::wstring field;
        bool chooseDbf;
        bool accepted;
    };
    // /proc exists but takes no files, so it is refused like a missing folder or a file.
    const Case cases[] = {
        {"an empty field", L"", false, false},
        {"a folder that is gone", dir.File("gone"), false, false},
        {"a file, not a folder", source, false, false},
        {"a folder that takes no files", L"/proc", false, false},
        {"a folder, as MDB", dir.File("out"), false, true},
        {"a folder, as DBF", dir.File("out"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh dialog: a rejected one stays open with its field, and an
        // accepted one has ended.
        Close();
        Open();
        dialog->m_editSaveFolder->ChangeValue(c.field);
        if (c.chooseDbf) {
            dialog->m_radioSaveAsDbf->SetValue(true);
        }
        guitest::DialogScript dialogs;
        // Only a refused folder shows a message, and it is answered with OK.
        if (!c.accepted) {
            dialogs.Then(wxOK);
        }
        guitest::Click(dialog->m_btnOK);
        if (c.accepted) {
            EXPECT_FALSE(dialog->IsShown());
            EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
            // GetSaveFolder returns the field as typed, and IsSaveAsMdb returns the kind chosen.
            EXPECT_EQ(dialog->GetSaveFolder(), c.field);
            EXPECT_EQ(dialog->IsSaveAsMdb(), !c.chooseDbf);
        } else {
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, L"Please select valid folder path to save output file.");
            EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
            EXPECT_TRUE(dialog->IsShown());
        }
        // The dialog only reports; the save command stores the folder.
        EXPECT_EQ(theAppState().m_strSaveFolder, L"");
    }
}

TEST_F(SaveDialog, CancelEndsWithoutAFolder) {
    guitest::Click(dialog->m_btnCancel);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    // Cancel leaves GetSaveFolder empty even though the field held the source's folder.
    EXPECT_EQ(dialog->GetSaveFolder(), L"");
}

} // namespace

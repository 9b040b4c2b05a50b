/*
 * Drives the file-search dialog through real wx events and checks its controls, its list rows, its
 * status line and the shared application state. Each fixture run marks the shared state idle, sets
 * the source path to "before", shows a fresh dialog and pumps events. TearDown waits for any walk
 * to end before destroying the dialog. Tests that loop over cases call TearDown and SetUp
 * themselves, so each case starts on a new dialog. Search types a folder, clicks Search and pumps
 * until the dialog stops searching, and ExpectIdle then checks that the controls are back at rest.
 */
#include "GuiTestSupport.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"
#include "ui/IconButton.h"
#include "ui/TarnSearchFileDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::theAppState;

// Creates a file (and its folders) under root; a name ending in '/' makes a folder.
void Make(const fs::path& root, const std::string& name) {
    // A trailing '/' makes only a folder, so "h.dbf/" gives a folder whose name ends in .dbf; the
    // walk cases use it to show that such a folder is not listed.
    if (!name.empty() && name.back() == '/') {
        fs::create_directories(root / name);
        return;
    }
    // Parent folders are created first, so nested names such as "sub/deep/f.dbf" need no separate
    // folder entries.
    fs::create_directories((root / name).parent_path());
    // The temporary stream writes one byte and closes at the end of the statement, so the file
    // exists and is not empty before any search.
    std::ofstream(root / name) << "x";
}

// Rows come back in display order, because the walk test checks that rows from earlier searches
// stay first and in the same order.
std::vector<std::wstring> Rows(const CTarnSearchFileDlg& dialog) {
    std::vector<std::wstring> rows;
    for (int i = 0; i < dialog.m_listFiles->GetItemCount(); ++i) {
        rows.push_back(dialog.m_listFiles->GetItemText(i).ToStdWstring());
    }
    return rows;
}

class SearchFileDialog : public testing::Test {
protected:
    void SetUp() override {
        // The app state is process-wide and outlives each dialog, so it is reset for every case.
        // Seeding the path with "before" lets a case tell whether a button left the path alone,
        // emptied it or set it.
        theAppState().SetProcessRunning(0);
        theAppState().m_strDbfFilePath = L"before";
        dialog = new CTarnSearchFileDlg(nullptr);
        dialog->Show();
        guitest::Pump();
    }
    void TearDown() override {
        // Any running walk must end before the dialog is destroyed, and the pump afterwards
        // carries out the pending destroy.
        guitest::PumpUntil([this] { return !dialog->IsSearching(); });
        dialog->Destroy();
        guitest::Pump();
        theAppState().SetProcessRunning(0);
    }

    // Types the folder, presses Search and waits until the walk is over.
    void Search(const std::wstring& folder) {
        dialog->m_editFolder->ChangeValue(folder);
        guitest::Click(dialog->m_btnSearch);
        // A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(guitest::PumpUntil([this] { return !dialog->IsSearching(); }));
    }

    wxString Status() const { return dialog->m_staticStatus->GetLabel(); }

    // The controls after a walk: as they were before it.
    void ExpectIdle() {
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        // Every listed control must be enabled again after a walk. The window id is streamed so
        // that a failure names the control.
        for (wxWindow* control :
             {static_cast<wxWindow*>(dialog->m_btnOK), static_cast<wxWindow*>(dialog->m_btnCancel),
              static_cast<wxWindow*>(dialog->m_btnSearch), static_cast<wxWindow*>(dialog->m_editFolder),
              static_cast<wxWindow*>(dialog->m_btnBrowse)}) {
            EXPECT_TRUE(control->IsEnabled()) << control->GetId();
        }
        EXPECT_TRUE(dialog->m_btnSearch->IsShown());
        EXPECT_FALSE(dialog->m_btnStop->IsShown());
        EXPECT_FALSE(dialog->m_progress->IsShown());
        // The timer drives the progress bar, so it must be stopped once the dialog is idle.
        EXPECT_FALSE(dialog->m_timer.IsRunning());
    }

    testsupport::TempDir dir;
    CTarnSearchFileDlg* dialog = nullptr;
};

TEST_F(SearchFileDialog, StartsEmptyWithItsTextsAndTheSearchButton) {
    EXPECT_EQ(dialog->GetTitle(), L"Dialog");
    EXPECT_EQ(Status(), CTarnSearchFileDlg::kIntroText);
    EXPECT_EQ(dialog->m_listFiles->GetItemCount(), 0);
    EXPECT_EQ(dialog->m_listFiles->GetColumnCount(), 1);
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    dialog->m_listFiles->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), L"File Name");
    EXPECT_EQ(column.GetWidth(), 300);
    EXPECT_TRUE(dialog->m_listFiles->HasFlag(wxLC_HRULES | wxLC_VRULES));
    // The list must allow more than one selected row.
    EXPECT_FALSE(dialog->m_listFiles->HasFlag(wxLC_SINGLE_SEL));
    EXPECT_TRUE(dialog->m_editFolder->IsEditable());
    EXPECT_EQ(dialog->m_btnSearch->GetToolTipText(), L"Search file(s)...");
    EXPECT_EQ(dialog->m_btnStop->GetLabel(), L"Stop");
    EXPECT_EQ(dialog->m_btnStop->GetToolTipText(), L"Stop the running process.");
    ExpectIdle();
}

// One run of the dialog: files made under the test folder, the folders
// searched one after the other, and the rows and status line at the end.
struct WalkCase {
    const char* name;
    std::vector<std::string> files;
    // The same index picks the folder here and its expected rows in rowsPerSearch, so both vectors
    // have the same length.
    std::vector<std::string> searches; // relative to the test folder; "" is the folder itself
    // The walk order is not fixed, so each search's rows are compared after sorting.
    std::vector<std::vector<std::string>> rowsPerSearch; // rows each search adds, in any order
    const wchar_t* status;
};

TEST_F(SearchFileDialog, ListsEveryDbfFileOnceByItsFullPath) {
    const WalkCase cases[] = {
        {"the extension in any letter case, at any depth",
         {"a.DBF", "b.dbf", "c.Dbf", "d.dbf.bak", "noext", "e.olm", ".dbf", "sub/deep/f.dbf", "sub/g.txt",
          "h.dbf/", "h.dbf/i.dbf"},
         {""},
         {{"a.DBF", "b.dbf", "c.Dbf", ".dbf", "sub/deep/f.dbf", "h.dbf/i.dbf"}},
         L"Number of files found: 6"},
        {"names that differ in letter case are two files",
         {"x.dbf", "X.DBF"},
         {""},
         {{"x.dbf", "X.DBF"}},
         L"Number of files found: 2"},
        {"the same folder twice adds nothing",
         {"one.dbf", "two.dbf"},
         {"", ""},
         {{"one.dbf", "two.dbf"}, {}},
         L"Number of files found: 2"},
        {"a second folder adds its files below",
         {"A/a1.dbf", "B/b1.dbf", "B/b2.DBF"},
         {"A", "B"},
         {{"A/a1.dbf"}, {"B/b1.dbf", "B/b2.DBF"}},
         L"Number of files found: 3"},
        {"nothing found",
         {"readme.txt", "empty/"},
         {""},
         {{}},
         L"No dbf file found. Please select another path to search dbf files."},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own SetUp has already run once, so this first TearDown closes that dialog
        // before a fresh one is built for the case.
        TearDown();
        SetUp();
        // Each case gets its own folder, so files from earlier cases are never walked.
        testsupport::TempDir root;
        for (const std::string& file : c.files) {
            Make(root.Path(), file);
        }
        std::vector<std::wstring> expected;
        for (std::size_t s = 0; s < c.searches.size(); ++s) {
            const std::wstring folder =
                c.searches[s].empty() ? root.Path().wstring() : root.File(c.searches[s]);
            Search(folder);
            ExpectIdle();
            std::vector<std::wstring> added;
            for (const std::string& row : c.rowsPerSearch[s]) {
                added.push_back(root.File(row));
            }
            std::sort(added.begin(), added.end());
            std::vector<std::wstring> rows = Rows(*dialog);
            // Rows from earlier searches must stay as an unchanged prefix, and the new rows must
            // match as a sorted set. For "a second folder", rows after A are [A/a1.dbf]; after B
            // there are 3 rows, the first is still A/a1.dbf and the other two sort to B/b1.dbf,
            // B/b2.DBF.
            ASSERT_EQ(rows.size(), expected.size() + added.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin()));
            std::vector<std::wstring> newRows(rows.begin() + static_cast<long>(expected.size()), rows.end());
            std::sort(newRows.begin(), newRows.end());
            EXPECT_EQ(newRows, added);
            // Everything listed so far becomes the prefix for the next search. Searching the same
            // folder again must therefore add zero rows, and the status stays at 2.
            expected = rows;
        }
        // Only the status after the last search of each case is checked.
        EXPECT_EQ(Status(), c.status);
    }
}

// The loop link points back at the test folder, so the search ending at all shows that links to
// folders are not entered; otherwise loop/data/t.dbf would also be listed. A link to a file is
// listed under the link's own path.
TEST_F(SearchFileDialog, WalksNoLinkedFolderAndEndsOnALinkCycle) {
    Make(dir.Path(), "data/t.dbf");
    fs::create_directory_symlink(dir.Path(), dir.Path() / "data" / "loop");
    fs::create_symlink(dir.Path() / "data" / "t.dbf", dir.Path() / "data" / "link.dbf");
    Search(dir.Path().wstring());
    std::vector<std::wstring> rows = Rows(*dialog);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::wstring>{dir.File("data/link.dbf"), dir.File("data/t.dbf")}));
}

TEST_F(SearchFileDialog, StopKeepsTheRowsFoundSoFar) {
    Make(dir.Path(), "a.dbf");
    Make(dir.Path(), "b.dbf");
    Make(dir.Path(), "c.dbf");
    dialog->m_editFolder->ChangeValue(dir.Path().wstring());
    guitest::Pump();
    // The walk hands each match to the UI thread and waits for it, so until
    // events are pumped it stands at its first match.
    guitest::Click(dialog->m_btnSearch);
    // The test sleeps without pumping, for up to about 5000 ms, until the walk thread has posted
    // its first match. The walk then stays blocked on that match while the test inspects the
    // searching state.
    for (int waited = 0; !wxTheApp->HasPendingEvents() && waited < 5000; ++waited) {
        wxMilliSleep(1);
    }
    EXPECT_TRUE(dialog->IsSearching());
    EXPECT_EQ(theAppState().IsProcessRunning(), 1);
    EXPECT_FALSE(dialog->m_btnOK->IsEnabled());
    EXPECT_FALSE(dialog->m_btnCancel->IsEnabled());
    EXPECT_FALSE(dialog->m_editFolder->IsEnabled());
    EXPECT_FALSE(dialog->m_btnBrowse->IsEnabled());
    EXPECT_FALSE(dialog->m_btnSearch->IsShown());
    EXPECT_TRUE(dialog->m_btnStop->IsShown());
    EXPECT_TRUE(dialog->m_progress->IsShown());
    EXPECT_TRUE(dialog->m_timer.IsRunning());
    // The close box does nothing while Cancel is disabled.
    EXPECT_FALSE(dialog->Close());
    EXPECT_TRUE(dialog->IsShown());
    {
        guitest::DialogScript dialogs;
        // The first answer, No, leaves the walk running; the second, Yes, stops it and clears the
        // running flag before any event is pumped.
        dialogs.Then(wxNO).Then(wxYES);
        guitest::Click(dialog->m_btnStop);
        EXPECT_EQ(theAppState().IsProcessRunning(), 1);
        guitest::Click(dialog->m_btnStop);
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        ASSERT_EQ(dialogs.asked.size(), 2u);
        EXPECT_EQ(dialogs.asked[0].text, L"Are you sure to stop the running process?");
        EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
        EXPECT_EQ(dialogs.asked[0].style, wxYES_NO | wxICON_INFORMATION);
    }
    ASSERT_TRUE(guitest::PumpUntil([this] { return !dialog->IsSearching(); }));
    ExpectIdle();
    // Only the match handed over before the stop is added, so exactly one of the three files is
    // listed.
    EXPECT_EQ(dialog->m_listFiles->GetItemCount(), 1);
    EXPECT_EQ(Status(), L"Number of files found: 1");
}

// A file path shows the bar and starts the timer, but no walk starts and the running flag stays 0.
TEST_F(SearchFileDialog, AFileInsteadOfAFolderRunsTheBarAndWalksNothing) {
    const std::wstring file = dir.Write("plain.dbf", "x");
    dialog->m_editFolder->ChangeValue(file);
    guitest::Click(dialog->m_btnSearch); // no dialog may come
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    EXPECT_TRUE(dialog->m_progress->IsShown());
    EXPECT_TRUE(dialog->m_timer.IsRunning());
    const int before = dialog->m_progress->GetValue();
    // The gauge must still advance within 2000 ms while the list stays empty.
    ASSERT_TRUE(guitest::PumpUntil([&] { return dialog->m_progress->GetValue() > before; }, 2000));
    EXPECT_EQ(dialog->m_listFiles->GetItemCount(), 0);
}

// A button pressed in some state: the message it shows (none when empty), the
// shared source path and how the dialog ended afterwards (0: still open).
struct ButtonCase {
    const char* name;
    // prepare runs on the fresh dialog with the case's own folder, before the button is clicked.
    std::function<void(CTarnSearchFileDlg&, const testsupport::TempDir&)> prepare;
    std::function<wxControl*(CTarnSearchFileDlg&)> button;
    CDialogSeam::Answer pickerAnswer; // for "...": the folder picker's answer
    const wchar_t* message;
    std::wstring path; // "<found>" stands for the found file
    // The expected return code; when it is not 0, the dialog must also be hidden.
    int ended;
};

TEST_F(SearchFileDialog, ButtonsCheckWhatTheyNeed) {
    auto ok = [](CTarnSearchFileDlg& d) -> wxControl* { return d.m_btnOK; };
    auto search = [](CTarnSearchFileDlg& d) -> wxControl* { return d.m_btnSearch; };
    auto browse = [](CTarnSearchFileDlg& d) -> wxControl* { return d.m_btnBrowse; };
    // found makes one .dbf file and runs a whole search, so the list then holds exactly one row.
    auto found = [this](CTarnSearchFileDlg& d, const testsupport::TempDir& root) {
        Make(root.Path(), "found.dbf");
        Search(root.Path().wstring());
        (void)d;
    };
    auto none = [](CTarnSearchFileDlg&, const testsupport::TempDir&) {};
    const ButtonCase cases[] = {
        {"search without a folder",
         none,
         search,
         {},
         L"Please select folder path to search the files.",
         L"before",
         0},
        {"search in a folder that does not exist",
         [](CTarnSearchFileDlg& d, const testsupport::TempDir& root) {
             d.m_editFolder->ChangeValue(root.File("missing"));
         },
         search,
         {},
         L"Please select folder path to search the files.",
         L"before",
         0},
        {"OK with an empty list",
         none,
         ok,
         {},
         L"Please search DBF file to continue the process.",
         L"before",
         0},
        {"OK with no row selected",
         found,
         ok,
         {},
         L"Please select DBF file to continue the process.",
         L"before",
         0},
        {"OK with a row selected",
         [&](CTarnSearchFileDlg& d, const testsupport::TempDir& root) {
             found(d, root);
             // Row 0 is selected through its state, with no mouse click.
             d.m_listFiles->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
         },
         ok,
         {},
         nullptr,
         L"<found>",
         wxID_OK},
        {"Cancel empties the source path",
         none,
         [](CTarnSearchFileDlg& d) -> wxControl* { return d.m_btnCancel; },
         {},
         nullptr,
         L"",
         wxID_CANCEL},
        {"the folder picker cancelled",
         none,
         browse,
         {wxID_CANCEL, {}},
         L"Please select valid folder path.",
         L"before",
         0},
        {"the folder picker gives a folder that is gone",
         none,
         browse,
         {wxID_OK, L"/no/such/folder"},
         L"Please select valid folder path.",
         L"before",
         0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testsupport::TempDir root;
        c.prepare(*dialog, root);
        guitest::DialogScript dialogs;
        // For the browse button, the folder request is queued before the message answer, so two
        // requests are expected there and one elsewhere.
        const bool picker = c.button(*dialog) == dialog->m_btnBrowse;
        if (picker) {
            dialogs.Then([&](const CDialogSeam::Request& request) {
                EXPECT_EQ(request.kind, CDialogSeam::Kind::Folder);
                EXPECT_EQ(request.text, L"Select folder to search file(s)");
                return c.pickerAnswer;
            });
        }
        // An OK answer is queued only when a message is expected.
        if (c.message != nullptr) {
            dialogs.Then(wxOK);
        }
        guitest::Click(c.button(*dialog));
        if (c.message != nullptr) {
            ASSERT_EQ(dialogs.asked.size(), picker ? 2u : 1u);
            EXPECT_EQ(dialogs.asked.back().text, c.message);
            EXPECT_EQ(dialogs.asked.back().caption, L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(dialogs.asked.back().style, wxOK | wxICON_INFORMATION);
        }
        // "<found>" is replaced by the full path of found.dbf in this case's folder.
        const std::wstring expected = std::wstring(c.path) == L"<found>" ? root.File("found.dbf") : c.path;
        EXPECT_EQ(theAppState().m_strDbfFilePath, expected);
        EXPECT_EQ(dialog->IsShown(), c.ended == 0);
        if (c.ended != 0) {
            EXPECT_EQ(dialog->GetReturnCode(), c.ended);
        }
    }
}

TEST_F(SearchFileDialog, AChosenFolderIsTrimmedIntoTheFieldAndTheStatusLine) {
    guitest::DialogScript dialogs;
    // The picker answers with the folder wrapped in two leading spaces and a trailing space and
    // tab.
    dialogs.Then(wxID_OK, L"  " + dir.Path().wstring() + L" \t");
    guitest::Click(dialog->m_btnBrowse);
    EXPECT_EQ(dialog->m_editFolder->GetValue(), dir.Path().wstring());
    EXPECT_EQ(Status(), dir.Path().wstring());
}

// Closing an idle dialog acts as Cancel: the return code is wxID_CANCEL and the "before" path is
// emptied.
TEST_F(SearchFileDialog, TheCloseBoxCancelsWhenIdle) {
    dialog->Close();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(theAppState().m_strDbfFilePath, L"");
}

} // namespace

// The Save command end to end on the real main window: a table opened through
// Open, the save dialog answered through the dialog seam, the writer on its
// worker, and what independent readers find in the files written.
#include "GuiTestSupport.h"
#include "OpenCommandFixture.h"
#include "engine/MdbReaders.h"
#include "export/InstallWriters.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"
#include "support/DbfBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"
#include "ui/RibbonStatusBarCls.h"
#include "ui/TarnSaveDBFDataDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::Choose;
using guitest::DialogScript;
using guitest::Key;
using guitest::kTitle;
using platform::theAppState;
using testsupport::DbfBuilder;

// The notice a save with an empty list must show; the refusal checks compare the first dialog's
// text with it, so it must match the command's wording exactly.
constexpr const wchar_t* kNoRecords =
    L"No records available to save. Please select another file to continue the recovery process.";

// The save dialog's answer: this folder and kind, then OK.
DialogScript::Handler SaveTo(const std::wstring& folder, bool asMdb) {
    // The folder and kind are captured by value because the handler is returned and runs after
    // SaveTo's reference parameter is gone.
    return [folder, asMdb](const CDialogSeam::Request& request) {
        // Any other dialog here means the command took a different path: the failure is recorded
        // and the answer is Cancel, so nothing is written.
        auto* dialog = dynamic_cast<CTarnSaveDBFDataDlg*>(request.dialog);
        if (dialog == nullptr) {
            ADD_FAILURE() << "expected the save dialog, got \"" << guitest::Utf8(request.text) << "\"";
            return CDialogSeam::Answer{wxID_CANCEL, {}};
        }
        // ChangeValue sets the field without sending a text event; OK then reads this text.
        dialog->m_editSaveFolder->ChangeValue(folder);
        (asMdb ? dialog->m_radioSaveAsMdb : dialog->m_radioSaveAsDbf)->SetValue(true);
        // The dialog's own OK handler checks the folder, and its return code, not a fixed wxID_OK,
        // is handed back as the answer.
        guitest::Click(dialog->m_btnOK);
        return CDialogSeam::Answer{dialog->GetReturnCode(), {}};
    };
}

// One token of dbf_readback.py's line: a JSON string as its text, None as "",
// anything else as printed.
std::vector<std::string> ReadbackTokens(const std::string& line) {
    // Tokens are split on " | ". A quoted token keeps its inner text, with \n and \t turned into
    // newline and tab and any other escaped character taken as itself. Example: the line "a\"b" |
    // None | 7 gives a"b, an empty token and 7.
    std::vector<std::string> tokens;
    std::size_t i = 0;
    // The bound is <= so an empty line still yields one empty token. After the last token, i
    // passes the end by the separator's three and the loop stops.
    while (i <= line.size()) {
        std::string token;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    token += line[i] == 'n' ? '\n' : line[i] == 't' ? '\t' : line[i];
                } else {
                    token += line[i];
                }
            }
            // Steps past the closing quote; the i += 3 below then skips the separator after it.
            ++i; // the closing quote
        } else {
            // An unquoted token runs to the next separator or to the end of the line; min folds
            // npos into the line's length.
            const std::size_t end = std::min(line.find(" | ", i), line.size());
            token = line.substr(i, end - i);
            if (token == "None") {
                token.clear();
            }
            i = end;
        }
        tokens.push_back(token);
        i += 3; // " | "
    }
    return tokens;
}

std::vector<std::vector<std::string>> ReadDbfWithDbfread(const std::wstring& path) {
    // Runs the crosscheck script with python3 on the table's native path. A nonzero exit fails the
    // test with the script's output and errors, but the printed lines are still parsed.
    const testsupport::ProcessResult run = testsupport::RunProcess(
        {"/usr/bin/python3", std::string(TARNWELL_CROSSCHECK_DIR) + "/dbf_readback.py",
         platform::ToNativePath(path)});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    // Only newline-terminated lines become rows; text after the last newline is dropped.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        // A line starting with ERROR fails the test, yet it is still turned into a row.
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
        rows.push_back(ReadbackTokens(line));
    }
    return rows;
}

// Only blanks are trimmed, not tabs, and an all-blank or empty text gives an empty string.
// Example: "  ab " has first 2 and last 3 and gives ab.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether a reader's value shows the list's cell: the same text apart from
// surrounding blanks, or the same number.
bool SameValue(const std::string& cell, const std::string& value) {
    // The mdb-tools null marker counts as empty, so it matches a blank list cell.
    const std::string a = Trim(cell);
    const std::string b = Trim(value == enginetest::kMdbToolsNull ? std::string() : value);
    if (a == b) {
        return true;
    }
    char* endA = nullptr;
    char* endB = nullptr;
    // Both texts must parse whole as numbers, so 1.50 matches 1.5 but 12abc matches nothing; the
    // tolerance is relative to the list's value.
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    // The emptiness checks are needed because strtod on an empty text leaves its end at the
    // terminator, which would let an empty cell equal 0. With x at 0 the tolerance is 0, so only
    // an exact 0 matches.
    return !a.empty() && !b.empty() && *endA == 0 && *endB == 0 && std::fabs(x - y) <= 1e-9 * std::fabs(x);
}

// Adds three things to the Open fixture: the writers, an empty out folder in the temp directory,
// and helpers that save and then compare the list with files read by other tools.
class SaveCommand : public guitest::OpenCommand {
protected:
    void SetUp() override {
        OpenCommand::SetUp();
        exporting::InstallWriters();
        // The remembered save folder lives in global application state. Clearing it makes each
        // dialog start from its default and lets tests see whether a command stored a folder.
        theAppState().m_strSaveFolder.clear();
        fs::create_directory(dir.Path() / "out");
        // out keeps the folder in the application's path form, the form the dialog field and
        // m_strSaveFolder are compared in.
        out = platform::FromNativePath((dir.Path() / "out").string());
    }
    void TearDown() override {
        OpenCommand::TearDown();
        // Cleared again after the base teardown so a folder stored by a successful save does not
        // carry into the next test.
        theAppState().m_strSaveFolder.clear();
    }

    // Saves through the command and waits for the end; returns the notice.
    std::wstring Save(DialogScript& dialogs, bool asMdb) {
        // Counting from the current size lets Save run several times on one script; exactly two
        // new dialogs are expected, the save dialog and the end notice.
        const std::size_t before = dialogs.asked.size();
        dialogs.Then(SaveTo(out, asMdb)).Then(wxOK);
        Command(ID_RECOVER_SAVE);
        // Waits for the notice rather than the save flag: the notice comes only after the run
        // ends, and the flag checks below confirm that end.
        EXPECT_TRUE(guitest::PumpUntil([&] { return dialogs.asked.size() == before + 2; }, 60000));
        // On a timeout an empty text is returned, so callers' comparisons fail instead of taking
        // an earlier dialog for the notice.
        if (dialogs.asked.size() != before + 2) {
            return std::wstring();
        }
        EXPECT_FALSE(frame->IsSaveRunning());
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        EXPECT_FALSE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
        const guitest::AskedDialog& notice = dialogs.asked.back();
        EXPECT_EQ(notice.caption, kTitle);
        EXPECT_EQ(notice.style, wxOK | wxICON_INFORMATION);
        // The notice is also the last line of the log, word for word.
        EXPECT_EQ(LogLines().back(), notice.text.ToStdWstring());
        return notice.text.ToStdWstring();
    }

    // The list's rows from `first` on, as UTF-8 texts.
    std::vector<std::vector<std::string>> ListRows(long first = 0) const {
        std::vector<std::vector<std::string>> rows;
        // Reads every cell by row and column through the list, however many rows it holds; with
        // the default first of 0 it reads the whole list.
        for (long row = first; row < list->GetItemCount(); ++row) {
            auto& cells = rows.emplace_back();
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                cells.push_back(guitest::Utf8(list->GetItemText(row, column)));
            }
        }
        return rows;
    }

    static void ExpectSameRows(const std::vector<std::vector<std::string>>& shown,
                               const std::vector<std::vector<std::string>>& read) {
        // ASSERT here leaves only this helper: on a row-count mismatch no cell is compared, and
        // the calling test goes on.
        ASSERT_EQ(read.size(), shown.size());
        for (std::size_t row = 0; row < shown.size(); ++row) {
            ASSERT_EQ(read[row].size(), shown[row].size()) << "row " << row;
            for (std::size_t column = 0; column < shown[row].size(); ++column) {
                // Cells are compared with SameValue, so padding blanks and number formats may
                // differ between the list and the reader.
                EXPECT_TRUE(SameValue(shown[row][column], read[row][column]))
                    << "row " << row << ", column " << column << ": the list shows \"" << shown[row][column]
                    << "\", the reader gives \"" << read[row][column] << "\"";
            }
        }
    }

    // The user table's rows as Jackcess reads them, texts without their
    // quotes; jet-check must end well.
    static std::vector<std::vector<std::string>> JetCheckRows(const fs::path& database,
                                                              const std::string& table) {
        // A nonzero jet-check exit fails the test with its errors, and the database must hold only
        // the one user table.
        enginetest::JetCheckListing read = enginetest::ReadWithJetCheck(database.string());
        EXPECT_EQ(read.exitCode, 0) << read.errors;
        EXPECT_EQ(read.tables, std::vector<std::string>{table});
        // operator[] gives an empty list for a table the reader did not return, which
        // ExpectSameRows then reports as a row-count mismatch.
        std::vector<std::vector<std::string>> rows = read.rows[table];
        for (auto& row : rows) {
            for (std::string& cell : row) {
                // null becomes an empty cell, and a quoted text loses its first and last
                // character, so "abc" becomes abc; the size check leaves a lone quote as it is.
                if (cell == "null") {
                    cell.clear();
                } else if (cell.size() >= 2 && cell.front() == '"') {
                    cell = cell.substr(1, cell.size() - 2);
                }
            }
        }
        return rows;
    }

    // The output folder in application path form; SetUp fills it and SaveTo types it into the
    // dialog.
    std::wstring out;
};

TEST_F(SaveCommand, RefusesWithoutRecordsAndWhileARunIsActive) {
    // With no table open the command shows only the refusal notice: one dialog and no save dialog
    // after it.
    DialogScript dialogs;
    dialogs.Then(wxOK);
    Command(ID_RECOVER_SAVE);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, kNoRecords);
    EXPECT_EQ(dialogs.asked[0].caption, kTitle);
    EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);

    // Save while the open worker still fills the list: the worker waits for
    // the window with its first rows, so it is surely still at work.
    dialogs.Then(Choose(WriteNumberedTable("long.dbf", 100000))).Then(wxOK);
    // The script answers Open's file choice, then the refusal the Save below must show.
    Command(ID_RECOVER_OPEN);
    ASSERT_TRUE(frame->IsRecoverRunning());
    Command(ID_RECOVER_SAVE);
    // Three dialogs: the first refusal, the file choice and the wait refusal; no save dialog was
    // opened.
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[2].text, L"Please wait for the running process.");
    EXPECT_EQ(dialogs.asked[2].caption, kTitle);
    EXPECT_EQ(dialogs.asked[2].style, wxOK | wxICON_INFORMATION);
    // Waiting out the load shows the refused save left it alone: all 100000 rows arrive, no folder
    // is stored and out stays empty.
    WaitForLoad();
    EXPECT_EQ(list->GetItemCount(), 100000);
    EXPECT_EQ(theAppState().m_strSaveFolder, L"");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
}

TEST_F(SaveCommand, CancelChangesNothing) {
    DialogScript dialogs;
    Open(dialogs, WriteNumberedTable("t.dbf", 3));
    // A stored folder is set so the test can see that Cancel does not replace it with the /tmp
    // typed into the field.
    theAppState().m_strSaveFolder = out;
    const std::vector<std::wstring> logBefore = LogLines();
    // The dialog is answered by typing another folder and pressing Cancel; the answer is Cancel
    // whatever the dialog does.
    dialogs.Then([](const CDialogSeam::Request& request) {
        auto* dialog = dynamic_cast<CTarnSaveDBFDataDlg*>(request.dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            dialog->m_editSaveFolder->ChangeValue(L"/tmp");
            guitest::Click(dialog->m_btnCancel);
        }
        return CDialogSeam::Answer{wxID_CANCEL, {}};
    });
    Command(ID_RECOVER_SAVE);
    guitest::Pump();
    EXPECT_EQ(theAppState().m_strSaveFolder, out);
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    EXPECT_FALSE(frame->IsSaveRunning());
    // An unchanged log shows Cancel neither logs nor starts anything.
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
    // Two dialogs in all: no notice follows the cancelled save.
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

// Ctrl+O and Ctrl+S are the ribbon's Open and Save, refusals included, and
// Ctrl+N changes nothing: no key writes a file of its own.
TEST_F(SaveCommand, TheDocumentKeysAreOpenAndSaveAndWriteNoFileOfTheirOwn) {
    const std::wstring table = WriteNumberedTable("orders.dbf", 3);
    // The table's bytes are kept so the end can show that no key rewrote the source.
    const std::string tableBytes = testsupport::ReadWholeFile(table);
    // The list takes the focus so the simulated keys reach the main window.
    list->SetFocus();
    guitest::Pump(100);
    wxUIActionSimulator keys;
    DialogScript dialogs;
    // Each press waits for the expected dialog count, then pumps a little longer and checks again,
    // so a dialog that arrives late is counted too.
    auto press = [&](int key, std::size_t dialogsAfter) {
        keys.Char(key, wxMOD_CONTROL);
        EXPECT_TRUE(guitest::PumpUntil([&] { return dialogs.asked.size() == dialogsAfter; }, 2000));
        guitest::Pump(50);
        EXPECT_EQ(dialogs.asked.size(), dialogsAfter) << "after Ctrl+" << static_cast<char>(key);
    };

    // Ctrl+N shows no dialog, both before and after a table is open.
    press('N', 0);
    dialogs.Then(wxOK);
    press('S', 1);
    EXPECT_EQ(dialogs.asked[0].text, kNoRecords);

    dialogs.Then(Choose(table));
    press('O', 2);
    WaitForLoad();
    ASSERT_EQ(list->GetItemCount(), 3);

    // A process flag set by hand makes both commands refuse, each with its own text, checked
    // below.
    theAppState().SetProcessRunning(1);
    dialogs.Then(wxOK).Then(wxOK);
    press('O', 3);
    press('S', 4);
    EXPECT_EQ(dialogs.asked[2].text, L"Please stop the running process to continue the process.");
    EXPECT_EQ(dialogs.asked[3].text, L"Please wait for the running process.");
    theAppState().SetProcessRunning(0);

    // Now Ctrl+S runs a full save, with two more dialogs: the save dialog and its notice.
    dialogs.Then(SaveTo(out, false)).Then(wxOK);
    press('S', 6);
    press('N', 6);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(testsupport::ReadWholeFile(table), tableBytes);
    // Exactly two entries in the temp directory means nothing was written beside the source.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2); // the table and out/
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "orders.dbf"));
}

// Fixture tables saved both ways: the readers see what the list shows.
TEST_F(SaveCommand, SavesFixtureTablesBothWaysAsTheListShowsThem) {
    struct Case {
        const char* fixture;
        const char* table; // the file title
        bool asMdb;
    };
    // Each fixture is saved once as MDB and once as DBF.
    const Case cases[] = {
        {"albfernandez-javadbf/countries.dbf", "countries", true},
        {"albfernandez-javadbf/countries.dbf", "countries", false},
        {"albfernandez-javadbf/bug-115/bug115.dbf", "bug115", true},
        {"albfernandez-javadbf/bug-115/bug115.dbf", "bug115", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.asMdb ? " as MDB" : " as DBF"));
        // A copy beside an empty output folder: the Access save also writes
        // its dBASE copy beside the source.
        fs::remove_all(dir.Path() / "out");
        // Each case starts from an empty out folder, so no earlier output is renamed around or
        // added to.
        fs::create_directory(dir.Path() / "out");
        // The copy is named after the table, which becomes the file title the saved names come
        // from.
        const fs::path source = dir.Path() / (std::string(c.table) + ".dbf");
        fs::copy_file(testsupport::FixturesDir() / "dbf" / c.fixture, source,
                      fs::copy_options::overwrite_existing);
        DialogScript dialogs;
        Open(dialogs, platform::FromNativePath(source.string()));
        // The fixture must list at least one row, or the save would be refused.
        ASSERT_GT(list->GetItemCount(), 0);
        const std::wstring notice = Save(dialogs, c.asMdb);
        // The notice begins with the list's row count, e.g. 5 records.
        const std::string records = std::to_string(list->GetItemCount()) + " records";
        if (c.asMdb) {
            // The database name is the title in upper case, so countries gives COUNTRIES.MDB,
            // while the table inside keeps the lower-case title.
            std::string name = c.table;
            for (char& ch : name) {
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            const fs::path database = dir.Path() / "out" / (name + ".MDB");
            // Only the start of the notice is fixed, because an Access save may go on to name the
            // dBASE copy it also wrote.
            EXPECT_EQ(guitest::Utf8(notice).rfind(records + " saved to " + database.string() + ".", 0), 0u)
                << guitest::Utf8(notice);
            const enginetest::MdbToolsTable read = enginetest::ReadWithMdbTools(database.string(), c.table);
            EXPECT_EQ(read.errors, "");
            EXPECT_EQ(read.tables, std::vector<std::string>{c.table});
            ExpectSameRows(ListRows(), read.rows);
            // The jet-check comparison runs only when ReadsWithJetCheck reports the reader usable.
            if (enginetest::ReadsWithJetCheck()) {
                ExpectSameRows(ListRows(), JetCheckRows(database, c.table));
            }
        } else {
            // The DBF save keeps the title's case and its notice names only that table, so the
            // whole text is compared.
            const fs::path table = dir.Path() / "out" / (std::string(c.table) + ".dbf");
            EXPECT_EQ(guitest::Utf8(notice), records + " saved to " + table.string() + ".");
            ExpectSameRows(ListRows(), ReadDbfWithDbfread(platform::FromNativePath(table.string())));
        }
    }
}

// A memo whose length word was damaged to reach beyond the end of the memo
// file: the saved memo holds the bytes the file has, nothing after them.
TEST_F(SaveCommand, AMemoLongerThanItsFileIsSavedAsTheFileHoldsIt) {
    DbfBuilder table(0x30);
    table.WithBacklink().AddField("KEY", 'C', 5).AddField("NOTE", 'M', 4);
    // The record's memo field holds the block number 2 as four binary bytes.
    table.AddRecord({"R0000", std::string("\x02\0\0\0", 4)});
    // 512-byte blocks; the memo in block 2, the file's last: its length word
    // says 600 bytes, the file ends after 26.
    std::string memo(1024, '\0');
    // In the memo header, the first big-endian word, 3, is the next free block, one past block 2.
    // Bytes 6 and 7 hold the big-endian block size, 0x0200 = 512.
    testsupport::PutBe32(memo, 0, 3);
    memo[6] = 2;
    const std::string text = "the last words of the file";
    // Block 2 starts at 2 * 512 = 1024. Eight bytes for its type and length words come first, then
    // the 26 bytes of text, which end the file at 1058.
    memo += std::string(8, '\0') + text;
    testsupport::PutBe32(memo, 1024, 1); // a text memo
    // The length word claims 600 bytes where only 26 remain.
    testsupport::PutBe32(memo, 1028, 600);
    // The memo file takes the table's name with .fpt so that opening memo.dbf finds it.
    dir.Write("memo.fpt", memo);
    DialogScript dialogs;
    Open(dialogs, dir.Write("memo.dbf", table.Bytes()));
    // Before any save, the list shows exactly the 26 bytes.
    ASSERT_EQ(ListRows(), (std::vector<std::vector<std::string>>{{"R0000", text}}));
    Save(dialogs, false);
    ExpectSameRows(ListRows(),
                   ReadDbfWithDbfread(platform::FromNativePath((dir.Path() / "out" / "memo.dbf").string())));
}

// A third save finds both names taken: the writer ends with an error, which
// the command reports; the flag is clear and the next command works.
TEST_F(SaveCommand, ASecondSaveAsMdbWritesTheDatabaseWithRInFrontAndAThirdFails) {
    DialogScript dialogs;
    // The first save writes TWICE.MDB.
    Open(dialogs, WriteNumberedTable("twice.dbf", 5));
    Save(dialogs, true);
    // The second save finds TWICE.MDB taken and writes RTWICE.MDB, holding the same five rows.
    const std::wstring second = Save(dialogs, true);
    const fs::path renamed = dir.Path() / "out" / "RTWICE.MDB";
    EXPECT_EQ(guitest::Utf8(second).rfind("5 records saved to " + renamed.string() + ".", 0), 0u)
        << guitest::Utf8(second);
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "TWICE.MDB"));
    const enginetest::MdbToolsTable read = enginetest::ReadWithMdbTools(renamed.string(), "twice");
    EXPECT_EQ(read.errors, "");
    ExpectSameRows(ListRows(), read.rows);
    if (enginetest::ReadsWithJetCheck()) {
        ExpectSameRows(ListRows(), JetCheckRows(renamed, "twice"));
    }

    // The third save's error notice names the plain name first, then the R name.
    const std::wstring third = Save(dialogs, true);
    EXPECT_EQ(guitest::Utf8(third), "The save failed: The databases " +
                                        (dir.Path() / "out" / "TWICE.MDB").string() + " and " +
                                        renamed.string() + " exist already.");
    // A DBF save right after the failed one shows the command still works.
    Save(dialogs, false);
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "twice.dbf"));
    // A second DBF save adds the records to that table and says so.
    const fs::path table = dir.Path() / "out" / "twice.dbf";
    // The five new records join the five already there: 5 + 5 = 10.
    EXPECT_EQ(guitest::Utf8(Save(dialogs, false)),
              "5 records added to the existing table " + table.string() + ", which now holds 10 records.");
}

TEST_F(SaveCommand, StopDuringALongSaveKeepsWhatWasWritten) {
    // Enough records that the save is still running when Stop comes.
    const int total = 400000;
    DialogScript dialogs;
    Open(dialogs, WriteNumberedTable("long.dbf", total));
    // Only the save dialog is answered here; the end notice gets its answer after Stop.
    dialogs.Then(SaveTo(out, false));
    Command(ID_RECOVER_SAVE);
    // Command returns while the writer is still at work on its worker.
    ASSERT_TRUE(frame->IsSaveRunning());
    EXPECT_TRUE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
    // The window answers while the writer works: its progress arrives.
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->GetStatusBarCls()->GetProgressPos() > 1000; }, 30000));
    // Save and Open are refused meanwhile.
    dialogs.Then(wxOK);
    // The wxOK queued just above answers this refusal.
    Command(ID_RECOVER_SAVE);
    EXPECT_EQ(dialogs.asked.back().text, L"Please wait for the running process.");
    // wxYES confirms the stop, and wxOK answers the notice that ends the save.
    dialogs.Then(wxYES).Then(wxOK);
    Command(ID_RECOVER_STOP);
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return !frame->IsSaveRunning() && dialogs.asked.size() == 5; }, 30000));
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    EXPECT_FALSE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
    const std::string notice = guitest::Utf8(dialogs.asked.back().text);
    const std::string stopped = "The save was stopped after ";
    ASSERT_EQ(notice.rfind(stopped, 0), 0u) << notice;
    // stol reads the leading digits and stops at the space, e.g. 123456 from "123456 records; they
    // are in ...".
    const long written = std::stol(notice.substr(stopped.size()));
    EXPECT_GT(written, 0);
    EXPECT_LT(written, total);
    const fs::path table = dir.Path() / "out" / "long.dbf";
    EXPECT_EQ(notice, stopped + std::to_string(written) + " records; they are in " + table.string() + ".");
    const std::vector<std::vector<std::string>> read =
        ReadDbfWithDbfread(platform::FromNativePath(table.string()));
    // The file holds exactly the count the notice reports.
    ASSERT_EQ(static_cast<long>(read.size()), written);
    // Every record before the last is whole: key Key(i) and number i modulo 10000, so record 12345
    // holds 2345.
    for (long i = 0; i + 1 < written; ++i) {
        ASSERT_EQ(read[static_cast<std::size_t>(i)],
                  (std::vector<std::string>{guitest::Utf8(Key(i)), std::to_string(i % 10000)}))
            << "record " << i;
    }
    // The writer keeps the fields it had set when Stop came in the middle of
    // the last record.
    const std::vector<std::string>& last = read.back();
    // The last key is either whole or empty; its number is not checked.
    EXPECT_TRUE(last[0] == guitest::Utf8(Key(written - 1)) || last[0].empty()) << last[0];
}

TEST_F(SaveCommand, RecordsShiftedFromRowTenAreSavedShifted) {
    DialogScript dialogs;
    Open(dialogs, WriteNumberedTable("shift.dbf", 30));
    // Row 10 is selected so the shift starts there.
    list->SetItemState(10, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Command(ID_SHIFT_RIGHT);
    // Rows 10 to 29 now show records 10 to 29 read one byte further on; the
    // rows listed before move down behind them.
    ASSERT_EQ(list->GetItemCount(), 50);
    EXPECT_NE(Cell(10, 0), Key(10));
    // Only the first thirty list rows are expected in the file: rows 0 to 9 as first read and 10
    // to 29 shifted. The rows moved behind them are not saved.
    std::vector<std::vector<std::string>> expected = ListRows();
    expected.resize(30);
    Save(dialogs, false);
    ExpectSameRows(expected,
                   ReadDbfWithDbfread(platform::FromNativePath((dir.Path() / "out" / "shift.dbf").string())));
}

TEST_F(SaveCommand, AShiftBackThatMakesTheLastRecordWholeListsAndSavesIt) {
    // Thirty numbered records without an end-of-file mark, one byte of the
    // 29th lost: the file holds 29 whole records until a shift back.
    DbfBuilder table;
    // Keys R0000 to R0029 in five characters, numbers in four.
    table.AddField("KEY", 'C', 5).AddField("NUM", 'N', 4);
    for (int i = 0; i < 30; ++i) {
        table.AddRecord({guitest::Utf8(Key(i)), std::to_string(i)});
    }
    std::string bytes = table.Bytes();
    // Removes the third byte of the 29th record (index 28), which moves every later byte one place
    // earlier. Thirty records less one byte leave 29 whole ones.
    bytes.erase(static_cast<std::size_t>(table.HeaderLength() + 28 * table.RecordLength() + 2), 1);
    DialogScript dialogs;
    Open(dialogs, dir.Write("slipped.dbf", bytes));
    // The open lists only the 29 whole records.
    ASSERT_EQ(list->GetItemCount(), 29);
    // Shifted back from the row of the slip: its two records are listed again.
    list->SetItemState(28, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Command(ID_SHIFT_LEFT);
    // Two more rows appear: records 28 and 29 read again one byte back, with record 29 now whole.
    ASSERT_EQ(list->GetItemCount(), 31);
    EXPECT_EQ(Cell(29, 0), Key(29));
    Save(dialogs, false);
    const std::vector<std::vector<std::string>> saved =
        ReadDbfWithDbfread(platform::FromNativePath((dir.Path() / "out" / "slipped.dbf").string()));
    // The saved table holds thirty records, including the one listed only after the shift back.
    ASSERT_EQ(saved.size(), 30u);
    EXPECT_EQ(saved[29], (std::vector<std::string>{"R0029", "29"}));
    // Record 27, before the slip, is saved unchanged.
    EXPECT_EQ(saved[27], (std::vector<std::string>{"R0027", "27"}));
}

TEST_F(SaveCommand, ATableOpenedThroughASchemaSavesTheSchemaColumns) {
    const guitest::TableWithoutStructure tables = guitest::MakeTableWithoutStructure();
    DialogScript dialogs;
    // Choose is given both the damaged table and the healthy one; the list then shows three rows.
    dialogs.Then(Choose(dir.Write("damaged.dbf", tables.damaged), dir.Write("healthy.dbf", tables.healthy)));
    Command(ID_RECOVER_OPEN);
    WaitForLoad();
    ASSERT_EQ(list->GetItemCount(), 3);
    Save(dialogs, false);
    const fs::path table = dir.Path() / "out" / "damaged.dbf";
    // dbfread lists the saved table's fields, which must be exactly KEY C 5 and NUM N 4.
    const testsupport::ProcessResult columns = testsupport::RunProcess(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread; print([(f.name, f.type, f.length) for f in dbfread.DBF(sys.argv[1]).fields])",
         table.string()});
    EXPECT_EQ(columns.out, "[('KEY', 'C', 5), ('NUM', 'N', 4)]\n") << columns.err;
    ExpectSameRows(ListRows(), ReadDbfWithDbfread(platform::FromNativePath(table.string())));
}

} // namespace

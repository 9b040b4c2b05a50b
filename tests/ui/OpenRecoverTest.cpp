// The Open command end to end on the real main window: the select-file
// dialog answered through the dialog seam, the structure tree, the records
// list filled by the worker, the caption and the log; and the commands that
// work on what Open leaves behind: Stop, Left, Right, Help and closing.
#include "GuiTestSupport.h"
#include "OpenCommandFixture.h"
#include "platform/ApplicationState.h"
#include "platform/File.h"
#include "platform/PathRules.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"
#include "ui/CaptionBar.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"
#include "ui/RibbonStatusBarCls.h"
#include "ui/TarnFileSettingDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::Choose;
using guitest::DialogScript;
using guitest::Key;
using guitest::kTitle;
using guitest::OpenCommand;
using guitest::Utf8;
using platform::theAppState;
using testsupport::DbfBuilder;

// dbfdump prints what the window shows; the window must show exactly that.
struct DumpResult {
    // Stays at -1 when the pipe cannot be opened or the tool does not end through a normal exit.
    // Otherwise it holds the exit code: 0 is a table the tool printed, 1 a table it refused with a
    // message, and 2 stops the test.
    int status = -1;
    // The tool's standard output, kept as raw bytes: the tree lines, a line of "--", then one line
    // per row.
    std::string out;
    // Whatever the tool wrote to its error stream, read back from the file it was redirected into.
    std::string err;
};

// Runs the dump tool through the shell, with both paths in single quotes and its error stream sent
// to a file. Its output is read in binary chunks until fread returns 0, and the exit code is taken
// from pclose.
DumpResult RunDbfdump(const fs::path& table, const fs::path& errors) {
    // Raw bytes: cells may hold carriage returns, which line readers would split at.
    const std::string command =
        "'" + std::string(TARNWELL_DBFDUMP_PATH) + "' '" + table.string() + "' 2>'" + errors.string() + "'";
    // A default result keeps status -1 and empty texts, so a failed popen comes back as "no usable
    // run" rather than as a success.
    DumpResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    // fread returns 0 both at the end of the output and on a read error, so either one ends the
    // loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, n);
    }
    // pclose waits for the tool and gives a wait status. A tool ended by a signal fails WIFEXITED
    // and is reported as -1.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose, when the tool has finished writing it.
    result.err = testsupport::ReadWholeFile(errors);
    return result;
}

// dbfdump's line of one row, as the list draws it: cells split at tabs, its
// escapes undone, each line break (CR LF, LF or CR) one arrow, and the blanks
// at the end of a cell left off.
std::vector<std::wstring> DrawnCells(const std::string& line) {
    // Starts with one empty cell, so an empty line gives one empty cell and each tab adds one. For
    // example "a\tb" gives {"a", "b"}.
    std::vector<std::wstring> cells(1);
    std::string cell;
    // Closes the current cell: decodes the gathered bytes as UTF-8, turns each line break into the
    // mark the list draws, trims trailing blanks, stores the text in the last cell and clears the
    // buffer.
    auto finish = [&] {
        std::wstring text = wxString::FromUTF8(cell).ToStdWstring();
        std::wstring drawn;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A CR directly before an LF is dropped, so the pair gives a single mark. For example
            // "x\r\ny" gives x, mark, y, while "x\r\ry" gives two marks.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                continue; // the LF that follows is the break
            }
            drawn += (text[i] == L'\r' || text[i] == L'\n') ? kLineBreakMark : text[i];
        }
        // For a cell of blanks only, find_last_not_of returns npos and npos + 1 wraps to 0, so the
        // cell becomes empty. "ab  " becomes "ab".
        cells.back() = drawn.substr(0, drawn.find_last_not_of(L' ') + 1);
        cell.clear();
    };
    // Only raw tabs split cells. An escaped "\t" adds a tab inside the cell and "\n" adds an LF.
    // Any other escaped byte, a backslash included, is added as itself. A backslash at the very
    // end of the line has no byte after it and is kept.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            finish();
            cells.emplace_back();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            cell += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            cell += line[i];
        }
    }
    // The last cell has no tab after it, so it is closed here.
    finish();
    return cells;
}

// For every fixture table, runs the dump tool on a private copy and checks that the window's
// message, tree, rows, caption and log match what the tool printed.
TEST_F(OpenCommand, ShowsEveryFixtureTableAsTheDumpToolPrintsIt) {
    const char* fixtures[] = {
        "albfernandez-javadbf/countries.dbf",
        "generated/g_db3_memo.dbf",
        "generated/g_fp_memo.dbf",
        "generated/g_v8B_dbase4_memo.dbf",
        "ChayoteJarocho-FoxProDatabaseExtractor/table1.dbf",
        "albfernandez-javadbf/fixtures/foxpro-xsource/employees.dbf",
        "albfernandez-javadbf/bug-33-corrupted-file-sync-mode/myfileafter-corrupted.dbf",
        "GeospatialPython-pyshp/corrupt_too_long.dbf",
        "albfernandez-javadbf/bug-77-no-header-record-terminator/continents_no_header_record_terminator.dbf",
        ("albfernandez-javadbf/bug-77-no-header-record-terminator/"
         "continents-null-header-record-terminator.dbf"),
        "albfernandez-javadbf/books.dbf",
        "albfernandez-javadbf/bug-46-zero_field_count/a3.dbf",
        "albfernandez-javadbf/bug_64_excel_dbf/wrong-exented-character-field.dbf",
    };
    // Each fixture gets its own numbered folder, so tables that share a file name do not overwrite
    // each other.
    int run = 0;
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        // A private copy with its memo files: tests elsewhere may hold the
        // fixture itself open.
        const fs::path source = testsupport::FixturesDir() / "dbf" / fixture;
        const fs::path folder = dir.Path() / std::to_string(run++);
        fs::create_directories(folder);
        // Copies every file beside the fixture whose stem matches the table's, which brings along
        // memo files with the same base name.
        for (const fs::directory_entry& entry : fs::directory_iterator(source.parent_path())) {
            if (entry.path().stem() == source.stem()) {
                fs::copy_file(entry.path(), folder / entry.path().filename());
            }
        }
        const fs::path table = folder / source.filename();
        const DumpResult dump = RunDbfdump(table, folder / "dump-errors.txt");
        // Status 2 ends the test with the tool's error text. Status 1 is checked below as a table
        // that both sides refuse.
        ASSERT_NE(dump.status, 2) << dump.err;

        // The select-file dialog chooses the copy; every message is answered OK.
        std::vector<wxString> messages;
        // Only the first modal request is taken to be the select-file dialog. Every later request
        // is recorded as a message and answered OK.
        bool chosen = false;
        // The previous responder is kept and restored after the load, so this catch-all answer
        // does not reach later tests.
        CDialogSeam::Responder previous = CDialogSeam::SetResponder([&](const CDialogSeam::Request& request) {
            if (request.kind == CDialogSeam::Kind::Modal && !chosen) {
                chosen = true;
                return Choose(table.wstring())(request);
            }
            messages.push_back(request.text);
            return CDialogSeam::Answer{wxOK, {}};
        });
        Command(ID_RECOVER_OPEN);
        WaitForLoad();
        CDialogSeam::SetResponder(previous);
        // Only the first message counts. A newline is added so it can be compared with the tool's
        // one-line error output.
        const std::string message = messages.empty() ? std::string() : Utf8(messages.front()) + "\n";
        // A table the tool refuses must give the same message in the window and leave the tree and
        // the list empty.
        if (dump.status == 1) {
            EXPECT_EQ(message, dump.err);
            EXPECT_TRUE(TreeLines().empty());
            EXPECT_EQ(list->GetItemCount(), 0);
            continue;
        }
        EXPECT_EQ(dump.status, 0);
        // When the reader found no fields, the window shows its own "No records found" message in
        // place of the tool's error text.
        if (frame->GetReader()->m_fields.empty()) {
            EXPECT_EQ(message, "No records found. Please select another dbf file for recovery.\n");
        } else {
            EXPECT_EQ(message, dump.err);
        }
        // The tree lines, then one line per row.
        const std::size_t split = dump.out.find("\n--\n");
        // The tree part runs up to and including the newline before "--". The rows begin four
        // bytes later, after "\n--\n".
        ASSERT_NE(split, std::string::npos);
        std::string tree;
        // Each tree line gets a newline, so the joined text can be compared byte for byte with the
        // tool's tree part.
        for (const std::wstring& line : TreeLines()) {
            tree += Utf8(line) + "\n";
        }
        EXPECT_EQ(tree, dump.out.substr(0, split + 1));
        std::vector<std::vector<std::wstring>> printed;
        std::string rows = dump.out.substr(split + 4);
        // Each row line runs up to the next LF. When the last row ends in an LF, start reaches the
        // end of the text and the loop stops.
        for (std::size_t start = 0, end; start < rows.size(); start = end + 1) {
            end = rows.find('\n', start);
            printed.push_back(DrawnCells(rows.substr(start, end - start)));
        }
        // The row counts must agree before cells are compared row by row, or the index into
        // printed could go past its end.
        ASSERT_EQ(static_cast<std::size_t>(list->GetItemCount()), printed.size());
        for (long row = 0; row < list->GetItemCount(); ++row) {
            std::vector<std::wstring> drawn;
            // Every list column is collected, so each row must have exactly as many cells as the
            // tool printed.
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                drawn.push_back(Cell(row, column));
            }
            EXPECT_EQ(drawn, printed[static_cast<std::size_t>(row)]) << "row " << row;
        }
        // The number of rows in brackets must follow the path in the caption and end the last log
        // line.
        const std::wstring count = L"[" + std::to_wstring(list->GetItemCount()) + L"]";
        EXPECT_EQ(Caption(), table.wstring() + count);
        EXPECT_EQ(LogLines().back(), L"Total number of records found: " + count);
    }
}

// Opens a built table of three fields and 250 records, and checks the tree layout and expansion,
// the column headings, widths and alignment, the drawn cells, the caption, the log and the
// progress bar.
TEST_F(OpenCommand, ShowsTheStructureCaptionAndLogOfAKnownTable) {
    DbfBuilder orders;
    // B is numeric, six wide with two decimals. LONGERNAMEX gives a name longer than the others.
    orders.AddField("A", 'C', 4).AddField("B", 'N', 6, 2).AddField("LONGERNAMEX", 'C', 3);
    for (int i = 0; i < 250; ++i) {
        // Keys "a0".."a249" fit in four bytes, and "0.50".."249.50" fit in six.
        orders.AddRecord({"a" + std::to_string(i), std::to_string(i) + ".50", "x"});
    }
    const std::wstring path = dir.Write("ORDERS.DBF", orders.Bytes());
    DialogScript dialogs;
    Open(dialogs, path);

    // Under COLUMNS the fields appear in reverse order of definition, while the list headings keep
    // the defined order. Character types show their length in brackets; Numeric does not.
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{
                               L"ORDERS",
                               L"  FILE_INFORMATION",
                               L"    VERSION-  FoxBASE+/Dbase III plus, no memo",
                               L"    Number Of Columns   3",
                               L"    Number Of Records   250",
                               L"  COLUMNS",
                               L"    LONGERNAMEX",
                               L"      FIELD LENGTH = 3",
                               L"      TYPE = Character(3)",
                               L"    B",
                               L"      FIELD LENGTH = 6",
                               L"      TYPE = Numeric",
                               L"    A",
                               L"      FIELD LENGTH = 4",
                               L"      TYPE = Character(4)",
                           }));
    // The table, "FILE_INFORMATION" and "COLUMNS" open; the fields closed.
    EXPECT_TRUE(tree->IsExpanded(frame->m_hRootItem));
    // The frame keeps the ids of the two section items, so they are checked both by expansion
    // state and by their text.
    EXPECT_TRUE(tree->IsExpanded(frame->m_hFileInfoItem));
    EXPECT_TRUE(tree->IsExpanded(frame->m_hColumnsItem));
    EXPECT_EQ(tree->GetItemText(frame->m_hFileInfoItem), L"FILE_INFORMATION");
    EXPECT_EQ(tree->GetItemText(frame->m_hColumnsItem), L"COLUMNS");
    wxTreeItemIdValue cookie;
    // Only the first child of COLUMNS, here LONGERNAMEX, is checked to be collapsed.
    EXPECT_FALSE(tree->IsExpanded(tree->GetFirstChild(frame->m_hColumnsItem, cookie)));

    EXPECT_EQ(Headings(), (std::vector<std::wstring>{L"A", L"B", L"LONGERNAMEX"}));
    for (int column = 0; column < 3; ++column) {
        // Each column is 200 pixels wide and left aligned, numeric ones included.
        EXPECT_EQ(list->GetColumnWidth(column), 200);
        wxListItem item;
        item.SetMask(wxLIST_MASK_FORMAT);
        list->GetColumn(column, item);
        EXPECT_EQ(item.GetAlign(), wxLIST_FORMAT_LEFT);
    }
    ASSERT_EQ(list->GetItemCount(), 250);
    // Texts are drawn without the blanks that pad them; the reader keeps them.
    EXPECT_EQ(Cell(0, 0), L"a0");
    EXPECT_EQ(frame->GetReader()->GetFieldText(0, 0), L"a0  ");
    EXPECT_EQ(Cell(249, 0), L"a249");
    EXPECT_EQ(Cell(249, 1), L"249.50");
    EXPECT_EQ(Caption(), path + L"[250]");
    // The caption text is also stored in the frame, not only drawn.
    EXPECT_EQ(frame->m_strCaptionText, path + L"[250]");
    EXPECT_EQ(LogLines(), (std::vector<std::wstring>{path + L" File is selected for recovery....",
                                                     L"Total number of records found: [250]"}));
    // After a finished load the progress bar is hidden, but its position stays at the number of
    // records listed.
    EXPECT_FALSE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
    EXPECT_EQ(frame->GetStatusBarCls()->GetProgressPos(), 250);
}

// A table built to show one of Open's edge cases: the rows it lists and the
// tree's records and version lines.
struct EdgeCase {
    // Used in SCOPED_TRACE to name the failing case.
    const char* name;
    // Builds the file's bytes when the case runs.
    std::function<std::string()> bytes;
    // The number of rows the list must show after the load.
    long rows;
    // The expected "Number Of Records" tree line. Null skips the check.
    const wchar_t* recordsLine;
    // The expected VERSION tree line. Null skips the check.
    const wchar_t* versionLine;
};

TEST_F(OpenCommand, ListsTheRecordsTheFileReallyHolds) {
    // Returns a builder of a one-field table of records "R0".."R(n-1)", whose header claims
    // headerCount records and which starts with the given version byte.
    auto numbered = [](int records, std::int64_t headerCount, std::uint8_t version = 0x03) {
        return [=] {
            DbfBuilder table(version);
            table.AddField("KEY", 'C', 5);
            for (int i = 0; i < records; ++i) {
                table.AddRecord({"R" + std::to_string(i)});
            }
            table.recordCountOverride = headerCount;
            return table.Bytes();
        };
    };
    // Each case sets the header count against what the file holds. The list must always follow the
    // file: 10 rows under a claimed 1000, and 4 rows under a claimed 0.
    const EdgeCase cases[] = {
        {"a header count larger than the file", numbered(10, 1000), 10, L"Number Of Records   1000",
         L"VERSION-  FoxBASE+/Dbase III plus, no memo"},
        {"a header count of 0: the records are counted from the file's length", numbered(4, 0), 4,
         L"Number Of Records   0", nullptr},
        {"a file shorter than one record", [numbered] { return numbered(1, 5)().substr(0, 32 + 32 + 1 + 3); },
         0, L"Number Of Records   5", nullptr},
        {"a version byte without a name", numbered(3, 3, 0x7E), 3, nullptr,
         L"VERSION-  Unknown File Version"},
    };
    int run = 0;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = dir.Write("edge" + std::to_string(run++) + ".dbf", c.bytes());
        DialogScript dialogs;
        // The range high is set to 77 first. A load that lists rows must replace it with the row
        // count, and a load of zero rows must leave 77.
        frame->GetStatusBarCls()->SetProgressRange(0, 77); // to see whether the load sets it
        Open(dialogs, path);
        EXPECT_EQ(list->GetItemCount(), c.rows);
        const std::vector<std::wstring> lines = TreeLines();
        if (c.recordsLine != nullptr) {
            // In the tree, the records line comes after the root, FILE_INFORMATION, VERSION and
            // "Number Of Columns", which makes it the fifth line. The VERSION line is the third.
            EXPECT_EQ(lines.at(4), std::wstring(L"    ") + c.recordsLine);
        }
        if (c.versionLine != nullptr) {
            EXPECT_EQ(lines.at(2), std::wstring(L"    ") + c.versionLine);
        }
        const std::wstring count = L"[" + std::to_wstring(c.rows) + L"]";
        EXPECT_EQ(Caption(), path + count);
        EXPECT_EQ(LogLines().back(), L"Total number of records found: " + count);
        EXPECT_EQ(frame->GetStatusBarCls()->GetProgressPos(), c.rows);
        // The range high is replaced only when rows were listed.
        EXPECT_EQ(frame->GetStatusBarCls()->GetProgressHigh(), c.rows > 0 ? c.rows : 77);
    }
}

// Cells of General and memo fields (no memo file: every memo is empty).
TEST_F(OpenCommand, GeneralFieldsReadOleAndEmptyMemosReadMemoAfterTheFirstColumn) {
    // A field list and the text every row must show in each of its columns.
    struct CellCase {
        const char* name;
        std::vector<DbfBuilder::Field> fields;
        std::vector<std::wstring> cells; // every row shows these
    } cases[] = {
        {"a memo field first",
         {{"NOTE", 'M', 10}, {"PIC", 'G', 10}, {"MORE", 'M', 10}, {"NAME", 'C', 4}},
         {L"", L"OLE", L"MEMO", L"abc"}},
        {"a General field first", {{"PIC", 'G', 10}, {"NAME", 'C', 4}}, {L"OLE", L"abc"}},
    };
    int run = 0;
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field's values are the same in all three records, so a single list of cells
        // describes each row.
        DbfBuilder table(0x83);
        std::vector<std::string> values;
        for (const DbfBuilder::Field& f : c.fields) {
            table.AddField(f.name, f.type, f.length);
            // Character fields hold "abc". General fields hold a right-aligned block number ten
            // bytes wide. Memo fields are left empty.
            values.push_back(f.type == 'C' ? "abc" : f.type == 'G' ? "         7" : "");
        }
        for (int i = 0; i < 3; ++i) {
            table.AddRecord(values);
        }
        DialogScript dialogs;
        // Each case is written to its own file name, so a case never opens the previous case's
        // table.
        Open(dialogs, dir.Write("cells" + std::to_string(run++) + ".dbf", table.Bytes()));
        ASSERT_EQ(list->GetItemCount(), 3);
        for (long row = 0; row < 3; ++row) {
            // Only the listed columns are compared, in the order the fields were defined.
            for (std::size_t column = 0; column < c.cells.size(); ++column) {
                EXPECT_EQ(Cell(row, static_cast<int>(column)), c.cells[column]) << row << "," << column;
            }
        }
    }
}

TEST_F(OpenCommand, ASecondOpenReplacesTheColumnsAndACancelKeepsEverything) {
    // Thirty two-byte fields F0..F29 with one record, so the first open leaves far more columns
    // than the second table has.
    DbfBuilder wide;
    std::vector<std::string> values;
    for (int i = 0; i < 30; ++i) {
        wide.AddField("F" + std::to_string(i), 'C', 2);
        values.push_back(std::to_string(i));
    }
    wide.AddRecord(values);
    DialogScript dialogs;
    Open(dialogs, dir.Write("wide.dbf", wide.Bytes()));
    // The second open below must leave only the narrow table's two columns, not 30.
    ASSERT_EQ(list->GetColumnCount(), 30);

    const std::wstring narrow = WriteNumberedTable("narrow.dbf", 5);
    Open(dialogs, narrow);
    EXPECT_EQ(Headings(), (std::vector<std::wstring>{L"KEY", L"NUM"}));
    EXPECT_EQ(list->GetItemCount(), 5);

    // Cancelled: the tree, the list, the caption and the log stay.
    const std::vector<std::wstring> treeBefore = TreeLines();
    const std::vector<std::wstring> logBefore = LogLines();
    // With the dialog cancelled no worker starts, so pumping events is enough and WaitForLoad is
    // not needed.
    dialogs.Then(wxID_CANCEL);
    Command(ID_RECOVER_OPEN);
    guitest::Pump();
    // A cancel must not clear the tree or the log, and must not add log lines.
    EXPECT_EQ(TreeLines(), treeBefore);
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(Caption(), narrow + L"[5]");
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
}

// A table whose field list is overwritten opens only with a healthy schema table: without one, or
// with a damaged one, the window shows a message and leaves the tree and the list empty.
TEST_F(OpenCommand, ATableWithoutReadableStructureNeedsAHealthySchemaTable) {
    const guitest::TableWithoutStructure tables = guitest::MakeTableWithoutStructure();
    const std::string& damaged = tables.damaged;
    const std::wstring schema = dir.Write("healthy.dbf", tables.healthy);
    const std::wstring alsoDamaged = dir.Write("alsodamaged.dbf", damaged);
    struct SchemaCase {
        const char* name;
        std::wstring schema;
        // Null: no message is expected, and the table must open with the healthy table's KEY and
        // NUM fields.
        const wchar_t* message; // none: the table opens with the schema's fields
    } cases[] = {
        {"no schema table", L"", L"please select another dbf file to gather required information"},
        {"a damaged schema table", alsoDamaged,
         L"Please select another file to recover data as selected file has not a valid schema"},
        {"a healthy schema table", schema, nullptr},
    };
    int run = 0;
    for (const SchemaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh copy of the same damaged bytes, named damaged0, damaged1 and so
        // on.
        const std::wstring path = dir.Write("damaged" + std::to_string(run++) + ".dbf", damaged);
        DialogScript dialogs;
        // For a non-empty schema path, Choose ticks the load-schema box and fills in the path
        // before OK.
        dialogs.Then(Choose(path, c.schema));
        // A failing case shows a message box, so the script needs a second answer.
        if (c.message != nullptr) {
            dialogs.Then(wxOK);
        }
        Command(ID_RECOVER_OPEN);
        WaitForLoad();
        if (c.message != nullptr) {
            // The first request is the select-file dialog and the second is the message box.
            ASSERT_EQ(dialogs.asked.size(), 2u);
            EXPECT_EQ(dialogs.asked[1].text, c.message);
            EXPECT_EQ(dialogs.asked[1].style, wxOK | wxICON_INFORMATION);
            // The tree and list stay empty, the caption and log keep the path,
            // the progress bar stays shown.
            EXPECT_TRUE(TreeLines().empty());
            EXPECT_EQ(list->GetItemCount(), 0);
            EXPECT_EQ(Caption(), path);
            EXPECT_EQ(LogLines().back(), path + L" File is selected for recovery....");
            // After a refused load the progress bar stays shown, unlike after a finished one.
            EXPECT_TRUE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
            continue;
        }
        EXPECT_EQ(Headings(), (std::vector<std::wstring>{L"KEY", L"NUM"}));
        ASSERT_EQ(list->GetItemCount(), 3);
        // The third record's key comes from the damaged file, read through the schema table's
        // structure.
        EXPECT_EQ(Cell(2, 0), L"R0003");
        EXPECT_EQ(Caption(), path + L"[3]");
    }
}

// What the window shows of an opened table: its headings and every row.
struct ShownTable {
    // The column headings in list order.
    std::vector<std::wstring> headings;
    // Every row's cells, in column order.
    std::vector<std::vector<std::wstring>> rows;
    // The defaulted comparison matches headings and all cells together, so one EXPECT_EQ reports
    // any difference.
    bool operator==(const ShownTable&) const = default;
};

TEST_F(OpenCommand, DamagedStructuresShowTheTableOrAskForAnotherFile) {
    // A dBASE III table whose field list was overwritten: names with control
    // characters, memo letters, lengths that do not add up to its records.
    DbfBuilder good;
    // The healthy table: keys R0000..R0002 from Key, with their numbers.
    good.AddField("KEY", 'C', 5).AddField("NUM", 'N', 4);
    for (int i = 0; i < 3; ++i) {
        good.AddRecord({guitest::Utf8(Key(i)), std::to_string(i)});
    }
    const std::string healthy = good.Bytes();
    DbfBuilder garbage;
    // Two memo fields whose names hold control and high bytes; their descriptors replace the
    // healthy ones.
    garbage.AddField("\x01\x7F\xA1Z", 'M', 10).AddField("Q\x02", 'M', 10);
    std::string garbled = healthy;
    // Bytes 32..95, the two field descriptors, are taken from the garbage builder. The header and
    // the records stay those of the healthy table.
    garbled.replace(32, 64, garbage.Bytes().substr(32, 64));
    // Only the header and the field list, with the record count at offset 4 set to 0: a copy that
    // has the structure but no records.
    std::string empty = healthy.substr(0, static_cast<std::size_t>(good.HeaderLength()));
    testsupport::PutLe32(empty, 4, 0);

    // A Visual FoxPro table of binary integers and dates whose header and
    // field list were zeroed.
    DbfBuilder foxPro(0x30);
    foxPro.WithBacklink().AddField("KEY", 'C', 5).AddField("N", 'I', 4).AddField("WHEN", 'D', 8);
    foxPro.AddRecord({"R0000", std::string("\x07\x00\x00\x00", 4), "20240131"});
    foxPro.AddRecord({"R0001", std::string("\xF9\xFF\xFF\xFF", 4), "19991231"});
    std::string foxProZeroed = foxPro.Bytes();
    // Zeroes 129 bytes: the 32-byte header, three 32-byte descriptors and the end mark.
    std::fill_n(foxProZeroed.begin(), 32 + 3 * 32 + 1, '\0');

    // A dBASE III table written with a pad byte after the end mark, its
    // record count, header length and record length zeroed.
    std::string padded = healthy;
    // One zero byte is inserted right after the header, so every record begins one byte later than
    // the header says.
    padded.insert(static_cast<std::size_t>(good.HeaderLength()), 1, '\0');
    // Offsets 4..11 hold the record count (4 bytes), the header length (2) and the record length
    // (2).
    std::fill_n(padded.begin() + 4, 8, '\0');

    // Damages that leave the table's own bytes describing it.
    std::string tabInName = healthy; // "KEY\t"
    // Offset 35 is the fourth byte of the first descriptor's name, so "KEY" is followed by a tab.
    tabInName[32 + 3] = '\t';
    std::string zeroedList = healthy;
    // Both 32-byte descriptors are zeroed, which leaves nothing in the file to describe the
    // fields.
    std::fill_n(zeroedList.begin() + 32, 64, '\0');
    std::string lengthShort = healthy; // the header's record length one byte short
    // The record length sits at offset 10.
    testsupport::PutLe16(lengthShort, 10, static_cast<std::uint16_t>(good.RecordLength() - 1));
    DbfBuilder zeroLength; // a field of no bytes
    zeroLength.AddField("KEY", 'C', 5).AddField("NONE", 'N', 0).AddField("NUM", 'N', 4);
    // The zero-length field takes an empty value between KEY and NUM.
    zeroLength.AddRecord({"R0000", "", "7"});
    DbfBuilder area; // a dBASE table with a Visual FoxPro table's area after its field list
    area.WithBacklink().AddField("KEY", 'C', 5).AddField("NUM", 'N', 4);
    area.AddRecord({"R0000", "1"}).AddRecord({"R0001", "2"});
    DbfBuilder carriageReturn; // a 0x0D in the second record at offset 160, a descriptor boundary
    carriageReturn.AddField("KEY", 'C', 40).AddField("NUM", 'N', 4);
    // The header is 97 bytes (32 + 2 × 32 + 1) and each record 45 (1 + 40 + 4). The second record
    // starts at 142, and its key's 17 bytes fill 143..159, so the CR lands at 160, which is 32 + 4
    // × 32.
    carriageReturn.AddRecord({"R0000", "1"}).AddRecord({"R0001" + std::string(12, ' ') + "\r", "2"});
    std::string noEndMark = carriageReturn.Bytes();
    // Offset 96 (32 + 2 × 32) is the end mark. Overwriting it with an LF leaves the field list
    // without its end mark.
    noEndMark[96] = 0x0A;
    // Checks that the CR really sits at offset 160, where a fifth descriptor would start.
    ASSERT_EQ(noEndMark[160], '\r');
    std::string zeroLengthNoCount = zeroLength.Bytes();
    // The record count is zeroed, so the records must be counted from the file's length.
    testsupport::PutLe32(zeroLengthNoCount, 4, 0);
    std::string areaZeroed = area.Bytes();
    std::fill_n(areaZeroed.begin() + 4, 8, '\0');

    const std::wstring healthyPath = dir.Write("healthy.dbf", healthy);
    const std::wstring emptyPath = dir.Write("empty.dbf", empty);
    const std::wstring foxProPath = dir.Write("foxpro.dbf", foxPro.Bytes());
    int run = 0;
    // Writes the bytes as a new numbered file, opens it with the schema path if one is given,
    // waits for the load, and returns the headings and every drawn cell.
    const auto openAndShow = [&](const std::string& bytes, const std::wstring& schema,
                                 DialogScript& dialogs) {
        dialogs.Then(Choose(dir.Write("t" + std::to_string(run++) + ".dbf", bytes), schema));
        Command(ID_RECOVER_OPEN);
        WaitForLoad();
        ShownTable shown{Headings(), {}};
        for (long row = 0; row < list->GetItemCount(); ++row) {
            auto& cells = shown.rows.emplace_back();
            for (int column = 0; column < list->GetColumnCount(); ++column) {
                cells.push_back(Cell(row, column));
            }
        }
        return shown;
    };
    DialogScript opened;
    // The undamaged tables give the reference displays that the damaged cases must match exactly.
    const ShownTable healthyShown = openAndShow(healthy, L"", opened);
    const ShownTable foxProShown = openAndShow(foxPro.Bytes(), L"", opened);
    ASSERT_EQ(healthyShown.rows.size(), 3u);
    // The negative integer is drawn as -7, and the date 19991231 is drawn as 31/12/1999.
    ASSERT_EQ(foxProShown.rows.at(1), (std::vector<std::wstring>{L"R0001", L"-7", L"31/12/1999"}));
    const ShownTable zeroLengthShown = openAndShow(zeroLength.Bytes(), L"", opened);
    const ShownTable areaShown = openAndShow(area.Bytes(), L"", opened);
    const ShownTable carriageReturnShown = openAndShow(carriageReturn.Bytes(), L"", opened);
    ASSERT_EQ(zeroLengthShown.rows.size(), 1u);
    ASSERT_EQ(areaShown.rows.size(), 2u);
    ASSERT_EQ(carriageReturnShown.rows.size(), 2u);

    // The bytes are held by reference to the strings above, which live until the end of the test.
    const struct {
        const char* what;
        const std::string& bytes;
        std::wstring schema;
        const ShownTable* shown; // none: the structure message
    } cases[] = {
        {"a garbled field list, no schema", garbled, L"", nullptr},
        {"a garbled field list, the undamaged table as schema", garbled, healthyPath, &healthyShown},
        {"a garbled field list, an empty copy as schema", garbled, emptyPath, &healthyShown},
        {"a zeroed Visual FoxPro header, the undamaged table as schema", foxProZeroed, foxProPath,
         &foxProShown},
        {"a pad byte after the end mark, bytes 4-11 zeroed", padded, L"", &healthyShown},
        {"a TAB in a field name", tabInName, L"", &healthyShown},
        {"a zeroed field list", zeroedList, L"", nullptr},
        {"the header's record length one byte short", lengthShort, L"", &healthyShown},
        {"a field of no bytes, the record count zeroed", zeroLengthNoCount, L"", &zeroLengthShown},
        {"a dBASE table with the area, bytes 4-11 zeroed", areaZeroed, L"", &areaShown},
        {"no end mark, a 0x0D in the records", noEndMark, L"", &carriageReturnShown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript dialogs;
        if (c.shown == nullptr) {
            // A refused case needs the select-file answer followed by an OK for the message box.
            dialogs.Then(Choose(dir.Write("t" + std::to_string(run++) + ".dbf", c.bytes), c.schema))
                .Then(wxOK);
            Command(ID_RECOVER_OPEN);
            WaitForLoad();
            ASSERT_EQ(dialogs.asked.size(), 2u);
            EXPECT_EQ(dialogs.asked[1].text,
                      L"please select another dbf file to gather required information");
            EXPECT_TRUE(TreeLines().empty());
            EXPECT_EQ(list->GetItemCount(), 0);
            continue;
        }
        // Exactly one request, the select-file dialog, means a recovered table showed no message.
        EXPECT_EQ(openAndShow(c.bytes, c.schema, dialogs), *c.shown);
        EXPECT_EQ(dialogs.asked.size(), 1u);
    }
}

// While a run is marked active, Open shows a message and changes neither the log nor the list.
TEST_F(OpenCommand, RefusesWhileARunIsActive) {
    DialogScript dialogs;
    Open(dialogs, WriteNumberedTable("t.dbf", 3));
    const std::vector<std::wstring> logBefore = LogLines();
    // Marks a run as active with no worker behind it.
    theAppState().SetProcessRunning(1);
    dialogs.Then(wxOK);
    // The refusal comes at once, so there is no load to wait for.
    Command(ID_RECOVER_OPEN);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, L"Please stop the running process to continue the process.");
    EXPECT_EQ(dialogs.asked[1].caption, kTitle);
    EXPECT_EQ(dialogs.asked[1].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_EQ(list->GetItemCount(), 3);
    // The flag is cleared so that the following tests start with no run.
    theAppState().SetProcessRunning(0);
}

// A table held open elsewhere gives the "Can not open" message and leaves no run, tree or list.
// Once it is released, the same table opens normally.
TEST_F(OpenCommand, ATableThatCannotBeOpenedIsReportedAndTheNextOpenGoesAhead) {
    const std::wstring path = WriteNumberedTable("held.dbf", 3);
    {
        // The holder keeps the file open until the end of this block.
        platform::File holder; // another holder of the table keeps it locked
        ASSERT_TRUE(holder.Open(path));
        DialogScript dialogs;
        dialogs.Then(Choose(path)).Then(wxOK);
        Command(ID_RECOVER_OPEN);
        ASSERT_EQ(dialogs.asked.size(), 2u);
        // The message text is compared exactly, including the blank before the dot and the
        // trailing blank.
        EXPECT_EQ(dialogs.asked[1].text, L"Can not open file . ");
        EXPECT_EQ(dialogs.asked[1].style, wxOK | wxICON_NONE);
        // A failed open must not leave the run flag set, or every later command would be refused.
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        EXPECT_TRUE(TreeLines().empty());
        EXPECT_EQ(list->GetItemCount(), 0);
        // The caption shows the path without a count, because no records were listed.
        EXPECT_EQ(Caption(), path);
        EXPECT_EQ(LogLines().back(), path + L" File is selected for recovery....");
    }
    // The holder has been closed at this point, so this open must succeed.
    DialogScript dialogs;
    Open(dialogs, path);
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(OpenCommand, StopDuringALoadKeepsTheRowsListedSoFar) {
    // 200000 rows keep the worker busy long enough for Stop to arrive while it is still loading.
    const std::wstring path = WriteNumberedTable("long.dbf", 200000);
    DialogScript dialogs;
    dialogs.Then(Choose(path));
    // Pending events are handled first, so that the loop below sees only the worker's calls.
    guitest::Pump(); // nothing else waits to be handled
    Command(ID_RECOVER_OPEN);
    // Right after the command the run flag is set, because the worker has started.
    ASSERT_EQ(theAppState().IsProcessRunning(), 1);
    // The worker hands its rows over in batches and waits for the window to
    // take each. Its calls are taken one at a time here, until the first
    // rows are in; it then waits with the next batch.
    for (int step = 0; list->GetItemCount() == 0 && step < 100; ++step) {
        for (int waited = 0; !wxTheApp->HasPendingEvents() && waited < 5000; ++waited) {
            wxMilliSleep(1);
        }
        static_cast<wxEvtHandler*>(frame)->ProcessPendingEvents();
    }
    ASSERT_GT(list->GetItemCount(), 0);
    // The first Stop is answered No and the run goes on. The second is answered Yes and the run
    // stops.
    dialogs.Then(wxNO).Then(wxYES);
    Command(ID_RECOVER_STOP);
    EXPECT_EQ(theAppState().IsProcessRunning(), 1);
    Command(ID_RECOVER_STOP);
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    // Three requests in all: the select-file dialog and two stop questions.
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[1].text, L"Are you sure to stop the running process?");
    EXPECT_EQ(dialogs.asked[1].style, wxYES_NO | wxICON_INFORMATION);
    WaitForLoad();
    const long rows = list->GetItemCount();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 200000);
    // The last row shown holds the key of its own index, for example "R0007" at row 7, so the rows
    // kept are the leading ones, in order.
    EXPECT_EQ(Cell(rows - 1, 0), Key(rows - 1));
    const std::wstring count = L"[" + std::to_wstring(rows) + L"]";
    EXPECT_EQ(Caption(), path + count);
    EXPECT_EQ(LogLines().back(), L"Total number of records found: " + count);
    // With no run, Stop asks nothing.
    Command(ID_RECOVER_STOP);
}

// Opens a numbered table, marks a row, gives Left or Right, and reads the first column before and
// after.
class ShiftCommand : public OpenCommand {
protected:
    // Opens a numbered table and marks a row (-1: none).
    void OpenAndMark(int records, long mark) {
        // Every call writes the same file name, shift.dbf, so each open replaces the previous
        // table.
        DialogScript dialogs;
        Open(dialogs, WriteNumberedTable("shift.dbf", records));
        if (mark >= 0) {
            // Selects the row whose records the shift commands read again.
            list->SetItemState(mark, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    // The drawn cells of one column, top to bottom.
    std::vector<std::wstring> Column(int column) const {
        std::vector<std::wstring> cells;
        for (long row = 0; row < list->GetItemCount(); ++row) {
            cells.push_back(Cell(row, column));
        }
        return cells;
    }
};

// One shift: the table, the marked row, the commands given, and what the list
// shows afterwards.
struct ShiftCase {
    // The name used in SCOPED_TRACE.
    const char* name;
    // The number of records in the numbered table.
    int records;
    // The row selected before the commands, or -1 for none.
    long mark;
    // The command ids given in order.
    std::vector<int> commands;
    long first;  // the first row read again
    long reread; // how many rows were read again
    int shift;   // the reader's shift bytes at the end
};

// A shift reads up to 50 records again from the marked row: Left from row 10 of 1000 rereads 50,
// Right from row 990 rereads only the 10 records left, and with no row marked the shift starts at
// record 0.
TEST_F(ShiftCommand, ReadsUpToFiftyRecordsAgainFromTheMarkedRow) {
    const ShiftCase cases[] = {
        {"Left from row 10 of 1000", 1000, 10, {ID_SHIFT_LEFT}, 10, 50, -1},
        {"Right from row 990 of 1000", 1000, 990, {ID_SHIFT_RIGHT}, 990, 10, 1},
        {"no row marked starts at the first record", 100, -1, {ID_SHIFT_RIGHT}, 0, 50, 1},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, because shifts add up across commands and opens, as the
        // next test shows.
        TearDown();
        SetUp();
        OpenAndMark(c.records, c.mark);
        const std::vector<std::wstring> before = Column(0);
        for (int command : c.commands) {
            Command(command);
        }
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        EXPECT_FALSE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
        DbfBaseClass& reader = *frame->GetReader();
        EXPECT_EQ(reader.m_nShiftStartRecord, c.first);
        EXPECT_EQ(reader.m_nShiftBytes, c.shift);
        const std::vector<std::wstring> after = Column(0);
        // The list grows by the number of rows read again. The rows read again are inserted at the
        // first reread row, and the earlier rows from that point on follow them.
        ASSERT_EQ(after.size(), before.size() + static_cast<std::size_t>(c.reread));
        for (long row = 0; row < static_cast<long>(after.size()); ++row) {
            const auto at = static_cast<std::size_t>(row);
            // Rows before the marked row are unchanged. The next rows are the ones read again. The
            // rest are the original rows moved down by the reread count.
            if (row < c.first) {
                EXPECT_EQ(after[at], before[at]) << row;
            } else if (row < c.first + c.reread) {
                // Read again, one byte off: the key no longer starts the cell.
                EXPECT_EQ(after[at], reader.GetFieldText(static_cast<int>(row), 0, c.first, c.shift)) << row;
                EXPECT_NE(after[at], before[at]) << row;
            } else {
                EXPECT_EQ(after[at], before[at - static_cast<std::size_t>(c.reread)]) << row;
            }
        }
    }
}

// Each Left takes one byte from the shift and each Right adds one, and the frame's count carries
// over into the next table.
TEST_F(ShiftCommand, ShiftsAddUpAcrossOpens) {
    OpenAndMark(100, 5);
    Command(ID_SHIFT_LEFT);
    // -1, then -2, then back to -1: the reader's shift is the running total.
    EXPECT_EQ(frame->GetReader()->m_nShiftBytes, -1);
    Command(ID_SHIFT_LEFT);
    EXPECT_EQ(frame->GetReader()->m_nShiftBytes, -2);
    Command(ID_SHIFT_RIGHT);
    EXPECT_EQ(frame->GetReader()->m_nShiftBytes, -1);
    EXPECT_EQ(frame->m_nShift, -1);
    // A new table starts unshifted; the count goes on from where it was.
    OpenAndMark(100, 5);
    EXPECT_EQ(frame->GetReader()->m_nShiftBytes, 0);
    EXPECT_EQ(frame->m_nShift, -1);
    Command(ID_SHIFT_LEFT);
    EXPECT_EQ(frame->GetReader()->m_nShiftBytes, -2);
}

TEST_F(ShiftCommand, ReadsPastTheLastRowShownUpToTheReadersCount) {
    // A header that claims 100 records where the file holds 60: the list
    // shows 60, a shift near its end reads on to the reader's count.
    DbfBuilder table;
    table.AddField("KEY", 'C', 5);
    for (int i = 0; i < 60; ++i) {
        table.AddRecord({"k" + std::to_string(i)});
    }
    // The header claims 100 records while the file holds 60, so the reader's count and the list's
    // row count differ.
    table.recordCountOverride = 100;
    DialogScript dialogs;
    Open(dialogs, dir.Write("short.dbf", table.Bytes()));
    ASSERT_EQ(list->GetItemCount(), 60);
    ASSERT_EQ(frame->GetReader()->m_nRecordCount, 100);
    list->SetItemState(55, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // From row 55 the reader's count leaves 45 records (55..99), fewer than 50, so 45 rows are
    // added: 60 + 45 = 105.
    Command(ID_SHIFT_RIGHT);
    // Records 55 to 99 are read again; 60 to 99 lie beyond the end of the file.
    EXPECT_EQ(list->GetItemCount(), 105);
    // Shifted one byte right, "k59  " reads as "59  ", and the list draws it trimmed.
    EXPECT_EQ(frame->GetReader()->GetFieldText(59, 0, 55, 1), L"59  ");
    EXPECT_EQ(Cell(59, 0), L"59");
    EXPECT_EQ(Cell(60, 0), L"");
    EXPECT_EQ(Cell(99, 0), L"");
    // Row 104 is the original row 59, moved down by the 45 rows inserted before it.
    EXPECT_EQ(Cell(104, 0), L"k59");
}

// Left and Right show a message and record no shift when no rows are listed, or while a run is
// active, and they do not change the run flag.
TEST_F(ShiftCommand, RefusesWithoutRowsAndDuringARun) {
    struct RefusalCase {
        const char* name;
        int command;
        bool running;
        const wchar_t* message;
    } cases[] = {
        {"Left with no rows", ID_SHIFT_LEFT, false,
         L"No records available to shift left. Please select another file to continue the recovery process."},
        {"Right with no rows", ID_SHIFT_RIGHT, false,
         L"No records available to shift right. Please select another file to continue the recovery "
         L"process."},
        {"Left during a run", ID_SHIFT_LEFT, true, L"Please wait for the running process."},
        {"Right during a run", ID_SHIFT_RIGHT, true, L"Please wait for the running process."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets or clears the run flag for each case, so a case never depends on the previous one.
        theAppState().SetProcessRunning(c.running ? 1 : 0);
        DialogScript dialogs;
        dialogs.Then(wxOK);
        Command(c.command);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, c.message);
        EXPECT_EQ(dialogs.asked[0].caption, kTitle);
        EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
        // A refused command must leave the frame's shift total at 0.
        EXPECT_EQ(frame->m_nShift, 0);
        EXPECT_EQ(theAppState().IsProcessRunning(), c.running ? 1 : 0);
    }
    // The flag is cleared so that the following tests start with no run.
    theAppState().SetProcessRunning(0);
}

// Help looks for its document in the program folder. If the file is missing it shows a message; if
// present it asks the seam to open it as a document.
TEST_F(OpenCommand, HelpOpensTheDocumentBesideTheProgramOrSaysItIsMissing) {
    // Points the program folder at the temporary folder, where the document does not exist yet.
    frame->m_strProgramFolder = dir.Path().wstring();
    const std::wstring help = dir.File("Tarnwell DBF Repair.chm");
    EXPECT_EQ(frame->GetHelpFilePath(), help);
    {
        DialogScript dialogs;
        dialogs.Then(wxOK);
        Command(ID_HELP_FILE);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text,
                  L"Tarnwell DBF Repair help file not found, please re-install the software. ");
        EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
    }
    // Creates the document so that the second Help finds it; only its presence is checked here.
    dir.Write("Tarnwell DBF Repair.chm", "ITSF");
    DialogScript dialogs;
    dialogs.Then(wxID_OK);
    Command(ID_HELP_FILE);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // Opening goes through the dialog seam as an OpenDocument request carrying the full path.
    EXPECT_EQ(dialogs.asked[0].kind, CDialogSeam::Kind::OpenDocument);
    EXPECT_EQ(dialogs.asked[0].path, help);
}

TEST(ProgramFiles, TheHelpDocumentIsBuiltBesideTheProgram) {
    // The path to the built program is set at build time, and the document must sit in the same
    // folder.
    const fs::path program(TARNWELL_PROGRAM_PATH);
    EXPECT_TRUE(fs::is_regular_file(program.parent_path() / "Tarnwell DBF Repair.chm"));
}

// Close is refused while a run is active, is cancelled by No, and succeeds on Yes, after which a
// web page request is made and the frame is scheduled for deletion.
TEST_F(OpenCommand, ClosingAsksFirstAndRefusesDuringARun) {
    {
        theAppState().SetProcessRunning(1);
        DialogScript dialogs;
        dialogs.Then(wxOK);
        // Close returns false when the window refuses to close.
        EXPECT_FALSE(frame->Close());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, L"Please stop the running process to close the application.");
        EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
        theAppState().SetProcessRunning(0);
    }
    {
        DialogScript dialogs;
        dialogs.Then(wxNO);
        // Answering No keeps the window open and shows no further request.
        EXPECT_FALSE(frame->Close());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, L"Do you want to close the application?");
        EXPECT_EQ(dialogs.asked[0].caption, kTitle);
        EXPECT_EQ(dialogs.asked[0].style, wxYES_NO | wxICON_QUESTION);
    }
    // Neither refusal scheduled the frame for deletion.
    EXPECT_FALSE(wxPendingDelete.Member(frame));
    DialogScript dialogs;
    // Yes to the close question, then an OK for the web page request that follows.
    dialogs.Then(wxYES).Then(wxID_OK);
    EXPECT_TRUE(frame->Close());
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].kind, CDialogSeam::Kind::OpenWebPage);
    EXPECT_FALSE(dialogs.asked[1].path.empty());
    // A successful close puts the frame on the pending-delete list.
    EXPECT_TRUE(wxPendingDelete.Member(frame));
    // The frame is about to be deleted, so the fixture's pointer is cleared.
    frame = nullptr; // gone with the close
}

} // namespace

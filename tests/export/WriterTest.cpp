// The writers on small tables built here: the values they hand over, their
// progress messages, Stop in the middle, and the ways they fail. Outputs are
// read back by the independent readers (Access databases by mdb-reader and
// Jackcess).

#include "../engine/MdbReaders.h"
#include "ExportTestSupport.h"
#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "dbf/SourceTable.h"
#include "dbf/TableWriters.h"
#include "engine/EngineErrors.h"
#include "export/InstallWriters.h"
#include "platform/ApplicationState.h"
#include "platform/Messages.h"
#include "platform/PathRules.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using exporttest::RecordingTarget;
using testsupport::DbfBuilder;
using testsupport::PutBe32;
using testsupport::PutLe32;

namespace {

using Message = RecordingTarget::Message;

// Four little-endian bytes of value, the form the FoxPro date-time halves and the memo block
// numbers take in these records.
std::string Le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    PutLe32(bytes, 0, value);
    return bytes;
}

// An .FPT file of 64-byte blocks with the given blocks (type, data).
std::string Fpt(const std::vector<std::tuple<int, std::uint32_t, std::string>>& blocks) {
    // A 512-byte header of zeros. Byte 7 holds 64, the low byte of the big-endian block size.
    std::string bytes(512, '\0');
    bytes[7] = 64;
    for (const auto& [number, type, data] : blocks) {
        const std::size_t start = static_cast<std::size_t>(number) * 64;
        // Grows the file to the end of the block's 64-byte span. Block 8 with 7 data bytes starts
        // at 512, and 8 plus 7 is 15, so the file reaches 512 + 15 + 49 = 576.
        bytes.resize(std::max(bytes.size(), start + 8 + data.size() + 64 - (8 + data.size()) % 64), '\0');
        // Each block starts with its big-endian type and data length, then the data at offset 8.
        PutBe32(bytes, start, type);
        PutBe32(bytes, start + 4, static_cast<std::uint32_t>(data.size()));
        bytes.replace(start + 8, data.size(), data);
    }
    return bytes;
}

// A table of names and logicals (the first `count` of five), in the FoxPro
// (0x30) or dBASE (0x03) layout.
std::string Names(bool foxPro, int count = 5) {
    // The FoxPro layout adds the backlink. Each record holds a 10-byte NAME and a 1-byte OK, the
    // OK always set to "T".
    DbfBuilder b(foxPro ? 0x30 : 0x03);
    b.WithBacklink(foxPro).AddField("NAME", 'C', 10).AddField("OK", 'L', 1);
    const std::vector<std::string> names = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    for (int i = 0; i < count; ++i) {
        b.AddRecord({names[static_cast<std::size_t>(i)], "T"});
    }
    return b.Bytes();
}

// A cell as both kinds of output give it: a text without its quotes and
// trailing blanks, or "(none)" for a null or unset value.
std::string PlainCell(const std::string& cell, std::size_t quoteStart) {
    // mdb-reader writes a text as s "Ann", with its quote at index 2, while Jackcess writes "Ann"
    // with the quote at 0; both become Ann. A cell too short to reach its quote start is kept as
    // it is.
    std::string text = cell == "null" ? "(none)"
                       : cell.size() > quoteStart && cell[quoteStart] == '"'
                           ? cell.substr(quoteStart + 1, cell.size() - quoteStart - 2)
                           : cell;
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased and the cell becomes empty.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// The double of an mdb-reader cell: "f" and its eight bytes in hex, little-endian first.
double MdbReaderDouble(const std::string& cell) {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        // Hex pair k starts at index 2 + 2k and fills byte k, so "f 5305a3923add5e40" gives the
        // bits 0x405edd3a92a30553.
        bits |= std::stoull(cell.substr(2 + 2 * k, 2), nullptr, 16) << (8 * k);
    }
    return std::bit_cast<double>(bits);
}

// Whether Jackcess shows what mdb-reader shows: a double by its bits, the
// rest as plain texts.
bool SameCell(const std::string& mdbReader, const std::string& jackcess) {
    // rfind at position 0 tests for the "f " prefix. Doubles are compared by bit pattern after
    // strtod, so -0.0 against 0 or a last-digit difference counts as a mismatch.
    if (mdbReader.rfind("f ", 0) == 0) {
        return std::bit_cast<std::uint64_t>(MdbReaderDouble(mdbReader)) ==
               std::bit_cast<std::uint64_t>(std::strtod(jackcess.c_str(), nullptr));
    }
    return PlainCell(mdbReader, 2) == PlainCell(jackcess, 0);
}

// The cells of one column as mdb-reader reads them; Jackcess must read the same.
std::vector<std::string> MdbColumn(const std::wstring& path, const std::string& table, std::size_t column) {
    // Returns mdb-reader's cells only. The Jackcess listing, read when its checker is available,
    // is used just to fail the test where the two readers disagree.
    const enginetest::MdbReaderTable read =
        enginetest::ReadWithMdbReader(platform::ToNativePath(path), table);
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    std::vector<std::string> cells;
    for (const auto& row : read.rows) {
        cells.push_back(PlainCell(row.at(column), 2)); // s "text"
    }
    if (enginetest::ReadsWithJetCheck()) {
        enginetest::JetCheckListing jackcess = enginetest::ReadWithJetCheck(platform::ToNativePath(path));
        EXPECT_EQ(jackcess.exitCode, 0) << jackcess.errors;
        const auto& rows = jackcess.rows[table];
        EXPECT_EQ(rows.size(), read.rows.size()) << "Jackcess reads another number of rows";
        // Compares only the rows both readers gave, so a count mismatch reported above does not
        // index past the shorter listing.
        for (std::size_t r = 0; r < std::min(rows.size(), read.rows.size()); ++r) {
            // Checks the cell count first, so a short Jackcess row fails the check instead of
            // being indexed.
            EXPECT_TRUE(rows[r].size() > column && SameCell(read.rows[r].at(column), rows[r][column]))
                << "row " << r << ": mdb-reader reads " << read.rows[r].at(column) << ", Jackcess "
                << (rows[r].size() > column ? rows[r][column] : "no such cell");
        }
    }
    return cells;
}

std::vector<std::string> DbfColumn(const std::wstring& path, std::size_t column) {
    const exporttest::DbfReadBack read = exporttest::ReadDbfWithDbfread(platform::ToNativePath(path));
    EXPECT_EQ(read.exitCode, 0) << read.errors;
    std::vector<std::string> cells;
    for (const auto& row : read.rows) {
        const std::string& cell = row.at(column);
        // dbfread writes null as None and a text with an s prefix. Dates, numbers and logicals
        // keep their text, such as True.
        cells.push_back(cell == "None" ? "(none)" : cell[0] == 's' ? cell.substr(1) : cell);
    }
    return cells;
}

class Writers : public ::testing::Test {
protected:
    // Writers are installed first, the state gets a running process, and out becomes the save
    // folder, so Out names the files the writers make.
    void SetUp() override {
        exporting::InstallWriters();
        m_state.Install();
        m_state.SetProcessRunning(1);
        fs::create_directory(m_dir.Path() / "src");
        fs::create_directory(m_dir.Path() / "out");
        m_state.m_strSaveFolder = m_dir.File("out");
    }

    // Writes the table (and its memo file) into src and opens it as Open does.
    DbfBaseClass& Open(const std::string& name, const std::string& bytes, const std::string& memoName = "",
                       const std::string& memo = "") {
        if (!memoName.empty()) {
            m_dir.Write("src/" + memoName, memo);
        }
        const std::wstring path = m_dir.Write("src/" + name, bytes);
        // Each Open replaces the table, so a reader returned by an earlier Open is destroyed. The
        // loops below call Open again before each save.
        m_table = std::make_unique<SourceTable>();
        const OpenOutcome outcome = OpenSourceTable(*m_table, path, L"");
        EXPECT_TRUE(outcome.opened);
        StructureTreeLines(*m_table);
        // Progress messages of the reader go to m_target, which records them for the tests to
        // compare.
        m_table->m_pReader->m_hWndNotify = &m_target;
        return *m_table->m_pReader;
    }

    std::wstring Out(const std::string& name) const { return m_dir.File("out/" + name); }

    platform::ApplicationState m_state;
    testsupport::TempDir m_dir;
    RecordingTarget m_target;
    std::unique_ptr<SourceTable> m_table;
};

// foxPro picks the table layout the reader opens, and mdb picks SaveAsMdb over SaveAsDbf.
struct WriterKind {
    const char* name;
    bool foxPro;
    bool mdb;
};

const WriterKind kWriterKinds[] = {
    {"Access, Visual FoxPro reader", true, true},
    {"Access, dBASE reader", false, true},
    {"Visual FoxPro table", true, false},
    {"dBASE table", false, false},
};

// Both writers are given the reader's own source path.
bool Save(DbfBaseClass& reader, bool mdb) {
    return mdb ? reader.SaveAsMdb(reader.GetSourcePath(), L"") : reader.SaveAsDbf(reader.GetSourcePath());
}

TEST_F(Writers, ProgressMessagesOfAWholeRun) {
    const std::vector<std::string> names = {"Ann", "Bob", "Cid", "Dee", "Eve"};
    for (const int count : {5, 0}) {
        for (const WriterKind& kind : kWriterKinds) {
            SCOPED_TRACE(std::string(kind.name) + ", records: " + std::to_string(count));
            // The out folder is emptied for each run, so a save never meets an earlier output,
            // which would get an R-prefixed name or appended records.
            fs::remove_all(m_dir.Path() / "out");
            fs::create_directory(m_dir.Path() / "out");
            DbfBaseClass& reader = Open("names.dbf", Names(kind.foxPro, count));
            // Cleared after Open, so only the save's messages are compared.
            m_target.messages.clear();
            ASSERT_TRUE(Save(reader, kind.mdb));
            // The progress end is the record count plus one. For five records the run sends INIT
            // with 6 and positions up to 6; for none, INIT with 1 and position 1.
            const auto end = static_cast<std::uintptr_t>(count) + 1;
            std::vector<Message> expected = {
                {platform::WM_PROGRESS_INIT, 0, static_cast<std::intptr_t>(end)}};
            // The Access writers and the dBASE-table writer first send position 0; the Visual
            // FoxPro table writer starts at 1.
            if (kind.mdb || !kind.foxPro) {
                expected.push_back({platform::WM_PROGRESS_POS, 0, 0});
            }
            for (std::uintptr_t i = 1; i <= end; ++i) {
                expected.push_back({platform::WM_PROGRESS_POS, i, 0});
            }
            EXPECT_EQ(m_target.messages, expected);
            const SaveResult& result = reader.GetLastSaveResult();
            EXPECT_TRUE(result.succeeded);
            EXPECT_FALSE(result.stopped);
            EXPECT_EQ(result.recordsWritten, count);
            EXPECT_EQ(kind.mdb ? MdbColumn(result.outputPaths.at(0), "names", 0)
                               : DbfColumn(result.outputPaths.at(0), 0),
                      std::vector<std::string>(names.begin(), names.begin() + count));
        }
    }
}

TEST_F(Writers, AManualShiftIsSavedAsTheListShowsIt) {
    for (const WriterKind& kind : kWriterKinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directory(m_dir.Path() / "out");
        DbfBaseClass& reader = Open("names.dbf", Names(kind.foxPro));
        // From record 2 on, fields are read one byte further on, so record 2's NAME loses its
        // first letter and picks up the T of OK.
        reader.m_nShiftStartRecord = 2;
        reader.m_nShiftBytes = 1;
        // Collects the list's text of the NAME column for each record, trimmed like the read-back
        // cells, to compare with the saved column.
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            std::string text = platform::ToNativePath(reader.GetFieldText(i, 0));
            shown.push_back(text.erase(text.find_last_not_of(' ') + 1));
        }
        ASSERT_EQ(shown[2], "id       T"); // one byte further on: the flag of the next field shows
        ASSERT_TRUE(Save(reader, kind.mdb));
        const std::wstring path = reader.GetLastSaveResult().outputPaths.at(0);
        EXPECT_EQ(kind.mdb ? MdbColumn(path, "names", 0) : DbfColumn(path, 0), shown);
    }
}

TEST_F(Writers, AShiftBackThatMakesTheLastRecordWholeSavesIt) {
    for (const WriterKind& kind : kWriterKinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directory(m_dir.Path() / "out");
        // No end-of-file mark, and a byte of the third name lost: the last
        // record is cut short until the shift from the fourth.
        std::string bytes = Names(kind.foxPro);
        // Counting back three 12-byte records (flag, NAME, OK) and forward two bytes reaches the i
        // of Cid, so the erase drops it and shortens the file by one byte.
        bytes.erase(bytes.size() - 3 * 12 + 2, 1);
        DbfBaseClass& reader = Open("names.dbf", bytes);
        reader.m_nShiftStartRecord = 3;
        // A shift of -1 from record 3 reads Dee and Eve one byte earlier, where they now lie, so
        // the last record is whole again.
        reader.m_nShiftBytes = -1;
        ASSERT_TRUE(Save(reader, kind.mdb));
        EXPECT_EQ(reader.GetLastSaveResult().recordsWritten, 5);
        const std::wstring path = reader.GetLastSaveResult().outputPaths.at(0);
        const std::vector<std::string> saved = kind.mdb ? MdbColumn(path, "names", 0) : DbfColumn(path, 0);
        ASSERT_EQ(saved.size(), 5u);
        EXPECT_EQ(saved[3], "Dee");
        EXPECT_EQ(saved[4], "Eve");
    }
}

// Stop pressed as the progress bar reaches the third record.
class StopAtThird : public RecordingTarget {
public:
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring& text) override {
        // Clears the running flag when position 3 arrives, then records the message as the base
        // class does.
        if (message == platform::WM_PROGRESS_POS && wParam == 3) {
            platform::theAppState().SetProcessRunning(0);
        }
        return RecordingTarget::Send(message, wParam, lParam, text);
    }
};

TEST_F(Writers, StopInTheMiddleKeepsTheRecordsWrittenAndSendsTheLastMessage) {
    struct Case {
        WriterKind kind;
        std::vector<std::string> names; // what the output holds
    };
    const std::vector<Case> cases = {
        // The record in progress is added with the fields set before Stop was seen...
        {kWriterKinds[0], {"Ann", "Bob", "(none)"}},
        // ... or completed, when the flag is only looked at between records ...
        {kWriterKinds[1], {"Ann", "Bob", "Cid"}},
        // ... or not added at all, when its values were cut short.
        {kWriterKinds[2], {"Ann", "Bob"}},
        {kWriterKinds[3], {"Ann", "Bob", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directory(m_dir.Path() / "out");
        // The previous case left the flag at 0, so it is set again before each save.
        m_state.SetProcessRunning(1);
        DbfBaseClass& reader = Open("names.dbf", Names(c.kind.foxPro));
        StopAtThird stopper;
        // Replaces the fixture's target, so the stopper records this save's messages.
        reader.m_hWndNotify = &stopper;
        ASSERT_TRUE(Save(reader, c.kind.mdb));
        // After Stop the writers skip positions 4 and 5 and send only the final position 6 after
        // 3.
        EXPECT_EQ(stopper.messages.back(), (Message{platform::WM_PROGRESS_POS, 6, 0}));
        EXPECT_EQ(stopper.messages.end()[-2], (Message{platform::WM_PROGRESS_POS, 3, 0}));
        EXPECT_EQ(m_state.IsProcessRunning(), 0); // the writer leaves the flag to the Save command
        const SaveResult& result = reader.GetLastSaveResult();
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(c.kind.mdb ? MdbColumn(result.outputPaths.at(0), "names", 0)
                             : DbfColumn(result.outputPaths.at(0), 0),
                  c.names);
        // Only the Access writers make a dBASE copy, so these checks apply to them alone.
        if (c.kind.mdb) {
            // A stopped save makes no dBASE copy beside the source.
            EXPECT_EQ(result.outputPaths.size(), 1u);
            EXPECT_FALSE(fs::exists(m_dir.Path() / "EXnames.dbf"));
            EXPECT_EQ(result.reason, L"The dBASE copy was not made: the save was stopped.");
        }
    }
}

// Stop pressed as the progress bar shows the record loop's end: the Access
// table is whole, and the dBASE copy that follows ends before it begins.
class StopAtTheEnd : public RecordingTarget {
public:
    // last is the progress position at which Stop is pressed.
    explicit StopAtTheEnd(std::uintptr_t last) : m_last(last) {}
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring& text) override {
        if (message == platform::WM_PROGRESS_POS && wParam == m_last) {
            platform::theAppState().SetProcessRunning(0);
        }
        return RecordingTarget::Send(message, wParam, lParam, text);
    }

private:
    std::uintptr_t m_last;
};

TEST_F(Writers, StopDuringTheDbaseCopyKeepsTheAccessTableWhole) {
    m_state.SetProcessRunning(1);
    DbfBaseClass& reader = Open("names.dbf", Names(false));
    // Five records make the end position 6, so Stop comes after every record is in the Access
    // table and before the dBASE copy starts.
    StopAtTheEnd stopper(6);
    reader.m_hWndNotify = &stopper;
    ASSERT_TRUE(Save(reader, true));
    const SaveResult& result = reader.GetLastSaveResult();
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.recordsWritten, 5);
    EXPECT_EQ(MdbColumn(result.outputPaths.at(0), "names", 0),
              (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve"}));
    EXPECT_EQ(result.outputPaths.size(), 1u);
    EXPECT_FALSE(fs::exists(m_dir.Path() / "EXnames.dbf"));
    EXPECT_EQ(result.reason,
              L"The dBASE copy was stopped before the dBASE table was made; nothing was copied");
}

TEST_F(Writers, LogicalLettersGiveTrueFalseOrNoValue) {
    // T, t, Y and y are true; F, f, N and n are false; ? and a blank are no value.
    const std::vector<std::string> letters = {"T", "t", "Y", "y", "F", "f", "N", "n", "?", " "};
    for (const WriterKind& kind : kWriterKinds) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directory(m_dir.Path() / "out");
        DbfBuilder b(kind.foxPro ? 0x30 : 0x03);
        b.WithBacklink(kind.foxPro).AddField("OK", 'L', 1);
        for (const std::string& letter : letters) {
            b.AddRecord({letter});
        }
        DbfBaseClass& reader = Open("flags.dbf", b.Bytes());
        ASSERT_TRUE(Save(reader, kind.mdb));
        const std::wstring path = reader.GetLastSaveResult().outputPaths.at(0);
        if (kind.mdb) {
            // An Access Yes/No column has no "unknown": an unset value is No.
            EXPECT_EQ(MdbColumn(path, "flags", 0),
                      (std::vector<std::string>{"true", "true", "true", "true", "false", "false", "false",
                                                "false", "false", "false"}));
        } else {
            // dbfread reads no value as None, which DbfColumn turns into (none).
            EXPECT_EQ(DbfColumn(path, 0),
                      (std::vector<std::string>{"True", "True", "True", "True", "False", "False", "False",
                                                "False", "(none)", "(none)"}));
        }
    }
}

// A Visual FoxPro table with a value of every kind the writers convert.
class FoxProValues : public Writers {
protected:
    // Record 1 holds Julian day 2457017 and 47107000 milliseconds, which is 13:05:07 (46800 + 300
    // + 7 seconds), plus block numbers 8, 9 and 10. Record 2 is blank, with block 0 everywhere.
    // Record 3 holds 2000-02-29 at midnight, a negative amount, picture block 8 again, no OLE
    // block and memo block 11.
    DbfBaseClass& OpenValues() {
        DbfBuilder b(0x30);
        b.WithBacklink()
            .AddField("NAME", 'C', 8)
            .AddField("WHEN", 'D', 8)
            .AddField("STAMP", 'T', 8)
            .AddField("AMOUNT", 'N', 10, 4)
            .AddField("PIC", 'P', 4)
            .AddField("OBJ", 'G', 4)
            .AddField("NOTE", 'M', 4);
        b.AddRecord(
            {"NULL", "20141225", Le32(2457017) + Le32(47107000), "  123.4567", Le32(8), Le32(9), Le32(10)});
        b.AddRecord({"   ", "        ", std::string(8, '\0'), "          ", Le32(0), Le32(0), Le32(0)});
        b.AddRecord({"  null", "20000229", Le32(2451604) + Le32(0), "-0.0001", Le32(8), Le32(0), Le32(11)});
        // Block 8 has type 0, block 9 type 2, and blocks 10 and 11 type 1. Block 11 holds CR, LF,
        // a zero and 0xFF, which the outputs must keep byte for byte.
        const std::string fpt = Fpt({{8, 0, std::string("\x89PNG\0\x01\x02", 7)},
                                     {9, 2, std::string("OLE\0\xFF", 5)},
                                     {10, 1, "memo text"},
                                     {11, 1, std::string("\r\n\0\xFF", 4)}});
        return Open("values.dbf", b.Bytes(), "values.fpt", fpt);
    }
};

TEST_F(FoxProValues, AccessTableTakesDatesTimesBytesAndTexts) {
    DbfBaseClass& reader = OpenValues();
    m_state.m_strDbfFilePath = L"/elsewhere/other.dbf"; // the writers use the reader's own path
    ASSERT_TRUE(reader.SaveAsMdb(L"/elsewhere/other.dbf", L""));
    const SaveResult& result = reader.GetLastSaveResult();
    // The database is named from the source values.dbf, upper-cased, in the save folder.
    ASSERT_EQ(result.outputPaths.at(0), Out("VALUES.MDB"));
    const enginetest::MdbReaderTable read =
        enginetest::ReadWithMdbReader(platform::ToNativePath(result.outputPaths[0]), "values");
    ASSERT_EQ(read.rows.size(), 3u) << read.errors;
    // mdb-reader gives times as milliseconds since 1970. 1419512707000 is 47107000 milliseconds
    // after 1419465600000, the stored 13:05:07 on the same day.
    EXPECT_EQ(read.rows[0], (std::vector<std::string>{"s \"NULL\"", "t 1419465600000", "t 1419512707000",
                                                      "f 5305a3923add5e40", "x 89504e47000102",
                                                      "x 4f4c4500ff", "s \"memo text\""}));
    EXPECT_EQ(read.rows[1],
              (std::vector<std::string>{"s \"\"", "null", "null", "null", "null", "null", "s \"\""}));
    // Record 3 has no time part, so its date and its date-time give the same millisecond count.
    EXPECT_EQ(read.rows[2][1], "t 951782400000");
    EXPECT_EQ(read.rows[2][2], "t 951782400000");
    // OLE block number 0 means no block, so the cell is null.
    EXPECT_EQ(read.rows[2][5], "null");
    EXPECT_EQ(read.rows[2][6], "s \"\\r\\n\\u0000\u00ff\""); // every byte of the memo
    if (!enginetest::ReadsWithJetCheck()) {
        return;
    }
    enginetest::JetCheckListing jackcess =
        enginetest::ReadWithJetCheck(platform::ToNativePath(result.outputPaths[0]));
    EXPECT_EQ(jackcess.exitCode, 0) << jackcess.errors;
    const auto& rows = jackcess.rows["values"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"\"NULL\"", "2014-12-25T00:00", "2014-12-25T13:05:07", "123.4567",
                                        "0x89504e47000102", "0x4f4c4500ff", "\"memo text\""}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"\"\"", "null", "null", "null", "null", "null", "\"\""}));
    EXPECT_EQ(rows[2][1], "2000-02-29T00:00");
    EXPECT_EQ(rows[2][6], "\"\\u000d\\u000a\\u0000\u00ff\"");
}

TEST_F(FoxProValues, VisualFoxProTableKeepsTheTextNullAndCopiesPictures) {
    DbfBaseClass& reader = OpenValues();
    ASSERT_TRUE(reader.SaveAsDbf(reader.GetSourcePath()));
    const exporttest::DbfReadBack read =
        exporttest::ReadDbfWithDbfread(platform::ToNativePath(reader.GetLastSaveResult().outputPaths.at(0)));
    ASSERT_EQ(read.rows.size(), 3u) << read.errors;
    // dbfread gives bytes as b: and hex, texts with an s prefix, and numbers and dates as plain
    // text.
    EXPECT_EQ(read.rows[0],
              (std::vector<std::string>{"sNULL", "2014-12-25", "2014-12-25T13:05:07", "123.4567",
                                        "b:89504e47000102", "b:4f4c4500ff", "smemo text"}));
    // Blank texts are null: blanks, the empty date and time, no block.
    EXPECT_EQ(read.rows[1], (std::vector<std::string>{"s", "None", "None", "None", "None", "None", "None"}));
    EXPECT_EQ(read.rows[2][0], "s  null"); // leading blanks kept
    EXPECT_EQ(read.rows[2][1], "2000-02-29");
    EXPECT_EQ(read.rows[2][3], "-0.0001");
    EXPECT_EQ(read.rows[2][6], std::string("s\r\n\0\xFF", 5)); // a memo kept whole, every byte
}

// Doubles at the ends of the range, too small for six decimals, or needing
// all seventeen digits: the same value in every saved table.
TEST_F(Writers, EveryFiniteDoubleReachesEachSavedTable) {
    // The list holds subnormals, the smallest normal and the largest double, negative zero, and
    // values needing 17 significant digits. Comparing by bits also checks the sign of -0.0.
    const std::vector<double> values = {
        3.045e-319, 5e-324,    2.2250738585072014e-308, 1.7976931348623157e308, -0.0,
        1e-7,       0.1 + 0.2, 123456789012.34567};
    DbfBuilder b(0x30);
    b.WithBacklink().AddField("D", 'B', 8);
    for (const double value : values) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // A B field holds the eight bytes of the double, low half first, each half little-endian.
        b.AddRecord({Le32(static_cast<std::uint32_t>(bits)) + Le32(static_cast<std::uint32_t>(bits >> 32))});
    }
    DbfBaseClass& reader = Open("doubles.dbf", b.Bytes());
    const auto expectSame = [&values](const std::vector<std::string>& cells, const char* where) {
        ASSERT_EQ(cells.size(), values.size()) << where;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(std::strtod(cells[i].c_str(), nullptr)),
                      std::bit_cast<std::uint64_t>(values[i]))
                << where << ": " << cells[i];
        }
    };
    ASSERT_TRUE(reader.SaveAsDbf(reader.GetSourcePath()));
    expectSame(DbfColumn(Out("doubles.dbf"), 0), "Visual FoxPro table");
    // Saving to Access also makes the dBASE copy, the second output path, so both are checked from
    // one save.
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    const SaveResult& saved = reader.GetLastSaveResult();
    ASSERT_EQ(saved.outputPaths.size(), 2u);
    expectSame(DbfColumn(saved.outputPaths[1], 0), "dBASE copy");
    std::vector<std::string> access;
    for (const std::string& cell : MdbColumn(saved.outputPaths[0], "doubles", 0)) {
        char text[64];
        // %.17g prints enough digits for strtod to give back the same double.
        std::snprintf(text, sizeof text, "%.17g", MdbReaderDouble(cell));
        access.push_back(text);
    }
    expectSame(access, "Access table");
}

TEST_F(Writers, DbaseTableTakesDatesNumbersAndBlocksAsStored) {
    // Type 0x83 is the dBASE layout with a memo file. The G field holds the block number 1 as
    // text.
    DbfBuilder b(0x83);
    b.AddField("NAME", 'C', 6)
        .AddField("WHEN", 'D', 8)
        .AddField("AMOUNT", 'N', 20, 10)
        .AddField("PIC", 'G', 10);
    b.AddRecord({" Ann  ", "20141225", "123456789.0123456789", "         1"});
    b.AddRecord({"", "        ", "", "          "});
    std::string dbt(1024, '\0');
    // Block 1 starts at byte 512 with its four-byte mark. The stored length 13 counts the 8 header
    // bytes and the 5 data bytes.
    dbt.replace(512, 4, "\xFF\xFF\x08\x00");
    PutLe32(dbt, 516, 8 + 5);
    dbt.replace(520, 5, std::string("G\x1F\0\x1A\x1A", 5));
    DbfBaseClass& reader = Open("stock.dbf", b.Bytes(), "stock.dbt", dbt);
    // Neither the state nor the save is given a path, so the output name comes from the opened
    // table, stock.dbf.
    m_state.m_strDbfFilePath = L"";
    ASSERT_TRUE(reader.SaveAsDbf(L""));
    const exporttest::DbfReadBack read =
        exporttest::ReadDbfWithDbfread(platform::ToNativePath(reader.GetLastSaveResult().outputPaths.at(0)));
    ASSERT_EQ(read.rows.size(), 2u) << read.errors;
    // dbfread reads the 20-character number as a double and so shows fewer digits; the stored text
    // is checked below.
    EXPECT_EQ(read.rows[0],
              (std::vector<std::string>{"s Ann", "2014-12-25", "123456789.01234567", "b:471f001a1a"}));
    EXPECT_EQ(read.rows[1], (std::vector<std::string>{"s", "None", "None", "None"}));
    const std::string stored = testsupport::ReadWholeFile(m_dir.Path() / "out" / "stock.dbf");
    EXPECT_NE(stored.find("123456789.0123456789"), std::string::npos) << "every digit kept";
}

TEST_F(Writers, AnExistingDatabaseGetsAnRPrefixedOneAndThenTheSaveFails) {
    DbfBaseClass& reader = Open("names.dbf", Names(true));
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    // The first save made NAMES.MDB; the second finds it and writes RNAMES.MDB.
    EXPECT_EQ(reader.GetLastSaveResult().outputPaths.at(0), Out("RNAMES.MDB"));
    const std::string first = testsupport::ReadWholeFile(m_dir.Path() / "out" / "NAMES.MDB");
    const std::string second = testsupport::ReadWholeFile(m_dir.Path() / "out" / "RNAMES.MDB");
    m_target.messages.clear();
    // With both names taken, the third save throws a DAO error. It sends no progress message and
    // leaves both files, and the folder's two entries, as they were.
    try {
        reader.SaveAsMdb(reader.GetSourcePath(), L"");
        FAIL() << "a third save must fail";
    } catch (const engine::DaoError& error) {
        EXPECT_EQ(error.Code(), engine::dao::kDatabaseExists);
    }
    EXPECT_TRUE(m_target.messages.empty());
    EXPECT_NE(reader.GetLastSaveResult().reason, L"");
    EXPECT_EQ(testsupport::ReadWholeFile(m_dir.Path() / "out" / "NAMES.MDB"), first);
    EXPECT_EQ(testsupport::ReadWholeFile(m_dir.Path() / "out" / "RNAMES.MDB"), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path() / "out"), fs::directory_iterator()), 2);
}

TEST_F(Writers, TheDbaseCopyGoesBesideTheSourceWithBlanksAsUnderscores) {
    DbfBaseClass& reader = Open("my table.dbf", Names(true));
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    const SaveResult& result = reader.GetLastSaveResult();
    // The database keeps the blank in its file and table names. The dBASE copy goes into the
    // source folder with an EX prefix and the blank turned into an underscore.
    ASSERT_EQ(result.outputPaths,
              (std::vector<std::wstring>{Out("MY TABLE.MDB"), m_dir.File("src/EXmy_table.dbf")}));
    EXPECT_EQ(MdbColumn(result.outputPaths[0], "my table", 0), DbfColumn(result.outputPaths[1], 0));

    // A second save finds the copy there: it is left as it is, the database is complete.
    const std::string copy = testsupport::ReadWholeFile(m_dir.Path() / "src" / "EXmy_table.dbf");
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    EXPECT_EQ(reader.GetLastSaveResult().outputPaths, std::vector<std::wstring>{Out("RMY TABLE.MDB")});
    EXPECT_NE(reader.GetLastSaveResult().reason, L"");
    EXPECT_EQ(testsupport::ReadWholeFile(m_dir.Path() / "src" / "EXmy_table.dbf"), copy);
}

TEST_F(Writers, ATableNameJetRefusesBecomesR_) {
    // a]b is refused as a table name, so the table becomes R_. The file keeps the name A]B.MDB,
    // and the copy becomes EXR_.dbf.
    DbfBaseClass& reader = Open("a]b.dbf", Names(false));
    ASSERT_TRUE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    const enginetest::MdbReaderTable read =
        enginetest::ReadWithMdbReader(platform::ToNativePath(Out("A]B.MDB")), "R_");
    EXPECT_EQ(read.tables, "[\"R_\"]");
    EXPECT_EQ(read.rows.size(), 5u);
    if (enginetest::ReadsWithJetCheck()) {
        enginetest::JetCheckListing jackcess =
            enginetest::ReadWithJetCheck(platform::ToNativePath(Out("A]B.MDB")));
        EXPECT_EQ(jackcess.exitCode, 0) << jackcess.errors;
        EXPECT_EQ(jackcess.tables, std::vector<std::string>{"R_"});
        EXPECT_EQ(jackcess.rows["R_"].size(), 5u);
    }
    EXPECT_EQ(reader.GetLastSaveResult().outputPaths.at(1), m_dir.File("src/EXR_.dbf"));
}

TEST_F(Writers, AVisualFoxProTableThatExistsIsLeftAloneAndTheSaveFails) {
    DbfBaseClass& reader = Open("names.dbf", Names(true));
    // out/names.dbf already exists and is not a table. The save fails after a single final
    // position message and writes no record into it.
    const std::string existing = "not a table, but someone's file";
    m_dir.Write("out/names.dbf", existing);
    m_target.messages.clear();
    EXPECT_FALSE(reader.SaveAsDbf(reader.GetSourcePath()));
    EXPECT_EQ(testsupport::ReadWholeFile(m_dir.Path() / "out" / "names.dbf"), existing);
    EXPECT_EQ(m_target.messages, (std::vector<Message>{{platform::WM_PROGRESS_POS, 6, 0}}));
    EXPECT_EQ(reader.GetLastSaveResult().recordsWritten, 0);
}

TEST_F(Writers, ADbaseTableThatExistsGetsTheRecordsAppended) {
    DbfBaseClass& reader = Open("names.dbf", Names(false));
    ASSERT_TRUE(reader.SaveAsDbf(reader.GetSourcePath()));
    // The first save creates the table; the second appends its five records, giving ten.
    EXPECT_FALSE(reader.GetLastSaveResult().addedToExisting);
    ASSERT_TRUE(reader.SaveAsDbf(reader.GetSourcePath()));
    EXPECT_EQ(DbfColumn(Out("names.dbf"), 0).size(), 10u);
    const SaveResult& result = reader.GetLastSaveResult();
    EXPECT_TRUE(result.addedToExisting);
    EXPECT_EQ(result.recordsWritten, 5);
    EXPECT_EQ(result.recordsInTable, 10);
}

TEST_F(Writers, TheDbaseWriterNeverWritesIntoItsSourceTable) {
    DbfBaseClass& reader = Open("names.dbf", Names(false));
    const std::string source = testsupport::ReadWholeFile(m_dir.Path() / "src" / "names.dbf");
    // With the save folder set to the source folder, the output would be the source file itself,
    // so the save must fail and leave it unchanged.
    m_state.m_strSaveFolder = m_dir.File("src");
    EXPECT_FALSE(reader.SaveAsDbf(reader.GetSourcePath()));
    EXPECT_EQ(testsupport::ReadWholeFile(m_dir.Path() / "src" / "names.dbf"), source);
    EXPECT_NE(reader.GetLastSaveResult().reason, L"");
}

TEST_F(Writers, AFolderThatCannotBeWrittenCreatesNothing) {
    for (const WriterKind& kind : kWriterKinds) {
        SCOPED_TRACE(kind.name);
        DbfBaseClass& reader = Open("names.dbf", Names(kind.foxPro));
        // /proc is a folder that cannot be written, and missing one that does not exist. The
        // Access writers throw an engine error, the table writers return false, and both give a
        // reason.
        for (const std::wstring& folder : {std::wstring(L"/proc"), m_dir.File("missing")}) {
            m_state.m_strSaveFolder = folder;
            if (kind.mdb) {
                EXPECT_THROW(Save(reader, kind.mdb), engine::EngineError);
            } else {
                EXPECT_FALSE(Save(reader, kind.mdb));
            }
            EXPECT_NE(reader.GetLastSaveResult().reason, L"");
        }
        // The missing folder must not be created by any writer.
        EXPECT_FALSE(fs::exists(m_dir.Path() / "missing"));
    }
}

TEST_F(Writers, WithoutInstalledWritersASaveFails) {
    DbfBaseClass& reader = Open("names.dbf", Names(true));
    // Clearing the installed writers makes both saves fail with a reason. Installing them again
    // restores saving for the tests that follow.
    InstallTableWriters(nullptr);
    EXPECT_FALSE(reader.SaveAsDbf(reader.GetSourcePath()));
    EXPECT_FALSE(reader.SaveAsMdb(reader.GetSourcePath(), L""));
    EXPECT_NE(reader.GetLastSaveResult().reason, L"");
    exporting::InstallWriters();
    EXPECT_TRUE(reader.SaveAsDbf(reader.GetSourcePath()));
}

} // namespace

/*
 * Tests how a table is opened and shown. The OpenViews fixture runs OpenSourceTable with an
 * optional schema table, then builds the structure tree and every cell text as the window would,
 * and keeps both for comparison. Tables come from DbfBuilder or from copies of fixture files,
 * which the tests damage in memory and rewrite as t.dbf. The tests check the outcome's message and
 * icon and how many records are listed. They also check that cells the damage does not touch match
 * the healthy table's. ColumnHeadings is tested on a bare dbfFoxPro reader with no file.
 */
#include "dbf/OpenView.h"
#include "dbf/OpenTable.h"
#include "dbf/SourceTable.h"
#include "dbf/dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using testsupport::DbfBuilder;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::TempDir;

// Tree lines in failure messages.
void PrintTo(const TreeLine& line, std::ostream* out) {
    *out << line.level << " " << testing::PrintToString(line.text) << (line.expanded ? " +" : "");
}

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

class OpenViews : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }

    // Open's steps, then the tree and the rows as the window fills them.
    OpenOutcome Open(const std::wstring& path, const std::wstring& schema = L"") {
        // Assigning a new SourceTable releases the previous call's table before OpenSourceTable
        // runs on the next path.
        m_table = std::make_unique<SourceTable>();
        OpenOutcome outcome = OpenSourceTable(*m_table, path, schema);
        // Rows are cleared even when the open fails, so a failed case never shows an earlier
        // case's rows.
        m_rows.clear();
        if (outcome.opened) {
            m_tree = StructureTreeLines(*m_table);
            DbfBaseClass& reader = *m_table->m_pReader;
            // Rows and cells use the same counts the window uses. The last two CellText arguments
            // are zero here, while the shift test passes its shift start and byte count in those
            // places.
            for (int r = 0; r < RecordsToLoad(reader); ++r) {
                m_rows.emplace_back();
                for (int f = 0; f < CellCount(reader); ++f) {
                    m_rows.back().push_back(CellText(reader, r, f, 0, 0));
                }
            }
        }
        return outcome;
    }

    platform::ApplicationState m_state;
    TempDir m_dir;
    std::unique_ptr<SourceTable> m_table;
    std::vector<TreeLine> m_tree;
    Rows m_rows;
};

} // namespace

// Version byte 0x8B shows as dBASE IV with memo, and the record count is the overridden 99 even
// though no record is written. Fields are listed last to first. The 'O' field shows as FIELD_2,
// its index, with type Double, and the dot in "A.1" is dropped from its name.
TEST_F(OpenViews, TheTreeShowsTheFieldsLastFirst) {
    DbfBuilder table(0x8B);
    table.AddField("A.1", 'C', 10).AddField("B", 'N', 5, 2).AddField("C", 'O', 8);
    table.recordCountOverride = 99;
    ASSERT_TRUE(Open(m_dir.Write("Sales.2014.dbf", table.Bytes())).opened);
    const std::vector<TreeLine> expected = {
        {0, L"Sales.2014", true},
        {1, L"FILE_INFORMATION", true},
        {2, L"VERSION-  dBASE IV with memo", false},
        {2, L"Number Of Columns   3", false},
        {2, L"Number Of Records   99", false},
        {1, L"COLUMNS", true},
        {2, L"FIELD_2", false}, // 'O' is no accepted letter
        {3, L"FIELD LENGTH = 8", false},
        {3, L"TYPE = Double", false},
        {2, L"B", false},
        {3, L"FIELD LENGTH = 5", false},
        {3, L"TYPE = Numeric", false},
        {2, L"A1", false},
        {3, L"FIELD LENGTH = 10", false},
        {3, L"TYPE = Character(10)", false},
    };
    EXPECT_EQ(m_tree, expected);
}

// With every pointer zero, the first memo field shows empty text, the general field shows OLE and
// the second memo field shows MEMO. A table with only a general field still shows OLE.
TEST_F(OpenViews, CellsShowOleAndMemoInPlaceOfEmptyTexts) {
    DbfBuilder table(0x30);
    table.WithBacklink()
        .AddField("M1", 'M', 4)
        .AddField("G", 'G', 4)
        .AddField("M2", 'M', 4)
        .AddField("C", 'C', 2);
    table.AddRecord({std::string(4, '\0'), std::string(4, '\0'), std::string(4, '\0'), "ab"});
    ASSERT_TRUE(Open(m_dir.Write("t.dbf", table.Bytes())).opened);
    EXPECT_EQ(m_rows, (Rows{{L"", L"OLE", L"MEMO", L"ab"}}));

    DbfBuilder general(0x30);
    general.WithBacklink().AddField("G", 'G', 4).AddRecord({std::string(4, '\0')});
    ASSERT_TRUE(Open(m_dir.Write("g.dbf", general.Bytes())).opened);
    EXPECT_EQ(m_rows, (Rows{{L"OLE"}}));
}

// An unnamed field, or one named only 0x01, is headed Field_ plus its index, and a tab is removed
// from a name. The field count limits the headings. A count beyond the four descriptors held gives
// none at all.
TEST_F(OpenViews, HeadingsAreTheNamesOrFieldNumbers) {
    dbfFoxPro reader;
    reader.m_fields.resize(4);
    reader.m_fields[0].SetNameText(L"NAME");
    reader.m_fields[2].SetNameText(L"CI\tTY");
    reader.m_fields[3].SetNameText(L"\x01");
    reader.m_nFieldCount = 4;
    EXPECT_EQ(ColumnHeadings(reader), (std::vector<std::wstring>{L"NAME", L"Field_1", L"CITY", L"Field_3"}));
    reader.m_nFieldCount = 2;
    EXPECT_EQ(ColumnHeadings(reader).size(), 2u);
    reader.m_nFieldCount = 1000;
    EXPECT_TRUE(ColumnHeadings(reader).empty());
}

// The listed count follows the bytes present, not the header. A header count of -1 leaves the
// builder's own count, 1000 adds nothing, and 2 or 1 do not hide the appended third record. The
// third record drops out only when its flag byte is 0x1A, the end-of-file mark, or when one of its
// bytes is cut off.
TEST_F(OpenViews, OpenListsNoMoreRecordsThanTheFileHolds) {
    const struct {
        const char* what;
        std::int64_t headerCount;
        std::size_t cut; // bytes taken off the end
        std::size_t rows;
        char lastFlag = ' '; // the third record's deletion flag
    } cases[] = {
        {"as the header says", -1, 0, 3},
        {"the header promises more", 1000, 0, 3},
        // Records appended after the count was last written are listed too...
        {"the header promises fewer", 2, 0, 3},
        {"the header promises fewer, the last record deleted", 1, 0, 3, '*'},
        // ...but not what follows the end-of-file mark, nor a record cut short.
        {"the header promises fewer, then the end-of-file mark", 2, 0, 2, '\x1A'},
        {"the last record cut short", -1, 1, 2},
        {"the header promises fewer, the last record cut short", 2, 1, 2},
    };
    for (const auto& c : cases) {
        DbfBuilder table;
        table.AddField("A", 'C', 3).AddRecord({"one"}).AddRecord({"two"}).AddRecord({"six"}, c.lastFlag);
        table.recordCountOverride = c.headerCount;
        std::string bytes = table.Bytes();
        bytes.resize(bytes.size() - c.cut);
        ASSERT_TRUE(Open(m_dir.Write("t.dbf", bytes)).opened) << c.what;
        EXPECT_EQ(m_rows.size(), c.rows) << c.what;
    }
}

// Erasing the byte one past the start of the second record moves every later byte back by one, so
// the file ends one byte short of three whole records. A shift of -1 or -2 starting at record 2
// (the third, counting from 0) brings it back. A forward shift, or one starting at 3 past the
// records, does not. Header count 0 lists the same as -1.
TEST_F(OpenViews, AShiftBackListsTheLastRecordItMakesWhole) {
    // Three records, no end-of-file mark, and one byte of the second lost:
    // the file holds two whole records until a shift back from the third.
    const struct {
        const char* what;
        std::int64_t headerCount;
        int shiftStart, shiftBytes;
        int rows;
    } cases[] = {
        {"back from the third", -1, 2, -1, 3},          {"back from the third, damaged header", 0, 2, -1, 3},
        {"back by two from the third", -1, 2, -2, 3},   {"forward from the third", -1, 2, 1, 2},
        {"back from beyond the records", -1, 3, -1, 2},
    };
    for (const auto& c : cases) {
        DbfBuilder table;
        table.AddField("A", 'C', 3).AddRecord({"one"}).AddRecord({"two"}).AddRecord({"six"});
        table.recordCountOverride = c.headerCount;
        std::string bytes = table.Bytes();
        bytes.erase(static_cast<std::size_t>(table.HeaderLength() + table.RecordLength() + 1), 1);
        ASSERT_TRUE(Open(m_dir.Write("t.dbf", bytes)).opened) << c.what;
        ASSERT_EQ(m_rows.size(), 2u) << c.what;
        DbfBaseClass& reader = *m_table->m_pReader;
        reader.m_nShiftStartRecord = c.shiftStart;
        reader.m_nShiftBytes = c.shiftBytes;
        EXPECT_EQ(RecordsToLoad(reader), c.rows) << c.what;
    }
    // Reading record 2 with the same backward shift of one byte from record 2 recovers its text.
    EXPECT_EQ(CellText(*m_table->m_pReader, 2, 0, 2, -1), L"six");
}

// The broken table keeps everything outside bytes 4 through 65, which are zeroed. That wipes the
// counts, the lengths and the field descriptor, so the table needs a schema. A folder fails like a
// missing file, a ten-byte file cannot serve as a schema, and only the structure failures carry
// the information icon.
TEST_F(OpenViews, OpenFailuresGiveTheirMessages) {
    DbfBuilder healthy;
    healthy.AddField("A", 'C', 3).AddRecord({"one"});
    std::string destroyed = healthy.Bytes();
    std::fill(destroyed.begin() + 4, destroyed.begin() + 66, '\0');
    const std::wstring schema = m_dir.Write("schema.dbf", healthy.Bytes());
    const std::wstring broken = m_dir.Write("broken.dbf", destroyed);
    const std::wstring junk = m_dir.Write("junk.dbf", std::string(10, 'j'));

    const struct {
        const char* what;
        std::wstring path, schema;
        bool opened;
        const wchar_t* message;
        MessageIcon icon;
    } cases[] = {
        {"a healthy table", schema, L"", true, L"", MessageIcon::None},
        {"a missing file", m_dir.File("missing.dbf"), L"", false, kCannotOpenFileMessage, MessageIcon::None},
        {"a folder", m_dir.File(""), L"", false, kCannotOpenFileMessage, MessageIcon::None},
        {"no structure, no schema", broken, L"", false, kNoStructureMessage, MessageIcon::Information},
        {"no structure, a schema", broken, schema, true, L"", MessageIcon::None},
        {"an unusable schema", broken, junk, false, kInvalidSchemaMessage, MessageIcon::Information},
    };
    for (const auto& c : cases) {
        const OpenOutcome outcome = Open(c.path, c.schema);
        EXPECT_EQ(outcome.opened, c.opened) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        EXPECT_EQ(outcome.icon, c.icon) << c.what;
    }
    // With the healthy table as schema, the broken table's one record reads back as it was
    // written.
    Open(broken, schema);
    EXPECT_EQ(m_rows, (Rows{{L"one"}}));
}

// Damaged copies of real tables: what the damage does not touch comes back
// exactly as from the healthy table, and no record is invented.
TEST_F(OpenViews, DamagedVariantsOfRealTables) {
    // Offsets in the healthy file. endMark is the byte after the 32-byte header and four 32-byte
    // descriptors: 32 + 32 * 4 = 160.
    struct Layout {
        std::size_t headerLength, recordLength, endMark, records;
    };
    // lostRows, changedField and changedRow say which cells may differ from the healthy rows, and
    // changedText is what those cells show instead.
    struct Damage {
        const char* what;
        std::function<void(std::string&, const Layout&)> apply;
        int lostRows;     // rows the damage takes away
        int changedField; // -1: none
        int changedRow;   // -1: every row
        const wchar_t* changedText;
        bool withSchema;
    };
    // Bytes 4..7, 8..9 and 10..11 are the dBASE header's record count, header length and record
    // length. Byte 32 + 64 + 11 is byte 11 of the third descriptor, so field 2 changes in every
    // row.
    const Damage damages[] = {
        {"record count 0", [](std::string& b, const Layout&) { PutLe32(b, 4, 0); }, 0, -1, -1, nullptr,
         false},
        {"record count huge", [](std::string& b, const Layout&) { PutLe32(b, 4, 0x7FFFFFFF); }, 0, -1, -1,
         nullptr, false},
        {"header length 0", [](std::string& b, const Layout&) { PutLe16(b, 8, 0); }, 0, -1, -1, nullptr,
         false},
        {"record length 0", [](std::string& b, const Layout&) { PutLe16(b, 10, 0); }, 0, -1, -1, nullptr,
         false},
        {"cut in the middle of the last record",
         [](std::string& b, const Layout& l) { b.resize(l.headerLength + l.recordLength * l.records - 3); },
         1, -1, -1, nullptr, false},
        {"last updated on the 13th", [](std::string& b, const Layout&) { b[3] = 13; }, 0, -1, -1, nullptr,
         false},
        // The date field becomes a memo field whose digits name no block.
        {"an unknown type letter", [](std::string& b, const Layout&) { b[32 + 64 + 11] = 'W'; }, 0, 2, -1,
         L"MEMO", false},
        {"memo pointer past the memo file",
         [](std::string& b, const Layout& l) {
             // Seven nines go into the last seven bytes of the 10-byte span that starts 12 bytes
             // after row 0's deletion flag. The expectations make that span field 1, the memo
             // pointer, so it names a block far past t.dbt.
             const std::string far = "9999999";
             b.replace(l.headerLength + 1 + 12 + 10 - far.size(), far.size(), far);
         },
         0, 1, 0, L"MEMO", false},
        {"destroyed descriptors, healthy schema",
         [](std::string& b, const Layout& l) { std::fill(b.begin() + 4, b.begin() + l.endMark + 1, '\0'); },
         0, -1, -1, nullptr, true},
    };

    const auto source = testsupport::FixturesDir() / "dbf" / "generated";
    std::filesystem::copy_file(source / "g_db3_memo.dbf", m_dir.Path() / "healthy.dbf");
    // The memo file is copied under both table names, so the healthy table and each damaged t.dbf
    // find the same memos beside them.
    std::filesystem::copy_file(source / "g_db3_memo.dbt", m_dir.Path() / "t.dbt");
    std::filesystem::copy_file(source / "g_db3_memo.dbt", m_dir.Path() / "healthy.dbt");
    const std::string healthyBytes = testsupport::ReadWholeFile(m_dir.Path() / "healthy.dbf");
    ASSERT_TRUE(Open(m_dir.File("healthy.dbf")).opened);
    const Rows healthy = m_rows;
    const Layout layout{static_cast<std::size_t>(m_table->m_pReader->m_nHeaderLength),
                        static_cast<std::size_t>(m_table->m_pReader->m_nRecordLength), 32 + 32 * 4,
                        healthy.size()};
    // These asserts pin the fixture: seven rows, with row 0's memo text read through field 1,
    // which the memo damage changes.
    ASSERT_EQ(healthy.size(), 7u);
    ASSERT_EQ(healthy[0][1], L"A short memo.");

    // The schema table is held open by its own reader while it is read, so
    // it is released before the damaged table is opened.
    m_table.reset();
    // Each damage starts again from the healthy bytes, so damages never add up.
    for (const Damage& d : damages) {
        std::string bytes = healthyBytes;
        d.apply(bytes, layout);
        const OpenOutcome outcome =
            Open(m_dir.Write("t.dbf", bytes), d.withSchema ? m_dir.File("healthy.dbf") : L"");
        ASSERT_TRUE(outcome.opened) << d.what;
        // Only the row count may shrink, and each remaining cell is compared with the healthy row
        // at the same index, so a shifted or invented row would show up.
        ASSERT_EQ(m_rows.size(), healthy.size() - static_cast<std::size_t>(d.lostRows)) << d.what;
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            for (std::size_t f = 0; f < healthy[r].size(); ++f) {
                const bool changed = static_cast<int>(f) == d.changedField &&
                                     (d.changedRow < 0 || static_cast<int>(r) == d.changedRow);
                EXPECT_EQ(m_rows[r][f], changed ? d.changedText : healthy[r][f])
                    << d.what << " row " << r << " field " << f;
            }
        }
        // Releases t.dbf before the next damage writes over it.
        m_table.reset();
    }

    // The first 100 bytes end before the descriptor terminator at 160, so with no schema the open
    // reports that there is no structure.
    std::string cutHeader = healthyBytes.substr(0, 100);
    EXPECT_EQ(Open(m_dir.Write("t.dbf", cutHeader)).message, kNoStructureMessage);
}

TEST_F(OpenViews, AWideRealTableOpensWithADamagedHeaderAndServesAsSchema) {
    // 145 fields: the end mark stands at 4672, beyond the first 4096 bytes.
    const auto source = testsupport::FixturesDir() / "dbf" / "infused-dbf";
    std::filesystem::copy_file(source / "dbase_30.dbf", m_dir.Path() / "healthy.dbf");
    std::filesystem::copy_file(source / "dbase_30.fpt", m_dir.Path() / "healthy.fpt");
    // The .fpt file is copied under both names, so the healthy and the damaged table share one
    // memo file.
    std::filesystem::copy_file(source / "dbase_30.fpt", m_dir.Path() / "t.fpt");
    const std::string healthyBytes = testsupport::ReadWholeFile(m_dir.Path() / "healthy.dbf");
    ASSERT_TRUE(Open(m_dir.File("healthy.dbf")).opened);
    ASSERT_EQ(m_table->m_pReader->m_nFieldCount, 145);
    const Rows healthy = m_rows;
    ASSERT_EQ(healthy.size(), 34u);
    m_table.reset();

    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        bool withSchema;
    };
    // 4672 is 32 + 32 * 145, the terminator after 145 descriptors. The fill zeroes everything from
    // the record count through that byte, so only the schema can supply the structure.
    const Damage damages[] = {
        {"record count 0", [](std::string& b) { PutLe32(b, 4, 0); }, false},
        {"record length 0", [](std::string& b) { PutLe16(b, 10, 0); }, false},
        {"destroyed descriptors, the healthy table as schema",
         [](std::string& b) { std::fill(b.begin() + 4, b.begin() + 4672 + 1, '\0'); }, true},
    };
    for (const Damage& d : damages) {
        std::string bytes = healthyBytes;
        d.apply(bytes);
        const OpenOutcome outcome =
            Open(m_dir.Write("t.dbf", bytes), d.withSchema ? m_dir.File("healthy.dbf") : L"");
        ASSERT_TRUE(outcome.opened) << d.what << ": " << testing::PrintToString(outcome.message);
        // Every damage has to give back the healthy rows in full, every cell included.
        EXPECT_EQ(m_rows, healthy) << d.what;
        m_table.reset();
    }
}

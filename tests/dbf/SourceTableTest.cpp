/*
 * Exercises SourceTable against DBF files built byte by byte with DbfBuilder and written to a
 * temporary directory. The tests check how the structure is recovered from headers that are
 * healthy, damaged or zeroed. Each test opens a file through the fixture's Open, which replaces
 * the previous SourceTable, then calls ReadTableStructure and inspects the reader it exposes:
 * field, header, record and record-length values and the text of each field. Damage comes from
 * builder overrides or from overwriting bytes at the standard DBF offsets: 4 to 7 hold the record
 * count, 8 and 9 the header length, 10 and 11 the record length, and each descriptor takes 32
 * bytes. Where the structure cannot be read, LoadSchemaFromFile takes it from a second table.
 */
#include "dbf/SourceTable.h"
#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "platform/File.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using testsupport::DbfBuilder;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::TempDir;

namespace {

// Builds the reference table of NAME C(10), WHEN D(8) and OK L(1) with two records. Its header is
// 32 + 3 * 32 + 1 = 129 bytes and each record is 1 + 10 + 8 + 1 = 20 bytes. Versions 0x30 to 0x32
// also get the backlink area, which the cases below expect to move the header length to 392.
DbfBuilder ThreeFields(std::uint8_t version = 0x03) {
    DbfBuilder b(version);
    b.WithBacklink(version == 0x30 || version == 0x31 || version == 0x32);
    b.AddField("NAME", 'C', 10).AddField("WHEN", 'D', 8).AddField("OK", 'L', 1);
    b.AddRecord({"Ann", "20140315", "T"}).AddRecord({"Bob", "20150101", "F"});
    return b;
}

// Offset of the end mark in a table built by DbfBuilder.
std::size_t EndMark(int fields) {
    // The header takes 32 bytes and each field one 32-byte descriptor, so for three fields the
    // mark sits at 128, one byte before the records start at 129.
    return 32 + 32 * static_cast<std::size_t>(fields);
}

class SourceTables : public ::testing::Test {
protected:
    // Runs before each test, so every table opened below sees an installed application state
    // marked as running.
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }

    // Resetting m_table destroys the previous SourceTable, so a reference returned by an earlier
    // Open must not be used after the next one. A failing CreateReader is recorded as a test
    // failure, but the table is still returned.
    SourceTable& Open(const std::string& bytes, const char* name = "t.dbf") {
        m_table = std::make_unique<SourceTable>();
        EXPECT_TRUE(m_table->CreateReader(m_dir.Write(name, bytes)));
        return *m_table;
    }

    // The texts of every field of every record the structure promises.
    static std::vector<std::vector<std::wstring>> Texts(DbfBaseClass& reader) {
        std::vector<std::vector<std::wstring>> rows;
        // Bounded by the record count the reader settled on, not by the file's size, so a wrong
        // count shows up as a wrong number of rows.
        for (int r = 0; r < reader.m_nRecordCount; ++r) {
            rows.emplace_back();
            for (int f = 0; f < static_cast<int>(reader.m_fields.size()); ++f) {
                rows.back().push_back(reader.GetFieldText(r, f));
            }
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the table, which keeps its file open, goes before
    // the temporary directory and the application state.
    platform::ApplicationState m_state;
    TempDir m_dir;
    std::unique_ptr<SourceTable> m_table;
};

// Texts as the non-FoxPro reader gives them: Character fields padded to their full length and
// dates month first.
const std::vector<std::vector<std::wstring>> kThreeFieldTexts = {
    {L"Ann       ", L"03/15/2014", L"T"},
    {L"Bob       ", L"01/01/2015", L"F"},
};
// The same through the FoxPro reader: trimmed, day first.
const std::vector<std::vector<std::wstring>> kThreeFieldFoxProTexts = {
    {L"Ann", L"15/03/2014", L"T"},
    {L"Bob", L"01/01/2015", L"F"},
};

} // namespace

// Each case gives the bytes, whether ReadTableStructure succeeds, and the four structure values
// the reader must hold afterwards, including those left behind when reading fails.
TEST_F(SourceTables, StructureFromHeaderOrEndMark) {
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        int fieldCount, headerLength, recordLength, recordCount;
    };
    std::vector<Case> cases;
    cases.push_back({"healthy", ThreeFields().Bytes(), true, 3, 129, 20, 2});

    // CODE's length byte is 13, the same value as the 0x0D end mark, and it must not end the
    // descriptor list. The header is 32 + 4 * 32 + 1 = 161 and a record is 1 + 10 + 8 + 1 + 13 =
    // 33.
    DbfBuilder length13;
    length13.AddField("NAME", 'C', 10)
        .AddField("WHEN", 'D', 8)
        .AddField("OK", 'L', 1)
        .AddField("CODE", 'C', 13);
    length13.AddRecord({"Ann", "20140315", "T", "x"}).AddRecord({"Bob", "20150101", "F", "y"});
    cases.push_back({"a field of length 13", length13.Bytes(), true, 4, 161, 33, 2});

    DbfBuilder day13 = ThreeFields();
    // The header date's day byte also holds 13, the end-mark value, and must change nothing.
    day13.lastUpdate[2] = 13;
    cases.push_back({"last updated on the 13th", day13.Bytes(), true, 3, 129, 20, 2});

    // A line feed and a zero each take the place of the 0x0D mark. The header's 129 still counts
    // three descriptors, so the structure is unchanged.
    for (char mark : {'\x0A', '\x00'}) {
        std::string noMark = ThreeFields().Bytes();
        noMark[EndMark(3)] = mark;
        cases.push_back({"no end mark: the header length counts the fields", noMark, true, 3, 129, 20, 2});
    }
    // The same without a mark on a Visual FoxPro table: the 263 bytes after the descriptors keep
    // the header at 392.
    std::string vfpNoMark = ThreeFields(0x30).Bytes();
    vfpNoMark[EndMark(3)] = 0x0A;
    cases.push_back({"no end mark, Visual FoxPro backlink", vfpNoMark, true, 3, 392, 20, 2});

    DbfBuilder noCount = ThreeFields();
    // A record count of zero sends the reader down the damaged-header path. The two records must
    // still be found and counted from what follows the end mark.
    noCount.recordCountOverride = 0;
    cases.push_back(
        {"damaged header: records start after the end mark", noCount.Bytes(), true, 3, 129, 20, 2});

    DbfBuilder vfpNoCount = ThreeFields(0x30);
    vfpNoCount.recordLengthOverride = 0;
    cases.push_back({"damaged header with the backlink area", vfpNoCount.Bytes(), true, 3, 392, 20, 2});

    // Some writers keep a pad byte after the end mark: the records start
    // where they line up, a deletion flag at their start and one record on.
    for (const std::uint8_t version : {0x03, 0x30}) {
        // One zero byte is inserted where the records began, and bytes 4 to 11 are zeroed so no
        // header value is left. The first record now starts at HeaderLength() + 1, which is 130
        // for version 0x03.
        DbfBuilder padded = ThreeFields(version);
        std::string bytes = padded.Bytes();
        const int records = padded.HeaderLength();
        bytes.insert(static_cast<std::size_t>(records), 1, '\0');
        std::fill_n(bytes.begin() + 4, 8, '\0');
        cases.push_back({version == 0x30 ? "damaged header, a pad byte after the backlink area"
                                         : "damaged header, a pad byte after the end mark",
                         bytes, true, 3, records + 1, 20, 2});
    }
    // Starts from the count-less table, zeroes its header length too, and replaces the first
    // record's deletion flag at 129 with 'Q'. No offset then lines up with a flag, and the records
    // are taken to start right after the end mark.
    std::string noFlag = noCount.Bytes();
    PutLe16(noFlag, 8, 0);
    noFlag[129] = 'Q';
    cases.push_back(
        {"damaged header, no record lines up: right after the end mark", noFlag, true, 3, 129, 20, 2});

    // Without a count or an end mark, reading fails. The field count stays -1, the header length
    // reported is kEndMarkScanLimit, and the record length and count stay 0.
    std::string damagedNoMark = noCount.Bytes();
    damagedNoMark[EndMark(3)] = 0x0A;
    cases.push_back(
        {"damaged header and no end mark", damagedNoMark, false, -1, DbfBaseClass::kEndMarkScanLimit, 0, 0});

    // A table with no descriptors and one empty record is refused. Its header values are still
    // read: 33 = 32 + 1, and a record length of 1 for the deletion flag alone.
    DbfBuilder noFields;
    noFields.AddRecord({});
    cases.push_back({"no fields", noFields.Bytes(), false, 0, 33, 1, 1});

    for (const Case& c : cases) {
        SourceTable& table = Open(c.bytes);
        EXPECT_EQ(table.ReadTableStructure(), c.read) << c.what;
        DbfBaseClass& reader = *table.m_pReader;
        EXPECT_EQ(reader.m_nFieldCount, c.fieldCount) << c.what;
        EXPECT_EQ(reader.m_nHeaderLength, c.headerLength) << c.what;
        EXPECT_EQ(reader.m_nRecordLength, c.recordLength) << c.what;
        EXPECT_EQ(reader.m_nRecordCount, c.recordCount) << c.what;
        if (c.read) {
            // Only the three shared columns are compared, so the four-field table is checked
            // against the same texts. A version byte of 0x30, the padded FoxPro case included,
            // selects the FoxPro texts.
            auto texts = Texts(reader);
            for (auto& row : texts) {
                row.resize(3);
            }
            const bool foxPro = c.bytes[0] == 0x30;
            EXPECT_EQ(texts, foxPro ? kThreeFieldFoxProTexts : kThreeFieldTexts) << c.what;
        }
    }
}

// The unknown 'W' descriptor keeps its slot and length and is named FIELD_1 after its index. CITY
// therefore still starts at record offset 1 + 10 + 6 = 17, and the record is 22 bytes.
TEST_F(SourceTables, DescriptorsOfUnknownTypeKeepTheirPlace) {
    DbfBuilder table;
    table.AddField("NAME", 'C', 10).AddField("BLOB", 'W', 6).AddField("CITY", 'C', 5);
    table.AddRecord({"Ann", "xxxxxx", "Oslo"});
    SourceTable& source = Open(table.Bytes());
    ASSERT_TRUE(source.ReadTableStructure());
    DbfBaseClass& reader = *source.m_pReader;
    ASSERT_EQ(reader.m_fields.size(), 3u);
    EXPECT_EQ(reader.m_fields[1].NameText(), L"FIELD_1");
    EXPECT_EQ(reader.m_fields[1].length, 6);
    EXPECT_EQ(reader.m_fields[1].type, 'W');
    EXPECT_EQ(reader.m_nRecordLength, 22);
    EXPECT_EQ(reader.GetFieldText(0, 2), L"Oslo ");
}

// A Character field's decimals byte counts as the high byte of its length only where the records
// agree. NOTE's 1 * 256 + 44 = 300 gives records of 1 + 300 + 5 = 306, while CODE's decimals of 2
// are ignored, giving 1 + 8 + 5 = 14.
TEST_F(SourceTables, CharacterFieldsTakeTheDecimalsByteAsHighByteWhereTheRecordsSaySo) {
    const std::string longText = std::string(290, 'x') + "END";
    DbfBuilder clipper; // NOTE is 300 bytes: 44 in its length byte, 1 in its decimals byte
    clipper.AddField("NOTE", 'C', 300).AddField("CITY", 'C', 5).AddRecord({longText, "Oslo"});
    DbfBuilder spreadsheet; // decimals in a Character field that mean nothing
    spreadsheet.AddField("CODE", 'C', 8, 2).AddField("CITY", 'C', 5).AddRecord({"A1", "Oslo"});
    // Takes a copy and zeroes its header record length, so the records alone settle which reading
    // of the decimals byte holds.
    const auto damaged = [](DbfBuilder table) {
        table.recordLengthOverride = 0; // the damaged-header path: the records decide
        return table;
    };
    DbfBuilder oneMore = clipper; // the file holds records of the long length
    // One byte more than the file's records: 307 against 306.
    oneMore.recordLengthOverride = clipper.RecordLength() + 1;
    DbfBuilder neither = clipper; // a record length the file does not hold either
    // 100 matches neither 306 nor 50, which is 1 + 44 + 5.
    neither.recordLengthOverride = 100;
    struct Case {
        const char* what;
        std::string bytes;
        int noteLength;
        int recordLength;
        std::wstring city;
    };
    for (const auto& [what, bytes, noteLength, recordLength, city] :
         {Case{"long lengths", clipper.Bytes(), 300, 306, L"Oslo "},
          Case{"spreadsheet decimals", spreadsheet.Bytes(), 8, 14, L"Oslo "},
          Case{"long lengths, damaged header", damaged(clipper).Bytes(), 300, 306, L"Oslo "},
          Case{"spreadsheet decimals, damaged header", damaged(spreadsheet).Bytes(), 8, 14, L"Oslo "},
          Case{"long lengths, a header record length one byte off", oneMore.Bytes(), 300, 306, L"Oslo "},
          // Bytes after the record: the header's length is kept, and the
          // reading of the decimals bytes nearer it is the length byte's.
          Case{"a header record length the file does not hold", neither.Bytes() + "abc", 44, 100,
               L"xxxxx"}}) {
        SourceTable& source = Open(bytes);
        ASSERT_TRUE(source.ReadTableStructure()) << what;
        DbfBaseClass& reader = *source.m_pReader;
        EXPECT_EQ(reader.m_fields[0].FieldLength(), noteLength) << what;
        EXPECT_EQ(reader.m_nRecordLength, recordLength) << what;
        EXPECT_EQ(reader.GetSqlFieldType(0), L"Character(" + std::to_wstring(noteLength) + L")") << what;
        // In the last case the header's 100 is kept and NOTE is read as 44 bytes. CITY then starts
        // at record offset 45, inside the run of x's.
        EXPECT_EQ(reader.GetFieldText(0, 1), city) << what;
    }

    SourceTable& source = Open(clipper.Bytes());
    ASSERT_TRUE(source.ReadTableStructure());
    // All 300 bytes are returned: the 293 characters written and 7 blanks of padding.
    EXPECT_EQ(source.m_pReader->GetFieldText(0, 0),
              std::wstring(longText.begin(), longText.end()) + L"       ");

    // A schema table's own header decides its lengths.
    const std::wstring schema = m_dir.Write("schema.dbf", clipper.Bytes());
    std::string destroyed = clipper.Bytes();
    // Bytes 4 to 96 cover the header values and both descriptors (97 = 32 + 2 * 32 + 1).
    // ReadTableStructure fails, and the schema table's header has to supply the 300.
    std::fill(destroyed.begin() + 4, destroyed.begin() + 97, '\0');
    SourceTable& repaired = Open(destroyed, "destroyed.dbf");
    ASSERT_FALSE(repaired.ReadTableStructure());
    ASSERT_TRUE(repaired.LoadSchemaFromFile(schema));
    EXPECT_EQ(repaired.m_pReader->m_fields[0].FieldLength(), 300);
    EXPECT_EQ(repaired.m_pReader->GetFieldText(0, 1), L"Oslo ");
}

// The cases accept one odd name, letter or length among three descriptors, and refuse two odd ones
// of three or a lone odd descriptor. On the damaged-header path, a nameless descriptor of length 0
// or of an unknown letter is refused as well.
TEST_F(SourceTables, AFieldListIsRefusedOnlyWhenItIsGarbage) {
    struct Case {
        const char* what;
        DbfBuilder table;
        bool read;
    };
    // NAME, the field under test and OK; on the damaged-header path when
    // damagedHeader.
    const auto fields = [](const std::string& name, char type, std::uint8_t length,
                           bool damagedHeader = false) {
        DbfBuilder b;
        b.AddField("NAME", 'C', 10).AddField(name, type, length).AddField("OK", 'L', 1);
        // The middle field is left empty, so only NAME and OK are checked below.
        b.AddRecord({"Ann", "", "T"});
        if (damagedHeader) {
            b.recordCountOverride = 0;
        }
        return b;
    };
    DbfBuilder twoOdd;
    twoOdd.AddField("NA\tME", 'C', 10).AddField("CITY", 'C', 5).AddField("\x01", 'L', 1);
    twoOdd.AddRecord({"Ann", "Oslo", "T"});
    DbfBuilder twoUnread;
    twoUnread.AddField("NAME", 'C', 10).AddField("BLOB", 'W', 4).AddField("PIC", '7', 4).AddRecord({"Ann"});
    DbfBuilder oneField;
    oneField.AddField("\x03", 'C', 10).AddRecord({"Ann"});
    for (const auto& [what, table, read] : {
             Case{"a control character in a name", fields("CI\x01TY", 'C', 5), true},
             Case{"DEL in a name", fields("CITY\x7F", 'C', 5), true},
             Case{"a control character in the name of an unknown type", fields("\x02", 'W', 5), true},
             Case{"letters of the code page in a name", fields("\xC5RHUS", 'C', 5), true},
             Case{"a control character after the name's zero byte",
                  fields(std::string("CITY\0\x03", 6), 'C', 5), true},
             Case{"an empty name", fields("", 'C', 5), true},
             Case{"a lost descriptor among sound ones", fields("", '\0', 0), true},
             Case{"a field of no bytes", fields("NONE", 'N', 0), true},
             Case{"a field of no bytes on the damaged-header path", fields("NONE", 'N', 0, true), true},
             Case{"an empty name on the damaged-header path", fields("", 'C', 5, true), true},
             Case{"a lost descriptor on the damaged-header path", fields("", 'C', 0, true), false},
             Case{"a lost descriptor of no known letter on the damaged-header path", fields("", 'W', 5, true),
                  false},
             Case{"two of three names odd", twoOdd, false},
             Case{"two of three letters unread", twoUnread, false},
             Case{"the only name odd", oneField, false},
         }) {
        SourceTable& source = Open(table.Bytes());
        EXPECT_EQ(source.ReadTableStructure(), read) << what;
        if (read) {
            EXPECT_EQ(source.m_pReader->GetFieldText(0, 0), L"Ann       ") << what;
            EXPECT_EQ(source.m_pReader->GetFieldText(0, 2), L"T") << what;
        }
    }
}

TEST_F(SourceTables, WhereTheHeaderRecordLengthAndTheFieldsDisagreeTheFileDecides) {
    // CITY N(4) A C(5), three records and a final 0x1A: records of 13 bytes.
    const auto table = [](int recordLength, const std::string& after = "\x1A") {
        DbfBuilder b;
        // The fields give records of 1 + 5 + 4 + 3 = 13 bytes, and the second record is flagged
        // deleted with '*'. The caller sets the header's record length.
        b.AddField("NAME", 'C', 5).AddField("NUM", 'N', 4).AddField("CODE", 'C', 3);
        b.AddRecord({"Ann", "   1", "xyz"})
            .AddRecord({"Bob", "  22", "abc"}, '*')
            .AddRecord({"Cy", " 333", "q"});
        b.recordLengthOverride = recordLength;
        return b.Bytes() + after;
    };
    const std::vector<std::vector<std::wstring>> texts = {
        {L"Ann  ", L"   1", L"xyz"}, {L"Bob  ", L"  22", L"abc"}, {L"Cy   ", L" 333", L"q  "}};
    std::string longerCode = table(13); // CODE's length byte damaged: 3 became 9
    // Offset 32 + 2 * 32 + 16 is the length byte of the third descriptor.
    longerCode[32 + 2 * 32 + 16] = 9;
    std::string earlyEnd = table(13); // the end mark written over CODE's descriptor
    // 0x0D at the first byte of the third descriptor ends the list after two fields.
    earlyEnd[32 + 2 * 32] = 0x0D;
    struct Case {
        const char* what;
        std::string bytes;
        int recordLength;
        std::size_t fields; // the leading fields that read right
    };
    // Every case keeps three records of 13 bytes; only the leading fields that still decode are
    // compared.
    for (const auto& [what, bytes, recordLength, fields] : {
             Case{"a header record length one byte more: the file's records", table(14), 13, 3},
             Case{"one byte less", table(12), 13, 3},
             Case{"one byte less, no 0x1A", table(12, ""), 13, 3},
             // Neither length fills the file: the records stay where the
             // header puts them, and the fields follow their list.
             Case{"a length byte damaged: the last field ends with its record", longerCode, 13, 3},
             Case{"the end mark one descriptor early", earlyEnd, 13, 2},
         }) {
        SourceTable& source = Open(bytes);
        ASSERT_TRUE(source.ReadTableStructure()) << what;
        DbfBaseClass& reader = *source.m_pReader;
        EXPECT_EQ(reader.m_nRecordLength, recordLength) << what;
        EXPECT_EQ(reader.m_nRecordCount, 3) << what;
        auto got = Texts(reader);
        for (auto& row : got) {
            row.resize(fields);
        }
        auto expected = texts;
        for (auto& row : expected) {
            row.resize(fields);
        }
        EXPECT_EQ(got, expected) << what;
    }
    // Trailing bytes that are no 0x1A: neither length is the file's; the
    // header's stays.
    SourceTable& trailing = Open(table(14, std::string(3, '\0')));
    ASSERT_TRUE(trailing.ReadTableStructure());
    EXPECT_EQ(trailing.m_pReader->m_nRecordLength, 14);

    // A schema table whose header has the same fault gives its fields with
    // the records' length.
    std::string destroyed = table(13);
    // Bytes 4 to 128 take the header values, all three descriptors and the end mark at 128.
    std::fill(destroyed.begin() + 4, destroyed.begin() + 129, '\0');
    SourceTable& source = Open(destroyed, "destroyed.dbf");
    ASSERT_FALSE(source.ReadTableStructure());
    // The schema's header says 14, yet the source's records are taken at 13 and all three rows
    // read back.
    ASSERT_TRUE(source.LoadSchemaFromFile(m_dir.Write("schema.dbf", table(14))));
    EXPECT_EQ(source.m_pReader->m_nRecordLength, 13);
    EXPECT_EQ(Texts(*source.m_pReader), texts);
}

TEST_F(SourceTables, TheDamagedHeaderPathFindsWhereTheRecordsStart) {
    // Zeroes bytes 4 to 11, the record count, header length and record length, leaving only
    // descriptors and records to go on.
    const auto zeroed = [](const std::string& bytes) {
        std::string copy = bytes;
        std::fill_n(copy.begin() + 4, 8, '\0');
        return copy;
    };
    // A right-aligned number first: one byte on, its leading blanks look like
    // deletion flags too.
    DbfBuilder numbers;
    numbers.AddField("NUM", 'N', 6).AddField("NAME", 'C', 5);
    for (int i = 1; i <= 6; ++i) {
        // The first record's flag is 0x00 and the others are blanks, so the flags alone do not
        // settle the start. The number's five leading blanks also look like flags one byte later.
        numbers.AddRecord({"     " + std::to_string(i), "n" + std::to_string(i)}, i == 1 ? '\0' : ' ');
    }
    numbers.endOfFileMark = true;
    DbfBuilder trailing; // a zero and a 0x1A after the records
    trailing.AddField("NUM", 'N', 6).AddField("NAME", 'C', 5);
    for (int i = 1; i <= 6; ++i) {
        trailing.AddRecord({"     " + std::to_string(i), "n" + std::to_string(i)});
    }
    DbfBuilder areaDbase = ThreeFields(); // a dBASE table with a Visual FoxPro area
    areaDbase.WithBacklink();
    DbfBuilder bareFoxPro = ThreeFields(0x30); // a Visual FoxPro table without one
    bareFoxPro.WithBacklink(false);
    struct Case {
        const char* what;
        std::string bytes;
        int headerLength;
    };
    // Expected header lengths: the builders' own for the plain tables, 392 where the backlink area
    // is present even under a dBASE version byte, and 129 for a FoxPro version byte without it.
    for (const auto& [what, bytes, headerLength] : {
             Case{"the first flag 0x00, a number field after it, a final 0x1A", zeroed(numbers.Bytes()),
                  numbers.HeaderLength()},
             Case{"bytes after the records", zeroed(trailing.Bytes() + std::string("\0\x1A", 2)),
                  trailing.HeaderLength()},
             Case{"a dBASE table with the area", zeroed(areaDbase.Bytes()), 392},
             Case{"a Visual FoxPro table without it", zeroed(bareFoxPro.Bytes()), 129},
         }) {
        SourceTable& source = Open(bytes);
        ASSERT_TRUE(source.ReadTableStructure()) << what;
        EXPECT_EQ(source.m_pReader->m_nHeaderLength, headerLength) << what;
    }
    // All six records of 1 + 6 + 5 = 12 bytes must be counted and the last read in full.
    SourceTable& source = Open(zeroed(numbers.Bytes()));
    ASSERT_TRUE(source.ReadTableStructure());
    ASSERT_EQ(source.m_pReader->m_nRecordCount, 6);
    EXPECT_EQ(source.m_pReader->GetFieldText(5, 0), L"     6");
    EXPECT_EQ(source.m_pReader->GetFieldText(5, 1), L"n6   ");
}

TEST_F(SourceTables, TheEndMarkIsLookedForOnlyBeforeTheRecords) {
    // No end mark, and a 0x0D in the second record's name at offset 160, a
    // descriptor boundary: the header length still counts three fields.
    DbfBuilder table;
    // Records of 1 + 15 + 8 + 1 = 25 bytes start at 129, so the second begins at 154 and its name
    // at 155. The \r of "Bobby\rX" then lands at 160 = 32 + 4 * 32.
    table.AddField("NAME", 'C', 15).AddField("WHEN", 'D', 8).AddField("OK", 'L', 1);
    table.AddRecord({"Ann", "20140315", "T"}).AddRecord({"Bobby\rX", "20150101", "F"});
    std::string bytes = table.Bytes();
    bytes[EndMark(3)] = 0x0A;
    ASSERT_EQ(bytes[160], '\r');
    SourceTable& source = Open(bytes);
    ASSERT_TRUE(source.ReadTableStructure());
    EXPECT_EQ(source.m_pReader->m_nFieldCount, 3);
    EXPECT_EQ(source.m_pReader->GetFieldText(1, 0), L"Bobby\rX        ");
    EXPECT_EQ(source.m_pReader->GetFieldText(1, 2), L"F");
}

TEST_F(SourceTables, DescriptorReadingFailures) {
    DbfBuilder allUnknown;
    // With only unknown letters the list is refused, yet both descriptors remain in m_fields.
    allUnknown.AddField("A", 'W', 4).AddField("B", '7', 4).AddRecord({});
    SourceTable& unknown = Open(allUnknown.Bytes());
    EXPECT_FALSE(unknown.ReadTableStructure());
    EXPECT_EQ(unknown.m_pReader->m_fields.size(), 2u);

    SourceTable& source = Open(ThreeFields().Bytes());
    // A field count of zero, a negative one or 1000 in a 129-byte header makes
    // ReadFieldDescriptors fail and leaves no descriptors behind.
    for (int count : {0, -1, 1000}) {
        source.m_pReader->m_nFieldCount = count;
        EXPECT_FALSE(source.ReadFieldDescriptors()) << count;
        EXPECT_TRUE(source.m_pReader->m_fields.empty()) << count;
    }
}

TEST_F(SourceTables, ADestroyedStructureIsReadFromASchemaTable) {
    const std::wstring schema = m_dir.Write("schema.dbf", ThreeFields().Bytes());
    std::string destroyed = ThreeFields().Bytes();
    // Bytes 4 to 128 hold the header values, the three descriptors and the end mark; only the
    // version byte survives.
    std::fill(destroyed.begin() + 4, destroyed.begin() + 129, '\0');
    SourceTable& source = Open(destroyed);
    ASSERT_FALSE(source.ReadTableStructure());
    ASSERT_TRUE(source.LoadSchemaFromFile(schema));
    EXPECT_EQ(source.m_pReader->m_nFieldCount, 3);
    EXPECT_EQ(source.m_pReader->m_nRecordCount, 2);
    EXPECT_EQ(Texts(*source.m_pReader), kThreeFieldTexts);
    EXPECT_EQ(source.m_header.recordCount, 0); // the tree keeps the source's own header

    DbfBuilder day13 = ThreeFields();
    day13.lastUpdate[2] = 13;
    // A schema whose header date has 13 as its day is accepted, like the table itself.
    EXPECT_TRUE(source.LoadSchemaFromFile(m_dir.Write("day13.dbf", day13.Bytes())));
    // An empty copy of the table: the structure is all a schema needs.
    std::string empty = ThreeFields().Bytes().substr(0, 129) + "\x1A";
    // A header-only copy with a record count of 0 still serves: the schema gives the structure,
    // and the source's two records are found from the source.
    PutLe32(empty, 4, 0);
    ASSERT_TRUE(source.LoadSchemaFromFile(m_dir.Write("empty.dbf", empty)));
    EXPECT_EQ(source.m_pReader->m_nRecordCount, 2);
    EXPECT_EQ(Texts(*source.m_pReader), kThreeFieldTexts);

    EXPECT_FALSE(source.LoadSchemaFromFile(source.GetSourcePath())); // held open by the reader
    EXPECT_FALSE(source.LoadSchemaFromFile(m_dir.File("missing.dbf")));
    DbfBuilder implausible = ThreeFields();
    // A schema with a record length of 0 is refused, though a source table with the same header is
    // read on the damaged-header path.
    implausible.recordLengthOverride = 0;
    EXPECT_FALSE(source.LoadSchemaFromFile(m_dir.Write("implausible.dbf", implausible.Bytes())));
    // A schema without its end mark is refused, though a source table in that state is read.
    std::string noMark = ThreeFields().Bytes();
    noMark[EndMark(3)] = 0x0A;
    EXPECT_FALSE(source.LoadSchemaFromFile(m_dir.Write("nomark.dbf", noMark)));

    // A zeroed version byte names no version: the schema's kind of reader
    // reads the source, and the schema's header length covers its backlink area.
    const std::wstring foxProSchema = m_dir.Write("foxpro.dbf", ThreeFields(0x30).Bytes());
    std::string foxProDestroyed = ThreeFields(0x30).Bytes();
    // Byte 0 is zeroed as well, so the reader's kind can come only from the schema.
    std::fill(foxProDestroyed.begin(), foxProDestroyed.begin() + 129, '\0');
    SourceTable& foxProSource = Open(foxProDestroyed, "zeroed.dbf");
    ASSERT_FALSE(foxProSource.ReadTableStructure());
    ASSERT_TRUE(foxProSource.LoadSchemaFromFile(foxProSchema));
    EXPECT_NE(dynamic_cast<dbfFoxPro*>(foxProSource.m_pReader.get()), nullptr);
    EXPECT_EQ(foxProSource.m_pReader->m_nHeaderLength, 392);
    EXPECT_EQ(Texts(*foxProSource.m_pReader), kThreeFieldFoxProTexts);
    EXPECT_EQ(foxProSource.m_pReader->GetSourcePath(), foxProSource.GetSourcePath());
}

TEST_F(SourceTables, TheVersionByteChoosesTheReader) {
    // Versions 0x30, 0x31, 0x32 and 0xF5 must get the FoxPro reader, and each other byte tried,
    // 0x00 included, another one. CreateReader reads the header in every case.
    for (int version : {0x30, 0x31, 0x32, 0xF5, 0x03, 0x83, 0x8B, 0x00, 0xFB}) {
        DbfBuilder table(static_cast<std::uint8_t>(version));
        table.AddField("A", 'C', 1).AddRecord({"x"});
        SourceTable& source = Open(table.Bytes());
        const bool foxPro = dynamic_cast<dbfFoxPro*>(source.m_pReader.get()) != nullptr;
        EXPECT_EQ(foxPro, version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5)
            << version;
        EXPECT_TRUE(source.m_bHeaderRead);
        EXPECT_EQ(source.m_pReader->GetSourcePath(), m_dir.File("t.dbf"));
    }
}

TEST_F(SourceTables, CreateReaderReplacesTheReaderAndReportsAnUnreadableFile) {
    std::vector<int> cleared;
    // The callback records the field count it is handed. It is not called by the first
    // CreateReader, and it is handed 3 when the read three-field structure is replaced.
    SourceTable source([&](int oldFieldCount) { cleared.push_back(oldFieldCount); });
    ASSERT_TRUE(source.CreateReader(m_dir.Write("a.dbf", ThreeFields(0x30).Bytes())));
    ASSERT_TRUE(source.ReadTableStructure());
    EXPECT_TRUE(cleared.empty());

    // For a missing file, CreateReader fails and clears the header flag, and a dbFoxBASE reader
    // without an open file takes the FoxPro reader's place.
    EXPECT_FALSE(source.CreateReader(m_dir.File("missing.dbf")));
    EXPECT_FALSE(source.m_bHeaderRead);
    EXPECT_EQ(cleared, std::vector<int>{3});
    EXPECT_NE(dynamic_cast<dbFoxBASE*>(source.m_pReader.get()), nullptr);
    EXPECT_FALSE(source.m_pReader->m_file.IsOpen());

    // A file shorter than a header keeps nothing of the previous table's.
    ASSERT_TRUE(source.CreateReader(m_dir.Write("a.dbf", ThreeFields(0x30).Bytes())));
    // Two bytes are shorter than a header, yet CreateReader succeeds. It takes the version byte
    // and leaves the count and header length at 0 rather than keeping the previous table's.
    ASSERT_TRUE(source.CreateReader(m_dir.Write("short.dbf", std::string("\x03\x7C", 2))));
    EXPECT_EQ(source.m_header.version, 0x03);
    EXPECT_EQ(source.m_header.recordCount, 0);
    EXPECT_EQ(source.m_header.headerLength, 0);
    EXPECT_FALSE(source.ReadTableStructure());

    // The reader holds the table open: nobody else can open it meanwhile.
    platform::File other;
    EXPECT_FALSE(other.Open(m_dir.File("short.dbf")));
}

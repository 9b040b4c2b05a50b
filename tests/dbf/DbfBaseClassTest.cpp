/*
 * Tests DbfBaseClass in two groups: static text helpers and the bare base object, which need no
 * file, and structure steps run on small tables that DbfBuilder writes to a temporary directory.
 * The DbfBaseClassFile fixture installs an ApplicationState with the process-running flag at 1.
 * Its Open replaces m_reader with a fresh reader whose m_file is open on the given bytes, so every
 * case starts from zero counts. The structure steps are called one at a time, and each is checked
 * both by its return value and by the members it leaves behind.
 */
#include "dbf/DbfBaseClass.h"
#include "platform/ApplicationState.h"
#include "platform/FileException.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using testsupport::DbfBuilder;
using testsupport::TempDir;

TEST(DbfBaseClassText, FileTitleIsTheFileNameBeforeItsLastDot) {
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"/home/ann/Sales.2014.dbf", L"Sales.2014"},
        {L"orders.dbf", L"orders"},
        {L"/srv/data.old/orders", L"orders"}, // no extension: the whole name, never the folder's dot
        {L"orders", L"orders"},
        {L"/srv/.dbf", L""},
        {L".dbf", L""},
        {L"/srv/data/", L""},
        {L"/srv/a.dbf.dbf", L"a.dbf"},
        {L"", L""},
    };
    // Only the last dot of the last name counts: a.dbf.dbf keeps a.dbf, and a dot in a folder name
    // is ignored. A path that ends in a separator, or a name that is all extension, gives an empty
    // title.
    for (const auto& c : cases) {
        EXPECT_EQ(DbfBaseClass::GetFileTitleFromPath(c.path), c.title) << c.path;
    }
}

TEST(DbfBaseClassText, DatesAreRearrangedWithoutAnyCheck) {
    const struct {
        const wchar_t* in;
        const wchar_t* mdy;
        const wchar_t* dmy;
    } cases[] = {
        {L"20140315", L"03/15/2014", L"15/03/2014"},
        {L"201403", L"03//2014", L"/03/2014"},
        {L"2014", L"//2014", L"//2014"},
        {L"", L"", L""},
        {L"        ", L"  /  /    ", L"  /  /    "},
        {L"2014031599", L"03/15/2014", L"15/03/2014"},
    };
    // Characters are taken by position: year from 0 to 3, month from 4 to 5, day from 6 to 7.
    // Missing characters come out empty and extra ones are dropped, so the six-character case has
    // nothing between its slashes for the day, and the ten-character case loses its last two.
    for (const auto& c : cases) {
        EXPECT_EQ(DbfBaseClass::FormatDateMDY(c.in), c.mdy) << c.in;
        EXPECT_EQ(DbfBaseClass::FormatDateDMY(c.in), c.dmy) << c.in;
    }
}

TEST(DbfBaseClassText, JetNamesLoseControlsAndPunctuationButKeepBlanks) {
    // Control characters (tab, newline, 0x1F) are dropped, and so are brackets, dot, exclamation
    // mark and backtick. Blanks, '#', digits and accented letters stay.
    EXPECT_EQ(DbfBaseClass::CleanJetName(L"[Cust.No!]"), L"CustNo");
    EXPECT_EQ(DbfBaseClass::CleanJetName(L"A\tB\nC\x1F`"), L"ABC");
    EXPECT_EQ(DbfBaseClass::CleanJetName(L"First Name"), L"First Name");
    EXPECT_EQ(DbfBaseClass::CleanJetName(L"\u00C9t\u00E9 #1"), L"\u00C9t\u00E9 #1");
}

TEST(DbfBaseClassText, FreeBufferReleasesOnlyRealBuffers) {
    // FreeBuffer takes over the malloc'd block, so the test does not free it again; a null pointer
    // reports false.
    EXPECT_FALSE(DbfBaseClass::FreeBuffer(nullptr));
    EXPECT_TRUE(DbfBaseClass::FreeBuffer(std::malloc(16)));
}

TEST(DbfBaseClassText, BaseVirtualOperationsDoNothing) {
    // A bare DbfBaseClass has no file and no fields, yet both save operations report success.
    DbfBaseClass reader;
    EXPECT_EQ(reader.GetFieldText(0, 0), L"");
    EXPECT_EQ(reader.GetSqlFieldType(0), L"");
    EXPECT_TRUE(reader.SaveAsDbf(L"/x/a.dbf"));
    EXPECT_TRUE(reader.SaveAsMdb(L"/x/a.dbf", L""));
    EXPECT_EQ(reader.m_nFieldCount, 0);
    EXPECT_EQ(reader.m_hWndNotify, nullptr);
    EXPECT_FALSE(reader.m_file.IsOpen());
}

// Structure operations on a real file, with the process-running flag set as
// an Open sets it.
class DbfBaseClassFile : public ::testing::Test {
protected:
    // The flag matters: ComputeRecordLength returns 0 once it is cleared, as
    // RecordLengthIsTheSumOfTheDescriptorLengths shows.
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }

    DbfBaseClass& Open(const std::string& bytes) {
        m_reader = std::make_unique<DbfBaseClass>();
        const std::wstring path = m_dir.Write("table.dbf", bytes);
        EXPECT_TRUE(m_reader->m_file.Open(path));
        return *m_reader;
    }

    static DbfBuilder ThreeFields() {
        DbfBuilder b;
        b.AddField("NAME", 'C', 10).AddField("WHEN", 'D', 8).AddField("OK", 'L', 1);
        b.AddRecord({"Ann", "20140315", "T"}).AddRecord({"Bob", "20150101", "F"});
        return b;
    }

    platform::ApplicationState m_state;
    TempDir m_dir;
    std::unique_ptr<DbfBaseClass> m_reader;
};

TEST_F(DbfBaseClassFile, EndMarkIsFoundOnlyAtADescriptorBoundary) {
    struct Case {
        const char* what;
        std::string bytes;
        int headerLength;
        int terminator;
        int fieldCount;
    };
    std::vector<Case> cases;
    // Each descriptor takes 32 bytes after a 32-byte header, so the end mark for n fields sits at
    // 32 + 32·n: 128 for three fields, 4672 for 145, 8192 for 255.
    cases.push_back({"healthy three fields", ThreeFields().Bytes(), 128, 128, 3});

    DbfBuilder length13;
    length13.AddField("A", 'C', 5).AddField("B", 'C', 13).AddField("C", 'N', 4);
    // 13 is the end-mark byte 0x0D; here it appears as a length inside a descriptor, not at a
    // 32-byte boundary.
    cases.push_back({"a field of length 13 does not end the block", length13.Bytes(), 128, 128, 3});

    DbfBuilder day13 = ThreeFields();
    day13.lastUpdate[2] = 13;
    cases.push_back({"a last-update day of 13 does not end the block", day13.Bytes(), 128, 128, 3});

    cases.push_back({"no fields", DbfBuilder().Bytes(), 32, 32, 0});

    std::string noMark = ThreeFields().Bytes();
    // With the mark overwritten, no 0x0D stands at any boundary. The scan then reports its limit
    // as the header length and 0 as the terminator position, and the field count becomes (0 − 32)
    // / 32 = −1.
    noMark[128] = 0x0A;
    cases.push_back({"no end mark at all", noMark, DbfBaseClass::kEndMarkScanLimit, 0, -1});

    std::string nonZeroBefore = ThreeFields().Bytes();
    nonZeroBefore[127] = 'x';
    cases.push_back({"whatever byte stands before the mark", nonZeroBefore, 128, 128, 3});

    std::string wide(9000, '\0');
    wide[32 + 145 * 32] = 0x0D; // beyond the first 4096 bytes
    cases.push_back({"145 fields", wide, 4672, 4672, 145});

    std::string late(9000, '\0');
    late[32 + 255 * 32] = 0x0D;
    cases.push_back({"the end mark of 255 fields, the last in reach", late, 8192, 8192, 255});

    // A mark at 8192 is found, but one at 8224, one field later, is not.
    std::string tooLate(9000, '\0');
    tooLate[32 + 256 * 32] = 0x0D;
    cases.push_back({"beyond the scan", tooLate, DbfBaseClass::kEndMarkScanLimit, 0, -1});

    for (const Case& c : cases) {
        DbfBaseClass& reader = Open(c.bytes);
        // The header length returned and stored equals the terminator position in every case
        // except the one where no mark is found.
        EXPECT_EQ(reader.ScanForTerminator(), c.headerLength) << c.what;
        EXPECT_EQ(reader.m_nHeaderLength, c.headerLength) << c.what;
        EXPECT_EQ(reader.m_nTerminatorPos, c.terminator) << c.what;
        EXPECT_EQ(reader.FieldCountFromTerminator(), c.fieldCount) << c.what;
    }
}

TEST_F(DbfBaseClassFile, FieldCountFromTerminatorTruncatesTowardZero) {
    DbfBaseClass reader;
    // The pairs fit (position − 32) / 32 with division truncating toward zero: 1 gives −31 / 32 =
    // 0, 64 gives 1, 96 gives 2, and 0 gives exactly −1.
    for (auto [position, count] : {std::pair{0, -1}, {1, 0}, {63, 0}, {64, 1}, {95, 1}, {96, 2}}) {
        reader.m_nTerminatorPos = position;
        EXPECT_EQ(reader.FieldCountFromTerminator(), count) << position;
    }
}

TEST_F(DbfBaseClassFile, RecordLengthIsTheSumOfTheDescriptorLengths) {
    DbfBaseClass& reader = Open(ThreeFields().Bytes());
    DbfFieldDescriptor d;
    // ComputeRecordLength sums the length bytes of the descriptors pushed here, 10 + 8 + 1 = 19,
    // and adds nothing else.
    for (int length : {10, 8, 1}) {
        d.length = static_cast<std::uint8_t>(length);
        reader.m_fields.push_back(d);
    }
    reader.m_nFieldCount = 3;
    EXPECT_EQ(reader.ComputeRecordLength(), 19);
    EXPECT_EQ(reader.m_nRecordLength, 19);

    // A negative count is refused with −1, and m_nRecordLength is cleared to 0 instead of keeping
    // 19.
    reader.m_nFieldCount = -1;
    EXPECT_EQ(reader.ComputeRecordLength(), -1);
    EXPECT_EQ(reader.m_nRecordLength, 0);

    reader.m_nFieldCount = 1000000; // more than the file could describe
    EXPECT_EQ(reader.ComputeRecordLength(), -1);

    reader.m_nFieldCount = 5; // more than the list holds: only what is there
    EXPECT_EQ(reader.ComputeRecordLength(), 19);

    m_state.SetProcessRunning(0);
    reader.m_nFieldCount = 3;
    EXPECT_EQ(reader.ComputeRecordLength(), 0);
}

TEST_F(DbfBaseClassFile, ReadHeaderTakesCountsFromAPlausibleHeader) {
    DbfBuilder day13 = ThreeFields();
    day13.lastUpdate[2] = 13;   // must not be taken for the end mark
    day13.endOfFileMark = true; // the check counts two bytes beyond the descriptors and the mark
    DbfBaseClass& reader = Open(day13.Bytes());
    // Header length 129 is one past the mark at 128, and record length 20 is one more than the 19
    // bytes the descriptors add up to.
    EXPECT_TRUE(reader.ReadHeader());
    EXPECT_EQ(reader.m_nTerminatorPos, 128);
    EXPECT_EQ(reader.m_nFieldCount, 3);
    EXPECT_EQ(reader.m_nRecordCount, 2);
    EXPECT_EQ(reader.m_nHeaderLength, 129);
    EXPECT_EQ(reader.m_nRecordLength, 20);
    EXPECT_EQ(reader.m_header.version, 0x03);

    DbfBuilder overstated = ThreeFields();
    overstated.recordCountOverride = 1000;
    // ReadHeader fails here, yet the overstated count stays in m_nRecordCount, so only the return
    // value says whether the counts hold.
    EXPECT_FALSE(Open(overstated.Bytes()).ReadHeader()); // the file is too short for them
    EXPECT_EQ(m_reader->m_nRecordCount, 1000);

    // A table without records has a structure all the same.
    DbfBuilder empty;
    empty.AddField("NAME", 'C', 10).AddField("WHEN", 'D', 8).AddField("OK", 'L', 1);
    DbfBaseClass& emptyReader = Open(empty.Bytes());
    EXPECT_TRUE(emptyReader.ReadHeader());
    EXPECT_EQ(std::vector<int>({emptyReader.m_nFieldCount, emptyReader.m_nRecordCount,
                                emptyReader.m_nHeaderLength, emptyReader.m_nRecordLength}),
              std::vector<int>({3, 0, 129, 20}));
}

TEST_F(DbfBaseClassFile, ReadHeaderRefusesAnImplausibleHeaderAndChangesNoCount) {
    const struct {
        const char* what;
        std::int64_t count;
        int headerLength;
        int recordLength;
    } cases[] = {
        {"negative count", 0x80000000LL, -1, -1}, {"header of 32 bytes", -1, 32, -1},
        {"header length 0x8000", -1, 0x8000, -1}, {"record length 0", -1, -1, 0},
        {"record length 0xFFFF", -1, -1, 0xFFFF},
    };
    // Each case breaks one stored value; 0x80000000 and 0x8000 read as negative in the signed
    // header fields, and 0xFFFF reads as −1. The scan has already placed the terminator at 128
    // before the refusal, but every count is left at 0.
    for (const auto& c : cases) {
        DbfBuilder b = ThreeFields();
        b.recordCountOverride = c.count;
        b.headerLengthOverride = c.headerLength;
        b.recordLengthOverride = c.recordLength;
        DbfBaseClass& reader = Open(b.Bytes());
        EXPECT_FALSE(reader.ReadHeader()) << c.what;
        EXPECT_EQ(reader.m_nFieldCount, 0) << c.what;
        EXPECT_EQ(reader.m_nRecordCount, 0) << c.what;
        EXPECT_EQ(reader.m_nHeaderLength, 0) << c.what;
        EXPECT_EQ(reader.m_nRecordLength, 0) << c.what;
        EXPECT_EQ(reader.m_nTerminatorPos, 128) << c.what;
    }
}

TEST_F(DbfBaseClassFile, ReadHeaderWithoutAnEndMarkGivesAnImpossibleFieldCount) {
    std::string bytes = ThreeFields().Bytes();
    bytes[128] = 0x0A;
    DbfBaseClass& reader = Open(bytes);
    // Only the counts are checked: with no mark, the terminator is 0 and the field count is pinned
    // at 134217727, far beyond what a signed 16-bit header length can describe.
    reader.ReadHeader();
    EXPECT_EQ(reader.m_nTerminatorPos, 0);
    EXPECT_EQ(reader.m_nFieldCount, 134217727);
}

TEST_F(DbfBaseClassFile, RecordCountCountsWholeRecordsAfterTheHeader) {
    const struct {
        std::size_t fileLength;
        int headerLength;
        int recordLength;
        int count;
        int remainder;
    } cases[] = {
        {1100, 100, 100, 10, 0}, {1107, 100, 100, 10, 7}, {1000, 0, 100, 10, 0}, {99, 100, 10, 0, 0},
        {100, 100, 10, 0, 0},    {1100, 100, 0, 0, 0},    {1100, 100, -5, 0, 0}, {1100, -40, 100, 11, 0},
    };
    for (const auto& c : cases) {
        // The file is just blanks of the given length, and both lengths are set directly.
        // m_nLengthRemainder starts at 99 to show that every case overwrites it.
        DbfBaseClass& reader = Open(std::string(c.fileLength, ' '));
        reader.m_nHeaderLength = c.headerLength;
        reader.m_nRecordLength = c.recordLength;
        reader.m_nLengthRemainder = 99;
        // The count is (file − header) / record, and the rest goes to the remainder: 1107 gives
        // 1007 / 100 = 10 with 7 left over. A file no longer than its header, or a record length
        // of 0 or below, gives 0 with 0 left over. A negative header counts as 0, so 1100 / 100 =
        // 11 with 0 left over.
        EXPECT_EQ(reader.RecordCountByLength(), c.count) << c.fileLength << "/" << c.recordLength;
        EXPECT_EQ(reader.m_nLengthRemainder, c.remainder) << c.fileLength << "/" << c.recordLength;
    }
}

TEST_F(DbfBaseClassFile, StructureOperationsOnAFileThatIsNotOpenRaise) {
    DbfBaseClass reader;
    // Without an open m_file, these steps raise platform::FileException instead of returning a
    // count.
    EXPECT_THROW(reader.ScanForTerminator(), platform::FileException);
    EXPECT_THROW(reader.RecordCountByLength(), platform::FileException);
}

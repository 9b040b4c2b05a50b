/*
 * Tests reading single cells end to end. A DbfBuilder table, and its memo file, is written to a
 * temporary directory; SourceTable creates a reader and reads the structure; GetFieldText returns
 * each cell as text. The fixture pins the process code page to 1252 and restores it, and sets the
 * process-running flag as an Open sets it. Further tests check byte positions under shifts,
 * per-thread record copies, positions beyond signed 32 bits, two threads reading at once, and the
 * Julian-day and double formatting helpers.
 */
#include "dbf/SourceTable.h"
#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using testsupport::DbfBuilder;
using testsupport::PutBe32;
using testsupport::PutLe32;
using testsupport::TempDir;

namespace {

std::string Le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    PutLe32(bytes, 0, value);
    return bytes;
}

std::string Le64(std::uint64_t value) {
    // The low 32 bits are written first, giving the 8-byte little-endian layout that currency,
    // double and datetime cells are read from.
    return Le32(static_cast<std::uint32_t>(value)) + Le32(static_cast<std::uint32_t>(value >> 32));
}

std::string DoubleBytes(double value) {
    return Le64(std::bit_cast<std::uint64_t>(value));
}

// One field of one record, read through the whole reading path: the table
// (and its memo file) written, the structure read, the text asked for.
struct OneField {
    const char* what;
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
    std::string bytes;
    std::wstring text;
};

class FieldReaders : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
        m_oldPage = platform::CodePage::GetProcessCodePage();
        platform::CodePage::SetProcessCodePage(1252);
    }
    void TearDown() override { platform::CodePage::SetProcessCodePage(m_oldPage); }

    // Writes the table (and memo file, when given) and reads its structure.
    DbfBaseClass& Open(const DbfBuilder& table, const std::string& memoName = "",
                       const std::string& memo = "") {
        m_table = std::make_unique<SourceTable>();
        const std::wstring path = m_dir.Write("t.dbf", table.Bytes());
        if (!memoName.empty()) {
            m_dir.Write(memoName, memo);
        }
        // Both steps must succeed before any cell is read; the returned reader lives as long as
        // m_table, which the next Open replaces.
        EXPECT_TRUE(m_table->CreateReader(path));
        EXPECT_TRUE(m_table->ReadTableStructure());
        return *m_table->m_pReader;
    }

    std::wstring Read(std::uint8_t version, const OneField& f, const std::string& memoName = "",
                      const std::string& memo = "") {
        DbfBuilder table(version);
        // Only version 0x30 tables get the backlink here.
        table.WithBacklink(version == 0x30);
        table.AddField("F", f.type, f.length, f.decimals).AddRecord({f.bytes});
        DbfBaseClass& reader = Open(table, memoName, memo);
        const std::wstring text = reader.GetFieldText(0, 0);
        // Written into a string that held a longer text before: the same.
        std::wstring reused = L"the text of a cell read before this one";
        // Passing the reader's own shift values makes this overload read the same bytes as the
        // two-argument call above.
        reader.GetFieldText(0, 0, reader.m_nShiftStartRecord, reader.m_nShiftBytes, reused);
        EXPECT_EQ(reused, text) << f.what;
        return text;
    }

    platform::ApplicationState m_state;
    TempDir m_dir;
    std::unique_ptr<SourceTable> m_table;
    int m_oldPage = 1252;
};

// An .FPT file with block size 64 and the text "eight" in block 8.
std::string FptWithBlock8() {
    std::string bytes(512, '\0');
    // Bytes 6 and 7 of an FPT header hold the big-endian block size, so blocks are 64 bytes long
    // and block 8 starts at offset 512, right where the block header follows.
    bytes[7] = 64;
    std::string block(8, '\0');
    // The block header is two big-endian words, 1 and the text length 5, so exactly five bytes of
    // text are read.
    PutBe32(block, 0, 1);
    PutBe32(block, 4, 5);
    return bytes + block + "eight";
}

// A .DBT file with the dBASE III memo "twelve" in block 12.
std::string DbtWithBlock12() {
    std::string bytes(12 * 512, '\0');
    // Block 12 starts at 12 × 512 bytes, and the text ends at the 0x1A pair.
    return bytes + "twelve\x1A\x1A";
}

} // namespace

TEST_F(FieldReaders, FoxProTextsByType) {
    // T cells hold a 4-byte day number and then 4-byte milliseconds since midnight. 45296789 ms is
    // 12 h 34 min 56.789 s, shown as 12 : 34 : 56 PM with no padding or milliseconds; hour 0 stays
    // 0 with AM. Y cells are a signed 64-bit count of ten-thousandths whatever the decimals byte
    // says, so 123456 reads 12.3456.
    const OneField cases[] = {
        {"date", 'D', 8, 0, "20231231", L"31/12/2023"},
        {"blank date", 'D', 8, 0, "        ", L""},
        {"datetime at noon", 'T', 8, 0, Le32(2451545) + Le32(45296789), L"1/1/2000  12 : 34 : 56  PM"},
        {"datetime after noon", 'T', 8, 0, Le32(2451545) + Le32(47107000), L"1/1/2000  1 : 5 : 7  PM"},
        {"datetime before noon", 'T', 8, 0, Le32(2451545) + Le32(3723000), L"1/1/2000  1 : 2 : 3  AM"},
        {"datetime at midnight", 'T', 8, 0, Le32(2451545) + Le32(0), L"1/1/2000  0 : 0 : 0  AM"},
        {"the day before 1900", 'T', 8, 0, Le32(2415019) + Le32(0), L"12/30/1899  0 : 0 : 0  AM"},
        {"a day from 2^31 on", 'T', 8, 0, Le32(0x80000000u) + Le32(0), L" 0 : 0 : 0  AM"},
        {"currency", 'Y', 8, 4, Le64(123456), L"12.3456"},
        {"currency whose decimals byte says 0: four decimals all the same", 'Y', 8, 0, Le64(200000),
         L"20.0000"},
        {"currency whose decimals byte says 2", 'Y', 8, 2, Le64(123456), L"12.3456"},
        {"smallest negative step", 'Y', 8, 0, Le64(static_cast<std::uint64_t>(-1)), L"-0.0001"},
        {"large currency", 'Y', 8, 4, Le64(3000000000ULL), L"300000.0000"},
        {"negative currency", 'Y', 8, 4, Le64(static_cast<std::uint64_t>(-123456)), L"-12.3456"},
        {"currency below one", 'Y', 8, 4, Le64(12), L"0.0012"},
        {"negative currency below one", 'Y', 8, 4, Le64(static_cast<std::uint64_t>(-12)), L"-0.0012"},
        {"currency zero", 'Y', 8, 4, Le64(0), L"0.0000"},
        {"smallest currency", 'Y', 8, 4, Le64(0x8000000000000000ULL), L"-922337203685477.5808"},
        {"integer", 'I', 4, 0, "\xFB\xFF\xFF\xFF", L"-5"},
        {"integer field of two bytes", 'I', 2, 0, std::string("\x05\x01", 2), L"261"},
        {"double", 'B', 8, 0, DoubleBytes(3.14), L"3.140000"},
        {"tiny double", 'B', 8, 0, DoubleBytes(1e-9), L"1e-09"},
        {"negative double", 'B', 8, 0, DoubleBytes(-2.5), L"-2.500000"},
        {"varbinary", 'Q', 3, 0, "\x01\xFF\x10", L"125516"},
        {"character trimmed", 'C', 9, 0, "  ABC \t  ", L"ABC"},
        {"character ends at a zero byte", 'C', 5, 0, std::string("AB\0CD", 5), L"AB"},
        {"numeric as stored", 'N', 8, 2, "   12.50", L"   12.50"},
        {"float trimmed", 'F', 8, 2, "   12.50", L"12.50"},
        {"logical", 'L', 1, 0, "T", L"T"},
        {"varchar as stored", 'V', 6, 0, "ab    ", L"ab    "},
        {"general: its block number", 'G', 4, 0, Le32(7), L"7"},
        {"picture: its block number", 'P', 4, 0, Le32(9), L"9"},
        {"picture of FoxPro 2.x: digits", 'P', 10, 0, "        12", L"12"},
    };
    for (const OneField& c : cases) {
        EXPECT_EQ(Read(0x30, c), c.text) << c.what;
    }
}

TEST_F(FieldReaders, VarcharAndVarbinaryValuesEndWhereNullFlagsSayTheyEnd) {
    // _NullFlags bits: N null 0; A length 1, null 2; B length 3; C length 4.
    constexpr std::uint8_t kAcceptsNull = 0x02;
    DbfBuilder table(0x32);
    table.WithBacklink();
    table.AddField("N", 'C', 3, 0, kAcceptsNull)
        .AddField("A", 'V', 10, 0, kAcceptsNull)
        .AddField("B", 'V', 10)
        .AddField("C", 'Q', 4)
        .AddField("_NullFlags", '0', 1, 0, 0x05);
    // Record 0 has flags 0x12, which sets bits 1 and 4. A's last byte 4 keeps 'Test'; B has no
    // length bit and keeps all ten characters; C's last byte 2 keeps 01 FF, read as 1 and 255.
    // Record 1 has flags 0x0C, which sets bits 2 and 3. A is null and reads empty, B's last byte 1
    // keeps 'x', and C has no length bit and keeps all four bytes.
    table.AddRecord(
        {"abc", std::string("Test     \x04", 10), "0123456789", std::string("\x01\xFF\0\x02", 4), "\x12"});
    table.AddRecord({"", std::string(10, ' '), std::string("x        \x01", 10), "\x01\x02\x03\x04", "\x0C"});
    // A length byte larger than the field can hold: all but the last byte.
    table.AddRecord({"", std::string("Test     \xC8", 10), "0123456789", "\x01\x02\x03\x04", "\x02"});
    DbfBaseClass& reader = Open(table);
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Test", L"0123456789", L"1255"},
        {L"", L"x", L"1234"},
        {L"Test     ", L"0123456789", L"1234"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int f = 1; f <= 3; ++f) {
            EXPECT_EQ(reader.GetFieldText(r, f), expected[r][f - 1]) << "record " << r << " field " << f;
        }
    }
    // Without a _NullFlags field nothing tells where a value ends: the whole field.
    reader.m_fields[4].SetNameText(L"OTHER");
    // Once the field is renamed and the layout is reset, nothing marks A's length, so the length
    // byte is read as part of the text.
    reader.ResetFieldLayout();
    EXPECT_EQ(reader.GetFieldText(0, 1), L"Test     \x04");
}

TEST_F(FieldReaders, FoxProMemoPointersByFieldLength) {
    // A 4-byte M field holds the block number in binary, and a 10-byte one holds it in digits;
    // both point at block 8. Block 5000 lies past the file's end.
    const OneField cases[] = {
        {"four bytes: binary", 'M', 4, 0, Le32(8), L"eight"},
        {"ten characters: digits", 'M', 10, 0, "         8", L"eight"},
        {"ten blanks: no memo", 'M', 10, 0, "          ", L""},
        {"past the end of the memo file", 'M', 4, 0, Le32(5000), L""},
    };
    for (const OneField& c : cases) {
        EXPECT_EQ(Read(0xF5, c, "t.FPT", FptWithBlock8()), c.text) << c.what;
    }
}

TEST_F(FieldReaders, FoxBaseTextsByType) {
    const OneField cases[] = {
        {"character as stored", 'C', 10, 0, "ABC       ", L"ABC       "},
        {"date", 'D', 8, 0, "20231231", L"12/31/2023"},
        {"blank date keeps its blanks", 'D', 8, 0, "        ", L"  /  /    "},
        {"date starting with a zero byte", 'D', 8, 0, std::string(8, '\0'), L""},
        {"float: its digits", 'F', 8, 2, "   12.50", L"   12.50"},
        {"integer: its bytes as characters", 'I', 4, 0, std::string("AB\0C", 4), L"AB"},
        {"memo by its digits", 'M', 10, 0, "        12", L"twelve"},
        {"memo of blanks", 'M', 10, 0, "          ", L""},
        {"memo with a negative number", 'M', 10, 0, "        -3", L""},
        {"memo past the end of the memo file", 'M', 10, 0, "      9999", L""},
    };
    for (const OneField& c : cases) {
        EXPECT_EQ(Read(0x83, c, "t.DBT", DbtWithBlock12()), c.text) << c.what;
    }
}

TEST_F(FieldReaders, ColumnTypesAndTheRewriteOfUnknownLetters) {
    struct TypeCase {
        char letter;
        const wchar_t* foxPro;
        const wchar_t* foxBase;
    };
    const TypeCase cases[] = {
        {'B', L"Double", L"Memo"},        {'C', L"Character(7)", L"Character(7)"},
        {'D', L"date", L"Date"},          {'F', L"Numeric", L"Numeric"},
        {'G', L"General", L"OleObject"},  {'I', L"Integer", L"Integer"},
        {'L', L"Logical", L"Logical"},    {'M', L"Memo", L"Memo"},
        {'N', L"Numeric", L"Numeric"},    {'P', L"Picture", L"OleObject"},
        {'Q', L"Varbinary", L"Memo"},     {'T', L"DateTime", L"DateTime"},
        {'V', L"Varchar", L"Memo"},       {'Y', L"Currency", L"CURRENCY"},
        {'+', L"Memo", L"Autoincrement"}, {'@', L"Memo", L"Timestamp"},
        {'O', L"Memo", L"Double"},        {'X', L"Memo", L"Memo"},
        {'0', L"Memo", L"Memo"},          {'b', L"Memo", L"Memo"},
    };
    for (const TypeCase& c : cases) {
        // Fresh readers are made for each letter, because GetSqlFieldType changes the stored type
        // letter of the descriptor it reads.
        dbfFoxPro foxPro;
        dbFoxBASE foxBase;
        DbfFieldDescriptor d;
        d.type = c.letter;
        d.length = 7;
        foxPro.m_fields.push_back(d);
        foxBase.m_fields.push_back(d);
        EXPECT_EQ(foxPro.GetSqlFieldType(0), c.foxPro) << c.letter;
        EXPECT_EQ(foxBase.GetSqlFieldType(0), c.foxBase) << c.letter;
        // A letter without a type is a memo field from then on.
        EXPECT_EQ(foxPro.m_fields[0].type, std::wstring(c.foxPro) == L"Memo" ? 'M' : c.letter) << c.letter;
        EXPECT_EQ(foxBase.m_fields[0].type, std::wstring(c.foxBase) == L"Memo" ? 'M' : c.letter) << c.letter;
        // Each reader holds one field only, so index 1 and index −1 are out of range and give
        // empty type text.
        EXPECT_EQ(foxPro.GetSqlFieldType(1), L"");
        EXPECT_EQ(foxBase.GetSqlFieldType(-1), L"");
    }
}

TEST_F(FieldReaders, ARewrittenFieldIsReadAsAMemo) {
    DbfBuilder table(0x30);
    table.WithBacklink().AddField("BLOB", 'X', 4).AddRecord({Le32(8)});
    DbfBaseClass& reader = Open(table, "t.fpt", FptWithBlock8());
    // Until GetSqlFieldType rewrites 'X' to 'M', the cell is read as plain characters, which stop
    // at the first zero byte of Le32(8).
    EXPECT_EQ(reader.GetFieldText(0, 0), L"\x08"); // before: its bytes as characters
    EXPECT_EQ(reader.GetSqlFieldType(0), L"Memo");
    EXPECT_EQ(reader.GetFieldText(0, 0), L"eight");
}

TEST(JulianDays, CalendarDatesOfDayNumbers) {
    const struct {
        double day;
        const wchar_t* text;
    } cases[] = {
        {0, L"1/1/-4713 "},
        {1721426, L"1/1/1 "},
        {2415020, L"12/31/1899 "},
        {2415021, L"1/1/1900 "},
        {2451545, L"1/1/2000 "},
        {5373484, L"12/31/9999 "},
        {2299161, L"10/15/1582 "},
        {2299160, L"10/14/1582 "},
        {2460310.99999, L"12/31/2023 "},
        {2147483648.0, L""},
        {-3e9, L""},
    };
    // The text is month/day/year with one trailing blank, and any fraction of a day is dropped.
    // From 2^31 on, or at −3e9, the text is empty.
    for (const auto& c : cases) {
        EXPECT_EQ(dbfFoxPro::JulianDayToText(c.day), c.text) << c.day;
    }
    // Day numbers just below 2^31 stay defined (a far-future year).
    EXPECT_FALSE(dbfFoxPro::JulianDayToText(2147483647.0).empty());
}

TEST(DoubleTexts, SixDecimalsUnlessThatLosesTheValue) {
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {3.14, L"3.140000"},       {0.5, L"0.500000"},   {1e-9, L"1e-09"},
        {0.1234567, L"0.1234567"}, {-0.0, L"-0.000000"}, {std::numeric_limits<double>::infinity(), L"inf"},
    };
    for (const auto& c : cases) {
        // The text has six decimals when those read back as the same double, and otherwise the
        // shortest text that does: 1e-9 would print as 0.000000, so it becomes 1e-09.
        EXPECT_EQ(dbfFoxPro::DoubleText(c.value), c.text) << c.value;
    }
    const std::wstring huge = dbfFoxPro::DoubleText(1e300);
    EXPECT_EQ(std::wcstod(huge.c_str(), nullptr), 1e300);
}

// The text "%lf" gives when the C library reads it back as the same bits,
// else the shortest text that does.
std::wstring PrintfDoubleText(double value) {
    char text[400];
    std::snprintf(text, sizeof(text), "%lf", value);
    const double back = std::strtod(text, nullptr);
    // Comparing bit patterns rather than values keeps −0.0 apart from 0.0, and sends a
    // not-a-number whose payload the text loses to to_chars.
    if (std::bit_cast<std::uint64_t>(back) != std::bit_cast<std::uint64_t>(value)) {
        *std::to_chars(text, text + sizeof(text), value).ptr = '\0';
    }
    return std::wstring(text, text + std::strlen(text));
}

TEST(DoubleTexts, SameAsPrintfReadBack) {
    // Near the ends of where six decimals tell neighbouring doubles apart
    // (2^33), seven decimals, the smallest and largest doubles, not-numbers
    // with and without a payload and sign.
    std::vector<std::uint64_t> bits;
    for (const double value : {0.0,
                               -0.0,
                               1.0,
                               0.000001,
                               0.0000005,
                               0.0000015,
                               1.0000005,
                               123456.789,
                               0.1234565,
                               8589934591.999999,
                               8589934592.0,
                               8589934592.000001,
                               4294967295.999999,
                               4294967296.000001,
                               9007199254740993.0,
                               1e15,
                               1e16,
                               1e22,
                               1e23,
                               1e300,
                               4.9e-324,
                               2.2250738585072014e-308,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity()}) {
        // Each value comes with its negation and its two bit-pattern neighbours; for 0.0, the step
        // down wraps to all ones, which is a not-a-number.
        bits.push_back(std::bit_cast<std::uint64_t>(value));
        bits.push_back(std::bit_cast<std::uint64_t>(-value));
        bits.push_back(std::bit_cast<std::uint64_t>(value) + 1);
        bits.push_back(std::bit_cast<std::uint64_t>(value) - 1);
    }
    for (const std::uint64_t nan : {0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x7FF0000000000001ull,
                                    0x7FF80000DEADBEEFull, 0xFFFFFFFFFFFFFFFFull}) {
        bits.push_back(nan);
    }
    // Numbers of up to nine decimals, as a table holds money and measures,
    // and bit patterns of every exponent.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // A fixed seed and shift-and-xor steps give the same values on every run, so any failure
    // repeats.
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const double scale[] = {1.0, 10.0, 100.0, 1e4, 1e6, 1e7, 1e9};
        // Integers in [−10^13, 10^13) divided by a power of ten up to 10^9 give values with few
        // decimals; the second pattern pushed is raw bits of any exponent.
        const double value =
            static_cast<double>(static_cast<std::int64_t>(next() % 20000000000000ull) - 10000000000000ll) /
            scale[next() % 7];
        bits.push_back(std::bit_cast<std::uint64_t>(value));
        bits.push_back(next());
    }
    for (const std::uint64_t b : bits) {
        const double value = std::bit_cast<double>(b);
        EXPECT_EQ(dbfFoxPro::DoubleText(value), PrintfDoubleText(value)) << std::hex << b;
    }
}

// Positions: header length 321, record length 45, fields of 10, 8 and 5
// bytes; the file's byte at offset p is 'A' + p % 26, so a text shows where
// it was read.
class FieldPositions : public ::testing::Test {
protected:
    void SetUp() override {
        // 321 + 45 × 6 bytes hold six full records after the header.
        std::string bytes(321 + 45 * 6, '\0');
        for (std::size_t p = 0; p < bytes.size(); ++p) {
            bytes[p] = static_cast<char>('A' + p % 26);
        }
        m_size = bytes.size();
        ASSERT_TRUE(m_reader.OpenSource(m_dir.Write("p.dbf", bytes)));
        for (int length : {10, 8, 5}) {
            DbfFieldDescriptor d;
            d.type = 'C';
            d.length = static_cast<std::uint8_t>(length);
            m_reader.m_fields.push_back(d);
        }
        m_reader.m_nHeaderLength = 321;
        m_reader.m_nRecordLength = 45;
    }

    // At returns what the file holds at a position, cut at the file's end, so an expected text
    // never reaches past the last byte.
    std::wstring At(std::int64_t position, std::size_t length) const {
        std::wstring text;
        for (std::int64_t p = position; p < position + static_cast<std::int64_t>(length); ++p) {
            if (p >= static_cast<std::int64_t>(m_size)) {
                break;
            }
            text += static_cast<wchar_t>(L'A' + p % 26);
        }
        return text;
    }

    TempDir m_dir;
    dbFoxBASE m_reader;
    std::size_t m_size = 0;
};

TEST_F(FieldPositions, RecordsFromTheShiftStartAreMoved) {
    const struct {
        int record, field, shiftStart, shiftBytes;
        std::int64_t position; // -1: no text
    } cases[] = {
        {3, 2, 0, 0, 475},   {0, 0, 0, 0, 322}, {1, 2, 2, -1, 385}, {3, 2, 2, -1, 474},
        {3, 2, -1, -1, 475}, {3, 2, 2, 5, 480}, {2, 1, 2, 1, 423},  {0, 0, 0, -400, -1},
        {0, 0, 0, -322, 0},  {5, 2, 0, 0, 565}, {40, 0, 0, 0, -1},
    };
    // Fields start one byte into the record, so record 3 field 2 lies at 321 + 3·45 + 1 + 10 + 8 =
    // 475. Records from the shift start on move by shiftBytes: a start of 2 leaves record 1 at
    // 385, but moves record 3 to 474 with −1, and a negative start shifts nothing. A position
    // below 0 or past the file gives empty text, and exactly 0 reads from the first byte.
    for (const auto& c : cases) {
        const std::wstring expected =
            c.position < 0 ? L""
                           : At(c.position, m_reader.m_fields[static_cast<std::size_t>(c.field)].length);
        EXPECT_EQ(m_reader.GetFieldText(c.record, c.field, c.shiftStart, c.shiftBytes), expected)
            << c.record << "/" << c.field << " shift " << c.shiftStart << ":" << c.shiftBytes;
        // The same cases run again through the members, showing that the two-argument call uses
        // m_nShiftStartRecord and m_nShiftBytes.
        m_reader.m_nShiftStartRecord = c.shiftStart;
        m_reader.m_nShiftBytes = c.shiftBytes;
        EXPECT_EQ(m_reader.GetFieldText(c.record, c.field), expected);
    }
}

TEST_F(FieldPositions, FieldsThatCannotBeReadAreEmpty) {
    EXPECT_EQ(m_reader.GetFieldText(0, 3), L"");
    EXPECT_EQ(m_reader.GetFieldText(0, -1), L"");
    m_reader.m_fields[1].length = 0;
    m_reader.ResetFieldLayout();
    EXPECT_EQ(m_reader.GetFieldText(0, 1), L"");
    EXPECT_EQ(m_reader.GetFieldText(0, 2), At(322 + 10, 5)); // the empty field takes no bytes
    m_reader.m_fields.clear();
    EXPECT_EQ(m_reader.GetFieldText(0, 0), L"");
    dbfFoxPro closed;
    closed.m_fields.resize(1);
    closed.m_fields[0].type = 'C';
    closed.m_fields[0].length = 3;
    EXPECT_EQ(closed.GetFieldText(0, 0), L""); // no file: no text, nothing raised
}

// A record is read once for all its fields and kept per thread: the copy
// must never answer for another table, another file or another layout.
TEST(FieldReaderRecordCopies, AnswerOnlyForTheirOwnTableAndLayout) {
    platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);
    TempDir dir;
    const std::wstring first = dir.Write("first.dbf", std::string(100, 'a'));
    const std::wstring second = dir.Write("second.dbf", std::string(100, 'b'));
    // Two 4-byte fields, a header of 10 and a record length of 9 put record 1 at 19 and its field
    // 1 at 19 + 1 + 4 = 24.
    const auto prepare = [](DbfBaseClass& reader) {
        DbfFieldDescriptor d;
        d.type = 'C';
        d.length = 4;
        reader.m_fields.assign(2, d);
        reader.m_nHeaderLength = 10;
        reader.m_nRecordLength = 9;
    };
    // Readers made one after the other in the same place.
    std::optional<dbFoxBASE> reader;
    for (const auto& [path, text] : {std::pair{first, L"aaaa"}, std::pair{second, L"bbbb"}}) {
        // emplace reuses the optional's storage, so the second reader sits where the first one was
        // and must still read its own file.
        reader.emplace();
        ASSERT_TRUE(reader->OpenSource(path));
        prepare(*reader);
        EXPECT_EQ(reader->GetFieldText(1, 1), text);
    }
    // One reader opened on another file.
    ASSERT_TRUE(reader->OpenSource(first));
    EXPECT_EQ(reader->GetFieldText(1, 1), L"aaaa");
    // The same record with another layout.
    std::string bytes(100, 'x');
    // Byte 22 is where field 1 starts once field 0 is 2 bytes long (10 + 9 + 1 + 2), so the 'y'
    // shows only under the new layout.
    bytes[10 + 9 + 1 + 2] = 'y';
    ASSERT_TRUE(reader->OpenSource(dir.Write("third.dbf", bytes)));
    EXPECT_EQ(reader->GetFieldText(1, 1), L"xxxx");
    reader->m_fields[0].length = 2;
    reader->ResetFieldLayout();
    EXPECT_EQ(reader->GetFieldText(1, 1), L"yxxx");
}

// Records lie at positions of signed 32 bits. A position beyond them gives
// no text, never the bytes where the position would wrap to; a table of more
// than 4 GiB stays sparse on disk, so this costs nothing.
TEST(FieldReaderPositions, BeyondSigned32BitsNothingIsRead) {
    platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);
    TempDir dir;
    const std::filesystem::path path = dir.Path() / "huge.dbf";
    constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(400, 'w');
    }
    std::error_code error;
    // Where the file cannot be grown past 4 GiB, the test is skipped, not failed.
    std::filesystem::resize_file(path, kTwoTo32 + 4096, error);
    if (error) {
        GTEST_SKIP() << "no file of more than 4 GiB here: " << error.message();
    }
    // Each put reopens the file for both reading and writing, so the bytes land at the exact
    // offset without truncating the file.
    const auto put = [&](std::uint64_t at, const std::string& bytes) {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(at));
        out << bytes;
    };
    const std::uint64_t lastFitting = 32767ull * 65536 + 322; // record 32767 (below 2^31)
    put(lastFitting, "fits");
    put((std::uint64_t{1} << 31) + 322, "past");
    put(kTwoTo32 + 322, "wrap");

    dbFoxBASE reader;
    ASSERT_TRUE(reader.OpenSource(dir.File("huge.dbf")));
    DbfFieldDescriptor d;
    d.type = 'C';
    d.length = 4;
    reader.m_fields.push_back(d);
    // With a record length of 65536, record r starts at 321 + 65536·r and field 0 one byte later.
    // Record 32767 is at 32767 · 65536 + 322, below 2^31, and record 32768 is at exactly 2^31 +
    // 322.
    reader.m_nHeaderLength = 321;
    reader.m_nRecordLength = 65536;
    EXPECT_EQ(reader.GetFieldText(0, 0), L"wwww");
    EXPECT_EQ(reader.GetFieldText(32767, 0), L"fits");
    EXPECT_EQ(reader.GetFieldText(32768, 0), L""); // at 2^31 + 322
    EXPECT_EQ(reader.GetFieldText(65536, 0), L""); // at 2^32 + 322, which wraps to 322
    EXPECT_EQ(reader.GetFieldText(0, 0, 0, std::numeric_limits<int>::max()), L""); // shifted past it
    // A count of records that does not fit stops at the largest.
    reader.m_nHeaderLength = 0;
    reader.m_nRecordLength = 1;
    EXPECT_EQ(reader.RecordCountByLength(), std::numeric_limits<std::int32_t>::max());
}

TEST(FieldReadersTogether, TwoThreadsReadOneTableAlike) {
    platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);
    TempDir dir;
    const auto source = testsupport::FixturesDir() / "dbf" / "infused-dbf";
    std::filesystem::copy_file(source / "dbase_30.dbf", dir.Path() / "dbase_30.dbf");
    std::filesystem::copy_file(source / "dbase_30.fpt", dir.Path() / "dbase_30.fpt");
    SourceTable table;
    ASSERT_TRUE(table.CreateReader(dir.File("dbase_30.dbf")));
    ASSERT_TRUE(table.ReadTableStructure());
    DbfBaseClass& reader = *table.m_pReader;
    const int fields = static_cast<int>(reader.m_fields.size());

    // Expected texts come from a single thread first. Then two threads read every cell at once,
    // one forward and one backward, five passes each, so their reads cross on the same records.
    std::vector<std::wstring> expected;
    for (int r = 0; r < reader.m_nRecordCount; ++r) {
        for (int f = 0; f < fields; ++f) {
            expected.push_back(reader.GetFieldText(r, f));
        }
    }
    auto readAll = [&](std::vector<std::wstring>& out, bool backwards) {
        for (int pass = 0; pass < 5; ++pass) {
            out.assign(expected.size(), L"");
            for (std::size_t k = 0; k < expected.size(); ++k) {
                const std::size_t i = backwards ? expected.size() - 1 - k : k;
                // Cell i is record i / fields, field i % fields, the same order in which expected
                // was filled.
                out[i] = reader.GetFieldText(static_cast<int>(i) / fields, static_cast<int>(i) % fields);
            }
        }
    };
    std::vector<std::wstring> first, second;
    std::thread a(readAll, std::ref(first), false);
    std::thread b(readAll, std::ref(second), true);
    a.join();
    b.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

/*
 * Checks how memo files beside a table are located and read. FptBytes, DbtBytes and Dbase4Memo
 * build memo-file images in memory. The MemoFiles fixture writes each image as t.FPT or t.DBT in a
 * temporary folder, then attaches a new reader to the matching t.dbf path, so the reader has to
 * form the memo path from the table's path. The path tests call the static path builders directly
 * and touch no files. ReadText decodes through the code page that a CodePageScope sets, while
 * ReadStoredBytes returns raw bytes.
 */
#include "dbf/DbtMemoFile.h"
#include "dbf/FptMemoFile.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "support/CodePageScope.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using testsupport::CodePageScope;
using testsupport::PutBe32;
using testsupport::PutLe32;
using testsupport::TempDir;

namespace {

// An .FPT file: the 8-byte header with the block size, then blocks placed
// where their number puts them.
struct FptBlock {
    // Block index; the block's first byte sits at number times the block size.
    int number;
    std::string data;
    // Lets a case write a length word that disagrees with the data, such as -1 or more than the
    // file holds.
    std::optional<std::int32_t> storedLength = std::nullopt; // else the data's own length
};

// Starts from minimumLength zero bytes and writes the block size big-endian into bytes 6 and 7.
// For each block it then writes 1 into the first big-endian word, the length into the second and
// the data after them, growing the string to fit. Example: block 8 of 64 bytes starts at 512, so
// "Hello" fills 520..524 and the file grows to 525 bytes.
std::string FptBytes(int blockSize, const std::vector<FptBlock>& blocks, std::size_t minimumLength = 512) {
    std::string bytes(minimumLength, '\0');
    bytes[6] = static_cast<char>((blockSize >> 8) & 0xFF);
    bytes[7] = static_cast<char>(blockSize & 0xFF);
    for (const FptBlock& b : blocks) {
        const std::size_t start = static_cast<std::size_t>(b.number) * static_cast<std::size_t>(blockSize);
        bytes.resize(std::max(bytes.size(), start + 8 + b.data.size()), '\0');
        PutBe32(bytes, start, 1);
        PutBe32(
            bytes, start + 4,
            static_cast<std::uint32_t>(b.storedLength.value_or(static_cast<std::int32_t>(b.data.size()))));
        bytes.replace(start + 8, b.data.size(), b.data);
    }
    return bytes;
}

// A .DBT file: 512-byte blocks, block 0 the header; each memo's bytes are
// placed at its block as given (end marks and block headers included).
std::string DbtBytes(const std::vector<std::pair<int, std::string>>& memos) {
    // Starts with the 512-byte block 0 and copies each memo to block times 512, growing the file
    // to fit. Nothing is appended, so a memo passed without 0x1A 0x1A has no end mark.
    std::string bytes(512, '\0');
    for (const auto& [block, content] : memos) {
        const std::size_t start = static_cast<std::size_t>(block) * 512;
        bytes.resize(std::max(bytes.size(), start + content.size()), '\0');
        bytes.replace(start, content.size(), content);
    }
    return bytes;
}

// Puts storedLength little-endian into bytes 4..7 of an 8-byte header before the data. The
// reader's cases show that this length counts the header too, so 13 covers the header plus five
// letters.
std::string Dbase4Memo(std::int32_t storedLength, const std::string& data) {
    std::string header("\xFF\xFF\x08\x00\0\0\0\0", 8);
    PutLe32(header, 4, static_cast<std::uint32_t>(storedLength));
    return header + data;
}

class MemoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }

    // Rewrites t.FPT and reads one block through a new reader attached to t.dbf, so no reader
    // state carries from one case to the next.
    std::wstring ReadFpt(const std::string& bytes, std::int32_t block) {
        m_dir.Write("t.FPT", bytes);
        FptMemoFile memo;
        memo.Attach(m_dir.File("t.dbf"));
        return memo.ReadText(block);
    }

    std::wstring ReadDbt(const std::string& bytes, std::int32_t block) {
        m_dir.Write("t.DBT", bytes);
        DbtMemoFile memo;
        memo.Attach(m_dir.File("t.dbf"));
        return memo.ReadText(block);
    }

    platform::ApplicationState m_state;
    TempDir m_dir;
};

} // namespace

// Only the extension of the file name itself is replaced. A name with no extension gets one
// appended, and a name that is only an extension, such as ".dbf", has it swapped.
TEST(MemoFilePath, TheTablesFileNameGetsTheMemoExtension) {
    const struct {
        const wchar_t* table;
        const wchar_t* memo;
    } cases[] = {
        {L"/data/orders.dbf", L"/data/orders.FPT"},
        {L"orders.dbf", L"orders.FPT"},
        {L"/data/Sales.2014.dbf", L"/data/Sales.2014.FPT"},
        // Only the file name's own dot counts: never one in a folder name.
        {L"/x/old.data/table", L"/x/old.data/table.FPT"},
        {L"table", L"table.FPT"},
        {L"/x/.dbf", L"/x/.FPT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemoFile::FormMemoPath(c.table, L".FPT"), c.memo) << c.table;
    }
}

// Known FoxPro table extensions map to their own memo extensions, in the letter case of the
// table's extension. Any other extension, or none, falls back to .FPT, and a dot in a folder name
// is ignored here too.
TEST(MemoFilePath, FoxProsOtherTableKindsKeepTheirMemosUnderTheirExtensionEndingInT) {
    const struct {
        const wchar_t* table;
        const wchar_t* memo;
    } cases[] = {
        {L"/db/EXPENSES.DBC", L"/db/EXPENSES.DCT"},
        {L"/db/data1.dbc", L"/db/data1.dct"},
        {L"form.scx", L"form.sct"},
        {L"lib.Vcx", L"lib.Vct"},
        {L"REPORT.FRX", L"REPORT.FRT"},
        {L"label.lbx", L"label.lbt"},
        {L"menu.MNX", L"menu.MNT"},
        {L"project.pjx", L"project.pjt"},
        {L"/data/orders.dbf", L"/data/orders.FPT"},
        {L"table", L"table.FPT"},
        {L"odd.dat", L"odd.FPT"},
        {L"/x/old.dbc/table", L"/x/old.dbc/table.FPT"},
        {L"/x/.dbc", L"/x/.dct"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FptMemoFile::FormFoxProMemoPath(c.table), c.memo) << c.table;
    }
}

// With 64-byte blocks, block 8's text starts at 520 and the "Hello" file is 525 bytes long. A
// stored length of 525, as large as the whole file, yields nothing. A length of 400 is smaller
// than the file but still runs past its end, so the missing bytes read as zeros and the text stops
// at the first of them. Block 100 starts at 6400, past the end, and cutting the file to 516 bytes
// leaves only half of block 8's header.
TEST_F(MemoFiles, FptTextFollowsTheBlockHeader) {
    CodePageScope page(1252);
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t block;
        std::wstring text;
    } cases[] = {
        {"block 8 of 64 bytes", FptBytes(64, {{8, "Hello"}}), 8, L"Hello"},
        {"a memo running over several blocks", FptBytes(64, {{8, std::string(200, 'x')}}), 8,
         std::wstring(200, 'x')},
        {"the text ends at a zero byte", FptBytes(64, {{8, std::string("ab\0cd", 5)}}), 8, L"ab"},
        {"block 0 reads the header as a block", FptBytes(64, {}), 0, L""},
        {"a length equal to the file's length", FptBytes(64, {{8, "Hello", 512 + 13}}), 8, L""},
        {"a negative length", FptBytes(64, {{8, "Hello", -1}}), 8, L""},
        {"data past the end of the file read as zeros", FptBytes(64, {{8, "Hello", 400}}), 8, L"Hello"},
        {"a block beyond the end", FptBytes(64, {{8, "Hello"}}), 100, L""},
        {"a block whose header is cut by the end", FptBytes(64, {{8, "Hi"}}).substr(0, 516), 8, L""},
        {"a negative block", FptBytes(64, {{8, "Hello"}}), -8, L""},
        {"a file shorter than its header", std::string("\0\0\0\0\0\0\0", 7), 1, L""},
        {"a block size of 1", FptBytes(1, {{600, "Hello"}}, 1024), 600, L"Hello"},
    };
    // With a block size of 1, block 600 sits at byte 600, inside the 1024 zero bytes that case
    // asks for. The 7-byte file ends before byte 7, where the block size's low byte goes.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFpt(c.bytes, c.block), c.text) << c.what;
    }
}

// The same three bytes decode differently under 1252 and 1251, so the reader has to follow the
// process code page the scope sets.
TEST_F(MemoFiles, FptTextGoesThroughTheProcessCodePage) {
    const std::string bytes = FptBytes(64, {{8, "\xE9\x80\xC6"}});
    {
        CodePageScope page(1252);
        EXPECT_EQ(ReadFpt(bytes, 8), L"\u00E9\u20AC\u00C6");
    }
    {
        CodePageScope page(1251);
        EXPECT_EQ(ReadFpt(bytes, 8), L"\u0439\u0402\u0416");
    }
}

// Without a Dbase4Memo header, text ends at two 0x1A bytes or at the file's end. With the header,
// text runs for the stored length and 0x1A is plain text. That length counts the header: 13 is 8
// plus "Hello", 12 is 8 plus four bytes, and 8 leaves nothing. Zeros are dropped, so 100000 still
// gives just "Hello".
TEST_F(MemoFiles, DbtTextEndsAtTheEndMarkOrTheStoredLength) {
    CodePageScope page(1252);
    const std::string longText(700, 'y');
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t block;
        std::wstring text;
    } cases[] = {
        {"dBASE III end mark", DbtBytes({{1, "Hello\x1A\x1A"}}), 1, L"Hello"},
        {"a single 0x1A is text", DbtBytes({{1, "He\x1Allo\x1A\x1A"}}), 1, L"He\x1Allo"},
        {"a memo over two blocks", DbtBytes({{1, longText + "\x1A\x1A"}}), 1, std::wstring(700, L'y')},
        {"no end mark: to the end of the file", DbtBytes({{2, "tail"}}).substr(0, 1028), 2, L"tail"},
        {"a 0x1A as the file's last byte", DbtBytes({{1, "Hi\x1A"}}).substr(0, 515), 1, L"Hi"},
        {"zero bytes are left out", DbtBytes({{1, std::string("a\0b\0c\x1A\x1A", 7)}}), 1, L"abc"},
        {"dBASE IV block", DbtBytes({{3, Dbase4Memo(13, "Hello\x1A\x1Amore")}}), 3, L"Hello"},
        {"dBASE IV: 0x1A means nothing",
         DbtBytes({{3, Dbase4Memo(12, "a\x1A\x1A"
                                      "b")}}),
         3,
         L"a\x1A\x1A"
         L"b"},
        {"dBASE IV length 8", DbtBytes({{3, Dbase4Memo(8, "Hello")}}), 3, L""},
        {"dBASE IV negative length", DbtBytes({{3, Dbase4Memo(-5, "Hello")}}), 3, L""},
        {"dBASE IV length beyond the file", DbtBytes({{3, Dbase4Memo(100000, "Hello")}}), 3, L"Hello"},
        {"block 0", DbtBytes({{1, "Hello\x1A\x1A"}}), 0, L""},
        {"a negative block", DbtBytes({{1, "Hello\x1A\x1A"}}), -1, L""},
        {"a block past the end", DbtBytes({{1, "Hello\x1A\x1A"}}), 40, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadDbt(c.bytes, c.block), c.text) << c.what;
    }
}

// FPT block 8 holds eight bytes at 520..527, so block 9 starts at 576 and its "x" ends the file at
// 585. Its length of 500 therefore shrinks to the one byte present. In the DBT, 8 + 8 counts the
// header and the picture, so "more" is left out.
TEST_F(MemoFiles, StoredBytesKeepEveryByteTheTextLeavesOut) {
    const std::string picture("\x89PNG\0\x01\x1A\xFF", 8);
    // Block 9's length word was damaged: it says 500 bytes, the file ends
    // after one.
    m_dir.Write("t.FPT", FptBytes(64, {{8, picture}, {9, "x", 500}}));
    m_dir.Write("t.DBT", DbtBytes({{1, picture + "\x1A\x1A"}, {3, Dbase4Memo(8 + 8, picture + "more")}}));
    FptMemoFile fpt;
    fpt.Attach(m_dir.File("t.dbf"));
    DbtMemoFile dbt;
    dbt.Attach(m_dir.File("t.dbf"));
    const std::vector<std::uint8_t> bytes(picture.begin(), picture.end());
    EXPECT_EQ(fpt.ReadStoredBytes(8), bytes);
    EXPECT_EQ(fpt.ReadText(8).size(), 4u);                             // the text stops at the zero byte
    EXPECT_EQ(fpt.ReadStoredBytes(9), std::vector<std::uint8_t>{'x'}); // no byte the file does not hold
    EXPECT_EQ(fpt.ReadStoredBytes(100), std::vector<std::uint8_t>());  // beyond the file
    EXPECT_EQ(dbt.ReadStoredBytes(1), bytes);                          // dBASE III: to the end mark
    EXPECT_EQ(dbt.ReadStoredBytes(3), bytes);                          // dBASE IV: its stored length
    // Block 0 is the header block and yields no bytes.
    EXPECT_EQ(dbt.ReadStoredBytes(0), std::vector<std::uint8_t>());
}

TEST_F(MemoFiles, DbtTextIsDecodedAsAWhole) {
    CodePageScope page(936);
    // Two double-byte characters; decoding byte by byte would garble them.
    EXPECT_EQ(ReadDbt(DbtBytes({{1, "\xD6\xD0\xCE\xC4\x1A\x1A"}}), 1), L"\u4E2D\u6587");
}

TEST_F(MemoFiles, ADbtMemoReadOutsideARunIsWhole) {
    // A row drawn after the run ended still shows its memo.
    m_state.SetProcessRunning(0);
    EXPECT_EQ(ReadDbt(DbtBytes({{1, "Hello\x1A\x1A"}}), 1), L"Hello");
}

// The formed path carries the upper-case extension, yet the lower-case file on disk is found.
// While attached, a second open fails; after Detach it succeeds.
TEST_F(MemoFiles, TheMemoFileIsHeldOpenAndFoundInAnyExtensionCase) {
    m_dir.Write("orders.fpt", FptBytes(64, {{8, "lower case"}}));
    FptMemoFile memo;
    memo.Attach(m_dir.File("orders.dbf"));
    EXPECT_EQ(memo.GetFormedPath(), m_dir.File("orders.FPT"));
    EXPECT_EQ(memo.ReadText(8), L"lower case");
    platform::File other;
    EXPECT_FALSE(other.Open(m_dir.File("orders.fpt"))); // held exclusively
    memo.Detach();
    EXPECT_TRUE(other.Open(m_dir.File("orders.fpt")));
}

// A memo file missing at Attach is not given up on. The first read returns empty, and a later read
// finds the file written in the meantime, here under a lower-case extension.
TEST_F(MemoFiles, AMemoFileMissingAtOpenIsLookedForAgain) {
    DbtMemoFile memo;
    memo.Attach(m_dir.File("late.dbf"));
    EXPECT_EQ(memo.ReadText(1), L"");
    m_dir.Write("late.dbt", DbtBytes({{1, "arrived\x1A\x1A"}}));
    EXPECT_EQ(memo.ReadText(1), L"arrived");
}

/*
 * Tests the memo block readers of the FoxPro and dBASE table classes against memo files built byte
 * by byte. Each case writes a memo file, or none, and a stub table into a fresh temporary folder.
 * It opens the table with the reader and calls the block method with a block number given as text.
 * The returned length and a copy of the whole buffer are then compared with the case. The fixture
 * installs an application state with a running process before each test.
 */
#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using testsupport::PutBe32;
using testsupport::PutLe32;
using testsupport::TempDir;

namespace {

// What a block reader gave: the length, and the whole buffer (data and the
// zeros after it), or nothing for a null buffer.
struct BlockRead {
    std::int64_t length;
    std::optional<std::string> buffer;
};

// Read is a pointer to a member of Reader that takes the block text and a buffer and returns the
// length. An empty memo string writes no memo file, so the reader opens a table whose memo file is
// absent.
template <typename Reader, typename Read>
BlockRead ReadBlock(const TempDir& dir, const char* memoName, const std::string& memo,
                    const std::wstring& text, Read read) {
    Reader reader;
    if (!memo.empty()) {
        dir.Write(memoName, memo);
    }
    EXPECT_TRUE(reader.OpenSource(dir.Write("table.dbf", "table")));
    MemoBlockBuffer buffer;
    const std::int64_t length = (reader.*read)(text, buffer);
    if (buffer.IsNull()) {
        return {length, std::nullopt};
    }
    // Copies Size() bytes rather than stopping at the first zero, so expected buffers can end in
    // the zero bytes the reader adds after the data.
    return {length, std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size())};
}

// Needs fileLength of at least 8. The block size goes big-endian into bytes 6 and 7, so 64 gives
// 0x00 and 0x40, and every other byte is zero.
std::string Fpt(int blockSize, std::size_t fileLength) {
    std::string bytes(fileLength, '\0');
    bytes[6] = static_cast<char>(blockSize >> 8);
    bytes[7] = static_cast<char>(blockSize & 0xFF);
    return bytes;
}

std::string FptWithBlock(int blockSize, int block, std::int32_t stored, const std::string& data,
                         std::size_t fileLength) {
    std::string bytes = Fpt(blockSize, fileLength);
    // Block 8 of 64-byte blocks starts at 512: type 1 at 512, the big-endian stored length at 516,
    // data from 520.
    const std::size_t start = static_cast<std::size_t>(block * blockSize);
    bytes.resize(std::max(bytes.size(), start + 8));
    PutBe32(bytes, start, 1);
    PutBe32(bytes, start + 4, static_cast<std::uint32_t>(stored));
    bytes.replace(start + 8, std::min(data.size(), bytes.size() - start - 8), data);
    return bytes;
}

std::string Dbt(int block, const std::string& mark, std::int32_t stored, const std::string& data,
                std::size_t fileLength) {
    std::string bytes(fileLength, '\0');
    // dBASE blocks are 512 bytes here: the mark fills the first bytes of the block and the
    // little-endian stored length sits at offset 4.
    const std::size_t start = static_cast<std::size_t>(block) * 512;
    bytes.resize(std::max(bytes.size(), start + 8));
    bytes.replace(start, mark.size(), mark);
    PutLe32(bytes, start + 4, static_cast<std::uint32_t>(stored));
    bytes.replace(start + 8, std::min(data.size(), bytes.size() - start - 8), data);
    // Block 3 in a 1536-byte image starts at 1536, so its header is written and then cut away,
    // leaving a block that starts exactly at the end.
    bytes.resize(fileLength); // a block at or past the end is cut off
    return bytes;
}

struct BlockCase {
    const char* name;
    std::string memo; // "" for no memo file
    std::wstring text;
    std::int64_t length;
    std::optional<std::string> buffer;
};

template <typename Reader, typename Read>
void RunBlockCases(const char* memoName, const std::vector<BlockCase>& cases, Read read) {
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const BlockRead got = ReadBlock<Reader>(dir, memoName, c.memo, c.text, read);
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.buffer, c.buffer);
    }
}

class MemoBlockReaders : public ::testing::Test {
protected:
    // Installs the application state and sets its process-running flag to 1 before any reader is
    // made.
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }
    platform::ApplicationState m_state;
};

// The FPT reader gives the stored length and a buffer one zero byte longer, so 5 gives HELLO plus
// a zero. The text skips leading blanks and stops at the first non-digit, so "  8 x" is block 8
// and "abc" is block 0, the header. Block 15 of 64 starts at 960 in a 1000-byte file, so only 32
// data bytes exist and the other 68 of the 100 come back as zeros.
TEST_F(MemoBlockReaders, FptBlocks) {
    const std::string header0 = Fpt(64, 1024);
    RunBlockCases<dbfFoxPro>(
        "table.FPT",
        {
            {"block 8 of 64-byte blocks", FptWithBlock(64, 8, 5, "HELLO", 1024), L"8", 5,
             std::string("HELLO\0", 6)},
            {"leading blanks, digits then other text", FptWithBlock(64, 8, 5, "HELLO", 1024), L"  8 x", 5,
             std::string("HELLO\0", 6)},
            {"stored length 0: a one-byte buffer", FptWithBlock(64, 8, 0, "", 1024), L"8", 0,
             std::string(1, '\0')},
            {"negative stored length", FptWithBlock(64, 8, -1, "", 1024), L"8", 0, std::nullopt},
            {"stored length equal to the file's", FptWithBlock(64, 8, 1024, "", 1024), L"8", 0, std::nullopt},
            {"stored length beyond the file", FptWithBlock(64, 8, 5000, "", 1024), L"8", 0, std::nullopt},
            {"data running past the end read as zeros", FptWithBlock(64, 15, 100, "AB", 1000), L"15", 100,
             "AB" + std::string(99, '\0')},
            {"block 0 is the file header, no block", header0, L"0", 0, std::nullopt},
            {"no digits: block 0", header0, L"abc", 0, std::nullopt},
            {"negative block number", FptWithBlock(64, 8, 5, "HELLO", 1024), L"-1", 0, std::nullopt},
            {"block header beyond the file", Fpt(64, 1024), L"100", 0, std::nullopt},
            {"memo file shorter than its header", std::string(5, '\0'), L"0", 0, std::nullopt},
            {"no memo file", "", L"8", 0, std::nullopt},
        },
        &dbfFoxPro::ReadFptMemoBlock);
}

// The dBASE stored length counts the eight header bytes, and the buffer is the length plus 10 zero
// bytes: 20 gives 12 and 22 bytes, 400 gives 392, and 8 gives 0 and ten zeros. In the 1538-byte
// image, block 3 at 1536 has only two header bytes in the file, so its stored length reads as 0.
TEST_F(MemoBlockReaders, DbtBlocks) {
    const std::string dbase4("\xFF\xFF\x08\x00", 4);
    const std::string data12 = "twelve bytes";
    RunBlockCases<dbFoxBASE>(
        "table.dbt",
        {
            {"dBASE IV block 3", Dbt(3, dbase4, 20, data12, 4096), L"3", 12, data12 + std::string(10, '\0')},
            {"any first four bytes", Dbt(3, "abcd", 20, data12, 4096), L" 3", 12,
             data12 + std::string(10, '\0')},
            {"stored length 8: ten zero bytes", Dbt(3, dbase4, 8, "", 4096), L"3", 0, std::string(10, '\0')},
            {"stored length below 8", Dbt(3, dbase4, 7, "", 4096), L"3", 0, std::nullopt},
            {"stored length 0", Dbt(3, dbase4, 0, "", 4096), L"3", 0, std::nullopt},
            {"stored length equal to the file's", Dbt(3, dbase4, 4096, "", 4096), L"3", 0, std::nullopt},
            {"data running past the end read as zeros", Dbt(7, dbase4, 400, "xy", 3600), L"7", 392,
             "xy" + std::string(400, '\0')},
            {"length bytes past the end count as zeros", Dbt(0, "", 0, "", 1538), L"3", 0, std::nullopt},
            {"block starting at the end of the file", Dbt(3, dbase4, 20, data12, 1536), L"3", 0,
             std::nullopt},
            {"block 0", Dbt(0, dbase4, 20, data12, 4096), L"0", 0, std::nullopt},
            {"negative block", Dbt(3, dbase4, 20, data12, 4096), L"-2", 0, std::nullopt},
            {"no digits", Dbt(3, dbase4, 20, data12, 4096), L"xyz", 0, std::nullopt},
            {"no memo file", "", L"3", 0, std::nullopt},
        },
        &dbFoxBASE::ReadDbtMemoBlock);
}

// A 100 MiB stored length is refused even though the file, extended to 101 MiB, is long enough to
// hold it.
TEST_F(MemoBlockReaders, DbtLengthOf100MiBIsRefusedEvenInALargerFile) {
    TempDir dir;
    const std::wstring memo = dir.Write("table.DBT", Dbt(1, "", 100 * 1024 * 1024, "big", 1024));
    std::filesystem::resize_file(platform::ToNativePath(memo), 101 * 1024 * 1024); // sparse
    dbFoxBASE reader;
    ASSERT_TRUE(reader.OpenSource(dir.Write("table.dbf", "table")));
    MemoBlockBuffer buffer;
    EXPECT_EQ(reader.ReadDbtMemoBlock(L"1", buffer), 0);
    EXPECT_TRUE(buffer.IsNull());
}

} // namespace

/*
 * Adds memos to a memo file in one of three layouts and keeps the next-free-block number in its
 * first 4 bytes. The first constructor writes a fresh 512-byte header. The second reads an
 * existing header and places new memos after everything the file already holds. Each Append writes
 * one memo over whole blocks and moves the block counter forward, but the header is not changed
 * until Finish writes it. Rollback returns an existing file to the length and first 4 header bytes
 * that the second constructor recorded.
 */
#include "MemoFileWriter.h"

#include "DbfTableError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Both layouts reserve a 512-byte header, so the first memo block is 512 / block size: block 8 in
// a .fpt and block 1 in a .dbt.
constexpr std::uint32_t kHeaderSize = 512;
constexpr std::uint32_t kFptBlockSize = 64;
constexpr std::uint32_t kDbtBlockSize = 512;
constexpr std::uint32_t kBlockHeaderSize = 8;
// A memo whose blocks total at most 64 KiB is built in memory and written in one call; anything
// larger is written in pieces.
constexpr std::uint64_t kSmallMemo = 64 * 1024;

void PutBe32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

void PutLe32(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
    bytes[2] = static_cast<std::uint8_t>(value >> 16);
    bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t GetBe32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

std::uint32_t GetLe32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[3]) << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
}

// Rounds up: CeilDiv(1000, 64) is 16, and an exact multiple such as CeilDiv(512, 64) stays 8.
std::uint64_t CeilDiv(std::uint64_t value, std::uint64_t divisor) {
    return (value + divisor - 1) / divisor;
}

} // namespace

// A dBASE III file also gets 512-byte blocks, because only FoxPro picks 64.
MemoFileWriter::MemoFileWriter(OutputFile file, MemoFormat format, const std::string& tableName)
    : m_file(std::move(file)), m_format(format),
      m_blockSize(format == MemoFormat::FoxPro ? kFptBlockSize : kDbtBlockSize),
      m_nextBlock(kHeaderSize / m_blockSize) {
    std::uint8_t header[kHeaderSize] = {};
    // FoxPro keeps the block size big-endian in header bytes 6 and 7.
    if (m_format == MemoFormat::FoxPro) {
        header[6] = static_cast<std::uint8_t>(m_blockSize >> 8);
        header[7] = static_cast<std::uint8_t>(m_blockSize);
    } else if (m_format == MemoFormat::DbaseIV) {
        // Copies at most 8 name bytes; a shorter name leaves the remaining bytes zero.
        std::memcpy(header + 8, tableName.data(), std::min<std::size_t>(tableName.size(), 8));
        header[18] = 0x02;
        header[19] = 0x01;
        // Block size little-endian in bytes 20 and 21; the second constructor reads and checks the
        // same bytes.
        header[20] = static_cast<std::uint8_t>(m_blockSize);
        header[21] = static_cast<std::uint8_t>(m_blockSize >> 8);
    } else {
        header[16] = 0x03;
    }
    m_file.WriteAt(0, header, sizeof header);
    // Writes the starting next-free-block number into bytes 0 to 3.
    Finish();
}

MemoFileWriter::MemoFileWriter(OutputFile file, MemoFormat format)
    : m_file(std::move(file)), m_format(format), m_blockSize(kDbtBlockSize), m_nextBlock(1) {
    std::uint8_t header[kHeaderSize] = {};
    // Recorded for Rollback before anything is appended.
    m_originalLength = m_file.Length();
    // ReadAt returns fewer bytes at end of file, so a file of fewer than 8 bytes cannot hold the
    // next-block number and cannot be used.
    if (m_file.ReadAt(0, header, sizeof header) < 8) {
        throw DbfTableError(DbfTableError::Kind::UnknownFormat, "the memo file has no header");
    }
    // Saves the raw next-block bytes so Rollback can restore them exactly.
    std::memcpy(m_originalNext, header, sizeof m_originalNext);
    std::uint64_t next = 0;
    if (m_format == MemoFormat::FoxPro) {
        // Only a FoxPro header can supply a block size of 0; the dBASE layouts keep 512.
        m_blockSize = static_cast<std::uint32_t>(header[6]) << 8 | header[7];
        next = GetBe32(header);
    } else {
        next = GetLe32(header);
        const std::uint32_t declared = static_cast<std::uint32_t>(header[21]) << 8 | header[20];
        // A declared size of 0 is accepted as 512.
        if (m_format == MemoFormat::DbaseIV && declared != 0 && declared != kDbtBlockSize) {
            // Readers take dBASE IV blocks as 512 bytes whatever the header says.
            throw DbfTableError(DbfTableError::Kind::UnknownFormat, "a memo block size other than 512");
        }
    }
    if (m_blockSize == 0) {
        throw DbfTableError(DbfTableError::Kind::UnknownFormat, "the memo file's block size is 0");
    }
    // Never write over anything the file holds, whatever its header claims.
    m_nextBlock = std::max<std::uint64_t>(
        {next, CeilDiv(m_originalLength, m_blockSize), CeilDiv(kHeaderSize, m_blockSize)});
}

std::uint32_t MemoFileWriter::Append(std::span<const std::uint8_t> data, std::uint32_t fptBlockType) {
    std::uint64_t total = data.size();
    std::uint8_t blockHeader[kBlockHeaderSize] = {};
    std::size_t headerSize = kBlockHeaderSize;
    static const std::uint8_t kDbaseIIIEnd[] = {0x1A, 0x1A};
    std::span<const std::uint8_t> trailer;
    std::uint64_t reserve = 0;
    switch (m_format) {
    case MemoFormat::FoxPro:
        // The FoxPro length field is 32 bits and counts only the data.
        if (data.size() > 0xFFFFFFFFu) {
            throw DbfTableError(DbfTableError::Kind::ValueTooLong, "a memo longer than 4 GB");
        }
        PutBe32(blockHeader, fptBlockType);
        PutBe32(blockHeader + 4, static_cast<std::uint32_t>(data.size()));
        break;
    case MemoFormat::DbaseIV:
        // The dBASE IV length field counts the 8 header bytes as well, so the data limit is 8
        // less.
        if (data.size() > 0xFFFFFFFFu - kBlockHeaderSize) {
            throw DbfTableError(DbfTableError::Kind::ValueTooLong, "a memo longer than 4 GB");
        }
        blockHeader[0] = 0xFF;
        blockHeader[1] = 0xFF;
        // blockHeader[3] stays 0, which completes FF FF 08 00.
        blockHeader[2] = 0x08;
        PutLe32(blockHeader + 4, static_cast<std::uint32_t>(data.size() + kBlockHeaderSize));
        // Reserve makes the block count cover 8 more bytes than are written. For example, 504 data
        // bytes give a total of 512 and 520 with the reserve, so the memo takes 2 blocks and zeros
        // follow it.
        reserve = kBlockHeaderSize;
        break;
    case MemoFormat::DbaseIII:
        // The 1A 1A trailer marks the end of the text, so a 1A inside the data would cut the memo
        // short.
        if (std::find(data.begin(), data.end(), 0x1A) != data.end()) {
            throw DbfTableError(DbfTableError::Kind::ValueRefused, "a dBASE III memo cannot hold byte 1A");
        }
        headerSize = 0;
        trailer = kDbaseIIIEnd;
        break;
    case MemoFormat::None:
        throw DbfTableError(DbfTableError::Kind::ValueRefused, "the table has no memo file");
    }
    total += headerSize + trailer.size();
    // Examples: 100 bytes in FoxPro give 108 bytes and 2 blocks of 64; in dBASE IV they give 116
    // bytes and 1 block; in dBASE III they give 102 bytes and 1 block.
    const std::uint64_t blocks = CeilDiv(total + reserve, m_blockSize);
    // Block numbers are stored in 32 bits, both as the return value and in the header, so the file
    // cannot grow past block 0xFFFFFFFF.
    if (m_nextBlock + blocks > 0xFFFFFFFFu) {
        throw DbfTableError(DbfTableError::Kind::ValueTooLong, "the memo file is full");
    }
    const std::uint64_t start = m_nextBlock * m_blockSize;
    const std::uint64_t end = start + blocks * m_blockSize; // zeros up to the block boundary
    if (end - start <= kSmallMemo) {
        // A small memo goes out in one write, its blocks composed here.
        m_blocks.assign(static_cast<std::size_t>(end - start), 0);
        std::memcpy(m_blocks.data(), blockHeader, headerSize);
        std::copy(data.begin(), data.end(), m_blocks.begin() + static_cast<std::ptrdiff_t>(headerSize));
        std::copy(trailer.begin(), trailer.end(),
                  m_blocks.begin() + static_cast<std::ptrdiff_t>(headerSize + data.size()));
        m_file.WriteAt(start, m_blocks.data(), m_blocks.size());
    } else {
        // A large one straight from the caller's bytes.
        m_file.WriteAt(start, blockHeader, headerSize);
        m_file.WriteAt(start + headerSize, data.data(), data.size());
        m_file.WriteAt(start + headerSize + data.size(), trailer.data(), trailer.size());
        // end - start - total is the zero tail, which includes the dBASE IV reserve.
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(end - start - total), 0);
        m_file.WriteAt(start + total, zeros.data(), zeros.size());
    }
    // The check above keeps m_nextBlock within 32 bits, so this cast and the one in Finish lose
    // nothing.
    const auto block = static_cast<std::uint32_t>(m_nextBlock);
    m_nextBlock += blocks;
    return block;
}

void MemoFileWriter::Finish() {
    std::uint8_t next[4];
    // Uses the same byte order the matching constructor reads.
    if (m_format == MemoFormat::FoxPro) {
        PutBe32(next, static_cast<std::uint32_t>(m_nextBlock));
    } else {
        PutLe32(next, static_cast<std::uint32_t>(m_nextBlock));
    }
    m_file.WriteAt(0, next, sizeof next);
}

// For a file made by the first constructor, the recorded length is 0 and the saved bytes are
// zeros.
void MemoFileWriter::Rollback() {
    m_file.Truncate(m_originalLength);
    m_file.WriteAt(0, m_originalNext, sizeof m_originalNext);
}

} // namespace engine

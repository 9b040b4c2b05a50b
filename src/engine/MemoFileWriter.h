#pragma once

#include "DbfTableLayout.h"
#include "OutputFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// FoxPro memo block types.
inline constexpr std::uint32_t kFptPicture = 0;
inline constexpr std::uint32_t kFptText = 1;
inline constexpr std::uint32_t kFptObject = 2;

// Appends memos to a .dbt or .fpt file, each straight from the caller's
// bytes, and keeps the header's next free block.
//
// - .fpt: big-endian header (next free block, block size 64), each memo a
//   block of type and length followed by the data;
// - .dbt of dBASE IV: 512-byte blocks, each memo FF FF 08 00 and a length
//   that counts those 8 bytes; after every memo at least 8 zero bytes stay
//   before the next block, so readers that read 8 bytes too many meet zeros;
// - .dbt of dBASE III (only to add to such tables): text ended by 1A 1A.
class MemoFileWriter {
public:
    // A new memo file: writes its header. `tableName` goes into a dBASE IV
    // header (its first 8 bytes).
    MemoFileWriter(OutputFile file, MemoFormat format, const std::string& tableName);
    // An existing memo file: new memos go after everything it holds.
    MemoFileWriter(OutputFile file, MemoFormat format);

    // Writes one memo and returns its block number. Raises
    // DbfTableError(ValueRefused) for data the format cannot hold.
    std::uint32_t Append(std::span<const std::uint8_t> data, std::uint32_t fptBlockType);
    // Writes the next free block into the header.
    void Finish();
    // An existing file: back to the length and header it had.
    void Rollback();

    OutputFile& File() { return m_file; }

private:
    OutputFile m_file;
    MemoFormat m_format;
    std::uint32_t m_blockSize;
    std::uint64_t m_nextBlock;
    std::uint64_t m_originalLength = 0;
    std::uint8_t m_originalNext[4] = {};
    std::vector<std::uint8_t> m_blocks; // a small memo's blocks, reused
};

} // namespace engine

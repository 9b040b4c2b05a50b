#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {
class File;
}

// Positional reads of one open file through a few whole blocks kept in
// memory, so that reading many small pieces close together costs one system
// call per block instead of one per piece. Bytes beyond the end of the file
// read as zeros. The memory used is fixed (block size x block count), however
// large the file. Safe to use from several threads at once.
class BlockCache {
public:
    BlockCache(const platform::File& file, std::size_t blockSize, std::size_t blockCount);
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // Copies count bytes from offset into out. Raises platform::FileException
    // when the file is not open or the system refuses the read.
    void Read(std::uint64_t offset, void* out, std::size_t count);

    // Forgets every block (after the file was reopened).
    void Clear();

private:
    struct Block {
        std::uint64_t index = 0;
        std::uint64_t lastUse = 0;
        bool valid = false;
        std::vector<unsigned char> bytes;
    };

    const Block& Fetch(std::uint64_t index);

    const platform::File& m_file;
    const std::size_t m_blockSize;
    std::vector<Block> m_blocks;
    Block* m_last = nullptr; // the block the last read used
    std::uint64_t m_useCounter = 0;
    std::mutex m_mutex;
};

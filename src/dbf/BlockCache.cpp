/*
 * Serves small positional reads from a fixed set of blocks and refills the least recently used
 * block on a miss; Read holds the mutex around Fetch and splits each request at block boundaries.
 */
#include "BlockCache.h"

#include "platform/File.h"

#include <algorithm>
#include <cstring>

BlockCache::BlockCache(const platform::File& file, std::size_t blockSize, std::size_t blockCount)
    : m_file(file), m_blockSize(blockSize), m_blocks(std::max<std::size_t>(blockCount, 1)) {}

void BlockCache::Clear() {
    std::lock_guard lock(m_mutex);
    for (Block& block : m_blocks) {
        block.valid = false;
    }
}

const BlockCache::Block& BlockCache::Fetch(std::uint64_t index) {
    // Reads mostly go on in the block the last one used.
    if (m_last != nullptr && m_last->valid && m_last->index == index) {
        m_last->lastUse = ++m_useCounter;
        return *m_last;
    }
    Block* victim = &m_blocks.front();
    for (Block& block : m_blocks) {
        if (block.valid && block.index == index) {
            block.lastUse = ++m_useCounter;
            m_last = &block;
            return block;
        }
        // An empty slot is preferred; otherwise the least recently used valid block becomes the
        // victim.
        if (!block.valid || (victim->valid && block.lastUse < victim->lastUse)) {
            victim = &block;
        }
    }
    victim->bytes.resize(m_blockSize);
    victim->valid = false; // stays invalid if the read raises
    // Bytes beyond the end of the file read as zeros.
    const std::size_t got = m_file.ReadAt(index * m_blockSize, victim->bytes.data(), m_blockSize);
    // With a 512-byte block and 100 bytes left in the file, got is 100, and bytes 100 to 511
    // become zero.
    std::fill(victim->bytes.begin() + static_cast<std::ptrdiff_t>(got), victim->bytes.end(), 0);
    victim->index = index;
    victim->valid = true;
    victim->lastUse = ++m_useCounter;
    m_last = victim;
    return *victim;
}

void BlockCache::Read(std::uint64_t offset, void* out, std::size_t count) {
    auto* target = static_cast<unsigned char*>(out);
    if (count >= m_blockSize) {
        // A large piece gains nothing from the blocks: read it straight.
        std::memset(target, 0, count);
        m_file.ReadAt(offset, target, count);
        return;
    }
    std::lock_guard lock(m_mutex);
    while (count > 0) {
        const std::uint64_t index = offset / m_blockSize;
        const std::size_t within = static_cast<std::size_t>(offset % m_blockSize);
        // Each pass stays within one block: with offset 1000, count 100 and a 512-byte block, it
        // takes 24 bytes from block 1 at 488, then 76 from block 2.
        const std::size_t take = std::min(count, m_blockSize - within);
        const Block& block = Fetch(index);
        std::memcpy(target, block.bytes.data() + within, take);
        target += take;
        offset += take;
        count -= take;
    }
}

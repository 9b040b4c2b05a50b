/*
 * Holds one byte vector, plus a flag that tells an allocated buffer from a null one.
 */
#include "MemoBlockBuffer.h"

#include <algorithm>

void MemoBlockBuffer::Allocate(std::size_t size) {
    // Resetting first means a failing assign leaves the buffer null rather than half-held.
    Reset();
    m_bytes.assign(size, 0);
    m_allocated = true;
}

void MemoBlockBuffer::Reset() {
    // Swapping with an empty vector gives back the memory, which clear would keep as capacity.
    std::vector<std::uint8_t>().swap(m_bytes);
    m_allocated = false;
}

std::vector<std::uint8_t> MemoBlockBuffer::Release(std::size_t length) {
    std::vector<std::uint8_t> bytes = std::move(m_bytes);
    bytes.resize(std::min(length, bytes.size()));
    Reset();
    return bytes;
}

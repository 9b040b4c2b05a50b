#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The raw bytes of one memo block (a General or Picture object) as the block
// readers hand them to a writer: zero-filled when allocated, the data first,
// then at least one zero byte. It frees itself; a null buffer means the
// reader handed out none.
class MemoBlockBuffer {
public:
    bool IsNull() const { return !m_allocated; }
    // Bytes held, the zeros after the data included; 0 for a null buffer.
    std::size_t Size() const { return m_bytes.size(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::uint8_t* Data() { return m_bytes.data(); }

    // A zero-filled buffer of `size` bytes in place of what was held. Raises
    // std::bad_alloc when the memory cannot be had (the buffer is then null).
    void Allocate(std::size_t size);
    // Back to null.
    void Reset();
    // The first `length` bytes (no more than held), moved out without a
    // copy; the buffer is null afterwards.
    std::vector<std::uint8_t> Release(std::size_t length);

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_allocated = false;
};

#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// One fuzz input that carries a table file, its memo file and a code page:
//   byte 0      picks the process code page (index into a fixed list)
//   bytes 1..4  the table file's length, little-endian (cut to what follows)
//   then        the table file, then the memo file (the rest; none when empty)
// Inputs shorter than five bytes are all table. fuzz/make_seeds.py writes the
// same layout from the fixture tables.
struct PackedInput {
    int codePage = 1252;
    const std::uint8_t* table = nullptr;
    std::size_t tableSize = 0;
    const std::uint8_t* memo = nullptr;
    std::size_t memoSize = 0;

    static PackedInput Unpack(const std::uint8_t* data, std::size_t size);
};

// The code pages a fuzz input can pick: single-byte and multi-byte pages of
// the kinds real tables carry.
extern const int kFuzzCodePages[];
extern const std::size_t kFuzzCodePageCount;

} // namespace fuzzsupport

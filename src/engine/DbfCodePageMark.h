#pragma once

#include <cstdint>

namespace engine {

// The code page mark of a DBF header (byte 29) that declares the bytes of a
// code page, and back. A code page without a mark (UTF-8, ISO 8859, KOI8,
// 1257, 1258) is written as 0, "none declared".
std::uint8_t CodePageMarkFor(int codePage);
// The code page a mark declares; 0 for 0 and for marks not known here.
int CodePageOfMark(std::uint8_t mark);

} // namespace engine

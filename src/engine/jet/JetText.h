#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::jet {

// Text as Jet 4 stores it: UTF-16 little-endian code units (characters
// beyond the BMP as surrogate pairs), or, where allowed and shorter, the
// compressed form: FF FE, then runs of bytes that are characters
// U+0001..U+00FF and runs of UTF-16 units, each 0x00 byte switching from one
// kind of run to the other. As Access writes it: every character U+0001..
// U+00FF in a run of bytes, and no zero byte inside a run of units (a text
// with a unit such as U+0100 or U+0400 is stored plain).
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view units);
// The number of units ToUtf16 gives.
std::size_t Utf16Length(std::wstring_view text);

// An empty text is stored as no bytes at all.
std::vector<std::uint8_t> EncodeText(std::wstring_view text, bool allowCompression);
// Decodes either form. Bytes that end in the middle of a unit are dropped.
std::wstring DecodeText(std::span<const std::uint8_t> bytes);

} // namespace engine::jet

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
// compressed form: FF FE, then bytes that are characters U+0001..U+00FF,
// with a 0x00 byte switching to and from runs of plain UTF-16 units.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view units);
// The number of units ToUtf16 gives.
std::size_t Utf16Length(std::wstring_view text);

// An empty text is stored as no bytes at all.
std::vector<std::uint8_t> EncodeText(std::wstring_view text, bool allowCompression);
// Decodes either form. Bytes that end in the middle of a unit are dropped.
std::wstring DecodeText(std::span<const std::uint8_t> bytes);

} // namespace engine::jet

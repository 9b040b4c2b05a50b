#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::jet {

// The bytes by which a Jet index in the General sort order (the version of
// Access 2000 to 2003 databases) keys a text: the primary codes of its
// units, 0x01, then whatever secondary codes, kana marks and unprintable
// characters the text holds, and a closing 0x00. Keys compare as plain
// bytes; texts that differ only in letter case get the same key. Only the
// first 255 UTF-16 units count, and trailing blanks do not.
std::vector<std::uint8_t> GeneralSortKey(std::wstring_view text);

} // namespace engine::jet

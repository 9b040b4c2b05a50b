#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::jet {

// Jet's rules for table and column names: 1 to 64 characters, no leading
// blank, no control character, none of . ! ` [ ].
bool IsValidJetName(std::wstring_view name);
// Jet compares names without regard to letter case.
bool SameJetName(std::wstring_view a, std::wstring_view b);

// A name as table definitions and property lists store it: its length in
// bytes (16 bits), then its UTF-16 units.
void AppendStoredName(std::vector<std::uint8_t>& out, std::wstring_view name);

} // namespace engine::jet

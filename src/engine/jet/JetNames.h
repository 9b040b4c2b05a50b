#pragma once

#include <string_view>

namespace engine::jet {

// Jet's rules for table and column names: 1 to 64 characters, no leading
// blank, no control character, none of . ! ` [ ].
bool IsValidJetName(std::wstring_view name);
// Jet compares names without regard to letter case.
bool SameJetName(std::wstring_view a, std::wstring_view b);

} // namespace engine::jet

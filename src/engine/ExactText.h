#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The bytes of a text in a code page, or nothing when a character of it has
// no encoding there: a stored text never silently becomes a different one.
std::optional<std::string> EncodeExactly(std::wstring_view text, int codePage);

} // namespace engine

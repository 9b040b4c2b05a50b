#include "ExactText.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace engine {

std::optional<std::string> EncodeExactly(std::wstring_view text, int codePage) {
    if (platform::CodePage::KeepsAscii(codePage) &&
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        return std::string(text.begin(), text.end()); // such a page writes each as the byte of its number
    }
    std::string bytes = platform::CodePage::FromWide(text, codePage);
    // The code page writes '?' for a character it cannot encode; no code page
    // in use has '?' inside a multi-byte character, so counting them tells.
    const auto written = std::count(bytes.begin(), bytes.end(), '?');
    const auto given = std::count(text.begin(), text.end(), L'?');
    if (written != given) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine

// Conversions between a code page's bytes and text. Byte 0 picks the code page
// and the direction; the rest are the bytes, or, read four at a time, the text.
#include "platform/CodePage.h"
#include "support/PackedInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsSingleByte(int codePage) {
    return codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950 && codePage != 65001;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int codePage = fuzzsupport::kFuzzCodePages[(data[0] & 0x7F) % fuzzsupport::kFuzzCodePageCount];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    if ((data[0] & 0x80) == 0) {
        // Bytes to text and back: no byte may vanish or change on the way.
        const std::wstring text = platform::CodePage::ToWide(bytes, codePage);
        const std::string back = platform::CodePage::FromWide(text, codePage);
        if (IsSingleByte(codePage) && (text.size() != bytes.size() || back != bytes)) {
            std::fprintf(stderr, "code page %d: bytes do not survive the round trip\n", codePage);
            std::abort();
        }
        return 0;
    }

    // Any text, including code points no page has and lone surrogates, to bytes.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    const std::string encoded = platform::CodePage::FromWide(text, codePage);
    if (IsSingleByte(codePage) && encoded.size() != text.size()) {
        std::fprintf(stderr, "code page %d: %zu characters became %zu bytes\n", codePage, text.size(),
                     encoded.size());
        std::abort();
    }
    platform::CodePage::ToWide(encoded, codePage);
    return 0;
}

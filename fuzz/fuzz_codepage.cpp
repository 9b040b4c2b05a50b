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

[[noreturn]] void Fail(int codePage, const char* what) {
    std::fprintf(stderr, "code page %d: %s\n", codePage, what);
    std::abort();
}

// Whether the text holds bytes that the page could not read (kept as
// U+F700 + byte).
bool HoldsEscapedBytes(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c >= 0xF700 && c <= 0xF7FF) {
            return true;
        }
    }
    return false;
}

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
        // Bytes to text and back: no byte may vanish or appear. Single-byte
        // pages and UTF-8 give every byte back as it was; the East Asian pages
        // give a character's usual code, which must read as the same text.
        const std::wstring text = platform::CodePage::ToWide(bytes, codePage);
        const std::string back = platform::CodePage::FromWide(text, codePage);
        if (back.size() != bytes.size()) {
            Fail(codePage, "bytes vanish or appear on the way back");
        }
        if ((IsSingleByte(codePage) || codePage == 65001) && back != bytes) {
            Fail(codePage, "bytes change on the way back");
        }
        if (!HoldsEscapedBytes(text) && platform::CodePage::ToWide(back, codePage) != text) {
            Fail(codePage, "the text changes on the way back");
        }
        return 0;
    }

    // Any text, including code points no page has and lone surrogates, to bytes.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    const std::string encoded = platform::CodePage::FromWide(text, codePage);
    if (IsSingleByte(codePage) && encoded.size() != text.size()) {
        Fail(codePage, "characters and bytes differ in number");
    }
    platform::CodePage::ToWide(encoded, codePage);
    return 0;
}

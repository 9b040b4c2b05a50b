#include "engine/jet/JetText.h"

#include <gtest/gtest.h>

using engine::jet::DecodeText;
using engine::jet::EncodeText;

TEST(JetText, ChoosesTheShorterFormAndDecodesBoth) {
    using Bytes = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        std::wstring text;
        bool allowCompression;
        Bytes stored;
    };
    const Case cases[] = {
        {"empty text is no bytes", L"", true, {}},
        {"two characters stay plain", L"ab", true, {'a', 0, 'b', 0}},
        {"plain when not allowed", L"abc", false, {'a', 0, 'b', 0, 'c', 0}},
        {"compressed", L"abc", true, {0xFF, 0xFE, 'a', 'b', 'c'}},
        {"compressed bytes from 0x80 on",
         L"\u00FC\u00DF\u00E9\u00FF",
         true,
         {0xFF, 0xFE, 0xFC, 0xDF, 0xE9, 0xFF}},
        {"a run of plain units inside",
         L"Gr\u00FC\u00DFe \u2013 ok",
         true,
         {0xFF, 0xFE, 0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x00, 0x13, 0x20, 0x00, 0x20, 0x6F, 0x6B}},
        {"a unit with a zero low byte cannot be compressed",
         L"ab\u0100c",
         true,
         {'a', 0, 'b', 0, 0, 1, 'c', 0}},
        {"not shorter: stays plain", L"\u4E2D\u6587\u5B57", true, {0x2D, 0x4E, 0x87, 0x65, 0x57, 0x5B}},
        {"beyond the BMP: a surrogate pair", L"\U0001F600", true, {0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeText(c.text, c.allowCompression), c.stored);
        EXPECT_EQ(DecodeText(c.stored), c.text);
        EXPECT_EQ(engine::jet::Utf16Length(c.text), engine::jet::ToUtf16(c.text).size());
    }
}

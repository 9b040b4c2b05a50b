/*
 * Tests the text encoder and decoder. A table of cases fixes the exact stored bytes, either plain
 * little-endian UTF-16 or the FF FE form with switching runs, and checks that DecodeText reads
 * them back. A seeded random test then checks that any stored form reads back the same through a
 * run-switching reader and through DecodeText, and is never longer than plain UTF-16.
 */
#include "engine/jet/JetText.h"

#include <gtest/gtest.h>

#include <random>

using engine::jet::DecodeText;
using engine::jet::EncodeText;

namespace {

// Reads stored text as Access does: after FF FE every 0x00 byte switches
// between one-byte characters and two-byte units, wherever it stands.
std::u16string ReadAsAccess(const std::vector<std::uint8_t>& bytes) {
    std::u16string units;
    // Without the FF FE mark the bytes are plain little-endian UTF-16; a trailing odd byte is
    // dropped by the i + 1 bound.
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        }
        return units;
    }
    // Reading starts in one-byte mode, where each byte is one unit whose high byte is zero, so
    // 0xFC becomes U+00FC.
    bool oneByteRun = true;
    std::vector<std::uint8_t> run;
    // Emits the collected run in the current mode. It is called at every zero byte and once at the
    // end, so two adjacent zeros emit nothing.
    const auto flush = [&] {
        if (oneByteRun) {
            units.append(run.begin(), run.end());
        } else {
            for (std::size_t i = 0; i + 1 < run.size(); i += 2) {
                units.push_back(static_cast<char16_t>(run[i] | run[i + 1] << 8));
            }
            if (run.size() % 2 != 0) {
                units.push_back(u'\uFFFD'); // half a unit: the text is garbled
            }
        }
        run.clear();
    };
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        // A zero byte always switches mode, even inside a two-byte run, so a unit with a zero byte
        // such as U+0100 (00 01) cannot be stored compressed; the cases that expect such text to
        // stay plain rest on this.
        if (bytes[i] == 0) {
            flush();
            oneByteRun = !oneByteRun;
        } else {
            run.push_back(bytes[i]);
        }
    }
    flush();
    return units;
}

} // namespace

TEST(JetText, ChoosesTheShorterFormAndDecodesBoth) {
    using Bytes = std::vector<std::uint8_t>;
    // stored is the exact byte vector EncodeText must return and DecodeText must read back.
    struct Case {
        const char* name;
        std::wstring text;
        bool allowCompression;
        Bytes stored;
    };
    // Worked example: in "a run of plain units inside", FF FE is followed by 47 72 FC DF 65 20 in
    // one-byte mode, a 00 switches to two-byte mode for 13 20 (U+2013), and a 00 switches back for
    // " ok". That is 15 bytes against 22 plain. For the Cyrillic words, compression would need FF
    // FE, a 00 before and after each three-letter word, and 6 bytes per word, giving 27 bytes
    // against 22 plain, so the plain form is kept.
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
        {"a lone one-byte character between plain units gets a run of its own",
         L"abcdefgh\u20ACx\u20AC",
         true,
         {0xFF, 0xFE, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0xAC, 0x20, 0x00, 'x', 0x00, 0xAC, 0x20}},
        {"words with single spaces between them: compressing would not be shorter",
         L"\u041F\u0430\u0441 \u0433\u0440\u0430 \u0420\u043E\u0441",
         true,
         {0x1F, 0x04, 0x30, 0x04, 0x41, 0x04, 0x20, 0x00, 0x33, 0x04, 0x40,
          0x04, 0x30, 0x04, 0x20, 0x00, 0x20, 0x04, 0x3E, 0x04, 0x41, 0x04}},
        {"not shorter either",
         L"Caf\u00E9 \u20AC \u201Cq\u201D",
         true,
         {0x43, 0, 0x61, 0, 0x66, 0, 0xE9, 0, 0x20, 0, 0xAC, 0x20, 0x20, 0, 0x1C, 0x20, 0x71, 0, 0x1D, 0x20}},
        {"a unit with a zero low byte keeps the whole text plain",
         L"abcdefgh\u0100",
         true,
         {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 'h', 0, 0, 1}},
        {"so does U+0000",
         std::wstring(L"abcdefgh\0", 9),
         true,
         {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0, 'f', 0, 'g', 0, 'h', 0, 0, 0}},
        {"not shorter: stays plain", L"\u4E2D\u6587\u5B57", true, {0x2D, 0x4E, 0x87, 0x65, 0x57, 0x5B}},
        {"beyond the BMP: a surrogate pair", L"\U0001F600", true, {0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeText(c.text, c.allowCompression), c.stored);
        EXPECT_EQ(DecodeText(c.stored), c.text);
        // Surrogate pairs count as two units, e.g. U+1F600 gives a length of 2.
        EXPECT_EQ(engine::jet::Utf16Length(c.text), engine::jet::ToUtf16(c.text).size());
    }
}

// Texts mixing scripts, read back the way Access reads them and the way the
// two-byte-run readers (and DecodeText) do: both give the text, and the
// stored form is never longer than plain UTF-16.
TEST(JetText, MixedScriptsReadTheSameWhicheverWayTheRunsAreRead) {
    // U+0000 is appended separately because constructing a wstring from a literal stops at the
    // first null. The pool also holds U+0001, U+0100 (a zero low byte), U+FFFD and characters
    // beyond the BMP.
    const std::wstring pool =
        std::wstring(L"aZ 0.,\u00E9\u00FC\u00FF\u0001\u0100\u0400\u0401\u043F\u0391\u03C9\u0E01"
                     L"\u0E2A\u4E00\u4E2D\u6587\u2013\u20AC\uFFFD\U0001F600\U00020000") +
        L'\0';
    // A fixed seed makes the 5000 texts the same on every run, so the index printed on failure
    // finds the text again.
    std::mt19937 random(15);
    for (int i = 0; i < 5000; ++i) {
        std::wstring text;
        const std::size_t length = random() % 24;
        // Mostly one script with some Latin, as real values are.
        const std::size_t from = random() % pool.size();
        for (std::size_t k = 0; k < length; ++k) {
            text +=
                random() % 3 == 0 ? pool[random() % pool.size()] : pool[(from + random() % 3) % pool.size()];
        }
        // Both settings must read back; with compression off the bytes must be plain UTF-16.
        for (const bool allowCompression : {true, false}) {
            const std::vector<std::uint8_t> stored = EncodeText(text, allowCompression);
            const std::u16string units = engine::jet::ToUtf16(text);
            // ReadAsAccess yields UTF-16 code units, so it is compared with ToUtf16 rather than
            // with the wide text.
            ASSERT_EQ(ReadAsAccess(stored), units) << i;
            ASSERT_EQ(DecodeText(stored), text) << i;
            // Two bytes per UTF-16 unit is the plain size, which bounds every stored form.
            ASSERT_LE(stored.size(), 2 * units.size()) << i;
        }
    }
}

#include "JetText.h"

#include <algorithm>

namespace engine::jet {

namespace {

constexpr std::uint8_t kCompressedMark0 = 0xFF;
constexpr std::uint8_t kCompressedMark1 = 0xFE;

// A character the compressed form keeps in one byte.
bool FitsOneByte(char16_t unit) {
    return unit > 0 && unit < 0x100;
}

// The length of the compressed form, or 0 when the text cannot take it.
// Access reads every 0x00 byte after the mark as a switch between the two
// kinds of run, also inside a run of two-byte units: so every character of
// one byte goes into a one-byte run, and a text with a unit whose low byte
// is 0 (U+0000, U+0100, U+0400, ...) is kept plain.
std::size_t CompressedLength(const std::u16string& units) {
    std::size_t length = 2;
    bool oneByteRun = true;
    for (char16_t unit : units) {
        const bool oneByte = FitsOneByte(unit);
        if (!oneByte && (unit & 0xFF) == 0) {
            return 0;
        }
        if (oneByte != oneByteRun) {
            ++length;
            oneByteRun = oneByte;
        }
        length += oneByte ? 1 : 2;
    }
    return length;
}

std::vector<std::uint8_t> Compress(const std::u16string& units, std::size_t length) {
    std::vector<std::uint8_t> out;
    out.reserve(length);
    out.push_back(kCompressedMark0);
    out.push_back(kCompressedMark1);
    bool oneByteRun = true;
    for (char16_t unit : units) {
        const bool oneByte = FitsOneByte(unit);
        if (oneByte != oneByteRun) {
            out.push_back(0);
            oneByteRun = oneByte;
        }
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        if (!oneByte) {
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    return out;
}

} // namespace

std::u16string ToUtf16(std::wstring_view text) {
    // Sized for the worst case (every character a pair), then cut to what was written.
    std::u16string units(text.size() * 2, u'\0');
    std::size_t n = 0;
    for (wchar_t ch : text) {
        const auto code = static_cast<std::uint32_t>(ch);
        if (code < 0x10000) {
            units[n++] = static_cast<char16_t>(code);
        } else if (code <= 0x10FFFF) {
            const std::uint32_t v = code - 0x10000;
            units[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            units[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            units[n++] = u'\uFFFD'; // no such character
        }
    }
    units.resize(n);
    return units;
}

std::size_t Utf16Length(std::wstring_view text) {
    return text.size() + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](wchar_t ch) {
               const auto code = static_cast<std::uint32_t>(ch);
               return code >= 0x10000 && code <= 0x10FFFF;
           }));
}

std::wstring FromUtf16(std::u16string_view units) {
    std::wstring text(units.size(), L'\0');
    std::size_t n = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            text[n++] = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            text[n++] = static_cast<wchar_t>(unit);
        }
    }
    text.resize(n);
    return text;
}

std::vector<std::uint8_t> EncodeText(std::wstring_view text, bool allowCompression) {
    if (allowCompression && text.size() >= 3 &&
        std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch > 0 && ch < 0x100; })) {
        // Every character one byte: the whole text compressed, without a switch.
        std::vector<std::uint8_t> out(text.size() + 2);
        out[0] = kCompressedMark0;
        out[1] = kCompressedMark1;
        std::transform(text.begin(), text.end(), out.begin() + 2,
                       [](wchar_t ch) { return static_cast<std::uint8_t>(ch); });
        return out;
    }
    const std::u16string units = ToUtf16(text);
    if (allowCompression) {
        const std::size_t length = CompressedLength(units);
        if (length != 0 && length < units.size() * 2) {
            return Compress(units, length);
        }
    }
    std::vector<std::uint8_t> out(units.size() * 2);
    for (std::size_t i = 0; i < units.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return out;
}

std::wstring DecodeText(std::span<const std::uint8_t> bytes) {
    std::u16string units;
    if (bytes.size() >= 2 && bytes[0] == kCompressedMark0 && bytes[1] == kCompressedMark1) {
        const std::span<const std::uint8_t> body = bytes.subspan(2);
        if (std::find(body.begin(), body.end(), 0) == body.end()) {
            // One run of one-byte characters: each byte is its character.
            return std::wstring(body.begin(), body.end());
        }
        units.reserve(body.size());
        bool compressed = true;
        std::size_t i = 2;
        while (i < bytes.size()) {
            if (bytes[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units.push_back(bytes[i++]);
            } else if (i + 1 < bytes.size()) {
                units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
    } else {
        units.resize(bytes.size() / 2);
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
    }
    return FromUtf16(units);
}

} // namespace engine::jet

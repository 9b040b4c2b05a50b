#include "JetText.h"

namespace engine::jet {

namespace {

constexpr std::uint8_t kCompressedMark0 = 0xFF;
constexpr std::uint8_t kCompressedMark1 = 0xFE;

bool FitsOneByte(char16_t unit) {
    return unit > 0 && unit < 0x100;
}

void AppendUnit(std::vector<std::uint8_t>& out, char16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// The compressed form, or nothing when the text cannot take it: a unit
// whose low byte is 0 would read as a mode switch.
std::vector<std::uint8_t> Compress(const std::u16string& units) {
    for (char16_t unit : units) {
        if ((unit & 0xFF) == 0) {
            return {};
        }
    }
    std::vector<std::uint8_t> out{kCompressedMark0, kCompressedMark1};
    bool compressed = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (compressed && !FitsOneByte(unit)) {
            out.push_back(0);
            compressed = false;
        } else if (!compressed && FitsOneByte(unit)) {
            // Switching back pays for itself after a run of three one-byte
            // characters, or two at the end of the text.
            std::size_t run = 0;
            while (i + run < units.size() && FitsOneByte(units[i + run]) && run < 3) {
                ++run;
            }
            if (run >= 3 || (i + run == units.size() && run >= 2)) {
                out.push_back(0);
                compressed = true;
            }
        }
        if (compressed) {
            out.push_back(static_cast<std::uint8_t>(unit));
        } else {
            AppendUnit(out, unit);
        }
    }
    return out;
}

} // namespace

std::u16string ToUtf16(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t ch : text) {
        const auto code = static_cast<std::uint32_t>(ch);
        if (code >= 0x10000 && code <= 0x10FFFF) {
            const std::uint32_t v = code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else if (code > 0x10FFFF) {
            units.push_back(u'\uFFFD'); // no such character
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

std::wstring FromUtf16(std::u16string_view units) {
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return text;
}

std::vector<std::uint8_t> EncodeText(std::wstring_view text, bool allowCompression) {
    const std::u16string units = ToUtf16(text);
    if (allowCompression && units.size() >= 3) {
        std::vector<std::uint8_t> compressed = Compress(units);
        if (!compressed.empty() && compressed.size() < units.size() * 2) {
            return compressed;
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t unit : units) {
        AppendUnit(out, unit);
    }
    return out;
}

std::wstring DecodeText(std::span<const std::uint8_t> bytes) {
    std::u16string units;
    if (bytes.size() >= 2 && bytes[0] == kCompressedMark0 && bytes[1] == kCompressedMark1) {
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
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        }
    }
    return FromUtf16(units);
}

} // namespace engine::jet

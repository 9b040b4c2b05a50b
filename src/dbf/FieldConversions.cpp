/*
 * Turns a field's stored bytes into text and numbers. Text is cut at the first zero byte and
 * decoded through the process code page, and can be trimmed of white space: ASCII blanks go on the
 * bytes when the page allows it, and the decoded text is trimmed again only if an end still holds
 * white space. Decimal text is read as a clamped 32-bit integer, and up to eight little-endian
 * bytes are joined as unsigned or sign-extended values.
 */
#include "FieldConversions.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// White space besides the blank that decoded text may hold: tab through carriage return, NEL,
// no-break space and the Unicode spaces and separators.
bool IsRareWhiteSpace(wchar_t c) {
    switch (c) {
    case L'\t':
    case L'\n':
    case L'\v':
    case L'\f':
    case L'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Written so that the common cases (a letter, digit or sign; a blank) cost a
// comparison or two.
inline bool IsWhiteSpace(wchar_t c) {
    // Characters from '!' up to U+0084 are never white space, so most letters and digits return
    // after two comparisons.
    if (c > L' ' && c < 0x85) {
        return false;
    }
    return c == L' ' || IsRareWhiteSpace(c);
}

// The C locale's isspace set: the blank and tab through carriage return.
bool IsCSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::wstring EightBitText(const unsigned char* bytes, std::size_t length) {
    std::wstring text;
    EightBitText(bytes, length, text);
    return text;
}

void EightBitText(const unsigned char* bytes, std::size_t length, std::wstring& out) {
    // A zero byte ends the text: the bytes A, B, 0, C give "AB".
    const auto* end = static_cast<const unsigned char*>(std::memchr(bytes, 0, length));
    const std::size_t count = end == nullptr ? length : static_cast<std::size_t>(end - bytes);
    platform::CodePage::ToWide(std::string_view(reinterpret_cast<const char*>(bytes), count),
                               platform::CodePage::GetProcessCodePage(), out);
}

std::wstring TrimmedEightBitText(const unsigned char* bytes, std::size_t length) {
    std::wstring text;
    TrimmedEightBitText(bytes, length, text);
    return text;
}

void TrimmedEightBitText(const unsigned char* bytes, std::size_t length, std::wstring& out) {
    const auto* end = static_cast<const unsigned char*>(std::memchr(bytes, 0, length));
    std::size_t last = end == nullptr ? length : static_cast<std::size_t>(end - bytes);
    std::size_t first = 0;
    const int page = platform::CodePage::GetProcessCodePage();
    // Only in a page that keeps ASCII do the bytes 0x09..0x0D and 0x20 stand for those characters;
    // in any other page the bytes are decoded untrimmed.
    if (platform::CodePage::KeepsAscii(page)) {
        // Blanks, tabs and line breaks at the ends are white space whatever
        // stands beside them: they need no converting. Trailing blanks, the
        // common padding, go eight at a time.
        const auto eightBlanksEndAt = [bytes](std::size_t at) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at - sizeof(word), sizeof(word));
            return word == 0x2020202020202020ull;
        };
        // last - first >= 8 keeps the 8-byte read inside the bytes: three letters and 17 blanks
        // lose 16 blanks here and the last one in the loop below.
        while (last - first >= 8 && eightBlanksEndAt(last)) {
            last -= 8;
        }
        while (last > first && IsCSpace(bytes[last - 1])) {
            --last;
        }
        while (first < last && IsCSpace(bytes[first])) {
            ++first;
        }
    }
    platform::CodePage::ToWide(std::string_view(reinterpret_cast<const char*>(bytes) + first, last - first),
                               page, out);
    // Decoding can still leave white space at an end, a no-break space say; only then is the text
    // trimmed a second time.
    if (!out.empty() && (IsWhiteSpace(out.front()) || IsWhiteSpace(out.back()))) {
        TrimWhiteSpaceInPlace(out);
    }
}

std::wstring TrimWhiteSpace(std::wstring text) {
    TrimWhiteSpaceInPlace(text);
    return text;
}

void TrimWhiteSpaceInPlace(std::wstring& text) {
    // Trimming the end first means the erase at the front moves only the kept characters.
    std::size_t last = text.size();
    while (last > 0 && IsWhiteSpace(text[last - 1])) {
        --last;
    }
    text.resize(last);
    std::size_t first = 0;
    while (first < last && IsWhiteSpace(text[first])) {
        ++first;
    }
    text.erase(0, first);
}

namespace {

// The C library's reading of a leading decimal integer, on bytes or wide
// characters: white space, an optional sign, digits; clamped to 32 bits.
template <typename Char> std::int32_t ParseLeadingInteger(const Char* text, std::size_t length) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(text[k]); };
    std::size_t i = 0;
    // Wide characters from 0x80 up end the skip, so a character like U+0120 is not taken for a
    // blank once cut to a byte; a zero ends it too.
    while (i < length && at(i) != 0 && at(i) < 0x80 && IsCSpace(static_cast<unsigned char>(at(i)))) {
        ++i;
    }
    bool negative = false;
    if (i < length && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < length && at(i) >= '0' && at(i) <= '9'; ++i) {
        // The value stops growing at 2^31, so it cannot overflow and -2147483648 stays reachable:
        // "-9999999999" gives -2147483648, "3000000000" gives 2147483647.
        value = std::min<std::int64_t>(value * 10 + (at(i) - '0'), kLimit + 1);
    }
    if (negative) {
        return static_cast<std::int32_t>(-value);
    }
    return static_cast<std::int32_t>(std::min(value, kLimit));
}

} // namespace

std::int32_t ParseDecimalNumber(const unsigned char* bytes, std::size_t length) {
    return ParseLeadingInteger(bytes, length);
}

std::int32_t ParseDecimalNumber(std::wstring_view text) {
    return ParseLeadingInteger(text.data(), text.size());
}

std::uint64_t LittleEndianUnsigned(const unsigned char* bytes, std::size_t length, std::size_t width) {
    std::uint64_t value = 0;
    // Only bytes that are present and within width count: bytes 34 12 with width 4 give 0x1234.
    const std::size_t count = std::min(length, width);
    for (std::size_t k = 0; k < count; ++k) {
        value |= std::uint64_t{bytes[k]} << (8 * k);
    }
    return value;
}

std::int64_t LittleEndianSigned(const unsigned char* bytes, std::size_t length, std::size_t width) {
    const std::uint64_t value = LittleEndianUnsigned(bytes, length, width);
    if (width >= 8) {
        return static_cast<std::int64_t>(value);
    }
    const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
    // Flipping and then subtracting the top bit sign-extends: width 2 with 0xFFFE gives 0x7FFE -
    // 0x8000 = -2.
    return static_cast<std::int64_t>((value ^ sign) - sign);
}

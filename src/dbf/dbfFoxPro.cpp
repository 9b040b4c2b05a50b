#include "dbfFoxPro.h"

#include "FieldConversions.h"
#include "TableWriters.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

namespace {

constexpr double kTwoTo31 = 2147483648.0;

// The block number of a memo, general or picture field: four bytes hold it
// as a little-endian binary number; any other length holds decimal digits
// (the ten-character fields of FoxPro 2.x tables).
std::int32_t MemoBlockNumber(const unsigned char* bytes, std::size_t length) {
    if (length == 4) {
        return static_cast<std::int32_t>(LittleEndianSigned(bytes, length, 4));
    }
    return ParseDecimalNumber(bytes, length);
}

std::wstring Widen(const char* first, const char* last) {
    return std::wstring(first, last);
}

// Appends ASCII characters. (append() with a range of char would build a
// temporary wide string first.)
void AppendAscii(std::wstring& out, const char* first, const char* last) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(last - first));
    std::copy(first, last, out.begin() + static_cast<std::ptrdiff_t>(start));
}

// Appends the decimal digits of a number (with its sign).
void AppendNumber(std::wstring& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    AppendAscii(out, buffer, result.ptr);
}

// The decimal digits of a number, as "%d" writes them.
std::wstring NumberText(std::int64_t value) {
    std::wstring text;
    AppendNumber(text, value);
    return text;
}

// The calendar date of a Julian day number, as JulianDayToText gives it.
void AppendJulianDay(std::wstring& text, double julianDay) {
    const double shifted = julianDay + 0.5 / 86400;
    if (!(shifted > -kTwoTo31 && shifted < kTwoTo31)) {
        return;
    }
    // The arithmetic in 64 bits, so that day numbers near 2^31 give a
    // (far-future) date instead of overflowing.
    std::int64_t a = static_cast<std::int64_t>(shifted);
    if (a >= 588829) {
        const auto alpha = static_cast<std::int64_t>((static_cast<double>(a - 1867216) - 0.25) / 36524.25);
        a = a + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    const auto c = static_cast<std::int64_t>((static_cast<double>(b - 2439870) - 122.1) / 365.25 + 6680.0);
    const std::int64_t d = 365 * c + c / 4;
    const auto e = static_cast<std::int64_t>(static_cast<double>(b - d) / 30.6001);
    const std::int64_t dayOfMonth = (b - d) - static_cast<std::int64_t>(static_cast<double>(e) * 30.6001);
    std::int64_t month = e - 1;
    if (month > 12) {
        month -= 12;
    }
    std::int64_t year = c - 4715;
    if (month > 2) {
        --year;
    }
    if (year <= 0) {
        --year; // there is no year 0: 1 BC is -1
    }
    AppendNumber(text, month);
    text += L'/';
    AppendNumber(text, dayOfMonth);
    text += L'/';
    AppendNumber(text, year);
    text += L' ';
}

} // namespace

void dbfFoxPro::AttachMemoFile(const std::wstring& tablePath) {
    m_fptMemo.Attach(tablePath);
}

std::wstring dbfFoxPro::ReadFptMemoText(std::int32_t block) {
    return m_fptMemo.ReadText(block);
}

std::wstring dbfFoxPro::DateTimeText(std::uint32_t julianDay, std::uint32_t milliseconds) {
    std::wstring text;
    text.reserve(40);
    AppendJulianDay(text, static_cast<double>(julianDay));
    const std::uint32_t seconds = milliseconds / 1000;
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t rest = seconds % 3600;
    text += L' ';
    AppendNumber(text, hours <= 12 ? hours : hours % 12);
    text += L" : ";
    AppendNumber(text, rest / 60);
    text += L" : ";
    AppendNumber(text, rest % 60);
    text += hours < 12 ? L"  AM" : L"  PM";
    return text;
}

std::wstring dbfFoxPro::JulianDayToText(double julianDay) {
    std::wstring text;
    AppendJulianDay(text, julianDay);
    return text;
}

std::wstring dbfFoxPro::CurrencyText(std::int64_t value, int decimals) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest value keeps its digits.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buffer[24];
    const char* digits = buffer;
    const char* end = std::to_chars(buffer, buffer + sizeof(buffer), magnitude).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    const std::size_t places = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    std::wstring text;
    text.reserve(count + places + 3);
    if (negative) {
        text += L'-';
    }
    if (count < places) {
        text += L"0.";
        text.append(places - count, L'0');
        AppendAscii(text, digits, end);
    } else {
        AppendAscii(text, digits, end - places);
        text += L'.';
        AppendAscii(text, end - places, end);
    }
    return text;
}

std::wstring dbfFoxPro::DoubleText(double value) {
    // "%lf" is six decimals in fixed notation; the digits of the largest
    // double, a sign, a point and six decimals fit.
    char text[400];
    if (!std::isnan(value)) {
        const auto fixed = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
        if (fixed.ec == std::errc()) {
            double back = 0;
            const auto parsed = std::from_chars(text, fixed.ptr, back);
            if (parsed.ec == std::errc() &&
                std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(value)) {
                return Widen(text, fixed.ptr);
            }
        }
    }
    const auto shortest = std::to_chars(text, text + sizeof(text), value);
    return Widen(text, shortest.ptr);
}

std::wstring dbfFoxPro::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) {
    FieldBytes f;
    if (!ReadFieldBytes(record, field, shiftStartRecord, shiftBytes, f)) {
        return L"";
    }
    const unsigned char* bytes = f.bytes.data();
    const std::size_t length = f.descriptor.length;
    switch (f.descriptor.type) {
    case 'D': {
        std::wstring date = TrimmedEightBitText(bytes, length);
        return date.empty() ? date : FormatDateDMY(std::move(date));
    }
    case 'T':
        return DateTimeText(
            static_cast<std::uint32_t>(LittleEndianUnsigned(bytes, length, 4)),
            static_cast<std::uint32_t>(LittleEndianUnsigned(bytes + 4, length < 4 ? 0 : length - 4, 4)));
    case 'Y':
        return CurrencyText(LittleEndianSigned(bytes, length, 8), f.descriptor.decimalCount);
    case 'I':
        return NumberText(static_cast<std::int32_t>(LittleEndianSigned(bytes, length, 4)));
    case 'F':
        return TrimmedEightBitText(bytes, length);
    case 'M':
        return ReadFptMemoText(MemoBlockNumber(bytes, length));
    case 'B':
        return DoubleText(std::bit_cast<double>(LittleEndianUnsigned(bytes, length, 8)));
    case 'Q': {
        std::wstring text;
        for (std::size_t k = 0; k < length; ++k) {
            AppendNumber(text, bytes[k]);
        }
        return text;
    }
    case 'G':
    case 'P':
        // The block number, which the writers read back to copy the block.
        return NumberText(MemoBlockNumber(bytes, length));
    case 'C':
        return TrimmedEightBitText(bytes, length);
    default:
        return EightBitText(bytes, length);
    }
}

std::wstring dbfFoxPro::GetSqlFieldType(int field) {
    static constexpr SqlTypeName kNames[] = {
        {'B', L"Double"},    {'C', L"Character"}, {'D', L"date"},    {'F', L"Numeric"},  {'G', L"General"},
        {'I', L"Integer"},   {'L', L"Logical"},   {'M', L"Memo"},    {'N', L"Numeric"},  {'P', L"Picture"},
        {'Q', L"Varbinary"}, {'T', L"DateTime"},  {'V', L"Varchar"}, {'Y', L"Currency"},
    };
    return SqlFieldTypeFrom(field, kNames);
}

std::int64_t dbfFoxPro::ReadFptMemoBlock(const std::wstring& blockText, MemoBlockBuffer& buffer) {
    buffer.Reset();
    const std::int32_t number = ParseDecimalNumber(blockText);
    if (number <= 0) {
        return 0; // block 0 is the memo file's own header: an empty field points there
    }
    try {
        const std::optional<FptMemoFile::Block> block = m_fptMemo.LocateBlock(number);
        if (!block) {
            return 0;
        }
        const auto length = static_cast<std::size_t>(block->dataLength);
        buffer.Allocate(length + 1);
        m_fptMemo.Read(block->dataOffset, buffer.Data(), length);
        return block->dataLength;
    } catch (const std::exception&) {
        buffer.Reset(); // an unreadable memo file or no memory: no block
        return 0;
    }
}

bool dbfFoxPro::SaveAsDbf(std::wstring) {
    return SaveThroughTableWriters(*this, SaveTarget::Dbf);
}

bool dbfFoxPro::SaveAsMdb(std::wstring, std::wstring) {
    return SaveThroughTableWriters(*this, SaveTarget::Mdb);
}

#include "dbfFoxPro.h"

#include "FieldConversions.h"
#include "NullFlags.h"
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
#include <string_view>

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

// Writes the decimal digits of a number (with its sign) at `to`: where they
// end.
char* PutNumber(char* to, std::int64_t value) {
    return std::to_chars(to, to + 24, value).ptr;
}

// Writes the calendar date of a Julian day number at `to`, as
// JulianDayToText gives it: where it ends.
char* PutJulianDay(char* to, double julianDay) {
    const double shifted = julianDay + 0.5 / 86400;
    if (!(shifted > -kTwoTo31 && shifted < kTwoTo31)) {
        return to;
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
    to = PutNumber(to, month);
    *to++ = '/';
    to = PutNumber(to, dayOfMonth);
    *to++ = '/';
    to = PutNumber(to, year);
    *to++ = ' ';
    return to;
}

} // namespace

void dbfFoxPro::AttachMemoFile(const std::wstring& tablePath) {
    m_fptMemo.Attach(tablePath);
}

std::wstring dbfFoxPro::ReadFptMemoText(std::int32_t block) {
    return m_fptMemo.ReadText(block);
}

std::vector<std::uint8_t> dbfFoxPro::ReadMemoBytes(int record, int field) {
    FieldBytes f;
    if (!ReadFieldBytes(record, field, m_nShiftStartRecord, m_nShiftBytes, f)) {
        return {};
    }
    const std::int32_t block = MemoBlockNumber(f.Data(), f.length);
    // Block 0 is the memo file's own header: an empty field points there.
    return block > 0 ? m_fptMemo.ReadStoredBytes(block) : std::vector<std::uint8_t>();
}

void dbfFoxPro::GetCharacterText(int record, int field, int shiftStartRecord, int shiftBytes,
                                 std::wstring& text) {
    text.clear();
    FieldBytes f;
    if (ReadFieldBytes(record, field, shiftStartRecord, shiftBytes, f)) {
        EightBitText(f.Data(), f.length, text);
        text.erase(text.find_last_not_of(L' ') + 1);
    }
}

std::wstring dbfFoxPro::DateTimeText(std::uint32_t julianDay, std::uint32_t milliseconds) {
    std::wstring text;
    AppendDateTimeText(text, julianDay, milliseconds);
    return text;
}

void dbfFoxPro::AppendDateTimeText(std::wstring& text, std::uint32_t julianDay, std::uint32_t milliseconds) {
    // Written as bytes first, then widened at once.
    char buffer[128];
    char* p = PutJulianDay(buffer, static_cast<double>(julianDay));
    const std::uint32_t seconds = milliseconds / 1000;
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t rest = seconds % 3600;
    const auto put = [&p](std::string_view part) { p = std::copy(part.begin(), part.end(), p); };
    put(" ");
    p = PutNumber(p, hours <= 12 ? hours : hours % 12);
    put(" : ");
    p = PutNumber(p, rest / 60);
    put(" : ");
    p = PutNumber(p, rest % 60);
    put(hours < 12 ? "  AM" : "  PM");
    AppendAscii(text, buffer, p);
}

std::wstring dbfFoxPro::JulianDayToText(double julianDay) {
    char buffer[96];
    std::wstring text;
    AppendAscii(text, buffer, PutJulianDay(buffer, julianDay));
    return text;
}

std::wstring dbfFoxPro::CurrencyText(std::int64_t value) {
    std::wstring text;
    AppendCurrencyText(text, value);
    return text;
}

void dbfFoxPro::AppendCurrencyText(std::wstring& text, std::int64_t value) {
    constexpr std::size_t places = 4;
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest value keeps its digits.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buffer[24];
    const char* digits = buffer;
    const char* end = std::to_chars(buffer, buffer + sizeof(buffer), magnitude).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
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
}

std::wstring dbfFoxPro::DoubleText(double value) {
    std::wstring text;
    AppendDoubleText(text, value);
    return text;
}

void dbfFoxPro::AppendDoubleText(std::wstring& out, double value) {
    // "%lf" is six decimals in fixed notation; the digits of the largest
    // double, a sign, a point and six decimals fit.
    char text[400];
    // Below 2^33 two doubles lie less than 10^-6 apart, so at most one number
    // of six decimals reads back as a given value, and when one does, it is
    // the nearest, the one "%lf" writes. The division below rounds
    // n / 10^6 (n below 2^53) once, as reading its text does: when it gives
    // the value back, the text of n millionths is the one.
    const double magnitude = std::fabs(value);
    if (magnitude < 8589934592.0) {
        const auto millionths = static_cast<std::int64_t>(magnitude * 1e6 + 0.5);
        if (static_cast<double>(millionths) / 1e6 == magnitude) {
            char* p = text;
            if (std::signbit(value)) {
                *p++ = '-';
            }
            p = std::to_chars(p, p + 24, millionths / 1000000).ptr;
            *p++ = '.';
            auto fraction = millionths % 1000000;
            for (int k = 5; k >= 0; --k) {
                p[k] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            AppendAscii(out, text, p + 6);
            return;
        }
        // The shortest text that reads back: with six decimals or fewer it
        // is the six-decimal text short of its trailing zeros.
        const auto shortest = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
        char* end = shortest.ptr;
        const char* point = shortest.ec == std::errc() ? std::find(text, end, '.') : nullptr;
        const std::ptrdiff_t decimals = point == end ? 0 : end - point - 1;
        if (point != nullptr && decimals <= 6) {
            if (point == end) {
                *end++ = '.';
            }
            end = std::fill_n(end, 6 - decimals, '0');
            AppendAscii(out, text, end);
            return;
        }
    }
    if (!std::isnan(value)) {
        const auto fixed = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
        if (fixed.ec == std::errc()) {
            double back = 0;
            const auto parsed = std::from_chars(text, fixed.ptr, back);
            if (parsed.ec == std::errc() &&
                std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(value)) {
                AppendAscii(out, text, fixed.ptr);
                return;
            }
        }
    }
    const auto shortest = std::to_chars(text, text + sizeof(text), value);
    AppendAscii(out, text, shortest.ptr);
}

std::wstring dbfFoxPro::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) {
    std::wstring text;
    GetFieldText(record, field, shiftStartRecord, shiftBytes, text);
    return text;
}

void dbfFoxPro::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes,
                             std::wstring& text) {
    text.clear();
    FieldBytes f;
    if (!ReadFieldBytes(record, field, shiftStartRecord, shiftBytes, f)) {
        return;
    }
    const unsigned char* bytes = f.Data();
    const std::size_t length = f.length;
    switch (f.descriptor.type) {
    case 'D':
        TrimmedEightBitText(bytes, length, text);
        FormatDateDMYInPlace(text);
        return;
    case 'T':
        AppendDateTimeText(
            text, static_cast<std::uint32_t>(LittleEndianUnsigned(bytes, length, 4)),
            static_cast<std::uint32_t>(LittleEndianUnsigned(bytes + 4, length < 4 ? 0 : length - 4, 4)));
        return;
    case 'Y':
        AppendCurrencyText(text, LittleEndianSigned(bytes, length, 8));
        return;
    case 'I':
        AppendNumber(text, static_cast<std::int32_t>(LittleEndianSigned(bytes, length, 4)));
        return;
    case 'F':
    case 'C':
        TrimmedEightBitText(bytes, length, text);
        return;
    case 'M':
        text = ReadFptMemoText(MemoBlockNumber(bytes, length));
        return;
    case 'B':
        AppendDoubleText(text, std::bit_cast<double>(LittleEndianUnsigned(bytes, length, 8)));
        return;
    case 'V':
    case 'Q': {
        const std::optional<std::size_t> used =
            VariableLength(record, field, shiftStartRecord, shiftBytes, f);
        if (!used) {
            return; // null: no value
        }
        if (f.descriptor.type == 'V') {
            EightBitText(bytes, *used, text);
            return;
        }
        for (std::size_t k = 0; k < *used; ++k) {
            AppendNumber(text, bytes[k]);
        }
        return;
    }
    case 'G':
    case 'P':
        // The block number, which the writers read back to copy the block.
        AppendNumber(text, MemoBlockNumber(bytes, length));
        return;
    default:
        EightBitText(bytes, length, text);
        return;
    }
}

std::optional<std::size_t> dbfFoxPro::VariableLength(int record, int field, int shiftStartRecord,
                                                     int shiftBytes, const FieldBytes& f) {
    const std::vector<DbfFieldDescriptor>& layout = FieldLayoutOfLastRead();
    const int flagsField = NullFlagsField(layout);
    FieldBytes flags;
    if (flagsField < 0 || !ReadFieldBytes(record, flagsField, shiftStartRecord, shiftBytes, flags)) {
        return f.length; // no null flags to tell: the whole field
    }
    const NullFlagBits bits = NullFlagBitsOf(layout, field);
    if (IsNullFlagSet(flags.Data(), flags.length, bits.nullBit)) {
        return std::nullopt;
    }
    if (IsNullFlagSet(flags.Data(), flags.length, bits.lengthBit)) {
        // The last byte holds the length, so the value is shorter than that.
        return std::min<std::size_t>(f.Data()[f.length - 1], f.length - 1);
    }
    return f.length;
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

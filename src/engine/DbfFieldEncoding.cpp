/*
 * Turns one Value into the bytes of one DBF field, according to the column's type letter and the
 * table layout. EncodeField sends null, empty and blank values to WriteBlankField. Text-like
 * columns go through PutText. Memo-type columns go through EncodeMemo, which appends the data to
 * the memo file and stores its block number. Every other type is parsed with ValueText's parsers
 * and laid out in fixed binary or digit form. Both public functions return whether a
 * Varchar/Varbinary field ended up shorter than its width.
 */
#include "DbfFieldEncoding.h"

#include "DbfTableError.h"
#include "DigitText.h"
#include "ExactText.h"
#include "MemoFileWriter.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace engine {

namespace {

// The column's type letter goes into the message, so a refusal shows which kind of column refused
// the value.
[[noreturn]] void Refuse(const DbfColumn& column, const char* why) {
    throw DbfTableError(DbfTableError::Kind::ValueRefused,
                        std::string(why) + " (a " + column.type + " column)");
}

[[noreturn]] void TooLong(const DbfColumn& column) {
    throw DbfTableError(DbfTableError::Kind::ValueTooLong,
                        "the value is longer than its column (" + std::to_string(column.length) + " bytes)");
}

// Little-endian: byte i holds bits 8i to 8i+7, so PutLe(f, 0x0102, 2) writes 02 and then 01.
void PutLe(char* field, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Right-aligned in the field, blanks in front.
void PutRightAligned(const DbfColumn& column, const std::string& text, char* field) {
    // In a 6-byte field "12.50" becomes " 12.50"; a 7-character text in that field raises
    // ValueTooLong before any byte is touched.
    if (text.size() > static_cast<std::size_t>(column.length)) {
        TooLong(column);
    }
    std::memset(field, ' ', static_cast<std::size_t>(column.length));
    std::memcpy(field + column.length - static_cast<int>(text.size()), text.data(), text.size());
}

// The bytes of a text or bytes value for text and binary columns.
std::string ValueBytes(const DbfTableLayout& layout, const DbfColumn& column, const Value& value) {
    // Bytes values pass through unchanged. Text must encode exactly in the table's code page, or
    // the value is refused.
    if (value.GetKind() == Value::Kind::Bytes) {
        const auto& bytes = value.Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    std::optional<std::string> bytes = EncodeExactly(value.Text(), layout.CodePage());
    if (!bytes) {
        Refuse(column, "a character the code page cannot write");
    }
    return std::move(*bytes);
}

// The lower bound also rules out negative values where wchar_t is signed.
bool IsAscii(std::wstring_view text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

// A text or binary column's bytes (or characters that are their bytes):
// left-aligned, padded; a Varchar/Varbinary value shorter than the field
// has its length in the last byte.
template <typename Char>
bool PutText(const DbfColumn& column, std::basic_string_view<Char> bytes, char* field) {
    const auto width = static_cast<std::size_t>(column.length);
    // Only C columns may drop trailing blanks to fit: for width 3, "ab   " becomes "ab" and an
    // all-blank text becomes empty. A V or Q value keeps every byte and raises ValueTooLong.
    if (column.type == 'C' && bytes.size() > width) {
        // Trailing blanks are the field's padding anyway.
        bytes = bytes.substr(0, bytes.find_last_not_of(Char{' '}) + 1);
    }
    if (bytes.size() > width) {
        TooLong(column);
    }
    // Varbinary (Q) pads with zero bytes; every other text column pads with blanks.
    std::memset(field, column.type == 'Q' ? 0 : ' ', width);
    std::transform(bytes.begin(), bytes.end(), field, [](Char c) { return static_cast<char>(c); });
    // A value that fills the field needs no length byte. For width 10, a 4-byte V value puts 4
    // into byte 9 and returns true.
    if (column.type == 'C' || bytes.size() == width) {
        return false;
    }
    field[width - 1] = static_cast<char>(bytes.size());
    return true;
}

const std::wstring& RequireText(const DbfColumn& column, const Value& value) {
    if (value.GetKind() != Value::Kind::Text) {
        Refuse(column, "bytes for a column that takes text");
    }
    return value.Text();
}

// A date the dBASE reader shows for blank bytes: blanks and slashes only.
bool IsBlankDate(const std::wstring& text) {
    // An empty text also counts as blank here, and so does "  /  /    ".
    return text.find_first_not_of(L" /") == std::wstring::npos;
}

bool IsMemoField(const DbfTableLayout& layout, char type) {
    // B is a memo column only where the layout does not keep an 8-byte double in it.
    return type == 'M' || type == 'G' || type == 'P' || type == 'W' || (type == 'B' && !layout.DoubleInB());
}

void WriteMemoPointer(const DbfColumn& column, std::uint32_t block, char* field) {
    // A 4-byte pointer holds the block number in binary; wider fields hold it as right-aligned
    // digits, and block 0 (no memo data) is written as all blanks.
    if (column.length == 4) {
        PutLe(field, block, 4);
    } else if (block == 0) {
        std::memset(field, ' ', static_cast<std::size_t>(column.length));
    } else {
        PutRightAligned(column, std::to_string(block), field);
    }
}

void EncodeMemo(const DbfTableLayout& layout, const DbfColumn& column, const Value& value,
                MemoFileWriter* memo, char* field) {
    std::string encoded;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (value.GetKind() == Value::Kind::Bytes) {
        // Straight from the caller's buffer: megabytes are not copied.
        data = value.Bytes().data();
        size = value.Bytes().size();
    } else {
        encoded = ValueBytes(layout, column, value);
        data = reinterpret_cast<const std::uint8_t*>(encoded.data());
        size = encoded.size();
    }
    // An empty value stores no block, so even a table without a memo file can take it.
    if (size == 0) {
        WriteMemoPointer(column, 0, field);
        return;
    }
    if (memo == nullptr) {
        Refuse(column, "the table has no memo file");
    }
    // G objects get kFptObject and plain M text gets kFptText; every other memo type, and an M
    // column flagged binary, is stored as kFptPicture.
    std::uint32_t type = kFptText;
    if (column.type == 'G') {
        type = kFptObject;
    } else if (column.type != 'M' || (column.flags & kFieldBinary) != 0) {
        type = kFptPicture; // pictures and binary data: never decoded as text
    }
    // A digit pointer needs ten places, because a 32-bit block number can reach 4294967295.
    if (column.length != 4 && column.length < 10) {
        Refuse(column, "a memo field too narrow for a block number");
    }
    // The data is appended first, and the field then points at the block number that Append
    // returns.
    WriteMemoPointer(column, memo->Append({data, size}, type), field);
}

} // namespace

bool WriteBlankField(const DbfTableLayout& layout, const DbfColumn& column, char* field) {
    const auto width = static_cast<std::size_t>(column.length);
    switch (column.type) {
    case 'L':
        // The blank logical byte is whatever the layout supplies, not a fixed character.
        std::memset(field, layout.LogicalBlank(), width);
        return false;
    case 'T':
    case 'I':
    case 'Y':
    case '0':
        std::memset(field, 0, width);
        return false;
    case 'V':
        std::memset(field, ' ', width);
        // A blank Varchar holds length 0 in its last byte, so the function returns true and
        // _NullFlags can mark it as shorter than its field.
        field[width - 1] = 0;
        return true;
    case 'Q':
        std::memset(field, 0, width);
        return true;
    case 'B':
        std::memset(field, layout.DoubleInB() ? 0 : ' ', width);
        return false;
    default:
        if (IsMemoField(layout, column.type)) {
            WriteMemoPointer(column, 0, field);
        } else {
            std::memset(field, ' ', width);
        }
        return false;
    }
}

bool EncodeField(const DbfTableLayout& layout, const DbfColumn& column, const Value& value, DateOrder order,
                 MemoFileWriter* memo, char* field) {
    // Null and empty values never reach a parser, whatever the column's type.
    if (value.IsNull() || value.IsEmpty()) {
        return WriteBlankField(layout, column, field);
    }
    if (column.type == 'C' || column.type == 'V' || column.type == 'Q') {
        // An ASCII text on a page that keeps ASCII is copied in character by character, skipping
        // the encoding step.
        if (value.GetKind() == Value::Kind::Text && IsAscii(value.Text()) &&
            platform::CodePage::KeepsAscii(layout.CodePage())) {
            // Such a page writes each of these characters as the byte of its number.
            return PutText(column, std::wstring_view(value.Text()), field);
        }
        const std::string bytes = ValueBytes(layout, column, value);
        return PutText(column, std::string_view(bytes), field);
    }
    if (IsMemoField(layout, column.type)) {
        EncodeMemo(layout, column, value, memo, field);
        return false;
    }
    // From here on only text is accepted: a Bytes value for a number, date, logical or similar
    // column is refused.
    const std::wstring& text = RequireText(column, value);
    // A reader shows an empty date as "  /  /    ", so writing that text back stores a blank date
    // rather than being refused.
    if (IsBlankText(text) || (column.type == 'D' && IsBlankDate(text))) {
        return WriteBlankField(layout, column, field);
    }
    switch (column.type) {
    case 'N':
    case 'F': {
        const std::optional<DecimalNumber> number = ParseDecimal(text);
        const std::optional<std::string> stored =
            number ? FormatFixed(*number, column.length, column.decimals) : std::nullopt;
        // An empty result with a parsed number means FormatFixed could not fit it into the
        // column's length and decimals; this is reported apart from text that is not a number at
        // all.
        if (!stored) {
            Refuse(column, number ? "a number too wide for its column" : "not a number");
        }
        PutRightAligned(column, *stored, field);
        return false;
    }
    case 'L': {
        const std::optional<Logical> logical = ParseLogical(text);
        if (!logical) {
            Refuse(column, "not a logical value");
        }
        // A parsed logical that is neither True nor False stores the layout's blank byte.
        field[0] = *logical == Logical::True ? 'T' : *logical == Logical::False ? 'F' : layout.LogicalBlank();
        return false;
    }
    case 'D': {
        std::optional<CivilDate> date = ParseDate(text, order);
        if (!date) {
            // A date followed by a time of zero milliseconds, such as one ending 00:00:00, is
            // stored as its date; any other time is refused.
            const std::optional<DateTimeValue> dateTime = ParseDateTime(text, order);
            if (!dateTime || dateTime->millisecond != 0) {
                Refuse(column, dateTime ? "a time of day a date column cannot hold" : "not a date");
            }
            date = dateTime->date;
        }
        // Eight digits are stored: year, month and day, each zero-padded, so year 7, month 3, day
        // 5 gives "00070305".
        char digits[40];
        char* end = PutZeroPadded(digits, date->year, 4);
        end = PutZeroPadded(end, date->month, 2);
        PutZeroPadded(end, date->day, 2);
        std::memcpy(field, digits, 8);
        return false;
    }
    case 'T': {
        const std::optional<DateTimeValue> dateTime = ParseDateTime(text, order);
        if (!dateTime) {
            Refuse(column, "not a date and time");
        }
        // Two little-endian 32-bit words are written: the date's Julian day number, then the
        // value's millisecond field.
        PutLe(field, static_cast<std::uint64_t>(JulianDayNumber(dateTime->date)), 4);
        PutLe(field + 4, static_cast<std::uint64_t>(dateTime->millisecond), 4);
        return false;
    }
    case 'I': {
        const std::optional<std::int32_t> number = ParseInt32(text);
        if (!number) {
            Refuse(column, "not a 32-bit integer");
        }
        // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
        PutLe(field, static_cast<std::uint32_t>(*number), 4);
        return false;
    }
    case 'Y': {
        const std::optional<DecimalNumber> number = ParseDecimal(text);
        // Currency is stored as an integer of ten-thousandths: 12.3456 becomes 123456, and a fifth
        // decimal refuses the value.
        const std::optional<std::int64_t> scaled = number ? ToScaledInteger(*number, 4) : std::nullopt;
        if (!scaled) {
            Refuse(column, "not a currency amount with at most 4 decimals");
        }
        PutLe(field, static_cast<std::uint64_t>(*scaled), 8);
        return false;
    }
    case 'B': {
        const std::optional<double> number = ParseDouble(text);
        if (!number) {
            Refuse(column, "not a floating-point number");
        }
        // The double's bit pattern is written unchanged, in little-endian order.
        PutLe(field, std::bit_cast<std::uint64_t>(*number), 8);
        return false;
    }
    default:
        // Types with no case here, such as the '0' _NullFlags column, take no value.
        Refuse(column, "a column that takes no value");
    }
}

} // namespace engine

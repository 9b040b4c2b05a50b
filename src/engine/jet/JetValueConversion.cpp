/*
 * Turns a DAO Value into the JetCell a column stores, raising DaoError when the value cannot go
 * there. Null and Empty become a NULL cell (No for Yes/No), text is parsed by column type in
 * FromText, and bytes go only into OLE and Binary columns. ConvertForJet then applies Binary's
 * byte limit.
 */
#include "JetValueConversion.h"

#include "JetDateTime.h"
#include "JetText.h"
#include "engine/EngineErrors.h"
#include "engine/ValueText.h"

#include <cmath>
#include <limits>

namespace engine::jet {

namespace {

[[noreturn]] void Refuse(const char* what) {
    throw DaoError(dao::kConversionError, std::string("data type conversion error: ") + what);
}

double Number(const std::wstring& text) {
    const std::optional<double> number = ParseDouble(text);
    if (!number) {
        Refuse("not a number");
    }
    return *number;
}

std::int64_t WholeNumber(const std::wstring& text, std::int64_t low, std::int64_t high) {
    const double number = std::nearbyint(Number(text)); // half to even, as Jet rounds
    // The test is negated so that a NaN from the parse fails it as well: "2.5" rounds to 2, while
    // "300" is refused for a Byte column.
    if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high))) {
        Refuse("number out of the column's range");
    }
    return static_cast<std::int64_t>(number);
}

std::int64_t Currency(const std::wstring& text) {
    const std::optional<DecimalNumber> number = ParseDecimal(text);
    // The amount is kept as an integer scaled by four decimal places; with no parse or no scaled
    // result, it is refused.
    const std::optional<std::int64_t> scaled = number ? ToScaledInteger(*number, 4) : std::nullopt;
    if (!scaled) {
        Refuse("not a currency amount of at most four decimals");
    }
    return *scaled;
}

double Date(const std::wstring& text) {
    // A date text is read month first. Failing that, a finite number is taken as the Jet date
    // value itself.
    if (const std::optional<DateTimeValue> value = ParseDateTime(text, DateOrder::MonthDayYear)) {
        return ToJetDate(value->date, value->millisecond);
    }
    const std::optional<double> day = ParseDouble(text);
    if (!day || !std::isfinite(*day)) {
        Refuse("not a date");
    }
    return *day;
}

bool YesNo(const std::wstring& text) {
    const std::optional<Logical> logical = ParseLogical(text);
    // A recognised logical word wins. Otherwise any non-zero number, even 0.5, is Yes, and NaN is
    // refused.
    if (logical == Logical::True || logical == Logical::False) {
        return logical == Logical::True;
    }
    const std::optional<double> number = ParseDouble(text);
    if (!number || std::isnan(*number)) {
        Refuse("not a Yes/No value");
    }
    return *number != 0;
}

// Binary and OLE columns get text as UTF-16 little-endian bytes, two per unit, never the
// compressed form.
std::vector<std::uint8_t> Utf16Bytes(const std::wstring& text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : ToUtf16(text)) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

JetCell FromText(const JetColumn& column, const std::wstring& text) {
    switch (column.type) {
    case JetType::Text:
        // Counts UTF-16 units, so a character beyond the BMP takes two of the column's characters.
        if (Utf16Length(text) > column.size) {
            throw DaoError(dao::kFieldTooSmall, "the field is too small for the text");
        }
        return text;
    case JetType::Memo:
        return text;
    case JetType::Double:
    case JetType::Single:
        return Number(text);
    case JetType::Long:
        return WholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max());
    case JetType::Integer:
        return WholeNumber(text, std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max());
    case JetType::Byte:
        return WholeNumber(text, 0, 255);
    case JetType::Currency:
        return Currency(text);
    case JetType::DateTime:
        return Date(text);
    case JetType::YesNo:
        return YesNo(text);
    case JetType::Binary:
    case JetType::OleObject:
        return Utf16Bytes(text);
    }
    Refuse("unknown column type");
}

JetCell Convert(const JetColumn& column, const Value& value) {
    switch (value.GetKind()) {
    case Value::Kind::Null:
    case Value::Kind::Empty:
        // Yes/No holds no NULL, so an empty value stores No.
        return column.type == JetType::YesNo ? JetCell(false) : JetCell(std::monostate{});
    case Value::Kind::Text:
        return FromText(column, value.Text());
    case Value::Kind::Bytes:
        if (column.type != JetType::OleObject && column.type != JetType::Binary) {
            Refuse("bytes for a column that holds no bytes");
        }
        return value.Bytes();
    }
    Refuse("unknown value");
}

} // namespace

JetCell ConvertForJet(const JetColumn& column, const Value& value) {
    JetCell cell = Convert(column, value);
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&cell);
    // Only Binary has a byte limit here, and text turned into bytes is checked too: 128 characters
    // into Binary 255 give 256 bytes and are refused.
    if (column.type == JetType::Binary && bytes != nullptr && bytes->size() > column.size) {
        throw DaoError(dao::kFieldTooSmall, "the field is too small for the bytes");
    }
    return cell;
}

} // namespace engine::jet

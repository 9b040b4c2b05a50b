// The conversions of the writers' value texts. Byte 0 gives a column width and
// its decimals; the rest is the text (read as UTF-8). Whatever converts must
// state the value the text states.
#include "engine/ValueText.h"
#include "platform/CodePage.h"

#include "support/Check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

namespace {

// A number's value, written one way: sign, integer digits, fraction digits
// without trailing zeros.
std::string Canonical(const engine::DecimalNumber& number) {
    // Drops the fraction's trailing zeros, so 12.500 becomes "+12.5". For 3.000, find_last_not_of
    // gives npos, the erase starts at 0 and the result is "+3.".
    std::string fraction = number.fractionDigits;
    fraction.erase(fraction.find_last_not_of('0') == std::string::npos ? 0
                                                                       : fraction.find_last_not_of('0') + 1);
    return (number.negative ? "-" : "+") + number.integerDigits + "." + fraction;
}

// Each byte becomes one character, so this suits only ASCII text.
std::wstring Widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// Every other reading or writing of the text is read again by ParseDecimal and, compared through
// Canonical, must state the exact value first parsed.
void CheckNumber(const std::wstring& text, int width, int decimals) {
    const std::optional<engine::DecimalNumber> number = engine::ParseDecimal(text);
    // A text that is no decimal number must not read as an integer either.
    if (!number) {
        Check(!engine::ParseInt32(text), "an integer that is no number");
        return;
    }
    // The parsed form keeps no leading zero and no minus sign on zero. An empty integer part
    // passes.
    Check(number->integerDigits.empty() || number->integerDigits[0] != '0', "leading zeros kept");
    Check(!(number->negative && number->IsZero()), "a negative zero");
    // FormatFixed may refuse the width and decimals. Any text it gives must fit the column and
    // keep every significant digit, since rounding one away changes the Canonical form.
    if (const std::optional<std::string> fixed = engine::FormatFixed(*number, width, decimals)) {
        Check(fixed->size() <= static_cast<std::size_t>(width), "fixed-point text wider than its column");
        const std::optional<engine::DecimalNumber> reread = engine::ParseDecimal(Widen(*fixed));
        Check(reread && Canonical(*reread) == Canonical(*number), "fixed-point text states another value");
    }
    // The magnitude is negated in unsigned arithmetic, so the most negative int64 gets one without
    // overflow.
    if (const std::optional<std::int64_t> scaled = engine::ToScaledInteger(*number, 4)) {
        // value x 10^4 written back with four decimals states the same value.
        const std::uint64_t magnitude =
            *scaled < 0 ? 0 - static_cast<std::uint64_t>(*scaled) : static_cast<std::uint64_t>(*scaled);
        std::string digits = std::to_string(magnitude);
        // Padding to five digits keeps an integer digit. Scaled 7 becomes "00007" and then
        // "0.0007"; scaled -1234500 becomes "-123.4500".
        digits.insert(0, digits.size() < 5 ? 5 - digits.size() : 0, '0');
        const std::string written = (*scaled < 0 ? "-" : "") + digits.substr(0, digits.size() - 4) + "." +
                                    digits.substr(digits.size() - 4);
        const std::optional<engine::DecimalNumber> reread = engine::ParseDecimal(Widen(written));
        Check(reread && Canonical(*reread) == Canonical(*number), "a scaled integer states another value");
    }
    // An int32 reading, printed again by std::to_string, must state the decimal reading's value.
    if (const std::optional<std::int32_t> integer = engine::ParseInt32(text)) {
        const std::optional<engine::DecimalNumber> reread =
            engine::ParseDecimal(Widen(std::to_string(*integer)));
        Check(reread && Canonical(*reread) == Canonical(*number), "an integer states another value");
    }
    // A double reading must be finite, so a text beyond the range of double must be refused rather
    // than read as infinity.
    if (const std::optional<double> value = engine::ParseDouble(text)) {
        Check(std::isfinite(*value), "a number text gave no finite double");
    }
}

void CheckDates(const std::wstring& text) {
    for (engine::DateOrder order : {engine::DateOrder::MonthDayYear, engine::DateOrder::DayMonthYear}) {
        if (const std::optional<engine::CivilDate> date = engine::ParseDate(text, order)) {
            Check(date->year >= 1 && date->year <= 9999 && date->month >= 1 && date->month <= 12 &&
                      date->day >= 1 && date->day <= 31,
                  "a date outside the calendar");
            // A date's Julian day number must convert back to the very same calendar date.
            Check(engine::CivilFromJulianDay(engine::JulianDayNumber(*date)) == *date,
                  "a date and its day number differ");
            // A text that reads as a date must also read as a date-time on that date at
            // millisecond 0.
            const std::optional<engine::DateTimeValue> midnight = engine::ParseDateTime(text, order);
            Check(midnight && midnight->date == *date && midnight->millisecond == 0,
                  "a date reads otherwise as a date-time");
        }
        if (const std::optional<engine::DateTimeValue> value = engine::ParseDateTime(text, order)) {
            Check(value->millisecond >= 0 && value->millisecond < 86'400'000, "a time outside the day");
            Check(engine::CivilFromJulianDay(engine::JulianDayNumber(value->date)) == value->date,
                  "a date-time's date and its day number differ");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // For example, byte 0x45 gives width 1 + 5 = 6 and decimals 2 × 3 = 6.
    const int width = 1 + (data[0] & 0x1F);  // 1 to 32 characters
    const int decimals = (data[0] >> 5) * 3; // 0 to 21
    const std::wstring text = platform::CodePage::ToWide(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 65001);
    // IsBlankText and ParseLogical run here only for any fault they raise, and their results are
    // not checked.
    engine::IsBlankText(text);
    CheckNumber(text, width, decimals);
    CheckDates(text);
    engine::ParseLogical(text);
    return 0;
}

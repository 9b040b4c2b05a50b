#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Conversions of the texts the writers pass into column values, as a
// database provider makes them. Each returns nothing when the text does not
// convert; the caller raises its role's conversion error. No conversion ever
// gives a value other than the one the text states.

// Empty, or nothing but blanks (space, tab, CR, LF, VT, FF).
bool IsBlankText(std::wstring_view text);

// A decimal number as written: an optional sign, digits with an optional
// point, an optional exponent (e/E, sign, digits), blanks around it. The
// digits are kept exactly; the exponent only moves the point.
struct DecimalNumber {
    bool negative = false;      // never set for zero
    std::string integerDigits;  // without leading zeros; empty when the integer part is 0
    std::string fractionDigits; // as written, trailing zeros included

    bool IsZero() const;
};
std::optional<DecimalNumber> ParseDecimal(std::wstring_view text);

// The text a fixed-point column of `width` characters and `decimals`
// declared decimals stores: the number with at least `decimals` fraction
// digits when that fits, else its shortest exact form (trailing fraction
// zeros and a lone leading zero dropped). Nothing when even that is wider
// than the column: digits are never rounded away.
std::optional<std::string> FormatFixed(const DecimalNumber& number, int width, int decimals);

// number x 10^scale as an exact 64-bit integer (currency: scale 4). Nothing
// when a non-zero digit lies beyond the scale or the value overflows.
std::optional<std::int64_t> ToScaledInteger(const DecimalNumber& number, int scale);

std::optional<std::int32_t> ParseInt32(std::wstring_view text);

// A double from its decimal text (the nearest double, as strtod gives it),
// or "inf", "-inf", "infinity", "nan", "-nan" in any letter case.
std::optional<double> ParseDouble(std::wstring_view text);

struct CivilDate {
    int year = 0; // 1 to 9999
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// Which way a date written with slashes is read: the Visual FoxPro reader
// writes DD/MM/YYYY, the dBASE reader and Jet take MM/DD/YYYY.
enum class DateOrder { DayMonthYear, MonthDayYear };

// YYYY-MM-DD, YYYYMMDD, or D/M/YYYY in the given order (one or two digits
// for day and month, four for the year); a real calendar day.
std::optional<CivilDate> ParseDate(std::wstring_view text, DateOrder order);

struct DateTimeValue {
    CivilDate date;
    std::int32_t millisecond = 0; // of the day, 0 to 86,399,999
    bool operator==(const DateTimeValue&) const = default;
};

// Any date form of ParseDate (midnight), or a date and a time:
// - ISO: YYYY-MM-DD HH:MM[:SS[.fff]] (or 'T' between them);
// - a slashed date in the given order with HH:MM[:SS] and an optional AM/PM;
// - the Visual FoxPro reader's DateTime text, "M/D/YYYY  h : m : s  AM", whose
//   date is always month first and whose time has blanks around the colons.
// With AM/PM, 12 AM is midnight and 12 PM noon; hours 13 and more refuse it.
std::optional<DateTimeValue> ParseDateTime(std::wstring_view text, DateOrder order);

enum class Logical { False, True, Unknown };

// "1", T, Y, true, yes, -1 / "0", F, N, false, no (any letter case) / "?".
std::optional<Logical> ParseLogical(std::wstring_view text);

// Julian day numbers of the proleptic Gregorian calendar (1 January 2000 is
// 2451545, 30 December 1899 is 2415019), as Visual FoxPro stores them.
std::int64_t JulianDayNumber(const CivilDate& date);
CivilDate CivilFromJulianDay(std::int64_t julianDay);

} // namespace engine

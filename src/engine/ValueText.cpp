/*
 * Turns field texts into typed values: decimals kept as exact digit strings, 32-bit integers,
 * doubles, calendar dates, date-times and logicals, plus conversions between civil dates and
 * Julian day numbers. Number texts pass through ScanDecimal, which only locates sign, mantissa,
 * point and exponent; ParseDecimal builds a DecimalNumber from that shape, and FormatFixed,
 * ToScaledInteger and ParseInt32 work on the result. ParseDouble uses ScanDecimal only to vet the
 * text before strtod_l reads it. Dates and times share a position cursor: ReadDate leaves it after
 * the date for ReadTime to continue. The only shared state is the cached C locale.
 */
#include "ValueText.h"

#include "AsciiText.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace engine {

namespace {

// Only these six ASCII blanks count, so a no-break space or other Unicode space is not trimmed and
// makes a number or date fail.
bool IsBlankChar(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The result is a view into the caller's text, so it must not outlive that string.
std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && IsBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads a run of digits into `value`; false when there are fewer than
// `minDigits` or more than `maxDigits`.
bool ReadDigits(std::wstring_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    // A digit left over after `maxDigits` fails the read rather than splitting the run, so "12345"
    // with a limit of 4 is refused; `pos` still moves past the digits taken. Callers allow at most
    // 8 digits, so `value` stays within an int.
    int count = 0;
    value = 0;
    while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits) {
        value = value * 10 + (text[pos] - L'0');
        ++pos;
        ++count;
    }
    if (pos < text.size() && IsDigit(text[pos])) {
        return false; // more digits than allowed
    }
    return count >= minDigits;
}

void SkipBlanks(std::wstring_view text, std::size_t& pos) {
    while (pos < text.size() && IsBlankChar(text[pos])) {
        ++pos;
    }
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A year outside 1..9999 is refused; e.g. 2023-02-29 fails, 2024-02-29 passes.
bool IsRealDate(const CivilDate& date) {
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) {
        return false;
    }
    const int days = kDaysInMonth[date.month - 1] + ((date.month == 2 && IsLeapYear(date.year)) ? 1 : 0);
    return date.day <= days;
}

// The date at the start of `text`; `pos` ends after it. `slashed` tells
// whether it was written with slashes (and so in `order`).
std::optional<CivilDate> ReadDate(std::wstring_view text, std::size_t& pos, DateOrder order, bool& slashed) {
    // The length of the first digit run picks the form: 8 digits are YYYYMMDD, 4 followed by '-'
    // are ISO, 1 or 2 followed by '/' are slashed; anything else, such as "2024/03/15", fails.
    CivilDate date;
    const std::size_t start = pos;
    int first = 0;
    if (!ReadDigits(text, pos, 1, 8, first)) {
        return std::nullopt;
    }
    const std::size_t firstLength = pos - start;
    slashed = false;
    if (firstLength == 8) {
        // E.g. 20240315 gives 20240315/10000 = 2024, /100%100 = 3, %100 = 15.
        date = {first / 10000, first / 100 % 100, first % 100};
    } else if (firstLength == 4 && pos < text.size() && text[pos] == L'-') {
        ++pos;
        if (!ReadDigits(text, pos, 1, 2, date.month) || pos >= text.size() || text[pos] != L'-') {
            return std::nullopt;
        }
        ++pos;
        if (!ReadDigits(text, pos, 1, 2, date.day)) {
            return std::nullopt;
        }
        date.year = first;
    } else if (firstLength <= 2 && pos < text.size() && text[pos] == L'/') {
        ++pos;
        int second = 0;
        if (!ReadDigits(text, pos, 1, 2, second) || pos >= text.size() || text[pos] != L'/') {
            return std::nullopt;
        }
        ++pos;
        if (!ReadDigits(text, pos, 4, 4, date.year)) {
            return std::nullopt;
        }
        // E.g. "03/04/2024" is 4 March in MonthDayYear and 3 April in DayMonthYear.
        date.month = order == DateOrder::MonthDayYear ? first : second;
        date.day = order == DateOrder::MonthDayYear ? second : first;
        slashed = true;
    } else {
        return std::nullopt;
    }
    if (!IsRealDate(date)) {
        return std::nullopt;
    }
    return date;
}

// A time of day: h:m[:s[.fff]] with an optional AM/PM; `spaced` tells
// whether blanks stood around a colon (the Visual FoxPro reader's form).
std::optional<std::int32_t> ReadTime(std::wstring_view text, std::size_t pos, bool& spaced) {
    // `pos` is taken by value; the whole rest of the text after the time may only be blanks and
    // one AM or PM.
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    spaced = false;
    // Blanks are allowed on both sides of a colon; `spaced` turns true once any were skipped,
    // before or after it.
    auto colon = [&]() {
        const std::size_t before = pos;
        SkipBlanks(text, pos);
        if (pos >= text.size() || text[pos] != L':') {
            return false;
        }
        ++pos;
        const std::size_t afterColon = pos;
        SkipBlanks(text, pos);
        spaced = spaced || pos != afterColon || text[before] != L':';
        return true;
    };
    // Hour and minute are required; seconds and milliseconds are optional.
    if (!ReadDigits(text, pos, 1, 2, hour) || !colon() || !ReadDigits(text, pos, 1, 2, minute)) {
        return std::nullopt;
    }
    const std::size_t afterMinute = pos;
    if (colon()) {
        if (!ReadDigits(text, pos, 1, 2, second)) {
            return std::nullopt;
        }
        if (pos < text.size() && text[pos] == L'.') {
            ++pos;
            const std::size_t fractionStart = pos;
            if (!ReadDigits(text, pos, 1, 3, millisecond)) {
                return std::nullopt;
            }
            // Scales the fraction to milliseconds: ".5" reads 5 and becomes 500, ".05" reads 5 and
            // becomes 50.
            for (std::size_t n = pos - fractionStart; n < 3; ++n) {
                millisecond *= 10;
            }
        }
    } else {
        // A failed second colon() may have skipped blanks; the blanks are skipped again below
        // before the suffix is read.
        pos = afterMinute;
    }
    SkipBlanks(text, pos);
    const std::wstring_view suffix = text.substr(pos);
    // Only a suffix of exactly AM or PM in any case is taken. 12 AM becomes 0 and 12 PM stays 12;
    // 1 PM becomes 13; 0 AM stays 0, while 0 PM and hours above 12 are refused.
    if (EqualsIgnoringAsciiCase(suffix, L"AM") || EqualsIgnoringAsciiCase(suffix, L"PM")) {
        const bool pm = AsciiLower(suffix[0]) == L'p';
        if (hour > 12 || (pm && hour == 0)) {
            return std::nullopt;
        }
        if (hour == 12) {
            hour = 0;
        }
        if (pm) {
            hour += 12;
        }
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    // Without a suffix the hour is on a 24-hour clock.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // E.g. 13:45:30.250 gives ((13*60+45)*60+30)*1000+250 = 49,530,250.
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

// Where the parts of a decimal number's text are (see ParseDecimal), found
// without copying them.
struct DecimalShape {
    bool negative = false;
    std::wstring_view mantissa; // the digits with their point, if any
    std::size_t point = 0;      // how many digits come before the point
    long exponent = 0;
};

// "5." and ".5" pass, "." fails for want of digits; a second point ends the mantissa and then
// fails the check that the whole text was read. The exponent takes 1 to 4 digits, so "1e10000" is
// refused.
std::optional<DecimalShape> ScanDecimal(std::wstring_view text) {
    text = Trim(text);
    DecimalShape shape;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        shape.negative = text[pos] == L'-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    std::size_t digits = 0;
    std::size_t point = std::wstring_view::npos;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (IsDigit(c)) {
            ++digits;
        } else if (c == L'.' && point == std::wstring_view::npos) {
            point = digits;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // `mantissa` is a view into the trimmed text and so into the caller's string.
    shape.mantissa = text.substr(mantissaStart, pos - mantissaStart);
    shape.point = point == std::wstring_view::npos ? digits : point;
    if (pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
            negativeExponent = text[pos] == L'-';
            ++pos;
        }
        int value = 0;
        if (!ReadDigits(text, pos, 1, 4, value)) {
            return std::nullopt;
        }
        shape.exponent = negativeExponent ? -value : value;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return shape;
}

// Made once on first call and kept for the process; strtod_l reads with it so '.' is the point
// whatever the process locale says.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool IsBlankText(std::wstring_view text) {
    return Trim(text).empty();
}

// Relies on ParseDecimal having stripped leading zeros, so an empty integer part means zero.
bool DecimalNumber::IsZero() const {
    return integerDigits.empty() && fractionDigits.find_first_not_of('0') == std::string::npos;
}

// E.g. "-1.25e1": digits "125", point 1+1 = 2, giving integer "12" and fraction "5". "3e-2": point
// 1-2 = -1, so one zero is prefixed ("03") and the point set to 0, giving fraction "03". "1e2":
// point 3, so "00" is appended, giving integer "100".
std::optional<DecimalNumber> ParseDecimal(std::wstring_view text) {
    const std::optional<DecimalShape> shape = ScanDecimal(text);
    if (!shape) {
        return std::nullopt;
    }
    std::string digits;
    digits.reserve(shape->mantissa.size());
    for (const wchar_t c : shape->mantissa) {
        if (c != L'.') {
            digits += static_cast<char>(c);
        }
    }
    // The exponent moves the point; zeros fill in where it leaves the digits.
    long newPoint = static_cast<long>(shape->point) + shape->exponent;
    if (newPoint < 0) {
        digits.insert(0, static_cast<std::size_t>(-newPoint), '0');
        newPoint = 0;
    } else if (newPoint > static_cast<long>(digits.size())) {
        digits.append(static_cast<std::size_t>(newPoint) - digits.size(), '0');
    }
    DecimalNumber number;
    number.integerDigits = digits.substr(0, static_cast<std::size_t>(newPoint));
    number.fractionDigits = digits.substr(static_cast<std::size_t>(newPoint));
    const std::size_t firstNonZero = number.integerDigits.find_first_not_of('0');
    number.integerDigits.erase(0, firstNonZero == std::string::npos ? number.integerDigits.size()
                                                                    : firstNonZero);
    // "-0.00" comes out unsigned, so zero never carries a sign.
    number.negative = shape->negative && !number.IsZero();
    return number;
}

// Three forms are tried, widest first, and the first that fits wins. E.g. 3.5 with decimals 2:
// width 6 gives "3.50", width 3 gives "3.5". 0.125 with width 4: "0.125" is too wide, so ".125" is
// returned.
std::optional<std::string> FormatFixed(const DecimalNumber& number, int width, int decimals) {
    const std::string_view whole =
        number.integerDigits.empty() ? std::string_view("0") : std::string_view(number.integerDigits);
    const std::string_view fraction = number.fractionDigits;
    const std::size_t lastNonZero = fraction.find_last_not_of('0');
    const std::string_view trimmed =
        fraction.substr(0, lastNonZero == std::string_view::npos ? 0 : lastNonZero + 1);
    // The sign, the integer digits and, when there are any, the point and the
    // fraction digits followed by `zeros` zeros.
    auto compose = [&](std::string_view integer, std::string_view digits, std::size_t zeros) {
        std::string text;
        text.reserve(1 + integer.size() + 1 + digits.size() + zeros);
        if (number.negative) {
            text += '-';
        }
        text += integer;
        // The point appears only with fraction digits or padding, so 12 with decimals 0 is "12".
        if (!digits.empty() || zeros > 0) {
            text += '.';
            text += digits;
            text.append(zeros, '0');
        }
        return text;
    };
    const auto fits = [width](const std::string& text) {
        return text.size() <= static_cast<std::size_t>(width);
    };
    // The declared decimals, padded with zeros; else the fraction without its
    // trailing zeros; else, below one, without the leading zero.
    const std::size_t padding = decimals > 0 && fraction.size() < static_cast<std::size_t>(decimals)
                                    ? static_cast<std::size_t>(decimals) - fraction.size()
                                    : 0;
    // A fraction longer than `decimals` is kept whole, never cut: 1.2345 with decimals 2 stays
    // "1.2345" if it fits.
    if (std::string text = compose(whole, fraction, padding); fits(text)) {
        return text;
    }
    if (std::string text = compose(whole, trimmed, 0); fits(text)) {
        return text;
    }
    if (number.integerDigits.empty() && !trimmed.empty()) {
        if (std::string text = compose("", trimmed, 0); fits(text)) {
            return text;
        }
    }
    return std::nullopt;
}

// E.g. 12.3456 at scale 4 gives digits "123456"; 1.23 gives "123" plus "00", that is 12300. Zeros
// beyond the scale are ignored, so 1.00000 passes, but 1.00005 fails.
std::optional<std::int64_t> ToScaledInteger(const DecimalNumber& number, int scale) {
    std::string digits = number.integerDigits;
    for (std::size_t i = 0; i < number.fractionDigits.size(); ++i) {
        if (i < static_cast<std::size_t>(scale)) {
            digits += number.fractionDigits[i];
        } else if (number.fractionDigits[i] != '0') {
            return std::nullopt; // a digit the scale cannot hold
        }
    }
    if (number.fractionDigits.size() < static_cast<std::size_t>(scale)) {
        digits.append(static_cast<std::size_t>(scale) - number.fractionDigits.size(), '0');
    }
    // A negative value may reach 2^63 in magnitude, one more than the positive limit.
    const std::uint64_t limit = number.negative
                                    ? std::uint64_t{1} << 63
                                    : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // magnitude*10+digit stays within `limit` exactly when magnitude is at most
        // (limit-digit)/10, so the check needs no wider type.
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (number.negative) {
        // The magnitude 2^63 cannot be negated as an int64, so its minimum is returned directly.
        return magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                     : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

// Goes through the exact decimal path, so "1.0", " 42 " and "1e3" (1000) pass while "1.5" fails on
// its non-zero fraction.
std::optional<std::int32_t> ParseInt32(std::wstring_view text) {
    const std::optional<DecimalNumber> number = ParseDecimal(text);
    if (!number) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> value = ToScaledInteger(*number, 0);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// The special words are checked first because ScanDecimal refuses them. The sign is taken off
// `word` and put back after strtod_l, so that call only sees the unsigned text.
std::optional<double> ParseDouble(std::wstring_view text) {
    text = Trim(text);
    std::wstring_view word = text;
    bool negative = false;
    if (!word.empty() && (word.front() == L'-' || word.front() == L'+')) {
        negative = word.front() == L'-';
        word.remove_prefix(1);
    }
    if (EqualsIgnoringAsciiCase(word, L"inf") || EqualsIgnoringAsciiCase(word, L"infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (EqualsIgnoringAsciiCase(word, L"nan")) {
        return negative ? -std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::quiet_NaN();
    }
    // Vets the whole text, sign included; only ASCII digits, '.', 'e' or 'E' and an exponent sign
    // pass, so narrowing each wchar_t to char below keeps every character.
    if (!ScanDecimal(text)) {
        return std::nullopt;
    }
    // The text is plain ASCII now: a sign, digits, a point, an exponent.
    // Short ones (all but the longest) are copied onto the stack.
    char shortCopy[64];
    std::string longCopy;
    const char* ascii = shortCopy;
    if (word.size() < sizeof shortCopy) {
        *std::copy(word.begin(), word.end(), shortCopy) = '\0';
    } else {
        longCopy.assign(word.begin(), word.end());
        ascii = longCopy.c_str();
    }
    errno = 0;
    double value = strtod_l(ascii, nullptr, CLocale());
    // E.g. "1e400" overflows to infinity and is refused; an underflow to zero or a subnormal is
    // kept.
    if (!std::isfinite(value)) {
        return std::nullopt; // beyond the range of a double
    }
    return negative ? -value : value;
}

std::optional<CivilDate> ParseDate(std::wstring_view text, DateOrder order) {
    text = Trim(text);
    std::size_t pos = 0;
    bool slashed = false;
    std::optional<CivilDate> date = ReadDate(text, pos, order, slashed);
    // The whole trimmed text must be the date; trailing text fails.
    if (!date || pos != text.size()) {
        return std::nullopt;
    }
    return date;
}

std::optional<DateTimeValue> ParseDateTime(std::wstring_view text, DateOrder order) {
    text = Trim(text);
    const DateOrder otherOrder =
        order == DateOrder::MonthDayYear ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
    std::size_t pos = 0;
    bool slashed = false;
    std::optional<CivilDate> date = ReadDate(text, pos, order, slashed);
    // A lone date, valid or not, ends here; a valid one is taken as midnight.
    if (pos == text.size()) {
        return date ? std::optional<DateTimeValue>(DateTimeValue{*date, 0}) : std::nullopt;
    }
    if (!date) {
        // Only a slashed date can turn valid in the other order (see below).
        pos = 0;
        // Only a valid syntax that failed as a calendar day, such as "12/25/2024" in DayMonthYear,
        // is tried month first. Its result only vets the text: `date` stays empty until it is read
        // again below.
        if (!ReadDate(text, pos, otherOrder, slashed) || !slashed) {
            return std::nullopt;
        }
    }
    const std::size_t dateEnd = pos;
    // 'T' may follow only an ISO or eight-digit date; a slashed date needs at least one blank
    // before the time.
    if (!slashed && text[pos] == L'T') {
        ++pos;
    } else if (IsBlankChar(text[pos])) {
        SkipBlanks(text, pos);
    } else {
        return std::nullopt;
    }
    bool spaced = false;
    const std::optional<std::int32_t> millisecond = ReadTime(text, pos, spaced);
    if (!millisecond) {
        return std::nullopt;
    }
    if (slashed) {
        // The reader's DateTime text (blanks around the colons) writes its
        // date month first whatever the family.
        std::size_t again = 0;
        // A spaced time makes the date month first; otherwise it is read in `order` again, so a
        // date that only passed in the other order fails here. E.g. "03/04/2024 10 : 30" in
        // DayMonthYear becomes 4 March.
        date = ReadDate(text.substr(0, dateEnd), again, spaced ? DateOrder::MonthDayYear : order, slashed);
    }
    if (!date) {
        return std::nullopt;
    }
    return DateTimeValue{*date, *millisecond};
}

std::optional<Logical> ParseLogical(std::wstring_view text) {
    text = Trim(text);
    // The whole trimmed text must equal one word, compared ignoring ASCII case.
    for (std::wstring_view word : {L"1", L"-1", L"T", L"Y", L"true", L"yes"}) {
        if (EqualsIgnoringAsciiCase(text, word)) {
            return Logical::True;
        }
    }
    for (std::wstring_view word : {L"0", L"F", L"N", L"false", L"no"}) {
        if (EqualsIgnoringAsciiCase(text, word)) {
            return Logical::False;
        }
    }
    // "?" is matched exactly.
    if (text == L"?") {
        return Logical::Unknown;
    }
    return std::nullopt;
}

// Days from civil dates after H. Hinnant's public-domain algorithm, counted
// from 1 January 1970 (Julian day 2440588).
std::int64_t JulianDayNumber(const CivilDate& date) {
    // The year is counted from March so the leap day falls last; e.g. 1 January 2000 gives y 1999,
    // era 4, yearOfEra 399, dayOfYear 306, dayOfEra 146037, and 584388+146037-719468+2440588 =
    // 2451545.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 before dividing rounds toward minus infinity for years before 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 2440588;
}

// Runs JulianDayNumber backwards; subtracting 146096 rounds the era down for days before its
// origin.
CivilDate CivilFromJulianDay(std::int64_t julianDay) {
    const std::int64_t z = julianDay - 2440588 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDate{year, month, day};
}

} // namespace engine

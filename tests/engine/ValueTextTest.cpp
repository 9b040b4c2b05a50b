/*
 * Tests the conversions from text to values: decimal text parsed to a DecimalNumber and then
 * fitted to a fixed-width column, currency as a scaled integer, 32-bit integers, doubles, dates
 * and date-times in a given day/month order, logicals, Julian day numbers and blank text. The
 * parsers return an empty optional on refusal, and the local Show helpers print that as "none", so
 * each case compares against one string. The last test writes zero-padded digits with the engine's
 * writers and checks them against snprintf's output for the same number and width.
 */
#include "engine/ValueText.h"
#include "engine/DigitText.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

// Keeps ASCII characters and turns every other wchar_t into '?'. It is used only to label traces
// and failure messages.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        out += *p < 0x80 ? static_cast<char>(*p) : '?';
    }
    return out;
}

// Prints a date as zero-padded YYYY-MM-DD, or "none" for an empty optional.
std::string Show(const std::optional<CivilDate>& date) {
    if (!date) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
}

// Treats millisecond as the time since midnight. Example: 45296500 gives 12 hours
// (45296500/3600000), 34 minutes (754 % 60), 56 seconds (45296 % 60) and 500 ms, so the output is
// "12:34:56.500".
std::string Show(const std::optional<DateTimeValue>& value) {
    if (!value) {
        return "none";
    }
    char text[48];
    const int ms = value->millisecond;
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d.%03d", Show(value->date).c_str(), ms / 3600000,
                  ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

} // namespace

TEST(ValueText, NumbersKeepTheirDigitsInFixedPointColumns) {
    struct Case {
        const wchar_t* text;
        int width;
        int decimals;
        const char* stored; // nullptr: refused
    };
    // The examples show how FormatFixed fits a number to its column. Extra decimals are kept and
    // never rounded. Trailing zeros after the point and a leading zero before it are dropped only
    // when they are needed to fit: "12.3450000" in width 6 becomes "12.345", and "0.5" in width 2
    // becomes ".5". A number that still does not fit is refused.
    const Case cases[] = {
        {L"   12.50", 8, 2, "12.50"},
        {L"12.5", 8, 2, "12.50"},
        {L"-12.5", 8, 2, "-12.50"},
        {L"12.345", 8, 2, "12.345"},     // more decimals than declared: kept, never rounded
        {L"12.3450000", 6, 2, "12.345"}, // zeros beyond the point may go to make it fit
        {L"12.5", 4, 2, "12.5"},
        {L"0.5", 2, 1, ".5"},
        {L"-0.5", 3, 1, "-.5"},
        {L"123456", 5, 0, nullptr}, // too wide for its column
        {L"12.3456", 6, 2, nullptr},
        {L"1e-9", 12, 0, "0.000000001"},
        {L"1.5E3", 8, 2, "1500.00"},
        {L"+7", 3, 0, "7"},
        {L"-0.00", 5, 2, "0.00"},
        {L"0012", 4, 0, "12"},
        {L"12.", 4, 0, "12"},
        {L".5", 4, 2, "0.50"},
        {L"3.140000", 20, 6, "3.140000"},
        {L"-9223372036854775808", 20, 0, "-9223372036854775808"},
        {L"1,5", 10, 2, nullptr},
        {L"1 000", 10, 0, nullptr},
        {L"abc", 10, 2, nullptr},
        {L"", 10, 2, nullptr},
        {L".", 10, 2, nullptr},
        {L"1e", 10, 2, nullptr},
        {L"--1", 10, 2, nullptr},
        {L"1.2.3", 10, 2, nullptr},
        {L"*****", 10, 2, nullptr},
        {L"0x10", 10, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " in N(" + std::to_string(c.width) + "," + std::to_string(c.decimals) +
                     ")");
        // A text that ParseDecimal refuses never reaches FormatFixed, so both kinds of refusal
        // compare as "refused".
        const std::optional<DecimalNumber> number = ParseDecimal(c.text);
        const std::optional<std::string> stored =
            number ? FormatFixed(*number, c.width, c.decimals) : std::nullopt;
        EXPECT_EQ(stored.value_or("refused"), c.stored ? c.stored : "refused");
    }
}

TEST(ValueText, CurrencyIntegersAndDoublesAreExact) {
    struct Scaled {
        const wchar_t* text;
        std::optional<std::int64_t> value;
    };
    // Currency is held in units of 1/10000. For example, "12.3456" becomes 123456. A trailing zero
    // in a fifth decimal is accepted ("1.23450" becomes 12345), while a non-zero fifth decimal, or
    // a value beyond the int64 range, gives nullopt.
    const Scaled currency[] = {
        {L"12.3456", 123456},
        {L"-12.3456", -123456},
        {L"1.23450", 12345},
        {L"0.0001", 1},
        {L"300000.", 3000000000},
        {L"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
        {L"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
        {L"922337203685477.5808", std::nullopt},
        {L"1.23456", std::nullopt}, // a fifth decimal would be lost
    };
    // Each currency text must parse. ASSERT_TRUE returns from the whole test at the first one that
    // does not, because ToScaledInteger needs a number.
    for (const Scaled& c : currency) {
        SCOPED_TRACE(Narrow(c.text));
        const std::optional<DecimalNumber> number = ParseDecimal(c.text);
        ASSERT_TRUE(number);
        EXPECT_EQ(ToScaledInteger(*number, 4), c.value);
    }

    struct Integer {
        const wchar_t* text;
        std::optional<std::int32_t> value;
    };
    // A zero fraction is accepted ("5.0" gives 5), while any other fraction, or a value one beyond
    // INT32_MAX, is refused.
    const Integer integers[] = {{L"-5", -5},
                                {L"  42 ", 42},
                                {L"2147483647", 2147483647},
                                {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                {L"2147483648", std::nullopt},
                                {L"5.0", 5},
                                {L"5.5", std::nullopt},
                                {L"five", std::nullopt}};
    for (const Integer& c : integers) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(ParseInt32(c.text), c.value);
    }

    // These are exact comparisons, so ParseDouble must give the correctly rounded double, down to
    // the smallest denormal and up to the largest finite value.
    EXPECT_EQ(ParseDouble(L"3.140000"), 3.14);
    EXPECT_EQ(ParseDouble(L" -0.5 "), -0.5);
    EXPECT_EQ(ParseDouble(L"1e-9"), 1e-9);
    EXPECT_EQ(ParseDouble(L"0.1"), 0.1);
    EXPECT_EQ(ParseDouble(L"4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ParseDouble(L"1.7976931348623157e308"), std::numeric_limits<double>::max());
    // A text longer than most: one hundred digits of a third.
    EXPECT_EQ(ParseDouble(L"0." + std::wstring(100, L'3')), 1.0 / 3);
    EXPECT_EQ(ParseDouble(L"-inf"), -std::numeric_limits<double>::infinity());
    // value_or(0) turns a refused "-nan" into 0, which is not NaN, so a refusal fails this check.
    EXPECT_TRUE(std::isnan(ParseDouble(L"-nan").value_or(0)));
    // The refused texts include an overflow, a comma decimal, hexadecimal, empty text and trailing
    // garbage.
    for (const wchar_t* refused : {L"1e400", L"1,5", L"0x10", L"", L"nan1", L"1.5x"}) {
        EXPECT_EQ(ParseDouble(refused), std::nullopt) << Narrow(refused);
    }
}

TEST(ValueText, DatesAreReadInTheirFamilysOrderAndNeverGuessed) {
    constexpr DateOrder DMY = DateOrder::DayMonthYear;
    constexpr DateOrder MDY = DateOrder::MonthDayYear;
    struct Case {
        const wchar_t* text;
        DateOrder order;
        const char* date;
    };
    // An ambiguous text such as "03/04/2014" is read by the order it is given. A text that does
    // not fit that order gives none rather than a guess, and so do a two-digit year, a time part,
    // year 0, month 13 and 29 February outside leap years (1900 is not a leap year).
    const Case cases[] = {
        {L"2014-12-25", DMY, "2014-12-25"},   {L"2014-12-25", MDY, "2014-12-25"},
        {L" 25/12/2014 ", DMY, "2014-12-25"}, {L"25/12/2014", MDY, "none"},
        {L"12/25/2014", MDY, "2014-12-25"},   {L"03/04/2014", DMY, "2014-04-03"},
        {L"03/04/2014", MDY, "2014-03-04"},   {L"3/4/2014", MDY, "2014-03-04"},
        {L"20141225", DMY, "2014-12-25"},     {L"2000-02-29", DMY, "2000-02-29"},
        {L"2014-02-29", DMY, "none"},         {L"1900-02-29", DMY, "none"},
        {L"12/25/14", MDY, "none"}, // a two-digit year is a guess
        {L"  /  /    ", MDY, "none"},         {L"0000-01-01", DMY, "none"},
        {L"2014-13-01", DMY, "none"},         {L"2014-12-25 10:00:00", DMY, "none"},
        {L"9999-12-31", DMY, "9999-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(Show(ParseDate(c.text, c.order)), c.date);
    }
}

TEST(ValueText, DateTimesFromTheReadersTextAndFromIso) {
    constexpr DateOrder DMY = DateOrder::DayMonthYear;
    constexpr DateOrder MDY = DateOrder::MonthDayYear;
    struct Case {
        const wchar_t* text;
        DateOrder order;
        const char* value;
    };
    // In these cases 12 AM reads as hour 0 and 0 AM is also accepted, while 0 PM, 13 PM, minute
    // 60, hour 24, trailing words, an unknown separator and a two-digit year give none.
    const Case cases[] = {
        // The Visual FoxPro reader's text: month first, blanks round the colons.
        {L"1/1/2000  12 : 34 : 56  PM", DMY, "2000-01-01 12:34:56.000"},
        {L"1/1/2000  0 : 34 : 56  AM", DMY, "2000-01-01 00:34:56.000"},
        {L"12/25/2014  1 : 5 : 7  PM", DMY, "2014-12-25 13:05:07.000"},
        {L"12/30/1899  0 : 0 : 0  AM", MDY, "1899-12-30 00:00:00.000"},
        {L"1/1/2000  12 : 0 : 0  AM", DMY, "2000-01-01 00:00:00.000"},
        {L"1/1/2000  0 : 0 : 0  PM", DMY, "none"},
        {L"1/1/2000  13 : 0 : 0  PM", DMY, "none"},
        {L"1/1/2000  11 : 60 : 0  AM", DMY, "none"},
        // ISO and the family's own date order.
        {L"2014-12-25 23:59:58", DMY, "2014-12-25 23:59:58.000"},
        {L"2014-12-25T10:00:00.5", MDY, "2014-12-25 10:00:00.500"},
        {L"2014-12-25 07:08", MDY, "2014-12-25 07:08:00.000"},
        {L"25/12/2014 10:00", DMY, "2014-12-25 10:00:00.000"},
        {L"12/25/2014 10:00:01 PM", MDY, "2014-12-25 22:00:01.000"},
        {L"2014-12-25", DMY, "2014-12-25 00:00:00.000"},
        {L"2014-12-25 24:00:00", DMY, "none"},
        {L"2014-12-25 10:00:00 tomorrow", DMY, "none"},
        {L"2014-12-25X10:00", DMY, "none"},
        {L"12/30/88  0 : 0 : 0  AM", DMY, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(Show(ParseDateTime(c.text, c.order)), c.value);
    }
}

TEST(ValueText, LogicalsAndJulianDays) {
    // Each of these spellings, case-insensitive and "-1" included, reads as True, and the next
    // list reads as False. "?" is the only text shown that gives Unknown, and texts that match
    // none of these give nullopt.
    for (const wchar_t* text : {L"1", L"T", L"t", L"Y", L"y", L"true", L"YES", L"-1"}) {
        EXPECT_EQ(ParseLogical(text), Logical::True) << Narrow(text);
    }
    for (const wchar_t* text : {L"0", L"F", L"f", L"N", L"n", L"False", L"no", L" 0 "}) {
        EXPECT_EQ(ParseLogical(text), Logical::False) << Narrow(text);
    }
    EXPECT_EQ(ParseLogical(L"?"), Logical::Unknown);
    for (const wchar_t* text : {L"2", L"TF", L"x", L"F N"}) {
        EXPECT_EQ(ParseLogical(text), std::nullopt) << Narrow(text);
    }

    struct Day {
        CivilDate date;
        std::int64_t julian;
    };
    // The table fixes the day-number mapping in both directions. It runs through proleptic
    // Gregorian dates down to year 1 (1-1-1 is 1721426), includes 1899-12-30 as 2415019, and goes
    // up to 9999-12-31.
    const Day days[] = {{{2000, 1, 1}, 2451545},   {{1899, 12, 30}, 2415019}, {{1, 1, 1}, 1721426},
                        {{9999, 12, 31}, 5373484}, {{1582, 10, 15}, 2299161}, {{2023, 12, 31}, 2460310},
                        {{2000, 2, 29}, 2451604}};
    for (const Day& d : days) {
        EXPECT_EQ(JulianDayNumber(d.date), d.julian) << Show(d.date);
        EXPECT_EQ(CivilFromJulianDay(d.julian), d.date) << d.julian;
    }
    EXPECT_TRUE(IsBlankText(L" \t\r\n"));
    EXPECT_TRUE(IsBlankText(L""));
    EXPECT_FALSE(IsBlankText(L" x "));
}

TEST(ValueText, DigitsWrittenAsPrintfWritesThem) {
    // Zero-padded numbers against printf's %0*lld, signs and overlong values included.
    const long long numbers[] = {0, 7, 42, 999, 2024, 9999, 12345, -1, -42, -2024, LLONG_MAX, LLONG_MIN};
    // Widths 1 to 4 include widths narrower than the number, which must not be cut, and negative
    // numbers, where printf puts the sign before the zeros (-1 in width 3 gives "-01"). LLONG_MIN
    // is included because it cannot be negated in a long long.
    for (const long long number : numbers) {
        for (const int width : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::to_string(number) + " in " + std::to_string(width));
            char expected[32];
            std::snprintf(expected, sizeof expected, "%0*lld", width, number);
            char written[32];
            // PutZeroPadded writes no terminator and returns the end pointer, so the string is
            // built from the range.
            char* end = engine::PutZeroPadded(written, number, width);
            EXPECT_EQ(std::string(written, end), expected);
        }
    }
    char text[32];
    // A year below 1000 is still written with four digits.
    EXPECT_EQ(std::string(text, engine::PutIsoDate(text, engine::CivilDate{987, 3, 4})), "0987-03-04");
    // The last millisecond of a day: its milliseconds are left out.
    EXPECT_EQ(std::string(text, engine::PutTimeOfDay(text, 86'399'999)), "23:59:59");
}

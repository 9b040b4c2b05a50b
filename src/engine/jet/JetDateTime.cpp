/*
 * Converts between a calendar day with a millisecond of the day and Jet's day-number doubles,
 * counting days through Julian day numbers offset to 1899-12-30.
 */
#include "JetDateTime.h"

#include <cmath>
#include <ctime>

namespace engine::jet {

namespace {
constexpr std::int64_t kJulianDayOf18991230 = 2415019;
constexpr double kMillisecondsPerDay = 86400000.0;
} // namespace

double ToJetDate(const CivilDate& date, std::int32_t millisecond) {
    // For 1900-01-01, whose Julian day number is 2415021, days is 2.
    const std::int64_t days = JulianDayNumber(date) - kJulianDayOf18991230;
    const double time = millisecond / kMillisecondsPerDay;
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

std::optional<DateTimeValue> FromJetDate(double value) {
    // Years 1 to 9999 lie within +-3,000,000 days of 1899-12-30.
    if (!(value > -700000.0 && value < 3000000.0)) {
        return std::nullopt;
    }
    auto days = static_cast<std::int64_t>(std::trunc(value));
    // The fraction is taken without its sign, matching ToJetDate's encoding before 1899-12-30:
    // -1.25 gives days -1 and millisecond 21600000.
    auto millisecond =
        static_cast<std::int64_t>(std::llround(std::fabs(value - std::trunc(value)) * kMillisecondsPerDay));
    // Rounding can reach a full day, for example with a fraction of 0.9999999999. That day then
    // rolls into the next one, away from zero.
    if (millisecond >= 86400000) {
        millisecond -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    const DateTimeValue result{CivilFromJulianDay(days + kJulianDayOf18991230),
                               static_cast<std::int32_t>(millisecond)};
    if (result.date.year < 1 || result.date.year > 9999) {
        return std::nullopt;
    }
    return result;
}

double JetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX call; tm_year counts from 1900 and tm_mon from 0.
    localtime_r(&now, &local);
    return ToJetDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                     ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000);
}

} // namespace engine::jet

#include "JetDateTime.h"

#include <ctime>

namespace engine::jet {

namespace {
constexpr std::int64_t kJulianDayOf18991230 = 2415019;
constexpr double kMillisecondsPerDay = 86400000.0;
} // namespace

double ToJetDate(const CivilDate& date, std::int32_t millisecond) {
    const std::int64_t days = JulianDayNumber(date) - kJulianDayOf18991230;
    const double time = millisecond / kMillisecondsPerDay;
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

double JetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ToJetDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                     ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000);
}

} // namespace engine::jet

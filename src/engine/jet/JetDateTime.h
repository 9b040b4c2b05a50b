#pragma once

#include "engine/ValueText.h"

#include <cstdint>
#include <optional>

namespace engine::jet {

// A Date/Time value as Jet keeps it: days since 1899-12-30 as the whole part,
// the time of day as the fraction. Before that day the whole part is the
// (negative) day number and the time is subtracted: 1899-12-29 06:00 is -1.25.
double ToJetDate(const CivilDate& date, std::int32_t millisecond);
// The calendar day and the millisecond of the day of a Jet date (rounded to
// the millisecond); nothing outside the years 1 to 9999.
std::optional<DateTimeValue> FromJetDate(double value);
// The local time now, to the second.
double JetNow();

} // namespace engine::jet

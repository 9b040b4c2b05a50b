#pragma once

#include <cstdint>

namespace engine::jet {

// A Date/Time value as Jet keeps it: days since 1899-12-30 as the whole part,
// the time of day as the fraction. Before that day the whole part is the
// (negative) day number and the time is subtracted: 1899-12-29 06:00 is -1.25.
struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

double ToJetDate(const CivilDateTime& value);
// The local time now, to the second.
double JetNow();

} // namespace engine::jet

#pragma once

#include "ValueText.h"

namespace engine {

// Numbers written digit by digit into a caller's buffer, as printf's %0Nd
// writes them (at least `width` characters, zeros after a minus sign),
// without a format string or the heap. Each returns the end of what it wrote.
constexpr char* PutZeroPadded(char* out, long long value, int width) {
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = ~magnitude + 1;
        --width;
    }
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = count; i < width; ++i) {
        *out++ = '0';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

// YYYY-MM-DD.
constexpr char* PutIsoDate(char* out, const CivilDate& date) {
    out = PutZeroPadded(out, date.year, 4);
    *out++ = '-';
    out = PutZeroPadded(out, date.month, 2);
    *out++ = '-';
    return PutZeroPadded(out, date.day, 2);
}

// hh:mm:ss of a millisecond of the day (the milliseconds left out).
constexpr char* PutTimeOfDay(char* out, long long millisecond) {
    const long long seconds = millisecond / 1000;
    out = PutZeroPadded(out, seconds / 3600, 2);
    *out++ = ':';
    out = PutZeroPadded(out, seconds / 60 % 60, 2);
    *out++ = ':';
    return PutZeroPadded(out, seconds % 60, 2);
}

} // namespace engine

/*
 * Turns reader texts into the texts handed to the engine: the whitespace is trimmed, the engine
 * parses the date or date-time, and IsoText writes the ISO form into a stack buffer.
 */
#include "ReaderTextConversions.h"

#include "dbf/FieldConversions.h"
#include "engine/DigitText.h"

namespace exporting {

namespace {

std::wstring IsoText(const engine::CivilDate& date, const int* millisecond) {
    // The buffer holds the date, one blank, and the time of day.
    char buffer[48];
    char* end = engine::PutIsoDate(buffer, date);
    if (millisecond != nullptr) {
        *end++ = ' ';
        end = engine::PutTimeOfDay(end, *millisecond);
    }
    return std::wstring(buffer, end);
}

} // namespace

std::optional<std::wstring> LogicalValue(const std::wstring& text) {
    const std::wstring letter = TrimWhiteSpace(text);
    // An empty text, or one of several letters such as "TT", gives nothing.
    if (letter.size() != 1) {
        return std::nullopt;
    }
    switch (letter[0]) {
    case L'T':
    case L't':
    case L'Y':
    case L'y':
        return L"1";
    case L'F':
    case L'f':
    case L'N':
    case L'n':
        return L"0";
    default:
        return std::nullopt;
    }
}

std::optional<std::wstring> IsoDate(const std::wstring& text, engine::DateOrder order) {
    const std::optional<engine::CivilDate> date = engine::ParseDate(TrimWhiteSpace(text), order);
    if (!date) {
        return std::nullopt;
    }
    return IsoText(*date, nullptr);
}

std::optional<std::wstring> IsoDateTime(const std::wstring& text) {
    // The reader's form is always month first, whatever order is given here.
    const std::optional<engine::DateTimeValue> value =
        engine::ParseDateTime(TrimWhiteSpace(text), engine::DateOrder::MonthDayYear);
    if (!value) {
        return std::nullopt;
    }
    // The value is copied into a local so that its address can be passed.
    const int millisecond = value->millisecond;
    return IsoText(value->date, &millisecond);
}

} // namespace exporting

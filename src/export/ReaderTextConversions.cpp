#include "ReaderTextConversions.h"

#include "dbf/FieldConversions.h"

#include <cstdio>

namespace exporting {

namespace {

std::wstring IsoText(const engine::CivilDate& date, const int* millisecond) {
    wchar_t buffer[32];
    if (millisecond == nullptr) {
        std::swprintf(buffer, std::size(buffer), L"%04d-%02d-%02d", date.year, date.month, date.day);
    } else {
        const int seconds = *millisecond / 1000;
        std::swprintf(buffer, std::size(buffer), L"%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                      date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return buffer;
}

} // namespace

std::optional<std::wstring> LogicalValue(const std::wstring& text) {
    const std::wstring letter = TrimWhiteSpace(text);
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
    const int millisecond = value->millisecond;
    return IsoText(value->date, &millisecond);
}

} // namespace exporting

#pragma once

#include "engine/ValueText.h"

#include <optional>
#include <string>

// How the writers turn a reader's field texts into the texts they hand to
// the engine. Nothing means the field stays unset.
namespace exporting {

// "1" for T, t, Y or y; "0" for F, f, N or n (blanks around the letter are
// not looked at); nothing for any other text (a blank, '?', an empty text).
std::optional<std::wstring> LogicalValue(const std::wstring& text);

// A reader's date text (DD/MM/YYYY from the Visual FoxPro reader, MM/DD/YYYY
// from the dBASE reader) as YYYY-MM-DD, the one form no engine can read the
// wrong way round; nothing for a blank date or one that names no calendar day.
std::optional<std::wstring> IsoDate(const std::wstring& text, engine::DateOrder order);

// The Visual FoxPro reader's DateTime text as YYYY-MM-DD hh:mm:ss, the time
// of day kept; nothing when it names no date and time (an empty field reads
// as a day before the calendar's start).
std::optional<std::wstring> IsoDateTime(const std::wstring& text);

} // namespace exporting

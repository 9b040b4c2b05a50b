#pragma once

#include "JetCell.h"
#include "JetColumn.h"
#include "engine/Value.h"

namespace engine::jet {

// The cell Jet makes of a value set on a column, as it converts the texts
// the writers pass: numbers in the English form ("1234.5", exponents
// allowed), whole-number columns rounding half to even, currency exactly to
// four decimals, dates and date-times in ISO or month-first form (or as a
// day number), Yes/No from "0"/"1", true/false, yes/no or any number. Bytes go
// to OLE Object and Binary columns; a text set on one of them is stored as
// its UTF-16 bytes. A null or empty value gives NULL (No for Yes/No).
//
// Raises DaoError kConversionError when the value does not convert, and
// kFieldTooSmall when it is longer than its Text or Binary column.
JetCell ConvertForJet(const JetColumn& column, const Value& value);

} // namespace engine::jet

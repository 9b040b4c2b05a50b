#pragma once

#include "DbfTableLayout.h"
#include "Value.h"
#include "ValueText.h"

namespace engine {

class MemoFileWriter;

// The bytes of one field, as the column's type stores them.
//
// Texts are taken as a provider takes them: numbers from their digits,
// dates in ISO or the given slashed order, logicals from 0/1 and the
// readers' letters; bytes go to binary and text columns unchanged. Null,
// empty and (outside text and memo columns) blank texts store the column's
// blank. A value that does not convert raises DbfTableError(ValueRefused),
// a text wider than its column DbfTableError(ValueTooLong); the field is
// then left as it was.
//
// Both return whether a Varchar/Varbinary field holds fewer bytes than its
// width (the length then stands in its last byte, and _NullFlags tells so).
bool WriteBlankField(const DbfTableLayout& layout, const DbfColumn& column, char* field);
bool EncodeField(const DbfTableLayout& layout, const DbfColumn& column, const Value& value, DateOrder order,
                 MemoFileWriter* memo, char* field);

} // namespace engine

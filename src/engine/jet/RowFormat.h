#pragma once

#include "JetCell.h"
#include "JetColumn.h"
#include "TableDefinition.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::jet {

// A value in the form the row stores it. `present` is the value's null-mask
// bit (for Yes/No: the value itself); `bytes` are its fixed bytes or its
// variable-length data. A Memo/OLE value holds its content until the long
// value writer turns it into the 12-byte reference the row keeps.
struct EncodedValue {
    bool present = false;
    std::vector<std::uint8_t> bytes;
};

// Raises DaoError when the cell does not suit the column: kFieldTooSmall for
// a text or binary value longer than the column, a long value beyond
// kMaxLongValue; kConversionError for a number out of the column's range or
// a cell of another kind.
EncodedValue EncodeValue(const JetColumn& column, const JetCell& cell);

// The length of the row these values make, and the row itself: column
// count, fixed area, variable data, end-of-data offset, variable offsets in
// reverse order, variable count and null mask.
std::size_t RowLength(const TableDefinition& table, std::span<const EncodedValue> values);
std::vector<std::uint8_t> EncodeRow(const TableDefinition& table, std::span<const EncodedValue> values);

// The values of a stored row (long values as their 12-byte references, for
// the caller to follow); false when the row is malformed.
bool DecodeRow(const TableDefinition& table, std::span<const std::uint8_t> row,
               std::vector<EncodedValue>& out);
// The cell of a decoded value of a column that is not a Memo/OLE column.
JetCell DecodeValue(const JetColumn& column, const EncodedValue& value);

} // namespace engine::jet

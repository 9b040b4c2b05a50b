#pragma once

#include "IndexDefinition.h"
#include "JetCell.h"
#include "JetColumn.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::jet {

// Why the index cannot be kept on these columns: it covers none or more
// than ten (Jet's limit), names a column the table lacks, or covers a column
// whose type has no key below (Memo, OLE Object). Empty when it can.
std::string IndexRefusal(const IndexDefinition& index, std::span<const JetColumn> columns);

// The bytes by which an index sorts a row: for each of its columns a flag
// (0x7F for a value, 0x00 for NULL), then the value, in an order that plain
// byte comparison keeps:
//   Byte                         the byte;
//   Integer, Long, Currency      big-endian, with the sign bit flipped;
//   Single, Double, Date/Time    big-endian, the sign bit flipped when it is
//                                clear and every bit flipped when it is set;
//   Yes/No                       0x00 for Yes, 0xFF for No (never NULL: no
//                                value is No, as the row stores it);
//   Binary                       groups of eight bytes, the last one padded
//                                with zeros, each followed by 9 when another
//                                group follows it, else by the number of
//                                bytes it holds (an empty value has none);
//   Text                         its key in the General sort order.
// The index must be one IndexRefusal accepts, and the cells ones that
// EncodeValue takes for their columns.
std::vector<std::uint8_t> IndexKey(const IndexDefinition& index, std::span<const JetColumn> columns,
                                   std::span<const JetCell> cells);

// Whether the row gets an entry in the index at all: one that ignores NULLs
// leaves out rows whose cells in its columns are all NULL.
bool HasIndexEntry(const IndexDefinition& index, std::span<const JetColumn> columns,
                   std::span<const JetCell> cells);

} // namespace engine::jet

#pragma once

#include "IndexDefinition.h"
#include "JetCell.h"
#include "JetColumn.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::jet {

// The bytes by which an index sorts a row: for each of its columns a flag
// (0x7F for a value, 0x00 for NULL), then the value, in an order that plain
// byte comparison keeps. Long Integer values are big-endian with the sign
// bit flipped; texts are keyed in the General sort order. Indexes on other
// column types are not made.
std::vector<std::uint8_t> IndexKey(const IndexDefinition& index, std::span<const JetColumn> columns,
                                   std::span<const JetCell> cells);

// Whether the row gets an entry in the index at all.
bool HasIndexEntry(const IndexDefinition& index, std::span<const JetCell> cells);

} // namespace engine::jet

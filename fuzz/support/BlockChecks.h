#pragma once

#include "dbf/MemoBlockBuffer.h"

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// What a memo block reader hands out must hold together: a length of 0 or
// more, a buffer exactly when the length is above 0 (or the block is empty),
// the data no longer than the memo file, and zeros after the data.
void CheckBlock(std::int64_t length, const MemoBlockBuffer& buffer, std::size_t memoSize);

} // namespace fuzzsupport

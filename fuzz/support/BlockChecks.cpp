/*
 * Aborts, through Check, when a memo block's length and buffer disagree, so the fuzz run keeps the
 * input that broke the rule.
 */
#include "BlockChecks.h"

#include "Check.h"

namespace fuzzsupport {

void CheckBlock(std::int64_t length, const MemoBlockBuffer& buffer, std::size_t memoSize) {
    Check(length >= 0, "a negative block length");
    Check(static_cast<std::uint64_t>(length) < memoSize || length == 0, "a block longer than its memo file");
    if (buffer.IsNull()) {
        Check(length == 0, "a block length without a buffer");
        return;
    }
    // The buffer must be strictly longer than the data: a length of 10 needs at least 11 bytes,
    // and every byte from index 10 on must be zero.
    Check(buffer.Size() > static_cast<std::size_t>(length), "no zero byte after the block's data");
    for (std::size_t i = static_cast<std::size_t>(length); i < buffer.Size(); ++i) {
        Check(buffer.Data()[i] == 0, "a byte after the block's data is not zero");
    }
}

} // namespace fuzzsupport

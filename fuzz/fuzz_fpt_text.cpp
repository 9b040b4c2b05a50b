// The .FPT memo text and stored-bytes readers on a fuzzed memo file. The
// first four bytes give one block number to read besides blocks -1 to 15 and
// the extreme ones.
#include "dbf/FptMemoFile.h"
#include "support/Check.h"
#include "support/MemoBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FptMemoFile memo;
    memo.Attach(fuzzsupport::WriteMemoBesideTable("t.FPT", data, size));
    fuzzsupport::Check(memo.EnsureOpen(), "the scratch memo file does not open");
    for (std::int32_t block : fuzzsupport::BlocksToRead(data, size)) {
        fuzzsupport::Check(memo.ReadText(block).size() <= size, "a memo text longer than its file");
        fuzzsupport::Check(memo.ReadStoredBytes(block).size() <= size, "a memo's bytes longer than its file");
    }
    return 0;
}

// The .FPT memo text reader on a fuzzed memo file. The first four bytes give
// one block number to read besides blocks -1 to 15 and the largest.
#include "dbf/FptMemoFile.h"
#include "support/MemoBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FptMemoFile memo;
    fuzzsupport::ReadMemoBlocks(memo, "t.FPT", data, size,
                                [&memo](std::int32_t block) { return memo.ReadText(block); });
    return 0;
}

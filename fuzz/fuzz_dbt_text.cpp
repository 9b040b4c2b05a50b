// The .DBT memo text reader (dBASE III end marks and dBASE IV block headers)
// on a fuzzed memo file. The first four bytes give one block number to read
// besides blocks -1 to 15 and the largest.
#include "dbf/DbtMemoFile.h"
#include "support/MemoBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DbtMemoFile memo;
    fuzzsupport::ReadMemoBlocks(memo, "t.DBT", data, size,
                                [&memo](std::int32_t block) { return memo.ReadText(block); });
    return 0;
}

// The .DBT block reader of the dBASE and FoxBASE reader (dBASE IV binary
// blocks for the writers) on a fuzzed memo file: the blocks the first four
// bytes name, -1 to 15 and the extreme ones, each also as text with blanks
// and trailing letters as a field holds it.
#include "dbf/dbFoxBASE.h"
#include "support/BlockChecks.h"
#include "support/Check.h"
#include "support/MemoBlocks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dbFoxBASE reader;
    fuzzsupport::Check(reader.OpenSource(fuzzsupport::WriteMemoBesideTable("t.DBT", data, size)),
                       "the scratch table does not open");
    MemoBlockBuffer buffer;
    for (std::int32_t block : fuzzsupport::BlocksToRead(data, size)) {
        for (const std::wstring& text : {std::to_wstring(block), L"  " + std::to_wstring(block) + L"x"}) {
            const std::int64_t length = reader.ReadDbtMemoBlock(text, buffer);
            fuzzsupport::CheckBlock(length, buffer, size);
        }
    }
    return 0;
}

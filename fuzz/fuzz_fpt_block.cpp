// The .FPT block reader of the Visual FoxPro reader (General and Picture
// objects for the writers) on a fuzzed memo file: the blocks the first four
// bytes name, -1 to 15 and the extreme ones, each also as text with blanks
// and trailing letters as a field holds it.
#include "dbf/dbfFoxPro.h"
#include "support/BlockChecks.h"
#include "support/Check.h"
#include "support/MemoBlocks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dbfFoxPro reader;
    fuzzsupport::Check(reader.OpenSource(fuzzsupport::WriteMemoBesideTable("t.FPT", data, size)),
                       "the scratch table does not open");
    MemoBlockBuffer buffer;
    for (std::int32_t block : fuzzsupport::BlocksToRead(data, size)) {
        for (const std::wstring& text : {std::to_wstring(block), L"  " + std::to_wstring(block) + L"x"}) {
            const std::int64_t length = reader.ReadFptMemoBlock(text, buffer);
            fuzzsupport::CheckBlock(length, buffer, size);
        }
    }
    return 0;
}

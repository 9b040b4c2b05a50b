#include "MemoBlocks.h"

#include "ScratchFolder.h"
#include "platform/ApplicationState.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace fuzzsupport {

void ReadMemoBlocks(MemoFile& memo, const std::string& memoName, const std::uint8_t* data, std::size_t size,
                    const std::function<std::wstring(std::int32_t)>& readText) {
    static platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);

    const ScratchFolder& folder = ScratchFolder::Instance();
    folder.Write(memoName, data, size);
    memo.Attach(folder.Path("t.dbf"));
    if (!memo.EnsureOpen()) {
        std::fprintf(stderr, "broken: the scratch memo file does not open\n");
        std::abort();
    }
    std::int32_t stated = 0;
    if (size >= 4) {
        stated = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
    }
    auto read = [&](std::int32_t block) {
        if (readText(block).size() > size) {
            std::fprintf(stderr, "broken: block %d gave a text longer than the memo file\n", block);
            std::abort();
        }
    };
    read(stated);
    for (std::int32_t block = -1; block < 16; ++block) {
        read(block);
    }
    read(std::numeric_limits<std::int32_t>::max());
    read(std::numeric_limits<std::int32_t>::min());
}

} // namespace fuzzsupport

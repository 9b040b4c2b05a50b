/*
 * Sets up memo fuzz targets: the input becomes a memo file beside an empty scratch table, and the
 * blocks to read mix one from the input with fixed edge values.
 */
#include "MemoBlocks.h"

#include "ScratchFolder.h"
#include "platform/ApplicationState.h"

#include <limits>

namespace fuzzsupport {

std::wstring WriteMemoBesideTable(const std::string& memoName, const std::uint8_t* data, std::size_t size) {
    // One state per process, installed and marked running on each call, so loops that poll the
    // running flag keep going.
    static platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);
    const ScratchFolder& folder = ScratchFolder::Instance();
    folder.Write(memoName, data, size);
    return folder.Write("t.dbf", nullptr, 0);
}

std::vector<std::int32_t> BlocksToRead(const std::uint8_t* data, std::size_t size) {
    std::vector<std::int32_t> blocks;
    if (size >= 4) {
        // Bytes 01 00 00 80 give 0x80000001, read as -2147483647.
        blocks.push_back(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24));
    }
    for (std::int32_t block = -1; block < 16; ++block) {
        blocks.push_back(block);
    }
    blocks.push_back(std::numeric_limits<std::int32_t>::max());
    blocks.push_back(std::numeric_limits<std::int32_t>::min());
    return blocks;
}

} // namespace fuzzsupport

#pragma once

#include "dbf/MemoFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzzsupport {

// Writes a fuzzed memo file beside a scratch table, attaches the memo reader
// to it and reads the block that the input's first four bytes name
// (little-endian, signed), blocks -1 to 15 and the largest block number. A
// memo text never holds more characters than the file has bytes.
void ReadMemoBlocks(MemoFile& memo, const std::string& memoName, const std::uint8_t* data, std::size_t size,
                    const std::function<std::wstring(std::int32_t)>& readText);

} // namespace fuzzsupport

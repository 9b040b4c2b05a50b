#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

// Writes a fuzzed memo file under memoName beside an empty scratch table and
// returns the table's path; the memo readers find it from there.
std::wstring WriteMemoBesideTable(const std::string& memoName, const std::uint8_t* data, std::size_t size);

// The blocks a memo target reads: the one the input's first four bytes name
// (little-endian, signed), blocks -1 to 15, and the largest and smallest
// block numbers.
std::vector<std::int32_t> BlocksToRead(const std::uint8_t* data, std::size_t size);

} // namespace fuzzsupport

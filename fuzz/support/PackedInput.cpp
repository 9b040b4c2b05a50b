/*
 * Splits one fuzz input into a code page, a table file and a memo file, and both files point into
 * the input's own bytes.
 */
#include "PackedInput.h"

namespace fuzzsupport {

const int kFuzzCodePages[] = {1252, 437, 850, 866, 1250, 1251, 874, 932, 936, 949, 950, 65001, 28591, 20866};
const std::size_t kFuzzCodePageCount = sizeof(kFuzzCodePages) / sizeof(kFuzzCodePages[0]);

PackedInput PackedInput::Unpack(const std::uint8_t* data, std::size_t size) {
    PackedInput input;
    if (size < 5) {
        input.table = data;
        input.tableSize = size;
        return input;
    }
    // Byte 0 wraps around the list: there are 14 pages, so 14 picks 1252 again.
    input.codePage = kFuzzCodePages[data[0] % kFuzzCodePageCount];
    const std::size_t stated = static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8 |
                               static_cast<std::size_t>(data[3]) << 16 |
                               static_cast<std::size_t>(data[4]) << 24;
    const std::size_t rest = size - 5;
    input.table = data + 5;
    // A stated length beyond what remains is cut: 100 stated with 60 bytes left gives a 60-byte
    // table and an empty memo.
    input.tableSize = stated < rest ? stated : rest;
    input.memo = input.table + input.tableSize;
    input.memoSize = rest - input.tableSize;
    return input;
}

} // namespace fuzzsupport

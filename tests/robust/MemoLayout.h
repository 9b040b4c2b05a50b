#pragma once

#include "RecoveredTable.h"

#include <cstddef>
#include <vector>

namespace testsupport {

// Where each memo of a healthy table lies in its memo file, worked out from
// the table's memo pointers and the memo file's own bytes.
struct MemoExtent {
    int record;
    int field;
    std::size_t blockStart;
    std::size_t end; // after its last byte: text, end marks included
};

struct MemoLayout {
    bool fpt = false; // .FPT (big-endian block headers), else .DBT
    std::size_t blockSize = 0;
    std::vector<MemoExtent> memos;

    static MemoLayout Of(const TableFiles& files, const TableLayout& layout);

    // The memos that hold the byte at offset.
    std::vector<const MemoExtent*> Holding(std::size_t offset) const;
    // Whether the memo of (record, field) lies wholly before offset.
    bool EndsBefore(int record, int field, std::size_t offset) const;
};

} // namespace testsupport

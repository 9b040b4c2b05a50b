#pragma once

#include <cstdint>

// One row of the records list: which record it shows and the byte shift that
// was in effect when the row was added. Its texts are read when it is shown.
struct RecordRow {
    std::int32_t record = 0;
    std::int32_t shiftStart = 0;
    std::int32_t shiftBytes = 0;
    // An empty memo cell from the second column on reads "MEMO" (rows of a
    // load); rows that a shift reads again show it empty.
    bool markEmptyMemo = true;
};

#pragma once

#include <string>
#include <vector>

// How a reader's last save ended, for the notice after it. A save returns
// only a bool; this says what lies behind it.
struct SaveResult {
    bool succeeded = false;                // what the save returned
    bool stopped = false;                  // Stop ended the copy before the last record
    int recordsWritten = 0;                // records the target took
    int recordsRefused = 0;                // records the target refused, skipped
    std::vector<std::wstring> outputPaths; // the files written, the main one first
    std::wstring reason;                   // why nothing, or not everything, was written
    bool addedToExisting = false;          // the records went into a table that was there before
    int recordsInTable = 0;                // what that table holds afterwards
};

#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs a program (looked up on PATH) to its end and collects what it printed.
struct ProcessResult {
    int exitCode = -1; // -1 when it could not start or was killed by a signal
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

} // namespace testsupport

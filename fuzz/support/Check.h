#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// A property every input must keep: when it fails, the target stops with the
// reason, and libFuzzer keeps the input.
inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzzsupport

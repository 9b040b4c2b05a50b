#pragma once

#include <cstddef>

namespace testsupport {

// Counts the memory held through operator new in this test program (the
// program replaces the global operator new and delete), so a test can tell
// how much a piece of work held at its peak.
class AllocationMeter {
public:
    // Starts a measurement: the bytes held now are the base.
    AllocationMeter();
    // The most bytes held above the base since construction.
    std::size_t PeakAboveBase() const;

private:
    std::size_t m_base;
};

} // namespace testsupport

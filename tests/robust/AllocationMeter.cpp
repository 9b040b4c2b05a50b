/*
 * Replaces the global operator new and delete so that each allocation through them adds malloc's
 * usable size to a running total and each release subtracts it. A compare-and-swap loop keeps the
 * highest total seen, and AllocationMeter reports that peak relative to the total at its
 * construction.
 */
#include "AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

void* Take(std::size_t size) noexcept {
    // A zero-byte request still takes one byte, so each new returns a distinct pointer.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) {
        const std::size_t held = g_held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
        std::size_t peak = g_peak.load();
        // Retries when another thread raised the peak meanwhile; compare_exchange_weak reloads
        // peak on failure, and the loop stops once the stored peak is not below held.
        while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
        }
    }
    return p;
}

void Give(void* p) noexcept {
    if (p != nullptr) {
        g_held.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}

void* TakeOrThrow(std::size_t size) {
    void* p = Take(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new[](std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}

namespace testsupport {

AllocationMeter::AllocationMeter() : m_base(g_held.load()) {
    g_peak.store(m_base);
}

std::size_t AllocationMeter::PeakAboveBase() const {
    const std::size_t peak = g_peak.load();
    return peak > m_base ? peak - m_base : 0;
}

} // namespace testsupport

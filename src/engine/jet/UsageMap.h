#pragma once

#include "JetFormat.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace engine::jet {

// A usage map: a 69-byte row naming a set of pages. Pages that fit one
// 512-page window are listed inline (type 0: first page, 64-byte bitmap);
// others through bitmap pages of their own (type 1: 17 page numbers, each
// bitmap page covering 32,736 pages).
struct UsageMapImage {
    std::vector<std::uint8_t> row;
    std::vector<std::pair<std::uint32_t, Page>> bitmapPages; // page number, bytes
};

using PageAllocator = std::function<std::uint32_t()>;

// The map of the given pages (ascending, no repeats). `allocate` numbers the
// bitmap pages that a type 1 map needs.
UsageMapImage BuildUsageMap(std::span<const std::uint32_t> pages, const PageAllocator& allocate);

// The database-wide map of page 1, in which a set bit means "free": every
// page below pageCount is in use, everything after it free. `allocate` may
// only be called when pageCount leaves room for what it hands out.
UsageMapImage BuildFreePageMap(std::uint32_t pageCount, const PageAllocator& allocate);

} // namespace engine::jet

/*
 * Builds usage maps as 69-byte rows, plus any bitmap pages those rows point to. BuildUsageMap
 * lists a table's pages inline when they fall inside one window starting at the first page.
 * Otherwise it goes through ReferenceMap, as does BuildFreePageMap for large databases. There, a
 * set bit marks a page at or past pageCount. ReferenceMap asks `allocate` for a number only when
 * the mark callback reports that a bitmap page has a bit set.
 */
#include "UsageMap.h"

#include "LittleEndian.h"

#include <array>

namespace engine::jet {

namespace {

void SetBit(std::uint8_t* bitmap, std::uint32_t index) {
    // Bits run low bit first, so index 10 sets bit 2 of byte 1.
    bitmap[index / 8] = static_cast<std::uint8_t>(bitmap[index / 8] | 1u << (index % 8));
}

std::vector<std::uint8_t> InlineRow(std::uint32_t firstPage) {
    std::vector<std::uint8_t> row(kUsageMapRowSize, 0);
    row[0] = 0x00;
    PutU32(row.data() + 1, firstPage);
    return row;
}

// A type 1 map whose bitmap pages cover entries [0, entries); `mark` sets
// the bits of one bitmap page given the first page it covers.
template <typename Mark>
UsageMapImage ReferenceMap(std::size_t entries, const PageAllocator& allocate, Mark mark) {
    UsageMapImage image;
    image.row.assign(kUsageMapRowSize, 0);
    image.row[0] = 0x01;
    // The row holds at most kReferenceMapEntries bitmap page numbers, at 1 + 4 * k.
    for (std::size_t k = 0; k < entries && k < kReferenceMapEntries; ++k) {
        Page page{};
        page[0] = kPageUsageBitmap;
        page[1] = 0x01;
        // When no bit is set, the slot in the row stays 0 and no page number is used.
        if (!mark(static_cast<std::uint32_t>(k) * kBitmapPagePages, page.data() + 4)) {
            continue;
        }
        const std::uint32_t number = allocate();
        PutU32(image.row.data() + 1 + 4 * k, number);
        image.bitmapPages.emplace_back(number, page);
    }
    return image;
}

} // namespace

UsageMapImage BuildUsageMap(std::span<const std::uint32_t> pages, const PageAllocator& allocate) {
    if (pages.empty()) {
        return {InlineRow(0), {}};
    }
    const std::uint32_t first = pages.front();
    // Example: pages 10 and 12 give first page 10 and set bits 0 and 2 of the inline bitmap.
    if (pages.back() - first < kInlineMapPages) {
        UsageMapImage image{InlineRow(first), {}};
        for (std::uint32_t page : pages) {
            SetBit(image.row.data() + 5, page - first);
        }
        return image;
    }
    // Bitmap windows start at page 0, so the last page decides how many entries are needed.
    const std::size_t entries = pages.back() / kBitmapPagePages + 1;
    return ReferenceMap(entries, allocate, [&](std::uint32_t base, std::uint8_t* bitmap) {
        bool any = false;
        for (std::uint32_t page : pages) {
            if (page >= base && page - base < kBitmapPagePages) {
                SetBit(bitmap, page - base);
                any = true;
            }
        }
        return any;
    });
}

UsageMapImage BuildFreePageMap(std::uint32_t pageCount, const PageAllocator& allocate) {
    if (pageCount <= kInlineMapPages) {
        UsageMapImage image{InlineRow(0), {}};
        // In the inline case, the bits from pageCount up to the end of the window are set as free.
        for (std::uint32_t page = pageCount; page < kInlineMapPages; ++page) {
            SetBit(image.row.data() + 5, page);
        }
        return image;
    }
    const std::size_t entries = (pageCount - 1) / kBitmapPagePages + 1;
    return ReferenceMap(entries, allocate, [&](std::uint32_t base, std::uint8_t* bitmap) {
        for (std::uint32_t i = 0; i < kBitmapPagePages; ++i) {
            if (base + i >= pageCount) {
                SetBit(bitmap, i);
            }
        }
        return true;
    });
}

} // namespace engine::jet

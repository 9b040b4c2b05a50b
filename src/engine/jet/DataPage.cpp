/*
 * Builds one data page in memory and reads rows back from any raw page. The constructor writes the
 * page type and owner. Each Add stacks its row just below the previous one, records the row's
 * start in the offset table and rewrites the row count at byte 12 and the free space at byte 2, so
 * Bytes() is a complete page after every call. RowOf reads only the page bytes, taking each row's
 * end from its neighbour's start.
 */
#include "DataPage.h"

#include "LittleEndian.h"

#include <cstring>

namespace engine::jet {

namespace {
constexpr std::uint16_t kOffsetMask = 0x1FFF; // the top bits of an offset are flags
}

DataPage::DataPage(std::uint32_t owner) {
    m_page[0] = kPageData;
    m_page[1] = 0x01;
    PutU32(m_page.data() + 4, owner);
    PutU16(m_page.data() + 2, static_cast<std::uint16_t>(FreeSpace()));
}

std::size_t DataPage::FreeSpace() const {
    // Free space is the gap between the end of the offset table (header plus two bytes per row)
    // and the lowest row.
    return m_top - kDataPageHeader - 2 * m_rowCount;
}

bool DataPage::HasRoomFor(std::size_t rowLength) const {
    // A new row needs its own bytes plus its two-byte entry in the offset table.
    return m_rowCount < kMaxRowsPerPage && rowLength + 2 <= FreeSpace();
}

std::uint32_t DataPage::Add(std::span<const std::uint8_t> row) {
    m_top -= row.size();
    if (!row.empty()) {
        std::memcpy(m_page.data() + m_top, row.data(), row.size());
    }
    const auto index = static_cast<std::uint32_t>(m_rowCount++);
    PutU16(m_page.data() + kDataPageHeader + 2 * index, static_cast<std::uint16_t>(m_top));
    PutU16(m_page.data() + 12, static_cast<std::uint16_t>(m_rowCount));
    PutU16(m_page.data() + 2, static_cast<std::uint16_t>(FreeSpace()));
    return index;
}

std::span<const std::uint8_t> DataPage::RowOf(const Page& page, std::size_t index) {
    const std::size_t count = GetU16(page.data() + 12);
    if (index >= count || kDataPageHeader + 2 * count > kPageSize) {
        return {};
    }
    const std::size_t start = GetU16(page.data() + kDataPageHeader + 2 * index) & kOffsetMask;
    // Rows are stacked downwards in order, so row i ends where row i-1 starts, and row 0 ends at
    // the page end.
    const std::size_t end =
        index == 0 ? kPageSize : GetU16(page.data() + kDataPageHeader + 2 * (index - 1)) & kOffsetMask;
    // Offsets out of order give an empty span instead of an underflowing length.
    if (start > end || end > kPageSize) {
        return {};
    }
    return {page.data() + start, end - start};
}

} // namespace engine::jet

#pragma once

#include "JetFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine::jet {

// A data page: a 14-byte header, the table of row offsets growing from the
// front, the rows stacked from the end of the page towards it. Table rows,
// long-value rows and usage-map rows all live on such pages; the owner field
// tells which (the table's definition page, "LVAL", or 0).
class DataPage {
public:
    static constexpr std::uint32_t kLongValueOwner = 0x4C41564C; // "LVAL" in file order

    explicit DataPage(std::uint32_t owner);

    bool HasRoomFor(std::size_t rowLength) const;
    // Stores a row for which HasRoomFor holds; returns its index on the page.
    std::uint32_t Add(std::span<const std::uint8_t> row);

    std::size_t RowCount() const { return m_rowCount; }
    std::size_t FreeSpace() const;
    const Page& Bytes() const { return m_page; }

    // The bytes of row `index` of a data page (empty when there is no such row).
    static std::span<const std::uint8_t> RowOf(const Page& page, std::size_t index);

private:
    Page m_page{};
    std::size_t m_rowCount = 0;
    std::size_t m_top = kPageSize; // start of the lowest row so far
};

} // namespace engine::jet

#pragma once

#include "DataPage.h"
#include "PageStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::jet {

// The 12-byte reference a row keeps for a Memo/OLE value: 24-bit length,
// storage kind, pointer to the first long-value row, then 4 zero bytes. An
// inline value follows its reference in the row.
using LongValueReference = std::array<std::uint8_t, kLongValueHeader>;

// The long-value pages of one Memo/OLE column. A value of up to 4076 bytes
// becomes one row on the column's current page; a longer one a chain of rows
// of a 4-byte link and up to 4072 bytes, every full one on a page of its
// own. Full pages are written at once; only the current page stays in memory.
class LongValueWriter {
public:
    explicit LongValueWriter(PageStore& store) : m_store(store) {}

    // The reference plus the value, for a value small enough to stay in the row.
    static std::vector<std::uint8_t> Inline(std::span<const std::uint8_t> value);
    LongValueReference Store(std::span<const std::uint8_t> value);
    // Writes the current page as it stands (it may take more rows afterwards).
    void Flush();

    // Every page of this column, in the order they were started.
    const std::vector<std::uint32_t>& Pages() const { return m_pages; }
    // The page that still takes rows, if any.
    std::optional<std::uint32_t> CurrentPage() const;

    // The value behind a reference (with the inline bytes that follow it),
    // read back through the store; nothing when the reference is broken.
    static std::optional<std::vector<std::uint8_t>> Read(const PageStore& store,
                                                         std::span<const std::uint8_t> stored);

private:
    // Places a row on the current page, starting a new one when it lacks room.
    std::uint32_t Place(std::span<const std::uint8_t> row);
    std::uint32_t StartPage();

    PageStore& m_store;
    std::optional<DataPage> m_current;
    std::uint32_t m_currentNumber = 0;
    std::vector<std::uint32_t> m_pages;
};

} // namespace engine::jet

#pragma once

#include "PageStore.h"

#include <cstdint>
#include <vector>

namespace engine::jet {

// One entry of an index: a row's key and the row (page * 256 + row).
struct IndexEntry {
    std::vector<std::uint8_t> key;
    std::uint32_t row = 0;
};

// The pages of an index as written: the root page its definition names,
// every page it owns, and the number of distinct keys.
struct IndexPages {
    std::uint32_t root = 0;
    std::vector<std::uint32_t> pages;
    std::uint32_t distinctKeys = 0;
};

// Writes an index of the table whose definition starts at `definitionPage`,
// holding every entry, in key order and then row order. Leaf pages hold the
// entries; when they take more than one page, levels of node pages above
// them lead to each leaf by its last entry, up to a single root. Every page
// lists the starts of its entries in a bitmap and shares no prefix between
// them, as Jet writes its own catalog indexes.
IndexPages WriteIndexPages(std::vector<IndexEntry> entries, std::uint32_t definitionPage, PageStore& store);

} // namespace engine::jet

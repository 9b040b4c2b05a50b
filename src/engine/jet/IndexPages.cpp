#include "IndexPages.h"

#include "LittleEndian.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace engine::jet {

namespace {

constexpr std::uint8_t kPageIndexNode = 0x03;
constexpr std::uint8_t kPageIndexLeaf = 0x04;
constexpr std::size_t kEntryMaskStart = 0x1B;
constexpr std::size_t kFirstEntry = 0x1E0; // after the bitmap of entry ends
constexpr std::size_t kEntrySpace = kPageSize - kFirstEntry;

// An entry of one level of the tree: on a node page it leads to `child`.
struct LevelEntry {
    IndexEntry entry;
    std::optional<std::uint32_t> child;
};

// The entry as a page stores it: the key, the row's page in three big-endian
// bytes and its row number, and on node pages the child page, big-endian.
std::vector<std::uint8_t> EntryBytes(const LevelEntry& item) {
    std::vector<std::uint8_t> bytes = item.entry.key;
    const std::uint32_t page = PointerPage(item.entry.row);
    bytes.push_back(static_cast<std::uint8_t>(page >> 16));
    bytes.push_back(static_cast<std::uint8_t>(page >> 8));
    bytes.push_back(static_cast<std::uint8_t>(page));
    bytes.push_back(static_cast<std::uint8_t>(PointerRow(item.entry.row)));
    if (item.child) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(*item.child >> shift));
        }
    }
    return bytes;
}

// Splits a level into pages: as many entries to a page as fit, at least one.
std::vector<std::vector<LevelEntry>> SplitIntoPages(std::vector<LevelEntry> level) {
    std::vector<std::vector<LevelEntry>> pages(1);
    std::size_t used = 0;
    for (LevelEntry& item : level) {
        const std::size_t size = EntryBytes(item).size();
        if (size > kEntrySpace) {
            throw std::logic_error("index entry larger than an index page");
        }
        if (used + size > kEntrySpace) {
            pages.emplace_back();
            used = 0;
        }
        pages.back().push_back(std::move(item));
        used += size;
    }
    return pages;
}

// A node page with more than one child names its last child only as its
// tail; the entries before it are written.
Page BuildPage(const std::vector<LevelEntry>& items, bool leaf, std::uint32_t definitionPage,
               std::uint32_t previous, std::uint32_t next) {
    Page page{};
    page[0] = leaf ? kPageIndexLeaf : kPageIndexNode;
    page[1] = 0x01;
    PutU32(page.data() + 4, definitionPage);
    PutU32(page.data() + 12, previous);
    PutU32(page.data() + 16, next);
    std::size_t written = items.size();
    if (!leaf && items.size() > 1) {
        --written;
        PutU32(page.data() + 20, *items.back().child);
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < written; ++i) {
        const std::vector<std::uint8_t> bytes = EntryBytes(items[i]);
        std::copy(bytes.begin(), bytes.end(), page.begin() + static_cast<std::ptrdiff_t>(kFirstEntry + used));
        used += bytes.size();
        page[kEntryMaskStart + used / 8] =
            static_cast<std::uint8_t>(page[kEntryMaskStart + used / 8] | 1u << (used % 8));
    }
    PutU16(page.data() + 2, static_cast<std::uint16_t>(kEntrySpace - used));
    return page;
}

} // namespace

IndexPages WriteIndexPages(std::vector<IndexEntry> entries, std::uint32_t definitionPage, PageStore& store) {
    std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    IndexPages result;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        result.distinctKeys += i == 0 || entries[i].key != entries[i - 1].key ? 1 : 0;
    }

    std::vector<LevelEntry> level;
    for (IndexEntry& entry : entries) {
        level.push_back({std::move(entry), std::nullopt});
    }
    for (bool leaf = true;; leaf = false) {
        const std::vector<std::vector<LevelEntry>> pages = SplitIntoPages(std::move(level));
        std::vector<std::uint32_t> numbers;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            numbers.push_back(store.AllocatePage());
        }
        level.clear();
        for (std::size_t p = 0; p < pages.size(); ++p) {
            store.WritePage(numbers[p], BuildPage(pages[p], leaf, definitionPage, p == 0 ? 0 : numbers[p - 1],
                                                  p + 1 < pages.size() ? numbers[p + 1] : 0));
            if (!pages[p].empty()) {
                level.push_back({pages[p].back().entry, numbers[p]});
            }
        }
        result.pages.insert(result.pages.end(), numbers.begin(), numbers.end());
        if (pages.size() == 1) {
            result.root = numbers.front();
            return result;
        }
    }
}

} // namespace engine::jet

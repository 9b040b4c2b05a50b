/*
 * Lays out a table's definition in Jet's byte format and spreads it over pages. The constructor
 * gives each column its place in a row: an offset in the fixed area or a slot in the
 * variable-offset table. It also records the long-value columns. DefinitionLength adds up the
 * fixed-size parts and the names, and PageCount uses that total. Build calls Bytes, which writes
 * the header, per-index key counts, column descriptors, column names, the index blocks from
 * AppendIndexes and the long-value map pointers. Build then cuts those bytes into pages and links
 * each page to the next using the caller's page numbers.
 */
#include "TableDefinition.h"

#include "GeneralSortKey.h"
#include "JetNames.h"
#include "JetText.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace engine::jet {

namespace {

// Sizes of the fixed-length parts of a definition. DefinitionLength counts with these, so each
// must equal what Bytes and AppendIndexes actually write: 63 header bytes, 25 per descriptor, 10
// per long-value entry (2 + 4 + 4), 12, 52 and 28 per index.
constexpr std::size_t kHeaderLength = 63;
constexpr std::size_t kDescriptorLength = 25;
constexpr std::size_t kLongValueEntryLength = 10;
// Each page after the first keeps its first 8 bytes for its own header.
constexpr std::size_t kContinuationHeader = 8;
constexpr std::size_t kIndexCountLength = 12;
constexpr std::size_t kRealIndexLength = 52;
constexpr std::size_t kLogicalIndexLength = 28;

constexpr std::uint32_t kRealIndexMark = 1923;
constexpr std::uint8_t kAscending = 0x01;
constexpr std::uint8_t kIndexUnique = 0x01;
constexpr std::uint8_t kIndexIgnoreNulls = 0x02;
constexpr std::uint8_t kIndexRequired = 0x08;
constexpr std::uint8_t kIndexAlways = 0x80; // set on every index Jet 4 writes
constexpr std::uint8_t kIndexPrimaryKey = 0x01;
// Jet writes these where a foreign key keeps its cascade flags, also for
// indexes that are no foreign key.
constexpr std::uint8_t kNoCascade = 0x04;

constexpr std::uint8_t kTableUser = 0x4E;
constexpr std::uint8_t kTableSystem = 0x53;

constexpr std::uint8_t kFlagFixed = 0x01;
constexpr std::uint8_t kFlagUpdatable = 0x02;
// Jet sets these on the columns of its own system tables, the second only on
// their Binary columns; what they mean is not known.
constexpr std::uint8_t kFlagSystemColumn = 0x10;
constexpr std::uint8_t kFlagSystemBinary = 0x20;
constexpr std::uint16_t kGeneralSortOrder = 1033;

// The length a descriptor declares. A 50-character Text column declares 100, a Binary column its
// size, and other types their fixed size.
std::size_t StoredLength(const JetColumn& column) {
    switch (column.type) {
    case JetType::Text:
        return 2 * column.size;
    case JetType::Binary:
        return column.size;
    case JetType::YesNo:
        return 1; // the value lives in the null mask, but Jet declares one byte
    default:
        return FixedSize(column.type);
    }
}

// Each name is counted as a 2-byte length plus two bytes per UTF-16 unit, so "ID" takes 2 + 4 = 6
// bytes.
std::size_t NameLength(const std::wstring& name) {
    return 2 + 2 * Utf16Length(name);
}

// kIndexAlways is always present, so a unique index that ignores nulls gets 0x80 | 0x01 | 0x02 =
// 0x83.
std::uint8_t IndexFlags(const IndexDefinition& index) {
    return static_cast<std::uint8_t>(kIndexAlways | (index.unique ? kIndexUnique : 0) |
                                     (index.ignoreNulls ? kIndexIgnoreNulls : 0) |
                                     (index.required ? kIndexRequired : 0));
}

// A fixed column of a user table gets 0x03 and a variable one 0x02. In a system table 0x10 is
// added, and 0x20 as well on Binary columns.
std::uint8_t ColumnFlags(const JetColumn& column, bool systemTable) {
    std::uint8_t flags = IsFixed(column.type) ? (kFlagFixed | kFlagUpdatable) : kFlagUpdatable;
    if (systemTable) {
        flags |= kFlagSystemColumn;
        if (column.type == JetType::Binary) {
            flags |= kFlagSystemBinary;
        }
    }
    return flags;
}

} // namespace

TableDefinition::TableDefinition(std::wstring name, std::vector<JetColumn> columns, bool systemTable,
                                 std::vector<IndexDefinition> indexes)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_system(systemTable),
      m_indexes(std::move(indexes)) {
    // Fixed columns take consecutive offsets in column order, and variable columns take
    // consecutive slots. A fixed column of size 4, a variable column, then another fixed column
    // get offsets 0 and 4 and slot 0. A column's unused field stays 0.
    m_layout.resize(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const JetType type = m_columns[i].type;
        if (IsFixed(type)) {
            m_layout[i].fixedOffset = m_fixedAreaSize;
            m_fixedAreaSize += FixedSize(type);
        } else {
            m_layout[i].variableIndex = m_variableCount++;
        }
        // This check is independent of IsFixed, so a long-value column also gets a variable slot
        // or a fixed offset.
        if (IsLongValue(type)) {
            m_longValueColumns.push_back(i);
        }
    }
}

std::size_t TableDefinition::DefinitionLength() const {
    // Example: two columns named "ID" and "Name", with no indexes and no long values, give 63 + 2
    // * 25 + 6 + 10 + 2 = 131 bytes. The trailing 2 is the 0xFFFF end mark.
    std::size_t length = kHeaderLength + kDescriptorLength * m_columns.size();
    for (const JetColumn& column : m_columns) {
        length += NameLength(column.name);
    }
    for (const IndexDefinition& index : m_indexes) {
        length += kIndexCountLength + kRealIndexLength + kLogicalIndexLength + NameLength(index.name);
    }
    return length + kLongValueEntryLength * m_longValueColumns.size() + 2;
}

std::size_t TableDefinition::PageCount() const {
    const std::size_t length = DefinitionLength();
    if (length <= kPageSize) {
        return 1;
    }
    const std::size_t perPage = kPageSize - kContinuationHeader;
    // Bytes past the first page are spread 4088 to a page, rounded up. A 5000-byte definition
    // leaves 904 over, so it takes 2 pages.
    return 1 + (length - kPageSize + perPage - 1) / perPage;
}

std::vector<std::uint8_t> TableDefinition::Bytes(std::uint32_t rowCount, const TableMaps& maps,
                                                 std::span<const IndexPlacement> indexes) const {
    const std::size_t length = DefinitionLength();
    // The header starts as 63 zero bytes and is then patched in place through h. This is done
    // before any insert appends to the vector.
    std::vector<std::uint8_t> out(kHeaderLength, 0);
    out.reserve(length);
    std::uint8_t* h = out.data();
    h[0] = kPageTableDefinition;
    h[1] = 0x01;
    // The stored length is DefinitionLength, so the bytes appended below must add up to exactly
    // that.
    PutU32(h + 0x08, static_cast<std::uint32_t>(length));
    PutU32(h + 0x0C, kDefinitionMark);
    PutU32(h + 0x10, rowCount);
    h[0x18] = 0x01;
    h[0x28] = m_system ? kTableSystem : kTableUser;
    const auto count = static_cast<std::uint16_t>(m_columns.size());
    PutU16(h + 0x29, count);
    PutU16(h + 0x2B, static_cast<std::uint16_t>(m_variableCount));
    // The column count is written twice.
    PutU16(h + 0x2D, count);
    // Each index has one logical and one real entry, so both counts equal the number of indexes.
    PutU32(h + 0x2F, static_cast<std::uint32_t>(m_indexes.size())); // logical indexes
    PutU32(h + 0x33, static_cast<std::uint32_t>(m_indexes.size())); // real ones behind them
    PutU32(h + 0x37, maps.owned);
    PutU32(h + 0x3B, maps.free);
    // One 12-byte slot per index, with its distinct-key count at offset 4. An index with no
    // placement given counts 0.
    for (std::size_t k = 0; k < m_indexes.size(); ++k) {
        std::uint8_t slot[kIndexCountLength] = {};
        PutU32(slot + 4, k < indexes.size() ? indexes[k].distinctKeys : 0);
        out.insert(out.end(), slot, slot + kIndexCountLength);
    }

    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const JetColumn& column = m_columns[i];
        std::uint8_t d[kDescriptorLength] = {};
        d[0] = static_cast<std::uint8_t>(column.type);
        PutU32(d + 1, kDefinitionMark);
        PutU16(d + 5, static_cast<std::uint16_t>(i));
        // A fixed column writes 0 here, since its variableIndex is never set.
        PutU16(d + 7, static_cast<std::uint16_t>(m_layout[i].variableIndex));
        // Jet's own tables leave the second column number 0 and name the sort
        // order on every column.
        PutU16(d + 9, static_cast<std::uint16_t>(m_system ? 0 : i));
        // User tables name the sort order only on textual columns, while system tables name it on
        // every column.
        if (IsTextual(column.type) || m_system) {
            PutU16(d + 11, kGeneralSortOrder);
        }
        if (IsTextual(column.type) && column.compressible) {
            d[16] = 0x01; // Unicode compression allowed
        }
        d[15] = ColumnFlags(column, m_system);
        // Yes/No is fixed but gets no offset, since its value lives in the null mask.
        if (IsFixed(column.type) && column.type != JetType::YesNo) {
            PutU16(d + 21, static_cast<std::uint16_t>(m_layout[i].fixedOffset));
        }
        PutU16(d + 23, static_cast<std::uint16_t>(StoredLength(column)));
        out.insert(out.end(), d, d + kDescriptorLength);
    }
    for (const JetColumn& column : m_columns) {
        AppendStoredName(out, column.name);
    }
    AppendIndexes(out, indexes);
    // Each long-value column writes its column number followed by its pair of map pointers,
    // matched to maps.longValue by position. Missing pairs write zeros.
    for (std::size_t k = 0; k < m_longValueColumns.size(); ++k) {
        AppendU16(out, static_cast<std::uint16_t>(m_longValueColumns[k]));
        const auto pair =
            k < maps.longValue.size() ? maps.longValue[k] : std::pair<std::uint32_t, std::uint32_t>{};
        AppendU32(out, pair.first);
        AppendU32(out, pair.second);
    }
    // This end mark is the trailing 2 bytes that DefinitionLength counts.
    AppendU16(out, 0xFFFF);
    return out;
}

// The real indexes, in their order; then the logical ones that name them, in
// the order of their names, as Jet lists them; then those names.
void TableDefinition::AppendIndexes(std::vector<std::uint8_t>& out,
                                    std::span<const IndexPlacement> indexes) const {
    for (std::size_t k = 0; k < m_indexes.size(); ++k) {
        const IndexDefinition& index = m_indexes[k];
        const IndexPlacement placement = k < indexes.size() ? indexes[k] : IndexPlacement{};
        std::uint8_t real[kRealIndexLength] = {};
        PutU32(real, kRealIndexMark);
        // Each column slot is 3 bytes from byte 4 on: the column number, then the order. Unused
        // slots hold 0xFFFF and order 0, and every used column is ascending.
        for (std::size_t slot = 0; slot < kMaxIndexColumns; ++slot) {
            std::uint8_t* at = real + 4 + 3 * slot;
            const bool used = slot < index.columns.size();
            PutU16(at, used ? static_cast<std::uint16_t>(index.columns[slot]) : 0xFFFF);
            at[2] = used ? kAscending : 0;
        }
        PutU32(real + 34, placement.usageMap);
        PutU32(real + 38, placement.root);
        real[46] = IndexFlags(index);
        out.insert(out.end(), real, real + kRealIndexLength);
    }
    // The sort changes only where each logical entry sits. Each entry still carries its index's
    // own number k, so it points to the right real index. The names follow in the same order so
    // each pairs with its logical entry by position.
    std::vector<std::size_t> byName(m_indexes.size());
    std::iota(byName.begin(), byName.end(), std::size_t{0});
    std::sort(byName.begin(), byName.end(), [this](std::size_t a, std::size_t b) {
        return GeneralSortKey(m_indexes[a].name) < GeneralSortKey(m_indexes[b].name);
    });
    for (std::size_t k : byName) {
        std::uint8_t logical[kLogicalIndexLength] = {};
        PutU32(logical, kDefinitionMark);
        PutU32(logical + 4, static_cast<std::uint32_t>(k)); // its number
        PutU32(logical + 8, static_cast<std::uint32_t>(k)); // the real index behind it
        PutU32(logical + 13, 0xFFFFFFFF);                   // no related index
        logical[21] = kNoCascade;
        logical[22] = kNoCascade;
        logical[23] = m_indexes[k].primaryKey ? kIndexPrimaryKey : 0;
        out.insert(out.end(), logical, logical + kLogicalIndexLength);
    }
    for (std::size_t k : byName) {
        AppendStoredName(out, m_indexes[k].name);
    }
}

std::vector<Page> TableDefinition::Build(std::uint32_t rowCount, const TableMaps& maps,
                                         std::span<const IndexPlacement> indexes,
                                         std::span<const std::uint32_t> pages) const {
    const std::vector<std::uint8_t> bytes = Bytes(rowCount, maps, indexes);
    std::vector<Page> out(PageCount());
    std::size_t taken = 0;
    for (std::size_t p = 0; p < out.size(); ++p) {
        Page& page = out[p];
        // The first page takes the definition from byte 0, so the definition's header is the
        // page's header. Later pages start after their 8-byte header.
        const std::size_t start = p == 0 ? 0 : kContinuationHeader;
        const std::size_t n = std::min(kPageSize - start, bytes.size() - taken);
        std::memcpy(page.data() + start, bytes.data() + taken, n);
        taken += n;
        // These bytes are re-stamped on every page, because continuation pages get no header from
        // the copied bytes.
        page[0] = kPageTableDefinition;
        page[1] = 0x01;
        const std::size_t used = n + kContinuationHeader;
        // Free space is kPageSize minus the copied bytes and 8. For a 5000-byte definition, the
        // first page records 0 and the second 4096 - (904 + 8) = 3184.
        PutU16(page.data() + 2, static_cast<std::uint16_t>(used < kPageSize ? kPageSize - used : 0));
        // Links to the next page's number. The last page, or a page with no number left in
        // `pages`, gets 0.
        PutU32(page.data() + 4, p + 1 < out.size() && p + 1 < pages.size() ? pages[p + 1] : 0);
    }
    return out;
}

} // namespace engine::jet

#pragma once

#include "IndexDefinition.h"
#include "JetColumn.h"
#include "JetFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine::jet {

// Where each column sits in a row: fixed columns at an offset in the fixed
// area (Yes/No takes none), variable columns by their index in the row's
// table of variable offsets.
struct ColumnLayout {
    std::size_t fixedOffset = 0;
    std::size_t variableIndex = 0;
};

// Pointers (page * 256 + row) to the usage maps a table definition names:
// the table's own pages and pages with room, and the same pair for each
// Memo/OLE column in column order.
struct TableMaps {
    std::uint32_t owned = 0;
    std::uint32_t free = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longValue;
};

// Where an index's pages are: the pointer to the usage map of its pages, its
// root page, and the number of distinct keys it holds.
struct IndexPlacement {
    std::uint32_t usageMap = 0;
    std::uint32_t root = 0;
    std::uint32_t distinctKeys = 0;
};

// A table's definition and the pages that store it. The columns and indexes
// are taken as given (names and sizes are checked by the caller).
class TableDefinition {
public:
    TableDefinition(std::wstring name, std::vector<JetColumn> columns, bool systemTable,
                    std::vector<IndexDefinition> indexes = {});

    const std::wstring& Name() const { return m_name; }
    bool IsSystemTable() const { return m_system; }
    const std::vector<JetColumn>& Columns() const { return m_columns; }
    const ColumnLayout& Layout(std::size_t column) const { return m_layout[column]; }
    std::size_t VariableCount() const { return m_variableCount; }
    std::size_t FixedAreaSize() const { return m_fixedAreaSize; }
    // Column numbers of the Memo and OLE Object columns, ascending.
    const std::vector<std::size_t>& LongValueColumns() const { return m_longValueColumns; }
    const std::vector<IndexDefinition>& Indexes() const { return m_indexes; }

    // Bytes of the definition and the number of pages it takes: the first
    // page carries 4096 of them, each further page 4088 after its own header.
    std::size_t DefinitionLength() const;
    std::size_t PageCount() const;

    // The definition pages; `pages` holds their page numbers, in order, for
    // the links between them. `indexes` places each index, in their order.
    std::vector<Page> Build(std::uint32_t rowCount, const TableMaps& maps,
                            std::span<const IndexPlacement> indexes,
                            std::span<const std::uint32_t> pages) const;

private:
    std::vector<std::uint8_t> Bytes(std::uint32_t rowCount, const TableMaps& maps,
                                    std::span<const IndexPlacement> indexes) const;
    void AppendIndexes(std::vector<std::uint8_t>& out, std::span<const IndexPlacement> indexes) const;

    std::wstring m_name;
    std::vector<JetColumn> m_columns;
    bool m_system;
    std::vector<ColumnLayout> m_layout;
    std::size_t m_variableCount = 0;
    std::size_t m_fixedAreaSize = 0;
    std::vector<std::size_t> m_longValueColumns;
    std::vector<IndexDefinition> m_indexes;
};

} // namespace engine::jet

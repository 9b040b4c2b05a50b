#pragma once

#include "JetCell.h"
#include "JetColumn.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::jet {

// The system tables every database holds. MSysObjects, the catalog, comes
// first: its definition is always on page 2.
struct SystemTableSpec {
    std::wstring name;
    std::vector<JetColumn> columns;
};
const std::vector<SystemTableSpec>& SystemTables();

// One row of MSysObjects.
struct CatalogObject {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::wstring name;
    std::int16_t type = 0;
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> properties; // LvProp; none when empty
};

inline constexpr std::int32_t kTablesContainer = 0x0F000001;
inline constexpr std::int16_t kObjectTable = 1;

// The containers (Tables, Databases, Relationships) and the database object
// MSysDb with its properties.
std::vector<CatalogObject> StandardCatalogObjects();
// A table's row: its id is its definition page.
CatalogObject TableObject(const std::wstring& name, std::uint32_t definitionPage, bool systemTable);
// The cells of a catalog row, in MSysObjects' column order.
std::vector<JetCell> CatalogRow(const CatalogObject& object, double created);

} // namespace engine::jet

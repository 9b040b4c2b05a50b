#pragma once

#include "IndexDefinition.h"
#include "JetCell.h"
#include "JetColumn.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::jet {

using Sid = std::vector<std::uint8_t>;

// What an object grants a user or group, as a row of MSysACEs holds it: the
// SID (in the form the database stores it), the rights, and whether objects
// made inside a container take the entry over.
struct Permission {
    Sid sid;
    std::int32_t rights = 0;
    bool inheritable = false;
};

// The system tables every database holds, with their indexes. MSysObjects,
// the catalog, comes first: its definition is always on page 2. MSysACEs,
// the permissions of every object, comes second.
struct SystemTableDefinition {
    std::wstring name;
    std::vector<JetColumn> columns;
    std::vector<IndexDefinition> indexes;
    std::vector<Permission> permissions;
};
const std::vector<SystemTableDefinition>& SystemTables();

// One row of MSysObjects, with the permissions MSysACEs holds for it.
struct CatalogObject {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::wstring name;
    std::int16_t type = 0;
    std::uint32_t flags = 0;
    Sid owner;
    std::vector<std::uint8_t> properties; // LvProp; none when empty
    std::vector<Permission> permissions;
};

inline constexpr std::int32_t kTablesContainer = 0x0F000001;
inline constexpr std::int16_t kObjectTable = 1;

// The containers (Tables, Databases, Relationships) and the database object
// MSysDb with its properties.
std::vector<CatalogObject> StandardCatalogObjects();
// A table's row: its id is its definition page.
CatalogObject SystemTableObject(const SystemTableDefinition& table, std::uint32_t definitionPage);
CatalogObject UserTableObject(const std::wstring& name, std::uint32_t definitionPage);
// The cells of a catalog row, in MSysObjects' column order.
std::vector<JetCell> CatalogRow(const CatalogObject& object, double created);
// The cells of a row of MSysACEs.
std::vector<JetCell> PermissionRow(std::int32_t objectId, const Permission& permission);

} // namespace engine::jet

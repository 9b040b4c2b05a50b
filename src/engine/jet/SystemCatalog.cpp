/*
 * Describes the fixed contents of a new database's catalog: the system tables with their columns,
 * indexes and permissions, the standard container and database objects, and the catalog entries
 * for system and user tables. CatalogRow turns an object into the cells of one MSysObjects row,
 * and PermissionRow turns one permission into an MSysACEs row, both in the column order
 * SystemTables gives. The tables and the Tables container's permissions are built once on first
 * use and then shared by reference.
 */
#include "SystemCatalog.h"

#include "PropertyBlob.h"

namespace engine::jet {

namespace {

// Ids of the parent objects under which the containers and the MSysDb object sit; they go into the
// Id and ParentId columns.
constexpr std::int32_t kRootContainer = 0x0F000000;
constexpr std::int32_t kDatabasesContainer = 0x0F000002;
constexpr std::int32_t kRelationshipsContainer = 0x0F000003;
constexpr std::int32_t kDatabaseObject = 0x10000000;
// Values for the Type column.
constexpr std::int16_t kObjectDatabase = 2;
constexpr std::int16_t kObjectContainer = 3;
// The system flag is the top bit; CatalogRow passes flags through int32, so it is stored as the
// Long -2147483648.
constexpr std::uint32_t kFlagSystem = 0x80000000;

// The accounts Jet names in a new database, in the form a database created
// at the moment in its header (DatabaseHeader) stores them: the SIDs are
// masked with a key Jet takes from that moment. Which account each one is,
// is our reading of where Jet uses them; the long one comes from the
// workgroup in which Access made its empty database.
const Sid kEngine = {0xA7, 0x31};     // owns Jet's own objects
const Sid kAdminUser = {0xA6, 0x33};  // owns the database and the tables made in it
const Sid kUsersGroup = {0xA7, 0x33}; // may read the definitions of the system tables
const Sid kCreator = {0xA7, 0x36};    // named on containers only, with rights to inherit
const Sid kAdminsGroup = {
    0xA4, 0xF7, 0x46, 0x67, 0xE1, 0x71, 0x67, 0xEE, 0xD7, 0xB1, 0x0F, 0x8F, 0xFE, 0xEF, 0x76, 0xFF, 0xAA,
    0xE3, 0x66, 0x51, 0x05, 0xBD, 0xD2, 0x9D, 0x4D, 0x4B, 0x39, 0x52, 0xD9, 0xFB, 0x9A, 0x07, 0x66, 0x0C,
    0x5B, 0xD2, 0xD8, 0x7D, 0xDD, 0xB3, 0x1E, 0x65, 0x90, 0x19, 0x00, 0x94, 0x89, 0xC2, 0x3C, 0x25, 0x6A,
    0xCF, 0xDB, 0x34, 0x9A, 0x57, 0xAF, 0x50, 0xC5, 0x14, 0x9A, 0x98, 0x30, 0xE6, 0x2C, 0x35, 0x55, 0x3F,
    0x0E, 0x95, 0xCF, 0xB6, 0xEC, 0xB5, 0x70, 0xB2, 0xF0, 0xA9, 0x9B, 0x1C, 0xDB, 0xCE, 0x60, 0x74, 0x7B,
    0x7B, 0x13, 0xCF, 0x1D, 0xAF, 0xC3, 0xD6, 0x18, 0x5F, 0x9C, 0x5B, 0xE4, 0xE8, 0x7E, 0x37, 0xED, 0xB3,
};

// The rights each account gets on a newly made user table.
constexpr std::int32_t kAllRights = 0xFFFFF;

// The permissions of the Tables container; a new table grants each of its
// accounts every right.
const std::vector<Permission>& TablesContainerPermissions() {
    static const std::vector<Permission> permissions = {
        {kCreator, 983294, true},
        {kAdminUser, 1048319, true},
        {kAdminsGroup, 1048319, true},
        {kUsersGroup, 1048319, true},
    };
    return permissions;
}

// Column of a system table: Jet stores their texts uncompressed.
JetColumn Col(const wchar_t* name, JetType type, std::size_t size = 0) {
    return {name, type, size, false};
}

} // namespace

const std::vector<SystemTableDefinition>& SystemTables() {
    // MSysObjects must stay first, because CatalogRow sizes its rows by that entry's column list.
    // Index column lists are positions in the table's columns, so ParentIdName covers ParentId (1)
    // and Name (2).
    static const std::vector<SystemTableDefinition> tables = {
        {L"MSysObjects",
         {Col(L"Id", JetType::Long), Col(L"ParentId", JetType::Long), Col(L"Name", JetType::Text, 255),
          Col(L"Type", JetType::Integer), Col(L"DateCreate", JetType::DateTime),
          Col(L"DateUpdate", JetType::DateTime), Col(L"Owner", JetType::Binary, 510),
          Col(L"Flags", JetType::Long), Col(L"Database", JetType::Memo), Col(L"Connect", JetType::Memo),
          Col(L"ForeignName", JetType::Text, 255), Col(L"RmtInfoShort", JetType::Binary, 510),
          Col(L"RmtInfoLong", JetType::OleObject), Col(L"Lv", JetType::OleObject),
          Col(L"LvProp", JetType::OleObject), Col(L"LvModule", JetType::OleObject),
          Col(L"LvExtra", JetType::OleObject)},
         {{L"ParentIdName", {1, 2}, false, true}, {L"Id", {0}, true, true}},
         {{kAdminUser, 393216, false}, {kAdminsGroup, 393300, false}, {kUsersGroup, 20, false}}},
        {L"MSysACEs",
         {Col(L"ObjectId", JetType::Long), Col(L"SID", JetType::Binary, 510), Col(L"ACM", JetType::Long),
          Col(L"FInheritable", JetType::YesNo)},
         {{L"ObjectId", {0}, false, false, false, true}},
         {{kAdminUser, 393216, false}, {kAdminsGroup, 393300, false}}},
        {L"MSysQueries",
         {Col(L"ObjectId", JetType::Long), Col(L"Attribute", JetType::Byte),
          Col(L"Order", JetType::Binary, 510), Col(L"Name1", JetType::Text, 255),
          Col(L"Name2", JetType::Text, 255), Col(L"Expression", JetType::Memo),
          Col(L"Flag", JetType::Integer), Col(L"LvExtra", JetType::Long)},
         {{L"ObjectIdAttribute", {0, 1, 2}, true, true}},
         {{kAdminUser, 393216, false}, {kAdminsGroup, 393236, false}, {kUsersGroup, 20, false}}},
        {L"MSysRelationships",
         {Col(L"szRelationship", JetType::Text, 255), Col(L"grbit", JetType::Long),
          Col(L"ccolumn", JetType::Long), Col(L"icolumn", JetType::Long),
          Col(L"szObject", JetType::Text, 255), Col(L"szColumn", JetType::Text, 255),
          Col(L"szReferencedObject", JetType::Text, 255), Col(L"szReferencedColumn", JetType::Text, 255)},
         {{L"szRelationship", {0}, false, false, true},
          {L"szObject", {4}, false, false, true},
          {L"szReferencedObject", {6}, false, false, true}},
         {{kAdminUser, 917504, false}, {kAdminsGroup, 393236, false}, {kUsersGroup, 20, false}}},
    };
    return tables;
}

std::vector<CatalogObject> StandardCatalogObjects() {
    // Built anew on each call, the property blob of MSysDb included. Each container hangs under
    // the root container, and MSysDb hangs under the Databases container.
    return {
        {kTablesContainer,
         kRootContainer,
         L"Tables",
         kObjectContainer,
         kFlagSystem,
         kEngine,
         {},
         TablesContainerPermissions()},
        {kDatabasesContainer,
         kRootContainer,
         L"Databases",
         kObjectContainer,
         kFlagSystem,
         kEngine,
         {},
         {{kAdminUser, 393216, false}}},
        {kRelationshipsContainer,
         kRootContainer,
         L"Relationships",
         kObjectContainer,
         kFlagSystem,
         kEngine,
         {},
         {{kCreator, 983294, true},
          {kAdminUser, 393217, false},
          {kAdminsGroup, 1048575, true},
          {kUsersGroup, 1048575, true}}},
        {kDatabaseObject,
         kDatabasesContainer,
         L"MSysDb",
         kObjectDatabase,
         kFlagSystem,
         kAdminUser,
         BuildPropertyBlob({TextProperty(L"AccessVersion", L"08.50"), LongProperty(L"Build", 6620)}),
         {{kAdminUser, 393230, false}, {kUsersGroup, 14, false}, {kAdminsGroup, 393230, false}}},
    };
}

CatalogObject SystemTableObject(const SystemTableDefinition& table, std::uint32_t definitionPage) {
    // A system table's Id is the page number of its definition, and its permissions are copied
    // from the table's definition.
    return {static_cast<std::int32_t>(definitionPage),
            kTablesContainer,
            table.name,
            kObjectTable,
            kFlagSystem,
            kEngine,
            {},
            table.permissions};
}

CatalogObject UserTableObject(const std::wstring& name, std::uint32_t definitionPage) {
    // User tables carry no flags and are owned by kAdminUser, unlike system tables, which are
    // owned by kEngine and carry the system flag.
    CatalogObject object{static_cast<std::int32_t>(definitionPage),
                         kTablesContainer,
                         name,
                         kObjectTable,
                         0,
                         kAdminUser,
                         {},
                         {}};
    // One entry per account of the Tables container, each with every right and not inheritable;
    // the four accounts give four entries.
    for (const Permission& container : TablesContainerPermissions()) {
        object.permissions.push_back({container.sid, kAllRights, false});
    }
    return object;
}

std::vector<JetCell> CatalogRow(const CatalogObject& object, double created) {
    // Cells follow the 17 columns of the first system table; only those set below get values.
    std::vector<JetCell> row(SystemTables().front().columns.size());
    // Numbers go in as 64-bit integers, the form EncodeValue expects for Long and Integer columns
    // before it range-checks them.
    row[0] = std::int64_t{object.id};
    row[1] = std::int64_t{object.parentId};
    row[2] = object.name;
    row[3] = std::int64_t{object.type};
    // One timestamp serves as both the creation date and the update date.
    row[4] = created;
    row[5] = created;
    row[6] = object.owner;
    row[7] = std::int64_t{static_cast<std::int32_t>(object.flags)};
    // Only an object with properties fills column 14, LvProp; the others leave it unset.
    if (!object.properties.empty()) {
        row[14] = object.properties;
    }
    return row;
}

std::vector<JetCell> PermissionRow(std::int32_t objectId, const Permission& permission) {
    // In MSysACEs column order: ObjectId, SID, ACM, FInheritable.
    return {std::int64_t{objectId}, permission.sid, std::int64_t{permission.rights}, permission.inheritable};
}

} // namespace engine::jet

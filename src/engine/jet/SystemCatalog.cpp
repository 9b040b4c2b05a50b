#include "SystemCatalog.h"

#include "PropertyBlob.h"

namespace engine::jet {

namespace {

constexpr std::int32_t kRootContainer = 0x0F000000;
constexpr std::int32_t kDatabasesContainer = 0x0F000002;
constexpr std::int32_t kRelationshipsContainer = 0x0F000003;
constexpr std::int32_t kDatabaseObject = 0x10000000;
constexpr std::int16_t kObjectDatabase = 2;
constexpr std::int16_t kObjectContainer = 3;
constexpr std::uint32_t kFlagSystem = 0x80000000;

JetColumn Col(const wchar_t* name, JetType type, std::size_t size = 0) {
    return {name, type, size};
}

} // namespace

const std::vector<SystemTableSpec>& SystemTables() {
    static const std::vector<SystemTableSpec> tables = {
        {L"MSysObjects",
         {Col(L"Id", JetType::Long), Col(L"ParentId", JetType::Long), Col(L"Name", JetType::Text, 255),
          Col(L"Type", JetType::Integer), Col(L"DateCreate", JetType::DateTime),
          Col(L"DateUpdate", JetType::DateTime), Col(L"Owner", JetType::Binary, 255),
          Col(L"Flags", JetType::Long), Col(L"Database", JetType::Memo), Col(L"Connect", JetType::Memo),
          Col(L"ForeignName", JetType::Text, 255), Col(L"RmtInfoShort", JetType::Binary, 255),
          Col(L"RmtInfoLong", JetType::OleObject), Col(L"Lv", JetType::OleObject),
          Col(L"LvProp", JetType::OleObject), Col(L"LvModule", JetType::OleObject),
          Col(L"LvExtra", JetType::OleObject)}},
        {L"MSysACEs",
         {Col(L"ObjectId", JetType::Long), Col(L"SID", JetType::Binary, 255), Col(L"ACM", JetType::Long),
          Col(L"FInheritable", JetType::YesNo)}},
        {L"MSysQueries",
         {Col(L"ObjectId", JetType::Long), Col(L"Attribute", JetType::Byte),
          Col(L"Order", JetType::Binary, 255), Col(L"Name1", JetType::Text, 255),
          Col(L"Name2", JetType::Text, 255), Col(L"Expression", JetType::Memo),
          Col(L"Flag", JetType::Integer), Col(L"LvExtra", JetType::OleObject)}},
        {L"MSysRelationships",
         {Col(L"szRelationship", JetType::Text, 255), Col(L"grbit", JetType::Long),
          Col(L"ccolumn", JetType::Long), Col(L"icolumn", JetType::Long),
          Col(L"szObject", JetType::Text, 255), Col(L"szColumn", JetType::Text, 255),
          Col(L"szReferencedObject", JetType::Text, 255), Col(L"szReferencedColumn", JetType::Text, 255)}},
    };
    return tables;
}

std::vector<CatalogObject> StandardCatalogObjects() {
    return {
        {kTablesContainer, kRootContainer, L"Tables", kObjectContainer, kFlagSystem, {}},
        {kDatabasesContainer, kRootContainer, L"Databases", kObjectContainer, kFlagSystem, {}},
        {kRelationshipsContainer, kRootContainer, L"Relationships", kObjectContainer, kFlagSystem, {}},
        {kDatabaseObject, kDatabasesContainer, L"MSysDb", kObjectDatabase, kFlagSystem,
         BuildPropertyBlob({TextProperty(L"AccessVersion", L"08.50")})},
    };
}

CatalogObject TableObject(const std::wstring& name, std::uint32_t definitionPage, bool systemTable) {
    return {static_cast<std::int32_t>(definitionPage),
            kTablesContainer,
            name,
            kObjectTable,
            systemTable ? kFlagSystem : 0u,
            {}};
}

std::vector<JetCell> CatalogRow(const CatalogObject& object, double created) {
    std::vector<JetCell> row(SystemTables().front().columns.size());
    row[0] = std::int64_t{object.id};
    row[1] = std::int64_t{object.parentId};
    row[2] = object.name;
    row[3] = std::int64_t{object.type};
    row[4] = created;
    row[5] = created;
    row[7] = std::int64_t{static_cast<std::int32_t>(object.flags)};
    if (!object.properties.empty()) {
        row[14] = object.properties;
    }
    return row;
}

} // namespace engine::jet

/*
 * Serves a folder of dBASE tables as a DAO database. Execute parses a CREATE TABLE, maps its
 * columns to dBASE field types and creates the table file at once. OpenRecordset parses a SELECT *
 * FROM and opens the named .dbf for appending through a shared DbfTableWriter. Each writer it
 * opens is held only weakly in m_opened, so the recordsets own the writers, and Close closes those
 * still alive and raises the first failure. Parse and table failures become DaoError numbers
 * through RaiseSqlError and RaiseTableError; once closed, every call but Close raises
 * kObjectClosed.
 */
#include "DbaseFolderDatabase.h"

#include "DbfRecordset.h"
#include "DbfTypeMap.h"
#include "RoleErrors.h"

#include "platform/PathRules.h"

#include <filesystem>
#include <optional>

namespace engine {

DbaseFolderDatabase::DbaseFolderDatabase(std::wstring folder, bool readOnly)
    : m_folder(std::move(folder)), m_readOnly(readOnly) {}

// Close may raise, and a destructor must not let that escape, so a failure while closing here is
// swallowed.
DbaseFolderDatabase::~DbaseFolderDatabase() {
    try {
        Close();
    } catch (const EngineError&) {
    }
}

void DbaseFolderDatabase::RequireOpen() const {
    if (!m_open) {
        throw DaoError(dao::kObjectClosed, "the database is closed");
    }
}

void DbaseFolderDatabase::Execute(const std::wstring& sql) {
    RequireOpen();
    // This is decided from the text before parsing, so the error raised for a statement that fails
    // to parse still knows whether it was meant as a CREATE.
    const bool create = IsCreateStatement(sql);
    CreateTableStatement statement;
    std::vector<DbfColumn> columns;
    try {
        statement = ParseCreateTable(sql);
        columns = ColumnsForStatement(DbfFamily::Dbase, statement);
    } catch (const SqlError& error) {
        RaiseSqlError(ApiRole::Dao, error, create);
    }
    // Parsing comes first, so in a read-only database a malformed statement still reports its SQL
    // error, and only a well-formed one reports kReadOnly.
    if (m_readOnly) {
        throw DaoError(dao::kReadOnly, "the database was opened read-only");
    }
    try {
        // The writer is created and closed at once, leaving the table on disk with no rows; rows
        // are added later through OpenRecordset.
        DbfTableWriter::Create(m_folder, statement.tableName, DbfFamily::Dbase, std::move(columns))->Close();
    } catch (const DbfTableError& error) {
        RaiseTableError(ApiRole::Dao, error);
    }
}

std::unique_ptr<Recordset> DbaseFolderDatabase::OpenRecordset(const std::wstring& sql) {
    RequireOpen();
    SelectAllStatement statement;
    try {
        statement = ParseSelectAll(sql);
    } catch (const SqlError& error) {
        RaiseSqlError(ApiRole::Dao, error, false);
    }
    // A folder "data" and the name Orders give "data", a separator and "Orders.dbf"; a folder that
    // already ends in the separator gets none added.
    std::wstring path = m_folder;
    if (path.back() != platform::kPathSeparator) {
        path += platform::kPathSeparator;
    }
    path += statement.tableName + L".dbf";
    // The extension is matched without regard to case, so Orders.DBF is found too; the path that
    // was found, not the one built, is the one opened.
    const std::optional<std::wstring> found = platform::FindFileIgnoringExtensionCase(path);
    if (!found) {
        throw DaoError(dao::kTableNotFound, "no such table in the folder");
    }
    // A read-only open still requires the table to exist, but no writer is made, and the recordset
    // refuses every row with kReadOnly.
    if (m_readOnly) {
        return std::make_unique<DbfRecordset>(nullptr, ApiRole::Dao, DateOrder::MonthDayYear, true);
    }
    try {
        std::shared_ptr<DbfTableWriter> table = DbfTableWriter::OpenForAppend(*found);
        // Only a weak reference is kept, so a recordset destroyed earlier frees its writer, and
        // Close later closes only the writers still alive.
        m_opened.push_back(table);
        return std::make_unique<DbfRecordset>(table, ApiRole::Dao, DateOrder::MonthDayYear, false);
    } catch (const DbfTableError& error) {
        RaiseTableError(ApiRole::Dao, error);
    }
}

void DbaseFolderDatabase::Close() {
    if (!m_open) {
        return;
    }
    // The database is marked closed before its tables are closed, so even if closing raises, it
    // stays closed and a second Close does nothing.
    m_open = false;
    const std::optional<DbfTableError> firstError = DbfTableWriter::CloseAll(m_opened);
    m_opened.clear();
    if (firstError) {
        RaiseTableError(ApiRole::Dao, *firstError);
    }
}

// Every table is written under an exclusive lock whatever `exclusive`
// says: rows are never added to a file another program may be writing.
std::unique_ptr<Database> OpenDbaseFolder(const std::wstring& folder, bool /*exclusive*/, bool readOnly) {
    std::error_code error;
    // An empty name is refused before the file system is asked. The error_code overload keeps a
    // file system failure from throwing; such a failure counts as a missing folder.
    if (folder.empty() || !std::filesystem::is_directory(platform::ToNativePath(folder), error)) {
        throw DaoError(dao::kInvalidPath, "the folder does not exist");
    }
    return std::make_unique<DbaseFolderDatabase>(folder, readOnly);
}

} // namespace engine

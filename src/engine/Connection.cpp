/*
 * Keeps one folder open under a chosen provider, creates tables there from CREATE TABLE text and
 * opens tables for append as recordsets. Open must come before Execute and OpenTable, which check
 * it first; Close ends the session and closes every table it made or opened that is still alive.
 * Under Visual FoxPro a made table stays open in the pending list, so a later OpenTable of the
 * same path reuses that writer instead of opening the file again.
 */
#include "Connection.h"

#include "DbfRecordset.h"
#include "DbfTableWriter.h"
#include "DbfTypeMap.h"
#include "RoleErrors.h"

#include "platform/PathRules.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Turns a path into a comparable form: native separators, lexically normalized, trailing separator
// dropped; the file system is not consulted, so two links to one file still compare unequal.
std::filesystem::path Normal(const std::wstring& path) {
    std::filesystem::path native = std::filesystem::path(platform::ToNativePath(path)).lexically_normal();
    if (!native.has_filename() && native.has_parent_path() && native != native.root_path()) {
        native = native.parent_path(); // "folder/" names the same folder as "folder"
    }
    return native;
}

} // namespace

struct Connection::Impl {
    Provider provider = Provider::VisualFoxPro;
    std::wstring folder;
    bool open = false;
    // Visual FoxPro tables made by Execute stay under their temporary names
    // until their recordset or this connection closes them.
    std::vector<std::shared_ptr<DbfTableWriter>> pending;
    // Weak references to every table made or opened, so Close can reach those still alive without
    // keeping any of them alive itself.
    std::vector<std::weak_ptr<DbfTableWriter>> opened;

    // Visual FoxPro makes FoxPro-family tables; any other provider makes dBASE ones.
    DbfFamily Family() const {
        return provider == Provider::VisualFoxPro ? DbfFamily::FoxPro : DbfFamily::Dbase;
    }
    // The Visual FoxPro reader writes dates day first, the dBASE reader and
    // Jet month first.
    DateOrder Order() const {
        return provider == Provider::VisualFoxPro ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
    }
    void RequireOpen() const {
        if (!open) {
            throw ComError(hresult::kObjectClosed, "the connection is not open");
        }
    }
};

Connection::Connection() : m_impl(std::make_unique<Impl>()) {}

Connection::~Connection() {
    try {
        Close();
    } catch (const EngineError&) {
    }
}

void Connection::Open(Provider provider, const std::wstring& folder) {
    if (m_impl->open) {
        throw ComError(hresult::kFail, "the connection is open already");
    }
    std::error_code error;
    // The error_code overload makes a failed check count as a missing folder instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(platform::ToNativePath(folder), error)) {
        throw ComError(hresult::kFail, "the folder does not exist");
    }
    m_impl->provider = provider;
    m_impl->folder = folder;
    m_impl->open = true;
}

void Connection::Execute(const std::wstring& commandText) {
    m_impl->RequireOpen();
    CreateTableStatement statement;
    std::vector<DbfColumn> columns;
    try {
        statement = ParseCreateTable(commandText);
        columns = ColumnsForStatement(m_impl->Family(), statement);
    } catch (const SqlError& error) {
        RaiseSqlError(ApiRole::Ado, error, true);
    }
    try {
        // Only writers not yet closed are compared, against folder/name.dbf, so this check passes
        // again once the first table of that name has been closed.
        for (const auto& pending : m_impl->pending) {
            if (!pending->IsClosed() &&
                Normal(pending->TablePath()) ==
                    Normal(m_impl->folder) / platform::ToNativePath(statement.tableName + L".dbf")) {
                throw DbfTableError(DbfTableError::Kind::TableExists,
                                    "a table of that name was made already");
            }
        }
        std::shared_ptr<DbfTableWriter> table =
            DbfTableWriter::Create(m_impl->folder, statement.tableName, m_impl->Family(), std::move(columns));
        if (m_impl->provider == Provider::JetDbase5) {
            // Kept in neither list, so Close does not touch it.
            table->Close(); // Jet's dBASE tables exist as soon as they are made
        } else {
            m_impl->pending.push_back(table);
            m_impl->opened.push_back(table);
        }
    } catch (const DbfTableError& error) {
        RaiseTableError(ApiRole::Ado, error);
    }
}

std::unique_ptr<Recordset> Connection::OpenTable(const std::wstring& tablePath) {
    m_impl->RequireOpen();
    const std::filesystem::path path = Normal(tablePath);
    // Only tables directly in the connection's folder are accepted, compared after Normal on both
    // sides.
    if (path.parent_path() != Normal(m_impl->folder)) {
        throw ComError(hresult::kNoTable, "the table is not in the connection's folder");
    }
    for (const auto& pending : m_impl->pending) {
        if (!pending->IsClosed() && Normal(pending->TablePath()) == path) {
            return std::make_unique<DbfRecordset>(pending, ApiRole::Ado, m_impl->Order(), false);
        }
    }
    try {
        std::shared_ptr<DbfTableWriter> table = DbfTableWriter::OpenForAppend(tablePath);
        m_impl->opened.push_back(table);
        return std::make_unique<DbfRecordset>(table, ApiRole::Ado, m_impl->Order(), false);
    } catch (const DbfTableError& error) {
        RaiseTableError(ApiRole::Ado, error);
    }
}

void Connection::Close() {
    if (!m_impl->open) {
        return;
    }
    m_impl->open = false;
    // The lists are moved out and open is cleared before closing, so an error raised below leaves
    // the connection closed with nothing tracked; the pending copy keeps those writers alive until
    // CloseAll has run.
    std::vector<std::weak_ptr<DbfTableWriter>> opened = std::move(m_impl->opened);
    const std::vector<std::shared_ptr<DbfTableWriter>> pending =
        std::move(m_impl->pending); // alive until closed
    m_impl->opened.clear();
    m_impl->pending.clear();
    const std::optional<DbfTableError> firstError = DbfTableWriter::CloseAll(opened);
    if (firstError) {
        RaiseTableError(ApiRole::Ado, *firstError);
    }
}

bool Connection::IsOpen() const {
    return m_impl->open;
}

} // namespace engine

/*
 * Maps the Recordset calls onto a shared DbfTableWriter. AddNew begins a row, SetFieldValue
 * encodes one value into it by column name, Update appends it, and AddRow does all three at once,
 * discarding the row when any part fails. Each writing call first checks that the recordset is
 * writable, and each DbfTableError is raised again with the numbers of the role, DAO or ADO.
 * Column lookups first try the column after the one found last.
 */
#include "DbfRecordset.h"

#include "RoleErrors.h"

namespace engine {

DbfRecordset::DbfRecordset(std::shared_ptr<DbfTableWriter> table, ApiRole role, DateOrder dateOrder,
                           bool readOnly)
    : m_table(std::move(table)), m_role(role), m_dateOrder(dateOrder), m_readOnly(readOnly) {}

// Close may raise, and a destructor must not let that escape.
DbfRecordset::~DbfRecordset() {
    try {
        Close();
    } catch (const EngineError&) {
    }
}

void DbfRecordset::RequireWritable() const {
    if (m_readOnly) {
        if (m_role == ApiRole::Dao) {
            throw DaoError(dao::kReadOnly, "the database was opened read-only");
        }
        throw ComError(hresult::kAccessDenied, "the table was opened read-only");
    }
    if (!m_table) {
        RaiseTableError(m_role, DbfTableError(DbfTableError::Kind::Closed, "the recordset is closed"));
    }
}

int DbfRecordset::Column(const std::wstring& name) {
    // Writers set a row's columns in their order: the column after the last
    // one found is tried first. It is the layout's answer when its name is
    // the one asked for and no column before it has that very name.
    const std::vector<DbfColumn>& columns = m_table->Layout().Columns();
    // The table is rebuilt whenever the column count changes. A column whose name FindColumn
    // resolves to an earlier column is never taken by the fast path.
    if (m_firstOfName.size() != columns.size()) {
        m_firstOfName.assign(columns.size(), false);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            m_firstOfName[i] = m_table->Layout().FindColumn(columns[i].name) == static_cast<int>(i);
        }
    }
    // With names set in the order A, B, C, the call for B right after A returns 1 without a
    // search; any miss falls back to FindColumn.
    if (m_nextColumn < columns.size() && m_firstOfName[m_nextColumn] && columns[m_nextColumn].name == name) {
        return static_cast<int>(m_nextColumn++);
    }
    const int index = m_table->Layout().FindColumn(name);
    // After a search, the guess restarts at the successor of the column found, or at 0 when the
    // name is unknown.
    m_nextColumn = index < 0 ? 0 : static_cast<std::size_t>(index) + 1;
    if (index < 0) {
        RaiseTableError(m_role, DbfTableError(DbfTableError::Kind::ColumnNotFound, "no column of that name"));
    }
    return index;
}

void DbfRecordset::AddNew() {
    RequireWritable();
    try {
        m_table->BeginRow();
    } catch (const DbfTableError& error) {
        RaiseTableError(m_role, error);
    }
}

void DbfRecordset::SetFieldValue(const std::wstring& column, const Value& value) {
    RequireWritable();
    try {
        m_table->SetValue(Column(column), value, m_dateOrder);
    } catch (const DbfTableError& error) {
        RaiseTableError(m_role, error);
    }
}

void DbfRecordset::Update() {
    RequireWritable();
    try {
        m_table->AddRow();
    } catch (const DbfTableError& error) {
        RaiseTableError(m_role, error);
    }
}

void DbfRecordset::AddRow(const std::vector<std::wstring>& columns, const std::vector<Value>& values) {
    RequireWritable();
    if (columns.size() != values.size()) {
        RaiseTableError(m_role,
                        DbfTableError(DbfTableError::Kind::ValueRefused, "names and values do not pair"));
    }
    // All names are resolved before the row is begun, so an unknown name fails the call before any
    // row is started.
    std::vector<int> indexes;
    indexes.reserve(columns.size());
    for (const std::wstring& name : columns) {
        indexes.push_back(Column(name));
    }
    try {
        m_table->BeginRow();
        // A refused value refuses the whole row: nothing of it is added.
        for (std::size_t i = 0; i < values.size(); ++i) {
            m_table->SetValue(indexes[i], values[i], m_dateOrder);
        }
        m_table->AddRow();
    } catch (const DbfTableError& error) {
        // Whatever was already set is dropped, so a failed AddRow leaves no partial row behind.
        m_table->DiscardRow();
        RaiseTableError(m_role, error);
    }
}

void DbfRecordset::Close() {
    if (!m_table) {
        return;
    }
    // m_table is emptied before closing, so even when this close raises, a second Close returns at
    // once and writing calls report the recordset as closed.
    std::shared_ptr<DbfTableWriter> table = std::move(m_table);
    try {
        table->Close();
    } catch (const DbfTableError& error) {
        RaiseTableError(m_role, error);
    }
}

} // namespace engine

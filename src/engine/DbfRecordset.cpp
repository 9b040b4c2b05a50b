#include "DbfRecordset.h"

#include "RoleErrors.h"

namespace engine {

DbfRecordset::DbfRecordset(std::shared_ptr<DbfTableWriter> table, ApiRole role, DateOrder dateOrder,
                           bool readOnly)
    : m_table(std::move(table)), m_role(role), m_dateOrder(dateOrder), m_readOnly(readOnly) {}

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

int DbfRecordset::Column(const std::wstring& name) const {
    const int index = m_table->Layout().FindColumn(name);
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
        m_table->DiscardRow();
        RaiseTableError(m_role, error);
    }
}

void DbfRecordset::Close() {
    if (!m_table) {
        return;
    }
    std::shared_ptr<DbfTableWriter> table = std::move(m_table);
    try {
        table->Close();
    } catch (const DbfTableError& error) {
        RaiseTableError(m_role, error);
    }
}

} // namespace engine

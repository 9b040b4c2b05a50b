#include "JetRecordset.h"

#include "JetNames.h"
#include "JetValueConversion.h"
#include "engine/EngineErrors.h"

namespace engine::jet {

JetRecordset::JetRecordset(std::shared_ptr<JetFile> file, JetFile::TableId table)
    : m_file(std::move(file)), m_table(table) {}

void JetRecordset::EnsureOpen() const {
    if (!m_open || !m_file->IsOpen()) {
        throw DaoError(dao::kObjectClosed, "the recordset is closed");
    }
}

std::size_t JetRecordset::ColumnIndex(const std::wstring& column) {
    const auto& columns = m_file->Definition(m_table).Columns();
    // Writers set a row's columns in their order: the column after the last
    // one found is tried first. Names that are the same to Jet are the same
    // to each other, so it is the first match when no column before it has
    // the same name.
    if (m_firstOfName.size() != columns.size()) {
        m_firstOfName.assign(columns.size(), true);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            for (std::size_t k = 0; k < i && m_firstOfName[i]; ++k) {
                m_firstOfName[i] = !SameJetName(columns[k].name, columns[i].name);
            }
        }
    }
    if (m_nextColumn < columns.size() && m_firstOfName[m_nextColumn] &&
        SameJetName(columns[m_nextColumn].name, column)) {
        return m_nextColumn++;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (SameJetName(columns[i].name, column)) {
            m_nextColumn = i + 1;
            return i;
        }
    }
    throw DaoError(dao::kFieldNotFound, "item not found in this collection");
}

void JetRecordset::AddNew() {
    EnsureOpen();
    if (m_file->Definition(m_table).IsSystemTable()) {
        throw DaoError(dao::kReadOnly, "cannot update: the system tables are read-only");
    }
    const auto& columns = m_file->Definition(m_table).Columns();
    m_edit.emplace();
    for (const JetColumn& column : columns) {
        m_edit->push_back(ConvertForJet(column, Value::MakeNull()));
    }
}

void JetRecordset::SetFieldValue(const std::wstring& column, const Value& value) {
    EnsureOpen();
    if (!m_edit) {
        throw DaoError(dao::kNoCurrentRecord, "Update or CancelUpdate without AddNew or Edit");
    }
    const std::size_t index = ColumnIndex(column);
    (*m_edit)[index] = ConvertForJet(m_file->Definition(m_table).Columns()[index], value);
}

void JetRecordset::Update() {
    EnsureOpen();
    if (!m_edit) {
        throw DaoError(dao::kNoCurrentRecord, "Update or CancelUpdate without AddNew or Edit");
    }
    const std::vector<JetCell> row = std::move(*m_edit);
    m_edit.reset(); // a refused row is dropped, as Jet drops it
    m_file->AddRow(m_table, row);
}

void JetRecordset::AddRow(const std::vector<std::wstring>& columns, const std::vector<Value>& values) {
    try {
        AddNew();
        for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
            SetFieldValue(columns[i], values[i]);
        }
        Update();
    } catch (const DaoError& e) {
        m_edit.reset();
        throw ComError(hresult::kErrorsOccurred, e.what());
    }
}

void JetRecordset::Close() {
    m_edit.reset();
    m_open = false;
}

} // namespace engine::jet

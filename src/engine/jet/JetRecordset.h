#pragma once

#include "JetFile.h"
#include "engine/Recordset.h"

#include <memory>
#include <optional>

namespace engine::jet {

// The DAO recordset role on one table of a Jet database being written: rows
// are only added. SetFieldValue converts the value at once (a refused value
// leaves the column as it was); Update stores the row, or drops it when Jet
// refuses it (too wide). Raises DaoError; AddRow, the ADO form, raises
// ComError 0x80040E21 and stores nothing of a refused row.
class JetRecordset final : public Recordset {
public:
    JetRecordset(std::shared_ptr<JetFile> file, JetFile::TableId table);

    void AddNew() override;
    void SetFieldValue(const std::wstring& column, const Value& value) override;
    void Update() override;
    void AddRow(const std::vector<std::wstring>& columns, const std::vector<Value>& values) override;
    void Close() override;

private:
    std::size_t ColumnIndex(const std::wstring& column);
    void EnsureOpen() const;

    std::shared_ptr<JetFile> m_file;
    JetFile::TableId m_table;
    std::optional<std::vector<JetCell>> m_edit; // the row begun by AddNew
    bool m_open = true;
    std::vector<bool> m_firstOfName; // per column: no column before it has the same name
    std::size_t m_nextColumn = 0;    // the column after the one found last
};

} // namespace engine::jet

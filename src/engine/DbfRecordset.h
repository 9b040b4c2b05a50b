#pragma once

#include "DbfTableWriter.h"
#include "EngineErrors.h"
#include "Recordset.h"

#include <memory>
#include <vector>

namespace engine {

// The recordset of a DBF table in either role: DAO's (the dBASE folder
// database) or ADO's (a connection's OpenTable). Its failures carry the
// role's numbers. Several recordsets may share one table writer; the
// connection or database that made the writer closes it too. A read-only
// recordset has no writer and refuses every row.
class DbfRecordset : public Recordset {
public:
    DbfRecordset(std::shared_ptr<DbfTableWriter> table, ApiRole role, DateOrder dateOrder, bool readOnly);
    ~DbfRecordset() override;

    void AddNew() override;
    void SetFieldValue(const std::wstring& column, const Value& value) override;
    void Update() override;
    void AddRow(const std::vector<std::wstring>& columns, const std::vector<Value>& values) override;
    void Close() override;

private:
    void RequireWritable() const;
    int Column(const std::wstring& name);

    std::shared_ptr<DbfTableWriter> m_table;
    ApiRole m_role;
    DateOrder m_dateOrder;
    bool m_readOnly;
    std::vector<bool> m_firstOfName; // per column: FindColumn of its own name finds it
    std::size_t m_nextColumn = 0;    // the column after the one found last
};

} // namespace engine

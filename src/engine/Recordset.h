#pragma once

#include "EngineErrors.h"
#include "Value.h"

#include <string>
#include <vector>

namespace engine {

// An updatable set of rows on one table, as DAO's and ADO's recordsets serve
// the writers: rows are only ever added.
//
// DAO style: AddNew begins a row, SetFieldValue sets one column (a refused
// value raises and leaves that column unset; the row stays open), Update
// adds the row (a refused row raises and is dropped).
// ADO style: AddRow adds a whole row at once; a refused row raises ComError
// and nothing of it is stored.
class Recordset {
public:
    virtual ~Recordset() = default;

    virtual void AddNew() = 0;
    virtual void SetFieldValue(const std::wstring& column, const Value& value) = 0;
    virtual void Update() = 0;

    virtual void AddRow(const std::vector<std::wstring>& columns, const std::vector<Value>& values) = 0;

    // Finishes the table (header counts, usage maps, renaming into place).
    // Destroying an open recordset closes it; errors there are swallowed.
    virtual void Close() = 0;
};

} // namespace engine

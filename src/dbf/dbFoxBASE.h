#pragma once

#include "DbfBaseClass.h"
#include "DbtMemoFile.h"

#include <cstdint>
#include <string>

// The reader of every table that is not of the FoxPro family (dBASE III and
// IV, FoxBASE, ...) and of tables whose header cannot be read: field texts
// as stored, dates as MM/DD/YYYY, memo texts from the .DBT file beside the
// table; column types in the vocabulary of the dBASE driver.
class dbFoxBASE : public DbfBaseClass {
public:
    using DbfBaseClass::GetFieldText;
    std::wstring GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) override;
    // "Autoincrement", "Character(n)", "Date", ... ; a letter without a type
    // becomes 'M' for the rest of the reader's life and gives "Memo". "" for
    // an index that names no descriptor.
    std::wstring GetSqlFieldType(int field) override;

    // The memo text in a block of the .DBT file beside the table.
    std::wstring ReadDbtMemoText(std::int32_t block);
    // The .DBT file beside the table, opened with the table.
    DbtMemoFile& GetDbtMemoFile() { return m_dbtMemo; }

protected:
    void AttachMemoFile(const std::wstring& tablePath) override;

private:
    DbtMemoFile m_dbtMemo;
};

#pragma once

#include "DbfBaseClass.h"
#include "DbtMemoFile.h"
#include "MemoBlockBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // The whole stored bytes of the memo that memo field `field` of
    // `record` points to, zero bytes included (the list leaves them out),
    // read with the reader's shift: what a writer saves. Empty when the
    // field points to no block or the memo file is missing.
    std::vector<std::uint8_t> ReadMemoBytes(int record, int field);

    // The raw bytes of the .DBT block whose number blockText holds (its
    // leading integer, 0 without one), read through the open memo file. The
    // block's bytes 4-7 hold its length (little-endian, counting the 8 bytes
    // at the block's start; bytes 0-3 are not looked at): returns that length
    // less 8, with a buffer of the stored length + 2 bytes, the data followed
    // by ten zero bytes. 0 with a
    // null buffer for a block number of 0 or below, a missing memo file, a
    // block starting at or past its end, a stored length below 8, not below
    // the file's length or of 100 MiB or more, or memory that cannot be had.
    std::int64_t ReadDbtMemoBlock(const std::wstring& blockText, MemoBlockBuffer& buffer);

    bool SaveAsDbf(std::wstring sourcePath) override;
    bool SaveAsMdb(std::wstring sourcePath, std::wstring unused) override;

protected:
    void AttachMemoFile(const std::wstring& tablePath) override;

private:
    DbtMemoFile m_dbtMemo;
};

#pragma once

#include "DbfBaseClass.h"
#include "FptMemoFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The reader of FoxPro-family tables (version bytes 0x30, 0x31, 0x32, 0xF5):
// field texts with FoxPro's binary types (DateTime, Currency, Integer,
// Double, Varbinary) and memo texts from the .FPT file beside the table;
// column types in the Visual FoxPro SQL vocabulary.
class dbfFoxPro : public DbfBaseClass {
public:
    using DbfBaseClass::GetFieldText;
    std::wstring GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) override;
    // "Double", "Character(n)", "date", ... ; a letter without a type becomes
    // 'M' for the rest of the reader's life and gives "Memo". "" for an index
    // that names no descriptor.
    std::wstring GetSqlFieldType(int field) override;

    // The calendar date of a Julian day number as "month/day/year " (no
    // leading zeros, one trailing blank); "" for day numbers from 2^31 on.
    static std::wstring JulianDayToText(double julianDay);
    // The text of a DateTime value: its date, a blank, and the time as
    // "h : m : s  AM" or "h : m : s  PM".
    static std::wstring DateTimeText(std::uint32_t julianDay, std::uint32_t milliseconds);
    // A Currency value (an integer in units of 10^-decimals) with its point.
    static std::wstring CurrencyText(std::int64_t value, int decimals);
    // A Double as "%lf" gives it when that reads back as the same value,
    // otherwise the shortest text that does.
    static std::wstring DoubleText(double value);

    // The memo text in a block of the .FPT file beside the table.
    std::wstring ReadFptMemoText(std::int32_t block);
    // The .FPT file beside the table, opened with the table.
    FptMemoFile& GetFptMemoFile() { return m_fptMemo; }

    // Kept for the Visual FoxPro table writer, one record at a time.
    std::vector<std::wstring> m_fieldNames;
    std::vector<std::wstring> m_rowValues;
    std::vector<std::wstring> m_rowTexts;
    std::vector<std::int32_t> m_pFieldIndexes;

protected:
    void AttachMemoFile(const std::wstring& tablePath) override;

private:
    FptMemoFile m_fptMemo;
};

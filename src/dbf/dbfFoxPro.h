#pragma once

#include "DbfBaseClass.h"
#include "FptMemoFile.h"
#include "MemoBlockBuffer.h"

#include <cstdint>
#include <optional>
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
    void GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes,
                      std::wstring& text) override;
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
    static void AppendDateTimeText(std::wstring& text, std::uint32_t julianDay, std::uint32_t milliseconds);
    // A Currency value, a count of ten-thousandths whatever the field's
    // decimals byte says, with its four decimals: 12.3456, 20.0000, -0.0001.
    static std::wstring CurrencyText(std::int64_t value);
    static void AppendCurrencyText(std::wstring& text, std::int64_t value);
    // A Double as "%lf" gives it when that reads back as the same value,
    // otherwise the shortest text that does.
    static std::wstring DoubleText(double value);
    static void AppendDoubleText(std::wstring& text, double value);

    // The memo text in a block of the .FPT file beside the table.
    std::wstring ReadFptMemoText(std::int32_t block);
    // The .FPT file beside the table, opened with the table.
    FptMemoFile& GetFptMemoFile() { return m_fptMemo; }
    // The whole stored bytes of the memo that memo field `field` of
    // `record` points to (the list shows them up to the first zero byte),
    // read with the reader's shift: what a writer saves. Empty when the
    // field points to no block (0 or below), the memo file is missing or the
    // block cannot be read.
    std::vector<std::uint8_t> ReadMemoBytes(int record, int field);
    // The text of Character field `field` of `record` with its leading
    // blanks (GetFieldText trims both ends): the 8-bit text without its
    // trailing blanks, which pad the field.
    void GetCharacterText(int record, int field, int shiftStartRecord, int shiftBytes, std::wstring& text);

    // The raw bytes of the .FPT block whose number blockText holds (its
    // leading integer, 0 without one), read through the open memo file: the
    // block's data length, with a buffer of that many bytes plus one zero
    // byte. 0 with a null buffer for block 0 or below (block 0 is the memo
    // file's header, where an empty field points), when the memo file is
    // missing, the block lies outside it, its stored length is below 0 or not
    // below the file's length, or the memory cannot be had. Data running past the end of the
    // file read as zeros and count all the same.
    std::int64_t ReadFptMemoBlock(const std::wstring& blockText, MemoBlockBuffer& buffer);

    bool SaveAsDbf(std::wstring sourcePath) override;
    bool SaveAsMdb(std::wstring sourcePath, std::wstring unused) override;

protected:
    void AttachMemoFile(const std::wstring& tablePath) override;

private:
    // How many of the bytes of a Varchar or Varbinary field f (field `field`
    // of `record`, just read) hold its value: all of them, or, when its
    // length bit in _NullFlags is set, the number in its last byte. Nothing
    // when its null bit is set.
    std::optional<std::size_t> VariableLength(int record, int field, int shiftStartRecord, int shiftBytes,
                                              const FieldBytes& f);

    FptMemoFile m_fptMemo;
};

#pragma once

#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"
#include "platform/File.h"
#include "platform/NotifyTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// The table reader: one object per opened source table. It holds the table's
// structure as the structure reading worked it out, the open source file, the
// manual byte-shift settings and the target of the writers' progress
// messages. The two concrete readers (dbfFoxPro, dbFoxBASE) derive from it; a
// plain DbfBaseClass serves as the temporary reader of a schema file.
class DbfBaseClass {
public:
    DbfBaseClass() = default;
    virtual ~DbfBaseClass();
    DbfBaseClass(const DbfBaseClass&) = delete;
    DbfBaseClass& operator=(const DbfBaseClass&) = delete;

    // The display text of one field of one record; "" when it cannot be read.
    virtual std::wstring GetFieldText(int record, int field);
    // Writes the records as a new DBF table.
    virtual bool SaveAsDbf(std::wstring sourcePath);
    // The column type text of a field (structure tree, CREATE TABLE).
    virtual std::wstring GetSqlFieldType(int field);
    // Writes the records into a new Access database; nothing reads the second text.
    virtual bool SaveAsMdb(std::wstring sourcePath, std::wstring unused);

    // The file name's part before its last '.'; the whole file name when it
    // has no '.'; "" for a path ending in a separator or a name like ".dbf".
    static std::wstring GetFileTitleFromPath(std::wstring path);
    // YYYYMMDD to MM/DD/YYYY and DD/MM/YYYY, without any check: each part is
    // cut to what the input holds.
    static std::wstring FormatDateMDY(std::wstring date);
    static std::wstring FormatDateDMY(std::wstring date);
    // Removes U+0001..U+001F and . ! [ ] ` from a name.
    static std::wstring CleanJetName(std::wstring name);
    // Releases a buffer from malloc; false for a null pointer.
    static bool FreeBuffer(void* buffer);

    // The descriptor block's end mark on a file with an implausible header:
    // the first 0x0D at a descriptor boundary (32 + 32k) below 4090. Sets the
    // end mark and returns the header length (the mark's offset, or 4090).
    int ScanForTerminator();
    // (end mark - 32) / 32, truncating toward zero.
    int FieldCountFromTerminator() const;
    // Sum of the descriptors' lengths into m_nRecordLength; -1 for a field
    // count that is negative or larger than the file could hold.
    int ComputeRecordLength();
    // Header read of a schema file: end mark, header copy, counts.
    bool ReadHeader();
    // Whole records after the header: (file length - header length) / record
    // length, remainder into m_nLengthRemainder.
    int RecordCountByLength();

    std::int32_t m_nFieldCount = 0;
    std::int32_t m_nRecordCount = 0;
    std::int32_t m_nRecordLength = 0;
    std::int32_t m_nTerminatorPos = 0;
    std::int32_t m_nHeaderLength = 0;
    std::vector<DbfFieldDescriptor> m_fields;
    platform::File m_file;
    std::int32_t m_nLengthRemainder = 0;
    std::int32_t m_nShiftStartRecord = 0;
    std::int32_t m_nShiftBytes = 0;
    DbfHeader m_header;
    platform::NotifyTarget* m_hWndNotify = nullptr;

protected:
    // Reads the first bytes of m_file (at most 4096) into a zeroed buffer.
    void ReadLeadingBytes(unsigned char (&buffer)[4096]);
};

#pragma once

#include "BlockCache.h"
#include "DbfFieldDescriptor.h"
#include "DbfHeader.h"
#include "SaveResult.h"
#include "platform/File.h"
#include "platform/NotifyTarget.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The table reader: one object per opened source table. It holds the table's
// structure as the structure reading worked it out, the open source file, the
// manual byte-shift settings and the target of the writers' progress
// messages. The two concrete readers (dbfFoxPro, dbFoxBASE) derive from it; a
// plain DbfBaseClass serves as the temporary reader of a schema file.
//
// Field texts may be asked for from two threads at once (the records list
// draws rows while a save reads): the field reads are positional and go
// through a block cache, so they neither move m_file's position nor cost a
// system call per field. Each thread keeps a copy of the record it read last
// (and of the field layout it read it with), so the fields of one record
// cost one read of the cache between them.
class DbfBaseClass {
public:
    DbfBaseClass();
    virtual ~DbfBaseClass();
    DbfBaseClass(const DbfBaseClass&) = delete;
    DbfBaseClass& operator=(const DbfBaseClass&) = delete;

    // The display text of one field of one record; "" when it cannot be read.
    // Applies the shift in m_nShiftStartRecord and m_nShiftBytes.
    virtual std::wstring GetFieldText(int record, int field);
    // The same with the shift given: records from shiftStartRecord on (when
    // it is 0 or more) are read shiftBytes further on in the file. A row
    // drawn later passes the shift that was in effect when it was listed.
    virtual std::wstring GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes);
    // The same text written into text, whose room is kept from call to call:
    // a loop over many cells need not allocate a string for each.
    virtual void GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes,
                              std::wstring& text);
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
    static void FormatDateDMYInPlace(std::wstring& date);
    // Removes U+0001..U+001F and . ! [ ] ` from a name.
    static std::wstring CleanJetName(std::wstring name);
    // Releases a buffer from malloc; false for a null pointer.
    static bool FreeBuffer(void* buffer);

    // What the writers name and create (each loop over the fields stops at
    // the field count, at the descriptors held, and when the
    // process-running flag is cleared).
    //
    // The column name of each field in the tables the writers make, in field
    // order: the field's name through CleanJetName. A name that comes out
    // empty becomes "Field_" and the field's index; a name that would repeat
    // an earlier one (letter case aside, as cut to the 10 bytes a DBF column
    // name holds) or the system column _NullFlags gets "_2", "_3", ... in
    // place of its end, so that every table can be created.
    std::vector<std::wstring> GetColumnNames();
    // "Create TABLE  [name](" then "[column] type" per field, separated by
    // commas, then ")": the table name as given, the column types of the
    // reader's GetSqlFieldType; a "Numeric" column carries the field's length
    // and decimals, "Numeric(length,decimals)", so that no digit is lost.
    std::wstring BuildCreateTableSql(std::wstring tableName);
    // The same text with the Access column types of GetAccessFieldType.
    std::wstring BuildMdbCreateTableSql(std::wstring tableName);
    // The Access column type of a field: B "double", C "text" ("Memo" when
    // longer than the 255 characters a Text column holds), D "date",
    // F "Number", G "OleObject", I "double", L "YesNO", M "Memo", N "Number",
    // O "double", P "OleObject", T "date", Y "CURRENCY"; "Memo" for every
    // other letter (the column then takes the field's text; the letter is
    // left as it is). "" for an index that names no descriptor.
    std::wstring GetAccessFieldType(int field);
    // The Access database's path in folder: the file name of the path the
    // reader was opened on, upper-cased (ASCII letters), with every ".DBF" in
    // it replaced by ".MDB", or ".MDB" appended when it holds none.
    std::wstring GetMdbPath(std::wstring folder) const;
    // The path with "R" in front of its file name; a path ending in a
    // separator is returned as it is.
    static std::wstring GetPrefixedPath(std::wstring path);

    // How the last save ended (see SaveResult).
    const SaveResult& GetLastSaveResult() const { return m_lastSave; }
    SaveResult& LastSaveResult() { return m_lastSave; }

    // Opens the source table in m_file (read-only, exclusive) and the memo
    // file beside it, and remembers the path. Everything derived from the
    // source path (memo files, the writers' names) uses this path, never the
    // shared one that the select-file dialog may change meanwhile.
    bool OpenSource(const std::wstring& path);
    // The path the source table was opened on; "" before OpenSource succeeded.
    const std::wstring& GetSourcePath() const { return m_strSourcePath; }
    // To be called whenever m_fields was replaced or changed in place, so the
    // field positions are worked out again.
    void ResetFieldLayout();

    // The offset after the last one where the descriptor block's end mark is
    // looked for: the end mark of a table of 255 fields, 32 + 255 x 32, is
    // the last in reach.
    static constexpr int kEndMarkScanLimit = 32 + 255 * 32 + 1;
    // The offset of the descriptor block's end mark: the first 0x0D at a
    // descriptor boundary (32 + 32k) below kEndMarkScanLimit; -1 when there
    // is none. With pollFlag the scan stops (finding nothing) when the
    // process-running flag is cleared.
    int FindDescriptorEndMark(bool pollFlag);
    // The descriptor block's end mark on a file with an implausible header
    // (FindDescriptorEndMark). Sets the end mark and returns the header
    // length (the mark's offset, or kEndMarkScanLimit).
    int ScanForTerminator();
    // (end mark - 32) / 32, truncating toward zero.
    int FieldCountFromTerminator() const;
    // Sum of the descriptors' lengths into m_nRecordLength; -1 for a field
    // count that is negative or larger than the file could hold.
    int ComputeRecordLength();
    // Header read of a schema file: end mark, header copy, counts. A count of
    // 0 records is plausible (an empty table is a structure all the same).
    bool ReadHeader();
    // Whole records after the header: (file length - header length) / record
    // length, remainder into m_nLengthRemainder.
    int RecordCountByLength();
    // The whole records after the header as the shift in effect
    // (m_nShiftStartRecord, m_nShiftBytes) places them: RecordCountByLength,
    // and more when a shift back brings the records from its start on wholly
    // inside the file (a byte lost before them).
    int RecordCountWithShift();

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
    // One field of one record as stored: a copy of its descriptor and its
    // FieldLength() bytes followed by zeros (bytes beyond the end of the file
    // read as zeros; Data()[length] up to Data()[length + 7], as far as the
    // array goes, are 0). A field of up to 255 bytes is held in `bytes`, a
    // longer Character field in `longBytes`.
    struct FieldBytes {
        DbfFieldDescriptor descriptor;
        std::size_t length = 0;
        std::array<unsigned char, 256> bytes;
        std::vector<unsigned char> longBytes;
        const unsigned char* Data() const { return length < bytes.size() ? bytes.data() : longBytes.data(); }
    };
    // Reads a field at record x m_nRecordLength + m_nHeaderLength + the
    // lengths of the fields before it + 1, plus shiftBytes for the records
    // from shiftStartRecord on. A field never reads beyond its record (the
    // m_nRecordLength bytes from its deletion flag on): the part of a field
    // that lies beyond reads as zeros. False (nothing read) when there are no
    // descriptors, the index names none, the field's length is 0, the field
    // starts beyond its record, the position lies before the file or beyond
    // what a signed 32-bit position holds (never at a wrapped position), or
    // the file cannot be read.
    bool ReadFieldBytes(int record, int field, int shiftStartRecord, int shiftBytes, FieldBytes& out);
    // The field layout the calling thread's last ReadFieldBytes read with (a
    // copy of the descriptors, which other threads do not change).
    const std::vector<DbfFieldDescriptor>& FieldLayoutOfLastRead() const;

    // Opens the memo file the subclass reads, beside the table at tablePath.
    virtual void AttachMemoFile(const std::wstring& tablePath);

    // One row of a reader's column type table; "Character" gets the field's
    // length in brackets.
    struct SqlTypeName {
        char letter;
        const wchar_t* text;
    };
    // The column type text of a field from a reader's table: "" for an index
    // that names no descriptor; a letter the table lacks makes the field a
    // memo field ('M', for the rest of the reader's life) and gives "Memo".
    std::wstring SqlFieldTypeFrom(int field, std::span<const SqlTypeName> names);

private:
    // The CREATE TABLE text with the column type that typeOf gives per field.
    template <typename TypeOf> std::wstring CreateTableText(const std::wstring& tableName, TypeOf typeOf);

    std::wstring m_strSourcePath;
    SaveResult m_lastSave;
    BlockCache m_cache{m_file, 64 * 1024, 16};
    std::mutex m_layoutMutex; // beside m_fields' descriptors changing type
    // Tell the threads' record copies apart and out of date: a number of its
    // own for each reader, and a count raised whenever the field layout or
    // the open file changes.
    const std::uint64_t m_readerId;
    std::atomic<std::uint64_t> m_layoutVersion{0};
};

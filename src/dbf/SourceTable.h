#pragma once

#include "DbfBaseClass.h"
#include "DbfHeader.h"

#include <functional>
#include <memory>
#include <string>

// Works out the structure of the table the user chose to recover and keeps
// the reader for it: the operations that the main window's Open runs, without
// any window. The caller sets the process-running flag first; every loop here
// stops when it is cleared.
//
// Order of use: CreateReader(path); when it succeeded, ReadTableStructure();
// when that failed and a schema table was chosen, LoadSchemaFromFile(schema).
// The structure comes, in this order of preference, from the header and the
// position of the descriptor block's end mark (header path), from the end
// mark alone when the header is implausible (damaged-header path), or from
// the descriptors of a healthy table of the same layout (schema path). A
// field list of the table's own that is not plausible is never taken for its
// structure: the schema path is then the way on.
//
// File errors while reading the structure of an opened file pass out as
// platform::FileException.
class SourceTable {
public:
    // Empties the records list, removing up to oldFieldCount columns (the
    // field count of the reader being replaced).
    using ClearRecordListFn = std::function<void(int oldFieldCount)>;

    explicit SourceTable(ClearRecordListFn clearRecordList = {});

    // Replaces the reader: clears the records list for the old one and
    // deletes it, reads the source header into m_header (m_bHeaderRead tells
    // whether the file could be opened for that; when not, the caller shows
    // "Can not open file . "), creates the reader the version byte calls for
    // and opens the source file and its memo file in it. Returns whether the
    // new reader holds the source file open.
    bool CreateReader(const std::wstring& sourcePath);

    // The table's structure from its own file: true when it was read and is
    // plausible (FieldListIsPlausible); otherwise a schema table is the way on.
    bool ReadTableStructure();

    // The structure from a schema table of the same layout: field count,
    // record length, header length and descriptors come from it; the record
    // count from the source file's length. When the source's version byte
    // names no known version (a zeroed header), the source is read by the
    // reader the schema's version byte calls for. False when the schema table
    // cannot be opened or gives no usable structure (the reader may then hold
    // part of it).
    bool LoadSchemaFromFile(const std::wstring& schemaPath);

    // Steps of the above, public for the frame's operations of the same names.
    // Reads up to 32 bytes of the source file into m_header (zeroed first);
    // false when the file cannot be opened.
    bool ReadSourceHeader();
    // Header path: true when the header is plausible; sets the counts.
    bool ReadStructureFromHeader();
    // Damaged-header path: header length and field count from the end mark.
    void GuessTableStructure();
    // Damaged-header path, once the record length is known: unless the
    // stored header length agrees with the end mark, the records start at
    // the first of end mark + 1 and end mark + 2 (each plus the backlink
    // area of a Visual FoxPro table) at which they line up: a deletion flag
    // there and one record later (as far as the file holds records). When
    // neither lines up, right after the end mark, as GuessTableStructure put
    // them.
    void LineUpRecords();
    // Reads m_nFieldCount descriptors from offset 32 into the reader, and
    // decides the lengths of its Character fields by the record length the
    // header states (DecideCharacterFieldLengths).
    bool ReadFieldDescriptors();
    // The same on any reader (the schema table's temporary reader), whose
    // header states headerRecordLength.
    static bool ReadFieldDescriptors(DbfBaseClass& reader, std::int64_t headerRecordLength);

    // The path given to the last CreateReader.
    const std::wstring& GetSourcePath() const { return m_strSourcePath; }

    std::unique_ptr<DbfBaseClass> m_pReader;
    DbfHeader m_header;
    bool m_bHeaderRead = false;

private:
    // Whether the source header's stored header length agrees with the end
    // mark at endMark.
    bool StoredHeaderLengthFits(int endMark) const;
    // Whether the field list the reader holds, read from the table itself,
    // can be its structure and not garbage in its place: every descriptor's
    // name as stored is not empty and holds no control character before its
    // first zero byte; on the header path the fields' lengths (long Character
    // lengths included) add up to the header's record length less one, on
    // the damaged-header path every field is at least one byte long. Unknown
    // type letters are no reason to doubt a list.
    bool FieldListIsPlausible(bool headerPath) const;
    // Replaces the reader by one of the class that the version byte calls
    // for, on the same source file, unless it is of that class already.
    // False when the new reader cannot open the source file.
    bool UseReaderOf(std::uint8_t version);

    ClearRecordListFn m_clearRecordList;
    std::wstring m_strSourcePath;
};

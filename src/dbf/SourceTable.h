#pragma once

#include "DbfBaseClass.h"
#include "DbfHeader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Works out the structure of the table the user chose to recover and keeps
// the reader for it: the operations that the main window's Open runs, without
// any window. The caller sets the process-running flag first; every loop here
// stops when it is cleared.
//
// Order of use: CreateReader(path); when it succeeded, ReadTableStructure();
// when that failed and a schema table was chosen, LoadSchemaFromFile(schema).
// The structure comes, in this order of preference, from the header and the
// position of the descriptor block's end mark (header path), from the end
// mark and the file's own records when the header is implausible
// (damaged-header path), or from the descriptors of a healthy table of the
// same layout (schema path). A field list of the table's own is used
// whenever it still describes the table, odd names and unknown type letters
// included; only garbage in its place (FieldListJudgement.h) leads on to the
// schema path.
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

    // The table's structure from its own file: true when a field list was
    // read that is not garbage. On the header path the record length is the
    // header's unless the file's records show the fields' own (see
    // ChooseRecordLength); on the damaged-header path the records' start and
    // length come from the file (FindRecordPlacement), and their count from
    // its length.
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
    // Header path: true when the header is plausible; sets the counts and
    // lengths the header states, and the field count from the end mark (the
    // first 0x0D at a descriptor boundary below the header length) or, when
    // there is none, from the header length.
    bool ReadStructureFromHeader();
    // Damaged-header path: the end mark and the field count from it.
    void GuessTableStructure();
    // Reads m_nFieldCount descriptors from offset 32 into the reader, those
    // of unknown type letters under made-up names (FIELD_ and the index).
    // False when there is none, when none has a known letter, or when the
    // file ends inside one.
    bool ReadFieldDescriptors();
    // The same on any reader (the schema table's temporary reader).
    static bool ReadFieldDescriptors(DbfBaseClass& reader);

    // The path given to the last CreateReader.
    const std::wstring& GetSourcePath() const { return m_strSourcePath; }

    std::unique_ptr<DbfBaseClass> m_pReader;
    DbfHeader m_header;
    bool m_bHeaderRead = false;

private:
    // The descriptors the reader holds, as the file stores them.
    std::vector<DbfFieldDescriptor> StoredDescriptors() const;
    // Drops the zero-length descriptors without a known type letter at the
    // end of the list: where the header length counted the descriptors, the
    // area after them.
    void DropTrailingEmptyDescriptors();
    // Replaces the reader by one of the class that the version byte calls
    // for, on the same source file, unless it is of that class already.
    // False when the new reader cannot open the source file.
    bool UseReaderOf(std::uint8_t version);

    ClearRecordListFn m_clearRecordList;
    std::wstring m_strSourcePath;
    bool m_bFieldCountFromHeaderLength = false;
};

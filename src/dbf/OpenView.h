#pragma once

#include <string>
#include <vector>

class DbfBaseClass;
class SourceTable;

// What Open shows of a table once its structure was read: the structure
// tree, the records list's column headings, the text of each cell and the
// number of records loaded. The main window and the dump tool both show
// exactly these.

// One line of the structure tree. Levels: 0 the table, 1 "FILE_INFORMATION"
// and "COLUMNS", 2 their items, 3 a field's length and type lines.
struct TreeLine {
    int level;
    std::wstring text;
    bool expanded; // the table, "FILE_INFORMATION" and "COLUMNS" open expanded

    bool operator==(const TreeLine&) const = default;
};

// The tree in display order: the table's file title; "FILE_INFORMATION" with
// the version name, the reader's field count and the header's record count;
// "COLUMNS" with one item per descriptor, the last field first, each named by
// its cleaned name, with its length line above its type line. Asks the reader
// for every field's type text (which turns letters without a type into memo
// fields), so it must run before any record is read. Stops adding fields when
// the process-running flag is cleared.
std::vector<TreeLine> StructureTreeLines(SourceTable& table);

// The records list's column headings: each field's name without control
// characters (U+0001-U+001F), or "Field_%d" with its index when that leaves
// nothing. Stops when the process-running flag is cleared.
std::vector<std::wstring> ColumnHeadings(const DbfBaseClass& reader);

// How many fields each row shows (the reader's field count, never more than
// the descriptors it holds).
int CellCount(const DbfBaseClass& reader);

// The text of cell (record, field) as the records list shows it, with the
// shift given: "OLE" for every General field; "MEMO" for an empty memo field
// from the second column on.
std::wstring CellText(DbfBaseClass& reader, int record, int field, int shiftStartRecord, int shiftBytes);
// The same text written into text, whose room is kept from call to call.
void CellText(DbfBaseClass& reader, int record, int field, int shiftStartRecord, int shiftBytes,
              std::wstring& text);

// The number of records Open lists and the writers copy: the reader's record
// count, no more than the whole records after the header in the file; when
// that count reaches the end of the file, the whole records as the reader's
// shift places them (RecordCountWithShift). 0 when there are none.
int RecordsToLoad(DbfBaseClass& reader);

// Shown (no icon) instead of rows when the reader holds no descriptor.
inline constexpr wchar_t kNoRecordsFoundMessage[] =
    L"No records found. Please select another dbf file for recovery.";

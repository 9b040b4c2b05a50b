#pragma once

#include "dbf/DbfFieldDescriptor.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A table's files as bytes: the table and, when it has one, its memo file.
struct TableFiles {
    std::string tableName;
    std::string table;
    std::string memoName; // "" when the table has no memo file
    std::string memo;

    // A fixture table (path below tests/fixtures/dbf) and the memo file
    // beside it, whatever the case of its extension.
    static TableFiles FromFixture(const std::string& relativePath);
};

// The layout a healthy table's own bytes state: header length, record
// length, and each field's type letter, length and place in the record.
struct TableLayout {
    struct Field {
        char type;
        int length;
        int offset; // from the start of the record (the deletion flag is byte 0)
    };
    int headerLength = 0;
    int recordLength = 0;
    int recordCount = 0;
    int endMark = 0; // offset of the descriptor block's 0x0D
    std::vector<Field> fields;

    static TableLayout Of(const std::string& table);
    // Where record `record` starts in the file.
    std::size_t RecordStart(int record) const;
};

// What Open recovers from a table's files: whether it opened, every cell's
// text (GetFieldText) of every record it lists, and the most memory that
// opening and reading held.
struct RecoveredTable {
    bool opened = false;
    std::wstring message;                   // what Open showed, when it showed a message
    std::vector<DbfFieldDescriptor> fields; // the field list the records were read with
    std::vector<std::vector<std::wstring>> records;
    std::size_t peakBytes = 0;

    // Writes the files into the folder (removing a memo file the table does
    // not have) and reads them as Open and the records list do.
    static RecoveredTable Read(const TableFiles& files, const TempDir& folder);
};

} // namespace testsupport

#pragma once

#include "EngineErrors.h"

#include <string>

namespace engine {

// A failure of the DBF table files, before the roles give it their numbers.
class DbfTableError : public EngineError {
public:
    enum class Kind {
        InvalidDefinition, // a column list the family cannot write (names, sizes, types)
        TableExists,       // a table (or its memo file) of that name is there already
        TableNotFound,
        TableInUse,    // held open elsewhere, or not readable
        UnknownFormat, // an existing table this engine cannot add rows to
        ColumnNotFound,
        NoCurrentRow, // a value or a row before a row was begun
        ValueRefused, // a value its column does not take
        ValueTooLong, // a text or number wider than its column
        WriteFailed,  // the file system refused (see Error())
        DiskFull,
        Closed, // the table was closed, or failed earlier
    };
    DbfTableError(Kind kind, const std::string& description, int error = 0)
        : EngineError(description), m_kind(kind), m_error(error) {}
    Kind GetKind() const { return m_kind; }
    int Error() const { return m_error; }

private:
    Kind m_kind;
    int m_error;
};

} // namespace engine

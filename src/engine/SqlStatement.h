#pragma once

#include "EngineErrors.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The statements the engine takes, read from their text. Names are data:
// a bracketed name runs to the first ']' and nothing inside it is syntax.
// Type words are kept as written; each table family maps them to columns.

struct SqlColumnDefinition {
    std::wstring name;
    std::wstring typeWord;       // as written, e.g. "Character", "YesNO"
    std::optional<int> size;     // "(n)" or the first number of "(l,d)"
    std::optional<int> decimals; // the second number of "(l,d)"
};

// Create TABLE [name]([col] type, ...)
struct CreateTableStatement {
    std::wstring tableName;
    std::vector<SqlColumnDefinition> columns;
};

// select * into [dBase 5.0;DATABASE=folder].[target] from [source]
struct SelectIntoStatement {
    std::wstring connect;     // the whole bracketed connect text
    std::wstring connectType; // the part before the first ';' ("dBase 5.0")
    std::wstring folder;      // everything after "DATABASE=", exactly as given
    std::wstring targetTable;
    std::wstring sourceTable;
};

// SELECT * FROM [name]
struct SelectAllStatement {
    std::wstring tableName;
};

using SqlStatement = std::variant<CreateTableStatement, SelectIntoStatement, SelectAllStatement>;

// A statement the engine does not take. The roles turn it into their own
// numbers (0x80040E14 in ADO, 3290 or 3000 in DAO).
class SqlError : public EngineError {
public:
    enum class Kind {
        Syntax,      // the text is not one of the statements above
        InvalidName, // a table name that cannot name a file, or an empty column name
    };
    SqlError(Kind kind, const std::string& description) : EngineError(description), m_kind(kind) {}
    Kind GetKind() const { return m_kind; }

private:
    Kind m_kind;
};

// Reads any of the three statements; an optional ';' may end each. Raises
// SqlError.
SqlStatement ParseSql(const std::wstring& text);
CreateTableStatement ParseCreateTable(const std::wstring& text);
SelectAllStatement ParseSelectAll(const std::wstring& text);
SelectIntoStatement ParseSelectInto(const std::wstring& text);

// A table name becomes a file name: it must not be empty, "." or "..", nor
// hold '/', NUL or a control character.
bool IsValidTableName(const std::wstring& name);

} // namespace engine

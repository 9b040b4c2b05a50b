/*
 * Parses the two statement shapes the engine takes: CREATE TABLE name (column type [(size[,
 * decimals])], ...) and SELECT * FROM name or SELECT * INTO [connect].name FROM name. A Reader
 * holds a reference to the text and a position; each grammar function takes the Reader, consumes
 * its part and leaves the position after it. Grammar errors raise SqlError(Syntax) with a 1-based
 * character position, and bad names raise SqlError(InvalidName). ParseCreateTable, ParseSelectAll
 * and ParseSelectInto parse any statement and then require the shape they name.
 */
#include "SqlStatement.h"

#include "AsciiText.h"

namespace engine {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsAsciiDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsWordChar(wchar_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'_';
}

// A cursor over one statement text. Every failure raises SqlError with the
// position, never with the text itself: names may hold anything.
class Reader {
public:
    // Only a reference is kept, so the text must outlive the Reader; the connect text's Reader
    // below reads a local that lasts until the function returns.
    explicit Reader(const std::wstring& text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
            ++m_pos;
        }
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }

    bool PeekIs(wchar_t c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    bool Accept(wchar_t c) {
        if (PeekIs(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void Expect(wchar_t c, const char* what) {
        if (!Accept(c)) {
            Fail(std::string("expected ") + what);
        }
    }

    // A keyword, letter case free, that is not the start of a longer word.
    bool AcceptKeyword(std::wstring_view word) {
        // m_pos never passes the end of the text, so this subtraction cannot wrap.
        if (m_text.size() - m_pos < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (AsciiLower(m_text[m_pos + i]) != AsciiLower(word[i])) {
                return false;
            }
        }
        const std::size_t after = m_pos + word.size();
        // For example, "tables" does not match the keyword "table", because 's' is a word
        // character.
        if (after < m_text.size() && IsWordChar(m_text[after])) {
            return false;
        }
        m_pos = after;
        return true;
    }

    void ExpectKeyword(std::wstring_view word, const char* what) {
        if (!AcceptKeyword(word)) {
            Fail(std::string("expected ") + what);
        }
    }

    // [anything but ']'] or a bare word of letters, digits and '_'.
    std::wstring Name(const char* what) {
        if (Accept(L'[')) {
            // A bracketed name may hold blanks, '[' or nothing at all; "[a b]" gives "a b". The
            // first ']' ends it, so a name can never contain ']'.
            const std::size_t close = m_text.find(L']', m_pos);
            if (close == std::wstring::npos) {
                Fail(std::string("unterminated [ in ") + what);
            }
            std::wstring name = m_text.substr(m_pos, close - m_pos);
            m_pos = close + 1;
            return name;
        }
        // A bare name cannot start with a digit.
        if (m_pos < m_text.size() && (IsAsciiLetter(m_text[m_pos]) || m_text[m_pos] == L'_')) {
            return Word();
        }
        // Fail never returns, so no return statement is needed after it.
        Fail(std::string("expected ") + what);
    }

    std::wstring Word() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsWordChar(m_text[m_pos])) {
            ++m_pos;
        }
        return m_text.substr(start, m_pos - start);
    }

    int Number() {
        if (m_pos >= m_text.size() || !IsAsciiDigit(m_text[m_pos])) {
            Fail("expected a number");
        }
        long value = 0;
        while (m_pos < m_text.size() && IsAsciiDigit(m_text[m_pos])) {
            value = value * 10 + (m_text[m_pos] - L'0');
            // The check runs after each digit, so the long never overflows. For example, "1000001"
            // fails at its seventh digit.
            if (value > 1'000'000) {
                Fail("size out of range");
            }
            ++m_pos;
        }
        return static_cast<int>(value);
    }

    // An optional ';', then nothing but blanks.
    void ExpectEnd() {
        SkipBlanks();
        // At most one ';' is taken, so ";;" fails.
        Accept(L';');
        SkipBlanks();
        if (!AtEnd()) {
            Fail("unexpected text after the statement");
        }
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw SqlError(SqlError::Kind::Syntax,
                       "syntax error: " + what + " at character " + std::to_string(m_pos + 1));
    }

private:
    const std::wstring& m_text;
    std::size_t m_pos = 0;
};

std::wstring TableName(Reader& reader) {
    std::wstring name = reader.Name("a table name");
    // Any name that fails the check raises InvalidName, which RaiseSqlError maps separately from
    // syntax errors.
    if (!IsValidTableName(name)) {
        throw SqlError(SqlError::Kind::InvalidName, "invalid table name");
    }
    return name;
}

SqlColumnDefinition ColumnDefinition(Reader& reader) {
    SqlColumnDefinition column;
    column.name = reader.Name("a column name");
    // Only "[]" can give an empty name, because a bare name has at least one character.
    if (column.name.empty()) {
        throw SqlError(SqlError::Kind::InvalidName, "empty column name");
    }
    reader.SkipBlanks();
    column.typeWord = reader.Word();
    // The type word is not checked here; ColumnForTypeWord judges it later.
    if (column.typeWord.empty() || !IsAsciiLetter(column.typeWord.front())) {
        reader.Fail("expected a column type");
    }
    reader.SkipBlanks();
    if (reader.Accept(L'(')) {
        reader.SkipBlanks();
        column.size = reader.Number();
        reader.SkipBlanks();
        // Decimals are read only after a comma inside the same parentheses.
        if (reader.Accept(L',')) {
            reader.SkipBlanks();
            column.decimals = reader.Number();
            reader.SkipBlanks();
        }
        reader.Expect(L')', "')' after the column size");
    }
    return column;
}

CreateTableStatement CreateTableAfterKeyword(Reader& reader) {
    CreateTableStatement statement;
    reader.SkipBlanks();
    reader.ExpectKeyword(L"table", "TABLE");
    reader.SkipBlanks();
    statement.tableName = TableName(reader);
    reader.SkipBlanks();
    reader.Expect(L'(', "'(' before the columns");
    // At least one column is required: "()" fails in ColumnDefinition.
    do {
        reader.SkipBlanks();
        statement.columns.push_back(ColumnDefinition(reader));
        reader.SkipBlanks();
    } while (reader.Accept(L','));
    reader.Expect(L')', "')' after the columns");
    reader.ExpectEnd();
    return statement;
}

// After "select": "* from [name]" or "* into [connect].[name] from [name]".
SqlStatement SelectAfterKeyword(Reader& reader) {
    reader.SkipBlanks();
    reader.Expect(L'*', "'*'");
    reader.SkipBlanks();
    if (reader.AcceptKeyword(L"from")) {
        reader.SkipBlanks();
        SelectAllStatement statement{TableName(reader)};
        reader.ExpectEnd();
        return statement;
    }
    reader.ExpectKeyword(L"into", "INTO or FROM");
    reader.SkipBlanks();
    // Only a bracketed connect text is accepted.
    if (!reader.PeekIs(L'[')) {
        reader.Fail("expected [connect]");
    }
    SelectIntoStatement statement;
    statement.connect = reader.Name("a connect text");
    const std::size_t semicolon = statement.connect.find(L';');
    if (semicolon == std::wstring::npos) {
        reader.Fail("expected ';' in the connect text");
    }
    // Everything before the first ';', unchanged: "[dBASE IV;DATABASE=/data]" gives the type
    // "dBASE IV" and the folder "/data".
    statement.connectType = statement.connect.substr(0, semicolon);
    const std::wstring rest = statement.connect.substr(semicolon + 1);
    Reader connectReader(rest);
    connectReader.SkipBlanks();
    if (!connectReader.AcceptKeyword(L"database") ||
        !(connectReader.SkipBlanks(), connectReader.Accept(L'='))) {
        // Errors in the connect text report the outer position, just after its ']', not a position
        // inside the brackets.
        reader.Fail("expected DATABASE= in the connect text");
    }
    // The folder is everything after the first '=' of the rest, including any blanks that follow
    // it and anything after it.
    statement.folder = rest.substr(rest.find(L'=') + 1);
    if (statement.folder.empty()) {
        reader.Fail("empty DATABASE in the connect text");
    }
    reader.SkipBlanks();
    reader.Expect(L'.', "'.' after the connect text");
    reader.SkipBlanks();
    statement.targetTable = TableName(reader);
    reader.SkipBlanks();
    reader.ExpectKeyword(L"from", "FROM");
    reader.SkipBlanks();
    statement.sourceTable = TableName(reader);
    reader.ExpectEnd();
    return statement;
}

} // namespace

bool IsValidTableName(const std::wstring& name) {
    // "." and ".." would name the folder itself or its parent.
    if (name.empty() || name == L"." || name == L"..") {
        return false;
    }
    for (wchar_t c : name) {
        // '/', control characters and DEL are refused, so the name stays a single path component
        // on this platform.
        if (c == L'/' || c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

SqlStatement ParseSql(const std::wstring& text) {
    Reader reader(text);
    reader.SkipBlanks();
    // "create" must be followed by TABLE; no other CREATE statement is parsed.
    if (reader.AcceptKeyword(L"create")) {
        return CreateTableAfterKeyword(reader);
    }
    if (reader.AcceptKeyword(L"select")) {
        return SelectAfterKeyword(reader);
    }
    reader.Fail("expected CREATE TABLE or SELECT");
}

namespace {

template <typename T> T ParseAs(const std::wstring& text, const char* what) {
    // Syntax errors from ParseSql come first; only a statement that parses but has the wrong shape
    // reaches the error below.
    SqlStatement statement = ParseSql(text);
    if (T* result = std::get_if<T>(&statement)) {
        return std::move(*result);
    }
    throw SqlError(SqlError::Kind::Syntax, std::string("syntax error: expected ") + what);
}

} // namespace

CreateTableStatement ParseCreateTable(const std::wstring& text) {
    return ParseAs<CreateTableStatement>(text, "CREATE TABLE");
}

SelectAllStatement ParseSelectAll(const std::wstring& text) {
    return ParseAs<SelectAllStatement>(text, "SELECT * FROM");
}

SelectIntoStatement ParseSelectInto(const std::wstring& text) {
    return ParseAs<SelectIntoStatement>(text, "SELECT * INTO");
}

} // namespace engine

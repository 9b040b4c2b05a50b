/*
 * Turns the type words of column definitions into DBF columns for one of two families, matching
 * the words without regard to ASCII letter case. ColumnsForStatement maps each definition, in
 * order, through ColumnForTypeWord, which picks the family's word table and then copies the
 * declared name. Widths come from the definition's size and decimals: text wider than 254 bytes
 * becomes a memo, and numbers wider than 20 digits become text. A word the family lacks raises a
 * syntax SqlError.
 */
#include "DbfTypeMap.h"

#include "AsciiText.h"

#include <algorithm>
#include <string_view>

namespace engine {

namespace {

// The widest Character field; a larger declared size turns the column into a memo.
constexpr int kMaxCharacter = 254;
// The widest N or F field, which is also the default width of a number.
constexpr int kMaxNumeric = 20;

// Whether the type word is one of the words, letter case free.
template <typename... Words> bool Is(const std::wstring& word, Words... words) {
    // The fold tries each word in turn and stops at the first match.
    return (EqualsIgnoringAsciiCase(word, std::wstring_view(words)) || ...);
}

DbfColumn Column(char type, int length, int decimals = 0, std::uint8_t flags = 0) {
    DbfColumn column;
    column.type = type;
    column.length = length;
    column.decimals = decimals;
    column.flags = flags;
    return column;
}

int MemoWidth(DbfFamily family) {
    // Memo, general and picture fields take 4 bytes in FoxPro tables and 10 in dBASE tables.
    return family == DbfFamily::FoxPro ? 4 : 10;
}

// Text of a given width: wider than a Character field can be, a memo.
DbfColumn CharacterColumn(DbfFamily family, char type, const SqlColumnDefinition& definition) {
    // A missing size means the widest field. Examples: Varbinary(300) becomes a memo flagged
    // binary, and Character(0) becomes a field 1 wide.
    const int size = definition.size.value_or(kMaxCharacter);
    if (size > kMaxCharacter) {
        return Column('M', MemoWidth(family), 0, type == 'Q' ? kFieldBinary : 0);
    }
    return Column(type, std::max(size, 1));
}

// A fixed-point number of the given size; beyond the widest number field,
// a Character column of that width holds its digits.
DbfColumn NumericColumn(DbfFamily family, char type, const SqlColumnDefinition& definition, int defaultLength,
                        int defaultDecimals) {
    // Example: Numeric(25) becomes Character(25), and any decimals are dropped since text has
    // none.
    const int length = definition.size.value_or(defaultLength);
    if (length > kMaxNumeric) {
        SqlColumnDefinition text = definition;
        text.decimals.reset();
        return CharacterColumn(family, 'C', text);
    }
    // Decimals fall back to the default only when no size was given, so Numeric gives 20,6 but
    // Numeric(10) gives 10,0.
    int decimals = definition.size ? definition.decimals.value_or(0) : defaultDecimals;
    // Examples: Numeric(3,2) keeps 1 decimal, Numeric(10,9) keeps 8, and Numeric(1,1) keeps none.
    if (decimals > 0 && decimals > length - 2) {
        decimals = std::max(length - 2, 0); // room for "0." in front of the decimals
    }
    return Column(type, std::max(length, 1), decimals);
}

DbfColumn DbaseColumn(const SqlColumnDefinition& definition) {
    const std::wstring& word = definition.typeWord;
    if (Is(word, L"Character", L"text")) {
        return CharacterColumn(DbfFamily::Dbase, 'C', definition);
    }
    if (Is(word, L"Numeric", L"Number", L"Double")) {
        return NumericColumn(DbfFamily::Dbase, 'N', definition, kMaxNumeric, 6);
    }
    if (Is(word, L"Integer", L"Autoincrement")) {
        return Column('N', 11); // every 32-bit integer, sign included
    }
    if (Is(word, L"CURRENCY")) {
        return Column('N', kMaxNumeric, 4);
    }
    if (Is(word, L"Logical", L"YesNO")) {
        return Column('L', 1);
    }
    if (Is(word, L"Date")) {
        return Column('D', 8);
    }
    if (Is(word, L"DateTime", L"Timestamp")) {
        return Column('C', 23); // YYYY-MM-DD HH:MM:SS.mmm: dBASE has no date-time field
    }
    if (Is(word, L"Memo")) {
        return Column('M', 10);
    }
    if (Is(word, L"OleObject")) {
        return Column('G', 10);
    }
    // dBASE words outside this list, including FoxPro-only ones such as Varchar, land here.
    throw SqlError(SqlError::Kind::Syntax, "syntax error: a column type dBASE tables do not have");
}

DbfColumn FoxProColumn(const SqlColumnDefinition& definition) {
    const std::wstring& word = definition.typeWord;
    if (Is(word, L"Character")) {
        return CharacterColumn(DbfFamily::FoxPro, 'C', definition);
    }
    if (Is(word, L"Varchar")) {
        return CharacterColumn(DbfFamily::FoxPro, 'V', definition);
    }
    if (Is(word, L"Varbinary")) {
        DbfColumn column = CharacterColumn(DbfFamily::FoxPro, 'Q', definition);
        column.flags |= kFieldBinary;
        return column;
    }
    if (Is(word, L"Numeric")) {
        return NumericColumn(DbfFamily::FoxPro, 'N', definition, kMaxNumeric, 6);
    }
    if (Is(word, L"Float")) {
        return NumericColumn(DbfFamily::FoxPro, 'F', definition, kMaxNumeric, 6);
    }
    if (Is(word, L"date")) {
        return Column('D', 8);
    }
    if (Is(word, L"DateTime")) {
        // DateTime, Double, Integer and Currency fields are stored as binary, so they carry the
        // binary flag.
        return Column('T', 8, 0, kFieldBinary);
    }
    if (Is(word, L"Double")) {
        // A declared decimals count is pulled into 0 to 18; for example, 25 becomes 18 and -1
        // becomes 0.
        return Column('B', 8, std::clamp(definition.decimals.value_or(0), 0, 18), kFieldBinary);
    }
    if (Is(word, L"Integer")) {
        return Column('I', 4, 0, kFieldBinary);
    }
    if (Is(word, L"Currency")) {
        return Column('Y', 8, 4, kFieldBinary);
    }
    if (Is(word, L"Logical")) {
        return Column('L', 1);
    }
    if (Is(word, L"Memo")) {
        return Column('M', 4);
    }
    if (Is(word, L"General")) {
        return Column('G', 4);
    }
    if (Is(word, L"Picture")) {
        return Column('P', 4);
    }
    throw SqlError(SqlError::Kind::Syntax, "syntax error: a column type Visual FoxPro tables do not have");
}

} // namespace

DbfColumn ColumnForTypeWord(DbfFamily family, const SqlColumnDefinition& definition) {
    // The stored name and the offset are left at their defaults for the layout to fill in.
    DbfColumn column = family == DbfFamily::FoxPro ? FoxProColumn(definition) : DbaseColumn(definition);
    column.name = definition.name;
    return column;
}

std::vector<DbfColumn> ColumnsForStatement(DbfFamily family, const CreateTableStatement& statement) {
    std::vector<DbfColumn> columns;
    columns.reserve(statement.columns.size());
    // Columns keep the statement's order. The first unknown word raises, and no list is returned.
    for (const SqlColumnDefinition& definition : statement.columns) {
        columns.push_back(ColumnForTypeWord(family, definition));
    }
    return columns;
}

} // namespace engine

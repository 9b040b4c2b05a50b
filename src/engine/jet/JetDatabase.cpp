/*
 * Runs the SQL a DAO client sends to a new Jet database, all of it against one shared JetFile.
 * Execute parses the text and sends CREATE TABLE to CreateTable, which maps each column definition
 * to a JetColumn, and dBase copies to CopyTableToDbase. OpenRecordset parses only SELECT * and
 * hands back a JetRecordset built on the same file. Execute and OpenRecordset refuse a closed
 * file, and Close or the destructor finishes the file only while it is still open.
 */
#include "JetDatabase.h"

#include "DbaseCopy.h"
#include "JetNames.h"
#include "JetRecordset.h"
#include "JetTypeWords.h"
#include "engine/EngineErrors.h"
#include "engine/SqlStatement.h"

namespace engine::jet {

namespace {

// Case-insensitive match of an ASCII word at the start of the text, after leading blanks. The word
// must be lowercase, since only A to Z in the text are folded (by adding 32). For example "
// CREATE x" matches "create", but a blank text or one shorter than the word does not. Nothing is
// checked after the word, so "created" also matches.
bool StartsWithWord(const std::wstring& text, std::wstring_view word) {
    std::size_t pos = text.find_first_not_of(L" \t\r\n");
    if (pos == std::wstring::npos || text.size() - pos < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        wchar_t c = text[pos + i];
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c + 32);
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

JetDatabase::JetDatabase(const std::wstring& path) : m_file(std::make_shared<JetFile>(path)) {}

// Closes only a file that is still open, so an explicit Close beforehand makes this do nothing.
JetDatabase::~JetDatabase() {
    try {
        if (m_file->IsOpen()) {
            m_file->Close();
        }
    } catch (const EngineError&) {
        // Destruction finishes what it can; a failure has nobody to go to.
    }
}

void JetDatabase::CreateTable(const CreateTableStatement& statement) {
    std::vector<JetColumn> columns;
    for (const SqlColumnDefinition& definition : statement.columns) {
        // An unmapped type comes back empty and refuses the whole statement before any table is
        // added.
        std::optional<JetColumn> column = JetColumnFor(definition);
        if (!column) {
            throw DaoError(dao::kCreateTableRefused, "syntax error in CREATE TABLE statement: unknown type");
        }
        columns.push_back(std::move(*column));
    }
    m_file->AddTable(statement.tableName, std::move(columns));
}

void JetDatabase::Execute(const std::wstring& sql) {
    if (!m_file->IsOpen()) {
        throw DaoError(dao::kObjectClosed, "the database is closed");
    }
    SqlStatement statement;
    try {
        statement = ParseSql(sql);
    } catch (const SqlError& e) {
        // A parse failure on text that begins with create is reported with the CREATE TABLE error
        // code, so a malformed column list still reads as a refused table definition.
        const bool create = StartsWithWord(sql, L"create");
        throw DaoError(
            create ? dao::kCreateTableRefused : dao::kSyntaxError,
            std::string(create ? "syntax error in CREATE TABLE statement: " : "invalid SQL statement: ") +
                e.what());
    }
    if (const auto* create = std::get_if<CreateTableStatement>(&statement)) {
        CreateTable(*create);
        return;
    }
    if (const auto* copy = std::get_if<SelectIntoStatement>(&statement)) {
        // Only the dBase 5.0 connect type is accepted, compared the way Jet compares names.
        if (!SameJetName(copy->connectType, L"dBase 5.0")) {
            throw DaoError(dao::kNoInstallableIsam, "could not find installable ISAM");
        }
        const std::optional<JetFile::TableId> source = m_file->FindTable(copy->sourceTable);
        if (!source) {
            throw DaoError(dao::kTableNotFound, "the table does not exist");
        }
        CopyTableToDbase(*m_file, *source, copy->folder, copy->targetTable, StopRequest());
        return;
    }
    throw DaoError(dao::kSyntaxError, "this database runs CREATE TABLE and select * into only");
}

std::unique_ptr<Recordset> JetDatabase::OpenRecordset(const std::wstring& sql) {
    if (!m_file->IsOpen()) {
        throw DaoError(dao::kObjectClosed, "the database is closed");
    }
    SelectAllStatement statement;
    try {
        statement = ParseSelectAll(sql);
    } catch (const SqlError& e) {
        throw DaoError(dao::kSyntaxError, std::string("invalid SQL statement: ") + e.what());
    }
    const std::optional<JetFile::TableId> table = m_file->FindTable(statement.tableName);
    if (!table) {
        throw DaoError(dao::kTableNotFound, "the table does not exist");
    }
    return std::make_unique<JetRecordset>(m_file, *table);
}

void JetDatabase::Close() {
    if (m_file->IsOpen()) {
        m_file->Close();
    }
}

} // namespace engine::jet

namespace engine {

// Factory for the engine's abstract Database, returning the Jet implementation for the path.
std::unique_ptr<Database> CreateJetDatabase(const std::wstring& path) {
    return std::make_unique<jet::JetDatabase>(path);
}

} // namespace engine

// The SQL reader on any text (the input read as UTF-8; bytes that are not
// UTF-8 stay in it as escaped characters). A statement it takes must read
// the same when written again the way the writers write it.
#include "engine/SqlStatement.h"
#include "platform/CodePage.h"

#include "support/Check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

namespace {

// Square brackets quote every name the writers put in a statement, whether table, connect or
// column.
std::wstring Bracketed(const std::wstring& name) {
    return L"[" + name + L"]";
}

// Rebuilds a CREATE TABLE text from its parsed parts, keeping the mixed-case keyword and the two
// blanks after TABLE, which the reread must accept. Decimals are written only inside a size, so
// column a of type N, size 10, decimals 2 becomes "[a] N(10,2)".
std::wstring Write(const engine::CreateTableStatement& statement) {
    std::wstring text = L"Create TABLE  " + Bracketed(statement.tableName) + L"(";
    for (std::size_t i = 0; i < statement.columns.size(); ++i) {
        const engine::SqlColumnDefinition& column = statement.columns[i];
        // A comma goes before every column but the first, and one blank separates the name from
        // the type word.
        text += (i == 0 ? L"" : L",") + Bracketed(column.name) + L" " + column.typeWord;
        if (column.size) {
            text += L"(" + std::to_wstring(*column.size);
            if (column.decimals) {
                text += L"," + std::to_wstring(*column.decimals);
            }
            text += L")";
        }
    }
    return text + L")";
}

// Only connect, target and source are written. connectType and folder, which Same also compares,
// must come back from the reread of this text alone.
std::wstring Write(const engine::SelectIntoStatement& statement) {
    return L"select * into " + Bracketed(statement.connect) + L"." + Bracketed(statement.targetTable) +
           L" from " + Bracketed(statement.sourceTable);
}

std::wstring Write(const engine::SelectAllStatement& statement) {
    return L"SELECT * FROM " + Bracketed(statement.tableName);
}

bool Same(const engine::SqlColumnDefinition& a, const engine::SqlColumnDefinition& b) {
    return a.name == b.name && a.typeWord == b.typeWord && a.size == b.size && a.decimals == b.decimals;
}

// The variant index is compared first, so each std::get on b below finds the alternative that
// get_if found in a. A statement that is neither a CREATE TABLE nor a SELECT INTO is taken as a
// SelectAllStatement.
bool Same(const engine::SqlStatement& a, const engine::SqlStatement& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* create = std::get_if<engine::CreateTableStatement>(&a)) {
        const auto& other = std::get<engine::CreateTableStatement>(b);
        if (create->tableName != other.tableName || create->columns.size() != other.columns.size()) {
            return false;
        }
        for (std::size_t i = 0; i < create->columns.size(); ++i) {
            if (!Same(create->columns[i], other.columns[i])) {
                return false;
            }
        }
        return true;
    }
    if (const auto* into = std::get_if<engine::SelectIntoStatement>(&a)) {
        const auto& other = std::get<engine::SelectIntoStatement>(b);
        return into->connect == other.connect && into->connectType == other.connectType &&
               into->folder == other.folder && into->targetTable == other.targetTable &&
               into->sourceTable == other.sourceTable;
    }
    return std::get<engine::SelectAllStatement>(a).tableName ==
           std::get<engine::SelectAllStatement>(b).tableName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text =
        platform::CodePage::ToWide(std::string_view(reinterpret_cast<const char*>(data), size), 65001);
    engine::SqlStatement statement;
    // A refused text ends the run, so only statements the reader takes are checked.
    try {
        statement = engine::ParseSql(text);
    } catch (const engine::SqlError&) {
        return 0;
    }
    // A CREATE TABLE must come with a valid table name and at least one column, and every column
    // needs a name and a type word. A SELECT INTO needs valid table names and a folder.
    if (const auto* create = std::get_if<engine::CreateTableStatement>(&statement)) {
        Check(engine::IsValidTableName(create->tableName), "a CREATE TABLE took an invalid table name");
        Check(!create->columns.empty(), "a CREATE TABLE without columns");
        for (const auto& column : create->columns) {
            Check(!column.name.empty() && !column.typeWord.empty(), "a column without name or type");
        }
    } else if (const auto* into = std::get_if<engine::SelectIntoStatement>(&statement)) {
        Check(engine::IsValidTableName(into->targetTable) && engine::IsValidTableName(into->sourceTable),
              "a SELECT INTO took an invalid table name");
        Check(!into->folder.empty(), "a SELECT INTO without a folder");
    }
    // std::visit picks the Write overload for whichever alternative the statement holds.
    const std::wstring again = std::visit([](const auto& s) { return Write(s); }, statement);
    engine::SqlStatement reread;
    // The text written from a taken statement must itself be taken, so a refusal here fails the
    // run.
    try {
        reread = engine::ParseSql(again);
    } catch (const engine::SqlError&) {
        Check(false, "a statement written again from what was read is refused");
    }
    Check(Same(statement, reread), "a statement written again reads differently");
    return 0;
}

#pragma once

#include "engine/jet/JetCell.h"
#include "engine/jet/JetColumn.h"

#include <map>
#include <string>
#include <vector>

namespace enginetest {

// What mdb-reader (npm) makes of a table, through tests/crosscheck/read-mdb.mjs:
// one text per cell, in that script's notation.
struct MdbReaderTable {
    int exitCode = -1;
    std::string errors;
    std::string tables;  // JSON array of the user tables
    std::string columns; // JSON array of [name, type, size]
    long rowCount = -1;
    std::vector<std::vector<std::string>> rows;
};
MdbReaderTable ReadWithMdbReader(const std::string& path, const std::string& table);

// What mdbtools makes of a table: the user tables (mdb-tables), the schema
// (mdb-schema) and the rows (mdb-export; NULL as kMdbToolsNull, binary as
// hex, dates as "YYYY-MM-DD hh:mm:ss", booleans as TRUE/FALSE). `errors`
// collects everything the tools wrote to stderr (mdb-json and mdb-ver run
// too), an exit code other than 0 and a version other than JET4.
inline constexpr const char* kMdbToolsNull = "\x01";
struct MdbToolsTable {
    std::string errors;
    std::vector<std::string> tables;
    std::string schema;
    std::vector<std::vector<std::string>> rows;
};
MdbToolsTable ReadWithMdbTools(const std::string& path, const std::string& table);

// What Jackcess makes of a database, through jet-check (kept beside the
// source tree, in ../shared/tools/jackcess): its exit status, what it wrote to
// stderr and the lines of its listing that tell of a failure, the user tables
// (by name) and each one's rows, one text per cell in its notation. `write`
// runs jet-check --write, which adds a row to every user table and a table of
// its own on a copy, then lists the copy.
struct JetCheckListing {
    int exitCode = -1;
    std::string errors;
    std::vector<std::string> tables;
    std::map<std::string, std::vector<std::vector<std::string>>> rows;
};
JetCheckListing ReadWithJetCheck(const std::string& path, bool write = false);
// False in the sanitizer build, whose cross-checks leave jet-check out.
bool ReadsWithJetCheck();

// The cell as the script prints it.
std::string MdbReaderText(const engine::jet::JetColumn& column, const engine::jet::JetCell& cell);
// Empty when mdbtools shows the cell as written, else what differs. Allows
// for what mdbtools cannot show: NULL and empty text look alike, doubles
// carry 16 digits, characters beyond the BMP become '?', memo text is cut at
// 199,999 bytes, a Binary value ends at its first zero byte, and dates after
// ~4637 or before 1899-12-30 print wrongly.
std::string CompareWithMdbTools(const engine::jet::JetColumn& column, const engine::jet::JetCell& cell,
                                const std::string& field);

// Empty when Jackcess shows the cell as written, else what differs. Jackcess
// shows a Byte as signed, a Date/Time as the LocalDateTime it makes of it (to
// the millisecond), and binary values up to their 32nd byte.
std::string CompareWithJetCheck(const engine::jet::JetColumn& column, const engine::jet::JetCell& cell,
                                const std::string& field);

std::string Utf8(const std::wstring& text);
std::string Native(const std::wstring& path);

struct NamedRow {
    const char* name;
    std::vector<engine::jet::JetCell> cells;
};

// A table as written, to compare with what the readers make of it.
struct WrittenTable {
    std::string name;
    const std::vector<engine::jet::JetColumn>& columns;
    const std::vector<NamedRow>& rows;
};

// Reads the file with jet-check and compares every cell of the tables with
// the rows written, then has Jackcess write into a copy (jet-check --write):
// both end well and list exactly the user tables `tables`. The tables written
// may include system tables, to which Jackcess adds no row. Nothing in the
// sanitizer build.
void ExpectJetCheckReadBack(const std::string& path, const std::vector<WrittenTable>& written,
                            const std::vector<std::string>& tables);

// Reads the tables back with the three readers and compares every cell with
// the rows written; `tables` lists every user table of the file in the order
// they were created (the tables written alone when empty). Jackcess reads the
// file once for all of them.
void ExpectReadBack(const std::wstring& path, const std::vector<WrittenTable>& written,
                    std::vector<std::string> tables = {});
void ExpectReadBack(const std::wstring& path, const std::string& table,
                    const std::vector<engine::jet::JetColumn>& columns, const std::vector<NamedRow>& rows,
                    std::vector<std::string> tables = {});

} // namespace enginetest

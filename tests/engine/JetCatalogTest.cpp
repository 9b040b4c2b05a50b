// The system catalog of a saved database as Jackcess sees it (jet-check),
// against a database Jackcess makes from an empty database Access made (the
// catalog Access itself writes): the system tables' columns and indexes, the
// permissions and owners of each object, and every index walked and every
// row found again by its key, also after Jackcess has written into the file.

#include "DaoErrorOf.h"
#include "MdbReaders.h"

#include "engine/EngineErrors.h"
#include "engine/jet/JetFile.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

using engine::jet::JetCell;
using engine::jet::JetColumn;
using engine::jet::JetFile;
using engine::jet::JetType;
using enginetest::Native;
using testsupport::TempDir;

namespace {

const char* const kSystemTables[] = {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"};

using Row = std::map<std::string, std::string>;

// jet-check's listing, taken apart.
struct Listing {
    std::string text;
    std::string properties;                                  // the DATABASE PROPERTIES line
    std::map<std::string, std::vector<std::string>> columns; // COLUMN and INDEX lines, walk counts cut
    std::map<std::string, std::vector<Row>> rows;
    std::vector<std::string> walks; // every INDEX line with its walk count, for messages
};

// The fields of a ROW line: name=value, separated by ", "; texts are quoted
// with '"' and '\\' escaped.
Row ParseRow(const std::string& body) {
    Row row;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t equals = body.find('=', at);
        const std::string name = body.substr(at, equals - at);
        std::string value;
        std::size_t end = equals + 1;
        if (end < body.size() && body[end] == '"') {
            for (++end; end < body.size() && body[end] != '"'; ++end) {
                if (body[end] == '\\') {
                    ++end;
                }
                value += body[end];
            }
            ++end;
        } else {
            end = std::min(body.find(", ", end), body.size());
            value = body.substr(equals + 1, end - equals - 1);
        }
        row[name] = value;
        at = end + 2;
    }
    return row;
}

Listing RunJetCheck(const std::vector<std::string>& arguments) {
    // Java prints '?' for every letter outside ASCII unless the locale is UTF-8.
    std::vector<std::string> argv = {"env", "LC_ALL=C.UTF-8", TARNWELL_JET_CHECK};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const testsupport::ProcessResult run = testsupport::RunProcess(argv);
    EXPECT_EQ(run.exitCode, 0) << TARNWELL_JET_CHECK << ": " << run.out << run.err;
    Listing listing;
    listing.text = run.out;
    std::istringstream in(run.out);
    std::string line;
    std::string table;
    while (std::getline(in, line)) {
        if (line.rfind("DATABASE PROPERTIES ", 0) == 0) {
            listing.properties = line;
        } else if (line.rfind("TABLE ", 0) == 0) {
            table = line.substr(6, line.find(' ', 6) - 6);
        } else if (line.rfind("  COLUMN ", 0) == 0) {
            listing.columns[table].push_back(line);
        } else if (line.rfind("  INDEX ", 0) == 0) {
            listing.walks.push_back(table + ":" + line);
            listing.columns[table].push_back(line.substr(0, line.find(" walk")));
        } else if (line.rfind("  ROW {", 0) == 0) {
            listing.rows[table].push_back(ParseRow(line.substr(7, line.size() - 8)));
        }
    }
    return listing;
}

// Each object's owner and permissions (SID, rights, inheritable), by name.
std::map<std::string, std::string> Security(const Listing& listing) {
    std::map<std::string, std::multiset<std::string>> permissions;
    for (const Row& ace : listing.rows.at("MSysACEs")) {
        permissions[ace.at("ObjectId")].insert(ace.at("SID") + " " + ace.at("ACM") + " " +
                                               ace.at("FInheritable"));
    }
    std::map<std::string, std::string> security;
    for (const Row& object : listing.rows.at("MSysObjects")) {
        std::string text = "owner " + object.at("Owner") + ";";
        for (const std::string& permission : permissions[object.at("Id")]) {
            text += " " + permission + ";";
        }
        security[object.at("Name")] = text;
    }
    return security;
}

// Every index of the listing found every row of its table and looked each
// one up again by its key.
void ExpectWholeIndexes(const Listing& listing) {
    EXPECT_EQ(listing.walks.size(), 7u) << listing.text;
    for (const std::string& walk : listing.walks) {
        EXPECT_TRUE(walk.find("MISMATCH") == std::string::npos && walk.find("FAILED") == std::string::npos)
            << walk;
    }
}

std::vector<JetCell> SampleRow(std::int64_t n) {
    return {L"Caf\u00E9 \u041C\u043E\u0441\u043A\u0432\u0430 " + std::to_wstring(n), n};
}

const std::vector<JetColumn> kSampleColumns = {{L"Name", JetType::Text, 40}, {L"Count", JetType::Long}};

} // namespace

TEST(JetCatalog, SystemTablesAreDefinedAndFilledAsAccessWritesThem) {
    TempDir dir;
    const std::string reference = (dir.Path() / "reference.mdb").string();
    RunJetCheck({"--reference", reference});
    const Listing access = RunJetCheck({reference});

    const std::wstring path = dir.File("saved.mdb");
    const std::wstring table = L"\u0420\u0435\u0435\u0441\u0442\u0440 Caf\u00E9's \u6771\u4EAC";
    {
        JetFile file(path);
        const auto id = file.AddTable(table, kSampleColumns);
        for (std::int64_t n = 1; n <= 3; ++n) {
            file.AddRow(id, SampleRow(n));
        }
        file.Close();
    }
    const Listing saved = RunJetCheck({Native(path)});

    for (const char* name : kSystemTables) {
        EXPECT_EQ(saved.columns.at(name), access.columns.at(name)) << name;
    }
    EXPECT_EQ(saved.properties, access.properties);
    ExpectWholeIndexes(saved);

    // The objects Jet makes carry Access's owners and permissions; the table
    // those Access gives a new table.
    const std::map<std::string, std::string> ours = Security(saved);
    const std::map<std::string, std::string> theirs = Security(access);
    std::set<std::string> missing;
    for (const auto& [name, security] : theirs) {
        if (name == "Sample") {
            EXPECT_EQ(ours.at(enginetest::Utf8(table)), security);
        } else if (ours.count(name) != 0) {
            EXPECT_EQ(ours.at(name), security) << name;
        } else {
            missing.insert(name);
        }
    }
    EXPECT_EQ(ours.size(), theirs.size() - missing.size());
    // What the Access program adds when it opens a database.
    const std::set<std::string> accessObjects = {
        "AccessLayout", "DataAccessPages", "Forms",  "MSysAccessObjects", "Modules", "Reports",
        "Scripts",      "SummaryInfo",     "SysRel", "UserDefined"};
    EXPECT_EQ(missing, accessObjects);
}

TEST(JetCatalog, IndexesOfManyTablesSpanPagesThatJackcessReadsAndWritesInto) {
    // Names of 64 units in several scripts, with apostrophes, hyphens and
    // accents: the catalog's index of names outgrows one page.
    const std::wstring stems[] = {L"\u6771\u4EAC\u5927\u962A",       L"\u041C\u043E\u0441\u043A\u0432\u0430-",
                                  L"\u0391\u03B8\u03AE\u03BD\u03B1", L"\u0E01\u0E23\u0E38\u0E07",
                                  L"\u3072\u3089\u304C\u306A",       L"Caf\u00E9's r\u00E9sum\u00E9"};
    TempDir dir;
    const std::wstring path = dir.File("many.mdb");
    std::vector<std::string> names;
    {
        JetFile file(path);
        for (int t = 0; t < 150; ++t) {
            std::wstring name = stems[t % std::size(stems)] + std::to_wstring(t) + L" ";
            while (name.size() < 64) {
                name += stems[(t + name.size()) % std::size(stems)].substr(0, 64 - name.size());
            }
            names.push_back(enginetest::Utf8(name));
            const auto id = file.AddTable(name, kSampleColumns);
            file.AddRow(id, SampleRow(t));
        }
        // The index of names takes no two that key alike.
        EXPECT_EQ(enginetest::DaoErrorOf([&] { file.AddTable(L"Sam\u200Dple", kSampleColumns); }), 0);
        EXPECT_EQ(enginetest::DaoErrorOf([&] { file.AddTable(L"Sample", kSampleColumns); }),
                  engine::dao::kTableExists);
        file.Close();
    }
    const std::string bytes = testsupport::ReadWholeFile(Native(path));
    int nodePages = 0;
    for (std::size_t page = 0; page < bytes.size(); page += 4096) {
        nodePages += bytes[page] == 0x03 ? 1 : 0;
    }
    EXPECT_GE(nodePages, 1) << "every index fits one page";

    const Listing saved = RunJetCheck({Native(path)});
    ExpectWholeIndexes(saved);
    EXPECT_EQ(saved.rows.at("MSysObjects").size(), 8u + 151u);
    const Listing written = RunJetCheck({"--write", Native(path)});
    ExpectWholeIndexes(written);
    EXPECT_EQ(written.rows.at("MSysObjects").size(), 8u + 152u);

    const enginetest::MdbReaderTable js = enginetest::ReadWithMdbReader(Native(path), names.front());
    EXPECT_EQ(js.exitCode, 0) << js.errors;
    EXPECT_EQ(js.rows.size(), 1u);
    const enginetest::MdbToolsTable tools = enginetest::ReadWithMdbTools(Native(path), names.front());
    EXPECT_EQ(tools.errors, "");
    EXPECT_EQ(tools.tables.size(), names.size() + 1);
}

TEST(JetCatalog, QueryRowsKeyedByIdAttributeAndOrderReadBackAndAreFoundByTheirKeys) {
    // MSysQueries' primary key covers a Long, a Byte and a Binary column: keys
    // with negative numbers, bytes above 127 and Binary values of one, two and
    // three groups, in an order other than the rows'.
    using Bytes = std::vector<std::uint8_t>;
    const Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes nine = eight;
    nine.push_back(0);
    Bytes seventeen = eight;
    seventeen.insert(seventeen.end(), eight.begin(), eight.end());
    seventeen.push_back(0xFF);
    const JetCell null = std::monostate{};
    const auto query = [&](std::int64_t id, std::int64_t attribute, Bytes order, JetCell name, JetCell flag) {
        return std::vector<JetCell>{id, attribute, std::move(order), std::move(name), null, null, flag, null};
    };
    const std::vector<enginetest::NamedRow> queries = {
        {"type", query(7, 0, {}, null, std::int64_t{0})},
        {"two bytes", query(7, 255, {0x01, 0x00}, std::wstring(L"Caf\u00E9"), std::int64_t{-1})},
        {"one byte", query(7, 255, {0x01}, std::wstring(L"Sample"), std::int64_t{1})},
        {"three groups", query(7, 128, seventeen, null, null)},
        {"one full group", query(7, 128, eight, null, null)},
        {"two groups", query(7, 128, nine, null, null)},
        {"negative id", query(-5, 6, {0xFF}, std::wstring(L"\u041C\u043E\u0441\u043A\u0432\u0430"), null)},
        {"largest id", query(2147483647, 1, {0x00}, null, std::int64_t{32767})},
    };
    const std::vector<enginetest::NamedRow> samples = {{"first", SampleRow(1)}, {"second", SampleRow(2)}};

    TempDir dir;
    const std::wstring path = dir.File("queries.mdb");
    std::vector<JetColumn> queryColumns;
    {
        JetFile file(path);
        const JetFile::TableId queryTable = file.FindTable(L"MSysQueries").value();
        queryColumns = file.Definition(queryTable).Columns();
        for (const enginetest::NamedRow& row : queries) {
            file.AddRow(queryTable, row.cells);
        }
        const auto sample = file.AddTable(L"Sample", kSampleColumns);
        for (const enginetest::NamedRow& row : samples) {
            file.AddRow(sample, row.cells);
        }
        file.Close();
    }
    // jet-check walks every index and finds every row again by its key, also
    // in the sanitizer build, whose read-back leaves jet-check out.
    enginetest::ExpectReadBack(
        path, {{"MSysQueries", queryColumns, queries}, {"Sample", kSampleColumns, samples}}, {"Sample"});
    ExpectWholeIndexes(RunJetCheck({Native(path)}));
}

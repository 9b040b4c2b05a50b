// Every fixture table, opened as Open opens it, saved as an Access database
// and as a DBF table, and read back with independent readers: mdb-reader,
// mdbtools and Jackcess for the database, python3-dbfread for the DBF table. Each value
// must be what the reader's GetFieldText gave, after the writer's and the
// target's documented conversions; memo texts and General/Picture bytes whole.

#include "../engine/MdbReaders.h"
#include "ExportTestSupport.h"
#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "dbf/SourceTable.h"
#include "dbf/dbfFoxPro.h"
#include "engine/SqlStatement.h"
#include "export/InstallWriters.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/PathRules.h"
#include "support/CodePageScope.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace fs = std::filesystem;
using exporttest::Target;

namespace {

// A table named by a .expected.json file, with the code page its expected texts are read in.
struct FixtureTable {
    fs::path table;
    int codePage;
};

// The code page that reads a table's texts as its expected values do.
int CodePageFor(const std::string& encoding) {
    // "cp1251" gives 1251; a missing or unknown encoding gives 1252.
    if (encoding == "latin1") {
        return 28591;
    }
    if (encoding == "utf-8") {
        return 65001;
    }
    if (encoding.rfind("cp", 0) == 0) {
        return std::stoi(encoding.substr(2));
    }
    return 1252;
}

// Each *.expected.json under the fixture folder names its table, found by a regex rather than a
// JSON parser; the table path is resolved beside the JSON file.
std::vector<FixtureTable> FixtureTables() {
    std::vector<FixtureTable> tables;
    for (const auto& entry : fs::recursive_directory_iterator(testsupport::FixturesDir() / "dbf")) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".expected.json";
        // The name must be longer than the suffix and end with it.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix)) {
            continue;
        }
        const std::string json = testsupport::ReadWholeFile(entry.path());
        std::smatch table;
        std::smatch encoding;
        if (!std::regex_search(json, table, std::regex(R"re("table": "([^"]+)")re"))) {
            // A JSON file with no "table" entry is skipped; "encoding" is optional.
            continue;
        }
        std::regex_search(json, encoding, std::regex(R"re("encoding": "([^"]+)")re"));
        tables.push_back({entry.path().parent_path() / table[1].str(),
                          CodePageFor(encoding.empty() ? "" : encoding[1].str())});
    }
    // Sorted by path so that the order of the instantiated tests and their names stay the same
    // from run to run.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.table < b.table; });
    return tables;
}

// Lets gtest print the parameter as the table's path.
void PrintTo(const FixtureTable& fixture, std::ostream* out) {
    *out << fixture.table.string();
}

// Test names allow only letters, digits and underscores: "infused-dbf/dbase_03.dbf" gives
// "infused_dbf_dbase_03_dbf".
std::string TestName(const ::testing::TestParamInfo<FixtureTable>& info) {
    std::string name = fs::relative(info.param.table, testsupport::FixturesDir() / "dbf").string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// The table and the files beside it that share its name (memo, index).
fs::path CopyTable(const fs::path& table, const fs::path& folder) {
    const std::string stem = table.stem().string();
    for (const auto& entry : fs::directory_iterator(table.parent_path())) {
        const fs::path& p = entry.path();
        if (p.stem().string() == stem && p.extension() != ".json") {
            fs::copy_file(p, folder / p.filename());
        }
    }
    return folder / table.filename();
}

// The fixture tables Open refuses (paths below tests/fixtures/dbf), and why:
// every other table must open and be saved.
const std::map<std::string, const char*> kRefusedTables = {
    {"albfernandez-javadbf/bug-102/bug102.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"albfernandez-javadbf/fixtures/dbase_7.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"albfernandez-javadbf/inventory.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"albfernandez-javadbf/test_delete.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"infused-dbf/dbase_8c.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"luads-php-xbase/dBase/dBaseVII.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"luads-php-xbase/dBase/dBaseVII_double.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"luads-php-xbase/dBase/dBaseVII_int.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"luads-php-xbase/dBase/dBaseVII_ts.dbf", "dBASE 7: a field list of 48-byte descriptors"},
    {"infused-dbf/dbase_02.dbf", "dBASE II: a field list of another layout"},
    {"infused-dbf/polygon.dbf", "no field descriptors"},
    {"mbostock-shapefile/empty.dbf", "no field descriptors"},
    {"kstrauser-pgdbf/SystemParameter.dbf", "only field letters the reader has no reading for (Blob)"},
};

// Each test gets its own ApplicationState and TempDir.
class FixtureSave : public ::testing::TestWithParam<FixtureTable> {
protected:
    // Installs the writers and the application state before any save, and creates the src, mdb and
    // dbf folders that the test writes into.
    void SetUp() override {
        exporting::InstallWriters();
        m_state.Install();
        m_state.SetProcessRunning(1);
        for (const char* name : {"src", "mdb", "dbf"}) {
            fs::create_directory(m_dir.Path() / name);
        }
    }

    std::wstring Folder(const char* name) const { return m_dir.File(name); }

    // The Access table against what the reader's texts become in it.
    void ExpectAccessTable(DbfBaseClass& reader, const SaveResult& saved, int records, int codePage) {
        // The expected columns come from the reader's own CREATE TABLE text, parsed and mapped to
        // Jet columns. Column j is then paired with field j.
        const std::wstring table = DbfBaseClass::GetFileTitleFromPath(reader.GetSourcePath());
        const engine::CreateTableStatement statement =
            engine::ParseCreateTable(reader.BuildMdbCreateTableSql(table));
        std::vector<engine::jet::JetColumn> columns;
        for (const engine::SqlColumnDefinition& c : statement.columns) {
            columns.push_back(exporttest::AccessColumn(c.name, c.typeWord));
        }
        std::vector<enginetest::NamedRow> rows;
        // Each record's expected cells are the Access writer value of each field, after Jet's
        // conversion.
        for (int i = 0; i < records; ++i) {
            enginetest::NamedRow& row = rows.emplace_back();
            row.name = "";
            for (std::size_t j = 0; j < columns.size(); ++j) {
                row.cells.push_back(exporttest::AccessCell(
                    columns[j], exporttest::WriterValue(reader, Target::Access, i, static_cast<int>(j))));
            }
        }
        ExpectReadBack(enginetest::Native(saved.outputPaths.at(0)), enginetest::Utf8(table), columns, rows);
        // The first output is the database; a second output, the dBASE copy, must exist as well.
        ASSERT_EQ(saved.outputPaths.size(), 2u) << "no dBASE copy: " << platform::ToNativePath(saved.reason);
        ExpectDbaseCopy(saved.outputPaths[1], columns, rows, codePage);
    }

    // The dBASE copy beside the source against the Access table's cells.
    static void ExpectDbaseCopy(const std::wstring& path, const std::vector<engine::jet::JetColumn>& columns,
                                const std::vector<enginetest::NamedRow>& rows, int codePage) {
        const std::string native = platform::ToNativePath(path);
        const std::vector<exporttest::DbfColumnInfo> copy = exporttest::ReadDbfColumns(native);
        const exporttest::DbfReadBack back = exporttest::ReadDbfWithDbfread(native);
        ASSERT_EQ(back.exitCode, 0) << back.errors;
        // The copy must have the same number of columns and rows as the Access table before any
        // cell is compared.
        ASSERT_EQ(copy.size(), columns.size());
        ASSERT_EQ(back.rows.size(), rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(back.rows[r].size(), columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                EXPECT_EQ(exporttest::CompareCopyValue(columns[c], rows[r].cells[c], copy[c], back.rows[r][c],
                                                       codePage),
                          "")
                    << "dBASE copy, record " << r << ", column " << copy[c].name;
            }
        }
    }

    // The three readers against the cells. mdbtools prints rows and cells
    // between separator bytes, and texts as C strings (to their first zero),
    // so a table whose texts hold those bytes or a zero (a binary memo's) is
    // compared through mdb-reader and Jackcess alone.
    static void ExpectReadBack(const std::string& path, const std::string& table,
                               const std::vector<engine::jet::JetColumn>& columns,
                               const std::vector<enginetest::NamedRow>& rows) {
        const enginetest::MdbReaderTable js = enginetest::ReadWithMdbReader(path, table);
        // mdb-reader must exit cleanly and list exactly this one table.
        ASSERT_EQ(js.exitCode, 0) << js.errors;
        EXPECT_EQ(js.errors, "");
        EXPECT_EQ(js.tables, "[\"" + table + "\"]");
        ASSERT_EQ(js.rows.size(), rows.size());
        const enginetest::MdbToolsTable tools = enginetest::ReadWithMdbTools(path, table);
        EXPECT_EQ(tools.errors, "");
        bool separators = false;
        for (const enginetest::NamedRow& row : rows) {
            for (const engine::jet::JetCell& cell : row.cells) {
                const auto* text = std::get_if<std::wstring>(&cell);
                separators = separators ||
                             (text != nullptr &&
                              text->find_first_of(std::wstring_view(L"\x1e\x1f\0", 3)) != std::wstring::npos);
            }
        }
        // mdbtools' row count is checked only when no expected text holds a separator byte or a
        // zero.
        if (!separators) {
            ASSERT_EQ(tools.rows.size(), rows.size());
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(js.rows[r].size(), columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // Adds the record and column to every failure inside this iteration.
                SCOPED_TRACE("record " + std::to_string(r) + ", column " + enginetest::Utf8(columns[c].name));
                EXPECT_EQ(js.rows[r][c], enginetest::MdbReaderText(columns[c], rows[r].cells[c]));
                if (!separators) {
                    ASSERT_EQ(tools.rows[r].size(), columns.size());
                    EXPECT_EQ(enginetest::CompareWithMdbTools(columns[c], rows[r].cells[c], tools.rows[r][c]),
                              "");
                }
            }
        }
        // The third reader checks the same table, columns and rows.
        enginetest::ExpectJetCheckReadBack(path, {{table, columns, rows}}, {table});
    }

    // The DBF table against what the reader's texts become in it.
    void ExpectDbfTable(DbfBaseClass& reader, Target target, const std::wstring& path, int records,
                        int codePage) {
        const std::string native = platform::ToNativePath(path);
        const std::vector<exporttest::DbfColumnInfo> columns = exporttest::ReadDbfColumns(native);
        const exporttest::DbfReadBack back = exporttest::ReadDbfWithDbfread(native);
        ASSERT_EQ(back.exitCode, 0) << back.errors;
        // dbfread must give one row per expected record, and the header must have one column per
        // cell.
        ASSERT_EQ(back.rows.size(), static_cast<std::size_t>(records));
        const int fields = CellCount(reader);
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(fields));
        for (int i = 0; i < records; ++i) {
            ASSERT_EQ(back.rows[static_cast<std::size_t>(i)].size(), columns.size()) << "record " << i;
            for (int j = 0; j < fields; ++j) {
                // Each written cell is compared with the writer value for this target and field
                // index.
                const std::string why = exporttest::CompareDbfValue(
                    columns[static_cast<std::size_t>(j)], exporttest::WriterValue(reader, target, i, j),
                    back.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], codePage);
                EXPECT_EQ(why, "") << "record " << i << ", column "
                                   << columns[static_cast<std::size_t>(j)].name;
            }
        }
    }

    // The state the savers read, among it the save folder set before each save.
    platform::ApplicationState m_state;
    // A temporary folder holding the src, mdb and dbf folders.
    testsupport::TempDir m_dir;
};

TEST_P(FixtureSave, SavedValuesReadBackThroughIndependentReaders) {
    const FixtureTable& fixture = GetParam();
    // The fixture's code page is used for opening, saving and converting texts.
    testsupport::CodePageScope page(fixture.codePage);
    const fs::path source = CopyTable(fixture.table, m_dir.Path() / "src");
    SourceTable table;
    const OpenOutcome outcome = OpenSourceTable(table, platform::FromNativePath(source.string()), L"");
    const std::string relative = fs::relative(fixture.table, testsupport::FixturesDir() / "dbf").string();
    // A table that opens with no fields counts as refused.
    const bool opened = outcome.opened && !table.m_pReader->m_fields.empty();
    const auto refused = kRefusedTables.find(relative);
    if (refused != kRefusedTables.end()) {
        // A listed table that opens fails the test, so the list must stay in line with what Open
        // refuses.
        ASSERT_FALSE(opened) << "listed as refused (" << refused->second << "), but it opens";
        GTEST_SKIP() << "Open refuses this table: " << refused->second;
    }
    ASSERT_TRUE(opened) << "Open refuses the table: " << platform::ToNativePath(outcome.message);
    StructureTreeLines(table); // as Open: the column types, before any record is read
    DbfBaseClass& reader = *table.m_pReader;
    // Picks the DBF target and the number of records copied.
    const bool foxPro = dynamic_cast<dbfFoxPro*>(&reader) != nullptr;
    const int listed = RecordsToLoad(reader);

    // The save folder is set before each save, so the database and the DBF table go to separate
    // folders.
    m_state.m_strSaveFolder = Folder("mdb");
    bool saved = false;
    // A throw fails the test here, before the save result is read.
    ASSERT_NO_THROW(saved = reader.SaveAsMdb(reader.GetSourcePath(), L""));
    const SaveResult mdb = reader.GetLastSaveResult();
    ASSERT_TRUE(saved) << platform::ToNativePath(mdb.reason);
    EXPECT_EQ(mdb.recordsWritten, listed);
    EXPECT_EQ(mdb.recordsRefused, 0);
    EXPECT_FALSE(mdb.stopped);
    ExpectAccessTable(reader, mdb, listed, fixture.codePage);

    m_state.m_strSaveFolder = Folder("dbf");
    ASSERT_NO_THROW(saved = reader.SaveAsDbf(reader.GetSourcePath()));
    const SaveResult dbf = reader.GetLastSaveResult();
    ASSERT_TRUE(saved) << platform::ToNativePath(dbf.reason);
    // Visual FoxPro copies the listed records; the others copy the count derived from the file's
    // length.
    const int copied = foxPro ? listed : reader.RecordCountByLength();
    EXPECT_EQ(dbf.recordsWritten, copied);
    EXPECT_EQ(dbf.recordsRefused, 0);
    ExpectDbfTable(reader, foxPro ? Target::VisualFoxPro : Target::Dbase, dbf.outputPaths.at(0), copied,
                   fixture.codePage);
}

// FixtureTables is called once, when the suite is instantiated, and TestName names each test.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSave, ::testing::ValuesIn(FixtureTables()), TestName);

} // namespace

// Damaged headers and field lists of small tables of each family, opened
// through dbfdump as a user opens them: without a schema table, with the
// undamaged table as the schema and with an empty copy of it. Each either
// lists every record the damage did not touch as the undamaged table lists
// it, under the undamaged table's columns, or asks for another file; it never
// lists columns the table does not have. And a byte lost near the end of a
// table without an end-of-file mark, shifted back.
#include "RecoveredTable.h"
#include "support/DbfBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using testsupport::TableFiles;
using testsupport::TableLayout;
using testsupport::TempDir;

namespace {

constexpr char kNoStructureMessage[] = "please select another dbf file to gather required information\n";

// A table of each family, and how often its records are repeated so that
// some of them lie beyond the first 512 bytes.
struct Family {
    const char* fixture;
    int repeat;
};
const Family kFamilies[] = {
    {"harbour-core/contrib/hbhttpd/tests/items.dbf", 1}, // dBASE III, a pad byte after the end mark
    {"infused-dbf/dbase_8b.dbf", 1},                     // dBASE IV with a .DBT file
    {"luads-php-xbase/foxpro/Foxpro2.dbf", 4},           // FoxPro 2.x with an .FPT file
    {"yortus-DBFFile/vfp9_30_memo.dbf", 1},              // Visual FoxPro with its backlink area
};

// What dbfdump printed, split up.
struct Dump {
    int exitCode = -1;
    std::string err;
    std::vector<std::string> columns; // the tree lines under COLUMNS
    std::vector<std::string> rows;
};

Dump RunDbfdump(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TARNWELL_DBFDUMP};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const testsupport::ProcessResult run = testsupport::RunProcess(argv);
    Dump dump;
    dump.exitCode = run.exitCode;
    dump.err = run.err;
    bool inColumns = false;
    bool inRows = false;
    for (std::size_t start = 0; start < run.out.size();) {
        const std::size_t end = std::min(run.out.find('\n', start), run.out.size());
        const std::string line = run.out.substr(start, end - start);
        start = end + 1;
        if (inRows) {
            dump.rows.push_back(line);
        } else if (line == "--") {
            inRows = true;
        } else if (inColumns) {
            dump.columns.push_back(line);
        } else {
            inColumns = line == "  COLUMNS";
        }
    }
    return dump;
}

enum class Damage { FieldListRandom, FieldListZeroed, First512Zeroed, Bytes4To11Zeroed };
const char* const kDamageNames[] = {"field list overwritten with random bytes", "field list zeroed",
                                    "first 512 bytes zeroed", "bytes 4-11 zeroed"};
enum class Schema { None, Undamaged, EmptyCopy };
const char* const kSchemaNames[] = {"no schema", "the undamaged table as schema", "an empty copy as schema"};

class DamagedStructure : public testing::TestWithParam<Family> {
protected:
    void SetUp() override {
        m_files = TableFiles::FromFixture(GetParam().fixture);
        m_layout = TableLayout::Of(m_files.table);
        RepeatRecords(GetParam().repeat);
        const std::string table = Write("healthy", m_files);
        m_schema = (m_dir.Path() / "schema.dbf").string();
        m_dir.Write("schema.dbf", m_files.table);
        std::string empty = m_files.table.substr(0, static_cast<std::size_t>(m_layout.headerLength));
        testsupport::PutLe32(empty, 4, 0);
        m_emptySchema = (m_dir.Path() / "empty.dbf").string();
        m_dir.Write("empty.dbf", empty);
        m_healthy = RunDbfdump({table});
        ASSERT_EQ(m_healthy.exitCode, 0) << m_healthy.err;
        ASSERT_EQ(m_healthy.rows.size(), static_cast<std::size_t>(m_layout.recordCount));
    }

    // The records repeated `times` times in all, with the count to match.
    void RepeatRecords(int times) {
        const auto start = static_cast<std::size_t>(m_layout.headerLength);
        const std::size_t bytes = static_cast<std::size_t>(m_layout.recordCount) * m_layout.recordLength;
        const std::string records = m_files.table.substr(start, bytes);
        const std::string rest = m_files.table.substr(start + bytes);
        m_files.table.resize(start);
        for (int i = 0; i < times; ++i) {
            m_files.table += records;
        }
        m_files.table += rest;
        m_layout.recordCount *= times;
        testsupport::PutLe32(m_files.table, 4, static_cast<std::uint32_t>(m_layout.recordCount));
    }

    // Writes the files into a folder of their own: the table's path.
    std::string Write(const std::string& folder, const TableFiles& files) const {
        std::filesystem::create_directories(m_dir.Path() / folder);
        if (!files.memoName.empty()) {
            m_dir.Write(folder + "/" + files.memoName, files.memo);
        }
        m_dir.Write(folder + "/" + files.tableName, files.table);
        return (m_dir.Path() / folder / files.tableName).string();
    }

    // The damaged dump lists the undamaged table's columns and records, but
    // for the records that begin before touchedEnd (the damage reaches them).
    void ExpectKept(const Dump& dump, std::size_t touchedEnd) const {
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(dump.columns, m_healthy.columns);
        ASSERT_EQ(dump.rows.size(), m_healthy.rows.size());
        int kept = 0;
        for (int r = 0; r < m_layout.recordCount; ++r) {
            if (m_layout.RecordStart(r) >= touchedEnd) {
                EXPECT_EQ(dump.rows[r], m_healthy.rows[r]) << "record " << r;
                ++kept;
            }
        }
        EXPECT_GT(kept, 0) << "no record is left to compare";
    }

    TempDir m_dir;
    TableFiles m_files;
    TableLayout m_layout;
    std::string m_schema;
    std::string m_emptySchema;
    Dump m_healthy;
};

TEST_P(DamagedStructure, ListsTheUntouchedRecordsOrAsksForAnotherFile) {
    const struct Case {
        Damage damage;
        Schema schema;
        bool opens; // else the structure message
    } cases[] = {
        {Damage::FieldListRandom, Schema::None, false},
        {Damage::FieldListRandom, Schema::Undamaged, true},
        {Damage::FieldListRandom, Schema::EmptyCopy, true},
        {Damage::FieldListZeroed, Schema::None, false},
        {Damage::FieldListZeroed, Schema::Undamaged, true},
        {Damage::FieldListZeroed, Schema::EmptyCopy, true},
        {Damage::First512Zeroed, Schema::None, false},
        {Damage::First512Zeroed, Schema::Undamaged, true},
        {Damage::First512Zeroed, Schema::EmptyCopy, true},
        {Damage::Bytes4To11Zeroed, Schema::None, true},
        {Damage::Bytes4To11Zeroed, Schema::Undamaged, true},
        {Damage::Bytes4To11Zeroed, Schema::EmptyCopy, true},
    };
    std::mt19937 random(18);
    int run = 0;
    for (const Case& c : cases) {
        // Random bytes make names, letters and lengths of every kind: a few
        // field lists of them.
        const int rounds = c.damage == Damage::FieldListRandom ? 8 : 1;
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(std::string(kDamageNames[static_cast<int>(c.damage)]) + ", " +
                         kSchemaNames[static_cast<int>(c.schema)] + ", round " + std::to_string(round));
            TableFiles damaged = m_files;
            std::size_t touchedEnd = 0; // the damage reaches the records that begin before it
            switch (c.damage) {
            case Damage::FieldListRandom:
                for (int i = 32; i < m_layout.endMark; ++i) {
                    damaged.table[static_cast<std::size_t>(i)] = static_cast<char>(random() & 0xFF);
                }
                break;
            case Damage::FieldListZeroed:
                std::fill(damaged.table.begin() + 32, damaged.table.begin() + m_layout.endMark, '\0');
                break;
            case Damage::First512Zeroed:
                std::fill_n(damaged.table.begin(), 512, '\0');
                touchedEnd = 512;
                break;
            case Damage::Bytes4To11Zeroed:
                std::fill_n(damaged.table.begin() + 4, 8, '\0');
                break;
            }
            std::vector<std::string> arguments;
            if (c.schema != Schema::None) {
                arguments = {"--schema", c.schema == Schema::Undamaged ? m_schema : m_emptySchema};
            }
            arguments.push_back(Write("damaged" + std::to_string(run++), damaged));
            const Dump dump = RunDbfdump(arguments);
            if (c.opens) {
                ExpectKept(dump, touchedEnd);
            } else {
                EXPECT_EQ(dump.exitCode, 1);
                EXPECT_EQ(dump.err, kNoStructureMessage);
                EXPECT_TRUE(dump.rows.empty() && dump.columns.empty());
            }
        }
    }
}

TEST_P(DamagedStructure, AByteLostNearTheEndIsShiftedBackWithTheLastRecord) {
    // The table without its end-of-file mark, and one byte of the last record
    // but one lost: the last record is then cut short.
    TableFiles healthy = m_files;
    healthy.table.resize(m_layout.RecordStart(m_layout.recordCount));
    const Dump whole = RunDbfdump({Write("whole", healthy)});
    ASSERT_EQ(whole.rows, m_healthy.rows);

    const int slipped = m_layout.recordCount - 2;
    TableFiles damaged = healthy;
    damaged.table.erase(m_layout.RecordStart(slipped) + 1, 1);
    const std::string path = Write("slipped", damaged);
    EXPECT_EQ(RunDbfdump({path}).rows.size(), m_healthy.rows.size() - 1);

    // Shifted back from the row of the slip, as the window's Left does.
    const std::string shift = std::to_string(slipped) + ":-1";
    const Dump shifted = RunDbfdump({"--shift", shift, path});
    ASSERT_EQ(shifted.exitCode, 0) << shifted.err;
    ASSERT_EQ(shifted.rows.size(), m_healthy.rows.size());
    for (int r = 0; r < m_layout.recordCount; ++r) {
        if (r != slipped) {
            EXPECT_EQ(shifted.rows[r], m_healthy.rows[r]) << "record " << r;
        }
    }
}

// A test name from the fixture's file name: "dbase_8b.dbf" gives "dbase8b".
std::string FamilyName(const testing::TestParamInfo<Family>& info) {
    std::string name = info.param.fixture;
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

INSTANTIATE_TEST_SUITE_P(Families, DamagedStructure, testing::ValuesIn(kFamilies), FamilyName);

} // namespace

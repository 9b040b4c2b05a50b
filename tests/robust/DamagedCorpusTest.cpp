// Small damages to the header and field list of every fixture table that
// opens healthy, each kind as one case: a table whose own bytes still
// describe it must read as before (every record, or the fields before a
// descriptor the damage took away), and garbage where the field list was must
// give the structure message, never rows. The tables for which a damage
// cannot be undone from the file are listed below, each with its reason; a
// listed table that reads as expected is an error too, so the list stays
// true. Each case prints how many copies read as expected.
#include "RecoveredTable.h"
#include "dbf/OpenTable.h"
#include "platform/CodePage.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

using testsupport::RecoveredTable;
using testsupport::TableFiles;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// What a damaged copy must show.
struct Expectation {
    // EveryRecord compares every field of every row, LeadingFields compares only the first
    // leadingFields fields of each row, and StructureMessage demands a refusal with
    // kNoStructureMessage.
    enum class Kind { EveryRecord, LeadingFields, StructureMessage } kind;
    std::size_t leadingFields = 0; // LeadingFields: the fields before the damaged descriptor
};

Expectation EveryRecord() {
    return {Expectation::Kind::EveryRecord};
}
Expectation LeadingFields(std::size_t count) {
    return {Expectation::Kind::LeadingFields, count};
}
Expectation StructureMessage() {
    return {Expectation::Kind::StructureMessage};
}

// A damage: changes the table's bytes (the healthy reading's field list
// tells where its descriptors are) and says what the copy must show; no
// value when the damage does not apply to the table.
struct Damaged {
    // The whole damaged file's bytes, handed to the reader in place of the fixture's table.
    std::string table;
    Expectation expectation;
};
using Damage = std::function<std::optional<Damaged>(std::string table, const RecoveredTable& healthy,
                                                    std::mt19937& random)>;

// Offset of a field descriptor: the header takes 32 bytes and each descriptor 32 more, so field 0
// starts at 32 and field 2 at 96.
constexpr std::size_t Descriptor(std::size_t field) {
    return 32 + 32 * field;
}

// Little-endian 16-bit value at offset; each byte is widened as unsigned so a byte such as 0xFF is
// not sign-extended before the shift.
std::uint16_t Le16(const std::string& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// One parameter of the suite: name gives both the printed label and the test name, damage makes
// the change, and exceptions lists the tables that must mismatch instead.
struct DamageCase {
    const char* name;
    Damage damage;
    // Fixture tables (paths below tests/fixtures/dbf) for which the damage
    // cannot be undone, and why.
    std::map<std::string, const char*> exceptions;
};

const char* const kNotHeldExactly =
    "the file does not hold exactly the header's count of records (bytes after "
    "them, or a count the file disagrees with), so the header's record "
    "length is kept";
const char* const kNullFlagsLost =
    "the lost last field is _NullFlags, which the Varchar and Varbinary fields' "
    "lengths and nulls are read from";
const char* const kNoRecordsAtAll = "a table without records, which its record count of 0 sends down the "
                                    "damaged-header path: the lost descriptor and the area after the moved "
                                    "end mark fill two records of zeros";
const char* const kRecordLengthShort = "its header's record length is already one byte short of its fields': "
                                       "with a descriptor damaged too, neither length fits the file and the "
                                       "header's is kept";
const char* const kNoEndMark = "no end mark ends its field list (0x0A or nothing in its place): without a "
                               "record count nothing says where the list ends";
const char* const kZeroFlags =
    "its records begin with 0x00 instead of a deletion flag (a writer that stopped "
    "half-way) and its header count is smaller than the records it holds";
const char* const kFewRandomDescriptors =
    "a list of one or two descriptors: the random bytes happen to make "
    "a readable name and a known type letter, a list that is no garbage "
    "by the rule";

// The tables that the loss of the header's record count leaves unread.
const std::map<std::string, const char*> kRecordCountLost = {
    {"OSGeo-shapelib/3dpoints.dbf", kNoEndMark},
    {"OSGeo-shapelib/brklinz.dbf", kNoEndMark},
    {"OSGeo-shapelib/multipatch.dbf", kNoEndMark},
    {"albfernandez-javadbf/bug-77-no-header-record-terminator/continents-null-header-record-terminator.dbf",
     kNoEndMark},
    {"albfernandez-javadbf/bug-77-no-header-record-terminator/continents_no_header_record_terminator.dbf",
     kNoEndMark},
    {"albfernandez-javadbf/bug-33-corrupted-file-sync-mode/myfileafter-corrupted.dbf", kZeroFlags},
};

// Each lambda receives the table bytes by value, so a damage never alters the fixture text held in
// TableFiles.
const DamageCase kCases[] = {
    {"record length one byte more",
     [](std::string table, const RecoveredTable&, std::mt19937&) -> std::optional<Damaged> {
         // Bytes 10-11 hold the header's record length; the cast back to uint16_t wraps 0xFFFF+1
         // to 0 instead of widening.
         testsupport::PutLe16(table, 10, static_cast<std::uint16_t>(Le16(table, 10) + 1));
         return Damaged{table, EveryRecord()};
     },
     {{"GeospatialPython-pyshp/corrupt_too_long.dbf", kNotHeldExactly},
      {"eXavera-NDbfReader/CzechEncoding.dbf", kNotHeldExactly},
      {"infused-dbf/dbase_8b_incorrect_record_count.dbf", kNotHeldExactly},
      {"yellowfeather-DbfDataReader/client.dbf", kNotHeldExactly}}},
    {"record length one byte less",
     [](std::string table, const RecoveredTable&, std::mt19937&) -> std::optional<Damaged> {
         testsupport::PutLe16(table, 10, static_cast<std::uint16_t>(Le16(table, 10) - 1));
         return Damaged{table, EveryRecord()};
     },
     {{"GeospatialPython-pyshp/corrupt_too_long.dbf", kNotHeldExactly},
      {"eXavera-NDbfReader/CzechEncoding.dbf", kNotHeldExactly},
      {"infused-dbf/dbase_8b_incorrect_record_count.dbf", kNotHeldExactly},
      {"yellowfeather-DbfDataReader/client.dbf", kNotHeldExactly}}},
    {"a TAB in the first field's name",
     [](std::string table, const RecoveredTable& healthy, std::mt19937&) -> std::optional<Damaged> {
         // Byte 1 of the first descriptor is the second character of its name; a table of one
         // field must then be refused, and any other must still read in full.
         table[Descriptor(0) + 1] = '\t';
         return Damaged{table, healthy.fields.size() == 1 ? StructureMessage() : EveryRecord()};
     },
     {}},
    {"the end mark one descriptor early",
     [](std::string table, const RecoveredTable& healthy, std::mt19937&) -> std::optional<Damaged> {
         // healthy.fields is non-empty here because the test skips tables without fields, so this
         // subtraction cannot wrap.
         const std::size_t last = healthy.fields.size() - 1;
         // 0x0D placed where the last descriptor begins makes the list seem to end there, so a
         // table of four fields must keep LeadingFields(3).
         table[Descriptor(last)] = '\x0D';
         // Of a table of one field nothing is left.
         return Damaged{table, last == 0 ? StructureMessage() : LeadingFields(last)};
     },
     {{"Valentin-Kaiser-go-dbase/table/TEST.DBF", kNullFlagsLost},
      {"albfernandez-javadbf/bug-56-index-out-of-bounds/56-testdata.dbf", kNullFlagsLost},
      {"infused-dbf/dbase_32.dbf", kNullFlagsLost},
      {"luads-php-xbase/foxpro/vfp.dbf", kNullFlagsLost},
      {"albfernandez-javadbf/bug-33-corrupted-file-sync-mode/myfilebefore.dbf", kNoRecordsAtAll},
      {"generated/g_vfp_empty.dbf", kNoRecordsAtAll},
      {"tmontaigu-dbase-rs/stations_with_deleted.dbf", kRecordLengthShort}}},
    {"the length byte of the last Character field changed",
     [](std::string table, const RecoveredTable& healthy, std::mt19937&) -> std::optional<Damaged> {
         // Walks from the last field down; field-- > 0 tests before it decrements, so the body
         // sees size-1 down to 0, and a table with no Character field gives no damage.
         for (std::size_t field = healthy.fields.size(); field-- > 0;) {
             if (healthy.fields[field].type == 'C') {
                 // Offset 16 in a descriptor is the length byte; XOR with 0x10 moves it by 16
                 // either way, so 10 becomes 26 and 20 becomes 4.
                 table[Descriptor(field) + 16] = static_cast<char>(table[Descriptor(field) + 16] ^ 0x10);
                 // Only the fields before the damaged one must still match the healthy values.
                 return Damaged{table, LeadingFields(field)};
             }
         }
         return std::nullopt;
     },
     {{"tmontaigu-dbase-rs/stations_with_deleted.dbf", kRecordLengthShort}}},
    {"record count zeroed",
     [](std::string table, const RecoveredTable&, std::mt19937&) -> std::optional<Damaged> {
         // Bytes 4-7 hold the record count; every record must still be found from the file itself.
         testsupport::PutLe32(table, 4, 0);
         return Damaged{table, EveryRecord()};
     },
     kRecordCountLost},
    {"bytes 4-11 zeroed",
     [](std::string table, const RecoveredTable&, std::mt19937&) -> std::optional<Damaged> {
         // Zeroes the record count and the two 16-bit words after it, the second being the record
         // length at offset 10.
         std::fill_n(table.begin() + 4, 8, '\0');
         return Damaged{table, EveryRecord()};
     },
     kRecordCountLost},
    {"the field list overwritten with random bytes",
     [](std::string table, const RecoveredTable& healthy, std::mt19937& random) -> std::optional<Damaged> {
         // Every byte from the first descriptor to the end of the last is replaced; because the
         // generator is seeded per table, each fixture gets the same bytes on every run.
         for (std::size_t i = Descriptor(0); i < Descriptor(healthy.fields.size()); ++i) {
             table[i] = static_cast<char>(random() & 0xFF);
         }
         return Damaged{table, StructureMessage()};
     },
     {{"infused-dbf/cp1251.dbf", kFewRandomDescriptors}}},
    {"the field list zeroed",
     [](std::string table, const RecoveredTable& healthy, std::mt19937&) -> std::optional<Damaged> {
         std::fill(table.begin() + Descriptor(0), table.begin() + Descriptor(healthy.fields.size()), '\0');
         return Damaged{table, StructureMessage()};
     },
     {}},
    {"the first 512 bytes zeroed",
     [](std::string table, const RecoveredTable&, std::mt19937&) -> std::optional<Damaged> {
         // std::min keeps the fill inside a file shorter than 512 bytes.
         std::fill_n(table.begin(), std::min<std::size_t>(512, table.size()), '\0');
         return Damaged{table, StructureMessage()};
     },
     {}},
};

// The fixture tables an independent reader's values were taken for (paths
// below tests/fixtures/dbf), in order.
std::vector<std::string> FixtureTables() {
    // Tables are found through their .expected.json files, whose "table" entry names the table
    // beside them; a JSON file without that entry adds nothing.
    std::vector<std::string> tables;
    const fs::path root = testsupport::FixturesDir() / "dbf";
    const std::regex tableName(R"re("table": "([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".expected.json")) {
            continue;
        }
        const std::string json = testsupport::ReadWholeFile(entry.path());
        std::smatch match;
        if (std::regex_search(json, match, tableName)) {
            // The name is resolved against the JSON file's folder and made relative to the dbf
            // root, the form the exception maps use as keys.
            tables.push_back(fs::relative(entry.path().parent_path() / match[1].str(), root).string());
        }
    }
    // The directory walk has no set order, so sorting gives the cases and their output a steady
    // order.
    std::sort(tables.begin(), tables.end());
    return tables;
}

// Whether the damaged copy shows what it must; when not, why.
std::optional<std::string> Mismatch(const RecoveredTable& damaged, const RecoveredTable& healthy,
                                    const Expectation& expectation) {
    // A copy that should be refused fails the check if it opened at all, or if it was refused with
    // a different message.
    if (expectation.kind == Expectation::Kind::StructureMessage) {
        if (damaged.opened) {
            return "opened with " + std::to_string(damaged.records.size()) + " rows";
        }
        return damaged.message == kNoStructureMessage ? std::nullopt
                                                      : std::optional<std::string>("another message");
    }
    if (!damaged.opened) {
        return "refused";
    }
    // Row counts must match for both reading kinds, so a damage may cost fields but never records.
    if (damaged.records.size() != healthy.records.size()) {
        return std::to_string(damaged.records.size()) + " rows listed, " +
               std::to_string(healthy.records.size()) + " expected";
    }
    // For EveryRecord the count is the largest size_t, so the min below takes each row's own field
    // count.
    const std::size_t compared = expectation.kind == Expectation::Kind::EveryRecord
                                     ? std::numeric_limits<std::size_t>::max()
                                     : expectation.leadingFields;
    for (std::size_t r = 0; r < healthy.records.size(); ++r) {
        const auto& before = healthy.records[r];
        const auto& after = damaged.records[r];
        const std::size_t fields = std::min(compared, before.size());
        // Only EveryRecord demands the same number of fields; for LeadingFields extra fields are
        // allowed, but a row shorter than the compared count fails at the first missing field.
        if (expectation.kind == Expectation::Kind::EveryRecord && after.size() != before.size()) {
            return "record " + std::to_string(r) + " has " + std::to_string(after.size()) + " fields";
        }
        for (std::size_t f = 0; f < fields; ++f) {
            if (f >= after.size() || after[f] != before[f]) {
                return "record " + std::to_string(r) + " field " + std::to_string(f) + " differs";
            }
        }
    }
    return std::nullopt;
}

class DamagedCorpus : public testing::TestWithParam<DamageCase> {
protected:
    // Sets 1252 as the process code page once before any case, so every reading decodes with the
    // same default page.
    static void SetUpTestSuite() { platform::CodePage::SetProcessCodePage(1252); }

    // Uses /dev/shm when present, otherwise the system temporary folder, as the folder passed to
    // RecoveredTable::Read.
    TempDir m_folder{fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()};
};

TEST_P(DamagedCorpus, ReadsWhatTheBytesStillDescribeAndRefusesGarbage) {
    const DamageCase& c = GetParam();
    int applied = 0;
    int asExpected = 0;
    std::set<std::string> exceptionsSeen;
    for (const std::string& fixture : FixtureTables()) {
        const TableFiles files = TableFiles::FromFixture(fixture);
        const RecoveredTable healthy = RecoveredTable::Read(files, m_folder);
        if (!healthy.opened || healthy.fields.empty()) {
            continue; // Open refuses the table itself: nothing to damage
        }
        // Random bytes of each table's own, whatever tables come before it.
        std::seed_seq seed(fixture.begin(), fixture.end());
        std::mt19937 random(seed);
        // files.table is passed by value, so the damage works on its own copy.
        const std::optional<Damaged> damaged = c.damage(files.table, healthy, random);
        if (!damaged) {
            continue;
        }
        ++applied;
        // Only the table bytes change; the other members of TableFiles stay as they are.
        TableFiles copy = files;
        copy.table = damaged->table;
        const std::optional<std::string> mismatch =
            Mismatch(RecoveredTable::Read(copy, m_folder), healthy, damaged->expectation);
        const auto exception = c.exceptions.find(fixture);
        // Unlisted tables count toward asExpected; listed ones are recorded so the loop below can
        // check that each of them was damaged.
        if (exception == c.exceptions.end()) {
            // gtest evaluates the streamed message only when the expectation fails, that is when
            // mismatch holds a value, so the dereference does not happen on an empty optional.
            EXPECT_FALSE(mismatch) << fixture << ": " << *mismatch;
            asExpected += mismatch ? 0 : 1;
        } else {
            exceptionsSeen.insert(fixture);
            EXPECT_TRUE(mismatch) << fixture << " reads as expected: it is no longer an exception ("
                                  << exception->second << ")";
        }
    }
    // A listed table is reported if it was skipped (not healthy, no fields, or the damage did not
    // apply) or if it is absent from the fixtures.
    for (const auto& [fixture, why] : c.exceptions) {
        EXPECT_TRUE(exceptionsSeen.count(fixture)) << fixture << " is listed but was not damaged";
    }
    std::cout << c.name << ": " << asExpected << " of " << applied << " damaged copies read as expected";
    for (const auto& [fixture, why] : c.exceptions) {
        std::cout << "\n    not " << fixture << ": " << why;
    }
    std::cout << std::endl;
}

// Builds a gtest name from the case name by keeping letters and digits, dropping other characters
// and capitalising the character after them, so "bytes 4-11 zeroed" becomes "Bytes411Zeroed".
std::string CaseName(const testing::TestParamInfo<DamageCase>& info) {
    std::string name;
    bool upper = true;
    for (const char ch : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCorpus, testing::ValuesIn(kCases), CaseName);

} // namespace

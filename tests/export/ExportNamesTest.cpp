/*
 * Tests how the dBASE and FoxPro readers name things on export: the CREATE TABLE texts for their
 * own types and for Access, the Access type map, cleaned and unique column names, the Access
 * database path built from the reader's source file, and the path with an "R" prefix. ReaderWith
 * fills a reader's field descriptors and field count directly, without opening a file. The fixture
 * installs an ApplicationState with the process-running flag set, and the second test shows that
 * BuildCreateTableSql writes no columns once that flag is cleared.
 */
#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

struct Field {
    const char* name;
    char type;
    std::uint8_t length;
    std::uint8_t decimals = 0;
};

// The descriptors and the field count are set to the same size. A test that needs them to differ
// changes m_nFieldCount afterwards.
template <typename Reader> std::unique_ptr<Reader> ReaderWith(const std::vector<Field>& fields) {
    auto reader = std::make_unique<Reader>();
    for (const Field& f : fields) {
        DbfFieldDescriptor d;
        d.SetNameText(platform::CodePage::ToWide(f.name));
        d.type = f.type;
        d.length = f.length;
        d.decimalCount = f.decimals;
        reader->m_fields.push_back(d);
    }
    reader->m_nFieldCount = static_cast<std::int32_t>(fields.size());
    return reader;
}

class ExportNames : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.Install();
        m_state.SetProcessRunning(1);
    }
    platform::ApplicationState m_state;
};

TEST_F(ExportNames, CreateTableTextsOfBothReadersAndOfAccess) {
    // "A.B!C" comes out as ABC with its punctuation removed. NOTE's sizes combine as 1 × 256 + 44
    // = 300. 'X' is a letter with no type of its own.
    const std::vector<Field> orders = {{"ID", 'N', 10, 2},  {"NAME", 'C', 20}, {"A.B!C", 'L', 1},
                                       {"WHEN", 'D', 8},    {"F", 'F', 12, 3}, {"ODD", 'X', 4},
                                       {"NOTE", 'C', 44, 1}}; // a long Character field, 300 bytes
    struct Case {
        const char* name;
        bool foxPro;
        bool access;
        std::wstring table;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"dBASE types, Numeric sized", false, false, L"ORDERS",
         L"Create TABLE  [ORDERS]([ID] Numeric(10,2),[NAME] Character(20),[ABC] Logical,[WHEN] Date,"
         L"[F] Numeric(12,3),[ODD] Memo,[NOTE] Character(300))"},
        {"Visual FoxPro types", true, false, L"my table",
         L"Create TABLE  [my table]([ID] Numeric(10,2),[NAME] Character(20),[ABC] Logical,[WHEN] date,"
         L"[F] Numeric(12,3),[ODD] Memo,[NOTE] Character(300))"},
        {"Access types, table name not cleaned", false, true, L"a.b]",
         L"Create TABLE  [a.b]]([ID] Number,[NAME] text,[ABC] YesNO,[WHEN] date,[F] Number,[ODD] Memo,"
         L"[NOTE] Memo)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DbfBaseClass> reader;
        if (c.foxPro) {
            reader = ReaderWith<dbfFoxPro>(orders);
        } else {
            reader = ReaderWith<dbFoxBASE>(orders);
        }
        // The Access builder takes the table name as given, so "a.b]" stands unescaped inside its
        // brackets.
        EXPECT_EQ(c.access ? reader->BuildMdbCreateTableSql(c.table) : reader->BuildCreateTableSql(c.table),
                  c.expected);
        // The readers make a letter without a type a memo field; the Access
        // map leaves the letter alone.
        EXPECT_EQ(reader->m_fields[5].type, c.access ? 'X' : 'M');
    }
}

TEST_F(ExportNames, CreateTableTextWithoutFieldsOrAfterStop) {
    auto reader = ReaderWith<dbFoxBASE>({{"A", 'C', 1}, {"B", 'N', 3}, {"C", 'L', 1}});
    // With a count of zero the builder writes empty parentheses.
    reader->m_nFieldCount = 0;
    EXPECT_EQ(reader->BuildCreateTableSql(L"T"), L"Create TABLE  [T]()");
    // The count exceeds the three descriptors, yet only the three are written.
    reader->m_nFieldCount = 5; // more than the descriptors held: only those are used
    EXPECT_EQ(reader->BuildMdbCreateTableSql(L"T"), L"Create TABLE  [T]([A] text,[B] Number,[C] YesNO)");
    // This clears the flag that SetUp set, and the next build writes no columns even though the
    // count is still 5.
    m_state.SetProcessRunning(0);
    EXPECT_EQ(reader->BuildCreateTableSql(L"T"), L"Create TABLE  [T]()");
}

TEST_F(ExportNames, AccessTypeMap) {
    // Letters without an Access type of their own, including lowercase 'x', '0', '@' and '+', all
    // map to Memo.
    const std::string letters = "BCDFGILMNOPTYQV@+x0";
    const std::vector<std::wstring> expected = {L"double",    L"text",  L"date",     L"Number", L"OleObject",
                                                L"double",    L"YesNO", L"Memo",     L"Number", L"double",
                                                L"OleObject", L"date",  L"CURRENCY", L"Memo",   L"Memo",
                                                L"Memo",      L"Memo",  L"Memo",     L"Memo"};
    std::vector<Field> fields;
    for (const char letter : letters) {
        fields.push_back({"F", letter, 8});
    }
    auto reader = ReaderWith<dbfFoxPro>(fields);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(std::string("letter ") + letters[i]);
        // Each letter is looked up twice, to show that the lookup neither changes the descriptor's
        // type nor depends on an earlier call.
        EXPECT_EQ(reader->GetAccessFieldType(static_cast<int>(i)), expected[i]);
        EXPECT_EQ(reader->GetAccessFieldType(static_cast<int>(i)), expected[i]); // a second call: the same
        EXPECT_EQ(reader->m_fields[i].type, letters[i]);
    }
    // An index out of range, on either side, gives an empty string.
    EXPECT_EQ(reader->GetAccessFieldType(-1), L"");
    EXPECT_EQ(reader->GetAccessFieldType(static_cast<int>(letters.size())), L"");
}

TEST_F(ExportNames, ColumnNamesAreCleanedAndMadeUnique) {
    const std::vector<Field> fields = {
        {"Point_ID", 'C', 4},   {"POINT_ID", 'C', 4},    {"[..]", 'N', 3},       {"", 'C', 1},
        {"ABCDEFGHIJ", 'C', 1}, {"ABCDEFGHIJK", 'C', 1}, {"_NullFlags", '0', 1}, {"Point_ID", 'N', 2}};
    auto reader = ReaderWith<dbFoxBASE>(fields);
    // Names that differ only in case still clash. A clash adds "_2", "_3" and so on, and the base
    // is cut so the result stays within 10 characters: "ABCDEFGHIJK" is cut to "ABCDEFGHIJ",
    // clashes with the earlier column and becomes "ABCDEFGH_2". Names that are empty after
    // cleaning become Field_ names.
    EXPECT_EQ(reader->GetColumnNames(),
              (std::vector<std::wstring>{L"Point_ID", L"POINT_ID_2", L"Field_2", L"Field_3", L"ABCDEFGHIJ",
                                         L"ABCDEFGH_2", L"_NullFla_2", L"Point_ID_3"}));
    // The first 52 characters cover exactly the table and the first two columns, which shows that
    // the Access builder uses the cleaned names.
    EXPECT_EQ(reader->BuildMdbCreateTableSql(L"T").substr(0, 52),
              L"Create TABLE  [T]([Point_ID] text,[POINT_ID_2] text,");
}

TEST_F(ExportNames, DatabasePathsFromTheReadersOwnSourcePath) {
    TempDir dir;
    struct Case {
        const char* sourceName;
        std::wstring saveFolder;
        std::wstring expected; // after the save folder
    };
    // The file name is upper-cased, each ".DBF" in it becomes ".MDB", and a name without one gets
    // ".MDB" added. A trailing slash on the folder is not doubled, and the folder itself, "/o.dbf"
    // included, is left alone.
    const std::vector<Case> cases = {
        {"orders.dbf", L"/out", L"/out/ORDERS.MDB"},         {"orders.dbf", L"/out/", L"/out/ORDERS.MDB"},
        {"Orders.Dbf", L"/out", L"/out/ORDERS.MDB"},         {"a.dbf.dbf", L"/out", L"/out/A.MDB.MDB"},
        {"orders.dat", L"/out", L"/out/ORDERS.DAT.MDB"},     {"orders", L"/out", L"/out/ORDERS.MDB"},
        {"my table.dbf", L"/o.dbf", L"/o.dbf/MY TABLE.MDB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceName);
        dbFoxBASE reader;
        ASSERT_TRUE(reader.OpenSource(dir.Write(c.sourceName, "x")));
        // A cancelled select-file dialog may have changed the shared path.
        m_state.m_strDbfFilePath = L"/elsewhere/other.dbf";
        EXPECT_EQ(reader.GetMdbPath(c.saveFolder), c.expected);
    }
}

// GetPrefixedPath puts "R" in front of the text after the last '/'. A path ending in '/' has no
// name there and stays unchanged, and a name that already starts with R gets another one.
TEST(ExportPaths, PrefixedPathPutsRInFrontOfTheFileName) {
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"/out/ORDERS.MDB", L"/out/RORDERS.MDB"},
        {L"/ORDERS.MDB/ORDERS.MDB", L"/ORDERS.MDB/RORDERS.MDB"},
        {L"ORDERS.MDB", L"RORDERS.MDB"},
        {L"/out/", L"/out/"},
        {L"/out/RORDERS.MDB", L"/out/RRORDERS.MDB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DbfBaseClass::GetPrefixedPath(c.path), c.expected) << platform::CodePage::FromWide(c.path);
    }
}

} // namespace

/*
 * Drives the Database interface the writer uses. It creates a Jet file, runs the CREATE TABLE
 * text, adds rows through a recordset's AddNew, SetFieldValue and Update, and then has
 * ExpectReadBack compare what the readers find with the expected cells. The tests trace how texts
 * turn into each column type and which DAO error each refusal raises. They also pin the error
 * numbers for refused statements, for calls made out of order or after Close, and the file left
 * when an open database is simply destroyed.
 */
#include "DaoErrorOf.h"
#include "MdbReaders.h"

#include "engine/Database.h"
#include "engine/EngineErrors.h"
#include "engine/jet/JetColumn.h"
#include "engine/jet/JetNames.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using engine::DaoError;
using engine::Value;
using engine::jet::JetCell;
using engine::jet::JetColumn;
using engine::jet::JetType;
using enginetest::DaoErrorOf;
using enginetest::ExpectReadBack;
using enginetest::NamedRow;
using testsupport::TempDir;
namespace dao = engine::dao;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The table the Access writer creates from a DBF table, in its own words.
const wchar_t* const kCreateOrders = L"Create TABLE  [my orders]([ID] Number,[NAME] text,[NOTE] Memo,[PRICE] "
                                     L"CURRENCY,[WHEN] date,[PAID] YesNO,[PIC] OleObject,[RATE] double)";
// The columns kCreateOrders must yield: Number becomes Double, a text without a size becomes Text
// of 255, and type words match in any case, as YesNO does.
const std::vector<JetColumn> kOrders = {
    {L"ID", JetType::Double},      {L"NAME", JetType::Text, 255}, {L"NOTE", JetType::Memo},
    {L"PRICE", JetType::Currency}, {L"WHEN", JetType::DateTime},  {L"PAID", JetType::YesNo},
    {L"PIC", JetType::OleObject},  {L"RATE", JetType::Double},
};

} // namespace

TEST(JetDatabase, ConvertsTheWritersTextsAsJetDoes) {
    // Each case sets one column in its own row; stored is compared with the cell read back, and
    // refusal with the number DaoErrorOf reports.
    struct Case {
        const char* name;
        const wchar_t* column;
        Value value;
        JetCell stored; // what the column holds afterwards
        long refusal;   // the DAO error SetFieldValue raises, 0 for none
    };
    const JetCell null = std::monostate{};
    const auto text = [](const wchar_t* t) { return Value::MakeText(t); };
    // Currency is kept as a 64-bit count of ten-thousandths: 12.3456 gives 123456, the int64
    // limits are its ends, and a fifth decimal is refused. Dates are day numbers with the time as
    // a fraction, so 18:00 adds 0.75. A refused value leaves NULL, except in the Yes/No column,
    // which still reads back No.
    const Case cases[] = {
        {"number", L"ID", text(L"12.50"), 12.5, 0},
        {"number with blanks and a sign", L"ID", text(L"  -3 "), -3.0, 0},
        {"number with an exponent", L"RATE", text(L"1.5E+3"), 1500.0, 0},
        {"number of 17 digits", L"RATE", text(L"0.10000000000000001"), 0.1, 0},
        {"not a number", L"ID", text(L"abc"), null, dao::kConversionError},
        {"empty text for a number", L"ID", text(L""), null, dao::kConversionError},
        {"currency exactly", L"PRICE", text(L"12.3456"), std::int64_t{123456}, 0},
        {"currency at its top", L"PRICE", text(L"922337203685477.5807"),
         std::numeric_limits<std::int64_t>::max(), 0},
        {"currency at its bottom", L"PRICE", text(L"-922337203685477.5808"),
         std::numeric_limits<std::int64_t>::min(), 0},
        {"currency beyond its top", L"PRICE", text(L"922337203685477.5808"), null, dao::kConversionError},
        {"currency with a fifth decimal", L"PRICE", text(L"1.23456"), null, dao::kConversionError},
        {"date month first", L"WHEN", text(L"12/25/2014"), 41998.0, 0},
        {"date ISO with time", L"WHEN", text(L"2014-12-25 18:00:00"), 41998.75, 0},
        {"date-time from the FoxPro reader", L"WHEN", text(L"12/25/2014  6 : 00 : 00  PM"), 41998.75, 0},
        {"date before 1899-12-30", L"WHEN", text(L"1899-12-29 06:00"), -1.25, 0},
        {"day first is not Jet's order", L"WHEN", text(L"25/12/2014"), null, dao::kConversionError},
        {"empty date", L"WHEN", text(L""), null, dao::kConversionError},
        {"Yes from 1", L"PAID", text(L"1"), true, 0},
        {"No from 0", L"PAID", text(L"0"), false, 0},
        {"Yes from -1", L"PAID", text(L"-1"), true, 0},
        {"no Yes/No in a word", L"PAID", text(L"maybe"), false, dao::kConversionError},
        {"text of 255 characters", L"NAME", text(std::wstring(255, L'n').c_str()), std::wstring(255, L'n'),
         0},
        {"text of 256 characters", L"NAME", text(std::wstring(256, L'n').c_str()), null, dao::kFieldTooSmall},
        {"empty text stays empty", L"NAME", text(L""), std::wstring(), 0},
        {"memo", L"NOTE", text(L"Σ memo ё 中"), std::wstring(L"Σ memo ё 中"), 0},
        {"bytes for an OLE object", L"PIC", Value::MakeBytes({0, 1, 2, 255}), Bytes{0, 1, 2, 255}, 0},
        {"bytes for a text", L"NAME", Value::MakeBytes({65}), null, dao::kConversionError},
        {"null", L"NAME", Value::MakeNull(), null, 0},
        {"column names ignore case", L"name", text(L"x"), std::wstring(L"x"), 0},
        {"no such column", L"MISSING", text(L"x"), null, dao::kFieldNotFound},
    };
    TempDir dir;
    const std::wstring path = dir.File("ORDERS.MDB");
    std::vector<NamedRow> rows;
    {
        const std::unique_ptr<engine::Database> db = engine::CreateJetDatabase(path);
        db->Execute(kCreateOrders);
        const std::unique_ptr<engine::Recordset> rs = db->OpenRecordset(L"SELECT * FROM [my orders]");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every row carries its number in RATE, unless the case is about RATE.
            std::vector<JetCell> expected(kOrders.size(), null);
            expected[5] = false;
            rs->AddNew();
            if (std::wstring(c.column) != L"RATE") {
                // RATE gets the row's 0-based number, taken from rows.size() before the row is
                // pushed, so every row is distinct. A case about RATE sets that column itself
                // instead.
                rs->SetFieldValue(L"RATE", Value::MakeText(std::to_wstring(rows.size())));
                expected[7] = static_cast<double>(rows.size());
            }
            EXPECT_EQ(DaoErrorOf([&] { rs->SetFieldValue(c.column, c.value); }), c.refusal);
            // SameJetName matches the case's column in any letter case, so "name" fills NAME.
            // "MISSING" matches no column, and the row keeps its defaults.
            for (std::size_t i = 0; i < kOrders.size(); ++i) {
                if (engine::jet::SameJetName(kOrders[i].name, c.column)) {
                    expected[i] = c.stored;
                }
            }
            // Update runs after a refusal too, and the row is stored with its other columns set,
            // which is why refused cases still expect a whole row.
            rs->Update();
            rows.push_back({c.name, expected});
        }
        // Both are closed inside the block, before the readers open the file.
        rs->Close();
        db->Close();
    }
    ExpectReadBack(path, "my orders", kOrders, rows);
}

TEST(JetDatabase, FailsWithJetsErrorNumbers) {
    TempDir dir;
    const std::wstring path = dir.File("ERRORS.MDB");
    // Builds 256 text columns, C0 to C255, each followed by a comma; the last comma is then turned
    // into the closing parenthesis.
    std::wstring tooMany = L"Create TABLE  [T](";
    for (int i = 0; i < 256; ++i) {
        tooMany += L"[C" + std::to_wstring(i) + L"] text,";
    }
    tooMany.back() = L')';
    struct Case {
        const char* name;
        std::wstring sql;
        long code;
    };
    // Every malformed CREATE TABLE gives the same kCreateTableRefused. Only an existing table name
    // and a statement other than CREATE TABLE get error numbers of their own.
    const Case statements[] = {
        {"a table without fields", L"Create TABLE  [T]()", dao::kCreateTableRefused},
        {"an empty table name", L"Create TABLE  []([A] text)", dao::kCreateTableRefused},
        {"a table name Jet refuses", L"Create TABLE  [a.b]([A] text)", dao::kCreateTableRefused},
        {"an empty column name", L"Create TABLE  [T]([] text)", dao::kCreateTableRefused},
        {"a column twice", L"Create TABLE  [T]([A] text,[a] Memo)", dao::kCreateTableRefused},
        {"256 columns", tooMany, dao::kCreateTableRefused},
        {"a type word Jet does not know", L"Create TABLE  [T]([A] Picture)", dao::kCreateTableRefused},
        {"Text(0)", L"Create TABLE  [T]([A] text(0))", dao::kCreateTableRefused},
        {"broken syntax", L"Create TABLE  [T]([A] text", dao::kCreateTableRefused},
        {"a table that exists", L"Create TABLE  [ORDERS]([A] text)", dao::kTableExists},
        {"not a statement Jet runs here", L"DROP TABLE [ORDERS]", dao::kSyntaxError},
        {"the most Jet takes", L"Create TABLE  [R_]([A] text(10),[B] Number,[C] YesNO)", 0},
    };
    const std::unique_ptr<engine::Database> db = engine::CreateJetDatabase(path);
    // A file already at the path, written here with one byte, makes creating a database there fail
    // with kDatabaseExists.
    EXPECT_EQ(DaoErrorOf([&] { engine::CreateJetDatabase(dir.Write("TAKEN.MDB", "x")); }),
              dao::kDatabaseExists);
    // ORDERS is needed by the "a table that exists" case and by the recordset below; its NAME
    // column holds at most five characters.
    db->Execute(L"Create TABLE  [ORDERS]([ID] Number,[NAME] text(5))");
    for (const Case& c : statements) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaoErrorOf([&] { db->Execute(c.sql); }), c.code);
    }
    EXPECT_EQ(DaoErrorOf([&] { db->OpenRecordset(L"SELECT * FROM [NONE]"); }), dao::kTableNotFound);
    EXPECT_EQ(DaoErrorOf([&] { db->OpenRecordset(L"SELECT * FROM [MSysObjects]")->AddNew(); }),
              dao::kReadOnly);

    const std::unique_ptr<engine::Recordset> rs = db->OpenRecordset(L"SELECT * FROM [orders]");
    // Before AddNew there is no current record, so both setting a field and calling Update fail.
    EXPECT_EQ(DaoErrorOf([&] { rs->SetFieldValue(L"ID", Value::MakeText(L"1")); }), dao::kNoCurrentRecord);
    EXPECT_EQ(DaoErrorOf([&] { rs->Update(); }), dao::kNoCurrentRecord);
    rs->AddNew();
    rs->SetFieldValue(L"ID", Value::MakeText(L"1"));
    // Six characters are refused for a Text(5) column, and NAME stays NULL in the row that Update
    // then stores.
    EXPECT_EQ(DaoErrorOf([&] { rs->SetFieldValue(L"NAME", Value::MakeText(L"sixsix")); }),
              dao::kFieldTooSmall);
    rs->Update();
    EXPECT_EQ(DaoErrorOf([&] { rs->Update(); }), dao::kNoCurrentRecord); // one Update per AddNew
    db->Close();
    // After the database's Close, both the recordset and the database refuse further calls with
    // kObjectClosed.
    EXPECT_EQ(DaoErrorOf([&] { rs->AddNew(); }), dao::kObjectClosed);
    EXPECT_EQ(DaoErrorOf([&] { db->Execute(L"Create TABLE  [X]([A] text)"); }), dao::kObjectClosed);

    // The one stored row has ID 1 and a NULL NAME. The last list names ORDERS and R_, the only
    // tables the statements above created.
    ExpectReadBack(path, "ORDERS", {{L"ID", JetType::Double}, {L"NAME", JetType::Text, 5}},
                   {{"the one row", {1.0, std::monostate{}}}}, {"ORDERS", "R_"});
}

// The database and recordset are dropped without Close, and rs is destroyed first because it is
// declared later. The file must still read back with the one updated row.
TEST(JetDatabase, DestroyingAnOpenDatabaseFinishesTheFile) {
    TempDir dir;
    const std::wstring path = dir.File("EARLY END.MDB");
    {
        const std::unique_ptr<engine::Database> db = engine::CreateJetDatabase(path);
        db->Execute(L"Create TABLE  [T]([A] text)");
        const std::unique_ptr<engine::Recordset> rs = db->OpenRecordset(L"SELECT * FROM [T]");
        rs->AddNew();
        rs->SetFieldValue(L"A", Value::MakeText(L"kept"));
        rs->Update();
        rs->AddNew(); // begun, never updated: not stored
        rs->SetFieldValue(L"A", Value::MakeText(L"dropped"));
    }
    ExpectReadBack(path, "T", {{L"A", JetType::Text, 255}}, {{"the updated row", {std::wstring(L"kept")}}});
}

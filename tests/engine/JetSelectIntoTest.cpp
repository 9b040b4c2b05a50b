/*
 * Tests copying a Jet table into a dBASE folder with "select * into". WriteAndCopy creates
 * ORDERS.MDB from kCreate, fills it through a Recordset and runs the copy, returning only that
 * statement's DAO error. ExpectCopy reads the .dbf back with enginetest::ReadBack as one line per
 * row. It splits each line at " | " and compares every field with the expected text. Each test
 * first sets the process code page to 1252, which decides which characters a text can hold in the
 * copy.
 */
#include "DaoErrorOf.h"
#include "EngineTestSupport.h"
#include "MdbReaders.h"

#include "engine/Database.h"
#include "platform/CodePage.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using engine::Value;
using enginetest::DaoErrorOf;
using testsupport::TempDir;
namespace dao = engine::dao;

namespace {

// The keywords vary in case and one double blank separates words, so the statement is parsed as
// Jet would. The column order is the one kColumns and Row follow.
const wchar_t* const kCreate = L"Create TABLE  [my orders]([ID] Number,[NAME] text,[NOTE] Memo,[PRICE] "
                               L"CURRENCY,[WHEN] date,[PAID] YesNO,[PIC] OleObject,[RATE] double)";
const wchar_t* const kColumns[] = {L"ID", L"NAME", L"NOTE", L"PRICE", L"WHEN", L"PAID", L"PIC", L"RATE"};

// One row: the value set on each column (none: left unset) and the field
// python3-dbfread shows for it in the dBASE copy.
struct Row {
    std::vector<std::optional<Value>> values;
    std::vector<std::string> shown;
};

// Splits at each " | "; for example, 1 | "abc" | None gives three fields, and a line with no
// separator gives one.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3) {
        fields.push_back(line.substr(start, bar - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Numbers compare by value: dbfread gives floats and ints in Python's form.
bool SameField(const std::string& expected, const std::string& shown) {
    // expected counts as a number only when it is not empty, strtod uses every character and it
    // does not begin with a quote. Then shown must parse fully to the same value, so 1 matches
    // 1.0. None and quoted texts compare exactly.
    char* end = nullptr;
    const double a = std::strtod(expected.c_str(), &end);
    if (expected.empty() || *end != '\0' || expected.front() == '"') {
        return expected == shown;
    }
    const double b = std::strtod(shown.c_str(), &end);
    return !shown.empty() && *end == '\0' && a == b;
}

// Every byte but 0x1F: dbfread ends a dBASE IV memo at the first 0x1F.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // i * 31 + 7 wraps modulo 256, so each byte value returns over the length. Every 0x1F
        // becomes 0x20 so that dbfread reads the whole value.
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
        bytes[i] = bytes[i] == 0x1F ? 0x20 : bytes[i];
    }
    return bytes;
}

// Writes the rows into a new database, copies the table into the folder with
// "select * into" and returns the DAO error of that statement.
long WriteAndCopy(const TempDir& dir, const std::vector<Row>& rows, const std::wstring& target,
                  std::function<bool()> stopRequested = {}) {
    const std::wstring folder = platform::FromNativePath(dir.Path().string());
    const std::unique_ptr<engine::Database> db = engine::CreateJetDatabase(dir.File("ORDERS.MDB"));
    // Set before any statement runs. The default, an empty function, asks for no stop.
    db->SetStopRequest(std::move(stopRequested));
    db->Execute(kCreate);
    const std::unique_ptr<engine::Recordset> rs = db->OpenRecordset(L"SELECT * FROM [my orders]");
    for (const Row& row : rows) {
        // Only the values present are set; columns left unset stay NULL in the stored row.
        rs->AddNew();
        for (std::size_t c = 0; c < row.values.size(); ++c) {
            if (row.values[c]) {
                rs->SetFieldValue(kColumns[c], *row.values[c]);
            }
        }
        rs->Update();
    }
    // Only the copy runs under DaoErrorOf; a failure while creating or filling the database throws
    // out of the helper instead.
    return DaoErrorOf([&] {
        db->Execute(L"select * into [dBase 5.0;DATABASE=" + folder + L"].[" + target + L"] from [my orders]");
    });
}

void ExpectCopy(const std::filesystem::path& table, const std::vector<Row>& rows) {
    const std::vector<std::string> lines = enginetest::ReadBack(table);
    // On a count mismatch, the first line usually holds dbfread's error text.
    ASSERT_EQ(lines.size(), rows.size()) << (lines.empty() ? "" : lines.front());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<std::string> fields = Fields(lines[r]);
        ASSERT_EQ(fields.size(), rows[r].shown.size()) << lines[r];
        for (std::size_t c = 0; c < fields.size(); ++c) {
            EXPECT_TRUE(SameField(rows[r].shown[c], fields[c]))
                << enginetest::Utf8(kColumns[c]) << ": expected " << rows[r].shown[c] << ", dbfread shows "
                << fields[c].substr(0, 200);
        }
    }
}

// dbf_readback.py's line for a long text: its length in characters, the
// hash of its UTF-8 bytes.
std::string TextLine(const std::string& utf8, std::size_t characters) {
    const std::string line = enginetest::LongValueLine(utf8);
    // Keeps the hash after the last ':' from the UTF-8 line but writes the length in characters.
    // For example, 5000 é are 10000 UTF-8 bytes, and the line says 5000.
    return "fnv:" + std::to_string(characters) + line.substr(line.rfind(':'));
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Every value is given as text, so the engine must convert it to each column's type when storing.
Value T(const std::wstring& text) {
    return Value::MakeText(text);
}

} // namespace

TEST(JetSelectInto, TheDbaseCopyHoldsEveryValueOfTheTable) {
    ASSERT_TRUE(platform::CodePage::SetProcessCodePage(1252));
    // é is C3 A9 in UTF-8, so memoUtf8 is 10000 bytes.
    const std::wstring memo(5000, L'\u00E9');
    std::string memoUtf8;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        memoUtf8 += "\xC3\xA9";
    }
    struct Case {
        const char* name;
        std::vector<Row> rows;
    };
    // In the first case the third row sets nothing: NAME shows as an empty text and PAID as False,
    // and every other column shows None. In the second case one value per column cannot be held
    // exactly by a plain dBASE column. The whole column then becomes text, so the second row's
    // ordinary 2, 0.0001 and -2.5 also show quoted.
    const Case cases[] = {
        {"values that plain dBASE columns hold",
         {
             {{T(L"1"), T(L"abc"), T(L"short memo"), T(L"12.3456"), T(L"12/25/2014"), T(L"1"),
               Value::MakeBytes({0, 1, 255}), T(L"0.1")},
              {"1", "\"abc\"", "\"short memo\"", "12.3456", "2014-12-25", "True", "b:0001ff", "0.1"}},
             {{T(L"-3"), T(L"Grüße, \"quoted\""), T(memo), T(L"-0.5"), T(L"1/2/1900"), T(L"0"),
               Value::MakeBytes(Pattern(5000)), T(L"123456789.125")},
              {"-3", "\"Grüße, \\\"quoted\\\"\"", TextLine(memoUtf8, memo.size()), "-0.5", "1900-01-02",
               "False", enginetest::LongValueLine(AsString(Pattern(5000))), "123456789.125"}},
             {{}, {"None", "\"\"", "None", "None", "None", "False", "None", "None"}},
         }},
        {"values only text columns hold exactly",
         {
             {{T(L"1e300"), T(std::wstring(255, L'x')), std::nullopt, T(L"-922337203685477.5808"),
               T(L"2014-12-25 18:00:00"), T(L"-1"), std::nullopt, T(L"inf")},
              {"\"1e+300\"", "\"" + std::string(255, 'x') + "\"", "None", "\"-922337203685477.5808\"",
               "\"2014-12-25 18:00:00\"", "True", "None", "\"inf\""}},
             {{T(L"2"), T(L"y"), std::nullopt, T(L"0.0001"), T(L"1/2/1900"), T(L"0"), std::nullopt,
               T(L"-2.5")},
              {"\"2\"", "\"y\"", "None", "\"0.0001\"", "\"1900-01-02 00:00:00\"", "False", "None",
               "\"-2.5\""}},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The copy must succeed fully and write EXmy_orders.dbf into the folder.
        EXPECT_EQ(WriteAndCopy(dir, c.rows, L"EXmy_orders"), 0);
        ExpectCopy(dir.Path() / "EXmy_orders.dbf", c.rows);
    }
}

TEST(JetSelectInto, ReplacesNothingAndReportsWhatItCouldNotCopy) {
    ASSERT_TRUE(platform::CodePage::SetProcessCodePage(1252));
    TempDir dir;
    const std::wstring folder = platform::FromNativePath(dir.Path().string());
    // Windows-1252 has no Chinese: that text cannot go into the dBASE table,
    // and the copy says so after copying everything else.
    const std::vector<Row> rows = {
        {{T(L"1"), T(L"plain")}, {"1", "\"plain\"", "None", "None", "None", "False", "None", "None"}},
        {{T(L"2"), T(L"中文")}, {"2", "\"\"", "None", "None", "None", "False", "None", "None"}},
        {{T(L"3"), T(L"after")}, {"3", "\"after\"", "None", "None", "None", "False", "None", "None"}},
    };
    // The copy reports kConversionError for the Chinese text yet writes all three rows. The middle
    // row's NAME stays empty.
    EXPECT_EQ(WriteAndCopy(dir, rows, L"EXT"), dao::kConversionError);
    ExpectCopy(dir.Path() / "EXT.dbf", rows);

    // The bytes of EXT.dbf are kept so that the failed statements below can be shown to leave it
    // unchanged.
    const std::string before = testsupport::ReadWholeFile(dir.Path() / "EXT.dbf");
    const std::unique_ptr<engine::Database> db = engine::CreateJetDatabase(dir.File("SECOND.MDB"));
    db->Execute(kCreate);
    struct Case {
        const char* name;
        std::wstring sql;
        long code;
    };
    // Each statement must fail with its own code and create nothing. EXU is the target in the last
    // two, so EXU.dbf must still be absent afterwards.
    const Case cases[] = {
        {"a table that exists", L"select * into [dBase 5.0;DATABASE=" + folder + L"].[EXT] from [my orders]",
         dao::kTableExists},
        {"a folder that does not exist",
         L"select * into [dBase 5.0;DATABASE=" + folder + L"/none].[EXT] from [my orders]",
         dao::kInvalidPath},
        {"a table the database does not have",
         L"select * into [dBase 5.0;DATABASE=" + folder + L"].[EXU] from [none]", dao::kTableNotFound},
        {"a kind of file Jet has no driver for here",
         L"select * into [Paradox 5.x;DATABASE=" + folder + L"].[EXU] from [my orders]",
         dao::kNoInstallableIsam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaoErrorOf([&] { db->Execute(c.sql); }), c.code);
    }
    EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "EXT.dbf"), before);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "EXU.dbf"));
}

TEST(JetSelectInto, StopEndsTheCopyAtTheNextRowKeepingTheRowsCopied) {
    ASSERT_TRUE(platform::CodePage::SetProcessCodePage(1252));
    std::vector<Row> rows;
    for (int i = 1; i <= 5; ++i) {
        rows.push_back({{T(std::to_wstring(i)), T(L"row " + std::to_wstring(i))},
                        {std::to_string(i), "\"row " + std::to_string(i) + "\"", "None", "None", "None",
                         "False", "None", "None"}});
    }
    // The copy looks at every row twice: once to choose the dBASE columns,
    // then to copy it. Stop is asked for before the n-th look.
    struct Case {
        const char* name;
        int stopAt;
        std::optional<std::size_t> rowsKept; // none: no dBASE table at all
    };
    // Stopping at look 3 leaves no file. Stopping at 6 leaves an empty table, and stopping at 8
    // keeps the rows copied at looks 6 and 7.
    const Case cases[] = {
        {"while the columns are chosen", 3, std::nullopt},
        {"before the first row is copied", 6, 0},
        {"after two rows were copied", 8, 2},
        {"never", 100, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        int looks = 0;
        // The counter returns true exactly once, on look stopAt, and the copy must end at that
        // point.
        const long code = WriteAndCopy(dir, rows, L"EXT", [&] { return ++looks == c.stopAt; });
        // A stopAt beyond 10 is never reached with five rows, so only that case completes with
        // code 0.
        EXPECT_EQ(code, c.stopAt > 10 ? 0 : dao::kOperationCanceled);
        if (!c.rowsKept) {
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "EXT.dbf"));
            continue;
        }
        // The table must hold exactly the first rowsKept rows, in order.
        ExpectCopy(dir.Path() / "EXT.dbf", std::vector<Row>(rows.begin(), rows.begin() + *c.rowsKept));
    }
}

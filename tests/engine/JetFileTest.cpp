/*
 * Tests a writer that builds Jet database files directly. Each test creates a JetFile in a
 * temporary folder, adds tables with AddTable and rows with AddRow, then calls Close. It then
 * checks the finished file with outside readers: ExpectReadBack, mdb-prop and mdbtools. Refusals
 * are checked through the DAO code that DaoErrorOf takes from a throwing call. The tests also
 * confirm that rows accepted before and after a refusal still read back. The file exists on disk
 * only after Close, so every read-back comes after it.
 */
#include "DaoErrorOf.h"
#include "MdbReaders.h"

#include "engine/EngineErrors.h"
#include "engine/jet/JetFile.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using engine::DaoError;
using engine::jet::JetCell;
using engine::jet::JetColumn;
using engine::jet::JetFile;
using engine::jet::JetType;
using testsupport::TempDir;
namespace dao = engine::dao;
using enginetest::DaoErrorOf;
using enginetest::ExpectReadBack;
using enginetest::NamedRow;
using enginetest::Native;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The i/251 term shifts the sequence once every 251 bytes, so long values do not simply repeat
// every 256 bytes. Each byte depends on its position, so a truncated value or a chunk put back in
// the wrong place fails the comparison.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

// Text that stays two bytes a character: its units cannot be compressed.
std::wstring Cyrillic(std::size_t count) {
    // count is in characters, so the value takes 2 * count bytes as stored; Cyrillic(bytes / 2)
    // therefore matches a Pattern(bytes) in stored size.
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i) {
        // Cycles through 32 consecutive code units from 0x0430; for example, count 3 gives 0x0430,
        // 0x0431, 0x0432.
        text.push_back(static_cast<wchar_t>(0x0430 + i % 32));
    }
    return text;
}

// One column for each JetType, 14 in all. Text and Binary carry their length as the third field.
// Row's parameters follow this order exactly, and the read-back compares cell i with column i.
const std::vector<JetColumn> kEveryType = {
    {L"Id", JetType::Long},           {L"Short", JetType::Text, 50}, {L"Wide", JetType::Text, 255},
    {L"Notes", JetType::Memo},        {L"Amount", JetType::Double},  {L"Count", JetType::Long},
    {L"Small", JetType::Integer},     {L"Tiny", JetType::Byte},      {L"Ratio", JetType::Single},
    {L"When", JetType::DateTime},     {L"Done", JetType::YesNo},     {L"Price", JetType::Currency},
    {L"Picture", JetType::OleObject}, {L"Tag", JetType::Binary, 20},
};

// Builds the cells in kEveryType order. The id becomes an int64 cell; the other values must
// already be JetCells of the kind their column takes.
std::vector<JetCell> Row(std::int64_t id, JetCell shortText, JetCell wide, JetCell memo, JetCell amount,
                         JetCell count, JetCell small, JetCell tiny, JetCell ratio, JetCell when,
                         JetCell done, JetCell price, JetCell picture, JetCell tag) {
    return {id,
            std::move(shortText),
            std::move(wide),
            std::move(memo),
            amount,
            count,
            small,
            tiny,
            ratio,
            when,
            done,
            price,
            std::move(picture),
            std::move(tag)};
}

// The empty variant alternative is the NULL cell. It is also what a default-constructed JetCell
// holds, which RefusesValuesThatDoNotFitTheirColumn relies on.
const JetCell kNull = std::monostate{};

} // namespace

TEST(JetFile, EveryColumnTypeReadsBackExactlyInEveryReader) {
    // infinity, -infinity and the int64 extremes are used below as Double and Currency values that
    // must survive the round trip unchanged.
    const double inf = std::numeric_limits<double>::infinity();
    const std::int64_t i64min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
    std::vector<NamedRow> rows = {
        {"all null",
         Row(1, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull)},
        {"empty and zero",
         Row(2, std::wstring(), std::wstring(), std::wstring(), 0.0, std::int64_t{0}, std::int64_t{0},
             std::int64_t{0}, 0.0, 0.0, true, std::int64_t{0}, Bytes(), Bytes())},
        {"highest",
         Row(3, std::wstring(50, L'z'), std::wstring(255, L'Z'), std::wstring(L"\u00FF"),
             std::numeric_limits<double>::max(), std::int64_t{2147483647}, std::int64_t{32767},
             std::int64_t{255}, 3.4028234663852886e38, 1000000.0, true, i64max, Bytes{0xFF}, Pattern(20))},
        {"lowest", Row(4, std::wstring(L"a"), std::wstring(L" "), std::wstring(L"\n"), -0.0,
                       std::int64_t{-2147483648LL}, std::int64_t{-32768}, std::int64_t{0}, -1.5, 0.0, false,
                       i64min, Bytes{0x00}, Bytes{0x00})},
        {"tiny and infinite",
         Row(5, std::wstring(L"x\ty"), std::wstring(L"quote \" and \\"), std::wstring(L"ok"), 5e-324,
             std::int64_t{-1}, std::int64_t{-1}, std::int64_t{1}, inf, 45292.75, true, std::int64_t{123456},
             Bytes{1, 2, 3}, Bytes(1, 9))},
        {"dates beyond mdbtools", Row(6, kNull, kNull, kNull, -inf, kNull, kNull, kNull, kNull,
                                      2958465.99998843, false, std::int64_t{-1}, kNull, kNull)},
        {"Greek", Row(7, std::wstring(L"Καλημέρα κόσμε"), std::wstring(L"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"),
                      std::wstring(L"Τάχιστη αλώπηξ βαφής ψημένη γη"), 1.25, kNull, kNull, kNull, kNull, 2.0,
                      true, std::int64_t{1}, kNull, kNull)},
        {"Cyrillic",
         Row(8, std::wstring(L"Съешь же ещё этих"), std::wstring(L"мягких французских булок, да выпей чаю"),
             std::wstring(L"Ѐ and Ё, Ѐ"), 0.1, kNull, kNull, kNull, kNull, 36525.5, false,
             std::int64_t{-99999}, kNull, kNull)},
        {"Chinese", Row(9, std::wstring(L"中文字符测试"), std::wstring(L"一二三 mixed with ASCII 四五六"),
                        std::wstring(L"繁體與简体"), 0.3, kNull, kNull, kNull, kNull, 1.0 / 3, true, kNull,
                        kNull, kNull)},
        {"mixed runs", Row(10, std::wstring(L"Grüße – ok"), std::wstring(L"a–b—c…d €1 ñ"),
                           std::wstring(L"emoji \U0001F600 beyond the BMP"), kNull, kNull, kNull, kNull,
                           kNull, kNull, false, kNull, kNull, kNull)},
    };
    // Memo and OLE values on each side of every storage boundary: in the row,
    // one long-value row, chains of full and partial pages.
    const std::pair<const char*, std::size_t> sizes[] = {
        {"64 bytes: in the row", 64},
        {"66 bytes: one long-value row", 66},
        {"4076 bytes: the largest single row", 4076},
        {"4078 bytes: a chain of two", 4078},
        {"8144 bytes: two full chunks", 8144},
        {"8146 bytes: three chunks", 8146},
        {"60000 bytes", 60000},
        {"2.6 MB", 2600002},
    };
    // Generated rows start at id 100 so they never collide with the named rows 1 to 10.
    std::int64_t id = 100;
    for (const auto& [name, bytes] : sizes) {
        // The memo gets bytes / 2 Cyrillic characters, so its stored size equals the OLE value's.
        // For example, 4078 bytes gives 2039 characters and both columns cross the same boundary
        // in the same row.
        rows.push_back({name, Row(id++, kNull, kNull, Cyrillic(bytes / 2), kNull, kNull, kNull, kNull, kNull,
                                  kNull, false, kNull, Pattern(bytes), kNull)});
    }
    // 1024 and 1025 characters sit on each side of the length up to which a memo is compressed.
    // The 1-byte and 65-byte OLE values add sizes that the boundary list above does not include.
    rows.push_back(
        {"short memo compressed", Row(id++, kNull, kNull, std::wstring(1024, L'm'), kNull, kNull, kNull,
                                      kNull, kNull, kNull, false, kNull, Pattern(1), kNull)});
    rows.push_back(
        {"long memo uncompressed", Row(id++, kNull, kNull, std::wstring(1025, L'm'), kNull, kNull, kNull,
                                       kNull, kNull, kNull, false, kNull, Pattern(65), kNull)});

    // The file is written inside its own scope and closed before reading, because it appears on
    // disk only at Close.
    TempDir dir;
    const std::wstring path = dir.File("every type.mdb");
    {
        JetFile file(path);
        const auto table = file.AddTable(L"Every Type", kEveryType);
        for (const NamedRow& row : rows) {
            file.AddRow(table, row.cells);
        }
        file.Close();
    }
    ExpectReadBack(path, "Every Type", kEveryType, rows);
    // mdb-prop must find AccessVersion 08.50 among the MSysDb properties; on failure both output
    // streams are printed.
    const testsupport::ProcessResult properties =
        testsupport::RunProcess({"mdb-prop", Native(path), "MSysDb"});
    EXPECT_NE(properties.out.find("AccessVersion: 08.50"), std::string::npos)
        << properties.out << properties.err;

    const enginetest::MdbToolsTable tools = enginetest::ReadWithMdbTools(Native(path), "Every Type");
    // The three tabs match the layout of mdbtools' schema output. Each declared type must appear
    // as mdbtools names it, for example Memo/Hyperlink for Memo.
    for (const char* declared :
         {"[Short]\t\t\tText (50)", "[Wide]\t\t\tText (255)", "[Notes]\t\t\tMemo/Hyperlink",
          "[Amount]\t\t\tDouble", "[When]\t\t\tDateTime", "[Done]\t\t\tBoolean", "[Price]\t\t\tCurrency",
          "[Picture]\t\t\tOLE"}) {
        EXPECT_NE(tools.schema.find(declared), std::string::npos) << declared << "\n" << tools.schema;
    }
}

TEST(JetFile, RowsWiderThanJetAllowsAreRefusedAndTheRestOfTheFileIsIntact) {
    // A Byte, eight Text(255) and forty Memo columns: a row takes 110 bytes
    // of its own (count, Byte, end of data, 48 offsets, their number, null
    // mask) plus 2 bytes per (uncompressible) character of text, plus 12
    // bytes per memo kept off the row or 12 + its bytes per memo kept in it.
    std::vector<JetColumn> columns = {{L"B", JetType::Byte}};
    for (int i = 0; i < 8; ++i) {
        columns.push_back({L"T" + std::to_wstring(i), JetType::Text, 255});
    }
    for (int i = 0; i < 40; ++i) {
        columns.push_back({L"M" + std::to_wstring(i), JetType::Memo});
    }
    // Describes one attempted row. stored says whether AddRow must accept it or refuse it with
    // kRecordTooLarge.
    struct Case {
        const char* name;
        std::size_t fullTexts;     // Text columns holding 255 characters
        std::size_t lastTextChars; // characters in the next Text column
        std::size_t memoChars;     // characters in each memo (0: NULL)
        bool stored;
    };
    // Traced with the cost above. 110 + 2 * (7 * 255 + 190) = 4060 is accepted, and one more
    // character gives 4062, which is refused. In the third case the fixed part is 110 + 2 * 6 *
    // 255 = 3170. With 30 memos off the row (12 each) and 10 in it (52 each) the row is 3170 + 360
    // + 520 = 4050; with only 29 off it would be 4090. The fourth case is 110 + 2 * 1885 + 40 * 12
    // = 4360.
    const Case cases[] = {
        {"exactly 4060 bytes", 7, 190, 0, true},
        {"4062 bytes", 7, 191, 0, false},
        {"memos in the row would make 5250 bytes; thirty go off the row", 6, 0, 20, true},
        {"4360 bytes even with every memo off the row", 7, 100, 20, false},
        {"a narrow row after the refused ones", 0, 5, 1, true},
    };
    TempDir dir;
    const std::wstring path = dir.File("wide rows.mdb");
    std::vector<NamedRow> stored;
    {
        JetFile file(path);
        const auto table = file.AddTable(L"Wide", columns);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The Byte column gets the number of rows accepted so far, 0, 1 or 2, so accepted rows
            // differ there. A refused row reuses the next number.
            std::vector<JetCell> cells = {std::int64_t{static_cast<std::int64_t>(stored.size())}};
            for (std::size_t i = 0; i < 8; ++i) {
                // T0 up to T(fullTexts - 1) get 255 characters, T(fullTexts) gets lastTextChars
                // and the rest are NULL. With fullTexts 7, T7 gets the short text.
                cells.push_back(i < c.fullTexts    ? JetCell(Cyrillic(255))
                                : i == c.fullTexts ? JetCell(Cyrillic(c.lastTextChars))
                                                   : kNull);
            }
            for (int i = 0; i < 40; ++i) {
                cells.push_back(c.memoChars == 0 ? kNull : JetCell(Cyrillic(c.memoChars)));
            }
            if (c.stored) {
                EXPECT_NO_THROW(file.AddRow(table, cells));
                // Only accepted rows join the expected read-back, in the order they were added.
                stored.push_back({c.name, cells});
                continue;
            }
            EXPECT_EQ(DaoErrorOf([&] { file.AddRow(table, cells); }), dao::kRecordTooLarge);
        }
        // Refused rows must not be counted: three of the five cases are accepted.
        EXPECT_EQ(file.RowCount(table), stored.size());
        file.Close();
    }
    ExpectReadBack(path, "Wide", columns, stored);
}

TEST(JetFile, NeverReplacesAFileAndAppearsOnlyWhenClosed) {
    TempDir dir;
    // A file that already holds data must make the constructor throw kDatabaseExists and be left
    // byte for byte as it was.
    const std::wstring taken = dir.Write("taken.mdb", "someone's data");
    EXPECT_EQ(DaoErrorOf([&] { JetFile file(taken); }), dao::kDatabaseExists);
    EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "taken.mdb"), "someone's data");

    // The constructor checks the folder and throws kInvalidPath when it is missing.
    EXPECT_EQ(DaoErrorOf([&] { JetFile file(dir.File("no such folder/x.mdb")); }), dao::kInvalidPath);

    const std::wstring path = dir.File("new.mdb");
    {
        // Before Close, even with a table added, the target name must not exist.
        JetFile dropped(path);
        dropped.AddTable(L"T", {{L"A", JetType::Long}});
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.mdb"));
    }
    // Dropped without Close: nothing is left behind, the temporary file included.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // Same path again: the dropped writer left nothing there, so this construction must succeed.
    JetFile file(path);
    const auto table = file.AddTable(L"T", {{L"A", JetType::Long}});
    file.AddRow(table, std::vector<JetCell>{std::int64_t{7}});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.mdb"));
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "new.mdb"));
    // A closed file is a whole number of 4096-byte blocks.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "new.mdb") % 4096, 0u);
    // Two entries, taken.mdb and new.mdb, show that Close left no temporary file beside the
    // result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    // After Close the writer refuses further rows with some DAO error; only a nonzero code is
    // required.
    EXPECT_NE(DaoErrorOf([&] { file.AddRow(table, std::vector<JetCell>{std::int64_t{8}}); }), 0);
}

TEST(JetFile, RefusesDefinitionsAsJetDoes) {
    const std::vector<JetColumn> one = {{L"A", JetType::Long}};
    std::vector<JetColumn> tooMany;
    // 256 columns, one past the 255 accepted below.
    for (int i = 0; i < 256; ++i) {
        tooMany.push_back({L"C" + std::to_wstring(i), JetType::Long});
    }
    struct Case {
        const char* name;
        std::wstring table;
        std::vector<JetColumn> columns;
        long code;
    };
    // Ärger and äRGER differ only in case beyond ASCII, so column names must compare
    // case-insensitively for accented letters too. Likewise t clashes with the existing T, and
    // MSYSOBJECTS clashes with the catalog.
    const Case cases[] = {
        {"empty table name", L"", one, dao::kCreateTableRefused},
        {"table name with a period", L"a.b", one, dao::kCreateTableRefused},
        {"table name with a bracket", L"a]b", one, dao::kCreateTableRefused},
        {"table name with an exclamation mark", L"a!b", one, dao::kCreateTableRefused},
        {"table name with a grave accent", L"a`b", one, dao::kCreateTableRefused},
        {"table name with a control character", L"a\tb", one, dao::kCreateTableRefused},
        {"table name with a leading blank", L" ab", one, dao::kCreateTableRefused},
        {"table name of 65 characters", std::wstring(65, L'n'), one, dao::kCreateTableRefused},
        {"no columns", L"U", {}, dao::kCreateTableRefused},
        {"256 columns", L"U", tooMany, dao::kCreateTableRefused},
        {"empty column name", L"U", {{L"", JetType::Long}}, dao::kCreateTableRefused},
        {"column names equal but for case",
         L"U",
         {{L"Ärger", JetType::Long}, {L"äRGER", JetType::Text, 5}},
         dao::kCreateTableRefused},
        {"Text of 0 characters", L"U", {{L"A", JetType::Text, 0}}, dao::kCreateTableRefused},
        {"Text of 256 characters", L"U", {{L"A", JetType::Text, 256}}, dao::kCreateTableRefused},
        {"a table that exists", L"t", one, dao::kTableExists},
        {"the catalog's name", L"MSYSOBJECTS", one, dao::kTableExists},
    };
    TempDir dir;
    const std::wstring path = dir.File("refusals.mdb");
    JetFile file(path);
    // T is added first so that the case naming t has a table to clash with.
    file.AddTable(L"T", one);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaoErrorOf([&] { file.AddTable(c.table, c.columns); }), c.code);
    }
    // What Jet does take: 64 characters, blanks and most punctuation inside,
    // and 255 columns, whose definition spans five pages.
    std::vector<JetColumn> widest;
    std::vector<JetCell> row;
    for (int i = 0; i < 255; ++i) {
        // The names hold blanks, #, parentheses, a hyphen, an apostrophe and a percent sign, all
        // of which must be accepted inside a name.
        widest.push_back({L"column #" + std::to_wstring(i) + L" (a-b's, 50%)", JetType::Text, 255});
        row.push_back(std::to_wstring(i));
    }
    const std::wstring name(64, L'n');
    const auto wide = file.AddTable(name, widest);
    // The 255 column definitions must span exactly five definition pages.
    EXPECT_EQ(file.Definition(wide).PageCount(), 5u);
    file.AddRow(wide, row);
    // A blank and $ inside a table name, and a column name of 64 characters, must be accepted.
    EXPECT_NO_THROW(file.AddTable(L"my table $1", {{std::wstring(64, L'c'), JetType::Text, 255}}));
    file.Close();
    // The last argument lists the three tables added, in order. None of the refused definitions
    // may appear there.
    ExpectReadBack(path, enginetest::Utf8(name), widest, {{"one row of 255 columns", row}},
                   {"T", enginetest::Utf8(name), "my table $1"});
}

TEST(JetFile, NamesAndTextsInAnyScriptReadBackInEveryReader) {
    // Names are texts too: the catalog keeps table names in a Text column,
    // the table definition keeps column names. Each script's table has a
    // Text(255) column, a memo and a number, and its values mix the script
    // with Latin letters, digits and punctuation, stored plain or compressed
    // by their makeup, in and off the row.
    struct Script {
        // Becomes the table name, so the catalog stores text in this script.
        std::wstring table;
        std::wstring text;
        std::wstring memo;
        std::wstring number;
        std::wstring sample; // a short value
        wchar_t letter;      // repeated to the Text column's 255 characters
    };
    const Script scripts[] = {
        {L"Клиенты и счета", L"Имя клиента", L"Примечание", L"№", L"Паспорт гражданина России", L'Ж'},
        {L"Πελάτες", L"Όνομα", L"Σημείωση", L"Αριθμός", L"Αθήνα, οδός Ερμού 12", L'Ω'},
        {L"ลูกค้า", L"ชื่อ", L"หมายเหตุ", L"เลขที่", L"กรุงเทพมหานคร 10200", L'ก'},
        {L"客户一览", L"名称", L"备注", L"编号", L"北京市 一号 (A座)", L'一'},
    };
    std::vector<std::vector<JetColumn>> columns;
    std::vector<std::vector<NamedRow>> rows;
    for (const Script& script : scripts) {
        columns.push_back({{script.text, JetType::Text, 255},
                           {script.memo, JetType::Memo},
                           {script.number, JetType::Long}});
        // Every fourth character is a blank, as in LLL LLL. One character is added per step, so
        // the loop stops at exactly 255.
        std::wstring spaced;
        for (int i = 0; spaced.size() < 255; ++i) {
            spaced += i % 4 == 3 ? L' ' : script.letter;
        }
        // Repeats the sample until it reaches at least 3000 characters, well past the 1024
        // characters up to which a memo is compressed.
        std::wstring longMemo;
        while (longMemo.size() < 3000) {
            longMemo += script.sample + L"; ";
        }
        rows.push_back({
            {"short", {script.sample, script.sample + L" – OK", std::int64_t{1}}},
            {"Latin around it",
             {L"A. " + script.sample + L" (" + script.table + L")", std::wstring(L"x y z"), std::int64_t{2}}},
            {"255 characters with single blanks",
             {spaced, std::wstring(1024, script.letter), std::int64_t{3}}},
            {"a memo beyond the compressed length",
             {std::wstring(1, script.letter), longMemo, std::int64_t{4}}},
        });
    }
    // The longest names: 64 characters, table and column.
    const std::wstring longest(64, L'Ж');
    // A fifth table whose single column name is 64 Thai characters. Its table name is longest,
    // chosen by index below.
    columns.push_back({{std::wstring(64, L'ก'), JetType::Text, 10}});
    rows.push_back({{"a name of 64 characters", {std::wstring(L"ok")}}});

    TempDir dir;
    const std::wstring path = dir.File("scripts.mdb");
    {
        JetFile file(path);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Indexes past the scripts belong to the extra table named longest.
            const auto table = file.AddTable(i < std::size(scripts) ? scripts[i].table : longest, columns[i]);
            for (const NamedRow& row : rows[i]) {
                file.AddRow(table, row.cells);
            }
        }
        file.Close();
    }
    // Lists every table with the names the readers report in UTF-8, so ExpectReadBack can check
    // all five in one pass.
    std::vector<enginetest::WrittenTable> written;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        written.push_back(
            {enginetest::Utf8(i < std::size(scripts) ? scripts[i].table : longest), columns[i], rows[i]});
    }
    ExpectReadBack(path, written);
}

TEST(JetFile, RefusesValuesThatDoNotFitTheirColumn) {
    const std::vector<JetColumn> columns = {
        {L"Name", JetType::Text, 5}, {L"Count", JetType::Long},    {L"Small", JetType::Integer},
        {L"Tiny", JetType::Byte},    {L"Tag", JetType::Binary, 2},
    };
    // Describes one refused value: the column it goes in, the cell and the DAO code AddRow must
    // throw.
    struct Case {
        const char* name;
        std::size_t column;
        JetCell cell;
        long code;
    };
    // The emoji counts as two characters, so four plus it makes six, one over Text(5). The range
    // cases are one past each limit: 2^31, -2^31 - 1, 32768 and -1 for Byte. Text is refused for a
    // Long even when it reads as a number.
    const Case cases[] = {
        {"text of 6 characters in Text(5)", 0, std::wstring(L"sixsix"), dao::kFieldTooSmall},
        {"a character beyond the BMP counts twice", 0, std::wstring(L"four\U0001F600"), dao::kFieldTooSmall},
        {"Long above its range", 1, std::int64_t{2147483648LL}, dao::kConversionError},
        {"Long below its range", 1, std::int64_t{-2147483649LL}, dao::kConversionError},
        {"Integer above its range", 2, std::int64_t{32768}, dao::kConversionError},
        {"Byte below its range", 3, std::int64_t{-1}, dao::kConversionError},
        {"three bytes in Binary(2)", 4, Bytes{1, 2, 3}, dao::kFieldTooSmall},
        {"text for a number", 1, std::wstring(L"12"), dao::kConversionError},
    };
    TempDir dir;
    const std::wstring path = dir.File("values.mdb");
    std::vector<NamedRow> stored;
    {
        JetFile file(path);
        const auto table = file.AddTable(L"V", columns);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every cell starts NULL, so each case fails only through its one set column.
            std::vector<JetCell> cells(columns.size());
            cells[c.column] = c.cell;
            EXPECT_EQ(DaoErrorOf([&] { file.AddRow(table, cells); }), c.code);
        }
        // Each value sits exactly at its limit: "abc" plus the emoji is five characters, with
        // -2^31, -32768, 255 and two bytes.
        const std::vector<JetCell> fits = {std::wstring(L"abc\U0001F600"), std::int64_t{-2147483648LL},
                                           std::int64_t{-32768}, std::int64_t{255}, Bytes{0, 1}};
        file.AddRow(table, fits);
        stored.push_back({"values at the limits", fits});
        file.Close();
    }
    ExpectReadBack(path, "V", columns, stored);
}

TEST(JetFile, LongValuesUpToTheLargestTheRowCanNameReadBackWhole) {
    // A long value's length is kept in 24 bits: 16,777,215 bytes as stored.
    // A memo of more than 1024 characters is stored plain, two bytes each,
    // so a memo of one-byte characters reaches the limit at half its length.
    constexpr std::size_t kLimit = 0xFFFFFF;
    const std::vector<JetColumn> columns = {{L"Memo", JetType::Memo}, {L"Blob", JetType::OleObject}};
    // 8,388,607 characters at two bytes each are 16,777,214 bytes, which fits. Adding the one
    // character 'b' below makes 16,777,216, one over.
    const std::wstring memo(kLimit / 2, L'a');
    // Exactly the limit, so it is accepted, and one more byte is refused.
    Bytes blob = Pattern(kLimit);
    // stored holds copies of memo and blob, so extending blob below leaves the stored row at the
    // size that fits.
    const std::vector<NamedRow> stored = {{"the largest memo and OLE value", {memo, blob}}};
    TempDir dir;
    const std::wstring path = dir.File("largest.mdb");
    {
        JetFile file(path);
        const auto table = file.AddTable(L"Largest", columns);
        file.AddRow(table, stored[0].cells);
        EXPECT_EQ(DaoErrorOf([&] {
                      file.AddRow(table, std::vector<JetCell>{memo + L'b', kNull});
                  }),
                  dao::kFieldTooSmall);
        blob.push_back(0);
        EXPECT_EQ(DaoErrorOf([&] {
                      file.AddRow(table, std::vector<JetCell>{kNull, blob});
                  }),
                  dao::kFieldTooSmall);
        file.Close();
    }
    // mdb-reader reads such a memo too, but in a time that grows with the
    // square of its length (minutes here): mdbtools and Jackcess read it.
    const enginetest::MdbToolsTable tools = enginetest::ReadWithMdbTools(Native(path), "Largest");
    EXPECT_EQ(tools.errors, "");
    ASSERT_EQ(tools.rows.size(), 1u);
    ASSERT_EQ(tools.rows[0].size(), columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(enginetest::CompareWithMdbTools(columns[c], stored[0].cells[c], tools.rows[0][c]), "");
    }
    enginetest::ExpectJetCheckReadBack(Native(path), {{"Largest", columns, stored}}, {"Largest"});
}

TEST(JetFile, TensOfMegabytesWithInterleavedTablesReadBackWhole) {
    // About 30 MB: each table's pages spread over far more than the 512
    // pages an inline usage map can name.
    const std::vector<JetColumn> bigColumns = {
        {L"N", JetType::Long}, {L"S", JetType::Text, 100}, {L"M", JetType::Memo}};
    // The OLE column gives this table pages of its own that alternate with those of Big.
    const std::vector<JetColumn> smallColumns = {{L"N", JetType::Long}, {L"O", JetType::OleObject}};
    std::vector<NamedRow> big;
    std::vector<NamedRow> small;
    TempDir dir;
    const std::wstring path = dir.File("big.mdb");
    {
        JetFile file(path);
        const auto bigTable = file.AddTable(L"Big", bigColumns);
        const auto smallTable = file.AddTable(L"Small", smallColumns);
        for (std::int64_t n = 0; n < 60000; ++n) {
            JetCell memo = kNull;
            // Every 50th row of 60000 gets a memo of about 10000 characters, stored plain at two
            // bytes each. Those 1200 memos supply most of the file's size.
            if (n % 50 == 0) {
                std::wstring text(10000 + static_cast<std::size_t>(n % 7), L'-');
                text += L"memo of row " + std::to_wstring(n);
                memo = std::move(text);
            }
            big.push_back(
                {"big", {n, L"row " + std::to_wstring(n) + L" of the big table, Grüße", std::move(memo)}});
            file.AddRow(bigTable, big.back().cells);
            if (n % 100 == 0) {
                Bytes blob = Pattern(5000 + static_cast<std::size_t>(n % 13));
                // The first byte is n modulo 256, so rows of equal length still differ.
                blob[0] = static_cast<std::uint8_t>(n);
                small.push_back({"small", {n, std::move(blob)}});
                // A row goes into Small after every 100th row of Big, so the two tables' pages
                // interleave throughout the file.
                file.AddRow(smallTable, small.back().cells);
            }
        }
        file.Close();
    }
    // 25 << 20 is 26,214,400 bytes.
    EXPECT_GT(std::filesystem::file_size(dir.Path() / "big.mdb"), 25u << 20);
    ExpectReadBack(path, {{"Big", bigColumns, big}, {"Small", smallColumns, small}});
}

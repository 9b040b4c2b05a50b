// Tables written through the engine's roles, checked byte for byte where the
// layout matters and read back with python3-dbfread for every column type.
#include "EngineTestSupport.h"

#include "engine/Connection.h"
#include "engine/Database.h"
#include "platform/CodePage.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {

using Row = std::vector<std::pair<std::wstring, Value>>;

class CodePageScope {
public:
    // The current page is read before it is replaced, so the destructor can put it back; nested
    // scopes unwind in reverse and restore each earlier page.
    explicit CodePageScope(int codePage) : m_saved(platform::CodePage::GetProcessCodePage()) {
        platform::CodePage::SetProcessCodePage(codePage);
    }
    // Also runs when an ASSERT leaves the test early, so a failed case does not leave its page set
    // for later tests.
    ~CodePageScope() { platform::CodePage::SetProcessCodePage(m_saved); }

private:
    int m_saved;
};

// Writes the rows as the writers do: Visual FoxPro tables through a
// connection (CREATE TABLE, OpenTable, one AddRow per row); dBASE tables
// created through a connection and filled through the dBASE folder database
// (AddNew, SetFieldValue per value, Update).
std::filesystem::path WriteTable(const testsupport::TempDir& dir, Provider provider,
                                 const std::wstring& create, const std::string& name,
                                 const std::vector<Row>& rows) {
    // Connection::Open takes the folder as a wide string; the path returned at the end is built
    // from the native path instead.
    const std::wstring folder = platform::FromNativePath(dir.Path().string());
    const std::wstring path = dir.File(name + ".dbf");
    Connection connection;
    connection.Open(provider, folder);
    connection.Execute(create);
    // The Visual FoxPro path pairs each row's names and values by position into one AddRow per
    // row, and closes the table before the connection.
    if (provider == Provider::VisualFoxPro) {
        std::unique_ptr<Recordset> table = connection.OpenTable(path);
        for (const Row& row : rows) {
            std::vector<std::wstring> names;
            std::vector<Value> values;
            for (const auto& [column, value] : row) {
                names.push_back(column);
                values.push_back(value);
            }
            table->AddRow(names, values);
        }
        table->Close();
        connection.Close();
    } else {
        // The connection is closed before the dBASE folder database opens the new table, the same
        // order CreateDbase in the roles tests uses.
        connection.Close();
        // The third argument false opens the folder writable; OpenDbase in the roles tests passes
        // its read-only flag in this position.
        std::unique_ptr<Database> database = OpenDbaseFolder(folder, true, false);
        std::unique_ptr<Recordset> table =
            database->OpenRecordset(L"SELECT * FROM [" + platform::FromNativePath(name) + L"]");
        for (const Row& row : rows) {
            // Each row is one AddNew, a SetFieldValue per listed column and an Update; columns a
            // row leaves out are never set.
            table->AddNew();
            for (const auto& [column, value] : row) {
                table->SetFieldValue(column, value);
            }
            table->Update();
        }
        table->Close();
        database->Close();
    }
    return dir.Path() / (name + ".dbf");
}

// Decodes a little-endian field of size bytes (at most 4) from offset, from the highest byte down:
// bytes 0x61 0x00 at offset 8, size 2, give 0x00, then 0x00 << 8 | 0x61 = 97.
std::uint32_t Le(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Appends whole pieces until the length reaches size, then truncates, so the result is exactly
// size bytes and may end inside a piece.
std::string Repeated(const std::string& piece, std::size_t size) {
    std::string out;
    while (out.size() < size) {
        out += piece;
    }
    out.resize(size);
    return out;
}

} // namespace

TEST(DbfTableFiles, LayoutsHaveTheExactSizesOfTheFormat) {
    CodePageScope codePage(1252);
    const Value abc = Text(L"abc");
    struct Case {
        const char* name;
        Provider provider;
        std::wstring create;
        std::vector<Row> rows;
        int version;
        std::uint32_t headerLength;
        std::uint32_t recordLength;
        std::uintmax_t tableSize;
        // Memo pointers take 10 bytes in a dBASE record (db_memo: 1 + 10 = 11) and 4 in a Visual
        // FoxPro one (vfp_memo: 1 + 4 = 5); each memo size starts with a 512-byte header block
        // before the blocks of the memos.
        std::intmax_t memoSize; // -1: no memo file
    };
    // A dBASE header is 32 bytes, 32 per column and a terminator byte (db_plain: 32 + 2 * 32 + 1 =
    // 97); a record is a flag byte plus the column widths (1 + 10 + 5 = 16); the table is header,
    // records and one 1A byte. Visual FoxPro headers add 263 bytes (32 + 32 + 1 + 263 = 328);
    // vfp_var has one descriptor more (360) and one byte more per record (1 + 10 + 1 = 12) than
    // its single column explains.
    const Case cases[] = {
        {"db_plain",
         Provider::JetDbase5,
         L"Create TABLE  [db_plain]([C] Character(10),[N] Numeric(5,2))",
         {{{L"C", abc}}, {{L"N", Text(L"1.5")}}},
         0x03,
         97,
         16,
         97 + 2 * 16 + 1,
         -1},
        {"db_empty",
         Provider::JetDbase5,
         L"Create TABLE  [db_empty]([C] Character(1))",
         {},
         0x03,
         65,
         2,
         66,
         -1},
        // A dBASE IV memo keeps 8 zero bytes after its data inside its blocks:
        // 8 + 496 + 8 fill one 512-byte block, 497 bytes need two.
        {"db_memo",
         Provider::JetDbase5,
         L"Create TABLE  [db_memo]([M] Memo)",
         {{{L"M", abc}}, {{L"M", Text(std::wstring(496, L'x'))}}, {{L"M", Text(std::wstring(497, L'y'))}}},
         0x8B,
         65,
         11,
         65 + 3 * 11 + 1,
         512 + 512 + 512 + 1024},
        {"vfp_plain",
         Provider::VisualFoxPro,
         L"Create TABLE  [vfp_plain]([C] Character(5))",
         {{{L"C", abc}}, {{L"C", Value()}}},
         0x30,
         328,
         6,
         328 + 2 * 6 + 1,
         -1},
        // FoxPro blocks of 64 bytes, 8 of them a block header: 56 bytes fill one.
        {"vfp_memo",
         Provider::VisualFoxPro,
         L"Create TABLE  [vfp_memo]([M] Memo)",
         {{{L"M", abc}}, {{L"M", Text(std::wstring(56, L'x'))}}, {{L"M", Text(std::wstring(57, L'y'))}}},
         0x30,
         328,
         5,
         328 + 3 * 5 + 1,
         512 + 64 + 64 + 128},
        // Readers look for a memo file beside a table with a Double column.
        {"vfp_double",
         Provider::VisualFoxPro,
         L"Create TABLE  [vfp_double]([B] Double)",
         {{{L"B", Text(L"2.5")}}},
         0x30,
         328,
         9,
         328 + 9 + 1,
         512},
        {"vfp_var",
         Provider::VisualFoxPro,
         L"Create TABLE  [vfp_var]([V] Varchar(10))",
         {{{L"V", abc}}},
         0x32,
         360,
         12,
         360 + 12 + 1,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::filesystem::path table = WriteTable(dir, c.provider, c.create, c.name, c.rows);
        const std::string bytes = testsupport::ReadWholeFile(table);
        // ASSERT ends the case on a wrong size, since the checks below index byte 29 and the last
        // byte and would run out of range on a short file.
        ASSERT_EQ(bytes.size(), c.tableSize);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.version);
        // Bytes 4-7 hold the record count; each row adds exactly one record, so db_empty expects
        // 0.
        EXPECT_EQ(Le(bytes, 4, 4), c.rows.size());
        EXPECT_EQ(Le(bytes, 8, 2), c.headerLength);
        EXPECT_EQ(Le(bytes, 10, 2), c.recordLength);
        EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03) << "code page mark of 1252";
        // This trailing 1A byte is the + 1 in every tableSize.
        EXPECT_EQ(bytes.back(), '\x1A');
        const std::filesystem::path memo =
            dir.Path() / (std::string(c.name) + (c.provider == Provider::VisualFoxPro ? ".fpt" : ".dbt"));
        if (c.memoSize < 0) {
            EXPECT_FALSE(std::filesystem::exists(memo));
        } else {
            ASSERT_TRUE(std::filesystem::exists(memo));
            EXPECT_EQ(std::filesystem::file_size(memo), static_cast<std::uintmax_t>(c.memoSize));
        }
        // Counting the folder's files catches temporary or stray files that outlive the writers:
        // one without a memo, two with one.
        EXPECT_EQ(FolderContents(dir.Path()).size(), c.memoSize < 0 ? 1u : 2u) << "no temporary file left";
    }
}

// In db_all the empty row reads every column as None or "", and the third row stores date masks: C
// reads back "  /  /" with its trailing spaces cut, while D and the "?" in L read as None.
TEST(DbfTableFiles, EveryColumnTypeReadsBackWithAnIndependentReader) {
    CodePageScope codePage(1252);
    const Value null = Value::MakeNull();
    struct Case {
        const char* name;
        Provider provider;
        std::wstring create;
        std::vector<Row> rows;
        std::vector<std::string> expected;
    };
    // The second Visual FoxPro row writes nulls, an empty Value and a blank Float; its line shows
    // character columns reading "", Double, Integer and Currency reading 0.0 or 0, the rest None.
    // Dates are day first here and month first in db_all, matching what each provider accepts in
    // the roles tests.
    const Case cases[] = {
        {"vfp_all",
         Provider::VisualFoxPro,
         L"Create TABLE  [vfp_all]([C] Character(10),[N] Numeric(10,2),[F] Float(8,3),[D] date,[T] DateTime,"
         L"[B] Double,[I] Integer,[Y] Currency,[L] Logical,[M] Memo,[G] General,[P] Picture,[V] Varchar(10),"
         L"[Q] Varbinary(6));",
         {
             {{L"C", Text(L"ABC")},
              {L"N", Text(L"  12.50")},
              {L"F", Text(L"-1.125")},
              {L"D", Text(L"25/12/2014")},
              {L"T", Text(L"1/1/2000  12 : 34 : 56  PM")},
              {L"B", Text(L"3.140000")},
              {L"I", Text(L"-5")},
              {L"Y", Text(L"12.3456")},
              {L"L", Text(L"1")},
              {L"M", Text(L"Memo text \u00c4\u00d6\r\nline 2")},
              {L"G", Bytes({0x01, 0x1F, 0x1A, 0x00, 0xFF})},
              {L"P", Bytes({0x89, 0x50, 0x4E, 0x47})},
              {L"V", Text(L"Test")},
              {L"Q", Bytes({0x01, 0xFF, 0x10})}},
             {{L"C", null},
              {L"N", Value()},
              {L"F", Text(L"   ")},
              {L"D", null},
              {L"T", null},
              {L"B", null},
              {L"I", null},
              {L"Y", null},
              {L"L", null},
              {L"M", null},
              {L"G", null},
              {L"P", null},
              {L"V", null},
              {L"Q", null}},
             {{L"C", Text(L"0123456789")},
              {L"N", Text(L"-999999.99")},
              {L"F", Text(L"1e-3")},
              {L"D", Text(L"2000-02-29")},
              {L"T", Text(L"9999-12-31 23:59:59.999")},
              {L"B", Text(L"-inf")},
              {L"I", Text(L"-2147483648")},
              {L"Y", Text(L"-922337203685477.5808")},
              {L"L", Text(L"F")},
              {L"M", Text(L"")},
              {L"G", Bytes({})},
              {L"P", Bytes({0, 0, 0})},
              {L"V", Text(L"0123456789")},
              {L"Q", Bytes({1, 2, 3, 4, 5, 6})}},
         },
         {
             R"("ABC" | 12.5 | -1.125 | 2014-12-25 | 2000-01-01T12:34:56 | 3.14 | -5 | 12.3456 | True | )"
             R"("Memo text ÄÖ\r\nline 2" | b:011f1a00ff | b:89504e47 | "Test" | b:01ff10)",
             R"("" | None | None | None | None | 0.0 | 0 | 0 | None | None | None | None | "" | b:)",
             R"("0123456789" | -999999.99 | 0.001 | 2000-02-29 | 9999-12-31T23:59:59.999000 | -inf | -2147483648 | )"
             R"(-922337203685477.5808 | False | None | None | b:000000 | "0123456789" | b:010203040506)",
         }},
        {"db_all",
         Provider::JetDbase5,
         L"Create TABLE  [db_all]([C] Character(10),[N] Numeric(8,2),[D] Date,[L] Logical,[M] Memo,"
         L"[G] OleObject,[I] Integer,[A] Autoincrement,[O] Double,[Y] CURRENCY,[T] DateTime,[S] Timestamp)",
         {
             {{L"C", Text(L"ABC       ")},
              {L"N", Text(L"   12.50")},
              {L"D", Text(L"12/25/2014")},
              {L"L", Text(L"0")},
              {L"M", Text(L"Memo line 1\r\nline 2 \u00e9")},
              {L"G", Bytes({0x01, 0x02, 0x00, 0xFF})},
              {L"I", Text(L"-5")},
              {L"A", Text(L"2147483647")},
              {L"O", Text(L"3.140000")},
              {L"Y", Text(L"12.3456")},
              {L"T", Text(L"2014-12-25 10:00:00")},
              {L"S", Text(L"2014-12-25 10:00:00.250")}},
             {},
             {{L"C", Text(L"  /  /    ")},
              {L"D", Text(L"  /  /    ")},
              {L"L", Text(L"?")},
              {L"Y", Text(L"-0.0001")}},
         },
         {
             R"("ABC" | 12.5 | 2014-12-25 | False | "Memo line 1\r\nline 2 é" | b:010200ff | -5 | 2147483647 | )"
             R"(3.14 | 12.3456 | "2014-12-25 10:00:00" | "2014-12-25 10:00:00.250")",
             R"("" | None | None | None | None | None | None | None | None | None | "" | "")",
             R"("  /  /" | None | None | None | None | None | None | None | None | -0.0001 | "" | "")",
         }},
        // Jet's own vocabulary, as the Access table's dBASE copy declares it.
        {"db_access",
         Provider::JetDbase5,
         L"Create TABLE  [db_access]([T] text,[N] Number,[D] double,[W] date,[B] YesNO,[C] CURRENCY,[M] Memo,"
         L"[O] OleObject)",
         {{{L"T", Text(L"\u00dcn\u00efcode text")},
           {L"N", Text(L"42")},
           {L"D", Text(L"-0.5")},
           {L"W", Text(L"2014-12-25")},
           {L"B", Text(L"1")},
           {L"C", Text(L"1234.5678")},
           {L"M", Text(L"x")},
           {L"O", Bytes({0xCA, 0xFE})}}},
         {R"("Ünïcode text" | 42.0 | -0.5 | 2014-12-25 | True | 1234.5678 | "x" | b:cafe)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::filesystem::path table = WriteTable(dir, c.provider, c.create, c.name, c.rows);
        // ReadBack gives one line per record with the columns in table order joined by " | ".
        EXPECT_EQ(ReadBack(table), c.expected);
    }
}

TEST(DbfTableFiles, TextsAreWrittenInTheCodePageTheHeaderDeclares) {
    struct Case {
        int codePage;
        int mark;
        std::wstring text;
    };
    const Case cases[] = {
        {1251, 0xC9,
         L"\u041f\u0440\u0438\u0432\u0435\u0442, \u0441\u044a\u0435\u0448\u044c \u0435\u0449\u0451"},
        {1253, 0xCB, L"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"},
        {866, 0x65, L"\u0414\u043e\u0431\u0440\u044b\u0439 \u0434\u0435\u043d\u044c"},
    };
    // For each page both providers must put that page's mark in byte 29, and both the Character
    // and the Memo column must decode back to the original text, which holds only if the bytes
    // follow the declared page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        CodePageScope codePage(c.codePage);
        for (Provider provider : {Provider::VisualFoxPro, Provider::JetDbase5}) {
            testsupport::TempDir dir;
            const std::filesystem::path table =
                WriteTable(dir, provider, L"Create TABLE  [cp]([C] Character(30),[M] Memo)", "cp",
                           {{{L"C", Text(c.text)}, {L"M", Text(c.text)}}});
            EXPECT_EQ(static_cast<unsigned char>(testsupport::ReadWholeFile(table)[29]), c.mark);
            // The reader's line is compared in the narrow form ToNativePath gives the text, quoted
            // as the reader quotes strings.
            const std::string quoted = "\"" + platform::ToNativePath(c.text) + "\"";
            EXPECT_EQ(ReadBack(table), std::vector<std::string>{quoted + " | " + quoted});
        }
    }
}

TEST(DbfTableFiles, MemosOfManyMegabytesComeBackWhole) {
    CodePageScope codePage(1252);
    // Neither 5 MiB + 17 nor 3 MiB + 5 bytes is a multiple of 512 or 64, so the last block of each
    // memo is only partly filled.
    const std::string text =
        Repeated("Line of a long memo, with a number 0123456789.\r\n", 5 * 1024 * 1024 + 17);
    std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Every byte value but 1F: the dBASE reader cuts a memo at 1F.
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 256);
        if (bytes[i] == 0x1F) {
            bytes[i] = 0x20;
        }
    }
    // The text is ASCII, so widening each char keeps every code point and code page 1252 writes
    // back the same bytes.
    const std::wstring wideText(text.begin(), text.end());
    const std::string expected =
        LongValueLine(text) + " | " + LongValueLine(std::string(bytes.begin(), bytes.end()));
    for (Provider provider : {Provider::VisualFoxPro, Provider::JetDbase5}) {
        testsupport::TempDir dir;
        // The binary column is General for Visual FoxPro and OleObject for dBASE; both must come
        // back byte for byte.
        const std::wstring type = provider == Provider::VisualFoxPro ? L"General" : L"OleObject";
        const std::filesystem::path table =
            WriteTable(dir, provider, L"Create TABLE  [big]([M] Memo,[G] " + type + L")", "big",
                       {{{L"M", Text(wideText)}, {L"G", Bytes(bytes)}}});
        EXPECT_EQ(ReadBack(table), std::vector<std::string>{expected});
    }
}

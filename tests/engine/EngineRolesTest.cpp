// The connection, database and recordset roles: the numbers their failures
// carry, and that output is written safely (temporary names, never
// overwriting, appending only, nothing half-written after a failed write).
#include "EngineTestSupport.h"

#include "engine/Connection.h"
#include "engine/Database.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/PathRules.h"
#include "support/TempDir.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace engine;
using namespace enginetest;

namespace {

// Checks the engine's three roles: Connection statements and tables report failures as ComError
// HRESULTs, the dBASE folder Database and its Recordsets as DaoError codes, and NumberOf folds
// both into one number so each test lists cases as an action and its expected number. CreateDbase
// creates and closes a table; OpenDbase hands the Database back through a reference so it outlives
// the Recordset. Most tests snapshot FolderContents before and compare after, proving refused or
// failed work leaves every file as it was, and FileSizeLimit makes writes fail partway.
std::wstring Folder(const testsupport::TempDir& dir) {
    return platform::FromNativePath(dir.Path().string());
}

// The number a failure carries: DAO's error code or ADO's HRESULT; 0 when
// nothing was raised.
long long NumberOf(const std::function<void()>& action) {
    // Other exception types are not caught here; they fail the test instead of counting as a
    // number.
    try {
        action();
    } catch (const DaoError& error) {
        return error.Code();
    } catch (const ComError& error) {
        return error.Result();
    }
    return 0;
}

void CreateDbase(const testsupport::TempDir& dir, const std::wstring& create) {
    Connection connection;
    connection.Open(Provider::JetDbase5, Folder(dir));
    connection.Execute(create);
    connection.Close();
}

// Assigning to database destroys any database the caller held before; the caller keeps the new one
// while it uses the recordset.
std::unique_ptr<Recordset> OpenDbase(const testsupport::TempDir& dir, const std::wstring& table,
                                     std::unique_ptr<Database>& database, bool readOnly = false) {
    database = OpenDbaseFolder(Folder(dir), true, readOnly);
    return database->OpenRecordset(L"SELECT * FROM [" + table + L"]");
}

// Writes fail with EFBIG beyond `bytes` while the object lives.
class FileSizeLimit {
public:
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, the
    // excess write fails with EFBIG for the engine to report.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

} // namespace

TEST(EngineRoles, RefusedStatementsCarryTheirNumbersAndTouchNoFile) {
    testsupport::TempDir dir;
    CreateDbase(dir, L"Create TABLE  [taken]([A] Character(5))");
    testsupport::TempDir vfpDir;
    {
        Connection connection;
        connection.Open(Provider::VisualFoxPro, Folder(vfpDir));
        connection.Execute(L"Create TABLE  [taken]([A] Character(5))");
    }
    // Builds 256 Logical columns named C0 to C255 for the "256 columns" case.
    const std::wstring columns255 = [] {
        std::wstring text;
        for (int i = 0; i < 256; ++i) {
            text += (i ? L"," : L"") + std::wstring(L"[C") + std::to_wstring(i) + L"] Logical";
        }
        return text;
    }();
    struct Case {
        const char* what;
        std::wstring statement;
        std::uint32_t ado; // both providers
        long dao;          // the dBASE folder database
    };
    // Both providers expect kErrorsInCommand for every case; the folder database's code depends on
    // the case: kSyntaxError for a statement that is not CREATE, kTableExists for an existing
    // table, kCreateTableRefused otherwise.
    const Case cases[] = {
        {"syntax", L"Create TABLE  [t]([A] Character(5)", hresult::kErrorsInCommand,
         dao::kCreateTableRefused},
        {"no columns", L"Create TABLE  [t]()", hresult::kErrorsInCommand, dao::kCreateTableRefused},
        {"unknown type", L"Create TABLE  [t]([A] Blob)", hresult::kErrorsInCommand, dao::kCreateTableRefused},
        {"same names", L"Create TABLE  [t]([A] Memo,[a] Memo)", hresult::kErrorsInCommand,
         dao::kCreateTableRefused},
        {"names the same in 10 bytes", L"Create TABLE  [t]([ABCDEFGHIJ1] Logical,[abcdefghij2] Logical)",
         hresult::kErrorsInCommand, dao::kCreateTableRefused},
        {"empty column", L"Create TABLE  [t]([] Memo)", hresult::kErrorsInCommand, dao::kCreateTableRefused},
        {"control in column", L"Create TABLE  [t]([A\nB] Memo)", hresult::kErrorsInCommand,
         dao::kCreateTableRefused},
        {"256 columns", L"Create TABLE  [t](" + columns255 + L")", hresult::kErrorsInCommand,
         dao::kCreateTableRefused},
        {"path in name", L"Create TABLE  [../t]([A] Memo)", hresult::kErrorsInCommand,
         dao::kCreateTableRefused},
        {"dot dot", L"Create TABLE  [..]([A] Memo)", hresult::kErrorsInCommand, dao::kCreateTableRefused},
        {"not CREATE", L"SELECT * FROM [taken]", hresult::kErrorsInCommand, dao::kSyntaxError},
        {"table exists", L"Create TABLE  [taken]([B] Memo)", hresult::kErrorsInCommand, dao::kTableExists},
        {"table exists, other case of extension", L"Create TABLE  [upper]([B] Memo)",
         hresult::kErrorsInCommand, dao::kTableExists},
    };
    // Written before the snapshots, so the last case meets upper.DBF on disk and the final
    // comparison proves it untouched.
    dir.Write("upper.DBF", "not a table");
    vfpDir.Write("upper.DBF", "not a table");
    const auto before = FolderContents(dir.Path());
    const auto vfpBefore = FolderContents(vfpDir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Provider provider : {Provider::JetDbase5, Provider::VisualFoxPro}) {
            Connection connection;
            connection.Open(provider, Folder(provider == Provider::JetDbase5 ? dir : vfpDir));
            EXPECT_EQ(NumberOf([&] { connection.Execute(c.statement); }), c.ado);
            connection.Close();
        }
        std::unique_ptr<Database> database = OpenDbaseFolder(Folder(dir), true, false);
        EXPECT_EQ(NumberOf([&] { database->Execute(c.statement); }), c.dao);
    }
    EXPECT_EQ(FolderContents(dir.Path()), before);
    EXPECT_EQ(FolderContents(vfpDir.Path()), vfpBefore);
}

TEST(EngineRoles, RecordsetFailuresCarryTheirNumbers) {
    platform::CodePage::SetProcessCodePage(1252);
    testsupport::TempDir dir;
    CreateDbase(dir, L"Create TABLE  [t]([C] Character(10),[N] Numeric(6,2),[D] Date,[S] Timestamp)");
    testsupport::TempDir vfpDir;
    Connection vfp;
    vfp.Open(Provider::VisualFoxPro, Folder(vfpDir));
    vfp.Execute(L"Create TABLE  [v]([C] Character(10),[D] date)");
    std::unique_ptr<Recordset> vfpTable = vfp.OpenTable(vfpDir.File("v.dbf"));
    std::unique_ptr<Database> database;
    // The same table is opened twice, writable and read-only, each with its own Database.
    std::unique_ptr<Recordset> table = OpenDbase(dir, L"t", database);
    std::unique_ptr<Database> readOnlyDatabase;
    std::unique_ptr<Recordset> readOnly = OpenDbase(dir, L"t", readOnlyDatabase, true);

    struct Case {
        const char* what;
        std::function<void()> action;
        long long number;
    };
    // Cases run in order on one shared Recordset: the first two run before any AddNew, "no such
    // column" calls AddNew, and each later SetFieldValue case acts on that open new row.
    const Case cases[] = {
        {"value before AddNew", [&] { table->SetFieldValue(L"C", Text(L"x")); }, dao::kNoCurrentRecord},
        {"Update before AddNew", [&] { table->Update(); }, dao::kNoCurrentRecord},
        {"no such column", [&] { table->AddNew(), table->SetFieldValue(L"X", Text(L"x")); },
         dao::kFieldNotFound},
        {"not a number", [&] { table->SetFieldValue(L"N", Text(L"abc")); }, dao::kConversionError},
        {"number too wide", [&] { table->SetFieldValue(L"N", Text(L"12345.6")); }, dao::kConversionError},
        {"day first in a dBASE date", [&] { table->SetFieldValue(L"D", Text(L"25/12/2014")); },
         dao::kConversionError},
        {"bytes for a date", [&] { table->SetFieldValue(L"D", Bytes({1})); }, dao::kConversionError},
        {"text too long", [&] { table->SetFieldValue(L"C", Text(L"12345678901")); }, dao::kFieldTooSmall},
        {"date-time text too long", [&] { table->SetFieldValue(L"S", Text(L"1/1/2000  12 : 34 : 56  PM")); },
         dao::kFieldTooSmall},
        {"a character 1252 lacks", [&] { table->SetFieldValue(L"C", Text(L"\u4e2d")); },
         dao::kConversionError},
        {"table opened read-only", [&] { readOnly->AddNew(); }, dao::kReadOnly},
        {"no such table", [&] { database->OpenRecordset(L"SELECT * FROM [missing]"); }, dao::kTableNotFound},
        {"malformed SELECT", [&] { database->OpenRecordset(L"SELECT * FROM t WHERE"); }, dao::kSyntaxError},
        {"no such folder", [&] { OpenDbaseFolder(Folder(dir) + L"/missing", true, false); },
         dao::kInvalidPath},
        {"ADO: value refused",
         [&] {
             // Visual FoxPro refuses this month-first date; the day-first AddRow after the loop is
             // accepted and reads back as 2014-12-25.
             vfpTable->AddRow({L"C", L"D"}, {Text(L"ok"), Text(L"12/25/2014")});
         },
         hresult::kErrorsOccurred},
        {"ADO: no such column", [&] { vfpTable->AddRow({L"X"}, {Text(L"ok")}); }, hresult::kItemNotFound},
        {"ADO: names and values unpaired",
         [&] {
             vfpTable->AddRow({L"C", L"D"}, {Text(L"ok")});
         },
         hresult::kErrorsOccurred},
        {"ADO: no such table", [&] { vfp.OpenTable(vfpDir.File("missing.dbf")); }, hresult::kNoTable},
        {"ADO: table of another folder", [&] { vfp.OpenTable(dir.File("t.dbf")); }, hresult::kNoTable},
        {"ADO: no such folder", [&] { Connection().Open(Provider::VisualFoxPro, Folder(dir) + L"/missing"); },
         hresult::kFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NumberOf(c.action), c.number);
    }
    // A refused value leaves the row open with the fields set before it.
    table->AddNew();
    table->SetFieldValue(L"C", Text(L"kept"));
    EXPECT_EQ(NumberOf([&] { table->SetFieldValue(L"N", Text(L"abc")); }), dao::kConversionError);
    table->Update();
    table->Close();
    readOnly->Close();
    // A refused ADO row adds nothing.
    vfpTable->AddRow({L"C", L"D"}, {Text(L"row"), Text(L"25/12/2014")});
    vfpTable->Close();
    EXPECT_EQ(ReadBack(dir.Path() / "t.dbf"), std::vector<std::string>{R"("kept" | None | None | "")"});
    EXPECT_EQ(ReadBack(vfpDir.Path() / "v.dbf"), std::vector<std::string>{R"("row" | 2014-12-25)"});
}

TEST(EngineRoles, NewTablesGetTheirNamesOnlyWhenClosed) {
    testsupport::TempDir dir;
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& [name, contents] : FolderContents(dir.Path())) {
            // Names starting with ".tarnwell-" (rfind at position 0 is a prefix test) count as
            // "temporary", so expectations need no exact temporary names.
            found.push_back(name.rfind(".tarnwell-", 0) == 0 ? "temporary" : name);
        }
        return found;
    };
    Connection connection;
    connection.Open(Provider::VisualFoxPro, Folder(dir));
    connection.Execute(L"Create TABLE  [a]([M] Memo)");
    connection.Execute(L"Create TABLE  [b]([C] Character(3))");
    EXPECT_EQ(NumberOf([&] { connection.Execute(L"Create TABLE  [a]([C] Character(3))"); }),
              hresult::kErrorsInCommand);
    // Three unfinished files: a's table and memo file and b's table; the refused duplicate [a]
    // adds none although a has no final name yet.
    EXPECT_EQ(names(), (std::vector<std::string>{"temporary", "temporary", "temporary"}));
    // The doubled separator still reaches the table created as [a].
    std::unique_ptr<Recordset> table = connection.OpenTable(Folder(dir) + L"//a.dbf");
    table->AddRow({L"M"}, {Text(L"memo")});
    // Closing the recordset gives a's two files their names; b stays temporary until the
    // connection closes.
    table->Close();
    EXPECT_EQ(names(), (std::vector<std::string>{"temporary", "a.dbf", "a.fpt"}));
    // Closing the connection finishes the table nobody opened.
    connection.Close();
    EXPECT_EQ(names(), (std::vector<std::string>{"a.dbf", "a.fpt", "b.dbf"}));
    EXPECT_EQ(ReadBack(dir.Path() / "b.dbf"), std::vector<std::string>{});

    // A file that appeared under the table's name meanwhile is never replaced.
    Connection second;
    second.Open(Provider::VisualFoxPro, Folder(dir));
    second.Execute(L"Create TABLE  [c]([M] Memo)"); // its memo file would get its name first
    dir.Write("c.dbf", "someone else's");
    // Close reports kErrorsInCommand and keeps the other file's bytes; names() afterwards shows
    // neither c.fpt nor any temporary left.
    EXPECT_EQ(NumberOf([&] { second.Close(); }), hresult::kErrorsInCommand);
    EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "c.dbf"), "someone else's");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.dbf", "a.fpt", "b.dbf", "c.dbf"}));
}

TEST(EngineRoles, AddingToAnExistingTableOnlyGrowsIt) {
    platform::CodePage::SetProcessCodePage(1252);
    struct Case {
        const char* fixture; // a table another program wrote, with its memo file
        const char* memoExtension;
    };
    // Two fixtures bring a .dbt memo file; g_db3_types has none, so only its .dbf is copied.
    const Case cases[] = {{"g_db3_memo", ".dbt"}, {"g_v8B_dbase4_memo", ".dbt"}, {"g_db3_types", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        testsupport::TempDir dir;
        const std::filesystem::path source = testsupport::FixturesDir() / "dbf" / "generated";
        std::filesystem::copy_file(source / (std::string(c.fixture) + ".dbf"), dir.Path() / "t.dbf");
        if (c.memoExtension) {
            std::filesystem::copy_file(source / (std::string(c.fixture) + c.memoExtension),
                                       dir.Path() / (std::string("t") + c.memoExtension));
        }
        const std::vector<std::string> before = ReadBack(dir.Path() / "t.dbf");
        const std::string tableBefore = testsupport::ReadWholeFile(dir.Path() / "t.dbf");
        std::unique_ptr<Database> database;
        std::unique_ptr<Recordset> table = OpenDbase(dir, L"t", database);
        for (int i = 0; i < 2; ++i) {
            table->AddNew();
            table->Update();
        }
        // The database is closed without closing the recordset, yet the two rows must be on disk
        // for ReadBack below.
        database->Close();
        const std::vector<std::string> after = ReadBack(dir.Path() / "t.dbf");
        ASSERT_EQ(after.size(), before.size() + 2);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        const std::string tableAfter = testsupport::ReadWholeFile(dir.Path() / "t.dbf");
        const std::size_t recordLength =
            static_cast<unsigned char>(tableBefore[10]) | static_cast<unsigned char>(tableBefore[11]) << 8;
        // The old data end: the file size less a trailing 1A. A 161-byte file ending in 1A with
        // record length 16 gives 160, and the new size must be 160 + 2 * 16 + 1 = 193.
        const std::size_t records = tableBefore.size() - (tableBefore.back() == '\x1A' ? 1 : 0);
        EXPECT_EQ(tableAfter.size(), records + 2 * recordLength + 1);
        // Only the date and the count of the header changed before the old end.
        EXPECT_EQ(tableAfter.substr(8, records - 8), tableBefore.substr(8, records - 8));
        EXPECT_EQ(tableAfter[0], tableBefore[0]);
        // Byte 4, the low byte of the record count, rises by the two rows.
        EXPECT_EQ(static_cast<unsigned char>(tableAfter[4]), static_cast<unsigned char>(tableBefore[4]) + 2);
    }
}

TEST(EngineRoles, TablesHeldOpenOrOfUnknownShapeAreNotWritten) {
    testsupport::TempDir dir;
    CreateDbase(dir, L"Create TABLE  [held]([C] Character(3))");
    CreateDbase(dir, L"Create TABLE  [junk]([C] Character(3))");
    {
        std::string bytes = testsupport::ReadWholeFile(dir.Path() / "junk.dbf");
        // The appended bytes make the file longer than its header and records account for, which
        // the open reports as kUnrecognizedFormat.
        dir.Write("junk.dbf", bytes + "more bytes than its header counts");
    }
    dir.Write("notdbf.dbf", std::string(40, '\x44'));
    const auto before = FolderContents(dir.Path());
    // Holding held.dbf open here makes the DAO open fail with kCannotOpenFile and the ADO one with
    // kAccessDenied.
    platform::File reader; // the table open in the program's reader
    ASSERT_TRUE(reader.Open(dir.File("held.dbf")));
    std::unique_ptr<Database> database;
    EXPECT_EQ(NumberOf([&] { OpenDbase(dir, L"held", database); }), dao::kCannotOpenFile);
    EXPECT_EQ(NumberOf([&] { OpenDbase(dir, L"junk", database); }), dao::kUnrecognizedFormat);
    EXPECT_EQ(NumberOf([&] { OpenDbase(dir, L"notdbf", database); }), dao::kUnrecognizedFormat);
    Connection connection;
    connection.Open(Provider::JetDbase5, Folder(dir));
    EXPECT_EQ(NumberOf([&] { connection.OpenTable(dir.File("held.dbf")); }), hresult::kAccessDenied);
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

TEST(EngineRoles, AFailedWriteLeavesNothingHalfWritten) {
    const std::wstring bigMemo(200 * 1024, L'm');
    // A new table: its temporary files go, no table appears.
    for (Provider provider : {Provider::VisualFoxPro, Provider::JetDbase5}) {
        testsupport::TempDir dir;
        Connection connection;
        connection.Open(provider, Folder(dir));
        if (provider == Provider::JetDbase5) {
            // A memo table's memo file alone starts with a 512-byte block, so a 100-byte limit
            // makes the CREATE fail with kFail.
            FileSizeLimit limit(100);
            EXPECT_EQ(NumberOf([&] { connection.Execute(L"Create TABLE  [t]([M] Memo)"); }), hresult::kFail);
        } else {
            connection.Execute(L"Create TABLE  [t]([M] Memo)");
            std::unique_ptr<Recordset> table = connection.OpenTable(dir.File("t.dbf"));
            // 64 KiB is far below the 200 * 1024-character memo, so the first AddRow fails; the
            // recordset is closed after it, so the next AddRow gives kObjectClosed and Close
            // reports kFail again.
            FileSizeLimit limit(64 * 1024);
            EXPECT_EQ(NumberOf([&] { table->AddRow({L"M"}, {Text(bigMemo)}); }), hresult::kFail);
            EXPECT_EQ(NumberOf([&] { table->AddRow({L"M"}, {Text(L"small")}); }), hresult::kObjectClosed);
            EXPECT_EQ(NumberOf([&] { table->Close(); }), hresult::kFail);
        }
        // Both providers remove their temporary files, and no table appears.
        EXPECT_TRUE(FolderContents(dir.Path()).empty());
    }
    // An existing table: back to the bytes it had.
    testsupport::TempDir dir;
    CreateDbase(dir, L"Create TABLE  [t]([C] Character(100),[M] Memo)");
    {
        std::unique_ptr<Database> database;
        std::unique_ptr<Recordset> table = OpenDbase(dir, L"t", database);
        table->AddNew();
        table->SetFieldValue(L"M", Text(L"first"));
        table->Update();
    }
    const auto before = FolderContents(dir.Path());
    std::unique_ptr<Database> database;
    std::unique_ptr<Recordset> table = OpenDbase(dir, L"t", database);
    {
        // Each record is 1 + 100 + 10 bytes and the header 97, so the table passes 64 KiB after
        // about 590 of the 5000 rows and an Update fails with kDiskFull before Close is reached.
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(NumberOf([&] {
                      for (int i = 0; i < 5000; ++i) {
                          table->AddNew();
                          table->SetFieldValue(L"C", Text(L"row"));
                          table->Update();
                      }
                      table->Close();
                  }),
                  dao::kDiskFull);
    }
    // The limit is lifted by now, yet Close on the failed recordset raises kDiskIoError.
    EXPECT_EQ(NumberOf([&] { table->Close(); }), dao::kDiskIoError);
    // The rows that did fit under the limit are gone too: every file is back to its bytes from
    // before.
    EXPECT_EQ(FolderContents(dir.Path()), before);
}

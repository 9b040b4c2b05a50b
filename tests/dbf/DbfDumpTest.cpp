/*
 * Runs the dump program built at TARNWELL_DBFDUMP as a child process on tables written to a
 * temporary directory, then checks its exit code, standard output and standard error. Dump builds
 * one shell command, reads stdout through popen until end of stream, and takes stderr from the
 * file it was redirected to, so both streams are complete once pclose returns.
 */
#include "support/DbfBuilder.h"
#include "support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

using testsupport::DbfBuilder;
using testsupport::TempDir;

namespace {

struct DumpRun {
    int exitCode;
    std::string out;
    std::string err;
};

DumpRun Dump(const TempDir& dir, const std::string& arguments) {
    const std::string errPath = (dir.Path() / "stderr.txt").string();
    // Single quotes keep blanks in the program path and temp paths from splitting the shell words.
    const std::string command =
        std::string("'") + TARNWELL_DBFDUMP + "' " + arguments + " 2>'" + errPath + "'";
    DumpRun run{};
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        run.out.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // A child ended by a signal has no exit status, and the run records −1 for it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = testsupport::ReadWholeFile(errPath);
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

} // namespace

TEST(DbfDump, PrintsTheTreeThenTheRowsWithEscapedCells) {
    TempDir dir;
    DbfBuilder table(0x83);
    table.AddField("NAME", 'C', 6).AddField("NOTE", 'M', 10).AddField("CITY", 'C', 4);
    table.AddRecord({"a\\b", "         1", "\xC5ls"}).AddRecord({"x\ty", "", "Rome"});
    dir.Write("Dump.dbf", table.Bytes());
    dir.Write("Dump.dbt", std::string(512, '\0') + "two\nlines\x1A\x1A");

    // The output gives the table name, a FILE_INFORMATION block, then COLUMNS listed from the last
    // field to the first, then '--', then one tab-separated line per record. Character cells keep
    // their padding, and backslash, tab and newline are written as \\, \t and \n. Memo pointer 1
    // reads the .dbt at offset 512 up to its 0x1A, and an empty memo shows MEMO. The code page
    // 1252 byte comes out as UTF-8.
    const DumpRun run = Dump(dir, "--codepage 1252 " + Quoted(dir.Path() / "Dump.dbf"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Dump\n"
                       "  FILE_INFORMATION\n"
                       "    VERSION-  FoxBASE+/dBASE III PLUS, with memo\n"
                       "    Number Of Columns   3\n"
                       "    Number Of Records   2\n"
                       "  COLUMNS\n"
                       "    CITY\n"
                       "      FIELD LENGTH = 4\n"
                       "      TYPE = Character(4)\n"
                       "    NOTE\n"
                       "      FIELD LENGTH = 10\n"
                       "      TYPE = Memo\n"
                       "    NAME\n"
                       "      FIELD LENGTH = 6\n"
                       "      TYPE = Character(6)\n"
                       "--\n"
                       "a\\\\b   \ttwo\\nlines\t\xC3\x85ls \n"
                       "x\\ty   \tMEMO\tRome\n");

    // --shift 1:1 moves every read from record 1 on by one byte. The first line stays the same,
    // the second name loses its first character and takes a blank from the memo field, and the
    // city starts one letter late.
    const DumpRun shifted = Dump(dir, "--codepage 1252 --shift 1:1 " + Quoted(dir.Path() / "Dump.dbf"));
    EXPECT_EQ(shifted.out.substr(shifted.out.find("--\n")), "--\n"
                                                            "a\\\\b   \ttwo\\nlines\t\xC3\x85ls \n"
                                                            "\\ty    \tMEMO\tome\n");
}

TEST(DbfDump, ExitCodesFollowOpensOutcome) {
    TempDir dir;
    DbfBuilder noFields;
    // The table has a record but no field descriptors, so no structure can be read.
    noFields.AddRecord({});
    dir.Write("nofields.dbf", noFields.Bytes());
    const struct {
        const char* what;
        std::string arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {"a missing table", Quoted(dir.Path() / "missing.dbf"), 1, "Can not open file . \n"},
        {"no structure", Quoted(dir.Path() / "nofields.dbf"), 1,
         "please select another dbf file to gather required information\n"},
        {"no table named", "", 2, ""},
        {"an unknown code page", "--codepage 4242 x.dbf", 2, ""},
        {"a shift without bytes", "--shift 3 x.dbf", 2, ""},
    };
    // Code 1 means a table that cannot be opened or read, and code 2 means rejected arguments.
    // Stdout stays empty in every case; stderr is compared only where a message is given.
    for (const auto& c : cases) {
        const DumpRun run = Dump(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(run.out.empty()) << c.what;
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err) << c.what;
        }
    }
}

// Cells are copied in runs of plain characters: a character that needs
// escaping or encoding anywhere in a cell of any length ends a run at the
// right place.
TEST(DbfDump, EscapesAndEncodesAtEveryPositionOfLongCells) {
    TempDir dir;
    DbfBuilder table(0x30); // its character fields are shown without the padding blanks
    table.WithBacklink().AddField("TEXT", 'C', 40);
    std::string expected = "--\n";
    const std::pair<char, std::string> specials[] = {
        {'\\', "\\\\"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\xC5', "\xC3\x85"}};
    for (const std::size_t length :
         {3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 20u, 23u, 24u, 31u, 36u, 40u}) {
        // at runs from 1 to length − 2, so the special character is never first or last, and the
        // plain runs on both sides are never empty.
        for (std::size_t at = 1; at + 1 < length; ++at) {
            for (const auto& [special, written] : specials) {
                std::string cell;
                for (std::size_t k = 0; k < length; ++k) {
                    cell += static_cast<char>('a' + k % 26);
                }
                table.AddRecord({cell.substr(0, at) + special + cell.substr(at + 1)});
                expected += cell.substr(0, at) + written + cell.substr(at + 1) + "\n";
            }
        }
    }
    dir.Write("Long.dbf", table.Bytes());
    const DumpRun run = Dump(dir, "--codepage 1252 " + Quoted(dir.Path() / "Long.dbf"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("--\n"), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.find("--\n")), expected);
}

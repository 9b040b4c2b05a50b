/*
 * Runs the dbfsave tool, located by TARNWELL_DBFSAVE, as a child process on dBASE and Visual
 * FoxPro tables built in a temporary folder. It checks the exit code, the progress messages and
 * tab-separated result line on stdout, and that stderr is not empty whenever the run fails. The
 * second test caps the file size through bash to act as a full disk, then checks that every
 * failing save leaves the output folder exactly as it was before.
 */
#include "support/DbfBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::DbfBuilder;
using testsupport::RunProcess;
using testsupport::TempDir;

namespace {

TEST(DbfSaveTool, PrintsEachProgressMessageThenTheResult) {
    TempDir dir;
    DbfBuilder table(0x30);
    table.WithBacklink().AddField("NAME", 'C', 6).AddRecord({"Ann"}).AddRecord({"Bob"});
    const std::string source = (dir.Path() / "people.dbf").string();
    dir.Write("people.dbf", table.Bytes());
    std::filesystem::create_directory(dir.Path() / "out");
    const std::string out = (dir.Path() / "out").string();
    // For two records the tool reports INIT 0 3 and then positions 0 to 3, in that order, before
    // the result line.
    const std::string progress = "WM_PROGRESS_INIT 0 3\nWM_PROGRESS_POS 0 0\nWM_PROGRESS_POS 1 "
                                 "0\nWM_PROGRESS_POS 2 0\nWM_PROGRESS_POS 3 0\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string outStart; // what stdout starts with
    };
    // The cases share one out folder and run in order. The FoxPro case creates people.dbf there,
    // which is why the next case, with the same target, fails. Usage errors (no target, no table)
    // exit with 2 and other failures with 1.
    const std::vector<Case> cases = {
        {"an Access database",
         {"--mdb", out, source},
         0,
         progress + "result\ttrue\t2\t" + out + "/PEOPLE.MDB"},
        {"a Visual FoxPro table",
         {"--dbf", "--codepage", "1252", out, source},
         0,
         "WM_PROGRESS_INIT 0 3\nWM_PROGRESS_POS 1 0\nWM_PROGRESS_POS 2 0\nWM_PROGRESS_POS 3 "
         "0\nresult\ttrue\t2\t" +
             out + "/people.dbf\n"},
        {"the table exists now: the writer fails",
         {"--dbf", out, source},
         1,
         "WM_PROGRESS_POS 3 0\nresult\tfalse\t0\n"},
        {"no target", {out, source}, 2, ""},
        {"no table", {"--mdb", out}, 2, ""},
        {"a table Open refuses", {"--mdb", out, out + "/missing.dbf"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {TARNWELL_DBFSAVE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const testsupport::ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Only a prefix of stdout is compared, and an empty prefix matches any output.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        if (c.exitCode != 0) {
            EXPECT_NE(run.err, ""); // why, on stderr
        }
    }
}

} // namespace

namespace {

// A table of many records, with a name in each.
std::string ManyRecords(std::uint8_t version, int count) {
    // The backlink is added only for version 0x30. With a 120-character field, 3000 records take
    // well over 360 KB, far past the 64 KiB cap used below.
    DbfBuilder table(version);
    table.WithBacklink(version == 0x30).AddField("NAME", 'C', 120);
    for (int i = 0; i < count; ++i) {
        table.AddRecord({"record " + std::to_string(i)});
    }
    return table.Bytes();
}

// dbfsave run where no file may grow beyond 64 KiB, as on a full disk.
testsupport::ProcessResult SaveOnAFullDisk(const std::vector<std::string>& arguments) {
    // trap '' XFSZ ignores SIGXFSZ, so a write past the limit fails with an error instead of
    // killing the tool. ulimit -f 64 caps files at 64 blocks of 1024 bytes. exec "$0" "$@"
    // replaces the shell with the tool, which bash receives as $0, together with its arguments.
    std::vector<std::string> argv = {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"",
                                     TARNWELL_DBFSAVE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

TEST(DbfSaveTool, AFullDiskLeavesNoHalfWrittenFileAndHarmsNothingThere) {
    TempDir dir;
    for (const char* folder : {"src", "fox", "small", "out"}) {
        std::filesystem::create_directory(dir.Path() / folder);
    }
    const std::string out = (dir.Path() / "out").string();
    const std::string dbase = (dir.Path() / "src").string() + "/big.dbf";
    const std::string foxPro = (dir.Path() / "fox").string() + "/fox.dbf";
    dir.Write("src/big.dbf", ManyRecords(0x03, 3000));
    dir.Write("fox/fox.dbf", ManyRecords(0x30, 3000));
    // A dBASE table of that name in the save folder already: rows go after its own.
    dir.Write("small/big.dbf", ManyRecords(0x03, 2));
    // A first, small save runs without the cap and creates out/big.dbf. Its bytes are kept so that
    // the later failures can be checked against them.
    ASSERT_EQ(
        RunProcess({TARNWELL_DBFSAVE, "--dbf", out, (dir.Path() / "small" / "big.dbf").string()}).exitCode,
        0);
    const std::string existing = testsupport::ReadWholeFile(dir.Path() / "out" / "big.dbf");

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string result; // the last line
    };
    // The expected result lines differ by format: the Access and dBASE-append saves end in
    // "exception", the FoxPro save in "false", and only the append names the file it was writing.
    const std::vector<Case> cases = {
        {"an Access database", {"--mdb", out, dbase}, "result\texception\t0\n"},
        {"a Visual FoxPro table", {"--dbf", out, foxPro}, "result\tfalse\t0\n"},
        {"rows for a dBASE table", {"--dbf", out, dbase}, "result\texception\t0\t" + out + "/big.dbf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ProcessResult run = SaveOnAFullDisk(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_GE(run.out.size(), c.result.size());
        // Only the final line of stdout is compared.
        EXPECT_EQ(run.out.substr(run.out.size() - c.result.size()), c.result);
        EXPECT_NE(run.err, "");
        std::vector<std::string> left;
        // The folder must still hold only big.dbf, byte for byte as before. This means a failed
        // save leaves no partial new file behind and does not change the table it was appending
        // to.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "out")) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"big.dbf"});
        EXPECT_EQ(testsupport::ReadWholeFile(dir.Path() / "out" / "big.dbf"), existing);
    }
}

} // namespace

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
    const std::string progress = "WM_PROGRESS_INIT 0 3\nWM_PROGRESS_POS 0 0\nWM_PROGRESS_POS 1 "
                                 "0\nWM_PROGRESS_POS 2 0\nWM_PROGRESS_POS 3 0\n";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string outStart; // what stdout starts with
    };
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
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        if (c.exitCode != 0) {
            EXPECT_NE(run.err, ""); // why, on stderr
        }
    }
}

} // namespace

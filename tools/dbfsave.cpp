// dbfsave --mdb|--dbf [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] SAVE_FOLDER TABLE
//
// Opens TABLE as the program's Open does, then saves it into SAVE_FOLDER as
// the Save command would: --mdb through the reader's SaveAsMdb (an Access
// database, and the dBASE copy beside TABLE), --dbf through its SaveAsDbf.
// Prints one line per progress message the writer sends ("WM_PROGRESS_INIT
// 0 11", "WM_PROGRESS_POS 3 0"), then a last line with the writer's result,
// the records written and the output paths, separated by tabs:
// "result<TAB>true<TAB>10<TAB>/out/ORDERS.MDB<TAB>/data/EXorders.dbf"
// ("false" when the writer returned false, "exception" when an engine error
// left it; the reason goes to stderr). Exits 0 when the writer returned
// true, 1 otherwise or when Open would show a message instead, 2 on a usage
// mistake.

#include "ToolOpen.h"
#include "dbf/OpenView.h"
#include "engine/EngineErrors.h"
#include "export/InstallWriters.h"
#include "platform/Messages.h"
#include "platform/NotifyTarget.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Prints each progress message as it arrives.
class PrintingTarget : public platform::NotifyTarget {
public:
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring&) override {
        const char* name = message == platform::WM_PROGRESS_INIT  ? "WM_PROGRESS_INIT"
                           : message == platform::WM_PROGRESS_POS ? "WM_PROGRESS_POS"
                                                                  : nullptr;
        if (name != nullptr) {
            std::printf("%s %ju %jd\n", name, static_cast<std::uintmax_t>(wParam),
                        static_cast<std::intmax_t>(lParam));
        } else {
            std::printf("message %u %ju %jd\n", message, static_cast<std::uintmax_t>(wParam),
                        static_cast<std::intmax_t>(lParam));
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    // The target comes first; the common options and the two paths follow.
    const std::string target = argc > 1 ? argv[1] : "";
    std::string error;
    std::optional<tools::ToolOptions> options;
    if (target == "--mdb" || target == "--dbf") {
        argv[1] = argv[0];
        options = tools::ParseToolOptions(argc - 1, argv + 1, error);
    }
    if (!options || options->positional.size() != 2) {
        std::cerr << (error.empty() ? "a target, a save folder and a table expected" : error) << "\n"
                  << "usage: dbfsave --mdb|--dbf [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] "
                     "SAVE_FOLDER TABLE\n";
        return 2;
    }
    exporting::InstallWriters();
    platform::ApplicationState state;
    SourceTable table;
    std::vector<TreeLine> tree;
    const OpenOutcome outcome = tools::OpenTableForTool(*options, options->positional[1], state, table, tree);
    if (!outcome.opened) {
        return 1;
    }
    DbfBaseClass& reader = *table.m_pReader;
    if (reader.m_fields.empty()) {
        std::cerr << tools::ToUtf8(kNoRecordsFoundMessage) << "\n";
        return 1;
    }
    PrintingTarget printer;
    reader.m_hWndNotify = &printer;
    state.m_strSaveFolder = options->positional[0];
    const std::wstring source = reader.GetSourcePath();

    std::string verdict;
    try {
        const bool saved = target == "--mdb" ? reader.SaveAsMdb(source, L"") : reader.SaveAsDbf(source);
        verdict = saved ? "true" : "false";
    } catch (const engine::EngineError& e) {
        verdict = "exception";
    }
    state.SetProcessRunning(0);
    const SaveResult& result = reader.GetLastSaveResult();
    std::string line = "result\t" + verdict + "\t" + std::to_string(result.recordsWritten);
    for (const std::wstring& path : result.outputPaths) {
        line += "\t" + tools::ToUtf8(path);
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!result.reason.empty()) {
        std::cerr << tools::ToUtf8(result.reason) << "\n";
    }
    return verdict == "true" ? 0 : 1;
}

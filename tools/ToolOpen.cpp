/*
 * Parses the options shared by the command-line tools and opens a table after setting up the
 * shared application state. ParseToolOptions walks argv once and fails on the first bad option,
 * filling an error text. OpenTableAsOpenDoes sets the code page, installs and fills the state,
 * opens the table, then applies any row shift to its reader. OpenTableForTool adds printing the
 * outcome message to stderr and building the tree lines.
 */
#include "ToolOpen.h"

#include "platform/CodePage.h"
#include "platform/PathRules.h"

#include <charconv>
#include <cstring>
#include <iostream>

namespace tools {

namespace {

bool ParseInt(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    // The whole text must be a number: for "12x", ptr stops before end and parsing fails. A
    // leading '-' is accepted.
    return result.ec == std::errc() && result.ptr == end && end != text;
}

} // namespace

std::optional<ToolOptions> ParseToolOptions(int argc, char** argv, std::string& error) {
    ToolOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--codepage") {
            int page = 0;
            // Thanks to short-circuiting, the value is consumed with ++i only when one exists.
            if (!hasValue || !ParseInt(argv[++i], page) || !platform::CodePage::IsSupported(page)) {
                error = "--codepage needs a supported code page number";
                return std::nullopt;
            }
            options.codePage = page;
        } else if (arg == "--schema") {
            if (!hasValue) {
                error = "--schema needs a table";
                return std::nullopt;
            }
            options.schemaPath = platform::FromNativePath(argv[++i]);
        } else if (arg == "--shift") {
            // A missing value becomes an empty string, which has no colon and fails the same way.
            // For example, "--shift 10:4" sets start record 10 and 4 bytes.
            const std::string value = hasValue ? argv[++i] : "";
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos ||
                !ParseInt(value.substr(0, colon).c_str(), options.shiftStartRecord) ||
                !ParseInt(value.substr(colon + 1).c_str(), options.shiftBytes)) {
                error = "--shift needs ROW:BYTES";
                return std::nullopt;
            }
            options.shift = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            if (arg == "--") {
                // Every argument after "--" is positional, even one that starts with '-'.
                for (++i; i < argc; ++i) {
                    options.positional.push_back(platform::FromNativePath(argv[i]));
                }
                break;
            }
            options.positional.push_back(platform::FromNativePath(arg));
        }
    }
    return options;
}

OpenOutcome OpenTableAsOpenDoes(const ToolOptions& options, const std::wstring& tablePath,
                                platform::ApplicationState& state, SourceTable& table) {
    if (options.codePage) {
        // The code page is set for the whole process before the state is installed and the table
        // is opened.
        platform::CodePage::SetProcessCodePage(*options.codePage);
    }
    state.Install();
    state.m_strDbfFilePath = tablePath;
    state.m_strSchemaFilePath = options.schemaPath;
    // The running flag is set to 1 and is not cleared here.
    state.SetProcessRunning(1);
    OpenOutcome outcome = OpenSourceTable(table, tablePath, options.schemaPath);
    // The shift reaches the reader only when the table opened.
    if (outcome.opened && options.shift) {
        table.m_pReader->m_nShiftStartRecord = options.shiftStartRecord;
        table.m_pReader->m_nShiftBytes = options.shiftBytes;
    }
    return outcome;
}

OpenOutcome OpenTableForTool(const ToolOptions& options, const std::wstring& tablePath,
                             platform::ApplicationState& state, SourceTable& table,
                             std::vector<TreeLine>& tree) {
    const OpenOutcome outcome = OpenTableAsOpenDoes(options, tablePath, state, table);
    // A non-empty message is printed even when the open succeeded.
    if (!outcome.message.empty()) {
        std::cerr << ToUtf8(outcome.message) << "\n";
    }
    if (outcome.opened) {
        tree = StructureTreeLines(table);
    }
    return outcome;
}

std::string ToUtf8(const std::wstring& text) {
    // The program's texts hold no escaped file-name bytes, so the path
    // encoding is plain UTF-8 for them.
    return platform::ToNativePath(text);
}

} // namespace tools

#pragma once

#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "dbf/SourceTable.h"
#include "platform/ApplicationState.h"

#include <optional>
#include <string>
#include <vector>

// What the development tools share: their common options, opening a table
// exactly as Open does, and UTF-8 output.
namespace tools {

// [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES], then the tool's own
// arguments (the positional ones, in order).
struct ToolOptions {
    std::optional<int> codePage;
    std::wstring schemaPath;
    bool shift = false;
    int shiftStartRecord = 0;
    int shiftBytes = 0;
    std::vector<std::wstring> positional;
};

// Parses argv; on a mistake returns nothing and sets error.
std::optional<ToolOptions> ParseToolOptions(int argc, char** argv, std::string& error);

// Runs Open's steps on the table with the process-running flag set, as the
// window does: sets the process code page (when given), the shared paths and
// the flag in state, reads the structure into table, and applies the shift to
// the reader. The outcome says whether Open goes on and which message it shows.
OpenOutcome OpenTableAsOpenDoes(const ToolOptions& options, const std::wstring& tablePath,
                                platform::ApplicationState& state, SourceTable& table);

// What both tools do first: OpenTableAsOpenDoes, Open's message (when it
// shows one) on stderr, and, when the table opened, its structure tree as
// Open shows it before any record is read (asking for every field's type
// text, which makes a field whose letter has none a memo field). Returns
// Open's outcome.
OpenOutcome OpenTableForTool(const ToolOptions& options, const std::wstring& tablePath,
                             platform::ApplicationState& state, SourceTable& table,
                             std::vector<TreeLine>& tree);

// UTF-8 for printing.
std::string ToUtf8(const std::wstring& text);

} // namespace tools

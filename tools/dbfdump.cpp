// dbfdump [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] TABLE
//
// Opens TABLE as the program's Open does and prints what the window would
// show: the structure tree lines in display order, indented two spaces per
// level; a line "--"; then one line per row of the records list, cells
// separated by a tab, with a backslash, a tab and a newline inside a cell
// written as \\, \t and \n. Exits 0 when the table opened, 1 with Open's
// message on stderr when Open would show a message instead, 2 on a usage
// mistake.

#include "ToolOpen.h"
#include "dbf/OpenView.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

std::string EscapeCell(const std::wstring& text) {
    std::string out;
    for (const char c : tools::ToUtf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tools::ParseToolOptions(argc, argv, error);
    if (!options || options->positional.size() != 1) {
        std::cerr << (error.empty() ? "one table expected" : error) << "\n"
                  << "usage: dbfdump [--codepage N] [--schema SCHEMA] [--shift ROW:BYTES] TABLE\n";
        return 2;
    }
    platform::ApplicationState state;
    SourceTable table;
    std::vector<TreeLine> tree;
    const OpenOutcome outcome = tools::OpenTableForTool(*options, options->positional[0], state, table, tree);
    if (!outcome.opened) {
        return 1;
    }

    std::string out;
    for (const TreeLine& line : tree) {
        out.append(static_cast<std::size_t>(2 * line.level), ' ');
        out += tools::ToUtf8(line.text);
        out += '\n';
    }
    out += "--\n";
    std::fwrite(out.data(), 1, out.size(), stdout);

    DbfBaseClass& reader = *table.m_pReader;
    if (reader.m_fields.empty()) {
        std::fflush(stdout);
        std::cerr << tools::ToUtf8(kNoRecordsFoundMessage) << "\n";
        return 1;
    }
    const int rows = RecordsToLoad(reader);
    const int cells = CellCount(reader);
    const int shiftStart = reader.m_nShiftStartRecord;
    const int shiftBytes = reader.m_nShiftBytes;
    for (int record = 0; record < rows && state.IsProcessRunning(); ++record) {
        out.clear();
        for (int field = 0; field < cells; ++field) {
            if (field > 0) {
                out += '\t';
            }
            out += EscapeCell(CellText(reader, record, field, shiftStart, shiftBytes));
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    state.SetProcessRunning(0);
    return outcome.message.empty() ? 0 : 1;
}

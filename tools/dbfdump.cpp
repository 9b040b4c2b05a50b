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

// Appends a cell as UTF-8, as tools::ToUtf8 writes it (characters U+DC80 to
// U+DCFF stand for raw bytes; other surrogates and values beyond Unicode
// become U+FFFD), with a backslash, a tab and a newline escaped. Written out
// for speed: it runs once per cell.
void AppendCell(std::string& out, const std::wstring& text) {
    const std::size_t start = out.size();
    out.resize(start + 4 * text.size());
    char* p = out.data() + start;
    const auto put = [&p](char32_t byte) { *p++ = static_cast<char>(byte); };
    for (const wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (c < 0x80) {
            if (c == U'\\' || c == U'\t' || c == U'\n') {
                put(U'\\');
                c = c == U'\t' ? U't' : c == U'\n' ? U'n' : c;
            }
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            put(c - 0xDC00);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            put(0xEF);
            put(0xBF);
            put(0xBD);
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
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
            AppendCell(out, CellText(reader, record, field, shiftStart, shiftBytes));
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    state.SetProcessRunning(0);
    return outcome.message.empty() ? 0 : 1;
}

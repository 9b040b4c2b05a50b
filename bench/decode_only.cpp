// bench_decode_only TABLE
//
// Opens TABLE as dbfdump does and asks for the text of every cell of every
// record, as the records list shows it, without printing anything: the
// reading layer's share of dbfdump's time. Prints the number of cells and
// of characters read.

#include "ToolOpen.h"
#include "dbf/OpenView.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    const auto options = tools::ParseToolOptions(argc, argv, error);
    if (!options || options->positional.size() != 1) {
        std::cerr << "usage: bench_decode_only TABLE\n";
        return 2;
    }
    platform::ApplicationState state;
    SourceTable table;
    std::vector<TreeLine> tree;
    if (!tools::OpenTableForTool(*options, options->positional[0], state, table, tree).opened) {
        return 1;
    }
    DbfBaseClass& reader = *table.m_pReader;
    const int rows = RecordsToLoad(reader);
    const int cells = CellCount(reader);
    long long characters = 0;
    std::wstring text;
    for (int record = 0; record < rows; ++record) {
        for (int field = 0; field < cells; ++field) {
            CellText(reader, record, field, reader.m_nShiftStartRecord, reader.m_nShiftBytes, text);
            characters += static_cast<long long>(text.size());
        }
    }
    state.SetProcessRunning(0);
    std::printf("cells %lld characters %lld\n", static_cast<long long>(rows) * cells, characters);
    return 0;
}

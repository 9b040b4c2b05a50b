// Open's steps on a fuzzed table with a fuzzed memo file beside it (a packed
// input, support/PackedInput.h): the structure reading (header path,
// damaged-header path, and the schema path with a copy of the table as the
// schema), the structure tree (every field's column type), the column
// headings, and every cell of the first records, also with a byte shift.
#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "dbf/SourceTable.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "support/Check.h"
#include "support/PackedInput.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzsupport::Check;

namespace {

constexpr int kRecordsRead = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ApplicationState state;
    state.Install();
    state.SetProcessRunning(1);

    const fuzzsupport::PackedInput input = fuzzsupport::PackedInput::Unpack(data, size);
    platform::CodePage::SetProcessCodePage(input.codePage);
    const fuzzsupport::ScratchFolder& folder = fuzzsupport::ScratchFolder::Instance();
    // A table with a memo file is t.dbf, one without is u.dbf, for which no
    // memo file is ever written. No file is ever removed, so the folder stays
    // as it is and the readers do not look for a missing memo file again at
    // every read, as they do in a folder that has just changed.
    const std::wstring tablePath =
        folder.Write(input.memoSize > 0 ? "t.dbf" : "u.dbf", input.table, input.tableSize);
    const std::wstring schemaPath = folder.Write("s.dbf", input.table, input.tableSize);
    if (input.memoSize > 0) {
        folder.Write("t.FPT", input.memo, input.memoSize);
        folder.Write("t.DBT", input.memo, input.memoSize);
    }

    SourceTable table;
    const OpenOutcome outcome = OpenSourceTable(table, tablePath, schemaPath);
    if (!outcome.opened) {
        Check(!outcome.message.empty(), "Open failed without a message");
        return 0;
    }
    DbfBaseClass& reader = *table.m_pReader;
    StructureTreeLines(table);
    ColumnHeadings(reader);
    if (reader.m_fields.empty()) {
        return 0;
    }

    const int records = RecordsToLoad(reader);
    const int cells = CellCount(reader);
    Check(records >= 0 && cells >= 0 && static_cast<std::size_t>(cells) <= reader.m_fields.size(),
          "more cells than descriptors");
    if (records > 0) {
        // Only whole records are listed: never more than the file holds.
        Check(static_cast<std::uint64_t>(reader.m_nHeaderLength) +
                      static_cast<std::uint64_t>(records) *
                          static_cast<std::uint64_t>(reader.m_nRecordLength) <=
                  input.tableSize,
              "records listed that the file does not hold");
    }
    // A text never holds more than the bytes it was read from.
    const std::size_t longest = input.memoSize + 1024;
    const int shiftBytes = input.tableSize > 0 ? static_cast<int>(input.table[input.tableSize - 1]) - 128 : 0;
    for (int record = 0; record < std::min(records, kRecordsRead); ++record) {
        for (int field = 0; field < cells; ++field) {
            Check(CellText(reader, record, field, 0, 0).size() <= longest, "a cell longer than its bytes");
            Check(reader.GetFieldText(record, field, 1, shiftBytes).size() <= longest,
                  "a shifted cell longer than its bytes");
        }
    }
    // Past the listed records, and past any field: empty or bounded, never a fault.
    reader.GetFieldText(records, 0);
    reader.GetFieldText(-1, 0);
    reader.GetFieldText(0, cells);
    reader.GetSqlFieldType(cells);
    return 0;
}

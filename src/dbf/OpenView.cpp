/*
 * Builds what the open table's view shows from its reader: the structure tree's lines, the column
 * headings, the cell texts and the number of records to list. The loops over fields stop as soon
 * as the application's process-running flag clears, so a cancelled open leaves partial lists.
 * CellCount bounds the columns that the headings cover.
 */
#include "OpenView.h"

#include "DbfBaseClass.h"
#include "SourceTable.h"
#include "VersionNames.h"
#include "platform/ApplicationState.h"

#include <algorithm>
#include <exception>

namespace {

// Asked once per field, so a cancel takes effect within one field.
bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

} // namespace

std::vector<TreeLine> StructureTreeLines(SourceTable& table) {
    DbfBaseClass& reader = *table.m_pReader;
    std::vector<TreeLine> lines;
    lines.push_back({0, DbfBaseClass::GetFileTitleFromPath(table.GetSourcePath()), true});
    lines.push_back({1, L"FILE_INFORMATION", true});
    lines.push_back({2, L"VERSION-  " + GetVersionText(table.m_header.version), false});
    lines.push_back({2, L"Number Of Columns   " + std::to_wstring(reader.m_nFieldCount), false});
    lines.push_back({2, L"Number Of Records   " + std::to_wstring(table.m_header.recordCount), false});
    lines.push_back({1, L"COLUMNS", true});

    // The fields are asked for in order, and each is shown above the ones
    // before it.
    std::vector<TreeLine> fields;
    for (std::size_t i = 0; i < reader.m_fields.size() && ProcessRunning(); ++i) {
        const DbfFieldDescriptor& d = reader.m_fields[i];
        const std::wstring type = reader.GetSqlFieldType(static_cast<int>(i));
        fields.push_back({3, L"TYPE = " + type, false});
        fields.push_back({3, L"FIELD LENGTH = " + std::to_wstring(d.FieldLength()), false});
        fields.push_back({2, DbfBaseClass::CleanJetName(d.NameText()), false});
    }
    // Each field pushed its type, its length and then its name, and reversing the whole list puts
    // the last field first. For fields A then B the lines run B, B's length, B's type, A, A's
    // length, A's type.
    lines.insert(lines.end(), fields.rbegin(), fields.rend());
    return lines;
}

std::vector<std::wstring> ColumnHeadings(const DbfBaseClass& reader) {
    std::vector<std::wstring> headings;
    const int count = CellCount(reader);
    for (int i = 0; i < count && ProcessRunning(); ++i) {
        // A control character a damaged name holds is left out, as the
        // structure tree leaves it out.
        std::wstring name = reader.m_fields[static_cast<std::size_t>(i)].NameText();
        // Only 0x01 to 0x1F are dropped. A name left empty becomes Field_ followed by its index,
        // such as Field_3.
        std::erase_if(name, [](wchar_t c) { return c >= 0x01 && c <= 0x1F; });
        headings.push_back(name.empty() ? L"Field_" + std::to_wstring(i) : name);
    }
    return headings;
}

int CellCount(const DbfBaseClass& reader) {
    // A count of none, or of 1000 or more, gives no cells at all. Any other count is capped at the
    // descriptors actually held.
    if (reader.m_nFieldCount <= 0 || reader.m_nFieldCount >= 1000) {
        return 0;
    }
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(reader.m_nFieldCount), reader.m_fields.size()));
}

std::wstring CellText(DbfBaseClass& reader, int record, int field, int shiftStartRecord, int shiftBytes) {
    std::wstring text;
    CellText(reader, record, field, shiftStartRecord, shiftBytes, text);
    return text;
}

void CellText(DbfBaseClass& reader, int record, int field, int shiftStartRecord, int shiftBytes,
              std::wstring& text) {
    reader.GetFieldText(record, field, shiftStartRecord, shiftBytes, text);
    // GetFieldText runs even for an index outside the list; only the type overrides below need a
    // descriptor.
    if (field < 0 || static_cast<std::size_t>(field) >= reader.m_fields.size()) {
        return;
    }
    const char type = reader.m_fields[static_cast<std::size_t>(field)].type;
    // A General field always shows OLE. An empty Memo shows MEMO, except in field 0, where it
    // stays empty.
    if (type == 'G') {
        text = L"OLE";
    } else if (type == 'M' && field >= 1 && text.empty()) {
        text = L"MEMO";
    }
}

int RecordsToLoad(DbfBaseClass& reader) {
    if (reader.m_fields.empty()) {
        return 0;
    }
    // Example: the header says 1000 and the file's length holds 990, so count becomes 990, equals
    // byLength, and the shift-aware count replaces it. If the header says 900 instead, the count
    // stays 900.
    int count = reader.m_nRecordCount;
    try {
        const int byLength = reader.RecordCountByLength();
        count = std::min(count, byLength);
        if (count == byLength) {
            // The count reaches the end of the file: the records a shift back
            // brings wholly inside it are listed too.
            count = reader.RecordCountWithShift();
        }
    } catch (const std::exception&) {
        return 0; // the file cannot be measured: nothing to list
    }
    // A negative count from the header or from either measure gives 0.
    return std::max(count, 0);
}

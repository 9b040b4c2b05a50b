#pragma once

#include <string>

class SourceTable;

// The non-window steps of Open: create the reader for the source table, read
// its structure, fall back to the schema table. The caller sets the
// process-running flag before and clears it on failure.

// The icon a message box shows.
enum class MessageIcon { None, Information, Error };

// The messages Open shows (caption: the program's title).
inline constexpr wchar_t kCannotOpenFileMessage[] = L"Can not open file . ";
inline constexpr wchar_t kNoStructureMessage[] =
    L"please select another dbf file to gather required information";
inline constexpr wchar_t kInvalidSchemaMessage[] =
    L"Please select another file to recover data as selected file has not a valid schema";

struct OpenOutcome {
    // The table's structure was read: Open goes on to show it.
    bool opened = false;
    // When not empty, shown in a message box with this icon (before Open ends
    // or goes on).
    std::wstring message;
    MessageIcon icon = MessageIcon::None;
};

// Runs CreateReader, ReadTableStructure and, when that fails and
// schemaPath is not empty, LoadSchemaFromFile on table. A source file that
// cannot be opened gives "Can not open file . " (no icon); no structure and
// no schema table the "please select another dbf file ..." message, an
// unusable schema table the "Please select another file ..." message (both
// with the information icon). A file that fails while its structure is read
// gives the system's description of the failure (error icon).
OpenOutcome OpenSourceTable(SourceTable& table, const std::wstring& sourcePath,
                            const std::wstring& schemaPath);

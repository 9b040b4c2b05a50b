/*
 * Runs the open sequence on a SourceTable and turns each failure into a message and icon instead
 * of an exception. Only platform::FileException is caught; any other exception passes on to the
 * caller.
 */
#include "OpenTable.h"

#include "SourceTable.h"
#include "platform/CodePage.h"
#include "platform/FileException.h"

OpenOutcome OpenSourceTable(SourceTable& table, const std::wstring& sourcePath,
                            const std::wstring& schemaPath) {
    OpenOutcome outcome;
    try {
        const bool opened = table.CreateReader(sourcePath);
        // Also when the header was read but the reader could not open the
        // file after it: an Open never fails without a message.
        if (!table.m_bHeaderRead || !opened) {
            outcome.message = kCannotOpenFileMessage;
            outcome.icon = MessageIcon::None;
        }
        if (!opened) {
            return outcome;
        }
        if (!table.ReadTableStructure()) {
            if (schemaPath.empty()) {
                outcome.message = kNoStructureMessage;
                outcome.icon = MessageIcon::Information;
                return outcome;
            }
            if (!table.LoadSchemaFromFile(schemaPath)) {
                outcome.message = kInvalidSchemaMessage;
                outcome.icon = MessageIcon::Information;
                return outcome;
            }
        }
        // Also reached with the cannot-open message set, when the reader opened but the header was
        // not read; that message is then shown and Open goes on.
        outcome.opened = true;
    } catch (const platform::FileException& e) {
        outcome.opened = false;
        // The exception's text is decoded as UTF-8 (code page 65001).
        outcome.message = platform::CodePage::ToWide(e.what(), 65001);
        outcome.icon = MessageIcon::Error;
    }
    return outcome;
}

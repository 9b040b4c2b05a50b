/*
 * Checks SaveNoticeText against exact texts, one table row per kind of save outcome. Result fills
 * a SaveResult from its flags, counts, paths and reason. Appended marks a result as added to an
 * existing table, with that table's new total. Each case pairs such a result and an optional error
 * text with the expected notice. The first path is where the records went; later paths are listed
 * as also written.
 */
#include "ui/SaveNotice.h"

#include <gtest/gtest.h>

namespace {

// Reason and refused count default to empty and zero, as for a save with nothing more to report.
SaveResult Result(bool succeeded, bool stopped, int written, std::vector<std::wstring> paths,
                  std::wstring reason = L"", int refused = 0) {
    SaveResult result;
    result.succeeded = succeeded;
    result.stopped = stopped;
    result.recordsWritten = written;
    result.recordsRefused = refused;
    result.outputPaths = std::move(paths);
    result.reason = std::move(reason);
    return result;
}

// Takes the result by value and returns the changed copy, so it can wrap a Result call inline.
SaveResult Appended(SaveResult result, int recordsInTable) {
    result.addedToExisting = true;
    result.recordsInTable = recordsInTable;
    return result;
}

TEST(SaveNotice, TellsWhereTheRecordsWentOrWhyNothingWasWritten) {
    struct Case {
        const char* name;
        SaveResult result;
        // When set, the notice starts with The save failed, followed by the result's reason if it
        // has one and this text otherwise, as the last two cases show.
        std::optional<std::wstring> error;
        std::wstring notice;
    };
    // A count of one takes the singular, 1 record, in both the saved and the stopped texts.
    const Case cases[] = {
        {"a whole save", Result(true, false, 177, {L"/out/T.MDB", L"/src/EXT.dbf"}), std::nullopt,
         L"177 records saved to /out/T.MDB. Also written: /src/EXT.dbf."},
        {"one record", Result(true, false, 1, {L"/out/t.dbf"}), std::nullopt,
         L"1 record saved to /out/t.dbf."},
        {"records refused", Result(true, false, 8, {L"/out/t.dbf"}, L"", 2), std::nullopt,
         L"8 records saved to /out/t.dbf. 2 records could not be written and were skipped."},
        {"the copy beside the source failed",
         Result(true, false, 3, {L"/out/T.MDB"}, L"The dBASE copy could not be written: no room"),
         std::nullopt, L"3 records saved to /out/T.MDB. The dBASE copy could not be written: no room."},
        {"stopped", Result(true, true, 4096, {L"/out/t.dbf"}), std::nullopt,
         L"The save was stopped after 4096 records; they are in /out/t.dbf."},
        {"added to an existing table", Appended(Result(true, false, 67, {L"/out/t.dbf"}), 134), std::nullopt,
         L"67 records added to the existing table /out/t.dbf, which now holds 134 records."},
        {"stopped while adding", Appended(Result(true, true, 1, {L"/out/t.dbf"}), 68), std::nullopt,
         L"The save was stopped after 1 record; they were added to the existing table /out/t.dbf, which now "
         L"holds 68 records."},
        {"stopped before any file", Result(true, true, 0, {}), std::nullopt,
         L"The save was stopped after 0 records; nothing was written."},
        {"the writer gave up", Result(false, false, 0, {}, L"The table t could not be created in /out."),
         std::nullopt, L"Nothing was saved: The table t could not be created in /out."},
        {"no reason given", Result(false, false, 0, {}), std::nullopt, L"Nothing was saved."},
        {"an error with the writer's reason",
         Result(false, false, 0, {}, L"The databases /o/T.MDB and /o/RT.MDB exist already."),
         std::wstring(L"database exists"),
         L"The save failed: The databases /o/T.MDB and /o/RT.MDB exist already."},
        {"an error after some records", Result(false, false, 12, {L"/out/t.dbf"}), std::wstring(L"disk full"),
         L"The save failed: disk full. 12 records had been written to /out/t.dbf."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveNoticeText(c.result, c.error), c.notice);
    }
}

} // namespace

/*
 * Copies the dBASE reader's records into a dBASE table in the save folder. The table is first
 * created through a connection, then opened again as a database recordset and filled record by
 * record, each value built by DbaseValue. The record count in the table's header is read before
 * the copy and again after it. The difference between the two counts tells how many rows a failed
 * save kept, and the count after tells how many rows an existing table holds once the copy ends.
 */
#include "DbaseTableWriter.h"

#include "Progress.h"
#include "ReaderTextConversions.h"
#include "WriterSupport.h"
#include "dbf/OpenView.h"
#include "dbf/dbFoxBASE.h"
#include "engine/Connection.h"
#include "engine/Database.h"
#include "engine/EngineErrors.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace exporting {

namespace {

// The shared flag is read again on every call, so a Stop takes effect at the next record or field
// the loops reach.
bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

// The value of one field for the dBASE table; nothing leaves it unset.
std::optional<engine::Value> DbaseValue(dbFoxBASE& reader, int record, int field) {
    const char type = reader.m_fields[static_cast<std::size_t>(field)].type;
    // Memos are tested before any text is read, because their value comes from the stored bytes
    // and not from the reader's text.
    if (type == 'M') {
        // The memo's whole stored bytes: a picture keeps its zero bytes.
        std::vector<std::uint8_t> bytes = reader.ReadMemoBytes(record, field);
        return bytes.empty() ? std::nullopt : std::optional(engine::Value::MakeBytes(std::move(bytes)));
    }
    std::wstring text = reader.GetFieldText(record, field);
    // Logicals come before the empty test because LogicalValue already gives nothing for an empty
    // text.
    if (type == 'L') {
        std::optional<std::wstring> logical = LogicalValue(text);
        return logical ? std::optional(engine::Value::MakeText(std::move(*logical))) : std::nullopt;
    }
    // Past this point an empty text leaves the field unset for every remaining type; a non-empty
    // text keeps its blanks.
    if (text.empty()) {
        return std::nullopt;
    }
    switch (type) {
    case 'G':
    case 'P': {
        MemoBlockBuffer buffer;
        // The text is the reference to the memo block; a length of zero or less still yields a
        // value, holding no bytes.
        const std::int64_t length = reader.ReadDbtMemoBlock(text, buffer);
        return engine::Value::MakeBytes(length > 0 ? buffer.Release(static_cast<std::size_t>(length))
                                                   : std::vector<std::uint8_t>());
    }
    case 'D': {
        // The dBASE reader gives the month first, e.g. "03/04/2021" becomes "2021-03-04".
        std::optional<std::wstring> date = IsoDate(text, engine::DateOrder::MonthDayYear);
        return date ? std::optional(engine::Value::MakeText(std::move(*date))) : std::nullopt;
    }
    default:
        return engine::Value::MakeText(std::move(text));
    }
}

// The record count in a DBF table's header; nothing when it cannot be read.
std::optional<std::uint32_t> HeaderRecordCount(const std::wstring& path) {
    // The extension's case is ignored, so a file named "T.DBF" is found for "T.dbf".
    const std::optional<std::wstring> found = platform::FindFileIgnoringExtensionCase(path);
    if (!found) {
        return std::nullopt;
    }
    std::ifstream in(platform::ToNativePath(*found), std::ios::binary);
    unsigned char header[8] = {};
    // A file shorter than 8 bytes gives nothing.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return std::nullopt;
    }
    // Bytes 4 to 7 form a little-endian count, e.g. 10 27 00 00 (hex) gives 10000.
    return std::uint32_t{header[4]} | std::uint32_t{header[5]} << 8 | std::uint32_t{header[6]} << 16 |
           std::uint32_t{header[7]} << 24;
}

} // namespace

bool CreateDbaseTableViaJet(const std::wstring& folder, const std::wstring& createSql) {
    engine::Connection connection;
    try {
        connection.Open(engine::Provider::JetDbase5, folder);
        connection.Execute(createSql);
        connection.Close();
        return true;
    } catch (const engine::ComError& error) {
        try {
            // This second close only tidies up; any error it raises is dropped so the decision
            // below is not changed.
            connection.Close();
        } catch (const engine::EngineError&) {
        }
        return error.Result() == engine::hresult::kErrorsInCommand;
    } catch (const engine::EngineError&) {
        return false;
    }
}

bool WriteDbaseTable(dbFoxBASE& reader) {
    SaveResult& result = reader.LastSaveResult();
    // The result is reset first so that nothing from an earlier save survives into this one.
    result = SaveResult();
    const std::wstring folder = platform::theAppState().m_strSaveFolder;
    const std::wstring tableName = DbfBaseClass::GetFileTitleFromPath(reader.GetSourcePath());
    const std::wstring tablePath = JoinPath(folder, tableName + L".dbf");
    // This is tested before the create, because after the create the file exists either way.
    const bool existed = platform::FindFileIgnoringExtensionCase(tablePath).has_value();
    if (!CreateDbaseTableViaJet(folder, reader.BuildCreateTableSql(tableName))) {
        result.reason = L"The table " + tableName + L" could not be created in " + folder + L".";
        return false;
    }
    std::unique_ptr<engine::Database> database;
    std::unique_ptr<engine::Recordset> recordset;
    try {
        database = engine::OpenDbaseFolder(folder, true, false);
        recordset = database->OpenRecordset(L"SELECT * FROM [" + tableName + L"]");
    } catch (const engine::EngineError& error) {
        result.reason = L"The table " + tableName + L" could not be opened: " + Widen(error.what());
        return false;
    }
    // The path is recorded only once the table has opened.
    result.outputPaths.push_back(tablePath);
    // This count is taken before any row is added; the catch block compares against it.
    const std::optional<std::uint32_t> recordsBefore = HeaderRecordCount(tablePath);

    const int records = reader.RecordCountWithShift();
    const std::vector<std::wstring> columns = reader.GetColumnNames();
    // Capping at the column count keeps columns[j] in range.
    const int fields = std::min(CellCount(reader), static_cast<int>(columns.size()));
    const WriterProgress progress(reader.m_hWndNotify);
    // For 10 records the range is 11: each record moves the bar to 1..10, and the end of the copy
    // moves it to 11.
    progress.Init(std::int64_t{records} + 1);
    progress.Pos(0);
    try {
        for (int i = 0; i < records; ++i) {
            if (!ProcessRunning()) {
                result.stopped = true;
                break;
            }
            progress.Pos(std::int64_t{i} + 1);
            recordset->AddNew();
            for (int j = 0; j < fields; ++j) {
                // Leaving the field loop still adds this record; the outer check then ends the
                // copy at the next record.
                if (!ProcessRunning()) {
                    result.stopped = true;
                    break;
                }
                const std::optional<engine::Value> value = DbaseValue(reader, i, j);
                if (!value) {
                    continue;
                }
                try {
                    recordset->SetFieldValue(columns[static_cast<std::size_t>(j)], *value);
                } catch (const engine::EngineError&) {
                    // The column takes no such value: it stays unset.
                }
            }
            // An error from Update or AddNew is not caught per record, so it ends the whole copy.
            recordset->Update();
            ++result.recordsWritten;
        }
        recordset->Close();
        database->Close();
        if (existed) {
            result.addedToExisting = true;
            // Read after Close, so the header holds its final count.
            result.recordsInTable = static_cast<int>(HeaderRecordCount(tablePath).value_or(0));
        }
    } catch (const engine::EngineError& error) {
        result.reason = Widen(error.what());
        recordset.reset();
        // The recordset is released before its database.
        database.reset(); // keeps the rows added when the table can be finished
        // What the table holds now tells how many of this save's records it kept.
        const std::optional<std::uint32_t> recordsAfter = HeaderRecordCount(tablePath);
        // For example, 5 records before and 8 after gives 3; a missing count, or one that went
        // down, gives 0.
        result.recordsWritten = recordsBefore && recordsAfter && *recordsAfter >= *recordsBefore
                                    ? static_cast<int>(*recordsAfter - *recordsBefore)
                                    : 0;
        // The exception is rethrown with the result already filled in for the caller.
        throw;
    }
    progress.Pos(std::int64_t{records} + 1);
    result.succeeded = true;
    return true;
}

} // namespace exporting

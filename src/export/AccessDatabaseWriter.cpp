/*
 * Saves a table read by dbfFoxPro or dbFoxBASE as a new Access database, then writes a dBASE copy
 * of that table. WriteDatabase creates the database, retrying under a prefixed name, and runs the
 * reader's CREATE TABLE, retrying as "R_". It then adds each record through a recordset with
 * values from AccessValue. Finally it has the engine copy the table out with SELECT INTO.
 * AccessTwin holds what differs between the two readers, and every outcome goes into the reader's
 * SaveResult, which is reset at the start.
 */
#include "AccessDatabaseWriter.h"

#include "Progress.h"
#include "ReaderTextConversions.h"
#include "WriterSupport.h"
#include "dbf/OpenView.h"
#include "dbf/dbFoxBASE.h"
#include "dbf/dbfFoxPro.h"
#include "engine/Database.h"
#include "engine/EngineErrors.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <optional>

namespace exporting {

namespace {

// What tells the two readers' writers apart.
template <typename Reader> struct AccessTwin;

template <> struct AccessTwin<dbfFoxPro> {
    static constexpr bool kStopBeforeEachField = true;
    static constexpr engine::DateOrder kDateOrder = engine::DateOrder::DayMonthYear;
    static constexpr bool kDateTimeText = true; // 'T' fields show a date and a time
    // FoxPro reads 'G' and 'P' blocks from its FPT memo file.
    static std::int64_t ReadBlock(dbfFoxPro& reader, const std::wstring& text, MemoBlockBuffer& buffer) {
        return reader.ReadFptMemoBlock(text, buffer);
    }
};

template <> struct AccessTwin<dbFoxBASE> {
    // FoxBASE checks for a stop only between records.
    static constexpr bool kStopBeforeEachField = false;
    static constexpr engine::DateOrder kDateOrder = engine::DateOrder::MonthDayYear;
    static constexpr bool kDateTimeText = false; // 'T' fields show their stored characters
    static std::int64_t ReadBlock(dbFoxBASE& reader, const std::wstring& text, MemoBlockBuffer& buffer) {
        return reader.ReadDbtMemoBlock(text, buffer);
    }
};

// The value of one field for the Access table; nothing leaves it unset.
template <typename Reader> std::optional<engine::Value> AccessValue(Reader& reader, int record, int field) {
    using Twin = AccessTwin<Reader>;
    // Memo fields become text and picture or general fields become bytes. L, D and T fields are
    // converted and left unset when that fails, while other types go in as their text unchanged.
    const char type = reader.m_fields[static_cast<std::size_t>(field)].type;
    if (type == 'M') {
        // The code page's text of every stored byte: a picture's zero bytes too.
        const std::vector<std::uint8_t> bytes = reader.ReadMemoBytes(record, field);
        return engine::Value::MakeText(platform::CodePage::ToWide(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    std::wstring text = reader.GetFieldText(record, field);
    std::optional<std::wstring> converted;
    switch (type) {
    case 'L':
        converted = LogicalValue(text);
        break;
    case 'D':
        converted = IsoDate(text, Twin::kDateOrder);
        break;
    case 'T':
        // For FoxBASE the stored characters go in as they stand, so this case never yields
        // nullopt.
        converted = Twin::kDateTimeText ? IsoDateTime(text) : std::optional(std::move(text));
        break;
    case 'G':
    case 'P': {
        MemoBlockBuffer buffer;
        const std::int64_t length = Twin::ReadBlock(reader, text, buffer);
        // An empty or failed block read leaves the field unset rather than writing empty bytes.
        if (length <= 0 || buffer.IsNull()) {
            return std::nullopt;
        }
        return engine::Value::MakeBytes(buffer.Release(static_cast<std::size_t>(length)));
    }
    default:
        converted = std::move(text);
        break;
    }
    // A failed conversion leaves the field unset instead of writing the raw text.
    if (!converted) {
        return std::nullopt;
    }
    return engine::Value::MakeText(std::move(*converted));
}

// The database under its name, or under the "R"-prefixed name when that
// exists. Raises what the second attempt (or a first failure of any other
// kind) raised.
std::unique_ptr<engine::Database> CreateDatabase(std::wstring& path, SaveResult& result) {
    // `path` is updated in place so the caller records the file actually created. Only an "exists"
    // error leads to the prefixed second try; any other error is reported and rethrown at once.
    try {
        return engine::CreateJetDatabase(path);
    } catch (const engine::DaoError& error) {
        if (error.Code() != engine::dao::kDatabaseExists) {
            result.reason = L"The database " + path + L" could not be created: " + Widen(error.what());
            throw;
        }
    }
    const std::wstring first = path;
    path = DbfBaseClass::GetPrefixedPath(path);
    try {
        return engine::CreateJetDatabase(path);
    } catch (const engine::DaoError& error) {
        result.reason = error.Code() == engine::dao::kDatabaseExists
                            ? L"The databases " + first + L" and " + path + L" exist already."
                            : L"The database " + path + L" could not be created: " + Widen(error.what());
        throw;
    }
}

// Runs the CREATE TABLE of tableName; after a 3290 refusal that of "R_".
bool CreateTable(DbfBaseClass& reader, engine::Database& database, std::wstring& tableName,
                 SaveResult& result) {
    try {
        database.Execute(reader.BuildMdbCreateTableSql(tableName));
        return true;
    } catch (const engine::DaoError& error) {
        if (error.Code() != engine::dao::kCreateTableRefused) {
            result.reason = L"The table could not be created: " + Widen(error.what());
            return false;
        }
    } catch (const engine::EngineError& error) {
        result.reason = L"The table could not be created: " + Widen(error.what());
        return false;
    }
    // The retry name is "R_" itself, not a prefix. tableName is changed in place so the later
    // SELECTs use the table that exists.
    tableName = L"R_";
    try {
        database.Execute(reader.BuildMdbCreateTableSql(tableName));
        return true;
    } catch (const engine::EngineError& error) {
        result.reason = L"The table could not be created: " + Widen(error.what());
        return false;
    }
}

// The dBASE copy of the Access table beside the source table, "EX" and the
// table's name with blanks as "_". Stop ends it at the next row.
void WriteDbaseCopy(engine::Database& database, const std::wstring& tableName,
                    const std::wstring& sourceFolder, SaveResult& result) {
    std::wstring copyName = tableName;
    std::replace(copyName.begin(), copyName.end(), L' ', L'_');
    const std::wstring copyPath = JoinPath(sourceFolder, L"EX" + copyName + L".dbf");
    database.SetStopRequest([] { return !platform::theAppState().IsProcessRunning(); });
    try {
        database.Execute(L"select * into [dBase 5.0;DATABASE=" + sourceFolder + L"].[EX" + copyName +
                         L"] from [" + tableName + L"]");
        result.outputPaths.push_back(copyPath);
    } catch (const engine::EngineError& error) {
        // An error that is not a DaoError gets code 0 and falls to the last branch. So dao is
        // non-null whenever the canceled branch runs.
        const auto* dao = dynamic_cast<const engine::DaoError*>(&error);
        const long code = dao != nullptr ? dao->Code() : 0;
        if (code == engine::dao::kConversionError) {
            // Written, with the values the dBASE table could not take left out.
            result.outputPaths.push_back(copyPath);
            result.reason = L"The dBASE copy lacks values it could not hold: " + Widen(error.what());
        } else if (code == engine::dao::kOperationCanceled) {
            result.stopped = true;
            // A stopped copy is listed only if a file was left behind.
            if (platform::PathExists(copyPath)) {
                result.outputPaths.push_back(copyPath);
            }
            result.reason = L"The dBASE copy was " + Widen(dao->Description().c_str());
        } else {
            result.reason = L"The dBASE copy could not be written: " + Widen(error.what());
        }
    }
    database.SetStopRequest({});
}

template <typename Reader> bool WriteDatabase(Reader& reader) {
    using Twin = AccessTwin<Reader>;
    SaveResult& result = reader.LastSaveResult();
    // Reset so that nothing from an earlier save carries into this one.
    result = SaveResult();
    const platform::ApplicationState& state = platform::theAppState();
    if (state.m_strSaveFolder.empty()) {
        result.reason = L"No save folder was chosen.";
        return false;
    }
    const std::wstring& source = reader.GetSourcePath();

    std::wstring databasePath = reader.GetMdbPath(state.m_strSaveFolder);
    // A failure here leaves WriteDatabase by exception, with result.reason already set by
    // CreateDatabase.
    std::unique_ptr<engine::Database> database = CreateDatabase(databasePath, result);
    result.outputPaths.push_back(databasePath);

    std::wstring tableName = DbfBaseClass::GetFileTitleFromPath(source);
    if (!CreateTable(reader, *database, tableName, result)) {
        // The created database path stays in outputPaths even though the table failed.
        CloseQuietly(*database);
        return false;
    }
    std::unique_ptr<engine::Recordset> recordset;
    try {
        recordset = database->OpenRecordset(L"SELECT * FROM [" + tableName + L"]");

        const int records = RecordsToLoad(reader);
        const std::vector<std::wstring> columns = reader.GetColumnNames();
        // Capped at the number of column names, so columns[j] below is always in range.
        const int fields = std::min(CellCount(reader), static_cast<int>(columns.size()));
        const WriterProgress progress(reader.m_hWndNotify);
        // One progress step per record, plus a final step after the loop.
        progress.Init(std::int64_t{records} + 1);
        progress.Pos(0);
        for (int i = 0; i < records; ++i) {
            if (!state.IsProcessRunning()) {
                result.stopped = true;
                break;
            }
            progress.Pos(std::int64_t{i} + 1);
            recordset->AddNew();
            for (int j = 0; j < fields; ++j) {
                if (Twin::kStopBeforeEachField && !state.IsProcessRunning()) {
                    result.stopped = true;
                    // This break leaves only the field loop. The partly filled record still goes
                    // to Update, and the record loop then stops at its own check.
                    break;
                }
                std::optional<engine::Value> value = AccessValue(reader, i, j);
                if (!value) {
                    continue;
                }
                try {
                    recordset->SetFieldValue(columns[static_cast<std::size_t>(j)], *value);
                } catch (const engine::EngineError&) {
                    // The column takes no such value: it stays unset.
                }
            }
            try {
                recordset->Update();
                ++result.recordsWritten;
            } catch (const engine::EngineError& error) {
                // Other errors reject just this record, which is counted as refused while the save
                // goes on.
                if (IsWriteFailure(error)) {
                    throw; // the database cannot be written: no later record could be kept
                }
                ++result.recordsRefused;
            }
        }
        progress.Pos(std::int64_t{records} + 1);
        recordset->Close();

        if (result.stopped) {
            // The copy goes over every row again; a stopped save does not start it.
            result.reason = L"The dBASE copy was not made: the save was stopped.";
        } else {
            // FolderOf(source) places the copy beside the source table.
            WriteDbaseCopy(*database, tableName, FolderOf(source), result);
        }
        database->Close();
    } catch (const engine::EngineError& error) {
        result.reason = Widen(error.what());
        // The recordset is released before the database. Then ForgetLostOutputs adjusts
        // outputPaths, and the error is rethrown with succeeded still false.
        recordset.reset();
        database.reset(); // finishes the file when it can be finished
        ForgetLostOutputs(result);
        throw;
    }
    result.succeeded = true;
    return true;
}

} // namespace

// Each overload instantiates WriteDatabase for its reader type, with AccessTwin supplying the
// differences.
bool WriteAccessDatabase(dbfFoxPro& reader) {
    return WriteDatabase(reader);
}

bool WriteAccessDatabase(dbFoxBASE& reader) {
    return WriteDatabase(reader);
}

} // namespace exporting

#include "VfpTableWriter.h"

#include "Progress.h"
#include "ReaderTextConversions.h"
#include "WriterSupport.h"
#include "dbf/OpenView.h"
#include "dbf/dbfFoxPro.h"
#include "engine/Connection.h"
#include "engine/EngineErrors.h"
#include "engine/ValueText.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <memory>

namespace exporting {

namespace {

bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

// The value kind the writer converts a field's text with.
int KindOf(char type) {
    switch (type) {
    case 'I':
        return 9;
    case 'B':
        return 0;
    case 'T':
        return 4;
    default:
        return 26;
    }
}

// What a field's text becomes before its value is built, in place:
// logicals as "1" or "0", dates and date-times as ISO texts; "" (null) when
// it is none.
void MakeRowText(char type, std::wstring& text) {
    switch (type) {
    case 'L':
        text = LogicalValue(text).value_or(L"");
        break;
    case 'D':
        text = IsoDate(text, engine::DateOrder::DayMonthYear).value_or(L"");
        break;
    case 'T':
        text = IsoDateTime(text).value_or(L"");
        break;
    default:
        break;
    }
}

bool IsAscii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

void CloseQuietly(engine::Connection& connection) {
    try {
        connection.Close();
    } catch (const engine::EngineError&) {
        // The writer is ending with its own reason already.
    }
}

} // namespace

bool VfpTableWriter::SaveAsDbf() {
    SaveResult& result = m_reader.LastSaveResult();
    result = SaveResult();
    const std::wstring folder = platform::theAppState().m_strSaveFolder;
    const std::wstring tableName = DbfBaseClass::GetFileTitleFromPath(m_reader.GetSourcePath());
    return WriteTableViaVfpOleDb(folder, tableName, m_reader.BuildCreateTableSql(tableName));
}

bool VfpTableWriter::WriteTableViaVfpOleDb(const std::wstring& folder, const std::wstring& tableName,
                                           std::wstring createSql) {
    SaveResult& result = m_reader.LastSaveResult();
    createSql += L";";
    const WriterProgress progress(m_reader.m_hWndNotify);
    const int records = RecordsToLoad(m_reader);
    bool succeeded = false;
    engine::Connection connection;
    try {
        connection.Open(engine::Provider::VisualFoxPro, folder);
        try {
            connection.Execute(createSql);
        } catch (const engine::ComError& error) {
            // Refused (a table of that name exists, or the text is not
            // taken): nothing is written, nothing existing is touched.
            result.reason = L"The table could not be created: " + Widen(error.what());
            CloseQuietly(connection);
            progress.Pos(std::int64_t{records} + 1);
            return false;
        }
        const std::wstring tablePath = JoinPath(folder, tableName + L".dbf");
        std::unique_ptr<engine::Recordset> recordset = connection.OpenTable(tablePath);
        result.outputPaths.push_back(tablePath);

        const int fields = CellCount(m_reader);
        BuildFieldNames();
        progress.Init(std::int64_t{records} + 1);
        int i = 0;
        for (; i < records && ProcessRunning(); ++i) {
            progress.Pos(std::int64_t{i} + 1);
            // The texts' strings are kept from record to record, and so is their room.
            std::size_t texts = 0;
            for (int j = 0; j < fields && j < static_cast<int>(m_fieldNames.size()) && ProcessRunning();
                 ++j) {
                if (texts == m_rowTexts.size()) {
                    m_rowTexts.emplace_back();
                }
                std::wstring& text = m_rowTexts[texts++];
                const char type = m_reader.m_fields[static_cast<std::size_t>(j)].type;
                if (type == 'C') {
                    m_reader.GetCharacterText(i, j, m_reader.m_nShiftStartRecord, m_reader.m_nShiftBytes,
                                              text);
                } else if (type == 'M') {
                    text.clear(); // the memo's bytes are its value
                } else {
                    m_reader.GetFieldText(i, j, m_reader.m_nShiftStartRecord, m_reader.m_nShiftBytes, text);
                    MakeRowText(type, text);
                }
            }
            m_rowTexts.resize(texts);
            BuildRowValues(m_rowTexts, i);
            if (!ProcessRunning()) {
                break; // Stop came while this record was being built: it is not added
            }
            try {
                recordset->AddRow(m_fieldNames, m_rowValues);
                ++result.recordsWritten;
            } catch (const engine::ComError& error) {
                if (IsWriteFailure(error)) {
                    throw; // the table cannot be written: no later record could be kept
                }
                ++result.recordsRefused;
            }
        }
        result.stopped = i < records;
        recordset->Close();
        connection.Close();
        m_rowTexts.clear();
        m_pFieldIndexes.clear();
        succeeded = true;
    } catch (const engine::EngineError& error) {
        result.reason = Widen(error.what());
        CloseQuietly(connection);
        ForgetLostOutputs(result);
    }
    progress.Pos(std::int64_t{records} + 1);
    result.succeeded = succeeded;
    return succeeded;
}

void VfpTableWriter::BuildFieldNames() {
    m_fieldNames = m_reader.GetColumnNames();
    m_pFieldIndexes.clear();
    for (std::size_t j = 0; j < m_fieldNames.size(); ++j) {
        m_pFieldIndexes.push_back(static_cast<std::int32_t>(j));
    }
}

void VfpTableWriter::BuildRowValues(const std::vector<std::wstring>& texts, int record) {
    m_rowValues.assign(texts.size(), engine::Value());
    for (std::size_t j = 0; j < texts.size() && j < m_pFieldIndexes.size() && ProcessRunning(); ++j) {
        const std::wstring& text = texts[j];
        const char type = m_reader.m_fields[j].type;
        engine::Value value;
        if (type == 'M') {
            // Kept whole, a line break or a blank too; only no bytes is no value.
            std::vector<std::uint8_t> bytes = m_reader.ReadMemoBytes(record, static_cast<int>(j));
            value = bytes.empty() ? engine::Value::MakeNull() : engine::Value::MakeBytes(std::move(bytes));
        } else if (engine::IsBlankText(text)) {
            value = engine::Value::MakeNull();
        } else if (type == 'G' || type == 'P') {
            MemoBlockBuffer buffer;
            const std::int64_t length = m_reader.ReadFptMemoBlock(text, buffer);
            if (length > 0 && !buffer.IsNull()) {
                value = engine::Value::MakeBytes(buffer.Release(static_cast<std::size_t>(length)));
            }
        } else {
            value = TextToVariant(text, KindOf(type));
        }
        m_rowValues[static_cast<std::size_t>(m_pFieldIndexes[j])] = std::move(value);
    }
}

engine::Value VfpTableWriter::TextToVariant(const std::wstring& text, int kind) {
    if (text.empty()) {
        return engine::Value::MakeText(L"");
    }
    switch (kind) {
    case 1:
    case 16:
    case 31:
    case 32:
    case 33:
        return engine::Value();
    case 2:
        if (text == L"True") {
            return engine::Value::MakeText(L"1");
        }
        if (text == L"False") {
            return engine::Value::MakeText(L"0");
        }
        return engine::Value();
    case 12:
        return engine::Value::MakeText(L"");
    case 15:
        return engine::Value::MakeText(L"{" + text + L"}");
    case 18:
    case 25:
        return engine::Value::MakeNull();
    case 26:
        if (platform::CodePage::KeepsAscii() && IsAscii(text)) {
            return engine::Value::MakeText(text); // such a page gives these characters back unchanged
        }
        // Through the code page and back, as the text goes to the table.
        return engine::Value::MakeText(platform::CodePage::ToWide(platform::CodePage::FromWide(text)));
    default:
        if (kind < 0 || kind > 34) {
            return engine::Value::MakeNull();
        }
        return engine::Value::MakeText(text); // kind 20 included: no text is cut
    }
}

} // namespace exporting

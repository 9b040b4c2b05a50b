#pragma once

#include "DbfTableError.h"
#include "DbfTableLayout.h"
#include "MemoFileWriter.h"
#include "OutputFile.h"
#include "Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Writes rows into one DBF table and its memo file.
//
// A new table and its memo file are written under temporary names in the
// target folder and get their names at Close, never replacing a file. An
// existing table is only ever added to: rows go after its last record, memos
// after the end of its memo file, and Close updates the header's count.
// Rows pass through a buffer of bounded size; memos go straight to the file.
// After a failed write nothing more is written: Close then removes a new
// table's files, or gives an existing table back its former length, and
// raises. All failures raise DbfTableError.
class DbfTableWriter {
public:
    static std::shared_ptr<DbfTableWriter> Create(const std::wstring& folder, const std::wstring& tableName,
                                                  DbfFamily family, std::vector<DbfColumn> columns);
    static std::shared_ptr<DbfTableWriter> OpenForAppend(const std::wstring& tablePath);
    ~DbfTableWriter(); // closes, swallowing errors
    DbfTableWriter(const DbfTableWriter&) = delete;
    DbfTableWriter& operator=(const DbfTableWriter&) = delete;

    const DbfTableLayout& Layout() const { return m_layout; }
    // Where the table is (or will be, once closed).
    const std::wstring& TablePath() const { return m_tablePath; }
    bool IsClosed() const { return m_closed; }
    std::uint32_t RecordCount() const { return m_recordCount; }

    // Starts a row of blank fields (dropping a row not yet added).
    void BeginRow();
    bool HasRow() const { return m_rowOpen; }
    // Sets one field of the row; a refused value leaves the field as it was.
    void SetValue(int column, const Value& value, DateOrder order);
    // Adds the row to the table and ends it.
    void AddRow();
    void DiscardRow() { m_rowOpen = false; }
    void Close();

    // Closes every table of the list still alive; the first failure, if any.
    static std::optional<DbfTableError> CloseAll(const std::vector<std::weak_ptr<DbfTableWriter>>& tables);

private:
    DbfTableWriter() = default;
    void RequireUsable() const;
    void Flush();
    void Finish();
    void Abandon() noexcept;
    [[noreturn]] void Fail(const class OutputFileError& error);

    DbfTableLayout m_layout;
    bool m_isNew = false;
    std::wstring m_tablePath;
    std::wstring m_memoPath;
    OutputFile m_table;
    std::optional<MemoFileWriter> m_memo;
    std::string m_originalHeader; // of an existing table
    std::uint64_t m_originalLength = 0;
    bool m_hadEndMark = false;
    std::uint32_t m_recordCount = 0;
    std::uint64_t m_dataEnd = 0; // where the next record goes
    std::string m_buffer;        // records not yet written, from m_dataEnd - m_buffer.size()
    std::string m_row;
    std::string m_field;          // one field's bytes while SetValue encodes them, kept for the next
    std::vector<char> m_rowShort; // per column: a Varchar/Varbinary value shorter than its field
    bool m_rowOpen = false;
    bool m_failed = false;
    bool m_closed = true; // until Create or OpenForAppend succeed: a half-made writer writes nothing
};

} // namespace engine

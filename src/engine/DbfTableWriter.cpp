/*
 * Writes rows into a DBF table. A new table is built in temporary files and gets its name at
 * Close; an existing table is extended in place after its last record. Create and OpenForAppend
 * fill the layout, paths and files, and only then clear m_closed. BeginRow, SetValue and AddRow
 * build one record in m_row, which AddRow appends to m_buffer, and Flush writes that buffer so it
 * ends at m_dataEnd. Close runs Finish, which writes the end mark, the header's count and date,
 * finishes the memo writer and, for a new table, commits the memo file and then the table. A write
 * failure sets m_failed; every later call is then refused, and Close calls Abandon, which removes
 * the new files or restores the old length, end mark and header bytes.
 */
#include "DbfTableWriter.h"

#include "DbfFieldEncoding.h"
#include "DbfTableError.h"
#include "SqlStatement.h"

#include "platform/CodePage.h"
#include "platform/PathRules.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace engine {

namespace {

// AddRow writes the buffered records once they reach this many bytes, so the last record added may
// carry the buffer past it before the flush.
constexpr std::size_t kBufferLimit = 256 * 1024;
// The byte after the last record. OpenForAppend accepts a file one byte longer than its records
// only when that byte is this mark.
constexpr char kEndOfFile = 0x1A;

// The local calendar date, which goes into the header as the last update both at creation and
// again in Finish.
CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Out of space, over quota and a file too large all become DiskFull; any other errno becomes
// WriteFailed.
DbfTableError::Kind KindOf(int error) {
    return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? DbfTableError::Kind::DiskFull
                                                                  : DbfTableError::Kind::WriteFailed;
}

// One separator is added unless the folder already ends with one, so an empty folder yields the
// separator followed by the name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == platform::kPathSeparator) {
        return folder + name;
    }
    return folder + platform::kPathSeparator + name;
}

// The path without the extension of its file name.
std::wstring WithoutExtension(const std::wstring& path) {
    // A dot that comes before the last separator belongs to a folder name, so that path comes back
    // whole, as does a path with no dot. Otherwise everything from the last dot on is dropped.
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    const std::size_t dot = path.rfind(L'.');
    return (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) ? path
                                                                                       : path.substr(0, dot);
}

} // namespace

std::shared_ptr<DbfTableWriter> DbfTableWriter::Create(const std::wstring& folder,
                                                       const std::wstring& tableName, DbfFamily family,
                                                       std::vector<DbfColumn> columns) {
    // The name is checked, including the 255-byte limit on its native form with .dbf added, before
    // anything touches the disk.
    if (!IsValidTableName(tableName) || platform::ToNativePath(tableName + L".dbf").size() > 255) {
        throw DbfTableError(DbfTableError::Kind::InvalidDefinition, "invalid table name");
    }
    // The constructor is private, hence new. m_closed stays true until the end, so if a step below
    // raises, the dropped writer's Close does nothing.
    std::shared_ptr<DbfTableWriter> writer(new DbfTableWriter);
    writer->m_isNew = true;
    // ForNewTable may raise InvalidDefinition for the columns, and this happens before any file
    // exists.
    writer->m_layout =
        DbfTableLayout::ForNewTable(family, std::move(columns), platform::CodePage::GetProcessCodePage());
    writer->m_tablePath = JoinPath(folder, tableName + L".dbf");
    writer->m_memoPath = JoinPath(folder, tableName + writer->m_layout.MemoExtension());
    // A table of that name in any letter case of its extension is there
    // already, and so is a memo file this table would need.
    if (platform::FindFileIgnoringExtensionCase(writer->m_tablePath) ||
        (writer->m_layout.NeedsMemoFile() && platform::FindFileIgnoringExtensionCase(writer->m_memoPath))) {
        throw DbfTableError(DbfTableError::Kind::TableExists, "a table of that name exists");
    }
    try {
        writer->m_table = OutputFile::CreateTemporary(folder);
        // The header is written with a count of zero. Finish rewrites it with the real count, and
        // records start right after it.
        const std::string header = writer->m_layout.HeaderBytes(0, Today());
        writer->m_table.WriteAt(0, header.data(), header.size());
        writer->m_dataEnd = header.size();
        if (writer->m_layout.NeedsMemoFile()) {
            // A new memo writer is given the table's name, encoded in the table's code page.
            const std::string memoName = platform::CodePage::FromWide(tableName, writer->m_layout.CodePage());
            writer->m_memo.emplace(OutputFile::CreateTemporary(folder), writer->m_layout.Memo(), memoName);
        }
    } catch (const OutputFileError& error) {
        // The temporary files go with the writer.
        throw DbfTableError(KindOf(error.Error()), error.what(), error.Error());
    }
    // The writer becomes usable only now, with every file it needs open.
    writer->m_closed = false;
    return writer;
}

std::shared_ptr<DbfTableWriter> DbfTableWriter::OpenForAppend(const std::wstring& tablePath) {
    std::shared_ptr<DbfTableWriter> writer(new DbfTableWriter);
    writer->m_tablePath = tablePath;
    try {
        writer->m_table = OutputFile::OpenExisting(tablePath);
    } catch (const OutputFileError& error) {
        // A missing file is TableNotFound; any other failure to open the file is taken to mean the
        // table is in use.
        throw DbfTableError(error.Error() == ENOENT ? DbfTableError::Kind::TableNotFound
                                                    : DbfTableError::Kind::TableInUse,
                            error.what(), error.Error());
    }
    try {
        // The first 32 bytes are read to get the header length from bytes 8 and 9, little-endian;
        // the whole header is then read again at that length.
        std::string header(32, '\0');
        writer->m_originalLength = writer->m_table.Length();
        if (writer->m_table.ReadAt(0, header.data(), header.size()) < header.size()) {
            throw DbfTableError(DbfTableError::Kind::UnknownFormat, "the table header is too short");
        }
        // Example: bytes 8 and 9 holding 0x41 and 0x01 give 0x0141, a 321-byte header.
        header.resize(static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8);
        // A stated length under 33 is refused, and so is a file shorter than the length it states.
        if (header.size() < 33 || writer->m_table.ReadAt(0, header.data(), header.size()) < header.size()) {
            throw DbfTableError(DbfTableError::Kind::UnknownFormat, "the table header is too short");
        }
        writer->m_layout = DbfTableLayout::FromHeader(header, platform::CodePage::GetProcessCodePage());
        writer->m_originalHeader = header; // kept as it was until Close
        std::uint32_t count = 0;
        // The record count is bytes 4 to 7, little-endian, so it is built from byte 7 down.
        for (int i = 7; i >= 4; --i) {
            count = count << 8 | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
        }
        writer->m_recordCount = count;
        // This is where the records end by the header's count, computed in 64 bits so that a large
        // count times the record length cannot overflow. Example: a 321-byte header and 10 records
        // of 50 bytes give 821.
        const std::uint64_t end =
            header.size() +
            static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(writer->m_layout.RecordLength());
        char last = 0;
        // The read of the last byte happens only when the file is exactly one byte longer than the
        // records.
        const bool endMark = writer->m_originalLength == end + 1 &&
                             writer->m_table.ReadAt(end, &last, 1) == 1 && last == kEndOfFile;
        if (writer->m_originalLength != end && !endMark) {
            // Records beyond the header's count, or a cut record: adding
            // after the count would write over data.
            throw DbfTableError(DbfTableError::Kind::UnknownFormat,
                                "the table does not end where its header says");
        }
        // New records go at the old end, over the end mark if there was one; m_hadEndMark lets
        // Abandon put the mark back.
        writer->m_dataEnd = end;
        writer->m_hadEndMark = endMark;
        if (writer->m_layout.NeedsMemoFile()) {
            // The memo file is looked for beside the table, under the table's path with the
            // layout's memo extension in any letter case.
            const std::optional<std::wstring> memoPath = platform::FindFileIgnoringExtensionCase(
                WithoutExtension(tablePath) + writer->m_layout.MemoExtension());
            if (!memoPath) {
                throw DbfTableError(DbfTableError::Kind::UnknownFormat, "the table's memo file is missing");
            }
            writer->m_memoPath = *memoPath;
            // A failure to open the memo file is caught below and reported as TableInUse.
            writer->m_memo.emplace(OutputFile::OpenExisting(*memoPath), writer->m_layout.Memo());
        }
    } catch (const OutputFileError& error) {
        throw DbfTableError(DbfTableError::Kind::TableInUse, error.what(), error.Error());
    }
    writer->m_closed = false;
    return writer;
}

DbfTableWriter::~DbfTableWriter() {
    try {
        // Close may raise, but a destructor must not, so EngineError is dropped here. A failed
        // table is then abandoned without any report.
        Close();
    } catch (const EngineError&) {
    }
}

void DbfTableWriter::RequireUsable() const {
    // Each writing operation starts here. After a Close or a failure, the message tells which of
    // the two happened.
    if (m_closed || m_failed) {
        throw DbfTableError(DbfTableError::Kind::Closed,
                            m_closed ? "the table is closed" : "the table failed to write earlier");
    }
}

void DbfTableWriter::Fail(const OutputFileError& error) {
    // m_failed is set before raising, so every later call is refused and Close abandons the table.
    m_failed = true;
    throw DbfTableError(KindOf(error.Error()), error.what(), error.Error());
}

void DbfTableWriter::BeginRow() {
    RequireUsable();
    const auto& columns = m_layout.Columns();
    // The row starts as all spaces, including offset 0, the deletion flag, where a space marks the
    // record as not deleted. Starting a row replaces any row that was not added.
    m_row.assign(static_cast<std::size_t>(m_layout.RecordLength()), ' ');
    m_rowShort.assign(columns.size(), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Each field starts as the layout's blank. WriteBlankField's result becomes the column's
        // short flag, which AddRow uses for the Varchar/Varbinary bits.
        m_rowShort[i] =
            WriteBlankField(m_layout, columns[i], &m_row[static_cast<std::size_t>(columns[i].offset)]);
    }
    m_rowOpen = true;
}

void DbfTableWriter::SetValue(int column, const Value& value, DateOrder order) {
    RequireUsable();
    if (!m_rowOpen) {
        throw DbfTableError(DbfTableError::Kind::NoCurrentRow, "no row begun");
    }
    const auto& columns = m_layout.Columns();
    // Columns of type '0' are refused in the same way as indexes out of range.
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() || columns[column].type == '0') {
        throw DbfTableError(DbfTableError::Kind::ColumnNotFound, "no such column");
    }
    const DbfColumn& target = columns[static_cast<std::size_t>(column)];
    std::string& field = m_field;
    // The value is encoded into m_field and copied into the row only after EncodeField returns. A
    // value refused by a raise therefore leaves the row bytes and the short flag unchanged.
    field.assign(static_cast<std::size_t>(target.length), '\0');
    try {
        const bool isShort =
            EncodeField(m_layout, target, value, order, m_memo ? &*m_memo : nullptr, field.data());
        std::memcpy(&m_row[static_cast<std::size_t>(target.offset)], field.data(), field.size());
        m_rowShort[static_cast<std::size_t>(column)] = isShort;
    } catch (const OutputFileError& error) {
        // Only an OutputFileError fails the writer. Any other exception from EncodeField passes
        // through, and the row stays usable.
        Fail(error);
    }
}

void DbfTableWriter::AddRow() {
    RequireUsable();
    if (!m_rowOpen) {
        throw DbfTableError(DbfTableError::Kind::NoCurrentRow, "no row begun");
    }
    // A full 32-bit count is refused before the row is added, because the header could not hold
    // one more.
    if (m_recordCount == 0xFFFFFFFFu) {
        throw DbfTableError(DbfTableError::Kind::ValueTooLong, "the table holds as many records as it can");
    }
    if (const int nullFlags = m_layout.NullFlagsColumn(); nullFlags >= 0) {
        // One bit per Varchar/Varbinary field (set when its value is shorter
        // than the field) and one per nullable field (never set: nothing is
        // stored as null), in field order from the lowest bit.
        const auto& columns = m_layout.Columns();
        const DbfColumn& flagsColumn = columns[static_cast<std::size_t>(nullFlags)];
        char* bits = &m_row[static_cast<std::size_t>(flagsColumn.offset)];
        std::memset(bits, 0, static_cast<std::size_t>(flagsColumn.length));
        // Example: a Varchar whose value is short, a nullable N, then a full Varbinary take bits
        // 0, 1 and 2; only bit 0 is set, giving the byte 0x01.
        int bit = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].type == 'V' || columns[i].type == 'Q') {
                // Bits beyond the flags field's length still advance the counter, but they are not
                // stored.
                if (m_rowShort[i] && bit / 8 < flagsColumn.length) {
                    bits[bit / 8] = static_cast<char>(bits[bit / 8] | (1 << (bit % 8)));
                }
                ++bit;
            }
            if ((columns[i].flags & kFieldNullable) != 0 && columns[i].type != '0') {
                ++bit;
            }
        }
    }
    // The row counts as written once it is in the buffer, so m_dataEnd runs ahead of what is on
    // disk.
    m_buffer += m_row;
    m_dataEnd += m_row.size();
    ++m_recordCount;
    m_rowOpen = false;
    if (m_buffer.size() >= kBufferLimit) {
        Flush();
    }
}

void DbfTableWriter::Flush() {
    if (m_buffer.empty()) {
        return;
    }
    try {
        // m_dataEnd already counts the buffered bytes, so they go just before it.
        m_table.WriteAt(m_dataEnd - m_buffer.size(), m_buffer.data(), m_buffer.size());
    } catch (const OutputFileError& error) {
        // The buffer is cleared before Fail is called, because Fail never returns.
        m_buffer.clear();
        Fail(error);
    }
    m_buffer.clear();
}

void DbfTableWriter::Finish() {
    Flush();
    try {
        // The end mark goes where the next record would have gone, right after the last one.
        m_table.WriteAt(m_dataEnd, &kEndOfFile, 1);
        if (m_isNew) {
            // A new table's header is written whole again, now with the final count and today's
            // date.
            const std::string header = m_layout.HeaderBytes(m_recordCount, Today());
            m_table.WriteAt(0, header.data(), header.size());
        } else {
            // Only the first 8 bytes of an existing table are rewritten: its version, date and
            // count, taken from its own header as UpdateHeader patched it.
            std::string header = m_originalHeader;
            m_layout.UpdateHeader(header, m_recordCount, Today());
            m_table.WriteAt(0, header.data(), 8);
        }
        if (m_memo) {
            m_memo->Finish();
        }
        // An existing table already sits at its path, so there is nothing to commit.
        if (!m_isNew) {
            return;
        }
        // The memo file first: a reader finding the table finds its memos.
        // Should the table's name be taken meanwhile, Abandon removes the
        // memo file again.
        if (m_memo) {
            m_memo->File().Commit(m_memoPath);
        }
        m_table.Commit(m_tablePath);
    } catch (const OutputFileError& error) {
        m_failed = true;
        // EEXIST from a commit means that another file took the name after Create had checked it.
        throw DbfTableError(error.Error() == EEXIST ? DbfTableError::Kind::TableExists
                                                    : KindOf(error.Error()),
                            error.what(), error.Error());
    }
}

void DbfTableWriter::Abandon() noexcept {
    try {
        if (m_isNew) {
            // A new table exists only as temporary files, so removing them leaves nothing behind.
            m_table.Remove();
            if (m_memo) {
                m_memo->File().Remove();
            }
            return;
        }
        // Only bytes after the former end were written, and the header's
        // first bytes: cut the one off again and put the other back.
        m_table.Truncate(m_originalLength);
        if (m_hadEndMark) {
            // The first appended record overwrote the old end mark, so the mark is written back in
            // its old place.
            m_table.WriteAt(m_originalLength - 1, &kEndOfFile, 1);
        }
        m_table.WriteAt(0, m_originalHeader.data(), 8);
        if (m_memo) {
            // The memo writer undoes its own appends.
            m_memo->Rollback();
        }
    } catch (const EngineError&) {
    }
}

void DbfTableWriter::Close() {
    // Only the first Close does any work. It marks the writer closed before abandoning, so a raise
    // from it is final and a later Close returns at once.
    if (m_closed) {
        return;
    }
    // A row that was begun but not added is dropped.
    m_rowOpen = false;
    if (m_failed) {
        m_closed = true;
        Abandon();
        // Whatever call failed before has already raised; this raise tells the caller that the
        // table was not kept.
        throw DbfTableError(DbfTableError::Kind::WriteFailed,
                            "the table could not be written; nothing was kept");
    }
    try {
        Finish();
    } catch (const DbfTableError&) {
        m_closed = true;
        Abandon();
        throw;
    }
    m_closed = true;
    // The files are closed only after Finish has succeeded.
    m_table.Close();
    if (m_memo) {
        m_memo->File().Close();
    }
}

std::optional<DbfTableError>
DbfTableWriter::CloseAll(const std::vector<std::weak_ptr<DbfTableWriter>>& tables) {
    std::optional<DbfTableError> firstError;
    for (const auto& weak : tables) {
        // Tables already destroyed are skipped. Every live table is closed even after an earlier
        // one fails, and only the first error is returned.
        if (std::shared_ptr<DbfTableWriter> table = weak.lock()) {
            try {
                table->Close();
            } catch (const DbfTableError& error) {
                if (!firstError) {
                    firstError = error;
                }
            }
        }
    }
    return firstError;
}

} // namespace engine

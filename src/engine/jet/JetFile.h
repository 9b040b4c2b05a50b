#pragma once

#include "JetCell.h"
#include "JetColumn.h"
#include "LongValueWriter.h"
#include "PageStore.h"
#include "TableDefinition.h"
#include "platform/StagedFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::jet {

// A new Jet 4 database file, written as rows arrive. Each table keeps one
// data page in memory and each Memo/OLE column one long-value page; every
// other page goes to disk as soon as it is full. Close writes the catalog
// (every object with its owner and permissions), the system tables' indexes,
// the usage maps, the table definitions and the header, then renames the
// file from its temporary name to its own. A file dropped without Close is
// removed.
//
// All failures raise DaoError: kDatabaseExists (the path is taken),
// kInvalidPath (no such folder), kCreateTableRefused (a definition Jet
// refuses), kTableExists, kRecordTooLarge (a row wider than Jet allows), kDiskFull (no
// room, or the file would outgrow 2 GB), kCannotOpenFile (other file
// errors), and the value errors of EncodeValue. A refused row or value
// leaves the file as it was.
class JetFile final : public PageStore {
public:
    using TableId = std::size_t;

    explicit JetFile(const std::wstring& path);
    ~JetFile() override;
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // A user table. Its name must be a valid Jet name that no other table
    // has, nor one that sorts as the same in Jet's order (which ignores, for
    // one, U+200D); it needs 1 to 255 columns of valid, distinct names, Text
    // columns 1 to 255 characters long and Binary columns 1 to 255 bytes.
    TableId AddTable(const std::wstring& name, std::vector<JetColumn> columns);
    // Any table, the system tables included, by Jet's name comparison.
    std::optional<TableId> FindTable(const std::wstring& name) const;
    const TableDefinition& Definition(TableId table) const;
    std::uint32_t RowCount(TableId table) const;

    // One cell per column, in column order.
    void AddRow(TableId table, std::span<const JetCell> cells);
    // Calls `visit` with the cells of each row of the table, in the order they
    // were added. Memory stays at one page plus the largest value. With
    // `withLongValues` false, Memo and OLE cells come as NULL, unread.
    void ReadRows(TableId table, const std::function<void(const std::vector<JetCell>&)>& visit,
                  bool withLongValues = true);

    void Close();
    bool IsOpen() const { return !m_closed && m_file.IsOpen(); }
    const std::wstring& Path() const { return m_file.TargetPath(); }

    // PageStore
    std::uint32_t AllocatePage() override;
    void WritePage(std::uint32_t number, const Page& page) override;
    void ReadPage(std::uint32_t number, Page& page) const override;

private:
    struct Table;

    TableId AddTableUnchecked(const std::wstring& name, std::vector<JetColumn> columns, bool systemTable,
                              std::vector<IndexDefinition> indexes = {});
    void StoreRow(TableId table, std::span<const JetCell> cells);
    void Flush();
    void WriteCatalog();
    void WriteIndexes();
    void WriteMapsAndDefinitions();
    void WriteGlobalMap();
    void EnsureOpen() const;
    // Raises DaoError for a failing file operation.
    [[noreturn]] void FailFile(int error, const char* what) const;

    platform::StagedFile m_file;
    std::uint32_t m_pageCount = 0;
    double m_created = 0;
    bool m_closed = false;
    std::vector<std::unique_ptr<Table>> m_tables;
};

} // namespace engine::jet

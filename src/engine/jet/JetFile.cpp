/*
 * Builds a Jet 4 database file while its tables are filled, and lays down everything else only
 * when Close runs. The constructor creates the target and registers the system tables first, so
 * the first one's definition sits on page 2 and WriteCatalog can treat tables 0 and 1 as the
 * catalog and its permissions. AddTable and AddRow check input. StoreRow then encodes each row
 * onto the table's current data page, moves large Memo/OLE values to long-value pages and collects
 * index entries in memory. Close runs once and last: it writes catalog rows, indexes, usage maps,
 * definitions, the global map and the header, then commits.
 */
#include "JetFile.h"

#include "DataPage.h"
#include "DatabaseHeader.h"
#include "GeneralSortKey.h"
#include "IndexKey.h"
#include "IndexPages.h"
#include "JetDateTime.h"
#include "JetNames.h"
#include "JetText.h"
#include "LittleEndian.h"
#include "RowFormat.h"
#include "SystemCatalog.h"
#include "UsageMap.h"
#include "engine/EngineErrors.h"
#include "platform/FileException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::jet {

namespace {

// Fixed page roles: page 0 holds the header that Close writes last, page 1 the global usage map,
// page 2 the catalog definition and page 3 the first usage-map page. Allocation starts at page 4.
constexpr std::uint32_t kGlobalMapPage = 1;
constexpr std::uint32_t kCatalogDefinitionPage = 2;
constexpr std::uint32_t kFirstMapPage = 3;
constexpr std::uint32_t kFirstFreePage = 4;
// Passed to DataPage where a table would pass its definition page, for the global map page and for
// the usage-map pages.
constexpr std::uint32_t kGlobalMapOwner = 1;
constexpr std::uint32_t kMapOwner = 0;
// Pages kept back for what Close adds: catalog rows, usage maps and their
// bitmap pages.
constexpr std::uint32_t kCloseReserve = 1024;

// Fits a name into an error message: printable ASCII is kept and every other character becomes
// '?', so L"Tä" gives "T?".
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) {
        out.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
    }
    return out;
}

[[noreturn]] void RefuseDefinition(const std::string& why) {
    throw DaoError(dao::kCreateTableRefused, why);
}

} // namespace

// State of one table while the file is open. Each Memo/OLE column gets its own LongValueWriter,
// which draws its pages from this file as a PageStore.
struct JetFile::Table {
    Table(TableDefinition def, PageStore& store)
        : definition(std::move(def)), indexEntries(definition.Indexes().size()) {
        longValues.reserve(definition.LongValueColumns().size());
        for (std::size_t k = 0; k < definition.LongValueColumns().size(); ++k) {
            longValues.emplace_back(store);
        }
    }

    TableDefinition definition;
    std::vector<std::uint32_t> definitionPages;
    std::vector<std::uint32_t> dataPages;
    // The data page being filled, held in memory and written when it is full or on Flush;
    // currentNumber is its page number.
    std::optional<DataPage> current;
    std::uint32_t currentNumber = 0;
    std::vector<LongValueWriter> longValues; // one per Memo/OLE column, in column order
    std::uint32_t rowCount = 0;
    // Entries arrive unsorted, one per indexed row; WriteIndexes moves each list into
    // WriteIndexPages, which sorts it, and then clears the lists.
    std::vector<std::vector<IndexEntry>> indexEntries; // one list per index, until Close
    std::vector<IndexPages> indexPages;                // written by Close
};

// A failed create is turned into a DAO error by FailFile. m_pageCount starts past the four
// reserved pages before the system tables allocate their definition pages.
JetFile::JetFile(const std::wstring& path) {
    try {
        m_file.Create(path);
    } catch (const platform::FileException& e) {
        FailFile(e.Error(), "cannot create the database");
    }
    // Stamped into every catalog row that Close writes.
    m_created = JetNow();
    m_pageCount = kFirstFreePage;
    for (const SystemTableDefinition& table : SystemTables()) {
        AddTableUnchecked(table.name, table.columns, true, table.indexes);
    }
}

JetFile::~JetFile() = default; // the staged file removes an unfinished database

// Maps an errno to the nearest DAO error, cannot-open by default, and always throws. The message
// names the target path and gives the system's text for the error; AllocatePage passes EFBIG to
// get the disk-full code.
void JetFile::FailFile(int error, const char* what) const {
    long code = dao::kCannotOpenFile;
    switch (error) {
    case EEXIST:
        code = dao::kDatabaseExists;
        break;
    case ENOENT:
    case ENOTDIR:
        code = dao::kInvalidPath;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        code = dao::kDiskFull;
        break;
    default:
        break;
    }
    throw DaoError(code,
                   std::string(what) + ": " + Narrow(m_file.TargetPath()) + ": " + std::strerror(error));
}

// The file counts as closed once Close has started, and also when the underlying file is not open.
void JetFile::EnsureOpen() const {
    if (m_closed || !m_file.IsOpen()) {
        throw DaoError(dao::kObjectClosed, "the database is closed");
    }
}

// Page numbers are handed out in order and never reused; at kMaxPages the call throws a disk-full
// error instead.
std::uint32_t JetFile::AllocatePage() {
    if (m_pageCount >= kMaxPages) {
        FailFile(EFBIG, "the database has reached 2 GB");
    }
    return m_pageCount++;
}

void JetFile::WritePage(std::uint32_t number, const Page& page) {
    try {
        m_file.WriteAt(static_cast<std::uint64_t>(number) * kPageSize, page.data(), page.size());
    } catch (const platform::FileException& e) {
        FailFile(e.Error(), "cannot write");
    }
}

// The part of a page beyond what the file holds reads as zeros rather than failing.
void JetFile::ReadPage(std::uint32_t number, Page& page) const {
    try {
        const std::size_t got =
            m_file.ReadAt(static_cast<std::uint64_t>(number) * kPageSize, page.data(), page.size());
        std::fill(page.begin() + static_cast<std::ptrdiff_t>(got), page.end(), 0);
    } catch (const platform::FileException& e) {
        FailFile(e.Error(), "cannot read");
    }
}

// Called directly for the system tables and by AddTable after its checks. Only the index check is
// done here.
JetFile::TableId JetFile::AddTableUnchecked(const std::wstring& name, std::vector<JetColumn> columns,
                                            bool systemTable, std::vector<IndexDefinition> indexes) {
    // Refused here rather than when a row comes that it could not key.
    for (const IndexDefinition& index : indexes) {
        const std::string refusal = IndexRefusal(index, columns);
        if (!refusal.empty()) {
            RefuseDefinition("index \"" + Narrow(index.name) + "\": " + refusal);
        }
    }
    auto table = std::make_unique<Table>(
        TableDefinition(name, std::move(columns), systemTable, std::move(indexes)), *this);
    // All definition pages of a table are taken now, in order, before any of its data pages.
    const std::size_t pages = table->definition.PageCount();
    for (std::size_t p = 0; p < pages; ++p) {
        // The catalog's definition starts on page 2, where every reader looks for it.
        table->definitionPages.push_back(m_tables.empty() && p == 0 ? kCatalogDefinitionPage
                                                                    : AllocatePage());
    }
    m_tables.push_back(std::move(table));
    // A TableId is the position in m_tables; tables are never removed, so an id stays valid.
    return m_tables.size() - 1;
}

JetFile::TableId JetFile::AddTable(const std::wstring& name, std::vector<JetColumn> columns) {
    EnsureOpen();
    if (!IsValidJetName(name)) {
        RefuseDefinition("invalid table name \"" + Narrow(name) + "\"");
    }
    // The catalog's index of names takes no two that key alike.
    const std::vector<std::uint8_t> key = GeneralSortKey(name);
    // Two names clash when SameJetName matches or their General sort keys are equal, so names that
    // the sort order keys alike are refused even if they differ.
    for (const auto& table : m_tables) {
        if (SameJetName(table->definition.Name(), name) || GeneralSortKey(table->definition.Name()) == key) {
            throw DaoError(dao::kTableExists, "table \"" + Narrow(name) + "\" already exists");
        }
    }
    if (columns.empty() || columns.size() > kMaxColumns) {
        RefuseDefinition("a table needs 1 to 255 columns, not " + std::to_string(columns.size()));
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const JetColumn& column = columns[i];
        if (!IsValidJetName(column.name)) {
            RefuseDefinition("invalid column name \"" + Narrow(column.name) + "\"");
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameJetName(columns[j].name, column.name)) {
                RefuseDefinition("column \"" + Narrow(column.name) + "\" defined twice");
            }
        }
        // Only Text and Binary take a size from the column, and both are held to 1 through
        // kMaxTextLength.
        if ((column.type == JetType::Text || column.type == JetType::Binary) &&
            (column.size < 1 || column.size > kMaxTextLength)) {
            RefuseDefinition("column size " + std::to_string(column.size) + " outside 1 to 255");
        }
    }
    return AddTableUnchecked(name, std::move(columns), false);
}

// A linear search by SameJetName only, unlike AddTable's clash test, which also compares sort
// keys.
std::optional<JetFile::TableId> JetFile::FindTable(const std::wstring& name) const {
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        if (SameJetName(m_tables[i]->definition.Name(), name)) {
            return i;
        }
    }
    return std::nullopt;
}

const TableDefinition& JetFile::Definition(TableId table) const {
    return m_tables.at(table)->definition;
}

std::uint32_t JetFile::RowCount(TableId table) const {
    return m_tables.at(table)->rowCount;
}

// StoreRow skips the open check, so Close can still add catalog rows after it has marked the file
// closed.
void JetFile::AddRow(TableId id, std::span<const JetCell> cells) {
    EnsureOpen();
    StoreRow(id, cells);
}

void JetFile::StoreRow(TableId id, std::span<const JetCell> cells) {
    Table& table = *m_tables.at(id);
    const TableDefinition& def = table.definition;
    const auto& columns = def.Columns();
    if (cells.size() != columns.size()) {
        throw DaoError(dao::kConversionError, "a row needs one value per column");
    }
    // Every cell is encoded first, so if EncodeValue throws, nothing of the row has reached a
    // page.
    std::vector<EncodedValue> values(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        values[i] = EncodeValue(columns[i], cells[i]);
    }

    // Memo/OLE values: small ones stay in the row while it has room, the rest
    // go to long-value pages and leave a 12-byte reference.
    const auto& longColumns = def.LongValueColumns();
    std::vector<std::vector<std::uint8_t>> content(longColumns.size());
    std::vector<bool> offRow(longColumns.size(), false);
    // Each present long value is first placed inline, or as a zeroed reference of kLongValueHeader
    // bytes when it is too big, so RowLength counts the reference size for the values going off
    // the row.
    for (std::size_t k = 0; k < longColumns.size(); ++k) {
        EncodedValue& value = values[longColumns[k]];
        if (!value.present) {
            continue;
        }
        content[k] = std::move(value.bytes);
        offRow[k] = content[k].size() > kMaxInlineLongValue;
        value.bytes =
            offRow[k] ? std::vector<std::uint8_t>(kLongValueHeader, 0) : LongValueWriter::Inline(content[k]);
    }
    // Then inline values move off the row one column at a time, in column order, until the row
    // fits; empty values are never moved.
    for (std::size_t k = 0; k < longColumns.size() && RowLength(def, values) > kMaxRowSize; ++k) {
        EncodedValue& value = values[longColumns[k]];
        if (value.present && !offRow[k] && !content[k].empty()) {
            offRow[k] = true;
            value.bytes.assign(kLongValueHeader, 0);
        }
    }
    const std::size_t length = RowLength(def, values);
    if (length > kMaxRowSize) {
        throw DaoError(dao::kRecordTooLarge, "row of " + std::to_string(length) +
                                                 " bytes; Jet stores at most " + std::to_string(kMaxRowSize));
    }
    // Counts the new data page, the reserve Close needs and, for each off-row value of n bytes, n
    // / kMaxChainChunk + 1 pages. With a chunk of C bytes, a value of 2C bytes counts 3.
    std::uint64_t pagesNeeded = 1 + kCloseReserve;
    for (std::size_t k = 0; k < longColumns.size(); ++k) {
        pagesNeeded += offRow[k] ? content[k].size() / kMaxChainChunk + 1 : 0;
    }
    if (m_pageCount + pagesNeeded > kMaxPages) {
        throw DaoError(dao::kDiskFull, "the row would take the database beyond 2 GB");
    }

    // Long values are stored only after every check has passed, so a refused row leaves no
    // long-value pages behind.
    for (std::size_t k = 0; k < longColumns.size(); ++k) {
        if (offRow[k]) {
            const LongValueReference ref = table.longValues[k].Store(content[k]);
            values[longColumns[k]].bytes.assign(ref.begin(), ref.end());
        }
    }
    const std::vector<std::uint8_t> row = EncodeRow(def, values);
    // A full page is written out before a new one is allocated; the new page names the table's
    // first definition page as its owner.
    if (!table.current || !table.current->HasRoomFor(row.size())) {
        if (table.current) {
            WritePage(table.currentNumber, table.current->Bytes());
        }
        table.currentNumber = AllocatePage();
        table.current.emplace(table.definitionPages.front());
        table.dataPages.push_back(table.currentNumber);
    }
    // The pointer joins the page number and the row's slot, the form IndexEntry.row holds.
    const std::uint32_t pointer = RowPointer(table.currentNumber, table.current->Add(row));
    ++table.rowCount;
    const auto& indexes = def.Indexes();
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        // An index that ignores NULLs gets no entry for a row whose indexed cells are all NULL.
        // Keys come from the cells as given, not from the encoded values.
        if (HasIndexEntry(indexes[k], columns, cells)) {
            table.indexEntries[k].push_back({IndexKey(indexes[k], columns, cells), pointer});
        }
    }
}

// The current pages stay in memory, so filling goes on and each page is written again later.
void JetFile::Flush() {
    for (const auto& table : m_tables) {
        if (table->current) {
            WritePage(table->currentNumber, table->current->Bytes());
        }
        for (LongValueWriter& writer : table->longValues) {
            writer.Flush();
        }
    }
}

// Reads go to disk after a Flush, so rows still held in memory are seen as well.
void JetFile::ReadRows(TableId id, const std::function<void(const std::vector<JetCell>&)>& visit,
                       bool withLongValues) {
    EnsureOpen();
    Flush();
    const Table& table = *m_tables.at(id);
    const TableDefinition& def = table.definition;
    const auto& columns = def.Columns();
    const std::vector<std::uint32_t> pages = table.dataPages;
    Page page{};
    std::vector<EncodedValue> values;
    std::vector<JetCell> cells(columns.size());
    for (std::uint32_t number : pages) {
        ReadPage(number, page);
        // Offset 12 of a data page holds its row count.
        const std::size_t rows = GetU16(page.data() + 12);
        for (std::size_t r = 0; r < rows; ++r) {
            if (!DecodeRow(def, DataPage::RowOf(page, r), values)) {
                throw DaoError(dao::kCannotOpenFile, "unreadable row on page " + std::to_string(number));
            }
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (!IsLongValue(columns[i].type) || !values[i].present) {
                    cells[i] = DecodeValue(columns[i], values[i]);
                    continue;
                }
                // Without withLongValues, a present Memo/OLE value reads as NULL and is not
                // fetched.
                if (!withLongValues) {
                    cells[i] = std::monostate{};
                    continue;
                }
                std::optional<std::vector<std::uint8_t>> content =
                    LongValueWriter::Read(*this, values[i].bytes);
                if (!content) {
                    throw DaoError(dao::kCannotOpenFile,
                                   "unreadable long value on page " + std::to_string(number));
                }
                // Memo content is decoded as text; OLE Object bytes are returned as read.
                if (columns[i].type == JetType::Memo) {
                    cells[i] = DecodeText(*content);
                } else {
                    cells[i] = std::move(*content);
                }
            }
            visit(cells);
        }
    }
}

// Adds a catalog row for each standard object and for every table, then each object's permission
// rows. It uses StoreRow, so these rows also get index entries, which is why it must run before
// Flush and WriteIndexes.
void JetFile::WriteCatalog() {
    const TableId catalog = 0;
    const TableId permissions = 1;
    std::vector<CatalogObject> objects = StandardCatalogObjects();
    const auto& systemTables = SystemTables();
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        // Tables at positions below the system table count are described by SystemTableObject,
        // which holds because the constructor adds them first and in the order SystemTables gives.
        const std::uint32_t page = m_tables[i]->definitionPages.front();
        objects.push_back(i < systemTables.size() ? SystemTableObject(systemTables[i], page)
                                                  : UserTableObject(m_tables[i]->definition.Name(), page));
    }
    for (const CatalogObject& object : objects) {
        StoreRow(catalog, CatalogRow(object, m_created));
    }
    for (const CatalogObject& object : objects) {
        for (const Permission& permission : object.permissions) {
            StoreRow(permissions, PermissionRow(object.id, permission));
        }
    }
}

// indexPages ends up in the order of the table's indexes, and WriteMapsAndDefinitions passes them
// to Build in that order.
void JetFile::WriteIndexes() {
    for (const auto& table : m_tables) {
        for (std::vector<IndexEntry>& entries : table->indexEntries) {
            table->indexPages.push_back(
                WriteIndexPages(std::move(entries), table->definitionPages.front(), *this));
        }
        table->indexEntries.clear();
    }
}

// Writes one usage-map row per set of pages, packed into map pages starting at page 3, and then
// each table's definition pages, which need the row pointers of those maps.
void JetFile::WriteMapsAndDefinitions() {
    std::uint32_t mapNumber = kFirstMapPage;
    DataPage mapPage(kMapOwner);
    const PageAllocator allocate = [this] { return AllocatePage(); };
    // Each map's page list is sorted first. BuildUsageMap may allocate bitmap pages, and they are
    // written before the row that refers to them.
    auto addMap = [&](std::vector<std::uint32_t> pages) {
        std::sort(pages.begin(), pages.end());
        const UsageMapImage image = BuildUsageMap(pages, allocate);
        for (const auto& [number, bitmap] : image.bitmapPages) {
            WritePage(number, bitmap);
        }
        if (!mapPage.HasRoomFor(image.row.size())) {
            WritePage(mapNumber, mapPage.Bytes());
            mapNumber = AllocatePage();
            mapPage = DataPage(kMapOwner);
        }
        return RowPointer(mapNumber, mapPage.Add(image.row));
    };
    // The free-space map lists at most one page: the one still being filled.
    auto pageWithRoom = [](std::optional<std::uint32_t> page) {
        return page ? std::vector<std::uint32_t>{*page} : std::vector<std::uint32_t>{};
    };

    for (const auto& table : m_tables) {
        TableMaps maps;
        maps.owned = addMap(table->dataPages);
        maps.free = addMap(pageWithRoom(table->current ? std::optional(table->currentNumber) : std::nullopt));
        for (const LongValueWriter& writer : table->longValues) {
            const std::uint32_t owned = addMap(writer.Pages());
            maps.longValue.emplace_back(owned, addMap(pageWithRoom(writer.CurrentPage())));
        }
        std::vector<IndexPlacement> indexes;
        for (const IndexPages& index : table->indexPages) {
            indexes.push_back({addMap(index.pages), index.root, index.distinctKeys});
        }
        const std::vector<Page> pages =
            table->definition.Build(table->rowCount, maps, indexes, table->definitionPages);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            WritePage(table->definitionPages[p], pages[p]);
        }
    }
    // The last map page is written only here, after every table has added its maps.
    WritePage(mapNumber, mapPage.Bytes());
}

void JetFile::WriteGlobalMap() {
    // A map beyond 512 pages needs bitmap pages of its own, which it must
    // count as used: settle their number first.
    std::uint32_t extra = 0;
    if (m_pageCount > kInlineMapPages) {
        for (;;) {
            const std::uint32_t total = m_pageCount + extra;
            // Iterates to a fixed point: extra is the number of bitmap pages needed to cover all
            // pages including those bitmap pages themselves. When the total just passes a multiple
            // of kBitmapPagePages, the added page raises the count once more.
            const std::uint32_t needed = (total - 1) / kBitmapPagePages + 1;
            if (needed == extra) {
                break;
            }
            extra = needed;
        }
    }
    std::uint32_t next = m_pageCount;
    // The bitmap pages are numbered right after the last allocated page and counted in m_pageCount
    // before the map is built, so the map marks them used.
    m_pageCount += extra;
    const UsageMapImage image = BuildFreePageMap(m_pageCount, [&next] { return next++; });
    for (const auto& [number, bitmap] : image.bitmapPages) {
        WritePage(number, bitmap);
    }
    DataPage page(kGlobalMapOwner);
    page.Add(image.row);
    // A second usage-map row of zero bytes follows the free-page map on page 1.
    page.Add(std::vector<std::uint8_t>(kUsageMapRowSize, 0));
    WritePage(kGlobalMapPage, page.Bytes());
}

void JetFile::Close() {
    EnsureOpen();
    m_closed = true; // also after a failure: the catalog rows must not be added twice
    // Order matters here. Catalog rows must exist before Flush and WriteIndexes, and index pages
    // before the maps that list them. All allocation must end before WriteGlobalMap counts pages,
    // and the header goes last, onto page 0.
    WriteCatalog();
    Flush();
    WriteIndexes();
    WriteMapsAndDefinitions();
    WriteGlobalMap();
    WritePage(0, BuildDatabaseHeader());
    try {
        // A throw anywhere before this leaves the database uncommitted, and m_closed, already set,
        // refuses a second Close.
        m_file.Commit();
    } catch (const platform::FileException& e) {
        FailFile(e.Error(), "cannot finish the database");
    }
}

} // namespace engine::jet

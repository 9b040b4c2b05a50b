#pragma once

#include "ValueText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The two families of DBF tables the engine writes.
enum class DbfFamily {
    Dbase,  // dBASE III layout (0x03), or dBASE IV with a .dbt memo file (0x8B)
    FoxPro, // Visual FoxPro (0x30, 0x32 with Varchar/Varbinary) with an .fpt memo file
};

enum class MemoFormat { None, DbaseIII, DbaseIV, FoxPro };

// FoxPro field flags (descriptor byte 18).
inline constexpr std::uint8_t kFieldSystem = 0x01;
inline constexpr std::uint8_t kFieldNullable = 0x02;
inline constexpr std::uint8_t kFieldBinary = 0x04;

// One column of a table: what a family's type map makes of a type word, and
// where the layout puts it.
struct DbfColumn {
    std::wstring name; // the name the column was declared with (and is looked up by)
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::uint8_t flags = 0;

    std::string storedName; // the descriptor's name bytes (at most 10)
    int offset = 0;         // of the field in the record; the deletion flag is at 0
};

// The layout of one table: header, descriptors, record, memo file.
class DbfTableLayout {
public:
    // A new table of the family with these columns; names are encoded in the
    // code page (cut to 10 bytes) and must stay distinct. Raises
    // DbfTableError(InvalidDefinition).
    static DbfTableLayout ForNewTable(DbfFamily family, std::vector<DbfColumn> columns, int codePage);
    // The layout an existing table's header describes (`header` holds at
    // least its header length). Raises DbfTableError(UnknownFormat) for a
    // table rows cannot safely be added to.
    static DbfTableLayout FromHeader(std::string_view header, int processCodePage);

    // The header bytes of a new table holding `recordCount` records.
    std::string HeaderBytes(std::uint32_t recordCount, const CivilDate& lastUpdate) const;
    // Patches count and date into an existing header.
    void UpdateHeader(std::string& header, std::uint32_t recordCount, const CivilDate& lastUpdate) const;

    DbfFamily Family() const { return m_family; }
    std::uint8_t Version() const { return m_version; }
    int HeaderLength() const { return m_headerLength; }
    int RecordLength() const { return m_recordLength; }
    int CodePage() const { return m_codePage; }
    MemoFormat Memo() const { return m_memo; }
    bool NeedsMemoFile() const { return m_memo != MemoFormat::None; }
    const std::vector<DbfColumn>& Columns() const { return m_columns; }
    // The index of the column by name: exact, then ignoring ASCII letter case,
    // then by the name cut to 10 bytes; -1 when there is none. The system
    // column _NullFlags is never found.
    int FindColumn(const std::wstring& name) const;
    // Index of _NullFlags, or -1.
    int NullFlagsColumn() const { return m_nullFlagsColumn; }
    // B holds a double (FoxPro) rather than a binary memo (dBASE).
    bool DoubleInB() const { return m_family == DbfFamily::FoxPro; }
    // The blank of a logical field: '?' in dBASE tables, ' ' in FoxPro tables.
    char LogicalBlank() const { return m_family == DbfFamily::FoxPro ? ' ' : '?'; }
    // The memo file's extension, lower case (".dbt", ".fpt").
    const wchar_t* MemoExtension() const { return m_memo == MemoFormat::FoxPro ? L".fpt" : L".dbt"; }

private:
    void PlaceColumns();

    DbfFamily m_family = DbfFamily::Dbase;
    std::uint8_t m_version = 0x03;
    std::uint8_t m_codePageMark = 0;
    std::uint8_t m_tableFlags = 0;
    int m_codePage = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    MemoFormat m_memo = MemoFormat::None;
    std::vector<DbfColumn> m_columns;
    int m_nullFlagsColumn = -1;
};

} // namespace engine

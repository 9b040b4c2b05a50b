/*
 * Describes the header of a DBF table. ForNewTable checks a column list and builds the layout of a
 * new dBASE or FoxPro table. FromHeader reads the layout of an existing table and refuses anything
 * rows cannot be added to. HeaderBytes and UpdateHeader write the layout back. Both builders end
 * in PlaceColumns, which gives each column its byte offset after the record's leading byte.
 * FindColumn maps a caller's name to a column index, skipping the hidden '0' column.
 */
#include "DbfTableLayout.h"

#include "AsciiText.h"
#include "DbfCodePageMark.h"
#include "DbfTableError.h"
#include "ExactText.h"

#include "platform/CodePage.h"

#include <cstring>

namespace engine {

namespace {

// The fixed part of the header before the descriptors is 32 bytes, and so is each field
// descriptor.
constexpr int kDescriptorSize = 32;
// A FoxPro header has this many bytes after the descriptor terminator, and they count toward the
// header length.
constexpr int kBacklinkSize = 263;
constexpr int kMaxColumns = 255;
// A stored name has at most 10 bytes, so it fits before the descriptor's type byte at offset 11
// with room for a zero.
constexpr std::size_t kMaxNameBytes = 10;

[[noreturn]] void Refuse(const std::string& why) {
    throw DbfTableError(DbfTableError::Kind::InvalidDefinition, why);
}

[[noreturn]] void Unknown(const std::string& why) {
    throw DbfTableError(DbfTableError::Kind::UnknownFormat, why);
}

bool IsMemoType(char type, DbfFamily family) {
    return type == 'M' || type == 'G' || type == 'P' || type == 'W' ||
           (type == 'B' && family == DbfFamily::Dbase);
}

bool IsVarLength(char type) {
    return type == 'V' || type == 'Q';
}

// The descriptor name: the name's bytes, cut to 10 bytes at a character
// boundary. Nothing when a character has no encoding.
std::optional<std::string> DescriptorName(const std::wstring& name, int codePage) {
    std::optional<std::string> whole = EncodeExactly(name, codePage);
    // A name of at most 10 bytes is kept whole; a longer one becomes its longest prefix whose
    // bytes fit.
    if (!whole || whole->size() <= kMaxNameBytes) {
        return whole;
    }
    std::string cut;
    // Prefixes grow one character at a time, so a character's bytes are never split: with 2-byte
    // characters, a 6-character name stops at 5 characters, 10 bytes.
    for (std::size_t length = 1; length <= name.size(); ++length) {
        std::optional<std::string> prefix =
            EncodeExactly(std::wstring_view(name).substr(0, length), codePage);
        if (!prefix || prefix->size() > kMaxNameBytes) {
            break;
        }
        cut = std::move(*prefix);
    }
    return cut;
}

std::uint16_t Le16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

void PutLe16(std::string& bytes, std::size_t offset, std::uint32_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    PutLe16(bytes, offset, value & 0xFFFF);
    PutLe16(bytes, offset + 2, value >> 16);
}

} // namespace

DbfTableLayout DbfTableLayout::ForNewTable(DbfFamily family, std::vector<DbfColumn> columns, int codePage) {
    if (columns.empty()) {
        Refuse("a table needs at least one column");
    }
    if (columns.size() > static_cast<std::size_t>(kMaxColumns)) {
        Refuse("more than 255 columns");
    }
    DbfTableLayout layout;
    layout.m_family = family;
    layout.m_codePage = codePage;
    layout.m_codePageMark = CodePageMarkFor(codePage);
    int varLengthColumns = 0;
    bool memo = false;
    bool doubles = false;
    for (DbfColumn& column : columns) {
        if (column.name.empty()) {
            Refuse("empty column name");
        }
        for (wchar_t c : column.name) {
            if (c < 0x20 || c == 0x7F) {
                Refuse("a column name holds a control character");
            }
        }
        std::optional<std::string> stored = DescriptorName(column.name, codePage);
        // An empty result means not even the first character fits into 10 bytes.
        if (!stored || stored->empty()) {
            Refuse("a column name has no encoding in the code page");
        }
        column.storedName = std::move(*stored);
        // Length and decimals must each fit into one descriptor byte, so both are limited to 255
        // and the length must be at least 1.
        if (column.length < 1 || column.length > 255 || column.decimals < 0 || column.decimals > 255) {
            Refuse("a column size out of range");
        }
        varLengthColumns += IsVarLength(column.type) ? 1 : 0;
        memo = memo || IsMemoType(column.type, family);
        doubles = doubles || (column.type == 'B' && family == DbfFamily::FoxPro);
    }
    if (family == DbfFamily::FoxPro && varLengthColumns > 0) {
        // One bit per Varchar/Varbinary column tells that its value is shorter
        // than the field (its length then stands in the field's last byte).
        DbfColumn nullFlags;
        nullFlags.name = L"_NullFlags";
        nullFlags.storedName = "_NullFlags";
        nullFlags.type = '0';
        // One bit per variable-length column, rounded up to whole bytes: 9 such columns need 2
        // bytes.
        nullFlags.length = (varLengthColumns + 7) / 8;
        nullFlags.flags = kFieldSystem | kFieldBinary;
        columns.push_back(std::move(nullFlags));
        layout.m_nullFlagsColumn = static_cast<int>(columns.size()) - 1;
    }
    // Names are compared as stored and without regard to ASCII case. Two names that cut to the
    // same 10 bytes, or differ only in case, are refused, and so is a user column named like
    // _NullFlags once that column is added.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (EqualsIgnoringAsciiCase(columns[i].storedName, columns[j].storedName)) {
                Refuse("two columns have the same name");
            }
        }
    }
    layout.m_columns = std::move(columns);
    if (family == DbfFamily::Dbase) {
        // A dBASE table with any memo column gets version 0x8B and a dBASE IV memo file; otherwise
        // it gets 0x03 and no memo file.
        layout.m_version = memo ? 0x8B : 0x03;
        layout.m_memo = memo ? MemoFormat::DbaseIV : MemoFormat::None;
        // 32 fixed bytes, 32 bytes per descriptor and one terminator: 3 columns give 32 + 96 + 1 =
        // 129 bytes.
        layout.m_headerLength =
            kDescriptorSize + kDescriptorSize * static_cast<int>(layout.m_columns.size()) + 1;
    } else {
        layout.m_version = varLengthColumns > 0 ? 0x32 : 0x30;
        // A B (double) column needs no memo, but readers look for the file.
        layout.m_memo = (memo || doubles) ? MemoFormat::FoxPro : MemoFormat::None;
        // Table flag 0x02 is set only for true memo columns, not when the memo file exists only
        // because of B columns.
        layout.m_tableFlags = memo ? 0x02 : 0x00;
        // FoxPro adds the trailing bytes, so 3 columns give 129 + 263 = 392 bytes.
        layout.m_headerLength =
            kDescriptorSize + kDescriptorSize * static_cast<int>(layout.m_columns.size()) + 1 + kBacklinkSize;
    }
    layout.PlaceColumns();
    const int maxRecord = family == DbfFamily::FoxPro ? 65500 : 65535;
    if (layout.m_recordLength > maxRecord) {
        Refuse("the record is wider than the format allows");
    }
    return layout;
}

void DbfTableLayout::PlaceColumns() {
    // Offsets start at 1 because byte 0 of each record belongs to no column. Columns of lengths 10
    // and 5 get offsets 1 and 11 and a record length of 16.
    int offset = 1;
    for (DbfColumn& column : m_columns) {
        column.offset = offset;
        offset += column.length;
    }
    m_recordLength = offset;
}

DbfTableLayout DbfTableLayout::FromHeader(std::string_view header, int processCodePage) {
    // The 32 fixed bytes plus at least one terminator byte must be present before anything is
    // read.
    if (header.size() < 33) {
        Unknown("the table header is too short");
    }
    DbfTableLayout layout;
    layout.m_version = static_cast<std::uint8_t>(header[0]);
    // Only these versions are accepted. 0x83 and 0x8B bring their memo format with them; a FoxPro
    // table's memo format is decided after its fields are read.
    switch (layout.m_version) {
    case 0x03:
        layout.m_family = DbfFamily::Dbase;
        break;
    case 0x83:
        layout.m_family = DbfFamily::Dbase;
        layout.m_memo = MemoFormat::DbaseIII;
        break;
    case 0x8B:
        layout.m_family = DbfFamily::Dbase;
        layout.m_memo = MemoFormat::DbaseIV;
        break;
    case 0x30:
    case 0x32:
        layout.m_family = DbfFamily::FoxPro;
        break;
    default:
        Unknown("rows cannot be added to a table of this version");
    }
    layout.m_headerLength = Le16(header, 8);
    const int recordLength = Le16(header, 10);
    layout.m_tableFlags = static_cast<std::uint8_t>(header[28]);
    layout.m_codePageMark = static_cast<std::uint8_t>(header[29]);
    const int markedCodePage = CodePageOfMark(layout.m_codePageMark);
    // A mark with no known or supported code page falls back to the process code page, so names
    // and texts can still be decoded.
    layout.m_codePage = (markedCodePage != 0 && platform::CodePage::IsSupported(markedCodePage))
                            ? markedCodePage
                            : processCodePage;
    // Descriptors are read only within the smaller of the buffer and the header length the file
    // declares.
    const std::size_t limit =
        std::min<std::size_t>(header.size(), static_cast<std::size_t>(layout.m_headerLength));
    std::size_t at = kDescriptorSize;
    bool memo = false;
    // Reading stops at the 0x0D terminator; a descriptor that would cross the limit means the
    // terminator is missing.
    for (; at < limit && header[at] != '\x0D'; at += kDescriptorSize) {
        if (at + kDescriptorSize > limit) {
            Unknown("the field list has no end mark");
        }
        const std::string_view descriptor = header.substr(at, kDescriptorSize);
        DbfColumn column;
        // The name ends at its first zero byte, or after 11 bytes when there is none.
        column.storedName =
            std::string(descriptor.substr(0, std::min(descriptor.find('\0'), std::size_t{11})));
        column.name = platform::CodePage::ToWide(column.storedName, layout.m_codePage);
        column.type = descriptor[11];
        column.length = static_cast<unsigned char>(descriptor[16]);
        column.decimals = static_cast<unsigned char>(descriptor[17]);
        // Only FoxPro descriptors carry field flags, at byte 18; dBASE flags are taken as 0.
        column.flags = layout.m_family == DbfFamily::FoxPro ? static_cast<std::uint8_t>(descriptor[18]) : 0;
        static const std::string_view known = "CNFLDMGPBIYTVQ0";
        if (column.length == 0 || known.find(column.type) == std::string_view::npos) {
            Unknown("a field of a type rows cannot be written to");
        }
        if ((column.flags & 0x08) != 0) {
            Unknown("an auto-increment field");
        }
        if (column.type == '0') {
            layout.m_nullFlagsColumn = static_cast<int>(layout.m_columns.size());
        }
        memo = memo || IsMemoType(column.type, layout.m_family);
        layout.m_columns.push_back(std::move(column));
    }
    // Reaching the limit without a terminator, or finding a terminator right after the fixed part,
    // leaves no table that rows can be added to.
    if (at >= limit || layout.m_columns.empty()) {
        Unknown("the field list has no end mark");
    }
    // The header must hold the terminator and, for FoxPro, the 263 bytes after it. The field
    // lengths must add up to the record length the file declares before any rows are written.
    const int minimumHeader =
        static_cast<int>(at) + 1 + (layout.m_family == DbfFamily::FoxPro ? kBacklinkSize : 0);
    layout.PlaceColumns();
    if (layout.m_recordLength != recordLength || layout.m_headerLength < minimumHeader) {
        Unknown("the header's lengths do not match its fields");
    }
    if (layout.m_family == DbfFamily::FoxPro) {
        // A FoxPro table's memo format follows from its fields alone; a dBASE table with memo
        // fields must already declare a memo file through its version.
        layout.m_memo = memo ? MemoFormat::FoxPro : MemoFormat::None;
    } else if (memo && layout.m_memo == MemoFormat::None) {
        Unknown("memo fields in a table without a memo file");
    }
    return layout;
}

std::string DbfTableLayout::HeaderBytes(std::uint32_t recordCount, const CivilDate& lastUpdate) const {
    // The header starts zero-filled, so every byte not set below, including the rest of each name
    // field, is zero.
    std::string header(static_cast<std::size_t>(m_headerLength), '\0');
    header[0] = static_cast<char>(m_version);
    PutLe16(header, 8, static_cast<std::uint32_t>(m_headerLength));
    PutLe16(header, 10, static_cast<std::uint32_t>(m_recordLength));
    header[28] = static_cast<char>(m_tableFlags);
    header[29] = static_cast<char>(m_codePageMark);
    UpdateHeader(header, recordCount, lastUpdate);
    std::size_t at = kDescriptorSize;
    for (const DbfColumn& column : m_columns) {
        std::memcpy(&header[at], column.storedName.data(), column.storedName.size());
        header[at + 11] = column.type;
        if (m_family == DbfFamily::FoxPro) {
            // FoxPro descriptors also store the field's offset in the record and its flags; in
            // dBASE these bytes stay zero.
            PutLe32(header, at + 12, static_cast<std::uint32_t>(column.offset));
            header[at + 18] = static_cast<char>(column.flags);
        }
        header[at + 16] = static_cast<char>(column.length);
        header[at + 17] = static_cast<char>(column.decimals);
        at += kDescriptorSize;
    }
    // The terminator follows the last descriptor; any FoxPro trailing bytes after it stay zero.
    header[at] = '\x0D';
    return header;
}

void DbfTableLayout::UpdateHeader(std::string& header, std::uint32_t recordCount,
                                  const CivilDate& lastUpdate) const {
    // dBASE counts the year from 1900, FoxPro from 2000; readers take both.
    header[1] = static_cast<char>(lastUpdate.year - (m_family == DbfFamily::FoxPro ? 2000 : 1900));
    header[2] = static_cast<char>(lastUpdate.month);
    header[3] = static_cast<char>(lastUpdate.day);
    // Bytes 4 to 7 hold the record count, little-endian.
    PutLe32(header, 4, recordCount);
}

// Three passes, each skipping '0' columns: the exact name, then the name ignoring ASCII case, then
// the name encoded and cut as a descriptor would store it. In the last pass a 12-character ASCII
// name matches the column stored under its first 10 characters.
int DbfTableLayout::FindColumn(const std::wstring& name) const {
    auto visible = [](const DbfColumn& column) { return column.type != '0'; };
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (visible(m_columns[i]) && m_columns[i].name == name) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (visible(m_columns[i]) && EqualsIgnoringAsciiCase(m_columns[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    // A name with no encoding in the table's code page skips this pass.
    if (const std::optional<std::string> stored = DescriptorName(name, m_codePage)) {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (visible(m_columns[i]) && EqualsIgnoringAsciiCase(m_columns[i].storedName, *stored)) {
                return static_cast<int>(i);
            }
        }
    }
    // -1 means no column matched; DbfRecordset turns it into ColumnNotFound.
    return -1;
}

} // namespace engine

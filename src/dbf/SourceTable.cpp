#include "SourceTable.h"

#include "FieldTypes.h"
#include "LongCharacterFields.h"
#include "VersionNames.h"
#include "dbFoxBASE.h"
#include "dbfFoxPro.h"
#include "platform/ApplicationState.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kBacklinkLength = 263;
constexpr int kMaxFieldCount = 1000;
constexpr int kMaxSchemaFieldCount = 256;

bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

// Visual FoxPro tables keep 263 bytes between the end mark and the records.
bool HasBacklink(std::uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

int BacklinkLength(std::uint8_t version) {
    return HasBacklink(version) ? kBacklinkLength : 0;
}

// A field name as a table's writer leaves it: not empty, and no control
// character before its first zero byte.
bool IsPlausibleFieldName(const DbfFieldDescriptor& stored) {
    const std::string name = stored.NameBytes();
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Each record begins with its deletion flag: a blank, or '*' when deleted.
bool IsDeletionFlag(unsigned char byte) {
    return byte == ' ' || byte == '*';
}

// Whether records of the reader's record length line up from start: the
// byte there is a deletion flag, and so is the byte one record later when
// the file holds that record whole.
bool RecordsLineUpAt(const DbfBaseClass& reader, int start) {
    const std::uint64_t length = reader.m_file.GetLength();
    const auto first = static_cast<std::uint64_t>(start);
    const auto recordLength = static_cast<std::uint64_t>(reader.m_nRecordLength);
    unsigned char flag = 0;
    if (first >= length || reader.m_file.ReadAt(first, &flag, 1) != 1 || !IsDeletionFlag(flag)) {
        return false;
    }
    const std::uint64_t second = first + recordLength;
    if (second + recordLength > length) {
        return true;
    }
    return reader.m_file.ReadAt(second, &flag, 1) == 1 && IsDeletionFlag(flag);
}

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The header's record count, plus the whole records after the counted ones
// that begin with a deletion flag (' ' or '*'): records a program appended
// and then stopped before it wrote the new count into the header. Counting
// ends at the first record that begins otherwise (the end-of-file mark 0x1A)
// or is cut short.
std::int32_t CountWithAppendedRecords(const DbfBaseClass& reader, std::int32_t counted) {
    const std::uint64_t length = reader.m_file.GetLength();
    const auto recordLength = static_cast<std::uint64_t>(reader.m_nRecordLength);
    std::uint64_t position = static_cast<std::uint64_t>(reader.m_nHeaderLength) +
                             static_cast<std::uint64_t>(counted) * recordLength;
    std::vector<unsigned char> chunk(64 * 1024);
    std::uint64_t chunkStart = 0;
    std::size_t chunkBytes = 0;
    std::int32_t count = counted;
    while (count < std::numeric_limits<std::int32_t>::max() && position + recordLength <= length &&
           ProcessRunning()) {
        if (position < chunkStart || position >= chunkStart + chunkBytes) {
            chunkStart = position;
            chunkBytes = reader.m_file.ReadAt(position, chunk.data(), chunk.size());
            if (chunkBytes == 0) {
                break;
            }
        }
        if (!IsDeletionFlag(chunk[static_cast<std::size_t>(position - chunkStart)])) {
            break;
        }
        ++count;
        position += recordLength;
    }
    return count;
}

std::unique_ptr<DbfBaseClass> MakeReader(ReaderClass kind) {
    if (kind == ReaderClass::FoxPro) {
        return std::make_unique<dbfFoxPro>();
    }
    return std::make_unique<dbFoxBASE>();
}

} // namespace

SourceTable::SourceTable(ClearRecordListFn clearRecordList) : m_clearRecordList(std::move(clearRecordList)) {}

bool SourceTable::ReadSourceHeader() {
    platform::File file;
    if (!file.Open(m_strSourcePath)) {
        return false;
    }
    // Cleared first: a file shorter than 32 bytes must not keep the previous
    // table's bytes; it takes the damaged-header path.
    m_header = DbfHeader();
    std::memset(m_header.reserved2, 0, sizeof(m_header.reserved2));
    file.ReadAt(0, &m_header, sizeof(m_header));
    return true;
}

bool SourceTable::CreateReader(const std::wstring& sourcePath) {
    if (m_pReader) {
        if (m_clearRecordList) {
            m_clearRecordList(m_pReader->m_nFieldCount);
        }
        m_pReader.reset();
    }
    m_strSourcePath = sourcePath;
    m_bHeaderRead = ReadSourceHeader();
    m_pReader = MakeReader(ChooseReaderClass(m_bHeaderRead, m_header.version));
    return m_pReader->OpenSource(sourcePath);
}

bool SourceTable::ReadTableStructure() {
    if (ReadStructureFromHeader()) {
        return ReadFieldDescriptors() && FieldListIsPlausible(true);
    }
    GuessTableStructure();
    const bool read = ReadFieldDescriptors() && FieldListIsPlausible(false);
    if (read) {
        m_pReader->m_nRecordLength = m_pReader->ComputeRecordLength() + 1;
        LineUpRecords();
        m_pReader->m_nRecordCount = m_pReader->RecordCountByLength();
    }
    return read;
}

bool SourceTable::ReadStructureFromHeader() {
    DbfBaseClass& reader = *m_pReader;
    // The end mark only at a descriptor boundary: a 0x0D inside a descriptor
    // (a length of 13) or in the header (a last-update day of 13) is data.
    const int mark = reader.FindDescriptorEndMark(true);
    const bool found = mark >= 0;
    if (found) {
        reader.m_nTerminatorPos = mark;
    }
    if (m_header.recordCount < 1 || m_header.headerLength < 33 || m_header.recordLength < 1) {
        return false;
    }
    reader.m_nRecordLength = m_header.recordLength;
    reader.m_nHeaderLength = m_header.headerLength;
    reader.m_nRecordCount = CountWithAppendedRecords(reader, m_header.recordCount);
    if (found) {
        reader.m_nFieldCount =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.m_nTerminatorPos - 32) >> 5);
    } else {
        // No end mark (missing, or another byte in its place): the header
        // length still tells how many descriptors there are.
        const std::int64_t descriptorBytes =
            std::int64_t{m_header.headerLength} - 32 - BacklinkLength(m_header.version);
        reader.m_nFieldCount = static_cast<std::int32_t>(FloorDivide(descriptorBytes, 32));
    }
    return true;
}

void SourceTable::GuessTableStructure() {
    DbfBaseClass& reader = *m_pReader;
    reader.m_nFieldCount = 0;
    const int endMark = reader.ScanForTerminator();
    if (endMark < DbfBaseClass::kEndMarkScanLimit) {
        // Records start right after the end mark (and the backlink area of a
        // Visual FoxPro table), not at the mark itself; LineUpRecords may
        // move them a byte on. A stored header length that agrees with the
        // end mark is kept: here only the record count or length may be
        // damaged.
        reader.m_nHeaderLength = StoredHeaderLengthFits(endMark)
                                     ? m_header.headerLength
                                     : endMark + 1 + BacklinkLength(m_header.version);
    }
    reader.m_nFieldCount = reader.FieldCountFromTerminator();
}

bool SourceTable::StoredHeaderLengthFits(int endMark) const {
    // Records after the end mark, after a backlink area or a byte or so of
    // padding, whatever the version byte says.
    const int stored = m_header.headerLength;
    return stored > endMark && stored <= endMark + 1 + kBacklinkLength &&
           static_cast<std::uint64_t>(stored) <= m_pReader->m_file.GetLength();
}

void SourceTable::LineUpRecords() {
    DbfBaseClass& reader = *m_pReader;
    const int endMark = reader.m_nTerminatorPos;
    if (endMark < 32 || StoredHeaderLengthFits(endMark)) {
        return; // no end mark, or the table's own header length
    }
    // Some writers keep a pad byte after the end mark.
    for (const int gap : {1, 2}) {
        const int start = endMark + gap + BacklinkLength(m_header.version);
        if (RecordsLineUpAt(reader, start)) {
            reader.m_nHeaderLength = start;
            return;
        }
    }
}

bool SourceTable::FieldListIsPlausible(bool headerPath) const {
    const DbfBaseClass& reader = *m_pReader;
    const std::vector<DbfFieldDescriptor>& fields = reader.m_fields;
    // The names as stored: those of unknown type letters were replaced.
    std::vector<DbfFieldDescriptor> stored(fields.size());
    const std::size_t bytes = stored.size() * sizeof(DbfFieldDescriptor);
    if (reader.m_file.ReadAt(32, stored.data(), bytes) != bytes ||
        !std::all_of(stored.begin(), stored.end(), IsPlausibleFieldName)) {
        return false;
    }
    if (headerPath) {
        // The header's record length vouches for the lengths, a field of no
        // bytes among them.
        return LongCharacterRecordLength(fields) == m_header.recordLength;
    }
    return std::all_of(fields.begin(), fields.end(),
                       [](const DbfFieldDescriptor& d) { return d.FieldLength() >= 1; });
}

bool SourceTable::ReadFieldDescriptors() {
    return ReadFieldDescriptors(*m_pReader, m_header.recordLength);
}

bool SourceTable::ReadFieldDescriptors(DbfBaseClass& reader, std::int64_t headerRecordLength) {
    reader.m_fields.clear();
    reader.ResetFieldLayout();
    reader.m_file.Seek(32);
    int unaccepted = 0;
    std::uint64_t bytesRead = 0;
    bool emptyName = false;
    for (int i = 0; i < reader.m_nFieldCount && reader.m_nFieldCount < kMaxFieldCount && ProcessRunning();
         ++i) {
        DbfFieldDescriptor d;
        bytesRead += reader.m_file.Read(&d, sizeof(d));
        if (IsAcceptedFieldType(d.type)) {
            if (d.name[0] == '\0') {
                emptyName = true;
                break;
            }
        } else {
            // Kept under a made-up name and with its own length, so every
            // later field stays where it is in the record.
            ++unaccepted;
            d.SetNameText(L"FIELD_" + std::to_wstring(i));
        }
        reader.m_fields.push_back(d);
    }
    DecideCharacterFieldLengths(reader.m_fields, headerRecordLength);
    reader.ResetFieldLayout();
    if (reader.m_fields.empty()) {
        return false; // no descriptor at all: the schema table is the way on
    }
    return unaccepted != reader.m_nFieldCount && bytesRead % 32 == 0 && !emptyName;
}

bool SourceTable::LoadSchemaFromFile(const std::wstring& schemaPath) {
    DbfBaseClass schema;
    if (!schema.m_file.Open(schemaPath)) {
        return false;
    }
    schema.ReadHeader();
    const bool read = ReadFieldDescriptors(schema, schema.m_header.recordLength);
    if (!IsKnownVersion(m_header.version) && !UseReaderOf(schema.m_header.version)) {
        return false;
    }

    DbfBaseClass& reader = *m_pReader;
    reader.m_nRecordLength = schema.m_nRecordLength;
    reader.m_nFieldCount = schema.m_nFieldCount;
    reader.m_nHeaderLength = schema.m_nHeaderLength;
    if (reader.m_nFieldCount <= 0 || reader.m_nFieldCount >= kMaxSchemaFieldCount) {
        return false;
    }
    reader.m_nRecordCount = reader.RecordCountByLength();
    const std::size_t count =
        std::min(schema.m_fields.size(), static_cast<std::size_t>(reader.m_nFieldCount));
    reader.m_fields.assign(schema.m_fields.begin(),
                           schema.m_fields.begin() + static_cast<std::ptrdiff_t>(count));
    reader.ResetFieldLayout();
    return read;
}

bool SourceTable::UseReaderOf(std::uint8_t version) {
    const ReaderClass kind = ChooseReaderClass(true, version);
    const bool foxPro = dynamic_cast<const dbfFoxPro*>(m_pReader.get()) != nullptr;
    if (foxPro == (kind == ReaderClass::FoxPro)) {
        return true;
    }
    std::unique_ptr<DbfBaseClass> reader = MakeReader(kind);
    reader->m_nTerminatorPos = m_pReader->m_nTerminatorPos;
    // The source file is held by one reader at a time.
    m_pReader.reset();
    m_pReader = std::move(reader);
    return m_pReader->OpenSource(m_strSourcePath);
}

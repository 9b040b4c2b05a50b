#include "SourceTable.h"

#include "FieldListJudgement.h"
#include "FieldTypes.h"
#include "LongCharacterFields.h"
#include "RecordPlacement.h"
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

constexpr int kMaxFieldCount = 1000;
constexpr int kMaxSchemaFieldCount = 256;

bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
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
    DbfBaseClass& reader = *m_pReader;
    const bool headerPath = ReadStructureFromHeader();
    if (!headerPath) {
        GuessTableStructure();
    }
    if (!ReadFieldDescriptors()) {
        return false;
    }
    if (headerPath && m_bFieldCountFromHeaderLength) {
        DropTrailingEmptyDescriptors();
    }
    if (IsGarbageFieldList(StoredDescriptors(), headerPath)) {
        return false; // not the table's structure: a schema table is the way on
    }
    if (headerPath) {
        reader.m_nRecordLength =
            ChooseRecordLength(reader.m_fields, m_header.recordLength, m_header.recordCount,
                               m_header.headerLength, reader.m_file);
        reader.ResetFieldLayout();
        reader.m_nRecordCount = CountWithAppendedRecords(reader, m_header.recordCount);
        return true;
    }
    const RecordPlacement placement = FindRecordPlacement(
        reader.m_fields, reader.m_nTerminatorPos, m_header.headerLength, m_header.version, reader.m_file);
    reader.m_nHeaderLength = placement.headerLength;
    reader.m_nRecordLength = placement.recordLength;
    reader.ResetFieldLayout();
    reader.m_nRecordCount = reader.RecordCountByLength();
    return true;
}

bool SourceTable::ReadStructureFromHeader() {
    DbfBaseClass& reader = *m_pReader;
    m_bFieldCountFromHeaderLength = false;
    if (m_header.recordCount < 1 || m_header.headerLength < 33 || m_header.recordLength < 1) {
        return false;
    }
    // The end mark only at a descriptor boundary (a 0x0D inside a descriptor,
    // a length of 13, or in the header, a last-update day of 13, is data)
    // and before the records: a table without one may hold a 0x0D at such an
    // offset in its records.
    const int mark = reader.FindDescriptorEndMark(true);
    const bool found = mark >= 0 && mark < m_header.headerLength;
    if (found) {
        reader.m_nTerminatorPos = mark;
    }
    reader.m_nRecordLength = m_header.recordLength;
    reader.m_nHeaderLength = m_header.headerLength;
    reader.m_nRecordCount = m_header.recordCount;
    if (found) {
        reader.m_nFieldCount =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.m_nTerminatorPos - 32) >> 5);
    } else {
        // No end mark (missing, or another byte in its place): the header
        // length still tells how many descriptors there are.
        const std::int64_t descriptorBytes =
            std::int64_t{m_header.headerLength} - 32 - BacklinkLength(m_header.version);
        reader.m_nFieldCount = static_cast<std::int32_t>(FloorDivide(descriptorBytes, 32));
        m_bFieldCountFromHeaderLength = true;
    }
    return true;
}

void SourceTable::GuessTableStructure() {
    DbfBaseClass& reader = *m_pReader;
    reader.m_nFieldCount = 0;
    reader.ScanForTerminator();
    reader.m_nFieldCount = reader.FieldCountFromTerminator();
}

void SourceTable::DropTrailingEmptyDescriptors() {
    DbfBaseClass& reader = *m_pReader;
    std::vector<DbfFieldDescriptor>& fields = reader.m_fields;
    // A zero-length descriptor without a type letter takes no byte of a
    // record: at the end of the list it is padding (a header length that
    // counts an area after the descriptors), not a field.
    while (!fields.empty() && fields.back().FieldLength() == 0 && !IsAcceptedFieldType(fields.back().type)) {
        fields.pop_back();
    }
    reader.m_nFieldCount = static_cast<std::int32_t>(fields.size());
    reader.ResetFieldLayout();
}

std::vector<DbfFieldDescriptor> SourceTable::StoredDescriptors() const {
    const DbfBaseClass& reader = *m_pReader;
    // As stored: the names of unknown type letters were replaced.
    std::vector<DbfFieldDescriptor> stored(reader.m_fields.size());
    const std::size_t bytes = stored.size() * sizeof(DbfFieldDescriptor);
    const std::size_t read = reader.m_file.ReadAt(32, stored.data(), bytes);
    stored.resize(read / sizeof(DbfFieldDescriptor));
    return stored;
}

bool SourceTable::ReadFieldDescriptors() {
    return ReadFieldDescriptors(*m_pReader);
}

bool SourceTable::ReadFieldDescriptors(DbfBaseClass& reader) {
    reader.m_fields.clear();
    reader.ResetFieldLayout();
    reader.m_file.Seek(32);
    int unaccepted = 0;
    std::uint64_t bytesRead = 0;
    for (int i = 0; i < reader.m_nFieldCount && reader.m_nFieldCount < kMaxFieldCount && ProcessRunning();
         ++i) {
        DbfFieldDescriptor d;
        bytesRead += reader.m_file.Read(&d, sizeof(d));
        if (!IsAcceptedFieldType(d.type)) {
            // Kept under a made-up name and with its own length, so every
            // later field stays where it is in the record.
            ++unaccepted;
            d.SetNameText(L"FIELD_" + std::to_wstring(i));
        }
        reader.m_fields.push_back(d);
    }
    reader.ResetFieldLayout();
    if (reader.m_fields.empty()) {
        return false; // no descriptor at all: the schema table is the way on
    }
    return unaccepted != reader.m_nFieldCount && bytesRead % 32 == 0;
}

bool SourceTable::LoadSchemaFromFile(const std::wstring& schemaPath) {
    DbfBaseClass schema;
    if (!schema.m_file.Open(schemaPath)) {
        return false;
    }
    schema.ReadHeader();
    const bool read = ReadFieldDescriptors(schema);
    // The schema's own records decide its record length where its header
    // and its fields disagree.
    if (schema.m_nRecordLength > 0) {
        schema.m_nRecordLength =
            ChooseRecordLength(schema.m_fields, schema.m_nRecordLength, schema.m_nRecordCount,
                               schema.m_nHeaderLength, schema.m_file);
    }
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

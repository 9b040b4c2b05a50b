#include "DbfBaseClass.h"

#include "platform/ApplicationState.h"
#include "platform/PathRules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

namespace {

constexpr unsigned char kEndMark = 0x0D;

bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

std::atomic<std::uint64_t> g_nextReaderId{1};

// The record a thread read last: the field layout it was read with, and its
// bytes (every field's) from the position of its first field on.
struct RecordCopy {
    std::uint64_t readerId = 0;
    std::uint64_t layoutVersion = 0;
    std::vector<DbfFieldDescriptor> fields;
    std::vector<std::int64_t> offsets; // offset of each field in the record, and the total
    std::int64_t recordLength = 0;     // the reader's record length the layout was made for
    std::int64_t contentLength = 0;    // the record's bytes after its deletion flag that fields may use
    std::int64_t start = -1;           // file position of bytes[0]; -1 while none are held
    std::vector<unsigned char> bytes;
};

thread_local RecordCopy t_record;

// Records lie at positions of signed 32 bits: one beyond them is never read,
// least of all where it would wrap to.
constexpr std::int64_t kLastPosition = std::numeric_limits<std::int32_t>::max();

} // namespace

DbfBaseClass::DbfBaseClass() : m_readerId(g_nextReaderId.fetch_add(1)) {}

DbfBaseClass::~DbfBaseClass() {
    m_file.Close();
}

std::wstring DbfBaseClass::GetFieldText(int record, int field) {
    return GetFieldText(record, field, m_nShiftStartRecord, m_nShiftBytes);
}

std::wstring DbfBaseClass::GetFieldText(int, int, int, int) {
    return L"";
}

void DbfBaseClass::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes,
                                std::wstring& text) {
    text = GetFieldText(record, field, shiftStartRecord, shiftBytes);
}

void DbfBaseClass::AttachMemoFile(const std::wstring&) {}

bool DbfBaseClass::OpenSource(const std::wstring& path) {
    m_strSourcePath.clear();
    m_cache.Clear();
    m_layoutVersion.fetch_add(1);
    if (!m_file.Open(path)) {
        return false;
    }
    m_strSourcePath = path;
    AttachMemoFile(path);
    return true;
}

std::wstring DbfBaseClass::SqlFieldTypeFrom(int field, std::span<const SqlTypeName> names) {
    if (field < 0 || static_cast<std::size_t>(field) >= m_fields.size()) {
        return L"";
    }
    DbfFieldDescriptor& d = m_fields[static_cast<std::size_t>(field)];
    for (const SqlTypeName& name : names) {
        if (name.letter == d.type) {
            const std::wstring text = name.text;
            return text == L"Character" ? text + L"(" + std::to_wstring(d.FieldLength()) + L")" : text;
        }
    }
    std::lock_guard lock(m_layoutMutex); // beside concurrent field reads
    d.type = 'M';
    m_layoutVersion.fetch_add(1);
    return L"Memo";
}

void DbfBaseClass::ResetFieldLayout() {
    m_layoutVersion.fetch_add(1);
}

bool DbfBaseClass::ReadFieldBytes(int record, int field, int shiftStartRecord, int shiftBytes,
                                  FieldBytes& out) {
    RecordCopy& copy = t_record;
    const std::uint64_t version = m_layoutVersion.load();
    // A list of another length also counts as a new layout.
    // A field list that does not fill the record (or overfills it, where the
    // header's record length was kept against the fields): a field ends
    // where its record ends.
    const std::int64_t recordLength = m_nRecordLength;
    if (copy.readerId != m_readerId || copy.layoutVersion != version ||
        copy.fields.size() != m_fields.size() || copy.recordLength != recordLength) {
        std::lock_guard lock(m_layoutMutex);
        copy.fields = m_fields;
        copy.offsets.assign(1, 0);
        for (const DbfFieldDescriptor& d : copy.fields) {
            copy.offsets.push_back(copy.offsets.back() + d.FieldLength());
        }
        copy.recordLength = recordLength;
        copy.contentLength =
            recordLength >= 1 ? std::min(copy.offsets.back(), recordLength - 1) : copy.offsets.back();
        copy.readerId = m_readerId;
        copy.layoutVersion = version;
        copy.start = -1;
    }
    if (copy.fields.empty() || field < 0 || static_cast<std::size_t>(field) >= copy.fields.size()) {
        return false;
    }
    out.descriptor = copy.fields[static_cast<std::size_t>(field)];
    const auto length = static_cast<std::size_t>(out.descriptor.FieldLength());
    out.length = length;
    if (length == 0) {
        return false;
    }
    unsigned char* target = out.bytes.data();
    if (length >= out.bytes.size()) {
        out.longBytes.assign(length + 8, 0);
        target = out.longBytes.data();
    }
    // In 64 bits, so that nothing wraps on the way.
    std::int64_t recordStart = std::int64_t{record} * m_nRecordLength + m_nHeaderLength + 1;
    if (shiftStartRecord >= 0 && record >= shiftStartRecord) {
        recordStart += shiftBytes;
    }
    const std::int64_t offset = copy.offsets[static_cast<std::size_t>(field)];
    const std::int64_t position = recordStart + offset;
    if (position < 0 || position > kLastPosition || offset >= copy.contentLength) {
        return false; // outside the file, or beyond the end of its record
    }
    try {
        if (recordStart >= 0) {
            // The whole record at once; the next fields come from the copy,
            // which has room for sixteen bytes from any field's start. What
            // the fields would take beyond the record's end reads as zeros.
            const auto fieldsLength = static_cast<std::size_t>(copy.offsets.back());
            const auto content = static_cast<std::size_t>(copy.contentLength);
            if (copy.start != recordStart) {
                copy.start = -1;
                copy.bytes.resize(fieldsLength + 16);
                m_cache.Read(static_cast<std::uint64_t>(recordStart), copy.bytes.data(), content);
                std::fill(copy.bytes.begin() + static_cast<std::ptrdiff_t>(content), copy.bytes.end(), 0);
                copy.start = recordStart;
            }
            const unsigned char* from = copy.bytes.data() + offset;
            if (length <= 16) {
                // Most fields are short: two words, whatever follows them
                // in the record is overwritten below.
                std::memcpy(target, from, 16);
            } else {
                std::memcpy(target, from, length);
            }
        } else {
            const auto inRecord = static_cast<std::size_t>(
                std::min<std::int64_t>(std::int64_t(length), copy.contentLength - offset));
            m_cache.Read(static_cast<std::uint64_t>(position), target, inRecord);
            std::memset(target + inRecord, 0, length - inRecord);
        }
    } catch (const std::exception&) {
        return false;
    }
    if (length + 8 <= out.bytes.size()) {
        std::memset(target + length, 0, 8);
    } else if (target == out.bytes.data()) {
        std::memset(target + length, 0, out.bytes.size() - length);
    }
    return true;
}

const std::vector<DbfFieldDescriptor>& DbfBaseClass::FieldLayoutOfLastRead() const {
    return t_record.fields;
}

bool DbfBaseClass::SaveAsDbf(std::wstring) {
    return true;
}

std::wstring DbfBaseClass::GetSqlFieldType(int) {
    return L"";
}

bool DbfBaseClass::SaveAsMdb(std::wstring, std::wstring) {
    return true;
}

std::wstring DbfBaseClass::GetFileTitleFromPath(std::wstring path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

namespace {

// The parts of YYYYMMDD at first, second and third (4 characters at 0, else
// 2), with '/' between them, each cut to what date holds.
void ReorderDate(std::wstring& date, std::size_t first, std::size_t second, std::size_t third) {
    wchar_t out[4 + 1 + 2 + 1 + 2];
    std::size_t size = 0;
    const auto part = [&](std::size_t start) {
        if (start < date.size()) {
            const std::size_t count = std::min<std::size_t>(start == 0 ? 4 : 2, date.size() - start);
            std::copy_n(date.data() + start, count, out + size);
            size += count;
        }
    };
    part(first);
    out[size++] = L'/';
    part(second);
    out[size++] = L'/';
    part(third);
    date.assign(out, size);
}

} // namespace

std::wstring DbfBaseClass::FormatDateMDY(std::wstring date) {
    if (!date.empty()) {
        ReorderDate(date, 4, 6, 0);
    }
    return date;
}

std::wstring DbfBaseClass::FormatDateDMY(std::wstring date) {
    FormatDateDMYInPlace(date);
    return date;
}

void DbfBaseClass::FormatDateDMYInPlace(std::wstring& date) {
    if (!date.empty()) {
        ReorderDate(date, 6, 4, 0);
    }
}

std::wstring DbfBaseClass::CleanJetName(std::wstring name) {
    std::erase_if(name, [](wchar_t c) {
        return (c >= 0x01 && c <= 0x1F) || c == L'.' || c == L'!' || c == L'[' || c == L']' || c == L'`';
    });
    return name;
}

bool DbfBaseClass::FreeBuffer(void* buffer) {
    if (buffer == nullptr) {
        return false;
    }
    std::free(buffer);
    return true;
}

int DbfBaseClass::FindDescriptorEndMark(bool pollFlag) {
    // Zeroed first: a shorter file leaves zeros behind its end.
    std::vector<unsigned char> buffer(kEndMarkScanLimit, 0);
    m_file.Seek(0);
    m_file.Read(buffer.data(), buffer.size());
    for (int i = 32; i < kEndMarkScanLimit; i += 32) {
        if (pollFlag && !ProcessRunning()) {
            break;
        }
        if (buffer[static_cast<std::size_t>(i)] == kEndMark) {
            return i;
        }
    }
    return -1;
}

int DbfBaseClass::ScanForTerminator() {
    const int mark = FindDescriptorEndMark(false);
    if (mark >= 0) {
        m_nTerminatorPos = mark;
        m_nHeaderLength = mark;
    } else {
        m_nHeaderLength = kEndMarkScanLimit;
    }
    return m_nHeaderLength;
}

int DbfBaseClass::FieldCountFromTerminator() const {
    return (m_nTerminatorPos - 32) / 32;
}

int DbfBaseClass::ComputeRecordLength() {
    m_nRecordLength = 0;
    // The file length in full: a descriptor takes 32 bytes, so no file holds
    // more fields than its length / 32.
    const std::uint64_t fieldsThatFit = m_file.GetLength() / 32;
    if (m_nFieldCount < 0 || static_cast<std::uint64_t>(m_nFieldCount) > fieldsThatFit) {
        return -1;
    }
    for (int i = 0; i < m_nFieldCount && m_nFieldCount < 1000 &&
                    static_cast<std::size_t>(i) < m_fields.size() && ProcessRunning();
         ++i) {
        m_nRecordLength += m_fields[static_cast<std::size_t>(i)].FieldLength();
    }
    return m_nRecordLength;
}

bool DbfBaseClass::ReadHeader() {
    const int mark = FindDescriptorEndMark(true);
    if (mark >= 0) {
        m_nTerminatorPos = mark;
    }
    m_file.Seek(0);
    m_file.Read(&m_header, sizeof(m_header));
    // A table without records is a sound schema: it has all a structure needs.
    if (m_header.recordCount < 0 || m_header.headerLength <= 32 || m_header.recordLength <= 0) {
        return false;
    }
    m_nRecordLength = m_header.recordLength;
    m_nRecordCount = m_header.recordCount;
    m_nHeaderLength = m_header.headerLength;
    m_nFieldCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nTerminatorPos - 32) >> 5);

    // Whether the file is long enough for the stated records, in wrapping
    // 32-bit arithmetic on the low 32 bits of the length. Nothing uses it.
    const auto length32 = static_cast<std::uint32_t>(m_file.GetLength());
    const auto descriptorBytes = (static_cast<std::uint32_t>(m_nFieldCount) + 1u) * 32u;
    const auto available = static_cast<std::int32_t>(length32 - descriptorBytes - 2u);
    return available / m_nRecordLength >= m_nRecordCount;
}

int DbfBaseClass::RecordCountByLength() {
    const std::uint64_t length = m_file.GetLength();
    m_nLengthRemainder = 0;
    const std::uint64_t header = static_cast<std::uint64_t>(std::max<std::int32_t>(m_nHeaderLength, 0));
    if (m_nRecordLength <= 0 || length <= header) {
        return 0;
    }
    const std::uint64_t data = length - header;
    const auto recordLength = static_cast<std::uint64_t>(m_nRecordLength);
    m_nLengthRemainder = static_cast<std::int32_t>(data % recordLength);
    const std::uint64_t count = data / recordLength;
    // More records than an int can count cannot be listed: stop at the largest.
    return static_cast<int>(std::min<std::uint64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

int DbfBaseClass::RecordCountWithShift() {
    const int unshifted = RecordCountByLength();
    // Only a shift back brings records further inside the file, and only
    // when it starts no later than the first record the file does not hold
    // whole: the records are counted one after the other.
    if (m_nShiftBytes >= 0 || m_nShiftStartRecord < 0 || m_nShiftStartRecord > unshifted ||
        m_nRecordLength <= 0) {
        return unshifted;
    }
    // Those records end as far before their places as the shift reads them.
    const std::uint64_t length =
        m_file.GetLength() + static_cast<std::uint64_t>(-std::int64_t{m_nShiftBytes});
    const std::uint64_t header = static_cast<std::uint64_t>(std::max<std::int32_t>(m_nHeaderLength, 0));
    if (length <= header) {
        return unshifted;
    }
    const std::uint64_t count = (length - header) / static_cast<std::uint64_t>(m_nRecordLength);
    return static_cast<int>(std::clamp<std::uint64_t>(count, static_cast<std::uint64_t>(unshifted),
                                                      std::numeric_limits<std::int32_t>::max()));
}

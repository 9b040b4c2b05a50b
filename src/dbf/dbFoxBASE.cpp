/*
 * Reads non-FoxPro tables: field bytes come from the base class's ReadFieldBytes, memo fields hold
 * a decimal block number that is resolved through the attached .DBT file, and saving is handed to
 * the installed table writers.
 */
#include "dbFoxBASE.h"

#include "FieldConversions.h"
#include "TableWriters.h"

#include <exception>

void dbFoxBASE::AttachMemoFile(const std::wstring& tablePath) {
    m_dbtMemo.Attach(tablePath);
}

std::wstring dbFoxBASE::ReadDbtMemoText(std::int32_t block) {
    return m_dbtMemo.ReadText(block);
}

std::vector<std::uint8_t> dbFoxBASE::ReadMemoBytes(int record, int field) {
    FieldBytes f;
    // Uses the reader's own shift members, unlike GetFieldText, which takes the shift from its
    // caller.
    if (!ReadFieldBytes(record, field, m_nShiftStartRecord, m_nShiftBytes, f)) {
        return {};
    }
    return m_dbtMemo.ReadStoredBytes(ParseDecimalNumber(f.Data(), f.length));
}

std::wstring dbFoxBASE::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) {
    FieldBytes f;
    if (!ReadFieldBytes(record, field, shiftStartRecord, shiftBytes, f)) {
        return L"";
    }
    const unsigned char* bytes = f.Data();
    const std::size_t length = f.length;
    switch (f.descriptor.type) {
    case 'M':
        // The memo field's bytes are the decimal digits of the block number, parsed as text.
        return ReadDbtMemoText(ParseDecimalNumber(bytes, length));
    case 'D': {
        std::wstring date = EightBitText(bytes, length);
        // An empty date stays empty rather than being reordered.
        return date.empty() ? date : FormatDateMDY(std::move(date));
    }
    default:
        return EightBitText(bytes, length);
    }
}

std::wstring dbFoxBASE::GetSqlFieldType(int field) {
    // F, the dBASE IV float, is stored as digits like N.
    static constexpr SqlTypeName kNames[] = {
        {'+', L"Autoincrement"}, {'@', L"Timestamp"}, {'C', L"Character"}, {'D', L"Date"},
        {'F', L"Numeric"},       {'G', L"OleObject"}, {'I', L"Integer"},   {'L', L"Logical"},
        {'M', L"Memo"},          {'N', L"Numeric"},   {'O', L"Double"},    {'P', L"OleObject"},
        {'T', L"DateTime"},      {'Y', L"CURRENCY"},
    };
    return SqlFieldTypeFrom(field, kNames);
}

std::int64_t dbFoxBASE::ReadDbtMemoBlock(const std::wstring& blockText, MemoBlockBuffer& buffer) {
    constexpr std::int64_t kBlockHeader = 8;
    constexpr std::int64_t kLengthLimit = 100 * 1024 * 1024;
    buffer.Reset();
    const std::int32_t block = ParseDecimalNumber(blockText);
    if (block <= 0) {
        return 0;
    }
    try {
        if (!m_dbtMemo.EnsureOpen()) {
            return 0;
        }
        const auto fileLength = static_cast<std::int64_t>(m_dbtMemo.GetLength());
        // In 64 bits, so a large block number times the block size cannot overflow before the
        // end-of-file test.
        const std::int64_t start = std::int64_t{block} * DbtMemoFile::kBlockSize;
        if (start >= fileLength) {
            return 0;
        }
        unsigned char stored[4] = {};
        m_dbtMemo.Read(static_cast<std::uint64_t>(start + 4), stored, sizeof(stored));
        // Taken as signed 32 bits, so a stored value of 2^31 or more turns negative and fails the
        // test below.
        const std::int64_t length =
            static_cast<std::int32_t>(LittleEndianUnsigned(stored, sizeof(stored), 4));
        // A length below 8 would not even cover the bytes it counts.
        if (length < kBlockHeader || length >= fileLength || length >= kLengthLimit) {
            return 0;
        }
        buffer.Allocate(static_cast<std::size_t>(length + 2));
        // For a stored length of 20, 12 data bytes are read from just past the 8-byte header into
        // a 22-byte buffer, and 12 is returned.
        m_dbtMemo.Read(static_cast<std::uint64_t>(start + kBlockHeader), buffer.Data(),
                       static_cast<std::size_t>(length - kBlockHeader));
        return length - kBlockHeader;
    } catch (const std::exception&) {
        buffer.Reset(); // an unreadable memo file or no memory: no block
        return 0;
    }
}

// The path argument is ignored and the writers receive the reader itself; the Mdb overload below
// likewise drops both paths.
bool dbFoxBASE::SaveAsDbf(std::wstring) {
    return SaveThroughTableWriters(*this, SaveTarget::Dbf);
}

bool dbFoxBASE::SaveAsMdb(std::wstring, std::wstring) {
    return SaveThroughTableWriters(*this, SaveTarget::Mdb);
}

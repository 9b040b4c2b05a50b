#include "dbFoxBASE.h"

#include "FieldConversions.h"

void dbFoxBASE::AttachMemoFile(const std::wstring& tablePath) {
    m_dbtMemo.Attach(tablePath);
}

std::wstring dbFoxBASE::ReadDbtMemoText(std::int32_t block) {
    return m_dbtMemo.ReadText(block);
}

std::wstring dbFoxBASE::GetFieldText(int record, int field, int shiftStartRecord, int shiftBytes) {
    FieldBytes f;
    if (!ReadFieldBytes(record, field, shiftStartRecord, shiftBytes, f)) {
        return L"";
    }
    const unsigned char* bytes = f.bytes.data();
    const std::size_t length = f.descriptor.length;
    switch (f.descriptor.type) {
    case 'M':
        return ReadDbtMemoText(ParseDecimalNumber(bytes, length));
    case 'D': {
        const std::wstring date = EightBitText(bytes, length);
        return date.empty() ? date : FormatDateMDY(date);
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

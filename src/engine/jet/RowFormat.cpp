/*
 * Converts between cells and the byte rows of a table. EncodeValue checks a cell against its
 * column and yields its stored bytes and null-mask bit, and EncodeRow lays those values out as one
 * row. DecodeRow splits a stored row back into per-column values, and DecodeValue turns those
 * bytes into a cell. A row is the 2-byte column count, the fixed area at each column's
 * fixedOffset, the variable data, then a trailer read from the end: end-of-data offset, variable
 * offsets last first, their count and the null mask. Yes/No values live only in the mask.
 */
#include "RowFormat.h"

#include "JetFormat.h"
#include "JetText.h"
#include "LittleEndian.h"
#include "engine/EngineErrors.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace engine::jet {

namespace {

[[noreturn]] void Refuse(long code, const JetColumn& column, const char* why) {
    throw DaoError(code, std::string(why) + " (column of type " +
                             std::to_string(static_cast<int>(column.type)) + ")");
}

// Fetches the alternative the column needs from the cell. A cell holding any other alternative is
// refused, including a wrong numeric one such as a double for a Long column.
template <typename T> const T& Expect(const JetColumn& column, const JetCell& cell) {
    const T* value = std::get_if<T>(&cell);
    if (value == nullptr) {
        Refuse(dao::kConversionError, column, "value of another kind than the column");
    }
    return *value;
}

// The low `size` bytes of `bits`, lowest first: size 2 and 0x1234 give 34 12.
std::vector<std::uint8_t> Fixed(std::size_t size, std::uint64_t bits) {
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return out;
}

std::vector<std::uint8_t> Integer(const JetColumn& column, const JetCell& cell, std::int64_t low,
                                  std::int64_t high) {
    const std::int64_t value = Expect<std::int64_t>(column, cell);
    if (value < low || value > high) {
        Refuse(dao::kConversionError, column, "number out of the column's range");
    }
    // A negative value goes out as its two's complement cut to the column width: -1 in an Integer
    // column becomes FF FF.
    return Fixed(FixedSize(column.type), static_cast<std::uint64_t>(value));
}

// One mask bit per column, rounded up to whole bytes: 9 columns need 2 bytes.
std::size_t MaskLength(std::size_t columns) {
    return (columns + 7) / 8;
}

} // namespace

EncodedValue EncodeValue(const JetColumn& column, const JetCell& cell) {
    if (column.type == JetType::YesNo) {
        // Yes/No lives in the null mask alone and is never NULL: no value reads as No.
        return {std::holds_alternative<std::monostate>(cell) ? false : Expect<bool>(column, cell), {}};
    }
    if (std::holds_alternative<std::monostate>(cell)) {
        return {};
    }
    switch (column.type) {
    case JetType::Byte:
        return {true, Integer(column, cell, 0, 255)};
    case JetType::Integer:
        return {true, Integer(column, cell, std::numeric_limits<std::int16_t>::min(),
                              std::numeric_limits<std::int16_t>::max())};
    case JetType::Long:
        return {true, Integer(column, cell, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max())};
    case JetType::Currency:
        // Currency arrives as a 64-bit integer and fills all 8 bytes, so it needs no range check.
        return {true, Fixed(8, static_cast<std::uint64_t>(Expect<std::int64_t>(column, cell)))};
    case JetType::Single: {
        const double value = Expect<double>(column, cell);
        // Infinities and NaN pass on to the float conversion; only finite values beyond float's
        // range are refused.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            Refuse(dao::kConversionError, column, "number out of the column's range");
        }
        const auto single = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        return {true, Fixed(4, bits)};
    }
    case JetType::Double:
    case JetType::DateTime: {
        const double value = Expect<double>(column, cell);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return {true, Fixed(8, bits)};
    }
    case JetType::Text:
    case JetType::Memo: {
        const std::wstring& text = Expect<std::wstring>(column, cell);
        // The Text limit counts the UTF-16 code units of the text; Memo has no length limit here,
        // only the size check on the encoded bytes below.
        if (column.type == JetType::Text && ToUtf16(text).size() > column.size) {
            Refuse(dao::kFieldTooSmall, column, "text longer than the column");
        }
        // A Memo text longer than kMaxCompressedMemoChars is stored uncompressed even in a
        // compressible column.
        const bool compress =
            column.compressible && (column.type == JetType::Text || text.size() <= kMaxCompressedMemoChars);
        EncodedValue out{true, EncodeText(text, compress)};
        if (out.bytes.size() > kMaxLongValue) {
            Refuse(dao::kFieldTooSmall, column, "memo larger than 16 MB");
        }
        return out;
    }
    case JetType::Binary:
    case JetType::OleObject: {
        const auto& bytes = Expect<std::vector<std::uint8_t>>(column, cell);
        if (column.type == JetType::Binary ? bytes.size() > column.size : bytes.size() > kMaxLongValue) {
            Refuse(dao::kFieldTooSmall, column, "binary value longer than the column");
        }
        return {true, bytes};
    }
    case JetType::YesNo:
        break;
    }
    // Reached only for a type value outside the cases above.
    Refuse(dao::kConversionError, column, "unknown column type");
}

std::size_t RowLength(const TableDefinition& table, std::span<const EncodedValue> values) {
    const std::size_t columns = table.Columns().size();
    // Example: 3 columns, a 4-byte fixed area and one variable column holding 5 bytes give 2 + 4 +
    // 1 = 7, plus 5 data bytes and 6 trailer bytes (end-of-data, one offset, count), for 18.
    std::size_t length = 2 + table.FixedAreaSize() + MaskLength(columns);
    if (table.VariableCount() == 0) {
        return length;
    }
    for (std::size_t i = 0; i < columns; ++i) {
        if (!IsFixed(table.Columns()[i].type) && values[i].present) {
            length += values[i].bytes.size();
        }
    }
    return length + 2 + 2 * table.VariableCount() + 2;
}

std::vector<std::uint8_t> EncodeRow(const TableDefinition& table, std::span<const EncodedValue> values) {
    const auto& columns = table.Columns();
    // Absent fixed values leave their slots zero.
    std::vector<std::uint8_t> row(2 + table.FixedAreaSize(), 0);
    row.reserve(RowLength(table, values));
    PutU16(row.data(), static_cast<std::uint16_t>(columns.size()));
    std::vector<std::uint8_t> mask(MaskLength(columns.size()), 0);
    std::vector<std::uint16_t> starts(table.VariableCount(), 0);

    for (std::size_t i = 0; i < columns.size(); ++i) {
        const EncodedValue& value = values[i];
        if (value.present) {
            mask[i / 8] = static_cast<std::uint8_t>(mask[i / 8] | 1u << (i % 8));
        }
        if (value.present && IsFixed(columns[i].type)) {
            std::copy(value.bytes.begin(), value.bytes.end(), row.begin() + 2 + table.Layout(i).fixedOffset);
        }
    }
    if (table.VariableCount() > 0) {
        // Variable data in variable-index order, which is column order here.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (IsFixed(columns[i].type)) {
                continue;
            }
            // Every variable column gets an offset, absent ones too; an absent column's start
            // equals the next start, which gives an empty span on decoding.
            starts[table.Layout(i).variableIndex] = static_cast<std::uint16_t>(row.size());
            if (values[i].present) {
                row.insert(row.end(), values[i].bytes.begin(), values[i].bytes.end());
            }
        }
        const auto endOfData = static_cast<std::uint16_t>(row.size());
        AppendU16(row, endOfData);
        // Offsets go out last index first, so in the row the offset of variable 0 sits just before
        // the count.
        for (std::size_t k = starts.size(); k-- > 0;) {
            AppendU16(row, starts[k]);
        }
        AppendU16(row, static_cast<std::uint16_t>(starts.size()));
    }
    row.insert(row.end(), mask.begin(), mask.end());
    return row;
}

bool DecodeRow(const TableDefinition& table, std::span<const std::uint8_t> row,
               std::vector<EncodedValue>& out) {
    const auto& columns = table.Columns();
    const std::size_t maskLength = MaskLength(columns.size());
    if (row.size() < 2 + table.FixedAreaSize() + maskLength || GetU16(row.data()) != columns.size()) {
        return false;
    }
    // The mask is the row's last bytes; the variable count and the offsets are read backwards from
    // just before it.
    const std::uint8_t* mask = row.data() + row.size() - maskLength;
    std::size_t trailer = row.size() - maskLength;
    std::vector<std::size_t> starts;
    std::size_t endOfData = 0;
    if (table.VariableCount() > 0) {
        const std::size_t n = table.VariableCount();
        starts.reserve(n);
        // Beyond the fixed part, the trailer needs room for the 2n offsets, the count and the
        // end-of-data word, and the count must match the table.
        if (trailer < 2 + table.FixedAreaSize() + 2 * n + 4 || GetU16(row.data() + trailer - 2) != n) {
            return false;
        }
        trailer -= 2;
        for (std::size_t k = 0; k < n; ++k) {
            // Offset k sits 2(k+1) bytes before the count, mirroring the reverse order in which
            // EncodeRow wrote them.
            starts.push_back(GetU16(row.data() + trailer - 2 * (k + 1)));
        }
        endOfData = GetU16(row.data() + trailer - 2 * n - 2);
        if (endOfData > trailer - 2 * n - 2) {
            return false;
        }
    }
    // The values' byte buffers are kept from row to row.
    out.resize(columns.size());
    for (EncodedValue& value : out) {
        value.present = false;
        value.bytes.clear();
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EncodedValue& value = out[i];
        value.present = (mask[i / 8] >> (i % 8) & 1) != 0;
        // A Yes/No value is its mask bit alone and has no bytes.
        if (!value.present || columns[i].type == JetType::YesNo) {
            continue;
        }
        if (IsFixed(columns[i].type)) {
            const std::uint8_t* at = row.data() + 2 + table.Layout(i).fixedOffset;
            value.bytes.assign(at, at + FixedSize(columns[i].type));
            continue;
        }
        const std::size_t k = table.Layout(i).variableIndex;
        const std::size_t start = starts[k];
        // A column's data ends where the next variable column starts, or at end-of-data for the
        // last one.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : endOfData;
        if (start > end || end > endOfData) {
            return false;
        }
        value.bytes.assign(row.data() + start, row.data() + end);
    }
    return true;
}

JetCell DecodeValue(const JetColumn& column, const EncodedValue& value) {
    if (column.type == JetType::YesNo) {
        return value.present;
    }
    if (!value.present) {
        return std::monostate{};
    }
    std::uint64_t bits = 0;
    // Up to 8 bytes are gathered lowest first. The casts below then keep the column's width and
    // sign-extend, so FF FF in an Integer column gives -1.
    for (std::size_t i = 0; i < value.bytes.size() && i < 8; ++i) {
        bits |= static_cast<std::uint64_t>(value.bytes[i]) << (8 * i);
    }
    switch (column.type) {
    case JetType::Byte:
        return static_cast<std::int64_t>(bits & 0xFF);
    case JetType::Integer:
        return static_cast<std::int64_t>(static_cast<std::int16_t>(bits));
    case JetType::Long:
        return static_cast<std::int64_t>(static_cast<std::int32_t>(bits));
    case JetType::Currency:
        return static_cast<std::int64_t>(bits);
    case JetType::Single: {
        float single = 0;
        const auto low = static_cast<std::uint32_t>(bits);
        std::memcpy(&single, &low, sizeof single);
        return static_cast<double>(single);
    }
    case JetType::Double:
    case JetType::DateTime: {
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }
    case JetType::Text:
    case JetType::Memo:
        return DecodeText(value.bytes);
    // Any other column type, Binary and OLE Object among them, comes back as raw bytes.
    default:
        return value.bytes;
    }
}

} // namespace engine::jet

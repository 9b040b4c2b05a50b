#include "IndexKey.h"

#include "GeneralSortKey.h"
#include "JetFormat.h"

#include <algorithm>
#include <bit>

namespace engine::jet {

namespace {

constexpr std::uint8_t kValueFlag = 0x7F;
constexpr std::uint8_t kNullFlag = 0x00;
constexpr std::uint8_t kYes = 0x00; // Yes is -1 to Jet, and sorts first
constexpr std::uint8_t kNo = 0xFF;
constexpr std::size_t kBinaryGroup = 8;
constexpr std::uint8_t kMoreGroups = 9;

// Yes/No is never NULL: its value is the row's null-mask bit.
bool IsNull(const JetColumn& column, const JetCell& cell) {
    return column.type != JetType::YesNo && std::holds_alternative<std::monostate>(cell);
}

// The low `size` bytes of `bits`, most significant first.
void AppendBigEndian(std::vector<std::uint8_t>& key, std::uint64_t bits, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) {
        key.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

// Two's complement with the sign bit flipped: the most negative value keys
// as all zeros, -1 just below 0.
void AppendSigned(std::vector<std::uint8_t>& key, std::int64_t value, std::size_t size) {
    const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
    AppendBigEndian(key, static_cast<std::uint64_t>(value) ^ sign, size);
}

// IEEE bits: a positive number (sign bit clear) gets the sign bit set, so
// that it sorts above every negative one; a negative number gets every bit
// flipped, so that the larger magnitude sorts lower.
void AppendFloating(std::vector<std::uint8_t>& key, std::uint64_t bits, std::size_t size) {
    const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
    AppendBigEndian(key, (bits & sign) != 0 ? ~bits : bits ^ sign, size);
}

void AppendBinary(std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += kBinaryGroup) {
        const std::size_t count = std::min(kBinaryGroup, bytes.size() - at);
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        key.insert(key.end(), first, first + static_cast<std::ptrdiff_t>(count));
        key.insert(key.end(), kBinaryGroup - count, 0);
        key.push_back(at + kBinaryGroup < bytes.size() ? kMoreGroups : static_cast<std::uint8_t>(count));
    }
}

void AppendValue(std::vector<std::uint8_t>& key, JetType type, const JetCell& cell) {
    switch (type) {
    case JetType::YesNo:
        key.push_back(std::holds_alternative<bool>(cell) && std::get<bool>(cell) ? kYes : kNo);
        return;
    case JetType::Byte:
        key.push_back(static_cast<std::uint8_t>(std::get<std::int64_t>(cell)));
        return;
    case JetType::Integer:
        AppendSigned(key, std::get<std::int64_t>(cell), 2);
        return;
    case JetType::Long:
        AppendSigned(key, std::get<std::int64_t>(cell), 4);
        return;
    case JetType::Currency:
        AppendSigned(key, std::get<std::int64_t>(cell), 8);
        return;
    case JetType::Single: // keyed as the row stores it, rounded to a float
        AppendFloating(key, std::bit_cast<std::uint32_t>(static_cast<float>(std::get<double>(cell))), 4);
        return;
    case JetType::Double:
    case JetType::DateTime:
        AppendFloating(key, std::bit_cast<std::uint64_t>(std::get<double>(cell)), 8);
        return;
    case JetType::Binary:
        AppendBinary(key, std::get<std::vector<std::uint8_t>>(cell));
        return;
    case JetType::Text: {
        const std::vector<std::uint8_t> text = GeneralSortKey(std::get<std::wstring>(cell));
        key.insert(key.end(), text.begin(), text.end());
        return;
    }
    case JetType::Memo:
    case JetType::OleObject:
        return; // IndexRefusal keeps indexes off them
    }
}

// Whether values of the type have a key: Memo and OLE Object values have
// none, so no index may cover them.
bool HasKey(JetType type) {
    switch (type) {
    case JetType::YesNo:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
    case JetType::DateTime:
    case JetType::Binary:
    case JetType::Text:
        return true;
    case JetType::Memo:
    case JetType::OleObject:
        break;
    }
    return false;
}

} // namespace

std::string IndexRefusal(const IndexDefinition& index, std::span<const JetColumn> columns) {
    if (index.columns.empty() || index.columns.size() > kMaxIndexColumns) {
        return "an index covers 1 to " + std::to_string(kMaxIndexColumns) + " columns, not " +
               std::to_string(index.columns.size());
    }
    for (std::size_t column : index.columns) {
        if (column >= columns.size()) {
            return "the index names column " + std::to_string(column) + " of a table of " +
                   std::to_string(columns.size());
        }
        if (!HasKey(columns[column].type)) {
            return "no index can cover a column of type " +
                   std::to_string(static_cast<int>(columns[column].type));
        }
    }
    return {};
}

std::vector<std::uint8_t> IndexKey(const IndexDefinition& index, std::span<const JetColumn> columns,
                                   std::span<const JetCell> cells) {
    std::vector<std::uint8_t> key;
    for (std::size_t column : index.columns) {
        const JetCell& cell = cells[column];
        if (IsNull(columns[column], cell)) {
            key.push_back(kNullFlag);
            continue;
        }
        key.push_back(kValueFlag);
        AppendValue(key, columns[column].type, cell);
    }
    return key;
}

bool HasIndexEntry(const IndexDefinition& index, std::span<const JetColumn> columns,
                   std::span<const JetCell> cells) {
    return !index.ignoreNulls ||
           std::any_of(index.columns.begin(), index.columns.end(),
                       [&](std::size_t column) { return !IsNull(columns[column], cells[column]); });
}

} // namespace engine::jet

#include "IndexKey.h"

#include "GeneralSortKey.h"

#include <stdexcept>

namespace engine::jet {

namespace {

constexpr std::uint8_t kValueFlag = 0x7F;
constexpr std::uint8_t kNullFlag = 0x00;

bool IsNull(const JetCell& cell) {
    return std::holds_alternative<std::monostate>(cell);
}

} // namespace

std::vector<std::uint8_t> IndexKey(const IndexDefinition& index, std::span<const JetColumn> columns,
                                   std::span<const JetCell> cells) {
    std::vector<std::uint8_t> key;
    for (std::size_t column : index.columns) {
        const JetCell& cell = cells[column];
        if (IsNull(cell)) {
            key.push_back(kNullFlag);
            continue;
        }
        key.push_back(kValueFlag);
        switch (columns[column].type) {
        case JetType::Long: {
            const auto value = static_cast<std::uint32_t>(std::get<std::int64_t>(cell)) ^ 0x80000000u;
            for (int shift = 24; shift >= 0; shift -= 8) {
                key.push_back(static_cast<std::uint8_t>(value >> shift));
            }
            break;
        }
        case JetType::Text: {
            const std::vector<std::uint8_t> text = GeneralSortKey(std::get<std::wstring>(cell));
            key.insert(key.end(), text.begin(), text.end());
            break;
        }
        default:
            throw std::logic_error("no index key for this column type");
        }
    }
    return key;
}

bool HasIndexEntry(const IndexDefinition& index, std::span<const JetCell> cells) {
    if (!index.ignoreNulls) {
        return true;
    }
    for (std::size_t column : index.columns) {
        if (!IsNull(cells[column])) {
            return true;
        }
    }
    return false;
}

} // namespace engine::jet

/*
 * Keeps the rows in a vector and caches cell texts in a map keyed by row and field. A new
 * provider, a clear, or an insert that shifts existing rows empties the whole cache, so no cached
 * text outlives the row it was read for.
 */
#include "RecordRowModel.h"

#include <algorithm>

void CRecordRowModel::SetTextProvider(TextProvider provider) {
    m_provider = std::move(provider);
    ForgetCells();
}

void CRecordRowModel::AppendRows(const std::vector<RecordRow>& rows) {
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
}

void CRecordRowModel::InsertRows(std::size_t position, const std::vector<RecordRow>& rows) {
    position = std::min(position, m_rows.size());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), rows.begin(), rows.end());
    // rows.size() subtracted from the new size gives the old row count, and the cache is stale
    // only when the insert lands before it: with 10 rows, inserting 3 at 10 keeps the cache,
    // inserting at 4 clears it.
    if (position < m_rows.size() - rows.size()) {
        ForgetCells(); // the cached rows from here on moved
    }
}

void CRecordRowModel::Clear() {
    m_rows.clear();
    ForgetCells();
}

std::wstring CRecordRowModel::CellText(std::size_t row, int field) {
    if (row >= m_rows.size() || field < 0 || !m_provider) {
        return std::wstring();
    }
    if (field > 0xFFFF) {
        return m_provider(m_rows[row], field); // beyond what the cache key holds
    }
    // The field takes the low 16 bits and the row the rest: row 5, field 3 gives 5 × 65536 + 3 =
    // 327683.
    const std::uint64_t key = (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(field);
    if (auto found = m_cache.find(key); found != m_cache.end()) {
        return found->second;
    }
    std::wstring text = m_provider(m_rows[row], field);
    // A full cache is emptied completely rather than trimmed, then refilled from the cells painted
    // next.
    if (m_cache.size() >= m_nCacheLimit) {
        ForgetCells();
    }
    m_cache.emplace(key, text);
    return text;
}

void CRecordRowModel::ForgetCells() {
    m_cache.clear();
}

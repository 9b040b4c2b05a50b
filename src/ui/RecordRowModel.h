#pragma once

#include "RecordRow.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The rows behind the virtual records list. A row costs a few bytes; its cell
// texts come from the text provider when the list paints it, and the texts of
// recently shown cells are kept in a small cache. Used on the UI thread only.
class CRecordRowModel {
public:
    using TextProvider = std::function<std::wstring(const RecordRow& row, int field)>;

    explicit CRecordRowModel(std::size_t cachedCells = 4096) : m_nCacheLimit(cachedCells) {}

    // Without a provider every cell is empty.
    void SetTextProvider(TextProvider provider);

    std::size_t GetRowCount() const { return m_rows.size(); }
    const RecordRow& GetRow(std::size_t index) const { return m_rows[index]; }

    void AppendRows(const std::vector<RecordRow>& rows);
    // Inserts the rows before the one at position (at the end when position
    // is the row count or beyond); the rows from there on move down.
    void InsertRows(std::size_t position, const std::vector<RecordRow>& rows);
    void Clear();

    // The text of one cell; "" for a row or field that does not exist.
    std::wstring CellText(std::size_t row, int field);

private:
    void ForgetCells();

    std::vector<RecordRow> m_rows;
    TextProvider m_provider;
    std::unordered_map<std::uint64_t, std::wstring> m_cache;
    std::size_t m_nCacheLimit;
};

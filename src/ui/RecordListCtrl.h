#pragma once

#include "RecordRowModel.h"

#include <wx/listctrl.h>

#include <vector>

// The records list: a virtual report list over a row model, with grid lines,
// whole-row selection, selection following the mouse and a bold header.
// Columns are the table's fields; rows are read when they are painted.
class CRecordListCtrl : public wxListCtrl {
public:
    static constexpr int kId = 344;

    explicit CRecordListCtrl(wxWindow* parent);

    CRecordRowModel& GetModel() { return m_model; }
    void SetTextProvider(CRecordRowModel::TextProvider provider);

    // Rows: appended at the end, inserted at a position, or all removed.
    void AppendRows(const std::vector<RecordRow>& rows);
    void InsertRows(long position, const std::vector<RecordRow>& rows);
    void DeleteAllRows();

    // A field column: left-aligned, 200 pixels wide.
    void InsertFieldColumn(int index, const wxString& heading);
    // The selection mark: the row selected last, -1 when none is.
    long GetSelectionMark() const { return m_nSelectionMark; }

private:
    wxString OnGetItemText(long item, long column) const override;
    void OnHover(wxMouseEvent& event);
    void OnSelected(wxListEvent& event);
    void SyncRowCount();

    mutable CRecordRowModel m_model;
    long m_nSelectionMark = -1;
};

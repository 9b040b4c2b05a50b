#pragma once

#include "RecordRowModel.h"

#include <wx/listctrl.h>
#include <wx/timer.h>

#include <vector>

// The records list: a virtual report list over a row model, with grid lines,
// whole-row selection, selection of the row the mouse rests on and a bold
// header. Columns are the table's fields; rows are read when they are painted.
class CRecordListCtrl : public wxListCtrl {
public:
    static constexpr int kId = 344;
    // How long the pointer rests on a row before that row is selected. GTK
    // has no hover-time setting of its own, so this is the usual hover time.
    static constexpr int kHoverTimeMs = 400;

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
    void OnRowsMotion(wxMouseEvent& event);
    void OnRowsLeave(wxMouseEvent& event);
    void OnHoverTime(wxTimerEvent& event);
    void SelectOnly(long row);
    void OnScrolled(wxScrollWinEvent& event);
    void OnSelected(wxListEvent& event);
    void SyncRowCount();

    mutable CRecordRowModel m_model;
    long m_nSelectionMark = -1;
    // The inner windows that show the rows and the headings.
    wxWindow* m_rowsWindow = nullptr;
    wxWindow* m_headerWindow = nullptr;
    // Where in the rows' window the pointer came to rest; the timer runs
    // while it rests there.
    wxPoint m_restingAt;
    wxTimer m_hoverTimer;
};

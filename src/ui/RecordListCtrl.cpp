#include "RecordListCtrl.h"

#include <wx/utils.h>

#include <cstdlib>

namespace {

// The pointer still rests while it stays this close to where it stopped.
constexpr int kRestSlackPixels = 2;

} // namespace

CRecordListCtrl::CRecordListCtrl(wxWindow* parent)
    : wxListCtrl(parent, kId, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxBORDER_NONE) {
    InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 1500); // until a table's columns come
    // The rows and the header are inner windows (wx's m_mainWin and
    // m_headerWin, of types wx keeps private): the rows' window gets the mouse
    // moves, the header's the bold font.
    const wxFont header(wxFontInfo(wxSize(0, 16)).FaceName(L"Arial").Bold());
    for (wxWindow* child : GetChildren()) {
        if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin)) {
            m_rowsWindow = child;
            child->Bind(wxEVT_MOTION, &CRecordListCtrl::OnRowsMotion, this);
            child->Bind(wxEVT_LEAVE_WINDOW, &CRecordListCtrl::OnRowsLeave, this);
        } else if (static_cast<const void*>(child) == static_cast<const void*>(m_headerWin)) {
            m_headerWindow = child;
            child->SetFont(header);
        }
    }
    // wx repaints the headings when a horizontal scroll begins, before the
    // rows have moved, so after a wheel or touchpad scroll they would stay one
    // step behind their columns: they are painted again once it has ended.
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        Bind(type, &CRecordListCtrl::OnScrolled, this);
    }
    m_hoverTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CRecordListCtrl::OnHoverTime, this, m_hoverTimer.GetId());
    Bind(wxEVT_LIST_ITEM_SELECTED, &CRecordListCtrl::OnSelected, this);
}

void CRecordListCtrl::SetTextProvider(CRecordRowModel::TextProvider provider) {
    m_model.SetTextProvider(std::move(provider));
    Refresh();
}

void CRecordListCtrl::AppendRows(const std::vector<RecordRow>& rows) {
    m_model.AppendRows(rows);
    SyncRowCount();
}

void CRecordListCtrl::InsertRows(long position, const std::vector<RecordRow>& rows) {
    m_model.InsertRows(position < 0 ? 0 : static_cast<std::size_t>(position), rows);
    SyncRowCount();
}

void CRecordListCtrl::DeleteAllRows() {
    m_model.Clear();
    m_nSelectionMark = -1;
    SyncRowCount();
}

void CRecordListCtrl::InsertFieldColumn(int index, const wxString& heading) {
    InsertColumn(index, heading, wxLIST_FORMAT_LEFT, 200);
}

wxString CRecordListCtrl::OnGetItemText(long item, long column) const {
    if (item < 0) {
        return wxString();
    }
    return m_model.CellText(static_cast<std::size_t>(item), static_cast<int>(column));
}

void CRecordListCtrl::OnRowsMotion(wxMouseEvent& event) {
    event.Skip();
    if (event.Dragging()) {
        m_hoverTimer.Stop();
        return;
    }
    // Each move starts the wait again: a pointer that passes over rows on its
    // way elsewhere selects none of them.
    const wxPoint at = event.GetPosition();
    if (m_hoverTimer.IsRunning() && std::abs(at.x - m_restingAt.x) <= kRestSlackPixels &&
        std::abs(at.y - m_restingAt.y) <= kRestSlackPixels) {
        return;
    }
    m_restingAt = at;
    m_hoverTimer.StartOnce(kHoverTimeMs);
}

void CRecordListCtrl::OnRowsLeave(wxMouseEvent& event) {
    event.Skip();
    m_hoverTimer.Stop();
}

void CRecordListCtrl::OnHoverTime(wxTimerEvent&) {
    if (m_rowsWindow == nullptr) {
        return;
    }
    const wxPoint at = m_rowsWindow->ScreenToClient(wxGetMousePosition());
    if (!wxRect(m_rowsWindow->GetClientSize()).Contains(at)) {
        return;
    }
    int flags = 0;
    const long row = HitTest(at, flags);
    if (row >= 0 && GetItemState(row, wxLIST_STATE_SELECTED) == 0) {
        SelectOnly(row);
    }
}

void CRecordListCtrl::SelectOnly(long row) {
    for (long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); selected >= 0;
         selected = GetNextItem(selected, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        SetItemState(selected, 0, wxLIST_STATE_SELECTED);
    }
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CRecordListCtrl::OnScrolled(wxScrollWinEvent& event) {
    event.Skip();
    if (event.GetOrientation() == wxHORIZONTAL && m_headerWindow != nullptr) {
        CallAfter([this] { m_headerWindow->Refresh(); });
    }
}

void CRecordListCtrl::OnSelected(wxListEvent& event) {
    event.Skip();
    m_nSelectionMark = event.GetIndex();
}

void CRecordListCtrl::SyncRowCount() {
    SetItemCount(static_cast<long>(m_model.GetRowCount()));
    Refresh();
}

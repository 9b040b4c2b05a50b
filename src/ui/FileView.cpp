/*
 * Builds the structure pane: a tree filling the panel but for a one-pixel margin, with the border
 * drawn by the panel's own paint handler in the button-shadow colour. Size events re-place the
 * tree and repaint the border, focus is forwarded to the tree, and a right click on an item is
 * sent to the main frame as WM_TREE_RBUTTON_NOTIFY carrying the hit-test flags and the item id.
 */
#include "FileView.h"

#include "MainFrame.h"
#include "ProgramImages.h"
#include "platform/Messages.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

CFileView::CFileView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_wndFileTree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize,
                                   wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_FULL_ROW_HIGHLIGHT |
                                       wxTR_SINGLE | wxBORDER_NONE);
    auto* images = new wxImageList(16, 16, true, 1);
    images->Add(CProgramImages::TreeItem());
    m_wndFileTree->AssignImageList(images);

    Bind(wxEVT_SIZE, &CFileView::OnSize, this);
    Bind(wxEVT_PAINT, &CFileView::OnPaint, this);
    Bind(wxEVT_SET_FOCUS, &CFileView::OnSetFocus, this);
    m_wndFileTree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CFileView::OnTreeRightClick, this);

    // When the top-level window is a CMainFrame, the pane registers itself so the frame can reach
    // the tree.
    if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent))) {
        frame->SetFileView(this);
    }
    AdjustLayout();
}

void CFileView::AdjustLayout() {
    const wxSize size = GetClientSize();
    // Example: a 200 by 100 client area gives a 198 by 98 tree at (1,1); the max keeps a tiny pane
    // from giving a negative size.
    m_wndFileTree->SetSize(1, 1, std::max(size.GetWidth() - 2, 0), std::max(size.GetHeight() - 2, 0));
}

void CFileView::OnSize(wxSizeEvent& event) {
    event.Skip();
    AdjustLayout();
    Refresh();
}

void CFileView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(m_wndFileTree->GetRect().Inflate(1));
}

void CFileView::OnSetFocus(wxFocusEvent&) {
    m_wndFileTree->SetFocus();
}

void CFileView::OnTreeRightClick(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk()) {
        return;
    }
    m_wndFileTree->SelectItem(item);
    int flags = 0;
    m_wndFileTree->HitTest(event.GetPoint(), flags);
    if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(this))) {
        frame->Send(platform::WM_TREE_RBUTTON_NOTIFY, static_cast<std::uintptr_t>(flags),
                    reinterpret_cast<std::intptr_t>(item.GetID()));
    }
}

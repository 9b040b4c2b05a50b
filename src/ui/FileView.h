#pragma once

#include <wx/panel.h>

class wxTreeCtrl;
class wxTreeEvent;

// The pane "DBF Database Objects": the open table's structure as a tree,
// inside a one-pixel frame. Focus given to the pane goes to the tree; a right
// click selects the item under the mouse and passes the click on to the main
// frame as its tree note. It registers itself with the main frame.
class CFileView : public wxPanel {
public:
    static constexpr int kTreeId = 310;

    explicit CFileView(wxWindow* parent);

    wxTreeCtrl* GetFileTree() const { return m_wndFileTree; }
    // Places the tree inside the pane, one pixel from each edge.
    void AdjustLayout();

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnTreeRightClick(wxTreeEvent& event);

    wxTreeCtrl* m_wndFileTree = nullptr;
};

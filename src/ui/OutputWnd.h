#pragma once

#include <wx/panel.h>

class wxListCtrl;

// The log pane: a one-column list without a header, one row per log line,
// in the default GUI font. It registers itself with the main frame.
class COutputWnd : public wxPanel {
public:
    static constexpr int kListId = 332;

    explicit COutputWnd(wxWindow* parent);

    wxListCtrl* GetOutputList() const { return m_wndOutputList; }

private:
    wxListCtrl* m_wndOutputList = nullptr;
};

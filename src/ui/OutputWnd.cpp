/*
 * Builds the log pane as a panel whose only child is a headerless report list that fills it, then
 * registers the pane with the main frame so log lines can reach it.
 */
#include "OutputWnd.h"

#include "MainFrame.h"

#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

COutputWnd::COutputWnd(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_wndOutputList = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxBORDER_NONE);
    m_wndOutputList->InsertColumn(0, L"rtrt", wxLIST_FORMAT_LEFT, 1500);
    m_wndOutputList->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_wndOutputList, 1, wxEXPAND);
    SetSizer(sizer);

    // Only a main frame as top-level parent takes the pane; under any other parent the pane is
    // built but registered nowhere.
    if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent))) {
        frame->SetOutputWnd(this);
    }
}

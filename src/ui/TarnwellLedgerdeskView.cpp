/*
 * Fills the panel with one records list stretched by a vertical sizer, then registers the panel
 * with its top-level window when that is a CMainFrame.
 */
#include "TarnwellLedgerdeskView.h"

#include "MainFrame.h"
#include "RecordListCtrl.h"

#include <wx/sizer.h>

CTarnwellLedgerdeskView::CTarnwellLedgerdeskView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_wndRecordList = new CRecordListCtrl(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_wndRecordList, 1, wxEXPAND);
    SetSizer(sizer);
    if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent))) {
        frame->SetRecordView(this);
    }
}

#pragma once

#include <wx/panel.h>

class CRecordListCtrl;

// The main window's middle: the records list filling the whole view. It
// registers itself with the main frame.
class CTarnwellLedgerdeskView : public wxPanel {
public:
    explicit CTarnwellLedgerdeskView(wxWindow* parent);

    CRecordListCtrl* GetRecordList() const { return m_wndRecordList; }

private:
    CRecordListCtrl* m_wndRecordList = nullptr;
};

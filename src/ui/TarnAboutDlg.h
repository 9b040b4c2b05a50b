#pragma once

#include <wx/dialog.h>

class wxHyperlinkCtrl;
class wxStaticText;

// The About box: the banner, the product title, links to the web page and
// the two mail addresses, the notice line and OK. Enter and Escape do
// nothing; the box can be dragged by any point of its surface.
class CTarnAboutDlg : public wxDialog {
public:
    explicit CTarnAboutDlg(wxWindow* parent = nullptr);

    wxHyperlinkCtrl* m_btnWebSite = nullptr;
    wxHyperlinkCtrl* m_btnSupportMail = nullptr;
    wxHyperlinkCtrl* m_btnSalesMail = nullptr;
    wxStaticText* m_staticNotice = nullptr;
    wxStaticText* m_staticTitle = nullptr;

private:
    wxHyperlinkCtrl* AddLink(const wxString& prefix, const wxString& address, const wxString& tooltip);
    void OnCharHook(wxKeyEvent& event);
    void OnDragStart(wxMouseEvent& event);
    void OnDragMove(wxMouseEvent& event);
    void OnDragEnd(wxMouseEvent& event);

    wxPoint m_dragOffset;
};

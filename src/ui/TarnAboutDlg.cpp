/*
 * Builds the About box: banner, title, three links from the product settings, the notice line and
 * an OK button, stacked in one vertical sizer. Enter and Escape are swallowed, so only OK or the
 * window manager closes it. Dragging on the background, banner, title or notice moves the box
 * while the mouse is captured.
 */
#include "TarnAboutDlg.h"

#include "DialogSeam.h"
#include "ProductSettings.h"
#include "ProductTexts.h"
#include "ProgramImages.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

CTarnAboutDlg::CTarnAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, kProductTitle, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU) {
    const wxFont bold(wxFontInfo(wxSize(0, 15)).FaceName(L"Arial").Weight(wxFONTWEIGHT_SEMIBOLD));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* banner = new wxStaticBitmap(this, wxID_ANY, CProgramImages::Banner());
    sizer->Add(banner, 0, wxEXPAND);

    m_staticTitle = new wxStaticText(this, 1027, kProductTitle);
    m_staticTitle->SetFont(bold);
    sizer->Add(m_staticTitle, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, 14);

    // The web link gets no prefix, while both mail links get mailto:, so the opened URL starts the
    // mail program and the label still shows the bare address.
    m_btnWebSite = AddLink(L"", CProductSettings::GetWebPage(), L"Company website");
    m_btnSupportMail = AddLink(L"mailto:", CProductSettings::GetSupportMail(), L"Support email address");
    m_btnSalesMail = AddLink(L"mailto:", CProductSettings::GetSalesMail(), L"Sales email address");
    for (wxHyperlinkCtrl* link : {m_btnWebSite, m_btnSupportMail, m_btnSalesMail}) {
        sizer->Add(link, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 4);
    }

    m_staticNotice = new wxStaticText(this, 1026, CProductSettings::GetNoticeLine(), wxDefaultPosition,
                                      wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
    m_staticNotice->SetFont(bold);
    sizer->Add(m_staticNotice, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 14);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxButton(this, wxID_OK, L"OK"), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_CHAR_HOOK, &CTarnAboutDlg::OnCharHook, this);
    // The drag handlers are bound only to these four windows, so a press on a link or the button
    // never starts a drag.
    for (wxWindow* surface :
         {static_cast<wxWindow*>(this), static_cast<wxWindow*>(banner), static_cast<wxWindow*>(m_staticTitle),
          static_cast<wxWindow*>(m_staticNotice)}) {
        surface->Bind(wxEVT_LEFT_DOWN, &CTarnAboutDlg::OnDragStart, this);
        surface->Bind(wxEVT_MOTION, &CTarnAboutDlg::OnDragMove, this);
        surface->Bind(wxEVT_LEFT_UP, &CTarnAboutDlg::OnDragEnd, this);
    }
    // The empty handler is needed because wx asserts when a window that holds capture loses it
    // unhandled.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    CentreOnScreen();
}

wxHyperlinkCtrl* CTarnAboutDlg::AddLink(const wxString& prefix, const wxString& address,
                                        const wxString& tooltip) {
    auto* link = new wxHyperlinkCtrl(this, wxID_ANY, address, prefix + address, wxDefaultPosition,
                                     wxDefaultSize, wxHL_ALIGN_CENTRE | wxBORDER_NONE);
    link->SetToolTip(tooltip);
    // The browser or mail program starts through the dialog seam.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { CDialogSeam::OpenWebPage(event.GetURL()); });
    return link;
}

void CTarnAboutDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        return; // swallowed: only OK (or the window manager's close) ends the box
    default:
        event.Skip();
    }
}

void CTarnAboutDlg::OnDragStart(wxMouseEvent& event) {
    // The offset is the mouse's screen position less the box's, so moving to the mouse less the
    // offset keeps the grab point under the pointer: a press at 300,200 on a box at 250,150 gives
    // 50,50.
    m_dragOffset = wxGetMousePosition() - GetPosition();
    // Capture sends motion and release to the dialog even when the pointer leaves the pressed
    // window. Capturing once keeps it matched with the single release in OnDragEnd.
    if (!HasCapture()) {
        CaptureMouse();
    }
    event.Skip();
}

void CTarnAboutDlg::OnDragMove(wxMouseEvent& event) {
    // The box moves only while capture is held and the left button is down, so hovering over the
    // surfaces does nothing.
    if (HasCapture() && event.LeftIsDown()) {
        Move(wxGetMousePosition() - m_dragOffset);
    }
    event.Skip();
}

void CTarnAboutDlg::OnDragEnd(wxMouseEvent& event) {
    if (HasCapture()) {
        ReleaseMouse();
    }
    event.Skip();
}

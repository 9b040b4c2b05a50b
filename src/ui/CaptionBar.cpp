/*
 * Builds the caption strip as a panel holding one static label in a horizontal sizer; text and
 * font changes go to that label and re-run the layout.
 */
#include "CaptionBar.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CCaptionBar::CCaptionBar(wxWindow* parent)
    : wxPanel(parent, kId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    // No auto-resize keeps the label at the width the sizer gives it; a long path is shortened in
    // the middle with an ellipsis.
    m_label = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxALIGN_LEFT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_label, 1, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    SetSizer(sizer);
}

void CCaptionBar::SetText(const wxString& text) {
    m_label->SetLabelText(text);
    Layout();
}

wxString CCaptionBar::GetText() const {
    return m_label->GetLabelText();
}

void CCaptionBar::SetTextFont(const wxFont& font) {
    m_label->SetFont(font);
    GetSizer()->SetSizeHints(this);
    Refresh();
}

#pragma once

#include <wx/panel.h>

class wxStaticText;

// The bar under the ribbon that shows the current table's path: one line of
// left-aligned text on a flat strip.
class CCaptionBar : public wxPanel {
public:
    static constexpr int kId = 221;

    explicit CCaptionBar(wxWindow* parent);

    void SetText(const wxString& text);
    wxString GetText() const;
    void SetTextFont(const wxFont& font);

private:
    wxStaticText* m_label = nullptr;
};

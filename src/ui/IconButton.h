#pragma once

#include <wx/bmpbuttn.h>

// A flat push button that shows a picture only: the picture itself while the
// mouse is over the button, a copy darkened by a quarter (each colour channel
// times 0.75) otherwise, with a tooltip.
class CIconButton : public wxBitmapButton {
public:
    CIconButton(wxWindow* parent, wxWindowID id, const wxBitmap& hot, const wxString& tooltip);

    // The picture multiplied, channel by channel, by factor; transparency kept.
    static wxBitmap Darkened(const wxBitmap& bitmap, double factor);

    // The search picture of the select-file and folder-search dialogs.
    static wxBitmap SearchPicture();
};

/*
 * Builds a picture-only button whose normal and focus bitmaps are the given picture darkened to
 * 0.75, with the original shown while the mouse is over it.
 */
#include "IconButton.h"

#include <wx/artprov.h>
#include <wx/image.h>

CIconButton::CIconButton(wxWindow* parent, wxWindowID id, const wxBitmap& hot, const wxString& tooltip)
    : wxBitmapButton(parent, id, Darkened(hot, 0.75), wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW) {
    SetBitmapCurrent(hot);
    SetBitmapFocus(Darkened(hot, 0.75));
    SetToolTip(tooltip);
}

wxBitmap CIconButton::Darkened(const wxBitmap& bitmap, double factor) {
    if (!bitmap.IsOk()) {
        return bitmap;
    }
    wxImage image = bitmap.ConvertToImage();
    if (image.HasMask() && !image.HasAlpha()) {
        image.InitAlpha(); // the mask colour would change with the pixels
    }
    unsigned char* rgb = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    // Example: a channel of 200 becomes 150; the loop covers only the RGB bytes, three per pixel,
    // leaving alpha untouched.
    for (long i = 0; i < pixels * 3; ++i) {
        rgb[i] = static_cast<unsigned char>(rgb[i] * factor);
    }
    return wxBitmap(image);
}

wxBitmap CIconButton::SearchPicture() {
    // Taken from the wx art provider at 24 by 24 pixels.
    return wxArtProvider::GetBitmap(wxART_FIND, wxART_BUTTON, wxSize(24, 24));
}

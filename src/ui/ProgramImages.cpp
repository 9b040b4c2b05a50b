/*
 * Supplies the program's pictures. The splash and banner are decoded from PNG bytes linked into
 * the program. The ribbon, panel, tree, log-pane and window pictures come from wxArtProvider at
 * fixed sizes of 32 or 16 pixels.
 */
#include "ProgramImages.h"

#include "CommandIds.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include <cstddef>

extern const unsigned char kSplashPng[];
extern const std::size_t kSplashPngSize;
extern const unsigned char kBannerPng[];
extern const std::size_t kBannerPngSize;

namespace {

// Registers the PNG image handler only on a call that finds none, so repeated calls never add a
// second one.
wxBitmap FromPng(const unsigned char* data, std::size_t size) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    return wxBitmap::NewFromPNGData(data, size);
}

wxBitmap Themed(const wxArtID& id, int size) {
    return wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(size, size));
}

} // namespace

wxBitmap CProgramImages::Splash() {
    return FromPng(kSplashPng, kSplashPngSize);
}

wxBitmap CProgramImages::Banner() {
    return FromPng(kBannerPng, kBannerPngSize);
}

// Maps each ribbon command to a themed 32-pixel picture; an id not listed here gets the
// missing-image picture rather than an empty bitmap.
wxBitmap CProgramImages::RibbonButton(int commandId) {
    switch (commandId) {
    case ID_RECOVER_OPEN:
        return Themed(wxART_FILE_OPEN, 32);
    case ID_RECOVER_STOP:
        return Themed(L"process-stop", 32);
    case ID_RECOVER_SAVE:
        return Themed(wxART_FILE_SAVE, 32);
    case ID_SHIFT_LEFT:
        return Themed(wxART_GO_BACK, 32);
    case ID_SHIFT_RIGHT:
        return Themed(wxART_GO_FORWARD, 32);
    case ID_HELP_FILE:
        return Themed(wxART_HELP, 32);
    case ID_SHOW_ABOUT:
        return Themed(wxART_INFORMATION, 32);
    default:
        return Themed(wxART_MISSING_IMAGE, 32);
    }
}

wxBitmap CProgramImages::PanelIcon() {
    return Themed(wxART_HARDDISK, 16);
}

wxBitmap CProgramImages::TreeItem() {
    return Themed(wxART_NORMAL_FILE, 16);
}

wxBitmap CProgramImages::LogPane() {
    return Themed(wxART_LIST_VIEW, 16);
}

// The window icon reuses the hard-disk art of the panel icon at 32 pixels, copied from a bitmap
// into a wxIcon.
wxIcon CProgramImages::ProgramIcon() {
    wxIcon icon;
    icon.CopyFromBitmap(Themed(wxART_HARDDISK, 32));
    return icon;
}

#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

// The program's pictures: the icon theme's where one fits, our own drawings
// (res/) for the splash window and the About box's banner.
class CProgramImages {
public:
    static wxBitmap Splash();
    static wxBitmap Banner();
    // The picture of a ribbon command (313 Open, 314 Stop, ...), 32 x 32.
    static wxBitmap RibbonButton(int commandId);
    // The ribbon panel's icon, 16 x 16.
    static wxBitmap PanelIcon();
    // The structure tree's item picture, 16 x 16.
    static wxBitmap TreeItem();
    // The log pane's icon, 16 x 16.
    static wxBitmap LogPane();
    // The program's window icon.
    static wxIcon ProgramIcon();
};

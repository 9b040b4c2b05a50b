#pragma once

#include <wx/dialog.h>

class wxKeyEvent;

// What the program's own dialogs share: Enter and Escape do nothing in any
// of their controls (they end only through their buttons or the caption's
// close box), and a dialog ends the same way whether it runs modally or was
// shown by a test.
class CTarnDialog : public wxDialog {
public:
    CTarnDialog(wxWindow* parent, wxWindowID id, const wxString& title);

protected:
    // Ends the dialog with the result id.
    void End(int id);

private:
    void OnCharHook(wxKeyEvent& event);
};

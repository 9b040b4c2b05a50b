/*
 * Lets the program's dialogs end the same way whether modal or not, and drops Enter, numpad Enter
 * and Escape before any control acts on them.
 */
#include "TarnDialog.h"

CTarnDialog::CTarnDialog(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    Bind(wxEVT_CHAR_HOOK, &CTarnDialog::OnCharHook, this);
}

void CTarnDialog::End(int id) {
    SetReturnCode(id);
    // A dialog that is not modal is only hidden, and its return code still holds the result.
    if (IsModal()) {
        EndModal(id);
    } else {
        Hide();
    }
}

void CTarnDialog::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        return; // swallowed before any control sees it
    default:
        event.Skip();
    }
}

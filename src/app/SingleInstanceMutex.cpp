/*
 * Decides at construction whether another copy already runs for this user, through a wx lock named
 * from the instance name and the user ID, and tells the user when it refuses to start.
 */
#include "SingleInstanceMutex.h"

#include "ui/DialogSeam.h"
#include "ui/ProductTexts.h"

#include <wx/utils.h>

CSingleInstanceMutex::CSingleInstanceMutex(const wxString& folder) {
    // A lock that cannot be made (no home folder, say) lets the program run.
    if (m_checker.Create(LockName(kInstanceName, wxGetUserId()), folder)) {
        m_bAnotherRunning = m_checker.IsAnotherRunning();
    }
}

bool CSingleInstanceMutex::RefuseIfAnotherInstanceRunning() const {
    if (!m_bAnotherRunning) {
        return false;
    }
    CDialogSeam::MessageBox(L"Another instance of application is already running", kProductTitle,
                            wxOK | wxICON_INFORMATION);
    return true;
}

wxString CSingleInstanceMutex::LockName(const wxString& instanceName, const wxString& user) {
    wxString name = L".";
    // Every character other than an ASCII letter, digit, '.', '-' or '_' becomes '_': instance 'a
    // b' with user 'x' gives '.a_b-x'.
    for (wxUniChar c : instanceName + L"-" + user) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        name += plain ? c : wxUniChar('_');
    }
    return name;
}

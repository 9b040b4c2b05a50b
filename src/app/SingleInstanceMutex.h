#pragma once

#include <wx/defs.h>
#include <wx/snglinst.h>
#include <wx/string.h>

// The rule that one user runs one copy of the program at a time. The lock
// is a file in the user's home folder (or the folder given), named after the
// program's instance name and the user, so one user's copy never keeps
// another user from working.
class CSingleInstanceMutex {
public:
    static constexpr const wchar_t* kInstanceName = L"Global\\{TARNWELLDBFRECV3.0_EXE_RUNNING1}";

    explicit CSingleInstanceMutex(const wxString& folder = wxEmptyString);

    bool IsAnotherInstanceRunning() const { return m_bAnotherRunning; }
    // When another copy runs: tells the user so and returns true.
    bool RefuseIfAnotherInstanceRunning() const;

    // The lock file's name for an instance name and a user.
    static wxString LockName(const wxString& instanceName, const wxString& user);

private:
    wxSingleInstanceChecker m_checker;
    bool m_bAnotherRunning = false;
};

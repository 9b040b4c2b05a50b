#pragma once

#include "ui/DialogSeam.h"

#include <gtest/gtest.h>
#include <wx/control.h>

#include <deque>
#include <functional>
#include <vector>

class CMainFrame;

namespace guitest {

// Runs the event loop until the condition holds or the time is up; returns
// the condition's last value.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs the event loop for a while.
void Pump(int ms = 50);

// Presses a button (or ticks a check box) the way a click does: its event
// goes through the control's handlers, enabled or not.
void Click(wxControl* control);

// What one program dialog was asked, kept after the dialog is gone.
struct AskedDialog {
    CDialogSeam::Kind kind;
    wxString text;
    wxString caption;
    long style;
    wxString path; // a picker's starting path; the document or page opened
};

// Answers the program's dialogs during one test, in the order they come. A
// dialog beyond the script fails the test and is cancelled; answers left
// over when the script ends fail it too.
class DialogScript {
public:
    using Handler = std::function<CDialogSeam::Answer(const CDialogSeam::Request&)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next dialog is answered with this button id (and path).
    DialogScript& Then(int id, const wxString& path = wxString());
    // The next dialog is answered by the handler, which may look into it.
    DialogScript& Then(Handler handler);

    std::vector<AskedDialog> asked;

private:
    std::deque<Handler> m_script;
    CDialogSeam::Responder m_previous;
};

// A main window (without the splash) shown at the top left of the display
// for one test, with the process-running flag clear, and destroyed after it.
class ShownMainWindow : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CMainFrame* frame = nullptr;
};

// The responder that is in place outside a script: any dialog fails the test.
CDialogSeam::Answer RefuseUnexpectedDialog(const CDialogSeam::Request& request);

} // namespace guitest

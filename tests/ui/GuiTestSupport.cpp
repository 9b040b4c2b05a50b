/*
 * Implements the helpers declared in GuiTestSupport.h: event pumping with a deadline, synthetic
 * clicks, the main-window fixture and the scripted dialog responder. PumpUntil yields to the
 * active event loop and runs idle handlers in a 2 ms loop; Pump is PumpUntil with a condition that
 * never holds. For its lifetime, DialogScript installs itself as CDialogSeam's responder. It
 * records each request in asked and passes it to the next queued handler, or to
 * RefuseUnexpectedDialog once the queue is empty.
 */
#include "GuiTestSupport.h"

#include "platform/ApplicationState.h"
#include "ui/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace guitest {

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    wxStopWatch clock;
    while (!condition()) {
        if (clock.Time() > timeoutMs) {
            // Past the deadline the condition is tested once more, so a change made during the
            // last sleep still counts.
            return condition();
        }
        // The yield is skipped when no loop is active; idle processing still runs.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        }
        wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
    return true;
}

void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

void Click(wxControl* control) {
    wxEventType type = wxEVT_BUTTON;
    // A check box is toggled first, as a real click does, and the event carries the new state in
    // its int.
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        box->SetValue(!box->GetValue());
        type = wxEVT_CHECKBOX;
    }
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(type == wxEVT_CHECKBOX ? static_cast<wxCheckBox*>(control)->GetValue() : 0);
    // ProcessWindowEvent sends the event straight to the control's handlers, without checking
    // whether the control is enabled.
    control->ProcessWindowEvent(event);
}

CDialogSeam::Answer RefuseUnexpectedDialog(const CDialogSeam::Request& request) {
    ADD_FAILURE() << "unexpected dialog: \"" << request.text.utf8_str().data() << "\" / \""
                  << request.caption.utf8_str().data() << "\"";
    CDialogSeam::Answer answer;
    // A message box is refused with wxCANCEL; pickers and other dialogs take the wxID_CANCEL id.
    answer.id = request.kind == CDialogSeam::Kind::Message ? wxCANCEL : wxID_CANCEL;
    return answer;
}

void ShownMainWindow::SetUp() {
    platform::theAppState().SetProcessRunning(0);
    frame = new CMainFrame(false);
    frame->SetPosition(wxPoint(0, 0));
    frame->SetSize(1200, 800);
    frame->Show();
    frame->Raise();
    Pump(150);
}

void ShownMainWindow::TearDown() {
    if (frame != nullptr) { // a test may have closed it
        frame->Destroy();
    }
    Pump();
    platform::theAppState().SetProcessRunning(0);
}

DialogScript::DialogScript() {
    m_previous = CDialogSeam::SetResponder([this](const CDialogSeam::Request& request) {
        asked.push_back({request.kind, request.text, request.caption, request.style, request.path});
        if (m_script.empty()) {
            return RefuseUnexpectedDialog(request);
        }
        // Popped before the call, so a handler that raises another dialog gets the next entry
        // rather than itself.
        Handler next = std::move(m_script.front());
        m_script.pop_front();
        return next(request);
    });
}

DialogScript::~DialogScript() {
    // The previous responder is back in place before the leftover check can fail.
    CDialogSeam::SetResponder(std::move(m_previous));
    EXPECT_TRUE(m_script.empty()) << m_script.size() << " scripted dialog(s) never came";
}

DialogScript& DialogScript::Then(int id, const wxString& path) {
    return Then([id, path](const CDialogSeam::Request&) { return CDialogSeam::Answer{id, path}; });
}

DialogScript& DialogScript::Then(Handler handler) {
    m_script.push_back(std::move(handler));
    return *this;
}

} // namespace guitest

// Runs GoogleTest inside a running wx application, so tests can create and
// drive real windows. Listing the tests needs no display.
#include "GuiTestSupport.h"
#include "ui/DialogSeam.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <cstdio>

namespace {

// wx asserts become test failures instead of dialogs.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assert in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}

} // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP_NO_MAIN gives it a wxGetApp()
// that nothing calls, which would be an unused function of this file only.
class GuiTestApp : public wxApp {
public:
    bool OnInit() override {
        // Log messages would become modal boxes at idle time: send them to stderr.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        wxSetAssertHandler(FailOnAssert);
        // No dialog may wait for a user: tests script their answers.
        CDialogSeam::SetResponder(guitest::RefuseUnexpectedDialog);
        // Settings live in memory: nothing a test writes reaches a file.
        wxStringInputStream noSettings(wxEmptyString);
        wxConfigBase::Set(new wxFileConfig(noSettings));
        CallAfter([this] {
            m_result = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override {
        wxApp::OnRun();
        return m_result;
    }

private:
    int m_result = 1;
};

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    return wxEntry(argc, argv);
}

#include "TarnwellLedgerdeskApp.h"

#include "export/InstallWriters.h"
#include "platform/CodePage.h"
#include "ui/MainFrame.h"
#include "ui/ProductSettings.h"
#include "ui/ProductTexts.h"

#include <wx/config.h>
#include <wx/gdicmn.h>
#include <wx/log.h>

#include <csignal>

namespace {

// Set when the system asked the program to end (SIGTERM).
bool g_bEndRequested = false;

void OnEndRequest(int) {
    g_bEndRequested = true;
    wxTheApp->ExitMainLoop(); // ignored while start-up still runs: see OnRun
}

} // namespace

CTarnwellLedgerdeskApp::CTarnwellLedgerdeskApp() {
    m_state.Install();
    exporting::InstallWriters(); // behind every reader's SaveAsMdb and SaveAsDbf
    SetAppDisplayName(kProductTitle);
}

bool CTarnwellLedgerdeskApp::OnInit() {
    // wx's own complaints go to the terminal, never into a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    // Ended by the system, the program still saves its settings and frees
    // its single-instance lock.
    SetSignalHandler(SIGTERM, OnEndRequest);

    // The settings; the code page that field bytes are read with is the
    // locale's default unless the settings name another.
    wxConfigBase::Set(new wxConfig(kSettingsKey));
    long codePage = 0;
    if (wxConfigBase::Get()->Read(L"CodePage", &codePage)) {
        platform::CodePage::SetProcessCodePage(static_cast<int>(codePage));
    }

    m_singleInstance = std::make_unique<CSingleInstanceMutex>();
    if (m_singleInstance->RefuseIfAnotherInstanceRunning()) {
        return false;
    }

    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    // The size the window is restored to: most of the screen, centred. Given
    // as the client size, wx shows the window at once at that size; given as
    // the whole size, wx would first make it 2 x 1 pixels and wait for the
    // window manager's frame sizes, and a window maximized meanwhile would be
    // restored to those 2 x 1 pixels.
    const wxRect screen = wxGetClientDisplayRect();
    frame->SetClientSize(screen.width * 4 / 5, screen.height * 4 / 5);
    frame->CentreOnScreen();
    frame->Show();
    frame->Update();
    frame->Maximize();
    return true;
}

int CTarnwellLedgerdeskApp::OnRun() {
    // A request to end that came while the window was being built.
    if (g_bEndRequested) {
        return 0;
    }
    return wxApp::OnRun();
}

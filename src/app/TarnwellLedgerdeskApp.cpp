#include "TarnwellLedgerdeskApp.h"

#include "ui/MainFrame.h"
#include "platform/CodePage.h"
#include "ui/ProductTexts.h"

#include <wx/config.h>

CTarnwellLedgerdeskApp::CTarnwellLedgerdeskApp() {
    m_state.Install();
    SetAppDisplayName(kProductTitle);
}

bool CTarnwellLedgerdeskApp::OnInit() {
    // The code page that field bytes are read with: the locale's default
    // unless the settings name another.
    wxConfig settings(L"TarnwellDBFDemov3.0");
    long codePage = 0;
    if (settings.Read(L"CodePage", &codePage)) {
        platform::CodePage::SetProcessCodePage(static_cast<int>(codePage));
    }

    auto* frame = new CMainFrame();
    SetTopWindow(frame);
    frame->Show();
    frame->Maximize();
    return true;
}

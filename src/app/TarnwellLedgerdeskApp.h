#pragma once

#include "SingleInstanceMutex.h"
#include "platform/ApplicationState.h"

#include <wx/app.h>

#include <memory>

// The application object: owns the state the whole program shares (the
// paths and the process-running flag), keeps one copy running per user and
// starts the main window.
class CTarnwellLedgerdeskApp : public wxApp {
public:
    CTarnwellLedgerdeskApp();

    bool OnInit() override;
    int OnRun() override;

    platform::ApplicationState m_state;

private:
    std::unique_ptr<CSingleInstanceMutex> m_singleInstance;
};

wxDECLARE_APP(CTarnwellLedgerdeskApp);

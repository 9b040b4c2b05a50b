#pragma once

#include "platform/ApplicationState.h"

#include <wx/app.h>

// The application object: owns the state the whole program shares (the
// paths and the process-running flag) and starts the main window.
class CTarnwellLedgerdeskApp : public wxApp {
public:
    CTarnwellLedgerdeskApp();

    bool OnInit() override;

    platform::ApplicationState m_state;
    unsigned m_nAppLook = 0;
    bool m_bHiColorIcons = true;
};

wxDECLARE_APP(CTarnwellLedgerdeskApp);

#include "ui/MainFrame.h"

#include <gtest/gtest.h>

TEST(MainWindow, CarriesTheProductTitle) {
    auto* frame = new CMainFrame();
    EXPECT_EQ(frame->GetTitle(), wxString(L"Tarnwell DBF Repair(Demo) v3.0"));
    frame->Destroy();
}

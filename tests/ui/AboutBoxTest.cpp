/*
 * GUI tests for the about dialog. One test opens it through the main frame's menu command and
 * checks its texts and links against values placed in the settings. The other shows it directly
 * and drives it with simulated keys and mouse. DialogScript intercepts the dialogs and desktop
 * launches the code requests and answers them in the order queued with Then, so no test blocks on
 * a modal window.
 */
#include "GuiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/TarnAboutDlg.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace {

struct LinkCase {
    const char* name;
    // A pointer to member lets one loop check each link case against its control in the dialog.
    wxHyperlinkCtrl* CTarnAboutDlg::*link;
    wxString label;
    wxString url;
    wxString tooltip;
};

TEST(AboutBox, ShowsTheTitleLinksAndNoticeFromTheSettings) {
    wxConfigBase& settings = *wxConfigBase::Get();
    settings.Write(L"WebPage", L"https://tables.example.net/");
    settings.Write(L"SupportMail", L"help@tables.example.net");
    settings.Write(L"NoticeLine", L"Notice line for the test.");
    // With no sales entry the dialog falls back to its built-in default, which the third case
    // expects.
    settings.DeleteEntry(L"SalesMail");
    const LinkCase links[] = {
        {"web page", &CTarnAboutDlg::m_btnWebSite, L"https://tables.example.net/",
         L"https://tables.example.net/", L"Company website"},
        {"support", &CTarnAboutDlg::m_btnSupportMail, L"help@tables.example.net",
         L"mailto:help@tables.example.net", L"Support email address"},
        {"sales (the neutral default)", &CTarnAboutDlg::m_btnSalesMail, L"sales@example.org",
         L"mailto:sales@example.org", L"Sales email address"},
    };

    auto* frame = new CMainFrame(false);
    frame->Show();
    guitest::DialogScript dialogs;
    dialogs.Then([&](const CDialogSeam::Request& request) {
        auto* about = dynamic_cast<CTarnAboutDlg*>(request.dialog);
        EXPECT_NE(about, nullptr);
        if (about != nullptr) {
            EXPECT_EQ(about->GetTitle(), L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(about->m_staticTitle->GetLabel(), L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(about->m_staticNotice->GetLabel(), L"Notice line for the test.");
            EXPECT_TRUE(about->m_staticTitle->GetFont().GetWeight() >= wxFONTWEIGHT_SEMIBOLD);
            for (const LinkCase& c : links) {
                SCOPED_TRACE(c.name);
                wxHyperlinkCtrl& link = *(about->*c.link);
                EXPECT_EQ(link.GetLabel(), c.label);
                EXPECT_EQ(link.GetURL(), c.url);
                EXPECT_EQ(link.GetToolTipText(), c.tooltip);
            }
        }
        // Answering OK returns at once instead of leaving the dialog waiting for a user.
        return CDialogSeam::Answer{wxID_OK, wxString()};
    });
    wxCommandEvent about(wxEVT_MENU, ID_SHOW_ABOUT);
    frame->ProcessWindowEvent(about);
    // Exactly one request shows the menu command asked for the box once.
    EXPECT_EQ(dialogs.asked.size(), 1u);
    frame->Destroy();
    // Pumping lets the frame's deferred destruction run; DeleteAll then clears the settings so
    // later tests do not see them.
    guitest::Pump();
    settings.DeleteAll();
}

TEST(AboutBox, IgnoresEnterAndEscapeMovesWhenDraggedAndClosesWithOk) {
    CTarnAboutDlg about;
    about.Move(200, 200);
    about.Show();
    about.Raise();
    // The dialog needs time to appear and take focus before simulated input reaches it.
    guitest::Pump(200);
    wxUIActionSimulator user;
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        user.Char(key);
        guitest::Pump(100);
        EXPECT_TRUE(about.IsShown()) << "key " << key;
    }

    // Drag by the title text.
    const wxPoint before = about.GetPosition();
    const wxPoint grip = about.m_staticTitle->GetScreenRect().GetPosition() + wxPoint(5, 5);
    user.MouseMove(grip);
    guitest::Pump(50);
    user.MouseDown();
    guitest::Pump(50);
    // Four moves of (10, 5) each add up to the (40, 20) shift expected below.
    for (int step = 1; step <= 4; ++step) {
        user.MouseMove(grip + wxPoint(10 * step, 5 * step));
        guitest::Pump(30);
    }
    user.MouseUp();
    guitest::Pump(100);
    EXPECT_EQ(about.GetPosition(), before + wxPoint(40, 20));

    // A link hands its address, with its prefix, to the desktop.
    {
        guitest::DialogScript launches;
        launches.Then(1);
        // The script captures the click on the sales link as an OpenWebPage request carrying the
        // mailto prefix, instead of launching anything.
        user.MouseMove(about.m_btnSalesMail->GetScreenRect().GetPosition() + wxPoint(4, 4));
        guitest::Pump(50);
        user.MouseClick();
        EXPECT_TRUE(guitest::PumpUntil([&] { return !launches.asked.empty(); }, 2000));
        ASSERT_EQ(launches.asked.size(), 1u);
        EXPECT_EQ(launches.asked[0].kind, CDialogSeam::Kind::OpenWebPage);
        EXPECT_EQ(launches.asked[0].path, L"mailto:sales@example.org");
    }

    wxWindow* ok = about.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    user.MouseMove(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
    guitest::Pump(50);
    user.MouseClick();
    // Clicking OK should hide the dialog, which is waited for up to a limit.
    EXPECT_TRUE(guitest::PumpUntil([&] { return !about.IsShown(); }, 2000));
}

} // namespace

/*
 * Checks what the main frame does at start-up: the look setting it reads from the wx config and
 * writes back, the splash window, and the single-instance lock that refuses a second copy. The
 * look and splash tests build frames in this process and send menu and update-UI events straight
 * to them. The lock test starts the built program as a separate process with its own HOME folder,
 * then acts as the second copy here.
 */
#include "GuiTestSupport.h"
#include "app/SingleInstanceMutex.h"
#include "support/TempDir.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <csignal>
#include <sys/types.h>

namespace {

TEST(Startup, TheWindowLookIsReadAppliedAndWrittenBack) {
    struct Case {
        const char* name;
        // A stored value below 0 means the key is not written at all.
        long stored; // -1: nothing stored
        int command; // 0: none
        long expected;
    } const cases[] = {
        {"nothing stored gives 215", -1, 0, 215},
        {"a stored look is kept", 210, 0, 210},
        {"a look command changes it", 215, 212, 212},
    };
    wxConfigBase& settings = *wxConfigBase::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The config is emptied before each case, so a case with nothing stored sees no key left
        // by an earlier case.
        settings.DeleteAll();
        if (c.stored >= 0) {
            settings.Write(L"ApplicationLook", c.stored);
        }
        // The splash test passes true and then finds a splash, so this frame is built with false.
        auto* frame = new CMainFrame(false);
        if (c.command != 0) {
            wxCommandEvent look(wxEVT_MENU, c.command);
            frame->ProcessWindowEvent(look);
        }
        EXPECT_EQ(frame->m_nAppLook, c.expected);
        // Even with nothing stored, the frame must have written its look back, so the key reads
        // 215 and not -1.
        EXPECT_EQ(settings.ReadLong(L"ApplicationLook", -1), c.expected);
        // For each look id, the update-UI event must mark only the current look as checked.
        for (int id = ID_VIEW_APPLOOK_FIRST; id <= ID_VIEW_APPLOOK_LAST; ++id) {
            wxUpdateUIEvent mark(id);
            frame->ProcessWindowEvent(mark);
            EXPECT_EQ(mark.GetChecked(), id == c.expected) << id;
        }
        frame->Destroy();
        guitest::Pump();
    }
    settings.DeleteAll();
}

TEST(Startup, TheSplashShowsCentredForTwoSeconds) {
    auto* frame = new CMainFrame(true);
    auto findSplash = [] {
        for (wxWindow* window : wxTopLevelWindows) {
            // A splash that has timed out can stay in the top-level list while it is being
            // deleted, so such windows are skipped.
            if (auto* splash = dynamic_cast<wxSplashScreen*>(window);
                splash != nullptr && !window->IsBeingDeleted()) {
                return splash;
            }
        }
        return static_cast<wxSplashScreen*>(nullptr);
    };
    wxSplashScreen* splash = findSplash();
    ASSERT_NE(splash, nullptr);
    guitest::Pump(100);
    const wxRect screen = wxGetClientDisplayRect();
    const wxPoint centre = splash->GetScreenRect().GetPosition() + splash->GetSize() / 2;
    // Both axes of the splash centre may be off by up to 2 pixels from the centre of the client
    // display area.
    EXPECT_NEAR(centre.x, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(centre.y, screen.y + screen.height / 2, 2);
    EXPECT_EQ(splash->GetTimeout(), 2000);
    // The 2000 ms splash must be gone within 4000 ms of pumping.
    EXPECT_TRUE(guitest::PumpUntil([&] { return findSplash() == nullptr; }, 4000));
    frame->Destroy();
    guitest::Pump();
}

// A copy of the program started by a test; one still running when the test
// ends is killed, so it cannot keep the test run waiting.
struct StartedProgram {
    // A pid of 0 means nothing was started, so Running is false and the destructor kills nothing.
    long pid = 0;
    bool Running() const { return pid > 0 && wxProcess::Exists(static_cast<int>(pid)); }
    ~StartedProgram() {
        if (Running()) {
            wxKill(pid, wxSIGKILL);
        }
    }
};

// The program, started as a user starts it, holds the lock; this test process
// is the second copy.
TEST(Startup, ASecondCopyIsRefusedWhileTheFirstRuns) {
    testsupport::TempDir home;
    const wxString folder = home.Path().wstring();
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    // HOME points at a temporary folder, so the lock file is made there and cannot clash with
    // another running copy.
    env.env[L"HOME"] = folder;
    StartedProgram first;
    first.pid = wxExecute(TARNWELL_PROGRAM_PATH, wxEXEC_ASYNC, nullptr, &env);
    ASSERT_GT(first.pid, 0);
    const wxString lock =
        folder + L"/" + CSingleInstanceMutex::LockName(CSingleInstanceMutex::kInstanceName, wxGetUserId());
    // The lock is taken once it names the first copy's process.
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return wxFileExists(lock) && wxFileName::GetSize(lock) > 0; }, 20000));
    {
        CSingleInstanceMutex second(folder);
        EXPECT_TRUE(second.IsAnotherInstanceRunning());
        guitest::DialogScript dialogs;
        dialogs.Then(wxOK);
        EXPECT_TRUE(second.RefuseIfAnotherInstanceRunning());
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, L"Another instance of application is already running");
        EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
        EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
    }
    // The first copy is unaffected; ended by the system it frees the lock.
    EXPECT_TRUE(first.Running());
    // SIGTERM lets the first copy end on its own, so it can remove the lock file that is then
    // checked to be gone.
    wxKill(first.pid, wxSIGTERM);
    ASSERT_TRUE(guitest::PumpUntil([&] { return !first.Running(); }, 10000));
    EXPECT_FALSE(wxFileExists(lock));
    CSingleInstanceMutex next(folder);
    EXPECT_FALSE(next.IsAnotherInstanceRunning());
    EXPECT_FALSE(next.RefuseIfAnotherInstanceRunning());
}

TEST(Startup, TheLockIsNamedPerUser) {
    const wxString mine = CSingleInstanceMutex::LockName(CSingleInstanceMutex::kInstanceName, L"alice");
    EXPECT_EQ(mine, L".Global__TARNWELLDBFRECV3.0_EXE_RUNNING1_-alice");
    EXPECT_NE(mine, CSingleInstanceMutex::LockName(CSingleInstanceMutex::kInstanceName, L"bob"));
    // Each '/' in either part becomes '_', a '.' is put in front and a '-' joins the two, so "a/b"
    // and "../x" give ".a_b-.._x".
    EXPECT_EQ(CSingleInstanceMutex::LockName(L"a/b", L"../x"), L".a_b-.._x");
}

} // namespace

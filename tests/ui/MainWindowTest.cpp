/*
 * Exercises the main window shown by the ShownMainWindow fixture. The tests cover its starting
 * layout and minimum size, each program message sent through Send, and the log's auto-scroll.
 * Others cover the ordering and blocking of calls from worker threads, the status bar's progress
 * placement and the cycle timer. Message cases rebuild the window per case and answer the
 * wait-for-the-running-process box through a DialogScript. Thread tests pump the UI loop from the
 * test thread while a worker calls Send. Some replace the frame to show that pending calls are
 * released or dropped when the window goes.
 */
#include "GuiTestSupport.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "ui/CaptionBar.h"
#include "ui/FileView.h"
#include "ui/MainFrame.h"
#include "ui/OutputWnd.h"
#include "ui/RecordListCtrl.h"
#include "ui/RibbonStatusBarCls.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace platform;

class MainWindow : public guitest::ShownMainWindow {
protected:
    // Shorthands for the output log list and the status-bar object.
    wxListCtrl& Log() { return *frame->GetOutputList(); }
    CRibbonStatusBarCls& Status() { return *frame->GetStatusBarCls(); }
};

TEST_F(MainWindow, StartsWithTheProductTitleCaptionAndHiddenProgress) {
    EXPECT_EQ(frame->GetTitle(), L"Tarnwell DBF Repair(Demo) v3.0");
    wxAuiPaneInfo& structure = frame->GetDockManager().GetPane(frame->GetFileView());
    EXPECT_EQ(structure.caption, L"DBF Database Objects");
    EXPECT_EQ(structure.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_TRUE(structure.IsShown());
    EXPECT_FALSE(structure.HasCloseButton());
    wxAuiPaneInfo& log = frame->GetDockManager().GetPane(frame->GetOutputWnd());
    EXPECT_EQ(log.caption, L" ");
    EXPECT_EQ(log.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_TRUE(log.IsShown());
    EXPECT_GE(frame->GetFileView()->GetSize().GetWidth(), 200);
    EXPECT_EQ(frame->GetFileTree()->GetCount(), 0u);
    CRecordListCtrl& records = *frame->GetRecordList();
    EXPECT_EQ(records.GetItemCount(), 0);
    ASSERT_EQ(records.GetColumnCount(), 1);
    // The placeholder column is 1500 wide before any table is loaded.
    EXPECT_EQ(records.GetColumnWidth(0), 1500);
    EXPECT_TRUE(records.HasFlag(wxLC_HRULES) && records.HasFlag(wxLC_VRULES) &&
                !records.HasFlag(wxLC_SINGLE_SEL));
    EXPECT_TRUE(frame->GetCaptionBar()->IsShown());
    EXPECT_EQ(frame->GetCaptionBar()->GetText(), L"Tarnwell DBF Repair");
    EXPECT_EQ(frame->m_strCaptionText, L"Tarnwell DBF Repair");
    EXPECT_FALSE(Status().m_wndProgress->IsShown());
    EXPECT_EQ(Log().GetItemCount(), 0);
    EXPECT_EQ(Log().GetColumnCount(), 1);
    EXPECT_EQ(Log().GetColumnWidth(0), 1500);
    EXPECT_TRUE(Log().HasFlag(wxLC_NO_HEADER));
}

// Fills the list with five columns and 100 rows, and the log with 20 lines, then asks for 300x200.
// The window must keep at least kMinClientSize, and each ribbon button must lie inside the client
// area.
TEST_F(MainWindow, AtItsSmallestTheRibbonPanesListAndLogKeepTheirRoom) {
    CRecordListCtrl& records = *frame->GetRecordList();
    frame->ClearRecordList(records.GetColumnCount());
    for (int i = 0; i < 5; ++i) {
        records.InsertFieldColumn(i, L"FIELD");
    }
    records.SetTextProvider([](const RecordRow&, int) { return std::wstring(L"text"); });
    frame->PostRecordRows(std::vector<RecordRow>(100, RecordRow{0, 0, 0, true}));
    for (int i = 0; i < 20; ++i) {
        frame->Send(WM_APPEND_LOG, 0, 0, L"line");
    }
    frame->SetSize(300, 200);
    guitest::Pump(200);

    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, CMainFrame::kMinClientSize.x);
    EXPECT_GE(client.y, CMainFrame::kMinClientSize.y);
    const wxRect inside(client);
    wxRibbonButtonBar& buttons = *frame->GetRibbonButtons();
    for (std::size_t i = 0; i < buttons.GetButtonCount(); ++i) {
        const int id = buttons.GetItemId(buttons.GetItem(i));
        const wxRect button = buttons.GetItemRect(id);
        // A button rectangle is in the ribbon bar's coordinates. It goes through screen
        // coordinates into the frame's, so it can be compared with the client rectangle.
        const wxRect shown(frame->ScreenToClient(buttons.ClientToScreen(button.GetPosition())),
                           button.GetSize());
        EXPECT_TRUE(inside.Contains(shown)) << "button " << id;
    }
    EXPECT_GE(frame->GetFileView()->GetSize().GetWidth(), 200);
    EXPECT_GE(records.GetClientSize().GetWidth(), 2 * 200);
    EXPECT_GE(records.GetCountPerPage(), 6);
    EXPECT_GE(Log().GetCountPerPage(), 3);
}

// One program message: what is sent, what the handler answers and what the
// window shows afterwards.
struct MessageCase {
    const char* name;
    std::function<void()> before; // state to start from
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::wstring text;
    // Send's return value: 1 for a handled message, 0 otherwise.
    std::intptr_t result;
    int dialogs; // message boxes the handler shows (answered with OK)
    std::function<void(CMainFrame&)> check;
};

TEST_F(MainWindow, HandlesEachProgramMessage) {
    // Raw code-page bytes passed by pointer in lParam. The handler converts them with the process
    // code page set before the loop.
    static const char statusBytes[] = "Ready \xE9";
    // Most handled messages return 1. The tree note and the unknown message return 0, and so does
    // begin-process during a run, which shows the wait box.
    const MessageCase cases[] = {
        {"progress init sets position 0 and the range", [] {}, WM_PROGRESS_INIT, 0, 51, L"", 1, 0,
         [](CMainFrame& f) {
             CRibbonStatusBarCls& bar = *f.GetStatusBarCls();
             EXPECT_EQ(bar.GetProgressPos(), 0);
             EXPECT_EQ(bar.GetProgressLow(), 0);
             EXPECT_EQ(bar.GetProgressHigh(), 51);
             EXPECT_EQ(bar.m_wndProgress->GetValue(), 0);
         }},
        {"progress position at the range's end fills the bar",
         [this] { frame->Send(WM_PROGRESS_INIT, 0, 51); }, WM_PROGRESS_POS, 51, 0, L"", 1, 0,
         [](CMainFrame& f) {
             wxGauge& gauge = *f.GetStatusBarCls()->m_wndProgress;
             EXPECT_EQ(f.GetStatusBarCls()->GetProgressPos(), 51);
             EXPECT_EQ(gauge.GetValue(), gauge.GetRange());
         }},
        {"a range that does not start at 0", [] {}, WM_PROGRESS_INIT, 10, 20, L"", 1, 0,
         [this](CMainFrame& f) {
             frame->Send(WM_PROGRESS_POS, 15, 0);
             EXPECT_EQ(f.GetStatusBarCls()->m_wndProgress->GetRange(), 10);
             // The gauge holds offsets from the low end: range 10..20 with position 15 gives a
             // gauge range of 10 and a value of 5.
             EXPECT_EQ(f.GetStatusBarCls()->m_wndProgress->GetValue(), 5);
         }},
        {"status information from code-page bytes", [] {}, WM_STATUS_INFO, 0,
         reinterpret_cast<std::intptr_t>(statusBytes), L"", 1, 0,
         [](CMainFrame& f) { EXPECT_EQ(f.GetStatusBarCls()->GetStatusText(), L"Ready \u00e9"); }},
        {"tree right-click note changes nothing", [] {}, WM_TREE_RBUTTON_NOTIFY, 2, 7, L"", 0, 0,
         [this](CMainFrame& f) {
             EXPECT_EQ(Log().GetItemCount(), 0);
             EXPECT_EQ(f.GetCaptionBar()->GetText(), L"Tarnwell DBF Repair");
         }},
        {"begin process while idle sets the flag", [] {}, WM_BEGIN_PROCESS, 0, 0, L"", 1, 0,
         [](CMainFrame&) { EXPECT_EQ(theAppState().IsProcessRunning(), 1); }},
        {"begin process during a run refuses", [] { theAppState().SetProcessRunning(1); }, WM_BEGIN_PROCESS,
         0, 0, L"", 0, 1, [](CMainFrame&) { EXPECT_EQ(theAppState().IsProcessRunning(), 1); }},
        {"caption text", [] {}, WM_SET_CAPTION_TEXT, 0, 0, L"/data/ORDERS.DBF[250]", 1, 0,
         [](CMainFrame& f) {
             EXPECT_EQ(f.GetCaptionBar()->GetText(), L"/data/ORDERS.DBF[250]");
             EXPECT_EQ(f.m_strCaptionText, L"/data/ORDERS.DBF[250]");
         }},
        {"log line appended twice gives two lines", [this] { frame->Send(WM_APPEND_LOG, 0, 0, L"same"); },
         WM_APPEND_LOG, 0, 0, L"same", 1, 0,
         [this](CMainFrame&) {
             ASSERT_EQ(Log().GetItemCount(), 2);
             EXPECT_EQ(Log().GetItemText(0), L"same");
             EXPECT_EQ(Log().GetItemText(1), L"same");
         }},
        {"an unknown message", [] {}, 1030, 1, 1, L"x", 0, 0, [](CMainFrame&) {}},
    };
    // Set once, before any case builds its window.
    CodePage::SetProcessCodePage(1252);
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so log lines and progress from one case cannot reach the next.
        TearDown();
        SetUp();
        c.before();
        guitest::DialogScript dialogs;
        for (int i = 0; i < c.dialogs; ++i) {
            dialogs.Then(wxOK);
        }
        EXPECT_EQ(frame->Send(c.message, c.wParam, c.lParam, c.text), c.result);
        c.check(*frame);
        // Any case that shows a box must show exactly one, and it must be the wait message.
        if (c.dialogs > 0) {
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].text, L"Please wait for the running process.");
            EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
            EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);
        }
    }
}

// A worker sends 200 log lines and 200 positions, while the test thread pumps until it is done.
// All 400 calls must return 1, and the log must hold the lines in the order they were sent.
TEST_F(MainWindow, AWorkerWaitsForEachResultAndKeepsTheOrder) {
    std::atomic<bool> done = false;
    std::atomic<int> ones = 0;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            ones += frame->Send(WM_APPEND_LOG, 0, 0, std::to_wstring(i)) == 1;
            ones += frame->Send(WM_PROGRESS_POS, i, 0) == 1;
        }
        done = true;
    });
    EXPECT_TRUE(guitest::PumpUntil([&] { return done.load(); }, 20000));
    worker.join();
    EXPECT_EQ(ones, 400);
    ASSERT_EQ(Log().GetItemCount(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Log().GetItemText(i), std::to_wstring(i));
    }
    // Positions go over without waiting: the last shows once the window gets to it.
    EXPECT_TRUE(guitest::PumpUntil([&] { return Status().GetProgressPos() == 199; }));
}

TEST_F(MainWindow, TheLogScrollsEachNewLineIntoView) {
    const long perPage = [this] {
        frame->Send(WM_APPEND_LOG, 0, 0, L"line 0");
        guitest::Pump();
        return static_cast<long>(Log().GetCountPerPage());
    }();
    ASSERT_GT(perPage, 0);
    for (long line = 1; line < 3 * perPage; ++line) {
        frame->Send(WM_APPEND_LOG, 0, 0, L"line " + std::to_wstring(line));
        guitest::Pump(10);
        const long top = Log().GetTopItem();
        EXPECT_LE(top, line);
        EXPECT_GT(top + Log().GetCountPerPage(), line) << "line " << line << " is below the fold";
    }
}

// The test thread only sleeps and never pumps while the worker sends 10000 positions. If a
// position call waited for the window, the worker could not finish within that time.
TEST_F(MainWindow, AWriterPositionNeverWaitsForTheWindow) {
    frame->Send(WM_PROGRESS_INIT, 0, 10000);
    // The UI thread answers nothing while a worker reports its positions.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 1; i <= 10000; ++i) {
            frame->Send(WM_PROGRESS_POS, static_cast<std::uintptr_t>(i), 0);
        }
        done = true;
    });
    for (int i = 0; i < 10000 && !done; ++i) {
        wxMilliSleep(1);
    }
    const bool finishedAlone = done.load();
    guitest::PumpUntil([&] { return done.load(); }, 60000); // releases a worker that waits after all
    worker.join();
    EXPECT_TRUE(finishedAlone);
    EXPECT_TRUE(guitest::PumpUntil([&] { return Status().GetProgressPos() == 10000; }));

    // A position still on its way when the window goes is dropped with it.
    std::thread late([&] { frame->Send(WM_PROGRESS_POS, 5, 0); });
    late.join();
    // Deleted at once rather than with Destroy, so the window is gone before any pump could
    // deliver the late position.
    delete frame;
    frame = new CMainFrame(false);
    guitest::Pump();
    // The replacement window's bar starts at 0, so the dropped position never reached it.
    EXPECT_EQ(Status().GetProgressPos(), 0);
}

TEST_F(MainWindow, AWaitingWorkerIsReleasedWhenTheWindowGoes) {
    std::atomic<bool> started = false;
    std::atomic<bool> released = false;
    std::thread worker([&] {
        started = true;
        // The UI thread does not answer until the window is gone: the call
        // must come back (with 0) all the same, and so must later ones.
        frame->Send(WM_APPEND_LOG, 0, 0, L"never shown");
        released = true;
    });
    // Wait, without answering, until the worker's call is queued.
    for (int i = 0; i < 5000 && !wxTheApp->HasPendingEvents(); ++i) {
        wxMilliSleep(1);
    }
    ASSERT_TRUE(started);
    // Deleting the window must release the waiting worker with 0.
    delete frame;
    frame = new CMainFrame(false);
    worker.join();
    EXPECT_TRUE(released);
    guitest::Pump();
    // The replacement window's log is empty: the released line was never shown.
    EXPECT_EQ(Log().GetItemCount(), 0);
}

// The progress rectangle depends only on the bar's width. For example, 600 gives x = -40 and a
// width of 630, while 680 gives x = 0 and a width of 670.
TEST(StatusBar, PlacesTheProgressBarByItsWidth) {
    struct Case {
        int width;
        wxRect expected;
    } const cases[] = {
        {600, wxRect(-40, 3, 630, 17)},
        {1000, wxRect(160, 3, 830, 17)},
        {680, wxRect(0, 3, 670, 17)},
    };
    auto* frame = new CMainFrame(false);
    frame->Show();
    CRibbonStatusBarCls& bar = *frame->GetStatusBarCls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(CRibbonStatusBarCls::ProgressRect(c.width), c.expected);
        // The window keeps a wider status bar than some of these: the bar
        // itself is given the width.
        bar.SetSize(c.width, bar.GetSize().GetHeight());
        EXPECT_TRUE(guitest::PumpUntil([&] { return bar.GetSize().GetWidth() == c.width; }, 2000));
        EXPECT_EQ(bar.m_wndProgress->GetRect(), c.expected);
    }
    frame->Destroy();
}

// Each case sets the position, fires the frame's timer id 1000 once, and checks the new position
// and upper bound. Below 1000 the position steps by one, even past the range (999 becomes 1000
// with a high of 100). At 1000 it wraps to 0 and the high becomes 1000. 1200 and -1 stay as they
// are.
TEST_F(MainWindow, TheCycleTimerWalksTheProgressBarRound) {
    struct Case {
        std::int32_t before;
        std::int32_t after;
        std::int32_t high;
    } const cases[] = {{5, 6, 100}, {999, 1000, 100}, {1000, 0, 1000}, {1200, 1200, 100}, {-1, -1, 100}};
    wxTimer timer(frame, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The range is reset each time because the wrap case raises the high to 1000.
        Status().SetProgressRange(0, 100);
        Status().SetProgressPos(c.before);
        timer.Notify();
        EXPECT_EQ(Status().GetProgressPos(), c.after);
        EXPECT_EQ(Status().GetProgressHigh(), c.high);
    }
}

} // namespace

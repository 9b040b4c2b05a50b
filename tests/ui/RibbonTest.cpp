/*
 * Drives the main window's ribbon with the mouse: the page and its seven buttons, their order and
 * tooltips, tooltip hiding while a dialog is up, Stop's enabling, and the commands each button
 * sends. The fixture counts every wxEVT_MENU the frame receives, per id. Hover and Click move the
 * real pointer onto a button's centre and pump afterwards. Dialogs opened by commands are answered
 * through guitest::DialogScript or a CDialogSeam responder, so no modal loop waits for a person.
 */
#include "GuiTestSupport.h"
#include "XScreen.h"
#include "platform/ApplicationState.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/TarnAboutDlg.h"

#include <gtest/gtest.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <map>

namespace {

// The main window as a user sees it: the ribbon is driven with the mouse.
class Ribbon : public guitest::ShownMainWindow {
protected:
    void SetUp() override {
        ShownMainWindow::SetUp();
        buttons = frame->GetRibbonButtons();
        // Count the commands the frame receives.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            ++commands[event.GetId()];
            event.Skip();
        });
    }
    // Converts the centre of the button's item rectangle to screen coordinates.
    wxPoint Centre(int id) const {
        return buttons->ClientToScreen(buttons->GetItemRect(id).GetPosition() +
                                       buttons->GetItemRect(id).GetSize() / 2);
    }
    void Hover(int id) {
        wxUIActionSimulator mouse;
        // Going 3 pixels off-centre first makes the final move a real change of position, even
        // when the pointer already rests on the centre.
        mouse.MouseMove(Centre(id) + wxPoint(3, 3));
        guitest::Pump(30);
        mouse.MouseMove(Centre(id));
        guitest::Pump(60);
    }
    void Click(int id) {
        Hover(id);
        wxUIActionSimulator().MouseClick();
        // The pump lets the click's command be dispatched before the counts are read.
        guitest::Pump(100);
    }

    wxRibbonButtonBar* buttons = nullptr;
    std::map<int, int> commands;
};

struct ButtonCase {
    int id;
    const wchar_t* text;
    const wchar_t* tooltip;
};
// The entries are listed in the order the buttons are expected to appear, so index i is checked
// against position i.
const ButtonCase kButtons[] = {
    {ID_RECOVER_OPEN, L"Open", L"Select DBF file to recover."},
    {ID_RECOVER_STOP, L"Stop", L"Stop the process."},
    {ID_RECOVER_SAVE, L"Save", L"Select folders to save data."},
    {ID_SHIFT_LEFT, L"Left", L"Shift the records one byte to the left."},
    {ID_SHIFT_RIGHT, L"Right", L"Shift the records one byte to the right."},
    {ID_HELP_FILE, L"Help", L"Help for Tarnwell DBF Repair."},
    {ID_SHOW_ABOUT, L"About", L"About Tarnwell DBF Repair."},
};

TEST_F(Ribbon, HasOnePageWithTheSevenButtonsInOrderAndTheirTooltips) {
    wxRibbonBar& bar = *frame->GetRibbonBar();
    ASSERT_EQ(bar.GetPageCount(), 1u);
    EXPECT_EQ(bar.GetPage(0)->GetLabel(), L"Tarnwell DBF Repair");
    EXPECT_TRUE(bar.ArePanelsShown());
    ASSERT_EQ(buttons->GetButtonCount(), std::size(kButtons));
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        SCOPED_TRACE(kButtons[i].text);
        EXPECT_EQ(buttons->GetItemId(buttons->GetItem(i)), kButtons[i].id);
        Hover(kButtons[i].id);
        EXPECT_EQ(buttons->GetToolTipText(), kButtons[i].tooltip);
    }
}

// A button's tooltip is gone while the dialog its command opens is up, and
// comes back for the next button the pointer rests on.
TEST_F(Ribbon, TheTooltipGoesWhenTheButtonsDialogOpens) {
    for (int id : {ID_RECOVER_OPEN, ID_SHOW_ABOUT}) {
        SCOPED_TRACE(id);
        Hover(id);
        ASSERT_TRUE(guitest::PumpUntil(guitest::IsTooltipShown, 5000));
        bool shownOverTheDialog = true;
        guitest::DialogScript dialogs;
        // The responder shows the real dialog modally. A one-shot timer after one second records
        // whether a tooltip is still visible, then closes the dialog with cancel.
        dialogs.Then([&](const CDialogSeam::Request& request) {
            // The dialog really shows, for a while, as it would for a user.
            wxTimer later;
            later.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                shownOverTheDialog = guitest::IsTooltipShown();
                request.dialog->EndModal(wxID_CANCEL);
            });
            later.StartOnce(1000);
            request.dialog->ShowModal();
            return CDialogSeam::Answer{wxID_CANCEL, {}};
        });
        wxUIActionSimulator().MouseClick();
        // A recorded request means the dialog opened and was closed.
        ASSERT_TRUE(guitest::PumpUntil([&] { return !dialogs.asked.empty(); }, 2000));
        EXPECT_FALSE(shownOverTheDialog);
        // A different button is hovered afterwards, to show tooltips still work.
        Hover(ID_SHIFT_LEFT);
        EXPECT_TRUE(guitest::PumpUntil(guitest::IsTooltipShown, 5000));
    }
}

TEST_F(Ribbon, StopIsEnabledExactlyWhileARunIsActive) {
    // A click on a disabled button sends nothing.
    Click(ID_RECOVER_STOP);
    EXPECT_EQ(commands[ID_RECOVER_STOP], 0);

    // A running process enables Stop.
    platform::theAppState().SetProcessRunning(1);
    guitest::Pump(100);
    {
        // The script lives only for this block and answers Stop's confirmation with wxNO. The
        // command has still arrived, so it is counted.
        guitest::DialogScript dialogs; // Stop asks first
        dialogs.Then(wxNO);
        Click(ID_RECOVER_STOP);
    }
    EXPECT_EQ(commands[ID_RECOVER_STOP], 1);

    platform::theAppState().SetProcessRunning(0);
    guitest::Pump(100);
    // With no process running, Stop is disabled again and the count stays at 1.
    Click(ID_RECOVER_STOP);
    EXPECT_EQ(commands[ID_RECOVER_STOP], 1);
}

TEST_F(Ribbon, EveryOtherButtonSendsItsCommandIdleOrBusy) {
    // The counts carry over from the idle pass to the busy pass, so each button expects running+1
    // commands.
    for (int running : {0, 1}) {
        platform::theAppState().SetProcessRunning(running);
        guitest::Pump(100);
        for (const ButtonCase& button : kButtons) {
            if (button.id == ID_RECOVER_STOP) {
                continue;
            }
            SCOPED_TRACE(button.text);
            // Whatever a command asks or refuses is answered: only the
            // command's arrival counts here.
            CDialogSeam::Responder previous =
                CDialogSeam::SetResponder([](const CDialogSeam::Request& request) {
                    return CDialogSeam::Answer{
                        request.kind == CDialogSeam::Kind::Message ? wxOK : wxID_CANCEL, {}};
                });
            Click(button.id);
            CDialogSeam::SetResponder(previous);
            EXPECT_EQ(commands[button.id], running + 1);
        }
    }
}

} // namespace

// The Save command end to end on the real main window: a table opened through
// Open, the save dialog answered through the dialog seam, the writer on its
// worker, and what independent readers find in the files written.
#include "GuiTestSupport.h"
#include "OpenCommandFixture.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"
#include "support/DbfBuilder.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"
#include "ui/RibbonStatusBarCls.h"
#include "ui/TarnSaveDBFDataDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::Choose;
using guitest::DialogScript;
using guitest::Key;
using guitest::kTitle;
using platform::theAppState;
using testsupport::DbfBuilder;

constexpr const wchar_t* kNoRecords =
    L"No records available to save. Please select another file to continue the recovery process.";

// The save dialog's answer: this folder and kind, then OK.
DialogScript::Handler SaveTo(const std::wstring& folder, bool asMdb) {
    return [folder, asMdb](const CDialogSeam::Request& request) {
        auto* dialog = dynamic_cast<CTarnSaveDBFDataDlg*>(request.dialog);
        if (dialog == nullptr) {
            ADD_FAILURE() << "expected the save dialog, got \"" << guitest::Utf8(request.text) << "\"";
            return CDialogSeam::Answer{wxID_CANCEL, {}};
        }
        dialog->m_editSaveFolder->ChangeValue(folder);
        (asMdb ? dialog->m_radioSaveAsMdb : dialog->m_radioSaveAsDbf)->SetValue(true);
        guitest::Click(dialog->m_btnOK);
        return CDialogSeam::Answer{dialog->GetReturnCode(), {}};
    };
}

class SaveCommand : public guitest::OpenCommand {
protected:
    void SetUp() override {
        OpenCommand::SetUp();
        theAppState().m_strSaveFolder.clear();
        fs::create_directory(dir.Path() / "out");
        out = platform::FromNativePath((dir.Path() / "out").string());
    }
    void TearDown() override {
        OpenCommand::TearDown();
        theAppState().m_strSaveFolder.clear();
    }

    // Saves through the command and waits for the end; returns the notice.
    std::wstring Save(DialogScript& dialogs, bool asMdb) {
        const std::size_t before = dialogs.asked.size();
        dialogs.Then(SaveTo(out, asMdb)).Then(wxOK);
        Command(ID_RECOVER_SAVE);
        EXPECT_TRUE(guitest::PumpUntil([&] { return dialogs.asked.size() == before + 2; }, 60000));
        if (dialogs.asked.size() != before + 2) {
            return std::wstring();
        }
        EXPECT_FALSE(frame->IsSaveRunning());
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
        EXPECT_FALSE(frame->GetStatusBarCls()->m_wndProgress->IsShown());
        const guitest::AskedDialog& notice = dialogs.asked.back();
        EXPECT_EQ(notice.caption, kTitle);
        EXPECT_EQ(notice.style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(LogLines().back(), notice.text.ToStdWstring());
        return notice.text.ToStdWstring();
    }

    std::wstring out;
};

TEST_F(SaveCommand, RefusesWithoutRecordsAndWhileARunIsActive) {
    DialogScript dialogs;
    dialogs.Then(wxOK);
    Command(ID_RECOVER_SAVE);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, kNoRecords);
    EXPECT_EQ(dialogs.asked[0].caption, kTitle);
    EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_INFORMATION);

    // Save while the open worker still fills the list: the worker waits for
    // the window with its first rows, so it is surely still at work.
    dialogs.Then(Choose(WriteNumberedTable("long.dbf", 100000))).Then(wxOK);
    Command(ID_RECOVER_OPEN);
    ASSERT_TRUE(frame->IsRecoverRunning());
    Command(ID_RECOVER_SAVE);
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[2].text, L"Please wait for the running process.");
    EXPECT_EQ(dialogs.asked[2].caption, kTitle);
    EXPECT_EQ(dialogs.asked[2].style, wxOK | wxICON_INFORMATION);
    WaitForLoad();
    EXPECT_EQ(list->GetItemCount(), 100000);
    EXPECT_EQ(theAppState().m_strSaveFolder, L"");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
}

TEST_F(SaveCommand, CancelChangesNothing) {
    DialogScript dialogs;
    Open(dialogs, WriteNumberedTable("t.dbf", 3));
    theAppState().m_strSaveFolder = out;
    const std::vector<std::wstring> logBefore = LogLines();
    dialogs.Then([](const CDialogSeam::Request& request) {
        auto* dialog = dynamic_cast<CTarnSaveDBFDataDlg*>(request.dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            dialog->m_editSaveFolder->ChangeValue(L"/tmp");
            guitest::Click(dialog->m_btnCancel);
        }
        return CDialogSeam::Answer{wxID_CANCEL, {}};
    });
    Command(ID_RECOVER_SAVE);
    guitest::Pump();
    EXPECT_EQ(theAppState().m_strSaveFolder, out);
    EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    EXPECT_FALSE(frame->IsSaveRunning());
    EXPECT_EQ(LogLines(), logBefore);
    EXPECT_TRUE(fs::is_empty(dir.Path() / "out"));
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

} // namespace

// The main window's Save command: the save dialog, then the reader's writer
// on a worker thread with the process-running flag set, then one notice of
// what was written.
#include "CommandIds.h"
#include "DialogSeam.h"
#include "MainFrame.h"
#include "ProductTexts.h"
#include "RecordListCtrl.h"
#include "RibbonStatusBarCls.h"
#include "SaveNotice.h"
#include "TarnSaveDBFDataDlg.h"
#include "platform/ApplicationState.h"
#include "platform/Messages.h"
#include "platform/PathRules.h"

#include <exception>
#include <optional>

namespace {

void Inform(wxWindow* owner, const wxString& text) {
    CDialogSeam::MessageBox(text, kProductTitle, wxOK | wxICON_INFORMATION, owner);
}

} // namespace

void CMainFrame::BindSaveCommand() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRecoverSave(); }, ID_RECOVER_SAVE);
}

bool CMainFrame::IsSaveRunning() const {
    return m_saveThread.IsRunning();
}

void CMainFrame::OnRecoverSave() {
    platform::ApplicationState& state = platform::theAppState();
    // After Stop the flag is clear while the writer still finishes its
    // files; the reader it uses must stay as it is until then.
    if (state.IsProcessRunning() != 0 || IsSaveRunning()) {
        Inform(this, L"Please wait for the running process.");
        return;
    }
    DbfBaseClass* reader = GetReader();
    if (m_pRecordList->GetItemCount() == 0 || reader == nullptr) {
        Inform(this,
               L"No records available to save. Please select another file to continue the recovery process.");
        return;
    }
    // The file the reader was opened on: the select-file dialog may have
    // changed the shared source path since.
    const std::wstring source = reader->GetSourcePath();
    bool asMdb = true;
    {
        CTarnSaveDBFDataDlg dialog(this, source);
        if (CDialogSeam::ShowModal(dialog) != wxID_OK) {
            return;
        }
        state.m_strSaveFolder = dialog.GetSaveFolder();
        asMdb = dialog.IsSaveAsMdb();
    }
    state.SetProcessRunning(1);
    m_wndStatusBar->SetProgressPos(0);
    m_wndStatusBar->ShowProgress(true);
    m_saveThread.Start([this, reader, source, asMdb] { SaveThreadProc(*reader, source, asMdb); });
}

void CMainFrame::SaveThreadProc(DbfBaseClass& reader, const std::wstring& source, bool asMdb) {
    std::optional<std::wstring> error;
    try {
        if (asMdb) {
            reader.SaveAsMdb(source, std::wstring());
        } else {
            reader.SaveAsDbf(source);
        }
    } catch (const std::exception& failure) {
        error = platform::FromNativePath(failure.what());
    } catch (...) {
        error = L"an unknown error ended the writer";
    }
    const std::wstring notice = SaveNoticeText(reader.GetLastSaveResult(), error);
    platform::theAppState().SetProcessRunning(0);
    m_calls.Call([this, notice] {
        m_wndStatusBar->ShowProgress(false);
        Send(platform::WM_APPEND_LOG, 0, 0, notice);
        // The save has ended before the user reads the notice: a Save or
        // Open from then on goes ahead.
        m_saveThread.MarkEnded();
        CallAfter([this, notice] { Inform(this, notice); });
        return 0;
    });
}

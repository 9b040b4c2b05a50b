// The main window's Stop, Left, Right and Help commands and its close box.
#include "DialogSeam.h"
#include "MainFrame.h"
#include "ProductSettings.h"
#include "ProductTexts.h"
#include "RecordListCtrl.h"
#include "RibbonStatusBarCls.h"
#include "dbf/OpenView.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"

namespace {

// The most records one shift lists again.
constexpr int kShiftedRecords = 50;

void Inform(wxWindow* owner, const wxString& text) {
    CDialogSeam::MessageBox(text, kProductTitle, wxOK | wxICON_INFORMATION, owner);
}

} // namespace

void CMainFrame::OnRecoverStop() {
    platform::ApplicationState& state = platform::theAppState();
    if (state.IsProcessRunning() != 1) {
        return;
    }
    if (CDialogSeam::MessageBox(L"Are you sure to stop the running process?", kProductTitle,
                                wxYES_NO | wxICON_INFORMATION, this) == wxYES) {
        state.SetProcessRunning(0);
    }
}

void CMainFrame::OnShiftLeft() {
    Shift(
        -1,
        L"No records available to shift left. Please select another file to continue the recovery process.");
}

void CMainFrame::OnShiftRight() {
    Shift(
        +1,
        L"No records available to shift right. Please select another file to continue the recovery process.");
}

void CMainFrame::Shift(int step, const wchar_t* emptyListMessage) {
    platform::ApplicationState& state = platform::theAppState();
    // A run reads the same table and clears the flag when it ends: a shift
    // waits for it.
    if (state.IsProcessRunning() != 0 || IsSaveRunning()) {
        Inform(this, L"Please wait for the running process.");
        return;
    }
    if (m_pRecordList->GetItemCount() == 0) {
        Inform(this, emptyListMessage);
        return;
    }
    // With no row marked the shift starts at the first record.
    const long start = std::max(m_pRecordList->GetSelectionMark(), 0L);
    DbfBaseClass* reader = GetReader();
    if (reader == nullptr) {
        return;
    }
    m_wndStatusBar->ShowProgress(true);
    state.SetProcessRunning(1);
    reader->m_nShiftStartRecord = static_cast<std::int32_t>(start);
    m_nShift += step;
    reader->m_nShiftBytes = m_nShift;
    ReloadShiftedRecords();
    state.SetProcessRunning(0);
    m_wndStatusBar->ShowProgress(false);
}

bool CMainFrame::ReloadShiftedRecords() {
    DbfBaseClass& reader = *GetReader();
    const std::int32_t first = reader.m_nShiftStartRecord;
    // Up to the reader's count, and on to the records that a shift back
    // brings wholly inside the file.
    const std::int32_t records = std::max(reader.m_nRecordCount, RecordsToLoad(reader));
    m_wndStatusBar->SetProgressRange(0, records);
    m_wndStatusBar->SetProgressPos(0);
    std::vector<RecordRow> rows;
    for (std::int64_t i = first; i < records && i < std::int64_t{first} + kShiftedRecords &&
                                 platform::theAppState().IsProcessRunning() != 0;
         ++i) {
        m_wndStatusBar->SetProgressPos(static_cast<std::int32_t>(i + 1));
        RecordRow row;
        row.record = static_cast<std::int32_t>(i);
        row.shiftStart = first;
        row.shiftBytes = reader.m_nShiftBytes;
        row.markEmptyMemo = false;
        rows.push_back(row);
    }
    // Each record read again becomes a new row at its own index; the rows
    // shown there before move down.
    m_pRecordList->InsertRows(first, rows);
    m_wndStatusBar->SetProgressPos(records);
    return true;
}

std::wstring CMainFrame::GetHelpFilePath() const {
    std::wstring folder = m_strProgramFolder;
    if (folder.empty() || folder.back() != platform::kPathSeparator) {
        folder += platform::kPathSeparator;
    }
    return folder + L"Tarnwell DBF Repair.chm";
}

void CMainFrame::OnHelpFile() {
    const std::wstring help = GetHelpFilePath();
    if (!platform::PathExists(help)) {
        Inform(this, L"Tarnwell DBF Repair help file not found, please re-install the software. ");
        return;
    }
    CDialogSeam::OpenDocument(help);
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
    platform::ApplicationState& state = platform::theAppState();
    if (event.CanVeto()) {
        if (state.IsProcessRunning() == 1 || IsSaveRunning()) {
            Inform(this, L"Please stop the running process to close the application.");
            event.Veto();
            return;
        }
        if (CDialogSeam::MessageBox(L"Do you want to close the application?", kProductTitle,
                                    wxYES_NO | wxICON_QUESTION, this) != wxYES) {
            event.Veto();
            return;
        }
        CDialogSeam::OpenWebPage(CProductSettings::GetWebPage());
    }
    // The frame goes; with it the program ends, with exit status 0.
    Destroy();
}

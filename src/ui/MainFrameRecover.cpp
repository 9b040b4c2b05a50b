// The main window's Open command: the select-file dialog, the structure tree
// and the worker that lists the records.
#include "CommandIds.h"
#include "DialogSeam.h"
#include "MainFrame.h"
#include "ProductTexts.h"
#include "RecordListCtrl.h"
#include "RibbonStatusBarCls.h"
#include "TarnFileSettingDlg.h"
#include "dbf/OpenTable.h"
#include "dbf/OpenView.h"
#include "platform/ApplicationState.h"
#include "platform/Messages.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/treectrl.h>

#include <algorithm>

namespace {

// Rows go to the window in batches of this many; between two batches the
// worker tests the process-running flag.
constexpr int kRowBatch = 4096;

long IconStyle(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return wxICON_INFORMATION;
    case MessageIcon::Error:
        return wxICON_ERROR;
    case MessageIcon::None:
        break;
    }
    return wxICON_NONE;
}

bool ProcessRunning() {
    return platform::theAppState().IsProcessRunning() != 0;
}

// A list cell shows one line: each line break of a memo text (CR LF, LF or
// CR) is drawn as one arrow instead of pushing the rest of the text out of
// the row; and the blanks that pad a text to its field's length are left
// off, so that a short text in a narrow column does not look cut. Only the
// drawing changes; the text itself stays as read.
std::wstring DrawnText(const std::wstring& text) {
    const std::size_t end = text.find_last_not_of(L' ') + 1; // 0 when all blank
    std::wstring out;
    out.reserve(end);
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            if (text[i] == L'\r' && i + 1 < end && text[i + 1] == L'\n') {
                ++i;
            }
            out += kLineBreakMark;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

void CMainFrame::BindRecoverCommands() {
    m_strProgramFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().ToStdWstring();
    SetRecordTexts();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRecoverOpen(); }, ID_RECOVER_OPEN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnRecoverStop(); }, ID_RECOVER_STOP);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnShiftLeft(); }, ID_SHIFT_LEFT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnShiftRight(); }, ID_SHIFT_RIGHT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnHelpFile(); }, ID_HELP_FILE);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
}

void CMainFrame::SetRecordTexts() {
    // A row's cells are read when the list draws it, with the shift that was
    // in effect when the row was listed.
    m_pRecordList->SetTextProvider([this](const RecordRow& row, int field) -> std::wstring {
        DbfBaseClass* reader = GetReader();
        if (reader == nullptr) {
            return std::wstring();
        }
        if (row.markEmptyMemo) {
            return DrawnText(CellText(*reader, row.record, field, row.shiftStart, row.shiftBytes));
        }
        // Rows read again by a shift show an empty memo field empty.
        if (field >= 0 && static_cast<std::size_t>(field) < reader->m_fields.size() &&
            reader->m_fields[static_cast<std::size_t>(field)].type == 'G') {
            return L"OLE";
        }
        return DrawnText(reader->GetFieldText(row.record, field, row.shiftStart, row.shiftBytes));
    });
}

void CMainFrame::OnRecoverOpen() {
    platform::ApplicationState& state = platform::theAppState();
    // A save's writer still finishing after Stop reads the table's reader.
    if (state.IsProcessRunning() == 1 || IsSaveRunning()) {
        CDialogSeam::MessageBox(L"Please stop the running process to continue the process.", kProductTitle,
                                wxOK | wxICON_INFORMATION, this);
        return;
    }
    {
        CTarnFileSettingDlg settings(this);
        if (CDialogSeam::ShowModal(settings) != wxID_OK) {
            return;
        }
    }
    RecoverJob job;
    job.id = ++m_nRecoverJob;
    job.path = state.m_strDbfFilePath;
    const std::wstring schemaPath = state.m_strSchemaFilePath;
    JoinRecoverThreads(false);

    state.SetProcessRunning(1);
    m_pFileTree->DeleteAllItems();
    m_pRecordList->DeleteAllRows();
    Send(platform::WM_SET_CAPTION_TEXT, 0, 0, job.path);
    Send(platform::WM_APPEND_LOG, 0, 0, job.path + L" File is selected for recovery....");
    m_wndStatusBar->ShowProgress(true);
    m_wndStatusBar->SetProgressPos(0);
    if (DbfBaseClass* old = GetReader(); old != nullptr && old->m_file.IsOpen()) {
        old->m_file.Close(); // the same table may be opened again
    }

    const OpenOutcome outcome = OpenSourceTable(m_table, job.path, schemaPath);
    if (!outcome.opened) {
        state.SetProcessRunning(0);
    }
    if (!outcome.message.empty()) {
        CDialogSeam::MessageBox(outcome.message, kProductTitle, wxOK | IconStyle(outcome.icon), this);
    }
    if (!outcome.opened) {
        return;
    }

    m_table.m_pReader->m_hWndNotify = this;
    FillStructureTree();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([this, job, done] {
        RecoverThreadProc(this, job);
        done->store(true);
    });
    m_recoverThreads.push_back({std::move(worker), done});
}

void CMainFrame::FillStructureTree() {
    // The lines come in display order, each with its depth.
    m_pFileTree->DeleteAllItems();
    m_hRootItem = m_hColumnsItem = m_hFileInfoItem = wxTreeItemId();
    std::vector<wxTreeItemId> parents;
    std::vector<wxTreeItemId> expand;
    for (const TreeLine& line : StructureTreeLines(m_table)) {
        parents.resize(static_cast<std::size_t>(line.level));
        const wxTreeItemId item = line.level == 0 ? m_pFileTree->AddRoot(line.text, 0, 0)
                                                  : m_pFileTree->AppendItem(parents.back(), line.text, 0, 0);
        parents.push_back(item);
        if (line.level == 0) {
            m_hRootItem = item;
        } else if (line.level == 1 && line.text == L"COLUMNS") {
            m_hColumnsItem = item;
        } else if (line.level == 1) {
            m_hFileInfoItem = item;
        }
        if (line.expanded) {
            expand.push_back(item);
        }
    }
    for (const wxTreeItemId& item : expand) {
        m_pFileTree->Expand(item);
    }
}

std::intptr_t CMainFrame::CallForJob(int job, const std::function<std::intptr_t()>& work) {
    return m_calls.Call([this, job, &work]() -> std::intptr_t {
        if (job != m_nRecoverJob) {
            return 0; // a later Open owns the window now
        }
        return work();
    });
}

unsigned CMainFrame::RecoverThreadProc(CMainFrame* frame, RecoverJob job) {
    frame->CallForJob(job.id, [frame] {
        if (DbfBaseClass* reader = frame->GetReader()) {
            frame->ClearRecordList(reader->m_nFieldCount);
        }
        return 0;
    });
    frame->LoadRecords(job);
    const auto count = static_cast<int>(frame->CallForJob(
        job.id, [frame] { return static_cast<std::intptr_t>(frame->m_pRecordList->GetItemCount()); }));
    frame->Send(platform::WM_SET_CAPTION_TEXT, 0, 0, job.path + L"[" + std::to_wstring(count) + L"]");
    platform::theAppState().SetProcessRunning(0);
    frame->CallForJob(job.id, [frame] {
        frame->m_wndStatusBar->ShowProgress(false);
        return 0;
    });
    frame->Send(platform::WM_APPEND_LOG, 0, 0,
                L"Total number of records found: [" + std::to_wstring(count) + L"]");
    return 1;
}

void CMainFrame::InsertFieldColumns() {
    const DbfBaseClass* reader = GetReader();
    if (reader == nullptr) {
        return;
    }
    const std::vector<std::wstring> headings = ColumnHeadings(*reader);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        m_pRecordList->InsertFieldColumn(static_cast<int>(i), headings[i]);
    }
}

bool CMainFrame::LoadRecords(const RecoverJob& job) {
    // Everything that touches the reader runs on the UI thread, where the
    // list reads its cells too; the worker only counts and hands rows over.
    int records = 0;
    RecordRow first;
    const bool hasFields =
        CallForJob(job.id, [this, &records, &first]() -> std::intptr_t {
            DbfBaseClass* reader = GetReader();
            if (reader == nullptr || reader->m_fields.empty()) {
                CDialogSeam::MessageBox(kNoRecordsFoundMessage, kProductTitle, wxOK | wxICON_NONE, this);
                return 0;
            }
            InsertFieldColumns();
            records = RecordsToLoad(*reader);
            first.shiftStart = reader->m_nShiftStartRecord;
            first.shiftBytes = reader->m_nShiftBytes;
            if (records > 0) {
                m_wndStatusBar->SetProgressRange(0, records);
                m_wndStatusBar->SetProgressPos(0);
            }
            return 1;
        }) != 0;
    if (!hasFields || records <= 0) {
        return false;
    }
    std::vector<RecordRow> batch;
    for (int i = 0; i < records && ProcessRunning();) {
        const int end = std::min(records, i + kRowBatch);
        batch.clear();
        for (; i < end; ++i) {
            RecordRow row = first;
            row.record = i;
            batch.push_back(row);
        }
        CallForJob(job.id, [this, &batch, i] {
            m_pRecordList->AppendRows(batch);
            m_wndStatusBar->SetProgressPos(i);
            return 0;
        });
    }
    CallForJob(job.id, [this, records] {
        m_wndStatusBar->SetProgressPos(records);
        return 0;
    });
    return true;
}

bool CMainFrame::IsRecoverRunning() const {
    return std::any_of(m_recoverThreads.begin(), m_recoverThreads.end(),
                       [](const RecoverThread& worker) { return !worker.done->load(); });
}

void CMainFrame::JoinRecoverThreads(bool all) {
    // Only finished workers are joined on the way: the UI thread never waits
    // for one that may still need it. At the end the calls are cancelled, so
    // none can wait for the window any more.
    for (auto it = m_recoverThreads.begin(); it != m_recoverThreads.end();) {
        if (all || it->done->load()) {
            it->thread.join();
            it = m_recoverThreads.erase(it);
        } else {
            ++it;
        }
    }
}

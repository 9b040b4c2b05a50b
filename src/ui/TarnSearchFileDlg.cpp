/*
 * Searches a folder tree for dbf tables on a detached worker thread while the dialog stays
 * responsive. OnSearch sets the application's process-running flag, starts a 100 ms timer and
 * hands the worker a shared block. The worker walks the tree recursively, hands each match through
 * the calls object to AddFoundFile on the UI thread, and leaves the path it is visiting in the
 * block. On each tick the timer steps the progress bar and copies that path into the status line.
 * The walk stops when the flag drops to 0, which happens on Stop, in the destructor or at the
 * walk's end; EndSearch then restores the controls.
 */
#include "TarnSearchFileDlg.h"

#include "DialogSeam.h"
#include "IconButton.h"
#include "ProductTexts.h"
#include "UiThreadCalls.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kListId = 1015;
constexpr int kProgressId = 1037;
constexpr int kStopId = 1016;
constexpr int kSearchId = 1020;
constexpr int kBrowseId = 1019;
constexpr int kFolderId = 1029;
constexpr int kStatusId = 1036;

// Folders nested deeper than this are not walked: no real tree comes near
// it, and the walk's stack stays bounded.
constexpr int kMaxDepth = 512;

// This is compared without a dot, against the text after a name's last dot.
constexpr wchar_t kExtension[] = L"dbf";

// Only A to Z are folded. Every other character, including non-ASCII capitals, compares as it is.
wchar_t FoldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Different lengths never match. For example, "DbF" and "dbf" fold to the same text, while "dbff"
// fails on size alone.
bool EqualsIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Returns the button pressed, which OnStop compares with wxYES.
int Message(wxWindow* owner, const wxString& text, long style = wxOK | wxICON_INFORMATION) {
    return CDialogSeam::MessageBox(text, kProductTitle, style, owner);
}

} // namespace

// What the dialog and its worker share. The worker never touches the dialog
// itself: it reaches it only through calls, which the dialog cancels when it
// goes, and it leaves the path it is visiting in currentPath for the timer.
struct CTarnSearchFileDlg::SearchShared {
    // calls is built from the owner so its pending work can be cancelled from the destructor. The
    // worker holds its own shared_ptr, so the mutex and calls outlive the dialog.
    explicit SearchShared(CTarnSearchFileDlg& owner) : dialog(owner), calls(owner) {}
    CTarnSearchFileDlg& dialog; // used only by work that calls runs
    CUiThreadCalls calls;
    std::mutex mutex;
    std::wstring currentPath; // guarded by mutex
    bool pathChanged = false; // guarded by mutex
};

CTarnSearchFileDlg::CTarnSearchFileDlg(wxWindow* parent)
    : CTarnDialog(parent, wxID_ANY, L"Dialog"), m_timer(this, ID_TIMER_PROGRESS) {
    // The block is shared so the detached worker can keep it alive after the dialog is destroyed.
    m_shared = std::make_shared<SearchShared>(*this);
    wxIcon icon; // the picture of the search button stands for the dialog
    icon.CopyFromBitmap(CIconButton::SearchPicture());
    SetIcon(icon);

    m_staticStatus = new wxStaticText(this, kStatusId, kIntroText, wxDefaultPosition,
                                      ConvertDialogToPixels(wxSize(343, 30)), wxST_NO_AUTORESIZE);
    m_editFolder = new wxTextCtrl(this, kFolderId, wxEmptyString);
    m_btnBrowse = new wxButton(this, kBrowseId, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_btnSearch = new CIconButton(this, kSearchId, CIconButton::SearchPicture(), L"Search file(s)...");
    m_btnStop = new wxButton(this, kStopId, L"Stop");
    m_btnStop->SetToolTip(L"Stop the running process.");
    // Stop stays hidden until a walk starts; SetSearchingState shows it in place of the search
    // button.
    m_btnStop->Hide();
    // The range of 1000 matches the value at which OnTimer wraps the bar back to 0.
    m_progress = new wxGauge(this, kProgressId, 1000, wxDefaultPosition, wxSize(-1, 12));
    m_progress->Hide();
    m_progress->SetValue(0);
    m_listFiles = new wxListCtrl(this, kListId, wxDefaultPosition, ConvertDialogToPixels(wxSize(355, 138)),
                                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    m_listFiles->InsertColumn(0, L"File Name", wxLIST_FORMAT_LEFT, 300);
    m_btnOK = new wxButton(this, wxID_OK, L"OK");
    m_btnCancel = new wxButton(this, wxID_CANCEL, L"Cancel");
    m_btnOK->SetDefault();

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(m_editFolder, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(m_btnBrowse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    folderRow->Add(m_btnSearch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    folderRow->Add(m_btnStop, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4); // over the search button
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_btnOK, 0, wxRIGHT, 6);
    buttons->Add(m_btnCancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_staticStatus, 0, wxEXPAND | wxALL, 8);
    sizer->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(m_listFiles, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_btnBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); });
    m_btnSearch->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
    m_btnStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); });
    m_btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedOk(); });
    m_btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedCancel(); });
    m_listFiles->Bind(wxEVT_LIST_ITEM_SELECTED, &CTarnSearchFileDlg::OnItemSelected, this);
    Bind(wxEVT_TIMER, &CTarnSearchFileDlg::OnTimer, this, ID_TIMER_PROGRESS);
    Bind(wxEVT_CLOSE_WINDOW, &CTarnSearchFileDlg::OnClose, this);
}

CTarnSearchFileDlg::~CTarnSearchFileDlg() {
    // The timer is stopped and pending calls are cancelled first, so no tick or queued worker call
    // reaches the dialog while it is being destroyed.
    m_timer.Stop();
    m_shared->calls.Cancel();
    // Clearing the flag also makes a walk that is still running stop at its next entry.
    if (m_bSearching) {
        // Gone in the middle of a walk: nothing is left to show its result.
        platform::theAppState().SetProcessRunning(0);
    }
}

void CTarnSearchFileDlg::OnBrowseFolder() {
    wxString chosen;
    std::wstring path;
    if (CDialogSeam::PickFolder(this, L"Select folder to search file(s)", wxEmptyString, chosen) == wxID_OK) {
        // Whitespace is trimmed from both ends before the path is shown and checked.
        chosen.Trim(true).Trim(false);
        path = chosen.ToStdWstring();
        m_editFolder->ChangeValue(chosen);
        SetStatus(chosen);
    }
    if (!platform::PathExists(path)) {
        Message(this, L"Please select valid folder path.");
    }
}

void CTarnSearchFileDlg::OnSearch() {
    const std::wstring folder = m_editFolder->GetValue().ToStdWstring();
    if (!platform::PathExists(folder)) {
        Message(this, L"Please select folder path to search the files.");
        return;
    }
    m_progress->Show();
    m_progress->SetRange(1000);
    Layout();
    // Each 100 ms tick steps the bar by 1, so a full sweep of 1000 steps takes about 100 seconds.
    m_timer.Start(100);
    if (!platform::IsDirectory(folder)) {
        return; // an existing file: the bar runs, nothing is walked
    }
    // The flag is set before the thread starts, so the worker's first check in SearchFolder sees
    // 1.
    platform::theAppState().SetProcessRunning(1);
    SetSearchingState(true);
    // The thread gets its own copy of m_shared and of the folder. It is detached and never joined,
    // so nothing waits for it when the dialog closes.
    std::thread(SearchThreadProc, m_shared, folder).detach();
}

void CTarnSearchFileDlg::SearchThreadProc(std::shared_ptr<SearchShared> shared, std::wstring folder) {
    // The walk starts at depth 0, so the chosen folder's subfolders are walked at depth 1.
    SearchFolder(*shared, folder, kExtension, 0);
    // The flag is cleared whether the walk ran to the end or was stopped.
    platform::theAppState().SetProcessRunning(0);
    shared->calls.Call([&shared] {
        shared->dialog.EndSearch(); // on the UI thread, only while the dialog exists
        return 0;
    });
}

void CTarnSearchFileDlg::SearchFolder(SearchShared& shared, const std::wstring& folder,
                                      const std::wstring& extension, int depth) {
    namespace fs = std::filesystem;
    // With '/' as the separator: "/data" becomes the prefix "/data/", while "/data/" is kept as it
    // is, so names never get a doubled separator.
    const std::wstring prefix = (!folder.empty() && folder.back() == platform::kPathSeparator)
                                    ? folder
                                    : folder + platform::kPathSeparator;
    std::error_code ec;
    // Unreadable folders are skipped, and the error_code forms keep failures from throwing. An
    // error ends only this folder's loop, and the parent level goes on with its next entry.
    fs::directory_iterator it(platform::ToNativePath(folder), fs::directory_options::skip_permission_denied,
                              ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // The flag is checked once per entry. After Stop, the current level breaks at its next
        // entry, and each enclosing level breaks at its own next entry as it resumes.
        if (platform::theAppState().IsProcessRunning() == 0) {
            break;
        }
        const std::wstring name = platform::FromNativePath(it->path().filename().string());
        const std::wstring path = prefix + name;
        {
            // Only the latest path is kept, so the timer shows at most one path per tick and skips
            // the rest.
            std::lock_guard lock(shared.mutex);
            shared.currentPath = path;
            shared.pathChanged = true;
        }
        std::error_code typeError;
        // Both queries share typeError, and each returns false on error, so an entry whose type
        // cannot be read is treated as a file.
        const bool link = it->is_symlink(typeError);
        if (it->is_directory(typeError)) {
            // Links to folders are not followed: a link cycle would never end.
            if (!link && depth < kMaxDepth) {
                SearchFolder(shared, path, extension, depth + 1);
            }
            continue;
        }
        // For example, "sales.DBF" splits at its last dot into "DBF", which matches. "old.dbf.bak"
        // yields "bak" and does not match, and "dbf" with no dot is skipped.
        const std::size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos || !EqualsIgnoringAsciiCase(name.substr(dot + 1), extension)) {
            continue;
        }
        // Each match goes to the UI thread through calls; the worker never touches the list
        // itself.
        shared.calls.Call([&shared, &path] {
            shared.dialog.AddFoundFile(path);
            return 0;
        });
    }
}

void CTarnSearchFileDlg::AddFoundFile(const std::wstring& path) {
    // A path already listed by an earlier search in this run is not added again, but the scroll
    // and the status line still move.
    if (IsFileNotListed(path)) {
        m_listFiles->InsertItem(m_listFiles->GetItemCount(), wxString(path));
        m_listed.insert(path);
    }
    // This scrolls to the last row, which for a repeated path is not the row that matched.
    m_listFiles->EnsureVisible(m_listFiles->GetItemCount() - 1);
    SetStatus(wxString(path));
}

bool CTarnSearchFileDlg::IsFileNotListed(const std::wstring& path) const {
    // File names on this system tell letter cases apart: a.dbf and A.DBF are
    // two files, and both are listed.
    return m_listed.find(path) == m_listed.end();
}

void CTarnSearchFileDlg::SetSearchingState(bool searching) {
    m_bSearching = searching;
    // Everything except Stop is disabled during a walk, including Cancel, which also makes OnClose
    // ignore the close box.
    for (wxWindow* control : {static_cast<wxWindow*>(m_btnOK), static_cast<wxWindow*>(m_btnCancel),
                              static_cast<wxWindow*>(m_btnSearch), static_cast<wxWindow*>(m_editFolder),
                              static_cast<wxWindow*>(m_btnBrowse)}) {
        control->Enable(!searching);
    }
    // Stop takes the search button's place in the same row while a walk runs.
    m_btnSearch->Show(!searching);
    m_btnStop->Show(searching);
    Layout();
}

void CTarnSearchFileDlg::EndSearch() {
    SetSearchingState(false);
    // The timer stops before the bar hides, so no later tick moves the bar or overwrites the final
    // status.
    m_timer.Stop();
    m_progress->Hide();
    Layout();
    const int found = m_listFiles->GetItemCount();
    if (found < 1) {
        SetStatus(L"No dbf file found. Please select another path to search dbf files.");
    } else {
        // For example, 3 rows give "Number of files found: 3". The count includes rows from
        // earlier searches in this run.
        SetStatus(wxString::Format(L"%s%d", L"Number of files found: ", found));
    }
}

void CTarnSearchFileDlg::SetStatus(const wxString& text) {
    {
        // A path the walk left for the timer is older than this text.
        std::lock_guard lock(m_shared->mutex);
        // Clearing the flag keeps the next tick from overwriting this text with that older path.
        m_shared->pathChanged = false;
    }
    m_staticStatus->SetLabel(text);
}

void CTarnSearchFileDlg::OnStop() {
    if (Message(this, L"Are you sure to stop the running process?", wxYES_NO | wxICON_INFORMATION) == wxYES) {
        // Only the flag is cleared. The worker notices it at its next entry, and the controls come
        // back when EndSearch runs.
        platform::theAppState().SetProcessRunning(0);
    }
}

void CTarnSearchFileDlg::OnBnClickedOk() {
    // An empty list is reported before a missing selection.
    if (m_listFiles->GetItemCount() == 0) {
        Message(this, L"Please search DBF file to continue the process.");
        return;
    }
    // The mark is set on selection and never reset, so the last row ever selected is used even if
    // it has since been deselected.
    if (m_nSelectionMark == -1) {
        Message(this, L"Please select DBF file to continue the process.");
        return;
    }
    platform::theAppState().m_strDbfFilePath = m_listFiles->GetItemText(m_nSelectionMark).ToStdWstring();
    End(wxID_OK);
}

void CTarnSearchFileDlg::OnBnClickedCancel() {
    // Cancel leaves the shared source path empty, not the path from before the dialog opened.
    platform::theAppState().m_strDbfFilePath.clear();
    End(wxID_CANCEL);
}

void CTarnSearchFileDlg::OnTimer(wxTimerEvent& event) {
    const int pos = m_progress->GetValue();
    // At 1000 the bar wraps to 0, and the range is set again before the value.
    if (pos >= 1000) {
        m_progress->SetRange(1000);
        m_progress->SetValue(0);
    } else {
        m_progress->SetValue(pos + 1);
    }
    // The status line follows the walk: the path it visits now.
    std::wstring visiting;
    bool changed = false;
    {
        std::lock_guard lock(m_shared->mutex);
        // A path is shown only while a walk runs, so a path left after EndSearch is dropped.
        changed = m_shared->pathChanged && m_bSearching;
        visiting = m_shared->currentPath;
        m_shared->pathChanged = false;
    }
    if (changed) {
        // The label is set after the lock is released, so the worker never waits while the status
        // line is drawn.
        m_staticStatus->SetLabel(wxString(visiting));
    }
    event.Skip();
}

void CTarnSearchFileDlg::OnClose(wxCloseEvent& event) {
    // The caption's close box stands for Cancel, and does nothing while
    // Cancel is disabled during a walk.
    if (m_btnCancel->IsEnabled()) {
        OnBnClickedCancel();
    } else if (event.CanVeto()) {
        event.Veto();
    }
}

void CTarnSearchFileDlg::OnItemSelected(wxListEvent& event) {
    // The index of the row just selected becomes the mark that OK reads.
    m_nSelectionMark = event.GetIndex();
    event.Skip();
}

#pragma once

#include "TarnDialog.h"

#include <wx/timer.h>

#include <memory>
#include <set>
#include <string>

class wxButton;
class wxGauge;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;
class CIconButton;

// The folder-search dialog of the select-file dialog: the user picks or
// types a folder and starts a search; a worker walks the folder tree and
// lists, once each, every file whose extension is "dbf" in any letter case.
// On OK the selected row's path becomes the shared source path; Cancel
// empties it. The walk runs with the process-running flag set; Stop clears
// it. Every run of the dialog starts with an empty list; within a run the
// rows of all searches stay.
class CTarnSearchFileDlg : public CTarnDialog {
public:
    static constexpr int ID_TIMER_PROGRESS = 1000;
    static constexpr const wchar_t* kIntroText =
        L"Click Browse button to select path for dbf file. After selecting path for dbf file, click search "
        L"button to find dbf file.";

    explicit CTarnSearchFileDlg(wxWindow* parent = nullptr);
    ~CTarnSearchFileDlg() override;

    // The button handlers.
    void OnBrowseFolder();
    void OnSearch();
    void OnStop();
    void OnBnClickedOk();
    void OnBnClickedCancel();

    // True when no row shows exactly this path.
    bool IsFileNotListed(const std::wstring& path) const;
    // The row selected last (the selection mark), -1 when none was.
    long GetSelectionMark() const { return m_nSelectionMark; }
    // Whether a walk is under way (from Search until the controls are back).
    bool IsSearching() const { return m_bSearching; }

    wxListCtrl* m_listFiles = nullptr;
    wxGauge* m_progress = nullptr;
    wxButton* m_btnStop = nullptr;
    CIconButton* m_btnSearch = nullptr;
    wxButton* m_btnBrowse = nullptr;
    wxButton* m_btnOK = nullptr;
    wxButton* m_btnCancel = nullptr;
    wxTextCtrl* m_editFolder = nullptr;
    wxStaticText* m_staticStatus = nullptr;
    wxTimer m_timer;

private:
    struct SearchShared;

    static void SearchThreadProc(std::shared_ptr<SearchShared> shared, std::wstring folder);
    static void SearchFolder(SearchShared& shared, const std::wstring& folder, const std::wstring& extension,
                             int depth);
    // UI thread: one matching file found by the walk.
    void AddFoundFile(const std::wstring& path);
    // UI thread: the controls for a walk, or back to idle.
    void SetSearchingState(bool searching);
    // UI thread: the walk has ended; the controls return to idle.
    void EndSearch();
    void SetStatus(const wxString& text);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnItemSelected(wxListEvent& event);

    std::shared_ptr<SearchShared> m_shared;
    std::set<std::wstring> m_listed;
    long m_nSelectionMark = -1;
    bool m_bSearching = false;
};

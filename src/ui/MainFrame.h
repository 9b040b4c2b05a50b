#pragma once

#include "RecordRow.h"
#include "SaveThread.h"
#include "TarnwellLedgerdeskDoc.h"
#include "UiThreadCalls.h"
#include "dbf/SourceTable.h"
#include "platform/NotifyTarget.h"

#include <wx/aui/framemanager.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/treebase.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class wxListCtrl;
class wxPanel;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxTimerEvent;
class wxTreeCtrl;
class wxCloseEvent;
class wxUpdateUIEvent;
class CCaptionBar;
class CFileView;
class COutputWnd;
class CRecordListCtrl;
class CRibbonStatusBarCls;
class CTarnwellLedgerdeskView;

// The program's main window: the ribbon with its seven commands, the caption
// bar, the structure pane on the left, the log pane at the bottom, the
// records view in the middle and the status bar with its progress bar.
//
// It is the target of the program's messages (platform/Messages.h): Send may
// be called from any thread; the handler always runs on the UI thread, and a
// worker waits for its result. Ribbon buttons arrive as menu commands with
// their ids (CommandIds.h), so handlers bind to wxEVT_MENU.
// How the records list draws a line break inside a cell (U+21B5).
inline constexpr wchar_t kLineBreakMark = L'\u21B5';

class CMainFrame : public wxFrame, public platform::NotifyTarget {
public:
    // The window's smallest client area (status bar and window frame not
    // counted).
    static inline const wxSize kMinClientSize{720, 500};

    // The splash window shows while the program starts; tests leave it out.
    explicit CMainFrame(bool showSplash = true);
    ~CMainFrame() override;

    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring& text = std::wstring()) override;

    // The panes and the view register themselves when they are created.
    void SetFileView(CFileView* pane) { m_pFileView = pane; }
    void SetOutputWnd(COutputWnd* pane) { m_pOutputWnd = pane; }
    void SetRecordView(CTarnwellLedgerdeskView* view) { m_pRecordView = view; }
    CFileView* GetFileView() const { return m_pFileView; }
    COutputWnd* GetOutputWnd() const { return m_pOutputWnd; }
    CTarnwellLedgerdeskView* GetRecordView() const { return m_pRecordView; }
    // The controls inside them; null while their pane or view does not exist.
    wxTreeCtrl* GetFileTree() const;
    wxListCtrl* GetOutputList() const;
    CRecordListCtrl* GetRecordList() const;

    wxRibbonBar* GetRibbonBar() const { return m_wndRibbonBar; }
    wxRibbonButtonBar* GetRibbonButtons() const { return m_wndRibbonButtons; }
    CRibbonStatusBarCls* GetStatusBarCls() const { return m_wndStatusBar; }
    CCaptionBar* GetCaptionBar() const { return m_wndCaptionBar; }
    wxAuiManager& GetDockManager() { return m_dockManager; }
    CTarnwellLedgerdeskDoc& GetDocument() { return m_document; }

    // Removes every row and then up to columnCount columns from the front of
    // the records list; a count of 0 or of 1024 and more does nothing at all.
    void ClearRecordList(int columnCount);
    // Adds rows to the records list from any thread; a worker's batches are
    // queued to the UI thread in the order they come.
    void PostRecordRows(std::vector<RecordRow> rows);
    // Removes every row, then the columns of a reader with that field count.
    void ClearRecordsFor(int oldFieldCount);

    // The window look (commands 210 to 218): kept, applied and written to the
    // settings as "ApplicationLook". Every look shows the same style.
    void OnApplicationLook(int id);
    // Shows the caption bar; it is never hidden.
    void OnViewCaptionBar();

    // The structure reading of the table to open (the source path in the
    // shared state), carried out by the dbf layer. CreateReader replaces the
    // reader, emptying the records list for the old one; it tells the user
    // "Can not open file . " when the source file could not be opened and
    // returns whether the new reader holds it open.
    bool CreateReader();
    bool ReadTableStructure() { return m_table.ReadTableStructure(); }
    bool LoadSchemaFromFile(const std::wstring& schemaPath) { return m_table.LoadSchemaFromFile(schemaPath); }
    // The open table's reader (null before the first Open), the copy of its
    // header and whether that header could be read.
    DbfBaseClass* GetReader() const { return m_table.m_pReader.get(); }
    const DbfHeader& GetHeader() const { return m_table.m_header; }
    bool IsHeaderRead() const { return m_table.m_bHeaderRead; }
    SourceTable& GetSourceTable() { return m_table; }

    // The display name of a table version byte.
    static std::wstring GetVersionText(int version);

    // Open (command 313): asks for the table, shows its structure and starts
    // the worker that lists its records.
    void OnRecoverOpen();
    // Adds the field columns to the records list (UI thread).
    void InsertFieldColumns();
    // Stop (314): asks, then clears the process-running flag.
    void OnRecoverStop();
    // Left (348) and Right (349): move the reading position of the records
    // from the marked row on by one byte and list up to 50 of them again.
    void OnShiftLeft();
    void OnShiftRight();
    bool ReloadShiftedRecords();
    // Help (322): the help document beside the executable.
    void OnHelpFile();
    // The help document's path: "Tarnwell DBF Repair.chm" in m_strProgramFolder.
    std::wstring GetHelpFilePath() const;

    // Whether a worker of Open is still at work.
    bool IsRecoverRunning() const;

    // Save (315): asks for a folder and a kind of output, then writes the
    // records of the open table there on a worker thread; one notice at the
    // end tells what was written.
    void OnRecoverSave();
    // Whether the writer of a save is still at work (it may be, for a moment,
    // after Stop has cleared the process-running flag).
    bool IsSaveRunning() const;

    // The open table: its reader, the copy of its header. Replacing the
    // reader empties the records list (rows, and the old reader's columns).
    SourceTable m_table{[this](int oldFieldCount) { ClearRecordsFor(oldFieldCount); }};
    // The three fixed items of the structure tree.
    wxTreeItemId m_hRootItem;
    wxTreeItemId m_hColumnsItem;
    wxTreeItemId m_hFileInfoItem;
    // Where the program's own files lie (the help document): the
    // executable's folder.
    std::wstring m_strProgramFolder;

    // The look in effect (read from the settings at construction).
    int m_nAppLook = 0;
    // The text shown on the caption bar and the last log line appended.
    std::wstring m_strCaptionText;
    std::wstring m_strLogLine;
    // The cumulative shift of the Left and Right commands.
    std::int32_t m_nShift = 0;

private:
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                const std::wstring& text);
    std::intptr_t OnProgressInit(std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnStatusInfo(std::intptr_t lParam, const std::wstring& text);
    std::intptr_t OnProgressPos(std::uintptr_t wParam);
    std::intptr_t OnBeginProcess();
    std::intptr_t OnSetCaptionText(const std::wstring& text);
    std::intptr_t OnAppendLog(const std::wstring& text);
    void OnTimer(wxTimerEvent& event);
    void OnUpdateRecoverStop(wxUpdateUIEvent& event);
    void OnUpdateApplicationLook(wxUpdateUIEvent& event);
    void OnShowAbout(wxCommandEvent& event);

    // Open's worker and the steps it runs; see MainFrameRecover.cpp.
    struct RecoverJob {
        int id = 0;
        std::wstring path;
    };
    struct RecoverThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    static unsigned RecoverThreadProc(CMainFrame* frame, RecoverJob job);
    bool LoadRecords(const RecoverJob& job);
    std::intptr_t CallForJob(int job, const std::function<std::intptr_t()>& work);
    void FillStructureTree();
    void SetRecordTexts();
    void BindRecoverCommands();
    void JoinRecoverThreads(bool all);
    void Shift(int step, const wchar_t* emptyListMessage);
    void OnCloseWindow(wxCloseEvent& event);
    // The save's worker and its binding; see MainFrameSave.cpp.
    void BindSaveCommand();
    void SaveThreadProc(DbfBaseClass& reader, const std::wstring& source, bool asMdb);

    void ShowSplash();
    void CreateRibbon();
    bool CreateDockingPanes();
    void SetDockingPaneIcons();
    bool CreateCaptionBar();

    wxRibbonBar* m_wndRibbonBar = nullptr;
    wxRibbonButtonBar* m_wndRibbonButtons = nullptr;
    CRibbonStatusBarCls* m_wndStatusBar = nullptr;
    wxFont m_fntCaption;
    CCaptionBar* m_wndCaptionBar = nullptr;
    wxPanel* m_wndDockHost = nullptr;
    wxAuiManager m_dockManager;
    CFileView* m_pFileView = nullptr;
    COutputWnd* m_pOutputWnd = nullptr;
    CTarnwellLedgerdeskView* m_pRecordView = nullptr;
    wxTreeCtrl* m_pFileTree = nullptr;
    CRecordListCtrl* m_pRecordList = nullptr;
    wxListCtrl* m_pOutputList = nullptr;
    CTarnwellLedgerdeskDoc m_document;
    CUiThreadCalls m_calls{*this};
    // The latest writer position on its way to the progress bar, and
    // whether a call to show it is queued.
    std::atomic<std::uintptr_t> m_nProgressPosToShow{0};
    std::atomic<bool> m_bProgressPosQueued{false};
    // The Open run whose steps may still change the window; a later Open
    // makes an earlier worker's remaining steps do nothing.
    int m_nRecoverJob = 0;
    std::vector<RecoverThread> m_recoverThreads;
    // Last, so that it goes first: a save still at work is ended and waited
    // for while the reader it uses still exists.
    CSaveThread m_saveThread;
};

#pragma once

#include "UiThreadCalls.h"
#include "platform/NotifyTarget.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <cstdint>
#include <string>

class wxListCtrl;
class wxPanel;
class wxTimerEvent;
class CCaptionBar;
class COutputWnd;
class CRibbonStatusBarCls;

// The program's main window: the caption bar, the status bar with its
// progress bar and the docking panes. It is the target of the program's
// messages (platform/Messages.h): Send may be called from any thread; the
// handler always runs on the UI thread, and a worker waits for its result.
class CMainFrame : public wxFrame, public platform::NotifyTarget {
public:
    // The splash window shows while the program starts; tests leave it out.
    explicit CMainFrame(bool showSplash = true);
    ~CMainFrame() override;

    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       const std::wstring& text = std::wstring()) override;

    // The panes register themselves when they are created.
    void SetOutputWnd(COutputWnd* pane) { m_pOutputWnd = pane; }
    COutputWnd* GetOutputWnd() const { return m_pOutputWnd; }
    // The log list; null before the log pane exists.
    wxListCtrl* GetOutputList() const;

    CRibbonStatusBarCls* GetStatusBarCls() const { return m_wndStatusBar; }
    CCaptionBar* GetCaptionBar() const { return m_wndCaptionBar; }
    wxAuiManager& GetDockManager() { return m_dockManager; }

    // The text shown on the caption bar and the last log line appended.
    std::wstring m_strCaptionText;
    std::wstring m_strLogLine;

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

    bool CreateDockingPanes();
    bool CreateCaptionBar();

    CRibbonStatusBarCls* m_wndStatusBar = nullptr;
    CCaptionBar* m_wndCaptionBar = nullptr;
    wxPanel* m_wndDockHost = nullptr;
    wxAuiManager m_dockManager;
    COutputWnd* m_pOutputWnd = nullptr;
    wxListCtrl* m_pOutputList = nullptr;
    CUiThreadCalls m_calls{*this};
};

#include "MainFrame.h"

#include "CaptionBar.h"
#include "DialogSeam.h"
#include "OutputWnd.h"
#include "ProductTexts.h"
#include "RibbonStatusBarCls.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/timer.h>

namespace {

// A timer with this id on the frame makes the progress bar cycle.
constexpr int kProgressCycleTimerId = 1000;

} // namespace

CMainFrame::CMainFrame(bool /*showSplash*/) : wxFrame(nullptr, wxID_ANY, kProductTitle) {
    m_wndStatusBar = new CRibbonStatusBarCls(this);
    SetStatusBar(m_wndStatusBar);

    m_wndDockHost = new wxPanel(this);
    m_dockManager.SetManagedWindow(m_wndDockHost);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    CreateDockingPanes();
    CreateCaptionBar();
    sizer->Add(m_wndDockHost, 1, wxEXPAND);

    m_wndStatusBar->ShowProgress(false);
    m_pOutputList = GetOutputList();

    Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this, kProgressCycleTimerId);
}

CMainFrame::~CMainFrame() {
    m_calls.Cancel();
    m_dockManager.UnInit();
}

bool CMainFrame::CreateDockingPanes() {
    auto* output = new COutputWnd(m_wndDockHost);
    m_dockManager.AddPane(
        output,
        wxAuiPaneInfo().Name(L"output").Caption(L" ").Bottom().CloseButton(false).BestSize(100, 100).MinSize(
            100, 100));
    m_dockManager.Update();
    return true;
}

bool CMainFrame::CreateCaptionBar() {
    m_wndCaptionBar = new CCaptionBar(this);
    GetSizer()->Add(m_wndCaptionBar, 0, wxEXPAND);
    Send(platform::WM_SET_CAPTION_TEXT, 0, 0, kProductName);
    m_wndCaptionBar->SetTextFont(wxFont(wxFontInfo(wxSize(0, 16)).FaceName(L"Arial")));
    return true;
}

wxListCtrl* CMainFrame::GetOutputList() const {
    return m_pOutputWnd != nullptr ? m_pOutputWnd->GetOutputList() : nullptr;
}

std::intptr_t CMainFrame::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                               const std::wstring& text) {
    return m_calls.Call([=, this] { return HandleMessage(message, wParam, lParam, text); });
}

std::intptr_t CMainFrame::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                        const std::wstring& text) {
    switch (message) {
    case platform::WM_PROGRESS_INIT:
        return OnProgressInit(wParam, lParam);
    case platform::WM_STATUS_INFO:
        return OnStatusInfo(lParam, text);
    case platform::WM_PROGRESS_POS:
        return OnProgressPos(wParam);
    case platform::WM_BEGIN_PROCESS:
        return OnBeginProcess();
    case platform::WM_SET_CAPTION_TEXT:
        return OnSetCaptionText(text);
    case platform::WM_APPEND_LOG:
        return OnAppendLog(text);
    default:
        // The tree's click notes and anything else: nothing handles them.
        return 0;
    }
}

std::intptr_t CMainFrame::OnProgressInit(std::uintptr_t wParam, std::intptr_t lParam) {
    m_wndStatusBar->SetProgressPos(0);
    m_wndStatusBar->SetProgressRange(static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
    return 1;
}

std::intptr_t CMainFrame::OnStatusInfo(std::intptr_t lParam, const std::wstring& text) {
    // The text comes as zero-terminated bytes in lParam, or as wide text.
    std::wstring info = text;
    if (lParam != 0) {
        info = platform::CodePage::ToWide(reinterpret_cast<const char*>(lParam));
    }
    m_wndStatusBar->SetStatusText(wxString(info));
    return 1;
}

std::intptr_t CMainFrame::OnProgressPos(std::uintptr_t wParam) {
    m_wndStatusBar->SetProgressPos(static_cast<std::int32_t>(wParam));
    return 1;
}

std::intptr_t CMainFrame::OnBeginProcess() {
    platform::ApplicationState& state = platform::theAppState();
    if (state.IsProcessRunning() == 1) {
        CDialogSeam::MessageBox(L"Please wait for the running process.", kProductTitle,
                                wxOK | wxICON_INFORMATION, this);
        return 0;
    }
    state.SetProcessRunning(1);
    return 1;
}

std::intptr_t CMainFrame::OnSetCaptionText(const std::wstring& text) {
    m_strCaptionText = text;
    m_wndCaptionBar->SetText(m_strCaptionText);
    return 1;
}

std::intptr_t CMainFrame::OnAppendLog(const std::wstring& text) {
    m_strLogLine = text;
    if (m_pOutputList != nullptr) {
        m_pOutputList->InsertItem(m_pOutputList->GetItemCount(), m_strLogLine);
    }
    return 1;
}

void CMainFrame::OnTimer(wxTimerEvent& event) {
    const std::int32_t pos = m_wndStatusBar->GetProgressPos();
    if (pos >= 0) {
        if (pos == 1000) {
            m_wndStatusBar->SetProgressRange(0, 1000);
            m_wndStatusBar->SetProgressPos(0);
        } else if (pos < 1000) {
            m_wndStatusBar->SetProgressPos(pos + 1);
        }
    }
    event.Skip();
}

#include "MainFrame.h"

#include "CaptionBar.h"
#include "CommandIds.h"
#include "DialogSeam.h"
#include "FileView.h"
#include "OutputWnd.h"
#include "ProductTexts.h"
#include "ProgramImages.h"
#include "RecordListCtrl.h"
#include "RibbonStatusBarCls.h"
#include "TarnAboutDlg.h"
#include "TarnwellLedgerdeskView.h"
#include "dbf/VersionNames.h"
#include "platform/ApplicationState.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

#include <wx/accel.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/splash.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace {

// A timer with this id on the frame makes the progress bar cycle.
constexpr int kProgressCycleTimerId = 1000;

// The ribbon's buttons, in their order.
struct RibbonButton {
    int id;
    const wchar_t* text;
    const wchar_t* tooltip;
};
constexpr RibbonButton kRibbonButtons[] = {
    {ID_RECOVER_OPEN, L"Open", L"Select DBF file to recover."},
    {ID_RECOVER_STOP, L"Stop", L"Stop the process."},
    {ID_RECOVER_SAVE, L"Save", L"Select folders to save data."},
    {ID_SHIFT_LEFT, L"Left", L"Shift the records one byte to the left."},
    {ID_SHIFT_RIGHT, L"Right", L"Shift the records one byte to the right."},
    {ID_HELP_FILE, L"Help", L"Help for Tarnwell DBF Repair."},
    {ID_SHOW_ABOUT, L"About", L"About Tarnwell DBF Repair."},
};

constexpr const wchar_t* kApplicationLookKey = L"ApplicationLook";

} // namespace

CMainFrame::CMainFrame(bool showSplash) : wxFrame(nullptr, wxID_ANY, kProductTitle) {
    SetIcon(CProgramImages::ProgramIcon());
    m_fntCaption = wxFont(wxFontInfo(wxSize(0, 16)).FaceName(L"Arial"));
    if (wxConfigBase* settings = wxConfigBase::Get()) {
        m_nAppLook = static_cast<int>(settings->ReadLong(kApplicationLookKey, kDefaultApplicationLook));
    } else {
        m_nAppLook = kDefaultApplicationLook;
    }
    platform::theAppState().SetProcessRunning(0);

    if (showSplash) {
        ShowSplash();
    }
    OnApplicationLook(m_nAppLook);
    SetSizer(new wxBoxSizer(wxVERTICAL));
    CreateRibbon();

    m_wndStatusBar = new CRibbonStatusBarCls(this);
    SetStatusBar(m_wndStatusBar);

    m_wndDockHost = new wxPanel(this);
    m_dockManager.SetManagedWindow(m_wndDockHost);
    CreateDockingPanes();
    CreateCaptionBar();
    GetSizer()->Add(m_wndDockHost, 1, wxEXPAND);

    m_pFileTree = GetFileTree();
    m_wndStatusBar->ShowProgress(false);
    m_pOutputList = GetOutputList();
    m_pRecordList = GetRecordList();

    Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this, kProgressCycleTimerId);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateRecoverStop, this, ID_RECOVER_STOP);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnApplicationLook(event.GetId()); },
        ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateApplicationLook, this, ID_VIEW_APPLOOK_FIRST,
         ID_VIEW_APPLOOK_LAST);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewCaptionBar(); }, ID_VIEW_CAPTION_BAR);
    Bind(wxEVT_MENU, &CMainFrame::OnShowAbout, this, ID_SHOW_ABOUT);
    BindRecoverCommands();
    BindSaveCommand();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_document.OnNewDocument(); }, wxID_NEW);
    // The document's keys: Ctrl+O and Ctrl+S are the ribbon's Open and Save,
    // refusals included; the document itself holds nothing to open or save.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, 'N', wxID_NEW},
        {wxACCEL_CTRL, 'O', ID_RECOVER_OPEN},
        {wxACCEL_CTRL, 'S', ID_RECOVER_SAVE},
    };
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
    // The smallest the window gets: the ribbon's buttons, the structure pane,
    // the records list with its headings and several rows, and a few lines
    // of the log all keep their room. The limit is on the whole window, whose
    // frame the window manager adds only once it shows it: then the limit is
    // set again for the same client area.
    SetMinClientSize(kMinClientSize);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (GetMinClientSize() != kMinClientSize) {
            SetMinClientSize(kMinClientSize);
        }
    });
    Layout();
}

CMainFrame::~CMainFrame() {
    // Workers still running stop at their next test of the flag; their calls
    // to this window return at once from here on.
    platform::theAppState().SetProcessRunning(0);
    m_calls.Cancel();
    JoinRecoverThreads(true);
    m_dockManager.UnInit();
}

void CMainFrame::ShowSplash() {
    // It closes and deletes itself after two seconds.
    new wxSplashScreen(CProgramImages::Splash(), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 2000, this,
                       wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
}

void CMainFrame::CreateRibbon() {
    m_wndRibbonBar = new wxRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxRIBBON_BAR_FLOW_HORIZONTAL | wxRIBBON_BAR_SHOW_PAGE_LABELS |
                                         wxRIBBON_BAR_ALWAYS_SHOW_TABS);
    auto* page = new wxRibbonPage(m_wndRibbonBar, wxID_ANY, kProductName);
    auto* panel = new wxRibbonPanel(page, wxID_ANY, wxEmptyString, CProgramImages::PanelIcon(),
                                    wxDefaultPosition, wxDefaultSize, wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    m_wndRibbonButtons = new wxRibbonButtonBar(panel);
    m_wndRibbonButtons->SetShowToolTipsForDisabled(true);
    for (const RibbonButton& button : kRibbonButtons) {
        m_wndRibbonButtons->AddButton(button.id, button.text, CProgramImages::RibbonButton(button.id),
                                      wxString(button.tooltip), wxRIBBON_BUTTON_NORMAL);
    }
    // A click on a button is the frame's command of the same id. The button's
    // tooltip goes first: it would stay on screen over a dialog the command
    // opens.
    m_wndRibbonButtons->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED, [this](wxRibbonButtonBarEvent& event) {
        m_wndRibbonButtons->UnsetToolTip();
        wxCommandEvent command(wxEVT_MENU, event.GetId());
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    });
    m_wndRibbonBar->Realize();
    GetSizer()->Add(m_wndRibbonBar, 0, wxEXPAND);
}

bool CMainFrame::CreateDockingPanes() {
    auto* fileView = new CFileView(m_wndDockHost);
    m_dockManager.AddPane(fileView, wxAuiPaneInfo()
                                        .Name(L"structure")
                                        .Caption(L"DBF Database Objects")
                                        .Left()
                                        .Gripper(false)
                                        .CloseButton(false)
                                        .LeftDockable(true)
                                        .RightDockable(false)
                                        .TopDockable(false)
                                        .BottomDockable(false)
                                        .BestSize(200, 200)
                                        .MinSize(200, 100));
    auto* output = new COutputWnd(m_wndDockHost);
    m_dockManager.AddPane(output, wxAuiPaneInfo()
                                      .Name(L"output")
                                      .Caption(L" ")
                                      .Bottom()
                                      .Gripper(false)
                                      .CloseButton(false)
                                      .BestSize(100, 100)
                                      .MinSize(100, 100));
    auto* view = new CTarnwellLedgerdeskView(m_wndDockHost);
    m_dockManager.AddPane(view, wxAuiPaneInfo().Name(L"records").CenterPane());
    SetDockingPaneIcons();
    m_dockManager.Update();
    return true;
}

void CMainFrame::SetDockingPaneIcons() {
    m_dockManager.GetPane(L"output").Icon(CProgramImages::LogPane());
}

bool CMainFrame::CreateCaptionBar() {
    m_wndCaptionBar = new CCaptionBar(this);
    GetSizer()->Add(m_wndCaptionBar, 0, wxEXPAND);
    Send(platform::WM_SET_CAPTION_TEXT, 0, 0, kProductName);
    m_wndCaptionBar->SetTextFont(m_fntCaption);
    OnViewCaptionBar();
    return true;
}

void CMainFrame::OnViewCaptionBar() {
    m_wndCaptionBar->Show();
    Layout();
}

void CMainFrame::OnApplicationLook(int id) {
    wxBusyCursor wait;
    m_nAppLook = id;
    Refresh();
    if (wxConfigBase* settings = wxConfigBase::Get()) {
        settings->Write(kApplicationLookKey, static_cast<long>(id));
        settings->Flush();
    }
}

void CMainFrame::OnUpdateApplicationLook(wxUpdateUIEvent& event) {
    event.Check(event.GetId() == m_nAppLook);
}

void CMainFrame::OnUpdateRecoverStop(wxUpdateUIEvent& event) {
    event.Enable(platform::theAppState().IsProcessRunning() != 0);
}

void CMainFrame::OnShowAbout(wxCommandEvent&) {
    CTarnAboutDlg about;
    CDialogSeam::ShowModal(about);
}

wxTreeCtrl* CMainFrame::GetFileTree() const {
    return m_pFileView != nullptr ? m_pFileView->GetFileTree() : nullptr;
}

wxListCtrl* CMainFrame::GetOutputList() const {
    return m_pOutputWnd != nullptr ? m_pOutputWnd->GetOutputList() : nullptr;
}

CRecordListCtrl* CMainFrame::GetRecordList() const {
    return m_pRecordView != nullptr ? m_pRecordView->GetRecordList() : nullptr;
}

void CMainFrame::ClearRecordList(int columnCount) {
    if (columnCount == 0 || columnCount >= 1024 || m_pRecordList == nullptr) {
        return;
    }
    m_pRecordList->DeleteAllRows();
    for (int i = 0; i < columnCount && m_pRecordList->GetColumnCount() > 0; ++i) {
        m_pRecordList->DeleteColumn(0);
    }
}

void CMainFrame::ClearRecordsFor(int oldFieldCount) {
    if (m_pRecordList != nullptr) {
        m_pRecordList->DeleteAllRows();
    }
    ClearRecordList(oldFieldCount);
}

void CMainFrame::PostRecordRows(std::vector<RecordRow> rows) {
    if (wxThread::IsMain()) {
        m_pRecordList->AppendRows(rows);
        return;
    }
    CallAfter([this, rows = std::move(rows)] { m_pRecordList->AppendRows(rows); });
}

bool CMainFrame::CreateReader() {
    const bool opened = m_table.CreateReader(platform::theAppState().m_strDbfFilePath);
    // Also when the header was read but the reader could not open the file
    // after it (taken by another program in between): an Open never ends
    // without a word.
    if (!m_table.m_bHeaderRead || !opened) {
        CDialogSeam::MessageBox(L"Can not open file . ", kProductTitle, wxOK | wxICON_NONE, this);
    }
    return opened;
}

std::wstring CMainFrame::GetVersionText(int version) {
    return ::GetVersionText(version);
}

std::intptr_t CMainFrame::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                               const std::wstring& text) {
    if (message == platform::WM_PROGRESS_POS && !wxThread::IsMain()) {
        // A writer reports its position once per record: waiting for the
        // window each time would cost more than writing the record. The
        // position goes over without waiting; one that comes while another
        // is still on its way replaces it, so the bar shows the latest.
        m_nProgressPosToShow.store(wParam);
        if (!m_bProgressPosQueued.exchange(true)) {
            m_calls.Post([this] {
                m_bProgressPosQueued.store(false);
                OnProgressPos(m_nProgressPosToShow.load());
            });
        }
        return 1;
    }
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
        // The newest line is scrolled into view.
        m_pOutputList->EnsureVisible(m_pOutputList->InsertItem(m_pOutputList->GetItemCount(), m_strLogLine));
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

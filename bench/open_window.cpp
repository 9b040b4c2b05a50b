// bench_open_window [--stop-after-ms N] [--save dbf|mdb FOLDER [--stop-save-after-ms N]] TABLE
//
// Drives the real main window (it needs a display; bench/run.sh gives it a
// virtual one): runs the Open command on TABLE, answering the select-file
// dialog, and waits until the last record is listed, then brings the last row
// into view and has it drawn. Prints one line:
//   rows N seconds S peak_kib P start_kib B
// S: from the command to the last row drawn; P: the process's peak resident
// memory; B: its resident memory before the command (the window alone).
//
// With --stop-after-ms, the Stop command follows the Open command after N
// milliseconds and the line reads
//   stop_seconds S rows N
// with S the time from Stop until the listing has ended and N the rows
// listed by then (they stay).
//
// With --save, the Save command follows the listing, saving into FOLDER as a
// DBF table or an Access database, and the line goes on with
//   save_seconds S save_peak_kib P
// S: from the command until the writer has ended and its notice is shown.
// With --stop-save-after-ms the Stop command follows Save after N
// milliseconds, and S is the time from Stop until the writer has ended.
//
// Any other dialog the program shows is answered OK and printed to stderr.

#include "export/InstallWriters.h"
#include "ui/CommandIds.h"
#include "ui/DialogSeam.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"
#include "ui/TarnFileSettingDlg.h"
#include "ui/TarnSaveDBFDataDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP gives it a wxGetApp() that
// nothing calls, which would be an unused function of this file only.
class OpenWindowBench : public wxApp {
public:
    bool OnInit() override {
        delete wxLog::SetActiveTarget(new wxLogStderr());
        for (int i = 1; i < argc; ++i) {
            const wxString arg = argv[i];
            if (arg == "--stop-after-ms" && i + 1 < argc) {
                m_stopAfterMs = std::atoi(argv[++i].utf8_str());
            } else if (arg == "--save" && i + 2 < argc) {
                m_saveAsMdb = argv[++i] == "mdb";
                m_saveFolder = argv[++i];
            } else if (arg == "--stop-save-after-ms" && i + 1 < argc) {
                m_stopSaveAfterMs = std::atoi(argv[++i].utf8_str());
            } else {
                m_table = arg;
            }
        }
        if (m_table.empty()) {
            std::fprintf(stderr, "usage: bench_open_window [--stop-after-ms N] [--save dbf|mdb FOLDER "
                                 "[--stop-save-after-ms N]] TABLE\n");
            return false;
        }
        exporting::InstallWriters(); // as the program does at start-up
        wxStringInputStream noSettings(wxEmptyString);
        wxConfigBase::Set(new wxFileConfig(noSettings));
        CDialogSeam::SetResponder([this](const CDialogSeam::Request& request) { return Answer(request); });
        CallAfter([this] { Run(); });
        return true;
    }
    int OnRun() override {
        wxApp::OnRun();
        return m_result;
    }

private:
    CDialogSeam::Answer Answer(const CDialogSeam::Request& request) {
        if (auto* dialog = dynamic_cast<CTarnFileSettingDlg*>(request.dialog)) {
            dialog->m_editDbfPath->ChangeValue(m_table);
            wxCommandEvent ok(wxEVT_BUTTON, dialog->m_btnOK->GetId());
            ok.SetEventObject(dialog->m_btnOK);
            dialog->m_btnOK->ProcessWindowEvent(ok);
            return {dialog->GetReturnCode(), {}};
        }
        if (auto* dialog = dynamic_cast<CTarnSaveDBFDataDlg*>(request.dialog)) {
            dialog->m_editSaveFolder->ChangeValue(m_saveFolder);
            (m_saveAsMdb ? dialog->m_radioSaveAsMdb : dialog->m_radioSaveAsDbf)->SetValue(true);
            wxCommandEvent ok(wxEVT_BUTTON, dialog->m_btnOK->GetId());
            ok.SetEventObject(dialog->m_btnOK);
            dialog->m_btnOK->ProcessWindowEvent(ok);
            return {dialog->GetReturnCode(), {}};
        }
        // Stop's question is answered Yes; anything else is shown on stderr.
        if ((request.style & wxYES_NO) != 0) {
            return {wxYES, {}};
        }
        if (m_saving && request.kind == CDialogSeam::Kind::Message) {
            m_saveNotice = true; // the save's notice: the writer has ended
            std::fprintf(stderr, "notice: %s\n", static_cast<const char*>(request.text.utf8_str()));
            return {wxOK, {}};
        }
        std::fprintf(stderr, "dialog: %s\n", static_cast<const char*>(request.text.utf8_str()));
        return {wxOK, {}};
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // Each step runs from the application's own event loop (so the worker's
    // calls to the window are answered as in the program) and schedules the
    // next one.
    void After(int ms, std::function<void()> step) {
        auto* timer = new wxTimer();
        timer->Bind(wxEVT_TIMER, [timer, step = std::move(step)](wxTimerEvent&) {
            step();
            timer->Stop();
            wxTheApp->CallAfter([timer] { delete timer; });
        });
        timer->StartOnce(ms);
    }

    // Runs step once condition holds, checking every millisecond.
    void When(std::function<bool()> condition, std::function<void()> step) {
        if (condition()) {
            step();
            return;
        }
        After(1, [this, condition = std::move(condition), step = std::move(step)] { When(condition, step); });
    }

    bool Listed() const { return !m_frame->IsRecoverRunning(); }

    // The Stop command ms milliseconds from now; then prints the label with
    // the time from Stop until ended() holds, and the rows listed.
    void StopAfter(int ms, std::function<bool()> ended, const char* label) {
        After(ms, [this, ended = std::move(ended), label] {
            m_start = Clock::now();
            Command(ID_RECOVER_STOP);
            When(ended, [this, label] {
                std::printf(" %s %.3f rows %ld\n", label, SecondsSince(m_start),
                            static_cast<long>(m_frame->GetRecordList()->GetItemCount()));
                Finish(0);
            });
        });
    }

    void Run() {
        m_frame = new CMainFrame(false);
        m_frame->SetPosition(wxPoint(0, 0));
        m_frame->SetSize(1200, 800);
        m_frame->Show();
        After(300, [this] { StartOpen(); });
    }

    void StartOpen() {
        m_before = CurrentKib();
        m_start = Clock::now();
        Command(ID_RECOVER_OPEN);
        if (m_stopAfterMs >= 0) {
            StopAfter(
                m_stopAfterMs, [this] { return Listed(); }, "stop_seconds");
            return;
        }
        When([this] { return Listed(); },
             [this] {
                 CRecordListCtrl* list = m_frame->GetRecordList();
                 const long rows = list->GetItemCount();
                 if (rows > 0) {
                     list->EnsureVisible(rows - 1);
                     list->Refresh();
                     list->Update();
                 }
                 std::printf("rows %ld seconds %.3f peak_kib %ld start_kib %ld", rows, SecondsSince(m_start),
                             PeakKib(), m_before);
                 if (m_saveFolder.empty() || rows == 0) {
                     std::printf("\n");
                     Finish(rows > 0 ? 0 : 1);
                     return;
                 }
                 After(100, [this] { StartSave(); });
             });
    }

    void StartSave() {
        m_saving = true;
        m_start = Clock::now();
        Command(ID_RECOVER_SAVE);
        if (m_stopSaveAfterMs >= 0) {
            StopAfter(
                m_stopSaveAfterMs, [this] { return m_saveNotice; }, "save_stop_seconds");
            return;
        }
        When([this] { return m_saveNotice; },
             [this] {
                 std::printf(" save_seconds %.3f save_peak_kib %ld\n", SecondsSince(m_start), PeakKib());
                 Finish(0);
             });
    }

    void Finish(int result) {
        std::fflush(stdout);
        m_result = result;
        m_frame->Destroy();
        After(50, [this] { ExitMainLoop(); });
    }

    wxString m_table;
    int m_stopAfterMs = -1;
    wxString m_saveFolder;
    bool m_saveAsMdb = false;
    int m_stopSaveAfterMs = -1;
    bool m_saving = false;
    bool m_saveNotice = false;
    CMainFrame* m_frame = nullptr;
    Clock::time_point m_start;
    long m_before = 0;
    int m_result = 1;
};

wxIMPLEMENT_APP(OpenWindowBench);

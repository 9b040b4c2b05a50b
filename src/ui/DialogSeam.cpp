/*
 * Each public call packs its arguments into a Request and hands it to the responder held in one
 * function-local static; only when no responder is installed does it build and show the wx dialog
 * or start the desktop handler. Pickers fill the caller's path only on wxID_OK, whether the answer
 * came from the responder or the dialog. SetResponder swaps the static, so a test can install one
 * and restore the previous afterwards.
 */
#include "DialogSeam.h"

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <utility>

namespace {

CDialogSeam::Responder& ActiveResponder() {
    // Starts empty, so real dialogs show until SetResponder installs a responder.
    static CDialogSeam::Responder responder;
    return responder;
}

// The installed responder's answer, or nothing when the real dialog shows.
bool Answered(const CDialogSeam::Request& request, CDialogSeam::Answer& answer) {
    const CDialogSeam::Responder& responder = ActiveResponder();
    if (!responder) {
        return false;
    }
    answer = responder(request);
    return true;
}

} // namespace

int CDialogSeam::MessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    Request request;
    request.kind = Kind::Message;
    request.text = text;
    request.caption = caption;
    request.style = style;
    Answer answer;
    if (Answered(request, answer)) {
        return answer.id;
    }
    return wxMessageBox(text, caption, style, parent);
}

int CDialogSeam::PickFile(wxWindow* parent, const wxString& prompt, const wxString& startPath,
                          const wxString& wildcard, long style, wxString& path) {
    Request request;
    // wxFD_SAVE in the style decides the kind the responder sees; any other style counts as an
    // open picker.
    request.kind = (style & wxFD_SAVE) ? Kind::SaveFile : Kind::OpenFile;
    request.text = prompt;
    request.style = style;
    request.path = startPath;
    request.wildcard = wildcard;
    Answer answer;
    if (!Answered(request, answer)) {
        wxFileDialog dialog(parent, prompt, wxEmptyString, startPath, wildcard, style);
        answer.id = dialog.ShowModal();
        answer.path = dialog.GetPath();
    }
    // On cancel the caller's path keeps its old value.
    if (answer.id == wxID_OK) {
        path = answer.path;
    }
    return answer.id;
}

int CDialogSeam::PickFolder(wxWindow* parent, const wxString& prompt, const wxString& startPath,
                            wxString& path) {
    Request request;
    request.kind = Kind::Folder;
    request.text = prompt;
    request.path = startPath;
    Answer answer;
    if (!Answered(request, answer)) {
        wxDirDialog dialog(parent, prompt, startPath);
        answer.id = dialog.ShowModal();
        answer.path = dialog.GetPath();
    }
    if (answer.id == wxID_OK) {
        path = answer.path;
    }
    return answer.id;
}

int CDialogSeam::ShowModal(wxDialog& dialog) {
    Request request;
    request.kind = Kind::Modal;
    request.caption = dialog.GetTitle();
    // The dialog is passed built and filled, so a responder can reach its controls before choosing
    // an end id.
    request.dialog = &dialog;
    Answer answer;
    if (Answered(request, answer)) {
        return answer.id;
    }
    return dialog.ShowModal();
}

bool CDialogSeam::OpenDocument(const wxString& path) {
    // The lambdas capture nothing, so they convert to the plain function pointer that Launch
    // takes.
    return Launch(Kind::OpenDocument, path, [](const wxString& p) { return wxLaunchDefaultApplication(p); });
}

bool CDialogSeam::OpenWebPage(const wxString& address) {
    return Launch(Kind::OpenWebPage, address, [](const wxString& a) { return wxLaunchDefaultBrowser(a); });
}

bool CDialogSeam::Launch(Kind kind, const wxString& path, bool (*start)(const wxString&)) {
    Request request;
    request.kind = kind;
    request.path = path;
    Answer answer;
    if (Answered(request, answer)) {
        return answer.id != 0;
    }
    return start(path);
}

CDialogSeam::Responder CDialogSeam::SetResponder(Responder responder) {
    // Returns the old responder, so a caller can put it back.
    return std::exchange(ActiveResponder(), std::move(responder));
}

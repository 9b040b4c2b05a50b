#pragma once

#include <wx/string.h>

#include <functional>

class wxDialog;
class wxWindow;

// The one road by which the program asks the user anything: message boxes,
// file and folder pickers and its own modal dialogs. Normally each call shows
// the real wx dialog. A responder, when one is installed, answers instead and
// nothing is shown: the tests answer every dialog this way, so none can hang.
class CDialogSeam {
public:
    enum class Kind { Message, OpenFile, SaveFile, Folder, Modal };

    // What the program is about to ask.
    struct Request {
        Kind kind = Kind::Message;
        wxString text;    // message text, or the picker's prompt
        wxString caption; // message caption, or the modal dialog's title
        long style = 0;   // wxMessageBox / wxFileDialog / wxDirDialog style bits
        wxString path;    // the picker's starting path (folder or file)
        wxString wildcard;
        wxDialog* dialog = nullptr; // Kind::Modal: the dialog, built and filled
    };

    // The user's answer: a button id (wxYES, wxNO, wxOK, wxCANCEL for
    // messages; wxID_OK or wxID_CANCEL for pickers; the end id of a modal
    // dialog) and, for pickers, the chosen path.
    struct Answer {
        int id = 0;
        wxString path;
    };

    using Responder = std::function<Answer(const Request&)>;

    // Shows a message box; returns wxYES, wxNO, wxOK or wxCANCEL.
    static int MessageBox(const wxString& text, const wxString& caption, long style,
                          wxWindow* parent = nullptr);
    // A file picker (style wxFD_OPEN or wxFD_SAVE, with their flags); returns
    // wxID_OK with the path, or wxID_CANCEL.
    static int PickFile(wxWindow* parent, const wxString& prompt, const wxString& startPath,
                        const wxString& wildcard, long style, wxString& path);
    // A folder picker; returns wxID_OK with the path, or wxID_CANCEL.
    static int PickFolder(wxWindow* parent, const wxString& prompt, const wxString& startPath,
                          wxString& path);
    // Runs a modal dialog of the program's own and returns its end id.
    static int ShowModal(wxDialog& dialog);

    // Installs a responder (an empty one removes it); returns the previous.
    static Responder SetResponder(Responder responder);
};

#pragma once

#include <wx/string.h>

#include <functional>

class wxDialog;
class wxWindow;

// The one road by which the program asks the user anything: message boxes,
// file and folder pickers and its own modal dialogs; and by which it hands a
// document or a web page to the desktop. Normally each call shows the real wx
// dialog or starts the desktop's handler. A responder, when one is installed,
// answers instead and nothing is shown or started: the tests answer every
// dialog this way, so none can hang.
class CDialogSeam {
public:
    enum class Kind { Message, OpenFile, SaveFile, Folder, Modal, OpenDocument, OpenWebPage };

    // What the program is about to ask.
    struct Request {
        Kind kind = Kind::Message;
        wxString text;    // message text, or the picker's prompt
        wxString caption; // message caption, or the modal dialog's title
        long style = 0;   // wxMessageBox / wxFileDialog / wxDirDialog style bits
        wxString path;    // the picker's starting path (folder or file); the document or page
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
    // Opens a file with the desktop's default application for it, or a web
    // address with the default browser; false when no handler could start.
    // (A responder's answer: any id but 0 means started.)
    static bool OpenDocument(const wxString& path);
    static bool OpenWebPage(const wxString& address);

    // Installs a responder (an empty one removes it); returns the previous.
    static Responder SetResponder(Responder responder);

private:
    static bool Launch(Kind kind, const wxString& path, bool (*start)(const wxString&));
};

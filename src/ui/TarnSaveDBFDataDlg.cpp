/*
 * Builds the Save Options dialog. Its folder field starts with the last save folder from the
 * shared state, or with the source table's folder when none is stored yet. The dialog also offers
 * a folder picker and an MDB or DBF choice. OK checks that the typed folder can take new files,
 * turns it into an absolute path, and keeps it with the format choice for GetSaveFolder and
 * IsSaveAsMdb. The dialog writes nothing to the shared state.
 */
#include "TarnSaveDBFDataDlg.h"

#include "DialogSeam.h"
#include "ProductTexts.h"
#include "platform/ApplicationState.h"
#include "platform/FolderAccess.h"
#include "platform/PathRules.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

// The folder part of a path: everything before its last separator; the root
// for a file directly in it; "" for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    // With '/' as the separator: "/data/t.dbf" has its last separator at 5, giving "/data";
    // "/t.dbf" has it at 0, giving "/"; "t.dbf" has none, giving "".
    const std::size_t separator = path.rfind(platform::kPathSeparator);
    if (separator == std::wstring::npos) {
        return std::wstring();
    }
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// A folder typed as a relative path becomes absolute, so that the writers
// and the notice after the save name the same place.
std::wstring Absolute(const std::wstring& folder) {
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(platform::ToNativePath(folder)), ec);
    // If the conversion fails, the folder is returned as typed.
    return ec ? folder : platform::FromNativePath(absolute.string());
}

} // namespace

CTarnSaveDBFDataDlg::CTarnSaveDBFDataDlg(wxWindow* parent, const std::wstring& sourcePath)
    : CTarnDialog(parent, wxID_ANY, L"Save Options"), m_strSourceFolder(FolderOf(sourcePath)) {
    auto* label = new wxStaticText(this, wxID_ANY, L"Select destination path to save recovered items:");
    m_editSaveFolder = new wxTextCtrl(this, IDC_SAVE_FOLDER, wxEmptyString, wxDefaultPosition,
                                      wxSize(ConvertDialogToPixels(wxSize(278, 0)).x, -1));
    m_btnBrowse =
        new wxButton(this, IDC_BROWSE_SAVE_FOLDER, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // One group, so that choosing one clears the other.
    m_radioSaveAsMdb = new wxRadioButton(this, IDC_SAVE_AS_MDB, L"Save as MDB", wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    m_radioSaveAsDbf = new wxRadioButton(this, IDC_SAVE_AS_DBF, L"Save as DBF");
    m_btnOK = new wxButton(this, wxID_OK, L"OK");
    m_btnCancel = new wxButton(this, wxID_CANCEL, L"Cancel");
    m_btnOK->SetDefault();

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(m_editSaveFolder, 1, wxALIGN_CENTER_VERTICAL);
    folderRow->Add(m_btnBrowse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    // This puts 35 dialog units of space between the two choices.
    choices->Add(m_radioSaveAsMdb, 0, wxRIGHT, ConvertDialogToPixels(wxSize(35, 0)).x);
    choices->Add(m_radioSaveAsDbf);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_btnOK, 0, wxRIGHT, 6);
    buttons->Add(m_btnCancel);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(choices, 0, wxLEFT | wxTOP, 16);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_btnBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseSaveFolder(); });
    m_btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedOk(); });
    m_btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedCancel(); });
    // The caption's close box cancels.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });

    const std::wstring& lastFolder = platform::theAppState().m_strSaveFolder;
    // Before the first save the stored folder is empty and the source folder is used instead,
    // which is itself empty when sourcePath had no separator.
    m_editSaveFolder->ChangeValue(lastFolder.empty() ? m_strSourceFolder : lastFolder);
    // MDB is selected at start, which matches the initial value of m_bSaveAsMdb.
    m_radioSaveAsMdb->SetValue(true);
    m_editSaveFolder->SetFocus();
}

void CTarnSaveDBFDataDlg::OnBrowseSaveFolder() {
    const wxString typed = m_editSaveFolder->GetValue();
    wxString folder;
    // An empty field starts the picker in the source folder; otherwise it starts in whatever was
    // typed.
    if (CDialogSeam::PickFolder(this, kBrowseTitle, typed.empty() ? wxString(m_strSourceFolder) : typed,
                                folder) == wxID_OK) {
        m_editSaveFolder->ChangeValue(folder);
    }
}

void CTarnSaveDBFDataDlg::OnBnClickedOk() {
    const std::wstring folder = m_editSaveFolder->GetValue().ToStdWstring();
    // A refused folder keeps the dialog open with focus back in the field, and the stored results
    // keep their earlier values.
    if (!platform::CanCreateFilesIn(folder)) {
        CDialogSeam::MessageBox(kInvalidFolderMessage, kProductTitle, wxOK | wxICON_INFORMATION, this);
        m_editSaveFolder->SetFocus();
        return;
    }
    m_strSaveFolder = Absolute(folder);
    // Only the MDB button is read: the two buttons form one group, so not MDB means DBF.
    m_bSaveAsMdb = m_radioSaveAsMdb->GetValue();
    End(wxID_OK);
}

void CTarnSaveDBFDataDlg::OnBnClickedCancel() {
    End(wxID_CANCEL);
}

/*
 * Builds the dialog that collects the source table path and, when the box is ticked, a schema
 * table path, then writes both into the shared application state on OK. The path fields are
 * read-only, so they are filled only by the file picker or, for the source, by the search dialog.
 * The search dialog writes its chosen path into the shared state itself, and this dialog copies
 * that path into the field. OK checks that each path in use exists before storing it. The schema
 * field and its button follow the check box, which starts unticked.
 */
#include "TarnFileSettingDlg.h"

#include "DialogSeam.h"
#include "IconButton.h"
#include "ProductTexts.h"
#include "TarnSearchFileDlg.h"
#include "platform/ApplicationState.h"
#include "platform/PathRules.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// Control ids. OK and Cancel carry 3 and 4 rather than the stock ids, so the dialog's result comes
// only from the End calls in their handlers.
constexpr int kDbfPathId = 1000;
constexpr int kLoadSchemaId = 1001;
constexpr int kSearchId = 1003;
constexpr int kSchemaPathId = 1004;
constexpr int kBrowseSchemaId = 1006;
constexpr int kBrowseDbfId = 1020;
constexpr int kOkId = 3;
constexpr int kCancelId = 4;

// All messages from this dialog are informational, with a single OK button, and this dialog is
// their owner.
void Message(wxWindow* owner, const wxString& text) {
    CDialogSeam::MessageBox(text, kProductTitle, wxOK | wxICON_INFORMATION, owner);
}

} // namespace

CTarnFileSettingDlg::CTarnFileSettingDlg(wxWindow* parent)
    : CTarnDialog(parent, wxID_ANY, L"Select DBF file path") {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, L"Select required files:");
    wxStaticBox* groupBox = group->GetStaticBox();

    auto* dbfRow = new wxBoxSizer(wxHORIZONTAL);
    dbfRow->Add(new wxStaticText(groupBox, wxID_ANY, L"Select DBF File:"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The width is 242 dialog units converted to pixels; a height of -1 keeps the default.
    m_editDbfPath = new wxTextCtrl(groupBox, kDbfPathId, wxEmptyString, wxDefaultPosition,
                                   wxSize(ConvertDialogToPixels(wxSize(242, 0)).x, -1), wxTE_READONLY);
    dbfRow->Add(m_editDbfPath, 1, wxALIGN_CENTER_VERTICAL);
    m_btnBrowseDbf =
        new wxButton(groupBox, kBrowseDbfId, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    dbfRow->Add(m_btnBrowseDbf, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    m_btnSearch = new CIconButton(groupBox, kSearchId, CIconButton::SearchPicture(), L"Search file(s)...");
    dbfRow->Add(m_btnSearch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    group->Add(dbfRow, 0, wxEXPAND | wxALL, 6);

    // The check box is the label of the schema group.
    m_chkLoadSchema = new wxCheckBox(groupBox, kLoadSchemaId, L"Load Schema from another DBF file");
    // The schema controls are created as children of schemaBox, so they sit inside that frame
    // under the check box.
    auto* schemaBox = new wxStaticBox(groupBox, wxID_ANY, m_chkLoadSchema);
    auto* schema = new wxStaticBoxSizer(schemaBox, wxHORIZONTAL);
    m_editSchemaPath = new wxTextCtrl(schemaBox, kSchemaPathId, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, wxTE_READONLY);
    schema->Add(m_editSchemaPath, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_btnBrowseSchema =
        new wxButton(schemaBox, kBrowseSchemaId, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    schema->Add(m_btnBrowseSchema, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    group->Add(schema, 0, wxEXPAND | wxALL, 6);

    m_btnOK = new wxButton(this, kOkId, L"OK");
    m_btnCancel = new wxButton(this, kCancelId, L"Cancel");
    // OK is only marked as default; the base dialog's key hook swallows Enter, so Enter never
    // presses it.
    m_btnOK->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_btnOK, 0, wxRIGHT, 6);
    buttons->Add(m_btnCancel);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_btnBrowseDbf->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseDbfFile(); });
    m_btnSearch->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearchFile(); });
    m_btnBrowseSchema->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseSchemaFile(); });
    m_btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedOk(); });
    m_btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedCancel(); });
    m_chkLoadSchema->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnLoadSchemaCheck(); });
    // The caption's close box cancels; nothing is stored.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });

    // SetValue on a check box raises no event, so the handler is called directly to disable the
    // schema field and its button at start.
    m_chkLoadSchema->SetValue(false);
    OnLoadSchemaCheck();
}

void CTarnFileSettingDlg::OnLoadSchemaCheck() {
    const bool ticked = m_chkLoadSchema->IsChecked();
    m_editSchemaPath->Enable(ticked);
    m_btnBrowseSchema->Enable(ticked);
}

// Only existing files that match the dbf filter can be picked. Any result other than wxID_OK
// leaves path untouched and returns false.
bool CTarnFileSettingDlg::PickTable(wxString& path) {
    return CDialogSeam::PickFile(this, L"Open", wxEmptyString, kDbfWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                 path) == wxID_OK;
}

void CTarnFileSettingDlg::OnBrowseDbfFile() {
    // The wait cursor stays until the picker returns and this object leaves scope.
    wxBusyCursor wait;
    wxString path;
    if (PickTable(path)) {
        m_editDbfPath->ChangeValue(path);
    }
}

void CTarnFileSettingDlg::OnBrowseSchemaFile() {
    wxString path;
    if (PickTable(path)) {
        m_editSchemaPath->ChangeValue(path);
    }
}

void CTarnFileSettingDlg::OnSearchFile() {
    // Every search starts with a fresh dialog and an empty list.
    CTarnSearchFileDlg search(this);
    // After OK, the search dialog has already written its chosen path into the shared state, so
    // that path is read back from there.
    if (CDialogSeam::ShowModal(search) != wxID_OK) {
        return;
    }
    const std::wstring& found = platform::theAppState().m_strDbfFilePath;
    m_editDbfPath->ChangeValue(wxString(found));
    // The path is shown even if it does not exist; the message only warns, and OK later refuses
    // it.
    if (!platform::PathExists(found)) {
        Message(this, L"Please select valid file path to continue the process.");
    }
}

void CTarnFileSettingDlg::OnBnClickedOk() {
    platform::ApplicationState& state = platform::theAppState();
    const std::wstring source = m_editDbfPath->GetValue().ToStdWstring();
    // A bad source path returns before anything is stored, so the shared state keeps its old
    // values.
    if (!platform::PathExists(source)) {
        Message(this, L"Please select valid dbf file path to continue the process.");
        return;
    }
    // The source is stored before the schema check. If the schema path is then refused, the new
    // source is already in the shared state.
    state.m_strDbfFilePath = source;
    if (m_chkLoadSchema->IsChecked()) {
        const std::wstring schema = m_editSchemaPath->GetValue().ToStdWstring();
        if (!platform::PathExists(schema)) {
            Message(this, L"Please select valid dbf file to continue the recovery process.");
            return;
        }
        state.m_strSchemaFilePath = schema;
    } else {
        // Unticked clears any earlier schema path, so a schema path from an earlier run does not
        // carry over.
        state.m_strSchemaFilePath.clear();
    }
    End(wxID_OK);
}

void CTarnFileSettingDlg::OnBnClickedCancel() {
    End(wxID_CANCEL);
}

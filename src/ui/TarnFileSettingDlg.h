#pragma once

#include "TarnDialog.h"

class wxButton;
class wxCheckBox;
class wxTextCtrl;
class CIconButton;

// The dialog "Select DBF file path" that Open shows first: the damaged table
// (chosen with a file picker or found by the folder search) and, when the
// box is ticked, a healthy table of the same layout whose structure stands in
// for a damaged one. OK checks that the chosen paths exist and stores them in
// the shared state; the path fields are read-only.
class CTarnFileSettingDlg : public CTarnDialog {
public:
    // The pickers' filter: names ending in "dbf", in any letter case.
    static constexpr const wchar_t* kDbfWildcard = L".dbf Files (*.dbf)|*[dD][bB][fF]";

    explicit CTarnFileSettingDlg(wxWindow* parent = nullptr);

    // The button and check box handlers.
    void OnBrowseDbfFile();
    void OnSearchFile();
    void OnBrowseSchemaFile();
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnLoadSchemaCheck();

    wxTextCtrl* m_editDbfPath = nullptr;
    wxTextCtrl* m_editSchemaPath = nullptr;
    wxButton* m_btnBrowseDbf = nullptr;
    CIconButton* m_btnSearch = nullptr;
    wxCheckBox* m_chkLoadSchema = nullptr;
    wxButton* m_btnBrowseSchema = nullptr;
    wxButton* m_btnOK = nullptr;
    wxButton* m_btnCancel = nullptr;

private:
    // A file picker for a table; true with the path when one was chosen.
    bool PickTable(wxString& path);
};

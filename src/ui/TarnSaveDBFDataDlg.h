#pragma once

#include "TarnDialog.h"

#include <string>

class wxButton;
class wxRadioButton;
class wxTextCtrl;

// The dialog that Save shows: the folder the recovered records go to and
// whether they become an Access database or a DBF table. The folder field
// starts with the folder of the last save, or with the source table's folder
// before the first; "..." opens a folder picker. OK lets only a folder
// through that exists and takes new files; anything else is refused with a
// message and the dialog stays open.
class CTarnSaveDBFDataDlg : public CTarnDialog {
public:
    static constexpr int IDC_SAVE_FOLDER = 1029;
    static constexpr int IDC_BROWSE_SAVE_FOLDER = 1002;
    static constexpr int IDC_SAVE_AS_MDB = 1034;
    static constexpr int IDC_SAVE_AS_DBF = 1021;

    static constexpr const wchar_t* kBrowseTitle = L"Select location to save repaired file(s).";
    static constexpr const wchar_t* kInvalidFolderMessage =
        L"Please select valid folder path to save output file.";

    // sourcePath: the table the records come from.
    CTarnSaveDBFDataDlg(wxWindow* parent, const std::wstring& sourcePath);

    // The results after OK.
    const std::wstring& GetSaveFolder() const { return m_strSaveFolder; }
    bool IsSaveAsMdb() const { return m_bSaveAsMdb; }

    void OnBrowseSaveFolder();
    void OnBnClickedOk();
    void OnBnClickedCancel();

    wxTextCtrl* m_editSaveFolder = nullptr;
    wxButton* m_btnBrowse = nullptr;
    wxRadioButton* m_radioSaveAsMdb = nullptr;
    wxRadioButton* m_radioSaveAsDbf = nullptr;
    wxButton* m_btnOK = nullptr;
    wxButton* m_btnCancel = nullptr;

private:
    std::wstring m_strSourceFolder;
    std::wstring m_strSaveFolder;
    bool m_bSaveAsMdb = true;
};

#pragma once

// The main window with a table opened through its Open command: what the
// tests of the commands that work on an opened table share.
#include "GuiTestSupport.h"
#include "platform/ApplicationState.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"
#include "ui/CaptionBar.h"
#include "ui/CommandIds.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"
#include "ui/TarnFileSettingDlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace guitest {

using platform::theAppState;
using testsupport::DbfBuilder;

inline constexpr const wchar_t* kTitle = L"Tarnwell DBF Repair(Demo) v3.0";

// The key of record i in a numbered table.
inline std::wstring Key(long i) {
    wchar_t key[8];
    std::swprintf(key, 8, L"R%04ld", i % 10000);
    return key;
}

inline std::string Utf8(const wxString& text) {
    return std::string(text.utf8_str().data());
}

// The select-file dialog's answer: these paths, then OK.
// A healthy table of three records in a C and an N field, and the same
// bytes with the field list and its end mark overwritten, so that its
// structure can only come from the healthy one.
struct TableWithoutStructure {
    std::string healthy;
    std::string damaged;
};
inline TableWithoutStructure MakeTableWithoutStructure() {
    DbfBuilder good;
    good.AddField("KEY", 'C', 5).AddField("NUM", 'N', 4);
    for (int i = 1; i <= 3; ++i) {
        good.AddRecord({"R000" + std::to_string(i), std::to_string(i)});
    }
    TableWithoutStructure tables{good.Bytes(), good.Bytes()};
    std::fill_n(tables.damaged.begin() + 32, 65, '\xFF');
    return tables;
}

inline DialogScript::Handler Choose(const std::wstring& table, const std::wstring& schema = std::wstring()) {
    return [table, schema](const CDialogSeam::Request& request) {
        auto* dialog = dynamic_cast<CTarnFileSettingDlg*>(request.dialog);
        if (dialog == nullptr) {
            ADD_FAILURE() << "expected the select-file dialog, got \"" << Utf8(request.text) << "\"";
            return CDialogSeam::Answer{wxID_CANCEL, {}};
        }
        dialog->m_editDbfPath->ChangeValue(table);
        if (!schema.empty()) {
            guitest::Click(dialog->m_chkLoadSchema);
            dialog->m_editSchemaPath->ChangeValue(schema);
        }
        guitest::Click(dialog->m_btnOK);
        return CDialogSeam::Answer{dialog->GetReturnCode(), {}};
    };
}

class OpenCommand : public guitest::ShownMainWindow {
protected:
    void SetUp() override {
        ShownMainWindow::SetUp();
        list = frame->GetRecordList();
        tree = frame->GetFileTree();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    // Open with the table chosen; returns when the worker has ended.
    void Open(DialogScript& dialogs, const std::wstring& table) {
        dialogs.Then(Choose(table));
        Command(ID_RECOVER_OPEN);
        WaitForLoad();
    }

    void WaitForLoad() {
        ASSERT_TRUE(guitest::PumpUntil([this] { return !frame->IsRecoverRunning(); }, 30000));
        guitest::Pump(20);
        EXPECT_EQ(theAppState().IsProcessRunning(), 0);
    }

    // A table of records "R0000".."R(n-1)" in one C field and a number.
    std::wstring WriteNumberedTable(const char* name, int records) {
        DbfBuilder table;
        table.AddField("KEY", 'C', 5).AddField("NUM", 'N', 4);
        for (int i = 0; i < records; ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "R%04d", i % 10000);
            table.AddRecord({key, std::to_string(i % 10000)});
        }
        return dir.Write(name, table.Bytes());
    }

    std::vector<std::wstring> LogLines() const {
        std::vector<std::wstring> lines;
        wxListCtrl& log = *frame->GetOutputList();
        for (int i = 0; i < log.GetItemCount(); ++i) {
            lines.push_back(log.GetItemText(i).ToStdWstring());
        }
        return lines;
    }

    std::wstring Caption() const { return frame->GetCaptionBar()->GetText().ToStdWstring(); }

    // The tree as lines indented two blanks per level, in display order.
    std::vector<std::wstring> TreeLines() const {
        std::vector<std::wstring> lines;
        if (tree->GetRootItem().IsOk()) {
            AddTreeLines(tree->GetRootItem(), 0, lines);
        }
        return lines;
    }
    void AddTreeLines(const wxTreeItemId& item, int level, std::vector<std::wstring>& lines) const {
        lines.push_back(std::wstring(static_cast<std::size_t>(level) * 2, L' ') +
                        tree->GetItemText(item).ToStdWstring());
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie)) {
            AddTreeLines(child, level + 1, lines);
        }
    }

    std::wstring Cell(long row, int column) const { return list->GetItemText(row, column).ToStdWstring(); }

    std::vector<std::wstring> Headings() const {
        std::vector<std::wstring> headings;
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(i, column);
            headings.push_back(column.GetText().ToStdWstring());
        }
        return headings;
    }

    testsupport::TempDir dir;
    CRecordListCtrl* list = nullptr;
    wxTreeCtrl* tree = nullptr;
};

} // namespace guitest

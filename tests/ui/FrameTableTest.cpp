/*
 * Checks the main frame's table reading against a real table built with DbfBuilder in a temporary
 * folder. The frame creates a reader and reads the structure. It is then pointed at a missing
 * file, and the test checks the message box and that the records list and header state are reset.
 * A second test checks the version-byte text for one known and one unknown byte.
 */
#include "GuiTestSupport.h"
#include "dbf/DbfBaseClass.h"
#include "platform/ApplicationState.h"
#include "support/DbfBuilder.h"
#include "support/TempDir.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"

#include <gtest/gtest.h>

namespace {

using FrameTable = guitest::ShownMainWindow;

// The frame's structure-reading operations hand the work to the dbf layer
// and keep the records list in step with the reader they replace.
TEST_F(FrameTable, ReplacingTheReaderEmptiesTheListAndReportsAFileThatCannotOpen) {
    testsupport::TempDir folder;
    testsupport::DbfBuilder table;
    table.AddField("A", 'C', 5).AddField("B", 'C', 5).AddField("C", 'N', 3).AddRecord({"x", "y", "1"});
    platform::ApplicationState& state = platform::theAppState();
    state.m_strDbfFilePath = folder.Write("orders.dbf", table.Bytes());
    state.SetProcessRunning(1);
    ASSERT_TRUE(frame->CreateReader());
    ASSERT_TRUE(frame->ReadTableStructure());
    ASSERT_NE(frame->GetReader(), nullptr);
    EXPECT_EQ(frame->GetReader()->m_nFieldCount, 3);
    EXPECT_TRUE(frame->IsHeaderRead());
    EXPECT_EQ(frame->GetHeader().version, 0x03);

    // The list as a load leaves it: the placeholder gone, three columns, rows.
    CRecordListCtrl& list = *frame->GetRecordList();
    // Columns and rows are added as a load would leave them, so the failing reader has something
    // to empty.
    frame->ClearRecordList(1);
    for (int i = 0; i < 3; ++i) {
        list.InsertFieldColumn(i, L"F");
    }
    list.AppendRows({{0, 0, 0, true}, {1, 0, 0, true}});

    state.m_strDbfFilePath = folder.File("missing.dbf");
    guitest::DialogScript dialogs;
    dialogs.Then(wxOK);
    // The failed open shows one OK box with no icon and returns false.
    EXPECT_FALSE(frame->CreateReader());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, L"Can not open file . ");
    EXPECT_EQ(dialogs.asked[0].caption, L"Tarnwell DBF Repair(Demo) v3.0");
    EXPECT_EQ(dialogs.asked[0].style, wxOK | wxICON_NONE);
    EXPECT_FALSE(frame->IsHeaderRead());
    // Both the rows and every column are gone, the placeholder column included.
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 0);
    state.m_strDbfFilePath.clear();
}

TEST(FrameVersionText, NamesTheVersionByte) {
    EXPECT_EQ(CMainFrame::GetVersionText(0x99), L"Unknown File Version");
    // 0x03 is the byte the built table carries; the test asks only that it is named differently
    // from an unknown byte.
    EXPECT_NE(CMainFrame::GetVersionText(0x03), L"Unknown File Version");
}

} // namespace

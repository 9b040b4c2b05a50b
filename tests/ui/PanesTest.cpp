/*
 * Exercises the shown main window's file tree pane and record list with real input and real
 * painting: the tree's one-pixel frame, focus forwarding, right-click selection, rows batched in
 * from a worker thread, clearing and inserting rows, heading scrolling, and hover selection. The
 * Panes fixture reads the record list once the base class has shown the frame, and ShowTable
 * builds a three-column table whose cells name their row. Input goes through wxUIActionSimulator,
 * and every check after it waits on guitest::Pump or PumpUntil, because results only appear once
 * the event loop has run.
 */
#include "GuiTestSupport.h"
#include "XScreen.h"
#include "platform/Messages.h"
#include "ui/FileView.h"
#include "ui/MainFrame.h"
#include "ui/RecordListCtrl.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/bar.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

class Panes : public guitest::ShownMainWindow {
protected:
    void SetUp() override {
        // The base SetUp has to run first, since it creates the frame the list is read from.
        ShownMainWindow::SetUp();
        list = frame->GetRecordList();
    }

    // Field columns A, B, C and a provider that writes record, field and
    // shift into each cell.
    void ShowTable(int rows) {
        // Passing the current column count clears every existing column together with the rows, as
        // the clearing test below shows.
        frame->ClearRecordList(list->GetColumnCount());
        for (int i = 0; i < 3; ++i) {
            list->InsertFieldColumn(i, wxString(wxUniChar('A' + i)));
        }
        // Cells read "record/field/shift". For example, record 4, field 0 and shift 0 give
        // "4/0/0", which the insert test compares against.
        list->SetTextProvider([](const RecordRow& row, int field) {
            return std::to_wstring(row.record) + L"/" + std::to_wstring(field) + L"/" +
                   std::to_wstring(row.shiftBytes);
        });
        std::vector<RecordRow> batch;
        for (int i = 0; i < rows; ++i) {
            // Row i carries record i with shift 0.
            batch.push_back({i, 0, 0, true});
        }
        // Rows are posted rather than added directly, so callers pump before reading them.
        frame->PostRecordRows(batch);
    }

    CRecordListCtrl* list = nullptr;
};

TEST_F(Panes, TheTreeSitsInAOnePixelFrameAtEverySize) {
    CFileView& pane = *frame->GetFileView();
    wxTreeCtrl& tree = *frame->GetFileTree();
    for (int width : {200, 260, 340}) {
        SCOPED_TRACE(width);
        pane.SetSize(width, 300);
        guitest::Pump();
        wxRect client(pane.GetClientSize());
        // A client area of W×H should give the tree the rectangle (1,1,W-2,H-2), leaving one pixel
        // of the pane on every side.
        EXPECT_EQ(tree.GetRect(), client.Deflate(1));
    }
    // The frame is drawn in the button-shadow colour.
    pane.Refresh();
    // Update forces the paint now, and the pump lets it finish before the pixel is read.
    pane.Update();
    guitest::Pump(100);
    wxClientDC dc(&pane);
    wxColour corner;
    // Pixel (0,0) lies in the frame line, outside the tree.
    ASSERT_TRUE(dc.GetPixel(0, 0, &corner));
    EXPECT_EQ(corner.GetRGB(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW).GetRGB());
}

TEST_F(Panes, FocusOnTheTreePaneGoesToTheTree) {
    // Focus is moved away first, so the check proves the pane forwards focus rather than the tree
    // keeping focus it already had.
    frame->GetRecordList()->SetFocus();
    guitest::Pump();
    frame->GetFileView()->SetFocus();
    EXPECT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == frame->GetFileTree(); }, 2000));
}

TEST_F(Panes, ARightClickSelectsTheTreeItemAndNothingElse) {
    wxTreeCtrl& tree = *frame->GetFileTree();
    const wxTreeItemId root = tree.AddRoot(L"ORDERS", 0, 0);
    const wxTreeItemId first = tree.AppendItem(root, L"FILE_INFORMATION", 0, 0);
    const wxTreeItemId second = tree.AppendItem(root, L"COLUMNS", 0, 0);
    tree.Expand(root);
    // The first child is selected, so the right click has to move the selection to the second.
    tree.SelectItem(first);
    guitest::Pump(100);
    wxRect where;
    // The text-only rectangle is used, so the click lands 5 pixels into the label at mid-height.
    ASSERT_TRUE(tree.GetBoundingRect(second, where, true));
    wxUIActionSimulator mouse;
    mouse.MouseMove(tree.ClientToScreen(where.GetPosition() + wxPoint(5, where.height / 2)));
    guitest::Pump(50);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(guitest::PumpUntil([&] { return tree.GetSelection() == second; }, 2000));
    // The count of 3 (root and two children) shows the click neither added nor removed items, and
    // the empty output list shows it logged nothing.
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(frame->GetOutputList()->GetItemCount(), 0);
}

TEST_F(Panes, TheRecordsListShowsRowsBatchedFromAWorker) {
    frame->ClearRecordList(1);
    for (int i = 0; i < 3; ++i) {
        list->InsertFieldColumn(i, wxString(wxUniChar('A' + i)));
    }
    list->SetTextProvider(
        [](const RecordRow& row, int field) { return std::to_wstring(row.record * 10 + field); });
    // The worker posts 100 batches of 1000 rows, 100000 in all, from outside the UI thread.
    std::thread worker([this] {
        for (int batch = 0; batch < 100; ++batch) {
            std::vector<RecordRow> rows;
            for (int i = 0; i < 1000; ++i) {
                rows.push_back({batch * 1000 + i, 0, 0, true});
            }
            frame->PostRecordRows(std::move(rows));
        }
    });
    // The rows are only applied when the event loop runs, so the test joins the worker first and
    // then pumps until all 100000 arrive.
    worker.join();
    EXPECT_TRUE(guitest::PumpUntil([&] { return list->GetItemCount() == 100000; }));
    ASSERT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->GetColumnWidth(1), 200);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(2, heading));
    EXPECT_EQ(heading.GetText(), L"C");
    EXPECT_EQ(list->GetItemText(0, 0), L"0");
    EXPECT_EQ(list->GetItemText(99999, 2), L"999992");
    // The list scrolls deep into the rows before a cell there is read.
    list->EnsureVisible(54321);
    guitest::Pump();
    EXPECT_EQ(list->GetItemText(54321, 1), L"543211");
}

TEST_F(Panes, ClearingTheRecordsListRemovesRowsAndLeadingColumns) {
    // Each case passes count to ClearRecordList and expects the listed rows and columns
    // afterwards. On A, B and C, a count of 2 removes A and B and leaves C, while 30 removes all
    // three.
    struct Case {
        const char* name;
        int count;
        int rowsAfter;
        int columnsAfter;
    } const cases[] = {
        {"no count does nothing", 0, 5, 3},
        {"1024 or more does nothing", 1024, 5, 3},
        {"a negative count removes only the rows", -1, 0, 3},
        {"two of three columns", 2, 0, 1},
        {"more than there are", 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each case because the previous case cleared it.
        ShowTable(5);
        guitest::Pump();
        ASSERT_EQ(list->GetColumnCount(), 3);
        frame->ClearRecordList(c.count);
        // The counts are read without pumping, so clearing takes effect at once.
        EXPECT_EQ(list->GetItemCount(), c.rowsAfter);
        EXPECT_EQ(list->GetColumnCount(), c.columnsAfter);
        if (c.columnsAfter == 1) {
            wxListItem heading;
            heading.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(0, heading);
            EXPECT_EQ(heading.GetText(), L"C");
        }
    }
}

TEST_F(Panes, InsertedRowsShowBeforeTheRowsThatWereThere) {
    ShowTable(6);
    guitest::Pump();
    // Two rows with shift -1 go in at index 2, ahead of the old row 2. The six rows become eight,
    // and the old rows 2 to 5 move down to 4 to 7.
    list->InsertRows(2, {{2, 2, -1, false}, {3, 2, -1, false}});
    ASSERT_EQ(list->GetItemCount(), 8);
    const wchar_t* firstColumn[] = {L"0/0/0", L"1/0/0", L"2/0/-1", L"3/0/-1",
                                    L"2/0/0", L"3/0/0", L"4/0/0",  L"5/0/0"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list->GetItemText(i, 0), firstColumn[i]) << "row " << i;
    }
}

TEST_F(Panes, HeadingsStayOverTheirColumnsAfterSidewaysWheelTurns) {
    frame->ClearRecordList(list->GetColumnCount());
    // Twelve field columns make the rows wider than the list, so it can scroll sideways.
    for (int i = 0; i < 12; ++i) {
        list->InsertFieldColumn(i, wxString::Format(L"FIELD %d", i));
    }
    list->SetTextProvider([](const RecordRow& row, int field) {
        return L"value " + std::to_wstring(row.record) + L"/" + std::to_wstring(field);
    });
    frame->PostRecordRows(std::vector<RecordRow>(30, RecordRow{0, 0, 0, true}));
    guitest::Pump(200);
    // The headings are the list's shortest inner window, the rows the other.
    wxWindow* headings = nullptr;
    // The heading window is taken to be the shortest child.
    for (wxWindow* child : list->GetChildren()) {
        if (headings == nullptr || child->GetSize().y < headings->GetSize().y) {
            headings = child;
        }
    }
    ASSERT_NE(headings, nullptr);
    const wxRect area = headings->GetScreenRect();
    const std::vector<std::uint32_t> unscrolled = guitest::ScreenPixels(area);
    // The pixels are stored row by row, width times height, and the comparison below indexes them
    // that way.
    ASSERT_EQ(unscrolled.size(), static_cast<std::size_t>(area.width * area.height));

    wxUIActionSimulator mouse;
    // The pointer rests inside the list so the wheel turns reach it.
    mouse.MouseMove(list->GetScreenRect().GetPosition() + wxPoint(300, 150));
    guitest::Pump(50);
    int unit = 0;
    // unit is the pixel width of one horizontal scroll step, so view start × unit is the shift in
    // pixels.
    list->GetScrollPixelsPerUnit(&unit, nullptr);
    // The scroll is not reset between the 1-notch and 4-notch turns, so each shift is measured
    // from the unscrolled capture.
    for (int notches : {1, 4}) {
        SCOPED_TRACE(notches);
        const int before = list->GetViewStart().x;
        guitest::TurnWheelSideways(notches);
        ASSERT_TRUE(guitest::PumpUntil([&] { return list->GetViewStart().x > before; }, 3000));
        // The extra pump gives the headings time to repaint after the view has moved.
        guitest::Pump(150);
        // What the headings show now is what they showed unscrolled, moved to
        // the left as far as the rows moved.
        const int shift = list->GetViewStart().x * unit;
        ASSERT_LT(shift, area.width);
        const std::vector<std::uint32_t> now = guitest::ScreenPixels(area);
        ASSERT_EQ(now.size(), unscrolled.size());
        int differing = 0;
        for (int y = 0; y < area.height; ++y) {
            // Each pixel now must equal the unscrolled one shift pixels to its right. With a shift
            // of 40, now[0] is compared with unscrolled[40], and the last 40 columns are skipped
            // because they show headings that were hidden before.
            for (int x = 0; x + shift < area.width; ++x) {
                const std::size_t row = static_cast<std::size_t>(y * area.width);
                differing += now[row + static_cast<std::size_t>(x)] !=
                             unscrolled[row + static_cast<std::size_t>(x + shift)];
            }
        }
        EXPECT_EQ(differing, 0) << "rows moved " << shift << " pixels";
    }
}

TEST_F(Panes, APassOverRowsLeavesTheMarkAndARestMovesIt) {
    ShowTable(40);
    guitest::Pump(100);
    auto rowPoint = [this](long row) {
        wxRect rect;
        EXPECT_TRUE(list->GetItemRect(row, rect));
        // The point is 30 pixels into the row at mid-height, in screen coordinates.
        return list->ClientToScreen(rect.GetPosition() + wxPoint(30, rect.height / 2));
    };
    auto selectedRows = [this] {
        std::vector<long> rows;
        for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            rows.push_back(row);
        }
        return rows;
    };
    wxUIActionSimulator mouse;
    mouse.MouseMove(rowPoint(12));
    guitest::Pump(50);
    mouse.MouseClick();
    // The click sets the selection mark on row 12.
    ASSERT_TRUE(guitest::PumpUntil([&] { return list->GetSelectionMark() == 12; }, 2000));

    // On the way up to the ribbon the pointer crosses rows 11 to 0. A pass
    // only counts as quick when no step of it took near the hover time (a
    // busy machine may stall one); a slow one is tried again.
    const wxRect ribbon = frame->GetRibbonBar()->GetScreenRect();
    bool quick = false;
    for (int attempt = 0; attempt < 3 && !quick; ++attempt) {
        quick = true;
        for (long row = 11; row >= 0; --row) {
            wxStopWatch step;
            mouse.MouseMove(rowPoint(row));
            guitest::Pump(15);
            // Each step pumps for 15 ms. The pass stays quick only while every step takes under
            // half the hover time.
            quick = quick && step.Time() < CRecordListCtrl::kHoverTimeMs / 2;
        }
        mouse.MouseMove(ribbon.GetPosition() + wxPoint(ribbon.width / 2, ribbon.height / 2));
        // The pointer parks on the ribbon for twice the hover time, so any hover still pending
        // would fire there instead of on a row.
        guitest::Pump(2 * CRecordListCtrl::kHoverTimeMs);
    }
    // If all three passes were slow, the test fails rather than judging hover on a stalled run.
    ASSERT_TRUE(quick);
    EXPECT_EQ(list->GetSelectionMark(), 12);
    EXPECT_EQ(selectedRows(), std::vector<long>{12});

    // Resting on row 5 selects it, once the hover time has passed.
    mouse.MouseMove(rowPoint(5));
    // After a quarter of the hover time the mark is still on row 12. It then has to reach row 5,
    // with only row 5 selected.
    guitest::Pump(CRecordListCtrl::kHoverTimeMs / 4);
    EXPECT_EQ(list->GetSelectionMark(), 12);
    EXPECT_TRUE(guitest::PumpUntil([&] { return list->GetSelectionMark() == 5; }, 3000));
    EXPECT_EQ(selectedRows(), std::vector<long>{5});
}

} // namespace

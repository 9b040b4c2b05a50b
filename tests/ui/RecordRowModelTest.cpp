#include "ui/RecordRowModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Cells read "record:field:shift" so a test sees which row and shift a text
// came from; every read is counted.
struct CountingProvider {
    int* reads;
    std::wstring operator()(const RecordRow& row, int field) const {
        ++*reads;
        return std::to_wstring(row.record) + L":" + std::to_wstring(field) + L":" +
               std::to_wstring(row.shiftBytes);
    }
};

std::vector<RecordRow> Records(int first, int count, int shift = 0) {
    std::vector<RecordRow> rows;
    for (int i = first; i < first + count; ++i) {
        rows.push_back({i, 0, shift, true});
    }
    return rows;
}

TEST(RecordRowModel, ReadsEachShownCellOnceWhileItStaysCached) {
    int reads = 0;
    CRecordRowModel model;
    model.SetTextProvider(CountingProvider{&reads});
    model.AppendRows(Records(0, 3));
    EXPECT_EQ(model.CellText(1, 2), L"1:2:0");
    EXPECT_EQ(model.CellText(1, 2), L"1:2:0");
    EXPECT_EQ(reads, 1);
    // Appending leaves the rows shown so far where they were.
    model.AppendRows(Records(3, 2));
    EXPECT_EQ(model.CellText(1, 2), L"1:2:0");
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(model.CellText(4, 0), L"4:0:0");
}

TEST(RecordRowModel, InsertedRowsPushTheFollowingRowsDown) {
    int reads = 0;
    CRecordRowModel model;
    model.SetTextProvider(CountingProvider{&reads});
    model.AppendRows(Records(0, 5));
    ASSERT_EQ(model.CellText(2, 0), L"2:0:0");
    // Rows 2 and 3 read again one byte to the left go in before the old row 2.
    model.InsertRows(2, Records(2, 2, -1));
    const wchar_t* expected[] = {L"0:0:0", L"1:0:0", L"2:0:-1", L"3:0:-1", L"2:0:0", L"3:0:0", L"4:0:0"};
    ASSERT_EQ(model.GetRowCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(model.CellText(i, 0), expected[i]) << "row " << i;
    }
    // At or past the end they are appended.
    model.InsertRows(100, Records(9, 1));
    EXPECT_EQ(model.CellText(7, 0), L"9:0:0");
}

TEST(RecordRowModel, CellsOutsideTheRowsOrWithoutAProviderAreEmpty) {
    int reads = 0;
    CRecordRowModel model(2);
    model.AppendRows(Records(0, 2));
    EXPECT_EQ(model.CellText(0, 0), L"");
    model.SetTextProvider(CountingProvider{&reads});
    EXPECT_EQ(model.CellText(2, 0), L"");
    EXPECT_EQ(model.CellText(0, -1), L"");
    EXPECT_EQ(reads, 0);
    // A full cache starts over instead of growing.
    for (int field = 0; field < 10; ++field) {
        EXPECT_EQ(model.CellText(1, field), L"1:" + std::to_wstring(field) + L":0");
    }
    model.Clear();
    EXPECT_EQ(model.GetRowCount(), 0u);
    EXPECT_EQ(model.CellText(0, 0), L"");
}

} // namespace

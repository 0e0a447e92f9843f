// The data-bound grid over a scripted dataset: what opening, painting, moving and a footer sum
// read, and the rows following the dataset through appends, posts, deletes, moves and resizes.
#include <gtest/gtest.h>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

// Tests drive the fixture's dataset directly, through moves, edits and filters, and then read the
// grid to see whether it followed. Options such as Sequenced, a visible footer or RefreshOnDelete
// are set before the dataset opens, so that the opening already works with them. Over a sequenced
// dataset a grid row stands for a record number; over a non-sequenced one it stands for a slot of
// the data link's buffer, so those tests compare rows with slots. Read costs are measured by
// zeroing Data.Reads just before the step in question, and Check closes most steps.
class DBGridPaging : public DBGridTest {};

TEST_F(DBGridPaging, OpeningSetsUpColumnsRowsAndTheBuffer) {
  Fill(3);
  Open();
  ASSERT_EQ(Grid->VisibleRows(), kShownRows);
  Check();
  // The indicator column and one column per visible field, bound by position.
  EXPECT_EQ(Grid->ColCount(), 4);
  EXPECT_EQ(Grid->RowCount(), 4);
  // The buffer is sized by the rows the grid can show, not by the three records there are.
  EXPECT_EQ(Grid->DataLink()->BufferCount(), kShownRows + 1);
  EXPECT_EQ(Shown(1, 0), u"id");
  EXPECT_EQ(Shown(2, 1), u"Запис 1");
  EXPECT_EQ(Shown(1, 3), u"3");
  EXPECT_EQ(Grid->Row(), 1);
  Data.Last();
  EXPECT_EQ(Grid->Row(), 3);
  Check();
  // Closing keeps the columns and leaves one empty data row.
  Data.Close();
  EXPECT_EQ(Grid->ColCount(), 4);
  EXPECT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(Shown(1, 1), u"");
  Check();
}

TEST_F(DBGridPaging, ReadsStayWithinTheCountWalkAndTheBufferWindows) {
  Fill(10000);
  const int window = kShownRows + 1;
  Data.LogReads = false;
  Open();
  ASSERT_EQ(Grid->VisibleRows(), kShownRows);
  EXPECT_EQ(Grid->VisibleRowCount(), kShownRows) << "the rows the grid shows whole";
  // The limit is an upper bound: 10000 records, one read to spare and four windows. Opening may
  // walk the records once to count them, but a second walk would break it.
  EXPECT_LE(Data.Reads, 10000 + 1 + 4 * window) << "the count walk plus at most four windows";
  Check();

  Data.Reads = 0;
  Grid->Invalidate();
  // Invalidate only marks the window for painting; Update makes the paint happen now, before the
  // counter is looked at.
  Grid->Update();
  EXPECT_EQ(Data.Reads, 0) << "a repaint reads nothing";

  Data.Reads = 0;
  Data.Last();
  EXPECT_LE(Data.Reads, 2 * window);
  EXPECT_EQ(Grid->Row(), 10000);
  Check();

  // Going back to the first record comes before the counter is zeroed, so only the move by 40 is
  // charged.
  Data.First();
  Data.Reads = 0;
  Data.MoveBy(40);
  EXPECT_LE(Data.Reads, 40 + window) << "a move reads the records it passes";
  Check();
}

// A footer sum walks every record once and leaves the dataset and the view as they were, also
// when a record raises on the way.
TEST_F(DBGridPaging, AFooterSumReadsEveryRecordOnceAndRestoresThePosition) {
  Fill(10000);
  Data.LogReads = false;
  Open();
  Data.MoveBy(500);
  Data.MoveBy(-3);
  Check();
  const int id = Data.FieldByName(u"id")->AsInteger();
  // The current record is 498 (1 + 500 - 3). Finding that record again is not enough: it could
  // come back in another buffer slot and shift the view, so the slot and the top row are kept too.
  const int active = Grid->DataLink()->ActiveRecord();
  const int top = Grid->TopRow(), row = Grid->Row();
  const bool bof = Data.Bof(), eof = Data.Eof();
  auto expectRestored = [&] {
    EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), id);
    EXPECT_EQ(Grid->DataLink()->ActiveRecord(), active);
    EXPECT_EQ(Data.Bof(), bof);
    EXPECT_EQ(Data.Eof(), eof);
    EXPECT_EQ(Grid->TopRow(), top);
    EXPECT_EQ(Grid->Row(), row);
    Check();
  };

  Data.Reads = 0;
  const double sum = Grid->ColumnSum(3, Grid->FixedRows(), Grid->RowCount() - 1);
  // Record n has the amount 10.5 * n, so the total is 10.5 * n(n + 1) / 2, here 10.5 * 50005000 =
  // 525052500.
  EXPECT_DOUBLE_EQ(sum, 10.5 * 10000 * 10001 / 2);
  EXPECT_LE(Data.Reads, 10000 + 3 * (kShownRows + 1)) << "each record once, plus the way back";
  expectRestored();

  // Record 4000 lies well past the current record 498 and before the end, so the error strikes
  // while the dataset is far from the place it must return to.
  Data.FailReadOf(4000, u"Lost connection");
  EXPECT_THROW(Grid->ColumnSum(3, Grid->FixedRows(), Grid->RowCount() - 1), EDatabaseError);
  expectRestored();
}

TEST_F(DBGridPaging, TheFloatingFooterSumsAllRecords) {
  Fill(40);
  Grid->FloatingFooter()->SetVisible(true);
  Open();
  Check();
  // The header, 40 records and the footer, which takes the last row, RowCount - 1.
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 40 + 1);
  Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, Grid->RowCount() - 1), 10.5 * 40 * 41 / 2);
  Check();
}

// The sum is of the fields' values, not of their rounded display; the footer's walk leaves the
// current record and a failing read leaves the footer as it was, with the dataset put back.
TEST_F(DBGridPaging, TheFooterSumsTheValuesNotTheirDisplay) {
  Fill(40);
  // Indexes count from 0: this is the third record's third field, which held 10.5 * 3 = 31.5, the
  // amount taken off the exact sum below.
  Data.Rows()[2][2] = TDS::Null();  // no amount: adds nothing
  Grid->FloatingFooter()->SetVisible(true);
  Open();
  Grid->Columns()->Items(3)->SetFloatFormat(u"%.0f");
  EXPECT_EQ(Shown(3, 2), u"21");
  Data.MoveBy(3);
  Check();
  Grid->FloatingFooter()->SetColumnCalc(3, FooterCalc::Sum);
  const int footerRow = Grid->RowCount() - 1;
  // 8610 - 31.5 = 8578.5. The half matters: texts rounded to whole numbers could never add up to
  // it.
  const double exact = 10.5 * 40 * 41 / 2 - 31.5;
  EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, footerRow), exact);
  EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), 4);
  Check();
  Data.FailReadOf(30, u"Lost connection");
  EXPECT_THROW(Grid->UpdateFooter(-1), EDatabaseError);
  EXPECT_DOUBLE_EQ(Grid->GetCellFloat(3, footerRow), exact);
  EXPECT_EQ(Data.FieldByName(u"id")->AsInteger(), 4);
  Check();
}

// The rows follow the dataset through changes made outside the grid.
TEST_F(DBGridPaging, RowsFollowAppendsPostsCancelsAndDeletes) {
  Fill(30);
  Open();
  Data.MoveBy(4);
  Check();

  // The record being inserted already counts as a row before it is posted, and Cancel must take
  // that row away again.
  Data.Append();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 31);
  EXPECT_EQ(Grid->Row(), Grid->RowCount() - 1) << "the new record is the last row";
  EXPECT_EQ(Shown(1, Grid->Row() - 1), u"30") << "the rows above keep their records";
  EXPECT_EQ(Shown(1, Grid->Row() - 5), u"26");
  Check();
  Data.Cancel();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 30);
  Check();

  Data.Append();
  Data.FieldByName(u"id")->SetAsInteger(31);
  Data.Post();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 31);
  Check();

  Data.First();
  Data.MoveBy(9);
  // This deletes record 10, so from here on ids and record numbers part: the record numbered 10
  // now has id 11. The moves below therefore check RecNo, not the id.
  Data.Delete();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 30);
  Check();

  struct TMove {
    const char* name;
    std::function<void()> move;
    int recNo;
  };
  // The cases form a chain, each starting where the one before ended: 30 - 20 = 10, 10 + 17 = 27,
  // 27 - 26 = 1, 1 + 16 = 17. Reordering or dropping one changes the numbers expected after it.
  const TMove moves[] = {
      {"First", [&] { Data.First(); }, 1},
      {"Last", [&] { Data.Last(); }, 30},
      {"MoveBy -20", [&] { Data.MoveBy(-20); }, 10},
      {"MoveBy +17", [&] { Data.MoveBy(17); }, 27},
      {"MoveBy -26", [&] { Data.MoveBy(-26); }, 1},
      {"MoveBy +16", [&] { Data.MoveBy(16); }, 17},
  };
  for (const TMove& m : moves) {
    SCOPED_TRACE(m.name);
    m.move();
    EXPECT_EQ(Data.RecNo(), m.recNo);
    // RecNo counts from 1 while data rows start at FixedRows, hence the - 1.
    EXPECT_EQ(Grid->Row(), m.recNo + Grid->FixedRows() - 1);
    Check();
  }
}

TEST_F(DBGridPaging, TheFirstPostIntoAnEmptyDatasetGivesOneRow) {
  Open();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 1) << "an empty dataset shows one empty row";
  EXPECT_EQ(Shown(1, 1), u"");
  Check();
  Data.Append();
  // The new record takes over the empty row instead of adding one to it.
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 1);
  Data.FieldByName(u"id")->SetAsInteger(7);
  Data.Post();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 1);
  EXPECT_EQ(Shown(1, 1), u"7");
  Check();
}

TEST_F(DBGridPaging, RefreshOnDeleteKeepsTheRowClampedToTheLastOne) {
  Fill(20);
  Grid->RefreshOnDelete = true;
  Open();
  Data.Last();
  Check();
  // The current record is the last, so its row 20 disappears with it and the focus has to fall
  // back to row 19.
  Data.Delete();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 19);
  EXPECT_EQ(Grid->Row(), Grid->RowCount() - 1);
  Check();
}

TEST_F(DBGridPaging, TheBufferFollowsTheGridsSize) {
  Fill(100);
  Open();
  Data.MoveBy(50);
  Check();
  // The dataset stays open on record 51 throughout, so each height must resize a buffer already in
  // use, not one set up at opening.
  for (int height : {120, 500, 23 * (kShownRows + 1)}) {
    Grid->SetBounds(10, 10, 480, height);
    EXPECT_EQ(Grid->DataLink()->BufferCount(), Grid->VisibleRows() + 1) << height;
    Check();
  }
}

TEST_F(DBGridPaging, ANonSequencedDatasetShowsTheBufferAndAThreeStateBar) {
  Fill(100);
  Data.Sequenced = false;
  Grid->SetScrollBars(ssVertical);
  Open();
  EXPECT_EQ(Grid->DataSetType(), DBAdvGrid::TDataSetType::dtNonSequenced);
  auto barPosition = [&] {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Grid->Handle(), SB_VERT, &info));
    // The bar does not count records; its positions run from 0 to 4, and the test meets 0 after
    // opening, 2 in the middle and 4 at the end.
    EXPECT_EQ(info.nMax, 4);
    return info.nPos;
  };
  auto expectRowsShowBuffer = [&] {
    // Both limits are needed: the buffer may hold fewer records than the grid has rows, or more.
    for (int r = Grid->FixedRows(); r < Grid->FixedRows() + Grid->DataLink()->RecordCount() &&
                                    r < Grid->RowCount();
         ++r) {
      // While this object is in scope, Data's fields read from the given buffer slot, so each row
      // is compared with its own record and not with the current one.
      TRecordPosition at(Grid, r - Grid->FixedRows());
      ASSERT_TRUE(at.Has());
      EXPECT_EQ(Shown(1, r), Data.FieldByName(u"id")->AsString()) << "row " << r;
    }
  };
  EXPECT_EQ(barPosition(), 0);
  EXPECT_EQ(Grid->Row(), Grid->DataLink()->ActiveRecord() + Grid->FixedRows());
  expectRowsShowBuffer();
  Data.MoveBy(50);
  EXPECT_EQ(barPosition(), 2);
  EXPECT_EQ(Grid->Row(), Grid->DataLink()->ActiveRecord() + Grid->FixedRows());
  expectRowsShowBuffer();
  Data.Last();
  // Next has no record to go to after Last, and the bar must stand at its end position.
  Data.Next();
  EXPECT_EQ(barPosition(), 4);
  EXPECT_EQ(Grid->Row(), Grid->DataLink()->ActiveRecord() + Grid->FixedRows());
  expectRowsShowBuffer();
  Check();
}

// A footer over the last rows lets the view scroll past the buffer's first screen: a move in a
// non-sequenced dataset keeps that view while either footer shows.
enum class TFooterShown { Floating, Search };
class DBGridPagingUnderAFooter : public DBGridTest,
                                 public testing::WithParamInterface<TFooterShown> {};

TEST_P(DBGridPagingUnderAFooter, ANonSequencedViewScrolledUnderAFooterStaysWhereItIs) {
  Fill(100);
  Data.Sequenced = false;
  Grid->SetScrollBars(ssVertical);
  if (GetParam() == TFooterShown::Floating) Grid->FloatingFooter()->SetVisible(true);
  if (GetParam() == TFooterShown::Search) Grid->SearchFooter()->SetVisible(true);
  Open();
  Data.MoveBy(50);
  const int scrolled = Grid->FixedRows() + 2;
  Grid->SetTopRow(scrolled);
  // Stops the test if the grid did not take the scrolled top row; the check after Next would then
  // say nothing about keeping the view.
  ASSERT_EQ(Grid->TopRow(), scrolled);
  Data.Next();
  EXPECT_EQ(Grid->TopRow(), scrolled);
}

INSTANTIATE_TEST_SUITE_P(Footers, DBGridPagingUnderAFooter,
                         testing::Values(TFooterShown::Floating, TFooterShown::Search));

TEST_F(DBGridPaging, FilteringSwitchesTheDatasetTypeBothWays) {
  Fill(30);
  // Setting the handler alone filters nothing: the grid still opens as sequenced, and the type
  // changes only with SetFiltered.
  Data.SetOnFilterRecord([](TDataSet* ds, bool& accept) {
    accept = ds->FieldByName(u"id")->AsInteger() % 2 == 0;
  });
  Open();
  EXPECT_EQ(Grid->DataSetType(), DBAdvGrid::TDataSetType::dtSequenced);
  Data.SetFiltered(true);
  EXPECT_EQ(Grid->DataSetType(), DBAdvGrid::TDataSetType::dtNonSequenced);
  EXPECT_TRUE(Data.Active());
  EXPECT_EQ(Shown(1, 1), u"2");
  Data.SetFiltered(false);
  EXPECT_EQ(Grid->DataSetType(), DBAdvGrid::TDataSetType::dtSequenced);
  EXPECT_EQ(Shown(1, 1), u"1");
  Check();
}

TEST_F(DBGridPaging, AUniDirectionalDatasetIsRefused) {
  Fill(3);
  Data.MakeUniDirectional();
  // Binding stays outside the try block, so the error expected below has to come from opening the
  // dataset.
  Grid->SetDataSource(&Source);
  try {
    Data.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"UniDirectional DataSet");
  }
}

// Forms open their queries before they are shown: the grid takes its rows when its window comes.
TEST_F(DBGridPaging, ADatasetOpenedBeforeTheFormShowsIsShownWhole) {
  Fill(100);
  TForm* later = nullptr;
  Application->CreateForm(later);
  later->SetBounds(0, 0, 600, 500);
  // The grid moves to a form not yet shown, so the opening, the move and the post all happen
  // before Show.
  Grid->SetParent(later);
  Open();
  Data.MoveBy(20);
  Data.Append();
  Data.FieldByName(u"id")->SetAsInteger(101);
  Data.Post();
  later->Show();
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 101);
  EXPECT_EQ(Grid->Row(), Data.RecNo());
  Check();
  // A parent destroys its child controls along with itself, so the grid returns to the fixture's
  // form instead of staying with the later one.
  Grid->SetParent(Form);
}

TEST_F(DBGridPaging, RecordCountEventBypassesTheWalk) {
  Fill(50);
  Grid->OnGetRecordCount = [](TObject*, int& count) { count = 50; };
  Data.LogReads = false;
  Open();
  // Only the four windows of the opening limit remain; the handler's count replaces the walk and
  // also sets the row count, so it has to agree with Fill.
  EXPECT_LT(Data.Reads, 4 * (kShownRows + 1)) << "no count walk";
  EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + 50);
  Check();
}

}  // namespace
}  // namespace dbgridtest

// The floating footer: column calculations into the footer row (hidden rows, number formats,
// failing columns, update brackets), the footer row staying last while rows come and go, the
// template of the custom preview and the strip's painting on the recording canvas.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Counts the footer calculations and the row-access brackets the column routines open.
class TFooterGrid : public TTestAdvGrid {
 public:
  using TTestAdvGrid::TTestAdvGrid;
  // A test sets this to 0 just before the calls it wants counted, as setting up a footer
  // calculates too.
  int Calcs = 0;
  // Pairs of access kind and row, in the order they were reported.
  std::vector<std::pair<int, int>> Access;
  void CalcFooter(int ACol) override {
    ++Calcs;
    TTestAdvGrid::CalcFooter(ACol);
  }
  // Records without calling the base version, so the list holds exactly what the routines
  // reported.
  void DoRowAccess(int kind, int ARow) override { Access.emplace_back(kind, ARow); }
};

// Gives each test a shown form with an empty grid and keeps a copy of the format settings, taken
// before the test can change them.
class GridFooter : public uitest::TUiTest {
 public:
  GridFooter() : FSaved(FormatSettings()) {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 620, 420);
    Grid = new TFooterGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Form->Show();
  }
  // The format settings are shared by the whole process, and several tests expect a decimal point
  // without setting one; separators left over from a Macedonian case would change their results.
  ~GridFooter() override { FormatSettings() = FSaved; }

  // Header row, the given amounts in column 1 and names in column 2, then the footer row.
  void Donations(const std::vector<String>& amounts) {
    // Two more rows than amounts: row 0 for the header and the last one for the footer. Three
    // amounts make 5 rows, with the data in rows 1 to 3. The strip is shown last, once the rows
    // are in place.
    Grid->SetColCount(4);
    Grid->SetRowCount(static_cast<int>(amounts.size()) + 2);
    Grid->SetFixedRows(1);
    for (size_t i = 0; i < amounts.size(); ++i) {
      Grid->SetGridCell(1, static_cast<int>(i) + 1, amounts[i]);
      Grid->SetGridCell(2, static_cast<int>(i) + 1, u"Име " + IntToStr(static_cast<int>(i % 3)));
    }
    Grid->FloatingFooter()->SetVisible(true);
  }
  // The footer row is found through the current row count, so this stays right after rows are
  // added, removed or hidden.
  String FooterText(int col) { return Grid->GetGridCell(col, Grid->RowCount() - 1); }
  void UseSeparators(char16_t decimal, char16_t thousand) {
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = thousand;
  }

  TForm* Form = nullptr;
  TFooterGrid* Grid = nullptr;

 private:
  TFormatSettings FSaved;
};

TEST_F(GridFooter, ShowingTheStripReservesTheLastRow) {
  Donations({u"1", u"2"});
  TFloatingFooter* footer = Grid->FloatingFooter();
  EXPECT_EQ(Grid->FixedFooters(), 1);
  EXPECT_TRUE(Grid->HideLastRow());
  EXPECT_TRUE(Grid->FooterPanel()->Visible());
  // The strip's window, made as it first shows, takes the full height.
  EXPECT_EQ(Grid->FooterPanel()->Height(), footer->Height());
  // Another style shows the last row in the grid again, a record like the others: no footer row.
  footer->SetFooterStyle(TFooterStyle::fsColumnPreview);
  EXPECT_FALSE(Grid->HideLastRow());
  EXPECT_EQ(Grid->FixedFooters(), 0);
  // The style goes back while the strip still shows, so that hiding it is tested from the state in
  // which the last row is reserved.
  footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  footer->SetVisible(false);
  EXPECT_EQ(Grid->FixedFooters(), 0);
  EXPECT_FALSE(Grid->HideLastRow());
  EXPECT_FALSE(Grid->FooterPanel()->Visible());
  EXPECT_EQ(Grid->FooterPanel()->Height(), 0);
  // The strip follows the default row height while shown.
  footer->SetVisible(true);
  Grid->SetDefaultRowHeight(30);
  EXPECT_EQ(footer->Height(), 30);
  EXPECT_EQ(Grid->FooterPanel()->Height(), 30);
  CheckGridInvariants(Grid);
}

// Every kind over 2, 4, 4, 4, 5, 5, 7, 9 in English and Macedonian separators.
TEST_F(GridFooter, EachKindWritesItsValueInTheFloatFormat) {
  struct Case {
    uint8_t kind;
    const char16_t* english;
    const char16_t* macedonian;
  };
  // The sum is 40 over 8 rows, so the average is 5; the distinct values are 2, 4, 5, 7 and 9. The
  // squared deviations add up to 32, and the root of 32 / 8 is 2: the divisor is the row count, as
  // 7 would give about 2.14. Count is written without decimals, unlike Distinct.
  const Case cases[] = {
      {FooterCalc::Sum, u"40.00", u"40,00"},     {FooterCalc::Avg, u"5.00", u"5,00"},
      {FooterCalc::Count, u"8", u"8"},           {FooterCalc::Min, u"2.00", u"2,00"},
      {FooterCalc::Max, u"9.00", u"9,00"},       {FooterCalc::Distinct, u"5.00", u"5,00"},
      {FooterCalc::StdDev, u"2.00", u"2,00"},
  };
  for (const bool macedonian : {false, true}) {
    if (macedonian)
      UseSeparators(u',', u'.');
    else
      UseSeparators(u'.', u',');
    Donations({u"2", u"4", u"4", u"4", u"5", u"5", u"7", u"9"});
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " mk " << macedonian);
      // No UpdateFooter follows, so setting the kind must itself calculate the column and replace
      // the result of the kind before it.
      Grid->FloatingFooter()->SetColumnCalc(1, c.kind);
      EXPECT_EQ(FooterText(1), macedonian ? c.macedonian : c.english);
      CheckGridInvariants(Grid);
    }
  }
}

TEST_F(GridFooter, NumbersInTheLocalFormatAddUp) {
  UseSeparators(u',', u'.');
  // With a decimal comma the first amount reads as 1234.5, and 0.25 more makes 1234.75. The result
  // is written without a thousand separator.
  Donations({u"1.234,50", u"0,25", u"", u"текст"});
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Sum);
  EXPECT_EQ(FooterText(1), u"1234,75");
  // The empty cell and the words count as rows of 0.
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Avg);
  // 1234.75 / 4 = 308.6875, rounded to two decimals; dividing by the two real numbers alone would
  // give about 617.38.
  EXPECT_EQ(FooterText(1), u"308,69");
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Min);
  EXPECT_EQ(FooterText(1), u"0,00");
}

// Rows 1-3 data; two more rows hidden; the footer calculations reach them only when asked.
TEST_F(GridFooter, HiddenRowsCountWhenCalculateHiddenRowsIsOn) {
  Donations({u"1", u"10", u"100", u"1000", u"10000"});
  // Hiding row 2 takes out "10" and moves the later rows up by one, which is why "1000" is then
  // found at row 3. The row count falls from 7 to 5.
  HideRow(Grid, 2);
  HideRow(Grid, 3);  // was row 4 ("1000")
  CheckGridInvariants(Grid);
  ASSERT_EQ(Grid->RowCount(), 5);
  TFloatingFooter* footer = Grid->FloatingFooter();
  footer->SetColumnCalc(1, FooterCalc::Sum);
  footer->SetColumnCalc(2, FooterCalc::Count);
  footer->SetColumnCalc(3, FooterCalc::Max);
  EXPECT_EQ(FooterText(1), u"11111.00");
  EXPECT_EQ(FooterText(2), u"5");
  EXPECT_EQ(FooterText(3), u"0.00");
  // Without the hidden 10 and 1000 the sum is 1 + 100 + 10000 = 10101 over 3 rows. Passing -1 to
  // UpdateFooter refreshes both calculated columns.
  footer->SetCalculateHiddenRows(false);
  Grid->UpdateFooter(-1);
  EXPECT_EQ(FooterText(1), u"10101.00");
  EXPECT_EQ(FooterText(2), u"3");
  CheckGridInvariants(Grid);
  // The footer row's own text never enters the sum.
  footer->SetCalculateHiddenRows(true);
  // The number is planted in the result cell itself; were that row part of the walk, the sum would
  // grow by 999999 instead of returning to 11111.
  Grid->SetGridCell(1, Grid->RowCount() - 1, u"999999");
  Grid->UpdateFooter(1);
  EXPECT_EQ(FooterText(1), u"11111.00");
}

TEST_F(GridFooter, AFailingColumnStaysEmptyAndTheOthersAreComputed) {
  Donations({u"2", u"4"});
  Grid->SetGridCell(2, 1, u"1.2.3");  // stays text that does not convert
  Grid->SetGridCell(2, 2, u"1");
  TFloatingFooter* footer = Grid->FloatingFooter();
  footer->SetColumnCalc(1, FooterCalc::Sum);
  // The old text is put there so that an empty cell afterwards proves it was cleared, not just
  // left unwritten.
  Grid->SetGridCell(2, Grid->RowCount() - 1, u"old");
  EXPECT_NO_THROW(footer->SetColumnCalc(2, FooterCalc::StdDev));
  Grid->UpdateFooter(-1);
  // Column 1 is computed in the same pass as the failing column 2, so the failure must not end the
  // pass.
  EXPECT_EQ(FooterText(1), u"6.00");
  EXPECT_EQ(FooterText(2), u"") << "the deviation over text leaves its cell empty";
}

TEST_F(GridFooter, CustomKindAsksTheGridThenTheFooterHandler) {
  Donations({u"1", u"2", u"3"});
  // One hidden row makes the footer's shown index differ from the row number the handler is given:
  // the row count is 4, the footer shows at row 3, and the handler gets 4.
  Grid->HideRows(2, 2);
  std::vector<std::pair<int, int>> asked;
  Grid->FloatingFooter()->OnCalcFooter = [&](TObject*, int c, int r, String& value) {
    asked.emplace_back(c, r);
    value = u"footer";
  };
  Grid->FloatingFooter()->SetColumnCalc(2, FooterCalc::Custom);
  EXPECT_EQ(FooterText(2), u"footer");
  // With both handlers set the grid's answer is used and the footer's handler is not asked again,
  // which is why the list of calls still has one entry.
  Grid->OnFooterCalc = [](TObject*, int, int, String& value) { value = u"grid"; };
  Grid->UpdateFooter(2);
  EXPECT_EQ(FooterText(2), u"grid");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(2, Grid->RowCount() - 1 + 1)) << "row past the hidden one";
  // Both handlers go before the test ends, since the footer's one refers to a local list. With
  // neither set, the custom kind yields an empty cell.
  Grid->OnFooterCalc = nullptr;
  Grid->FloatingFooter()->OnCalcFooter = nullptr;
  Grid->UpdateFooter(2);
  EXPECT_EQ(FooterText(2), u"");
}

TEST_F(GridFooter, NothingIsCalculatedWhileTheFooterCannotShowIt) {
  Donations({u"5", u"6"});
  TFloatingFooter* footer = Grid->FloatingFooter();
  footer->SetVisible(false);
  footer->SetColumnCalc(1, FooterCalc::Sum);
  EXPECT_EQ(FooterText(1), u"");
  // The kind is stored in the properties of the footer row's cell even though nothing was
  // calculated, which is what lets the sum appear later without setting it again.
  EXPECT_EQ(Grid->GetCellProperties(1, Grid->RowCount() - 1)->CalcKind(), FooterCalc::Sum);
  footer->SetVisible(true);
  footer->SetEnableCalculation(false);
  Grid->UpdateFooter(-1);
  EXPECT_EQ(FooterText(1), u"");
  footer->SetEnableCalculation(true);
  footer->SetFooterStyle(TFooterStyle::fsCustomPreview);
  // A calculation needs three things together: a visible footer, calculation enabled and the
  // fixed-last-row style. Each step here takes one of them away while the others hold.
  Grid->UpdateFooter(-1);
  EXPECT_EQ(FooterText(1), u"");
  footer->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  Grid->UpdateFooter(-1);
  EXPECT_EQ(FooterText(1), u"11.00") << "the stored kind counts once the footer shows";
}

TEST_F(GridFooter, TheColumnRoutinesBracketTheirWalk) {
  Donations({u"1", u"2", u"3", u""});
  Grid->Access.clear();
  // Passing -1 for both ends covers the data rows, here 1 to 4, without the header and footer
  // rows.
  EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, -1, -1), 6);
  // Kind 0 opens the walk with its first row, kind 5 reports each row as it is reached, and kind 2
  // closes it with row -1.
  const std::vector<std::pair<int, int>> walk{{0, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {2, -1}};
  EXPECT_EQ(Grid->Access, walk);
  Grid->Access.clear();
  // Donations repeats its names after three rows, so the four rows hold 0, 1, 2 and 0: three
  // distinct texts.
  EXPECT_EQ(Grid->ColumnDistinct(2, 1, 4), 3);
  EXPECT_EQ(Grid->Access, walk);
  // A / a / B / empty: three distinct texts.
  Grid->SetGridCell(2, 1, u"A");
  Grid->SetGridCell(2, 2, u"a");
  Grid->SetGridCell(2, 3, u"B");
  Grid->SetGridCell(2, 4, u"");
  // "A" and "a" count as one text, and the empty cell counts as a text of its own.
  EXPECT_EQ(Grid->ColumnDistinct(2, 1, 4), 3);
  EXPECT_DOUBLE_EQ(Grid->ColumnAvg(1, 1, 4), 6.0 / 4) << "the empty cell counts as a row";
  // The range runs from 3 to 2 and so holds no rows; the result must be 0 and not a division by
  // zero.
  EXPECT_DOUBLE_EQ(Grid->ColumnAvg(1, 3, 2), 0) << "an empty range averages to 0";
  // A cell covered by a merge adds nothing.
  Grid->MergeCells(1, 1, 1, 2);
  EXPECT_DOUBLE_EQ(Grid->ColumnSum(1, 1, 4), 4);
  CheckGridInvariants(Grid);
}

TEST_F(GridFooter, ARecalculationInsideAnUpdateBracketRunsOnceAtTheEnd) {
  Donations({u"1", u"2", u"3"});
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Sum);
  Grid->Calcs = 0;
  // The brackets nest: the inner EndUpdate must leave the requests pending, and the outer one
  // carries them out.
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  Grid->SetGridCell(1, 1, u"10");
  Grid->UpdateFooter(1);
  Grid->UpdateFooter(-1);
  Grid->UpdateFooter(1);
  Grid->EndUpdate();
  EXPECT_EQ(Grid->Calcs, 0);
  EXPECT_EQ(FooterText(1), u"6.00");
  Grid->EndUpdate();
  // Three requests, for column 1, for all columns and for column 1 again, fold into a single
  // calculation that sees the new value: 10 + 2 + 3 = 15.
  EXPECT_EQ(Grid->Calcs, 1);
  EXPECT_EQ(FooterText(1), u"15.00");
}

TEST_F(GridFooter, TheFooterRowStaysLastAsRowsComeAndGo) {
  Donations({u"1", u"2", u"3"});
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Sum);
  Grid->FloatingFooter()->SetColumnCalc(2, FooterCalc::Count);
  auto expectFooter = [&](const char16_t* sum, const char16_t* count) {
    CheckGridInvariants(Grid);
    EXPECT_EQ(FooterText(1), sum);
    EXPECT_EQ(FooterText(2), count);
    // The kind lives in the footer row's cell, so it has to move along whenever that row changes
    // its index.
    EXPECT_EQ(Grid->GetCellProperties(1, Grid->RowCount() - 1)->CalcKind(), FooterCalc::Sum);
  };
  // Growing from 5 to 8 rows puts three empty rows in front of the footer: the data rows are now 1
  // to 6, and the sum stays 6.
  Grid->SetRowCount(8);
  expectFooter(u"6.00", u"6");
  Grid->SetGridCell(1, 5, u"4");
  Grid->UpdateFooter(-1);
  expectFooter(u"10.00", u"6");
  // Inserting and removing rows recalculate the footer themselves.
  Grid->InsertRows(1, 2, true);
  expectFooter(u"10.00", u"8");
  Grid->RemoveRows(3, 1);  // the row that held 1
  expectFooter(u"9.00", u"7");
  Grid->AppendEmptyRow();
  expectFooter(u"9.00", u"8");
  // Five rows leave data rows 1 to 3. The first two are the inserted empty ones and row 3 holds
  // the 2, so the rows cut off are those just above the footer, not the footer itself.
  Grid->SetRowCount(5);
  expectFooter(u"2.00", u"3");
}

// Switching the footer off and on leaves its row alone: the sums and their kinds are there again,
// and recalculate.
TEST_F(GridFooter, SwitchingTheFooterOffAndOnKeepsItsCalculations) {
  Donations({u"1", u"2", u"3"});
  Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Sum);
  Grid->SetGridCell(0, Grid->RowCount() - 1, u"Вкупно");
  Grid->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(FooterText(0), u"Вкупно") << "the row shows in the grid as it was";
  EXPECT_EQ(FooterText(1), u"6.00");
  Grid->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(FooterText(0), u"Вкупно");
  EXPECT_EQ(FooterText(1), u"6.00");
  Grid->SetGridCell(1, 1, u"10");
  Grid->UpdateFooter(-1);
  EXPECT_EQ(FooterText(1), u"15.00");
  CheckGridInvariants(Grid);
}

// The row the footer gave up is an ordinary row: a lower count that drops it takes its footer
// texts and kinds with it, so rows added later, directly or after a grouping on the way, show
// none of them.
TEST_F(GridFooter, ARowCountThatDropsTheFormerFooterRowLeavesNoFooterTextInLaterRows) {
  for (const bool groupWhileShown : {false, true}) {
    SCOPED_TRACE(groupWhileShown ? "after grouping" : "plain");
    // Each round starts from a new grid, so that grouping and row changes of one round cannot
    // affect the other.
    delete Grid;
    Grid = new TFooterGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 500, 300);
    Donations({u"1", u"2", u"2"});
    Grid->FloatingFooter()->SetColumnCalc(1, FooterCalc::Sum);
    Grid->SetGridCell(0, Grid->RowCount() - 1, u"footer");
    // Grouping and ungrouping at two levels rebuild the rows; the round checks that the footer's
    // texts still end up in the last row before the footer is switched off.
    if (groupWhileShown) {
      Grid->Grouping()->SetSummary(true);
      Grid->Group(2);
      Grid->SubGroup(1);
      Grid->SubUnGroup(1);
      Grid->UnGroup();
      ASSERT_EQ(FooterText(0), u"footer") << "the footer row is still the last row";
    }
    ASSERT_EQ(FooterText(1), u"5.00");
    const int rows = Grid->RowCount();
    Grid->FloatingFooter()->SetVisible(false);
    ASSERT_EQ(FooterText(0), u"footer") << "switching off touches nothing";
    // Lowering the count by one drops exactly the former footer row, and raising it again creates
    // a new row at the same index, where leftovers would show.
    Grid->SetRowCount(rows - 1);
    Grid->SetRowCount(rows);
    for (int col = 0; col < Grid->AllColCount(); ++col) {
      EXPECT_EQ(Grid->GetGridCell(col, rows - 1), u"") << "column " << col;
      // The stored kind is checked as well as the text, since a kind left behind would fill the
      // cell again at a later calculation.
      EXPECT_FALSE(Grid->HasCellProperties(col, rows - 1) &&
                   Grid->GetCellProperties(col, rows - 1)->CalcKind() != FooterCalc::None)
          << "column " << col;
    }
    CheckGridInvariants(Grid);
  }
}

TEST(FooterTemplate, PlaceholdersTakeTheCellText) {
  struct Case {
    const char16_t* text;
    const char16_t* expanded;
  };
  // A placeholder runs from "<#" to the next ">". Blanks before the number are accepted, a closed
  // placeholder without a valid number vanishes, and one that is not closed stays as text. In
  // "<<#1>>" the outer signs are plain text, hence "<[1]>".
  const Case cases[] = {
      {u"Name: <#2>!", u"Name: [2]!"},
      {u"<#1><#2>", u"[1][2]"},
      {u"a<#x>b", u"ab"},
      {u"<#>", u""},
      {u"no placeholders", u"no placeholders"},
      {u"total <#2", u"total <#2"},
      {u"<#1> then <#3", u"[1] then <#3"},
      {u"<# 2>", u"[2]"},
      {u"<#2x>", u""},
      {u"<<#1>>", u"<[1]>"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    // The lambda stands in for the grid: it wraps the column number it is asked for in brackets,
    // so the output shows which column was looked up.
    const String out = ExpandFooterTemplate(c.text, [](int col) { return u"[" + IntToStr(col) + u"]"; });
    EXPECT_EQ(out, c.expanded) << ::testing::PrintToString(String(c.text));
  }
}

// The strip is drawn on its own canvas; a right-to-left grid mirrors the cells.
class FooterStripPaint : public GridFooter {
 public:
  // The widths are 60, 70, 80 and 90, so the columns start at 0, 60, 130 and 210 and end at 300.
  // The tests below take their points from these numbers.
  FooterStripPaint() {
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Grid->SetFixedCols(1);
    for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, 60 + 10 * c);
    Grid->FloatingFooter()->SetVisible(true);
    for (int c = 0; c < 4; ++c) Grid->SetGridCell(c, 5, u"Вкупно" + IntToStr(c));
  }
  // Repaints the strip with the log attached and returns the calls that draw the cell texts.
  // Update paints before the log is taken off again, so later paints do not reach it. Log keeps
  // the whole painting, and tests that look for lines call this just to fill it.
  std::vector<TDrawingCall> TextCalls() {
    Log.Clear();
    TFooterPanel* strip = Grid->FooterPanel();
    SetWindowPaintLog(strip->Handle(), &Log);
    strip->Invalidate();
    strip->Update();
    SetWindowPaintLog(strip->Handle(), nullptr);
    std::vector<TDrawingCall> texts;
    for (const TDrawingCall& call : Log.Calls())
      if (call.Text.find(u"Вкупно") != String::npos) texts.push_back(call);
    return texts;
  }
  TDrawingLog Log;
};

TEST_F(FooterStripPaint, CellsRunLeftToRightOrMirrored) {
  std::vector<TDrawingCall> ltr = TextCalls();
  ASSERT_EQ(ltr.size(), 4u) << Log.Dump();
  EXPECT_EQ(ltr.front().Text, u"Вкупно0");
  // The first argument is the text's x position. The cells are drawn in column order either way,
  // so it rises here and falls in the mirrored strip.
  for (size_t i = 1; i < ltr.size(); ++i) EXPECT_GT(ltr[i].Args[0], ltr[i - 1].Args[0]) << Log.Dump();

  Grid->SetBiDiMode(bdRightToLeft);
  std::vector<TDrawingCall> rtl = TextCalls();
  ASSERT_EQ(rtl.size(), 4u) << Log.Dump();
  EXPECT_EQ(rtl.front().Text, u"Вкупно0");
  for (size_t i = 1; i < rtl.size(); ++i) EXPECT_LT(rtl[i].Args[0], rtl[i - 1].Args[0]) << Log.Dump();
  EXPECT_GT(rtl.front().Args[0], Grid->FooterPanel()->ClientWidth() - 60)
      << "the fixed column sits at the right edge";
}

TEST_F(FooterStripPaint, TheBorderLineCoversThePaintedWidthOnly) {
  Grid->FloatingFooter()->SetBorderColor(clRed);
  TextCalls();
  const int columns = 60 + 70 + 80 + 90;
  bool found = false;
  for (const TDrawingCall& call : Log.Calls())
    if (call.Name == "LineTo" && call.PenColor == ColorToRGB(clRed)) {
      // The line runs from x = 0 to 299 for columns 300 wide in all, and does not go on over the
      // empty rest of the strip. The red pen tells it apart from other lines.
      found = true;
      // From (0, 0) to the painted width.
      EXPECT_EQ(call.Args, (std::vector<int32_t>{0, 0, columns - 1, 0})) << Log.Dump();
    }
  EXPECT_TRUE(found) << Log.Dump();
  Grid->FloatingFooter()->SetBorderColor(clNone);
  TextCalls();
  for (const TDrawingCall& call : Log.Calls())
    EXPECT_FALSE(call.Name == "LineTo" && call.PenColor == ColorToRGB(clRed));
}

TEST_F(FooterStripPaint, HintsAndClicksFindTheColumnUnderThePointer) {
  TFooterPanel* strip = Grid->FooterPanel();
  EXPECT_EQ(strip->ColumnAt(10), 0);
  // A column owns its left edge but not its right one: 60 belongs to column 1, 299 is the last
  // point of column 3, and 300 is past the columns.
  EXPECT_EQ(strip->ColumnAt(60), 1);
  EXPECT_EQ(strip->ColumnAt(299), 3);
  EXPECT_EQ(strip->ColumnAt(300), -1);
  std::vector<std::pair<int, int>> clicks;
  Grid->OnClickCell = [&](TObject*, int r, int c) { clicks.emplace_back(r, c); };
  Grid->OnGridHint = [&](TObject*, int r, int c, String& hint) {
    hint = u"Колона " + IntToStr(c) + u" ред " + IntToStr(r);
  };
  THintInfo info;
  // x = 140 lies in column 2, which spans 130 to 209.
  info.CursorPos = {140, 5};
  EXPECT_EQ(strip->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 1)
      << "hints off: suppressed";
  // The text is filled in even when the answer 1 suppresses the hint, but the strip remembers a
  // hint column only once hints are on.
  EXPECT_EQ(info.HintStr, u"Колона 2 ред 5");
  EXPECT_EQ(strip->HintColumn(), -1);
  Grid->FloatingFooter()->SetShowHint(true);
  EXPECT_EQ(strip->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(strip->HintColumn(), 2);
  strip->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(strip->HintColumn(), -1);
  strip->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 5));
  strip->Perform(WM_LBUTTONUP, 0, MAKELPARAM(140, 5));
  // The handler gets the row first and then the column: footer row 5, column 2.
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{5, 2}}));
}

// Read from the right, the strip mirrors its cells: a click, a hint and the top line go by the
// cell drawn at the point, not by the one a left-to-right strip would have there.
TEST_F(FooterStripPaint, ARightToLeftStripFindsTheColumnDrawnUnderThePointer) {
  Grid->SetBiDiMode(bdRightToLeft);
  TFooterPanel* strip = Grid->FooterPanel();
  const int w = strip->ClientWidth();
  const int columns = 60 + 70 + 80 + 90;
  // More than 320 pixels put the left edge of the columns beyond x = 20, so the point at x = 5
  // below is sure to miss them.
  ASSERT_GT(w, columns + 20) << "room left of the columns";
  // Columns 0..3 are 60, 70, 80 and 90 wide, laid out from the right edge.
  EXPECT_EQ(strip->ColumnAt(w - 10), 0);
  // Column 0 takes the 60 pixels from w - 60 to w - 1, so w - 61 is the first point of column 1,
  // and w - 300 the last of column 3.
  EXPECT_EQ(strip->ColumnAt(w - 61), 1);
  EXPECT_EQ(strip->ColumnAt(w - columns), 3);
  EXPECT_EQ(strip->ColumnAt(w - columns - 1), -1);
  EXPECT_EQ(strip->ColumnAt(5), -1) << "left of the columns lies nothing";
  std::vector<std::pair<int, int>> clicks;
  Grid->OnClickCell = [&](TObject*, int r, int c) { clicks.emplace_back(r, c); };
  Grid->FloatingFooter()->SetShowHint(true);
  THintInfo info;
  // Mirrored, this point is 139 pixels in from the right edge, inside column 2, which covers 130
  // to 209 from that side.
  info.CursorPos = {w - 140, 5};
  strip->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(strip->HintColumn(), 2);
  strip->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w - 140, 5));
  strip->Perform(WM_LBUTTONUP, 0, MAKELPARAM(w - 140, 5));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{5, 2}}));

  Grid->FloatingFooter()->SetBorderColor(clRed);
  TextCalls();
  bool found = false;
  for (const TDrawingCall& call : Log.Calls())
    if (call.Name == "LineTo" && call.PenColor == ColorToRGB(clRed)) {
      found = true;
      // The line is the left-to-right one mirrored: its ends 0 and 299 become w and w - 299, given
      // with the smaller x first.
      EXPECT_EQ(call.Args, (std::vector<int32_t>{w - (columns - 1), 0, w, 0}))
          << "over the cells at the right edge";
    }
  EXPECT_TRUE(found) << Log.Dump();
}

}  // namespace
}  // namespace advgridtest

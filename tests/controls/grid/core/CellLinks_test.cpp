// What the grid takes from components linked to it and gives back: the wide and unit
// edit-button editors' relays, the cell checker's two steps and the watch on its freeing, the
// drag-scroll settings objects, and equal-cell merging.
#include "controls/grid/editing/Editors.h"
#include "controls/grid/widgets/asgcheck.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, EditButtonEditorsReportToTheGridForTheFocusedCell) {
  Fill(5, 5);
  Grid->FocusCell(2, 3);
  std::vector<std::string> heard;
  // Without handlers nothing is reported and nothing changes.
  TGridUniEditBtn* wide = Grid->GridUniEditBtn();
  wide->SetText(u"до");
  wide->OnClickBtn(wide);
  EXPECT_EQ(wide->Text(), u"до");
  Grid->OnWideEllipsClick = [&](TObject*, int ACol, int ARow, String& S) {
    heard.push_back("wide " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
                    UTF8Encode(S));
    S = u"после";
  };
  Grid->OnUnitChanged = [&](TObject*, int ACol, int ARow, const String& unit) {
    heard.push_back("unit " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
                    UTF8Encode(unit));
  };
  wide->OnClickBtn(wide);
  EXPECT_EQ(wide->Text(), u"после") << "the handler's text goes back into the editor";
  TGridUnitEditBtn* unit = Grid->GridUnitEditBtn();
  unit->Units()->Add(u"kg");
  unit->Units()->Add(u"g");
  unit->SetUnitID(u"kg");
  unit->Perform(WM_COMMAND, 2, 0);  // the unit menu's second item
  unit->Perform(WM_COMMAND, 2, 0);  // the same unit again changes nothing
  EXPECT_EQ(heard, (std::vector<std::string>{"wide 2,3 до", "unit 2,3 g"}));
}

// A checker that upper-cases the value and wraps it in stars to mark it.
class TShoutingChecker : public TZozIvozedOrerCheck {
 public:
  using TZozIvozedOrerCheck::TZozIvozedOrerCheck;
  String Correct(int, int, const String& value) override { return AnsiUpperCase(value); }
  String MarkError(int, int, const String& value) override { return u"*" + value + u"*"; }
};

TEST_F(TAdvGridTest, TheCellCheckerCorrectsAndMarksOnlyWhatItIsAskedTo) {
  Fill(4, 4);
  struct Case {
    bool AutoCorrect, AutoMarkError;
    String Corrected, Marked;
  } cases[] = {
      {false, false, u"мир", u"мир"},
      {true, false, u"МИР", u"мир"},
      {false, true, u"мир", u"*мир*"},
      {true, true, u"МИР", u"*мир*"},
  };
  auto* checker = new TShoutingChecker(Form);
  Grid->SetCellChecker(checker);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.AutoCorrect) + std::to_string(c.AutoMarkError));
    checker->SetAutoCorrect(c.AutoCorrect);
    checker->SetAutoMarkError(c.AutoMarkError);
    String value = u"мир";
    Grid->CheckerCorrect(1, 1, value);
    EXPECT_EQ(value, c.Corrected);
    value = u"мир";
    Grid->CheckerMarkError(1, 1, value);
    EXPECT_EQ(value, c.Marked);
  }
  // A freed checker is forgotten: the grid neither calls it nor keeps its address.
  delete checker;
  EXPECT_EQ(Grid->CellChecker(), nullptr);
  String value = u"мир";
  Grid->CheckerCorrect(1, 1, value);
  Grid->CheckerMarkError(1, 1, value);
  EXPECT_EQ(value, u"мир");
}

// An edit's validation runs the checker around the program's handler: the correction before it
// (the handler sees the corrected value), the error mark after it (stored with the value).
TEST_F(TAdvGridTest, AnEditedValueIsCorrectedBeforeTheHandlerAndMarkedAfterIt) {
  Fill(4, 4);
  auto* checker = new TShoutingChecker(Form);
  checker->SetAutoCorrect(true);
  checker->SetAutoMarkError(true);
  Grid->SetCellChecker(checker);
  String seen;
  Grid->OnCellValidate = [&](TObject*, int, int, String& value, bool&) { seen = value; };
  Grid->FocusCell(1, 1);
  Grid->RememberCellValue(1, 1);
  Grid->EditState().BeginEdit();
  EXPECT_TRUE(Grid->ValidateCell(u"мир"));
  EXPECT_EQ(UTF8Encode(seen), "МИР");
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "*МИР*");
  Grid->SetCellChecker(nullptr);
  delete checker;
}

TEST_F(TAdvGridTest, DragScrollSettingsAreObjectsThatCopy) {
  TDragScrollOptions* options = Grid->DragScrollOptions();
  EXPECT_EQ(options->Delays()->InitialDelay(), 1000);
  EXPECT_EQ(options->Delays()->RepeatDelay(), 250);
  EXPECT_EQ(options->Margins()->TopMargin(), 50);
  EXPECT_EQ(options->Margins()->RightMargin(), 50);
  TDragScrollMargins margins;
  margins.SetTopMargin(7);
  margins.SetLeftMargin(9);
  options->SetMargins(&margins);
  margins.SetTopMargin(70);
  EXPECT_EQ(options->Margins()->TopMargin(), 7) << "copied, not linked";
  EXPECT_EQ(options->Margins()->LeftMargin(), 9);
  TDragScrollDelays delays;
  delays.SetInitialDelay(400);
  options->SetDelays(&delays);
  auto* other = new TTestAdvGrid(Form);
  other->DragScrollOptions()->Assign(options);
  EXPECT_EQ(other->DragScrollOptions()->Delays()->InitialDelay(), 400);
  EXPECT_EQ(other->DragScrollOptions()->Margins()->LeftMargin(), 9);
  // Another class is ignored.
  other->DragScrollOptions()->Margins()->Assign(&delays);
  EXPECT_EQ(other->DragScrollOptions()->Margins()->LeftMargin(), 9);
}

// A column's cells' merge: (row of the base, rows spanned) for each row, "-" for plain cells.
std::string MergeShape(TZozIvozedOrer* grid, int ACol) {
  std::string shape;
  for (int r = 0; r < grid->RowCount(); ++r) {
    TCellProperties* p = grid->GetGridObject(ACol, r);
    if (p && p->IsBaseCell() && p->CellSpanY() > 0)
      shape += std::to_string(p->CellSpanY() + 1);
    else if (p && !p->IsBaseCell())
      shape += "|";
    else
      shape += "-";
  }
  return shape;
}

TEST_F(TAdvGridTest, EqualCellsMergeWithinTheColumnsBeforeThem) {
  Grid->SetColCount(4);
  Grid->SetRowCount(9);
  const char16_t* region[] = {u"Регион", u"Север", u"Север", u"Север", u"Юг", u"Юг", u"Юг", u"Юг", u"Юг"};
  const char16_t* city[] = {u"Город", u"А", u"А", u"Б", u"Б", u"Б", u"В", u"В", u"В"};
  for (int r = 0; r < 9; ++r) {
    Grid->SetGridCell(1, r, region[r]);
    Grid->SetGridCell(2, r, city[r]);
  }
  Grid->SetGridCell(1, 0, u"Север");  // a fixed row never merges, even when it repeats
  Grid->EqualCellMergeColumns()->Add(1);
  EXPECT_EQ(MergeShape(Grid, 1), "-3||5||||");
  Grid->EqualCellMergeColumns()->Add(2);
  EXPECT_EQ(MergeShape(Grid, 1), "-3||5||||");
  // "Б" runs over rows 3 to 5 but the region changes between 3 and 4.
  EXPECT_EQ(MergeShape(Grid, 2), "-2|-2|3||");
  Check();
  // Footer rows stay out; unmerging leaves no range behind.
  Grid->SetFixedFooters(1);
  Grid->MergedColumnsChanged();
  EXPECT_EQ(MergeShape(Grid, 1), "-3||4|||-");
  Grid->UnmergeMergedColumns();
  EXPECT_EQ(MergeShape(Grid, 1), "---------");
  EXPECT_EQ(MergeShape(Grid, 2), "---------");
  EXPECT_EQ(Grid->MergeCount(), 0);
  Check();
}

TEST_F(TAdvGridTest, SetWindowTransparentAddsTheExtendedStyle) {
  const HWND window = Grid->Handle();
  const LONG_PTR before = GetWindowLongPtr(window, GWL_EXSTYLE);
  TZozIvozedOrer::SetWindowTransparent(window);
  EXPECT_EQ(GetWindowLongPtr(window, GWL_EXSTYLE), before | WS_EX_TRANSPARENT);
}

}  // namespace
}  // namespace advgridtest

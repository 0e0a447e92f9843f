// Row 0's check box over whole-row check boxes: checked when every shown data row is flagged,
// grey when some are, clear when none, read again after each change of the flags or the shown
// rows. Each case reads the box before the change, as a paint would, and after it.
#include <functional>
#include <string>

#include "controls/grid/core/CellGraphic.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// The box's state as painted, and the state the shown rows' flags call for.
std::string BoxState(TTestAdvGrid* grid) {
  const TCellGraphic* box = grid->GetCellGraphic(0, 0);
  if (!box) return "no box";
  if (box->CellAngle == 1) return "grey";
  return box->CellBoolean ? "checked" : "clear";
}

std::string StateOfFlags(TTestAdvGrid* grid) {
  const bool persistent = grid->MouseActions()->RowSelectPersistent();
  int flagged = 0;
  const int rows = grid->RowCount() - grid->FixedRows();
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    flagged += grid->GetRowSelect(persistent ? grid->RealRowIndex(r) : r);
  if (flagged == 0) return "clear";
  return flagged == rows ? "checked" : "grey";
}

TEST_F(TAdvGridTest, RowZerosCheckBoxFollowsTheShownRowsFlags) {
  using TStep = std::function<void(TTestAdvGrid*)>;
  const auto filterOn = [](const String& text) {
    return [text](TTestAdvGrid* g) {
      TFilterData* c = g->Filter()->Add();
      c->SetColumn(1);
      c->SetCondition(text);
      g->SetFilterActive(true);
    };
  };
  struct TCase {
    const char* Name;
    std::vector<int> Flagged;  // display rows flagged at the start (all shown)
    TStep Before;              // run before the box is first read
    TStep Change;
    const char* Expected;
  } cases[] = {
      {"the one unflagged row hidden", {1, 2, 3, 4}, nullptr,
       [](TTestAdvGrid* g) { g->HideRows(5, 5); }, "checked"},
      {"the unflagged row shown again", {1, 2, 3, 4}, [](TTestAdvGrid* g) { g->HideRows(5, 5); },
       [](TTestAdvGrid* g) { g->UnHideRowsAll(); }, "grey"},
      // The same number of rows before and after: only which rows are shown changed.
      {"one row shown, a flagged one hidden", {1, 2, 3, 4},
       [](TTestAdvGrid* g) { g->HideRows(5, 5); },
       [](TTestAdvGrid* g) {
         g->UnHideRowsAll();
         g->HideRows(1, 1);
       },
       "grey"},
      {"an empty row inserted", {1, 2, 3, 4, 5}, nullptr,
       [](TTestAdvGrid* g) { g->InsertRows(3, 1, true); }, "grey"},
      {"the unflagged row removed", {1, 2, 3, 4}, nullptr,
       [](TTestAdvGrid* g) { g->RemoveRows(5, 1); }, "checked"},
      {"a flagged row removed, an empty one inserted", {1, 2, 3, 4, 5}, nullptr,
       [](TTestAdvGrid* g) {
         g->RemoveRows(2, 1);
         g->InsertRows(2, 1, true);
       },
       "grey"},
      {"sorted", {1, 2}, nullptr,
       [](TTestAdvGrid* g) {
         g->SortSettings()->SetColumn(1);
         g->QSort();
       },
       "grey"},
      {"filtered down to the flagged rows", {4, 5}, nullptr, filterOn(u"<c"), "checked"},
      {"the filter taken off", {4, 5}, filterOn(u"<c"),
       [](TTestAdvGrid* g) { g->SetFilterActive(false); }, "grey"},
      {"every flag cleared", {1, 2}, nullptr, [](TTestAdvGrid* g) { g->ClearRowSelect(); },
       "clear"},
      {"the last flag set", {1, 2, 3, 4}, nullptr,
       [](TTestAdvGrid* g) { g->SetRowSelect(5, true); }, "checked"},
  };
  for (const bool persistent : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (persistent ? ", persistent flags" : ", display flags"));
      Grid->Filter()->Clear();
      Grid->SetFilterActive(false);
      Grid->UnHideRowsAll();
      Grid->ClearRowSelect();
      Fill(3, 6);
      // Column 1 holds e, d, c, b, a from row 1 down.
      for (int r = 1; r < 6; ++r) Grid->SetGridCell(1, r, String(1, char16_t(u'a' + 5 - r)));
      Grid->MouseActions()->SetDisjunctRowSelect(true);
      Grid->MouseActions()->SetRowSelectPersistent(persistent);
      Grid->MouseActions()->SetHotmailRowSelect(true);
      for (int r : c.Flagged) Grid->SetRowSelect(r, true);
      if (c.Before) c.Before(Grid);
      EXPECT_EQ(BoxState(Grid), StateOfFlags(Grid)) << "before";
      c.Change(Grid);
      EXPECT_EQ(StateOfFlags(Grid), c.Expected) << "the case's own premise";
      EXPECT_EQ(BoxState(Grid), c.Expected);
      Check();
    }
  }
  Grid->MouseActions()->SetHotmailRowSelect(false);
}

}  // namespace
}  // namespace advgridtest

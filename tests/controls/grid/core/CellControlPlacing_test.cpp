// The controls in cells on screen: whatever takes a control's cell out of view (a scroll, its row
// hidden, filtered, sorted or removed away, a lowered row count, its column moved, removed or
// hidden, a grouping) hides the control, and whatever brings a cell into view shows its control
// over the cell. A control the program hid stays hidden wherever its cell goes.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct Boxes {
  TCheckBox* Near = nullptr;    // column 2, row 3: in view at the start
  TCheckBox* Far = nullptr;     // column 2, row 40: below the view at the start
  TCheckBox* Right = nullptr;   // column 5, row 4: right of the view at the start
  TCheckBox* Hidden = nullptr;  // column 3, row 5: hidden by the program
};

// 60 rows and columns wide enough that the last two columns lie right of the view.
class Placing : public GridInputCase {
 public:
  Placing() {
    Grid->SetDefaultColWidth(110);
    Grid->SetRowCount(60);
    Fill();
    Put(Box.Near, 2, 3);
    Put(Box.Far, 2, 40);
    Put(Box.Right, 5, 4);
    Put(Box.Hidden, 3, 5);
    Box.Hidden->SetVisible(false);
    Grid->UpdateCellControls(false);
  }
  void Put(TCheckBox*& box, int col, int row) {
    box = new TCheckBox(Grid);
    box->SetParent(Grid);
    Grid->CellControls()->AddControl(col, row, box);
  }
  Boxes Box;
};

// The control's cell (as the grid lists it) on screen, or an empty rectangle when out of view or
// out of the grid.
TRect CellOnScreen(TZozIvozedOrer* grid, TControl* control) {
  AdvUtil::TControlList* list = grid->CellControls();
  for (int i = 0; i < list->Count(); ++i) {
    const AdvUtil::TControlItem* item = list->GetItem(i);
    if (item->Control != control) continue;
    if (grid->IsHiddenRow(item->Y) || grid->IsHiddenColumn(item->X)) return {};
    return grid->CellRect(grid->GetDisplCol(item->X), grid->DisplRowIndex(item->Y));
  }
  return {};
}

// Shown exactly when its cell is in view, and then over the cell.
bool ExpectPlaced(TZozIvozedOrer* grid, TControl* control, const char* name) {
  SCOPED_TRACE(name);
  const TRect cell = CellOnScreen(grid, control);
  if (IsRectEmpty(cell)) {
    EXPECT_FALSE(control->Visible()) << "a control whose cell is out of view shows";
    return false;
  }
  EXPECT_TRUE(control->Visible()) << "a control whose cell is in view is hidden";
  EXPECT_EQ(control->BoundsRect(), Rect(cell.Left - 1, cell.Top - 1, cell.Right, cell.Bottom))
      << "the control is not over its cell";
  return true;
}

// Which of Near, Far and Right show after the step: "NFR" with "-" for a hidden one.
std::string ExpectAllPlaced(Placing& t) {
  std::string shown;
  shown += ExpectPlaced(t.Grid, t.Box.Near, "Near") ? 'N' : '-';
  shown += ExpectPlaced(t.Grid, t.Box.Far, "Far") ? 'F' : '-';
  shown += ExpectPlaced(t.Grid, t.Box.Right, "Right") ? 'R' : '-';
  EXPECT_FALSE(t.Box.Hidden->Visible()) << "the control the program hid shows";
  advgridtest::CheckGridInvariants(t.Grid);
  return shown;
}

TEST(GridCellControlPlacing, AControlShowsExactlyWhileItsCellIsInView) {
  using Step = std::function<void(Placing&)>;
  const std::vector<std::tuple<const char*, Step, const char*>> cases = {
      {"scrolled down", [](Placing& t) { t.Grid->SetTopRow(35); }, "-F-"},
      {"scrolled down and back",
       [](Placing& t) {
         t.Grid->SetTopRow(35);
         t.Grid->SetTopRow(1);
       },
       "N--"},
      {"scrolled right", [](Placing& t) { t.Grid->SetLeftCol(3); }, "--R"},
      {"scrolled past the program's hidden one and back",
       [](Placing& t) {
         t.Grid->SetTopRow(6);
         t.Grid->SetTopRow(1);
       },
       "N--"},
      {"its row hidden", [](Placing& t) { t.Grid->HideRows(3, 3); }, "---"},
      {"rows above hidden", [](Placing& t) { t.Grid->HideRows(2, 35); }, "-F-"},
      {"filtered",
       [](Placing& t) {
         t.Grid->Filter()->FindColumnFilter(1)->SetCondition(u"c1r40");
         t.Grid->SetFilterActive(true);
       },
       "-F-"},
      {"sorted",
       [](Placing& t) {
         t.Grid->SetGridCell(1, 40, u"a");
         t.Grid->SetGridCell(1, 3, u"z");
         t.Grid->SortSettings()->SetColumn(1);
         t.Grid->QSort();
       },
       "-F-"},
      {"rows above removed", [](Placing& t) { t.Grid->RemoveRows(4, 33); }, "NF-"},
      {"its row removed", [](Placing& t) { t.Grid->RemoveRows(3, 1); }, "---"},
      {"RowCount lowered under it",
       [](Placing& t) {
         t.Grid->SetTopRow(35);
         t.Grid->SetRowCount(38);
       },
       "---"},
      {"its column moved out of view, another's brought in", [](Placing& t) { t.Grid->MoveColumn(2, 5); },
       "--R"},
      {"its column hidden and shown again",
       [](Placing& t) {
         t.Grid->HideColumn(2);
         t.Grid->UnHideColumns(2, 2);
       },
       "N--"},
      {"its column removed, another's brought in", [](Placing& t) { t.Grid->RemoveCols(1, 2); }, "--R"},
      {"its column hidden, another's brought in",
       [](Placing& t) {
         t.Grid->HideColumn(2);
         t.Grid->HideColumn(3);
       },
       "--R"},
      {"grouped, its row pushed out of view", [](Placing& t) { t.Grid->Group(1); }, "---"},
  };
  for (const auto& [name, step, shown] : cases) {
    SCOPED_TRACE(name);
    Placing t;
    ASSERT_EQ(ExpectAllPlaced(t), "N--") << "the controls are not placed at the start";
    step(t);
    EXPECT_EQ(ExpectAllPlaced(t), shown);
  }
}

// A control taken out of its cell and freed leaves nothing behind that the next placing touches
// (the sanitizer build sees a freed one touched).
TEST(GridCellControlPlacing, AFreedControlIsNotTouchedAgain) {
  using Step = std::function<void(Placing&, TCheckBox*)>;
  const std::vector<std::pair<const char*, Step>> cases = {
      {"its item deleted",
       [](Placing& t, TCheckBox*) {
         // The list hands a deleted item back to its caller, who frees it.
         AdvUtil::TControlItem* item = t.Grid->CellControls()->GetItem(0);
         t.Grid->CellControls()->Delete(0);
         delete item;
       }},
      {"its record removed", [](Placing& t, TCheckBox*) { t.Grid->RemoveRows(3, 1); }},
      {"its cell given no control",
       [](Placing& t, TCheckBox*) { t.Grid->GetCellProperties(2, 3)->SetControl(nullptr); }},
      {"its cell given another control",
       [](Placing& t, TCheckBox*) {
         auto* other = new TCheckBox(t.Grid);
         other->SetParent(t.Grid);
         t.Grid->CellControls()->AddControl(2, 3, other);
       }},
      {"the list cleared", [](Placing& t, TCheckBox*) { t.Grid->CellControls()->Clear(); }},
  };
  for (const auto& [name, step] : cases) {
    SCOPED_TRACE(name);
    Placing t;
    TCheckBox* near = t.Box.Near;
    ASSERT_TRUE(near->Visible());
    step(t, near);
    delete near;
    t.Grid->SetTopRow(35);
    t.Grid->SetTopRow(1);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

}  // namespace
}  // namespace advgridinput

// What a left press and a drag report, by hand: a click on a cell the program declares fixed is
// only reported (not on the row a fixed-last-row footer shows), the grid's own OnMouseDown hears
// one modifier, a drag reports its selection as it grows, and a click notes the focused cell for
// the next edit.
#include <string>
#include <vector>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::vector<std::string> Entries(const std::vector<std::string>& events, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

class PressReportsRepaintCase : public RepaintGrid {
  void TestBody() override {}
};

// A cell declared fixed inside the normal cells is clicked, not selected. The last row under a
// fixed-last-row footer is declared fixed as well, but shows the footer's values: a click there
// is no click on a cell; without that footer the same declared row is clicked.
TEST(GridPressReports, ADeclaredFixedCellIsOnlyClickedButNotTheFootersRow) {
  for (const bool footer : {true, false}) {
    SCOPED_TRACE(footer ? "fixed-last-row footer" : "no footer");
    GridInputCase t;
    const int last = GridInput::kRows - 1;
    t.Grid->OnIsFixedCell = [last](TObject*, int ARow, int ACol, bool& isFixed) {
      isFixed = (ACol == 3 && ARow == 4) || ARow == last;
    };
    if (footer) {
      t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
      t.Grid->FloatingFooter()->SetVisible(true);
      t.RunScript();
    }
    t.Grid->FocusCell(1, 1);
    t.ClickCell(3, 4);
    EXPECT_EQ(Entries(t.Events, "ClickCell"), (std::vector<std::string>{"ClickCell 3,4"}));
    EXPECT_EQ(t.Grid->Selection(), (TGridRect{1, 1, 1, 1})) << "no selection";
    t.Events.clear();
    t.ClickAt(t.CellPoint(3, last, 8, 4));
    EXPECT_EQ(Entries(t.Events, "ClickCell"),
              footer ? std::vector<std::string>{}
                     : std::vector<std::string>{"ClickCell 3," + std::to_string(last)});
    EXPECT_EQ(t.Grid->Selection(), (TGridRect{1, 1, 1, 1}));
  }
}

// The press zones that fire OnMouseDown themselves report a single modifier: Alt (either key)
// over Shift over Ctrl.
TEST(GridPressReports, TheGridsOwnMouseDownHearsOneModifier) {
  struct TPath {
    const char* Name;
    std::function<TPoint(GridInput&)> Setup;
  };
  const TPath paths[] = {
      {"check box",
       [](GridInput& t) {
         t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
         t.Grid->AddCheckBox(2, 4, false, false);
         return t.CellPoint(2, 4);
       }},
      {"node glyph",
       [](GridInput& t) {
         t.Grid->AddNode(2, 4);
         // The glyph stands at the left of column 0.
         return t.CellPoint(0, 2, 8);
       }},
      {"grouped column 0",
       [](GridInput& t) {
         for (int r = 1; r < GridInput::kRows; ++r) t.Grid->SetGridCell(2, r, r % 2 ? u"A" : u"B");
         t.Grid->Group(2);
         int row = t.Grid->FixedRows();
         while (t.Grid->IsNode(row)) ++row;
         return t.CellPoint(0, row);
       }},
      {"drag source",
       [](GridInput& t) {
         t.Grid->DragDropSettings()->SetOleDropSource(true);
         t.Grid->FocusCell(2, 4);
         return t.CellPoint(2, 4);
       }},
  };
  struct TMods {
    std::vector<uint16_t> Keys;
    std::string Heard;
  };
  const TMods mods[] = {
      {{}, "[]"},
      {{VK_CONTROL}, "[Ctrl]"},
      {{VK_SHIFT}, "[Shift]"},
      {{VK_CONTROL, VK_SHIFT}, "[Shift]"},
      {{VK_CONTROL, VK_LMENU}, "[Alt]"},
      {{VK_SHIFT, VK_RMENU}, "[Alt]"},
  };
  for (const TPath& path : paths) {
    SCOPED_TRACE(path.Name);
    GridInputCase t;
    const TPoint at = path.Setup(t);
    t.Grid->OnMouseDown = [&t](TObject*, TMouseButton, TShiftState shift, int, int) {
      t.Note("MouseDown " + ShiftText(shift));
    };
    for (const TMods& m : mods) {
      SCOPED_TRACE(m.Heard);
      t.Events.clear();
      t.ClickAt(at, m.Keys);
      EXPECT_EQ(Entries(t.Events, "MouseDown"), (std::vector<std::string>{"MouseDown " + m.Heard}))
          << t.Log();
    }
  }
}

// A drag selecting cells reports each new selection while the button is still held, after the
// grid has painted it (EnhRowColMove); the release reports nothing again.
TEST(GridPressReports, ADragReportsItsSelectionAsItGrows) {
  PressReportsRepaintCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
  ASSERT_TRUE(t.Grid->EnhRowColMove());
  t.Grid->FocusCell(1, 1);
  t.Painted();
  std::vector<TGridRect> reports;
  bool paintedWhenHeard = true;
  t.Grid->OnSelectionChanged = [&](TObject*, int l, int tp, int r, int b) {
    reports.push_back({l, tp, r, b});
    t.Snapshot();
    if (t.AnyDirty()) paintedWhenHeard = false;
  };
  size_t heardWhileHeld = 0;
  t.DragCells(t.CellPoint(1, 1), t.CellPoint(3, 4), [&] { heardWhileHeld = reports.size(); });
  ASSERT_GE(heardWhileHeld, 2u) << "reported during the drag";
  EXPECT_EQ(reports[heardWhileHeld - 1], (TGridRect{1, 1, 3, 4}));
  EXPECT_EQ(reports.size(), heardWhileHeld) << "the release has nothing new to report";
  EXPECT_TRUE(paintedWhenHeard) << "the selection was painted before it was reported";
}

// OnClick comes first; then the focused cell's text, as the handler may have set it, is what the
// next edit is compared with.
TEST(GridPressReports, AClickNotesTheFocusedCellAfterOnClick) {
  GridInputCase t;
  t.Grid->OnClick = [&t](TObject*) { t.Grid->SetGridCell(t.Grid->Col(), t.Grid->Row(), u"picked"); };
  t.ClickCell(3, 4);
  EXPECT_EQ(t.Grid->EditState().EditCol, 3);
  EXPECT_EQ(t.Grid->EditState().EditRow, 4);
  EXPECT_EQ(t.Grid->EditState().EditStartText, u"picked");
}

}  // namespace
}  // namespace advgridinput

// The selection resizer through injected presses, moves and releases: the handle's cross cursor,
// the drag that stretches the selection, its events and the paste of the copy into the stretched
// selection; the Ctrl release on an armed drag source that only toggles its row; and the
// list-view look's hot header, which cells a move, a press and leaving the grid repaint.
#include <set>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/HeadlessBackEnd.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::string GridRectText(const TGridRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}

class GridResizer : public GridInput {
 public:
  GridResizer() {
    Grid->SetSelectionRectangle(true);
    Grid->SetSelectionResizer(true);
    Grid->Navigation()->SetAllowSmartClipboard(true);
    Clipboard()->SetAsText(u"untouched");
    Grid->OnSelectionResize = [this](TObject*, const TGridRect& from, const TGridRect& to) {
      Note("Resize " + GridRectText(from) + " " + GridRectText(to));
    };
    Grid->OnSelectionResized = [this](TObject*, const TGridRect& from, const TGridRect& to) {
      Note("Resized " + GridRectText(from) + " " + GridRectText(to));
    };
    // Every pasted cell tells whether the resizer's paste flag was up.
    Grid->OnClipboardAfterPasteCell = [this](TObject*, int ACol, int ARow, const String&) {
      Note("Pasted " + std::to_string(ACol) + "," + std::to_string(ARow) +
           (Grid->ResizePasting() ? " by resizer" : ""));
    };
  }
  // Inside the 4-pixel mark at the bottom-right corner of a cell.
  TPoint HandleOf(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    return {r.Right - 2, r.Bottom - 2};
  }
  bool CrossShownAt(TPoint p) {
    MoveTo(p);
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    return GetCursor() == CreateNamedCursor(u"8012");
  }
  // A press, four moves and a release, with the invariants checked after every step.
  void Drag(TPoint from, TPoint to) {
    MoveTo(from);
    advgridtest::CheckGridInvariants(Grid);
    ButtonAt(from, true);
    for (int step = 1; step <= 4; ++step) {
      MoveTo({from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4});
      advgridtest::CheckGridInvariants(Grid);
    }
    ButtonAt(to, false);
    Script().AdvanceBy(1000);
    RunScript();
  }
  std::vector<String> Block(int left, int top, int right, int bottom) {
    std::vector<String> out;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) out.push_back(Grid->GetGridCell(c, r));
    return out;
  }
};

class GridResizerCase : public GridResizer {
  void TestBody() override {}
};

// Dragging the handle two rows down and one column right: the events carry the selection taken
// and the one reached, and the copied row repeats over the new rows (the paste repeats a one-row
// block down a selection; the extra column keeps its text). With goEditing or RangeSelectAndEdit
// the base grid's press is left out and the grid enters selecting itself; the moves stretch the
// selection all the same.
TEST(GridSelectionResizer, DraggingTheHandlePastesTheCopyIntoTheStretchedSelection) {
  enum Editing { NoEditing, GoEditing, RangeSelectAndEdit };
  for (const Editing editing : {NoEditing, GoEditing, RangeSelectAndEdit}) {
    SCOPED_TRACE(editing);
    GridResizerCase t;
    TZozIvozedOrer* grid = t.Grid;
    if (editing == GoEditing)
      grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    else if (editing == RangeSelectAndEdit)
      grid->MouseActions()->SetRangeSelectAndEdit(true);
    else
      grid->Navigation()->SetAllowClipboardAlways(true);
    grid->SetSelection({1, 1, 2, 1});
    t.RunScript();

    EXPECT_TRUE(t.CrossShownAt(t.HandleOf(2, 1)));
    EXPECT_EQ(grid->PointerZone(), 5);
    EXPECT_FALSE(t.CrossShownAt(t.CellPoint(2, 1))) << "the middle of the cell is no handle";

    t.Drag(t.HandleOf(2, 1), t.CellPoint(3, 3));
    EXPECT_EQ(GridRectText(grid->Selection()), "1,1-3,3");
    EXPECT_FALSE(grid->SelectionResizing());
    EXPECT_FALSE(grid->ResizePasting());
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_EQ(Clipboard()->AsText(), u"c1r1\tc2r1") << "the copy taken at the press";
    EXPECT_EQ(t.Block(1, 1, 3, 3), (std::vector<String>{u"c1r1", u"c2r1", u"c3r1",  //
                                                        u"c1r1", u"c2r1", u"c3r2",  //
                                                        u"c1r1", u"c2r1", u"c3r3"}));
    EXPECT_EQ(t.Block(1, 4, 3, 4), (std::vector<String>{u"c1r4", u"c2r4", u"c3r4"}));
    EXPECT_EQ(t.Log(),
              "Resize 1,1-2,1 1,1-3,3; "
              "Pasted 1,1 by resizer; Pasted 2,1 by resizer; "
              "Pasted 1,2 by resizer; Pasted 2,2 by resizer; "
              "Pasted 1,3 by resizer; Pasted 2,3 by resizer; "
              "Resized 1,1-2,1 1,1-3,3; ");
    advgridtest::CheckGridInvariants(grid);
  }
}

// Without both settings, or away from the handle, the same drag is a plain range selection from
// the pressed cell: nothing is copied, pasted or reported but the click.
TEST(GridSelectionResizer, NoResizeWithoutTheHandle) {
  struct Case {
    const char* name;
    bool rectangle, resizer;
    bool onHandle;
  };
  for (const Case& c :
       {Case{"no selection rectangle", false, true, true}, Case{"no resizer", true, false, true},
        Case{"pressed beside the handle", true, true, false}}) {
    SCOPED_TRACE(c.name);
    GridResizerCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->SetSelectionRectangle(c.rectangle);
    grid->SetSelectionResizer(c.resizer);
    grid->Navigation()->SetAllowClipboardAlways(true);
    grid->SetSelection({1, 1, 2, 1});
    t.RunScript();
    const TPoint from = c.onHandle ? t.HandleOf(2, 1) : t.CellPoint(2, 1);
    EXPECT_FALSE(t.CrossShownAt(from));
    EXPECT_NE(t.Grid->PointerZone(), 5);
    t.Drag(from, t.CellPoint(3, 3));
    EXPECT_EQ(GridRectText(grid->Selection()), "2,1-3,3");
    EXPECT_EQ(Clipboard()->AsText(), u"untouched");
    EXPECT_EQ(t.Block(1, 2, 2, 3), (std::vector<String>{u"c1r2", u"c2r2", u"c1r3", u"c2r3"}));
    EXPECT_EQ(t.Log(), "ClickCell 2,1; ");
  }
}

// The handle held below the grid's bottom edge scrolls the view on, as a range selection dragged
// there does, and the stretched selection follows into the rows scrolled in.
TEST(GridSelectionResizer, TheHandleHeldPastTheBottomEdgeScrollsTheView) {
  GridResizerCase t;
  TZozIvozedOrer* grid = t.Grid;
  grid->SetRowCount(60);
  t.Fill();
  grid->Navigation()->SetAllowClipboardAlways(true);
  const int last = grid->TopRow() + grid->VisibleRowCount() - 1;
  grid->SetSelection({1, last - 1, 2, last - 1});
  t.RunScript();
  const TPoint from = t.HandleOf(2, last - 1);
  ASSERT_TRUE(t.CrossShownAt(from));
  t.ButtonAt(from, true);
  ASSERT_TRUE(grid->SelectionResizing());
  const TPoint below{from.X, grid->ClientHeight() + 30};
  t.MoveTo(below);
  t.Script().AdvanceBy(2000);
  t.RunScript();
  const int topRow = grid->TopRow();
  const TGridRect reached = grid->Selection();
  t.ButtonAt(below, false);
  t.Script().AdvanceBy(1000);
  t.RunScript();
  EXPECT_GT(topRow, 1);
  EXPECT_EQ(reached.Top, last - 1);
  EXPECT_GE(reached.Bottom, topRow + grid->VisibleRowCount() - 2) << GridRectText(reached);
  EXPECT_EQ(GridRectText(grid->Selection()), GridRectText(reached)) << "kept by the release";
  EXPECT_FALSE(grid->SelectionResizing());
  advgridtest::CheckGridInvariants(grid);
}

std::string FlaggedRowsText(TZozIvozedOrer* grid) {
  std::string out;
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (grid->GetRowSelect(r)) out += std::to_string(r) + " ";
  return out;
}

// With disjunct rows a flagged row is a selected one: a press on it arms a drag of the drag
// source. Released without a drag, a Ctrl click (any click with DisjunctRowSelectNoCtrl) takes
// the row out of the set, reports the release as a Ctrl one and ends there: the other flagged
// rows and the selection stay. A plain click selects the cell and the flags follow it alone.
TEST(GridDragSourceRelease, ACtrlReleaseTogglesTheRowAlone) {
  struct Case {
    const char* name;
    bool noCtrl;
    std::vector<uint16_t> mods;
    const char* flagged;
    const char* selection;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"Ctrl", false, {VK_CONTROL}, "5 ", "2,5-2,5", "ClickCell 2,3; MouseUp [Ctrl]; "},
      {"DisjunctRowSelectNoCtrl", true, {}, "5 ", "2,5-2,5", "ClickCell 2,3; MouseUp [Ctrl]; "},
      {"plain click", false, {}, "3 ", "2,3-2,3", "ClickCell 2,3; MouseUp []; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    TZozIvozedOrer* grid = t.Grid;
    grid->MouseActions()->SetDisjunctRowSelect(true);
    grid->MouseActions()->SetDisjunctRowSelectNoCtrl(c.noCtrl);
    grid->DragDropSettings()->SetOleDropSource(true);
    grid->OnKeyDown = nullptr;
    grid->OnMouseUp = [&t](TObject*, TMouseButton, TShiftState shift, int, int) {
      t.Note("MouseUp " + ShiftText(shift));
    };
    grid->SetSelection({2, 5, 2, 5});
    grid->ClearRowSelect();
    grid->SetRowSelect(3, true);
    grid->SetRowSelect(5, true);
    t.RunScript();

    const TPoint p = t.CellPoint(2, 3);
    for (uint16_t m : c.mods) InjectKey(m, true);
    t.MoveTo(p);
    t.ButtonAt(p, true);
    EXPECT_TRUE(grid->OleDragArmed());
    t.ButtonAt(p, false);
    for (uint16_t m : c.mods) InjectKey(m, false);
    t.RunScript();
    EXPECT_FALSE(grid->OleDragArmed());
    EXPECT_EQ(FlaggedRowsText(grid), c.flagged);
    EXPECT_EQ(GridRectText(grid->Selection()), c.selection);
    EXPECT_EQ(t.Log(), c.log);
    advgridtest::CheckGridInvariants(grid);
  }
}

// The list-view look follows the cell under the pointer: a move repaints the header left and the
// header entered, never a normal cell; a press draws the hot header pressed until the release;
// leaving the grid forgets it and repaints it.
class ListViewGrid : public RepaintGrid {
 public:
  ListViewGrid() {
    Grid->SetLook(TGridLook::glListView);
    Grid->OnMouseMove = [this](TObject*, TShiftState, int, int) { Snapshot(); };
    Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Snapshot(); };
    RunScript();
  }
};

using THeader = TZozIvozedOrer::TListViewHeaderState;

TEST_F(ListViewGrid, TheHotHeaderFollowsThePointer) {
  MoveTo(CellPoint(2, 0));
  EXPECT_EQ(Grid->ListViewHotCell(), (TPoint{2, 0}));
  EXPECT_EQ(Grid->ListViewHeaderState(2, 0), THeader::Hot);
  EXPECT_EQ(Grid->ListViewHeaderState(3, 0), THeader::Normal);
  Painted();
  MoveTo(CellPoint(3, 0));
  EXPECT_TRUE(Dirty(2, 0));
  EXPECT_TRUE(Dirty(3, 0));
  EXPECT_FALSE(Dirty(4, 0));
  EXPECT_EQ(Grid->ListViewHeaderState(2, 0), THeader::Normal);
  Painted();
  MoveTo(CellPoint(0, 5));
  EXPECT_TRUE(Dirty(3, 0));
  EXPECT_TRUE(Dirty(0, 5));
  Painted();
  MoveTo(CellPoint(3, 5));
  EXPECT_EQ(Grid->ListViewHotCell(), (TPoint{3, 5}));
  EXPECT_TRUE(Dirty(0, 5));
  EXPECT_FALSE(Dirty(3, 5)) << "a normal cell has no hot look";
  Painted();
  MoveTo(CellPoint(4, 5));
  EXPECT_FALSE(Dirty(3, 5));
  EXPECT_FALSE(Dirty(4, 5));
  advgridtest::CheckGridInvariants(Grid);
}

TEST_F(ListViewGrid, APressDrawsTheHotHeaderPressedUntilTheRelease) {
  MoveTo(CellPoint(2, 0));
  Painted();
  ButtonAt(CellPoint(2, 0), true);
  EXPECT_TRUE(Dirty(2, 0));
  EXPECT_EQ(Grid->ListViewHeaderState(2, 0), THeader::Pressed);
  ButtonAt(CellPoint(2, 0), false);
  EXPECT_EQ(Grid->ListViewHeaderState(2, 0), THeader::Hot);
  Painted();
  Grid->Perform(CM_MOUSELEAVE);
  Snapshot();
  EXPECT_EQ(Grid->ListViewHotCell(), (TPoint{-1, -1}));
  EXPECT_EQ(Grid->ListViewHeaderState(2, 0), THeader::Normal);
  EXPECT_TRUE(Dirty(2, 0));
  advgridtest::CheckGridInvariants(Grid);
}

// Other looks have no hot header to follow.
TEST_F(ListViewGrid, OtherLooksKeepNoListViewHotCell) {
  Grid->SetLook(TGridLook::glXP);
  MoveTo(CellPoint(2, 0));
  EXPECT_EQ(Grid->ListViewHotCell(), (TPoint{-1, -1}));
}

}  // namespace
}  // namespace advgridinput

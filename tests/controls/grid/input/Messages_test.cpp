// The string grid's timer, cursor and paint messages on the headless back end: hover focus,
// blinking and the incremental search's reset on the virtual clock, the zone cursors, painting
// under the update lock and double buffered, and bringing a cell into view.
#include <string>
#include <vector>

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Routes the messages as the grid's window procedure does.
class TMessageGrid : public TTestAdvGrid {
 public:
  using TTestAdvGrid::TTestAdvGrid;
  // A message listed here ends at its grid handler and does not go on to the base Dispatch; the
  // default branch passes the rest down.
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_TIMER: WMTimer(m); return;
      case WM_SETCURSOR: WMSetCursor(m); return;
      case WM_PAINT: WMPaint(m); return;
      case WM_ERASEBKGND: WMEraseBkgnd(m); return;
      case CM_COLORCHANGED: CMColorChanged(m); return;
      case CM_CURSORCHANGED: CMCursorChanged(m); return;
      default: TTestAdvGrid::Dispatch(m);
    }
  }
};

class GridMessages : public uitest::TUiTest {
 public:
  GridMessages() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 620, 420);
    Grid = new TMessageGrid(Form);
    Grid->SetParent(Form);
    // With the bars off the client area belongs to the cells; the tests that need a bar switch on
    // ssBoth themselves.
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Grid->SetColCount(6);
    Grid->SetRowCount(30);
    // The text encodes the position as column * 100 + row, so column 3, row 5 holds number 305.
    // With 30 rows no two cells share a number.
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 30; ++r) Grid->SetGridCell(c, r, u"Ќелија " + IntToStr(c * 100 + r));
    Form->Show();
    RunScript();
  }
  // Ticks of the grid timer on the virtual clock.
  void Tick(int count) {
    // The clock moves one period at a time and the queue runs after each step. A single jump over
    // several periods could merge the ticks, as Windows keeps at most one pending WM_TIMER per
    // timer.
    for (int i = 0; i < count; ++i) {
      Script().AdvanceBy(500);
      RunScript();
    }
  }
  // Takes client coordinates of the grid and converts them, because the injected move is given in
  // screen coordinates. The queue runs before returning, so callers see the move already handled.
  void PointAt(int x, int y) {
    InjectMouseMove(Grid->ClientToScreen({x, y}));
    RunScript();
  }
  TPoint CellCentre(int c, int r) { return CenterOf(Grid->CellRect(c, r)); }

  TForm* Form = nullptr;
  TMessageGrid* Grid = nullptr;
};

TEST_F(GridMessages, TheTimerTicksEveryHalfSecond) {
  const int before = Grid->TimerTicks();
  // One millisecond short of a period, so no tick may have come. Tick(3) then takes the clock from
  // 499 to 1999, which passes 500, 1000 and 1500: three ticks.
  Script().AdvanceBy(499);
  RunScript();
  EXPECT_EQ(Grid->TimerTicks(), before);
  Tick(3);
  EXPECT_EQ(Grid->TimerTicks(), before + 3);
}

TEST_F(GridMessages, HoveringFocusesANormalCellOnly) {
  Grid->SetHovering(true);
  // Column 0 is fixed, so hovering at (0, 4) must leave the focus at its starting cell (1, 1). The
  // result is read after a tick, since the hover focus is the timer's work.
  const TPoint fixed = CellCentre(0, 4);
  PointAt(fixed.X, fixed.Y);
  Tick(1);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Grid->Col(), 1);
  const TPoint normal = CellCentre(3, 5);
  PointAt(normal.X, normal.Y);
  Tick(1);
  EXPECT_EQ(Grid->Row(), 5);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_TRUE(Grid->Focused());
  // Off: the pointer rests without effect.
  Grid->SetHovering(false);
  // With hovering still in effect the row would become 7 after the tick; it has to stay 5.
  const TPoint other = CellCentre(2, 7);
  PointAt(other.X, other.Y);
  Tick(1);
  EXPECT_EQ(Grid->Row(), 5);
}

TEST_F(GridMessages, BlinkingRepaintsOnlyTheBlinkingCells) {
  // The two visible blinking cells differ in the case of their tag and in kind: (2, 3) is a data
  // cell, (4, 0) a header cell.
  Grid->SetGridCell(2, 3, u"<BLINK>Внимание</BLINK>");
  Grid->SetGridCell(4, 0, u"<blink>Наслов</blink>");
  Grid->SetGridCell(2, 29, u"<BLINK>далеку</BLINK>");  // out of view
  // Switching blinking on may itself ask for painting. The queue is run here so that the update
  // region read below holds just what the one tick invalidates.
  Grid->SetEnableBlink(true);
  RunScript();
  const bool phase = Grid->BlinkOn();
  // One tick of the grid timer, then the region it left to paint.
  Grid->Perform(WM_TIMER, TZozIvozedOrer::kGridTimerID, 0);
  EXPECT_NE(Grid->BlinkOn(), phase);
  // GetUpdateRgn copies into a region that must already exist, hence the empty one; the test owns
  // it and deletes it below. It has to be read before RunScript, because painting validates the
  // window and empties the region.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(Grid->Handle(), region, false);
  auto inRegion = [&](int c, int r) { return PtInRegion(region, CenterOf(Grid->CellRect(c, r)).X,
                                                        CenterOf(Grid->CellRect(c, r)).Y); };
  EXPECT_TRUE(inRegion(2, 3));
  EXPECT_TRUE(inRegion(4, 0));
  // These cells include direct neighbours of the blinking ones. Cell (3, 0) also lies inside the
  // rectangle that spans (2, 3) and (4, 0), so invalidating one bounding rectangle instead of
  // separate cells would fail here.
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{2, 4}, {1, 3}, {3, 0}, {0, 0}, {5, 8}})
    EXPECT_FALSE(inRegion(c, r)) << c << "," << r;
  DeleteObject(region);
  RunScript();
}

// Four idle ticks are two seconds. Six ticks pass in all before the second check, so the text
// could not survive that long unless the new text had restarted the count; the seventh tick is the
// fourth since then and clears it.
TEST_F(GridMessages, TheIncrementalSearchTextClearsAfterFourIdleTicks) {
  Grid->Navigation()->SetAutoGotoIncremental(true);
  Grid->SetLookupText(u"Ќе");
  Tick(3);
  EXPECT_EQ(Grid->LookupText(), u"Ќе");
  Grid->SetLookupText(u"Ќел");  // a typed key starts the count again
  Tick(3);
  EXPECT_EQ(Grid->LookupText(), u"Ќел");
  Tick(1);
  EXPECT_EQ(Grid->LookupText(), u"");
}

TEST_F(GridMessages, ZonesShowTheGridsCursors) {
  struct Case {
    int zone;
    bool hook;
    const char16_t* cursor;  // the program cursor's number, or empty for the class library's
  };
  const Case cases[] = {
      {1, false, u"8011"}, {2, false, u"8010"}, {3, false, u"8012"},
      {5, false, u"8012"}, {0, true, u"8014"},  {4, false, u""},
      {0, false, u""},
  };
  // The pointer rests on a normal cell throughout. The zone is set by hand for each case, so the
  // cursor follows from the zone number and the hook switch, not from where the pointer is.
  const TPoint p = CellCentre(2, 2);
  PointAt(p.X, p.Y);
  // The system cursor goes back to the arrow at the start of each case, so a cursor left by the
  // case before cannot satisfy this one.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "zone " << c.zone << " hook " << c.hook);
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Grid->SetPointerZone(c.zone);
    Grid->SetCellHookSwitch(c.hook);
    // WM_SETCURSOR carries the window in wParam and the hit-test code in the low word of lParam. A
    // result of 1 tells the system that the cursor has been set and default handling must stop.
    const LRESULT result = Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
    if (*c.cursor) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(CursorName(GetCursor()), c.cursor);
    } else {
      EXPECT_NE(CursorName(GetCursor()).substr(0, 2), u"80") << "not one of the grid's own";
    }
  }
  // A cursor change from outside ends the zone; the grid's own change keeps it.
  Grid->SetCellHookSwitch(false);
  Grid->SetPointerZone(1);
  // This makes the grid change the cursor itself, which excuses one CM_CURSORCHANGED. The first
  // such message below keeps zone 1; the second has no grid change before it, counts as foreign
  // and resets the zone to 0.
  Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
  Grid->Perform(CM_CURSORCHANGED, 0, 0);
  EXPECT_EQ(Grid->PointerZone(), 1);
  Grid->Perform(CM_CURSORCHANGED, 0, 0);
  EXPECT_EQ(Grid->PointerZone(), 0);
}

TEST_F(GridMessages, TheRowHeaderZoneStopsAboveTheHorizontalBar) {
  Grid->SetScrollBars(ssBoth);
  // Thirty columns do not fit the width, which gives the horizontal bar something to scroll; the
  // assertion below confirms that before the bar's strip is tested.
  Grid->SetColCount(30);
  RunScript();
  ASSERT_LT(Grid->VisibleColCount(), Grid->ColCount());
  // Two pixels above the grid's lower edge is level with the horizontal bar, although x = 5 is
  // still within the row header column. There WM_SETCURSOR must drop zone 2.
  PointAt(5, Grid->Height() - 2);
  Grid->SetPointerZone(2);
  Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
  EXPECT_EQ(Grid->PointerZone(), 0);
  PointAt(5, 40);
  // The zone is set again because the message before cleared it; at y = 40 the same zone has to
  // survive.
  Grid->SetPointerZone(2);
  Grid->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(Grid->Handle()), HTCLIENT);
  EXPECT_EQ(Grid->PointerZone(), 2);
}

TEST_F(GridMessages, NothingPaintsUnderTheUpdateLock) {
  TDrawingLog log;
  // The window keeps writing to this local log, so it must be detached before the log goes out of
  // scope.
  SetWindowPaintLog(Grid->Handle(), &log);
  Grid->BeginUpdate();
  Grid->Invalidate();
  Grid->SetGridCell(1, 1, u"ново");
  // Update asks for the pending paint at once. Invalidate and the cell change have both given it a
  // reason to paint, so an empty log shows that the lock held it back.
  Grid->Update();
  EXPECT_TRUE(log.Calls().empty()) << log.Dump();
  Grid->EndUpdate();
  Grid->Update();
  SetWindowPaintLog(Grid->Handle(), nullptr);
  bool shown = false;
  for (const TDrawingCall& call : log.Calls()) shown |= call.Text == u"ново";
  EXPECT_TRUE(shown) << "the end of the bracket repaints";
}

TEST_F(GridMessages, DoubleBufferedPaintEqualsDirectPaint) {
  Grid->SetGridCell(1, 2, u"<b>Збир</b> 1.234,50");
  // The rectangle is given as left, top, right, bottom: columns 1 to 3, rows 2 to 4. The sample
  // thus takes in selected cells, plain cells and the formatted text.
  Grid->SetSelection(TGridRect{1, 2, 3, 4});
  auto sample = [&] {
    Grid->Invalidate();
    RunScript();
    std::vector<uint32_t> pixels;
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    // A sparse grid of points: a full 500 by 300 client area gives 100 columns by 43 rows, 4300
    // pixels. Each point goes from client to screen coordinates and then to offsets from the form
    // window's corner, which ShownPixel is given.
    for (int y = 2; y < Grid->ClientHeight(); y += 7)
      for (int x = 2; x < Grid->ClientWidth(); x += 5) {
        const TPoint s = Grid->ClientToScreen({x, y});
        pixels.push_back(Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top));
      }
    return pixels;
  };
  Grid->SetDoubleBuffered(false);
  const std::vector<uint32_t> direct = sample();
  Grid->SetDoubleBuffered(true);
  const std::vector<uint32_t> buffered = sample();
  // The loop below indexes both vectors by the size of the first, so unequal sizes must stop the
  // test here.
  ASSERT_EQ(direct.size(), buffered.size());
  int differing = 0;
  for (size_t i = 0; i < direct.size(); ++i) differing += direct[i] != buffered[i];
  EXPECT_EQ(differing, 0);
  // The sample saw the grid, not an empty window.
  int distinct = 0;
  for (size_t i = 1; i < direct.size(); ++i) distinct += direct[i] != direct[0];
  EXPECT_GT(distinct, 100);
}

TEST_F(GridMessages, ScrollInViewCentresACellOutsideTheView) {
  Grid->SetScrollBars(ssBoth);
  RunScript();
  const int visible = Grid->VisibleRowCount();
  // Without more rows than fit, nothing could scroll and the checks below would say nothing.
  ASSERT_LT(visible + 1, 30);
  Grid->ScrollInView(2, 20);
  EXPECT_EQ(Grid->Row(), 20);
  // The target goes half a view below the top, capped near the end of the grid. With 12 visible
  // rows, for example, min(20 - 6, 30 - 12 + 1) is 14, so rows 14 to 25 show and row 20 is among
  // them.
  EXPECT_EQ(Grid->TopRow(), std::min(20 - visible / 2, 30 - visible + 1));
  EXPECT_LE(Grid->TopRow(), 20);
  EXPECT_GE(Grid->TopRow() + visible - 1, 20);
  // A cell already in view moves nothing; one outside the grid is ignored.
  const int top = Grid->TopRow();
  Grid->ScrollInView(2, top + 1);
  EXPECT_EQ(Grid->TopRow(), top);
  Grid->ScrollInView(10, 100);
  // Columns run from 0 to 5, so 6 is the first one outside, even though row 2 exists.
  Grid->ScrollInView(6, 2);
  EXPECT_EQ(Grid->TopRow(), top);
  // The focus did not follow the call for the visible row top + 1 either: ScrollInView leaves Row
  // alone when it has nothing to scroll.
  EXPECT_EQ(Grid->Row(), 20);
}

TEST_F(GridMessages, HoverFixedCellsByKind) {
  struct Case {
    THoverFixedCells kind;
    bool corner, header, rowHeader, normal;
  };
  // The corner lies in both a fixed row and a fixed column, so either kind covers it, while (2, 0)
  // needs the rows and (0, 2) the columns. No kind covers a normal cell.
  const Case cases[] = {
      {THoverFixedCells::hfNone, false, false, false, false},
      {THoverFixedCells::hfAll, true, true, true, false},
      {THoverFixedCells::hfFixedRows, true, true, false, false},
      {THoverFixedCells::hfFixedColumns, true, false, true, false},
  };
  for (const Case& c : cases) {
    Grid->SetHoverFixedCells(c.kind);
    EXPECT_EQ(Grid->IsHoverFixedCell(0, 0), c.corner);
    EXPECT_EQ(Grid->IsHoverFixedCell(2, 0), c.header);
    EXPECT_EQ(Grid->IsHoverFixedCell(0, 2), c.rowHeader);
    EXPECT_EQ(Grid->IsHoverFixedCell(2, 2), c.normal);
  }
}

TEST_F(GridMessages, AColourChangeRepaintsAShownFooter) {
  Grid->FloatingFooter()->SetVisible(true);
  // The footer's first painting is finished before the log is attached, so a fill found later
  // comes from the colour change.
  RunScript();
  TFooterPanel* strip = Grid->FooterPanel();
  TDrawingLog log;
  // The footer strip has a window of its own; a log on the grid's window would not be the one to
  // look in.
  SetWindowPaintLog(strip->Handle(), &log);
  Grid->SetColor(clCream);
  RunScript();
  SetWindowPaintLog(strip->Handle(), nullptr);
  bool filled = false;
  for (const TDrawingCall& call : log.Calls())
    filled |= call.Name == "FillRect" && call.BrushColor == ColorToRGB(clCream);
  EXPECT_TRUE(filled) << log.Dump();
}

// --- Focus entering and leaving ------------------------------------------------------------------

class GridFocus : public TAdvGridTest {
 public:
  GridFocus() {
    Fill(4, 10);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 330, 100, 24);
    RunScript();
  }
  TEdit* Other = nullptr;
};

TEST_F(GridFocus, LeavingTurnsAChangedDisjunctRowSelectionIntoRowFlags) {
  const struct {
    const char* Name;
    bool Disjunct;
    bool Reported;  // the selection change went through DoSelectionChanged
    bool Flagged;
  } cases[] = {
      {"disjunct rows, changed", true, true, true},
      {"disjunct rows, unchanged", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->MouseActions()->SetDisjunctRowSelect(c.Disjunct);
    // The cases share one grid, so flags left by the first would otherwise show up in the second,
    // which expects none.
    Grid->ClearRowSelect();
    Grid->SetFocus();
    RunScript();
    Grid->SetSelection({1, 2, 3, 4});
    // Both cases set the same selection; just the reported one counts as changed, and that alone
    // decides whether leaving writes flags for rows 2 to 4.
    if (c.Reported) Grid->DoSelectionChanged(1, 2, 3, 4);
    Other->SetFocus();
    RunScript();
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(Grid->GetRowSelect(r), c.Flagged) << r;
    EXPECT_FALSE(Grid->GetRowSelect(5));
    // The change is used up: leaving again after new flags keeps them.
    if (c.Flagged) {
      // Row 7 lies outside the selected rows 2 to 4, so its flag would be lost if leaving rebuilt
      // the flags from the selection again.
      Grid->SetRowSelect(7, true);
      Grid->SetFocus();
      Other->SetFocus();
      RunScript();
      EXPECT_TRUE(Grid->GetRowSelect(7));
      EXPECT_TRUE(Grid->GetRowSelect(3));
    }
  }
}

TEST_F(GridFocus, EnteringRemembersTheFocusedCellAndAsksCellSelectionWhenEditing) {
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing);
    // The focus must be elsewhere first, or the SetFocus below would not be an entry.
    Other->SetFocus();
    RunScript();
    Grid->SetOptions(editing ? Grid->Options() << goEditing : Grid->Options() >> goEditing);
    // The cell is focused before OnSelectCell is attached, so the question recorded below can come
    // from entering alone.
    Grid->FocusCell(2, 6);
    std::vector<std::string> asked;
    Grid->OnSelectCell = [&](TObject*, int col, int row, bool&) {
      asked.push_back(std::to_string(col) + "," + std::to_string(row));
    };
    // Cleared so that the text found afterwards must have been stored on entry, not left from the
    // previous round.
    Grid->EditState().EditStartText = u"";
    Grid->SetFocus();
    RunScript();
    EXPECT_EQ(Grid->EditState().EditCol, 2);
    EXPECT_EQ(Grid->EditState().EditRow, 6);
    EXPECT_EQ(Grid->EditState().EditStartText, u"2:6");
    EXPECT_EQ(asked, editing ? std::vector<std::string>{"2,6"} : std::vector<std::string>{});
    // The handler holds a reference to this round's local vector and must be gone before that
    // vector is destroyed.
    Grid->OnSelectCell = nullptr;
  }
}

// --- Hiding and restoring the selection ----------------------------------------------------------

TEST_F(GridFocus, AHiddenSelectionShowsNoCellUntilItIsResetOrMoved) {
  Grid->SetFocus();
  Grid->SetSelection({2, 3, 3, 4});
  RunScript();
  auto shown = [&](int col, int row) {
    const TRect r = Grid->CellRect(col, row);
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint s = Grid->ClientToScreen({r.Right - 4, r.Bottom - 4});
    const uint32_t argb = Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top);
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(Grid->SelectionColor()));
    // A Windows colour keeps red in its low byte, the shown pixel keeps it in the third. The
    // shifts swap red and blue and leave green: 0x0000FF becomes 0xFF0000. The mask drops the
    // pixel's alpha.
    return (argb & 0xFFFFFF) == (((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  };
  ASSERT_TRUE(shown(3, 4));
  Grid->HideSelection();
  RunScript();
  EXPECT_TRUE(Grid->SelectionHidden());
  EXPECT_FALSE(Grid->IsSelected(3, 4));
  EXPECT_FALSE(shown(3, 4));
  EXPECT_FALSE(shown(2, 3));
  Grid->ResetSelection();
  RunScript();
  EXPECT_FALSE(Grid->SelectionHidden());
  EXPECT_EQ(Grid->Selection(), (TGridRect{2, 3, 3, 4}));
  EXPECT_TRUE(shown(3, 4));
  // Hidden, then the user moves: the new cell shows.
  Grid->HideSelection();
  Grid->FocusCell(1, 6);
  RunScript();
  EXPECT_FALSE(Grid->SelectionHidden());
  EXPECT_TRUE(Grid->IsSelected(1, 6));
  Check();
}

TEST_F(GridFocus, ResettingAfterTheGridShrankSelectsTheFirstDataCell) {
  const struct {
    const char* Name;
    int Cols, Rows;
    TGridRect Want;
  } cases[] = {
      {"rows gone", 4, 5, {1, 1, 1, 1}},
      {"columns gone", 2, 10, {1, 1, 1, 1}},
      {"still there", 4, 10, {3, 8, 3, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case before may have shrunk the grid, so it is filled to full size again; otherwise (3,
    // 8) might not exist.
    Fill(4, 10);
    Grid->FocusCell(3, 8);
    // Hiding comes before the shrinking, so the reset has to check a remembered cell against the
    // new size. With 5 rows, row 8 is gone; with 2 columns, column 3 is gone; both fall back to
    // (1, 1).
    Grid->HideSelection();
    Grid->SetColCount(c.Cols);
    Grid->SetRowCount(c.Rows);
    Grid->ResetSelection();
    EXPECT_EQ(Grid->Selection(), c.Want);
    EXPECT_FALSE(Grid->SelectionHidden());
    Check();
  }
}

TEST_F(GridFocus, TheFocusFrameOfAMergedCellGoesAndComesOverTheWholeRange) {
  Grid->MergeCells(1, 2, 3, 1);
  Grid->FocusCell(1, 2);
  // The part of the range the focused cell's own rectangle does not cover.
  auto covered = [&] {
    const TRect merged = Grid->GetMergedCellRect(1, 2);
    // The merge spans columns 1 to 3 of row 2. Sampling from the left of column 3 to the merged
    // right edge looks at a part that the base cell (1, 2) does not reach by itself.
    const TRect own = Grid->CellRect(3, 2);
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    std::vector<uint32_t> pixels;
    for (int y = merged.Top; y < merged.Bottom; ++y)
      for (int x = own.Left; x < merged.Right; ++x) {
        const TPoint p = Grid->ClientToScreen({x, y});
        pixels.push_back(Script().ShownPixel(Form->Handle(), p.X - window.Left, p.Y - window.Top));
      }
    return pixels;
  };
  auto repainted = [&] {
    Grid->Invalidate();
    RunScript();
    return covered();
  };
  Other->SetFocus();
  RunScript();
  const std::vector<uint32_t> unfocused = repainted();
  Grid->SetFocus();
  RunScript();
  // Read before repainted() invalidates the whole grid: these pixels must come from the focus
  // change alone, and the next line compares them with a full repaint.
  const std::vector<uint32_t> focused = covered();
  EXPECT_EQ(focused, repainted());
  ASSERT_NE(focused, unfocused) << "the frame shows over the covered cells";
  Other->SetFocus();
  RunScript();
  // No Invalidate here, so the frame must have been wiped from the covered cells by the loss of
  // focus itself.
  EXPECT_EQ(covered(), unfocused);
}

}  // namespace
}  // namespace advgridtest

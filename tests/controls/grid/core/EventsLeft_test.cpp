// The print hooks and their events, fixed cells clicked as buttons, a right release while a
// header is being moved, and the zoom putting the proportional scroll thumbs right.
#include "platform/gdi/GraphicsObjects.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// --- Print hooks ---------------------------------------------------------------------------------

class EventsLeftPrintHooks : public GridInput {
 public:
  EventsLeftPrintHooks() {
    Grid->OnGetCellColor = [this](TObject*, int ARow, int ACol, TGridDrawState, TBrush*, TFont*) {
      Note("CellColor " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnGetCellPrintColor = [this](TObject*, int ARow, int ACol, TGridDrawState, TBrush* brush,
                                       TFont*) {
      Note("CellPrintColor " + std::to_string(ACol) + "," + std::to_string(ARow));
      brush->SetColor(clYellow);
    };
    Grid->OnGetCellBorder = [this](TObject*, int ARow, int ACol, TPen*, TCellBorders&) {
      Note("CellBorder " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnGetCellPrintBorder = [this](TObject*, int ARow, int ACol, TPen* pen,
                                        TCellBorders& borders) {
      Note("CellPrintBorder " + std::to_string(ACol) + "," + std::to_string(ARow));
      pen->SetColor(clRed);
      borders = TCellBorders{TCellBorder::cbBottom};
    };
  }
  // The brush colour the grid resolves for a cell, painted or printed.
  TColor ResolvedColor(int ACol, int ARow, bool printing) {
    TFont font;
    TBrush brush;
    TCellLook look;
    look.Font = &font;
    look.Brush = &brush;
    TCellColorQuery query;
    query.Printing = printing;
    TGridDrawState state;
    Grid->GetCellColor(ACol, ARow, state, query, look);
    return brush.Color();
  }
};

class EventsLeftPrintCase : public EventsLeftPrintHooks {
  void TestBody() override {}
};

// Each hook fires its own event with the real column before the row is swapped in, and what the
// handler answers is what the grid goes on with; the screen's events stay out of a printed cell
// and the print events out of a painted one.
TEST(EventsLeftPrint, EachPrintHookFiresItsEventAndTakesItsAnswer) {
  struct Case {
    const char* Name;
    std::function<String(EventsLeftPrintCase&)> Act;  // what the grid answered
    String Answer;
    std::string Log;
  } cases[] = {
      {"a printed cell's colours", [](EventsLeftPrintCase& t) {
         return String(t.ResolvedColor(2, 3, true) == clYellow ? u"yellow" : u"other");
       }, u"yellow", "CellPrintColor 3,3; "},
      {"a painted cell's colours", [](EventsLeftPrintCase& t) {
         return String(t.ResolvedColor(2, 3, false) == clYellow ? u"yellow" : u"other");
       }, u"other", "CellColor 3,3; "},
      {"a printed cell's borders", [](EventsLeftPrintCase& t) {
         TPen pen;
         TCellBorders borders;
         t.Grid->GetCellPrintBorder(3, 4, &pen, borders);
         return String(borders == TCellBorders{TCellBorder::cbBottom} && pen.Color() == clRed
                           ? u"bottom red"
                           : u"other");
       }, u"bottom red", "CellPrintBorder 3,4; "},
      {"a page number", [](EventsLeftPrintCase& t) {
         t.Grid->OnPrintGetPageNum = [&t](TObject*, int pageNum, int pageColNum, String& text) {
           t.Note("PrintGetPageNum " + std::to_string(pageNum) + "," + std::to_string(pageColNum) +
                  (text == u"3" ? " given 3" : " given other"));
           text = u"страна " + IntToStr(pageNum) + u"/" + IntToStr(pageColNum);
         };
         String text = u"3";
         t.Grid->GetPrintPageNum(3, 2, text);
         return text;
       }, u"страна 3/2", "PrintGetPageNum 3,2 given 3; "},
      {"a page number nobody asks for", [](EventsLeftPrintCase& t) {
         String text = u"3";
         t.Grid->GetPrintPageNum(3, 2, text);
         return text;
       }, u"3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EventsLeftPrintCase t;
    // Column 2 of the display is real column 3.
    advgridtest::HideColumn(t.Grid, 2);
    t.Events.clear();
    EXPECT_TRUE(c.Act(t) == c.Answer);
    EXPECT_EQ(t.Log(), c.Log);
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// --- Fixed cells as buttons ----------------------------------------------------------------------

class EventsLeftButtonCase : public GridInput {
 public:
  EventsLeftButtonCase() {
    Grid->SetOptions(Grid->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine});
    Grid->OnButtonClick = [this](TObject*, int ACol, int ARow) {
      Note("ButtonClick " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnClickSort = [this](TObject*, int ACol) { Note("ClickSort " + std::to_string(ACol)); };
  }
  std::string Clicks() const {
    std::string log;
    for (const std::string& e : Events)
      if (e.rfind("ButtonClick", 0) == 0) log += e + "; ";
    return log;
  }
  void TestBody() override {}
};

TEST(EventsLeftButtons, AFixedCellReleasedWhereItWasPressedIsClicked) {
  struct Case {
    const char* Name;
    bool AsButtons;
    std::function<void(EventsLeftButtonCase&)> Act;
    std::string Clicks;
  } cases[] = {
      {"a header", true, [](EventsLeftButtonCase& t) { t.ClickCell(2, 0); }, "ButtonClick 2,0; "},
      {"a fixed column's cell", true, [](EventsLeftButtonCase& t) { t.ClickCell(0, 4); },
       "ButtonClick 0,4; "},
      {"a header without the button look", false,
       [](EventsLeftButtonCase& t) { t.ClickCell(2, 0); }, ""},
      {"a normal cell", true, [](EventsLeftButtonCase& t) { t.ClickCell(2, 4); }, ""},
      {"pressed on one header, released on the next", true,
       [](EventsLeftButtonCase& t) { t.DragCells(t.CellPoint(2, 0), t.CellPoint(3, 0)); }, ""},
      // Dragged away and back: the header moved nowhere, but a drag is no click.
      {"a header dragged away and back", true, [](EventsLeftButtonCase& t) {
         t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goColMoving});
         const TPoint header = t.CellPoint(2, 0);
         t.MoveTo(header);
         t.ButtonAt(header, true);
         for (int c : {3, 4, 3}) t.MoveTo(t.CellPoint(c, 0));
         t.MoveTo(header);
         t.ButtonAt(header, false);
       }, ""},
      // The column shown second is real column 3.
      {"a header over a hidden column", true, [](EventsLeftButtonCase& t) {
         advgridtest::HideColumn(t.Grid, 2);
         t.ClickCell(2, 0);
       }, "ButtonClick 3,0; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EventsLeftButtonCase t;
    t.Grid->SetFixedAsButtons(c.AsButtons);
    t.Events.clear();
    c.Act(t);
    EXPECT_EQ(t.Clicks(), c.Clicks) << t.Log();
  }
}

// The button click does not end the release: the header's click still sorts.
TEST(EventsLeftButtons, AHeaderClickedAsAButtonStillSorts) {
  EventsLeftButtonCase t;
  t.Grid->SetFixedAsButtons(true);
  t.Grid->SortSettings()->SetShow(true);
  // Column 2 from "k" down to "a".
  for (int r = 1; r < t.Grid->RowCount(); ++r)
    t.Grid->SetGridCell(2, r, String(1, static_cast<char16_t>(u'a' + t.Grid->RowCount() - 1 - r)));
  t.Events.clear();
  t.ClickCell(2, 0);
  EXPECT_EQ(t.Clicks(), "ButtonClick 2,0; ");
  EXPECT_NE(t.Log().find("ClickSort 2"), std::string::npos) << t.Log();
  EXPECT_EQ(t.Grid->GetGridCell(2, 1), u"a");
  EXPECT_EQ(t.Grid->GetGridCell(2, t.Grid->RowCount() - 1), u"k");
}

// --- A right release while a header is being moved -----------------------------------------------

// The right button pressed and released half-way through a move belongs to no one: the program
// hears no right release (nor the context menu that follows one), and the move goes on to where
// the left button lets go.
TEST(EventsLeftMove, ARightReleaseDuringAMoveIsSwallowed) {
  for (bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "a column" : "a row");
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{columns ? goColMoving : goRowMoving});
    t.Grid->OnMouseUp = [&t](TObject*, TMouseButton button, TShiftState, int, int) {
      t.Note(button == mbRight ? "MouseUp right" : "MouseUp left");
    };
    t.Grid->OnContextPopup = [&t](TObject*, TPoint, bool& handled) {
      t.Note("ContextPopup");
      handled = true;
    };
    const TPoint from = columns ? t.CellPoint(2, 0) : t.CellPoint(0, 2);
    const TPoint to = columns ? t.CellPoint(4, 0) : t.CellPoint(0, 4);
    bool moving = false;
    t.DragCells(from, to, [&] {
      moving = t.Grid->GridState() == (columns ? gsColMoving : gsRowMoving);
      InjectMouseButton(TMouseButtonId::Right, true, t.Grid->ClientToScreen(to));
      InjectMouseButton(TMouseButtonId::Right, false, t.Grid->ClientToScreen(to));
      t.RunScript();
    });
    EXPECT_TRUE(moving);
    EXPECT_EQ(t.Log().find("right"), std::string::npos) << t.Log();
    EXPECT_EQ(t.Log().find("ContextPopup"), std::string::npos) << t.Log();
    EXPECT_EQ(columns ? t.Grid->GetGridCell(4, 1) : t.Grid->GetGridCell(1, 4),
              columns ? u"c2r1" : u"c1r2");
    // Outside a move the right release is the program's.
    t.Events.clear();
    InjectMouseButton(TMouseButtonId::Right, true, t.Grid->ClientToScreen(t.CellPoint(2, 3)));
    InjectMouseButton(TMouseButtonId::Right, false, t.Grid->ClientToScreen(t.CellPoint(2, 3)));
    t.RunScript();
    EXPECT_NE(t.Log().find("MouseUp right"), std::string::npos) << t.Log();
    advgridtest::CheckGridInvariants(t.Grid);
  }
}

// --- Zoom and the proportional thumbs ------------------------------------------------------------

SCROLLINFO EventsLeftScrollInfo(TZozIvozedOrer* grid, int bar) {
  SCROLLINFO info{};
  info.fMask = SIF_ALL;
  GetScrollInfo(grid->Handle(), bar, &info);
  return info;
}

bool EventsLeftSameThumb(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

// Zooming resizes every row and column while the thumbs are held still; once it is done they must
// be what the new sizes make them, the same as a later recomputation finds.
TEST_F(GridInputCase, EventsLeftZoomLeavesProportionalThumbsUpToDate) {
  Grid->SetScrollBars(ssBoth);
  Grid->SetColCount(30);
  Grid->SetRowCount(200);
  Grid->SetScrollProportional(true);
  RunScript();
  for (int delta : {6, -9}) {
    SCOPED_TRACE(delta);
    const SCROLLINFO vertBefore = EventsLeftScrollInfo(Grid, SB_VERT);
    const SCROLLINFO horzBefore = EventsLeftScrollInfo(Grid, SB_HORZ);
    Grid->Zoom(delta);
    const SCROLLINFO vert = EventsLeftScrollInfo(Grid, SB_VERT);
    const SCROLLINFO horz = EventsLeftScrollInfo(Grid, SB_HORZ);
    EXPECT_FALSE(EventsLeftSameThumb(vert, vertBefore)) << "the rows changed height";
    EXPECT_FALSE(EventsLeftSameThumb(horz, horzBefore)) << "the columns changed width";
    // Switching the setting on again recomputes both thumbs from the sizes as they are.
    Grid->SetScrollProportional(true);
    EXPECT_TRUE(EventsLeftSameThumb(EventsLeftScrollInfo(Grid, SB_VERT), vert));
    EXPECT_TRUE(EventsLeftSameThumb(EventsLeftScrollInfo(Grid, SB_HORZ), horz));
    advgridtest::CheckGridInvariants(Grid);
  }
}

}  // namespace
}  // namespace advgridinput

// The string grid's mouse through injected input: the press zones in their order, anchors from
// the data, the click sort's three-click cycle, moving a column by its header (and a refused
// move), and the Tab advance.
#include <algorithm>
#include <map>
#include <utility>

#include "controls/grid/input/DragWindows.h"
#include "controls/grid/widgets/Controls.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Screen.h"
#include "platform/win/HeadlessBackEnd.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class GridPress : public GridInput {
 public:
  GridPress() {
    Grid->OnCheckBoxClick = [this](TObject*, int ACol, int ARow, bool state) {
      Note("CheckBoxClick " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
           (state ? "on" : "off"));
    };
    Grid->OnButtonClick = [this](TObject*, int ACol, int ARow) {
      Note("ButtonClick " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnRatingChange = [this](TObject*, int ACol, int ARow, double& rate, bool& allow) {
      Note("RatingChange " + std::to_string(ACol) + "," + std::to_string(ARow) + " " +
           std::to_string(static_cast<int>(rate * 2)) + " half stars");
      if (RatingAnswer >= 0) rate = RatingAnswer;
      allow = RatingAllowed;
    };
    Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) {
      Note("MouseDown " + ShiftText(shift));
    };
  }
  // What the rating handler answers: a rate of its own (when not negative), and whether the
  // rating may be stored.
  double RatingAnswer = -1;
  bool RatingAllowed = true;
  void AddButton(int ACol, int ARow) {
    TCellGraphic* g = Grid->CreateCellGraphic(ACol, ARow);
    g->CellType = TCellType::ctButton;
    g->CellHAlign = TCellHAlign::haFull;
    g->CellVAlign = TCellVAlign::vaFull;
  }
};

// Each zone takes the press before the ones after it; the class library's selection only comes
// when no zone took it.
TEST_F(GridPress, ZonesInTheirOrder) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddCheckBox(2, 4, false, false);
  AddButton(3, 4);
  TCellGraphic* rating = Grid->CreateCellGraphic(4, 4);
  rating->CellType = TCellType::ctRating;
  rating->CellAngle = 5;
  Grid->FocusCell(1, 1);

  ClickCell(2, 4);
  bool state = false;
  EXPECT_TRUE(Grid->GetCheckBoxState(2, 4, state));
  EXPECT_TRUE(state);
  EXPECT_NE(Log().find("CheckBoxClick 2,4 on"), std::string::npos) << Log();
  EXPECT_EQ(Grid->Row(), 4);

  Events.clear();
  ClickCell(3, 4);
  EXPECT_EQ(Log().find("ButtonClick 3,4") != std::string::npos, true) << Log();
  EXPECT_NE(Log().find("ClickCell 3,4"), std::string::npos) << Log();

  // Half a star per 9 pixels: 40 pixels in proposes 2.
  Events.clear();
  ClickAt(CellPoint(4, 4, 40, 5));
  EXPECT_DOUBLE_EQ(Grid->GetCellFloat(4, 4), 2.0);
  EXPECT_NE(Log().find("RatingChange 4,4 4 half stars"), std::string::npos) << Log();

  // A plain cell: the base grid selects it and OnClickCell reports it.
  Events.clear();
  ClickCell(5, 6);
  EXPECT_EQ(Grid->Col(), 5);
  EXPECT_EQ(Grid->Row(), 6);
  EXPECT_NE(Log().find("ClickCell 5,6"), std::string::npos) << Log();
}

// The handler hears the rating the press proposes, half stars included, and decides what is
// stored: nothing when it refuses, its own rate when it changes it.
TEST_F(GridPress, ARatingPressAsksTheHandlerBeforeStoring) {
  struct TCase {
    const char* Name;
    int Dx;
    double Answer;
    bool Allowed;
    const char* Heard;
    double Stored;
  };
  const TCase cases[] = {
      {"half a star more", 49, -1, true, "RatingChange 4,4 5 half stars", 2.5},
      {"refused", 49, -1, false, "RatingChange 4,4 5 half stars", 1.0},
      {"changed by the handler", 22, 3.5, true, "RatingChange 4,4 2 half stars", 3.5},
  };
  TCellGraphic* rating = Grid->CreateCellGraphic(4, 4);
  rating->CellType = TCellType::ctRating;
  rating->CellAngle = 5;
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetCellFloat(4, 4, 1.0);
    RatingAnswer = c.Answer;
    RatingAllowed = c.Allowed;
    Events.clear();
    ClickAt(CellPoint(4, 4, c.Dx, 5));
    EXPECT_NE(Log().find(c.Heard), std::string::npos) << Log();
    EXPECT_DOUBLE_EQ(Grid->GetCellFloat(4, 4), c.Stored);
  }
}

TEST_F(GridPress, AVetoedClickHasNoEffectAtAll) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->AddCheckBox(2, 4, false, false);
  Grid->OnCanClickCell = [](TObject*, int, int, bool& allow) { allow = false; };
  Grid->FocusCell(1, 1);
  ClickCell(2, 4);
  ClickCell(3, 5);
  bool state = true;
  Grid->GetCheckBoxState(2, 4, state);
  EXPECT_FALSE(state);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Log().find("ClickCell"), std::string::npos) << Log();
}

TEST_F(GridPress, CheckBoxesNeedEditingUnlessAlwaysActive) {
  Grid->AddCheckBox(2, 4, false, false);
  ClickCell(2, 4);
  bool state = true;
  Grid->GetCheckBoxState(2, 4, state);
  EXPECT_FALSE(state) << "goEditing is off";
  Grid->ControlLook()->SetCheckAlwaysActive(true);
  ClickCell(2, 4);
  Grid->GetCheckBoxState(2, 4, state);
  EXPECT_TRUE(state);
}

// Group boxes with nodes whose rows are hidden: node 1 holds rows 2 .. 6 with node 3 (rows 4, 5)
// inside it, node 7 holds rows 8 .. 10. A group is measured in real rows, hidden ones included.
class GridNodeBoxes : public GridPress {
 public:
  GridNodeBoxes() {
    Grid->ControlLook()->SetCheckAlwaysActive(true);
    Grid->Grouping()->SetAutoCheckGroup(true);
    Grid->AddNode(1, 6);
    Grid->AddNode(3, 3);
    Grid->AddNode(7, 4);
    for (int r = 1; r <= 10; ++r) {
      Grid->AddCheckBox(2, r, false, false);
      if (Grid->IsNode(r)) Grid->GetCellGraphic(2, r)->CellType = TCellType::ctTriStateCheckBox;
    }
  }
  // Every real row's box, read with all rows shown.
  std::vector<int> States() {
    Grid->ExpandAll();
    std::vector<int> out;
    for (int r = 1; r <= 10; ++r) {
      TCellGraphic* g = Grid->GetCellGraphic(2, r);
      out.push_back(g->CellType == TCellType::ctTriStateCheckBox ? g->CellCheckBoxState
                                                                  : (g->CellBoolean ? 1 : 0));
    }
    return out;
  }
};

// Ticking a contracted node ticks its own hidden rows, not the rows shown after it.
TEST_F(GridNodeBoxes, ATickedContractedNodeTicksItsOwnHiddenRowsOnly) {
  Grid->ContractNode(7);
  Grid->ContractNode(1);
  ASSERT_EQ(Grid->RealRowIndex(2), 7);
  ClickCell(2, 1);
  //                                  1  2  3  4  5  6  7  8  9  10
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

// The parent's box counts the rows a contracted inner node hides, and no row after the group.
TEST_F(GridNodeBoxes, AParentCountsTheHiddenRowsOfItsGroup) {
  for (int r : {3, 5, 6, 7, 8, 9}) Grid->SetCheckBoxState(2, r, true);
  Grid->ContractNode(3);
  ASSERT_EQ(Grid->RealRowIndex(4), 6);
  ClickCell(2, 2);
  // Row 4, hidden, is not ticked: the group is mixed, whatever the rows after it hold.
  //                                  1  2  3  4  5  6  7  8  9  10
  EXPECT_EQ(States(), (std::vector<int>{2, 1, 1, 0, 1, 1, 1, 1, 1, 0}));
  Grid->SetCheckBoxState(2, 4, true);
  Grid->SetCheckBoxState(2, 2, false);
  Grid->SetCheckBoxState(2, 8, false);
  Grid->ContractNode(3);
  ClickCell(2, 2);
  EXPECT_EQ(States(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 1, 0}))
      << "every row of the group ticked";
}

// The OnMouseDown the grid fires itself for a press hears one modifier: Ctrl+Shift is Shift.
TEST_F(GridPress, ACtrlShiftClickReportsShiftAlone) {
  Grid->ControlLook()->SetCheckAlwaysActive(true);
  Grid->AddCheckBox(2, 4, false, false);
  ClickCell(2, 4, {VK_CONTROL, VK_SHIFT});
  EXPECT_NE(Log().find("MouseDown [Shift]"), std::string::npos) << Log();
}

TEST_F(GridPress, TheHeaderCheckBoxSetsTheWholeColumn) {
  Grid->ControlLook()->SetCheckAlwaysActive(true);
  Grid->MouseActions()->SetCheckAllCheck(true);
  Grid->AddCheckBox(2, 0, false, false);
  for (int r = 1; r < kRows; r += 2) Grid->AddCheckBox(2, r, r == 3, false);
  ClickCell(2, 0);
  for (int r = 1; r < kRows; r += 2) {
    bool state = false;
    EXPECT_TRUE(Grid->GetCheckBoxState(2, r, state));
    EXPECT_TRUE(state) << "row " << r;
  }
  EXPECT_EQ(Grid->GetGridCell(2, 2), u"c2r2") << "rows without a box keep their text";
}

TEST_F(GridPress, HeaderZonesSelectRowsAndColumns) {
  Grid->MouseActions()->SetRowSelect(true);
  Grid->MouseActions()->SetColSelect(true);
  Grid->FocusCell(2, 2);
  // The zone comes from the pointer's move over the header.
  ClickCell(0, 5);
  TGridRect sel = Grid->Selection();
  EXPECT_EQ(sel.Left, 1);
  EXPECT_EQ(sel.Right, kCols - 1);
  EXPECT_EQ(sel.Top, 5);
  EXPECT_EQ(sel.Bottom, 5);
  ClickCell(3, 0);
  sel = Grid->Selection();
  EXPECT_EQ(sel.Left, 3);
  EXPECT_EQ(sel.Right, 3);
  EXPECT_EQ(sel.Top, 1);
  EXPECT_EQ(sel.Bottom, kRows - 1);
  // A drag over the row headers selects the rows passed.
  DragCells(CellPoint(0, 2), CellPoint(0, 6));
  sel = Grid->Selection();
  EXPECT_EQ(sel.Top, 2);
  EXPECT_EQ(sel.Bottom, 6);
  EXPECT_EQ(sel.Left, 1);
}

// Anchors come from the data: only the allowed links reach the shell, a cell reference moves the
// focus when it names a cell of the grid.
TEST_F(GridPress, AnchorsFromTheData) {
  struct Case {
    const char16_t* href;
    std::vector<String> opened;
    TPoint focus;  // (2, 2): unmoved
  };
  const std::vector<Case> cases = {
      {u"file:///bin/sh", {}, {2, 2}},
      {u"javascript:x", {}, {2, 2}},
      {u"/usr/bin/xterm", {}, {2, 2}},
      {u"https://example.org/a", {u"https://example.org/a"}, {2, 2}},
      {u"CELL://R3C2", {}, {2, 3}},
      {u"cell://r7c4", {}, {4, 7}},
      {u"CELL://R99C2", {}, {2, 2}},
      {u"CELL://R0C0", {}, {2, 2}},
      {u"CELL://x", {}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.href, c.href + std::char_traits<char16_t>::length(c.href)));
    Grid->SetGridCell(3, 5, String(u"<a href=\"") + c.href + u"\">link text here</a>");
    Grid->FocusCell(2, 2);
    const size_t before = Script().OpenedUrls().size();
    String clicked;
    Grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool&) { clicked = anchor; };
    ClickAt(CellPoint(3, 5, 12, 6));
    EXPECT_EQ(clicked, String(c.href));
    const std::vector<String> opened(Script().OpenedUrls().begin() + static_cast<long>(before),
                                     Script().OpenedUrls().end());
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(Grid->Col(), c.focus.X);
    EXPECT_EQ(Grid->Row(), c.focus.Y);
  }
  // A handler that takes the anchor itself leaves nothing for the grid to do.
  Grid->SetGridCell(3, 5, u"<a href=\"https://example.org/b\">link text here</a>");
  Grid->OnAnchorClick = [](TObject*, int, int, const String&, bool& autoHandle) { autoHandle = false; };
  const size_t before = Script().OpenedUrls().size();
  ClickAt(CellPoint(3, 5, 12, 6));
  EXPECT_EQ(Script().OpenedUrls().size(), before);
}

// In a cell with a check box the text, and so its links, start past the box: a click on the
// link where it is drawn finds it, a click left of it (where the link would be without the box)
// does not.
TEST_F(GridPress, AnAnchorBesideACheckBoxIsFoundWhereItIsDrawn) {
  Grid->SetGridCell(3, 5, u"<a href=\"https://example.org/c\">ab</a>");
  Grid->AddCheckBox(3, 5, false, false);
  const int box = Grid->ControlLook()->CheckSize();
  const int width = Grid->Canvas()->TextWidth(u"ab");
  ASSERT_LT(width, box) << "the test needs a link narrower than the box";
  String clicked;
  Grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool& autoHandle) {
    clicked = anchor;
    autoHandle = false;
  };
  ClickAt(CellPoint(3, 5, box + 2 + width - 2, 6));
  EXPECT_EQ(clicked, String(u"https://example.org/c"));
  clicked.clear();
  Grid->FocusCell(2, 2);
  ClickAt(CellPoint(3, 5, box + 2 + width + 6, 6));
  EXPECT_EQ(clicked, String()) << "right of the drawn link";
}

// A scroll-bar cell draws its text left of its bar and scrolled up by the bar's position: a click
// on the link where the screen shows it finds it. The link stands at the right of the text, and
// three lines down, so that both the bar's width and its position count.
TEST_F(GridPress, AnAnchorInAScrollBarCellIsFoundWhereItIsDrawn) {
  Grid->SetColWidths(3, 150);
  Grid->SetRowHeights(5, 40);
  Grid->SetGridCell(3, 5, u"едно<br>две<br>три<br><p align=\"right\">"
                          u"<a href=\"https://example.org/s\">линк</a></p><br>пет<br>шест");
  TCellGraphic* g = Grid->CreateCellGraphic(3, 5);
  g->CellType = TCellType::ctScrollbar;
  g->CellBoolean = true;
  g->CellIndex = 30;
  g->CellAngle = 40;
  g->CellErrFrom = 120;
  RunScript();
  UpdateWindow(Grid->Handle());
  // The link's pixels: the URL colour's blue.
  const TRect cell = Grid->CellRect(3, 5);
  TRect link{cell.Right, cell.Bottom, cell.Left, cell.Top};
  HDC dc = GetDC(Grid->Handle());
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const COLORREF p = GetPixel(dc, x, y);
      if (GetBValue(p) > 150 && GetRValue(p) < 90 && GetGValue(p) < 90) {
        link.Left = std::min(link.Left, x);
        link.Right = std::max(link.Right, x + 1);
        link.Top = std::min(link.Top, y);
        link.Bottom = std::max(link.Bottom, y + 1);
      }
    }
  ReleaseDC(Grid->Handle(), dc);
  ASSERT_LT(link.Left, link.Right) << "the link is in view";
  String clicked;
  Grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool& autoHandle) {
    clicked = anchor;
    autoHandle = false;
  };
  ClickAt(CenterOf(link));
  EXPECT_EQ(clicked, String(u"https://example.org/s"));
}

// A link is hit-tested in the font its cell is drawn in: a cell with a large font of its own, a
// header in a large fixed font, and a cell after a zoom. The far end of the link, past where the
// grid's own font would end it, takes the hand pointer and a click there follows the link.
TEST_F(GridPress, ALinkIsFoundInTheFontItsCellIsDrawnIn) {
  const String link = u"<a href=\"https://example.org/f\">link text here</a>";
  Grid->SetCursor(crCross);
  Grid->SetColWidths(3, 330);
  Grid->SetColWidths(4, 200);
  Grid->SetRowHeights(0, 44);
  Grid->SetRowHeights(5, 44);
  Grid->SetGridCell(3, 5, link);
  Grid->GetCellProperties(3, 5)->SetFontSize(22);
  Grid->SetGridCell(3, 0, link);
  Grid->FixedFont()->SetSize(22);
  Grid->SetGridCell(4, 2, link);
  String clicked;
  Grid->OnAnchorClick = [&](TObject*, int, int, const String& anchor, bool& autoHandle) {
    clicked = anchor;
    autoHandle = false;
  };
  auto textWidth = [](TFont* font, int size) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    bitmap.Canvas()->Font()->Assign(font);
    bitmap.Canvas()->Font()->SetSize(size);
    return bitmap.Canvas()->TextWidth(u"link text here");
  };
  const int plain = textWidth(Grid->Font(), Grid->Font()->Size());
  struct TCase {
    const char* Name;
    int Col, Row, Size;
  };
  auto tryLink = [&](const TCase& c) {
    SCOPED_TRACE(c.Name);
    const int drawn = textWidth(c.Row == 0 ? Grid->FixedFont() : Grid->Font(), c.Size);
    ASSERT_GT(drawn, plain + 24) << "the link's end lies past the grid font's";
    // Painted first: the canvas holds whatever font its last cell left.
    Grid->Invalidate();
    Grid->Update();
    const TPoint end = CellPoint(c.Col, c.Row, Grid->CellTextInset.X + drawn - 8, 14);
    MoveTo(end);
    EXPECT_EQ(Grid->Cursor(), crHandPoint);
    MoveTo(CellPoint(2, 10));
    EXPECT_EQ(Grid->Cursor(), crCross);
    clicked.clear();
    ClickAt(end);
    EXPECT_EQ(clicked, String(u"https://example.org/f"));
  };
  tryLink({"a cell with its own font", 3, 5, 22});
  tryLink({"a header in the fixed font", 3, 0, 22});
  Grid->FixedFont()->SetSize(Grid->Font()->Size());
  Grid->SetColWidths(3, 64);
  Grid->Zoom(8);
  tryLink({"a cell after a zoom", 4, 2, Grid->Font()->Size() + 8});
}

// Over an anchor the grid shows the hand and says when the pointer enters and leaves it; off it
// the application's cursor comes back.
TEST_F(GridPress, TheHandCursorAndTheEnterAndExitEventsFollowAnchors) {
  Grid->SetURLShow(true);
  Grid->SetCursor(crCross);
  Grid->SetGridCell(3, 5, u"<a href=\"https://example.org/a\">link text here</a>");
  Grid->SetGridCell(2, 6, u"https://example.org/plain");
  Grid->OnAnchorEnter = [this](TObject*, int ARow, int ACol, const String& a) {
    Note("Enter " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + std::string(a.begin(), a.end()));
  };
  Grid->OnAnchorExit = [this](TObject*, int, int, const String& a) {
    Note("Exit " + std::string(a.begin(), a.end()));
  };
  MoveTo(CellPoint(3, 5, 12, 6));
  EXPECT_EQ(Grid->Cursor(), crHandPoint);
  // The program's cursor is the one the grid remembers; its own hand never is.
  EXPECT_EQ(Grid->UserCursor(), crCross);
  MoveTo(CellPoint(3, 5, 16, 7));  // the same anchor: entered once
  MoveTo(CellPoint(4, 8));
  EXPECT_EQ(Grid->Cursor(), crCross);
  MoveTo(CellPoint(2, 6));
  EXPECT_EQ(Grid->Cursor(), crHandPoint);
  MoveTo(CellPoint(2, 8));
  EXPECT_EQ(Grid->Cursor(), crCross);
  EXPECT_EQ(Log(),
            "Enter 3,5 https://example.org/a; Exit https://example.org/a; "
            "Enter 2,6 https://example.org/plain; Exit https://example.org/plain; ");
  // A plain text is a link only with URLShow.
  Grid->SetURLShow(false);
  MoveTo(CellPoint(2, 6));
  EXPECT_EQ(Grid->Cursor(), crCross);
}

class GridClickSort : public GridInput {
 public:
  GridClickSort() {
    const char16_t* values[] = {u"груша", u"Ананас", u"яблоко", u"банан", u"вишня",
                                u"арбуз", u"дыня", u"киви", u"лимон", u"апельсин", u"инжир"};
    for (int r = 1; r < kRows; ++r) Grid->SetGridCell(2, r, values[r - 1]);
    Grid->SortSettings()->SetShow(true);
    Grid->SortSettings()->SetUndoSort(true);
    Grid->OnClickSort = [this](TObject*, int ACol) { Note("ClickSort " + std::to_string(ACol)); };
  }
};

TEST_F(GridClickSort, ThreeHeaderClicksAscendingDescendingUnsorted) {
  const std::vector<String> unsorted = Column(2);
  std::vector<String> ascending = unsorted;
  std::stable_sort(ascending.begin(), ascending.end(),
                   [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  ClickCell(2, 0);
  EXPECT_EQ(Column(2), ascending);
  EXPECT_EQ(Grid->SortSettings()->Column(), 2);
  ClickCell(2, 0);
  EXPECT_EQ(Column(2), std::vector<String>(ascending.rbegin(), ascending.rend()));
  EXPECT_EQ(Grid->SortSettings()->Direction(), TSortDirection::sdDescending);
  ClickCell(2, 0);
  EXPECT_EQ(Column(2), unsorted);
  EXPECT_EQ(Grid->SortSettings()->Column(), -1);
  EXPECT_EQ(Log(), "ClickCell 2,0; ClickSort 2; ClickCell 2,0; ClickSort 2; ClickCell 2,0; ClickSort -1; ");
  // The rows went with their sort column.
  EXPECT_EQ(Grid->GetGridCell(1, 3), u"c1r3");
}

// Equal-cell merges of another column follow a click sort: each run of equal texts in the new
// order is one merged range, and no range is left spanning rows that moved apart.
TEST_F(GridClickSort, AClickSortMergesTheEqualCellsAgainInTheNewOrder) {
  const char16_t* regions[] = {u"Север", u"Север", u"Юг",    u"Юг",    u"Юг",   u"Запад",
                               u"Запад", u"Север", u"Юг",    u"Юг",    u"Запад"};
  for (int r = 1; r < kRows; ++r) Grid->SetGridCell(1, r, regions[r - 1]);
  Grid->SortSettings()->SetAutoColumnMerge(true);
  Grid->EqualCellMergeColumns()->Add(1);
  Grid->MergedColumnsChanged();
  ASSERT_GT(Grid->MergeCount(), 0);
  // The rows as (sort key, region) pairs, in the order each click must give.
  std::vector<std::pair<String, String>> rows;
  for (int r = 1; r < kRows; ++r) rows.emplace_back(Grid->GetGridCell(2, r), regions[r - 1]);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return AnsiCompareText(a.first, b.first) < 0;
  });
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    ClickCell(2, 0);
    std::vector<String> expected;
    for (const auto& row : rows) expected.push_back(row.second);
    if (descending) std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(Column(1), expected);
    int ranges = 0;
    for (size_t i = 1; i < expected.size(); ++i) {
      const bool sameRun = expected[i] == expected[i - 1];
      const int r = static_cast<int>(i) + 1;
      EXPECT_EQ(Grid->BaseCell(1, r) == Grid->BaseCell(1, r - 1), sameRun) << "row " << r;
      ranges += sameRun && (i == 1 || expected[i - 1] != expected[i - 2]);
    }
    EXPECT_EQ(Grid->MergeCount(), ranges);
    advgridtest::CheckGridInvariants(Grid);
  }
}

// A grouped grid sorts each group's items on their own: every header and summary row keeps its
// place and its cells, and each item row moves whole within its group. Checked cell by cell.
TEST_F(GridClickSort, AHeaderClickInAGroupedGridSortsInsideEachGroup) {
  const char16_t* groups[] = {u"Б", u"А", u"Б", u"В", u"А", u"Б", u"А", u"В", u"Б", u"А", u"В"};
  for (int r = 1; r < kRows; ++r) Grid->SetGridCell(5, r, groups[r - 1]);
  Grid->Grouping()->SetSummary(true);
  Grid->Group(5);
  advgridtest::CheckGridInvariants(Grid);
  auto rows = [this] {
    std::vector<std::vector<String>> all;
    for (int r = 0; r < Grid->RowCount(); ++r) {
      std::vector<String> row;
      for (int c = 0; c < Grid->ColCount(); ++c) row.push_back(Grid->GetGridCell(c, r));
      all.push_back(row);
    }
    return all;
  };
  const std::vector<std::vector<String>> before = rows();
  const int rowCount = Grid->RowCount();
  // Where each group's items lie, and the rows that are no items.
  std::vector<std::pair<int, int>> blocks;
  std::vector<int> fixedInPlace = {0};
  for (int r = 1; r < rowCount; ++r) {
    if (Grid->IsNode(r)) {
      blocks.push_back({r + 1, r + Grid->GetNodeSpan(r) - 1});
      fixedInPlace.push_back(r);
    } else if (Grid->IsSummaryRow(r)) {
      fixedInPlace.push_back(r);
    }
  }
  ASSERT_EQ(blocks.size(), 3u);
  ASSERT_EQ(fixedInPlace.size(), 7u) << "the header row, three group headers, three summaries";

  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "second click: descending" : "first click: ascending");
    ClickCell(2, 0);
    const std::vector<std::vector<String>> after = rows();
    ASSERT_EQ(Grid->RowCount(), rowCount);
    for (int r : fixedInPlace) EXPECT_EQ(after[static_cast<size_t>(r)], before[static_cast<size_t>(r)]) << r;
    for (const auto& [first, last] : blocks) {
      std::vector<std::vector<String>> expected(before.begin() + first, before.begin() + last + 1);
      std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        const int order = AnsiCompareText(a[2], b[2]);
        return descending ? order > 0 : order < 0;
      });
      const std::vector<std::vector<String>> got(after.begin() + first, after.begin() + last + 1);
      EXPECT_EQ(got, expected) << "group from row " << first;
      EXPECT_TRUE(Grid->IsNode(first - 1));
    }
  }
  EXPECT_EQ(Grid->SortSettings()->Column(), 2);
}

TEST_F(GridClickSort, NoSortWithoutShowOrWhenVetoedOrOnABorder) {
  const std::vector<String> unsorted = Column(2);
  Grid->SortSettings()->SetShow(false);
  ClickCell(2, 0);
  EXPECT_EQ(Column(2), unsorted);
  Grid->SortSettings()->SetShow(true);
  Grid->OnCanSort = [](TObject*, int, bool& doSort) { doSort = false; };
  ClickCell(2, 0);
  EXPECT_EQ(Column(2), unsorted);
  Grid->OnCanSort = nullptr;
  Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
  const TRect header = Grid->CellRect(2, 0);
  ClickAt({header.Right - 1, (header.Top + header.Bottom) / 2});
  EXPECT_EQ(Column(2), unsorted) << "a press on the border sizes";
  // A press in one header row and a release in a normal row is no header click.
  DragCells(CellPoint(2, 0), CellPoint(2, 3));
  EXPECT_EQ(Column(2), unsorted);
}

TEST_F(GridClickSort, MovingAColumnByItsHeaderDoesNotSort) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
  const std::vector<String> unsorted = Column(2);
  DragCells(CellPoint(2, 0), CellPoint(4, 0));
  EXPECT_EQ(Grid->GetGridCell(4, 1), unsorted[0]) << "column 2 went to 4";
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"c3r1");
  EXPECT_EQ(Column(4), unsorted) << "and was not sorted";
  EXPECT_EQ(Log().find("ClickSort"), std::string::npos) << Log();
  EXPECT_FALSE(IsWindowVisible(Grid->HeaderDragButton()->Handle()));
}

TEST_F(GridClickSort, ARefusedDropShowsNoDropAndMovesNothing) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
  Grid->DragDropSettings()->SetShowCells(false);
  Grid->OnColumnMoving = [](TObject*, int ACol, bool& allow) { allow = ACol != 4; };
  TCursor during = crDefault;
  bool buttonShown = false;
  DragCells(CellPoint(2, 0), CellPoint(4, 0), [&] {
    during = Screen->Cursor();
    buttonShown = IsWindowVisible(Grid->HeaderDragButton()->Handle());
  });
  EXPECT_EQ(during, crNoDrop);
  EXPECT_TRUE(buttonShown);
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"груша");
  EXPECT_EQ(Grid->GetGridCell(4, 1), u"c4r1");
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(IsWindowVisible(Grid->HeaderDragButton()->Handle()));
  // Allowed at 3: the cursor says so and the column moves.
  DragCells(CellPoint(2, 0), CellPoint(3, 0), [&] { during = Screen->Cursor(); });
  EXPECT_EQ(during, crDrag);
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"груша");
}

// Dragged past the fixed cells or the far edge, a header scrolls the view that way.
TEST(GridMoveScroll, DraggingPastAnEdgeScrolls) {
  struct Case {
    const char* what;
    bool columns, towardsEnd;
  };
  const std::vector<Case> cases = {
      {"a column past the right edge", true, true},
      {"a column over the fixed column", true, false},
      {"a row past the bottom edge", false, true},
      {"a row over the fixed row", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    t.Grid->SetColCount(30);
    t.Grid->SetRowCount(60);
    t.Fill();
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{c.columns ? goColMoving : goRowMoving});
    if (!c.towardsEnd) {
      t.Grid->SetLeftCol(6);
      t.Grid->SetTopRow(10);
    }
    const int leftBefore = t.Grid->LeftCol(), topBefore = t.Grid->TopRow();
    const TPoint from = c.columns ? t.CellPoint(t.Grid->LeftCol() + 1, 0) : t.CellPoint(0, t.Grid->TopRow() + 1);
    TPoint to = from;
    if (c.columns)
      to.X = c.towardsEnd ? t.Grid->Width() + 20 : t.Grid->ColWidths(0) / 2;
    else
      to.Y = c.towardsEnd ? t.Grid->Height() + 20 : t.Grid->RowHeights(0) / 2;
    t.DragCells(from, to);
    if (c.columns) {
      EXPECT_EQ(t.Grid->TopRow(), topBefore);
      if (c.towardsEnd) {
        EXPECT_GT(t.Grid->LeftCol(), leftBefore);
      } else {
        EXPECT_LT(t.Grid->LeftCol(), leftBefore);
      }
    } else {
      EXPECT_EQ(t.Grid->LeftCol(), leftBefore);
      if (c.towardsEnd) {
        EXPECT_GT(t.Grid->TopRow(), topBefore);
      } else {
        EXPECT_LT(t.Grid->TopRow(), topBefore);
      }
    }
  }
}

// The last row under a fixed-last-row footer takes no drop, and no arrows point at it while a
// row is dragged there; over any other row they do.
TEST(GridMoveArrows, NoRowArrowsPointAtTheFootersRow) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRowMoving});
  t.Grid->DragDropSettings()->SetShowCells(false);
  t.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle::fsFixedLastRow);
  t.Grid->FloatingFooter()->SetVisible(true);
  t.RunScript();
  const auto shown = [&](int direction) {
    TArrowWindow* arrow = t.Grid->ArrowWindow(direction);
    return arrow && arrow->HandleAllocated() && IsWindowVisible(arrow->Handle());
  };
  bool overRow = false;
  t.DragCells(t.CellPoint(0, 2), t.CellPoint(0, 5), [&] { overRow = shown(2) && shown(3); });
  EXPECT_TRUE(overRow);
  const int last = t.Grid->RowCount() - 1;
  const std::vector<String> before = t.Column(1);
  bool overFooter = true;
  t.DragCells(t.CellPoint(0, 3), t.CellPoint(0, last), [&] { overFooter = shown(2) || shown(3); });
  EXPECT_FALSE(overFooter) << "arrows at the footer's row";
  EXPECT_EQ(t.Column(1), before) << "the drop there is refused";
}

class GridAdvance : public GridInput {
 public:
  GridAdvance() { Grid->SetOptions(Grid->Options() + TGridOptions{goTabs}); }
};

TEST_F(GridAdvance, TabAndShiftTabWalkTheCells) {
  struct Case {
    TPoint start;
    bool back;
    TPoint end;
  };
  for (const Case& c : {Case{{2, 3}, false, {3, 3}}, Case{{5, 3}, false, {1, 4}},
                        Case{{1, 4}, true, {5, 3}}, Case{{1, 1}, true, {5, 11}},
                        Case{{5, 11}, false, {1, 1}}}) {
    Grid->FocusCell(c.start.X, c.start.Y);
    Press(VK_TAB, c.back ? std::vector<uint16_t>{VK_SHIFT} : std::vector<uint16_t>{});
    EXPECT_EQ(Grid->Col(), c.end.X) << c.start.X << "," << c.start.Y << (c.back ? " back" : "");
    EXPECT_EQ(Grid->Row(), c.end.Y) << c.start.X << "," << c.start.Y << (c.back ? " back" : "");
  }
}

TEST_F(GridAdvance, EditingSkipsReadOnlyCellsAndANoEditableGridEnds) {
  Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  Grid->OnCanEditCell = [](TObject*, int, int ACol, bool& can) { can = ACol == 4; };
  Grid->FocusCell(4, 3);
  Press(VK_TAB);
  EXPECT_EQ(Grid->Col(), 4);
  EXPECT_EQ(Grid->Row(), 4);
  // Nothing may be edited: one pass over the cells, and the focus stays.
  Grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  Grid->FocusCell(2, 5);
  EXPECT_TRUE(Grid->AdvanceCell(false));
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 5);
  Press(VK_TAB);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Row(), 5);
}

TEST_F(GridAdvance, TabAtTheEndMovesToTheNextControl) {
  Grid->Navigation()->SetTabToNextAtEnd(true);
  Other->SetTabStop(true);
  Grid->FocusCell(5, 11);
  EXPECT_FALSE(Grid->AdvanceCell(false));
  RunScript();
  EXPECT_TRUE(Other->Focused());
}

TEST_F(GridAdvance, AdvanceInsertAppendsARowAtTheEnd) {
  Grid->Navigation()->SetAdvanceInsert(true);
  int added = -1;
  Grid->OnAutoAddRow = [&](TObject*, int ARow) { added = ARow; };
  Grid->FocusCell(5, 11);
  Press(VK_TAB);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
  EXPECT_EQ(Grid->Row(), kRows);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(added, kRows);
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Enter in an editor moves on in the advance direction; the typed text stays in its cell.
TEST(GridEnterAdvance, ByDirection) {
  struct Case {
    const char* name;
    TAdvanceDirection direction;
    bool insert;
    TPoint start;
    TPoint end;
    int colCount;
  };
  const int kRows = GridInput::kRows, kCols = GridInput::kCols;
  const std::vector<Case> cases = {
      {"left to right", TAdvanceDirection::adLeftRight, false, {2, 3}, {3, 3}, kCols},
      {"left to right wraps into the next row", TAdvanceDirection::adLeftRight, false, {5, 3}, {1, 4}, kCols},
      {"top to bottom", TAdvanceDirection::adTopBottom, false, {2, 3}, {2, 4}, kCols},
      {"top to bottom in the column wraps to the first row", TAdvanceDirection::adTopBottomInCol, false,
       {2, kRows - 1}, {2, 1}, kCols},
      {"top to bottom at the last cell appends a column", TAdvanceDirection::adTopBottom, true,
       {kCols - 1, kRows - 1}, {kCols, 1}, kCols + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->Navigation()->SetAdvanceOnEnter(true);
    t.Grid->Navigation()->SetAdvanceDirection(c.direction);
    t.Grid->Navigation()->SetAdvanceInsert(c.insert);
    int insertedCol = -1;
    t.Grid->OnAutoInsertCol = [&](TObject*, int ACol) { insertedCol = ACol; };
    t.Grid->FocusCell(c.start.X, c.start.Y);
    t.TypeChar(u'ж');
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Press(VK_RETURN);
    EXPECT_EQ(t.Grid->GetGridCell(c.start.X, c.start.Y), u"ж");
    EXPECT_EQ(t.Grid->Col(), c.end.X);
    EXPECT_EQ(t.Grid->Row(), c.end.Y);
    EXPECT_EQ(t.Grid->ColCount(), c.colCount);
    EXPECT_EQ(insertedCol, c.colCount > kCols ? kCols : -1);
  }
}

// Enter at the last cell with rows to be appended, when the program refuses the new row: the
// focus goes back to the first column of the same row, nothing is appended.
TEST(GridEnterAdvance, ARefusedNewRowSendsTheFocusToTheRowsFirstColumn) {
  const int kRows = GridInput::kRows, kCols = GridInput::kCols;
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->Navigation()->SetAdvanceOnEnter(true);
  t.Grid->Navigation()->SetAdvanceInsert(true);
  int asked = 0;
  t.Grid->OnCanAddRow = [&](TObject*, bool& can) {
    ++asked;
    can = false;
  };
  t.Grid->FocusCell(kCols - 1, kRows - 1);
  t.TypeChar(u'ж');
  t.Press(VK_RETURN);
  EXPECT_EQ(t.Grid->GetGridCell(kCols - 1, kRows - 1), u"ж");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(t.Grid->RowCount(), kRows);
  EXPECT_EQ(t.Grid->Col(), 1);
  EXPECT_EQ(t.Grid->Row(), kRows - 1);
}

TEST(GridEnterAdvance, ReadOnlyCellsAreSkippedAndAGridWithoutEditableCellsKeepsTheFocus) {
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  t.Grid->Navigation()->SetAdvanceOnEnter(true);
  t.Grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& can) { can = ACol != 3 || ARow == 0; };
  t.Grid->FocusCell(2, 3);
  t.TypeChar(u'a');
  t.Press(VK_RETURN);
  EXPECT_EQ(t.Grid->Col(), 4);
  EXPECT_EQ(t.Grid->Row(), 3);
  t.Grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  t.Grid->FocusCell(2, 5);
  t.Grid->AdvanceAfterEdit(2, 5, false, false, true, false, true);
  EXPECT_EQ(t.Grid->Col(), 2);
  EXPECT_EQ(t.Grid->Row(), 5);
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

std::string FlaggedRows(TZozIvozedOrer* grid) {
  std::string rows;
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (grid->GetRowSelect(r)) rows += std::to_string(r) + " ";
  return rows;
}

std::string FlaggedCols(TZozIvozedOrer* grid) {
  std::string cols;
  for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
    if (grid->GetColSelect(c)) cols += std::to_string(c) + " ";
  return cols;
}

// Clicks one after the other with their modifiers, then the rows (or columns) flagged.
TEST(GridDisjunctClicks, ClicksBuildTheDisjunctSet) {
  struct TClick {
    TPoint cell;
    std::vector<uint16_t> mods;
  };
  struct Case {
    const char* name;
    bool columns;
    std::function<void(TMouseActions*)> setup;
    std::vector<TClick> clicks;
    const char* flagged;
  };
  const std::vector<Case> cases = {
      {"a plain click flags its row alone", false, nullptr, {{{2, 3}, {}}, {{2, 6}, {}}}, "6 "},
      {"Ctrl adds rows", false, nullptr, {{{2, 3}, {}}, {{2, 6}, {VK_CONTROL}}, {{4, 8}, {VK_CONTROL}}},
       "3 6 8 "},
      {"Ctrl on a flagged row takes it out", false, nullptr,
       {{{2, 3}, {}}, {{2, 6}, {VK_CONTROL}}, {{4, 3}, {VK_CONTROL}}}, "6 "},
      {"without Ctrl when asked", false, [](TMouseActions* m) { m->SetDisjunctRowSelectNoCtrl(true); },
       {{{2, 3}, {}}, {{2, 6}, {}}, {{4, 3}, {}}}, "6 "},
      {"Shift spans from the previous selection", false, nullptr,
       {{{2, 3}, {}}, {{4, 6}, {VK_SHIFT}}}, "3 4 5 6 "},
      {"a plain click after Ctrl clicks starts anew", false, nullptr,
       {{{2, 3}, {VK_CONTROL}}, {{2, 6}, {VK_CONTROL}}, {{4, 9}, {}}}, "9 "},
      {"columns: Ctrl adds and takes out", true, nullptr,
       {{{2, 3}, {}}, {{4, 3}, {VK_CONTROL}}, {{5, 6}, {VK_CONTROL}}, {{2, 6}, {VK_CONTROL}}}, "4 5 "},
      {"columns: a plain click starts anew", true, nullptr,
       {{{2, 3}, {VK_CONTROL}}, {{4, 3}, {VK_CONTROL}}, {{3, 6}, {}}}, "3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    if (c.columns)
      t.Grid->MouseActions()->SetDisjunctColSelect(true);
    else
      t.Grid->MouseActions()->SetDisjunctRowSelect(true);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
    if (c.setup) c.setup(t.Grid->MouseActions());
    for (const TClick& click : c.clicks) t.ClickCell(click.cell.X, click.cell.Y, click.mods);
    EXPECT_EQ(c.columns ? FlaggedCols(t.Grid) : FlaggedRows(t.Grid), c.flagged);
  }
}

TEST_F(GridPress, SpinButtonsNoteTheHalfPressed) {
  Grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  Grid->OnHasSpinEdit = [](TObject*, int ACol, int ARow, bool& has) { has = ACol == 3 && ARow == 4; };
  ASSERT_TRUE(Grid->HasSpinEdit(3, 4));
  struct Case {
    int dx, dy;  // from the cell's right and top edges
    bool up, down;
  };
  const TRect r = Grid->CellRect(3, 4);
  for (const Case& c : {Case{4, 3, true, false}, Case{4, r.Height() - 3, false, true},
                        Case{30, 3, false, false}}) {
    const TPoint p{r.Right - c.dx, r.Top + c.dy};
    MoveTo(p);
    ButtonAt(p, true);
    EXPECT_EQ(Grid->EditState().SpinUpPressed(), c.up) << c.dx << "," << c.dy;
    EXPECT_EQ(Grid->EditState().SpinDownPressed(), c.down) << c.dx << "," << c.dy;
    // The request is the pressing click's alone: the release ends it.
    ButtonAt(p, false);
    EXPECT_FALSE(Grid->EditState().SpinUpPressed()) << c.dx << "," << c.dy;
    EXPECT_FALSE(Grid->EditState().SpinDownPressed()) << c.dx << "," << c.dy;
    Script().AdvanceBy(1000);
    RunScript();
  }
}

// A press on a node's glyph toggles the node and selects nothing; the Before events may refuse.
// The glyph stands at the left of column 0; a press beside it is a plain press.
TEST(GridNodePress, GlyphsExpandAndContract) {
  constexpr int kGlyph = 8, kBeside = 50;  // from column 0's left edge
  struct Case {
    const char* what;
    int dx;
    bool startContracted, allow, moveRow;
    int rowCount;  // after the press
    const char* log;
    int focusRow;  // after the press
  };
  const std::vector<Case> cases = {
      {"contract", kGlyph, false, true, false, 9,
       "MouseDown []; ClickCell 0,2; BeforeContract 2,2; Contract 2,2; ", 1},
      {"contract refused", kGlyph, false, false, false, 12,
       "MouseDown []; ClickCell 0,2; BeforeContract 2,2; ", 1},
      {"expand", kGlyph, true, true, false, 12,
       "MouseDown []; ClickCell 0,2; BeforeExpand 2,2; Expand 2,2; ", 1},
      {"expand refused", kGlyph, true, false, false, 9, "MouseDown []; ClickCell 0,2; BeforeExpand 2,2; ", 1},
      {"contract and focus the node's row", kGlyph, false, true, true, 9,
       "MouseDown []; ClickCell 0,2; BeforeContract 2,2; Contract 2,2; ", 2},
      {"beside the glyph", kBeside, false, true, true, 12, "MouseDown []; ClickCell 0,2; ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    t.Grid->AddNode(2, 4);
    if (c.startContracted) t.Grid->ContractNode(2);
    t.Grid->FocusCell(3, 1);
    t.Grid->MouseActions()->SetMoveRowOnNodeClick(c.moveRow);
    auto note = [&t](const char* what) {
      return [&t, what](TObject*, int ARow, int real) {
        t.Note(std::string(what) + " " + std::to_string(ARow) + "," + std::to_string(real));
      };
    };
    auto ask = [&t, &c](const char* what) {
      return [&t, &c, what](TObject*, int ARow, int real, bool& allow) {
        t.Note(std::string(what) + " " + std::to_string(ARow) + "," + std::to_string(real));
        allow = c.allow;
      };
    };
    t.Grid->OnBeforeExpandNode = ask("BeforeExpand");
    t.Grid->OnBeforeContractNode = ask("BeforeContract");
    t.Grid->OnExpandNode = note("Expand");
    t.Grid->OnContractNode = note("Contract");
    t.Grid->OnMouseDown = [&t](TObject*, TMouseButton, TShiftState shift, int, int) {
      t.Note("MouseDown " + ShiftText(shift));
    };
    t.ClickAt(t.CellPoint(0, 2, c.dx));
    EXPECT_EQ(t.Grid->RowCount(), c.rowCount);
    EXPECT_EQ(t.Log(), c.log);
    EXPECT_EQ(t.Grid->Row(), c.focusRow);
    EXPECT_EQ(t.Grid->Selection().Top, c.focusRow) << "the press itself selects nothing";
    EXPECT_EQ(t.Grid->GetGridCell(1, 3), c.rowCount == 9 ? u"c1r6" : u"c1r3");
  }
}

// Direct editing: one press on an editable cell opens its editor there.
TEST(GridDirectEdit, OnePressOpensTheEditor) {
  struct Case {
    const char* what;
    bool directEdit;
    int dx;  // from the cell's left edge; -1 its middle
    bool checkBox, refuseFocus, editor;
  };
  const std::vector<Case> cases = {
      {"direct edit", true, -1, false, false, true},
      {"without it a first press only focuses", false, -1, false, false, false},
      {"at the cell's left border", true, 2, false, false, false},
      {"on a check box cell", true, -1, true, false, false},
      {"the focus refused the cell", true, -1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->MouseActions()->SetDirectEdit(c.directEdit);
    if (c.checkBox) t.Grid->AddCheckBox(3, 4, false, false);
    if (c.refuseFocus)
      t.Grid->OnCellChanging = [](TObject*, int, int, int newRow, int newCol, bool& allow) {
        allow = !(newCol == 3 && newRow == 4);
      };
    t.Grid->FocusCell(1, 1);
    t.ClickAt(t.CellPoint(3, 4, c.dx));
    const bool shown = t.Grid->EditorMode() && t.Grid->InplaceEditor() &&
                       IsWindowVisible(t.Grid->InplaceEditor()->Handle());
    EXPECT_EQ(shown, c.editor);
    EXPECT_EQ(t.Grid->Col() == 3 && t.Grid->Row() == 4, !c.refuseFocus);
    if (c.editor) {
      EXPECT_EQ(t.Grid->InplaceEditor()->Text(), u"c3r4");
    }
  }
}

// A radio group takes the item under the pointer: down the cell, or across it side by side.
TEST(GridRadioPress, TheItemUnderThePointer) {
  struct Case {
    const char* what;
    bool horizontal, editing, alwaysActive, textValue;
    int item;      // the item pressed
    int expected;  // the index then, -1 when the press does not reach the group
  };
  const std::vector<Case> cases = {
      {"down, second item", false, true, false, false, 1, 1},
      {"down, third item", false, true, false, false, 2, 2},
      {"across, second item", true, true, false, false, 1, 1},
      {"across, first item", true, true, false, false, 0, 0},
      {"the text as the value", false, true, false, true, 2, 2},
      {"not editable", false, false, false, false, 1, -1},
      {"not editable but always active", false, false, true, false, 1, 1},
  };
  const std::vector<String> items = {u"Мал", u"Среден", u"Голем"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridInputCase t;
    if (c.editing) t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
    t.Grid->ControlLook()->SetRadioAlwaysActive(c.alwaysActive);
    t.Grid->SetColWidths(3, 200);
    t.Grid->SetRowHeights(4, 80);
    TCellGraphic* group = t.Grid->CreateCellGraphic(3, 4);
    group->CellType = TCellType::ctRadio;
    auto* captions = new TStringList();
    for (const String& item : items) captions->Add(item);
    group->CellObject = std::unique_ptr<TStrings>(captions);
    group->CellBoolean = c.horizontal;
    group->CellIndex = c.textValue ? -1 : 0;
    t.Grid->SetGridCell(3, 4, c.textValue ? String() : items[0]);
    std::string clicked;
    t.Grid->OnRadioClick = [&](TObject*, int ACol, int ARow, int index) {
      clicked = std::to_string(ACol) + "," + std::to_string(ARow) + " " + std::to_string(index);
    };
    // The middle of the item's span: items stand as wide as their text and the radio, or one
    // line of text (at least the radio's size) high.
    TCanvas* canvas = t.Grid->Canvas();
    canvas->Font()->Assign(t.Grid->Font());
    const int radio = t.Grid->ControlLook()->ControlStyle() > AdvGrid::TControlStyle::csFlat
                          ? 16
                          : t.Grid->ControlLook()->RadioSize();
    const int line = std::max(radio, canvas->TextHeight(u"gh"));
    int from = 0;
    for (int i = 0; i < c.item; ++i) from += c.horizontal ? canvas->TextWidth(items[i]) + radio : line;
    const int span = c.horizontal ? canvas->TextWidth(items[c.item]) + radio : line;
    const TRect r = t.Grid->CellRect(3, 4);
    const TPoint at = c.horizontal ? TPoint{r.Left + from + span / 2, r.Top + r.Height() / 2}
                                   : TPoint{r.Left + 4, r.Top + from + span / 2};
    t.ClickAt(at);
    if (c.expected < 0) {
      EXPECT_EQ(clicked, "");
      EXPECT_EQ(group->CellIndex, 0);
      continue;
    }
    EXPECT_EQ(clicked, "3,4 " + std::to_string(c.expected));
    if (c.textValue) {
      EXPECT_EQ(t.Grid->GetGridCell(3, 4), items[c.expected]);
      EXPECT_EQ(group->CellIndex, -1) << "stays a text value";
    } else {
      EXPECT_EQ(group->CellIndex, c.expected);
    }
    EXPECT_EQ(t.Grid->Col(), 3);
    EXPECT_EQ(t.Grid->Row(), 4);
  }
  // Space moves a group on to its next item and says so.
  GridInputCase t;
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goEditing});
  TCellGraphic* group = t.Grid->CreateCellGraphic(2, 3);
  group->CellType = TCellType::ctRadio;
  auto* captions = new TStringList();
  for (const String& item : items) captions->Add(item);
  group->CellObject = std::unique_ptr<TStrings>(captions);
  group->CellIndex = 2;
  int heard = -9;
  t.Grid->OnRadioClick = [&](TObject*, int, int, int index) { heard = index; };
  t.Grid->FocusCell(2, 3);
  t.Press(VK_SPACE);
  EXPECT_EQ(group->CellIndex, 0) << "past the last item it wraps";
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

std::string SortKeys(TZozIvozedOrer* grid) {
  std::string keys;
  AdvUtil::TSortIndexList* list = grid->SortIndexList();
  for (int k = 0; k < list->Count(); ++k)
    keys += std::to_string(list->GetSortColumn(k)) + (list->IsAscending(k) ? "+ " : "- ");
  return keys;
}

// Rows ordered by the sort keys, each key in its direction.
bool OrderedByKeys(GridInput& t) {
  AdvUtil::TSortIndexList* list = t.Grid->SortIndexList();
  for (int r = t.Grid->FixedRows(); r + 1 < t.Grid->RowCount(); ++r) {
    for (int k = 0; k < list->Count(); ++k) {
      const int c = list->GetSortColumn(k);
      int cmp = AnsiCompareText(t.Grid->GetGridCell(c, r), t.Grid->GetGridCell(c, r + 1));
      if (!list->IsAscending(k)) cmp = -cmp;
      if (cmp < 0) break;
      if (cmp > 0) return false;
    }
  }
  return true;
}

TEST_F(GridClickSort, IndexedClicksBuildTheSortKeys) {
  const char16_t* groups[] = {u"б", u"а", u"в", u"а", u"б", u"а", u"в", u"б", u"а", u"в", u"б"};
  for (int r = 1; r < kRows; ++r) Grid->SetGridCell(3, r, groups[r - 1]);
  Grid->SortSettings()->SetIndexShow(true);
  std::map<String, String> pairs;
  for (int r = 1; r < kRows; ++r) pairs[Grid->GetGridCell(2, r)] = Grid->GetGridCell(1, r);
  struct Step {
    int col;
    std::vector<uint16_t> mods;
    const char* keys;
    int column;
  };
  const std::vector<Step> steps = {
      {3, {}, "3+ ", 3},
      {2, {VK_SHIFT}, "3+ 2+ ", 3},
      {2, {VK_SHIFT}, "3+ 2- ", 3},
      {3, {VK_SHIFT}, "3- 2- ", 3},
      {2, {}, "2+ ", 2},
      {2, {}, "2- ", 2},
      {3, {VK_CONTROL}, "3+ ", 3},
  };
  for (const Step& s : steps) {
    ClickCell(s.col, 0, s.mods);
    EXPECT_EQ(SortKeys(Grid), s.keys);
    EXPECT_EQ(Grid->SortSettings()->Column(), s.column) << s.keys;
    EXPECT_TRUE(OrderedByKeys(*this)) << s.keys;
  }
  // Whole rows moved: each row's other cells still belong with its sort texts.
  for (int r = 1; r < kRows; ++r)
    EXPECT_EQ(Grid->GetGridCell(1, r), pairs.at(Grid->GetGridCell(2, r)));
  // Ctrl is the index key when asked.
  Grid->SortSettings()->SetIndexSortKey(TIndexSortKey::ikCtrl);
  ClickCell(2, 0, {VK_CONTROL});
  EXPECT_EQ(SortKeys(Grid), "3+ 2+ ");
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Which press opens a header's editor, by the setting of its rows or columns; a veto stops it
// before the application is asked for the editor kind.
TEST(GridFixedCellEditor, ThePressThatOpensIt) {
  enum class Press { Left, Right, Double };
  struct Case {
    const char* name;
    TGridFixedCellEdit rows, cols;
    TPoint cell;
    Press press;
    bool veto;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"left click on a header", TGridFixedCellEdit::fceLeftClick, TGridFixedCellEdit::fceNone, {2, 0},
       Press::Left, false, "CanEdit 2,0; FixedEdit 2,0 kind 0 items 2; "},
      {"the left click is not a right one", TGridFixedCellEdit::fceRightClick,
       TGridFixedCellEdit::fceNone, {2, 0}, Press::Left, false, ""},
      {"right click on a header", TGridFixedCellEdit::fceRightClick, TGridFixedCellEdit::fceNone,
       {3, 0}, Press::Right, false, "CanEdit 3,0; FixedEdit 3,0 kind 0 items 2; "},
      {"double click on a row header takes the columns' kind", TGridFixedCellEdit::fceNone,
       TGridFixedCellEdit::fceDblClick, {0, 4}, Press::Double, false,
       "CanEdit 0,4; FixedEdit 0,4 kind 2 items 2; "},
      {"a normal cell is not a header", TGridFixedCellEdit::fceLeftClick,
       TGridFixedCellEdit::fceLeftClick, {2, 3}, Press::Left, false, ""},
      {"the corner is in the fixed column too", TGridFixedCellEdit::fceNone,
       TGridFixedCellEdit::fceLeftClick, {0, 0}, Press::Left, false,
       "CanEdit 0,0; FixedEdit 0,0 kind 2 items 2; "},
      {"vetoed", TGridFixedCellEdit::fceLeftClick, TGridFixedCellEdit::fceNone, {2, 0}, Press::Left,
       true, "CanEdit 2,0; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    TMouseActions* m = t.Grid->MouseActions();
    m->SetFixedRowsEdit(c.rows);
    m->SetFixedColsEdit(c.cols);
    m->SetFixedColsEditor(TGridFixedCellEditor::fceComboList);
    m->FixedComboValues()->Add(u"один");
    m->FixedComboValues()->Add(u"два");
    t.Grid->OnClickCell = nullptr;
    t.Grid->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool& can) {
      if (ACol < t.Grid->FixedCols() || ARow < t.Grid->FixedRows())
        t.Note("CanEdit " + std::to_string(ACol) + "," + std::to_string(ARow));
      can = !c.veto;
    };
    t.Grid->OnFixedEdit = [&](TObject*, int ACol, int ARow, TGridFixedCellEditor& kind, TStrings* values) {
      t.Note("FixedEdit " + std::to_string(ACol) + "," + std::to_string(ARow) + " kind " +
             std::to_string(static_cast<int>(kind)) + " items " + std::to_string(values->Count()));
      values->Clear();
    };
    const TPoint p = t.CellPoint(c.cell.X, c.cell.Y);
    t.Events.clear();
    if (c.press == Press::Left) {
      t.ClickAt(p);
    } else if (c.press == Press::Right) {
      t.MoveTo(p);
      InjectMouseButton(TMouseButtonId::Right, true, t.Grid->ClientToScreen(p));
      InjectMouseButton(TMouseButtonId::Right, false, t.Grid->ClientToScreen(p));
      t.RunScript();
    } else {
      t.MoveTo(p);
      for (int k = 0; k < 2; ++k) t.ButtonAt(p, true), t.ButtonAt(p, false);
    }
    std::string log;
    for (const std::string& e : t.Events)
      if (e.rfind("CanEdit", 0) == 0 || e.rfind("FixedEdit", 0) == 0) log += e + "; ";
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(m->FixedComboValues()->Count(), 2) << "the handler changed this edit's items only";
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// The start of a move is asked once, with the column or row taken; refused, nothing moves and
// no floating header shows.
TEST(GridMoveStart, TheApplicationMayRefuseAMoveAsItStarts) {
  struct Case {
    bool columns;
    bool allow;
  };
  for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.columns ? "columns" : "rows") + (c.allow ? " allowed" : " refused"));
    GridInputCase t;
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{c.columns ? goColMoving : goRowMoving});
    t.Grid->DragDropSettings()->SetShowCells(false);
    std::vector<int> asked;
    TGridMoveEvent ask = [&](TObject*, int index, bool& allow) {
      asked.push_back(index);
      allow = c.allow;
    };
    int movingAsked = 0;
    TGridMoveEvent moving = [&](TObject*, int, bool&) { ++movingAsked; };
    (c.columns ? t.Grid->OnColumnMove : t.Grid->OnRowMove) = ask;
    (c.columns ? t.Grid->OnColumnMoving : t.Grid->OnRowMoving) = moving;
    bool buttonShown = false;
    const TPoint from = c.columns ? t.CellPoint(2, 0) : t.CellPoint(0, 2);
    const TPoint to = c.columns ? t.CellPoint(4, 0) : t.CellPoint(0, 4);
    t.DragCells(from, to, [&] { buttonShown = IsWindowVisible(t.Grid->HeaderDragButton()->Handle()); });
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(buttonShown, c.allow);
    EXPECT_EQ(movingAsked > 0, c.allow);
    const String moved = c.columns ? t.Grid->GetGridCell(4, 1) : t.Grid->GetGridCell(1, 4);
    EXPECT_EQ(moved, c.allow ? (c.columns ? u"c2r1" : u"c1r2") : (c.columns ? u"c4r1" : u"c1r4"));
    EXPECT_EQ(t.Grid->GridState(), gsNormal);
  }
}

}  // namespace
}  // namespace advgridinput

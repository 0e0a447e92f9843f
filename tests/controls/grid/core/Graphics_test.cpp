// Special cell content: check boxes, tri-state boxes and their group, radio buttons and groups,
// picture sizes, and how check boxes, progress bars and ratings are drawn in a cell.
#include <algorithm>

#include "controls/grid/base/UndoRedo.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Graphic.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Nodes as the grouping unit will answer: row 1 heads rows 2 to 4.
class TNodeGrid : public TTestAdvGrid {
 public:
  explicit TNodeGrid(TComponent* owner) : TTestAdvGrid(owner) {}
  // Row 5 answers as neither node nor child, so in the tri-state test it is the ordinary row that
  // a group toggle must leave alone.
  bool IsNode(int ARow) override { return ARow == 1; }
  int GetNodeSpan(int ARow) override { return ARow == 1 ? 4 : -1; }
  int GetParentNodeRow(int ARow) override { return ARow >= 2 && ARow <= 4 ? 1 : -1; }
};

// Fixture with a window grid of 5 columns and 8 rows (indexes 0 to 4 and 0 to 7) already in
// editing mode. Tests put graphics into cells, toggle or measure them directly, or call PaintAll
// and then search Log for the drawing calls that fall inside a cell's rectangle.
class GridGraphics : public TAdvGridTest {
 public:
  GridGraphics() {
    Fill(5, 8);
    EnableEditing();
  }
  // Adds goEditing to the options already set and writes the set back through the setter. The
  // option lives in the grid object, so a test that replaces Grid has to call this again.
  void EnableEditing() {
    TGridOptions options = Grid->Options();
    options.Include(goEditing);
    Grid->SetOptions(options);
  }
  // Records one complete paint. The log is emptied first, so counts from an earlier paint never
  // add up with the new ones, and Update makes the pending paint happen while the log is still
  // attached.
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  // Holds the calls of the latest PaintAll. The window points to it only during that call, so the
  // pointer does not outlive the fixture.
  TDrawingLog Log;
};

// The last argument of AddCheckBox chooses between a plain box, whose state is kept beside the
// text, and a data box, whose state is the cell's text Y or N.
TEST_F(GridGraphics, AddingCheckBoxesKeepsOrSetsTheirTexts) {
  Grid->SetGridCell(1, 1, u"Текст");
  Grid->AddCheckBox(1, 1, true, false);
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"Текст") << "a plain check box keeps the text";
  struct Case {
    String before;
    bool state;
    String after;
  };
  int row = 2;
  // For a data box an existing Y or N wins over the state passed in: N with true stays N. An empty
  // text or a foreign one such as Да is replaced by the text for the state, here Y for true.
  for (const Case& c : {Case{u"", true, u"Y"}, Case{u"", false, u"N"}, Case{u"Да", true, u"Y"},
                        Case{u"N", true, u"N"}, Case{u"Y", false, u"Y"}}) {
    Grid->SetGridCell(2, row, c.before);
    Grid->AddCheckBox(2, row, c.state, true);
    EXPECT_EQ(Grid->GetGridCell(2, row), c.after) << row;
    ++row;
  }
  // Column 5 is one past the last column, 4, and row 8 below is one past the last row, 7. Both
  // ends of the range must be refused by an exception.
  EXPECT_THROW(Grid->AddCheckBox(5, 1, true, false), Exception);
  try {
    Grid->AddCheckBox(1, 8, true, false);
    // Reached when the call did not throw; without it a missing exception would pass unnoticed.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid cell");
  }
  Check();
}

// Runs a plain box in row 1 and a data box in row 2 through the same toggle, because the first
// changes a stored state and the second changes the cell's text.
TEST_F(GridGraphics, TogglesChangeStateFireAndRecordUndo) {
  // The form is the owner and frees this object, so the test does not delete it.
  auto* undo = new TAdvGridUndoRedo(Form);
  Grid->SetUndoRedo(undo);
  std::vector<std::pair<int, bool>> fired;
  Grid->OnCheckBoxChange = [&](TObject*, int, int ARow, bool state) { fired.emplace_back(ARow, state); };
  Grid->AddCheckBox(1, 1, false, false);
  Grid->AddCheckBox(1, 2, false, true);
  EXPECT_TRUE(Grid->ToggleCheckBox(1, 1));
  bool state = false;
  ASSERT_TRUE(Grid->GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(Grid->ToggleCheckBox(1, 2));
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"Y");
  // The event reports the state after the toggle, once per toggle and in the order of the calls.
  EXPECT_EQ(fired, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
  // The record of a data check box holds its text: undoing brings the old text back.
  ASSERT_TRUE(undo->CanUndo());
  // Undo takes back the latest toggle, the one in row 2, so its text goes from Y back to N.
  EXPECT_TRUE(undo->Undo());
  EXPECT_EQ(Grid->GetGridCell(1, 2), u"N");
  // A cell that may not be edited stays as it is; the control look can override.
  Grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  // The refusal is reported by the return value, so a caller can tell a blocked toggle from one
  // that happened.
  EXPECT_FALSE(Grid->ToggleCheckBox(1, 1));
  Grid->ControlLook()->SetCheckAlwaysActive(true);
  // The handler set above still answers no; CheckAlwaysActive takes precedence over it.
  EXPECT_TRUE(Grid->ToggleCheckBox(1, 1));
  EXPECT_FALSE(Grid->ToggleCheckBox(3, 3)) << "no check box";
  // Detaches the undo object while it still exists, so the grid keeps no pointer to it when the
  // form frees what it owns.
  Grid->SetUndoRedo(nullptr);
  Check();
}

// States are 0 unchecked, 1 checked and 2 grayed. A toggled child recomputes its node from all
// children, and a toggled node writes its own state to all children.
TEST_F(GridGraphics, TriStateCyclesAndGroupsFollowTheirChildren) {
  // The node answers come from virtual methods, so the fixture's grid has to be replaced by a
  // TNodeGrid. Parent, contents and editing mode belong to the old object and are set up again for
  // the new one.
  delete Grid;
  Grid = new TNodeGrid(Form);
  Grid->SetParent(Form);
  Fill(4, 7);
  EnableEditing();
  Grid->Grouping()->SetAutoCheckGroup(true);
  for (int r = 1; r <= 5; ++r) Grid->CreateCellGraphic(1, r)->CellType = TCellType::ctTriStateCheckBox;
  auto stateOf = [&](int row) { return Grid->GetCellGraphic(1, row)->CellCheckBoxState; };
  // An ordinary row: unchecked, grayed, checked, unchecked.
  std::vector<int> seen;
  // Starting at 0, three toggles give 2, 1 and 0, which is the full cycle.
  for (int i = 0; i < 3; ++i) {
    Grid->ToggleCheckBox(1, 5);
    seen.push_back(stateOf(5));
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
  // Children decide their node: two of three checked is grayed, all three checked.
  Grid->ToggleCheckBox(1, 2);
  Grid->ToggleCheckBox(1, 2);  // grayed, then checked
  // Children are given a state directly and then toggled once, so that the last step is a real
  // toggle that updates the node. Here 1 becomes 0; below, 2 becomes 1.
  Grid->SetTriStateCheckBoxState(1, 3, 1);
  Grid->ToggleCheckBox(1, 3);  // checked -> unchecked: mixed
  Grid->SetTriStateCheckBoxState(1, 3, 2);
  Grid->ToggleCheckBox(1, 3);  // grayed -> checked
  // Rows 2 and 3 are checked and row 4 is still 0, a mixture, so the node shows 2.
  EXPECT_EQ(stateOf(1), 2) << "two of three checked";
  Grid->SetTriStateCheckBoxState(1, 4, 2);
  // Row 4 goes from 2 to 1, which makes the children 1, 1, 1 and the node 1.
  Grid->ToggleCheckBox(1, 4);
  EXPECT_EQ(stateOf(1), 1) << "all three checked";
  // A node row never becomes grayed and sets its whole group.
  Grid->ToggleCheckBox(1, 1);
  EXPECT_EQ(stateOf(1), 0);
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(stateOf(r), 0) << r;
  // From 0 the node goes straight to 1, where the ordinary row 5 went to 2 first.
  Grid->ToggleCheckBox(1, 1);
  EXPECT_EQ(stateOf(1), 1);
  EXPECT_EQ(stateOf(5), 0) << "outside the group";
  Check();
}

// Radio buttons exclude one another within an unbroken vertical run of radio cells, while a radio
// group keeps its choices in one cell and writes the chosen caption as the cell's text.
TEST_F(GridGraphics, RadioButtonsAndGroups) {
  for (int r = 1; r <= 5; ++r) {
    TCellGraphic* g = Grid->CreateCellGraphic(2, r);
    g->CellType = TCellType::ctRadioButton;
    g->CellAngle = 1;
    g->CellBoolean = true;
  }
  // The remaining runs are rows 1 to 2 and rows 4 to 5. Clearing the other buttons stops at the
  // gap, so toggling row 1 clears row 2 and leaves rows 4 and 5 on.
  Grid->RemoveCellGraphic(2, 3);  // splits the column's buttons into two runs
  Grid->GetCellGraphic(2, 5)->CellBoolean = true;
  // Row 1 starts unchecked so that the toggle below has a state to change.
  Grid->GetCellGraphic(2, 1)->CellBoolean = false;
  EXPECT_TRUE(Grid->ToggleRadioButton(2, 1));
  EXPECT_TRUE(Grid->GetCellGraphic(2, 1)->CellBoolean);
  EXPECT_FALSE(Grid->GetCellGraphic(2, 2)->CellBoolean) << "the run below";
  EXPECT_TRUE(Grid->GetCellGraphic(2, 4)->CellBoolean) << "past the first cell that is no radio";
  EXPECT_TRUE(Grid->GetCellGraphic(2, 5)->CellBoolean);
  // A radio group cycles its captions and wraps at the end.
  TCellGraphic* group = Grid->CreateCellGraphic(3, 1);
  group->CellType = TCellType::ctRadio;
  auto* captions = new TStringList();
  captions->Add(u"Красный");
  captions->Add(u"Зелёный");
  captions->Add(u"Синий");
  // The graphic takes ownership of the list here, so the test must not delete it.
  group->CellObject = std::unique_ptr<TStrings>(captions);
  group->CellIndex = 1;
  Grid->ToggleRadioGroup(3, 1, false);
  EXPECT_EQ(group->CellIndex, 2);
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"Синий");
  // Index 2 is the last of three captions, so the next step wraps to 0.
  Grid->ToggleRadioGroup(3, 1, false);
  EXPECT_EQ(group->CellIndex, 0);
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"Красный");
  // An index of -1 is accepted as no choice and clears the text.
  EXPECT_TRUE(Grid->SetRadioIdx(3, 1, -1));
  EXPECT_EQ(Grid->GetGridCell(3, 1), u"");
  EXPECT_FALSE(Grid->SetRadioIdx(2, 1, 0)) << "not a group";
  Check();
}

TEST_F(GridGraphics, TheSharedRowCheckBoxIsNeverFreed) {
  // Switching the mode on is enough for column 0 to answer with a row check box; no graphic was
  // created for row 2.
  Grid->MouseActions()->SetHotmailRowSelect(true);
  TCellGraphic* shared = Grid->GetCellGraphic(0, 2);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->CellType, TCellType::ctRowCheckBox);
  TCellGraphic* own = Grid->CreateCellGraphic(0, 3);
  own->CellType = TCellType::ctRowCheckBox;
  EXPECT_TRUE(Grid->RemoveCellGraphic(0, 3));
  delete own;  // a row check box belongs to whoever supplied it
  // Removing the row 3 graphic leaves the one answered for row 2 at the same address.
  EXPECT_EQ(Grid->GetCellGraphic(0, 2), shared);
  Grid->MouseActions()->SetHotmailRowSelect(false);
  Check();
}

// Checks the size calculation alone, without a grid or a paint, on a 200 by 100 picture.
TEST(GridPictureSize, EachStretchMode) {
  TCellGraphic g;
  auto* picture = new TPicture();
  auto* bitmap = new TBitmap(200, 100);
  picture->SetGraphic(bitmap);
  // The bitmap is gone before a size is asked for, so the picture has to hold its own copy.
  delete bitmap;
  g.CellObject = std::unique_ptr<TPicture>(picture);
  // This amount comes off both the width and the height before fitting: a 110 by 30 cell leaves
  // 100 by 20.
  g.CellIndex = 10;
  struct Case {
    TStretchMode mode;
    int w, h;
    TPoint expected;
  };
  // In 100 by 20 the aspect modes use the smaller of the factors 0.5 and 0.2, giving 40 by 20,
  // while Stretch and plain Shrink take the full 100 by 20. The shrinking modes never enlarge: 290
  // by 190 and 300 by 200 both keep the original size.
  for (const Case& c : {Case{TStretchMode::StretchWithAspectRatio, 110, 30, {40, 20}},
                        Case{TStretchMode::noStretch, 110, 30, {200, 100}},
                        Case{TStretchMode::Stretch, 110, 30, {100, 20}},
                        Case{TStretchMode::Shrink, 300, 200, {200, 100}},
                        Case{TStretchMode::Shrink, 110, 30, {100, 20}},
                        Case{TStretchMode::ShrinkWithAspectRatio, 310, 210, {200, 100}},
                        Case{TStretchMode::ShrinkWithAspectRatio, 110, 30, {40, 20}}}) {
    g.StretchMode = c.mode;
    const TPoint size = TZozIvozedOrer::GetPictureSize(&g, c.w, c.h);
    EXPECT_EQ(size.X, c.expected.X) << static_cast<int>(c.mode) << " " << c.w;
    EXPECT_EQ(size.Y, c.expected.Y) << static_cast<int>(c.mode) << " " << c.w;
  }
}

// Both cells are right aligned. The plain box has to leave room for its text on the right, while
// the data box shows no text and takes the edge itself.
TEST_F(GridGraphics, CheckBoxPlacementFollowsTheText) {
  Grid->SetColWidths(2, 150);
  Grid->SetGridCell(2, 1, u"Справа");
  Grid->SetGridCell(2, 2, u"Y");
  Grid->AddCheckBox(2, 1, true, false);
  Grid->AddCheckBox(2, 2, true, true);
  for (int r : {1, 2}) Grid->GetCellProperties(2, r)->SetAlignment(taRightJustify);
  PaintAll();
  const TRect cell1 = Grid->CellRect(2, 1), cell2 = Grid->CellRect(2, 2);
  TRect box1{}, box2{};
  for (const TDrawingCall& call : Log.Named("DrawFrameControl")) {
    // A box is assigned to its cell by vertical position alone, which is enough because column 2
    // holds the only check boxes. A box that was not drawn stays a zero rectangle and fails the
    // asserts below.
    const TRect a = call.ArgRect();
    if (a.Top >= cell1.Top && a.Bottom <= cell1.Bottom) box1 = a;
    if (a.Top >= cell2.Top && a.Bottom <= cell2.Bottom) box2 = a;
  }
  ASSERT_GT(box1.Width(), 0) << Log.Dump();
  ASSERT_GT(box2.Width(), 0);
  int textLeft = cell1.Right;
  for (const TDrawingCall& call : Log.Named("DrawText"))
    if (call.Text == u"Справа") textLeft = call.ArgRect().Left;
  EXPECT_LT(box1.Right, cell1.Right - 20) << "left of the right-aligned text";
  EXPECT_GE(box2.Right, cell2.Right - 6) << "a data check box at the right edge";
  EXPECT_EQ(box1.Width(), Grid->ControlLook()->CheckSize());
  (void)textLeft;
}

// Covers the maximum of a progress bar, its text format and the split of a rating into stars, all
// in one paint.
TEST_F(GridGraphics, ProgressWithAndWithoutFormatAndRatings) {
  Grid->SetColWidths(2, 200);
  // A value above the maximum fills the whole bar, yet the text still shows 150%.
  Grid->SetGridCell(2, 1, u"150");
  Grid->AddProgress(2, 1, clNavy, clWhite, clWhite, clNavy);
  Grid->SetGridCell(2, 2, u"50");
  Grid->AddProgress(2, 2, clNavy, clWhite, clWhite, clNavy);
  TCellGraphic* formatted = Grid->GetCellGraphic(2, 2);
  // This is the value of a full bar, so 50 of 200 fills a quarter.
  formatted->CellErrLen = 200;
  formatted->CellText = u"%.0f кг";
  // Three stars for 1.7: one full, a half over the second, the third empty.
  Grid->SetGridCell(3, 3, u"1.7");
  TCellGraphic* rating = Grid->CreateCellGraphic(3, 3);
  rating->CellType = TCellType::ctRating;
  rating->CellAngle = 3;
  rating->Color = clYellow;
  rating->Color2 = clSilver;
  PaintAll();
  bool full150 = false, quarter = false;
  std::vector<String> texts;
  for (const TDrawingCall& call : Log.Calls())
    if (call.Name == "DrawText" || call.Name == "ExtTextOut" || call.Name == "TextOut") texts.push_back(call.Text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"150%"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"50 кг"), texts.end());
  // The bar's text is written twice, clipped to the filled part (bar colour behind it) and to
  // the rest: the clip rectangles show the share.
  const TRect cell1 = Grid->CellRect(2, 1), cell2 = Grid->CellRect(2, 2);
  // The -1 means that the part was not drawn, which keeps a missing call from looking like an
  // empty share.
  int filled2 = -1, rest2 = -1;
  for (const TDrawingCall& call : Log.Named("ExtTextOut")) {
    // Arguments 0 and 1 are the text position and 2 to 5 the clip rectangle. Calls without a
    // rectangle say nothing about the share.
    if (call.Args.size() < 6) continue;
    const int width = call.Args[4] - call.Args[2];
    const bool bar = call.BrushColor == ColorToRGB(clNavy);
    if (call.Args[3] > cell1.Top && call.Args[3] < cell1.Bottom && bar && width > cell1.Width() - 20)
      full150 = true;
    if (call.Args[3] > cell2.Top && call.Args[3] < cell2.Bottom) (bar ? filled2 : rest2) = width;
  }
  // Four times the filled part should equal the whole. The tolerance of 8 allows two pixels of
  // rounding: with 192 in total, 48 is exact and 46 still passes.
  quarter = filled2 > 0 && rest2 > 0 && std::abs(filled2 * 4 - (filled2 + rest2)) <= 8;
  EXPECT_TRUE(full150) << Log.Dump();
  EXPECT_TRUE(quarter) << Log.Dump();
  const TRect star = Grid->CellRect(3, 3);
  int fullStars = 0, emptyStars = 0;
  for (const TDrawingCall& call : Log.Named("Polygon")) {
    if (call.Args.empty() || call.Args[1] < star.Top || call.Args[1] > star.Bottom) continue;
    if (call.BrushColor == ColorToRGB(clYellow)) ++fullStars;
    if (call.BrushColor == ColorToRGB(clSilver)) ++emptyStars;
  }
  // The half star is a yellow polygon laid over a silver one. So 1.7 gives yellow for stars one
  // and two, and silver for stars two and three.
  EXPECT_EQ(fullStars, 2) << "the first star and the half star";
  EXPECT_EQ(emptyStars, 2);
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const String& t) { return t == u"1.7"; }))
      << "a rating shows no text";
}

// CalcCellSize must report the room a graphic needs even though nothing has been painted.
TEST_F(GridGraphics, GraphicSizesForAutoSize) {
  Grid->AddCheckBox(1, 1, true, false);
  EXPECT_EQ(Grid->CalcCellSize(1, 1, 0).X, 15);
  TCellGraphic* rating = Grid->CreateCellGraphic(1, 2);
  rating->CellType = TCellType::ctRating;
  rating->CellAngle = 5;
  EXPECT_EQ(Grid->CalcCellSize(1, 2, 0).X, 90);
  EXPECT_EQ(Grid->CalcCellSize(1, 2, 0).Y, 16);
  TCellGraphic* shape = Grid->CreateCellGraphic(1, 3);
  shape->CellType = TCellType::ctShape;
  // A shape has no size of its own and follows the default row height, less 4 pixels.
  EXPECT_EQ(Grid->CalcCellSize(1, 3, 0).X, Grid->DefaultRowHeight() - 4);
  TCellGraphic* full = Grid->CreateCellGraphic(1, 4);
  full->CellType = TCellType::ctProgressPie;
  full->CellVAlign = TCellVAlign::vaFull;
  // With vaFull the graphic takes the height of its cell, so the result is compared with the real
  // cell rectangle.
  EXPECT_EQ(Grid->CalcCellSize(1, 4, 0).Y, Grid->CellRect(1, 4).Height());
  EXPECT_EQ(Grid->CalcCellSize(1, 5, 0).X, 0) << "no graphic";
}

}  // namespace
}  // namespace advgridtest

namespace advgridtest {
namespace {

TEST_F(GridGraphics, NodeBoxesShowTheirState) {
  // The taller row leaves room above and below the 9 pixel box, which the strict comparisons in
  // box need.
  Grid->SetDefaultRowHeight(22);
  Grid->CellNode()->SetNodeType(TNodeType::cnFlat);
  for (int r : {2, 3}) {
    TCellGraphic* node = Grid->CreateCellGraphic(1, r);
    node->CellType = TCellType::ctNode;
    // True means collapsed: row 2 should show a plus and row 3 a minus.
    node->CellBoolean = r == 2;  // collapsed
    Grid->GetCellProperties(0, r)->SetNodeLevel(1);
  }
  PaintAll();
  // The flat box: a square with a minus, and for a collapsed node the bar of a plus.
  auto box = [&](int row) {
    const TRect cell = Grid->CellRect(1, row);
    int squares = 0, bars = 0;
    for (const TDrawingCall& call : Log.Named("Rectangle"))
      if (call.ArgRect().Width() == 9 && call.ArgRect().Height() == 9 && call.ArgRect().Top > cell.Top &&
          call.ArgRect().Bottom < cell.Bottom)
        ++squares;
    // Looks for the vertical stroke that turns a minus into a plus: equal x at both ends, 5 pixels
    // long, near the cell's left edge. The minus itself is horizontal and is not counted.
    for (const TDrawingCall& call : Log.Named("LineTo"))
      if (call.Args[0] == call.Args[2] && call.Args[3] - call.Args[1] == 5 && call.Args[1] > cell.Top &&
          call.Args[3] < cell.Bottom && call.Args[0] > cell.Left - 12 && call.Args[0] < cell.Left + 20)
        ++bars;
    return std::make_pair(squares, bars);
  };
  EXPECT_EQ(box(2), std::make_pair(1, 1)) << Log.Dump();
  EXPECT_EQ(box(3), std::make_pair(1, 0));
  // The XP node style draws its pictures instead.
  Grid->CellNode()->SetNodeType(TNodeType::cnXP);
  PaintAll();
  EXPECT_EQ(box(2).first, 0);
  // One of the three copying calls is enough, so the test does not depend on how the picture is
  // transferred.
  EXPECT_FALSE(Log.Named("BitBlt").empty() && Log.Named("StretchBlt").empty() &&
               Log.Named("TransparentBlt").empty());
}

}  // namespace
}  // namespace advgridtest

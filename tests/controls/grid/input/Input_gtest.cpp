// The string grid's keyboard and mouse on a real X server: a click selects a row, a header drag
// moves a column (with a picture taken mid-drag: the floating header and the drop arrows),
// Cyrillic typed into a cell lands there, and Tab advances.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/DragWindows.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Fixture for tests that drive the grid with fake pointer and key events instead of calling its
// handlers. Form and Grid stay null until MakeGrid runs, so each test calls it before any helper
// that reads a cell's position.
class AdvGridInputGui : public TX11GuiTest {
 public:
  void MakeGrid() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Членови");
    Form->SetBounds(40, 40, 480, 260);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(8, 8, 460, 240);
    Grid->SetColCount(5);
    Grid->SetRowCount(8);
    const char* words[4][4] = {{"Име", "Град", "Улога", "Година"},
                               {"Петар", "Скопје", "член", "2019"},
                               {"Марија", "Битола", "благајник", "2021"},
                               {"Јован", "Струга", "член", "2023"}};
    // Texts fill columns 1 to 4 of rows 0 to 3, with row 0 as the header. Column 0 and rows 4 to 7
    // get no text, which gives the typing test an empty cell at row 5.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) Grid->SetGridCell(1 + c, r, UTF8ToString(words[r][c]));
    Form->Show();
    // Pointer events land on the form only once its window is on screen, so wait for that here.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  }
  // Returns root coordinates, as the fake pointer needs. A negative dx means the middle of the
  // cell; dx = 3 means 3 pixels in from its left edge.
  TPoint CellRoot(int c, int r, int dx = -1) {
    const TRect cell = Grid->CellRect(c, r);
    return RootPointOf(Form, Grid, {dx < 0 ? (cell.Left + cell.Right) / 2 : cell.Left + dx,
                                    (cell.Top + cell.Bottom) / 2});
  }
  void MoveTo(TPoint root) {
    FakeMotion(Test, root.X, root.Y);
    Sync(Test);
    PumpBriefly();
  }
  void Button(bool down) {
    FakeButton(Test, 1, down);
    Sync(Test);
    PumpBriefly();
  }
  TRect FormOnRoot() {
    const TPoint origin = RootPointOf(Form, Form, {0, 0});
    return Rect(origin.X, origin.Y, origin.X + Form->ClientWidth(), origin.Y + Form->ClientHeight());
  }

  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TEST_F(AdvGridInputGui, AClickSelectsARow) {
  MakeGrid();
  Grid->SetOptions(Grid->Options() << goRowSelect);
  // No real row is -1, so the check on reported.Top passes only if the handler ran.
  TGridRect reported{-1, -1, -1, -1};
  Grid->OnSelectionChanged = [&](TObject*, int l, int t, int r, int b) { reported = {l, t, r, b}; };
  ClickAt(CellRoot(2, 3));
  ASSERT_TRUE(PumpUntil([&] { return Grid->Row() == 3; }));
  const TGridRect sel = Grid->Selection();
  // The click was in column 2, yet the selection spans columns 1 to 4: row selection leaves out
  // the fixed column 0.
  EXPECT_EQ(sel.Left, 1);
  EXPECT_EQ(sel.Right, 4);
  EXPECT_EQ(sel.Top, 3);
  EXPECT_EQ(sel.Bottom, 3);
  EXPECT_EQ(reported.Top, 3) << "the release reported the new selection";
}

TEST_F(AdvGridInputGui, AHeaderDragMovesAColumn) {
  MakeGrid();
  Grid->SetOptions(Grid->Options() << goColMoving);
  Grid->DragDropSettings()->SetShowCells(false);
  MoveTo(CellRoot(1, 0));
  Button(true);
  const TPoint target = CellRoot(3, 0);
  // The pointer travels in six steps with the button held. The last one gives the full distance
  // (step * 1/6 = 1), ending 10 pixels right of the middle of column 3.
  for (int step = 1; step <= 6; ++step) {
    const TPoint from = CellRoot(1, 0);
    MoveTo({from.X + (target.X + 10 - from.X) * step / 6, from.Y + 6});
  }
  PumpBriefly();
  // The button is still down: the floating header shows only during the drag, so check and picture
  // must precede the release.
  EXPECT_TRUE(IsWindowVisible(Grid->HeaderDragButton()->Handle()));
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("string-grid-drag-column.png"), FormOnRoot());
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
  Button(false);
  // Column 1 moved to place 3, so old column 2 slid into place 1.
  EXPECT_EQ(Grid->GetGridCell(3, 1), UTF8ToString("Петар"));
  EXPECT_EQ(Grid->GetGridCell(1, 1), UTF8ToString("Скопје"));
  EXPECT_FALSE(IsWindowVisible(Grid->HeaderDragButton()->Handle()));
}

TEST_F(AdvGridInputGui, CyrillicTypedIntoACellLandsThereAndTabAdvances) {
  MakeGrid();
  Grid->SetOptions(Grid->Options() << goEditing << goTabs);
  ClickAt(CellRoot(2, 5));
  ASSERT_TRUE(PumpUntil([&] { return Grid->Row() == 5 && Grid->Col() == 2; }));
  for (KeySym sym : {XK_Cyrillic_O, XK_Cyrillic_ha, XK_Cyrillic_er, XK_Cyrillic_i, XK_Cyrillic_de})
    PressKeySym(sym);
  // Keys arrive asynchronously, so wait for the whole word before pressing Tab.
  ASSERT_TRUE(PumpUntil([&] {
    return Grid->InplaceEditor() && Grid->InplaceEditor()->Text() == UTF8ToString("Охрид");
  }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("string-grid-typing.png"), FormOnRoot());
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
  PressKeySym(XK_Tab);
  ASSERT_TRUE(PumpUntil([&] { return Grid->Col() == 3; }));
  EXPECT_EQ(Grid->Row(), 5);
  EXPECT_EQ(Grid->GetGridCell(2, 5), UTF8ToString("Охрид"));
  // Tab from the grid itself, with no editor open.
  Grid->SetOptions(Grid->Options() >> goEditing);
  PumpBriefly();
  Grid->SetFocus();
  PumpBriefly();
  PressKeySym(XK_Tab);
  ASSERT_TRUE(PumpUntil([&] { return Grid->Col() == 4; }));
  PressKeySym(XK_Tab);
  // Column 4 is the last of five, so Tab wraps to column 1 of the next row, skipping column 0.
  ASSERT_TRUE(PumpUntil([&] { return Grid->Col() == 1 && Grid->Row() == 6; }));
}

}  // namespace

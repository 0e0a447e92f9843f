// The string grid's window procedure: the wheel (its own step, then the class library's), a
// parent that takes the turn, zoom with Ctrl, middle-button panning on the virtual clock, the
// posted editing-done message, editor notifications and the border after a non-client paint.
#include <functional>

#include "platform/ui/ExtCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

constexpr int kNotch = 120;

class WndProcTest : public TAdvGridTest {
 public:
  WndProcTest() { Prepare(); }
  void Prepare() {
    Fill(6, 40);
    Grid->SetFocus();
    Grid->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool&) { ++WheelEvents; };
    Grid->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool&) { ++WheelEvents; };
  }
  // A fresh grid in the same place, for the next case of a table.
  void NewGrid() {
    delete Grid;
    Grid = new TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Prepare();
  }
  // A wheel message as the system sends it: the distance and keys in wParam, a screen point.
  void Turn(int delta, WPARAM keys = 0, TPoint screen = {-1, -1}) {
    if (screen.X < 0) screen = CenterOf(Grid);
    const WPARAM wParam =
        MAKEWPARAM(static_cast<uint32_t>(keys), static_cast<uint16_t>(delta));
    Grid->Perform(WM_MOUSEWHEEL, wParam, PointToLParam(screen));
  }
  int PanCursor() { return CursorId(GetCursor()); }
  int WheelEvents = 0;
};

struct TWheelCase {
  const char* Name;
  std::function<void(TZozIvozedOrer*)> Setup;
  int Delta;
  int StartRow;
  int Row;
  int TopRowMove;  // how far TopRow moved, checked for the scrolling cases only
  int Events;
};

TEST_F(WndProcTest, WheelTurnsMoveTheFocusOrScrollAsSet) {
  auto increment = [](int n) {
    return [n](TZozIvozedOrer* g) { g->MouseActions()->SetWheelIncrement(n); };
  };
  const TWheelCase cases[] = {
      // Three lines a notch in the grid's own step, then the class library's one row.
      {"default towards the user", nullptr, -kNotch, 1, 5, 0, 1},
      {"default away from the user", nullptr, kNotch, 10, 6, 0, 1},
      // With an increment the grid's step is the whole handling.
      {"increment 1", increment(1), -kNotch, 1, 2, 0, 1},
      {"increment 2 away", increment(2), kNotch, 10, 8, 0, 1},
      {"stops at the last row", increment(3), -kNotch, 38, 39, 0, 1},
      {"stops at the first data row", increment(3), kNotch, 2, 1, 0, 1},
      {"a footer row is no target",
       [](TZozIvozedOrer* g) {
         g->MouseActions()->SetWheelIncrement(3);
         g->SetFixedFooters(1);
       },
       -kNotch, 37, 38, 0, 1},
      // Disjunct row selection reports the grid's step and lets the class library follow.
      {"disjunct row selection",
       [](TZozIvozedOrer* g) { g->MouseActions()->SetDisjunctRowSelect(true); }, -kNotch, 1, 5, 0,
       2},
      {"wheel switched off", [](TZozIvozedOrer* g) { g->SetEnableWheel(false); }, -kNotch, 5, 5, 0,
       1},
      {"scrolling keeps the focus",
       [](TZozIvozedOrer* g) { g->MouseActions()->SetWheelAction(TWheelAction::waScroll); },
       -kNotch, 5, 5, 3, 1},
  };
  for (const TWheelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewGrid();
    if (c.Setup) c.Setup(Grid);
    Grid->SetRow(c.StartRow);
    Grid->SetTopRow(1);
    const int top = Grid->TopRow();
    WheelEvents = 0;
    Turn(c.Delta);
    EXPECT_EQ(Grid->Row(), c.Row);
    if (c.TopRowMove != 0) {
      EXPECT_EQ(Grid->TopRow(), top + c.TopRowMove);
    }
    EXPECT_EQ(WheelEvents, c.Events);
    Check();
  }
}

TEST_F(WndProcTest, WheelOverTheGridOnlyWhenAskedAndAParentMayTakeTheTurn) {
  Grid->MouseActions()->SetWheelIncrement(1);
  Grid->SetRow(3);
  const TPoint outside = Form->ClientToScreen({560, 380});
  // Focus is enough by default.
  Turn(-kNotch, 0, outside);
  EXPECT_EQ(Grid->Row(), 4);
  // Over the grid only: the turn outside is dropped whole, no event either.
  Grid->MouseActions()->SetWheelActive(TWheelActive::waMouseOver);
  WheelEvents = 0;
  Turn(-kNotch, 0, outside);
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_EQ(WheelEvents, 0);
  Turn(-kNotch);
  EXPECT_EQ(Grid->Row(), 5);

  // A parent answering CM_MOUSEWHEEL takes the grid's own step (three rows here); the class
  // library's one row still follows.
  class TAnsweringPanel : public TCustomPanel {
   public:
    using TCustomPanel::TCustomPanel;
    int Asked = 0;
    void WndProc(TMessage& message) override {
      if (message.Msg == CM_MOUSEWHEEL) {
        ++Asked;
        message.Result = 1;
        return;
      }
      TCustomPanel::WndProc(message);
    }
  };
  auto* panel = new TAnsweringPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 0, 600, 400);
  Grid->SetParent(panel);
  Grid->SetFocus();
  Grid->MouseActions()->SetWheelActive(TWheelActive::waFocus);
  Grid->MouseActions()->SetWheelIncrement(3);
  Grid->SetRow(10);
  Turn(-kNotch);
  EXPECT_EQ(Grid->Row(), 11);
  EXPECT_GE(panel->Asked, 1);
}

TEST_F(WndProcTest, AnInjectedNotchTakesTheWholeRoute) {
  Grid->SetRow(1);
  Script().Then([&] { InjectMouseWheel(-kNotch, CenterOf(Grid)); });
  RunScript();
  EXPECT_EQ(Grid->Row(), 5);
  Script().Then([&] { InjectMouseWheel(kNotch, CenterOf(Grid)); });
  RunScript();
  EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(WndProcTest, CtrlWheelZoomsWithinTenStepsAndResizesTheCells) {
  Grid->AutoSizeCells(true, 4, 4);
  const int plainHeight = Grid->RowHeights(1);
  Turn(-kNotch, MK_CONTROL);
  EXPECT_EQ(Grid->ZoomStep(), 3);
  EXPECT_GT(Grid->RowHeights(1), plainHeight);
  // The grid's own three-row step gives way to the zoom; the class library's row still follows.
  EXPECT_EQ(Grid->Row(), 2);
  for (int i = 0; i < 3; ++i) Turn(-kNotch, MK_CONTROL);
  EXPECT_EQ(Grid->ZoomStep(), 10);
  for (int i = 0; i < 8; ++i) Turn(kNotch, MK_CONTROL);
  EXPECT_EQ(Grid->ZoomStep(), -10);
  // Without IntelliZoom Ctrl changes nothing and the turn moves the focus.
  Grid->SetIntelliZoom(false);
  Turn(-kNotch, MK_CONTROL);
  EXPECT_EQ(Grid->ZoomStep(), -10);
  EXPECT_GT(Grid->Row(), 1);
}

// --- Panning ------------------------------------------------------------------------------------

TEST_F(WndProcTest, PanningHasADeadZoneThenMovesARowEveryTick) {
  const TPoint start = Grid->ClientToScreen({200, 150});
  Grid->SetRow(5);
  Script().Then([&] {
    InjectMouseMove(start);
    InjectMouseButton(TMouseButtonId::Middle, true, start);
    InjectMouseButton(TMouseButtonId::Middle, false, start);
  });
  RunScript();
  ASSERT_TRUE(Grid->Panning());
  EXPECT_EQ(PanCursor(), 8000);
  EXPECT_EQ(GetCapture(), Grid->Handle());

  // 4 pixels below the press: still.
  Script().Then([&] { InjectMouseMove({start.X, start.Y + 4}); });
  Script().AdvanceBy(50);
  RunScript();
  EXPECT_EQ(Grid->Row(), 5);
  EXPECT_EQ(PanCursor(), 8000);

  // 6 pixels below: one row every 10 ms with the down cursor.
  Script().Then([&] { InjectMouseMove({start.X, start.Y + 6}); });
  Script().AdvanceBy(30);
  RunScript();
  EXPECT_EQ(Grid->Row(), 8);
  EXPECT_EQ(PanCursor(), 8001);

  // A left press ends it: the capture goes, the timer stops, the cursor is the one before.
  Script().Then([&] { InjectMouseButton(TMouseButtonId::Left, true, {start.X, start.Y + 6}); });
  RunScript();
  EXPECT_FALSE(Grid->Panning());
  EXPECT_NE(PanCursor(), 8001);
  Script().Then([&] { InjectMouseButton(TMouseButtonId::Left, false, {start.X, start.Y + 6}); });
  RunScript();
  EXPECT_NE(GetCapture(), Grid->Handle());
  const int row = Grid->Row();
  Script().AdvanceBy(100);
  RunScript();
  EXPECT_EQ(Grid->Row(), row);
  Check();
}

TEST_F(WndProcTest, PanCursorsFollowTheDirectionAndTheModeLimitsIt) {
  struct TCase {
    TIntelliPan Mode;
    int Dx, Dy;
    int Cursor;
    int RowMove, ColMove;
  };
  const TCase cases[] = {
      {TIntelliPan::ipBoth, 0, -8, 8004, -1, 0},  {TIntelliPan::ipBoth, 0, 8, 8001, 1, 0},
      {TIntelliPan::ipBoth, -8, 0, 8002, 0, -1},  {TIntelliPan::ipBoth, 8, 0, 8003, 0, 1},
      {TIntelliPan::ipBoth, -8, -8, 8006, -1, -1}, {TIntelliPan::ipBoth, 8, -8, 8005, -1, 1},
      {TIntelliPan::ipBoth, -8, 8, 8008, 1, -1},  {TIntelliPan::ipBoth, 8, 8, 8007, 1, 1},
      {TIntelliPan::ipVertical, 8, 8, 8001, 1, 0}, {TIntelliPan::ipHorizontal, 8, 8, 8003, 0, 1},
  };
  const TPoint start = Grid->ClientToScreen({200, 150});
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dx << "," << c.Dy << " mode "
                                    << static_cast<int>(c.Mode));
    Grid->SetIntelliPan(c.Mode);
    Grid->FocusCell(3, 10);
    Script().Then([&] {
      InjectMouseMove(start);
      InjectMouseButton(TMouseButtonId::Middle, true, start);
      InjectMouseMove({start.X + c.Dx, start.Y + c.Dy});
    });
    Script().AdvanceBy(10);
    RunScript();
    EXPECT_EQ(PanCursor(), c.Cursor);
    EXPECT_EQ(Grid->Row(), 10 + c.RowMove);
    EXPECT_EQ(Grid->Col(), 3 + c.ColMove);
    // A second middle press ends panning.
    Script().Then([&] {
      InjectMouseButton(TMouseButtonId::Middle, false, start);
      InjectMouseButton(TMouseButtonId::Middle, true, start);
      InjectMouseButton(TMouseButtonId::Middle, false, start);
    });
    RunScript();
    EXPECT_FALSE(Grid->Panning());
  }
}

TEST_F(WndProcTest, ThePanAnchorShowsTheWaysPanningGoesAndGoesWithIt) {
  // The anchor's black ring is drawn from its top-left at the press point; its arrows point
  // only where the mode lets panning go.
  const struct {
    TIntelliPan Mode;
    bool Up, Left;
  } cases[] = {
      {TIntelliPan::ipVertical, true, false},
      {TIntelliPan::ipHorizontal, false, true},
      {TIntelliPan::ipBoth, true, true},
  };
  const TPoint press{200, 150};
  const TPoint start = Grid->ClientToScreen(press);
  auto pixel = [&](int x, int y) {
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    const TPoint s = Grid->ClientToScreen({press.X + x, press.Y + y});
    return Script().ShownPixel(Form->Handle(), s.X - window.Left, s.Y - window.Top) & 0xFFFFFF;
  };
  // Blank white cells, so every black pixel there is the anchor's.
  Grid->SetColor(clWhite);
  for (int c = 0; c < Grid->ColCount(); ++c)
    for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetCells(c, r, u"");
  RunScript();
  ASSERT_NE(pixel(16, 16), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    Grid->SetIntelliPan(c.Mode);
    Script().Then([&] {
      InjectMouseMove(start);
      InjectMouseButton(TMouseButtonId::Middle, true, start);
      InjectMouseButton(TMouseButtonId::Middle, false, start);
    });
    RunScript();
    ASSERT_TRUE(Grid->Panning());
    EXPECT_EQ(pixel(16, 16), 0u) << "the centre";
    EXPECT_EQ(pixel(1, 16), 0u) << "the ring";
    EXPECT_EQ(pixel(16, 6) == 0u, c.Up) << "the upward arrow";
    EXPECT_EQ(pixel(6, 16) == 0u, c.Left) << "the left arrow";
    // Scrolling redraws the cells and the anchor stays on top of them.
    Script().Then([&] { InjectMouseMove({start.X, start.Y + 40}); });
    Script().AdvanceBy(30);
    RunScript();
    EXPECT_EQ(pixel(16, 16), 0u) << "after moving";
    Script().Then([&] {
      InjectMouseMove(start);
      InjectMouseButton(TMouseButtonId::Middle, true, start);
      InjectMouseButton(TMouseButtonId::Middle, false, start);
    });
    RunScript();
    ASSERT_FALSE(Grid->Panning());
    EXPECT_NE(pixel(16, 16), 0u) << "gone after panning";
    EXPECT_NE(pixel(1, 16), 0u) << "ring gone after panning";
  }
}

TEST_F(WndProcTest, PanningStaysOffWithoutItAndInsideTheDataCells) {
  Grid->SetIntelliPan(TIntelliPan::ipNone);
  Grid->Perform(WM_MBUTTONDOWN, 0, MAKELPARAM(100, 100));
  EXPECT_FALSE(Grid->Panning());

  // At the first data row panning upwards goes no further; a key press ends it.
  Grid->SetIntelliPan(TIntelliPan::ipVertical);
  Grid->SetRow(1);
  const TPoint start = Grid->ClientToScreen({200, 150});
  Script().Then([&] {
    InjectMouseMove(start);
    InjectMouseButton(TMouseButtonId::Middle, true, start);
    InjectMouseMove({start.X, start.Y - 40});
  });
  Script().AdvanceBy(50);
  RunScript();
  EXPECT_TRUE(Grid->Panning());
  EXPECT_EQ(Grid->Row(), 1);
  Script().Then([&] { Key(VK_SHIFT); });
  RunScript();
  EXPECT_FALSE(Grid->Panning());
}

// --- Editor hand-back ----------------------------------------------------------------------------

TEST_F(WndProcTest, EditingDoneGoesThroughThePostQueueAndFiresOnce) {
  int editingDone = 0;
  std::vector<std::pair<int, int>> cellsDone;
  Grid->OnEditingDone = [&](TObject*) { ++editingDone; };
  Grid->OnEditCellDone = [&](TObject*, int c, int r) { cellsDone.push_back({c, r}); };
  Grid->EditState().EditorShown();
  Grid->DoEditingDone(4, 7);
  EXPECT_EQ(editingDone, 1);
  EXPECT_FALSE(Grid->EditState().EditActive());
  EXPECT_TRUE(cellsDone.empty()) << "the cell's event waits for the posted message";
  Application->ProcessMessages();
  Application->ProcessMessages();
  ASSERT_EQ(cellsDone.size(), 1u);
  EXPECT_EQ(cellsDone[0], std::make_pair(4, 7));

  // Editing on double click only: the message also turns editing off.
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->MouseActions()->SetEditOnDblClickOnly(true);
  Grid->DoEditingDone(2, 2);
  Application->ProcessMessages();
  EXPECT_EQ(cellsDone.size(), 2u);
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
}

TEST_F(WndProcTest, ClosingTheEditorTakesItsTextBack) {
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->FocusCell(2, 3);
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(Grid->EditorMode());
  TInplaceEdit* editor = Grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);

  // Closing takes the text back and leaves editing.
  editor->SetText(u"Крај");
  Grid->HideInplaceEdit();
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(2, 3), u"Крај");

  // A check box cell opens no editor.
  Grid->AddCheckBox(2, 4, false, false);
  Grid->FocusCell(2, 4);
  Grid->ShowInplaceEdit();
  EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(WndProcTest, TheFlatBorderFollowsANonClientPaintOutsideAnUpdateBracket) {
  TRect form, grid;
  GetWindowRect(Form->Handle(), &form);
  GetWindowRect(Grid->Handle(), &grid);
  auto border = [&] {
    return Script().ShownPixel(Form->Handle(), grid.Left - form.Left + 1, grid.Top - form.Top + 5) &
           0xFFFFFF;
  };
  // Set inside the bracket, where the colour paints nothing by itself.
  Grid->BeginUpdate();
  Grid->SetBorderColor(clRed);
  Grid->Perform(WM_NCPAINT, 1, 0);
  EXPECT_NE(border(), 0xFF0000u);
  Grid->EndUpdate();
  Grid->Perform(WM_NCPAINT, 1, 0);
  EXPECT_EQ(border(), 0xFF0000u);
}

TEST_F(WndProcTest, ANewBorderColourIsPaintedAtOnce) {
  TRect form, grid;
  GetWindowRect(Form->Handle(), &form);
  GetWindowRect(Grid->Handle(), &grid);
  auto border = [&] {
    return Script().ShownPixel(Form->Handle(), grid.Left - form.Left + 1, grid.Top - form.Top + 5) &
           0xFFFFFF;
  };
  Application->ProcessMessages();
  for (const uint32_t rgb : {0xFF0000u, 0x00FF00u}) {
    // Colours here are BGR, the shown pixel RGB.
    const TColor color = static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16));
    Grid->SetBorderColor(color);
    EXPECT_EQ(border(), rgb);
  }
  // A new look brings its own border colour back at once.
  Grid->SetLook(TGridLook::glSoft);
  EXPECT_EQ(border(), 0x7F9DB9u);
}

TEST_F(WndProcTest, ControlsInCellsFollowScrollingAndHideOutOfView) {
  // One control in a data cell near the top, one far below, one in the fixed column.
  auto place = [&](int c, int r) {
    auto* edit = new uitest::TTestEdit(Form);
    edit->SetParent(Grid);
    edit->SetBounds(0, 0, 10, 10);
    Grid->GetCellProperties(c, r)->SetControl(edit);
    return edit;
  };
  TControl* near = place(2, 3);
  TControl* far = place(2, 30);
  TControl* fixed = place(0, 4);
  fixed->SetBounds(1, 2, 20, 10);
  Grid->UpdateCellControls(true);
  ASSERT_EQ(Grid->CellControls()->Count(), 3);
  auto expectOnCell = [&](TControl* control, int c, int r) {
    const TRect cell = Grid->CellRect(c, r);
    EXPECT_TRUE(control->Visible());
    EXPECT_EQ(control->BoundsRect(),
              Rect(cell.Left - 1, cell.Top - 1, cell.Right, cell.Bottom));
  };
  expectOnCell(near, 2, 3);
  EXPECT_FALSE(far->Visible());

  // Scrolled down: the near one's cell went out of view, the far one's came in.
  Grid->SetTopRow(25);
  EXPECT_FALSE(near->Visible());
  expectOnCell(far, 2, 30);
  EXPECT_EQ(fixed->BoundsRect(), Rect(1, 2, 21, 12)) << "a fixed cell's control stays put";
  Grid->SetTopRow(1);
  expectOnCell(near, 2, 3);
  EXPECT_FALSE(far->Visible());

  // A hidden column hides its control whatever the scroll.
  Grid->HideColumn(2);
  Grid->UpdateCellControls(false);
  EXPECT_FALSE(near->Visible());
  Check();
}

}  // namespace
}  // namespace advgridtest

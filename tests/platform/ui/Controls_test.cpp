/*
 * Exercises the base behaviour of controls on a form: layout, inherited properties, bevels,
 * painting, pointer and wheel routing, hints, popup menus, window creation, message handling, the
 * clipboard and size constraints. A small panel class serves as the control with its own window,
 * and a small shape class as the one painted on its parent. Injected input waits in Script() until
 * RunScript, while sent messages and property setters are checked straight after the call.
 * Handlers often capture a test's locals by reference, so those that could run after the test are
 * replaced before it ends.
 */
#include <gtest/gtest.h>

#include "platform/gdi/DrawingLog.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/HintWindow.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TTestEdit;
using uitest::TUiTest;

// A windowed control that fills its client area with its colour, so a test can find the client
// area by its pixels. It accepts children, which lets the tests nest controls in it.
class TTestPanel : public TCustomControl {
 public:
  explicit TTestPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() << csAcceptsControls);
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// A graphic control that fills itself with its colour.
class TTestShape : public TGraphicControl {
 public:
  explicit TTestShape(TComponent* owner) : TGraphicControl(owner) {}
  // Counts calls of Paint, so a test can tell one repaint from none or several.
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// The parent is also the owner, so tests need not free what they make here. The parent is set
// last, so the control already has its bounds and alignment when it joins the parent's layout.
template <class T>
T* Make(TWinControl* parent, TRect bounds, TAlign align = alNone) {
  auto* control = new T(parent);
  control->SetBoundsRect(bounds);
  control->SetAlign(align);
  control->SetParent(parent);
  return control;
}

// The form is made but not shown. Each test calls Show itself, since several first check or set up
// controls while no window exists.
class ControlsTest : public TUiTest {
 public:
  ControlsTest() {
    Application->CreateForm(Form);
    Form->SetBorderStyle(bsSizeable);
    Form->SetBounds(100, 100, 400, 300);
  }
  TForm* Form = nullptr;
};

// The right-aligned shape is made after the client panel and still gets its 40 pixels: the client
// panel takes what the four sides leave, whatever the order of creation. The shape has no window
// of its own, so the test also covers a layout that mixes both kinds.
TEST_F(ControlsTest, AlignedControlsFillTheClientAreaInTheirOrder) {
  auto* top = Make<TTestPanel>(Form, Bounds(0, 0, 10, 30), alTop);
  auto* bottom = Make<TTestPanel>(Form, Bounds(0, 0, 10, 20), alBottom);
  auto* left = Make<TTestPanel>(Form, Bounds(0, 0, 50, 10), alLeft);
  auto* client = Make<TTestPanel>(Form, Bounds(0, 0, 10, 10), alClient);
  auto* right = Make<TTestShape>(Form, Bounds(0, 0, 40, 10), alRight);
  Form->Show();
  // The client size is read back because the form's frame takes part of the 400 by 300.
  int w = Form->ClientWidth(), h = Form->ClientHeight();
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, w, 30));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, h - 20, w, h));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 50, h - 20));
  EXPECT_EQ(right->BoundsRect(), Rect(w - 40, 30, w, h - 20));
  EXPECT_EQ(client->BoundsRect(), Rect(50, 30, w - 40, h - 20));
  // Resizing the form lays them out again; hiding one gives its room to the others.
  Form->SetBounds(100, 100, 500, 350);
  top->SetVisible(false);
  w = Form->ClientWidth(), h = Form->ClientHeight();
  // Without the top panel the middle row starts at 0, and the width is still w less 50 on the left
  // and 40 on the right.
  EXPECT_EQ(client->BoundsRect(), Rect(50, 0, w - 40, h - 20));
  EXPECT_EQ(client->ClientWidth(), w - 90);
}

// An anchored edge keeps its distance to the same edge of the parent. With the right edge alone,
// 300 moves to 400; with left and right, the width grows from 60 to 160; with no anchors the
// control moves by half the growth, to 350 and 225.
TEST_F(ControlsTest, AnchoredControlsKeepTheirDistancesToTheirEdges) {
  struct TCase {
    const char* Name;
    TAnchors Anchors;
    TRect After;  // for a control at (300, 200, 60 x 20) when the client grows by (100, 50)
  } cases[] = {
      {"left and top stay put", {akLeft, akTop}, Bounds(300, 200, 60, 20)},
      {"right and bottom move", {akRight, akBottom}, Bounds(400, 250, 60, 20)},
      {"left and right stretch", {akLeft, akRight, akTop}, Bounds(300, 200, 160, 20)},
      {"all four stretch both ways", {akLeft, akRight, akTop, akBottom}, Bounds(300, 200, 160, 70)},
      {"none keeps the centre", {}, Bounds(350, 225, 60, 20)},
  };
  Form->Show();
  for (const TCase& c : cases) {
    Form->SetBounds(100, 100, 400, 300);
    auto* control = Make<TTestPanel>(Form, Bounds(300, 200, 60, 20));
    // The anchors are set while the form has its first size, so the distances to keep are those at
    // 400 by 300.
    control->SetAnchors(c.Anchors);
    Form->SetBounds(100, 100, 500, 350);
    EXPECT_EQ(control->BoundsRect(), c.After) << c.Name;
    // Back to the first size: back to the first place, with no drift.
    Form->SetBounds(100, 100, 400, 300);
    EXPECT_EQ(control->BoundsRect(), Bounds(300, 200, 60, 20)) << c.Name;
    // Removes the control so that the next case starts with an empty form again.
    control->Free();
  }
}

// The shape sits two levels below the form, so a change on the form has to pass through the panel
// to reach it.
TEST_F(ControlsTest, FontAndColourFollowTheParentUntilSetOnTheControl) {
  auto* panel = Make<TTestPanel>(Form, Bounds(0, 0, 100, 100));
  auto* shape = Make<TTestShape>(panel, Bounds(0, 0, 10, 10));
  EXPECT_TRUE(shape->ParentFont());
  Form->Font()->SetName(u"DejaVu Sans");
  Form->Font()->SetSize(12);
  EXPECT_EQ(shape->Font()->Name(), u"DejaVu Sans");
  EXPECT_EQ(shape->Font()->Size(), 12);
  EXPECT_TRUE(shape->ParentFont());
  // Changing the control's own font object is enough to stop it following; ParentFont is not
  // touched directly.
  shape->Font()->SetSize(9);
  EXPECT_FALSE(shape->ParentFont());
  Form->Font()->SetSize(14);
  EXPECT_EQ(shape->Font()->Size(), 9);
  // Following again takes the parent's present size, 14, and not the 12 it had when the shape
  // stopped.
  shape->SetParentFont(true);
  EXPECT_EQ(shape->Font()->Size(), 14);

  // The panel is told to follow the form's colour; the shape is told nothing and follows through
  // the panel.
  panel->SetParentColor(true);
  Form->SetColor(clYellow);
  EXPECT_EQ(panel->Color(), clYellow);
  EXPECT_EQ(shape->Color(), clYellow);
  shape->SetColor(clRed);
  Form->SetColor(clGreen);
  EXPECT_EQ(shape->Color(), clRed);
  EXPECT_EQ(panel->Color(), clGreen);
}

TEST_F(ControlsTest, ReadingOrderFollowsTheParentUntilSetOnTheControl) {
  auto* panel = Make<TTestPanel>(Form, Bounds(0, 0, 100, 100));
  auto* shape = Make<TTestShape>(panel, Bounds(0, 0, 10, 10));
  Form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(shape->BiDiMode(), bdRightToLeft) << "through the panel";
  // Setting a mode on the control itself switches ParentBiDiMode off, as the next line checks.
  shape->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(shape->ParentBiDiMode());
  // A second change on the form tells the two apart: the panel takes it, the shape keeps its own
  // mode.
  Form->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(panel->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(shape->BiDiMode(), bdLeftToRight);
  shape->SetParentBiDiMode(true);
  EXPECT_EQ(shape->BiDiMode(), bdRightToLeftReadingOnly);
  // A control put on a parent takes the parent's.
  auto* later = Make<TTestShape>(panel, Bounds(20, 0, 10, 10));
  EXPECT_EQ(later->BiDiMode(), bdRightToLeftReadingOnly);
}

// The bevel: the client area gives up the bevel's width on each chosen side, and the edges are
// drawn there, outer line first.
TEST_F(ControlsTest, ABevelNarrowsTheClientAreaAndIsDrawnRoundIt) {
  // The window is 120 by 60, so the samples below run from 0 to 119 across and 0 to 59 down.
  auto* panel = Make<TTestPanel>(Form, Bounds(20, 20, 120, 60));
  panel->SetColor(clYellow);
  Form->Show();
  RunScript();
  // Client follows from the lines drawn. Two lines of one pixel on four sides give 2 to 118 and 2
  // to 58; a single line at the top and bottom gives 1 to 59 with the full width. In the flat case
  // the client starts at 3, but only the outermost pixel has the shadow colour: x = 2 belongs to
  // the bevel and still shows the panel's yellow.
  struct TCase {
    const char* Name;
    TBevelKind Kind;
    TBevelEdges Edges;
    TBevelCut Inner, Outer;
    int Width;
    TRect Client;              // in the window's coordinates
    TPoint At1, At2;           // two samples on the bevel, in the window's coordinates
    TColor Colour1, Colour2;
  } cases[] = {
      {"tiled, lowered outside, raised inside", bkTile, TBevelEdges{beLeft, beTop, beRight, beBottom},
       bvRaised, bvLowered, 1, Rect(2, 2, 118, 58), {0, 30}, {1, 30}, clBtnShadow, clBtnHighlight},
      {"soft, top and bottom only", bkSoft, TBevelEdges{beTop, beBottom}, bvNone, bvLowered, 1,
       Rect(0, 1, 120, 59), {60, 0}, {60, 59}, cl3DDkShadow, clBtnHighlight},
      {"flat, left only, three wide", bkFlat, TBevelEdges{beLeft}, bvNone, bvRaised, 3,
       Rect(3, 0, 120, 60), {0, 30}, {2, 30}, clBtnShadow, clYellow},
      {"no kind, no bevel", bkNone, TBevelEdges{beLeft, beTop, beRight, beBottom}, bvRaised,
       bvLowered, 1, Rect(0, 0, 120, 60), {0, 30}, {1, 30}, clYellow, clYellow},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    panel->SetBevelKind(c.Kind);
    panel->SetBevelEdges(c.Edges);
    panel->SetBevelInner(c.Inner);
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelWidth(c.Width);
    RunScript();
    // The pixels are read just below, so the panel has to be painted now rather than at some later
    // message.
    panel->Repaint();
    TPoint origin{0, 0};
    // Mapping the client origin to the screen and taking off the window's corner, known from the
    // panel's place at 20,20, gives the client area's offset inside the window.
    MapWindowPoints(panel->Handle(), nullptr, &origin, 1);
    const TPoint window = Form->ClientToScreen(TPoint{20, 20});
    EXPECT_EQ(Bounds(origin.X - window.X, origin.Y - window.Y, panel->ClientWidth(),
                     panel->ClientHeight()),
              c.Client);
    // The bevel lies outside the client area, so an ordinary client DC would not reach it. The
    // window DC starts at the window's corner, as the sample points do.
    HDC dc = GetWindowDC(panel->Handle());
    EXPECT_EQ(GetPixel(dc, c.At1.X, c.At1.Y), ColorToRGB(c.Colour1));
    EXPECT_EQ(GetPixel(dc, c.At2.X, c.At2.Y), ColorToRGB(c.Colour2));
    // The point 60,30 is inside the client area in all four cases.
    EXPECT_EQ(GetPixel(dc, 60, 30), RGB(255, 255, 0)) << "the client area keeps its paint";
    ReleaseDC(panel->Handle(), dc);
  }
}

// The client area a bevel leaves is the one the children are laid out in: before the window
// exists, and again each time the bevel changes.
TEST_F(ControlsTest, TheChildrenOfABevelledControlFillItsNarrowerClientArea) {
  auto* panel = Make<TTestPanel>(Form, Bounds(20, 20, 120, 60));
  panel->SetBevelKind(bkFlat);
  // With the inner line off, one pixel is lost on each side: 120 - 2 = 118 and 60 - 2 = 58.
  panel->SetBevelInner(bvNone);
  EXPECT_EQ(panel->ClientRect(), Rect(0, 0, 118, 58)) << "before the window exists";
  auto* child = Make<TTestPanel>(panel, Bounds(0, 0, 10, 10), alClient);
  Form->Show();
  RunScript();
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 118, 58));
  // Three pixels on each side leave 120 - 6 = 114 by 60 - 6 = 54.
  panel->SetBevelWidth(3);
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 114, 54)) << "laid out again after the change";
  // With the left edge alone the width is 120 - 3 = 117 and the full height of 60 comes back.
  panel->SetBevelEdges(TBevelEdges{beLeft});
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 117, 60));
}

TEST_F(ControlsTest, AGraphicControlPaintsOnItsParentAndClicksOnRelease) {
  auto* shape = Make<TTestShape>(Form, Bounds(20, 30, 40, 25));
  shape->SetColor(clRed);
  TDrawingLog log;
  Form->Show();
  // The log is tied to a window handle, so it is attached after Show.
  SetWindowPaintLog(Form->Handle(), &log);
  shape->Invalidate();
  Form->Update();
  ASSERT_EQ(shape->Paints, 1);  // painted now; the first showing's paint was still owed
  std::vector<TDrawingCall> fills = log.Named("FillRect");
  ASSERT_FALSE(fills.empty()) << log.Dump();
  EXPECT_EQ(fills.back().ArgRect(), Rect(0, 0, 40, 25));  // its own coordinates
  EXPECT_EQ(fills.back().ClipBox, Rect(0, 0, 40, 25));    // and no further than its bounds
  // The log is a local, so the window has to let go of it before the test returns.
  SetWindowPaintLog(Form->Handle(), nullptr);

  std::vector<std::string> seen;
  shape->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    // The shape has no window of its own, so the capture has to be known per control for later
    // moves and the release to reach it.
    EXPECT_EQ(GetCaptureControl(), shape);
  };
  shape->OnClick = [&](TObject*) { seen.push_back("click"); };
  shape->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { seen.push_back("up"); };
  TPoint inside = shape->ClientToScreen({5, 6});
  Script().Then([&] { ClickAt(inside); });
  Script().Then([&] {
    // Pressed inside, released outside: the capture brings the release, but no click.
    InjectMouseButton(TMouseButtonId::Left, true, inside);
    InjectMouseMove(Form->ClientToScreen({300, 200}));
    InjectMouseButton(TMouseButtonId::Left, false, Form->ClientToScreen({300, 200}));
  });
  RunScript();
  // A click is reported before the "up" of the same release. The second press gives no click, as
  // its release came outside.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 5,6", "click", "up", "down 5,6", "up"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlsTest, ThePointerEntersAndLeavesControls) {
  auto* a = Make<TTestShape>(Form, Bounds(10, 10, 50, 50));
  auto* b = Make<TTestPanel>(Form, Bounds(100, 10, 50, 50));
  Form->Show();
  // A graphic and a windowed control get the same handlers, so one expected list covers both. Each
  // handler copies the name, because the loop's own is gone when the pointer moves.
  for (auto [control, name] : {std::pair<TControl*, std::string>{a, "A"}, {b, "B"}}) {
    control->OnMouseEnter = [this, name](TObject*) { Note(name + " enter"); };
    control->OnMouseLeave = [this, name](TObject*) { Note(name + " leave"); };
  }
  Script().Then([&] { InjectMouseMove(a->ClientToScreen({5, 5})); });
  // A second move within A must not enter it again.
  Script().Then([&] { InjectMouseMove(a->ClientToScreen({6, 5})); });
  Script().Then([&] { InjectMouseMove(b->ClientToScreen({5, 5})); });
  // The form ends at 500,400, so this point is off it, and B must be left without another control
  // being entered.
  Script().Then([&] { InjectMouseMove({1500, 900}); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"A enter", "A leave", "B enter", "B leave"}));
}

// The text before the bar is what the hint window shows; the part after it does not appear.
TEST_F(ControlsTest, AHintShowsAfterThePauseAndHidesLater) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 50));
  panel->SetHint(u"Лични податоци|Отвора ги личните податоци");
  panel->SetShowHint(true);
  Form->Show();
  THintInfo seen;
  // The message carries just a pointer to the hint data, so a copy is kept for the checks after
  // the script. The message then goes on to WndProc, without which the panel would handle nothing.
  panel->SetWindowProc([panel, &seen](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) seen = *reinterpret_cast<THintInfo*>(m.LParam);
    panel->WndProc(m);
  });
  Script().Then([&] { InjectMouseMove(panel->ClientToScreen({5, 5})); });
  // One millisecond short of the 500 pause. The hint window may not exist yet, or may exist
  // without being active, and both count as not shown.
  Script().AdvanceBy(499);
  Script().Then([&] { EXPECT_TRUE(!Application->HintWindow() || !Application->HintWindow()->Active()); });
  Script().AdvanceBy(1);
  Script().Then([&] {
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->Active());
    EXPECT_EQ(Application->HintWindow()->Caption(), u"Лични податоци");
    EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  });
  Script().AdvanceBy(2500);
  RunScript();
  EXPECT_EQ(seen.HintControl, panel);
  EXPECT_EQ(seen.HintStr, u"Лични податоци");
  EXPECT_FALSE(Application->HintWindow()->Active());
  // The first replacement refers to the local seen, so it is exchanged for one that holds nothing
  // of this test.
  panel->SetWindowProc([panel](TMessage& m) { panel->WndProc(m); });
}

// A hint window class of a control's own, chosen from CM_HINTSHOW.
class TTestRichHintWindow : public THintWindow {
 public:
  using THintWindow::THintWindow;
};

// The panel asks for its own hint window class each time its hint is about to show, while the
// plain one leaves the choice to the application. The test records the window used for three hints
// in a row.
TEST_F(ControlsTest, AControlChoosesItsHintWindowClassPerHint) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 50));
  panel->SetHint(u"Износ");
  panel->SetShowHint(true);
  auto* plain = Make<TTestPanel>(Form, Bounds(200, 10, 100, 50));
  plain->SetHint(u"Датум");
  plain->SetShowHint(true);
  Form->Show();
  panel->SetWindowProc([panel](TMessage& m) {
    if (m.Msg == CM_HINTSHOW)
      reinterpret_cast<THintInfo*>(m.LParam)->SetHintWindowClass<TTestRichHintWindow>();
    panel->WndProc(m);
  });
  // Rich, rich again (the same window), then the application's own class.
  std::vector<THintWindow*> windows;
  std::vector<bool> rich;
  // Runs as a script step while a hint is up. A failed ASSERT leaves just this lambda, not the
  // test, so the count of three windows is checked after the script.
  auto look = [&] {
    ASSERT_NE(Application->HintWindow(), nullptr);
    windows.push_back(Application->HintWindow());
    rich.push_back(dynamic_cast<TTestRichHintWindow*>(Application->HintWindow()) != nullptr);
    EXPECT_TRUE(Application->HintWindow()->Active());
  };
  Script().Then([&] { InjectMouseMove(panel->ClientToScreen({5, 5})); });
  Script().AdvanceBy(500);
  Script().Then(look);
  // The point 150,150 is clear of both panels, which end at 60, so the first hint ends before the
  // pointer comes back.
  Script().Then([&] { InjectMouseMove(Form->ClientToScreen({150, 150})); });
  Script().AdvanceBy(3000);
  Script().Then([&] { InjectMouseMove(panel->ClientToScreen({6, 5})); });
  Script().AdvanceBy(500);
  Script().Then(look);
  Script().Then([&] { InjectMouseMove(plain->ClientToScreen({5, 5})); });
  Script().AdvanceBy(500);
  Script().Then(look);
  RunScript();
  panel->SetWindowProc([panel](TMessage& m) { panel->WndProc(m); });
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(rich, (std::vector<bool>{true, true, false}));
  // A hint of the same class reuses its window. The pointers are compared and not followed, since
  // the window behind them may have been replaced by then.
  EXPECT_EQ(windows[0], windows[1]);
  EXPECT_EQ(Application->HintWindow()->Caption(), u"Датум");
}

// Records who asked for the menu and where, instead of showing one. It is a component as well as a
// popup menu, so it can be owned by the form and freed like other components.
class TTestPopupMenu : public TComponent, public IPopupMenu {
 public:
  using TComponent::TComponent;
  // Without this a right click would not open the menu by itself.
  bool AutoPopup() const override { return true; }
  void PopupFor(TControl* control, int x, int y) override {
    Shown.push_back({control, {x, y}});
  }
  std::vector<std::pair<TControl*, TPoint>> Shown;
};

TEST_F(ControlsTest, ARightClickOpensThePopupMenuUnlessTheControlHandlesIt) {
  auto* shape = Make<TTestShape>(Form, Bounds(10, 10, 50, 50));
  auto* panel = Make<TTestPanel>(Form, Bounds(100, 10, 50, 50));
  auto* menu = new TTestPopupMenu(Form);
  shape->SetPopupMenu(menu);
  panel->SetPopupMenu(menu);
  Form->Show();
  bool handled = false;
  // The handler reads handled when the click comes, so the third step can change the answer
  // without a new handler.
  panel->OnContextPopup = [&](TObject*, TPoint, bool& h) { h = handled; };
  auto rightClick = [](TControl* control) {
    TPoint p = control->ClientToScreen({3, 4});
    InjectMouseButton(TMouseButtonId::Right, true, p);
    InjectMouseButton(TMouseButtonId::Right, false, p);
  };
  Script().Then([&] { rightClick(shape); });
  Script().Then([&] { rightClick(panel); });
  Script().Then([&] { handled = true; rightClick(panel); });
  RunScript();
  // Three right clicks give two menus: the last one was marked as handled by the panel.
  ASSERT_EQ(menu->Shown.size(), 2u);
  EXPECT_EQ(menu->Shown[0].first, shape);
  // The menu is given screen coordinates, not those of the control.
  EXPECT_EQ(menu->Shown[0].second, shape->ClientToScreen({3, 4}));
  EXPECT_EQ(menu->Shown[1].first, panel);
  // A menu that goes is forgotten by the controls that showed it.
  menu->Free();
  EXPECT_EQ(shape->PopupMenu(), nullptr);
}

TEST_F(ControlsTest, TheWheelGoesToTheFocusedControlAndUpToItsParents) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 200, 200));
  auto* edit = Make<TTestEdit>(panel, Bounds(10, 10, 100, 21));
  Form->Show();
  // The wheel is sent to the focused control, so the edit needs the focus before the notches
  // arrive.
  edit->SetFocus();
  int downs = 0;
  panel->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
    ++downs;
    // Marks the notch as used, so it is not offered further up.
    handled = true;
  };
  Script().Then([&] {
    InjectMouseWheel(-WHEEL_DELTA, CenterOf(edit));
    InjectMouseWheel(-WHEEL_DELTA / 2, CenterOf(edit));
    InjectMouseWheel(-WHEEL_DELTA / 2, CenterOf(edit));
  });
  RunScript();
  // The edit leaves the wheel to its panel; half notches add up to a whole one.
  EXPECT_EQ(downs, 2);
}

TEST_F(ControlsTest, AWindowIsMadeWhenNeededAndMadeAgainOnRecreate) {
  auto* orphan = new TTestPanel(Form);
  // The name is set because the error text quotes it.
  orphan->SetName(u"Orphan");
  try {
    orphan->Handle();
    FAIL() << "a control without a parent has no window to live in";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Control 'Orphan' has no parent window");
  }
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 100));
  auto* edit = Make<TTestEdit>(panel, Bounds(5, 5, 50, 20));
  EXPECT_FALSE(panel->HandleAllocated());  // the form has not shown yet
  // Set while there is no window: the caption has to be kept in the control and given to the
  // window when it is made.
  panel->SetCaption(u"before");
  Form->Show();
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetWindowText(panel->Handle()), u"before");
  HWND old = panel->Handle();
  HWND oldChild = edit->Handle();
  // Destroying the panel's window takes the edit's window with it. Both controls live on, and each
  // gets a new window, with the edit's again inside the panel's.
  panel->RecreateWnd();
  EXPECT_NE(panel->Handle(), old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_FALSE(IsWindow(oldChild));
  EXPECT_TRUE(edit->HandleAllocated());
  EXPECT_EQ(GetParent(edit->Handle()), panel->Handle());
  EXPECT_EQ(panel->Caption(), u"before");
  // Removing a windowed control from its parent destroys its window.
  edit->SetParent(nullptr);
  // Only the window is gone; the edit object is still there to be asked.
  EXPECT_FALSE(edit->HandleAllocated());
}

TEST_F(ControlsTest, AControlsWindowProcedureCanBeReplacedAndChained) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 100));
  Form->Show();
  // Kept for two uses: the replacement passes on what it does not handle, and the end of the test
  // puts it back.
  TWndMethod original = panel->WindowProc();
  int seen = 0;
  panel->SetWindowProc([&](TMessage& m) {
    if (m.Msg == WM_USER + 7) {
      ++seen;
      m.Result = 99;
      // Returns without chaining, so the result of 99 is not overwritten.
      return;
    }
    original(m);
  });
  EXPECT_EQ(SendMessage(panel->Handle(), WM_USER + 7), 99);
  EXPECT_EQ(panel->Perform(WM_USER + 7), 99);
  // The third route, after sending and performing: a posted message waits in the queue until
  // RunScript handles it, which makes seen 3.
  PostMessage(panel->Handle(), WM_USER + 7);
  RunScript();
  EXPECT_EQ(seen, 3);
  // Restored before the locals it captured go away; the message is then unknown to the panel and
  // gives 0.
  panel->SetWindowProc(original);
  EXPECT_EQ(panel->Perform(WM_USER + 7), 0);
}

TEST_F(ControlsTest, AnErrorInAnEventHandlerIsShownAndTheLoopGoesOn) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 100));
  Application->SetTitle(u"App");
  Form->Show();
  int clicks = 0;
  panel->OnClick = [&](TObject*) {
    // Only the first click throws, so the second can show that the message loop survived the
    // error.
    if (++clicks == 1) throw EConvertError(u"'abc' is not a valid integer value");
  };
  Script().Then([&] { Click(panel); });
  AnswerDialog(mrOk);
  Script().Then([&] { Click(panel); });
  RunScript();
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(Dialogs.size(), 1u);
  // The box ends the message with a full stop; the exception's own text, compared further down,
  // has none.
  EXPECT_EQ(Dialogs[0].Message, u"'abc' is not a valid integer value.");
  // A handler of OnException sees the error instead of a box.
  std::vector<String> seen;
  Application->OnException = [&](TObject* sender, const Exception& e) {
    // The sender is the control whose handler threw.
    EXPECT_EQ(sender, panel);
    seen.push_back(e.Message());
  };
  // Starts the count again so that the next click throws once more.
  clicks = 0;
  Script().AdvanceBy(1000);  // not a double click
  Script().Then([&] { Click(panel); });
  RunScript();
  EXPECT_EQ(seen, (std::vector<String>{u"'abc' is not a valid integer value"}));
}

}  // namespace

namespace {

TEST_F(ControlsTest, TheClipboardObjectCarriesTextAndBlocks) {
  Form->Show();
  Clipboard()->SetAsText(u"Листа на настани");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(Clipboard()->AsText(), u"Листа на настани");
  UINT rtf = RegisterClipboardFormat(u"Rich Text Format");
  Clipboard()->Open();
  Clipboard()->SetAsBytes(rtf, {'{', '\\', 'r', 't', 'f', '1', '}'});
  // UTF-16 text, low byte first: two characters and the closing zero, which does not become part
  // of the text read back.
  Clipboard()->SetAsBytes(CF_UNICODETEXT, {'o', 0, 'k', 0, 0, 0});
  Clipboard()->Close();
  // Both formats were set while the clipboard stayed open, so both are there.
  EXPECT_EQ(Clipboard()->AsBytes(rtf).size(), 7u);
  EXPECT_EQ(Clipboard()->AsText(), u"ok");
  Clipboard()->Clear();
  EXPECT_EQ(Clipboard()->FormatCount(), 0);
  // With no format left the text is empty, and reading it raises no error.
  EXPECT_EQ(Clipboard()->AsText(), u"");
}

}  // namespace

namespace {

// The panel receives the message as the parent, finds the sending control from the handle in it
// and passes it back to that control as CN_COMMAND or CN_NOTIFY. The control's result becomes the
// result of the original message, hence 5 in both cases.
TEST_F(ControlsTest, CommandsAndNotificationsComeBackToTheControlThatSentThem) {
  auto* panel = Make<TTestPanel>(Form, Bounds(10, 10, 100, 100));
  auto* button = Make<TTestPanel>(panel, Bounds(5, 5, 20, 20));
  Form->Show();
  std::vector<UINT> reflected;
  TWndMethod original = button->WindowProc();
  button->SetWindowProc([&](TMessage& m) {
    if (m.Msg == CN_COMMAND || m.Msg == CN_NOTIFY) {
      reflected.push_back(m.Msg);
      m.Result = 5;
      return;
    }
    original(m);
  });
  EXPECT_EQ(SendMessage(panel->Handle(), WM_COMMAND, 0, reinterpret_cast<LPARAM>(button->Handle())), 5);
  NMHDR header;
  // For WM_NOTIFY the sender is found through this field, whereas WM_COMMAND has the handle in its
  // LParam.
  header.hwndFrom = button->Handle();
  header.code = 12;
  EXPECT_EQ(SendMessage(panel->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(reflected, (std::vector<UINT>{CN_COMMAND, CN_NOTIFY}));
  // A button-pressed broadcast reaches every child until one answers.
  TMessage pressed{CM_BUTTONPRESSED, 1, reinterpret_cast<LPARAM>(button), 0};
  panel->Broadcast(pressed);
  // A result of 0 means that no child answered, so the broadcast went through them all.
  EXPECT_EQ(pressed.Result, 0);
  button->SetWindowProc(original);  // the replacement refers to this test's locals
}

}  // namespace

namespace {

// Every size a control is given stays inside its constraints, and a form tells the sizing loop
// of them.
TEST_F(ControlsTest, ConstraintsHoldEverySizeAndReachTheSizingLoop) {
  auto* panel = Make<TTestPanel>(Form, Bounds(0, 0, 100, 50));
  TSizeConstraints* c = panel->Constraints();
  int changes = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  c->SetMinWidth(40);
  c->SetMaxWidth(120);
  c->SetMinHeight(-5);  // no negative limits: 0 is none
  c->SetMaxHeight(30);
  c->SetMaxWidth(120);  // unchanged: no notice
  // The three notices are for the minimum width, the first maximum width and the maximum height.
  // The minimum height of -5 becomes 0, which it already was, so it counts as no change.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(c->MinHeight(), 0);

  // 10 is raised to 40, and 500 by 500 is cut to 120 by 30. A height of 0 stays, since there is no
  // minimum height.
  struct TCase {
    int Width, Height, KeptWidth, KeptHeight;
  } cases[] = {{100, 20, 100, 20}, {10, 20, 40, 20}, {500, 500, 120, 30}, {0, 0, 40, 0}};
  for (const TCase& k : cases) {
    panel->SetBounds(5, 6, k.Width, k.Height);
    EXPECT_EQ(panel->Width(), k.KeptWidth) << k.Width;
    EXPECT_EQ(panel->Height(), k.KeptHeight) << k.Height;
    EXPECT_EQ(panel->Left(), 5);
  }
  // A maximum below the minimum yields to the minimum.
  c->SetMaxWidth(20);
  // The limits are now 40 and 20, and the request for 100 ends at 40.
  panel->SetBounds(0, 0, 100, 10);
  EXPECT_EQ(panel->Width(), 40);

  Form->Constraints()->SetMinWidth(200);
  Form->Constraints()->SetMaxHeight(250);
  // Filled with wide limits, as the sizing loop might offer them. The form must change just the
  // two it constrains and leave the minimum height of 1 and the maximum width of 32767 alone.
  MINMAXINFO info{};
  info.ptMinTrackSize = {1, 1};
  info.ptMaxTrackSize = {32767, 32767};
  SendMessage(Form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize, (TPoint{200, 1}));
  EXPECT_EQ(info.ptMaxTrackSize, (TPoint{32767, 250}));
}

}  // namespace

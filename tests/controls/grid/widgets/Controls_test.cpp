// The search panel's button and check box, and the arrow popups, driven by injected input.
#include <gtest/gtest.h>

#include "controls/grid/widgets/Controls.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"
#include "tests/support/UiTestSupport.h"

namespace {

// Drives the grid's button, check box and arrow window on a visible form, mostly with injected
// mouse and keyboard input, and checks their states, events and painted pixels. The press, release
// and click helpers inject the input and then process the message queue, so an assertion after
// them sees the finished result. Buttons from MakeButton add themselves to Clicks whenever OnClick
// fires, which lets a test check which button clicked and how often. The layout, glyph and theme
// tests call the code directly without input, and the check box tests extend the same fixture with
// a second focusable control.
class GridControlsTest : public uitest::TUiTest {
 public:
  GridControlsTest() {
    Application->CreateForm(Form);
    Form->SetBounds(30, 30, 400, 300);
    Form->Show();
  }
  TAdvGridButton* MakeButton(int left, int top, int group = 0) {
    auto* b = new TAdvGridButton(Form);
    b->SetParent(Form);
    b->SetBounds(left, top, 60, 24);
    b->SetGroupIndex(group);
    // The vector holds one entry per click, so a button clicked twice appears twice. Tests that
    // count in stages clear it between them.
    b->OnClick = [this, b](TObject*) { Clicks.push_back(b); };
    return b;
  }
  TPoint Inside(TControl* c) { return CenterOf(c); }
  // Forty pixels beyond both the right and bottom edges: for a 60 by 24 button that is client
  // point (100, 64), converted to screen coordinates for the injection functions.
  TPoint Outside(TControl* c) { return c->ClientToScreen({c->Width() + 40, c->Height() + 40}); }
  void PressAt(TPoint p) {
    // The move comes before the button event, so the pointer is already over the target when the
    // press arrives.
    InjectMouseMove(p);
    InjectMouseButton(TMouseButtonId::Left, true, p);
    Application->ProcessMessages();
  }
  void ReleaseAt(TPoint p) {
    InjectMouseMove(p);
    InjectMouseButton(TMouseButtonId::Left, false, p);
    Application->ProcessMessages();
  }
  void ClickOn(TControl* c) {
    ClickAt(Inside(c));
    Application->ProcessMessages();
  }
  TForm* Form = nullptr;
  std::vector<TAdvGridButton*> Clicks;
};

TEST_F(GridControlsTest, ButtonPressInsideAndOutside) {
  TAdvGridButton* b = MakeButton(10, 10);
  EXPECT_EQ(b->Width(), 60);
  // A button without an owner or bounds shows the constructor's defaults, which SetBounds has
  // already replaced on b.
  TAdvGridButton fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 22);
  EXPECT_EQ(fresh.Height(), 23);
  EXPECT_TRUE(fresh.Flat());
  EXPECT_EQ(fresh.Spacing(), 4);
  EXPECT_EQ(fresh.ColorHot(), static_cast<TColor>(0x00CAC7C7));

  PressAt(Inside(b));
  EXPECT_EQ(b->State(), bsDown);
  // The left button is still held here. Leaving the control raises its face at once, and the
  // release outside then completes no click.
  InjectMouseMove(Outside(b));
  Application->ProcessMessages();
  EXPECT_EQ(b->State(), bsUp) << "dragged out";
  ReleaseAt(Outside(b));
  EXPECT_TRUE(Clicks.empty());
  PressAt(Inside(b));
  ReleaseAt(Inside(b));
  EXPECT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(b->State(), bsUp);
  EXPECT_FALSE(b->Down()) << "a plain button cannot stay down";
  // Group index 0 gives the button no lasting down state, so setting it from code is ignored just
  // as a click is.
  b->SetDown(true);
  EXPECT_FALSE(b->Down());
}

TEST_F(GridControlsTest, CheckStyleTogglesOnEveryClickInside) {
  for (int group : {0, 1}) {
    // The buttons of both rounds stay on the form, so the second is placed 40 pixels lower, at top
    // 50, clear of the first, which ends at 34.
    TAdvGridButton* b = MakeButton(10, 10 + group * 40, group);
    b->SetStyle(TAdvGridButtonStyle::tasCheck);
    ClickOn(b);
    EXPECT_TRUE(b->Down()) << group;
    // In group 1 an ordinary button would stay down here, because AllowAllUp is off. The check
    // style overrides that rule and rises.
    ClickOn(b);
    EXPECT_FALSE(b->Down()) << "group " << group << ": regardless of the group";
    // Toggled up, it no longer looks pressed: the mouse still over it shows the hot face.
    EXPECT_EQ(b->State(), bsUp) << group;
    // GetPixel reads what has been painted on the form, so the repaint must finish first. Left and
    // Top are positions within the form, which is why the form's DC is used.
    b->Repaint();
    HDC dc = GetDC(Form->Handle());
    EXPECT_EQ(GetPixel(dc, b->Left() + 5, b->Top() + 5), b->ColorHot()) << group;
    ReleaseDC(Form->Handle(), dc);
    PressAt(Inside(b));
    ReleaseAt(Outside(b));
    EXPECT_FALSE(b->Down()) << "released outside";
  }
}

TEST_F(GridControlsTest, TheFaceEdgeFollowsTheCheckedState) {
  // A flat button away from the mouse: the border colour frames it while it is up, the down
  // colour's edge while it is checked down.
  TAdvGridButton* b = MakeButton(200, 150);
  b->SetStyle(TAdvGridButtonStyle::tasCheck);
  b->SetBorderColor(clRed);
  b->SetBorderDownColor(clBlue);
  // Parks the pointer far from the button at (200, 150), so that no hot colour takes the place of
  // the border or face colours.
  InjectMouseMove(Form->ClientToScreen({5, 5}));
  Application->ProcessMessages();
  for (bool down : {false, true}) {
    b->SetDown(down);
    b->Repaint();
    HDC dc = GetDC(Form->Handle());
    // Column 0 at half of the 24 pixel height lies on the frame; five pixels further in, the same
    // row shows the face.
    EXPECT_EQ(GetPixel(dc, b->Left(), b->Top() + 12), down ? clBlue : clRed) << down;
    // Color may be a system colour index, while GetPixel returns plain RGB, so it has to be
    // converted before the comparison.
    const TColor face = down ? b->ColorChecked() : ColorToRGB(b->Color());
    EXPECT_EQ(GetPixel(dc, b->Left() + 5, b->Top() + 12), face) << down;
    ReleaseDC(Form->Handle(), dc);
  }
}

TEST_F(GridControlsTest, AGroupKeepsOneButtonDown) {
  TAdvGridButton* a = MakeButton(10, 10, 1);
  TAdvGridButton* b = MakeButton(80, 10, 1);
  TAdvGridButton* c = MakeButton(150, 10, 1);
  TAdvGridButton* other = MakeButton(220, 10, 2);
  // Set down beforehand, so that the later clicks in group 1 would reveal any effect reaching into
  // group 2.
  other->SetDown(true);
  ClickOn(a);
  EXPECT_TRUE(a->Down());
  // A group button that stays down reports bsExclusive, while bsDown is the state of a button
  // being pressed.
  EXPECT_EQ(a->State(), bsExclusive);
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "pressing one raises the other";
  ClickOn(b);
  EXPECT_TRUE(b->Down()) << "the down one stays down without AllowAllUp";
  EXPECT_TRUE(other->Down()) << "another group is left alone";
  EXPECT_FALSE(c->Down());
  // Set on c but checked on a: the setting belongs to the whole group, and it is what lets the
  // next click raise b.
  c->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp()) << "the group takes the setting";
  ClickOn(b);
  EXPECT_FALSE(b->Down()) << "with AllowAllUp the last one rises";
  // One click on a and three on b. The click that left b down without changing anything counts as
  // well.
  EXPECT_EQ(Clicks.size(), 4u);

  // A double click is told only on a button held down; on one that is up it is two presses.
  int doubles = 0;
  a->OnDblClick = [&](TObject*) { ++doubles; };
  // The whole group is up at this point. The first click puts a down, so the second finds it down,
  // reports the double click and raises it.
  ClickOn(a);
  ClickOn(a);  // within the double-click time
  EXPECT_EQ(doubles, 1);
  EXPECT_FALSE(a->Down());
  TAdvGridButton* plain = MakeButton(10, 60);
  plain->OnDblClick = [&](TObject*) { ++doubles; };
  Clicks.clear();
  ClickOn(plain);
  ClickOn(plain);
  EXPECT_EQ(doubles, 1) << "a plain button is never down";
  EXPECT_EQ(Clicks.size(), 2u) << "both presses click";
}

TEST_F(GridControlsTest, AnActionDrivesCaptionCheckedStateAndGroup) {
  auto* actions = new TActionList(Form);
  auto* action = new TAction(Form);
  action->SetActionList(actions);
  action->SetCaption(u"&Highlight");
  action->SetGroupIndex(3);
  TAdvGridButton* b = MakeButton(10, 10);
  // Unchecking the action below leaves group 3 with no button down, so the group has to permit
  // that.
  b->SetAllowAllUp(true);
  // Linking copies the caption and group the action already has. Later changes to the action's
  // checked state and caption reach the button through the same link.
  b->SetAction(action);
  EXPECT_EQ(b->Caption(), u"&Highlight");
  EXPECT_EQ(b->GroupIndex(), 3);
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  action->SetChecked(false);
  EXPECT_FALSE(b->Down());
  action->SetCaption(u"Find");
  EXPECT_EQ(b->Caption(), u"Find");
}

TEST_F(GridControlsTest, DropDownPartIsTheRightmostTwelvePixels) {
  TAdvGridButton* b = MakeButton(10, 10);
  b->SetDropDownButton(true);
  int dropDowns = 0;
  b->OnDropDown = [&](TObject*) { ++dropDowns; };
  struct Case {
    int X;
    // The button is 60 wide, so its last twelve columns are 48 to 59. The cases take both ends of
    // that range, the column just before it and one far to the left.
    bool DropDown;
  } cases[] = {{59, true}, {48, true}, {47, false}, {5, false}};
  for (const Case& c : cases) {
    // Both counters restart for each point, since a press must raise exactly one of the two
    // events.
    dropDowns = 0;
    Clicks.clear();
    TPoint p = b->ClientToScreen({c.X, 12});
    PressAt(p);
    ReleaseAt(p);
    EXPECT_EQ(dropDowns, c.DropDown ? 1 : 0) << c.X;
    EXPECT_EQ(Clicks.size(), c.DropDown ? 0u : 1u) << c.X;
  }
}

TEST_F(GridControlsTest, GlyphAndCaptionLayout) {
  // A margin or spacing of -1 means it is worked out from the free room. First row: 16 + 4 + 40 =
  // 60 wide, so the glyph starts at (100 - 60) / 2 = 20 and the caption at 20 + 16 + 4 = 40.
  // Second row: the 44 free pixels are split in three, giving 14 before the glyph and 14 after it.
  // Third row: 79 pixels remain right of the glyph, and the caption is centred in them at 21 + 19
  // = 40.
  struct Case {
    const char* Name;
    TButtonLayout Layout;
    int Margin, Spacing;
    TSize Glyph, Caption;
    TPoint GlyphAt, CaptionAt;
  } cases[] = {
      // W 100, H 30.
      {"left, centred", blGlyphLeft, -1, 4, {16, 16}, {40, 14}, {20, 7}, {40, 8}},
      {"left, both free", blGlyphLeft, -1, -1, {16, 16}, {40, 14}, {14, 7}, {44, 8}},
      {"left, margin given", blGlyphLeft, 5, -1, {16, 16}, {40, 14}, {5, 7}, {40, 8}},
      {"right, margin given", blGlyphRight, 5, 4, {16, 16}, {40, 14}, {79, 7}, {35, 8}},
      {"top, centred", blGlyphTop, -1, 2, {16, 16}, {40, 10}, {42, 1}, {30, 19}},
      {"no caption: no spacing", blGlyphLeft, -1, 4, {16, 16}, {0, 0}, {42, 7}, {58, 15}},
  };
  for (const Case& c : cases) {
    // On the right the margin counts from the far edge: 100 - 5 - 16 = 79 for the glyph, then 79 -
    // 4 - 40 = 35 for the caption. With an empty caption the spacing is dropped, and the glyph
    // alone is centred at 42.
    TGlyphLayout l =
        LayoutGlyphAndCaption(c.Layout, c.Margin, c.Spacing, 100, 30, c.Glyph, c.Caption);
    EXPECT_EQ(l.Glyph, c.GlyphAt) << c.Name;
    EXPECT_EQ(l.Caption, c.CaptionAt) << c.Name;
  }
}

TEST_F(GridControlsTest, DisabledGlyphAndShade) {
  struct Case {
    TColor Pixel;
    // The expected greys equal 96 plus half the channel average, rounded down: RGB(30, 60, 90)
    // averages 60 and gives 126, and white gives 96 + 127 = 223. The result therefore stays
    // between 96 and 223.
    int Grey;
  } greys[] = {{clWhite, 223}, {clBlack, 96}, {RGB(30, 60, 90), 126}, {RGB(1, 1, 2), 96}};
  for (const Case& c : greys) EXPECT_EQ(DisabledGlyphGrey(c.Pixel), c.Grey) << c.Pixel;

  TBitmap glyph(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) glyph.Canvas()->SetPixels(x, y, clFuchsia);  // transparent
  glyph.Canvas()->SetPixels(1, 1, clNavy);
  glyph.Canvas()->SetPixels(2, 2, clWhite);
  glyph.Canvas()->SetPixels(2, 1, clFuchsia);  // the transparent colour inside: a hole
  TAdvGridButton* b = MakeButton(10, 10);
  b->SetGlyph(&glyph);
  EXPECT_EQ(b->GlyphDisabled()->Canvas()->Pixels(2, 2), RGB(223, 223, 223));
  // The shade is a silhouette: navy and white both turn into the same grey, and the transparent
  // pixels keep their colour.
  TBitmap* shade = b->GlyphShade();
  // An assertion that ends the test, because the pixel reads below depend on the shade having the
  // glyph's size.
  ASSERT_EQ(shade->Width(), 4);
  EXPECT_EQ(shade->Canvas()->Pixels(1, 1), static_cast<TColor>(0x00808080));
  EXPECT_EQ(shade->Canvas()->Pixels(2, 2), static_cast<TColor>(0x00808080));
  EXPECT_EQ(shade->Canvas()->Pixels(2, 1), clFuchsia) << "the hole stays transparent";
  EXPECT_EQ(shade->Canvas()->Pixels(0, 3), clFuchsia);
}

TEST_F(GridControlsTest, ThemePresetWithoutATheme) {
  EXPECT_FALSE(ThemesUsable());
  EXPECT_EQ(TAdvGridButton::ThemePreset(), 1);
  TAdvGridButton* b = MakeButton(10, 10);
  // These three settings are the opposite of what the preset gives, so the checks below prove that
  // adapting replaces them.
  b->SetFlat(false);
  b->SetRounded(true);
  b->SetBorderColor(clRed);
  b->SetAutoThemeAdapt(true);
  EXPECT_EQ(b->ColorHot(), static_cast<TColor>(0x00EED2C1));
  EXPECT_EQ(b->ColorChecked(), static_cast<TColor>(0x00E8E6E1));
  EXPECT_EQ(b->BorderHotColor(), static_cast<TColor>(0x00C56A31));
  EXPECT_EQ(b->BorderDownColor(), b->BorderHotColor());
  EXPECT_EQ(b->BorderColor(), clNone);
  EXPECT_TRUE(b->Flat());
  EXPECT_FALSE(b->Rounded());
}

// Adds a check box and an edit to the form. The edit starts with the focus, so a test can see the
// check box gain it, and BoxClicks counts OnClick separately from the checked state.
class CheckBoxTest : public GridControlsTest {
 public:
  CheckBoxTest() {
    Box = new TAdvCheckBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(20, 20, 120, 22);
    Box->SetCaption(u"&Match case");
    Box->OnClick = [this](TObject*) { ++BoxClicks; };
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 80, 100, 22);
    Other->SetFocus();
    Application->ProcessMessages();
  }
  TAdvCheckBox* Box = nullptr;
  TEdit* Other = nullptr;
  int BoxClicks = 0;
};

TEST_F(CheckBoxTest, MouseSpaceAndAccelerator) {
  TAdvCheckBox fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 98);
  EXPECT_EQ(fresh.Caption(), u"TAdvCheckBox");
  // A VCL control with csClickEvents turns mouse input into Click by itself. Here it is absent,
  // and one mouse click still has to count exactly once.
  EXPECT_FALSE(fresh.ControlStyle().Contains(csClickEvents));

  ClickOn(Box);
  EXPECT_TRUE(Box->Checked());
  EXPECT_TRUE(Box->Focused());
  EXPECT_EQ(BoxClicks, 1);
  PressAt(Inside(Box));
  EXPECT_TRUE(Box->IsDown());
  InjectMouseMove(Outside(Box));
  Application->ProcessMessages();
  EXPECT_FALSE(Box->IsDown());
  ReleaseAt(Outside(Box));
  EXPECT_TRUE(Box->Checked()) << "released outside";
  EXPECT_EQ(BoxClicks, 1);

  // Space reaches the box because the first click gave it the focus. It was checked, so this
  // toggle clears it.
  Key(VK_SPACE);
  Application->ProcessMessages();
  EXPECT_FALSE(Box->Checked());
  EXPECT_EQ(BoxClicks, 2);

  // Moves the focus away first, so that the accelerator has to bring it back as well as toggle.
  // Alt stays held around the M, which the caption marks with its ampersand.
  Other->SetFocus();
  InjectKey(VK_MENU, true);
  Key(u'M');
  InjectKey(VK_MENU, false);
  Application->ProcessMessages();
  EXPECT_TRUE(Box->Checked()) << "the accelerator toggles";
  EXPECT_TRUE(Box->Focused());
  EXPECT_EQ(BoxClicks, 3);
}

TEST_F(CheckBoxTest, ReadOnlyKeepsItsStateButStillClicks) {
  Box->SetReadOnly(true);
  ClickOn(Box);
  // Both the mouse and the keyboard path still raise OnClick, hence two clicks, while neither
  // changes the checked state.
  Key(VK_SPACE);
  Application->ProcessMessages();
  EXPECT_FALSE(Box->Checked());
  EXPECT_EQ(BoxClicks, 2);
  Box->SetState(cbGrayed);
  EXPECT_FALSE(Box->Checked());
}

TEST_F(CheckBoxTest, BoxPlaceByAlignment) {
  struct Case {
    TLeftRight Align;
    TTextLayout Vert;
    // The box is 13 pixels square in a control 120 wide, so right alignment puts its left edge at
    // 120 - 13 = 107. At a height of 22, centre and bottom give the same place.
    TRect Box;
  } cases[] = {{taLeftJustify, tlTop, Rect(0, 4, 13, 17)},
               {taRightJustify, tlTop, Rect(107, 4, 120, 17)},
               {taLeftJustify, tlCenter, Rect(0, 5, 13, 18)},
               {taLeftJustify, tlBottom, Rect(0, 5, 13, 18)}};
  for (const Case& c : cases) {
    Box->SetAlignment(c.Align);
    Box->SetButtonVertAlign(c.Vert);
    EXPECT_EQ(Box->BoxRect(), c.Box) << c.Align << " " << c.Vert;
  }
}

TEST_F(GridControlsTest, AnArrowTakesTheMouseOnlyInsideItsShape) {
  auto* arrow = new TArrowWindow(Form, 1);
  arrow->SetParent(Form);
  arrow->SetBounds(200, 150, 11, 11);
  // Taken before Show, so that the comparison afterwards reveals any change of activation.
  HWND active = GetActiveWindow();
  arrow->Show();
  Application->ProcessMessages();
  EXPECT_EQ(GetActiveWindow(), active) << "an arrow never takes the activation";
  // WS_VISIBLE is masked out because the window is showing. Nothing but WS_POPUP may remain, so
  // there is no caption or border.
  EXPECT_EQ(GetWindowLongPtr(arrow->Handle(), GWL_STYLE) & ~WS_VISIBLE, WS_POPUP);
  EXPECT_EQ(arrow->Color(), clLime);
  TPoint origin = arrow->ClientToScreen({0, 0});
  struct Case {
    // Every point lies within the 11 by 11 bounds. WindowFromPoint passes over parts outside a
    // window's region, so the last three must find some other window.
    TPoint At;
    bool Arrow;
  } cases[] = {{{5, 2}, true}, {{5, 6}, true}, {{1, 1}, false}, {{9, 8}, false}, {{0, 0}, false}};
  for (const Case& c : cases) {
    HWND hit = WindowFromPoint({origin.X + c.At.X, origin.Y + c.At.Y});
    EXPECT_EQ(hit == arrow->Handle(), c.Arrow) << c.At.X << "," << c.At.Y;
  }
  // GetWindowRgn copies into a region that must already exist. This copy belongs to the test,
  // which has to delete it, and RGN_ERROR would mean the window has no region.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(arrow->Handle(), shape), RGN_ERROR);
  DeleteObject(shape);
}

}  // namespace

// The combo editor: the button width's range, the coloured button by state, the flat and
// disabled colours, the focus colour of a combo made at run time, the label's thirteen places
// and the closing of the list.
#include "controls/grid/widgets/AsgCombo.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"

namespace {

using namespace grideditor_test;
using namespace AsgCombo;

// These tests check a combo's geometry, colours, label and list events, mostly by painting it into
// a log of drawing calls. Two combos sit on a green panel: the first is under test, the second is
// where mouse and focus go when the first must be neither hot nor focused. The panel's colour
// differs from the window colour, so a colour borrowed from the parent can be recognised. The
// label test calculates its expected places from the first combo's bounds of 162, 100, 200 and 24.
// Button checks find the button's fill by its left edge.
class ComboTest : public TEditorTest {
 public:
  ComboTest() {
    Panel = Add<TPanel>(Bounds(0, 0, 480, 260));
    Panel->SetColor(clMoneyGreen);
    Combo = new TAsgComboBox(Form);
    Combo->SetBounds(162, 100, 200, 24);
    Combo->SetParent(Panel);
    for (const char16_t* item : {u"Скопје", u"Битола", u"Охрид"}) Combo->Items()->Add(item);
    Other = new TAsgComboBox(Form);
    Other->SetBounds(162, 180, 200, 24);
    Other->SetParent(Panel);
  }
  // The colour the coloured button's area is filled with.
  COLORREF ButtonFill() {
    TDrawingLog log = PaintLog(Combo);
    // The coloured area starts 2 pixels inside the button's width. The right-to-left test uses the
    // same formula, so the two must change together.
    const int left = Combo->ClientWidth() - Combo->ButtonWidth() + 2;
    for (const TDrawingCall& call : log.Named("FillRect"))
      if (call.ArgRect().Left == left) return call.BrushColor;
    // A missing fill fails the test here with the whole log, and the returned value matches no
    // colour that is compared.
    ADD_FAILURE() << log.Dump();
    return CLR_INVALID;
  }
  // With a width of 200 this is x = 194 at half the height, inside the button even at its smallest
  // width of 14.
  TPoint OverButton() { return Combo->ClientToScreen({Combo->Width() - 6, 12}); }
  TPanel* Panel;
  TAsgComboBox* Combo;
  TAsgComboBox* Other;
};

TEST_F(ComboTest, ButtonWidthsOutsideFourteenToThirtyTwoAreIgnored) {
  const int initial = Combo->ButtonWidth();
  // The default follows the system's scroll bar width, so the test reads it instead of assuming a
  // number.
  EXPECT_EQ(initial, GetSystemMetrics(SM_CXVSCROLL) + 2);
  // 13 and 33 are the nearest values outside the range; a refused width leaves the old one and is
  // not clamped.
  for (int width : {13, 33, -1}) {
    Combo->SetButtonWidth(width);
    EXPECT_EQ(Combo->ButtonWidth(), initial) << width;
  }
  // Both ends of the range are allowed.
  for (int width : {14, 32}) {
    Combo->SetButtonWidth(width);
    EXPECT_EQ(Combo->ButtonWidth(), width);
  }
}

TEST_F(ComboTest, TheColouredButtonIsFilledByStateEvenOnVista) {
  Form->Show();
  // Set by hand, so the result does not depend on the system the test runs on.
  Combo->IsVista = true;
  EXPECT_FALSE(Combo->PaintsItself()) << "without a button colour Vista paints natively";
  Combo->ButtonColor = clSkyBlue;
  Combo->ButtonColorHot = clCream;
  Combo->ButtonColorDown = clNavy;
  Combo->ButtonBorderColor = clGray;
  Combo->ButtonTextColor = clWhite;
  EXPECT_TRUE(Combo->PaintsItself());
  // Away from the combo the normal colour is due; moving onto the button must then switch it to
  // the hot one.
  MoveMouse(CenterOf(Other));
  EXPECT_EQ(ButtonFill(), ColorToRGB(clSkyBlue));
  MoveMouse(OverButton());
  EXPECT_TRUE(Combo->ButtonHot());
  EXPECT_EQ(ButtonFill(), ColorToRGB(clCream));
  // Held down over the button: the pressed colour, and the arrow in the text colour.
  MouseButton(true, OverButton());
  EXPECT_EQ(ButtonFill(), ColorToRGB(clNavy));
  TDrawingLog log = PaintLog(Combo);
  // The log is checked before its first entry is read, as indexing an empty list is undefined.
  ASSERT_FALSE(log.Named("Polygon").empty());
  EXPECT_EQ(log.Named("Polygon")[0].BrushColor, ColorToRGB(clWhite));
  // Released outside: the normal fill on the next paint.
  MouseButton(false, CenterOf(Other));
  // The press may have dropped the list, so it is closed before the normal fill is checked.
  Combo->SetDroppedDown(false);
  MoveMouse(CenterOf(Other));
  EXPECT_EQ(ButtonFill(), ColorToRGB(clSkyBlue));
}

TEST_F(ComboTest, TheSystemButtonIsFlatWhileEnabledAndInactiveWhileDisabled) {
  Combo->SetFlat(true);
  // Paints anew at each call and keeps the flags of the system-drawn frames, so the same lambda
  // serves before and after disabling.
  auto states = [&] {
    std::vector<uint32_t> flags;
    for (const TDrawingCall& call : PaintLog(Combo).Named("DrawFrameControl"))
      flags.push_back(call.Flags);
    return flags;
  };
  std::vector<uint32_t> enabled = states();
  ASSERT_FALSE(enabled.empty());
  EXPECT_TRUE(enabled.front() & DFCS_FLAT);
  Combo->SetEnabled(false);
  std::vector<uint32_t> disabled = states();
  ASSERT_FALSE(disabled.empty());
  EXPECT_TRUE(disabled.front() & DFCS_INACTIVE);
}

TEST_F(ComboTest, AFlatComboTakesItsParentsColourAndGivesItBackWhenEnabled) {
  EXPECT_TRUE(Combo->Ctl3D());
  Combo->SetFlat(true);
  EXPECT_FALSE(Combo->Ctl3D()) << "flat is the opposite of three-dimensional";
  EXPECT_EQ(Combo->Color(), clMoneyGreen);
  // Set while flat, this becomes the combo's own colour. Disabling covers it with the parent's
  // green and enabling brings it back.
  Combo->SetColor(clCream);
  Combo->SetEnabled(false);
  EXPECT_EQ(Combo->Color(), clMoneyGreen) << "a disabled flat combo shows its parent's colour";
  Combo->SetEnabled(true);
  EXPECT_EQ(Combo->Color(), clCream);
  // The parent's colour is only shown for a time; the combo must not be left following its parent.
  EXPECT_FALSE(Combo->ParentColor());
  Combo->SetFlat(false);
  // Leaving the flat look returns to the original window colour, not to the cream set in between.
  EXPECT_EQ(Combo->Color(), clWindow) << "not flat: the colour it was made with";
}

TEST_F(ComboTest, ARunTimeCombosFocusColourGivesWayToItsOwnColour) {
  Combo->FocusColor = clYellow;
  Focus(Combo);
  EXPECT_EQ(Combo->Color(), clYellow);
  Focus(Other);
  EXPECT_EQ(Combo->Color(), clWindow) << "the colour it was made with, not black";
  // Given without the focus, so this is the colour to return to. Cream is covered by yellow on
  // entry and shown again on exit.
  Combo->SetColor(clCream);
  Focus(Combo);
  EXPECT_EQ(Combo->Color(), clYellow);
  Combo->SetColor(clSkyBlue);  // while focused: shown now, but not the colour to return to
  Focus(Other);
  EXPECT_EQ(Combo->Color(), clCream);
}

TEST_F(ComboTest, BorderColoursFrameTheComboAndTheFocusBorderOnlyWhileFocused) {
  // The first combo must start without the focus, or the focus border would mix into the first
  // checks.
  Focus(Other);
  auto frames = [&] {
    std::vector<COLORREF> colors;
    // Only frames round the whole client area count, which keeps smaller frames, such as one round
    // the button, out of the result.
    for (const TDrawingCall& call : PaintLog(Combo).Named("FrameRect"))
      if (call.ArgRect() == Combo->ClientRect()) colors.push_back(call.BrushColor);
    return colors;
  };
  EXPECT_TRUE(frames().empty());
  Combo->SetBorderColor(clRed);
  EXPECT_EQ(frames(), (std::vector<COLORREF>{ColorToRGB(clRed)}));
  Combo->FocusBorderColor = clBlue;
  // The focus colour is set, but without the focus the frame stays red.
  EXPECT_EQ(frames(), (std::vector<COLORREF>{ColorToRGB(clRed)}));
  Focus(Combo);
  // Exactly one frame is expected: blue replaces red and is not drawn in addition.
  EXPECT_EQ(frames(), (std::vector<COLORREF>{ColorToRGB(clBlue)}));
}

// The own coloured button and the border colours belong to the left-to-right layout; reading
// from the right, the combo leaves both to the platform.
TEST_F(ComboTest, OnlyALeftToRightComboPaintsItsOwnButtonAndBorder) {
  Combo->ButtonColor = clSkyBlue;
  Combo->SetBorderColor(clRed);
  // Reports in one paint whether the button's fill and the border's frame were drawn in the given
  // colours.
  auto owns = [&](COLORREF fill, COLORREF frame) {
    TDrawingLog log = PaintLog(Combo);
    const int left = Combo->ClientWidth() - Combo->ButtonWidth() + 2;
    bool button = false, border = false;
    for (const TDrawingCall& call : log.Named("FillRect"))
      button |= call.ArgRect().Left == left && call.BrushColor == fill;
    for (const TDrawingCall& call : log.Named("FrameRect"))
      border |= call.BrushColor == frame;
    return std::make_pair(button, border);
  };
  EXPECT_EQ(owns(ColorToRGB(clSkyBlue), ColorToRGB(clRed)), std::make_pair(true, true));
  // The direction is set on the panel and reaches the combo by inheritance.
  Panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Combo->BiDiMode(), bdRightToLeft) << "from its parent";
  EXPECT_EQ(owns(ColorToRGB(clSkyBlue), ColorToRGB(clRed)), std::make_pair(false, false));
}

TEST_F(ComboTest, TheLabelTakesEachOfItsThirteenPlaces) {
  Combo->SetLabelCaption(u"Град");
  TLabel* label = Combo->ComboLabel();
  ASSERT_NE(label, nullptr);
  // Label and combo share a parent, so their positions can be compared directly.
  EXPECT_EQ(label->Parent(), Panel);
  HDC dc = CreateCompatibleDC(nullptr);
  // The text is measured in the label's own font. The places left of the combo use this text
  // width, the centred ones the label's width.
  SelectObject(dc, label->Font()->Handle());
  TSize text{};
  GetTextExtentPoint32(dc, u"Град", &text);
  DeleteDC(dc);
  const int w = text.cx, lw = label->Width(), lh = label->Height();
  // Expected places in the panel's coordinates, with a gap of 4: below is 100 + 24 + 4 = 128, on
  // the right 162 + 200 + 4 = 366. The three places ending in "Left" start at 162 - 4 = 158,
  // whatever the text's width.
  struct TCase {
    TLabelPosition Position;
    int Left, Top;
  } cases[] = {
      {lpLeftTop, 162 - w - 4, 100},
      {lpLeftCenter, 162 - w - 4, 100 + (24 - lh) / 2},
      {lpLeftBottom, 162 - w - 4, 124 - lh},
      {lpTopLeft, 162, 100 - lh - 4},
      {lpBottomLeft, 162, 128},
      {lpLeftTopLeft, 158, 100},
      {lpLeftCenterLeft, 158, 100 + (24 - lh) / 2},
      {lpLeftBottomLeft, 158, 124 - lh},
      {lpTopCenter, 162 + (200 - lw) / 2, 100 - lh - 4},
      {lpBottomCenter, 162 + (200 - lw) / 2, 128},
      {lpRightTop, 366, 100},
      {lpRightCenter, 366, 100 + (24 - lh) / 2},
      {lpRighBottom, 366, 124 - lh},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Position));
    Combo->SetLabelPosition(c.Position);
    EXPECT_EQ(label->Left(), c.Left);
    EXPECT_EQ(label->Top(), c.Top);
  }
  // A combo 21 pixels high with a 13-pixel label on its right: 4 pixels below its top.
  label->SetAutoSize(false);
  // Automatic sizing is off by now, so the height stays at 13 and the sum is fixed: (21 - 13) / 2
  // = 4.
  label->SetHeight(13);
  Combo->SetLabelPosition(lpRightCenter);
  Combo->SetBounds(162, 100, 200, 21);
  // The label has followed a change of the combo's bounds, with no new call to set its position.
  EXPECT_EQ(label->Top(), 104);
  Combo->SetLabelMargin(10);
  // The margin replaces the default 4: 162 + 200 + 10 = 372.
  EXPECT_EQ(label->Left(), 372);
  Combo->Hide();
  EXPECT_FALSE(label->Visible());
  Combo->Show();
  Combo->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  Combo->SetEnabled(true);
  EXPECT_TRUE(label->Enabled());
  // From here the label no longer follows the combo into the disabled state.
  Combo->SetLabelAlwaysEnabled(true);
  Combo->SetEnabled(false);
  EXPECT_TRUE(label->Enabled());
}

TEST_F(ComboTest, TheFocusedLabelGoesBoldWhenAsked) {
  Combo->SetLabelCaption(u"Град");
  Combo->FocusLabel = true;
  Focus(Combo);
  EXPECT_TRUE(Combo->ComboLabel()->Font()->Style().Contains(fsBold));
  Focus(Other);
  EXPECT_FALSE(Combo->ComboLabel()->Font()->Style().Contains(fsBold));
}

TEST_F(ComboTest, ClosingTheListRaisesDropUp) {
  std::vector<std::string> events;
  Combo->OnCloseUp = [&](TObject*) { events.push_back("close up"); };
  Combo->OnDropUp = [&](TObject* sender) {
    EXPECT_EQ(sender, Combo);
    events.push_back("drop up");
  };
  Focus(Combo);
  // Alt+Down opens the list. Neither event may come before it closes.
  PressWith(VK_MENU, VK_DOWN);
  EXPECT_TRUE(Combo->DroppedDown());
  EXPECT_TRUE(events.empty());
  // Nothing is selected yet, so one Down reaches the first item and Return takes it and closes the
  // list.
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  // Each event comes once, the close-up before the drop-up.
  EXPECT_EQ(events, (std::vector<std::string>{"close up", "drop up"}));
  EXPECT_EQ(Combo->Text(), u"Скопје");
  // The list may be wider than the combo, which is 200 wide.
  Combo->SetDropWidth(300);
  EXPECT_EQ(Combo->DroppedWidth(), 300);
}

}  // namespace

// How a drop-down looks: its frame in each state, the label places, the colour presets and the
// drawing routines the popup paints with.
#include "controls/dropdown/AdvDateTimePicker.h"
#include "controls/common/LabelPlacement.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"
#include "tests/controls/grid/support/DrawTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvDropDown::BlendColor;
using AdvDropDown::DrawGradient;
using AdvDropDown::TLabelPosition;

// Pixel tests compare two values in one format, 0x00RRGGBB: PixelOf reads what the form's window
// shows, and Rgb turns the expected TColor round to match.
class DropDownLook : public TDropDownTest {
 public:
  // The colour the screen shows at a point of the drop-down (0x00RRGGBB).
  uint32_t PixelOf(TControl* control, TPoint local) {
    // The control and the form repaint and the waiting messages run before the pixel is read, so a
    // colour or focus change made just before the call is already on the screen.
    control->Repaint();
    Form->Repaint();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    // ShownPixel is given a point counted from the window's outer corner, caption and border
    // included. The client point therefore goes to screen coordinates first, and then the window's
    // own left and top come off.
    TPoint screen = control->ClientToScreen(local);
    return Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top) &
           0xFFFFFF;
  }
  // A TColor holds red in its lowest byte, so the outer bytes swap: clRed, 0x0000FF, becomes
  // 0xFF0000. ColorToRGB comes first because a system colour such as clHighlight is an index with
  // no channels of its own.
  static uint32_t Rgb(TColor color) {
    uint32_t bgr = static_cast<uint32_t>(ColorToRGB(color));
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
  }
};

// The steps build on each other: each colour set stays set, so the later checks show which of the
// competing colours wins. The corner pixel stands for the whole frame.
TEST_F(DropDownLook, TheFrameFollowsBorderFocusAndDisabledColours) {
  Form->Show();
  // The focus goes elsewhere first, so that the first two readings are of an unfocused drop-down.
  Other->SetFocus();
  const TPoint corner{0, 0};
  const uint32_t own = PixelOf(DropDown, corner);
  EXPECT_NE(own, Rgb(clRed)) << "no colours: the edit's own border shows";

  DropDown->SetFocusBorderColor(clBlue);
  EXPECT_NE(PixelOf(DropDown, corner), Rgb(clBlue)) << "not focused: no focus frame";
  DropDown->SetFocus();
  EXPECT_EQ(PixelOf(DropDown, corner), Rgb(clBlue));

  // Set while the drop-down still has the focus, so both colours compete. The border colour shows
  // once the focus has gone.
  DropDown->SetBorderColor(clRed);
  EXPECT_EQ(PixelOf(DropDown, corner), Rgb(clBlue)) << "focused, the focus colour wins";
  Other->SetFocus();
  EXPECT_EQ(PixelOf(DropDown, corner), Rgb(clRed));

  // The red border colour is still set here, so the grey pixel shows that the disabled state goes
  // before it.
  DropDown->SetEnabled(false);
  EXPECT_EQ(PixelOf(DropDown, corner), 0xC0C0C0u);
}

TEST_F(DropDownLook, ANonEditableFocusedDropDownShowsItsValueHighlighted) {
  DropDown->SetEditorEnabled(false);
  DropDown->SetText(u"Избор");
  Focus(DropDown);
  // Right of the text, where only the highlighted box can be.
  const TPoint inside{DropDown->Width() - DropDown->DropDownButtonWidth() - 6,
                      DropDown->Height() / 2};
  EXPECT_EQ(PixelOf(DropDown, inside), Rgb(clHighlight));
  // The focus has not moved since the last reading, so the flag alone must take the highlight
  // away, and PixelOf's repaint brings the change to the screen.
  DropDown->ShowFocusedValue = false;
  EXPECT_NE(PixelOf(DropDown, inside), Rgb(clHighlight));
}

// The expected places come from the drop-down's bounds (left 40, top 40, 200 wide, 21 high) and a
// gap of 4 pixels. A change of those bounds in the fixture needs new numbers here.
TEST_F(DropDownLook, TheLabelStandsWhereItsPositionSays) {
  Form->Show();
  DropDown->SetLabelCaption(u"Износ");
  TLabel* label = DropDown->AttachedLabel();
  ASSERT_NE(label, nullptr);
  const int lw = label->Width(), lh = label->Height();
  // Places to the left stand off by the measured width of the caption, while the centred and
  // right-aligned ones use the label's own width. The two are kept apart because they need not be
  // equal.
  const int textWidth = AdvEdit::CaptionWidth(label->Font(), u"Износ");
  struct TCase {
    TLabelPosition Position;
    int Left, Top;
  };
  // With a label 13 high, for example, lpLeftCenter gives a top of 40 + (21 - 13) / 2 = 44,
  // lpTopLeft gives 40 - 13 - 4 = 23 and lpRighBottom gives 40 + 21 - 13 = 48. lpLeftTopLeft takes
  // off the gap alone, not the text width, so its left is 36.
  const TCase cases[] = {
      {TLabelPosition::lpLeftTop, 40 - textWidth - 4, 40},
      {TLabelPosition::lpLeftCenter, 40 - textWidth - 4, 40 + (21 - lh) / 2},
      {TLabelPosition::lpTopLeft, 40, 40 - lh - 4},
      {TLabelPosition::lpLeftTopLeft, 40 - 4, 40},
      {TLabelPosition::lpTopCenter, 40 + (200 - lw) / 2, 40 - lh - 4},
      {TLabelPosition::lpRighBottom, 40 + 200 + 4, 40 + 21 - lh},
      {TLabelPosition::lpTopRight, 40 + 200 - lw, 40 - lh - 4},
      {TLabelPosition::lpBottomRight, 40 + 200 - lw, 40 + 21 + 4},
  };
  for (const TCase& c : cases) {
    DropDown->SetLabelPosition(c.Position);
    EXPECT_EQ(label->Left(), c.Left) << static_cast<int>(c.Position);
    EXPECT_EQ(label->Top(), c.Top) << static_cast<int>(c.Position);
  }
}

// The width that counts is that of the longest line, whether lines end in \n or \r\n, and an &
// that marks the access key adds nothing to it.
TEST_F(DropDownLook, ALeftLabelOfTwoLinesStandsOffByItsWidestLine) {
  Form->Show();
  TFont* font = nullptr;
  struct TCase {
    const char16_t* Caption;
    const char16_t* WidestLine;
  };
  // The long line stands second in one caption and first in the next, so measuring just the first
  // or just the last line would fail one of them.
  const TCase cases[] = {
      {u"Ук\nИзносвсега", u"Износвсега"},
      {u"Износвсега\r\nУк", u"Износвсега"},
      {u"&Износ", u"Износ"},
  };
  for (const TCase& c : cases) {
    DropDown->SetLabelCaption(c.Caption);
    font = DropDown->AttachedLabel()->Font();
    DropDown->SetLabelPosition(TLabelPosition::lpLeftTop);
    const int widest = AdvEdit::CaptionWidth(font, c.WidestLine);
    EXPECT_EQ(AdvEdit::CaptionWidth(font, c.Caption), widest) << &c - cases;
    EXPECT_EQ(DropDown->AttachedLabel()->Left(), 40 - widest - 4) << &c - cases;
  }
}

// Without a window the text counts as having no width, so just the gap comes off: 150 - 4 = 146.
// No position is set, so this also relies on the default being one to the left.
TEST_F(DropDownLook, ALabelBeforeItsParentHasAWindowIsPlacedWithoutItsTextWidth) {
  auto* host = TCustomForm::Create<TForm>(Form);
  auto* dropDown = new TListDropDown(host);
  dropDown->SetParent(host);
  dropDown->SetBoundsRect(Bounds(150, 120, 200, 21));
  // Guards the premise: had the host got its window by now, the label could be placed with its
  // text width and the test would check another case.
  ASSERT_FALSE(host->HandleAllocated());
  dropDown->SetLabelCaption(u"Датум");
  EXPECT_EQ(dropDown->AttachedLabel()->Left(), 150 - 4);
}

// The label is taller than the picker, so centring gives a negative offset: (21 - 41) / 2 = -10, a
// top of 90. At lpRighBottom the bottoms line up, a top of 80.
TEST_F(DropDownLook, ThePickersLabelHasThirteenPlacesAndCentresATallLabel) {
  Form->Show();
  auto* picker = new TAdvDateTimePicker(Form);
  picker->SetParent(Form);
  picker->SetBounds(100, 100, 180, 21);
  picker->SetLabelCaption(u"Датум");
  TLabel* label = picker->AttachedLabel();
  // Automatic sizing goes off first, or the label could fit itself to its caption again and lose
  // the height of 41.
  label->SetAutoSize(false);
  label->SetHeight(41);
  picker->SetLabelPosition(AdvDateTimePicker::TLabelPosition::lpLeftCenter);
  EXPECT_EQ(label->Top(), 100 - 10) << "half the difference above the control";
  picker->SetLabelPosition(AdvDateTimePicker::TLabelPosition::lpRighBottom);
  EXPECT_EQ(label->Left(), 100 + 180 + 4);
  EXPECT_EQ(label->Top(), 100 + 21 - 41);
}

// --- Presets -------------------------------------------------------------------------------------

TEST_F(DropDownLook, PresetsSetThePopupBarsAndButtons) {
  struct TPreset {
    int Number;
    TColor Color, ColorTo, HeaderColor, HeaderColorTo, HeaderFont, FooterBorder, ButtonColor,
        ButtonColorHot;
  };
  // The numbers are TColor values, with blue in the high byte: 0xFCE1CB is red CB, green E1, blue
  // FC.
  const TPreset presets[] = {
      {0, static_cast<TColor>(0xFFFFFF), clNone, static_cast<TColor>(0xFCE1CB),
       static_cast<TColor>(0xE0A57D), static_cast<TColor>(0x000000),
       static_cast<TColor>(0x962D00), static_cast<TColor>(0xFCE1CB),
       static_cast<TColor>(0xEBFDFF)},
      {4, static_cast<TColor>(0xF3E5DA), static_cast<TColor>(0xF0DED0),
       static_cast<TColor>(0xFFEFE3), static_cast<TColor>(0xFFD2AF),
       static_cast<TColor>(0x723708), static_cast<TColor>(0xFFD2AF),
       static_cast<TColor>(0xFFEFE3), static_cast<TColor>(0xEBFDFF)},
      {13, static_cast<TColor>(0xFFFFFF), static_cast<TColor>(0xF1EFED),
       static_cast<TColor>(0xFDF6EF), static_cast<TColor>(0xF0DAC7),
       static_cast<TColor>(0x5B391E), static_cast<TColor>(0xC7B29F),
       static_cast<TColor>(0xFDF6EF), static_cast<TColor>(0x8AE3FD)},
      {15, static_cast<TColor>(0xFFFFFF), static_cast<TColor>(0xF1EFED),
       static_cast<TColor>(0xBFBFBF), static_cast<TColor>(0x919191),
       static_cast<TColor>(0xD7D7D6), static_cast<TColor>(0x6D6D6D),
       static_cast<TColor>(0xBFBFBF), static_cast<TColor>(0x8AE3FD)},
  };
  // The presets go one after another onto the same drop-down, so a part that a preset failed to
  // write would still show the colour of the one before it.
  for (const TPreset& p : presets) {
    SCOPED_TRACE(p.Number);
    DropDown->SetComponentStyle(static_cast<TStylePreset>(p.Number));
    EXPECT_EQ(DropDown->GetComponentStyle(), p.Number);
    EXPECT_EQ(DropDown->DropDownColor(), p.Color);
    EXPECT_EQ(DropDown->DropDownColorTo, p.ColorTo);
    EXPECT_EQ(DropDown->DropDownHeader()->Color, p.HeaderColor);
    EXPECT_EQ(DropDown->DropDownHeader()->ColorTo, p.HeaderColorTo);
    EXPECT_EQ(DropDown->DropDownHeader()->Font()->Color(), p.HeaderFont);
    EXPECT_EQ(DropDown->DropDownFooter()->BorderColor, p.FooterBorder);
    EXPECT_EQ(DropDown->ButtonAppearance()->Color(), p.ButtonColor);
    EXPECT_EQ(DropDown->ButtonAppearance()->ColorHot(), p.ButtonColorHot);
  }
  // Preset 0 leaves the popup's frame colour as it was; 13 sets it.
  EXPECT_EQ(DropDown->DropDownBorderColor, static_cast<TColor>(0xEDEDEC));
}

// Starting from preset 13 gives the colours known values. They are noted before the loop, and both
// numbers are held against the same notes, so a change made by 8 would also show after 20.
TEST_F(DropDownLook, Presets8And20ChangeOnlyTheRememberedStyle) {
  DropDown->SetComponentStyle(13);
  const TColor color = DropDown->DropDownColorTo;
  const TColor header = DropDown->DropDownHeader()->Color;
  const TColor button = DropDown->ButtonAppearance()->ColorHot();
  for (int preset : {8, 20}) {
    DropDown->SetComponentStyle(static_cast<TStylePreset>(preset));
    EXPECT_EQ(DropDown->GetComponentStyle(), preset);
    EXPECT_EQ(DropDown->DropDownColorTo, color);
    EXPECT_EQ(DropDown->DropDownHeader()->Color, header);
    EXPECT_EQ(DropDown->ButtonAppearance()->ColorHot(), button);
  }
}

// Reading takes the number in and reports whether the name is known. QexStyle changes what
// GetComponentStyle returns, yet the selection colour stays as noted at the start.
TEST_F(DropDownLook, TheStoredStyleNumbersAreReadWithoutApplyingThem) {
  const TColor color = DropDown->SelectionColor();
  EXPECT_TRUE(DropDown->ReadExtraProperty(u"SelectionColorStyle", 3));
  EXPECT_TRUE(DropDown->ReadExtraProperty(u"QexStyle", 13));
  EXPECT_FALSE(DropDown->ReadExtraProperty(u"Other", 1));
  EXPECT_EQ(DropDown->SelectionColor(), color);
  EXPECT_EQ(DropDown->GetComponentStyle(), 13);
  // The refused name leaves no entry, so two remain, with the selection colour's number before the
  // style's.
  auto stored = DropDown->ExtraProperties();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].second, 3);
  EXPECT_EQ(stored[1].second, 13);
}

// --- Drawing routines ----------------------------------------------------------------------------

TEST(DropDownDraw, ZeroStepsPaintOneBandAndBandsCoverTheRectangle) {
  // A step count of 0 is taken as 1, which avoids a division by zero: a single fill in the start
  // colour covers the rectangle.
  drawtest::TRecordingCanvas one(100, 20);
  DrawGradient(&one.Canvas, clRed, clBlue, true, {0, 0, 100, 20}, 0);
  EXPECT_EQ(one.Named("FillRect").size(), 1u);
  EXPECT_EQ(one.Pixel(50, 10), static_cast<COLORREF>(ColorToRGB(clRed)));

  drawtest::TRecordingCanvas bands(101, 20);
  // 101 pixels in 4 steps make a step of 101 / 4 = 25 whole pixels, so the bands start at 0, 25,
  // 50 and 75. The extra pixel of each band lets the last one end at 75 + 25 + 1 = 101, with no
  // column left unpainted.
  DrawGradient(&bands.Canvas, clBlack, clWhite, true, {0, 0, 101, 20}, 4);
  auto fills = bands.Named("FillRect");
  ASSERT_EQ(fills.size(), 4u);
  // Band edges are whole pixels: 25 a band, each one pixel wider than its step.
  EXPECT_EQ(fills[0].Args[0], 0);
  EXPECT_EQ(fills[1].Args[0], 25);
  EXPECT_EQ(fills[3].Args[0], 75);
  EXPECT_EQ(fills[3].Args[2], 101);
  // Band i has gone i / 4 of the way, so the last one is 255 * 3 / 4 = 191 in each channel.
  EXPECT_EQ(bands.Pixel(100, 5), RGB(191, 191, 191)) << "the last band stops short of white";
}

// The number is the first colour's share in percent, and 150 is held to 100. At 20 the low byte is
// 200 * 0.2 + 255 * 0.8 = 244 (F4), and the other two are 0 + 204 (CC).
TEST(DropDownDraw, BlendColorEndsAndMiddle) {
  EXPECT_EQ(BlendColor(clRed, clBlue, 150), clRed);
  EXPECT_EQ(BlendColor(clRed, clBlue, 0), clBlue);
  EXPECT_EQ(BlendColor(static_cast<TColor>(0x0000C8), clWhite, 20),
            static_cast<TColor>(0xCCCCF4));
}

}  // namespace

// The date-time picker editor: a new one paints as the platform's picker; the tones mode paints
// its own button for dates only, over the platform's button, with the border colours.
#include "controls/grid/widgets/AsgDateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/grid/widgets/GridEditorTestSupport.h"

namespace {

using namespace grideditor_test;

// These tests compare a picker's recorded drawing with that of the platform's own picker, then
// check what the tones mode and the flat border change. The fixture makes two pickers: the first
// is under test, the second takes the mouse or the focus away from it. Most checks look for one
// colour in a fresh paint log, so each state and border has a colour of its own.
class PickerTest : public TEditorTest {
 public:
  PickerTest() {
    Picker = Add<TAsgDateTimePicker>(Bounds(20, 20, 160, 24));
    Picker->SetDateTime(EncodeDate(2026, 12, 11));
    Other = Add<TAsgDateTimePicker>(Bounds(20, 80, 160, 24));
  }
  void UseTones() {
    Picker->SetTonesStyle(true);
    Picker->ButtonColor = clSkyBlue;
    Picker->ButtonColorHot = clCream;
    Picker->ButtonColorDown = clNavy;
    Picker->ButtonBorderColor = clGray;
    Picker->SetBorderColor(clTeal);
  }
  TAsgDateTimePicker* Picker;
  TAsgDateTimePicker* Other;
};

// Turns each call into one line of name, arguments, text and brush colour. Two paints then compare
// as lists of strings, in order, and a mismatch prints readably.
std::vector<std::string> Calls(const TDrawingLog& log) {
  std::vector<std::string> calls;
  for (const TDrawingCall& call : log.Calls()) {
    std::string line = call.Name;
    for (int32_t arg : call.Args) line += " " + std::to_string(arg);
    line += " " + UTF8Encode(call.Text) + " " + std::to_string(call.BrushColor);
    calls.push_back(line);
  }
  return calls;
}

TEST_F(PickerTest, ANewPickerPaintsExactlyAsThePlatformsPicker) {
  EXPECT_EQ(Picker->BorderStyle(), 0);
  EXPECT_EQ(Picker->BorderColor(), clNone);
  EXPECT_FALSE(Picker->TonesStyle());
  EXPECT_TRUE(Picker->Ctl3D());
  auto* plain = Add<TDateTimePicker>(Bounds(20, 140, 160, 24));
  // The dates must agree, or the drawn text would differ.
  plain->SetDateTime(Picker->DateTime());
  for (TDateTimeKind kind : {dtkDate, dtkTime}) {
    Picker->SetKind(kind);
    plain->SetKind(kind);
    EXPECT_EQ(Calls(PaintLog(Picker)), Calls(PaintLog(plain))) << kind;
  }
  // Border colours alone change nothing outside the tones mode.
  Picker->SetBorderColor(clRed);
  // The loop left both pickers on the time kind, so this last comparison is made with it.
  Picker->ButtonColor = clRed;
  EXPECT_EQ(Calls(PaintLog(Picker)), Calls(PaintLog(plain)));
}

TEST_F(PickerTest, TheVersionReadsTheSameWhateverIsWritten) {
  EXPECT_EQ(Picker->Version(), u"1.0.0.0");
  // The setter accepts a value and drops it.
  Picker->SetVersion(u"9.9");
  EXPECT_EQ(Picker->Version(), u"1.0.0.0");
}

TEST_F(PickerTest, TonesColourTheButtonOfADateButNotOfATime) {
  UseTones();
  Form->Show();
  MoveMouse(CenterOf(Other));
  EXPECT_TRUE(Filled(PaintLog(Picker), clSkyBlue));
  // The platform's own button lies inside what is cleared for the coloured one.
  TRect platformButton = Picker->ButtonRect();
  TRect erased = Picker->ErasedButtonRect();
  TRect both;
  IntersectRect(both, platformButton, erased);
  // An intersection equal to the platform's button means that the erased area contains it
  // entirely, so no part of it can show beside the coloured one.
  EXPECT_EQ(both, platformButton);

  MoveMouse(Picker->ClientToScreen({Picker->Width() - 6, 12}));
  EXPECT_TRUE(Picker->ButtonHot());
  EXPECT_TRUE(Filled(PaintLog(Picker), clCream));

  // The mouse is still over the button, so neither the hot nor the normal colour may appear for a
  // time.
  Picker->SetKind(dtkTime);
  TDrawingLog log = PaintLog(Picker);
  EXPECT_FALSE(Filled(log, clSkyBlue) || Filled(log, clCream));
  // The border colour frames it either way.
  bool framed = false;
  for (const TDrawingCall& call : log.Named("FrameRect"))
    framed |= call.BrushColor == ColorToRGB(clTeal) && call.ArgRect() == Picker->ClientRect();
  EXPECT_TRUE(framed) << log.Dump();
}

TEST_F(PickerTest, TheFocusBorderColourFramesOnlyTheFocusedPicker) {
  UseTones();
  // The ordinary border is switched off, so a frame can only come from the focus colour.
  Picker->SetBorderColor(clNone);
  Picker->FocusBorderColor = clRed;
  auto framedIn = [&](TColor color) {
    for (const TDrawingCall& call : PaintLog(Picker).Named("FrameRect"))
      if (call.BrushColor == ColorToRGB(color) && call.ArgRect() == Picker->ClientRect())
        return true;
    return false;
  };
  Focus(Other);
  EXPECT_FALSE(framedIn(clRed));
  Focus(Picker);
  EXPECT_TRUE(framedIn(clRed));
}

TEST_F(PickerTest, WithoutTheThreeDimensionalLookTheBorderIsFlat) {
  auto* panel = Add<TPanel>(Bounds(200, 0, 250, 100));
  panel->SetColor(clMoneyGreen);
  Picker->SetParent(panel);
  // Teal is set so that it would show up if style 0 used the border colour and not the parent's.
  Picker->SetBorderColor(clTeal);
  Picker->SetCtl3D(false);
  auto penColours = [&] {
    std::vector<COLORREF> colours;
    for (const TDrawingCall& call : PaintLog(Picker).Named("LineTo"))
      colours.push_back(call.PenColor);
    return colours;
  };
  // Style 0 outlines in the parent's colour, hiding the platform's edge.
  std::vector<COLORREF> lines = penColours();
  // The count is asserted first, because an empty list would pass the loop below unnoticed.
  ASSERT_EQ(lines.size(), 6u);
  for (COLORREF c : lines) EXPECT_EQ(c, ColorToRGB(clMoneyGreen));
  // Style 2 draws the themed outline without the inner line.
  Picker->SetBorderStyle(2);
  lines = penColours();
  // Two lines fewer than with style 0: the inner line is missing.
  ASSERT_EQ(lines.size(), 4u);
  // A colour value keeps blue in its high byte, so this is red 7F, green 9D and blue B9.
  EXPECT_EQ(lines[0], 0xB99D7Fu);
}

}  // namespace

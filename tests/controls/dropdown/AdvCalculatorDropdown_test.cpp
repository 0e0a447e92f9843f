// The calculator's keypad (layout, hit-testing, press and release, what a key paints through
// GDI+) and the drop-down around it: keys typed in the closed edit and in the popup, Enter, Esc,
// MaxLength, thousand separators and the style presets' glow colours.
#include "controls/dropdown/AdvCalculatorDropdown.h"

#include "controls/graphics/AdvGDIP.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// Fixture with the bare keypad placed on the form, outside any popup, at 230 by 150. Clicks go
// into Events as text such as "click 13", so a test can compare the whole sequence and notice a
// click too many as well as one that is missing.
class Keypad : public TDropDownTest {
 public:
  Keypad() {
    Panel = new TCustomButtonPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(250, 20, 230, 150);
    Panel->InitButtons();
    Panel->OnButtonClick = [this](TObject* sender, int index) {
      EXPECT_EQ(sender, Panel);
      Note("click " + std::to_string(index));
    };
  }
  // Screen position of a key's centre, moved by dx and dy if given. Key 13 has the rectangle 79,
  // 63, 113, 89, so its centre is (96, 76) in the panel before the conversion to the screen.
  // Injected mouse events take screen positions, hence the conversion.
  TPoint OnKey(int index, int dx = 0, int dy = 0) {
    TRect r = Panel->GetButtonRect(index);
    return Panel->ClientToScreen({(r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2 + dy});
  }
  // The GDI+ calls one paint of the panel makes.
  TGPCallLog PaintCalls() {
    // The bitmap is made as large as the panel and sized before the scope opens, so that its own
    // preparation stays out of the log and the paint is what gets recorded.
    TGPCallLog log;
    TBitmap bitmap;
    bitmap.SetWidth(Panel->Width());
    bitmap.SetHeight(Panel->Height());
    TGPCallLogScope scope(log);
    Panel->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    return log;
  }
  // Turns the x, y, width and height of a rectangle call into a TRect that compares with
  // GetButtonRect. The call's height is one less than the key's, so an outline logged as 25 high
  // stands for a key 26 high; the width is taken as it is.
  static TRect Outline(const TGPCall& call) {
    return Bounds(static_cast<int>(call.Args[0]), static_cast<int>(call.Args[1]),
                  static_cast<int>(call.Args[2]), static_cast<int>(call.Args[3]) + 1);
  }
  TCustomButtonPanel* Panel;
};

// One expected key: its place in the collection, its caption and its rectangle in panel
// coordinates.
struct TKeyRect {
  int Index;
  const char16_t* Caption;
  TRect Rect;
};

// The table samples 16 of the 28 keys, enough to fix each row and column. Neighbours share a
// pixel: 46 + 34 = 80 while the next digit column starts at 79, and 38 + 26 = 64 while the next
// row starts at 63. Four pixels separate the groups, as in 146 to 150. "C" is one pixel wider than
// "CE" so that it ends at 217, flush with the last column at 183 + 34.
TEST_F(Keypad, A230By150PanelLaysOut34By26KeysInSixColumnsAndFiveRows) {
  ASSERT_EQ(Panel->ButtonItems()->Count(), 28);
  // Columns at 8, 46, 79, 112 (digits overlapping by one), 150, 183; rows at 8, 38, 63, 88, 113.
  const TKeyRect kKeys[] = {
      {0, u"", Bounds(8, 8, 34, 26)},       {1, u"Back", Bounds(46, 8, 54, 26)},
      {2, u"CE", Bounds(104, 8, 54, 26)},   {3, u"C", Bounds(162, 8, 55, 26)},
      {4, u"MC", Bounds(8, 38, 34, 26)},    {7, u"M+", Bounds(8, 113, 34, 26)},
      {11, u"7", Bounds(46, 38, 34, 26)},   {12, u"8", Bounds(79, 38, 34, 26)},
      {19, u"9", Bounds(112, 38, 34, 26)},  {20, u"/", Bounds(150, 38, 34, 26)},
      {27, u"sqrt", Bounds(183, 38, 34, 26)}, {13, u"5", Bounds(79, 63, 34, 26)},
      {25, u"1/x", Bounds(183, 88, 34, 26)}, {8, u"0", Bounds(46, 113, 34, 26)},
      {16, u".", Bounds(112, 113, 34, 26)}, {24, u"=", Bounds(183, 113, 34, 26)},
  };
  for (const TKeyRect& k : kKeys) {
    TButtonItem* item = Panel->ButtonItems()->Items(k.Index);
    EXPECT_EQ(item->Caption, k.Caption) << k.Index;
    EXPECT_EQ(Panel->GetButtonRect(k.Index), k.Rect) << k.Index;
  }
  // Index 28 is one past the last key. It yields a rectangle of -1s, which callers can tell from a
  // real key.
  EXPECT_EQ(Panel->GetButtonRect(28), (TRect{-1, -1, -1, -1}));
  // Tags and emphasis the owner relies on.
  EXPECT_EQ(Panel->ButtonItems()->Items(3)->Tag, CalcKey::Clear);
  EXPECT_EQ(Panel->ButtonItems()->Items(27)->Tag, CalcKey::Sqrt);
  EXPECT_TRUE(Panel->ButtonItems()->Items(20)->Emphasized);
  EXPECT_FALSE(Panel->ButtonItems()->Items(26)->Emphasized);
  EXPECT_EQ(Panel->ButtonItems()->Items(1)->CaptionColor, static_cast<TColor>(0x80));
}

// "7" covers x 46 to 79 and "8" starts at 79, so 79 belongs to both and index 11 wins over 12,
// while 80 is inside "8" alone. Changing the order of the collection would therefore change which
// key a shared pixel presses.
TEST_F(Keypad, AnOverlapPixelGoesToTheEarlierKeyInCollectionOrder) {
  // "7" (11) and "8" (12) share column 79; "4" (10) and "7" (11) share row 63.
  EXPECT_EQ(Panel->ButtonAtPos(79, 50), 11);
  EXPECT_EQ(Panel->ButtonAtPos(60, 63), 10);
  EXPECT_EQ(Panel->ButtonAtPos(80, 50), 12);
  EXPECT_EQ(Panel->ButtonAtPos(44, 50), -1) << "the gap after the memory column";
  EXPECT_EQ(Panel->ButtonAtPos(42, 20), -1) << "right edges excluded";
}

TEST_F(Keypad, AReleaseElsewhereReportsNothingAndOnTheKeyExactlyOneClick) {
  Form->Show();
  Script().Then([this] {
    InjectMouseMove(OnKey(13));
    InjectMouseButton(TMouseButtonId::Left, true, OnKey(13));
  });
  // The first script ends with the button still held, so the pressed and hot state can be read in
  // the middle of the gesture.
  RunScript();
  EXPECT_EQ(Panel->DownIndex(), 13);
  EXPECT_EQ(Panel->HotIndex(), 13);
  // Letting go over another key ends the press without a click for either key: not for 13, where
  // the press began, nor for 19, where it ended.
  Script().Then([this] {
    InjectMouseMove(OnKey(19));
    InjectMouseButton(TMouseButtonId::Left, false, OnKey(19));
  });
  RunScript();
  EXPECT_EQ(Panel->DownIndex(), -1);
  EXPECT_TRUE(Events.empty());
  Script().Then([this] { ClickAt(OnKey(19)); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"click 19"}));
  // A key that is not clickable never becomes hot or pressed.
  Panel->ButtonItems()->Items(0)->Clickable = false;
  Script().Then([this] { ClickAt(OnKey(0)); });
  RunScript();
  EXPECT_EQ(Panel->HotIndex(), -1);
  // The one entry is the earlier "click 19"; the click on key 0 has added nothing.
  EXPECT_EQ(Events.size(), 1u);
}

// The glow is measured as the union of the filled paths. For key 13 at 79, 63, 113, 89 it must
// come to 71, 55, 121, 96, one pixel less below than on the other sides.
TEST_F(Keypad, AHotKeysGlowReachesEightPixelsLeftTopAndRightAndSevenBelow) {
  Panel->SetHotIndex(13);
  TGPCallLog log;
  {
    // The block ends the log's scope before the log is read and lets the second half of the test
    // open a new one on the same log. DrawButton paints the one key, so no neighbour's paths get
    // mixed in.
    TBitmap bitmap;
    bitmap.SetWidth(230);
    bitmap.SetHeight(150);
    TGPCallLogScope scope(log);
    Panel->DrawButton(13, bitmap.Canvas());
  }
  const TRect key = Panel->GetButtonRect(13);
  const std::vector<TGPCall> pieces = log.Named("GdipFillPath");
  ASSERT_EQ(pieces.size(), 8u) << log.Dump();
  // The extremes start far outside any real coordinate, so the first piece replaces all four.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const TGPCall& piece : pieces) {
    left = std::min(left, piece.PathBounds.X);
    top = std::min(top, piece.PathBounds.Y);
    right = std::max(right, piece.PathBounds.X + piece.PathBounds.Width);
    bottom = std::max(bottom, piece.PathBounds.Y + piece.PathBounds.Height);
    EXPECT_EQ(piece.Brush.Kind, TGPBrushKind::LinearGradient);
  }
  EXPECT_EQ(left, key.Left - 8);
  EXPECT_EQ(top, key.Top - 8);
  EXPECT_EQ(right, key.Right + 8);
  EXPECT_EQ(bottom, key.Bottom + 7);
  // The left band fades from nothing outside to alpha 130 at the key's edge.
  EXPECT_EQ(pieces[0].Brush.Colors.at(0) >> 24, 0u);
  EXPECT_EQ(pieces[0].Brush.Colors.at(1) >> 24, 130u);
  // A key that is neither hot nor pressed has no glow.
  log.Clear();
  {
    TBitmap bitmap;
    bitmap.SetWidth(230);
    bitmap.SetHeight(150);
    TGPCallLogScope scope(log);
    Panel->DrawButton(12, bitmap.Canvas());
  }
  EXPECT_TRUE(log.Named("GdipFillPath").empty());
  // The single outline proves that the key was painted, so the empty list of paths means no glow
  // rather than no drawing.
  EXPECT_EQ(log.Named("GdipDrawRectangle").size(), 1u);
}

// The glow reaches over the neighbouring keys, and a neighbour painted afterwards would cover it.
// The last outline of a full paint must therefore be the hot key's.
TEST_F(Keypad, TheHotKeyPaintsLastAndThePressedLookWins) {
  Form->Show();
  Panel->SetHotIndex(5);
  TGPCallLog log = PaintCalls();
  const std::vector<TGPCall> outlines = log.Named("GdipDrawRectangle");
  ASSERT_FALSE(outlines.empty());
  EXPECT_EQ(Outline(outlines.back()), Panel->GetButtonRect(5));
  // The upper half of a hot key is ColorHot; pressed, ColorDown.
  auto upperFillOf = [&](int index) {
    // Repaints the panel at each call, so a state set just before is seen. The first solid fill
    // starting at the key's left top corner is the upper half; if there is none, the result is 0.
    const TRect r = Panel->GetButtonRect(index);
    for (const TGPCall& call : PaintCalls().Named("GdipFillRectangle"))
      if (call.Brush.Kind == TGPBrushKind::Solid && call.Args[0] == r.Left &&
          call.Args[1] == r.Top)
        return call.Brush.Colors.at(0);
    return ARGB(0);
  };
  EXPECT_EQ(upperFillOf(5), ColorToARGB(Panel->Appearance()->ColorHot()));
  // Key 5 is still hot here, so this checks that pressed takes precedence over hot. Key 6 is
  // neither and keeps the plain colour.
  Panel->SetDownIndex(5);
  EXPECT_EQ(upperFillOf(5), ColorToARGB(Panel->Appearance()->ColorDown()));
  EXPECT_EQ(upperFillOf(6), ColorToARGB(Panel->Appearance()->Color()));
}

// Every caption is drawn in a rectangle it fits, inside its key: at the popup's width the
// content of a key is 26 pixels, narrower than "sqrt".
TEST_F(Keypad, EveryCaptionFitsTheRectangleItIsDrawnIn) {
  Form->Show();
  for (int index = 0; index < Panel->ButtonItems()->Count(); ++index) {
    TDrawingLog log;
    HDC dc = CreateRecordingDC(Panel->Width(), Panel->Height(), &log);
    TCanvas canvas;
    canvas.SetHandle(dc);
    Panel->DrawButton(index, &canvas);
    std::vector<TDrawingCall> texts;
    // A DrawText with DT_CALCRECT measures and paints nothing, so those calls are left out. Keys
    // that draw no text are skipped below.
    for (const TDrawingCall& call : log.Named("DrawText"))
      if (!(call.Flags & DT_CALCRECT)) texts.push_back(call);
    if (!texts.empty()) {
      SCOPED_TRACE(UTF8Encode(texts[0].Text));
      // The rectangle starts much wider than any caption; DT_CALCRECT then sets it to the extent
      // the text really needs, in the same device context and so in the font the key was painted
      // with.
      TRect needed{0, 0, 1000, 100};
      DrawText(dc, texts[0].Text, needed, DT_CALCRECT | DT_SINGLELINE);
      const TRect drawn = texts[0].ArgRect();
      const TRect key = Panel->GetButtonRect(index);
      EXPECT_GE(drawn.Width(), needed.Width());
      EXPECT_GE(drawn.Left, key.Left + 1);
      EXPECT_LE(drawn.Right, key.Right - 1);
    }
    // The canvas lets go of the context before it is deleted, so it is not left holding a dead
    // handle.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
}

// --- The drop-down --------------------------------------------------------------------------------

class Calculator : public TDropDownTest {
 public:
  // Log connects the control to Events, where closing the popup shows up as "dropup(0)" or, when
  // cancelled, "dropup(1)".
  Calculator() {
    Calc = new TAdvCalculatorDropdown(Form);
    Calc->SetParent(Form);
    Calc->SetBounds(40, 80, 160, 21);
    Log(Calc);
  }
  // Clicks the centre of the first key with this caption. The popup has to be open, since the
  // click goes to a position on the screen. An unknown caption marks the test as failed but lets
  // it run on.
  void ClickKey(const char16_t* caption) {
    TCustomButtonPanel* keypad = Calc->Keypad();
    for (int i = 0; i < keypad->ButtonItems()->Count(); ++i) {
      if (keypad->ButtonItems()->Items(i)->Caption != caption) continue;
      TRect r = keypad->GetButtonRect(i);
      TPoint at = keypad->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      Script().Then([at] { ClickAt(at); });
      RunScript();
      return;
    }
    ADD_FAILURE() << "no key";
  }
  // A failed ASSERT leaves this helper, not the test that called it, so later checks still run
  // after a failed opening.
  void Open() {
    Focus(Calc);
    Calc->OpenDropDown();
    ASSERT_TRUE(Calc->DroppedDown());
  }
  TAdvCalculatorDropdown* Calc;
};

TEST_F(Calculator, ANewCalculatorShowsZeroAndA230PixelPopupOfKeysOnly) {
  EXPECT_EQ(Calc->Text(), u"0.00");
  EXPECT_EQ(Calc->EditType(), TAdvEditType::etFloat);
  EXPECT_FALSE(Calc->DropDownHeader()->Visible());
  Open();
  EXPECT_EQ(Calc->DropDownForm()->Width(), 230);
  EXPECT_EQ(Calc->Keypad()->Height(), 150);
  EXPECT_FALSE(Calc->DropDownForm()->DeactivateCancels);
  EXPECT_EQ(Calc->Keypad()->GetButtonRect(11).Width(), 34);
  // Opening a second time shows that the height is set afresh and does not grow or shrink from one
  // showing to the next.
  Calc->CloseDropDown(false);
  Calc->OpenDropDown();
  EXPECT_EQ(Calc->Keypad()->Height(), 150) << "the same at every showing";
}

// A bevel round the calculator narrows its client area; the drop-down button moves in with it,
// whole and where a click reaches it.
TEST_F(Calculator, ABevelKeepsTheButtonWholeInsideTheClientArea) {
  Form->Show();
  const TRect plain = Calc->DropDownButton()->BoundsRect();
  Calc->SetBevelKind(bkTile);
  RunScript();
  // The bevel takes two pixels on each side, so a width of 160 leaves 156. The button's bounds are
  // in client coordinates, and its right edge therefore moves by the full four.
  EXPECT_EQ(Calc->ClientWidth(), Calc->Width() - 4);
  const TRect bevelled = Calc->DropDownButton()->BoundsRect();
  EXPECT_LE(bevelled.Right, Calc->ClientWidth());
  EXPECT_LE(bevelled.Bottom, Calc->ClientHeight());
  EXPECT_EQ(bevelled.Width(), plain.Width());
  EXPECT_EQ(bevelled.Right, plain.Right - 4);
  Script().Then([this] { Click(Calc->DropDownButton()); });
  RunScript();
  EXPECT_TRUE(Calc->DroppedDown());
}

// Operators are applied in the order they are typed, without precedence: 2 + 3 is 5, times 4 is
// 20, where precedence would give 14. Unlike Enter, "=" leaves the popup open.
TEST_F(Calculator, KeypadClicksCalculateAndMarkTheEditModified) {
  Open();
  for (const char16_t* key : {u"2", u"+", u"3", u"*", u"4", u"="}) ClickKey(key);
  EXPECT_EQ(Calc->Text(), u"20.00");
  EXPECT_TRUE(Calc->GetModifiedFlag());
  EXPECT_TRUE(Calc->DroppedDown());
}

// The display "1.00" already fills the four characters, so another digit is refused and the edit
// stays unmodified. An operator adds no digit, so the limit does not stop it and it does mark the
// edit.
TEST_F(Calculator, MaxLengthStopsDigitsWithoutMarkingTheEditModified) {
  Calc->SetMaxLength(4);
  Calc->SetText(u"1");
  Open();
  ClickKey(u"5");
  EXPECT_EQ(Calc->Text(), u"1.00");
  EXPECT_FALSE(Calc->GetModifiedFlag());
  ClickKey(u"+");
  EXPECT_TRUE(Calc->GetModifiedFlag());
}

// In the closed edit the plus is dropped and the digits join to 123, with -1 meaning that no
// operator is pending. In the popup the same character starts an addition, and 123 + 4 gives
// 127.00.
TEST_F(Calculator, PlusTypedInTheClosedEditIsRefusedAndInThePopupPerformed) {
  Focus(Calc);
  TypeKeys(u"12+3");
  EXPECT_EQ(Calc->Text(), u"123");
  EXPECT_EQ(Calc->Engine().PendingOperator, -1);
  Calc->OpenDropDown();
  TypeKeys(u"+4=");
  EXPECT_EQ(Calc->Text(), u"127.00");
  EXPECT_TRUE(Calc->DroppedDown());
}

// Enter completes the pending 2 + 3 before closing, so the sum is kept and not the last operand.
TEST_F(Calculator, EnterEvaluatesAndClosesNotCancelled) {
  Open();
  TypeKeys(u"2+3");
  PressKey(VK_RETURN);
  EXPECT_FALSE(Calc->DroppedDown());
  EXPECT_EQ(Calc->Text(), u"5.00");
  EXPECT_EQ(Events.back(), "dropup(0)");
}

TEST_F(Calculator, EscGivesBackTheLastDisplayTheCalculatorWrote) {
  Calc->SetText(u"7");
  Open();
  ClickKey(u"3");  // the calculator writes 3.00
  Calc->SetEditorText(u"39.00");  // what the edit itself inserted since
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Calc->DroppedDown());
  EXPECT_EQ(Events.back(), "dropup(1)");
  EXPECT_EQ(Calc->Text(), u"3.00");
}

// Runs the same test once for each locale. The base constructor comes first, so the calculator
// already exists when the locale is switched.
class CalculatorLocale : public Calculator, public ::testing::WithParamInterface<TLocale> {
 public:
  CalculatorLocale() { UseLocale(GetParam()); }
  // Texts are written with a decimal point and converted here, so one expectation serves both
  // locales.
  String L(const String& text) { return InLocale(text, GetParam()); }
};

// The addition has to read the grouped display back as a whole number: stopping at the first
// separator would give 1 + 1 instead of 1,235.50.
TEST_P(CalculatorLocale, ThousandSeparatorsShowAndReadBack) {
  Calc->SetText(L(u"1234.5"));
  Calc->SetShowThousandSeparator(true);
  EXPECT_EQ(Calc->Text(), L(u"1,234.50"));
  Open();
  for (const char16_t* key : {u"+", u"1", u"="}) ClickKey(key);
  EXPECT_EQ(Calc->Text(), L(u"1,235.50"));
  Calc->SetShowThousandSeparator(false);
  EXPECT_EQ(Calc->Text(), L(u"1235.50"));
}

INSTANTIATE_TEST_SUITE_P(Locales, CalculatorLocale, ::testing::Values(kDotDecimal, kCommaDecimal),
                         LocaleName);

// The pointer is fetched once and must see both changes, so a style updates the existing
// appearance object. Style 14 uses the hot colour for both glows; style 4 takes the hot glow from
// ColorDownTo and a fixed colour for the pressed one.
TEST_F(Calculator, StylePresetsTakeTheButtonColoursAndTheirGlow) {
  Calc->SetComponentStyle(14);
  TButtonAppearance* look = Calc->CalcButtonAppearance();
  EXPECT_EQ(look->ColorHot(), Calc->ButtonAppearance()->ColorHot());
  EXPECT_EQ(look->GlowColorHot, Calc->ButtonAppearance()->ColorHot());
  EXPECT_EQ(look->GlowColorDown, Calc->ButtonAppearance()->ColorHot());
  Calc->SetComponentStyle(4);
  EXPECT_EQ(look->GlowColorHot, Calc->ButtonAppearance()->ColorDownTo());
  EXPECT_EQ(look->GlowColorDown, static_cast<TColor>(0xD5C244));
  // The next opening copies them into the keypad.
  Open();
  EXPECT_EQ(Calc->Keypad()->Appearance()->ColorDown(), Calc->ButtonAppearance()->ColorDown());
}

}  // namespace

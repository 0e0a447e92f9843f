/*
 * Tests the colour picker as a whole: the text shown for a colour, how colour and item index
 * follow each other, and what reaches OnSelect from a panel, a key or the wheel. Each test starts
 * with a picker that has no named colours and adds the default ones if it needs them. A selection
 * style decides which panel the popup holds, so tests set it before opening. Input goes to the
 * picker or its panel as window messages, and painting is checked through a recording device
 * context.
 */
#include "controls/dropdown/AdvColorPickerDropDown.h"

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/rtl/NumberText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvColorPickerDropDown;

class ColorPickerTest : public dropdowntest::TDropDownTest {
 public:
  ColorPickerTest() {
    Picker = new TAdvColorPickerDropDown(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(40, 80, 200, 22);
    // The colour and index are noted inside the event, since what a handler sees at that moment
    // matters. A report sent before both were updated would show here but not in a check made
    // afterwards.
    Picker->OnSelect = [this](TObject*) {
      ++Selects;
      SeenAtSelect.push_back({Picker->SelectedColor(), Picker->ItemIndex()});
    };
  }
  void Open() {
    Focus(Picker);
    Picker->OpenDropDown();
    ASSERT_TRUE(Picker->DroppedDown());
  }
  void Press(WORD key) {
    SendMessage(Picker->Handle(), WM_KEYDOWN, key, 0);
    SendMessage(Picker->Handle(), WM_KEYUP, key, 0);
  }

  TAdvColorPickerDropDown* Picker = nullptr;
  int Selects = 0;
  std::vector<std::pair<TColor, int>> SeenAtSelect;
};

TEST_F(ColorPickerTest, ColourTextInEachFormat) {
  Picker->AddDefaultColors();
  Picker->SetSelectedColor(clRed);
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csDiscrete);
  // Red is stored as 0x0000FF, with red in the lowest byte. The hex and web name formats print
  // that stored order, while the HTML format puts red first and gives #FF0000.
  struct Case {
    TColorValueText Format;
    const char16_t* Expected;
  } cases[] = {
      {TColorValueText::cvtNone, u""},
      {TColorValueText::cvtHex, u"0000FF"},
      {TColorValueText::cvtWebName, u"#0000FF"},
      {TColorValueText::cvtRGB, u"Red:255,Green:0,Blue:0"},
      {TColorValueText::cvtHTML, u"#FF0000"},
  };
  for (const Case& c : cases) {
    Picker->ColorValueText = c.Format;
    EXPECT_EQ(Picker->GetColorValueText(), c.Expected) << static_cast<int>(c.Format);
  }
  // A system colour: its current face colour as HTML, its stored value as hex.
  Picker->SetSelectedColor(clBtnFace);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Picker->ColorValueText = TColorValueText::cvtHTML;
  EXPECT_EQ(Picker->GetColorValueText(), u"#" + IntToHex(static_cast<uint32_t>(GetRValue(face)), 2) +
                                             IntToHex(static_cast<uint32_t>(GetGValue(face)), 2) +
                                             IntToHex(static_cast<uint32_t>(GetBValue(face)), 2));
  Picker->ColorValueText = TColorValueText::cvtHex;
  // A system colour is stored as a flag in the top byte and its index below, here 0x0F for the
  // button face. Hex shows this value unresolved, where HTML shows the colour it stands for.
  EXPECT_EQ(Picker->GetColorValueText(), u"FF00000F");
  // The list style names the item whatever the format.
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csList);
  Picker->SetItemIndex(2);
  EXPECT_EQ(Picker->SelectedColor(), clGreen);
  EXPECT_EQ(Picker->GetColorValueText(), u"Green");
}

TEST_F(ColorPickerTest, DefaultColoursAndTheItemIndex) {
  EXPECT_EQ(Picker->Colors()->Count(), 0) << "a picker made at run time has no colours";
  EXPECT_FALSE(Picker->EditorEnabled());
  EXPECT_FALSE(Picker->DropDownHeader()->Visible());
  Picker->AddDefaultColors();
  ASSERT_EQ(Picker->Colors()->Count(), 16);
  EXPECT_EQ(Picker->Colors()->Items(0)->Caption(), u"Black");
  EXPECT_EQ(Picker->Colors()->Items(1)->Color(), static_cast<TColor>(0x000080));
  EXPECT_EQ(Picker->Colors()->Items(15)->Caption(), u"White");
  EXPECT_EQ(Picker->Colors()->Items(15)->Color(), clWhite);

  Picker->SetItemIndex(9);
  EXPECT_EQ(Picker->SelectedColor(), clRed);
  Picker->SetItemIndex(16);  // past the end: ignored
  EXPECT_EQ(Picker->ItemIndex(), 9);
  EXPECT_EQ(Selects, 1);
  // A colour set from code moves the index to the item that holds it, and this counts as the
  // second report. The ignored index before it added none, and neither does the unknown colour
  // after it.
  Picker->SetSelectedColor(clBlue);
  EXPECT_EQ(Picker->ItemIndex(), 12);
  EXPECT_EQ(Selects, 2);
  Picker->SetSelectedColor(static_cast<TColor>(0x123456));
  EXPECT_EQ(Picker->ItemIndex(), 12) << "a colour no item holds keeps the index";
  EXPECT_EQ(Selects, 2);
}

TEST_F(ColorPickerTest, APanelPickReportsOnceWithColourAndItemInPlace) {
  Picker->AddDefaultColors();
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csColorCube);
  Open();
  TAdvColorCubePanel* cube = Picker->CubePanel();
  ASSERT_NE(cube, nullptr);
  // The counters start again here, so that whatever the preparation reported does not count.
  Selects = 0;
  SeenAtSelect.clear();
  // White is also a named colour: still one report, with no item.
  const TPoint white = cube->Cell(64).Center;
  // The press alone picks and closes the popup, so no release is sent to the cube.
  SendMessage(cube->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(white.X, white.Y));
  EXPECT_EQ(Selects, 1);
  ASSERT_EQ(SeenAtSelect.size(), 1u);
  EXPECT_EQ(SeenAtSelect[0].first, clWhite);
  EXPECT_EQ(SeenAtSelect[0].second, -1);
  EXPECT_FALSE(Picker->DroppedDown()) << "a click in the cube closes the popup";
  EXPECT_EQ(Picker->SelectedColor(), clWhite);

  Picker->SetColorSelectionStyle(TColorSelectionStyle::csSpectrum);
  Open();
  TAdvColorSpectrumPanel* spectrum = Picker->SpectrumPanel();
  ASSERT_NE(spectrum, nullptr);
  const TPoint at = {spectrum->Image()->Left() + 64, spectrum->Image()->Top() + 64};
  SendMessage(spectrum->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
  // The count runs on from the cube, so 2 means one report for each panel.
  EXPECT_EQ(Selects, 2);
  EXPECT_EQ(ColorToRGB(Picker->SelectedColor()), RGB(0x00, 0xFF, 0xFA));
  EXPECT_FALSE(Picker->DroppedDown());
}

TEST_F(ColorPickerTest, EscInTheDiscreteStyleGivesTheOpeningColourBack) {
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csDiscrete);
  // The first colour belongs to the default palette, the second to no box. For the second it would
  // not be enough to restore the selected box; the colour itself has to be remembered at the
  // opening.
  for (TColor start : {static_cast<TColor>(RGB(0x1F, 0x49, 0x7D)), static_cast<TColor>(0x123456)}) {
    Picker->SetSelectedColor(start);
    Open();
    Press(VK_DOWN);
    Press(VK_RIGHT);
    EXPECT_NE(Picker->SelectedColor(), start);
    EXPECT_TRUE(Picker->DroppedDown()) << "keys move the selection without closing";
    Press(VK_ESCAPE);
    EXPECT_FALSE(Picker->DroppedDown());
    // A colour no box holds comes back too.
    EXPECT_EQ(Picker->SelectedColor(), start) << std::hex << static_cast<uint32_t>(start);
  }
}

// The sizes are those the panels have by themselves, with the popup's border added on both sides.
TEST_F(ColorPickerTest, EachStyleSizesThePopupToItsPanel) {
  struct Case {
    TColorSelectionStyle Style;
    int Width, Height;
  } cases[] = {
      {TColorSelectionStyle::csDiscrete, 165, 84},
      {TColorSelectionStyle::csColorCube, 182, 160},
      {TColorSelectionStyle::csSpectrum, 150, 174},
  };
  for (const Case& c : cases) {
    Picker->SetColorSelectionStyle(c.Style);
    Open();
    const int border = 2 * Picker->DropDownBorderWidth;
    EXPECT_EQ(Picker->DropDownForm()->Width(), c.Width + border) << static_cast<int>(c.Style);
    EXPECT_EQ(Picker->DropDownForm()->Height(), c.Height + border) << static_cast<int>(c.Style);
    // Closing between the styles makes each opening size the popup anew.
    Picker->CloseDropDown(true);
  }
}

TEST_F(ColorPickerTest, SwatchAndTextFocusedAndNot) {
  Picker->SetSelectedColor(clRed);
  Picker->ColorValueText = TColorValueText::cvtHTML;
  for (bool focused : {false, true}) {
    if (focused) Focus(Picker);
    else Focus(Other);
    TDrawingLog log;
    HDC dc = CreateRecordingDC(Picker->Width(), Picker->Height(), &log);
    Picker->PaintTo(dc, 0, 0);
    DeleteDC(dc);
    bool swatch = false;
    for (const TDrawingCall& call : log.Named("Rectangle")) {
      // The swatch is 14 pixels square and centred in the height of 22: (22 - 14) / 2 + 1 puts its
      // top at 5. Black outline and red fill must belong to the same call.
      if (call.ArgRect() == Bounds(5, (22 - 14) / 2 + 1, 14, 14) && call.PenColor == RGB(0, 0, 0) &&
          call.BrushColor == RGB(255, 0, 0))
        swatch = true;
    }
    EXPECT_TRUE(swatch) << log.Dump();
    const TDrawingCall* text = nullptr;
    for (const TDrawingCall& call : log.Calls())
      if (call.Name == "DrawText" && call.Text == u"#FF0000") text = &call;
    ASSERT_NE(text, nullptr) << focused;
    // The text starts four pixels after the swatch, at 23.
    EXPECT_EQ(text->Args[0], 5 + 14 + 4);
    // Compares two truth values, so the highlight colour must appear with the focus and be absent
    // without it.
    EXPECT_EQ(text->TextColor == ColorToRGB(clHighlightText), focused);
  }
  // With the event assigned, it alone paints the colour area.
  int events = 0;
  Picker->OnDrawSelectedColor = [&](TObject*, TCanvas*, TRect r) {
    ++events;
    // The area handed over lies one pixel inside the control and stops short of the drop-down
    // button. Its lower edge is 20 in a control 22 high.
    EXPECT_EQ(r, (TRect{1, 1, 200 - Picker->DropDownButtonWidth() - 2, 20}));
  };
  TDrawingLog log;
  HDC dc = CreateRecordingDC(Picker->Width(), Picker->Height(), &log);
  Picker->PaintTo(dc, 0, 0);
  DeleteDC(dc);
  EXPECT_GE(events, 1);
  for (const TDrawingCall& call : log.Named("DrawText")) EXPECT_NE(call.Text, u"#FF0000");
}

TEST_F(ColorPickerTest, WheelMovesTheHotBoxAndEnterTakesIt) {
  Picker->SetColorSelectionStyle(TColorSelectionStyle::csDiscrete);
  Open();
  TCustomColorSelector* boxes = Picker->DiscreteSelector();
  ASSERT_NE(boxes, nullptr);
  Picker->SelectNextItem();
  Picker->SelectNextItem();
  Picker->SelectNextItem();
  Picker->SelectPreviousItem();
  // Three steps forward from no hot box reach 2, and one back gives 1.
  EXPECT_EQ(boxes->HotIndex(), 1);
  EXPECT_EQ(Selects, 0) << "the wheel only marks a box while the popup is open";
  Press(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Selects, 1);
  EXPECT_EQ(Picker->SelectedColor(), clBlack);
  // A box of the palette is not a named item, so the choice leaves the item index at -1.
  EXPECT_EQ(Picker->ItemIndex(), -1);
  // With the popup closed the wheel chooses the next box at once.
  Picker->SelectNextItem();
  EXPECT_EQ(Selects, 2);
  // The step goes on from the box Enter has chosen, from 1 to 2, and is reported at once because
  // no popup is open.
  EXPECT_EQ(Picker->SelectedColor(), static_cast<TColor>(RGB(0xEE, 0xEC, 0xE1)));
  EXPECT_FALSE(Picker->DroppedDown());
}

}  // namespace

// The multi-column drop-down and the colour panels on a real X server: the popup list with an
// image column, a wrapped column, the header gradient and a selected row; Cyrillic typed through
// the server's keyboard completing in the edit; the three colour panels.
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using namespace AdvMultiColumnDropDown;

class MultiColumnGui : public TX11GuiTest {
 public:
  // Draws five coloured circles on white and adds them with white as the mask colour, so the
  // corners around the circles become transparent. A circle must therefore not be white itself.
  MultiColumnGui() : Images(16, 16) {
    TBitmap strip;
    strip.SetSize(80, 16);
    const TColor colors[5] = {clRed, clGreen, clBlue, static_cast<TColor>(0x00A5FF), clPurple};
    for (int i = 0; i < 5; ++i) {
      strip.Canvas()->Brush()->SetColor(clWhite);
      strip.Canvas()->FillRect({i * 16, 0, i * 16 + 16, 16});
      strip.Canvas()->Brush()->SetColor(colors[i]);
      strip.Canvas()->Pen()->SetColor(clBlack);
      // Leaves a pixel free around each circle: for i = 1 it spans 17 to 31 within the image from
      // 16 to 32, so neighbours do not run into each other when the strip is cut.
      strip.Canvas()->Ellipse(i * 16 + 1, 1, i * 16 + 15, 15);
    }
    Images.AddMasked(&strip, clWhite);
  }
  TForm* MakeForm() {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(u"Членови");
    form->SetBoundsRect(Bounds(60, 60, 460, 120));
    return form;
  }
  TAdvMultiColumnDropDown* MakeDropDown(TForm* form) {
    // The form owns the drop-down, so a test frees both by deleting the form.
    auto* multi = new TAdvMultiColumnDropDown(form);
    multi->SetParent(form);
    multi->SetBounds(20, 30, 260, 22);
    multi->SetImages(&Images);
    // Without header and footer the popup shows the list alone, so the pixel positions read from
    // its screenshot count from the grid's header row.
    multi->DropDownHeader()->SetVisible(false);
    multi->DropDownFooter()->SetVisible(false);
    struct Col {
      const char16_t* Header;
      int Width;
      bool Wrap;
    } columns[] = {{u"Име", 110, false}, {u"Град", 80, false}, {u"Белешка", 130, true}};
    for (const Col& c : columns) {
      TDropDownColumn* column = multi->Columns()->Add();
      column->Header = c.Header;
      column->Width = c.Width;
      column->Wordwrap = c.Wrap;
    }
    multi->Columns()->Items(0)->ColumnType = TColumnType::ctImage;
    multi->Columns()->Items(1)->Alignment = taCenter;
    struct Row {
      const char16_t* Name;
      const char16_t* Town;
      const char16_t* Note;
    } rows[] = {{u"Андреа", u"Скопје", u"членува од 2019"},
                {u"Ангел", u"Битола", u"одговорен за настани и за магацинот"},
                {u"Бојан", u"Охрид", u""},
                {u"Весна", u"Штип", u"донатор"},
                {u"Горан", u"Куманово", u"тим за вести"}};
    int image = 0;
    for (const Row& r : rows) {
      TDropDownItem* item = multi->Items()->Add();
      item->ImageIndex = image++;
      for (const char16_t* text : {r.Name, r.Town, r.Note}) item->Text()->Add(text);
    }
    // Comes after the items have been filled in. A test that adds more rows later calls it again.
    multi->RefreshLookup();
    return multi;
  }
  Window PopupWindow(TAdvMultiColumnDropDown* multi) { return XWindowOf(multi->DropDownForm()); }
  // Turns the middle of the arrow button into root window coordinates and clicks there through the
  // server, so that opening takes the same path as a real click.
  void ClickArrow(TForm* form, TAdvMultiColumnDropDown* multi) {
    TDropDownEditButton* button = multi->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
  }

  TImageList Images;
};

TEST_F(MultiColumnGui, ThePopupListAndCyrillicCompletion) {
  TForm* form = MakeForm();
  TAdvMultiColumnDropDown* multi = MakeDropDown(form);
  multi->SetItemIndex(1);
  form->Show();
  // Showing a window is asynchronous on X. A click sent before the window is viewable would not
  // reach it.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  TDropDownEditButton* button = multi->DropDownButton();
  ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
  Window popup = 0;
  // The window is assigned within the condition and is still 0 while DroppedDown is false. Once
  // the wait succeeds, popup holds the window that was seen on the screen.
  ASSERT_TRUE(PumpUntil([&] {
    return multi->DroppedDown() && Viewable(popup = XWindowOf(multi->DropDownForm()));
  }));
  // Gives the popup time to handle its pending paint messages, so that the screenshot shows the
  // finished list.
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("dropdown-multicolumn.png"));
  ASSERT_NE(shot, nullptr);
  // The header row is a gradient from white to grey: light at its top, darker at its bottom.
  const uint32_t top = PixelAt(shot, 40, 2), bottom = PixelAt(shot, 40, 23);
  EXPECT_GT(top & 0xFF, bottom & 0xFF);
  // Counting dark pixels shows that there is text without tying the test to one font's letter
  // shapes.
  EXPECT_GT(DarkPixels(shot, {4, 4, 100, 22}), 10) << "the header texts";
  cairo_surface_destroy(shot);

  // Letters typed on the server's keyboard complete from the name column.
  multi->CloseDropDown(false);
  ASSERT_TRUE(PumpUntil([&] { return !multi->DroppedDown(); }));
  // The text of the selected item is removed first, so that the typed letters stand alone in the
  // edit.
  multi->SetText(String());
  multi->SetFocus();
  // Types а, н and г. Андреа and Ангел share the first two letters, and the third settles it for
  // Ангел, the item at index 1.
  for (KeySym sym : {XK_Cyrillic_a, XK_Cyrillic_en, XK_Cyrillic_ghe}) PressKeySym(sym);
  ASSERT_TRUE(PumpUntil([&] { return multi->Text() == u"Ангел"; })) << UTF8Encode(multi->Text());
  EXPECT_EQ(multi->ItemIndex(), 1);
  // The three typed letters stay before the selection and the completed "ел" is selected, 5 - 3 =
  // 2 characters, so the next letter typed would replace it.
  EXPECT_EQ(multi->SelStart(), 3);
  EXPECT_EQ(multi->SelLength(), 2);
}

TEST_F(MultiColumnGui, TheColourPanels) {
  using namespace AdvColorPickerDropDown;
  TForm* form = MakeForm();
  // Wide enough for the three panels side by side, at the lefts 0, 190 and 350.
  form->SetBoundsRect(Bounds(60, 60, 560, 220));
  form->SetColor(clWhite);
  auto* cube = new TAdvColorCubePanel(form);
  cube->SetParent(form);
  cube->SetColor(clWhite);
  cube->ResetHot();
  cube->SetSelectedColor(clWhite);
  auto* spectrum = new TAdvColorSpectrumPanel(form);
  spectrum->SetParent(form);
  spectrum->SetLeft(190);
  spectrum->SetColor(clWhite);
  spectrum->UpdateLayout();
  spectrum->SetSelectedColor(static_cast<TColor>(0x3080F0));
  auto* boxes = new TCustomColorSelector(form);
  boxes->SetParent(form);
  boxes->SetLeft(350);
  boxes->SetTop(10);
  boxes->LoadDefaultPalette();
  boxes->UpdateLayout();
  boxes->SelectIndex(24);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  cairo_surface_t* shot =
      Screenshot(Test, XWindowOf(form), ScreenshotPath("dropdown-color-panels.png"));
  ASSERT_NE(shot, nullptr);
  // The cube's white centre and the spectrum's pure cyan at its middle row.
  EXPECT_EQ(PixelAt(shot, 91, 80) & 0xFFFFFF, 0xFFFFFFu);
  // 190 is the Left given to the spectrum panel above, so the sampled point is x = 265, y = 74 on
  // the form.
  const TPoint cyan = {190 + 11 + 64, 10 + 64};
  // Blue is 0xFA and not 0xFF: the sampled column is a touch on the green side of full cyan.
  EXPECT_EQ(PixelAt(shot, cyan.X, cyan.Y) & 0xFFFFFF, 0x00FFFAu);
  cairo_surface_destroy(shot);
}

TEST_F(MultiColumnGui, TheColourPickerInEachFormatAndStyle) {
  using namespace AdvColorPickerDropDown;
  TForm* form = MakeForm();
  form->SetBoundsRect(Bounds(60, 60, 300, 210));
  // Format i goes with colour i and with the picker at index i, so the one screenshot shows five
  // different pairs.
  const TColorValueText formats[] = {TColorValueText::cvtNone, TColorValueText::cvtHex,
                                     TColorValueText::cvtWebName, TColorValueText::cvtRGB,
                                     TColorValueText::cvtHTML};
  const TColor colors[] = {clRed, static_cast<TColor>(0x3080F0), clGreen, clNavy,
                           static_cast<TColor>(0x00A5FF)};
  TAdvColorPickerDropDown* pickers[5] = {};
  for (int i = 0; i < 5; ++i) {
    auto* picker = new TAdvColorPickerDropDown(form);
    picker->SetParent(form);
    // The pickers are 34 pixels apart, which puts their tops at 10, 44, 78, 112 and 146.
    picker->SetBounds(70, 10 + 34 * i, 210, 22);
    picker->ColorValueText = formats[i];
    picker->SetSelectedColor(colors[i]);
    picker->SetLabelCaption(u"Боја " + IntToStr(i + 1));
    pickers[i] = picker;
  }
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("dropdown-colors.png"));
  ASSERT_NE(shot, nullptr);
  // Each edit shows its swatch at the left.
  EXPECT_EQ(PixelAt(shot, 70 + 1 + 4 + 7, 10 + 11) & 0xFFFFFF, 0xFF0000u);
  cairo_surface_destroy(shot);

  const struct {
    TColorSelectionStyle Style;
    const char* File;
    TRect Dark;  // where the panel has dark colours
  } styles[] = {{TColorSelectionStyle::csDiscrete, "dropdown-colors-discrete.png", {0, 0, 60, 60}},
                {TColorSelectionStyle::csColorCube, "dropdown-colors-cube.png", {0, 0, 60, 60}},
                {TColorSelectionStyle::csSpectrum, "dropdown-colors-spectrum.png",
                 {12, 110, 138, 137}}};
  for (const auto& s : styles) {
    // One picker goes through all the styles. The style is changed while its popup is closed, and
    // the next opening has to show the panel that fits it.
    TAdvColorPickerDropDown* picker = pickers[4];
    picker->SetColorSelectionStyle(s.Style);
    TDropDownEditButton* button = picker->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
    Window popup = 0;
    ASSERT_TRUE(PumpUntil([&] {
      return picker->DroppedDown() && Viewable(popup = XWindowOf(picker->DropDownForm()));
    })) << s.File;
    PumpBriefly();
    cairo_surface_t* dropped = Screenshot(Test, popup, ScreenshotPath(s.File));
    ASSERT_NE(dropped, nullptr);
    EXPECT_GT(DarkPixels(dropped, s.Dark), 5) << s.File;
    cairo_surface_destroy(dropped);
    picker->CloseDropDown(true);
    // The next round waits for DroppedDown as well. If this popup were still open, that wait could
    // succeed with the panel of the previous style.
    ASSERT_TRUE(PumpUntil([&] { return !picker->DroppedDown(); }));
  }
}

TEST_F(MultiColumnGui, TheCubesColourHintShowsAboveItsPopup) {
  using namespace AdvColorPickerDropDown;
  TForm* form = MakeForm();
  auto* picker = new TAdvColorPickerDropDown(form);
  picker->SetParent(form);
  picker->SetBounds(20, 30, 200, 22);
  picker->SetShowHint(true);
  picker->SetColorSelectionStyle(TColorSelectionStyle::csColorCube);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  TDropDownEditButton* button = picker->DropDownButton();
  ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
  Window popup = 0;
  ASSERT_TRUE(PumpUntil([&] {
    return picker->DroppedDown() && Viewable(popup = XWindowOf(picker->DropDownForm()));
  }));
  TAdvColorCubePanel* cube = picker->CubePanel();
  ASSERT_NE(cube, nullptr);
  // The centre is in the cube's own coordinates, while the pointer is moved in screen coordinates.
  // This is the white cell, as the 255 for all three colours in the hint shows.
  const TPoint cell = cube->ClientToScreen(cube->Cell(64).Center);
  // Stops two pixels short of the centre, so that the next call is a real change of position and
  // the cube sees the pointer moving.
  FakeMotion(Test, cell.X - 2, cell.Y);
  FakeMotion(Test, cell.X, cell.Y);
  // Sends the queued requests and waits until the server has processed them, before the wait for
  // the hint begins.
  Sync(Test);
  THintWindow* hint = nullptr;
  // The hint window appears after a delay, so it is asked for again on each try. The order of the
  // tests matters: XWindowOf is reached only with a hint that exists and has a handle.
  ASSERT_TRUE(PumpUntil([&] {
    hint = Application->HintWindow();
    return hint && hint->HandleAllocated() && Viewable(XWindowOf(hint));
  })) << "no hint over the cube";
  EXPECT_EQ(cube->Hint(), u"Red: 255,  Green: 255,  Blue: 255");
  const Window hintWindow = XWindowOf(hint);
  TWindowAttributes attributes;
  ASSERT_TRUE(GetWindowAttributes(Test, hintWindow, &attributes));
  // An override-redirect window is left alone by the window manager, which neither frames it nor
  // decides where it goes.
  EXPECT_TRUE(attributes.override_redirect);
  // Later children of the root stack higher: the hint comes after the popup.
  std::vector<Window> children;
  ASSERT_TRUE(QueryChildren(Test, RootWindowOf(Test), &children));
  // -1 stands for not found. Both are checked before the comparison, because a missing popup at -1
  // would otherwise let any hint position pass as above it.
  int popupAt = -1, hintAt = -1;
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == popup) popupAt = static_cast<int>(i);
    if (children[i] == hintWindow) hintAt = static_cast<int>(i);
  }
  ASSERT_GE(popupAt, 0);
  ASSERT_GE(hintAt, 0);
  EXPECT_GT(hintAt, popupAt) << "the hint shows above the popup";
}

// A box a timer raises while the person drags the thumb of the open popup's list, on the server:
// the drag ends with the box whether the person lets go over the box and clicks its button or
// holds the button through the box and answers it with Enter; the popup closes cancelled, nothing
// holds the pointer, every window is enabled again, and the popup opens again as before.
TEST_F(MultiColumnGui, ABoxFromATimerEndsAThumbDragInThePopupsList) {
  for (const bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "held through the box, answered by Enter" : "let go over the box");
    // Every round builds its own form and drop-down and deletes them at the end, so the second
    // round starts without anything left from the first.
    TForm* form = MakeForm();
    TAdvMultiColumnDropDown* dropDown = MakeDropDown(form);
    // More rows than the list shows: it has a thumb to drag.
    for (int i = 1; i <= 20; ++i) dropDown->Items()->Add()->Text()->Add(u"Член " + IntToStr(i));
    // The list now has 5 + 20 = 25 rows, and the lookup is refreshed to match.
    dropDown->RefreshLookup();
    std::vector<std::string> events;
    dropDown->OnDropUp = [&](TObject*, bool cancelled) {
      events.push_back(cancelled ? "dropup(1)" : "dropup(0)");
    };
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
    ClickArrow(form, dropDown);
    ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
    TAdvColGrid* list = dropDown->Grid();
    auto* popupForm = static_cast<TForm*>(dropDown->DropDownForm());
    // The scroll bar lies outside the client area, so x is the client width plus half the bar:
    // with a bar 16 wide, 8 pixels beyond the edge. Going down by the height of the arrow button
    // and 4 more lands on the thumb of a list scrolled to its top.
    const TPoint thumb = RootPointOf(popupForm, list,
                                     {list->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2,
                                      GetSystemMetrics(SM_CYVSCROLL) + 4});

    auto* inside = new TTimer(form);
    // Starts switched off. The other timer switches it on just before the box opens, so it fires
    // inside the box's own message loop, the one place from which the box can be answered.
    inside->SetEnabled(false);
    inside->SetInterval(150);
    // Starts as true, so that the check below fails if the handler never gets as far as reading
    // the real state.
    bool popupUnderBox = true;
    inside->SetOnTimer([&](TObject*) {
      // Makes the timer fire once. Left on, it would fire again while the box is being answered
      // and send a second answer.
      inside->SetEnabled(false);
      auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm());
      if (!box) return ADD_FAILURE() << "no box is active";
      popupUnderBox = dropDown->DroppedDown();
      // In this round the mouse button stays down on the server while Enter closes the box.
      if (holding) return PressKeySym(XK_Return);
      // The button that began the drag is released over the box first, since a click needs a fresh
      // press.
      FakeButton(Test, 1, false);
      TMessageButton* ok = box->ButtonFor(mrOk);
      ClickAt(RootPointOf(box, ok, {ok->Width() / 2, ok->Height() / 2}));
    });
    auto* keepAlive = new TTimer(form);
    // Long enough for the press and the moves below to arrive first, so that the timer goes off in
    // the middle of the drag.
    keepAlive->SetInterval(300);
    HWND heldAtBox = nullptr;
    keepAlive->SetOnTimer([&](TObject*) {
      keepAlive->SetEnabled(false);
      // Read before the box opens, because the box is expected to end the capture.
      heldAtBox = GetCapture();
      events.push_back("box");
      inside->SetEnabled(true);
      // Returns only when the box has been answered, so whatever is noted between "box" and
      // "answered" happened while the box was coming up or open.
      MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
      events.push_back("answered");
    });
    // The thumb's drag runs a loop of its own from the press on: the hand's moves are queued on
    // the server before the program reads them.
    FakeMotion(Test, thumb.X, thumb.Y);
    FakeButton(Test, 1, true);
    FakeMotion(Test, thumb.X, thumb.Y + 20);
    FakeMotion(Test, thumb.X, thumb.Y + 40);
    Sync(Test);
    // "answered" must be the last entry, so the wait covers the whole life of the box.
    ASSERT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "answered"; }));
    if (holding) {
      // The button is still down from the drag. Moving first gives a drag that had wrongly
      // survived the box a chance to show itself. The release is needed so that the click on the
      // arrow below starts with the button up.
      FakeMotion(Test, thumb.X, thumb.Y + 60);
      FakeButton(Test, 1, false);
      Sync(Test);
    }
    PumpBriefly();
    // The popup closes once, as cancelled, and does so between the opening of the box and its
    // answer, not after it.
    EXPECT_EQ(events, (std::vector<std::string>{"box", "dropup(1)", "answered"}));
    EXPECT_EQ(heldAtBox, list->Handle()) << "the thumb was being dragged as the box came";
    EXPECT_FALSE(popupUnderBox) << "the popup stayed open under the box";
    EXPECT_FALSE(dropDown->DroppedDown());
    EXPECT_EQ(GetCapture(), nullptr);
    // Returning true keeps the enumeration going through all top-level windows. A modal box
    // disables the others while it is open, and a visible one still disabled would take no input.
    EnumWindows([&](HWND window) {
      EXPECT_FALSE(IsWindowVisible(window) && !IsWindowEnabled(window)) << "a window stayed disabled";
      return true;
    });
    EXPECT_EQ(Application->ModalLevel(), 0);
    // The same click as at the start: a capture or a modal state left behind would keep it from
    // opening the popup.
    ClickArrow(form, dropDown);
    EXPECT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }))
        << "the popup opens again";
    // The timers' handlers refer to local variables of this round, so they are deleted before
    // those go out of scope, and ahead of the form that owns them. Deleting the form then frees
    // the drop-down.
    delete inside;
    delete keepAlive;
    delete form;
    // Handles the messages left over from the closed windows before the next round creates its
    // own.
    PumpBriefly();
  }
}

}  // namespace

// The drop shadows on a real X server: an open drop-down list and the grid's hint over a white
// form, taken from the root window, each with a darker strip along its right and bottom edges
// over the form and nothing beyond; a drop-down with DropDownShadow off casts none.
#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/paint/HintWindow.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// A list drop-down and its fixture check popup shadows by sampling pixels. MakeForm and
// MakeDropDown build the controls, and the form must be shown and viewable before Open clicks the
// drop-down's button at its place on the root window. Shoot then captures the client area with a
// margin of 10 pixels, InShot maps a popup into that picture, and ExpectShadow compares points
// beside it with white.
class TListDropDown : public TAdvCustomDropDown {
 public:
  // Inside this constructor the virtual call reaches this class's own override, so the list exists
  // before the first opening.
  explicit TListDropDown(TComponent* owner) : TAdvCustomDropDown(owner) { CreateDropDownForm(); }
  TListBox* List = nullptr;
  void BeforeDropDown() override {
    TAdvCustomDropDown::BeforeDropDown();
    if (!List) return;
    // An aligned control takes its bounds from its parent, so the alignment is dropped before the
    // fixed size is set.
    List->SetAlign(alNone);
    List->SetBounds(0, 0, 200, 90);
  }
  void CreateDropDownForm() override {
    TAdvCustomDropDown::CreateDropDownForm();
    // A repeated call keeps the first list, and without a popup form there is nothing to put one
    // on.
    if (List || !DropDownForm()) return;
    List = new TListBox(DropDownForm());
    List->SetBounds(0, 0, 200, 90);
    for (const char16_t* item : {u"Членарина", u"Донација", u"Спонзорство", u"Друго"})
      List->Items()->Add(item);
    SetDropDownControl(List);
    SetFocusTarget(List);
  }
};

// True only if red, green and blue are each strictly lower: 0xF0F0F0 against white passes,
// 0xFFF0F0 fails on red.
bool Darker(uint32_t pixel, uint32_t than) {
  for (int shift : {16, 8, 0})
    if ((pixel >> shift & 0xFF) >= (than >> shift & 0xFF)) return false;
  return true;
}

class PopupShadowsGui : public TX11GuiTest {
 public:
  TForm* MakeForm() {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(u"Уплата");
    form->SetBounds(40, 40, 520, 380);
    form->SetColor(clWhite);
    return form;
  }
  TListDropDown* MakeDropDown(TForm* form, int top) {
    auto* dropDown = new TListDropDown(form);
    dropDown->SetParent(form);
    dropDown->SetBounds(20, top, 200, 22);
    dropDown->DropDownHeader()->SetVisible(false);
    dropDown->DropDownFooter()->SetVisible(false);
    return dropDown;
  }
  void Open(TForm* form, TListDropDown* dropDown) {
    TDropDownEditButton* button = dropDown->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
    // The control's own state can be ahead of the X server, so the wait also asks for a viewable
    // window.
    ASSERT_TRUE(PumpUntil([&] {
      return dropDown->DroppedDown() && Viewable(XWindowOf(dropDown->DropDownForm()));
    }));
    // Viewable means mapped, not painted; the extra pumping lets the popup draw before a
    // screenshot.
    PumpBriefly();
  }
  // A window's rectangle in the shot (the form's client area starts at (10, 10) there).
  static TRect InShot(TForm* form, TWinControl* window) {
    // A window 20 right of and 42 below the form's client origin lands at 30,52 in the shot.
    const TPoint at = window->ClientToScreen({0, 0});
    const TPoint formAt = form->ClientToScreen({0, 0});
    return Bounds(at.X - formAt.X + 10, at.Y - formAt.Y + 10, window->Width(), window->Height());
  }
  // The caller owns the returned surface and destroys it.
  cairo_surface_t* Shoot(TForm* form, const std::string& name) {
    int rootX = 0, rootY = 0;
    TranslateToRoot(Test, XWindowOf(form), 0, 0, &rootX, &rootY);
    return Screenshot(Test, RootWindowOf(Test), ScreenshotPath(name),
                      Rect(rootX - 10, rootY - 10, rootX + form->ClientWidth() + 10,
                           rootY + form->ClientHeight() + 10));
  }
  // The pixels of the strips beside a window in the shot, and the form's white beyond them.
  static void ExpectShadow(cairo_surface_t* shot, const TRect& r, bool cast) {
    const uint32_t white = 0xFFFFFF;
    // Right and Bottom lie just outside the window, so +1 is the second pixel beyond it. A window
    // from 30,52 to 230,142 is sampled at 231,97 and 130,143, mid-edge and away from the corners.
    const TPoint right{r.Right + 1, (r.Top + r.Bottom) / 2}, below{(r.Left + r.Right) / 2,
                                                                   r.Bottom + 1};
    for (TPoint p : {right, below}) {
      SCOPED_TRACE(testing::Message() << "at " << p.X << "," << p.Y);
      const uint32_t pixel = PixelAt(shot, p.X, p.Y);
      if (cast)
        EXPECT_TRUE(Darker(pixel, white)) << std::hex << pixel;
      else
        EXPECT_EQ(pixel, white) << std::hex << pixel;
    }
    // Checked with and without a shadow: six pixels out the form must be plain white.
    EXPECT_EQ(PixelAt(shot, r.Right + 6, (r.Top + r.Bottom) / 2), white) << "beyond the strip";
    EXPECT_EQ(PixelAt(shot, (r.Left + r.Right) / 2, r.Bottom + 6), white) << "beyond the strip";
  }
};

TEST_F(PopupShadowsGui, AnOpenListAndAHintCastTheirShadowsOnTheForm) {
  TForm* form = MakeForm();
  TListDropDown* dropDown = MakeDropDown(form, 20);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  auto* hint = new THTMLHintWindow(form);
  hint->SetColor(clInfoBk);
  // Placed low on the form to keep clear of the list, since either popup would spoil the white
  // expected beside the other.
  const TPoint hintAt = form->ClientToScreen({200, 220});
  TRect hr = hint->CalcHintRect(300, u"<b>Елена Стојанова</b> донира 1.250,00 ден.", nullptr);
  OffsetRect(hr, hintAt.X, hintAt.Y);
  hint->ActivateHint(hr, u"<b>Елена Стојанова</b> донира 1.250,00 ден.");
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X11->XWindowOf(hint->Handle())); }));
  Open(form, dropDown);

  cairo_surface_t* shot = Shoot(form, "popup-shadows.png");
  ASSERT_NE(shot, nullptr);
  {
    SCOPED_TRACE("the list");
    ExpectShadow(shot, InShot(form, dropDown->DropDownForm()), true);
  }
  {
    SCOPED_TRACE("the hint");
    ExpectShadow(shot, InShot(form, hint), true);
  }
  cairo_surface_destroy(shot);
  hint->ReleaseHandle();
}

TEST_F(PopupShadowsGui, AListWithDropDownShadowOffCastsNone) {
  TForm* form = MakeForm();
  TListDropDown* dropDown = MakeDropDown(form, 20);
  dropDown->DropDownShadow = false;
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  Open(form, dropDown);
  cairo_surface_t* shot = Shoot(form, "popup-no-shadow.png");
  ASSERT_NE(shot, nullptr);
  ExpectShadow(shot, InShot(form, dropDown->DropDownForm()), false);
  cairo_surface_destroy(shot);
}

}  // namespace

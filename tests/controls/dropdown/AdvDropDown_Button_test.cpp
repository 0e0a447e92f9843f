// The bar buttons themselves: the down state of groups and check buttons, a Down read with a
// form, the face colours of each state, the automatic size and the hover look's timer.
#include <cstdlib>

#include "platform/gdi/Colors.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

class BarButton : public TDropDownTest {
 public:
  BarButton() {
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(280, 20, 200, 40);
  }
  TAdvButton* Make(const String& caption, int left) {
    auto* button = new TAdvButton(Panel);
    button->SetParent(Panel);
    button->Appearance = &Look;
    button->SetCaption(caption);
    button->SetBounds(left, 8, 50, 22);
    return button;
  }
  // A click, and time enough after it that the next one is no double click.
  void ClickOn(TAdvButton* button) {
    Script().Then([button] { Click(button); });
    Script().AdvanceBy(GetDoubleClickTime() + 1);
    RunScript();
  }
  std::vector<bool> DownStates(std::initializer_list<TAdvButton*> buttons) {
    std::vector<bool> states;
    for (TAdvButton* b : buttons) states.push_back(b->Down());
    return states;
  }

  TAdvButtonAppearance Look;
  TPanel* Panel = nullptr;
};

using Downs = std::vector<bool>;

TEST_F(BarButton, AGroupKeepsOneButtonDownAndSharesAllowAllUp) {
  Form->Show();
  TAdvButton* a = Make(u"А", 0);
  TAdvButton* b = Make(u"Б", 50);
  TAdvButton* c = Make(u"В", 100);
  for (TAdvButton* button : {a, b, c}) button->SetGroupIndex(1);
  ClickOn(a);
  EXPECT_EQ(DownStates({a, b, c}), (Downs{true, false, false}));
  ClickOn(b);
  EXPECT_EQ(DownStates({a, b, c}), (Downs{false, true, false})) << "the other one rises";
  ClickOn(b);
  EXPECT_EQ(DownStates({a, b, c}), (Downs{false, true, false})) << "the last one stays down";
  c->SetAllowAllUp(true);
  EXPECT_TRUE(b->AllowAllUp()) << "the group shares it";
  ClickOn(b);
  EXPECT_EQ(DownStates({a, b, c}), (Downs{false, false, false}));
}

TEST_F(BarButton, ACheckButtonTogglesAndAPushButtonNeverStaysDown) {
  Form->Show();
  TAdvButton* check = Make(u"Ч", 0);
  check->SetStyle(TAdvButton::TButtonStyle::Check);
  TAdvButton* push = Make(u"П", 50);
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  ClickOn(check);
  EXPECT_TRUE(check->Down());
  ClickOn(check);
  EXPECT_FALSE(check->Down());
  EXPECT_EQ(clicks, 2);
  ClickOn(push);
  push->SetDown(true);
  EXPECT_FALSE(push->Down());
  // A release outside the button is no click and toggles nothing.
  Script().Then([this, check] {
    InjectMouseButton(TMouseButtonId::Left, true, CenterOf(check));
    InjectMouseMove(CenterOf(Other));
    InjectMouseButton(TMouseButtonId::Left, false, CenterOf(Other));
  });
  RunScript();
  EXPECT_FALSE(check->Down());
}

// Down read with a form waits for the whole group: the form's last down button wins.
TEST_F(BarButton, ADownReadWithAFormTakesEffectWhenLoaded) {
  TAdvButton* a = Make(u"А", 0);
  TAdvButton* b = Make(u"Б", 50);
  Panel->BeginLoading();
  for (TAdvButton* button : {a, b}) button->SetGroupIndex(2);
  a->SetDown(true);
  EXPECT_FALSE(a->Down()) << "not before the form is read";
  Panel->EndLoading();
  EXPECT_EQ(DownStates({a, b}), (Downs{true, false}));
}

// Each state paints its own face: hover and press use their start colour alone, a down button
// the checked colours (derived from the hot ones), a disabled one the disabled gradient.
TEST_F(BarButton, EachStatePaintsItsOwnFace) {
  Form->Show();
  Look.SetColor(clWhite);
  Look.SetBorderColor(clGray);
  Look.SetColorDisabledTo(0xE0E0E0);
  TAdvButton* button = Make(u"Копче", 0);
  button->SetGroupIndex(3);
  button->SetAllowAllUp(true);
  struct TFace {
    COLORREF Top, Bottom, Border;
  };
  auto face = [&] {
    HDC dc = CreateImageDC(button->Width(), button->Height());
    TCanvas canvas;
    canvas.SetHandle(dc);
    button->DrawButton(&canvas);
    // Corner-near samples clear of the caption in the middle.
    TFace f{GetPixel(dc, 2, 1), GetPixel(dc, 2, button->Height() - 2), GetPixel(dc, 0, 5)};
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    return f;
  };
  TFace normal = face();
  EXPECT_EQ(normal.Top, ColorToRGB(clWhite));
  EXPECT_EQ(normal.Border, ColorToRGB(clGray));

  button->Perform(CM_MOUSEENTER);
  TFace hot = face();
  EXPECT_EQ(hot.Top, ColorToRGB(Look.ColorHot()));
  EXPECT_EQ(hot.Bottom, ColorToRGB(Look.ColorHot())) << "ColorHotTo is not painted";
  EXPECT_EQ(hot.Border, ColorToRGB(Look.BorderColorHot()));
  button->Perform(CM_MOUSELEAVE);

  button->SetDown(true);
  TFace down = face();
  EXPECT_EQ(down.Top, ColorToRGB(Look.ColorChecked()));
  EXPECT_EQ(down.Bottom, ColorToRGB(Look.ColorChecked()));
  EXPECT_EQ(down.Border, ColorToRGB(Look.BorderColorChecked()));
  EXPECT_EQ(Look.ColorChecked(), static_cast<TColor>(0xF5D8CA));
  Look.SetColorChecked(clYellow);
  EXPECT_EQ(face().Top, ColorToRGB(clYellow)) << "a preset's checked colour is what shows";
  button->SetDown(false);

  button->SetEnabled(false);
  TFace disabled = face();
  // The gradient's first band is one step past its start colour.
  auto near = [](COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
        return false;
    return true;
  };
  EXPECT_TRUE(near(disabled.Top, ColorToRGB(Look.ColorDisabled()))) << std::hex << disabled.Top;
  EXPECT_NE(disabled.Bottom, disabled.Top) << "a gradient to ColorDisabledTo";
  EXPECT_EQ(disabled.Border, ColorToRGB(Look.BorderColorDisabled()));
}

TEST_F(BarButton, AutoSizeTakesTheWiderOfImageAndCaption) {
  Form->Show();
  TAdvButton* button = Make(u"Во ред", 0);
  TCanvas measure;
  HDC dc = CreateImageDC(10, 10);
  measure.SetHandle(dc);
  measure.Font()->Assign(Look.Font());
  const TSize text = AdvDropDown::TextExtent(&measure, button->Caption());
  measure.SetHandle(nullptr);
  DeleteDC(dc);
  button->AutoSizeButton();
  EXPECT_EQ(button->Width(), text.cx + 8);
  EXPECT_EQ(button->Height(), text.cy + 4);

  TCustomImageList images(text.cx + 20, 30);
  TBitmap picture;
  picture.SetSize(text.cx + 20, 30);
  images.Add(&picture, nullptr);
  button->Images = &images;
  button->ImageIndex = 0;
  button->AutoSizeButton();
  EXPECT_EQ(button->Width(), text.cx + 20 + 8) << "the wider, not the sum";
  EXPECT_EQ(button->Height(), 30 + 4);
  button->SetCaption(String());
  button->Images = nullptr;
  button->AutoSizeButton();
  EXPECT_EQ(button->Width(), 8) << "an empty caption measures nothing";
}

// A pointer that leaves faster than any leave message still clears the hover look at the
// timer's next tick: here the enter arrives with the pointer already elsewhere.
TEST_F(BarButton, TheHoverLookEndsAtTheNextTickOnceThePointerIsGone) {
  Form->Show();
  TAdvButton* button = Make(u"Х", 0);
  Script().Then([] { InjectMouseMove({5, 5}); });
  RunScript();
  button->Perform(CM_MOUSEENTER);
  ASSERT_TRUE(button->Hovering());
  Application->ProcessMessages();
  ASSERT_TRUE(button->Hovering()) << "no message ends it";
  // The 1 ms interval is raised to the system's shortest timer.
  Script().AdvanceBy(USER_TIMER_MINIMUM + 1);
  RunScript();
  EXPECT_FALSE(button->Hovering());
}

}  // namespace

// The drop-down on a real X server: the popup shown override-redirect at the edit's bottom-left
// with its header, footer and grip, keys through the server reaching its list, a press outside
// or another client taking the focus closing it, its pointer grab, the desktop's work area and a
// grip drag; then the edits' looks and the date-time picker in Macedonian.
#include "controls/dropdown/AdvDateTimePicker.h"
#include "controls/dropdown/AdvDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class TListDropDown : public TAdvCustomDropDown {
 public:
  explicit TListDropDown(TComponent* owner) : TAdvCustomDropDown(owner) { CreateDropDownForm(); }
  TListBox* List = nullptr;
  void BeforeDropDown() override {
    TAdvCustomDropDown::BeforeDropDown();
    if (!List) return;
    List->SetAlign(alNone);
    List->SetBounds(0, 0, 220, 110);
  }
  void CreateDropDownForm() override {
    TAdvCustomDropDown::CreateDropDownForm();
    if (List || !DropDownForm()) return;
    List = new TListBox(DropDownForm());
    List->SetBounds(0, 0, 220, 110);
    List->SetTabStop(true);
    for (const char16_t* item : {u"Членарина", u"Донација", u"Спонзорство", u"Друго"})
      List->Items()->Add(item);
    SetDropDownControl(List);
    SetFocusTarget(List);
  }
};

class DropDownGui : public TX11GuiTest {
 public:
  TForm* MakeForm(TRect bounds) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(u"Уплата");
    form->SetBoundsRect(bounds);
    return form;
  }
  TListDropDown* MakeDropDown(TForm* form) {
    auto* dropDown = new TListDropDown(form);
    dropDown->SetParent(form);
    dropDown->SetBounds(120, 30, 220, 22);
    dropDown->SetLabelCaption(u"Вид");
    dropDown->DropDownHeader()->Caption = u"<b>Избор</b> на ставка";
    auto* ok = static_cast<TFooterButton*>(dropDown->DropDownFooter()->Buttons()->Add());
    ok->SetCaption(u"Во ред");
    ok->ModalResult = mrOk;
    auto* cancel = static_cast<TFooterButton*>(dropDown->DropDownFooter()->Buttons()->Add());
    cancel->SetCaption(u"Откажи");
    cancel->ModalResult = mrCancel;
    dropDown->DropDownFooter()->ButtonAlignment = TBarAppearance::TButtonAlignment::baLeft;
    return dropDown;
  }
  Window PopupWindow(TListDropDown* dropDown) { return XWindowOf(dropDown->DropDownForm()); }
  TRect RootRect(Window window) {
    TWindowAttributes a;
    GetWindowAttributes(Test, window, &a);
    int x = 0, y = 0;
    TranslateToRoot(Test, window, 0, 0, &x, &y);
    return Bounds(x, y, a.width, a.height);
  }
  void ClickArrow(TForm* form, TListDropDown* dropDown) {
    TDropDownEditButton* button = dropDown->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
  }
};

TEST_F(DropDownGui, ThePopupOnTheServer) {
  TForm* form = MakeForm(Bounds(60, 60, 420, 260));
  TListDropDown* dropDown = MakeDropDown(form);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  Window popup = PopupWindow(dropDown);
  TWindowAttributes attributes;
  ASSERT_TRUE(GetWindowAttributes(Test, popup, &attributes));
  EXPECT_TRUE(attributes.override_redirect) << "unframed, placed by the program alone";
  const TPoint edit = RootPointOf(form, dropDown, {0, 0});
  const TRect shown = RootRect(popup);
  EXPECT_EQ(shown.Left, edit.X);
  EXPECT_EQ(shown.Top, edit.Y + dropDown->Height() - 1) << "over the edit's bottom pixel row";

  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("dropdown-popup.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(DarkPixels(shot, {4, 2, shown.Width() / 2, 20}), 10) << "the header's caption";
  cairo_surface_destroy(shot);
}

TEST_F(DropDownGui, ThePopupHoldsThePointerAndClosesOnAPressOutsideOrAFocusChange) {
  TForm* form = MakeForm(Bounds(60, 60, 420, 260));
  TListDropDown* dropDown = MakeDropDown(form);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  Window popup = PopupWindow(dropDown);
  const TRect shown = RootRect(popup);
  // While it is open the program holds the pointer (once the server told it the popup is
  // mapped): another client's grab is refused.
  Window probe = ShowClientWindow(Test, 600, 400, 50, 50);
  Sync(Test);
  auto probeGrab = [&] {
    TGrabAnswer answer = ProbePointerGrab(Test, probe);
    Sync(Test);
    return answer;
  };
  EXPECT_TRUE(PumpUntil([&] { return probeGrab() == GrabAnswerAlreadyGrabbed; }));

  // The server's keys reach the list inside the popup, which never holds the X focus.
  ASSERT_TRUE(PumpUntil([&] { return dropDown->List->Focused(); }));
  const int before = dropDown->List->ItemIndex();
  PressKeySym(XK_Down);
  Window focus = FocusedWindow(Test);
  EXPECT_TRUE(PumpUntil([&] { return dropDown->List->ItemIndex() != before; }))
      << "X focus " << focus << ", form " << XWindowOf(form) << ", popup " << PopupWindow(dropDown)
      << ", layer focus on the list " << dropDown->List->Focused();

  ASSERT_TRUE(dropDown->DroppedDown()) << "a key moving in the list leaves the popup open";
  // A grip drag through the server resizes it.
  const TRect grown = Bounds(shown.Left, shown.Top, shown.Width() + 50, shown.Height() + 40);
  TPoint grip{shown.Right - 5, shown.Bottom - 5};
  // The whole drag goes to the server first: the press starts a sizing loop that runs inside
  // the program's loop until the release arrives.
  FakeMotion(Test, grip.X, grip.Y);
  FakeButton(Test, 1, true);
  FakeMotion(Test, grip.X + 25, grip.Y + 20);
  FakeMotion(Test, grip.X + 50, grip.Y + 40);
  FakeButton(Test, 1, false);
  Sync(Test);
  EXPECT_TRUE(PumpUntil([&] { return RootRect(popup) == grown; }))
      << RootRect(popup).Width() << " x " << RootRect(popup).Height();

  // A turn of the wheel outside is no click there: the popup stays.
  FakeMotion(Test, 700, 550);
  FakeButton(Test, 4, true);
  FakeButton(Test, 4, false);
  Sync(Test);
  PumpBriefly();
  EXPECT_TRUE(dropDown->DroppedDown()) << "the wheel closed it";
  // A press on the bare root closes it.
  ClickAt({700, 550});
  EXPECT_TRUE(PumpUntil([&] { return !dropDown->DroppedDown(); }));
  EXPECT_TRUE(PumpUntil([&] { return !Viewable(popup); }));

  // Closing gave the pointer back; opening again takes it again.
  EXPECT_TRUE(PumpUntil([&] { return probeGrab() == GrabAnswerSuccess; }));
  // A click on the arrow within a quarter second of the close would count as the closing click.
  PumpBriefly();
  PumpBriefly();
  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  EXPECT_TRUE(PumpUntil([&] { return probeGrab() == GrabAnswerAlreadyGrabbed; }));
  // Another client taking the focus closes it as well.
  SetInputFocus(Test, probe);
  Sync(Test);
  EXPECT_TRUE(PumpUntil([&] { return !dropDown->DroppedDown(); }));
  DestroyClientWindow(Test, probe);
  Sync(Test);
}

// A window manager switching programs (Alt+Tab) grabs the keyboard and moves the focus while it
// holds the grab: the focus change arrives "while grabbed" and closes the popup all the same,
// giving the pointer back.
TEST_F(DropDownGui, AFocusMovedUnderAnotherClientsKeyboardGrabClosesThePopup) {
  TForm* form = MakeForm(Bounds(60, 60, 420, 260));
  TListDropDown* dropDown = MakeDropDown(form);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  Window switcher = ShowClientWindow(Test, 600, 400, 50, 50);
  Sync(Test);
  auto pointerFree = [&] {
    TGrabAnswer answer = ProbePointerGrab(Test, switcher);
    Sync(Test);
    return answer == GrabAnswerSuccess;
  };
  ASSERT_TRUE(PumpUntil([&] { return !pointerFree(); })) << "the open popup holds the pointer";

  ASSERT_EQ(GrabKeyboard(Test, switcher), GrabAnswerSuccess);
  Sync(Test);
  PumpBriefly();
  EXPECT_TRUE(dropDown->DroppedDown()) << "a grab alone moves no focus";
  SetInputFocus(Test, switcher);
  Sync(Test);
  PumpBriefly();
  UngrabKeyboard(Test);
  Sync(Test);
  EXPECT_TRUE(PumpUntil([&] { return !dropDown->DroppedDown(); }));
  EXPECT_TRUE(PumpUntil([&] { return !Viewable(PopupWindow(dropDown)); }));
  EXPECT_TRUE(PumpUntil(pointerFree)) << "the pointer grab went with the popup";
  DestroyClientWindow(Test, switcher);
  Sync(Test);
}

// A desktop whose panel takes the bottom 200 pixels of the screen, announced before the program
// connects (it reads the work area once, with its first window).
class DropDownWorkAreaGui : public DropDownGui {
 public:
  void SetUp() override {
    if (Display* dpy = OpenDisplay()) {
      Window root = RootWindowOf(dpy);
      TWindowAttributes a;
      GetWindowAttributes(dpy, root, &a);
      SetCardinalProperty(dpy, root, "_NET_WORKAREA", {0, 0, a.width, a.height - 200});
      CloseDisplay(dpy);
    }
    DropDownGui::SetUp();
  }
};

TEST_F(DropDownWorkAreaGui, TheDesktopsWorkAreaKeepsThePopupInside) {
  Window root = RootWindowOf(Test);
  TWindowAttributes rootAttributes;
  GetWindowAttributes(Test, root, &rootAttributes);
  // The edit stands about 60 pixels above the panel: the popup only fits above it.
  TForm* form = MakeForm(Bounds(60, rootAttributes.height - 200 - 110, 420, 100));
  TListDropDown* dropDown = MakeDropDown(form);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  const TRect shown = RootRect(PopupWindow(dropDown));
  EXPECT_LE(shown.Bottom, rootAttributes.height - 200);
  EXPECT_EQ(shown.Bottom, RootPointOf(form, dropDown, {0, 0}).Y) << "opened above the edit";
  DeleteProperty(Test, root, "_NET_WORKAREA");
  Sync(Test);
}

TEST_F(DropDownGui, TheEditsLooks) {
  TForm* form = MakeForm(Bounds(40, 40, 560, 330));
  auto add = [&](const char16_t* caption, int top, AdvDropDown::TLabelPosition position) {
    auto* d = new TListDropDown(form);
    d->SetParent(form);
    d->SetBounds(180, top, 200, 22);
    d->SetLabelCaption(caption);
    d->SetLabelPosition(position);
    return d;
  };
  using AdvDropDown::TLabelPosition;
  TListDropDown* framed = add(u"Рамка", 20, TLabelPosition::lpLeftCenter);
  framed->SetBorderColor(clNavy);
  framed->SetText(u"Обична рамка");
  TListDropDown* focused = add(u"Избрано", 70, TLabelPosition::lpLeftCenter);
  focused->SetEditorEnabled(false);
  focused->SetFocusBorderColor(clRed);
  focused->SetText(u"Донација");
  TListDropDown* hot = add(u"Над стрелката", 120, TLabelPosition::lpRightCenter);
  hot->SetComponentStyle(4);
  hot->SetText(u"Стил 4");
  TListDropDown* pressed = add(u"Притисната", 170, TLabelPosition::lpLeftCenter);
  pressed->SetComponentStyle(13);
  pressed->SetText(u"Стил 13");
  TListDropDown* disabled = add(u"Оневозможено", 240, TLabelPosition::lpTopLeft);
  disabled->SetText(u"сиво");
  disabled->SetEnabled(false);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  ClickAt(RootPointOf(form, focused, {20, 10}));
  ASSERT_TRUE(PumpUntil([&] { return focused->DroppedDown(); }));
  focused->CloseDropDown(false);
  ASSERT_TRUE(PumpUntil([&] { return focused->Focused(); }));
  // The arrow's four states side by side: normal (framed), hot, pressed and disabled.
  hot->DropDownButton()->InnerButton()->Perform(CM_MOUSEENTER);
  TAdvDropDownSpeedButton* down = pressed->DropDownButton()->InnerButton();
  down->SetGroupIndex(1);
  down->SetAllowAllUp(true);
  down->SetDown(true);
  EXPECT_EQ(framed->DropDownButton()->InnerButton()->PaintState(), 0);
  EXPECT_EQ(hot->DropDownButton()->InnerButton()->PaintState(), 1);
  EXPECT_EQ(down->PaintState(), 2);
  EXPECT_EQ(disabled->DropDownButton()->InnerButton()->PaintState(), 3);
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("dropdown-edits.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(PixelAt(shot, framed->Left() + 100, framed->Top()), Rgb(clNavy)) << "the frame";
  EXPECT_EQ(PixelAt(shot, focused->Left() + 100, focused->Top()), Rgb(clRed)) << "focus frame";
  EXPECT_EQ(PixelAt(shot, focused->Left() + 4, focused->Top() + 11), Rgb(clHighlight))
      << "the focused value";
  EXPECT_EQ(PixelAt(shot, disabled->Left() + 100, disabled->Top()), 0xC0C0C0u);
  cairo_surface_destroy(shot);
}

TEST_F(DropDownGui, TheDateTimePickerInMacedonian) {
  TFormatSettingsGuard settings;
  FormatSettings() = MacedonianSettings();
  TForm* form = MakeForm(Bounds(40, 40, 480, 330));
  auto* date = new TAdvDateTimePicker(form);
  date->SetParent(form);
  date->SetBounds(120, 20, 220, 22);
  date->SetKind(TAdvDateTimeKind::dkDate);
  date->SetFormat(u"d MMMM yyyy");
  date->SetLabelCaption(u"Датум");
  date->SetDateTime(EncodeDate(2026, 9, 14));
  auto* both = new TAdvDateTimePicker(form);
  both->SetParent(form);
  both->SetBounds(120, 260, 260, 22);
  both->SetLabelCaption(u"Време");
  both->SetDateTime(EncodeDate(2026, 9, 14) + EncodeTime(9, 30, 0, 0));
  both->SetCtl3D(false);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  EXPECT_EQ(date->DisplayText(), u"14 септември 2026");
  date->SetFocus();
  date->SetDroppedDown(true);
  ASSERT_TRUE(PumpUntil([&] { return date->DroppedDown(); }));
  PumpBriefly();
  // The calendar is a window of its own below the picker: the screen around the form is taken.
  const TPoint origin = RootPointOf(form, date, {-110, -20});
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("date-time-picker.png"),
                                     Bounds(std::max(origin.X, 0), std::max(origin.Y, 0), 480, 330));
  ASSERT_NE(shot, nullptr);
  {
    const TPoint corner{std::max(origin.X, 0), std::max(origin.Y, 0)};
    auto inShot = [&](TPoint root, TSize size) {
      return Bounds(root.X - corner.X, root.Y - corner.Y, size.cx, size.cy);
    };
    auto count = [&](const TRect& r, uint32_t rgb) {
      int n = 0;
      for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, 330); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, 480); ++x) n += PixelAt(shot, x, y) == rgb;
      return n;
    };
    EXPECT_GT(DarkPixels(shot, inShot(RootPointOf(form, date, {2, 2}), {120, 17})), 40)
        << "the date as text";
    TMonthCalendar* calendar = date->MonthCalendar();
    ASSERT_NE(calendar, nullptr);
    const TRect month =
        inShot(calendar->ClientToScreen({0, 0}), {calendar->Width(), calendar->Height()});
    EXPECT_GT(DarkPixels(shot, month), 500) << "the month's days and names";
    EXPECT_GT(count(month, Rgb(clHighlight)), 100) << "the chosen day marked";
    TCustomDateTimePicker* time = both->TimePicker();
    EXPECT_GT(DarkPixels(shot, inShot(RootPointOf(form, time, {2, 2}),
                                      {time->Width() / 2, time->Height() - 4})),
              20)
        << "the attached time picker's time";
  }
  cairo_surface_destroy(shot);
  ASSERT_NE(both->TimePicker(), nullptr);
  EXPECT_TRUE(both->TimePicker()->Visible());
}

// A box a timer raises while the popup is open, on the server: the popup goes from the screen
// (closed, cancelled), the box is the form's and takes the click that answers it, and the form
// is enabled again after it. A second timer looks and answers from inside the box's own loop.
TEST_F(DropDownGui, ABoxFromATimerClosesTheOpenPopupAndReturns) {
  TForm* form = MakeForm(Bounds(60, 60, 420, 260));
  TListDropDown* dropDown = MakeDropDown(form);
  std::vector<std::string> events;
  dropDown->OnDropUp = [&](TObject*, bool cancelled) {
    events.push_back(cancelled ? "dropup(1)" : "dropup(0)");
  };
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  ClickArrow(form, dropDown);
  ASSERT_TRUE(PumpUntil([&] { return dropDown->DroppedDown() && Viewable(PopupWindow(dropDown)); }));
  const Window popup = PopupWindow(dropDown);

  auto* look = new TTimer(form);
  look->SetEnabled(false);
  look->SetInterval(300);
  bool popupShownUnderBox = true;
  HWND boxOwner = nullptr;
  look->SetOnTimer([&](TObject*) {
    look->SetEnabled(false);
    auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm());
    if (!box) return ADD_FAILURE() << "no box is active";
    boxOwner = GetWindow(box->Handle(), GW_OWNER);
    Sync(Test);
    popupShownUnderBox = Viewable(popup);
    // The screen over the form's client area, the box beside it on the screen's middle.
    PumpBriefly();
    const TPoint origin = RootPointOf(form, form, {0, 0});
    cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test), ScreenshotPath("dropdown-box-over-popup.png"),
                                       Bounds(origin.X, origin.Y, form->ClientWidth(), form->ClientHeight()));
    EXPECT_NE(shot, nullptr);
    if (shot) {
      // The popup's white list lay below the edit: the form shows there again.
      const TPoint below = RootPointOf(form, dropDown, {20, dropDown->Height() + 40});
      EXPECT_EQ(PixelAt(shot, below.X - origin.X, below.Y - origin.Y), Rgb(form->Color()))
          << "the popup's list still shows";
      cairo_surface_destroy(shot);
    }
    TMessageButton* ok = box->ButtonFor(mrOk);
    ClickAt(RootPointOf(box, ok, {ok->Width() / 2, ok->Height() / 2}));
  });
  auto* keepAlive = new TTimer(form);
  keepAlive->SetInterval(200);
  keepAlive->SetOnTimer([&](TObject*) {
    keepAlive->SetEnabled(false);
    events.push_back("box");
    look->SetEnabled(true);
    MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
    events.push_back("answered");
  });
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 3 && events.back() == "answered"; }));
  EXPECT_EQ(events, (std::vector<std::string>{"box", "dropup(1)", "answered"}));
  EXPECT_FALSE(popupShownUnderBox) << "the popup stayed on the screen over the box";
  EXPECT_EQ(boxOwner, form->Handle());
  EXPECT_FALSE(dropDown->DroppedDown());
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_EQ(Application->ModalLevel(), 0);
}

}  // namespace

// The grid's cell editors on a real X server: every kind side by side in their looks, and the
// Unicode editors with Cyrillic typed through the server's keyboard and a dropped list.
#include "controls/grid/widgets/ASGEdit.h"
#include "controls/grid/widgets/AsgCombo.h"
#include "controls/grid/widgets/AsgDateTimePicker.h"
#include "controls/grid/widgets/AsgUni.h"
#include "controls/grid/widgets/asgspin.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// These tests show the editors in a real window, send mouse and keyboard events through the X
// server and judge the result by the pixels of a screenshot. Each one creates the form, adds its
// controls, shows it and waits until the window is viewable. Input reaches the controls only while
// messages are pumped, so each step waits for its effect before the next. Screenshots are saved
// under a name and also read back, with control positions converted to picture positions.
class AsgEditorsGui : public TX11GuiTest {
 public:
  template <class T>
  T* Add(TRect bounds) {
    auto* control = new T(Form);
    control->SetBoundsRect(bounds);
    control->SetParent(Form);
    return control;
  }
  // Where a control's point lies in a screenshot of the form.
  TPoint InShot(TControl* control, TPoint local) {
    // Both points are taken to the screen and subtracted, which works at any nesting depth. The
    // result fits a picture that begins at the form's client origin.
    TPoint screen = control->ClientToScreen(local);
    TPoint origin = Form->ClientToScreen({0, 0});
    return {screen.X - origin.X, screen.Y - origin.Y};
  }
  // Null until a test creates the form, so adding controls and converting points must come after
  // that.
  TForm* Form = nullptr;
};

TEST_F(AsgEditorsGui, EveryEditorInItsLooks) {
  Application->CreateForm(Form);
  Form->SetCaption(u"Уредувачи на ќелии");
  Form->SetBounds(10, 40, 770, 260);

  // Spin editors: the four kinds; coloured halves and a horizontal pair.
  auto* spinInt = Add<TAsgSpinEdit>(Bounds(10, 20, 150, 25));
  spinInt->SetValue(42);
  // The normal and hot colours differ; the mouse goes elsewhere later, so the normal one is
  // expected in the picture.
  spinInt->Button()->ButtonColor = clSkyBlue;
  spinInt->Button()->ButtonColorHot = clCream;
  auto* spinFloat = Add<TAsgSpinEdit>(Bounds(10, 60, 150, 25));
  // The kind comes first, then the value through the setter for that kind; the date and time
  // editors below keep the same order.
  spinFloat->SetSpinType(asgspin::sptFloat);
  spinFloat->SetPrecision(2);
  spinFloat->SetFloatValue(3.5);
  spinFloat->SetDirection(asgspin::spHorizontal);
  auto* spinDate = Add<TAsgSpinEdit>(Bounds(10, 100, 150, 25));
  spinDate->SetSpinType(asgspin::sptDate);
  spinDate->SetDateValue(EncodeDate(2026, 12, 11));
  auto* spinTime = Add<TAsgSpinEdit>(Bounds(10, 140, 150, 25));
  spinTime->SetSpinType(asgspin::sptTime);
  spinTime->SetTimeValue(EncodeTime(23, 50, 0, 0));

  // Edits with a button: a caption, a glyph, a coloured face; and the unit edit.
  auto* caption = Add<TAsgEditBtn>(Bounds(175, 20, 165, 25));
  caption->SetText(u"Петар");
  caption->SetButtonWidth(48);
  caption->SetButtonCaption(u"Избор");
  auto* glyphed = Add<TAsgEditBtn>(Bounds(175, 60, 165, 25));
  glyphed->SetText(u"Ѓорѓи");
  // A white square with a maroon bar 7 pixels wide and 3 high. The bitmap lives until the test
  // ends, so it is still there when the edit paints.
  TBitmap glyph(9, 9);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(Rect(0, 0, 9, 9));
  glyph.Canvas()->Brush()->SetColor(clMaroon);
  glyph.Canvas()->FillRect(Rect(1, 3, 8, 6));
  glyphed->SetGlyph(&glyph);
  auto* coloured = Add<TAsgEditBtn>(Bounds(175, 100, 165, 25));
  coloured->SetText(u"Обоено");
  coloured->Button()->ButtonColor = clMoneyGreen;
  coloured->SetButtonCaption(u"…");
  auto* units = Add<TAsgUnitEditBtn>(Bounds(175, 140, 165, 25));
  // The units must be listed before the text is given, as the split looks them up: "12,5см"
  // becomes "12,5" and "см", not "12,5с" and "м".
  for (const char16_t* unit : {u"м", u"см", u"км"}) units->Units()->Add(unit);
  units->SetTextWithUnit(u"12,5см");

  // Combos: plain, flat, coloured (made hot below), with a label, disabled.
  auto addCombo = [&](TRect bounds, const String& text) {
    auto* combo = Add<TAsgComboBox>(bounds);
    for (const char16_t* item : {u"Скопје", u"Битола", u"Охрид"}) combo->Items()->Add(item);
    // The text need not be one of the items; two of the combos below show a town that is not in
    // the list.
    combo->SetText(text);
    return combo;
  };
  addCombo(Bounds(360, 20, 170, 24), u"Скопје");
  auto* flat = addCombo(Bounds(360, 60, 170, 24), u"Битола");
  flat->SetFlat(true);
  auto* hot = addCombo(Bounds(360, 100, 170, 24), u"Охрид");
  hot->ButtonColor = clSkyBlue;
  // Yellow is used by no other control here, so finding it proves the hot state.
  hot->ButtonColorHot = clYellow;
  hot->ButtonColorDown = clNavy;
  hot->ButtonBorderColor = clNavy;
  hot->ButtonTextColor = clNavy;
  hot->SetBorderColor(clNavy);
  auto* labelled = addCombo(Bounds(420, 140, 110, 24), u"Струга");
  labelled->SetLabelCaption(u"Град:");
  // This combo starts at 420 and not 360, which leaves 60 pixels for the label on its left.
  labelled->SetLabelPosition(AsgCombo::lpLeftCenter);
  auto* disabled = addCombo(Bounds(360, 180, 170, 24), u"Кичево");
  disabled->SetEnabled(false);

  // Pickers: the platform's look, the tones look, and a time in tones.
  auto* plainPicker = Add<TAsgDateTimePicker>(Bounds(550, 20, 190, 24));
  plainPicker->SetDateTime(EncodeDate(2026, 12, 11));
  auto* tones = Add<TAsgDateTimePicker>(Bounds(550, 60, 190, 24));
  tones->SetDateTime(EncodeDate(2026, 12, 11));
  tones->SetTonesStyle(true);
  tones->ButtonColor = clSkyBlue;
  tones->ButtonBorderColor = clNavy;
  tones->ButtonTextColor = clNavy;
  tones->SetBorderColor(clNavy);
  auto* time = Add<TAsgDateTimePicker>(Bounds(550, 100, 190, 24));
  time->SetKind(dtkTime);
  time->SetDateTime(EncodeTime(9, 30, 0, 0));
  // Tones and button colour are set as for the date beside it, so any difference in the picture
  // comes from the kind.
  time->SetTonesStyle(true);
  time->ButtonColor = clSkyBlue;
  time->SetBorderColor(clNavy);

  Form->Show();
  Window window = XWindowOf(Form);
  // Mapping a window is asynchronous, and its contents cannot be captured before it is viewable.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  // The mouse over the coloured combo's button makes it hot.
  FakeMotion(Test, RootPointOf(Form, hot, {hot->Width() - 8, 12}).X,
                       RootPointOf(Form, hot, {hot->Width() - 8, 12}).Y);
  Sync(Test);
  // The motion comes back from the server as an event, so messages are pumped until the combo has
  // noticed it.
  ASSERT_TRUE(PumpUntil([&] { return hot->ButtonHot(); }));
  // Gives the repaint in the hot colour time to reach the window before the picture is taken.
  PumpBriefly();

  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("grid-editors.png"));
  // Without a picture there are no pixels to read, so the test stops here.
  ASSERT_NE(shot, nullptr);
  // A point near the top right corner, away from the arrow in the middle, whose colour would spoil
  // the comparison.
  TPoint p = InShot(hot, {hot->Width() - 6, 6});
  EXPECT_EQ(PixelAt(shot, p.X, p.Y), Rgb(clYellow)) << "the hot coloured combo button";
  TAdvTimerSpeedButton* up = spinInt->Button()->UpButton();
  p = InShot(up, {2, 2});
  EXPECT_EQ(PixelAt(shot, p.X, p.Y), Rgb(clSkyBlue)) << "the coloured spin half";
  TAsgEditButton* face = coloured->Button();
  // The lower left corner of the face, clear of the centred caption.
  p = InShot(face, {2, face->Height() - 3});
  EXPECT_EQ(PixelAt(shot, p.X, p.Y), Rgb(clMoneyGreen)) << "the coloured button face";
  p = InShot(tones, {tones->Width() - 5, tones->Height() - 5});
  EXPECT_EQ(PixelAt(shot, p.X, p.Y), Rgb(clSkyBlue)) << "the tones button of a date";
  p = InShot(time, {time->Width() - 5, time->Height() - 5});
  // Only the difference is checked, since the platform chooses the colours of the up-down part.
  EXPECT_NE(PixelAt(shot, p.X, p.Y), Rgb(clSkyBlue)) << "a time keeps its up-down part";
  // The leftmost column, 10 pixels down, lies on the border and away from the corners.
  p = InShot(tones, {0, 10});
  EXPECT_EQ(PixelAt(shot, p.X, p.Y), Rgb(clNavy)) << "the tones border";
  // Cyrillic text shows in ink where the editors hold it.
  for (TControl* control : std::vector<TControl*>{caption, glyphed, flat, labelled}) {
    TPoint a = InShot(control, {3, 4});
    // Counting dark pixels in a box of 40 by 15 shows that something was drawn, without depending
    // on a font's exact shapes.
    EXPECT_GT(DarkPixels(shot, {a.X, a.Y, a.X + 40, a.Y + 15}), 10) << UTF8Encode(control->Name());
  }
  TRect unit = units->UnitRect();
  // The unit's rectangle is in the edit's coordinates, so its corner is converted and its size
  // kept.
  TPoint u = InShot(units, unit.TopLeft());
  EXPECT_GT(DarkPixels(shot, Bounds(u.X, u.Y, unit.Width(), unit.Height())), 10) << "the unit";
  TPoint l = InShot(labelled->ComboLabel(), {0, 0});
  EXPECT_GT(DarkPixels(shot, {l.X, l.Y, l.X + labelled->ComboLabel()->Width(),
                              l.Y + labelled->ComboLabel()->Height()}),
            5)
      << "the combo's label";
  cairo_surface_destroy(shot);
}

TEST_F(AsgEditorsGui, UnicodeEditorsTakeCyrillicFromTheKeyboardAndDropTheirList) {
  using namespace AsgUni;
  Application->CreateForm(Form);
  Form->SetCaption(u"Уникод");
  Form->SetBounds(40, 40, 520, 300);
  auto* edit = Add<TAsgUniEdit>(Bounds(20, 20, 220, 24));
  auto* memo = Add<TAsgUniMemo>(Bounds(260, 20, 240, 100));
  // Two lines in three scripts; the last character needs two UTF-16 units, so the memo also meets
  // a surrogate pair.
  memo->SetText(u"Прв ред: Ћирилица\r\nВтор ред: Ωμέγα € 😀");
  auto* button = Add<TAsgUniEditBtn>(Bounds(20, 60, 220, 25));
  button->SetText(u"Љубица Џамбаз");
  button->SetButtonWidth(40);
  button->SetButtonCaption(u"Бирај");
  auto* combo = Add<TASGUniComboBox>(Bounds(20, 100, 220, 24));
  for (const char16_t* item : {u"Скопје", u"Битола", u"Охрид", u"Ѓевгелија", u"Штип"})
    combo->Items()->Add(item);

  Form->Show();
  Window window = XWindowOf(Form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));

  // Cyrillic through the server's keyboard into the edit, then into the combo's edit part.
  ClickAt(RootPointOf(Form, edit, {20, 12}));
  // Keys go to whatever has the focus, so typing must wait until the click has taken effect.
  ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }));
  // The first symbol is a capital and the others are small letters, which together spell "Текст".
  for (KeySym sym :
       {XK_Cyrillic_TE, XK_Cyrillic_ie, XK_Cyrillic_ka, XK_Cyrillic_es, XK_Cyrillic_te})
    PressKeySym(sym);
  // Waits for the whole word, as the keys arrive one by one; on a timeout the message shows how
  // far the text got.
  ASSERT_TRUE(PumpUntil([&] { return edit->Text() == u"Текст"; })) << UTF8Encode(edit->Text());
  ClickAt(RootPointOf(Form, combo, {20, 12}));
  // The focus goes to the combo's inner edit, not to the combo itself.
  ASSERT_TRUE(PumpUntil([&] { return combo->EditControl()->Focused(); }));
  std::vector<char16_t> heard;
  // Attached to the combo although the keys go to its inner edit, so anything heard here has been
  // passed on. The handler reads the key and leaves it unchanged.
  combo->OnKeyPress = [&](TObject*, char16_t& key) { heard.push_back(key); };
  for (KeySym sym : {XK_Cyrillic_A, XK_Cyrillic_en, XK_Cyrillic_a}) PressKeySym(sym);
  ASSERT_TRUE(PumpUntil([&] { return combo->Text() == u"Ана"; })) << UTF8Encode(combo->Text());
  EXPECT_EQ(String(heard.begin(), heard.end()), u"Ана") << "the combo hears its edit's keys";

  // The dropped list shows the wide items.
  ClickAt(RootPointOf(Form, combo, {combo->Width() - 8, 12}));
  // The list must be down before the picture is taken and before its items are measured.
  ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
  PumpBriefly();

  // The form and the list below the combo, as the screen shows them.
  int x = 0, y = 0;
  // Finds where the form's client area begins on the root window, which is where the picture is
  // cut out.
  TranslateToRoot(Test, window, 0, 0, &x, &y);
  TRect part = Bounds(x, y, Form->ClientWidth(), Form->ClientHeight());
  // The list is taken from the root window because it lies over the form as a window of its own.
  // The cut starts at the client origin, so the same conversion of points still holds.
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("grid-unicode-editors.png"), part);
  ASSERT_NE(shot, nullptr);
  TCustomListBox* list = combo->DropList();
  ASSERT_NE(list, nullptr);
  // Items count from zero, so index 3 is the fourth, "Ѓевгелија". Its place is taken to the screen
  // and then made relative to the form.
  TPoint item = list->ClientToScreen({4, list->ItemRect(3).Top + 2});
  TPoint origin = Form->ClientToScreen({0, 0});
  EXPECT_GT(DarkPixels(shot, Bounds(item.X - origin.X, item.Y - origin.Y, 80, 14)), 10)
      << "the fourth item, Cyrillic, in the dropped list";
  for (TControl* control : std::vector<TControl*>{edit, memo, button}) {
    TPoint a = InShot(control, {3, 4});
    // A wider box than in the first test, 60 by 15, with the same threshold for ink.
    EXPECT_GT(DarkPixels(shot, {a.X, a.Y, a.X + 60, a.Y + 15}), 10) << "text in the editor";
  }
  cairo_surface_destroy(shot);
}

}  // namespace

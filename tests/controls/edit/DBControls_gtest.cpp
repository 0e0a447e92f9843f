// The data-aware edit, a flat combo box and the data-aware combo box on a real X server, with
// their labels, closed and dropped.
#include "controls/edit/AdvDBComboBox.h"
#include "controls/edit/DBAdvEd.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/controls/edit/StatusComboSupport.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using TScripted = TScriptedDataSet;

// Builds one form over a one-row scripted dataset and checks it both by the controls' own text and
// by pixels in screenshots. The dataset is open before the controls are bound, so they have a
// value to show once the form is mapped. The closed controls are read from a shot of the form's
// window; then the two combos are dropped in turn and read from shots of the root window.
class DBControlsGui : public TX11GuiTest {};

TEST_F(DBControlsGui, EditAndCombosWithTheirLabelsClosedAndDropped) {
  TScripted data{nullptr, {{u"NAME", ftWideString, 100}, {u"ACTIVE", ftInteger}}};
  data.AddRow({TScripted::WideText(u"Ана Петровска"), TScripted::Cell(int32_t{2})});
  TDataSource source{nullptr};
  source.SetDataSet(&data);
  data.Open();

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Корисник");
  form->SetBounds(40, 40, 520, 300);
  auto* name = new TDBAdvEdit(form);
  name->SetBounds(20, 40, 220, 24);
  name->SetParent(form);
  name->SetDataSource(&source);
  name->SetDataField(u"NAME");
  name->SetLabelCaption(u"Име и презиме");
  name->SetLabelPosition(AdvEdit::TLabelPosition::lpTopLeft);

  auto* panel = new TPanel(form);
  panel->SetBounds(260, 10, 240, 90);
  panel->SetColor(clMoneyGreen);
  panel->SetParent(form);
  auto* flat = new TAdvCustomCombo(form);
  flat->SetBounds(20, 40, 200, 24);
  flat->SetParent(panel);
  flat->SetStyle(csDropDownList);
  for (const char16_t* item : {u"Скопје", u"Битола", u"Охрид"}) flat->Items()->Add(item);
  flat->SetItemIndex(0);
  flat->SetFlat(true);
  flat->SetLabelCaption(u"Град");
  flat->SetLabelPosition(AdvCombo::TLabelPosition::lpTopLeft);

  auto* active = advedit_test::MakeStatusCombo(form, &source, Bounds(20, 120, 220, 24),
                                               {u"Активен", u"Неактивен", u"Затворен"});
  active->SetLabelCaption(u"Статус");
  active->SetLabelPosition(AdvCombo::TLabelPosition::lpTopLeft);

  form->Show();
  Window window = XWindowOf(form);
  // Mapping a window is asynchronous under X, so the shot has to wait until the window is
  // viewable.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  PumpBriefly();
  // The row stores 2 and the second caption shows, so stored values count from 1 here; taken as a
  // zero-based index, 2 would give the third.
  EXPECT_EQ(active->GetComboText(), u"Неактивен");

  cairo_surface_t* shot = Screenshot(Test, window, ScreenshotPath("db-edit-combos.png"));
  ASSERT_NE(shot, nullptr);
  // The flat combo's position is relative to its panel, so both offsets are added: 260 + 20 + 150
  // = 430 across and 10 + 40 + 12 = 62 down. The combo is given no colour of its own, so the green
  // expected is the panel's.
  TPoint inFlat{panel->Left() + flat->Left() + 150, panel->Top() + flat->Top() + 12};
  EXPECT_EQ(PixelAt(shot, inFlat.X, inFlat.Y), Rgb(clMoneyGreen)) << "the flat combo's colour";
  for (TControl* label : {static_cast<TControl*>(name->EditLabel()),
                          static_cast<TControl*>(active->ComboLabel())})
    EXPECT_GT(DarkPixels(shot, label->BoundsRect()), 5);
  EXPECT_GT(DarkPixels(shot, {name->Left() + 3, name->Top() + 3, name->Left() + 120,
                              name->Top() + 21}),
            10)
      << "the Cyrillic name";
  cairo_surface_destroy(shot);

  // Each combo dropped in turn; the list is a window of its own, so the root is shot.
  int index = 0;
  for (TAdvCustomCombo* combo : {flat, static_cast<TAdvCustomCombo*>(active)}) {
    combo->SetFocus();
    combo->SetDroppedDown(true);
    ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown() && combo->DropList(); }));
    PumpBriefly();
    // The root shot needs root coordinates. The band checked for ink runs from 2 to 48 pixels
    // below this corner.
    TPoint boxBottom = RootPointOf(form, combo, {0, combo->Height()});
    std::string file = index == 0 ? "db-combo-dropped-flat.png" : "db-combo-dropped.png";
    cairo_surface_t* root = Screenshot(Test, RootWindowOf(Test), ScreenshotPath(file));
    ASSERT_NE(root, nullptr);
    // The rows are below the box: text ink in the band under it, within the box's width.
    EXPECT_GT(DarkPixels(root, {boxBottom.X + 2, boxBottom.Y + 2, boxBottom.X + combo->Width() - 4,
                                boxBottom.Y + 3 * 16}),
              20);
    cairo_surface_destroy(root);
    // Closed before the next turn, so that one list's ink cannot count for the other combo.
    combo->SetDroppedDown(false);
    ++index;
  }
}

}  // namespace

// The lookup combo and the data-aware date picker on a real X server: a closed combo with its
// label and a dropped one (titles, sort glyph, hover, selection, stretched column), a drop-down
// opening upwards near the bottom of the screen, and pickers with a date, empty, disabled and
// with the calendar open.
#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/DBAdvDateTimePicker.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "tests/Common/MemDS_TestData.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using memds_test::UseStore;

// Shows lookup combos and date pickers over two in-memory datasets, persons and payments, and
// checks them by state and by pixels of the root window. A payment's client_id is looked up among
// the persons' ids, and the combo shows the name found. Each test first creates the form with
// ShowForm, then adds its controls, then calls ShowAndWait; the controls need the form as owner
// and parent. Drop-downs are windows of their own, so positions are translated to root coordinates
// before clicking or reading pixels.
class DBLookupDateGui : public TX11GuiTest {
 public:
  DBLookupDateGui() {
    UseStore(
        Persons,
        {{u"id", dtInteger}, {u"full_name", dtWideString, 60}, {u"address", dtWideString, 60}},
        {{Variant(int32_t{1}), Variant(String(u"Ана О'Нил \"Доброта\"")),
          Variant(String(u"Велес"))},
         {Variant(int32_t{2}), Variant(String(u"Марко Илиевски")), Variant(String(u"Битола"))},
         {Variant(int32_t{3}), Variant(String(u"Бојан Дарителов")), Variant(String(u"Струга"))},
         {Variant(int32_t{4}), Variant(String(u"Жанета Јовановска")), Variant(String(u"Охрид"))}});
    PersonSource.SetDataSet(&Persons);
    Persons.Open();
    UseStore(Payments,
             {{u"id", dtInteger}, {u"client_id", dtInteger}, {u"payment_date", dtDateTime}},
             {{Variant(int32_t{1}), Variant(int32_t{2}),
               Variant::FromDate(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0))}});
    PaymentSource.SetDataSet(&Payments);
    Payments.Open();
    // Fixes the date format, so the expected "05.03.2024" does not depend on the machine's locale.
    FormatSettings().ShortDateFormat = u"dd.mm.yyyy";
    FormatSettings().DateSeparator = u'.';
  }
  // The form goes before the session that holds it, and before the datasets it shows.
  void TearDown() override {
    delete Form;
    Form = nullptr;
    TX11GuiTest::TearDown();
  }
  // Makes a combo that shows the persons but stores their id in the payment. Both columns ask for
  // 150 of the 420 pixels of the drop-down; column 1, the address, is the one stretched over what
  // is left.
  TAdvDBLookupComboBox* MakeCombo(int top, const String& caption) {
    auto* combo = new TAdvDBLookupComboBox(Form);
    combo->SetParent(Form);
    combo->SetBounds(20, top, 320, 24);
    for (auto [field, title] :
         {std::pair{u"full_name", u"Назив"}, std::pair{u"address", u"Адреса"}}) {
      TDBColumnItem* column = combo->Columns()->Add();
      column->SetListField(field);
      column->SetTitle(title);
      column->SetWidth(150);
    }
    combo->SetKeyField(u"id");
    combo->SetEditorEnabled(false);
    combo->DropWidth = 420;
    combo->DropHeight = 150;
    combo->DropSizeable = true;
    combo->DropStretchColumn = 1;
    combo->DropSorted = true;
    combo->SetListSource(&PersonSource);
    combo->SetDataSource(&PaymentSource);
    combo->SetDataField(u"client_id");
    combo->SetLabelCaption(caption);
    combo->SetLabelPosition(AdvDBLookupComboBox::TLabelPosition::lpTopCenter);
    return combo;
  }
  // Creates and places the form without showing it, so that controls can be added before
  // ShowAndWait makes it visible.
  void ShowForm(const TRect& bounds) {
    Application->CreateForm(Form);
    Form->SetCaption(u"Донација");
    Form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  void ShowAndWait() {
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
    PumpBriefly();
  }

  TMemDataSet Persons{nullptr};
  TMemDataSet Payments{nullptr};
  TDataSource PersonSource{nullptr};
  TDataSource PaymentSource{nullptr};
  TForm* Form = nullptr;
};

TEST_F(DBLookupDateGui, AClosedComboWithItsLabelAndADroppedOne) {
  ShowForm(Bounds(40, 40, 420, 150));
  TAdvDBLookupComboBox* closed = MakeCombo(36, u"Донатор");
  TAdvDBLookupComboBox* dropped = MakeCombo(96, u"Фактурирал");
  ShowAndWait();
  EXPECT_EQ(closed->Text(), u"Марко Илиевски");
  closed->SetFocus();
  dropped->SetFocus();
  dropped->ShowLookupDropDown(true);
  ASSERT_TRUE(PumpUntil(
      [&] { return dropped->DroppedDown() && Viewable(XWindowOf(dropped->DropForm())); }));
  // Sorted by the address (a title click), the pointer resting on another row than the selection.
  TInplaceStringGrid* grid = dropped->DropGrid();
  // Row 0 of the grid holds the titles, so this is the title of the address column and the data
  // starts at row 1.
  const TRect title = grid->CellRect(1, 0);
  ClickAt(RootPointOf(Form, grid, {title.Left + 10, title.Top + 5}));
  PumpBriefly();
  EXPECT_EQ(dropped->SortColumnIndex(), 1);
  // The payment's person lives in Битола, which sorted by address comes first (row 1) or, in
  // descending order, last (row 4). Row 3 is therefore another row than the selected one in either
  // direction.
  const TRect hover = grid->CellRect(0, 3);
  const TPoint over = RootPointOf(Form, grid, {hover.Left + 20, hover.Top + 5});
  FakeMotion(Test, over.X, over.Y);
  // Makes sure the server has handled the faked motion before the program's events are pumped.
  Sync(Test);
  PumpBriefly();
  EXPECT_EQ(dropped->HoverRow(), 3);
  EXPECT_GT(grid->ColWidths(1), 150) << "the address column fills the width";

  cairo_surface_t* root =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("db-lookup-combo.png"));
  ASSERT_NE(root, nullptr);
  const TPoint label = RootPointOf(Form, closed->AttachedLabel(), {0, 0});
  EXPECT_GT(DarkPixels(root, {label.X, label.Y, label.X + closed->AttachedLabel()->Width(),
                              label.Y + closed->AttachedLabel()->Height()}),
            5)
      << "the label above the closed combo";
  const TPoint text = RootPointOf(Form, closed, {4, 4});
  EXPECT_GT(DarkPixels(root, {text.X, text.Y, text.X + 120, text.Y + 14}), 10)
      << "the Cyrillic name";
  // The row is asked of the grid because sorting may have moved the selection.
  const TPoint selected = RootPointOf(
      Form, grid,
      {grid->CellRect(0, grid->Row()).Left + 60, grid->CellRect(0, grid->Row()).Top + 10});
  EXPECT_EQ(PixelAt(root, selected.X, selected.Y), Rgb(clHighlight)) << "the selected row";
  cairo_surface_destroy(root);
  // Closed here so that the drop-down is gone before TearDown deletes the form that owns its
  // combo.
  dropped->CloseLookupDropDown();
  PumpBriefly();
}

TEST_F(DBLookupDateGui, NearTheBottomTheDropDownOpensUpwards) {
  const int screenHeight = ScreenHeight(Test);
  // The form starts 140 pixels above the bottom and the combo ends 36 + 24 = 60 pixels into it,
  // which leaves at most 80 below. The drop-down is 150 high, so it cannot fit there.
  ShowForm(Bounds(40, screenHeight - 140, 420, 100));
  TAdvDBLookupComboBox* combo = MakeCombo(36, u"Донатор");
  ShowAndWait();
  combo->SetFocus();
  combo->ShowLookupDropDown(true);
  ASSERT_TRUE(
      PumpUntil([&] { return combo->DroppedDown() && Viewable(XWindowOf(combo->DropForm())); }));
  PumpBriefly();
  // The drop-down's lower edge may touch the combo's top edge but not pass it; the + 1 lets the
  // two be equal.
  EXPECT_LT(combo->DropForm()->Top() + combo->DropForm()->Height(), combo->ClientOrigin().Y + 1);
  cairo_surface_t* root =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("db-lookup-up.png"));
  ASSERT_NE(root, nullptr);
  cairo_surface_destroy(root);
  combo->CloseLookupDropDown();
  PumpBriefly();
}

TEST_F(DBLookupDateGui, PickersWithADateEmptyDisabledAndTheCalendarOpen) {
  ShowForm(Bounds(40, 40, 480, 300));
  // Both datasets name their date column payment_date, so one helper serves either source.
  auto picker = [&](int top, TDataSource* source) {
    auto* p = new ZAraDEZiraVeraZozodi(Form);
    p->SetParent(Form);
    p->SetBounds(20, top, 200, 24);
    p->SetKind(TAdvDateTimeKind::dkDate);
    p->SetDataSource(source);
    p->SetDataField(u"payment_date");
    return p;
  };
  // Not a dataset without rows: it holds one record whose date is NULL, which the picker must show
  // as empty.
  TMemDataSet empty{nullptr};
  UseStore(empty, {{u"id", dtInteger}, {u"payment_date", dtDateTime}},
           {{Variant(int32_t{1}), Variant::Null()}});
  TDataSource emptySource{nullptr};
  emptySource.SetDataSet(&empty);
  empty.Open();
  ZAraDEZiraVeraZozodi* dated = picker(20, &PaymentSource);
  ZAraDEZiraVeraZozodi* blank = picker(60, &emptySource);
  ZAraDEZiraVeraZozodi* disabled = picker(100, &PaymentSource);
  disabled->SetEnabled(false);
  // The lowest picker is the one opened, so a calendar that drops downwards leaves the others
  // visible for the shot.
  ZAraDEZiraVeraZozodi* open = picker(140, &PaymentSource);
  ShowAndWait();
  EXPECT_EQ(dated->Text(), u"05.03.2024");
  EXPECT_TRUE(blank->Empty());
  open->SetFocus();
  open->SetDroppedDown(true);
  ASSERT_TRUE(PumpUntil([&] { return open->DroppedDown(); }));
  PumpBriefly();
  cairo_surface_t* root =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("db-date-picker.png"));
  ASSERT_NE(root, nullptr);
  const TPoint blankText = RootPointOf(Form, blank, {4, 4});
  // Not one dark pixel is allowed where a date would be drawn; the same area of the dated picker
  // must hold more than 10, which shows that the area is the right one.
  EXPECT_EQ(DarkPixels(root, {blankText.X, blankText.Y, blankText.X + 100, blankText.Y + 14}), 0)
      << "an empty picker shows no date";
  const TPoint datedText = RootPointOf(Form, dated, {4, 4});
  EXPECT_GT(DarkPixels(root, {datedText.X, datedText.Y, datedText.X + 100, datedText.Y + 14}), 10);
  cairo_surface_destroy(root);
  open->SetDroppedDown(false);
  // This picker is bound to a source and dataset local to the test, which end before TearDown
  // deletes the form, so it has to go first. The others use the fixture's datasets and can stay
  // until then.
  delete blank;
  empty.Close();
}

}  // namespace

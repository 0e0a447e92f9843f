// The grid drop-down on a real X server: the popup list with Cyrillic items, its header and the
// glyph of a header-click sort; then the list narrowed by Cyrillic letters typed through the
// server's keyboard.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using namespace AdvCustomGridDropDown;

// The helpers work in one order: MakeForm, MakeDropDown, Show, and OpenPopup only once the form's
// window is viewable, because the button is found by its place on the root window and clicked
// there as a user would click it.
class GridDropDownGui : public TX11GuiTest {
 public:
  TForm* MakeForm() {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(u"Членови");
    form->SetBoundsRect(Bounds(60, 60, 460, 120));
    return form;
  }
  TAdvGridDropDown* MakeDropDown(TForm* form) {
    auto* dropDown = new TAdvGridDropDown(form);
    dropDown->SetParent(form);
    dropDown->SetBounds(20, 30, 280, 22);
    // With both bars hidden the grid starts near the top of the popup, so cell rectangles of the
    // grid can be used on a screenshot of the whole popup.
    dropDown->DropDownHeader()->SetVisible(false);
    dropDown->DropDownFooter()->SetVisible(false);
    dropDown->Sorting = TGridSorting::gsSingleColumn;
    struct Col {
      const char16_t* Header;
      int Width;
    } columns[] = {{u"Име", 110}, {u"Град", 90}, {u"Улога", 110}};
    for (const Col& c : columns) {
      TDropDownColumn* column = dropDown->Columns()->Add();
      column->Header = c.Header;
      column->Width = c.Width;
    }
    struct Row {
      const char16_t* Name;
      const char16_t* Town;
      const char16_t* Role;
    } rows[] = {{u"Гордана", u"Скопје", u"претседател"}, {u"Ана", u"Битола", u"благајник"},
                {u"бојана", u"Охрид", u"член"},          {u"Драган", u"Штип", u"волонтер"},
                {u"Бобан", u"Куманово", u"член"},        {u"Весна", u"Прилеп", u"секретар"}};
    for (const Row& r : rows) {
      TDropDownItem* item = dropDown->Items()->Add();
      for (const char16_t* text : {r.Name, r.Town, r.Role}) item->Text()->Add(text);
    }
    dropDown->BuildLookupList();
    return dropDown;
  }
  Window OpenPopup(TForm* form, TAdvGridDropDown* dropDown) {
    TDropDownEditButton* button = dropDown->DropDownButton();
    ClickAt(RootPointOf(form, button, {button->Width() / 2, button->Height() / 2}));
    // DroppedDown() is asked first, so the popup's window is looked up only after the control
    // reports itself open. The result of the wait is not passed on, which is why the tests assert
    // DroppedDown() themselves.
    Window popup = 0;
    PumpUntil([&] {
      return dropDown->DroppedDown() && Viewable(popup = XWindowOf(dropDown->DropDownForm()));
    });
    PumpBriefly();
    return popup;
  }
};

TEST_F(GridDropDownGui, TheListSortedByAHeaderClick) {
  TForm* form = MakeForm();
  TAdvGridDropDown* dropDown = MakeDropDown(form);
  // Item 2 is бојана. It is chosen before the popup opens, so the sort has a chosen row to keep.
  dropDown->SetItemIndex(2);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  const Window popup = OpenPopup(form, dropDown);
  ASSERT_TRUE(dropDown->DroppedDown());
  TAdvColGrid* grid = dropDown->GetColGrid();

  // A click on the name header sorts by it; the chosen item stays chosen.
  const TRect header = grid->CellRect(0, 0);
  ClickAt(RootPointOf(form, grid, {(header.Left + header.Right) / 2, header.Top + 8}));
  ASSERT_TRUE(PumpUntil([&] { return grid->SortSettings()->Column() == 0; }));
  PumpBriefly();
  // Row 0 is the header, so the first name stands in row 1. ItemIndex() counts in the order the
  // items were added and stays 2, while the row of бојана has to be asked from the grid.
  EXPECT_EQ(grid->Cells(0, 1), u"Ана");
  EXPECT_EQ(grid->Cells(0, grid->Row()), u"бојана");
  EXPECT_EQ(dropDown->ItemIndex(), 2);

  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("grid-drop-down.png"));
  ASSERT_NE(shot, nullptr);
  // The count stops 20 pixels short of the header's right edge, so marks drawn there do not pass
  // for text.
  EXPECT_GT(DarkPixels(shot, {4, 4, header.Right - 20, header.Bottom - 4}), 10)
      << "the header text";
  const TRect first = grid->CellRect(0, 1);
  EXPECT_GT(DarkPixels(shot, {first.Left + 2, first.Top + 2, first.Right, first.Bottom - 2}), 10)
      << "the first name";
  cairo_surface_destroy(shot);
}

TEST_F(GridDropDownGui, TheListNarrowedByTypedCyrillic) {
  TForm* form = MakeForm();
  TAdvGridDropDown* dropDown = MakeDropDown(form);
  dropDown->LookupMethod = TLookupMethod::lmNarrowDown;
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  const Window popup = OpenPopup(form, dropDown);
  ASSERT_TRUE(dropDown->DroppedDown());
  TAdvColGrid* grid = dropDown->GetColGrid();
  // Six items and the header row.
  ASSERT_EQ(grid->RowCount(), 7);

  // "Б" keeps the names with a б in either case; "о" then keeps бојана and Бобан.
  PressKeySym(XK_Cyrillic_BE);
  PressKeySym(XK_Cyrillic_o);
  // Only бојана and Бобан contain a б, and both go on with о, so the count is 3 (the header and
  // two names) from the first letter on.
  ASSERT_TRUE(PumpUntil([&] { return grid->RowCount() == 3; })) << grid->RowCount();
  PumpBriefly();
  // The kept rows stay in item order, бојана (item 2) before Бобан (item 4), and the edit
  // completes to the first of them.
  EXPECT_EQ(grid->Cells(0, 1), u"бојана");
  EXPECT_EQ(grid->Cells(0, 2), u"Бобан");
  EXPECT_EQ(dropDown->Text(), u"бојана");

  cairo_surface_t* shot = Screenshot(Test, popup, ScreenshotPath("grid-drop-down-narrow.png"));
  ASSERT_NE(shot, nullptr);
  const TRect second = grid->CellRect(0, 2);
  EXPECT_GT(DarkPixels(shot, {second.Left + 2, second.Top + 2, second.Right, second.Bottom - 2}),
            10)
      << "the second kept name";
  cairo_surface_destroy(shot);
}

}  // namespace

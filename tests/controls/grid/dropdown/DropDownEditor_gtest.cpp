// A grid drop-down cell editor on a real X server: the edit opened over a cell of a grid with
// Cyrillic texts, its list dropped down with Cyrillic rows, a row chosen by the keyboard and
// stored in the cell.
#include <algorithm>

// The editor is reached through its drop-down base: the editors' header and Xlib both name Time.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridDropDownCellGui : public TX11GuiTest {};

TEST_F(GridDropDownCellGui, TheListOpenOverTheEditedCell) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Задачи");
  form->SetBoundsRect(Bounds(60, 60, 520, 300));
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetBounds(10, 10, 490, 240);
  grid->SetColCount(3);
  grid->SetRowCount(6);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 200);
  grid->SetColWidths(2, 200);
  const char16_t* headers[] = {u"Бр.", u"Одговорен", u"Задача"};
  for (int c = 0; c < 3; ++c) grid->SetCells(c, 0, headers[c]);
  const char16_t* people[] = {u"Ана", u"Гордана", u"", u"бојана", u"Драган"};
  const char16_t* tasks[] = {u"записник", u"каса", u"покана", u"сала", u"печат"};
  for (int r = 1; r < 6; ++r) {
    grid->SetCells(0, r, IntToStr(r));
    grid->SetCells(1, r, people[r - 1]);
    grid->SetCells(2, r, tasks[r - 1]);
  }
  grid->SetOptions(grid->Options() << goEditing);
  grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& type) {
    if (ACol == 1) type = TEditorType::edAdvGridDropDown;
  };
  grid->GetAdvGridDropDownEditor();
  AdvCustomGridDropDown::TCustomAdvGridDropDown* editor = nullptr;
  for (int i = 0; i < grid->ComponentCount() && !editor; ++i)
    editor = dynamic_cast<AdvCustomGridDropDown::TCustomAdvGridDropDown*>(grid->Components(i));
  ASSERT_NE(editor, nullptr);
  editor->DropDownHeader()->SetVisible(false);
  editor->DropDownFooter()->SetVisible(false);
  editor->SetDropDownWidth(260);
  for (auto [header, width] : {std::pair{u"Име", 120}, std::pair{u"Град", 110}}) {
    auto* column = editor->Columns()->Add();
    column->Header = header;
    column->Width = width;
  }
  for (auto [name, town] : {std::pair{u"Ана", u"Скопје"}, std::pair{u"бојана", u"Битола"},
                            std::pair{u"Гордана", u"Охрид"}, std::pair{u"Драган", u"Штип"},
                            std::pair{u"Љубица", u"Прилеп"}}) {
    auto* item = editor->Items()->Add();
    item->Text()->Add(name);
    item->Text()->Add(town);
  }
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  grid->SetFocus();
  grid->FocusCell(1, 1);
  PumpBriefly();

  PressKeySym(XK_F2);
  ASSERT_TRUE(PumpUntil([&] { return editor->Visible(); }));
  EXPECT_EQ(editor->ItemIndex(), 0);
  PressKeySym(XK_F4);
  Window popup = 0;
  ASSERT_TRUE(PumpUntil([&] {
    return editor->DroppedDown() && Viewable(popup = XWindowOf(editor->DropDownForm()));
  }));
  PumpBriefly();

  // The form and the list below the cell, in one picture of the screen.
  const TPoint formAt = RootPointOf(form, form, {0, 0});
  const TPoint popupAt = RootPointOf(form, editor->DropDownForm(), {0, 0});
  const TRect area{formAt.X, formAt.Y,
                   std::max(formAt.X + form->ClientWidth(), popupAt.X + editor->DropDownForm()->Width()),
                   std::max(formAt.Y + form->ClientHeight(), popupAt.Y + editor->DropDownForm()->Height())};
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test),
                                     ScreenshotPath("grid-drop-down-cell.png"), area);
  ASSERT_NE(shot, nullptr);
  AdvCustomGridDropDown::TAdvColGrid* list = editor->GetColGrid();
  const TPoint listAt = RootPointOf(form, list, {0, 0});
  const TRect second = list->CellRect(0, 2);
  EXPECT_GT(DarkPixels(shot, {listAt.X - area.Left + second.Left + 2, listAt.Y - area.Top + second.Top + 2,
                              listAt.X - area.Left + second.Right, listAt.Y - area.Top + second.Bottom - 2}),
            10)
      << "the second name in the list";
  const TPoint editAt = RootPointOf(form, editor, {0, 0});
  EXPECT_GT(DarkPixels(shot, {editAt.X - area.Left + 2, editAt.Y - area.Top + 2,
                              editAt.X - area.Left + 60, editAt.Y - area.Top + editor->Height() - 2}),
            5)
      << "the cell's text in the edit";
  cairo_surface_destroy(shot);

  // Down and Enter in the list choose the next name and end the edit with it.
  PressKeySym(XK_Down);
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !editor->Visible(); }));
  EXPECT_EQ(UTF8Encode(grid->Cells(1, 1)), "бојана");
  EXPECT_FALSE(editor->DroppedDown());
}

}  // namespace

// Typing into grid cells on a real X server through XTest: the column widens with Cyrillic text,
// typed keys are completed from the grid's lookup list with the completed rest selected, and a
// refused combo value shows its balloon on the combo's edit part.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/Editors.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class GridTypingGui : public TX11GuiTest {};

TEST_F(GridTypingGui, TheColumnWidensWithCyrillicTextAndTypedKeysAreCompleted) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Довршување од листа");
  form->SetBounds(40, 40, 520, 200);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 490, 170);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(4);
  grid->SetRowCount(5);
  grid->SetColWidths(0, 20);
  grid->SetColWidths(1, 150);
  grid->SetColWidths(2, 60);
  grid->SetColWidths(3, 120);
  const char16_t* headers[] = {u"", u"Град", u"Опис", u"Овошје"};
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, headers[c]);
  grid->SetLookup(true);
  // Latin names: the X back end sends a key's going down and up only for keys whose character
  // the US layout types, and completion follows a key's release.
  for (const char16_t* city : {u"Bitola", u"Skopje", u"Struga", u"Ohrid"})
    grid->LookupItems()->Add(city);
  grid->SizeWhileTyping()->SetWidth(true);
  grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& type) {
    type = col == 3 ? TEditorType::edComboEdit : TEditorType::edNormal;
  };
  grid->SetOptions(grid->Options() << goEditing);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  // A description wider than its column: the column follows the text.
  grid->SetFocus();
  grid->FocusCell(2, 1);
  PumpBriefly();
  const int narrow = grid->ColWidths(2);
  // It ends in digits: the last key's release sizes the column to the whole text.
  TypeText(*this, u"езеро и град 1979");
  ASSERT_TRUE(PumpUntil([&] { return grid->ColWidths(2) > narrow; }));
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !grid->EditorMode(); }));
  EXPECT_EQ(UTF8Encode(grid->Cells(2, 1)), "езеро и град 1979");
  EXPECT_GE(grid->ColWidths(2), grid->Canvas()->TextWidth(grid->Cells(2, 1)));

  // "st" completes to the first city starting so, the rest selected.
  grid->SetFocus();
  grid->FocusCell(1, 2);
  PumpBriefly();
  PressKeySym(XK_s);
  PumpBriefly();
  PressKeySym(XK_t);
  PumpBriefly();
  TInplaceEdit* editor = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    editor = grid->InplaceEditor();
    return editor && editor->Visible() && editor->Text() == u"struga";
  })) << (editor ? UTF8Encode(editor->Text()) : std::string("no editor"));
  EXPECT_EQ(UTF8Encode(editor->Text()), "struga");
  EXPECT_EQ(editor->SelStart(), 2);
  EXPECT_EQ(editor->SelLength(), 4);
  PumpBriefly();
  EXPECT_GT(ShootFormControl(*this, "grid-lookup-completion.png", form, editor), 0)
      << "the completed text shows in the editor";
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !grid->EditorMode(); }));
  EXPECT_EQ(UTF8Encode(grid->Cells(1, 2)), "struga");
}

TEST_F(GridTypingGui, ARefusedComboValueShowsTheBalloonOnItsEditPart) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Неважечка вредност");
  form->SetBounds(40, 40, 420, 200);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 390, 110);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetColWidths(0, 20);
  grid->SetColWidths(1, 150);
  grid->SetColWidths(2, 150);
  grid->SetGridCell(1, 0, u"Овошје");
  grid->SetGridCell(1, 1, u"јаболко");
  grid->GridCombo()->Items()->Add(u"јаболко");
  grid->GridCombo()->Items()->Add(u"круша");
  grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& type) {
    type = col == 1 ? TEditorType::edComboEdit : TEditorType::edNormal;
  };
  grid->SetInvalidEntryTitle(u"Непознато овошје");
  grid->SetInvalidEntryText(u"Изберете од листата");
  grid->SetInvalidEntryIcon(TInvalidEntryIcon::ieWarning);
  grid->OnCellValidate = [grid](TObject*, int, int, String& value, bool& valid) {
    valid = grid->GridCombo()->Items()->IndexOf(value) >= 0;
  };
  grid->SetOptions(grid->Options() << goEditing);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  grid->SetFocus();
  grid->FocusCell(1, 1);
  PumpBriefly();
  TypeText(*this, u"слива");
  TGridCombo* combo = grid->GridCombo();
  ASSERT_TRUE(PumpUntil([&] { return combo->Visible() && combo->Text() == u"слива"; }));
  // What the combo's Enter does: store and validate; the value is refused.
  grid->SetEditorCellText(combo->Text());
  EXPECT_FALSE(grid->ValidateCell(combo->Text()));
  TCustomEdit* edit = combo->EditControl();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return edit->BalloonTipWindow() && IsWindowVisible(edit->BalloonTipWindow());
  }));
  EXPECT_EQ(UTF8Encode(edit->BalloonTitle()), "Непознато овошје");
  EXPECT_EQ(UTF8Encode(grid->Cells(1, 1)), "јаболко");
  PumpBriefly();
  int rootX = 0, rootY = 0;
  TranslateToRoot(Test, XWindowOf(form), 0, 0, &rootX, &rootY);
  cairo_surface_t* shot = Screenshot(
      Test, RootWindowOf(Test), ScreenshotPath("grid-combo-balloon.png"),
      Rect(rootX, rootY, rootX + form->ClientWidth(), rootY + form->ClientHeight() + 60));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
}

}  // namespace

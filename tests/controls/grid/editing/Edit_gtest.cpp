// Typing into grid cells on a real X server: Cyrillic keys synthesized through XTest reach the
// default cell editor, which applies its column's editor type (upper case, mixed case), and the
// picture shows the editor open on a right-aligned two-line cell beside a password cell.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Both tests follow one path: build a form with a single grid, wait until its window is viewable,
// type into cells, compare the stored text, then look for dark pixels in a screenshot. Synthesized
// keys arrive as events through the X server, so a result is awaited with PumpUntil before it is
// read. Keys go to whichever control has the focus, hence the grid and the cell are focused before
// typing. The screenshots are cut to the form's client area, so pixel checks first convert grid or
// screen positions to that origin.
class GridEditGui : public TX11GuiTest {};

TEST_F(GridEditGui, CyrillicTypedIntoCellsOfSeveralEditorTypes) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Уредување на ќелии");
  form->SetBounds(40, 40, 520, 220);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 490, 190);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(5);
  grid->SetRowCount(4);
  grid->SetColWidths(0, 20);
  for (int c = 1; c < 5; ++c) grid->SetColWidths(c, 115);
  grid->SetRowHeights(2, 44);
  grid->Multilinecells = true;
  const char16_t* headers[] = {u"", u"Обично", u"Големи букви", u"Име и презиме", u"Лозинка"};
  for (int c = 0; c < 5; ++c) grid->SetGridCell(c, 0, headers[c]);
  grid->SetGridCell(1, 2, u"прв ред\r\nвтор ред");
  grid->SetGridCell(4, 2, u"тајна");
  // The array is indexed by column, so it must keep one entry for each of the five columns, the
  // narrow column 0 included.
  grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& type) {
    const TEditorType types[] = {TEditorType::edNormal, TEditorType::edNormal,
                                 TEditorType::edUpperCase, TEditorType::edMixedCase,
                                 TEditorType::edPassword};
    type = types[col];
  };
  // This handler and the password one receive row before column, the reverse of OnGetEditorType.
  // All are plain ints, so a swap would compile and right-align column 2 of row 1 instead.
  grid->OnGetAlignment = [](TObject*, int row, int col, TAlignment& h, TVAlignment&) {
    if (col == 1 && row == 2) h = taRightJustify;
  };
  grid->OnIsPasswordCell = [](TObject*, int row, int col, bool& password) {
    password = col == 4 && row == 2;
  };
  grid->SetOptions(grid->Options() << goEditing);
  form->Show();
  // X refuses the input focus to a window that is not viewable, so no key may be sent before this.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  struct TCase {
    int Col;
    const char16_t* Typed;
    const char16_t* Stored;
  };
  const TCase cases[] = {
      {1, u"жаба", u"жаба"},
      {2, u"жаба", u"ЖАБА"},
      {3, u"марија петрова", u"Марија Петрова"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    grid->SetFocus();
    grid->FocusCell(c.Col, 1);
    PumpBriefly();
    TypeText(*this, c.Typed);
    // No call opens the editor here: the first typed key has to do it.
    ASSERT_TRUE(PumpUntil([&] { return grid->EditorMode(); }));
    PressKeySym(XK_Return);
    // Enter stores the text as it closes the editor; reading the cell before that could still find
    // the old content.
    ASSERT_TRUE(PumpUntil([&] { return !grid->EditorMode(); }));
    EXPECT_EQ(UTF8Encode(grid->Cells(c.Col, 1)), UTF8Encode(c.Stored));
  }

  // The editor open on the right-aligned two-line cell.
  grid->SetFocus();
  grid->FocusCell(1, 2);
  // Opened by a call because a typed key would replace the two lines the picture needs.
  grid->ShowInplaceEdit();
  ASSERT_TRUE(PumpUntil([&] { return grid->InplaceEditor() && grid->InplaceEditor()->Visible(); }));
  auto* editor = dynamic_cast<TAdvInplaceEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->VAlign());
  PumpBriefly();

  int rootX = 0, rootY = 0;
  // The shot is taken from the root window, so the form's client corner is needed in root
  // coordinates.
  TranslateToRoot(Test, XWindowOf(form), 0, 0, &rootX, &rootY);
  cairo_surface_t* shot =
      Screenshot(Test, RootWindowOf(Test), ScreenshotPath("grid-inplace-edit.png"),
                 Rect(rootX, rootY, rootX + form->ClientWidth(), rootY + form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  // The right-aligned text sits at the editor's right: its right half holds dark pixels.
  const TRect cell = grid->CellRect(1, 2);
  const TPoint origin = form->ClientToScreen({0, 0});
  const TPoint at = grid->ClientToScreen(cell.TopLeft());
  const int x = at.X - origin.X, y = at.Y - origin.Y;
  // Half of a 115-pixel cell is 57 by integer division, so counting starts there. The two-pixel
  // inset leaves the cell's edges out, and exactly ten dark pixels still fail.
  EXPECT_GT(DarkPixels(shot, Rect(x + cell.Width() / 2, y + 2, x + cell.Width() - 2,
                                  y + cell.Height() - 2)),
            10);
  // A failed EXPECT does not leave the test, so the surface is released in that case too.
  cairo_surface_destroy(shot);
}

// The wide edit and the combo edit get the Cyrillic typed on their cells, the first letter
// included; a refused value reopens the editor under the invalid-entry balloon.
TEST_F(GridEditGui, SpecialEditorsTakeTypedCyrillicAndARefusalShowsTheBalloon) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Посебни уредувачи");
  form->SetBounds(40, 40, 470, 200);
  form->SetColor(clWhite);
  auto* grid = new TZozIvozedOrer(form);
  grid->SetParent(form);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(10, 10, 390, 120);
  grid->Font()->SetName(u"DejaVu Sans");
  grid->Font()->SetSize(9);
  grid->FixedFont()->SetName(u"DejaVu Sans");
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetColWidths(0, 20);
  for (int c = 1; c < 4; ++c) grid->SetColWidths(c, 120);
  const char16_t* headers[] = {u"", u"Широк текст", u"Список", u"Број"};
  for (int c = 0; c < 4; ++c) grid->SetGridCell(c, 0, headers[c]);
  grid->OnGetEditorType = [](TObject*, int col, int, TEditorType& type) {
    type = col == 1   ? TEditorType::edUniEdit
           : col == 2 ? TEditorType::edComboEdit
                      : TEditorType::edNormal;
  };
  grid->SetInvalidEntryTitle(u"Неважечки број");
  grid->SetInvalidEntryText(u"Внесете број од 1 до 9");
  grid->SetInvalidEntryIcon(TInvalidEntryIcon::ieError);
  // Only column 3 is restricted, to a single digit from 1 to 9: "7" passes, while "ж", "0" and
  // "12" fail. The size test comes first, so an empty value is refused without reading value[0].
  grid->OnCellValidate = [](TObject*, int col, int, String& value, bool& valid) {
    valid = col != 3 || (value.size() == 1 && value[0] >= u'1' && value[0] <= u'9');
  };
  grid->SetOptions(grid->Options() << goEditing);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));

  struct TCase {
    int Col;
    const char16_t* Typed;
  };
  const TCase cases[] = {
      {1, u"Ѓурѓица"},
      {2, u"Охрид"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Typed));
    grid->SetFocus();
    grid->FocusCell(c.Col, 1);
    PumpBriefly();
    TypeText(*this, c.Typed);
    // Declared outside the lambda, which captures it by reference, so the control found by the
    // last poll can be used afterwards.
    TWinControl* editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      editor = grid->EditState().ActiveEditorControl;
      return editor && editor->Visible();
    }));
    // A visible editor proves only that the first key arrived; later letters may still be queued.
    PumpBriefly();
    EXPECT_EQ(UTF8Encode(editor->Text()), UTF8Encode(c.Typed)) << "the first letter too";
    // Moving the focus back to the grid ends this edit, without Enter.
    grid->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return !editor->Visible(); }));
    // Column 1 is read back as wide text, the combo's column as ordinary cell text.
    const String stored = c.Col == 1 ? grid->GetCellWideText(1, 1) : grid->Cells(2, 1);
    EXPECT_EQ(UTF8Encode(stored), UTF8Encode(c.Typed));
  }

  // A refused number: the editor reopens with the balloon below it.
  grid->SetFocus();
  grid->FocusCell(3, 2);
  PumpBriefly();
  TypeText(*this, u"ж");
  ASSERT_TRUE(PumpUntil([&] { return grid->EditorMode(); }));
  // Unlike the accepted edits, this one is not followed by a wait for the editor to close, since
  // the refusal reopens it; the balloon is the sign awaited.
  PressKeySym(XK_Return);
  auto* editor = dynamic_cast<TCustomEdit*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return editor->BalloonTipWindow() && IsWindowVisible(editor->BalloonTipWindow());
  }));
  EXPECT_EQ(UTF8Encode(editor->BalloonTitle()), "Неважечки број");
  // ieError, set on the grid above, reaches the edit as icon number 3.
  EXPECT_EQ(editor->BalloonIcon(), 3);
  PumpBriefly();
  int rootX = 0, rootY = 0;
  TranslateToRoot(Test, XWindowOf(form), 0, 0, &rootX, &rootY);
  cairo_surface_t* shot = Screenshot(
      Test, RootWindowOf(Test), ScreenshotPath("grid-validation-balloon.png"),
      Rect(rootX, rootY, rootX + form->ClientWidth(), rootY + form->ClientHeight()));
  ASSERT_NE(shot, nullptr);
  // The balloon's window lies below the editor and is drawn: dark text pixels inside it.
  TRect tip;
  GetWindowRect(editor->BalloonTipWindow(), &tip);
  // Both sides are screen coordinates. One pixel of overlap is tolerated: with the editor's bottom
  // at 200, a balloon top of 199 passes and 198 fails.
  EXPECT_GE(tip.Top, editor->ClientToScreen({0, editor->Height()}).Y - 1);
  const TPoint origin = form->ClientToScreen({0, 0});
  // The four-pixel inset keeps the balloon's border from being counted as text.
  EXPECT_GT(DarkPixels(shot, Rect(tip.Left - origin.X + 4, tip.Top - origin.Y + 4,
                                  tip.Right - origin.X - 4, tip.Bottom - origin.Y - 4)),
            10);
  cairo_surface_destroy(shot);
}

}  // namespace

// The grid's form controls in cell markup and its header cell editor on a real X server: a click
// on an edit control in a Cyrillic cell opens it, typed text goes back into the markup, and a
// header cell is edited in place; each is photographed while open.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/FormControls.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Builds a small grid in a real X window, drives it with pointer and key events, and reads the
// result from the cell text. MakeGrid comes first in each test, since Form and Grid are null until
// it has run, and it waits for the window to be viewable. A test then opens an editor, waits until
// it is both visible and focused, appends text, takes a picture and presses Enter, which closes
// the editor and stores the value.
class GridFormControlsGui : public TX11GuiTest {
 public:
  void MakeGrid(const char16_t* caption) {
    Application->CreateForm(Form);
    Form->SetCaption(caption);
    Form->SetBounds(40, 40, 520, 220);
    Form->SetColor(clWhite);
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 490, 190);
    Grid->Font()->SetName(u"DejaVu Sans");
    Grid->Font()->SetSize(9);
    Grid->FixedFont()->SetName(u"DejaVu Sans");
    Grid->SetColCount(3);
    Grid->SetRowCount(4);
    Grid->SetColWidths(0, 20);
    Grid->SetColWidths(1, 150);
    Grid->SetColWidths(2, 300);
    Grid->SetRowHeights(1, 36);
    Grid->SetRowHeights(2, 36);
    Grid->SetGridCell(1, 0, u"Име");
    Grid->SetGridCell(2, 0, u"Податоци");
    Grid->SetGridCell(1, 1, u"Марија");
    Grid->SetGridCell(1, 2, u"Стефан");
    Grid->SetOptions(Grid->Options() << goEditing);
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  }
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TEST_F(GridFormControlsGui, AClickOpensTheEditOfAControlInACyrillicCell) {
  MakeGrid(u"Контроли во ќелии");
  Grid->SetGridCell(2, 1,
                    u"<CONTROL TYPE=\"EDIT\" ID=\"city\" VALUE=\"Охрид\" WIDTH=\"120\"> "
                    u"<CONTROL TYPE=\"CHECK\" ID=\"ok\" VALUE=\"TRUE\" WIDTH=\"20\"> член");
  Grid->SetGridCell(2, 2,
                    u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"Скопје\" WIDTH=\"120\"> "
                    u"<CONTROL TYPE=\"RADIO\" ID=\"r\" VALUE=\"TRUE\" WIDTH=\"20\"> "
                    u"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Бриши\" WIDTH=\"60\">");
  // The stored texts were written past the grid's repaint.
  Grid->Invalidate();
  Grid->SetFocus();
  PumpBriefly();
  const TRect cell = Grid->CellRect(2, 1);
  // The first control starts at the text inset, so 12 pixels further right falls inside its width
  // of 120. The point is turned into root window coordinates for the pointer.
  ClickAt(RootPointOf(Form, Grid, {cell.Left + Grid->CellTextInset.X + 12, cell.Top + 12}));
  TControlEdit* edit = Grid->ControlEdit();
  ASSERT_TRUE(PumpUntil([&] { return edit->Visible() && edit->Focused(); }));
  // With the caret at the end the typed text is appended, so "Охрид" becomes "Охрид и Струга".
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  PumpBriefly();
  TypeText(*this, u" и Струга");
  PumpBriefly();
  // The picture has to come before Enter, which hides the edit.
  EXPECT_GT(ShootFormControl(*this, "grid-html-form-controls.png", Form, edit), 30);
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !edit->Visible(); }));
  const String text = Grid->Cells(2, 1);
  // The first '>' closes the EDIT tag, so the CHECK tag and the plain text after it stay out of
  // the parse.
  const size_t end = text.find(u'>');
  ASSERT_NE(end, String::npos);
  EXPECT_EQ(UTF8Encode(ParseControlTag(text.substr(0, end + 1)).Value), "Охрид и Струга");
  // The last five UTF-16 units are the space and the four letters of the word; cutting before the
  // UTF-8 conversion keeps the count in letters, not bytes.
  EXPECT_EQ(UTF8Encode(text.substr(text.size() - 5)), " член");
}

TEST_F(GridFormControlsGui, AHeaderCellIsEditedInPlace) {
  MakeGrid(u"Уредување на заглавие");
  Grid->MouseActions()->SetFixedRowsEdit(TGridFixedCellEdit::fceDblClick);
  Grid->SetFocus();
  PumpBriefly();
  // The editor is opened by a direct call, so the double-click setting above is not exercised by a
  // pointer event.
  Grid->ShowFixedCellEditor(2, 0, false);
  TGridTransEdit* edit = Grid->TransEdit();
  ASSERT_TRUE(PumpUntil([&] { return edit->Visible() && edit->Focused(); }));
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  PumpBriefly();
  TypeText(*this, u" за членот");
  PumpBriefly();
  EXPECT_GT(ShootFormControl(*this, "grid-fixed-cell-editor.png", Form, edit), 30);
  PressKeySym(XK_Return);
  ASSERT_TRUE(PumpUntil([&] { return !edit->Visible(); }));
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 0)), "Податоци за членот");
}

}  // namespace

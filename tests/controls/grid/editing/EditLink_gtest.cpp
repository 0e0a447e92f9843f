// The grid's own cell editors on a real X server: a small edit link and the rich-text editor
// open over cells holding Cyrillic, each photographed with its typed text in place.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/RichEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "tests/controls/grid/editing/PlatformEditLink.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// A link on a platform edit that takes the cell's colour and font.
class TGuiEditLink : public advgridtest::TPlatformEditLink {
 public:
  explicit TGuiEditLink(TComponent* owner) : TPlatformEditLink(owner) {}
  // Assign copies the font's settings into the edit's own font, so the edit keeps no pointer to
  // the font it was handed.
  void SetCellProps(TColor color, TFont* font) override {
    Edit()->SetColor(color);
    Edit()->Font()->Assign(font);
  }
};

class GridCellEditorGui : public TX11GuiTest {
 public:
  // Returns void because ASSERT_TRUE needs it, so the tests read the form and the grid from the
  // two fields below.
  void MakeGrid(const char16_t* caption) {
    Application->CreateForm(Form);
    Form->SetCaption(caption);
    Form->SetBounds(40, 40, 460, 200);
    Form->SetColor(clWhite);
    // The form is the grid's owner as well as its parent, so it frees the grid and no test deletes
    // it.
    Grid = new TZozIvozedOrer(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 430, 170);
    Grid->Font()->SetName(u"DejaVu Sans");
    Grid->Font()->SetSize(9);
    Grid->FixedFont()->SetName(u"DejaVu Sans");
    Grid->SetColCount(3);
    Grid->SetRowCount(4);
    // The three widths add up to 20 + 200 + 190 = 410, which fits the grid's 430 without
    // scrolling.
    Grid->SetColWidths(0, 20);
    Grid->SetColWidths(1, 200);
    Grid->SetColWidths(2, 190);
    Grid->SetGridCell(1, 0, u"Град");
    Grid->SetGridCell(2, 0, u"Опис");
    Grid->SetOptions(Grid->Options() << goEditing);
    Form->Show();
    // X maps windows asynchronously, and a window that is not yet viewable cannot take the input
    // focus the tests need.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  }
  TForm* Form = nullptr;
  TZozIvozedOrer* Grid = nullptr;
};

TEST_F(GridCellEditorGui, TheEditLinkOpensOverACyrillicCell) {
  MakeGrid(u"Уредување преку врска");
  // The link lives on the stack without an owner, so the grid has to let go of it before the test
  // returns.
  TGuiEditLink link(nullptr);
  Grid->SetEditLink(&link);
  Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& type) {
    type = TEditorType::edCustom;
  };
  // The trailing space belongs to the expected result: typing after it gives "Охрид и Струга".
  Grid->SetGridCell(1, 1, u"Охрид и ");
  Grid->SetGridCell(1, 2, u"Битола");
  Grid->SetFocus();
  Grid->FocusCell(1, 1);
  Grid->ShowInplaceEdit();
  ASSERT_TRUE(PumpUntil([&] { return link.GetEditControl() && link.GetEditControl()->Focused(); }));
  auto* edit = dynamic_cast<TEdit*>(link.GetEditControl());
  ASSERT_NE(edit, nullptr);
  // Puts the caret after the 8 characters already there, so the typing appends instead of
  // replacing a selection.
  edit->SetSelStart(static_cast<int>(edit->Text().size()));
  PumpBriefly();
  TypeText(*this, u"Струга");
  PumpBriefly();
  EXPECT_GT(ShootFormControl(*this, "grid-cell-editor-edCustom.png", Form, link.GetEditControl()),
            30);
  PressKeySym(XK_Return);
  // The key travels through the X server, so the cell is read only once the grid reports the edit
  // as over.
  ASSERT_TRUE(PumpUntil([&] { return !Grid->EditState().EditActive(); }));
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "Охрид и Струга");
  Grid->SetEditLink(nullptr);
  Grid->OnGetEditorType = nullptr;
}

TEST_F(GridCellEditorGui, TheRichTextEditorOpensOverAFormattedCyrillicCell) {
  MakeGrid(u"Уредување на форматиран текст");
  Grid->SetRowHeights(1, 44);
  Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& type) {
    type = TEditorType::edRichEdit;
  };
  TRichCharFormat plain;
  plain.Name = u"DejaVu Sans";
  plain.Size = 9;
  TRichDocument doc = TRichDocument::FromPlainText(u"Езеро и стар град во ", plain);
  TRichCharFormat bold = plain;
  bold.Style << fsBold;
  bold.Color = clNavy;
  // The range covers the five letters of "Езеро". The bold format began as a copy of the plain
  // one, so replacing the whole format keeps font name and size.
  doc.ChangeCharFormat(0, 5, [&](TRichCharFormat& f) { f = bold; });
  // The cell holds the document as RTF source in its ordinary text.
  Grid->SetGridCell(2, 1, UTF8ToString(WriteRtf(doc)));
  Grid->SetFocus();
  Grid->FocusCell(2, 1);
  Grid->ShowInplaceEdit();
  TAdvRichEdit* editor = Grid->GetRichEditEditor();
  ASSERT_TRUE(PumpUntil([&] { return editor->Focused(); }));
  editor->SetSelStart(editor->Document().Length());
  PumpBriefly();
  TypeText(*this, u"Охрид");
  PumpBriefly();
  EXPECT_GT(ShootFormControl(*this, "grid-cell-editor-edRichEdit.png", Form, editor), 30);
  // This edit ends by losing the focus to the grid, not by a key.
  Grid->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return !Grid->EditState().EditActive(); }));
  // The cell holds RTF again, so it is parsed and only its plain text is compared, not the
  // formatting.
  EXPECT_EQ(ReadRtf(UTF8Encode(Grid->Cells(2, 1)), plain).PlainText(),
            u"Езеро и стар град во Охрид");
  Grid->OnGetEditorType = nullptr;
}

}  // namespace

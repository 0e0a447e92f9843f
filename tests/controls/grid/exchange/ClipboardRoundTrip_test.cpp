// Cells copied and pasted back, in the same grid and into another one: every text a person may
// hold in a cell (Cyrillic, quotes, line breaks inside the cell, blanks at either end, an empty
// last column) comes back exactly as it was.
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class TClipboardRoundTripTest : public TAdvGridTest {
 public:
  TClipboardRoundTripTest() {
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    Grid->SetColCount(6);
    Grid->SetRowCount(8);
    Clipboard()->SetAsText(u"");
  }
};

TEST_F(TClipboardRoundTripTest, CopiedCellsPasteBackExactly) {
  auto* other = new TTestAdvGrid(Form);
  other->SetParent(Form);
  other->SetOptions(other->Options() << goEditing);
  other->SetColCount(4);
  other->SetRowCount(5);
  const String cases[] = {
      u"Привет, мир",
      u"  пробелы с краёв  ",
      u"две\r\nстроки",
      u"ООО \"Ромашка\"\r\nг. Москва",
      u"\"в кавычках\"\r\nи дальше",
      u"конец строки\r\n",
      u"\"цитата\"",
      u"сказал \"да\"",
  };
  for (const String& text : cases) {
    SCOPED_TRACE(testing::PrintToString(UTF8Encode(text)));
    Grid->ClearAll();
    Grid->SetRowCount(8);
    other->ClearAll();
    other->SetRowCount(5);
    // A 2 x 2 block whose right column ends empty, pasted over cells that hold old text.
    Grid->SetGridCell(1, 1, text);
    Grid->SetGridCell(2, 1, u"б");
    Grid->SetGridCell(1, 2, u"в");
    Grid->SetGridCell(2, 2, u"");
    for (int c = 1; c <= 2; ++c)
      for (int r = 5; r <= 6; ++r) Grid->SetGridCell(c, r, u"старое");
    Grid->SetSelection({1, 1, 2, 2});
    Grid->CopyToClipboard();

    Grid->SetSelection({1, 5, 1, 5});
    Grid->PasteFromClipboard();
    EXPECT_EQ(Grid->GetGridCell(1, 5), text);
    EXPECT_EQ(Grid->GetGridCell(2, 5), u"б");
    EXPECT_EQ(Grid->GetGridCell(1, 6), u"в");
    EXPECT_EQ(Grid->GetGridCell(2, 6), u"");
    EXPECT_EQ(Grid->GetGridCell(1, 7), u"");
    EXPECT_EQ(Grid->RowCount(), 8);

    other->SetSelection({1, 1, 1, 1});
    other->PasteFromClipboard();
    EXPECT_EQ(other->GetGridCell(1, 1), text);
    EXPECT_EQ(other->GetGridCell(2, 1), u"б");
    EXPECT_EQ(other->GetGridCell(1, 2), u"в");
    EXPECT_EQ(other->GetGridCell(1, 3), u"");
  }
}

// Pasted over hidden rows and columns, a block lands in the cells the person sees; the hidden
// ones keep their text. Cut and pasted back, the block is as it was.
TEST_F(TClipboardRoundTripTest, APasteLandsInTheShownCellsOnly) {
  Fill(6, 8);
  Grid->SetSelection({1, 1, 2, 2});
  Grid->CutToClipboard();
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");
  Grid->PasteFromClipboard();
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(Grid->GetGridCell(c, r), Text(c, r));

  Clipboard()->SetAsText(u"а\tб\r\nв\tг\r\n");
  HideColumn(Grid, 4);
  HideRow(Grid, 5);  // real row 5: display row 5 is then real row 6
  Grid->SetSelection({3, 4, 3, 4});
  Grid->PasteFromClipboard();
  Grid->UnHideRowsAll();
  Grid->UnHideColumnsAll();
  Check();
  EXPECT_EQ(Grid->GetGridCell(3, 4), u"а");
  EXPECT_EQ(Grid->GetGridCell(5, 4), u"б");
  EXPECT_EQ(Grid->GetGridCell(3, 6), u"в");
  EXPECT_EQ(Grid->GetGridCell(5, 6), u"г");
  EXPECT_EQ(Grid->GetGridCell(4, 4), Text(4, 4));
  EXPECT_EQ(Grid->GetGridCell(4, 6), Text(4, 6));
  EXPECT_EQ(Grid->GetGridCell(3, 5), Text(3, 5));
  EXPECT_EQ(Grid->GetGridCell(5, 5), Text(5, 5));
  EXPECT_EQ(Grid->GetGridCell(3, 7), Text(3, 7));
  EXPECT_EQ(Grid->ColCount(), 6);
  EXPECT_EQ(Grid->RowCount(), 8);
}

// A cut that takes the grid's own cells along frees what the cut cells held, not what a hidden
// column between them holds.
TEST_F(TClipboardRoundTripTest, ACutLeavesTheHiddenCellsItDidNotTake) {
  Fill(6, 4);
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Grid->AddCheckBox(2, 1, true, false);
  Grid->GetCellProperties(2, 2)->SetBrushColor(clLime);
  Grid->GetCellProperties(3, 2)->SetBrushColor(clLime);
  HideColumn(Grid, 2);
  Grid->SetSelection({1, 1, 2, 2});  // real columns 1 and 3
  Grid->CutToClipboard();
  Grid->UnHideColumnsAll();
  Check();
  bool state = false;
  EXPECT_TRUE(Grid->GetCheckBoxState(2, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(Grid->HasCellProperties(2, 2));
  EXPECT_FALSE(Grid->HasCellProperties(3, 2));
  EXPECT_EQ(Grid->GetGridCell(2, 2), Text(2, 2));
  EXPECT_EQ(Grid->GetGridCell(3, 2), u"");
}

}  // namespace
}  // namespace advgridtest

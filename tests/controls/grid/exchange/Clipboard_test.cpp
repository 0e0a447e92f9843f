// Copy, cut and paste of the string grid on the in-memory clipboard: the text a selection gives,
// the grid's own cells next to it, pasted text with and without growth, the smart paste's fill,
// series and repetition, and cut and paste each taken back in one undo step.
#include <functional>
#include <initializer_list>

#include "controls/grid/exchange/CellStreamCodec.h"
#include "controls/grid/base/UndoRedo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Checks what copying, cutting and pasting do to the grid's cells and to the clipboard, without a
// second program. A test sets the input through the selection and the clipboard text, runs the
// grid's operation, and reads the cells back as one string through Column or Row. Some tests call
// PasteTextAt with a cell of their own instead, which needs neither clipboard nor selection.
// Table-driven tests reuse one grid for all their cases, so each pass has to clear and size it
// again, while switches set before the loop stay in force.
class TClipboardTest : public TAdvGridTest {
 public:
  TClipboardTest() {
    Grid->SetOptions(Grid->Options() << goEditing << goRangeSelect);
    // The clipboard is shared by the whole process and outlives the fixture, so text left by an
    // earlier test is removed here.
    Clipboard()->SetAsText(u"");
  }
  void Select(int left, int top, int right, int bottom) { Grid->SetSelection({left, top, right, bottom}); }
  void PutText(const String& text) { Clipboard()->SetAsText(text); }
  // A bar follows every cell, so empty cells still count: three of them give "|||". GetGridCell,
  // used here and in Row, counts rows as shown but columns as real ones, which matters in the
  // tests that hide some.
  String Column(int c, int top, int bottom) {
    String out;
    for (int r = top; r <= bottom; ++r) out += Grid->GetGridCell(c, r) + u"|";
    return out;
  }
  String Row(int r, int left, int right) {
    String out;
    for (int c = left; c <= right; ++c) out += Grid->GetGridCell(c, r) + u"|";
    return out;
  }
};

TEST_F(TClipboardTest, CopiedTextIsTabsAndLineBreaks) {
  Grid->SetColCount(4);
  Grid->SetRowCount(4);
  Grid->SetGridCell(1, 1, u"a");
  Grid->SetGridCell(2, 1, u"b");
  Grid->SetGridCell(1, 2, u"c");
  Grid->SetGridCell(2, 2, u"d");
  // The break inside this cell is copied as a line feed within quotes, so it cannot be taken for
  // the CR LF that ends a row.
  Grid->SetGridCell(3, 1, u"two\r\nlines");
  Grid->SetGridCell(3, 2, u"<b>bold</b>");
  Grid->SetGridCell(1, 3, u"{\\rtf1\\ansi {\\b Rich} text}");
  struct Case {
    const char* Name;
    TGridRect Cells;
    bool HtmlTags;
    String Expected;
  } cases[] = {
      {"two rows", {1, 1, 2, 2}, true, u"a\tb\r\nc\td\r\n"},
      {"one row: no line break", {1, 1, 2, 1}, true, u"a\tb"},
      {"a multi-line cell quoted, a line feed a break", {3, 1, 3, 1}, true, u"\"two\nlines\""},
      {"tags kept", {3, 2, 3, 2}, true, u"<b>bold</b>"},
      {"tags dropped", {3, 2, 3, 2}, false, u"bold"},
      {"rich text as its plain text", {1, 3, 1, 3}, true, u"Rich text"},
  };
  // The cells stay the same for every case; only the selection and the tag switch change. Two
  // selected rows each end in CR LF, while a single row gets no break at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetCopyHTMLTagsToClipboard(c.HtmlTags);
    Grid->SetSelection(c.Cells);
    Grid->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), c.Expected);
    // A copy leaves the mark set and remembers the top-left cell of the selection. A cut does not
    // leave the mark, as the undo test below shows.
    EXPECT_TRUE(Grid->CopyMark());
    EXPECT_EQ(Grid->CopyOrigin(), (TPoint{c.Cells.Left, c.Cells.Top}));
  }
}

TEST_F(TClipboardTest, CopyOffersTheCellsNextToTheText) {
  Fill(4, 4);
  Grid->GetCellProperties(1, 1)->SetBrushColor(clLime);
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Select(1, 1, 2, 2);
  Grid->CopyToClipboard();
  TBytesStream expected;
  Grid->SaveCellsToStream(&expected, 1, 1, 2, 2);
  EXPECT_EQ(Clipboard()->AsText(), Text(1, 1) + u"\t" + Text(2, 1) + u"\r\n" + Text(1, 2) + u"\t" + Text(2, 2) + u"\r\n");
  EXPECT_EQ(Clipboard()->AsBytes(TZozIvozedOrer::CellsClipboardFormat()), expected.Bytes());

  // Pasted, the cells (with their colour) win over the text and land as a rectangle at the
  // selection.
  Select(2, 2, 2, 2);
  Grid->PasteFromClipboard();
  Check();
  EXPECT_EQ(Grid->GetGridCell(2, 2), Text(1, 1));
  ASSERT_TRUE(Grid->HasCellProperties(2, 2));
  // Plain text carries no colour, so clLime here proves that the cells format was the one pasted.
  // The 2 by 2 block set down at (2, 2) ends at (3, 3), the last cell of the 4 by 4 grid.
  EXPECT_EQ(Grid->GetCellProperties(2, 2)->BrushColor(), clLime);
  EXPECT_EQ(Grid->GetGridCell(3, 3), Text(2, 2));
  EXPECT_EQ(Grid->ColCount(), 4) << "the rectangle fitted";
}

TEST_F(TClipboardTest, CellsFromAnotherProgramAreCheckedBeforeTheGridGrows) {
  Fill(4, 4);
  Grid->Navigation()->SetAllowFmtClipboard(true);
  Grid->Navigation()->SetClipboardPasteAction(TClipboardPasteAction::paInsert);
  const UINT format = TZozIvozedOrer::CellsClipboardFormat();
  // Text and cells are set within one Open and Close, so both formats lie on the clipboard
  // together, as they do after a copy by the grid.
  auto put = [&](const TBytes& bytes) {
    Clipboard()->Open();
    Clipboard()->SetAsText(u"text");
    Clipboard()->SetAsBytes(format, bytes);
    Clipboard()->Close();
  };
  // No cells but 5000 rows claimed: nothing is inserted.
  TBytes empty;
  String heights;
  // One height for each claimed row, with commas only between them, so the header agrees with
  // itself and just the cells are lacking.
  for (int i = 0; i < 5000; ++i) heights += i ? u",1" : u"1";
  GridCellStream::EncodeHeader(empty, {0, 5000, {}, heights, false, 9});
  put(empty);
  Select(1, 1, 1, 1);
  Grid->PasteFromClipboard();
  EXPECT_EQ(Grid->RowCount(), 4);
  // A cut stream raises the stream's error and inserts nothing either.
  TBytesStream stream;
  Grid->SaveCellsToStream(&stream, 1, 1, 2, 2);
  TBytes cut = stream.Bytes();
  // Losing three bytes at the end leaves the start of the stream as it was written, so the lack
  // shows only on reading further. Rows inserted before the whole stream had been read would
  // remain after the error.
  cut.resize(cut.size() - 3);
  put(cut);
  // The plain text lying next to the cells is not used as a substitute: the error reaches the
  // caller and cell (1, 1) keeps its filled text.
  EXPECT_THROW(Grid->PasteFromClipboard(), EReadError);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->GetGridCell(1, 1), Text(1, 1));
  Check();
}

TEST_F(TClipboardTest, PastedTextFillsRowsAndGrowsAsAllowed) {
  struct Case {
    const char* Name;
    String Text;
    bool Grow;
    // The number of fields PasteTextAt returns, stored or not. A line feed at the very end starts
    // one more line with one empty field, so "a\tb\nc\td\n" counts 5, and from row 2 that third
    // line needs row 4 and so a fifth row. Without growth, 4 + 1 + 1 + 1 fields count 7 although
    // only 1, 2 and 5 find a cell.
    int Count;
    int Cols, Rows;
    String Row2, Row3;
  } cases[] = {
      {"CR LF lines", u"a\tb\r\nc\td", true, 4, 4, 4, u"a|b|", u"c|d|"},
      {"LF lines from a Linux program", u"a\tb\nc\td\n", true, 5, 4, 5, u"a|b|", u"c|d|"},
      {"a quoted field keeps its line break", u"\"x\ny\"\tz", true, 2, 4, 4, u"x\r\ny|z|", u"||"},
      {"more fields than columns grow the grid", u"1\t2\t3\t4", true, 4, 6, 4, u"1|2|", u"||"},
      {"without growth the extra fields are dropped but counted", u"1\t2\t3\t4\r\n5\r\n6\r\n7", false,
       7, 4, 4, u"1|2|", u"5||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->Navigation()->SetAllowClipboardColGrow(c.Grow);
    Grid->Navigation()->SetAllowClipboardRowGrow(c.Grow);
    int rows = 0, fields = 0;
    EXPECT_EQ(Grid->PasteTextAt(2, 2, c.Text, rows, fields), c.Count);
    Check();
    EXPECT_EQ(Grid->ColCount(), c.Cols);
    EXPECT_EQ(Grid->RowCount(), c.Rows);
    EXPECT_EQ(Row(2, 2, 3), c.Row2);
    EXPECT_EQ(Row(3, 2, 3), c.Row3);
    if (!c.Grow) {
      EXPECT_EQ(Grid->AllColCount(), 4);
      // Column 4 is one past the last, and reading it gives an empty text rather than an error.
      EXPECT_EQ(Grid->GetGridCell(4, 2), u"") << "nothing stored beyond the columns";
    }
  }
}

// A pasted line wider than the grid widens it once to its last stored field: an empty last field
// counts only before a line break, a line past the rows widens nothing, and the fields land in
// their columns.
TEST_F(TClipboardTest, AWideLineGrowsTheGridToItsLastStoredField) {
  // The paste starts at column 2, so n stored fields need 2 + n columns: five fields make 7. The
  // text "1\t2\t3\t" stores three and makes 5, but with a line break after its last tab the empty
  // fourth field counts too and makes 6.
  struct Case {
    const char* Name;
    String Text;
    int Cols;
    String Row2, Row3;
  } cases[] = {
      {"five fields from column 2", u"1\t2\t3\t4\t5", 7, u"1|2|3|4|5|", u"|||||"},
      {"an empty last field at the end of the text", u"1\t2\t3\t", 5, u"1|2|3|", u"|||"},
      {"an empty last field before a line break", u"1\t2\t3\t\r\nx", 6, u"1|2|3||", u"x||||"},
      {"a second line wider than the first", u"a\r\nb\tc\td\te", 6, u"a||||", u"b|c|d|e|"},
      {"a line past the rows widens nothing", u"a\r\nb\r\nc\td\te\tf", 4, u"a||", u"b||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->Navigation()->SetAllowClipboardColGrow(true);
    // With row growth off, a third line would fall on row 4 of a grid that ends at row 3. It is
    // dropped, and its width must not count either.
    Grid->Navigation()->SetAllowClipboardRowGrow(false);
    int rows = 0, fields = 0;
    Grid->PasteTextAt(2, 2, c.Text, rows, fields);
    Check();
    EXPECT_EQ(Grid->ColCount(), c.Cols);
    EXPECT_EQ(Grid->RowCount(), 4);
    // Reading up to the last column makes the number of bars check the width as well: 7 columns
    // leave columns 2 to 6, five bars.
    EXPECT_EQ(Row(2, 2, Grid->ColCount() - 1), c.Row2);
    EXPECT_EQ(Row(3, 2, Grid->ColCount() - 1), c.Row3);
  }
  Grid->Navigation()->SetAllowClipboardRowGrow(true);
}

TEST_F(TClipboardTest, NothingIsPastedIntoAGridThatDoesNotEdit) {
  Grid->SetOptions(Grid->Options() >> goEditing);
  int rows = 0, fields = 0;
  EXPECT_EQ(Grid->PasteTextAt(1, 1, u"x", rows, fields), 0);
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"");
  // This switch lets the paste through although goEditing is still off. Before it, the same call
  // returned 0 and stored nothing.
  Grid->Navigation()->SetAllowClipboardAlways(true);
  EXPECT_EQ(Grid->PasteTextAt(1, 1, u"x", rows, fields), 1);
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"x");
}

TEST_F(TClipboardTest, InsertingPasteAddsARowPerLine) {
  Fill(3, 5);
  Grid->Navigation()->SetClipboardPasteAction(TClipboardPasteAction::paInsert);
  int rows = 0, fields = 0;
  Grid->PasteTextAt(1, 2, u"x\r\ny\r\nz", rows, fields);
  Check();
  // Three lines inserted into five rows make eight. They take rows 2 to 4, and the old row 2 moves
  // down to row 5.
  EXPECT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Column(1, 1, 5), Text(1, 1) + u"|x|y|z|" + Text(1, 2) + u"|");
}

TEST_F(TClipboardTest, SmartPasteFillsContinuesAndRepeats) {
  Grid->Navigation()->SetAllowSmartClipboard(true);
  // The dates are written with DateToStr, so the test holds under whatever date format is set.
  const String jan = DateToStr(EncodeDate(2026, 1, 15)), feb = DateToStr(EncodeDate(2026, 2, 15));
  // Two numbers set the step for the rest of the selection: 0.5 and 0.75 go on by 0.25, and every
  // value is written with two decimals, so 0.5 itself reads 0.50. Texts have no step and repeat by
  // the block's length. A closing line break does not lengthen the block: "x\r\ny\r\n" repeats
  // every two rows, not three.
  struct Case {
    const char* Name;
    String Clip;
    TGridRect Sel;
    String Expected;  // the selection's column (or row) after the paste
  } cases[] = {
      {"one value fills the selection", u"1", {1, 1, 1, 5}, u"1|1|1|1|1|"},
      {"an integer series", u"1\r\n2", {1, 1, 1, 10}, u"1|2|3|4|5|6|7|8|9|10|"},
      {"a decimal series", u"0.5\r\n0.75", {1, 1, 1, 4}, u"0.50|0.75|1.00|1.25|"},
      {"a series along a row", u"10\t20", {1, 1, 4, 1}, u"10|20|30|40|"},
      {"texts repeat by the block's own length", u"a\tb\tc", {1, 1, 6, 1}, u"a|b|c|a|b|c|"},
      {"a column block repeats", u"x\r\ny", {1, 1, 1, 5}, u"x|y|x|y|x|"},
      {"a copied column ends with a line break", u"x\r\ny\r\n", {1, 1, 1, 5}, u"x|y|x|y|x|"},
      {"a copied row ends with a line break", u"x\ty\r\n", {1, 1, 5, 1}, u"x|y|x|y|x|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    // Larger than every selection in the table, so filling a selection never depends on growth.
    Grid->SetColCount(8);
    Grid->SetRowCount(12);
    PutText(c.Clip);
    Grid->SetSelection(c.Sel);
    Grid->PasteFromClipboard();
    Check();
    // A selection one column wide is read downwards, any other along its top row.
    EXPECT_EQ(c.Sel.Left == c.Sel.Right ? Column(c.Sel.Left, c.Sel.Top, c.Sel.Bottom)
                                        : Row(c.Sel.Top, c.Sel.Left, c.Sel.Right),
              c.Expected);
  }

  // Dates a month apart continue by whole months.
  Grid->ClearAll();
  PutText(jan + u"\r\n" + feb);
  Select(2, 1, 2, 3);
  Grid->PasteFromClipboard();
  EXPECT_EQ(Grid->GetGridCell(2, 1), jan);
  EXPECT_EQ(Grid->GetGridCell(2, 2), feb);
  // January 15 to February 15 is 31 days, and adding 31 days again would give March 18. The step
  // is one month, hence March 15.
  EXPECT_EQ(Grid->GetGridCell(2, 3), DateToStr(EncodeDate(2026, 3, 15)));

  // A one-row paste over a block repeats on each selected row.
  Grid->ClearAll();
  PutText(u"p\tq");
  Select(1, 1, 2, 3);
  Grid->PasteFromClipboard();
  EXPECT_EQ(Column(1, 1, 3), u"p|p|p|");
  EXPECT_EQ(Column(2, 1, 3), u"q|q|q|");
  // The paste leaves the selection as it was made, not shrunk to the single row that the clipboard
  // held.
  EXPECT_EQ(Grid->GetSelection(), (TGridRect{1, 1, 2, 3}));
}

// Persistent row marks belong to real rows: with rows hidden above, the cut and the clearing of a
// move drag take the marked rows, the same ones the copy took.
TEST_F(TClipboardTest, CutAndClearTakeTheMarkedRealRowsWithRowsHiddenAbove) {
  for (const bool byCut : {true, false}) {
    SCOPED_TRACE(byCut ? "cut" : "clearing after a move drag");
    // The second pass finds rows 2 and 3 still hidden by the first. They must be shown again
    // before the grid is sized and filled, or the indexes would mean other rows.
    Grid->UnHideRowsAll();
    Grid->ClearAll();
    Grid->SetColCount(3);
    Grid->SetRowCount(8);
    for (int r = 1; r < 8; ++r)
      for (int c = 1; c < 3; ++c) Grid->SetGridCell(c, r, u"r" + IntToStr(r) + u"c" + IntToStr(c));
    Grid->MouseActions()->SetDisjunctRowSelect(true);
    Grid->MouseActions()->SetRowSelectPersistent(true);
    // Eight rows become six: real row 4 is now shown as row 2, and real row 6 as row 4. Taking the
    // mark's index 4 for a shown row would therefore hit r6 instead of r4.
    Grid->HideRows(2, 3);
    Check();
    ASSERT_EQ(Grid->RowCount(), 6);
    Grid->SetRowSelect(4, true);  // real row 4, shown as row 2
    if (byCut) {
      Grid->CutToClipboard();
      // A marked row ends in CR LF even when it is the only one, unlike a one-row rectangle. Its
      // text starts at column 1, without the empty column 0.
      EXPECT_EQ(Clipboard()->AsText(), u"r4c1\tr4c2\r\n");
    } else {
      Grid->ClearSelectedCells();
    }
    Check();
    EXPECT_EQ(Row(2, 1, 2), u"||") << "the marked row is cleared";
    EXPECT_EQ(Row(4, 1, 2), u"r6c1|r6c2|") << "the row shown at the mark's real index is kept";
    EXPECT_EQ(Row(3, 1, 2), u"r5c1|r5c2|");
    EXPECT_EQ(Row(1, 1, 2), u"r1c1|r1c2|");
  }
  Grid->UnHideRowsAll();
  Grid->MouseActions()->SetDisjunctRowSelect(false);
  Grid->MouseActions()->SetRowSelectPersistent(false);
}

// The selection is in display columns: with a column hidden before it, the cells cleared are
// the ones the selection shows, a rectangle and marked columns alike.
TEST_F(TClipboardTest, ClearingTheSelectionClearsTheShownCellsBesideAHiddenColumn) {
  for (const bool byColumns : {false, true}) {
    SCOPED_TRACE(byColumns ? "marked columns" : "selection rectangle");
    Grid->UnHideColumnsAll();
    Grid->ClearAll();
    Grid->SetColCount(5);
    Grid->SetRowCount(4);
    for (int r = 1; r < 4; ++r)
      for (int c = 1; c < 5; ++c) Grid->SetGridCell(c, r, u"r" + IntToStr(r) + u"c" + IntToStr(c));
    Grid->HideColumn(1);
    // With column 1 hidden, shown column 1 is real column 2 and shown column 2 is real column 3.
    ASSERT_EQ(Grid->GetRealCol(2), 3);
    Grid->MouseActions()->SetDisjunctColSelect(byColumns);
    if (byColumns) {
      // SetColSelect is given the shown column here, whereas SetRowSelect in the test above takes
      // the real row.
      Grid->SetColSelect(2, true);
    } else {
      Grid->SetSelection(TGridRect{2, 1, 2, 3});
    }
    Grid->ClearSelectedCells();
    Check();
    EXPECT_EQ(Row(1, 1, 4), u"r1c1|r1c2||r1c4|") << "real column 3, shown as column 2, is cleared";
    EXPECT_EQ(Row(3, 1, 4), u"r3c1|r3c2||r3c4|");
    Grid->MouseActions()->SetDisjunctColSelect(false);
  }
  Grid->UnHideColumnsAll();
}

// Every kind of check box takes a pasted CheckTrue or other text as a state, with its event.
TEST_F(TClipboardTest, PastedTextSetsEveryKindOfCheckBoxWithItsEvent) {
  Grid->SetColCount(4);
  Grid->SetRowCount(4);
  Grid->AddCheckBox(1, 1, false, false);
  Grid->AddCheckBox(2, 1, false, true);  // a data check box: its state is its text
  std::vector<TPoint> changed;
  Grid->OnCheckBoxChange = [&](TObject*, int ACol, int ARow, bool) { changed.push_back({ACol, ARow}); };
  int rows = 0, fields = 0;
  Grid->PasteTextAt(1, 1, Grid->CheckTrue + u"\t" + Grid->CheckTrue, rows, fields);
  Check();
  bool state = false;
  EXPECT_TRUE(Grid->GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(Grid->GetCheckBoxState(2, 1, state));
  EXPECT_TRUE(state);
  // Each box reports once, in the order of the pasted fields.
  EXPECT_EQ(changed, (std::vector<TPoint>{{1, 1}, {2, 1}}));
  changed.clear();
  // The text "x" is not CheckTrue, and that is enough to clear the first box. Both boxes were
  // checked before, so both report a change.
  Grid->PasteTextAt(1, 1, u"x\t" + Grid->CheckFalse, rows, fields);
  EXPECT_TRUE(Grid->GetCheckBoxState(1, 1, state));
  EXPECT_FALSE(state);
  EXPECT_TRUE(Grid->GetCheckBoxState(2, 1, state));
  EXPECT_FALSE(state);
  EXPECT_EQ(changed, (std::vector<TPoint>{{1, 1}, {2, 1}}));
  // The handler holds a reference to the local vector, so it is taken off before the vector goes
  // out of scope.
  Grid->OnCheckBoxChange = nullptr;
}

// A row check box takes a pasted CheckTrue text as its row's selection and any other text as
// none, with its change event only where the state changes; the cell's own text stays.
TEST_F(TClipboardTest, PastedTextSetsARowCheckBoxAsItsRowSelection) {
  Grid->SetColCount(3);
  Grid->SetRowCount(5);
  for (int r = 1; r < 5; ++r) Grid->SetGridCell(0, r, u"ред " + IntToStr(r));
  Grid->MouseActions()->SetHotmailRowSelect(true);
  std::vector<std::pair<int, bool>> changed;
  Grid->OnCheckBoxChange = [&](TObject*, int ACol, int ARow, bool state) {
    EXPECT_EQ(ACol, 0);
    changed.push_back({ARow, state});
  };
  auto selected = [this] {
    String out;
    for (int r = 1; r < 5; ++r) out += Grid->GetRowSelect(r) ? u"x" : u"-";
    return out;
  };
  int rows = 0, fields = 0;
  // The middle text is not CheckTrue, so row 2 is to be unselected. It already is, so only rows 1
  // and 3 report.
  Grid->PasteTextAt(0, 1, Grid->CheckTrue + u"\r\nне\r\n" + Grid->CheckTrue, rows, fields);
  Check();
  EXPECT_EQ(selected(), u"x-x-");
  EXPECT_EQ(changed, (std::vector<std::pair<int, bool>>{{1, true}, {3, true}}));
  bool state = false;
  EXPECT_TRUE(Grid->GetCheckBoxState(0, 3, state));
  EXPECT_TRUE(state);
  EXPECT_EQ(Column(0, 1, 4), u"ред 1|ред 2|ред 3|ред 4|") << "the texts stay";
  // Pasted again: only the rows whose state changes report it.
  changed.clear();
  Grid->PasteTextAt(0, 1, Grid->CheckTrue + u"\r\n" + Grid->CheckFalse + u"\r\n" + Grid->CheckFalse, rows,
                    fields);
  EXPECT_EQ(selected(), u"x---");
  EXPECT_EQ(changed, (std::vector<std::pair<int, bool>>{{3, false}}));
  EXPECT_EQ(Column(0, 1, 4), u"ред 1|ред 2|ред 3|ред 4|");
  Grid->OnCheckBoxChange = nullptr;
  Grid->MouseActions()->SetHotmailRowSelect(false);
}

// One pasted state filling a column of check boxes: every kind of box takes the state the
// top-left box got from the paste, the top-left one included.
TEST_F(TClipboardTest, TheSmartFillGivesEveryKindOfCheckBoxThePastedState) {
  Grid->Navigation()->SetAllowSmartClipboard(true);
  struct Case {
    const char* Name;
    std::function<void(int)> Make;
  } cases[] = {
      {"check box", [this](int r) { Grid->AddCheckBox(1, r, false, false); }},
      {"data check box", [this](int r) { Grid->AddCheckBox(1, r, false, true); }},
      {"three-state check box",
       [this](int r) { Grid->CreateCellGraphic(1, r)->CellType = TCellType::ctTriStateCheckBox; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(3);
    Grid->SetRowCount(6);
    for (int r = 1; r <= 4; ++r) c.Make(r);
    // The boxes start unchecked, so the first pass has to check all four and the second has to
    // clear them again. The order tests both changes on the same boxes.
    for (const bool state : {true, false}) {
      PutText(state ? Grid->CheckTrue : Grid->CheckFalse);
      Select(1, 1, 1, 4);
      Grid->PasteFromClipboard();
      Check();
      for (int r = 1; r <= 4; ++r) {
        // Starts as the opposite of the wanted state, so a call that leaves it untouched fails the
        // comparison below.
        bool got = !state;
        EXPECT_TRUE(Grid->GetCheckBoxState(1, r, got)) << r;
        EXPECT_EQ(got, state) << "row " << r;
      }
    }
  }
}

TEST_F(TClipboardTest, SmartPasteDateSeriesCross1899ByTheCalendar) {
  Grid->Navigation()->SetAllowSmartClipboard(true);
  // Before 1899-12-30 a value counts down while its time of day counts up: -1.25 is 12-29
  // 06:00, -1.75 12-29 18:00, 0.25 12-30 06:00.
  const auto dates = [](std::initializer_list<TDateTime> values) {
    String out;
    for (TDateTime v : values) out += DateToStr(v) + u"|";
    return out;
  };
  // The step has to be taken on the calendar, not on the raw values. From -1.25 to -1.75 is twelve
  // hours forward, so 0.25 follows; plain subtraction would give -2.25, a day earlier. Going back
  // a day from 0.25 likewise gives -1.25, not -0.75. For times alone, 23:00 to 01:00 is 22 hours
  // back, and 22 hours before 01:00 is 03:00.
  struct Case {
    const char* Name;
    String A, B;
    String Expected;
  } cases[] = {
      {"half days forward into 1899-12-30", DateTimeToStr(-1.25), DateTimeToStr(-1.75),
       dates({-1.25, -1.75, 0.25, 0.75, 1.25})},
      {"half days back out of 1899-12-30", DateTimeToStr(1.25), DateTimeToStr(0.75),
       dates({1.25, 0.75, 0.25, -1.75, -1.25})},
      {"whole days back at 06:00", DateTimeToStr(1.25), DateTimeToStr(0.25),
       dates({1.25, 0.25, -1.25, -2.25, -3.25})},
      {"dates alone forward", DateToStr(-3), DateToStr(-2), dates({-3, -2, -1, 0, 1})},
      {"times running back past midnight", TimeToStr(EncodeTime(23, 0, 0, 0)),
       TimeToStr(EncodeTime(1, 0, 0, 0)),
       TimeToStr(EncodeTime(23, 0, 0, 0)) + u"|" + TimeToStr(EncodeTime(1, 0, 0, 0)) + u"|" +
           TimeToStr(EncodeTime(3, 0, 0, 0)) + u"|" + TimeToStr(EncodeTime(5, 0, 0, 0)) + u"|" +
           TimeToStr(EncodeTime(7, 0, 0, 0)) + u"|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->ClearAll();
    Grid->SetColCount(3);
    Grid->SetRowCount(8);
    PutText(c.A + u"\r\n" + c.B);
    Select(1, 1, 1, 5);
    Grid->PasteFromClipboard();
    Check();
    EXPECT_EQ(Column(1, 1, 5), c.Expected);
  }
}

TEST_F(TClipboardTest, CutAndPasteAreEachOneUndoStep) {
  Fill(5, 5);
  auto* undo = new TAdvGridUndoRedo(Form);
  // Attached only after Fill, so the filling is not in the undo history and CanUndo can turn false
  // after a single Undo.
  Grid->SetUndoRedo(undo);
  Select(1, 1, 2, 3);
  Grid->CutToClipboard();
  Check();
  EXPECT_EQ(Column(1, 1, 3), u"|||");
  EXPECT_FALSE(Grid->CopyMark());
  ASSERT_TRUE(undo->Undo());
  EXPECT_EQ(Column(1, 1, 3), Text(1, 1) + u"|" + Text(1, 2) + u"|" + Text(1, 3) + u"|");
  EXPECT_EQ(Column(2, 1, 3), Text(2, 1) + u"|" + Text(2, 2) + u"|" + Text(2, 3) + u"|");
  // One Undo brought back all six cells in both columns, and nothing is left to undo, so the cut
  // was recorded as one step.
  EXPECT_FALSE(undo->CanUndo());

  Grid->Navigation()->SetAllowSmartClipboard(true);
  PutText(u"7\r\n8");
  Select(3, 1, 3, 4);
  Grid->PasteFromClipboard();
  // 7 and 8 come from the clipboard, 9 and 10 from the series. The single Undo below has to take
  // back both kinds.
  EXPECT_EQ(Column(3, 1, 4), u"7|8|9|10|");
  ASSERT_TRUE(undo->Undo());
  EXPECT_EQ(Column(3, 1, 4), Text(3, 1) + u"|" + Text(3, 2) + u"|" + Text(3, 3) + u"|" + Text(3, 4) + u"|");
  EXPECT_FALSE(undo->CanUndo());
  Check();
}

TEST_F(TClipboardTest, MeasuringABlock) {
  struct Case {
    String Text;
    // Fields is the width of the widest line, and Breaks counts the breaks between lines. In
    // "a\nb\tc\td\n" the second line gives 3, and the closing line feed is not counted, leaving 1.
    // A break inside quotes does not count either, and an empty text has no field at all.
    int Fields, Breaks;
  } cases[] = {
      {u"a", 1, 0},          {u"a\r\n", 1, 0},       {u"a\tb\r\nc", 2, 1},
      {u"a\nb\tc\td\n", 3, 1}, {u"\"x\ny\"\tz", 2, 0}, {u"", 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that both results are written even when the answer is 0.
    int fields = -1, breaks = -1;
    Grid->MeasureTextBlock(c.Text, fields, breaks);
    EXPECT_EQ(fields, c.Fields) << testing::PrintToString(c.Text);
    EXPECT_EQ(breaks, c.Breaks) << testing::PrintToString(c.Text);
  }
}

}  // namespace
}  // namespace advgridtest

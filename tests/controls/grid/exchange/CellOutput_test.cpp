// What leaves the grid and what the grid answers about a cell: exported text keeps the stored
// numbers and drops rich-text codes, the cursor handler's choice shows, editability follows the
// real column behind hidden ones, a failed row removal leaves the footer shown, and a paste of
// the grid's own cells keeps the origin of the copy they came from.
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Screen.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST_F(TAdvGridTest, ExportedCellsKeepTheirTextWithoutAFormatHandler) {
  Fill(3, 3);
  struct Case {
    const char* Name;
    String Stored;
    bool Handler;
    String Expected;
  } cases[] = {
      {"an integer stays an integer", u"1001", false, u"1001"},
      {"decimals are not rounded", u"0.125", false, u"0.125"},
      {"the handler's format applies", u"0.125", true, u"0.1"},
      {"a word never reaches the handler", u"abc", true, u"abc"},
      {"rich text leaves as its words", u"{\\rtf1\\ansi {\\b Rich} text}", false, u"Rich text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->OnGetFloatFormat = nullptr;
    if (c.Handler)
      Grid->OnGetFloatFormat = [](TObject*, int, int, bool&, String& format) { format = u"%.1f"; };
    Grid->SetGridCell(1, 1, c.Stored);
    String saved;
    Grid->SaveCell(1, 1, saved);
    EXPECT_EQ(saved, c.Expected);
  }
  // The copy and the text file take the same road.
  Grid->OnGetFloatFormat = nullptr;
  Grid->SetGridCell(1, 1, u"1001");
  Grid->SetGridCell(2, 1, u"{\\rtf1\\ansi plain}");
  Grid->SetSelection({1, 1, 2, 1});
  Grid->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"1001\tplain");
  TBytesStream stream;
  Grid->SaveCellsToTextStream(&stream);
  const AnsiString text(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_NE(text.find("1,1,1001\r\n"), AnsiString::npos) << text;
  EXPECT_NE(text.find("2,1,plain\r\n"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("rtf1"), AnsiString::npos) << text;
  // Kept rich text keeps its codes, on one line.
  Grid->ExportKeepsRichText = true;
  Grid->SetGridCell(2, 1, u"{\\rtf1\\ansi\r\nplain}");
  String saved;
  Grid->SaveCell(2, 1, saved);
  EXPECT_EQ(saved, u"{\\rtf1\\ansiplain}");
  Check();
}

TEST_F(TAdvGridTest, TheCursorHandlersChoiceShows) {
  Fill(3, 3);
  Grid->SetCursor(crDefault);
  std::vector<std::pair<int, int>> asked;
  TCursor answer = crHandPoint;
  Grid->OnGetCellCursor = [&](TObject*, int ACol, int ARow, int, int, TCursor& cursor) {
    asked.emplace_back(ACol, ARow);
    cursor = answer;
  };
  ::SetCursor(Screen->Cursors(crDefault));
  Grid->GetCellCursor(2, 1, 5, 5);
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(::GetCursor(), Screen->Cursors(crHandPoint));
  EXPECT_EQ(Grid->Cursor(), crDefault) << "the property stays as set";
  // The grid's own cursor chosen: the pointer is left alone.
  answer = crDefault;
  ::SetCursor(Screen->Cursors(crIBeam));
  Grid->GetCellCursor(2, 1, 5, 5);
  EXPECT_EQ(::GetCursor(), Screen->Cursors(crIBeam));
}

// Column 1 is hidden: display column 1 is real column 2 and so on.
TEST_F(TAdvGridTest, EditabilityIsDecidedAtTheRealColumnBehindHiddenOnes) {
  Fill(5, 4);
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->CreateCellGraphic(3, 2)->CellType = TCellType::ctCheckBox;
  Grid->HideColumn(1);
  Check();
  struct Case {
    const char* Name;
    int ReadOnlyRealCol;
    bool EditableAtDisplay1, CheckBoxToggles;
  } cases[] = {
      {"the shown cell read-only", 2, false, true},
      {"the hidden cell read-only", 1, true, true},
      {"the check box read-only", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int real = 1; real <= 3; ++real)
      Grid->GetCellProperties(real, 2)->SetReadOnly(real == c.ReadOnlyRealCol);
    EXPECT_EQ(Grid->IsCellEditable(1, 2), c.EditableAtDisplay1);
    Grid->GetCellGraphic(3, 2)->CellBoolean = false;
    Grid->ToggleCheckBox(3, 2, true);
    EXPECT_EQ(Grid->GetCellGraphic(3, 2)->CellBoolean, c.CheckBoxToggles);
  }
  Check();
}

// A handler that throws while rows are removed (the focus moves off the removed rows) leaves
// the floating footer where it was, whichever removal ran. The removal that keeps hidden rows
// asks the focused cell before anything goes, so a refusal there leaves every row.
TEST_F(TAdvGridTest, AFailedRowRemovalLeavesTheFooterShown) {
  const struct {
    const char* Name;
    void (TZozIvozedOrer::*Remove)(int, int);
    int RowsLeft;
  } removals[] = {{"RemoveRows", &TZozIvozedOrer::RemoveRows, 6},
                  {"RemoveRowsKeepHidden", &TZozIvozedOrer::RemoveRowsKeepHidden, 8}};
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.Name);
    Grid->SetRowCount(2);
    Fill(3, 8);
    Grid->FloatingFooter()->SetVisible(true);
    Grid->SetOptions(Grid->Options() << goRowSelect);
    Grid->SetSelection({1, 6, 1, 6});
    Grid->OnSelectCell = [](TObject*, int, int, bool&) { throw Exception(u"refused"); };
    EXPECT_THROW((Grid->*removal.Remove)(2, 2), Exception);
    Grid->OnSelectCell = nullptr;
    EXPECT_TRUE(Grid->FloatingFooter()->Visible());
    EXPECT_TRUE(Grid->Options().Contains(goRowSelect));
    EXPECT_EQ(Grid->RowCount(), removal.RowsLeft);
    Check();
  }
}

class TPasteOriginGrid : public TTestAdvGrid {
 public:
  using TTestAdvGrid::TTestAdvGrid;
  std::vector<TPoint> Origins;
  std::vector<bool> Marks;
  void MarkPastedRows(const TPoint& origin, int fromRow, int toRow, bool copyMark) override {
    Origins.push_back(origin);
    Marks.push_back(copyMark);
    TTestAdvGrid::MarkPastedRows(origin, fromRow, toRow, copyMark);
  }
};

TEST_F(TAdvGridTest, PastedCellsKeepTheOriginOfThisGridsCopy) {
  auto* grid = new TPasteOriginGrid(Form);
  grid->SetParent(Form);
  auto* other = new TPasteOriginGrid(Form);
  other->SetParent(Form);
  for (TPasteOriginGrid* g : {grid, other}) {
    g->SetColCount(5);
    g->SetRowCount(6);
    g->Navigation()->SetAllowFmtClipboard(true);
    g->SetOptions(g->Options() << goEditing << goRangeSelect);
  }
  grid->SetGridCell(2, 3, u"x");
  grid->SetSelection({2, 3, 3, 4});
  grid->CopyToClipboard();
  grid->SetSelection({1, 1, 1, 1});
  grid->PasteFromClipboard();
  ASSERT_EQ(grid->Origins.size(), 1u);
  EXPECT_EQ(grid->Origins[0], (TPoint{2, 3}));
  EXPECT_TRUE(grid->Marks[0]);
  EXPECT_EQ(grid->GetGridCell(1, 1), u"x");
  // Another grid's paste of the same cells has no origin in it.
  other->SetSelection({1, 1, 1, 1});
  other->PasteFromClipboard();
  ASSERT_EQ(other->Origins.size(), 1u);
  EXPECT_EQ(other->Origins[0], (TPoint{-1, -1}));
  CheckGridInvariants(grid);
  CheckGridInvariants(other);
}

}  // namespace
}  // namespace advgridtest

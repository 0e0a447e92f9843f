// Find and highlight: the walk orders with wrap-around, the match rules, a match hidden in a
// contracted node, Cyrillic without case, and highlight marks that come out exactly.
#include <functional>
#include <string>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace {

using advgridtest::TAdvGridTest;
using TFind = TZozIvozedOrer::TFindOption;
using TFlags = TZozIvozedOrer::TFindParams;

class AdvGridFindTest : public TAdvGridTest {
 public:
  // 3 x 3 scrollable cells under one fixed row and column, all "a" but where set.
  void Cells() {
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    for (int c = 1; c < 4; ++c)
      for (int r = 1; r < 4; ++r) Grid->SetGridCell(c, r, u"a");
  }
};

TEST_F(AdvGridFindTest, WalksWrapAtTheEndsOfTheRange) {
  Cells();
  struct TCase {
    const char* Name;
    TFlags Flags;
    TPoint Start, Found;
  } cases[] = {
      {"row by row from the last cell wraps to the first", TFlags{TFind::fnDirectionLeftRight},
       {3, 3}, {1, 1}},
      {"row by row steps along the row", TFlags{TFind::fnDirectionLeftRight}, {1, 1}, {2, 1}},
      {"row by row goes on at the next row", TFlags{TFind::fnDirectionLeftRight}, {3, 1}, {1, 2}},
      {"backwards from the first cell wraps to the last",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnBackward}, {1, 1}, {3, 3}},
      {"backwards goes on at the previous row's end",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnBackward}, {1, 2}, {3, 1}},
      {"column by column steps down the column", TFlags{}, {1, 1}, {1, 2}},
      {"column by column goes on at the next column", TFlags{}, {1, 3}, {2, 1}},
      {"column by column wraps", TFlags{}, {3, 3}, {1, 1}},
      {"column by column backwards wraps", TFlags{TFind::fnBackward}, {1, 1}, {3, 3}},
      {"a fresh search starts at the first cell", TFlags{}, {-1, -1}, {1, 1}},
      {"a fresh backward search starts at the last cell", TFlags{TFind::fnBackward}, {-1, -1}, {3, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Grid->FindCell(c.Start, u"a", c.Flags), c.Found);
    EXPECT_EQ(Grid->LastFoundCell(), c.Found);
  }
}

TEST_F(AdvGridFindTest, MatchRules) {
  Cells();
  Grid->SetGridCell(2, 2, u"");
  Grid->SetGridCell(3, 2, u"петар");
  Grid->SetGridCell(1, 3, u"<b>bold</b> text");
  Grid->SetGridCell(2, 3, u"Whole");
  struct TCase {
    const char* Name;
    String Text;
    TFlags Flags;
    TPoint Found;
  } cases[] = {
      {"two quotes find the first empty cell", u"\"\"", TFlags{TFind::fnDirectionLeftRight}, {2, 2}},
      {"Cyrillic without case", u"ПЕТ", TFlags{TFind::fnDirectionLeftRight}, {3, 2}},
      {"Cyrillic with case", u"ПЕТ", TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchCase}, {-1, -1}},
      {"start: inside a cell is no match", u"tar",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchStart}, {-1, -1}},
      {"start: the beginning is", u"ПЕТ",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchStart}, {3, 2}},
      {"whole cell", u"whole", TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchFull}, {2, 3}},
      {"whole cell against part of it", u"whol",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchFull}, {-1, -1}},
      {"tags in the way", u"bold text", TFlags{TFind::fnDirectionLeftRight}, {-1, -1}},
      {"tags taken out", u"bold text",
       TFlags{TFind::fnDirectionLeftRight, TFind::fnIgnoreHTMLTags}, {1, 3}},
      {"an expression", u"W*", TFlags{TFind::fnDirectionLeftRight, TFind::fnMatchRegular}, {2, 3}},
      {"the preset column only", u"a", TFlags{TFind::fnFindInPresetCol}, {3, 1}},
  };
  Grid->SetFindSearchCol(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Grid->FindCell({-1, -1}, c.Text, c.Flags), c.Found);
  }
  EXPECT_EQ(TZozIvozedOrer::FindFlagsToBits(TFlags{TFind::fnMatchCase, TFind::fnIncludeHiddenRows,
                                                   TFind::fnAutoGoto}),
            0x8101);
}

TEST_F(AdvGridFindTest, GotoIntoAContractedNodeExpandsItAndFocusesTheRow) {
  Grid->SetColCount(3);
  Grid->SetRowCount(8);
  for (int r = 1; r < 8; ++r) Grid->SetGridCell(1, r, u"row" + String(1, static_cast<char16_t>(u'0' + r)));
  Grid->SetGridCell(2, 5, u"needle");
  Grid->AddNode(1, 3);
  Grid->AddNode(4, 4);
  Grid->AddNode(5, 2);
  Grid->ContractNode(5);
  Grid->ContractNode(4);
  Check();
  ASSERT_EQ(Grid->RowCount(), 5);
  const int before = Grid->UpdateCount();
  const TPoint found = Grid->FindCell(
      {-1, -1}, u"needle",
      TFlags{TFind::fnIncludeHiddenRows, TFind::fnAutoGoto, TFind::fnDirectionLeftRight});
  Check();
  EXPECT_EQ(Grid->UpdateCount(), before);
  EXPECT_EQ(found, (TPoint{2, 5}));
  EXPECT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Grid->Row(), 5);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_FALSE(Grid->GetNodeState(4));
  // Without hidden rows the hidden cell is not searched.
  Grid->ContractNode(4);
  EXPECT_EQ(Grid->FindCell({-1, -1}, u"needle", TFlags{TFind::fnDirectionLeftRight}), (TPoint{-1, -1}));
}

// A match the goto brings to the bottom of the view is shown with a row after it (three rows
// clear of a floating footer) while there are rows beyond.
TEST_F(AdvGridFindTest, GotoShowsTheRowsAfterAMatchAtTheBottomOfTheView) {
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "floating footer" : "no footer");
    Grid->SetColCount(3);
    Grid->SetRowCount(60);
    Grid->FloatingFooter()->SetVisible(footer);
    Grid->SetTopRow(1);
    Grid->FocusCell(1, 1);
    const int shown = Grid->VisibleRowCount();
    ASSERT_LT(shown + 4, 59);
    const int target = shown + 3;
    Grid->SetGridCell(2, target, u"needle");
    const TPoint found = Grid->FindCell({-1, -1}, u"needle", TFlags{TFind::fnAutoGoto});
    Check();
    ASSERT_EQ(found, (TPoint{2, target}));
    EXPECT_EQ(Grid->Row(), target);
    const int f = footer ? 2 : 0;
    EXPECT_LE(target, Grid->TopRow() + Grid->VisibleRowCount() - f - 2) << "rows after it shown";
    Grid->SetGridCell(2, target, u"");
  }
  Grid->FloatingFooter()->SetVisible(false);
}

TEST_F(AdvGridFindTest, AMissKeepsTheLastMatch) {
  Cells();
  EXPECT_EQ(Grid->FindCell({-1, -1}, u"a", TFlags{TFind::fnBackward}), (TPoint{3, 3}));
  EXPECT_EQ(Grid->FindCell({-1, -1}, u"zzz", TFlags{}), (TPoint{-1, -1}));
  EXPECT_EQ(Grid->LastFoundCell(), (TPoint{3, 3}));
  // A grid of fixed cells only has nothing to search.
  Grid->SetRowCount(1);
  EXPECT_EQ(Grid->FindCell({-1, -1}, u"a", TFlags{}), (TPoint{-1, -1}));
}

TEST_F(AdvGridFindTest, HighlightMarksAndTheMarksComeOutExactly) {
  struct TCase {
    const char* Name;
    String Cell, Search;
    bool MatchCase;
    String Marked;
  } cases[] = {
      {"plain", u"abcabc", u"bc", false, u"a<hi>bc</hi>a<hi>bc</hi>"},
      {"without case", u"Петар", u"пет", false, u"<hi>Пет</hi>ар"},
      {"with case", u"Abc", u"a", true, u"Abc"},
      {"less-than escaped in cell and search", u"a<b", u"<", false, u"a<hi>&lt;</hi>b"},
      {"ampersand", u"x & y", u"&", false, u"x <hi>&amp;</hi> y"},
      {"a search text inside an entity's name does not split it", u"a&b", u"amp", false, u"a&b"},
      {"quotes", u"say \"hi\"", u"\"hi\"", false, u"say <hi>&quot;hi&quot;</hi>"},
      {"an entity written in the cell", u"&lt;", u"lt", false, u"&amp;<hi>lt</hi>;"},
      // Letters whose capitals are longer ("ß" -> "SS") move nothing, with or without case.
      {"sharp s with case", u"Straße Straße", u"Stra", true, u"<hi>Stra</hi>ße <hi>Stra</hi>ße"},
      {"sharp s without case", u"Straße STRASSE", u"stra", false,
       u"<hi>Stra</hi>ße <hi>STRA</hi>SSE"},
      {"Cyrillic after sharp s", u"ßß Улица & улица", u"улица", false,
       u"ßß <hi>Улица</hi> &amp; <hi>улица</hi>"},
  };
  Grid->SetColCount(3);
  Grid->SetRowCount(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetGridCell(1, 1, c.Cell);
    Grid->SetGridCell(2, 1, u"untouched &amp;");
    Grid->HighlightInGrid(false, c.MatchCase, c.Search);
    EXPECT_EQ(Grid->GetGridCell(1, 1), c.Marked);
    Grid->UnHighlightInGrid(false);
    EXPECT_EQ(Grid->GetGridCell(1, 1), c.Cell);
    EXPECT_EQ(Grid->GetGridCell(2, 1), u"untouched &amp;");
  }
  // One column only, fixed rows included on request.
  Grid->SetGridCell(1, 0, u"ab");
  Grid->SetGridCell(1, 1, u"ab");
  Grid->SetGridCell(2, 1, u"ab");
  Grid->HighlightInColumn(true, false, u"b", 1);
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"a<hi>b</hi>");
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"a<hi>b</hi>");
  EXPECT_EQ(Grid->GetGridCell(2, 1), u"ab");
  Grid->UnHighlightInColumn(false, 1);
  EXPECT_EQ(Grid->GetGridCell(1, 0), u"a<hi>b</hi>");
  EXPECT_EQ(Grid->GetGridCell(1, 1), u"ab");
}

// Marks made on the display text follow their records wherever the rows go while marked: taking
// them out gives each record its own stored text back, not another record's, nor the display
// text.
TEST_F(AdvGridFindTest, MarksFollowTheirRecordsThroughSortsAndRowMoves) {
  struct TCase {
    const char* Name;
    std::function<void(TZozIvozedOrer*)> Move;
  } cases[] = {
      {"sorted descending",
       [](TZozIvozedOrer* grid) {
         grid->SortSettings()->SetColumn(1);
         grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         grid->QSort();
       }},
      {"a row put in above", [](TZozIvozedOrer* grid) { grid->InsertRows(1, 1, true); }},
      {"a row moved to the top", [](TZozIvozedOrer* grid) { grid->MoveRow(3, 1); }},
  };
  const char16_t* texts[] = {u"a & b", u"d & w", u"m & n"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->OnGetDisplText = nullptr;
    Grid->SetColCount(3);
    Grid->SetRowCount(4);
    for (int r = 1; r <= 3; ++r) {
      Grid->SetGridCell(0, r, IntToStr(r));
      Grid->SetGridCell(1, r, texts[r - 1]);
      Grid->SetGridCell(2, r, u"-");
    }
    Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
      if (ACol == 1) value = u"[" + value + u"]";
    };
    Grid->HighlightInGrid(false, false, u"&");
    ASSERT_NE(Grid->GetGridCell(1, 2).find(u"<hi>"), String::npos) << "marked";
    c.Move(Grid);
    Grid->UnHighlightInGrid(false);
    Grid->OnGetDisplText = nullptr;
    Check();
    int records = 0;
    for (int r = 1; r < Grid->RowCount(); ++r) {
      const String id = Grid->GetGridCell(0, r);
      if (id.empty()) continue;  // the row put in
      ++records;
      EXPECT_EQ(Grid->GetGridCell(1, r), texts[StrToInt(id) - 1]) << "row " << r;
    }
    EXPECT_EQ(records, 3);
  }
}

// Two records whose stored texts show alike ("q1" and "q2" both shown as "q") carry the same
// marked text: wherever a sort or a move takes them, taking the marks out gives each record its
// own stored text back, and the cells are left as they were before the marks.
TEST_F(AdvGridFindTest, RecordsShownAlikeGetTheirOwnTextsBackAfterTheyMove) {
  struct TCase {
    const char* Name;
    std::function<void(TZozIvozedOrer*)> Move;
  } cases[] = {
      {"sorted by the id column descending",
       [](TZozIvozedOrer* grid) {
         grid->SortSettings()->SetColumn(0);
         grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         grid->QSort();
       }},
      {"the last row moved to the top", [](TZozIvozedOrer* grid) { grid->MoveRow(3, 1); }},
      {"two rows exchanged", [](TZozIvozedOrer* grid) { grid->ExchangeRows(1, 3); }},
      {"a marked row hidden, the rest sorted, the row shown again",
       [](TZozIvozedOrer* grid) {
         grid->HideRows(1, 1);
         grid->SortSettings()->SetColumn(0);
         grid->SortSettings()->SetDirection(TSortDirection::sdDescending);
         grid->QSort();
         grid->UnHideRowsAll();
       }},
  };
  // Stored texts that differ only past what is shown, and a record shown as it is stored ("q")
  // beside one shown like it ("qz"): the first record's mark is not tied to its cell, and must
  // not be taken by the other record when that one comes to the first record's row.
  const char16_t* textSets[][3] = {{u"q1", u"x9", u"q2"}, {u"q", u"x9", u"qz"}};
  for (const auto& texts : textSets) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", texts " + UTF8Encode(texts[0]) + " and " +
                   UTF8Encode(texts[2]));
      Grid->OnGetDisplText = nullptr;
      Grid->SetColCount(3);
      Grid->SetRowCount(4);
      for (int r = 1; r <= 3; ++r) {
        Grid->SetGridCell(0, r, IntToStr(r));
        Grid->SetGridCell(1, r, texts[r - 1]);
        Grid->SetGridCell(2, r, u"-");
      }
      // The hook shows the first letter only.
      Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
        if (ACol == 1 && !value.empty() && value[0] != u'<') value = value.substr(0, 1);
      };
      Grid->HighlightInColumn(false, false, u"q", 1);
      ASSERT_EQ(Grid->GetGridCell(1, 1), u"<hi>q</hi>");
      ASSERT_EQ(Grid->GetGridCell(1, 3), u"<hi>q</hi>");
      c.Move(Grid);
      Grid->UnHighlightInColumn(false, 1);
      Grid->OnGetDisplText = nullptr;
      Check();
      for (int r = 1; r < Grid->RowCount(); ++r) {
        const int id = StrToInt(Grid->GetGridCell(0, r));
        EXPECT_EQ(Grid->GetGridCell(1, r), texts[id - 1]) << "record " << id << " at row " << r;
        EXPECT_FALSE(Grid->HasCellProperties(1, r)) << "record " << id << " keeps no mark's trace";
      }
    }
  }
}

// What a cell's own formatting holds is never taken with the mark: a colour the cell had before
// the mark, or got while marked, stays when the mark comes out.
TEST_F(AdvGridFindTest, TakingAMarkOutKeepsTheCellsOwnColour) {
  struct TCase {
    const char* Name;
    bool ColourBefore, ColourWhileMarked;
  } cases[] = {
      {"coloured before the mark", true, false},
      {"coloured while marked", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->OnGetDisplText = nullptr;
    Grid->ClearAll();
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
    Grid->SetGridCell(0, 1, u"1");
    Grid->SetGridCell(1, 1, u"q1");
    Grid->SetGridCell(0, 2, u"2");
    Grid->SetGridCell(1, 2, u"q2");
    if (c.ColourBefore) Grid->SetCellBrushColor(1, 2, clYellow);
    Grid->OnGetDisplText = [](TObject*, int ACol, int, String& value) {
      if (ACol == 1 && !value.empty() && value[0] != u'<') value = value.substr(0, 1);
    };
    Grid->HighlightInColumn(false, false, u"q", 1);
    if (c.ColourWhileMarked) Grid->SetCellBrushColor(1, 2, clYellow);
    Grid->ExchangeRows(1, 2);
    Grid->UnHighlightInColumn(false, 1);
    Grid->OnGetDisplText = nullptr;
    EXPECT_EQ(Grid->GetGridCell(1, 1), u"q2");
    EXPECT_EQ(Grid->GetCellBrushColor(1, 1), clYellow);
    EXPECT_EQ(Grid->GetGridCell(1, 2), u"q1");
    EXPECT_FALSE(Grid->HasCellProperties(1, 2));
  }
}

TEST_F(AdvGridFindTest, LookupInTheSortColumn) {
  Grid->SetColCount(3);
  Grid->SetRowCount(4);
  Grid->SetGridCell(1, 1, u"Zeta");
  Grid->SetGridCell(1, 2, u"<b>Alpha</b>");
  Grid->SetGridCell(1, 3, u"Alps");
  EXPECT_EQ(Grid->LookupInSortColumn(u"ALP"), 2);
  EXPECT_EQ(Grid->LookupInSortColumn(u"ZE"), 1);
  EXPECT_EQ(Grid->LookupInSortColumn(u"Q"), -1);
}

}  // namespace

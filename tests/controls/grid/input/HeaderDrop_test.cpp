// Releases in the header's drop-down areas (the filter glyph's value list, the filter edit row's
// type box) and the cell drag that a press on a selected cell arms, through injected mouse input.
#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/rows/FilterLists.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Menus.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace {

using advgridinput::GridInputCase;

std::string DropText(const String& s) { return UTF8Encode(s); }

enum class HeaderSpot { Glyph, Caption, NormalCell };

struct HeaderCase {
  const char* Name;
  bool FilterAuto;  // the column offers a value list
  int OpenBefore;   // the column whose list is open before the click; -1 none
  bool Veto;        // OnFilterShow refuses
  HeaderSpot Where;
  int OpenAfter;
  bool Sorted;
  const char* Log;
};

TEST(GridHeaderDropDownRelease, GlyphOpensCaptionSortsElsewhereCloses) {
  const HeaderCase cases[] = {
      {"glyph opens the list and does not sort", true, -1, false, HeaderSpot::Glyph, 2, false,
       "ClickCell 2,0; Show 2; "},
      {"caption sorts and opens nothing", true, -1, false, HeaderSpot::Caption, -1, true,
       "ClickCell 2,0; ClickSort 2; "},
      {"a refused list stays shut", true, -1, true, HeaderSpot::Glyph, -1, false,
       "ClickCell 2,0; Show 2; "},
      // A press outside an open list closes it before the press does anything else.
      {"another column's glyph takes the list over", true, 3, false, HeaderSpot::Glyph, 2, false,
       "Show 3; Close 3; ClickCell 2,0; Show 2; "},
      {"a normal cell closes the open list", true, 2, false, HeaderSpot::NormalCell, -1, false,
       "Show 2; Close 2; ClickCell 2,4; "},
      {"without a value list the strip sorts", false, -1, false, HeaderSpot::Glyph, -1, true,
       "ClickCell 2,0; ClickSort 2; "},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    const char16_t* values[] = {u"ш", u"а", u"я", u"б", u"в", u"г", u"д", u"е", u"ж", u"з", u"и"};
    for (int r = 1; r < g->RowCount(); ++r) g->SetGridCell(2, r, values[r - 1]);
    g->SetFilterDropDownAuto(c.FilterAuto);
    g->SortSettings()->SetShow(true);
    g->OnFilterShow = [&](TObject*, int ACol, bool& allow) {
      t.Note("Show " + std::to_string(ACol));
      allow = !c.Veto;
    };
    g->OnFilterClose = [&](TObject*, int ACol) { t.Note("Close " + std::to_string(ACol)); };
    g->OnClickSort = [&](TObject*, int ACol) { t.Note("ClickSort " + std::to_string(ACol)); };
    if (c.OpenBefore >= 0) {
      ASSERT_TRUE(g->ShowFilterDropDown(c.OpenBefore));
    }
    const std::vector<String> before = t.Column(2);
    const TRect header = g->CellRect(2, 0);
    switch (c.Where) {
      case HeaderSpot::Glyph: t.ClickAt({header.Right - 8, header.Top + 8}); break;
      case HeaderSpot::Caption: t.ClickCell(2, 0); break;
      case HeaderSpot::NormalCell: t.ClickCell(2, 4); break;
    }
    EXPECT_EQ(t.Log(), c.Log);
    EXPECT_EQ(g->FilterDropDownCol(), c.OpenAfter);
    if (c.OpenAfter >= 0) {
      EXPECT_TRUE(g->FilterDropList()->Visible());
      ASSERT_GT(g->FilterDropList()->Count(), 1);
      EXPECT_EQ(DropText(g->FilterDropList()->Items()->Strings(1)), "а");
    } else {
      EXPECT_FALSE(g->FilterDropList()->Visible());
    }
    EXPECT_EQ(t.Column(2) != before, c.Sorted);
    advgridtest::CheckGridInvariants(g);
  }
}

// With the fixed drop-down button on, the header's right strip belongs to the button: a click
// there sorts only in a column whose button the program hides.
TEST(GridHeaderDropDownRelease, TheFixedDropDownStripSortsOnlyWhereTheButtonIsHidden) {
  struct Case {
    const char* Name;
    bool HideButtonOfColumn2;
    bool Sorted;
  };
  const Case cases[] = {
      {"the button shows: the strip does not sort", false, false},
      {"the program hides it: the strip sorts", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    const char16_t* values[] = {u"ш", u"а", u"я", u"б", u"в", u"г", u"д", u"е", u"ж", u"з", u"и"};
    for (int r = 1; r < g->RowCount(); ++r) g->SetGridCell(2, r, values[r - 1]);
    g->SortSettings()->SetShow(true);
    g->ControlLook()->SetFixedDropDownButton(true);
    std::vector<int> asked;
    g->OnCanShowFixedDropDown = [&](TObject*, int ACol, bool& canShow) {
      asked.push_back(ACol);
      if (c.HideButtonOfColumn2 && ACol == 2) canShow = false;
    };
    const std::vector<String> before = t.Column(2);
    const TRect header = g->CellRect(2, 0);
    t.ClickAt({header.Right - 8, header.Top + 8});
    EXPECT_EQ(t.Column(2) != before, c.Sorted);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 2), asked.end()) << "the program was asked";
    advgridtest::CheckGridInvariants(g);
  }
}

TEST(GridFilterEditRow, TheTypeBoxOpensTheMenuOnlyWhenPressedAndReleasedThere) {
  struct Case {
    const char* Name;
    TPoint PressOffset, ReleaseOffset;  // from the filter edit cell's top left
    bool MenuShown;
    bool EditorAsked;
  };
  const Case cases[] = {
      {"press and release on the box", {6, 6}, {8, 8}, true, false},
      {"pressed on the box, released in the cell", {6, 6}, {40, 10}, false, false},
      {"inside the cell, clear of the box", {40, 10}, {40, 10}, false, true},
      {"on the cell's left margin beside the box", {17, 18}, {17, 18}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->SetFixedRows(2);
    g->FilterEdit()->SetEnabled(true);
    g->FilterEdit()->SetRow(1);
    bool asked = false;
    bool filterModeCell = false;
    g->OnFixedEdit = [&](TObject*, int ACol, int ARow, TGridFixedCellEditor&, TStrings*) {
      asked = true;
      filterModeCell = ACol == 2 && ARow == 1;
    };
    const TRect cell = g->CellRect(2, 1);
    const TPoint press{cell.Left + c.PressOffset.X, cell.Top + c.PressOffset.Y};
    const TPoint release{cell.Left + c.ReleaseOffset.X, cell.Top + c.ReleaseOffset.Y};
    t.MoveTo(press);
    t.ButtonAt(press, true);
    t.MoveTo(release);
    t.ButtonAt(release, false);
    Application->ProcessMessages();
    TPopupMenu* menu = g->FilterTypeMenu();
    EXPECT_EQ(menu->IsShowing(), c.MenuShown);
    if (c.MenuShown) {
      EXPECT_EQ(menu->Tag(), 2);
    }
    EXPECT_EQ(asked, c.EditorAsked);
    if (c.EditorAsked) {
      EXPECT_TRUE(filterModeCell);
    }
    advgridtest::CheckGridInvariants(g);
  }
}

TEST(GridOleDragArming, APressOnTheSelectionArmsAndAMovePastThreeStarts) {
  struct Case {
    const char* Name;
    bool Source;       // DragDropSettings.OleDropSource
    TPoint Cell;       // pressed cell
    int Move;          // pixels moved right with the button held
    bool Started;
  };
  const Case cases[] = {
      {"selected cell, moved 8", true, {2, 2}, 8, true},
      {"selected cell, moved 3", true, {2, 2}, 3, false},
      {"cell outside the selection, moved 8", true, {4, 6}, 8, false},
      {"not a drag source, moved 8", false, {2, 2}, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->DragDropSettings()->SetOleDropSource(c.Source);
    g->SetSelection({1, 1, 3, 3});
    std::string dragged;
    // Refused, so that no drag runs: the start is what is observed.
    g->OnOleDrag = [&](TObject*, int ARow, int ACol, const String& data, bool& allow) {
      dragged = std::to_string(ACol) + "," + std::to_string(ARow) + " " + DropText(data);
      allow = false;
    };
    const TPoint from = t.CellPoint(c.Cell.X, c.Cell.Y);
    t.DragCells(from, {from.X + c.Move, from.Y});
    if (c.Started) {
      EXPECT_EQ(dragged, "2,2 c2r2");
      EXPECT_FALSE(g->OleDragArmed());
      // Refused, the drag selects instead: from the selection's anchor to the cell under the
      // pointer.
      EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 2, 2}));
    } else {
      EXPECT_EQ(dragged, "");
    }
    EXPECT_FALSE(g->OleDragArmed()) << "a release disarms";
    advgridtest::CheckGridInvariants(g);
  }
}

// A drag the program refuses is a drag that selects: the range grows from the selection's
// anchor to the cell under the pointer. With OleColumnsOnly the program hears a normal row's
// drag as refused and may still let it go.
TEST(GridOleDragArming, ARefusedDragSelectsTheRangeDraggedOver) {
  struct Case {
    const char* Name;
    bool ColumnsOnly;
    bool HandlerAllows;
    bool AskedAllowing;  // the Allow the handler was given
  };
  const Case cases[] = {
      {"refused by the handler", false, false, true},
      {"a normal row with only columns dragged", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->DragDropSettings()->SetOleDropSource(true);
    g->DragDropSettings()->SetOleColumnsOnly(c.ColumnsOnly);
    g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
    g->FocusCell(1, 1);
    g->SetSelection({1, 1, 3, 3});
    std::vector<bool> given;
    g->OnOleDrag = [&](TObject*, int, int, const String&, bool& allow) {
      given.push_back(allow);
      // Told "no" for the normal row, the handler leaves it so.
      if (!c.ColumnsOnly) allow = c.HandlerAllows;
    };
    t.DragCells(t.CellPoint(2, 2), t.CellPoint(4, 5));
    EXPECT_EQ(given, std::vector<bool>{c.AskedAllowing});
    EXPECT_FALSE(g->OleDragArmed());
    EXPECT_EQ(g->GridState(), gsNormal);
    EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 4, 5}));
    EXPECT_EQ(g->Col(), 4);
    EXPECT_EQ(g->Row(), 5);
    advgridtest::CheckGridInvariants(g);
  }
}

TEST(GridOleDragArming, AReleaseWithoutADragSelectsThePressedCellOrRow) {
  for (bool rowSelect : {false, true}) {
    SCOPED_TRACE(rowSelect ? "row select" : "cell select");
    GridInputCase t;
    TZozIvozedOrer* g = t.Grid;
    g->DragDropSettings()->SetOleDropSource(true);
    if (rowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->SetSelection({1, 1, 3, 3});
    int drags = 0;
    g->OnOleDrag = [&](TObject*, int, int, const String&, bool& allow) {
      ++drags;
      allow = false;
    };
    const TPoint at = t.CellPoint(2, 2);
    t.MoveTo(at);
    t.ButtonAt(at, true);
    EXPECT_TRUE(g->OleDragArmed());
    EXPECT_EQ(g->Selection().Top, 1) << "the press keeps the selection";
    t.ButtonAt(at, false);
    EXPECT_FALSE(g->OleDragArmed());
    const TGridRect s = g->Selection();
    EXPECT_EQ(s.Top, 2);
    EXPECT_EQ(s.Bottom, 2);
    EXPECT_EQ(s.Left, rowSelect ? 1 : 2);
    EXPECT_EQ(s.Right, rowSelect ? g->ColCount() - 1 : 2);
    // A move after the release, button up, starts nothing.
    t.MoveTo({at.X + 20, at.Y});
    EXPECT_EQ(drags, 0);
    advgridtest::CheckGridInvariants(g);
  }
}

}  // namespace

// The string grid's keys through injected input: navigation by settings, the row keys with their
// vetoes, the clipboard keys, the keypad decimal and the incremental search in the sorted column.
#include <functional>
#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Setup = std::function<void(GridInput&)>;

// No case expects a real TopRow change anywhere near 99 (they expect 0 or 1), so the value can
// mean "not checked".
constexpr int kAnyTop = 99;

// One key press on a new grid: what to set up, where the focus starts, and what must be true
// afterwards. Points are column, row; rectangles are left, top, right, bottom.
struct TNavCase {
  const char* name;
  // nullptr makes an empty function, which the loop tests for and skips.
  Setup setup;
  uint16_t key;
  std::vector<uint16_t> mods;
  TPoint start;
  TPoint cell;     // Col, Row after the key
  int topDelta;    // TopRow's change; kAnyTop: not checked
  // A negative Left makes the loop build the expected rectangle from cell, so {-1} is enough for
  // every key that leaves no range.
  TGridRect sel;   // Left -1: the focused cell alone
  // Each logged event is followed by "; ", the last one too. An empty text means that even the
  // pressed key must not be reported, as in the scroll-only cases that scroll.
  const char* log;  // the events, "" for none
};

// Runs each table row on its own grid, so settings made by one setup cannot reach the next. The
// plain grid has a fixed column 0 and row 0; its normal cells run from (1, 1) to (5, 11).
TEST(GridKeys, NavigationBySettings) {
  const std::vector<TNavCase> cases = {
      {"scroll-only Down scrolls and keeps the focus",
       [](GridInput& t) {
         // Forty rows do not fit in the window, so TopRow has room to change by the expected 1.
         t.Grid->SetRowCount(40);
         t.Grid->Navigation()->SetMoveScrollOnly(true);
       },
       VK_DOWN, {}, {2, 2},
       {2, 2}, 1, {-1}, ""},
      {"scroll-only PgDn at the end keeps TopRow",
       [](GridInput& t) {
         // With TopRow at RowCount minus VisibleRowCount the last page is already showing, so the
         // expected change is 0 while the focus stays on row 30.
         t.Grid->SetRowCount(40);
         t.Grid->Navigation()->SetMoveScrollOnly(true);
         t.Grid->SetTopRow(t.Grid->RowCount() - t.Grid->VisibleRowCount());
       },
       VK_NEXT, {}, {2, 30}, {2, 30}, 0, {-1}, ""},
      {"scroll-only Right still moves", [](GridInput& t) { t.Grid->Navigation()->SetMoveScrollOnly(true); },
       VK_RIGHT, {}, {2, 2}, {3, 2}, kAnyTop, {-1}, "KeyDown 39 []; "},
      {"Home goes to the first column", nullptr, VK_HOME, {}, {4, 3}, {1, 3}, kAnyTop, {-1},
       "KeyDown 36 []; "},
      {"End goes to the last column", nullptr, VK_END, {}, {2, 3}, {5, 3}, kAnyTop, {-1}, "KeyDown 35 []; "},
      {"Ctrl+Home goes to the first row and column", nullptr, VK_HOME, {VK_CONTROL}, {4, 6}, {1, 1},
       kAnyTop, {-1}, "KeyDown 36 [Ctrl]; "},
      {"Shift+Home selects to the first column", nullptr, VK_HOME, {VK_SHIFT}, {4, 3}, {4, 3}, kAnyTop,
       {1, 3, 4, 3}, "KeyDown 36 [Shift]; "},
      {"Shift+End selects to the last column before the fixed right ones",
       [](GridInput& t) { t.Grid->SetFixedRightCols(1); }, VK_END, {VK_SHIFT}, {2, 3}, {4, 3}, kAnyTop,
       {2, 3, 4, 3}, "KeyDown 35 [Shift]; "},
      {"Home with first-last cell",
       [](GridInput& t) { t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastCell); },
       VK_HOME, {}, {4, 6}, {1, 1}, kAnyTop, {-1}, "KeyDown 36 []; "},
      {"End with first-last cell",
       [](GridInput& t) { t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastCell); },
       VK_END, {}, {2, 2}, {5, 11}, kAnyTop, {-1}, "KeyDown 35 []; "},
      {"End with first-last row stops above the footer",
       [](GridInput& t) {
         // The column is kept, so End goes from (3, 2) to (3, 10): the one footer row takes row 11
         // and row 10 is the last normal one.
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         t.Grid->SetFixedFooters(1);
       },
       VK_END, {}, {3, 2}, {3, 10}, kAnyTop, {-1}, "KeyDown 35 []; "},
      {"Right skips a fixed column",
       [](GridInput& t) {
         // The handler gets the row before the column. Column 3 is fixed in every row, so Right
         // from column 2 has to land on 4.
         t.Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 3; };
       },
       VK_RIGHT, {}, {2, 4}, {4, 4}, kAnyTop, {-1}, "KeyDown 39 []; "},
      {"Left skips a fixed column",
       [](GridInput& t) {
         t.Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 3; };
       },
       VK_LEFT, {}, {4, 4}, {2, 4}, kAnyTop, {-1}, "KeyDown 37 []; "},
      {"Left in right to left skips the fixed column to the right",
       [](GridInput& t) {
         // Right to left, the Left key raises the column index: from 2 it passes the fixed 3 and
         // reaches 4, the reverse of the case above.
         t.Grid->SetBiDiMode(bdRightToLeft);
         t.Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 3; };
       },
       VK_LEFT, {}, {2, 4}, {4, 4}, kAnyTop, {-1}, "KeyDown 37 []; "},
      {"Down skips fixed rows",
       [](GridInput& t) {
         // Two neighbouring fixed rows show that the skip repeats until it finds a normal row: 4,
         // past 5 and 6, to 7.
         t.Grid->OnIsFixedCell = [](TObject*, int ARow, int, bool& fixed) { fixed = ARow == 5 || ARow == 6; };
       },
       VK_DOWN, {}, {2, 4}, {2, 7}, kAnyTop, {-1}, "KeyDown 40 []; "},
      {"caLoop: Right at the last column wraps in the row",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorAdvance(TCursorAdvance::caLoop); }, VK_RIGHT,
       {}, {5, 4}, {1, 4}, kAnyTop, {-1}, "KeyDown 39 []; "},
      {"caSnake: Right at the last column goes on in the next row",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorAdvance(TCursorAdvance::caSnake); }, VK_RIGHT,
       {}, {5, 4}, {1, 5}, kAnyTop, {-1}, "KeyDown 39 []; "},
      {"caSnake: not below the last normal row",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorAdvance(TCursorAdvance::caSnake); }, VK_RIGHT,
       {}, {5, 11}, {1, 11}, kAnyTop, {-1}, "KeyDown 39 []; "},
      {"caLoop: Up at the first row goes to the last",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorAdvance(TCursorAdvance::caLoop); }, VK_UP, {},
       {3, 1}, {3, 11}, kAnyTop, {-1}, "KeyDown 38 []; "},
      {"Ctrl+Down moves the focused row down",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorMoveRows(true); }, VK_DOWN, {VK_CONTROL},
       {2, 3}, {2, 4}, kAnyTop, {-1}, "KeyDown 40 [Ctrl]; "},
      {"Ctrl+Up moves the focused row up",
       [](GridInput& t) { t.Grid->Navigation()->SetCursorMoveRows(true); }, VK_UP, {VK_CONTROL},
       {2, 3}, {2, 2}, kAnyTop, {-1}, "KeyDown 38 [Ctrl]; "},
      {"a disabled row is skipped",
       [](GridInput& t) {
         // Row 5 is disabled in this case and in the next one; only this switch makes Down go from
         // 4 to 6 instead of 5.
         t.Grid->DisabledRowsSkip = true;
         t.Grid->SetRowEnabled(5, false);
       },
       VK_DOWN, {}, {2, 4}, {2, 6}, kAnyTop, {-1}, "KeyDown 40 []; "},
      {"a disabled row is entered while the switch is off",
       [](GridInput& t) { t.Grid->SetRowEnabled(5, false); }, VK_DOWN, {}, {2, 4}, {2, 5}, kAnyTop, {-1},
       "KeyDown 40 []; "},
      {"Ctrl+A selects every normal cell",
       [](GridInput& t) { t.Grid->SetFixedFooters(1); }, u'A', {VK_CONTROL}, {2, 2}, {5, 10}, kAnyTop,
       {1, 1, 5, 10}, "KeyDown 65 [Ctrl]; "},
      {"Enter on a read-only cell is reported with every modifier and swallowed", nullptr, VK_RETURN,
       {VK_CONTROL, VK_SHIFT}, {2, 2}, {2, 2}, kAnyTop, {-1},
       "KeyDown 13 [Shift Ctrl]; "},
      // The right Alt key with Ctrl is how layouts type their third level.
      {"the right Alt key is not reported as Alt", nullptr, VK_RETURN, {VK_CONTROL, VK_RMENU}, {2, 2},
       {2, 2}, kAnyTop, {-1}, "KeyDown 13 [Ctrl]; "},
      {"the left Alt key is", nullptr, VK_RETURN, {VK_CONTROL, VK_LMENU}, {2, 2}, {2, 2}, kAnyTop, {-1},
       "KeyDown 13 [Ctrl Alt]; "},
  };
  // The order in the body matters: settings first, then the focus, then the baseline (TopRow and
  // an empty log), and last the key itself.
  for (const TNavCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridInputCase t;
    if (c.setup) c.setup(t);
    t.Grid->FocusCell(c.start.X, c.start.Y);
    // Read after the focus is placed, since moving the focus may scroll too and only the key's own
    // scroll is to be measured.
    const int topBefore = t.Grid->TopRow();
    // Drops whatever the setup and the focus change have logged, leaving only the events of the
    // key press.
    t.Events.clear();
    t.Press(c.key, c.mods);
    EXPECT_EQ(t.Grid->Col(), c.cell.X);
    EXPECT_EQ(t.Grid->Row(), c.cell.Y);
    if (c.topDelta != kAnyTop) {
      EXPECT_EQ(t.Grid->TopRow(), topBefore + c.topDelta);
    }
    const TGridRect sel = t.Grid->Selection();
    // For example, Right from (2, 2) expects cell (3, 2) and therefore the selection {3, 2, 3, 2}.
    // Shift+Home gives its own {1, 3, 4, 3} because the focus stays at (4, 3) while the range
    // grows to the left.
    const TGridRect want = c.sel.Left < 0 ? TGridRect{c.cell.X, c.cell.Y, c.cell.X, c.cell.Y} : c.sel;
    EXPECT_EQ(sel.Left, want.Left);
    EXPECT_EQ(sel.Top, want.Top);
    EXPECT_EQ(sel.Right, want.Right);
    EXPECT_EQ(sel.Bottom, want.Bottom);
    // The modifier keys' own reports are the base grid's, not the grid's.
    std::string log;
    // The blank after each number is part of the prefix: without it "KeyDown 16" would also match
    // 164 and 165. The codes are Shift, Ctrl, left Alt and right Alt, which Press sends for the
    // modifiers of a case.
    for (const std::string& e : t.Events)
      if (e.rfind("KeyDown 16 ", 0) != 0 && e.rfind("KeyDown 17 ", 0) != 0 &&
          e.rfind("KeyDown 164 ", 0) != 0 && e.rfind("KeyDown 165 ", 0) != 0)
        log += e + "; ";
    EXPECT_EQ(log, c.log);
    // Only the two Ctrl+arrow cases come here and both start on row 3, which the fixed 3 in the
    // checks relies on. After Down, row 4 holds "c3r3" and row 3 holds "c3r4"; after Up, row 2
    // holds "c3r3" and row 3 holds "c3r2".
    if (t.Grid->Navigation()->CursorMoveRows()) {
      // The row went with the focus, the one it passed took its place.
      EXPECT_EQ(t.Grid->GetGridCell(3, c.cell.Y), u"c3r3");
      EXPECT_EQ(t.Grid->GetGridCell(3, 3), u"c3r" + IntToStr(c.cell.Y));
    }
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Counts the fixed row 0 as well, so the last row of a new grid has the index kRows - 1.
constexpr int kRows = GridInput::kRows;

// A grid on which both Insert and Delete may change rows, so a test that expects no change has to
// get it from a veto or a modifier and not from the settings.
class GridRowKeys : public GridInput {
 public:
  GridRowKeys() {
    Grid->Navigation()->SetAllowInsertRow(true);
    Grid->Navigation()->SetAllowDeleteRow(true);
    Grid->OnAutoInsertRow = [this](TObject*, int ARow) { Note("AutoInsertRow " + std::to_string(ARow)); };
  }
};

// Both positions are tried from row 3. Inserting before gives the new row index 3 and pushes the
// old row to 4; inserting after leaves the old row at 3 and puts the new one at 4.
TEST(GridRowKeyTable, InsertBeforeAndAfterTheFocusedRow) {
  struct Case {
    TInsertPosition position;
    int newRow;
    const char* log;
  };
  for (const Case& c : {Case{TInsertPosition::pInsertBefore, 3, "AutoInsertRow 3; "},
                        Case{TInsertPosition::pInsertAfter, 4, "AutoInsertRow 4; "}}) {
    GridInputCase t;
    t.Grid->Navigation()->SetAllowInsertRow(true);
    t.Grid->OnAutoInsertRow = [&t](TObject*, int ARow) { t.Note("AutoInsertRow " + std::to_string(ARow)); };
    t.Grid->Navigation()->SetInsertPosition(c.position);
    t.Grid->FocusCell(2, 3);
    t.Events.clear();
    t.Press(VK_INSERT);
    EXPECT_EQ(t.Grid->RowCount(), kRows + 1);
    EXPECT_EQ(t.Grid->Row(), c.newRow);
    EXPECT_EQ(t.Grid->GetGridCell(2, c.newRow), u"");
    // The rows around it kept their texts.
    EXPECT_EQ(t.Grid->GetGridCell(2, 3 + (c.newRow == 3 ? 1 : 0)), u"c2r3");
    // The old row 4 ends at 5 for either position, as the new row always goes in above it.
    EXPECT_EQ(t.Grid->GetGridCell(2, 5), u"c2r4");
    EXPECT_TRUE(t.Grid->GridModified);
    // Events also holds the key's own report, so only the insert notices are picked out. Exactly
    // one is expected, carrying the new row's index.
    std::string log;
    for (const std::string& e : t.Events)
      if (e.rfind("AutoInsertRow", 0) == 0) log += e + "; ";
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(GridRowKeys, InsertVetoedAndWithModifiersDoesNothing) {
  Grid->OnCanInsertRow = [](TObject*, int, bool& can) { can = false; };
  Grid->FocusCell(2, 3);
  Press(VK_INSERT);
  EXPECT_EQ(Grid->RowCount(), kRows);
  Grid->OnCanInsertRow = nullptr;
  // The veto handler was removed just before, so the Ctrl key alone must be what stops this
  // insert.
  Press(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(Grid->RowCount(), kRows);
  // Checked once at the end for both presses: a refused insert must not mark the grid as modified
  // either.
  EXPECT_FALSE(Grid->GridModified);
}

TEST_F(GridRowKeys, InsertAfterInAGridOfOnlyItsFixedRow) {
  Grid->SetFixedRowAlways(true);
  Grid->Navigation()->SetInsertPosition(TInsertPosition::pInsertAfter);
  // Only row 0 is left, so there is no normal row to insert after. The new row must still come in
  // at index 1 and take the focus.
  Grid->SetRowCount(1);
  Press(VK_INSERT);
  EXPECT_EQ(Grid->RowCount(), 2);
  EXPECT_EQ(Grid->Row(), 1);
}

// A filter hides the rows of column 1 ending in "r4": the row keys work on real rows and leave
// the filter as they found it.
TEST_F(GridRowKeys, DeleteVetoedKeepsTheFilterAndAllowedDeletesTheRealRow) {
  TFilterData* condition = Grid->Filter()->Add();
  condition->SetColumn(1);
  // The "!" turns the condition round: rows whose text matches are hidden and the others stay.
  // Only real row 4 goes, hence the count of kRows - 1 below.
  condition->SetCondition(u"!c1r4");
  Grid->SetFilterActive(true);
  ASSERT_EQ(Grid->RowCount(), kRows - 1);
  // With real row 4 hidden, the shown rows 1 to 5 are the real rows 1, 2, 3, 5 and 6.
  Grid->FocusCell(2, 5);  // real row 6
  int askedFor = -1;
  // Records which row number the grid asks about. It must be the real 6, not the shown 5, or a
  // handler that looks up its own data would decide about the wrong row.
  Grid->OnCanDeleteRow = [&](TObject*, int ARow, bool& can) {
    askedFor = ARow;
    can = false;
  };
  Press(VK_DELETE);
  EXPECT_EQ(askedFor, 6);
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->RowCount(), kRows - 1);
  EXPECT_EQ(Grid->GetGridCell(2, 5), u"c2r6");
  Grid->OnCanDeleteRow = nullptr;
  Press(VK_DELETE);
  EXPECT_TRUE(Grid->FilterActive());
  // One row is hidden and one is deleted, so two fewer than kRows are shown, while AllRowCount,
  // which still counts the hidden row, is only one lower.
  EXPECT_EQ(Grid->RowCount(), kRows - 2);
  EXPECT_EQ(Grid->GetGridCell(2, 5), u"c2r7");
  EXPECT_EQ(Grid->AllRowCount(), kRows - 1);
  Grid->SetFilterActive(false);
  // Column gives the texts from row 1 on, so index 3 is row 4.
  EXPECT_EQ(Column(2)[3], u"c2r4") << "the hidden row came back where it was";
}

TEST_F(GridRowKeys, RightAltBlocksTheRowKeys) {
  Grid->FocusCell(2, 3);
  Press(VK_DELETE, {VK_CONTROL, VK_RMENU});
  Press(VK_INSERT, {VK_CONTROL, VK_RMENU});
  EXPECT_EQ(Grid->RowCount(), kRows);
  // The same key without modifiers deletes a row, which shows that the two presses above were
  // stopped by their modifiers and not by the grid's state.
  Press(VK_DELETE);
  EXPECT_EQ(Grid->RowCount(), kRows - 1);
}

// Starts each test with a known clipboard text that no cell holds, so a copy that should not have
// happened shows up at once.
class GridClipboardKeys : public GridInput {
 public:
  GridClipboardKeys() {
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    Clipboard()->SetAsText(u"before");
    Grid->FocusCell(2, 3);
  }
};

// Runs each clipboard key twice, first with its event refusing and then allowing. Refused, the
// clipboard and the cell must both stay as they were; allowed, they must match the table.
TEST(GridClipboardKeyTable, EachKeyAsksItsEventFirst) {
  struct Case {
    const char* name;
    uint16_t key;
    std::vector<uint16_t> mods;
    // A pointer to member, so that one loop can attach its handler to whichever of the three
    // events belongs to the key.
    TGridClipboardEvent TZozIvozedOrer::*event;
    String clipboard;  // after an allowed key
    String cell;       // cell (2, 3) after an allowed key
  };
  const std::vector<Case> cases = {
      {"Ctrl+C", u'C', {VK_CONTROL}, &TZozIvozedOrer::OnClipboardCopy, u"c2r3", u"c2r3"},
      {"Ctrl+Insert", VK_INSERT, {VK_CONTROL}, &TZozIvozedOrer::OnClipboardCopy, u"c2r3", u"c2r3"},
      {"Ctrl+X", u'X', {VK_CONTROL}, &TZozIvozedOrer::OnClipboardCut, u"c2r3", u""},
      {"Shift+Delete", VK_DELETE, {VK_SHIFT}, &TZozIvozedOrer::OnClipboardCut, u"c2r3", u""},
      {"Ctrl+V", u'V', {VK_CONTROL}, &TZozIvozedOrer::OnClipboardPaste, u"before", u"before"},
      {"Shift+Insert", VK_INSERT, {VK_SHIFT}, &TZozIvozedOrer::OnClipboardPaste, u"before", u"before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool allow : {false, true}) {
      GridInputCase t;
      t.Grid->Navigation()->SetAllowClipboardShortCuts(true);
      t.Grid->Navigation()->SetAllowClipboardAlways(true);
      // The row keys are allowed on purpose: Insert and Delete with Ctrl or Shift share their key
      // codes, and the row count check below proves something only if a mix-up could really add or
      // remove a row.
      t.Grid->Navigation()->SetAllowDeleteRow(true);
      t.Grid->Navigation()->SetAllowInsertRow(true);
      // The clipboard outlives the grid of the previous round, which may have left "c2r3" on it.
      Clipboard()->SetAsText(u"before");
      t.Grid->FocusCell(2, 3);
      int asked = 0;
      (t.Grid->*c.event) = [&](TObject*, bool& a) {
        // Counted rather than flagged, so that asking twice for one key press fails as well.
        ++asked;
        a = allow;
      };
      t.Press(c.key, c.mods);
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(Clipboard()->AsText(), allow ? c.clipboard : String(u"before"));
      EXPECT_EQ(t.Grid->GetGridCell(2, 3), allow ? c.cell : String(u"c2r3"));
      // The clipboard keys are not the row keys.
      EXPECT_EQ(t.Grid->RowCount(), kRows);
    }
  }
}

TEST_F(GridClipboardKeys, OffTheKeysAreOrdinaryKeys) {
  Grid->Navigation()->SetAllowClipboardShortCuts(false);
  bool asked = false;
  // Leaves the permission untouched; it only shows whether the event was raised at all.
  Grid->OnClipboardCopy = [&](TObject*, bool&) { asked = true; };
  Press(u'C', {VK_CONTROL});
  EXPECT_FALSE(asked);
  EXPECT_EQ(Clipboard()->AsText(), u"before");
}

// Collects in Typed the characters that OnKeyPress hears. A test that puts its own handler there
// stops the collecting from that point on.
class GridTyping : public GridInput {
 public:
  GridTyping() {
    Grid->OnKeyPress = [this](TObject*, char16_t& key) {
      Typed += key;
    };
  }
  String Typed;
};

TEST_F(GridTyping, TheKeypadDecimalTypesTheLocaleSeparatorOnlyWhenAsked) {
  // The format settings are global, so they are copied here and put back at the end. The checks
  // between are EXPECTs because a failing ASSERT would leave the function before the restore.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  struct Case {
    bool excelStyle;
    uint16_t key;
    char16_t typed;
  };
  // The three cases separate the two conditions: the keypad key with the setting on gives a comma,
  // while the main keyboard's period with it on and the keypad key with it off both stay a dot.
  for (const Case& c : {Case{true, VK_DECIMAL, u','}, Case{true, VK_OEM_PERIOD, u'.'},
                        Case{false, VK_DECIMAL, u'.'}}) {
    Typed.clear();
    Grid->SetExcelStyleDecimalSeparator(c.excelStyle);
    Press(c.key);
    EXPECT_EQ(Typed, String(1, c.typed)) << c.excelStyle << " " << c.key;
  }
  FormatSettings() = saved;
}

TEST_F(GridTyping, IncrementalSearchInTheSortedColumnAndItsReset) {
  // These go into rows 1 to 6 in this order and are not sorted by the test, so the row numbers
  // expected below follow the array: "Абрикос" is row 2 and "абажур" row 5.
  const char16_t* names[] = {u"вода", u"Абрикос", u"аванс", u"Бук", u"абажур", u"вишня"};
  for (int r = 0; r < 6; ++r) Grid->SetGridCell(3, r + 1, names[r]);
  Grid->SortSettings()->SetColumn(3);
  Grid->SortSettings()->SetShow(true);
  Grid->Navigation()->SetAutoGotoWhenSorted(true);
  Grid->Navigation()->SetAutoGotoIncremental(true);
  Grid->FocusCell(1, 1);
  TypeChar(u'а');
  EXPECT_EQ(Grid->Row(), 2) << "the first row starting with а, in either case";
  TypeChar(u'б');
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Grid->LookupText(), u"аб");
  TypeChar(u'а');
  EXPECT_EQ(Grid->Row(), 5) << "абажур";
  // Character 8 is Backspace. The search text goes from "аба" back to "аб", and the next letter
  // makes it "абр", which only row 2 starts with.
  TypeChar(8);
  TypeChar(u'р');
  EXPECT_EQ(Grid->Row(), 2) << "Backspace took the last letter: абр";
  // Two seconds without a key: the next key starts a new search.
  for (int tick = 0; tick < 4; ++tick) {
    Script().AdvanceBy(500);
    RunScript();
  }
  EXPECT_EQ(Grid->LookupText(), u"");
  // After the reset this is a first letter again, and "вода" in row 1 comes before "вишня" in row
  // 6. Had the old text been kept, the search would be for "абрв" and find nothing.
  TypeChar(u'в');
  EXPECT_EQ(Grid->Row(), 1) << "вода";
  // A text no row starts with is dropped and the focus stays.
  TypeChar(u'я');
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Grid->LookupText(), u"");
}

TEST_F(GridTyping, SearchFooterKeepsTheLastRowFromLeaving) {
  Grid->SearchFooter()->SetVisible(true);
  Grid->FocusCell(2, kRows - 1);
  Events.clear();
  Press(VK_DOWN);
  EXPECT_EQ(Grid->Row(), kRows - 1);
  EXPECT_EQ(Log(), "KeyDown 40 []; ");
  Press(VK_UP);
  EXPECT_EQ(Grid->Row(), kRows - 2) << "other keys move as ever";
}

TEST_F(GridTyping, DownOnTheLastRowAppendsAboveTheFloatingFooter) {
  Grid->Navigation()->SetAppendOnArrowDown(true);
  Grid->FloatingFooter()->SetVisible(true);
  int added = -1;
  Grid->OnAutoAddRow = [&](TObject*, int ARow) { added = ARow; };
  // The footer takes the last row, so the last normal row is kRows - 2, which is 10. The new row
  // goes in at 11 and the footer's row moves on to 12.
  Grid->FocusCell(2, kRows - 2);
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
  EXPECT_EQ(Grid->Row(), kRows - 1);
  EXPECT_EQ(Grid->GetGridCell(2, kRows - 1), u"") << "the new row is empty";
  EXPECT_EQ(added, kRows - 1) << "the new row's index";
  // Vetoed: nothing is added and the focus stays on the last normal row.
  Grid->OnCanAddRow = [](TObject*, bool& can) { can = false; };
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
  EXPECT_EQ(Grid->Row(), kRows - 1);
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// A grid with its search footer shown over 40 rows: a text found in two rows of column 2.
class GridSearchFooterKeys : public GridInput {
 public:
  GridSearchFooterKeys() {
    Grid->SetRowCount(40);
    Fill();
    // Written after Fill, so that these two texts are what finally stands in the cells. Rows 7 and
    // 30 are the only matches the search tests count on.
    Grid->SetGridCell(2, 7, u"Охрид");
    Grid->SetGridCell(2, 30, u"Охрид");
    Grid->SearchFooter()->SetVisible(true);
    // Logs the action number and the cell found as "Search action column,row". A search without a
    // match is logged with -1,-1.
    Grid->OnSearchFooterAction = [this](TObject*, const String&, int ACol, int ARow,
                                        TSearchFooterAction action) {
      Note("Search " + std::to_string(static_cast<int>(action)) + " " + std::to_string(ACol) + "," +
           std::to_string(ARow));
    };
    RunScript();
  }
};

// A key that brings the focus down to a row shows the row above the search panel: the rows under
// the panel are out of sight. (The last page is the base grid's limit, see the README.)
TEST_F(GridSearchFooterKeys, TheFocusedRowDoesNotEndUnderThePanel) {
  // The panel lies along the bottom of the client area, so its top edge is the lowest line a
  // focused row may reach.
  const int panelTop = Grid->ClientHeight() - Grid->SearchPanel()->Height();
  const struct {
    const char* Name;
    uint16_t Key;
    int Presses;
  } cases[] = {
      {"Down, row by row", VK_DOWN, 24},
      {"PgDn, page by page", VK_NEXT, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous case leaves the grid scrolled down, so both the focus and TopRow go back to 1
    // before the next one.
    Grid->FocusCell(2, 1);
    Grid->SetTopRow(1);
    RunScript();
    for (int i = 0; i < c.Presses; ++i) {
      Press(c.Key);
      const TRect r = Grid->CellRect(2, Grid->Row());
      // Must come before the position check: the rectangle of a row out of view is empty, and its
      // bottom would pass as being above the panel.
      ASSERT_FALSE(IsRectEmpty(r)) << "row " << Grid->Row();
      EXPECT_LE(r.Bottom, panelTop + 2) << "row " << Grid->Row();
    }
    // These two checks keep the loop honest. The presses must have gone beyond one screen, yet not
    // onto the last page, where the base grid limits the scrolling.
    EXPECT_GT(Grid->Row(), Grid->VisibleRowCount()) << "the grid had to scroll";
    EXPECT_LT(Grid->TopRow() + Grid->VisibleRowCount(), Grid->RowCount()) << "not the last page";
  }
}

TEST_F(GridSearchFooterKeys, DialogCharRunsTheButtonWhoseAcceleratorItIs) {
  // The "&" makes h the accelerator that the table uses for this button.
  Grid->SearchFooter()->SetHighLightCaption(u"&Highlight");
  Grid->SearchPanel()->Edit()->SetText(u"Охрид");
  RunScript();
  struct Case {
    const char* name;
    std::function<void(TSearchPanel*)> setup;
    char16_t ch;
    int result;
    const char* log;
  };
  // The order of the cases matters, as they share one grid and each search goes on from the last.
  // From row 7, n finds row 30; the next n runs past the last match and reports -1,-1; p then
  // comes back to row 30.
  const std::vector<Case> cases = {
      // The edit's own search found row 7 as the text was set.
      {"n finds the next", nullptr, u'n', 1, "Search 1 2,30; "},
      {"N in either case: past the last match", nullptr, u'N', 1, "Search 1 -1,-1; "},
      {"p finds the previous", nullptr, u'p', 1, "Search 2 2,30; "},
      {"a disabled button does nothing",
       [](TSearchPanel* p) { p->BackwardButton()->SetEnabled(false); }, u'p', 0, ""},
      {"a hidden button does nothing", [](TSearchPanel* p) { p->ForwardButton()->SetVisible(false); },
       u'n', 0, ""},
      {"h marks the text", [](TSearchPanel* p) { p->HighlightButton()->SetDown(true); }, u'h', 1, ""},
      {"a letter of no caption", nullptr, u'q', 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup) c.setup(Grid->SearchPanel());
    Events.clear();
    // The message returns 1 when a button took the character and 0 when nobody did, which leaves
    // it free for other controls.
    EXPECT_EQ(Grid->Perform(CM_DIALOGCHAR, c.ch, 0), c.result);
    EXPECT_EQ(Log(), c.log);
    // Undoes what a setup may have switched off, because the next case uses the same panel.
    Grid->SearchPanel()->ForwardButton()->SetVisible(true);
    Grid->SearchPanel()->BackwardButton()->SetEnabled(true);
  }
  // The marks are put into the cell's text itself as tags, so a "<" in a matching cell is enough
  // to show them.
  EXPECT_NE(Grid->GetGridCell(2, 7).find(u"<"), String::npos) << "h marked the matches";
  // With the footer hidden its accelerators are nobody's.
  Grid->SearchFooter()->SetVisible(false);
  Events.clear();
  EXPECT_EQ(Grid->Perform(CM_DIALOGCHAR, u'n', 0), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(GridSearchFooterKeys, CtrlFGoesToTheSearchEdit) {
  Grid->FocusCell(2, 3);
  Press(u'F', {VK_CONTROL});
  EXPECT_TRUE(Grid->SearchPanel()->Edit()->Focused());
  // Hidden, the footer takes nothing.
  Grid->SetFocus();
  Grid->SearchFooter()->SetVisible(false);
  RunScript();
  Press(u'F', {VK_CONTROL});
  EXPECT_TRUE(Grid->Focused());
}

// At the bottom, a key that is not a move leaves the rows where they were even when a handler
// of the key scrolled them; moves still scroll.
TEST_F(GridSearchFooterKeys, AtTheBottomOtherKeysKeepTheRows) {
  // F5 serves as a key that is not a move, and its handler scrolls up by three rows so that there
  // is something for the grid to undo.
  Grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key == VK_F5) Grid->SetTopRow(Grid->TopRow() - 3);
  };
  const int bottom = Grid->RowCount() - Grid->VisibleRowCount();
  Grid->FocusCell(2, 37);
  Grid->SetTopRow(bottom);
  Press(VK_F5);
  EXPECT_EQ(Grid->TopRow(), bottom);
  Press(VK_PRIOR);
  EXPECT_LT(Grid->TopRow(), bottom) << "PgUp is a move";
  // Away from the bottom the handler's scroll stands.
  const int top = Grid->TopRow();
  Press(VK_F5);
  EXPECT_EQ(Grid->TopRow(), top - 3);
}

// The main grid always goes from (2, 2) to (3, 3), and the other one starts at (1, 1). Following
// only columns must give (3, 1), only rows (1, 3), both (3, 3), and neither leaves (1, 1).
TEST(GridSyncKeys, TheSyncGridFollowsTheAxesAsked) {
  struct Case {
    bool column, row;
    TPoint otherCell;
  };
  for (const Case& c : {Case{true, false, {3, 1}}, Case{false, true, {1, 3}}, Case{true, true, {3, 3}},
                        Case{false, false, {1, 1}}}) {
    GridInputCase t;
    auto* other = new advgridtest::TTestAdvGrid(t.Form);
    other->SetParent(t.Form);
    other->SetColCount(6);
    // The rows here end at 5, fewer than in the main grid, so the later move from row 9 to 10 has
    // no counterpart.
    other->SetRowCount(6);
    t.Grid->SyncGrid()->SetGrid(other);
    t.Grid->SyncGrid()->SetSelectionColumn(c.column);
    t.Grid->SyncGrid()->SetSelectionRow(c.row);
    t.Grid->FocusCell(2, 2);
    t.Press(VK_RIGHT);
    t.Press(VK_DOWN);
    EXPECT_EQ(other->Col(), c.otherCell.X) << c.column << c.row;
    EXPECT_EQ(other->Row(), c.otherCell.Y) << c.column << c.row;
    // A row the other grid does not have leaves it where it is.
    t.Grid->FocusCell(3, 9);
    t.Press(VK_DOWN);
    EXPECT_EQ(other->Row(), c.otherCell.Y);
  }
}

// A selection set by code is not reported at once. The next key press must notice the difference
// and, with the selection rectangle on, invalidate the cells, even if the key itself moves
// nothing.
TEST(GridSelectionRectangleKeys, AKeyRepaintsASelectionMadeSinceTheLastReport) {
  for (bool rectangle : {false, true}) {
    GridInputCase t;
    t.Grid->SetSelectionRectangle(rectangle);
    t.Grid->FocusCell(2, 2);
    // Brings the last reported selection level with the current one, so that the change made next
    // is the only difference.
    t.Press(VK_F5);
    ASSERT_EQ(t.Grid->LastReportedSelection(), t.Grid->Selection());
    t.Grid->SetSelection({2, 4, 3, 6});
    // Painted, then a key that moves nothing; the handler of the key sees what is to repaint.
    t.RunScript();
    // Paints everything still pending. Whatever the key handler then finds in the update region
    // was invalidated by the key press and not by SetSelection.
    UpdateWindow(t.Grid->Handle());
    TRect dirty;
    bool any = false;
    t.Grid->OnKeyDown = [&](TObject*, WORD&, TShiftState) {
      any = GetUpdateRect(t.Grid->Handle(), &dirty, false);
    };
    t.Press(VK_F5);
    EXPECT_EQ(any, rectangle);
    if (rectangle) {
      // The dirty area has to reach from the top left of cell (2, 4) down to the bottom of row 6,
      // covering the height of the new selection.
      const TRect cells = t.Grid->CellRect(2, 4);
      EXPECT_LE(dirty.Left, cells.Left);
      EXPECT_LE(dirty.Top, cells.Top);
      EXPECT_GE(dirty.Bottom, t.Grid->CellRect(3, 6).Bottom);
    }
  }
}

TEST_F(GridTyping, TypingOverARangeSelectionEditsTheFocusedCell) {
  Grid->MouseActions()->SetRangeSelectAndEdit(true);
  Grid->SetOptions(Grid->Options() + TGridOptions{goRangeSelect, goTabs});
  Grid->FocusCell(2, 3);
  TypeChar(u'ж');
  // The test never sets goEditing itself; the typed character must have switched it on.
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Typed, u"ж") << "OnKeyPress hears the character once";
  EXPECT_EQ(Grid->GridState(), gsNormal) << "no button is held";
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"ж") << "the character replaced the cell's text";
  TypeChar(u'а');
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"жа") << "the editor has the focus for the next one";
  Press(VK_TAB);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"жа");
  // A handler that takes the character leaves the cell alone.
  Grid->OnKeyPress = [](TObject*, char16_t& key) { key = 0; };
  // The typing above left editing on, so it is taken out again to repeat the start conditions with
  // the refusing handler.
  Grid->SetOptions(Grid->Options() - TGridOptions{goEditing});
  Grid->FocusCell(3, 6);
  TypeChar(u'ю');
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->GetGridCell(3, 6), u"c3r6");
}

// The range spans several cells, made by hand: typing edits its focused cell, and Tab keeps what
// was typed.
TEST(GridTypingOverARange, TabKeepsTheTypedText) {
  // One way to make a range, and where Tab must lead after typing. Either the drag points or the
  // focus cell with Shift keys are used, depending on whether shiftKeys is empty.
  struct Case {
    const char* how;
    TPoint from, to;  // a drag from cell to cell, or (with shiftKeys) the focus and Shift+keys
    std::vector<uint16_t> shiftKeys;
    TPoint after;  // the cell Tab reaches
    bool rowSelect = false;
  };
  // The focused cell is the moving end of the range and Tab goes one cell to its right. Dragging
  // from (1, 2) to (3, 4) types into (3, 4) and reaches (4, 4); from the last column, (5, 7), Tab
  // wraps to (1, 8).
  const std::vector<Case> cases = {
      {"drag down-right", {1, 2}, {3, 4}, {}, {4, 4}},
      {"drag up-left", {4, 5}, {2, 3}, {}, {3, 3}},
      {"Shift+Right, Shift+Down", {2, 2}, {}, {VK_RIGHT, VK_DOWN}, {4, 3}},
      {"drag to a row's last column", {3, 6}, {5, 7}, {}, {1, 8}},
      // Rows selected whole: the typed text once went nowhere, as no editor opens in row select.
      {"rows dragged in row select", {1, 2}, {3, 4}, {}, {4, 4}, true},
      {"rows by Shift+Down in row select", {2, 5}, {}, {VK_DOWN, VK_DOWN}, {3, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GridInputCase t;
    t.Grid->MouseActions()->SetRangeSelectAndEdit(true);
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect, goTabs});
    if (c.rowSelect) t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRowSelect});
    if (c.shiftKeys.empty()) {
      t.DragCells(t.CellPoint(c.from.X, c.from.Y), t.CellPoint(c.to.X, c.to.Y));
    } else {
      t.Grid->FocusCell(c.from.X, c.from.Y);
      for (uint16_t key : c.shiftKeys) t.Press(key, {VK_SHIFT});
    }
    // The range and its focused cell are read before typing, because Tab moves the focus and the
    // selection away from them.
    const TGridRect range = t.Grid->Selection();
    // The sum is 0 for a single cell and larger for any wider or taller range. Without a real
    // range the case would test ordinary typing only.
    ASSERT_GT(range.Right - range.Left + range.Bottom - range.Top, 0) << "a range of cells";
    const TPoint typed{t.Grid->Col(), t.Grid->Row()};
    t.TypeChar(u'ж');
    t.TypeChar(u'9');
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Press(VK_TAB);
    // The first character replaced the old text and the second was added behind it, so both must
    // have reached the same editor.
    EXPECT_EQ(t.Grid->GetGridCell(typed.X, typed.Y), u"ж9");
    EXPECT_EQ(t.Grid->Col(), c.after.X);
    EXPECT_EQ(t.Grid->Row(), c.after.Y);
    // The other cells of the range are as they were.
    for (int col = range.Left; col <= range.Right; ++col)
      for (int row = range.Top; row <= range.Bottom; ++row) {
        if (col == typed.X && row == typed.Y) continue;
        EXPECT_EQ(t.Grid->GetGridCell(col, row), u"c" + IntToStr(col) + u"r" + IntToStr(row));
      }
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Column 2 of rows 1..11 as the row numbers the rows started at.
std::string RowOrder(GridInput& t) {
  std::string order;
  // Cuts off the three characters "c2r", so "c2r10" gives 10. Each number is followed by a blank,
  // which is why the expected texts end with one.
  for (const String& s : t.Column(2)) order += std::to_string(StrToInt(s.substr(3))) + " ";
  return order;
}

TEST(GridMoveRows, BlocksMoveWithTheirCells) {
  struct Case {
    int from, to, count;
    const char* order;
  };
  // A target beyond the block means "before the old row there": 2 to 5 with two rows ends at rows
  // 3 and 4. A target inside the block is its new first row: 3 to 4 with three rows ends at rows 4
  // to 6, and old row 6 moves up to 3.
  const std::vector<Case> cases = {
      {2, 5, 2, "1 4 2 3 5 6 7 8 9 10 11 "},  // rows 2 and 3 become rows 3 and 4
      {5, 2, 2, "1 5 6 2 3 4 7 8 9 10 11 "},
      {9, 11, 3, "1 2 3 4 5 6 7 8 9 10 11 "},  // past the end: nothing
      {4, 4, 2, "1 2 3 4 5 6 7 8 9 10 11 "},
      {4, 6, 0, "1 2 3 4 5 6 7 8 9 10 11 "},
      {3, 4, 3, "1 2 6 3 4 5 7 8 9 10 11 "},
  };
  for (const Case& c : cases) {
    GridInputCase t;
    // Set before the move on the block's first row, to show that things attached to a cell travel
    // along with its text.
    t.Grid->AddCheckBox(3, c.from, true, false);
    t.Grid->MoveRows(c.from, c.to, c.count);
    advgridtest::CheckGridInvariants(t.Grid);
    EXPECT_EQ(RowOrder(t), c.order) << c.from << "->" << c.to << " x" << c.count;
    // The check box went with its row.
    for (int r = 1; r < t.Grid->RowCount(); ++r) {
      bool state = false;
      const bool has = t.Grid->GetCheckBoxState(3, r, state);
      // The row is recognised by its text in column 2, so the same check also serves the cases in
      // which nothing moves.
      EXPECT_EQ(has, t.Grid->GetGridCell(2, r) == u"c2r" + IntToStr(c.from)) << r;
    }
  }
}

TEST(GridMoveRows, CtrlDownAndUpMoveASelectedBlock) {
  GridInputCase t;
  t.Grid->Navigation()->SetCursorMoveRows(true);
  t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goRangeSelect});
  t.Grid->FocusCell(2, 3);
  // Rows 3 to 5 across all normal columns form the block; the focus alone would move just one row.
  t.Grid->SetSelection({1, 3, 5, 5});
  t.Press(VK_DOWN, {VK_CONTROL});
  // The block goes down to rows 4 to 6 and old row 6 takes its place above, the same order as
  // MoveRows(3, 4, 3) gives.
  EXPECT_EQ(RowOrder(t), "1 2 6 3 4 5 7 8 9 10 11 ");
  EXPECT_EQ(t.Grid->Selection().Top, 4);
  EXPECT_EQ(t.Grid->Selection().Bottom, 6);
  // The first press undoes the move down and the second takes the block to rows 2 to 4. This works
  // only if the selection follows the rows, as each press moves whatever is selected.
  t.Press(VK_UP, {VK_CONTROL});
  t.Press(VK_UP, {VK_CONTROL});
  EXPECT_EQ(RowOrder(t), "1 3 4 5 2 6 7 8 9 10 11 ");
  EXPECT_EQ(t.Grid->Selection().Top, 2);
}

// Arrow down to the bottom of a grid whose floating footer lies over the client area's bottom:
// every focused row stays wholly above the footer strip (and above the search panel beneath it),
// so the row being moved to is never half hidden. The fixed-last-row footer shows the last row,
// which the focus never reaches; the preview footers leave it focusable.
TEST(GridKeys, DownKeepsTheFocusedRowAboveAFloatingFooter) {
  struct Case {
    TFooterStyle style;
    const char* name;
    // With 40 rows the last index is 39. It can be focused unless the footer is showing that very
    // row, which leaves 38.
    int lastFocusable;
  };
  const Case cases[] = {
      {TFooterStyle::fsFixedLastRow, "fixed last row", 38},
      {TFooterStyle::fsColumnPreview, "column preview", 39},
      {TFooterStyle::fsCustomPreview, "custom preview", 39},
      {TFooterStyle::fsCustomPaint, "custom paint", 39},
  };
  for (const Case& c : cases) {
    for (const bool search : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (search ? ", with the search footer" : ", footer alone"));
      GridInputCase t;
      t.Grid->SetRowCount(40);
      t.Grid->FloatingFooter()->SetFooterStyle(c.style);
      t.Grid->FloatingFooter()->SetVisible(true);
      t.Grid->SearchFooter()->SetVisible(search);
      t.RunScript();
      // The strips are stacked from the bottom of the client area: the search panel lowest, when
      // shown, and the footer above it. The heights are read only after both are visible.
      int footerTop = t.Grid->ClientHeight() - t.Grid->FloatingFooter()->Height();
      if (search) footerTop -= t.Grid->SearchPanel()->Height();
      // From row 1 it takes 38 presses to reach row 39. The extra ones check that pressing Down at
      // the end neither moves the focus nor scrolls the row under the footer.
      for (int i = 0; i < 45; ++i) {
        t.Press(VK_DOWN);
        const TRect cell = t.Grid->CellRect(t.Grid->Col(), t.Grid->Row());
        // An out-of-view row has an empty rectangle that would pass the footer check, so this
        // comes first and stops the test.
        ASSERT_GT(cell.Bottom, cell.Top) << "row " << t.Grid->Row() << " is out of view";
        ASSERT_LE(cell.Bottom, footerTop) << "row " << t.Grid->Row() << " reaches under the footer";
      }
      EXPECT_EQ(t.Grid->Row(), c.lastFocusable);
      // A jump to the end from the top brings the row up whole as well.
      t.Press(VK_HOME, {VK_CONTROL});
      // Reaches the last row in one jump instead of row by row, so the grid has to work out the
      // whole scroll distance at once.
      t.Press(VK_END, {VK_CONTROL});
      const TRect jumped = t.Grid->CellRect(t.Grid->Col(), t.Grid->Row());
      EXPECT_EQ(t.Grid->Row(), c.lastFocusable);
      EXPECT_LE(jumped.Bottom, footerTop) << "after Ctrl+End";
      EXPECT_GT(jumped.Bottom, jumped.Top) << "after Ctrl+End";
      // With Shift the selection stretches from the first row to it.
      t.Press(VK_HOME, {VK_CONTROL});
      t.Press(VK_END, {VK_CONTROL, VK_SHIFT});
      EXPECT_EQ(t.Grid->Selection().Top, 1);
      EXPECT_EQ(t.Grid->Selection().Bottom, c.lastFocusable);
      // Without the footer the grid scrolls no further than its last full page again.
      t.Grid->FloatingFooter()->SetVisible(false);
      t.Grid->SearchFooter()->SetVisible(false);
      t.RunScript();
      // With the footer gone row 39 is an ordinary row in every style, including the one that
      // stopped at 38 before.
      t.Press(VK_END, {VK_CONTROL});
      EXPECT_EQ(t.Grid->Row(), 39);
      const TRect last = t.Grid->CellRect(0, 39);
      EXPECT_GT(last.Bottom, last.Top);
      // The rows need not fill the client height exactly, so a gap of up to one default row height
      // is accepted. A larger one would mean the extra scroll room for the footer was kept.
      EXPECT_GE(last.Bottom, t.Grid->ClientHeight() - t.Grid->DefaultRowHeight())
          << "a gap under the last row once the footer is gone";
    }
  }
}

}  // namespace
}  // namespace advgridinput

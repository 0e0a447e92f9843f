// The string grid's keys through injected input: navigation by settings, the row keys with their
// vetoes, the clipboard keys, the keypad decimal and the incremental search in the sorted column.
#include <functional>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Setup = std::function<void(GridInput&)>;

// The loop compares topDelta with this before using it, so it only has to differ from the real
// changes in the table, which are 0 and 1.
constexpr int kAnyTop = 99;

// One key press and the state expected after it. The table fills the fields by position, so a new
// field in the middle shifts the values in each row.
struct TNavCase {
  const char* name;
  // Runs on a new grid before the start cell is focused; nullptr leaves the grid as the fixture
  // built it.
  Setup setup;
  uint16_t key;
  std::vector<uint16_t> mods;
  TPoint start;
  TPoint cell;     // Col, Row after the key
  int topDelta;    // TopRow's change; kAnyTop: not checked
  // The table writes {-1} for the usual case. Only Left is tested for it, so the other three sides
  // do not matter then.
  TGridRect sel;   // Left -1: the focused cell alone
  // Each event is followed by "; ", the last one too. An empty text is a check as well: the
  // scroll-only keys that only scroll must report no KeyDown.
  const char* log;  // the events, "" for none
};

TEST(GridKeys, NavigationBySettings) {
  // Cells are given as column, row. Without a setup the normal cells run from (1, 1) to (5, 11),
  // and the expected edges below follow from that.
  const std::vector<TNavCase> cases = {
      {"scroll-only Down scrolls and keeps the focus",
       [](GridInput& t) {
         t.Grid->SetRowCount(40);
         t.Grid->Navigation()->SetMoveScrollOnly(true);
       },
       VK_DOWN, {}, {2, 2},
       {2, 2}, 1, {-1}, ""},
      {"scroll-only PgDn at the end keeps TopRow",
       [](GridInput& t) {
         t.Grid->SetRowCount(40);
         t.Grid->Navigation()->SetMoveScrollOnly(true);
         // Puts the last page in view, so PgDn has nothing left to scroll to and the expected
         // change of TopRow is 0.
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
         t.Grid->Navigation()->SetHomeEndKey(THomeEndAction::heFirstLastRow);
         // The footer takes row 11, so the last normal row is 10. End keeps column 3, because this
         // setting changes only the row.
         t.Grid->SetFixedFooters(1);
       },
       VK_END, {}, {3, 2}, {3, 10}, kAnyTop, {-1}, "KeyDown 35 []; "},
      {"Right skips a fixed column",
       [](GridInput& t) {
         // Column 3 counts as fixed in every row, so Right from column 2 has to pass it and land
         // on 4.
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
         // Right to left, the Left key leads to the higher columns: from 2 over the fixed 3 to 4,
         // where the same key left to right would go to 1.
         t.Grid->SetBiDiMode(bdRightToLeft);
         t.Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 3; };
       },
       VK_LEFT, {}, {2, 4}, {4, 4}, kAnyTop, {-1}, "KeyDown 37 []; "},
      {"Down skips fixed rows",
       [](GridInput& t) {
         // Two fixed rows in succession show that the skip repeats until it finds a normal row:
         // from 4 past 5 and 6 to 7. The handler gets the row before the column.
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
         // Disabling a row does not make the keys pass it by itself; this switch does. With it
         // Down goes from 4 to 6, and in the next case, without it, to 5.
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
  for (const TNavCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case, so that no setting, handler or moved row reaches the next one.
    GridInputCase t;
    if (c.setup) c.setup(t);
    t.Grid->FocusCell(c.start.X, c.start.Y);
    // Read after the focus is placed, so a scroll made by the setup or by FocusCell does not count
    // as the key's.
    const int topBefore = t.Grid->TopRow();
    // Drops whatever the setup and the focusing reported, so the log holds the key press alone.
    t.Events.clear();
    t.Press(c.key, c.mods);
    EXPECT_EQ(t.Grid->Col(), c.cell.X);
    EXPECT_EQ(t.Grid->Row(), c.cell.Y);
    if (c.topDelta != kAnyTop) {
      EXPECT_EQ(t.Grid->TopRow(), topBefore + c.topDelta);
    }
    const TGridRect sel = t.Grid->Selection();
    // With Left -1 the wanted selection is the cell itself: cell (3, 2) gives {3, 2, 3, 2}.
    // Otherwise the table's rectangle is taken as it stands, as for Shift+Home, where the focus
    // stays at column 4 and the selection reaches back to 1.
    const TGridRect want = c.sel.Left < 0 ? TGridRect{c.cell.X, c.cell.Y, c.cell.X, c.cell.Y} : c.sel;
    EXPECT_EQ(sel.Left, want.Left);
    EXPECT_EQ(sel.Top, want.Top);
    EXPECT_EQ(sel.Right, want.Right);
    EXPECT_EQ(sel.Bottom, want.Bottom);
    // The modifier keys' own reports are the base grid's, not the grid's.
    std::string log;
    // Leaves out Shift (16), Ctrl (17), left Alt (164) and right Alt (165). rfind with position 0
    // tests the start of the text, and the space after the number keeps a code from matching a
    // longer one. A case with another modifier key needs its code here too.
    for (const std::string& e : t.Events)
      if (e.rfind("KeyDown 16 ", 0) != 0 && e.rfind("KeyDown 17 ", 0) != 0 &&
          e.rfind("KeyDown 164 ", 0) != 0 && e.rfind("KeyDown 165 ", 0) != 0)
        log += e + "; ";
    EXPECT_EQ(log, c.log);
    // Holds only for the two cases that move rows, and both start in row 3. Column 3 is read
    // although the focus is in column 2, which shows that the whole row moved and not one cell.
    if (t.Grid->Navigation()->CursorMoveRows()) {
      // The row went with the focus, the one it passed took its place.
      EXPECT_EQ(t.Grid->GetGridCell(3, c.cell.Y), u"c3r3");
      // Ctrl+Down ends in row 4, so row 3 must now show "c3r4"; Ctrl+Up ends in row 2, so it must
      // show "c3r2".
      EXPECT_EQ(t.Grid->GetGridCell(3, 3), u"c3r" + IntToStr(c.cell.Y));
    }
  }
}

}  // namespace
}  // namespace advgridinput

namespace advgridinput {
namespace {

// Counts the fixed row 0 as well, so the last row's index is kRows - 1.
constexpr int kRows = GridInput::kRows;

// Both row keys are switched on here, so a test that expects nothing to happen proves the veto or
// the modifier and not a key that was off.
class GridRowKeys : public GridInput {
 public:
  GridRowKeys() {
    Grid->Navigation()->SetAllowInsertRow(true);
    Grid->Navigation()->SetAllowDeleteRow(true);
    Grid->OnAutoInsertRow = [this](TObject*, int ARow) { Note("AutoInsertRow " + std::to_string(ARow)); };
  }
};

TEST(GridRowKeyTable, InsertBeforeAndAfterTheFocusedRow) {
  struct Case {
    TInsertPosition position;
    int newRow;
    const char* log;
  };
  for (const Case& c : {Case{TInsertPosition::pInsertBefore, 3, "AutoInsertRow 3; "},
                        Case{TInsertPosition::pInsertAfter, 4, "AutoInsertRow 4; "}}) {
    // Each position gets its own grid, because the first insert would shift the rows the second
    // one checks. That is why the setup of GridRowKeys is repeated here.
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
    // Holds for both positions: the new row goes in at 3 or 4, so old row 4 moves to 5 either way.
    // Only old row 3 differs, moving to 4 or staying.
    EXPECT_EQ(t.Grid->GetGridCell(2, 5), u"c2r4");
    EXPECT_TRUE(t.Grid->GridModified);
    std::string log;
    // The key's own reports land in the same list, so only the insert events are compared.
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
  // Without the veto, only the Ctrl key can be what stops the second press.
  Grid->OnCanInsertRow = nullptr;
  Press(VK_INSERT, {VK_CONTROL});
  EXPECT_EQ(Grid->RowCount(), kRows);
  EXPECT_FALSE(Grid->GridModified);
}

TEST_F(GridRowKeys, InsertAfterInAGridOfOnlyItsFixedRow) {
  Grid->SetFixedRowAlways(true);
  Grid->Navigation()->SetInsertPosition(TInsertPosition::pInsertAfter);
  Grid->SetRowCount(1);
  Press(VK_INSERT);
  EXPECT_EQ(Grid->RowCount(), 2);
  // There was no normal row to insert after, so the new row follows the fixed row 0 and takes the
  // focus.
  EXPECT_EQ(Grid->Row(), 1);
}

// A filter hides the rows of column 1 ending in "r4": the row keys work on real rows and leave
// the filter as they found it.
TEST_F(GridRowKeys, DeleteVetoedKeepsTheFilterAndAllowedDeletesTheRealRow) {
  TFilterData* condition = Grid->Filter()->Add();
  condition->SetColumn(1);
  condition->SetCondition(u"!c1r4");
  Grid->SetFilterActive(true);
  // The display rows used below are right only if exactly one row is hidden, so the test stops
  // here otherwise.
  ASSERT_EQ(Grid->RowCount(), kRows - 1);
  Grid->FocusCell(2, 5);  // real row 6
  // Stays -1 if the handler is never asked, which the check for 6 would catch.
  int askedFor = -1;
  Grid->OnCanDeleteRow = [&](TObject*, int ARow, bool& can) {
    askedFor = ARow;
    can = false;
  };
  Press(VK_DELETE);
  // The handler gets the real row. The display row is 5, because hidden row 4 lies above it.
  EXPECT_EQ(askedFor, 6);
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->RowCount(), kRows - 1);
  EXPECT_EQ(Grid->GetGridCell(2, 5), u"c2r6");
  Grid->OnCanDeleteRow = nullptr;
  Press(VK_DELETE);
  EXPECT_TRUE(Grid->FilterActive());
  EXPECT_EQ(Grid->RowCount(), kRows - 2);
  // Real row 6 is gone, so the next record moves up into display row 5.
  EXPECT_EQ(Grid->GetGridCell(2, 5), u"c2r7");
  // Counts the hidden row too: kRows - 2 shown and one hidden.
  EXPECT_EQ(Grid->AllRowCount(), kRows - 1);
  Grid->SetFilterActive(false);
  // The texts start at row 1, so index 3 is row 4. The deleted row lay below it and did not move
  // it.
  EXPECT_EQ(Column(2)[3], u"c2r4") << "the hidden row came back where it was";
}

TEST_F(GridRowKeys, RightAltBlocksTheRowKeys) {
  Grid->FocusCell(2, 3);
  Press(VK_DELETE, {VK_CONTROL, VK_RMENU});
  Press(VK_INSERT, {VK_CONTROL, VK_RMENU});
  EXPECT_EQ(Grid->RowCount(), kRows);
  // The same key without modifiers does delete, so the two presses above were stopped by the
  // modifiers and not by the settings.
  Press(VK_DELETE);
  EXPECT_EQ(Grid->RowCount(), kRows - 1);
}

class GridClipboardKeys : public GridInput {
 public:
  GridClipboardKeys() {
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    // The clipboard outlives a single test, so it gets a known text before each one.
    Clipboard()->SetAsText(u"before");
    Grid->FocusCell(2, 3);
  }
};

TEST(GridClipboardKeyTable, EachKeyAsksItsEventFirst) {
  struct Case {
    const char* name;
    uint16_t key;
    std::vector<uint16_t> mods;
    // A pointer to the event member lets one loop set the handler on whichever event the key
    // should ask.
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
      // With the row keys allowed as well, Shift+Delete and Shift+Insert could delete or insert a
      // row. The row count check at the end shows that they act on the clipboard alone.
      t.Grid->Navigation()->SetAllowDeleteRow(true);
      t.Grid->Navigation()->SetAllowInsertRow(true);
      // Needed in every pass: an allowed copy or cut leaves "c2r3" behind, which would spoil the
      // next comparison with "before".
      Clipboard()->SetAsText(u"before");
      t.Grid->FocusCell(2, 3);
      int asked = 0;
      (t.Grid->*c.event) = [&](TObject*, bool& a) {
        ++asked;
        a = allow;
      };
      t.Press(c.key, c.mods);
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(Clipboard()->AsText(), allow ? c.clipboard : String(u"before"));
      // Refused, both texts stay. Allowed, a copy changes only the clipboard, a paste only the
      // cell, and a cut both: the clipboard gets "c2r3" and the cell becomes empty.
      EXPECT_EQ(t.Grid->GetGridCell(2, 3), allow ? c.cell : String(u"c2r3"));
      // The clipboard keys are not the row keys.
      EXPECT_EQ(t.Grid->RowCount(), kRows);
    }
  }
}

TEST_F(GridClipboardKeys, OffTheKeysAreOrdinaryKeys) {
  Grid->Navigation()->SetAllowClipboardShortCuts(false);
  bool asked = false;
  Grid->OnClipboardCopy = [&](TObject*, bool&) { asked = true; };
  Press(u'C', {VK_CONTROL});
  EXPECT_FALSE(asked);
  EXPECT_EQ(Clipboard()->AsText(), u"before");
}

class GridTyping : public GridInput {
 public:
  GridTyping() {
    // Only records the character and leaves key as it is, so the grid goes on to handle it and the
    // search tests can type through it.
    Grid->OnKeyPress = [this](TObject*, char16_t& key) {
      Typed += key;
    };
  }
  String Typed;
};

TEST_F(GridTyping, TheKeypadDecimalTypesTheLocaleSeparatorOnlyWhenAsked) {
  // A copy, not a reference, since the settings are shared and changed on the next line. The
  // checks in the loop are EXPECTs, so a failure still reaches the line that puts them back; an
  // ASSERT would leave early and keep the comma.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  struct Case {
    bool excelStyle;
    uint16_t key;
    char16_t typed;
  };
  // The comma needs both the setting and the keypad key. The period key keeps its own character
  // even with the setting on.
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
  const char16_t* names[] = {u"вода", u"Абрикос", u"аванс", u"Бук", u"абажур", u"вишня"};
  for (int r = 0; r < 6; ++r) Grid->SetGridCell(3, r + 1, names[r]);
  // Only names the sort column; the rows are not sorted here. The expected rows therefore follow
  // the order of names, with names[0] in row 1.
  Grid->SortSettings()->SetColumn(3);
  Grid->SortSettings()->SetShow(true);
  Grid->Navigation()->SetAutoGotoWhenSorted(true);
  Grid->Navigation()->SetAutoGotoIncremental(true);
  // The focus is in column 1 while the texts are in column 3, so a match shows that the search
  // reads the sorted column and not the focused one.
  Grid->FocusCell(1, 1);
  TypeChar(u'а');
  EXPECT_EQ(Grid->Row(), 2) << "the first row starting with а, in either case";
  TypeChar(u'б');
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Grid->LookupText(), u"аб");
  // The text is now "аба". Row 2, "Абрикос", no longer fits, so the search goes on to row 5.
  TypeChar(u'а');
  EXPECT_EQ(Grid->Row(), 5) << "абажур";
  // Character 8 is Backspace: "аба" becomes "аб", and the next letter makes "абр", which fits row
  // 2 again.
  TypeChar(8);
  TypeChar(u'р');
  EXPECT_EQ(Grid->Row(), 2) << "Backspace took the last letter: абр";
  // Two seconds without a key: the next key starts a new search.
  for (int tick = 0; tick < 4; ++tick) {
    // Four steps of 500 make the two seconds, and the script runs after each so that the grid can
    // act on the time passed.
    Script().AdvanceBy(500);
    RunScript();
  }
  EXPECT_EQ(Grid->LookupText(), u"");
  TypeChar(u'в');
  // Row 6, "вишня", starts with the same letter; the first match from the top wins.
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
  // The key is still reported, once and with nothing after it; only the move is held back.
  EXPECT_EQ(Log(), "KeyDown 40 []; ");
  Press(VK_UP);
  EXPECT_EQ(Grid->Row(), kRows - 2) << "other keys move as ever";
}

TEST_F(GridTyping, DownOnTheLastRowAppendsAboveTheFloatingFooter) {
  Grid->Navigation()->SetAppendOnArrowDown(true);
  Grid->FloatingFooter()->SetVisible(true);
  int added = -1;
  Grid->OnAutoAddRow = [&](TObject*, int ARow) { added = ARow; };
  // The floating footer takes the last row, kRows - 1, so the last normal row is the one above it.
  Grid->FocusCell(2, kRows - 2);
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
  // The new row takes the index the footer had and the footer moves down by one: with 12 rows, the
  // focus goes from 10 to 11 and the count becomes 13.
  EXPECT_EQ(Grid->Row(), kRows - 1);
  EXPECT_EQ(Grid->GetGridCell(2, kRows - 1), u"") << "the new row is empty";
  EXPECT_EQ(added, kRows - 1) << "the new row's index";
  // Vetoed: nothing is added and the focus stays on the last normal row.
  Grid->OnCanAddRow = [](TObject*, bool& can) { can = false; };
  // The focus already stands on the row just added, which is now the last normal one, so this
  // press would append again without the veto.
  Press(VK_DOWN);
  EXPECT_EQ(Grid->RowCount(), kRows + 1);
  EXPECT_EQ(Grid->Row(), kRows - 1);
}

}  // namespace
}  // namespace advgridinput

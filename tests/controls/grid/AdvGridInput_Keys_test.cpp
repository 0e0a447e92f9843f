// The string grid's keys through injected input: navigation by settings, the row keys with their
// vetoes, the clipboard keys, the keypad decimal and the incremental search in the sorted column.
#include <functional>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

using Setup = std::function<void(GridInput&)>;

constexpr int kAnyTop = 99;

struct TNavCase {
  const char* name;
  Setup setup;
  uint16_t key;
  std::vector<uint16_t> mods;
  TPoint start;
  TPoint cell;     // Col, Row after the key
  int topDelta;    // TopRow's change; kAnyTop: not checked
  TGridRect sel;   // Left -1: the focused cell alone
  const char* log;  // the events, "" for none
};

TEST(GridKeys, NavigationBySettings) {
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
         t.Grid->SetFixedFooters(1);
       },
       VK_END, {}, {3, 2}, {3, 10}, kAnyTop, {-1}, "KeyDown 35 []; "},
      {"Right skips a fixed column",
       [](GridInput& t) {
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
         t.Grid->SetBiDiMode(bdRightToLeft);
         t.Grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& fixed) { fixed = ACol == 3; };
       },
       VK_LEFT, {}, {2, 4}, {4, 4}, kAnyTop, {-1}, "KeyDown 37 []; "},
      {"Down skips fixed rows",
       [](GridInput& t) {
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
      {"a disabled row is skipped",
       [](GridInput& t) {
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
    GridInputCase t;
    if (c.setup) c.setup(t);
    t.Grid->FocusCell(c.start.X, c.start.Y);
    const int topBefore = t.Grid->TopRow();
    t.Events.clear();
    t.Press(c.key, c.mods);
    EXPECT_EQ(t.Grid->Col(), c.cell.X);
    EXPECT_EQ(t.Grid->Row(), c.cell.Y);
    if (c.topDelta != kAnyTop) {
      EXPECT_EQ(t.Grid->TopRow(), topBefore + c.topDelta);
    }
    const TGridRect sel = t.Grid->Selection();
    const TGridRect want = c.sel.Left < 0 ? TGridRect{c.cell.X, c.cell.Y, c.cell.X, c.cell.Y} : c.sel;
    EXPECT_EQ(sel.Left, want.Left);
    EXPECT_EQ(sel.Top, want.Top);
    EXPECT_EQ(sel.Right, want.Right);
    EXPECT_EQ(sel.Bottom, want.Bottom);
    // The modifier keys' own reports are the base grid's, not the grid's.
    std::string log;
    for (const std::string& e : t.Events)
      if (e.rfind("KeyDown 16 ", 0) != 0 && e.rfind("KeyDown 17 ", 0) != 0 &&
          e.rfind("KeyDown 164 ", 0) != 0 && e.rfind("KeyDown 165 ", 0) != 0)
        log += e + "; ";
    EXPECT_EQ(log, c.log);
  }
}

}  // namespace
}  // namespace advgridinput

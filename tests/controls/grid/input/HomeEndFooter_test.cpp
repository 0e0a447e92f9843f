// Home/End keys to the end of the grid under each floating footer style: every HomeEndKey setting
// whose key goes to the last row goes to the last row the footer leaves focusable (the
// fixed-last-row footer shows the grid's last row, which never takes the focus), with and without
// Shift, and brings that row up whole above the footer strip.
#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct TFooterCase {
  const char* name;
  bool shown;
  TFooterStyle style;
  int lastFocusable;  // of 40 rows
};

struct TKeyCase {
  const char* name;
  THomeEndAction setting;
  std::vector<uint16_t> mods;
};

TEST(GridKeys, EndKeysReachTheLastRowEachFooterLeavesFocusable) {
  const TFooterCase footers[] = {
      {"no footer", false, TFooterStyle::fsFixedLastRow, 39},
      {"fixed last row", true, TFooterStyle::fsFixedLastRow, 38},
      {"column preview", true, TFooterStyle::fsColumnPreview, 39},
      {"custom preview", true, TFooterStyle::fsCustomPreview, 39},
      {"custom paint", true, TFooterStyle::fsCustomPaint, 39},
  };
  const auto column = THomeEndAction::heFirstLastColumn;
  const auto row = THomeEndAction::heFirstLastRow;
  const auto cell = THomeEndAction::heFirstLastCell;
  const TKeyCase keys[] = {
      {"first-last column, Ctrl+End", column, {VK_CONTROL}},
      {"first-last row, End", row, {}},
      {"first-last row, Ctrl+End", row, {VK_CONTROL}},
      {"first-last cell, End", cell, {}},
      {"first-last cell, Ctrl+End", cell, {VK_CONTROL}},
  };
  for (const TFooterCase& f : footers) {
    for (const TKeyCase& k : keys) {
      GridInputCase t;
      t.Grid->SetRowCount(40);
      t.Grid->Navigation()->SetHomeEndKey(k.setting);
      t.Grid->FloatingFooter()->SetFooterStyle(f.style);
      t.Grid->FloatingFooter()->SetVisible(f.shown);
      t.RunScript();
      const int footerTop =
          t.Grid->ClientHeight() - (f.shown ? t.Grid->FloatingFooter()->Height() : 0);
      for (const bool shift : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + ", " + k.name + (shift ? ", with Shift" : ""));
        t.Grid->SetTopRow(1);
        t.Grid->FocusCell(2, 3);
        std::vector<uint16_t> mods = k.mods;
        if (shift) mods.push_back(VK_SHIFT);
        t.Press(VK_END, mods);
        EXPECT_EQ(t.Grid->Row(), f.lastFocusable);
        EXPECT_EQ(t.Grid->Selection().Bottom, f.lastFocusable) << "the selection's bottom";
        const TRect focused = t.Grid->CellRect(t.Grid->Col(), t.Grid->Row());
        EXPECT_GT(focused.Bottom, focused.Top) << "the focused row is out of view";
        EXPECT_LE(focused.Bottom, footerTop) << "the focused row reaches under the footer";
        // Home with the same keys goes back to the first row.
        t.Press(VK_HOME, k.mods);
        EXPECT_EQ(t.Grid->Row(), 1);
      }
    }
  }
}

}  // namespace
}  // namespace advgridinput

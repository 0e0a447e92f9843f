// Page Down and Page Up under each floating footer style and above a fixed footer row: every
// press keeps the focused row in view above the footer strip, Page Down repeated ends on the last
// row the footer leaves focusable (the fixed-last-row footer shows the grid's last row, which
// never takes the focus, nor does a fixed footer row), and Page Up repeated comes back to the
// first row. With Shift the selection stretches along and never takes
// in the footer's row.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

constexpr int kPagedRowCount = 40;
constexpr int kPagingStartRow = 3;

struct TPagedFooterCase {
  const char* name;
  bool shown;
  TFooterStyle style;
  int fixedFooters;
  int lastFocusable;
};

TEST(GridPageKeys, PagesKeepTheFocusInViewAboveEachFooterStyle) {
  const TPagedFooterCase footers[] = {
      {"no footer", false, TFooterStyle::fsFixedLastRow, 0, kPagedRowCount - 1},
      {"fixed last row", true, TFooterStyle::fsFixedLastRow, 0, kPagedRowCount - 2},
      {"column preview", true, TFooterStyle::fsColumnPreview, 0, kPagedRowCount - 1},
      {"custom preview", true, TFooterStyle::fsCustomPreview, 0, kPagedRowCount - 1},
      {"custom paint", true, TFooterStyle::fsCustomPaint, 0, kPagedRowCount - 1},
      {"fixed footer row", false, TFooterStyle::fsFixedLastRow, 1, kPagedRowCount - 2},
  };
  // Heights that leave a part row above the strip, and one that does not.
  const int heights[] = {292, 300};
  for (const TPagedFooterCase& f : footers) {
    for (const int height : heights) {
      for (const bool shift : {false, true}) {
        const std::string caseName = std::string(f.name) + ", height " + std::to_string(height) +
                                     (shift ? ", with Shift" : "");
        SCOPED_TRACE(caseName);
        GridInputCase t;
        t.Grid->SetBounds(10, 10, 500, height);
        t.Grid->SetRowCount(kPagedRowCount);
        t.Fill();
        TGridOptions options = t.Grid->Options();
        options.Include(goRangeSelect);
        t.Grid->SetOptions(options);
        t.Grid->FloatingFooter()->SetFooterStyle(f.style);
        t.Grid->FloatingFooter()->SetVisible(f.shown);
        t.Grid->SetFixedFooters(f.fixedFooters);
        t.RunScript();
        t.Grid->SetTopRow(1);
        t.Grid->FocusCell(2, kPagingStartRow);
        const std::vector<uint16_t> mods =
            shift ? std::vector<uint16_t>{VK_SHIFT} : std::vector<uint16_t>{};

        auto checkFocus = [&](const std::string& step) {
          SCOPED_TRACE(step);
          const int row = t.Grid->Row();
          const TRect focused = t.Grid->CellRect(2, row);
          const int stripTop = f.shown ? t.Grid->FooterPanel()->Top() : t.Grid->ClientHeight();
          EXPECT_GT(focused.Bottom, focused.Top)
              << "row " << row << " is out of view, top row " << t.Grid->TopRow();
          // The strip's top two pixels may cover the row's bottom line.
          EXPECT_LE(focused.Bottom, stripTop + 2)
              << "row " << row << " reaches under the strip, top row " << t.Grid->TopRow();
          EXPECT_LE(row, f.lastFocusable);
          const TGridRect sel = t.Grid->Selection();
          EXPECT_LE(sel.Bottom, f.lastFocusable) << "the selection takes in the footer's row";
          if (shift) {
            EXPECT_EQ(std::min(row, kPagingStartRow), sel.Top) << "the selection's top";
            EXPECT_EQ(std::max(row, kPagingStartRow), sel.Bottom) << "the selection's bottom";
          } else {
            EXPECT_EQ(row, sel.Top);
            EXPECT_EQ(row, sel.Bottom);
          }
        };

        int presses = 0;
        while (t.Grid->Row() < f.lastFocusable && presses < kPagedRowCount) {
          const int before = t.Grid->Row();
          t.Press(VK_NEXT, mods);
          ++presses;
          checkFocus("Page Down " + std::to_string(presses));
          if (t.Grid->Row() <= before) {
            ADD_FAILURE() << "Page Down " << presses << " did not move on from row " << before;
            break;
          }
        }
        EXPECT_EQ(t.Grid->Row(), f.lastFocusable);
        // Once there, a further Page Down stays on that row and keeps it in view.
        t.Press(VK_NEXT, mods);
        checkFocus("Page Down at the end");
        EXPECT_EQ(t.Grid->Row(), f.lastFocusable);

        presses = 0;
        while (t.Grid->Row() > 1 && presses < kPagedRowCount) {
          const int before = t.Grid->Row();
          t.Press(VK_PRIOR, mods);
          ++presses;
          checkFocus("Page Up " + std::to_string(presses));
          if (t.Grid->Row() >= before) {
            ADD_FAILURE() << "Page Up " << presses << " did not move back from row " << before;
            break;
          }
        }
        EXPECT_EQ(t.Grid->Row(), 1);
      }
    }
  }
}

}  // namespace
}  // namespace advgridinput

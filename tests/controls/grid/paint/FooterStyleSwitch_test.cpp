// A floating footer's style switched while it shows manages only the footer's own row: the
// program's fixed footer rows stay through every switch, also after a record is removed between
// two switches (the footer steps aside while rows go), and Ctrl+End keeps landing on the last
// record above them.
#include <string>
#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

struct TSwitchCase {
  const char* Name;
  int ProgramFooters;  // fixed footers the program sets once the strip shows
  std::vector<TFooterStyle> Switches;
  std::vector<int> FixedFooters;  // after each switch
  // After the first switch the first record goes: 1 by RemoveRows, 2 by RemoveRowsKeepHidden,
  // 3 by the Delete row key.
  int Remove = 0;
};

TEST(GridFooterStyleSwitch, TheProgramsFixedFootersStay) {
  using enum TFooterStyle;
  const TSwitchCase cases[] = {
      {"between two strips", 1, {fsCustomPaint, fsCustomPreview, fsColumnPreview}, {1, 1, 1}},
      {"two footer rows between strips", 2, {fsCustomPaint}, {2}},
      {"into the last-row style and out", 1, {fsFixedLastRow, fsCustomPaint}, {1, 1}},
      {"no footer rows of the program's", 0, {fsFixedLastRow, fsCustomPreview, fsFixedLastRow}, {1, 0, 1}},
      {"a record removed under the last-row style", 1, {fsFixedLastRow, fsCustomPaint}, {1, 1}, 1},
      {"the footer's row kept through a removal", 0, {fsFixedLastRow, fsCustomPreview}, {1, 0}, 1},
      {"a record removed keeping hidden ones", 1, {fsFixedLastRow, fsCustomPaint}, {1, 1}, 2},
      {"two footer rows through a removal", 2, {fsCustomPreview, fsFixedLastRow, fsColumnPreview}, {2, 2, 2}, 2},
      {"the Delete row key under the last-row style", 1, {fsFixedLastRow, fsCustomPaint}, {1, 1}, 3},
  };
  for (const TSwitchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    t.Grid->FloatingFooter()->SetFooterStyle(fsColumnPreview);
    t.Grid->FloatingFooter()->SetVisible(true);
    t.Grid->SetFixedFooters(c.ProgramFooters);
    t.RunScript();
    for (size_t i = 0; i < c.Switches.size(); ++i) {
      SCOPED_TRACE(i);
      t.Grid->FloatingFooter()->SetFooterStyle(c.Switches[i]);
      t.RunScript();
      EXPECT_EQ(t.Grid->FixedFooters(), c.FixedFooters[i]);
      t.Grid->FocusCell(2, 1);
      t.Press(VK_END, {VK_CONTROL});
      const int footerRows = std::max(c.FixedFooters[i], c.Switches[i] == fsFixedLastRow ? 1 : 0);
      EXPECT_EQ(t.Grid->Row(), t.Grid->RowCount() - 1 - footerRows) << "Ctrl+End lands on a footer row";
      if (i == 0 && c.Remove == 1) t.Grid->RemoveRows(1, 1);
      if (i == 0 && c.Remove == 2) t.Grid->RemoveRowsKeepHidden(1, 1);
      if (i == 0 && c.Remove == 3) {
        t.Grid->Navigation()->SetAllowDeleteRow(true);
        t.Grid->FocusCell(2, 1);
        t.Press(VK_DELETE);
      }
      if (i == 0 && c.Remove != 0) {
        t.RunScript();
        EXPECT_EQ(t.Grid->FixedFooters(), c.FixedFooters[0]) << "after the removal";
      }
    }
  }
}

}  // namespace
}  // namespace advgridinput

// The search footer keeps to the grid's bottom edge and width when the grid changes size, also
// when the size changed inside an update bracket.
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

TEST(GridSearchPanelSize, ThePanelFollowsTheGridsSize) {
  GridInputCase t;
  t.Grid->SearchFooter()->SetVisible(true);
  t.RunScript();
  TSearchPanel* panel = t.Grid->SearchPanel();
  ASSERT_NE(panel, nullptr);
  const auto expectAtBottom = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(panel->Left(), 0);
    EXPECT_EQ(panel->Width(), t.Grid->ClientWidth());
    EXPECT_EQ(panel->Top() + panel->Height(), t.Grid->ClientHeight());
  };
  expectAtBottom("shown");
  t.Grid->SetBounds(10, 10, 420, 220);
  t.RunScript();
  expectAtBottom("made smaller");
  t.Grid->BeginUpdate();
  t.Grid->SetBounds(10, 10, 560, 340);
  t.Grid->EndUpdate();
  t.RunScript();
  expectAtBottom("made larger inside an update bracket");
}

}  // namespace
}  // namespace advgridinput

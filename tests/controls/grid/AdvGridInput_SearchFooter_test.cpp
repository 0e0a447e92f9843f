// The search footer covers the grid's bottom: it keeps to the grid's bottom edge and width when
// the grid changes size, also inside an update bracket.
#include "tests/controls/grid/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

class SearchFooterGrid : public GridInput {
 public:
  SearchFooterGrid() {
    Grid->SetRowCount(40);
    Fill();
    Grid->SearchFooter()->SetVisible(true);
    RunScript();
  }
  void TestBody() override {}
  TSearchPanel* Panel() { return Grid->SearchPanel(); }
};

TEST(GridSearchFooter, ThePanelFollowsTheGridsSize) {
  SearchFooterGrid t;
  TSearchPanel* panel = t.Panel();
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

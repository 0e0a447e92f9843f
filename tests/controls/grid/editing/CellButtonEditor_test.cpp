// The button editor of a cell clicked by hand: the grid's button event fires for the focused
// cell, then the ellipsis event, whose caption goes into the cell.
#include <string>
#include <vector>

#include "controls/grid/editing/Editors.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class CellButtonEditor : public TAdvGridTest {
 public:
  CellButtonEditor() {
    Fill(5, 8);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& type) { type = TEditorType::edButton; };
    Grid->OnButtonClick = [this](TObject*, int ACol, int ARow) {
      Trace.push_back("ButtonClick " + std::to_string(ACol) + "," + std::to_string(ARow));
    };
    Grid->OnEllipsClick = [this](TObject*, int, int, String& value) {
      Trace.push_back("EllipsClick");
      value = u"избрано";
    };
    Grid->SetFocus();
  }
  ~CellButtonEditor() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnButtonClick = nullptr;
    Grid->OnEllipsClick = nullptr;
  }
  std::vector<std::string> Trace;
};

TEST_F(CellButtonEditor, AClickOnTheButtonFiresTheButtonEventForTheFocusedCell) {
  Grid->FocusCell(2, 3);
  Script().Then([] { Key(VK_F2); });
  RunScript();
  TGridButton* button = Grid->GridButton();
  ASSERT_TRUE(button->Visible());
  Script().Then([button] { Click(button); });
  RunScript();
  EXPECT_EQ(Trace, (std::vector<std::string>{"ButtonClick 2,3", "EllipsClick"}));
  EXPECT_EQ(Grid->GetGridCell(2, 3), u"избрано");
  Check();
}

}  // namespace
}  // namespace advgridtest

// A press on the always-visible spin buttons while the open spin editor holds a value the program
// refuses: the refusal stands, nothing is stepped, no cell takes a value nobody entered and the
// focus stays on the refused cell.
#include <string>

#include "controls/grid/editing/Editors.h"
#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

std::string TextOf(const String& s) { return UTF8Encode(s); }

class SpinStripRefused : public GridInput {
 public:
  SpinStripRefused() {
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
    Grid->OnHasSpinEdit = [](TObject*, int ACol, int, bool& has) { has = ACol == 3; };
    Grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& type) {
      if (ACol == 3) type = TEditorType::edSpinEdit;
    };
    Grid->OnCellValidate = [this](TObject*, int ACol, int ARow, String& value, bool& valid) {
      Note("Validate " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + TextOf(value));
      if (value == u"9") valid = false;
    };
    for (int r = 1; r < kRows; ++r) Grid->SetGridCell(3, r, u"5");
  }
  ~SpinStripRefused() override { Grid->OnCellValidate = nullptr; }
};

TEST_F(SpinStripRefused, AStripPressAfterARefusalStepsNothingAndStays) {
  struct TCase {
    const char* Name;
    int Row;     // the row whose strip is pressed
    bool Upper;  // the upper (up) or lower (down) half
  } cases[] = {
      {"up on the row below", 5, true},
      {"down on the row below", 5, false},
      {"up on the row above", 3, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int r = 1; r < kRows; ++r) Grid->SetGridCell(3, r, u"5");
    ClickCell(3, 4);
    Press(VK_F2);
    TGridSpin* spin = Grid->GetSpinEditor();
    ASSERT_TRUE(spin->Visible());
    spin->SelectAll();
    TypeText(u"9");
    ASSERT_EQ(TextOf(spin->Text()), "9");
    Events.clear();
    const TRect r = Grid->CellRect(3, c.Row);
    ClickAt({r.Right - 4, c.Upper ? r.Top + 3 : r.Bottom - 3});
    EXPECT_NE(Log().find("Validate 3,4 9"), std::string::npos) << Log();
    for (int row = 1; row < kRows; ++row)
      EXPECT_EQ(TextOf(Grid->GetGridCell(3, row)), "5") << "row " << row << "; " << Log();
    EXPECT_EQ(Grid->Row(), 4) << "the focus on the refused cell";
    if (spin->Visible()) {
      EXPECT_NE(TextOf(spin->Text()), c.Upper ? "6" : "4") << "no step taken";
    }
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    EXPECT_EQ(TextOf(Grid->GetGridCell(3, 4)), "5");
    Grid->FocusCell(1, 1);
  }
}

}  // namespace
}  // namespace advgridinput

// The Enter advance onto a merged range whose first column is hidden: the range shows through its
// first shown column, and the editor opened there edits the range's text, not the covered cell's.
#include <string>

#include "tests/controls/grid/support/AdvGridInputTestSupport.h"

namespace advgridinput {
namespace {

// Real columns 2..3 of row 2 merged, the range's text "e" in its base cell, real column 2 hidden:
// display column 2 is real column 3, a covered cell whose own text is "".
void RangeWithItsFirstColumnHidden(GridInput& t) {
  t.Grid->SetGridCell(2, 2, u"e");
  t.Grid->SetGridCell(3, 2, u"");
  t.Grid->MergeCells(2, 2, 2, 1);
  t.Grid->HideColumn(2);
  t.Grid->SetOptions(t.Grid->Options() << goEditing);
  t.Grid->Navigation()->SetAdvanceOnEnter(true);
  t.Grid->Navigation()->SetAdvanceDirection(TAdvanceDirection::adTopBottom);
}

TEST(GridAdvanceOntoHiddenBase, TheEditorReachedEditsTheRangesText) {
  const struct {
    const char* Name;
    const char16_t* Typed;  // typed over the editor's text in the range; nullptr: nothing typed
    const char* Stored;     // the range's text afterwards
  } cases[] = {
      {"left as shown", nullptr, "e"},
      {"typed over", u"f", "f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GridInputCase t;
    RangeWithItsFirstColumnHidden(t);
    ASSERT_EQ(t.Grid->GetRealCol(2), 3);
    t.Grid->FocusCell(2, 1);
    t.Grid->ShowInplaceEdit();
    ASSERT_TRUE(t.Grid->EditorMode());
    t.Press(VK_RETURN);
    ASSERT_EQ(t.Grid->Col(), 2);
    ASSERT_EQ(t.Grid->Row(), 2);
    ASSERT_TRUE(t.Grid->EditorMode());
    EXPECT_EQ(UTF8Encode(t.Grid->InplaceEditor()->Text()), "e") << "the editor shows the range's text";
    if (c.Typed) t.TypeChar(c.Typed[0]);
    t.Press(VK_RETURN);
    EXPECT_EQ(t.Grid->Row(), 3) << "the advance leaves the range";
    EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(2, 2)), c.Stored) << "the range's text";
    EXPECT_EQ(UTF8Encode(t.Grid->GetGridCell(3, 2)), "") << "the covered cell keeps no text of its own";
  }
}

}  // namespace
}  // namespace advgridinput

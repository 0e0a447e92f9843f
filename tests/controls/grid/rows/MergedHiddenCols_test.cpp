// A merged range with hidden columns: its rectangle, the editor over it and the focus ring cover
// the range's shown columns only, never the next shown column; and a merged header behind hidden
// columns is sized at its own borders.
#include <string>
#include <vector>

#include "controls/grid/widgets/Controls.h"
#include "platform/win/WinApi.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + ".." + std::to_string(r.Right) + " x " + std::to_string(r.Top) +
         ".." + std::to_string(r.Bottom);
}

class MergedHiddenColsTest : public TAdvGridTest {
 public:
  MergedHiddenColsTest() {
    Fill(8, 8);
    for (int c = 0; c < 8; ++c) Grid->SetColWidths(c, 40 + 5 * c);
    Grid->SetOptions(Grid->Options() << goEditing);
  }
  // The union of the class library's rectangles of display columns from..to on rows top..bottom.
  TRect Shown(int fromCol, int toCol, int top, int bottom) {
    const TRect a = Grid->CellRect(fromCol, top), b = Grid->CellRect(toCol, bottom);
    return Rect(a.Left, a.Top, b.Right, b.Bottom);
  }
};

// Real columns 2..5 merged over rows 3..4; which of them are hidden, and which display columns the
// range then covers.
TEST_F(MergedHiddenColsTest, TheMergedRectangleCoversTheShownColumnsOfTheRangeOnly) {
  struct TCase {
    const char* Name;
    std::vector<int> Hidden;  // real columns
    int FirstShown, LastShown;  // display columns the range covers
  } cases[] = {
      {"nothing hidden", {}, 2, 5},
      {"the last column hidden", {5}, 2, 4},
      {"the last two columns hidden", {4, 5}, 2, 3},
      {"a column inside and the last hidden", {3, 5}, 2, 3},
      {"the base column hidden", {2}, 2, 4},
      {"a column left of the range hidden, and the last", {1, 5}, 1, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->UnHideColumnsAll();
    // Merging again splits the case before's range first.
    Grid->MergeCells(2, 3, 4, 2);
    for (int real : c.Hidden) HideColumn(Grid, real);
    Check();
    const TRect expected = Shown(c.FirstShown, c.LastShown, 3, 4);
    // Asked from every shown cell of the range, the answer is the same.
    for (int d = c.FirstShown; d <= c.LastShown; ++d)
      for (int row = 3; row <= 4; ++row) {
        const TRect r = Grid->GetMergedCellRect(d, row);
        EXPECT_TRUE(EqualRect(r, expected))
            << "asked at " << d << "," << row << ": " << RectText(r) << ", the shown range "
            << RectText(expected);
      }
  }
}

// The editor opened on the range and the focus ring round it stop at its last shown column.
TEST_F(MergedHiddenColsTest, TheEditorAndTheFocusRingStayOnTheShownRange) {
  Grid->MergeCells(2, 3, 3, 2);
  HideColumn(Grid, 4);
  Grid->FocusHelper()->SetEnabled(true);
  TEditorType editor = TEditorType::edNormal;
  Grid->OnGetEditorType = [&editor](TObject*, int, int, TEditorType& type) { type = editor; };
  Grid->SetFocus();
  const TRect range = Shown(2, 3, 3, 4);
  for (TEditorType type : {TEditorType::edNormal, TEditorType::edSpinEdit}) {
    SCOPED_TRACE(type == TEditorType::edNormal ? "the default editor" : "a spin editor");
    editor = type;
    Grid->FocusCell(3, 4);
    Grid->ShowInplaceEdit();
    TWinControl* shown = type == TEditorType::edNormal
                             ? static_cast<TWinControl*>(Grid->InplaceEditor())
                             : static_cast<TWinControl*>(Grid->GetSpinEditor());
    ASSERT_TRUE(shown && shown->Visible());
    EXPECT_EQ(shown->Left(), range.Left);
    EXPECT_EQ(shown->Top(), range.Top);
    EXPECT_EQ(shown->Width(), range.Width() - 1) << "the editor spans " << shown->Left() << ".."
                                                 << shown->Left() + shown->Width();
    ASSERT_TRUE(Grid->FocusHelperShown());
    TRect frame;
    GetWindowRect(Grid->FocusFrameWindow()->Handle(), &frame);
    const TPoint topLeft = Grid->ClientToScreen(range.TopLeft());
    EXPECT_EQ(frame.Left, topLeft.X - 4);
    EXPECT_EQ(frame.Width(), range.Width() + 9) << "the ring spans " << frame.Left << ".."
                                                << frame.Right;
    Grid->HideInplaceEdit();
    Grid->HideFocusHelper();
    Grid->FocusCell(1, 1);
  }
  Grid->OnGetEditorType = nullptr;
}

// A merged header cell with two hidden columns to its left: both its borders size columns, as
// those of a header cell without hidden columns do; its middle does not.
TEST_F(MergedHiddenColsTest, AMergedHeaderBehindHiddenColumnsIsSizedAtItsBorders) {
  Grid->SetFixedRows(1);
  Grid->SetOptions(Grid->Options() << goColSizing);
  Grid->MergeCells(3, 0, 2, 1);
  for (const int hidden : {0, 2}) {
    SCOPED_TRACE(std::to_string(hidden) + " hidden columns to its left");
    Grid->UnHideColumnsAll();
    if (hidden) {
      HideColumn(Grid, 1);
      HideColumn(Grid, 2);
    }
    const int first = Grid->GetDisplCol(3);
    const TRect header = Shown(first, first + 1, 0, 0);
    const int y = (header.Top + header.Bottom) / 2;
    EXPECT_TRUE(Grid->IsSizingPosition(header.Left + 2, y)) << "left border " << header.Left;
    EXPECT_TRUE(Grid->IsSizingPosition(header.Right - 2, y)) << "right border " << header.Right;
    EXPECT_FALSE(Grid->IsSizingPosition((header.Left + header.Right) / 2, y)) << "the middle";
  }
}

}  // namespace
}  // namespace advgridtest

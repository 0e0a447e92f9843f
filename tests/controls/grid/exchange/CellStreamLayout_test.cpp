// A whole grid read from the cell stream takes every column width and row height of the stream,
// and lays itself out once for them, not once a column: a stream of 65,536 columns laid the
// grid out 65,536 times.
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// A grid that counts how often its column widths and row heights are reported changed.
class TLayoutCountingGrid : public TZozIvozedOrer {
 public:
  explicit TLayoutCountingGrid(TComponent* owner) : TZozIvozedOrer(owner) {}
  int WidthChanges = 0;
  int HeightChanges = 0;

 protected:
  void ColWidthsChanged() override {
    ++WidthChanges;
    TZozIvozedOrer::ColWidthsChanged();
  }
  void RowHeightsChanged() override {
    ++HeightChanges;
    TZozIvozedOrer::RowHeightsChanged();
  }
};

class TCellStreamLayoutTest : public TAdvGridTest {};

TEST_F(TCellStreamLayoutTest, AWholeGridTakesEverySizeAndIsLaidOutOnce) {
  constexpr int kCols = 300, kRows = 40;
  Fill(kCols, kRows);
  for (int c = 0; c < kCols; ++c) Grid->SetColWidths(c, 20 + c % 37);
  for (int r = 0; r < kRows; ++r) Grid->SetRowHeights(r, 15 + r % 11);
  TBytesStream saved;
  Grid->SaveCellsToStream(&saved, 0, 0, kCols - 1, kRows - 1);

  auto* target = new TLayoutCountingGrid(Form);
  target->SetParent(Form);
  target->SetBounds(10, 320, 500, 80);
  target->WidthChanges = target->HeightChanges = 0;
  TBytesStream stream(saved.Bytes());
  target->LoadCellsFromStream(&stream, 0, 0);

  ASSERT_EQ(target->ColCount(), kCols);
  ASSERT_EQ(target->RowCount(), kRows);
  for (int c = 0; c < kCols; ++c) ASSERT_EQ(target->ColWidths(c), 20 + c % 37) << "column " << c;
  for (int r = 0; r < kRows; ++r) ASSERT_EQ(target->RowHeights(r), 15 + r % 11) << "row " << r;
  EXPECT_EQ(target->GetGridCell(kCols - 1, kRows - 1), Text(kCols - 1, kRows - 1));
  // The counts may change the sizes once more (a new column takes the default width).
  EXPECT_LE(target->WidthChanges, 2);
  EXPECT_LE(target->HeightChanges, 2);
  CheckGridInvariants(target);
  delete target;
}

}  // namespace
}  // namespace advgridtest

// A string grid on a shown form for tests, helpers that hide rows and columns the way the hiding
// code lays them out, and CheckGridInvariants, which every model test runs after each operation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/AdvGrid.h"
#include "tests/controls/grid/BaseGridTestSupport.h"
#include "tests/support/UiTestSupport.h"

namespace advgridtest {

class TTestAdvGrid : public TZozIvozedOrer {
 public:
  explicit TTestAdvGrid(TComponent* owner) : TZozIvozedOrer(owner) {}
  std::vector<TRect> CellsChanged;
  void DoCellsChanged(const TRect& cells) override {
    CellsChanged.push_back(cells);
    TZozIvozedOrer::DoCellsChanged(cells);
  }
  using TZozIvozedOrer::Loaded;
  using TCustomControl::Canvas;
};

// Hides a real column as the hiding code does: its cells move behind the visible columns (the
// hidden ones in rising real order), its width is remembered and its flag cleared.
inline void HideColumn(TZozIvozedOrer* grid, int realCol) {
  const int all = grid->AllColCount();
  const int rows = grid->RowCount();
  std::vector<int> order;  // store position -> real column, before
  for (int r = 0; r < all; ++r)
    if (!grid->IsHiddenColumn(r)) order.push_back(r);
  for (int r = 0; r < all; ++r)
    if (grid->IsHiddenColumn(r)) order.push_back(r);
  const int width = grid->ColWidths(grid->GetDisplCol(realCol));
  grid->SetColVisibleFlag(realCol, false);
  std::vector<int> after;
  for (int r = 0; r < all; ++r)
    if (!grid->IsHiddenColumn(r)) after.push_back(r);
  for (int r = 0; r < all; ++r)
    if (grid->IsHiddenColumn(r)) after.push_back(r);
  for (int row = 0; row < rows; ++row) {
    std::vector<String> text(static_cast<size_t>(all));
    std::vector<TCellProperties*> obj(static_cast<size_t>(all));
    for (int p = 0; p < all; ++p) {
      text[static_cast<size_t>(order[static_cast<size_t>(p)])] = grid->GetGridCell(p, row);
      obj[static_cast<size_t>(order[static_cast<size_t>(p)])] = grid->GetGridObject(p, row);
    }
    for (int p = 0; p < all; ++p) {
      grid->SetGridCell(p, row, text[static_cast<size_t>(after[static_cast<size_t>(p)])]);
      grid->SetGridObject(p, row, obj[static_cast<size_t>(after[static_cast<size_t>(p)])]);
    }
  }
  grid->SetAllColWidths(realCol, width);
  static_cast<TStringGrid*>(grid)->SetColCount(all - grid->GetHiddenColCount());
}

// Hides a display row as the hiding code does: its cells go to a TGridItem with its real index.
inline void HideRow(TZozIvozedOrer* grid, int displRow) {
  const int real = grid->RealRowIndex(displRow);
  auto item = std::make_unique<TGridItem>(real, grid->RowHeights(displRow));
  for (int c = 0; c < grid->AllColCount(); ++c) {
    item->Items()->AddObject(grid->GetGridCell(c, displRow), grid->GetGridObject(c, displRow));
    grid->SetGridObject(c, displRow, nullptr);
  }
  grid->HiddenRows().Add(std::move(item));
  grid->RemoveRowsInternal(displRow, 1, false);
}

// The model's invariants, checked after every operation of a model test.
inline void CheckGridInvariants(TZozIvozedOrer* grid) {
  SCOPED_TRACE("grid invariants");
  // Column map: the hidden count is the store's extra columns and the cleared flags.
  int cleared = 0;
  for (int c = 0; c < TZozIvozedOrer::kMappedColumns; ++c) cleared += !grid->GetColVisibleFlag(c);
  EXPECT_EQ(grid->GetHiddenColCount(), cleared);
  EXPECT_EQ(grid->GetHiddenColCount(), grid->AllColCount() - grid->ColCount());
  // Identity over the visible columns, both ways.
  for (int d = 0; d < std::min(grid->ColCount(), TZozIvozedOrer::kMappedColumns); ++d) {
    const int real = grid->GetRealCol(d);
    EXPECT_FALSE(grid->IsHiddenColumn(real)) << "display " << d;
    EXPECT_EQ(grid->GetDisplCol(real), d) << "display " << d;
  }
  // Hidden rows rising; the row maps inverse over the visible rows.
  const TGridItemList& hidden = grid->HiddenRows();
  for (int k = 1; k < hidden.Count(); ++k)
    EXPECT_LT(hidden.Items(k - 1)->Idx(), hidden.Items(k)->Idx());
  for (int d = 0; d < grid->RowCount(); ++d) {
    const int real = grid->RealRowIndex(d);
    EXPECT_FALSE(grid->IsHiddenRow(real)) << "display row " << d;
    EXPECT_EQ(grid->DisplRowIndex(real), d) << "display row " << d;
  }
  basegridtest::TBaseGridTest::CheckMerges(grid);
  // The selected-row list holds exactly the flagged rows from FixedRows on.
  std::set<int> flagged, listed;
  for (int r = grid->FixedRows(); r < grid->RowSelectFlagCount(); ++r)
    if (grid->RowSelectFlag(r)) flagged.insert(r);
  for (int r : grid->SelectedRows()) {
    EXPECT_TRUE(listed.insert(r).second) << "row " << r << " listed twice";
  }
  EXPECT_EQ(flagged, listed);
  // Footer calculation kinds live on the last row only; no graphic is shared but the row check.
  std::set<const TObject*> graphics;
  for (int r = 0; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->AllColCount(); ++c) {
      TCellProperties* props = grid->GetGridObject(c, r);
      if (!props) continue;
      if (r != grid->RowCount() - 1) {
        EXPECT_EQ(props->CalcKind(), 0) << c << "," << r;
      }
      const TObject* graphic = props->Graphic();
      if (graphic && !grid->IsSharedRowCheckGraphic(graphic)) {
        EXPECT_TRUE(graphics.insert(graphic).second) << "graphic shared at " << c << "," << r;
      }
    }
  // Node spans: a row that is not a node spans nothing.
  for (int r = 0; r < grid->RowCount(); ++r)
    if (!grid->IsNode(r)) {
      EXPECT_EQ(grid->GetNodeSpan(r), -1) << "row " << r;
    }
}

class TAdvGridTest : public uitest::TUiTest {
 public:
  TAdvGridTest() {
    Application->CreateForm(Form);
    Form->SetBounds(40, 40, 620, 420);
    Grid = new TTestAdvGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->SetBounds(10, 10, 500, 300);
    Form->Show();
  }
  // Fills cols x rows with "c:r" texts.
  void Fill(int cols, int rows) {
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) Grid->SetGridCell(c, r, Text(c, r));
  }
  static String Text(int c, int r) {
    return ::UTF8ToString(std::to_string(c) + ":" + std::to_string(r));
  }
  void Check() { CheckGridInvariants(Grid); }

  TForm* Form = nullptr;
  TTestAdvGrid* Grid = nullptr;
};

}  // namespace advgridtest

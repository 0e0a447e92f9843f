// A string grid on a shown form for tests, helpers that hide rows and columns the way the hiding
// code lays them out, and CheckGridInvariants, which model tests run at their steps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "tests/controls/grid/support/AdvGridSelfCheck.h"
#include "controls/grid/dropdown/DropDownEditor.h"
#include "controls/grid/editing/Editors.h"
#include "tests/controls/grid/base/BaseGridTestSupport.h"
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

// Hides a real column: its cells stay where they are, only the display map changes.
inline void HideColumn(TZozIvozedOrer* grid, int realCol) { grid->HideColumn(realCol); }

// Hides a display row as a range: its cells go to a TGridItem with its real index.
inline void HideRow(TZozIvozedOrer* grid, int displRow) {
  const int real = grid->RealRowIndex(displRow);
  grid->HideRows(real, real);
}

// The model's invariants (the grid's own checker, core/Check.h), each broken rule a failure.
// The grid also runs the checker itself after each public change; a test calls this at its steps.
inline void CheckGridInvariants(TZozIvozedOrer* grid) {
  for (const std::string& fault : AdvGridCheck::GridInvariantFaults(*grid))
    ADD_FAILURE() << "grid invariant: " << fault;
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

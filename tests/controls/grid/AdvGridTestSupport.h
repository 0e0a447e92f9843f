// A string grid on a shown form for tests, helpers that hide rows and columns the way the hiding
// code lays them out, and CheckGridInvariants, which every model test runs after each operation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/AdvGridDropDownEditor.h"
#include "controls/grid/AdvGridEditors.h"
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

// Hides a real column: its cells stay where they are, only the display map changes.
inline void HideColumn(TZozIvozedOrer* grid, int realCol) { grid->HideColumn(realCol); }

// Hides a display row as a range: its cells go to a TGridItem with its real index.
inline void HideRow(TZozIvozedOrer* grid, int displRow) {
  const int real = grid->RealRowIndex(displRow);
  grid->HideRows(real, real);
}

// Column 0's properties of a real row, shown or hidden; null when it has none.
inline TCellProperties* RealRowNodeProps(TZozIvozedOrer* grid, int realRow) {
  const TGridItemList& hidden = grid->HiddenRows();
  for (int k = 0; k < hidden.Count(); ++k) {
    TGridItem* item = hidden.Items(k);
    if (item->Idx() != realRow) continue;
    if (item->Cells().empty()) return nullptr;
    return dynamic_cast<TCellProperties*>(item->Cells()[0].Object);
  }
  const int displ = grid->DisplRowIndex(realRow);
  return displ >= 0 && displ < grid->RowCount() ? grid->GetGridObject(0, displ) : nullptr;
}

inline const TCellGraphic* RealRowGraphic(TZozIvozedOrer* grid, int realRow) {
  TCellProperties* props = RealRowNodeProps(grid, realRow);
  return props ? dynamic_cast<const TCellGraphic*>(props->Graphic()) : nullptr;
}

// Nodes: the count is that of the node graphics; every row of a block counts the node in its
// level; a contracted node's rows are hidden; summary rows stand outside every block; a grid
// records a grouped column only while it has header rows.
inline void CheckNodeInvariants(TZozIvozedOrer* grid) {
  struct TBlock {
    int Real, Span, Level;
  };
  std::vector<TBlock> blocks;
  std::vector<int> summaries;
  for (int real = 0; real < grid->AllRowCount(); ++real) {
    const TCellGraphic* g = RealRowGraphic(grid, real);
    if (!g) continue;
    if (g->CellType == TCellType::ctNode)
      blocks.push_back({real, g->CellIndex, RealRowNodeProps(grid, real)->NodeLevel()});
    if (g->CellType == TCellType::ctSummary) summaries.push_back(real);
    if (g->CellType == TCellType::ctNode && g->CellBoolean && g->CellIndex > 1 &&
        real + 1 < grid->AllRowCount()) {
      EXPECT_TRUE(grid->IsHiddenRow(real + 1)) << "contracted node at real row " << real;
    }
  }
  EXPECT_EQ(grid->NodeRowCount(), static_cast<int>(blocks.size()));
  for (const TBlock& b : blocks) {
    for (int r = b.Real; r < std::min(b.Real + b.Span, grid->AllRowCount()); ++r) {
      TCellProperties* props = RealRowNodeProps(grid, r);
      const int level = props ? props->NodeLevel() : 0;
      EXPECT_GE(level, b.Level) << "real row " << r << " in the node at " << b.Real;
    }
    for (int s : summaries) {
      EXPECT_FALSE(s >= b.Real && s < b.Real + b.Span)
          << "summary row " << s << " inside the node at " << b.Real;
    }
  }
  if (grid->GroupColumn() >= 0 && grid->RowCount() > grid->FixedRows()) {
    EXPECT_FALSE(blocks.empty()) << "grouped column recorded without header rows";
  }
}

// The model's invariants, checked after every operation of a model test.
// One of the grid's own special cell editors.
inline bool IsSpecialCellEditor(TWinControl* control) {
  return dynamic_cast<TGridCombo*>(control) || dynamic_cast<TGridUniCombo*>(control) ||
         dynamic_cast<TGridEditBtn*>(control) || dynamic_cast<TGridUnitEditBtn*>(control) ||
         dynamic_cast<TGridCheckBox*>(control) || dynamic_cast<TGridButton*>(control) ||
         dynamic_cast<TGridUniEdit*>(control) || dynamic_cast<TGridUniEditBtn*>(control) ||
         dynamic_cast<TGridUniMemo*>(control) || dynamic_cast<TGridSpin*>(control) ||
         dynamic_cast<TGridDatePicker*>(control) || dynamic_cast<TGridDateTimePicker*>(control) ||
         dynamic_cast<TGridAdvGridDropDown*>(control) ||
         dynamic_cast<TGridTrackbarDropDown*>(control) ||
         dynamic_cast<TGridMemoDropDown*>(control) ||
         dynamic_cast<TGridCalculatorDropDown*>(control) ||
         dynamic_cast<TGridTimepickerDropDown*>(control) ||
         dynamic_cast<TGridDetailPickerDropDown*>(control) ||
         dynamic_cast<TGridGridDropDown*>(control) || dynamic_cast<TGridColorDropDown*>(control) ||
         dynamic_cast<TGridImageDropDown*>(control);
}

inline void CheckGridInvariants(TZozIvozedOrer* grid) {
  SCOPED_TRACE("grid invariants");
  // Column map: the hidden count is the store's extra columns and the cleared flags.
  int cleared = 0;
  for (int c = 0; c < TZozIvozedOrer::kMappedColumns; ++c) cleared += !grid->GetColVisibleFlag(c);
  EXPECT_EQ(grid->GetHiddenColCount(), cleared);
  EXPECT_EQ(grid->GetHiddenColCount(), grid->AllColCount() - grid->ColCount());
  // Identity over the visible columns, both ways, past the end of the map too.
  for (int d = 0; d < grid->ColCount(); ++d) {
    const int real = grid->GetRealCol(d);
    EXPECT_FALSE(grid->IsHiddenColumn(real)) << "display " << d;
    EXPECT_EQ(grid->GetDisplCol(real), d) << "display " << d;
    if (d > 0 && grid->GetRealCol(d - 1) >= real) {
      ADD_FAILURE() << "real columns not rising at display " << d;
      break;
    }
  }
  // None hidden from the end of the map on.
  EXPECT_TRUE(grid->GetColVisibleFlag(TZozIvozedOrer::kMappedColumns));
  EXPECT_FALSE(grid->IsHiddenColumn(TZozIvozedOrer::kMappedColumns));
  // Hidden rows: distinct, rising real indexes below the count of all rows, one cell a column.
  const TGridItemList& hidden = grid->HiddenRows();
  for (int k = 0; k < hidden.Count(); ++k) {
    TGridItem* item = hidden.Items(k);
    if (k > 0) {
      EXPECT_LT(hidden.Items(k - 1)->Idx(), item->Idx());
    }
    EXPECT_GE(item->Idx(), 0);
    EXPECT_LT(item->Idx(), grid->AllRowCount());
    EXPECT_EQ(item->Items()->Count(), grid->AllColCount()) << "record " << item->Idx();
    EXPECT_TRUE(grid->IsHiddenRow(item->Idx()));
    EXPECT_EQ(grid->GetHiddenRowItems(item->Idx()), item->Items());
  }
  // The row index list, with the entries the hidden rows took along, numbers each row once.
  const AdvUtil::TSortIndexList* origin = grid->RowIndexList();
  if (origin->Count() == grid->RowCount()) {
    std::set<int> entries;
    for (int r = 0; r < origin->Count(); ++r) {
      EXPECT_TRUE(entries.insert(origin->Items(r)).second) << "row index " << origin->Items(r);
    }
    for (int k = 0; k < hidden.Count(); ++k) {
      const int entry = hidden.Items(k)->RowIndex();
      if (entry < 0) continue;
      EXPECT_TRUE(entries.insert(entry).second) << "row index " << entry;
    }
    for (int entry : entries) {
      EXPECT_GE(entry, 0);
      EXPECT_LT(entry, grid->AllRowCount());
    }
  }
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
  // Editing state between operations: no editor control shown or enabled without an active
  // edit, no validation or take-down left running, no typed character left waiting.
  const TGridEditState& edit = grid->EditState();
  if (edit.ActiveEditorControl &&
      (edit.ActiveEditorControl->Visible() || edit.ActiveEditorControl->Enabled())) {
    EXPECT_TRUE(edit.EditActive) << "an editor control is shown without an edit";
  }
  if (!edit.EditActive) {
    EXPECT_FALSE(edit.SpecialEditorShown);
  }
  // The special editors: none shown or enabled without an active edit, and at most one shown.
  int shown = 0;
  for (int i = 0; i < grid->ComponentCount(); ++i) {
    auto* editor = dynamic_cast<TWinControl*>(grid->Components(i));
    if (!IsSpecialCellEditor(editor)) continue;
    if (editor->Visible() || editor->Enabled()) {
      EXPECT_TRUE(edit.EditActive) << "a special editor is shown or enabled without an edit";
    }
    if (editor->Visible()) ++shown;
  }
  if (grid->InplaceEditor() && grid->InplaceEditor()->Visible()) ++shown;
  EXPECT_LE(shown, 1) << "more than one editor shown";
  EXPECT_FALSE(edit.Validating);
  EXPECT_FALSE(edit.TakingDown);
  EXPECT_EQ(edit.PendingEditChar, 0);
  CheckNodeInvariants(grid);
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

// The controls the string grid places over cells. A control is held once, by its cell's
// properties, so it goes wherever the cell goes (sorts, moves, hiding, inserted and removed rows
// and columns) with no list to keep beside the rows. A record whose cells hold a control carries
// kRecordHoldsControl in its marks, and the grid counts those records: placing the controls on
// a scroll visits those records' cells only, and a grid without controls does nothing at all.
#include <algorithm>

#include "controls/grid/AdvGrid.h"
#include "controls/grid/GridCellControls.h"
#include "platform/ui/Controls.h"

namespace {

TCellProperties* PropsOf(TObject* object) { return dynamic_cast<TCellProperties*>(object); }

}  // namespace

// --- The list programs read -------------------------------------------------------------------------

AdvUtil::TControlList* TZozIvozedOrer::CellControls() {
  if (!FCellControlView) FCellControlView = std::make_unique<TCellControlView>(*this);
  FCellControlView->Refresh();
  return FCellControlView.get();
}

void TCellControlView::Notify(void* item, TListNotification action) {
  if (FRefreshing || !item) return;
  const auto* entry = static_cast<const AdvUtil::TControlItem*>(item);
  if (action == lnAdded)
    FGrid.PutCellControl(entry->X, entry->Y, entry->Control);
  else
    FGrid.TakeCellControlOut(entry->X, entry->Y, entry->Control);
}

void TCellControlView::Clear() {
  FGrid.TakeAllCellControlsOut();
  FRefreshing = true;
  TControlList::Clear();
  FRefreshing = false;
}

void TCellControlView::Refresh() {
  std::vector<std::tuple<int, int, TControl*>> held;
  FGrid.ForEachCellControl([&held](int col, int real, int, TCellProperties& props) {
    held.emplace_back(col, real, props.Control());
  });
  bool same = static_cast<size_t>(Count()) == held.size();
  for (int i = 0; same && i < Count(); ++i) {
    const AdvUtil::TControlItem* item = GetItem(i);
    same = held[static_cast<size_t>(i)] == std::make_tuple(item->X, item->Y, item->Control);
  }
  if (same) return;
  FRefreshing = true;
  TControlList::Clear();
  for (const auto& [col, real, control] : held) AddControl(col, real, control);
  FRefreshing = false;
}

// --- The index ----------------------------------------------------------------------------------------

void TZozIvozedOrer::CellControlSet() {
  // Written through the properties directly: which record holds it is not known here.
  FControlIndexStale = true;
}

void TZozIvozedOrer::ReindexCellControls() {
  FControlIndexStale = false;
  FControlRecords = 0;
  const auto mark = [this](TRowMarks& marks, bool holds) {
    if (holds) {
      marks.Bits |= kRecordHoldsControl;
      ++FControlRecords;
    } else {
      marks.Bits &= ~kRecordHoldsControl;
    }
  };
  const int cols = AllColCount();
  FRecords.ForEachShownMarks([&](TDisplRow row, TRowMarks& marks) {
    bool holds = false;
    for (int c = 0; c < cols && !holds; ++c)
      if (TCellProperties* props = GetGridObject(c, row.Index)) holds = props->Control() != nullptr;
    mark(marks, holds);
  });
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TStringGrid::TRowCells& cells = FHiddenRows.Items(k)->Cells();
    const bool holds = std::any_of(cells.begin(), cells.end(), [](const auto& cell) {
      TCellProperties* props = PropsOf(cell.Object);
      return props && props->Control();
    });
    mark(cells.Marks, holds);
  }
}

void TZozIvozedOrer::ForEachCellControl(
    const std::function<void(int col, int real, int displ, TCellProperties& props)>& visit) {
  if (FControlIndexStale) ReindexCellControls();
  if (FControlRecords == 0) return;
  const int cols = AllColCount();
  // A record whose control left it (its cell freed, its column removed) loses the bit here.
  const auto visitRecord = [&](TRowMarks& marks, int real, int displ, const auto& propsAt) {
    if ((marks.Bits & kRecordHoldsControl) == 0) return;
    bool holds = false;
    for (int c = 0; c < cols; ++c)
      if (TCellProperties* props = propsAt(c); props && props->Control()) {
        holds = true;
        visit(c, real, displ, *props);
      }
    if (!holds) {
      marks.Bits &= ~kRecordHoldsControl;
      --FControlRecords;
    }
  };
  // Shown and hidden records merged by real row, as the records' own walk merges them.
  const int hidden = FHiddenRows.Count();
  int k = 0;
  const auto visitHidden = [&](TGridItem& item) {
    TStringGrid::TRowCells& cells = item.Cells();
    visitRecord(cells.Marks, item.Idx(), -1, [&cells](int c) {
      return static_cast<size_t>(c) < cells.size() ? PropsOf(cells[static_cast<size_t>(c)].Object)
                                                   : nullptr;
    });
  };
  FRecords.ForEachShownMarks([&](TDisplRow row, TRowMarks& marks) {
    for (; k < hidden && FHiddenRows.Items(k)->Idx() <= row.Index + k; ++k) visitHidden(*FHiddenRows.Items(k));
    visitRecord(marks, row.Index + k, row.Index, [this, row](int c) { return GetGridObject(c, row.Index); });
  });
  for (; k < hidden; ++k) visitHidden(*FHiddenRows.Items(k));
}

// --- Writing ------------------------------------------------------------------------------------------

void TZozIvozedOrer::PutCellControl(int col, int real, TControl* control) {
  if (col < 0 || col >= AllColCount() || real < 0 || real >= AllRowCount()) return;
  if (FControlIndexStale) ReindexCellControls();
  // A control stands over one cell: it leaves the one it was in.
  if (control)
    ForEachCellControl([control](int, int, int, TCellProperties& props) {
      if (props.Control() == control) props.SetControl(nullptr);
    });
  TCellProperties* props = nullptr;
  if (TGridItem* item = FHiddenRows.Find(real)) {
    auto& cells = item->Cells();
    if (cells.size() <= static_cast<size_t>(col)) cells.resize(static_cast<size_t>(col) + 1);
    auto& cell = cells[static_cast<size_t>(col)];
    props = PropsOf(cell.Object);
    if (!props && !control) return;
    // A hidden record's cell owns its properties (TGridRecords::FreeHiddenCellObject).
    if (!props) {
      props = new TCellProperties(this, real, col);
      cell.Object = props;
    }
  } else {
    const int displ = DisplRowIndex(real);
    if (!control && !HasCellProperties(col, displ)) return;
    props = GetCellProperties(col, displ);
  }
  props->SetControl(control);
  // Its own writes: the record is marked here, no walk of every cell is needed for them (a
  // record left without a control loses its bit at the next walk).
  FControlIndexStale = false;
  if (!control) return;
  TRowMarks& marks = RecordMarksAt(real);
  if ((marks.Bits & kRecordHoldsControl) == 0) {
    marks.Bits |= kRecordHoldsControl;
    ++FControlRecords;
  }
}

void TZozIvozedOrer::TakeCellControlOut(int col, int real, TControl* control) {
  bool held = false;
  ForEachCellControl([&](int c, int r, int, TCellProperties& props) {
    held = held || (c == col && r == real && props.Control() == control);
  });
  if (held) PutCellControl(col, real, nullptr);
}

void TZozIvozedOrer::TakeAllCellControlsOut() {
  std::vector<TCellProperties*> holding;
  ForEachCellControl([&holding](int, int, int, TCellProperties& props) { holding.push_back(&props); });
  for (TCellProperties* props : holding) props->SetControl(nullptr);
  ReindexCellControls();
}

// --- Records going ------------------------------------------------------------------------------------

namespace {

// The control leaves its cell and the screen; the grid no longer knows it.
void DropControl(TCellProperties* props) {
  if (!props || !props->Control()) return;
  props->Control()->SetVisible(false);
  props->SetControl(nullptr);
}

}  // namespace

void TZozIvozedOrer::DropShownRowControls(int displRow, int count) {
  if (!HasCellControls()) return;
  if (FControlIndexStale) ReindexCellControls();
  for (int r = std::max(displRow, 0); r < std::min(displRow + count, RowCount()); ++r) {
    TRowMarks* marks = FRecords.FindMarks(TDisplRow(r));
    if (!marks || (marks->Bits & kRecordHoldsControl) == 0) continue;
    for (int c = 0; c < AllColCount(); ++c) DropControl(GetGridObject(c, r));
    marks->Bits &= ~kRecordHoldsControl;
    --FControlRecords;
  }
  FControlIndexStale = false;
}

void TZozIvozedOrer::DropColumnControls(int firstCol) {
  std::vector<TCellProperties*> going;
  ForEachCellControl([&going, firstCol](int col, int, int, TCellProperties& props) {
    if (col >= firstCol) going.push_back(&props);
  });
  for (TCellProperties* props : going) DropControl(props);
}

void TZozIvozedOrer::DropHiddenRecordControls(TGridItem& item) {
  if (!HasCellControls()) return;
  if (FControlIndexStale) ReindexCellControls();
  TRowMarks& marks = item.Cells().Marks;
  if ((marks.Bits & kRecordHoldsControl) == 0) return;
  for (auto& cell : item.Cells()) DropControl(PropsOf(cell.Object));
  marks.Bits &= ~kRecordHoldsControl;
  --FControlRecords;
  FControlIndexStale = false;
}

// The controls the string grid places over cells. A control is held once, by its cell's
// properties, so it goes wherever the cell goes (sorts, moves, hiding, inserted and removed rows
// and columns) with no list to keep beside the rows. A record whose cells hold a control carries
// kRecordHoldsControl in its marks, and the grid counts those records: a grid without controls
// does nothing at all. Placing them on a scroll visits the rows in view and the controls placed
// before, never the whole grid.
#include <algorithm>
#include <unordered_set>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/CellControls.h"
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
  std::unordered_set<TControl*> held;
  const auto holding = [&held](TCellProperties* props) {
    if (!props || !props->Control()) return false;
    held.insert(props->Control());
    return true;
  };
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
    for (int c = 0; c < cols; ++c) holds = holding(GetGridObject(c, row.Index)) || holds;
    mark(marks, holds);
  });
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TStringGrid::TRowCells& cells = FHiddenRows.Items(k)->Cells();
    bool holds = false;
    for (auto& cell : cells) holds = holding(PropsOf(cell.Object)) || holds;
    mark(cells.Marks, holds);
  }
  // The placing forgets the controls no cell holds any more (set or taken out through the
  // properties), and learns of those shown where it has not placed them.
  std::erase_if(FControlsShown, [&held](TControl* control) { return !held.contains(control); });
  std::erase_if(FControlsOutOfView, [&held](TControl* control) { return !held.contains(control); });
  for (TControl* control : held)
    if (control->Visible()) FControlsShown.insert(control);
}

// --- Placing ------------------------------------------------------------------------------------------

void TZozIvozedOrer::ForgetPlacedControl(TControl* control) {
  FControlsShown.erase(control);
  FControlsOutOfView.erase(control);
}

void TZozIvozedOrer::PlaceCellControls() {
  if (FControlIndexStale) ReindexCellControls();
  if (FControlRecords == 0 && FControlsShown.empty()) return;
  std::unordered_set<TControl*> visited, shownNow;
  std::vector<TControl*> moved;
  // A control this placing hid (out of view) shows again in view; one the program hid stays
  // hidden wherever its cell goes.
  const auto showing = [this](TControl* control) {
    return control->Visible() || FControlsOutOfView.contains(control);
  };
  const auto hideOutOfView = [&](TControl* control) {
    if (!showing(control)) return;
    control->Hide();
    FControlsOutOfView.insert(control);
  };
  const auto place = [&](int realCol, int row, TControl* control) {
    visited.insert(control);
    if (IsHiddenColumn(realCol)) {
      hideOutOfView(control);
      return;
    }
    const int col = GetDisplCol(realCol);
    // Controls in the fixed rows and columns stay where they were put.
    if (col < FixedCols() || row < FixedRows()) {
      FControlsOutOfView.erase(control);
      if (control->Visible()) shownNow.insert(control);
      return;
    }
    const TRect cell = CellRect(col, row);
    if (IsRectEmpty(cell)) {
      hideOutOfView(control);
      return;
    }
    control->SetBounds(cell.Left - 1, cell.Top - 1, cell.Width() + 1, cell.Height() + 1);
    if (!showing(control)) return;
    control->Show();
    FControlsOutOfView.erase(control);
    shownNow.insert(control);
    moved.push_back(control);
  };
  const int cols = AllColCount();
  const auto placeRow = [&](int row) {
    TRowMarks* marks = FRecords.FindMarks(TDisplRow(row));
    if (!marks || (marks->Bits & kRecordHoldsControl) == 0) return;
    bool holds = false;
    for (int c = 0; c < cols; ++c)
      if (TCellProperties* props = GetGridObject(c, row); props && props->Control()) {
        holds = true;
        place(c, row, props->Control());
      }
    // A record whose control left it (its cell freed, its column removed) loses the bit here.
    if (!holds) {
      marks->Bits &= ~kRecordHoldsControl;
      --FControlRecords;
    }
  };
  for (int row = 0; row < std::min(FixedRows(), RowCount()); ++row) placeRow(row);
  // The scrolling rows in view: from the top row to the first one starting past the client area
  // (where a cell's rectangle comes out empty).
  TGridDrawInfo info;
  CalcDrawInfo(info);
  long long top = info.Vert.FixedBoundary;
  for (int row = std::max(TopRow(), FixedRows()); row < RowCount() && top < ClientHeight(); ++row) {
    placeRow(row);
    top += RowHeights(row) + info.Vert.EffectiveLineWidth;
  }
  // The controls placed before and not in view now went out of it (a scroll, their row hidden,
  // sorted or filtered away, their column hidden or moved).
  for (TControl* control : FControlsShown)
    if (!visited.contains(control)) hideOutOfView(control);
  FControlsShown.swap(shownNow);
  // A control moved by its parent's scrolling lays itself out again.
  for (TControl* control : moved) {
    control->Invalidate();
    control->SetWidth(control->Width() + 1);
    control->SetWidth(control->Width() - 1);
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
    // A hidden record's cell owns its properties (TGridItem::FreeCellObjects frees them).
    if (!props) {
      props = new TCellProperties(this, real, col);
      cell.Object = props;
    }
  } else {
    const int displ = DisplOf(TRealRow(real)).Index;
    if (!control && !HasCellProperties(col, displ)) return;
    props = GetCellProperties(col, displ);
  }
  if (TControl* old = props->Control(); old && old != control) ForgetPlacedControl(old);
  props->SetControl(control);
  // Its own writes: the record is marked here, no walk of every cell is needed for them (a
  // record left without a control loses its bit at the next walk).
  FControlIndexStale = false;
  if (!control) return;
  // Wherever its cell is, the next placing looks at it.
  FControlsShown.insert(control);
  TRowMarks& marks = RecordMarksAt(TRealRow(real));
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

void TZozIvozedOrer::DropCellControl(TCellProperties* props) {
  if (!props || !props->Control()) return;
  ForgetPlacedControl(props->Control());
  props->Control()->SetVisible(false);
  props->SetControl(nullptr);
}

void TZozIvozedOrer::DropShownRowControls(int displRow, int count) {
  if (!HasCellControls()) return;
  if (FControlIndexStale) ReindexCellControls();
  for (int r = std::max(displRow, 0); r < std::min(displRow + count, RowCount()); ++r) {
    TRowMarks* marks = FRecords.FindMarks(TDisplRow(r));
    if (!marks || (marks->Bits & kRecordHoldsControl) == 0) continue;
    for (int c = 0; c < AllColCount(); ++c) DropCellControl(GetGridObject(c, r));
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
  for (TCellProperties* props : going) DropCellControl(props);
}

void TZozIvozedOrer::DropHiddenRecordControls(TGridItem& item) {
  if (!HasCellControls()) return;
  if (FControlIndexStale) ReindexCellControls();
  TRowMarks& marks = item.Cells().Marks;
  if ((marks.Bits & kRecordHoldsControl) == 0) return;
  for (auto& cell : item.Cells()) DropCellControl(PropsOf(cell.Object));
  marks.Bits &= ~kRecordHoldsControl;
  --FControlRecords;
  FControlIndexStale = false;
}

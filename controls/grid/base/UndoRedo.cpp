/*
 * Keeps cell changes as a list with a position in it: Undo walks back from FPosition, Redo walks
 * forward from it, and both write the texts through the grid. Recording first cuts off the items
 * from the position on, then appends. Undo takes a sequence as one step only once StopSequence has
 * closed it.
 */
#include "controls/grid/base/UndoRedo.h"

#include <algorithm>

#include "controls/grid/base/BaseGrid.h"

void TUndoRedoItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TUndoRedoItem*>(source);
  if (!other) return TCollectionItem::Assign(source);
  Value = other->Value;
  OrigValue = other->OrigValue;
  Col = other->Col;
  Row = other->Row;
  Record = other->Record;
  SequenceStart = other->SequenceStart;
  SequenceStop = other->SequenceStop;
}

TAdvGridUndoRedo::TAdvGridUndoRedo(TComponent* owner)
    : TComponent(owner), FSteps(new TUndoRedoCollection) {}

TAdvGridUndoRedo::~TAdvGridUndoRedo() = default;

void TAdvGridUndoRedo::SetGrid(TBaseGrid* grid) {
  if (FGrid == grid) return;
  if (FGrid) RemoveFreeNotification(FGrid);
  FGrid = grid;
  // This link makes the grid's freeing reach Notification, which clears FGrid; without it Undo
  // would write through a dangling pointer.
  if (FGrid) FreeNotification(FGrid);
}

void TAdvGridUndoRedo::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == FGrid) FGrid = nullptr;
  TComponent::Notification(component, operation);
}

void TAdvGridUndoRedo::DropLaterSteps() {
  while (FSteps->Count() > FPosition) FSteps->Delete(FSteps->Count() - 1);
}

TUndoRedoItem* TAdvGridUndoRedo::Append() {
  DropLaterSteps();
  TUndoRedoItem* item = FSteps->Add();
  FLevel = FPosition = FSteps->Count();
  return item;
}

int TAdvGridUndoRedo::MatchingStop(int start) const {
  int depth = 0;
  for (int i = start; i < FSteps->Count(); ++i) {
    TUndoRedoItem* item = FSteps->Items(i);
    if (item->SequenceStart) ++depth;
    // The depth lets sequences nest: for Start, Start, Stop, Stop from index 0 it runs 1, 2, 1, 0
    // and the answer is 3.
    if (item->SequenceStop && --depth == 0) return i;
  }
  return -1;
}

int TAdvGridUndoRedo::MatchingStart(int stop) const {
  int depth = 0;
  for (int i = stop; i >= 0; --i) {
    TUndoRedoItem* item = FSteps->Items(i);
    if (item->SequenceStop) ++depth;
    if (item->SequenceStart && --depth == 0) return i;
  }
  return -1;
}

void TAdvGridUndoRedo::EvictOldestStep() {
  int last = 0;
  if (FSteps->Items(0)->SequenceStart) {
    last = MatchingStop(0);
    // The sequence being recorded is kept whole until it is closed.
    if (last < 0) return;
  }
  // Index 0 each time, because the rest move down. With Start, X, Stop, D and position 4, last is
  // 2 and the position becomes 1.
  for (int i = 0; i <= last; ++i) FSteps->Delete(0);
  FPosition -= last + 1;
}

void TAdvGridUndoRedo::RegisterChange(const TCellChange& change) {
  // Must come before the eviction: it leaves FPosition at the item count, so the subtraction in
  // EvictOldestStep cannot take it below 0.
  DropLaterSteps();
  if (FMaxLevel > 0) {
    while (FSteps->Count() >= FMaxLevel && FSteps->Count() > 0) {
      int before = FSteps->Count();
      EvictOldestStep();
      // Nothing went because an open sequence stands first; without the break this would loop
      // forever. The list then outgrows FMaxLevel.
      if (FSteps->Count() == before) break;
    }
  }
  TUndoRedoItem* item = Append();
  item->Col = change.Col;
  item->Row = change.Row;
  // Kept with its record: rows put in, taken out, hidden, moved or sorted since do not send the
  // text into whichever record stands at the row by then.
  if (FGrid) item->Record = FGrid->UndoRecordKey(change.Row);
  item->Value = change.NewText;
  item->OrigValue = change.OldText;
}

void TAdvGridUndoRedo::StartSequence() { Append()->SequenceStart = true; }

void TAdvGridUndoRedo::StopSequence() { Append()->SequenceStop = true; }

bool TAdvGridUndoRedo::Apply(TUndoRedoItem* item, bool undo) {
  if (item->IsMarker()) return false;
  const String& text = undo ? item->OrigValue : item->Value;
  // A copy, because WriteUndoText takes the row by reference: the event hears the row it leaves
  // here, and the recorded one stays.
  int row = item->Row;
  if (item->Record < 0) {
    FGrid->SetCellText(item->Col, row, text);
  } else if (!FGrid->WriteUndoText(item->Record, item->Col, text, row)) {
    // Its record was taken out: the step is taken back (done again) writing nowhere.
    return true;
  }
  const TAdvGridUndoRedoEvent& event = undo ? OnUndo : OnRedo;
  if (event) event(this, FGrid, item->Col, row, item->OrigValue, item->Value);
  return true;
}

bool TAdvGridUndoRedo::Undo() {
  if (!FGrid || FPosition == 0) return false;
  // A step that changed no cell (a sequence with nothing in it) is passed over.
  bool changed = false;
  while (!changed && FPosition > 0) {
    int top = FPosition - 1;
    int first = top;
    if (FSteps->Items(top)->SequenceStop) first = std::max(MatchingStart(top), 0);
    // Backwards, so that a cell changed from a to b to c gets b, then a. The |= calls Apply for
    // every item, where a short-circuiting || would stop at the first change.
    for (int i = top; i >= first; --i) changed |= Apply(FSteps->Items(i), true);
    FPosition = first;
  }
  return true;
}

bool TAdvGridUndoRedo::Redo() {
  if (!FGrid || FPosition >= FSteps->Count()) return false;
  bool changed = false;
  while (!changed && FPosition < FSteps->Count()) {
    int last = FPosition;
    if (FSteps->Items(last)->SequenceStart) {
      last = MatchingStop(last);
      // A sequence not closed yet runs to the end of the list.
      if (last < 0) last = FSteps->Count() - 1;
    }
    for (int i = FPosition; i <= last; ++i) changed |= Apply(FSteps->Items(i), false);
    FPosition = last + 1;
  }
  return true;
}

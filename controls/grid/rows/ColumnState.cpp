// Column widths and order kept between runs in an INI file or the registry, and the scaling of the
// grid's extra fonts. The stored values are read and checked in one pass (ParseColumnState) before
// the grid changes, so a damaged store leaves the columns as they were.
#include <algorithm>
#include <numeric>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/ColumnState.h"
#include "controls/grid/rows/LineMove.h"
#include "platform/config/IniFiles.h"
#include "platform/config/Registry.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/Application.h"

namespace {

constexpr int kMaxStoredWidth = 32767;

// A plain decimal integer 0..limit: digits only, no sign, no spaces, no hexadecimal.
std::optional<int> ColumnStateNumber(const String& text, int limit) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    value = value * 10 + (ch - u'0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<int>(value);
}

String ColumnStateName(const char16_t* prefix, int index) { return prefix + IntToStr(index); }

// Moves the entry at `from` to `to` in an array of `count` entries, the ones between shifting by
// one towards `from`. Entries past the array's end read as `pastEnd` and are not written.
template <typename T>
void MoveInSpan(T* first, int count, int from, int to, T pastEnd) {
  const int lo = std::min(from, to), hi = std::max(from, to);
  if (from == to || lo < 0 || lo >= count) return;
  std::vector<T> span;
  for (int i = lo; i <= hi; ++i) span.push_back(i < count ? first[i] : pastEnd);
  if (from < to)
    std::rotate(span.begin(), span.begin() + 1, span.end());
  else
    std::rotate(span.begin(), span.end() - 1, span.end());
  for (int i = lo; i <= hi && i < count; ++i) first[i] = std::move(span[static_cast<size_t>(i - lo)]);
}

}  // namespace

TColumnState ParseColumnState(TCustomIniFile* store, const String& section, int colCount,
                              int allColCount) {
  TColumnState state;
  for (int i = 0; i < colCount; ++i)
    state.Widths.push_back(ColumnStateNumber(
        store->ReadString(section, ColumnStateName(u"Col", i), String()), kMaxStoredWidth));
  if (allColCount <= 0 || store->ValueExists(section, ColumnStateName(u"Pos", allColCount)))
    return state;
  state.Order = ParseColumnOrder(store, section, u"Pos", allColCount);
  return state;
}

std::vector<int> ParseColumnOrder(TCustomIniFile* store, const String& section,
                                  const String& prefix, int count) {
  std::vector<int> order;
  std::vector<bool> seen(static_cast<size_t>(std::max(count, 0)), false);
  for (int n = 0; n < count; ++n) {
    const std::optional<int> entry =
        ColumnStateNumber(store->ReadString(section, prefix + IntToStr(n), String()), count - 1);
    if (!entry || seen[static_cast<size_t>(*entry)]) return {};
    seen[static_cast<size_t>(*entry)] = true;
    order.push_back(*entry);
  }
  return order;
}

std::unique_ptr<TCustomIniFile> TZozIvozedOrer::CreateColumnStateStore() {
  if (FColumnSize->Location() == TColumnSizeLocation::clIniFile)
    return std::make_unique<TMemIniFile>(FColumnSize->Key());
  return std::make_unique<TRegistryIniFile>(FColumnSize->Key());
}

bool TZozIvozedOrer::ColumnStateStored() const {
  return !FColumnSize->Key().empty() && !FColumnSize->Section().empty() && !IsDesigningGrid();
}

void TZozIvozedOrer::SaveColSizes() {
  if (!ColumnStateStored()) return;
  std::unique_ptr<TCustomIniFile> store = CreateColumnStateStore();
  const String& section = FColumnSize->Section();
  for (int i = 0; i < ColCount(); ++i)
    store->WriteInteger(section, ColumnStateName(u"Col", i), ColWidths(i));
  store->UpdateFile();
}

// Loading writes nothing back: the store is only read, so a missing file is not created.
void TZozIvozedOrer::LoadColSizes() {
  if (!ColumnStateStored()) return;
  std::unique_ptr<TCustomIniFile> store = CreateColumnStateStore();
  const TColumnState state =
      ParseColumnState(store.get(), FColumnSize->Section(), ColCount(), AllColCount());
  for (int i = 0; i < ColCount(); ++i) {
    const std::optional<int>& width = state.Widths[static_cast<size_t>(i)];
    if (width && *width != ColWidths(i)) SetColWidths(i, *width);
  }
}

void TZozIvozedOrer::SaveColPositions() {
  if (!ColumnStateStored()) return;
  EnsureColumnOrder();
  std::unique_ptr<TCustomIniFile> store = CreateColumnStateStore();
  const String& section = FColumnSize->Section();
  const int count = FColumnOrder->Count();
  for (int i = 0; i < count; ++i)
    store->WriteInteger(section, ColumnStateName(u"Pos", i), FColumnOrder->Items(i));
  // Entries of a grid that had more columns would make the stored order unreadable.
  for (int i = count; store->ValueExists(section, ColumnStateName(u"Pos", i)); ++i)
    store->DeleteKey(section, ColumnStateName(u"Pos", i));
  store->UpdateFile();
}

void TZozIvozedOrer::LoadColPositions() {
  TGridCheckScope check(this, "LoadColPositions");
  if (!ColumnStateStored()) return;
  std::unique_ptr<TCustomIniFile> store = CreateColumnStateStore();
  const TColumnState state =
      ParseColumnState(store.get(), FColumnSize->Section(), ColCount(), AllColCount());
  if (state.Order.empty()) return;
  EnsureColumnOrder();
  ApplyColumnOrder(state.Order);
}

void TZozIvozedOrer::EnsureColumnOrder() {
  const int count = AllColCount();
  bool usable = FColumnOrder->Count() == count;
  std::vector<bool> seen(static_cast<size_t>(std::max(count, 0)), false);
  for (int i = 0; usable && i < count; ++i) {
    const int entry = FColumnOrder->Items(i);
    usable = entry >= 0 && entry < count && !seen[static_cast<size_t>(entry)];
    if (usable) seen[static_cast<size_t>(entry)] = true;
  }
  if (usable) return;
  FColumnOrder->Clear();
  for (int c = 0; c < count; ++c) FColumnOrder->Add(c);
}

void TZozIvozedOrer::ApplyColumnOrder(const std::vector<int>& order) {
  // Hidden columns are remembered by the column itself (its entry), not by where it stands.
  std::vector<int> hidden;
  for (int real = 0; real < AllColCount(); ++real)
    if (IsHiddenColumn(real)) hidden.push_back(FColumnOrder->Items(real));
  UnHideColumnsAll();
  for (int p = 0; p < static_cast<int>(order.size()); ++p) {
    int from = p;
    const int wanted = order[static_cast<size_t>(p)];
    while (from < FColumnOrder->Count() && FColumnOrder->Items(from) != wanted) ++from;
    if (from < FColumnOrder->Count() && from != p) MoveColumn(from, p);
  }
  std::vector<int> hideAt;
  for (int entry : hidden)
    for (int real = 0; real < FColumnOrder->Count(); ++real)
      if (FColumnOrder->Items(real) == entry) hideAt.push_back(real);
  std::sort(hideAt.begin(), hideAt.end());
  // From the right, so that hiding one does not shift the next.
  for (auto it = hideAt.rbegin(); it != hideAt.rend(); ++it) HideColumn(*it);
}

void TZozIvozedOrer::ResetColumnOrder() {
  EnsureColumnOrder();
  UnHideColumnsAll();
  std::vector<int> identity(static_cast<size_t>(FColumnOrder->Count()));
  std::iota(identity.begin(), identity.end(), 0);
  for (int p = 0; p < static_cast<int>(identity.size()); ++p) {
    int from = p;
    while (from < FColumnOrder->Count() && FColumnOrder->Items(from) != p) ++from;
    if (from < FColumnOrder->Count() && from != p) MoveColumn(from, p);
  }
}

void TZozIvozedOrer::ColumnMoved(int fromIndex, int toIndex) {
  TGridCheckScope check(this, "ColumnMoved");
  // A list that no longer describes the columns starts again from the order before this move.
  EnsureColumnOrder();
  // Everything kept by real column moves over the real columns, hidden ones included, so that a
  // hidden column stays with its neighbours and shows its own cells when shown again.
  const int from = GetRealCol(fromIndex);
  const int to = GetRealCol(toIndex);
  SplitHiddenRangesTornByColumnMove(from, to);
  SplitRangesTornByColumnMove(from, to);
  if (from != to && from < FColumnOrder->Count() && to < FColumnOrder->Count()) {
    const int entry = FColumnOrder->Items(from);
    FColumnOrder->Delete(from);
    FColumnOrder->Insert(to, entry);
  }
  if (FHiddenColCount > 0) {
    MoveInSpan(FColVisible, kMappedColumns, from, to, uint8_t{1});
    MoveInSpan(FColSavedWidth, kMappedColumns, from, to, int16_t{0});
    TBaseGrid::ColumnMoved(from, to);
  } else {
    TBaseGrid::ColumnMoved(fromIndex, toIndex);
  }
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TStringGrid::TRowCells& cells = FHiddenRows.Items(k)->Cells();
    const size_t last = static_cast<size_t>(std::max(from, to));
    if (cells.size() <= last) cells.resize(last + 1);
    MoveInSpan(cells.data(), static_cast<int>(cells.size()), from, to, TStringGrid::TCell{});
  }
  MoveSortColumns(from, to);
  DisjunctColumnMoved(from, to);
  // A range the move took a column out of, or put one into, is split.
  SplitTornRanges();
  // A move made by the mouse ends the press: its release must not also click or sort.
  FMovedDuringRelease = true;
  // The controls moved with their cells: they are placed over them again.
  UpdateCellControls(false);
  if (FFloatingFooter->Visible()) RepaintFloatingFooter();
  RepeatMoveInSyncGrid(true, fromIndex, toIndex);
}

void TZozIvozedOrer::MoveSortColumns(int from, int to) {
  if (FSortSettings->Column() >= 0)
    FSortSettings->SetColumn(MovedLineIndex(FSortSettings->Column(), from, to));
  if (!FSortSettings->IndexShow()) return;
  // An entry keeps its direction bit; only the column in its low half moves.
  for (int i = 0; i < FSortIndexList->Count(); ++i) {
    const uint32_t entry = static_cast<uint32_t>(FSortIndexList->Items(i));
    const int column = static_cast<int>(entry & 0xFFFFu);
    const uint32_t moved = (entry & ~0xFFFFu) | static_cast<uint32_t>(MovedLineIndex(column, from, to));
    if (moved != entry) FSortIndexList->SetInteger(i, static_cast<int>(moved));
  }
}

void TZozIvozedOrer::LoadColSizesReported() {
  try {
    LoadColSizes();
  } catch (...) {
    Application->HandleException(this);
  }
}

void TZozIvozedOrer::SaveColSizesQuietly() noexcept {
  try {
    SaveColSizes();
  } catch (...) {
    // A grid going away has no one left to tell; its widths are simply not kept.
  }
}

void TZozIvozedOrer::ChangeScale(int M, int D) {
  TBaseGrid::ChangeScale(M, D);
  if (M == D || IsDesigningGrid()) return;
  FFixedFont->SetSize(MulDiv(FFixedFont->Size(), M, D));
  FActiveCellFont->SetSize(MulDiv(FActiveCellFont->Size(), M, D));
}

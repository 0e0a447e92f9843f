// Filtering: the conditions of Filter tested on each scrollable row in one pass, the failing rows
// hidden together as one filter level, levels undone newest first, and incremental narrowing on
// a typed text. Filter levels are undone alone: rows hidden as ranges or by nodes stay hidden.
#include <algorithm>
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/TextCompare.h"

namespace {

// Blanks and control characters off both ends.
std::u16string_view TrimControls(std::u16string_view text) {
  size_t from = 0, to = text.size();
  while (from < to && text[from] <= u' ') ++from;
  while (to > from && text[to - 1] <= u' ') --to;
  return text.substr(from, to - from);
}

bool Combine(TFilterOperation operation, bool sofar, bool result) {
  switch (operation) {
    case TFilterOperation::foAND:
      return sofar && result;
    case TFilterOperation::foXOR:
      return sofar != result;
    case TFilterOperation::foOR:
      return sofar || result;
    default:  // foSHORT, foNONE take the condition's result
      return result;
  }
}

}  // namespace

// --- Matching -------------------------------------------------------------------------------------

bool TZozIvozedOrer::MatchFilter(int ARow) {
  // Only a handler can change a condition, or a cell's shown text, during a pass: without one
  // the conditions prepared when the pass began stand for every row as they are.
  const bool handlers = OnCustomFilter || OnFilterProgress || OnGetDisplText || OnGetDisplWideText;
  bool result = true;
  String text;  // the cell's text where it is not read in place
  const int count = FFilter->Count();
  for (int i = 0; i < count; ++i) {
    const TFilterData* condition = FFilter->Items(i);
    if (!condition->Enabled()) continue;
    const int c = condition->Column();
    const TFilterCells data = condition->Data();
    std::u16string_view view;
    if (data == TFilterCells::fcNormal || data == TFilterCells::fcVirtual) {
      // A plain cell whose shown text is its stored text is read in place, without a copy.
      if (data == TFilterCells::fcNormal) {
        view = CellView(c, ARow);
      } else if (!ShownTextInPlace(c, ARow, view)) {
        text = GetCellText(c, ARow);
        view = text;
      }
    } else if (data == TFilterCells::fcStripHTML) {
      text = GetCellPlainText(c, ARow);
      view = text;
    } else if (data == TFilterCells::fcCalculated) {
      text = GetCellDisplayText(c, ARow);
      view = text;
    } else {  // fcRow
      text.clear();
      for (int d = 0; d < ColCount(); ++d) {
        if (d > 0) text += u"\r\n";
        text += GetCellText(GetRealCol(d), ARow);
      }
      view = text;
    }
    // A wide cell (marked at its start) is matched as the text it shows: its coded form may hold
    // control units.
    if (view.size() >= 2 && view[0] == u'|' && view[1] == u'\\') {
      text = AdvUtil::CellTextToWide(String(view));
      view = text;
    }
    view = TrimControls(view);
    bool passed;
    if (data == TFilterCells::fcRow) {
      passed = AnsiUpperCase(view).find(AnsiUpperCase(condition->Condition())) != String::npos;
    } else {
      const String& prefix = condition->Prefix();
      const String& suffix = condition->Suffix();
      if (!prefix.empty() && view.starts_with(prefix)) view.remove_prefix(prefix.size());
      if (!suffix.empty()) {
        const size_t at = view.find(suffix);
        if (at != std::u16string_view::npos && at + suffix.size() == view.size()) view = view.substr(0, at);
      }
      const TPreparedCondition* prepared = static_cast<size_t>(i) < FPreparedFilter.size()
                                               ? &FPreparedFilter[static_cast<size_t>(i)]
                                               : nullptr;
      if (prepared && handlers &&
          (prepared->Condition != condition->Condition() ||
           prepared->CaseSensitive != condition->CaseSensitive()))
        prepared = nullptr;
      if (condition->Condition().empty()) {
        passed = true;
      } else if (condition->Method() == TFilterMethod::fmLiteral) {
        passed = condition->Condition() == view;
      } else {
        try {
          passed = prepared
                       ? prepared->Matcher.Matches(view)
                       : AdvUtil::TFilterMatcher(condition->Condition(), condition->CaseSensitive())
                             .Matches(view);
        } catch (const Exception&) {
          // A condition that cannot be evaluated fails its row; filtering goes on.
          passed = false;
        }
      }
    }
    result = Combine(condition->Operation(), result, passed);
    if (condition->Operation() == TFilterOperation::foSHORT && !passed) break;
  }
  if (OnCustomFilter) OnCustomFilter(this, ARow, result);
  return result;
}

// --- Applying and removing --------------------------------------------------------------------------

void TZozIvozedOrer::ApplyFilter() {
  TGridCheckScope check(this, "ApplyFilter");
  // The rows are matched with what the edit ends with.
  EndEditBeforeRearranging();
  FFilterSavedFixedRows = FixedRows();
  const int first = FixedRows();
  const int last = RowCount() - FFixedFooters - 1;
  const int total = last - first + 1;
  std::vector<int> failing;
  auto progress = [this, total](int tested) {
    if (OnFilterProgress && total > 0)
      OnFilterProgress(this, static_cast<int16_t>(std::lround(100.0 * tested / total)));
  };
  // Each condition is read once for the pass; a handler that changes one is matched afresh, and
  // one that cannot be read is left to each row, which fails it.
  FPreparedFilter.clear();
  for (int i = 0; i < FFilter->Count(); ++i) {
    const TFilterData* condition = FFilter->Items(i);
    try {
      FPreparedFilter.push_back({condition->Condition(), condition->CaseSensitive(),
                                 AdvUtil::TFilterMatcher(condition->Condition(), condition->CaseSensitive())});
    } catch (const Exception&) {
      break;
    }
  }
  struct TClearPrepared {
    std::vector<TPreparedCondition>& Prepared;
    ~TClearPrepared() { Prepared.clear(); }
  } clearPrepared{FPreparedFilter};
  // Node and summary rows frame the rows under them: they stay. Both are marked by the first
  // cell's properties, so a row whose first cell has none is neither.
  auto framesRows = [this](int r) {
    const TCell* head = FindCell(0, r);
    return head && head->Object && (IsNode(r) || GetCellType(0, r) == TCellType::ctSummary);
  };
  // Every tested row is written and kept where it failed: rows pass and fail at random, and a
  // branch on the result would be mispredicted half the time.
  failing.resize(static_cast<size_t>(std::max(total, 0)));
  size_t failed = 0;
  for (int r = first; r <= last; ++r) {
    if (FilterNormalCellsOnly() && framesRows(r)) continue;
    failing[failed] = r;
    failed += MatchFilter(r) ? 0 : 1;
    progress(r - first + 1);
  }
  failing.resize(failed);
  FRecords.Hide(AsDisplRows(failing), THiddenOrigin::hoFilter,
                PushHideLevel(THiddenOrigin::hoFilter, FNarrowing));
  progress(total);
}

void TZozIvozedOrer::RestoreAfterFilter() {
  if (FFilterSavedFixedRows >= 0 && FFilterSavedFixedRows < RowCount() &&
      FixedRows() != FFilterSavedFixedRows)
    SetFixedRows(FFilterSavedFixedRows);
  // A selection parked while no row was left comes back to the first scrollable cell.
  if (FSelectionParked && RowCount() > FixedRows()) {
    FSelectionParked = false;
    FocusCell(FixedCols(), FixedRows());
  }
  UpdateFooter(-1);
}

void TZozIvozedOrer::SetFilterActive(bool value) {
  TGridCheckScope check(this, "SetFilterActive");
  if (value == FFilterActive) {
    UpdateFooter(-1);
    return;
  }
  FFilterActive = value;
  if (value) {
    if (Row() >= RowCount() || Col() >= ColCount()) FocusCell(FixedCols(), FixedRows());
    BeginUpdate();
    try {
      ApplyFilter();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    FSelectionParked = false;
  } else {
    const int top = TopFilterLevel();
    if (top >= 0) UndoHideLevel(static_cast<size_t>(top));
    RestoreAfterFilter();
  }
  SetTopRow(FixedRows());
  UpdateFooter(-1);
}

bool TZozIvozedOrer::RemoveLastFilter() {
  TGridCheckScope check(this, "RemoveLastFilter");
  const int top = TopFilterLevel();
  if (top < 0) return false;
  UndoHideLevel(static_cast<size_t>(top));
  RestoreAfterFilter();
  int left = 0;
  for (const THideLevel& level : FHideLevels) left += level.Origin == THiddenOrigin::hoFilter;
  if (left == 0) FFilterActive = false;
  return left > 1;
}

void TZozIvozedOrer::RemoveAllFilters() {
  TGridCheckScope check(this, "RemoveAllFilters");
  if (TopFilterLevel() < 0) {
    FFilter->Clear();
    return;
  }
  while (TopFilterLevel() >= 0) RemoveLastFilter();
}

// --- Narrowing --------------------------------------------------------------------------------------

void TZozIvozedOrer::NarrowFilter(const String& text, int ACol) {
  SetFixedRowAlways(true);
  const String previous = FLastNarrowText;
  auto applyCondition = [&] {
    FFilter->Clear();
    TFilterData* condition = FFilter->Add();
    condition->SetColumn(ACol);
    condition->SetCaseSensitive(false);
    if (ACol == -1) {
      condition->SetData(TFilterCells::fcRow);
      condition->SetCondition(text);
    } else {
      condition->SetData(TFilterCells::fcNormal);
      condition->SetCondition(LiteralFilterText(u"*" + text + u"*"));
    }
    FNarrowing = true;
    FLastNarrowText = text;
    ApplyFilter();
    FNarrowing = false;
  };
  auto removeNarrowing = [this] {
    for (size_t i = FHideLevels.size(); i-- > 0;)
      if (FHideLevels[i].Narrowing) UndoHideLevel(i);
    RestoreAfterFilter();
  };
  const bool typedOne = text.size() == previous.size() + 1 && text.compare(0, previous.size(), previous) == 0;
  const bool erasedOne = !text.empty() && text.size() + 1 == previous.size() &&
                         previous.compare(0, text.size(), text) == 0;
  bool hasNarrowing = false;
  for (const THideLevel& level : FHideLevels) hasNarrowing |= level.Narrowing;
  if (typedOne && (hasNarrowing || previous.empty())) {
    applyCondition();
  } else if (erasedOne && hasNarrowing) {
    for (size_t i = FHideLevels.size(); i-- > 0;)
      if (FHideLevels[i].Narrowing) {
        UndoHideLevel(i);
        break;
      }
    RestoreAfterFilter();
    // A text given whole (pasted) is one level: with it gone, the shorter text narrows anew.
    bool narrowed = false;
    for (const THideLevel& level : FHideLevels) narrowed |= level.Narrowing;
    if (!narrowed) applyCondition();
  } else {
    removeNarrowing();
    if (!text.empty()) applyCondition();
  }
  FLastNarrowText = text;
}

// --- The filter edit row ------------------------------------------------------------------------------

String LiteralFilterText(String text) {
  if (text.find_first_of(u" &|;^()<>!=\"") == String::npos) return text;
  String quoted = u"\"";
  for (char16_t c : text) {
    if (c == u'"') quoted += c;  // doubled inside the quotes: the character itself
    quoted += c;
  }
  return quoted + u"\"";
}

void BuildFilterCondition(TFilterData* condition, String text) {
  text = LiteralFilterText(std::move(text));
  switch (condition->FilterType()) {
    case TFilterType::ftStartsWith:
      condition->SetCondition(text + u"*");
      break;
    case TFilterType::ftEndsWith:
      condition->SetCondition(u"*" + text);
      break;
    case TFilterType::ftContains:
      condition->SetCondition(u"*" + text + u"*");
      break;
    case TFilterType::ftNotContains:
      condition->SetCondition(u"!*" + text + u"*");
      break;
    case TFilterType::ftEqual:
      condition->SetCondition(text);
      break;
    case TFilterType::ftNotEqual:
      condition->SetCondition(u"!" + text);
      break;
    default:  // ftClear and ftNone leave the condition as it was
      break;
  }
}

void TZozIvozedOrer::FilterEditApply(int ACol, TFilterType filterType) {
  SetFilterActive(false);
  const int editRow = FFilterEdit->Row();
  if (filterType == TFilterType::ftClear) {
    SetCellText(ACol, editRow, String());
    filterType = TFilterType::ftContains;
  }
  const bool existed = FFilter->HasColumnFilter(ACol);
  TFilterData* condition = FFilter->FindColumnFilter(ACol);
  if (!existed) condition->SetFilterType(TFilterType::ftContains);
  condition->SetColumn(ACol);
  if (filterType != TFilterType::ftNone) condition->SetFilterType(filterType);
  const String text = GetCellText(ACol, editRow);
  BuildFilterCondition(condition, text);
  condition->SetEnabled(!text.empty());
  DoFilterEditUpdate(ACol, text, condition->FilterType());
  SetFilterActive(true);
  RepaintRow(0);
}

// Grouping: the scrollable rows sorted on one column, a header row (a node over its run) before
// each run of equal values and, with Summary, a summary row after it; the column itself goes,
// its value standing in the header rows. The new order is built in one pass: every header and
// summary row goes in with one batch insertion, and ungrouping takes them out with one batch
// removal, so grouping many rows into many groups costs no more than moving each row once.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/rows/GroupPlan.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/rtl/StringList.h"

namespace {

using AdvGridGroup::TGroupMember;
using AdvGridGroup::TGroupPlan;
using AdvGridGroup::PlanGroups;

// The update bracket and the busy flag for a grouping; the flag is down again before the bracket
// ends, whose footer calculation may run a program's handler.
class TGroupUpdateScope {
 public:
  // Nested (UnGroup takes the sub-groupings away first), the flag stays set to the outer end.
  TGroupUpdateScope(TZozIvozedOrer* grid, bool& busy) : FUpdate(grid), FBusy(busy), FWasBusy(busy) {
    FBusy = true;
  }
  ~TGroupUpdateScope() noexcept(false) { FBusy = FWasBusy; }
  TGroupUpdateScope(const TGroupUpdateScope&) = delete;
  TGroupUpdateScope& operator=(const TGroupUpdateScope&) = delete;

 private:
  TGridUpdateScope FUpdate;
  bool& FBusy;
  bool FWasBusy;
};

// Lays the search footer out again once the grouping is over, however it ended: the rows and
// columns it changed may have changed the client area under the panel.
class TSearchFooterRelayout {
 public:
  explicit TSearchFooterRelayout(TZozIvozedOrer* grid) : FGrid(grid) {}
  ~TSearchFooterRelayout() { FGrid->LayoutSearchPanel(); }
  TSearchFooterRelayout(const TSearchFooterRelayout&) = delete;
  TSearchFooterRelayout& operator=(const TSearchFooterRelayout&) = delete;

 private:
  TZozIvozedOrer* FGrid;
};

}  // namespace

// --- Header and summary looks ----------------------------------------------------------------------

void TZozIvozedOrer::ColorGroupRow(int ARow, bool header) {
  const TColor color = header ? FGrouping->HeaderColor() : FGrouping->SummaryColor();
  const TColor colorTo = header ? FGrouping->HeaderColorTo() : FGrouping->SummaryColorTo();
  const TColor text = header ? FGrouping->HeaderTextColor() : FGrouping->SummaryTextColor();
  if (color != clNone) SetRowColor(ARow, color);
  if (colorTo != clNone) SetRowColorTo(ARow, colorTo);
  if (text != clNone) SetRowFontColor(ARow, text);
}

// Merges the row from the first column to the last: a header or summary from column 1, a
// sub-header from the column its value stands in, so that the value is the merge's own text.
void TZozIvozedOrer::MergeGroupRow(int ARow, bool header, int firstCol) {
  if (firstCol >= ColCount()) return;
  // Merged ranges are kept by real column: with hidden columns to the left, the shown column
  // firstCol is a later real one, and the range must start there for its value to show.
  const int first = RealColIndex(firstCol), last = RealColIndex(ColCount() - 1);
  MergeCells(first, ARow, last - first + 1, 1);
  const TColor color = header ? FGrouping->HeaderColor() : FGrouping->SummaryColor();
  const TColor colorTo = header ? FGrouping->HeaderColorTo() : FGrouping->SummaryColorTo();
  const TColor text = header ? FGrouping->HeaderTextColor() : FGrouping->SummaryTextColor();
  if (color != clNone) SetCellBrushColor(firstCol, ARow, color);
  if (colorTo != clNone) SetCellColorTo(firstCol, ARow, colorTo);
  if (text != clNone) SetCellFontColor(firstCol, ARow, text);
}

// Undoes the merge or the row colours of a header or summary row before it goes.
// The merge starts at the labels' real column, shown or hidden now.
void TZozIvozedOrer::ClearGroupRow(int ARow, bool header) {
  const bool merged = header ? FGrouping->MergeHeader() : FGrouping->MergeSummary();
  if (merged && FGroupLabelColumn >= 0 && FGroupLabelColumn < AllColCount())
    SplitCells(FGroupLabelColumn, ARow);
}

// --- Group and UnGroup -----------------------------------------------------------------------------

String TZozIvozedOrer::RawTextOfReal(int realCol, TRealRow row) {
  if (realCol < 0 || realCol >= AllColCount()) return String();
  if (TGridItem* hidden = FHiddenRows.Find(row.Index))
    return realCol < hidden->Items()->Count() ? hidden->Items()->Strings(realCol) : String();
  return GetGridCell(realCol, DisplOf(row).Index);
}

void TZozIvozedOrer::SetRawTextOfReal(int realCol, TRealRow row, const String& text) {
  if (TGridItem* hidden = FHiddenRows.Find(row.Index)) {
    if (realCol < hidden->Items()->Count()) hidden->Items()->SetStrings(realCol, text);
    return;
  }
  SetGridCell(realCol, DisplOf(row).Index, text);
}

bool TZozIvozedOrer::IsSummaryOfReal(TRealRow row) {
  auto* props = dynamic_cast<TCellProperties*>(GetAllCellObject(0, row.Index));
  auto* graphic = props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
  return graphic && graphic->CellType == TCellType::ctSummary;
}

void TZozIvozedOrer::Group(int ACol) {
  TGridCheckScope check(this, "Group");
  // Column 0 holds the group headers' nodes: grouping by it would take them away with the column.
  if (ACol < std::max(FixedCols(), 1) || ACol >= ColCount()) return;
  if (FGroupColumn >= 0) UnGroup();
  const int first = FixedRows();
  if (RowCount() - FFixedFooters - first <= 0) return;
  TSearchFooterRelayout relayout(this);
  TGroupUpdateScope scope(this, FGroupingBusy);
  const int real = GetRealCol(ACol);
  FGroupColumn = ACol;
  FGroupRealColumn = real;
  FGroupWidth = ColWidths(ACol);
  FGroupHeader = FixedRows() > 0 ? GetGridCell(real, 0) : String();
  FGroupFooter = FFixedFooters > 0 ? GetGridCell(real, RowCount() - 1) : String();
  if (FSortSettings->AutoSortForGrouping()) {
    // The sort column is a real column: with hidden columns to the left, ACol is not.
    FSortSettings->SetColumn(real);
    QSort();
  }
  // The groups are made of records, shown and hidden alike: a hidden record has no display row
  // but a key, and goes into the group of that key, so that it comes back under its own header.
  const int last = RowCount() - FFixedFooters - 1;
  std::vector<String> shownKeys;
  std::vector<int> shownReal;
  for (int b = first; b <= last; ++b) {
    shownKeys.push_back(GetGridCell(real, b));
    shownReal.push_back(RealOf(TDisplRow(b)).Index);
  }
  std::vector<TGridItem*> hiddenItems;
  std::vector<String> hiddenKeys;
  std::vector<int> hiddenReal;
  const int lastReal = AllRowCount() - FFixedFooters - 1;
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TGridItem* hidden = FHiddenRows.Items(i);
    if (hidden->Idx() < first || hidden->Idx() > lastReal) continue;
    hiddenItems.push_back(hidden);
    hiddenKeys.push_back(RawTextOfReal(real, TRealRow(hidden->Idx())));
    hiddenReal.push_back(hidden->Idx());
  }
  const std::vector<TGroupPlan> groups = PlanGroups(shownKeys, shownReal, hiddenKeys, hiddenReal);
  // Every record keeps its own key, hidden ones too: the column goes from all of them, and each
  // gets its own text back when the grouping goes, wherever it is by then.
  TakeRecordTexts(kOuterGrouping);
  for (int b = first; b <= last; ++b)
    KeepRecordText(FRecords.MarksAt(TDisplRow(b)), kOuterGrouping, shownKeys[static_cast<size_t>(b - first)]);
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TGridItem* hidden = FHiddenRows.Items(i);
    if (real < hidden->Items()->Count())
      KeepRecordText(hidden->Cells().Marks, kOuterGrouping, hidden->Items()->Strings(real));
  }
  const bool summary = FGrouping->Summary();
  const int perGroup = summary ? 2 : 1;
  // Final places: group k's header stands before its shown items, its summary right after them.
  std::vector<int> targets, headers, summaries;
  int shownBefore = 0;
  for (size_t k = 0; k < groups.size(); ++k) {
    const int header = first + shownBefore + static_cast<int>(k) * perGroup;
    headers.push_back(header);
    targets.push_back(header);
    if (summary) {
      summaries.push_back(header + groups[k].ShownCount + 1);
      targets.push_back(summaries.back());
    }
    shownBefore += groups[k].ShownCount;
  }
  FRecords.Insert(AsDisplRows(targets));
  if (!hiddenItems.empty()) {
    // Each hidden record takes its real row inside its group; the shown rows keep their order.
    std::unordered_map<const TGridItem*, int> placed;
    int at = first;
    for (const TGroupPlan& group : groups) {
      ++at;
      for (const TGroupMember& member : group.Members) {
        if (member.Hidden) placed[hiddenItems[static_cast<size_t>(member.Index)]] = at;
        ++at;
      }
      if (summary) ++at;
    }
    FRecords.RenumberHidden([&placed](const TGridItem& item) {
      const auto it = placed.find(&item);
      return it == placed.end() ? item.Idx() : it->second;
    });
    if (HasCellControls()) UpdateCellControls(false);
  }
  const int label = GetRealCol(ACol == 1 ? 2 : 1);
  for (size_t k = 0; k < groups.size(); ++k) {
    const int header = headers[k];
    SetGridCell(label, header, groups[k].Key);
    // A real span: the group's hidden records lie inside its node too.
    AddNode(RealOf(TDisplRow(header)).Index, 1 + static_cast<int>(groups[k].Members.size()));
    if (!FGrouping->MergeHeader()) ColorGroupRow(header, true);
    if (summary) {
      SetSummaryRow(RealOf(TDisplRow(summaries[k])).Index);
      if (!FGrouping->MergeSummary()) ColorGroupRow(summaries[k], false);
    }
  }
  // RemoveCols takes a real column: with hidden columns to the left, ACol would remove another.
  RemoveCols(real, 1);
  FGroupLabelColumn = label > real ? label - 1 : label;
  if (FGrouping->MergeHeader())
    for (int header : headers) MergeGroupRow(header, true);
  if (summary && FGrouping->MergeSummary())
    for (int row : summaries) MergeGroupRow(row, false);
  if (FCellNode->ExpandOne() && !headers.empty())
    ExpandNode(RealOf(TDisplRow(headers.front())).Index);
  if (Col() >= ColCount() || Row() >= RowCount()) FocusCell(FixedCols(), FixedRows());
  FocusCell(Col(), FixedRows());
}

void TZozIvozedOrer::UnGroup() {
  TGridCheckScope check(this, "UnGroup");
  if (FGroupColumn <= 0) return;
  TGroupUpdateScope scope(this, FGroupingBusy);
  // The sub-groupings go first, innermost first: each gives its labels back to its own column
  // and the grouping its own column, which is the one to put back.
  while (!FOuterGroups.empty()) SubUnGroupReal(FGroupRealColumn, FGroupLabelColumn);
  ExpandAll();
  // The grouping's own rows go with it, hidden ones too (by HideRows, or a filter that tests
  // header rows): they come back first, so that the walk below takes every one of them out.
  ShowHiddenGroupRows(kOuterGrouping);
  // The column goes back where Group took it out, a real place: with hidden columns to its left
  // the display index it was grouped by names another column.
  const int real = FGroupRealColumn;
  InsertCols(real, 1);
  const int g = GetDisplCol(real);
  SetColWidths(g, FGroupWidth);
  if (FFixedFooters > 0) SetGridCell(real, RowCount() - 1, FGroupFooter);
  // The labels stand in the real column Group wrote them to, moved right by the column back.
  if (FGroupLabelColumn >= real) ++FGroupLabelColumn;
  const int valueCol = FGroupLabelColumn;
  // A record put in while grouped takes its group's key, shown or hidden: the walk goes by real
  // row, as a hidden record has no display row. The others get their own back below.
  String value;
  for (int r = FixedRows(); r < AllRowCount() - FFixedFooters; ++r) {
    const TRealRow record(r);
    if (NodeGraphicOfReal(record))
      value = RawTextOfReal(valueCol, record);
    else if (!IsSummaryOfReal(record))
      SetRawTextOfReal(real, record, value);
  }
  const int last = RowCount() - FFixedFooters - 1;
  std::vector<int> gone;
  for (int b = FixedRows(); b <= last; ++b) {
    if (IsNode(b)) {
      ClearGroupRow(b, true);
      LowerNodeLevels(RealOf(TDisplRow(b)), GetNodeSpan(b));
      RemoveCellGraphic(0, b);
      FNodeRowCount = std::max(FNodeRowCount - 1, 0);
      gone.push_back(b);
    } else if (IsSummaryRow(b)) {
      ClearGroupRow(b, false);
      gone.push_back(b);
    }
  }
  GiveRecordTextsBack(kOuterGrouping, real);
  FRecords.Remove(AsDisplRows(gone));
  // The title goes back to row 0, where Group took it from a fixed row. With every shown record
  // gone since (deleted while the others were hidden) the class library gave that row up as
  // fixed and the walks above took it for a record: it is written last.
  if (RowCount() > 0 && (FixedRows() > 0 || !FGroupHeader.empty()))
    SetGridCell(real, 0, FGroupHeader);
  FGroupColumn = -1;
  FGroupRealColumn = -1;
  FGroupLabelColumn = -1;
  FOuterGroups.clear();
  DropRecordTexts();
  if (Row() >= RowCount() - FFixedFooters && RowCount() - FFixedFooters > FixedRows())
    FocusCell(Col(), FixedRows());
  Invalidate();
}

void TZozIvozedOrer::ShowHiddenGroupRows(int grouping) {
  std::vector<int> groupRows;
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    const int real = FHiddenRows.Items(k)->Idx();
    TCellGraphic* node = NodeGraphicOfReal(TRealRow(real));
    const bool ours = grouping == kOuterGrouping
                          ? node || IsSummaryOfReal(TRealRow(real))
                          : node && static_cast<int>(node->CellValue) == grouping;
    if (ours) groupRows.push_back(real);
  }
  if (groupRows.empty()) return;
  std::sort(groupRows.begin(), groupRows.end());
  FRecords.ShowIf([&groupRows](const TGridItem& item) {
    return std::binary_search(groupRows.begin(), groupRows.end(), item.Idx());
  });
}

// Groups each group's rows further by another column: a sub-header (a node inside the group,
// its graphic's value naming the column) before each run of equal values; the values move into
// the sub-headers, as the grouped column's values move into the headers. The runs and the
// sub-headers' labels are the cells' display texts, as the rows show them; the stored texts the
// items held stay with their sub-header, so that taking the sub-grouping away gives each item
// its own text back, not the label. With Summary, a grid whose groups close without a summary
// row gets one after the last of them.
void TZozIvozedOrer::SubGroup(int ACol) {
  TGridCheckScope check(this, "SubGroup");
  // Without a grouping there are no groups to split.
  if (ACol < FixedCols() || FGroupColumn < 0 || ACol + 1 >= ColCount()) return;
  TGroupUpdateScope scope(this, FGroupingBusy);
  const int real = GetRealCol(ACol);
  const int headerCol = GetRealCol(ACol + 1);
  FOuterGroups.push_back(
      {FGroupColumn, FGroupWidth, FGroupHeader, FGroupFooter, FGroupRealColumn, FGroupLabelColumn});
  FGroupColumn = ACol;
  FGroupRealColumn = real;
  FGroupLabelColumn = headerCol;
  FGroupWidth = ColWidths(ACol);
  FGroupHeader = FixedRows() > 0 ? GetCellText(real, 0) : String();
  FGroupFooter = FFixedFooters > 0 ? GetCellText(real, RowCount() - 1) : String();
  ExpandAll();
  // Expanding a node while inserting must not close the others under the walk.
  const bool expandOne = FCellNode->ExpandOne();
  FCellNode->SetExpandOne(false);
  // How every shown record of the column shows each stored text, read before any sub-header
  // takes the texts away: a hidden record's sub-key falls back on it when its own group shows
  // no record with its text.
  std::map<String, String> columnShownAs;
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
    if (!IsNode(r) && !IsSummaryRow(r)) columnShownAs.emplace(GetGridCell(real, r), GetCellText(real, r));
  try {
    // A block b..end of shown records (empty for a group whose records are all hidden) under
    // the node at parent gets a sub-header before each of its sub-groups; gives their count.
    const auto subGroupBlock = [&](int b, int end, TRealRow parent) {
      std::vector<int> runStarts;
      std::vector<String> runValues;
      for (int r = b; r < end; ++r) {
        String value = GetCellText(real, r);
        if (r == b || value != runValues.back()) {
          runStarts.push_back(r);
          runValues.push_back(std::move(value));
        }
      }
      const std::vector<TSubGroupPlace> places = PlaceHiddenBySubKey(b, end, real, columnShownAs);
      // From the last sub-group up, so that each insertion leaves the ones above in place.
      size_t run = runStarts.size();
      for (size_t k = places.size(); k-- > 0;) {
        const TSubGroupPlace& place = places[k];
        int start = run < runStarts.size() ? runStarts[run] : end;
        int count = 0;
        if (place.Shown) {
          --run;
          start = runStarts[run];
          count = (run + 1 < runStarts.size() ? runStarts[run + 1] : end) - start;
          // The new row goes in above the run, inside the group's node.
          InsertNodeChildRow(RealOf(TDisplRow(start)).Index, 0);
          SetGridCell(headerCol, start, runValues[run]);
          // Each item keeps its own text by its record: sorts and deletes inside the group
          // leave it with its record.
          for (int r = start + 1; r <= start + count; ++r) {
            String text = GetGridCell(real, r);
            KeepRecordText(FRecords.MarksAt(TDisplRow(r)), real, std::move(text));
            SetGridCell(real, r, String());
          }
        } else {
          // Hidden records alone: their sub-header stands before the next run's, above them.
          InsertSubHeaderAtReal(start, place.FirstReal, parent);
          SetGridCell(headerCol, start, place.Key);
        }
        // A real span: the hidden records of the sub-group lie inside its node too.
        AddNode(RealOf(TDisplRow(start)).Index, count + place.HiddenCount + 1);
        TCellGraphic* node = NodeGraphic(start);
        // The sub-grouped real column names the sub-header's kind, whatever is hidden after.
        node->CellValue = real;
        if (FGrouping->MergeHeader())
          MergeGroupRow(start, true, ACol + 1);
        else
          ColorGroupRow(start, true);
      }
      return static_cast<int>(places.size());
    };
    // Whether the node row heads records that are all hidden: no shown row inside its block, and
    // only records (no header, no summary row) hidden up to the next shown row.
    const auto holdsHiddenRecordsOnly = [&](int h) {
      const TCellGraphic* g = NodeGraphic(h);
      if (!g || g->CellIndex <= 1) return false;
      const int first = RealOf(TDisplRow(h)).Index, last = first + g->CellIndex;
      const int next = h + 1 < RowCount() ? RealOf(TDisplRow(h + 1)).Index : AllRowCount();
      if (next < last) return false;
      for (int r = first + 1; r < next; ++r) {
        const TRealRow row(r);
        if (NodeGraphicOfReal(row) || IsSummaryOfReal(row) != (r >= last)) return false;
      }
      return true;
    };
    int b = FixedRows();
    while (b < RowCount() - FFixedFooters) {
      if (IsNode(b) && holdsHiddenRecordsOnly(b)) {
        // No shown record follows the header: its hidden records are sub-grouped all the same.
        b += 1 + subGroupBlock(b + 1, b + 1, RealOf(TDisplRow(b)));
        continue;
      }
      if (IsNode(b) || IsSummaryRow(b)) {
        ++b;
        continue;
      }
      int end = b;
      while (end < RowCount() - FFixedFooters && !IsNode(end) && !IsSummaryRow(end)) ++end;
      b = end + subGroupBlock(b, end, ParentNodeOfReal(RealOf(TDisplRow(b))));
    }
    // The last group already closed with a summary row needs no other.
    const int last = RowCount() - FFixedFooters - 1;
    if (FGrouping->Summary() && last >= FixedRows() && !IsSummaryRow(last)) {
      FRecords.Insert({TDisplRow(last + 1)});
      SetSummaryRow(RealOf(TDisplRow(last + 1)).Index);
      if (FGrouping->MergeSummary())
        MergeGroupRow(last + 1, false);
      else
        ColorGroupRow(last + 1, false);
    }
  } catch (...) {
    FCellNode->SetExpandOne(expandOne);
    throw;
  }
  FCellNode->SetExpandOne(expandOne);
  FocusCell(Col(), FixedRows());
}

// Before a group's rows b..end (shown) are sub-grouped by the real column, its hidden records go
// next to the shown records of their own sub-key, never before a run's first shown record (the
// sub-header goes in just above that one); hidden records whose sub-key no shown record has make
// a sub-group of their own, where they stood among the runs. Each hidden record keeps its own
// text by its record, as the shown items do. Gives the group's sub-groups in their order.
std::vector<TZozIvozedOrer::TSubGroupPlace> TZozIvozedOrer::PlaceHiddenBySubKey(
    int b, int end, int real, const std::map<String, String>& columnShownAs) {
  const int lowReal = b > FixedRows() ? RealOf(TDisplRow(b - 1)).Index : FixedRows() - 1;
  const int highReal = end < RowCount() - FFixedFooters ? RealOf(TDisplRow(end)).Index : AllRowCount() - FFixedFooters;
  std::vector<String> shownKeys;
  std::vector<int> shownReal;
  // A hidden record has no display row for the display hooks to show it at: its sub-key reads
  // as a shown record with the same stored text shows it, one of its group first, else one
  // anywhere in the column, else as stored.
  std::map<String, String> shownAs;
  for (int r = b; r < end; ++r) {
    shownKeys.push_back(GetCellText(real, r));
    shownReal.push_back(RealOf(TDisplRow(r)).Index);
    shownAs.emplace(GetGridCell(real, r), shownKeys.back());
  }
  std::vector<TGridItem*> items;
  std::vector<String> hiddenKeys;
  std::vector<int> hiddenReal;
  for (int i = 0; i < FHiddenRows.Count(); ++i) {
    TGridItem* hidden = FHiddenRows.Items(i);
    const TRealRow row(hidden->Idx());
    if (row.Index <= lowReal || row.Index >= highReal || NodeGraphicOfReal(row) || IsSummaryOfReal(row)) continue;
    items.push_back(hidden);
    const String stored = RawTextOfReal(real, row);
    const auto shown = shownAs.find(stored);
    const auto shownElsewhere = columnShownAs.find(stored);
    if (shown != shownAs.end())
      hiddenKeys.push_back(shown->second);
    else
      hiddenKeys.push_back(shownElsewhere != columnShownAs.end() ? shownElsewhere->second : stored);
    hiddenReal.push_back(row.Index);
  }
  std::vector<TSubGroupPlace> places;
  if (items.empty()) {
    for (size_t i = 0; i < shownKeys.size(); ++i)
      if (i == 0 || shownKeys[i] != shownKeys[i - 1]) places.push_back({true, shownKeys[i], 0, -1});
    return places;
  }
  std::unordered_map<const TGridItem*, int> placed;
  int at = lowReal + 1;  // the real row the next record of the group is given
  for (const TGroupPlan& group : PlanGroups(shownKeys, shownReal, hiddenKeys, hiddenReal)) {
    TSubGroupPlace place{group.ShownCount > 0, group.Key, 0, at};
    std::vector<int> before;  // hidden records that stood before the run's first shown one
    bool shownSeen = false;
    for (const TGroupMember& member : group.Members) {
      if (!member.Hidden) {
        ++at;
        if (!shownSeen)
          for (int h : before) placed[items[static_cast<size_t>(h)]] = at++;
        shownSeen = true;
        continue;
      }
      ++place.HiddenCount;
      if (shownSeen || !place.Shown)
        placed[items[static_cast<size_t>(member.Index)]] = at++;
      else
        before.push_back(member.Index);
    }
    places.push_back(place);
  }
  FRecords.RenumberHidden([&placed](const TGridItem& item) {
    const auto it = placed.find(&item);
    return it == placed.end() ? item.Idx() : it->second;
  });
  for (TGridItem* hidden : items) {
    if (real >= hidden->Items()->Count()) continue;
    KeepRecordText(hidden->Cells().Marks, real, hidden->Items()->Strings(real));
    hidden->Items()->SetStrings(real, String());
  }
  if (HasCellControls()) UpdateCellControls(false);
  return places;
}

void TZozIvozedOrer::InsertSubHeaderAtReal(int ARow, int realAt, TRealRow parent) {
  // As a node's child row goes in (InsertNodeChildRow), but at a real row of its own: the row
  // after it on screen is the next sub-header, and the hidden records between are its children.
  // Checked once the row stands on its parent's level.
  TGridCheckScope check(this, "InsertSubHeaderAtReal");
  if (parent.Index >= 0) ResizeNodesHolding(parent, 1);
  InsertRowsAtReal(ARow, realAt, 1, true);
  if (parent.Index >= 0) GetCellProperties(0, ARow)->SetNodeLevel(NodeLevelOfReal(parent));
}

// Each sub-header of the column goes, and the items under it take back the texts they held
// (the label, when rows put in or taken out since leave the kept texts without their rows). Only
// the items under such a sub-header are written: a sub-grouping that is no longer there leaves
// the column as it is.
void TZozIvozedOrer::SubUnGroup(int ACol) {
  TGridCheckScope check(this, "SubUnGroup");
  const int real = GetRealCol(ACol);
  // The current sub-grouping knows where its labels stand; another one's stand after it.
  const bool current = !FOuterGroups.empty() && FGroupRealColumn == real;
  SubUnGroupReal(real, current ? FGroupLabelColumn : GetRealCol(ACol + 1));
}

void TZozIvozedOrer::SubUnGroupReal(int real, int labelColumn) {
  if (FNodeRowCount > 0) {
    TGroupUpdateScope scope(this, FGroupingBusy);
    ExpandAll();
    // Its sub-headers go with it, hidden ones too: they come back first, so that the walk over
    // the shown rows below takes every one of them out and gives their records the label.
    ShowHiddenGroupRows(real);
    // A record put in under a sub-header and hidden since has no display row: it takes the
    // label by its real row, as the shown ones do below.
    if (FHiddenRows.Count() > 0) {
      String label;
      TRealRow blockEnd(-1);
      for (int r = FixedRows(); r < AllRowCount() - FFixedFooters; ++r) {
        const TRealRow record(r);
        if (TCellGraphic* g = NodeGraphicOfReal(record)) {
          const bool ours = static_cast<int>(g->CellValue) == real;
          label = ours ? RawTextOfReal(labelColumn, record) : String();
          blockEnd = ours ? record + g->CellIndex : TRealRow(-1);
          continue;
        }
        if (record >= blockEnd || !FHiddenRows.Find(r) || IsSummaryOfReal(record)) continue;
        if (RawTextOfReal(real, record).empty()) SetRawTextOfReal(real, record, label);
      }
    }
    String label;
    // The end of the sub-header's items as a real row: its span counts hidden records too.
    int itemsEndReal = 0;
    for (int a = FixedRows(); a < RowCount() - FFixedFooters;) {
      TCellGraphic* g = NodeGraphic(a);
      if (g && static_cast<int>(g->CellValue) == real) {
        const int items = GetNodeSpan(a) - 1;
        const int headerReal = RealOf(TDisplRow(a)).Index;
        label = labelColumn < AllColCount() ? GetGridCell(labelColumn, a) : String();
        if (FGrouping->MergeHeader() && labelColumn < AllColCount()) SplitCells(labelColumn, a);
        RemoveNodeChildRow(headerReal);
        itemsEndReal = headerReal + items;
        continue;
      }
      // A record put in under the sub-header takes its label; the items the sub-grouping took
      // a text from get their own back below.
      if (RealOf(TDisplRow(a)).Index < itemsEndReal && !g && !IsSummaryRow(a) && GetGridCell(real, a).empty())
        SetGridCell(real, a, label);
      ++a;
    }
  }
  GiveRecordTextsBack(real, real);
  if (!FOuterGroups.empty() && FGroupRealColumn == real) {
    const TGroupRecord& outer = FOuterGroups.back();
    FGroupColumn = outer.Column;
    FGroupWidth = outer.Width;
    FGroupHeader = outer.Header;
    FGroupFooter = outer.Footer;
    FGroupRealColumn = outer.RealColumn;
    FGroupLabelColumn = outer.LabelColumn;
    FOuterGroups.pop_back();
  }
}

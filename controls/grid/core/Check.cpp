// The string grid's invariant checker and the bracket that runs it after public operations.
#include "controls/grid/core/Check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/dropdown/DropDownEditor.h"
#include "controls/grid/editing/Editors.h"

namespace {

// Collects faults, each prefixed with the name of the rule it breaks.
class TFaults {
 public:
  explicit TFaults(std::vector<std::string>& out) : FOut(out) {}
  std::ostream& Add(const char* rule) {
    Flush();
    FPending = true;
    FLine.str(std::string());
    FLine << rule << ": ";
    return FLine;
  }
  void Flush() {
    if (FPending) FOut.push_back(FLine.str());
    FPending = false;
  }
  ~TFaults() { Flush(); }

 private:
  std::vector<std::string>& FOut;
  std::ostringstream FLine;
  bool FPending = false;
};

// One of the grid's own special cell editors.
bool IsSpecialCellEditor(TWinControl* control) {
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

}  // namespace

// The checks reach the grid's private selection lists; the grid names this struct its friend.
struct TGridCheck {
  static void ColumnMap(TZozIvozedOrer& grid, TFaults& faults) {
    int cleared = 0;
    for (int c = 0; c < TZozIvozedOrer::kMappedColumns; ++c) cleared += !grid.GetColVisibleFlag(c);
    if (grid.GetHiddenColCount() != cleared)
      faults.Add("hidden column count") << grid.GetHiddenColCount() << " counted, " << cleared
                                        << " column flags cleared";
    for (int d = 0; d < grid.ColCount(); ++d) {
      const int real = grid.GetRealCol(d);
      if (grid.IsHiddenColumn(real) || grid.GetDisplCol(real) != d ||
          (d > 0 && grid.GetRealCol(d - 1) >= real)) {
        faults.Add("column map") << "display column " << d << " maps to real " << real;
        break;
      }
    }
    if (!grid.GetColVisibleFlag(TZozIvozedOrer::kMappedColumns) ||
        grid.IsHiddenColumn(TZozIvozedOrer::kMappedColumns))
      faults.Add("column map end") << "a column past the map is hidden";
  }

  static void HiddenRows(TZozIvozedOrer& grid, TFaults& faults) {
    const TGridItemList& hidden = grid.HiddenRows();
    for (int k = 0; k < hidden.Count(); ++k) {
      TGridItem* item = hidden.Items(k);
      if ((k > 0 && hidden.Items(k - 1)->Idx() >= item->Idx()) || item->Idx() < 0 ||
          item->Idx() >= grid.AllRowCount())
        faults.Add("hidden row order") << "record " << k << " holds real row " << item->Idx();
      if (item->Items()->Count() != grid.AllColCount())
        faults.Add("hidden row record") << "real row " << item->Idx() << " keeps "
                                        << item->Items()->Count() << " cells for "
                                        << grid.AllColCount() << " columns";
      if (!grid.IsHiddenRow(item->Idx()) || grid.GetHiddenRowItems(item->Idx()) != item->Items())
        faults.Add("hidden row lookup") << "real row " << item->Idx() << " not found as hidden";
    }
    for (int d = 0; d < grid.RowCount(); ++d) {
      const int real = grid.RealRowIndex(d);
      if (grid.IsHiddenRow(real) || grid.DisplRowIndex(real) != d) {
        faults.Add("row map") << "display row " << d << " maps to real " << real;
        break;
      }
    }
  }

  // The views programs read are the records' state seen one way: each equals a rebuild of it
  // from the records, whether the grid keeps the view or derives it when asked.

  // The mapping programs read (IsHiddenRow, RealRowIndex, DisplRowIndex, the hidden list)
  // equals a walk of the records themselves: the real rows in order, each either the next
  // hidden record or the next stored shown row. The grid answers by binary search over the
  // hidden list; the walk counts.
  static void HiddenRowsView(TZozIvozedOrer& grid, TFaults& faults) {
    const TGridItemList& hidden = grid.HiddenRows();
    int k = 0, d = 0;
    for (int real = 0; real < grid.AllRowCount(); ++real) {
      const bool isHidden = k < hidden.Count() && hidden.Items(k)->Idx() == real;
      if (grid.IsHiddenRow(real) != isHidden) {
        faults.Add("hidden rows view") << "real row " << real << (isHidden ? " hidden" : " shown")
                                       << " in the records, not so in the view";
        return;
      }
      if (isHidden) {
        ++k;
        continue;
      }
      if (grid.RealRowIndex(d) != real || grid.DisplRowIndex(real) != d) {
        faults.Add("hidden rows view") << "real row " << real << " is display row " << d
                                       << " in the records, " << grid.DisplRowIndex(real)
                                       << " in the view";
        return;
      }
      ++d;
    }
    if (k != hidden.Count() || d != grid.RowCount())
      faults.Add("hidden rows view") << "the records walk " << k << " hidden and " << d
                                     << " shown rows, the grid counts " << hidden.Count()
                                     << " and " << grid.RowCount();
    AdvUtil::TIntList* list = nullptr;
    for (int real = 0; real < grid.AllRowCount(); ++real)
      if (grid.FindHiddenRow(real, list) != grid.IsHiddenRow(real)) {
        faults.Add("hidden rows view") << "the hidden row list differs at real row " << real;
        break;
      }
    delete list;
  }

  // The row index list programs read is the shown records' origin entries in display order, or
  // nothing while the grid keeps no order: compared with a walk of every record in real order
  // that skips the hidden ones (not the display rows the view is built from). Kept, every shown
  // row has an entry and, with those the hidden records took along, no row is numbered twice
  // and none lies outside the records.
  static void RowIndexListView(TZozIvozedOrer& grid, TFaults& faults) {
    std::vector<int> rebuilt;
    if (grid.FRecords.OriginsKept()) {
      grid.ForEachRecordMarks([&](int real, TStringGrid::TRowMarks& marks) {
        if (real < grid.AllRowCount() && !grid.FHiddenRows.Find(real)) rebuilt.push_back(marks.Origin);
      });
      // Rows never stored have no marks, hence no entry.
      rebuilt.resize(static_cast<size_t>(grid.RowCount()), -1);
    }
    const AdvUtil::TSortIndexList* view = grid.RowIndexList();
    std::vector<int> listed;
    for (int r = 0; r < view->Count(); ++r) listed.push_back(view->Items(r));
    if (listed != rebuilt) {
      faults.Add("row index list") << listed.size() << " entries listed, " << rebuilt.size()
                                   << " kept by the shown records, not the same";
      return;
    }
    if (rebuilt.empty()) return;
    std::set<int> entries;
    bool duplicate = false, missing = false;
    for (int entry : rebuilt) {
      missing |= entry < 0;
      if (entry >= 0) duplicate |= !entries.insert(entry).second;
    }
    const TGridItemList& hidden = grid.HiddenRows();
    for (int k = 0; k < hidden.Count(); ++k) {
      const int entry = hidden.Items(k)->Cells().Marks.Origin;
      if (entry >= 0) duplicate |= !entries.insert(entry).second;
    }
    if (missing) faults.Add("row index list") << "a shown row without an entry";
    if (duplicate) faults.Add("row index list") << "a row numbered twice";
    if (!entries.empty() && *entries.rbegin() >= grid.AllRowCount())
      faults.Add("row index list") << "an entry outside the rows";
  }

  // The selected rows are the records' flags in stamp order, each named as its mode keeps flags:
  // with persistent flags by its real row (hidden records too), otherwise by its display row.
  static void SelectedRowsView(TZozIvozedOrer& grid, TFaults& faults) {
    const bool persistent = grid.MouseActions()->RowSelectPersistent();
    std::vector<std::pair<uint32_t, int>> flagged;
    const auto take = [&](int index, const TStringGrid::TRowMarks* marks) {
      if (marks && (marks->Bits & TZozIvozedOrer::kRecordFlagged) != 0 && index >= grid.FixedRows())
        flagged.emplace_back(uint32_t{marks->Order}, index);
    };
    for (int d = 0; d < grid.RowCount(); ++d)
      take(persistent ? grid.RealRowIndex(d) : d, grid.FRecords.FindMarks(TDisplRow(d)));
    if (persistent)
      for (int k = 0; k < grid.FHiddenRows.Count(); ++k)
        take(grid.FHiddenRows.Items(k)->Idx(), &grid.FHiddenRows.Items(k)->Cells().Marks);
    std::sort(flagged.begin(), flagged.end());
    std::vector<int> rebuilt;
    for (const auto& entry : flagged) rebuilt.push_back(entry.second);
    const std::vector<int>& view = grid.SelectedRows();
    if (view != rebuilt) {
      std::ostream& line = faults.Add("selected rows view");
      line << "listed";
      for (int row : view) line << " " << row;
      line << "; the records' flags";
      for (int row : rebuilt) line << " " << row;
    }
    // Row 0's check box reads a count kept between changes.
    const int counted = grid.CountFlaggedShownRows();
    if (grid.FlaggedShownRows() != counted)
      faults.Add("flagged row count") << grid.FlaggedShownRows() << " kept, " << counted
                                      << " shown rows flagged";
  }

  // The controls programs read are those the cells hold, every cell looked at (shown and hidden
  // records), in rising real row and column; a control stands in one cell only; the kept count of
  // records marked as holding a control is theirs.
  static void CellControlsView(TZozIvozedOrer& grid, TFaults& faults) {
    // Every cell is looked at, as the cell objects' check does: a control the records do not
    // know of is what this check is for.
    std::vector<std::tuple<int, int, const TControl*>> rebuilt;
    std::map<const TControl*, int> cellsHolding;
    const auto hold = [&](int col, int real, TObject* object) {
      auto* props = dynamic_cast<TCellProperties*>(object);
      if (!props || !props->Control()) return;
      rebuilt.emplace_back(col, real, props->Control());
      ++cellsHolding[props->Control()];
    };
    for (int real = 0; real < grid.AllRowCount(); ++real) {
      if (TGridItem* item = grid.FHiddenRows.Find(real)) {
        for (size_t c = 0; c < item->Cells().size(); ++c) hold(static_cast<int>(c), real, item->Cells()[c].Object);
        continue;
      }
      const int displ = grid.DisplRowIndex(real);
      for (int c = 0; c < grid.AllColCount(); ++c) hold(c, real, grid.GetGridObject(c, displ));
    }
    AdvUtil::TControlList* list = grid.CellControls();
    std::vector<std::tuple<int, int, const TControl*>> listed;
    for (int i = 0; i < list->Count(); ++i)
      listed.emplace_back(list->GetItem(i)->X, list->GetItem(i)->Y, list->GetItem(i)->Control);
    if (listed != rebuilt) {
      auto& line = faults.Add("cell control list");
      line << "listed";
      for (const auto& [col, real, control] : listed) line << " " << col << "," << real;
      line << "; the cells hold";
      for (const auto& [col, real, control] : rebuilt) line << " " << col << "," << real;
    }
    for (const auto& [control, count] : cellsHolding)
      if (count > 1) faults.Add("cell control") << "one control held by " << count << " cells";
    // The placing's sets name controls only while cells hold them: a program may free a control
    // once it is out of its cell.
    for (const auto* placed : {&grid.FControlsShown, &grid.FControlsOutOfView})
      for (const TControl* control : *placed)
        if (!cellsHolding.contains(control)) faults.Add("cell control") << "the placing keeps a control no cell holds";
    int marked = 0;
    grid.ForEachRecordMarks([&marked](int, TStringGrid::TRowMarks& marks) {
      marked += (marks.Bits & TZozIvozedOrer::kRecordHoldsControl) != 0;
    });
    if (marked != grid.FControlRecords)
      faults.Add("cell control count") << grid.FControlRecords << " kept, " << marked
                                       << " records marked";
  }

  static void Merges(TZozIvozedOrer& grid, TFaults& faults) {
    int ranges = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int c = 0; c < grid.AllColCount(); ++c) {
        TCellProperties* p = grid.GetGridObject(c, r);
        if (!p) continue;
        if (p->IsBaseCell()) {
          if (p->CellSpanX() == -1 && p->CellSpanY() == -1) continue;
          if (p->CellSpanX() < 0 || p->CellSpanY() < 0) {
            faults.Add("merged range") << "cell " << c << "," << r << " spans a negative size";
            continue;
          }
          ++ranges;
          for (int y = r; y <= r + p->CellSpanY(); ++y)
            for (int x = c; x <= c + p->CellSpanX(); ++x) {
              if (x == c && y == r) continue;
              TCellProperties* q = y < grid.RowCount() && x < grid.AllColCount()
                                       ? grid.GetGridObject(x, y)
                                       : nullptr;
              if (!q || q->IsBaseCell() || q->CellSpanX() != x - c || q->CellSpanY() != y - r)
                faults.Add("merged range") << "cell " << x << "," << y
                                           << " does not point back to its base " << c << ","
                                           << r;
            }
        } else {
          const TPoint base = grid.BaseCell(c, r);
          TCellProperties* b = grid.GetGridObject(base.X, base.Y);
          if (!b || !b->IsBaseCell() || c > base.X + b->CellSpanX() || r > base.Y + b->CellSpanY())
            faults.Add("merged range") << "covered cell " << c << "," << r
                                       << " lies outside its base's range";
        }
      }
    // A merged range in a hidden row (a sub-header inside a contracted group) is still counted:
    // it shows again with its row.
    for (int i = 0; i < grid.FHiddenRows.Count(); ++i) {
      const int real = grid.FHiddenRows.Items(i)->Idx();
      for (int c = 0; c < grid.AllColCount(); ++c) {
        auto* p = dynamic_cast<TCellProperties*>(grid.GetAllCellObject(c, real));
        if (p && p->IsBaseCell() && p->CellSpanX() >= 0 && p->CellSpanY() >= 0) ++ranges;
      }
    }
    if (grid.MergeCount() != ranges)
      faults.Add("merge count") << grid.MergeCount() << " counted, " << ranges << " found";
  }

  static void Selections(TZozIvozedOrer& grid, TFaults& faults) {
    // The selected-row list is read from the records' flags in stamp order: each flag has a
    // stamp of its own, none newer than the newest given, so that order is one order.
    std::map<uint32_t, int> stamps;
    const bool persistent = grid.MouseActions()->RowSelectPersistent();
    grid.ForEachFlagMarks([&](int index, TStringGrid::TRowMarks& marks) {
      if ((marks.Bits & TZozIvozedOrer::kRecordFlagged) == 0) return;
      const auto [at, fresh] = stamps.emplace(uint32_t{marks.Order}, index);
      if (!fresh)
        faults.Add("selected row list") << "rows " << at->second << " and " << index
                                        << " flagged at the same time";
      else if (marks.Order > grid.FFlagStamp)
        faults.Add("selected row list") << "row " << index << " flagged after the newest flag";
    });
    // Flags kept by display row belong to shown rows only: a hidden record holds none.
    if (!persistent)
      for (int k = 0; k < grid.FHiddenRows.Count(); ++k)
        if ((grid.FHiddenRows.Items(k)->Cells().Marks.Bits & TZozIvozedOrer::kRecordFlagged) != 0) {
          faults.Add("selected row list") << "hidden real row " << grid.FHiddenRows.Items(k)->Idx()
                                          << " keeps a display row's flag";
          break;
        }
    // A disjunct column flag stands only for a column the grid has.
    for (size_t c = static_cast<size_t>(std::max(grid.AllColCount(), 0));
         c < grid.FColSelectFlags.size(); ++c)
      if (grid.FColSelectFlags[c]) {
        faults.Add("column flags") << "column " << c << " flagged beyond the "
                                   << grid.AllColCount() << " columns";
        break;
      }
    // The disjunct cells: each once, inside the grid.
    grid.ForEachRecordMarks([&](int real, TStringGrid::TRowMarks& marks) {
      const TRecordExtras* extras = recordextras::Find(marks);
      if (!extras) return;
      std::set<int> cols;
      for (int col : extras->DisjunctCols) {
        if (!cols.insert(col).second)
          faults.Add("disjunct cell list") << "cell " << col << "," << real << " listed twice";
        if (col < 0 || col >= grid.AllColCount() || real >= grid.AllRowCount())
          faults.Add("disjunct cell list") << "cell " << col << "," << real << " outside the grid";
      }
    });
  }

  static void CellObjects(TZozIvozedOrer& grid, TFaults& faults) {
    std::set<const TObject*> graphics;
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int c = 0; c < grid.AllColCount(); ++c) {
        TCellProperties* props = grid.GetGridObject(c, r);
        if (!props) continue;
        if (r != grid.RowCount() - 1 && props->CalcKind() != 0)
          faults.Add("footer calculation") << "cell " << c << "," << r
                                           << " holds a kind off the last row";
        const TObject* graphic = props->Graphic();
        if (graphic && !grid.IsSharedRowCheckGraphic(graphic) && !graphics.insert(graphic).second)
          faults.Add("shared graphic") << "cell " << c << "," << r
                                       << " shares another cell's graphic";
      }
  }

  static TCellProperties* RealRowNodeProps(TZozIvozedOrer& grid, int realRow) {
    TGridItem* item = grid.HiddenRows().Find(realRow);
    if (item) {
      if (item->Cells().empty()) return nullptr;
      return dynamic_cast<TCellProperties*>(item->Cells()[0].Object);
    }
    const int displ = grid.DisplRowIndex(realRow);
    return displ >= 0 && displ < grid.RowCount() ? grid.GetGridObject(0, displ) : nullptr;
  }

  static void Nodes(TZozIvozedOrer& grid, TFaults& faults) {
    struct TBlock {
      int Real, Span, Level;
    };
    std::vector<TBlock> blocks;
    std::vector<int> summaries;
    for (int real = 0; real < grid.AllRowCount(); ++real) {
      TCellProperties* props = RealRowNodeProps(grid, real);
      const auto* g = props ? dynamic_cast<const TCellGraphic*>(props->Graphic()) : nullptr;
      if (!g) continue;
      if (g->CellType == TCellType::ctNode) blocks.push_back({real, g->CellIndex, props->NodeLevel()});
      if (g->CellType == TCellType::ctSummary) summaries.push_back(real);
      if (g->CellType == TCellType::ctNode && g->CellBoolean && g->CellIndex > 1 &&
          real + 1 < grid.AllRowCount() && !grid.IsHiddenRow(real + 1))
        faults.Add("contracted node") << "real row " << real << " shows its first child";
    }
    if (grid.NodeRowCount() != static_cast<int>(blocks.size()))
      faults.Add("node count") << grid.NodeRowCount() << " counted, " << blocks.size() << " found";
    for (const TBlock& b : blocks) {
      for (int r = b.Real; r < std::min(b.Real + b.Span, grid.AllRowCount()); ++r) {
        TCellProperties* props = RealRowNodeProps(grid, r);
        const int level = props ? props->NodeLevel() : 0;
        if (level < b.Level) {
          faults.Add("node level") << "real row " << r << " below the node at " << b.Real;
          break;
        }
      }
      for (int s : summaries)
        if (s >= b.Real && s < b.Real + b.Span)
          faults.Add("summary row") << "real row " << s << " inside the node at " << b.Real;
    }
    if (grid.GroupColumn() >= 0 && grid.RowCount() > grid.FixedRows() && blocks.empty())
      faults.Add("grouped column") << "column " << grid.GroupColumn()
                                   << " recorded without header rows";
  }


  // What records keep by real row names records the grid has: a persistent flag, a text a
  // grouping took (one a record and grouping, and only while that grouping lasts).
  static void Records(TZozIvozedOrer& grid, TFaults& faults) {
    if (grid.MouseActions()->RowSelectPersistent())
      for (int r = grid.AllRowCount(); r < grid.RowSelectFlagCount(); ++r)
        if (grid.RowSelectFlag(r)) {
          faults.Add("record flag") << "row " << r << " flagged beyond the " << grid.AllRowCount()
                                    << " records";
          break;
        }
    std::set<int> groupings;
    if (grid.FGroupColumn >= 0) {
      groupings.insert(kOuterGrouping);
      if (!grid.FOuterGroups.empty()) groupings.insert(grid.FGroupRealColumn);
      for (size_t k = 1; k < grid.FOuterGroups.size(); ++k)
        groupings.insert(grid.FOuterGroups[k].RealColumn);
    }
    grid.ForEachRecordMarks([&](int real, TStringGrid::TRowMarks& marks) {
      const TRecordExtras* extras = recordextras::Find(marks);
      if (!extras) return;
      std::set<int> kept;
      for (const auto& [grouping, text] : extras->GroupTexts) {
        if (real >= grid.AllRowCount())
          faults.Add("record text") << "a text kept for row " << real << " outside the "
                                    << grid.AllRowCount() << " records";
        else if (!groupings.count(grouping))
          faults.Add("record text") << "row " << real << " keeps a text of grouping " << grouping
                                    << ", which is gone";
        else if (!kept.insert(grouping).second)
          faults.Add("record text") << "row " << real << " keeps two texts of grouping " << grouping;
      }
    });
  }

  static void Editing(TZozIvozedOrer& grid, TFaults& faults) {
    const TGridEditState& edit = grid.EditState();
    if (edit.ActiveEditorControl && !edit.EditActive() &&
        (edit.ActiveEditorControl->Visible() || edit.ActiveEditorControl->Enabled()))
      faults.Add("editor without edit") << "an editor control is shown without an edit";
    if (!edit.EditActive() && edit.SpecialEditorShown())
      faults.Add("editor without edit") << "a special editor marked shown without an edit";
    int shown = 0;
    for (int i = 0; i < grid.ComponentCount(); ++i) {
      auto* editor = dynamic_cast<TWinControl*>(grid.Components(i));
      if (!IsSpecialCellEditor(editor)) continue;
      if ((editor->Visible() || editor->Enabled()) && !edit.EditActive())
        faults.Add("editor without edit") << "a special editor is shown or enabled without an edit";
      if (editor->Visible()) ++shown;
    }
    if (grid.InplaceEditor() && grid.InplaceEditor()->Visible()) ++shown;
    if (shown > 1) faults.Add("one editor") << shown << " editors shown";
    if (edit.Validating()) faults.Add("validation left running") << "the validating flag is up";
    if (edit.TakingDown()) faults.Add("take-down left running") << "the take-down flag is up";
    if (edit.PendingEditChar != 0)
      faults.Add("typed character left waiting") << "character " << int(edit.PendingEditChar);
  }
};

namespace AdvGridCheck {

std::vector<std::string> GridInvariantFaults(TZozIvozedOrer& grid, bool inEditPipeline) {
  std::vector<std::string> out;
  {
    TFaults faults(out);
    TGridCheck::ColumnMap(grid, faults);
    TGridCheck::HiddenRows(grid, faults);
    TGridCheck::HiddenRowsView(grid, faults);
    TGridCheck::RowIndexListView(grid, faults);
    TGridCheck::SelectedRowsView(grid, faults);
    TGridCheck::CellControlsView(grid, faults);
    TGridCheck::Merges(grid, faults);
    TGridCheck::Selections(grid, faults);
    TGridCheck::CellObjects(grid, faults);
    TGridCheck::Nodes(grid, faults);
    TGridCheck::Records(grid, faults);
    if (!inEditPipeline) TGridCheck::Editing(grid, faults);
  }
  return out;
}

namespace {
int64_t gCheckCount = 0;
int gPauses = 0;
TFaultHandler gHandler;
}  // namespace

TSelfCheckPause::TSelfCheckPause() { ++gPauses; }
TSelfCheckPause::~TSelfCheckPause() { --gPauses; }

bool SelfCheckCompiled() {
#ifdef GRID_SELF_CHECK
  return true;
#else
  return false;
#endif
}

int64_t SelfCheckCount() { return gCheckCount; }

void SetFaultHandler(TFaultHandler handler) { gHandler = std::move(handler); }

#ifdef GRID_SELF_CHECK
void RunSelfCheck(TZozIvozedOrer& grid, const char* operation) {
  if (gPauses > 0 || int64_t{grid.AllRowCount()} * grid.AllColCount() > kSelfCheckCellLimit) return;
  ++gCheckCount;
  // An operation started from inside the edit pipeline (a validation or take-down handler) runs
  // while the pipeline's own flags are up.
  const TGridEditState& edit = grid.EditState();
  const bool inEditPipeline = edit.Validating() || edit.TakingDown();
  for (const std::string& fault : GridInvariantFaults(grid, inEditPipeline)) {
    if (gHandler)
      gHandler(operation, fault);
    else
      std::fprintf(stderr, "string grid invariant broken after %s: %s\n", operation, fault.c_str());
  }
}
#endif

}  // namespace AdvGridCheck

#ifdef GRID_SELF_CHECK
TGridCheckScope::TGridCheckScope(TZozIvozedOrer* grid, const char* operation)
    : FGrid(grid), FOperation(operation) {
  ++FGrid->FCheckDepth;
}

TGridCheckScope::~TGridCheckScope() {
  if (--FGrid->FCheckDepth != 0 || FGrid->IsDestroyingGrid() || FGrid->IsLoadingGrid()) return;
  try {
    AdvGridCheck::RunSelfCheck(*FGrid, FOperation);
  } catch (...) {
    // A check never adds a failure of its own to the one unwinding.
  }
}
#endif

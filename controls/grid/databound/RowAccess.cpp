// Walks over every record: the string grid brackets footer sums, automatic row heights, find,
// clipboard text and the cell stream with row access calls. The dataset is moved record by record
// with its controls disabled and drawing suspended, and put back where it was at the end, also
// when a record raises on the way.
#include <algorithm>
#include <exception>

#include <vector>

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/rtl/ExitGuard.h"

using DBAdvGrid::TDataSetType;

namespace {

// Moves the dataset onto the record with the 0-based index, from the index it stands on (-1: not
// yet positioned); returns the index reached.
int MoveToIndex(TDataSet* dataSet, int from, int to) {
  if (from < 0) {
    dataSet->First();
    from = 0;
  }
  if (to == from) return from;
  return from + dataSet->MoveBy(to - from);
}

bool IsNumberField(TField* field) {
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle: return true;
    default: return false;
  }
}

}  // namespace

void TDBAdvGrid::CalcFooter(int ACol) {
  TFloatingFooter* footer = FloatingFooter();
  if (!FPageMode || !DataSetActive() || !LastRowIsFooter() || !footer->EnableCalculation() ||
      RowCount() < 1) {
    TZozIvozedOrer::CalcFooter(ACol);
    return;
  }
  const int footerRow = RowCount() - 1;
  const int from = ACol < 0 ? 0 : ACol, to = ACol < 0 ? AllColCount() - 1 : ACol;
  struct TSum {
    int Col;
    TField* Field;
    double Value;
  };
  std::vector<TSum> sums;
  for (int c = from; c <= to && c < AllColCount(); ++c) {
    if (!HasCellProperties(c, footerRow)) continue;
    TDBGridColumnItem* item = ColumnItem(c);
    TField* field = ColumnField(c);
    if (GetCellProperties(c, footerRow)->CalcKind() == FooterCalc::Sum && item && field &&
        item->HTMLTemplate().empty() && IsNumberField(field))
      sums.push_back({c, field, 0});
    else
      TZozIvozedOrer::CalcFooter(c);
  }
  if (sums.empty()) return;
  const int first = FixedRows(), last = RowCount() - 2;
  {
    TRecordWalk walk(this, first);
    for (int r = first; r <= last; ++r) {
      DoRowAccess(5, r);
      for (TSum& sum : sums) {
        if (!sum.Field->IsNull()) sum.Value += sum.Field->AsFloat();
      }
    }
  }
  for (const TSum& sum : sums) SetCellFloat(sum.Col, footerRow, sum.Value);
}

void TDBAdvGrid::DoRowAccess(int kind, int ARow) {
  if (!FPageMode || !DataSetActive()) return;
  TDataSet* dataSet = DataSet();
  const bool sequenced = FDataSetType == TDataSetType::dtSequenced;
  switch (kind) {
    case 0: {
      FFlags.WalkingRows = true;
      FWalk.Bof = dataSet->Bof();
      FWalk.Eof = dataSet->Eof();
      dataSet->DisableControls();
      ++FWalk.Nesting;
      FWalk.ControlsOff = true;
      BeginUpdate();
      FWalk.ActiveRecord = FDataLink->ActiveRecord();
      FWalk.Bookmark = dataSet->GetBookmark();
      FWalk.HasBookmark = true;
      FWalk.TopRow = TopRow();
      FWalk.StartRow = !sequenced && ARow >= 0 ? Row() : -1;
      FWalk.Position = -1;
      FWalk.Positioned = false;
      FWalk.Relative = false;
      break;
    }
    case 5:
      if (sequenced) {
        FWalk.Position = MoveToIndex(dataSet, FWalk.Position, ARow - FixedRows());
      } else {
        // The rows are read in order from the first record, whichever record was current.
        if (!FWalk.Positioned) {
          dataSet->First();
          if (ARow - FixedRows() > 0) dataSet->MoveBy(ARow - FixedRows());
        } else if (ARow != FWalk.ReadRow) {
          dataSet->MoveBy(ARow - FWalk.ReadRow);
        }
        FWalk.ReadRow = ARow;
      }
      FWalk.Positioned = true;
      break;
    case 1:
    case 3:
      if (kind == 3) FWalk.Relative = true;
      if (sequenced) {
        FWalk.Position = MoveToIndex(dataSet, FWalk.Position, ARow - FixedRows());
      } else {
        FWalk.ReadRow = ARow;
        // The rows are the buffer around the current row: a row above it is a record before.
        if (FWalk.Relative && FWalk.HasBookmark) {
          dataSet->GotoBookmark(FWalk.Bookmark);
          if (ARow != Row()) dataSet->MoveBy(ARow - Row());
        } else {
          dataSet->First();
          if (ARow - FixedRows() > 0) dataSet->MoveBy(ARow - FixedRows());
        }
      }
      FWalk.Positioned = true;
      break;
    case 2:
      EndWalk(true);
      CaptureAfterWalk();
      break;
    case 4:
      EndWalk(false);
      CaptureAfterWalk();
      break;
    default:
      break;
  }
}

// Runs from a bracket's destructor too: while an exception is on its way the clean-up never adds a
// second one, it only gets as far as it can.
void TDBAdvGrid::EndWalk(bool restore) {
  FFlags.WalkingRows = false;
  FWalk.Positioned = false;
  FWalk.Relative = false;
  if (!FWalk.HasBookmark) return;
  TDataSet* dataSet = DataSet();
  const bool unwinding = std::uncaught_exceptions() > 0;
  try {
    if (restore) {
      SetTopRow(FWalk.TopRow);
      dataSet->GotoBookmark(FWalk.Bookmark);
      // The buffer window back to where it was, so that the rows show the same records.
      TAdvGridDataLink::TEffectsLock lock(FDataLink.get());
      const int now = FDataLink->ActiveRecord(), wanted = FWalk.ActiveRecord;
      if (now > wanted) {
        const int moved = dataSet->MoveBy(FDataLink->BufferCount() - 1 - wanted);
        dataSet->MoveBy(-moved);
      } else if (now < wanted) {
        const int moved = dataSet->MoveBy(-wanted);
        dataSet->MoveBy(-moved);
      }
      if (FWalk.Eof) dataSet->Next();
      if (FWalk.Bof) dataSet->Prior();
    }
  } catch (...) {
    if (!unwinding) {
      FWalk.Bookmark.clear();
      FWalk.HasBookmark = false;
      FWalk.Nesting = std::max(0, FWalk.Nesting - 1);
      // Both run whatever the other's handlers raise; the restore's error is the one that goes on.
      TEndSteps steps(true);
      steps.Run([&] {
        TFlagGuard navigating(FFlags.Navigating);
        dataSet->EnableControls();
      });
      steps.Run([this] { EndUpdate(); });
      throw;
    }
  }
  FWalk.Bookmark.clear();
  FWalk.HasBookmark = false;
  FWalk.Nesting = std::max(0, FWalk.Nesting - 1);
  FWalk.ControlsOff = FWalk.Nesting > 0;
  try {
    TFlagGuard navigating(FFlags.Navigating);
    dataSet->EnableControls();
    // A walk that was left open inside this one still holds the controls: give them back.
    while (FWalk.Nesting == 0 && dataSet->ControlsDisabled()) dataSet->EnableControls();
  } catch (...) {
    if (!unwinding) {
      EndUpdate();
      throw;
    }
  }
  EndUpdate();
}

void TDBAdvGrid::DoPasteRowAccess(int kind, int ARow) {
  if (!FPageMode || FDataSetType != TDataSetType::dtNonSequenced || !DataSetActive()) return;
  TDataSet* dataSet = DataSet();
  switch (kind) {
    case 0:
      FWalk.StartRow = Row();
      FWalk.Bookmark = dataSet->GetBookmark();
      FWalk.HasBookmark = true;
      break;
    case 2:
      FWalk.Relative = false;
      FWalk.Bookmark.clear();
      FWalk.HasBookmark = false;
      break;
    case 1:
    case 3:
      if (kind == 3) FWalk.Relative = true;
      if (FWalk.Relative && FWalk.HasBookmark) {
        dataSet->GotoBookmark(FWalk.Bookmark);
        if (ARow != FWalk.StartRow) dataSet->MoveBy(ARow - FWalk.StartRow);
      } else {
        dataSet->First();
        if (ARow - FixedRows() > 0) dataSet->MoveBy(ARow - FixedRows());
      }
      break;
    default:
      break;
  }
}

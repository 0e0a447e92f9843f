// The data link and the grid's answers to it: opening and closing the dataset, the data source,
// components going away and the editing state.
#include "controls/grid/databound/DBAdvGrid.h"

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/UpdateScope.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/ProgramResources.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Menus.h"
#include "platform/win/Messages.h"

// --- Guards ------------------------------------------------------------------------------------

TControlsDisabled::TControlsDisabled(TDataSet* dataSet) : FDataSet(dataSet) {
  if (FDataSet) FDataSet->DisableControls();
}

// Enabling tells the dataset's links, and through them the program's handlers. On a normal exit a
// handler's error goes on to the caller. While an error passes the links are still told, so that
// the controls show the records the dataset is on, but what their handlers raise is dropped: the
// first error is the one the caller hears of.
TControlsDisabled::~TControlsDisabled() noexcept(false) {
  if (!FDataSet) return;
  TEndSteps steps(Unwinding());
  steps.Run([this] { FDataSet->EnableControls(); });
  steps.Finish();
}

// --- The link ----------------------------------------------------------------------------------

void TAdvGridDataLink::ActiveChanged() {
  if (FEffectsLocked) return;
  FModified = false;
  if (Active() && DataSet() && DataSet()->IsUniDirectional())
    throw EDatabaseError(u"UniDirectional DataSet");
  FGrid->LinkActiveChanged(Active());
}

void TAdvGridDataLink::DataSetChanged() {
  if (FEffectsLocked) return;
  FGrid->LinkDataSetChanged();
  FModified = false;
}

void TAdvGridDataLink::DataSetScrolled(int distance) {
  if (FEffectsLocked) return;
  FGrid->DataSetScrolled(distance);
}

void TAdvGridDataLink::EditingChanged() {
  if (FEffectsLocked) return;
  FGrid->LinkEditingChanged();
}

void TAdvGridDataLink::RecordChanged(TField* field) {
  if (FEffectsLocked) return;
  FGrid->LinkRecordChanged(field);
  FModified = false;
}

void TAdvGridDataLink::UpdateData() {
  if (FEffectsLocked || !FModified) return;
  FGrid->LinkUpdateData();
  FModified = false;
}

void TAdvGridDataLink::ResetRecord() {
  if (FModified) {
    RecordChanged(nullptr);
  } else if (DataSet()) {
    DataSet()->Cancel();
  }
}

// --- Construction ------------------------------------------------------------------------------

namespace {

// The picture shown for a BLOB that does not decode: the program's error icon.
std::unique_ptr<TPicture> ErrorIconPicture() {
  auto picture = std::make_unique<TPicture>();
  TRasterImage image;
  if (FindResourceImage(u"invalidpicture", image)) {
    TIcon icon;
    icon.SetImage(image);
    picture->Assign(&icon);
  }
  return picture;
}

}  // namespace

TDBAdvGrid::TDBAdvGrid(TComponent* owner)
    : TZozIvozedOrer(owner),
      FDataLink(std::make_unique<TAdvGridDataLink>(this)),
      FCellGraphic(std::make_unique<TCellGraphic>()),
      FPicture(std::make_unique<TPicture>()),
      FInvalidPicture(ErrorIconPicture()) {
  FColumns = CreateColumns();
  TZozIvozedOrer::SetRowCount(2);
  TZozIvozedOrer::SetColCount(2);
  SyncColumnItems();
  SetDefaultRowHeight(22);
  SetFixedColWidth(20);
  // Every taken-down edit is validated, and Tab into another row sets the column, then the row,
  // so that the move passes through cell selection and the record follows the row.
  EditState().ValidateEveryEdit();
  AdvanceRowThenColumn = true;
}

TDBAdvGrid::~TDBAdvGrid() {
  FDestroying = true;
  // The link goes first, so that no data event reaches a half-destroyed grid.
  FDataLink.reset();
  FColumns.reset();
}

TDataSource* TDBAdvGrid::DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }

TDataSet* TDBAdvGrid::DataSet() const { return FDataLink ? FDataLink->DataSet() : nullptr; }

bool TDBAdvGrid::DataSetActive() const {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->Active() && FDataLink->Active();
}

void TDBAdvGrid::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  FDataLink->SetDataSource(value);
  if (!value) {
    TZozIvozedOrer::SetRowCount(FixedRows() + 1);
    if (AutoRemoveColumns) {
      SetColCount(2);
      for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->SetFieldName(String());
    }
    ClearRows(RowCount() - 1, 1);
  } else {
    value->FreeNotification(this);
  }
}

void TDBAdvGrid::Assign(TPersistent* source) {
  TZozIvozedOrer::Assign(source);
  if (auto* grid = dynamic_cast<TDBAdvGrid*>(source)) SetDataSource(grid->DataSource());
}

int TDBAdvGrid::GetVersionNr() { return (2 << 24) | (3 << 16) | (5 << 8) | 1; }

void TDBAdvGrid::SetInvalidPicture(TPicture* value) { FInvalidPicture->Assign(value); }

void TDBAdvGrid::WndProc(TMessage& message) {
  if (message.Msg == CM_GETDATALINK) {
    message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
    return;
  }
  const bool wheel = message.Msg == WM_MOUSEWHEEL;
  if (wheel || message.Msg == WM_MBUTTONDOWN) {
    const TComponentState state = ComponentState();
    const bool settled = !state.Contains(csDesigning) && !state.Contains(csLoading) &&
                         !state.Contains(csReading) && !state.Contains(csDestroying) &&
                         !FDestroying;
    // While the program works through the records (controls off), the wheel would move the
    // dataset under it.
    if (settled && FPageMode && DataSetActive() && DataSet()->ControlsDisabled()) return;
    if (wheel && settled && FPageMode && DataSetActive() &&
        FDataSetType == DBAdvGrid::TDataSetType::dtNonSequenced && EnableWheel()) {
      TFlagGuard inWheel(FInWheel);
      FWheelMoved = false;
      // The rows are drawn once, as the dataset's move leaves them.
      TGridUpdateScope drawingHeld(this);
      TZozIvozedOrer::WndProc(message);
      return;
    }
  }
  TZozIvozedOrer::WndProc(message);
}

// The columns' images, menus and fields rely on the grid's watch of their freeing as well.
bool TDBAdvGrid::SharesComponentLink(TComponent* component) const {
  if (TZozIvozedOrer::SharesComponentLink(component)) return true;
  if (!component) return false;
  if (FDataLink && component == static_cast<const TComponent*>(DataSource())) return true;
  for (int i = 0; FColumns && i < FColumns->Count(); ++i) {
    const TDBGridColumnItem* item = FColumns->Items(i);
    if (static_cast<TComponent*>(item->Images()) == component ||
        static_cast<TComponent*>(item->ColumnPopup()) == component ||
        static_cast<TComponent*>(item->FField) == component)
      return true;
  }
  return false;
}

void TDBAdvGrid::Notification(TComponent* component, TOperation operation) {
  TZozIvozedOrer::Notification(component, operation);
  if (operation != opRemove || FDestroying || !FDataLink) return;
  if (FDataLink && component == DataSource()) {
    SetDataSource(nullptr);
    return;
  }
  for (int i = 0; FColumns && i < FColumns->Count(); ++i) {
    TDBGridColumnItem* item = FColumns->Items(i);
    if (static_cast<TComponent*>(item->FImages) == component) item->FImages = nullptr;
    if (static_cast<TComponent*>(item->FColumnPopup) == component) item->FColumnPopup = nullptr;
  }
  auto* field = dynamic_cast<TField*>(component);
  if (!field || !FColumns) return;
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (FColumns->Items(i)->FField == field) FColumns->Items(i)->FField = nullptr;
  }
  if (!AutoRemoveColumns) return;
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (IndicatorColumn(i)) continue;
    TDBGridColumnItem* item = FColumns->Items(i);
    const bool match = FFlags.NamedColumns
                           ? SameText(item->FieldName(), field->DisplayName())
                           : item->FField == field;
    if (match) {
      RemoveColumnAt(i);
      break;
    }
  }
}

void TDBAdvGrid::Loaded() {
  TZozIvozedOrer::Loaded();
  FColumns->ResetDefaultIndexes();
  if (FPageMode) SetScrollSynch(false);
}

// --- Opening and closing -----------------------------------------------------------------------

void TDBAdvGrid::LinkActiveChanged(bool active) {
  if (!FDataLink) return;
  ForgetRowKeys();
  // The rows are laid out for the records anew: nothing of theirs is a record's yet.
  TFlagGuard layingOut(FFollowingRecords);
  TDataSet* dataSet = DataSet();
  if (!dataSet) {
    RemoveAllColumns(true);
    return;
  }
  if (!active) {
    FFlags.NamedColumns = false;
    if (HasNodes()) ExpandAll();
    // The grouped column would stay out of the display, and the next open would show every
    // column from it on with the next column's looks.
    if (GroupColumn() >= 0) UnGroup();
    ClearRows(0, RowCount());
    TZozIvozedOrer::SetRowCount(FixedRows() + 1);
    RemoveAllColumns(false);
    ClearRows(0, RowCount());
    FRecordCount = 0;
    return;
  }
  BindColumnsAtOpen();
  TZozIvozedOrer::SetRowCount(1000);
  if (FPageMode) FDataLink->SetBufferCount(VisibleRows() + 1);
  int rows = GetRecordCount() + FixedRows();
  if (rows < FixedRows() + 1) {
    rows = FixedRows() + 1;
    TZozIvozedOrer::SetRowCount(rows);
    ClearRows(rows - 1, 1);
  } else {
    TZozIvozedOrer::SetRowCount(rows);
  }
  UpdateZeroWidthFlag();
  if (DatasetTypeAuto && FDataSetType == DBAdvGrid::TDataSetType::dtSequenced &&
      (!dataSet->IsSequenced() || (dataSet->RecNo() < 0 && !dataSet->IsEmpty())))
    FDataSetType = DBAdvGrid::TDataSetType::dtNonSequenced;
  FFlags.FilteredAtOpen = dataSet->Filtered();
  FFlags.LastState = dataSet->State();
  SyncWithDataSet(true);
  LoadAllRecords();
  Invalidate();
}

// --- Editing state and record changes ----------------------------------------------------------

void TDBAdvGrid::LinkEditingChanged() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  const bool editing = DBAdvGrid::EditOrInsert(dataSet);
  TFloatingFooter* footer = FloatingFooter();
  if (!editing) {
    // The grid's insert ended, posted or cancelled, whoever ended it.
    FFlags.NewRecord.EditEnded();
    FFlags.FooterStale = true;
    if (FFlags.FooterCalcRemembered && footer->EnableCalculation() != FFlags.FooterCalcSaved) {
      footer->SetEnableCalculation(FFlags.FooterCalcSaved);
      if (footer->Visible() && EditPostMode == DBAdvGrid::TEditPostMode::epRow) UpdateFooter(-1);
    }
    FFlags.FooterCalcRemembered = false;
  } else {
    // Footers are not recalculated while a record is edited: the walk would post it.
    if (!FFlags.FooterCalcRemembered) {
      FFlags.FooterCalcSaved = footer->EnableCalculation();
      FFlags.FooterCalcRemembered = true;
    }
    footer->SetEnableCalculation(false);
  }
  FFlags.Edit.EditStateChanged(editing);
  FFlags.InsertingLast = NewRecordGoesLast();
  FFlags.PendingAppend = FFlags.InsertingLast && !FFlags.GridInserting && !FFlags.DataSetEmpty;
  if (HandleAllocated() && ShowDBIndicator() && FixedCols() > 0) InvalidateCell(0, Row());
}

void TDBAdvGrid::LinkRecordChanged(TField* field) {
  FFlags.Edit.ValueWritten();
  if (!HandleAllocated()) return;
  if (!field) {
    Invalidate();
    return;
  }
  for (int c = 0; c < FColumns->Count() && c < AllColCount(); ++c) {
    if (ColumnField(c) == field) RepaintVisibleCell(GetDisplCol(c), Row());
  }
}

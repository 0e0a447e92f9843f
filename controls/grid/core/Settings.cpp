// Copying of the string grid's own settings objects and of the cell graphic's values.
#include "controls/grid/core/Settings.h"

#include "controls/grid/core/AdvGrid.h"

namespace {

// Copies every listed field from a source of the same class; any other source is ignored.
template <class T, class Copy>
void AssignFrom(T* target, TPersistent* source, Copy copy) {
  // The cast gives null for a null source as well as for one of another class, and a class derived
  // from T passes. With the self test, `copy` runs only between two distinct objects.
  if (auto* other = dynamic_cast<T*>(source); other && other != target) copy(*other);
}

}  // namespace

void TColorSetting::SetTextColor(TColor value) {
  // Setting the colour already held ends here, so OnChange fires only for a real change.
  if (value == FTextColor) return;
  FTextColor = value;
  Changed();
}

void TColorSetting::SetBkgColor(TColor value) {
  if (value == FBkgColor) return;
  FBkgColor = value;
  Changed();
}

void TColorSetting::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TColorSetting& o) {
    FTextColor = o.FTextColor;
    FBkgColor = o.FBkgColor;
  });
}

void TColorSetting::Changed() {
  if (OnChange) OnChange(this);
}

TAutoColor::TAutoColor()
    : FNegativeNumber(std::make_unique<TColorSetting>()),
      FPositiveNumber(std::make_unique<TColorSetting>()) {
  // Each inner setting's own OnChange slot carries its changes up to this object; giving that slot
  // another handler would cut the link. The captured `this` stays valid as long as the settings
  // do, since they are owned here.
  FNegativeNumber->OnChange = [this](TObject*) { Changed(); };
  FPositiveNumber->OnChange = [this](TObject*) { Changed(); };
}

bool TAutoColor::IsActive() const {
  // One colour is enough: with only the negative background set to clYellow and the other three
  // clNone, the result is true.
  return FNegativeNumber->TextColor() != clNone || FNegativeNumber->BkgColor() != clNone ||
         FPositiveNumber->TextColor() != clNone || FPositiveNumber->BkgColor() != clNone;
}

void TAutoColor::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TAutoColor& o) {
    // Copies values into the existing inner object instead of replacing it, so the handler set in
    // the constructor and pointers handed out by NegativeNumber() stay good.
    FNegativeNumber->Assign(o.FNegativeNumber.get());
    FPositiveNumber->Assign(o.FPositiveNumber.get());
  });
}

void TAutoColor::Changed() {
  // The sender is this object, not the inner setting that changed.
  if (OnChange) OnChange(this);
}

void TBalloonSettings::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TBalloonSettings& o) {
    FTextColor = o.FTextColor;
    FBackgroundColor = o.FBackgroundColor;
    FInitialDelay = o.FInitialDelay;
    FAutoHideDelay = o.FAutoHideDelay;
    FReshowDelay = o.FReshowDelay;
  });
  // Enable is copied last and through its setter, so an OnEnableChange handler already finds the
  // new colours and delays. It fires only when the two flags differ.
  if (auto* other = dynamic_cast<TBalloonSettings*>(source); other && other != this)
    SetEnable(other->FEnable);
}

void TBalloonSettings::SetEnable(bool value) {
  if (value == FEnable) return;
  FEnable = value;
  if (OnEnableChange) OnEnableChange(this);
}

void TShowModified::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TShowModified& o) {
    FEnabled = o.FEnabled;
    FColor = o.FColor;
  });
}

void TDragScrollDelays::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TDragScrollDelays& o) {
    FInitialDelay = o.FInitialDelay;
    FRepeatDelay = o.FRepeatDelay;
  });
}

void TDragScrollMargins::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TDragScrollMargins& o) {
    FTopMargin = o.FTopMargin;
    FBottomMargin = o.FBottomMargin;
    FLeftMargin = o.FLeftMargin;
    FRightMargin = o.FRightMargin;
  });
}

void TDragScrollOptions::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TDragScrollOptions& o) {
    FActive = o.FActive;
    // The delays and margins are copied by value into this object's own instances, so the two
    // options objects never share them.
    FDelays->Assign(o.FDelays.get());
    FMargins->Assign(o.FMargins.get());
  });
}

void TColumnSize::SetStretch(bool value) {
  FStretch = value;
  // Runs even when the value is unchanged, so setting it again stretches anew. Without a grid, or
  // before the grid has a parent, the flag is only stored.
  if (FGrid && FGrid->Parent()) FGrid->StretchColumnsNow();
}

void TColumnSize::SetStretchAll(bool value) {
  if (value == FStretchAll) return;
  // Stretching all columns drops the single chosen one, before the grid is asked to stretch.
  // Switching back does not restore it: column 2 becomes -1 and stays -1.
  if (value) FStretchColumn = -1;
  FStretchAll = value;
  if (FGrid && FGrid->Parent()) FGrid->StretchColumnsNow();
}

void TColumnSize::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TColumnSize& o) {
    FRows = o.FRows;
    FSave = o.FSave;
    FKey = o.FKey;
    FSection = o.FSection;
    FStretch = o.FStretch;
    FStretchColumn = o.FStretchColumn;
    FSynchWithGrid = o.FSynchWithGrid;
    FSynchNormalCellsOnly = o.FSynchNormalCellsOnly;
    FLocation = o.FLocation;
  });
}

void TCellGraphic::Assign(TPersistent* source) {
  AssignFrom(this, source, [this](TCellGraphic& o) {
    CellType = o.CellType;
    CellVAlign = o.CellVAlign;
    CellHAlign = o.CellHAlign;
    CellIndex = o.CellIndex;
    CellTransparent = o.CellTransparent;
    CellCreated = o.CellCreated;
    CellBoolean = o.CellBoolean;
    CellAngle = o.CellAngle;
    CellValue = o.CellValue;
    CellErrFrom = o.CellErrFrom;
    CellErrLen = o.CellErrLen;
    CellText = o.CellText;
    Color = o.Color;
    Color2 = o.Color2;
    Color3 = o.Color3;
    Color4 = o.Color4;
    StretchMode = o.StretchMode;
  });
}

TCellGraphic::~TCellGraphic() = default;

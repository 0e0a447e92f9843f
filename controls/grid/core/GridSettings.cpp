/*
 * Holds the behaviour behind the grid's option groups: setters that do more than store a value,
 * and the copying between objects. A setter writes its field first and then calls the owner's
 * event, if one is assigned, so a handler already reads the new value. Copying works in two ways:
 * navigation and the synchronised grid's link go through setters and can fire events halfway
 * through the copy, while the mouse, search, band and focus groups write their fields directly and
 * tell nobody. After such a silent copy, the caller has to refresh whatever depends on the values.
 */
#include "controls/grid/core/GridSettings.h"

// --- TNavigation ---------------------------------------------------------------------------------

void TNavigation::Changed() {
  if (OnChange) OnChange(this);
}

void TNavigation::SetAdvanceInsert(bool value) {
  // Setting the same value again ends here, so the owner hears only of real changes.
  if (FAdvanceInsert == value) return;
  FAdvanceInsert = value;
  Changed();
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection value) {
  if (FAdvanceDirection == value) return;
  FAdvanceDirection = value;
  Changed();
}

void TNavigation::SetAdvanceAuto(bool value) {
  // Switching this off leaves AdvanceOnEnter as it is, and neither direction fires OnChange.
  FAdvanceAuto = value;
  if (value) FAdvanceOnEnter = true;
}

void TNavigation::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TNavigation*>(source);
  if (!other) return;
// Expands to one setter call for each entry in the list, so an option added to the list is copied
// without touching this method.
#define X(Type, Name, Default) Set##Name(other->Name());
  GRID_NAVIGATION_STORED(X)
#undef X
  SetAdvanceInsert(other->AdvanceInsert());
  // If AdvanceInsert changed, its event has already fired by now, and that handler still saw this
  // object's old direction.
  SetAdvanceDirection(other->AdvanceDirection());
  SetAdvanceAuto(other->AdvanceAuto());
  // AdvanceAuto may have switched it on: the copy takes the source's value.
  SetAdvanceOnEnter(other->AdvanceOnEnter());
}

// --- TMouseActions -------------------------------------------------------------------------------

TMouseActions::TMouseActions() : FFixedComboValues(new TStringList) {}

TMouseActions::~TMouseActions() = default;

void TMouseActions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TMouseActions*>(source);
  if (!other) return;
// Reads and writes the fields themselves, so the copy can't trigger a setter's side effects.
#define X(Type, Name, Default) F##Name = other->F##Name;
  GRID_MOUSE_STORED(X)
#undef X
  FDisjunctRowSelect = other->FDisjunctRowSelect;
  FDisjunctColSelect = other->FDisjunctColSelect;
  FDisjunctCellSelect = other->FDisjunctCellSelect;
  FWheelAction = other->FWheelAction;
}

// The target must be one of this object's three disjunct fields, because the code below recognises
// it by address.
void TMouseActions::SetDisjunct(bool& target, bool value) {
  target = value;
  if (!value) return;
  // Stays false when no query handler is assigned, and the modes can then be combined.
  bool exclusive = false;
  if (OnQuery) OnQuery(this, exclusive);
  if (!exclusive) return;
  // Only the field that is the target compares equal and stays true. With row mode on and column
  // mode being switched on, the result is row false, column true, cell false.
  FDisjunctRowSelect = &target == &FDisjunctRowSelect;
  FDisjunctColSelect = &target == &FDisjunctColSelect;
  FDisjunctCellSelect = &target == &FDisjunctCellSelect;
}

void TMouseActions::SetDisjunctRowSelect(bool value) { SetDisjunct(FDisjunctRowSelect, value); }
void TMouseActions::SetDisjunctColSelect(bool value) { SetDisjunct(FDisjunctColSelect, value); }
void TMouseActions::SetDisjunctCellSelect(bool value) { SetDisjunct(FDisjunctCellSelect, value); }

void TMouseActions::SetEditOnDblClickOnly(bool value) {
  FEditOnDblClickOnly = value;
  // Fires on every switch to true, even if it was already on; switching off is silent.
  if (value && OnEditModeChange) OnEditModeChange(this);
}

// Copies the strings into the list this object owns, so the pointer returned by FixedComboValues()
// stays the same.
void TMouseActions::SetFixedComboValues(TStrings* value) { FFixedComboValues->Assign(value); }

void TMouseActions::SetHotmailRowSelect(bool value) {
  FHotmailRowSelect = value;
  if (value) {
    // Goes through the setter so that the other disjunct modes are cleared if the query asks for
    // it. Switching the option off later undoes neither this nor CheckAllCheck.
    SetDisjunctRowSelect(true);
    FCheckAllCheck = true;
  }
  if (OnRepaint) OnRepaint(this);
}

void TMouseActions::SetWheelAction(TWheelAction value) {
  if (FWheelAction == value) return;
  FWheelAction = value;
  if (OnChange) OnChange(this);
}

// --- TSearchFooter -------------------------------------------------------------------------------

TSearchFooter::TSearchFooter(TPersistent* owner, bool setDefaultTexts)
    : FOwner(owner), FFont(new TFont) {
  if (!setDefaultTexts) return;
  FFindNextCaption = u"Find &next";
  FFindPrevCaption = u"Find &previous";
  FHighLightCaption = u"Highlight";
  FHintClose = u"Close";
  FHintFindNext = u"Find next occurrence";
  FHintFindPrev = u"Find previous occurrence";
  FHintHighlight = u"Highlight occurrences";
  FMatchCaseCaption = u"Match case";
}

TSearchFooter::~TSearchFooter() = default;

void TSearchFooter::Changed() {
  if (OnChange) OnChange(this);
}

void TSearchFooter::SetText(String& field, const String& value) {
  // Notifies even when the text is unchanged, unlike SetShown.
  field = value;
  Changed();
}

void TSearchFooter::SetShown(bool& field, bool value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TSearchFooter::SetColor(TColor value) {
  FColor = value;
  Changed();
}

void TSearchFooter::SetColorTo(TColor value) {
  FColorTo = value;
  Changed();
}

void TSearchFooter::SetFindNextCaption(const String& v) { SetText(FFindNextCaption, v); }
void TSearchFooter::SetFindPrevCaption(const String& v) { SetText(FFindPrevCaption, v); }
void TSearchFooter::SetHighLightCaption(const String& v) { SetText(FHighLightCaption, v); }
void TSearchFooter::SetHintClose(const String& v) { SetText(FHintClose, v); }
void TSearchFooter::SetHintFindNext(const String& v) { SetText(FHintFindNext, v); }
void TSearchFooter::SetHintFindPrev(const String& v) { SetText(FHintFindPrev, v); }
void TSearchFooter::SetHintHighlight(const String& v) { SetText(FHintHighlight, v); }
void TSearchFooter::SetMatchCaseCaption(const String& v) { SetText(FMatchCaseCaption, v); }

void TSearchFooter::SetFont(TFont* value) {
  FFont->Assign(value);
  Changed();
}

void TSearchFooter::SetShowClose(bool value) {
  FShowClose = value;
  Changed();
}

void TSearchFooter::SetAutoThemeAdapt(bool value) {
  FAutoThemeAdapt = value;
  Changed();
}

void TSearchFooter::SetShowFindNext(bool value) { SetShown(FShowFindNext, value); }
void TSearchFooter::SetShowFindPrev(bool value) { SetShown(FShowFindPrev, value); }
void TSearchFooter::SetShowHighLight(bool value) { SetShown(FShowHighLight, value); }
void TSearchFooter::SetShowMatchCase(bool value) { SetShown(FShowMatchCase, value); }
void TSearchFooter::SetVisible(bool value) { SetShown(FVisible, value); }

void TSearchFooter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TSearchFooter*>(source);
  if (!other) return;
  FAlwaysHighLight = other->FAlwaysHighLight;
  FColor = other->FColor;
  FColorTo = other->FColorTo;
  FFindNextCaption = other->FFindNextCaption;
  FFindPrevCaption = other->FFindPrevCaption;
  FHighLightCaption = other->FHighLightCaption;
  FMatchCaseCaption = other->FMatchCaseCaption;
  FHintClose = other->FHintClose;
  FHintFindNext = other->FHintFindNext;
  FHintFindPrev = other->FHintFindPrev;
  FHintHighlight = other->FHintHighlight;
  FShowClose = other->FShowClose;
  FShowFindNext = other->FShowFindNext;
  FShowFindPrev = other->FShowFindPrev;
  FShowHighLight = other->FShowHighLight;
  FShowMatchCase = other->FShowMatchCase;
  FSearchActiveColumnOnly = other->FSearchActiveColumnOnly;
  FSearchMatchStart = other->FSearchMatchStart;
  FSearchColumn = other->FSearchColumn;
  FSearchDirection = other->FSearchDirection;
  FSearchHiddenRows = other->FSearchHiddenRows;
  FVisible = other->FVisible;
  // Copies the font's settings rather than the pointer, since each object owns and frees its own
  // font.
  FFont->Assign(other->FFont.get());
}

// --- TBands --------------------------------------------------------------------------------------

template <class T>
void TBands::SetBandValue(T& field, T value) {
  if (field == value) return;
  field = value;
  // While the bands are inactive the new value is stored quietly; SetActive notifies when they are
  // switched on.
  if (FActive && OnChange) OnChange(this);
}

void TBands::SetActive(bool value) {
  if (FActive == value) return;
  FActive = value;
  if (OnChange) OnChange(this);
}

void TBands::SetPrimaryColor(TColor value) { SetBandValue(FPrimaryColor, value); }
void TBands::SetSecondaryColor(TColor value) { SetBandValue(FSecondaryColor, value); }
// Clamping before the comparison means that setting -3 over a stored 0 counts as no change.
void TBands::SetPrimaryLength(int value) { SetBandValue(FPrimaryLength, value < 0 ? 0 : value); }
void TBands::SetSecondaryLength(int value) {
  SetBandValue(FSecondaryLength, value < 0 ? 0 : value);
}

bool TBands::RowColor(int row, int fixedRows, TColor& color) const {
  int total = TotalLength();
  // Guards the remainder below against a zero divisor and a negative row offset. The caller's
  // color is left untouched when the result is false.
  if (total <= 0 || row < fixedRows) return false;
  // With lengths 2 and 1 and one fixed row, rows 1 and 2 get the primary colour, row 3 the
  // secondary, and row 4 starts again with the primary.
  color = (row - fixedRows) % total < FPrimaryLength ? FPrimaryColor : FSecondaryColor;
  return true;
}

void TBands::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBands*>(source);
  if (!other) return;
  FActive = other->FActive;
  FPrimaryColor = other->FPrimaryColor;
  FPrimaryLength = other->FPrimaryLength;
  FSecondaryColor = other->FSecondaryColor;
  FSecondaryLength = other->FSecondaryLength;
  FPrint = other->FPrint;
}

// --- TSyncGrid and TFocusHelper ------------------------------------------------------------------

void TSyncGrid::SetGrid(TStringGrid* value) {
  // Null is accepted while a grid is linked: it removes the link, and the handler receives the old
  // grid and null.
  if (value == FOwnerGrid || value == FGrid) return;
  TStringGrid* old = FGrid;
  FGrid = value;
  if (FOnGridChange) FOnGridChange(old, value);
}

void TSyncGrid::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TSyncGrid*>(source);
  if (!other) return;
  // Uses the setter so the handler learns of the new link. If the source points at this object's
  // own grid, the current link stays, yet the options below are still copied.
  SetGrid(other->FGrid);
  FScrollVertical = other->FScrollVertical;
  FScrollHorizontal = other->FScrollHorizontal;
  FSelectionColumn = other->FSelectionColumn;
  FSelectionRow = other->FSelectionRow;
  FMoveColumn = other->FMoveColumn;
  FMoveRow = other->FMoveRow;
}

void TFocusHelper::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TFocusHelper*>(source)) FEnabled = other->FEnabled;
}

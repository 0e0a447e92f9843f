// The base grid's construction, cell text and cell properties.
#include <algorithm>
#include <functional>
#include <memory>

#include "controls/common/AdvUtil.h"
#include "controls/grid/base/BaseGrid.h"
#include "controls/grid/base/UndoRedo.h"

// --- TCellProperties -----------------------------------------------------------------------------

TCellProperties::TCellProperties(TBaseGrid* grid, int ARow, int ACol)
    : FOwnerCol(ACol), FOwnerRow(ARow), FWordWrap(grid->WordWrap()), FOwnerGrid(grid) {
  // The parameters come row first and column second, the reverse of the grid's own methods. The
  // flag goes up for properties placed in no cell too, and FreeCellProperties does nothing until
  // it is set.
  grid->FCellPropsCreated = true;
}

void TCellProperties::Assign(TPersistent* source) {
  // A source of another class, or null, fails the cast and goes to the inherited Assign.
  auto* other = dynamic_cast<TCellProperties*>(source);
  if (!other) return TPersistent::Assign(source);
  // The fields are written directly, past the setters, so a copy neither repaints the cell nor
  // calls CellControlSet. The owner column and row come along as well: after a copy, Repaint aims
  // at the source's cell until they are set again.
  FIsBaseCell = other->FIsBaseCell;
  FCellSpanX = other->FCellSpanX;
  FCellSpanY = other->FCellSpanY;
  FOwnerRow = other->FOwnerRow;
  FOwnerCol = other->FOwnerCol;
  FCellObject = other->FCellObject;
  FAlignment = other->FAlignment;
  FBorderColor = other->FBorderColor;
  FBorderWidth = other->FBorderWidth;
  FBrushColor = other->FBrushColor;
  FBrushStyle = other->FBrushStyle;
  FFontColor = other->FFontColor;
  FFontStyle = other->FFontStyle;
  FFontName = other->FFontName;
  FFontSize = other->FFontSize;
  FReadOnly = other->FReadOnly;
  FEditor = other->FEditor;
  FVAlignment = other->FVAlignment;
  FWordWrap = other->FWordWrap;
  FNodeLevel = other->FNodeLevel;
  FControl = other->FControl;
}

void TCellProperties::Repaint() {
  // The owner column is a real column while RepaintCell takes a display column, hence the mapping.
  if (FOwnerGrid) FOwnerGrid->RepaintCell(FOwnerGrid->DisplColIndex(FOwnerCol), FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor value) {
  // Stored before the repaint, so that painting finds the new colour. There is no test for an
  // equal value: each call asks for a repaint.
  FBrushColor = value;
  Repaint();
}

void TCellProperties::SetBrushColorTo(TColor value) {
  FBrushColorTo = value;
  Repaint();
}

void TCellProperties::SetVAlignment(TVAlignment value) {
  FVAlignment = value;
  Repaint();
}

void TCellProperties::SetWordWrap(bool value) {
  FWordWrap = value;
  Repaint();
}

// --- Construction --------------------------------------------------------------------------------

TBaseGrid::TBaseGrid(TComponent* owner) : TObjStringGrid(owner) {
  // The fields already start as 1 and false. The setters are called for their other effect, which
  // is to turn off the class library's own grid lines and default drawing.
  SetGridLineWidth(1);
  SetDefaultDrawing(false);
}

namespace {

// Frees a slot's properties and the special content they own.
void FreeSlot(int, int, TObject*& object) {
  // The object must not be null, since it is used without a test. The slot is a reference and is
  // emptied before anything is deleted, so it does not point at freed memory. A graphic of another
  // class stays with whoever owns it.
  auto* props = static_cast<TCellProperties*>(object);
  object = nullptr;
  if (TObject* graphic = props->Graphic(); graphic && graphic->ClassNameIs(u"TCellGraphic"))
    delete graphic;
  delete props;
}

}  // namespace

TBaseGrid::~TBaseGrid() {
  // Every stored properties object goes, hidden columns and rows past the counts included. No
  // virtual is called here: the descendant is already gone.
  FDestroying = true;
  // Runs after FDestroying is set, so a SetCellGraphic call arriving during the clean-up cannot
  // put new properties into a slot already emptied.
  ForEachStoredObject(FreeSlot);
  if (FUndoRedo) FUndoRedo->SetGrid(nullptr);
}

void TBaseGrid::ColRowDeleted(bool isColumn, int index) {
  // The properties are freed before the inherited call, while the index still names the cells of
  // the column or row that goes.
  ForEachStoredObjectIn(isColumn, index, FreeSlot);
  TObjStringGrid::ColRowDeleted(isColumn, index);
}

void TBaseGrid::SetUndoRedo(TAdvGridUndoRedo* value) {
  if (FUndoRedo == value) return;
  if (FUndoRedo) {
    // The old recorder is detached just when it still records this grid; one that has since been
    // given to another grid keeps that link.
    if (FUndoRedo->Grid() == this) FUndoRedo->SetGrid(nullptr);
    RemoveFreeNotification(FUndoRedo);
  }
  FUndoRedo = value;
  if (FUndoRedo) {
    // Asks to be told when the recorder is freed; Notification then clears the pointer, so that
    // the destructor does not call into a dead object.
    FreeNotification(FUndoRedo);
    FUndoRedo->SetGrid(this);
  }
}

void TBaseGrid::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == FUndoRedo) FUndoRedo = nullptr;
  TObjStringGrid::Notification(component, operation);
}

// --- Published settings --------------------------------------------------------------------------

void TBaseGrid::SetGridLineWidth(int value) {
  FGridLineWidth = value;
  // The inherited width is held at 0 whatever the value, so GridLineWidth reports the stored width
  // and not the class library's.
  TObjStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor value) {
  FGridLineColor = value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor value) {
  FGridFixedLineColor = value;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool value) {
  FDefaultDrawing = value;
  TObjStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetActiveRowShow(bool value) {
  FActiveRowShow = value;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor value) {
  FActiveRowColor = value;
  Invalidate();
}

void TBaseGrid::SetSelectionStyle(int value) {
  if (FSelectionStyle == value) return;
  FSelectionStyle = value;
  Invalidate();
}

// --- Base hooks ----------------------------------------------------------------------------------

bool TBaseGrid::IsFixed(int, int) { return false; }
int TBaseGrid::GetRowIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }
void TBaseGrid::FooterChanged() {}
void TCellProperties::SetControl(TControl* value) {
  // Setting the same control again is not reported. Null is a change like any other: giving up a
  // control calls CellControlSet too.
  if (FControl == value) return;
  FControl = value;
  if (FOwnerGrid) FOwnerGrid->CellControlSet();
}

void TBaseGrid::UpdateCellControl(int, int) {}
bool TBaseGrid::HasCellBorders() { return false; }
bool TBaseGrid::PaintsFixedAndSelected() { return false; }
bool TBaseGrid::FixedFaceCoversContent(int, int, TColor) { return false; }
void TBaseGrid::GetCellColor(int, int, TGridDrawState&, TCellColorQuery, TCellLook&) {}
int TBaseGrid::RealColIndex(int ACol) { return ACol; }
int TBaseGrid::DisplColIndex(int ACol) { return ACol; }
int TBaseGrid::GetAllColCount() { return ColCount(); }

void TBaseGrid::GetDisplText(int ACol, int ARow, String& value) {
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, value);
}

bool TBaseGrid::DisplTextIsStored(int, int ARow) {
  // Has to agree with the row test in GetCellText. With a limit of 10, row 9 goes through the
  // hooks and row 10 is read as stored; with the initial limit of 0 this holds for row 0 and every
  // row after it.
  return ARow >= FDisplayRowLimit || (!OnGetDisplText && !OnGetDisplWideText);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, String& value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, value);
}

void TBaseGrid::GetCellDefaults(int, int, TCellLook& look) {
  // Font and brush are optional: a caller that wants just the alignment or wrapping leaves them
  // null. The other values are set on each call.
  if (look.Font) look.Font->Assign(Font());
  if (look.Brush) look.Brush->SetColor(Color());
  look.ColorTo = look.ColorMirror = look.ColorMirrorTo = clNone;
  look.HAlign = taLeftJustify;
  look.VAlign = TVAlignment::vtaTop;
  look.WordWrap = FWordWrap;
  look.GradientDirection = TCellGradientDirection::GradientVertical;
}

// --- Cell text -----------------------------------------------------------------------------------

String TBaseGrid::GetCellText(int ACol, int ARow) {
  int col = ACol, row = ARow;
  const TCell* cell = FindCell(ACol, ARow);
  // One look-up for a plain cell; only a cell holding properties may be part of a range.
  if (cell && cell->Object) {
    if (TCellProperties* props = PropertiesOf(cell, ACol, ARow)) {
      TPoint base = BasePoint(props, ACol, ARow);
      col = base.X;
      row = base.Y;
      // A second look-up is needed just when the base is another cell. For a covered cell (3, 5)
      // with its base at (2, 5), the text comes from column 2, and the hooks below are given
      // column 2 as well.
      if (col != ACol || row != ARow) cell = FindCell(col, row);
    }
  }
  // A cell with nothing stored reads as empty text, which the hooks may still replace.
  String text = cell ? cell->Text : String();
  // The limit is tested against the base cell's row. With a limit of 10, a range that starts at
  // row 9 and covers row 10 goes through the hooks for both rows.
  if (row < FDisplayRowLimit) {
    GetDisplText(col, row, text);
    // The test is on the event, so without a handler GetDisplWideText is not called, not even an
    // override of it, and the text is not decoded.
    if (OnGetDisplWideText) {
      // The hook sees the decoded text; what it answers is plain UTF-16.
      text = AdvUtil::CellTextToWide(text);
      GetDisplWideText(col, row, text);
    }
  }
  return text;
}

bool TBaseGrid::ShownTextInPlace(int ACol, int ARow, std::u16string_view& text) {
  const TCell* cell = FindCell(ACol, ARow);
  // Any properties rule the cell out, merged or not, because finding out would take the longer
  // path of GetCellText. On false the caller's view is left as it was.
  if ((cell && cell->Object) || !DisplTextIsStored(ACol, ARow)) return false;
  // A cell with nothing stored is a success with an empty view.
  text = cell ? std::u16string_view(cell->Text) : std::u16string_view();
  return true;
}

void TBaseGrid::SetCellText(int ACol, int ARow, const String& value) {
  const TCell* cell = FindCell(ACol, ARow);
  TCellProperties* props = cell && cell->Object ? PropertiesOf(cell, ACol, ARow) : nullptr;
  const bool hasProperties = props != nullptr;
  // A cell with properties but in no range and with no control is written as a plain one.
  if (props && props->CellSpanX() == -1 && props->CellSpanY() == -1 && !props->Control())
    props = nullptr;
  if (props) {
    TPoint base = BasePoint(props, ACol, ARow);
    // StoreCell does not repaint, so the next line does, once the grid has a parent to be shown
    // in.
    StoreCell(base.X, base.Y, value);
    if (Parent()) RepaintCell(DisplColIndex(ACol), ARow);
  } else {
    SetCells(ACol, ARow, value);
  }
  // A control kept in the cell may size itself by the text.
  if (hasProperties) UpdateCellControl(ACol, ARow);
  // The row tested is the one the caller named, not the base row the text may have gone to. With
  // 10 rows, a write to row 9 reports the footer.
  if (FHideLastRow && ARow == RowCount() - 1) FooterChanged();
}

// --- Cell properties -----------------------------------------------------------------------------

bool TBaseGrid::InGrid(int ACol, int ARow) {
  // Columns are checked against GetAllColCount and not ColCount, because hidden columns keep their
  // cells and are still addressed by real column.
  return ACol >= 0 && ARow >= 0 && ARow < RowCount() && ACol < GetAllColCount();
}

void TBaseGrid::CheckInGrid(int left, int top, int right, int bottom) {
  // Two corners are enough: with left <= right and top <= bottom, every other cell lies between
  // them.
  if (left > right || top > bottom || !InGrid(left, top) || !InGrid(right, bottom))
    throw EInvalidGridOperation(u"Grid index out of range");
}

TCellProperties* TBaseGrid::PeekProperties(int ACol, int ARow) {
  return PropertiesOf(FindCell(ACol, ARow), ACol, ARow);
}

TCellProperties* TBaseGrid::PropertiesOf(const TCell* cell, int ACol, int ARow) {
  // Something stored outside the grid's present bounds is treated as absent. The cast below relies
  // on slots holding nothing but TCellProperties.
  if (!cell || !cell->Object || !InGrid(ACol, ARow)) return nullptr;
  return static_cast<TCellProperties*>(cell->Object);
}

bool TBaseGrid::HasCellProperties(int ACol, int ARow) { return PeekProperties(ACol, ARow); }

// The properties are in their cell while the defaults are taken: the look of a cell that has
// properties is what they start from.
TCellProperties* TBaseGrid::CreateProperties(int ACol, int ARow) {
  auto* props = new TCellProperties(this, ARow, ACol);
  TStringGrid::SetObjects(ACol, ARow, props);
  TakeCellDefaults(props, ACol, ARow);
  return props;
}

TCellProperties* TBaseGrid::NewCellProperties(int ACol, int ARow) {
  // A defaults hook that raises leaves nothing behind.
  auto props = std::make_unique<TCellProperties>(this, ARow, ACol);
  TakeCellDefaults(props.get(), ACol, ARow);
  // The caller owns the result and has to put it in a cell or delete it.
  return props.release();
}

void TBaseGrid::TakeCellDefaults(TCellProperties* props, int ACol, int ARow) {
  TFont font;
  TBrush brush;
  TCellLook look;
  look.Font = &font;
  look.Brush = &brush;
  // Set beforehand, so an override of GetCellDefaults that leaves wrapping alone still gives the
  // grid's setting.
  look.WordWrap = FWordWrap;
  GetCellDefaults(ACol, ARow, look);
  props->SetCalcKind(0);
  // The fields are written directly, because the setters for vertical alignment, wrapping and
  // brush colours would each repaint the cell, and properties from NewCellProperties stand in no
  // cell yet. Font and brush values are copied, so nothing refers to the two locals afterwards.
  props->FAlignment = look.HAlign;
  props->FVAlignment = look.VAlign;
  props->FWordWrap = look.WordWrap;
  props->FFontName = font.Name();
  props->FFontSize = font.Size();
  props->FFontStyle = font.Style();
  props->FFontColor = font.Color();
  props->FBrushColor = brush.Color();
  props->FBrushColorTo = look.ColorTo;
  props->FGradientDirection = look.GradientDirection;
}

TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
  if (TCellProperties* props = PeekProperties(ACol, ARow)) return props;
  // Reached for a cell without properties and for one outside the grid, which PeekProperties
  // answers alike with null; the check raises for the second.
  CheckInGrid(ACol, ARow, ACol, ARow);
  return CreateProperties(ACol, ARow);
}

void TBaseGrid::FreeCellProperties(const TGridRect& cells) {
  if (!FCellPropsCreated) return;
  // Cut to the grid, so a rectangle wholly outside it leaves right below left or bottom below top,
  // and the loops do not run.
  int left = std::max(cells.Left, 0), top = std::max(cells.Top, 0);
  int right = std::min(cells.Right, GetAllColCount() - 1);
  int bottom = std::min(cells.Bottom, RowCount() - 1);
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) {
      TCellProperties* props = PeekProperties(col, row);
      if (!props) continue;
      // A merged range whose base goes (header rows a grouping took away) is no longer counted.
      if (props->IsBaseCell() && (props->CellSpanX() > 0 || props->CellSpanY() > 0)) --FMergeCount;
      // Read before the properties are freed, as they hold the pointer.
      TControl* control = props->Control();
      TStringGrid::SetObjects(col, row, nullptr);
      // FreeSlot empties the pointer it is handed, so it gets a local one; the grid's slot was
      // cleared just above.
      TObject* slot = props;
      FreeSlot(col, row, slot);
      // A cell's control is no part of its look: the cell keeps it (a row or column going takes
      // its controls away before its properties are freed).
      if (control) GetCellProperties(col, row)->SetControl(control);
    }
}

TCellProperties* TBaseGrid::GetGridObject(int ACol, int ARow) const {
  return static_cast<TCellProperties*>(Objects(ACol, ARow));
}

void TBaseGrid::SetGridObject(int ACol, int ARow, TCellProperties* obj) {
  TStringGrid::SetObjects(ACol, ARow, obj);
}

void TBaseGrid::FreeGridObject(int ACol, int ARow) { ReplaceGridObject(ACol, ARow, nullptr); }

void TBaseGrid::ReplaceGridObject(int ACol, int ARow, TCellProperties* obj) {
  TCellProperties* old = GetGridObject(ACol, ARow);
  // Without this test, putting back the object already there would delete it while the slot still
  // points to it.
  if (old == obj) return;
  TStringGrid::SetObjects(ACol, ARow, obj);
  delete old;
}

void TBaseGrid::ClearColCells(int ACol) {
  // Real columns are accepted up to GetAllColCount, so a hidden column can be cleared too.
  if (ACol < 0 || ACol >= GetAllColCount()) throw EInvalidGridOperation(u"Grid index out of range");
  for (int row = 0; row < RowCount(); ++row) {
    // The slot is emptied first, so that SetCellText finds no properties and writes into this very
    // cell. With the properties still there, a covered cell's write would go to its base and wipe
    // the text of the whole range.
    TStringGrid::SetObjects(ACol, row, nullptr);
    SetCellText(ACol, row, String());
  }
}

void TBaseGrid::ClearRowCells(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) throw EInvalidGridOperation(u"Grid index out of range");
  for (int col = 0; col < ColCount(); ++col) {
    TStringGrid::SetObjects(col, ARow, nullptr);
    SetCellText(col, ARow, String());
  }
}

void TBaseGrid::ResetCell(int ACol, int ARow) {
  SetCellText(ACol, ARow, String());
  TStringGrid::SetObjects(ACol, ARow, nullptr);
}

int TBaseGrid::GetCellObject(int ACol, int ARow) {
  TCellProperties* props = PeekProperties(ACol, ARow);
  // Gives 0 both for a cell without properties and for a stored 0, and creates nothing.
  return props ? props->CellObject() : 0;
}

void TBaseGrid::SetWithTextKept(int ACol, int ARow,
                                const std::function<void(TCellProperties*)>& change) {
  // An empty cell holds a blank while its properties are made, and is emptied again after.
  CheckInGrid(ACol, ARow, ACol, ARow);
  bool empty = GetCellText(ACol, ARow).empty();
  if (empty) SetCellText(ACol, ARow, u" ");
  change(GetCellProperties(ACol, ARow));
  if (empty) SetCellText(ACol, ARow, String());
}

void TBaseGrid::SetCellObject(int ACol, int ARow, int value) {
  SetWithTextKept(ACol, ARow, [value](TCellProperties* props) { props->SetCellObject(value); });
}

void TBaseGrid::SetCellGraphic(int ACol, int ARow, TObject* graphic) {
  // SetWithTextKept would create properties for a cell that has none, which must not happen once
  // the destructor is freeing them.
  if (FDestroying) return;
  SetWithTextKept(ACol, ARow, [graphic](TCellProperties* props) { props->SetGraphic(graphic); });
}

TObject* TBaseGrid::GetAttachedGraphic(int ACol, int ARow) {
  return CellGraphicOf(PeekProperties(ACol, ARow));
}

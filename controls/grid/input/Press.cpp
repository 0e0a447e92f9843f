// The left press. A press is tried against the grid's hit zones in a fixed order (the click veto,
// the cell hook, a rating, a cell button, an anchor, a header selection, a check box or radio
// button) before the base grid's press selects cells or starts sizing and moving. Anchors come
// from the data: only links the platform allows reach the shell, and a "CELL://" link only moves
// the focus inside the grid.
#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/CellScrollBarText.h"
#include "controls/grid/paint/MergedCell.h"
#include "controls/grid/base/FlagGuard.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

TShiftState TZozIvozedOrer::PressShift() const {
  if (KeyIsDown(VK_MENU)) return TShiftState{ssAlt};
  if (KeyIsDown(VK_SHIFT)) return TShiftState{ssShift};
  if (KeyIsDown(VK_CONTROL)) return TShiftState{ssCtrl};
  return TShiftState();
}

void TZozIvozedOrer::WMLButtonDown(TMessage& message) {
  const int X = message.XPos(), Y = message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  FPressedInGrid = true;
  FButtonHeld = true;
  FMoveStartAsked = false;
  FixedCellDown = true;
  FEditState.SpinButtonPressed(0);
  // The selection resizer's handle comes before every other zone.
  if (OnSelectionResizerHandle(X, Y)) {
    PressSelectionResizer(message, true);
    return;
  }
  // Touch scrolling takes hold of the rows on any cell but the focused one.
  if (PressTouchScroll(ACol, ARow, X, Y)) return;

  if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit() &&
      !Selection().Contains(ACol, ARow))
    SetEditingOption(false);
  if (OnCanClickCell) {
    bool allow = true;
    OnCanClickCell(this, ARow, ACol, allow);
    if (!allow) return;
  }
  if (CellHookSwitch()) {
    DoCellClickHook(ACol, ARow);
    return;
  }
  // The pointer was last seen over the handle.
  if (PointerZone() == 5) {
    PressSelectionResizer(message, false);
    return;
  }
  const TShiftState shift = KeyboardShift();
  // A press without Ctrl starts the disjunct cells over; the release lists what it selected.
  if (FMouseActions->DisjunctCellSelect() && !shift.Contains(ssCtrl) && ACol >= FixedCols() &&
      ARow >= FixedRows() && ACol < ColCount() && ARow < RowCount() && !IsFixed(ACol, ARow))
    ClearCellSelect();
  SetLookupText(String());
  FPressLeftCol = LeftCol();
  FPressedControl = {-1, -1};
  FOleDragArmed = false;
  FPressPoint = {X, Y};
  FPressCell = {ACol, ARow};
  FMovedDuringRelease = false;
  FSizedDuringRelease = false;

  NoteSizingCell(X, Y, ACol, ARow);
  // The list-view look draws the header under the pointer pressed from now on.
  if (FLook == TGridLook::glListView) RepaintIfFixed(FListViewHotCell);

  if (ACol < 0 || ARow < 0) {
    HideInplaceEdit();
    if (!FFixedRowAlways) TBaseGrid::Dispatch(message);
    return;
  }
  // The base cell of a merged range answers for the whole range.
  {
    const TPoint base = MergedDisplCell(*this, ACol, ARow);
    ACol = base.X;
    ARow = base.Y;
  }
  // A grid kept down to its header row has no cells for the zones to act on: its one row is
  // the base grid's alone (no header selection over rows that do not exist, no click).
  if (FFixedRowAlways && RowCount() == 1 && ARow == 0) {
    TBaseGrid::Dispatch(message);
    return;
  }
  // The editor this click may open puts its caret on the clicked character.
  if (FMouseActions->CaretPositioning()) EditOpenedByMouse = true;
  // A press on a hovered fixed border sizes that column or row and does nothing else.
  if (PressFixedSizing(X, Y)) return;
  const bool inFixed = ACol < FixedCols() || ARow < FixedRows();
  const bool declaredFixed = inFixed || IsFixed(ACol, ARow);
  if (declaredFixed) HideInplaceEdit();
  PressSpin(ACol, ARow, X, Y);
  if (PressSpinRefused(ACol, ARow)) return;
  if (!IsDesigningGrid() && ACol < ColCount() && ARow < RowCount()) {
    if (PressNode(ACol, ARow, X, Y)) return;
    if (PressRadio(ACol, ARow, X, Y)) return;
    // Column 0 of a grouped grid belongs to the groups: a press there is only reported, so it
    // neither selects nor takes a row along for a move.
    if (GroupColumn() >= 0 && ACol == 0 && ARow >= FixedRows() && !FMouseActions->RowSelect() &&
        !Options().Contains(goRowSizing)) {
      if (OnMouseDown) OnMouseDown(this, mbLeft, PressShift(), X, Y);
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      return;
    }
  }
  // Fixed cells as buttons: the pressed one shows sunken until the release raises it, and a
  // release over it clicks it.
  if (declaredFixed && FixedAsButtons() && Options().Contains(goFixedVertLine) &&
      Options().Contains(goFixedHorzLine)) {
    FPressedFixedButton = {ACol, ARow};
    FPressedControl = {ACol, ARow};
    RepaintVisibleCell(ACol, ARow);
  }
  if (PressOleDragSource(ACol, ARow, X, Y, message)) return;

  if (PressRating(ACol, ARow, X)) return;
  if (PressButton(ACol, ARow, X, Y)) return;
  if (ACol >= ColCount() || ARow >= RowCount()) {
    TBaseGrid::Dispatch(message);
    return;
  }
  if (PressDisjunct(ACol, ARow, message)) return;
  if (PressAnchor(ACol, ARow)) return;
  if (PressHeaderSelect(ACol, ARow, shift)) return;
  if (PressCheckBox(ACol, ARow, X, Y)) return;
  if (PressEditButton(ACol, ARow, X, Y)) return;

  const int real = GetRealCol(ACol);
  bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  if (editable) CheckCellEditable(real, ARow, editable);
  // A merged range is one cell: its borders are the range's.
  const TRect r = IsMergedCell(real, ARow) ? GetMergedCellRect(ACol, ARow) : CellRect(ACol, ARow);
  const TGridRect sel = Selection();
  const bool sameCell = PtInRect(r, TPoint{X, Y}) && sel == TGridRect{ACol, ARow, ACol, ARow};
  // A range may be started on a cell that cannot be edited: the editing option goes off before
  // the base grid sees the press, so that it selects rather than edits.
  const bool startSelecting =
      FMouseActions->RangeSelectAndEdit() && !sameCell && !declaredFixed && !editable;
  if (startSelecting) SetEditingOption(false);
  const bool fixedInside = declaredFixed && !inFixed;
  if (fixedInside) {
    // The last row under a fixed-last-row footer shows the footer's values: no cell to click.
    const bool footerRow = ARow == RowCount() - 1 && LastRowIsFooter();
    if (OnClickCell && !footerRow) OnClickCell(this, ARow, ACol);
    return;
  }
  // The base grid selects the cell under the point: a press on a covered cell of a merged range
  // is handed on just inside the base cell, so that the range's own cell takes the focus. A
  // program's OnMouseDown hears the point as pressed.
  if (!declaredFixed && IsMergedCell(real, ARow) && !OnMouseDown) {
    const TRect base = CellRect(ACol, ARow);
    if (!IsRectEmpty(base))
      message.LParam = PointToLParam(
          TPoint{UseRightToLeftAlignment() ? base.Right - 3 : base.Left + 2, base.Top + 2});
  }
  PressCellAtEdge(message, ACol, ARow);
  // With the range's base cell out of view (scrolled off, or the program hearing the point as
  // pressed) the base grid took the covered cell itself: under range selection nothing stops
  // it there, and the focus goes on to the base as every key's does.
  if (!declaredFixed && IsMergedCell(real, ARow)) MoveToBaseCell();
  // A press at a header's border starts sizing, not a click.
  const bool sizingPress = ARow < FixedRows() && Options().Contains(goColSizing) &&
                           (X - r.Left < 4 || r.Right - X < 4);
  if (!sizingPress && OnClickCell) OnClickCell(this, ARow, ACol);
  if (ValidatesEdits()) RememberCellValue(Col(), Row());
  // The base grid edits on a second press only when the release is on its focused cell; a merged
  // range is released as often over a covered cell, so the range opens its editor here.
  if (!declaredFixed && editable && IsMergedCell(real, ARow) &&
      (sameCell || FMouseActions->DirectEdit()) && Col() == ACol && Row() == ARow)
    ShowEditor();

  // Direct editing: one press on an editable normal cell opens its editor, as does a press on a
  // cell whose drop-down button shows in every cell. Not at the cell's vertical borders (they
  // size), not on check boxes, radios and buttons, and not when the focus was refused the cell.
  const bool hasCombo = FControlLook->DropDownAlwaysVisible() && HasComboBox(real, ARow);
  const bool comboOnDblClick = FMouseActions->EditOnDblClickOnly() && hasCombo;
  if (!declaredFixed && (FMouseActions->DirectEdit() || hasCombo) && (editable || comboOnDblClick) &&
      X - r.Left > 3 && r.Right - X > 3 && !IsCheckRadioButtonCell(real, ARow) && Col() == ACol &&
      Row() == ARow) {
    if (comboOnDblClick && !Options().Contains(goEditing)) {
      SetEditingOption(true);
      if (CanFocus()) SetFocus();
    }
    if (Options().Contains(goEditing)) {
      RememberCellValue(ACol, ARow);
      ShowEditor();
    }
  }
  if (startSelecting) SetGridState(gsSelecting);
}

// A press on a selected cell of a drag source keeps the selection and arms a drag, which a move
// past the threshold starts; a release without one selects the cell. Not at a column's sizing
// borders, and not on cell controls that take the press themselves.
bool TZozIvozedOrer::PressOleDragSource(int ACol, int ARow, int X, int Y, TMessage&) {
  if (ACol < FixedCols() || ACol >= ColCount() || ARow >= RowCount()) return false;
  if (!FDragDropSettings->OleDropSource() || Options().Contains(goEditing)) return false;
  const bool fixedRow = ARow < FixedRows();
  if (!(IsSelected(ACol, ARow) || (fixedRow && !EnhRowColMove()))) return false;
  const int real = GetRealCol(ACol);
  if (HasButton(real, ARow) || HasCheckBox(real, ARow)) return false;
  if (fixedRow && (FMouseActions->ColSelect() || FMouseActions->AllSelect())) return false;
  const TRect r = CellRect(ACol, ARow);
  if (Options().Contains(goColSizing) && (X - r.Left <= 3 || r.Right - X <= 3)) return false;
  if (CanFocus()) SetFocus();
  if (OnMouseDown) OnMouseDown(this, mbLeft, PressShift(), X, Y);
  FOleDragArmed = true;
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  return true;
}

// The spin buttons drawn in a cell step its value at once: the press notes which half was hit
// for the editor that opens on it.
void TZozIvozedOrer::PressSpin(int ACol, int ARow, int X, int Y) {
  if (IsDesigningGrid() || !FControlLook->SpinButtonsAlwaysVisible()) return;
  if (!HasSpinEdit(GetRealCol(ACol), ARow)) return;
  const TRect r = CellRect(ACol, ARow);
  const bool strip = UseRightToLeftAlignment() ? X < r.Left + 18 : X >= r.Right - 18;
  if (!strip) return;
  FEditState.SpinButtonPressed(Y > (r.Top + r.Bottom) / 2 ? -1 : 1);
}

// A press on another cell's spin buttons while an editor holds a value: the value is validated
// first, and a refused one keeps its editor open on its cell. The press then ends: no step is
// taken and the focus does not move.
bool TZozIvozedOrer::PressSpinRefused(int ACol, int ARow) {
  if (!FEditState.SpinUpPressed() && !FEditState.SpinDownPressed()) return false;
  if (!FEditState.EditStarted() || (ACol == Col() && ARow == Row())) return false;
  HideInplaceEdit();
  if (FEditState.LastEditValid() && !(EditorMode() || FEditState.EditActive())) return false;
  FEditState.SpinButtonPressed(0);
  return true;
}

// A node's glyph in column 0. In a header row it expands or contracts every node at once (with
// NodeAllExpandContract) and the press goes on; in a normal row it toggles its node and the press
// ends there, without selecting.
bool TZozIvozedOrer::PressNode(int ACol, int ARow, int X, int Y) {
  if (ACol != 0 || !IsNode(ARow) || !IsNodeGlyphHit(ARow, X)) return false;
  if (ARow < FixedRows()) {
    if (!FMouseActions->NodeAllExpandContract()) return false;
    TCellGraphic* header = GetCellGraphic(0, ARow);
    const bool contracted = header && header->CellBoolean;
    if (contracted)
      ExpandAll();
    else
      ContractAll();
    if (header) header->CellBoolean = !contracted;
    RepaintVisibleCell(0, ARow);
    return false;
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, PressShift(), X, Y);
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  const int realRow = RealOf(TDisplRow(ARow)).Index;
  bool allow = true;
  if (GetNodeState(ARow)) {
    if (OnBeforeExpandNode) OnBeforeExpandNode(this, ARow, realRow, allow);
    if (allow) {
      ExpandNode(realRow);
      if (OnExpandNode) OnExpandNode(this, ARow, realRow);
    }
  } else {
    if (OnBeforeContractNode) OnBeforeContractNode(this, ARow, realRow, allow);
    if (allow) {
      ContractNode(realRow);
      if (OnContractNode) OnContractNode(this, ARow, realRow);
    }
  }
  if (FMouseActions->MoveRowOnNodeClick() && ARow < RowCount()) SetRow(ARow);
  return true;
}

bool TZozIvozedOrer::PressRadio(int ACol, int ARow, int X, int Y) {
  if (!HasRadio(GetRealCol(ACol), ARow)) return false;
  if (!IsCellEditable(ACol, ARow) && !FControlLook->RadioAlwaysActive()) return false;
  HideInplaceEdit();
  const TRect r = CellRect(ACol, ARow);
  RadioCellClick(ACol, ARow, X - r.Left, Y - r.Top);
  if (CanFocus()) SetFocus();
  return true;
}

void TZozIvozedOrer::RadioCellClick(int ACol, int ARow, int X, int Y) {
  const int real = GetRealCol(ACol);
  TCellGraphic* g = GetCellGraphic(real, ARow);
  TStrings* items = GetRadioStrings(real, ARow);
  if (!g || !items) return;
  const int radio = FControlLook->ControlStyle() > AdvGrid::TControlStyle::csFlat
                        ? 16
                        : FControlLook->RadioSize();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  // The cell graphic's flag says whether the items stand side by side.
  const bool horizontal = g->CellBoolean;
  const int offset = horizontal ? X : Y;
  const int line = std::max(radio, canvas->TextHeight(u"gh"));
  int from = 0, hit = -1;
  for (int i = 0; i < items->Count() && hit < 0; ++i) {
    const int span = horizontal ? canvas->TextWidth(items->Strings(i)) + radio : line;
    if (offset >= from && offset < from + span) hit = i;
    from += span;
  }
  if (hit < 0) return;
  if (g->CellIndex == -1)
    SetCellText(real, ARow, items->Strings(hit));
  else
    g->CellIndex = hit;
  RepaintVisibleCell(ACol, ARow);
  if (OnRadioClick) OnRadioClick(this, real, ARow, hit);
  if (ACol >= FixedCols() && ARow >= FixedRows() && !IsFixed(ACol, ARow)) {
    SetRow(ARow);
    SetCol(ACol);
  }
}

// Disjunct rows and columns: a plain press starts a new set, Ctrl adds to it (or, on a member,
// takes it out at the release), Shift spans from the previous selection. The release makes the
// flags follow the selection the base grid made.
bool TZozIvozedOrer::PressDisjunct(int ACol, int ARow, TMessage& message) {
  FDeselectOnRelease = false;
  const bool ctrl = KeyIsDown(VK_CONTROL);
  const bool hotmail = ACol == 0 && FMouseActions->HotmailRowSelect();
  if (FMouseActions->DisjunctRowSelect() && ARow >= FixedRows() && !hotmail) {
    if (KeyIsDown(VK_SHIFT)) {
      const TGridRect previous = Selection();
      TBaseGrid::Dispatch(message);
      SetSelection({std::max(std::min(ACol, previous.Left), FixedCols()), std::min(ARow, previous.Top),
                    std::max(ACol, previous.Left), std::max(ARow, previous.Top)});
      return true;
    }
    if (ctrl || FMouseActions->DisjunctRowSelectNoCtrl()) {
      const int flagRow = FlagRowOf(TDisplRow(ARow));
      if (GetRowSelect(flagRow)) FDeselectOnRelease = true;
    } else {
      if (!KeyIsDown(VK_MENU)) ClearRowSelect();
    }
  }
  if (FMouseActions->DisjunctColSelect() && ACol >= FixedCols()) {
    if (ctrl) {
      if (GetColSelect(ACol)) FDeselectOnRelease = true;
    } else {
      ClearColSelect();
    }
  }
  return false;
}

bool TZozIvozedOrer::PressRating(int ACol, int ARow, int X) {
  const int real = GetRealCol(ACol);
  if (!HasRating(real, ARow) || !IsCellEditable(ACol, ARow)) return false;
  HideInplaceEdit();
  const TRect r = CellRect(ACol, ARow);
  // Half a star for every 9 pixels. The handler hears the half stars and decides before
  // anything is stored.
  double rate = std::trunc(std::max(X - r.Left, 0) / 9.0) / 2.0;
  if (!DoRatingChange(real, ARow, rate)) return true;
  SetCellFloat(real, ARow, rate);
  RepaintVisibleCell(ACol, ARow);
  return true;
}

bool TZozIvozedOrer::PressButton(int ACol, int ARow, int X, int Y) {
  const int real = GetRealCol(ACol);
  const bool button = HasButton(real, ARow);
  const bool expand = HasExpand(real, ARow);
  if (!button && !expand) return false;
  HideInplaceEdit();
  if (!IsFixed(ACol, ARow)) {
    // Only consulted: the focus does not go there, so no cell or row event may fire for it.
    TFlagGuard internal(FInternalMove);
    SelectCell(ACol, ARow);
  }
  const TPoint p{X, Y};
  const TRect box = button ? GetButtonRect(real, ARow) : GetExpandRect(real, ARow);
  if (PtInRect(box, p)) {
    SetButtonDown(real, ARow, true);
    FPressedControl = {ACol, ARow};
    SetMouseCapture(true);
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return true;
  }
  return false;
}

TRect TZozIvozedOrer::CellMarkupRect(int ACol, int ARow) {
  TCellPaintContext ctx;
  ctx.Col = ACol;
  ctx.RealCol = MergedContentCol(*this, ACol, ARow);
  ctx.Row = ARow;
  // The rectangle the paint hands a cell's content: inside the grid lines, or a fixed cell's
  // face less its edges.
  TRect r = GetMergedCellRect(ACol, ARow);
  const bool fixed = IsFixed(ACol, ARow) || ACol < FixedCols() || ARow < FixedRows();
  if (fixed) {
    r.Right -= 1;
    r.Bottom -= 2;
  } else {
    InflateRect(r, -GridLineWidth(), -GridLineWidth());
  }
  if (IsFixed(ACol, ARow)) {
    r.Left += GridLineWidth();
    r.Top += GridLineWidth();
  }
  // A scroll-bar cell's text stands left of its bar, scrolled up by the bar's position.
  r.Top -= CellScrollBarTextShift(*this, ctx.RealCol, ARow, r);
  // The row indicator and the editor buttons shown in every cell stand beside the text.
  const TCellSideParts sideParts = CellSideParts(ACol, ARow, fixed);
  r.Left += sideParts.IndicatorRoom;
  r.Right -= sideParts.ButtonsRoom();
  // Then the parts the paint lays out before the text: the graphic, the node indent, the glyphs.
  GetCellGraphicMetrics(ctx.RealCol, ARow, ctx);
  if (ctx.RealCol == 0 && IsNode(ARow)) {
    const TCellProperties* props = GetGridObject(0, ARow);
    ctx.GraphicWidth = (props ? props->NodeLevel() : 0) * 12 + 4;
  }
  CalcCellAlignment(ACol, ARow, ctx.HAlign, ctx.VAlign);
  ctx.FilterGlyph = ARow == FilterDropDownRow() && GetColumnFilter(ctx.RealCol, nullptr);
  TRect t = CellTextRoom(ctx, r);
  if (HasFilterEdit(ACol, ARow)) t.Left += 18;
  return CellMarkupRoom(ctx, t);
}

String TZozIvozedOrer::AnchorAtPoint(int ACol, int ARow, int X, int Y, bool& html,
                                     THtmlRenderResult* hitOut) {
  const int real = MergedContentCol(*this, ACol, ARow);
  const String text = GetCellText(real, ARow);
  html = AdvUtil::DetectTextFormat(text, EnableHTML()) == AdvUtil::tfMarkup;
  if (!html) return URLShow() && AdvUtil::IsUrlText(text) ? text : String();
  const TRect r = CellMarkupRect(ACol, ARow);
  THtmlRenderOptions options;
  options.HitTest = true;
  // Tested as the cell is drawn: in its reading order, wrapped only with EnhTextSize.
  options.BiDiMode = BiDiMode();
  options.WordWrap = MarkupWraps();
  options.XPos = X;
  options.YPos = Y;
  options.Images = GetCellImages(real, ARow);
  options.PictureContainer = FPictureContainer;
  options.UrlColor = URLColor();
  THtmlRenderResult result;
  // Measured in the font the cell is drawn in, not whatever the canvas last held.
  PrepareCellTextFont(Canvas(), ACol, ARow);
  const bool hit = RenderHtmlText(Canvas(), text, r, options, result);
  if (hitOut) *hitOut = result;
  return hit ? result.AnchorOut : String();
}

bool TZozIvozedOrer::PressAnchor(int ACol, int ARow) {
  const int real = GetRealCol(ACol);
  bool html = false;
  THtmlRenderResult hit;
  const String anchor = AnchorAtPoint(ACol, ARow, FPressPoint.X, FPressPoint.Y, html, &hit);
  if (!URLShow() && !html) return false;
  if (html && PressHtmlFormControl(ACol, ARow, hit)) return true;
  if (anchor.empty()) {
    const String text = GetCellText(real, ARow);
    if (html && AnsiUpperCase(text).find(u"<CONTROL") != String::npos) {
      if (OnClickCell) OnClickCell(this, ARow, ACol);
      HideInplaceEdit();
      FocusCell(ACol, ARow);
      return true;
    }
    return false;
  }
  bool autoHandle = true;
  if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, anchor, autoHandle);
  if (autoHandle) OpenAnchor(anchor);
  return true;
}

void TZozIvozedOrer::OpenAnchor(const String& anchor) {
  if (AnsiUpperCase(anchor).rfind(u"CELL://", 0) != 0) {
    // The shell opens only the links it allows; anything else does nothing.
    if (IsAllowedUrl(anchor))
      ShellExecute(HandleAllocated() ? Handle() : nullptr, u"open", anchor, String(), String(),
                   SW_SHOWNORMAL);
    return;
  }
  TPoint cell;
  if (!AdvUtil::ParseRowColRef(anchor.substr(7), cell)) return;
  // The reference comes from the data: one outside the grid's normal cells moves nothing.
  if (cell.X < FixedCols() || cell.X >= ColCount() || cell.Y < FixedRows() || cell.Y >= RowCount())
    return;
  SetRow(cell.Y);
  SetCol(cell.X);
  ScrollInView(cell.X, cell.Y);
}

bool TZozIvozedOrer::PressHeaderSelect(int ACol, int ARow, TShiftState shift) {
  const bool withShift = shift.Contains(ssShift);
  const TGridRect previous = Selection();
  if (ACol < FixedCols() && ARow < FixedRows() && FMouseActions->AllSelect() &&
      Options().Contains(goRangeSelect) && PointerZone() == 3) {
    if (CanFocus()) SetFocus();
    DoRowAccess(0, -1);
    DoRowAccess(1, RowCount() - 1);
    DoRowAccess(4, -1);
    TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    AdjustMouseSelection(all);
    SetSelection(all);
    DoExit();
    return true;
  }
  if (ACol < FixedCols() && ARow >= FixedRows() && FMouseActions->RowSelect() &&
      PointerZone() == 2) {
    // An editor this press took down leaves the focus in a hidden window of the grid or on the
    // form itself: the grid takes it back. A focus in another control stays there.
    if (HandleAllocated() && !Focused() && CanFocus()) {
      const HWND focus = GetFocus();
      TCustomForm* form = GetParentForm(this);
      const bool onForm = form && form->HandleAllocated() && focus == form->Handle();
      if (!focus || onForm || IsChild(Handle(), focus)) SetFocus();
    }
    if (FMouseActions->DisjunctCellSelect()) ClearCellSelect();
    const int top = withShift ? std::min(previous.Top, ARow) : ARow;
    const int bottom = withShift ? std::max(previous.Top, ARow) : ARow;
    SetSelection({FixedCols(), top, ColCount() - 1, bottom});
    DoExit();
    FHeaderSelectAnchor = ARow;
    return true;
  }
  if (ARow < FixedRows() && ACol >= FixedCols() && FMouseActions->ColSelect() &&
      Options().Contains(goRangeSelect) && PointerZone() == 1) {
    if (CanFocus()) SetFocus();
    if (FMouseActions->DisjunctCellSelect()) ClearCellSelect();
    int left = ACol, right = ACol;
    if (withShift) {
      if (ACol < previous.Left)
        right = previous.Right;
      else
        left = previous.Left;
    }
    SetSelection({left, FixedRows(), right, RowCount() - 1});
    DoExit();
    FHeaderSelectAnchor = ACol;
    return true;
  }
  return false;
}

bool TZozIvozedOrer::PressCheckBox(int ACol, int ARow, int X, int Y) {
  const int real = MergedContentCol(*this, ACol, ARow);
  bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  if (editable) CheckCellEditable(real, ARow, editable);
  const bool hotmail = ACol == 0 && FMouseActions->HotmailRowSelect();
  if (!editable && !FControlLook->CheckAlwaysActive() && !hotmail) return false;
  const bool radio = IsRadioButton(real, ARow);
  if (!HasCheckBox(real, ARow) && !radio) return false;
  if (!IsCheckBoxHit(real, ARow, X, Y)) return false;
  HideInplaceEdit();
  if (CanFocus()) SetFocus();
  bool state = true;
  if (radio) {
    ToggleRadioButton(real, ARow, false);
    if (OnRadioButtonClick) OnRadioButtonClick(this, real, ARow);
  } else {
    ToggleCheckBox(real, ARow, false);
    GetCheckBoxState(real, ARow, state);
  }
  if (FShowModified->Enabled()) {
    SetRowModified(ARow, true);
    RepaintVisibleCell(0, ARow);
  }
  // The row's box in column 0 picks the row: it becomes the selection, and its flag, which is the
  // box's state, was toggled with the box; a focused row left unpicked shows no selection.
  if (hotmail && ARow >= FixedRows()) {
    SetSelection({FixedCols(), ARow, ColCount() - 1, ARow});
    bool focusedPicked = false;
    GetCheckBoxState(0, Row(), focusedPicked);
    if (!focusedPicked) HideSelection();
  }
  if (!FNavigation->AlwaysEdit() && ACol >= FixedCols() && ARow >= FixedRows()) {
    SetRow(ARow);
    SetCol(ACol);
  }
  DoCheckBoxClick(real, ARow, state);
  // The header's check box sets every normal row's box of its column.
  if (ARow < FixedRows() && FMouseActions->CheckAllCheck() && !radio) {
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
      if (hotmail)
        SetRowSelect(FlagRowOf(TDisplRow(r)), state);
      else if (HasCheckBox(real, r))
        SetCheckBoxState(real, r, state);
    Invalidate();
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, PressShift(), X, Y);
  Click();
  return true;
}

// The click the grid makes itself is no press of the user's: the program's mouse handlers do not
// hear it.
void TZozIvozedOrer::SimulateClick(int ACol, int ARow, int inset) {
  const TRect r = CellRect(ACol, ARow);
  const int x = UseRightToLeftAlignment() ? r.Right - inset : r.Left + inset;
  struct THandlersAside {
    TMouseEvent& Down;
    TMouseEvent& Up;
    TMouseEvent SavedDown, SavedUp;
    THandlersAside(TMouseEvent& down, TMouseEvent& up)
        : Down(down), Up(up), SavedDown(std::move(down)), SavedUp(std::move(up)) {
      Down = nullptr;
      Up = nullptr;
    }
    ~THandlersAside() {
      Down = std::move(SavedDown);
      Up = std::move(SavedUp);
    }
    THandlersAside(const THandlersAside&) = delete;
    THandlersAside& operator=(const THandlersAside&) = delete;
  } aside(OnMouseDown, OnMouseUp);
  MouseDown(mbLeft, {}, x, r.Top + inset);
  MouseUp(mbLeft, {}, x, r.Top + inset);
}

// --- The selection resizer ----------------------------------------------------------------------

// The handle is a 6-pixel square inside the selection's bottom-right cell, at its outer corner:
// the corner the 4-pixel mark is drawn in.
bool TZozIvozedOrer::OnSelectionResizerHandle(int X, int Y) {
  if (!SelectionResizer() || !SelectionRectangle()) return false;
  const TGridRect sel = Selection();
  if (sel.Right < 0 || sel.Bottom < 0 || sel.Right >= ColCount() || sel.Bottom >= RowCount())
    return false;
  const TRect r = CellRect(sel.Right, sel.Bottom);
  if (IsRectEmpty(r)) return false;
  constexpr int kHandle = 6;
  const TRect handle = UseRightToLeftAlignment()
                           ? TRect{r.Left, r.Bottom - kHandle, r.Left + kHandle, r.Bottom}
                           : TRect{r.Right - kHandle, r.Bottom - kHandle, r.Right, r.Bottom};
  return PtInRect(handle, TPoint{X, Y});
}

void TZozIvozedOrer::PressSelectionResizer(TMessage& message, bool baseUnlessRange) {
  const int X = message.XPos(), Y = message.YPos();
  SetGridState(gsSelecting);
  CopyToClipboard();
  // The copy may have widened the selection over merged cells: that is what is dragged.
  FSelectionResize.Origin = Selection();
  FSelectionResize.Active = true;
  const bool editing = Options().Contains(goEditing);
  const bool basePress = !editing && !(baseUnlessRange && FMouseActions->RangeSelectAndEdit());
  if (basePress) {
    TBaseGrid::Dispatch(message);
  } else {
    // Without the base press nothing else holds the pointer for the release.
    SetMouseCapture(true);
  }
  // The base press moved the selection to the pressed cell: it goes back with its top-left as
  // the anchor, so that the moves stretch it from there; the focused cell is the corner the
  // handle is on, as the base grid keeps the focus at the stretched corner.
  SetSelection(FSelectionResize.Origin);
  if (GridState() != gsSelecting) SetGridState(gsSelecting);
  MouseMove(TShiftState(), X, Y);
  message.Result = 1;
}

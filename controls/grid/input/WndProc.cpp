// The string grid's window procedure: the posted editing-done message, the border after the
// non-client paint, theme changes, editor notifications, the mouse wheel and middle-button
// panning. Everything else goes on to the base grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/graphics/AdvStyleIF.h"
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/EditLink.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/editing/RichEdit.h"
#include "controls/grid/input/FocusRules.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramResources.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The window timer the grid's idle handling runs on; it must not outlive the window.
constexpr UINT_PTR kGridIdleTimerId = 111;
// The pointer must leave a square of this half-width round the press before panning moves.
constexpr int kPanDeadZone = 5;

// The pan cursor for a direction: V and H are -1, 0 or +1 (up and left negative).
int PanCursorId(int v, int h) {
  static constexpr int ids[3][3] = {
      {8006, 8004, 8005},  // up-left, up, up-right
      {8002, 8000, 8003},  // left, rest, right
      {8008, 8001, 8007},  // down-left, down, down-right
  };
  return ids[v + 1][h + 1];
}

// The sign of the pointer's distance from the press along one axis, with the dead zone.
int PanDirection(int position, int start) {
  if (position < start - kPanDeadZone) return -1;
  if (position > start + kPanDeadZone) return 1;
  return 0;
}

// Set for the lifetime of the scope, cleared also when an exception leaves it.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void TZozIvozedOrer::InitWheel() {
  FWheelMessage = static_cast<int>(WM_MOUSEWHEEL);
  UINT lines = 3;
  if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  FWheelScrollLines = static_cast<int>(lines);
}

void TZozIvozedOrer::DoEditingDone(int realCol, int row) {
  if (OnEditingDone) OnEditingDone(this);
  FEditState.EditorGone();
  if (HandleAllocated())
    PostMessage(Handle(), static_cast<UINT>(RegisteredEditDoneMessage()),
                static_cast<WPARAM>(realCol), static_cast<LPARAM>(row));
}

void TZozIvozedOrer::WndProc(TMessage& message) {
  if (message.Msg == WM_DESTROY && !IsDesigningGrid()) {
    if (AutoThemeAdapt()) GetThemeNotifier(this)->UnRegisterWindow(Handle());
    KillTimer(Handle(), kGridIdleTimerId);
    if (FPanning) StopPanning();
  }
  if (IsDestroyingGrid()) {
    TBaseGrid::WndProc(message);
    return;
  }

  if (static_cast<int>(message.Msg) == RegisteredEditDoneMessage()) {
    if (OnEditCellDone)
      OnEditCellDone(this, static_cast<int>(message.WParam), static_cast<int>(message.LParam));
    if (FMouseActions->EditOnDblClickOnly()) {
      HideEditor();
      FEditState.EditorGone();
      SetOptions(Options() >> goEditing);
    }
  }

  switch (message.Msg) {
    case WM_CANCELMODE:
      // A window shown during a header move (a modal form, an error box) takes the capture: the
      // move ends with nothing moved, its floating header, arrows and drag cursor gone.
      if (FMoveShown && (GridState() == gsColMoving || GridState() == gsRowMoving)) {
        EndMoveFeedback();
        CancelGridState();
        FButtonHeld = false;
      }
      break;
    case WM_THEMECHANGED:
    case WM_OFFICETHEMECHANGE:
      if (AutoThemeAdapt()) AdaptToTheme();
      break;
    case WM_NCPAINT:
      TBaseGrid::WndProc(message);
      if (FUpdateCount == 0) PaintBorder();
      message.Result = 0;
      return;
    case WM_COMMAND: {
      if (StoreTypedText(message)) return;
      auto* source = reinterpret_cast<HWND>(message.LParam);
      const bool fromChild = source && (!HandleAllocated() || source != Handle());
      // Notifications of the grid's child controls go back to them once.
      if (fromChild) SendMessage(source, message.Msg, message.WParam, message.LParam);
      RelayComboNotification(message);
      break;
    }
    default:
      break;
  }

  if (FWheelMessage != 0) {
    if (HandlePanning(message)) return;
    if (!FPanning && static_cast<int>(message.Msg) == FWheelMessage && HandleWheel(message))
      return;
  }

  // The base grid moves the focus without this grid's SetRow (the wheel's own step, a press):
  // the synchronised grid follows the row it reached.
  const int rowBefore = Row();
  TBaseGrid::WndProc(message);
  if (Row() != rowBefore && FSyncGrid->SelectionRow() && !IsDestroyingGrid()) FollowInSyncGrid();
  if (message.Msg == WM_SETFOCUS && !PopupLinkDeactivated && ShowEditorOnFocus(message))
    message.Result = 0;
  // The class library closed the editor (Escape, the focus left): its ring goes with it.
  if (FFocusFrameShown && !EditorMode()) HideFocusHelper();
  // Scroll bars: sizes and the first paint set the proportional thumbs and the forced bars.
  switch (message.Msg) {
    case WM_PAINT:
    case WM_SIZE:
    case WM_LBUTTONUP:
    case CM_UIACTIVATE:
      if (FScrollProportional && (message.Msg != WM_PAINT || !FProportionalPainted)) {
        FProportionalPainted = message.Msg == WM_PAINT || FProportionalPainted;
        UpdateVertProportionalScroll();
        UpdateHorzProportionalScroll();
      }
      if (message.Msg == WM_SIZE) UpdateScrollBarVisibility(false);
      break;
    default: break;
  }
}

// --- Editor hand-back ----------------------------------------------------------------------------

void TZozIvozedOrer::ShowInplaceEdit() {
  if (IsCheckRadioButtonCell(GetRealCol(Col()), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  FEditState.EditStartText = GetCellDisplayText(Col(), Row());
  ShowEditor();
}

void TZozIvozedOrer::HideInplaceEdit() {
  // A special editor is active without the class library's editor mode.
  if (!EditorMode() && !FEditState.EditActive()) return;
  HideEditor();
  HideCellEditor(Col(), Row());
  if (FFocusFrameShown) HideFocusHelper();
  FEditState.EditorGone();
  SelectCell(Col(), Row());
}

// --- The wheel -----------------------------------------------------------------------------------

// True when the message ends here.
bool TZozIvozedOrer::HandleWheel(TMessage& message) {
  HideCellScrollBar();
  const TPoint screen = message.Pos();
  if (FMouseActions->WheelActive() == TWheelActive::waMouseOver) {
    TRect client = ClientRect();
    const TPoint origin = ClientToScreen({0, 0});
    OffsetRect(client, origin.X, origin.Y);
    if (!PtInRect(client, screen)) return true;
  }
  // A parent that answers takes the turn; the class library's handling still follows.
  if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam) != 0)
    return false;

  const bool towardsUser = message.WheelDelta() < 0;
  const TShiftState shift = KeysToShiftState(message.Keys());
  if (shift.Contains(ssCtrl) && IntelliZoom()) {
    const int steps = towardsUser ? FWheelScrollLines : -FWheelScrollLines;
    FZoomStep = std::clamp(FZoomStep + steps, -10, 10);
    AutoSizeCells(true, 4, 4);
    return false;
  }
  if (!EnableWheel()) return false;
  if (FixedRowAlways() && RowCount() == 1) return true;

  const TWheelAction action = FMouseActions->WheelAction();
  const int increment = FMouseActions->WheelIncrement();
  const bool disjunct = FMouseActions->DisjunctRowSelect();
  int target = Row();
  int step = increment < 1 ? FWheelScrollLines : increment;
  if (action == TWheelAction::waScroll) {
    if (towardsUser) {
      if (TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + step);
    } else {
      step = std::min(step, TopRow() - FixedRows());
      if (TopRow() > FixedRows()) SetTopRow(TopRow() - step);
    }
  } else {
    target = towardsUser ? Row() + step : Row() - step;
  }
  const TGridFocusRules rules(*this);
  const int lastRow = rules.LastRow();
  target = std::clamp(target, FixedRows(), std::max(FixedRows(), lastRow));
  // The wheel's step lands where a key's would: on the nearest row at or past it that may hold
  // the focus (a disabled row never does).
  if (action == TWheelAction::waMoveSelection && target != Row()) {
    const int row = rules.RowToward(target, towardsUser ? 1 : -1);
    if (row >= 0) target = row;
  }
  if (Col() >= ColCount() && Row() >= RowCount()) {
    FocusCell(ColCount() - 1, RowCount() - 1);
  } else if (Col() >= ColCount()) {
    SetCol(ColCount() - 1);
  } else if (Col() < FixedCols() && FixedCols() < ColCount()) {
    SetCol(FixedCols());
  }

  const TGridRect before = Selection();
  if (target >= FixedRows() && target <= lastRow) {
    const int leftCol = LeftCol();
    ++FUpdateCount;
    if (disjunct && action == TWheelAction::waMoveSelection) ClearRowSelect();
    if (action == TWheelAction::waMoveSelection) {
      SetRow(target);
      // A refused move goes half the way instead.
      if (Row() != target) {
        SetRow(Row() + static_cast<int>(std::lround((target - Row()) / 2.0)));
        if (!towardsUser && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      }
    }
    if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) SetLeftCol(leftCol);
    FUpdateCount = 0;
  }

  bool allow = true;
  CanWheelScroll(allow);
  if ((increment != 0 || disjunct) && allow) {
    message.Result = 1;
    bool handled = false;
    TMouseWheelUpDownEvent& event = towardsUser ? OnMouseWheelDown : OnMouseWheelUp;
    if (event) event(this, KeyboardStateToShiftState(), ScreenToClient(screen), handled);
  }
  const TGridRect now = Selection();
  if (now != before) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  return increment != 0 && allow;
}

bool TZozIvozedOrer::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (FMouseActions->WheelAction() == TWheelAction::waScroll || !EnableWheel()) {
    bool handled = false;
    if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
  }
  const bool directEdit = FMouseActions->DirectEdit();
  FMouseActions->SetDirectEdit(false);
  const bool editing = EditorMode();
  bool result;
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
    const int leftCol = LeftCol();
    BeginUpdate();
    result = TBaseGrid::DoMouseWheelDown(shift, mousePos);
    EndUpdate();
    SetLeftCol(leftCol);
  } else {
    result = TBaseGrid::DoMouseWheelDown(shift, mousePos);
    if (editing && CanFocus()) SetFocus();
  }
  FMouseActions->SetDirectEdit(directEdit);
  return result;
}

bool TZozIvozedOrer::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (FMouseActions->WheelAction() == TWheelAction::waScroll || !EnableWheel()) {
    bool handled = false;
    if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
  }
  const bool directEdit = FMouseActions->DirectEdit();
  FMouseActions->SetDirectEdit(false);
  const bool editing = EditorMode();
  bool result = true;
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
    const int leftCol = LeftCol();
    BeginUpdate();
    result = TBaseGrid::DoMouseWheelUp(shift, mousePos);
    EndUpdate();
    SetLeftCol(leftCol);
  } else if (Row() < RowCount() && Col() < ColCount()) {
    result = TBaseGrid::DoMouseWheelUp(shift, mousePos);
    if (editing && CanFocus()) SetFocus();
  }
  FMouseActions->SetDirectEdit(directEdit);
  return result;
}

// --- Panning -------------------------------------------------------------------------------------

// True when the message ends here: only the pan timer's tick. The presses and keys that start
// and end panning go on to the base grid.
bool TZozIvozedOrer::HandlePanning(TMessage& message) {
  switch (message.Msg) {
    case WM_TIMER:
      if (FPanning && message.WParam == kPanTimerId && IntelliPan() != TIntelliPan::ipNone) {
        PanTick();
        return true;
      }
      return false;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (FPanning) {
        StopPanning();
      } else if (message.Msg == WM_MBUTTONDOWN && IntelliPan() != TIntelliPan::ipNone &&
                 RowCount() > FixedRows()) {
        StartPanning(message);
      }
      return false;
    // A press soon after another comes as a double click: it ends panning all the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_KEYDOWN:
      if (FPanning) StopPanning();
      return false;
    default:
      return false;
  }
}

void TZozIvozedOrer::StartPanning(TMessage& message) {
  if (!FPanCursor) FPanCursor = LoadCursor(HInstance, kPanCursorRest);
  FCursorBeforePan = ::SetCursor(FPanCursor);
  FPanning = true;
  SetTimer(Handle(), kPanTimerId, kPanInterval, nullptr);
  FPanStart = {static_cast<int16_t>(message.LParamLo()), static_cast<int16_t>(message.LParamHi())};
  SetCapture(Handle());
  SetShowHint(false);
  DrawPanMarker();
}

void TZozIvozedOrer::StopPanning() {
  if (GetCapture() == Handle()) ReleaseCapture();
  KillTimer(Handle(), kPanTimerId);
  ::SetCursor(FCursorBeforePan);
  SetShowHint(true);
  FPanning = false;
  ErasePanMarker();
}

void TZozIvozedOrer::DrawPanMarker() {
  if (!HandleAllocated()) return;
  const char16_t* name = IntelliPan() == TIntelliPan::ipVertical     ? u"INTLI3"
                         : IntelliPan() == TIntelliPan::ipHorizontal ? u"INTLI2"
                                                                      : u"INTLI1";
  TRasterImage image;
  if (!FindResourceImage(name, image)) return;
  TBitmap marker;
  marker.LoadFromRaster(image);
  marker.SetTransparent(true);
  // What a scroll left to repaint is painted first, so the anchor stays on top of it.
  Update();
  Canvas()->Draw(FPanStart.X, FPanStart.Y, &marker);
}

void TZozIvozedOrer::ErasePanMarker() {
  if (!HandleAllocated()) return;
  const TRect r{FPanStart.X, FPanStart.Y, FPanStart.X + 32, FPanStart.Y + 32};
  InvalidateRect(Handle(), &r, false);
}

void TZozIvozedOrer::SetPanCursor(int id) {
  ::SetCursor(id == kPanCursorRest ? FPanCursor : LoadCursor(HInstance, id));
}

void TZozIvozedOrer::PanTick() {
  TPoint pointer;
  GetCursorPos(&pointer);
  pointer = ScreenToClient(pointer);
  int v = PanDirection(pointer.Y, FPanStart.Y);
  int h = PanDirection(pointer.X, FPanStart.X);
  if (IntelliPan() == TIntelliPan::ipHorizontal) v = 0;
  if (IntelliPan() == TIntelliPan::ipVertical) h = 0;

  const TGridRect before = Selection();
  const int lastRow = std::max(FixedRows(), RowCount() - FFixedFooters - 1);
  const int lastCol = std::max(FixedCols(), ColCount() - FFixedRightCols - 1);
  if (Row() < FixedRows() || Row() > lastRow) SetRow(std::clamp(Row(), FixedRows(), lastRow));
  if (Col() < FixedCols() || Col() > lastCol) SetCol(std::clamp(Col(), FixedCols(), lastCol));

  // The anchor does not travel with the cells under it.
  if (h != 0 || v != 0) ErasePanMarker();
  if (FMouseActions->WheelAction() == TWheelAction::waScroll) {
    const int maxLeft = std::max(FixedCols(), ColCount() - VisibleColCount());
    const int maxTop = std::max(FixedRows(), RowCount() - VisibleRowCount());
    if (h != 0) SetLeftCol(std::clamp(LeftCol() + h, FixedCols(), maxLeft));
    if (v != 0) SetTopRow(std::clamp(TopRow() + v, FixedRows(), maxTop));
  } else {
    // The fixed rows and columns hold no data: the focus stays below and right of them.
    if (h != 0) SetCol(std::clamp(Col() + h, FixedCols(), lastCol));
    if (v != 0) SetRow(std::clamp(Row() + v, FixedRows(), lastRow));
  }
  SetPanCursor(PanCursorId(v, h));
  DrawPanMarker();
  const TGridRect after = Selection();
  if (after != before) DoSelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

// --- Scrolling and the controls in cells ---------------------------------------------------------

// The controls in cells and the footer strip follow scrolling.
void TZozIvozedOrer::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  // The frame drawn round a selection of several rows moves with the rows.
  if (FSelectionRectangle && Selection().Bottom > Selection().Top) Invalidate();
  // Only the normal editor scrolls with its cell; the others are taken down.
  if (FEditState.EditActive() && FEditState.ActiveEditorType != TEditorType::edNormal)
    HideInplaceEdit();
  UpdateCellControls(false);
  // A scroll-bar cell out of view when a row or column was sized takes its range on coming in.
  UpdateScrollBarCells();
  RepaintFloatingFooter();
  // Scroll bars: the metro thumbs move, and the class library's scroll range is put back over
  // the proportional thumbs.
  // They are painted at once: the grid's own repaint leaves the children's area alone.
  for (TScrollControl* bar : FScrollControls)
    if (bar) bar->Repaint();
  UpdateProportionalScroll();
  FollowScrollInSyncGrid();
}

void TZozIvozedOrer::UpdateCellControls(bool rebuild) {
  // A grid going away places nothing: the controls' owner may have freed them already.
  if (!HandleAllocated() || IsDestroyingGrid()) return;
  // The scroll-bar cells' bar goes with the cell it serves, and away with it out of view.
  if (FCellScrollBar && FCellScrollBar->Visible()) {
    const TPoint served = FCellScrollBarCell;
    HideCellScrollBar();
    if (served.X >= 0 && served.Y >= 0 && !IsRectEmpty(CellRect(served.X, served.Y)))
      PlaceCellScrollBar(served.X, served.Y);
  }
  // Rebuild: the cells are looked at afresh, a control a program set in a cell's properties
  // included.
  if (rebuild) ReindexCellControls();
  PlaceCellControls();
}

// --- The combo editor's notifications -------------------------------------------------------------

void TZozIvozedOrer::FireComboChange(int itemIndex) {
  TGridCombo* combo = FGridCombo;
  TStrings* items = combo->Items();
  const bool listed = itemIndex >= 0 && itemIndex < items->Count();
  const String selection = listed ? items->Strings(itemIndex) : combo->Text();
  const int realCol = GetRealCol(Col());
  if (OnComboChange) OnComboChange(this, realCol, Row(), itemIndex, selection);
  if (OnComboObjectChange)
    OnComboObjectChange(this, realCol, Row(), itemIndex, selection,
                        listed ? items->Objects(itemIndex) : nullptr);
}

void TZozIvozedOrer::RelayComboNotification(const TMessage& message) {
  const auto source = reinterpret_cast<HWND>(message.LParam);
  if (!source) return;
  const WORD code = message.WParamHi();
  TGridCombo* combo = FGridCombo;
  const bool fromCombo = combo && combo->HandleAllocated() && source == combo->Handle();
  bool reported = false;
  if (fromCombo && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && FEditState.EditActive()) {
    FireComboChange(combo->ItemIndex());
    combo->ChangeReported();
    reported = true;
  } else if (!fromCombo && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) && OnComboChange &&
             FEditState.EditLink && FEditState.EditLink->GetEditControl() &&
             FEditState.EditLink->GetEditControl()->HandleAllocated() &&
             source == FEditState.EditLink->GetEditControl()->Handle()) {
    // A link's own combo: its choice as the control reports it.
    const auto index = static_cast<int>(SendMessage(source, CB_GETCURSEL, 0, 0));
    String selection;
    if (index >= 0) {
      const auto length = static_cast<int>(SendMessage(source, CB_GETLBTEXTLEN, index, 0));
      if (length > 0) {
        selection.resize(static_cast<size_t>(length) + 1);
        SendMessage(source, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(selection.data()));
        selection.resize(static_cast<size_t>(length));
      }
    }
    OnComboChange(this, Col(), Row(), index, selection);
    reported = true;
  }
  if (fromCombo && code == CBN_CLOSEUP) {
    if (FMouseActions->DirectComboClose()) {
      // The chosen item ends the edit at once.
      const int index = combo->ItemIndex();
      if (index >= 0 && index < combo->Items()->Count())
        combo->SetText(combo->Items()->Strings(index));
      FireComboChange(index);
      FEditState.ActiveEditorType = TEditorType::edComboEdit;
      FEditState.EditorShown();
      const bool directEdit = FMouseActions->DirectEdit();
      FMouseActions->SetDirectEdit(false);
      try {
        HideInplaceEdit();
        if (CanFocus()) SetFocus();
      } catch (...) {
        FMouseActions->SetDirectEdit(directEdit);
        throw;
      }
      FMouseActions->SetDirectEdit(directEdit);
    }
    DoComboCloseUp(Col(), Row());
  }
  if (fromCombo && code == CBN_DROPDOWN) DoComboDropDown(Col(), Row());
  // A typed change of any combo is reported once, by its text.
  if (code == CBN_EDITCHANGE && !reported && OnComboChange) {
    const String text = combo ? combo->Text() : String();
    OnComboChange(this, Col(), Row(), -1, text);
  }
}

// --- The editor on the focus ----------------------------------------------------------------------

bool TZozIvozedOrer::ShowEditorOnFocus(const TMessage& message) {
  // Opening the editor moves the focus itself; that move opens nothing more.
  if (FOpeningOnFocus || IsDestroyingGrid()) return false;
  const int col = Col(), row = Row();
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  if (HasCheckBox(GetRealCol(col), row)) return false;
  if (FRichEditEditor && FRichEditEditor->Visible()) HideInplaceEdit();
  if (!FNavigation->AlwaysEdit()) return false;
  bool editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  if (editable) CheckCellEditable(GetRealCol(col), row, editable);
  const bool visible = col >= FixedCols() && row >= FixedRows() && col >= LeftCol() &&
                       col < LeftCol() + VisibleColCount() && row >= TopRow() &&
                       row < TopRow() + VisibleRowCount();
  if (!editable || !visible) return false;
  if (TInplaceEdit* editor = InplaceEditor()) {
    // The default editor handing the focus back has just ended its edit.
    const auto lost = reinterpret_cast<HWND>(message.WParam);
    if (editor->HandleAllocated() && lost == editor->Handle()) return false;
    if (GridState() == gsColMoving || GridState() == gsRowMoving) return false;
    if (FEditState.EditActive() && FEditState.ActiveEditorType == TEditorType::edCustom)
      return false;
  } else if (!HasComboBox(col, row) || FMouseActions->DirectEdit() ||
             FControlLook->DropDownAlwaysVisible()) {
    return false;
  }
  TFlagScope opening(FOpeningOnFocus);
  ShowInplaceEdit();
  return true;
}

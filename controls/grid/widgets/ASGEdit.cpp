// TAsgEditBtn and TAsgUnitEditBtn: the button, keys, layout and the unit menu.
#include "controls/grid/widgets/ASGEdit.h"

#include "controls/common/AsgEditLayout.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"

// --- The edit with a button ----------------------------------------------------------------------

TAsgEditBtn::TAsgEditBtn(TComponent* owner) : TAsgButtonEdit<TCustomMaskEdit>(owner) {
  SetText(u"0");
}

// Both Ctrl keys answer to VK_CONTROL, and Alt is tested as its left and right keys. Windows uses
// Alt+F4 and Ctrl+F4 to close windows, so those presses must not also click the button.
bool TAsgEditBtn::F4Clicks() const {
  return !KeyIsDown(VK_CONTROL) && !KeyIsDown(VK_LMENU) && !KeyIsDown(VK_RMENU);
}

void TAsgEditBtn::SetEditRect() {
  const int margin = BorderStyle() == bsNone ? 3 : 1;
  // Reads the button's current width, so Layout places the button first. With an inner width of
  // 120, a button of 18 and a unit space of 20, right is 120 - 18 - 5 - 20 = 77, then 74; without
  // units it is 97.
  int right = AsgEditLayout::InnerWidth(this) - Button()->Width() - 5 - FUnitSpace;
  if (FUnitSpace > 0) right -= 3;
  AsgEditLayout::SetFormattingRect(this, margin, margin, right,
                                   AsgEditLayout::InnerHeight(this) + 1);
}

// --- The edit with units -------------------------------------------------------------------------

TAsgUnitEditBtn::TAsgUnitEditBtn(TComponent* owner)
    : TAsgEditBtn(owner), FUnits(std::make_unique<TStringList>()) {
  FUnitSpace = 20;
  SetRightAlign(true);
}

void TAsgUnitEditBtn::SetUnits(TStrings* value) {
  if (value) FUnits->Assign(value);
}

void TAsgUnitEditBtn::SetUnitID(const String& value) {
  FUnitID = value;
  Invalidate();
}

void TAsgUnitEditBtn::SetUnitSpace(int value) {
  // The button keeps its place, so only the text's right limit is set again; the repaint is needed
  // because UnitRect moves with the space too.
  FUnitSpace = value;
  SetEditRect();
  Invalidate();
}

String TAsgUnitEditBtn::GetTextWithUnit() { return Text() + FUnitID; }

void TAsgUnitEditBtn::SetTextWithUnit(const String& s) {
  // The longest unit the text ends with wins, so "cm" is not read as "m" after a "c".
  int best = -1;
  for (int i = 0; i < FUnits->Count(); ++i) {
    const String& unit = FUnits->Strings(i);
    // An empty unit would match every text, and a unit longer than the text would make the
    // unsigned subtraction below wrap.
    if (unit.empty() || unit.size() > s.size()) continue;
    if (s.compare(s.size() - unit.size(), unit.size(), unit) != 0) continue;
    if (best < 0 || unit.size() > FUnits->Strings(best).size()) best = i;
  }
  if (best < 0) return;
  const String& unit = FUnits->Strings(best);
  // With units "m" and "cm", "12cm" matches both; the longer one wins, leaving the text "12" and
  // the unit "cm".
  SetText(s.substr(0, s.size() - unit.size()));
  SetUnitID(unit);
}

void TAsgUnitEditBtn::ClickButton(TObject*) {
  if (OnClickBtn) OnClickBtn(this);
  HMENU menu = CreatePopupMenu();
  // Command ids start at 1 and Dispatch takes the 1 off again. The list is read after OnClickBtn,
  // so units changed by the handler appear in this menu.
  for (int i = 1; i <= FUnits->Count(); ++i)
    InsertMenu(menu, static_cast<UINT>(-1), MF_BYPOSITION, static_cast<UINT_PTR>(i),
               FUnits->Strings(i - 1));
  TPoint p = ClientToScreen({0, 0});
  TrackPopupMenu(menu, TPM_LEFTBUTTON, p.X + ClientWidth() - 15, p.Y + ClientHeight(), 0,
                 Handle(), nullptr);
  DestroyMenu(menu);
}

void TAsgUnitEditBtn::Dispatch(TMessage& message) {
  // A menu choice arrives with LParam 0, while a control's notification carries its window handle
  // there.
  if (message.Msg == WM_COMMAND && message.LParam == 0) {
    if (message.WParamHi() == EN_CHANGE) return;
    const int id = message.WParamLo();
    if (id < 1 || id > FUnits->Count()) return;
    const String& unit = FUnits->Strings(id - 1);
    // Compared before SetUnitID overwrites FUnitID; choosing the current unit again raises no
    // event.
    const bool changed = FUnitID != unit;
    SetUnitID(unit);
    if (changed && OnUnitChanged) OnUnitChanged(this, FUnitID);
    return;
  }
  TAsgEditBtn::Dispatch(message);
}

TRect TAsgUnitEditBtn::UnitRect() {
  const int edge = AsgEditLayout::EdgeOffset(this);
  const int right = AsgEditLayout::InnerWidth(this) - (Button()->Width() + 3);
  return {edge + right - FUnitSpace, edge + 2, edge + right,
          edge + AsgEditLayout::InnerHeight(this)};
}

void TAsgUnitEditBtn::Paint() {
  TAsgEditBtn::Paint();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  TRect r = UnitRect();
  DrawText(canvas->Handle(), FUnitID, r, DT_EDITCONTROL);
}

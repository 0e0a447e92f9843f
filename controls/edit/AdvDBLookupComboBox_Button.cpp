// TAdvDBLookupComboBox: the arrow button at its right edge and the edit's text area beside it.
#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/WinApi.h"

TDropGridListButton::TDropGridListButton(TComponent* owner) : TSpeedButton(owner) {
  SetCursor(crArrow);
  Glyph()->LoadFromResourceName(nullptr, u"AC_ARROW_DOWN");
}

void TDropGridListButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDownHook) OnMouseDownHook(this);
  TSpeedButton::MouseDown(button, shift, x, y);
}

void TDropGridListButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      FHot = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      FHot = false;
      Invalidate();
      break;
    default:
      break;
  }
  TSpeedButton::Dispatch(message);
}

void TAdvDBLookupComboBox::PlaceButton() {
  if (!FButton) return;
  // The button fills the right end of the client area; the text stops 3 pixels short of it.
  const int client = HandleAllocated() ? ClientHeight() : Height() - 4;
  const bool bordered = BorderStyle() != bsNone;
  FButton->SetBounds(Width() - 21, 0, 17, bordered ? client : client + 2);
  if (!HandleAllocated()) return;
  const int inset = bordered ? 1 : 2;
  TRect text{inset, inset, FButton->Left() - 3, client + 1};
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
}

void TAdvDBLookupComboBox::ButtonMouseDown() {
  if (!FClosed) {
    FButtonNote = true;
    CloseLookupDropDown();
  }
}

void TAdvDBLookupComboBox::ButtonClick() {
  if (CanFocus() && !Focused()) SetFocus();
  if (FClosed && !FButtonNote) ShowLookupDropDown(true);
  FButtonNote = false;
  if (OnClickBtn) OnClickBtn(this);
}

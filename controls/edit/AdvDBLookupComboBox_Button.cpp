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
  // The button fills the right end of the area inside the frame; the text stops 3 pixels short
  // of it. The edit draws its sunken frame inside its own client area (a bevel round the
  // control only makes that area smaller), so the button and the text keep clear of that
  // frame and the button never covers the frame's lines.
  const bool bordered = BorderStyle() != bsNone;
  const int clientWidth = HandleAllocated() ? ClientWidth() : Width() - 4;
  const int client = HandleAllocated() ? ClientHeight() : Height() - 4;
  const int frame = bordered && HandleAllocated() ? GetSystemMetrics(SM_CXEDGE) : 0;
  const int inside = client - 2 * frame;
  FButton->SetBounds(clientWidth - frame - 17, frame, 17, bordered ? inside : inside + 2);
  if (!HandleAllocated()) return;
  const int inset = (bordered ? 1 : 2) + frame;
  TRect text{inset, inset, FButton->Left() - 3, client - frame + (frame > 0 ? 0 : 1)};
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

// TAsgEditButton and its painted face TAdvSpeedButton.
#include "controls/graphics/AdvXPVS.h"
#include "controls/grid/widgets/ASGEdit.h"
#include "platform/gdi/Gdi.h"

// --- The face ------------------------------------------------------------------------------------

TAdvSpeedButton::TAdvSpeedButton(TAsgEditButton* owner) : TEditButtonFace(owner), FOwner(owner) {}

void TAdvSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  TRect r{0, 0, Width(), Height()};
  const bool pressed = State() == bsDown || State() == bsExclusive;
  bool painted = false;
  if (FOwner->ButtonColor != clNone) {
    if (!Flat()) SetFlat(true);
    TColor fill = FOwner->ButtonColor;
    // The later test wins: pressed outranks hot, and a state whose colour is clNone keeps the fill
    // chosen before it.
    if (Hot() && FOwner->ButtonColorHot != clNone) fill = FOwner->ButtonColorHot;
    if (pressed && FOwner->ButtonColorDown != clNone) fill = FOwner->ButtonColorDown;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fill);
    canvas->FillRect(ClientRect());
    painted = true;
  } else if (IsWinXP() && AdvXPVS::ThemeBinder().IsThemeActive() && FOwner->HandleAllocated()) {
    const AdvXPVS::TThemeBinder& theme = AdvXPVS::ThemeBinder();
    // When no theme data opens, painted stays false and the classic drawing below takes over.
    if (HTHEME handle = theme.OpenThemeData(FOwner->Handle(), u"button")) {
      theme.DrawThemeBackground(handle, canvas->Handle(), 1, pressed ? 3 : Hot() ? 2 : 1, &r,
                                nullptr);
      theme.CloseThemeData(handle);
      painted = true;
    }
  }
  if (!painted) {
    if (Flat()) {
      DrawEdge(canvas->Handle(), r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
               BF_RECT | BF_MIDDLE);
      InflateRect(r, -1, -1);
    } else {
      DrawFrameControl(canvas->Handle(), r, DFC_BUTTON,
                       DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    }
  }
  TBitmap* glyph = Glyph();
  if (glyph && !glyph->Empty()) {
    glyph->SetTransparent(true);
    // Centres a glyph smaller than the face: 16 pixels in a width of 20 start at x = 2. A larger
    // one starts at 0 and is not centred.
    int x = glyph->Width() < Width() ? (Width() - glyph->Width()) >> 1 : 0;
    int y = glyph->Height() < Height() ? (Height() - glyph->Height()) >> 1 : 0;
    // Only bsDown shifts the glyph and the caption by a pixel; a face in bsExclusive is drawn
    // pressed but its content stays put.
    if (State() == bsDown) ++x, ++y;
    canvas->Draw(x, y, glyph);
  }
  const String caption = Caption();
  if (!caption.empty()) {
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    // By now r may have been shrunk by the classic edge drawing, so the caption is centred inside
    // the edge, not over it.
    if (State() == bsDown) OffsetRect(r, 1, 1);
    DrawText(canvas->Handle(), caption, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

// --- The button window ---------------------------------------------------------------------------

TAsgEditButton::TAsgEditButton(TComponent* owner) : TEditButtonWindow(owner) {
  FButton = new TAdvSpeedButton(this);
  FButton->SetParent(this);
  // The face's own click does nothing: FaceReleased raises the button's OnClick from the mouse
  // release, so acting here as well would report one press twice.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) { FaceReleased(sender, button, shift, x, y); };
  SetGlyph(nullptr);
  SetBounds(0, 0, 20, 25);
}

void TAsgEditButton::SetGlyph(TBitmap* value) {
  if (value) {
    FButton->SetGlyph(value);
  } else {
    // A null value is turned into an empty bitmap, which Paint skips through its Empty test.
    TBitmap none;
    FButton->SetGlyph(&none);
  }
}

void TAsgEditButton::FaceReleased(TObject*, TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft) return;
  // In the grid's edits this runs ClickButton. The focus moves only after the handler returns,
  // which for the unit edit means after its menu has closed.
  if (OnClick) OnClick(this);
  FocusAfterPress();
}

void TAsgEditButton::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (FButton && !ComponentState().Contains(csLoading)) FButton->SetBounds(0, 0, width, height);
}

void TAsgEditButton::Loaded() {
  TWinControl::Loaded();
  // SetBounds and WM_SIZE leave the face alone while csLoading is set, so it gets its size here
  // from the final width and height.
  FButton->SetBounds(0, 0, Width(), Height());
}

void TAsgEditButton::Dispatch(TMessage& message) {
  TWinControl::Dispatch(message);
  // Handled after the inherited dispatch, so Width and Height are read once it has dealt with the
  // new size.
  if (message.Msg == WM_SIZE && FButton && !ComponentState().Contains(csLoading))
    FButton->SetBounds(0, 0, Width(), Height());
}

// TAdvEdit: alignment and the formatting rectangle, focus, error and modified colours, borders,
// the empty-text hint, the error marker, the link look and the hint for a long text.
#include <algorithm>

#include "controls/edit/AdvEdit.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/win/PlatformInfo.h"
#include "platform/win/Shell.h"

using namespace AdvEdit;

namespace {

// The sunken edge the platform edit paints inside its client area, and the pixel of room the
// platform edit keeps between its edge and the text.
int EdgeOf(TBorderStyle style) { return style == bsSingle ? 2 : 0; }
// Gives 3 for bsSingle (edge 2 plus 1) and 1 for other styles.
int TextInset(TBorderStyle style) { return EdgeOf(style) + 1; }

constexpr bool kComCtl6 = PlatformInfo::ComCtlMajorVersion >= 6;

}  // namespace

// --- The formatting rectangle and alignment ------------------------------------------------------

void TAdvEdit::SetEditRect() { SetEditRect(FFlat); }

// Sets the rectangle the text is laid out in. In a borderless 100 by 20 client area, the flat form
// starts as {4, 3, 96, 16} and the inset of 1 makes it {5, 4, 95, 15}; the plain form gives {1, 1,
// 99, 19}.
void TAdvEdit::SetEditRect(bool flat) {
  if (!HandleAllocated()) return;
  const int width = ClientWidth();
  const int height = ClientHeight();
  const int edge = TextInset(BorderStyle());
  // The edit counts as three-dimensional, so no extra margin is taken off its sides.
  TRect r = flat ? TRect{4, 3, width - 4, height - 4} : TRect{0, 0, width, height};
  // The lower bounds stop a tiny edit from getting an inverted rectangle: flat and 6 wide without
  // a border, left is 5 and right would be 1, so right becomes 5.
  r = TRect{r.Left + edge, r.Top + edge, std::max(r.Left + edge, r.Right - edge),
            std::max(r.Top + edge, r.Bottom - edge)};
  // EM_SETRECTNP does not repaint, so callers invalidate the edit themselves.
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// A live window is recreated to take the new alignment; before there is a handle, storing the
// field is enough. The early return spares a needless recreation.
void TAdvEdit::SetEditAlign(TEditAlign value) {
  if (FEditAlign == value) return;
  FEditAlign = value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

// --- Colours -------------------------------------------------------------------------------------

void TAdvEdit::SetColorQuietly(TColor value) {
  // The flag is up just while SetColor runs, marking the change as a state colour rather than a
  // new normal colour.
  FQuietColor = true;
  SetColor(value);
  FQuietColor = false;
}

// Error wins over focus, and focus over the normal look. A FocusColor of clNone falls back to the
// normal background.
void TAdvEdit::ApplyStateColors() {
  if (FErrorState) {
    SetColorQuietly(ErrorColor);
    Font()->SetColor(ErrorFontColor);
  } else if (Focused()) {
    SetColorQuietly(FocusColor == clNone ? FNormalColor : FocusColor);
    if (FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
  } else {
    SetColorQuietly(FNormalColor);
    Font()->SetColor(FNormalFontColor);
  }
}

void TAdvEdit::SetErrorState(bool value) {
  if (IsLoading() || ComponentState().Contains(csDesigning) || FErrorState == value) return;
  FErrorState = value;
  // The state is recorded even with ShowError off; the colours then stay as they are.
  if (ShowError) ApplyStateColors();
}

void TAdvEdit::CMEnabledChanged() {
  if (IsLoading() || ComponentState().Contains(csDesigning)) return;
  if (Enabled()) {
    // The normal background replaces the disabled one first, then a pending error state puts its
    // own colours on top.
    SetColorQuietly(FNormalColor);
    if (FErrorState) ApplyStateColors();
  } else {
    SetColorQuietly(FDisabledColor);
  }
  if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  Invalidate();
}

void TAdvEdit::SetDisabledColor(TColor value) {
  FDisabledColor = value;
  if (!Enabled()) SetColorQuietly(value);
  Invalidate();
}

void TAdvEdit::SetDisabledBorder(bool value) {
  FDisabledBorder = value;
  Invalidate();
}

// --- The flat look and borders -------------------------------------------------------------------

void TAdvEdit::SetFlat(bool value) {
  // During loading the value is just stored, so none of the colour and border changes below run.
  if (IsLoading()) {
    FFlat = value;
    return;
  }
  if (FFlat == value) return;
  FFlat = value;
  if (value) {
    TColor before = Color();
    if (FFlatParentColor && Parent()) {
      // The parent's colour stays the edit's colour, also after the focus has left.
      TColor parentColor = Parent()->Brush()->Color();
      SetColorQuietly(parentColor);
      FocusColor = parentColor;
      FNormalColor = parentColor;
    } else {
      SetColorQuietly(FNormalColor);
      FNormalColor = before;
    }
    // The border style has to be saved before bsNone overwrites it; switching flat off restores it
    // from here.
    FLoadedBorderStyle = BorderStyle();
    SetBorderStyle(bsNone);
  } else {
    SetColorQuietly(FNormalColor);
    SetBorderStyle(FLoadedBorderStyle);
  }
  // Comes after the border change, because both the client size and the text inset depend on the
  // border style.
  SetEditRect();
  Invalidate();
}

void TAdvEdit::SetFlatLineColor(TColor value) {
  FFlatLineColor = value;
  Invalidate();
}

void TAdvEdit::SetFlatParentColor(bool value) {
  FFlatParentColor = value;
  Invalidate();
}

void TAdvEdit::SetSoftBorder(bool value) {
  FSoftBorder = value;
  Invalidate();
}

void TAdvEdit::SetFocusBorder(bool value) {
  FFocusBorder = value;
  Invalidate();
}

void TAdvEdit::SetBorderColor(TColor value) {
  FBorderColor = value;
  Invalidate();
}

void TAdvEdit::SetTransparent(bool value) {
  FTransparent = value;
  Invalidate();
}

// Draws a line under the text, or a closed box with FSoftBorder. For a formatting rectangle {5, 4,
// 95, 15} in a 100 by 20 client area, the line covers x 3 to 99 at y 19, and the box runs from (1,
// 1) to (99, 19).
void TAdvEdit::PaintFlatLine(TCanvas* canvas) {
  TRect format = FormattingRect();
  const int width = ClientWidth();
  const int height = ClientHeight();
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(Enabled() ? FFlatLineColor : clGray);
  if (FSoftBorder) {
    canvas->Polyline({{format.Left - 4, height - 1}, {width - 1, height - 1},
                      {width - 1, format.Top - 3}, {format.Left - 4, format.Top - 3},
                      {format.Left - 4, height - 1}});
  } else {
    canvas->MoveTo(format.Left - 2, height - 1);
    canvas->LineTo(width, height - 1);
  }
}

void TAdvEdit::DrawBorder(TCanvas* canvas) {
  const bool designing = ComponentState().Contains(csDesigning);
  if (designing && FBorderColor == clNone) return;
  const bool focused = Focused();
  TColor color;
  if (!Enabled() && kComCtl6 && FDisabledBorder) {
    color = clSilver;
  } else {
    color = FBorderColor;
    // FBorderColor holds unless it is clNone or a focused edit has a FocusBorderColor. Without
    // focus a clNone border stays clNone and falls through to the edge or blending code below.
    if (color == clNone || (focused && FocusBorderColor != clNone))
      color = focused ? FocusBorderColor : clNone;
  }
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  if (color != clNone) {
    canvas->Brush()->SetColor(color);
    canvas->FrameRect(r);
    return;
  }
  if (!Enabled() || (FFocusBorder && kComCtl6)) return;
  TCustomForm* form = GetParentForm(this);
  bool active = form && form->ActiveControl() == this;
  if (FFocusBorder && (FHot || active)) {
    // BF_ADJUST shrinks r to the inside of the edge, so the button-face frame lands within it
    // instead of painting over it.
    DrawEdge(canvas->Handle(), r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FrameRect(r);
    return;
  }
  // Blends into the parent.
  TColor parent = Parent() ? Parent()->Brush()->Color() : clBtnFace;
  // Two nested one-pixel frames in the parent's colour cover the outer two pixels of the client
  // area.
  canvas->Brush()->SetColor(parent);
  canvas->FrameRect(r);
  InflateRect(r, -1, -1);
  canvas->FrameRect(r);
}

// --- Painting ------------------------------------------------------------------------------------

void TAdvEdit::Paint() {
  // The base paints first because everything after it is drawn over the text area; the border
  // comes last so that the other marks do not cover it.
  TCustomEdit::Paint();
  TCanvas* canvas = Canvas();
  if (FFlat && !(FFocusBorder && Focused()) && FFlatLineColor != clNone) PaintFlatLine(canvas);
  // A negative X means there is no drop position to show; otherwise a one-pixel caret, one text
  // line high, is filled in.
  if (FDropCaret.X >= 0) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Font()->Color());
    canvas->FillRect({FDropCaret.X, FDropCaret.Y, FDropCaret.X + 1,
                      FDropCaret.Y + canvas->TextHeight(u"gh")});
  }
  PaintEmptyText(canvas);
  PaintErrorMarker(canvas);
  if (FocusBorderColor != clNone || FBorderColor != clNone || (!Enabled() && FDisabledBorder))
    DrawBorder(canvas);
}

void TAdvEdit::PaintEmptyText(TCanvas* canvas) {
  if (FEmptyText.empty() || !Text().empty() || (Focused() && !EmptyTextFocused)) return;
  const int edge = EdgeOf(BorderStyle());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Font()->Assign(Font());
  canvas->Font()->SetStyle(FEmptyTextStyle);
  canvas->Font()->SetColor(clGray);
  // The edge shifts the hint with the border: (5, 4) for bsSingle, (3, 2) otherwise.
  canvas->TextOut(3 + edge, 2 + edge, FEmptyText);
}

// The client point of a value character's top left; past the end, right of the last one.
TPoint TAdvEdit::CharPoint(int index) {
  const String window = WindowText();
  const int length = static_cast<int>(window.size());
  if (length == 0) return {0, 0};
  // The index counts from the start of the window text, prefix included, so callers add ValueStart
  // first.
  if (index < length) return PosFromChar(index);
  TPoint last = PosFromChar(length - 1);
  Canvas()->Font()->Assign(Font());
  String w = u"w";
  // The last character's width is measured behind a "w" and the "w" subtracted, then added to its
  // left position, since the edit gives positions for existing characters.
  int width = Canvas()->TextWidth(w + window.back()) - Canvas()->TextWidth(w);
  return {last.X + width, last.Y};
}

// Draws a red zigzag under the marked part of the value while the edit lacks focus. Marker
// positions are clamped to the value, so a marker set beyond it still shows at the end.
void TAdvEdit::PaintErrorMarker(TCanvas* canvas) {
  if (Focused() || FErrorMarkerLen <= 0) return;
  const int valueEnd = ValueEnd();
  const int from = ValueStart() + FErrorMarkerPos;
  const int to = from + FErrorMarkerLen - 1;
  TPoint start = CharPoint(std::min(from, valueEnd));
  if (from >= valueEnd) start.X += 4;
  TPoint end = CharPoint(std::min(to, std::max(valueEnd - 1, 0)));
  // A marker reaching the last character is extended by that character's width plus 4. For "abc"
  // without a prefix, position 2 and length 1 give from and to of 2, so the line runs 4 pixels
  // past the "c".
  end.X += to >= valueEnd - 1 ? CharPoint(valueEnd).X - CharPoint(std::max(valueEnd - 1, 0)).X + 4
                              : 0;
  canvas->Font()->Assign(Font());
  const int baseline = start.Y + canvas->TextHeight(u"gh") - 1;
  canvas->Pen()->SetColor(clRed);
  canvas->Pen()->SetWidth(2);
  std::vector<TPoint> points;
  bool low = false;
  // Points are 3 pixels apart and alternate between the baseline and 3 below it. A 9-pixel span
  // gives four points; a span under 3 gives one, which is too few for a line.
  for (int x = start.X; x <= std::max(end.X, start.X); x += 3) {
    points.push_back({x, low ? baseline + 3 : baseline});
    low = !low;
  }
  if (points.size() > 1) canvas->Polyline(points);
  canvas->Pen()->SetWidth(1);
}

void TAdvEdit::SetErrorMarkerPos(int value) {
  // Counted from the start of the value, not of the prefix; negative input becomes 0.
  FErrorMarkerPos = std::max(value, 0);
  Invalidate();
}

void TAdvEdit::SetErrorMarkerLen(int value) {
  // Zero, which negative input also becomes, hides the marker.
  FErrorMarkerLen = std::max(value, 0);
  Invalidate();
}

void TAdvEdit::SetEmptyText(const String& value) {
  FEmptyText = value;
  Invalidate();
}

void TAdvEdit::SetEmptyTextStyle(TFontStyles value) {
  FEmptyTextStyle = value;
  Invalidate();
}

// --- Focus ---------------------------------------------------------------------------------------

void TAdvEdit::DoEnter() {
  if (IsLoading()) {
    TCustomEdit::DoEnter();
    return;
  }
  TCustomEdit::DoEnter();
  // Escape puts this text back, see CMWantSpecialKey.
  FFocusValue = Text();
  if (FocusColor != clNone && IsValidValue(Text())) SetColorQuietly(FocusColor);
  if (!((FErrorState && ShowError) || ShowModified)) {
    // Remembers the font colour for DoExit before the focus colour replaces it. In the link look
    // the font carries the link colour, so the remembered one is kept.
    FNormalFontColor = FURLLook ? FNormalFontColor : Font()->Color();
    if (!(ShowURL && IsURL()) && FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
  }
  // The base selects the whole window text; the value alone is meant.
  if (AutoSelect()) SelectValue();
  if (FocusLabel && FLabel) {
    FLabel->Font()->SetStyle(FLabel->Font()->Style() << fsBold);
    PlaceLabel();
  }
  if (FocusWidthInc > 0) SetWidth(Width() + FocusWidthInc);
  // DoExit restores this alignment, so it must be saved before the focus alignment is applied.
  FSavedAlign = FEditAlign;
  FFocusAlignActive = FocusAlign != TEditAlign::eaDefault && FocusAlign != FEditAlign;
  // Has to precede SetEditRect below: it recreates the window, and a rectangle set earlier would
  // be lost with the old one.
  if (FFocusAlignActive) SetEditAlign(FocusAlign);
  // A borderless edit draws its focus border or empty text inside the client area: the text
  // moves in by the flat margins so that the frame does not cover it.
  if (((!FEmptyText.empty() && Text().empty()) || FFocusBorder || FocusBorderColor != clNone) &&
      BorderStyle() == bsNone)
    SetEditRect(true);
  Invalidate();
}

void TAdvEdit::DoExit() {
  if (IsLoading()) {
    TCustomEdit::DoExit();
    return;
  }
  HideLookup();
  if (!FErrorState && Color() != FNormalColor) SetColorQuietly(FNormalColor);
  if (!((FErrorState && ShowError) || ShowModified || (ShowURL && IsURL())))
    Font()->SetColor(FNormalFontColor);
  if (FocusLabel && FLabel) {
    FLabel->Font()->SetStyle(FLabel->Font()->Style() >> fsBold);
    PlaceLabel();
  }
  const bool floatType = FEditType == TAdvEditType::etFloat || FEditType == TAdvEditType::etMoney;
  const String value = Text();
  if (FPrecision > 0 && floatType && (!value.empty() || !FAllowNumericNullValue)) {
    // Rewriting the number in its standard format is not an edit by the user, so the modified flag
    // is put back afterwards.
    bool modified = Modified();
    SetFloatValue(FloatValue());
    SetModifiedState(modified);
  }
  // Tests the text as it was before formatting. Where an empty number is not allowed, it becomes
  // zero; with FAllowNumericNullValue it stays empty.
  if (value.empty() && !FAllowNumericNullValue) {
    if (FEditType == TAdvEditType::etNumeric) SetText(u"0");
    if (floatType) SetFloatValue(0);
  }
  // The program's check hears the value left behind; a refusal does not hold the focus.
  IsValidValue(Text());
  ExitAfterFormatting();
  // Undoes the widening made in DoEnter, so FocusWidthInc must not change while the edit has the
  // focus.
  if (FocusWidthInc > 0) SetWidth(Width() - FocusWidthInc);
  if (FFocusAlignActive) {
    FFocusAlignActive = false;
    SetEditAlign(FSavedAlign);
  }
  AddToHistory();
  Invalidate();
}

// --- The mouse -----------------------------------------------------------------------------------

void TAdvEdit::CMMouseEnter() {
  if (AutoFocus && !ComponentState().Contains(csDesigning)) {
    TCustomForm* form = GetParentForm(this);
    // Hovering does not pull the focus into a form that is inactive.
    if ((!form || form->Active()) && CanFocus()) SetFocus();
  }
  if (!FHot && Enabled()) {
    FHot = true;
    // The hot state shows just in the focus border, so without one no repaint is needed.
    if (FFocusBorder) Invalidate();
  }
}

void TAdvEdit::CMMouseLeave() {
  if (FHot && Enabled()) {
    FHot = false;
    if (FFocusBorder) Invalidate();
  }
}

void TAdvEdit::CMHintShow(TMessage& message) {
  auto* info = reinterpret_cast<THintInfo*>(message.LParam);
  if (HintShowLargeText && info) {
    Canvas()->Font()->Assign(Font());
    String value = Text();
    // A value wider than the edit replaces the hint text and is shown over the edit itself. The
    // hint info is changed in place, so the base handler called below works with the new text.
    if (Canvas()->TextWidth(value) > Width()) {
      info->HintStr = value;
      info->HintPos = ClientToScreen({0, 0});
    }
  }
  TCustomEdit::Dispatch(message);
}

// --- Links ---------------------------------------------------------------------------------------

bool TAdvEdit::IsURL() {
  String value = Text();
  if (value.find(u"://") != String::npos) return true;
  // The search starts at index 1, so "a@b" counts as a link and "@name" does not.
  if (value.find(u'@', 1) != String::npos && !value.empty()) return true;
  String lower = value.substr(0, 4);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c += 32;
  return lower == u"www.";
}

void TAdvEdit::SetURLLook(bool on) {
  if (on) {
    Font()->SetStyle(Font()->Style() << fsUnderline);
    Font()->SetColor(URLColor);
    SetCursor(crHandPoint);
  } else {
    Font()->SetStyle(Font()->Style() >> fsUnderline);
    Font()->SetColor(FNormalFontColor);
    SetCursor(crIBeam);
  }
  FURLLook = on;
  Invalidate();
}

// Acts just when the answer changes, so font and cursor are not set again while the text stays a
// link or stays plain.
void TAdvEdit::UpdateURLLook() {
  bool url = IsURL();
  if (url && !FURLLook) SetURLLook(true);
  if (!url && FURLLook) SetURLLook(false);
}

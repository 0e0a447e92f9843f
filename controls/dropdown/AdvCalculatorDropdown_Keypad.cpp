// The calculator's keypad: its keys and their look, the layout of the 28 keys, the glossy GDI+
// key face with its glow, and the mouse.
#include <algorithm>

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/graphics/AdvGDIP.h"

using namespace AdvDropDown;

namespace {

// One key of the keypad as InitButtons makes it; Row and Col are the layout's cell (row 0's three
// wide keys share the span after column 0, Col 1 to 3 naming their order).
struct TKeyDef {
  const char16_t* Caption;
  const char16_t* KeyName;
  // The digit keys carry their own value here, 0 to 9, and the four operators follow as 10 for +,
  // 11 for -, 12 for * and 13 for /.
  int Tag;
  // Selects SpecialTextColor instead of TextColor when DrawButton writes the caption.
  bool Emphasized;
  int Row;
  int Col;
};

// The position in this table is also the item's index in the panel: InitButtons adds the items in
// this order and LayoutButtons pairs item i with entry i again. Moving an entry moves the index
// that OnButtonClick reports, and reordering the items alone puts keys into the wrong cells.
const TKeyDef kCalculatorKeys[28] = {
    {u"", u"BTN_ON", 30, false, 0, 0},          {u"Back", u"BTN_BACK", 31, true, 0, 1},
    {u"CE", u"BTN_CE", 32, true, 0, 2},         {u"C", u"BTN_C", 16, true, 0, 3},
    {u"MC", u"BTN_MC", 33, true, 1, 0},         {u"MR", u"BTN_MR", 34, true, 2, 0},
    {u"MS", u"BTN_MS", 35, true, 3, 0},         {u"M+", u"BTN_M+", 36, true, 4, 0},
    {u"0", u"BTN_0", 0, false, 4, 1},           {u"1", u"BTN_1", 1, false, 3, 1},
    {u"4", u"BTN_4", 4, false, 2, 1},           {u"7", u"BTN_7", 7, false, 1, 1},
    {u"8", u"BTN_8", 8, false, 1, 2},           {u"5", u"BTN_5", 5, false, 2, 2},
    {u"2", u"BTN_2", 2, false, 3, 2},           {u"+/-", u"BTN_+/-", 14, false, 4, 2},
    {u".", u"BTN_.", 15, false, 4, 3},          {u"3", u"BTN_3", 3, false, 3, 3},
    {u"6", u"BTN_6", 6, false, 2, 3},           {u"9", u"BTN_9", 9, false, 1, 3},
    {u"/", u"BTN_/", 13, true, 1, 4},           {u"*", u"BTN_*", 12, true, 2, 4},
    {u"-", u"BTN_-", 11, true, 3, 4},           {u"+", u"BTN_+", 10, true, 4, 4},
    {u"=", u"BTN_=", 17, true, 4, 5},           {u"1/x", u"BTN_1/x", 38, false, 3, 5},
    {u"%", u"BTN_%", 18, false, 2, 5},          {u"sqrt", u"BTN_sqrt", 37, true, 1, 5},
};

// A picture object exists for every item from its constructor, so a pointer test alone does not
// tell whether there is an image; the graphic inside must exist and hold something.
bool KeypadPictureSet(TPicture* picture) {
  return picture && picture->Graphic() && !picture->Graphic()->Empty();
}

ARGB KeypadAlpha(int alpha, TColor color) { return MakeColorAlpha(alpha, color); }

// A rectangle given by its edges as a closed path filled with a gradient that fades from the
// key's edge (inner) outwards.
void FillGlowPiece(TGPGraphics& graphics, int left, int top, int right, int bottom,
                   GpLinearGradientMode mode, ARGB from, ARGB to) {
  const TGPFloatRect rect = MakeRectF(static_cast<float>(left), static_cast<float>(top),
                                      static_cast<float>(right - left),
                                      static_cast<float>(bottom - top));
  TGPGraphicsPath path;
  path.AddRectangle(rect);
  path.CloseFigure();
  // The brush spans exactly the piece, so the fade runs once across it without repeating. The
  // first colour sits at the left or top, and for the diagonals at the upper left (forward) or
  // upper right (backward), which is why the callers swap inner and outer from side to side.
  TGPLinearGradientBrush brush(rect, from, to, mode);
  graphics.FillPath(&brush, &path);
}

}  // namespace

// --- Keys and their look --------------------------------------------------------------------------

TButtonItem::TButtonItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TButtonItem::~TButtonItem() = default;

void TButtonItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TButtonItem*>(source);
  // A source of another type goes to the base class, which decides what to do with it.
  if (!other) return TCollectionItem::Assign(source);
  Caption = other->Caption;
  CaptionColor = other->CaptionColor;
  Tag = other->Tag;
  ImageIndex = other->ImageIndex;
  // Copies into this item's own picture object; the two items do not share one, so either can be
  // destroyed first.
  FImage->Assign(other->FImage.get());
  Clickable = other->Clickable;
  KeyName = other->KeyName;
}

TButtonItems::TButtonItems(TCustomButtonPanel* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TButtonItem>()) {}

// The collection calls this when its items change; the owner is cast back to the panel so that it
// can decide whether to repaint.
void TButtonItems::Update(TCollectionItem* item) {
  TOwnedCollection::Update(item);
  if (auto* panel = dynamic_cast<TCustomButtonPanel*>(Owner())) panel->ButtonsChanged(this);
}

TButtonAppearance::TButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetSize(10);
  FFont->SetStyle(FFont->Style() << fsBold);
}

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Set(TColor& field, TColor value) {
  // An equal value ends here without OnChange, so setting the same colour again costs no repaint
  // of the panel.
  if (field == value) return;
  field = value;
  if (OnChange) OnChange(this);
}

void TButtonAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TButtonAppearance*>(source);
  if (!other) return TPersistent::Assign(source);
  SetBorderColor(other->FBorderColor);
  SetBorderColorHot(other->FBorderColorHot);
  SetBorderColorDown(other->FBorderColorDown);
  SetColor(other->FColor);
  SetColorTo(other->FColorTo);
  SetColorHot(other->FColorHot);
  SetColorHotTo(other->FColorHotTo);
  SetColorDown(other->FColorDown);
  SetColorDownTo(other->FColorDownTo);
  SetTextColor(other->FTextColor);
  SetSpecialTextColor(other->FSpecialTextColor);
  GlowColorHot = other->GlowColorHot;
  GlowColorDown = other->GlowColorDown;
  ShineColor = other->ShineColor;
  FFont->Assign(other->FFont.get());
}

// --- The key face ---------------------------------------------------------------------------------

void DrawKeyButton(TCanvas* canvas, const TRect& rect, TColor borderColor, TColor highlightColor,
                   TColor color, TColor colorTo, TColor glowColor, TColor shineColor) {
  if (!canvas) return;
  TGPGraphics graphics(canvas->Handle());
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // The midline splits the face in two. For a key from top 10 to bottom 35, m is 10 + 25 / 2 = 22,
  // so the upper part is 12 pixels high and the lower part 13.
  const int w = r - l, m = t + (b - t) / 2;
  auto f = [](int v) { return static_cast<float>(v); };

  // 1. The lower half: a gradient from color down to colorTo.
  {
    TGPLinearGradientBrush brush(MakeRectF(f(l), f(m), f(w - 1), f(b - m)), ColorToARGB(color),
                                 ColorToARGB(colorTo), LinearGradientModeVertical);
    // The fill stops one pixel short of the brush's height, because the outline's bottom line is
    // drawn at b - 1.
    graphics.FillRectangle(&brush, f(l), f(m), f(w - 1), f(b - m - 1));
  }
  // 2. and 3. The upper half in color, a translucent shine over it.
  const TGPFloatRect upper = MakeRectF(f(l), f(t), f(w - 1), f(m - t));
  {
    // The solid colour equals the start of the lower gradient, so beneath the shine both halves
    // meet in the same colour at the midline.
    TGPSolidBrush brush(ColorToARGB(color));
    graphics.FillRectangle(&brush, upper);
  }
  // A key one pixel high or less has m equal to t and so an empty upper half; GDI+ cannot make a
  // gradient brush over a rectangle without height.
  if (m > t) {
    // The shine weakens downwards, from alpha 160 of 255 (about 63 percent) at the top to 90
    // (about 35 percent) at the midline.
    TGPLinearGradientBrush shine(upper, KeypadAlpha(160, shineColor), KeypadAlpha(90, shineColor),
                                 LinearGradientModeVertical);
    graphics.FillRectangle(&shine, upper);
  }
  // 4. A white line under the top edge, 5. the inner highlight.
  {
    TGPPen white(ColorToARGB(clWhite), 1);
    graphics.DrawLine(&white, f(l), f(t + 1), f(r), f(t + 1));
    TGPPen highlight(ColorToARGB(highlightColor), 1);
    TGPGraphicsPath path;
    // The three lines share their end points and form one open figure: down the left side, along
    // the bottom and up the right. The top is left open because the white line already occupies t
    // + 1.
    path.AddLine(f(l + 1), f(t + 2), f(l + 1), f(b - 2));
    path.AddLine(f(l + 1), f(b - 2), f(r - 1), f(b - 2));
    path.AddLine(f(r - 1), f(b - 2), f(r - 1), f(t + 1));
    graphics.DrawPath(&highlight, &path);
  }
  // 6. The outline.
  {
    TGPPen border(ColorToARGB(borderColor), 1);
    graphics.DrawRectangle(&border, f(l), f(t), f(w), f(b - t - 1));
  }
  // DrawButton passes clNone for a key that is neither hot nor down, and the face is then
  // complete.
  if (glowColor == clNone) return;
  // 7. The glow: the outline again, then eight pieces fading outwards from the key's edges.
  TGPPen glowPen(KeypadAlpha(100, glowColor), 1);
  graphics.DrawRectangle(&glowPen, f(l), f(t), f(w), f(b - t - 1));
  // Both ends use the same colour and differ in alpha alone, so the glow blends into whatever lies
  // beneath it.
  const ARGB inner = KeypadAlpha(130, glowColor), outer = KeypadAlpha(0, glowColor);
  // The side pieces reach at most 8 pixels beyond the key. InvalidateButton enlarges its rectangle
  // by the same 8, so a wider glow here needs a wider band there or traces of it stay on screen.
  FillGlowPiece(graphics, l - 8, t, l, b, LinearGradientModeHorizontal, outer, inner);
  FillGlowPiece(graphics, r - 1, t, r + 8, b, LinearGradientModeHorizontal, inner, outer);
  FillGlowPiece(graphics, l, t - 8, r, t, LinearGradientModeVertical, outer, inner);
  FillGlowPiece(graphics, l, b - 1, r, b + 7, LinearGradientModeVertical, inner, outer);
  // In the corners the gradient's direction is chosen so that the inner colour falls on the key's
  // own corner. Below left, for example, the backward diagonal starts at the piece's upper right,
  // which touches the key, so inner comes first.
  FillGlowPiece(graphics, l - 6, b - 1, l, b + 5, LinearGradientModeBackwardDiagonal, inner, outer);
  FillGlowPiece(graphics, r, b, r + 5, b + 5, LinearGradientModeForwardDiagonal, inner, outer);
  FillGlowPiece(graphics, l - 6, t - 6, l, t, LinearGradientModeForwardDiagonal, outer, inner);
  FillGlowPiece(graphics, r, t - 6, r + 5, t, LinearGradientModeBackwardDiagonal, outer, inner);
}

// --- The panel ------------------------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(TComponent* owner)
    : TCustomControl(owner),
      FButtonItems(std::make_unique<TButtonItems>(this)),
      FAppearance(std::make_unique<TButtonAppearance>()) {
  // The handler captures the panel, which is sound because the panel owns the appearance and the
  // appearance goes with it.
  FAppearance->OnChange = [this](TObject* sender) { AppearanceChanged(sender); };
  SetDoubleBuffered(true);
}

TCustomButtonPanel::~TCustomButtonPanel() = default;

void TCustomButtonPanel::Loaded() {
  TCustomControl::Loaded();
  // A standalone panel makes its keys once its settings are loaded; a hosted one is left to
  // whoever hosts it.
  if (!FDropDown) InitButtons();
}

void TCustomButtonPanel::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The image list belongs to someone else. When it is destroyed the pointer must be dropped, or
  // PictureSize and DrawButton would reach into a dead object. During the panel's own destruction
  // no layout is started.
  if (operation == opRemove && component == FImages &&
      !ComponentState().Contains(csDestroying)) {
    FImages = nullptr;
    LayoutButtons();
  }
}

void TCustomButtonPanel::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The notification request moves from the old list to the new one; it is what makes Notification
  // run when the list is destroyed before the panel.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  LayoutButtons();
}

void TCustomButtonPanel::ButtonsChanged(TObject*) {
  // A hosted keypad is repainted with its popup.
  if (!FDropDown) Invalidate();
}

void TCustomButtonPanel::AppearanceChanged(TObject*) {
  // A hosted keypad is repainted with its popup.
  if (!FDropDown) Invalidate();
}

void TCustomButtonPanel::GetButtonArea(TRect& rect) {
  rect = ClientRect();
  InflateRect(rect, -MarginX, -MarginY);
}

void TCustomButtonPanel::ClearButtons() { FButtonItems->Clear(); }

void TCustomButtonPanel::RebuildButtons() {
  // The items have to go first, as InitButtons fills nothing but an empty collection.
  ClearButtons();
  InitButtons();
}

void TCustomButtonPanel::InitButtons() {
  // Existing items are kept, so a repeated call does not add the keys twice; it just lays them out
  // again.
  if (FButtonItems->Count() == 0 && PanelKind == 0) {
    for (const TKeyDef& def : kCalculatorKeys) {
      TButtonItem* item = FButtonItems->Add();
      item->Caption = def.Caption;
      item->KeyName = def.KeyName;
      item->Tag = def.Tag;
      item->Emphasized = def.Emphasized;
      // In a TColor the lowest byte is red, so 0x80 is a dark red.
      if (def.Emphasized) item->CaptionColor = static_cast<TColor>(0x80);
    }
  }
  LayoutButtons();
}

void TCustomButtonPanel::LayoutButtons() {
  if (FButtonItems->Count() == 0 || PanelKind != 0) return;
  TRect area;
  GetButtonArea(area);
  // The 8 pixels are the two 4-pixel gaps that set off columns 0 and 4, and the 4 below is the gap
  // under row 0. An area of 206 by 129 gives w = 198 / 6 = 33 and h = 125 / 5 = 25.
  const int w = (area.Right - area.Left - 8) / 6;
  const int h = (area.Bottom - area.Top - 4) / 5;
  int col[6];
  col[0] = area.Left;
  col[1] = area.Left + w + 4;
  // Keys within a group step by w - 1 so that their borders overlap instead of doubling. With w =
  // 33 and the area at 0, the columns start at 0, 37, 69, 101, 138 and 170.
  col[2] = col[1] + w - 1;
  col[3] = col[2] + w - 1;
  col[4] = col[3] + w + 4;
  col[5] = col[4] + w - 1;
  // The 5 makes up for the one-pixel overlap and leaves 4 pixels under row 0. With h = 25 and the
  // area at 0, rows 0 to 4 start at 0, 29, 53, 77 and 101.
  auto rowTop = [&](int row) { return row == 0 ? area.Top : area.Top + row * (h - 1) + 5; };
  const int right = col[5] + w;
  // The three wide keys share the span with two 4-pixel gaps. In the same example right is 203 and
  // wide is (203 - 37 - 8) / 3 = 52.
  const int wide = (right - col[1] - 8) / 3;
  // Items beyond the table have no cell and keep the rectangle they had; the limit also keeps the
  // index inside the table.
  const int count = std::min(FButtonItems->Count(), 28);
  for (int i = 0; i < count; ++i) {
    TButtonItem* item = FButtonItems->Items(i);
    const TKeyDef& def = kCalculatorKeys[i];
    item->Top = rowTop(def.Row);
    item->Height = h;
    if (def.Row == 0 && def.Col > 0) {
      item->Left = col[1] + (def.Col - 1) * (wide + 4);
      // The third wide key takes what the division left over, so its right edge lines up with
      // column 5: it starts at 149 and is 54 wide, not 52.
      item->Width = def.Col < 3 ? wide : right - item->Left;
    } else {
      item->Left = col[def.Col];
      item->Width = w;
    }
  }
}

TRect TCustomButtonPanel::GetButtonRect(int index) {
  // An invalid index yields an empty rectangle, which contains no point.
  if (index < 0 || index >= FButtonItems->Count()) return {-1, -1, -1, -1};
  TButtonItem* item = FButtonItems->Items(index);
  return {item->Left, item->Top, item->Left + item->Width, item->Top + item->Height};
}

int TCustomButtonPanel::ButtonAtPos(int x, int y) {
  // Neighbouring keys overlap by a pixel, and there the lower index wins: the column shared by "7"
  // (index 11) and "8" (index 12) belongs to "7".
  for (int i = 0; i < FButtonItems->Count(); ++i)
    if (PtInRect(GetButtonRect(i), {x, y})) return i;
  return -1;
}

void TCustomButtonPanel::InvalidateButton(int index) {
  // An index of -1 is normal here, since SetHotIndex and SetDownIndex pass their old value even
  // when there was no such key.
  if (index < 0 || index >= FButtonItems->Count() || !HandleAllocated()) return;
  TRect r = GetButtonRect(index);
  InflateRect(r, 8, 8);  // the glow band
  // The background is erased too, because the glow lies outside the key's face and would not be
  // covered by redrawing it.
  InvalidateRect(Handle(), &r, true);
}

void TCustomButtonPanel::ButtonClick(int index) {
  // The handler receives the item's index, not its Tag; the two differ, as "0" has index 8.
  if (OnButtonClick) OnButtonClick(this, index);
}

void TCustomButtonPanel::SetHotIndex(int index) {
  if (index == FHotIndex) return;
  // A key that cannot be clicked is refused and the former hot key stays; a caller that wants the
  // highlight gone passes -1.
  if (index >= 0 && index < FButtonItems->Count() && !FButtonItems->Items(index)->Clickable)
    return;
  const int old = FHotIndex;
  // The old key loses its hot state before it is invalidated, so that its repaint shows the normal
  // look. The new key is drawn at once, over its neighbours, without waiting for a paint message.
  FHotIndex = -1;
  InvalidateButton(old);
  FHotIndex = index;
  if (index >= 0 && HandleAllocated()) DrawButton(index, Canvas());
}

void TCustomButtonPanel::SetDownIndex(int index) {
  if (index == FDownIndex) return;
  if (index >= 0 && index < FButtonItems->Count() && !FButtonItems->Items(index)->Clickable)
    return;
  const int old = FDownIndex;
  // Same order as in SetHotIndex: release the old key, invalidate it, then draw the new one
  // directly.
  FDownIndex = -1;
  InvalidateButton(old);
  FDownIndex = index;
  if (index >= 0 && HandleAllocated()) DrawButton(index, Canvas());
}

TSize TCustomButtonPanel::PictureSize(TButtonItem* item) {
  // The item's own picture goes before the image list. The drawPicture step in DrawButton chooses
  // in the same order, and both must agree or the space reserved will not fit what is drawn.
  if (KeypadPictureSet(item->Image())) return {item->Image()->Width(), item->Image()->Height()};
  if (FImages && item->ImageIndex >= 0) return {FImages->Width(), FImages->Height()};
  return {0, 0};
}

void TCustomButtonPanel::GetButtonSize(TSize& size) {
  Canvas()->Font()->Assign(Font());
  // The maxima are gathered separately, so the widest caption and the widest picture may come from
  // different items; the result is one size that holds any of them.
  TSize caption{0, 0}, picture{0, 0};
  for (int i = 0; i < FButtonItems->Count(); ++i) {
    TButtonItem* item = FButtonItems->Items(i);
    TSize c = TextExtent(Canvas(), item->Caption);
    caption.cx = std::max(caption.cx, c.cx);
    caption.cy = std::max(caption.cy, c.cy);
    TSize p = PictureSize(item);
    picture.cx = std::max(picture.cx, p.cx);
    picture.cy = std::max(picture.cy, p.cy);
  }
  if (ItemLayout == TItemLayout::ilCaptionLeft || ItemLayout == TItemLayout::ilCaptionRight) {
    // With InsetX 3, a picture 16 wide, CaptionSpacing 4 and a caption 30 wide this gives 6 + 16 +
    // 4 + 30 = 56. The spacing drops out when either part is missing.
    size.cx = 2 * InsetX + picture.cx + (picture.cx > 0 && caption.cx > 0 ? CaptionSpacing : 0) +
              caption.cx;
    size.cy = std::max(caption.cy, picture.cy) + 2 * InsetY;
  } else {
    size.cx = std::max(caption.cx, picture.cx) + 2 * InsetX;
    size.cy = 2 * InsetY + picture.cy +
              (picture.cy > 0 && caption.cy >= 1 ? CaptionSpacing : 0) + caption.cy;
  }
}

void TCustomButtonPanel::DrawButton(int index, TCanvas* canvas) {
  if (index < 0 || index >= FButtonItems->Count() || !canvas) return;
  const TRect r = GetButtonRect(index);
  if (r.Left < 0 && r.Right < 0) return;
  TButtonItem* item = FButtonItems->Items(index);
  TButtonAppearance* look = FAppearance.get();
  TColor border = look->BorderColor(), color = look->Color(), colorTo = look->ColorTo(),
         glow = clNone;
  if (index == FHotIndex) {
    border = look->BorderColorHot();
    color = look->ColorHot();
    colorTo = look->ColorHotTo();
    glow = look->GlowColorHot;
  }
  // Tested after the hot state so that it overrides it: a pressed key under the pointer is both,
  // and shows the down colours.
  if (index == FDownIndex) {
    border = look->BorderColorDown();
    color = look->ColorDown();
    colorTo = look->ColorDownTo();
    glow = look->GlowColorDown;
  }
  DrawKeyButton(canvas, r, border, static_cast<TColor>(0xE7E0C7), color, colorTo, glow,
                look->ShineColor);

  const TSize picture = PictureSize(item);
  TRect content = r;
  InflateRect(content, -InsetX, -InsetY);
  canvas->Font()->Assign(look->Font());
  // The colour follows the font's Assign, which brings the appearance font's own colour with it.
  canvas->Font()->SetColor(item->Emphasized ? look->SpecialTextColor() : look->TextColor());
  canvas->Brush()->SetStyle(bsClear);
  auto drawPicture = [&](int x, int y) {
    if (KeypadPictureSet(item->Image()))
      canvas->Draw(x, y, item->Image()->Graphic());
    else if (FImages && item->ImageIndex >= 0)
      FImages->Draw(canvas, x, y, item->ImageIndex, item->Clickable);
  };
  auto drawCaption = [&](TRect in, bool centred) {
    if (item->Caption.empty()) return;
    // A caption wider than the content (the keypad's "sqrt" at the popup's width) takes the
    // insets, up to the key's outline, rather than lose its ends.
    const int excess = TextExtent(canvas, item->Caption).cx - in.Width();
    if (excess > 0) {
      // Take a key from 0 to 33 with InsetX 4, so the content runs from 4 to 29, and a centred
      // caption 28 wide. The excess is 3, Left moves to 4 - 2 = 2 and Right to 2 + 28 = 30, and
      // the text fits. The limits keep it 2 pixels inside the key.
      const int wanted = in.Width() + excess;
      if (centred) in.Left = std::max<int>(r.Left + 2, in.Left - (excess + 1) / 2);
      in.Right = std::min<int>(r.Right - 2, in.Left + wanted);
    }
    uint32_t format = DT_SINGLELINE | DT_VCENTER;
    if (centred) format |= DT_CENTER;
    DrawText(canvas->Handle(), item->Caption, in, format);
  };
  const TSize caption = TextExtent(canvas, item->Caption);
  const int middle = content.Top + (content.Height() - picture.cy) / 2;
  switch (ItemLayout) {
    case TItemLayout::ilCaptionLeft: {
      TRect text = content;
      text.Right -= picture.cx;
      // Beside a picture the caption is left-aligned, so that the picture can be placed right
      // behind its measured width; alone it is centred.
      drawCaption(text, picture.cx == 0);
      drawPicture(content.Left + caption.cx + CaptionSpacing, middle);
      break;
    }
    case TItemLayout::ilCaptionRight: {
      drawPicture(content.Left, middle);
      TRect text = content;
      text.Left += picture.cx + CaptionSpacing;
      drawCaption(text, picture.cx == 0);
      break;
    }
    case TItemLayout::ilCaptionTop: {
      // With a caption the picture hangs below the text's height; without one it is centred
      // vertically.
      if (!item->Caption.empty()) {
        TRect text = content;
        text.Bottom -= picture.cy;
        drawCaption(text, true);
        drawPicture(content.Left, content.Top + caption.cy + CaptionSpacing);
      } else {
        drawPicture(content.Left, middle);
      }
      break;
    }
    case TItemLayout::ilCaptionBottom: {
      // The picture starts at the top to leave room for the caption beneath it, or sits in the
      // middle when there is none.
      const int top = item->Caption.empty() ? middle : content.Top;
      drawPicture(content.Left, top);
      TRect text = content;
      text.Top = top + picture.cy + CaptionSpacing;
      drawCaption(text, true);
      break;
    }
  }
}

void TCustomButtonPanel::DrawButtons(TCanvas* canvas, bool includeHot) {
  // Paint leaves the hot key out here and draws it afterwards itself.
  for (int i = 0; i < FButtonItems->Count(); ++i)
    if (includeHot || i != FHotIndex) DrawButton(i, canvas);
}

void TCustomButtonPanel::Paint() {
  TCustomControl::Paint();
  if (!FDropDown) {
    Canvas()->Pen()->SetColor(clBlack);
    // A clear brush makes Rectangle draw the frame without filling the inside.
    Canvas()->Brush()->SetStyle(bsClear);
    const TRect r = ClientRect();
    Canvas()->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  }
  DrawButtons(Canvas(), false);
  // Last, so its glow lies over its neighbours.
  if (FHotIndex >= 0) DrawButton(FHotIndex, Canvas());
}

void TCustomButtonPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  const int index = ButtonAtPos(x, y);
  if (index >= 0 && FButtonItems->Items(index)->Clickable) SetDownIndex(index);
}

void TCustomButtonPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  int index = ButtonAtPos(x, y);
  // Turned into -1 because SetHotIndex ignores a key that cannot be clicked, which would leave the
  // previous key lit while the pointer is elsewhere.
  if (index >= 0 && !FButtonItems->Items(index)->Clickable) index = -1;
  if (index != FHotIndex) SetHotIndex(index);
}

void TCustomButtonPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FDownIndex < 0) return;
  // The index is saved and the position tested before SetDownIndex clears the state. A release
  // away from the pressed key cancels the click, and the handler runs last, when the key is
  // already up.
  const int pressed = FDownIndex;
  const bool over = ButtonAtPos(x, y) == pressed;
  SetDownIndex(-1);
  if (over) ButtonClick(pressed);
}

void TCustomButtonPanel::Dispatch(TMessage& message) {
  // The base handles the message first, then the keys are laid out in the client area.
  TCustomControl::Dispatch(message);
  switch (message.Msg) {
    case WM_SIZE: LayoutButtons(); break;
    case CM_MOUSELEAVE:
      // Once the pointer has left, no further mouse move arrives to clear the highlight.
      if (FHotIndex >= 0) SetHotIndex(-1);
      break;
    default: break;
  }
}

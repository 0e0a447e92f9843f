// The item selector: its items, looks, the panel's layout, painting and mouse, and the
// container's scrolling.
#include "controls/dropdown/AdvDropDown_ItemSelector.h"

#include <algorithm>

#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Application.h"

using namespace AdvDropDown;

namespace {

// Draws (and measures) a mini-HTML caption in rect.
TSize SelectorDrawHtml(TCanvas* canvas, const String& text, const TRect& rect,
                       TCustomImageList* images) {
  // An empty caption takes no room: the zero size lets callers place content as if there were no
  // text.
  if (!canvas || text.empty()) return {0, 0};
  THtmlRenderOptions options;
  options.Images = images;
  options.UrlColor = clBlue;
  options.ShadowColor = clGray;
  THtmlRenderResult result;
  RenderHtmlText(canvas, text, rect, options, result);
  return {result.WidthOut, result.HeightOut};
}

// A picture object can exist without an image in it, so all three steps are tested before its size
// or graphic is used.
bool SelectorPictureSet(TPicture* picture) {
  return picture && picture->Graphic() && !picture->Graphic()->Empty();
}

}  // namespace

// --- Items ----------------------------------------------------------------------------------------

TSelectorItem::TSelectorItem(TCollection* collection)
    : TCollectionItem(collection), FImage(std::make_unique<TPicture>()) {}

TSelectorItem::~TSelectorItem() = default;

// The fields are copied without the setters, so an item source triggers no Changed() from here.
// ItemRect is left out because it is a result of the layout and belongs to the item's own place in
// the grid.
void TSelectorItem::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TSelectorItem*>(source);
  if (!other) return TCollectionItem::Assign(source);
  FCaption = other->FCaption;
  FColor = other->FColor;
  FImageIndex = other->FImageIndex;
  FImage->Assign(other->FImage.get());
  Enabled = other->Enabled;
  Hint = other->Hint;
}

void TSelectorItem::SetCaption(const String& value) {
  if (value == FCaption) return;
  FCaption = value;
  // Changed() reaches TSelectorItems::Update, which raises OnItemChange; the container answers
  // with a new layout of all items. The equality test above saves that work when nothing changed.
  Changed(false);
}

void TSelectorItem::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed(false);
}

void TSelectorItem::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Changed(false);
}

TSelectorItems::TSelectorItems(TAdvCustomItemSelector* owner)
    : TOwnedCollection(owner, TCollectionItemClass::Of<TSelectorItem>()) {}

TSelectorItem* TSelectorItems::Add() {
  // The change notification waits until the item is complete. EndUpdate must also run when the
  // insertion throws, because an open BeginUpdate would mute later notifications of the
  // collection.
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = TCollection::Add();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return static_cast<TSelectorItem*>(item);
}

void TSelectorItems::Update(TCollectionItem* item) {
  TOwnedCollection::Update(item);
  if (OnItemChange) OnItemChange(this);
}

// --- Item appearance ------------------------------------------------------------------------------

TItemAppearance::TItemAppearance(TAdvCustomItemSelector* owner)
    : FOwner(owner), FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
  // The empty default handler lets a caller invoke OnChange without testing it first.
  OnChange = [](TObject*) {};
}

TItemAppearance::~TItemAppearance() = default;

TPersistent* TItemAppearance::GetOwner() { return FOwner; }

// Styles 1 to 3 load a preset over the colours; another value is only stored. Setting the current
// style again returns early, so colours adjusted by hand since then survive.
void TItemAppearance::SetSelectionStyle(int value) {
  if (value == FSelectionStyle) return;
  FSelectionStyle = value;
  // The table below is filled by position, so the order of these members must match the order of
  // its columns.
  struct TPreset {
    uint32_t Hot, HotTo, MirrorHot, MirrorHotTo, Top, Bottom, Border, Edge, Selected, SelectedTo,
        MirrorSelected, MirrorSelectedTo;
  };
  constexpr uint32_t none = static_cast<uint32_t>(clNone);
  static const TPreset kPresets[3] = {
      {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB,
       0x04B9F4, 0x15C1FB, 0x68E3F9},
      {0xFDF8F1, 0xFCEFD5, none, none, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4,
       none, none},
      {0xFCEBDC, 0xFCDBC1, none, none, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2,
       none, none},
  };
  // Guards the table access: style 1 reads entry 0 and style 3 reads entry 2.
  if (value < 1 || value > 3) return;
  const TPreset& p = kPresets[value - 1];
  auto c = [](uint32_t v) { return static_cast<TColor>(v); };
  ColorHot = c(p.Hot);
  ColorHotTo = c(p.HotTo);
  ColorMirrorHot = c(p.MirrorHot);
  ColorMirrorHotTo = c(p.MirrorHotTo);
  BorderColorTop = c(p.Top);
  BorderColorBottom = c(p.Bottom);
  BorderColor = c(p.Border);
  EdgeColor = c(p.Edge);
  ColorSelected = c(p.Selected);
  ColorSelectedTo = c(p.SelectedTo);
  ColorMirrorSelected = c(p.MirrorSelected);
  ColorMirrorSelectedTo = c(p.MirrorSelectedTo);
}

void TItemAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TItemAppearance*>(source);
  if (!other) return TPersistent::Assign(source);
  ColorHot = other->ColorHot;
  ColorHotTo = other->ColorHotTo;
  ColorMirrorHot = other->ColorMirrorHot;
  ColorMirrorHotTo = other->ColorMirrorHotTo;
  BorderColorTop = other->BorderColorTop;
  BorderColorBottom = other->BorderColorBottom;
  BorderColor = other->BorderColor;
  EdgeColor = other->EdgeColor;
  ColorSelected = other->ColorSelected;
  ColorSelectedTo = other->ColorSelectedTo;
  ColorMirrorSelected = other->ColorMirrorSelected;
  ColorMirrorSelectedTo = other->ColorMirrorSelectedTo;
  FFont->Assign(other->FFont.get());
  SetSelectionStyle(other->FSelectionStyle);
  ColorSelectedText = other->ColorSelectedText;
  ColorHotText = other->ColorHotText;
  BorderColorHot = other->BorderColorHot;
  BorderColorSelected = other->BorderColorSelected;
}

// --- The panel ------------------------------------------------------------------------------------

TCustomItemSelector::TCustomItemSelector(TComponent* owner) : TCustomControl(owner) {
  FOwnerSelector = dynamic_cast<TAdvCustomItemSelector*>(owner);
  // The panel reads items, layout settings and events through this pointer without testing it
  // again, so a wrong owner must fail here.
  if (!FOwnerSelector) throw Exception(u"Invalid parent");
  // The panel fills the background of plain items with Color(), so taking over the container's
  // colour makes the two blend.
  SetParentColor(true);
}

int TCustomItemSelector::ItemCount() const { return FOwnerSelector->Items()->Count(); }

// Returns null for an index outside the list. InvalidateItem and DrawItem rely on this and accept
// -1 as "no item".
TSelectorItem* TCustomItemSelector::Item(int index) const {
  return index >= 0 && index < ItemCount() ? FOwnerSelector->Items()->Items(index) : nullptr;
}

bool TCustomItemSelector::IsEnabledItem(int index) const {
  TSelectorItem* item = Item(index);
  // An index without an item counts as enabled, so that -1 gets through SelectItem and SetHotItem
  // and can clear the selection or the highlight.
  return !item || item->Enabled;
}

TRect TCustomItemSelector::ItemRect(int index) {
  TSelectorItem* item = Item(index);
  return item ? item->ItemRect : TRect{-1, -1, -1, -1};
}

// Disabled items are found as well; the mouse handlers test Enabled themselves. PtInRect leaves
// out the right and bottom edges, so with cells at 0 to 50 and 50 to 100 the position 50 belongs
// to the second one only.
int TCustomItemSelector::ItemAtPos(int x, int y) {
  for (int i = 0; i < ItemCount(); ++i)
    if (PtInRect(Item(i)->ItemRect, {x, y})) return i;
  return -1;
}

void TCustomItemSelector::SelectItem(int index) {
  if (!IsEnabledItem(index)) return;
  if (FItemIndex >= 0 && FItemIndex != index) {
    int old = FItemIndex;
    // The index is cleared before the old item is invalidated, so a repaint in between draws it
    // unselected.
    FItemIndex = -1;
    InvalidateItem(old);
  }
  FItemIndex = index;
  if (index < 0) return;
  // The new item is drawn at once instead of waiting for a paint message. The event follows, also
  // when the same item is selected again; a negative index has returned before and raises none.
  if (HandleAllocated()) DrawItem(index, Canvas());
  if (OnSelectItem) OnSelectItem(this);
}

void TCustomItemSelector::SelectFirst() {
  if (ItemCount() > 0) SelectItem(0);
}

void TCustomItemSelector::SelectLast() {
  if (ItemCount() > 0) SelectItem(ItemCount() - 1);
}

// With nothing selected both directions begin at item 0. At the last or first item the selection
// stays where it is and does not wrap round.
void TCustomItemSelector::SelectNext() {
  if (FItemIndex < 0)
    SelectItem(0);
  else if (FItemIndex + 1 < ItemCount())
    SelectItem(FItemIndex + 1);
}

void TCustomItemSelector::SelectPrevious() {
  if (FItemIndex < 0)
    SelectItem(0);
  else if (FItemIndex > 0)
    SelectItem(FItemIndex - 1);
}

// Works like SelectItem but raises no event and leaves the selection alone. An index of -1 just
// removes the highlight.
void TCustomItemSelector::SetHotItem(int index) {
  if (index == FHotIndex || !IsEnabledItem(index)) return;
  int old = FHotIndex;
  FHotIndex = -1;
  InvalidateItem(old);
  FHotIndex = index;
  if (index >= 0 && HandleAllocated()) DrawItem(index, Canvas());
}

void TCustomItemSelector::HotNext() {
  if (FHotIndex < 0)
    SetHotItem(0);
  else if (FHotIndex + 1 < ItemCount())
    SetHotItem(FHotIndex + 1);
}

void TCustomItemSelector::HotPrevious() {
  if (FHotIndex < 0)
    SetHotItem(0);
  else if (FHotIndex > 0)
    SetHotItem(FHotIndex - 1);
}

// Only the caption is converted to upper case, so the text must be passed in upper case already.
// The caption "<b>Red</b>" is compared as "RED" and matches "RE". The first match wins, and an
// empty text matches the first item.
bool TCustomItemSelector::SelectByText(const String& text) {
  for (int i = 0; i < ItemCount(); ++i) {
    String caption = AnsiUpperCase(Trim(HtmlToPlainText(Item(i)->Caption())));
    if (caption.starts_with(text)) {
      SelectItem(i);
      return true;
    }
  }
  return false;
}

void TCustomItemSelector::InvalidateItem(int index) {
  TSelectorItem* item = Item(index);
  if (item && HandleAllocated()) InvalidateRect(Handle(), &item->ItemRect, true);
}

void TCustomItemSelector::GetItemsRect(TRect& rect) {
  rect = ClientRect();
  InflateRect(rect, -MarginX, -MarginY);
}

// Picks one kind of content: the colour box, then the item's own picture, then the image list.
// DrawItem decides in the same order, and the two must agree or the drawing will not fit the
// measured space.
TSize TCustomItemSelector::ContentSize(TSelectorItem* item) const {
  if (FOwnerSelector->SelectorType() == TSelectorType::stColor)
    return {FOwnerSelector->ColorBoxWidth(), FOwnerSelector->ColorBoxHeight()};
  if (SelectorPictureSet(item->Image())) return {item->Image()->Width(), item->Image()->Height()};
  TCustomImageList* images = FOwnerSelector->Images();
  if (images && item->ImageIndex() >= 0) return {images->Width(), images->Height()};
  return {0, 0};
}

void TCustomItemSelector::GetItemSize(TSize& size) {
  // The event replaces the measuring completely; what it leaves in size, starting from zero, is
  // used for every item.
  if (FOwnerSelector->OnItemSize) {
    size = {0, 0};
    FOwnerSelector->OnItemSize(this, size);
    return;
  }
  TSize content{0, 0};
  TSize caption{0, 0};
  Canvas()->Font()->Assign(FOwnerSelector->ItemAppearance()->Font());
  // All cells share one size, built from the widest and the highest content and caption. The
  // maxima may come from different items.
  for (int i = 0; i < ItemCount(); ++i) {
    TSize c = ContentSize(Item(i));
    content.cx = std::max(content.cx, c.cx);
    content.cy = std::max(content.cy, c.cy);
    TSize t = HtmlTextExtent(Canvas(), Item(i)->Caption(), {0, 0, 1000, 500},
                             FOwnerSelector->Images());
    caption.cx = std::max(caption.cx, t.cx);
    caption.cy = std::max(caption.cy, t.cy);
  }
  if (caption.cx > 0) caption.cx += 4;
  switch (FOwnerSelector->ItemLayout) {
    case TItemLayout::ilCaptionLeft:
    case TItemLayout::ilCaptionRight:
      // Taking 4 for the paddings and for CaptionSpacing, an image of 16 x 16 and a caption of 40
      // x 13: the caption counts as 44 wide, the cell is 8 + 16 + 4 + 44 = 72 wide and 16 + 8 = 24
      // high.
      size.cx = 2 * ItemPaddingX + (content.cx > 0 ? content.cx : 0) +
                (content.cx > 0 && caption.cx > 0 ? CaptionSpacing : 0) +
                (caption.cx > 0 ? caption.cx : 0);
      size.cy = std::max(caption.cy, content.cy) + 2 * ItemPaddingY;
      break;
    case TItemLayout::ilCaptionTop:
    case TItemLayout::ilCaptionBottom:
      // With the same numbers as beside each other: the width is 44 + 8 = 52 and the height 8 + 16
      // + 4 + 13 = 41. The spacing is added only when there is both a caption and content.
      size.cx = std::max(caption.cx, content.cx) + 2 * ItemPaddingX;
      size.cy = 2 * ItemPaddingY + (content.cy > 0 ? content.cy : 0);
      if (caption.cy >= 1) size.cy += (content.cy > 0 ? CaptionSpacing : 0) + caption.cy;
      break;
  }
}

void TCustomItemSelector::UpdateLayout() {
  if (ItemCount() == 0) {
    // An empty panel keeps a small fixed size, the same one GetPanelSize reports when there is no
    // panel.
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The cells are about to move, so the item under the mouse may be a different one afterwards.
  FHotIndex = -1;
  TSize size{0, 0};
  GetItemSize(size);
  TRect area;
  GetItemsRect(area);
  const int x0 = area.Left, y0 = area.Top;
  int x = x0, y = y0, inRow = 0, maxX = x0;
  // Fills the grid row by row. Five items of 50 x 20 in two columns with margins of 2 stand at x =
  // 2 and 52 and at y = 2, 22 and 42. The panel becomes 52 + 50 + 2 = 104 wide and 42 + 20 + 2 =
  // 64 high.
  for (int i = 0; i < ItemCount(); ++i) {
    Item(i)->ItemRect = {x, y, x + size.cx, y + size.cy};
    // The last row may be short, so the width comes from the rightmost cell of all rows and not
    // from the last x.
    maxX = std::max(maxX, x);
    // Stopping before the step to the next cell keeps y on the last used row; otherwise a full
    // last row would add an empty one to the height.
    if (i == ItemCount() - 1) break;
    if (++inRow < FOwnerSelector->Columns()) {
      x += size.cx;
    } else {
      inRow = 0;
      x = x0;
      y += size.cy;
    }
  }
  SetBounds(Left(), Top(), maxX + size.cx + x0, y + size.cy + y0);
}

void TCustomItemSelector::Paint() {
  TCustomControl::Paint();
  for (int i = 0; i < ItemCount(); ++i) DrawItem(i, Canvas());
}

// Runs from Paint and also directly from SelectItem and SetHotItem, where nothing has been erased
// beforehand. It therefore paints the complete cell, background included, each time.
void TCustomItemSelector::DrawItem(int index, TCanvas* canvas) {
  TSelectorItem* item = Item(index);
  if (!item || !canvas) return;
  TRect r = item->ItemRect;
  // A rectangle wholly to the left of zero, like the {-1, -1, -1, -1} of ItemRect(), stands for an
  // item without a place.
  if (r.Left < 0 && r.Right < 0) return;
  TItemAppearance* look = FOwnerSelector->ItemAppearance();

  // 1. The background colours: the selected look wins over the hot one.
  TColor border = look->BorderColor, top = look->BorderColorTop, bottom = look->BorderColorBottom,
         edge = look->EdgeColor, body = clNone, bodyTo = clNone, mirror = clNone,
         mirrorTo = clNone;
  const bool hot = index == FHotIndex, selected = index == FItemIndex;
  auto take = [&](TColor from, TColor to, TColor mFrom, TColor mTo, TColor ownBorder) {
    body = from;
    bodyTo = to;
    mirror = mFrom;
    mirrorTo = mTo;
    // A border colour of its own switches the item to the simple look: top becomes clNone, and the
    // test below then chooses the plain box instead of the rounded selection.
    if (ownBorder != clNone) {
      border = ownBorder;
      top = bottom = edge = clNone;
    }
  };
  if (hot)
    take(look->ColorHot, look->ColorHotTo, look->ColorMirrorHot, look->ColorMirrorHotTo,
         look->BorderColorHot);
  if (selected)
    take(look->ColorSelected, look->ColorSelectedTo, look->ColorMirrorSelected,
         look->ColorMirrorSelectedTo, look->BorderColorSelected);

  // 2. The background.
  if (hot || selected) {
    if (top == clNone) {
      DrawBackgroundBox(canvas, r, body, TGradientDirection::gdVertical, 1, border, bodyTo);
    } else {
      AdvUtil::TRoundedSelectionColors colors;
      colors.GradientFrom = body;
      colors.GradientTo = bodyTo;
      colors.MirrorFrom = mirror;
      colors.MirrorTo = mirrorTo;
      colors.InnerTop = top;
      colors.InnerBottom = bottom;
      colors.Border = border;
      colors.Corner = edge;
      // The pixels outside the rounded corners take the panel's background colour, so the cell's
      // rectangle does not show.
      colors.OuterCorner = Color();
      AdvUtil::DrawRoundedSelection(canvas, colors, r, AdvUtil::smBothEnds);
    }
  } else {
    // The fill is needed for plain items too, because it wipes out a highlight drawn there
    // earlier.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }

  // 3. A drawing event paints the content itself.
  if (FOwnerSelector->OnDrawItem) {
    // The event receives a cell whose background and highlight are already drawn; font and content
    // are up to it.
    FOwnerSelector->OnDrawItem(this, canvas, r, index);
    return;
  }

  // 4. Content size, text and content rectangles, font.
  const TSize content = ContentSize(item);
  // Text and content start from the same padded rectangle; each layout below then cuts or shifts
  // one of them by the size of the other.
  TRect t = r, c = r;
  InflateRect(t, -ItemPaddingX, -ItemPaddingY);
  InflateRect(c, -ItemPaddingX, -ItemPaddingY);
  canvas->Font()->Assign(look->Font());
  // The order decides the colour of an item that is both hot and selected: the later assignment
  // wins, as it does for the background.
  if (hot) canvas->Font()->SetColor(look->ColorHotText);
  if (selected) canvas->Font()->SetColor(look->ColorSelectedText);
  // A clear brush keeps the caption from painting a box over the background.
  canvas->Brush()->SetStyle(bsClear);
  TCustomImageList* images = FOwnerSelector->Images();
  const bool colorBox = FOwnerSelector->SelectorType() == TSelectorType::stColor;
  // The three kinds exclude each other, so at most one branch of drawContent runs.
  const bool picture = !colorBox && SelectorPictureSet(item->Image());
  const bool image = !colorBox && !picture && images && item->ImageIndex() >= 0;

  // 5. The content kinds and the caption.
  auto drawContent = [&](int x, int y) {
    if (colorBox) {
      canvas->Pen()->SetColor(clBlack);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(item->Color());
      canvas->Rectangle(x, y, x + content.cx, y + content.cy);
      // Restores the clear brush, since in some layouts the caption is drawn after the content.
      canvas->Brush()->SetStyle(bsClear);
    } else if (picture) {
      canvas->Draw(x, y, item->Image()->Graphic());
    } else if (image) {
      images->Draw(canvas, x, y, item->ImageIndex(), item->Enabled);
    }
  };
  auto centreCaption = [&](TRect& in) {
    TSize size = HtmlTextExtent(canvas, item->Caption(), in, images);
    // Moves the top of the caller's rectangle: a caption 14 high in a space of 20 starts 3 lower.
    // A caption that is too high stays at the top.
    if (size.cy < in.Height()) in.Top += (in.Height() - size.cy) / 2;
    return size;
  };
  const bool hasCaption = !item->Caption().empty();
  const bool hasContent = colorBox || picture || image;
  auto middle = [&] { return c.Top + (c.Height() - content.cy) / 2; };

  // 6. Per layout.
  switch (FOwnerSelector->ItemLayout) {
    case TItemLayout::ilCaptionLeft:
      if (hasCaption) {
        // Reserves the content's width before measuring, so a caption that wraps does so beside
        // the content.
        t.Right -= content.cx;
        TSize size = centreCaption(t);
        SelectorDrawHtml(canvas, item->Caption(), t, images);
        // The content follows the measured end of the caption instead of standing at the right
        // edge, so its position varies with the caption's length.
        c.Left = t.Left + size.cx + CaptionSpacing;
      }
      drawContent(c.Left, colorBox ? c.Top : middle());
      break;
    case TItemLayout::ilCaptionRight:
      drawContent(c.Left, colorBox ? c.Top : middle());
      // An item without content keeps its caption at the left padding, with no gap for a missing
      // image.
      if (hasContent) t.Left = c.Left + content.cx + CaptionSpacing;
      if (hasCaption) {
        centreCaption(t);
        SelectorDrawHtml(canvas, item->Caption(), t, images);
      }
      break;
    case TItemLayout::ilCaptionTop:
      if (hasCaption) {
        t.Bottom -= content.cy;
        TSize size = SelectorDrawHtml(canvas, item->Caption(), t, images);
        // The content goes below the height that the caption really took when drawn, so this
        // layout has to draw the text first.
        c.Top = t.Top + size.cy + CaptionSpacing;
      } else {
        c.Top = middle();
      }
      c.Left += (c.Width() - content.cx) / 2;
      drawContent(c.Left, c.Top);
      break;
    case TItemLayout::ilCaptionBottom:
      if (!hasCaption) c.Top = middle();
      c.Left += (c.Width() - content.cx) / 2;
      drawContent(c.Left, c.Top);
      // The caption starts below the content, which therefore has to be placed first; an item
      // without content keeps its caption at the top.
      if (hasContent) t.Top = c.Top + content.cy + CaptionSpacing;
      if (hasCaption) SelectorDrawHtml(canvas, item->Caption(), t, images);
      break;
  }
}

void TCustomItemSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  int index = ItemAtPos(x, y);
  // The index comes from ItemAtPos, so the item exists; a click on a disabled one leaves the
  // selection as it is.
  if (index >= 0 && Item(index)->Enabled) SelectItem(index);
}

void TCustomItemSelector::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  int index = ItemAtPos(x, y);
  if (index < 0) {
    SetHotItem(-1);
    return;
  }
  // Movement within the highlighted item ends here, without repainting or touching the hint.
  if (index == FHotIndex) return;
  // Over a disabled item the highlight is removed, yet its hint is still set. The old hint is then
  // cancelled, so that it does not stay up with the text of the previous item.
  SetHotItem(Item(index)->Enabled ? index : -1);
  SetHint(Item(index)->Hint);
  if (Application) Application->CancelHint();
}

void TCustomItemSelector::Dispatch(TMessage& message) {
  TCustomControl::Dispatch(message);
  // Leaving the panel brings no further mouse move, so the highlight has to be cleared here.
  if (message.Msg == CM_MOUSELEAVE) SetHotItem(-1);
}

// --- The container --------------------------------------------------------------------------------

TAdvCustomItemSelector::TAdvCustomItemSelector(TComponent* owner)
    : TScrollingWinControl(owner),
      FItems(std::make_unique<TSelectorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  SetAutoScroll(true);
  // Its own colour, whatever the parent's.
  SetParentColor(false);
  SetColor(clWindow);
  // The thumb drags the items along at once.
  VertScrollBar()->SetTracking(true);
  FItems->OnItemChange = [this](TObject* sender) { ItemsChanged(sender); };
  // The panel is created with this control as owner and as parent; its constructor insists on that
  // owner. FItemPanel is a plain pointer, which Notification clears when the panel goes away.
  FItemPanel = new TCustomItemSelector(this);
  FItemPanel->SetParent(this);
  // Passes the panel's event on with the container as sender, so that users of the selector do not
  // deal with the inner panel.
  FItemPanel->OnSelectItem = [this](TObject*) {
    if (OnItemSelect) OnItemSelect(this);
  };
  UpdateLayout();
}

TAdvCustomItemSelector::~TAdvCustomItemSelector() = default;

void TAdvCustomItemSelector::ItemsChanged(TObject*) { UpdateLayout(); }

void TAdvCustomItemSelector::UpdateLayout() {
  // Without a panel there is nothing to lay out; the items' change handler is connected before the
  // panel is created.
  if (FItemPanel) FItemPanel->UpdateLayout();
}

void TAdvCustomItemSelector::SetColumns(int value) {
  // At least one column is required: ItemsPerPage multiplies by this number, and the layout breaks
  // its rows by it.
  if (value < 1 || value == FColumns) return;
  FColumns = value;
  UpdateLayout();
}

void TAdvCustomItemSelector::SetSelectorType(TSelectorType value) {
  if (value == FSelectorType) return;
  FSelectorType = value;
  // The type decides whether colour boxes or images are measured, so the cell size has to be
  // computed anew.
  UpdateLayout();
}

void TAdvCustomItemSelector::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The list belongs to someone else. The free notification makes its removal arrive in
  // Notification, which clears the pointer; the old list has to be released from that first.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  UpdateLayout();
}

void TAdvCustomItemSelector::SetColorBoxHeight(int value) {
  if (value == FColorBoxHeight) return;
  FColorBoxHeight = value;
  UpdateLayout();
}

void TAdvCustomItemSelector::SetColorBoxWidth(int value) {
  if (value == FColorBoxWidth) return;
  FColorBoxWidth = value;
  UpdateLayout();
}

void TAdvCustomItemSelector::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation == opRemove && component == FImages &&
      !ComponentState().Contains(csDestroying))
    FImages = nullptr;
  if (operation == opRemove && component == FItemPanel) FItemPanel = nullptr;
}

int TAdvCustomItemSelector::ItemIndex() const { return FItemPanel ? FItemPanel->ItemIndex() : -1; }

void TAdvCustomItemSelector::SetItemIndex(int value) {
  if (!FItemPanel) return;
  FItemPanel->SelectItem(value);
  // Scrolls to the panel's index and not to value: a disabled item is refused, and then the item
  // still selected is brought into view. With -1 ScrollInView returns at once.
  ScrollInView(FItemPanel->ItemIndex());
}

int TAdvCustomItemSelector::HotIndex() const { return FItemPanel ? FItemPanel->HotIndex() : -1; }

void TAdvCustomItemSelector::SelectFirst() {
  if (!FItemPanel) return;
  FItemPanel->SelectFirst();
  ScrollInView(FItemPanel->ItemIndex());
}

void TAdvCustomItemSelector::SelectLast() {
  if (!FItemPanel) return;
  FItemPanel->SelectLast();
  ScrollInView(FItemPanel->ItemIndex());
}

void TAdvCustomItemSelector::SelectNext() {
  if (!FItemPanel) return;
  FItemPanel->SelectNext();
  ScrollInView(FItemPanel->ItemIndex());
}

void TAdvCustomItemSelector::SelectPrevious() {
  if (!FItemPanel) return;
  FItemPanel->SelectPrevious();
  ScrollInView(FItemPanel->ItemIndex());
}

// Moves only the highlight, so no selection event is raised; the view follows the highlighted item
// instead of the selected one.
void TAdvCustomItemSelector::HotNext() {
  if (!FItemPanel) return;
  FItemPanel->HotNext();
  ScrollInView(FItemPanel->HotIndex());
}

void TAdvCustomItemSelector::HotPrevious() {
  if (!FItemPanel) return;
  FItemPanel->HotPrevious();
  ScrollInView(FItemPanel->HotIndex());
}

bool TAdvCustomItemSelector::SelectByText(const String& text) {
  return FItemPanel && FItemPanel->SelectByText(text);
}

TSize TAdvCustomItemSelector::GetPanelSize() const {
  if (!FItemPanel) return {100, 50};
  return {FItemPanel->Width(), FItemPanel->Height()};
}

int TAdvCustomItemSelector::ItemsPerPage() {
  if (!FItemPanel || FItems->Count() == 0) return 0;
  // The layout gives all items the same size, so the first one is enough to measure.
  const int itemHeight = FItems->Items(0)->ItemRect.Height();
  // Before the first layout, or with an item size of no height, there is no page to step by.
  if (itemHeight <= 0) return 0;
  int height = Height();
  if (HorzScrollBar()->IsScrollBarVisible()) height -= 20;
  // Dividing first counts whole rows only. A height of 200 with items 24 high and 3 columns gives
  // 8 rows, or 24 items; with the horizontal bar visible 180 / 24 = 7 rows, or 21 items.
  return height / itemHeight * FColumns;
}

void TAdvCustomItemSelector::ScrollInView(int index) {
  if (!FItemPanel || index < 0 || index >= FItems->Count()) return;
  if (!VertScrollBar()->IsScrollBarVisible()) return;
  TRect r = FItems->Items(index)->ItemRect;
  r.Top -= VertScrollBar()->Margin();
  r.Bottom += VertScrollBar()->Margin();
  // ItemRect is relative to the panel, and the panel moves as the container scrolls. Adding its
  // position gives coordinates in the visible area, where 0 is the upper edge.
  OffsetRect(r, FItemPanel->Left(), FItemPanel->Top());
  const int clientHeight = ClientHeight();
  if (r.Top < 0) {
    // r.Top is negative here, so the position goes back by just the hidden part: a top of -15
    // scrolls 15 up.
    VertScrollBar()->SetPosition(VertScrollBar()->Position() + r.Top);
  } else if (r.Bottom > clientHeight) {
    // In a client height of 100, an item from 90 to 120 scrolls 20 down. One from 10 to 140 does
    // not fit, so bottom is taken as 110 and it scrolls 10, which brings its top to the upper
    // edge.
    int bottom = r.Height() > clientHeight ? r.Top + clientHeight : r.Bottom;
    VertScrollBar()->SetPosition(VertScrollBar()->Position() + bottom - clientHeight);
  }
}

void TAdvCustomItemSelector::Dispatch(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    // Asks for the arrows and all other keys, which a dialog would otherwise use for moving
    // between controls. The answer is complete, so the base is not asked.
    message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  TScrollingWinControl::Dispatch(message);
}

// The popup's header and footer: their settings, their buttons and the bars themselves.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/List.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Screen.h"

using namespace AdvDropDown;

// --- Button items --------------------------------------------------------------------------------

void THeaderButton::Assign(TPersistent* source) {
  // Fields are written directly, not through the setters, so this copy does not itself call
  // Changed. A source of another type goes to the base class.
  auto* other = dynamic_cast<THeaderButton*>(source);
  if (!other) return TCollectionItem::Assign(source);
  FCaption = other->FCaption;
  ImageIndex = other->ImageIndex;
  FEnabled = other->FEnabled;
  FWidth = other->FWidth;
  Height = other->Height;
}

void TFooterButton::Assign(TPersistent* source) {
  THeaderButton::Assign(source);
  // A plain header button is a valid source too: the shared fields are copied above and
  // ModalResult keeps its value.
  if (auto* other = dynamic_cast<TFooterButton*>(source)) ModalResult = other->ModalResult;
}

void THeaderButton::SetCaption(const String& value) {
  // Leaving on an equal value matters because Changed leads through TBarButtons::Update to
  // OnButtonChange, so listeners hear about real changes only.
  if (value == FCaption) return;
  FCaption = value;
  Changed(false);
}

void THeaderButton::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Changed(false);
}

void THeaderButton::SetWidth(int value) {
  if (value == FWidth) return;
  FWidth = value;
  Changed(false);
}

void TBarButtons::Update(TCollectionItem* item) {
  TOwnedCollection::Update(item);
  if (OnButtonChange) OnButtonChange(this);
}

// --- Appearances ---------------------------------------------------------------------------------

TBarAppearance::TBarAppearance(TComponent* owner, bool footer)
    : FOwner(owner), FFooter(footer), FFont(std::make_unique<TFont>()) {
  if (!footer) FFont->SetName(u"Tahoma");
  // The item class decides what the collection creates: footer items carry a ModalResult, header
  // items do not.
  FButtons = footer ? std::make_unique<TBarButtons>(owner, TCollectionItemClass::Of<TFooterButton>())
                    : std::make_unique<TBarButtons>(owner, TCollectionItemClass::Of<THeaderButton>());
  // OnButtonsChange is looked up when the event fires, so its handler can be attached after
  // construction.
  FButtons->OnButtonChange = [this](TObject*) {
    if (OnButtonsChange) OnButtonsChange(this);
  };
}

TBarAppearance::~TBarAppearance() = default;

void TBarAppearance::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  if (OnChange) OnChange(this);
}

void TBarAppearance::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBarAppearance*>(source);
  // Header and footer settings do not mix; a source of the other kind is ignored without an error.
  if (!other || other->FFooter != FFooter) return;
  Color = other->Color;
  ColorTo = other->ColorTo;
  BorderColor = other->BorderColor;
  Caption = other->Caption;
  FFont->Assign(other->FFont.get());
  ImageIndex = other->ImageIndex;
  BorderWidth = other->BorderWidth;
  GradientDirection = other->GradientDirection;
  Height = other->Height;
  SizeGrip = other->SizeGrip;
  // This goes through the setter because a change of visibility must fire OnChange. Height has to
  // be copied before it, since the bar's ApplyAppearance handler reads both.
  SetVisible(other->FVisible);
  ButtonAlignment = other->ButtonAlignment;
  FButtons->Assign(other->FButtons.get());
}

// --- The button list -----------------------------------------------------------------------------

TAdvButton* TDbgList::Items(int index) const {
  // Both tests run before the cast to size_t, where a negative index would turn into a huge one.
  // The exception type differs: past the end gives Exception, a negative index gives EListError.
  if (index >= Count()) throw Exception(u"Index out of bounds in list read access");
  if (index < 0) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return FItems[static_cast<size_t>(index)];
}

// --- The bars ------------------------------------------------------------------------------------

TAdvBar::TAdvBar(TComponent* owner, bool footer)
    : TCustomControl(owner),
      FFooter(footer),
      FAppearance(footer ? static_cast<TBarAppearance*>(new TFooterAppearance(owner))
                         : static_cast<TBarAppearance*>(new THeaderAppearance(owner))) {
  // Only the footer holds the mouse while a button is down: its grip sizes the popup.
  TControlStyle style{csAcceptsControls, csClickEvents, csDoubleClicks};
  if (footer) style << csCaptureMouse;
  SetControlStyle(style);
  SetDoubleBuffered(true);
  FAppearance->OnChange = [this](TObject*) { ApplyAppearance(); };
}

TAdvBar::~TAdvBar() {
  // The buttons are deleted here, while FButtonList still exists, rather than being left to the
  // base destructor that frees owned components.
  Destroying();
  ClearButtons();
}

void TAdvBar::SetImages(TCustomImageList* value) {
  // The bar does not own the image list. It cancels the notice from the old list and asks for one
  // from the new, so Notification hears when the current list is destroyed. Existing buttons keep
  // their old Images until CreateButtons or UpdateButtons runs.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
}

void TAdvBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Without this reset PaintCaption would draw through a pointer to a destroyed list.
  if (operation == opRemove && component == FImages) FImages = nullptr;
}

TBarButtons* TAdvBar::Buttons() const {
  if (!FDropDown) return nullptr;
  // The items come from the drop-down's own settings, not from the copy that LinkDropDown places
  // in FAppearance.
  return FFooter ? FDropDown->DropDownFooter()->Buttons() : FDropDown->DropDownHeader()->Buttons();
}

bool TAdvBar::GripActive() const {
  // SizeGrip is read from the bar's copied appearance, but DropDownSizeable is read live from the
  // drop-down. ButtonArea, Paint and InGrip all ask here, so layout, dots and mouse handling
  // agree.
  return FFooter && FAppearance->SizeGrip && FDropDown && FDropDown->DropDownSizeable;
}

// Passing null unlinks the bar: the images go, while the appearance keeps its last values. Buttons
// are not rebuilt here; that takes a call to RebuildButtons.
void TAdvBar::LinkDropDown(TAdvCustomDropDown* dropDown) {
  FDropDown = dropDown;
  SetImages(dropDown ? dropDown->Images() : nullptr);
  if (dropDown)
    FAppearance->Assign(FFooter ? static_cast<TBarAppearance*>(dropDown->DropDownFooter())
                                : static_cast<TBarAppearance*>(dropDown->DropDownHeader()));
}

void TAdvBar::RebuildButtons() {
  if (FDropDown) CreateButtons();
}

void TAdvBar::ApplyAppearance() {
  SetVisible(FAppearance->Visible());
  SetHeight(FAppearance->Height);
}

// The footer leaves 14 pixels at the right for an active grip. A footer of 200 by 30 gives 2,2 to
// 186,28 with the grip and 2,2 to 198,28 without; a header of that size gives 2,2 to 198,27.
TRect TAdvBar::ButtonArea() {
  TRect r = ClientRect();
  if (FFooter)
    return {r.Left + 2, r.Top + 2, r.Right - (GripActive() ? 14 : 2), r.Bottom - 2};
  return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3};
}

void TAdvBar::ClearButtons() {
  // Deleting a button does not take it out of the list, so Clear must follow at once to drop the
  // stale pointers.
  for (int i = FButtonList.Count() - 1; i >= 0; --i) delete FButtonList.Items(i);
  FButtonList.Clear();
}

void TAdvBar::CreateButtons() {
  TBarButtons* items = Buttons();
  // This test comes before ClearButtons, so an unlinked bar keeps the buttons it has.
  if (!FDropDown || !items) return;
  ClearButtons();
  const int areaHeight = ButtonArea().Height();
  for (int i = 0; i < items->Count(); ++i) {
    THeaderButton* item = items->Items(i);
    auto* button = new TAdvButton(this);
    button->SetParent(this);
    if (FFooter) button->LinkedDropDown = FDropDown;
    button->Appearance = FDropDown->ButtonAppearance();
    button->SetCaption(item->Caption());
    button->Images = FImages;
    button->ImageIndex = item->ImageIndex;
    button->SetEnabled(item->Enabled());
    if (auto* footerItem = dynamic_cast<TFooterButton*>(item))
      button->ModalResult = footerItem->ModalResult;
    // The order counts: the automatic size comes first, an item size above zero replaces it, and
    // the area height caps the result. In a footer 30 high the area is 26, so an item Height of 40
    // ends as 26.
    button->AutoSizeButton();
    if (item->Width() > 0) button->SetWidth(item->Width());
    if (item->Height > 0) button->SetHeight(item->Height);
    if (button->Height() > areaHeight) button->SetHeight(areaHeight);
    // The tag holds the item's index, which ButtonClicked passes to the event handler.
    button->SetTag(i);
    button->OnClick = [this](TObject* sender) { ButtonClicked(sender); };
    FButtonList.Add(button);
  }
  ArrangeButtons();
}

// Refreshes the existing buttons in place, matching them to items by position. It adds and removes
// none, so a changed number of items needs CreateButtons.
void TAdvBar::UpdateButtons() {
  TBarButtons* items = Buttons();
  for (int i = 0; i < FButtonList.Count(); ++i) {
    TAdvButton* button = FButtonList.Items(i);
    if (FDropDown) button->Appearance = FDropDown->ButtonAppearance();
    button->Images = FImages;
    if (items && i < items->Count()) {
      button->SetCaption(items->Items(i)->Caption());
      button->ImageIndex = items->Items(i)->ImageIndex;
      button->SetEnabled(items->Items(i)->Enabled());
    }
    button->AutoSizeButton();
  }
  ArrangeButtons();
}

void TAdvBar::ArrangeButtons() {
  if (FButtonList.Count() == 0) return;
  const TRect area = ButtonArea();
  const bool right = FAppearance->ButtonAlignment == TBarAppearance::TButtonAlignment::baRight;
  // Right alignment fills from the right edge inwards, so the first item ends up rightmost. With a
  // right edge of 186 and widths 60 and 50, the buttons start at 126 and 76.
  int x = right ? area.Right : area.Left;
  for (int i = 0; i < FButtonList.Count(); ++i) {
    TAdvButton* button = FButtonList.Items(i);
    // Centres the button but never lets it rise above the area. With a bottom of 28, a height of
    // 20 gives 4, while a height of 26 gives 1 and is raised to the area's top, 2.
    const int top = std::max(area.Top, (area.Bottom - button->Height()) / 2);
    if (right) {
      x -= button->Width();
      button->SetBounds(x, top, button->Width(), button->Height());
    } else {
      button->SetBounds(x, top, button->Width(), button->Height());
      x += button->Width();
    }
  }
}

void TAdvBar::ButtonClicked(TObject* sender) {
  auto* button = dynamic_cast<TAdvButton*>(sender);
  if (!button || !FDropDown) return;
  const TDropDownButtonItemClick& event = FFooter ? FDropDown->OnDropDownFooterButtonClick
                                                  : FDropDown->OnDropDownHeaderButtonClick;
  // The handler receives the drop-down as sender, not the clicked button, and identifies the
  // button by index.
  if (event) event(FDropDown, static_cast<int>(button->Tag()));
}

// --- Painting ------------------------------------------------------------------------------------

void TAdvBar::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  // A handler here replaces the whole painting: frame, caption and grip are skipped as well as the
  // background.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, canvas, r);
    return;
  }
  const TBarAppearance& a = *FAppearance;
  // ColorTo set to clNone means a solid fill, and with Color also clNone nothing is filled.
  if (a.ColorTo == clNone) {
    if (a.Color != clNone) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(a.Color);
      canvas->FillRect(r);
    }
  } else {
    DrawGradient(canvas, a.Color, a.ColorTo,
                 a.GradientDirection == TGradientDirection::gdHorizontal, r, 80);
  }
  PaintFrame(canvas, r);
  PaintCaption(canvas, r);
  if (GripActive()) PaintGrip(canvas, r);
}

void TAdvBar::PaintFrame(TCanvas* canvas, const TRect& r) {
  const TBarAppearance& a = *FAppearance;
  if (a.BorderColor == clNone || a.BorderWidth <= 0) return;
  canvas->Pen()->SetWidth(a.BorderWidth);
  canvas->Pen()->SetColor(a.BorderColor);
  // The first line is the edge facing the popup's content: the top of a footer, the bottom of a
  // header.
  if (FFooter) {
    canvas->MoveTo(r.Left, r.Top);
    canvas->LineTo(r.Right, r.Top);
  } else {
    canvas->MoveTo(r.Left, r.Bottom - 1);
    canvas->LineTo(r.Right, r.Bottom - 1);
  }
  const bool popupFramed = FDropDown && FDropDown->DropDownBorderWidth > 0 &&
                           FDropDown->DropDownBorderColor != clNone;
  // The three outer sides are drawn only when the popup has no visible border of its own, which
  // would otherwise be doubled.
  if (!popupFramed) {
    if (FFooter) {
      canvas->Polyline({{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}});
    } else {
      canvas->Polyline(
          {{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom - 1}});
    }
  }
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(BlendColor(a.BorderColor, clWhite, 20));
  // Rectangle fills with the current brush, so it must be clear or the background just painted
  // would be covered.
  canvas->Brush()->SetStyle(bsClear);
  TRect inner = r;
  if (FFooter) inner.Top += a.BorderWidth;
  else inner.Bottom -= a.BorderWidth;
  canvas->Rectangle(inner);
}

void TAdvBar::PaintCaption(TCanvas* canvas, const TRect& r) {
  const TBarAppearance& a = *FAppearance;
  TRect r2 = r;
  InflateRect(r2, -a.BorderWidth, -a.BorderWidth);
  if (a.ImageIndex >= 0 && FImages) {
    FImages->Draw(canvas, r2.Left + 4, r2.Top + (r2.Height() - FImages->Height()) / 2,
                  a.ImageIndex);
    // Text starts after the image with a gap of 4 on each side: a 16-pixel image moves the left
    // edge by 24.
    r2.Left += FImages->Width() + 8;
  }
  String text = a.Caption;
  if (OnGetText) OnGetText(this, text);
  if (text.empty()) return;
  // With right-aligned buttons the last one is the leftmost, so the caption stops 2 pixels before
  // the whole group.
  if (FButtonList.Count() > 0) r2.Right = FButtonList.Last()->Left() - 2;
  canvas->Font()->Assign(a.Font());
  THtmlRenderOptions options;
  options.Images = FImages;
  options.ShadowColor = static_cast<TColor>(0x808080);
  options.HoverColor = clNone;
  options.HoverFontColor = clNone;
  options.UrlColor = static_cast<TColor>(0xFF0000);
  // Asking for Handle would create the window if there were none, so it is read only once
  // allocated.
  options.ThemeWindow = HandleAllocated() ? Handle() : nullptr;
  THtmlRenderResult measured;
  // The text is rendered twice: first only to learn its height, then to draw it centred. A height
  // of 14 in a space of 26 moves the top down by 6; text taller than the space starts at the top.
  options.MeasureOnly = true;
  RenderHtmlText(canvas, text, r2, options, measured);
  if (measured.HeightOut < r2.Height()) r2.Top += (r2.Height() - measured.HeightOut) / 2;
  options.MeasureOnly = false;
  THtmlRenderResult drawn;
  RenderHtmlText(canvas, text, r2, options, drawn);
}

void TAdvBar::PaintGrip(TCanvas* canvas, const TRect& r) {
  const int bw = FAppearance->BorderWidth;
  const int left = r.Right - bw - 16;
  const int bottom = r.Bottom;
  auto dots = [&](TColor color, int shift) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    // Each row lists x offsets from the bottom upwards, with -1 as filler, so three, two and one
    // dots form a triangle in the corner. At width 200, height 30 and border 1, left is 183 and
    // the corner dot covers 196 to 198 across and 26 to 28 down.
    const int rows[3][3] = {{5, 9, 13}, {9, 13, -1}, {13, -1, -1}};
    for (int row = 0; row < 3; ++row) {
      const int y = bottom - 4 - 4 * row - shift;
      for (int x : rows[row]) {
        if (x < 0) continue;
        canvas->FillRect({left + x - shift, y, left + x - shift + 2, y + 2});
      }
    }
  };
  // White goes first; the coloured dots then land one pixel up and left, leaving a white edge
  // showing at their lower right.
  dots(clWhite, 0);
  dots(FAppearance->BorderColor == clNone ? clGray : FAppearance->BorderColor, 1);
}

// --- The size grip -------------------------------------------------------------------------------

bool TAdvBar::InGrip(int x, int y) {
  // Parent is required because MouseDown sends the sizing message to its window. In a bar of 200
  // by 30 the hot zone is x above 188 and y above 15, clear of the button area that ends at 186.
  return GripActive() && Parent() && x > Width() - 12 && y > Height() - 15;
}

void TAdvBar::RestoreCursor() {
  if (Screen && Screen->Cursor() != FSavedCursor) Screen->SetCursor(FSavedCursor);
}

void TAdvBar::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_SIZE:
      // The base class handles the new size first, so ArrangeButtons works from the updated client
      // area.
      TCustomControl::Dispatch(message);
      ArrangeButtons();
      return;
    case CM_MOUSEENTER:
      // The sizing cursor itself is never saved, or RestoreCursor would have nothing else to go
      // back to.
      if (FFooter && Screen && Screen->Cursor() != crSizeNWSE) FSavedCursor = Screen->Cursor();
      TCustomControl::Dispatch(message);
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(message);
      if (FFooter) RestoreCursor();
      return;
    default: TCustomControl::Dispatch(message);
  }
}

void TAdvBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!FFooter || !Screen) return;
  if (InGrip(x, y)) {
    if (Screen->Cursor() != crSizeNWSE) Screen->SetCursor(crSizeNWSE);
  } else {
    RestoreCursor();
  }
}

void TAdvBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (!FFooter || button != mbLeft || !InGrip(x, y)) return;
  // The system sizes the popup from its corner; the popup tells the drop-down as it goes.
  ReleaseCapture();
  // Non-client mouse messages carry screen coordinates, so the bar's client point is converted
  // first.
  TPoint screen = ClientToScreen({x, y});
  SendMessage(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, PointToLParam(screen));
}

void TAdvBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FFooter) RestoreCursor();
}

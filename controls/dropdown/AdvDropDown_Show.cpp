// TAdvCustomDropDown: creation, the popup's opening and closing, the keys the popup forwards, the
// arrow button's place and the text rectangle.
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/common/AsgEditLayout.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TickCount.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPlacement.h"
#include "platform/win/WindowStyles.h"

using namespace AdvDropDown;

namespace {

// A click on the arrow this soon after the popup lost the activation is the click that took it
// away: it must not open the popup again.
constexpr uint32_t kReopenGuard = 250;

// dpAuto and any other value leave the choice of side to PlacePopup.
PopupPlacement::TPopupSide PopupSideOf(TDropPosition position) {
  switch (position) {
    case TDropPosition::dpDown: return PopupPlacement::TPopupSide::Below;
    case TDropPosition::dpUp: return PopupPlacement::TPopupSide::Above;
    default: return PopupPlacement::TPopupSide::Auto;
  }
}

}  // namespace

// The order counts: the bars and the button appearance must exist before SetComponentStyle writes
// their colours, and the popup and the button come before the settings that may reach them.
TAdvCustomDropDown::TAdvCustomDropDown(TComponent* owner) : TCustomMaskEdit(owner) {
  SetBounds(Left(), Top(), 200, 21);
  FDropDownHeader = std::make_unique<THeaderAppearance>(this);
  FDropDownFooter = std::make_unique<TFooterAppearance>(this);
  for (TBarAppearance* bar : {static_cast<TBarAppearance*>(FDropDownHeader.get()),
                              static_cast<TBarAppearance*>(FDropDownFooter.get())}) {
    // Safe to hook up before the popup exists, because UpdatePopupBars does nothing while no popup
    // is open.
    bar->OnChange = [this](TObject* sender) { UpdatePopupBars(sender); };
    bar->OnButtonsChange = [this](TObject* sender) { UpdatePopupBars(sender); };
  }
  FButtonAppearance = std::make_unique<TAdvButtonAppearance>();
  // In the designer there is no popup, so FDropDownForm stays null; the methods that use it test
  // for that.
  if (!IsDesigning()) CreateDropDownForm();
  CreateDropDownButton();
  TControlStyle style = ControlStyle();
  // With csSetCaption the designer would copy the component's name into the edit's text.
  style >> csSetCaption;
  SetControlStyle(style);
  SetReadOnly(false);
  SetText(String());
  // This is the text a cancelled close puts back, so it starts out empty like the edit.
  FRestoreText.clear();
  SetSelectionStyle(1);
  SetComponentStyle(4);
  FLabelFont->OnChange = [this](TObject* sender) { LabelFontChanged(sender); };
}

TAdvCustomDropDown::~TAdvCustomDropDown() {
  // Marks the component as being destroyed first. Notification then returns early, and
  // DropDownHidden does not move the focus to a dying edit if deleting the popup hides it.
  Destroying();
  FLabelFont.reset();
  delete FDropDownButton;
  // Cleared right after the delete, so code that runs during the rest of the teardown finds null
  // and not a dangling pointer.
  FDropDownButton = nullptr;
  delete FDropDownForm;
  FDropDownForm = nullptr;
}

// Copies the settings and the look. The text, the popup's content, the focus target and the event
// handlers stay with their own control. A source of another class, or null, is ignored.
void TAdvCustomDropDown::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAdvCustomDropDown*>(source);
  if (!other) return;
  ShowFocusedValue = other->ShowFocusedValue;
  ReshowForShadow = other->ReshowForShadow;
  // Settings with side effects go through their setters: this one also switches the button, and
  // the size setters further down forget the remembered popup size.
  SetDropDownEnabled(other->FDropDownEnabled);
  FDropDownColor = other->FDropDownColor;
  DropDownColorTo = other->DropDownColorTo;
  DropDownGradient = other->DropDownGradient;
  DropDownBorderColor = other->DropDownBorderColor;
  DropDownBorderWidth = other->DropDownBorderWidth;
  DropDownShadow = other->DropDownShadow;
  SetDropDownWidth(other->FDropDownWidth);
  SetDropDownHeight(other->FDropDownHeight);
  DropDownSizeable = other->DropDownSizeable;
  SetEditType(other->FEditType);
  ReturnIsTab = other->ReturnIsTab;
  LengthLimit = other->LengthLimit;
  FPrecision = other->FPrecision;
  FPrefix = other->FPrefix;
  FSuffix = other->FSuffix;
  SpecialKeysToParent = other->SpecialKeysToParent;
  CanUndo = other->CanUndo;
  ExcelStyleDecimalSeparator = other->ExcelStyleDecimalSeparator;
  ValidChars = other->ValidChars;
  Signed = other->Signed;
  AutoThousandSeparator = other->AutoThousandSeparator;
  FButtonAppearance->Assign(other->FButtonAppearance.get());
  FDropDownHeader->Assign(other->FDropDownHeader.get());
  FDropDownFooter->Assign(other->FDropDownFooter.get());
  DropPosition = other->DropPosition;
  SetDropDownButtonWidth(other->FDropDownButtonWidth);
  SetDropDownButtonHint(other->FDropDownButtonHint);
  FEditorEnabled = other->FEditorEnabled;
  SetDropDownButtonGlyph(other->DropDownButtonGlyph());
  SetDropDownButtonCaption(other->DropDownButtonCaption());
  // Both controls then share one image list. The setter registers for its removal, which a plain
  // pointer copy would miss.
  SetImages(other->FImages);
  FSelectionColorStyle = other->FSelectionColorStyle;
  FSelectionColor = other->FSelectionColor;
  FSelectionColorTo = other->FSelectionColorTo;
}

String TAdvCustomDropDown::Version() const {
  uint32_t v = GetVersionNr();
  return IntToStr(v >> 24) + u"." + IntToStr((v >> 16) & 0xFF) + u"." +
         IntToStr((v >> 8) & 0xFF) + u"." + IntToStr(v & 0xFF);
}

// --- The popup and the button --------------------------------------------------------------------

void TAdvCustomDropDown::CreateDropDownForm() {
  // Makes the popup once; a second call keeps the existing window and its handlers.
  if (FDropDownForm) return;
  FDropDownForm = TCustomForm::Create<TDropDownForm>(this);
  FDropDownForm->SetOwnerDropDown(this);
  FDropDownForm->SetBorderStyle(bsNone);
  FDropDownForm->SetVisible(false);
  // Only a starting size; ShowDropDown works out the real one at each opening.
  FDropDownForm->SetBounds(0, 0, FDropDownWidth, FDropDownHeight);
  FDropDownForm->OnClose = [](TObject*, TCloseAction&) {};
  // FDroppedDown is cleared through this event, so it follows the popup however it gets hidden,
  // not only through HideDropDown.
  FDropDownForm->OnHide = [this](TObject* sender) { DropDownHidden(sender); };
  FDropDownForm->OnKeyPress = [this](TObject* sender, char16_t& key) { FormKeyPress(sender, key); };
  FDropDownForm->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
    FormKeyDown(sender, key, shift);
  };
  FDropDownForm->OnKeyUp = [this](TObject* sender, WORD& key, TShiftState shift) {
    FormKeyUp(sender, key, shift);
  };
  FDropDownForm->OnMouseWheelDown = [this](TObject* s, TShiftState sh, TPoint p, bool& h) {
    FormMouseWheelDown(s, sh, p, h);
  };
  FDropDownForm->OnMouseWheelUp = [this](TObject* s, TShiftState sh, TPoint p, bool& h) {
    FormMouseWheelUp(s, sh, p, h);
  };
  FDropDownForm->OnDestroy = [this](TObject* sender) { DropDownFormDestroyed(sender); };
  FDropDownForm->OnSizing = [this](TObject* sender) { DropDownSizing(sender); };
  FDropDownForm->SetDoubleBuffered(true);
}

// Creates the button only when it is missing but brings its settings up to date each time.
void TAdvCustomDropDown::CreateDropDownButton() {
  if (!FDropDownButton) {
    FDropDownButton = new TDropDownEditButton(this);
    FDropDownButton->SetParent(this);
    FDropDownButton->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    if (IsDesigning()) FDropDownButton->SetColor(clBtnFace);
  }
  UpdateDropDownButton();
}

void TAdvCustomDropDown::UpdateDropDownButton() {
  if (!FDropDownButton) return;
  FDropDownButton->ButtonWidth = FDropDownButtonWidth;
  // The height of 17 is provisional: UpdateButtonPosition fits the button to the edit's inner
  // height later.
  FDropDownButton->SetBounds(FDropDownButton->Left(), FDropDownButton->Top(),
                             FDropDownButtonWidth, 17);
  FDropDownButton->SetVisible(true);
  FDropDownButton->SetFocusControl(this);
}

void TAdvCustomDropDown::ButtonClick(TObject*) {
  if (IsDesigning() || !FDropDownForm || FDropDownForm->Visible()) return;
  // With the activation lost at tick 1000, a click at 1100 is ignored and one at 1300 opens the
  // popup. Exactly 250 ms still counts as the same click.
  if (GetTickCount() - FDropDownForm->DeactivateTime > kReopenGuard) ShowDropDown();
}

// The free notification tells this control when the content is destroyed; Notification then calls
// back here with null, so no dangling pointer remains.
void TAdvCustomDropDown::SetDropDownControl(TWinControl* control) {
  if (control == FDropDownControl) return;
  if (FDropDownControl) FDropDownControl->RemoveFreeNotification(this);
  FDropDownControl = control;
  if (control) control->FreeNotification(this);
  if (!IsDesigning()) PlaceDropDownControl();
}

void TAdvCustomDropDown::SetFocusTarget(TWinControl* value) {
  // There is no test for an equal value: setting the same target again removes the registration
  // and adds it back.
  if (FFocusTarget) FFocusTarget->RemoveFreeNotification(this);
  FFocusTarget = value;
  if (value) value->FreeNotification(this);
}

// --- Opening -------------------------------------------------------------------------------------

void TAdvCustomDropDown::ShowDropDown() {
  if (IsDesigning() || !FDropDownForm || FDropDownForm->Visible() || !Enabled() || ReadOnly())
    return;
  // Runs before any measuring, so a handler can still change the content or the popup's size for
  // this opening.
  BeforeDropDown();
  FDropDownForm->DropShadow = DropDownShadow;
  FDropDownForm->UpdateBars();
  // The class style holds the shadow for every popup of the class, as the system keeps it.
  HWND popup = FDropDownForm->Handle();
  // Read, changed and written back, so the other style bits of the class survive.
  DWORD classStyle = GetClassLong(popup, GCL_STYLE);
  classStyle = FDropDownForm->DropShadow ? (classStyle | CS_DROPSHADOW)
                                         : (classStyle & ~static_cast<DWORD>(CS_DROPSHADOW));
  SetClassLong(popup, GCL_STYLE, static_cast<int32_t>(classStyle));
  // Not the final place: these are the edit's coordinates within its parent. The screen position
  // follows once the size is known.
  FDropDownForm->SetBounds(Left(), Top(), FDropDownForm->Width(), FDropDownForm->Height());
  SizeDropDown();
  PlaceDropDownControl();
  TSizeConstraints* constraints = FDropDownForm->Constraints();
  // The minimum size is also a limit while the user resizes the popup.
  constraints->SetMinWidth(kMinPopupWidth);
  constraints->SetMinHeight(kMinPopupHeight);
  if (FDropDownControl) {
    // Assigned anew at each opening, replacing any key handlers the content had. Its keys go on to
    // the edit, which keeps working while the content has the focus.
    FDropDownControl->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) {
      ControlKeyDown(s, key, shift);
    };
    FDropDownControl->OnKeyUp = [this](TObject* s, WORD& key, TShiftState shift) {
      ControlKeyUp(s, key, shift);
    };
    FDropDownControl->OnKeyPress = [this](TObject* s, char16_t& key) { ControlKeyPress(s, key); };
  }
  // Placed by the rule every drop-down shares, which keeps the popup on the screen: with dpAuto
  // it measures the room below the edit's bottom (not its top), cuts a popup to the room it has
  // and moves one that would cross a work area's right edge back inside, also where the work
  // area starts left of x 0. Measured from the edit's top, a popup could end below the screen.
  // The anchor: the edit's top-left on the screen.
  TPoint anchor = Parent() ? Parent()->ClientToScreen({Left(), Top()}) : ClientToScreen({0, 0});
  PopupPlacement::TPopupRequest request;
  request.Control = Bounds(anchor.X, anchor.Y, Width(), Height());
  // The size stored at the last close goes in beside the computed one, so a popup the user resized
  // can open at that size again.
  request.Size = ShownPopupSize({FDropDownForm->Width(), FDropDownForm->Height()},
                                FRememberedWidth, FRememberedHeight);
  request.WorkArea = PopupPlacement::WorkAreaNear(anchor);
  request.Side = PopupSideOf(DropPosition);
  request.MinHeight = kMinPopupHeight;
  // Below, the popup's frame lies on the edit's bottom pixel row.
  request.OverlapBelow = 1;
  const PopupPlacement::TPopupPlace place = PopupPlacement::PlacePopup(request);
  TPoint pos = place.Bounds.TopLeft();
  const int width = place.Bounds.Width();
  // Placed before the events below, so their handlers find the popup at its intended bounds.
  FDropDownForm->SetBounds(pos.X, pos.Y, width, place.Bounds.Height());

  bool accept = true;
  if (OnDropDown) OnDropDown(this, accept);
  // A refusal leaves the popup hidden and FDroppedDown unset. HideDropDown then returns at once,
  // so no OnDropUp follows an opening that did not happen.
  if (!accept) return;
  // The position handler comes before a descendant adjusts the height; where it moves the popup,
  // the popup stays.
  bool handlerMoved = false;
  if (OnGetDropDownPos) {
    const TPoint placed = pos;
    OnGetDropDownPos(this, pos);
    // Comparing the positions is the only way to know whether the handler stepped in; a handler
    // that leaves the position alone keeps the automatic placement.
    handlerMoved = pos.X != placed.X || pos.Y != placed.Y;
    FDropDownForm->SetBounds(pos.X, pos.Y, width, place.Bounds.Height());
  }
  int height = place.Bounds.Height();
  AdjustDropDownSize(height);
  // Rounding to whole rows may ask a few pixels more than its side has: round a lower height.
  for (int asked = place.Bounds.Height(); height > place.Room && asked > kMinPopupHeight;) {
    // Takes off the excess and asks again. With rows of 20 rounded up, room 95 and 90 asked, the
    // height becomes 100; 85 gives 100 again and 80 gives 80, which fits. The asked height drops
    // by at least one pixel a round, so the loop ends, at the latest near the minimum height.
    asked -= height - place.Room;
    height = asked;
    AdjustDropDownSize(height);
  }
  // A popup opened above keeps ending on the edit's top when its height changed.
  if (!handlerMoved) pos = PopupPlacement::KeepSide(request, place, height).TopLeft();
  FDropDownForm->SetBounds(pos.X, pos.Y, width, height);
  // Set before Show, so a change to the bars made while the popup appears already reaches it
  // through UpdatePopupBars.
  FDroppedDown = true;
  FDropDownForm->Show();
  // Puts the popup above other windows. With no flags given the call also activates it, so typing
  // arrives at the popup and has to be forwarded to the edit.
  SetWindowPos(FDropDownForm->Handle(), HWND_TOPMOST, pos.X, pos.Y, width, height, 0);
  // Last, because a control in a hidden window cannot take the focus.
  FocusDropDownControl();
}

// Sets only the size and leaves the position. A width or height of 0 or less means automatic.
void TAdvCustomDropDown::SizeDropDown() {
  if (!FDropDownForm) return;
  const bool contentShows = FDropDownControl && FDropDownControl->Visible();
  // The content's width is taken as the popup's outer width, so content made as wide as the
  // edit gives a popup flush with it; a drop-down whose content must fit whole inside the frame
  // adds the frame itself. The height always makes room for the frame.
  int width = FDropDownWidth > 0 ? FDropDownWidth
              : contentShows     ? FDropDownControl->Width()
                                 : Width();
  int height = FDropDownHeight;
  if (height <= 0) {
    // The automatic height adds up the visible parts: border 1, header 25, footer 25 and content
    // 100 give 2 + 25 + 25 + 100 = 152.
    height = 2 * DropDownBorderWidth;
    if (FDropDownHeader->Visible()) height += FDropDownHeader->Height;
    if (FDropDownFooter->Visible()) height += FDropDownFooter->Height;
    if (contentShows) height += FDropDownControl->Height();
  }
  FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), width, height);
}

// Called when the content is set and again at each opening, because the header may have been
// shown, hidden or resized in between.
void TAdvCustomDropDown::PlaceDropDownControl() {
  if (!FDropDownForm || !FDropDownControl || !FDropDownHeader) return;
  FDropDownControl->SetParent(FDropDownForm);
  FDropDownControl->SetTop(FDropDownHeader->Visible() ? FDropDownHeader->Height + 2
                                                      : DropDownBorderWidth);
  FDropDownControl->SetAlign(alClient);
}

void TAdvCustomDropDown::FocusDropDownControl() {
  // CanFocus is asked first because SetFocus on a disabled or hidden control raises an error.
  if (FFocusTarget && FFocusTarget->TabStop() && FFocusTarget->CanFocus() &&
      !FFocusTarget->Focused())
    FFocusTarget->SetFocus();
}

void TAdvCustomDropDown::BeforeDropDown() {
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

// Leaves the height as it is. A descendant may change it through the reference, for instance to
// whole rows; ShowDropDown checks the answer against the room and may call again with less.
void TAdvCustomDropDown::AdjustDropDownSize(int&) {}

// --- Closing -------------------------------------------------------------------------------------

void TAdvCustomDropDown::HideDropDown(bool cancelled) {
  if (IsDesigning() || !FDropDownForm || !FDropDownForm->Visible()) return;
  // The popup is still visible here, so a handler can read its content before it goes.
  if (OnBeforeDropUp) OnBeforeDropUp(this);
  // Remembered for the next opening, so a size the user dragged is not lost.
  FRememberedWidth = FDropDownForm->Width();
  FRememberedHeight = FDropDownForm->Height();
  // Hiding runs DropDownHidden, so FDroppedDown is cleared and the focus may already be back in
  // the edit before the text is restored below.
  FDropDownForm->Hide();
  if (Application) Application->CancelHint();
  if (cancelled) SetText(FRestoreText);
  // Comes last, so the handler sees the final text, restored if the close was cancelled.
  if (OnDropUp) OnDropUp(this, cancelled);
}

void TAdvCustomDropDown::DropDownHidden(TObject*) {
  FDroppedDown = false;
  // While the popup hands over, the focus is left where it is going and not pulled back to the
  // edit.
  if (FDropDownForm && FDropDownForm->HandingOver()) return;
  if (TabStop() && CanFocus() && !Focused() && !ComponentState().Contains(csDestroying))
    SetFocus();
}

void TAdvCustomDropDown::DropDownFormDestroyed(TObject*) {}
void TAdvCustomDropDown::DropDownSizing(TObject*) {}
// Empty here, as is its counterpart below: the wheel handlers call them, and a descendant with a
// list gives them their effect.
void TAdvCustomDropDown::SelectNextItem() {}
void TAdvCustomDropDown::SelectPreviousItem() {}

void TAdvCustomDropDown::UpdatePopupBars(TObject*) {
  // While the popup is closed nothing is lost, since ShowDropDown updates the bars at each
  // opening.
  if (FDropDownForm && FDroppedDown) FDropDownForm->UpdateBars();
}

// --- Keys and the wheel forwarded from the popup -------------------------------------------------

void TAdvCustomDropDown::FormKeyPress(TObject*, char16_t& key) {
  // Sent, not posted, so the edit has handled the character before this returns. The key itself is
  // left unchanged, so the popup goes on to process it too.
  SendMessage(Handle(), WM_CHAR, key, 0);
}
void TAdvCustomDropDown::FormKeyDown(TObject*, WORD& key, TShiftState) {
  // The last argument is 0, so the edit receives no repeat count or scan code with a forwarded
  // key.
  SendMessage(Handle(), WM_KEYDOWN, key, 0);
}
void TAdvCustomDropDown::FormKeyUp(TObject*, WORD& key, TShiftState) {
  SendMessage(Handle(), WM_KEYUP, key, 0);
}
// Keys typed in the content take the same road as those of the popup window itself.
void TAdvCustomDropDown::ControlKeyDown(TObject*, WORD& key, TShiftState) {
  SendMessage(Handle(), WM_KEYDOWN, key, 0);
}
void TAdvCustomDropDown::ControlKeyUp(TObject*, WORD& key, TShiftState) {
  SendMessage(Handle(), WM_KEYUP, key, 0);
}
void TAdvCustomDropDown::ControlKeyPress(TObject*, char16_t& key) {
  SendMessage(Handle(), WM_CHAR, key, 0);
}

// Turning the wheel over the popup steps the selection just as it does over the edit. The handled
// flag is left as it came.
void TAdvCustomDropDown::FormMouseWheelDown(TObject*, TShiftState, TPoint, bool&) {
  SelectNextItem();
}
void TAdvCustomDropDown::FormMouseWheelUp(TObject*, TShiftState, TPoint, bool&) {
  SelectPreviousItem();
}

bool TAdvCustomDropDown::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  // The inherited handling comes first and alone decides the result; the selection moves on
  // whatever it returns.
  bool result = TCustomMaskEdit::DoMouseWheelDown(shift, mousePos);
  SelectNextItem();
  return result;
}

bool TAdvCustomDropDown::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool result = TCustomMaskEdit::DoMouseWheelUp(shift, mousePos);
  SelectPreviousItem();
  return result;
}

// --- Settings ------------------------------------------------------------------------------------

void TAdvCustomDropDown::SetDropDownWidth(int value) {
  // An equal value returns early and so keeps the size the user gave the popup.
  if (value == FDropDownWidth) return;
  FDropDownWidth = value;
  // Drops the remembered width, which would otherwise compete with the new setting at the next
  // opening. The remembered height stays.
  FRememberedWidth = -1;
}

void TAdvCustomDropDown::SetDropDownHeight(int value) {
  if (value == FDropDownHeight) return;
  FDropDownHeight = value;
  FRememberedHeight = -1;
}

// Without csDoubleClicks the second press of a double click arrives as an ordinary click, so quick
// clicks each count when the edit cannot be typed in.
void TAdvCustomDropDown::SetEditorEnabled(bool value) {
  FEditorEnabled = value;
  TControlStyle style = ControlStyle();
  if (value) style << csDoubleClicks;
  else style >> csDoubleClicks;
  SetControlStyle(style);
}

void TAdvCustomDropDown::SetDropDownButtonWidth(int value) {
  // Without a button the new width is not stored either.
  if (!FDropDownButton || value == FDropDownButtonWidth) return;
  FDropDownButtonWidth = value;
  FDropDownButton->ButtonWidth = value;
  // Before the button has a window there is nothing to lay out; Loaded places it later.
  if (FDropDownButton->HandleAllocated()) UpdateButtonPosition();
}

void TAdvCustomDropDown::SetDropDownButtonHint(const String& value) {
  if (value == FDropDownButtonHint) return;
  FDropDownButtonHint = value;
  if (!FDropDownButton) return;
  FDropDownButton->SetHint(value);
  // An empty hint switches the display off, so no empty hint window appears.
  FDropDownButton->SetShowHint(!value.empty());
}

TBitmap* TAdvCustomDropDown::DropDownButtonGlyph() const {
  return FDropDownButton ? FDropDownButton->Glyph() : nullptr;
}

void TAdvCustomDropDown::SetDropDownButtonGlyph(TBitmap* value) {
  if (FDropDownButton) FDropDownButton->SetGlyph(value);
}

String TAdvCustomDropDown::DropDownButtonCaption() {
  return FDropDownButton ? FDropDownButton->ButtonCaption() : String();
}

void TAdvCustomDropDown::SetDropDownButtonCaption(const String& value) {
  if (FDropDownButton) FDropDownButton->SetButtonCaption(value);
}

void TAdvCustomDropDown::SetDropDownEnabled(bool value) {
  FDropDownEnabled = value;
  if (FDropDownButton) FDropDownButton->SetEnabled(value);
}

// The list belongs to someone else. Registering with it lets Notification clear the pointer when
// it is destroyed.
void TAdvCustomDropDown::SetImages(TCustomImageList* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
}

void TAdvCustomDropDown::SetCtl3D(bool value) {
  if (FCtl3D == value) return;
  FCtl3D = value;
  // The left edge of the text and the place of the button both depend on the flag, so both are
  // worked out again.
  SetEditRect();
  UpdateButtonPosition();
}

// --- Life of the window --------------------------------------------------------------------------

void TAdvCustomDropDown::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // The formatting rectangle keeps the text clear of the arrow; the edit stays single-line.
  params.Style |= WS_CLIPCHILDREN;
}

void TAdvCustomDropDown::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The text rectangle belongs to the window and is lost with it, so each new window gets it
  // again. Calls made before the window existed returned without effect.
  SetEditRect();
  if (FLabel) UpdateLabel();
}

void TAdvCustomDropDown::Loaded() {
  TCustomMaskEdit::Loaded();
  FLabelUsesEditFont = ParentFont();
  SetEditRect();
  UpdateButtonPosition();
  // The properties read from the form may have disabled the edit, so the button and the label are
  // matched to it only after the inherited loading.
  if (FDropDownButton) FDropDownButton->SetEnabled(Enabled());
  if (!FLabelAlwaysEnabled && FLabel) FLabel->SetEnabled(Enabled());
  if (FLabel) UpdateLabel();
  if (ParentFont() && FLabel) FLabel->Font()->Assign(Font());
}

void TAdvCustomDropDown::Notification(TComponent* component, TOperation operation) {
  TCustomMaskEdit::Notification(component, operation);
  // During this control's own destruction the destructor looks after the pointers.
  if (operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (component == FImages) {
    FImages = nullptr;
    Invalidate();
  }
  // Goes through the setter, which also removes the registration with the old content.
  if (component == FDropDownControl) SetDropDownControl(nullptr);
  if (component == FFocusTarget) FFocusTarget = nullptr;
  if (component == FLabel) FLabel = nullptr;
  // A popup destroyed from outside must be forgotten, or the destructor would delete it a second
  // time.
  if (component == FDropDownForm) FDropDownForm = nullptr;
  if (component == FDropDownButton) FDropDownButton = nullptr;
}

void TAdvCustomDropDown::SetParent(TWinControl* value) {
  // Read before the inherited call, which changes the answer.
  TCustomForm* before = GetParentForm(this);
  TCustomMaskEdit::SetParent(value);
  if (FLabel) FLabel->SetParent(value);
  // The popup's owner window is the drop-down's form: on another form it is made again.
  if (FDropDownForm && FDropDownForm->HandleAllocated() && GetParentForm(this) != before) {
    // An open popup is closed as cancelled first, so the text goes back to FRestoreText. A popup
    // whose window does not exist yet needs nothing, as it will be made for the new form.
    if (FDropDownForm->Visible()) HideDropDown(true);
    FDropDownForm->RecreateWnd();
  }
}

void TAdvCustomDropDown::SetBounds(int left, int top, int width, int height) {
  TCustomMaskEdit::SetBounds(left, top, width, height);
  // The label follows each move of the edit. The pointer is tested because the constructor already
  // sets the bounds before a label can exist.
  if (FLabel && FLabel->Parent()) UpdateLabel();
}

// --- The button's place and the text rectangle ---------------------------------------------------

int TAdvCustomDropDown::MinimumHeight() { return AsgEditLayout::MinHeight(this); }

void TAdvCustomDropDown::UpdateButtonPosition() {
  const int ctl3DPad = FCtl3D ? 0 : 2;
  if (HandleAllocated() && Height() < MinimumHeight()) {
    // The new height comes back through WM_SIZE, which places the button.
    SetBounds(Left(), Top(), Width(), MinimumHeight());
  } else if (FDropDownButton) {
    // The rules count in a system edit's client area, inside its border; the platform's edit
    // draws its 2-pixel edge inside its own client area, so the button moves in by that edge.
    const int w = FDropDownButtonWidth;
    const int edge = AsgEditLayout::EdgeOffset(this);
    // The client area: a bevel round it narrows it.
    const int width = AsgEditLayout::InnerWidth(this);
    const int height = AsgEditLayout::InnerHeight(this);
    // With edge 2, inner width 196 and button width 17, the 3D single border puts the button at
    // left 181 and top 2. Without Ctl3D it sits at 179 and 3, two pixels lower in height, which
    // leaves a gap round it.
    if (FCtl3D && BorderStyle() == bsSingle)
      FDropDownButton->SetBounds(edge + width - w - ctl3DPad, edge, w, height);
    else
      FDropDownButton->SetBounds(edge + width - w - ctl3DPad, edge + 1, w, height - 2);
    // Follows the button, since the text must end before it.
    SetEditRect();
  }
  Invalidate();
}

void TAdvCustomDropDown::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect r;
  r.Bottom = ClientHeight() + 1;
  // Leaves 3 pixels between text and button: a client width of 196 and a button of 17 end the text
  // at 176.
  r.Right = ClientWidth() - FDropDownButtonWidth - 3;
  if (BorderStyle() == bsSingle) {
    r.Left = 1;
    r.Top = 1;
  } else {
    r.Left = 2;
    r.Top = 3;
  }
  FEditRect = r;
  // Only the rectangle sent to the edit moves in by a pixel; FEditRect keeps the value before the
  // shift.
  if (!FCtl3D) ++r.Left;
  // This message sets the rectangle without repainting, so a caller that needs the change on
  // screen must invalidate, as UpdateButtonPosition does.
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

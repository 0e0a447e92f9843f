// TAdvEdit: construction, the window, and the routing of messages to the edit's handlers.
#include "controls/edit/AdvEdit.h"

#include "controls/edit/AdvEdit_Lookup.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ParentBackground.h"

using namespace AdvEdit;

// --- Settings objects ----------------------------------------------------------------------------

TLookupSettings::TLookupSettings()
    : FDisplayList(std::make_unique<TStringList>()),
      FValueList(std::make_unique<TStringList>()),
      FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Arial");
  FFont->SetSize(8);
}

// Another kind of source goes to the base class. Otherwise the lists and the font are copied by
// content into the objects this instance already owns, so later edits to one settings object do
// not show up in the other.
void TLookupSettings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TLookupSettings*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  Enabled = other->Enabled;
  FDisplayList->Assign(other->FDisplayList.get());
  FValueList->Assign(other->FValueList.get());
  FNumChars = other->FNumChars;
  DisplayCount = other->DisplayCount;
  CaseSensitive = other->CaseSensitive;
  History = other->History;
  Multi = other->Multi;
  Separator = other->Separator;
  ShowValue = other->ShowValue;
  ValueSeparator = other->ValueSeparator;
  AcceptOnTab = other->AcceptOnTab;
  Color = other->Color;
  FFont->Assign(other->FFont.get());
  Spacing = other->Spacing;
}

// --- The control ---------------------------------------------------------------------------------

TAdvEdit::TAdvEdit(TComponent* owner)
    : TCustomEdit(owner),
      FLookup(std::make_unique<TLookupSettings>()),
      FPersistence(std::make_unique<TPersistence>()) {
  FNormalColor = Color();
  FNormalFontColor = Font()->Color();
  FLabelFont->OnChange = [this](TObject* sender) { LabelFontChanged(sender); };
  if (!ComponentState().Contains(csDesigning)) CreateLookupPopup();
}

TAdvEdit::~TAdvEdit() {
  // The edit's own part goes first: what the window's end saves and revokes is done now.
  if (HandleAllocated()) {
    if (!IsLoading()) SavePersist();
    RevokeDropTarget();
  }
  if (FLabel) {
    // The label is told to let go of the edit before it is deleted, because this edit is itself
    // already being destroyed.
    FLabel->SetFocusControl(nullptr);
    delete FLabel;
    FLabel = nullptr;
  }
}

// No multi-line style: it would only be there to let the formatting rectangle be set
// (EM_SETRECTNP), which the platform's single-line edit honours as it is.
void TAdvEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // Both alignment bits are cleared first because left alignment has no bit of its own (ES_LEFT is
  // 0). Any value other than eaRight or eaCenter therefore ends up left-aligned.
  params.Style &= ~(ES_RIGHT | ES_CENTER);
  if (FEditAlign == TEditAlign::eaRight) params.Style |= ES_RIGHT;
  if (FEditAlign == TEditAlign::eaCenter) params.Style |= ES_CENTER;
}

void TAdvEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  SetEditRect();
  if (FLabel) PlaceLabel();
  // A window made again (alignment, undo, password) takes drops again.
  if (FOleDropTarget) RegisterDropTarget();
}

// Runs while the handle still exists: RevokeDropTarget needs it to unregister. It also clears
// FDropRegistered; if that stayed true, RegisterDropTarget would return early in the next
// CreateWnd and the new window would take no drops.
void TAdvEdit::DestroyWnd() {
  if (!IsLoading() && !ComponentState().Contains(csDesigning)) SavePersist();
  RevokeDropTarget();
  TCustomEdit::DestroyWnd();
}

void TAdvEdit::SetBounds(int left, int top, int width, int height) {
  TCustomEdit::SetBounds(left, top, width, height);
  if (FLabel && FLabel->Parent()) PlaceLabel();
  SetEditRect();
}

void TAdvEdit::SetParent(TWinControl* value) {
  TCustomEdit::SetParent(value);
  if (!FLabel) return;
  // The label is a sibling of the edit, not its child, so it has to follow each change of parent.
  // With a null parent it is only detached, not laid out.
  FLabel->SetParent(value);
  if (value) UpdateLabel();
}

void TAdvEdit::Loaded() {
  TCustomEdit::Loaded();
  bool designing = ComponentState().Contains(csDesigning);
  if (!designing) {
    // The constructor saw only the default colours. The loaded ones are taken here, before the
    // disabled colour can replace them.
    FNormalColor = Color();
    FNormalFontColor = Font()->Color();
    FLoadedBorderStyle = BorderStyle();
    bool flat = FFlat;
    // The flag is inverted so that SetFlat receives a value different from the stored one and
    // treats it as a change. For a loaded true, FFlat becomes false and SetFlat(true) follows.
    FFlat = !flat;
    SetFlat(flat);
    UpdateLabel();
    // A plain colour write would reach CM_COLORCHANGED and make the disabled colour the normal
    // one, leaving nothing to return to on enabling.
    if (!Enabled()) SetColorQuietly(FDisabledColor);
    LoadPersist();
  }
  if (FLabel && !FLabelAlwaysEnabled) {
    // This must come before SetEnabled, which combines its argument with the always-enable flag:
    // for a disabled edit, false || true would leave the label enabled.
    FLabel->SetAlwaysEnable(false);
    FLabel->SetEnabled(Enabled());
  }
  if (FLabel && ParentFont() && !ShowError) FLabel->Font()->Assign(Font());
  FFontFollows = ParentFont();
}

void TAdvEdit::Notification(TComponent* component, TOperation operation) {
  TCustomEdit::Notification(component, operation);
  // The label may be freed by someone else; forgetting it here keeps the destructor from deleting
  // it twice.
  if (operation == opRemove && component == FLabel) FLabel = nullptr;
}

// A case that breaks goes on to the base dispatch at the end, while one that returns has either
// called the base itself or left the message to its handler.
void TAdvEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CHAR: WMChar(message); return;
    case WM_KEYDOWN: WMKeyDown(message); return;
    case WM_PASTE: WMPaste(); return;
    case WM_COPY: WMCopy(message); return;
    case WM_CUT: WMCut(message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(message); return;
    case CM_MOUSEENTER:
      TCustomEdit::Dispatch(message);
      CMMouseEnter();
      return;
    case CM_MOUSELEAVE:
      TCustomEdit::Dispatch(message);
      CMMouseLeave();
      return;
    case CM_HINTSHOW: CMHintShow(message); return;
    case CM_COLORCHANGED:
      // The platform's notice of every colour write: one made by a program, through this edit or
      // a pointer to any control, is the colour the look returns to.
      if (!FQuietColor) FNormalColor = Color();
      break;
    case WM_ERASEBKGND:
      if (!FTransparent) break;
      PaintParentBackground(this, reinterpret_cast<HDC>(message.WParam));
      // A nonzero result tells Windows that the background is already erased.
      message.Result = 1;
      return;
    case WM_SYSKEYDOWN:
      // Alt closes the lookup list.
      HideLookup();
      TCustomEdit::Dispatch(message);
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      HideLookup();
      TCustomEdit::Dispatch(message);
      return;
    case CM_ENABLEDCHANGED:
      TCustomEdit::Dispatch(message);
      CMEnabledChanged();
      return;
    case CM_VISIBLECHANGED:
      TCustomEdit::Dispatch(message);
      // Being a sibling, the label would stay on screen when the edit is hidden.
      if (FLabel) FLabel->SetVisible(Visible());
      return;
    case CM_FONTCHANGED:
      TCustomEdit::Dispatch(message);
      SetEditRect();
      return;
    case CM_PARENTFONTCHANGED:
      TCustomEdit::Dispatch(message);
      if (FLabel && ParentFont() && !ShowError) {
        FLabel->Font()->Assign(Font());
        UpdateLabel();
      }
      return;
    default: break;
  }
  TCustomEdit::Dispatch(message);
}

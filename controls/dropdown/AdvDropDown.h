// The drop-down edit: a masked edit with an arrow inside its right edge that opens a borderless
// top-level popup. The popup shows a content control between an optional header bar and an
// optional footer bar, is placed inside the monitor's work area and sends every key typed in it
// back to the edit, so the edit alone decides what Enter, Esc, F4 and Alt+arrows do. The edit
// keeps a value between a fixed prefix and suffix, filters typing and pasting by its edit type,
// and carries a frame, an attached label and colour presets.
//
// The specialised drop-downs derive from TAdvCustomDropDown: they create their content control in
// CreateDropDownForm, fill it in BeforeDropDown and copy the chosen item back in HideDropDown.
//
// Sources: _Show (opening and closing), _Place (where the popup goes), _Input (keys, clipboard,
// focus and mouse of the edit), _Value (the value and its formatting), _Look (frame, focused
// value, label), _Presets (colour tables), _Popup (the popup form), _Bars (header and footer),
// _Button (the arrow and the bar buttons), _Draw (the unit's drawing routines).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/common/AdvEditText.h"
#include "controls/common/AdvEditTextTyping.h"
#include "controls/common/LabelSettings.h"
#include "controls/graphics/AdvStyleIF.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Collection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Timer.h"

class TAdvCustomDropDown;
class TDropDownForm;

namespace AdvDropDown {

// The attached label's place; lpRighBottom is the name forms store.
enum class TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
  lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
  lpRighBottom, lpTopRight, lpBottomRight
};
enum class TGradientDirection { gdHorizontal, gdVertical };
// The arrow's look: a push button with a caption, or the drop-down arrow.
enum class TButtonStyle { bsButton, bsDropDown };
// Where an item's caption stands beside its picture (the item pickers).
enum class TItemLayout { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };

// --- Drawing routines (AdvDropDown_Draw.cpp) ------------------------------------------------------
// Each paints on the canvas given and does nothing without one.

// Steps bands stepping from one colour to the other, left to right or top to bottom; 0 steps
// count as 1. Band edges are whole pixels.
void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal,
                  const TRect& rect, int steps);
// percent of color1 over color2 (100 and above: color1, 0 and below: color2).
TColor BlendColor(TColor color1, TColor color2, int percent);
// Darkens each channel by a (negative) percentage; a zero channel takes max(0, percentage).
TColor ShadeColor(TColor color, int percentR, int percentG, int percentB);
// A gradient (colorTo set, 80 steps) or a solid fill (color set), then a frame when the border
// colour is set and the width positive.
void DrawBackgroundBox(TCanvas* canvas, const TRect& rect, TColor color,
                       TGradientDirection direction, int borderWidth, TColor borderColor,
                       TColor colorTo);
// An image at the left (when an index and a list are given) and a single-line caption,
// vertically centred with an end ellipsis, centred horizontally only without an image.
void DrawImageText(TCanvas* canvas, TRect rect, const String& text, int imageIndex,
                   TCustomImageList* images);
// The bitmap stretched into rect, its top-left pixel's colour painted in backColor.
void CopyTransparentBitmap(TCanvas* canvas, TBitmap* bitmap, TColor backColor, const TRect& rect);
// The single-line size of a text; (0, 0) for an empty one.
TSize TextExtent(TCanvas* canvas, const String& text);
// The longest head of the text (with "..." when ellipsis) narrower than maxWidth; the whole
// text when it fits or when no head does.
String TruncateText(TCanvas* canvas, const String& text, int maxWidth, bool ellipsis);
// The size of a mini-HTML text laid out in rect; (0, 0) for an empty one.
TSize HtmlTextExtent(TCanvas* canvas, const String& text, const TRect& rect,
                     TCustomImageList* images);
String CaseFold(const String& text, bool caseSensitive);

// --- Popup size (AdvDropDown_Place.cpp) ------------------------------------------------------------

// The least size a popup shows, also when it is cut to the room beside its edit.
constexpr int kMinPopupWidth = 80;
constexpr int kMinPopupHeight = 50;
// The size a popup shows: its computed or remembered size, at least the least size.
TSize ShownPopupSize(TSize computed, int rememberedWidth, int rememberedHeight);

// --- Value rules (AdvDropDown_Value.cpp) ----------------------------------------------------------

// 0 when every character is '-' or a digit; 1 when every character is ',', '-', '.' or a digit
// and the thousand separators stand at least 3 apart (the first not in front); 5 when every
// character is '-', a digit or a hexadecimal letter; 2 otherwise, and 2 for an empty text, more
// than one '-' or more than one decimal separator. Locale separators as they stand now.
int ClassifyNumber(const String& text);

// What a paste does to the value: the input the rule reads and its outcome.
struct TPasteInput {
  TAdvEditType EditType = TAdvEditType::etString;
  String Value;         // the value before (no prefix or suffix)
  int SelStart = 0;     // in the value
  int SelLength = 0;
  String Clip;          // the clipboard's text
  int MaxLength = 0;    // 0: none; counted on the value
  bool Signed = false;
  int Precision = 0;
  String ValidChars;
};
struct TPasteOutcome {
  bool Accepted = false;
  String Value;        // the new value, case-converted for the case types
  int SelStart = 0;    // the selection after the paste, in the value
  int SelLength = 0;
};
// The value with the selection replaced by the clip, when the type and MaxLength allow it.
TPasteOutcome PasteOutcome(const TPasteInput& input);

}  // namespace AdvDropDown

enum class TDropPosition { dpAuto, dpDown, dpUp };

using TDropDownEvent = std::function<void(TObject* sender, bool& acceptDrop)>;
using TDropUpEvent = std::function<void(TObject* sender, bool cancelled)>;
using TGetDropDownPosEvent = std::function<void(TObject* sender, TPoint& pos)>;
using TDropDownButtonItemClick = std::function<void(TObject* sender, int buttonIndex)>;
using TDrawBackGroundEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect rect)>;
using TGetTextEvent = std::function<void(TObject* sender, String& text)>;
using TDropDownClipboardEvent = std::function<void(TObject* sender, String value, bool& allow)>;

// --- Bar buttons and their look (AdvDropDown_Button.cpp) -------------------------------------------

// The look of every header and footer button of one drop-down; each setter fires OnChange when
// the value changes.
class TAdvButtonAppearance : public TPersistent {
 public:
  TAdvButtonAppearance();
  ~TAdvButtonAppearance() override;
  // From another button appearance only; anything else raises EConvertError.
  void Assign(TPersistent* source) override;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value) { Set(FBorderColor, value); }
  TColor BorderColorHot() const { return FBorderColorHot; }
  void SetBorderColorHot(TColor value) { Set(FBorderColorHot, value); }
  TColor BorderColorDown() const { return FBorderColorDown; }
  void SetBorderColorDown(TColor value) { Set(FBorderColorDown, value); }
  TColor BorderColorDisabled() const { return FBorderColorDisabled; }
  void SetBorderColorDisabled(TColor value) { Set(FBorderColorDisabled, value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { Set(FColor, value); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value) { Set(FColorTo, value); }
  TColor ColorDisabled() const { return FColorDisabled; }
  void SetColorDisabled(TColor value) { Set(FColorDisabled, value); }
  TColor ColorDisabledTo() const { return FColorDisabledTo; }
  void SetColorDisabledTo(TColor value) { Set(FColorDisabledTo, value); }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor value) { Set(FColorDown, value); }
  TColor ColorDownTo() const { return FColorDownTo; }
  void SetColorDownTo(TColor value) { Set(FColorDownTo, value); }
  TColor ColorHot() const { return FColorHot; }
  void SetColorHot(TColor value) { Set(FColorHot, value); }
  TColor ColorHotTo() const { return FColorHotTo; }
  void SetColorHotTo(TColor value) { Set(FColorHotTo, value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  AdvDropDown::TGradientDirection Gradient() const { return FGradient; }
  void SetGradient(AdvDropDown::TGradientDirection value);
  // The checked look (never used by the bars, set by the presets).
  TColor ColorChecked() const { return FColorChecked; }
  void SetColorChecked(TColor value) { Set(FColorChecked, value); }
  TColor ColorCheckedTo() const { return FColorCheckedTo; }
  void SetColorCheckedTo(TColor value) { Set(FColorCheckedTo, value); }
  TColor BorderColorChecked() const { return FBorderColorChecked; }
  void SetBorderColorChecked(TColor value) { Set(FBorderColorChecked, value); }

  TNotifyEvent OnChange;

 private:
  void Set(TColor& field, TColor value);
  void Changed();

  TColor FBorderColor = clNone;
  TColor FBorderColorHot = static_cast<TColor>(0x808080);
  TColor FBorderColorDown = static_cast<TColor>(0x800000);
  TColor FBorderColorDisabled = static_cast<TColor>(0x808080);
  TColor FColor = clNone;
  TColor FColorTo = clNone;
  TColor FColorDisabled = static_cast<TColor>(0xF2F2F2);
  TColor FColorDisabledTo = clNone;
  TColor FColorDown = static_cast<TColor>(0xF5D8CA);
  TColor FColorDownTo = static_cast<TColor>(0xF9BDA0);
  TColor FColorHot = static_cast<TColor>(0xF5F0E1);
  TColor FColorHotTo = static_cast<TColor>(0xF9D2B2);
  TColor FColorChecked = clNone;
  TColor FColorCheckedTo = clNone;
  TColor FBorderColorChecked = static_cast<TColor>(0xFF0000);
  std::unique_ptr<TFont> FFont;
  AdvDropDown::TGradientDirection FGradient = AdvDropDown::TGradientDirection::gdVertical;
};

// A push button of a header or footer bar: it paints its parent's background under itself, a
// flat face in the appearance's colours, an image and a caption. A footer button's modal result
// closes the popup, cancelled or not, before its click is reported.
class TAdvButton : public TCustomControl {
 public:
  explicit TAdvButton(TComponent* owner);
  ~TAdvButton() override;

  TAdvButtonAppearance* Appearance = nullptr;  // shared with the drop-down, not owned
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  TModalResult ModalResult = mrNone;
  TAdvCustomDropDown* LinkedDropDown = nullptr;  // the drop-down a footer button closes
  TNotifyEvent OnMouseEnterButton;
  TNotifyEvent OnMouseLeaveButton;

  // Width: caption (or the wider of caption and image) + 8; height: the taller + 4.
  void AutoSizeButton();
  // Sends itself CM_MOUSEENTER or CM_MOUSELEAVE as the cursor is over it or not.
  void SyncHover();
  bool Hovering() const { return FHovering; }
  bool PressedInside() const { return FPressedInside; }
  // A button with a group index or the check style stays down after a click released on it;
  // pressing one button of a group raises the others of its parent with the same index.
  enum class TButtonStyle { Push, Check };
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool Down() const { return FDown; }
  void SetDown(bool value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle value) { FStyle = value; }
  // Paints the face (without the parent's background) on a canvas.
  virtual void DrawButton(TCanvas* canvas);
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  void HoverTick(TObject* sender);
  void SetHovering(bool value);
  // Tells the siblings that this button went down (CM_BUTTONPRESSED).
  void PressGroup();
  void ButtonPressed(int groupIndex, TAdvButton* sender);

  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  TButtonStyle FStyle = TButtonStyle::Push;
  bool FDownWhileLoading = false;
  bool FHovering = false;
  bool FPressedInside = false;
  bool FDragging = false;
  bool FInternalClick = false;
  TTimer* FHoverTimer = nullptr;
};

// --- Header and footer (AdvDropDown_Bars.cpp) ------------------------------------------------------

class THeaderButton : public TCollectionItem {
 public:
  explicit THeaderButton(TCollection* collection) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  int ImageIndex = -1;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int Height = 0;

 private:
  String FCaption;
  bool FEnabled = true;
  int FWidth = 0;
};

class TFooterButton : public THeaderButton {
 public:
  explicit TFooterButton(TCollection* collection) : THeaderButton(collection) {}
  void Assign(TPersistent* source) override;
  TModalResult ModalResult = mrNone;
};

// A bar's buttons; OnButtonChange fires when an item's caption, enabled state or width changes.
class TBarButtons : public TOwnedCollection {
 public:
  TBarButtons(TPersistent* owner, TCollectionItemClass itemClass)
      : TOwnedCollection(owner, std::move(itemClass)) {}
  THeaderButton* Items(int index) const {
    return static_cast<THeaderButton*>(TCollection::Items(index));
  }
  THeaderButton* Add() { return static_cast<THeaderButton*>(TCollection::Add()); }
  TNotifyEvent OnButtonChange;

 protected:
  void Update(TCollectionItem* item) override;
};

// The settings of a bar. Only a change of Visible fires OnChange; a change of the buttons fires
// OnButtonsChange; every other setter stores, for the next rebuild or repaint.
class TBarAppearance : public TPersistent {
 public:
  TBarAppearance(TComponent* owner, bool footer);
  ~TBarAppearance() override;
  // From the same kind of appearance only; any other source is ignored.
  void Assign(TPersistent* source) override;

  TColor Color = clSilver;
  TColor ColorTo = clWhite;
  String Caption;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  AdvDropDown::TGradientDirection GradientDirection =
      AdvDropDown::TGradientDirection::gdVertical;
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Height = 22;
  TColor BorderColor = clBlack;
  int BorderWidth = 1;
  int ImageIndex = -1;
  bool SizeGrip = true;  // footer only
  TBarButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TBarButtons* value) { FButtons->Assign(value); }
  enum class TButtonAlignment { baLeft, baRight };
  TButtonAlignment ButtonAlignment = TButtonAlignment::baRight;
  bool IsFooter() const { return FFooter; }

  TNotifyEvent OnChange;
  TNotifyEvent OnButtonsChange;

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TComponent* FOwner;
  bool FFooter;
  bool FVisible = true;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBarButtons> FButtons;
};

class THeaderAppearance : public TBarAppearance {
 public:
  explicit THeaderAppearance(TComponent* owner) : TBarAppearance(owner, false) {}
};
class TFooterAppearance : public TBarAppearance {
 public:
  explicit TFooterAppearance(TComponent* owner) : TBarAppearance(owner, true) {}
};

// A list whose read past the end raises "Index out of bounds in list read access".
class TDbgList {
 public:
  TAdvButton* Items(int index) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void Add(TAdvButton* button) { FItems.push_back(button); }
  void Clear() { FItems.clear(); }
  TAdvButton* Last() const { return FItems.back(); }

 private:
  std::vector<TAdvButton*> FItems;
};

// A header (top) or footer (bottom) bar of the popup: background, frame, image, mini-HTML
// caption and a row of buttons; the footer also a size grip.
class TAdvBar : public TCustomControl {
 public:
  TAdvBar(TComponent* owner, bool footer);
  ~TAdvBar() override;

  TBarAppearance* Appearance() const { return FAppearance.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TAdvCustomDropDown* DropDown() const { return FDropDown; }
  // The linked drop-down's collection (nullptr without one).
  TBarButtons* Buttons() const;
  const TDbgList& ButtonList() const { return FButtonList; }
  bool IsFooter() const { return FFooter; }
  // Whether the footer shows and handles its size grip.
  bool GripActive() const;

  TDrawBackGroundEvent OnDrawBackGround;
  TGetTextEvent OnGetText;

  // Takes the drop-down (nullptr unlinks): its images and a copy of its bar appearance.
  void LinkDropDown(TAdvCustomDropDown* dropDown);
  void RebuildButtons();
  void ApplyAppearance();
  virtual void CreateButtons();
  virtual void ClearButtons();
  virtual void ArrangeButtons();
  virtual void UpdateButtons();
  // Where the buttons stand, in client coordinates.
  TRect ButtonArea();
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ButtonClicked(TObject* sender);
  void PaintFrame(TCanvas* canvas, const TRect& r);
  void PaintCaption(TCanvas* canvas, const TRect& r);
  void PaintGrip(TCanvas* canvas, const TRect& r);
  bool InGrip(int x, int y);
  void RestoreCursor();

  bool FFooter;
  std::unique_ptr<TBarAppearance> FAppearance;
  TCustomImageList* FImages = nullptr;
  TAdvCustomDropDown* FDropDown = nullptr;
  TDbgList FButtonList;
  TCursor FSavedCursor = crDefault;
};

class TAdvHeader : public TAdvBar {
 public:
  explicit TAdvHeader(TComponent* owner) : TAdvBar(owner, false) {}
};
class TAdvFooter : public TAdvBar {
 public:
  explicit TAdvFooter(TComponent* owner) : TAdvBar(owner, true) {}
};

// --- The popup (AdvDropDown_Popup.cpp) ------------------------------------------------------------

// The borderless top-level popup: its background and frame, the bars, the owning form's caption
// kept active while it has the focus, and closing when it loses the activation.
class TDropDownForm : public TForm {
 public:
  explicit TDropDownForm(TComponent* owner);
  ~TDropDownForm() override;

  uint32_t DeactivateTime = 0;  // the tick count at the last deactivation while visible
  bool DropShadow = true;
  bool CornerSizing = false;
  // A close caused by losing the activation counts as cancelled.
  bool DeactivateCancels = true;
  // While set, losing the activation keeps the popup open (a forwarder or a drag is running).
  bool ActivationBlocked = false;
  TNotifyEvent OnSizing;

  void SetOwnerDropDown(TAdvCustomDropDown* dropDown) { FOwnerDropDown = dropDown; }
  TAdvCustomDropDown* OwnerDropDown() const { return FOwnerDropDown; }
  TAdvHeader* HeaderBar() const { return FHeaderBar; }
  TAdvFooter* FooterBar() const { return FFooterBar; }
  // Creates, refreshes or hides the bars from the drop-down's appearances.
  void UpdateBars();
  void PaintBackground(TCanvas* canvas);
  // The outermost ancestor window of the drop-down's window (0 without a parent).
  HWND OwnerTopWindow();
  // True while the popup closes because another form of the program takes the activation: the
  // edit must not take the focus back from it.
  bool HandingOver() const { return FHandingOver; }
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;

 private:
  void WMActivate(TMessage& message);
  bool OwnsWindow(HWND window);

  TAdvCustomDropDown* FOwnerDropDown = nullptr;
  TAdvHeader* FHeaderBar = nullptr;
  TAdvFooter* FFooterBar = nullptr;
  bool FHandingOver = false;
};

// --- The arrow (AdvDropDown_Button.cpp) -----------------------------------------------------------

class TDropDownEditButton;

// The arrow: a speed button painted in the edit button's colours, its glyph, or the classic look,
// whose four states (normal, hot, pressed, disabled) differ.
class TAdvDropDownSpeedButton : public TSpeedButton {
 public:
  explicit TAdvDropDownSpeedButton(TDropDownEditButton* owner);
  AdvDropDown::TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(AdvDropDown::TButtonStyle value);
  bool Etched() const { return FEtched; }
  void SetEtched(bool value);
  bool Focused() const { return FFocused; }
  void SetFocused(bool value);
  bool MouseOver() const { return FMouseOver; }
  // 0 normal, 1 hot, 2 pressed, 3 disabled.
  int PaintState();
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool Pressed() const { return State() == bsDown || State() == bsExclusive; }
  bool LooksEnabled();
  void PaintDropDownLook(TCanvas* canvas);
  void PaintButtonLook(TCanvas* canvas);

  TDropDownEditButton* FOwner;
  AdvDropDown::TButtonStyle FButtonStyle = AdvDropDown::TButtonStyle::bsDropDown;
  bool FEtched = false;
  bool FFocused = false;
  bool FMouseOver = false;
};

// The window at the edit's right edge that hosts the arrow. A left release after a press on the
// arrow raises OnClick; its width is always ButtonWidth.
class TDropDownEditButton : public TWinControl {
 public:
  explicit TDropDownEditButton(TComponent* owner);

  TAdvDropDownSpeedButton* InnerButton() const { return FButton; }
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* value) { FButton->SetGlyph(value); }
  String ButtonCaption() { return FButton->Caption(); }
  void SetButtonCaption(const String& value) { FButton->SetCaption(value); }
  TNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs value) { FButton->SetNumGlyphs(value); }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  int ButtonWidth = 16;
  TColor ButtonColorDown = clNone;
  TColor ButtonBorderColor = clNone;
  TColor ButtonTextColor = clNone;
  TColor ButtonTextColorHot = clNone;
  TColor ButtonColor = clNone;
  TColor ButtonColorHot = clNone;
  TColor ButtonTextColorDown = clNone;
  TNotifyEvent OnClick;

  // Forces the width to ButtonWidth and fits the arrow to (0, 0, width, height).
  void FitButton(int& width, int& height);
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void InnerReleased(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

  TAdvDropDownSpeedButton* FButton;
  TWinControl* FFocusControl = nullptr;
};

// --- The drop-down edit ---------------------------------------------------------------------------

class TAdvCustomDropDown : public TCustomMaskEdit,
                           public IComponentStyle,
                           public IColorTones,
                           public TLabelSettings<AdvDropDown::TLabelPosition> {
 public:
  explicit TAdvCustomDropDown(TComponent* owner);
  ~TAdvCustomDropDown() override;
  // From another drop-down: behaviour, popup and input settings (not text, label, frame colours
  // or events).
  void Assign(TPersistent* source) override;

  // --- Opening and closing (AdvDropDown_Show.cpp) ---
  void OpenDropDown() { ShowDropDown(); }
  void CloseDropDown(bool cancelled) { HideDropDown(cancelled); }
  bool DroppedDown() const { return FDroppedDown; }
  TDropDownForm* DropDownForm() const { return FDropDownForm; }
  TDropDownEditButton* DropDownButton() const { return FDropDownButton; }
  TWinControl* DropDownControl() const { return FDropDownControl; }
  void SetDropDownControl(TWinControl* control);
  TWinControl* FocusTarget() const { return FFocusTarget; }
  void SetFocusTarget(TWinControl* value);
  int RememberedWidth() const { return FRememberedWidth; }
  int RememberedHeight() const { return FRememberedHeight; }
  const String& RestoreText() const { return FRestoreText; }

  // --- Popup settings ---
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int value);
  int DropDownHeight() const { return FDropDownHeight; }
  void SetDropDownHeight(int value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value);
  TDropPosition DropPosition = TDropPosition::dpAuto;
  bool DropDownShadow = true;
  int DropDownBorderWidth = 1;
  TColor DropDownBorderColor = clBlack;
  TColor DropDownColor() const { return FDropDownColor; }
  void SetDropDownColor(TColor value) { FDropDownColor = value; }
  TColor DropDownColorTo = clNone;
  AdvDropDown::TGradientDirection DropDownGradient = AdvDropDown::TGradientDirection::gdHorizontal;
  bool DropDownSizeable = true;
  int DropDownButtonWidth() const { return FDropDownButtonWidth; }
  void SetDropDownButtonWidth(int value);
  const String& DropDownButtonHint() const { return FDropDownButtonHint; }
  void SetDropDownButtonHint(const String& value);
  TBitmap* DropDownButtonGlyph() const;
  void SetDropDownButtonGlyph(TBitmap* value);
  String DropDownButtonCaption();
  void SetDropDownButtonCaption(const String& value);
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool value);
  THeaderAppearance* DropDownHeader() const { return FDropDownHeader.get(); }
  void SetDropDownHeader(THeaderAppearance* value) { FDropDownHeader->Assign(value); }
  TFooterAppearance* DropDownFooter() const { return FDropDownFooter.get(); }
  void SetDropDownFooter(TFooterAppearance* value) { FDropDownFooter->Assign(value); }
  TAdvButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
  void SetButtonAppearance(TAdvButtonAppearance* value) { FButtonAppearance->Assign(value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor value) { FSelectionColor = value; }
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor value) { FSelectionColorTo = value; }
  bool ShowFocusedValue = true;
  // The track-bar drop-down's request to show the popup once more for its shadow; nothing is
  // shown twice here, as hiding the active popup would close it.
  bool ReshowForShadow = false;
  // The edit's own three-dimensional look (decides the button place and the text rectangle).
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  String Version() const;
  void SetVersion(const String&) {}

  // --- The value (AdvDropDown_Value.cpp) ---
  // The window text without its prefix and suffix.
  String Text();
  virtual void SetText(const String& value);
  // Writes the whole window text, no framing or formatting.
  void SetEditorText(const String& text);
  double FloatValue();
  void SetFloatValue(double value);
  void SetIntValue(int value);
  TAdvEditType EditType() const { return FEditType; }
  void SetEditType(TAdvEditType value);
  int16_t Precision() const { return FPrecision; }
  void SetPrecision(int16_t value);
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& value) { FPrefix = value; }
  const String& Suffix() const { return FSuffix; }
  void SetSuffix(const String& value) { FSuffix = value; }
  bool Signed = false;
  int16_t LengthLimit = 0;
  bool ReturnIsTab = false;
  bool AllowNumericNullValue = false;
  bool CanUndo = true;
  bool ExcelStyleDecimalSeparator = false;
  bool AutoThousandSeparator = true;
  String ValidChars;
  bool SpecialKeysToParent = true;
  const String& FocusText() const { return FFocusText; }
  void SetModifiedFlag(bool value);
  bool GetModifiedFlag() const { return FModifiedMirror; }
  // Selects exactly the value.
  void SelectValue();

  // --- Looks (AdvDropDown_Look.cpp, AdvDropDown_Presets.cpp) ---
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; }
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool value);
  bool MouseInControl() const { return FMouseInControl; }
  String LabelCaption() const;
  void SetLabelCaption(const String& value);
  // The label's place, margin, transparency, font and enabling: TLabelSettings.
  TLabel* AttachedLabel() const { return FLabel; }
  uint8_t SelectionColorStyle() const { return FSelectionColorStyle; }
  TStylePreset GetComponentStyle() const { return FComponentStyle; }
  void SetComponentStyle(TStylePreset preset) override;
  void SetColorTones(const TColorTones& tones) override;
  virtual void SetSelectionStyle(int style);
  virtual void DrawSelectionBackground(TCanvas* canvas, const TRect& rect, int sideMode,
                                       TColor cornerColor);
  virtual void DrawGradientBackground(TCanvas* canvas, TColor color,
                                      AdvDropDown::TGradientDirection direction,
                                      const TRect& rect, int steps, TColor colorTo);
  // The two extra properties a form stores with every drop-down ("SelectionColorStyle" and
  // "QexStyle"): read stores the number without applying it; false for another name.
  bool ReadExtraProperty(const String& name, int value);
  std::vector<std::pair<String, int>> ExtraProperties() const;

  // --- Events ---
  TNotifyEvent OnBeforeDropDown;
  TDropDownEvent OnDropDown;
  TDropUpEvent OnDropUp;
  TNotifyEvent OnBeforeDropUp;
  TGetDropDownPosEvent OnGetDropDownPos;
  TDropDownButtonItemClick OnDropDownHeaderButtonClick;
  TDropDownButtonItemClick OnDropDownFooterButtonClick;
  TDrawBackGroundEvent OnDrawHeader;
  TDrawBackGroundEvent OnDrawFooter;
  TGetTextEvent OnGetHeaderText;
  TGetTextEvent OnGetFooterText;
  TNotifyEvent OnLabelClick;
  TNotifyEvent OnLabelDblClick;
  TDropDownClipboardEvent OnClipboardCopy;
  TDropDownClipboardEvent OnClipboardCut;
  TDropDownClipboardEvent OnClipboardPaste;

  void SetParent(TWinControl* value) override;
  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;

  // --- What descendants extend, in calling order around an opening and a closing ---
  virtual void LabelClick();
  virtual void LabelDblClick();
  virtual uint32_t GetVersionNr() const { return 0x01030000; }
  virtual void CreateDropDownForm();
  virtual void CreateDropDownButton();
  virtual void UpdateDropDownButton();
  virtual void BeforeDropDown();
  virtual void AdjustDropDownSize(int& height);
  virtual void FocusDropDownControl();
  virtual void ShowDropDown();
  virtual void PlaceDropDownControl();
  virtual void SizeDropDown();
  virtual void HideDropDown(bool cancelled);
  virtual void DropDownHidden(TObject* sender);
  virtual void DropDownFormDestroyed(TObject* sender);
  virtual void FormMouseWheelDown(TObject* sender, TShiftState shift, TPoint pos, bool& handled);
  virtual void FormMouseWheelUp(TObject* sender, TShiftState shift, TPoint pos, bool& handled);
  virtual void FormKeyPress(TObject* sender, char16_t& key);
  virtual void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  virtual void FormKeyUp(TObject* sender, WORD& key, TShiftState shift);
  virtual void ControlKeyDown(TObject* sender, WORD& key, TShiftState shift);
  virtual void ControlKeyUp(TObject* sender, WORD& key, TShiftState shift);
  virtual void ControlKeyPress(TObject* sender, char16_t& key);
  virtual void DropDownSizing(TObject* sender);
  virtual void SelectNextItem();
  virtual void SelectPreviousItem();
  virtual void DrawFocusedValue();
  virtual void SetEditRect();
  virtual void UpdateButtonPosition();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The edit's painting, then the highlighted value and the frame over it: the platform's edit
  // has no non-client area, so both are painted inside the edit after it.
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void Change() override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

  // The message handlers descendants and the grid's editors extend.
  virtual void WMChar(TMessage& message);
  virtual void WMKeyDown(TMessage& message);
  virtual void WMPaste(TMessage& message);
  virtual void WMCut(TMessage& message);
  virtual void WMCopy(TMessage& message);
  virtual void WMSetFocus(TMessage& message);
  virtual void WMKillFocus(TMessage& message);
  virtual void WMLButtonDown(TMessage& message);
  virtual void WMLButtonUp(TMessage& message);
  virtual void CMWantSpecialKey(TMessage& message);
  virtual void CMEnter(TMessage& message);
  virtual void CMExit(TMessage& message);

  // The arrow's click: opens the popup unless it closed less than 250 ms ago.
  void ButtonClick(TObject* sender);
  // The minimum height: the font's height plus a quarter of the smaller of it and the system
  // font's height.
  int MinimumHeight();
  // The formatting rectangle last set.
  TRect EditRect() const { return FEditRect; }
  // Whether the frame is the drop-down's own (a colour set, or disabled with DisabledBorder).
  bool OwnFrame() const;

  // --- The frame (AdvDropDown_Look.cpp) ---
  void DrawBorder(TCanvas* canvas);
  void RepaintBorder();
  bool IsHot();
  void UpdateLabel();
  void CreateLabel();
  void LabelSettingChanged() override { UpdateLabel(); }
  // Taken into account when the control is next enabled or loaded.
  void LabelAlwaysEnabledChanged() override {}
  bool LabelFollowsParentFont() const override { return ParentFont(); }

 private:
  // --- Value helpers (AdvDropDown_Value.cpp) ---
  String WindowText() { return TCustomMaskEdit::EditText(); }
  void WriteWindowText(const String& text);
  int PrefixLength() const { return static_cast<int>(FPrefix.size()); }
  double ParseFloat(const String& text) const;
  void RegroupMoney();
  void CaretAfterDecimal();
  void CaretBeforeDecimal();
  // What the shared key rules look at: the window text around the value, caret and selection,
  // the edit type's sign and precision, the locale's separators.
  AdvEdit::TTypedCharContext TypingContext();
  AdvEdit::TLengthLimit TypingLimit() const;
  void ToggleSign(bool wholeValueSelected);
  // Types a character that the typed-character rule let in (WM_CHAR).
  void TypeAcceptedChar(TMessage& message, char16_t key);
  void TogglePopupKey(WORD key);
  void UpdatePopupBars(TObject* sender);
  void LabelFontChanged(TObject* sender);
  void SetCaret(int position);

  TDropDownForm* FDropDownForm = nullptr;
  TDropDownEditButton* FDropDownButton = nullptr;
  TWinControl* FDropDownControl = nullptr;
  TWinControl* FFocusTarget = nullptr;
  TLabel* FLabel = nullptr;
  bool FDroppedDown = false;
  int FRememberedWidth = -1;
  int FRememberedHeight = -1;
  String FRestoreText;

  int FDropDownWidth = 0;
  int FDropDownHeight = 0;
  bool FEditorEnabled = true;
  TColor FDropDownColor = clWhite;
  int FDropDownButtonWidth = 17;
  String FDropDownButtonHint;
  bool FDropDownEnabled = true;
  std::unique_ptr<THeaderAppearance> FDropDownHeader;
  std::unique_ptr<TFooterAppearance> FDropDownFooter;
  std::unique_ptr<TAdvButtonAppearance> FButtonAppearance;
  TCustomImageList* FImages = nullptr;
  TColor FSelectionColor = clNone;
  TColor FSelectionColorTo = clNone;
  bool FCtl3D = true;

  TAdvEditType FEditType = TAdvEditType::etString;
  int16_t FPrecision = 0;
  String FPrefix;
  String FSuffix;
  String FFocusText;
  bool FSuppressNextChange = false;
  bool FModifiedMirror = false;
  bool FInCut = false;

  TColor FBorderColor = clNone;
  TColor FFocusBorderColor = clNone;
  bool FDisabledBorder = true;
  bool FMouseInControl = false;
  bool FLabelUsesEditFont = false;
  uint8_t FSelectionColorStyle = 1;
  TStylePreset FComponentStyle = 4;
  TRect FEditRect;
};

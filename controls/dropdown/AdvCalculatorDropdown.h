// The calculator drop-down: a numeric drop-down edit whose popup holds a keypad of 28 glossy
// keys. The edit's value is the calculator's display.
//
// Three parts, each testable alone: TCalculatorEngine keeps the arithmetic and the display text
// and owns no window (key codes and typed characters go in, the display comes out);
// TCustomButtonPanel lays out and paints the keys and reports clicks by index
// (AdvCalculatorDropdown_Keypad.cpp); TAdvCalculatorDropdown joins them to the edit.
#pragma once

#include <memory>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/gdi/Graphic.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Collection.h"

// --- The arithmetic (AdvCalculatorDropdown_Engine.cpp) -------------------------------------------

// The key codes of the keypad.
namespace CalcKey {
constexpr int Add = 10, Subtract = 11, Multiply = 12, Divide = 13, Sign = 14, Point = 15,
              Clear = 16, Equals = 17, Percent = 18, Blank = 30, Back = 31, ClearEntry = 32,
              MemoryClear = 33, MemoryRecall = 34, MemoryStore = 35, MemoryAdd = 36, Sqrt = 37,
              Reciprocal = 38;
}  // namespace CalcKey

// A chained four-function calculator without precedence, with percent, square root, reciprocal,
// sign change, a memory register and an "Error" display. The display is formatted as the
// drop-down's value is: Precision decimals (a negative Precision: "%g"), thousand separators
// with Money, the locale's separators; "Error" stands as it is.
class TCalculatorEngine {
 public:
  int Precision = 2;
  bool Money = false;
  int MaxLength = 0;  // 0: none; counted on the display

  long double Accumulator = 0;
  long double Memory = 0;
  int PendingOperator = -1;  // -1 none, 0 add, 1 multiply, 2 subtract, 3 divide
  int DecimalDivisor = 0;    // the place value of the next digit after the point
  bool NewNumber = false;

  const String& Display() const { return FDisplay; }
  // Takes the display as the edit shows it (typing may have changed it), unformatted.
  void SetDisplay(const String& text) { FDisplay = text; }
  // How many times the calculator wrote its display (the edit shows each write).
  int Writes() const { return FWrites; }
  // The edit's text rules: empty becomes "0"; formatted to Precision unless "Error".
  void SetText(const String& text);
  // 0 for an empty display, "Error" or a lone "-", and for a text that is not a number.
  double FloatValue() const;
  void SetFloatValue(double value);
  // Whether the display stands at MaxLength.
  bool Full() const;

  // A keypad key; false when MaxLength stopped a digit, sign or point key (no effect at all).
  bool Key(int code);
  void PressOperator(int op);
  void Evaluate();
  void ApplyPercent();
  // "C" typed in the popup: also starts a new number.
  void ClearAll();

 private:
  // The display with thousand separators removed, as a number; false when it is not one.
  bool ReadDisplay(long double& value) const;
  void ApplyPending();
  void Digit(int digit);
  void Show(const String& text) {
    FDisplay = text;
    ++FWrites;
  }

  String FDisplay = u"0.00";
  int FWrites = 0;
};

// --- The keypad (AdvCalculatorDropdown_Keypad.cpp) -----------------------------------------------

class TCustomButtonPanel;
class TAdvCalculatorDropdown;

class TButtonItem : public TCollectionItem {
 public:
  explicit TButtonItem(TCollection* collection);
  ~TButtonItem() override;
  // Caption, CaptionColor, Tag, ImageIndex, Image, Clickable and KeyName (not Emphasized, not the
  // geometry); anything else raises EConvertError.
  void Assign(TPersistent* source) override;

  String Caption;
  TColor CaptionColor = clWhite;  // stored and copied only
  int ImageIndex = -1;
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* value) { FImage->Assign(value); }
  int Tag = 0;
  bool Clickable = true;
  String KeyName;
  bool Emphasized = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;

 private:
  std::unique_ptr<TPicture> FImage;
};

class TButtonItems : public TOwnedCollection {
 public:
  explicit TButtonItems(TCustomButtonPanel* owner);
  TButtonItem* Add() { return static_cast<TButtonItem*>(TCollection::Add()); }
  TButtonItem* Items(int index) const {
    return static_cast<TButtonItem*>(TCollection::Items(index));
  }

 protected:
  // A key added, taken out or changed: the panel shows it (ButtonsChanged).
  void Update(TCollectionItem* item) override;
};

// The colours and font of all keys; the colour setters (not the glow and shine colours) fire
// OnChange when the value changes.
class TButtonAppearance : public TPersistent {
 public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  void Assign(TPersistent* source) override;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value) { Set(FBorderColor, value); }
  TColor BorderColorHot() const { return FBorderColorHot; }
  void SetBorderColorHot(TColor value) { Set(FBorderColorHot, value); }
  TColor BorderColorDown() const { return FBorderColorDown; }
  void SetBorderColorDown(TColor value) { Set(FBorderColorDown, value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { Set(FColor, value); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value) { Set(FColorTo, value); }
  TColor ColorHot() const { return FColorHot; }
  void SetColorHot(TColor value) { Set(FColorHot, value); }
  TColor ColorHotTo() const { return FColorHotTo; }
  void SetColorHotTo(TColor value) { Set(FColorHotTo, value); }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor value) { Set(FColorDown, value); }
  TColor ColorDownTo() const { return FColorDownTo; }
  void SetColorDownTo(TColor value) { Set(FColorDownTo, value); }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value) { Set(FTextColor, value); }
  TColor SpecialTextColor() const { return FSpecialTextColor; }
  void SetSpecialTextColor(TColor value) { Set(FSpecialTextColor, value); }
  TColor GlowColorHot = static_cast<TColor>(0xD5C244);
  TColor GlowColorDown = static_cast<TColor>(0xD5C244);
  TColor ShineColor = clWhite;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  TNotifyEvent OnChange;

 private:
  void Set(TColor& field, TColor value);

  TColor FBorderColor = clBlack;
  TColor FBorderColorHot = clBlack;
  TColor FBorderColorDown = clBlack;
  TColor FColor = static_cast<TColor>(0x9A915F);
  TColor FColorTo = static_cast<TColor>(0xB0A170);
  TColor FColorHot = static_cast<TColor>(0x9F6F1C);
  TColor FColorHotTo = static_cast<TColor>(0xD5C244);
  TColor FColorDown = static_cast<TColor>(0x4B2F08);
  TColor FColorDownTo = static_cast<TColor>(0xADB514);
  TColor FTextColor = clBlack;
  TColor FSpecialTextColor = static_cast<TColor>(0x80);
  std::unique_ptr<TFont> FFont;
};

using TButtonClickEvent = std::function<void(TObject* sender, int index)>;

// The keypad: lays out the 28 keys, paints each as a glossy GDI+ key with a glow when hot or
// pressed (the hot key last, so its glow lies over its neighbours) and reports a click by index.
class TCustomButtonPanel : public TCustomControl {
 public:
  explicit TCustomButtonPanel(TComponent* owner);
  ~TCustomButtonPanel() override;

  TButtonItems* ButtonItems() const { return FButtonItems.get(); }
  AdvDropDown::TItemLayout ItemLayout = AdvDropDown::TItemLayout::ilCaptionRight;
  int HotIndex() const { return FHotIndex; }
  int DownIndex() const { return FDownIndex; }
  int MarginX = 8, MarginY = 8;
  int InsetX = 4, InsetY = 4;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  int CaptionSpacing = 0;
  uint8_t PanelKind = 0;
  TButtonAppearance* Appearance() const { return FAppearance.get(); }
  TAdvCalculatorDropdown* DropDown() const { return FDropDown; }
  void SetDropDown(TAdvCalculatorDropdown* value) { FDropDown = value; }
  TButtonClickEvent OnButtonClick;

  void SetHotIndex(int index);
  void SetDownIndex(int index);
  // (-1, -1, -1, -1) outside the collection.
  TRect GetButtonRect(int index);
  // The first key in collection order whose rectangle (right and bottom excluded) holds the point.
  int ButtonAtPos(int x, int y);
  void DrawButtons(TCanvas* canvas, bool includeHot);

  virtual void DrawButton(int index, TCanvas* canvas);
  virtual void GetButtonArea(TRect& rect);
  virtual void GetButtonSize(TSize& size);
  virtual void ClearButtons();
  virtual void RebuildButtons();
  virtual void InitButtons();
  virtual void LayoutButtons();
  virtual void InvalidateButton(int index);
  virtual void ButtonClick(int index);
  void Dispatch(TMessage& message) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void AppearanceChanged(TObject* sender);
  friend class TButtonItems;
  void ButtonsChanged(TObject* sender);
  TSize PictureSize(TButtonItem* item);

  std::unique_ptr<TButtonItems> FButtonItems;
  std::unique_ptr<TButtonAppearance> FAppearance;
  int FHotIndex = -1;
  int FDownIndex = -1;
  TCustomImageList* FImages = nullptr;
  TAdvCalculatorDropdown* FDropDown = nullptr;
};

// One glossy key face through GDI+: a gradient lower half, a shine over the upper half, a white
// line and an inner highlight, the outline and, with a glow colour, eight glow pieces around it.
void DrawKeyButton(TCanvas* canvas, const TRect& rect, TColor borderColor, TColor highlightColor,
                   TColor color, TColor colorTo, TColor glowColor, TColor shineColor);

// --- The drop-down (AdvCalculatorDropdown.cpp) ---------------------------------------------------

class TAdvCalculatorDropdown : public TAdvCustomDropDown {
 public:
  explicit TAdvCalculatorDropdown(TComponent* owner);
  ~TAdvCalculatorDropdown() override;

  TCustomButtonPanel* Keypad() const { return FKeypad; }
  TButtonAppearance* CalcButtonAppearance() const { return FCalcButtonAppearance.get(); }
  void SetCalcButtonAppearance(TButtonAppearance* value) { FCalcButtonAppearance->Assign(value); }
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool value);
  // The arithmetic state (read by tests and the grid's editor).
  const TCalculatorEngine& Engine() const { return FEngine; }
  long double Memory() const { return FEngine.Memory; }
  void SetMemory(long double value) { FEngine.Memory = value; }
  // Evaluates the pending operation into the display.
  void Calculate();

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void FormKeyPress(TObject* sender, char16_t& key) override;
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift) override;
  void SetComponentStyle(TStylePreset preset) override;
  // Called at the start of every keypad click and every key the popup passes on.
  virtual void BeforeCalcInput() {}
  // The keypad's click report.
  void KeypadButtonClick(TObject* sender, int index);

 protected:
  void KeyPress(char16_t& key) override;
  void WMKeyDown(TMessage& message) override;

 private:
  // The engine takes the display from the edit, acts, and the edit shows its display again.
  template <class F>
  void WithEngine(F action);
  void CalcKeyPress(char16_t key);

  std::unique_ptr<TButtonAppearance> FCalcButtonAppearance;
  TCustomButtonPanel* FKeypad = nullptr;
  TCalculatorEngine FEngine;
  bool FShowThousandSeparator = false;
};

// The memo's two pop-up windows: the completion list (a sizeable tool window holding an
// owner-drawn list of identifiers with their kind) and the parameter hint (a frameless window
// showing a call's parameters with the current one in bold). Both belong to one memo, are hidden
// rather than freed when the system closes them, and hand every decision back to the memo.
#pragma once

#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImgList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TAdvCustomMemo;

// The memo's completion settings.
class TAutoCompletion : public TPersistent {
 public:
  explicit TAutoCompletion(TAdvCustomMemo* memo);
  ~TAutoCompletion() override;
  // Copies every setting but the memo.
  void Assign(TPersistent* source) override;
  TAdvCustomMemo* Memo() const { return FMemo; }

  bool Active = true;
  bool AutoDisplay = true;
  bool AutoWidth = true;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Milliseconds from a start-token character to the automatic opening.
  int Delay() const { return FDelay; }
  void SetDelay(int value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TColor ColorVar = clBlue;
  TColor ColorProp = clTeal;
  TColor ColorMethod = clNavy;
  TColor ColorFunc = clNavy;
  TColor ColorProc = clNavy;
  TColor ColorEvent = clRed;
  TColor ColorIdentifier = clTeal;
  bool FromFirstChar = true;
  int Height = 100;
  bool KeepLastSize = false;
  bool ShowImages = false;
  bool SizeDropDown = true;
  String StartToken = u"(.";
  int Width = 200;
  int MaxWidth = 0;

 private:
  TAdvCustomMemo* FMemo;
  TColor FColor = clWindow;
  int FDelay = 500;
  std::unique_ptr<TFont> FFont;
};

// The list of the completion popup: each entry is drawn as its kind word in the kind's colour,
// the name in bold and the parameter part in normal weight, after the kind's picture when
// ShowImages is on.
class TAutoCompletionListBox : public TListBox {
 public:
  TAutoCompletionListBox(TComponent* owner, TAdvCustomMemo* memo);
  ~TAutoCompletionListBox() override;
  // Takes the kind pictures from images 0 to 4 of an image list (nullptr: the built-in ones).
  void SetImages(TCustomImageList* images);
  TBitmap* KindBitmap(int slot) const { return FBitmaps[slot].get(); }
  // The kind colours, in the order identifier, variable, property, event, method, function,
  // procedure.
  TColor KindColors[7] = {clTeal, clBlue, clTeal, clRed, clNavy, clNavy, clNavy};
  bool ShowImages = false;
  int IdentifierWidth = 0;
  // Measures the entries in the list's font: sets IdentifierWidth and the item height and
  // returns the width the popup needs.
  int MeasureWidth();
  void Dispatch(TMessage& message) override;

 protected:
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;

 private:
  void LoadBitmaps();
  TAdvCustomMemo* FMemo;
  std::unique_ptr<TBitmap> FBitmaps[5];
  TCustomImageList* FImages = nullptr;
};

// The completion popup: "_fa", a stay-on-top tool window with a sizing frame (or none).
class TAdvAutoform : public TForm {
 public:
  TAdvAutoform(TComponent* owner, TAdvCustomMemo* memo);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void DoClose(TCloseAction& action) override;

 private:
  TAdvCustomMemo* FMemo;
};

// The parameter hint: "_hf", frameless, on top, with a drop shadow. Three parts side by side,
// one of them (Bold: 1 to 3; 0 none) in bold.
class TAdvHintForm : public TForm {
 public:
  TAdvHintForm(TComponent* owner, TAdvCustomMemo* memo);
  String Parts[3];
  int Bold = 0;
  // The size the parts need in the window's font.
  TSize Measure();

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void DoClose(TCloseAction& action) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TAdvCustomMemo* FMemo;
};

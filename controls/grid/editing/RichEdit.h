// The rich edit bound to a string grid: the visible editor of edRichEdit cells and the hidden
// converter that measures rich-text cells. It keeps the size its content last asked for, grows the
// focused row while the user types, and hands Tab and the arrows back to the grid.
#pragma once

#include "platform/ui/RichEdit.h"

class TZozIvozedOrer;

class TAdvRichEdit : public TRichEdit {
 public:
  // The owner must be the grid the editor serves.
  explicit TAdvRichEdit(TComponent* owner);

  // The content size the control last requested (the hidden converter keeps it).
  int ReqWidth() const { return FReqWidth; }
  int ReqHeight() const { return FReqHeight; }
  // While locked (the grid loads a cell into it) the row does not grow and no selection change is
  // reported.
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  bool Locked() const { return FLocked; }
  void Recreate() { RecreateWnd(); }

  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void SelectionChange() override;

 private:
  TZozIvozedOrer* Grid() const;
  void SizeRequested(const TRect& rect);

  int FReqWidth = 0;
  int FReqHeight = 0;
  bool FLocked = false;
};

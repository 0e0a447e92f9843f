// The two value lists of the string grid's filter drop-down: a single-choice list and a check
// list. Both are hidden children of the grid until a filter glyph opens one; they hand the user's
// choice back to the grid, which turns it into filter conditions.
#pragma once

#include "platform/ui/CheckLst.h"
#include "platform/ui/StdCtrls.h"

class TZozIvozedOrer;

// Enter or a mouse release hides the list and applies the chosen item.
class TDropList : public TListBox {
 public:
  TDropList(TZozIvozedOrer* grid);
  void Dispatch(TMessage& message) override;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void Choose();
  TZozIvozedOrer* FGrid;
};

// A change of a tick applies the ticked items at once; the list stays open.
class TDropCheckList : public TCheckListBox {
 public:
  TDropCheckList(TZozIvozedOrer* grid);
  void Dispatch(TMessage& message) override;

 protected:
  void ToggleClickCheck(int index) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  TZozIvozedOrer* FGrid;
};

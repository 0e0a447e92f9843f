// The two floating windows a grid drag shows: the picture of the dragged cells, in a form that
// never takes the activation, and the header cell that follows the pointer while a column is
// dragged without that picture.
#pragma once

#include "controls/grid/widgets/NoActiveForm.h"
#include "platform/ui/Forms.h"

class TZozIvozedOrer;

// The image of a header cell: painted as an unselected fixed cell of its grid with the caption
// centred on it. Hidden until a drag shows it.
class THeaderDragButton : public TCustomControl {
 public:
  THeaderDragButton(TComponent* owner, TZozIvozedOrer* grid);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value) { FFlat = value; }
  // The column (row) a header move would drop at: the drop arrows point at it, and it stays
  // while the pointer is off the cells.
  int DropTarget = -1;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  TZozIvozedOrer* FGrid;
  String FCaption;
  bool FFlat = false;
};

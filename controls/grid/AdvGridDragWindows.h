// The two floating windows a grid drag shows: the picture of the dragged cells, in a form that
// never takes the activation, and the header cell that follows the pointer while a column is
// dragged without that picture.
#pragma once

#include "platform/ui/Forms.h"

class TZozIvozedOrer;

// A form that a click never activates: it floats over the other windows while the pointer
// drags across them.
class TNoActiveForm : public TForm {
 public:
  explicit TNoActiveForm(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
};

// The image of a header cell: painted as an unselected fixed cell of its grid with the caption
// centred on it. Hidden until a drag shows it.
class THeaderDragButton : public TCustomControl {
 public:
  THeaderDragButton(TComponent* owner, TZozIvozedOrer* grid);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value) { FFlat = value; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  TZozIvozedOrer* FGrid;
  String FCaption;
  bool FFlat = false;
};

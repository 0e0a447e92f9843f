// A form that never takes the activation: the string grid's focus ring and the picture of dragged
// cells float in one, so they leave the activation and the focus where they are.
#pragma once

#include "platform/ui/Forms.h"

class TNoActiveForm : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& message) override;

 protected:
  // A bordered, disabled popup whose class saves the pixels under it.
  void CreateParams(TCreateParams& params) override;
};

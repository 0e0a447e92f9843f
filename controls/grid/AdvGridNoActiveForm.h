// A form that never takes the activation: the string grid's drag image floats in one, so a
// picture over the grid leaves the activation and the focus where they are.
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

// The flat combo box: a combo box drawn flat or with an etched button, with focus and border
// colours and an attached caption label placed as the enhanced edit places its own.
#pragma once

#include <memory>

#include "controls/common/FlatCombo.h"

namespace AdvCombo {

using TLabelPosition = FlatCombo::TLabelPosition;

}  // namespace AdvCombo

class TAdvCustomCombo : public TFlatComboBase {
 public:
  explicit TAdvCustomCombo(TComponent* owner);

  void SetFlat(bool value);
  // Writing the colour also sets the colour the focus returns to.
  void SetColor(TColor value);
  virtual String Version() const { return u"1.4.3.1"; }
  virtual uint32_t GetVersionNr() const { return 0x01040301; }
  // Selects the item whose text is the given one; a change fires the change event.
  virtual void SelectItem(const String& text);

  void SetLabelCaption(const String& value);

  void Dispatch(TMessage& message) override;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  // The item list is made by the descendant (a list that keeps more beside each item).
  TAdvCustomCombo(TComponent* owner, std::unique_ptr<TListControlStrings> items);
  void Paint() override;
  void CloseUp() override;
  void DropDown() override;
  void DoEnter() override;
  void DoExit() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void Loaded() override;
  void LabelChanged() override { UpdateLabel(); }
  // Whether the combo paints its own button and frames (otherwise the platform's look stays).
  bool PaintsItself();
  // The frames and, unless the style is csSimple, the edge of the button area: raised (etched
  // with Etched) while the combo is hot or the active control, flat while the list is open.
  void DrawBorder(TCanvas* canvas);

 private:
  void UpdateLabel();
  void PlaceLabel();
  void CMEnabledChanged();
  // Whether the combo is the form's active control (or its edit part is).
  bool IsActiveControl();

  TColor FColorBeforeFocus = clNone;
  bool FSavedParentColor = false;
  TColor FSavedColor = clWindow;
  bool FHot = false;
  bool FFocused = false;
  bool FFontFollows = true;
};

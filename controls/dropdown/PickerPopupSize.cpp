// The pickers' popup sizing.
#include "controls/dropdown/PickerPopupSize.h"

namespace AdvDropDown {

bool NeedsVerticalBar(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector) {
  TDropDownForm* form = dropDown ? dropDown->DropDownForm() : nullptr;
  if (!form || !selector) return false;
  int room = form->Height() - 2 * dropDown->DropDownBorderWidth;
  if (dropDown->DropDownHeader()->Visible()) room -= dropDown->DropDownHeader()->Height;
  if (dropDown->DropDownFooter()->Visible()) room -= dropDown->DropDownFooter()->Height;
  return selector->GetPanelSize().cy > room;
}

}  // namespace AdvDropDown

namespace AdvDropDown {

void RefreshScrollBars(TAdvCustomItemSelector* selector) {
  if (!selector || !selector->AutoScroll()) return;
  selector->SetAutoScroll(false);
  selector->SetAutoScroll(true);
}

}  // namespace AdvDropDown

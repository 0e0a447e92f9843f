// The pickers' popup sizing.
#include "controls/dropdown/PickerPopupSize.h"

namespace AdvDropDown {

bool NeedsVerticalBar(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector) {
  TDropDownForm* form = dropDown ? dropDown->DropDownForm() : nullptr;
  if (!form || !selector) return false;
  // A form 200 high with a border of 1 and a visible header of 20 leaves 200 - 2 - 20 = 178: a
  // panel of 178 still fits, one of 179 needs the bar.
  int room = form->Height() - 2 * dropDown->DropDownBorderWidth;
  if (dropDown->DropDownHeader()->Visible()) room -= dropDown->DropDownHeader()->Height;
  if (dropDown->DropDownFooter()->Visible()) room -= dropDown->DropDownFooter()->Height;
  return selector->GetPanelSize().cy > room;
}

void WidenForSelector(TAdvCustomDropDown* dropDown, TAdvCustomItemSelector* selector) {
  TDropDownForm* form = dropDown ? dropDown->DropDownForm() : nullptr;
  if (!form || !selector) return;
  // The width is added to what the form has now, so a second call without sizing the popup anew
  // widens it again. With a border of 1 and a bar of 17 it grows by 19.
  int wider = dropDown->DropDownWidth() < 1 ? 2 * dropDown->DropDownBorderWidth : 0;
  if (NeedsVerticalBar(dropDown, selector)) wider += GetSystemMetrics(SM_CXVSCROLL);
  if (wider > 0)
    form->SetBounds(form->Left(), form->Top(), form->Width() + wider, form->Height());
}

}  // namespace AdvDropDown

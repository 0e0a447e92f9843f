// The value combo the status tests put on their forms: a drop-down list of three items storing
// 1, 2 and 3 in the ACTIVE field of the data source's record.
#pragma once

#include <initializer_list>

#include "controls/edit/AdvDBComboBox.h"

namespace advedit_test {

inline TAdvDBComboBox* MakeStatusCombo(
    TWinControl* form, TDataSource* source, TRect bounds = Bounds(160, 160, 200, 24),
    std::initializer_list<const char16_t*> items = {u"Active", u"Not Active", u"Close"}) {
  auto* combo = new TAdvDBComboBox(form);
  combo->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  combo->SetParent(form);
  combo->SetStyle(csDropDownList);
  for (const char16_t* item : items) combo->Items()->Add(item);
  for (const char16_t* stored : {u"1", u"2", u"3"}) combo->ComboItems()->AddStored(stored);
  combo->SetDataSource(source);
  combo->SetDataField(u"ACTIVE");
  return combo;
}

}  // namespace advedit_test

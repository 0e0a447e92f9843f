// The eleven fields of a member and their four captions, laid out once for the member edit form
// and the own-data form. Each form's control maker binds them to its source (the members list, or
// the own-data query).
#pragma once

#include "app/ControlMaker.h"

// The controls, by the names the forms give them.
struct TMemberFields {
  TDataEdit* DBAdvEdit1 = nullptr;  // name
  TDataEdit* DBAdvEdit2 = nullptr;  // surname
  TDataEdit* DBAdvEdit3 = nullptr;  // username
  TDataEdit* DBAdvEdit4 = nullptr;  // password, shown as "*"
  TDataEdit* DBAdvEdit5 = nullptr;  // email
  TDataEdit* DBAdvEdit6 = nullptr;  // phone
  TDataEdit* DBAdvEdit7 = nullptr;  // address
  TDataValueCombo* AdvDBComboBox1 = nullptr;  // active: "Active", "Not Active", "Close"
  TDataDatePicker* AdvDBDateTimePicker1 = nullptr;  // member_from
  TDataDatePicker* AdvDBDateTimePicker2 = nullptr;  // date_of_birth
  TDataValueCombo* AdvDBComboBox2 = nullptr;  // user_type, never enabled
  TCaptionLabel* Label1 = nullptr;
  TCaptionLabel* Label2 = nullptr;
  TCaptionLabel* Label3 = nullptr;
  TCaptionLabel* Label4 = nullptr;

  // Makes and places every control; the type cannot be changed on either form.
  void PlaceMemberFields(TControlMaker& make);
};

// The size of the forms' client area, the confirm and cancel buttons included.
inline constexpr int MemberFormWidth = 560;
inline constexpr int MemberFormHeight = 400;

// The edit form of one donation received: the amount, the date, the donor chosen from the
// persons, and a note. A donation is stored only with its donor.
#pragma once

#include "app/FormPattern.h"

// What the forms of received and given donations share.
class TPaymentEditForm : public TEditForm {
 public:
  TDataEdit* DBAdvEdit1;
  TDataDatePicker* AdvDBDateTimePicker1;
  TDataMemo* DBAdvMemo1;
  TDataLookupCombo* AdvDBLookupComboBox1;  // with its own caption label
  TCaptionLabel* Label2;
  TCaptionLabel* Label3;

  // The persons the donor or recipient is chosen from, handed in once every form exists.
  void UsePersons(TDataSource* persons);

 protected:
  TPaymentEditForm(TComponent* owner, const String& personCaption, const String& noPerson);
  TWinControl* FirstControl() const override { return DBAdvEdit1; }
  String FailedCheck() override;

 private:
  String FNoPerson;
};

class TfrmAddEditPayment : public TPaymentEditForm {
 public:
  explicit TfrmAddEditPayment(TComponent* owner);
};

extern TfrmAddEditPayment* frmAddEditPayment;

// The persons a donation or cost may name: by name, with the address beside it.
inline const std::vector<TLookupColumn> PersonColumns{{u"full_name", u"Назив", 200},
                                                      {u"address", u"Адреса", 200}};
// Whether the current row of the edit form's list names a person.
bool PersonChosen(TEditForm* form);

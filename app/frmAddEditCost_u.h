// The edit form of one invoice: its amount, number and date, the invoicing party chosen from the
// persons, and a note. An invoice is stored only with its invoicing party.
#pragma once

#include "app/FormPattern.h"

class TfrmAddEditCost : public TEditForm {
 public:
  explicit TfrmAddEditCost(TComponent* owner);

  TDataEdit* DBAdvEdit1;
  TDataEdit* DBAdvEdit2;
  TDataDatePicker* AdvDBDateTimePicker1;
  TDataMemo* DBAdvMemo1;
  TDataLookupCombo* AdvDBLookupComboBox1;  // with its own caption label
  TCaptionLabel* Label2;
  TCaptionLabel* Label3;

  // The persons the invoicing party is chosen from, handed in once every form exists.
  void UsePersons(TDataSource* persons);

 protected:
  TWinControl* FirstControl() const override { return DBAdvEdit1; }
  String FailedCheck() override;
};

extern TfrmAddEditCost* frmAddEditCost;

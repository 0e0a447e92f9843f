// The donation and cost lists: rows that each refer to a person of the persons table and carry an
// amount, shown in the grid's last column and summed in the grid's floating footer under it.
// The sum is calculated again on every activation and when the new and change actions' edit
// forms return.
#pragma once

#include "app/FormPattern.h"

class TAmountListForm : public TListForm {
 public:
  // The persons to pick from, all of them by name.
  TMyQuery* Users;
  TMyDataSource* dsUsers;

  // The footer's sum of the amount column over every listed record.
  void FooterSum();

 protected:
  // The amount is the last of the list's columns. The persons lookup opens before the list.
  TAmountListForm(TComponent* owner, const TListFormPlan& plan);

  void Activated() override { FooterSum(); }

 private:
  // The amount is the last column after the indicator.
  int FAmountColumn;
};

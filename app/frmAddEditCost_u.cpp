#include "app/frmAddEditCost_u.h"

#include "app/PersistentFields.h"
#include "app/frmAddEditPayment_u.h"

TfrmAddEditCost* frmAddEditCost = nullptr;

TfrmAddEditCost::TfrmAddEditCost(TComponent* owner)
    : TEditForm(owner, u"Нов/Промена Трошок", 520, 424, AddedStamps) {
  using Pos = TDataEditLabelPosition;
  DBAdvEdit1 = Make.Edit(u"amount", u"Износ на фактура", Pos::lpTopCenter, {20, 32, 240, 56});
  AmountInput(DBAdvEdit1);
  // A donation or cost without an amount is stored without one: the form shows it empty, as
  // the list does, rather than a 0 that was never stored.
  DBAdvEdit1->SetAllowNumericNullValue(true);
  DBAdvEdit2 = Make.Edit(u"invoice_no", u"Број на фактура", Pos::lpTopCenter, {280, 32, 500, 56});
  DBAdvEdit2->SetEditAlign(AdvEdit::TEditAlign::eaRight);
  Label2 = Make.Caption(u"Датум на фактура", {20, 72, 240, 90});
  AdvDBDateTimePicker1 = Make.DatePicker(u"invoice_date", {20, 92, 240, 116});
  AdvDBLookupComboBox1 = Make.Lookup(u"client_id", PersonColumns, u"Фактурирал", {20, 146, 500, 170});
  Label3 = Make.Caption(u"Забелешка", {20, 184, 500, 202});
  DBAdvMemo1 = Make.Memo(u"note", {20, 204, 500, 364});
}

void TfrmAddEditCost::UsePersons(TDataSource* persons) {
  AdvDBLookupComboBox1->SetListSource(persons);
}

String TfrmAddEditCost::FailedCheck() {
  return PersonChosen(this) ? String() : String(u"Одберете издавач на фактура!");
}

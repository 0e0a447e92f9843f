/*
 * Builds the controls shared by the two donation forms, each input tied by name to a column of the
 * list's row. The derived forms differ only in the person's caption and the refusal text they pass
 * in. UsePersons must supply the persons before one can be chosen.
 */
#include "app/frmAddEditPayment_u.h"

#include "app/PersistentFields.h"
#include "platform/db/Fields.h"

TfrmAddEditPayment* frmAddEditPayment = nullptr;

bool PersonChosen(TEditForm* form) {
  // A row without a person reads as 0 here, so it fails the test just as a negative id would.
  return form->List()->ListQuery()->FieldByName(u"client_id")->AsInteger() >= 1;
}

TPaymentEditForm::TPaymentEditForm(TComponent* owner, const String& personCaption,
                                   const String& noPerson)
    : TEditForm(owner, u"Нова/Промена Донација", 520, 372, AddedStamps), FNoPerson(noPerson) {
  DBAdvEdit1 = Make.Edit(u"amount", u"Дониран Износ", TDataEditLabelPosition::lpTopCenter,
                         {20, 32, 240, 56});
  AmountInput(DBAdvEdit1);
  // A donation or cost without an amount is stored without one: the form shows it empty, as
  // the list does, rather than a 0 that was never stored.
  DBAdvEdit1->SetAllowNumericNullValue(true);
  Label2 = Make.Caption(u"Датум на донација", {300, 10, 500, 28});
  AdvDBDateTimePicker1 = Make.DatePicker(u"payment_date", {300, 32, 500, 56});
  AdvDBLookupComboBox1 = Make.Lookup(u"client_id", PersonColumns, personCaption, {20, 92, 500, 116});
  Label3 = Make.Caption(u"Забелешка", {20, 132, 500, 150});
  DBAdvMemo1 = Make.Memo(u"note", {20, 152, 500, 312});
}

void TPaymentEditForm::UsePersons(TDataSource* persons) {
  AdvDBLookupComboBox1->SetListSource(persons);
}

// An empty result means the check passed; with a client_id of 0 the result is FNoPerson.
String TPaymentEditForm::FailedCheck() { return PersonChosen(this) ? String() : FNoPerson; }

TfrmAddEditPayment::TfrmAddEditPayment(TComponent* owner)
    : TPaymentEditForm(owner, u"Донатор", u"Одберете донатор!") {}

/*
 * Lays out the event's edit form in its constructor: title on top, status and date side by side,
 * then the description, each data control tied to its column through Make.
 */
#include "app/frmAddEditEvent_u.h"

#include "app/StatusChoices.h"

TfrmAddEditEvent* frmAddEditEvent = nullptr;

TfrmAddEditEvent::TfrmAddEditEvent(TComponent* owner)
    : TEditForm(owner, u"Нов/Промена Настан", 520, 420) {
  DBAdvEdit1 =
      Make.Edit(u"title", u"Краток опис", TDataEditLabelPosition::lpTopCenter, {20, 32, 500, 56});
  Label1 = Make.Caption(u"Статус", {20, 72, 220, 92});
  // The choices are the shared RecordStatuses, so changing them there changes this combo too.
  AdvDBComboBox1 = Make.ValueCombo(u"status", RecordStatuses, {20, 94, 220, 118});
  Label2 = Make.Caption(u"Датум на настан", {300, 72, 500, 92});
  AdvDBDateTimePicker1 = Make.DatePicker(u"event_date", {300, 94, 500, 118});
  Label3 = Make.Caption(u"Опис на настан", {20, 134, 500, 154});
  DBAdvMemo1 = Make.Memo(u"description", {20, 156, 500, 354});
}

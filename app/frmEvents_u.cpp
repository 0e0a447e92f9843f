/*
 * Builds the list of events on the plain list form, without declaring fields as the amount lists
 * do. The query takes the creator's name from users, and SetList receives it with its data source
 * before the date column is widened. The overrides name the edit dialog and fill in a new event's
 * date and status.
 */
#include "app/frmEvents_u.h"

#include "app/frmAddEditEvent_u.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"

TfrmEvents* frmEvents = nullptr;

TfrmEvents::TfrmEvents(TComponent* owner)
    : TListForm(owner, {u"Настани",
                        u"Листа на настани",
                        u"Нов настан",
                        u"Промени настан",
                        u"Одберете настан за промена!",
                        {{u"event_date", u"Датум на настан", 100, taLeftJustify},
                         {u"title", u"Краток опис", 289, taLeftJustify},
                         {u"full_name", u"Креирано од", 200, taLeftJustify},
                         {u"status", u"Статус", 132, taLeftJustify}}}) {
  // An event whose created_by matches no user is not listed, and MySQL's concat gives null when
  // either name part is null.
  Events = NewQuery(
      u"select e.*, concat(u.name, ' ', u.surname) as full_name from event e,users u "
      u"where e.created_by = u.id order by event_date desc");
  dsEvents = new TMyDataSource(this);
  SetList(Events, dsEvents);
  // The first column holds a date and a time: wide enough for both, the title giving up room.
  DBAdvGrid1->FitColumnToText(1, TDataGrid::WidestDateTimeText(), 2);
}

TEditForm* TfrmEvents::EditForm() const { return frmAddEditEvent; }

void TfrmEvents::SetPresets(TDataSet* row) {
  row->FieldByName(u"event_date")->SetAsDateTime(Date() + Time());
  row->FieldByName(u"status")->SetAsString(u"Active");
}

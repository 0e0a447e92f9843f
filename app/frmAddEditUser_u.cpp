#include "app/frmAddEditUser_u.h"

#include "platform/db/Fields.h"

TfrmAddEditUser* frmAddEditUser = nullptr;

TfrmAddEditUser::TfrmAddEditUser(TComponent* owner)
    : TEditForm(owner, u"Нов/Промена Член", MemberFormWidth, MemberFormHeight) {
  PlaceMemberFields(Make);
}

String TfrmAddEditUser::FailedCheck() {
  // The row's own id is left out, so a member keeps his name; a new row has none and reads 0.
  // The server compares the names as the unique index does, without regard to letter case.
  TDataSet* users = List()->ListQuery();
  TMyQuery* check = FNameCheck;
  const String userName = users->FieldByName(u"username")->AsString();
  check->Close();
  check->ParamByName(u"p_id")->SetAsInteger(users->FieldByName(u"id")->AsInteger());
  check->ParamByName(u"p_username")->SetAsString(userName);
  check->Open();
  const bool taken = check->RecordCount() > 0;
  check->Close();
  return taken ? NameTakenMessage(userName) : String();
}

String TfrmAddEditUser::RefusalMessage(const EDAError& error) {
  // The unique index on the user name refused a name another user took after the check.
  if (!error.IsDuplicateKey()) return String();
  return NameTakenMessage(List()->ListQuery()->FieldByName(u"username")->AsString());
}

String TfrmAddEditUser::NameTakenMessage(const String& userName) {
  return u"Веќе постои корисничко име - " + userName + u"!";
}

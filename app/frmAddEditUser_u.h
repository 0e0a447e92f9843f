// The edit form of one member: names, login, contact data, status and dates. The user name must
// not be another user's; the type is shown and cannot be changed.
#pragma once

#include "app/FormPattern.h"
#include "app/MemberFields.h"

class TfrmAddEditUser : public TEditForm, public TMemberFields {
 public:
  explicit TfrmAddEditUser(TComponent* owner);

  // The query that finds another user of a name (parameters p_username and p_id), handed in
  // once every form exists.
  void UseNameCheck(TMyQuery* check) { FNameCheck = check; }

 protected:
  TWinControl* FirstControl() const override { return DBAdvEdit1; }
  // "Веќе постои корисничко име - <name>!" when another user has the name, in any letter case.
  String FailedCheck() override;
  // The same message when the server refuses a name another user took after the check.
  String RefusalMessage(const EDAError& error) override;

 private:
  static String NameTakenMessage(const String& userName);
  TMyQuery* FNameCheck = nullptr;
};

extern TfrmAddEditUser* frmAddEditUser;

// The login dialog: a user name and a password looked up in the users table through the main
// window's login query; a match writes the user into the session.
#pragma once

#include "MySql/MyAccess_DataSet.h"
#include "app/FormControls.h"
#include "app/Session.h"
#include "platform/ui/ActnList.h"

class TfrmLogin : public TSessionForm {
 public:
  explicit TfrmLogin(TComponent* owner);

  // The main window's login query, which the dialog fills; given once every form exists.
  TMyQuery* LoginQuery = nullptr;

  TDataCaptionLabel* DBAdvSmoothLabel1;
  TCaptionedEdit* AdvEdit1;
  TCaptionedEdit* AdvEdit2;
  TActionButton* AdvGlowButton1;
  TActionButton* AdvGlowButton2;
  TActionList* ActionList1;
  TAction* Esc;

  void AdvGlowButton1Click(TObject* sender);
  void AdvGlowButton2Click(TObject* sender);
  void EscExecute(TObject* sender);
  void AdvEdit1KeyDown(TObject* sender, WORD& key, TShiftState shift);
  void AdvEdit2KeyDown(TObject* sender, WORD& key, TShiftState shift);
};

extern TfrmLogin* frmLogin;

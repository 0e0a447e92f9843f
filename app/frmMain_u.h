// The main window: the program's one connection with the login and keep-alive queries, the
// logged-in user, the menu whose items follow the user's rights, and the panel that shows who is
// logged in.
#pragma once

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "app/FormControls.h"
#include "app/Session.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

class TfrmMain : public TForm {
 public:
  explicit TfrmMain(TComponent* owner);

  // 1 until the first activation has run, then 0.
  int FirstActivation = 1;
  // The logged-in user and the connection, handed to every form that works on them; the login
  // form writes the user.
  TSession Session;

  TImage* Image1;
  TBannerLabel* AdvSmoothLabel1;
  TBannerLabel* AdvSmoothLabel2;
  TBannerLabel* AdvSmoothLabel3;
  TItemMenu* AdvSmoothMenu1;
  TUserPanel* AdvSmoothExpanderButtonPanel1;
  TLabel* Label1;
  TLabel* lblLogged;
  TLabel* Label3;
  TLabel* lblLogged_at;
  TActionButton* AdvGlowButton1;
  TActionButton* AdvGlowButton2;
  TActionButton* AdvGlowButton3;
  TMyConnection* myConnection;
  TMyQuery* Login;
  TMyQuery* Ping;
  TTimer* Timer1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
  void AdvSmoothMenu1ItemClick(TObject* sender, int itemIndex);
  void AdvGlowButton1Click(TObject* sender);
  void AdvGlowButton2Click(TObject* sender);
  void AdvGlowButton3Click(TObject* sender);

 private:
  void ApplyRights();
  // Whether an edit form or the movement dialog shows a record the person is typing.
  bool RecordBeingTyped() const;
  // While the box of a failed keep-alive is open, further ticks wait for it.
  bool FKeepAliveErrorShown = false;
};

extern TfrmMain* frmMain;

// The menu items each type of user may choose, besides the exit item: an administrator items 0
// to 9, a regular user items 0 to 8, a member items 0 and 1, any other type none.
bool MenuItemAllowed(TUserType userType, int itemIndex);

// Where the database server is: ASSOC_DB_HOST and ASSOC_DB_PORT, else 127.0.0.1 and 3306.
void ApplyServerFromEnvironment(TMyConnection* connection);

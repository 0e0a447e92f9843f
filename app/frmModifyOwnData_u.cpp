/*
 * Shows one users row in the shared member controls. The main window drives it: it sets p_id,
 * opens the query, puts the row in edit state, shows the dialog and closes the query afterwards.
 * The constructor places the controls before it binds and locks some of them.
 */
#include "app/frmModifyOwnData_u.h"

TfrmModifyOwnData* frmModifyOwnData = nullptr;

namespace {

constexpr int DialogButtonWidth = 120;

}  // namespace

TfrmModifyOwnData::TfrmModifyOwnData(TComponent* owner) : TSessionForm(owner) {
  SetCaption(u"Промена на лични податоци");
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  SetClientWidth(MemberFormWidth);
  SetClientHeight(MemberFormHeight);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };

  Users = new TMyQuery(this);
  Users->SetSQLText(u"select * from users where id = :p_id");
  // A starting value, replaced by the session's user id before each showing from the main window.
  Users->ParamByName(u"p_id")->SetAsInteger(0);
  Users->Options()->SetAutoRefresh(true);
  dsUsers = new TMyDataSource(this);
  dsUsers->SetDataSet(Users);

  // The controls are bound to the form's own query.
  TControlMaker make(this);
  PlaceMemberFields(make);
  make.BindTo(dsUsers);
  // What the user may not change about himself.
  DBAdvEdit3->SetReadOnly(true);
  AdvDBComboBox1->SetEnabled(false);
  AdvDBComboBox1->SetTabStop(false);
  AdvDBDateTimePicker1->SetEnabled(false);
  AdvDBDateTimePicker1->SetTabStop(false);

  const int top = MemberFormHeight - 12 - FormButtonHeight;
  // Centres two buttons with a gap of 12, 252 in all: a form 700 wide would give 224.
  const int left = (MemberFormWidth - 2 * DialogButtonWidth - 12) / 2;
  AdvGlowButton1 = NewFormButton(this, u"ПОТВРДИ", left, top, DialogButtonWidth);
  AdvGlowButton1->SetEnabled(false);
  AdvGlowButton2 = NewFormButton(this, u"ОТКАЖИ", left + DialogButtonWidth + 12, top, DialogButtonWidth);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
}

void TfrmModifyOwnData::FormActivate(TObject*) {
  if (DBAdvEdit1->CanFocus()) DBAdvEdit1->SetFocus();
}

void TfrmModifyOwnData::AdvGlowButton2Click(TObject*) {
  // Cancel drops the typed changes and ends the edit state before the dialog closes.
  Users->Cancel();
  Close();
}

/*
 * Asks for a user name and password and looks them up with LoginQuery, which must be set before
 * the confirm button is used. A match is copied into the session and the dialog closes; a failure
 * leaves it open for another try. The caller learns the outcome from the session's UserId, where 0
 * means nobody. The exit button sets that 0 itself, while Esc leaves the session as it was.
 */
#include "app/frmLogin_u.h"

#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"

TfrmLogin* frmLogin = nullptr;

namespace {
constexpr WORD EnterKey = 13;
constexpr TShortCut EscKey = 27;

// Just the empty text and a single blank count as missing; two blanks pass and go on to the query.
bool Missing(const String& text) { return text.empty() || text == u" "; }
}  // namespace

TfrmLogin::TfrmLogin(TComponent* owner) : TSessionForm(owner) {
  SetCaption(u"Најава");
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  SetClientWidth(380);
  SetClientHeight(210);

  DBAdvSmoothLabel1 = new TDataCaptionLabel(this);
  DBAdvSmoothLabel1->SetParent(this);
  DBAdvSmoothLabel1->SetBounds(0, 14, 380, 32);
  DBAdvSmoothLabel1->Caption()->Font()->SetSize(16);
  DBAdvSmoothLabel1->Caption()->Font()->SetStyle(TFontStyles{fsBold});
  DBAdvSmoothLabel1->Caption()->SetText(u"НАЈАВА");

  AdvEdit1 = new TCaptionedEdit(this);
  AdvEdit1->SetParent(this);
  AdvEdit1->SetBounds(140, 64, 200, 24);
  AdvEdit1->SetLabelCaption(u"Корисничко име ");
  AdvEdit1->SetLabelPosition(AdvEdit::TLabelPosition::lpLeftCenter);
  AdvEdit1->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
    AdvEdit1KeyDown(sender, key, shift);
  };

  AdvEdit2 = new TCaptionedEdit(this);
  AdvEdit2->SetParent(this);
  AdvEdit2->SetBounds(140, 100, 200, 24);
  AdvEdit2->SetEditType(TAdvEditType::etPassword);
  AdvEdit2->SetPasswordChar(u'*');
  AdvEdit2->SetCanUndo(false);
  AdvEdit2->SetLabelCaption(u"Лозинка ");
  AdvEdit2->SetLabelPosition(AdvEdit::TLabelPosition::lpLeftCenter);
  AdvEdit2->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
    AdvEdit2KeyDown(sender, key, shift);
  };

  AdvGlowButton1 = new TActionButton(this);
  AdvGlowButton1->SetParent(this);
  AdvGlowButton1->SetCaption(u"ПОТВРДИ");
  AdvGlowButton1->SetBounds(140, 150, 96, 32);
  AdvGlowButton1->OnClick = [this](TObject* sender) { AdvGlowButton1Click(sender); };

  AdvGlowButton2 = new TActionButton(this);
  AdvGlowButton2->SetParent(this);
  AdvGlowButton2->SetCaption(u"ИЗЛЕЗ");
  AdvGlowButton2->SetBounds(244, 150, 96, 32);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };

  ActionList1 = new TActionList(this);
  Esc = new TAction(this);
  Esc->SetActionList(ActionList1);
  Esc->SetCaption(u"Esc");
  Esc->SetShortCut(EscKey);
  Esc->OnExecute = [this](TObject* sender) { EscExecute(sender); };
}

void TfrmLogin::AdvGlowButton1Click(TObject*) {
  const String userName = AdvEdit1->Text();
  const String password = AdvEdit2->Text();
  if (Missing(userName) || Missing(password)) {
    ShowMessage(u"Сите полиња се задолжителни!");
    return;
  }
  TMyQuery* login = LoginQuery;
  // Closed before the parameters change, so that Open runs the lookup with the values just
  // entered.
  login->Close();
  login->ParamByName(u"p_username")->SetAsString(userName);
  login->ParamByName(u"p_password")->SetAsString(password);
  login->Open();
  // No row means no match: the session stays untouched, the dialog stays open and the focus
  // returns to the user name.
  if (login->RecordCount() < 1) {
    ShowMessage(u"Неуспешен обид. Обидете се повторно!");
    AdvEdit1->SetFocus();
    login->Close();
    return;
  }
  // A reference, so the assignments below write the shared session and not a copy.
  TSession& session = Session();
  session.LoggedAt = Date() + Time();
  session.UserId = login->FieldByName(u"id")->AsInteger();
  session.UserType = UserTypeOf(login->FieldByName(u"user_type")->AsInteger());
  session.UserFullName =
      login->FieldByName(u"name")->AsString() + u" " + login->FieldByName(u"surname")->AsString();
  session.UserName = login->FieldByName(u"username")->AsString();
  // The query is closed only after its fields have been read into the session, since they belong
  // to the open row.
  login->Close();
  Close();
}

void TfrmLogin::AdvGlowButton2Click(TObject*) {
  // The main window tests for this 0 once the dialog has closed, and then closes itself.
  Session().UserId = 0;
  Close();
}

// UserId is not touched here; the main window sets it to 0 when it is created, so Esc at the first
// login also ends the program.
void TfrmLogin::EscExecute(TObject*) { Close(); }

void TfrmLogin::AdvEdit1KeyDown(TObject*, WORD& key, TShiftState) {
  if (key == EnterKey) AdvEdit2->SetFocus();
}

void TfrmLogin::AdvEdit2KeyDown(TObject*, WORD& key, TShiftState) {
  // Enter only moves the focus to the confirm button; this handler does not start the lookup
  // itself.
  if (key == EnterKey) AdvGlowButton1->SetFocus();
}

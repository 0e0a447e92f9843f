#include "app/MembersForm.h"

#include "app/ControlMaker.h"
#include "app/ErrorMessages.h"
#include "app/FormPattern.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int MiddleWidth = 110;
constexpr int HeadingHeight = 44;

const std::vector<TDataGridColumn> UserColumns{
    {u"name", u"Име", 140, taLeftJustify},
    {u"surname", u"Презиме", 140, taLeftJustify},
    {u"username", u"Корисничко име", 120, taLeftJustify}};

// A label whose text, on the lines its height has room for, ends in an ellipsis where it is cut,
// so that a person sees that more follows.
class TEllipsisLabel : public TCaptionLabel {
 public:
  using TCaptionLabel::TCaptionLabel;

 protected:
  void Paint() override {
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    if (!Transparent()) {
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(r);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    SetBkMode(canvas->Handle(), TRANSPARENT);
    uint32_t flags = (WordWrap() ? DT_WORDBREAK : DT_SINGLELINE) | DT_END_ELLIPSIS;
    if (Alignment() == taCenter) flags |= DT_CENTER;
    if (Alignment() == taRightJustify) flags |= DT_RIGHT;
    if (!ShowAccelChar()) flags |= DT_NOPREFIX;
    TRect text = r;
    DrawText(canvas->Handle(), Caption(), text, flags);
  }
};

TCaptionLabel* NewLabel(TForm* form, const String& caption, int left, int top, int width,
                        TCaptionLabel* label = nullptr) {
  if (!label) label = new TCaptionLabel(form);
  label->SetParent(form);
  label->SetAutoSize(false);
  label->SetBounds(left, top, width, 20);
  label->SetCaption(caption);
  return label;
}

TDataGrid* NewUsersGrid(TForm* form, TDataSource* source, int left, int top) {
  TDataGrid* grid = NewListGrid(form, UserColumns, left, top, ListGridHeight);
  grid->SetDataSource(source);
  return grid;
}

}  // namespace

String ContainingPattern(const String& text) {
  constexpr char16_t escape = u'!';
  String pattern = u"%";
  for (char16_t ch : text) {
    if (ch == escape || ch == u'%' || ch == u'_') pattern += escape;
    pattern += ch;
  }
  return pattern + u"%";
}

void SearchMembers(TMyTable* users, const String& text) {
  // The filter on an open table would reopen it at once, before the parameter holds the new
  // text; so the table closes first and opens again once the parameter is set.
  const bool wasOpen = users->Active();
  users->Close();
  users->SetFilterSQL(MemberSearchFilter);
  // A table that has not opened yet has no statement, and so no parameter, until it builds one.
  users->CheckSQL();
  TDAParam* search = users->ParamByName(u"p_search");
  search->SetDataType(ftWideString);
  search->SetAsString(ContainingPattern(text));
  if (wasOpen) users->Open();
}

TMembersForm::TMembersForm(TComponent* owner, const TMembersFormPlan& plan)
    : TSessionForm(owner), FPlan(plan), FOwnerParam(u"p_" + plan.OwnerColumn) {
  SetCaption(u"Одговорни членови");
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

  const int gridWidth = ListGridWidth(UserColumns);
  const int middleLeft = FormMargin + gridWidth + 10;
  const int rightLeft = middleLeft + MiddleWidth + 10;
  const int clientWidth = rightLeft + gridWidth + FormMargin;
  SetClientWidth(clientWidth);

  int top = FormMargin;
  if (plan.Heading) {
    // A team's long title ends in an ellipsis where the heading's two lines cut it.
    Label4 = NewLabel(this, u"ТИМ ЗА : ", FormMargin, top, clientWidth - 2 * FormMargin,
                      new TEllipsisLabel(this));
    Label4->SetHeight(HeadingHeight - 8);
    Label4->SetAlignment(taCenter);
    Label4->SetWordWrap(true);
    // The heading ends with the team's title: an "&" there is part of the name, not a shortcut.
    Label4->SetShowAccelChar(false);
    Label4->Font()->SetSize(11);
    Label4->Font()->SetStyle(TFontStyles{fsBold});
    top += HeadingHeight;
  }

  // The search row, over the left grid.
  Label3 = NewLabel(this, u"Име / Презиме", FormMargin, top + 3, 110);
  Edit1 = new TEdit(this);
  Edit1->SetParent(this);
  Edit1->SetBounds(FormMargin + 114, top, gridWidth - 114, 24);
  Edit1->OnChange = [this](TObject* sender) { Edit1Change(sender); };
  top += 34;

  Label1 = NewLabel(this, u"Сите членови ( Админ и Регуларни )", FormMargin, top, gridWidth);
  Label2 = NewLabel(this, plan.AssignedTitle, rightLeft, top, gridWidth);
  top += 24;

  Users = new TMyTable(this);
  Users->SetTableName(u"users");
  Users->SetOrderFields(u"name, surname");
  Users->SetFilterSQL(AssignableUsersFilter);
  Users->SetFilterOptions(TFilterOptions{foCaseInsensitive});
  Users->Options()->SetAutoRefresh(true);
  dsUsers = new TMyDataSource(this);
  dsUsers->SetDataSet(Users);

  Assigned = new TMyQuery(this);
  Assigned->SetSQLText(u"select tm.*,u.name, u.surname, u.username from " + plan.Table +
                       u" tm, users u\nwhere tm.user_id = u.id and tm." + plan.OwnerColumn +
                       u" = :" + FOwnerParam + u" order by u.name,u.surname");
  Assigned->ParamByName(FOwnerParam)->SetAsInteger(0);
  Assigned->Options()->SetAutoRefresh(true);
  dsAssigned = new TMyDataSource(this);
  dsAssigned->SetDataSet(Assigned);

  CheckDuplicate = new TMyQuery(this);
  CheckDuplicate->SetSQLText(u"select id from " + plan.Table + u" where " + plan.OwnerColumn +
                             u" = :" + FOwnerParam + u" and user_id = :p_user_id");
  CheckDuplicate->ParamByName(FOwnerParam)->SetAsInteger(0);
  CheckDuplicate->ParamByName(u"p_user_id")->SetAsInteger(0);

  DBAdvGrid1 = NewUsersGrid(this, dsUsers, FormMargin, top);
  DBAdvGrid2 = NewUsersGrid(this, dsAssigned, rightLeft, top);

  const int middle = top + ListGridHeight / 2;
  AdvGlowButton1 =
      NewFormButton(this, u"Додај >>", middleLeft, middle - FormButtonHeight - 6, MiddleWidth);
  AdvGlowButton1->OnClick = [this](TObject* sender) { AdvGlowButton1Click(sender); };
  AdvGlowButton2 = NewFormButton(this, u" << Одстрани", middleLeft, middle + 6, MiddleWidth);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
  top += ListGridHeight + FormMargin;
  AdvGlowButton3 = NewFormButton(this, u"ИЗЛЕЗ", clientWidth - FormMargin - 120, top, 120);
  AdvGlowButton3->OnClick = [this](TObject* sender) { AdvGlowButton3Click(sender); };
  SetClientHeight(top + FormButtonHeight + FormMargin);
}

void TMembersForm::FormActivate(TObject*) {
  if (FClosingUnreadable) return;
  // A form shown anew starts with the full list: emptying a text that was there is a change, and
  // searches again with the empty text. Activation runs again when a warning closes; the search
  // typed then stays, and with it the list and the user chosen in it.
  try {
    if (!Users->Active()) Edit1->SetText(u"");
    Users->Open();
    Assigned->ParamByName(FOwnerParam)->SetAsInteger(OwnerId);
    Assigned->Open();
  } catch (const Exception& e) {
    FClosingUnreadable = true;
    TellUnreadableAndClose(*this, e);
    return;
  }
  const bool administrator = Session().IsAdministrator();
  AdvGlowButton1->SetEnabled(administrator);
  AdvGlowButton2->SetEnabled(administrator);
}

void TMembersForm::FormClose(TObject*, TCloseAction&) {
  FClosingUnreadable = false;
  Users->Close();
  Assigned->Close();
}

void TMembersForm::Edit1Change(TObject*) { SearchMembers(Users, Edit1->Text()); }

void TMembersForm::AdvGlowButton1Click(TObject*) {
  const int userId = Users->FieldByName(u"id")->AsInteger();
  if (userId <= 0) {
    MessageDlg(u"Одберете член!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  const TPostMark mark;
  // The check is asked afresh each time, and closed however the add ends.
  bool duplicate = false;
  try {
    CheckDuplicate->Close();
    CheckDuplicate->ParamByName(FOwnerParam)->SetAsInteger(OwnerId);
    CheckDuplicate->ParamByName(u"p_user_id")->SetAsInteger(userId);
    CheckDuplicate->Open();
    duplicate = CheckDuplicate->RecordCount() > 0;
    CheckDuplicate->Close();
  } catch (const std::exception& e) {
    CheckDuplicate->Close();
    ChangeFailed(e, nullptr);
    return;
  }
  if (duplicate) {
    // Stored already, perhaps by an add whose answer never came: the list shows it again.
    if (!ReadListsAgain()) return;
    MessageDlg(u"Членот е веќе додаден!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  try {
    mark.Take(Assigned->Connection());
    Assigned->Append();
    Assigned->FieldByName(u"user_id")->SetAsInteger(userId);
    Assigned->FieldByName(FPlan.OwnerColumn)->SetAsInteger(OwnerId);
    Assigned->Post();
  } catch (const std::exception& e) {
    // The list stays as it was; a row left inserting would be posted by the next add.
    if (Assigned->State() == dsInsert) Assigned->Cancel();
    ChangeFailed(e, &mark);
    return;
  }
  mark.Release(Assigned->Connection());
  try {
    Assigned->Refresh();
  } catch (const std::exception& e) {
    ChangeFailed(e, nullptr);
  }
}

void TMembersForm::AdvGlowButton2Click(TObject*) {
  if (Assigned->FieldByName(u"id")->AsInteger() <= 0) {
    MessageDlg(u"Одберете член!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  const TPostMark mark;
  try {
    mark.Take(Assigned->Connection());
    Assigned->Delete();
  } catch (const std::exception& e) {
    ChangeFailed(e, &mark);
    return;
  }
  mark.Release(Assigned->Connection());
}

bool TMembersForm::ReadListsAgain() {
  try {
    TCustomDAConnection* connection = Assigned->Connection();
    if (!connection->Connected()) connection->Open();
    Users->Close();
    Users->Open();
    Assigned->Close();
    Assigned->Open();
    return true;
  } catch (const Exception& e) {
    FClosingUnreadable = true;
    TellUnreadableAndClose(*this, e);
    return false;
  }
}

void TMembersForm::ChangeFailed(const std::exception& error, const TPostMark* mark) {
  if (!IsLineFailure(error)) {
    if (mark) mark->Release(Assigned->Connection());
    // Refused by the server (or the row already gone): nothing changed by this step, and the
    // lists show what the server holds.
    MessageDlg(RefusalText(MembersChangeRefusedMessage, error), mtError, TMsgDlgButtons{mbOK});
    ReadListsAgain();
    return;
  }
  // The change may have reached the server: once its session is ended, the lists read again
  // show whether it did.
  bool known = false;
  try {
    TCustomDAConnection* connection = Assigned->Connection();
    if (!connection->Connected()) connection->Open();
    known = mark == nullptr || mark->EndMarkedSession(connection);
  } catch (const std::exception&) {
    known = false;
  }
  if (!known) {
    // Set before the box: the form activates again as it closes, and its lists cannot be read.
    FClosingUnreadable = true;
    MessageDlg(MembersLostUnknownMessage, mtError, TMsgDlgButtons{mbOK});
    if (OnServerLost) OnServerLost();
    Close();
    return;
  }
  MessageDlg(MembersLostMessage, mtError, TMsgDlgButtons{mbOK});
  ReadListsAgain();
}

void TMembersForm::AdvGlowButton3Click(TObject*) { Close(); }

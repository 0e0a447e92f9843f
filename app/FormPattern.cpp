#include "app/FormPattern.h"

#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "Common/DBAccess_Service.h"
#include "Common/LxAccess_SQLInfo.h"
#include "MySql/MyClasses_Connection.h"
#include "app/ErrorMessages.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/WinApi.h"

namespace {

constexpr int TitleHeight = 24;
constexpr int ButtonWidth = 160;

// The table the list query's posts write to; empty when it cannot be told.
String UpdatedTable(TMyQuery* list) {
  auto* service = dynamic_cast<TDADataSetService*>(list->DataSetService());
  TLxTableInfo* table = service ? service->UpdatingTableInfo() : nullptr;
  return table ? table->GetTableNameFull() : String();
}

}  // namespace

TDateTime ToTheSecond(TDateTime value) {
  uint16_t h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(value, h, n, s, ms);
  return WholeDay(value) + EncodeTime(h, n, s, 0);
}

namespace {

// The when-stamp of a post: now to the second, a second no post of this run has had. A post lost
// with the line is read back by its who- and when-stamps, and another row stamped in the same
// second by the same person (a change confirmed a moment before) would be taken for it: a
// second post within one second waits for the next.
TDateTime UnusedStamp() {
  // Every second a stamp was given for, this run of the program.
  static std::set<TDateTime> given;
  TDateTime stamp = ToTheSecond(Date() + Time());
  while (given.count(stamp) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stamp = ToTheSecond(Date() + Time());
  }
  given.insert(stamp);
  return stamp;
}

}  // namespace

String RefusalText(const String& message, const std::exception& error) {
  const TErrorKind kind = ErrorKindOf(error);
  const String why = kind == TErrorKind::Other ? String() : u"\n" + String(ErrorKindMessage(kind));
  return WithTechnicalDetail(message + why, ErrorOwnText(error));
}

uint32_t SessionIdOf(TCustomDAConnection* connection) {
  auto* session =
      connection ? dynamic_cast<TMySQLConnection*>(connection->IConnection()) : nullptr;
  if (session == nullptr || session->Handle() == nullptr) return 0;
  return static_cast<uint32_t>(session->API()->mysql_thread_id(session->Handle()));
}

namespace {

// How long the program waits for the server to let a killed session go.
constexpr int SessionGonePolls = 200;
constexpr auto SessionGonePause = std::chrono::milliseconds(50);

}  // namespace

bool EndLostSession(TCustomDAConnection* connection, uint32_t lostSession) {
  if (lostSession == 0) return false;
  if (SessionIdOf(connection) == lostSession) return true;
  const String id = IntToStr(static_cast<int64_t>(lostSession));
  try {
    connection->ExecSQL(u"KILL " + id);
  } catch (const EDAError& e) {
    // 1094: the server has no such session any more, which is what is wanted.
    if (e.ErrorCode() != 1094) return false;
  }
  TMyQuery listed(nullptr);
  listed.SetConnection(connection);
  listed.SetSQLText(u"select count(*) from information_schema.processlist where id = " + id);
  for (int poll = 0; poll < SessionGonePolls; ++poll) {
    listed.Open();
    const bool gone = listed.Fields()->Fields(0)->AsInteger() == 0;
    listed.Close();
    if (gone) return true;
    std::this_thread::sleep_for(SessionGonePause);
  }
  return false;
}

TReadBack ReadBackRow(TCustomDAConnection* connection, uint32_t lostSession, const String& table,
                      const String& condition, const std::function<void(TMyQuery&)>& setParams,
                      int64_t& storedId) {
  storedId = 0;
  if (table.empty() || connection == nullptr) return TReadBack::Unknown;
  try {
    if (!connection->Connected()) connection->Open();
    if (!EndLostSession(connection, lostSession)) return TReadBack::Unknown;
    TMyQuery check(nullptr);
    check.SetConnection(connection);
    check.SetSQLText(u"select id from " + table + u" where " + condition +
                     u" order by id desc limit 1");
    setParams(check);
    check.Open();
    if (check.IsEmpty()) return TReadBack::NotStored;
    storedId = check.FieldByName(u"id")->AsLargeInt();
    return TReadBack::Stored;
  } catch (const std::exception&) {
    return TReadBack::Unknown;
  }
}

// ---- TListForm ----------------------------------------------------------------------------------

TListForm::TListForm(TComponent* owner, const TListFormPlan& plan)
    : TSessionForm(owner), FPlan(plan) {
  SetCaption(plan.Caption);
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

  const int gridWidth = ListGridWidth(plan.Columns);
  SetClientWidth(gridWidth + 2 * FormMargin);
  const int buttonsTop = FormMargin + TitleHeight + 8 + ListGridHeight + FormMargin;
  SetClientHeight(buttonsTop + FormButtonHeight + FormMargin);

  Label1 = NewTitleLabel(this, plan.Title, Bounds(FormMargin, FormMargin, gridWidth, TitleHeight));
  DBAdvGrid1 = NewListGrid(this, plan.Columns, FormMargin, FormMargin + TitleHeight + 8, ListGridHeight);

  AdvGlowButton1 = NewFormButton(this, plan.NewCaption, FormMargin, buttonsTop, ButtonWidth);
  AdvGlowButton1->OnClick = [this](TObject* sender) { AdvGlowButton1Click(sender); };
  AdvGlowButton2 =
      NewFormButton(this, plan.ChangeCaption, FormMargin + ButtonWidth + 8, buttonsTop, ButtonWidth);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
  AdvGlowButton3 = NewFormButton(this, u"ИЗЛЕЗ", FormMargin + gridWidth - 120, buttonsTop, 120);
  AdvGlowButton3->OnClick = [this](TObject* sender) { AdvGlowButton3Click(sender); };
}

TMyQuery* TListForm::NewQuery(const String& sql, bool autoRefresh) {
  auto* query = new TMyQuery(this);
  query->SetSQLText(sql);
  query->Options()->SetAutoRefresh(autoRefresh);
  return query;
}

void TListForm::SetList(TMyQuery* list, TMyDataSource* source) {
  FList = list;
  FListSource = source;
  source->SetDataSet(list);
  DBAdvGrid1->SetDataSource(source);
}

void TellUnreadableAndClose(TForm& form, const Exception& error) {
  MessageDlg(RefusalText(UnreadableListMessage, error), mtError, TMsgDlgButtons{mbOK});
  PostMessage(form.Handle(), WM_CLOSE);
}

void TListForm::AddLookup(TMyQuery* lookup) { FLookups.push_back(lookup); }

void TListForm::OpenQueries() {
  for (TMyQuery* lookup : FLookups) lookup->Open();
  FList->Open();
}

void TListForm::FormActivate(TObject*) {
  // A form closing because its list cannot be read opens nothing again on its way out.
  if (FClosingUnreadable) return;
  try {
    OpenQueries();
  } catch (const Exception& e) {
    FClosingUnreadable = true;
    TellUnreadableAndClose(*this, e);
    return;
  }
  const bool administrator = Session().IsAdministrator();
  AdvGlowButton1->SetEnabled(administrator);
  AdvGlowButton2->SetEnabled(administrator);
  Activated();
}

void TListForm::CloseUnreadable() {
  FClosingUnreadable = true;
  Close();
}

void TListForm::FormClose(TObject*, TCloseAction&) {
  FClosingUnreadable = false;
  FList->Close();
  for (TMyQuery* lookup : FLookups) lookup->Close();
}

void TListForm::AdvGlowButton1Click(TObject*) {
  FList->Append();
  SetPresets(FList);
  EditForm()->ShowModal();
}

void TListForm::AdvGlowButton2Click(TObject*) {
  // An empty list, or a row not yet saved, has no id above 0.
  if (FList->FieldByName(u"id")->AsLargeInt() <= 0) {
    MessageDlg(FPlan.ChangeWarning, mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  FList->Edit();
  EditForm()->ShowModal();
}

void TListForm::AdvGlowButton3Click(TObject*) { Close(); }

// ---- TEditForm ----------------------------------------------------------------------------------

// Tells the edit form when the list query leaves insert and edit.
class TEditedRecordLink : public TDataLink {
 public:
  explicit TEditedRecordLink(TEditForm* form) : FForm(form) {}

 protected:
  void EditingChanged() override {
    if (!Editing()) FForm->RecordGivenUp();
  }

 private:
  TEditForm* FForm;
};

TEditForm::~TEditForm() { delete FRecordLink; }

TEditForm::TEditForm(TComponent* owner, const String& caption, int clientWidth, int clientHeight,
                     const TStampFields& stamps)
    : TForm(owner), FStamps(stamps) {
  SetCaption(caption);
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  SetClientWidth(clientWidth);
  SetClientHeight(clientHeight);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

  constexpr int width = 120;
  const int top = clientHeight - FormMargin - FormButtonHeight;
  const int left = (clientWidth - 2 * width - 12) / 2;
  AdvGlowButton1 = NewFormButton(this, u"ПОТВРДИ", left, top, width);
  AdvGlowButton1->OnClick = [this](TObject* sender) { AdvGlowButton1Click(sender); };
  AdvGlowButton2 = NewFormButton(this, u"ОТКАЖИ", left + width + 12, top, width);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
}

void TEditForm::BindTo(TListForm* list) {
  FList = list;
  Make.BindTo(list->ListSource());
  if (!FRecordLink) FRecordLink = new TEditedRecordLink(this);
  FRecordLink->SetDataSource(list->ListSource());
}

void TEditForm::DoShow() {
  // The record the list form handed over, remembered as the form shows.
  TMyQuery* list = FList->ListQuery();
  FOpenedState = list->State();
  FOpenedId = FOpenedState == dsEdit ? list->FieldByName(u"id")->AsString() : String();
  TForm::DoShow();
}

void TEditForm::RecordGivenUp() {
  // Only a record given up beneath the showing form, not by its own confirm, cancel or close.
  if (!Visible() || FFinishing) return;
  FFinishing = true;
  Close();
  FFinishing = false;
}

bool TEditForm::OnOpenedRecord() const {
  TMyQuery* list = FList->ListQuery();
  if (list->State() != FOpenedState) return false;
  if (FOpenedState == dsInsert) return true;
  return FOpenedState == dsEdit && list->FieldByName(u"id")->AsString() == FOpenedId;
}

void TEditForm::FormActivate(TObject*) {
  TWinControl* first = FirstControl();
  if (first->CanFocus()) first->SetFocus();
}

void TEditForm::FormClose(TObject*, TCloseAction&) {
  // Closed with the close box, neither confirmed nor cancelled: the half-typed row goes, so that
  // a later post of the list cannot store it unchecked.
  TMyQuery* list = FList->ListQuery();
  const bool finishing = std::exchange(FFinishing, true);
  if (list->State() == dsInsert || list->State() == dsEdit) list->Cancel();
  FFinishing = finishing;
}

void TEditForm::AdvGlowButton1Click(TObject*) {
  // A form that is no longer on its own record, new or in edit, must not post another one.
  if (!OnOpenedRecord()) {
    MessageDlg(RecordNotEditedMessage, mtWarning, TMsgDlgButtons{mbOK});
    Close();
    return;
  }
  String failed;
  try {
    failed = FailedCheck();
  } catch (const EDatabaseError& e) {
    CheckFailed(e);
    return;
  }
  if (!failed.empty()) {
    MessageDlg(failed, mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  TMyQuery* list = FList->ListQuery();
  // To the second, as the column keeps it: a row read back after a lost connection is found by
  // this stamp, so no two posts share one.
  const TDateTime stamp = UnusedStamp();
  list->FieldByName(FStamps.By)->SetAsInteger(FList->UserId);
  list->FieldByName(FStamps.On)->SetAsDateTime(stamp);
  // Taken while the list is open: a lost connection closes it.
  const String table = UpdatedTable(list);
  // The session the post runs on: after a lost line it is ended before the row is looked for.
  const uint32_t session = SessionIdOf(list->Connection());
  const TControlMaker::TShownTexts typed = Make.ShownTexts();
  FFinishing = true;
  try {
    list->Post();
  } catch (const EDatabaseError& e) {
    FFinishing = false;
    // A connection found gone, whatever the library's words for it, may have taken the post.
    if (IsLineFailure(e) || !list->Connection()->Connected())
      PostLost(table, stamp, session, typed);
    else
      ShowRefusal(e);
    return;
  } catch (...) {
    FFinishing = false;
    throw;
  }
  // The row is stored now: a list that cannot be read again must not keep the form open on a
  // closed list, where nothing typed shows and every confirm fails.
  try {
    list->Refresh();
  } catch (const Exception& e) {
    FFinishing = false;
    MessageDlg(RefusalText(StoredNotListedMessage, e), mtError, TMsgDlgButtons{mbOK});
    CloseOverList();
    return;
  }
  Close();
  FFinishing = false;
}

void TEditForm::CheckFailed(const EDatabaseError& error) {
  // Nothing is posted yet, so nothing can be stored: the person is told so in Macedonian. The
  // form keeps what was typed while its row is still there to confirm again; a line that could
  // not be had again took the list with it, and the form goes as after any unreadable list.
  const bool lost = IsLineFailure(error);
  // A lost line is told as the posts' lost lines are, without the library's own text.
  MessageDlg(lost ? String(LostCheckMessage) : RefusalText(PostRefusedMessage, error), mtError,
             TMsgDlgButtons{mbOK});
  if (OnOpenedRecord()) return;
  CloseOverList();
}

void TEditForm::CloseOverList() {
  FFinishing = true;
  // A list the connection took with it is opened again; one that cannot be has its form closed
  // too.
  try {
    if (!FList->ListQuery()->Active()) FList->OpenQueries();
  } catch (const std::exception&) {
    FList->CloseUnreadable();
  }
  Close();
  FFinishing = false;
}

void TEditForm::ShowRefusal(const EDatabaseError& error) {
  // The family's own message says why in its words; the common one is followed by the kind's.
  String message;
  if (const auto* server = dynamic_cast<const EDAError*>(&error))
    message = RefusalMessage(*server);
  const String text = message.empty() ? RefusalText(PostRefusedMessage, error)
                                      : WithTechnicalDetail(message, ErrorOwnText(error));
  MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
}

bool IsLineFailure(const std::exception& error) {
  const TErrorKind kind = ErrorKindOf(error);
  return kind == TErrorKind::LostLine || kind == TErrorKind::CannotConnect;
}

void TEditForm::PostLost(const String& table, TDateTime stamp, uint32_t session,
                         const TControlMaker::TShownTexts& typed) {
  TMyQuery* list = FList->ListQuery();
  int64_t storedId = 0;
  // A change is looked for on its own row.
  const bool change = FOpenedState == dsEdit;
  const String condition = FStamps.By + u" = :p_by and " + FStamps.On + u" = :p_on" +
                           (change ? u" and id = :p_id" : u"");
  const TReadBack answer =
      ReadBackRow(list->Connection(), session, table, condition,
                  [&](TMyQuery& check) {
                    check.ParamByName(u"p_by")->SetAsInteger(FList->UserId);
                    check.ParamByName(u"p_on")->SetAsDateTime(stamp);
                    if (change) check.ParamByName(u"p_id")->SetAsString(FOpenedId);
                  },
                  storedId);
  if (answer == TReadBack::NotStored && OnOpenedRecord()) {
    // The typed row is still here, and the server has none of it: confirming sends it once.
    MessageDlg(LostNotStoredKeptMessage, mtError, TMsgDlgButtons{mbOK});
    return;
  }
  // Stored, or gone with the list, or not to be known: the person reads so with what was typed
  // still on the form; then the typed row is dropped, and the list shows what the server holds.
  const char16_t* message = answer == TReadBack::Stored      ? LostStoredMessage
                            : answer == TReadBack::NotStored ? LostNotStoredMessage
                                                             : LostUnknownMessage;
  FFinishing = true;
  // A list the lost line closed took the typed record with it: its texts show again meanwhile.
  if (!list->Active()) TControlMaker::ShowAgain(typed);
  MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
  bool listed = false;
  try {
    if (list->State() == dsInsert || list->State() == dsEdit) list->Cancel();
    if (answer != TReadBack::Unknown) {
      if (list->Active())
        list->Refresh();
      else
        FList->OpenQueries();
      if (storedId > 0) list->Locate(u"id", Variant(storedId), {});
      listed = true;
    }
  } catch (const std::exception&) {
    // The list cannot be read: its form closes below.
  }
  if (!listed) FList->CloseUnreadable();
  Close();
  FFinishing = false;
}

void TEditForm::AdvGlowButton2Click(TObject*) {
  FFinishing = true;
  FList->ListQuery()->Cancel();
  Close();
  FFinishing = false;
}

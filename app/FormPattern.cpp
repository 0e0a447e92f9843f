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

String RefusalText(const String& message, const std::exception& error) {
  const TErrorKind kind = ErrorKindOf(error);
  const String why = kind == TErrorKind::Other ? String() : u"\n" + String(ErrorKindMessage(kind));
  return WithTechnicalDetail(message + why, ErrorOwnText(error));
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
  FPending.reset();
  FTyped.clear();
  FTypedTexts.clear();
  PauseLookups();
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
  // Given up with its outcome not known: the person was told to look at the list.
  FPending.reset();
  ResumeLookups();
}

void TEditForm::AdvGlowButton1Click(TObject*) {
  // An earlier confirm whose outcome was not known is settled before anything is sent.
  if (FPending && !SettlePending()) return;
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
  list->FieldByName(FStamps.By)->SetAsInteger(FList->UserId);
  list->FieldByName(FStamps.On)->SetAsDateTime(Date() + Time());
  // Kept while the record is still here: a lost line may take it with the list.
  list->UpdateRecord();
  FTyped.clear();
  for (int i = 0; i < list->Fields()->Count(); ++i) {
    TField* field = list->Fields()->Fields(i);
    if (field->FieldKind() == fkData) FTyped.emplace_back(field->FieldName(), field->AsVariant());
  }
  FTypedTexts = Make.ShownTexts();
  // Taken while the list is open: a lost connection closes it.
  const String table = UpdatedTable(list);
  const TPostMark mark;
  FFinishing = true;
  try {
    PostWithReceipt(mark, table);
  } catch (const EDatabaseError& e) {
    FFinishing = false;
    // A connection found gone, whatever the library's words for it, may have taken the post.
    const bool lost = IsLineFailure(e) || !list->Connection()->Connected();
    PostFailed(mark, lost);
    if (lost) {
      PostLost(mark);
    } else {
      // A refusal after the row went (its receipt, its commit) took the row back with it.
      TypeAgain();
      ShowRefusal(e);
    }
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

void TEditForm::PostWithReceipt(const TPostMark& mark, const String& table) {
  TMyQuery* list = FList->ListQuery();
  TCustomDAConnection* connection = list->Connection();
  const bool change = FOpenedState == dsEdit;
  connection->StartTransaction();
  mark.Take(connection);
  list->Post();
  mark.WriteReceipt(connection, table, change ? FOpenedId : String());
  connection->Commit();
  mark.Release(connection);
}

void TEditForm::PostFailed(const TPostMark& mark, bool lost) {
  TCustomDAConnection* connection = FList->ListQuery()->Connection();
  try {
    if (connection->InTransaction()) connection->Rollback();
    if (!lost) mark.Release(connection);
  } catch (const std::exception&) {
    // The line went meanwhile: the server takes the transaction back as the session ends.
  }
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
  if (kind == TErrorKind::LostLine || kind == TErrorKind::CannotConnect) return true;
  if (kind != TErrorKind::Timeout) return false;
  // The server's own time-outs (a lock waited on too long, a statement run too long) refused
  // the statement; any other is an answer that never came.
  const auto* server = dynamic_cast<const EDAError*>(&error);
  const int code = server ? server->ErrorCode() : 0;
  return code != 1205 && code != 1969 && code != 3024;
}

void TEditForm::PostLost(const TPostMark& mark) {
  TMyQuery* list = FList->ListQuery();
  int64_t storedId = 0;
  const TReadBack answer = mark.ReadBack(list->Connection(), storedId);
  if (answer == TReadBack::Stored) {
    ShowStored(storedId);
    return;
  }
  if (answer == TReadBack::NotStored && TypeAgain()) {
    // The typed row is here, and the server has none of it: confirming sends it once.
    MessageDlg(LostNotStoredKeptMessage, mtError, TMsgDlgButtons{mbOK});
    return;
  }
  // Not to be known now: the form keeps what was typed, and the next confirm asks first.
  FPending = mark;
  if (!list->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostUnknownKeptMessage, mtError, TMsgDlgButtons{mbOK});
}

bool TEditForm::SettlePending() {
  TMyQuery* list = FList->ListQuery();
  int64_t storedId = 0;
  const TReadBack answer = FPending->ReadBack(list->Connection(), storedId);
  if (answer == TReadBack::Stored) {
    FPending.reset();
    ShowStored(storedId);
    return false;
  }
  if (answer == TReadBack::NotStored && TypeAgain()) {
    // Not stored: the confirm goes on and sends the record once.
    FPending.reset();
    return true;
  }
  if (!list->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostUnknownKeptMessage, mtError, TMsgDlgButtons{mbOK});
  return false;
}

void TEditForm::ShowStored(int64_t storedId) {
  TMyQuery* list = FList->ListQuery();
  FFinishing = true;
  if (!list->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostStoredMessage, mtError, TMsgDlgButtons{mbOK});
  bool listed = false;
  try {
    if (list->State() == dsInsert || list->State() == dsEdit) list->Cancel();
    if (list->Active())
      list->Refresh();
    else
      FList->OpenQueries();
    if (storedId > 0) list->Locate(u"id", Variant(storedId), {});
    listed = true;
  } catch (const std::exception&) {
    // The list cannot be read: its form closes below.
  }
  if (!listed) FList->CloseUnreadable();
  Close();
  FFinishing = false;
}

bool TEditForm::TypeAgain() {
  if (OnOpenedRecord()) return true;
  TMyQuery* list = FList->ListQuery();
  const bool finishing = std::exchange(FFinishing, true);
  bool typed = false;
  try {
    if (list->State() == dsInsert || list->State() == dsEdit) list->Cancel();
    // A row the server took back may still show as posted: the list reads what it holds.
    if (list->Active())
      list->Refresh();
    else
      FList->OpenQueries();
    if (FOpenedState == dsInsert) {
      list->Append();
    } else if (list->Locate(u"id", Variant(FOpenedId), {})) {
      list->Edit();
    }
    if (OnOpenedRecord()) {
      for (const auto& [name, value] : FTyped)
        if (name != u"id") list->FieldByName(name)->SetAsVariant(value);
      typed = true;
    }
  } catch (const std::exception&) {
    // The list cannot be read now.
  }
  FFinishing = finishing;
  return typed;
}

void TEditForm::PauseLookups() {
  FPausedLookups.clear();
  for (TMyQuery* lookup : FList->FLookups)
    if (lookup->Options()->AutoRefresh()) {
      lookup->Options()->SetAutoRefresh(false);
      FPausedLookups.push_back(lookup);
    }
}

void TEditForm::ResumeLookups() {
  for (TMyQuery* lookup : FPausedLookups) lookup->Options()->SetAutoRefresh(true);
  FPausedLookups.clear();
}

void TEditForm::AdvGlowButton2Click(TObject*) {
  FFinishing = true;
  FList->ListQuery()->Cancel();
  Close();
  FFinishing = false;
}

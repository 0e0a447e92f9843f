#include "app/FormPattern.h"

#include <utility>

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int TitleHeight = 24;
constexpr int ButtonWidth = 160;

}  // namespace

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

void TListForm::AddLookup(TMyQuery* lookup) { FLookups.push_back(lookup); }

void TListForm::FormActivate(TObject*) {
  for (TMyQuery* lookup : FLookups) lookup->Open();
  FList->Open();
  const bool administrator = Session().IsAdministrator();
  AdvGlowButton1->SetEnabled(administrator);
  AdvGlowButton2->SetEnabled(administrator);
  Activated();
}

void TListForm::FormClose(TObject*, TCloseAction&) {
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
  if (FList->FieldByName(u"id")->AsInteger() <= 0) {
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
  const String failed = FailedCheck();
  if (!failed.empty()) {
    MessageDlg(failed, mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  TMyQuery* list = FList->ListQuery();
  list->FieldByName(FStamps.By)->SetAsInteger(FList->UserId);
  list->FieldByName(FStamps.On)->SetAsDateTime(Date() + Time());
  FFinishing = true;
  try {
    list->Post();
  } catch (...) {
    FFinishing = false;
    throw;
  }
  // The row is stored now: a list that cannot be read again must not keep the form open on a
  // closed list, where nothing typed shows and every confirm fails.
  try {
    list->Refresh();
  } catch (...) {
    Close();
    FFinishing = false;
    throw;
  }
  Close();
  FFinishing = false;
}

void TEditForm::AdvGlowButton2Click(TObject*) {
  FFinishing = true;
  FList->ListQuery()->Cancel();
  Close();
  FFinishing = false;
}

#include "app/frmPreviewArticleInOut_u.h"

#include "app/ControlMaker.h"
#include "app/FormPattern.h"
#include "app/PersistentFields.h"
#include "app/StockSum.h"
#include "platform/db/Fields.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Dialogs.h"

TfrmPreviewArticleInOut* frmPreviewArticleInOut = nullptr;

namespace {
constexpr int GridTop = 44;
}  // namespace

TfrmPreviewArticleInOut::TfrmPreviewArticleInOut(TComponent* owner) : TSessionForm(owner) {
  SetCaption(u"Листа на Влез/Излез за артикал");
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

  ArticlesInOut = new TMyQuery(this);
  ArticlesInOut->SetSQLText(
      u"select a.*, concat(u.name, ' ', u.surname) as full_name from article_in_out a, users u "
      u"where article_id = :p_article_id and a.added_by = u.id order by added_on desc");
  // Article ids are 64-bit.
  ArticlesInOut->ParamByName(u"p_article_id")->SetDataType(ftLargeint);
  ArticlesInOut->ParamByName(u"p_article_id")->SetAsLargeInt(0);
  ArticlesInOut->Options()->SetAutoRefresh(true);
  using F = TFieldDecl;
  DeclareFields(ArticlesInOut, {{F::Largeint, u"id"},
                                {F::Largeint, u"article_id"},
                                {F::Amount, u"quantity"},
                                {F::Amount, u"price"},
                                {F::Integer, u"added_by"},
                                {F::DateTime, u"added_on"},
                                {F::Memo, u"note"},
                                {F::WideString, u"type", u"", 3, true},
                                {F::WideString, u"full_name", u"", 201}});
  dsArticlesInOut = new TMyDataSource(this);
  dsArticlesInOut->SetDataSet(ArticlesInOut);

  const std::vector<TDataGridColumn> columns{{u"added_on", u"Датум", 93, taLeftJustify},
                                             {u"quantity", u"Количина", 130, taRightJustify},
                                             {u"price", u"Цена на артикал", 225, taRightJustify},
                                             {u"note", u"Забелешка", 160, taRightJustify},
                                             {u"full_name", u"Внел", 145, taLeftJustify},
                                             {u"type", u"Трансакција", 75, taLeftJustify}};
  const int gridWidth = ListGridWidth(columns);
  SetClientWidth(gridWidth + 2 * FormMargin);
  const int buttonsTop = GridTop + ListGridHeight + FormMargin;
  SetClientHeight(buttonsTop + 34 + FormMargin);

  Label1 = NewTitleLabel(this, u"Преглед за артикал - ", Bounds(FormMargin, FormMargin, gridWidth, 24));
  DBAdvGrid1 = NewListGrid(this, columns, FormMargin, GridTop, ListGridHeight);
  DBAdvGrid1->SetDataSource(dsArticlesInOut);
  // The date column holds a date and a time: wide enough for both on one line, the price column
  // giving up the room.
  DBAdvGrid1->FitColumnToText(1, TDataGrid::WidestDateTimeText(), 3);
  // A movement's note wraps, and FitRows makes its row as tall as the lines need.
  DBAdvGrid1->SetRowsWrap(true);
  // A row's height is the grid's, by row number: after a refresh or a delete each row is fitted
  // to the movement it now shows.
  ArticlesInOut->AfterRefresh = [this](TDataSet*) { FitRows(); };
  ArticlesInOut->AfterDelete = [this](TDataSet*) { FitRows(); };

  AdvGlowButton2 = NewFormButton(this, u"Избриши трансакција", FormMargin, buttonsTop, 180);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
  AdvGlowButton3 = NewFormButton(this, u"ИЗЛЕЗ", FormMargin + gridWidth - 120, buttonsTop, 120);
  AdvGlowButton3->OnClick = [this](TObject* sender) { AdvGlowButton3Click(sender); };
}

void TfrmPreviewArticleInOut::FormActivate(TObject*) {
  // A list that could not be read closes without trying again on its way out.
  if (FClosingUnreadable) return;
  // Activation runs again after every message box; the open list is not read again then.
  if (!ArticlesInOut->Active()) {
    ArticlesInOut->ParamByName(u"p_article_id")->SetAsLargeInt(ArticleId);
    try {
      ArticlesInOut->Open();
    } catch (const Exception& e) {
      FClosingUnreadable = true;
      TellUnreadableAndClose(*this, e);
      return;
    }
  }
  FitRows();
}

// Every movement's row is as tall as its note needs.
void TfrmPreviewArticleInOut::FitRows() { DBAdvGrid1->AutoSizeRows(false, 4); }

void TfrmPreviewArticleInOut::FormClose(TObject*, TCloseAction&) {
  FClosingUnreadable = false;
  ArticlesInOut->Close();
}

void TfrmPreviewArticleInOut::AdvGlowButton3Click(TObject*) { Close(); }

void TfrmPreviewArticleInOut::AdvGlowButton2Click(TObject*) {
  if (ArticlesInOut->FieldByName(u"type")->AsString() != u"IN") {
    MessageDlg(u"Неможе да се избрише излез! Контактирајте техничко лице !", mtWarning,
               TMsgDlgButtons{mbOK});
    return;
  }
  const int64_t asked = ArticlesInOut->FieldByName(u"id")->AsLargeInt();
  if (MessageDlg(u"Дали сте сигурни ?!", mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes) return;
  // The list refreshes itself while the question waits: a row deleted meanwhile by another
  // session leaves the list on another row, which was neither checked nor asked about.
  if (!ArticlesInOut->Active() || ArticlesInOut->FieldByName(u"id")->AsLargeInt() != asked) return;
  const double entered = ArticlesInOut->FieldByName(u"quantity")->AsFloat();
  TCustomDAConnection* connection = ArticlesInOut->Connection();
  const TPostMark mark;
  try {
    const double stock = FStock->BeginStockWrite(ArticleId);
    mark.Take(connection);
    FStock->PostStock(ArticleId, StockSum(stock, -entered));
    ArticlesInOut->Delete();
    mark.WriteReceipt(connection, u"article_in_out", IntToStr(asked));
    FStock->CommitStockWrite();
  } catch (const EDatabaseError& e) {
    FStock->AbandonStockWrite(ArticleId);
    if (IsLineFailure(e)) {
      DeleteLost(mark);
      return;
    }
    mark.Release(connection);
    // A delete that the rollback undid shows again.
    try {
      if (ArticlesInOut->State() == dsBrowse) ArticlesInOut->Refresh();
    } catch (...) {
    }
    throw;
  } catch (...) {
    FStock->AbandonStockWrite(ArticleId);
    throw;
  }
  mark.Release(connection);
}

void TfrmPreviewArticleInOut::DeleteLost(const TPostMark& mark) {
  int64_t storedId = 0;
  const TReadBack answer = mark.ReadBack(ArticlesInOut->Connection(), storedId);
  bool listed = false;
  if (answer != TReadBack::Unknown) {
    try {
      if (ArticlesInOut->Active())
        ArticlesInOut->Refresh();
      else
        ArticlesInOut->Open();
      listed = true;
    } catch (const std::exception&) {
      // The list cannot be read: the form closes below.
    }
  }
  // Set before the box: the form activates again as it closes, and must not read then.
  if (!listed) FClosingUnreadable = true;
  const char16_t* message = answer == TReadBack::Stored      ? MovementDeletedLostMessage
                            : answer == TReadBack::NotStored ? MovementNotDeletedLostMessage
                                                             : MovementDeleteUnknownMessage;
  MessageDlg(message, mtError, TMsgDlgButtons{mbOK});
  if (listed) {
    FitRows();
    return;
  }
  // Without the server the articles list cannot be read either, nor told again.
  FStock->StockListLost();
  Close();
}

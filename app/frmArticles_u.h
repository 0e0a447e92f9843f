// The warehouse: the articles by title with their stock, and from the grid's popup menu an
// article's movements, a new entry and a new exit.
//
// The stock is the sum of the article's movements. A movement and the stock it changes are
// written in one transaction: the stock is read again from the server and locked before it is
// checked and the new value computed, so that a list shown minutes ago cannot lose another user's
// movement, and a failed write leaves neither the movement nor the stock written.
#pragma once

#include <cstdint>

#include "app/FormPattern.h"
#include "app/StockWriter.h"

class TfrmArticles : public TListForm, public TStockWriter {
 public:
  explicit TfrmArticles(TComponent* owner);

  TCaptionLabel* Label2;
  TMyQuery* Articles;
  TMyDataSource* dsArticles;
  // The movement being entered, open only while the movement dialog shows.
  TMyQuery* ArticlesInOut;
  TMyDataSource* dsArticlesInOut;
  TGridPopupMenu* PopupMenu1;
  TMenuItem* N1;  // "Преглед Влез/Излез"
  TMenuItem* N2;  // "Нов Влез"
  TMenuItem* N3;  // "Нов Излез"

  void PopupMenu1Popup(TObject* sender);
  void N1Click(TObject* sender);
  void N2Click(TObject* sender);
  void N3Click(TObject* sender);

  // One stock change on the list's connection and article rows (TStockWriter).
  double BeginStockWrite(int64_t articleId) override;
  void PostStock(int64_t articleId, double stock) override;
  void CommitStockWrite() override;
  void AbandonStockWrite(int64_t articleId) override;
  void StockListLost() override { CloseUnreadable(); }

 protected:
  TEditForm* EditForm() const override;
  // A new article is active and has no stock yet.
  void SetPresets(TDataSet* row) override;

 private:
  // Opens the movement dialog on a new movement of the current article.
  void NewMovement(const String& movementType);
  // The article's stock on the server, read under a row lock.
  TMyQuery* FStockLock;
};

extern TfrmArticles* frmArticles;

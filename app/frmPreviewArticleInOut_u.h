// The movements of one article, the latest first, with who entered each. An entry can be deleted
// again, which lowers the stock by its quantity (below 0 when exits followed it); an exit cannot.
// The delete and the stock go in one transaction with a receipt (app/PostMark.h): a line lost on
// the way is settled by the receipt alone, and the person is told in Macedonian whether the entry
// is deleted, not deleted, or not to be known while the server cannot be reached.
#pragma once

#include <cstdint>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "app/FormControls.h"
#include "app/PostMark.h"
#include "app/Session.h"
#include "app/StockWriter.h"

class TfrmPreviewArticleInOut : public TSessionForm {
 public:
  explicit TfrmPreviewArticleInOut(TComponent* owner);

  // The article whose movements show, written by the articles list before it shows the form.
  int64_t ArticleId = 0;

  TCaptionLabel* Label1;  // "Преглед за артикал - (code) title"
  TDataGrid* DBAdvGrid1;
  TActionButton* AdvGlowButton2;  // "Избриши трансакција"
  TActionButton* AdvGlowButton3;  // "ИЗЛЕЗ"
  TMyQuery* ArticlesInOut;
  TMyDataSource* dsArticlesInOut;

  // The writer of the stock that deleting an entry lowers, handed in once every form exists.
  void UseStock(TStockWriter* stock) { FStock = stock; }

  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void AdvGlowButton2Click(TObject* sender);
  void AdvGlowButton3Click(TObject* sender);

 private:
  TStockWriter* FStock = nullptr;
  // Set from a failed opening until the form has closed.
  bool FClosingUnreadable = false;
  // Fits the rows to their content with 4 pixels to spare.
  void FitRows();
  // The steps after a delete that lost the connection: told by its receipt, and the list shows
  // what the server holds, or closes when it cannot be read.
  void DeleteLost(const TPostMark& mark);
};

// The messages after a delete of an entry that lost the connection, by what the server holds.
inline const char16_t* const MovementDeletedLostMessage =
    u"Се прекина врската со серверот додека се бришеше трансакцијата. По повторното поврзување "
    u"е проверено: Трансакцијата е избришана.";
inline const char16_t* const MovementNotDeletedLostMessage =
    u"Се прекина врската со серверот додека се бришеше трансакцијата. По повторното поврзување "
    u"е проверено: Трансакцијата не е избришана.";
inline const char16_t* const MovementDeleteUnknownMessage =
    u"Се прекина врската со серверот додека се бришеше трансакцијата, и не може повторно да се "
    u"поврзе. Не е познато дали трансакцијата е избришана: проверете во листата кога врската ќе "
    u"се врати.";

extern TfrmPreviewArticleInOut* frmPreviewArticleInOut;

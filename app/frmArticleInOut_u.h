// The dialog that enters one stock movement of an article, an entry ("IN") or an exit ("OUT"),
// on the row the articles list appended, and writes it with the article's new stock.
//
// Confirm refuses a quantity of 0 or less, and an exit of more than the stock the server holds;
// both leave the movement as typed. An exit is stored negative. The movement and the stock are
// written in one transaction (TStockWriter): when the movement cannot be written the dialog stays
// with the row as typed; when the stock cannot, both are rolled back, the article row is read
// again, the dialog closes and the error shows, in Macedonian with the server's text after it.
// A connection lost on the way leaves an unknown outcome when the commit was under way: the
// server is asked again once connected whether it holds the movement (by its article and
// stamps), the person is told in Macedonian, and the dialog closes unless the movement is still
// as typed and not stored, when confirming again sends it once. Each opening starts in the
// quantity; a price may be left empty, and is then shown, stored and listed as none.
#pragma once

#include "app/ControlMaker.h"
#include "app/PostMark.h"
#include "app/FormControls.h"
#include "app/StockWriter.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Forms.h"

class TfrmArticleInOut : public TForm {
 public:
  explicit TfrmArticleInOut(TComponent* owner);

  // "IN" or "OUT", written by the articles list before it shows the dialog.
  String MovementType;

  TCaptionLabel* Label1;  // the heading, "ВЛЕЗ" or "ИЗЛЕЗ"
  TDataEdit* DBAdvEdit2;  // quantity
  TDataEdit* DBAdvEdit1;  // price
  TCaptionLabel* Label3;
  TDataMemo* DBAdvMemo1;
  TActionButton* AdvGlowButton1;  // "ПОТВРДИ"
  TActionButton* AdvGlowButton2;  // "ОТКАЖИ"

  void FormActivate(TObject* sender);
  void AdvGlowButton1Click(TObject* sender);
  void AdvGlowButton2Click(TObject* sender);

  // Binds the controls to the articles list's movement and takes the writer of the stock, once
  // every form exists.
  void BindTo(TDataSource* movements, TStockWriter* stock);

 private:
  // The steps after a connection lost while the movement was written: the movement's mark
  // alone tells whether the server holds it.
  void Lost(const TPostMark& mark);
  // The movement's connection.
  TCustomDAConnection* Connection() const;

  TControlMaker FMake;
  TDataSet* FMovement = nullptr;
  TStockWriter* FStock = nullptr;
};

extern TfrmArticleInOut* frmArticleInOut;

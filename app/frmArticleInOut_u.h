// The dialog that enters one stock movement of an article, an entry ("IN") or an exit ("OUT"),
// on the row the articles list appended, and writes it with the article's new stock.
//
// Confirm refuses a quantity of 0 or less, and an exit of more than the stock the server holds;
// both leave the movement as typed. An exit is stored negative. The movement and the stock are
// written in one transaction (TStockWriter): when the movement cannot be written the dialog stays
// with the row as typed; when the stock cannot, both are rolled back, the article row is read
// again, the dialog closes and the error shows, in Macedonian with the server's text after it.
// A connection lost on the way leaves an unknown outcome when the commit was under way: the
// server is asked again once connected whether it holds the movement (by the movement's receipt
// alone), and the person is told in Macedonian. Stored: the dialog closes. Not stored: the
// dialog keeps the movement as typed (put back as a new row when the line took the list), and
// confirming again sends it once. Not to be known (the server cannot be reached): the dialog
// stays with what was typed, and the next confirm asks the server first, sending the movement
// only when it is not stored. Each opening starts in the
// quantity; a price may be left empty, and is then shown, stored and listed as none.
#pragma once

#include <optional>
#include <utility>
#include <vector>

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

 protected:
  void DoShow() override;

 private:
  // The steps after a connection lost while the movement was written: the movement's mark
  // alone tells whether the server holds it.
  void Lost(const TPostMark& mark);
  // Settles a movement whose outcome was not known at its confirm; true when the confirm goes on
  // to send it.
  bool SettlePending();
  // The movement stored after all: told, and the dialog closes.
  void ShowStored();
  // Puts the typed movement back as a new row when the line took it; false when the movements
  // cannot be read.
  bool TypeAgain();
  // The movement's connection.
  TCustomDAConnection* Connection() const;

  TControlMaker FMake;
  TDataSet* FMovement = nullptr;
  TStockWriter* FStock = nullptr;
  // The movement as the last confirm sent it (the quantity as typed), and what the controls
  // showed.
  std::vector<std::pair<String, Variant>> FTyped;
  TControlMaker::TShownTexts FTypedTexts;
  // The movement whose outcome was not known: settled by the next confirm before anything is
  // sent.
  std::optional<TPostMark> FPending;
};

extern TfrmArticleInOut* frmArticleInOut;

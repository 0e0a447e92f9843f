#include "app/frmArticleInOut_u.h"

#include "app/PersistentFields.h"
#include "app/StockSum.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

TfrmArticleInOut* frmArticleInOut = nullptr;

namespace {
// The quantity and the price: numbers, side by side.
constexpr int AmountTop = 76, AmountWidth = 170, AmountHeight = 24;
}  // namespace

TfrmArticleInOut::TfrmArticleInOut(TComponent* owner) : TForm(owner), FMake(this) {
  SetCaption(u"Влез/Излез на количина");
  SetBorderStyle(bsSingle);
  SetPosition(poDesktopCenter);
  SetClientWidth(420);
  SetClientHeight(318);
  OnActivate = [this](TObject* sender) { FormActivate(sender); };

  Label1 = new TCaptionLabel(this);
  Label1->SetParent(this);
  Label1->SetAutoSize(false);
  Label1->SetAlignment(taCenter);
  Label1->SetBounds(20, 12, 380, 28);
  Label1->Font()->SetSize(14);
  Label1->Font()->SetStyle(TFontStyles{fsBold});
  using Pos = TDataEditLabelPosition;
  DBAdvEdit2 = FMake.Edit(u"quantity", u"Количина", Pos::lpTopCenter,
                          Bounds(20, AmountTop, AmountWidth, AmountHeight));
  AmountInput(DBAdvEdit2);
  DBAdvEdit1 = FMake.Edit(u"price", u"Цена на артикал", Pos::lpTopCenter,
                          Bounds(230, AmountTop, AmountWidth, AmountHeight));
  AmountInput(DBAdvEdit1);
  // A movement may be confirmed without a price, and is stored and listed without one: the edit
  // shows that as empty, not as a "0" that nothing stores.
  DBAdvEdit1->SetAllowNumericNullValue(true);
  Label3 = FMake.Caption(u"Забелешка", Bounds(20, 112, 380, 18));
  DBAdvMemo1 = FMake.Memo(u"note", Bounds(20, 132, 380, 124));

  AdvGlowButton1 = NewFormButton(this, u"ПОТВРДИ", 84, 272, 120);
  AdvGlowButton1->OnClick = [this](TObject* sender) { AdvGlowButton1Click(sender); };
  AdvGlowButton2 = NewFormButton(this, u"ОТКАЖИ", 216, 272, 120);
  AdvGlowButton2->OnClick = [this](TObject* sender) { AdvGlowButton2Click(sender); };
}

void TfrmArticleInOut::BindTo(TDataSource* movements, TStockWriter* stock) {
  FMake.BindTo(movements);
  FMovement = movements->DataSet();
  FStock = stock;
}

// Each opening starts in the quantity, as the edit forms start in their first field; otherwise
// the focus stays on the button last pressed, and a typed quantity goes nowhere.
void TfrmArticleInOut::FormActivate(TObject*) {
  if (DBAdvEdit2->CanFocus()) DBAdvEdit2->SetFocus();
}

void TfrmArticleInOut::AdvGlowButton1Click(TObject*) {
  TDataSet* movement = FMovement;
  // What is still being typed counts.
  movement->UpdateRecord();
  TField* quantity = movement->FieldByName(u"quantity");
  const double typed = quantity->AsFloat();
  if (typed <= 0) {
    MessageDlg(u"Количината мора да е поголема од 0!!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  const int64_t article = movement->FieldByName(u"article_id")->AsLargeInt();
  const bool exit = MovementType == u"OUT";
  const double stock = FStock->BeginStockWrite(article);
  if (exit && typed > stock) {
    FStock->AbandonStockWrite(article);
    MessageDlg(u"Количината е поголема од залихата!!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  const double moved = exit ? -typed : typed;
  quantity->SetAsFloat(moved);
  try {
    movement->Post();
  } catch (...) {
    // The dialog stays with the quantity as it was typed, so that confirming again works.
    if (movement->State() == dsInsert) quantity->SetAsFloat(typed);
    FStock->AbandonStockWrite(article);
    throw;
  }
  try {
    FStock->PostStock(article, StockSum(stock, moved));
    FStock->CommitStockWrite();
  } catch (...) {
    FStock->AbandonStockWrite(article);
    Close();
    throw;
  }
  Close();
}

void TfrmArticleInOut::AdvGlowButton2Click(TObject*) {
  FMovement->Cancel();
  Close();
}

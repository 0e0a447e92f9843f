#include "app/frmArticleInOut_u.h"

#include "Common/DBAccess_DataSet.h"

#include "app/FormPattern.h"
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
  // A quantity not yet typed, or typed and taken back with Esc, is none: shown empty, not as a
  // "0" nobody typed.
  DBAdvEdit2->SetAllowNumericNullValue(true);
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

void TfrmArticleInOut::DoShow() {
  FPending.reset();
  FTyped.clear();
  FTypedTexts.clear();
  TForm::DoShow();
}

void TfrmArticleInOut::AdvGlowButton1Click(TObject*) {
  // An earlier confirm whose outcome was not known is settled before anything is sent.
  if (FPending && !SettlePending()) return;
  TDataSet* movement = FMovement;
  // A movement gone from beneath the dialog (its list closed with a lost connection) cannot be
  // confirmed: nothing of it is stored from here.
  if (movement->State() != dsInsert) {
    MessageDlg(RecordNotEditedMessage, mtWarning, TMsgDlgButtons{mbOK});
    Close();
    return;
  }
  // What is still being typed counts.
  movement->UpdateRecord();
  TField* quantity = movement->FieldByName(u"quantity");
  const double typed = quantity->AsFloat();
  if (typed <= 0) {
    MessageDlg(u"Количината мора да е поголема од 0!!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  // Kept while the movement is still here, as typed: a lost line may take it with its list.
  FTyped.clear();
  for (int i = 0; i < movement->Fields()->Count(); ++i) {
    TField* field = movement->Fields()->Fields(i);
    if (field->FieldKind() == fkData) FTyped.emplace_back(field->FieldName(), field->AsVariant());
  }
  FTypedTexts = FMake.ShownTexts();
  const int64_t article = movement->FieldByName(u"article_id")->AsLargeInt();
  const TPostMark mark;
  const bool exit = MovementType == u"OUT";
  double stock = 0;
  try {
    stock = FStock->BeginStockWrite(article);
    mark.Take(Connection());
  } catch (const EDAError& e) {
    // Nothing is written yet.
    FStock->AbandonStockWrite(article);
    if (!IsLineFailure(e)) throw;
    Lost(mark);
    return;
  }
  if (exit && typed > stock) {
    FStock->AbandonStockWrite(article);
    mark.Release(Connection());
    MessageDlg(u"Количината е поголема од залихата!!", mtWarning, TMsgDlgButtons{mbOK});
    return;
  }
  const double moved = exit ? -typed : typed;
  quantity->SetAsFloat(moved);
  try {
    movement->Post();
    mark.WriteReceipt(Connection(), u"article_in_out", String());
  } catch (const EDatabaseError& e) {
    // The dialog stays with the quantity as it was typed, so that confirming again works.
    if (movement->State() == dsInsert) quantity->SetAsFloat(typed);
    FStock->AbandonStockWrite(article);
    if (IsLineFailure(e)) {
      Lost(mark);
    } else {
      mark.Release(Connection());
      MessageDlg(RefusalText(PostRefusedMessage, e), mtError, TMsgDlgButtons{mbOK});
    }
    return;
  } catch (...) {
    if (movement->State() == dsInsert) quantity->SetAsFloat(typed);
    FStock->AbandonStockWrite(article);
    throw;
  }
  try {
    FStock->PostStock(article, StockSum(stock, moved));
    FStock->CommitStockWrite();
  } catch (const EDatabaseError& e) {
    FStock->AbandonStockWrite(article);
    if (IsLineFailure(e)) {
      // A commit cut off may have reached the server: only the server can tell.
      Lost(mark);
      return;
    }
    mark.Release(Connection());
    MessageDlg(RefusalText(PostRefusedMessage, e), mtError, TMsgDlgButtons{mbOK});
    Close();
    return;
  } catch (...) {
    FStock->AbandonStockWrite(article);
    Close();
    throw;
  }
  mark.Release(Connection());
  Close();
}

TCustomDAConnection* TfrmArticleInOut::Connection() const {
  auto* written = dynamic_cast<TCustomDADataSet*>(FMovement);
  return written ? written->Connection() : nullptr;
}

void TfrmArticleInOut::Lost(const TPostMark& mark) {
  int64_t storedId = 0;
  const TReadBack answer = mark.ReadBack(Connection(), storedId);
  if (answer == TReadBack::Stored) {
    ShowStored();
    return;
  }
  if (answer == TReadBack::NotStored && TypeAgain()) {
    // The typed movement is here, and the server has none of it: confirming sends it once.
    MessageDlg(LostNotStoredKeptMessage, mtError, TMsgDlgButtons{mbOK});
    return;
  }
  // Not to be known now: the dialog keeps what was typed, and the next confirm asks first.
  FPending = mark;
  if (!FMovement->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostUnknownKeptMessage, mtError, TMsgDlgButtons{mbOK});
}

bool TfrmArticleInOut::SettlePending() {
  int64_t storedId = 0;
  const TReadBack answer = FPending->ReadBack(Connection(), storedId);
  if (answer == TReadBack::Stored) {
    FPending.reset();
    ShowStored();
    return false;
  }
  if (answer == TReadBack::NotStored && TypeAgain()) {
    // Not stored: the confirm goes on and sends the movement once.
    FPending.reset();
    return true;
  }
  if (!FMovement->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostUnknownKeptMessage, mtError, TMsgDlgButtons{mbOK});
  return false;
}

void TfrmArticleInOut::ShowStored() {
  if (!FMovement->Active()) TControlMaker::ShowAgain(FTypedTexts);
  MessageDlg(LostStoredMessage, mtError, TMsgDlgButtons{mbOK});
  if (FMovement->State() == dsInsert) FMovement->Cancel();
  Close();
}

bool TfrmArticleInOut::TypeAgain() {
  if (FMovement->State() == dsInsert) return true;
  try {
    if (!FMovement->Active()) FMovement->Open();
    FMovement->Append();
    for (const auto& [name, value] : FTyped)
      if (name != u"id") FMovement->FieldByName(name)->SetAsVariant(value);
    return true;
  } catch (const std::exception&) {
    // The movements cannot be read now.
    if (FMovement->State() == dsInsert) FMovement->Cancel();
    return false;
  }
}

void TfrmArticleInOut::AdvGlowButton2Click(TObject*) {
  // A movement the line took with its list has nothing left to cancel.
  if (FMovement->State() == dsInsert) FMovement->Cancel();
  Close();
}

// Esc in the person drop-down of the donation and cost forms, on a new row and on a change: with
// its list closed Esc asks to cancel, and the form closes as ОТКАЖИ does, storing nothing; with
// its list open Esc only closes the list, and the row keeps its person and what was typed. In no
// case does the form write over another stored row or show a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

// How Esc reaches the drop-down.
enum class TEsc { ListClosed, ListOpenToLook, ListOpenAfterTyping };

struct TEscCase {
  const char* Name;
  TListDoor Door;
  std::function<TDataLookupCombo*()> Picker;
  std::function<TDataEdit*()> Amount;
  bool NewRow;
  TEsc Esc;
  // The rows of the table after a confirm of the row with amount 55: a new one gets the
  // server's next id; a change keeps the row's person.
  const char16_t* Stored;
};

void PrintTo(const TEscCase& c, std::ostream* out) { *out << c.Name; }

class EscInForms : public TFormTest, public ::testing::WithParamInterface<TEscCase> {
 protected:
  EscInForms() {
    Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES "
            u"(1, 'Ана Дарителка', 'Скопје'), (2, 'Марко Илиевски', 'Битола')");
    // The list shows the first row of each table first.
    Db.Exec(u"INSERT INTO payment (id, client_id, payment_date, amount, added_by, type) VALUES "
            u"(1, 1, '2024-01-05 10:00:00', 200, 1, 1), (2, 2, '2024-01-01 10:00:00', 300, 1, 1), "
            u"(42, 1, '2024-01-05 10:00:00', 150, 1, 2)");
    Db.Exec(u"INSERT INTO cost (id, client_id, invoice_no, invoice_date, amount, added_by) VALUES "
            u"(1, 1, 'Ф-1', '2024-02-01 00:00:00', 4500.75, 1), "
            u"(2, 2, 'Ф-2', '2024-01-01 00:00:00', 10, 1)");
  }
  // Every row of the case's table: id, person and amount.
  String Rows() {
    return Db.One(String(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, client_id, amount) ORDER BY id "
                         u"SEPARATOR '|') FROM ") +
                  GetParam().Door.Table);
  }
  // A script step: whatever text the edit holds is replaced by this one, typed.
  void Replace(std::function<TDataEdit*()> edit, const String& text) {
    Script().Then([edit, text] {
      TDataEdit* control = edit();
      control->SetFocus();
      Key(VK_END);
      for (size_t i = control->Text().size(); i > 0; --i) Key(VK_BACK);
      Type(text);
    });
  }
  // A script step: a message box on screen, if any, is recorded and answered.
  void AnswerAnyBox() {
    Script().Then([this] {
      if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
        Dialogs.push_back({box->Caption(), box->Message(), box->DialogType()});
        Click(box->Buttons().front());
      }
    });
  }
};

// The person types an amount and presses Esc in the drop-down as the case says; then, if the form
// is still open, confirms (after typing another amount when the list was closed).
TEST_P(EscInForms, EscCancelsWithTheListClosedAndOnlyClosesAnOpenList) {
  const TEscCase& c = GetParam();
  const String before = Rows();
  TCustomForm* afterEsc = nullptr;
  TDataSetState stateAfterEsc = dsInactive;
  std::string personAfterEsc;
  OpenList(Admin, c.Door);
  Press(c.NewRow ? c.Door.Form()->AdvGlowButton1 : c.Door.Form()->AdvGlowButton2);
  if (c.NewRow) Script().Then([&] { ChoosePerson(c.Picker()); });  // the first person, Ана
  Replace(c.Amount, u"55");
  Script().Then([&] {
    c.Picker()->SetFocus();
    if (c.Esc == TEsc::ListClosed) Key(VK_ESCAPE);
    else Key(VK_DOWN);
  });
  if (c.Esc == TEsc::ListOpenAfterTyping) Script().Then([] { Type(u"м"); });  // finds Марко
  if (c.Esc != TEsc::ListClosed) Script().Then([] { Key(VK_ESCAPE); });
  Script().Then([&] {
    afterEsc = Screen->ActiveCustomForm();
    stateAfterEsc = c.Door.Form()->ListQuery()->State();
    personAfterEsc = TextOf(c.Picker());
  });
  // Each step acts only while the form is still open.
  auto whileOpen = [&](std::function<void()> step) {
    Script().Then([&c, step] {
      if (Screen->ActiveCustomForm() == c.Door.Editor()) step();
    });
  };
  // With the list closed the person goes on as in the report: another amount, then ПОТВРДИ; with
  // it open the row is confirmed as it stands.
  if (c.Esc == TEsc::ListClosed) whileOpen([&] {
    TDataEdit* amount = c.Amount();
    amount->SetFocus();
    Key(VK_END);
    for (size_t i = amount->Text().size(); i > 0; --i) Key(VK_BACK);
    Type(u"777");
  });
  whileOpen([&] { Click(c.Door.Editor()->AdvGlowButton1); });
  AnswerAnyBox();
  whileOpen([&] { Click(c.Door.Editor()->AdvGlowButton2); });
  CloseProgram();
  Application->Run();

  std::string shown;
  for (const auto& box : Dialogs) shown += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(shown, "") << "no message";
  if (c.Esc == TEsc::ListClosed) {
    EXPECT_EQ(afterEsc, c.Door.Form()) << "Esc with the list closed closes the form as ОТКАЖИ";
    EXPECT_EQ(stateAfterEsc, dsBrowse);
    EXPECT_EQ(Rows(), before) << "nothing stored, nothing written over";
  } else {
    EXPECT_EQ(afterEsc, c.Door.Editor()) << "Esc with the list open leaves the form open";
    EXPECT_EQ(stateAfterEsc, c.NewRow ? dsInsert : dsEdit) << "and the row being edited";
    EXPECT_EQ(personAfterEsc, "Ана Дарителка") << "with its own person";
    EXPECT_EQ(Rows(), c.Stored) << "the row is stored with the typed amount, no other changed";
  }
}

TEscCase Case(const char* name, const TListDoor& door, bool newRow, TEsc esc,
              const char16_t* stored) {
  std::function<TDataLookupCombo*()> picker;
  std::function<TDataEdit*()> amount;
  if (door.Table == std::u16string_view(u"cost")) {
    picker = [] { return frmAddEditCost->AdvDBLookupComboBox1; };
    amount = [] { return frmAddEditCost->DBAdvEdit1; };
  } else if (std::string_view(door.Name) == "payments_in") {
    picker = [] { return frmAddEditPayment->AdvDBLookupComboBox1; };
    amount = [] { return frmAddEditPayment->DBAdvEdit1; };
  } else {
    picker = [] { return frmAddEditPaymentOUT->AdvDBLookupComboBox1; };
    amount = [] { return frmAddEditPaymentOUT->DBAdvEdit1; };
  }
  return {name, door, picker, amount, newRow, esc, stored};
}

// What each table holds after the row with amount 55 was confirmed.
constexpr const char16_t* InNew = u"1/1/200|2/2/300|42/1/150|43/1/55";
constexpr const char16_t* InChanged = u"1/1/55|2/2/300|42/1/150";
constexpr const char16_t* OutNew = InNew;
constexpr const char16_t* OutChanged = u"1/1/200|2/2/300|42/1/55";
constexpr const char16_t* CostNew = u"1/1/4500.75|2/2/10|3/1/55";
constexpr const char16_t* CostChanged = u"1/1/55|2/2/10";

INSTANTIATE_TEST_SUITE_P(
    Forms, EscInForms,
    ::testing::Values(
        Case("in_new_closed", PaymentsList(1), true, TEsc::ListClosed, nullptr),
        Case("in_new_look", PaymentsList(1), true, TEsc::ListOpenToLook, InNew),
        Case("in_new_typed", PaymentsList(1), true, TEsc::ListOpenAfterTyping, InNew),
        Case("in_change_closed", PaymentsList(1), false, TEsc::ListClosed, nullptr),
        Case("in_change_look", PaymentsList(1), false, TEsc::ListOpenToLook, InChanged),
        Case("in_change_typed", PaymentsList(1), false, TEsc::ListOpenAfterTyping, InChanged),
        Case("out_new_closed", PaymentsList(2), true, TEsc::ListClosed, nullptr),
        Case("out_new_look", PaymentsList(2), true, TEsc::ListOpenToLook, OutNew),
        Case("out_new_typed", PaymentsList(2), true, TEsc::ListOpenAfterTyping, OutNew),
        Case("out_change_closed", PaymentsList(2), false, TEsc::ListClosed, nullptr),
        Case("out_change_look", PaymentsList(2), false, TEsc::ListOpenToLook, OutChanged),
        Case("out_change_typed", PaymentsList(2), false, TEsc::ListOpenAfterTyping, OutChanged),
        Case("cost_new_closed", CostsList(), true, TEsc::ListClosed, nullptr),
        Case("cost_new_look", CostsList(), true, TEsc::ListOpenToLook, CostNew),
        Case("cost_new_typed", CostsList(), true, TEsc::ListOpenAfterTyping, CostNew),
        Case("cost_change_closed", CostsList(), false, TEsc::ListClosed, nullptr),
        Case("cost_change_look", CostsList(), false, TEsc::ListOpenToLook, CostChanged),
        Case("cost_change_typed", CostsList(), false, TEsc::ListOpenAfterTyping, CostChanged)),
    [](const ::testing::TestParamInfo<TEscCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

using namespace apptest;

class ConfirmGuard : public TFormTest {};

// The list query moved to another record and edits that one while the edit form is open (done
// here behind the controls' backs): the confirm stores nothing, says so in Macedonian and closes
// the form, where it would have written the typed amount over the other record.
TEST_F(ConfirmGuard, AConfirmOnARecordTheFormDidNotOpenStoresNothing) {
  Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (1, 'Ана Дарителка', 'Скопје')");
  Db.Exec(u"INSERT INTO payment (id, client_id, payment_date, amount, added_by, type) VALUES "
          u"(1, 1, '2024-01-05 10:00:00', 200, 1, 1), (2, 1, '2024-01-01 10:00:00', 300, 1, 1)");
  TCustomForm* afterConfirm = nullptr;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);  // the first listed row, id 1
  Script().Then([&] {
    TMyQuery* list = frmPayment->Payments;
    list->DisableControls();
    list->Cancel();
    list->Next();
    list->Edit();
    list->EnableControls();
    frmAddEditPayment->DBAdvEdit1->SetFocus();
    Key(VK_END);
    Type(u"9");
  });
  PressAndAnswer(frmAddEditPayment->AdvGlowButton1, mrOk);
  Script().Then([&] { afterConfirm = Screen->ActiveCustomForm(); });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, amount) ORDER BY id) FROM payment"),
            u"1/200,2/300");
  EXPECT_EQ(afterConfirm, frmPayment) << "the form closes";
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Message, RecordNotEditedMessage);
  EXPECT_EQ(Dialogs[0].Type, mtWarning);
}

}  // namespace

// The edit forms as a person fills them in, checked in the table and in the list grid: a change
// of one field writes that field alone, whatever another session wrote meanwhile and under the
// local number settings; two changes in a row each reach the row clicked; an amount typed with
// the local decimal comma is stored, shown and summed as typed; a row stored whose list cannot be
// read again closes its form and shows in the list; the amount lists sum every time they open.
#include <gtest/gtest.h>

#include "app/PersistentFields.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class EditForms : public TFormTest {
 protected:
  EditForms() : FSaved(FormatSettings()) {}
  ~EditForms() override { FormatSettings() = FSaved; }

  // A click on a data row of the list grid (1 is the first under the header).
  static void ClickRow(TDataGrid* grid, int row) {
    const TRect cell = grid->CellRect(2, row);
    ClickAt(grid->ClientToScreen({cell.Left + 5, cell.Top + 5}));
  }

 private:
  TFormatSettings FSaved;
};

struct LocaleCase {
  const char* Name;
  TFormatSettings (*Settings)();
};
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.Name; }

class EditFormsInLocale : public EditForms, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(EditFormsInLocale, ChangingTheNoteOfADonationKeepsItsAmountDateAndDonor) {
  FormatSettings() = GetParam().Settings();
  AddPerson(Db);
  Db.Exec(u"INSERT INTO payment (client_id, payment_date, amount, added_by, type, note) VALUES "
          u"(1, '2024-01-05 10:30:00', 1234.56, 1, 1, 'Стара')");
  std::string amountShown;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);
  Script().Then([&] { amountShown = TextOf(frmAddEditPayment->DBAdvEdit1); });
  TypeInto(frmAddEditPayment->DBAdvMemo1, u" белешка");
  Press(frmAddEditPayment->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(Db.One(u"SELECT CONCAT(amount, '|', payment_date, '|', client_id, '|', type, '|', "
                   u"note) FROM payment"),
            u"1234.56|2024-01-05 10:30:00|1|1|Стара белешка")
      << "the amount edit showed " << amountShown;
}

TEST_P(EditFormsInLocale, ANewDonationTypedWithDecimalsIsStoredShownAndSummed) {
  FormatSettings() = GetParam().Settings();
  const String decimal(1, FormatSettings().DecimalSeparator);
  AddPerson(Db);
  std::string shown, footer;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton1);
  Script().Then([&] { ChoosePerson(frmAddEditPayment->AdvDBLookupComboBox1); });
  Script().Then([&] {
    frmAddEditPayment->DBAdvEdit1->SetFocus();
    Key(VK_END);
    for (int i = 0; i < 4; ++i) Key(VK_BACK);
    Type(u"1250" + decimal + u"75");
  });
  Press(frmAddEditPayment->AdvGlowButton1);
  Script().Then([&] {
    shown = GridColumn(frmPayment->DBAdvGrid1, 2);
    footer = FooterText(frmPayment->DBAdvGrid1);
  });
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(Db.One(u"SELECT CONCAT(amount) FROM payment"), u"1250.75");
  EXPECT_EQ(shown, UTF8Encode(FormatFloat(AmountFormat, 1250.75)));
  EXPECT_EQ(footer, UTF8Encode(FormatFloat(u"0.00", 1250.75)));
}

INSTANTIATE_TEST_SUITE_P(Locales, EditFormsInLocale,
                         ::testing::Values(LocaleCase{"point", &TFormatSettings::Invariant},
                                           LocaleCase{"comma", &CommaLocale}),
                         [](const ::testing::TestParamInfo<LocaleCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(EditForms, TwoChangesInARowEachReachTheRowClickedInTheGrid) {
  Db.Exec(u"INSERT INTO event (title, event_date, created_by) VALUES "
          u"('Прв', '2024-02-01 10:00:00', 1), ('Втор', '2024-01-01 10:00:00', 1)");
  std::string firstShown, secondShown, grid;
  OpenList(Admin, EventsList());
  Script().Then([&] { ClickRow(frmEvents->DBAdvGrid1, 2); });
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] { firstShown = TextOf(frmAddEditEvent->DBAdvEdit1); });
  TypeInto(frmAddEditEvent->DBAdvEdit1, u" а");
  Press(frmAddEditEvent->AdvGlowButton1);
  Script().Then([&] { ClickRow(frmEvents->DBAdvGrid1, 1); });
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] { secondShown = TextOf(frmAddEditEvent->DBAdvEdit1); });
  TypeInto(frmAddEditEvent->DBAdvEdit1, u" б");
  Press(frmAddEditEvent->AdvGlowButton1);
  Script().Then([&] { grid = GridColumn(frmEvents->DBAdvGrid1, 1); });
  CloseProgram();
  Application->Run();

  EXPECT_EQ(firstShown, "Втор");
  EXPECT_EQ(secondShown, "Прв");
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(title ORDER BY id SEPARATOR '|') FROM event"),
            u"Прв б|Втор а");
  EXPECT_EQ(grid, "Прв б|Втор а");
}

TEST_F(EditForms, AChangedTitleLeavesTheStockAnotherSessionWroteMeanwhile) {
  Db.Exec(u"INSERT INTO article (id, title, code, quantity, added_by, status) VALUES "
          u"(1, 'Брашно', 'БР', 10, 1, 'Active')");
  OpenList(Admin, ArticlesList());
  Press(frmArticles->AdvGlowButton2);
  Script().Then([&] { Db.Exec(u"UPDATE article SET quantity = 50 WHERE id = 1"); });
  TypeInto(frmAddEditArticle->DBAdvEdit1, u" тип 500");
  Press(frmAddEditArticle->AdvGlowButton1);
  CloseProgram();
  Application->Run();
  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(Db.One(u"SELECT CONCAT(title, '|', quantity, '|', code, '|', status) FROM article"),
            u"Брашно тип 500|50|БР|Active");
}

// The row is on the server once the post succeeds; a list that cannot be read again after it
// must not keep the form open on a closed list, where the typed values are gone and every
// confirm fails, inviting the person to enter the row a second time.
TEST_F(EditForms, ARowStoredWhoseListCannotBeReadAgainClosesTheFormAndIsListed) {
  // The line goes once the post has committed, as the list is read again: the row is stored.
  bool killed = false;
  frmEvents->Events->BeforeRefresh = [&](TDataSet*) {
    if (killed) return;
    killed = true;
    KillProgramSession();
  };
  std::string grid;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton1);
  TypeInto(frmAddEditEvent->DBAdvEdit1, u"Зачуван");
  PressAndAnswer(frmAddEditEvent->AdvGlowButton1, mrOk);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmEvents) << "the row is stored: the form is done";
    grid = GridColumn(frmEvents->DBAdvGrid1, 1);
  });
  CloseProgram();
  Application->Run();
  ASSERT_EQ(Dialogs.size(), 1u);
  EXPECT_EQ(Dialogs[0].Type, mtError);
  EXPECT_EQ(grid, "Зачуван");
  EXPECT_EQ(Db.One(u"SELECT GROUP_CONCAT(title) FROM event"), u"Зачуван");
}

// The donation and cost lists show the sum under the amounts every time they open, not only the
// first time in a run, and follow the rows entered after a reopening.
struct AmountListCase {
  TListDoor Door;
  std::function<TDataEdit*()> Amount;
};
void PrintTo(const AmountListCase& c, std::ostream* out) { *out << c.Door.Name; }

class AmountListSums : public EditForms, public ::testing::WithParamInterface<AmountListCase> {};

TEST_P(AmountListSums, TheSumShowsEachTimeTheListOpens) {
  const TListDoor& door = GetParam().Door;
  TListForm* list = door.Form();
  AddPerson(Db);
  Db.Exec(door.Table == String(u"cost")
              ? u"INSERT INTO cost (client_id, invoice_no, amount, added_by) VALUES (1, 'Ф', 7, 1)"
              : door.ListedRow);  // an amount of 7
  std::vector<std::string> sums;
  auto noteSum = [&] { sums.push_back(FooterText(list->DBAdvGrid1)); };
  OpenList(Admin, door);
  Script().Then(noteSum);
  Press(list->AdvGlowButton3);
  Script().Then([&] { Click(door.Opener()); });
  Script().Then(noteSum);
  Press(list->AdvGlowButton1);
  Script().Then(door.Complete);
  Script().Then([&] {
    GetParam().Amount()->SetFocus();
    Type(u"5");  // the new row's amount is selected as the edit takes the focus
  });
  Press(door.Editor()->AdvGlowButton1);
  Script().Then(noteSum);
  CloseProgram();
  Application->Run();
  EXPECT_EQ(sums, (std::vector<std::string>{"7.00", "7.00", "12.00"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AmountListSums,
    ::testing::Values(
        AmountListCase{PaymentsList(1), [] { return frmAddEditPayment->DBAdvEdit1; }},
        AmountListCase{PaymentsList(2), [] { return frmAddEditPaymentOUT->DBAdvEdit1; }},
        AmountListCase{CostsList(), [] { return frmAddEditCost->DBAdvEdit1; }}),
    [](const ::testing::TestParamInfo<AmountListCase>& info) {
      return std::string(info.param.Door.Name);
    });

}  // namespace

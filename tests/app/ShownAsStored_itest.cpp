// The edit forms show what the tables hold and take no more than the tables hold: an amount
// without a value is shown empty, in the form as in the list, and stays without one; a name or a
// title stops at its column's length, so ПОТВРДИ stores it; a status chosen and then kept by Esc
// in its open list is the one stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/EditFormSteps.h"

namespace {

using namespace apptest;

String PieceRepeated(const String& piece, int times) {
  String out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// --- Amounts without a value ---------------------------------------------------------------------

struct TAmountCase {
  const char* Name;
  TListDoor Door;
  std::function<TDataEdit*()> Amount;
  std::function<TDataLookupCombo*()> Picker;
};
void PrintTo(const TAmountCase& c, std::ostream* out) { *out << c.Name; }

class AmountWithoutValue : public TFormTest, public ::testing::WithParamInterface<TAmountCase> {
 protected:
  AmountWithoutValue() {
    Db.Exec(u"INSERT INTO clients (id, full_name, address) VALUES (1, 'Ана Дарителка', 'Скопје')");
  }
  String Amounts() {
    return Db.One(String(u"SELECT GROUP_CONCAT(IFNULL(amount, 'NULL') ORDER BY id) FROM ") +
                  GetParam().Door.Table);
  }
};

// A new row: the amount, left alone, shows empty; typed and reset with Esc it is empty again;
// ПОТВРДИ stores no amount, and the form opened again on that row shows it empty.
TEST_P(AmountWithoutValue, IsShownEmptyWhenLeftAloneResetAndOpenedAgain) {
  const TAmountCase& c = GetParam();
  std::string untouched, typed, afterEsc, reopened;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  // The keys of a step are taken once it ends: each look comes in the step after them.
  Script().Then([&] { ChoosePerson(c.Picker()); });
  Script().Then([&] {
    untouched = TextOf(c.Amount());
    c.Amount()->SetFocus();
    Type(u"55");
  });
  Script().Then([&] {
    typed = TextOf(c.Amount());
    Key(VK_ESCAPE);
  });
  Script().Then([&] { afterEsc = TextOf(c.Amount()); });
  Press(c.Door.Editor()->AdvGlowButton1);
  Press(c.Door.Form()->AdvGlowButton2);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), c.Door.Editor());
    reopened = TextOf(c.Amount());
  });
  Press(c.Door.Editor()->AdvGlowButton2);
  CloseProgram();
  Application->Run();

  std::string shown;
  for (const auto& box : Dialogs) shown += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(shown, "");
  EXPECT_EQ(untouched, "") << "an amount left alone";
  EXPECT_EQ(typed, "55");
  EXPECT_EQ(afterEsc, "") << "an amount typed and reset with Esc";
  EXPECT_EQ(Amounts(), u"NULL") << "stored without an amount";
  EXPECT_EQ(reopened, "") << "the form opened again on the row";
}

// A row with an amount still shows it and keeps it when only the person's row is confirmed.
TEST_P(AmountWithoutValue, AStoredAmountIsShownWithItsCents) {
  const TAmountCase& c = GetParam();
  const String table = c.Door.Table;
  if (table == u"cost")
    Db.Exec(u"INSERT INTO cost (id, client_id, invoice_no, amount, added_by) VALUES "
            u"(1, 1, 'Ф-1', 4500.75, 1)");
  else
    Db.Exec(u"INSERT INTO payment (id, client_id, amount, added_by, type) VALUES (1, 1, 4500.75, "
            u"1, " + String(std::string_view(c.Name) == "payments_in" ? u"1" : u"2") + u")");
  std::string shown;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton2);
  Script().Then([&] { shown = TextOf(c.Amount()); });
  Press(c.Door.Editor()->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_EQ(shown, "4500.75");
  EXPECT_EQ(Amounts(), u"4500.75");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AmountWithoutValue,
    ::testing::Values(
        TAmountCase{"payments_in", PaymentsList(1), [] { return frmAddEditPayment->DBAdvEdit1; },
                    [] { return frmAddEditPayment->AdvDBLookupComboBox1; }},
        TAmountCase{"payments_out", PaymentsList(2),
                    [] { return frmAddEditPaymentOUT->DBAdvEdit1; },
                    [] { return frmAddEditPaymentOUT->AdvDBLookupComboBox1; }},
        TAmountCase{"costs", CostsList(), [] { return frmAddEditCost->DBAdvEdit1; },
                    [] { return frmAddEditCost->AdvDBLookupComboBox1; }}),
    [](const ::testing::TestParamInfo<TAmountCase>& info) { return std::string(info.param.Name); });

// --- Texts as long as their columns --------------------------------------------------------------

struct TLongTextCase {
  const char* Name;
  TListDoor Door;
  String Piece;  // typed over and over, past the column's length
  int Typed;
  int Kept;  // the column's length in characters
};
void PrintTo(const TLongTextCase& c, std::ostream* out) { *out << c.Name; }

class TextLongerThanItsColumn : public TFormTest,
                                public ::testing::WithParamInterface<TLongTextCase> {};

// A text typed past its column's length stops at that length, counted in characters (a
// character outside the basic plane counts once, as the column counts it); ПОТВРДИ stores it
// without a word from the server.
TEST_P(TextLongerThanItsColumn, StopsAtTheColumnsLengthAndIsStored) {
  const TLongTextCase& c = GetParam();
  const String kept = PieceRepeated(c.Piece, c.Kept);
  std::string shown;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  TypeInto(c.Door.TextEdit(), PieceRepeated(c.Piece, c.Typed));
  Script().Then([&] { shown = TextOf(c.Door.TextEdit()); });
  Press(c.Door.Editor()->AdvGlowButton1);
  // A refused row leaves the form open behind its message: the message is noted and answered,
  // and the form cancelled.
  AnswerBoxesAndCancel(*this, c.Door.Editor, 3);
  CloseProgram();
  Application->Run();

  std::string told;
  for (const auto& box : Dialogs) told += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(told, "");
  EXPECT_EQ(shown, UTF8Encode(kept));
  EXPECT_EQ(UTF8Encode(Db.One(String(u"SELECT ") + c.Door.TextField + u" FROM " + c.Door.Table)),
            UTF8Encode(kept));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TextLongerThanItsColumn,
    ::testing::Values(TLongTextCase{"person_name", PersonsList(), u"ж", 300, 201},
                      TLongTextCase{"person_name_emoji", PersonsList(), u"😀", 210, 201},
                      TLongTextCase{"team_title", TeamsList(), u"т", 260, 255},
                      TLongTextCase{"event_title", EventsList(), u"a", 260, 255}),
    [](const ::testing::TestParamInfo<TLongTextCase>& info) {
      return std::string(info.param.Name);
    });

// --- Esc in an open status list ------------------------------------------------------------------

struct TStatusCase {
  const char* Name;
  TListDoor Door;
  std::function<TDataValueCombo*()> Status;
};
void PrintTo(const TStatusCase& c, std::ostream* out) { *out << c.Name; }

class EscInTheStatusList : public TFormTest, public ::testing::WithParamInterface<TStatusCase> {};

// "Finished" chosen with Enter, the list opened again, moved in and left with Esc: the box still
// shows "Finished", the form stays open, and ПОТВРДИ stores "Finished".
TEST_P(EscInTheStatusList, KeepsTheChoiceMadeBeforeTheListOpened) {
  const TStatusCase& c = GetParam();
  std::string chosen, afterEsc;
  TCustomForm* formAfterEsc = nullptr;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  TypeInto(c.Door.TextEdit(), u"Со статус");
  // The keys of a step are taken once it ends: each look comes in the step after them.
  Script().Then([&] {
    c.Status()->SetFocus();
    Key(VK_F4);
    Key(VK_DOWN);
    Key(VK_RETURN);
  });
  Script().Then([&] {
    chosen = TextOf(c.Status());
    Key(VK_F4);
    Key(VK_DOWN);
    Key(VK_ESCAPE);
  });
  Script().Then([&] {
    afterEsc = TextOf(c.Status());
    formAfterEsc = Screen->ActiveCustomForm();
  });
  Press(c.Door.Editor()->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(chosen, "Finished");
  EXPECT_EQ(afterEsc, "Finished") << "Esc in the open list keeps the choice";
  EXPECT_EQ(formAfterEsc, c.Door.Editor()) << "and the form open";
  EXPECT_EQ(Db.One(String(u"SELECT CONCAT(title, '/', status) FROM ") + c.Door.Table),
            u"Со статус/Finished");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EscInTheStatusList,
    ::testing::Values(TStatusCase{"news", NewsList(), [] { return frmAddEditNews->AdvDBComboBox1; }},
                      TStatusCase{"events", EventsList(),
                                  [] { return frmAddEditEvent->AdvDBComboBox1; }},
                      TStatusCase{"tasks", TasksList(),
                                  [] { return frmAddEditTask->AdvDBComboBox1; }}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.Name); });

}  // namespace

// The text edits and the memos of every edit form take no more than their columns hold: typing
// past a column's length stops there, counted in characters as the column counts them (a memo's
// TEXT column in bytes), and ПОТВРДИ stores every text whole, without a word from the server.
// Each column is given a length of its own first, so the limits are the columns' as the server
// describes them, not numbers written beside them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frmAddEditArticle_u.h"
#include "app/frmAddEditClient_u.h"
#include "app/frmAddEditCost_u.h"
#include "app/frmAddEditEvent_u.h"
#include "app/frmAddEditNews_u.h"
#include "app/frmAddEditPaymentOUT_u.h"
#include "app/frmAddEditPayment_u.h"
#include "app/frmAddEditTask_u.h"
#include "app/frmAddEditTeam_u.h"
#include "app/frmModifyOwnData_u.h"
#include "app/frmPayment_u.h"
#include "platform/ui/Clipbrd.h"
#include "tests/app/EditFormSteps.h"

namespace {

using namespace apptest;

String PieceTimes(const String& piece, int times) {
  String out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One edit of a form: its column and the length in characters the column is given, and the
// piece typed over and over past that length.
struct TLimitedEdit {
  std::function<TDataEdit*()> Edit;
  const char16_t* Column;
  int Length;
  const char16_t* Piece;
};

// Gives each edit's column of the table its test length, keeping the column's collation.
void ResizeColumns(TAppDatabase& db, const String& table, const std::vector<TLimitedEdit>& edits) {
  for (const TLimitedEdit& edit : edits) {
    const String collation = db.One(
        u"SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
        u"AND TABLE_NAME = '" + table + u"' AND COLUMN_NAME = '" + edit.Column + u"'");
    db.Exec(u"ALTER TABLE " + table + u" MODIFY " + edit.Column + u" VARCHAR(" +
            IntToStr(edit.Length) + u") COLLATE " + collation);
  }
}

struct TFormLimits {
  const char* Name;
  TListDoor Door;
  std::vector<TLimitedEdit> Edits;
};
void PrintTo(const TFormLimits& c, std::ostream* out) { *out << c.Name; }

class TextsPastTheirColumns : public TFormTest,
                              public ::testing::WithParamInterface<TFormLimits> {};

// A new row with every text typed five characters past its column: each edit shows its column's
// length, and the stored row holds them all, whole.
TEST_P(TextsPastTheirColumns, StopAtTheColumnsLengthAndAreStoredWhole) {
  const TFormLimits& c = GetParam();
  if (c.Door.Prepare) c.Door.Prepare(Db);
  ResizeColumns(Db, c.Door.Table, c.Edits);
  std::vector<std::string> shown;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  for (const TLimitedEdit& edit : c.Edits) {
    TypeInto(edit.Edit(), PieceTimes(edit.Piece, edit.Length + 5));
    Script().Then([&] { shown.push_back(TextOf(edit.Edit())); });
  }
  if (c.Door.Complete) Script().Then(c.Door.Complete);
  Press(c.Door.Editor()->AdvGlowButton1);
  // A refused row leaves the form open behind its message: the message is noted and answered,
  // and the form cancelled.
  AnswerBoxesAndCancel(*this, c.Door.Editor);
  CloseProgram();
  Application->Run();

  std::string told;
  for (const auto& box : Dialogs) told += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(told, "");
  ASSERT_EQ(shown.size(), c.Edits.size());
  const String newest = String(u" FROM ") + c.Door.Table + u" ORDER BY id DESC LIMIT 1";
  for (size_t i = 0; i < c.Edits.size(); ++i) {
    const TLimitedEdit& edit = c.Edits[i];
    const String kept = PieceTimes(edit.Piece, edit.Length);
    EXPECT_EQ(shown[i], UTF8Encode(kept)) << UTF8Encode(edit.Column);
    EXPECT_EQ(UTF8Encode(Db.One(String(u"SELECT ") + edit.Column + newest)), UTF8Encode(kept))
        << UTF8Encode(edit.Column);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TextsPastTheirColumns,
    ::testing::Values(
        TFormLimits{"members",
                    UsersList(),
                    {{[] { return frmAddEditUser->DBAdvEdit1; }, u"name", 37, u"ж"},
                     {[] { return frmAddEditUser->DBAdvEdit2; }, u"surname", 23, u"😀"},
                     {[] { return frmAddEditUser->DBAdvEdit3; }, u"username", 41, u"u"},
                     {[] { return frmAddEditUser->DBAdvEdit4; }, u"password", 19, u"п"},
                     {[] { return frmAddEditUser->DBAdvEdit5; }, u"email", 120, u"e"},
                     {[] { return frmAddEditUser->DBAdvEdit6; }, u"phone", 12, u"7"},
                     {[] { return frmAddEditUser->DBAdvEdit7; }, u"address", 150, u"а"}}},
        TFormLimits{"articles",
                    ArticlesList(),
                    {{[] { return frmAddEditArticle->DBAdvEdit1; }, u"title", 90, u"😀"},
                     {[] { return frmAddEditArticle->DBAdvEdit2; }, u"code", 9, u"ќ"}}},
        TFormLimits{"persons",
                    PersonsList(),
                    {{[] { return frmAddEditClient->DBAdvEdit1; }, u"full_name", 33, u"ж"},
                     {[] { return frmAddEditClient->DBAdvEdit2; }, u"address", 44, u"😀"},
                     {[] { return frmAddEditClient->DBAdvEdit3; }, u"city", 17, u"ѓ"},
                     {[] { return frmAddEditClient->DBAdvEdit5; }, u"email", 29, u"e"},
                     {[] { return frmAddEditClient->DBAdvEdit6; }, u"phone", 11, u"7"},
                     {[] { return frmAddEditClient->DBAdvEdit7; }, u"unique_private_no", 13, u"1"},
                     {[] { return frmAddEditClient->DBAdvEdit4; }, u"bank_name", 21, u"б"},
                     {[] { return frmAddEditClient->DBAdvEdit8; }, u"bank_account_no", 15, u"4"},
                     {[] { return frmAddEditClient->DBAdvEdit9; }, u"bank_account_name", 26,
                      u"😀"}}},
        TFormLimits{"costs",
                    CostsList(),
                    {{[] { return frmAddEditCost->DBAdvEdit2; }, u"invoice_no", 8, u"ф"}}},
        TFormLimits{"events",
                    EventsList(),
                    {{[] { return frmAddEditEvent->DBAdvEdit1; }, u"title", 61, u"😀"}}},
        TFormLimits{"news",
                    NewsList(),
                    {{[] { return frmAddEditNews->DBAdvEdit1; }, u"title", 52, u"в"}}},
        TFormLimits{"tasks",
                    TasksList(),
                    {{[] { return frmAddEditTask->DBAdvEdit1; }, u"title", 47, u"з"}}},
        TFormLimits{"teams",
                    TeamsList(),
                    {{[] { return frmAddEditTeam->DBAdvEdit1; }, u"title", 38, u"😀"}}}),
    [](const ::testing::TestParamInfo<TFormLimits>& info) { return std::string(info.param.Name); });

// The own-data form stores nothing, but its texts stop at their columns' lengths as the members
// form's do, and the row stays as it was.
TEST_F(TFormTest, OwnDataTextsStopAtTheirColumnsLength) {
  const std::vector<TLimitedEdit> edits{
      {[] { return frmModifyOwnData->DBAdvEdit1; }, u"name", 31, u"ж"},
      {[] { return frmModifyOwnData->DBAdvEdit2; }, u"surname", 27, u"😀"},
      {[] { return frmModifyOwnData->DBAdvEdit4; }, u"password", 17, u"п"},
      {[] { return frmModifyOwnData->DBAdvEdit5; }, u"email", 130, u"e"},
      {[] { return frmModifyOwnData->DBAdvEdit6; }, u"phone", 14, u"7"},
      {[] { return frmModifyOwnData->DBAdvEdit7; }, u"address", 160, u"а"}};
  ResizeColumns(Db, u"users", edits);
  const String row =
      u"SELECT CONCAT_WS('|', name, surname, password, email, phone, address) FROM users "
      u"WHERE id = 2";
  const String before = Db.One(row);
  std::vector<std::string> shown;
  LogIn(Regular.UserName, Regular.Password);
  Press(frmMain->AdvGlowButton1);
  for (const TLimitedEdit& edit : edits) {
    // From an empty edit: the text typed is the whole text.
    Script().Then([&] {
      edit.Edit()->SetFocus();
      edit.Edit()->SelectAll();
      Key(VK_DELETE);
    });
    TypeInto(edit.Edit(), PieceTimes(edit.Piece, edit.Length + 5));
    Script().Then([&] { shown.push_back(TextOf(edit.Edit())); });
  }
  Press(frmModifyOwnData->AdvGlowButton2);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  ASSERT_EQ(shown.size(), edits.size());
  for (size_t i = 0; i < edits.size(); ++i)
    EXPECT_EQ(shown[i], UTF8Encode(PieceTimes(edits[i].Piece, edits[i].Length)))
        << UTF8Encode(edits[i].Column);
  EXPECT_EQ(Db.One(row), before);
}

// A donation's note stops at the bytes its column holds (a TINYTEXT here: 255): a paste past
// them is refused whole, what fits goes in, and ПОТВРДИ stores it without a word from the server.
TEST_F(TFormTest, ADonationsNoteStopsAtWhatItsColumnHolds) {
  Db.Exec(u"ALTER TABLE payment MODIFY note TINYTEXT");
  AddPerson(Db);
  Db.Exec(u"INSERT INTO payment (client_id, amount, added_by, type, note) VALUES "
          u"(1, 7, 1, 1, 'Стара')");  // 10 bytes
  std::string shownAfterLongPaste, shownAtTheEnd;
  OpenList(Admin, PaymentsList(1));
  Press(frmPayment->AdvGlowButton2);
  auto paste = [](const String& text) {
    TDataMemo* memo = frmAddEditPayment->DBAdvMemo1;
    memo->SetFocus();
    Key(VK_END);
    Clipboard()->SetAsText(text);
    memo->PasteFromClipboard();
  };
  Script().Then([&] { paste(PieceTimes(u"ж", 123)); });  // 246 bytes more: one past
  Script().Then([&] {
    shownAfterLongPaste = UTF8Encode(frmAddEditPayment->DBAdvMemo1->Document()->Text());
    paste(PieceTimes(u"ж", 122));
  });
  Script().Then([] { Type(u"ab"); });  // the "a" fills the column, the "b" is one past
  Script().Then([&] {
    shownAtTheEnd = UTF8Encode(frmAddEditPayment->DBAdvMemo1->Document()->Text());
  });
  Press(frmAddEditPayment->AdvGlowButton1);
  AnswerBoxesAndCancel(*this, [] { return frmAddEditPayment; });
  CloseProgram();
  Application->Run();

  std::string told;
  for (const auto& box : Dialogs) told += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(told, "");
  const std::string kept = UTF8Encode(u"Стара" + PieceTimes(u"ж", 122) + u"a");
  EXPECT_EQ(shownAfterLongPaste, "Стара");
  EXPECT_EQ(shownAtTheEnd, kept);
  EXPECT_EQ(UTF8Encode(Db.One(u"SELECT note FROM payment")), kept);
}

// One memo of an edit form and the piece pasted into it, whose bytes count against the column.
struct TLimitedMemo {
  const char* Name;
  TListDoor Door;
  std::function<TDataMemo*()> Memo;
  const char16_t* Column;
  const char16_t* Piece;
  int PieceBytes;
};
void PrintTo(const TLimitedMemo& c, std::ostream* out) { *out << c.Name; }

class MemosPastTheirColumns : public TFormTest,
                              public ::testing::WithParamInterface<TLimitedMemo> {};

// A new row's memo over a TINYTEXT column (255 bytes): a paste of one piece more than fits is
// refused whole, the pieces that fit go in, typed letters fill the last bytes and stop there, and
// ПОТВРДИ stores the text without a word from the server.
TEST_P(MemosPastTheirColumns, StopAtTheBytesTheColumnHoldsAndAreStoredWhole) {
  const TLimitedMemo& c = GetParam();
  if (c.Door.Prepare) c.Door.Prepare(Db);
  Db.Exec(String(u"ALTER TABLE ") + c.Door.Table + u" MODIFY " + c.Column + u" TINYTEXT");
  const int fit = 255 / c.PieceBytes;
  const int room = 255 - fit * c.PieceBytes;
  std::string shownAfterLongPaste, shownAtTheEnd;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  auto paste = [&c](const String& text) {
    TDataMemo* memo = c.Memo();
    memo->SetFocus();
    Key(VK_END);
    Clipboard()->SetAsText(text);
    memo->PasteFromClipboard();
  };
  Script().Then([&] { paste(PieceTimes(c.Piece, fit + 1)); });
  Script().Then([&] {
    shownAfterLongPaste = UTF8Encode(c.Memo()->Document()->Text());
    paste(PieceTimes(c.Piece, fit));
  });
  Script().Then([room] { Type(PieceTimes(u"a", room + 1)); });
  Script().Then([&] { shownAtTheEnd = UTF8Encode(c.Memo()->Document()->Text()); });
  if (c.Door.Complete) Script().Then(c.Door.Complete);
  Press(c.Door.Editor()->AdvGlowButton1);
  AnswerBoxesAndCancel(*this, c.Door.Editor);
  CloseProgram();
  Application->Run();

  std::string told;
  for (const auto& box : Dialogs) told += UTF8Encode(box.Message) + "\n";
  EXPECT_EQ(told, "");
  const std::string kept = UTF8Encode(PieceTimes(c.Piece, fit) + PieceTimes(u"a", room));
  EXPECT_EQ(shownAfterLongPaste, "");
  EXPECT_EQ(shownAtTheEnd, kept);
  EXPECT_EQ(UTF8Encode(Db.One(String(u"SELECT ") + c.Column + u" FROM " + c.Door.Table +
                              u" ORDER BY id DESC LIMIT 1")),
            kept);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MemosPastTheirColumns,
    ::testing::Values(
        TLimitedMemo{"payments_out", PaymentsList(2), [] { return frmAddEditPaymentOUT->DBAdvMemo1; },
                     u"note", u"😀", 4},
        TLimitedMemo{"costs", CostsList(), [] { return frmAddEditCost->DBAdvMemo1; }, u"note",
                     u"ж", 2},
        TLimitedMemo{"events", EventsList(), [] { return frmAddEditEvent->DBAdvMemo1; },
                     u"description", u"ѕ", 2},
        TLimitedMemo{"news", NewsList(), [] { return frmAddEditNews->DBAdvMemo1; },
                     u"description", u"€", 3},
        TLimitedMemo{"tasks", TasksList(), [] { return frmAddEditTask->DBAdvMemo1; },
                     u"description", u"😀", 4},
        TLimitedMemo{"teams", TeamsList(), [] { return frmAddEditTeam->DBAdvMemo1; },
                     u"description", u"љ", 2},
        TLimitedMemo{"articles", ArticlesList(), [] { return frmAddEditArticle->DBAdvMemo1; },
                     u"description", u"x", 1}),
    [](const ::testing::TestParamInfo<TLimitedMemo>& info) { return std::string(info.param.Name); });

}  // namespace

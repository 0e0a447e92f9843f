// The text edits of the members form, the own-data form and the article form take no more than
// their columns hold: typing past a column's length stops there, counted in characters as the
// column counts them, and ПОТВРДИ stores every text whole, without a word from the server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frmModifyOwnData_u.h"
#include "tests/app/EditFormSteps.h"

namespace {

using namespace apptest;

String PieceTimes(const String& piece, int times) {
  String out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One edit of a form: its column and the column's length in characters, and the piece typed
// over and over past that length.
struct TLimitedEdit {
  std::function<TDataEdit*()> Edit;
  const char16_t* Column;
  int Length;
  const char16_t* Piece;
};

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
  std::vector<std::string> shown;
  OpenList(Admin, c.Door);
  Press(c.Door.Form()->AdvGlowButton1);
  for (const TLimitedEdit& edit : c.Edits) {
    TypeInto(edit.Edit(), PieceTimes(edit.Piece, edit.Length + 5));
    Script().Then([&] { shown.push_back(TextOf(edit.Edit())); });
  }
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
                    {{[] { return frmAddEditUser->DBAdvEdit1; }, u"name", 100, u"ж"},
                     {[] { return frmAddEditUser->DBAdvEdit2; }, u"surname", 100, u"😀"},
                     {[] { return frmAddEditUser->DBAdvEdit3; }, u"username", 100, u"u"},
                     {[] { return frmAddEditUser->DBAdvEdit4; }, u"password", 100, u"п"},
                     {[] { return frmAddEditUser->DBAdvEdit5; }, u"email", 100, u"e"},
                     {[] { return frmAddEditUser->DBAdvEdit6; }, u"phone", 50, u"7"},
                     {[] { return frmAddEditUser->DBAdvEdit7; }, u"address", 200, u"а"}}},
        TFormLimits{"articles",
                    ArticlesList(),
                    {{[] { return frmAddEditArticle->DBAdvEdit1; }, u"title", 255, u"😀"},
                     {[] { return frmAddEditArticle->DBAdvEdit2; }, u"code", 20, u"ќ"}}}),
    [](const ::testing::TestParamInfo<TFormLimits>& info) { return std::string(info.param.Name); });

// The own-data form stores nothing, but its texts stop at their columns' lengths as the members
// form's do, and the row stays as it was.
TEST_F(TFormTest, OwnDataTextsStopAtTheirColumnsLength) {
  const std::vector<TLimitedEdit> edits{
      {[] { return frmModifyOwnData->DBAdvEdit1; }, u"name", 100, u"ж"},
      {[] { return frmModifyOwnData->DBAdvEdit2; }, u"surname", 100, u"😀"},
      {[] { return frmModifyOwnData->DBAdvEdit4; }, u"password", 100, u"п"},
      {[] { return frmModifyOwnData->DBAdvEdit5; }, u"email", 100, u"e"},
      {[] { return frmModifyOwnData->DBAdvEdit6; }, u"phone", 50, u"7"},
      {[] { return frmModifyOwnData->DBAdvEdit7; }, u"address", 200, u"а"}};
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

}  // namespace

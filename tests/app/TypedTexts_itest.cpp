// Texts a person types reach the table and come back exactly as typed: quotes, backslashes, the
// characters a LIKE pattern or a statement gives meaning to, Cyrillic, characters outside the
// basic plane, blanks at either end and a text as long as its column. Each is typed into a new
// person's name and a new event's title and description, then checked in the row the server
// holds, in the list grid, in the edit form opened again, and in the row after the form is
// confirmed again without a change.
#include <gtest/gtest.h>

#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

struct TypedText {
  const char* Name;
  String Text;
};
void PrintTo(const TypedText& c, std::ostream* out) { *out << c.Name; }

String Repeated(const String& piece, int times) {
  String out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<TypedText>& TypedTexts() {
  static const std::vector<TypedText> texts{
      {"Apostrophes", u"O'Brien и д'Артаньян"},
      {"DoubleQuote", u"Здружение \"Сонце\""},
      {"Backslashes", u"C:\\temp\\ и \\' и \\\" и крај\\"},
      {"LikeWildcards", u"100% _точно_"},
      {"StatementCharacters", u"`a`; DROP TABLE clients; -- крај /* */ #"},
      {"CyrillicYo", u"Ёжик и ёлка"},
      {"OutsideBasicPlane", u"Радост 😀 и 𝄞 нота"},
      {"BlanksAtBothEnds", u"  со празни места  "},
      {"CyrillicAtColumnLength", Repeated(u"ж", 201)},
      {"EmojiAtColumnLength", Repeated(u"😀", 201)},
  };
  return texts;
}

class TypedTextsKept : public TFormTest, public ::testing::WithParamInterface<TypedText> {};

TEST_P(TypedTextsKept, APersonsNameIsStoredShownAndKeptAsTyped) {
  const String& text = GetParam().Text;
  String stored;
  std::string listed, shown;
  OpenList(Admin, PersonsList());
  Press(frmClients->AdvGlowButton1);
  TypeInto(frmAddEditClient->DBAdvEdit1, text);
  Press(frmAddEditClient->AdvGlowButton1);
  Script().Then([&] {
    stored = Db.One(u"SELECT full_name FROM clients");
    listed = GridColumn(frmClients->DBAdvGrid1, 1);
  });
  Press(frmClients->AdvGlowButton2);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditClient) << "no error box stands in the way";
    shown = TextOf(frmAddEditClient->DBAdvEdit1);
  });
  Press(frmAddEditClient->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(UTF8Encode(stored), UTF8Encode(text));
  EXPECT_EQ(listed, UTF8Encode(text));
  EXPECT_EQ(shown, UTF8Encode(text));
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM clients"), u"1");
  EXPECT_EQ(UTF8Encode(Db.One(u"SELECT full_name FROM clients")), UTF8Encode(text));
}

TEST_P(TypedTextsKept, AnEventsTitleAndDescriptionAreStoredShownAndKeptAsTyped) {
  // The description is a memo: its text goes in with a line break typed in the middle.
  const String& text = GetParam().Text;
  const String description = u"Прв ред\r\n" + text;
  String stored;
  std::string listed, shownTitle, shownDescription;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton1);
  TypeInto(frmAddEditEvent->DBAdvEdit1, text);
  Script().Then([&] {
    frmAddEditEvent->DBAdvMemo1->SetFocus();
    Type(u"Прв ред");
    Key(VK_RETURN);
    Type(text);
  });
  Press(frmAddEditEvent->AdvGlowButton1);
  Script().Then([&] {
    stored = Db.One(u"SELECT CONCAT(title, '|', description) FROM event");
    listed = GridColumn(frmEvents->DBAdvGrid1, 1);
  });
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditEvent) << "no error box stands in the way";
    shownTitle = TextOf(frmAddEditEvent->DBAdvEdit1);
    shownDescription =
        UTF8Encode(frmAddEditEvent->DBAdvMemo1->Document()->Text());
  });
  Press(frmAddEditEvent->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(UTF8Encode(stored), UTF8Encode(text + u"|" + description));
  EXPECT_EQ(listed, UTF8Encode(text));
  EXPECT_EQ(shownTitle, UTF8Encode(text));
  EXPECT_EQ(shownDescription, UTF8Encode(description));
  EXPECT_EQ(Db.One(u"SELECT COUNT(*) FROM event"), u"1");
  EXPECT_EQ(UTF8Encode(Db.One(u"SELECT CONCAT(title, '|', description) FROM event")),
            UTF8Encode(text + u"|" + description));
}

// A session whose server mode takes a backslash as a plain character writes and reads the same
// texts: a quote is doubled, a backslash goes as it is.
class TypedTextsWithoutBackslashEscapes : public TFormTest {};

TEST_F(TypedTextsWithoutBackslashEscapes, APersonsNameIsStoredAndKeptAsTyped) {
  const String text = TypedTexts()[2].Text + u" " + TypedTexts()[0].Text;
  std::string shown;
  LogIn(Admin.UserName, Admin.Password);
  Script().Then([] {
    frmMain->myConnection->ExecSQL(
        u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
  });
  Script().Then([] { Click(PersonsList().Opener()); });
  Press(frmClients->AdvGlowButton1);
  TypeInto(frmAddEditClient->DBAdvEdit1, text);
  Press(frmAddEditClient->AdvGlowButton1);
  Press(frmClients->AdvGlowButton2);
  Script().Then([&] {
    EXPECT_EQ(Screen->ActiveCustomForm(), frmAddEditClient) << "no error box stands in the way";
    shown = TextOf(frmAddEditClient->DBAdvEdit1);
  });
  TypeInto(frmAddEditClient->DBAdvEdit2, u"\\\\'");
  Press(frmAddEditClient->AdvGlowButton1);
  CloseProgram();
  Application->Run();

  EXPECT_TRUE(Dialogs.empty());
  EXPECT_EQ(shown, UTF8Encode(text));
  EXPECT_EQ(UTF8Encode(Db.One(u"SELECT CONCAT(full_name, '|', address) FROM clients")),
            UTF8Encode(text + u"|\\\\'"));
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedTextsKept, ::testing::ValuesIn(TypedTexts()),
                         [](const ::testing::TestParamInfo<TypedText>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace

// The event edit form's description memo against the server: a stored description with CR LF
// breaks and a paragraph longer than the margin shows wrapped, typing at its end stores exactly
// the old text and the typed characters, and an LF-only description left untouched posts as it
// was.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/FormTestSupport.h"

namespace {

using namespace apptest;

class EventMemo : public TFormTest {};

const String LongParagraph =
    u"Годишното собрание на здружението ќе се одржи во големата сала на домот на културата.";

TEST_F(EventMemo, AWrappedDescriptionKeepsItsHardBreaksWhenTypedAt) {
  ASSERT_GT(LongParagraph.size(), 58u);
  const String stored = u"Прв ред\r\n" + LongParagraph + u"\r\nКрај";
  Db.Exec(u"INSERT INTO event (id, title, status, event_date, created_by, description) VALUES "
          u"(1, 'Собрание', 'Active', '2024-01-10 10:00:00', 1, '" + stored + u"')");
  int lines = 0;
  int longest = 0;
  TWordWrapStyle wrap = wwNone;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] {
    TDataMemo* memo = frmAddEditEvent->DBAdvMemo1;
    wrap = memo->WordWrap();
    lines = memo->Lines()->Count();
    for (int i = 0; i < lines; ++i) longest = std::max(longest, static_cast<int>(memo->Lines()->Strings(i).size()));
    memo->SetFocus();
    InjectKey(VK_CONTROL, true);
    Key(VK_END);
    InjectKey(VK_CONTROL, false);
    Type(u" и ново");
  });
  Press(frmAddEditEvent->AdvGlowButton1);
  CloseProgram();
  Application->Run();
  EXPECT_EQ(wrap, wwRightMargin);
  EXPECT_GT(lines, 3) << "the long paragraph shows on more than one line";
  EXPECT_LE(longest, 58);
  EXPECT_EQ(Db.One(u"SELECT description FROM event WHERE id = 1"), stored + u" и ново");
}

TEST_F(EventMemo, AnUntouchedLfOnlyDescriptionPostsUnchanged) {
  Db.Exec(u"INSERT INTO event (id, title, status, event_date, created_by, description) VALUES "
          u"(1, 'Настан', 'Active', '2024-01-10 10:00:00', 1, 'еден\\nдва\\nтри')");
  int lines = 0;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] { lines = frmAddEditEvent->DBAdvMemo1->Lines()->Count(); });
  TypeInto(frmAddEditEvent->DBAdvEdit1, u" 2");
  Press(frmAddEditEvent->AdvGlowButton1);
  CloseProgram();
  Application->Run();
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(Db.One(u"SELECT title FROM event WHERE id = 1"), u"Настан 2");
  EXPECT_EQ(Db.One(u"SELECT description FROM event WHERE id = 1"), u"еден\nдва\nтри");
}

// A click past the end of a line puts the caret there in virtual space, no blanks in the line;
// confirming the form right after stores the description with what was typed and no blanks.
TEST_F(EventMemo, AClickPastALinesEndStoresNoBlanks) {
  Db.Exec(
      u"INSERT INTO event (id, title, status, event_date, created_by, description) VALUES "
      u"(1, 'Собрание', 'Active', '2024-01-10 10:00:00', 1, 'Прв ред\r\nКрај')");
  String clicked;
  OpenList(Admin, EventsList());
  Press(frmEvents->AdvGlowButton2);
  Script().Then([&] {
    TDataMemo* memo = frmAddEditEvent->DBAdvMemo1;
    memo->SetFocus();
    InjectKey(VK_CONTROL, true);
    Key(VK_END);
    InjectKey(VK_CONTROL, false);
    Type(u" и ново");
  });
  Script().Then([&] {
    TDataMemo* memo = frmAddEditEvent->DBAdvMemo1;
    const TRect cell = memo->CellRect(20, 0);
    ClickAt(memo->ClientToScreen({cell.Left + 1, cell.Top + 3}));
  });
  Script().Then([&] { clicked = frmAddEditEvent->DBAdvMemo1->Lines()->Strings(0); });
  Press(frmAddEditEvent->AdvGlowButton1);
  CloseProgram();
  Application->Run();
  EXPECT_EQ(clicked, u"Прв ред") << "the click put no blanks into the line";
  EXPECT_EQ(Db.One(u"SELECT description FROM event WHERE id = 1"), u"Прв ред\r\nКрај и ново");
}

}  // namespace

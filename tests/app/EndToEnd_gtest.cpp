// The program as the association uses it, end to end: the real program on an Xvfb server of the
// test's own, on a fresh database made from app/schema.sql with a small seed, driven with XTest
// keys and clicks at its controls. The points clicked are those the forms place their controls at,
// taken from each window's origin and size as the X server reports them. After every step the test
// looks at both the screen and the database rows: which windows show, and what the program draws
// in them, read through its screen report hook (the texts with their places and colours). Every
// one of the program's 28 forms is saved on the way as screenshots/program-<form>.png in the build
// folder.
#include <algorithm>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/ProgramDriver.h"

namespace {

using namespace programgui;

// Persons, donations, a cost, an article without stock, events, news, a task and a team; the users
// are those of ProgramDatabase and the protected demonstration user.
const char RoadSeed[] =
    "INSERT INTO users (id, name, surname, username, password, user_type) "
    "VALUES "
    "(6, 'Демо', 'Корисник', 'demo', 'demo', 2);\n"
    "INSERT INTO clients (id, full_name, address) VALUES "
    "(1, 'Фондација „Ѕвезда“', 'Скопје'), (2, 'Љупчо Ѓоргиев', 'Охрид');\n"
    "INSERT INTO payment (client_id, payment_date, amount, added_by, type) "
    "VALUES "
    "(1, '2024-05-02 10:00:00', 15000, 1, 1), (2, '2024-04-11 10:00:00', "
    "2500.5, 1, 1), "
    "(2, '2024-03-01 10:00:00', 700, 1, 1), (1, '2024-02-01 10:00:00', 900, 1, "
    "2);\n"
    "INSERT INTO cost (client_id, invoice_no, invoice_date, amount, added_by) "
    "VALUES "
    "(2, 'Ф-17/2024', '2024-04-20 10:00:00', 3200, 1);\n"
    "INSERT INTO article (id, title, code, quantity, status) VALUES "
    "(1, 'Ќебиња', 'KEB-01', 0, 'Active');\n"
    "INSERT INTO event (title, status, description, event_date, created_by) "
    "VALUES "
    "('Годишно собрание на членовите', 'Active', 'Сала 2', '2024-06-01 "
    "18:00:00', 1), "
    "('Хуманитарен концерт', 'Finished', NULL, '2024-03-15 20:00:00', 2);\n"
    "INSERT INTO news (title, status, description, created_by) VALUES "
    "('Нови членови во април', 'Active', 'Добредојдовте!', 1);\n"
    "INSERT INTO task (id, title, status, created_by, created_on) VALUES "
    "(1, 'Собирање облека за зима', 'Active', 1, '2024-02-01 10:00:00');\n"
    "INSERT INTO task_member (task_id, user_id) VALUES (1, 2);\n"
    "INSERT INTO team (id, title, status, description, created_by) VALUES "
    "(1, 'Логистика и превоз', 'Active', 'Превоз на донации', 1);\n";

class EndToEnd : public ProgramRoad {
 protected:
  // What logging in as the administrator takes, on a program just started; the main window, once
  // its panel shows who logged in.
  Window LogInAsAdministrator() {
    if (WaitForWindow(LoginTitle) == 0) return 0;
    LogIn("admin", "tajna42");
    const Window main = WaitForWindow(MainTitle);
    EXPECT_TRUE(ComesToShow(MainTitle, "Ана Админовска ( admin )"));
    return main;
  }
  // A click on the arrow at the right end of a donation form's person picker, and the list it
  // drops, once that shows; 0 when none does.
  Window OpenPersonsWithTheArrow(Window donation) {
    ClickAt(donation, 500 - 11, 104);
    return WaitForWindowOfWidth(500);
  }
  // A click on a text the program drew, a little into its first letters.
  void ClickOnText(Window window, const TShownText& text) {
    ClickAt(window, text.Left + 6, text.Top + 6);
  }
  // The amount that the donations list's footer shows under the amount column: the lowest text
  // of the column that holds the amount, with its thousands separators left out.
  static std::string FooterSum(const TShownTexts& shown, const std::string& anAmount) {
    const TShownTexts list = shown.Of("Донации");
    const TShownText* amount = list.Find(anAmount);
    if (!amount) return "";
    const TShownText* lowest = nullptr;
    for (const TShownText& text : list.Texts())
      if (text.Right == amount->Right && (!lowest || text.Top > lowest->Top)) lowest = &text;
    std::string sum = lowest ? lowest->Text : "";
    sum.erase(std::remove(sum.begin(), sum.end(), ','), sum.end());
    return sum;
  }
  // The sum of the received donations whose person exists, as the database holds it, with two
  // decimals and no thousands separators.
  std::string HeldSum() {
    std::string answer = Sql(
        "SELECT FORMAT(SUM(p.amount), 2) AS s FROM payment p JOIN clients c ON c.id = p.client_id "
        "WHERE p.type = 1;");
    answer = answer.size() > 2 ? answer.substr(2, answer.size() - 3) : answer;
    answer.erase(std::remove(answer.begin(), answer.end(), ','), answer.end());
    return answer;
  }
};

// Steps 1 and 2: the login over the main window, refusing empty fields and a wrong password; the
// panel with the user and the time; then a new event typed in Cyrillic with a two-paragraph
// description and a date chosen in the calendar, standing first in the list.
TEST_F(EndToEnd, TheAdministratorLogsInAndEntersAnEvent) {
  ASSERT_TRUE(MakeDatabase(RoadSeed));
  Start();
  const Window login = WaitForWindow(LoginTitle);
  ASSERT_NE(login, 0u) << Program();
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << "the main window shows under the login" << Program();
  EXPECT_TRUE(ComesToShow(LoginTitle, "Корисничко име")) << Program();
  Shot(login, "login");
  // Until someone logs in, the panel names nobody.
  EXPECT_FALSE(Shown().Of(MainTitle).Has("Ана Админовска"));

  // "ПОТВРДИ" with both fields empty, then with a wrong password: each time the message, and the
  // dialog stays.
  ClickAt(login, 140 + 48, 150 + 16);
  EXPECT_TRUE(Answer(ProgramTitle, XK_Return)) << "no message for the empty fields";
  EXPECT_TRUE(Showing(login));
  ClickAt(login, 240, 76);
  TypeText("admin");
  ClickAt(login, 240, 112);
  TypeText("pogresno");
  ClickAt(login, 140 + 48, 150 + 16);
  EXPECT_TRUE(Answer(ProgramTitle, XK_Return)) << "no message for the wrong password";
  ASSERT_TRUE(Showing(login));
  // The focus went back to the user name, whose text stays; the password is typed again.
  ClickAt(login, 240, 112);
  Press(XK_End);
  for (int i = 0; i < 8; ++i) Press(XK_BackSpace);
  TypeText("tajna42");
  Press(XK_Return);
  Press(XK_space);
  ASSERT_TRUE(WaitUntilGone(login)) << Program();
  EXPECT_TRUE(ComesToShow(MainTitle, "Ана Админовска ( admin )")) << "the panel shows the user";
  Shot(main, "main");
  // The program's one session on the server: logging in wrote nothing.
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM information_schema.processlist "
                "WHERE user = 'zavel_vorndemo';"),
            "n\n1\n");
  // The administrator may choose the reports item: its message shows.
  ChooseItem(main, 9);
  EXPECT_TRUE(Answer(WarningTitle, XK_Return)) << "the reports item is enabled";

  // Step 2: the events list, a new event.
  const Window events = Opened(EventsTitle, [&] { ChooseItem(main, 0); });
  ASSERT_NE(events, 0u) << Program();
  const Window edit = Opened(EventEditTitle, [&] { ClickNew(events); });
  ASSERT_NE(edit, 0u) << Program();
  // The title has the focus.
  TypeText("Собир „Ѓурѓовден“ — Љубовта и Ќерката");
  // The description: two paragraphs, typed from the left of the memo's first line (a click past the
  // end of a line pads the line with blanks up to the caret).
  ClickAt(edit, 70, 166);
  PressWithControl(XK_Home);
  TypeText("Прв пасус за настанот.\nВтор пасус: џамлии, ѕвезди, ќебиња.");
  // The date: the calendar of the picker, a month on, its first day.
  ClickAt(edit, 340, 106);
  Press(XK_F4);
  Press(XK_Next);
  Press(XK_Home);
  Shot(edit, "add-edit-event");
  Press(XK_Return);
  ClickConfirm(edit);
  ASSERT_TRUE(WaitUntilGone(edit)) << Program();
  EXPECT_EQ(Sql("SELECT title, status, created_by, "
                "DATE(event_date) = DATE_FORMAT(CURDATE() + INTERVAL 1 MONTH, "
                "'%Y-%m-01') AS day, "
                "REPLACE(description, CHAR(13), '') = CONCAT('Прв пасус за "
                "настанот.', CHAR(10), "
                "'Втор пасус: џамлии, ѕвезди, ќебиња.') AS text, "
                "TIMESTAMPDIFF(MINUTE, created_on, NOW()) < 5 AS fresh FROM event "
                "ORDER BY event_date DESC LIMIT 1;"),
            "title\tstatus\tcreated_by\tday\ttext\tfresh\n"
            "Собир „Ѓурѓовден“ — Љубовта и Ќерката\tActive\t1\t1\t1\t1\n");
  // The list is by date, the latest first: the new event (next month) above June's, above March's.
  auto inDateOrder = [](const TShownTexts& shown) {
    const TShownTexts list = shown.Of(EventsTitle);
    const TShownText* added = list.Find("Собир „Ѓурѓовден“");
    const TShownText* june = list.Find("Годишно собрание на членовите");
    const TShownText* march = list.Find("Хуманитарен концерт");
    return added && june && march && added->Top < june->Top && june->Top < march->Top;
  };
  const TShownTexts listed = ShownWhen(inDateOrder);
  EXPECT_TRUE(inDateOrder(listed)) << "the new event stands first, at its date's place:\n"
                                   << listed.Of(EventsTitle).Dump();
  Shot(events, "events");
  ClickExit(events);
  EXPECT_TRUE(WaitUntilGone(events));

  // Exit asks first; "No" keeps the program running.
  ChooseItem(main, 10);
  EXPECT_TRUE(Answer(WarningTitle, XK_n));
  EXPECT_TRUE(Child->Running());
  EXPECT_TRUE(Showing(main));
  ChooseItem(main, 10);
  EXPECT_TRUE(Answer(WarningTitle, XK_y));
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

// Steps 3 and 4: a donation refused without a person, then stored with the person found by typing
// in the lookup's drop-down (the second of the list, so that the first, highlighted on opening,
// is not taken by mistake), the footer showing the sum the database holds before and after; a
// second donation whose person is chosen by a click on the highlighted row of the list opened with
// the mouse, and its change to the other person by a click on that row; an entry of 10 and an exit
// of 4 leaving a stock of 6, a larger exit refused, and the movements listed with their notes.
TEST_F(EndToEnd, DonationsAndStockAsTheAdministratorKeepsThem) {
  ASSERT_TRUE(MakeDatabase(RoadSeed));
  Start();
  const Window main = LogInAsAdministrator();
  ASSERT_NE(main, 0u) << Program();

  const Window donations = Opened("Донации", [&] { ChooseItem(main, 6); });
  ASSERT_NE(donations, 0u) << Program();
  // The footer under the amounts holds their sum.
  const std::string heldBefore = HeldSum();
  EXPECT_EQ(heldBefore, "18200.50");
  const TShownTexts opened = ShownWhen(
      [&](const TShownTexts& shown) { return FooterSum(shown, "2,500.50") == heldBefore; });
  EXPECT_EQ(FooterSum(opened, "2,500.50"), heldBefore) << opened.Of("Донации").Dump();
  const Window donation = Opened("Нова/Промена Донација", [&] { ClickNew(donations); });
  ASSERT_NE(donation, 0u) << Program();
  TypeText("1250");
  ClickConfirm(donation);
  EXPECT_TRUE(Answer(WarningTitle, XK_Return)) << "no warning without a person";
  EXPECT_TRUE(Showing(donation)) << "the form stays for the person";
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM payment;"), "n\n4\n");
  // The person: the drop-down, part of the second person's name typed, Enter.
  ClickAt(donation, 100, 104);
  Press(XK_Down);
  const Window drop = WaitForWindowOfWidth(500);
  ASSERT_NE(drop, 0u) << "the person drop-down opens";
  // The drop-down is the one form without a caption. It lists both persons, by name; the first
  // is highlighted: drawn in a colour of its own.
  const std::string first = "Љупчо Ѓоргиев", second = "Фондација „Ѕвезда“";
  auto bothListed = [&](const TShownTexts& shown) {
    const TShownTexts list = shown.Of("");
    return list.Has(first) && list.Has(second) && list.Find(first)->Top < list.Find(second)->Top;
  };
  const TShownTexts dropped = ShownWhen(bothListed);
  ASSERT_TRUE(bothListed(dropped)) << "both persons, in the order of their names:\n"
                                   << dropped.Of("").Dump();
  const std::string highlight = dropped.Of("").Find(first)->Colour;
  const std::string plain = dropped.Of("").Find(second)->Colour;
  ASSERT_NE(highlight, plain) << "the first person is highlighted on opening";
  TypeText("Фон");
  // The search moves the highlight to the person found; both rows stay listed.
  auto secondFound = [&](const TShownTexts& shown) {
    const TShownTexts list = shown.Of("");
    return bothListed(shown) && list.Find(second)->Colour == highlight &&
           list.Find(first)->Colour == plain;
  };
  const TShownTexts searched = ShownWhen(secondFound);
  EXPECT_TRUE(secondFound(searched)) << "typing \"Фон\" highlights " << second << ":\n"
                                     << searched.Of("").Dump();
  EXPECT_TRUE(Screenshot(DefaultRootWindow(Dpy), "program-add-edit-payment-lookup.png"));
  Press(XK_Return);
  EXPECT_TRUE(WaitUntilGone(drop));
  EXPECT_TRUE(ComesToShow("Нова/Промена Донација", second)) << "the picker shows the person";
  ClickAt(donation, 70, 162);
  PressWithControl(XK_Home);
  TypeText("Уплата на сметка");
  Shot(donation, "add-edit-payment");
  ClickConfirm(donation);
  ASSERT_TRUE(WaitUntilGone(donation)) << Program();
  EXPECT_EQ(Sql("SELECT id, client_id, amount, type, added_by, note, "
                "TIMESTAMPDIFF(MINUTE, added_on, NOW()) < 5 AS fresh, "
                "DATE(payment_date) = CURDATE() AS today FROM payment WHERE id > 4;"),
            "id\tclient_id\tamount\ttype\tadded_by\tnote\tfresh\ttoday\n"
            "5\t1\t1250\t1\t1\tУплата на сметка\t1\t1\n");
  const std::string heldAfter = HeldSum();
  EXPECT_EQ(heldAfter, "19450.50");
  const TShownTexts grown = ShownWhen(
      [&](const TShownTexts& shown) { return FooterSum(shown, "2,500.50") == heldAfter; });
  EXPECT_EQ(FooterSum(grown, "2,500.50"), heldAfter) << "the sum grows:\n"
                                                     << grown.Of("Донации").Dump();
  Shot(donations, "payment");

  // Step 8: the list's rows, all selected and copied, reach another program as lines of
  // tab-separated fields with their Cyrillic intact.
  ClickAt(donations, 200, 44 + 22 + 10);
  PressWithControl(XK_a);
  PressWithControl(XK_c);
  // The clipboard holds the rows once the program has taken the keys.
  std::string copied, clipErrors;
  for (const auto end = Clock::now() + std::chrono::seconds(15);
       copied.empty() && Clock::now() < end;) {
    TChild clip({FindProgram("xclip"), "-selection", "clipboard", "-o"},
                {{"DISPLAY", DisplayName}}, {});
    if (clip.Wait() == 0) copied = clip.Output();
    clipErrors = clip.Errors();
    if (copied.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_FALSE(copied.empty()) << clipErrors;
  for (const char* text :
       {"Фондација „Ѕвезда“", "Љупчо Ѓоргиев", "2,500.50", "1,250.00", "700.00"})
    EXPECT_NE(copied.find(text), std::string::npos) << text << " in: " << copied;
  EXPECT_NE(copied.find('\t'), std::string::npos) << copied;
  EXPECT_GE(std::count(copied.begin(), copied.end(), '\n'), 3) << "a line a row: " << copied;

  // The person chosen with the mouse alone: a new donation whose list, opened with the picker's
  // arrow, starts on the first person, highlighted; a click on that very row chooses it.
  const Window byMouse = Opened("Нова/Промена Донација", [&] { ClickNew(donations); });
  ASSERT_NE(byMouse, 0u) << Program();
  TypeText("300");
  const Window clickedDrop = OpenPersonsWithTheArrow(byMouse);
  ASSERT_NE(clickedDrop, 0u) << "the arrow opens the person drop-down";
  const TShownTexts onOpening = ShownWhen(bothListed);
  ASSERT_TRUE(bothListed(onOpening)) << onOpening.Of("").Dump();
  EXPECT_EQ(onOpening.Of("").Find(first)->Colour, highlight) << "the first person is highlighted";
  ClickOnText(clickedDrop, *onOpening.Of("").Find(first));
  EXPECT_TRUE(WaitUntilGone(clickedDrop)) << "a click on a row closes the list";
  EXPECT_TRUE(ComesToShow("Нова/Промена Донација", first)) << "the clicked person is chosen";
  ClickConfirm(byMouse);
  ASSERT_TRUE(WaitUntilGone(byMouse)) << "the donation is refused for want of a person"
                                      << Program();
  EXPECT_EQ(Sql("SELECT id, client_id, amount, type FROM payment WHERE id > 5;"),
            "id\tclient_id\tamount\ttype\n6\t2\t300\t1\n");

  // Its change: the list, opened on the donation's person, first and highlighted; the click
  // on the second person, who is neither, chooses that one instead.
  const TShownTexts listed = ShownWhen(
      [](const TShownTexts& shown) { return shown.Of("Донации").Has("300.00"); });
  ASSERT_TRUE(listed.Of("Донации").Has("300.00")) << listed.Of("Донации").Dump();
  ClickOnText(donations, *listed.Of("Донации").Find("300.00"));
  const Window changed = Opened("Нова/Промена Донација", [&] { ClickChange(donations); });
  ASSERT_NE(changed, 0u) << Program();
  EXPECT_TRUE(ComesToShow("Нова/Промена Донација", first)) << "the change opens on its person";
  const Window secondDrop = OpenPersonsWithTheArrow(changed);
  ASSERT_NE(secondDrop, 0u) << "the arrow opens the person drop-down";
  const TShownTexts onChange = ShownWhen(bothListed);
  ASSERT_TRUE(bothListed(onChange)) << onChange.Of("").Dump();
  EXPECT_EQ(onChange.Of("").Find(second)->Colour, plain) << "the second person is not highlighted";
  ClickOnText(secondDrop, *onChange.Of("").Find(second));
  EXPECT_TRUE(WaitUntilGone(secondDrop)) << "a click on a row closes the list";
  EXPECT_TRUE(ComesToShow("Нова/Промена Донација", second)) << "the clicked person is chosen";
  ClickConfirm(changed);
  ASSERT_TRUE(WaitUntilGone(changed)) << Program();
  EXPECT_EQ(Sql("SELECT id, client_id, amount, type FROM payment WHERE id > 5;"),
            "id\tclient_id\tamount\ttype\n6\t1\t300\t1\n");

  ClickExit(donations);
  EXPECT_TRUE(WaitUntilGone(donations));

  // Step 4: the article's popup: a new entry of 10 with a two-line note, a new exit of 4.
  const Window articles = Opened("Артикли", [&] { ChooseItem(main, 3); });
  ASSERT_NE(articles, 0u) << Program();
  auto movement = [&](int downs, const std::string &quantity, const std::string &note) {
    if (OpenPopupAt(articles, 200, ListRowY(0)) == 0) return Window{0};
    for (int i = 0; i < downs; ++i) Press(XK_Down);
    const Window dialog = Opened("Влез/Излез на количина", [&] { Press(XK_Return); });
    if (dialog == 0) return dialog;
    // The quantity's field shows 0: it is typed over.
    ClickAt(dialog, 105, 88);
    Press(XK_Home);
    Press(XK_End, true);
    TypeText(quantity);
    ClickAt(dialog, 70, 142);
    PressWithControl(XK_Home);
    TypeText(note);
    ClickAt(dialog, 144, 289);
    return dialog;
  };
  Window dialog = movement(2, "10", "Од „Ѕвезда“\nво две кутии");
  ASSERT_NE(dialog, 0u) << Program();
  EXPECT_TRUE(WaitUntilGone(dialog));
  EXPECT_EQ(Sql("SELECT quantity FROM article;"), "quantity\n10\n");
  dialog = movement(3, "4", "За семејство во Кичево\nпреку Црвен крст\nво април");
  ASSERT_NE(dialog, 0u) << Program();
  EXPECT_TRUE(WaitUntilGone(dialog));
  EXPECT_EQ(Sql("SELECT quantity FROM article;"), "quantity\n6\n");
  // An exit of 7 is more than the stock: refused, the dialog stays and nothing is written.
  dialog = movement(3, "7", "");
  ASSERT_NE(dialog, 0u) << Program();
  EXPECT_TRUE(Answer(WarningTitle, XK_Return)) << "no warning for an exit over the stock";
  EXPECT_TRUE(Showing(dialog));
  Shot(dialog, "article-in-out");
  ClickAt(dialog, 276, 289);
  EXPECT_TRUE(WaitUntilGone(dialog));
  EXPECT_EQ(Sql("SELECT type, quantity, REPLACE(note, CHAR(13), '') AS note, "
                "added_by "
                "FROM article_in_out ORDER BY id;"),
            "type\tquantity\tnote\tadded_by\n"
            "IN\t10\tОд „Ѕвезда“\\nво две кутии\t1\n"
            "OUT\t-4\tЗа семејство во Кичево\\nпреку Црвен крст\\nво април\t1\n");
  EXPECT_EQ(Sql("SELECT quantity FROM article;"), "quantity\n6\n");
  Shot(articles, "articles");
  // The movements, each row as tall as its note.
  ASSERT_NE(OpenPopupAt(articles, 200, ListRowY(0)), 0u) << "the row's popup menu opens";
  Press(XK_Down);
  const Window preview = Opened("Листа на Влез/Излез за артикал", [&] { Press(XK_Return); });
  ASSERT_NE(preview, 0u) << Program();
  // Both movements with their notes whole, each row as tall as its note's lines: the exit's
  // three lines stand taller than the entry's two, and those taller than the one-line header.
  const std::string previewTitle = "Листа на Влез/Излез за артикал";
  const std::string twoLines = "Од „Ѕвезда“\nво две кутии";
  const std::string threeLines = "За семејство во Кичево\nпреку Црвен крст\nво април";
  auto fitted = [&](const TShownTexts& shown) {
    const TShownTexts list = shown.Of(previewTitle);
    const TShownText* two = list.Find(twoLines);
    const TShownText* three = list.Find(threeLines);
    const TShownText* header = list.Find("Забелешка");
    return two && three && header && two->Text == twoLines && three->Text == threeLines &&
           three->Height() > two->Height() && two->Height() > header->Height();
  };
  const TShownTexts movements = ShownWhen(fitted);
  EXPECT_TRUE(fitted(movements)) << movements.Of(previewTitle).Dump();
  Shot(preview, "preview-article-in-out");
  CloseAndWait(preview);
  // The article's own form, left with its cancel button.
  const Window article = Opened("Нов/Промена Артикал", [&] { ClickNew(articles); });
  ASSERT_NE(article, 0u) << Program();
  TypeText("Зимски јакни");
  Shot(article, "add-edit-article");
  ClickCancel(article);
  EXPECT_TRUE(WaitUntilGone(article));
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM article;"), "n\n1\n");
  ClickExit(articles);
  EXPECT_TRUE(WaitUntilGone(articles));
  CloseWindow(main);
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

// Step 5: members added to and removed from a task through its popup, a search with a quote that
// finds nothing and breaks nothing, a new team with a three-line description shown on three lines,
// and a member added to the team.
TEST_F(EndToEnd, TasksAndTeamsTakeTheirMembersThroughThePopups) {
  ASSERT_TRUE(MakeDatabase(RoadSeed));
  Start();
  const Window main = LogInAsAdministrator();
  ASSERT_NE(main, 0u) << Program();

  const Window tasks = Opened(TasksTitle, [&] { ChooseItem(main, 2); });
  ASSERT_NE(tasks, 0u) << Program();
  Shot(tasks, "tasks");
  const Window task = Opened(EventEditTitle, [&] { ClickNew(tasks); });
  ASSERT_NE(task, 0u) << Program();
  TypeText("Пакување пакети за Нова година");
  Shot(task, "add-edit-task");
  ClickCancel(task);
  EXPECT_TRUE(WaitUntilGone(task));
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM task;"), "n\n1\n") << "the cancelled task is not kept";

  ASSERT_NE(OpenPopupAt(tasks, 200, ListRowY(0)), 0u) << "the row's popup menu opens";
  Press(XK_Down);
  const Window members = Opened(MembersTitle, [&] { Press(XK_Return); });
  ASSERT_NE(members, 0u) << Program();
  // The left grid lists Ана, Бојан, Вера, Демо, Петар; the right one Бојан. Вера is added.
  const int gridsTop = 12 + 34 + 24;
  ClickAt(members, 200, gridsTop + 22 + 10);
  Press(XK_Down);
  Press(XK_Down);
  ClickAt(members, 450 + 55, gridsTop + 180 - 6 - 17);
  EXPECT_EQ(SqlUntil("SELECT user_id FROM task_member WHERE task_id = 1 ORDER BY user_id;",
                     "user_id\n2\n3\n"),
            "user_id\n2\n3\n");
  Shot(members, "task-members");
  // Бојан, first on the right, is removed at once.
  ClickAt(members, 570 + 200, gridsTop + 22 + 10);
  ClickAt(members, 450 + 55, gridsTop + 180 + 6 + 17);
  EXPECT_EQ(SqlUntil("SELECT user_id FROM task_member WHERE task_id = 1;", "user_id\n3\n"),
            "user_id\n3\n");
  // A search with a quote in it: nothing found, no error, the lists stay usable.
  const TPixels leftGrid = PixelsOf(members, 40, gridsTop + 22, 380, 110);
  ClickAt(members, 12 + 114 + 100, 12 + 12);
  TypeText("O'Brien");
  EXPECT_TRUE(ChangesFrom(members, leftGrid, 40, gridsTop + 22, 380, 110)) << "the users are gone";
  const TPixels nothingFound = PixelsOf(members, 40, gridsTop + 22, 380, 110);
  EXPECT_TRUE(StaysClosed("Error"));
  EXPECT_TRUE(Child->Running());
  for (int i = 0; i < 7; ++i) Press(XK_BackSpace);
  EXPECT_TRUE(ChangesFrom(members, nothingFound, 40, gridsTop + 22, 380, 110)) << "they are back";
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM task_member;"), "n\n1\n");
  CloseAndWait(members);
  ClickExit(tasks);
  EXPECT_TRUE(WaitUntilGone(tasks));

  // A new team whose description has three lines; it sorts first and its row is three lines tall.
  const Window teams = Opened(TeamsTitle, [&] { ChooseItem(main, 5); });
  ASSERT_NE(teams, 0u) << Program();
  const Window team = Opened("Нов/Промена Тим", [&] { ClickNew(teams); });
  ASSERT_NE(team, 0u) << Program();
  TypeText("Амбулантна помош");
  ClickAt(team, 70, 166);
  PressWithControl(XK_Home);
  TypeText("Прва помош на настани\nПревоз до болница\nОбука на членови");
  Shot(team, "add-edit-team");
  ClickConfirm(team);
  ASSERT_TRUE(WaitUntilGone(team)) << Program();
  EXPECT_EQ(Sql("SELECT id, title, created_by, "
                "LENGTH(description) - LENGTH(REPLACE(description, CHAR(10), '')) AS breaks "
                "FROM team ORDER BY title;"),
            "id\ttitle\tcreated_by\tbreaks\n2\tАмбулантна помош\t1\t2\n"
            "1\tЛогистика и превоз\t1\t0\n");
  // The rows as the grid draws them once it has fitted them: below the header (whose shading may
  // read as lines too) the first team's row, three lines tall, over the second's, one line tall.
  // A line of text is taller than any band of the header's shading.
  constexpr int kLineOfText = 12;
  std::vector<int> heights;
  auto threeOverOne = [&] {
    for (size_t i = 0; i + 1 < heights.size(); ++i)
      if (heights[i + 1] >= kLineOfText && heights[i] >= 2 * heights[i + 1]) return true;
    return false;
  };
  auto threeLinesTall = [&] {
    heights = RowHeights(teams, 400, 640, 44, 44 + 200);
    return threeOverOne();
  };
  const auto fittedBy = Clock::now() + std::chrono::seconds(15);
  while (!threeLinesTall() && Clock::now() < fittedBy)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string read;
  for (int h : heights) read += std::to_string(h) + " ";
  EXPECT_TRUE(threeOverOne()) << "a row three lines tall over one a line tall; heights read: "
                              << read;
  Shot(teams, "teams");
  // Its members: Петар added.
  ASSERT_NE(OpenPopupAt(teams, 200, ListRowY(0)), 0u) << "the row's popup menu opens";
  Press(XK_Down);
  const Window teamMembers = Opened(MembersTitle, [&] { Press(XK_Return); });
  ASSERT_NE(teamMembers, 0u) << Program();
  const int teamGridsTop = 44 + gridsTop;
  ClickAt(teamMembers, 200, teamGridsTop + 22 + 10);
  for (int i = 0; i < 4; ++i) Press(XK_Down);
  ClickAt(teamMembers, 450 + 55, teamGridsTop + 180 - 6 - 17);
  EXPECT_EQ(SqlUntil("SELECT team_id, user_id FROM team_member;", "team_id\tuser_id\n2\t4\n"),
            "team_id\tuser_id\n2\t4\n");
  Shot(teamMembers, "team-members");
  CloseAndWait(teamMembers);
  ClickExit(teams);
  EXPECT_TRUE(WaitUntilGone(teams));
  CloseWindow(main);
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

// Step 6 and the forms off the main road: the protected "demo" member, a taken user name, the news,
// the outgoing donations, the costs, the persons, the own data and the about box.
TEST_F(EndToEnd, MembersAreProtectedAndEveryOtherFormOpens) {
  ASSERT_TRUE(MakeDatabase(RoadSeed));
  Start();
  const Window main = LogInAsAdministrator();
  ASSERT_NE(main, 0u) << Program();

  const Window users = Opened("Членови", [&] { ChooseItem(main, 4); });
  ASSERT_NE(users, 0u) << Program();
  Shot(users, "users");
  // "demo", the sixth user by id: its change is refused and no form opens.
  ClickAt(users, 200, ListRowY(0));
  for (int i = 0; i < 5; ++i) Press(XK_Down);
  ClickChange(users);
  EXPECT_TRUE(Answer(WarningTitle, XK_Return)) << "no refusal for demo";
  EXPECT_TRUE(StaysClosed("Нов/Промена Член"));
  // A new member with the user name of another: refused, the form stays, nothing is stored.
  const Window user = Opened("Нов/Промена Член", [&] { ClickNew(users); });
  ASSERT_NE(user, 0u) << Program();
  TypeText("Елена");
  ClickAt(user, 415, 44);
  TypeText("Ефремова");
  ClickAt(user, 145, 100);
  TypeText("Bojan");
  ClickAt(user, 415, 100);
  TypeText("lozinka");
  ClickConfirm(user);
  EXPECT_TRUE(Answer(WarningTitle, XK_Return)) << "no refusal for a taken name";
  EXPECT_TRUE(Showing(user));
  Shot(user, "add-edit-user");
  ClickCancel(user);
  EXPECT_TRUE(WaitUntilGone(user));
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n, SUM(username = 'demo' AND name = "
                "'Демо') AS demo "
                "FROM users;"),
            "n\tdemo\n6\t1\n");
  ClickExit(users);
  EXPECT_TRUE(WaitUntilGone(users));

  // A list and its edit form, each shown, the edit form cancelled.
  auto listAndForm = [&](int item, const std::string &title, const std::string &editTitle,
                         const std::string &name, const std::string &editName) {
    const Window list = Opened(title, [&] { ChooseItem(main, item); });
    if (list == 0) return false;
    Shot(list, name);
    const Window edit = Opened(editTitle, [&] { ClickNew(list); });
    if (edit != 0) {
      Shot(edit, editName);
      ClickCancel(edit);
      EXPECT_TRUE(WaitUntilGone(edit));
    }
    ClickExit(list);
    return WaitUntilGone(list) && edit != 0;
  };
  EXPECT_TRUE(listAndForm(1, "Новости", "Нов/Промена Вест", "news", "add-edit-news"));
  EXPECT_TRUE(
      listAndForm(7, "Донации", "Нова/Промена Донација", "payment-out", "add-edit-payment-out"));
  EXPECT_TRUE(listAndForm(8, "Трошоци", "Нов/Промена Трошок", "costs", "add-edit-cost"));
  EXPECT_EQ(Sql("SELECT (SELECT COUNT(*) FROM news) AS news, (SELECT COUNT(*) "
                "FROM payment) "
                "AS payments, (SELECT COUNT(*) FROM cost) AS costs;"),
            "news\tpayments\tcosts\n1\t4\t1\n");

  // The main window's buttons: the persons, the own data and the about box.
  const Window clients = Opened("Ф/П Лица", [&] { ClickAt(main, 280 + 75, 176 + 17); });
  ASSERT_NE(clients, 0u) << Program();
  Shot(clients, "clients");
  const Window client = Opened("Нов/Промена Лице", [&] { ClickNew(clients); });
  ASSERT_NE(client, 0u) << Program();
  Shot(client, "add-edit-client");
  ClickCancel(client);
  EXPECT_TRUE(WaitUntilGone(client));
  ClickExit(clients);
  EXPECT_TRUE(WaitUntilGone(clients));
  const Window own =
      Opened("Промена на лични податоци", [&] { ClickAt(main, 280 + 12 + 75, 12 + 100 + 15); });
  ASSERT_NE(own, 0u) << Program();
  // The logged-in administrator's own row.
  EXPECT_TRUE(ComesToShow("Промена на лични податоци", "Админовска"));
  EXPECT_TRUE(ComesToShow("Промена на лични податоци", "admin"));
  Shot(own, "modify-own-data");
  CloseAndWait(own);
  const Window about = Opened("За софтверот", [&] { ClickAt(main, 444 + 75, 176 + 17); });
  ASSERT_NE(about, 0u) << Program();
  EXPECT_TRUE(ComesToShow("За софтверот", "Евиденција на В.О. Завел Тремаволт"));
  EXPECT_TRUE(ComesToShow("За софтверот", "© В.О. Завел Тремаволт"));
  Shot(about, "about");
  CloseAndWait(about);
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM clients;"), "n\n2\n");
  CloseWindow(main);
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

// Step 7: a member (type 3) may open the events and the news only, and changes nothing there; the
// persons, the own data and the exit stay his.
TEST_F(EndToEnd, AMemberSeesOnlyWhatTheRightsAllow) {
  ASSERT_TRUE(MakeDatabase(RoadSeed));
  Start();
  ASSERT_NE(WaitForWindow(LoginTitle), 0u) << Program();
  LogIn("goce", "x");
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << Program();
  EXPECT_TRUE(ComesToShow(MainTitle, "Гоце Членот ( goce )")) << "the panel shows the member";
  for (int item : {2, 3, 4, 5, 6, 7, 8}) {
    ChooseItem(main, item);
  }
  EXPECT_TRUE(StaysClosed(TasksTitle));
  EXPECT_TRUE(StaysClosed("Артикли"));
  EXPECT_TRUE(StaysClosed("Членови"));
  EXPECT_TRUE(StaysClosed(TeamsTitle));
  EXPECT_TRUE(StaysClosed("Донации"));
  EXPECT_TRUE(StaysClosed("Трошоци"));
  ChooseItem(main, 9);
  EXPECT_TRUE(StaysClosed(WarningTitle)) << "the reports item is disabled for a member";
  const Window events = Opened(EventsTitle, [&] { ChooseItem(main, 0); });
  ASSERT_NE(events, 0u) << Program();
  ClickNew(events);
  EXPECT_TRUE(StaysClosed(EventEditTitle)) << "a member creates no events";
  ClickExit(events);
  EXPECT_TRUE(WaitUntilGone(events));
  const Window news = Opened("Новости", [&] { ChooseItem(main, 1); });
  ASSERT_NE(news, 0u) << Program();
  ClickExit(news);
  EXPECT_TRUE(WaitUntilGone(news));
  const Window about = Opened("За софтверот", [&] { ClickAt(main, 444 + 75, 176 + 17); });
  ASSERT_NE(about, 0u) << Program();
  CloseAndWait(about);
  EXPECT_EQ(Sql("SELECT COUNT(*) AS n FROM event;"), "n\n2\n");
  CloseWindow(main);
  EXPECT_EQ(Child->Wait(), 0) << Program();
}

}  // namespace

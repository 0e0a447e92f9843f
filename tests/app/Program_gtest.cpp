// The program as a person starts it, on an Xvfb server of its own: assoc-records against the
// private test server, logged in with the keyboard, and scripts/run with its own data folder,
// which makes the server, the database and the administrator on the first run and reuses them
// on the second. The program goes on from its main window to the events list and its new-event
// form, and to the tasks and teams lists and, through their grids' popups, the members of a
// task and of a team; another run opens the incoming donations, a new donation with its person
// picker dropped and made wider, and an article's movement dialog; and the program logs in as
// the login the environment or its settings file names. The windows are saved as
// screenshots/login.png, screenshots/main-window.png, screenshots/events-list.png,
// screenshots/event-edit.png, screenshots/tasks-list.png, screenshots/task-members.png,
// screenshots/team-members.png, screenshots/donations-in.png,
// screenshots/donation-person-picker.png, screenshots/article-movement.png,
// screenshots/teams-list.png and screenshots/movements-list.png in the build
// folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/app/ProgramDriver.h"

namespace {

using namespace programgui;

TEST_F(ProgramGui, TheProgramLogsInOnTheTestServerAndShowsItsMainWindow) {
  // Made with the server's own client.
  const testdb::Settings& db = testdb::Get();
  ASSERT_EQ(RunSql(db, ProgramDatabase(
                           "INSERT INTO event (title, status, description, event_date, "
                           "created_by) VALUES "
                           "('Годишно собрание на членовите', 'Active', 'Сала 2', "
                           "'2024-06-01 18:00:00', 1), "
                           "('Хуманитарен концерт', 'Finished', NULL, '2024-03-15 20:00:00', 2), "
                           "('Акција за собирање облека', 'Cancelled', NULL, "
                           "'2024-01-20 10:00:00', 1);\n"
                           "INSERT INTO task (id, title, status, created_by, created_on) VALUES "
                           "(1, 'Собирање облека за зима', 'Active', 1, '2024-02-01 10:00:00');\n"
                           "INSERT INTO task_member (task_id, user_id) VALUES (1, 2), (1, 3);\n"
                           "INSERT INTO team (id, title, status, description, created_by) VALUES "
                           "(1, 'Логистика и превоз', 'Active', 'Превоз на донации', 1);\n"
                           "INSERT INTO team_member (team_id, user_id) VALUES (1, 4);\n")),
            "")
      << "the program's database could not be made";
  TChild program({ProgramPath},
                 {{"DISPLAY", DisplayName},
                  {"ASSOC_DB_HOST", db.host},
                  {"ASSOC_DB_PORT", std::to_string(db.port)}},
                 {});
  const Window login = WaitForWindow(LoginTitle);
  ASSERT_NE(login, 0u) << "no login window; the program wrote: " << program.Output()
                       << program.Errors();
  EXPECT_TRUE(Screenshot(login, "login.png"));
  LogIn("admin", "tajna42");
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << "no main window after the login; the program wrote: "
                      << program.Output() << program.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Viewable(login)) << "the login dialog is gone";
  EXPECT_TRUE(Screenshot(main, "main-window.png"));

  // The first menu item opens the events list (the window shows the form's client area); its new
  // button, at the left below the grid, opens the edit form with the title focused.
  ClickAt(main, MenuItemX(0), MenuItemY);
  const Window events = WaitForWindow(EventsTitle);
  ASSERT_NE(events, 0u) << "no events list; the program wrote: " << program.Output()
                        << program.Errors();
  EXPECT_TRUE(Screenshot(events, "events-list.png"));
  ClickAt(events, 92, 433);
  const Window edit = WaitForWindow(EventEditTitle);
  ASSERT_NE(edit, 0u) << "no event form; the program wrote: " << program.Output()
                      << program.Errors();
  Type("Sobranie2025");
  EXPECT_TRUE(Screenshot(edit, "event-edit.png"));
  // The close box leaves the list with nothing stored.
  CloseWindow(edit);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Viewable(edit));
  CloseWindow(events);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Viewable(events));

  // The third menu item opens the tasks list; a right click on the task's row opens the popup,
  // whose one item, just below the pointer, opens the task's members.
  ClickAt(main, MenuItemX(2), MenuItemY);
  const Window tasks = WaitForWindow(TasksTitle);
  ASSERT_NE(tasks, 0u) << "no tasks list; the program wrote: " << program.Output()
                       << program.Errors();
  EXPECT_TRUE(Screenshot(tasks, "tasks-list.png"));
  ClickAt(tasks, 200, 75, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(tasks, 230, 86);
  const Window members = WaitForWindow(MembersTitle);
  ASSERT_NE(members, 0u) << "no member form; the program wrote: " << program.Output()
                         << program.Errors();
  EXPECT_TRUE(Screenshot(members, "task-members.png"));
  CloseWindow(members);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Viewable(members));
  CloseWindow(tasks);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The sixth item opens the teams list, whose popup opens the team's members under its title.
  ClickAt(main, MenuItemX(5), MenuItemY);
  const Window teams = WaitForWindow(TeamsTitle);
  ASSERT_NE(teams, 0u) << "no teams list; the program wrote: " << program.Output()
                       << program.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Screenshot(teams, "teams-list.png"));
  ClickAt(teams, 200, 75, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(teams, 230, 86);
  const Window teamMembers = WaitForWindow(MembersTitle);
  ASSERT_NE(teamMembers, 0u) << "no team member form; the program wrote: " << program.Output()
                             << program.Errors();
  EXPECT_TRUE(Screenshot(teamMembers, "team-members.png"));
  CloseWindow(teamMembers);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseWindow(teams);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseWindow(main);
  EXPECT_EQ(program.Wait(), 0) << program.Output() << program.Errors();
  EXPECT_EQ(RunSql(db, "SELECT COUNT(*) AS n FROM zavel_vorndemo.event;"), "n\n3\n");
  EXPECT_EQ(RunSql(db, "DROP DATABASE zavel_vorndemo;"), "");
}

TEST_F(ProgramGui, TheIncomingDonationsShowTheirSumAndPersonPickerAndAnArticleTakesAMovement) {
  const testdb::Settings& db = testdb::Get();
  ASSERT_EQ(RunSql(db, ProgramDatabase(
                           "INSERT INTO clients (id, full_name, address) VALUES "
                           "(1, 'Фондација „Ѕвезда“', 'Скопје'), (2, 'Љупчо Ѓоргиев', 'Охрид');\n"
                           "INSERT INTO payment (client_id, payment_date, amount, added_by, type) "
                           "VALUES (1, '2024-05-02 10:00:00', 15000, 1, 1), "
                           "(2, '2024-04-11 10:00:00', 2500.5, 1, 1), "
                           "(2, '2024-03-01 10:00:00', 700, 1, 2);\n"
                           "INSERT INTO article (id, title, code, quantity, status) VALUES "
                           "(1, 'Ќебиња', 'KEB-01', 40, 'Active');\n"
                           "INSERT INTO article_in_out (article_id, quantity, price, added_by, "
                           "added_on, type, note) VALUES (1, 40, 120, 1, '2024-05-01 09:00:00', "
                           "'IN', 'Донација од „Ѕвезда“\\nза зимата\\nво три кутии');\n")),
            "")
      << "the program's database could not be made";
  TChild program({ProgramPath},
                 {{"DISPLAY", DisplayName},
                  {"ASSOC_DB_HOST", db.host},
                  {"ASSOC_DB_PORT", std::to_string(db.port)}},
                 {});
  ASSERT_NE(WaitForWindow(LoginTitle), 0u) << program.Output() << program.Errors();
  LogIn("admin", "tajna42");
  const Window main = WaitForWindow(MainTitle);
  ASSERT_NE(main, 0u) << program.Output() << program.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // Menu item 6, "Донации-IN".
  TPixels before = Screen();
  ClickAt(main, MenuItemX(6), MenuItemY);
  const Window donations = WaitForWindow("Донации");
  ASSERT_NE(donations, 0u) << program.Output() << program.Errors();
  EXPECT_TRUE(WaitForPaint(donations, before)) << "the list never painted over the main window";
  EXPECT_TRUE(Screenshot(donations, "donations-in.png"));

  // "Внеси Донација", where the other lists have their new button: the sum is in the grid's
  // footer row. Then the person picker's drop-down, made wider at its right edge.
  before = Screen();
  ClickAt(donations, 12 + 80, 416 + 17);
  const Window donation = WaitForWindow("Нова/Промена Донација");
  ASSERT_NE(donation, 0u) << program.Output() << program.Errors();
  EXPECT_TRUE(WaitForPaint(donation, before));
  ClickAt(donation, 100, 104);
  Press(XK_Down);
  const Window drop = WaitForWindowOfWidth(500);
  ASSERT_NE(drop, 0u) << "the person drop-down is 500 pixels wide";
  int dropX = 0, dropY = 0, comboX = 0, comboY = 0;
  Window child = 0;
  XTranslateCoordinates(Dpy, drop, DefaultRootWindow(Dpy), 0, 0, &dropX, &dropY, &child);
  XTranslateCoordinates(Dpy, donation, DefaultRootWindow(Dpy), 20, 116, &comboX, &comboY, &child);
  EXPECT_EQ(dropX, comboX) << "below the combo, from its left";
  EXPECT_EQ(dropY, comboY);
  XTestFakeMotionEvent(Dpy, -1, dropX + 499, dropY + 200, CurrentTime);
  XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
  XSync(Dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeMotionEvent(Dpy, -1, dropX + 560, dropY + 200, CurrentTime);
  XSync(Dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeMotionEvent(Dpy, -1, dropX + 620, dropY + 200, CurrentTime);
  XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
  XSync(Dpy, False);
  const auto resizedBy = Clock::now() + StepTimeout;
  XWindowAttributes resized{};
  while (XGetWindowAttributes(Dpy, drop, &resized) && resized.width != 621 &&
         Clock::now() < resizedBy)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The right edge follows the pointer, 121 pixels from its press on the edge's pixel.
  EXPECT_EQ(resized.width, 621) << "the drop-down sizes at its right edge";
  EXPECT_TRUE(Showing(drop)) << "sizing leaves it open";
  EXPECT_TRUE(Screenshot(DefaultRootWindow(Dpy), "donation-person-picker.png"));
  Press(XK_Escape);
  EXPECT_TRUE(WaitUntilGone(drop));
  // The close box drops the new donation.
  CloseWindow(donation);
  EXPECT_TRUE(WaitUntilGone(donation));
  CloseWindow(donations);
  EXPECT_TRUE(WaitUntilGone(donations));

  // Menu item 3, "Магацин"; a right click on the article opens the popup, whose second item
  // (down, down, Enter) is a new entry.
  ClickAt(main, MenuItemX(3), MenuItemY);
  const Window articles = WaitForWindow("Артикли");
  ASSERT_NE(articles, 0u) << program.Output() << program.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ClickAt(articles, 200, 80, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(XK_Down);
  Press(XK_Down);
  Press(XK_Return);
  const Window movement = WaitForWindow("Влез/Излез на количина");
  ASSERT_NE(movement, 0u) << program.Output() << program.Errors();
  Type("12");
  EXPECT_TRUE(Screenshot(movement, "article-movement.png"));
  // The close box drops the movement.
  CloseWindow(movement);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The popup's first item lists the article's movements, each row as tall as its note.
  ClickAt(articles, 200, 80, 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Press(XK_Down);
  Press(XK_Return);
  const Window movements = WaitForWindow("Листа на Влез/Излез за артикал");
  ASSERT_NE(movements, 0u) << program.Output() << program.Errors();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Screenshot(movements, "movements-list.png"));
  CloseWindow(movements);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseWindow(articles);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CloseWindow(main);
  EXPECT_EQ(program.Wait(), 0) << program.Output() << program.Errors();
  // The seeded entry alone: the dropped movement stored nothing.
  EXPECT_EQ(RunSql(db, "SELECT COUNT(*) AS n FROM zavel_vorndemo.article_in_out;"), "n\n1\n");
  EXPECT_EQ(RunSql(db, "SELECT COUNT(*) AS n FROM zavel_vorndemo.payment;"), "n\n3\n");
  EXPECT_EQ(RunSql(db, "DROP DATABASE zavel_vorndemo;"), "");
}

// How many sessions the server has open for this database user.
std::string SessionsOf(const testdb::Settings& db, const std::string& user) {
  return RunSql(db, "SELECT COUNT(*) AS n FROM information_schema.processlist WHERE user = '" +
                        user + "';");
}

TEST_F(ProgramGui, TheProgramLogsInAsTheEnvironmentOrItsSettingsFileNames) {
  const testdb::Settings& db = testdb::Get();
  // A login of a shared server, besides the compiled one.
  std::string shared = ProgramDatabase("");
  for (const char* host : {"127.0.0.1", "localhost"})
    shared += std::string("CREATE USER IF NOT EXISTS 'assoc_shared'@'") + host +
              "' IDENTIFIED BY 'Shared pass 7';\n"
              "GRANT SELECT, INSERT, UPDATE, DELETE ON zavel_vorndemo.* TO 'assoc_shared'@'" +
              host + "';\n";
  ASSERT_EQ(RunSql(db, shared), "") << "the program's database could not be made";
  char pattern[] = "/tmp/assoc-login-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dataHome = pattern;
  const std::map<std::string, std::string> server{{"DISPLAY", DisplayName},
                                                  {"ASSOC_DB_HOST", db.host},
                                                  {"ASSOC_DB_PORT", std::to_string(db.port)},
                                                  {"XDG_DATA_HOME", dataHome}};
  // The login dialog shows once the connection is open: the program's session is then listed.
  auto sessionsWhileLoggingIn = [&](std::map<std::string, std::string> env,
                                    const std::vector<std::string>& unset) {
    env.insert(server.begin(), server.end());
    TChild program({ProgramPath}, env, unset);
    std::string sessions = "no login window";
    if (WaitForWindow(LoginTitle) != 0) sessions = SessionsOf(db, "assoc_shared");
    Press(XK_Escape);
    EXPECT_EQ(program.Wait(), 0) << program.Output() << program.Errors();
    return sessions;
  };
  const std::vector<std::string> noLogin{"ASSOC_DB_USER", "ASSOC_DB_PASSWORD"};

  EXPECT_EQ(sessionsWhileLoggingIn(
                {{"ASSOC_DB_USER", "assoc_shared"}, {"ASSOC_DB_PASSWORD", "Shared pass 7"}}, {}),
            "n\n1\n");
  std::filesystem::create_directories(dataHome + "/assoc-records");
  const std::string file = dataHome + "/assoc-records/db-login";
  std::ofstream(file) << "user = assoc_shared\npassword = Shared pass 7\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
  EXPECT_EQ(sessionsWhileLoggingIn({}, noLogin), "n\n1\n");
  // A settings file others may read is not used: the compiled login serves.
  std::filesystem::permissions(file, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(sessionsWhileLoggingIn({}, noLogin), "n\n0\n");

  std::filesystem::remove_all(dataHome);
  EXPECT_EQ(RunSql(db, "DROP USER 'assoc_shared'@'127.0.0.1', 'assoc_shared'@'localhost';"
                       "DROP DATABASE zavel_vorndemo;"),
            "");
}

// The administrator's password as scripts/run printed it.
std::string PrintedPassword(const std::string& output) {
  const std::string marker = "password:";
  const size_t at = output.find(marker);
  if (at == std::string::npos) return {};
  size_t start = output.find_first_not_of(' ', at + marker.size());
  size_t end = output.find('\n', start);
  return output.substr(start, end - start);
}

bool ServerRunning(const std::string& folder) {
  std::ifstream in(folder + "/server.pid");
  pid_t pid = 0;
  return in >> pid && pid > 0 && kill(pid, 0) == 0;
}

// A statement run as the computer's account on the server scripts/run keeps in the folder, by
// its socket; what the client printed (without column names), or its errors.
std::string OwnServerSql(const std::string& folder, const std::string& statement) {
  TChild client({"/bin/sh", "-c",
                 "mariadb --no-defaults -N -S \"$1/mysqld.sock\" -u\"$(id -un)\" -e \"$2\"", "sh",
                 folder, statement},
                {}, {});
  const int status = client.Wait();
  return status == 0 ? client.Output() : client.Output() + client.Errors();
}

TEST_F(ProgramGui, ScriptsRunMakesItsServerAndAdministratorOnceAndStopsTheServerAfterwards) {
  char pattern[] = "/tmp/assoc-run-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dataHome = pattern;
  const std::string folder = dataHome + "/assoc-records";
  const std::vector<std::string> script{ASSOC_SOURCE_DIR "/scripts/run"};
  const std::map<std::string, std::string> env{
      {"DISPLAY", DisplayName}, {"XDG_DATA_HOME", dataHome}, {"ASSOC_PROGRAM", ProgramPath}};
  const std::vector<std::string> ownServer{"ASSOC_DB_HOST", "ASSOC_DB_PORT"};

  std::string password;
  {
    TChild first(script, env, ownServer);
    const Window login = WaitForWindow(LoginTitle);
    ASSERT_NE(login, 0u) << first.Output() << first.Errors();
    password = PrintedPassword(first.Output());
    EXPECT_NE(first.Output().find("user name: admin"), std::string::npos)
        << first.Output() << first.Errors();
    EXPECT_GE(password.size(), 8u) << first.Output() << first.Errors();
    EXPECT_TRUE(ServerRunning(folder));
    Press(XK_Escape);
    EXPECT_EQ(first.Wait(), 0) << first.Output() << first.Errors();
    EXPECT_FALSE(ServerRunning(folder)) << "the server the script started is stopped";
    EXPECT_EQ(std::filesystem::status(folder + "/admin-credentials").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  {
    TChild second(script, env, ownServer);
    ASSERT_NE(WaitForWindow(LoginTitle), 0u) << second.Output() << second.Errors();
    LogIn("admin", password);
    const Window main = WaitForWindow(MainTitle);
    ASSERT_NE(main, 0u) << "the printed password logs in; the script wrote: " << second.Output()
                        << second.Errors();
    CloseWindow(main);
    EXPECT_EQ(second.Wait(), 0) << second.Output() << second.Errors();
    EXPECT_EQ(second.Output(), "") << "nothing new is printed on a later run";
    EXPECT_FALSE(ServerRunning(folder));
  }
  // A database made before the posts had receipts: the program's login may not make their
  // table, so the next start makes it (without it every confirm would be refused).
  const std::string receipts =
      "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'zavel_vorndemo'"
      " AND table_name = 'post_receipt'";
  {
    TChild older(script, env, ownServer);
    ASSERT_NE(WaitForWindow(LoginTitle), 0u) << older.Output() << older.Errors();
    EXPECT_EQ(OwnServerSql(folder, receipts), "1\n");
    EXPECT_EQ(OwnServerSql(folder, "DROP TABLE zavel_vorndemo.post_receipt"), "");
    Press(XK_Escape);
    EXPECT_EQ(older.Wait(), 0) << older.Output() << older.Errors();
  }
  {
    TChild upgraded(script, env, ownServer);
    ASSERT_NE(WaitForWindow(LoginTitle), 0u) << upgraded.Output() << upgraded.Errors();
    EXPECT_EQ(OwnServerSql(folder, receipts), "1\n");
    Press(XK_Escape);
    EXPECT_EQ(upgraded.Wait(), 0) << upgraded.Output() << upgraded.Errors();
  }
  {
    TChild headless(script, env, {"DISPLAY", "ASSOC_DB_HOST", "ASSOC_DB_PORT"});
    EXPECT_NE(headless.Wait(), 0);
    EXPECT_NE(headless.Errors().find("DISPLAY"), std::string::npos) << headless.Errors();
  }
  std::filesystem::remove_all(dataHome);
}

}  // namespace

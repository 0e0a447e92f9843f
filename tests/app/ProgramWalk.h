// A seeded random walk through the program's lists and edit forms, in process on the headless
// back end against the test server, logged in as an administrator, a second administrator, a
// regular user or a member (by the seed). Each step does what a person might: open a list, start
// a new row or change the current one, type into a field (now and then past its size), type at
// the end of a memo, step a date's day, choose a value from a combo's list, Tab, Esc in a control
// with its drop-down open or closed, choose a person the model picked, confirm (now and then with
// the program's session killed on the server first), cancel, the close box, move in the grid
// with the arrow and Page keys; from the articles list enter or delete a stock movement, from the
// tasks and teams lists add, remove and search members; open the members list and the own-data
// form; have another connection delete a person; have the server refuse a post (a trigger) or
// the line cut after the server ran it (a relay between the program and the server). Before
// every step an oracle compares the program with a model of the tables the walk touches: the
// database holds exactly the model's rows, every column of them (dates, statuses, memos,
// addresses, who confirmed and when), the
// active form is the one the model expects and its controls show the model's values, a list
// shows the model's rows and its footer the model's sum, after a key in a long list the focus,
// the rows read whole and the scroll bar's thumb are where the model puts them, and every message
// box is one the model expects, in Macedonian.
//
// The walk is driven by script steps: each step schedules the next one before it acts, so the
// next step runs inside whatever modal form the action opens.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/StockSum.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/BoxLanguage.h"
#include "tests/app/FormTestSupport.h"
#include "tests/app/ProgramWalkFamilies.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/TestDb.h"

namespace apptest {

// A row as the model keeps it: the person it names (0 for none) and every other column as the
// server prints it, absent while NULL. A column in Since holds a local time the program took
// while the walk looked on (a when-stamp, a new row's date): not before that time and not after
// the next look, which then pins it.
struct TWalkRow {
  int Person = 0;
  std::map<String, std::optional<String>> Values;
  std::map<String, TDateTime> Since;
};

// A stock movement as the model keeps it: its article, its signed quantity, its price (absent
// while NULL) and "IN" or "OUT".
struct TWalkMovement {
  int Article = 0;
  double Quantity = 0;
  std::optional<String> Price;
  String Type;
  int By = 1;  // who entered it
};

// How the server prints a double in CONCAT: the shortest form, no trailing zeros.
inline String ServerNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return UTF8ToString(text);
}
// An amount as the lists show it: thousands grouped with ",", two decimals.
inline std::string ListedAmount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string plain = text;
  const size_t point = plain.find('.');
  const bool negative = plain[0] == '-';
  std::string whole = plain.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  std::string grouped = negative ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return grouped + plain.substr(point);
}

class TProgramWalk : public TFormTest {
  using TDroppingRelay = testsupport::TDroppingRelay;

 public:
  // The program's line runs through a relay that can cut it after the server ran a statement.
  TProgramWalk() : FRelay(testdb::Get().host, testdb::Get().port) {
    frmMain->myConnection->SetServer(u"127.0.0.1");
    frmMain->myConnection->SetPort(FRelay.Port());
  }

  // The rows every walk starts from: three persons, over forty donations received and costs, one
  // donation given, and one row of each titled list, all stamped by the administrator.
  void Seed() {
    // Rows with memos, dates and statuses, and lists long enough to page through.
    Db.Exec(u"SET SESSION group_concat_max_len = 16777216");
    Db.Exec(u"INSERT INTO clients (id, full_name, address, city, active, created_by, created_on) "
            u"VALUES (1, 'Ана Дарителка', 'Скопје', 'Скопје', 1, 1, '2023-05-01 09:00:00'), "
            u"(2, 'Бојан Примач', 'Битола', NULL, 2, 1, NULL), "
            u"(3, 'Вера Фактурска', 'Охрид', 'Охрид', 1, 1, '2023-05-02 09:00:00')");
    AddSecondAdmin();
    Db.Exec(u"INSERT INTO payment (id, client_id, payment_date, amount, added_by, type) VALUES "
            u"(1, 1, '2024-01-05 10:00:00', 200, 1, 1), "
            u"(2, 2, '2024-01-06 10:00:00', 4500.75, 1, 1), "
            u"(42, 3, '2024-01-07 10:00:00', 150, 1, 2)");
    Db.Exec(u"INSERT INTO cost (id, client_id, invoice_no, invoice_date, amount, added_by) VALUES "
            u"(1, 2, 'Ф-1/24', '2024-02-01 00:00:00', 4500.75, 1)");
    Db.Exec(u"INSERT INTO event (id, title, event_date, status, description, created_by) VALUES "
            u"(1, 'Собрание', '2024-03-01 10:00:00', 'Active', 'Годишно', 1)");
    Db.Exec(u"INSERT INTO news (id, title, status, created_by) VALUES (1, 'Вест', 'Finished', 1)");
    Db.Exec(u"INSERT INTO task (id, title, status, created_by, created_on) VALUES "
            u"(1, 'Задача', 'Active', 1, '2024-03-01 10:00:00')");
    Db.Exec(u"INSERT INTO team (id, title, status, created_by) VALUES (1, 'Тим', 'Active', 1)");
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, added_by, status) VALUES "
            u"(1, 'Артикал', 'А-1', 5, 1, 'Active')");
    Db.Exec(u"INSERT INTO article_in_out (id, article_id, quantity, price, added_by, added_on, "
            u"type) VALUES (1, 1, 5, 2, 1, '2024-03-01 10:00:00', 'IN')");
    Db.Exec(u"INSERT INTO payment (client_id, payment_date, amount, added_by, added_on, note, type) "
            u"SELECT 1 + seq % 3, '2023-01-01 08:00:00' + INTERVAL seq DAY, seq * 10 + 0.5, 1, "
            u"'2023-06-01 08:00:00', IF(seq % 4 = 0, CONCAT('Белешка ', seq), NULL), 1 "
            u"FROM seq_100_to_140");
    Db.Exec(u"INSERT INTO cost (client_id, invoice_no, invoice_date, amount, added_by, note) "
            u"SELECT 1 + seq % 3, CONCAT('Ф-', seq), '2023-01-01 00:00:00' + INTERVAL seq DAY, "
            u"IF(seq % 7 = 0, NULL, seq * 3), 1, IF(seq % 5 = 0, 'Готовина', NULL) "
            u"FROM seq_100_to_140");
    // A bulk insert may reserve ids past its rows: the next id is the one after the last again.
    Db.Exec(u"ALTER TABLE payment AUTO_INCREMENT = 1");
    Db.Exec(u"ALTER TABLE cost AUTO_INCREMENT = 1");
    FStock[1] = 5;
    FMovements[1] = TWalkMovement{1, 5, u"2", u"IN"};
    FNextId[u"article_in_out"] = u"2";
    // Two more assignable users, whose names the search finds in parts; one member each. And
    // the demonstration user, whom the members list will not change, and a member without a user
    // name.
    Db.Exec(u"INSERT INTO users (id, name, surname, username, password, user_type) VALUES "
            u"(20, 'Petar', 'Petrov', 'petar', 'x', 2), (21, 'Марија', 'Марковска', 'marija', 'x', 1)");
    Db.Exec(u"INSERT INTO users (id, name, surname, username, password, email, phone, address, "
            u"date_of_birth, member_from, active, user_type, created_by, created_on) VALUES "
            u"(22, 'Демо', 'Корисник', 'demo', 'd', 'demo@primer.mk', '070', 'Струга', "
            u"'1990-04-05 00:00:00', '2020-01-01 00:00:00', 1, 2, 1, '2020-01-01 09:00:00'), "
            u"(23, 'Без', 'Име', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, 2, NULL, NULL)");
    Db.Exec(u"INSERT INTO team_member (id, team_id, user_id) VALUES (1, 1, 2)");
    Db.Exec(u"INSERT INTO task_member (id, task_id, user_id) VALUES (1, 1, 1)");
    FMembers[u"team_member"][1] = {1, 2};
    FMembers[u"task_member"][1] = {1, 1};
    FNextId[u"team_member"] = u"2";
    FNextId[u"task_member"] = u"2";
    FFamilies = WalkFamilies();
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      const TWalkFamily& family = FFamilies[f];
      if (family.Editor() == frmAddEditArticle) FArticles = f;
      if (family.Editor() == frmAddEditTask) FTasks = f;
      if (family.Editor() == frmAddEditTeam) FTeams = f;
      if (family.IsUsers) FMembersList = f;
      auto& rows = FRows[f];
      std::vector<String>& columns = FColumns[family.Table];
      if (columns.empty())
        for (const String& column :
             Split(Db.One(u"SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM "
                          u"information_schema.columns WHERE table_schema = DATABASE() AND "
                          u"table_name = '" + String(family.Table) + u"' AND column_name NOT IN "
                          u"('id', 'client_id')"),
                   u','))
          columns.push_back(column);
      const String sql = u"SELECT GROUP_CONCAT(id ORDER BY id) FROM " + String(family.Table) +
                         u" WHERE " + family.Where;
      for (const String& id : Split(Db.One(sql), u','))
        rows[std::stoi(UTF8Encode(id))] = StoredRow(family, id);
      String& next = FNextId[family.Table];
      const int max = std::stoi(UTF8Encode(Db.One(u"SELECT MAX(id) FROM " + String(family.Table))));
      if (next.empty() || std::stoi(UTF8Encode(next)) <= max) next = IntToStr(max + 1);
    }
  }

  // Runs the walk of one seed: logs in as the seed's user (an administrator, the second
  // administrator, a regular user or a member) and takes the steps. The failure names the seed,
  // the user and the steps that led to it.
  void Walk(unsigned seed, int steps) {
    FRandom.seed(seed);
    FSeed = seed;
    FStepsLeft = steps;
    static const TSeedUser* const users[] = {&Admin, &Admin, &SecondAdmin, &Regular, &Admin, &Member};
    FUser = users[seed % 6];
    Seed();
    LogIn(FUser->UserName, FUser->Password);
    Next();
    try {
      Application->Run();
    } catch (const std::exception& error) {
      Fail(std::string("the program raised: ") + error.what());
    }
    if (!FFailure.empty()) {
      std::string trail;
      for (const std::string& step : FTrail) trail += "\n  " + step;
      ADD_FAILURE() << "seed " << seed << " as " << UTF8Encode(FUser->UserName) << ", step "
                    << FTrail.size() << ": " << FFailure
                    << "\nsteps:" << trail;
    }
  }

 private:
  // Besides the lists and their edit forms: the stock-movement dialog and an article's movement
  // list, both opened from the articles list's popup menu.
  // And the member form of a task or a team, opened from their lists' popup menu.
  // And the own-data form, opened from the main window's user panel.
  enum class TScreen { Main, List, Edit, Movement, Movements, Members, OwnData };

  // --- The step loop ------------------------------------------------------------------------

  void Next() {
    Script().Then([this] { Act(); });
  }
  void Act() {
    if (!FFailure.empty() || FStepsLeft <= 0) {
      Application->Terminate();
      return;
    }
    if (!FParts.empty()) {
      // The rest of an action that takes several steps: no look until it is done.
      auto part = std::move(FParts.front());
      FParts.pop_front();
      Next();
      part();
      return;
    }
    bool agrees = false;
    try {
      agrees = Check();
    } catch (const std::exception& error) {
      // A look that cannot be taken (a query of the oracle refused) ends the walk with its text.
      Fail(std::string("the look raised: ") + error.what());
    }
    if (!agrees) {
      Application->Terminate();
      return;
    }
    --FStepsLeft;
    Next();
    if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
      Note("answer the box");
      TMessageButton* button = box->ButtonFor(std::exchange(FAnswer, mrOk));
      if (!button) button = box->Buttons().front();
      Click(button);
      return;
    }
    switch (FScreen) {
      case TScreen::Main: OnMain(); break;
      case TScreen::List: OnList(); break;
      case TScreen::Edit: OnEdit(); break;
      case TScreen::Movement: OnMovement(); break;
      case TScreen::Movements: OnMovements(); break;
      case TScreen::Members: OnMembers(); break;
      case TScreen::OwnData: OnOwnData(); break;
    }
  }
  void Fail(const std::string& what) {
    if (FFailure.empty()) FFailure = what;
  }
  void Note(const std::string& step) { FTrail.push_back(step); }
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(FRandom); }
  bool Chance(int percent) { return Pick(100) < percent; }
  const TWalkFamily& Family() const { return FFamilies[FFamily]; }
  TMyQuery* ListQuery() const { return Family().List()->ListQuery(); }

  // --- What a person does -------------------------------------------------------------------

  bool Administrator() const { return FUser->Type == 1; }
  // Whether the user's menu opens the family's list: an administrator every one, a regular user
  // all but the reports, a member the events and the news; the persons' button is everyone's.
  bool Opens(const TWalkFamily& family) const {
    if (family.MenuItem < 0) return true;
    if (FUser->Type == 3) return family.MenuItem <= 1;
    return true;
  }

  void OnMain() {
    // Every user type opens its own data.
    if (Chance(10)) return OpenOwnData();
    // Someone else deletes a person: the donations and costs naming it stay stored but leave
    // their lists.
    if (Chance(4) && FRows[Persons()].size() > 1) return DeleteAPerson();
    std::vector<size_t> openable;
    for (size_t f = 0; f < FFamilies.size(); ++f)
      if (Opens(FFamilies[f])) openable.push_back(f);
    // The articles, tasks and teams lists lead on to the movement and member forms, and the
    // donations and costs are long lists to page through: they come up more often.
    if (Administrator()) {
      openable.insert(openable.end(), 2, FArticles);
      openable.insert(openable.end(), {FTasks, FTeams});
    }
    if (FUser->Type != 3)
      for (size_t f = 0; f < FFamilies.size(); ++f)
        if (FFamilies[f].OrderBy) openable.push_back(f);
    FFamily = openable[static_cast<size_t>(Pick(static_cast<int>(openable.size())))];
    Note(std::string("open the list of ") + Family().Name);
    FScreen = TScreen::List;
    if (Family().MenuItem >= 0) Click(MenuItem(Family().MenuItem));
    else Click(frmMain->AdvGlowButton2);
  }

  size_t Persons() const {
    for (size_t f = 0; f < FFamilies.size(); ++f)
      if (FFamilies[f].IsPersons) return f;
    return 0;
  }
  void DeleteAPerson() {
    auto& persons = FRows[Persons()];
    auto chosen = persons.begin();
    std::advance(chosen, Pick(static_cast<int>(persons.size())));
    const int id = chosen->first;
    Note("someone else deletes person " + std::to_string(id));
    Db.Exec(u"DELETE FROM clients WHERE id = " + IntToStr(id));
    persons.erase(chosen);
  }
  // A row of a list that names a person shows only while that person is stored.
  bool Listed(size_t family, const TWalkRow& row) {
    return !FFamilies[family].Picker || FRows[Persons()].count(row.Person) > 0;
  }

  void OnList() {
    TListForm* list = Family().List();
    const bool members = FFamily == FTasks || FFamily == FTeams;
    switch (Pick(FFamily == FArticles || members ? 13 : 10)) {
      case 0:
      case 1: {
        Note("new");
        if (!Administrator()) {
          // The button is there but disabled: nothing opens.
          Click(list->AdvGlowButton1);
          return;
        }
        FEditing = {};
        for (const String& column : FColumns[Family().Table]) FEditing.Values[column] = std::nullopt;
        for (const TWalkPreset& preset : Family().Presets) {
          if (preset.Value) FEditing.Values[preset.Column] = String(preset.Value);
          else FEditing.Since[preset.Column] = Now();
        }
        FEditingId = 0;
        FScreen = TScreen::Edit;
        FTyped.reset();
        FPinPresets = true;
        Click(list->AdvGlowButton1);
        return;
      }
      case 2:
      case 3: {
        const int id = list->ListQuery()->FieldByName(u"id")->AsInteger();
        Note("change record " + std::to_string(id));
        if (!Administrator()) {
          Click(list->AdvGlowButton2);
          return;
        }
        if (id <= 0) {
          FExpectedBox = Family().ChangeWarning;
          Click(list->AdvGlowButton2);
          return;
        }
        if (Family().IsUsers && FRows[FFamily][id].Values[u"username"] == String(u"demo")) {
          FExpectedBox = u"Забранета промена на информации за корисникот demo !";
          Click(list->AdvGlowButton2);
          return;
        }
        FEditing = FRows[FFamily][id];
        FEditingId = id;
        FScreen = TScreen::Edit;
        FTyped.reset();
        Click(list->AdvGlowButton2);
        return;
      }
      case 4: {
        Note("exit the list");
        FScreen = TScreen::Main;
        Click(list->AdvGlowButton3);
        return;
      }
      case 5: {
        Note("click a row");
        TDataGrid* grid = list->DBAdvGrid1;
        const int rows = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
        if (rows > 0) {
          const int row = grid->FixedRows() + Pick(std::min(rows, 8));
          ClickAt(grid->ClientToScreen(CenterOf(grid->CellRect(1, row))));
        }
        return;
      }
      case 10:
      case 11:
      case 12:
        if (members) return Administrator() ? MembersPopup() : void();
        ArticlePopup();
        return;
      default: {
        static const char* const names[] = {"Down", "Up", "Page Down", "Page Up", "Ctrl+End",
                                            "Ctrl+Home"};
        static const uint16_t keys[] = {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_END, VK_HOME};
        const int k = Pick(6);
        Note(std::string("in the grid: ") + names[k]);
        list->DBAdvGrid1->SetFocus();
        if (Family().OrderBy) FGridKey = BeforeKey(k);
        const bool control = k >= 4;
        if (control) InjectKey(VK_CONTROL, true);
        Key(keys[k]);
        if (control) InjectKey(VK_CONTROL, false);
        return;
      }
    }
  }

  void OnEdit() {
    TEditForm* form = Family().Editor();
    const bool picker = static_cast<bool>(Family().Picker);
    switch (Pick(20)) {
      case 0:
      case 1:
      case 2: TypeField(); return;
      case 3:
        // A memo takes Tab as text.
        for (const TWalkControl& control : Family().Controls)
          if (control.Kind == TWalkKind::Memo && control.Control()->Focused()) return TypeField();
        Note("Tab");
        FTyped.reset();
        Key(VK_TAB);
        return;
      case 4: EscInFocused(); return;
      case 5: EscInOther(); return;
      case 6:
        Note("ОТКАЖИ");
        FScreen = TScreen::List;
        Click(form->AdvGlowButton2);
        return;
      case 7:
      case 8: Confirm(ChooseEditSend(FEditingId == 0)); return;
      case 9:
        Note("the close box");
        FScreen = TScreen::List;
        form->Close();
        return;
      case 10:
        Note("Esc in the form");
        // Esc where no control of the form wants it: the form has no cancel button.
        FTyped.reset();
        form->AdvGlowButton1->SetFocus();
        Key(VK_ESCAPE);
        return;
      case 11:
      case 12:
      case 13:
      case 14: TypeControl(); return;
      case 15:
      case 16:
        if (!picker) return TypeControl();
        if (Chance(30)) return EscInClosedPicker();
        return LookAndEsc(Chance(50));
      default:
        if (!picker) return TypeField();
        ChoosePerson();
        return;
    }
  }

  void TypeField() { TypeAField(Family().Fields); }
  void TypeAField(const std::vector<TWalkField>& fields) {
    const TWalkField& field = fields[static_cast<size_t>(Pick(static_cast<int>(fields.size())))];
    TDataEdit* edit = field.Edit();
    String text;
    static const char16_t* const words[] = {u"Ново", u"Промена", u"Ф-", u"Запис", u"Ж"};
    String kept;
    if (field.Amount) {
      text = IntToStr(field.Least + Pick(field.Most - field.Least + 1));
      kept = ServerNumber(std::stod(UTF8Encode(text)));
    } else if (String(field.Column) == u"username" && Chance(25)) {
      // A user name some member holds already, now and then in other letter case.
      std::vector<String> names;
      for (const auto& [id, row] : FRows[FMembersList])
        if (const auto& name = row.Values.at(u"username"); name && !name->empty()) names.push_back(*name);
      text = names[static_cast<size_t>(Pick(static_cast<int>(names.size())))];
      if (Chance(30) && !text.empty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
      kept = text;
    } else if (field.Size > 0 && Chance(8)) {
      // Longer than the column: the edit takes its field's size and no more, so the server is
      // never asked to store what it would refuse.
      const String word = String(words[Pick(5)]) + u" ";
      while (static_cast<int>(text.size()) < field.Size + 40 + Pick(60)) text += word;
      kept = text.substr(0, static_cast<size_t>(field.Size));
    } else {
      text = String(words[Pick(5)]) + IntToStr(Pick(1000));
      kept = text;
    }
    Note("type " + (text.size() > 40 ? std::to_string(text.size()) + " letters" : UTF8Encode(text)) +
         " into " + UTF8Encode(field.Column));
    if (!FTyped || FTyped->Column != field.Column) FTyped = TTyped{field.Column, FEditing.Values[field.Column]};
    FEditing.Values[field.Column] = kept;
    edit->SetFocus();
    Key(VK_END);
    const size_t length = edit->Text().size();
    for (size_t i = 0; i < length; ++i) Key(VK_BACK);
    Type(text);
  }

  void EscInFocused() {
    // Where the focus is shows on the screen: in the person drop-down Esc is a cancel.
    if (Family().Picker && Family().Picker()->Focused()) return EscInClosedPicker();
    Note("Esc in the focused control");
    // An edit gives up what was typed into it since it took the focus; nothing else changes.
    if (FTyped) FEditing.Values[FTyped->Column] = FTyped->Before;
    FTyped.reset();
    Key(VK_ESCAPE);
  }

  void EscInOther() {
    if (!Family().Others) return EscInFocused();
    const auto others = Family().Others();
    TWinControl* control = others[static_cast<size_t>(Pick(static_cast<int>(others.size())))];
    // Esc where the focus already is undoes what was typed there.
    if (control->Focused()) return EscInFocused();
    FTyped.reset();
    control->SetFocus();
    // A value list is opened first now and then and moved in, so that Esc closes an open list:
    // the value before the list opened stays.
    if (auto* combo = dynamic_cast<TDataValueCombo*>(control); combo && Chance(50)) {
      const int moves = Pick(3);
      Note("open a value list, " + std::to_string(moves) + " down, Esc");
      Key(VK_F4);
      FParts.push_back([this, combo, moves] {
        if (!combo->DroppedDown()) Fail("F4 did not open the value list");
        for (int i = 0; i < moves; ++i) Key(VK_DOWN);
        Key(VK_ESCAPE);
      });
      return;
    }
    Note("Esc in a " + UTF8Encode(control->ClassName()));
    Key(VK_ESCAPE);
  }

  // How a confirm reaches the server: as it is; with the program's session killed on the server
  // first (from another connection); with the line cut after the server ran the statement (by
  // the relay), before the server saw it, or after it and kept down; with the statement sent
  // while another session holds a lock on its table and the line cut at once (the server runs
  // it on with nobody listening); or refused by the server (a trigger raises).
  enum class TSend {
    Plain,
    Killed,
    DroppedAfter,
    DroppedBefore,
    DownForGood,
    BehindLock,
    Refused,
    RefreshCut  // stored, then the line cut while the list is read again
  };
  TSend ChooseSend(bool killable) {
    const int roll = Pick(100);
    if (killable && roll < 8) return TSend::Killed;
    if (roll < 14) return TSend::DroppedAfter;
    if (roll < 19) return TSend::Refused;
    return TSend::Plain;
  }
  // An edit form's confirm: a new record may also be cut before the statement or behind a lock,
  // and any may find the line down for good.
  TSend ChooseEditSend(bool isNew) {
    const int roll = Pick(100);
    if (isNew && roll < 8) return TSend::Killed;
    if (roll < 12) return TSend::DroppedAfter;
    if (isNew && roll < 15) return TSend::DroppedBefore;
    if (roll < 17) return TSend::DownForGood;
    if (isNew && roll < 19) return TSend::BehindLock;
    if (roll < 23) return TSend::Refused;
    if (roll < 26) return TSend::RefreshCut;
    return TSend::Plain;
  }
  static const char* SendName(TSend how) {
    switch (how) {
      case TSend::Killed: return "the connection is killed; ";
      case TSend::DroppedAfter: return "the line drops after the server ran it; ";
      case TSend::DroppedBefore: return "the line drops before the server sees it; ";
      case TSend::DownForGood: return "the line drops after the server ran it and stays down; ";
      case TSend::BehindLock:
        return "another session locks the table and the line drops once the statement went; ";
      case TSend::Refused: return "the server refuses it; ";
      case TSend::RefreshCut: return "the line drops as the list is read again after it; ";
      default: return "";
    }
  }
  // The next statement of this kind on the table fails on the server with the server's own text.
  void RefuseNext(const char16_t* table, const char16_t* statement) {
    Db.Exec(String(u"CREATE TRIGGER walk_refusal BEFORE ") + statement + u" ON " + table +
            u" FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the walk'");
    FRefusing = true;
    // The person hears it in Macedonian first, then the server's text.
    FExpectedBox = PostRefusedMessage;
    FBoxIsPrefix = true;
  }
  void EndRefusal() {
    if (std::exchange(FRefusing, false)) Db.Exec(u"DROP TRIGGER IF EXISTS walk_refusal");
  }
  // The lock of the other session goes; a statement of the program's old session that the server
  // still held behind it ends soon after.
  void ReleaseLock(const char16_t* table) {
    if (!FLocker) return;
    FLocker->Exec(u"COMMIT");
    FLocker.reset();
    for (int i = 0; i < 100 && Db.One(u"SELECT COUNT(*) FROM information_schema.processlist WHERE "
                                      u"info LIKE 'INSERT%" + String(table) + u"%'") != u"0";
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Now and then the member change is cut, before the server saw it or once it ran it: the
  // person is told the line was lost, and the lists show what the server holds. Whether the
  // change reaches the server.
  bool MemberChangeReachesServer(const char* statement) {
    if (!Chance(15)) return true;
    const bool before = Chance(50);
    Note(std::string(before ? "the line drops before the server sees the "
                            : "the line drops after the server ran the ") +
         statement);
    FRelay.DropAt(statement,
                  before ? TDroppingRelay::BeforeStatement : TDroppingRelay::AfterStatement);
    FExpectedBox = u"Се прекина врската со серверот";
    FBoxIsPrefix = true;
    FCutAtBox = true;
    return !before;
  }
  // The relay passes every statement again.
  void Disarm() { FRelay.DropAt("~walk: no statement begins so~", TDroppingRelay::AfterStatement); }
  // The next free id of a table as the server will give it (a rolled-back insert uses one up).
  String NextIdOf(const String& table) {
    return Db.One(u"SELECT AUTO_INCREMENT FROM information_schema.tables WHERE table_schema = "
                  u"DATABASE() AND table_name = '" + table + u"'");
  }

  // Another member holds the typed user name (the server compares without letter case and
  // trailing spaces).
  bool UserNameTaken() {
    if (!Family().IsUsers) return false;
    const auto& typed = FEditing.Values[u"username"];
    auto folded = [](String text) {
      while (!text.empty() && text.back() == u' ') text.pop_back();
      for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c >= u'А' && c <= u'Я') c = static_cast<char16_t>(c - u'А' + u'а');
      }
      return text;
    };
    const String mine = folded(typed.value_or(u""));
    for (const auto& [id, row] : FRows[FFamily]) {
      if (id == FEditingId) continue;
      const auto& name = row.Values.at(u"username");
      if (name && folded(*name) == mine) return true;
    }
    return false;
  }

  // Whether the change differs from the stored row in more than its stamps: a change confirmed
  // again by the same user within the second sends no statement to cut or refuse.
  bool ChangesAColumn() {
    auto values = FEditing.Values, stored = FRows[FFamily][FEditingId].Values;
    for (auto* row : {&values, &stored}) {
      row->erase(Family().Stamp);
      row->erase(Family().When);
    }
    return values != stored || FEditing.Person != FRows[FFamily][FEditingId].Person;
  }

  void Confirm(TSend how = TSend::Plain) {
    TEditForm* form = Family().Editor();
    FTyped.reset();
    if (Family().Picker && FEditing.Person < 1) {
      Note("ПОТВРДИ");
      FExpectedBox = Family().NoPerson;
      Click(form->AdvGlowButton1);
      return;
    }
    if (UserNameTaken()) {
      // Refused before anything is sent; the form stays for a correction.
      Note("ПОТВРДИ");
      FExpectedBox = u"Веќе постои корисничко име - " + FEditing.Values[u"username"].value_or(u"") + u"!";
      Click(form->AdvGlowButton1);
      return;
    }
    if (FEditingId != 0 && how != TSend::Plain && !ChangesAColumn()) how = TSend::Plain;
    Note(std::string(SendName(how)) + "ПОТВРДИ");
    const char16_t* statement = FEditingId == 0 ? u"INSERT" : u"UPDATE";
    if (how == TSend::Refused) {
      // Nothing is stored and the form stays with what was typed.
      RefuseNext(Family().Table, statement);
      Click(form->AdvGlowButton1);
      return;
    }
    int id = FEditingId;
    if (id == 0) {
      String& next = FNextId[Family().Table];
      id = std::stoi(UTF8Encode(next));
      next = IntToStr(id + 1);
    }
    const char* marker = FEditingId == 0 ? "INSERT" : "UPDATE";
    if (how == TSend::RefreshCut) {
      // Stored; the person is told so, and the list is opened again.
      String list = ListQuery()->SQL()->Text();
      while (!list.empty() && (list.back() == u'\n' || list.back() == u'\r')) list.pop_back();
      FRelay.DropAt(UTF8Encode(list), TDroppingRelay::AfterStatement);
      FExpectedBox = StoredNotListedMessage;
      FBoxIsPrefix = true;
      FCutAtBox = true;
    }
    if (how == TSend::Killed) {
      KillProgramSession();
      // Known before the click, since what the program tells shows inside it.
      FLost = TLost{FFamily, id, TCut::Killed};
    } else if (how == TSend::DroppedAfter) {
      FRelay.DropAt(marker, TDroppingRelay::AfterStatement);
      FLost = TLost{FFamily, id, TCut::After};
    } else if (how == TSend::DroppedBefore) {
      FRelay.DropAt(marker, TDroppingRelay::BeforeStatement);
      FLost = TLost{FFamily, id, TCut::Before};
    } else if (how == TSend::DownForGood) {
      FRelay.DropAt(marker, TDroppingRelay::AfterStatement, true);
      FLost = TLost{FFamily, id, TCut::ForGood};
    } else if (how == TSend::BehindLock) {
      FLocker.emplace();
      FLocker->Exec(u"USE " + Db.Name);
      FLocker->Exec(u"START TRANSACTION");
      FLocker->One(u"SELECT COUNT(*) FROM " + String(Family().Table) + u" FOR UPDATE");
      FRelay.DropAt(marker, TDroppingRelay::AfterSending);
      FLost = TLost{FFamily, id, TCut::BehindLock};
    }
    if (FLost && FEditingId != 0) FLost->Before = FRows[FFamily][id];
    FEditing.Values[Family().Stamp] = IntToStr(FUser->Id);
    FEditing.Since[Family().When] = Now();
    FRows[FFamily][id] = FEditing;
    FScreen = TScreen::List;
    Click(form->AdvGlowButton1);
  }

  // After the boxes a lost connection brought: whether the row is stored decides the model. A
  // line cut after the server ran the statement, before the post's commit, leaves it not stored,
  // as the server rolls the transaction back; a session killed before it may
  // leave it stored or not (a reconnect may send it again). A statement the server never saw is
  // not stored, nor is one the server held behind another session's lock, once that lock goes
  // (the program ended its session before it read back). A line that stays down closes the
  // form and its list. A form left open must not hold a new record already stored (a second
  // ПОТВРДИ would store it twice).
  bool SettleLostConnection(TCustomForm* active) {
    const TLost lost = *std::exchange(FLost, std::nullopt);
    const TWalkFamily& family = FFamilies[lost.Family];
    if (lost.Cut == TCut::BehindLock) ReleaseLock(family.Table);
    // A changed row is there either way: cut after its statement, before the commit, the change
    // is rolled back, and the oracle's next look compares every column with the row as before.
    const bool stored = lost.Before ? lost.Cut != TCut::After
                                    : Db.One(u"SELECT COUNT(*) FROM " + String(family.Table) +
                                             u" WHERE id = " + IntToStr(lost.Id)) == u"1";
    if (lost.Cut != TCut::Killed) {
      const bool cut = FRelay.Dropped();
      Disarm();
      FRelay.Accept();
      if (!cut) {
        Fail("the confirm sent no statement for the relay to cut");
        return false;
      }
    }
    if (stored && lost.Cut != TCut::Killed && lost.Cut != TCut::ForGood) {
      Fail("record " + std::to_string(lost.Id) + " is stored, though " +
           (lost.Cut == TCut::Before  ? "the server never saw its statement"
            : lost.Cut == TCut::After ? "the line went before its transaction was committed"
                                      : "its statement was held behind a lock the program's "
                                        "read-back should have ended"));
      return false;
    }
    if (lost.Cut == TCut::ForGood) {
      if (active != frmMain) return Wrong(active, "the main window (the line stays down)");
      FScreen = TScreen::Main;
      if (!stored) {
        FRows[lost.Family].erase(lost.Id);
        FNextId[family.Table] = NextIdOf(family.Table);
      }
      return true;
    }
    if (!stored && lost.Before) {
      FRows[lost.Family][lost.Id] = *lost.Before;
    } else if (!stored) {
      FRows[lost.Family].erase(lost.Id);
      FNextId[family.Table] = NextIdOf(family.Table);
    }
    if (active == family.Editor()) {
      if (stored) {
        Fail("the lost connection's record " + std::to_string(lost.Id) +
             " is stored, yet the edit form stays open on it: a second ПОТВРДИ would store it "
             "again");
        return false;
      }
      FScreen = TScreen::Edit;
      FEditing.Values.erase(family.Stamp);
      FEditing.Values[family.Stamp] = std::nullopt;
      FEditing.Since.erase(family.When);
    }
    return true;
  }

  // Something typed into a memo, a date's day stepped, or a value chosen from a combo's list.
  void TypeControl() {
    const auto& controls = Family().Controls;
    if (controls.empty()) return TypeField();
    const TWalkControl& control = controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))];
    TWinControl* window = control.Control();
    auto& value = FEditing.Values[control.Column];
    switch (control.Kind) {
      case TWalkKind::Memo: {
        static const char16_t* const words[] = {u"белешка", u"Опис", u"текст", u"уплата"};
        const String word = String(words[Pick(4)]) + IntToStr(Pick(100));
        Note("type " + UTF8Encode(word) + " at the end of " + UTF8Encode(control.Column));
        const String typed = value && !value->empty() ? u" " + word : word;
        window->SetFocus();
        InjectKey(VK_CONTROL, true);
        Key(VK_END);
        InjectKey(VK_CONTROL, false);
        Type(typed);
        value = value.value_or(u"") + typed;
        // A memo keeps its text on Esc.
        FTyped.reset();
        return;
      }
      case TWalkKind::Date: {
        if (!value || FEditing.Since.count(control.Column)) return TypeField();
        const int steps = 1 + Pick(3);
        const bool up = Chance(50);
        Note(std::string(up ? "Up" : "Down") + " x" + std::to_string(steps) + " in the day of " +
             UTF8Encode(control.Column));
        if (!window->Focused()) FTyped.reset();
        if (!FTyped || FTyped->Column != control.Column) FTyped = TTyped{control.Column, value};
        window->SetFocus();
        Key(VK_HOME);
        for (int i = 0; i < DayField(); ++i) Key(VK_RIGHT);
        for (int i = 0; i < steps; ++i) Key(up ? VK_UP : VK_DOWN);
        value = StepDay(*value, up ? steps : -steps);
        return;
      }
      case TWalkKind::Choice: {
        const auto& choices = control.Choices;
        int at = -1;
        for (size_t i = 0; i < choices.size(); ++i)
          if (value && choices[i].Stored == *value) at = static_cast<int>(i);
        if (at < 0) return TypeField();
        const int moves = Pick(3);
        const bool down = Chance(60);
        // Now and then the list is left with Esc: the value before it opened stays, a choice
        // made before with Enter included.
        const bool escape = Chance(30);
        Note("open the list of " + UTF8Encode(control.Column) + ", " + std::to_string(moves) +
             (down ? " down" : " up") + (escape ? ", Esc" : ", Enter"));
        if (!window->Focused()) FTyped.reset();
        if (!FTyped || FTyped->Column != control.Column) FTyped = TTyped{control.Column, value};
        window->SetFocus();
        Key(VK_F4);
        FParts.push_back([this, window, moves, down, escape] {
          if (!static_cast<TDataValueCombo*>(window)->DroppedDown())
            return Fail("F4 did not open the value list");
          for (int i = 0; i < moves; ++i) Key(down ? VK_DOWN : VK_UP);
          Key(escape ? VK_ESCAPE : VK_RETURN);
        });
        if (escape) return;
        at = std::clamp(at + (down ? moves : -moves), 0, static_cast<int>(choices.size()) - 1);
        value = choices[static_cast<size_t>(at)].Stored;
        return;
      }
    }
  }
  // Where the day is among a date's fields, as the short date format orders them.
  static int DayField() {
    const String format = FormatSettings().ShortDateFormat;
    int rank = 0;
    bool month = false, year = false;
    for (char16_t c : format) {
      if (c == u'd' || c == u'D') return rank;
      if ((c == u'M' || c == u'm') && !month) month = true, ++rank;
      if ((c == u'y' || c == u'Y') && !year) year = true, ++rank;
    }
    return rank;
  }
  // A date-time as the server prints it with its day moved within its month, round its end.
  static String StepDay(const String& value, int steps) {
    const std::string text = UTF8Encode(value);
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
              d = std::stoi(text.substr(8, 2));
    const int days = DaysInAMonth(static_cast<uint16_t>(y), static_cast<uint16_t>(m));
    const int moved = ((d - 1 + steps) % days + days) % days + 1;
    char day[8];
    std::snprintf(day, sizeof day, "%02d", moved);
    return UTF8ToString(text.substr(0, 8) + day + text.substr(10));
  }

  // Esc in the person drop-down with its list closed: a person asking to cancel the record.
  void EscInClosedPicker() {
    Note("Esc in the closed person drop-down");
    FTyped.reset();
    FScreen = TScreen::List;
    TDataLookupCombo* picker = Family().Picker();
    picker->SetFocus();
    Key(VK_ESCAPE);
  }

  // The person list opened to look (and, when asked, a name typed into it), then Esc: the list
  // closes and the record keeps its person and every typed field.
  void LookAndEsc(bool typeIntoList) {
    Note(typeIntoList ? "open the person list, type into it, Esc" : "open the person list, Esc");
    FTyped.reset();
    TDataLookupCombo* picker = Family().Picker();
    picker->SetFocus();
    Key(VK_DOWN);
    if (typeIntoList) {
      static const char16_t* const starts[] = {u"а", u"б", u"в", u"ж"};
      const char16_t* start = starts[Pick(4)];
      FParts.push_back([start] { Type(start); });
    }
    FParts.push_back([] { Key(VK_ESCAPE); });
  }

  // The model chooses a person first (one whose name no other person shares, so that the list
  // shows it once), then the walk finds it in the open list as a person does: to the top, down to
  // its place among the names in order, Enter. The next look sees the form hold that person and
  // the drop-down show the name.
  void ChoosePerson() {
    std::vector<int> candidates;
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      if (!FFamilies[f].IsPersons) continue;
      for (const auto& [id, row] : FRows[f]) {
        const auto& name = row.Values.at(u"full_name");
        if (name && Db.One(u"SELECT COUNT(*) FROM clients WHERE full_name = (SELECT full_name FROM "
                           u"clients WHERE id = " + IntToStr(id) + u")") == u"1")
          candidates.push_back(id);
      }
    }
    if (candidates.empty()) return TypeField();
    const int person = candidates[static_cast<size_t>(Pick(static_cast<int>(candidates.size())))];
    const int place = std::stoi(UTF8Encode(Db.One(
        u"SELECT COUNT(*) FROM clients WHERE full_name IS NULL OR full_name < (SELECT full_name "
        u"FROM clients WHERE id = " + IntToStr(person) + u")")));
    Note("choose person " + std::to_string(person) + " (" + PersonName(person) + ", place " +
         std::to_string(place) + ")");
    FTyped.reset();
    TDataLookupCombo* picker = Family().Picker();
    picker->SetFocus();
    Key(VK_DOWN);
    FParts.push_back([place] {
      InjectKey(VK_CONTROL, true);
      Key(VK_HOME);
      InjectKey(VK_CONTROL, false);
      for (int i = 0; i < place; ++i) Key(VK_DOWN);
      Key(VK_RETURN);
    });
    FEditing.Person = person;
    FCheckPicker = true;
  }

  // --- Stock movements -----------------------------------------------------------------------

  // A right click on a row of the articles list; the popup offers what the model allows (an exit
  // only with stock), and the walk takes one of the items it offers or closes it with Esc.
  void ArticlePopup() {
    TDataGrid* grid = frmArticles->DBAdvGrid1;
    const int rows = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
    if (rows <= 0) return;
    const int row = grid->FixedRows() + Pick(std::min(rows, 8));
    Note("right click on row " + std::to_string(row));
    const TPoint at = grid->ClientToScreen(CenterOf(grid->CellRect(1, row)));
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Right, true, at);
    InjectMouseButton(TMouseButtonId::Right, false, at);
    FParts.push_back([this] {
      TfrmArticles* list = frmArticles;
      if (!list->PopupMenu1->IsShowing()) return Fail("a right click on an article showed no menu");
      const int article = list->Articles->FieldByName(u"id")->AsInteger();
      // Only an administrator moves stock; a closed article takes no new movement.
      const bool closed = FRows[FArticles][article].Values[u"status"] == String(u"Closed");
      const bool admin = Administrator();
      const bool stock = admin && !closed && StockOf(article).value_or(0) > 0;
      if (list->N1->Enabled() != admin || list->N2->Enabled() != (admin && !closed) ||
          list->N3->Enabled() != stock)
        return Fail("the popup of article " + std::to_string(article) + " offers movements " +
                    (list->N1->Enabled() ? "list " : "") + (list->N2->Enabled() ? "entry " : "") +
                    (list->N3->Enabled() ? "exit" : "") + " where the stock is " +
                    UTF8Encode(ServerNumber(StockOf(article).value_or(0))));
      std::vector<TMenuItem*> offered;
      if (admin) offered.push_back(list->N1);
      if (admin && !closed) offered.push_back(list->N2);
      if (stock) offered.push_back(list->N3);
      const int choice = Pick(static_cast<int>(offered.size()) + 1);
      if (choice == static_cast<int>(offered.size())) {
        Note("Esc in the popup");
        Key(VK_ESCAPE);
        return;
      }
      TMenuItem* item = offered[static_cast<size_t>(choice)];
      Note("popup: " + UTF8Encode(item->Caption()) + " of article " + std::to_string(article));
      FArticle = article;
      FTyped.reset();
      if (item == list->N1) {
        FScreen = TScreen::Movements;
      } else {
        FScreen = TScreen::Movement;
        FMovementType = item == list->N2 ? u"IN" : u"OUT";
        FEditing = {};
        for (const TWalkField& field : MovementFields()) FEditing.Values[field.Column] = std::nullopt;
      }
      ClickAt(CenterOf(list->PopupMenu1->ItemScreenRect(item)));
    });
  }

  void OnMovement() {
    switch (Pick(13)) {
      case 0:
      case 1:
      case 2:
      case 3: TypeAField(MovementFields()); return;
      case 4: EmptyAField(MovementFields()); return;
      case 5:
        Note("Tab");
        FTyped.reset();
        Key(VK_TAB);
        return;
      case 6: EscInFocused(); return;
      case 7:
        Note("Esc in the note");
        FTyped.reset();
        frmArticleInOut->DBAdvMemo1->SetFocus();
        Key(VK_ESCAPE);
        return;
      case 8:
        Note("ОТКАЖИ");
        FScreen = TScreen::List;
        Click(frmArticleInOut->AdvGlowButton2);
        return;
      case 9:
        Note("the close box");
        FScreen = TScreen::List;
        frmArticleInOut->Close();
        return;
      default: ConfirmMovement(); return;
    }
  }

  // All of a field's text deleted: a price left empty is stored as none.
  void EmptyAField(const std::vector<TWalkField>& fields) {
    const TWalkField& field = fields[static_cast<size_t>(Pick(static_cast<int>(fields.size())))];
    TDataEdit* edit = field.Edit();
    Note("empty " + UTF8Encode(field.Column));
    if (!FTyped || FTyped->Column != field.Column) FTyped = TTyped{field.Column, FEditing.Values[field.Column]};
    FEditing.Values[field.Column] = std::nullopt;
    edit->SetFocus();
    Key(VK_END);
    const size_t length = edit->Text().size();
    for (size_t i = 0; i < length; ++i) Key(VK_BACK);
  }

  // A quantity of 0 or less is refused, and an exit beyond the stock; otherwise the movement is
  // stored (an exit negative) and the stock changes by it.
  void ConfirmMovement() {
    const TSend how = ChooseSend(true);
    FTyped.reset();
    const auto& typed = FEditing.Values[u"quantity"];
    const double quantity = typed ? std::stod(UTF8Encode(*typed)) : 0;
    const double stock = StockOf(FArticle).value_or(0);
    if (quantity <= 0) {
      Note("ПОТВРДИ the movement");
      FExpectedBox = u"Количината мора да е поголема од 0!!";
    } else if (FMovementType == u"OUT" && quantity > stock) {
      Note("ПОТВРДИ the movement");
      FExpectedBox = u"Количината е поголема од залихата!!";
    } else if (how == TSend::Refused) {
      // Nothing is stored, the stock stays, and the dialog keeps what was typed.
      Note(std::string(SendName(how)) + "ПОТВРДИ the movement");
      RefuseNext(u"article_in_out", u"INSERT");
    } else {
      Note(std::string(SendName(how)) + "ПОТВРДИ the movement");
      String& next = FNextId[u"article_in_out"];
      const int id = std::stoi(UTF8Encode(next));
      if (how == TSend::Killed) {
        KillProgramSession();
        FLostMovement = TLostMovement{id, FArticle, StockOf(FArticle), std::nullopt};
      } else if (how == TSend::DroppedAfter) {
        // The movement and the stock are written in one transaction: a cut after its INSERT
        // leaves nothing, a cut after its COMMIT leaves both.
        const bool committed = Chance(50);
        FRelay.DropAt(committed ? "COMMIT" : "INSERT", TDroppingRelay::AfterStatement);
        FLostMovement = TLostMovement{id, FArticle, StockOf(FArticle), committed};
      }
      const double moved = FMovementType == u"OUT" ? -quantity : quantity;
      FMovements[std::stoi(UTF8Encode(next))] =
          TWalkMovement{FArticle, moved, FEditing.Values[u"price"], FMovementType, FUser->Id};
      next = IntToStr(std::stoi(UTF8Encode(next)) + 1);
      SetStock(FArticle, StockSum(stock, moved));
      FScreen = TScreen::List;
    }
    Click(frmArticleInOut->AdvGlowButton1);
  }

  // After the boxes a lost line in the movement dialog brought: the movement and its stock are
  // stored together or not at all; a dialog left open holds a movement not stored.
  bool SettleLostMovement(TCustomForm* active) {
    const TLostMovement lost = *std::exchange(FLostMovement, std::nullopt);
    const bool stored = Db.One(u"SELECT COUNT(*) FROM article_in_out WHERE id = " +
                               IntToStr(lost.Id)) == u"1";
    if (lost.Stored) {
      const bool cut = FRelay.Dropped();
      Disarm();
      if (!cut) {
        Fail("the movement's confirm sent no statement for the relay to cut");
        return false;
      }
      if (stored != *lost.Stored) {
        Fail("the movement cut " + std::string(*lost.Stored ? "after" : "before") +
             " its commit is " + (stored ? "stored" : "not stored"));
        return false;
      }
    }
    if (!stored) {
      FMovements.erase(lost.Id);
      if (lost.Stock) {
        SetStock(lost.Article, *lost.Stock);
      } else {
        FStock.erase(lost.Article);
        FRows[FArticles][lost.Article].Values[u"quantity"] = std::nullopt;
      }
    }
    FNextId[u"article_in_out"] = NextIdOf(u"article_in_out");
    if (active == frmArticleInOut) {
      if (stored) {
        Fail("movement " + std::to_string(lost.Id) +
             " is stored, yet the dialog stays open on it: a second ПОТВРДИ would store it again");
        return false;
      }
      FScreen = TScreen::Movement;
    }
    return true;
  }

  // The movement list: an exit cannot be deleted; an entry is deleted when the question is
  // answered yes, and the stock goes down by it.
  void OnMovements() {
    TfrmPreviewArticleInOut* form = frmPreviewArticleInOut;
    switch (Pick(8)) {
      case 0:
      case 1:
      case 2: {
        const int id = form->ArticlesInOut->FieldByName(u"id")->AsInteger();
        auto movement = FMovements.find(id);
        if (movement == FMovements.end() || movement->second.Type != u"IN") {
          Note("delete movement " + std::to_string(id) + ", not an entry");
          FExpectedBox = u"Неможе да се избрише излез! Контактирајте техничко лице !";
        } else {
          const bool yes = Chance(60);
          Note("delete entry " + std::to_string(id) + (yes ? ", yes" : ", no"));
          FExpectedBox = u"Дали сте сигурни ?!";
          FAnswer = yes ? mrYes : mrNo;
          if (yes) {
            SetStock(FArticle, StockSum(StockOf(FArticle).value_or(0), -movement->second.Quantity));
            FMovements.erase(movement);
          }
        }
        Click(form->AdvGlowButton2);
        return;
      }
      case 3: {
        TDataGrid* grid = form->DBAdvGrid1;
        const int rows = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
        Note("click a movement");
        if (rows > 0)
          ClickAt(grid->ClientToScreen(
              CenterOf(grid->CellRect(1, grid->FixedRows() + Pick(std::min(rows, 8))))));
        return;
      }
      case 4:
      case 5: {
        const bool down = Chance(50);
        Note(down ? "in the movements: Down" : "in the movements: Up");
        form->DBAdvGrid1->SetFocus();
        Key(down ? VK_DOWN : VK_UP);
        return;
      }
      case 6:
        Note("ИЗЛЕЗ");
        FScreen = TScreen::List;
        Click(form->AdvGlowButton3);
        return;
      default:
        Note("the close box");
        FScreen = TScreen::List;
        form->Close();
        return;
    }
  }

  // An article's stock, which its row holds too.
  void SetStock(int article, double stock) {
    FStock[article] = stock;
    FRows[FArticles][article].Values[u"quantity"] = ServerNumber(stock);
  }

  std::optional<double> StockOf(int article) const {
    auto stock = FStock.find(article);
    if (stock == FStock.end()) return std::nullopt;
    return stock->second;
  }

  // --- The own data ------------------------------------------------------------------------

  // The user's own row, shown in edit: the fields take typing, which is never stored.
  void OpenOwnData() {
    Note("open the own data");
    FEditing = FRows[FMembersList][FUser->Id];
    FTyped.reset();
    FScreen = TScreen::OwnData;
    Click(frmMain->AdvGlowButton1);
  }

  void OnOwnData() {
    TfrmModifyOwnData* form = frmModifyOwnData;
    switch (Pick(12)) {
      case 0:
      case 1:
      case 2:
      case 3: TypeAField(OwnDataFields()); return;
      case 4: {
        // The user name is read-only: what is typed there goes nowhere.
        Note("type into the user name");
        FTyped.reset();
        form->DBAdvEdit3->SetFocus();
        Key(VK_END);
        Type(u"х1");
        return;
      }
      case 5: {
        auto& value = FEditing.Values[u"date_of_birth"];
        if (!value) return TypeAField(OwnDataFields());
        const int steps = 1 + Pick(3);
        const bool up = Chance(50);
        Note(std::string(up ? "Up" : "Down") + " x" + std::to_string(steps) +
             " in the day of the date of birth");
        if (!FTyped || FTyped->Column != u"date_of_birth") FTyped = TTyped{u"date_of_birth", value};
        form->AdvDBDateTimePicker2->SetFocus();
        Key(VK_HOME);
        for (int i = 0; i < DayField(); ++i) Key(VK_RIGHT);
        for (int i = 0; i < steps; ++i) Key(up ? VK_UP : VK_DOWN);
        value = StepDay(*value, up ? steps : -steps);
        return;
      }
      case 6:
        Note("Esc in the focused control");
        if (FTyped) FEditing.Values[FTyped->Column] = FTyped->Before;
        FTyped.reset();
        Key(VK_ESCAPE);
        return;
      case 7:
        Note("Tab");
        FTyped.reset();
        Key(VK_TAB);
        return;
      case 8:
        // The confirm is disabled: nothing happens, nothing is stored.
        Note("ПОТВРДИ on the own data");
        Click(form->AdvGlowButton1);
        return;
      case 9:
      case 10:
        Note("ОТКАЖИ");
        FScreen = TScreen::Main;
        Click(form->AdvGlowButton2);
        return;
      default:
        Note("the close box");
        FScreen = TScreen::Main;
        form->Close();
        return;
    }
  }

  // The own-data form shows the model's row of the user as typed, the user name, status,
  // membership date and type locked, the confirm disabled.
  bool CheckOwnData() {
    TfrmModifyOwnData* form = frmModifyOwnData;
    if (form->Users->State() != dsEdit || form->Users->FieldByName(u"id")->AsInteger() != FUser->Id) {
      Fail("the own-data form is not on the user's own row in edit");
      return false;
    }
    if (form->AdvGlowButton1->Enabled() || !form->DBAdvEdit3->ReadOnly() ||
        form->AdvDBComboBox1->Enabled() || form->AdvDBDateTimePicker1->Enabled() ||
        form->AdvDBComboBox2->Enabled()) {
      Fail("the own-data form lets the confirm, the user name, the status, the membership date "
           "or the type be used");
      return false;
    }
    std::vector<std::pair<const char16_t*, TControl*>> shown;
    for (const TWalkField& field : OwnDataFields()) shown.push_back({field.Column, field.Edit()});
    shown.push_back({u"username", form->DBAdvEdit3});
    for (const auto& [column, control] : shown) {
      const auto& value = FEditing.Values[column];
      const std::string due = value ? UTF8Encode(*value) : std::string();
      if (TextOf(control) != due) {
        Fail("the own-data form shows " + UTF8Encode(column) + " as \"" + TextOf(control) +
             "\" where \"" + due + "\" is due");
        return false;
      }
    }
    TField* born = form->Users->FieldByName(u"date_of_birth");
    const auto& value = FEditing.Values[u"date_of_birth"];
    const String held = born->IsNull() ? String(u"~") : SqlTime(born->AsDateTime());
    if (held != value.value_or(u"~")) {
      Fail("the own-data form holds the date of birth " + UTF8Encode(held) + " where " +
           UTF8Encode(value.value_or(u"~")) + " is due");
      return false;
    }
    return true;
  }

  // --- Task and team members ------------------------------------------------------------------

  TMembersForm* MembersForm() const {
    if (FFamily == FTeams) return frmTeamMembers;
    return frmTaskMembers;
  }
  TMyQuery* Assigned() const {
    if (FFamily == FTeams) return frmTeamMembers->TeamMembers;
    return frmTaskMembers->TaskMembers;
  }
  const char16_t* MembersTable() const { return FFamily == FTeams ? u"team_member" : u"task_member"; }

  // A right click on a task or a team, and its one item: the member form of that row.
  void MembersPopup() {
    TListForm* list = Family().List();
    TDataGrid* grid = list->DBAdvGrid1;
    TPopupMenu* menu = FFamily == FTeams ? frmTeams->PopupMenu1 : frmTasks->PopupMenu1;
    TMenuItem* item = FFamily == FTeams ? frmTeams->N1 : frmTasks->N1;
    const int rows = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
    if (rows <= 0) return;
    const int row = grid->FixedRows() + Pick(std::min(rows, 8));
    Note("right click on row " + std::to_string(row));
    const TPoint at = grid->ClientToScreen(CenterOf(grid->CellRect(1, row)));
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Right, true, at);
    InjectMouseButton(TMouseButtonId::Right, false, at);
    FParts.push_back([this, menu, item] {
      if (!menu->IsShowing()) return Fail("a right click on the grid showed no menu");
      if (!item->Enabled()) return Fail("the popup offers no members for a stored row");
      FOwner = ListQuery()->FieldByName(u"id")->AsInteger();
      Note("popup: members of " + std::to_string(FOwner));
      FSearch.clear();
      // A text left from before is emptied as the form opens: a change, and a search.
      if (!MembersForm()->Edit1->Text().empty()) FSearchedForms.insert(MembersForm());
      FScreen = TScreen::Members;
      ClickAt(CenterOf(menu->ItemScreenRect(item)));
    });
  }

  void OnMembers() {
    TMembersForm* form = MembersForm();
    switch (Pick(10)) {
      case 0:
      case 1: {
        static const char16_t* const texts[] = {u"", u"a", u"pe", u"ADM", u"boj", u"ар", u"zz"};
        const String text = texts[Pick(7)];
        Note("search \"" + UTF8Encode(text) + "\"");
        FSearch = text;
        if (form->Edit1->Text() != text) FSearchedForms.insert(form);
        form->Edit1->SetFocus();
        Key(VK_END);
        const size_t length = form->Edit1->Text().size();
        for (size_t i = 0; i < length; ++i) Key(VK_BACK);
        Type(text);
        return;
      }
      case 2:
      case 3: {
        const bool left = Chance(50);
        TDataGrid* grid = left ? form->DBAdvGrid1 : form->DBAdvGrid2;
        const int rows = grid->RowCount() - grid->FixedRows();
        Note(left ? "click a user" : "click a member");
        if (rows > 0)
          ClickAt(grid->ClientToScreen(
              CenterOf(grid->CellRect(1, grid->FixedRows() + Pick(std::min(rows, 8))))));
        return;
      }
      case 4:
      case 5: {
        const int user = form->Users->Active() && form->Users->RecordCount() > 0
                             ? form->Users->FieldByName(u"id")->AsInteger()
                             : 0;
        auto& rows = FMembers[MembersTable()];
        bool already = false;
        for (const auto& [id, member] : rows) already |= member == std::pair{FOwner, user};
        Note("Додај user " + std::to_string(user));
        if (user <= 0) {
          FExpectedBox = u"Одберете член!";
        } else if (already) {
          FExpectedBox = u"Членот е веќе додаден!";
        } else if (MemberChangeReachesServer("INSERT")) {
          String& next = FNextId[MembersTable()];
          rows[std::stoi(UTF8Encode(next))] = {FOwner, user};
          next = IntToStr(std::stoi(UTF8Encode(next)) + 1);
        }
        Click(form->AdvGlowButton1);
        return;
      }
      case 6:
      case 7: {
        const int id = Assigned()->RecordCount() > 0 ? Assigned()->FieldByName(u"id")->AsInteger() : 0;
        Note("Одстрани member " + std::to_string(id));
        if (id <= 0) {
          FExpectedBox = u"Одберете член!";
        } else if (MemberChangeReachesServer("DELETE")) {
          FMembers[MembersTable()].erase(id);
        }
        Click(form->AdvGlowButton2);
        return;
      }
      case 8:
        Note("ИЗЛЕЗ");
        FScreen = TScreen::List;
        Click(form->AdvGlowButton3);
        return;
      default:
        Note("the close box");
        FScreen = TScreen::List;
        form->Close();
        return;
    }
  }

  // The left list: the assignable users whose name, surname or user name holds the search text
  // (letter case aside); the right list: the owner's members.
  bool CheckMembers() {
    TMembersForm* form = MembersForm();
    auto lower = [](String text) {
      for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c >= u'А' && c <= u'Я') c = static_cast<char16_t>(c - u'А' + u'а');
      }
      return text;
    };
    std::multiset<std::string> dueUsers, dueMembers, listedUsers, listedMembers;
    const String search = lower(FSearch);
    // The users are the members list's rows as the model holds them: administrators and
    // regular users are offered, all of them until the form's search text first changes; from
    // then on those whose name, surname or user name holds the text (a NULL holds none, not
    // even the empty text).
    for (const auto& [userId, user] : FRows[FMembersList]) {
      const auto& type = user.Values.at(u"user_type");
      const String userName = user.Values.at(u"username").value_or(u"");
      auto holds = [&](const char16_t* column) {
        const auto& value = user.Values.at(column);
        return value && lower(*value).find(search) != String::npos;
      };
      if ((type == String(u"1") || type == String(u"2")) &&
          (!FSearchedForms.count(form) || holds(u"name") || holds(u"surname") || holds(u"username")))
        dueUsers.insert(UTF8Encode(userName));
      for (const auto& [id, member] : FMembers[MembersTable()])
        if (member == std::pair{FOwner, userId}) dueMembers.insert(UTF8Encode(userName));
    }
    auto listed = [](TDataGrid* grid, TDataSet* data, std::multiset<std::string>& into) {
      if (!data->Active() || data->RecordCount() == 0) return;
      for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        into.insert(UTF8Encode(grid->GetCellText(3, row)));
    };
    listed(form->DBAdvGrid1, form->Users, listedUsers);
    listed(form->DBAdvGrid2, Assigned(), listedMembers);
    auto joined = [](const std::multiset<std::string>& names) {
      std::string out;
      for (const std::string& name : names) out += name + "|";
      return out;
    };
    if (listedUsers != dueUsers || listedMembers != dueMembers) {
      Fail("the member form of " + std::to_string(FOwner) + " lists users " + joined(listedUsers) +
           " and members " + joined(listedMembers) + " where the model has " + joined(dueUsers) +
           " and " + joined(dueMembers));
      return false;
    }
    return true;
  }

  // --- The oracle ----------------------------------------------------------------------------

  bool Check() {
    TCustomForm* active = Screen->ActiveCustomForm();
    if (auto* box = dynamic_cast<TMessageForm*>(active)) {
      // Every box speaks Macedonian: a Latin word outside the marked technical detail is one the
      // person typed or one of the program's own, and so part of the box the model expects.
      const std::vector<std::string> foreign = ForeignWords(box->Message(), {FExpectedBox});
      if (!foreign.empty()) {
        Fail("a message box says \"" + UTF8Encode(box->Message()) + "\": \"" + foreign[0] +
             "\" is not Macedonian");
        return false;
      }
    }
    if (auto* box = dynamic_cast<TMessageForm*>(active); box && (FLost || FLostMovement)) {
      // What the person is told about a lost line: in Macedonian (no Latin letter), and that
      // the record is stored where the server ran it, or not where it rolled it back.
      const String message = box->Message();
      for (char16_t c : message)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
          Fail("after the lost connection a message box says \"" + UTF8Encode(message) +
               "\": not in Macedonian");
          return false;
        }
      std::optional<bool> known;
      // The row's statement runs in the post's transaction with its receipt: a line cut after
      // it, before the commit, leaves nothing stored.
      if (FLost && (FLost->Cut == TCut::Before || FLost->Cut == TCut::After ||
                    FLost->Cut == TCut::BehindLock))
        known = false;
      if (FLostMovement) known = FLostMovement->Stored;
      if (FLost && FLost->Cut == TCut::ForGood) {
        if (message != LostUnknownMessage) {
          Fail("with the line down for good a message box says \"" + UTF8Encode(message) + "\"");
          return false;
        }
        // The person reads it with what was typed still on the form's edits.
        if (!CheckShownFields()) return false;
      }
      if (known && (*known ? message != LostStoredMessage
                           : message != LostNotStoredMessage && message != LostNotStoredKeptMessage)) {
        Fail("after a line cut when the server had " +
             std::string(*known ? "stored the record" : "rolled the record back") +
             ", a message box says \"" + UTF8Encode(message) + "\"");
        return false;
      }
      FExpectedBox.clear();
      return true;
    }
    if (FLost && !SettleLostConnection(active)) return false;
    if (FLostMovement && !SettleLostMovement(active)) return false;
    if (auto* box = dynamic_cast<TMessageForm*>(active)) {
      const String expected = std::exchange(FExpectedBox, String());
      const bool prefix = std::exchange(FBoxIsPrefix, false);
      EndRefusal();
      if (std::exchange(FCutAtBox, false)) {
        const bool cut = FRelay.Dropped();
        Disarm();
        if (!cut) {
          Fail("no statement came for the relay to cut");
          return false;
        }
      }
      if (prefix ? box->Message().compare(0, expected.size(), expected) != 0 || expected.empty()
                 : box->Message() != expected) {
        Fail("a message box says \"" + UTF8Encode(box->Message()) + "\" where " +
             (expected.empty() ? std::string("none was due")
                               : "\"" + UTF8Encode(expected) + "\" was due"));
        return false;
      }
      return true;
    }
    EndRefusal();
    if (!FExpectedBox.empty()) {
      Fail("no message box showed where \"" + UTF8Encode(FExpectedBox) + "\" was due");
      return false;
    }
    if (!CheckStored()) return false;
    switch (FScreen) {
      case TScreen::Main:
        if (active != frmMain) return Wrong(active, "the main window");
        return true;
      case TScreen::List: {
        if (active != Family().List()) return Wrong(active, std::string("the list of ") + Family().Name);
        const auto key = std::exchange(FGridKey, std::nullopt);
        return CheckList() && (!key || CheckGridKey(*key));
      }
      case TScreen::Movement:
        if (active != frmArticleInOut) return Wrong(active, "the movement dialog");
        if (frmArticles->ArticlesInOut->State() != dsInsert) {
          Fail("the movement dialog is open but its movement is no longer new");
          return false;
        }
        // The quantity and the price show what was typed. No price shows empty, as it is stored
        // and listed; no quantity may show empty or as the 0 that confirming it refuses.
        for (const TWalkField& field : MovementFields()) {
          const std::string shown = TextOf(field.Edit());
          const auto& value = FEditing.Values[field.Column];
          if (!value && String(field.Column) == u"quantity" && (shown.empty() || shown == "0"))
            continue;
          const std::string due = value ? UTF8Encode(*value) : std::string();
          if (shown != due) {
            Fail("the movement's " + UTF8Encode(field.Column) + " shows \"" + shown + "\" where \"" +
                 due + "\" was due");
            return false;
          }
        }
        return true;
      case TScreen::Movements:
        if (active != frmPreviewArticleInOut) return Wrong(active, "the movement list");
        return CheckMovementList();
      case TScreen::Members:
        if (active != MembersForm()) return Wrong(active, "the member form");
        return CheckMembers();
      case TScreen::OwnData:
        if (active != frmModifyOwnData) return Wrong(active, "the own-data form");
        return CheckOwnData();
      case TScreen::Edit: {
        if (active != Family().Editor())
          return Wrong(active, std::string("the edit form of ") + Family().Name);
        const TDataSetState state = ListQuery()->State();
        const TDataSetState due = FEditingId == 0 ? dsInsert : dsEdit;
        if (state != due) {
          Fail(std::string("the edit form is open but its record is no longer ") +
               (due == dsInsert ? "new" : "being changed"));
          return false;
        }
        if (FEditingId != 0 && ListQuery()->FieldByName(u"id")->AsInteger() != FEditingId) {
          Fail("the edit form opened on record " + std::to_string(FEditingId) +
               " now edits record " +
               std::to_string(ListQuery()->FieldByName(u"id")->AsInteger()));
          return false;
        }
        if (std::exchange(FPinPresets, false) && !PinPresets()) return false;
        if (std::exchange(FCheckPicker, false)) {
          const std::string shown = TextOf(Family().Picker());
          const std::string due = PersonName(FEditing.Person);
          if (shown != due) {
            Fail("the person drop-down shows \"" + shown + "\" for person " +
                 std::to_string(FEditing.Person) + " (\"" + due + "\")");
            return false;
          }
          const int held = ListQuery()->FieldByName(u"client_id")->AsInteger();
          if (held != FEditing.Person) {
            Fail("the form holds person " + std::to_string(held) + " where person " +
                 std::to_string(FEditing.Person) + " was chosen");
            return false;
          }
        }
        return CheckShownValues();
      }
    }
    return true;
  }

  // A new row's times the program took as the form opened: from when "new" was pressed to now.
  bool PinPresets() {
    const String now = SqlTime(Now() + 1.0 / 86400);
    for (auto since = FEditing.Since.begin(); since != FEditing.Since.end();) {
      TField* field = ListQuery()->FieldByName(since->first);
      const String held = field->IsNull() ? String(u"~") : SqlTime(field->AsDateTime());
      const String from = SqlTime(since->second);
      if (held == u"~" || held < from || held > now) {
        Fail("the new row's " + UTF8Encode(since->first) + " is " + UTF8Encode(held) +
             " where a time from " + UTF8Encode(from) + " to " + UTF8Encode(now) + " was due");
        return false;
      }
      FEditing.Values[since->first] = held;
      since = FEditing.Since.erase(since);
    }
    return true;
  }

  // The edits, memos and value combos of the form show the model's values: a NULL shows empty,
  // an amount as its number.
  // The edits of the form show the model's values: a NULL shows empty, an amount as its number.
  bool CheckShownFields() {
    for (const TWalkField& field : Family().Fields) {
      const auto& value = FEditing.Values[field.Column];
      const std::string shown = TextOf(field.Edit());
      const std::string due = value ? UTF8Encode(*value) : std::string();
      if (field.Amount && value && !shown.empty()) {
        std::string plain;
        for (char c : shown)
          if (c != ',') plain += c;
        if (std::stod(plain) == std::stod(due)) continue;
      }
      if (shown != due) {
        Fail("the edit form shows " + UTF8Encode(field.Column) + " as \"" + shown + "\" where \"" +
             due + "\" is due");
        return false;
      }
    }
    return true;
  }

  bool CheckShownValues() {
    if (!CheckShownFields()) return false;
    auto differ = [this](const String& column, const std::string& shown, const std::string& due) {
      Fail("the edit form shows " + UTF8Encode(column) + " as \"" + shown + "\" where \"" + due +
           "\" is due");
      return false;
    };
    for (const TWalkControl& control : Family().Controls) {
      const auto& value = FEditing.Values[control.Column];
      if (control.Kind == TWalkKind::Choice) {
        std::string due;
        for (const TValueChoice& choice : control.Choices)
          if (value && choice.Stored == *value) due = UTF8Encode(choice.Word);
        const std::string shown = TextOf(control.Control());
        if (shown != due) return differ(control.Column, shown, due);
      } else if (control.Kind == TWalkKind::Date) {
        // A time the form set as it opened is pinned by PinPresets; NULL shows as the picker
        // chooses.
        if (!value || FEditing.Since.count(control.Column)) continue;
        const auto* picker = static_cast<TDataDatePicker*>(control.Control());
        const std::string shown = UTF8Encode(FormatDateTime(u"yyyy-mm-dd", picker->Date()));
        const std::string due = UTF8Encode(value->substr(0, 10));
        if (shown != due) return differ(control.Column, shown, due);
      } else if (control.Kind == TWalkKind::Memo) {
        std::string shown =
            UTF8Encode(static_cast<TDataMemo*>(control.Control())->Document()->Text());
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        const std::string due = value ? UTF8Encode(*value) : std::string();
        if (shown != due) return differ(control.Column, shown, due);
      }
    }
    return true;
  }

  bool Wrong(TCustomForm* active, const std::string& due) {
    std::string detail;
    if (active == Family().Editor()) {
      const TDataSetState state = ListQuery()->State();
      detail = state == dsInsert ? " (its record new)"
               : state == dsEdit ? " (its record in edit, id " +
                                       std::to_string(ListQuery()->FieldByName(u"id")->AsInteger()) + ")"
                                 : " (its record no longer new or in edit: the form edits nothing)";
    }
    Fail("the active form is \"" + UTF8Encode(active ? active->Caption() : String(u"none")) +
         "\"" + detail + " where " + due + " was due");
    return false;
  }

  std::string PersonName(int id) {
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      if (!FFamilies[f].IsPersons) continue;
      auto row = FRows[f].find(id);
      if (row == FRows[f].end()) return std::string();
      const auto& name = row->second.Values[u"full_name"];
      return name ? UTF8Encode(*name) : std::string();
    }
    return std::string();
  }

  // The stored rows of every family, as the server prints them, against the model.
  bool CheckStored() { return CheckFamiliesStored() && CheckStockStored() && CheckMembersStored(); }
  // The members of every task and team: id, owner and user.
  bool CheckMembersStored() {
    for (const char16_t* table : {u"task_member", u"team_member"}) {
      String due;
      for (const auto& [id, member] : FMembers[table])
        due += String(due.empty() ? u"" : u"|") + IntToStr(id) + u"/" + IntToStr(member.first) +
               u"/" + IntToStr(member.second);
      const String owner = table == std::u16string_view(u"task_member") ? u"task_id" : u"team_id";
      const String stored = Db.One(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, " + owner +
                                   u", user_id) ORDER BY id SEPARATOR '|') FROM " + table);
      if (stored != (due.empty() ? String(u"<null>") : due)) {
        Fail("the table " + UTF8Encode(table) + " holds\n    " + UTF8Encode(stored) +
             "\n  where the model holds\n    " + UTF8Encode(due));
        return false;
      }
    }
    return true;
  }
  // Every column of every row of each family's table, against the model: an unpinned time must
  // lie between its start and now, and is pinned to what is stored.
  bool CheckFamiliesStored() {
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      const TWalkFamily& family = FFamilies[f];
      const std::vector<String>& columns = FColumns[family.Table];
      String sql = u"SELECT GROUP_CONCAT(CONCAT_WS(CHAR(31 USING utf8mb4), id, IFNULL(client_id, '~')";
      if (!family.Picker) sql = u"SELECT GROUP_CONCAT(CONCAT_WS(CHAR(31 USING utf8mb4), id, '~'";
      // One collation for all (a password column has its own).
      for (const String& column : columns)
        sql += u", IFNULL(CAST(" + column + u" AS CHAR CHARACTER SET utf8mb4), '~') COLLATE utf8mb4_general_ci";
      sql += u") ORDER BY id SEPARATOR '\x1e') FROM " + String(family.Table) + u" WHERE " +
             family.Where;
      std::map<int, std::vector<String>> stored;
      for (const String& line : Split(Db.One(sql), u'\x1e')) {
        std::vector<String> cells = Split(line, u'\x1f');
        if (cells.size() != columns.size() + 2) {
          Fail(std::string("a row of ") + family.Name + " reads badly: " + UTF8Encode(line));
          return false;
        }
        stored[std::stoi(UTF8Encode(cells[0]))] = std::move(cells);
      }
      auto& rows = FRows[f];
      for (const auto& [id, cells] : stored)
        if (!rows.count(id)) {
          Fail(std::string("the table of ") + family.Name + " holds row " + std::to_string(id) +
               " (" + UTF8Encode(JoinCells(cells)) + ") which the model does not");
          return false;
        }
      const String now = SqlTime(Now() + 1.0 / 86400);
      for (auto& [id, row] : rows) {
        auto found = stored.find(id);
        if (found == stored.end()) {
          Fail(std::string("the table of ") + family.Name + " lacks row " + std::to_string(id) +
               " which the model holds");
          return false;
        }
        const std::vector<String>& cells = found->second;
        if (family.Picker && cells[1] != IntToStr(row.Person)) {
          Fail(std::string("row ") + std::to_string(id) + " of " + family.Name + " names person " +
               UTF8Encode(cells[1]) + " where the model has " + std::to_string(row.Person));
          return false;
        }
        for (size_t c = 0; c < columns.size(); ++c) {
          const String& column = columns[c];
          const String& cell = cells[c + 2];
          auto since = row.Since.find(column);
          if (since != row.Since.end()) {
            const String from = SqlTime(since->second);
            if (cell == u"~" || cell < from || cell > now) {
              Fail(std::string("row ") + std::to_string(id) + " of " + family.Name + " holds " +
                   UTF8Encode(column) + " = " + UTF8Encode(cell) + " where a time from " +
                   UTF8Encode(from) + " to " + UTF8Encode(now) + " was due");
              return false;
            }
            row.Values[column] = cell;
            row.Since.erase(since);
            continue;
          }
          auto value = row.Values.find(column);
          const String due = value != row.Values.end() && value->second ? *value->second : String(u"~");
          if (cell != due) {
            Fail(std::string("row ") + std::to_string(id) + " of " + family.Name + " holds " +
                 UTF8Encode(column) + " = \"" + UTF8Encode(cell) + "\" where the model has \"" +
                 UTF8Encode(due) + "\"");
            return false;
          }
        }
      }
    }
    return true;
  }
  static String JoinCells(const std::vector<String>& cells) {
    String text;
    for (const String& cell : cells) text += (text.empty() ? u"" : u"/") + cell;
    return text;
  }
  // A local time as the server prints a date-time column, to the second.
  static String SqlTime(TDateTime when) { return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", when); }
  // Each article's stock, and every movement: its article, quantity, price, type and who entered
  // it ("~" for NULL).
  bool CheckStockStored() {
    String due;
    for (const auto& [id, row] : FRows[FArticles]) {
      const auto stock = StockOf(id);
      due += String(due.empty() ? u"" : u"|") + IntToStr(id) + u"/" +
             (stock ? ServerNumber(*stock) : String(u"~"));
    }
    String stored = Db.One(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, IFNULL(quantity, '~')) "
                           u"ORDER BY id SEPARATOR '|') FROM article");
    if (stored != due) {
      Fail("the articles' stock is\n    " + UTF8Encode(stored) + "\n  where the model holds\n    " +
           UTF8Encode(due));
      return false;
    }
    due.clear();
    for (const auto& [id, movement] : FMovements)
      due += String(due.empty() ? u"" : u"|") + IntToStr(id) + u"/" +
             IntToStr(movement.Article) + u"/" + ServerNumber(movement.Quantity) + u"/" +
             (movement.Price ? *movement.Price : String(u"~")) + u"/" + movement.Type + u"/" +
             IntToStr(movement.By);
    stored = Db.One(u"SELECT GROUP_CONCAT(CONCAT_WS('/', id, article_id, quantity, "
                    u"IFNULL(price, '~'), type, added_by) ORDER BY id SEPARATOR '|') "
                    u"FROM article_in_out");
    if (stored != (due.empty() ? String(u"<null>") : due)) {
      Fail("the movements are\n    " + UTF8Encode(stored) + "\n  where the model holds\n    " +
           UTF8Encode(due));
      return false;
    }
    return true;
  }

  // The movement list shows the heading of its article, and the quantities and prices of the
  // model's movements of it (in any order; no price shows empty).
  bool CheckMovementList() {
    TfrmPreviewArticleInOut* form = frmPreviewArticleInOut;
    TWalkRow& article = FRows[FArticles][FArticle];
    const std::string heading =
        "Преглед за артикал - (" + UTF8Encode(article.Values[u"code"].value_or(u"")) + ") " +
        UTF8Encode(article.Values[u"title"].value_or(u""));
    if (TextOf(form->Label1) != heading) {
      Fail("the movement list's heading reads \"" + TextOf(form->Label1) + "\" where \"" +
           heading + "\" was due");
      return false;
    }
    std::multiset<std::string> due;
    for (const auto& [id, movement] : FMovements) {
      if (movement.Article != FArticle) continue;
      due.insert(ListedAmount(movement.Quantity) + " / " +
                 (movement.Price ? ListedAmount(std::stod(UTF8Encode(*movement.Price))) : ""));
    }
    std::multiset<std::string> listed;
    TDataGrid* grid = form->DBAdvGrid1;
    if (form->ArticlesInOut->RecordCount() > 0) {
      for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
        listed.insert(UTF8Encode(grid->GetCellText(2, row)) + " / " +
                      UTF8Encode(grid->GetCellText(3, row)));
    }
    if (listed != due) {
      std::string shown, model;
      for (const std::string& l : listed) shown += l + "|";
      for (const std::string& d : due) model += d + "|";
      Fail("the movement list of article " + std::to_string(FArticle) + " shows " + shown +
           " where the model has " + model);
      return false;
    }
    return true;
  }

  TWalkRow StoredRow(const TWalkFamily& family, const String& id) {
    TWalkRow row;
    if (family.Picker)
      row.Person = std::stoi(UTF8Encode(
          Db.One(u"SELECT IFNULL(client_id, 0) FROM " + String(family.Table) + u" WHERE id = " + id)));
    for (const String& column : FColumns[family.Table]) {
      const String value = Db.One(u"SELECT CONCAT(" + column + u") FROM " + family.Table +
                                  u" WHERE id = " + id);
      if (value == u"<null>") row.Values[column] = std::nullopt;
      else row.Values[column] = value;
    }
    return row;
  }

  // The list shows the model's rows (in any order) and sums their amounts in its footer.
  bool CheckList() {
    const TWalkFamily& family = Family();
    TDataGrid* grid = family.List()->DBAdvGrid1;
    const TWalkField& shown = family.Fields.front();
    std::multiset<std::string> due;
    double sum = 0;
    size_t listedRows = 0;
    for (const auto& [id, row] : FRows[FFamily]) {
      if (!Listed(FFamily, row)) continue;
      ++listedRows;
      auto value = row.Values.find(shown.Column);
      const bool present = value != row.Values.end() && value->second.has_value();
      if (shown.Amount) {
        const double amount = present ? std::stod(UTF8Encode(*value->second)) : 0;
        sum += amount;
        due.insert(present ? ListedAmount(amount) : std::string());
      } else {
        due.insert(present ? UTF8Encode(*value->second) : std::string());
      }
    }
    std::multiset<std::string> listed;
    const std::string column = GridColumn(grid, family.GridColumn);
    size_t from = 0;
    if (family.OrderBy) {
      // A long list draws only the rows on the screen: those are compared, place by place.
      const int records = grid->RowCount() - grid->FixedRows() - grid->FixedFooters();
      // An empty list shows one blank row.
      if (listedRows == 0 && records == 1 && ListQuery()->IsEmpty()) return true;
      if (records != static_cast<int>(listedRows)) {
        Fail(std::string("the list of ") + family.Name + " has " + std::to_string(records) +
             " rows where the model has " + std::to_string(listedRows));
        return false;
      }
      if (!CheckDrawnRows(ModelOrder(), "")) return false;
      listed = due;
    } else if (!due.empty() || !column.empty()) {
      for (;;) {
        const size_t bar = column.find('|', from);
        listed.insert(column.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
      }
    }
    if (listed != due) {
      std::string dueText;
      for (const std::string& d : due) dueText += d + "|";
      Fail(std::string("the list of ") + family.Name + " shows " + column +
           " where the model has " + dueText);
      return false;
    }
    if (FFamily == FArticles && !CheckStockColumn(grid)) return false;
    if (family.Footer) {
      char text[64];
      std::snprintf(text, sizeof text, "%.2f", sum);
      if (FooterText(grid) != text) {
        Fail(std::string("the footer of ") + family.Name + " shows " + FooterText(grid) +
             " where the model sums " + text);
        return false;
      }
    }
    return true;
  }

  // --- Paging through a long list ------------------------------------------------------------

  // A key pressed in a long list's grid: which, the model's place of the focused record before
  // it, and how many rows a person could read whole then.
  struct TGridKey {
    int Key;
    int Focus;
    int Readable;
  };

  // The ids of the list's rows in the list's order, latest date first (a NULL date last).
  std::vector<int> ModelOrder() {
    std::vector<std::pair<String, int>> keyed;
    for (const auto& [id, row] : FRows[FFamily]) {
      if (!Listed(FFamily, row)) continue;
      const auto& date = row.Values.at(Family().OrderBy);
      keyed.push_back({date.value_or(u""), id});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> ids;
    for (const auto& entry : keyed) ids.push_back(entry.second);
    return ids;
  }
  String OrderKey(int id) { return FRows[FFamily][id].Values.at(Family().OrderBy).value_or(u""); }
  // The place in the order of a record: among rows of the same date, the first.
  int PlaceOf(const std::vector<int>& order, int id) {
    // No record under the focus (an empty list).
    if (!FRows[FFamily].count(id)) return -1;
    const String key = OrderKey(id);
    for (size_t i = 0; i < order.size(); ++i)
      if (OrderKey(order[i]) == key) return static_cast<int>(i);
    return -1;
  }

  // The grid rows a person reads whole: from the top row down to the footer strip.
  static std::pair<int, int> WholeRows(TDataGrid* grid) {
    int bottom = grid->ClientHeight();
    if (grid->FloatingFooter() && grid->FloatingFooter()->Visible())
      bottom -= grid->FloatingFooter()->Height();
    int last = grid->TopRow() - 1;
    for (int r = grid->TopRow(); r < grid->RowCount() - grid->FixedFooters(); ++r) {
      const TRect cell = grid->CellRect(1, r);
      if (cell.Bottom <= cell.Top || cell.Bottom > bottom) break;
      last = r;
    }
    return {grid->TopRow(), last};
  }

  // Records of the same date stand in any order among themselves: the focus's own place is its
  // row's, when that row lies among the places of its record's date; else the date's first place
  // (and the check after the key finds the row out of place).
  TGridKey BeforeKey(int key) {
    TDataGrid* grid = Family().List()->DBAdvGrid1;
    const auto [top, last] = WholeRows(grid);
    const std::vector<int> order = ModelOrder();
    const int id = ListQuery()->FieldByName(u"id")->AsInteger();
    int focus = PlaceOf(order, id);
    const int row = grid->Row() - grid->FixedRows();
    if (focus >= 0 && row > focus && row < static_cast<int>(order.size()) &&
        OrderKey(order[static_cast<size_t>(row)]) == OrderKey(id))
      focus = row;
    return {key, focus, last - top + 1};
  }

  // After a key: the focused record is the one the model moved to (a page is the rows that could
  // be read whole), its row is read whole, every row read whole draws the model's record at its
  // place, and the scroll bar's thumb stands at the top, the bottom or between as the rows do.
  bool CheckGridKey(const TGridKey& before) {
    TDataGrid* grid = Family().List()->DBAdvGrid1;
    const std::vector<int> order = ModelOrder();
    const int count = static_cast<int>(order.size());
    if (count == 0 || before.Focus < 0) return true;
    int due = before.Focus;
    switch (before.Key) {
      case 0: due = before.Focus + 1; break;
      case 1: due = before.Focus - 1; break;
      case 2: due = before.Focus + before.Readable; break;
      case 3: due = before.Focus - before.Readable; break;
      case 4: due = count - 1; break;
      default: due = 0; break;
    }
    due = std::clamp(due, 0, count - 1);
    const int id = ListQuery()->FieldByName(u"id")->AsInteger();
    const auto [top, last] = WholeRows(grid);
    std::string where = " (record " + std::to_string(id) + " on row " + std::to_string(grid->Row()) +
                        ", rows " + std::to_string(top) + ".." + std::to_string(last) +
                        " read whole, " + std::to_string(before.Readable) + " before the key)";
    if (PlaceOf(order, id) != PlaceOf(order, order[static_cast<size_t>(due)])) {
      Fail("the focus is on record " + std::to_string(id) + " at place " +
           std::to_string(PlaceOf(order, id)) + " where the model moved it from place " +
           std::to_string(before.Focus) + " to place " + std::to_string(due) + where);
      return false;
    }
    const int fixed = grid->FixedRows();
    if (grid->Row() < top || grid->Row() > last || grid->Row() - fixed != due) {
      Fail("the focused record's row is not read whole in its place" + where);
      return false;
    }
    if (!CheckDrawnRows(order, where)) return false;
    SCROLLINFO bar{};
    bar.fMask = SIF_ALL;
    GetScrollInfo(grid->Handle(), SB_VERT, &bar);
    if (last - top + 1 < count) {
      const bool atTop = top == fixed, atBottom = last - fixed == count - 1;
      const int bottomPos = bar.nMax - std::max<int>(static_cast<int>(bar.nPage), 1) + 1;
      const bool ok = atTop ? bar.nPos == bar.nMin
                      : atBottom ? bar.nPos == bottomPos
                                 : bar.nPos > bar.nMin && bar.nPos < bottomPos;
      if (!ok) {
        Fail("the thumb stands at " + std::to_string(bar.nPos) + " of " + std::to_string(bar.nMin) +
             ".." + std::to_string(bottomPos) + " where the rows are at the " +
             (atTop ? "top" : atBottom ? "bottom" : "middle") + where);
        return false;
      }
    }
    return true;
  }

  // Each row read whole in a long list draws the record at its place in the model's order (of
  // records with the same date, any).
  bool CheckDrawnRows(const std::vector<int>& order, const std::string& where) {
    TDataGrid* grid = Family().List()->DBAdvGrid1;
    const auto [top, last] = WholeRows(grid);
    const int count = static_cast<int>(order.size());
    const TWalkField& shown = Family().Fields.front();
    for (int r = top; r <= last; ++r) {
      const int place = r - grid->FixedRows();
      if (place >= count) {
        Fail("row " + std::to_string(r) + " is read whole though the model has " +
             std::to_string(count) + " records" + where);
        return false;
      }
      const std::string drawn = UTF8Encode(grid->GetCellText(Family().GridColumn + 1, r));
      bool found = false;
      for (int p = PlaceOf(order, order[static_cast<size_t>(place)]);
           p < count && OrderKey(order[static_cast<size_t>(p)]) == OrderKey(order[static_cast<size_t>(place)]);
           ++p) {
        const auto& value = FRows[FFamily][order[static_cast<size_t>(p)]].Values.at(shown.Column);
        const std::string text = !value ? std::string()
                                 : shown.Amount ? ListedAmount(std::stod(UTF8Encode(*value)))
                                                : UTF8Encode(*value);
        found |= text == drawn;
      }
      if (!found) {
        Fail("row " + std::to_string(r) + " draws \"" + drawn + "\" where the model has record " +
             std::to_string(order[static_cast<size_t>(place)]) + where);
        return false;
      }
    }
    return true;
  }

  // The articles list shows each article's stock ("" for none) and no popup left open.
  bool CheckStockColumn(TDataGrid* grid) {
    if (frmArticles->PopupMenu1->IsShowing()) {
      Fail("the articles' popup menu is still showing");
      return false;
    }
    std::multiset<std::string> due, listed;
    for (const auto& [id, row] : FRows[FArticles]) {
      const auto stock = StockOf(id);
      due.insert(UTF8Encode(row.Values.at(u"title").value_or(u"")) + " / " +
                 (stock ? ListedAmount(*stock) : std::string()));
    }
    for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
      listed.insert(UTF8Encode(grid->GetCellText(2, row)) + " / " +
                    UTF8Encode(grid->GetCellText(3, row)));
    if (listed != due) {
      std::string shown, model;
      for (const std::string& l : listed) shown += l + "|";
      for (const std::string& d : due) model += d + "|";
      Fail("the articles list shows " + shown + " where the model has " + model);
      return false;
    }
    return true;
  }

  static std::vector<String> Split(const String& text, char16_t separator) {
    std::vector<String> parts;
    if (text.empty() || text == u"<null>" || text == u"<none>") return parts;
    size_t from = 0;
    for (;;) {
      const size_t at = text.find(separator, from);
      parts.push_back(text.substr(from, at == String::npos ? String::npos : at - from));
      if (at == String::npos) return parts;
      from = at + 1;
    }
  }

  // What typing into the focused edit put over: its column and its value when it took the focus.
  struct TTyped {
    String Column;
    std::optional<String> Before;
  };

  std::mt19937 FRandom;
  unsigned FSeed = 0;
  int FStepsLeft = 0;
  std::vector<TWalkFamily> FFamilies;
  std::map<size_t, std::map<int, TWalkRow>> FRows;
  // Every column of each table but the id and the person, in the table's order.
  std::map<String, std::vector<String>> FColumns;
  // Who logged in.
  const TSeedUser* FUser = &Admin;
  std::map<String, String> FNextId;
  size_t FFamily = 0;
  TScreen FScreen = TScreen::Main;
  TWalkRow FEditing;
  int FEditingId = 0;
  std::optional<TTyped> FTyped;
  String FExpectedBox;
  TModalResult FAnswer = mrOk;  // how the walk answers the next message box
  bool FCheckPicker = false;
  bool FPinPresets = false;
  std::optional<TGridKey> FGridKey;
  // A record confirmed over a lost line: its family, its id and how the line went.
  enum class TCut {
    Killed,      // the session killed before the confirm
    After,       // cut by the relay after the server ran it: stored
    Before,      // cut before the server saw it: not stored
    ForGood,     // cut after the server ran it, with no reconnect: stored, not known to the program
    BehindLock,  // sent behind another session's lock and cut: not stored once the program ends it
  };
  struct TLost {
    size_t Family;
    int Id;
    TCut Cut;
    // A changed row as it was stored before the change; none for a new row.
    std::optional<TWalkRow> Before = std::nullopt;
  };
  std::optional<TLost> FLost;
  // The other session holding a lock on a table while a confirm is sent behind it.
  std::optional<TOtherSession> FLocker;
  // A movement confirmed over a lost line: its id, its article, the stock before it, and whether
  // the server is known to have stored it (a cut after its commit) or not (after its insert).
  struct TLostMovement {
    int Id;
    int Article;
    // The stock before: none for an article that never had a movement, whose column stays NULL.
    std::optional<double> Stock;
    std::optional<bool> Stored;
  };
  std::optional<TLostMovement> FLostMovement;
  // The relay the program's line runs through; whether a trigger refuses the next post, and
  // whether the box due then is known by its beginning only.
  TDroppingRelay FRelay;
  bool FRefusing = false;
  bool FBoxIsPrefix = false;
  // A cut whose box is due: the relay is disarmed once it shows.
  bool FCutAtBox = false;
  // The stock and movements: each article's stock (absent while NULL), every movement by id, the
  // articles' family, and the article and direction of the dialog or list open.
  std::map<int, double> FStock;
  std::map<int, TWalkMovement> FMovements;
  size_t FArticles = 0;
  int FArticle = 0;
  String FMovementType;
  // The members: the users the member forms offer, each assignment table's rows by id (owner,
  // user), the tasks' and teams' families, and the owner and search of the member form open.
  std::map<String, std::map<int, std::pair<int, int>>> FMembers;
  size_t FTasks = 0, FTeams = 0, FMembersList = 0;
  int FOwner = 0;
  std::set<TMembersForm*> FSearchedForms;
  String FSearch;
  std::deque<std::function<void()>> FParts;
  std::vector<std::string> FTrail;
  std::string FFailure;
};

}  // namespace apptest

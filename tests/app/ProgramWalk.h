// A seeded random walk through the program's lists and edit forms, in process on the headless
// back end against the test server. Each step does what a person might: open a list, start a new
// row or change the current one, type into a field, Tab, Esc in a control with its drop-down
// open or closed, choose a person, confirm, cancel, the close box, move in the grid. Before every
// step an oracle compares the program with a model of the tables the walk touches: the database
// holds exactly the model's rows (no other row changed, nothing typed lost without a cancel asked
// for), the active form is the one the model expects, a list shows the model's rows and its
// footer the model's sum, and every message box is one the model expects, in Macedonian.
//
// The walk is driven by script steps: each step schedules the next one before it acts, so the
// next step runs inside whatever modal form the action opens.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/FormTestSupport.h"
#include "tests/app/ProgramWalkFamilies.h"

namespace apptest {

// A row as the model keeps it: the person it names (0 for none) and its typed fields, which are
// absent while NULL.
struct TWalkRow {
  int Person = 0;
  std::map<String, std::optional<String>> Values;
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
  std::string whole = plain.substr(0, point);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return grouped + plain.substr(point);
}

class TProgramWalk : public TFormTest {
 public:
  // The rows every walk starts from: three persons, two donations received, one given, one cost,
  // and one row of each titled list, all stamped by the administrator.
  void Seed() {
    Db.Exec(u"INSERT INTO clients (id, full_name, address, created_by) VALUES "
            u"(1, 'Ана Дарителка', 'Скопје', 1), (2, 'Бојан Примач', 'Битола', 1), "
            u"(3, 'Вера Фактурска', 'Охрид', 1)");
    Db.Exec(u"INSERT INTO payment (id, client_id, payment_date, amount, added_by, type) VALUES "
            u"(1, 1, '2024-01-05 10:00:00', 200, 1, 1), "
            u"(2, 2, '2024-01-06 10:00:00', 4500.75, 1, 1), "
            u"(42, 3, '2024-01-07 10:00:00', 150, 1, 2)");
    Db.Exec(u"INSERT INTO cost (id, client_id, invoice_no, invoice_date, amount, added_by) VALUES "
            u"(1, 2, 'Ф-1/24', '2024-02-01 00:00:00', 4500.75, 1)");
    Db.Exec(u"INSERT INTO event (id, title, event_date, status, created_by) VALUES "
            u"(1, 'Собрание', '2024-03-01 10:00:00', 'Active', 1)");
    Db.Exec(u"INSERT INTO news (id, title, status, created_by) VALUES (1, 'Вест', 'Active', 1)");
    Db.Exec(u"INSERT INTO task (id, title, status, created_by, created_on) VALUES "
            u"(1, 'Задача', 'Active', 1, '2024-03-01 10:00:00')");
    Db.Exec(u"INSERT INTO team (id, title, status, created_by) VALUES (1, 'Тим', 'Active', 1)");
    Db.Exec(u"INSERT INTO article (id, title, code, quantity, added_by, status) VALUES "
            u"(1, 'Артикал', 'А-1', 0, 1, 'Active')");
    FFamilies = WalkFamilies();
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      const TWalkFamily& family = FFamilies[f];
      auto& rows = FRows[f];
      const String sql = u"SELECT GROUP_CONCAT(id ORDER BY id) FROM " + String(family.Table) +
                         u" WHERE " + family.Where;
      for (const String& id : Split(Db.One(sql), u','))
        rows[std::stoi(UTF8Encode(id))] = StoredRow(family, id);
      String& next = FNextId[family.Table];
      const int max = std::stoi(UTF8Encode(Db.One(u"SELECT MAX(id) FROM " + String(family.Table))));
      if (next.empty() || std::stoi(UTF8Encode(next)) <= max) next = IntToStr(max + 1);
    }
  }

  // Runs the walk of one seed: logs in as the administrator and takes the steps. The failure
  // names the seed and the steps that led to it.
  void Walk(unsigned seed, int steps) {
    FRandom.seed(seed);
    FSeed = seed;
    FStepsLeft = steps;
    Seed();
    LogIn(Admin.UserName, Admin.Password);
    Next();
    Application->Run();
    if (!FFailure.empty()) {
      std::string trail;
      for (const std::string& step : FTrail) trail += "\n  " + step;
      ADD_FAILURE() << "seed " << seed << ", step " << FTrail.size() << ": " << FFailure
                    << "\nsteps:" << trail;
    }
  }

 private:
  enum class TScreen { Main, List, Edit };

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
    if (!Check()) {
      Application->Terminate();
      return;
    }
    --FStepsLeft;
    Next();
    if (auto* box = dynamic_cast<TMessageForm*>(Screen->ActiveCustomForm())) {
      Note("answer the box");
      TMessageButton* button = box->ButtonFor(mrOk);
      if (!button) button = box->Buttons().front();
      Click(button);
      return;
    }
    switch (FScreen) {
      case TScreen::Main: OnMain(); break;
      case TScreen::List: OnList(); break;
      case TScreen::Edit: OnEdit(); break;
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

  void OnMain() {
    std::vector<size_t> openable;
    for (size_t f = 0; f < FFamilies.size(); ++f) openable.push_back(f);
    FFamily = openable[static_cast<size_t>(Pick(static_cast<int>(openable.size())))];
    Note(std::string("open the list of ") + Family().Name);
    FScreen = TScreen::List;
    if (Family().MenuItem >= 0) Click(MenuItem(Family().MenuItem));
    else Click(frmMain->AdvGlowButton2);
  }

  void OnList() {
    TListForm* list = Family().List();
    switch (Pick(10)) {
      case 0:
      case 1: {
        Note("new");
        FEditing = {};
        for (const TWalkField& field : Family().Fields) FEditing.Values[field.Column] = std::nullopt;
        FEditingId = 0;
        FScreen = TScreen::Edit;
        FTyped.reset();
        Click(list->AdvGlowButton1);
        return;
      }
      case 2:
      case 3: {
        const int id = list->ListQuery()->FieldByName(u"id")->AsInteger();
        Note("change record " + std::to_string(id));
        if (id <= 0) {
          FExpectedBox = Family().ChangeWarning;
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
      default: {
        static const char* const names[] = {"Down", "Up", "Page Down", "Page Up", "Ctrl+End",
                                            "Ctrl+Home"};
        static const uint16_t keys[] = {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_END, VK_HOME};
        const int k = Pick(6);
        Note(std::string("in the grid: ") + names[k]);
        list->DBAdvGrid1->SetFocus();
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
    switch (Pick(picker ? 16 : 11)) {
      case 0:
      case 1:
      case 2: TypeField(); return;
      case 3:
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
      case 8: Confirm(); return;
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
      case 11: EscInClosedPicker(); return;
      case 12: LookAndEsc(false); return;
      case 13: LookAndEsc(true); return;
      default: ChoosePerson(); return;
    }
  }

  void TypeField() {
    const auto& fields = Family().Fields;
    const TWalkField& field = fields[static_cast<size_t>(Pick(static_cast<int>(fields.size())))];
    TDataEdit* edit = field.Edit();
    String text;
    if (field.Amount) {
      text = IntToStr(1 + Pick(99999));
    } else {
      static const char16_t* const words[] = {u"Ново", u"Промена", u"Ф-", u"Запис", u"Ж"};
      text = String(words[Pick(5)]) + IntToStr(Pick(1000));
    }
    Note("type " + UTF8Encode(text) + " into " + UTF8Encode(field.Column));
    if (!FTyped || FTyped->Column != field.Column) FTyped = TTyped{field.Column, FEditing.Values[field.Column]};
    FEditing.Values[field.Column] = field.Amount ? ServerNumber(std::stod(UTF8Encode(text))) : text;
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
    FTyped.reset();
    control->SetFocus();
    // A value list is opened first now and then, so that Esc closes an open list.
    if (auto* combo = dynamic_cast<TDataValueCombo*>(control); combo && Chance(50)) {
      Note("open a value list, Esc");
      Key(VK_F4);
      FParts.push_back([this, combo] {
        if (!combo->DroppedDown()) Fail("F4 did not open the value list");
        Key(VK_ESCAPE);
      });
      return;
    }
    Note("Esc in a " + UTF8Encode(control->ClassName()));
    Key(VK_ESCAPE);
  }

  void Confirm() {
    Note("ПОТВРДИ");
    TEditForm* form = Family().Editor();
    FTyped.reset();
    if (Family().Picker && FEditing.Person < 1) {
      FExpectedBox = Family().NoPerson;
      Click(form->AdvGlowButton1);
      return;
    }
    int id = FEditingId;
    if (id == 0) {
      String& next = FNextId[Family().Table];
      id = std::stoi(UTF8Encode(next));
      next = IntToStr(id + 1);
    }
    FRows[FFamily][id] = FEditing;
    FScreen = TScreen::List;
    Click(form->AdvGlowButton1);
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

  // A person chosen from the open list with the arrow keys and Enter; the model takes the key the
  // form now holds, and the next look sees the drop-down show that person's name.
  void ChoosePerson() {
    const int moves = Pick(4);
    Note("choose a person (" + std::to_string(moves) + " down)");
    FTyped.reset();
    TDataLookupCombo* picker = Family().Picker();
    picker->SetFocus();
    Key(VK_DOWN);
    FParts.push_back([moves] {
      for (int i = 0; i < moves; ++i) Key(VK_DOWN);
      Key(VK_RETURN);
    });
    FParts.push_back([this] {
      TDataSet* list = ListQuery();
      if (list->State() == dsInsert || list->State() == dsEdit)
        FEditing.Person = list->FieldByName(u"client_id")->AsInteger();
      FCheckPicker = true;
    });
  }

  // --- The oracle ----------------------------------------------------------------------------

  bool Check() {
    TCustomForm* active = Screen->ActiveCustomForm();
    if (auto* box = dynamic_cast<TMessageForm*>(active)) {
      const String expected = std::exchange(FExpectedBox, String());
      if (box->Message() != expected) {
        Fail("a message box says \"" + UTF8Encode(box->Message()) + "\" where " +
             (expected.empty() ? std::string("none was due")
                               : "\"" + UTF8Encode(expected) + "\" was due"));
        return false;
      }
      return true;
    }
    if (!FExpectedBox.empty()) {
      Fail("no message box showed where \"" + UTF8Encode(FExpectedBox) + "\" was due");
      return false;
    }
    if (!CheckStored()) return false;
    switch (FScreen) {
      case TScreen::Main:
        if (active != frmMain) return Wrong(active, "the main window");
        return true;
      case TScreen::List:
        if (active != Family().List()) return Wrong(active, std::string("the list of ") + Family().Name);
        return CheckList();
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
        if (std::exchange(FCheckPicker, false)) {
          const std::string shown = TextOf(Family().Picker());
          const std::string due = PersonName(FEditing.Person);
          if (shown != due) {
            Fail("the person drop-down shows \"" + shown + "\" for person " +
                 std::to_string(FEditing.Person) + " (\"" + due + "\")");
            return false;
          }
        }
        return true;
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
  bool CheckStored() {
    for (size_t f = 0; f < FFamilies.size(); ++f) {
      const TWalkFamily& family = FFamilies[f];
      String due;
      for (const auto& [id, row] : FRows[f]) {
        if (!due.empty()) due += u"|";
        due += RowText(family, id, row);
      }
      const String stored = Db.One(u"SELECT GROUP_CONCAT(" + RowSql(family) + u" ORDER BY id " +
                                   u"SEPARATOR '|') FROM " + family.Table + u" WHERE " +
                                   family.Where);
      if (stored != (due.empty() ? String(u"<null>") : due)) {
        Fail(std::string("the table of ") + family.Name + " holds\n    " + UTF8Encode(stored) +
             "\n  where the model holds\n    " + UTF8Encode(due));
        return false;
      }
    }
    return true;
  }
  // One row as CONCAT_WS prints it: id, person, the typed fields, the who-stamp ("~" for NULL).
  static String RowSql(const TWalkFamily& family) {
    String sql = u"CONCAT_WS('/', id";
    if (family.Picker) sql += u", IFNULL(client_id, '~')";
    for (const TWalkField& field : family.Fields)
      sql += u", IFNULL(" + String(field.Column) + u", '~')";
    return sql + u", IFNULL(" + family.Stamp + u", '~'))";
  }
  static String RowText(const TWalkFamily& family, int id, const TWalkRow& row) {
    String text = IntToStr(id);
    if (family.Picker) text += u"/" + IntToStr(row.Person);
    for (const TWalkField& field : family.Fields) {
      auto value = row.Values.find(field.Column);
      text += u"/" + (value != row.Values.end() && value->second ? *value->second : String(u"~"));
    }
    return text + u"/1";
  }
  TWalkRow StoredRow(const TWalkFamily& family, const String& id) {
    TWalkRow row;
    if (family.Picker)
      row.Person = std::stoi(UTF8Encode(
          Db.One(u"SELECT IFNULL(client_id, 0) FROM " + String(family.Table) + u" WHERE id = " + id)));
    for (const TWalkField& field : family.Fields) {
      const String value = Db.One(u"SELECT " + String(field.Column) + u" FROM " + family.Table +
                                  u" WHERE id = " + id);
      if (value == u"<null>") row.Values[field.Column] = std::nullopt;
      else row.Values[field.Column] = value;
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
    for (const auto& [id, row] : FRows[FFamily]) {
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
    if (!due.empty() || !column.empty()) {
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
  std::map<String, String> FNextId;
  size_t FFamily = 0;
  TScreen FScreen = TScreen::Main;
  TWalkRow FEditing;
  int FEditingId = 0;
  std::optional<TTyped> FTyped;
  String FExpectedBox;
  bool FCheckPicker = false;
  std::deque<std::function<void()>> FParts;
  std::vector<std::string> FTrail;
  std::string FFailure;
};

}  // namespace apptest

// The lists and edit forms the program walk (ProgramWalk.h) goes through: for each, its forms,
// the main window's item that opens it, its table, the fields the walk types into, its person
// drop-down, the controls it presses Esc in, and how its grid shows the rows.
#pragma once

#include <functional>
#include <vector>

#include "app/StatusChoices.h"
#include "tests/app/FormTestSupport.h"

namespace apptest {

// One typed field of an edit form: the edit, its column and whether it holds an amount, with
// the least and the most the walk types into it; a text field's size in characters (0 for an
// amount), which the edit lets no longer text past.
struct TWalkField {
  std::function<TDataEdit*()> Edit;
  const char16_t* Column;
  bool Amount = false;
  int Least = 1;
  int Most = 99999;
  int Size = 0;
};

// A control of an edit form that is not a one-line edit: a memo typed at its end, a date picker
// whose day is stepped with the arrow keys, or a value combo chosen from its open list.
enum class TWalkKind { Memo, Date, Choice };
struct TWalkControl {
  TWalkKind Kind;
  const char16_t* Column;
  std::function<TWinControl*()> Control;
  std::vector<TValueChoice> Choices = {};
};

// A value a new row starts with: a fixed text, or (Value null) the local time the row was begun.
struct TWalkPreset {
  const char16_t* Column;
  const char16_t* Value;
};

// A list with its edit form, as the walk sees it.
struct TWalkFamily {
  const char* Name;
  std::function<TListForm*()> List;
  std::function<TEditForm*()> Editor;
  int MenuItem;           // the main window's item that opens the list
  const char16_t* Table;  // the table and the condition of the rows the list owns
  const char16_t* Where;
  const char16_t* Stamp;  // the who-stamp column
  std::vector<TWalkField> Fields;
  // The when-stamp column, the values a new row starts with, and the memos, dates and value
  // combos the walk types into.
  const char16_t* When = u"created_on";
  std::vector<TWalkPreset> Presets = {};
  std::vector<TWalkControl> Controls = {};
  // The date column the list is ordered by, latest first; the walk follows the focus and the
  // rows drawn through Page keys in such a list.
  const char16_t* OrderBy = nullptr;
  // The person drop-down and the warning its empty choice gives on confirm; none without one.
  std::function<TDataLookupCombo*()> Picker = nullptr;
  const char16_t* NoPerson = nullptr;
  // Controls the walk presses Esc in without typing into them (dates, memos, value combos).
  std::function<std::vector<TWinControl*>()> Others = nullptr;
  // The grid column that shows the first field, and whether the grid sums it in a footer.
  int GridColumn = 0;
  bool Footer = false;
  const char16_t* ChangeWarning = u"";
  // Persons: the rows the drop-downs of the other lists offer.
  bool IsPersons = false;
  // Members: the program's users, whose user names the server keeps apart (a confirm of a name
  // another member holds is refused) and whom the task and team member forms offer.
  bool IsUsers = false;
};

inline std::vector<TWalkFamily> WalkFamilies() {
  auto paymentForm = [](int type) -> TPaymentEditForm* {
    if (type == 1) return frmAddEditPayment;
    return frmAddEditPaymentOUT;
  };
  auto payments = [&](int type) {
    TWalkFamily f{type == 1 ? "payments_in" : "payments_out",
                  [type]() -> TListForm* {
                    if (type == 1) return frmPayment;
                    return frmPaymentOUT;
                  },
                  [=]() -> TEditForm* { return paymentForm(type); },
                  type == 1 ? 6 : 7,
                  u"payment",
                  type == 1 ? u"type = 1" : u"type = 2",
                  u"added_by",
                  {{[=] { return paymentForm(type)->DBAdvEdit1; }, u"amount", true}}};
    f.When = u"added_on";
    f.Presets = {{u"payment_date", nullptr}, {u"type", type == 1 ? u"1" : u"2"}};
    f.Controls = {{TWalkKind::Date, u"payment_date", [=]() -> TWinControl* {
                     return paymentForm(type)->AdvDBDateTimePicker1;
                   }},
                  {TWalkKind::Memo, u"note",
                   [=]() -> TWinControl* { return paymentForm(type)->DBAdvMemo1; }}};
    f.OrderBy = u"payment_date";
    f.Picker = [=] { return paymentForm(type)->AdvDBLookupComboBox1; };
    f.NoPerson = type == 1 ? u"Одберете донатор!" : u"Одберете за кого е донацијата!";
    f.Others = [=]() -> std::vector<TWinControl*> {
      return {paymentForm(type)->AdvDBDateTimePicker1, paymentForm(type)->DBAdvMemo1};
    };
    f.GridColumn = 2;
    f.Footer = true;
    f.ChangeWarning = u"Одберете донација за промена!";
    return f;
  };
  TWalkFamily costs{"costs",
                    [] { return static_cast<TListForm*>(frmCosts); },
                    [] { return static_cast<TEditForm*>(frmAddEditCost); },
                    8,
                    u"cost",
                    u"1",
                    u"added_by",
                    {{[] { return frmAddEditCost->DBAdvEdit1; }, u"amount", true},
                     {[] { return frmAddEditCost->DBAdvEdit2; }, u"invoice_no", false, 1, 99999, 25}}};
  costs.When = u"added_on";
  costs.Presets = {{u"invoice_date", nullptr}};
  costs.Controls = {
      {TWalkKind::Date, u"invoice_date", []() -> TWinControl* { return frmAddEditCost->AdvDBDateTimePicker1; }},
      {TWalkKind::Memo, u"note", []() -> TWinControl* { return frmAddEditCost->DBAdvMemo1; }}};
  costs.OrderBy = u"invoice_date";
  costs.Picker = [] { return frmAddEditCost->AdvDBLookupComboBox1; };
  costs.NoPerson = u"Одберете издавач на фактура!";
  costs.Others = []() -> std::vector<TWinControl*> {
    return {frmAddEditCost->AdvDBDateTimePicker1, frmAddEditCost->DBAdvMemo1};
  };
  costs.GridColumn = 3;
  costs.Footer = true;
  costs.ChangeWarning = u"Одберете донација за промена!";
  TWalkFamily events{"events",
                     [] { return static_cast<TListForm*>(frmEvents); },
                     [] { return static_cast<TEditForm*>(frmAddEditEvent); },
                     0,
                     u"event",
                     u"1",
                     u"created_by",
                     {{[] { return frmAddEditEvent->DBAdvEdit1; }, u"title", false, 1, 99999, 255}}};
  events.Presets = {{u"event_date", nullptr}, {u"status", u"Active"}};
  events.Controls = {
      {TWalkKind::Choice, u"status", []() -> TWinControl* { return frmAddEditEvent->AdvDBComboBox1; },
       RecordStatuses},
      {TWalkKind::Date, u"event_date", []() -> TWinControl* { return frmAddEditEvent->AdvDBDateTimePicker1; }},
      {TWalkKind::Memo, u"description", []() -> TWinControl* { return frmAddEditEvent->DBAdvMemo1; }}};
  events.Others = []() -> std::vector<TWinControl*> {
    return {frmAddEditEvent->AdvDBComboBox1, frmAddEditEvent->AdvDBDateTimePicker1,
            frmAddEditEvent->DBAdvMemo1};
  };
  events.GridColumn = 1;
  events.ChangeWarning = u"Одберете настан за промена!";
  TWalkFamily news{"news",
                   [] { return static_cast<TListForm*>(frmNews); },
                   [] { return static_cast<TEditForm*>(frmAddEditNews); },
                   1,
                   u"news",
                   u"1",
                   u"created_by",
                   {{[] { return frmAddEditNews->DBAdvEdit1; }, u"title", false, 1, 99999, 255}}};
  news.Presets = {{u"status", u"Active"}};
  news.Controls = {
      {TWalkKind::Choice, u"status", []() -> TWinControl* { return frmAddEditNews->AdvDBComboBox1; },
       RecordStatuses},
      {TWalkKind::Memo, u"description", []() -> TWinControl* { return frmAddEditNews->DBAdvMemo1; }}};
  news.Others = []() -> std::vector<TWinControl*> {
    return {frmAddEditNews->AdvDBComboBox1, frmAddEditNews->DBAdvMemo1};
  };
  news.GridColumn = 0;
  news.ChangeWarning = u"Одберете новост за промена!";
  TWalkFamily persons{"persons",
                      [] { return static_cast<TListForm*>(frmClients); },
                      [] { return static_cast<TEditForm*>(frmAddEditClient); },
                      -1,
                      u"clients",
                      u"1",
                      u"created_by",
                      {{[] { return frmAddEditClient->DBAdvEdit1; }, u"full_name", false, 1, 99999, 201},
                       {[] { return frmAddEditClient->DBAdvEdit2; }, u"address", false, 1, 99999, 200},
                       {[] { return frmAddEditClient->DBAdvEdit3; }, u"city", false, 1, 99999, 100},
                       {[] { return frmAddEditClient->DBAdvEdit6; }, u"phone", false, 1, 99999, 50},
                       {[] { return frmAddEditClient->DBAdvEdit5; }, u"email", false, 1, 99999, 100},
                       {[] { return frmAddEditClient->DBAdvEdit7; }, u"unique_private_no", false, 1,
                        99999, 20},
                       {[] { return frmAddEditClient->DBAdvEdit4; }, u"bank_name", false, 1, 99999, 100},
                       {[] { return frmAddEditClient->DBAdvEdit8; }, u"bank_account_no", false, 1, 99999,
                        50},
                       {[] { return frmAddEditClient->DBAdvEdit9; }, u"bank_account_name", false, 1,
                        99999, 100}}};
  persons.Presets = {{u"date_of_birth", nullptr}, {u"member_from", nullptr}, {u"active", u"1"},
                     {u"user_type", u"2"}};
  persons.Controls = {{TWalkKind::Choice, u"active",
                       []() -> TWinControl* { return frmAddEditClient->AdvDBComboBox1; },
                       {{u"Active", u"1"}, {u"Not Active", u"2"}}}};
  persons.GridColumn = 1;
  persons.ChangeWarning = u"Одберете лице за промена!";
  persons.IsPersons = true;
  // Tasks, teams and articles: a titled record each (an article also has its code).
  auto titled = [](const char* name, std::function<TListForm*()> list,
                   std::function<TEditForm*()> editor, int item, const char16_t* table,
                   const char16_t* stamp, std::vector<TWalkField> fields, int gridColumn,
                   const char16_t* warning, std::function<std::vector<TWinControl*>()> others,
                   std::vector<TValueChoice> statuses) {
    TWalkFamily f{name, list, editor, item, table, u"1", stamp, std::move(fields)};
    f.Presets = {{u"status", u"Active"}};
    f.Controls = {{TWalkKind::Choice, u"status", [others] { return others()[0]; }, std::move(statuses)},
                  {TWalkKind::Memo, u"description", [others] { return others()[1]; }}};
    f.GridColumn = gridColumn;
    f.ChangeWarning = warning;
    f.Others = std::move(others);
    return f;
  };
  TWalkFamily tasks = titled(
      "tasks", [] { return static_cast<TListForm*>(frmTasks); },
      [] { return static_cast<TEditForm*>(frmAddEditTask); }, 2, u"task", u"created_by",
      {{[] { return frmAddEditTask->DBAdvEdit1; }, u"title", false, 1, 99999, 255}}, 1,
      u"Одберете задача за промена!",
      []() -> std::vector<TWinControl*> {
        return {frmAddEditTask->AdvDBComboBox1, frmAddEditTask->DBAdvMemo1};
      },
      RecordStatuses);
  tasks.Presets.push_back({u"created_on", nullptr});
  TWalkFamily teams = titled(
      "teams", [] { return static_cast<TListForm*>(frmTeams); },
      [] { return static_cast<TEditForm*>(frmAddEditTeam); }, 5, u"team", u"created_by",
      {{[] { return frmAddEditTeam->DBAdvEdit1; }, u"title", false, 1, 99999, 255}}, 0,
      u"Одберете тим за промена!",
      []() -> std::vector<TWinControl*> {
        return {frmAddEditTeam->AdvDBComboBox1, frmAddEditTeam->DBAdvMemo1};
      },
      {{u"Active", u"Active"}, {u"Closed", u"Closed"}});
  TWalkFamily articles = titled(
      "articles", [] { return static_cast<TListForm*>(frmArticles); },
      [] { return static_cast<TEditForm*>(frmAddEditArticle); }, 3, u"article", u"added_by",
      {{[] { return frmAddEditArticle->DBAdvEdit1; }, u"title", false, 1, 99999, 255},
       {[] { return frmAddEditArticle->DBAdvEdit2; }, u"code", false, 1, 99999, 20}},
      1, u"Одберете артикал за промена!", []() -> std::vector<TWinControl*> {
        return {frmAddEditArticle->AdvDBComboBox1, frmAddEditArticle->DBAdvMemo1};
      },
      {{u"Active", u"Active"}, {u"Closed", u"Closed"}});
  articles.When = u"added_on";
  articles.Presets.push_back({u"added_on", nullptr});
  // The members: a new one is an active regular user; the type cannot be changed.
  TWalkFamily users{"members",
                    [] { return static_cast<TListForm*>(frmUsers); },
                    [] { return static_cast<TEditForm*>(frmAddEditUser); },
                    4,
                    u"users",
                    u"1",
                    u"created_by",
                    {{[] { return frmAddEditUser->DBAdvEdit1; }, u"name", false, 1, 99999, 100},
                     {[] { return frmAddEditUser->DBAdvEdit2; }, u"surname", false, 1, 99999, 100},
                     {[] { return frmAddEditUser->DBAdvEdit3; }, u"username", false, 1, 99999, 100},
                     {[] { return frmAddEditUser->DBAdvEdit4; }, u"password", false, 1, 99999, 100},
                     {[] { return frmAddEditUser->DBAdvEdit5; }, u"email", false, 1, 99999, 100},
                     {[] { return frmAddEditUser->DBAdvEdit6; }, u"phone", false, 1, 99999, 50},
                     {[] { return frmAddEditUser->DBAdvEdit7; }, u"address", false, 1, 99999, 200}}};
  users.Presets = {{u"date_of_birth", nullptr}, {u"member_from", nullptr}, {u"created_on", nullptr},
                   {u"active", u"1"}, {u"user_type", u"2"}};
  users.Controls = {
      {TWalkKind::Choice, u"active", []() -> TWinControl* { return frmAddEditUser->AdvDBComboBox1; },
       {{u"Active", u"1"}, {u"Not Active", u"2"}, {u"Close", u"3"}}},
      {TWalkKind::Date, u"member_from",
       []() -> TWinControl* { return frmAddEditUser->AdvDBDateTimePicker1; }},
      {TWalkKind::Date, u"date_of_birth",
       []() -> TWinControl* { return frmAddEditUser->AdvDBDateTimePicker2; }}};
  users.Others = []() -> std::vector<TWinControl*> {
    return {frmAddEditUser->AdvDBComboBox1, frmAddEditUser->AdvDBDateTimePicker1,
            frmAddEditUser->AdvDBDateTimePicker2};
  };
  users.GridColumn = 1;
  users.ChangeWarning = u"Одберете корисник за промена!";
  users.IsUsers = true;
  return {payments(1), payments(2), costs, events, news, persons, tasks, teams, articles, users};
}

// The own-data form's fields that take typing (the user name is read-only: typing there changes
// nothing), and its date of birth; none of it is ever stored.
inline std::vector<TWalkField> OwnDataFields() {
  return {{[] { return frmModifyOwnData->DBAdvEdit1; }, u"name", false, 1, 99999, 100},
          {[] { return frmModifyOwnData->DBAdvEdit2; }, u"surname", false, 1, 99999, 100},
          {[] { return frmModifyOwnData->DBAdvEdit4; }, u"password", false, 1, 99999, 100},
          {[] { return frmModifyOwnData->DBAdvEdit5; }, u"email", false, 1, 99999, 100},
          {[] { return frmModifyOwnData->DBAdvEdit6; }, u"phone", false, 1, 99999, 50},
          {[] { return frmModifyOwnData->DBAdvEdit7; }, u"address", false, 1, 99999, 200}};
}

// The stock-movement dialog's typed fields: a quantity small enough that exits beyond the stock
// and a quantity of 0 come up, and a price.
inline std::vector<TWalkField> MovementFields() {
  return {{[] { return frmArticleInOut->DBAdvEdit2; }, u"quantity", true, 0, 30},
          {[] { return frmArticleInOut->DBAdvEdit1; }, u"price", true, 1, 9999}};
}

}  // namespace apptest

// A value typed into the data-bound grid after the person leaves the cell the ways a person
// does (a click on another row or column, Tab, a click on another control, Esc) or the form
// posts the record while the editor is open: it reaches the field of the record it was typed
// into, or, given up, leaves every record as it was; a number its field cannot take is refused
// with a message and kept in the editor, and nothing else is lost.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {
namespace {

String NameOfRow(const TDS::TRow& row) {
  return String(reinterpret_cast<const char16_t*>(row[1].Bytes.data()));
}

double AmountOfRow(const TDS::TRow& row) {
  double value = 0;
  std::memcpy(&value, row[2].Bytes.data(), sizeof value);
  return value;
}

class DBGridEditLeave : public DBGridTest {
 public:
  DBGridEditLeave() {
    Application->OnException = [this](TObject*, const Exception& e) { Errors.push_back(e.Message()); };
    Other = new uitest::TTestEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(520, 10, 120, 21);
  }
  ~DBGridEditLeave() override { Application->OnException = nullptr; }

  void ClickCell(int ACol, int ARow) {
    const TRect r = Grid->CellRect(ACol, ARow);
    const TPoint at = Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    RunScript();
    Script().AdvanceBy(1000);
    RunScript();
    Step();
  }
  // Every stored record but `except` (0-based) still holds what it was filled with.
  void ExpectOthersUntouched(size_t except) {
    for (size_t i = 0; i < Data.Rows().size(); ++i) {
      if (i == except) continue;
      EXPECT_EQ(IdOf(Data.Rows()[i]), static_cast<int>(i) + 1) << i;
      EXPECT_EQ(NameOfRow(Data.Rows()[i]), u"Запис " + IntToStr(static_cast<int>(i) + 1)) << i;
      EXPECT_DOUBLE_EQ(AmountOfRow(Data.Rows()[i]), (i + 1) * 10.5) << i;
    }
  }

  uitest::TTestEdit* Other = nullptr;
  std::vector<String> Errors;
};

// One row of a table test: a fresh grid of its own.
class DBGridEditLeaveCase : public DBGridEditLeave {
  void TestBody() override {}
};

TEST(DBGridEditLeaveWays, TheTypedNameReachesItsOwnRecordHoweverTheCellIsLeft) {
  struct TCase {
    const char* Name;
    DBAdvGrid::TEditPostMode Mode;
    std::function<void(DBGridEditLeave&)> Leave;
  };
  const auto clickRow5 = [](DBGridEditLeave& t) { t.ClickCell(2, 5); };
  const auto clickOther = [](DBGridEditLeave& t) {
    t.Click(t.Other);
    t.RunScript();
    t.Step();
  };
  const auto tab = [](DBGridEditLeave& t) {
    t.Grid->SetOptions(t.Grid->Options() + TGridOptions{goTabs});
    t.Press(VK_TAB);
  };
  const TCase cases[] = {
      {"cell mode, a click on another row", DBAdvGrid::TEditPostMode::epCell, clickRow5},
      {"row mode, a click on another row", DBAdvGrid::TEditPostMode::epRow, clickRow5},
      {"cell mode, Tab", DBAdvGrid::TEditPostMode::epCell, tab},
      {"cell mode, a click on another control", DBAdvGrid::TEditPostMode::epCell, clickOther},
      {"row mode, a click on another control", DBAdvGrid::TEditPostMode::epRow, clickOther},
      {"row mode, a click on the amount of the same row", DBAdvGrid::TEditPostMode::epRow,
       [](DBGridEditLeave& t) { t.ClickCell(3, 3); }},
      {"row mode, Enter then the amount typed and Up", DBAdvGrid::TEditPostMode::epRow,
       [](DBGridEditLeave& t) {
         t.Press(VK_RETURN);
         t.Grid->SetCol(3);
         t.TypeInto(u"77.25");
         t.Press(VK_UP);
       }},
      {"row mode, a click on another control then back on another row",
       DBAdvGrid::TEditPostMode::epRow,
       [&](DBGridEditLeave& t) {
         clickOther(t);
         t.Grid->SetFocus();
         t.RunScript();
         t.ClickCell(2, 6);
       }},
  };
  for (bool sequenced : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (sequenced ? ", sequenced" : ", not sequenced"));
      DBGridEditLeaveCase t;
      t.OpenEditable(40, c.Mode, sequenced);
      t.ClickCell(2, 3);
      t.TypeInto(u"Ѓорѓи Ќосе");
      c.Leave(t);
      if (t.Data.State() != dsBrowse) {
        // Row by row the record waits for the row change; the field holds the text by now.
        EXPECT_EQ(t.Data.State(), dsEdit);
        EXPECT_EQ(t.Data.FieldByName(u"id")->AsInteger(), 3);
        EXPECT_EQ(t.Data.FieldByName(u"name")->AsString(), u"Ѓорѓи Ќосе");
        t.Data.Post();
      }
      ASSERT_EQ(t.Data.Rows().size(), 40u);
      EXPECT_EQ(NameOfRow(t.Data.Rows()[2]), u"Ѓорѓи Ќосе");
      t.ExpectOthersUntouched(2);
      EXPECT_TRUE(t.Errors.empty());
    }
  }
}

// The form's save shortcut posts the dataset while the grid's editor still has the focus (a
// turn of the wheel leaves it open too): the record is stored with what is typed in the editor.
TEST(DBGridEditLeaveWays, APostWhileTheEditorIsOpenStoresTheTypedText) {
  for (bool sequenced : {true, false}) {
    for (auto mode : {DBAdvGrid::TEditPostMode::epCell, DBAdvGrid::TEditPostMode::epRow}) {
      SCOPED_TRACE(std::string(mode == DBAdvGrid::TEditPostMode::epCell ? "cell mode" : "row mode") +
                   (sequenced ? ", sequenced" : ", not sequenced"));
      DBGridEditLeaveCase t;
      t.OpenEditable(40, mode, sequenced);
      t.ClickCell(2, 3);
      t.TypeInto(u"Ѓорѓи Ќосе");
      InjectMouseWheel(-WHEEL_DELTA, t.Grid->ClientToScreen({100, 100}));
      t.RunScript();
      ASSERT_TRUE(t.Grid->EditorMode());
      ASSERT_EQ(t.Data.State(), dsEdit);
      t.Data.Post();
      t.RunScript();
      ASSERT_EQ(t.Data.Rows().size(), 40u);
      EXPECT_EQ(NameOfRow(t.Data.Rows()[2]), u"Ѓорѓи Ќосе");
      t.ExpectOthersUntouched(2);
      EXPECT_TRUE(t.Errors.empty());
    }
  }
}

TEST(DBGridEditLeaveWays, ARowByRowNumberReachesItsField) {
  struct TCase {
    const char* Name;
    int Col;
    String Typed;
    std::vector<uint16_t> Keys;
  };
  const TCase cases[] = {
      {"a whole number, Enter then Down", 1, u"77", {VK_RETURN, VK_DOWN}},
      {"a whole number, Down", 1, u"77", {VK_DOWN}},
      {"a decimal number, Enter then Down", 3, u"77.25", {VK_RETURN, VK_DOWN}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DBGridEditLeaveCase t;
    t.OpenEditable(10, DBAdvGrid::TEditPostMode::epRow, true);
    t.ClickCell(c.Col, 3);
    t.TypeInto(c.Typed);
    for (uint16_t key : c.Keys) t.Press(key);
    EXPECT_EQ(t.Data.State(), dsBrowse);
    const TDS::TRow& stored = t.Data.Rows()[2];
    if (c.Col == 1) {
      EXPECT_EQ(IdOf(stored), 77);
    } else {
      EXPECT_DOUBLE_EQ(AmountOfRow(stored), 77.25);
    }
    EXPECT_EQ(NameOfRow(stored), u"Запис 3");
    EXPECT_TRUE(t.Errors.empty());
  }
}

TEST_F(DBGridEditLeave, EscGivesTheEditUpAndLeavesEveryRecordAsItWas) {
  OpenEditable(10, DBAdvGrid::TEditPostMode::epRow, true);
  ClickCell(2, 4);
  TypeInto(u"Откажано");
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_EQ(Shown(2, 4), u"Запис 4");
  ClickCell(2, 7);
  ExpectOthersUntouched(size_t(-1));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBGridEditLeave, ANumberTheFieldCannotTakeIsReportedAndKeptForCorrection) {
  struct TCase {
    const char* Name;
    DBAdvGrid::TEditPostMode Mode;
    int Col;
    String Typed;
  };
  const TCase cases[] = {
      {"cell mode, too big for a whole number", DBAdvGrid::TEditPostMode::epCell, 1, u"99999999999"},
      {"cell mode, a lone minus", DBAdvGrid::TEditPostMode::epCell, 3, u"-"},
      {"row mode, too big for a whole number", DBAdvGrid::TEditPostMode::epRow, 1, u"99999999999"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Data.Close();
    Data.ClearRows();
    Errors.clear();
    OpenEditable(6, c.Mode, true);
    ClickCell(c.Col, 2);
    TypeInto(c.Typed);
    Press(VK_RETURN);
    EXPECT_EQ(Errors.size(), 1u) << "the refusal is said once";
    // The editor is open on the same cell with what was typed, to be corrected.
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Grid->Col(), c.Col);
    if (Grid->InplaceEditor()) {
      EXPECT_EQ(UTF8Encode(Grid->InplaceEditor()->Text()), UTF8Encode(c.Typed));
    }
    // Nothing was stored; Esc gives the edit up (row by row the field's edit first, then the
    // record) and every record is as it was.
    for (int esc = 0; esc < 3 && (Grid->EditorMode() || Data.State() != dsBrowse); ++esc)
      Press(VK_ESCAPE);
    EXPECT_EQ(Data.State(), dsBrowse);
    EXPECT_EQ(Errors.size(), 1u) << "giving up says nothing more";
    ExpectOthersUntouched(size_t(-1));
    Grid->SetDataSource(nullptr);
  }
}

}  // namespace
}  // namespace dbgridtest

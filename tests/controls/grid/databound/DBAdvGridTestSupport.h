// A data-bound grid on a shown form over a scripted dataset of numbered records, and the checks
// every paging test runs after each step: the string grid's invariants, the row count, the
// current row, what each visible row shows, the buffer size and that no flag is left set.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"
#include "tests/support/ScriptedDataSet.h"

namespace dbgridtest {

using TDS = TScriptedDataSet;

class TTestDBGrid : public TDBAdvGrid {
 public:
  explicit TTestDBGrid(TComponent* owner) : TDBAdvGrid(owner) {}
  using TCustomControl::Canvas;
  using TDBAdvGrid::DrawCell;
  using TComponent::SetDesigning;
};

// Records numbered from 1: id, a Cyrillic name and an amount of id * 10.5.
inline TDS::TRow NumberedRow(int id) {
  return {TDS::Cell(int32_t{id}), TDS::WideText(u"Запис " + IntToStr(id)),
          TDS::Cell(double(id) * 10.5)};
}

inline int IdOf(const TDS::TRow& row) {
  int32_t id = 0;
  std::memcpy(&id, row[0].Bytes.data(), 4);
  return id;
}

inline double AmountOf(const TDS::TRow& row) {
  double value = 0;
  std::memcpy(&value, row[2].Bytes.data(), sizeof value);
  return value;
}

class DBGridTest : public uitest::TUiTest {
 public:
  static constexpr int kShownRows = 15;

  DBGridTest() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 700, 640);
    Grid = new TTestDBGrid(Form);
    Grid->SetParent(Form);
    Grid->SetScrollBars(ssNone);
    Grid->AutoRemoveColumns = false;
    // 15 whole data rows under the header, inside the grid's two-pixel frame.
    Grid->SetBounds(10, 10, 480, 23 * (kShownRows + 1) + 4);
    Form->Show();
    Source.SetDataSet(&Data);
  }
  ~DBGridTest() override {
    Grid->SetDataSource(nullptr);
    Data.Close();
  }

  void Fill(int count) {
    for (int i = 1; i <= count; ++i) Data.AddRow(NumberedRow(i));
  }
  void Open() {
    Grid->SetDataSource(&Source);
    Data.Open();
  }
  // The text the grid shows in a display cell.
  String Shown(int ACol, int ARow) { return Grid->GetCellText(ACol, ARow); }

  // An editing test's checks after each key; a fixture may add its own.
  virtual void Step() { Check(); }
  // The grid over `records` rows, editable, focused on column 2, the record not yet in edit.
  void OpenEditable(int records, DBAdvGrid::TEditPostMode mode, bool sequenced) {
    Fill(records);
    Data.Sequenced = sequenced;
    Grid->EditPostMode = mode;
    Grid->SetOptions(Grid->Options() << goEditing);
    Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
    Grid->SetCol(2);
    Step();
  }
  void Press(uint16_t key) {
    Key(key);
    RunScript();
    Step();
  }
  // Opens the editor on the focused cell and replaces its text with what is typed.
  void TypeInto(const String& text) {
    Press(VK_F2);
    ASSERT_TRUE(Grid->EditorMode()) << "no editor opened";
    InjectKey(VK_CONTROL, true);
    Key('A');
    InjectKey(VK_CONTROL, false);
    Type(text);
    RunScript();
    Step();
  }

  // The checks of every step.
  void Check() {
    SCOPED_TRACE("data-bound grid invariants");
    advgridtest::CheckGridInvariants(Grid);
    const TDBGridFlags& flags = Grid->Flags();
    EXPECT_FALSE(flags.AnyTransientSet()) << "a flag was left set";
    EXPECT_FALSE(Data.ControlsDisabled());
    if (!Data.Active()) return;
    const int footer = Grid->HasFooterRow() ? 1 : 0;
    int count = static_cast<int>(Data.Rows().size());
    if (Data.State() == dsInsert) ++count;
    EXPECT_EQ(Grid->RowCount(), Grid->FixedRows() + std::max(count, 1) + footer);
    const int visible = Grid->VisibleRows();
    EXPECT_EQ(Grid->DataLink()->BufferCount(), visible + 1);
    if (Data.State() != dsBrowse) return;
    if (Grid->DataSetType() == DBAdvGrid::TDataSetType::dtSequenced && Data.RecNo() > 0) {
      EXPECT_EQ(Grid->Row(), Data.RecNo() + Grid->FixedRows() - 1);
      // The current record is at its row's place in the buffer window.
      EXPECT_LE(Grid->Row() - Grid->TopRow(), Grid->DataLink()->ActiveRecord());
    }
    // Every visible data row shows its own record: rows taller than the default leave fewer
    // on the screen, the whole ones and the one the bottom edge cuts.
    const int first = Grid->FixedRows();
    const int onScreen = std::min(visible, Grid->WholeRowsFrom(Grid->TopRow()) + 1);
    const int end = std::min(Grid->TopRow() + onScreen, Grid->RowCount() - footer);
    for (int r = Grid->TopRow(); r < end; ++r) {
      const int index = Grid->DataSetType() == DBAdvGrid::TDataSetType::dtSequenced
                            ? r - first
                            : -1;
      if (index < 0 || index >= static_cast<int>(Data.Rows().size())) continue;
      EXPECT_EQ(Shown(1, r), IntToStr(IdOf(Data.Rows()[index]))) << "row " << r;
    }
  }

  TForm* Form = nullptr;
  TTestDBGrid* Grid = nullptr;
  TDS Data{nullptr, {{u"id", ftInteger}, {u"name", ftWideString, 40}, {u"amount", ftFloat}}};
  TDataSource Source{nullptr};
};

}  // namespace dbgridtest

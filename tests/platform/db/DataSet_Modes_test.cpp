// Uni-directional and block-read datasets, opening while loading, temporary states, RecNo and
// the holders of fields hearing of their removal.
#include <gtest/gtest.h>

#include "tests/support/ScriptedDataSet.h"

namespace {

// The mode is set during construction, so it is in force before a link is attached or the dataset
// is opened.
class TForwardOnly : public TScriptedDataSet {
 public:
  explicit TForwardOnly(std::vector<TColumn> columns) : TScriptedDataSet(nullptr, std::move(columns)) {
    SetUniDirectional(true);
  }
};

std::vector<TColumn> ModeColumns() { return {{u"ID", ftInteger}}; }

// IDs run from 1 to `count`, so a record's ID equals its number.
void FillRows(TScriptedDataSet& ds, int count) {
  for (int i = 1; i <= count; ++i) ds.AddRow({TScriptedDataSet::Cell(int32_t{i})});
}

TEST(DataSetModes, UniDirectionalReadsForwardOnlyWithOneBuffer) {
  TForwardOnly ds(ModeColumns());
  FillRows(ds, 4);
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TDataLink grid;
  grid.SetDataSource(&source);
  // Asks for far more than the dataset grants: the window stays at one slot.
  grid.SetBufferCount(10);
  ds.Open();
  EXPECT_EQ(ds.Slots(), 1) << "no window for a cursor that cannot go back";
  int sum = 0;
  // Each of the four records is visited once: 1 + 2 + 3 + 4 = 10.
  for (; !ds.Eof(); ds.Next()) sum += ds.FieldByName(u"ID")->AsInteger();
  EXPECT_EQ(sum, 10);
  try {
    ds.Prior();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Operation not allowed on a unidirectional dataset");
  }
  EXPECT_THROW(ds.Last(), EDatabaseError);
}

TEST(DataSetModes, BlockReadKeepsTheLinksQuietUntilItEnds) {
  TScriptedDataSet ds(nullptr, ModeColumns());
  FillRows(ds, 8);
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  std::vector<std::string> log;
  TLogLink link("link", log);
  link.SetDataSource(&source);
  ds.Open();
  log.clear();
  // A block of 4 is smaller than the 8 rows, so the loop below has to go past the end of the first
  // block.
  ds.SetBlockReadSize(4);
  EXPECT_EQ(ds.State(), dsBlockRead);
  int visited = 0;
  for (; !ds.Eof(); ds.Next()) ++visited;
  EXPECT_EQ(visited, 8);
  EXPECT_TRUE(log.empty());
  // Zero ends block reading. The links then get a single notification that stands for all the
  // moves they missed.
  ds.SetBlockReadSize(0);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Lines(log), "link: changed\n");
}

TEST(DataSetModes, OpeningWhileLoadingWaitsForLoaded) {
  TScriptedDataSet ds(nullptr, ModeColumns());
  FillRows(ds, 2);
  ds.BeginLoading();
  // Only remembers the request, as the check below shows; `EndLoading` carries it out.
  ds.Open();
  EXPECT_FALSE(ds.Active());
  ds.EndLoading();
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(DataSetModes, RecNoMovesAndUnknownPositionsAreMinusOne) {
  TScriptedDataSet ds(nullptr, ModeColumns());
  FillRows(ds, 30);
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TDataLink grid;
  grid.SetDataSource(&source);
  grid.SetBufferCount(9);
  ds.Open();
  // A jump this far rebuilds the window with records 16 to 19 before the target, which puts record
  // 20 in slot 4.
  ds.SetRecNo(20);
  EXPECT_EQ(ds.RecNo(), 20);
  EXPECT_EQ(ds.FieldByName(u"ID")->AsInteger(), 20);
  EXPECT_EQ(grid.ActiveRecord(), 4) << "centred in a window of 9";
  ds.Insert();
  // A record not yet posted has no number. Cancelling brings back the record that was current
  // before.
  EXPECT_EQ(ds.RecNo(), -1);
  ds.Cancel();
  EXPECT_EQ(ds.RecNo(), 20);
}

TEST(DataSetModes, ClearFieldsEmptiesTheRecordBeingEdited) {
  TScriptedDataSet ds(nullptr, {{u"ID", ftInteger}, {u"NAME", ftWideString, 10}});
  ds.AddRow({TScriptedDataSet::Cell(int32_t{1}), TScriptedDataSet::WideText(u"a")});
  ds.Open();
  // Refused while browsing: the record must be in edit or insert state first.
  EXPECT_THROW(ds.ClearFields(), EDatabaseError);
  ds.Edit();
  ds.ClearFields();
  EXPECT_TRUE(ds.FieldByName(u"ID")->IsNull());
  EXPECT_TRUE(ds.FieldByName(u"NAME")->IsNull());
  // Clearing touched only the edit buffer, so the stored name returns.
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName(u"NAME")->AsString(), u"a");
}

class THolder : public TComponent {
 public:
  using TComponent::TComponent;
  TField* Field = nullptr;

 protected:
  // Drops the pointer when the watched field is being removed, so that it never dangles.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == Field) Field = nullptr;
  }
};

TEST(DataSetModes, HoldersOfADefaultFieldHearWhenItGoes) {
  TScriptedDataSet ds(nullptr, ModeColumns());
  FillRows(ds, 1);
  ds.Open();
  THolder column(nullptr);
  column.Field = ds.FieldByName(u"ID");
  // The holder neither owns the field nor shares an owner with it, so it must register to be told
  // of the removal.
  column.Field->FreeNotification(&column);
  ds.Close();  // default fields go with the closing
  EXPECT_EQ(column.Field, nullptr);
}

TEST(DataSetModes, FreeingAPersistentFieldClosesItsDataSet) {
  TScriptedDataSet ds(nullptr, ModeColumns());
  FillRows(ds, 1);
  auto* field = new TIntegerField(nullptr);
  field->SetFieldName(u"ID");
  field->SetDataSet(&ds);
  ds.Open();
  EXPECT_FALSE(ds.DefaultFields());
  // Detaching is refused on an open dataset, whereas freeing the field below closes the dataset
  // first and then removes the field.
  EXPECT_THROW(field->SetDataSet(nullptr), EDatabaseError) << "not while the dataset is open";
  field->Free();
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 0);
}

}  // namespace

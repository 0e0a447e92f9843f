// The update object without a server: which components its slots accept and the two messages
// of a refusal, the dataset that uses it (taken from another dataset, cleared when either of the
// two goes), referenced components leaving their slots when they are freed, and assignment.
#include "Common/DBAccess_UpdateSQL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_DataSource.h"
#include "Common/DBAccess_SQL.h"
#include "Common/DBAccess_Updater.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Refusal texts are compared as whole strings, so any change of wording, spacing or case in the
// component's message fails the slot tests.
const char16_t OnlyMessage[] =
    u"Only TCustomDADataSet and TCustomDASQL objects are allowed in update properties";
const char16_t CircularMessage[] =
    u"Circular references are not allowed between TCustomDADataset and TCustomDAUpdateSQL "
    u"objects";

// A dataset with the neutral service, which the updater needs.
class TUpdateSQLDataSet : public TCustomDADataSet {
 public:
  using TCustomDADataSet::TCustomDADataSet;
  // The dataset must name this service class or a descendant of it, because ServiceCanModify uses
  // the result of its cast to TDADataSetService without testing it for null.
  TDataSetServiceClass GetDataSetServiceClass() override {
    return TDataSetServiceClass::Of<TDADataSetService>();
  }
  bool ServiceCanModify() {
    DAUpdater();  // makes the service
    return dynamic_cast<TDADataSetService*>(DataSetService())->CanModify();
  }
};

// The message the call fails with; empty when it does not fail.
String FailureOf(const std::function<void()>& call) {
  // Only Exception and its descendants are turned into a text; anything else thrown leaves the
  // helper and fails the test. An Exception with an empty message would be indistinguishable from
  // success.
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return String();
}

TEST(DAUpdateSQLSlots, AcceptDatasetsCommandsAndNoneAndRefuseOtherComponents) {
  TCustomDAUpdateSQL updateSQL(nullptr);
  TCustomDADataSet dataSet(nullptr);
  TCustomDASQL command(nullptr);
  TLxDataSource dataSource(nullptr);
  TComponent plain(nullptr);

  // The slot is filled before the refusals, so that a setter which clears the slot first and
  // checks afterwards would be caught.
  updateSQL.SetInsertObject(&dataSet);
  EXPECT_EQ(updateSQL.InsertObject(), &dataSet);
  updateSQL.SetModifyObject(&command);
  EXPECT_EQ(updateSQL.ModifyObject(), &command);

  struct Refused {
    const char* name;
    TComponent* component;
  } refused[] = {{"data source", &dataSource}, {"plain component", &plain}};
  // Both components derive from TComponent and therefore compile as arguments; the refusal can
  // only come at run time. The same text is expected whether the component is a data source or has
  // no database role at all.
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureOf([&] { updateSQL.SetInsertObject(c.component); }), OnlyMessage);
    EXPECT_EQ(updateSQL.InsertObject(), &dataSet);  // the slot keeps what it had
  }
  // A null pointer is not refused: it is the way to empty a slot.
  updateSQL.SetInsertObject(nullptr);
  EXPECT_EQ(updateSQL.InsertObject(), nullptr);
}

TEST(DAUpdateSQLSlots, TextsExistForTheFiveKindsAndGetSQLMapsUpdateKinds) {
  TCustomDAUpdateSQL updateSQL(nullptr);
  // Kinds without a text of their own give a null pointer, not an empty list, so a caller that
  // loops over statement types must test the result before using it.
  for (TStatementType type :
       {stQuery, stCustom, stRefreshQuick, stRefreshCheckDeleted, stBatchUpdate})
    EXPECT_EQ(updateSQL.SQL(type), nullptr) << int(type);
  // These compare pointers, not contents: GetSQL must hand out the very list the named accessor
  // returns, so that an edit through one is seen through the other.
  EXPECT_EQ(updateSQL.GetSQL(ukModify), updateSQL.ModifySQL());
  EXPECT_EQ(updateSQL.GetSQL(ukInsert), updateSQL.InsertSQL());
  EXPECT_EQ(updateSQL.GetSQL(ukDelete), updateSQL.DeleteSQL());

  TStringList lines;
  // The line break splits the text into two entries; with indexes from 0, Strings(1) is the WHERE
  // line.
  lines.SetText(u"UPDATE t SET a = :a\r\nWHERE id = :OLD_id");
  updateSQL.SetModifySQL(&lines);
  lines.Clear();  // the slot holds a copy
  EXPECT_EQ(updateSQL.ModifySQL()->Count(), 2);
  EXPECT_EQ(updateSQL.ModifySQL()->Strings(1), u"WHERE id = :OLD_id");
}

TEST(DAUpdateSQLDataSet, CircularReferencesFailBothWaysAndChangeNothing) {
  TCustomDAUpdateSQL updateSQL(nullptr);
  TCustomDADataSet dataSet(nullptr);
  TCustomDADataSet other(nullptr);
  dataSet.SetUpdateObject(&updateSQL);
  // The slot gets an acceptable dataset first, so the refused call below can be seen to leave it
  // in place.
  updateSQL.SetModifyObject(&other);

  // The dataset already takes its updates from this object; running the object's statements on
  // that same dataset would close the circle.
  EXPECT_EQ(FailureOf([&] { updateSQL.SetModifyObject(&dataSet); }), CircularMessage);
  EXPECT_EQ(updateSQL.ModifyObject(), &other);

  // An object that already runs statements on the dataset cannot become its update object.
  TCustomDAUpdateSQL second(nullptr);
  // The refresh slot is used here, the modify slot above: a reference from either one is enough to
  // make a circle.
  second.SetRefreshObject(&dataSet);
  EXPECT_EQ(FailureOf([&] { dataSet.SetUpdateObject(&second); }), CircularMessage);
  // Both ends are checked, since a refusal halfway through could leave the dataset without its
  // former object, or the refused object pointing at a dataset that does not use it.
  EXPECT_EQ(dataSet.UpdateObject(), &updateSQL);
  EXPECT_EQ(second.DataSet(), nullptr);
}

TEST(DAUpdateSQLDataSet, ObjectServesOneDatasetAtATime) {
  TCustomDAUpdateSQL updateSQL(nullptr);
  TCustomDAUpdateSQL replacement(nullptr);
  TCustomDADataSet first(nullptr);
  TCustomDADataSet second(nullptr);

  first.SetUpdateObject(&updateSQL);
  EXPECT_EQ(updateSQL.DataSet(), &first);
  // Taking the object over has to change three links: the first dataset loses it, the second gains
  // it, and the object's own DataSet moves to the second.
  second.SetUpdateObject(&updateSQL);
  EXPECT_EQ(first.UpdateObject(), nullptr);
  EXPECT_EQ(second.UpdateObject(), &updateSQL);
  EXPECT_EQ(updateSQL.DataSet(), &second);

  // Replacing the object must also clear the back link of the one that was displaced; otherwise it
  // would go on naming a dataset that no longer uses it.
  second.SetUpdateObject(&replacement);
  EXPECT_EQ(updateSQL.DataSet(), nullptr);
  EXPECT_EQ(replacement.DataSet(), &second);
}

TEST(DAUpdateSQLDataSet, EitherSideGoingClearsTheOthersLink) {
  TCustomDADataSet dataSet(nullptr);
  auto updateSQL = std::make_unique<TCustomDAUpdateSQL>(nullptr);
  dataSet.SetUpdateObject(updateSQL.get());
  // The object is destroyed while the dataset still refers to it, so the dataset must drop its
  // pointer during that destruction or be left with a dangling one.
  updateSQL.reset();
  EXPECT_EQ(dataSet.UpdateObject(), nullptr);

  TCustomDAUpdateSQL kept(nullptr);
  auto owner = std::make_unique<TCustomDADataSet>(nullptr);
  owner->SetUpdateObject(&kept);
  // The same in the other direction: the dataset goes first and the surviving object must forget
  // it.
  owner.reset();
  EXPECT_EQ(kept.DataSet(), nullptr);
  // Still usable by another dataset afterwards.
  TCustomDADataSet next(nullptr);
  next.SetUpdateObject(&kept);
  EXPECT_EQ(kept.DataSet(), &next);
}

TEST(DAUpdateSQLSlots, FreedComponentLeavesEverySlotThatHeldIt) {
  TCustomDAUpdateSQL updateSQL(nullptr);
  auto command = std::make_unique<TCustomDASQL>(nullptr);
  auto refresher = std::make_unique<TCustomDADataSet>(nullptr);
  // One command sits in three slots at once, so clearing only the first slot that matches would
  // not be enough when it is freed.
  updateSQL.SetInsertObject(command.get());
  updateSQL.SetModifyObject(command.get());
  updateSQL.SetDeleteObject(command.get());
  updateSQL.SetRefreshObject(refresher.get());

  // Leaving one slot must not end the notice the other slots rely on.
  updateSQL.SetDeleteObject(nullptr);
  command.reset();
  EXPECT_EQ(updateSQL.InsertObject(), nullptr);
  EXPECT_EQ(updateSQL.ModifyObject(), nullptr);
  // Freeing the command must touch only the slots that held it; the refresher belongs to another
  // component and stays.
  EXPECT_EQ(updateSQL.RefreshObject(), refresher.get());

  refresher.reset();
  EXPECT_EQ(updateSQL.RefreshObject(), nullptr);
}

TEST(DAUpdateSQLAssign, CopiesAllButTheLockTextAndComponent) {
  TCustomDAUpdateSQL source(nullptr);
  TCustomDADataSet dataSet(nullptr);
  TCustomDADataSet refresher(nullptr);
  TCustomDASQL locker(nullptr);
  TCustomDASQL modifier(nullptr);
  dataSet.SetUpdateObject(&source);
  TStringList text;
  struct Slot {
    TStatementType type;
    const char16_t* sql;
  } slots[] = {{stInsert, u"INSERT 1"},
               {stUpdate, u"UPDATE 2"},
               {stDelete, u"DELETE 3"},
               {stLock, u"LOCK 4"},
               {stRefresh, u"SELECT 5"}};
  // One list carries all five texts in turn. That works only because SetSQL copies the lines; a
  // kept pointer would leave every slot with the last text.
  for (const Slot& s : slots) {
    text.SetText(s.sql);
    source.SetSQL(s.type, &text);
  }
  source.SetRefreshObject(&refresher);
  // The lock slot is filled on purpose, so that its being empty in the target shows it was left
  // out and not merely unset in the source.
  source.SetLockObject(&locker);
  source.SetModifyObject(&modifier);

  TCustomDAUpdateSQL target(nullptr);
  target.Assign(&source);
  for (const Slot& s : slots) {
    SCOPED_TRACE(int(s.type));
    // The lock text is expected to be empty although the source holds "LOCK 4". Trim removes the
    // line break that a string list puts after its last line.
    String expected = s.type == stLock ? String() : String(s.sql);
    EXPECT_EQ(Trim(target.SQL(s.type)->Text()), expected);
  }
  EXPECT_EQ(target.RefreshObject(), &refresher);
  EXPECT_EQ(target.ModifyObject(), &modifier);
  EXPECT_EQ(target.LockObject(), nullptr);
  // The link to the dataset is carried over as well, so after the assignment the target names the
  // source's dataset.
  EXPECT_EQ(target.DataSet(), &dataSet);

  TStringList notAnUpdateObject;
  // A string list cannot take its contents from an update object, and the attempt must raise an
  // error instead of leaving the list silently unchanged.
  EXPECT_THROW(notAnUpdateObject.Assign(&source), EConvertError);
}

TEST(DAUpdateSQLDataSet, UpdateObjectMakesAStoreWithoutLocalUpdatesModifiable) {
  TUpdateSQLDataSet dataSet(nullptr);
  TCustomDAUpdateSQL updateSQL(nullptr);
  // With no update object the neutral service has no way to write changes, so this first check
  // proves that the later true comes from SetUpdateObject alone.
  EXPECT_FALSE(dataSet.ServiceCanModify());
  dataSet.SetUpdateObject(&updateSQL);
  EXPECT_TRUE(dataSet.ServiceCanModify());
  // Read-only still wins.
  dataSet.SetReadOnly(true);
  EXPECT_FALSE(dataSet.ServiceCanModify());
}

}  // namespace

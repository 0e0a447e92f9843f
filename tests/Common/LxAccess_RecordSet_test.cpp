/*
 * Tests how the record set opens, fetches and moves, using rows made up in memory. The command
 * below hands out consecutive integers and keeps the cursor state; the record set's Fetch turns
 * them into one block per call and marks the cursor as fetched when a block stays short. The tests
 * choose a row count and a block size, open the set, walk it in both directions and compare record
 * counts, IDs and the number of fetches. Property rules, failed opens, filtering and the quoting
 * of field names are covered as well.
 */
#include "Common/LxAccess_RecordSet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// A command that "returns" rows 1..RowCount of one INTEGER column; the record set below reads
// them. Execute can be made to fail.
class TRowsCommand : public TLxCommand {
 public:
  TParserClass GetParserClass() const override { return &NewParser<TSQLParser>; }
  // Relies on the order of the cursor states: csPrepared and the states after it count as
  // prepared.
  bool GetPrepared() const override { return FState >= csPrepared; }
  void Execute(int) override {
    ++Executions;
    if (FailExecute) {
      // The state is moved on before the throw, as if a result were pending, so that a failed Open
      // has something to reset to csInactive.
      FState = csExecuted;
      throw std::runtime_error("execute failed");
    }
    FState = csFetching;
    // Every successful execution serves the rows from 1 again, which lets a reopened set refetch.
    NextRow = 0;
  }
  TCursorState GetCursorState() const override { return FState; }
  void SetCursorState(TCursorState value) override { FState = value; }
  String CreateProcCall(const String& name, bool) override { return u"CALL " + name; }

  int RowCount = 0;
  int NextRow = 0;
  int Executions = 0;
  bool FailExecute = false;

 private:
  TCursorState FState = csInactive;
};

class TRowsRecordSet : public TLxRecordSet {
 public:
  TRowsRecordSet() : TLxRecordSet(std::make_unique<TRowsCommand>()) {}

  // The cast holds because the constructor above always supplies a TRowsCommand.
  TRowsCommand& Cmd() { return *static_cast<TRowsCommand*>(GetCommand()); }

  void DetectCommandType() override {
    TFieldDesc* field = GetFieldDescClass()();
    field->SetName(u"ID");
    field->SetSourceName(u"ID");
    field->SetDataType(dtInteger);
    // Four bytes, matching the int32_t that Fetch stores and IdOf reads.
    field->SetSize(4);
    Fields().Add(field);
  }
  void InternalPrepare() override {
    TLxRecordSet::InternalPrepare();
    // Set after the base call, so this type is the one that stands.
    FCommandType = ctResultSet;
  }

  // Fetches one block forward and returns whether it brought any row. A backward request, a cancel
  // from the before-fetch hook or an exhausted cursor returns false before Fetches is raised, so
  // that counter shows real attempts.
  bool Fetch(bool fetchBack) override {
    if (fetchBack) return false;
    bool cancel = false;
    DoBeforeFetch(cancel);
    if (cancel || Cmd().GetCursorState() == csFetched) return false;
    ++Fetches;
    TItemBlock* block = NewFetchBlock();
    int count = 0;
    while (count < block->ItemCount && Cmd().NextRow < Cmd().RowCount) {
      uint8_t* data = BlockManager().BlockItem(block, count)->Data();
      InitRecord(data);
      // Incremented before use, so the first row after an execution has ID 1.
      int32_t value = ++Cmd().NextRow;
      PutField(1, data, false, &value);
      ++count;
    }
    // Only a short block ends the fetch. With 60 rows in blocks of 25 the third block holds 10 and
    // ends it; with 50 rows the second block is full, and a third, empty fetch is needed to find
    // the end.
    if (count < block->ItemCount) Cmd().SetCursorState(csFetched);
    InitFetchedItems(block, count, false);
    // Called last, when the state is set and the items are in place, so the after-fetch hook can
    // inspect them or stop the fetch.
    DoAfterFetch();
    return count > 0;
  }

  int Fetches = 0;
};

int32_t IdOf(TData& store, uint8_t* buf) {
  int32_t value = 0;
  bool isBlank = true;
  store.GetField(1, buf, &value, isBlank);
  EXPECT_FALSE(isBlank);
  return value;
}

// The IDs reached by moving forward from the current position to the end.
std::vector<int32_t> WalkForward(TRowsRecordSet& rs) {
  std::vector<int32_t> ids;
  uint8_t* buf = rs.AllocRecBuf();
  // Steps before reading, so the current record is not included: after SetToBegin the first ID is
  // 1, and from row 26 it is 27. One buffer serves the whole walk.
  for (rs.GetNextRecord(buf); !rs.GetEOF(); rs.GetNextRecord(buf)) ids.push_back(IdOf(rs, buf));
  rs.FreeRecBuf(buf);
  return ids;
}

std::vector<int32_t> RecNoRange(int from, int to) {
  std::vector<int32_t> ids;
  // Gives an empty list when to is below from, which is what a set of zero rows expects.
  for (int i = from; i <= to; ++i) ids.push_back(i);
  return ids;
}

int FreeItemsOf(TBlockManager& manager) {
  int n = 0;
  for (TRecordItem* item = manager.FirstFreeItem(); item; item = item->Next) {
    // Each item on the free list must carry the free marker, so the count also checks the list
    // itself.
    EXPECT_EQ(item->Marker, ItemMarkerFree);
    ++n;
  }
  return n;
}

TEST(LxRecordSetProps, NumberedPropertiesFollowTheirRules) {
  TRowsRecordSet rs;
  EXPECT_TRUE(rs.LongStrings());
  EXPECT_TRUE(rs.FlatBuffers());

  EXPECT_TRUE(rs.SetProp(pcFetchAll, true));
  EXPECT_TRUE(rs.FetchAllFlag());
  EXPECT_TRUE(rs.SetProp(pcUniDirectional, true));
  EXPECT_FALSE(rs.FetchAllFlag()) << "UniDirectional turns FetchAll off";
  // A known code returns true even when a rule leaves the value unchanged, so the flag has to be
  // checked separately.
  EXPECT_TRUE(rs.SetProp(pcFetchAll, true));
  EXPECT_FALSE(rs.FetchAllFlag()) << "no FetchAll while UniDirectional";

  rs.SetProp(pcUniDirectional, false);
  rs.SetProp(pcFetchAllFixed, true);
  EXPECT_TRUE(rs.SetProp(pcFetchAll, true));
  EXPECT_FALSE(rs.FetchAllFlag()) << "FetchAllFixed ignores the property";
  rs.SetProp(pcFetchAllFixed, false);
  rs.SetProp(pcFetchAll, true);
  Variant v;
  EXPECT_TRUE(rs.GetProp(pcFetchAll, v));
  EXPECT_TRUE(v.AsBoolean());

  for (TLxPropCode code : {pcFieldsInfoExtra, pcDefaultValues, pcFieldsOrigin}) {
    EXPECT_TRUE(rs.GetProp(code, v));
    EXPECT_FALSE(v.AsBoolean()) << code;
    EXPECT_TRUE(rs.SetProp(code, true));
    EXPECT_TRUE(rs.GetProp(code, v));
    EXPECT_TRUE(v.AsBoolean()) << code;
  }

  rs.SetProp(pcFetchRows, 7);
  EXPECT_EQ(rs.FetchRows(), 7);
  rs.SetProp(pcLongStrings, false);
  rs.SetProp(pcFlatBuffers, false);
  EXPECT_FALSE(rs.LongStrings());
  EXPECT_FALSE(rs.FlatBuffers());
  EXPECT_TRUE(rs.SetProp(pcReadOnly, true));
  EXPECT_TRUE(rs.SetProp(pcRefreshAfterUpdate, true));
  // This setting is passed on to the command, where the next line reads it.
  EXPECT_TRUE(rs.SetProp(pcCompressBlobMode, static_cast<int32_t>(cbClient)));
  EXPECT_EQ(rs.GetCommand()->CompressBlob(), cbClient);
}

TEST(LxRecordSetProps, UnknownCodeFailsAnAssertionNamingIt) {
  TRowsRecordSet rs;
  try {
    // A code that the record set does not handle; the assertion text must contain its number.
    rs.SetProp(pcCharset, u"utf8");
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message().find(u"1009"), String::npos);
  }
  Variant v;
  EXPECT_THROW(rs.GetProp(pcFetchRows, v), EAssertionFailed) << "FetchRows is write-only";
}

TEST(LxRecordSetFetch, BlocksComeOnDemandAndTheLastOneEndsTheFetch) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 60;
  rs.SetProp(pcFetchRows, 25);
  rs.Open();
  // Opening fetches a single block; further ones come as the position moves past the fetched rows.
  EXPECT_EQ(rs.GetRecordCount(), 25);
  EXPECT_FALSE(rs.FetchEnded());
  EXPECT_FALSE(rs.IsCursorIdle());

  std::vector<int32_t> ids;
  uint8_t* buf = rs.AllocRecBuf();
  rs.SetToBegin();
  for (int i = 0; i < 26; ++i) {
    rs.GetNextRecord(buf);
    ids.push_back(IdOf(rs, buf));
  }
  EXPECT_EQ(ids, RecNoRange(1, 26));
  EXPECT_EQ(rs.GetRecordCount(), 50) << "moving past row 25 fetched rows 26-50";
  EXPECT_EQ(rs.GetRecNo(), 26);
  rs.FreeRecBuf(buf);

  std::vector<int32_t> rest = WalkForward(rs);
  EXPECT_EQ(rest, RecNoRange(27, 60));
  EXPECT_TRUE(rs.FetchEnded());
  EXPECT_EQ(rs.GetRecordCount(), 60);
  EXPECT_EQ(FreeItemsOf(rs.BlockManager()), 15) << "third block: 10 rows, 15 free items";
  // The newest block heads the block list, so FirstBlock is the one with rows 51-60.
  EXPECT_EQ(rs.BlockManager().FirstBlock()->UsedItems, 10);
  EXPECT_TRUE(rs.IsCursorIdle());
  EXPECT_EQ(rs.Fetches, 3);

  // Backwards over the whole list, then forwards again without fetching.
  int back = 0;
  // A null buffer moves the position without copying a record. The walk starts after the last row
  // and so takes 60 steps to pass the first.
  for (rs.GetPriorRecord(nullptr); !rs.GetBOF(); rs.GetPriorRecord(nullptr)) ++back;
  EXPECT_EQ(back, 60);
  EXPECT_EQ(WalkForward(rs), RecNoRange(1, 60));
  EXPECT_EQ(rs.Fetches, 3);
  rs.Close();
}

TEST(LxRecordSetFetch, ExactMultipleOfFetchRowsEndsCleanly) {
  // 25 and 50 are the cases where the last full block does not yet reveal the end; 0 checks that
  // the very first fetch may be empty.
  for (int rows : {0, 1, 24, 25, 50}) {
    TRowsRecordSet rs;
    rs.Cmd().RowCount = rows;
    rs.SetProp(pcFetchRows, 25);
    rs.Open();
    rs.SetToBegin();
    EXPECT_EQ(WalkForward(rs), RecNoRange(1, rows)) << rows;
    EXPECT_EQ(rs.GetRecordCount(), rows) << rows;
    EXPECT_TRUE(rs.GetEOF());
    // Moving on at the end fetches nothing more.
    const int fetches = rs.Fetches;
    rs.GetNextRecord(nullptr);
    EXPECT_EQ(rs.Fetches, fetches);
  }
}

TEST(LxRecordSetFetch, FetchAllReadsEveryRowOnOpen) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 1000;
  // 1000 is no multiple of 64: fifteen full blocks give 960 rows and the sixteenth brings the last
  // 40.
  rs.SetProp(pcFetchRows, 64);
  rs.SetProp(pcFetchAll, true);
  rs.Open();
  EXPECT_EQ(rs.GetRecordCount(), 1000);
  EXPECT_TRUE(rs.FetchEnded());
  EXPECT_TRUE(rs.IsCursorIdle());
  rs.SetToBegin();
  EXPECT_EQ(WalkForward(rs), RecNoRange(1, 1000));
}

TEST(LxRecordSetFetch, UniDirectionalKeepsOnlyTheNewestBlock) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 60;
  rs.SetProp(pcFetchRows, 25);
  rs.SetProp(pcUniDirectional, true);
  rs.Open();
  rs.SetToBegin();
  uint8_t* buf = rs.AllocRecBuf();
  // These 25 steps stay within the first block; the next one fetches rows 26-50 and drops rows
  // 1-25.
  for (int i = 1; i <= 25; ++i) rs.GetNextRecord(buf);
  EXPECT_EQ(IdOf(rs, buf), 25);
  rs.GetNextRecord(buf);
  EXPECT_EQ(IdOf(rs, buf), 26);
  // Only rows 26-50 are kept now.
  int kept = 0;
  for (TRecordItem* item = rs.FirstItem(); item; item = item->Next) ++kept;
  EXPECT_EQ(kept, 25);
  // The link back to the dropped block must be cut, or moving backwards would follow a dead
  // pointer.
  EXPECT_EQ(rs.FirstItem()->Prev, nullptr);

  rs.GetPriorRecord(buf);
  EXPECT_TRUE(rs.GetBOF()) << "nothing before the kept block";
  rs.FreeRecBuf(buf);
  std::vector<int32_t> rest = WalkForward(rs);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.back(), 60);
}

TEST(LxRecordSetFetch, BeforeFetchCancelKeepsTheFetchedRows) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 60;
  rs.SetProp(pcFetchRows, 25);
  int afterFetches = 0;
  bool cancel = false;
  rs.OnBeforeFetch = [&](bool& c) { c = c || cancel; };
  rs.OnAfterFetch = [&] { ++afterFetches; };
  rs.Open();
  EXPECT_EQ(afterFetches, 1);
  cancel = true;
  EXPECT_FALSE(rs.Fetch(false));
  EXPECT_EQ(rs.GetRecordCount(), 25);
  rs.SetToBegin();
  // The command still has 35 rows, but the cancelled fetch makes the walk end at row 25 as if it
  // were the last.
  EXPECT_EQ(WalkForward(rs), RecNoRange(1, 25));
  EXPECT_EQ(afterFetches, 1);
}

TEST(LxRecordSetFetch, BreakFetchStopsFetchAllUntilTheNextExecute) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 100;
  rs.SetProp(pcFetchRows, 10);
  rs.SetProp(pcFetchAll, true);
  // The dataset component asks to stop after the third block.
  rs.OnAfterFetch = [&] {
    if (rs.Fetches == 3) {
      // The fake command uses csFetching, so the fetch-all state is set by hand to let BreakFetch
      // turn it back.
      rs.GetCommand()->SetCursorState(csFetchingAll);
      rs.BreakFetch();
    }
  };
  rs.Open();
  // Three blocks of ten rows arrived before the stop; the rows already fetched are kept.
  EXPECT_EQ(rs.GetRecordCount(), 30);
  EXPECT_TRUE(rs.FetchBreak());
  EXPECT_EQ(rs.GetCommand()->GetCursorState(), csFetching) << "a stop turns fetch-all into fetching";
  EXPECT_FALSE(rs.IsCursorIdle());

  rs.OnAfterFetch = nullptr;
  rs.Close();
  rs.Open();
  EXPECT_FALSE(rs.FetchBreak()) << "executing again clears the stop";
  EXPECT_EQ(rs.GetRecordCount(), 100);
}

TEST(LxRecordSetOpen, FailedOpenLeavesNoPendingResultAndStoreClosed) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 5;
  rs.Cmd().FailExecute = true;
  EXPECT_THROW(rs.Open(), std::runtime_error);
  EXPECT_FALSE(rs.Active());
  EXPECT_FALSE(rs.Prepared());
  // The command had reached csExecuted before it threw, so the open must undo that state itself;
  // the same set can then be opened again.
  EXPECT_EQ(rs.GetCommand()->GetCursorState(), csInactive);

  rs.Cmd().FailExecute = false;
  rs.Open();
  EXPECT_EQ(rs.GetRecordCount(), 5);
}

TEST(LxRecordSetOpen, PrepareDescribesFieldsOnceAndReopenRefetches) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 3;
  rs.Prepare();
  EXPECT_TRUE(rs.Prepared());
  ASSERT_EQ(rs.FieldCount(), 1);
  EXPECT_NE(dynamic_cast<TLxFieldDesc*>(rs.Fields()[0]), nullptr);
  rs.Open();
  rs.SetToBegin();
  EXPECT_EQ(WalkForward(rs), RecNoRange(1, 3));
  rs.Close();
  rs.Cmd().RowCount = 4;
  rs.Open();
  rs.SetToBegin();
  EXPECT_EQ(WalkForward(rs), RecNoRange(1, 4));
  // Two opens make two executions: Prepare alone does not execute.
  EXPECT_EQ(rs.Cmd().Executions, 2);
  rs.Close();
  // Adds an entry by hand, so that UnPrepare has something to clear.
  rs.TablesInfo().Add();
  rs.UnPrepare();
  EXPECT_FALSE(rs.Prepared());
  EXPECT_EQ(rs.TablesInfo().GetCount(), 0);
  EXPECT_EQ(rs.GetCommand()->GetCursorState(), csInactive);
}

TEST(LxRecordSetFetch, FilteredFetchCountsOnlyVisibleRows) {
  TRowsRecordSet rs;
  rs.Cmd().RowCount = 60;
  rs.SetProp(pcFetchRows, 25);
  // The filter gets the raw record and reads it through the set itself, so rs must outlive the
  // filter's use.
  rs.SetFilterFunc([&rs](uint8_t* rec) { return IdOf(rs, rec) % 2 == 0; });
  rs.Open();
  // Of the 25 rows in the first block, 2, 4 and so on up to 24 pass the filter, which makes 12.
  // After all 60 rows it is 30.
  EXPECT_EQ(rs.GetRecordCount(), 12);
  rs.SetToBegin();
  std::vector<int32_t> ids = WalkForward(rs);
  std::vector<int32_t> even;
  for (int i = 2; i <= 60; i += 2) even.push_back(i);
  EXPECT_EQ(ids, even);
  EXPECT_EQ(rs.GetRecordCount(), 30);
}

TEST(LxFieldDesc, SourceNameQuotedByModeAndCached) {
  TSQLInfo info(&NewParser<TSQLParser>);
  TLxFieldDesc plain;
  plain.SetSourceName(u"NAME");
  // Mode 0 quotes just the names that need it, such as one with a space, while mode 1 quotes this
  // plain name too.
  EXPECT_EQ(plain.GetSourceNameQuoted(&info, 0), u"NAME");
  EXPECT_EQ(plain.GetSourceNameQuoted(&info, 1), u"\"NAME\"");
  TLxFieldDesc spaced;
  spaced.SetSourceName(u"first name");
  EXPECT_EQ(spaced.GetSourceNameQuoted(&info, 0), u"\"first name\"");
  spaced.SetSourceName(u"other");
  EXPECT_EQ(spaced.GetSourceNameQuoted(&info, 0), u"\"first name\"") << "cached";
  EXPECT_EQ(plain.GetCapabilityFlag(), 0);
}

}  // namespace

// The record store's invariant checker: silent on a store that went through appends, edits and
// deletes, and naming the fault when one part of the store is broken on purpose (each break is
// undone before the store is freed).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "MemData_TestStore.h"

using namespace memdata_test;

namespace {

class StoreCheck : public ::testing::Test {
 public:  // the break cases of the table below work on the fixture
  StoreCheck() : store({{u"ID", dtInteger}, {u"NAME", dtExtString, 40}, {u"NOTE", dtWideMemo}}) {
    store.InitFields();
    store.Open();
    for (int32_t id = 1; id <= 25; ++id) {
      RecBuf buf(store);
      store.PutField(1, buf, false, &id);
      const std::string name = "name " + std::to_string(id);
      store.PutField(2, buf, false, name.c_str());
      store.GetBlob(3, buf)->SetAsWideString(u"белешка " + std::u16string(1, u'0' + id % 10));
      store.AppendRecord(buf);
      buf.Handed();
    }
    // A freed record leaves its item on the free list and its text on the heap's.
    store.SetRecNo(5);
    freedName = NameOf(store.CurrentItem());
    store.DeleteRecord();
  }

  TRecordItem* Item(int recNo) {
    store.SetRecNo(recNo);
    return store.CurrentItem();
  }
  uint8_t* NameOf(TRecordItem* item) {
    uint8_t* name;
    std::memcpy(&name, item->Data() + store.Fields()[1]->Offset(), sizeof name);
    return name;
  }
  static void SetRefWord(uint8_t* buf, uint16_t ref) { std::memcpy(buf - 2, &ref, sizeof ref); }

  TestStore store;
  uint8_t* freedName = nullptr;
};

TEST_F(StoreCheck, AWellKeptStoreHasNoFault) {
  EXPECT_EQ(CheckRecordStore(store), "");
  store.SetRecNo(3);
  RecBuf buf(store, false);
  store.GetRecord(buf);
  store.EditRecord(buf);
  PutWide(store, 2, buf, u"x");
  store.PostRecord(buf);
  store.Close();
  EXPECT_EQ(CheckRecordStore(store), "");
}

TEST_F(StoreCheck, EachBrokenPartIsNamed) {
  store.CheckEachOperation = false;  // the breaks below are made behind the store's back
  struct Case {
    const char* name;
    const char* fault;  // a part of the text that names it
    std::function<std::function<void()>(StoreCheck&)> breakIt;  // gives back the undo
  } cases[] = {
      {"a broken back link", "Prev is not the item before",
       [](StoreCheck& t) -> std::function<void()> {
         TRecordItem* item = t.Item(7);
         TRecordItem* prev = item->Prev;
         item->Prev = nullptr;
         return [=] { item->Prev = prev; };
       }},
      {"a record number out of step", "record number",
       [](StoreCheck& t) -> std::function<void()> {
         TRecordItem* item = t.Item(9);
         ++item->Order;
         return [=] { --item->Order; };
       }},
      {"a block miscounting its items", "used items",
       [](StoreCheck& t) -> std::function<void()> {
         TItemBlock* block = t.Item(12)->Block;
         --block->UsedItems;
         return [=] { ++block->UsedItems; };
       }},
      {"a free item marked used", "nothing holds",
       [](StoreCheck& t) -> std::function<void()> {
         TRecordItem* item = t.store.BlockManager().FirstFreeItem();
         item->Marker = ItemMarkerUsed;
         return [=] { item->Marker = ItemMarkerFree; };
       }},
      {"a record holding a freed text", "freed heap value",
       [](StoreCheck& t) -> std::function<void()> {
         uint8_t* name = t.NameOf(t.Item(2));
         const uint16_t ref = TStringHeap::BufRefWord(name);
         SetRefWord(name, TStringHeap::RefFree);
         return [=] { SetRefWord(name, ref); };
       }},
      {"a text on the free list in use", "not marked free",
       [](StoreCheck& t) -> std::function<void()> {
         uint8_t* name = t.freedName;
         SetRefWord(name, TStringHeap::RefFree + 1);
         return [=] { SetRefWord(name, TStringHeap::RefFree); };
       }},
      {"a rollback copy left behind by a freed item", "of an item that nothing holds",
       [](StoreCheck& t) -> std::function<void()> {
         TBlockManager& blocks = t.store.BlockManager();
         TRecordItem* freed = blocks.FirstFreeItem();
         blocks.SetRollback(freed, t.Item(6));
         return [&blocks, freed] { blocks.SetRollback(freed, nullptr); };
       }},
      {"a blob piece holding more than it can", "more used than held",
       [](StoreCheck& t) -> std::function<void()> {
         TBlobPiece* piece = t.store.GetBlob(3, t.Item(4)->Data())->GetFirstPiece();
         const uint32_t used = piece->UsedBytes;
         piece->UsedBytes = piece->Capacity + 1;
         return [=] { piece->UsedBytes = used; };
       }},
  };
  for (const Case& c : cases) {
    std::function<void()> undo = c.breakIt(*this);
    const std::string fault = CheckRecordStore(store);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
    undo();
    EXPECT_EQ(CheckRecordStore(store), "") << c.name;
  }
}

}  // namespace

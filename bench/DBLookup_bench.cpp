// The lookup combo: loading 10,000 list records into its rows and opening its drop-down grid,
// against the floor of any such control: a walk of the dataset copying the two column texts of
// each record into a vector. The two sides alternate round by round; the ratio is the median.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "Common/MemDS.h"
#include "bench/BenchSupport.h"
#include "controls/edit/AdvDBLookupComboBox.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

// Sizes the store and the walk's reserve, and is the row count the combo must report at the end.
constexpr int Records = 10000;
// Odd, so each median is a figure from one real round; the combo goes first in four rounds and the
// walk in three.
constexpr int Rounds = 7;

// ID, FULL_NAME and ADDRESS in a plain store, filled before the dataset opens on it.
std::unique_ptr<TMemDataSet> MakePersons() {
  auto store = std::make_unique<TMemData>();
  store->SetRebuildFieldsOnInit(false);
  bench::AddField(*store, u"id", dtInteger, 0, 4);
  // 82 bytes hold 41 two-byte units: the 40 characters and a terminator.
  bench::AddField(*store, u"full_name", dtWideString, 40, 82);
  bench::AddField(*store, u"address", dtWideString, 40, 82);
  store->InitFields();
  store->Open();
  uint8_t* buffer = store->AllocRecBuf();
  for (int32_t i = 1; i <= Records; ++i) {
    // One buffer serves every record, so it is initialised again before the next fields go in.
    store->InitRecord(buffer);
    store->PutField(1, buffer, false, &i);
    const String name = u"Лице " + IntToStr(i);
    // A text field is passed as the address of a pointer to its characters, so the string must
    // stay alive through the PutField call.
    const char16_t* nameText = name.c_str();
    store->PutField(2, buffer, false, &nameText);
    // Names are unique but addresses repeat: i % 97 runs from 0 to 96, so records 1 and 98 share
    // an address.
    const String address = u"Улица " + IntToStr(i % 97) + u", Скопје";
    const char16_t* addressText = address.c_str();
    store->PutField(3, buffer, false, &addressText);
    store->AppendRecord(buffer);
  }
  // The buffer goes back to the store that allocated it, before ownership of the store moves to
  // the dataset.
  store->FreeRecBuf(buffer);
  store->SetToBegin();
  auto persons = std::make_unique<TMemDataSet>(nullptr);
  persons->SetData(std::move(store));
  persons->Open();
  return persons;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: every record's two texts copied into a vector, the cursor put back.
size_t WalkIntoVector(TDataSet* persons) {
  std::vector<std::pair<String, String>> rows;
  // Reserving up front keeps regrowth of the vector out of the floor's time.
  rows.reserve(Records);
  persons->DisableControls();
  const TBookmark place = persons->GetBookmark();
  TField* name = persons->FieldByName(u"full_name");
  TField* address = persons->FieldByName(u"address");
  for (persons->First(); !persons->Eof(); persons->Next())
    rows.emplace_back(name->DisplayText(), address->DisplayText());
  persons->GotoBookmark(place);
  persons->EnableControls();
  benchmark::DoNotOptimize(rows.data());
  return rows.size();
}

void BM_LoadAndDropDownAgainstAWalk(benchmark::State& state) {
  THeadlessUiSession session;
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 600, 400);
  form->Show();
  std::unique_ptr<TMemDataSet> persons = MakePersons();
  TDataSource source(nullptr);
  source.SetDataSet(persons.get());
  auto* combo = new TAdvDBLookupComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(20, 20, 300, 24);
  for (const char16_t* field : {u"full_name", u"address"}) {
    TDBColumnItem* column = combo->Columns()->Add();
    column->SetListField(field);
    column->SetWidth(200);
  }
  combo->SetKeyField(u"id");
  combo->DropWidth = 500;
  combo->DropHeight = 300;

  size_t rows = 0;
  auto runOurs = [&] {
    const auto start = std::chrono::steady_clock::now();
    combo->SetListSource(&source);  // loads every record into the rows
    combo->ShowLookupDropDown(false);
    const double seconds = Seconds(start);
    // Read after the clock stops; closing and detaching below are not timed either.
    rows = static_cast<size_t>(combo->RowCount());
    combo->CloseLookupDropDown();
    // Detaching lets the next round's SetListSource load the rows afresh, and leaves the combo
    // unbound while the floor walks the same dataset.
    combo->SetListSource(nullptr);
    Application->ProcessMessages();
    return seconds;
  };
  // The vector is freed inside WalkIntoVector, so this time includes its release.
  auto runFloor = [&] {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(WalkIntoVector(persons.get()));
    return Seconds(start);
  };
  std::vector<double> ours, floor, ratio;
  for (auto _ : state) {
    for (int round = 0; round < Rounds; ++round) {
      double o, f;
      if (round % 2 == 0) {
        o = runOurs();
        f = runFloor();
      } else {
        f = runFloor();
        o = runOurs();
      }
      ours.push_back(o);
      floor.push_back(f);
      // Ratios are paired within a round, so their median can differ from the ratio of the
      // medians: times 6, 10, 8 over 2, 5, 2 give ratios 3, 2, 4 with median 3, while the medians
      // give 8 / 2 = 4.
      ratio.push_back(o / f);
    }
    // Reports the median seconds of one combo run, not the total of the rounds.
    state.SetIterationTime(bench::Median(ours));
  }
  // Checks the count left by the last combo run.
  if (rows != static_cast<size_t>(Records)) state.SkipWithError("not every record became a row");
  state.counters["ours_ms"] = bench::Median(ours) * 1e3;
  state.counters["walk_ms"] = bench::Median(floor) * 1e3;
  state.counters["ratio"] = bench::Median(ratio);
  std::printf(
      "Loading 10,000 rows and opening the drop-down / walking into a vector: %.2f "
      "(median of %d alternating rounds; goal 3)\n",
      bench::Median(ratio), Rounds);
  // Deleted here while the source and dataset, both locals, still exist.
  delete combo;
}

// Manual time makes the library use SetIterationTime; one iteration is enough because the body
// already runs all the rounds.
BENCHMARK(BM_LoadAndDropDownAgainstAWalk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

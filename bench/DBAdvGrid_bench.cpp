// The data-bound grid over a 100,000-row table on the test server: opening the query with the grid
// bound and painting the first screen, then Last and painting again; the same with the platform's
// data grid; and the fetch alone (open and Last with no control bound). The three sides alternate
// round by round; the figures are medians. Goal: the grid's open costs at most 1.25x the fetch.
// BM_FooterSum: the amount lists' footer sum by the grid's row access against the program's
// former walk over the records (goal: within 2x).
//   scripts/test-db start && eval "$(scripts/test-db env)"
//   build/bench/bench/DBAdvGrid_bench
//   DBGRID_PROFILE_LAST=200 build/bench/bench/DBAdvGrid_bench   the grid's moves alone, to profile
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "bench/BenchServer.h"
#include "bench/BenchSupport.h"
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"

namespace {

constexpr int Rows = 100000;

void Connect(TMyConnection& conn) {
  const bench::Server& s = bench::TestServer();
  conn.SetServer(UTF8ToString(s.host));
  conn.SetPort(static_cast<int>(s.port));
  conn.SetUsername(UTF8ToString(s.user));
  conn.SetPassword(UTF8ToString(s.password));
  conn.SetDatabase(UTF8ToString(s.database));
  conn.SetLoginPrompt(false);
  conn.Options()->SetUseUnicode(true);
  conn.Options()->SetCharset(u"utf8");
  conn.SetConnected(true);
}

// The table, made once and kept on the test server between runs.
void EnsureTable(TMyConnection& conn) {
  conn.ExecSQL(
      u"CREATE TABLE IF NOT EXISTS bench_dbgrid (id INT PRIMARY KEY, payer VARCHAR(60), "
      u"amount DOUBLE, paid_on DATE) CHARACTER SET utf8mb4");
  TMyQuery count(nullptr);
  count.SetConnection(&conn);
  count.SetSQLText(u"SELECT COUNT(*) FROM bench_dbgrid");
  count.Open();
  const int have = count.Fields()->Fields(0)->AsInteger();
  count.Close();
  if (have == Rows) return;
  conn.ExecSQL(u"DELETE FROM bench_dbgrid");
  for (int first = 1; first <= Rows; first += 1000) {
    String values;
    for (int i = first; i < first + 1000; ++i) {
      values += (i > first ? u"," : u"") + String(u"(") + IntToStr(i) + u",'Уплаќач " +
                IntToStr(i % 977) + u"'," + IntToStr(100 + i % 900) + u".5,'2026-03-" +
                IntToStr(1 + i % 28) + u"')";
    }
    conn.ExecSQL(u"INSERT INTO bench_dbgrid VALUES " + values);
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenPaintAndLast(benchmark::State& state) {
  THeadlessUiSession session;
  TMyConnection conn(nullptr);
  Connect(conn);
  EnsureTable(conn);
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"SELECT id, payer, amount, paid_on FROM bench_dbgrid ORDER BY id");
  TDataSource source(nullptr);
  source.SetDataSet(&query);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 700, 500);
  auto* ours = new TDBAdvGrid(form);
  ours->SetParent(form);
  ours->SetBounds(0, 0, 680, 460);
  ours->AutoRemoveColumns = false;
  auto* theirs = new TDBGrid(form);
  theirs->SetParent(form);
  theirs->SetBounds(0, 0, 680, 460);
  theirs->SetColumns({{u"id", u"Бр.", 60, taRightJustify},
                      {u"payer", u"Уплаќач", 200, taLeftJustify},
                      {u"amount", u"Износ", 100, taRightJustify},
                      {u"paid_on", u"Датум", 100, taLeftJustify}});
  form->Show();

  auto paint = [&](TControl* control) {
    control->Invalidate();
    control->Update();
  };
  int ourRows = 0, lastRow = 0;
  std::vector<double> oursLast, theirsLast;
  auto runOurs = [&] {
    const auto start = std::chrono::steady_clock::now();
    ours->SetVisible(true);
    ours->SetDataSource(&source);
    query.Open();
    paint(ours);
    const double open = Seconds(start);
    const auto last = std::chrono::steady_clock::now();
    query.Last();
    paint(ours);
    oursLast.push_back(Seconds(last));
    ourRows = ours->RowCount();
    lastRow = ours->Row();
    query.Close();
    ours->SetDataSource(nullptr);
    ours->SetVisible(false);
    return open;
  };
  auto runTheirs = [&] {
    const auto start = std::chrono::steady_clock::now();
    theirs->SetVisible(true);
    theirs->SetDataSource(&source);
    query.Open();
    paint(theirs);
    const double open = Seconds(start);
    const auto last = std::chrono::steady_clock::now();
    query.Last();
    paint(theirs);
    theirsLast.push_back(Seconds(last));
    query.Close();
    theirs->SetDataSource(nullptr);
    theirs->SetVisible(false);
    return open;
  };
  auto runFetch = [&] {
    const auto start = std::chrono::steady_clock::now();
    query.Open();
    const double open = Seconds(start);
    query.Last();
    query.Close();
    return open;
  };
  // DBGRID_PROFILE_LAST=n: only the grid, open once, then n times First and Last with a paint
  // after each, for a profiler to see the moves alone.
  if (const char* profile = std::getenv("DBGRID_PROFILE_LAST")) {
    ours->SetDataSource(&source);
    query.Open();
    paint(ours);
    for (int i = std::max(std::atoi(profile), 1); i > 0; --i) {
      query.First();
      paint(ours);
      query.Last();
      paint(ours);
    }
    ourRows = ours->RowCount();
    lastRow = ours->Row();
    query.Close();
    ours->SetDataSource(nullptr);
    for (auto _ : state) state.SetIterationTime(1e-3);
    if (ourRows != Rows + 1 || lastRow != Rows) state.SkipWithError("the grid did not show every record");
    return;
  }
  const int rounds = bench::RoundsFrom("DBGRID_ROUNDS", 7);
  std::vector<double> oursOpen, theirsOpen, fetchOpen, toFetch, toTheirs;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double o, t, f;
      switch (round % 3) {
        case 0: o = runOurs(); t = runTheirs(); f = runFetch(); break;
        case 1: t = runTheirs(); f = runFetch(); o = runOurs(); break;
        default: f = runFetch(); o = runOurs(); t = runTheirs(); break;
      }
      oursOpen.push_back(o);
      theirsOpen.push_back(t);
      fetchOpen.push_back(f);
      toFetch.push_back(o / f);
      toTheirs.push_back(o / t);
    }
    state.SetIterationTime(bench::Median(oursOpen));
  }
  if (ourRows != Rows + 1 || lastRow != Rows) state.SkipWithError("the grid did not show every record");
  state.counters["grid_open_ms"] = bench::Median(oursOpen) * 1e3;
  state.counters["dbgrid_open_ms"] = bench::Median(theirsOpen) * 1e3;
  state.counters["fetch_ms"] = bench::Median(fetchOpen) * 1e3;
  state.counters["grid_last_ms"] = bench::Median(oursLast) * 1e3;
  state.counters["dbgrid_last_ms"] = bench::Median(theirsLast) * 1e3;
  std::printf(
      "Open with the data-bound grid and paint / the fetch alone: %.2f (goal 1.25)\n"
      "Open with the data-bound grid and paint / the platform's data grid: %.2f\n"
      "(medians of %d rounds, the three sides in turn)\n",
      bench::Median(toFetch), bench::Median(toTheirs), rounds);
}

BENCHMARK(BM_OpenPaintAndLast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The amount lists' footer sum over the 100,000 records: the grid's floating footer, which reads
// every record through its row access, against the walk the program did before (controls off,
// First to Eof with Next, back to the bookmark). The two sides alternate; both sums must agree.
void BM_FooterSum(benchmark::State& state) {
  THeadlessUiSession session;
  TMyConnection conn(nullptr);
  Connect(conn);
  EnsureTable(conn);
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"SELECT id, payer, amount, paid_on FROM bench_dbgrid ORDER BY id");
  TDataSource source(nullptr);
  source.SetDataSet(&query);

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 700, 500);
  auto* grid = new TDBAdvGrid(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 680, 460);
  grid->AutoRemoveColumns = false;
  grid->SetFloatFormat(u"%.2f");
  form->Show();
  grid->SetDataSource(&source);
  query.Open();
  constexpr int amountColumn = 3;  // after the indicator: id, payer, amount
  grid->SetFixedFooters(1);
  grid->FloatingFooter()->SetVisible(true);
  grid->FloatingFooter()->SetColumnCalc(amountColumn, FooterCalc::Sum);
  // Somewhere in the middle, as a user would stand.
  query.MoveBy(Rows / 2);
  const int startId = query.FieldByName(u"id")->AsInteger();

  double gridSum = 0, walkSum = 0;
  auto runGrid = [&] {
    const auto start = std::chrono::steady_clock::now();
    grid->UpdateFooter(-1);
    const double seconds = Seconds(start);
    gridSum = StrToFloat(grid->GetCellText(amountColumn, grid->RowCount() - 1));
    return seconds;
  };
  auto runWalk = [&] {
    const auto start = std::chrono::steady_clock::now();
    TField* amount = query.FieldByName(u"amount");
    double sum = 0;
    query.DisableControls();
    const TBookmark current = query.GetBookmark();
    for (query.First(); !query.Eof(); query.Next()) sum += amount->AsFloat();
    if (!current.empty()) query.GotoBookmark(current);
    query.EnableControls();
    const double seconds = Seconds(start);
    walkSum = sum;
    return seconds;
  };
  const int rounds = bench::RoundsFrom("DBGRID_ROUNDS", 7);
  std::vector<double> gridTimes, walkTimes, ratios;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double g, w;
      if (round % 2 == 0) {
        g = runGrid();
        w = runWalk();
      } else {
        w = runWalk();
        g = runGrid();
      }
      gridTimes.push_back(g);
      walkTimes.push_back(w);
      ratios.push_back(g / w);
    }
    state.SetIterationTime(bench::Median(gridTimes));
  }
  if (std::abs(gridSum - walkSum) > 0.005 * Rows)
    state.SkipWithError("the footer and the walk disagree");
  if (query.FieldByName(u"id")->AsInteger() != startId)
    state.SkipWithError("the footer left the current record");
  query.Close();
  grid->SetDataSource(nullptr);
  state.counters["footer_ms"] = bench::Median(gridTimes) * 1e3;
  state.counters["walk_ms"] = bench::Median(walkTimes) * 1e3;
  std::printf(
      "Footer sum by row access / the former First-Next walk: %.2f (goal 2)\n"
      "(sum %.2f; medians of %d rounds, the sides in turn)\n",
      bench::Median(ratios), gridSum, rounds);
}

BENCHMARK(BM_FooterSum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

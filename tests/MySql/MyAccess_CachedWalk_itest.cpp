// A seeded random walk of cached updates against the private server: edits, inserts, deletes,
// applies (the dataset's and the connection's), refused applies, reverts, cancels, re-reads and
// lines cut at a chosen statement, on a dataset that may hold pessimistic locks, send batches,
// work disconnected or follow a master. A model says what the server must hold and which rows
// the dataset shows; after every step the server's rows (read on another session), the rows
// shown and UpdatesPending() are compared with it. UpdatesPending() must be true exactly when
// the dataset shows a row the server does not hold as shown.
//
// A few seeds run in every test run; CACHED_WALK_SEEDS=first..last (or one number) runs those
// instead, CACHED_WALK_STEPS sets the steps a seed takes, CACHED_WALK_TABLE=1 prints which
// operations reached the library in which states, and CACHED_WALK_LOST_COMMIT=1 cuts the line at
// COMMIT too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "Common/Win32Timer.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/DroppingRelay.h"
#include "tests/support/HeadlessWindows.h"

namespace {

using testsupport::TDroppingRelay;
using TRows = std::map<int, int>;

std::vector<unsigned> WalkSeeds() {
  unsigned first = 1, last = 6;
  if (const char* range = std::getenv("CACHED_WALK_SEEDS")) {
    const std::string text = range;
    const size_t dots = text.find("..");
    first = static_cast<unsigned>(std::stoul(text.substr(0, dots)));
    last = dots == std::string::npos ? first
                                     : static_cast<unsigned>(std::stoul(text.substr(dots + 2)));
  }
  std::vector<unsigned> seeds;
  for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
  return seeds;
}

int WalkSteps() {
  if (const char* steps = std::getenv("CACHED_WALK_STEPS")) return std::atoi(steps);
  return 40;
}

std::string RowsText(const TRows& rows) {
  std::string text;
  for (const auto& [id, amount] : rows)
    text += (text.empty() ? "" : ",") + std::to_string(id) + "=" + std::to_string(amount);
  return text;
}

enum TOp {
  opEdit, opInsert, opDelete, opApply, opConnectionApply, opRefusedApply, opRevert, opCancel,
  opRefresh, opQuickRefresh, opAutoRefresh, opMasterMove, opCut, opCount
};
const char* const kOpNames[opCount] = {
    "edit", "insert", "delete", "apply", "connection apply", "refused apply", "revert",
    "cancel", "refresh", "quick refresh", "auto-refresh", "master move", "cut line"};
enum TState { stPlain, stLocked, stBatched, stDisconnected, stDetail, stCutPending, stCount };
const char* const kStateNames[stCount] = {"plain", "locked", "batched", "disconnected", "detail",
                                          "cut pending"};

// Which operations reached the library in which states, over every seed of the run.
int gReached[opCount][stCount];

class CachedWalk : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS walk_rows");
    other.Exec(
        u"CREATE TABLE walk_rows (id INT PRIMARY KEY, gid INT NOT NULL, "
        u"amount INT NOT NULL CHECK (amount >= 0), changed TIMESTAMP NULL DEFAULT NULL) "
        u"ENGINE=InnoDB");
    other.Exec(u"DROP TABLE IF EXISTS walk_groups");
    other.Exec(u"CREATE TABLE walk_groups (gid INT PRIMARY KEY) ENGINE=InnoDB");
    other.Exec(u"INSERT INTO walk_groups VALUES (1), (2)");
    other.Exec(u"INSERT INTO walk_rows (id, gid, amount) VALUES (1, 1, 10), (2, 1, 20), (3, 1, 30)");
    server = base = shown = {{1, 10}, {2, 20}, {3, 30}};
    ApplyTestSettings(conn);
    conn.SetServer(u"127.0.0.1");
    conn.SetPort(relay.Port());
  }
  void TearDown() override {
    query.Close();
    master.Close();
    if (conn.Connected() && conn.InTransaction()) conn.Rollback();
    conn.SetConnected(false);
    other.Exec(u"DROP TABLE IF EXISTS walk_rows");
    other.Exec(u"DROP TABLE IF EXISTS walk_groups");
  }

  void Open() {
    if (detail && !master.Active()) master.Open();
    if (detail && master.FieldByName(u"gid")->AsInteger() != 1) master.First();
    query.Open();
  }

  void Start(unsigned seed) {
    random.seed(seed);
    locked = random() % 3 == 0;
    batched = random() % 3 == 0;
    disconnected = random() % 4 == 0;
    detail = random() % 4 == 0;
    if (disconnected) conn.Options()->SetDisconnectedMode(true);
    conn.SetConnected(true);
    query.SetConnection(&conn);
    query.SetCachedUpdates(true);
    query.SetLockMode(locked ? lmPessimistic : lmNone);
    query.Options()->UpdateBatchSize = batched ? 3 : 1;
    if (detail) {
      master.SetConnection(&conn);
      master.SetSQLText(u"SELECT gid FROM walk_groups ORDER BY gid");
      source.SetDataSet(&master);
      query.SetMasterSource(&source);
      query.SetSQLText(u"SELECT * FROM walk_rows WHERE gid = :gid ORDER BY id");
    } else {
      query.SetSQLText(u"SELECT * FROM walk_rows ORDER BY id");
    }
    Open();
  }

  void Count(TOp op) {
    gReached[op][stPlain] += !locked && !batched && !disconnected && !detail;
    gReached[op][stLocked] += locked;
    gReached[op][stBatched] += batched;
    gReached[op][stDisconnected] += disconnected;
    gReached[op][stDetail] += detail;
  }

  bool Pending() const { return shown != base; }
  int PickShown() {
    auto it = shown.begin();
    std::advance(it, static_cast<long>(random() % shown.size()));
    return it->first;
  }
  // An id whose row differs from what the dataset read: edited, inserted.
  int PickChanged() {
    std::vector<int> ids;
    for (const auto& [id, amount] : shown)
      if (!base.count(id) || base.at(id) != amount) ids.push_back(id);
    return ids.empty() ? 0 : ids[random() % ids.size()];
  }
  bool Locate(int id) { return query.Locate(u"id", Variant(int32_t{id}), TLocateOptions()); }
  void SetAmount(int id, int amount) {
    ASSERT_TRUE(Locate(id)) << id;
    query.Edit();
    query.FieldByName(u"amount")->SetAsInteger(amount);
    query.Post();
  }
  // Runs a library call; "" when it raised nothing.
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Exception& e) {
      return "error: " + UTF8Encode(e.Message());
    }
    return std::string();
  }

  TRows ServerRows() {
    const String text = other.One(
        u"SELECT COALESCE(GROUP_CONCAT(CONCAT(id, ':', amount) ORDER BY id), '') FROM walk_rows");
    TRows rows;
    const std::string s = UTF8Encode(text);
    size_t at = 0;
    while (at < s.size()) {
      const size_t comma = s.find(',', at);
      const std::string item = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      const size_t colon = item.find(':');
      rows[std::stoi(item.substr(0, colon))] = std::stoi(item.substr(colon + 1));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return rows;
  }
  TRows ShownRows() {
    TRows rows;
    if (!query.Active()) return rows;
    query.DisableControls();
    for (query.First(); !query.Eof(); query.Next())
      rows[query.FieldByName(u"id")->AsInteger()] = query.FieldByName(u"amount")->AsInteger();
    query.EnableControls();
    return rows;
  }

  // After a step whose outcome the library cannot know for sure (a refusal under a lock, a cut
  // line), each row on the server is either as it was or as the dataset shows it: a revert
  // under a lock keeps the changes an apply sent before its refusal, while those after it stay
  // pending. A row the server holds as shown is no longer pending; the others still are.
  void Settle(const TRows& before) {
    const TRows now = ServerRows();
    std::vector<int> ids;
    for (const TRows* rows : std::initializer_list<const TRows*>{&before, &shown, &now})
      for (const auto& [id, amount] : *rows) ids.push_back(id);
    for (const int id : ids) {
      const bool asBefore = now.count(id) == before.count(id) &&
                            (!now.count(id) || now.at(id) == before.at(id));
      const bool asShown = now.count(id) == shown.count(id) &&
                           (!now.count(id) || now.at(id) == shown.at(id));
      if (!asBefore && !asShown) {
        ADD_FAILURE() << "the server holds " << RowsText(now) << ", row " << id
                      << " neither as in " << RowsText(before) << " nor as in "
                      << RowsText(shown);
        return;
      }
      if (asShown && !asBefore) {
        if (shown.count(id))
          base[id] = shown.at(id);
        else
          base.erase(id);
      }
    }
    server = now;
    // A lost session must not close a dataset whose changes the server does not hold.
    ASSERT_TRUE(query.Active() || now == shown) << "changes the server never stored were dropped";
    if (!query.Active()) {
      Open();
      base = shown = server;
      return;
    }
    if (now == shown) base = shown;
  }

  void Step(std::string& log) {
    const TOp op = static_cast<TOp>(random() % opCount);
    const int fresh = nextValue++;
    std::string what = kOpNames[op];
    switch (op) {
      case opEdit: {
        if (shown.empty()) return;
        const int id = PickShown();
        what += " " + std::to_string(id) + "=" + std::to_string(fresh);
        Count(op);
        const std::string error = ErrorOf([&] { SetAmount(id, fresh); });
        ASSERT_EQ(error, "") << what << " after " << log;
        shown[id] = fresh;
        break;
      }
      case opInsert: {
        const int id = nextId++;
        what += " " + std::to_string(id);
        Count(op);
        const std::string error = ErrorOf([&] {
          query.Append();
          query.FieldByName(u"id")->SetAsInteger(id);
          query.FieldByName(u"gid")->SetAsInteger(1);
          query.FieldByName(u"amount")->SetAsInteger(fresh);
          query.Post();
        });
        ASSERT_EQ(error, "") << what << " after " << log;
        shown[id] = fresh;
        break;
      }
      case opDelete: {
        if (shown.empty()) return;
        const int id = PickShown();
        what += " " + std::to_string(id);
        ASSERT_TRUE(Locate(id));
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.Delete(); }), "") << what << " after " << log;
        shown.erase(id);
        break;
      }
      case opApply:
      case opConnectionApply: {
        Count(op);
        const std::string error = ErrorOf([&] {
          if (op == opApply)
            query.ApplyUpdates();
          else
            conn.ApplyUpdates({&query});
          query.CommitUpdates();
        });
        ASSERT_EQ(error, "") << what << " after " << log;
        server = base = shown;
        break;
      }
      case opRefusedApply: {
        if (shown.empty()) return;
        const int id = PickShown();
        what += " " + std::to_string(id);
        Count(op);
        const TRows before = server;
        SetAmount(id, -1);  // the server's CHECK refuses it
        EXPECT_NE(ErrorOf([&] { query.ApplyUpdates(); }), "") << what << ": the refusal is raised";
        ASSERT_TRUE(Locate(id));
        ASSERT_EQ(ErrorOf([&] { query.RevertRecord(); }), "");
        if (base.count(id))
          shown[id] = base[id];
        else
          shown.erase(id);
        Settle(before);
        break;
      }
      case opRevert: {
        const int id = PickChanged();
        if (id == 0) return;
        what += " " + std::to_string(id);
        ASSERT_TRUE(Locate(id));
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.RevertRecord(); }), "") << what;
        if (base.count(id))
          shown[id] = base[id];
        else
          shown.erase(id);
        if (!Pending()) {
          // The last pending change gone: a lock's transaction ends, keeping what it applied.
          Settle(server);
          return;
        }
        break;
      }
      case opCancel:
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.CancelUpdates(); }), "") << what;
        shown = base;
        if (locked) Settle(server);
        break;
      case opRefresh:
      case opMasterMove:
      case opAutoRefresh: {
        if (op == opMasterMove && !detail) return;
        // A lost session closes the master, which held no changes.
        if (detail && !master.Active()) ErrorOf([&] { master.Open(); });
        Count(op);
        const bool pending = Pending();
        const std::string error = ErrorOf([&] {
          if (op == opRefresh) {
            query.Refresh();
          } else if (op == opMasterMove) {
            master.Next();
            master.First();
          } else {
            query.Options()->SetAutoRefresh(true);
            query.AutoRefreshTimer()->OnTimer()(query.AutoRefreshTimer());
            query.Options()->SetAutoRefresh(false);
          }
        });
        query.Options()->SetAutoRefresh(false);
        if (op == opMasterMove && master.FieldByName(u"gid")->AsInteger() != 1)
          ErrorOf([&] { master.First(); });
        if (!pending) {
          ASSERT_EQ(error, "") << what << " after " << log;
          base = shown = server;
        }
        break;
      }
      case opQuickRefresh: {
        // Another user adds a row; the quick refresh brings it in and keeps what is pending.
        const int id = nextId++;
        // Only rows another user adds carry a time: the dataset's own rows keep the values it
        // holds, so that a lock's comparison with the stored row agrees.
        other.Exec(u"INSERT INTO walk_rows (id, gid, amount, changed) VALUES (" +
                   IntToStr(id) + u", 1, " + IntToStr(fresh) + u", NOW())");
        server[id] = fresh;
        // A lost session closes the master; the detail reads its rows by the master's key.
        if (detail && !master.Active()) ErrorOf([&] { master.Open(); });
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.RefreshQuick(true); }), "") << what;
        base[id] = shown[id] = fresh;
        break;
      }
      case opCut: {
        if (!Pending()) return;
        // A COMMIT whose answer is lost is settled by reading the rows back: cut there when
        // asked, so that the seeds of the other cuts stay as they were.
        static const char* const kMarkers[] = {"INSERT", "UPDATE", "DELETE", "COMMIT"};
        const char* marker = kMarkers[random() % (std::getenv("CACHED_WALK_LOST_COMMIT") ? 4 : 3)];
        const auto when = random() % 2 ? TDroppingRelay::AfterStatement
                                       : TDroppingRelay::BeforeStatement;
        what += std::string(" at ") + marker +
                (when == TDroppingRelay::AfterStatement ? " after" : " before");
        relay.DropAt(marker, when);
        Count(op);
        gReached[op][stCutPending] += 1;
        const TRows before = server;
        const std::string error = ErrorOf([&] {
          query.ApplyUpdates();
          query.CommitUpdates();
        });
        const bool cut = relay.Dropped();
        relay.DropAt("", TDroppingRelay::BeforeStatement);
        if (!cut) {
          ASSERT_EQ(error, "") << what << " (the statement never came)";
          server = base = shown;
          break;
        }
        EXPECT_NE(error, "") << what << ": the lost line is raised";
        if (!conn.Connected()) ErrorOf([&] { conn.SetConnected(true); });
        Settle(before);
        break;
      }
      default:
        return;
    }
    log += what + "; ";
    const TRows onServer = ServerRows();
    ASSERT_EQ(RowsText(onServer), RowsText(server)) << "after " << log;
    ASSERT_EQ(RowsText(ShownRows()), RowsText(shown)) << "after " << log;
    ASSERT_EQ(query.UpdatesPending(), Pending())
        << "after " << log << " shown " << RowsText(shown) << ", server " << RowsText(server);
  }

  TDroppingRelay relay{testdb::Get().host, testdb::Get().port};
  THeadlessWindows session;  // the auto-refresh timer needs a window session
  TOtherSession other;
  TMyConnection conn{nullptr};
  TMyQuery master{nullptr};
  TMyDataSource source{nullptr};
  TMyQuery query{nullptr};
  std::mt19937 random;
  bool locked = false, batched = false, disconnected = false, detail = false;
  TRows server, base, shown;
  int nextId = 100;
  int nextValue = 1000;
};

TEST_P(CachedWalk, TheServerAndThePendingChangesFollowTheModel) {
  Start(GetParam());
  std::string log = std::string(locked ? "locked " : "") + (batched ? "batched " : "") +
                    (disconnected ? "disconnected " : "") + (detail ? "detail " : "") + ": ";
  const int steps = WalkSteps();
  for (int i = 0; i < steps && !HasFatalFailure() && !HasNonfatalFailure(); ++i) Step(log);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CachedWalk, ::testing::ValuesIn(WalkSeeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "seed" + std::to_string(info.param);
                         });

// Prints the table of operations against states when asked; it checks nothing.
class TReachedTable : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!std::getenv("CACHED_WALK_TABLE")) return;
    std::printf("%-18s", "operation");
    for (const char* state : kStateNames) std::printf("%14s", state);
    std::printf("\n");
    for (int op = 0; op < opCount; ++op) {
      std::printf("%-18s", kOpNames[op]);
      for (int state = 0; state < stCount; ++state) std::printf("%14d", gReached[op][state]);
      std::printf("\n");
    }
  }
};
const auto* const kTable = ::testing::AddGlobalTestEnvironment(new TReachedTable);

}  // namespace

// Saving donations one by one: single-row posts through the query component (Append, the fields
// set, Post: the generated INSERT, its parameters filled from the record and run by the updater's
// internal dataset component, the new id read back and written into the record) next to the same
// INSERTs sent by MariaDB Connector/C with mysql_real_query, the peer formatting each text anew.
//
// The server's log flush dominates the wall clock, so the figure that tells the client's cost is
// the CPU time of this process (user and system, getrusage) around the posts. The machine's load
// moves that time by a factor of two within seconds, so within a round the two sides take turns
// in slices of a few posts (the first side changes every slice): both meet the same load, and a
// round's ratio compares like with like. Each round prints both sides' CPU (and of it the user
// time) and wall time per post, and the end prints the medians, the range of the rounds' ratios
// and the median ratios own/peer. The two sides write rows of different types, so each side's
// rows can be checked after the round.
//
// Needs the test server: scripts/test-db start; eval "$(scripts/test-db env)";
// build/rel/bench/Post_bench [posts per round, default 10000] [rounds, default 5] [own|peer]
// A side named last runs alone, all its posts in one go (for a profiler); the ratios then mean
// nothing. POST_BENCH_PEER_TOUCH=<lines> has the peer touch that much more memory a post (below).
#include <mysql.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchServer.h"
#include "bench/BenchSupport.h"

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyAccess_Service.h"
#include "MySql/MyClasses_RecordSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"

namespace {

using bench::Server;
using bench::TestServer;

MYSQL* PeerConnect() {
  const Server& s = TestServer();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(),
                          s.database.c_str(), s.port, nullptr, 0))
    throw std::runtime_error(mysql_error(mysql));
  mysql_set_character_set(mysql, "utf8");
  return mysql;
}

void PeerExec(MYSQL* mysql, const std::string& sql) {
  if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
    throw std::runtime_error(mysql_error(mysql));
}

long long PeerCount(MYSQL* mysql, const std::string& sql) {
  PeerExec(mysql, sql);
  MYSQL_RES* result = mysql_store_result(mysql);
  MYSQL_ROW row = result != nullptr ? mysql_fetch_row(result) : nullptr;
  long long value = row != nullptr && row[0] != nullptr ? std::atoll(row[0]) : -1;
  if (result != nullptr) mysql_free_result(result);
  return value;
}

// The connection and query as the application has them, with the MySQL record set and service.
class TBenchConnection : public TMyConnection {
 public:
  using TMyConnection::TMyConnection;
  TLxRecordSetClass GetIRecordSetClass() override {
    return TLxRecordSetClass::Of<TMySQLRecordset>();
  }
};

class TBenchQuery : public TMyQuery {
 public:
  using TMyQuery::TMyQuery;
  TDataSetServiceClass GetDataSetServiceClass() override {
    return TDataSetServiceClass::Of<TMyDataSetService>();
  }
};

void ClearPayments(MYSQL* mysql) {
  PeerExec(mysql, "DELETE FROM payment");
  PeerExec(mysql, "DELETE FROM clients");
  PeerExec(mysql, "INSERT INTO clients (id, full_name) VALUES (1, 'Марија Ристова')");
}

// User and system CPU seconds of this process so far.
struct CpuTimes {
  double User = 0;
  double System = 0;
};

CpuTimes CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Microseconds per post of one side's timed loop.
// Cpu is user and system time together; User tells how much of it is the client's own code.
struct Cost {
  double Cpu = 0;
  double Wall = 0;
  double User = 0;
};

// One side's cost over a round, added up slice by slice.
struct Tally {
  double Cpu = 0;  // seconds
  double User = 0;
  double Wall = 0;
  int Posts = 0;

  template <typename Loop>
  void Add(int posts, Loop loop) {
    const CpuTimes cpu = CpuSeconds();
    const double wall = WallSeconds();
    loop();
    const CpuTimes end = CpuSeconds();
    const double user = end.User - cpu.User;
    User += user;
    Cpu += user + end.System - cpu.System;
    Wall += WallSeconds() - wall;
    Posts += posts;
  }

  Cost PerPost() const {
    if (Posts == 0) return {1, 1, 1};
    return {Cpu * 1e6 / Posts, Wall * 1e6 / Posts, User * 1e6 / Posts};
  }
};

// The own side writes rows of type 1, the peer rows of type 2.
class OwnSide {
 public:
  OwnSide() {
    const Server& s = TestServer();
    FConnection.SetServer(UTF8ToString(s.host));
    FConnection.SetPort(static_cast<int>(s.port));
    FConnection.SetUsername(UTF8ToString(s.user));
    FConnection.SetPassword(UTF8ToString(s.password));
    FConnection.SetDatabase(UTF8ToString(s.database));
    FConnection.SetLoginPrompt(false);
    FConnection.Options()->SetUseUnicode(true);
    FConnection.Options()->SetCharset(u"utf8");
    FQuery.SetConnection(&FConnection);
    FQuery.SetSQLText(u"SELECT * FROM payment WHERE id < 0");
  }

  void Begin() {
    FQuery.Close();
    FQuery.Open();
  }

  // Posts number first, first + 1, ... (the amount tells them apart).
  void Post(int first, int count) {
    const TDateTime when = EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0);
    for (int i = first; i < first + count; ++i) {
      FQuery.Append();
      FQuery.FieldByName(u"client_id")->SetAsInteger(1);
      FQuery.FieldByName(u"payment_date")->SetAsDateTime(when);
      FQuery.FieldByName(u"amount")->SetAsFloat(100.0 + i);
      FQuery.FieldByName(u"added_by")->SetAsInteger(1);
      FQuery.FieldByName(u"added_on")->SetAsDateTime(when);
      FQuery.FieldByName(u"note")->SetAsString(u"Донација");
      FQuery.FieldByName(u"type")->SetAsInteger(1);
      FQuery.Post();
    }
  }

  void End(int posts) {
    if (FQuery.RecordCount() != posts) throw std::runtime_error("not every post reached the store");
    LastId = FQuery.FieldByName(u"id")->AsLargeInt();
  }

  int64_t LastId = 0;

 private:
  TBenchConnection FConnection{nullptr};
  TBenchQuery FQuery{nullptr};
};

// A calibration aid: POST_BENCH_PEER_TOUCH=<lines> makes the peer visit that many distinct 64-byte
// lines of its own before each post, in a fixed random order, each load depending on the one
// before (as objects reached through pointers are): what touching that much memory costs after
// the wait on the server. The own side touches about 1,300 more lines a post than the peer.
struct TouchLine {
  uint32_t Next;
  char Padding[60];
};

const std::vector<TouchLine>& PeerTouchLines() {
  static const std::vector<TouchLine> lines = [] {
    const char* count = std::getenv("POST_BENCH_PEER_TOUCH");
    std::vector<TouchLine> chain(count != nullptr ? std::strtoul(count, nullptr, 10) : 0);
    std::vector<uint32_t> order(chain.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    uint64_t seed = 88172645463325252ull;
    for (size_t i = order.size(); i > 1; --i) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      std::swap(order[i - 1], order[seed % i]);
    }
    for (size_t i = 0; i < order.size(); ++i)
      chain[order[i]].Next = order[(i + 1) % order.size()];
    return chain;
  }();
  return lines;
}

// Returns the number of lines visited, which the caller checks, so that the walk stays.
size_t PeerTouch() {
  const std::vector<TouchLine>& lines = PeerTouchLines();
  if (lines.empty()) return 0;
  size_t visited = 0;
  uint32_t at = 0;
  do {
    at = lines[at].Next;
    ++visited;
  } while (at != 0);
  return visited;
}

void PeerPost(MYSQL* mysql, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    if (PeerTouch() != PeerTouchLines().size())
      throw std::runtime_error("the touch walk fell short");
    std::string sql =
        "INSERT INTO payment\r\n  (client_id, payment_date, amount, added_by, added_on, note, "
        "type)\r\nVALUES\r\n  (1, '2026-12-10 09:30:00', " +
        std::to_string(100 + i) + ", 1, '2026-12-10 09:30:00', 'Донација', 2)";
    PeerExec(mysql, sql);
    if (mysql_insert_id(mysql) == 0) throw std::runtime_error("the peer got no id");
  }
}

// What the own side wrote: every row, with the values set, and the last id read back.
void CheckOwnRows(MYSQL* mysql, int posts, int64_t lastId) {
  long long rows = PeerCount(
      mysql,
      "SELECT COUNT(*) FROM payment WHERE client_id = 1 AND added_by = 1 AND type = 1 AND "
      "note = 'Донација' AND payment_date = '2026-12-10 09:30:00' AND amount >= 100");
  long long maxId = PeerCount(mysql, "SELECT MAX(id) FROM payment WHERE type = 1");
  if (rows != posts || maxId != lastId)
    throw std::runtime_error("the own side's rows differ from what was posted");
}

void CheckPeerRows(MYSQL* mysql, int posts) {
  if (PeerCount(mysql, "SELECT COUNT(*) FROM payment WHERE type = 2") != posts)
    throw std::runtime_error("the peer's rows differ from what was posted");
}

// Posts a slice takes: short enough that both sides of a slice meet the same load, long enough
// that the two getrusage calls around it stay small beside its posts.
constexpr int kSlice = 20;

}  // namespace

int main(int argc, char** argv) {
  int posts = argc > 1 ? std::atoi(argv[1]) : 10000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string only = argc > 3 ? argv[3] : "";
  if (posts <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: Post_bench [posts per round] [rounds]\n");
    return 2;
  }
  MYSQL* peer = PeerConnect();
  OwnSide own;
  std::vector<double> ownCpu, peerCpu, ownWall, peerWall, cpuRatio, wallRatio, ownUser, peerUser;
  for (int round = 1; round <= rounds; ++round) {
    ClearPayments(peer);
    Tally o, p;
    if (only != "peer") own.Begin();
    if (only == "own") {
      o.Add(posts, [&] { own.Post(0, posts); });
    } else if (only == "peer") {
      p.Add(posts, [&] { PeerPost(peer, 0, posts); });
    } else {
      for (int first = 0, slice = 0; first < posts; first += kSlice, ++slice) {
        const int count = std::min(kSlice, posts - first);
        auto ownSlice = [&] { o.Add(count, [&] { own.Post(first, count); }); };
        auto peerSlice = [&] { p.Add(count, [&] { PeerPost(peer, first, count); }); };
        if ((slice + round) % 2 == 0) {
          ownSlice();
          peerSlice();
        } else {
          peerSlice();
          ownSlice();
        }
      }
    }
    if (only != "peer") {
      own.End(posts);
      CheckOwnRows(peer, posts, own.LastId);
    }
    if (only != "own") CheckPeerRows(peer, posts);
    const Cost oc = o.PerPost();
    const Cost pc = p.PerPost();
    ownCpu.push_back(oc.Cpu);
    peerCpu.push_back(pc.Cpu);
    ownWall.push_back(oc.Wall);
    ownUser.push_back(oc.User);
    peerUser.push_back(pc.User);
    peerWall.push_back(pc.Wall);
    cpuRatio.push_back(oc.Cpu / pc.Cpu);
    wallRatio.push_back(oc.Wall / pc.Wall);
    std::printf(
        "round %d: CPU/post own %.1f us (user %.1f)  peer %.1f us (user %.1f)  ratio %.2f | "
        "wall/post own %.1f us  peer %.1f us  ratio %.2f\n",
        round, oc.Cpu, oc.User, pc.Cpu, pc.User, oc.Cpu / pc.Cpu, oc.Wall, pc.Wall,
        oc.Wall / pc.Wall);
    std::fflush(stdout);
  }
  std::printf(
      "%d posts x %d rounds, medians: CPU/post own %.1f us (user %.1f)  peer %.1f us (user %.1f)  "
      "ratio own/peer %.2f (rounds %.2f to %.2f) | wall/post own %.1f us  peer %.1f us  "
      "ratio own/peer %.2f\n",
      posts, rounds, bench::Median(ownCpu), bench::Median(ownUser), bench::Median(peerCpu),
      bench::Median(peerUser), bench::Median(cpuRatio),
      *std::min_element(cpuRatio.begin(), cpuRatio.end()),
      *std::max_element(cpuRatio.begin(), cpuRatio.end()), bench::Median(ownWall),
      bench::Median(peerWall), bench::Median(wallRatio));
  mysql_close(peer);
  return 0;
}

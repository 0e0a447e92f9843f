// A seeded random walk of cached updates against the private server: edits, inserts, deletes,
// applies (the dataset's and the connection's), refused applies (reverted, mended and applied
// again, or skipped by the update-error handler), reverts, cancels, re-reads of all records or
// one, the caller's own transaction begun and ended, and lines cut at a chosen statement (a
// COMMIT whose answer is lost among them), on a dataset that may hold pessimistic locks, send
// batches, work disconnected or follow a master. Rows carry a TEXT column that edits and inserts
// set, to a text or to NULL. The model decides each step's outcome per record (stored, held by
// the open transaction, pending) and, after a lost COMMIT, what reading the rows back tells: a
// change of the TEXT column or a new row with a text cannot tell, and the changes stay in doubt
// (no apply sends anything) until they tell or are cancelled; after every step the server's
// rows (read on another session), the rows shown and UpdatesPending() are compared with it.
//
// A few seeds run in every test run; CACHED_WALK_SEEDS=first..last (or one number) runs those
// instead, CACHED_WALK_STEPS sets the steps a seed takes, CACHED_WALK_TABLE=1 prints which
// operations reached the library in which states, and CACHED_WALK_LOST_COMMIT=0 leaves COMMIT
// out of the cuts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "Common/MemData_Check.h"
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

// A row as the walk sees it: its amount and its TEXT column (nullopt for NULL).
struct TRow {
  TRow() = default;
  explicit TRow(int a, std::optional<std::string> n = std::nullopt)
      : amount(a), note(std::move(n)) {}
  int amount = 0;
  std::optional<std::string> note;
  bool operator==(const TRow&) const = default;
};
using TRows = std::map<int, TRow>;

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
  for (const auto& [id, row] : rows)
    text += (text.empty() ? "" : ",") + std::to_string(id) + "=" + std::to_string(row.amount) +
            (row.note ? "/" + *row.note : "");
  return text;
}

enum TOp {
  opEdit, opEditNote, opInsert, opDelete, opApply, opConnectionApply, opRefusedApply, opSkippedApply,
  opRevert, opCancel, opRefresh, opRefreshRecord, opQuickRefresh, opAutoRefresh, opMasterMove,
  opCallerStart, opCallerEnd, opCut, opOtherEdit, opCount
};
const char* const kOpNames[opCount] = {
    "edit", "edit note", "insert", "delete", "apply", "connection apply", "refused apply", "skipped apply",
    "revert", "cancel", "refresh", "refresh record", "quick refresh", "auto-refresh",
    "master move", "caller starts", "caller ends", "cut line", "another user edits"};
enum TState {
  stPlain, stLocked, stBatched, stDisconnected, stDetail, stCallers, stHeld, stInDoubt, stCount
};
const char* const kStateNames[stCount] = {"plain", "locked", "batched", "disconnected",
                                          "detail", "caller's", "held", "in doubt"};

// Which operations reached the library in which states, over every seed of the run.
int gReached[opCount][stCount];

// A COMMIT whose answer is lost is one of the cuts unless CACHED_WALK_LOST_COMMIT=0.
bool LostCommitCuts() {
  const char* lost = std::getenv("CACHED_WALK_LOST_COMMIT");
  return lost == nullptr || std::string(lost) != "0";
}

// The model. Per record: the value the server has committed (server), the value the open
// transaction of the dataset's applies holds (txn: a lock's or the caller's, while one is open),
// the value the dataset shows (shown) and the value the store takes as not pending (base: stored,
// or applied in the open transaction). A record is pending when shown and base differ. Records
// applied in the open transaction are held: if it ends without a commit, base goes back to the
// value before the apply (heldBefore) and they are pending again. The store's cache list is
// modelled in its order, which decides how far a refused apply got.
class CachedWalk : public ::testing::TestWithParam<unsigned> {
 protected:
  using TValue = std::optional<TRow>;

  void SetUp() override {
    other.Exec(u"DROP TABLE IF EXISTS " + rowsTable);
    other.Exec(
        u"CREATE TABLE " + rowsTable + u" (id INT PRIMARY KEY, gid INT NOT NULL, "
        u"amount INT NOT NULL CHECK (amount >= 0), note TEXT NULL, "
        u"changed TIMESTAMP NULL DEFAULT NULL) "
        u"ENGINE=InnoDB");
    other.Exec(u"DROP TABLE IF EXISTS " + groupsTable);
    other.Exec(u"CREATE TABLE " + groupsTable + u" (gid INT PRIMARY KEY) ENGINE=InnoDB");
    other.Exec(u"INSERT INTO " + groupsTable + u" VALUES (1), (2)");
    other.Exec(u"INSERT INTO " + rowsTable +
               u" (id, gid, amount, note) VALUES (1, 1, 10, NULL), (2, 1, 20, 'two'), "
               u"(3, 1, 30, NULL)");
    // The server's rows are read as one list.
    other.Exec(u"SET SESSION group_concat_max_len = 1000000");
    server = base = shown = {{1, TRow{10}}, {2, TRow{20, "two"}}, {3, TRow{30}}};
    ApplyTestSettings(conn);
    conn.SetServer(u"127.0.0.1");
    conn.SetPort(relay.Port());
  }
  void TearDown() override {
    query.Close();
    master.Close();
    if (conn.Connected() && conn.InTransaction()) conn.Rollback();
    conn.SetConnected(false);
    other.Exec(u"DROP TABLE IF EXISTS " + rowsTable);
    other.Exec(u"DROP TABLE IF EXISTS " + groupsTable);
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
      master.SetSQLText(u"SELECT gid FROM " + groupsTable + u" ORDER BY gid");
      source.SetDataSet(&master);
      query.SetMasterSource(&source);
      query.SetSQLText(u"SELECT * FROM " + rowsTable + u" WHERE gid = :gid ORDER BY id");
    } else {
      query.SetSQLText(u"SELECT * FROM " + rowsTable + u" ORDER BY id");
    }
    Open();
  }

  void Count(TOp op) {
    gReached[op][stPlain] += !locked && !batched && !disconnected && !detail && !callers;
    gReached[op][stLocked] += locked;
    gReached[op][stBatched] += batched;
    gReached[op][stDisconnected] += disconnected;
    gReached[op][stDetail] += detail;
    gReached[op][stCallers] += callers;
    gReached[op][stHeld] += !heldBefore.empty();
    gReached[op][stInDoubt] += inDoubt;
  }

  // ---- The model's questions.
  static TValue ValueIn(const TRows& rows, int id) {
    const auto it = rows.find(id);
    return it == rows.end() ? TValue() : TValue(it->second);
  }
  // A quick refresh drops the records whose rows are gone, with an edit pending on them (a
  // delete stays pending), and reads the rows stamped with a time again where nothing is
  // pending.
  void DropRowsGone() {
    for (const int id : stamped)
      if (base.count(id) && !PendingRecord(id) && Visible().count(id))
        base[id] = shown[id] = Visible().at(id);
    for (const int id : KeysOf(base)) {
      if (Visible().count(id) || !shown.count(id)) continue;
      base.erase(id);
      shown.erase(id);
      Uncache(id);
    }
  }
  static std::vector<int> KeysOf(const TRows& rows) {
    std::vector<int> ids;
    for (const auto& [id, row] : rows) ids.push_back(id);
    return ids;
  }
  static void Put(TRows& rows, int id, TValue value) {
    if (value)
      rows[id] = *value;
    else
      rows.erase(id);
  }
  // What a read on the dataset's own session sees.
  const TRows& Visible() const { return txn ? *txn : server; }
  bool Pending() const { return shown != base; }
  bool PendingRecord(int id) const { return ValueIn(shown, id) != ValueIn(base, id); }
  bool Cached(int id) const { return std::find(cache.begin(), cache.end(), id) != cache.end(); }
  void Uncache(int id) { cache.erase(std::remove(cache.begin(), cache.end(), id), cache.end()); }
  bool Held(int id) const {
    for (const auto& [held, before] : heldBefore)
      if (held == id) return true;
    return false;
  }
  // An edit or a delete of a row the store has (stored or applied) waits: a lock guards it.
  bool RowChangesPending() const {
    for (const auto& [id, amount] : base)
      if (PendingRecord(id)) return true;
    return false;
  }
  // The entries of the cache list an apply sends, in order.
  std::vector<int> ToApply() const {
    std::vector<int> ids;
    for (const int id : cache)
      if (PendingRecord(id)) ids.push_back(id);
    return ids;
  }
  // Is a change of the record pending now, other than an insert not applied yet?
  bool HasPendingChange(int id) const { return Cached(id); }

  // What reading the record's row back (by its key, on the server's committed rows) tells of
  // its pending change: only the columns the change set are compared, a TEXT column never.
  enum TTold { tdHeld, tdNotHeld, tdEither, tdUnknown };
  TTold ReadBack(int id) const {
    const TValue before = ValueIn(base, id), after = ValueIn(shown, id), row = ValueIn(server, id);
    if (!before) {  // an insert
      if (!row) return tdNotHeld;
      if (after->note) return tdUnknown;
      return row->amount == after->amount ? tdHeld : tdUnknown;
    }
    if (!after) return row ? tdNotHeld : tdHeld;  // a delete
    if (!row || after->note != before->note) return tdUnknown;
    if (after->amount == before->amount) return tdEither;
    if (row->amount == after->amount) return tdHeld;
    return row->amount == before->amount ? tdNotHeld : tdUnknown;
  }
  // A lost COMMIT, or an apply while changes are in doubt, reads every pending change back:
  // all held, they are stored; all not held, they are pending; any other mixture (one
  // transaction is kept whole or not at all) or any that cannot tell leaves them in doubt.
  enum TSettled { seStored, sePending, seInDoubt };
  TSettled ReadBackAll() const {
    int held = 0, notHeld = 0, unknown = 0;
    for (const int id : ToApply()) {
      const TTold told = ReadBack(id);
      held += told == tdHeld;
      notHeld += told == tdNotHeld;
      unknown += told == tdUnknown;
    }
    if (unknown == 0 && notHeld == 0) return seStored;
    return unknown > 0 || held > 0 ? seInDoubt : sePending;
  }
  // Reads back as the library does before an apply or after a lost COMMIT; true when the
  // changes are still in doubt (the apply then sends nothing).
  bool Settle() {
    const TSettled settled = ReadBackAll();
    if (settled == seStored) {
      base = shown;
      cache.clear();
    }
    inDoubt = settled == seInDoubt;
    return inDoubt;
  }
  static bool SaysInDoubt(const std::string& error) {
    return error.find("not sent again") != std::string::npos;
  }

  // ---- The model's steps.
  void Changed(int id) {
    if (!Cached(id)) cache.push_back(id);
  }
  // A record is about to be edited or deleted: under a lock a record without a change of its
  // own is locked, in the lock's transaction, which this starts when none is open.
  void Locking(int id) {
    if (!locked || HasPendingChange(id) || callers) return;
    if (!lockOpen) txn = server;
    lockOpen = true;
  }
  // The apply sent these records' changes and the transaction stays open: they are held.
  void HoldApplied(const std::vector<int>& ids) {
    for (const int id : ids) {
      if (!Held(id)) heldBefore.emplace_back(id, ValueIn(base, id));
      Send(*txn, id);
      Put(base, id, ValueIn(shown, id));
    }
  }
  // The open transaction committed.
  void Committed() {
    if (txn) server = *txn;
    EndTransaction();
  }
  // The open transaction ended without a commit: what it held is pending again.
  void Undone() {
    for (const auto& [id, before] : heldBefore) {
      Put(base, id, before);
      if (PendingRecord(id))
        Changed(id);
      else
        Uncache(id);
    }
    EndTransaction();
  }
  void EndTransaction() {
    txn.reset();
    heldBefore.clear();
    lockOpen = false;
    callers = false;
  }
  // A revert left no edit or delete pending: a lock's transaction ends, committing what it holds.
  // The store then takes the applied changes as its own when nothing is left pending.
  void AfterRevert() {
    if (!locked || !lockOpen || RowChangesPending()) return;
    bool appliedWaiting = false;
    for (const int id : cache) appliedWaiting = appliedWaiting || !PendingRecord(id);
    if (heldBefore.empty() && !appliedWaiting) {
      Undone();
      return;
    }
    Committed();
    if (!Pending()) cache.clear();
  }
  // Every pending change sent, and the records' own: the transaction the apply ran in commits
  // unless it is the caller's.
  void Applied() {
    const std::vector<int> sent = ToApply();
    if (callers) {
      HoldApplied(sent);
      return;
    }
    // The rows the store holds as they are may differ from the server's (changes in doubt
    // that the server kept and the user then cancelled): only what is sent changes it.
    if (txn) server = *txn;
    for (const int id : sent) Send(server, id);
    base = shown;
    EndTransaction();
    cache.clear();
  }
  // What the statement of a record's pending change leaves in rows: an edit sets only the
  // columns it changed (another user's change of the others stays), an insert or a delete
  // the whole row.
  void Send(TRows& rows, int id) const {
    const TValue before = ValueIn(base, id), after = ValueIn(shown, id);
    const auto row = rows.find(id);
    if (!before || !after || row == rows.end()) {
      Put(rows, id, after);
      return;
    }
    if (after->amount != before->amount) row->second.amount = after->amount;
    if (after->note != before->note) row->second.note = after->note;
  }
  // The store's changes were committed, cancelled or reverted: a detail that waited while its
  // master moved reads its rows again once nothing is pending or held.
  void ChangesSettled() {
    if (!detailWaiting || Pending() || !heldBefore.empty()) return;
    detailWaiting = false;
    if (!master.Active()) return;
    base = shown = Visible();
    cache.clear();
  }
  // Changes in doubt reverted or cancelled: the server may have kept them, so the walk reads
  // the rows again before it goes on, as a user would.
  void DoubtEnded() {
    rereadAfterDoubt = rereadAfterDoubt || inDoubt;
    inDoubt = false;
  }
  void RereadAfterDoubt(const std::string& what, const std::string& log) {
    if (!std::exchange(rereadAfterDoubt, false) || Pending() || !heldBefore.empty()) return;
    if (!query.Active() || (detail && !master.Active())) return;
    ASSERT_EQ(ErrorOf([&] { query.Refresh(); }), "") << what << ": read again after " << log;
    base = shown = Visible();
    cache.clear();
  }
  void Revert(int id) {
    Put(shown, id, ValueIn(base, id));
    Uncache(id);
    // The last change in doubt gone, nothing is left to read back.
    if (!Pending()) DoubtEnded();
  }

  int PickShown() {
    auto it = shown.begin();
    std::advance(it, static_cast<long>(random() % shown.size()));
    return it->first;
  }
  // An id whose record differs from what the store holds: edited, inserted.
  int PickChanged() {
    std::vector<int> ids;
    for (const auto& [id, amount] : shown)
      if (PendingRecord(id)) ids.push_back(id);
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
        u"SELECT COALESCE(GROUP_CONCAT(CONCAT(id, ':', amount, ':', COALESCE(note, '~')) "
        u"ORDER BY id), '') FROM " +
        rowsTable);
    TRows rows;
    const std::string s = UTF8Encode(text);
    size_t at = 0;
    while (at < s.size()) {
      const size_t comma = s.find(',', at);
      const std::string item = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      const size_t colon = item.find(':');
      const size_t second = item.find(':', colon + 1);
      TRow& row = rows[std::stoi(item.substr(0, colon))];
      row.amount = std::stoi(item.substr(colon + 1, second - colon - 1));
      if (const std::string note = item.substr(second + 1); note != "~") row.note = note;
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return rows;
  }
  TRows ShownRows() {
    TRows rows;
    if (!query.Active()) return rows;
    query.DisableControls();
    for (query.First(); !query.Eof(); query.Next()) {
      TRow& row = rows[query.FieldByName(u"id")->AsInteger()];
      row.amount = query.FieldByName(u"amount")->AsInteger();
      if (TField* note = query.FieldByName(u"note"); !note->IsNull())
        row.note = UTF8Encode(note->AsString());
    }
    query.EnableControls();
    return rows;
  }

  // A refusal of record id (its value -1 breaks the server's CHECK) in the middle of an apply.
  // Under an open transaction that is not the apply's own (a lock's, the caller's) the changes
  // before it stay there, held: all before it, or with batches those of the batches before its
  // own. The apply's own transaction is rolled back and keeps nothing.
  void RefusedIn(int id, bool skipped) {
    const std::vector<int> order = ToApply();
    const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), id) - order.begin());
    const size_t first = batched ? at / 3 * 3 : at;
    const size_t last = batched ? std::min(order.size(), first + 3) : at + 1;
    std::vector<int> before(order.begin(), order.begin() + static_cast<long>(first));
    std::vector<int> after(order.begin() + static_cast<long>(last), order.end());
    if (skipped) {
      // The handler skips the refused batch; the apply goes on and ends as a whole apply does,
      // but a lock's transaction stays open while an edit or delete is still pending.
      std::vector<int> sent = before;
      sent.insert(sent.end(), after.begin(), after.end());
      const bool open = callers || lockOpen;
      if (open) {
        HoldApplied(sent);
      } else {
        for (const int s : sent) {
          Send(server, s);
          Put(base, s, ValueIn(shown, s));
        }
      }
      if (lockOpen && !RowChangesPending()) Committed();
      return;
    }
    if (callers || lockOpen) HoldApplied(before);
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
        Locking(id);
        const std::string error = ErrorOf([&] { SetAmount(id, fresh); });
        ASSERT_EQ(error, "") << what << " after " << log;
        shown[id].amount = fresh;
        Changed(id);
        break;
      }
      case opEditNote: {
        // The TEXT column set to a new text, or to NULL where neither the store nor the record
        // has NULL (the record must differ from what the store holds).
        if (shown.empty()) return;
        const int id = PickShown();
        const TValue stored = ValueIn(base, id);
        const bool null = shown[id].note && stored && stored->note && random() % 2 == 0;
        const std::optional<std::string> note =
            null ? std::nullopt : std::optional<std::string>("n" + std::to_string(fresh));
        what += " " + std::to_string(id) + "=" + (note ? *note : "NULL");
        Count(op);
        Locking(id);
        const std::string error = ErrorOf([&] {
          ASSERT_TRUE(Locate(id)) << id;
          query.Edit();
          if (note)
            query.FieldByName(u"note")->SetAsString(UTF8ToString(*note));
          else
            query.FieldByName(u"note")->Clear();
          query.Post();
        });
        ASSERT_EQ(error, "") << what << " after " << log;
        shown[id].note = note;
        Changed(id);
        break;
      }
      case opInsert: {
        const int id = nextId++;
        // Half the new rows carry a text, which a read-back cannot compare.
        const std::optional<std::string> note =
            random() % 2 ? std::optional<std::string>("n" + std::to_string(fresh)) : std::nullopt;
        what += " " + std::to_string(id) + (note ? " with a text" : "");
        Count(op);
        const std::string error = ErrorOf([&] {
          query.Append();
          query.FieldByName(u"id")->SetAsInteger(id);
          query.FieldByName(u"gid")->SetAsInteger(1);
          query.FieldByName(u"amount")->SetAsInteger(fresh);
          if (note) query.FieldByName(u"note")->SetAsString(UTF8ToString(*note));
          query.Post();
        });
        ASSERT_EQ(error, "") << what << " after " << log;
        shown[id] = TRow{fresh, note};
        Changed(id);
        break;
      }
      case opDelete: {
        if (shown.empty()) return;
        const int id = PickShown();
        what += " " + std::to_string(id);
        ASSERT_TRUE(Locate(id));
        Count(op);
        Locking(id);
        ASSERT_EQ(ErrorOf([&] { query.Delete(); }), "") << what << " after " << log;
        shown.erase(id);
        // A pending insert deleted leaves nothing behind.
        if (base.count(id))
          Changed(id);
        else
          Uncache(id);
        break;
      }
      case opApply:
      case opConnectionApply: {
        Count(op);
        // Changes in doubt are read back first; still in doubt, nothing is sent.
        const bool doubt = inDoubt && Settle();
        const std::string error = ErrorOf([&] {
          if (op == opApply)
            query.ApplyUpdates();
          else
            conn.ApplyUpdates({&query});
          // The caller commits the store's changes once its own transaction committed.
          if (!callers || op == opConnectionApply) query.CommitUpdates();
        });
        if (doubt) {
          ASSERT_TRUE(SaysInDoubt(error)) << what << ": in doubt, got \"" << error << "\" after " << log;
          // The connection's apply rolls back the transaction it ran in, whoever began it.
          if (op == opConnectionApply && (lockOpen || callers)) Undone();
          break;
        }
        ASSERT_EQ(error, "") << what << " after " << log;
        // The connection's apply commits every transaction it ran in, the caller's too.
        const bool committed = !callers || op == opConnectionApply;
        if (op == opConnectionApply) {
          if (txn) server = *txn;
          callers = false;
        }
        Applied();
        if (committed) ChangesSettled();
        break;
      }
      case opRefusedApply:
      case opSkippedApply: {
        if (shown.empty()) return;
        const int id = PickShown();
        const bool mend = random() % 2 == 0;
        what += " " + std::to_string(id) + (op == opRefusedApply && mend ? " mended" : "");
        Count(op);
        Locking(id);
        SetAmount(id, -1);  // the server's CHECK refuses it
        shown[id].amount = -1;
        Changed(id);
        const bool skip = op == opSkippedApply;
        const bool doubt = inDoubt && Settle();
        int answered = 0;
        if (skip)
          query.OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& a) {
            a = answered++ == 0 ? uaSkip : uaFail;
          };
        const std::string error = ErrorOf([&] { query.ApplyUpdates(); });
        query.OnUpdateError = nullptr;
        if (doubt)
          ASSERT_TRUE(SaysInDoubt(error)) << what << ": in doubt, got \"" << error << "\" after " << log;
        else if (skip)
          ASSERT_EQ(error, "") << what << ": skipped, the apply goes on after " << log;
        else
          ASSERT_NE(error, "") << what << ": the refusal is raised after " << log;
        if (!doubt) RefusedIn(id, skip);
        if (!doubt && !skip && mend) {
          // The record mended, the next apply sends it and what was refused with it.
          SetAmount(id, fresh);
          shown[id].amount = fresh;
          ASSERT_EQ(ErrorOf([&] {
                      query.ApplyUpdates();
                      if (!callers) query.CommitUpdates();
                    }),
                    "")
              << what << " after " << log;
          const bool committed = !callers;
          Applied();
          if (committed) ChangesSettled();
          break;
        }
        ASSERT_TRUE(Locate(id));
        ASSERT_EQ(ErrorOf([&] { query.RevertRecord(); }), "") << what << " after " << log;
        Revert(id);
        AfterRevert();
        ChangesSettled();
        break;
      }
      case opRevert: {
        const int id = PickChanged();
        if (id == 0) return;
        what += " " + std::to_string(id);
        ASSERT_TRUE(Locate(id));
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.RevertRecord(); }), "") << what << " after " << log;
        Revert(id);
        AfterRevert();
        ChangesSettled();
        break;
      }
      case opCancel: {
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.CancelUpdates(); }), "") << what << " after " << log;
        DoubtEnded();
        // A lock's transaction ends first, and what it held is pending again; the caller's
        // stays open, and what it holds stays applied.
        if (lockOpen) Undone();
        for (const int id : std::vector<int>(cache))
          if (PendingRecord(id)) Revert(id);
        ChangesSettled();
        break;
      }
      case opRefresh:
      case opMasterMove:
      case opAutoRefresh: {
        if (op == opMasterMove && !detail) return;
        // A lost session closes the master, which held no changes.
        if (detail && !master.Active()) ErrorOf([&] { master.Open(); });
        Count(op);
        const bool waits = Pending() || !heldBefore.empty();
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
        // The detail waits for its changes; a refresh refuses while any wait.
        if (op == opMasterMove) {
          ASSERT_EQ(error, "") << what << " after " << log;
          detailWaiting = detailWaiting || waits;
        }
        if (!waits) {
          ASSERT_EQ(error, "") << what << " after " << log;
          if (op == opAutoRefresh) {
            // With a TIMESTAMP column the tick reads again only the rows stamped since its last
            // look (none of the dataset's own changes stamps one) and drops the rows gone.
            DropRowsGone();
          } else {
            base = shown = Visible();
          }
          cache.clear();
        }
        break;
      }
      case opRefreshRecord: {
        // A record the store has a row for: its change (if any) goes, the row is read again.
        std::vector<int> ids;
        for (const auto& [id, amount] : shown)
          if (base.count(id)) ids.push_back(id);
        if (ids.empty()) return;
        const int id = ids[random() % ids.size()];
        what += " " + std::to_string(id);
        ASSERT_TRUE(Locate(id));
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.RefreshRecord(); }), "") << what << " after " << log;
        if (PendingRecord(id)) {
          // Reverted as RevertRecord reverts it, a waiting detail following its master.
          Revert(id);
          AfterRevert();
          ChangesSettled();
        }
        Put(shown, id, ValueIn(Visible(), id));
        Put(base, id, ValueIn(Visible(), id));
        break;
      }
      case opQuickRefresh: {
        // Another user adds a row; the quick refresh brings it in and keeps what is pending.
        const int id = nextId++;
        // Only rows another user adds carry a time: the dataset's own rows keep the values it
        // holds, so that a lock's comparison with the stored row agrees.
        other.Exec(u"INSERT INTO " + rowsTable + u" (id, gid, amount, changed) VALUES (" +
                   IntToStr(id) + u", 1, " + IntToStr(fresh) + u", NOW())");
        server[id] = TRow{fresh};
        if (txn) (*txn)[id] = TRow{fresh};
        stamped.push_back(id);
        // A lost session closes the master; the detail reads its rows by the master's key.
        if (detail && !master.Active()) ErrorOf([&] { master.Open(); });
        Count(op);
        ASSERT_EQ(ErrorOf([&] { query.RefreshQuick(true); }), "") << what << " after " << log;
        DropRowsGone();
        base[id] = shown[id] = TRow{fresh};
        break;
      }
      case opCallerStart: {
        if (callers || lockOpen || locked || disconnected || inDoubt) return;
        Count(op);
        ASSERT_EQ(ErrorOf([&] { conn.StartTransaction(); }), "") << what << " after " << log;
        callers = true;
        txn = server;
        break;
      }
      case opCallerEnd: {
        if (!callers) return;
        const bool commit = random() % 2 == 0;
        what += commit ? " committing" : " rolling back";
        Count(op);
        ASSERT_EQ(ErrorOf([&] {
                    if (commit) {
                      conn.Commit();
                      query.CommitUpdates();
                    } else {
                      conn.Rollback();
                    }
                  }),
                  "")
            << what << " after " << log;
        if (commit) {
          // The store's commit sends what is still pending first, each statement on its own.
          const std::vector<int> sent = ToApply();
          Committed();
          for (const int id : sent) Send(server, id);
          base = shown;
          cache.clear();
          ChangesSettled();
        } else {
          Undone();
        }
        break;
      }
      case opCut: {
        if (!Pending()) return;
        static const char* const kMarkers[] = {"INSERT", "UPDATE", "DELETE", "COMMIT"};
        const char* marker = kMarkers[random() % (LostCommitCuts() ? 4 : 3)];
        const auto when = random() % 2 ? TDroppingRelay::AfterStatement
                                       : TDroppingRelay::BeforeStatement;
        what += std::string(" at ") + marker +
                (when == TDroppingRelay::AfterStatement ? " after" : " before");
        relay.DropAt(marker, when);
        Count(op);
        const bool doubt = inDoubt && Settle();
        const std::vector<int> sent = ToApply();
        const std::string error = ErrorOf([&] {
          query.ApplyUpdates();
          if (!callers) query.CommitUpdates();
        });
        const bool cut = relay.Dropped();
        relay.DropAt("", TDroppingRelay::BeforeStatement);
        if (doubt) {
          ASSERT_FALSE(cut) << what << ": in doubt, nothing is sent after " << log;
          ASSERT_TRUE(SaysInDoubt(error)) << what << ": in doubt, got \"" << error << "\" after " << log;
          break;
        }
        if (!cut) {
          ASSERT_EQ(error, "") << what << " (the statement never came) after " << log;
          const bool committed = !callers;
          Applied();
          if (committed) ChangesSettled();
          break;
        }
        EXPECT_NE(error, "") << what << ": the lost line is raised";
        if (std::string(marker) == "COMMIT") {
          // Cut after the server saw it, it kept the whole transaction, else none of it. The
          // transaction's end is not known: what it held is pending again until the rows read
          // back tell, or it stays in doubt.
          if (when == TDroppingRelay::AfterStatement) {
            if (txn) server = *txn;
            for (const int id : sent) Send(server, id);
          }
          Undone();
          const bool doubtNow = Settle();
          ASSERT_EQ(SaysInDoubt(error), doubtNow)
              << what << ": in doubt or not, got \"" << error << "\" after " << log;
        } else {
          Undone();
        }
        if (!conn.Connected()) ErrorOf([&] { conn.SetConnected(true); });
        // A lost session must not close a dataset whose changes the server does not hold.
        ASSERT_TRUE(query.Active() || server == shown)
            << "changes the server never stored were dropped after " << log;
        if (!query.Active()) {
          Open();
          base = shown = server;
          cache.clear();
          inDoubt = false;
          detailWaiting = false;
        }
        break;
      }
      case opOtherEdit: {
        // Another user changes a row's amount and commits; the dataset shows it once it reads
        // the row again, and an edit of its own overwrites only the columns it changed. Not
        // while the dataset's session holds a transaction (its rows may be locked), nor under
        // pessimistic locks, whose edits compare the row with the record.
        // Only rows without a time: a quick refresh reads the rows stamped last again.
        std::vector<int> ids;
        for (const auto& [id, row] : server)
          if (std::find(stamped.begin(), stamped.end(), id) == stamped.end()) ids.push_back(id);
        if (txn || locked || ids.empty()) return;
        const int id = ids[random() % ids.size()];
        what += " " + std::to_string(id) + "=" + std::to_string(fresh);
        Count(op);
        other.Exec(u"UPDATE " + rowsTable + u" SET amount = " + IntToStr(fresh) +
                   u" WHERE id = " + IntToStr(id));
        server[id].amount = fresh;
        break;
      }
      default:
        return;
    }
    log += what + "; ";
    ASSERT_NO_FATAL_FAILURE(RereadAfterDoubt(what, log));
    ASSERT_EQ(RowsText(ServerRows()), RowsText(server)) << "after " << log;
    ASSERT_EQ(RowsText(ShownRows()), RowsText(shown)) << "after " << log;
    ASSERT_EQ(query.UpdatesPending(), Pending())
        << "after " << log << " shown " << RowsText(shown) << ", stored or held "
        << RowsText(base);
    if (auto* store = dynamic_cast<TMemData*>(query.Data()); store && query.Active()) {
      ASSERT_EQ(CheckRecordStore(*store), "") << "after " << log;
    }
  }

  // Of this process: walks of several seed ranges may run side by side on one server.
  const String rowsTable = u"walk_rows_" + IntToStr(static_cast<int>(getpid()));
  const String groupsTable = u"walk_groups_" + IntToStr(static_cast<int>(getpid()));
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
  std::optional<TRows> txn;
  std::vector<std::pair<int, TValue>> heldBefore;
  std::vector<int> cache;
  bool lockOpen = false, callers = false;
  // A lost COMMIT's changes whose rows could not tell: no apply sends anything until they do.
  bool inDoubt = false;
  // The detail's master moved while its changes were pending: it reads its rows again once
  // they are settled.
  bool detailWaiting = false;
  bool rereadAfterDoubt = false;
  // The rows another user added, with a time.
  std::vector<int> stamped;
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

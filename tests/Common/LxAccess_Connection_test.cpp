/*
 * Exercises the connection base class without a server: a fake subclass replaces the session by a
 * flag and counts its connects and disconnects, and a scripted error callback records what it is
 * passed and gives prepared answers. The failover tests begin with a connected fake, hand one
 * error to HandleError and then compare the counters, the script's records and the fail flag. The
 * other tests cover tick arithmetic, connection state, numbered properties, assignment, HTTP
 * options, pooling, helper objects made on demand and the database error class.
 */
#include "Common/LxAccess_Connection.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/LxAccess_Transaction.h"
#include "Common/LxVio.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// A connection whose session is a flag, and whose Connect fails as often as the test asks.
class TLxFakeConnection : public TLxConnection {
 public:
  // A destructor is noexcept by default, so an exception leaving Disconnect here would terminate
  // the test program. The switch is therefore cleared before the call.
  ~TLxFakeConnection() override {
    DisconnectRaises = false;
    Disconnect();
  }

  TLxCommandClass GetCommandClass() const override {
    return {&NewSQLInfo<TSQLInfo>, &NewParser<TSQLParser>};
  }
  TLxTransactionClass GetTransactionClass() const override {
    return [] { return std::make_unique<TLxTransaction>(); };
  }
  void Connect(const String& connectString) override {
    // The attempt is counted before it can fail, so refused connects count too. With
    // ConnectFailures at 2, calls one and two throw, the third succeeds, and ConnectCalls ends at
    // 3.
    ++ConnectCalls;
    if (ConnectFailures > 0) {
      --ConnectFailures;
      throw Exception(u"connect refused");
    }
    FConnected = true;
    TLxConnection::Connect(connectString);
  }
  void Disconnect() override {
    ++DisconnectCalls;
    // The flag is cleared before the throw, so the session counts as gone even when Disconnect
    // raises.
    FConnected = false;
    if (DisconnectRaises) throw Exception(u"socket already gone");
  }
  void AttachTo(TLxConnection*) override {}
  bool CheckAlive() override { return FConnected; }
  String GetServerVersion() override { return u"1.2.3"; }
  String GetServerVersionFull() override { return u"1.2.3-fake"; }
  String GetClientVersion() override { return u"fake"; }

  int ConnectCalls = 0;
  int DisconnectCalls = 0;
  int ConnectFailures = 0;
  bool DisconnectRaises = false;
};

// What the error callback saw on each call, and what it answers.
struct CallbackScript {
  struct Answer {
    bool reconnect;
    bool reexecute;
    bool fail;
  };
  CallbackScript(std::vector<Answer> a, TConnLostCause c = clUnknown)
      : answers(std::move(a)), cause(c) {}

  std::vector<Answer> answers;  // one per pass; the last repeats
  // Handed back on every pass; EFailOver is expected to carry it.
  TConnLostCause cause;
  std::vector<int> retryCounts;
  std::vector<bool> reconnectOnEntry;

  TErrorProc Proc() {
    // The callback holds a pointer to this script, so the script must stay alive and in place
    // while the connection may still call it.
    return [this](Exception&, bool& fail, bool& reconnect, bool& reexecute, int retryCount,
                  TConnLostCause& connLostCause) {
      retryCounts.push_back(retryCount);
      // Must be read before the answer overwrites it: it shows what HandleError passes in on this
      // pass.
      reconnectOnEntry.push_back(reconnect);
      // The current pass was pushed above, so size() is at least 1. With two answers, passes one,
      // two and three pick indexes 0, 1 and 1. The answer list must not be empty, or the
      // subtraction would wrap below zero.
      const Answer& a = answers[std::min(retryCounts.size(), answers.size()) - 1];
      reconnect = a.reconnect;
      reexecute = a.reexecute;
      fail = a.fail;
      connLostCause = cause;
    };
  }
};

class ConnectionFailover : public ::testing::Test {
 protected:
  void SetUp() override {
    conn.Connect(u"");
    // Forgets the connect made by the fixture, so that a test counts just the reconnects of the
    // failover.
    conn.ConnectCalls = 0;
  }
  TLxFakeConnection conn;
  Exception error{u"Lost connection to MySQL server during query"};
  // Starts as true, so a test that ends with false proves that the callback's answer reached the
  // caller.
  bool fail = true;
};

TEST_F(ConnectionFailover, WithoutCallbackNothingHappens) {
  conn.HandleError(error, fail);
  EXPECT_TRUE(fail);
  EXPECT_EQ(conn.ConnectCalls, 0);
  EXPECT_EQ(conn.DisconnectCalls, 0);
  EXPECT_TRUE(conn.GetConnected());
}

TEST_F(ConnectionFailover, CallbackThatDeclinesLeavesTheConnectionAlone) {
  CallbackScript script{{{false, false, false}}};
  conn.SetOnError(script.Proc());
  conn.HandleError(error, fail);
  EXPECT_FALSE(fail);
  // The braces give a vector with the single element 0: one pass, and retry counting starts from
  // zero.
  EXPECT_EQ(script.retryCounts, std::vector<int>{0});
  EXPECT_EQ(script.reconnectOnEntry, std::vector<bool>{false});
  EXPECT_EQ(conn.DisconnectCalls, 0);
}

TEST_F(ConnectionFailover, ReconnectWithoutReexecuteRaisesNothing) {
  // Reconnect is asked for but no replay, so HandleError returns normally and leaves fail as the
  // callback set it.
  CallbackScript script{{{true, false, true}}};
  int successCalls = 0;
  conn.SetOnError(script.Proc());
  conn.SetOnReconnectSuccess([&] { ++successCalls; });
  conn.HandleError(error, fail);
  EXPECT_TRUE(fail);  // the provider raises the original error
  EXPECT_EQ(conn.DisconnectCalls, 1);
  EXPECT_EQ(conn.ConnectCalls, 1);
  EXPECT_EQ(successCalls, 1);
  EXPECT_TRUE(conn.Reconnected());
  EXPECT_TRUE(conn.GetConnected());
}

TEST_F(ConnectionFailover, ReconnectAndReexecuteRaisesFailOverWithTheCause) {
  // With both reconnect and reexecute set, success is reported by throwing EFailOver, which tells
  // the caller to replay. The callback's fail = false plays no part in that.
  CallbackScript script{{{true, true, false}}, clOpen};
  conn.SetOnError(script.Proc());
  try {
    conn.HandleError(error, fail);
    FAIL() << "EFailOver expected";
  } catch (const EFailOver& e) {
    EXPECT_EQ(e.ConnLostCause(), clOpen);
    EXPECT_TRUE(e.Message().empty());
  }
  EXPECT_EQ(conn.ConnectCalls, 1);
}

TEST_F(ConnectionFailover, FailedReconnectThenGivingUpCallsTheReconnectErrorHookOnce) {
  // First pass: reconnect (fails). Second pass: the callback gives up.
  CallbackScript script{{{true, true, true}, {false, false, true}}};
  conn.ConnectFailures = 1;
  std::vector<bool> connectedDuringHook;
  conn.SetOnError(script.Proc());
  conn.SetOnReconnectError([&] { connectedDuringHook.push_back(conn.GetConnected()); });
  conn.HandleError(error, fail);
  // The fake's Disconnect has already cleared the flag and the reconnect was refused, yet the hook
  // must see GetConnected as true. Once HandleError has returned it must read false again.
  EXPECT_EQ(connectedDuringHook, std::vector<bool>{true});
  EXPECT_FALSE(conn.GetConnected());
  EXPECT_FALSE(conn.Reconnected());
  EXPECT_EQ(script.retryCounts, (std::vector<int>{0, 1}));
  // On the second pass reconnect comes in as true, because the request of the first pass is still
  // open; the callback has to clear it to give up.
  EXPECT_EQ(script.reconnectOnEntry, (std::vector<bool>{false, true}));
  EXPECT_TRUE(fail);
}

TEST_F(ConnectionFailover, RetriesUntilReconnectSucceedsAndDisconnectsOnlyBeforeTheFirst) {
  // The single answer repeats on each pass: two refused connects and a successful third give retry
  // counts 0, 1, 2, while the old session is dropped just once.
  CallbackScript script{{{true, true, true}}, clExecute};
  conn.ConnectFailures = 2;
  conn.SetOnError(script.Proc());
  EXPECT_THROW(conn.HandleError(error, fail), EFailOver);
  EXPECT_EQ(conn.DisconnectCalls, 1);
  EXPECT_EQ(conn.ConnectCalls, 3);
  EXPECT_EQ(script.retryCounts, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(script.reconnectOnEntry, (std::vector<bool>{false, true, true}));
}

// Three throws in one run: Disconnect raises but the connect still goes ahead, the success hook
// raises and turns that pass into a failure, and after the second answer gives up, the error hook
// raises as well. None may reach the caller.
TEST_F(ConnectionFailover, ExceptionsOfDisconnectAndTheSuccessHookAreSwallowed) {
  CallbackScript script{{{true, true, true}, {false, false, true}}};
  conn.DisconnectRaises = true;
  conn.SetOnError(script.Proc());
  conn.SetOnReconnectSuccess([] { throw Exception(u"AfterConnect failed"); });
  int errorHookCalls = 0;
  conn.SetOnReconnectError([&] {
    ++errorHookCalls;
    throw Exception(u"disconnect failed");
  });
  EXPECT_NO_THROW(conn.HandleError(error, fail));
  // The success hook raised, so the reconnect counts as failed and no replay is asked for.
  EXPECT_FALSE(conn.Reconnected());
  EXPECT_EQ(errorHookCalls, 1);
}

TEST_F(ConnectionFailover, CallbackExceptionPropagatesAndTheGuardIsCleared) {
  int calls = 0;
  conn.SetOnError([&](Exception&, bool&, bool&, bool&, int, TConnLostCause&) {
    ++calls;
    throw Exception(u"from the OnError event");
  });
  EXPECT_THROW(conn.HandleError(error, fail), Exception);
  // If the first exception had left the reentry guard set, this call would return without reaching
  // the callback and calls would stay at 1.
  EXPECT_THROW(conn.HandleError(error, fail), Exception);
  EXPECT_EQ(calls, 2);  // the second error was handled again: the guard did not stick
}

TEST_F(ConnectionFailover, ErrorsRaisedInsideTheCallbackAreNotHandledAgain) {
  int calls = 0;
  conn.SetOnError([&](Exception& e, bool& f, bool&, bool&, int, TConnLostCause&) {
    ++calls;
    bool innerFail = true;
    // The guard makes this nested call return without invoking the callback, which would otherwise
    // recurse without end. innerFail keeps its true and is passed out as the outer result.
    conn.HandleError(e, innerFail);  // an operation inside the event failed too
    f = innerFail;
  });
  conn.HandleError(error, fail);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fail);
}

TEST(Connection, TickIntervalAcrossTheWrap) {
  // The start lies 256 ticks before the 32-bit counter wraps at 4294967296, and the end 256 ticks
  // after it, so the interval is 256 + 256 = 512.
  EXPECT_EQ(GetTickInterval(4294967040u, 256u), 512u);
  EXPECT_EQ(GetTickInterval(100u, 350u), 250u);
}

TEST(Connection, StateAfterConnectAndDisconnect) {
  TLxFakeConnection conn;
  EXPECT_FALSE(conn.GetConnected());
  EXPECT_TRUE(conn.IsValid());
  // Marks the connection invalid first, so the check after Connect proves that connecting restores
  // validity.
  conn.SetIsValid(false);
  conn.Connect(u"");
  EXPECT_TRUE(conn.GetConnected());
  EXPECT_TRUE(conn.IsValid());
  conn.Disconnect();
  EXPECT_FALSE(conn.GetConnected());
}

TEST(Connection, NumberedProperties) {
  TLxFakeConnection conn;
  // A Cyrillic name shows that text passes through the Variant unchanged.
  conn.SetUsername(u"ана");
  Variant v;
  EXPECT_TRUE(conn.GetProp(pcUsername, v));
  EXPECT_EQ(v.AsString(), u"ана");
  EXPECT_TRUE(conn.GetProp(pcLastInsertId, v));
  EXPECT_EQ(v.AsInt64(), 0);
  EXPECT_TRUE(conn.GetProp(pcDefaultParamSize, v));
  EXPECT_EQ(v.AsInteger(), 0);

  EXPECT_TRUE(conn.SetProp(pcAutoCommit, true));
  EXPECT_TRUE(conn.SetProp(pcConvertEOL, true));
  EXPECT_TRUE(conn.SetProp(pcDisconnectedMode, true));
  EXPECT_TRUE(conn.SetProp(pcEnableBCD, true));
  EXPECT_TRUE(conn.SetProp(pcEnableFMTBCD, true));
  EXPECT_TRUE(conn.SetProp(pcDefaultSortType, int32_t(2)));
  // Both codes are accepted with a true result; no value is read back for them here.
  EXPECT_TRUE(conn.SetProp(pcDatabase, u"ignored"));
  EXPECT_TRUE(conn.SetProp(pcPort, int32_t(3307)));
  EXPECT_TRUE(conn.AutoCommit());
  EXPECT_TRUE(conn.ConvertEOL());
  EXPECT_TRUE(conn.DisconnectedMode());
  EXPECT_TRUE(conn.EnableBCD());
  EXPECT_TRUE(conn.EnableFMTBCD());
  EXPECT_EQ(conn.DefaultSortType(), 2);

  try {
    conn.SetProp(9999, true);
    FAIL() << "assertion expected";
  } catch (const EAssertionFailed& e) {
    // rfind with position 0 can match at the start alone, so this checks that the message begins
    // with the rejected code.
    EXPECT_EQ(UTF8Encode(e.Message()).rfind("9999 (", 0), 0u) << e.what();
  }
  EXPECT_THROW(conn.GetProp(pcAutoCommit, v), EAssertionFailed);  // set-only
}

TEST(Connection, AssignCopiesCredentialsBcdFlagsCallbackAndHandlerOnly) {
  TLxFakeConnection source, dest;
  source.SetServer(u"db.example");
  source.SetUsername(u"u");
  source.SetPassword(u"p");
  source.SetProp(pcEnableBCD, true);
  source.SetProp(pcEnableFMTBCD, true);
  source.SetProp(pcAutoCommit, true);
  // The handler is merely compared by address here, so any distinct non-null pointer will do.
  source.SetIOHandler(reinterpret_cast<TLxIOHandler*>(&source));
  int calls = 0;
  source.SetOnError([&](Exception&, bool&, bool&, bool&, int, TConnLostCause&) { ++calls; });
  dest.Assign(source);
  EXPECT_EQ(dest.Server(), u"db.example");
  EXPECT_EQ(dest.Username(), u"u");
  EXPECT_EQ(dest.Password(), u"p");
  EXPECT_TRUE(dest.EnableBCD());
  EXPECT_TRUE(dest.EnableFMTBCD());
  // Set on the source but left behind: auto-commit is not among the settings that Assign carries
  // over.
  EXPECT_FALSE(dest.AutoCommit());
  EXPECT_EQ(dest.IOHandler(), source.IOHandler());
  Exception e(u"x");
  bool fail = true;
  // Running an error through dest proves that the callback was copied. It leaves reconnect
  // untouched, so there is one pass and no reconnect.
  dest.HandleError(e, fail);
  EXPECT_EQ(calls, 1);
}

TEST(Connection, HttpOptionsAreOwnedAndCopiedIn) {
  TLxFakeConnection conn;
  ASSERT_NE(conn.HttpOptions(), nullptr);
  THttpOptions given;
  given.SetUrl(u"https://example.org/tunnel.php");
  given.ProxyOptions()->SetPort(3128);
  conn.SetHttpOptions(&given);
  // The connection keeps its own object and copies the contents into it, so the caller's options
  // may change or go away afterwards.
  EXPECT_NE(conn.HttpOptions(), &given);
  EXPECT_TRUE(conn.HttpOptions()->Equals(&given));
  given.SetUrl(u"changed");
  EXPECT_EQ(conn.HttpOptions()->Url(), u"https://example.org/tunnel.php");
}

TEST(Connection, EnlistIsNotSupported) {
  TLxFakeConnection conn;
  try {
    conn.Enlist(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"MS DTC transactions not supported");
  }
  EXPECT_THROW(conn.Unenlist(nullptr), Exception);
}

TEST(Connection, ReturnToPoolHandsOverAndForgetsCallbackAndOwner) {
  TLxFakeConnection conn;
  // Without a pool set there is nowhere to return to, which is an assertion failure and not a
  // false result.
  EXPECT_THROW(conn.ReturnToPool(), EAssertionFailed);

  // The pool and the owner below are made-up addresses. They may be stored and compared but must
  // not be dereferenced.
  auto* pool = reinterpret_cast<TLxLocalConnectionPool*>(0x1000);
  TLxConnection* returned = nullptr;
  conn.SetPool(pool, [&](TLxConnection* c) {
    returned = c;
    return true;
  });
  conn.SetOnError([](Exception&, bool&, bool&, bool&, int, TConnLostCause&) {});
  conn.SetOwnerComponent(reinterpret_cast<TComponent*>(0x2000));
  EXPECT_TRUE(conn.ReturnToPool());
  EXPECT_EQ(returned, &conn);
  // The callback and owner belong to the last user and must not follow the connection into the
  // pool; the pool pointer stays for the next return.
  EXPECT_FALSE(conn.OnError());
  EXPECT_EQ(conn.OwnerComponent(), nullptr);
  EXPECT_EQ(conn.Pool(), pool);
}

TEST(Connection, SqlInformationAndInternalTransactionAreMadeOnceAndOwned) {
  TLxFakeConnection conn;
  TSQLInfo* info = conn.GetSQLInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(conn.GetSQLInfo(), info);
  EXPECT_EQ(info->LeftQuote(), u'"');
  TLxTransaction* tr = conn.GetInternalTransaction();
  ASSERT_NE(tr, nullptr);
  // A second call gives back the same object, so callers may keep the pointer while the connection
  // lives.
  EXPECT_EQ(conn.GetInternalTransaction(), tr);
  ASSERT_EQ(tr->Connections().Count(), 1);
  EXPECT_EQ(tr->Connections().GetItem(0), &conn);
}

TEST(Connection, DatabaseErrorsCarryNumberAndComponent) {
  EDAError e(1045, u"Access denied");
  EXPECT_EQ(e.ErrorCode(), 1045);
  EXPECT_EQ(e.Message(), u"Access denied");
  EXPECT_EQ(e.Component(), nullptr);
  // The base error class answers false to both questions, even with a server error number set.
  EXPECT_FALSE(e.IsConnectionLost());
  EXPECT_FALSE(e.IsDuplicateKey());
  const EDatabaseError& base = e;  // the class library's database error catches it
  EXPECT_EQ(base.Message(), u"Access denied");
}

}  // namespace

// The connection component over an IO handler of the application's own, against the private
// server: the handler carries the session (its bytes counted), hears of the connections that use
// it, changes of handler disconnect, a handler that is freed leaves the connection without one,
// and pooled connections keep to the pool of their handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Common/LxVio.h"
#include "Common/LxVioTcp.h"
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MyClasses.h"
#include "MySql/MyConnectionPool.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// Carries each connection over a TCP transport of its own and counts what passes.
class TCountingIOHandler : public TLxIOHandler {
 public:
  using TLxIOHandler::TLxIOHandler;

  int64_t BytesRead = 0;
  int64_t BytesWritten = 0;
  int Connects = 0;
  int Disconnects = 0;
  std::vector<TComponent*> Clients;

  void RegisterClient(TComponent* client) override { Clients.push_back(client); }
  void UnRegisterClient(TComponent* client) override {
    Clients.erase(std::remove(Clients.begin(), Clients.end(), client), Clients.end());
  }
  TLxConnectionHandle Connect(const AnsiString& host, int32_t port, const AnsiString&,
                              const AnsiString&, const AnsiString&) override {
    auto vio = std::make_unique<TLxVioTcp>(host, port);
    vio->Connect();
    ++Connects;
    const auto handle = reinterpret_cast<TLxConnectionHandle>(vio.get());
    FOpen[handle] = std::move(vio);
    return handle;
  }
  void Disconnect(TLxConnectionHandle handle) override {
    ++Disconnects;
    FOpen.erase(handle);
  }
  int32_t Read(TLxConnectionHandle handle, uint8_t* buffer, int32_t offset,
               int32_t count) override {
    const int32_t n = Vio(handle).ReadChunk(buffer, offset, count);
    BytesRead += n;
    return n;
  }
  int32_t Write(TLxConnectionHandle handle, const uint8_t* buffer, int32_t offset,
                int32_t count) override {
    const int32_t n = Vio(handle).Write(buffer, offset, count);
    BytesWritten += n;
    return n;
  }
  bool WaitForData(TLxConnectionHandle handle, int32_t seconds) override {
    return Vio(handle).WaitForData(seconds);
  }
  int32_t GetTimeout(TLxConnectionHandle handle) override { return Vio(handle).GetTimeout(); }
  void SetTimeout(TLxConnectionHandle handle, int32_t seconds) override {
    Vio(handle).SetTimeout(seconds);
  }
  size_t OpenCount() const { return FOpen.size(); }

 private:
  TLxVioTcp& Vio(TLxConnectionHandle handle) { return *FOpen.at(handle); }
  std::map<TLxConnectionHandle, std::unique_ptr<TLxVioTcp>> FOpen;
};

// The rows of a small query through the component.
std::vector<String> Names(TMyConnection& conn) {
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(u"SELECT 'Ана' AS name UNION ALL SELECT 'Бојан' UNION ALL SELECT 'Весна'");
  query.Open();
  std::vector<String> names;
  for (; !query.Eof(); query.Next()) names.push_back(query.FieldByName(u"name")->AsString());
  return names;
}

const std::vector<String> kNames = {u"Ана", u"Бојан", u"Весна"};

TEST(MyIOHandler, TheSessionTravelsThroughTheHandlerTheComponentWasGiven) {
  TCountingIOHandler handler(nullptr);
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  conn.SetIOHandler(&handler);
  EXPECT_EQ(conn.IOHandler(), &handler);
  EXPECT_EQ(handler.Clients, std::vector<TComponent*>{&conn});

  conn.SetConnected(true);
  EXPECT_EQ(handler.Connects, 1);
  TMySQLConnection* my = conn.MySQLConnection();
  EXPECT_EQ(my->API()->mysql_get_host_info(my->Handle()),
            testdb::Get().host + " via TCountingIOHandler");
  const int64_t readBefore = handler.BytesRead;
  const int64_t writtenBefore = handler.BytesWritten;
  EXPECT_EQ(Names(conn), kNames);
  EXPECT_GT(handler.BytesRead, readBefore) << "the rows came through the handler";
  EXPECT_GT(handler.BytesWritten, writtenBefore) << "the statement went through the handler";

  conn.SetConnected(false);
  EXPECT_EQ(handler.Disconnects, 1);
  EXPECT_EQ(handler.OpenCount(), 0u);
}

TEST(MyIOHandler, AnotherHandlerDisconnectsAndCarriesTheNextSession) {
  TCountingIOHandler first(nullptr);
  TCountingIOHandler second(nullptr);
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  conn.SetIOHandler(&first);
  conn.SetConnected(true);
  ASSERT_EQ(first.Connects, 1);

  conn.SetIOHandler(&second);
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(first.Disconnects, 1);
  EXPECT_TRUE(first.Clients.empty());
  EXPECT_EQ(second.Clients, std::vector<TComponent*>{&conn});
  EXPECT_EQ(Names(conn), kNames);
  EXPECT_EQ(first.Connects, 1);
  EXPECT_EQ(second.Connects, 1);
  EXPECT_GT(second.BytesRead, 0);

  // Without a handler the connection reaches the server over its own socket again.
  conn.SetIOHandler(nullptr);
  EXPECT_TRUE(second.Clients.empty());
  const int64_t read = second.BytesRead;
  EXPECT_EQ(Names(conn), kNames);
  EXPECT_EQ(second.BytesRead, read);
  EXPECT_EQ(second.Connects, 1);
}

TEST(MyIOHandler, AFreedHandlerLeavesTheConnectionWithoutOne) {
  TMyConnection conn(nullptr);
  ApplyTestSettings(conn);
  auto handler = std::make_unique<TCountingIOHandler>(nullptr);
  conn.SetIOHandler(handler.get());
  conn.SetConnected(true);
  EXPECT_EQ(Names(conn), kNames);

  handler.reset();
  EXPECT_EQ(conn.IOHandler(), nullptr);
  EXPECT_FALSE(conn.Connected());
  // The next session takes the connection's own socket; nothing reaches the freed handler.
  EXPECT_EQ(Names(conn), kNames);
  TMySQLConnection* my = conn.MySQLConnection();
  EXPECT_EQ(my->API()->mysql_get_host_info(my->Handle()).find("TCountingIOHandler"),
            std::string::npos);
}

TEST(MyIOHandler, AHandlerOwnedBesideTheConnectionMayGoFirstOrLast) {
  for (const bool handlerFirst : {true, false}) {
    SCOPED_TRACE(handlerFirst ? "handler first" : "connection first");
    TComponent form(nullptr);
    auto* handler = new TCountingIOHandler(&form);
    auto* conn = new TMyConnection(&form);
    ApplyTestSettings(*conn);
    conn->SetIOHandler(handler);
    conn->SetConnected(true);
    EXPECT_EQ(Names(*conn), kNames);
    if (handlerFirst) {
      delete handler;
      EXPECT_EQ(conn->IOHandler(), nullptr);
      EXPECT_FALSE(conn->Connected());
    } else {
      delete conn;
      EXPECT_TRUE(handler->Clients.empty()) << "the connection unregisters as it goes";
      EXPECT_EQ(handler->OpenCount(), 0u);
    }
  }
}

TEST(MyIOHandler, PooledConnectionsKeepToThePoolOfTheirHandler) {
  TCountingIOHandler first(nullptr);
  TCountingIOHandler second(nullptr);
  {
    TMyConnection a(nullptr);
    ApplyTestSettings(a);
    a.SetPooling(true);
    a.SetIOHandler(&first);
    EXPECT_EQ(Names(a), kNames);
    EXPECT_EQ(first.Connects, 1) << "the pool made its session through the handler";
    EXPECT_GT(first.BytesRead, 0);

    // The same settings through another handler: a pool of its own, a session of its own.
    TMyConnection b(nullptr);
    ApplyTestSettings(b);
    b.SetPooling(true);
    b.SetIOHandler(&second);
    EXPECT_EQ(Names(b), kNames);
    EXPECT_EQ(second.Connects, 1);
    EXPECT_EQ(first.Connects, 1);

    // Back in its pool, the first session serves the next component of the first handler.
    a.SetConnected(false);
    TMyConnection c(nullptr);
    ApplyTestSettings(c);
    c.SetPooling(true);
    c.SetIOHandler(&first);
    const int64_t read = first.BytesRead;
    EXPECT_EQ(Names(c), kNames);
    EXPECT_EQ(first.Connects, 1);
    EXPECT_GT(first.BytesRead, read);
  }
  // The pools end their sessions before the handlers go.
  TMyConnectionPoolManager::ClearPools();
  EXPECT_EQ(first.OpenCount(), 0u);
  EXPECT_EQ(second.OpenCount(), 0u);
}

TEST(MyIOHandler, APooledSessionOutlivesItsFreedHandlerWithoutCallingIt) {
  auto handler = std::make_unique<TCountingIOHandler>(nullptr);
  TCountingIOHandler* freed = handler.get();
  {
    TMyConnection a(nullptr);
    ApplyTestSettings(a);
    a.SetPooling(true);
    a.SetIOHandler(freed);
    EXPECT_EQ(Names(a), kNames);
    // Back in its pool, idle: the component lets go of the handler before it is freed.
  }
  handler.reset();

  // A new handler, perhaps at the freed one's address, gets a pool and a session of its own:
  // the idle session of the freed handler is never handed out, nor disconnected through it.
  TCountingIOHandler next(nullptr);
  TMyConnection b(nullptr);
  ApplyTestSettings(b);
  b.SetPooling(true);
  b.SetIOHandler(&next);
  EXPECT_EQ(Names(b), kNames);
  EXPECT_EQ(next.Connects, 1);
  b.SetConnected(false);
  TMyConnectionPoolManager::ClearPools();
  EXPECT_EQ(next.OpenCount(), 0u);
}

}  // namespace

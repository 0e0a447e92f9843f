// Opening a session against the fake server: the login packets of every server vintage, the
// authentication exchanges a MariaDB server never starts, and every way the opening can fail.
#include "MySql/MySqlSession.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "MySql/MySqlErrors.h"
#include "MySql/MySqlSession_Handshake.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/FakePackets.h"

namespace {

using namespace std::chrono_literals;
using fake::B;
using fake::Bytes;
using fake::Cat;
using fake::GreetingOptions;

// Takes two digits per byte, so Hex("465e") gives 0x46, 0x5E. The check of p[1] ends the loop at
// the terminator, and a lone last digit is dropped. std::stoi throws on a pair that does not begin
// with a hex digit.
Bytes Hex(const char* hex) {
  Bytes out;
  for (const char* p = hex; p[0] && p[1]; p += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
  return out;
}

// The 4.1 token of "t3st-Pa55" over the default greeting's scramble "0123456789abcdefghij", and
// the pre-4.1 scramble of the same password over its first 8 bytes.
const Bytes kToken = Hex("dd7fe6f8fb4907bb39ea814e1070636ec643589a");
const Bytes kOldScramble = Hex("465e50515f445e45");

// GoogleTest builds a new fixture for each test, so the session starts unconnected. Tests that log
// in more than once build a fresh session per server instead.
struct SessionFixture : ::testing::Test {
  TMySqlSession session;

  // The user and database given here are the ones the expected login packets spell out, so
  // changing either breaks those byte comparisons. A test that needs another time-out must call
  // session.Connect itself, because this helper sets 5 seconds each time.
  void Connect(const fake::FakeServer& server, const AnsiString& password = "t3st-Pa55",
               uint32_t flags = 0) {
    session.SetConnectTimeout(5);
    session.Connect("127.0.0.1", "tester", password, "assoc", server.Port(), "", flags);
  }

  // Connects and returns the error's number (0 when none), keeping its message.
  int32_t ConnectError(const fake::FakeServer& server, const AnsiString& password = "t3st-Pa55") {
    // Only EMySqlException is turned into a number; another exception type leaves the helper and
    // fails the test. After a successful connect, message still holds whatever an earlier failure
    // put there.
    try {
      Connect(server, password);
    } catch (const EMySqlException& e) {
      message = e.Message();
      return e.ErrorCode();
    }
    return 0;
  }
  String message;
};

// Builds the expected 4.1 login: a 32-byte prefix, the user name with its zero, the password field
// and the database with its zero. The caller supplies the password field with its own length byte,
// so it is either 20 and the token or a single 0.
Bytes Login41(uint32_t flags, const Bytes& passwordField) {
  Bytes prefix(32, 0);
  // The flags go low byte first: 0x3A28D becomes 8D A2 03 00 in bytes 0 to 3.
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<uint8_t>(flags >> (8 * i));
  // The size is also little-endian in bytes 4 to 7, which is why its one non-zero byte, 0x40, sits
  // last.
  prefix[7] = 0x40;  // maximum packet size 0x40000000
  // Byte 8 is the character set number; the 23 bytes after it stay zero as the protocol's filler.
  prefix[8] = 8;
  return Cat({prefix, B("tester"), {0}, passwordField, B("assoc"), {0}});
}

TEST_F(SessionFixture, LogsInToA41Server) {
  // Sequence numbers run through the whole exchange, across both directions: greeting 0, login 1,
  // reply 2.
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::OkPayload())});
  Connect(server);
  // Waiting for the script to finish comes before looking at what the server recorded.
  server.Wait();
  ASSERT_EQ(server.Packets().size(), 1u);
  EXPECT_EQ(server.Packets()[0].Sequence, 1);
  // The leading 20 is the length of the token that follows it.
  EXPECT_EQ(server.Packets()[0].Payload, Login41(0x3A28D, Cat({{20}, kToken})));
  EXPECT_EQ(session.ServerVersion(), "10.11.6-MariaDB");
  EXPECT_EQ(session.ThreadId(), 7u);
  EXPECT_EQ(session.HostInfo(), "127.0.0.1 via TCP/IP");
  EXPECT_TRUE(session.SpeaksProtocol41());
  EXPECT_FALSE(session.Net().Compress());
  EXPECT_EQ(session.Database(), "assoc");
}

TEST_F(SessionFixture, AnEmptyPasswordIsOneZeroByte) {
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::OkPayload())});
  Connect(server, "");
  server.Wait();
  // The zero is a length with nothing behind it, so the database name follows at once.
  EXPECT_EQ(server.Packets()[0].Payload, Login41(0x3A28D, {0}));
}

TEST_F(SessionFixture, CompressionStartsWithTheFirstCommand) {
  // The last step waits for 12 bytes: a 7-byte compression header, then the ping's 4-byte packet
  // header and its one command byte.
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::OkPayload()), fake::ReadBytes(7 + 5)});
  // Asking for compression adds 0x20 to the login flags, turning 0x3A28D into 0x3A2AD below. The
  // login itself still travels as a plain packet, since ReadPacket picks it up like the
  // uncompressed ones.
  Connect(server, "t3st-Pa55", mysqlhandshake::kClientCompress);
  EXPECT_TRUE(session.Net().Compress());
  // The login exchange ended at sequence 2, but a command starts its numbering again: the ping is
  // expected as packet 0 in frame 0.
  session.Net().NewCommand();
  session.Net().WriteByte(14);  // a ping
  session.Net().Send();
  server.Wait();
  // Four finished steps mean that the 12 bytes have arrived. Without this check, stepping back 12
  // from the end below could leave the buffer.
  ASSERT_EQ(server.StepsDone().size(), 4u) << server.Failure();
  EXPECT_EQ(server.Packets()[0].Payload, Login41(0x3A2AD, Cat({{20}, kToken})));
  Bytes sent = server.Received();
  EXPECT_EQ(Bytes(sent.end() - 12, sent.end()), fake::Frame(0, fake::Packet(0, {14}), false));
}

// A reply of the single byte 0xFE asks the client to authenticate again with the old scramble. The
// answer continues the numbering as packet 3, and the server's OK must then be packet 4.
TEST_F(SessionFixture, TheOldScrambleRequestGetsThePre41Scramble) {
  for (const char* password : {"t3st-Pa55", ""}) {
    fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                             fake::SendPacket(2, {0xFE}), fake::ReadPacket(),
                             fake::SendPacket(4, fake::OkPayload())});
    TMySqlSession fresh;
    fresh.Connect("127.0.0.1", "tester", password, "assoc", server.Port(), "", 0);
    server.Wait();
    ASSERT_EQ(server.Packets().size(), 2u) << server.Failure();
    EXPECT_EQ(server.Packets()[1].Sequence, 3);
    // The old scramble is zero-terminated instead of length-prefixed, so an empty password leaves
    // just the terminator.
    Bytes expected = *password ? Cat({kOldScramble, {0}}) : Bytes{0};
    EXPECT_EQ(server.Packets()[1].Payload, expected) << password;
  }
}

// Without the 4.1 capability the client must fall back to the older, shorter login layout and to
// the 8-byte scramble.
TEST_F(SessionFixture, A40ServerGetsTheOldLoginPacket) {
  GreetingOptions v40;
  v40.Form = GreetingOptions::Shape::NoSecondScramble;
  // The connect-with-database capability is what lets the login carry "assoc"; the 3.23 test below
  // announces nothing and gets a login without it.
  v40.Capabilities = fake::kLongPassword | fake::kConnectWithDb | fake::kTransactions;
  v40.Version = "4.0.27";
  // This OK is the short old form: a zero, two one-byte counts and a two-byte status, with no
  // warning count behind it.
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting(v40)), fake::ReadPacket(),
                           fake::SendPacket(2, {0, 0, 0, 2, 0})});
  Connect(server);
  server.Wait();
  ASSERT_EQ(server.Packets().size(), 1u);
  // The old prefix is five bytes: two of flags, low byte first, and three of maximum packet size,
  // here zero.
  EXPECT_EQ(server.Packets()[0].Payload,
            Cat({{0x8D, 0xA0, 0, 0, 0}, B("tester"), {0}, kOldScramble, {0}, B("assoc"), {0}}));
  EXPECT_FALSE(session.SpeaksProtocol41());
  EXPECT_EQ(session.ServerVersion(), "4.0.27");
}

// The greeting stops before the capability bytes, so the client must take them as 0 and not read
// past the packet. Its own two flag bytes stay 8D A0, as for the 4.0 server; just the database
// name falls away.
TEST_F(SessionFixture, A323GreetingEndsAfterTheScramble) {
  GreetingOptions v323;
  v323.Form = GreetingOptions::Shape::EndsAfterScramble;
  v323.Version = "3.23.58";
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting(v323)), fake::ReadPacket(),
                           fake::SendPacket(2, {0, 0, 0})});
  Connect(server);
  server.Wait();
  ASSERT_EQ(server.Packets().size(), 1u);
  // No capabilities: no database in the login, no 4.1 anything.
  EXPECT_EQ(server.Packets()[0].Payload,
            Cat({{0x8D, 0xA0, 0, 0, 0}, B("tester"), {0}, kOldScramble, {0}}));
  EXPECT_EQ(session.ServerCapabilities(), 0);
}

// The greeting offers 4.1 but lacks the second part of the scramble, so a 20-byte token cannot be
// made yet. The login therefore carries eight x characters and a zero in the password's place. The
// real answer follows as packet 3, once the server has sent its 24-byte challenge.
TEST_F(SessionFixture, The410ExchangeAnswersTheServersNewScramble) {
  GreetingOptions v410;
  v410.Form = GreetingOptions::Shape::NoSecondScramble;
  Bytes challenge{1, 2, 3, 4};
  // Bytes 4 to 23 are 100 to 119, each different, so a scramble taken from a wrong offset shows in
  // the comparison.
  for (int i = 100; i < 120; ++i) challenge.push_back(static_cast<uint8_t>(i));
  Bytes star = challenge;
  // The first byte alone separates the two cases. With '*' the answer is the 8-byte old scramble
  // and a zero, and the session keeps challenge bytes 4 to 23 as they came. Otherwise the answer
  // is a 20-byte token, and the scramble kept differs from the bytes sent.
  star[0] = '*';
  struct Case {
    Bytes reply;
    Bytes answer;
    Bytes scramble;  // what the session keeps as its scramble afterwards
  };
  const Case cases[] = {
      {challenge, Hex("df49d5672cce9e9c694777c6c0f7b1743c749b2b"),
       Hex("84e3b483e577a1a36fc552cdac0f826f429214f3")},
      {star, Hex("5d514542564e505b00"), Bytes(star.begin() + 4, star.end())},
  };
  // Each case needs its own server and session because the login exchange runs from the greeting
  // again.
  for (const auto& c : cases) {
    fake::FakeServer server({fake::SendPacket(0, fake::Greeting(v410)), fake::ReadPacket(),
                             fake::SendPacket(2, c.reply), fake::ReadPacket(),
                             fake::SendPacket(4, fake::OkPayload())});
    TMySqlSession fresh;
    fresh.Connect("127.0.0.1", "tester", "pass word", "assoc", server.Port(), "", 0);
    server.Wait();
    ASSERT_EQ(server.Packets().size(), 2u) << server.Failure();
    EXPECT_EQ(server.Packets()[0].Payload,
              Login41(0x3A28D, Cat({B("xxxxxxxx"), {0}})));
    EXPECT_EQ(server.Packets()[1].Payload, c.answer);
    // Scramble() gives a bare pointer, so the length of 20 has to be supplied here.
    EXPECT_EQ(Bytes(fresh.Scramble(), fresh.Scramble() + 20), c.scramble);
  }
}

// --- failures --------------------------------------------------------------------------------

TEST_F(SessionFixture, AnotherProtocolVersionIsError2007) {
  GreetingOptions o;
  o.Protocol = 9;
  // The server sends nothing more and waits for the client to hang up, so the error has to come
  // from the version byte in the greeting.
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting(o)), fake::ReadUntilClose()});
  EXPECT_EQ(ConnectError(server), 2007);
  EXPECT_EQ(message, u"Protocol mismatch. Server Version = 9 Client Version = 10");
}

TEST_F(SessionFixture, AGreetingOutOfSequenceIsError1156) {
  // The packet is a valid greeting except for its number: the first packet of a connection must be
  // 0.
  fake::FakeServer server({fake::SendPacket(1, fake::Greeting())});
  EXPECT_EQ(ConnectError(server), 1156);
  EXPECT_EQ(message, u"\r\nReceiveHeader: Net packets out of order: received[1], expected[0]");
}

TEST_F(SessionFixture, ALoginReplyOutOfSequenceIsError1156) {
  // The login used number 1, so the reply has to be 2; sending 3 looks like a lost packet.
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(3, fake::OkPayload())});
  EXPECT_EQ(ConnectError(server), 1156);
  EXPECT_EQ(message, u"\r\nReceiveHeader: Net packets out of order: received[3], expected[2]");
}

TEST_F(SessionFixture, ConnectionsLostOnTheWayAreError2013) {
  Bytes greeting = fake::Greeting();
  // The message names the stage the connection was lost at, as the client library does.
  const char16_t* greetingStage =
      u"Lost connection to MySQL server at 'reading initial communication packet'";
  const char16_t* loginStage = u"Lost connection to MySQL server at 'reading authorization packet'";
  // The cases cut the exchange at different points: before any byte, inside the 4-byte header,
  // inside the greeting's body, before the login reply and inside that reply. The number is 2013
  // throughout, so the stage in the message is what tells them apart. It changes once a whole
  // greeting has been read.
  const struct {
    fake::Script script;
    const char16_t* stage;
  } cases[] = {
      {{fake::Close()}, greetingStage},
      {{fake::SendBytes({0x4A, 0x00})}, greetingStage},
      {{fake::SendBytes(Cat({fake::Header(static_cast<uint32_t>(greeting.size()), 0),
                             Bytes(greeting.begin(), greeting.begin() + 20)}))},
       greetingStage},
      {{fake::SendPacket(0, greeting), fake::ReadPacket()}, loginStage},
      {{fake::SendPacket(0, greeting), fake::ReadPacket(),
        fake::SendBytes(Cat({fake::Header(7, 2), {0, 0}}))},
       loginStage},
  };
  // The same session is used for each case, so a failed connect must also leave it fit for the
  // next attempt.
  for (const auto& c : cases) {
    fake::FakeServer server(c.script);
    EXPECT_EQ(ConnectError(server), 2013) << server.StepsDone().size();
    // rfind with position 0 tests for a prefix. The socket error that may follow the stage is left
    // out of the comparison.
    EXPECT_EQ(message.rfind(c.stage, 0), 0u) << UTF8Encode(message);
  }
}

TEST_F(SessionFixture, ASilentServerEndsAtTheConnectTimeOut) {
  fake::FakeServer server({fake::Stall(30s)});
  // The limit is 1 second against a stall of 30, so the client's own clock has to end the wait.
  // The fixture's Connect would set it back to 5.
  session.SetConnectTimeout(1);
  try {
    session.Connect("127.0.0.1", "tester", "x", "", server.Port(), "", 0);
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 2013);
    EXPECT_EQ(e.Message(),
              u"Lost connection to MySQL server at 'reading initial communication packet'\r\n"
              u"Socket error on read: timed out");
  }
}

// A server that drips its greeting keeps every single read well inside the time-out; the connect
// as a whole must still end when its time-out has passed. A time-out of 0 waits as long as it
// takes.
TEST_F(SessionFixture, TheConnectTimeOutBoundsTheWholeConnect) {
  const Bytes greeting = fake::Packet(0, fake::Greeting());
  // The script refers to greeting instead of copying it, so greeting has to be declared before
  // both servers and outlive them.
  auto dripped = [&greeting] {
    return fake::Script{
        fake::Custom("drip the greeting",
                     [&greeting](fake::Connection& c) {
                       // Pieces of 24 bytes are sent 700 ms apart. Two pauses make 1.4 seconds,
                       // past the 1-second limit although each single wait is within it, so the
                       // packet must be longer than 48 bytes to need three pieces.
                       for (size_t at = 0; at < greeting.size(); at += 24) {
                         size_t end = std::min(greeting.size(), at + 24);
                         // The client with the time-out may hang up in the middle of the greeting;
                         // a failed send then ends the step at once.
                         if (!c.Send(Bytes(greeting.begin() + static_cast<ptrdiff_t>(at),
                                           greeting.begin() + static_cast<ptrdiff_t>(end))))
                           return false;
                         if (end < greeting.size()) c.Sleep(700ms);
                       }
                       return true;
                     }),
        fake::ReadPacket(), fake::SendPacket(2, fake::OkPayload())};
  };

  fake::FakeServer slow(dripped());
  TMySqlSession bounded;
  bounded.SetConnectTimeout(1);
  try {
    bounded.Connect("127.0.0.1", "tester", "t3st-Pa55", "assoc", slow.Port(), "", 0);
    FAIL() << "the connect outlived its time-out";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 2013);
  }

  fake::FakeServer patient(dripped());
  TMySqlSession unbounded;
  // The same slow greeting now has to be read to its end and the login completed.
  unbounded.SetConnectTimeout(0);
  unbounded.Connect("127.0.0.1", "tester", "t3st-Pa55", "assoc", patient.Port(), "", 0);
  patient.Wait();
  EXPECT_EQ(unbounded.ServerVersion(), "10.11.6-MariaDB");
}

TEST_F(SessionFixture, ServerErrorsInGreetingAndLoginPassThrough) {
  // The error takes the greeting's place as packet 0, so it must be recognised before the protocol
  // version is checked.
  fake::FakeServer refused({fake::SendPacket(0, fake::ErrPayload(1130, "HY000", "Host 'x' is not allowed"))});
  EXPECT_EQ(ConnectError(refused), 1130);
  // The SQL state stays in the text with its '#', behind a line break; callers see the server's
  // message unparsed.
  EXPECT_EQ(message, u"\r\n#HY000Host 'x' is not allowed");

  fake::FakeServer denied({fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                           fake::SendPacket(2, fake::ErrPayload(1045, "28000", "Access denied"))});
  TMySqlSession fresh;
  try {
    fresh.Connect("127.0.0.1", "tester", "bad", "assoc", denied.Port(), "", 0);
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 1045);
    EXPECT_EQ(e.Message(), u"\r\n#28000Access denied");
  }
}

TEST_F(SessionFixture, ARefusedConnectIsError2003) {
  // The inner block starts a server just to learn a port and destroys it again, so nothing listens
  // there when the connect is tried.
  uint16_t port;
  { fake::FakeServer gone(fake::Script{}); port = gone.Port(); }
  try {
    session.Connect("127.0.0.1", "tester", "x", "", port, "", 0);
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    // The number 111 in the expected text is ECONNREFUSED on Linux.
    EXPECT_EQ(e.ErrorCode(), 2003);
    EXPECT_EQ(e.Message(), u"Can't connect to MySQL server on '127.0.0.1' (111)\r\n"
                           u"Socket error on connect: Connection refused (errno 111)");
  }
}

TEST_F(SessionFixture, AProtocolWithoutATransportIsError2046) {
  // No server is started for this test: the chosen protocol has to be refused before a connection
  // to port 3306 is tried, which would otherwise give a socket error.
  session.SetProtocol(mpMemory);
  try {
    session.Connect("127.0.0.1", "tester", "x", "", 3306, "", 0);
    FAIL() << "no error";
  } catch (const EMySqlException& e) {
    EXPECT_EQ(e.ErrorCode(), 2046);
    EXPECT_EQ(e.Message(), u"Wrong or unknown protocol");
  }
}

// --- an application's own transport ----------------------------------------------------------

class ERefused : public Exception {
 public:
  using Exception::Exception;
};

// Plays the server's bytes from memory and records the client's, as an application's tunnel would.
class TTestIOHandler : public TLxIOHandler {
 public:
  using TLxIOHandler::TLxIOHandler;
  // Must hold the server's whole side of the exchange before Connect, since nothing adds to it
  // while the session reads.
  Bytes incoming;
  size_t position = 0;
  Bytes written;
  // The start value of -1 tells a time-out that was never passed on from a real one.
  int32_t timeout = -1;
  int tlsStarts = 0;
  bool refuse = false;

  TLxConnectionHandle Connect(const AnsiString&, int32_t, const AnsiString&, const AnsiString&,
                              const AnsiString&) override {
    if (refuse) throw ERefused(u"the tunnel is down");
    return 42;
  }
  void Disconnect(TLxConnectionHandle) override {}
  int32_t Read(TLxConnectionHandle, uint8_t* buffer, int32_t offset, int32_t count) override {
    // Hands out no more than is left and returns 0 once the bytes are used up, so it never blocks.
    // Incoming packets can therefore be queued before the client has sent what they answer.
    int32_t n = static_cast<int32_t>(std::min<size_t>(count, incoming.size() - position));
    std::copy_n(incoming.begin() + position, n, buffer + offset);
    position += n;
    return n;
  }
  int32_t Write(TLxConnectionHandle, const uint8_t* buffer, int32_t offset, int32_t count) override {
    written.insert(written.end(), buffer + offset, buffer + offset + count);
    return count;
  }
  void SetTimeout(TLxConnectionHandle, int32_t seconds) override { timeout = seconds; }
  int32_t GetTimeout(TLxConnectionHandle) override { return timeout; }
  // Adds up the modes instead of counting calls, so a total of 1 stands for a single start with
  // mode 1.
  void StartTLS(TLxConnectionHandle, int32_t mode) override { tlsStarts += mode; }
};

TEST_F(SessionFixture, AnIOHandlerCarriesTheSession) {
  TTestIOHandler handler(nullptr);
  TMySqlSession session;  // closed before the handler goes
  GreetingOptions o;
  // The client's SSL flag alone is not enough for this exchange; the server's greeting announces
  // it as well.
  o.Capabilities |= fake::kSsl;
  // The OK is packet 3 here instead of 2, because the TLS request takes number 1 and pushes the
  // login to 2.
  handler.incoming = Cat({fake::Packet(0, fake::Greeting(o)), fake::Packet(3, fake::OkPayload())});
  session.SetIOHandler(&handler);
  session.SetConnectTimeout(7);
  session.Connect("db.example", "tester", "t3st-Pa55", "assoc", 3306, "", mysqlhandshake::kClientSsl);
  // The transport part of the host information is the handler's class name, in place of TCP/IP.
  EXPECT_EQ(session.HostInfo(), "db.example via TTestIOHandler");
  EXPECT_EQ(handler.timeout, 7);
  EXPECT_EQ(handler.tlsStarts, 1);
  // The TLS request (the prefix alone, sequence 1), then the login with sequence 2.
  const uint32_t flags = 0x3A28D | 0x800;
  Bytes login = Login41(flags, Cat({{20}, kToken}));
  // The handler encrypts nothing, so both packets can be compared as plain bytes. The comparison
  // covers everything written, so it also shows that nothing else was sent.
  EXPECT_EQ(handler.written, Cat({fake::Packet(1, Bytes(login.begin(), login.begin() + 32)),
                                  fake::Packet(2, login)}));
}

TEST_F(SessionFixture, AnIOHandlersErrorsPassThroughUnchanged) {
  TTestIOHandler handler(nullptr);
  TMySqlSession session;
  handler.refuse = true;
  session.SetIOHandler(&handler);
  // ERefused does not derive from EMySqlException, so wrapping it as a connection error such as
  // 2003 would fail here.
  EXPECT_THROW(session.Connect("db.example", "tester", "x", "", 3306, "", 0), ERefused);
}

}  // namespace

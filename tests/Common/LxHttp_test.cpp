// The HTTP client against a scripted loopback server: the parts of a URL, the request it writes
// (directly and through a proxy), the response header and body it reads, redirects, the errors
// of a server that answers wrongly, and an abort from another thread. Also its Base64 and its
// chunked byte queue.
#include "Common/LxHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Common/LxBase64.h"
#include "Common/LxDataBuffer.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/FakeServer.h"

namespace {

using fake::B;

// Reads one request (its header, then a body of its Content-Length) and answers with the bytes.
fake::Step Exchange(const std::string& response) {
  return fake::Custom("exchange", [response](fake::Connection& c) {
    std::string seen;
    fake::Bytes one;
    while (seen.size() < 4 || seen.compare(seen.size() - 4, 4, "\r\n\r\n") != 0) {
      if (!c.ReadExact(1, one)) return false;
      seen += static_cast<char>(one[0]);
    }
    size_t at = seen.find("Content-Length: ");
    if (at != std::string::npos) {
      fake::Bytes body;
      if (!c.ReadExact(std::stoul(seen.substr(at + 16)), body)) return false;
    }
    return c.Send(B(response));
  });
}

std::string Sent(const fake::FakeServer& server) {
  fake::Bytes bytes = server.Received();
  return std::string(bytes.begin(), bytes.end());
}

std::string Local(const fake::FakeServer& server, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
}

std::string Message(const Exception& e) { return UTF8Encode(e.Message()); }

// --- URLs, Base64, the byte queue ---------------------------------------------------------------

TEST(HttpUrl, SplitsIntoItsTenParts) {
  struct Case {
    std::string url;
    TLxUrlParts parts;
  } cases[] = {
      {"http://user:pw@host.example:8080/dir/sub/doc.php;p=1?q=a b#top",
       {"http:", "user", "pw", "host.example", ":8080", "?q=a b", "doc.php", ";p=1", "/dir/sub/",
        "#top"}},
      {"HTTPS://h", {"HTTPS:", "", "", "h", "", "", "", "", "/", ""}},
      // No scheme: a host with a port is not taken for one.
      {"db.local:3306/x", {"http:", "", "", "db.local", ":3306", "", "", "", "/x", ""}},
      {"/tunnel.php/", {"http:", "", "", "", "", "", "", "", "/tunnel.php/", ""}},
      {"relative.php?a=1", {"http:", "", "", "relative.php?a=1", "", "", "", "", "/", ""}},
  };
  for (const Case& c : cases) {
    TLxUrlParts p = TLxHttp::SplitUrl(c.url);
    const std::vector<std::string> got = {p.Scheme, p.User,     p.Password, p.Host, p.PortPart,
                                          p.Query,  p.Document, p.Params,   p.Path, p.Anchor};
    const TLxUrlParts& e = c.parts;
    const std::vector<std::string> want = {e.Scheme, e.User,     e.Password, e.Host, e.PortPart,
                                           e.Query,  e.Document, e.Params,   e.Path, e.Anchor};
    EXPECT_EQ(got, want) << c.url;
  }
  EXPECT_EQ(TLxHttp::DefaultPort("HTTPS:"), 443);
  EXPECT_EQ(TLxHttp::DefaultPort("whois++:"), 63);
  EXPECT_EQ(TLxHttp::DefaultPort("http:"), 80);
  EXPECT_EQ(TLxHttp::DefaultPort("gopher"), 80) << "without its colon the scheme is unknown";
}

TEST(HttpBase64, EncodesWithPaddingForEveryRemainder) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"M", "TQ=="},
      {"Ma", "TWE="},
      {"Man", "TWFu"},
      {"\xff\xfe\xfd", "//79"},
      {"user:pass", "dXNlcjpwYXNz"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(TBase64::EncodeText(plain), encoded) << plain;
    TBytes bytes = TBase64::Encode(TBytes(plain.begin(), plain.end()));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), encoded);
  }
}

TEST(HttpDataBuffer, QueuesBytesAcrossChunksInOrder) {
  TDataBuffer buffer(4);
  const std::string text = "0123456789\nabc";
  buffer.Write(reinterpret_cast<const uint8_t*>(text.data()), 0, 10);
  buffer.Write(reinterpret_cast<const uint8_t*>(text.data()), 10, 4);
  EXPECT_EQ(buffer.DataLength(), 14);
  EXPECT_EQ(buffer.IndexOf('\n', 0), 10);
  EXPECT_EQ(buffer.IndexOf('3', 4), -1) << "only at or after the start";
  uint8_t out[16] = {};
  buffer.Read(out, 0, 3);
  EXPECT_EQ(buffer.IndexOf('\n', 0), 7) << "counted from the read position";
  EXPECT_EQ(buffer.IndexOf('a', 7), 8);
  // More than it holds: the general error, and nothing taken.
  EXPECT_THROW(buffer.Read(out, 3, 12), Exception);
  EXPECT_EQ(buffer.DataLength(), 11);
  buffer.Read(out, 3, 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 14), text);
  EXPECT_EQ(buffer.DataLength(), 0);
  buffer.Write(reinterpret_cast<const uint8_t*>("xy"), 0, 2);
  EXPECT_EQ(buffer.DataLength(), 2) << "an emptied queue takes bytes again";
  buffer.Clear();
  EXPECT_EQ(buffer.DataLength(), 0);
}

// --- requests and responses ---------------------------------------------------------------------

TEST(Http, GetWritesItsLinesAndReadsHeaderAndBody) {
  fake::FakeServer server(
      {Exchange("HTTP/1.0 200 OK\r\nSet-Cookie: sid=42; path=/\r\nContent-Length: 14\r\n\r\n"
                "line one\nlast!")});
  TLxHttp http(Local(server, "/dir/doc.php?x=a b#frag"));
  http.HeaderInfo().UserAgent = "tests";
  http.HeaderInfo().UserName = "u";
  http.HeaderInfo().Password = "p";
  http.Get();
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.StatusLine(), "HTTP/1.0 200 OK\r\n");
  EXPECT_EQ(http.Cookie(), "sid=42");
  EXPECT_EQ(http.ContentLength(), 14);
  EXPECT_EQ(http.ReadLine(), "line one\n");
  EXPECT_EQ(http.ReadLine(), "last!") << "the body's last line ends with the body";
  uint8_t rest[8];
  EXPECT_EQ(http.Read(rest, 0, 8), 0);
  http.Disconnect();
  server.Wait();
  EXPECT_EQ(Sent(server),
            "GET /dir/doc.php?x=a+b#frag HTTP/1.0\r\nHost:127.0.0.1\r\n"
            "Cache-Control: no-store,no-cache\r\nPragma: no-cache\r\nUser-Agent:tests\r\n"
            "Authorization:Basic dTpw\r\n\r\n");
}

// Every pass takes its connection from the overridable seam, with the host and port it is for:
// a redirect's second pass too.
TEST(Http, EachPassGetsItsConnectionFromTheSeam) {
  std::vector<fake::Script> scripts = {
      {Exchange("HTTP/1.0 302 Found\r\nLocation: http://next.invalid:81/b\r\n\r\n")},
      {Exchange("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")},
  };
  fake::FakeServer server(scripts);
  class TSeamHttp : public TLxHttp {
   public:
    TSeamHttp(const AnsiString& url, int32_t localPort) : TLxHttp(url), FLocalPort(localPort) {}
    std::vector<std::pair<AnsiString, int32_t>> Asked;

   protected:
    std::unique_ptr<TLxVioTcp> CreateConnection(const AnsiString& host, int32_t port) override {
      Asked.emplace_back(host, port);
      return std::make_unique<TLxVioTcp>("127.0.0.1", FLocalPort);
    }

   private:
    int32_t FLocalPort;
  };
  TSeamHttp http("http://records.invalid:8080/a", server.Port());
  http.Get();
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.ReadLine(), "ok");
  http.Disconnect();
  const std::vector<std::pair<AnsiString, int32_t>> expected = {{"records.invalid", 8080},
                                                                 {"next.invalid", 81}};
  EXPECT_EQ(http.Asked, expected);
}

TEST(Http, APostThroughAProxyNamesTheWholeUrlButNotItsCredentials) {
  fake::FakeServer proxy({Exchange("HTTP/1.0 200 OK\r\n\r\nOK:")});
  TLxHttp http("http://who:secret@tunnel.invalid:81/t.php?a=w");
  http.SetProxy("127.0.0.1", proxy.Port());
  http.HeaderInfo().ProxyUserName = "pu";
  http.HeaderInfo().ProxyPassword = "pp";
  const std::string body = "hello";
  http.SendBuffer().Write(reinterpret_cast<const uint8_t*>(body.data()), 0, 5);
  http.Post();
  uint8_t reply[3];
  EXPECT_EQ(http.Read(reply, 0, 3), 3) << "without a Content-Length the body ends with the stream";
  EXPECT_EQ(http.Read(reply, 0, 3), 0);
  http.Disconnect();
  proxy.Wait();
  EXPECT_EQ(Sent(proxy),
            "POST http://tunnel.invalid:81/t.php?a=w HTTP/1.0\r\n"
            "Proxy-Connection: Keep-Alive\r\nHost:tunnel.invalid\r\nPort: 81\r\n"
            "Cache-Control: no-store,no-cache\r\nPragma: no-cache\r\n"
            "Authorization:Basic d2hvOnNlY3JldA==\r\nProxy-Authorization:Basic cHU6cHA=\r\n"
            "Content-Type: application/octet-stream\r\nContent-Length: 5\r\n\r\nhello");
}

TEST(Http, RedirectsAreFollowedAsGetsWithTheirLocationsResolved) {
  std::vector<fake::Script> scripts = {
      {Exchange("HTTP/1.0 302 Found\r\nSet-Cookie: k=v\r\nLocation: next.php\r\n\r\n")},
      {Exchange("HTTP/1.0 301 Moved\r\nLocation: /top/root.php\r\n\r\n")},
      {Exchange("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi")},
  };
  fake::FakeServer server(scripts);
  TLxHttp http(Local(server, "/dir/start.php"));
  http.SendBuffer().Write(reinterpret_cast<const uint8_t*>("body"), 0, 4);
  http.Post();
  EXPECT_EQ(http.Status(), 200);
  EXPECT_EQ(http.Url(), Local(server, "/top/root.php"));
  http.Disconnect();
  server.Wait();
  const std::string sent = Sent(server);
  const std::string second = "GET /dir/next.php HTTP/1.0\r\n";
  const std::string third = "GET /top/root.php HTTP/1.0\r\n";
  EXPECT_EQ(sent.rfind("POST /dir/start.php HTTP/1.0\r\n", 0), 0u) << sent;
  ASSERT_NE(sent.find(second), std::string::npos) << "relative to the request's path";
  ASSERT_NE(sent.find(third), std::string::npos) << "from the root of the same host";
  EXPECT_NE(sent.find("Cookie:k=v", sent.find(second)), std::string::npos)
      << "the cookie goes along";
}

TEST(Http, AServerThatAnswersWronglyGivesAClearErrorWithoutTheCredentials) {
  const std::string longLine = "X-Long: " + std::string(70000, 'a') + "\r\n";
  std::vector<fake::Script> loop;
  for (int i = 0; i < 11; ++i)
    loop.push_back({Exchange("HTTP/1.0 302 Found\r\nLocation: /again.php\r\n\r\n")});
  struct Case {
    const char* name;
    std::vector<fake::Script> scripts;
    bool readBody;
    std::string error;
  } cases[] = {
      {"a status of 400 or above",
       {{Exchange("HTTP/1.0 404 Not Found\r\n\r\n")}},
       false,
       "HTTP/1.0 404 Not Found"},
      {"the proxy's refusal",
       {{Exchange("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n")}},
       false,
       "HTTP/1.0 407 Proxy Authentication Required"},
      {"no HTTP", {{Exchange("SSH-2.0-x\r\n\r\n")}}, false, "Unknown protocol"},
      {"closed before the status line", {{Exchange("")}}, false, "There is no enough data to read"},
      {"a header line above 64 kB",
       {{Exchange("HTTP/1.0 200 OK\r\n" + longLine)}},
       false,
       "An HTTP line is longer than 64 kB"},
      {"a negative length",
       {{Exchange("HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n")}},
       false,
       "Invalid Content-Length in the HTTP response"},
      {"a body shorter than announced",
       {{Exchange("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly this")}},
       true,
       "The HTTP response ended before the length it announced"},
      {"a redirect loop", loop, false, "Too many HTTP redirects (more than 10)"},
  };
  for (Case& c : cases) {
    fake::FakeServer server(c.scripts);
    TLxHttp http("http://who:secret@127.0.0.1:" + std::to_string(server.Port()) + "/x.php");
    std::string error = "no error";
    try {
      http.Get();
      if (c.readBody) {
        uint8_t body[200];
        http.Read(body, 0, 200);
      }
    } catch (const HttpException& e) {
      error = Message(e);
    }
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(error.find("secret"), std::string::npos) << c.name;
    http.Disconnect();
    server.Stop();
  }
}

TEST(Http, AbortFromAnotherThreadEndsAWaitingRequestAndRefusesLaterOnes) {
  std::atomic<bool> asked{false};
  fake::FakeServer server({fake::Custom("request",
                                        [&](fake::Connection& c) {
                                          fake::Bytes header;
                                          bool ok = c.ReadExact(20, header);
                                          asked = true;
                                          return ok;
                                        }),
                           fake::ReadUntilClose()});
  // The server waits for the client to close for less than the client waits for an answer:
  // only the abort can end the request before the server gives up.
  server.SetReadLimit(std::chrono::seconds(10));
  TLxHttp http("http://127.0.0.1:" + std::to_string(server.Port()) + "/held.php");
  http.SetTimeout(60);
  std::thread aborter([&] {
    while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    http.Abort();
  });
  EXPECT_THROW(http.Get(), HttpException);
  aborter.join();
  http.Disconnect();
  server.Wait();
  EXPECT_EQ(server.Failure(), "") << "the client closed its connection";
  try {
    http.Get();
    ADD_FAILURE() << "an aborted client sends nothing more";
  } catch (const HttpException& e) {
    EXPECT_EQ(Message(e), "The HTTP request was aborted");
  }
}

}  // namespace

/*
 * Sends an HTTP request over a connection of its own and reads the answer. DoRequest loops over
 * the passes: it splits the URL, builds the request lines and lets RunPass connect, send and read
 * the header, and a redirect closes the connection and starts another pass. The body stays on the
 * open connection for ReadLine and Read, which share the receive buffer and the count in
 * FBodyLeft. Abort may come from another thread, so creating, shutting down and freeing the
 * connection happen under FLock.
 */
#include "Common/LxHttp.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/rtl/UnicodeText.h"

namespace {

constexpr const char* kNoData = "There is no enough data to read";

AnsiString UpperAscii(AnsiString s) {
  // The cast matters: toupper is undefined for the negative values a plain char can have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The line without its line break.
AnsiString Chomp(const AnsiString& line) {
  size_t e = line.size();
  while (e > 0 && (line[e - 1] == '\n' || line[e - 1] == '\r')) --e;
  return line.substr(0, e);
}

// The n-th (0-based) blank-separated word.
AnsiString Word(const AnsiString& line, int n) {
  size_t at = 0;
  // For "HTTP/1.0 200 OK" and n = 1 the first turn skips "HTTP/1.0" and the second returns "200".
  // A line with too few words gives an empty text.
  for (int i = 0;; ++i) {
    at = line.find_first_not_of(" \t\r\n", at);
    if (at == AnsiString::npos) return AnsiString();
    size_t end = line.find_first_of(" \t\r\n", at);
    if (i == n) return line.substr(at, end == AnsiString::npos ? AnsiString::npos : end - at);
    if (end == AnsiString::npos) return AnsiString();
    at = end;
  }
}

// A decimal number in [0, limit], or -1.
int64_t ParseCount(const AnsiString& text, int64_t limit) {
  // from_chars accepts no leading blank or plus sign, and the test of end refuses trailing text:
  // "80" gives 80, while "80x", an empty text and a number too large for 64 bits give -1.
  int64_t value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > limit)
    return -1;
  return value;
}

[[noreturn]] void Fail(const AnsiString& message) { throw HttpException(AnsiToString(message)); }

}  // namespace

AnsiString TrimHttpText(const AnsiString& s) {
  // Control characters count as blanks too. Compared as unsigned, bytes from 0x80 up are kept.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

TLxHttp::TLxHttp(const AnsiString& url) : FUrl(url), FScratch(ChunkSize) {}

TLxHttp::~TLxHttp() { Disconnect(); }

void TLxHttp::SetTimeout(int32_t seconds) {
  if (seconds == FTimeout) return;
  FTimeout = seconds;
  if (FConnection) {
    FConnection->SetTimeout(seconds);
    FConnection->SetSendTimeout(seconds);
  }
}

std::unique_ptr<TLxVioTcp> TLxHttp::CreateConnection(const AnsiString& host, int32_t port) {
  auto connection = std::make_unique<TLxVioTcp>(host, port);
  connection->SetFailureCodes(FFailureCodes);
  return connection;
}

void TLxHttp::SetProxy(const AnsiString& host, int32_t port) {
  FProxyHost = host;
  FProxyPort = port;
}

void TLxHttp::Get() {
  RTL_ASSERT(!FUrl.empty(), u"The request has no URL");
  FMethod = hmGET;
  DoRequest();
}

void TLxHttp::Post() {
  RTL_ASSERT(!FUrl.empty(), u"The request has no URL");
  FMethod = hmPOST;
  FBody.clear();
  DoRequest();
}

void TLxHttp::Abort() {
  TLockGuard guard(FLock);
  FAborted = true;
  // A connect under way ends within its time-out and is refused then: its socket may be closed
  // by the connect itself at any moment, so it is not touched here.
  if (FConnection && !FConnecting) SocketShutdown(FConnection->GetSocket());
}

void TLxHttp::FreeConnection() {
  // Closed and freed under the lock, so that Abort never shuts down a socket number that has been
  // closed and handed out again.
  TLockGuard guard(FLock);
  if (!FConnection) return;
  FConnection->Close();
  FConnection.reset();
}

void TLxHttp::Disconnect() {
  FreeConnection();
  FReceiveBuffer.Clear();
  FSendBuffer.Clear();
}

// A connection left open by an earlier request must be released with Disconnect before the next
// one, since RunPass expects none. Disconnect also empties the send buffer, so fill that
// afterwards.
void TLxHttp::DoRequest() {
  for (int redirects = 0;; ++redirects) {
    const TLxUrlParts parts = SplitUrl(FUrl);
    // Credentials in the URL replace both stored values, even when one of the two is empty; a URL
    // without any leaves the stored ones in force.
    if (!parts.User.empty() || !parts.Password.empty()) {
      FHeaderInfo.UserName = parts.User;
      FHeaderInfo.Password = parts.Password;
    }
    int32_t port = DefaultPort(parts.Scheme);
    if (!parts.PortPart.empty()) {
      // The colon is dropped first: ":8080" gives 8080, while a lone ":", ":0" and ":70000" fail.
      int64_t given = ParseCount(parts.PortPart.substr(1), 65535);
      if (given < 1) Fail("Invalid port number in the URL");
      port = static_cast<int32_t>(given);
    }
    BuildRequestLines(parts, port);
    RunPass(parts, port);

    const bool again = FStatus >= 299 && FStatus <= 399;
    // Without a connection Read and ReadLine deliver nothing, so with FKeepConnection off only the
    // header of the response remains available.
    if (!FKeepConnection || again) FreeConnection();
    if (!again) return;
    // The count starts at 0, so with a limit of 10 the first pass may be followed by ten more; a
    // redirect answer to the eleventh pass fails.
    if (redirects == MaxRedirects)
      Fail("Too many HTTP redirects (more than " + std::to_string(MaxRedirects) + ")");
    if (FStatus >= 300 && FStatus <= 302) {
      if (FLocation.empty()) Fail("HTTP redirect without a location");
      FUrl = FLocation;
    }
    if (FStatus >= 300 && FStatus <= 398) {
      // The cookie of the redirect answer goes along with the next pass, as ReadResponseHeader
      // clears FCookie there.
      if (!FCookie.empty()) FHeaderInfo.Cookie = FCookie;
      FMethod = hmGET;
      FUrl = MakeAbsolute(FUrl, parts);
    }
  }
}

// Leaves either an open connection with the header read or, after an exception, no connection at
// all. The abort flag is tested before the connection is made and again after Connect, because
// Abort does not touch the socket while FConnecting is set.
void TLxHttp::RunPass(const TLxUrlParts& parts, int32_t port) {
  RTL_ASSERT(!FConnection, u"The request's connection is still open");
  const bool proxy = !FProxyHost.empty();
  {
    TLockGuard guard(FLock);
    if (FAborted) Fail("The HTTP request was aborted");
    FConnection = CreateConnection(proxy ? FProxyHost : parts.Host, proxy ? FProxyPort : port);
    FConnecting = true;
  }
  try {
    FConnection->SetTimeout(FTimeout);
    FConnection->SetSendTimeout(FTimeout);
    FConnection->Connect();
    {
      TLockGuard guard(FLock);
      FConnecting = false;
      if (FAborted) Fail("The HTTP request was aborted");
    }
    FStatus = 0;
    // Bytes left over from an earlier response would otherwise be taken for this one's status
    // line.
    FReceiveBuffer.Clear();
    SendRequest();
    ReadResponseHeader();
    if (FStatus >= 400) {
      // The handler runs while the header fields of the response are set and the connection is
      // still open; the request fails afterwards whatever the handler does.
      if (FStatus == 401 && FOnAuthenticate) FOnAuthenticate(this);
      Fail(TrimHttpText(FStatusLine));
    }
  } catch (...) {
    FreeConnection();
    throw;
  }
}

void TLxHttp::SendRequest() {
  RTL_ASSERT(FConnection != nullptr, u"The request has no connection");
  AnsiString head;
  for (const AnsiString& line : FRequestLines) head += line + "\r\n";
  head += "\r\n";
  auto send = [this](const uint8_t* data, int32_t count) {
    if (FConnection->Write(data, 0, count) != count)
      Fail(FConnection->LastError().empty() ? AnsiString("The HTTP request could not be sent")
                                            : StringToAnsi(FConnection->LastError()));
  };
  send(reinterpret_cast<const uint8_t*>(head.data()), static_cast<int32_t>(head.size()));
  // The other methods send no body, matching BuildRequestLines, which announces a length for these
  // three only.
  if (FMethod != hmPOST && FMethod != hmPUT && FMethod != hmTRACE) return;
  if (FSendBuffer.DataLength() == 0) {
    send(reinterpret_cast<const uint8_t*>(FBody.data()), static_cast<int32_t>(FBody.size()));
    return;
  }
  // Sending consumes the buffer; the loop ends when n becomes 0.
  while (int32_t n = std::min(FSendBuffer.DataLength(), ChunkSize)) {
    FSendBuffer.Read(FScratch.data(), 0, n);
    send(FScratch.data(), n);
  }
}

void TLxHttp::ReadResponseHeader() {
  FContentLength = 0;
  // Must be -1 while the header is read: ReadLine counts down any other value and could end a
  // header line at the old body's length. The new length is therefore kept in bodyLength until the
  // blank line.
  FBodyLeft = -1;
  FCookie.clear();
  FResponseHeader.clear();
  FStatusLine.clear();
  FLocation.clear();

  int64_t bodyLength = -1;
  FStatusLine = ReadLine();
  FResponseHeader = FStatusLine;
  if (UpperAscii(FStatusLine.substr(0, 4)) != "HTTP") Fail("Unknown protocol");
  // A second word that is no number in range, as in "HTTP/1.0 abc", gives status 0.
  FStatus = static_cast<uint16_t>(std::max<int64_t>(0, ParseCount(Word(FStatusLine, 1), 65535)));

  for (int count = 0;; ++count) {
    AnsiString line = ReadLine();
    if (line.empty() || line == "\n" || line == "\r\n") break;
    // The status line is not counted: 256 header lines pass, the 257th fails.
    if (count == MaxHeaderLines)
      Fail("The HTTP response header has more than " + std::to_string(MaxHeaderLines) + " lines");
    FResponseHeader += line;
    const AnsiString name = UpperAscii(Word(line, 0));
    if (name == "SET-COOKIE:") {
      // Skips the name and one blank, 12 characters: "Set-Cookie: a=1; Path=/" leaves "a=1" once
      // cut at the semicolon.
      AnsiString value = line.size() > 12 ? line.substr(12) : AnsiString();
      size_t semicolon = value.find(';');
      FCookie = semicolon != AnsiString::npos ? value.substr(0, semicolon) : Chomp(value);
    } else if (name == "LOCATION:") {
      FLocation = Chomp(line.size() > 10 ? line.substr(10) : AnsiString()).substr(0, 256);
    } else if (name == "CONTENT-LENGTH:") {
      const AnsiString text = TrimHttpText(line.substr(15));
      bodyLength = ParseCount(text, INT32_MAX);
      // Text that is no number counts as no length; a number out of range is refused.
      const bool numeric =
          !text.empty() && (text[0] == '-' || std::isdigit(static_cast<unsigned char>(text[0])));
      if (bodyLength < 0 && numeric) Fail("Invalid Content-Length in the HTTP response");
      FContentLength = static_cast<int32_t>(std::max<int64_t>(0, bodyLength));
    }
  }
  FBodyLeft = bodyLength;
}

bool TLxHttp::ReceiveMore() {
  int32_t n = FConnection->ReadChunk(FScratch.data(), 0, ChunkSize);
  if (n > 0) {
    FReceiveBuffer.Write(FScratch.data(), 0, n);
    return true;
  }
  // No bytes with an error text is a failure; no bytes without one is the end of the stream.
  if (!FConnection->LastError().empty()) throw HttpException(FConnection->LastError());
  return false;
}

AnsiString TLxHttp::ReadLine() {
  if (!FConnection) return AnsiString();
  int32_t end;
  while ((end = FReceiveBuffer.IndexOf('\n', 0)) < 0) {
    // The whole body is here and ends without a line break: its last line.
    if (FBodyLeft >= 0 && FReceiveBuffer.DataLength() >= FBodyLeft && FBodyLeft > 0) {
      // With 5 body bytes left and "hello" buffered, end becomes 4 and the line takes all 5 bytes.
      end = static_cast<int32_t>(FBodyLeft) - 1;
      break;
    }
    if (FReceiveBuffer.DataLength() >= MaxLineLength)
      Fail("An HTTP line is longer than " + std::to_string(MaxLineLength / 1024) + " kB");
    if (!ReceiveMore()) Fail(kNoData);
  }
  // The test in the loop sees only bytes without a line feed. With 60000 buffered, the next chunk
  // may bring the line feed as its 10000th byte, which makes a line of 70000 bytes.
  if (end + 1 > MaxLineLength)
    Fail("An HTTP line is longer than " + std::to_string(MaxLineLength / 1024) + " kB");
  AnsiString line(static_cast<size_t>(end + 1), '\0');
  FReceiveBuffer.Read(reinterpret_cast<uint8_t*>(line.data()), 0, end + 1);
  // Kept at 0 or above, since a line may run past the announced length.
  if (FBodyLeft >= 0) FBodyLeft = std::max<int64_t>(0, FBodyLeft - (end + 1));
  return line;
}

// Takes buffered bytes first, because they came earlier in the stream, then receives straight into
// the caller's buffer. With count 100, 60 body bytes left and 25 buffered, it copies 25 and
// receives 35. If the stream ends after 50 of these, FBodyLeft is 10 and the call fails; with no
// announced length a short result just marks the end.
int32_t TLxHttp::Read(uint8_t* buffer, int32_t offset, int32_t count) {
  if (!FConnection || count <= 0) return 0;
  const int32_t wanted =
      FBodyLeft >= 0 ? static_cast<int32_t>(std::min<int64_t>(count, FBodyLeft)) : count;
  int32_t delivered = std::min(wanted, FReceiveBuffer.DataLength());
  FReceiveBuffer.Read(buffer, offset, delivered);
  while (delivered < wanted) {
    int32_t n = FConnection->ReadChunk(buffer, offset + delivered, wanted - delivered);
    if (n <= 0) break;
    delivered += n;
  }
  if (FBodyLeft >= 0) FBodyLeft -= delivered;
  if (delivered < wanted) {
    if (!FConnection->LastError().empty()) throw HttpException(FConnection->LastError());
    if (FBodyLeft > 0) Fail("The HTTP response ended before the length it announced");
  }
  return delivered;
}

bool TLxHttp::WaitForData(int32_t seconds) {
  // Buffered bytes have already left the socket, so waiting on the connection would not notice
  // them.
  if (FReceiveBuffer.DataLength() > 0) return true;
  return FConnection ? FConnection->WaitForData(seconds) : false;
}

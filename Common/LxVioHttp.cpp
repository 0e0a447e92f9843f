/*
 * Carries a byte stream over separate HTTP exchanges, which NewRequest prepares and, except for
 * the held-open connect request, CheckReply accepts or rejects. Connect comes first: while a
 * worker thread holds its request, TryTest fetches the tunnel number that ActionUrl puts into
 * later requests. Until that succeeds FClosed stays true, and reads and writes deliver nothing.
 * FLock guards FPendingError and keeps the other exchanges from being sent at the same time. A
 * failed keep-alive has no caller to tell, so its exception waits in FPendingError for the next
 * read or write.
 */
#include "Common/LxVioHttp.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "platform/net/Sockets.h"
#include "platform/rtl/LoopTimers.h"
#include "platform/rtl/UnicodeText.h"

namespace {

constexpr uint32_t kFirstWaitMs = 200;
constexpr int kConnectAttempts = 3;
// Bytes of the script's error text that go into the exception; the rest is not read.
constexpr int32_t kReplyTextLimit = 32768;
// The time-out that bounds the connect when none is set, and the one the keep-alive assumes.
constexpr int32_t kDefaultTimeout = 15;
constexpr int32_t kKeepAliveDefaultTimeout = 7;

// Takes the text only when the number fills it: "12" passes, while "12x", an empty text and a
// value beyond 64 bits fail. from_chars skips no blanks, so callers trim first.
bool ParseInteger(const AnsiString& text, int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Two random numbers below a million, as the script knows the session by.
AnsiString MakeSessionId() {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> below(0, 999999);
  return std::to_string(below(random)) + "_" + std::to_string(below(random));
}

// Counts a read or write as under way for its whole length.
class TBusyScope {
 public:
  explicit TBusyScope(std::atomic<int>& busy) : FBusy(busy) { ++FBusy; }
  ~TBusyScope() { --FBusy; }

 private:
  std::atomic<int>& FBusy;
};

}  // namespace

TLxVioHttp::TLxVioHttp(const THttpOptions& options, int32_t mysqlPort,
                       const AnsiString& mysqlHost) {
  FOptions.Assign(const_cast<THttpOptions*>(&options));
  FBaseUrl = TrimHttpText(StringToAnsi(FOptions.Url()));
  if (FBaseUrl.empty() || FBaseUrl.back() != '/') FBaseUrl += '/';
  // Built once for both addresses, so the connect and test requests carry the same session id. The
  // tunnel number is still 0 here; ActionUrl reads the current one at each call.
  const AnsiString query = "s=" + mysqlHost + "&p=" + std::to_string(mysqlPort) +
                           "&id=" + MakeSessionId() + "&port=" + std::to_string(FTunnelNumber);
  FConnectUrl = FBaseUrl + "?a=c&" + query;
  FTestUrl = FBaseUrl + "?a=t&" + query;
}

TLxVioHttp::~TLxVioHttp() {
  Close();
  // Close returns early on a tunnel already closed, and one closed inside its own tick still has
  // its timer, whose handler holds this object.
  FKeepAlive.reset();
}

AnsiString TLxVioHttp::ActionUrl(char action) const {
  return FBaseUrl + "?a=" + action + "&port=" + std::to_string(FTunnelNumber);
}

uint32_t TLxVioHttp::KeepAliveFor(int32_t periodSeconds, int32_t timeoutSeconds) {
  const int64_t t = timeoutSeconds > 0 ? timeoutSeconds : kKeepAliveDefaultTimeout;
  // Fires one time-out ahead of the script's period, or at half the period when it is no longer
  // than two time-outs. With a time-out of 15, a period of 60 gives 45000 ms and a period of 20
  // gives 10000 ms. A period of 1, 0 or less gives 0, which means no keep-alive.
  const int64_t seconds = 2 * t < periodSeconds ? periodSeconds - t : periodSeconds / 2;
  // A period too long for the timer's milliseconds waits as long as the timer can, rather than
  // wrapping round to a few seconds and sending keep-alives without pause.
  return seconds > 0 ? static_cast<uint32_t>(std::min<int64_t>(seconds * 1000, UINT32_MAX)) : 0;
}

std::unique_ptr<TLxHttp> TLxVioHttp::NewRequest(const AnsiString& url) const {
  auto request = std::make_unique<TLxHttp>(url);
  request->SetTimeout(FTimeout);
  request->SetFailureCodes(FFailureCodes);
  request->HeaderInfo().UserName = StringToAnsi(FOptions.Username());
  request->HeaderInfo().Password = StringToAnsi(FOptions.Password());
  const TProxyOptions& proxy = *FOptions.ProxyOptions();
  if (!proxy.Hostname().empty()) {
    // A proxy without a usable port is reached on 8080.
    request->SetProxy(StringToAnsi(proxy.Hostname()), proxy.Port() > 0 ? proxy.Port() : 8080);
    request->HeaderInfo().ProxyUserName = StringToAnsi(proxy.Username());
    request->HeaderInfo().ProxyPassword = StringToAnsi(proxy.Password());
  }
  return request;
}

// Callers hold FLock, since the keep-alive stores its failure under it. The member is emptied
// before the throw, so one failure is reported by one read or write only.
void TLxVioHttp::RaisePendingError() {
  if (!FPendingError) return;
  std::exception_ptr error = FPendingError;
  FPendingError = nullptr;
  std::rethrow_exception(error);
}

// Close passes false for raisePending, because an earlier keep-alive failure must not stop the
// close request from going out.
std::unique_ptr<TLxHttp> TLxVioHttp::RequestWithCheck(const AnsiString& url, bool raisePending) {
  auto request = NewRequest(url);
  {
    TLockGuard guard(FLock);
    if (raisePending) RaisePendingError();
    request->Get();
  }
  CheckReply(*request);
  return request;
}

// WriteChunk and KeepAliveTick call this with FLock held, and the Close below takes FLock again,
// so the lock has to be re-entrant on one thread.
void TLxVioHttp::CheckReply(TLxHttp& response) {
  try {
    uint8_t flag[3];
    if (response.Read(flag, 0, 3) < 3)
      throw HttpException(u"Invalid script response. Failed to read success flag");
    const AnsiString prefix(reinterpret_cast<const char*>(flag), 3);
    if ((prefix[0] == 'O' || prefix[0] == 'o') && (prefix[1] == 'K' || prefix[1] == 'k') &&
        prefix[2] == ':')
      return;
    // A reply of "ER:No access" raises "No access". A reply that starts with neither flag, such as
    // an HTML page, keeps its first three bytes in the message, so "<ht" is followed by the rest
    // of the page.
    AnsiString message = prefix == "ER:" ? AnsiString() : "HTTP Script unknown error: " + prefix;
    TBytes text(kReplyTextLimit);
    int32_t n = response.Read(text.data(), 0, kReplyTextLimit);
    message.append(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(n));
    throw HttpException(message.empty() ? String(u"HTTP Script reported error")
                                        : AnsiToString(message));
  } catch (const Exception&) {
    try {
      // Close sends a request whose own reply comes back through CheckReply. The recursion ends
      // there because Close sets FClosed before it sends. The inner catch lets the first error,
      // not one from closing, reach the caller.
      Close();
    } catch (...) {
    }
    throw;
  }
}

// Expects the body just after "OK:", with the tunnel number on the first line and the period in
// seconds on the second. Both are checked before either member changes, so a bad reply leaves the
// old values in place.
void TLxVioHttp::ParseTestReply(TLxHttp& response) {
  int64_t number = 0, period = 0;
  if (!ParseInteger(TrimHttpText(response.ReadLine()), number) || number < 0 ||
      number > UINT32_MAX || !ParseInteger(TrimHttpText(response.ReadLine()), period) ||
      period < INT32_MIN || period > INT32_MAX)
    throw HttpException(u"HTTP Script invalid connect response");
  FTunnelNumber = static_cast<uint32_t>(number);
  FKeepAliveInterval = KeepAliveFor(static_cast<int32_t>(period), FTimeout);
}

bool TLxVioHttp::TryTest() {
  try {
    auto response = RequestWithCheck(FTestUrl, true);
    ParseTestReply(*response);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TLxVioHttp::Connect() {
  TLxVio::Connect();
  FLastError.clear();
  try {
    const int64_t limitMs =
        static_cast<int64_t>(FTimeout > 0 ? FTimeout.load() : kDefaultTimeout) * 1000;
    // Doubles after every test and is not reset for a new attempt. With a limit of 15 s the waits
    // run 200, 400, 800 and so on up to 12800 ms; the next, 25600, is past the limit.
    uint32_t wait = kFirstWaitMs;
    bool confirmed = false;
    for (int attempt = 0; attempt < kConnectAttempts && !confirmed; ++attempt) {
      // A fresh request each time: one whose thread had to be abandoned may still be in use.
      std::shared_ptr<TLxHttp> request = NewRequest(FConnectUrl);
      auto ended = std::make_shared<TEvent>(true, false);
      // Copied, as are the two shared pointers, so that the handler never touches the tunnel: an
      // abandoned thread may outlive it.
      const int32_t timeout = FTimeout;
      THttpConnectThread thread([request] { request->Abort(); },
                                [request, ended, timeout] {
                                  bool ok = false;
                                  try {
                                    request->SetTimeout(timeout);
                                    request->Get();
                                    ok = true;
                                  } catch (...) {
                                  }
                                  request->Disconnect();
                                  // Signalled only when the request ended without an exception.
                                  // After a failed one the loop goes on testing until its waits
                                  // run out.
                                  if (ok) ended->SetEvent();
                                });
      bool seen = false;
      while (!seen && !confirmed && wait < limitMs) {
        seen = ended->WaitFor(wait) == wrSignaled;
        // Tested even when the connect request has just ended, since the tunnel may have come up
        // meanwhile. If this test fails too, the next attempt opens a new request.
        confirmed = TryTest();
        wait *= 2;
      }
    }
    if (!confirmed) throw HttpException(u"Cannot establish HTTP connection");
  } catch (const Exception& e) {
    FLastError = e.Message();
    throw;
  }
  // Set only once the tunnel is confirmed. When a test fails on a tunnel not yet open, the Close
  // in CheckReply therefore returns at once and sends nothing.
  FClosed = false;
  StartKeepAlive();
}

void TLxVioHttp::Close() {
  // The exchange lets a single caller do the closing, and also stops the nested call that a bad
  // reply to the close request makes.
  if (FClosed.exchange(true)) return;
  try {
    RequestWithCheck(ActionUrl('x'), false);
  } catch (...) {
  }
  {
    TLockGuard guard(FLock);
    FPendingError = nullptr;
  }
  // Closed from inside its own tick, the timer only stops: it is freed with the tunnel.
  if (FKeepAlive && FInKeepAlive)
    FKeepAlive->SetEnabled(false);
  else
    FKeepAlive.reset();
  FPendingResponse.reset();
}

void TLxVioHttp::NoteClosed() {
  // A tunnel that a failed keep-alive closed says why.
  TLockGuard guard(FLock);
  FLastError = u"The HTTP tunnel is closed";
  // The stored error is read but not cleared, so later calls on the closed tunnel give the same
  // reason.
  if (!FPendingError) return;
  try {
    std::rethrow_exception(FPendingError);
  } catch (const Exception& e) {
    FLastError = e.Message();
  } catch (...) {
  }
}

int32_t TLxVioHttp::ReadChunk(uint8_t* buffer, int32_t offset, int32_t count) {
  if (count <= 0) return 0;
  if (FClosed) {
    NoteClosed();
    return 0;
  }
  TBusyScope busy(FBusy);
  FLastError.clear();
  int32_t delivered = 0;
  try {
    std::unique_ptr<TLxHttp> response;
    if (FPendingResponse) {
      // FLookAhead holds a byte only while FPendingResponse is set. A reply of 10 bytes read 4 at
      // a time gives bytes 1 to 4 and keeps byte 5, then 5 to 8 and keeps 9, then 9 and 10.
      buffer[offset++] = FLookAhead;
      --count;
      delivered = 1;
      response = std::move(FPendingResponse);
    } else {
      response = RequestWithCheck(ActionUrl('r'), true);
      RestartKeepAlive();
    }
    const int32_t n = count > 0 ? response->Read(buffer, offset, count) : 0;
    // Counted before the look-ahead below, so if that throws, the bytes already in the buffer are
    // still reported beside FLastError.
    delivered += n;
    // More of the reply than was asked for stays for the next read.
    if (n == count && response->Read(&FLookAhead, 0, 1) == 1)
      FPendingResponse = std::move(response);
  } catch (const Exception& e) {
    FLastError = e.Message();
  }
  return delivered;
}

int32_t TLxVioHttp::WriteChunk(const uint8_t* buffer, int32_t offset, int32_t count) {
  if (FClosed) {
    NoteClosed();
    return 0;
  }
  TBusyScope busy(FBusy);
  int32_t sent = 0;
  while (sent < count) {
    // For 5 MiB the pieces are 2, 2 and 1 MiB. If the third fails, the result is 4194304 and
    // FLastError tells why.
    const int32_t piece = std::min(count - sent, MaxWritePiece);
    FLastError.clear();
    try {
      TLockGuard guard(FLock);
      RaisePendingError();
      auto request = NewRequest(ActionUrl('w'));
      request->SendBuffer().Write(buffer, offset + sent, piece);
      request->Post();
      CheckReply(*request);
      RestartKeepAlive();
    } catch (const Exception& e) {
      FLastError = e.Message();
      break;
    }
    sent += piece;
  }
  return sent;
}

bool TLxVioHttp::WaitForData(int32_t seconds) {
  // Data arrives only in answer to a read request, so without a kept reply there is nothing to
  // wait on.
  return FPendingResponse ? FPendingResponse->WaitForData(seconds) : false;
}

void TLxVioHttp::StartKeepAlive() {
  if (FKeepAliveInterval == 0) return;
  if (!FKeepAlive) {
    // Without a message loop no timer can run.
    if (!LoopTimerService()) return;
    auto timer = std::make_unique<TWin32Timer>(nullptr);
    timer->SetEnabled(false);
    timer->SetOnTimer([this](TObject*) { KeepAliveTick(); });
    FKeepAlive = std::move(timer);
    FKeepAliveThread = std::this_thread::get_id();
  }
  FKeepAlive->SetInterval(FKeepAliveInterval);
  // Switching off and on makes the timer count its interval from now.
  FKeepAlive->SetEnabled(false);
  FKeepAlive->SetEnabled(true);
}

void TLxVioHttp::RestartKeepAlive() {
  // The loop timer belongs to the thread that connected; a read or write on another thread
  // leaves it to count on.
  if (!FKeepAlive || std::this_thread::get_id() != FKeepAliveThread || FClosed) return;
  FKeepAlive->SetEnabled(false);
  FKeepAlive->SetEnabled(true);
}

void TLxVioHttp::KeepAliveTick() {
  FKeepAlive->SetEnabled(false);
  if (FClosed) return;
  if (FBusy > 0) {
    // Skips this turn but keeps the timer going. Waiting for FLock here would block the message
    // loop for the length of the transfer.
    FKeepAlive->SetEnabled(true);
    return;
  }
  bool sent = false;
  FInKeepAlive = true;
  {
    TLockGuard guard(FLock);
    try {
      auto request = NewRequest(ActionUrl('l'));
      request->Get();
      CheckReply(*request);
      sent = true;
    } catch (const SocketException& e) {
      // Stored after CheckReply has run its Close, which empties FPendingError; the reason thus
      // survives for NoteClosed.
      FPendingError = std::make_exception_ptr(SocketException(e.Message(), e.ErrorCode()));
    } catch (const HttpException& e) {
      FPendingError = std::make_exception_ptr(HttpException(e.Message()));
    } catch (const Exception& e) {
      FPendingError = std::make_exception_ptr(Exception(e.Message()));
    }
  }
  FInKeepAlive = false;
  // After a failure the timer stays off. If the tunnel is still open, the next successful read or
  // write on the connecting thread starts it again.
  if (sent && !FClosed) FKeepAlive->SetEnabled(true);
}

/*
 * Runs the transport over one socket, FSocket, whose InvalidSocket value marks the closed state
 * that each operation checks. Connect opens it, resolves the host, connects and then applies the
 * time-outs that were set beforehand. Failed reads and writes return 0 and leave their reason in
 * FLastError and FSocketError, while connecting and WaitForData throw. The codes in FFailureCodes
 * tell the caller which stage failed, so they must be set before Connect.
 */
#include "Common/LxVioTcp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Messages of socket failures name the system's own text for the error and its number.
String SocketErrorText(const char* what, int code) {
  const String where = u"Socket error on " + String(what, what + std::char_traits<char>::length(what));
  // A socket's time-out running out comes back as EAGAIN, whose own text says nothing of the wait.
  if (code == EAGAIN) return where + u": timed out";
  return Format(where + u": " + UTF8ToString(std::strerror(code)) + u" (errno %d)", {code});
}

// The system's code appears only in the message; errorCode is the one the exception carries for
// callers to test.
[[noreturn]] void RaiseSocketError(int code, int32_t errorCode) {
  throw SocketException(Format(u"Socket error %d", {code}), errorCode);
}

}  // namespace

TLxVioTcp::TLxVioTcp(const AnsiString& host, int32_t port) : FHost(host), FPort(port) {}

TLxVioTcp::~TLxVioTcp() { Close(); }

void TLxVioTcp::SetSocketError(const char* what, int code) {
  FSocketError = code;
  FLastError = SocketErrorText(what, code);
}

void TLxVioTcp::SetTimeout(int32_t seconds) {
  if (seconds == FTimeout) return;
  FTimeout = seconds;
  // Without a socket the value is only remembered, and Connect applies it.
  if (FSocket == InvalidSocket) return;
  int64_t ms = seconds > 0 ? static_cast<int64_t>(seconds) * 1000 : 0;
  if (int rc = SocketSetReceiveTimeout(FSocket, ms); rc != 0)
    throw EOSError(u"Cannot set the receive time-out of the socket", rc);
}

void TLxVioTcp::SetSendTimeout(int32_t seconds) {
  if (seconds == FSendTimeout) return;
  FSendTimeout = seconds;
  if (FSocket == InvalidSocket || seconds < 1) return;
  if (int rc = SocketSetSendTimeout(FSocket, static_cast<int64_t>(seconds) * 1000); rc != 0)
    throw EOSError(u"Cannot set the send time-out of the socket", rc);
}

// A negative DeadlineLeftMs means no deadline. With a time-out of 30 s and 5000 ms left the limit
// is 5000; with no deadline it is 30000. Lookup and connect each ask anew, so without a deadline
// each may take the full time-out.
int64_t TLxVioTcp::ConnectLimitMs() const {
  int64_t limit = FTimeout > 0 ? static_cast<int64_t>(FTimeout) * 1000 : 0;
  const int64_t left = DeadlineLeftMs();
  if (left < 0) return limit;
  // A deadline already passed still gets the shortest try, which then fails as timed out.
  const int64_t bounded = left > 0 ? left : 1;
  return limit == 0 ? bounded : std::min(limit, bounded);
}

// A numeric address skips the lookup. On NoIPv4Address the cause is already in FSocketError and
// FLastError, and Connect builds its exception from the former.
uint32_t TLxVioTcp::ResolveAddress(const AnsiString& host) {
  uint32_t address = ParseIPv4Address(host);
  if (address != NoIPv4Address) return address;
  int error;
  const int64_t limit = ConnectLimitMs();
  // With no limit the lookup may block this thread; otherwise the resolver bounds the wait.
  if (limit == 0) {
    error = FLookup(host, address);
  } else {
    auto result = THostNameResolver::Resolve(host, limit, FLookup);
    if (result.TimedOut) {
      FLastError = u"Connection timed out";
      FSocketError = ETIMEDOUT;
      return NoIPv4Address;
    }
    error = result.Error;
    address = result.Address;
  }
  if (error != 0) {
    SetSocketError("connect", error);
    return NoIPv4Address;
  }
  return address;
}

void TLxVioTcp::Connect() {
  RTL_ASSERT(FSocket == InvalidSocket, u"The socket is already open");
  TLxVio::Connect();
  FLastError.clear();
  AnsiString host = FHost.empty() ? AnsiString("localhost") : FHost;

  int error = 0;
  FSocket = SocketOpenTcp(error);
  if (FSocket == InvalidSocket) {
    FSocketError = error;
    // Thrown before the try block, as there is no socket to close yet.
    RaiseSocketError(error, FFailureCodes.UnknownHost);
  }
  try {
    uint32_t address = ResolveAddress(host);
    if (address == NoIPv4Address) RaiseSocketError(FSocketError, FFailureCodes.UnknownHost);

    if (int rc = SocketConnect(FSocket, address, static_cast<uint16_t>(FPort), ConnectLimitMs());
        rc != 0) {
      SetSocketError("connect", rc);
      RaiseSocketError(rc, FFailureCodes.Connect);
    }
    // Small packets go out at once; a dead peer is noticed by keep-alive probes. Failures here
    // only cost speed, so they are not errors.
    SocketSetNoDelay(FSocket, true);
    SocketSetKeepAlive(FSocket, true);

    int32_t timeout = FTimeout;
    // SetTimeout ignores an unchanged value, so the member is first set to -1 to make the
    // remembered one reach the new socket. The send time-out below needs the same.
    FTimeout = -1;
    SetTimeout(timeout);
    int32_t sendTimeout = FSendTimeout;
    FSendTimeout = -1;
    SetSendTimeout(sendTimeout);
  } catch (...) {
    SocketClose(FSocket);
    FSocket = InvalidSocket;
    throw;
  }
}

void TLxVioTcp::Close() {
  if (FSocket == InvalidSocket) return;
  SocketShutdown(FSocket);
  SocketClose(FSocket);
  FSocket = InvalidSocket;
}

// A result of 0 has several causes: with FLastError empty the peer ended the stream or the socket
// is closed, otherwise the receive failed.
int32_t TLxVioTcp::ReadChunk(uint8_t* buffer, int32_t offset, int32_t count) {
  FLastError.clear();
  if (FSocket == InvalidSocket) return 0;
  int error = 0;
  ptrdiff_t n = SocketReceive(FSocket, buffer + offset, static_cast<size_t>(count), error);
  if (n < 0) {
    SetSocketError("read", error);
    return 0;
  }
  return static_cast<int32_t>(n);
}

int32_t TLxVioTcp::WriteChunk(const uint8_t* buffer, int32_t offset, int32_t count) {
  FLastError.clear();
  if (FSocket == InvalidSocket) return 0;
  int error = 0;
  ptrdiff_t n = SocketSend(FSocket, buffer + offset, static_cast<size_t>(count), error);
  if (n < 0) {
    SetSocketError("write", error);
    return 0;
  }
  return static_cast<int32_t>(n);
}

int32_t TLxVioTcp::Write(const uint8_t* buffer, int32_t offset, int32_t count) {
  // Leaves FLastError as it was, whereas WriteChunk would clear it, so the text of an earlier
  // failure remains.
  if (FSocket == InvalidSocket) return 0;
  return TLxVio::Write(buffer, offset, count);
}

bool TLxVioTcp::WaitReadable(int64_t ms) {
  // Reports ready on a closed socket, so the caller goes on to ReadChunk, which returns 0 at once
  // instead of waiting.
  if (FSocket == InvalidSocket) return true;
  int error = 0;
  // A failed wait is left to the receive, which reports the socket's error.
  return SocketWaitReadable(FSocket, ms, error) != 0;
}

void TLxVioTcp::ReadTimedOut() { SetSocketError("read", EAGAIN); }

bool TLxVioTcp::WaitForData(int32_t seconds) {
  FLastError.clear();
  int error = 0;
  int64_t ms = seconds < 0 ? -1 : static_cast<int64_t>(seconds) * 1000;
  // A closed socket is treated as a failed wait with EBADF, so it raises the ServerGone code too.
  // Only a wait that runs out returns false.
  int n = FSocket == InvalidSocket ? (error = EBADF, -1) : SocketWaitReadable(FSocket, ms, error);
  if (n < 0) {
    SetSocketError("select", error);
    throw SocketException(FFailureCodes.ServerGone);
  }
  return n == 1;
}

// The transport over a user-supplied IO handler, and the persistent tunnel options.
#include "Common/LxVio.h"

namespace {

const char16_t* const kNotOverridden = u"Not overriden in an inherited class";

}  // namespace

// --- TLxIOHandler defaults -----------------------------------------------------------------------

TLxIOHandler::~TLxIOHandler() { FLife.reset(); }

// This and the operations below stand in for what a concrete handler provides. Calling one that
// was not overridden fails the assertion; the values returned after it carry no meaning.
void TLxIOHandler::Disconnect(TLxConnectionHandle) { RTL_ASSERT(false, kNotOverridden); }

int32_t TLxIOHandler::Read(TLxConnectionHandle, uint8_t*, int32_t, int32_t) {
  RTL_ASSERT(false, kNotOverridden);
  return 0;
}

int32_t TLxIOHandler::Write(TLxConnectionHandle, const uint8_t*, int32_t, int32_t) {
  RTL_ASSERT(false, kNotOverridden);
  return 0;
}

bool TLxIOHandler::WaitForData(TLxConnectionHandle, int32_t) {
  RTL_ASSERT(false, kNotOverridden);
  return false;
}

int32_t TLxIOHandler::GetTimeout(TLxConnectionHandle) {
  RTL_ASSERT(false, kNotOverridden);
  return 0;
}

void TLxIOHandler::SetTimeout(TLxConnectionHandle, int32_t) { RTL_ASSERT(false, kNotOverridden); }

void TLxIOHandlerUtils::RegisterClient(TLxIOHandler* handler, TComponent* client) {
  handler->RegisterClient(client);
}

void TLxIOHandlerUtils::UnRegisterClient(TLxIOHandler* handler, TComponent* client) {
  handler->UnRegisterClient(client);
}

// --- TLxVioHandler -------------------------------------------------------------------------------

TLxVioHandler::TLxVioHandler(const AnsiString& host, int32_t port, TLxIOHandler* handler,
                             const AnsiString& keyFile, const AnsiString& certFile,
                             const AnsiString& caFile)
    : FIOHandler(handler), FHost(host), FPort(port), FKeyFile(keyFile), FCertFile(certFile),
      FCAFile(caFile) {
  // Must come before the next line, which already calls into the handler.
  RTL_ASSERT(handler != nullptr, u"The IO handler must be assigned");
  // Observes the handler's lifetime without extending it; Open checks it before the raw pointer is
  // used.
  FHandlerLife = handler->Life();
}

TLxVioHandler::~TLxVioHandler() {
  try {
    Close();
  } catch (...) {
    // The handler's failure to disconnect cannot be reported from a destructor.
  }
}

// A handler's free notice reaches its connections from the base destructor, when its own
// operations are gone, and a pooled session may stay idle after the handler was freed: from then
// on the handle is dropped without calling it, and the connection reads and writes nothing.
bool TLxVioHandler::Open() {
  // Opens nothing: it tells whether the handle can still be used. A handler found dead sets
  // FLastError once, because the handle is then 0 and later calls stop at this line.
  if (FHandle == 0) return false;
  if (!FHandlerLife.expired()) return true;
  FHandle = 0;
  FLastError = u"The IO handler was destroyed";
  return false;
}

int32_t TLxVioHandler::GetTimeout() {
  return Open() ? FIOHandler->GetTimeout(FHandle) : FTimeout;
}

// While open, the value goes to the handler alone and FTimeout keeps its own. With 30 set before
// Connect and 60 afterwards, GetTimeout gives 60 from the handler if it keeps what it was given,
// and 30 again after Close.
void TLxVioHandler::SetTimeout(int32_t seconds) {
  if (Open())
    FIOHandler->SetTimeout(FHandle, seconds);
  else
    FTimeout = seconds;
}

void TLxVioHandler::Connect() {
  TLxVio::Connect();
  RTL_ASSERT(FHandle == 0, u"The IO handler connection is already open");
  // If the handler throws here, FHandle stays 0 and the transport still counts as closed.
  FHandle = FIOHandler->Connect(FHost, FPort, FKeyFile, FCertFile, FCAFile);
  // A time-out set before connecting could only be stored, so it is handed over now; 0 or less
  // leaves the handler's own setting alone.
  if (FTimeout >= 1) FIOHandler->SetTimeout(FHandle, FTimeout);
}

void TLxVioHandler::Close() {
  if (!Open()) return;
  TLxConnectionHandle handle = FHandle;
  // Cleared before the call, so that if Disconnect throws, a second Close, such as the
  // destructor's, does not disconnect the same handle again.
  FHandle = 0;
  FIOHandler->Disconnect(handle);
}

int32_t TLxVioHandler::ReadChunk(uint8_t* buffer, int32_t offset, int32_t count) {
  return Open() ? FIOHandler->Read(FHandle, buffer, offset, count) : 0;
}

// Write passes its whole block straight to the handler and does not come through here.
int32_t TLxVioHandler::WriteChunk(const uint8_t*, int32_t, int32_t) {
  RTL_ASSERT(false, u"Not implemented");
  return 0;
}

// Goes through the base class's Read, unlike Write below, which calls the handler directly. On a
// closed or orphaned connection both return 0.
int32_t TLxVioHandler::Read(uint8_t* buffer, int32_t offset, int32_t count) {
  return Open() ? TLxVio::Read(buffer, offset, count) : 0;
}

int32_t TLxVioHandler::Write(const uint8_t* buffer, int32_t offset, int32_t count) {
  return Open() ? FIOHandler->Write(FHandle, buffer, offset, count) : 0;
}

bool TLxVioHandler::WaitForData(int32_t seconds) {
  // The handler is not asked once the handle is unusable; the answer is then simply false.
  return Open() && FIOHandler->WaitForData(FHandle, seconds);
}

void TLxVioHandler::StartTLS(int32_t mode) {
  if (Open()) FIOHandler->StartTLS(FHandle, mode);
}

// --- options -------------------------------------------------------------------------------------

void TProxyOptions::AssignTo(TPersistent* dest) {
  // The cast also accepts descendants of TProxyOptions, which receive these four values; any other
  // target is left to the base class.
  if (auto* d = dynamic_cast<TProxyOptions*>(dest)) {
    d->FHostname = FHostname;
    d->FPort = FPort;
    d->FUsername = FUsername;
    d->FPassword = FPassword;
    return;
  }
  TPersistent::AssignTo(dest);
}

// The proxy object is made with its owner because AssignTo and Equals use it without a null check.
THttpOptions::THttpOptions() : FProxyOptions(new TProxyOptions) {}

THttpOptions::~THttpOptions() = default;

void THttpOptions::AssignTo(TPersistent* dest) {
  if (auto* d = dynamic_cast<THttpOptions*>(dest)) {
    d->FUrl = FUrl;
    d->FUsername = FUsername;
    d->FPassword = FPassword;
    // Copies the values into the target's own proxy object; sharing the pointer would tie the two
    // option sets together.
    d->FProxyOptions->Assign(FProxyOptions.get());
    return;
  }
  TPersistent::AssignTo(dest);
}

// Compares by value, including the nested proxy settings, so two separate objects with the same
// settings are equal. A null argument is unequal to any options.
bool THttpOptions::Equals(const THttpOptions* other) const {
  if (other == nullptr) return false;
  const TProxyOptions& a = *FProxyOptions;
  const TProxyOptions& b = *other->FProxyOptions;
  return FUrl == other->FUrl && FUsername == other->FUsername && FPassword == other->FPassword &&
         a.Hostname() == b.Hostname() && a.Port() == b.Port() && a.Username() == b.Username() &&
         a.Password() == b.Password();
}

// The key of a connection pool and its description.
#include "Common/LxConnectionPool.h"
#include "Common/LxVio.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

// One set of timings serves the whole process. It is built on the first call and handed out by
// reference, so a changed value takes effect at its next reading; the validation thread, for one,
// reads ValidationPeriod anew before each wait.
TLxPoolTimings& LxPoolTimings() {
  static TLxPoolTimings timings;
  return timings;
}

TLxConnectionParameters::TLxConnectionParameters() : FHttpOptions(new THttpOptions()) {}

TLxConnectionParameters::~TLxConnectionParameters() = default;

// Gives an object with default values, not a copy; the values come over through AssignTo.
std::unique_ptr<TLxConnectionParameters> TLxConnectionParameters::Create() const {
  return std::make_unique<TLxConnectionParameters>();
}

// A target of another class goes to the inherited method. The HTTP options are copied by content,
// so that each object keeps its own THttpOptions.
void TLxConnectionParameters::AssignTo(TPersistent* dest) {
  auto* target = dynamic_cast<TLxConnectionParameters*>(dest);
  if (!target) {
    TPersistent::AssignTo(dest);
    return;
  }
  target->MinPoolSize = MinPoolSize;
  target->MaxPoolSize = MaxPoolSize;
  target->Username = Username;
  target->Server = Server;
  target->Password = Password;
  target->ConnectionLifetime = ConnectionLifetime;
  target->Validate = Validate;
  target->IOHandler = IOHandler;
  target->IOHandlerLife = IOHandlerLife;
  target->OnError = OnError;
  target->FHttpOptions->Assign(FHttpOptions.get());
}

// Decides whether a request may share a pool. User name and server ignore case, the password does
// not. Comparing the owners of IOHandlerLife both ways tells a new handler from a freed one that
// had the same address. OnError is not compared: GetPooledConnection passes it on with each
// request.
bool TLxConnectionParameters::Equals(const TLxConnectionParameters* other) const {
  if (!other) return false;
  return MinPoolSize == other->MinPoolSize && MaxPoolSize == other->MaxPoolSize &&
         ConnectionLifetime == other->ConnectionLifetime && Validate == other->Validate &&
         AnsiSameText(Username, other->Username) && AnsiSameText(Server, other->Server) &&
         Password == other->Password && IOHandler == other->IOHandler &&
         !IOHandlerLife.owner_before(other->IOHandlerLife) &&
         !other->IOHandlerLife.owner_before(IOHandlerLife) &&
         (!UsesHttpOptions() || FHttpOptions->Equals(other->FHttpOptions.get()));
}

bool TLxConnectionParameters::SetProp(TLxPropCode prop, const Variant&) {
  RTL_ASSERT(false, IntToStr(prop));
  return false;
}

String TLxConnectionParameters::ConnectionInfo() const {
  return Format(u"Username=%s\rServer=%s\r", {Username, Server});
}

String TLxConnectionParameters::PoolSettingsText() const {
  return Format(u"MinPoolSize=%d\rMaxPoolSize=%d\rConnectionLifeTime=%d\rValidate=",
                {MinPoolSize, MaxPoolSize, ConnectionLifetime}) +
         (Validate ? u"True" : u"False") + u"\r";
}

String TLxConnectionParameters::AsString() const { return ConnectionInfo() + PoolSettingsText(); }

// The MySQL connection component and its options.
#include "MySql/MyAccess.h"
#include "MySql/MyAccess_Command.h"

#include "MySql/MyClasses.h"
#include "platform/db/DBTypes.h"
#include "platform/rtl/UnicodeText.h"

// Raises an error when an option would really change on an open connection, except at design time.
// Setters call it before storing, so a refused change leaves the old value in place, while setting
// the same value again is accepted.
void TCustomMyConnectionOptions::CheckChange(bool changed) {
  TCustomDAConnection* owner = Owner();
  if (changed && owner && owner->Connected() &&
      !owner->ComponentState().Contains(csDesigning))
    DatabaseError(SConnectionOpen, owner);
}

void TCustomMyConnectionOptions::SetUseUnicode(bool value) {
  CheckChange(value != FUseUnicode);
  FUseUnicode = value;
  PassProp(pcUseUnicode, value);
}

// Compared as written: a change of letter case is a change the server is told of.
void TCustomMyConnectionOptions::SetCharset(const String& value) {
  CheckChange(value != FCharset);
  FCharset = value;
  PassProp(pcCharset, value);
}

void TCustomMyConnectionOptions::SetOptimizedBigInt(bool value) {
  CheckChange(value != FOptimizedBigInt);
  FOptimizedBigInt = value;
  PassProp(pcOptimizedBigInt, value);
}

void TCustomMyConnectionOptions::SetNullForZeroTesmarDate(bool value) {
  CheckChange(value != FNullForZeroTesmarDate);
  FNullForZeroTesmarDate = value;
  // The provider knows this option under a different name, pcNullForDayZero.
  PassProp(pcNullForDayZero, value);
}

// Derived from two switches rather than stored: if both are on, FMTBCD wins, and if both are off
// the type is ntFloat.
TDANumericType TCustomMyConnectionOptions::NumericType() const {
  if (EnableFMTBCD()) return ntFmtBCD;
  return EnableBCD() ? ntBCD : ntFloat;
}

// Writes both switches, so that at most one stays on. Setting ntFloat turns both off, which
// NumericType reads back as ntFloat.
void TCustomMyConnectionOptions::SetNumericType(TDANumericType value) {
  SetEnableBCD(value == ntBCD);
  SetEnableFMTBCD(value == ntFmtBCD);
}

void TCustomMyConnectionOptions::Assign(TPersistent* source) {
  TDAConnectionOptions::Assign(source);
  // The copy goes through the setters, so the provider connection hears of each value. On an open
  // connection the first value that differs raises an error, and the ones after it are not copied.
  if (auto* src = dynamic_cast<TCustomMyConnectionOptions*>(source)) {
    SetUseUnicode(src->FUseUnicode);
    SetCharset(src->FCharset);
    SetOptimizedBigInt(src->FOptimizedBigInt);
    SetNullForZeroTesmarDate(src->FNullForZeroTesmarDate);
  }
}

void TMyConnectionOptions::SetCompress(bool value) {
  CheckChange(value != FCompress);
  FCompress = value;
  PassProp(pcCompress, value);
}

void TMyConnectionOptions::SetProtocol(TMyProtocol value) {
  CheckChange(value != FProtocol);
  FProtocol = value;
  PassProp(pcProtocol, static_cast<int32_t>(value));
}

void TMyConnectionOptions::SetEmbedded(bool value) {
  CheckChange(value != FEmbedded);
  FEmbedded = value;
  PassProp(pcEmbedded, value);
}

void TMyConnectionOptions::SetDirect(bool value) {
  CheckChange(value != FDirect);
  FDirect = value;
  PassProp(pcDirect, value);
}

// Unlike its neighbours this setter has no CheckChange, so the option may change while the
// connection is open.
void TMyConnectionOptions::SetCheckBackslashes(bool value) {
  FCheckBackslashes = value;
  PassProp(pcCheckBackslashes, value);
}

void TMyConnectionOptions::Assign(TPersistent* source) {
  TCustomMyConnectionOptions::Assign(source);
  if (auto* src = dynamic_cast<TMyConnectionOptions*>(source)) {
    SetCompress(src->FCompress);
    SetProtocol(src->FProtocol);
    SetCheckBackslashes(src->FCheckBackslashes);
  }
}

// Options and the internal transaction are installed here so that they exist before a derived
// constructor body runs; TMyConnection then installs its own wider options.
TCustomMyConnection::TCustomMyConnection(TComponent* owner) : TCustomDAConnection(owner) {
  InstallOptions(std::make_unique<TCustomMyConnectionOptions>(this));
  InstallInternalTransaction(std::make_unique<TMyTransaction>(nullptr));
}

TCustomMyConnection::~TCustomMyConnection() { EndLife(); }

// Does its work once, however many destructors call it: the flag is set first, so a second call
// returns at once.
void TCustomMyConnection::EndLife() {
  if (FLifeEnded) return;
  FLifeEnded = true;
  // The statement command is a client of this connection: it goes while the connection is whole.
  FreeCommand();
  // Disconnected here rather than by the base destructor, so that the disconnect and the end
  // reach this class's monitor.
  try {
    // This runs during destruction, where an escaping exception would end the program, so a failed
    // disconnect is swallowed and the teardown goes on.
    SetConnected(false);
  } catch (const std::exception&) {
  }
  if (MonitorClass().HasMonitor()) MonitorClass().ObjectDestroyedHook(this);
}

TLxRecordSetClass TCustomMyConnection::GetIRecordSetClass() {
  return TLxRecordSetClass::Of<TMySQLRecordset>();
}

std::unique_ptr<TCustomDADataSet> TCustomMyConnection::CreateDataSet(TComponent* owner) {
  auto dataSet = std::make_unique<TCustomMyDataSet>(owner);
  dataSet->SetConnection(this);
  return dataSet;
}

// Without values the text goes straight to the provider connection; with values it runs through
// the connection's own command, which binds them as parameters. Either way the result is null, and
// errors come as exceptions.
Variant TCustomMyConnection::ExecSQL(const String& text, const std::vector<Variant>& values) {
  if (values.size() == 0) {
    // The request is held across both the connect and the statement, and is dropped on success and
    // on failure, so that takes and drops stay paired.
    TakeConnectRequest();
    try {
      SetConnected(true);
      MySQLConnection()->ExecSQL(text);
    } catch (...) {
      DropConnectRequest();
      throw;
    }
    DropConnectRequest();
    return Variant::Null();
  }
  auto* command = static_cast<TMyCommand*>(CheckCommand());
  command->SQL()->Clear();
  command->SetSQLText(text);
  command->SetCommandTimeout(FConnectionTimeout);
  TDAParams* params = command->Params();
  // Values are matched by position. With three parameters and the values 1 and 2, the third
  // parameter becomes null, which also clears what an earlier call left there; surplus values are
  // ignored.
  for (int i = 0; i < params->Count(); ++i) {
    if (static_cast<size_t>(i) < values.size())
      params->Items(i)->SetAsVariant(values[static_cast<size_t>(i)]);
    else
      params->Items(i)->SetAsVariant(Variant::Null());
  }
  command->Execute();
  return Variant::Null();
}

std::unique_ptr<TDATransaction> TCustomMyConnection::CreateTransaction() {
  auto transaction = std::make_unique<TMyTransaction>(nullptr);
  // The transaction works on this connection by default, but the caller owns it.
  transaction->SetDefaultConnection(this);
  return transaction;
}

// The level is kept by the effective transaction, not by the connection, so it follows whichever
// transaction is in effect.
TMyIsolationLevel TCustomMyConnection::IsolationLevel() {
  return static_cast<TMyIsolationLevel>(EffectiveTransaction()->IsolationLevel());
}

void TCustomMyConnection::SetIsolationLevel(TMyIsolationLevel value) {
  EffectiveTransaction()->SetIsolationLevel(value);
}

// Null until a provider connection exists, so callers in this component connect first. The cast is
// unchecked.
TMySQLConnection* TCustomMyConnection::MySQLConnection() const {
  return static_cast<TMySQLConnection*>(IConnection());
}

// The name is kept here and also passed to an existing provider connection. With none yet,
// ApplyConnectionSettings delivers it later. There is no check for an open connection, which
// GetStoredProcNames relies on when it puts the name back.
void TCustomMyConnection::SetDatabase(const String& value) {
  FDatabase = value;
  if (IConnection()) IConnection()->SetProp(pcDatabase, value);
}

void TCustomMyConnection::SetConnectionTimeout(int value) {
  FConnectionTimeout = value;
  if (IConnection()) IConnection()->SetProp(pcConnectionTimeout, static_cast<int32_t>(value));
}

void TCustomMyConnection::SetCommandTimeout(int value) {
  FCommandTimeout = value;
  if (IConnection()) IConnection()->SetProp(pcCommandTimeout, static_cast<int32_t>(value));
}

// Gives a provider connection the settings chosen before it existed, since the setters can reach
// only one that is already there.
void TCustomMyConnection::ApplyConnectionSettings(TLxConnection* connection) {
  connection->SetProp(pcDatabase, FDatabase);
  connection->SetProp(pcConnectionTimeout, static_cast<int32_t>(FConnectionTimeout));
  connection->SetProp(pcUseUnicode, MyOptions()->UseUnicode());
  connection->SetProp(pcCharset, MyOptions()->Charset());
}

void TCustomMyConnection::AssignConnect(TCustomDAConnection* source) {
  TCustomDAConnection::AssignConnect(source);
  // A source of another connection class gives only what the base class copies.
  if (auto* src = dynamic_cast<TCustomMyConnection*>(source)) {
    SetDatabase(src->FDatabase);
    SetConnectionTimeout(src->FConnectionTimeout);
    SetCommandTimeout(src->FCommandTimeout);
    // Assign is called on this connection's actual options object, so a derived options class
    // copies its own values as well, provided the source has them.
    MyOptions()->Assign(src->MyOptions());
  }
}

TMyConnection::TMyConnection(TComponent* owner)
    : TCustomMyConnection(owner),
      FSSLOptions(std::make_unique<TMyConnectionSSLOptions>(this)),
      FHttpOptions(new THttpOptions()) {
  // The base constructor has already installed the plain options; these replace them and add
  // compression, protocol, embedded and direct mode.
  InstallOptions(std::make_unique<TMyConnectionOptions>(this));
}

void TMyConnection::SetPort(int value) {
  // A new port closes the connection, where a changed option would raise an error instead. Setting
  // the same port leaves the connection open.
  if (value != FPort) SetConnected(false);
  FPort = value;
  if (IConnection()) IConnection()->SetProp(pcPort, static_cast<int32_t>(value));
}

// Direct mode without the embedded server answers with a fixed text, even while connected.
// Otherwise an open connection is asked, and failing that a temporary provider connection, set up
// with just the two modes that matter here.
String TMyConnection::GetClientVersion() {
  if (Options()->Direct() && !Options()->Embedded()) return u"7.0.0 Direct";
  if (Connected()) return IConnection()->GetClientVersion();
  TMySQLConnection probe;
  probe.SetProp(pcEmbedded, Options()->Embedded());
  // Direct mode is off at this point, or is overruled by the embedded one, so the probe is told
  // false in either case.
  probe.SetProp(pcDirect, false);
  return probe.GetClientVersion();
}

void TMyConnection::ApplyConnectionSettings(TLxConnection* connection) {
  // The base class passes the settings common to the connection classes; those of this class
  // follow.
  TCustomMyConnection::ApplyConnectionSettings(connection);
  connection->SetProp(pcPort, static_cast<int32_t>(FPort));
  connection->SetProp(pcEmbedded, Options()->Embedded());
  connection->SetProp(pcDirect, Options()->Direct());
  connection->SetProp(pcCompress, Options()->Compress());
  connection->SetProp(pcProtocol, static_cast<int32_t>(Options()->Protocol()));
  connection->SetProp(pcCheckBackslashes, Options()->CheckBackslashes());
  connection->SetProp(pcSSLCipherList, FSSLOptions->ChipherList());
  connection->SetProp(pcSSLCACert, FSSLOptions->CACert());
  connection->SetProp(pcSSLKey, FSSLOptions->Key());
  connection->SetProp(pcSSLCert, FSSLOptions->Cert());
  connection->SetIOHandler(IOHandler());
  // Only a raw pointer is handed over: the tunnel settings stay owned by this component.
  connection->SetHttpOptions(FHttpOptions.get());
}

void TMyConnection::DoConnect() {
  // The tunnel settings are plain values that tell nobody of a change: the provider connection
  // takes them anew at every connect.
  if (IConnection()) IConnection()->SetHttpOptions(FHttpOptions.get());
  TCustomMyConnection::DoConnect();
}

void TCustomMyConnection::AssignTo(TPersistent* dest) {
  TCustomDAConnection::AssignTo(dest);
  if (auto* target = dynamic_cast<TCustomMyConnection*>(dest)) {
    target->SetDatabase(FDatabase);
    target->SetConnectionTimeout(FConnectionTimeout);
    target->SetCommandTimeout(FCommandTimeout);
    // The level is read from this connection's effective transaction and set on the target's.
    // AssignConnect does not copy it in this class.
    target->SetIsolationLevel(IsolationLevel());
  }
}

void TMyConnection::AssignTo(TPersistent* dest) {
  if (auto* target = dynamic_cast<TMyConnection*>(dest)) {
    // The port goes before the base class's settings: if it differs, SetPort closes the target's
    // connection first.
    target->SetPort(FPort);
    target->SetSSLOptions(SSLOptions());
    target->SetHttpOptions(HttpOptions());
  }
  // Runs for a target of another class too, which then receives the common settings only.
  TCustomMyConnection::AssignTo(dest);
}

void TMyConnection::AssignConnect(TCustomDAConnection* source) {
  TCustomMyConnection::AssignConnect(source);
  if (auto* src = dynamic_cast<TMyConnection*>(source)) {
    SetPort(src->FPort);
    // The contents are copied, not the pointers, so each connection keeps its own SSL and tunnel
    // objects.
    FSSLOptions->Assign(src->FSSLOptions.get());
    FHttpOptions->Assign(src->FHttpOptions.get());
  }
}

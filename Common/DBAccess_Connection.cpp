// The connection component: settings, connecting and disconnecting, connect requests.
#include "Common/DBAccess.h"

#include <algorithm>

#include "Common/DBAccess_SQL.h"
#include "Common/LxAccess_Transaction.h"
#include "Common/LxVio.h"
#include "Common/WaitScope.h"

void TDAConnectionOptions::SetDisconnectedMode(bool value) {
  // A change of mode closes the connection while the old mode is still stored, so the teardown
  // runs under the rules it was opened with.
  if (value != FDisconnectedMode && FOwner) FOwner->SetConnected(false);
  FDisconnectedMode = value;
  PassProp(pcDisconnectedMode, value);
}

void TDAConnectionOptions::SetDefaultSortType(TSortType value) {
  FDefaultSortType = value;
  PassProp(pcDefaultSortType, static_cast<int32_t>(value));
}

void TDAConnectionOptions::SetEnableBCD(bool value) {
  FEnableBCD = value;
  PassProp(pcEnableBCD, value);
}

void TDAConnectionOptions::SetEnableFMTBCD(bool value) {
  FEnableFMTBCD = value;
  PassProp(pcEnableFMTBCD, value);
}

void TDAConnectionOptions::PassProp(TLxPropCode prop, const Variant& value) {
  if (FOwner && FOwner->IConnection()) FOwner->IConnection()->SetProp(prop, value);
}

// Copies through the setters so that values such as EnableBCD also reach the provider connection;
// a different DisconnectedMode closes an open connection on the way. A null source or one of
// another class goes to the base Assign.
void TDAConnectionOptions::Assign(TPersistent* source) {
  auto* src = dynamic_cast<TDAConnectionOptions*>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  SetKeepDesignConnected(src->FKeepDesignConnected);
  SetDisconnectedMode(src->FDisconnectedMode);
  SetLocalFailover(src->FLocalFailover);
  SetDefaultSortType(src->FDefaultSortType);
  SetEnableBCD(src->FEnableBCD);
  SetEnableFMTBCD(src->FEnableFMTBCD);
}

void TPoolingOptions::Assign(TPersistent* source) {
  auto* src = dynamic_cast<TPoolingOptions*>(source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  MaxPoolSize = src->MaxPoolSize;
  MinPoolSize = src->MinPoolSize;
  ConnectionLifetime = src->ConnectionLifetime;
  Validate = src->Validate;
}

TCustomDAConnection::TCustomDAConnection(TComponent* owner)
    : TCustomConnection(owner),
      FPoolingOptions(std::make_unique<TPoolingOptions>(this)) {
  SetLoginPrompt(true);
  FOptions = std::make_unique<TDAConnectionOptions>(this);
  InstallInternalTransaction(std::make_unique<TDATransaction>(nullptr));
}

TCustomDAConnection::~TCustomDAConnection() {
  try {
    SetConnected(false);
  } catch (const std::exception&) {
    // Going away: a failed disconnect must not keep the provider connection alive.
  }
  ForgetIOHandler();
  try {
    ClearRefs();
  } catch (const std::exception&) {
    // The clients are closed already; what is left is to forget this connection.
  }
  if (FConnectDialog && FConnectDialog->Connection() == this)
    FConnectDialog->SetConnection(nullptr);
  SetConnectDialog(nullptr);
  FreeCommand();
  {
    // The member is emptied before the transaction is removed, and the object dies at the end of
    // this block, before the provider connection is freed below.
    std::unique_ptr<TDATransaction> internal = std::move(FInternalTransaction);
    RemoveTransaction(internal.get());
  }
  while (!FTransactions.empty()) RemoveTransaction(FTransactions.back());
  FreeIConnection();
}

void TCustomDAConnection::InstallOptions(std::unique_ptr<TDAConnectionOptions> options) {
  FOptions = std::move(options);
}

bool TCustomDAConnection::GetConnected() {
  return FIConnection && FIConnection->GetConnected();
}

void TCustomDAConnection::RegisterClient(TObject* client, TConnectChangeEvent event) {
  std::lock_guard<std::recursive_mutex> lock(FClientsLock);
  TCustomConnection::RegisterClient(client, std::move(event));
  if (auto* command = dynamic_cast<TCustomDASQL*>(client))
    if (std::find(FCommands.begin(), FCommands.end(), command) == FCommands.end())
      FCommands.push_back(command);
}

void TCustomDAConnection::UnRegisterClient(TObject* client) {
  std::lock_guard<std::recursive_mutex> lock(FClientsLock);
  TCustomConnection::UnRegisterClient(client);
  // The cast works while the client is still a TCustomDASQL. Called from the destructor of one of
  // its base classes it would give null and leave the pointer in FCommands.
  if (auto* command = dynamic_cast<TCustomDASQL*>(client))
    FCommands.erase(std::remove(FCommands.begin(), FCommands.end(), command), FCommands.end());
}

void TCustomDAConnection::SetUsername(const String& value) {
  if (value == FUsername) return;
  // The session belongs to the old name, so it is closed before the new one is stored. An equal
  // value returns above and leaves the session open; the password and server setters follow the
  // same rule.
  SetConnected(false);
  FUsername = value;
}

void TCustomDAConnection::SetPassword(const String& value) {
  if (value == FPassword) return;
  SetConnected(false);
  FPassword = value;
}

void TCustomDAConnection::DoSetServer(const String& value) {
  if (value == FServer) return;
  SetConnected(false);
  FServer = value;
}

void TCustomDAConnection::SetAutoCommit(bool value) {
  FAutoCommit = value;
  if (FIConnection) FIConnection->SetProp(pcAutoCommit, value);
}

void TCustomDAConnection::SetConvertEOL(bool value) {
  FConvertEOL = value;
  if (FIConnection) FIConnection->SetProp(pcConvertEOL, value);
}

void TCustomDAConnection::SetPooling(bool value) {
  if (value == FPooling) return;
  SetConnected(false);
  // The provider connection is dropped, so the next connect creates one under the new setting.
  // When the close already gave a pooled one back, this call finds null and returns.
  FreeIConnection();
  FPooling = value;
}

void TCustomDAConnection::SetIOHandler(TLxIOHandler* value) {
  if (value == FIOHandler) return;
  ForgetIOHandler();
  // A pooled session belongs to the pool of the old transport: it goes, and the next connect
  // takes one from the pool of the new one.
  const bool pooled = FIConnection && FIConnection->Pool();
  // An invalid session makes DisconnectIConnection disconnect it instead of returning it to the
  // pool at that point.
  if (pooled) FIConnection->SetIsValid(false);
  SetConnected(false);
  if (pooled) FreeIConnection();
  FIOHandler = value;
  if (value) {
    TLxIOHandlerUtils::RegisterClient(value, this);
    value->FreeNotification(this);
  }
  if (FIConnection) FIConnection->SetIOHandler(value);
}

void TCustomDAConnection::ForgetIOHandler() {
  TLxIOHandler* old = FIOHandler;
  if (!old) return;
  // Cleared before the calls below, so a removal notice that arrives during them no longer
  // matches.
  FIOHandler = nullptr;
  // A handler that is being destroyed has lost its own operations already: it is only
  // forgotten.
  if (!old->ComponentState().Contains(csDestroying)) TLxIOHandlerUtils::UnRegisterClient(old, this);
  old->RemoveFreeNotification(this);
}

void TCustomDAConnection::SetIConnection(std::unique_ptr<TLxConnection> connection) {
  // The provider transactions must not keep the connection that is replaced.
  if (FIConnection && FIConnection != connection) DetachTransactions();
  FIConnection = std::move(connection);
  if (!FIConnection) return;
  FIConnection->SetOnError([this](Exception& e, bool& fail, bool& reconnect, bool& reexecute,
                                  int attempt, TConnLostCause& cause) {
    DoError(e, fail, reconnect, reexecute, attempt, cause);
  });
  FIConnection->SetOnReconnectError([this] { SetConnected(false); });
  // A reconnect that succeeds raises AfterConnect alone: this callback sends clients no connect
  // event and leaves the request count as it is.
  FIConnection->SetOnReconnectSuccess([this] {
    if (AfterConnect) AfterConnect(this);
  });
  FIConnection->SetOwnerComponent(this);
}

void TCustomDAConnection::FreeIConnection() {
  if (!FIConnection) return;
  DetachTransactions();
  if (FIConnection->Pool()) {
    TLxConnection* pooled = FIConnection.release();
    // The pool takes the connection back; when it refuses, the connection is ours to free.
    if (!pooled->ReturnToPool()) delete pooled;
  }
  FIConnection.reset();
}

// A client that lost its connection while hearing of the disconnect has closed itself by the
// next pass, so the notice is sent again; a bounded number of times, so that a client that keeps
// failing cannot hold the component in a loop.
void TCustomDAConnection::SendDisconnectNotice() {
  for (int pass = 0;; ++pass) {
    try {
      SendConnectEvent(false);
      return;
    } catch (const EDAError& e) {
      // A limit of 3 would mean three notices at most: the third loss has pass + 1 equal to 3 and
      // is thrown on. Errors other than a lost connection leave at once.
      if (!e.IsConnectionLost() || pass + 1 >= MaxDisconnectNotices) throw;
    }
  }
}

void TCustomDAConnection::SetConnected(bool value) {
  const bool loading =
      ComponentState().Contains(csReading) || ComponentState().Contains(csLoading);
  if (value == GetConnected()) return;
  if (!value) {
    FConnectCount = 0;
    FShouldShowPrompt = true;
    if (BeforeDisconnect) BeforeDisconnect(this);
    SendDisconnectNotice();
  }
  // A connect asked for during loading is counted here once: the count goes from 0 to 1, and when
  // FConnectAfterLoad is then set, the later call from Loaded finds the flag and leaves the count
  // at 1.
  if (value && !FConnectAfterLoad) ++FConnectCount;
  if (loading) {
    // No session is opened while properties are still loading. The wish is kept for Loaded when
    // the design connection is to be kept or the component is in a designer, and is dropped
    // otherwise.
    if (Options()->KeepDesignConnected() || ComponentState().Contains(csDesigning))
      FConnectAfterLoad = value;
    return;
  }
  if (!value) {
    SendConnectEvent(false);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(this);
    return;
  }
  if (UsesLoginDialog() && LoginDialogClass()) {
    RunLoginDialog();
    return;
  }
  // PerformConnect adds a request of its own. Starting from 0, the increment above makes 1,
  // PerformConnect makes 2, and the count is set back to 1.
  const int before = FConnectCount;
  try {
    PerformConnect(false);
  } catch (...) {
    // After a failure the request is taken back, from 1 to 0, unless the session is open, as when
    // AfterConnect threw.
    FConnectCount = before - (GetConnected() ? 0 : 1);
    throw;
  }
  FConnectCount = before;
}

void TCustomDAConnection::PerformConnect(bool skipBefore) {
  if (ComponentState().Contains(csReading)) {
    FConnectAfterLoad = true;
    return;
  }
  if (GetConnected()) return;
  if (!skipBefore && BeforeConnect) BeforeConnect(this);
  DoConnect();
  // Counted before clients hear of the connect: in disconnected mode a client that takes and drops
  // a request inside the event must not bring the count to 0 and close the new session.
  ++FConnectCount;
  SendConnectEvent(true);
  if (AfterConnect) AfterConnect(this);
}

void TCustomDAConnection::DoConnect() {
  const TDASQLMonitorClass& monitor = MonitorClass();
  int32_t eventId = 0;
  const bool monitored = monitor.HasMonitor();
  if (monitored) monitor.ConnectHook(this, true, eventId);
  if (!FIConnection) CreateIConnection();
  RTL_ASSERT(FIConnection != nullptr, u"Must be overrided");
  EnterOperation(clConnect, true);
  try {
    // The scope ends with the try block, also on an exception, and so before LeaveOperation runs.
    TWaitScope waiting;
    FInternalTransaction->CheckITransaction();
    // The settings are handed over at each connect, since their setters change the component's
    // fields alone.
    FIConnection->SetUsername(FUsername);
    FIConnection->SetPassword(FPassword);
    FIConnection->SetServer(GetServer());
    FIConnection->Connect(String());
  } catch (...) {
    LeaveOperation();
    throw;
  }
  LeaveOperation();
  if (monitored) monitor.ConnectHook(this, false, eventId);
}

// The transactions are closed while the session is still there; the session goes also when
// closing them failed.
void TCustomDAConnection::DoDisconnect() {
  // While this is set DropConnectRequest will not call SetConnected(false) again; it has to be
  // cleared on each way out.
  FDisconnecting = true;
  try {
    try {
      CloseTransactions();
    } catch (...) {
      if (GetConnected()) DisconnectIConnection();
      throw;
    }
    if (GetConnected()) DisconnectIConnection();
  } catch (const EDAError& e) {
    FDisconnecting = false;
    if (!(e.IsConnectionLost() && ComponentState().Contains(csDestroying))) throw;
    return;
  } catch (...) {
    FDisconnecting = false;
    throw;
  }
  FDisconnecting = false;
}

void TCustomDAConnection::DisconnectIConnection() {
  const TDASQLMonitorClass& monitor = MonitorClass();
  int32_t eventId = 0;
  const bool monitored = monitor.HasMonitor();
  if (monitored) monitor.DisconnectHook(this, true, eventId);
  // After a return to the pool FIConnection is null, and the next DoConnect calls
  // CreateIConnection; an unpooled or invalid one is disconnected but kept in place.
  if (FIConnection->Pool() && FIConnection->IsValid())
    FreeIConnection();
  else
    FIConnection->Disconnect();
  if (monitored) monitor.DisconnectHook(this, false, eventId);
}

void TCustomDAConnection::Loaded() {
  // The base call ends the loading state; before it SetConnected would just note the wish again.
  TCustomConnection::Loaded();
  const bool connect = FConnectAfterLoad;
  try {
    // The flag must stay set during SetConnected, which uses it to avoid a second count, so it is
    // cleared afterwards on both paths.
    if (connect) SetConnected(true);
  } catch (...) {
    FConnectAfterLoad = false;
    throw;
  }
  FConnectAfterLoad = false;
}

bool TCustomDAConnection::IsConnectedStored() {
  return GetConnected() && !Options()->DisconnectedMode();
}

void TCustomDAConnection::TakeConnectRequest() {
  const int before = FConnectCount;
  const bool savedPrompt = LoginPrompt();
  // The login prompt is allowed for this call when both the property and FShouldShowPrompt say so;
  // the saved property value is put back afterwards, on failure too.
  SetLoginPrompt(savedPrompt && FShouldShowPrompt);
  try {
    SetConnected(true);
    // Sets the count rather than adding to it, because SetConnected may have raised it already: 0
    // becomes 1 when it connected now, and 2 becomes 3 when the session was open.
    FConnectCount = before + 1;
  } catch (const EFailOver&) {
    // A failover counts as a granted request and is not passed on.
    FConnectCount = before + 1;
  } catch (...) {
    FConnectCount = before + (GetConnected() ? 1 : 0);
    SetLoginPrompt(savedPrompt);
    FShouldShowPrompt = !GetConnected();
    throw;
  }
  SetLoginPrompt(savedPrompt);
  FShouldShowPrompt = !GetConnected();
}

void TCustomDAConnection::DropConnectRequest() {
  // Going from 2 to 1 leaves the session open; at 0 it closes, if disconnected mode is on and no
  // transaction is running. A surplus call stays at 0.
  if (FConnectCount > 0) --FConnectCount;
  // A transaction that ends while the connection closes gives its request back here too.
  if (FConnectCount == 0 && Options()->DisconnectedMode() && !GetInTransaction() &&
      !FDisconnecting)
    SetConnected(false);
  // Must come after the close, which sets the flag to true; otherwise the next implicit connect in
  // disconnected mode would ask for the login again.
  FShouldShowPrompt = false;
}

// --- transactions -------------------------------------------------------------------------

namespace {
constexpr char16_t SInactiveTransaction[] = u"Can't perform operation on inactive transaction";
}  // namespace

void TCustomDAConnection::InstallInternalTransaction(std::unique_ptr<TDATransaction> transaction) {
  if (FInternalTransaction) {
    std::unique_ptr<TDATransaction> old = std::move(FInternalTransaction);
    RemoveTransaction(old.get());
  }
  FInternalTransaction = std::move(transaction);
  FInternalTransaction->SetShared(true);
  FInternalTransaction->SetDefaultConnection(this);
}

void TCustomDAConnection::AddTransaction(TDATransaction* transaction) {
  if (std::find(FTransactions.begin(), FTransactions.end(), transaction) == FTransactions.end())
    FTransactions.push_back(transaction);
  transaction->AddConnectionInternal(this);
}

void TCustomDAConnection::RemoveTransaction(TDATransaction* transaction) {
  transaction->RemoveConnectionInternal(this);
  auto it = std::find(FTransactions.begin(), FTransactions.end(), transaction);
  if (it != FTransactions.end()) FTransactions.erase(it);
  if (transaction == FDefaultTransaction) {
    RemoveFreeNotification(transaction);
    FDefaultTransaction = nullptr;
  }
}

void TCustomDAConnection::SetDefaultTransaction(TDATransaction* transaction) {
  // Null stands for the internal transaction, so FDefaultTransaction refers to outside ones, and
  // EffectiveTransaction falls back to the internal one.
  if (transaction == FInternalTransaction.get()) transaction = nullptr;
  if (transaction == FDefaultTransaction) return;
  if (TDATransaction* old = FDefaultTransaction) {
    RemoveFreeNotification(old);
    // Cleared before RemoveTransaction, whose own default branch would otherwise withdraw the
    // notification a second time.
    FDefaultTransaction = nullptr;
    RemoveTransaction(old);
  }
  if (transaction) {
    AddTransaction(transaction);
    FreeNotification(transaction);
  }
  FDefaultTransaction = transaction;
}

TDATransaction* TCustomDAConnection::EffectiveTransaction() {
  return FDefaultTransaction ? FDefaultTransaction : FInternalTransaction.get();
}

std::unique_ptr<TDATransaction> TCustomDAConnection::CreateTransaction() {
  auto transaction = std::make_unique<TDATransaction>(nullptr);
  transaction->SetDefaultConnection(this);
  return transaction;
}

void TCustomDAConnection::Notification(TComponent* component, ::TOperation operation) {
  TCustomConnection::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FDefaultTransaction)
    SetDefaultTransaction(nullptr);
  if (operation == opRemove && component != nullptr && component == FConnectDialog)
    FConnectDialog = nullptr;
  if (operation == opRemove && component != nullptr && component == FIOHandler) {
    // Heard while the handler is destroyed: a failing disconnect must not escape from there.
    try {
      SetIOHandler(nullptr);
    } catch (const std::exception&) {
      // SetIOHandler forgot the handler before the failure, but the provider connection may still
      // point to it.
      if (FIConnection) FIConnection->SetIOHandler(nullptr);
    }
  }
}

void TCustomDAConnection::CloseTransactions() {
  // A copy is walked, because closing a transaction may change FTransactions.
  const TDATransactions transactions = FTransactions;
  for (TDATransaction* transaction : transactions) transaction->CloseTransaction(true);
  DetachTransactions();
}

void TCustomDAConnection::DetachTransactions() {
  for (TDATransaction* transaction : FTransactions) {
    if (!transaction->ITransaction()) continue;
    // The internal transaction serves this connection alone, so its provider transaction is freed;
    // others may span further connections and lose just this one.
    if (transaction == FInternalTransaction.get())
      transaction->FreeITransaction();
    else if (FIConnection)
      transaction->ITransaction()->DetachConnection(FIConnection.get());
  }
}

void TCustomDAConnection::StartTransaction() { EffectiveTransaction()->DoStartTransaction(); }

// Ending a transaction that is not open is the caller's mistake, reported as a database error
// before any connect request is taken.
void TCustomDAConnection::Commit() {
  TDATransaction* transaction = EffectiveTransaction();
  if (!transaction->GetActive()) throw EDatabaseError(SInactiveTransaction);
  transaction->DoCommit();
}

void TCustomDAConnection::Rollback() {
  TDATransaction* transaction = EffectiveTransaction();
  if (!transaction->GetActive()) throw EDatabaseError(SInactiveTransaction);
  transaction->DoRollback();
}

void TCustomDAConnection::CommitRetaining() { EffectiveTransaction()->DoCommitRetaining(); }
void TCustomDAConnection::RollbackRetaining() { EffectiveTransaction()->DoRollbackRetaining(); }

void TCustomDAConnection::Savepoint(const String& name) {
  EffectiveTransaction()->DoSavepoint(name);
}

void TCustomDAConnection::ReleaseSavepoint(const String& name) {
  EffectiveTransaction()->DoReleaseSavepoint(name);
}

void TCustomDAConnection::RollbackToSavepoint(const String& name) {
  EffectiveTransaction()->DoRollbackToSavepoint(name);
}

bool TCustomDAConnection::InTransaction() {
  for (TDATransaction* transaction : FTransactions)
    if (transaction->GetActive()) return true;
  return false;
}

void TCustomDAConnection::TakeTransactionUse(TDATransaction* transaction, bool implicit,
                                             TComponent* user) {
  if (!IsMultipleTransactionsSupported()) return;
  if (!transaction) {
    // The caller has already taken a connect request for an implicit use; it is given back before
    // the error so that the count stays balanced.
    if (implicit) DropConnectRequest();
    DatabaseError(STransactionNotAssigned, user);
  }
  // AutoStart has its counterpart in AutoRelease, which DropTransactionUse calls; an explicit use
  // starts a transaction that is not active and leaves a running one alone.
  if (implicit)
    transaction->AutoStart();
  else if (!transaction->GetActive())
    transaction->StartTransaction();
}

void TCustomDAConnection::AutoCommitTransactionUse(TDATransaction* transaction, bool commit) {
  if (IsMultipleTransactionsSupported() && transaction) transaction->AutoCommit(commit);
}

void TCustomDAConnection::DropTransactionUse(TDATransaction* transaction) {
  if (IsMultipleTransactionsSupported() && transaction) transaction->AutoRelease();
}

void TCustomDAConnection::DisableProviderAutoCommit() {
  // FAutoCommit keeps its value, from which RestoreProviderAutoCommit sets the provider again.
  if (FIConnection) FIConnection->SetProp(pcAutoCommit, false);
}

void TCustomDAConnection::RestoreProviderAutoCommit() {
  if (FIConnection) FIConnection->SetProp(pcAutoCommit, FAutoCommit);
}

void TCustomDAConnection::AssignConnect(TCustomDAConnection* source) {
  if (!source) return;
  SetUsername(source->FUsername);
  SetPassword(source->FPassword);
  SetServer(source->FServer);
}

TLxRecordSetClass TCustomDAConnection::GetIRecordSetClass() {
  RTL_ASSERT(false, u"Must be overrided");
  return {};
}

std::unique_ptr<TCustomDADataSet> TCustomDAConnection::CreateDataSet(TComponent*) {
  // No value is returned, so the handler must not come back; a derived connection has to override
  // this to create datasets.
  AssertErrorHandler(u"Must be overrided", __FILE__, __LINE__);
}

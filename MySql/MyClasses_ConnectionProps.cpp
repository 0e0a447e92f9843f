// The MySQL connection's options: numbered properties, copying, the call-table choice and the
// embedded server's parameter lines.
#include "MySql/MyClasses_Connection.h"

#include "MySql/MySqlApiClient.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlApiEmbedded.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

// Codes with a case here are handled in full and return true; the rest go to the base class. A
// case that only assigns a field leaves an open session alone, while the database, character set,
// Unicode and backslash cases can also act on it.
bool TMySQLConnection::SetProp(TLxPropCode prop, const Variant& value) {
  switch (prop) {
    case pcDatabase:
      SetDatabase(value.AsString());
      return true;
    case pcPort:
      FPort = value.AsInteger();
      return true;
    case pcConnectionTimeout:
      FConnectionTimeout = value.AsInteger();
      return true;
    case pcCommandTimeout:
      FCommandTimeout = value.AsInteger();
      return true;
    case pcCompress:
      FCompress = value.AsBoolean();
      return true;
    case pcCharset: {
      String charset = value.AsString();
      if (charset != FCharset) {
        // The field has to change before ApplyCharset runs, since that method takes no argument
        // and gets the name from the connection.
        FCharset = charset;
        // While Unicode is on, a new name is only stored.
        if (FConnected && !FUseUnicode) ApplyCharset();
      }
      return true;
    }
    case pcProtocol:
      FProtocol = static_cast<TMyProtocol>(value.AsInteger());
      return true;
    case pcUseUnicode: {
      bool useUnicode = value.AsBoolean();
      if (useUnicode != FUseUnicode) {
        FUseUnicode = useUnicode;
        // Switching in either direction reapplies the character set to an open session; setting
        // the same value again costs no call.
        if (FConnected) ApplyCharset();
      }
      return true;
    }
    case pcEmbParams:
      SetEmbParams(value.AsString());
      return true;
    case pcSSLCipherList:
      FSSLCipherList = value.AsString();
      return true;
    case pcSSLCACert:
      FSSLCACert = value.AsString();
      return true;
    case pcSSLKey:
      FSSLKey = value.AsString();
      return true;
    case pcSSLCert:
      FSSLCert = value.AsString();
      return true;
    case pcEmbedded:
      // The flag goes by reference so that ChooseAPI can put the old value back.
      ChooseAPI(FEmbedded, value.AsBoolean());
      return true;
    case pcDirect:
      ChooseAPI(FDirect, value.AsBoolean());
      return true;
    case pcOptimizedBigInt:
      FOptimizedBigInt = value.AsBoolean();
      return true;
    case pcCheckBackslashes: {
      bool check = value.AsBoolean();
      if (check != FCheckBackslashes) {
        FCheckBackslashes = check;
        // A session that is already open is examined now, since the setting changed after it was
        // opened.
        if (FConnected) CheckNoBackslashEscapes();
      }
      return true;
    }
    case pcNullForDayZero:
      FNullForDayZero = value.AsBoolean();
      return true;
    default:
      return TLxConnection::SetProp(prop, value);
  }
}

bool TMySQLConnection::ReadLastInsertId(int64_t& id) {
  // Without a session the id is 0, and the result is still true, so the return value does not tell
  // the two cases apart.
  id = FHandle ? FAPI->mysql_insert_id(FHandle) : int64_t(0);
  return true;
}

bool TMySQLConnection::GetProp(TLxPropCode prop, Variant& value) {
  switch (prop) {
    case pcDatabase:
      value = FDatabase;
      return true;
    case pcPort:
      value = FPort;
      return true;
    case pcLastInsertId: {
      int64_t id;
      ReadLastInsertId(id);
      value = id;
      return true;
    }
    case pcConnectionTimeout:
      value = FConnectionTimeout;
      return true;
    case pcCommandTimeout:
      value = FCommandTimeout;
      return true;
    case pcCompress:
      value = FCompress;
      return true;
    case pcCharset:
      value = FCharset;
      return true;
    case pcUseUnicode:
      value = FUseUnicode;
      return true;
    case pcCheckBackslashes:
      value = FCheckBackslashes;
      return true;
    default:
      return TLxConnection::GetProp(prop, value);
  }
}

void TMySQLConnection::Assign(TLxConnection& source) {
  TLxConnection::Assign(source);
  auto* other = dynamic_cast<TMySQLConnection*>(&source);
  // A source of another connection class gives only what the base class copies.
  if (!other) return;
  FConnectionTimeout = other->FConnectionTimeout;
  FCommandTimeout = other->FCommandTimeout;
  FDatabase = other->FDatabase;
  FPort = other->FPort;
  FCompress = other->FCompress;
  FUseUnicode = other->FUseUnicode;
  FCharset = other->FCharset;
  FProtocol = other->FProtocol;
  // The table pointer is copied together with both flags that choose it, so SelectAPI need not run
  // and a table set through SetAPI carries over. The session handle stays with the source.
  FAPI = other->FAPI;
  FDirect = other->FDirect;
  FEmbedded = other->FEmbedded;
  FOptimizedBigInt = other->FOptimizedBigInt;
  FNullForDayZero = other->FNullForDayZero;
}

// A choice that cannot be served leaves the connection as it was.
void TMySQLConnection::ChooseAPI(bool& option, bool value) {
  // SelectAPI reads the flags themselves, so the new value must be in place before the call and
  // the old one kept for a failure.
  bool old = option;
  option = value;
  try {
    SelectAPI();
  } catch (...) {
    // Only the flag needs restoring: when obtaining a table throws, the assignment to FAPI has not
    // happened.
    option = old;
    throw;
  }
}

void TMySQLConnection::SelectAPI() {
  // Embedded wins over direct: with both flags true the embedded table is used, and clearing
  // FEmbedded then brings back the direct one.
  if (FEmbedded)
    FAPI = &MySQLAPIEmbedded();
  else
    FAPI = FDirect ? static_cast<TMySQLAPI*>(&MySQLAPIDirect()) : &MySQLAPIClient();
}

void TMySQLConnection::HandEmbParams() {
  // The cast gives null for any other table, which skips the call. The connection keeps ownership
  // of the list.
  if (auto* embedded = dynamic_cast<TMySQLAPIEmbedded*>(FAPI))
    embedded->SetServerParams(FEmbParams.get());
}

// Paths keep a leading "/", which makes them absolute here; a leading "\" is dropped and
// backslashes become slashes.
void TMySQLConnection::SetEmbParams(const String& text) {
  FEmbParams->SetText(Trim(text));
  for (const char16_t* name : {u"--basedir", u"--datadir", u"--character-sets-dir", u"--tmpdir",
                               u"--log-bin", u"--log-bin-index"}) {
    int index = FEmbParams->IndexOfName(name);
    if (index < 0) continue;
    String path = FEmbParams->ValueFromIndex(index);
    if (path.empty()) continue;
    // The leading backslash must go before the conversion below, which would otherwise turn it
    // into a slash and make the path absolute: "\data\my" becomes "data/my".
    if (path[0] == u'\\') path.erase(0, 1);
    for (char16_t& c : path)
      if (c == u'\\') c = u'/';
    FEmbParams->SetValueFromIndex(index, path);
  }
}

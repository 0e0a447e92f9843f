// The login dialog's settings over the registry in a temporary configuration folder, with the
// dialog shown by a test hook: the server history, the remembered login, what a cancelled login
// gives back, the captions of each language, and the login step of connecting.
#include "Common/DBAccess_ConnectDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/DBAccess.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/config/Registry.h"
#include "tests/Common/FakeProviderConnection.h"
#include "tests/platform/ui/SettingsTestSupport.h"

namespace {

// Connection of the dialog tests. Its provider is the fake, installed by CreateIConnection when
// the base class asks for one, so a login can succeed or be refused without a server.
class TDialogTestConnection : public TCustomDAConnection {
 public:
  explicit TDialogTestConnection(TComponent* owner = nullptr) : TCustomDAConnection(owner) {}
  // The cast is unchecked and relies on CreateIConnection below installing the fake. Before a
  // provider has been created there is nothing to return, so a test has to connect once before it
  // can use this.
  TFakeProviderConnection<>* Fake() const {
    return static_cast<TFakeProviderConnection<>*>(IConnection());
  }

 protected:
  void CreateIConnection() override {
    SetIConnection(std::make_unique<TFakeProviderConnection<>>());
  }
};

// The product's dialog: it keeps its settings under a key of its own.
class TTestDialog : public TCustomConnectDialog {
 public:
  using TCustomConnectDialog::TCustomConnectDialog;
  // The trailing backslash belongs to the value: the dialog puts "Connect" straight after it,
  // which gives the key Software\Assoc\Connect that the tests read.
  String GetKeyBase() override { return u"Software\\Assoc\\"; }
};

// Names the subkey of the remembered login, here Connect\records. The server history lies one
// level higher, in Connect itself.
String TestApplicationName() { return u"records"; }

// What the shown dialog does: the user's answer and the text typed into it.
struct TUser {
  // Becomes the return value of ShowDialog: true lets the login go on, false cancels it.
  bool Confirm = false;
  String Username, Password, Server;
  // While this is false, ShowDialog leaves the connection with the login the dialog has put there.
  bool Typed = false;
  int Shown = 0;
  // Grows with each showing and isn't cleared in between, so a test that shows the dialog twice
  // would find both lists here.
  std::vector<String> ServersOffered;

  // The user types the login and confirms or cancels.
  void Types(bool confirm, const String& username, const String& password, const String& server) {
    Confirm = confirm;
    Username = username;
    Password = password;
    Server = server;
    Typed = true;
  }
};
// The hook receives nothing but the dialog, so the test's TUser reaches it through this pointer.
// SetUp aims it at the fixture's member and TearDown clears it; ShowDialog dereferences it
// unchecked and may run only between the two.
TUser* CurrentUser = nullptr;

// Stands in for the window. It notes the servers offered, writes the typed login directly into the
// dialog's connection, and returns the user's answer. A cancelled login has therefore already
// changed the connection, and the dialog has to undo that.
bool ShowDialog(TCustomConnectDialog* dialog) {
  ++CurrentUser->Shown;
  TStringList servers;
  dialog->GetServerList(&servers);
  for (int i = 0; i < servers.Count(); ++i)
    CurrentUser->ServersOffered.push_back(servers.Strings(i));
  if (CurrentUser->Typed) {
    dialog->Connection()->SetUsername(CurrentUser->Username);
    dialog->Connection()->SetPassword(CurrentUser->Password);
    dialog->Connection()->SetServer(CurrentUser->Server);
  }
  return CurrentUser->Confirm;
}

class ConnectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser = &User;
    ConnectDialogHook = &ShowDialog;
    ApplicationNameProc = &TestApplicationName;
  }
  // The hooks are globals that outlive the fixture. Left set, they would carry over into tests
  // without this fixture, and CurrentUser would point to a destroyed TUser.
  void TearDown() override {
    ConnectDialogHook = nullptr;
    ApplicationNameProc = nullptr;
    CurrentUser = nullptr;
  }

  // Creates the key if it is missing, even when there are no values to write, so an empty list
  // leaves an existing but empty key. The assertion ends only this helper; the calling test runs
  // on after a failure.
  void StoreValues(const String& key, std::vector<std::pair<String, String>> values) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    for (auto& [name, value] : values) registry.WriteString(name, value);
  }
  // The string values of a key in name order, "name=value"; "<no key>" when it is missing.
  std::vector<std::string> Values(const String& key) {
    TRegistry registry;
    // Opening with false keeps the check from creating the key it looks for. A missing key thus
    // stays distinct from a key without values, which gives an empty vector.
    if (!registry.OpenKey(key, false)) return {"<no key>"};
    TStringList names;
    registry.GetValueNames(&names);
    // Sorting frees the expectations from the order in which the registry lists its names.
    names.Sort();
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i)
      out.push_back(UTF8Encode(names.Strings(i) + u"=" + registry.ReadString(names.Strings(i))));
    return out;
  }

  TTempFolder Temp;
  // Takes its path from Temp, so Temp must stay declared above it. Members are destroyed in
  // reverse, so the guard goes before the folder it points to.
  TEnvGuard Config{"XDG_CONFIG_HOME", Temp.Path()};
  TUser User;
  TDialogTestConnection Conn;
  // Declared last and so destroyed first, while Conn, which may still refer to it, is alive.
  TTestDialog Dialog{nullptr};
};

// The saved list is the current server followed by the stored ones that differ from it by more
// than case. For X, x, Y with server X both old spellings drop out and X, Y remain; the former
// third value must be deleted too, since Values reads whatever is left in the key.
TEST_F(ConnectDialogTest, ServerHistoryPutsTheServerFirstAndDropsItsOtherSpellings) {
  struct Case {
    const char* name;
    std::vector<String> stored;
    String server;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"equal without case", {u"A", u"B"}, u"b", {"Server 1=b", "Server 2=A"}},
      {"new server", {u"A", u"B"}, u"c", {"Server 1=c", "Server 2=A", "Server 3=B"}},
      {"no history", {}, u"db.local", {"Server 1=db.local"}},
      {"shrinks", {u"X", u"x", u"Y"}, u"X", {"Server 1=X", "Server 2=Y"}},
      {"empty server writes nothing", {u"A"}, u"", {"Server 1=A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TRegistry registry;
      // Removes what the previous case saved. The inner scope closes this registry object before
      // StoreValues opens the key with its own.
      registry.DeleteKey(u"Software\\Assoc\\Connect");
    }
    std::vector<std::pair<String, String>> values;
    for (size_t i = 0; i < c.stored.size(); ++i)
      values.push_back({u"Server " + UTF8ToString(std::to_string(i + 1)), c.stored[i]});
    StoreValues(u"Software\\Assoc\\Connect", values);
    Conn.SetServer(c.server);
    Dialog.SetConnection(&Conn);
    // Called directly, without showing the dialog: the server to put first comes from the
    // connection.
    Dialog.SaveServerList();
    EXPECT_EQ(Values(u"Software\\Assoc\\Connect"), c.saved);
  }
}

TEST_F(ConnectDialogTest, ConfirmedLoginConnectsAndRemembersUserAndServer) {
  StoreValues(u"Software\\Assoc\\Connect", {{u"Server 1", u"old.host"}});
  // One call links both sides: the connection knows its dialog and the dialog its connection.
  Conn.SetConnectDialog(&Dialog);
  EXPECT_EQ(Dialog.Connection(), &Conn);
  User.Types(true, u"ana", u"secret", u"new.host");
  // Connecting runs the login step: the dialog is shown, the typed login reaches the connection,
  // and the session is opened with it. The dialog and the request that led to it count as one
  // connect.
  Conn.SetConnected(true);
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(Conn.ConnectCount(), 1);
  EXPECT_EQ(User.Shown, 1);
  // The history offered is the one from before this login; new.host joins it only on saving.
  EXPECT_EQ(User.ServersOffered, std::vector<String>{u"old.host"});
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect"),
            (std::vector<std::string>{"Server 1=new.host", "Server 2=old.host"}));
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect\\records"),
            (std::vector<std::string>{"Server=new.host", "Username=ana"}))
      << "the password is never stored";
}

// Two changes have to be undone: the stored login bob/s2 that the dialog loads into the
// connection, and then eve/x/s3 typed over it. The end state must be ana/pw/s1 again.
TEST_F(ConnectDialogTest, CancelledLoginRestoresTheConnectionAndWritesNothing) {
  StoreValues(u"Software\\Assoc\\Connect\\records", {{u"Username", u"bob"}, {u"Server", u"s2"}});
  Conn.SetUsername(u"ana");
  Conn.SetPassword(u"pw");
  Conn.SetServer(u"s1");
  Conn.SetConnectDialog(&Dialog);
  User.Types(false, u"eve", u"x", u"s3");
  // A cancel leaves SetConnected as EAbort, the platform's silent exception, while Execute called
  // directly just returns false.
  EXPECT_THROW(Conn.SetConnected(true), EAbort);
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(Conn.ConnectCount(), 0);
  EXPECT_EQ(UTF8Encode(Conn.Username() + u"/" + Conn.Password() + u"/" + Conn.Server()),
            "ana/pw/s1");
  // Storing the login under Connect\records also created its parent Connect, hence an empty list
  // here and not "<no key>".
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect"), std::vector<std::string>{})
      << "only the login key existed";
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect\\records"),
            (std::vector<std::string>{"Server=s2", "Username=bob"}));
}

// The stored user and server replace the connection's own in each case. The password pw survives
// only if SavePassword is on and the stored user equals the current one apart from case: ANA
// matches ana, bob doesn't.
TEST_F(ConnectDialogTest, StoredLoginIsOfferedAndThePasswordKeptOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool savePassword;
    String storedUser;
    std::string passwordShown;
  };
  const Case cases[] = {
      {"not saved", false, u"ana", ""},
      {"saved, same user in other case", true, u"ANA", "pw"},
      {"saved, other user", true, u"bob", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreValues(u"Software\\Assoc\\Connect\\records",
                {{u"Username", c.storedUser}, {u"Server", u"stored.host"}});
    Conn.SetUsername(u"ana");
    Conn.SetPassword(u"pw");
    Conn.SetServer(u"s1");
    Dialog.SetConnection(&Conn);
    Dialog.SetSavePassword(c.savePassword);
    // Replaces ShowDialog for this test: it copies what the dialog would display into the TUser
    // instead of typing anything, then cancels so that no login is saved between cases.
    ConnectDialogHook = [](TCustomConnectDialog* dialog) {
      CurrentUser->Username = dialog->Connection()->Username();
      CurrentUser->Password = dialog->Connection()->Password();
      CurrentUser->Server = dialog->Connection()->Server();
      return false;
    };
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(User.Username, c.storedUser);
    EXPECT_EQ(User.Server, u"stored.host");
    EXPECT_EQ(UTF8Encode(User.Password), c.passwordShown);
  }
}

TEST_F(ConnectDialogTest, MissingKeysAreSkippedAndNoHookCancels) {
  Dialog.SetConnection(&Conn);
  Conn.SetServer(u"s1");
  TStringList servers;
  // A marker entry: it would vanish if loading cleared the list before finding that there is no
  // history.
  servers.Add(u"untouched");
  Dialog.LoadServerList(&servers);
  EXPECT_EQ(servers.Count(), 1) << "a missing history leaves the list as it is";

  ConnectDialogHook = nullptr;
  EXPECT_FALSE(Dialog.Execute());
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect"), std::vector<std::string>{"<no key>"});
  EXPECT_FALSE(Conn.LoginDialogClass()) << "without a hook a connection shows no dialog";
  Conn.SetConnected(true);
  EXPECT_TRUE(Conn.Connected());
}

TEST_F(ConnectDialogTest, LoginWithoutStoredInfoTouchesNoRegistry) {
  Dialog.SetStoreLogInfo(false);
  Dialog.SetConnection(&Conn);
  User.Types(true, u"ana", u"pw", u"h");
  // Execute itself opens the session once the user confirms. The check of the Connect key below
  // covers the history and the login alike, as the login's subkey couldn't exist without it.
  EXPECT_TRUE(Dialog.Execute());
  EXPECT_TRUE(Conn.Connected());
  EXPECT_EQ(Conn.Password(), u"pw");
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect"), std::vector<std::string>{"<no key>"});
}

TEST_F(ConnectDialogTest, FailedConnectAfterConfirmingRestoresAndWritesNothing) {
  Conn.SetServer(u"s1");
  // A first session without the dialog makes the provider connection that is then refused.
  ConnectDialogHook = nullptr;
  Conn.SetConnected(true);
  // Disconnecting keeps the provider object, so Fake() stays usable for setting ServerDown.
  Conn.SetConnected(false);
  ConnectDialogHook = &ShowDialog;
  Conn.Fake()->ServerDown = true;
  Conn.SetConnectDialog(&Dialog);
  User.Types(true, u"ana", u"pw", u"down.host");
  EXPECT_THROW(Conn.SetConnected(true), Exception);
  EXPECT_FALSE(Conn.Connected());
  EXPECT_EQ(Conn.ConnectCount(), 0);
  EXPECT_EQ(Conn.Server(), u"s1");
  // Saving waits for a successful connect: the confirmed but unreachable down.host enters neither
  // the history nor the login.
  EXPECT_EQ(Values(u"Software\\Assoc\\Connect"), std::vector<std::string>{"<no key>"});
}

TEST_F(ConnectDialogTest, ExecuteNeedsAConnection) {
  try {
    Dialog.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(UTF8Encode(e.Message()), "Connection is not defined");
  }
}

// Each side holds a plain pointer to the other, so whichever is destroyed first must clear the
// survivor's. Both orders are tried.
TEST_F(ConnectDialogTest, DialogAndConnectionForgetEachOtherWhenOneGoes) {
  {
    TTestDialog dialog(nullptr);
    Conn.SetConnectDialog(&dialog);
  }
  EXPECT_EQ(Conn.ConnectDialog(), nullptr);
  {
    TDialogTestConnection conn;
    conn.SetConnectDialog(&Dialog);
  }
  EXPECT_EQ(Dialog.Connection(), nullptr);
}

TEST(ConnectDialogLabels, EachLabelSetLoadsItsCaptions) {
  struct Case {
    uint8_t set;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {1, {"Connect", "User Name", "Password", "Server", "Connect", "Cancel"}},
      {2, {"Ouverture de session", "Nom utilisateur", "Mot de passe", "Serveur", "Ok", "Annuler"}},
      {3, {"Anmeldung", "Benutzername", "Kennwort", "Host-Zeichenfolge", "Ok", "Abbrechen"}},
      {4, {"Connessione", "Nome Utente", "Parola d'ordine", "Stringa Conn.Host", "Ok", "Elimina"}},
      {5, {"Rejestracja", "Uiytkowhik", "Hasio", "Opis hosta", "Ok", "Anuluj"}},
      {6, {"Iniciar Sessão", "Nome do Usuário", "Senha", "Servidor", "Ok", "Cancelar"}},
      {7, {"Соединение", "Имя", "Пароль", "Сервер", "Соединить", "Отмена"}},
      {8, {"Conectar", "Usuario", "Clave", "Cadena Conexiyn", "Ok", "Cancelar"}},
      {9, {"Connect", "User Name", "Password", "Server", "Connect", "Cancel"}},
  };
  for (const Case& c : cases) {
    TTestDialog dialog(nullptr);
    dialog.SetLabelSet(c.set);
    // The order is caption, user name, password, server, connect button, cancel button, and the
    // rows above must follow it.
    EXPECT_EQ((std::vector<std::string>{
                  UTF8Encode(dialog.Caption()), UTF8Encode(dialog.UsernameLabel()),
                  UTF8Encode(dialog.PasswordLabel()), UTF8Encode(dialog.ServerLabel()),
                  UTF8Encode(dialog.ConnectButton()), UTF8Encode(dialog.CancelButton())}),
              c.captions)
        << int(c.set);
  }
  TTestDialog custom(nullptr);
  EXPECT_EQ(custom.LabelSet(), 1);
  custom.SetCaption(u"Вход");
  // Set 0 loads nothing, so the caption given just before stays; the sets from 1 up replace it.
  custom.SetLabelSet(0);
  EXPECT_EQ(custom.Caption(), u"Вход") << "the custom set keeps the captions";
}

TEST(ServerEnumerator, BaseListsNothingAndKnowsNoProperty) {
  TLxServerEnumerator enumerator;
  TStringList list;
  // Must be gone afterwards: the enumerator empties the list it is given, unlike LoadServerList,
  // which leaves it alone when there is no history.
  list.Add(u"stale");
  enumerator.GetServerList(&list);
  EXPECT_EQ(list.Count(), 0);
  Variant value;
  try {
    enumerator.GetProp(1017, value);
    ADD_FAILURE() << "no assertion";
  } catch (const Exception& e) {
    EXPECT_NE(UTF8Encode(e.Message()).find("1017"), std::string::npos) << UTF8Encode(e.Message());
  }
}

// A copy of the connection logs in through the same dialog.
TEST_F(ConnectDialogTest, AnAssignedConnectionTakesTheDialog) {
  Conn.SetConnectDialog(&Dialog);
  TDialogTestConnection copy;
  copy.Assign(&Conn);
  EXPECT_EQ(copy.ConnectDialog(), &Dialog);
  // Two connections share the dialog here, while the dialog remembers just one. All links are cut
  // by hand before copy goes out of scope, ahead of the fixture's members.
  copy.SetConnectDialog(nullptr);
  Conn.SetConnectDialog(nullptr);
  Dialog.SetConnection(nullptr);
}

}  // namespace

// The embedded server in a program linked with the client library (as this test program is):
// the server library goes into a namespace of its own, runs its statements, and the client
// library beside it still reaches the private server. The server runs once in a process and may
// end it, so it runs in a child process that reports what it saw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MySql/MyAccess.h"
#include "MySql/MyAccess_DataSet.h"
#include "MySql/MySqlApiEmbedded.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalSocketFixtures.h"

namespace {

// The connection component on the embedded server; the component has no property for the
// server's arguments, so this one hands them to its session.
class TEmbeddedConnection : public TMyConnection {
 public:
  explicit TEmbeddedConnection(const std::string& datadir)
      : TMyConnection(nullptr),
        FParams(UTF8ToString("--no-defaults\n--datadir=" + datadir + "\n--skip-grant-tables\n")) {
    SetLoginPrompt(false);
    SetUsername(u"root");
    SetDatabase(u"mysql");
    Options()->SetUseUnicode(true);
    Options()->SetEmbedded(true);
  }

 protected:
  void ApplyConnectionSettings(TLxConnection* connection) override {
    TMyConnection::ApplyConnectionSettings(connection);
    connection->SetProp(pcEmbParams, FParams);
  }

 private:
  String FParams;
};

std::string FirstValue(TMyConnection& conn, const String& sql) {
  TMyQuery query(nullptr);
  query.SetConnection(&conn);
  query.SetSQLText(sql);
  query.Open();
  return UTF8Encode(query.Fields()->Fields(0)->AsString());
}

TEST(EmbeddedBesideClient, TheServerRunsBesideTheLinkedClientLibrary) {
  ASSERT_TRUE(TDynamicLibrary::GlobalSymbol("mysql_real_query"))
      << "this program is expected to be linked with the client library";
  localsock::TempDir folder;
  const std::string datadir = folder.path + "/data";
  const std::string install = "mariadb-install-db --no-defaults --datadir='" + datadir +
                              "' --user=\"$(id -un)\" --auth-root-authentication-method=normal "
                              "--skip-test-db >'" + folder.path + "/install.log' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "see " << folder.path << "/install.log";

  const childprocess::ChildResult result = childprocess::InChild([&] {
    std::string report;
    {
      TEmbeddedConnection embedded(datadir);
      embedded.SetConnected(true);
      report += FirstValue(embedded, u"SELECT 40 + 2") + ";";
      report += FirstValue(embedded, u"SELECT VERSION() LIKE '%embedded%'") + ";";
      // The client library, loaded by the call table beside the running server.
      TMyConnection client(nullptr);
      ApplyTestSettings(client);
      client.Options()->SetDirect(false);
      report += FirstValue(client, u"SELECT DATABASE()") + ";";
      report += FirstValue(embedded, u"SELECT COUNT(*) > 0 FROM mysql.user") + ";";
    }
    TMySQLAPIEmbedded& api = MySQLAPIEmbedded();
    while (api.IsLoaded()) api.Unload();
    return report;
  });
  EXPECT_EQ(result.Status, 0) << result.Report;
  EXPECT_EQ(result.Report, "42;1;" + testdb::Get().database + ";1;");
}

}  // namespace

// The metadata component and the connection's catalog lists against the private server, on two
// databases of their own: a table with a composite primary key, a unique and a plain index, a
// view, a procedure and a function with IN, OUT and INOUT parameters, and objects named with
// Cyrillic letters, a quote and a backslash.
#include "MySql/MyAccess_MetaData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MySql/MyAccess.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/MySql/MyTestConnection.h"

namespace {

// Runs through a session of its own, before the fixture's connection exists. The order matters:
// the drops clear what an interrupted run left behind, each database comes before its objects, and
// the table comes before the view that selects from it. Both databases get a table called lines on
// purpose, so a search by name alone has two answers to find.
void CreateSchema() {
  TOtherSession admin;
  for (const char16_t* sql : {
           u"DROP DATABASE IF EXISTS md_main",
           u"DROP DATABASE IF EXISTS md_other",
           u"CREATE DATABASE md_main CHARACTER SET utf8mb4",
           u"CREATE DATABASE md_other CHARACTER SET utf8mb4",
           u"CREATE TABLE md_main.lines (order_id INT NOT NULL, line_no INT NOT NULL, "
           u"sku VARCHAR(20) NOT NULL, qty INT DEFAULT 1, note TEXT, "
           u"PRIMARY KEY (order_id, line_no), UNIQUE KEY uq_sku (sku, order_id), "
           u"KEY idx_qty (qty DESC))",
           u"CREATE VIEW md_main.line_view AS SELECT order_id, qty FROM md_main.lines",
           u"CREATE TABLE md_main.`заказы` (`номер` INT PRIMARY KEY, `имя` VARCHAR(30))",
           u"CREATE TABLE md_main.`it's` (id INT PRIMARY KEY, `a``b` INT)",
           u"CREATE TABLE md_other.lines (id INT PRIMARY KEY)",
           u"CREATE PROCEDURE md_main.add_line(IN p_order INT, OUT p_count INT, "
           u"INOUT p_total DECIMAL(10,2)) BEGIN SET p_count = 1; END",
           u"CREATE FUNCTION md_main.line_total(p_order INT) RETURNS DECIMAL(12,2) "
           u"DETERMINISTIC RETURN 0",
           u"CREATE PROCEDURE md_main.`пересчёт`(IN `сумма` VARCHAR(10)) BEGIN END",
           u"CREATE PROCEDURE md_main.`it's\\proc`(IN a INT) BEGIN END",
           u"CREATE PROCEDURE md_other.other_proc(OUT x INT) BEGIN SET x = 2; END",
       })
    admin.Exec(sql);
}

// Each row of the open dataset as its columns joined by "|"; only the columns named.
std::vector<std::string> Rows(TDataSet& data, std::initializer_list<const char16_t*> columns) {
  // Rewinds with First, so the same open dataset can be read again, as the disconnected-mode test
  // does. A null field becomes "<null>", which keeps it apart from a field holding the text NULL.
  // With no columns named, every record gives an empty string; callers that pass {} ignore the
  // result.
  std::vector<std::string> rows;
  for (data.First(); !data.Eof(); data.Next()) {
    std::string row;
    for (const char16_t* column : columns) {
      TField* field = data.FieldByName(column);
      if (!row.empty()) row += "|";
      row += field->IsNull() ? "<null>" : UTF8Encode(field->AsString());
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Lines(TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(UTF8Encode(list.Strings(i)));
  return out;
}

// Turns the outcome into text, so one comparison covers both a wrong message and a missing error.
// Only Exception is caught; any other type passes through and fails the test. The "<no error>"
// answer also serves tests that only need to know that something was thrown.
std::string MetaDataErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return UTF8Encode(e.Message());
  }
  return "<no error>";
}

// The two databases are built once for the suite and shared, so a test must leave them as it found
// them. The connection and the metadata component are new for each test, which is why a test may
// change the session's sql_mode, the options or the handlers without restoring them.
class MetaDataServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CreateSchema(); }
  static void TearDownTestSuite() {
    TOtherSession admin;
    admin.Exec(u"DROP DATABASE IF EXISTS md_main");
    admin.Exec(u"DROP DATABASE IF EXISTS md_other");
  }
  void SetUp() override {
    // Nothing connects here: a test that needs a live session either sets Connected or lets its
    // first open bring the connection up. The database chosen here is what SCOPE=local means in
    // the tests, and where index and routine lookups go when no schema is given.
    ApplyTestSettings(conn);
    conn.SetDatabase(u"md_main");
    meta.SetConnection(&conn);
  }
  // Opens the kind with the restriction lines.
  std::vector<std::string> Ask(const char16_t* kind, std::initializer_list<const char16_t*> lines,
                               std::initializer_list<const char16_t*> columns) {
    // Closes before changing anything, so each question starts from a closed dataset, and clears
    // the lines of the previous question, which would otherwise narrow this one. The dataset stays
    // open afterwards, and tests go on to look at its fields or its state. An error from the kind
    // or from the open passes to the caller.
    meta.Close();
    meta.SetMetaDataKind(kind);
    meta.Restrictions()->Clear();
    for (const char16_t* line : lines) meta.Restrictions()->Add(line);
    meta.Open();
    return Rows(meta, columns);
  }

  // Asks over the fixture's own connection, so the answer is the session in use at that moment. It
  // stays text because the failover test appends it to a KILL statement and compares it with a
  // later answer.
  String SessionId() {
    TMyQuery query(nullptr);
    query.SetConnection(&conn);
    query.SetSQLText(u"SELECT CONNECTION_ID()");
    query.Open();
    return query.Fields()->Fields(0)->AsString();
  }

  // Declared before meta so that it is destroyed after it: the dataset holds a pointer to this
  // connection.
  TMyConnection conn{nullptr};
  TMyMetaData meta{nullptr};
};

using Strings = std::vector<std::string>;

TEST_F(MetaDataServer, TablesByEveryRestriction) {
  // The restriction lines are only a view of an array that lives as long as the cases array below;
  // a Case copied out of this test would be left with a dangling list.
  struct Case {
    const char* name;
    std::initializer_list<const char16_t*> lines;
    Strings rows;
  };
  // The rows are compared in order, not as a set. The cases also fix how a line is read: blanks
  // around a value are dropped, backquotes around a name are removed, and " view , VIEW" is a list
  // matched without regard to case, whose repeated entry still gives line_view once. With
  // SCOPE=local the md_other line has no effect.
  const Case cases[] = {
      {"schema",
       {u"TABLE_SCHEMA=md_main"},
       {"md_main|it's|BASE TABLE", "md_main|lines|BASE TABLE", "md_main|line_view|VIEW",
        "md_main|заказы|BASE TABLE"}},
      {"local scope beats the schema", {u"SCOPE=local", u"TABLE_SCHEMA=md_other"},
       {"md_main|it's|BASE TABLE", "md_main|lines|BASE TABLE", "md_main|line_view|VIEW",
        "md_main|заказы|BASE TABLE"}},
      {"name in every database", {u"TABLE_NAME=lines"},
       {"md_main|lines|BASE TABLE", "md_other|lines|BASE TABLE"}},
      {"quoted schema", {u"TABLE_SCHEMA=`md_other`"}, {"md_other|lines|BASE TABLE"}},
      {"type list", {u"TABLE_SCHEMA=md_main", u"TABLE_TYPE= view , VIEW"},
       {"md_main|line_view|VIEW"}},
      {"name with a quote", {u"TABLE_NAME=it's"}, {"md_main|it's|BASE TABLE"}},
      {"Cyrillic name", {u"TABLE_NAME= заказы "}, {"md_main|заказы|BASE TABLE"}},
      {"nothing", {u"TABLE_SCHEMA=md_main", u"TABLE_NAME=missing"}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ask(u"Tables", c.lines, {u"TABLE_SCHEMA", u"TABLE_NAME", u"TABLE_TYPE"}), c.rows)
        << c.name;
  // The last case found no rows, so this also shows that an empty answer still has its fields.
  EXPECT_TRUE(meta.FieldByName(u"TABLE_CATALOG") != nullptr);
}

TEST_F(MetaDataServer, ColumnsWithPositionsTypesNullsAndDefaults) {
  // Length is filled for character types only: 20 for the VARCHAR, 65535 for the TEXT, null for
  // INT. The default tells two cases apart: order_id is NOT NULL without a default and gives a
  // null field, while the nullable note gives the text NULL.
  EXPECT_EQ(Ask(u"columns", {u"TABLE_SCHEMA=md_main", u"TABLE_NAME=lines"},
                {u"COLUMN_NAME", u"POSITION", u"DATA_TYPE", u"DATA_LENGTH", u"NULLABLE",
                 u"DEFAULT_VALUE"}),
            (Strings{"order_id|1|int|<null>|0|<null>", "line_no|2|int|<null>|0|<null>",
                     "sku|3|varchar|20|0|<null>", "qty|4|int|<null>|1|1",
                     "note|5|text|65535|1|NULL"}));
  // The pair of backquotes around the table name is quoting and is removed, but the single one
  // inside a`b belongs to the name and must survive. The column is the second of its table, hence
  // position 2.
  EXPECT_EQ(Ask(u"columns", {u"TABLE_NAME=`it's`", u"COLUMN_NAME=a`b"},
                {u"TABLE_NAME", u"COLUMN_NAME", u"POSITION"}),
            (Strings{"it's|a`b|2"}));
  EXPECT_EQ(Ask(u"columns", {u"TABLE_NAME=заказы"}, {u"COLUMN_NAME", u"DATA_TYPE"}),
            (Strings{"номер|int", "имя|varchar"}));
}

TEST_F(MetaDataServer, ProceduresAndFunctions) {
  EXPECT_EQ(Ask(u"procedures", {u"PROCEDURE_SCHEMA=md_main"},
                {u"PROCEDURE_NAME", u"PROCEDURE_TYPE"}),
            (Strings{"add_line|PROCEDURE", "it's\\proc|PROCEDURE", "line_total|FUNCTION",
                     "пересчёт|PROCEDURE"}));
  // The type is matched without regard to case, and the order of the restriction lines does not
  // matter.
  EXPECT_EQ(Ask(u"procedures", {u"PROCEDURE_TYPE=function", u"PROCEDURE_SCHEMA=md_main"},
                {u"PROCEDURE_NAME"}),
            (Strings{"line_total"}));
  // The C++ literal stands for it's\proc, so both the quote and the backslash must reach the
  // server intact inside a string literal.
  EXPECT_EQ(Ask(u"procedures", {u"PROCEDURE_NAME=it's\\proc"},
                {u"PROCEDURE_SCHEMA", u"PROCEDURE_NAME"}),
            (Strings{"md_main|it's\\proc"}));
  // The routine exists, but in md_other, so the local scope leaves nothing.
  EXPECT_EQ(Ask(u"procedures", {u"SCOPE=LOCAL", u"PROCEDURE_NAME=other_proc"},
                {u"PROCEDURE_NAME"}),
            (Strings{}));
  // Where a backslash is no escape the literal is written without one.
  conn.ExecSQL(u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
  // In this mode a doubled backslash would mean two characters, and the search would miss the
  // routine, whose name has one.
  EXPECT_EQ(Ask(u"procedures", {u"PROCEDURE_NAME=it's\\proc"}, {u"PROCEDURE_NAME"}),
            (Strings{"it's\\proc"}));
  // Stops the test if the mode was lost, for example through a new session, because the answers
  // around it would then prove nothing about this mode.
  ASSERT_FALSE(conn.MySQLConnection()->BackslashEscapes()) << "the mode holds on this session";
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=it's\\proc"}, {u"PARAMETER_NAME"}),
            (Strings{"a"}));
}

TEST_F(MetaDataServer, ProcedureParametersInOrderWithTheirDirections) {
  const std::initializer_list<const char16_t*> columns = {
      u"PROCEDURE_SCHEMA", u"PROCEDURE_NAME", u"PARAMETER_NAME", u"POSITION", u"DIRECTION",
      u"DATA_TYPE", u"DATA_LENGTH"};
  // INOUT is reported as IN/OUT. The precision of a DECIMAL stays inside the type text and the
  // length is null, whereas the VARCHAR(10) further down is split into the type VARCHAR and the
  // length 10.
  EXPECT_EQ(Ask(u"ProcedureParameters", {u"PROCEDURE_NAME=add_line"}, columns),
            (Strings{"md_main|add_line|p_order|1|IN|INT|<null>",
                     "md_main|add_line|p_count|2|OUT|INT|<null>",
                     "md_main|add_line|p_total|3|IN/OUT|DECIMAL(10,2)|<null>"}));
  // A function's return value comes first as a row named Result, at position 0 with direction OUT,
  // so its real parameters still count from 1.
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=`line_total`"}, columns),
            (Strings{"md_main|line_total|Result|0|OUT|DECIMAL(12,2)|<null>",
                     "md_main|line_total|p_order|1|IN|INT|<null>"}));
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=пересчёт"}, columns),
            (Strings{"md_main|пересчёт|сумма|1|IN|VARCHAR|10"}));
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=it's\\proc"}, columns),
            (Strings{"md_main|it's\\proc|a|1|IN|INT|<null>"}));
  // The schema restriction chooses the database the routine is looked up in.
  EXPECT_EQ(Ask(u"procedureparameters",
                {u"PROCEDURE_SCHEMA=md_other", u"PROCEDURE_NAME=other_proc"}, columns),
            (Strings{"md_other|other_proc|x|1|OUT|INT|<null>"}));
  // A database written before the name with a dot selects the same routine as the separate schema
  // restriction.
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=md_other.other_proc"}, columns),
            (Strings{"md_other|other_proc|x|1|OUT|INT|<null>"}));
  // An unknown routine is an empty answer, but a question without any routine name is an error.
  EXPECT_EQ(Ask(u"procedureparameters", {u"PROCEDURE_NAME=no_such_routine"}, columns),
            (Strings{}));
  EXPECT_EQ(MetaDataErrorOf([&] { Ask(u"procedureparameters", {}, columns); }),
            "PROCEDURE_NAME restriction must be set");
}

TEST_F(MetaDataServer, IndexesAndTheirColumns) {
  // Unlike the Tables kind, which finds lines in both databases, a question about indexes without
  // a schema keeps to the connection's database, so md_other.lines adds no fourth row.
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_NAME=lines"},
                {u"TABLE_SCHEMA", u"TABLE_NAME", u"INDEX_SCHEMA", u"INDEX_NAME", u"UNIQUE"}),
            (Strings{"md_main|lines|md_main|PRIMARY|1", "md_main|lines|md_main|uq_sku|1",
                     "md_main|lines|md_main|idx_qty|0"}));
  // The index name matches without regard to case, and the row keeps the server's spelling.
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_NAME=lines", u"INDEX_NAME=UQ_SKU"}, {u"INDEX_NAME"}),
            (Strings{"uq_sku"}));
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_SCHEMA=md_other", u"TABLE_NAME=lines"},
                {u"TABLE_SCHEMA", u"INDEX_NAME"}),
            (Strings{"md_other|PRIMARY"}));
  // There is one row for each column of each index, and the position starts again at 1 with every
  // index. The three indexes give 2 + 2 + 1 = 5 rows; only qty was declared descending.
  EXPECT_EQ(Ask(u"IndexColumns", {u"TABLE_NAME=lines"},
                {u"INDEX_NAME", u"COLUMN_NAME", u"COLUMN_POSITION", u"SORT_ORDER"}),
            (Strings{"PRIMARY|order_id|1|ASC", "PRIMARY|line_no|2|ASC", "uq_sku|sku|1|ASC",
                     "uq_sku|order_id|2|ASC", "idx_qty|qty|1|DESC"}));
  EXPECT_EQ(Ask(u"indexcolumns", {u"TABLE_NAME=заказы"}, {u"INDEX_NAME", u"COLUMN_NAME"}),
            (Strings{"PRIMARY|номер"}));
  EXPECT_EQ(Ask(u"indexcolumns", {u"TABLE_NAME=it's"}, {u"TABLE_NAME", u"COLUMN_NAME"}),
            (Strings{"it's|id"}));
  EXPECT_EQ(MetaDataErrorOf([&] { Ask(u"indexes", {u"TABLE_SCHEMA=md_main"}, {}); }),
            "TABLE_NAME restriction must be set");
  // Only the presence of an error is checked here, not its wording. A missing table fails, where a
  // missing routine gives no rows.
  EXPECT_NE(MetaDataErrorOf([&] { Ask(u"indexes", {u"TABLE_NAME=missing"}, {}); }), "<no error>");
}

TEST_F(MetaDataServer, ConstraintsAndDatabases) {
  // The plain index idx_qty is not a constraint, so only two of the table's three indexes appear.
  EXPECT_EQ(Ask(u"constraints", {u"TABLE_SCHEMA=md_main", u"TABLE_NAME=lines"},
                {u"TABLE_NAME", u"CONSTRAINT_NAME", u"CONSTRAINT_TYPE"}),
            (Strings{"lines|PRIMARY|PRIMARY KEY", "lines|uq_sku|UNIQUE"}));
  EXPECT_EQ(Ask(u"constraints", {u"TABLE_SCHEMA=md_main", u"CONSTRAINT_TYPE=unique"},
                {u"CONSTRAINT_NAME"}),
            (Strings{"uq_sku"}));
  // Its seventh column is named as the server's statement names it.
  EXPECT_NE(meta.FindField(u"INDEX_OWNER"), nullptr);

  Strings databases = Ask(u"Databases", {}, {u"DATABASE_NAME"});
  EXPECT_NE(std::find(databases.begin(), databases.end(), "information_schema"), databases.end());
  Strings ours;
  // The server has databases besides these, so only names that begin with md_ are kept. Any other
  // database with that prefix on the server would break the comparison below.
  for (const std::string& name : databases)
    if (name.rfind("md_", 0) == 0) ours.push_back(name);
  EXPECT_EQ(ours, (Strings{"md_main", "md_other"}));
}

TEST_F(MetaDataServer, CatalogListsMatchTheServer) {
  TStringList list;
  // In the server's order; names that need it in backquotes.
  conn.GetTableNames(&list);
  EXPECT_EQ(Lines(list), (Strings{"`it's`", "lines", "line_view", "`заказы`"}));

  // With true the list covers every database and puts the database before each name. It may hold
  // tables this suite did not create, so names are looked up rather than the whole list compared.
  conn.GetTableNames(&list, true);
  Strings all = Lines(list);
  for (const char* name : {"md_main.lines", "md_other.lines", "md_main.`it's`"})
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  for (const std::string& name : all) EXPECT_NE(name.find('.'), std::string::npos) << name;

  conn.GetDatabaseNames(&list);
  Strings databases = Lines(list);
  EXPECT_NE(std::find(databases.begin(), databases.end(), "md_other"), databases.end());

  // An unconnected component connects for the list and disconnects again.
  conn.SetConnected(false);
  conn.GetStoredProcNames(&list);
  EXPECT_EQ(Lines(list), (Strings{"add_line", "it's\\proc", "line_total", "пересчёт"}));
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(conn.Database(), u"md_main");

  conn.GetStoredProcNames(&list, true);
  Strings procs = Lines(list);
  // The routine it's\proc is in backquotes here, though the list for the current database above
  // gives it bare.
  for (const char* name : {"md_main.add_line", "md_other.other_proc", "md_main.`it's\\proc`"})
    EXPECT_NE(std::find(procs.begin(), procs.end(), name), procs.end()) << name;

  // A connected component keeps its session and its database.
  conn.SetConnected(true);
  conn.GetStoredProcNames(&list);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(conn.Database(), u"md_main");
}

TEST_F(MetaDataServer, ChangingTheQuestionClosesTheDataset) {
  Ask(u"tables", {u"TABLE_SCHEMA=md_main"}, {});
  meta.SetMetaDataKind(u"tables");
  EXPECT_TRUE(meta.Active()) << "the same kind keeps it open";
  meta.SetMetaDataKind(u"columns");
  EXPECT_FALSE(meta.Active());

  // Opens the dataset again, since the change of kind closed it and the next step needs an open
  // one to close.
  Ask(u"indexes", {u"TABLE_NAME=lines"}, {});
  EXPECT_TRUE(meta.Active());
  // Changing the restriction list alone is enough to close the dataset, so rows can't stay that no
  // longer match the question. The next open applies both lines and leaves one of the three
  // indexes.
  meta.Restrictions()->Add(u"INDEX_NAME=PRIMARY");
  EXPECT_FALSE(meta.Active());
  meta.Open();
  EXPECT_EQ(Rows(meta, {u"INDEX_NAME"}), Strings{"PRIMARY"});

  TMyConnection other(nullptr);
  ApplyTestSettings(other);
  meta.SetConnection(&other);
  EXPECT_FALSE(meta.Active());
}

TEST_F(MetaDataServer, DisconnectingKeepsRowsOnlyInDisconnectedMode) {
  conn.Options()->SetDisconnectedMode(true);
  conn.SetConnected(true);
  EXPECT_EQ(Ask(u"tables", {u"TABLE_NAME=lines"}, {u"TABLE_SCHEMA"}),
            (Strings{"md_main", "md_other"}));
  // In this mode the rows already fetched outlive the session, so they can be read again with no
  // server behind them.
  conn.SetConnected(false);
  ASSERT_TRUE(meta.Active());
  EXPECT_EQ(Rows(meta, {u"TABLE_SCHEMA"}), (Strings{"md_main", "md_other"}));
  // Asking again connects for the question only.
  EXPECT_EQ(Ask(u"indexes", {u"TABLE_NAME=lines", u"INDEX_NAME=primary"}, {u"INDEX_NAME"}),
            (Strings{"PRIMARY"}));
  EXPECT_FALSE(conn.Connected());
  EXPECT_EQ(Ask(u"tables", {u"TABLE_NAME=lines"}, {u"TABLE_SCHEMA"}),
            (Strings{"md_main", "md_other"}));
  EXPECT_FALSE(conn.Connected());

  // The dataset is still open from the last question. With the mode off, the connection is brought
  // up only so that dropping it can close the dataset.
  conn.Options()->SetDisconnectedMode(false);
  conn.SetConnected(true);
  conn.SetConnected(false);
  EXPECT_FALSE(meta.Active());
}

TEST_F(MetaDataServer, ASessionKilledBetweenTwoOpensIsReplayed) {
  conn.Options()->SetLocalFailover(true);
  conn.SetConnected(true);
  // Taken before the loss and compared at the end, because the replay must leave the connection's
  // count as it was.
  const int held = conn.ConnectCount();
  std::vector<TConnLostCause> causes;
  conn.OnConnectionLost = [&](TObject*, TComponent*, TConnLostCause cause, TRetryMode& mode) {
    causes.push_back(cause);
    mode = rmReconnectExecute;
  };
  EXPECT_EQ(Ask(u"tables", {u"TABLE_NAME=lines"}, {u"TABLE_SCHEMA"}),
            (Strings{"md_main", "md_other"}));
  const String session = SessionId();
  // Closed before the kill, so the loss is met by the next open. That is why exactly one cause,
  // clOpen, is expected.
  meta.Close();
  TOtherSession other;
  other.Exec(u"KILL CONNECTION " + session);

  meta.Open();
  EXPECT_EQ(Rows(meta, {u"TABLE_SCHEMA"}), (Strings{"md_main", "md_other"}));
  EXPECT_EQ(causes, std::vector<TConnLostCause>{clOpen});
  // Asked only after the replayed open: SessionId runs a query itself and would otherwise be the
  // first to meet the dead session.
  EXPECT_NE(SessionId(), session);
  EXPECT_EQ(conn.ConnectCount(), held);
}

TEST_F(MetaDataServer, OpeningWithoutConnectionFails) {
  TMyMetaData lonely(nullptr);
  lonely.SetMetaDataKind(u"tables");
  EXPECT_EQ(MetaDataErrorOf([&] { lonely.Open(); }), "Connection is not defined");
  // Ask both sets the kind and opens, so the check holds whichever of the two steps refuses the
  // kind.
  EXPECT_EQ(MetaDataErrorOf([&] { Ask(u"datatypes", {}, {}); }), "Unsupported metadata kind");
  EXPECT_EQ(MetaDataErrorOf([&] { Ask(u"users", {}, {}); }), "Unsupported metadata kind");
}

}  // namespace

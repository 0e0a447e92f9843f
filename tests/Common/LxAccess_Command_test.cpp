/*
 * Checks how a command turns SQL text into native text with question marks and a list of parameter
 * descriptors, how those descriptors hold values and nulls, and how numbered properties are set
 * and read. TSqlCommand fills in the overrides a command needs, with the neutral parser and a
 * cursor state kept in a field, so nothing here reaches a server. SetSQL drives the scan, and the
 * results are read back through NativeSQL, SQL and the parameter list. TPropertyCommand builds on
 * it and answers chosen properties from plain fields, which lets the tests follow the typed reads
 * down to GetProp.
 */
#include "Common/LxAccess_Command.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/UnicodeText.h"

namespace {

// A command of the neutral SQL dialect, with a cursor state and nothing to execute.
class TSqlCommand : public TLxCommand {
 public:
  // SetSQL needs this parser to find the parameters; the test with TNoLexer shows the assertion
  // that follows without one.
  TParserClass GetParserClass() const override { return &NewParser<TSQLParser>; }
  // Relies on the order of the cursor states: each state from csPrepared upwards counts as
  // prepared.
  bool GetPrepared() const override { return FState >= csPrepared; }
  void Execute(int) override {}
  TCursorState GetCursorState() const override { return FState; }
  // The base class can change the state only through this setter, so Prepare and Unprepare show
  // their effect here.
  void SetCursorState(TCursorState value) override { FState = value; }
  String CreateProcCall(const String& name, bool) override { return u"CALL " + name; }

 private:
  TCursorState FState = csInactive;
};

// Lists names in descriptor order with repeats kept, so a comparison checks order and count as
// well as spelling.
std::vector<String> CommandParamNames(const TLxCommand& cmd) {
  std::vector<String> names;
  for (int i = 0; i < cmd.GetParamCount(); ++i) names.push_back(cmd.GetParam(i)->GetName());
  return names;
}

struct ScanCase {
  const char* name;
  const char* sql;
  const char* native;
  std::vector<String> params;
};

// A colon starts a parameter only when a name, a number or a quoted name follows directly. Colons
// in literals, comments and quoted identifiers stay, as do "::", ":=", a colon before a blank and
// one at the end. Each reference gets its own descriptor, so ":a, :A, :a" gives three.
TEST(CommandParameterScan, Table) {
  const ScanCase cases[] = {
      {"two references", "a = :a AND b = :b", "a = ? AND b = ?", {u"a", u"b"}},
      {"colon in a string literal", "t = '12:30' AND x = :x", "t = '12:30' AND x = ?", {u"x"}},
      {"doubled quote inside a literal", "s = 'it''s :no' OR :y", "s = 'it''s :no' OR ?", {u"y"}},
      {"colon in a block comment", "x = 1 /* :c */ + :d", "x = 1 /* :c */ + ?", {u"d"}},
      {"colon in a line comment", "-- see :c\nWHERE a = :d", "-- see :c\nWHERE a = ?", {u"d"}},
      {"colon in a quoted identifier", "\"col:x\" = :v", "\"col:x\" = ?", {u"v"}},
      {"double colon stays", "a::int + :p", "a::int + ?", {u"p"}},
      {"assignment stays", "SET @a:=1, @b := :v", "SET @a:=1, @b := ?", {u"v"}},
      {"colon before a blank stays", "CASE WHEN a : b", "CASE WHEN a : b", {}},
      {"colon at the end stays", "x = :", "x = :", {}},
      {"at-sign names", "CALL p(:@x)", "CALL p(?)", {u"@x"}},
      {"quoted name loses its quotes", "x = :\"my name\"", "x = ?", {u"my name"}},
      {"number as name", "x = :1", "x = ?", {u"1"}},
      {"keyword as name keeps its case", "x = :order AND y = :Select", "x = ? AND y = ?",
       {u"order", u"Select"}},
      {"duplicates give two descriptors", ":a, :A, :a", "?, ?, ?", {u"a", u"A", u"a"}},
      {"cyrillic name", "ime = :име", "ime = ?", {u"име"}},
      {"adjacent text", "(:a)||(:b)", "(?)||(?)", {u"a", u"b"}},
      {"no colon at all", "SELECT 'x' FROM t", "SELECT 'x' FROM t", {}},
  };
  for (const auto& c : cases) {
    TSqlCommand cmd;
    cmd.SetSQL(UTF8ToString(c.sql));
    EXPECT_EQ(UTF8Encode(cmd.NativeSQL()), c.native) << c.name;
    EXPECT_EQ(CommandParamNames(cmd), c.params) << c.name;
    // The text as written must stay available beside the native form, with its colons and quoted
    // names intact.
    EXPECT_EQ(UTF8Encode(cmd.SQL()), c.sql) << c.name;
  }
}

// With a prefix in place of a list, ParseSQL keeps named parameters and only renames them: ":name"
// with ":P_1_" becomes ":P_1_name". A quoted name loses its quotes here too, and text without
// parameters comes back unchanged.
TEST(CommandParameterScan, RenameFormForBatches) {
  TSqlCommand cmd;
  struct {
    const char* sql;
    const char* renamed;
  } cases[] = {
      {"a = :name", "a = :P_1_name"},
      {"a = :@name", "a = :P_1_@name"},
      {"a = :\"q n\"", "a = :P_1_q n"},
      {"a::int = ':x' AND b := 1", "a::int = ':x' AND b := 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UTF8Encode(cmd.ParseSQL(UTF8ToString(c.sql), nullptr, u":P_1_")), c.renamed)
        << c.sql;
  // Neither list nor prefix: the text comes back as it was.
  EXPECT_EQ(cmd.ParseSQL(u"a = :x AND b = :\"y\"", nullptr), u"a = :x AND b = :\"y\"");
}

TEST(CommandParameterScan, SameTextKeepsTheList) {
  TSqlCommand cmd;
  cmd.SetSQL(u"x = :a");
  // The value serves as a marker: if setting the same text again rebuilt the list, the 5 would be
  // gone.
  cmd.GetParam(0)->SetValue(int32_t(5));
  cmd.SetSQL(u"x = :a");
  ASSERT_EQ(cmd.GetParamCount(), 1);
  EXPECT_EQ(cmd.GetParam(0)->GetValue().AsInteger(), 5);
  // A different text does rebuild the list, and the new descriptor starts without the old one's
  // value.
  cmd.SetSQL(u"x = :b");
  ASSERT_EQ(cmd.GetParamCount(), 1);
  EXPECT_EQ(cmd.GetParam(0)->GetName(), u"b");
  EXPECT_TRUE(cmd.GetParam(0)->GetValue().IsEmpty());
}

TEST(CommandParameterScan, DisabledScanStoresTheTextAsItIs) {
  TSqlCommand cmd;
  cmd.SetSQL(u"x = :a");
  // From here SetSQL stores the text without looking for parameters. The list is not cleared
  // either: it still holds "a" although the new text names b and c.
  cmd.SetProp(pcDisableParamScan, true);
  cmd.SetSQL(u"y = :b AND z = :c");
  EXPECT_EQ(cmd.NativeSQL(), u"y = :b AND z = :c");
  EXPECT_EQ(CommandParamNames(cmd), std::vector<String>{u"a"});
}

TEST(CommandParameterScan, SwitchingParamCheckOnReparses) {
  TSqlCommand cmd;
  // Must come before SetSQL, so that the ":new" of the trigger body is left alone and the text
  // reaches the native form unchanged.
  cmd.SetProp(pcParamCheck, false);
  cmd.SetSQL(u"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET :new.a = 1");
  EXPECT_EQ(cmd.GetParamCount(), 0);
  EXPECT_EQ(cmd.NativeSQL(), cmd.SQL());

  // Switching the check on scans the stored text again without another SetSQL. Now ":new" is taken
  // for a parameter; its name ends at the dot, which leaves "?.a".
  cmd.SetProp(pcParamCheck, true);
  EXPECT_EQ(CommandParamNames(cmd), std::vector<String>{u"new"});
  EXPECT_EQ(cmd.NativeSQL(), u"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW SET ?.a = 1");

  cmd.GetParam(0)->SetValue(u"kept");
  cmd.SetProp(pcParamCheck, true);  // unchanged: no re-parse
  EXPECT_EQ(cmd.GetParam(0)->GetValue().AsString(), u"kept");
}

TEST(CommandParameters, FindDeleteAndAdd) {
  TSqlCommand cmd;
  cmd.SetSQL(u"a = :ID AND b = :Име AND c = :ID");
  // The search ignores case, for Cyrillic letters too, and returns the first of several parameters
  // with the same name.
  EXPECT_EQ(cmd.FindParam(u"id"), cmd.GetParam(0));
  EXPECT_EQ(cmd.FindParam(u"ИМЕ"), cmd.GetParam(1));
  EXPECT_EQ(cmd.FindParam(u"none"), nullptr);
  // Removing the first ID moves the others down: the Cyrillic name is now at 0 and the second ID
  // at 1, which is where the search finds it.
  cmd.DeleteParam(0);
  EXPECT_EQ(cmd.FindParam(u"id"), cmd.GetParam(1));
  // Two descriptors are left, so index 5 is out of range and raises an error instead of being
  // ignored.
  EXPECT_THROW(cmd.DeleteParam(5), Exception);
  TParamDesc* added = cmd.AddParam();
  EXPECT_EQ(cmd.GetParam(cmd.GetParamCount() - 1), added);
  EXPECT_TRUE(added->GetIsBound());
  EXPECT_EQ(added->GetDataType(), 0);
}

TEST(CommandParameters, ValuesNullsAndObjects) {
  TParamDesc p;
  EXPECT_FALSE(p.GetNull());
  // SetValue returns whether the value counts as null: true for Null and for an empty Variant,
  // false for 7.
  EXPECT_TRUE(p.SetValue(Variant::Null()));
  EXPECT_TRUE(p.SetValue(Variant()));
  EXPECT_FALSE(p.SetValue(int32_t(7)));
  EXPECT_FALSE(p.GetNull());
  EXPECT_THROW(p.GetObject(), EAssertionFailed);  // an integer is no object
  // For a plain value, setting the flag also discards the value, so the 7 does not come back
  // later.
  p.SetNull(true);
  EXPECT_TRUE(p.GetNull());
  EXPECT_TRUE(p.GetValue().IsEmpty());

  int blob = 0;
  // The descriptor holds the address itself and hands back the same pointer.
  p.SetObject(&blob);
  EXPECT_EQ(p.GetValue().VarType(), varObject);
  EXPECT_EQ(p.GetObject(), &blob);
  p.SetNull(true);  // the object reference survives the flag
  EXPECT_EQ(p.GetObject(), &blob);
  EXPECT_TRUE(p.GetNull());
  // Unlike the flag, assigning a null value drops the reference, and GetObject then returns a null
  // pointer where the integer above raised an assertion.
  p.SetValue(Variant::Null());
  EXPECT_EQ(p.GetObject(), nullptr);
}

TEST(Command, NumberedPropertiesAndCursor) {
  TSqlCommand cmd;
  Variant v;
  EXPECT_TRUE(cmd.GetProp(pcCanReadParams, v));
  EXPECT_TRUE(v.AsBoolean());
  EXPECT_TRUE(cmd.GetProp(pcIsSelectParams, v));
  EXPECT_FALSE(v.AsBoolean());
  EXPECT_TRUE(cmd.GetProp(pcDescribeParams, v));
  EXPECT_FALSE(v.AsBoolean());
  EXPECT_TRUE(cmd.GetProp(pcExecuting, v));
  EXPECT_FALSE(v.AsBoolean());

  EXPECT_TRUE(cmd.SetProp(pcAutoCommit, true));
  EXPECT_TRUE(cmd.SetProp(pcCompressBlobMode, int32_t(cbClientServer)));
  EXPECT_TRUE(cmd.SetProp(pcQuoteNames, true));
  EXPECT_TRUE(cmd.SetProp(pcEnableBCD, true));
  EXPECT_TRUE(cmd.SetProp(pcEnableFMTBCD, true));
  EXPECT_TRUE(cmd.SetProp(pcCanReadParams, false));
  EXPECT_TRUE(cmd.SetProp(pcStoredProc, true));
  EXPECT_TRUE(cmd.AutoCommit());
  EXPECT_EQ(cmd.CompressBlob(), cbClientServer);
  EXPECT_TRUE(cmd.QuoteNames());
  EXPECT_TRUE(cmd.EnableBCD() && cmd.EnableFMTBCD());
  // A property the command does not know fails an assertion. Setting and reading are separate
  // sets: pcAutoCommit was accepted by SetProp above, yet GetProp refuses it.
  EXPECT_THROW(cmd.SetProp(pcDatabase, u"x"), EAssertionFailed);
  EXPECT_THROW(cmd.GetProp(pcAutoCommit, v), EAssertionFailed);

  cmd.Prepare();
  EXPECT_EQ(cmd.GetCursorState(), csPrepared);
  cmd.Unprepare();
  EXPECT_EQ(cmd.GetCursorState(), csInactive);
  EXPECT_EQ(cmd.GetCursor(), nullptr);
  try {
    cmd.SetCursor(nullptr);
    // FAIL returns from the test instead of throwing, so the handler below sees only the error
    // raised by SetCursor.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Operation is not supported by the database");
  }
}

// A provider that keeps its values in its properties only: the typed reads must take them from
// there, and say so when the property is not given.
class TPropertyCommand : public TSqlCommand {
 public:
  bool GetProp(TLxPropCode prop, Variant& value) override {
    // Returning false leaves value unassigned, which is how a provider says it does not give the
    // property.
    if (!Answers) return false;
    if (prop == pcExecuting) {
      value = Running;
      return true;
    }
    if (prop == pcRowsAffected) {
      value = Rows;
      return true;
    }
    if (prop == pcCanReadParams) {
      value = CanReadParams;
      return true;
    }
    return TSqlCommand::GetProp(prop, value);
  }
  bool Answers = true;
  bool Running = false;
  // Held as a Variant because a provider may report the count as a 32-bit number, a 64-bit number
  // or a text.
  Variant Rows = int32_t(0);
  Variant CanReadParams = false;
};

TEST(Command, TypedReadsGoThroughTheProperties) {
  struct Case {
    const char* name;
    bool answers;
    bool running;
    Variant rows;
  };
  const Case cases[] = {
      {"idle, none touched", true, false, int32_t(0)},
      {"running", true, true, int32_t(0)},
      {"many rows", true, false, int32_t(2000000000)},
      {"rows as a 64-bit value", true, false, int64_t(7)},
      {"rows as text", true, false, String(u"12")},
      {"not answered", false, true, int32_t(5)},
  };
  for (const Case& c : cases) {
    TPropertyCommand cmd;
    cmd.Answers = c.answers;
    cmd.Running = c.running;
    cmd.Rows = c.rows;
    // Both outputs start with values the property will not give, so a read that reports success
    // without writing them is noticed.
    bool running = !c.running;
    int32_t rows = -99;
    EXPECT_EQ(cmd.ReadExecuting(running), c.answers) << c.name;
    EXPECT_EQ(cmd.ReadRowsAffected(rows), c.answers) << c.name;
    // When the property is not given, the read returns false and must leave the caller's variable
    // alone; the caller's own default then stands.
    if (!c.answers) {
      EXPECT_EQ(running, !c.running) << c.name << ": left as it was";
      EXPECT_EQ(rows, -99) << c.name << ": left as it was";
      continue;
    }
    EXPECT_EQ(running, c.running) << c.name;
    // The count is converted to an integer whatever type it came in, so the text "12" arrives as
    // 12.
    EXPECT_EQ(rows, c.rows.AsInteger()) << c.name;
  }
}

TEST(Command, TypedReadOfReadableParametersGoesThroughTheProperty) {
  const struct {
    const char* name;
    bool answers;
    Variant canRead;
  } cases[] = {
      {"readable", true, true},
      {"not readable", true, false},
      {"readable as a number", true, int32_t(1)},
      {"not answered", false, true},
  };
  for (const auto& c : cases) {
    TPropertyCommand cmd;
    cmd.Answers = c.answers;
    cmd.CanReadParams = c.canRead;
    // Starts as the opposite of the expected answer. The number 1 must be read as true, and the
    // unanswered case must leave this starting value.
    bool canRead = !c.canRead.AsBoolean();
    EXPECT_EQ(cmd.ReadCanReadParams(canRead), c.answers) << c.name;
    EXPECT_EQ(canRead, c.answers ? c.canRead.AsBoolean() : !c.canRead.AsBoolean()) << c.name;
  }
}

TEST(Command, ABaseWithoutLexerFailsItsAssertion) {
  // Undoes the override of TSqlCommand, so that the base class's own GetParserClass is the one
  // called.
  struct TNoLexer : TSqlCommand {
    TParserClass GetParserClass() const override { return TLxCommand::GetParserClass(); }
  } cmd;
  // Creating the command is harmless; the assertion comes only when a text has to be scanned.
  EXPECT_THROW(cmd.SetSQL(u"x = :a"), EAssertionFailed);
}

TEST(Command, OwnSqlInformationWithoutConnection) {
  TSqlCommand cmd;
  // With no connection to supply it, the command makes its own SQL information. The second call
  // must return the same object, and that object must use the command's parser class, so that both
  // read SQL by the same rules.
  TSQLInfo* info = cmd.GetSQLInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(cmd.GetSQLInfo(), info);
  EXPECT_EQ(info->ParserClass(), cmd.GetParserClass());
}

}  // namespace

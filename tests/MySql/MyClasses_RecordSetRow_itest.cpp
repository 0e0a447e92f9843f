// Text rows of the private server converted into records through the own-protocol call table:
// the field descriptions, the values as the store reads them back, nulls and zero dates.
#include "MySql/MyClasses_RecordSetRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MySql/MyClasses_RecordSetFields.h"
#include "MySql/MySqlApiDirect.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/TestDb.h"

namespace {

// A store whose fields are the columns of one result.
class ResultStore : public TMemData {
 public:
  // The store keeps a reference to the call table and a bare pointer to the result and frees
  // neither, so the caller must keep both alive while the fields are being built.
  ResultStore(TMySQLAPI& api, PMYSQL_RES result, TMyFieldOptions options)
      : FApi(api), FResult(result), FOptions(options) {}
  // Returns a factory function, not an object; the second pair of parentheses in DetectCommandType
  // calls it. The cast there is valid because this factory makes a TMySQLFieldDesc.
  TFieldDescClass GetFieldDescClass() override { return &TMySQLFieldDesc::Create; }
  // Builds the field list from the open result instead of from a command. The tests call only
  // InitFields before they look fields up, so this has to run within it.
  void DetectCommandType() override {
    for (int i = 0; i < FApi.mysql_num_fields(FResult); ++i) {
      TMYSQL_FIELD column;
      FApi.GetFieldInfo(FResult, i, column, true);
      auto* field = static_cast<TMySQLFieldDesc*>(GetFieldDescClass()());
      FillMySQLFieldDesc(*field, column, MapFieldType(column, FOptions));
      // Column indexes count from 0, whereas the field numbers used for reading values count from
      // 1: the second column has index 1 and field number 2.
      field->SetColumnIndex(static_cast<int16_t>(i));
      Fields().Add(field);
    }
  }

 private:
  TMySQLAPI& FApi;
  PMYSQL_RES FResult;
  TMyFieldOptions FOptions;
};

// Each test gets its own connection, so the temporary tables it creates disappear when TearDown
// closes it.
class MyRecordSetRow : public ::testing::Test {
 protected:
  void SetUp() override {
    const testdb::Settings& db = testdb::Get();
    api.Initialize();
    con = api.mysql_init(nullptr);
    // A successful connect returns the handle it was given, hence the comparison with con. On
    // failure the fatal assertion skips the test body, but TearDown still runs and closes the
    // handle.
    ASSERT_EQ(api.mysql_real_connect(con, db.host.c_str(), db.user.c_str(), db.password.c_str(),
                                     db.database.c_str(), static_cast<int>(db.port), nullptr, 0),
              con)
        << api.mysql_error(con);
    // The inserts below carry raw UTF-8 bytes, so the session must read literals as utf8mb4 before
    // the first of them is sent.
    Exec("SET NAMES utf8mb4");
    // Has to precede the inserts: a strict session that forbids zero dates would refuse the
    // '0000-00-00' values of the second row.
    Exec("SET SESSION sql_mode = ''");
    // All columns except id accept NULL, which the third row needs. The TIMESTAMP says so
    // explicitly, because servers may otherwise make it NOT NULL and store the current time in
    // place of NULL.
    Exec("CREATE TEMPORARY TABLE rs_types (id INT NOT NULL PRIMARY KEY, flag TINYINT(1), "
         "u INT UNSIGNED, big BIGINT, bits BIT(8), d DOUBLE, dt DATETIME(3), ts TIMESTAMP(6) NULL, "
         "tm TIME, dz DATE, name VARCHAR(20), memo TEXT, vb VARBINARY(8)) CHARSET utf8mb4");
    // One row of ordinary values, one of zeros and empty strings, one of NULLs. Some values sit at
    // edges: 4294967295 is the largest unsigned 32-bit number, and -9007199254740993 is -(2^53 +
    // 1), which a double cannot hold, so a detour through floating point would show.
    Exec("INSERT INTO rs_types VALUES (1, 1, 4294967295, -9007199254740993, b'00000101', 1.5e3, "
         "'2007-01-02 03:04:05.678', '2007-01-02 03:04:05.123456', '-12:30:00', '2024-02-29', "
         "'\xD0\x96\xD1\x83\xD0\xBA', 'long \xD0\xB6 text', x'00FF10'),"
         "(2, 0, 0, 0, b'0', 0, '0000-00-00 00:00:00', NULL, '00:00:00', '0000-00-00', '', '', ''),"
         "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  }
  void TearDown() override {
    // The handle is null if SetUp stopped before mysql_init.
    if (con) api.mysql_close(con);
  }
  void Exec(const std::string& sql) {
    // The assertion leaves only this helper; a caller carries on after a failed statement, with
    // the failure recorded. The length is passed explicitly, so the statement need not end at a
    // zero byte.
    ASSERT_EQ(api.mysql_real_query(con, sql.c_str(), static_cast<uint32_t>(sql.size())), 0)
        << api.mysql_error(con);
  }

  // Runs the query, converts every row and hands each record to check (row number from 0).
  template <class Check>
  void ForEachRow(const TMyFieldOptions& options, bool nullForZeroDate, Check check) {
    // The order by id is what lets a check tell the rows apart by number: 0 ordinary, 1 zeros, 2
    // NULLs.
    Exec("SELECT * FROM rs_types ORDER BY id");
    // Rows are streamed from the server, not buffered, so they must be read to the end and the
    // result freed before the connection can take another statement.
    PMYSQL_RES result = api.mysql_use_result(con);
    ASSERT_NE(result, nullptr);
    ResultStore store(api, result, options);
    // Must come before the first AllocRecBuf and RecordSize, since the record layout depends on
    // the fields.
    store.InitFields();
    TMyRowConverter converter(store, api);
    // Has to match the option the fields were mapped with: the mapping chose between one-byte and
    // two-byte text, and the converter writes in that form.
    converter.UseUnicode = options.UseUnicode;
    converter.NullForZeroDate = nullForZeroDate;
    int n = 0;
    for (PMYSQL_ROW row = api.FetchRow(result); row; row = api.FetchRow(result), ++n) {
      uint8_t* rec = store.AllocRecBuf();
      // Clears the buffer so that the conversion starts from zeros and not from whatever the
      // memory held before.
      std::memset(rec, 0, static_cast<size_t>(store.RecordSize()));
      converter.ConvertTextRow(rec, result, row);
      check(store, rec, n);
      // Values such as memos are reached through the record, so they are released while the buffer
      // still exists.
      store.FreeComplexFields(rec, true);
      store.FreeRecBuf(rec);
    }
    // A null row ends the loop on a read error as well as at the end of the data, so the count is
    // what reveals a result cut short.
    EXPECT_EQ(n, 3);
    api.mysql_free_result(result);
  }

  TMySQLAPIDirect& api = MySQLAPIDirect();
  PMYSQL_CON con = nullptr;
};

// Goes from name to field number on each call, so the checks do not depend on column positions.
Variant Value(TData& store, uint8_t* rec, const char16_t* name) {
  return store.GetFieldAsVariant(store.FieldByName(name)->FieldNo(), rec);
}

TEST_F(MyRecordSetRow, ValuesReadBackAsTheServerSentThem) {
  // Both modes must give the same values; only the storage type of the text columns differs.
  for (bool unicode : {false, true}) {
    TMyFieldOptions options;
    options.UseUnicode = unicode;
    ForEachRow(options, true, [&](TData& store, uint8_t* rec, int n) {
      SCOPED_TRACE(unicode ? "Unicode" : "single-byte");
      EXPECT_EQ(store.FieldByName(u"flag")->DataType(), dtBoolean);
      EXPECT_EQ(store.FieldByName(u"name")->DataType(), unicode ? dtWideString : dtString);
      EXPECT_TRUE(static_cast<TMySQLFieldDesc*>(store.FieldByName(u"id"))->IsPrimaryKey());
      if (n == 0) {
        EXPECT_EQ(Value(store, rec, u"id").AsInteger(), 1);
        EXPECT_TRUE(Value(store, rec, u"flag").AsBoolean());
        EXPECT_EQ(Value(store, rec, u"u").AsInt64(), 4294967295LL);
        EXPECT_EQ(Value(store, rec, u"big").AsInt64(), -9007199254740993LL);
        EXPECT_EQ(Value(store, rec, u"bits").AsInt64(), 5);
        EXPECT_EQ(Value(store, rec, u"d").AsDouble(), 1500.0);
        // Date-times are days with a fraction, so 1e-9 is about 86 microseconds, enough for the
        // milliseconds of dt. The check of ts allows only 1e-11, about 0.9 microseconds, so that
        // losing the microsecond digits would fail.
        EXPECT_NEAR(Value(store, rec, u"dt").AsDouble(),
                    EncodeDate(2007, 1, 2) + EncodeTime(3, 4, 5, 678), 1e-9);
        // A TIMESTAMP(6) keeps its microseconds.
        EXPECT_NEAR(Value(store, rec, u"ts").AsDouble(),
                    EncodeDate(2007, 1, 2) + (((3 * 60 + 4) * 60 + 5) * 1e6 + 123456) / 86400e6,
                    1e-11);
        // A negative time is the negated fraction of a day: 12:30 is 0.5 + 0.0208333, so
        // -0.5208333 is expected.
        EXPECT_NEAR(Value(store, rec, u"tm").AsDouble(), -(12 / 24.0 + 30 * 60 / 86400.0), 1e-9);
        EXPECT_EQ(Value(store, rec, u"dz").AsDouble(), EncodeDate(2024, 2, 29));
        EXPECT_EQ(Value(store, rec, u"name").AsString(), u"\u0416\u0443\u043A") << "Cyrillic intact";
        EXPECT_EQ(Value(store, rec, u"memo").AsString(), u"long \u0436 text");
        EXPECT_EQ(store.FieldByName(u"vb")->DataType(), dtString) << "BinaryAsString by default";
      } else if (n == 1) {
        EXPECT_FALSE(Value(store, rec, u"flag").AsBoolean());
        EXPECT_TRUE(Value(store, rec, u"dt").IsNull()) << "zero date with NullForZeroDate";
        EXPECT_TRUE(Value(store, rec, u"dz").IsNull());
        EXPECT_EQ(Value(store, rec, u"tm").AsDouble(), 0.0) << "midnight is a time, not NULL";
        EXPECT_EQ(Value(store, rec, u"name").AsString(), u"");
        // An empty string and NULL both read as empty text, so the null flag is checked on its
        // own.
        EXPECT_FALSE(Value(store, rec, u"name").IsNull());
      } else {
        // The id is left out because it is NOT NULL; the other twelve columns are all NULL in this
        // row.
        for (const char* name : {"flag", "u", "big", "bits", "d", "dt", "ts", "tm", "dz", "name",
                                 "memo", "vb"})
          EXPECT_TRUE(Value(store, rec, S(name).c_str()).IsNull()) << name;
      }
    });
  }
}

TEST_F(MyRecordSetRow, ZeroDatesWithoutNullForZeroDateAreTheFirstDay) {
  ForEachRow(TMyFieldOptions{}, false, [&](TData& store, uint8_t* rec, int n) {
    // Only the second row holds zero dates.
    if (n != 1) return;
    EXPECT_EQ(Value(store, rec, u"dz").AsDouble(), EncodeDate(1, 1, 1));
    EXPECT_EQ(Value(store, rec, u"dt").AsDouble(), EncodeDate(1, 1, 1));
  });
}

// TEXT values of every length around the one-block form a fetched value takes (a UTF-16 unit per
// UTF-8 byte must fit one piece), in every text and compression mode: each reads back as sent,
// grows past its first piece, and a change to it rolls back.
TEST_F(MyRecordSetRow, TextValuesOfEveryLengthReadBackChangeAndRollBack) {
  // Seven two-byte letters and three ASCII characters: 17 bytes in UTF-8 but 10 units in UTF-16,
  // so the two stored sizes differ.
  const std::string cyrillic = "\xD0\xB1\xD0\xB5\xD0\xBB\xD0\xB5\xD1\x88\xD0\xBA\xD0\xB0 12";
  // Six bytes of UTF-8 become four UTF-16 units, as the middle character needs a surrogate pair.
  const std::string astral = "a\xF0\x9F\x98\x80z";  // a character outside the 16-bit plane
  // A UTF-8 byte yields at most one two-byte unit, so a text of up to half the piece capacity fits
  // one piece in either mode. The ASCII texts of this length and one byte more reach that bound
  // exactly and step past it.
  const uint32_t carveLimit = TLxBlobData::DefaultPieceCapacity / 2;  // in UTF-8 bytes
  const std::vector<std::string> texts = {"",
                                          "x",
                                          cyrillic,
                                          astral,
                                          std::string(carveLimit, 'a'),
                                          std::string(carveLimit + 1, 'b'),
                                          std::string(100000, 'c')};
  Exec("CREATE TEMPORARY TABLE rs_texts (id INT NOT NULL PRIMARY KEY, t LONGTEXT) "
       "CHARSET utf8mb4");
  // The id is the index in texts, so with the rows ordered by id the row counter below finds the
  // expected text. The texts contain no quotes or backslashes and can be spliced into the
  // statement as they are.
  for (size_t i = 0; i < texts.size(); ++i)
    Exec("INSERT INTO rs_texts VALUES (" + std::to_string(i) + ", '" + texts[i] + "')");
  // The NULL row takes the next id and so comes last, where n equals texts.size().
  Exec("INSERT INTO rs_texts VALUES (" + std::to_string(texts.size()) + ", NULL)");

  for (bool unicode : {false, true}) {
    for (uint8_t compressMode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(unicode ? "Unicode" : "single-byte") + ", compress mode " +
                   std::to_string(compressMode));
      Exec("SELECT id, t FROM rs_texts ORDER BY id");
      PMYSQL_RES result = api.mysql_use_result(con);
      ASSERT_NE(result, nullptr);
      TMyFieldOptions options;
      options.UseUnicode = unicode;
      // The store is built anew for each combination, because the type of field t, and with it the
      // record layout, follows UseUnicode.
      ResultStore store(api, result, options);
      store.InitFields();
      TMyRowConverter converter(store, api);
      converter.UseUnicode = unicode;
      converter.CompressBlobMode = compressMode;
      size_t n = 0;
      for (PMYSQL_ROW row = api.FetchRow(result); row; row = api.FetchRow(result), ++n) {
        uint8_t* rec = store.AllocRecBuf();
        std::memset(rec, 0, static_cast<size_t>(store.RecordSize()));
        converter.ConvertTextRow(rec, result, row);
        // Field 2 is t; field numbers count from 1.
        TBlob* blob = store.GetBlob(2, rec);
        if (n == texts.size()) {
          EXPECT_TRUE(store.GetNull(2, rec));
          EXPECT_TRUE(blob->IsEmpty());
        } else {
          SCOPED_TRACE("text of " + std::to_string(texts[n].size()) + " bytes");
          const String expected = UTF8ToString(texts[n]);
          EXPECT_FALSE(store.GetNull(2, rec));
          EXPECT_EQ(blob->IsUnicode(), unicode);
          EXPECT_EQ(blob->GetAsWideString(), expected);
          // Grown past its first piece with a rollback copy kept, then rolled back.
          const std::string tail(70000, 'z');
          // The offset is the current size in stored bytes, so this appends. The tail is written
          // as raw bytes: in Unicode mode each pair of them makes one unit, and the even length of
          // 70000 keeps the units whole.
          blob->Write(blob->GetSize(), static_cast<uint32_t>(tail.size()), tail.data());
          // Sizes count stored bytes. The Cyrillic text gives 10 * 2 + 70000 = 70020 with Unicode
          // and 17 + 70000 = 70017 without.
          EXPECT_EQ(blob->GetSize(), (unicode ? expected.size() * 2 : texts[n].size()) +
                                         tail.size());
          blob->Cancel();
          // Comparing the whole text, not just its size, shows that the original content came back
          // too.
          EXPECT_EQ(blob->GetAsWideString(), expected);
        }
        store.FreeComplexFields(rec, true);
        store.FreeRecBuf(rec);
      }
      // One more than the texts, for the NULL row; a stream that broke off early would give fewer.
      EXPECT_EQ(n, texts.size() + 1);
      api.mysql_free_result(result);
    }
  }
}

}  // namespace

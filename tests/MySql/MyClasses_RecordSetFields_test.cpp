/*
 * Feeds hand-made column records through the type mapping and checks the descriptors that come
 * out, so no server is needed. A case starts as a TMYSQL_FIELD with a numeric type, a byte length,
 * flags and a character set. MapFieldType combines it with the options into a mapping, and
 * FillMySQLFieldDesc then writes column and mapping into an empty descriptor. The expectations
 * read only that descriptor, so a wrong value may come from either step. The tests share no state
 * beyond the helpers that build columns and options.
 */
#include "MySql/MyClasses_RecordSetFields.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// The defaults describe an ordinary table column in three-byte utf8 (character set 33). Passing an
// empty table name instead makes a computed column, which the mapping treats differently: 65535
// bytes without a table become a memo, and length 0 becomes an external string of 65530.
TMYSQL_FIELD FieldColumn(uint32_t type, uint32_t length, uint32_t flags = 0, uint32_t charset = 33,
                    const char* table = "t") {
  TMYSQL_FIELD c;
  c.Name = "c";
  c.OrgName = "c_org";
  c.Table = table;
  c.Type = type;
  c.Length = length;
  c.Flags = flags;
  c.CharsetNr = charset;
  return c;
}

// The length and size are separate expectations because they follow different rules: a memo has no
// length but still takes 4 bytes in the record.
struct TFieldsCase {
  const char* what;
  TMYSQL_FIELD column;
  TMyFieldOptions options;
  TDataTypeCode dataType;
  uint16_t length;  // of the descriptor; 0 where it is not set
  int32_t size;     // bytes in the record
};

// Starts from default options on each call, so a case differs from the defaults only in what its
// lambda sets. The parameter is a plain function pointer, so the lambda cannot capture anything.
TMyFieldOptions With(void (*change)(TMyFieldOptions&)) {
  TMyFieldOptions o;
  change(o);
  return o;
}

TEST(MyRecordSetFields, ColumnsMapToTypesAndLayouts) {
  const TMyFieldOptions plain;
  const TMyFieldOptions unicode = With([](TMyFieldOptions& o) { o.UseUnicode = true; });
  const TMyFieldOptions noBoolean = With([](TMyFieldOptions& o) { o.EnableBoolean = false; });
  const TMyFieldOptions optimized = With([](TMyFieldOptions& o) { o.OptimizedBigInt = true; });
  const TMyFieldOptions shortStrings = With([](TMyFieldOptions& o) { o.LongStrings = false; });
  const TMyFieldOptions noFlat = With([](TMyFieldOptions& o) { o.FlatBuffers = false; });
  const TMyFieldOptions asString = With([](TMyFieldOptions& o) { o.FieldsAsString = true; });
  const TMyFieldOptions bytes = With([](TMyFieldOptions& o) { o.BinaryAsString = false; });
  // Lengths go in as bytes. A utf8 VARCHAR(10) arrives as 30: with Unicode that is 30 / 3 = 10
  // units and (10 + 1) * 2 = 22 bytes in the record, without it 30 bytes plus a terminator, 31.
  // Memo, blob and external types take 4 bytes in the record whatever their length, as VARCHAR(40)
  // without FlatBuffers shows.
  const std::vector<TFieldsCase> cases = {
      {"TINYINT(1) is Boolean", FieldColumn(1, 1), plain, dtBoolean, 1, 2},
      {"TINYINT(1) without EnableBoolean", FieldColumn(1, 1), noBoolean, dtInt8, 1, 2},
      {"TINYINT(1) UNSIGNED without EnableBoolean", FieldColumn(1, 1, MyUnsignedFlag), noBoolean,
       dtWord, 1, 2},
      {"INT UNSIGNED", FieldColumn(3, 10, MyUnsignedFlag), plain, dtUInt32, 10, 4},
      {"BIGINT(11) optimized", FieldColumn(8, 11), optimized, dtInteger, 11, 4},
      {"BIGINT(20) optimized", FieldColumn(8, 20), optimized, dtLargeint, 20, 8},
      {"BIT(64)", FieldColumn(16, 64), plain, dtLargeint, 64, 8},
      {"utf8 VARCHAR(10) Unicode", FieldColumn(253, 30), unicode, dtWideString, 10, 22},
      {"utf8 VARCHAR(10) single-byte", FieldColumn(253, 30), plain, dtString, 30, 31},
      {"group concatenation", FieldColumn(253, 65535, 0, 33, ""), plain, dtMemo, 0, 4},
      {"VARCHAR(300) without LongStrings", FieldColumn(253, 300), shortStrings, dtMemo, 0, 4},
      {"VARCHAR(40) without FlatBuffers", FieldColumn(253, 40), noFlat, dtExtString, 40, 4},
      {"empty computed string", FieldColumn(253, 0, 0, 33, ""), plain, dtExtString, 65530, 4},
      {"CHAR(4) BINARY as bytes", FieldColumn(254, 4, MyBinaryFlag, 63), bytes, dtBytes, 4, 5},
      {"VARBINARY(8) as bytes", FieldColumn(253, 8, MyBinaryFlag, 63), bytes, dtVarBytes, 8, 10},
      {"VARBINARY(40) without FlatBuffers", FieldColumn(253, 40, MyBinaryFlag, 63),
       With([](TMyFieldOptions& o) { o.BinaryAsString = false; o.FlatBuffers = false; }),
       dtExtVarBytes, 40, 4},
      {"VARBINARY(8) as string with Unicode", FieldColumn(253, 8, MyBinaryFlag, 63), unicode, dtString,
       8, 9},
      {"TEXT Unicode", FieldColumn(252, 65535), unicode, dtWideMemo, 0, 4},
      {"BLOB", FieldColumn(252, 65535, MyBinaryFlag, 63), plain, dtBlob, 0, 4},
      {"DATETIME(6)", FieldColumn(12, 26), plain, dtDateTime, 26, 8},
      {"TIME", FieldColumn(11, 10), plain, dtTime, 10, 8},
      {"DOUBLE as text", FieldColumn(5, 22), asString, dtString, 34, 35},  // its longest text
      {"BLOB stays a blob as text", FieldColumn(252, 65535, MyBinaryFlag, 63), asString, dtBlob, 0, 4},
      {"DECIMAL(10,2) FMTBCD", FieldColumn(246, 12),
       With([](TMyFieldOptions& o) { o.EnableFMTBCD = true; }), dtFMTBCD, 12, 34},
  };
  for (const TFieldsCase& c : cases) {
    // The same options decide type, length and size together, so the mapping is made once and
    // passed on whole.
    const TMyFieldMapping m = MapFieldType(c.column, c.options);
    TMySQLFieldDesc field;
    FillMySQLFieldDesc(field, c.column, m);
    // These are EXPECT checks, so one wrong case does not hide those after it; the case text tells
    // which one failed.
    EXPECT_EQ(field.DataType(), c.dataType) << c.what;
    EXPECT_EQ(field.Length(), c.length) << c.what;
    EXPECT_EQ(field.Size(), c.size) << c.what;
  }
}

TEST(MyRecordSetFields, FlagsAndNames) {
  // Combines three flags on one column to show that they are read independently; the
  // auto-increment flag overrides NOT NULL when Required is worked out.
  TMYSQL_FIELD id = FieldColumn(3, 11, MyNotNullFlag | MyPriKeyFlag | MyAutoIncrementFlag);
  TMySQLFieldDesc field;
  FillMySQLFieldDesc(field, id, MapFieldType(id, {}));
  EXPECT_EQ(field.Name(), u"c");
  EXPECT_EQ(field.SourceName(), u"c_org");
  EXPECT_TRUE(field.IsKey());
  EXPECT_TRUE(field.IsPrimaryKey());
  EXPECT_TRUE(field.IsAutoIncrement());
  EXPECT_FALSE(field.Required()) << "an auto-increment column may be left empty";

  // A non-unique key part counts as a key but not as the primary key, and NOT NULL alone is enough
  // to make the column required.
  TMYSQL_FIELD name = FieldColumn(253, 30, MyNotNullFlag | MyMultipleKeyFlag);
  // Two UTF-8 bytes per letter must become one UTF-16 unit: D0 98 gives U+0418. A byte-by-byte
  // copy would give six units instead of three.
  name.Name = "\xD0\x98\xD0\xBC\xD1\x8F";  // Cyrillic
  TMySQLFieldDesc nameField;
  FillMySQLFieldDesc(nameField, name, MapFieldType(name, {}));
  EXPECT_EQ(nameField.Name(), u"\u0418\u043C\u044F");
  EXPECT_TRUE(nameField.Required());
  EXPECT_TRUE(nameField.IsKey());
  EXPECT_FALSE(nameField.IsPrimaryKey());

  TMYSQL_FIELD stamp = FieldColumn(7, 19, MyNotNullFlag | MyTimestampFlag);
  TMySQLFieldDesc stampField;
  FillMySQLFieldDesc(stampField, stamp, MapFieldType(stamp, {}));
  EXPECT_FALSE(stampField.Required()) << "the server fills a TIMESTAMP";
  EXPECT_TRUE(stampField.IsAutoUpdateTimestamp());
  EXPECT_EQ(stampField.MySQLType(), 7u);

  // Type 6 is the protocol's NULL type, which a bare SELECT NULL yields. No table column stands
  // behind it, so the field must be read-only.
  TMYSQL_FIELD null = FieldColumn(6, 0);
  TMySQLFieldDesc nullField;
  FillMySQLFieldDesc(nullField, null, MapFieldType(null, {}));
  EXPECT_TRUE(nullField.ReadOnly());

  // A type code the mapping does not know must raise an assertion instead of falling back to some
  // default type.
  EXPECT_THROW(MapFieldType(FieldColumn(100, 4), {}), EAssertionFailed);
}

// A text column's declared length: the characters of a CHAR or VARCHAR (the server's byte
// length over the character set's longest character), the bytes of a TEXT, whether the server
// reports them times the longest character or not; a binary or non-text column has none.
TEST(MyRecordSetFields, TextColumnsKnowTheirDeclaredLength) {
  struct TCase {
    const char* what;
    TMYSQL_FIELD column;
    // Zero stands for a column with no declared text length, as for binary and numeric columns.
    uint32_t charLength;
  };
  TMyFieldOptions unicode;
  unicode.UseUnicode = true;
  // The divisor comes from the collation number: 80 / 4 = 20 for 45 and 2304, 60 / 3 = 20 for 33,
  // 40 / 2 = 20 for 35. For TEXT, 262140 / 4 gives 65535, but a reported 65535 must stay as it is
  // and not be divided again. LONGTEXT is already at the 32-bit maximum and also stays unchanged.
  const std::vector<TCase> cases{
      {"VARCHAR(20) utf8mb4_general_ci", FieldColumn(253, 80, 0, 45), 20},
      {"VARCHAR(20) utf8mb4_uca1400_ai_ci", FieldColumn(253, 80, 0, 2304), 20},
      {"CHAR(20) utf8mb3", FieldColumn(254, 60, 0, 33), 20},
      {"VARCHAR(20) latin1", FieldColumn(253, 20, 0, 8), 20},
      {"VARCHAR(20) ucs2", FieldColumn(253, 40, 0, 35), 20},
      {"VARCHAR(20) utf16", FieldColumn(253, 80, 0, 54), 20},
      {"TEXT utf8mb4 as 65535 bytes", FieldColumn(252, 65535, 0, 45), 65535},
      {"TEXT utf8mb4 as 65535 characters of four bytes", FieldColumn(252, 262140, 0, 45), 65535},
      {"TINYTEXT utf8mb3 as 255 characters of three bytes", FieldColumn(252, 765, 0, 33), 255},
      {"MEDIUMTEXT latin1", FieldColumn(250, 16777215, 0, 8), 16777215},
      {"LONGTEXT utf8mb4", FieldColumn(251, 4294967295u, 0, 45), 4294967295u},
      {"VARBINARY(20)", FieldColumn(253, 20, MyBinaryFlag, 63), 0},
      {"BLOB", FieldColumn(252, 65535, MyBinaryFlag, 63), 0},
      {"INT", FieldColumn(3, 11, 0, 63), 0},
  };
  for (const TCase& c : cases) {
    TMySQLFieldDesc field;
    FillMySQLFieldDesc(field, c.column, MapFieldType(c.column, unicode));
    EXPECT_EQ(field.CharLength(), c.charLength) << c.what;
  }
}

}  // namespace

// The statement writer writes the literals of the values a post carries from the value as it is
// kept and hands every other value to AppendMySQLLiteral. Whatever route a value takes, the bytes
// must be the ones AppendMySQLLiteral writes, and a value it refuses must be refused alike.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "Common/CLRClasses.h"
#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_Literals.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Owns a blob for the length of a test.
struct TWriterBlobRef {
  explicit TWriterBlobRef(TBlob* b) : blob(b) {}
  ~TWriterBlobRef() { blob->Free(); }
  TWriterBlobRef(const TWriterBlobRef&) = delete;
  TWriterBlobRef& operator=(const TWriterBlobRef&) = delete;
  Variant AsVariant() const { return Variant::FromObject(static_cast<TSharedObject*>(blob)); }
  TBlob* blob;
};

struct Mode {
  const char* charset;
  bool backslashes;
  bool compress;
};

// What a route wrote after the text already there, or the kind of error it raised.
template <typename Write>
std::string Outcome(Write write) {
  AnsiString out("\0\0\0\0\x03", 5);  // a packet's header room, which must stay as it is
  try {
    write(out);
  } catch (const std::exception& e) {
    return std::string("raises ") + typeid(e).name();
  }
  EXPECT_EQ(out.substr(0, 5), AnsiString("\0\0\0\0\x03", 5));
  return out.substr(5);
}

std::string ViaLiteral(TDataTypeCode type, const Variant& value, bool isNull, const Mode& m) {
  return Outcome([&](AnsiString& out) {
    out += "a=";
    AppendMySQLLiteral(out, type, value, m.charset, m.backslashes, m.compress, isNull);
    out += ";";
  });
}

std::string ViaWriter(TDataTypeCode type, const Variant& value, bool isNull, const Mode& m,
                      size_t expected) {
  return Outcome([&](AnsiString& out) {
    const AnsiString charset(m.charset);
    TStatementWriter writer(out, expected, charset, m.backslashes, m.compress);
    writer.Text("a=");
    writer.Literal(type, value, isNull);
    writer.Text(";");
  });
}

const TDataTypeCode kEveryType[] = {
    dtUnknown,  dtString,  dtSmallint,     dtInteger,       dtFloat,  dtDate,    dtTime,
    dtDateTime, dtWord,    dtBoolean,      dtLargeint,      dtCurrency, dtBlob,  dtMemo,
    dtVariant,  dtExtString, dtBytes,      dtVarBytes,      dtExtVarBytes, dtInt8, dtWideString,
    dtExtWideString, dtBCD, dtFMTBCD,      dtGuid,          dtWideMemo, dtSQLTimeStamp, dtUInt32,
};

const Mode kModes[] = {
    {"utf8", true, false}, {"utf8", false, false}, {"sjis", true, false},
    {"sjis", false, false}, {"utf8", true, true},
};

// Every value kind against every type and mode: whole numbers at their edges, doubles whole and
// not, dates at the zero date, before day 1, past year 9999 and past the short decoding, text of
// every kind and blobs of every kind and form (plain, packed, in several pieces, without a store).
TEST(MySQLStatementWriter, EveryKindAndValueWritesWhatTheLiteralWriterWrites) {
  const String hostile = String(u"O'Neil\\ \"x\"\r\n\x1a ") + String(1, u'\0') + u" Донација 😀";
  const AnsiString hostileBytes = UTF8Encode(hostile);
  std::vector<TWriterBlobRef*> blobs;
  auto blob = [&](TBlob* b) {
    blobs.push_back(new TWriterBlobRef(b));
    return b;
  };
  blob(new TBlob(true))->SetAsWideString(hostile);
  blob(new TBlob(false))->SetAsAnsiString(hostileBytes);
  blob(new TBlob(true))->SetAsWideString(u"Донација");
  blob(new TBlob(true))->SetAsWideString(u"");
  blob(new TBlob(false));  // no store yet
  blob(new TCompressedBlob(true))->SetAsWideString(u"Донација");
  blob(new TCompressedBlob(false))->SetAsAnsiString(hostileBytes);
  blob(new TBlob(false))->SetAsAnsiString(AnsiString(300, 'a'));  // packed when blobs are
  TBlob* packed = blob(new TCompressedBlob(true));
  packed->SetAsWideString(String(200, u'ж') + hostile);
  ASSERT_TRUE(static_cast<TCompressedBlob*>(packed)->SetCompressed(true));
  // The general route joins a blob's pieces: they are made again before every write.
  TBlob* pieces = blob(new TBlob(true));
  pieces->Store()->SetPieceCapacity(6);
  auto scatter = [&] {
    pieces->Clear();
    pieces->SetAsWideString(hostile);
    return pieces->GetFirstPiece()->Next != nullptr;
  };
  TBlob* odd = blob(new TBlob(true));
  odd->SetAsAnsiString("abc");  // an odd number of bytes in a Unicode blob

  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Variant> values = {
      Variant(),
      Variant::Null(),
      int32_t(-7),
      int16_t(-32768),
      int8_t(1),
      uint16_t(65535),
      uint32_t(4294967295u),
      int64_t(INT64_MIN),
      int64_t(INT64_MAX),
      uint64_t(UINT64_MAX),
      true,
      100.0,
      2599.0,
      -42.0,
      0.5,
      -0.0,
      999999999999999.0,
      1e15,
      123456789012345678.0,
      nan,
      std::numeric_limits<double>::infinity(),
      Currency::FromDouble(12.3456),
      Variant::FromDate(EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0)),
      Variant::FromDate(MyZeroDate),
      Variant::FromDate(-1.25),
      Variant::FromDate(-700000.5),
      Variant::FromDate(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999) + 0.9 / 86400000),
      Variant::FromDate(6e7 + 0.125),
      Variant::FromDate(nan),
      VarSQLTimeStampCreate(EncodeDate(2024, 2, 29) + 0.5),
      VarFMTBcdCreate(StrToBcd(u"-1234567.125")),
      Variant(hostile),
      Variant::FromOleStr(u"Скопје"),
      Variant(hostileBytes),
      Variant(u"42"),
      Variant(u"2026-12-10 09:30:00"),
      Variant(TBytes(hostileBytes.begin(), hostileBytes.end())),
  };
  for (TWriterBlobRef* b : blobs) values.push_back(b->AsVariant());

  int compared = 0;
  for (const Mode& mode : kModes) {
    for (TDataTypeCode type : kEveryType) {
      for (size_t v = 0; v < values.size(); ++v) {
        for (bool isNull : {false, true}) {
          ASSERT_TRUE(scatter());
          const std::string expected = ViaLiteral(type, values[v], isNull, mode);
          // Room for everything at once, and none at all, so that every value also grows it.
          for (size_t room : {size_t{4096}, size_t{0}})
            if (scatter())
                EXPECT_EQ(ViaWriter(type, values[v], isNull, mode, room), expected)
                  << "type " << type << ", value " << v << ", null " << isNull << ", charset "
                  << mode.charset << ", backslashes " << mode.backslashes << ", compress "
                  << mode.compress << ", room " << room;
            else
              ADD_FAILURE() << "the blob stayed in one piece";
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
  for (TWriterBlobRef* b : blobs) delete b;
}

// A statement of many pieces and values: the text between the literals arrives whole whatever
// its length (none, short, across a growth of the room), after a value that takes the general
// route as after one written in place, and long values grow the room as they need.
TEST(MySQLStatementWriter, TextBetweenLiteralsArrivesWholeWhateverTheRoom) {
  TWriterBlobRef longText(new TBlob(true));
  longText.blob->SetAsWideString(String(50000, u'ѓ') + u"'");
  TWriterBlobRef bytes(new TBlob(false));
  bytes.blob->SetAsAnsiString(AnsiString(3000, '\\'));
  struct Value {
    TDataTypeCode type;
    Variant value;
  };
  const Value values[] = {
      {dtInteger, int32_t(1)},
      {dtTime, Variant::FromDate(-1.5 / 24)},  // the general route
      {dtDateTime, Variant::FromDate(EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0))},
      {dtWideMemo, longText.AsVariant()},
      {dtFloat, 0.25},  // the general route
      {dtBlob, bytes.AsVariant()},
      {dtWideString, u"Донација"},  // the general route
      {dtDate, Variant::FromDate(EncodeDate(1850, 7, 1))},
  };
  const AnsiString utf8("utf8");
  std::string texts[9];
  for (size_t i = 0; i < 9; ++i)
    texts[i] = std::string(i * 5 % 23, static_cast<char>('a' + i)) + (i % 3 == 0 ? "" : ", ");
  for (bool backslashes : {true, false}) {
    for (size_t room : {size_t{0}, size_t{7}, size_t{64}, size_t{1 << 20}}) {
      AnsiString expected("head");
      AnsiString written("head");
      {
        TStatementWriter writer(written, room, utf8, backslashes, false);
        for (size_t i = 0; i < 8; ++i) {
          writer.Text(texts[i]);
          expected += texts[i];
          writer.Literal(values[i].type, values[i].value, false);
          AppendMySQLLiteral(expected, values[i].type, values[i].value, utf8, backslashes, false,
                             false);
        }
        writer.Text(texts[8]);
        expected += texts[8];
      }
      EXPECT_EQ(written.size(), expected.size()) << room;
      EXPECT_TRUE(written == expected) << "room " << room << ", backslashes " << backslashes;
    }
  }
}

// A refused value leaves the text as written up to it, with no room after it, whether it was
// refused on the writer's own route or on the general one.
TEST(MySQLStatementWriter, RefusedValueLeavesTheTextWrittenSoFar) {
  struct Case {
    TDataTypeCode type;
    Variant value;
  };
  const Case refused[] = {
      {dtLargeint, uint64_t(UINT64_MAX)},
      {dtTime, u"not a time"},
  };
  const AnsiString utf8("utf8");
  for (const Case& c : refused) {
    for (size_t room : {size_t{0}, size_t{256}}) {
      AnsiString out("head");
      EXPECT_ANY_THROW({
        TStatementWriter writer(out, room, utf8, true, false);
        writer.Text("INSERT INTO t VALUES (");
        writer.Literal(dtInteger, int32_t(5), false);
        writer.Text(", ");
        writer.Literal(c.type, c.value, false);
      });
      EXPECT_EQ(out, "headINSERT INTO t VALUES (5, ") << c.type << ", room " << room;
    }
  }
}

// Every pair of date values and kinds, in one statement and in the next one, reads as the
// literal writer writes each, whatever went before.
TEST(MySQLStatementWriter, DatesInAndAcrossStatementsWriteWhatTheLiteralWriterWrites) {
  const Variant dates[] = {
      Variant::FromDate(EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0)),
      Variant::FromDate(EncodeDate(2026, 12, 10) + EncodeTime(9, 30, 0, 0) + 0.4 / 86400000),
      Variant::FromDate(EncodeDate(2026, 12, 10)),
      Variant::FromDate(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999)),
      Variant::FromDate(6e7 + 0.125),  // past year 9999: a longer literal
      Variant::FromDate(-0.0),
      Variant::FromDate(0.0),
      Variant::FromDate(-1.25),
      Variant::FromDate(MyZeroDate),
      Variant::Null(),
      VarSQLTimeStampCreate(EncodeDate(2024, 2, 29) + 0.5),
  };
  const TDataTypeCode kinds[] = {dtDateTime, dtDate};
  const AnsiString utf8("utf8");
  for (size_t i = 0; i < std::size(dates); ++i) {
    for (TDataTypeCode firstKind : kinds) {
      for (size_t j = 0; j < std::size(dates); ++j) {
        for (TDataTypeCode secondKind : kinds) {
          const Variant& first = dates[i];
          const Variant& second = dates[j];
          AnsiString expected;
          for (int statement = 0; statement < 2; ++statement) {
            AppendMySQLLiteral(expected, firstKind, first, utf8, true, false, false);
            expected += ",";
            AppendMySQLLiteral(expected, secondKind, second, utf8, true, false, false);
            expected += ";";
          }
          AnsiString written;
          for (int statement = 0; statement < 2; ++statement) {
            TStatementWriter writer(written, 0, utf8, true, false);
            writer.Literal(firstKind, first, false);
            writer.Text(",");
            writer.Literal(secondKind, second, false);
            writer.Text(";");
          }
          EXPECT_EQ(written, expected) << "date " << i << " as " << firstKind << ", date " << j
                                       << " as " << secondKind;
        }
      }
    }
  }
}

}  // namespace

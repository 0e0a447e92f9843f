// Prepared statements: the prepare reply and the execute packet as byte tables, then the statement
// against the fake server (what goes on the wire, malformed replies, the packet-size refusal, a
// session that goes away under its statements) and the own back end's statement slots.
#include "MySql/MySqlStmt.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

#include "Common/LxAccess_Command.h"
#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_Command.h"
#include "MySql/MyClasses_Connection.h"
#include "MySql/MySqlApiDirect.h"
#include "MySql/MySqlErrors.h"
#include "MySql/MySqlResultSet.h"
#include "MySql/MySqlSession.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/support/FakePackets.h"

namespace {

using fake::B;
using fake::Bytes;
using fake::Cat;
using namespace mysqlstmt;

// Gives the number of the EMySqlException that f throws, or 0 if it returns normally. Other
// exception types pass through, so an assertion failure is never mistaken for a server or client
// error.
template <class F>
int32_t ErrorOf(F f) {
  try {
    f();
  } catch (const EMySqlException& e) {
    return e.ErrorCode();
  }
  return 0;
}

// Each cast keeps the low eight bits, so 5 becomes 05 00 00 00, the byte order of the wire.
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// ---- the prepare reply ----

TEST(PrepareReply, CountsAndIdAreReadAndShortOrForeignPacketsAreMalformed) {
  // The fixed part is a zero byte, a 4-byte statement id, a 2-byte column count and a 2-byte
  // parameter count, each low byte first: 42, 3 and 2 here.
  const Bytes ok = {0x00, 0x2A, 0, 0, 0, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
  TPrepareOk reply = DecodePrepareOk(ok.data(), ok.size());
  EXPECT_EQ(reply.StatementId, 42u);
  EXPECT_EQ(reply.FieldCount, 3);
  EXPECT_EQ(reply.ParamCount, 2);
  // The fixed part is 1 + 4 + 2 + 2 = 9 bytes, so each length from 0 to 8 must be refused before a
  // missing byte is read.
  for (size_t cut = 0; cut < 9; ++cut)
    EXPECT_EQ(ErrorOf([&] { DecodePrepareOk(ok.data(), cut); }), 2027) << cut;
  Bytes foreign = ok;
  // A first byte other than 0 means the packet is not a prepare reply, even when its length fits.
  foreign[0] = 0x01;
  EXPECT_EQ(ErrorOf([&] { DecodePrepareOk(foreign.data(), foreign.size()); }), 2027);
}

// The reply a fuzzer found (after its control byte 06): 0xFFFF columns, then a length marker
// 0xFF where the optional count should be. A cut-off 8-byte count there is the same fault.
const Bytes kInvalidCountReply = {0x00, 0xC0, 0xC0, 0xC0, 0xC0, 0xFF, 0xFF, 0xFF, 0x00, 0xFF};

TEST(PrepareReply, AnInvalidOrCutOffLengthMarkerIsMalformed) {
  EXPECT_EQ(ErrorOf([&] { DecodePrepareOk(kInvalidCountReply.data(), kInvalidCountReply.size()); }),
            2027);
  // 0xFE announces an eight-byte number, but three bytes follow. The column count is 1 because the
  // number is read for statements that have columns.
  const Bytes cutEightBytes = {0x00, 1, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0xFE, 1, 2, 3};
  EXPECT_EQ(ErrorOf([&] { DecodePrepareOk(cutEightBytes.data(), cutEightBytes.size()); }), 2027);
}

// ---- parameter values ----

struct ValueCase {
  const char* name;
  TDataTypeCode dataType;
  Variant value;
  // The type code as the execute packet carries it. The high bit 0x8000 marks an unsigned value,
  // so 0x8003 is type 3 unsigned.
  uint16_t type;
  // The expected bytes include the length prefix of the types that have one.
  Bytes bytes;
};

// A blob the test holds one reference to; Release gives it back.
struct HeldBlob {
  TBlob* blob;
  explicit HeldBlob(TBlob* b) : blob(b) {}
  ~HeldBlob() { TSharedObject::Release(blob); }
  Variant Value() const { return Variant::FromObject(static_cast<TSharedObject*>(blob)); }
};

TEST(ParamValues, EveryDataTypeHasItsTypeAndBinaryForm) {
  // The explicit length of 8 keeps the zero byte inside the text; without it the string would end
  // after the c.
  const std::string withNul("a'b\\c\0d\"", 8);
  const std::string cyrillic = "\xD0\x96\xD1\x83\xD0\xBA";  // Жук
  TBytes raw = {0x00, 0xFF, 0x27, 0x5C};
  // One microsecond as a fraction of a day: 24 x 60 x 60 x 1,000,000 = 86,400,000,000. EncodeTime
  // goes down to milliseconds, so finer values are made by adding multiples of this.
  const double us = 1.0 / 86400000000.0;
  TDateTime dt = 0, d = 0;
  ASSERT_TRUE(TryEncodeDate(2008, 3, 1, d));
  // The 250 ms are sent as 250,000 microseconds, 0x3D090, and so appear as 90 D0 03 00 in the
  // expected bytes.
  dt = d + EncodeTime(12, 30, 45, 250);
  // The two holders are declared before the table, so their blobs outlive the variants in it that
  // refer to them.
  HeldBlob plain(new TCompressedBlob(false));
  plain.blob->Write(0, 60, std::string(60, 'x').data());
  HeldBlob wide(new TBlob(true));
  // Six UTF-16 units become nine UTF-8 bytes: two for each of the three letters and one each for
  // the zero, the quote and the backslash.
  wide.blob->SetAsWideString(String(u"Жук\u0000'\\", 6));
  // Dates begin with a length of 0, 4 or 11, then year, month and day; 2008 is 0x07D8. Times begin
  // with 12, a sign byte and a 4-byte day count, so 100 hours are 4 days and 4 hours. Rounding
  // happens before the split into parts: 1:02:03.9999996 goes as 1:02:04, never as a full million
  // of microseconds. Past 2^16 days a time keeps whole milliseconds, so 1.4 ms goes as 1000
  // microseconds.
  const ValueCase cases[] = {
      {"tiny", dtInt8, Variant(int32_t{-1}), 1, {0xFF}},
      {"boolean", dtBoolean, Variant(true), 1, {0x01}},
      {"short", dtSmallint, Variant(int32_t{-300}), 2, {0xD4, 0xFE}},
      {"long", dtInteger, Variant(int32_t{-2}), 3, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"word", dtWord, Variant(int32_t{65535}), 3, {0xFF, 0xFF, 0, 0}},
      {"unsigned long keeps its top bit", dtUInt32, Variant(uint32_t{4294967295u}), 0x8003,
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"longlong", dtLargeint, Variant(int64_t{-9223372036854775807LL - 1}), 8,
       {0, 0, 0, 0, 0, 0, 0, 0x80}},
      {"double", dtFloat, Variant(1.5), 5, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"date", dtDate, Variant::FromDate(d), 10, {4, 0xD8, 0x07, 3, 1}},
      {"date-time with milliseconds", dtDateTime, Variant::FromDate(dt), 12,
       {11, 0xD8, 0x07, 3, 1, 12, 30, 45, 0x90, 0xD0, 0x03, 0x00}},
      {"zero date", dtDateTime, Variant::FromDate(-693593.0), 12, {0}},
      {"date-time with microseconds", dtDateTime,
       Variant::FromDate(d + EncodeTime(12, 30, 45, 654) + 321 * us), 12,
       {11, 0xD8, 0x07, 3, 1, 12, 30, 45, 0xF1, 0xFB, 0x09, 0x00}},
      {"date-time rounding up to midnight", dtDateTime,
       Variant::FromDate(std::nextafter(EncodeDate(1950, 1, 2), 0.0)), 12,
       {11, 0x9E, 0x07, 1, 2, 0, 0, 0, 0, 0, 0, 0}},
      {"time past a day", dtTime, Variant::FromDate(100.0 / 24), 11,
       {12, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0}},
      {"negative time", dtTime, Variant::FromDate(-(12.5 / 24)), 11,
       {12, 1, 0, 0, 0, 0, 12, 30, 0, 0, 0, 0, 0}},
      {"negative time with microseconds", dtTime,
       Variant::FromDate(-(EncodeTime(0, 0, 1, 0) + 5 * us)), 11,
       {12, 1, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0}},
      {"time rounding up to a whole second", dtTime,
       Variant::FromDate(EncodeTime(1, 2, 3, 999) + 999.6 * us), 11,
       {12, 0, 0, 0, 0, 0, 1, 2, 4, 0, 0, 0, 0}},
      {"time past 2^16 days keeps milliseconds", dtTime,
       Variant::FromDate(70000 + 1.4 / MSecsPerDay), 11,
       {12, 0, 0x70, 0x11, 0x01, 0, 0, 0, 0, 0xE8, 0x03, 0, 0}},
      {"time of the most days", dtTime, Variant::FromDate(4294967295.0), 11,
       {12, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0}},
      {"decimal", dtBCD, Variant(Currency::FromDouble(1.5)), 253, Cat({{3}, B("1.5")})},
      {"bcd", dtFMTBCD, Variant(StrToBcd(u"-12.345")), 253, Cat({{7}, B("-12.345")})},
      {"text untouched", dtString, Variant(AnsiString(withNul)), 253, Cat({{8}, B(withNul)})},
      {"wide text as UTF-8", dtWideString, Variant(String(u"Жук")), 253, Cat({{6}, B(cyrillic)})},
      {"byte array", dtVarBytes, Variant(raw), 253, {4, 0x00, 0xFF, 0x27, 0x5C}},
      {"compressed blob read plain", dtBlob, plain.Value(), 253,
       Cat({{60}, B(std::string(60, 'x'))})},
      {"wide memo as UTF-8", dtWideMemo, wide.Value(), 253,
       Cat({{9}, B(cyrillic), Bytes{0, '\'', '\\'}})},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParamTypeOf(c.dataType), c.type);
    // AppendParamValue adds to the end of the buffer, so each case needs an empty one.
    TBytes out;
    AppendParamValue(out, c.dataType, c.value);
    EXPECT_EQ(Bytes(out.begin(), out.end()), c.bytes);
  }
  // A compressed blob is sent as its plain content even when it holds it compressed.
  auto* compressed = new TCompressedBlob(false);
  const std::string long_(500, 'q');
  compressed->Write(0, 500, long_.data());
  // Without this check the test would prove nothing if the blob had stayed uncompressed.
  ASSERT_TRUE(compressed->SetCompressed(true));
  TBytes out;
  AppendParamValue(out, dtBlob, Variant::FromObject(static_cast<TSharedObject*>(compressed)));
  // Lengths up to 250 fit in one byte; 500 needs a marker byte and two bytes of length, which
  // makes the prefix 3 bytes long.
  EXPECT_EQ(out.size(), 3u + 500u);
  EXPECT_EQ(std::string(out.begin() + 3, out.end()), long_);
  // The raw pointer still owns the reference from new and, unlike the blobs above, has no HeldBlob
  // to give it back.
  TSharedObject::Release(compressed);
}

TEST(ParamValues, DecimalsGoWithAPointWhateverTheLocale) {
  // The format settings are shared state, so they are saved first and put back before the check,
  // where a failing comparison can no longer leave the comma in place.
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  TBytes out;
  AppendParamValue(out, dtBCD, Variant(Currency::FromDouble(1.5)));
  FormatSettings() = saved;
  // Skips the length byte in front of the text.
  EXPECT_EQ(std::string(out.begin() + 1, out.end()), "1.5");
}

TEST(ParamValues, ADataTypeWithoutABinaryFormIsAnInternalFault) {
  // A data type with no wire form is a programming error, so both functions raise an assertion
  // instead of a MySQL error number.
  EXPECT_THROW(ParamTypeOf(dtVariant), EAssertionFailed);
  TBytes out;
  EXPECT_THROW(AppendParamValue(out, dtVariant, Variant(1)), EAssertionFailed);
}

// ---- the execute packet ----

TEST(ExecutePacket, BitmapFlagTypesAndValuesFollowTheParameters) {
  // The parameters refer to these variants by address, so the variants must live as long as the
  // list. A NULL parameter needs no value and has a null pointer.
  const Variant one(int32_t{1}), text(AnsiString("ab"));
  std::vector<TExecuteParam> params = {
      {dtInteger, false, &one}, {dtString, false, &text}, {dtInteger, true, nullptr}};
  // sent holds the types the server already knows and types receives those of this packet.
  // Comparing the two decides whether the types are written again.
  TMySqlParamTypes sent, types;
  bool newTypes = false;
  TBytes packet = EncodeExecute(7, params, sent, types, newTypes);
  // In order: statement id, a zero flag byte, an iteration count of 1, the NULL bitmap, the
  // new-types flag, the types and the values. The third parameter is NULL, so bit 2 gives 0x04;
  // its type is still listed but it adds no value. The command byte 23 is not part of this result.
  const Bytes first = Cat({Le32(7), {0}, Le32(1), {0x04, 1, 3, 0, 253, 0, 3, 0},
                           Le32(1), {2, 'a', 'b'}});
  EXPECT_EQ(Bytes(packet.begin(), packet.end()), first);
  EXPECT_TRUE(newTypes);
  ASSERT_EQ(types, (TMySqlParamTypes{3, 253, 3}));

  // The same types again: the flag is 0 and no types are written.
  sent = types;
  packet = EncodeExecute(7, params, sent, types, newTypes);
  EXPECT_FALSE(newTypes);
  EXPECT_EQ(Bytes(packet.begin(), packet.end()),
            Cat({Le32(7), {0}, Le32(1), {0x04, 0}, Le32(1), {2, 'a', 'b'}}));

  // A parameter that changes type sends the types again.
  const Variant big(int64_t{5});
  // Changing one type from 3 to 8 sends the whole list again, since the packet has no way to
  // replace a single entry.
  params[0] = {dtLargeint, false, &big};
  packet = EncodeExecute(7, params, sent, types, newTypes);
  EXPECT_TRUE(newTypes);
  EXPECT_EQ(types, (TMySqlParamTypes{8, 253, 3}));

  // Without parameters only the head goes.
  packet = EncodeExecute(9, {}, sent, types, newTypes);
  // The bitmap and the flag are left out as well, which leaves 4 + 1 + 4 = 9 bytes.
  EXPECT_EQ(Bytes(packet.begin(), packet.end()), Cat({Le32(9), {0}, Le32(1)}));
}

// ---- against the fake server ----

Bytes LenStr(const std::string& s) { return Cat({fake::LengthCoded(s.size()), B(s)}); }

// Six length-prefixed strings are followed by the fixed part: its length 0x0C, then character set,
// display length, type, flags, decimals and filler. The length counts the 12 bytes behind it.
Bytes Column(const std::string& name, uint8_t type) {
  Bytes fixed{0x0C, 33, 0, 11, 0, 0, 0, type, 0, 0, 0, 0, 0};
  return Cat({LenStr("def"), LenStr("assoc"), LenStr("t"), LenStr("t"), LenStr(name),
              LenStr(name), fixed});
}

// Ends after five strings and has no fixed part. Decoded as a column it would be malformed, so the
// tests that use it also need parameter definitions to be passed over undecoded.
Bytes ParamDef() { return Cat({LenStr("def"), LenStr(""), LenStr(""), LenStr("?"), LenStr("")}); }

// Ends a run of definitions as well as a run of rows: the marker 0xFE, a two-byte warning count
// and a two-byte status.
Bytes Eof() { return {0xFE, 0, 0, 2, 0}; }

// Writes just the low byte of each count, so the counts must stay below 256. The three zero bytes
// at the end bring the reply to 12 bytes.
Bytes PrepareOk(uint32_t id, uint16_t fields, uint16_t params) {
  return Cat({{0}, Le32(id), {static_cast<uint8_t>(fields), 0, static_cast<uint8_t>(params), 0},
              {0, 0, 0}});
}

// Puts the login in front of a test's own steps and a read to the end of the connection behind
// them. The login is therefore Packets()[0] and the prepare Packets()[1]. What arrives after the
// last ReadPacket, such as the quit, shows up in Received() alone.
fake::Script Login(std::vector<fake::Step> more) {
  fake::Script s = {fake::SendPacket(0, fake::Greeting()), fake::ReadPacket(),
                    fake::SendPacket(2, fake::OkPayload())};
  s.insert(s.end(), more.begin(), more.end());
  s.push_back(fake::ReadUntilClose());
  return s;
}

struct StmtTest : ::testing::Test {
  // As a fixture member the session outlives the statements and servers that the tests declare
  // locally.
  TMySqlSession session;
  void Connect(fake::FakeServer& server) {
    server.SetReadLimit(std::chrono::milliseconds(2000));
    session.SetConnectTimeout(5);
    session.Connect("127.0.0.1", "tester", "pw", "assoc", server.Port(), "", 0);
  }
  void Prepare(TMySqlStmt& stmt, const std::string& sql) {
    stmt.Prepare(reinterpret_cast<const uint8_t*>(sql.data()), static_cast<int32_t>(sql.size()));
  }
};

// One parameter, two columns (LONG, DATE); one execute with two rows, the second with a NULL.
TEST_F(StmtTest, PreparesExecutesAndReadsBinaryRows) {
  // Replies restart at number 1 for each command. The prepare brings the counts, one parameter
  // definition, an end marker, two columns and another end marker; the execute repeats the columns
  // before its rows. A binary row's NULL bitmap starts at bit 2, so a NULL in the second column is
  // bit 3, or 0x08. The date bytes E8 07 02 1D stand for 29 February 2024.
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, PrepareOk(5, 2, 1)), fake::SendPacket(2, ParamDef()),
      fake::SendPacket(3, Eof()), fake::SendPacket(4, Column("id", 3)),
      fake::SendPacket(5, Column("d", 10)), fake::SendPacket(6, Eof()),
      fake::ReadPacket(), fake::SendPacket(1, {0x02}), fake::SendPacket(2, Column("id", 3)),
      fake::SendPacket(3, Column("d", 10)), fake::SendPacket(4, Eof()),
      fake::SendPacket(5, Cat({{0x00, 0x00}, Le32(7), {4, 0xE8, 0x07, 2, 29}})),
      fake::SendPacket(6, Cat({{0x00, 0x08}, Le32(8)})),
      fake::SendPacket(7, Eof()),
  }));
  Connect(server);
  TMySqlStmt stmt(&session);
  Prepare(stmt, "SELECT id, d FROM t WHERE id > ?");
  EXPECT_TRUE(stmt.Prepared());
  EXPECT_EQ(stmt.StatementId(), 5u);
  EXPECT_EQ(stmt.ParamCount(), 1);
  EXPECT_EQ(stmt.FieldCount(), 2);
  ASSERT_EQ(stmt.Columns().size(), 2u);
  EXPECT_EQ(stmt.Columns()[1].Name, "d");
  EXPECT_FALSE(stmt.RowsPending());

  TParamDescs params;
  TParamDesc* p = params.Add(std::make_unique<TParamDesc>());
  p->SetDataType(dtInteger);
  p->SetValue(Variant(int32_t{6}));
  stmt.Execute(params, true);
  ASSERT_TRUE(stmt.RowsPending());
  // The refusal has to happen in the client: a query sent now would mix its reply with the unread
  // rows, and it would appear as a fourth packet in the count below.
  EXPECT_EQ(ErrorOf([&] { session.Query("SELECT 1"); }), 2014);  // rows wait on the wire

  // The binds are handed over to the statement, two for the two columns, and have to be in place
  // before the first fetch.
  stmt.BindResults(std::make_unique<TMySqlBinds>(2));
  TMySqlBinds* row = nullptr;
  ASSERT_TRUE(stmt.ResultSet()->Fetch(row));
  EXPECT_EQ(row->Binds[0].Length, 4);
  // The length is that of the date's content, without the prefix byte that carried it.
  EXPECT_EQ(row->Binds[1].Length, 4);
  EXPECT_FALSE(row->Binds[1].IsNull);
  ASSERT_TRUE(stmt.ResultSet()->Fetch(row));
  EXPECT_TRUE(row->Binds[1].IsNull);
  // This fetch reads the end marker. That takes the session back to idle, and another command may
  // then be sent.
  EXPECT_FALSE(stmt.ResultSet()->Fetch(row));
  EXPECT_EQ(session.ResultState(), TMySqlSession::ResultIdle);
  stmt.CloseStatement();
  // The script's last step reads until the connection closes, so the session has to be closed
  // before Wait.
  session.Close();
  server.Wait();
  const auto packets = server.Packets();
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[1].Payload, Cat({{22}, B("SELECT id, d FROM t WHERE id > ?")}));
  // Command 23, then statement 5, flags 0, one iteration, an empty NULL bitmap, the new-types
  // flag, type 3 and the value 6.
  EXPECT_EQ(packets[2].Payload,
            Cat({{23}, Le32(5), {0}, Le32(1), {0x00, 1, 3, 0}, Le32(6)}));
  // Then the close of the statement (no reply) and the quit.
  const Bytes tail = Cat({{5, 0, 0, 0, 25}, Le32(5), {1, 0, 0, 0, 1}});
  // The close and the quit came after the last ReadPacket, so they are looked for in the raw
  // bytes. Each starts a new command and so has sequence 0.
  const Bytes received = server.Received();
  ASSERT_GE(received.size(), tail.size());
  EXPECT_EQ(Bytes(received.end() - static_cast<ptrdiff_t>(tail.size()), received.end()), tail);
}

// The number a prepare reply carries after its counts (read for a statement with columns)
// becomes the session's, as a result header's does.
TEST_F(StmtTest, APrepareReplysExtraBecomesTheSessions) {
  // The 7 stands directly behind the counts, where PrepareOk puts a zero. The reply counts one
  // column, without which the number would not be read.
  fake::FakeServer server(Login({
      fake::ReadPacket(),
      fake::SendPacket(1, Cat({{0}, Le32(4), {1, 0, 0, 0}, {7, 0, 0}})),
      fake::SendPacket(2, Column("id", 3)),
      fake::SendPacket(3, Eof()),
  }));
  Connect(server);
  // Starting from 0 shows that the 7 checked below came with the prepare reply.
  ASSERT_EQ(session.Extra(), 0u);
  TMySqlStmt stmt(&session);
  Prepare(stmt, "SELECT id FROM t");
  EXPECT_EQ(stmt.FieldCount(), 1);
  EXPECT_EQ(session.Extra(), 7u);
  stmt.CloseStatement();
  session.Close();
  server.Wait();
}

TEST_F(StmtTest, MalformedPrepareRepliesAreRefusedWith2027) {
  struct Case {
    const char* name;
    std::vector<fake::Step> reply;
  };
  // The counts are a promise the following packets must keep. With two parameters counted and one
  // defined, the end marker arrives where the second definition is due and must not be taken for
  // one.
  const Case cases[] = {
      {"reply cut short", {fake::SendPacket(1, {0x00, 0x01, 0x00})}},
      {"fewer parameter definitions than counted",
       {fake::SendPacket(1, PrepareOk(1, 0, 2)), fake::SendPacket(2, ParamDef()),
        fake::SendPacket(3, Eof())}},
      {"fewer columns than counted",
       {fake::SendPacket(1, PrepareOk(1, 3, 0)), fake::SendPacket(2, Column("a", 3)),
        fake::SendPacket(3, Eof())}},
      {"column definition cut inside its fixed part",
       {fake::SendPacket(1, PrepareOk(1, 1, 0)),
        fake::SendPacket(2, Cat({LenStr("def"), LenStr("s"), LenStr("t"), LenStr("t"),
                                 LenStr("a"), LenStr("a"), {0x0C, 33}})),
        fake::SendPacket(3, Eof())}},
  };
  // Each case gets its own server and session, so a broken reply cannot influence the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fake::Step> steps = {fake::ReadPacket()};
    steps.insert(steps.end(), c.reply.begin(), c.reply.end());
    fake::FakeServer server(Login(steps));
    TMySqlSession s;
    s.SetConnectTimeout(5);
    s.Connect("127.0.0.1", "tester", "pw", "assoc", server.Port(), "", 0);
    TMySqlStmt stmt(&s);
    const std::string sql = "SELECT 1";
    EXPECT_EQ(ErrorOf([&] {
                stmt.Prepare(reinterpret_cast<const uint8_t*>(sql.data()), 8);
              }),
              2027);
    // A failed prepare must not leave a statement that looks ready to execute.
    EXPECT_FALSE(stmt.Prepared());
  }
}

TEST_F(StmtTest, ABinaryDateOfAnImpossibleLengthIsMalformed) {
  // The row holds a date-time of length 5. The protocol knows lengths 0, 4, 7 and 11 for this
  // type, so the five bytes cannot be split into parts.
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, PrepareOk(2, 1, 0)),
      fake::SendPacket(2, Column("d", 12)), fake::SendPacket(3, Eof()),
      fake::ReadPacket(), fake::SendPacket(1, {0x01}), fake::SendPacket(2, Column("d", 12)),
      fake::SendPacket(3, Eof()), fake::SendPacket(4, {0x00, 0x00, 5, 1, 2, 3, 4, 5}),
      fake::SendPacket(5, Eof()),
  }));
  Connect(server);
  TMySqlStmt stmt(&session);
  Prepare(stmt, "SELECT d FROM t");
  TParamDescs none;
  stmt.Execute(none, true);
  stmt.BindResults(std::make_unique<TMySqlBinds>(1));
  TMySqlBinds* row = nullptr;
  // The execute itself succeeds; the fault lies in a row and surfaces when that row is fetched.
  EXPECT_EQ(ErrorOf([&] { stmt.ResultSet()->Fetch(row); }), 2027);
}

TEST_F(StmtTest, AnExecuteTooLargeForTheServerIsRefusedBeforeAnythingIsSent) {
  // The script answers a single execute. If the oversized one were sent, it would use up that
  // reply and the packet count at the end would be wrong.
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, PrepareOk(3, 0, 1)), fake::SendPacket(2, ParamDef()),
      fake::SendPacket(3, Eof()),
      fake::ReadPacket(), fake::SendPacket(1, fake::OkPayload(1)),
  }));
  Connect(server);
  // Sets the limit directly, so that 3000 characters exceed it and 1500 characters plus the
  // packet's head stay below it.
  session.SetServerMaxPacket(2000);
  TMySqlStmt stmt(&session);
  Prepare(stmt, "INSERT INTO t VALUES (?)");
  TParamDescs params;
  TParamDesc* p = params.Add(std::make_unique<TParamDesc>());
  p->SetDataType(dtString);
  p->SetValue(Variant(AnsiString(3000, 'x')));
  EXPECT_EQ(ErrorOf([&] { stmt.Execute(params, true); }), 2020);
  // The statement stays usable, and its types were not taken as sent.
  EXPECT_TRUE(stmt.SentTypes().empty());
  // The types have to go with this packet, because the refused one never reached the server. The
  // size checked at the end includes the two type bytes.
  p->SetValue(Variant(AnsiString(1500, 'y')));
  stmt.Execute(params, true);
  EXPECT_EQ(stmt.AffectedRows(), 1);
  session.Close();
  server.Wait();
  const auto packets = server.Packets();
  ASSERT_EQ(packets.size(), 3u);  // login, prepare, the one execute
  EXPECT_EQ(packets[2].Payload[0], 23);
  // Command, id, flags, iteration count, NULL bitmap, new-types flag, one type, the length prefix
  // and the text: 17 + 1500 = 1517 bytes.
  EXPECT_EQ(packets[2].Payload.size(), 1u + 4 + 1 + 4 + 1 + 1 + 2 + 3 + 1500);
}

TEST_F(StmtTest, ParametersThatDoNotMatchTheMarkersAreRefused) {
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, PrepareOk(3, 0, 2)), fake::SendPacket(2, ParamDef()),
      fake::SendPacket(3, ParamDef()), fake::SendPacket(4, Eof()),
  }));
  Connect(server);
  TMySqlStmt stmt(&session);
  Prepare(stmt, "INSERT INTO t VALUES (?, ?)");
  TParamDescs params;
  params.Add(std::make_unique<TParamDesc>())->SetValue(Variant(int32_t{1}));
  // One value for two markers is refused.
  EXPECT_EQ(ErrorOf([&] { stmt.Execute(params, true); }), 2030);
  // A leading function result does not count.
  TParamDescs withResult;
  // The list now has two entries, as many as there are markers. The function result is skipped in
  // the count, which leaves one value and the same error.
  withResult.Add(std::make_unique<TParamDesc>())->SetParamType(4);
  withResult.Add(std::make_unique<TParamDesc>())->SetValue(Variant(int32_t{1}));
  EXPECT_EQ(ErrorOf([&] { stmt.Execute(withResult, true); }), 2030);
}

TEST(StmtSession, AStatementOutlivingItsSessionFailsInsteadOfTouchingIt) {
  // The session goes first, as a connection closed while its commands stay prepared.
  auto* gone = new TMySqlSession();
  // Two statements on one session show that its destructor detaches each of them and not just the
  // latest.
  TMySqlStmt orphan(gone);
  TMySqlStmt other(gone);
  delete gone;
  EXPECT_EQ(orphan.Session(), nullptr);
  EXPECT_EQ(other.Session(), nullptr);
  TParamDescs none;
  // With its session gone a statement reports a lost connection, and the same holds for the
  // prepare below.
  EXPECT_EQ(ErrorOf([&] { orphan.Execute(none, true); }), 2013);
  const uint8_t sql[] = "DO 1";
  EXPECT_EQ(ErrorOf([&] { orphan.Prepare(sql, 4); }), 2013);
  orphan.CloseStatement();  // nothing to send, nothing to fail
}

// ---- the back end's slots ----

TEST(DirectStmtSlots, ErrorsStayOnTheStatement) {
  TMySQLAPIDirect& api = MySQLAPIDirect();
  TMySqlSession session;
  // The session is never connected, so none of the calls in this test may depend on a server.
  PMYSQL_STMT stmt = api.mysql_stmt_init(&session);
  TMYSQL_BINDS none;
  // Binding before prepare: the low byte of 2029.
  EXPECT_EQ(api.StmtBindResults(stmt, none), static_cast<uint8_t>(2029 & 0xFF));
  // The bind call returns a single byte, 2029 & 0xFF = 237. The full number has to be fetched from
  // the statement.
  EXPECT_EQ(api.mysql_stmt_errno(stmt), 2029);
  EXPECT_EQ(api.mysql_stmt_error(stmt), "Statement not prepared");
  // Starts as a non-null pointer that must not be followed, so the null found afterwards proves
  // that the fetch cleared it.
  PMYSQL_ROW row = reinterpret_cast<PMYSQL_ROW>(1);
  EXPECT_EQ(api.StmtFetchRow(stmt, row), MYSTMT_NO_DATA);
  EXPECT_EQ(row, nullptr);
  // Running out of rows is not an error, and the fetch also wipes the 2029 left by the failed
  // bind.
  EXPECT_EQ(api.mysql_stmt_errno(stmt), 0);
  EXPECT_EQ(api.mysql_stmt_result_metadata(stmt), nullptr);
  EXPECT_EQ(api.mysql_stmt_close(stmt), 0);
}

TEST(DirectStmtSlots, AServerThatRefusesPrepareLeavesItsErrorOnTheStatement) {
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, fake::ErrPayload(1047, "08S01", "Unknown command")),
  }));
  TMySQLAPIDirect& api = MySQLAPIDirect();
  TMySqlSession session;
  session.SetConnectTimeout(5);
  session.Connect("127.0.0.1", "tester", "pw", "assoc", server.Port(), "", 0);
  PMYSQL_STMT stmt = api.mysql_stmt_init(&session);
  // The server's own number comes back from the call and stays readable on the statement.
  EXPECT_EQ(api.mysql_stmt_prepare(stmt, "DO 1", 4), 1047);
  EXPECT_EQ(api.mysql_stmt_errno(stmt), 1047);
  // Searches for the text instead of comparing it whole, since the message may carry more than the
  // server's words.
  EXPECT_NE(api.mysql_stmt_error(stmt).find("Unknown command"), std::string::npos);
  EXPECT_EQ(api.mysql_stmt_param_count(stmt), 0);
  api.mysql_stmt_close(stmt);
}

// A row's values asked for at once answer as the column-by-column slots do: a NULL after a value
// in an earlier row is nil (its bind keeps the earlier offset), an empty string is not.
TEST(DirectStmtSlots, ARowsValuesAtOnceAnswerAsColumnByColumn) {
  // With NULL bits counted from bit 2, 0x18 marks the second and third columns of row two as NULL,
  // and 0x10 marks the third column of row three. The single 0 in row three is the length of an
  // empty string, which must stay distinct from NULL.
  fake::FakeServer server(Login({
      fake::ReadPacket(), fake::SendPacket(1, PrepareOk(5, 3, 0)),
      fake::SendPacket(2, Column("id", 3)), fake::SendPacket(3, Column("s", 253)),
      fake::SendPacket(4, Column("d", 10)), fake::SendPacket(5, Eof()),
      fake::ReadPacket(), fake::SendPacket(1, {0x03}), fake::SendPacket(2, Column("id", 3)),
      fake::SendPacket(3, Column("s", 253)), fake::SendPacket(4, Column("d", 10)),
      fake::SendPacket(5, Eof()),
      fake::SendPacket(6, Cat({{0x00, 0x00}, Le32(7), {2, 'a', 'b'}, {4, 0xE8, 0x07, 2, 29}})),
      fake::SendPacket(7, Cat({{0x00, 0x18}, Le32(8)})),
      fake::SendPacket(8, Cat({{0x00, 0x10}, Le32(9), {0}})),
      fake::SendPacket(9, Eof()),
  }));
  TMySQLAPIDirect& api = MySQLAPIDirect();
  TMySqlSession session;
  session.SetConnectTimeout(5);
  session.Connect("127.0.0.1", "tester", "pw", "assoc", server.Port(), "", 0);
  PMYSQL_STMT stmt = api.mysql_stmt_init(&session);
  const std::string sql = "SELECT id, s, d FROM t";
  ASSERT_EQ(api.mysql_stmt_prepare(stmt, sql.c_str(), static_cast<uint32_t>(sql.size())), 0);
  TParamDescs params;
  ASSERT_EQ(api.StmtExecuteParams(stmt, params, true), 0);
  TMYSQL_BINDS none;
  // The list of binds passed in is empty, yet the values of the three columns can be read below.
  ASSERT_EQ(api.StmtBindResults(stmt, none), 0);

  struct Expected {
    std::vector<uint32_t> Lengths;
    std::vector<bool> Null;
    std::string Text;  // the string column's bytes where it has a value
  };
  // The zero lengths listed for NULL columns are placeholders; the loop compares a listed length
  // just for columns that have a value.
  const Expected rows[] = {
      {{4, 2, 4}, {false, false, false}, "ab"},
      {{4, 0, 0}, {false, true, true}, ""},
      {{4, 0, 0}, {false, false, true}, ""},
  };
  for (const Expected& want : rows) {
    // The index comes from the element's address, so want has to be a reference into rows; a copy
    // would give a meaningless difference.
    const size_t n = static_cast<size_t>(&want - rows);
    PMYSQL_ROW row = nullptr;
    ASSERT_EQ(api.StmtFetchRow(stmt, row), 0) << "row " << n;
    TLenArr lengths;
    std::vector<const char*> values;
    api.StmtRowValues(stmt, row, lengths, values);
    TLenArr oneByOne;
    api.StmtFetchLengths(row, oneByOne);
    // Both ways of asking must agree on the lengths of NULL columns too.
    EXPECT_EQ(lengths, oneByOne) << "row " << n;
    ASSERT_EQ(values.size(), 3u) << "row " << n;
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string where = "row " + std::to_string(n) + " column " + std::to_string(i);
      // Compares the pointers themselves: both calls must lead to the same buffer, not to equal
      // copies.
      EXPECT_EQ(values[i], api.StmtGetFieldPtr(stmt, static_cast<int>(i))) << where;
      EXPECT_EQ(values[i] == nullptr, want.Null[i]) << where;
      if (!want.Null[i]) {
        EXPECT_EQ(lengths[i], want.Lengths[i]) << where;
      }
    }
    uint32_t id = 0;
    // Copying the bytes avoids relying on the buffer being aligned for a 32-bit read. The ids run
    // 7, 8, 9, which is 7 + n.
    std::memcpy(&id, values[0], sizeof id);
    EXPECT_EQ(id, 7 + n);
    if (!want.Null[1]) {
      // The text is built from its length, since nothing here promises a terminating zero.
      EXPECT_EQ(std::string(values[1], lengths[1]), want.Text) << "row " << n;
    }
  }
  PMYSQL_ROW row = nullptr;
  EXPECT_EQ(api.StmtFetchRow(stmt, row), MYSTMT_NO_DATA);
  api.mysql_stmt_close(stmt);
}

// A server before 4.1 has no prepared statements: the command says so and sends nothing.
TEST(DirectStmtSlots, AMalformedPrepareReplyIs2027OnTheStatement) {
  // The reply already refused by the decoder test now arrives over a connection. Through the slots
  // the fault must become an error number on the statement instead of an exception.
  fake::FakeServer server(Login({fake::ReadPacket(), fake::SendPacket(1, kInvalidCountReply)}));
  TMySQLAPIDirect& api = MySQLAPIDirect();
  TMySqlSession session;
  session.SetConnectTimeout(5);
  session.Connect("127.0.0.1", "tester", "pw", "assoc", server.Port(), "", 0);
  PMYSQL_STMT stmt = api.mysql_stmt_init(&session);
  EXPECT_EQ(api.mysql_stmt_prepare(stmt, "SELECT ?", 8), 2027);
  EXPECT_EQ(api.mysql_stmt_errno(stmt), 2027);
  EXPECT_EQ(api.mysql_stmt_error(stmt), "Malformed packet");
  api.mysql_stmt_close(stmt);
}

TEST(PreparedOnOldServers, TheCommandRefusesWithTheServerVersionMessage) {
  fake::GreetingOptions v40;
  v40.Version = "4.0.27";
  v40.Form = fake::GreetingOptions::Shape::NoSecondScramble;
  // The capabilities leave out the 4.1 protocol, and with it the prepare command.
  v40.Capabilities = fake::kLongPassword | fake::kConnectWithDb | fake::kTransactions;
  fake::FakeServer server({fake::SendPacket(0, fake::Greeting(v40)), fake::ReadPacket(),
                           fake::SendPacket(2, {0, 0, 0, 2, 0}), fake::ReadUntilClose()});
  TMySQLConnection conn;
  conn.SetServer(u"127.0.0.1");
  conn.SetProp(pcPort, static_cast<int32_t>(server.Port()));
  conn.SetUsername(u"tester");
  conn.SetPassword(u"pw");
  conn.Connect(u"");
  // Declared after the connection, so the command is destroyed first and never refers to a
  // connection that is gone.
  TMySQLCommand cmd;
  cmd.SetConnection(&conn);
  cmd.SetSQL(u"SELECT 1");
  try {
    // The refusal is an EDAError raised on the client's side, not a server reply; the script has
    // no answer for a prepare.
    cmd.Prepare();
    ADD_FAILURE() << "prepared on a 4.0 server";
  } catch (const EDAError& e) {
    EXPECT_EQ(e.Message(), u"Prepare/UnPrepare is not supported by this MySQL server version");
  }
  EXPECT_FALSE(cmd.GetPrepared());
  // The script reads until the connection closes, so the disconnect has to come before Wait.
  conn.Disconnect();
  server.Wait();
  EXPECT_EQ(server.Packets().size(), 1u);  // the login only; the quit is read to the close
  const Bytes received = server.Received();
  // The quit command is the single byte 1, so it is the last byte the server received.
  EXPECT_EQ(received.back(), 1) << "the quit";
}

}  // namespace

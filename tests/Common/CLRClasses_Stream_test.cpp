/*
 * Checks the growth, bounds and byte layout of the string builders, Buffer, MemoryStream,
 * BitConverter and Marshal. Many expectations fix exact capacities, so a change to a growth
 * formula fails here even when the contents stay right. Within a test the steps build on each
 * other, since length, position and capacity carry over from call to call. Each test creates its
 * own objects and depends on no other test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Common/CLRClasses.h"

namespace {

// Accepts ints so that literals above 127 need no cast at the call; each is cut to its low eight
// bits.
TBytes StreamBytes(std::initializer_list<int> values) {
  TBytes bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// --- string builders ---------------------------------------------------------------------------

TEST(AnsiStringBuilder, GrowsByWhatIsNeededPlusHalfTheCapacity) {
  AnsiStringBuilder sb(4);
  // Three characters fit the capacity of 4, so nothing grows.
  sb.Append("abc");
  EXPECT_EQ(sb.Capacity(), 4);
  sb.Append("defg");  // 1 free, 4 needed: 4 + 3 + 4 / 2
  EXPECT_EQ(sb.Capacity(), 9);
  // h and i bring the length from 7 to 9 and fill the capacity exactly; growth waits until a
  // character finds no room.
  sb.AppendChar('h');
  sb.AppendChar('i');
  EXPECT_EQ(sb.Capacity(), 9);
  sb.AppendChar('j');  // full: 9 + 9 / 2 + 1
  EXPECT_EQ(sb.Capacity(), 14);
  EXPECT_EQ(sb.ToString(), "abcdefghij");
  EXPECT_EQ(sb.Length(), 10);

  AnsiStringBuilder empty(0);
  // Half of 0 adds nothing, so the extra 1 in the growth formula is what makes room: 0 + 0 / 2 +
  // 1.
  empty.AppendChar('x');  // a builder of capacity 0 still takes a character
  EXPECT_EQ(empty.Capacity(), 1);
  EXPECT_EQ(empty.ToString(), "x");
}

TEST(AnsiStringBuilder, PartsAndLength) {
  AnsiStringBuilder sb(2);
  // The arguments are start and count: four characters from index 3.
  sb.AppendPart("0123456789", 3, 4);
  EXPECT_EQ(sb.ToString(), "3456");
  EXPECT_EQ(sb.Capacity(), 5);  // 4 + 0 + 2 / 2
  sb.SetLength(2);              // grows as an Append of 2 would: 1 free, so 2 + 4 + 5 / 2
  EXPECT_EQ(sb.ToString(), "34");
  EXPECT_EQ(sb.Capacity(), 8);
  sb.SetLength(9);  // 6 free, 9 needed: 9 + 2 + 8 / 2
  EXPECT_EQ(sb.Capacity(), 15);
  EXPECT_EQ(sb.ToString(), std::string("34\0\0\0\0\0\0\0", 9));  // no stale "56" shows through
  sb.Append("Ж");
  // Length counts bytes here: Ж is two in UTF-8, so 9 becomes 11.
  EXPECT_EQ(sb.Length(), 11);
  // Start 2 plus count 2 passes the end of a three-character text.
  EXPECT_THROW(sb.AppendPart("abc", 2, 2), ArgumentException);
  EXPECT_THROW(sb.AppendPart("abc", -1, 1), ArgumentException);
  EXPECT_THROW(sb.SetLength(-1), ArgumentException);
  // The refused calls above must leave the builder as it was.
  EXPECT_EQ(sb.Length(), 11);
}

TEST(WideStringBuilder, CreateFromAppendAndGrowth) {
  WideStringBuilder sb(u"Здраво", 4);  // 6 needed on capacity 4: 6 + 0 + 2
  EXPECT_EQ(sb.Capacity(), 8);
  sb.Append(u", свет");
  // The wide builder counts UTF-16 units, so each Cyrillic letter is one: 6 + 6 make 12 of the 16.
  EXPECT_EQ(sb.ToString(), u"Здраво, свет");
  EXPECT_EQ(sb.Capacity(), 16);  // 2 free, 6 needed: 6 + 6 + 8 / 2
}

TEST(WideStringBuilder, ReplaceEveryOccurrence) {
  struct Case {
    const char* name;
    String text, oldValue, newValue, expected;
  } cases[] = {
      {"same length", u"a.b.c", u".", u",", u"a,b,c"},
      {"longer, containing the old text", u"a.b.c", u".", u"..", u"a..b..c"},
      {"shorter", u"a<>b<><>", u"<>", u"", u"ab"},
      {"at both ends", u"xaxbx", u"x", u"yy", u"yyayybyy"},
      {"none found", u"abc", u"z", u"q", u"abc"},
      {"empty old changes nothing", u"abc", u"", u"q", u"abc"},
      {"adjacent occurrences", u"aaaa", u"aa", u"b", u"bb"},
      {"Cyrillic", u"ж-ж", u"ж", u"Ж", u"Ж-Ж"},
  };
  // Two rows fix how the search moves on. Replacing "." by ".." must continue after the inserted
  // text, or it would find its own dots again. In "aaaa" the matches of "aa" are taken from the
  // left without overlap, giving two and not three.
  for (const auto& c : cases) {
    // The capacity equals the text's length, so a longer replacement has to grow the storage:
    // "xaxbx" goes from 5 to 8 characters.
    WideStringBuilder sb(c.text, static_cast<int>(c.text.size()));
    sb.Replace(c.oldValue, c.newValue);
    EXPECT_EQ(sb.ToString(), c.expected) << c.name;
    EXPECT_EQ(sb.Length(), static_cast<int>(c.expected.size())) << c.name;
  }
}

// --- Buffer and MemoryStream -------------------------------------------------------------------

TEST(Buffer, BlockCopyCopiesAndChecksBothArrays) {
  TBytes source = StreamBytes({1, 2, 3, 4, 5});
  TBytes destination(4);
  // The arguments are source, its offset, destination, its offset and count: the values 2 and 3
  // land at indexes 2 and 3.
  Buffer::BlockCopy(source, 1, destination, 2, 2);
  EXPECT_EQ(destination, StreamBytes({0, 0, 2, 3}));
  // The destination starts one byte after the source, so a plain forward byte loop would spread
  // the first 1 over the whole array. The copy has to behave like memmove.
  Buffer::BlockCopy(source, 0, source, 1, 4);  // overlapping areas
  EXPECT_EQ(source, StreamBytes({1, 1, 2, 3, 4}));
  // 4 + 2 passes the source's 5 bytes; in the next call 3 + 2 passes the destination's 4.
  EXPECT_THROW(Buffer::BlockCopy(source, 4, destination, 0, 2), ArgumentException);
  EXPECT_THROW(Buffer::BlockCopy(source, 0, destination, 3, 2), ArgumentException);
  uint8_t raw[3] = {0, 0, 0};
  // The pointer form is given no array sizes, so the caller must make sure that both ranges exist.
  Buffer::BlockCopy(source.data(), 2, raw, 1, 2);
  EXPECT_EQ(raw[1], 2);
  EXPECT_EQ(raw[2], 3);
}

TEST(MemoryStream, CapacityGrowsToTheLargerOfTheNeedAndHalfAgain) {
  // Starting from capacity 100, a length that fits changes nothing. Otherwise the new capacity is
  // the larger of the length and 150: 101 gives 150, but 151 gives 151.
  struct Case {
    int64_t length, capacity;
  } cases[] = {{10, 100}, {100, 100}, {101, 150}, {120, 150}, {151, 151}, {160, 160}};
  for (const auto& c : cases) {
    MemoryStream stream(100);
    stream.SetLength(c.length);
    EXPECT_EQ(stream.Capacity(), c.capacity) << c.length;
    EXPECT_EQ(stream.Length(), c.length);
  }
  MemoryStream stream(100);
  stream.SetLength(10);
  stream.SetLength(160);
  // Growth is reckoned from the capacity of 100, not from the length of 10: the larger of 160 and
  // 150.
  EXPECT_EQ(stream.Capacity(), 160);
  MemoryStream empty(0);
  empty.WriteByte(7);
  // Half again of 0 is still 0, so the need of one byte decides.
  EXPECT_EQ(empty.Capacity(), 1);
}

TEST(MemoryStream, ReadStopsAtTheLength) {
  MemoryStream stream(100);
  for (int i = 0; i < 100; ++i) stream.WriteByte(static_cast<uint8_t>(i));
  stream.SetPosition(95);
  uint8_t buffer[24];
  std::memset(buffer, 0xEE, sizeof buffer);
  // Of the 20 bytes asked for only 5 remain. They go to indexes 2 to 6, and the fill at 1 and 7
  // shows that nothing else was written.
  EXPECT_EQ(stream.Read(buffer, 2, 20), 5);
  EXPECT_EQ(buffer[1], 0xEE);
  EXPECT_EQ(buffer[2], 95);
  EXPECT_EQ(buffer[6], 99);
  EXPECT_EQ(buffer[7], 0xEE);
  EXPECT_EQ(stream.Position(), 100);
  EXPECT_EQ(stream.Read(buffer, 0, 20), 0);
  // At the end Read returns 0, but ReadByte's result is the byte itself, so it throws instead.
  EXPECT_THROW(stream.ReadByte(), ArgumentException);

  TBytes bytes(4);
  stream.SetPosition(10);
  EXPECT_EQ(stream.ReadBytes(bytes, 1, 3), 3);
  EXPECT_EQ(bytes, StreamBytes({0, 10, 11, 12}));
  EXPECT_EQ(stream.ReadByte(), 13);
  EXPECT_THROW(stream.ReadBytes(bytes, 2, 3), ArgumentException);  // no room in the array
  // 10 + 3 + 1 bytes read; the refused ReadBytes did not move the position.
  EXPECT_EQ(stream.Position(), 14);
}

TEST(MemoryStream, WritesExtendTheLengthAndPositionsBeyondIt) {
  MemoryStream stream(4);
  // Skips the array's first byte and writes 2, 3, 4, 5, which fills the capacity exactly.
  stream.WriteBuffer(StreamBytes({1, 2, 3, 4, 5, 6}), 1, 4);
  EXPECT_EQ(stream.Length(), 4);
  stream.SetPosition(2);
  stream.Write("\x09\x08\x07", 0, 3);  // overwrites two and extends by one
  EXPECT_EQ(stream.Length(), 5);
  EXPECT_EQ(stream.Position(), 5);
  stream.SetPosition(8);  // beyond the end: the gap reads as zeros
  // Setting the position is enough to extend the length; no write is needed.
  EXPECT_EQ(stream.Length(), 8);
  TBytes all(8);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadBytes(all, 0, 8), 8);
  EXPECT_EQ(all, StreamBytes({2, 3, 9, 8, 7, 0, 0, 0}));
  EXPECT_EQ(stream.GetBuffer()[2], 9);  // the storage itself

  // Shrinking and growing again does not bring old bytes back.
  stream.SetLength(1);
  stream.SetLength(3);
  stream.SetPosition(0);
  TBytes three(3);
  stream.ReadBytes(three, 0, 3);
  // Indexes 1 and 2 held 3 and 9 before the shrink and must now read as zeros.
  EXPECT_EQ(three, StreamBytes({2, 0, 0}));
  EXPECT_THROW(stream.SetPosition(-1), ArgumentException);
  EXPECT_THROW(stream.WriteBuffer(three, 2, 2), ArgumentException);
}

TEST(MemoryStream, CloseReleasesTheStorage) {
  MemoryStream stream(64);
  stream.WriteByte(1);
  stream.Close();
  EXPECT_EQ(stream.Capacity(), 0);
  EXPECT_EQ(stream.Length(), 0);
  EXPECT_EQ(stream.Position(), 0);
  uint8_t b;
  // After Close the stream counts as empty, so a read returns 0 and does not throw.
  EXPECT_EQ(stream.Read(&b, 0, 1), 0);
  stream.WriteByte(2);  // still usable
  EXPECT_EQ(stream.Length(), 1);
}

// --- BitConverter and Marshal ------------------------------------------------------------------

TEST(BitConverter, LittleEndianValues) {
  EXPECT_EQ(BitConverter::GetBytesInt64(0x0102030405060708LL), StreamBytes({8, 7, 6, 5, 4, 3, 2, 1}));
  // In two's complement -2 is all ones but for the lowest bit, so FE comes first and seven FF
  // follow.
  EXPECT_EQ(BitConverter::GetBytesInt64(-2), StreamBytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  const TBytes bytes = StreamBytes({0xAA, 0x34, 0x12, 0xFF, 0xFF, 0x80, 0, 0, 0, 0});
  EXPECT_EQ(BitConverter::ToInt16(bytes, 1), 0x1234);
  EXPECT_EQ(BitConverter::ToInt16(bytes, 3), -1);
  // Bytes 34 12 FF FF make 0xFFFF1234, negative as an int32_t; the cast gives the literal the same
  // type.
  EXPECT_EQ(BitConverter::ToInt32(bytes, 1), static_cast<int32_t>(0xFFFF1234));
  // Reads FF FF 80 00 from index 3; the last byte in the array becomes the highest in the value.
  EXPECT_EQ(BitConverter::ToUInt32(bytes, 3), 0x0080FFFFu);
  EXPECT_EQ(BitConverter::ToInt64(bytes, 2), 0x000000000080FFFF12LL);
  EXPECT_EQ(BitConverter::ToInt64(BitConverter::GetBytesInt64(INT64_MIN), 0), INT64_MIN);
  // Index 7 plus 4 bytes passes the array's 10; index 6 would be the last valid one.
  EXPECT_THROW(BitConverter::ToInt32(bytes, 7), ArgumentException);
  EXPECT_THROW(BitConverter::ToInt16(bytes, -1), ArgumentException);
  // In IEEE 754, 1.0 has the biased exponent 1023, or 3FF, and a zero fraction; 2.0 has 400.
  EXPECT_EQ(BitConverter::DoubleToInt64Bits(1.0), 0x3FF0000000000000LL);
  EXPECT_EQ(BitConverter::Int64BitsToDouble(0x4000000000000000LL), 2.0);
  // 0.1 has no exact binary form, but the bits are carried over unchanged, so exact equality is
  // right here.
  EXPECT_EQ(BitConverter::Int64BitsToDouble(BitConverter::DoubleToInt64Bits(-0.1)), -0.1);
}

TEST(Marshal, ReadsAndWritesAtAnAddressPlusOffset) {
  uint8_t block[32] = {};
  // The writes are laid out so that none overlaps: byte 1, then 3-4, 5-8, 9-16 and the pointer
  // from 17. All the checks that follow rely on this.
  Marshal::WriteByte(block, 1, 0xAB);
  Marshal::WriteInt16Ofs(block, 3, -2);  // unaligned on purpose
  Marshal::WriteInt32Ofs(block, 5, 0x11223344);
  Marshal::WriteInt64Ofs(block, 9, 0x0102030405060708LL);
  Marshal::WriteIntPtrOfs(block, 17, block);
  EXPECT_EQ(block[1], 0xAB);
  EXPECT_EQ(block[3], 0xFE);
  EXPECT_EQ(block[4], 0xFF);
  EXPECT_EQ(block[5], 0x44);  // little-endian
  EXPECT_EQ(block[8], 0x11);
  EXPECT_EQ(block[9], 0x08);
  EXPECT_EQ(Marshal::ReadByte(block, 1), 0xAB);
  EXPECT_EQ(Marshal::ReadInt16(block, 3), -2);
  EXPECT_EQ(Marshal::ReadInt32(block, 5), 0x11223344);
  EXPECT_EQ(Marshal::ReadInt64(block, 9), 0x0102030405060708LL);
  EXPECT_EQ(Marshal::ReadIntPtr(block, 17), static_cast<void*>(block));

  Marshal::WriteByteAt(block + 30, 9);
  // These forms take a ready address. The fields touch each other, 24-27, 28-29 and 30, so a write
  // that is too wide would spoil a neighbour written before it.
  Marshal::WriteInt16(block + 28, 0x0102);
  Marshal::WriteInt32(block + 24, -1);
  EXPECT_EQ(Marshal::ReadByte(block + 30), 9);
  EXPECT_EQ(Marshal::ReadInt16(block, 28), 0x0102);
  EXPECT_EQ(Marshal::ReadInt32(block, 24), -1);
  Marshal::WriteInt64(block, -5);
  Marshal::WriteIntPtr(block + 8, nullptr);
  EXPECT_EQ(Marshal::ReadInt64(block), -5);
  EXPECT_EQ(Marshal::ReadIntPtr(block, 8), nullptr);
  EXPECT_EQ(Marshal::GetAddress(static_cast<void*>(block)), static_cast<void*>(block));
}

TEST(Marshal, TextsAtAnAddress) {
  const char ansi[] = "abc\0def";
  EXPECT_EQ(Marshal::PtrToStringAnsi(ansi, 0), "abc");  // up to the first zero
  EXPECT_EQ(Marshal::PtrToStringAnsi(ansi, -1), "abc");
  // A positive length is taken literally, so the zero inside the text is kept; 0 and -1 mean
  // reading up to the zero.
  EXPECT_EQ(Marshal::PtrToStringAnsi(ansi, 5), std::string("abc\0d", 5));
  EXPECT_EQ(Marshal::PtrToStringAnsi(nullptr, 3), "");
  const char16_t wide[] = u"Жx\0y";
  EXPECT_EQ(Marshal::PtrToStringUni(wide, 0), u"Жx");
  EXPECT_EQ(Marshal::PtrToStringUni(wide, 1), u"Ж");
  AnsiString text = "hello";
  // No length is passed, so the text is read up to its zero; the pointer from StringToPtr must
  // therefore lead to a terminated text.
  EXPECT_EQ(Marshal::PtrToStringAnsi(Marshal::StringToPtr(text)), "hello");
  String wideText = u"свет";
  EXPECT_EQ(Marshal::PtrToStringUni(Marshal::WideStringToPtr(wideText)), u"свет");
}

TEST(Marshal, BlocksAndArrayCopies) {
  void* block = Marshal::AllocHGlobal(8);
  ASSERT_NE(block, nullptr);
  // Here the count comes before the block's offset: 3 bytes go to offset 2. CopyToArray below
  // takes the offset first and then the count.
  Marshal::CopyFromArray(StreamBytes({1, 2, 3, 4}), block, 3, 2);
  Marshal::WriteInt16(block, 0x0A0B);
  // The block may move, so the returned pointer must replace the old one.
  block = Marshal::ReAllocHGlobal(block, 4096);  // keeps the content
  TBytes out(6, 0xEE);
  Marshal::CopyToArray(block, 1, 4, out);
  // The int16 left 0B 0A at offsets 0 and 1, so copying from offset 1 gives 0A and then 1, 2, 3.
  // The last two elements keep their fill.
  EXPECT_EQ(out, StreamBytes({0x0A, 1, 2, 3, 0xEE, 0xEE}));
  Marshal::CopyToArray(nullptr, 0, 0, out);  // count 0 copies nothing
  // The block has 4096 bytes, so it is the array of 6 that refuses a count of 7, here and in the
  // next call.
  EXPECT_THROW(Marshal::CopyToArray(block, 0, 7, out), ArgumentException);
  EXPECT_THROW(Marshal::CopyFromArray(out, block, 7, 0), ArgumentException);
  Marshal::FreeHGlobal(block);
  EXPECT_EQ(Marshal::AllocHGlobal(0), nullptr);
  EXPECT_THROW(Marshal::AllocHGlobal(-1), ArgumentException);
}

TEST(ArgumentErrors, CarryTheirMessage) {
  EXPECT_EQ(ArgumentException().Message(), u"");
  EXPECT_EQ(ArgumentException(u"bad index").Message(), u"bad index");
  EXPECT_EQ(NotSupportedException().Message(), u"");
  // Caught as the base type Exception, so handlers for that type also receive this error.
  EXPECT_THROW(throw NotSupportedException(), Exception);
}

}  // namespace

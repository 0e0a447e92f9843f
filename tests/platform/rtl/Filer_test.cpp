// The stored binary form of properties: the form each string takes, the round trip, defined
// properties found by name, and damaged streams refused without reading past their end.
#include "platform/rtl/Filer.h"

#include <gtest/gtest.h>

#include "platform/rtl/UnicodeText.h"

namespace {

// The bytes are taken while the writer is still alive, so everything it writes must have reached
// the stream by then.
TBytes Written(const std::function<void(TWriter&)>& write) {
  TBytesStream stream;
  TWriter writer(&stream);
  write(writer);
  return stream.Bytes();
}

TEST(Filer, EachStringTakesItsShortestFaithfulForm) {
  const String longAscii(300, u'x');
  // vaString has a one-byte length and the other forms four bytes, low byte first: 300 is 0x2C,
  // 0x01, 0, 0. vaUTF8String counts bytes, five for café, while vaWString counts UTF-16 units, two
  // for the surrogate pair. That pair takes four bytes in either encoding, and the tie goes to
  // UTF-16.
  struct {
    const char* Name;
    String Value;
    TBytes Expected;  // the first bytes written
  } cases[] = {
      {"ascii", u"abc", {vaString, 3, 'a', 'b', 'c'}},
      {"empty", u"", {vaString, 0}},
      {"long ascii", longAscii, {vaLString, 0x2C, 0x01, 0, 0, 'x'}},
      // Cyrillic takes two UTF-8 bytes a unit: as long as UTF-16, so UTF-16.
      {"cyrillic", S("Жд"), {vaWString, 2, 0, 0, 0, 0x16, 0x04, 0x34, 0x04}},
      // Mostly ASCII with one accent: UTF-8 is shorter.
      {"mostly ascii", S("café"), {vaUTF8String, 5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}},
      {"surrogate pair", S("\xF0\x9F\x98\x80"), {vaWString, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes bytes = Written([&](TWriter& w) { w.WriteString(c.Value); });
    // Fatal, because the next line slices that many bytes. Only the start is compared, as the long
    // ASCII row lists a single one of its 300 characters.
    ASSERT_GE(bytes.size(), c.Expected.size());
    EXPECT_EQ(TBytes(bytes.begin(), bytes.begin() + c.Expected.size()), c.Expected);
    TBytesStream stream(bytes);
    TReader reader(&stream);
    EXPECT_EQ(reader.ReadString(), c.Value);
    EXPECT_EQ(stream.Position(), stream.Size()) << "the whole value is read";
  }
}

TEST(Filer, EightBitTextIsReadInTheAnsiCodePage) {
  const AnsiString cyrillic = "\xD0\x96";  // UTF-8 is the ANSI code page here
  TBytes bytes = Written([&](TWriter& w) {
    w.WriteListBegin();
    w.WriteAnsiString(cyrillic);
    w.WriteAnsiString(AnsiString(256, 'y'));
    w.WriteWideString(u"z");
    w.WriteListEnd();
  });
  EXPECT_EQ(bytes[1], vaString);
  // After the list tag at 0 come a tag, a length and two text bytes, so the second string starts
  // at 5; 256 characters are too many for a one-byte length.
  EXPECT_EQ(bytes[1 + 2 + 2], vaLString);
  TBytesStream stream(bytes);
  TReader reader(&stream);
  reader.ReadListBegin();
  EXPECT_EQ(reader.ReadString(), S("Ж"));
  EXPECT_EQ(reader.ReadString(), String(256, u'y'));
  // EndOfList only looks: the item after a false answer is still read in full, and after a true
  // one ReadListEnd has the end marker to take.
  EXPECT_FALSE(reader.EndOfList());
  EXPECT_EQ(reader.ReadWideString(), u"z");
  EXPECT_TRUE(reader.EndOfList());
  reader.ReadListEnd();
}

// An object storing two defined properties, the second only when asked to.
class TTwoProperties : public IDefinesProperties {
 public:
  String First, Second;
  bool StoreSecond = true;

  // One method serves both directions: a reader uses the first callback, a writer the second if
  // the last argument is true. The callbacks capture this, so the object must outlive their use.
  void DefineProperties(TFiler* filer) override {
    filer->DefineProperty(
        u"First", [this](TReader* r) { First = r->ReadString(); },
        [this](TWriter* w) { w->WriteString(First); }, true);
    filer->DefineProperty(
        u"Second", [this](TReader* r) { Second = r->ReadString(); },
        [this](TWriter* w) { w->WriteString(Second); }, StoreSecond);
  }
};

TEST(Filer, DefinedPropertiesAreStoredByNameAndFoundByName) {
  TTwoProperties source;
  source.First = u"one";
  source.Second = u"two";
  TBytes bytes = Written([&](TWriter& w) { w.WriteDefinedProperties(&source); });
  // Names are a bare length byte and characters without a type tag, each followed by a tagged
  // value; a single zero ends the list.
  TBytes expected = {5, 'F', 'i', 'r', 's', 't', vaString, 3, 'o', 'n', 'e',
                     6, 'S', 'e', 'c', 'o', 'n', 'd', vaString, 3, 't', 'w', 'o', 0};
  EXPECT_EQ(bytes, expected);

  TTwoProperties target;
  TBytesStream stream(bytes);
  TReader(&stream).ReadDefinedProperties(&target);
  EXPECT_EQ(target.First, u"one");
  EXPECT_EQ(target.Second, u"two");

  source.StoreSecond = false;
  bytes = Written([&](TWriter& w) { w.WriteDefinedProperties(&source); });
  // Six bytes for the name First, five for its value and one for the end marker.
  EXPECT_EQ(bytes.size(), 12u) << "a property with nothing to store is left out";

  // A property the object does not define is an error, not skipped silently.
  TBytes unknown = {5, 'T', 'h', 'i', 'r', 'd', vaString, 0, 0};
  TBytesStream unknownStream(unknown);
  try {
    TReader(&unknownStream).ReadDefinedProperties(&target);
    ADD_FAILURE() << "an unknown property was accepted";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Property Third does not exist");
  }
}

TEST(Filer, DamagedStreamsAreRefused) {
  struct {
    const char* Name;
    TBytes Bytes;
    String Message;
  } cases[] = {
      {"long string longer than the stream", {vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, u"Stream read error"},
      {"negative length", {vaUTF8String, 0xFF, 0xFF, 0xFF, 0xFF}, u"Stream read error"},
      {"wide string cut in a unit", {vaWString, 2, 0, 0, 0, 'a', 0, 'b'}, u"Stream read error"},
      {"short string cut", {vaString, 4, 'a', 'b'}, u"Stream read error"},
      {"no tag at all", {}, u"Stream read error"},
      {"an integer where text belongs", {vaInt8, 1}, u"Invalid property value"},
  };
  // A length of four 0xFF bytes reads as -1, and the wide string promises two units, four bytes,
  // but has three. The integer row is intact, so it gets the message for a wrong type, not for a
  // failed read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytesStream stream(c.Bytes);
    TReader reader(&stream);
    try {
      reader.ReadString();
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  TBytesStream notAList(TBytes{vaString, 0});
  EXPECT_THROW(TReader(&notAList).ReadListBegin(), EReadError);
  TBytesStream stream;
  // A length of 256 is one more than a single byte can hold, so the write must raise.
  EXPECT_THROW(TWriter(&stream).WriteStr(AnsiString(256, 'n')), EWriteError);
}

}  // namespace

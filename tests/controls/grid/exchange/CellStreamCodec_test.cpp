// The cell stream's bytes: golden records and values, a round trip of every record and payload
// kind, and streams from outside that are cut, oversized or inconsistent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "controls/grid/exchange/CellStreamCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnicodeText.h"

using namespace GridCellStream;

namespace {

// Takes ints so that a test can write 0xFF or a character literal in the braces without a
// narrowing error; the cast keeps the low eight bits.
TBytes Bytes(std::initializer_list<int> values) {
  TBytes out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// Adds neither a length byte nor a terminator, so a caller spelling out a stored name puts the
// count in front itself.
TBytes Ascii(std::string_view text) { return TBytes(text.begin(), text.end()); }

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The bytes of a property's value: what follows its name up to the next count bytes.
TBytes ValueOf(const TBytes& record, std::string_view property, size_t count) {
  // The length byte is part of the needle, which keeps a name from matching inside a longer one:
  // "CellProperties.BrushColor" is searched with 25 in front and so passes over
  // "CellProperties.BrushColorTo", which has 27.
  TBytes name = Concat({Bytes({static_cast<int>(property.size())}), Ascii(property)});
  auto at = std::search(record.begin(), record.end(), name.begin(), name.end());
  // A property that was not stored gives an empty result, and the tests for omitted values rely on
  // that.
  if (at == record.end()) return {};
  at += static_cast<long>(name.size());
  const size_t left = static_cast<size_t>(record.end() - at);
  // A count reaching past the record is cut to what is left, so a value that is too short fails
  // the comparison instead of reading beyond the end.
  return TBytes(at, at + static_cast<long>(std::min(count, left)));
}

TBytes CellBytes(const TCellRecord& cell) {
  TBytes out;
  EncodeCell(out, cell);
  return out;
}

// The expected bytes are spelled out by hand. A change made to both encoder and decoder would
// still pass the round trips below, but not this test.
TEST(GridCellStream, CellRecordIsByteExact) {
  TCellRecord cell;
  cell.Col = 5;
  cell.Row = 2;
  cell.Cell = u"abc";
  const TBytes expected =
      Concat({Ascii("TPF0"), Bytes({11}), Ascii("TGridCellIO"), Bytes({0}), Bytes({3}), Ascii("Col"),
              Bytes({2, 5}), Bytes({3}), Ascii("Row"), Bytes({2, 2}), Bytes({4}), Ascii("Cell"),
              Bytes({6, 3}), Ascii("abc"), Bytes({7}), Ascii("HasProp"), Bytes({8, 0, 0})});
  EXPECT_EQ(CellBytes(cell), expected);

  // An empty cell without properties stores no Cell at all.
  TCellRecord empty;
  const TBytes bytes = CellBytes(empty);
  // One byte is enough to ask for, since any stored value begins with its type byte. HasProp,
  // unlike the empty text, is written even when false.
  EXPECT_TRUE(ValueOf(bytes, "Cell", 1).empty());
  EXPECT_EQ(ValueOf(bytes, "HasProp", 3), Bytes({8, 0, 0}));
}

// Each case sits at a point where the form changes. 40000 is past the signed 16-bit maximum of
// 32767 and takes four bytes, low byte first (0x9C40 as 40 9C 00 00). 255 is the last length that
// fits one byte. The five Cyrillic letters need ten bytes in UTF-16 and in UTF-8, and the tie goes
// to UTF-16; the four characters of the last case need eight against five, so UTF-8 wins. The
// UTF-16 length counts code units, the UTF-8 one counts bytes.
TEST(GridCellStream, ValuesTakeTheirSmallestForm) {
  const std::string petar = "\xD0\x9F\xD0\xB5\xD1\x82\xD0\xB0\xD1\x80";  // Петар
  // The cells' fields, not whole records, stand in the table: GCC's optimiser takes the strings of
  // records nested in an array of cases for maybe uninitialised when the array is destroyed.
  struct Case {
    const char* Name;
    int32_t Col;
    int32_t Row;
    String Text;
    const char* Property;
    // Starts with the type byte, and its size decides how much of the record is compared.
    TBytes Expected;
  } cases[] = {
      {"column 5 in one byte", 5, 0, u"", "Col", Bytes({2, 5})},
      {"column 300 in two", 300, 0, u"", "Col", Bytes({3, 0x2C, 0x01})},
      {"column 40000 in four", 40000, 0, u"", "Col", Bytes({4, 0x40, 0x9C, 0, 0})},
      {"row 70000 whole, not cut to 16 bits", 0, 70000, u"", "Row", Bytes({4, 0x70, 0x11, 0x01, 0})},
      {"255 ASCII characters: short string", 0, 0, String(255, u'x'), "Cell",
       Concat({Bytes({6, 255}), TBytes(255, 'x')})},
      {"256 ASCII characters: long string", 0, 0, String(256, u'x'), "Cell",
       Concat({Bytes({12, 0, 1, 0, 0}), TBytes(256, 'x')})},
      {"Cyrillic: UTF-16", 0, 0, UTF8ToString(petar), "Cell",
       Bytes({18, 5, 0, 0, 0, 0x1F, 0x04, 0x35, 0x04, 0x42, 0x04, 0x30, 0x04, 0x40, 0x04})},
      {"mostly ASCII: UTF-8", 0, 0, UTF8ToString("caf\xC3\xA9"), "Cell",
       Bytes({20, 5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCellRecord cell;
    cell.Col = c.Col;
    cell.Row = c.Row;
    cell.Cell = c.Text;
    EXPECT_EQ(ValueOf(CellBytes(cell), c.Property, c.Expected.size()), c.Expected);
  }
}

// A colour with a name is stored as that name, and one without, such as 0x123456, as an integer. A
// set is a run of length-prefixed names closed by a zero length: 1 + 1 + 6 + 1 + 8 + 1 makes the
// 18 bytes asked for FontStyle.
TEST(GridCellStream, PropertyValuesByKind) {
  TCellPropsRecord props;
  props.BrushColor = clRed;
  props.FontColor = 0x123456;
  props.BorderColor = clSilver;
  props.FontStyle = TFontStyles{fsBold, fsItalic};
  props.Editor = TEditorType::edDateEdit;
  props.Control = u"Button1";
  TBytes bytes;
  EncodeCellProps(bytes, props);
  EXPECT_EQ(ValueOf(bytes, "CellProperties.BrushColor", 7), Concat({Bytes({7, 5}), Ascii("clRed")}));
  EXPECT_EQ(ValueOf(bytes, "CellProperties.FontColor", 5), Bytes({4, 0x56, 0x34, 0x12, 0}));
  EXPECT_EQ(ValueOf(bytes, "CellProperties.BorderColor", 10), Concat({Bytes({7, 8}), Ascii("clSilver")}));
  EXPECT_EQ(ValueOf(bytes, "CellProperties.FontStyle", 18),
            Concat({Bytes({11, 6}), Ascii("fsBold"), Bytes({8}), Ascii("fsItalic"), Bytes({0})}));
  EXPECT_EQ(ValueOf(bytes, "CellProperties.Editor", 12), Concat({Bytes({7, 10}), Ascii("edDateEdit")}));
  EXPECT_EQ(ValueOf(bytes, "CellProperties.Control", 9), Concat({Bytes({7, 7}), Ascii("Button1")}));
  // clNone and a span of -1 are stored like any other value.
  EXPECT_EQ(ValueOf(bytes, "CellProperties.BrushColorTo", 8), Concat({Bytes({7, 6}), Ascii("clNone")}));
  // Nothing above sets CellSpanX, so this is the record's default; 0xFF is -1 in one signed byte.
  EXPECT_EQ(ValueOf(bytes, "CellProperties.CellSpanX", 2), Bytes({2, 0xFF}));

  TGraphicRecord graphic;
  graphic.CellValue = 1.5;
  TBytes g;
  EncodeGraphic(g, graphic);
  // The type byte and then the ten bytes of an extended value, the same ten the next test expects
  // for 1.5.
  EXPECT_EQ(ValueOf(g, "CellGraphic.CellValue", 11), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));
  // Zero and empty values are left out.
  graphic.CellValue = 0;
  // The encoders append to the buffer. Without the clear, the CellValue of the first record would
  // still be found below.
  g.clear();
  EncodeGraphic(g, graphic);
  EXPECT_TRUE(ValueOf(g, "CellGraphic.CellValue", 1).empty());
  EXPECT_TRUE(ValueOf(g, "CellGraphic.CellText", 1).empty());
}

// An extended value is a 64-bit significand with its leading one stored, then 15 exponent bits
// biased by 16383 and the sign, all low byte first. For 1.5 the significand is 0xC000000000000000
// and the exponent word 0x3FFF; for -2 the exponent is 0x4000 and the sign bit makes it 0xC000.
TEST(GridCellStream, ExtendedPackedByHand) {
  struct Case {
    double Value;
    TBytes Packed;
  } cases[] = {
      {1.5, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F})},
      {-2, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
      {1, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {std::numeric_limits<double>::infinity(), Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
  };
  for (const Case& c : cases) {
    uint8_t packed[10];
    PackExtended(c.Value, packed);
    EXPECT_EQ(TBytes(packed, packed + 10), c.Packed) << c.Value;
    EXPECT_EQ(UnpackExtended(c.Packed.data()), c.Value);
  }
  // Exact equality is right here, as 64 significand bits hold all 53 of a double. The smallest
  // values are subnormal doubles without a leading one, so packing has to shift them into place
  // and unpacking has to shift them back.
  for (double v : {0.1, -123456.789, 1e300, -1e-300, 4.9e-324, std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min() * 12345}) {
    uint8_t packed[10];
    PackExtended(v, packed);
    EXPECT_EQ(UnpackExtended(packed), v) << v;
  }
  // An extended value beyond the double's range reads as infinite; a NaN stays one.
  EXPECT_TRUE(std::isinf(UnpackExtended(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x5F}).data())));
  // A NaN differs even from itself, so it cannot go through the equality checks above.
  uint8_t nan[10];
  PackExtended(std::numeric_limits<double>::quiet_NaN(), nan);
  EXPECT_TRUE(std::isnan(UnpackExtended(nan)));
}

// A block of every record and payload kind, one cell each, in a 3 x 3 rectangle at (2, 7).
TCellBlock EveryKind() {
  TCellBlock block;
  // The sizes include 0 and 32767, the largest the decoder takes, and there is one entry for each
  // of the three columns and rows.
  block.Header = {3, 3, u"64,10,0", u"22,22,32767", true, 0x5EED};
  const uint8_t types[] = {kCtBitmap, kCtIcon, kCtPicture, kCtPicture, kCtFilePicture, kCtRadio,
                           kCtImages, 4 /* ctCheckBox */};
  int index = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c, ++index) {
      TCellGroup g;
      g.Cell = {static_cast<uint16_t>(2 + c), static_cast<uint16_t>(7 + r), u"cell " + String(1, u'0' + index),
                index > 0};
      // The first cell stays plain, with HasProp false and no records after its own. The other
      // eight take types[index - 1], so the table and the 3 x 3 rectangle have to change together.
      if (index > 0) {
        g.Props = TCellPropsRecord{};
        g.Props->BrushColor = index * 1000;
        g.Props->FontName = UTF8ToString("Шрифт");
        g.Props->FontStyle = TFontStyles{fsUnderline};
        g.Props->CellObject = -index;
        g.Props->HasGraphic = index > 0;
        TGraphicRecord gr;
        gr.CellType = types[index - 1];
        // Thirds mostly have no exact binary form, so any rounding on the way through the stream
        // would show.
        gr.CellValue = index / 3.0;
        gr.CellCreated = true;
        gr.CellText = u"t";
        gr.CellCheckBoxState = 2;
        g.Graphic = gr;
        // The kind comes from the codec's own mapping of the cell type, so the payload filled in
        // below is the one the decoder will look for.
        g.Payload.Kind = PayloadKindOf(gr.CellType);
        switch (g.Payload.Kind) {
          case TPayloadKind::Bitmap: g.Payload.Data = Ascii("BM fake"); break;
          case TPayloadKind::Icon: g.Payload.Data = Bytes({0, 0, 1, 0}); break;
          case TPayloadKind::Picture:
            // Index 3 is the first of the two picture cells; the picture class test further down
            // changes this same cell.
            g.Payload.PictureClass = index == 3 ? u"TBitmap" : u"TIcon";
            g.Payload.Data = Ascii("data");
            break;
          case TPayloadKind::FilePicture: g.Payload.FileName = u"/tmp/picture.png"; break;
          case TPayloadKind::Strings:
            // ASCII, Cyrillic and a text longer than 255 characters put different string forms in
            // one list.
            g.Payload.Strings = {u"one", UTF8ToString("два"), String(300, u'x')};
            break;
          case TPayloadKind::None: break;
        }
      }
      // Cells go in row by row from the top left one, which the decoder takes as the corner of the
      // rectangle.
      block.Cells.push_back(g);
    }
  return block;
}

TEST(GridCellStream, EveryRecordAndPayloadRoundTrips) {
  const TCellBlock block = EveryKind();
  const TBytes bytes = EncodeBlock(block);
  EXPECT_EQ(DecodeBlock(bytes.data(), bytes.size()), block);
  EXPECT_EQ(DecodeHeader(bytes.data(), bytes.size()), block.Header);

  // Empty payloads are records without properties; they read back empty.
  TCellBlock empty = EveryKind();
  for (TCellGroup& g : empty.Cells) {
    g.Payload.Data.clear();
    g.Payload.Strings.clear();
    g.Payload.FileName.clear();
    // An empty class name is accepted, although a name the decoder does not know is refused.
    g.Payload.PictureClass.clear();
  }
  const TBytes emptyBytes = EncodeBlock(empty);
  EXPECT_EQ(DecodeBlock(emptyBytes.data(), emptyBytes.size()), empty);

  // A stray byte at the end is left alone, as the reader stops below two bytes.
  TBytes padded = bytes;
  padded.push_back(0);
  EXPECT_EQ(DecodeBlock(padded.data(), padded.size()), block);
}

// Passes only for an EReadError with exactly this message. Any other exception, such as a failed
// allocation for an absurd size, leaves the helper and fails the test.
void ExpectInvalid(const TBytes& bytes, const char* what) {
  SCOPED_TRACE(what);
  try {
    DecodeBlock(bytes.data(), bytes.size());
    ADD_FAILURE() << "decoded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Invalid cell stream");
  }
}

TEST(GridCellStream, AStreamCutAnywhereIsRefused) {
  const TBytes bytes = EncodeBlock(EveryKind());
  // Runs from an empty stream to one two bytes short. Adding 1 on the left, rather than
  // subtracting from the unsigned size, avoids a wrap on an empty stream.
  for (size_t length = 0; length + 1 < bytes.size(); ++length) {
    const TBytes cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    ExpectInvalid(cut, ("cut at " + std::to_string(length)).c_str());
  }
}

// A one-cell block with the header changed.
TBytes WithHeader(const THeaderRecord& header, const TCellRecord& cell = {0, 0, u"x", false}) {
  TBytes out;
  EncodeHeader(out, header);
  EncodeCell(out, cell);
  return out;
}

TEST(GridCellStream, InconsistentHeadersAreRefused) {
  // Shown to decode first, so that a refusal below comes from the change in the case. "More cells
  // than carried" also lengthens the widths, leaving the missing cell as the only inconsistency.
  const THeaderRecord good{1, 1, u"64", u"22", false, 1};
  const TBytes ok = WithHeader(good);
  EXPECT_NO_THROW(DecodeBlock(ok.data(), ok.size()));
  struct Case {
    const char* Name;
    THeaderRecord Header;
  } cases[] = {
      {"negative columns", {-1, 1, u"64", u"22", false, 1}},
      {"negative rows", {1, -1, u"64", u"22", false, 1}},
      {"2^31-1 columns", {0x7FFFFFFF, 1, u"64", u"22", false, 1}},
      {"2^31-1 rows", {1, 0x7FFFFFFF, u"64", u"22", false, 1}},
      {"more cells than carried", {2, 1, u"64,64", u"22", false, 1}},
      {"too few widths", {1, 1, u"", u"22", false, 1}},
      {"too many widths", {1, 1, u"64,64", u"22", false, 1}},
      {"width past 32767", {1, 1, u"32768", u"22", false, 1}},
      {"width not a number", {1, 1, u"6x", u"22", false, 1}},
      {"negative height", {1, 1, u"64", u"-2", false, 1}},
      {"empty entry", {1, 1, u"64", u",", false, 1}},
  };
  for (const Case& c : cases) ExpectInvalid(WithHeader(c.Header), c.Name);

  // Cells outside the rectangle that starts at the first one.
  TBytes outside = WithHeader({2, 1, u"1,1", u"1", false, 1}, {5, 5, u"a", false});
  // The first cell at column 5 makes the rectangle columns 5 and 6, so column 4 lies outside
  // although the count of two cells is right.
  EncodeCell(outside, {4, 5, u"b", false});
  ExpectInvalid(outside, "cell left of the first");
}

// Rows on both sides of 16 bits read as written: the second cell is the row below the first.
TEST(GridCellStream, RowsPast16BitsReadAsWritten) {
  // Cut to 16 bits, 65536 would become row 0, above the first cell and outside the rectangle.
  TBytes wide = WithHeader({1, 2, u"1", u"1,1", false, 1}, {3, 65535, u"a", false});
  EncodeCell(wide, {3, 65536, u"b", false});
  const TCellBlock block = DecodeBlock(wide.data(), wide.size());
  ASSERT_EQ(block.Cells.size(), 2u);
  EXPECT_EQ(block.Cells[1].Cell.Row, 65536);
  EXPECT_EQ(block.Cells[1].Cell.Cell, u"b");
}

TEST(GridCellStream, MalformedValuesAreRefused) {
  const TBytes good = WithHeader({1, 1, u"64", u"22", false, 1}, {0, 0, u"abc", false});
  // Replaces the first occurrence of the needle in the good block; the two may differ in length.
  auto patched = [&](const TBytes& needle, const TBytes& replace) {
    TBytes bytes = good;
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(at, bytes.end());
    // A fatal assertion cannot be used in a lambda that returns a value. The unpatched bytes go
    // back instead, and since they decode, ExpectInvalid reports the case too.
    if (at == bytes.end()) return bytes;
    at = bytes.erase(at, at + static_cast<long>(needle.size()));
    bytes.insert(at, replace.begin(), replace.end());
    return bytes;
  };
  const TBytes abc = Concat({Bytes({6, 3}), Ascii("abc")});
  ExpectInvalid(patched(Ascii("TPF0"), Ascii("TPF1")), "wrong signature");
  ExpectInvalid(patched(Ascii("TGridCellIO"), Ascii("TGridCellXX")), "wrong class");
  ExpectInvalid(patched(Ascii("HasProp"), Ascii("HasPrup")), "unknown property");
  ExpectInvalid(patched(abc, Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF})), "length 0xFFFFFFFF");
  // The count is 0x7FFFFFFF code units; doubled to bytes it no longer fits a signed 32-bit
  // integer.
  ExpectInvalid(patched(abc, Bytes({18, 0xFF, 0xFF, 0xFF, 0x7F})), "UTF-16 count too large");
  ExpectInvalid(patched(abc, Bytes({10, 1, 0, 0, 0, 0})), "binary where a string belongs");
  ExpectInvalid(patched(Concat({Ascii("Col"), Bytes({2, 0})}), Concat({Ascii("Col"), Bytes({2, 0xFF})})), "negative column");

  // Writes the property record by hand, since the encoder has no way to produce a wrong name or
  // value type. The cell before it has HasProp true, which announces the record.
  auto propsWith = [](std::string_view property, const TBytes& value) {
    TBytes out;
    EncodeHeader(out, {1, 1, u"1", u"1", false, 1});
    EncodeCell(out, {0, 0, {}, true});
    // 15 is the length of the class name that follows.
    out.insert(out.end(), {'T', 'P', 'F', '0', 15});
    for (char ch : std::string_view("TGridCellPropIO")) out.push_back(static_cast<uint8_t>(ch));
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(property.size()));
    out.insert(out.end(), property.begin(), property.end());
    out.insert(out.end(), value.begin(), value.end());
    out.insert(out.end(), {0, 0});
    return out;
  };
  // A valid value in the hand-made record decodes, so the refusals after it are due to the
  // property and not to the framing.
  const TBytes known = propsWith("CellProperties.BrushColor", Concat({Bytes({7, 5}), Ascii("clRed")}));
  EXPECT_EQ(DecodeBlock(known.data(), known.size()).Cells[0].Props->BrushColor, clRed);
  ExpectInvalid(propsWith("CellProperties.BrushColor", Concat({Bytes({7, 8}), Ascii("clLtGray")})),
                "colour name outside the table");
  ExpectInvalid(propsWith("CellProperties.Alignment", Concat({Bytes({7, 6}), Ascii("taNone")})),
                "unknown enumeration value");
  ExpectInvalid(propsWith("CellProperties.FontStyle", Concat({Bytes({11, 6}), Ascii("fsWide"), Bytes({0})})),
                "unknown set member");
  ExpectInvalid(propsWith("CellProperties.Owner", Bytes({2, 0})), "unknown nested property");
  ExpectInvalid(propsWith("CellProperties.ReadOnly", Bytes({2, 1})), "integer for a Boolean");
}

TEST(GridCellStream, PicturesOfOtherClassesAreRefused) {
  TCellBlock block = EveryKind();
  block.Cells[3].Payload.PictureClass = u"TJPEGImage";
  // Encoding does not check the class; the refusal comes from the decoder.
  const TBytes bytes = EncodeBlock(block);
  ExpectInvalid(bytes, "JPEG picture");
  // A bitmap whose own length disagrees with its binary value.
  TCellBlock bitmap = EveryKind();
  TBytes b = EncodeBlock(bitmap);
  const TBytes data = Ascii("BM fake");
  auto at = std::search(b.begin(), b.end(), data.begin(), data.end());
  // Has to be fatal, as the next statement writes four bytes before the match. Those four bytes
  // hold the length 7, low byte first, so setting the first one to 6 makes it disagree with the
  // outer length, which stays correct.
  ASSERT_NE(at, b.end());
  *(at - 4) = 6;  // the bitmap's own length, one short
  ExpectInvalid(b, "bitmap length");
}

}  // namespace

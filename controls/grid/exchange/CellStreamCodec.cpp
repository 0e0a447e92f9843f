/*
 * Turns a block of grid cells into a byte stream of tagged records and back, in the binary object
 * format marked by "TPF0". Encoding appends records to one byte array: a header, then for each
 * cell its own record and, as far as its flags ask for them, records for properties, graphic and
 * payload. Decoding walks the same sequence with a single shared cursor, and each record's flags
 * or cell type decide which record must follow. The first malformed byte, unknown name or wrong
 * tag throws EReadError, so a caller gets either a whole block or none. A decoded block is finally
 * checked against its header's dimensions and size lists.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "controls/grid/exchange/CellStreamCodec.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/UnicodeText.h"

namespace GridCellStream {

namespace {

const char16_t kInvalidCellStream[] = u"Invalid cell stream";

// Being noreturn, this can end a switch default in functions that must return a value, such as
// Integer() and Text() of the record reader.
[[noreturn]] void Invalid() { throw EReadError(kInvalidCellStream); }
// Callers put the reads themselves inside the argument, so the cursor moves as the condition is
// evaluated. It therefore has to stay an ordinary function that runs in every build, not an
// assert-like macro.
void Need(bool ok) {
  if (!ok) Invalid();
}

// --- Names of the streamed enumerations and sets ---------------------------------------------

using TNames = std::u16string_view;

// The stream carries the name while the records carry its position in the table: "ctIcon" decodes
// to 1. The order must therefore match the enumeration's, because inserting a name in the middle
// would shift the meaning of every later ordinal. The same holds for the tables below.
constexpr TNames kCellTypeNames[] = {
    u"ctBitmap",      u"ctIcon",         u"ctNone",           u"ctImageList",   u"ctCheckBox",
    u"ctDataCheckBox", u"ctRotated",     u"ctDataImage",      u"ctNode",        u"ctRadio",
    u"ctEmpty",       u"ctImages",       u"ctPicture",        u"ctFilePicture", u"ctValue",
    u"ctProgress",    u"ctComment",      u"ctButton",         u"ctBitButton",   u"ctVirtCheckBox",
    u"ctRowCheckBox", u"ctProgressPie",  u"ctSummary",        u"ctRangeIndicator", u"ctXPProgress",
    u"ctInterface",   u"ctScrollbar",    u"ctRadioButton",    u"ctBalloon",     u"ctShape",
    u"ctRating",      u"ctTriStateCheckBox", u"ctExpand"};
constexpr TNames kCellVAlignNames[] = {u"vaTop",       u"vaBottom",    u"vaCenter",
                                       u"vaUnderText", u"vaAboveText", u"vaFull"};
constexpr TNames kCellHAlignNames[] = {u"haLeft",       u"haRight",     u"haCenter",
                                       u"haBeforeText", u"haAfterText", u"haFull"};
constexpr TNames kCheckBoxStateNames[] = {u"cbUnchecked", u"cbChecked", u"cbGrayed"};
constexpr TNames kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
constexpr TNames kBrushStyleNames[] = {u"bsSolid",     u"bsClear",     u"bsHorizontal",
                                       u"bsVertical",  u"bsFDiagonal", u"bsBDiagonal",
                                       u"bsCross",     u"bsDiagCross"};
constexpr TNames kGradientNames[] = {u"GradientVertical", u"GradientHorizontal"};
constexpr TNames kVAlignmentNames[] = {u"vtaTop", u"vtaCenter", u"vtaBottom"};
// Serves both directions: the writer walks it by ordinal to test each style, and the reader looks
// names up in it.
constexpr TNames kFontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
constexpr TNames kEditorNames[] = {
    u"edNormal",           u"edSpinEdit",           u"edComboEdit",          u"edComboList",
    u"edEditBtn",          u"edCheckBox",           u"edDateEdit",           u"edDateEditUpDown",
    u"edTimeEdit",         u"edButton",             u"edDataCheckBox",       u"edNumeric",
    u"edPositiveNumeric",  u"edFloat",              u"edCapital",            u"edMixedCase",
    u"edPassword",         u"edUnitEditBtn",        u"edLowerCase",          u"edUpperCase",
    u"edFloatSpinEdit",    u"edTimeSpinEdit",       u"edDateSpinEdit",       u"edNumericEditBtn",
    u"edFloatEditBtn",     u"edCustom",             u"edRichEdit",           u"edNone",
    u"edUniEdit",          u"edUniComboEdit",       u"edUniComboList",       u"edUniEditBtn",
    u"edUniMemo",          u"edDateTimeEdit",       u"edValidChars",         u"edTrackbarDropDown",
    u"edMemoDropDown",     u"edCalculatorDropDown", u"edTimePickerDropDown", u"edDetailDropDown",
    u"edGridDropDown",     u"edColorPickerDropDown", u"edImagePickerDropDown",
    u"edAdvGridDropDown",  u"edPositiveFloat",      u"edNumericUnitEditBtn", u"edFloatUnitEditBtn",
    u"edMaskEditBtn"};
// Catches a name added to or dropped from the table without the enumeration following. Two swapped
// names would still compile.
static_assert(std::size(kEditorNames) == static_cast<size_t>(TEditorType::edMaskEditBtn) + 1);

template <size_t N>
TNames NameOf(const TNames (&names)[N], size_t ordinal) {
  // An ordinal past the table gives an empty view instead of a read beyond the array.
  return ordinal < N ? names[ordinal] : TNames();
}

// Finds a name by exact, case-sensitive comparison. The output ordinal is written only on a match,
// so callers must test the result before using it.
template <size_t N>
bool OrdinalOf(const TNames (&names)[N], std::string_view ident, uint8_t& ordinal) {
  for (size_t i = 0; i < N; ++i) {
    const TNames& name = names[i];
    if (name.size() != ident.size()) continue;
    bool same = true;
    // The table is UTF-16 and the stream 8-bit. Widening each byte is enough because the names are
    // plain ASCII, and a byte of 0x80 or above can equal none of their characters.
    for (size_t k = 0; k < name.size() && same; ++k) same = name[k] == static_cast<char16_t>(ident[k]);
    if (same) {
      ordinal = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

// --- Writing ----------------------------------------------------------------------------------

// Appends what the filer writes to a byte array.
class TByteSink : public TStream {
 public:
  // Keeps a reference, so the array must outlive the sink. Several records can be written one
  // after another to the same array, each continuing where the last one stopped.
  explicit TByteSink(TBytes& out) : FOut(out) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    FOut.insert(FOut.end(), bytes, bytes + count);
    return count;
  }
  // Ignores the requested offset and reports the end, since the sink can only append.
  int64_t Seek(int64_t, TSeekOrigin) override { return static_cast<int64_t>(FOut.size()); }

 private:
  TBytes& FOut;
};

// One record: its start, properties by type, its end.
class TRecordWriter {
 public:
  // The record's start goes out on construction: the signature, the class name, then an empty
  // object name that the reader consumes and drops.
  TRecordWriter(TBytes& out, const char16_t* className) : FSink(out), FWriter(&FSink) {
    FSink.WriteBuffer("TPF0", 4);
    FWriter.WriteStr(StringToAnsi(className));
    FWriter.WriteStr({});
  }
  ~TRecordWriter() = default;
  // The first null byte is read back as a property name of length zero, which ends the properties;
  // the second ends the empty list of children. The destructor writes nothing, so each encoder
  // must call this itself. Otherwise the next record's leading 'T' would be taken for the length
  // of an 84-character name.
  void End() {
    FWriter.WriteValue(vaNull);
    FWriter.WriteValue(vaNull);
  }

  void Integer(const char16_t* name, int32_t value) {
    FWriter.WritePropName(name);
    IntegerValue(value);
  }
  void Boolean(const char16_t* name, bool value) {
    FWriter.WritePropName(name);
    FWriter.WriteValue(value ? vaTrue : vaFalse);
  }
  // Empty strings are not stored.
  void Text(const char16_t* name, const String& value) {
    // With the property absent, the decoder never assigns the field, and it keeps the value its
    // record was constructed with.
    if (value.empty()) return;
    FWriter.WritePropName(name);
    FWriter.WriteString(value);
  }
  void Ident(const char16_t* name, std::u16string_view ident) {
    FWriter.WritePropName(name);
    IdentValue(ident);
  }
  void Color(const char16_t* name, TColor value) {
    FWriter.WritePropName(name);
    const String text = ColorToString(value);
    // A color with a symbolic name goes out as an identifier, anything else as a number. The
    // reader's Color() tells the two apart by the tag.
    if (text.starts_with(u"cl"))
      IdentValue(text);
    else
      IntegerValue(value);
  }
  void FontStyles(const char16_t* name, TFontStyles value) {
    FWriter.WritePropName(name);
    FWriter.WriteValue(vaSet);
    for (size_t i = 0; i < std::size(kFontStyleNames); ++i)
      if (value.Contains(static_cast<TFontStyle>(i))) FWriter.WriteStr(StringToAnsi(kFontStyleNames[i]));
    // An empty name closes the set, so a set without styles is just the tag and this terminator.
    FWriter.WriteStr({});
  }
  // Zero is not stored.
  void Float(const char16_t* name, double value) {
    // Negative zero also compares equal to zero and is left out. NaN compares unequal and is
    // stored.
    if (value == 0) return;
    FWriter.WritePropName(name);
    FWriter.WriteValue(vaExtended);
    uint8_t packed[10];
    PackExtended(value, packed);
    FSink.WriteBuffer(packed, 10);
  }
  // Binary data: a 32-bit length, then the bytes (with a 32-bit length of their own in front
  // when lengthInside, as a bitmap stores itself).
  void Binary(const char16_t* name, const TBytes& prefix, const TBytes& data, bool lengthInside) {
    FWriter.WritePropName(name);
    FWriter.WriteValue(vaBinary);
    // The outer length covers everything behind it, including the inner length field. A bitmap
    // picture with 100 data bytes has an 8-byte prefix (a length byte and "TBitmap"), so the outer
    // length is 8 + 100 + 4 = 112 and the inner one is 100.
    const size_t total = prefix.size() + data.size() + (lengthInside ? 4 : 0);
    UInt32(static_cast<uint32_t>(total));
    if (!prefix.empty()) FSink.WriteBuffer(prefix.data(), static_cast<int32_t>(prefix.size()));
    if (lengthInside) UInt32(static_cast<uint32_t>(data.size()));
    if (!data.empty()) FSink.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
  }
  // A list of 8-bit strings, each by the string rule without the UTF-16 form.
  void StringList(const char16_t* name, const std::vector<String>& entries) {
    FWriter.WritePropName(name);
    FWriter.WriteListBegin();
    for (const String& entry : entries) {
      const AnsiString utf8 = UTF8Encode(entry);
      // Pure ASCII text has the same bytes in UTF-8 and in the 8-bit code pages, so it can take
      // the plain string form. Anything else is tagged as UTF-8 with a 32-bit count of bytes, not
      // characters. The UTF-16 form is avoided because the reader's StringList() rejects it.
      bool ascii = true;
      for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      if (ascii) {
        FWriter.WriteAnsiString(utf8);
      } else {
        FWriter.WriteValue(vaUTF8String);
        UInt32(static_cast<uint32_t>(utf8.size()));
        FSink.WriteBuffer(utf8.data(), static_cast<int32_t>(utf8.size()));
      }
    }
    FWriter.WriteListEnd();
  }

 private:
  // Picks the narrowest form that holds the value: 100 takes one byte, -200 takes two (38 FF),
  // 40000 takes four. The reader accepts any of the three widths for any integer property.
  void IntegerValue(int32_t value) {
    if (value >= -128 && value <= 127) {
      FWriter.WriteValue(vaInt8);
      const auto b = static_cast<uint8_t>(value);
      FSink.WriteBuffer(&b, 1);
    } else if (value >= -32768 && value <= 32767) {
      FWriter.WriteValue(vaInt16);
      const auto v = static_cast<uint16_t>(value);
      // Bytes are split off by shifting, so the stream is little-endian whatever the host's byte
      // order.
      const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
      FSink.WriteBuffer(b, 2);
    } else {
      FWriter.WriteValue(vaInt32);
      UInt32(static_cast<uint32_t>(value));
    }
  }
  void IdentValue(std::u16string_view ident) {
    FWriter.WriteValue(vaIdent);
    FWriter.WriteStr(StringToAnsi(ident));
  }
  void UInt32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    FSink.WriteBuffer(b, 4);
  }

  // The sink must be declared before the writer, because members are constructed in this order and
  // the writer is given the sink's address. Calls on the two are mixed freely, so the byte order
  // is right only while the writer holds nothing back.
  TByteSink FSink;
  TWriter FWriter;
};

// --- Reading ----------------------------------------------------------------------------------

// Bytes from outside: every getter says whether the bytes were there.
struct TByteReader {
  const uint8_t* Bytes;
  size_t Length;
  size_t Position = 0;

  // Position never passes Length as long as it moves only after a check of what is left, so this
  // subtraction cannot wrap around.
  size_t Left() const { return Length - Position; }
  // On failure neither the cursor nor the output pointer changes. The other getters are built on
  // this one.
  bool Take(size_t count, const uint8_t*& at) {
    if (Left() < count) return false;
    at = Bytes + Position;
    Position += count;
    return true;
  }
  bool U8(uint8_t& value) {
    const uint8_t* at = nullptr;
    if (!Take(1, at)) return false;
    value = *at;
    return true;
  }
  bool U32(uint32_t& value) {
    const uint8_t* at = nullptr;
    if (!Take(4, at)) return false;
    value = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    return true;
  }
  bool ShortStr(std::string_view& value) {
    uint8_t length;
    const uint8_t* at = nullptr;
    // The length is one byte, so a short string holds at most 255 characters. If the characters
    // are missing, the length byte has already been consumed, which does no harm because the
    // callers give up at that point.
    if (!U8(length) || !Take(length, at)) return false;
    value = std::string_view(reinterpret_cast<const char*>(at), length);
    return true;
  }
  // A 32-bit count of units of unitSize bytes that the stream still holds.
  bool Count(size_t unitSize, size_t& count) {
    uint32_t value;
    if (!U32(value)) return false;
    count = value;
    // Dividing what is left avoids the overflow that multiplying an arbitrary count could cause.
    // With 5 bytes left and 2-byte units, a count of 2 passes and 3 fails. It also bounds the
    // memory that callers allocate from the count.
    return count <= Left() / unitSize;
  }
};

// The properties of one record, read by name.
class TRecordReader {
 public:
  // Consumes the record's start and insists on the expected class, which is how a missing or
  // misplaced record is noticed. It works on the caller's cursor by reference, so the next record
  // begins where this one ends.
  TRecordReader(TByteReader& in, std::string_view className) : FIn(in) {
    const uint8_t* magic;
    Need(FIn.Take(4, magic) && std::memcmp(magic, "TPF0", 4) == 0);
    std::string_view name;
    Need(FIn.ShortStr(name) && name == className);
    Need(FIn.ShortStr(name));  // the object's name, which the records never use
  }
  // The next property's name; false at the end of the properties (the record's end read too).
  bool Next(std::string_view& name) {
    Need(FIn.ShortStr(name));
    if (!name.empty()) return true;
    uint8_t children;
    // Records have no child objects, so anything but the closing null is an error.
    Need(FIn.U8(children) && children == vaNull);
    return false;
  }

  int32_t Integer() {
    uint8_t tag;
    Need(FIn.U8(tag));
    const uint8_t* at = nullptr;
    switch (tag) {
      // The casts to signed types restore the sign of the narrow forms: the bytes 38 FF give
      // 0xFF38, which becomes -200.
      case vaInt8: Need(FIn.Take(1, at)); return static_cast<int8_t>(at[0]);
      case vaInt16: Need(FIn.Take(2, at)); return static_cast<int16_t>(at[0] | at[1] << 8);
      case vaInt32: {
        uint32_t v;
        Need(FIn.U32(v));
        return static_cast<int32_t>(v);
      }
      default: Invalid();
    }
  }
  bool Boolean() {
    uint8_t tag;
    Need(FIn.U8(tag) && (tag == vaFalse || tag == vaTrue));
    return tag == vaTrue;
  }
  String Text() {
    uint8_t tag;
    Need(FIn.U8(tag));
    const uint8_t* at = nullptr;
    size_t count = 0;
    switch (tag) {
      case vaString: {
        std::string_view value;
        Need(FIn.ShortStr(value));
        return AnsiToString(value);
      }
      case vaLString:
      // Both long forms are decoded as UTF-8; only the short form above goes through the 8-bit
      // conversion.
      case vaUTF8String:
        Need(FIn.Count(1, count) && FIn.Take(count, at));
        return UTF8ToString(std::string_view(reinterpret_cast<const char*>(at), count));
      case vaWString: {
        // The count is in 16-bit units, so Count checks it in pairs of bytes before it is doubled
        // and before the string is allocated.
        Need(FIn.Count(2, count) && FIn.Take(count * 2, at));
        String value(count, u'\0');
        for (size_t i = 0; i < count; ++i) value[i] = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
        return value;
      }
      default: Invalid();
    }
  }
  std::string_view Ident() {
    uint8_t tag;
    std::string_view ident;
    Need(FIn.U8(tag) && tag == vaIdent && FIn.ShortStr(ident));
    return ident;
  }
  template <size_t N>
  uint8_t Enum(const TNames (&names)[N]) {
    uint8_t ordinal = 0;
    Need(OrdinalOf(names, Ident(), ordinal));
    return ordinal;
  }
  TColor Color() {
    uint8_t tag;
    Need(FIn.Left() > 0);
    // Looks at the tag without consuming it, since Integer() and Ident() each read the tag
    // themselves. The length test before it keeps the look inside the buffer.
    tag = FIn.Bytes[FIn.Position];
    if (tag != vaIdent) return Integer();
    TColor color = 0;
    Need(IdentToColor(AnsiToString(Ident()), color));
    return color;
  }
  TFontStyles FontStyles() {
    uint8_t tag;
    Need(FIn.U8(tag) && tag == vaSet);
    TFontStyles styles;
    for (;;) {
      std::string_view name;
      Need(FIn.ShortStr(name));
      if (name.empty()) return styles;
      uint8_t ordinal;
      Need(OrdinalOf(kFontStyleNames, name, ordinal));
      // A style named twice has no further effect, because the result is a set.
      styles.Include(static_cast<TFontStyle>(ordinal));
    }
  }
  double Float() {
    uint8_t tag;
    const uint8_t* at = nullptr;
    Need(FIn.U8(tag) && tag == vaExtended && FIn.Take(10, at));
    return UnpackExtended(at);
  }
  // Binary data; its bytes stay in the stream.
  TByteReader Binary() {
    uint8_t tag;
    size_t count = 0;
    const uint8_t* at = nullptr;
    // The outer cursor moves past the whole value here, and the returned reader covers just these
    // bytes. A wrong length inside the value therefore cannot reach into the next property.
    Need(FIn.U8(tag) && tag == vaBinary && FIn.Count(1, count) && FIn.Take(count, at));
    return TByteReader{at, count};
  }
  std::vector<String> StringList() {
    uint8_t tag;
    Need(FIn.U8(tag) && tag == vaList);
    std::vector<String> entries;
    for (;;) {
      Need(FIn.Left() > 0);
      // Entries have no count in front, so the next tag is inspected: a null closes the list and
      // is consumed, anything else is left for Text() to read as a complete string value.
      if (FIn.Bytes[FIn.Position] == vaNull) {
        ++FIn.Position;
        return entries;
      }
      Need(FIn.Bytes[FIn.Position] != vaWString);
      entries.push_back(Text());
    }
  }

 private:
  TByteReader& FIn;
};

// Bitmap data inside a binary value: its own 32-bit length, then exactly that many bytes.
TBytes BitmapData(TByteReader data) {
  size_t count = 0;
  const uint8_t* at = nullptr;
  // Trailing bytes are rejected as well as missing ones: an inner length of 100 in a 112-byte rest
  // fails.
  Need(data.Count(1, count) && data.Take(count, at) && data.Left() == 0);
  return TBytes(at, at + count);
}

// Copies what is left without moving the cursor, so it suits a reader that is finished with
// afterwards.
TBytes RestOf(TByteReader& data) {
  const uint8_t* at = data.Bytes + data.Position;
  return TBytes(at, at + data.Left());
}

// Like the other record readers, this accepts the properties in any order. An absent one keeps its
// default, a repeated one takes the last value, and an unknown one throws, since its value could
// not be interpreted. Dimensions are not checked here but in CheckConsistent.
THeaderRecord ReadHeader(TByteReader& in) {
  THeaderRecord h;
  TRecordReader r(in, "TGridPropIO");
  for (std::string_view name; r.Next(name);) {
    if (name == "ColCount") h.ColCount = r.Integer();
    else if (name == "RowCount") h.RowCount = r.Integer();
    else if (name == "ColWidths") h.ColWidths = r.Text();
    else if (name == "RowHeights") h.RowHeights = r.Text();
    else if (name == "FullGrid") h.FullGrid = r.Boolean();
    else if (name == "ID") h.ID = r.Integer();
    else Invalid();
  }
  return h;
}

// Applies to grid positions only; the graphic's field of the same name may hold any integer.
int32_t CellIndex(int32_t value) {
  Need(value >= 0);
  return value;
}

TCellRecord ReadCell(TByteReader& in) {
  TCellRecord c;
  TRecordReader r(in, "TGridCellIO");
  for (std::string_view name; r.Next(name);) {
    if (name == "Col") c.Col = CellIndex(r.Integer());
    else if (name == "Row") c.Row = CellIndex(r.Integer());
    else if (name == "Cell") c.Cell = r.Text();
    else if (name == "HasProp") c.HasProp = r.Boolean();
    else Invalid();
  }
  return c;
}

TCellPropsRecord ReadCellProps(TByteReader& in) {
  TCellPropsRecord p;
  // Only what the stream names is held; the rest stays the target cell's.
  p.Present = 0;
  TRecordReader r(in, "TGridCellPropIO");
  constexpr std::string_view prefix = "CellProperties.";
  const auto held = [&p](TCellProp prop) { p.MarkHeld(prop); };
  for (std::string_view name; r.Next(name);) {
    // This is the one property without the prefix, so it has to be tested before the prefix is
    // required.
    if (name == "HasGraphic") {
      p.HasGraphic = r.Boolean();
      continue;
    }
    Need(name.starts_with(prefix));
    name.remove_prefix(prefix.size());
    if (name == "IsBaseCell") p.IsBaseCell = r.Boolean();
    else if (name == "CellSpanX") p.CellSpanX = r.Integer();
    else if (name == "CellSpanY") p.CellSpanY = r.Integer();
    else if (name == "Alignment") {
      p.Alignment = static_cast<TAlignment>(r.Enum(kAlignmentNames));
      held(TCellProp::Alignment);
    } else if (name == "BorderColor") {
      p.BorderColor = r.Color();
      held(TCellProp::BorderColor);
    } else if (name == "BorderWidth") {
      p.BorderWidth = r.Integer();
      held(TCellProp::BorderWidth);
    } else if (name == "BrushColor") {
      p.BrushColor = r.Color();
      held(TCellProp::BrushColor);
    } else if (name == "BrushColorTo") {
      p.BrushColorTo = r.Color();
      held(TCellProp::BrushColorTo);
    } else if (name == "BrushStyle") {
      p.BrushStyle = static_cast<TBrushStyle>(r.Enum(kBrushStyleNames));
      held(TCellProp::BrushStyle);
    } else if (name == "CellObject") {
      p.CellObject = r.Integer();
      held(TCellProp::CellObject);
    } else if (name == "FontColor") {
      p.FontColor = r.Color();
      held(TCellProp::FontColor);
    } else if (name == "FontName") {
      p.FontName = r.Text();
    } else if (name == "FontSize") {
      p.FontSize = r.Integer();
      held(TCellProp::FontSize);
    } else if (name == "FontStyle") {
      p.FontStyle = r.FontStyles();
      held(TCellProp::FontStyle);
    } else if (name == "Editor") {
      p.Editor = static_cast<TEditorType>(r.Enum(kEditorNames));
      held(TCellProp::Editor);
    } else if (name == "GradientDirection") {
      p.GradientDirection = static_cast<TCellGradientDirection>(r.Enum(kGradientNames));
      held(TCellProp::GradientDirection);
    } else if (name == "ReadOnly") {
      p.ReadOnly = r.Boolean();
      held(TCellProp::ReadOnly);
    } else if (name == "VAlignment") {
      p.VAlignment = static_cast<TVAlignment>(r.Enum(kVAlignmentNames));
      held(TCellProp::VAlignment);
    } else if (name == "WordWrap") {
      p.WordWrap = r.Boolean();
      held(TCellProp::WordWrap);
    } else if (name == "NodeLevel") {
      p.NodeLevel = r.Integer();
      held(TCellProp::NodeLevel);
    } else if (name == "Control") {
      p.Control = AnsiToString(r.Ident());
    } else {
      Invalid();
    }
  }
  return p;
}

TGraphicRecord ReadGraphic(TByteReader& in) {
  TGraphicRecord g;
  TRecordReader r(in, "TGridGraphicIO");
  constexpr std::string_view prefix = "CellGraphic.";
  for (std::string_view name; r.Next(name);) {
    Need(name.starts_with(prefix));
    name.remove_prefix(prefix.size());
    if (name == "CellType") g.CellType = r.Enum(kCellTypeNames);
    else if (name == "CellVAlign") g.CellVAlign = r.Enum(kCellVAlignNames);
    else if (name == "CellHAlign") g.CellHAlign = r.Enum(kCellHAlignNames);
    else if (name == "CellIndex") g.CellIndex = r.Integer();
    else if (name == "CellTransparent") g.CellTransparent = r.Boolean();
    else if (name == "CellCreated") g.CellCreated = r.Boolean();
    else if (name == "CellBoolean") g.CellBoolean = r.Boolean();
    else if (name == "CellCheckBoxState") g.CellCheckBoxState = r.Enum(kCheckBoxStateNames);
    else if (name == "CellAngle") g.CellAngle = r.Integer();
    else if (name == "CellValue") g.CellValue = r.Float();
    else if (name == "CellErrFrom") g.CellErrFrom = r.Integer();
    else if (name == "CellErrLen") g.CellErrLen = r.Integer();
    else if (name == "CellText") g.CellText = r.Text();
    else Invalid();
  }
  return g;
}

// A picture's data: its graphic's class name, then that graphic's own data.
void ReadPictureData(TByteReader data, TPayload& p) {
  std::string_view className;
  Need(data.ShortStr(className));
  if (className == "TBitmap") {
    // A new reader starting behind the class name lets BitmapData demand that its length fills the
    // rest exactly. For "TBitmap" that is offset 8: one length byte and seven characters. An icon
    // has no inner length and simply takes the rest.
    p.Data = BitmapData(TByteReader{data.Bytes + data.Position, data.Left()});
  } else if (className == "TIcon") {
    p.Data = RestOf(data);
  } else {
    Invalid();
  }
  p.PictureClass = AnsiToString(className);
}

TPayload ReadPayload(TByteReader& in, TPayloadKind kind) {
  TPayload p;
  p.Kind = kind;
  struct TRecordOf {
    const char* ClassName;
    const char* Property;
  };
  // Indexed by the payload kind, so the rows must stay in the enumeration's order. The first row
  // only fills the place of None, for which DecodeBlock does not call this function.
  static constexpr TRecordOf kRecords[] = {{"", ""},
                                           {"TGridBMPIO", "Bitmap.Data"},
                                           {"TGridIconIO", "Icon.Data"},
                                           {"TGridPicIO", "Picture.Data"},
                                           {"TGridFilePicIO", "Picture.Filename"},
                                           {"TGridSLIO", "Strings.Strings"}};
  const TRecordOf& record = kRecords[static_cast<size_t>(kind)];
  TRecordReader r(in, record.ClassName);
  for (std::string_view name; r.Next(name);) {
    // Each payload class has a single property. It may also be absent, as the encoder leaves it
    // out for empty content, and the payload then stays empty.
    Need(name == record.Property);
    switch (kind) {
      case TPayloadKind::Bitmap: p.Data = BitmapData(r.Binary()); break;
      case TPayloadKind::Icon: {
        TByteReader data = r.Binary();
        p.Data = RestOf(data);
        break;
      }
      case TPayloadKind::Picture: ReadPictureData(r.Binary(), p); break;
      case TPayloadKind::FilePicture: p.FileName = r.Text(); break;
      case TPayloadKind::Strings: p.Strings = r.StringList(); break;
      case TPayloadKind::None: Invalid();
    }
  }
  return p;
}

void CheckConsistent(const TCellBlock& block) {
  const THeaderRecord& h = block.Header;
  Need(h.ColCount >= 0 && h.RowCount >= 0);
  // The product is formed in 64 bits because two large counts could overflow 32: 65536 by 65536 is
  // 2^32.
  Need(static_cast<int64_t>(h.ColCount) * h.RowCount == static_cast<int64_t>(block.Cells.size()));
  std::vector<int> sizes;
  // The lists are parsed just to prove they are well formed and have one entry per column or row;
  // the resulting sizes are discarded.
  Need(ParseSizeList(h.ColWidths, h.ColCount, sizes));
  Need(ParseSizeList(h.RowHeights, h.RowCount, sizes));
  if (block.Cells.empty()) return;
  // The first cell is the block's origin, so no other cell may lie left of it or above it. With
  // ColCount 3 and a first column of 5, columns 5 to 7 pass, while 4 gives -1 and 8 gives 3, and
  // both fail.
  const int64_t originCol = block.Cells.front().Cell.Col;
  const int64_t originRow = block.Cells.front().Cell.Row;
  for (const TCellGroup& group : block.Cells) {
    const int64_t dc = group.Cell.Col - originCol;
    const int64_t dr = group.Cell.Row - originRow;
    Need(dc >= 0 && dc < h.ColCount && dr >= 0 && dr < h.RowCount);
  }
}

}  // namespace

// --- Public -----------------------------------------------------------------------------------

TPayloadKind PayloadKindOf(uint8_t cellType) {
  switch (cellType) {
    case kCtBitmap:
    case kCtBitButton: return TPayloadKind::Bitmap;
    case kCtIcon: return TPayloadKind::Icon;
    case kCtRadio:
    case kCtImages: return TPayloadKind::Strings;
    case kCtPicture: return TPayloadKind::Picture;
    case kCtFilePicture: return TPayloadKind::FilePicture;
    default: return TPayloadKind::None;
  }
}

void EncodeHeader(TBytes& out, const THeaderRecord& h) {
  TRecordWriter w(out, u"TGridPropIO");
  w.Integer(u"ColCount", h.ColCount);
  w.Integer(u"RowCount", h.RowCount);
  w.Text(u"ColWidths", h.ColWidths);
  w.Text(u"RowHeights", h.RowHeights);
  w.Boolean(u"FullGrid", h.FullGrid);
  w.Integer(u"ID", h.ID);
  w.End();
}

void EncodeCell(TBytes& out, const TCellRecord& c) {
  TRecordWriter w(out, u"TGridCellIO");
  w.Integer(u"Col", c.Col);
  w.Integer(u"Row", c.Row);
  w.Text(u"Cell", c.Cell);
  w.Boolean(u"HasProp", c.HasProp);
  w.End();
}

// Writes the properties without consulting Present. Only an empty FontName or Control is left out,
// so on reading nearly all of them count as held.
void EncodeCellProps(TBytes& out, const TCellPropsRecord& p) {
  TRecordWriter w(out, u"TGridCellPropIO");
  w.Boolean(u"CellProperties.IsBaseCell", p.IsBaseCell);
  w.Integer(u"CellProperties.CellSpanX", p.CellSpanX);
  w.Integer(u"CellProperties.CellSpanY", p.CellSpanY);
  w.Ident(u"CellProperties.Alignment", NameOf(kAlignmentNames, p.Alignment));
  w.Color(u"CellProperties.BorderColor", p.BorderColor);
  w.Integer(u"CellProperties.BorderWidth", p.BorderWidth);
  w.Color(u"CellProperties.BrushColor", p.BrushColor);
  w.Color(u"CellProperties.BrushColorTo", p.BrushColorTo);
  w.Ident(u"CellProperties.BrushStyle", NameOf(kBrushStyleNames, p.BrushStyle));
  w.Integer(u"CellProperties.CellObject", p.CellObject);
  w.Color(u"CellProperties.FontColor", p.FontColor);
  w.Text(u"CellProperties.FontName", p.FontName);
  w.Integer(u"CellProperties.FontSize", p.FontSize);
  w.FontStyles(u"CellProperties.FontStyle", p.FontStyle);
  w.Ident(u"CellProperties.Editor", NameOf(kEditorNames, static_cast<size_t>(p.Editor)));
  w.Ident(u"CellProperties.GradientDirection",
          NameOf(kGradientNames, static_cast<size_t>(p.GradientDirection)));
  w.Boolean(u"CellProperties.ReadOnly", p.ReadOnly);
  w.Ident(u"CellProperties.VAlignment", NameOf(kVAlignmentNames, static_cast<size_t>(p.VAlignment)));
  w.Boolean(u"CellProperties.WordWrap", p.WordWrap);
  w.Integer(u"CellProperties.NodeLevel", p.NodeLevel);
  // An identifier cannot be left out by its writer the way Text() drops an empty string, so the
  // test is made here.
  if (!p.Control.empty()) w.Ident(u"CellProperties.Control", p.Control);
  w.Boolean(u"HasGraphic", p.HasGraphic);
  w.End();
}

void EncodeGraphic(TBytes& out, const TGraphicRecord& g) {
  TRecordWriter w(out, u"TGridGraphicIO");
  w.Ident(u"CellGraphic.CellType", NameOf(kCellTypeNames, g.CellType));
  w.Ident(u"CellGraphic.CellVAlign", NameOf(kCellVAlignNames, g.CellVAlign));
  w.Ident(u"CellGraphic.CellHAlign", NameOf(kCellHAlignNames, g.CellHAlign));
  w.Integer(u"CellGraphic.CellIndex", g.CellIndex);
  w.Boolean(u"CellGraphic.CellTransparent", g.CellTransparent);
  w.Boolean(u"CellGraphic.CellCreated", g.CellCreated);
  w.Boolean(u"CellGraphic.CellBoolean", g.CellBoolean);
  w.Ident(u"CellGraphic.CellCheckBoxState", NameOf(kCheckBoxStateNames, g.CellCheckBoxState));
  w.Integer(u"CellGraphic.CellAngle", g.CellAngle);
  w.Float(u"CellGraphic.CellValue", g.CellValue);
  w.Integer(u"CellGraphic.CellErrFrom", g.CellErrFrom);
  w.Integer(u"CellGraphic.CellErrLen", g.CellErrLen);
  w.Text(u"CellGraphic.CellText", g.CellText);
  w.End();
}

// Even an empty payload writes its record, start and end, because the decoder expects one whenever
// the cell type calls for it. Only None writes nothing.
void EncodePayload(TBytes& out, const TPayload& p) {
  switch (p.Kind) {
    case TPayloadKind::None: return;
    case TPayloadKind::Bitmap: {
      TRecordWriter w(out, u"TGridBMPIO");
      if (!p.Data.empty()) w.Binary(u"Bitmap.Data", {}, p.Data, true);
      w.End();
      return;
    }
    case TPayloadKind::Icon: {
      TRecordWriter w(out, u"TGridIconIO");
      if (!p.Data.empty()) w.Binary(u"Icon.Data", {}, p.Data, false);
      w.End();
      return;
    }
    case TPayloadKind::Picture: {
      TRecordWriter w(out, u"TGridPicIO");
      if (!p.Data.empty()) {
        const AnsiString className = StringToAnsi(p.PictureClass);
        // The class name is stored as a short string with a one-byte length, so it must not exceed
        // 255 characters. ReadPictureData accepts only "TBitmap" and "TIcon".
        TBytes prefix(1, static_cast<uint8_t>(className.size()));
        prefix.insert(prefix.end(), className.begin(), className.end());
        w.Binary(u"Picture.Data", prefix, p.Data, p.PictureClass == u"TBitmap");
      }
      w.End();
      return;
    }
    case TPayloadKind::FilePicture: {
      TRecordWriter w(out, u"TGridFilePicIO");
      w.Text(u"Picture.Filename", p.FileName);
      w.End();
      return;
    }
    case TPayloadKind::Strings: {
      TRecordWriter w(out, u"TGridSLIO");
      if (!p.Strings.empty()) w.StringList(u"Strings.Strings", p.Strings);
      w.End();
      return;
    }
  }
}

// The flags and the parts must agree, since the decoder has only the stream to go by: HasProp
// needs Props, HasGraphic needs Graphic, and the payload's kind must equal
// PayloadKindOf(CellType). The payload is written by its own kind, whereas the decoder derives the
// kind from the cell type.
TBytes EncodeBlock(const TCellBlock& block) {
  TBytes out;
  EncodeHeader(out, block.Header);
  for (const TCellGroup& group : block.Cells) {
    EncodeCell(out, group.Cell);
    if (!group.Cell.HasProp || !group.Props) continue;
    EncodeCellProps(out, *group.Props);
    if (!group.Props->HasGraphic || !group.Graphic) continue;
    EncodeGraphic(out, *group.Graphic);
    EncodePayload(out, group.Payload);
  }
  return out;
}

// Reads just the first record and ignores what follows. The counts and size lists come back
// unchecked, unlike those from DecodeBlock.
THeaderRecord DecodeHeader(const uint8_t* bytes, size_t length) {
  TByteReader in{bytes, length};
  return ReadHeader(in);
}

TCellBlock DecodeBlock(const uint8_t* bytes, size_t length) {
  TByteReader in{bytes, length};
  TCellBlock block;
  block.Header = ReadHeader(in);
  // A single leftover byte is tolerated and ignored. Two or more must begin another cell record,
  // or the decoding throws.
  while (in.Left() >= 2) {
    TCellGroup group;
    group.Cell = ReadCell(in);
    if (group.Cell.HasProp) {
      group.Props = ReadCellProps(in);
      if (group.Props->HasGraphic) {
        group.Graphic = ReadGraphic(in);
        const TPayloadKind kind = PayloadKindOf(group.Graphic->CellType);
        if (kind != TPayloadKind::None) group.Payload = ReadPayload(in, kind);
      }
    }
    block.Cells.push_back(std::move(group));
  }
  // Runs last because it compares the number of cells read with the header's dimensions.
  CheckConsistent(block);
  return block;
}

// Accepts decimal numbers separated by single commas, without signs or blanks, and exactly count
// of them: "64,20" with count 2 gives 64 and 20. Empty text is valid only for count 0. On failure
// the output may already hold the entries parsed so far.
bool ParseSizeList(const String& text, int32_t count, std::vector<int>& sizes) {
  sizes.clear();
  if (count < 0) return false;
  if (text.empty()) return count == 0;
  size_t i = 0;
  while (true) {
    int value = 0;
    const size_t start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      value = value * 10 + (text[i] - u'0');
      // Checking after every digit keeps the value small enough that the next multiplication by
      // ten cannot overflow, however long the run of digits.
      if (value > 32767) return false;
      ++i;
    }
    // No digits were found, which rejects an empty entry, a leading comma and a trailing one as in
    // "64,".
    if (i == start) return false;
    if (static_cast<int32_t>(sizes.size()) >= count) return false;
    sizes.push_back(value);
    if (i == text.size()) break;
    if (text[i] != u',') return false;
    ++i;
  }
  return static_cast<int32_t>(sizes.size()) == count;
}

// Converts to the 80-bit extended format: a 64-bit mantissa with an explicit integer bit, then 15
// bits of exponent and the sign, all little-endian. The double's 52 fraction bits move up by 11 to
// sit right below the integer bit. For 1.0 the mantissa is 2^63 and the exponent 16383, giving
// seven zero bytes and then 80 FF 3F. Zero keeps mantissa and exponent at zero, but its sign
// survives.
void PackExtended(double value, uint8_t out[10]) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  uint64_t mantissa = 0;
  int biased = 0;
  if (exponent == 0x7FF) {  // infinity or NaN, payload kept
    biased = 0x7FFF;
    mantissa = (uint64_t{1} << 63) | (fraction << 11);
  } else if (exponent == 0 && fraction != 0) {  // a subnormal double is a normal extended
    // A subnormal is fraction * 2^-1074, so its highest set bit is moved up to bit 63 and the
    // exponent follows from that bit's position. The smallest one has fraction 1 and top 0, which
    // gives 0 - 1074 + 16383 = 15309.
    const int top = 63 - std::countl_zero(fraction);
    mantissa = fraction << (63 - top);
    biased = top - 1074 + 16383;
  } else if (exponent != 0) {
    mantissa = (uint64_t{1} << 63) | (fraction << 11);
    biased = exponent - 1023 + 16383;
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  const uint16_t signExponent = static_cast<uint16_t>(biased | (negative ? 0x8000 : 0));
  out[8] = static_cast<uint8_t>(signExponent);
  out[9] = static_cast<uint8_t>(signExponent >> 8);
}

double UnpackExtended(const uint8_t in[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= uint64_t{in[i]} << (8 * i);
  const int signExponent = in[8] | in[9] << 8;
  const bool negative = (signExponent & 0x8000) != 0;
  const int biased = signExponent & 0x7FFF;
  double value;
  if (biased == 0x7FFF) {
    // The shift drops the integer bit, so infinity is recognized by its fraction alone. Any NaN
    // becomes the standard quiet one and loses its payload.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa == 0) {
    value = 0;
  } else {
    // The mantissa's 64 bits hold the value's digits from its integer bit down.
    value = std::ldexp(static_cast<double>(mantissa), (biased == 0 ? 1 : biased) - 16383 - 63);
  }
  return negative ? -value : value;
}

}  // namespace GridCellStream

/*
 * Stores object properties in a stream as tagged little-endian values and reads them back. Both
 * directions run through the object's own DefineProperties: the writer emits a name and value for
 * a property that has data, while the reader takes a name from the stream first and lets the
 * object's DefineProperty calls be matched against it. FPropName and FPropHandled carry that
 * pending name between ReadDefinedProperties and DefineProperty. An empty name ends the sequence,
 * so names and values must be consumed in exactly the order they were written.
 */
#include "platform/rtl/Filer.h"

#include "platform/rtl/UnicodeText.h"

namespace {

const char16_t kInvalidValue[] = u"Invalid property value";

bool IsPlainAscii(const AnsiString& text) {
  for (char c : text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

// --- TWriter -------------------------------------------------------------------------------------

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
  // The name goes out only together with a value, because the reader expects one after each name
  // it finds.
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(this);
}

// A null instance still gets the terminator, which the reader accepts as an object without
// properties.
void TWriter::WriteDefinedProperties(IDefinesProperties* instance) {
  if (instance != nullptr) instance->DefineProperties(this);
  WriteStr({});
}

void TWriter::WriteValue(TValueType value) {
  uint8_t tag = value;
  FStream->WriteBuffer(&tag, 1);
}

void TWriter::WriteStr(const AnsiString& value) {
  // Checked before the cast to one byte: a length of 256 would become 0, which reads back as the
  // empty name that ends the properties.
  if (value.size() > 255) throw EWriteError(u"Name too long to store: " + AnsiToString(value));
  uint8_t length = static_cast<uint8_t>(value.size());
  FStream->WriteBuffer(&length, 1);
  FStream->WriteBuffer(value.data(), length);
}

void TWriter::WritePropName(const String& name) { WriteStr(StringToAnsi(name)); }

void TWriter::WriteString(const String& value) {
  AnsiString utf8 = UTF8Encode(value);
  // A lone "é" is 2 bytes against 1 unit, so 2 >= 2 picks UTF-16; "né" is 3 bytes against 2 units,
  // so 3 < 4 leaves it to UTF-8. Without the empty test, 0 >= 0 would send an empty string out as
  // UTF-16.
  if (utf8.size() >= 2 * value.size() && !value.empty()) {
    WriteWideString(value);
  } else if (IsPlainAscii(utf8)) {
    WriteAnsiString(utf8);
  } else {
    WriteValue(vaUTF8String);
    WriteInt32(static_cast<int32_t>(utf8.size()));
    FStream->WriteBuffer(utf8.data(), static_cast<int32_t>(utf8.size()));
  }
}

void TWriter::WriteAnsiString(const AnsiString& value) {
  if (value.size() < 256) {
    WriteValue(vaString);
    uint8_t length = static_cast<uint8_t>(value.size());
    FStream->WriteBuffer(&length, 1);
  } else {
    WriteValue(vaLString);
    WriteInt32(static_cast<int32_t>(value.size()));
  }
  FStream->WriteBuffer(value.data(), static_cast<int32_t>(value.size()));
}

void TWriter::WriteWideString(const String& value) {
  WriteValue(vaWString);
  WriteInt32(static_cast<int32_t>(value.size()));
  for (char16_t unit : value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
    FStream->WriteBuffer(bytes, 2);
  }
}

void TWriter::WriteInt32(int32_t value) {
  // Shifting the unsigned form splits negative numbers by their two's complement bits: -2 goes out
  // as FE FF FF FF on any host byte order.
  auto v = static_cast<uint32_t>(value);
  uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  FStream->WriteBuffer(bytes, 4);
}

// --- TReader -------------------------------------------------------------------------------------

void TReader::DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc&, bool) {
  // The object offers its properties one after another; the first match consumes the value, and
  // the flag keeps a second property of the same name from reading on into the next one.
  if (FPropHandled || !readData || name != FPropName) return;
  FPropHandled = true;
  readData(this);
}

void TReader::ReadDefinedProperties(IDefinesProperties* instance) {
  for (AnsiString name = ReadStr(); !name.empty(); name = ReadStr()) {
    FPropName = AnsiToString(name);
    FPropHandled = false;
    // With a null instance nothing can claim the name, so only an empty property list gets
    // through. An unclaimed name has to raise, since nothing here skips a value and its tag would
    // be taken for the next name's length.
    if (instance != nullptr) instance->DefineProperties(this);
    if (!FPropHandled) throw EReadError(u"Property " + FPropName + u" does not exist");
  }
  FPropName.clear();
}

TValueType TReader::NextValue() {
  TValueType value = ReadValue();
  // Peeking steps back over the tag, so the stream has to support seeking.
  FStream->Seek(-1, soCurrent);
  return value;
}

TValueType TReader::ReadValue() {
  uint8_t tag = 0;
  FStream->ReadBuffer(&tag, 1);
  return static_cast<TValueType>(tag);
}

AnsiString TReader::ReadStr() {
  uint8_t length = 0;
  FStream->ReadBuffer(&length, 1);
  AnsiString value(length, '\0');
  FStream->ReadBuffer(value.data(), length);
  return value;
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

String TReader::ReadString() {
  TValueType type = ReadValue();
  switch (type) {
    case vaString:
    case vaLString:
    case vaUTF8String: {
      int32_t length;
      if (type == vaString) {
        uint8_t shortLength = 0;
        FStream->ReadBuffer(&shortLength, 1);
        length = shortLength;
      } else {
        // The length is checked before the buffer below is allocated, so a corrupt one cannot ask
        // for more memory than the stream has bytes left.
        length = ReadLength(1);
      }
      AnsiString bytes(static_cast<size_t>(length), '\0');
      FStream->ReadBuffer(bytes.data(), length);
      // 8-bit text is in the ANSI code page, which is UTF-8 here.
      return type == vaUTF8String ? UTF8ToString(bytes) : AnsiToString(bytes);
    }
    case vaWString: {
      int32_t count = ReadLength(2);
      String value(static_cast<size_t>(count), u'\0');
      for (char16_t& unit : value) {
        uint8_t bytes[2];
        FStream->ReadBuffer(bytes, 2);
        unit = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
      }
      return value;
    }
    default: throw EReadError(kInvalidValue);
  }
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) throw EReadError(kInvalidValue);
}

int32_t TReader::ReadInt32() {
  uint8_t b[4];
  FStream->ReadBuffer(b, 4);
  // Each byte is widened to unsigned first; shifted as a signed int, a top byte of 0x80 or more
  // would run into the sign bit.
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

int32_t TReader::ReadLength(int unitSize) {
  int32_t length = ReadInt32();
  // Measured after ReadInt32 has moved past the length itself, so only the data bytes count. The
  // product below is taken in 64 bits because a large count times 2 overflows 32.
  int64_t left = FStream->Size() - FStream->Position();
  if (length < 0 || static_cast<int64_t>(length) * unitSize > left) throw EReadError(u"Stream read error");
  return length;
}

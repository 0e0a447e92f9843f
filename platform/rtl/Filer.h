// The stored binary form of object properties: every value is a one-byte tag and its data, all
// numbers little-endian. A writer puts properties into a stream and a reader takes them back; an
// object that stores properties of its own names them in DefineProperties, and the filer calls
// back the object's writer or reader for each. Readers take their bytes from outside (form
// files, the clipboard, drops): every length is checked against what the stream still holds.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"

// The tags of stored values (their numbers are the stored bytes).
enum TValueType : uint8_t {
  vaNull,        // the end of a list or of an object's properties
  vaList,        // values up to a vaNull
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,      // 8-bit text, one length byte
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,     // 8-bit text, 32-bit length
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,     // UTF-16 text, 32-bit count of code units
  vaInt64,
  vaUTF8String,  // UTF-8 text, 32-bit byte length
};

class TFiler;
class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader*)>;
using TWriterProc = std::function<void(TWriter*)>;

// An object that stores properties of its own: it calls TFiler::DefineProperty for each.
class IDefinesProperties {
 public:
  virtual ~IDefinesProperties() = default;
  virtual void DefineProperties(TFiler* filer) = 0;
};

class TFiler : public TObject {
 public:
  explicit TFiler(TStream* stream) : FStream(stream) {}
  TStream* Stream() const { return FStream; }
  // What the object is stored against (the same object of an inherited form): a property equal to
  // the ancestor's need not be stored. None by default.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* value) { FAncestor = value; }
  // An extra property of the object being filed: a writer stores it when hasData says there is
  // something to store; a reader calls readData when the stream holds a property of that name.
  virtual void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                              bool hasData) = 0;

 protected:
  TStream* FStream;
  TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
 public:
  using TFiler::TFiler;
  void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  // The properties the object defines, ended by an empty name.
  void WriteDefinedProperties(IDefinesProperties* instance);

  void WriteValue(TValueType value);
  // A name: one length byte and at most 255 bytes of 8-bit text (a longer one raises EWriteError).
  void WriteStr(const AnsiString& value);
  void WritePropName(const String& name);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // A string by the shortest faithful form: UTF-16 when its UTF-8 form is at least twice as
  // long as its code units, else plain ASCII as 8-bit text, else UTF-8.
  void WriteString(const String& value);
  // 8-bit text as it stands: vaString below 256 bytes, vaLString from there.
  void WriteAnsiString(const AnsiString& value);
  // Always UTF-16.
  void WriteWideString(const String& value);

 private:
  void WriteInt32(int32_t value);
};

class TReader : public TFiler {
 public:
  using TFiler::TFiler;
  void DefineProperty(const String& name, const TReaderProc& readData, const TWriterProc& writeData,
                      bool hasData) override;
  // Reads names and values up to an empty name, each through the instance's DefineProperties. A
  // name the instance does not define raises EReadError "Property <name> does not exist".
  void ReadDefinedProperties(IDefinesProperties* instance);

  // The next tag, left in the stream.
  TValueType NextValue();
  TValueType ReadValue();
  AnsiString ReadStr();
  // A list's start and end; anything else there raises EReadError "Invalid property value".
  void ReadListBegin();
  void ReadListEnd();
  bool EndOfList() { return NextValue() == vaNull; }
  // A string stored in any of the text forms (vaString, vaLString, vaWString, vaUTF8String).
  String ReadString();
  String ReadWideString() { return ReadString(); }

 private:
  void CheckValue(TValueType expected);
  int32_t ReadInt32();
  // A stored length, refused when the stream holds fewer than length * unitSize bytes.
  int32_t ReadLength(int unitSize);

  String FPropName;
  bool FPropHandled = false;
};

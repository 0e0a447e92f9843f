// How a parameter value becomes an SQL literal in the statement text the MySQL provider sends:
// NULL, numbers with a point, dates and times in the server's formats, and strings, byte arrays
// and blobs quoted and escaped for the server's backslash mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Common/MemData_Types.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class AnsiStringBuilder;

// 0001-01-01 00:00:00, which MySQL's zero date stands for.
constexpr TDateTime MyZeroDate = -693593.0;

// Appends the literal of the value. Backslash escapes: whether the server takes a backslash in a
// string literal as an escape (it does unless the session's sql_mode has NO_BACKSLASH_ESCAPES).
// Compress blobs: blob values go in their compressed form. Use unicode: text goes as UTF-8.
void MySQLValueToSQL(AnsiStringBuilder& sb, TDataTypeCode dataType, const Variant& value,
                     const AnsiString& charsetName, int serverMajor, bool backslashEscapes,
                     bool compressBlobs, bool useUnicode, bool isNull);

// The kinds whose literal is a quoted string: what AppendMySQLLiteral writes for them, and what
// the statement writer writes in place for plain text kept in a blob, must be the same kinds.
inline bool IsQuotedStringKind(TDataTypeCode dataType) {
  switch (dataType) {
    case dtUnknown: case dtBlob: case dtBytes: case dtVarBytes: case dtExtVarBytes:
    case dtString: case dtMemo: case dtExtString: case dtWideString: case dtExtWideString:
    case dtWideMemo: case dtGuid:
      return true;
    default:
      return false;
  }
}

// The same appended to a text, the form the command writes its statement in.
void AppendMySQLLiteral(AnsiString& out, TDataTypeCode dataType, const Variant& value,
                        const AnsiString& charsetName, bool backslashEscapes, bool compressBlobs,
                        bool isNull);

// The literal with backslash escapes off and no character set.
AnsiString MySQLValueToText(TDataTypeCode dataType, const Variant& value, bool isNull,
                            int serverMajor, bool compressBlobs, bool useUnicode);

// The quoted, escaped literal of bytes.
AnsiString MySQLQuoteBytes(std::string_view bytes, bool backslashEscapes);

// Whether the character set has characters whose second byte can be 0x5C: there a backslash the
// writer adds could be swallowed by the byte before it and let the value end the literal, so
// with backslash escapes text goes in hexadecimal.
bool MySQLBackslashCanBeTrailByte(const AnsiString& charsetName);

// Writes a statement's text and the literals of its values after what a text already holds.
// The text's size serves as room, made once for the whole statement and grown only when a
// value needs more, so that each piece is written without a check of its own. The literals of
// the values a post carries (whole numbers, doubles, dates, text kept plain in a blob) are
// written from the value as it is; every other value is appended by AppendMySQLLiteral, whose
// bytes these always are. When the writer goes, the text ends where the writing ended.
class TStatementWriter {
 public:
  // expected: the bytes the statement is likely to take, made room for at once.
  TStatementWriter(AnsiString& out, size_t expected, const AnsiString& charsetName,
                   bool backslashEscapes, bool compressBlobs);
  // The name is kept by reference: it must outlive the writer.
  TStatementWriter(AnsiString& out, size_t expected, AnsiString&& charsetName,
                   bool backslashEscapes, bool compressBlobs) = delete;
  ~TStatementWriter() { Settle(); }
  TStatementWriter(const TStatementWriter&) = delete;
  TStatementWriter& operator=(const TStatementWriter&) = delete;

  // Text between literals; the pieces between markers are mostly a few bytes.
  void Text(std::string_view text) {
    char* p = Room(text.size());
    CopyBytes(p, text.data(), text.size());
    FPos = p + text.size();
  }
  // The literal of the value, as AppendMySQLLiteral writes it.
  void Literal(TDataTypeCode dataType, const Variant& value, bool isNull);

 private:
  // Where the next n bytes go. The position and end are kept as pointers: the text's own size
  // and data would be read again after every byte written, since a byte may alias them.
  char* Room(size_t n) {
    if (static_cast<size_t>(FEnd - FPos) < n) Grow(n);
    return FPos;
  }
  void Grow(size_t n);
  // The text up to the position, for the general route to append to.
  void Settle() { FOut.resize(static_cast<size_t>(FPos - FOut.data())); }
  void Reopen(size_t room);
  // The literal of text kept in a plain blob of one piece, written from the piece; false for
  // any other object, which then takes the general route.
  bool StoredText(void* object);
  bool TextGoesInHex();
  // The quoted date or date-time of a value that is not the zero date.
  void DateTime(TDateTime when, bool withTime);
  void General(TDataTypeCode dataType, const Variant& value, bool isNull);
  // Short copies without a call: two overlapping moves cover 4 to 16 bytes.
  static void CopyBytes(char* to, const char* from, size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }

  AnsiString& FOut;
  char* FPos;
  char* FEnd;
  const AnsiString& FCharsetName;
  bool FBackslashEscapes;
  bool FCompressBlobs;
  int8_t FTextGoesInHex = -1;  // asked once, when the first text is written
};

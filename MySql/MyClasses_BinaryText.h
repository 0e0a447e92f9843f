// The text that a text row shows for a value that a binary row carries in binary form (integers,
// floats and doubles, dates, times and time stamps). A column read into a string field
// (FieldsAsString) then holds the same text whichever protocol fetched it.
#pragma once

#include <cstddef>
#include <cstdint>

// What the text of a value depends on besides its bytes.
struct TMyBinaryTextColumn {
  uint32_t MySQLType = 0;
  uint32_t Length = 0;    // the display width: what ZEROFILL pads to
  uint32_t Decimals = 0;  // digits after the point; 31 and above: as many as the value needs
  bool Unsigned = false;
  bool ZeroFill = false;
};

// Whether a binary row carries values of the MySQL type in a binary form (every other type comes
// as the text a text row holds).
bool IsBinaryEncodedType(uint32_t mysqlType);

// The longest text BinaryValueText writes, terminator not counted.
constexpr size_t MaxBinaryValueText = 63;

// Writes the text of the value (length bytes at data, as the own engine's binary row holds them:
// fixed-size numbers little-endian, dates and times as their length-prefixed parts without the
// prefix) into out, which has room for MaxBinaryValueText + 1 characters, and returns its length.
// A zero date or time stamp is written as zeros, as a text row shows it.
size_t BinaryValueText(const TMyBinaryTextColumn& column, const uint8_t* data, size_t length,
                       char* out);

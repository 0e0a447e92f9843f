// Field descriptions of the MySQL record set.
#include "MySql/MyClasses_RecordSetFields.h"

#include <algorithm>

#include "MySql/MyClasses_TypeMap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

namespace {

constexpr uint32_t BinaryCharset = 63;

bool IsBlobColumnType(uint32_t type) { return (type >= 249 && type <= 252) || type == 255; }

// The longest text the server writes for a number of the type, which its display width does not
// bound: INT(3) holds 2147483647, a FLOAT of width 12 reads 0.000000000000001, a DOUBLE(10,3)
// -9999999.999. 0 for the other types, whose width holds their text.
uint32_t LongestNumberText(uint32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 8: case 9: case 13:  // the integers and YEAR
      return 20;
    case 4: case 5:  // FLOAT and DOUBLE: "-0.", 14 zeros and 17 digits, or a sign and a point
      return 34;
    default:
      return 0;
  }
}

// The collations of utf8mb4, whose characters take up to four bytes. Taking a collation for one
// of them that is not only gives a wider field than needed; missing one would cut text.
bool IsFourByteUtf8(uint32_t charsetNr) {
  return charsetNr == 45 || charsetNr == 46 || (charsetNr >= 224 && charsetNr <= 247) ||
         (charsetNr >= 255 && charsetNr <= 323) || charsetNr == 1069 || charsetNr == 1070 ||
         (charsetNr >= 1248 && charsetNr <= 1271) || (charsetNr >= 2048 && charsetNr <= 2559);
}

bool IsTextColumnType(uint32_t type) {
  return type == 15 || type == 253 || type == 254 || IsBlobColumnType(type);
}

// A CHAR or VARCHAR holds its length over the longest character in characters. A TEXT holds
// bytes, one of the four sizes of its kind; the server reports that size, or that size times
// the longest character: the largest of the four sizes within the length is the one.
uint32_t DeclaredTextLength(const TMYSQL_FIELD& column) {
  if (!IsBlobColumnType(column.Type))
    return column.Length / LongestCharacterBytes(column.CharsetNr);
  uint32_t bytes = 0;
  for (uint32_t size : {255u, 65535u, 16777215u, 4294967295u})
    if (size <= column.Length) bytes = size;
  return bytes;
}

}  // namespace

uint32_t LongestCharacterBytes(uint32_t charsetNr) {
  auto in = [charsetNr](uint32_t first, uint32_t last) {
    return charsetNr >= first && charsetNr <= last;
  };
  // utf8mb4, utf16, utf16le and utf32.
  if (IsFourByteUtf8(charsetNr) || charsetNr == 54 || charsetNr == 55 || charsetNr == 56 ||
      charsetNr == 60 || charsetNr == 61 || charsetNr == 62 || in(101, 124) || in(160, 183))
    return 4;
  // utf8mb3, ujis and eucjpms.
  if (charsetNr == 33 || charsetNr == 76 || charsetNr == 83 || in(192, 215) || charsetNr == 223 ||
      charsetNr == 253 || in(576, 578) || in(1057, 1058) || in(1216, 1247) ||
      charsetNr == 12 || charsetNr == 91 || charsetNr == 97 || charsetNr == 98)
    return 3;
  // ucs2, big5, sjis, euckr, gb2312, gbk and cp932.
  if (charsetNr == 35 || charsetNr == 90 || in(128, 151) || charsetNr == 159 || charsetNr == 1 ||
      charsetNr == 84 || charsetNr == 13 || charsetNr == 88 || charsetNr == 19 ||
      charsetNr == 85 || charsetNr == 24 || charsetNr == 86 || charsetNr == 28 ||
      charsetNr == 87 || charsetNr == 95 || charsetNr == 96)
    return 2;
  return 1;
}

TMyFieldMapping MapFieldType(const TMYSQL_FIELD& column, const TMyFieldOptions& options) {
  TMyFieldMapping m;
  const bool isBinary = (column.Flags & MyBinaryFlag) != 0;
  if (options.FieldsAsString && !IsBlobColumnType(column.Type)) {
    m.DataType = dtString;
  } else {
    MySQLTypeToDataType(column.Type, column.Length, column.Decimals, m.Fixed, m.DataType,
                        column.CharsetNr, options.EnableFMTBCD, options.EnableBCD,
                        options.UseUnicode, options.BinaryAsString, options.OptimizedBigInt,
                        options.EnableBoolean, (column.Flags & MyUnsignedFlag) != 0, isBinary);
  }

  // Bytes of a binary column shown as a string are no UTF-8: they stay single-byte, so that a
  // VARBINARY value cannot fail the fetch or change in decoding.
  if (m.DataType == dtWideString && column.CharsetNr == BinaryCharset) m.DataType = dtString;

  m.Size = column.Length;
  // A number read as a string keeps every character of its text.
  if (options.FieldsAsString && m.DataType == dtString && LongestNumberText(column.Type) > 0)
    m.Size = std::max(column.Length + 2, LongestNumberText(column.Type));
  const TDataTypeCode dt = m.DataType;
  // Lengths of character columns are in bytes; a UTF-8 character takes up to three of them and
  // one UTF-16 unit. A four-byte character of utf8mb4 takes two units: such a column needs one
  // unit for every two bytes, or text of those characters would be cut.
  if (options.UseUnicode && !options.IsShow && column.CharsetNr != BinaryCharset &&
      (dt == dtMemo || dt == dtWideString || dt == dtExtWideString || dt == dtWideMemo))
    m.Size = column.Length / (IsFourByteUtf8(column.CharsetNr) ? 2 : 3);

  // A long computed text (a group concatenation, say) has no table and comes as a memo.
  if (column.Type == 253 && column.Length == 65535 && column.Table.empty())
    m.DataType = isBinary ? dtBlob : dtMemo;

  if (options.IsDescribe && SameText(S(column.Name), u"type")) m.Size = 65534;

  if (!options.LongStrings && m.Size > 256) {
    if (m.DataType == dtString) m.DataType = dtMemo;
    else if (m.DataType == dtWideString) m.DataType = dtWideMemo;
  }
  if ((!options.FlatBuffers && m.Size >= 32) || m.Size == 0) {
    switch (m.DataType) {
      case dtString: m.DataType = dtExtString; break;
      case dtBytes:
      case dtVarBytes: m.DataType = dtExtVarBytes; break;
      case dtWideString: m.DataType = dtExtWideString; break;
      default: break;
    }
  }
  return m;
}

void FillMySQLFieldDesc(TMySQLFieldDesc& field, const TMYSQL_FIELD& column,
                        const TMyFieldMapping& mapping) {
  const TDataTypeCode dt = mapping.DataType;
  const uint32_t size = mapping.Size;
  field.SetName(S(column.Name));
  field.SetSourceName(S(column.OrgName));
  field.SetFixed(mapping.Fixed);
  if (dt != dtBlob && dt != dtMemo && dt != dtWideMemo)
    field.SetLength(static_cast<uint16_t>(std::min<uint32_t>(size, 65535)));
  field.SetMySQLType(column.Type);
  field.SetIsUnsigned((column.Flags & MyUnsignedFlag) != 0);
  field.SetIsZeroFill((column.Flags & MyZeroFillFlag) != 0);
  field.SetDisplayWidth(column.Length);
  field.SetDecimals(column.Decimals);
  field.SetSubDataType(0);
  field.SetDataType(dt);
  field.SetReadOnly(column.Type == 6);
  const bool autoIncrement = (column.Flags & MyAutoIncrementFlag) != 0;
  field.SetIsAutoIncrement(autoIncrement);
  field.SetRequired(!autoIncrement && column.Type != 7 && (column.Flags & MyNotNullFlag) != 0);
  field.SetIsBinary((column.Flags & MyBinaryFlag) != 0);
  field.SetIsKey((column.Flags &
                  (MyPriKeyFlag | MyUniqueKeyFlag | MyMultipleKeyFlag | MyPartKeyFlag)) != 0);
  field.SetIsPrimaryKey((column.Flags & MyPriKeyFlag) != 0);
  field.SetIsAutoUpdateTimestamp((column.Flags & MyTimestampFlag) != 0);
  if (IsTextColumnType(column.Type) && column.CharsetNr != BinaryCharset)
    field.SetCharLength(DeclaredTextLength(column));

  const int32_t l = static_cast<int32_t>(field.Length());
  const uint16_t scale = static_cast<uint16_t>(column.Decimals);
  switch (dt) {
    case dtString:
    case dtBytes:
      field.SetSize(l + 1);
      break;
    case dtInt8:
    case dtSmallint:
    case dtWord:
    case dtBoolean:
      field.SetSize(2);
      break;
    case dtInteger:
    case dtBlob:
    case dtMemo:
    case dtUInt32:
    case dtWideMemo:
      field.SetSize(4);
      break;
    case dtFloat:
    case dtBCD:
      field.SetSize(8);
      field.SetScale(scale);
      break;
    case dtDate:
    case dtTime:
    case dtDateTime:
    case dtLargeint:
      field.SetSize(8);
      break;
    case dtExtString:
    case dtExtWideString:
      if (l == 0) field.SetLength(65530);
      field.SetSize(4);
      break;
    case dtVarBytes:
      field.SetSize(l + 2);
      break;
    case dtExtVarBytes:
      field.SetSize(4);
      break;
    case dtWideString:
      field.SetSize(2 * l + 2);
      break;
    case dtFMTBCD:
      field.SetSize(std::max(l + 1, 34));
      field.SetScale(scale);
      break;
    default:
      RTL_ASSERT(false, u"Invalid internal field type " + IntToStr(dt) + u" for field " +
                            field.Name());
  }
}

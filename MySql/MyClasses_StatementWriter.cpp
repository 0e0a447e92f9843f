// The statement writer (declared with the literals): a statement's text and the literals of its
// values written into room made once. Its shortcuts write the bytes AppendMySQLLiteral writes, from
// the same pieces; whatever they do not cover goes to AppendMySQLLiteral itself.
#include <typeinfo>

#include "Common/MemData_Blob.h"
#include "MySql/MyClasses_LiteralText.h"
#include "MySql/MyClasses_Literals.h"

using namespace literal_text;

TStatementWriter::TStatementWriter(AnsiString& out, size_t expected,
                                   const AnsiString& charsetName, bool backslashEscapes,
                                   bool compressBlobs)
    : FOut(out),
      FCharsetName(charsetName),
      FBackslashEscapes(backslashEscapes),
      FCompressBlobs(compressBlobs) {
  FPos = FOut.data() + FOut.size();
  Reopen(expected);
}

void TStatementWriter::Reopen(size_t room) {
  const size_t used = static_cast<size_t>(FPos - FOut.data());
  FOut.resize(used + room);
  FPos = FOut.data() + used;
  FEnd = FOut.data() + FOut.size();
}

void TStatementWriter::Grow(size_t n) {
  // Some room past the need for the pieces after a long value; the text's capacity itself grows
  // by doubling, so growing often costs no copy.
  constexpr size_t kSpare = 256;
  Reopen(n + kSpare);
}

void TStatementWriter::Literal(TDataTypeCode dataType, const Variant& value, bool isNull) {
  if (isNull || value.IsNull()) {
    Text("NULL");
    return;
  }
  switch (dataType) {
    case dtInt8:
    case dtSmallint:
    case dtInteger:
    case dtWord:
    case dtLargeint:
    case dtUInt32: {
      const int64_t number = value.AsInt64();
      FPos = PutDecimal(Room(kDecimalRoom), number);
      return;
    }
    case dtFloat:
    case dtCurrency:
      // A fraction or a large number is printed by the general route.
      if (value.VarType() != varCurrency) {
        const double number = value.AsDouble();
        if (IsSmallWholeNumber(number)) {
          FPos = PutDecimal(Room(kDecimalRoom), static_cast<int64_t>(number));
          return;
        }
      }
      break;
    case dtDate:
    case dtDateTime: {
      const TDateTime when = VarToDateTime(value);
      if (when == MyZeroDate) {
        Text("'0000-00-00 00:00:00'");
        return;
      }
      DateTime(when, dataType == dtDateTime);
      return;
    }
    default:
      if (IsQuotedStringKind(dataType) && value.VarType() == varObject && !FCompressBlobs &&
          StoredText(value.AsObject()))
        return;
      break;
  }
  General(dataType, value, isNull);
}

void TStatementWriter::DateTime(TDateTime when, bool withTime) {
  FPos = PutDateTime(Room(kDateTimeRoom), when, withTime);
}

bool TStatementWriter::StoredText(void* object) {
  auto* shared = static_cast<TSharedObject*>(object);
  if (shared == nullptr) return false;
  // The two kinds whose plain content a literal reads where it is kept. Compared by address: a
  // kind described twice takes the general route, which is right for it too.
  const std::type_info& kind = typeid(*shared);
  if (&kind != &typeid(TBlob) && &kind != &typeid(TCompressedBlob)) return false;
  auto* blob = static_cast<TBlob*>(shared);
  blob->CheckValid();
  TBlobPiece* piece = blob->GetFirstPiece();
  if (piece == nullptr || piece->Next != nullptr || !blob->Store()->HoldsPlainContent())
    return false;
  const char* bytes = reinterpret_cast<const char*>(piece->Data());
  const size_t size = piece->UsedBytes;
  if (blob->IsUnicode()) {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(bytes), size / 2);
    if (!text.empty() && TextGoesInHex()) return false;
    FPos = PutQuotedWide(Room(QuotedWideRoom(text.size())), text, FBackslashEscapes);
  } else {
    if (size > 0 && TextGoesInHex()) return false;
    FPos = PutQuotedBytes(Room(QuotedBytesRoom(size)), std::string_view(bytes, size),
                          FBackslashEscapes);
  }
  return true;
}

bool TStatementWriter::TextGoesInHex() {
  if (FTextGoesInHex < 0)
    FTextGoesInHex = FBackslashEscapes && MySQLBackslashCanBeTrailByte(FCharsetName) ? 1 : 0;
  return FTextGoesInHex != 0;
}

void TStatementWriter::General(TDataTypeCode dataType, const Variant& value, bool isNull) {
  Settle();
  const size_t used = FOut.size();
  try {
    AppendMySQLLiteral(FOut, dataType, value, FCharsetName, FBackslashEscapes, FCompressBlobs,
                       isNull);
  } catch (...) {
    // The text may have moved before the value was refused: the position is found again, and
    // nothing of the refused value stays.
    FOut.resize(used);
    FPos = FEnd = FOut.data() + used;
    throw;
  }
  FPos = FEnd = FOut.data() + FOut.size();
}

// Field values as Variants: the Variant form of each type code and the conversions it accepts.
#include <cstring>
#include <string>

#include "Common/MemData.h"
#include "Common/MemData_FieldRead.h"
#include "Common/MemUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace {

// Translates between the raw bytes a record buffer holds for a field and Variants. Reading tests
// the field's null state first, then picks the Variant form by the field's type code. Writing goes
// from PutFieldAsVariant to StoreVariant, which settles null values itself and otherwise offers
// the value to the steps of a TVariantWriter until one recognises the field's type. The field's
// null byte is cleared only after that step has succeeded. Texts and bytes held by reference live
// in the store's string heap, so replacing one means giving up the old buffer and storing a new
// pointer.
template <typename T>
T LoadValue(const uint8_t* data) {
  T v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

template <typename T>
void Store(uint8_t* data, const T& v) {
  std::memcpy(data, &v, sizeof v);
}

// Being noreturn lets callers end a branch with it while a local such as v in StoreInteger is
// still unassigned.
[[noreturn]] void CannotConvert() { throw EConvertError(u"Cannot convert type"); }

// A type outside this list, varBoolean for one, does not count as an integer, so the columns that
// test for integers refuse it.
bool IsIntegerType(uint16_t vt) {
  switch (vt) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsFloatType(uint16_t vt) { return vt == varSingle || vt == varDouble || vt == varCurrency; }

bool IsText(uint16_t vt) { return vt == varString || vt == varUString || vt == varOleStr; }

// An integer checked against the range of the field's type.
int64_t InRange(int64_t value, int64_t low, int64_t high) {
  // Both bounds are inclusive: for a signed byte 127 passes and 128 raises.
  if (value < low || value > high) CannotConvert();
  return value;
}

// At most limit bytes of UTF-8 text, never ending inside a character.
size_t WholeCharsWithin(const AnsiString& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // text[n] is the first byte left out; while it is a continuation byte (10xxxxxx) the cut falls
  // inside a character and moves back. For the bytes 61 C3 A9 and limit 2, text[2] is A9, so n
  // becomes 1; C3 starts a character, and only the 61 is kept.
  size_t n = limit;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

TBytes BytesOf(const uint8_t* data, size_t n) { return TBytes(data, data + n); }

}  // namespace

Variant TData::GetFieldAsVariant(int fieldNo, uint8_t* recBuf) {
  TFieldDesc* field = FieldOf(fieldNo);
  if (GetNull(fieldNo, recBuf)) return Variant::Null();
  RTL_ASSERT(!field->HasParent(), u"Sub-field " + field->Name() + u" has no object type");
  uint8_t* data = FieldData(field, recBuf);
  switch (field->DataType()) {
    case dtString: case dtGuid: {
      const auto* text = reinterpret_cast<const char*>(data);
      // The search for the terminator stops at the field's size, so a text that fills the field
      // without one does not run into the next field.
      size_t n = strnlen(text, static_cast<size_t>(field->Size()));
      if (field->DataType() == dtString && TrimsText(field))
        while (n > 0 && text[n - 1] == ' ') --n;
      return Variant(AnsiString(text, n));
    }
    case dtInt8: return Variant(LoadValue<int8_t>(data));
    case dtSmallint: return Variant(LoadValue<int16_t>(data));
    case dtInteger: return Variant(LoadValue<int32_t>(data));
    case dtFloat: case dtCurrency: return Variant(LoadValue<double>(data));
    case dtDate: case dtTime: case dtDateTime: return Variant::FromDate(LoadValue<double>(data));
    case dtWord: return Variant(LoadValue<uint16_t>(data));
    // The logical value takes two bytes, and any nonzero word reads as true.
    case dtBoolean: return Variant(LoadValue<int16_t>(data) != 0);
    case dtLargeint: return Variant(LoadValue<int64_t>(data));
    case dtMemo: return Variant(GetBlob(fieldNo, recBuf)->GetAsAnsiString());
    case dtWideMemo: return Variant(GetBlob(fieldNo, recBuf)->GetAsWideString());
    case dtVariant: return LoadValue<TVariantObject*>(data)->Value();
    case dtExtString: {
      const char* text = LoadValue<const char*>(data);
      // A nil pointer in a field that is not null reads as an empty text.
      return Variant(AnsiString(text ? text : ""));
    }
    case dtBytes: return Variant(BytesOf(data, field->Length()));
    // The first two bytes hold the count of the value bytes that follow them.
    case dtVarBytes: return Variant(BytesOf(data + 2, LoadValue<uint16_t>(data)));
    case dtExtVarBytes: {
      const uint8_t* buf = LoadValue<const uint8_t*>(data);
      return Variant(buf ? BytesOf(buf + 2, LoadValue<uint16_t>(buf)) : TBytes());
    }
    case dtUInt32: return Variant(LoadValue<uint32_t>(data));
    case dtWideString: {
      const auto* text = reinterpret_cast<const char16_t*>(data);
      size_t n = 0;
      // Size counts bytes, so a field of 22 bytes is searched over at most 11 UTF-16 units.
      const size_t max = static_cast<size_t>(field->Size()) / 2;
      while (n < max && text[n] != 0) ++n;
      if (TrimsText(field))
        while (n > 0 && text[n - 1] == u' ') --n;
      return Variant(String(text, n));
    }
    case dtExtWideString: {
      const char16_t* text = LoadValue<const char16_t*>(data);
      return Variant(String(text ? text : u""));
    }
    case dtBCD: return Variant(Currency::FromRaw(LoadValue<int64_t>(data)));
    case dtFMTBCD: return Variant(LoadValue<TBcd>(data));
    case dtSQLTimeStamp: return Variant(LoadValue<TSQLTimeStamp>(data));
    default:
      throw EConvertError(u"Cannot convert type " +
                          UTF8ToString(std::to_string(field->DataType())));
  }
}

// Callers have one error type to handle for a value that does not convert. With exact set,
// floating values are stored without rounding to the field's scale.
void TData::PutFieldAsVariant(int fieldNo, uint8_t* recBuf, const Variant& value, bool exact) {
  try {
    StoreVariant(fieldNo, recBuf, value, exact);
  } catch (const EVariantError& e) {
    // A value the Variant rules cannot convert is the record store's conversion error.
    throw EConvertError(e.Message());
  }
}

// Writes one non-null variant into a field's bytes. Each step takes the field types of one kind
// and answers whether the field was one of them.
struct TData::TVariantWriter {
  TData& Data;
  int FieldNo;
  uint8_t* RecBuf;
  TFieldDesc* Field;
  uint8_t* Dest;
  // Held by reference, so the writer must not outlive the call that made it.
  const Variant& Value;
  uint16_t Vt;
  bool Exact;

  // Texts within the record and on the string heap.
  bool StoreText() {
    switch (Field->DataType()) {
      case dtString: case dtGuid: {
        const AnsiString text = Value.AsAnsiString();
        // One byte is kept for the terminator: a field of size 11 takes at most 10 bytes of text,
        // and a longer text is cut without an error.
        const size_t n = WholeCharsWithin(text, static_cast<size_t>(Field->Size()) - 1);
        std::memcpy(Dest, text.data(), n);
        Dest[n] = 0;
        return true;
      }
      case dtWideString: {
        String text = Value.AsString();
        size_t n = std::min(text.size(), static_cast<size_t>(Field->Size()) / 2 - 1);
        // If the cut would leave a high surrogate last, its low half is already lost, so the pair
        // is dropped whole.
        if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        std::memcpy(Dest, text.data(), n * 2);
        Store(Dest + n * 2, char16_t(0));
        return true;
      }
      case dtExtString: {
        const AnsiString text = Value.AsAnsiString();
        // The text was converted first, so a failed conversion leaves the old buffer and its
        // pointer in place. The buffer is replaced, not overwritten, because other holders may
        // still refer to it.
        Data.FStringHeap.DisposeBuf(LoadValue<uint8_t*>(Dest));
        // An empty text still gets a buffer, holding just its terminator, so the field's pointer
        // is not nil.
        Store(Dest,
              Data.FStringHeap.AllocStr(text.c_str(), false, static_cast<int32_t>(text.size())));
        return true;
      }
      case dtExtWideString: {
        const String text = Value.AsString();
        Data.FStringHeap.DisposeBuf(LoadValue<uint8_t*>(Dest));
        Store(Dest, Data.FStringHeap.AllocWideStr(text.c_str(), false,
                                                  static_cast<int32_t>(text.size())));
        return true;
      }
      default: return false;
    }
  }

  // Integers, each within its column's range, and the logical type.
  bool StoreInteger() {
    switch (Field->DataType()) {
      case dtInt8: {
        const int64_t v = Value.AsInt64();
        if (Field->Size() == 1) {
          Store(Dest, static_cast<int8_t>(InRange(v, INT8_MIN, INT8_MAX)));
        } else {
          RTL_ASSERT(Field->Size() == 2, u"Invalid size of a short integer field");
          Store(Dest, static_cast<int16_t>(InRange(v, INT16_MIN, INT16_MAX)));
        }
        return true;
      }
      case dtSmallint:
        // A text or a floating value is refused here even if it is a whole number; dtInteger below
        // accepts both.
        if (!IsIntegerType(Vt)) CannotConvert();
        Store(Dest, static_cast<int16_t>(InRange(Value.AsInt64(), INT16_MIN, INT16_MAX)));
        return true;
      case dtWord:
        if (!IsIntegerType(Vt)) CannotConvert();
        Store(Dest, static_cast<uint16_t>(InRange(Value.AsInt64(), 0, UINT16_MAX)));
        return true;
      case dtInteger: {
        int64_t v;
        if (IsText(Vt)) {
          if (!TryStrToInt64(Value.AsString(), v)) CannotConvert();
        } else if (IsIntegerType(Vt) || IsFloatType(Vt)) {
          v = Value.AsInt64();
        } else {
          CannotConvert();
        }
        Store(Dest, static_cast<int32_t>(InRange(v, INT32_MIN, INT32_MAX)));
        return true;
      }
      case dtBoolean:
        if (Vt != varBoolean) CannotConvert();
        Store(Dest, static_cast<int16_t>(Value.AsBoolean() ? 1 : 0));
        return true;
      case dtLargeint:
        // No widening takes place: a varInteger value is refused although it would fit.
        if (Vt != varInt64) CannotConvert();
        Store(Dest, Value.AsInt64());
        return true;
      case dtUInt32:
        if (Vt != varLongWord) CannotConvert();
        Store(Dest, Value.AsLongWord());
        return true;
      default: return false;
    }
  }

  // Floating and decimal numbers, dates and times.
  bool StoreReal() {
    switch (Field->DataType()) {
      case dtFloat: case dtCurrency: {
        double v;
        if (IsIntegerType(Vt)) {
          // A double holds whole numbers exactly up to 2^53; larger ones may lose their last
          // digits.
          v = static_cast<double>(Value.AsInt64());
        } else if (IsFloatType(Vt) || IsText(Vt)) {
          v = Value.AsDouble();
          // Rounded to the field's scale through the external form's rule; currency, which that
          // form keeps as it is, by the same rounding here.
          if (!Exact && Field->DataType() == dtFloat) {
            // PutFieldData writes Dest itself, so the step must return here: the Store at the end
            // would put the unrounded v over the result.
            Data.PutFieldData(Field, Dest, false, &v);
            return true;
          }
          if (!Exact && Field->Scale() > 0) v = memdata::RoundedToScale(v, Field->Scale());
        } else {
          CannotConvert();
        }
        Store(Dest, v);
        return true;
      }
      case dtDate: case dtTime: case dtDateTime: Store(Dest, Value.AsDateTime()); return true;
      case dtBCD: Store(Dest, Value.AsCurrency().Raw()); return true;
      case dtFMTBCD: Store(Dest, Value.AsBcd()); return true;
      case dtSQLTimeStamp: Store(Dest, Value.AsSQLTimeStamp()); return true;
      default: return false;
    }
  }

  // Blobs, memos and variant objects, which the record points to.
  bool StoreObject() {
    switch (Field->DataType()) {
      case dtBlob:
        // A byte array goes into the blob unchanged; any other value is stored as ANSI text, as
        // for a memo.
        if (IsByteArray(Value)) {
          Data.GetBlob(FieldNo, RecBuf)->SetAsBytes(Value.AsBytes());
          return true;
        }
        [[fallthrough]];
      case dtMemo:
        Data.GetBlob(FieldNo, RecBuf)->SetAsAnsiString(Value.AsAnsiString());
        return true;
      case dtWideMemo:
        Data.GetBlob(FieldNo, RecBuf)->SetAsWideString(Value.AsString());
        return true;
      // The record must already point to a variant object. The object stays and takes the new
      // value, so whoever shares the pointer refers to the changed object.
      case dtVariant: LoadValue<TVariantObject*>(Dest)->SetValue(Value); return true;
      default: return false;
    }
  }

  // Byte strings: fixed, with a length prefix, or with the prefix on the string heap.
  bool StoreBytes() {
    const TDataTypeCode code = Field->DataType();
    // This comes before the assertions, so that a field of another kind gets the answer false and
    // not an assertion failure.
    if (code != dtBytes && code != dtVarBytes && code != dtExtVarBytes) return false;
    RTL_ASSERT(IsByteArray(Value), u"Invalid VType");
    const TBytes bytes = Value.AsBytes();
    // A fixed field of length 4 takes exactly 4 bytes, and a variable one up to its length. A
    // value on the heap is bound only by the 16-bit prefix, 65,535 bytes.
    RTL_ASSERT(code == dtBytes ? bytes.size() == Field->Length()
                               : code == dtExtVarBytes || bytes.size() <= Field->Length(),
               u"Invalid data size");
    RTL_ASSERT(bytes.size() <= UINT16_MAX, u"Invalid data size");
    if (code == dtBytes) {
      std::memcpy(Dest, bytes.data(), bytes.size());
      return true;
    }
    uint8_t* target = Dest;
    if (code == dtExtVarBytes) {
      // The bytes are already copied out and their size checked, so a refused value leaves the old
      // buffer alone.
      Data.FStringHeap.DisposeBuf(LoadValue<uint8_t*>(Dest));
      // Two bytes are added for the prefix: 5 value bytes ask for 7, which the heap serves from
      // its 8-byte class. An empty value still gets a buffer with a zero count.
      target = Data.FStringHeap.NewBuf(static_cast<int32_t>(2 + bytes.size()));
      Store(Dest, target);
    }
    Store(target, static_cast<uint16_t>(bytes.size()));
    // An empty vector may have a nil data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(target + 2, bytes.data(), bytes.size());
    return true;
  }
};

void TData::StoreVariant(int fieldNo, uint8_t* recBuf, const Variant& value, bool exact) {
  TFieldDesc* field = FieldOf(fieldNo);
  // Null is handled ahead of the sub-field assertion and the type checks, so it is accepted for
  // every field type.
  if (value.IsNull() || value.IsEmpty()) {
    SetNull(fieldNo, recBuf, true);
    return;
  }
  RTL_ASSERT(!field->HasParent(), u"Sub-field " + field->Name() + u" is written by its object");
  TVariantWriter writer{*this, fieldNo, recBuf, field, FieldData(field, recBuf),
                        value, value.VarType(), exact};
  // No type code belongs to two steps, so at most one of them writes. If all answer false, the
  // type has no Variant form that can be stored.
  if (!writer.StoreText() && !writer.StoreInteger() && !writer.StoreReal() &&
      !writer.StoreObject() && !writer.StoreBytes())
    CannotConvert();
  // The null bytes follow the data area, one per field counted from 1, so field 3 has its byte at
  // FDataSize + 2. Clearing it last means a conversion that raises does not mark a null field as
  // filled.
  recBuf[FDataSize + fieldNo - 1] = 0;
}

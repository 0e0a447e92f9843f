// Component parameters: blob and memo values in shared blobs, null rules, dates read as the date
// alone, typed lookups, and values that survive a re-created list by name.
#include "Common/DBAccess_Params.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db/FieldsText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

namespace {

// Runs parameters through their list: create, set, look up, then check type, value and null state.
// A plain value sits in the parameter as a Variant, while blob and memo types keep theirs in a
// blob object that parameters can share, so the data type in force decides where a value goes.
// Writes also reach beyond the value: they can turn the list's BindMode from 2 to 1, and they move
// the parameter's ValueStamp. The tests use the pointers from CreateParam while the list lives and
// do not free them.
TEST(DAParams, TypesNamesAndValues) {
  TDAParams params;
  params.CreateParam(ftInteger, u"id", ptInput)->SetAsInteger(42);
  params.CreateParam(ftString, u"name", ptInput)->SetAsString(u"Ристо Ѓорѓиевски");
  params.CreateParam(ftLargeint, u"big", ptInput)->SetAsLargeInt(9000000000LL);
  TDAParam* nothing = params.CreateParam(ftString, u"note", ptInput);
  nothing->Clear();

  // Names match without regard to case: "ID" finds "id".
  EXPECT_EQ(params.ParamByName(u"ID")->AsInteger(), 42);
  EXPECT_EQ(params.ParamByName(u"name")->AsString(), u"Ристо Ѓорѓиевски");
  EXPECT_EQ(params.ParamByName(u"big")->AsLargeInt(), 9000000000LL);
  EXPECT_TRUE(params.ParamByName(u"note")->IsNull());
  // A null reads as the zero or the empty text of the type asked for, without an exception.
  EXPECT_EQ(params.ParamByName(u"note")->AsLargeInt(), 0);
  EXPECT_EQ(params.ParamByName(u"note")->AsString(), u"");
  // The two lookups differ on a missing name: FindParam returns null, ParamByName throws with the
  // name in its message.
  EXPECT_EQ(params.FindParam(u"missing"), nullptr);
  try {
    params.ParamByName(u"missing");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Parameter 'missing' not found");
  }
}

TEST(DAParams, DateTimeReadsAsTheDateAlone) {
  TDAParams params;
  TDAParam* p = params.CreateParam(ftDateTime, u"d", ptInput);
  // Days and a fraction of a day add up: 14:30 is 14.5 / 24, about 0.604, on top of the date's
  // whole number.
  const TDateTime value = EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0);
  p->SetAsDateTime(value);
  // The expected text is built with DateToStr too, so the check holds under any date format
  // setting.
  EXPECT_EQ(p->AsString(), DateToStr(EncodeDate(2024, 5, 17)));
  EXPECT_DOUBLE_EQ(p->AsDateTime(), value);  // the value keeps its time
}

TEST(DAParams, BlobParameterKeepsItsValueInASharedBlob) {
  TDAParams params;
  TDAParam* a = params.CreateParam(ftBlob, u"a", ptInput);
  // A blob type has its object from creation, before any value is set; while that object is empty
  // the parameter counts as null.
  ASSERT_NE(a->AsBlobRef(), nullptr);
  EXPECT_TRUE(a->IsNull());
  a->SetValue(Variant(u""));
  EXPECT_TRUE(a->IsNull());  // an empty text leaves the blob empty
  a->SetValue(Variant(TBytes{1, 2, 3}));
  EXPECT_FALSE(a->IsNull());
  EXPECT_EQ(a->AsBlobRef()->GetAsBytes(), (TBytes{1, 2, 3}));
  a->SetDataType(ftBlob);  // unchanged type keeps the content
  EXPECT_EQ(a->AsBlobRef()->GetSize(), 3u);

  TDAParam* b = params.CreateParam(ftUnknown, u"b", ptInput);
  // Assign shares the blob object and does not copy its bytes, so the {9} written through a is
  // read through b. The name is taken over too: b ends up called "a".
  b->Assign(a);
  EXPECT_EQ(b->AsBlobRef(), a->AsBlobRef());
  a->AsBlobRef()->SetAsBytes(TBytes{9});
  EXPECT_EQ(b->AsBlobRef()->GetAsBytes(), (TBytes{9}));
  EXPECT_EQ(b->Name(), u"a");

  TDAParam* memo = params.CreateParam(ftUnknown, u"m", ptInput);
  // The setter gives the untyped parameter its type as well as its value.
  memo->SetAsMemo(u"Белешка");
  EXPECT_EQ(memo->DataType(), ftMemo);
  EXPECT_EQ(memo->AsString(), u"Белешка");
  memo->Clear();
  EXPECT_TRUE(memo->IsNull());
  // A change of type drops the blob: a string parameter keeps a Variant.
  memo->SetDataType(ftString);
  EXPECT_EQ(memo->ParamObject(), nullptr);
  memo->SetAsString(u"x");
  EXPECT_EQ(memo->AsString(), u"x");
}

TEST(DAParams, ReCreatedListKeepsValuesByName) {
  TDAParams oldList;
  oldList.CreateParam(ftString, u"city", ptInput)->SetAsString(u"Охрид");
  oldList.CreateParam(ftInteger, u"gone", ptInput)->SetAsInteger(5);
  TDAParams newList;
  // The new parameters start without a type or value, as they would after a statement is parsed
  // again.
  newList.CreateParam(ftUnknown, u"year", ptInput);
  newList.CreateParam(ftUnknown, u"CITY", ptInput);
  // "CITY" takes the value of "city" since case is ignored; "year" has no partner and stays null,
  // and "gone" is not added to the new list.
  newList.AssignValues(&oldList);
  EXPECT_EQ(newList.ParamByName(u"city")->AsString(), u"Охрид");
  EXPECT_TRUE(newList.ParamByName(u"year")->IsNull());
  EXPECT_EQ(newList.FindParam(u"gone"), nullptr);
}

// An object that writes itself into a stream, as a picture does.
class TStreamedNote : public TPersistent, public IStreamPersist {
 public:
  explicit TStreamedNote(std::string bytes) : FBytes(std::move(bytes)) {}
  void LoadFromStream(TStream*) override {}
  // Writes the bare bytes with no length or header in front, so the parameter's text can be
  // compared with "abc" directly.
  void SaveToStream(TStream* stream) override {
    stream->WriteBuffer(FBytes.data(), static_cast<int32_t>(FBytes.size()));
  }

 private:
  std::string FBytes;
};

TEST(DAParams, BlobsFromStreamsListsAndStreamingObjects) {
  TDAParams params;
  TDAParam* param = params.CreateParam(ftUnknown, u"p", ptInput);
  TMemoryStream stream;
  // The zero byte in the middle shows that the size is counted from the stream, not up to a
  // terminator: all 3 bytes arrive.
  const char bytes[] = {'\x01', '\x00', '\x02'};
  stream.WriteBuffer(bytes, 3);
  param->LoadFromStream(&stream, ftBlob);  // the stream stands at its end: it is rewound
  EXPECT_EQ(param->DataType(), ftBlob);
  EXPECT_EQ(param->AsBlobRef()->GetSize(), 3);

  TStringList lines;
  lines.Add(u"Ана");
  lines.Add(u"Борис");
  // A string list turns the blob parameter into a memo holding the joined text, line breaks
  // included.
  param->Assign(&lines);
  EXPECT_EQ(param->DataType(), ftMemo);
  EXPECT_EQ(param->AsString(), lines.Text());

  TStreamedNote note("abc");
  param->Assign(&note);
  EXPECT_EQ(param->DataType(), ftMemo) << "the parameter keeps its blob type";
  EXPECT_EQ(param->AsString(), u"abc");

  // Only a blob parameter holds a stream's bytes.
  TDAParam* number = params.CreateParam(ftInteger, u"n", ptInput);
  // ftOraBlob is refused along with the plain types, so being some kind of blob type is not enough
  // for LoadFromStream.
  for (TFieldType type : {ftString, ftInteger, ftOraBlob}) {
    try {
      number->LoadFromStream(&stream, type);
      ADD_FAILURE() << "loaded a stream as type " << type;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Data type is not supported");
    }
  }
  EXPECT_THROW(number->Assign(&note), Exception);
  // Neither the three refused loads nor the refused Assign left a new type behind: a refusal comes
  // before the parameter is changed.
  EXPECT_EQ(number->DataType(), ftInteger);
}

TEST(DAParams, AFixedLengthTextFieldGivesAFixedCharParameterWithItsBlanks) {
  TDAParams params;
  TDAParam* param = params.CreateParam(ftUnknown, u"code", ptInput);
  // The field belongs to no dataset; its class and fixed flag choose the parameter type, and the
  // value is passed separately.
  TStringField field(nullptr);
  field.SetFixedChar(true);
  param->AssignFieldValue(&field, Variant(String(u"AB  ")));
  EXPECT_EQ(param->DataType(), ftFixedChar);
  // The trailing blanks are part of a fixed-length value and must not be trimmed on the way.
  EXPECT_EQ(param->AsString(), u"AB  ");
  TWideStringField wide(nullptr);
  wide.SetFixedChar(true);
  param->AssignFieldValue(&wide, Variant(String(u"Ж ")));
  EXPECT_EQ(param->DataType(), ftFixedWideChar);
  // The type is worked out anew on each assignment: the same parameter goes from ftFixedWideChar
  // to ftString, even though the value given is null.
  field.SetFixedChar(false);
  param->AssignFieldValue(&field, Variant::Null());
  EXPECT_EQ(param->DataType(), ftString);
  EXPECT_TRUE(param->IsNull());
}

TEST(DAParams, AChangeInsideAnUpdateEventMakesTheListBindByName) {
  TDAParams params;
  TDAParam* a = params.CreateParam(ftInteger, u"a", ptInput);
  TDAParam* memo = params.CreateParam(ftMemo, u"m", ptInput);
  a->SetAsInteger(1);
  EXPECT_EQ(params.BindMode, 0) << "outside the event nothing changes";
  struct TCase {
    const char* what;
    void (*change)(TDAParam* a, TDAParam* memo);
  };
  // Each way of writing has to reach the list, the memo text included, although that value lives
  // in a blob and not in the Variant.
  const TCase cases[] = {
      {"typed value", [](TDAParam* p, TDAParam*) { p->SetAsInteger(3); }},
      {"variant", [](TDAParam* p, TDAParam*) { p->SetAsVariant(Variant(4)); }},
      {"clear", [](TDAParam* p, TDAParam*) { p->Clear(); }},
      {"memo text", [](TDAParam*, TDAParam* m) { m->SetAsString(u"x"); }},
  };
  for (const TCase& c : cases) {
    // Set again for each case, because the previous change has already brought the mode down to 1.
    params.BindMode = 2;
    c.change(a, memo);
    EXPECT_EQ(params.BindMode, 1) << c.what;
  }
}

// The value stamp promises that the same count means nothing describing the parameter was
// written in between: every setter of what describes it moves the count, and setting the
// direction again to what it is does not.
TEST(DAParams, EveryDescribingWriteMovesTheValueStamp) {
  struct TWrite {
    const char* name;
    void (*apply)(TDAParam& param);
  };
  // The value and data type cases write something other than what the parameter holds, 8 over 7
  // and ftLargeint over ftInteger. A new setter that describes the parameter belongs in this
  // table.
  const TWrite writes[] = {
      {"value", [](TDAParam& p) { p.SetAsInteger(8); }},
      {"null", [](TDAParam& p) { p.Clear(); }},
      {"data type", [](TDAParam& p) { p.SetDataType(ftLargeint); }},
      {"name", [](TDAParam& p) { p.SetName(u"other"); }},
      {"direction", [](TDAParam& p) { p.SetParamType(ptInputOutput); }},
      {"binding", [](TDAParam& p) { p.SetBound(false); }},
      {"size", [](TDAParam& p) { p.SetSize(40); }},
      {"precision", [](TDAParam& p) { p.SetPrecision(12); }},
      {"numeric scale", [](TDAParam& p) { p.SetNumericScale(2); }},
      {"statement size", [](TDAParam& p) { p.SetDAParamSize(40); }},
      {"sub-type", [](TDAParam& p) { p.SetSubDataType(3); }},
      {"national", [](TDAParam& p) { p.SetNational(true); }},
  };
  for (const TWrite& write : writes) {
    SCOPED_TRACE(write.name);
    TDAParams params;
    TDAParam* param = params.CreateParam(ftInteger, u"id", ptInput);
    param->SetAsInteger(7);
    // Read after the first value is set, so the only write between the two readings is the case's
    // own.
    const uint64_t before = param->ValueStamp();
    write.apply(*param);
    EXPECT_NE(param->ValueStamp(), before);
  }
  TDAParams params;
  TDAParam* param = params.CreateParam(ftInteger, u"id", ptInput);
  const uint64_t before = param->ValueStamp();
  param->SetParamType(ptInput);
  EXPECT_EQ(param->ValueStamp(), before);
}

}  // namespace


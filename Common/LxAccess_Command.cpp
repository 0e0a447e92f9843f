/*
 * Turns a statement written with named parameters into native text and a list of descriptors in
 * order of appearance. SetSQL and ReparseSQL pass the user's text to ParseSQL, which walks it with
 * the provider's lexer and hands each colon it finds to ParseSQLParam. The quote characters come
 * from the connection's SQL information, or from the command's own when no connection is set.
 * Descriptors point back at their list, so a rename can reset the answer NamesRepeat keeps.
 * Options and state go by numeric code through SetProp and GetProp, and the Read methods give
 * typed answers on top of GetProp.
 */
#include "Common/LxAccess_Command.h"

#include "Common/CLRClasses.h"
#include "Common/LxAccess_Connection.h"
#include "Common/PostCaches.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"

// --- Parameter descriptors --------------------------------------------------------------------

void TParamDesc::Rename(const String& value) {
  FName = value;
  // A descriptor may be named before it joins a list; it has no owner then, and Add resets the
  // kept answer itself.
  if (FOwner != nullptr) FOwner->FNamesRepeat = TParamDescs::kNotAsked;
}

bool TParamDesc::SetValue(const Variant& value) {
  FValue = value;
  FIsNull = value.IsEmpty() || value.IsNull();
  return FIsNull;
}

void* TParamDesc::GetObject() const {
  if (FValue.IsEmpty() || FValue.IsNull()) return nullptr;
  RTL_ASSERT(FValue.VarType() == varObject, u"The parameter value is no object");
  return FValue.AsObject();
}

void TParamDesc::SetObject(void* object) { FValue = Variant::FromObject(object); }

void TParamDesc::SetNull(bool value) {
  FIsNull = value;
  if (FValue.VarType() != varObject) FValue = Variant();
}

void TParamDescs::RaiseIndexError(int index) {
  throw Exception(u"List index out of bounds (" + IntToStr(index) + u")");
}

TParamDesc* TParamDescs::Add(std::unique_ptr<TParamDesc> param) {
  param->FOwner = this;
  FItems.push_back(std::move(param));
  FNamesRepeat = kNotAsked;
  return FItems.back().get();
}

void TParamDescs::Delete(int index) {
  // Called only for its range check, since erasing at a bad index would be undefined behaviour.
  GetItem(index);
  FItems.erase(FItems.begin() + index);
  FNamesRepeat = kNotAsked;
}

TParamDesc* TParamDescs::FindParam(const String& name) const {
  for (const auto& item : FItems)
    if (AnsiSameText(item->GetName(), name)) return item.get();
  return nullptr;
}

bool TParamDescs::NamesRepeat() const {
  // The kept answer is used only while the ParamNames cache is on; otherwise the names are
  // compared again on every call.
  if (FNamesRepeat == kNotAsked || !PostCacheOn(TPostCache::ParamNames)) {
    bool repeat = false;
    for (size_t i = 0; i < FItems.size() && !repeat; ++i) {
      const String& name = FItems[i]->GetName();
      // FindParam returns the first match, so a descriptor that is not its own first match is a
      // duplicate. With names a, b, A the third finds the first, and the answer is true.
      repeat = !name.empty() && FindParam(name) != FItems[i].get();
    }
    FNamesRepeat = repeat ? 1 : 0;
  }
  return FNamesRepeat == 1;
}

// --- Command ------------------------------------------------------------------------------------

TLxCommand::TLxCommand() = default;
TLxCommand::~TLxCommand() = default;

TTableInfoClass TLxCommand::GetTableInfoClass() const {
  return [](TLxTablesInfo* owner) { return std::make_unique<TLxTableInfo>(owner); };
}

TParserClass TLxCommand::GetParserClass() const {
  RTL_ASSERT(false, u"Must be overrided");
  return &NewParser<TSQLParser>;
}

TParamDescClass TLxCommand::GetParamDescClass() const {
  // Both AddParam and ParseSQLParam create descriptors through this function, so a provider that
  // overrides it gets its own class in either case.
  return [] { return std::make_unique<TParamDesc>(); };
}

std::unique_ptr<TSQLInfo> TLxCommand::CreateSQLInfo() const {
  return GetSQLInfoClass()(GetParserClass());
}

TSQLInfo* TLxCommand::GetSQLInfo() {
  if (FConnection) return FConnection->GetSQLInfo();
  // Made on first use, because it depends on virtual methods that a base constructor could not
  // reach in the provider's class.
  if (!FSQLInfo) FSQLInfo = CreateSQLInfo();
  return FSQLInfo.get();
}

TParamDesc* TLxCommand::AddParam() { return FParams.Add(GetParamDescClass()()); }

void TLxCommand::SetCursor(void*) { throw Exception(u"Operation is not supported by the database"); }

void TLxCommand::SetSQL(const String& value) {
  if (value == FUserSQL) return;  // the parameter list survives
  FUserSQL = value;
  ++FSQLVersion;
  // Without scanning the colons stay as they are (e.g. in a trigger body) and the list is kept.
  if (FDisableParamScan || !FScanParams)
    FSQL = value;
  else
    FSQL = ParseSQL(value, &FParams);
}

// Parses whatever the two scan flags say. The descriptors are built anew, so values set on the old
// ones are lost.
void TLxCommand::ReparseSQL() {
  FSQL = ParseSQL(FUserSQL, &FParams);
  ++FSQLVersion;
}

namespace {

bool IsWordStart(const AnsiString& text) {
  if (text.empty()) return false;
  unsigned char c = static_cast<unsigned char>(text[0]);
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so a name may begin with a non-ASCII
  // letter.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

}  // namespace

// The lexer stands just after a colon.
void TLxCommand::ParseSQLParam(AnsiStringBuilder& builder, TParser& parser, char16_t leftQuote,
                               char16_t rightQuote, TParamDescs* params,
                               const String& renamePrefix) {
  AnsiString token;
  TLexemeCode code = parser.GetNextToken(token);
  bool at = token == "@";
  if (at) code = parser.GetNextToken(token);

  // Keywords are words too: ":date" and ":user" are parameters; "::", ":=" and ": " are not.
  bool isName = code == lcIdentifier || code == lcNumber || (code > 0 && IsWordStart(token));
  // The token already read is written back behind the colon. The lexer has moved past it, so the
  // second colon of "::" does not start a parameter.
  if (!isName || (!params && renamePrefix.empty())) {
    builder.AppendChar(':');
    if (at) builder.AppendChar('@');
    builder.Append(token);
    return;
  }

  String name = UTF8ToString(token);
  // The size test keeps a lone quote character from being taken as both the opening and the
  // closing quote.
  if (name.size() >= 2 && name.front() == leftQuote && name.back() == rightQuote)
    name = name.substr(1, name.size() - 2);
  if (at) name = u"@" + name;

  if (params) {
    // Every occurrence gets its own descriptor, to match the markers one for one: "a = :x or b =
    // :x" gives two "?" and two descriptors named x.
    TParamDesc* param = params->Add(GetParamDescClass()());
    param->SetName(name);
    builder.AppendChar('?');
  } else {
    builder.Append(UTF8Encode(renamePrefix + name));
  }
}

// Colons inside string literals, quoted identifiers and comments are never looked at: the lexer
// steps over them as whole lexemes, and the text between colons is copied as it stands.
String TLxCommand::ParseSQL(const String& sql, TParamDescs* params, const String& renamePrefix) {
  if (params) params->Clear();
  TSQLInfo* info = GetSQLInfo();
  char16_t leftQuote = info->LeftQuote();
  char16_t rightQuote = info->RightQuote();

  AnsiString text = UTF8Encode(sql);
  AnsiStringBuilder builder(static_cast<int>(text.size() + text.size() / 2));
  std::unique_ptr<TParser> parser = GetParserClass()(text);
  // Blanks must come back as tokens, or ": name" would be read as a parameter.
  parser->SkipBlanks = false;
  parser->SkipComments = true;
  parser->KeepQuotes = true;
  parser->NumberSeparator = '.';
  parser->UpperKeywords = false;  // a parameter keeps the case of its name

  size_t copied = 0;
  while (parser->SkipToText(":")) {
    // Positions are byte offsets into the UTF-8 text, so pieces are cut from it and not from sql.
    // For "a=:id" the lexer stands at 3 and the colon is at 2: "a=" is copied, "?" follows, and
    // copying resumes at 5.
    size_t colon = static_cast<size_t>(parser->GetCurrPos()) - 1;
    builder.Append(std::string_view(text).substr(copied, colon - copied));
    ParseSQLParam(builder, *parser, leftQuote, rightQuote, params, renamePrefix);
    copied = static_cast<size_t>(parser->GetCurrPos());
  }
  builder.Append(std::string_view(text).substr(copied));
  return UTF8ToString(builder.ToString());
}

bool TLxCommand::SetProp(TLxPropCode prop, const Variant& value) {
  switch (prop) {
    case pcAutoCommit:
      FAutoCommit = value.AsBoolean();
      return true;
    case pcParamCheck: {
      bool scan = value.AsBoolean();
      // Setting the same value again must not reparse, as that would discard the descriptors and
      // their values.
      if (scan != FScanParams) {
        FScanParams = scan;
        if (scan && !FUserSQL.empty()) ReparseSQL();
      }
      return true;
    }
    case pcCompressBlobMode:
      FCompressBlob = static_cast<TCompressBlobMode>(value.AsInteger());
      return true;
    case pcDisableParamScan:
      FDisableParamScan = value.AsBoolean();
      return true;
    case pcQuoteNames:
      FQuoteNames = value.AsBoolean();
      return true;
    case pcEnableBCD:
      FEnableBCD = value.AsBoolean();
      return true;
    case pcEnableFMTBCD:
      FEnableFMTBCD = value.AsBoolean();
      return true;
    case pcCanReadParams:
    case pcStoredProc:
      return true;  // a provider that has them handles them
    default:
      RTL_ASSERT(false, IntToStr(prop));
      return false;
  }
}

bool TLxCommand::ReadExecuting(bool& value) {
  Variant v;
  if (!GetProp(pcExecuting, v)) return false;
  value = v.AsBoolean();
  return true;
}

bool TLxCommand::ReadCanReadParams(bool& value) {
  Variant v;
  if (!GetProp(pcCanReadParams, v)) return false;
  value = v.AsBoolean();
  return true;
}

bool TLxCommand::ReadRowsAffected(int32_t& rows) {
  Variant v;
  // The base GetProp has no case for this code, so a provider has to answer it there or override
  // this method.
  if (!GetProp(pcRowsAffected, v)) return false;
  rows = v.AsInteger();
  return true;
}

bool TLxCommand::GetProp(TLxPropCode prop, Variant& value) {
  switch (prop) {
    case pcExecuting:
      value = FExecuting;
      return true;
    case pcCanReadParams:
      value = true;
      return true;
    case pcIsSelectParams:
    case pcDescribeParams:
      value = false;
      return true;
    default:
      RTL_ASSERT(false, IntToStr(prop));
      return false;
  }
}

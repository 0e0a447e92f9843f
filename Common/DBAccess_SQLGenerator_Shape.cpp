// Telling whether a generated statement can serve the next record: a build is fixed by what it
// reads (the table, the fields and their names, the options that change the text) and by what it
// asks the record. Both are written down when a statement is kept and compared before it is used
// again; anything that differs makes the updater build a fresh text.
#include "Common/DBAccess_SQLGenerator.h"

#include "Common/DBAccess_HotCast.h"
#include "Common/PostCaches.h"

void TDAParamsInfo::CopyFrom(const TDAParamsInfo& source) {
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    auto* item = static_cast<TDAParamInfo*>(Add());
    TDAParamInfo* from = source.Items(i);
    item->SetField(from->Field());
    item->SetOld(from->Old());
    item->SetParamIndex(from->ParamIndex());
  }
}

void TStatementInputs::BeginRecording() {
  FValues.clear();
  FTexts.clear();
  FTokens.clear();
  FRecording = true;
  FSame = true;
}

void TStatementInputs::BeginCheck() {
  FRecording = false;
  FSame = !FValues.empty();
  FValueAt = 0;
  FTextAt = 0;
  FTokenAt = 0;
}

bool TStatementInputs::Matches() const {
  return !FRecording && FSame && FValueAt == FValues.size() && FTextAt == FTexts.size() &&
         FTokenAt == FTokens.size();
}

void TStatementInputs::Clear() {
  FValues.clear();
  FTexts.clear();
  FTokens.clear();
  FRecording = true;
  FSame = true;
}

bool TDASQLGenerator::Answer(TFieldDesc* fieldDesc, uint8_t kind) {
  return FHost->RecordAnswer(fieldDesc, kind);
}

bool TDASQLGenerator::FieldIsNull(TFieldDesc* fieldDesc, bool useOld) {
  uint8_t kind = useOld ? 1 : 0;
  bool answer = Answer(fieldDesc, kind);
  FQuestions.push_back({fieldDesc, kind, answer});
  return answer;
}

bool TDASQLGenerator::FieldIsModified(TFieldDesc* fieldDesc) {
  bool answer = Answer(fieldDesc, 2);
  FQuestions.push_back({fieldDesc, 2, answer});
  return answer;
}

bool TStatementSettings::THost::operator==(const THost& other) const {
  return Table == other.Table && SQLInfo == other.SQLInfo && QuoteNames == other.QuoteNames &&
         FullRefresh == other.FullRefresh && ReadOnly == other.ReadOnly &&
         UpdatingTableAdded == other.UpdatingTableAdded &&
         CachedUpdates == other.CachedUpdates && ApplyingUpdates == other.ApplyingUpdates &&
         Designing == other.Designing && IdentityField == other.IdentityField &&
         SameUnits(TableName, other.TableName) && SameUnits(TableAlias, other.TableAlias);
}

bool TStatementSettings::TRunner::operator==(const TRunner& other) const {
  return Component == other.Component && Command == other.Command &&
         Connection == other.Connection && ParamCount == other.ParamCount &&
         RefreshOptions == other.RefreshOptions && ReturnsValues == other.ReturnsValues &&
         SameUnits(CommandText, other.CommandText);
}

void TDASQLGenerator::TakeSettings(TStatementSettings& settings, TLxTableInfo* tableInfo,
                                   TStatementType statementType, bool modifiedOnly,
                                   const TStatementSettings::TRunner& runner) {
  if (tableInfo != nullptr) {
    TStatementSettings::THost& host = settings.Host;
    host.Table = tableInfo;
    host.TableName = tableInfo->GetTableNameFull();
    host.TableAlias = tableInfo->TableAlias();
    host.SQLInfo = FHost->SQLInfo();
    host.QuoteNames = FHost->QuoteNames();
    host.FullRefresh = FHost->FullRefresh();
    host.ReadOnly = FHost->ReadOnly();
    host.UpdatingTableAdded = FHost->UpdatingTableAdded();
    host.CachedUpdates = FHost->CachedUpdates();
    host.ApplyingUpdates = FHost->ApplyingUpdates();
    host.Designing = FHost->Designing();
    host.IdentityField = FHost->IdentityField();
  }
  settings.Own = TStatementSettings::TOwn();
  TakeOwnSettings(settings.Own, statementType, modifiedOnly);
  settings.Runner = runner;
}

void TDASQLGenerator::TakeOwnSettings(TStatementSettings::TOwn& own, TStatementType statementType,
                                      bool modifiedOnly) {
  own.StatementType = statementType;
  own.ModifiedOnly = modifiedOnly;
  own.MaxParamNameLength = MaxParamNameLength();
  own.PlaceholdersAllowed = PlaceholdersAllowed();
}

void TDASQLGenerator::DescribeFields(TStatementInputs& inputs, const TKeyAndDataFields& fields) {
  inputs.Add(static_cast<int64_t>(fields.KeyFieldDescs.size()));
  for (TFieldDesc* desc : fields.KeyFieldDescs) DescribeField(inputs, desc);
  inputs.Add(static_cast<int64_t>(fields.DataFieldDescs.size()));
  for (TFieldDesc* desc : fields.DataFieldDescs) DescribeField(inputs, desc);
}

void TDASQLGenerator::DescribeField(TStatementInputs& inputs, TFieldDesc* fieldDesc) {
  DescribeCommonField(inputs, fieldDesc, HotCast<TLxFieldDesc>(fieldDesc));
}

void TDASQLGenerator::DescribeCommonField(TStatementInputs& inputs, TFieldDesc* fieldDesc,
                                          TLxFieldDesc* lxDesc) {
  using V = TStatementInputs;
  inputs.AddText(fieldDesc->Name());
  inputs.AddText(fieldDesc->SourceName());
  // The parameter information points at the dataset field of each descriptor.
  inputs.Add({V::Value(fieldDesc), fieldDesc->FieldNo(), fieldDesc->DataType(), V::Value(lxDesc),
              V::Value(lxDesc != nullptr ? lxDesc->TableInfo() : nullptr),
              V::Value(FHost->FieldOf(fieldDesc))});
}

bool TDASQLGenerator::KeepLastShape(TStatementKey& key,
                                   const TStatementSettings::TRunner& runner) {
  key.Clear();
  TStatementType type = FLast.StatementType;
  bool keepable = FLastValid && !FLast.Batched && FLast.HasParams && FLast.TableInfo != nullptr &&
                  (type == stInsert || type == stUpdate || type == stDelete);
  if (!keepable) return false;
  TakeSettings(key.Settings, FLast.TableInfo, type, FLast.ModifiedOnly, runner);
  key.Fields.BeginRecording();
  DescribeFields(key.Fields, FLast.Fields);
  key.Questions = FQuestions;
  key.Kept = true;
  // The stamp vouches only for the fields a check collects, so it is taken only when those
  // describe as the build's own.
  CollectedFieldsMatch(key);
  return true;
}

bool TDASQLGenerator::CollectedFieldsMatch(TStatementKey& key) {
  key.Fields.BeginCheck();
  FHost->FillKeyAndDataFields(false, FCheckFields);
  DescribeFields(key.Fields, FCheckFields);
  if (!key.Fields.Matches()) return false;
  key.FieldsStamp.BeginRecording();
  if (PostCacheOn(TPostCache::FieldsStamp)) FHost->DescribeFieldsStamp(key.FieldsStamp);
  // Found anew with every stamp taken: a field list rebuilt since the last one may hold other
  // fields (or the same addresses reused), and only the stamp just taken vouches for these.
  key.QuestionFields.clear();
  if (!key.FieldsStamp.Empty())
    for (const TRecordQuestion& question : key.Questions)
      key.QuestionFields.push_back(FHost->FieldOf(question.FieldDesc));
  return true;
}

bool TDASQLGenerator::MatchesShape(TStatementKey& key, TStatementType statementType,
                                   bool modifiedOnly, const TStatementSettings::TRunner& runner) {
  if (key.Empty()) return false;
  TLxTableInfo* table = FHost->UpdatingTableInfo();
  if (table == nullptr) return false;
  TakeSettings(FCheckSettings, table, statementType, modifiedOnly, runner);
  if (!(FCheckSettings.Host == key.Settings.Host && FCheckSettings.Own == key.Settings.Own &&
        FCheckSettings.Runner == key.Settings.Runner))
    return false;
  // Nothing the fields depend on changed since they last described as kept: they still do.
  // Otherwise they are collected and compared, and a match takes the stamp anew.
  bool fieldsSame = false;
  if (!key.FieldsStamp.Empty()) {
    key.FieldsStamp.BeginCheck();
    FHost->DescribeFieldsStamp(key.FieldsStamp);
    fieldsSame = key.FieldsStamp.Matches();
  }
  if (!fieldsSame && !CollectedFieldsMatch(key)) return false;
  // Whether the stamp held or was just taken, the fields it vouches for are those of now.
  return FHost->AnswersMatch(key.Questions, key.QuestionFields);
}

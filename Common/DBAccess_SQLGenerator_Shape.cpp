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

void TDASQLGenerator::DescribeInputs(TStatementInputs& inputs, TLxTableInfo* tableInfo,
                                     TStatementType statementType, bool modifiedOnly) {
  DescribeHostInputs(inputs, tableInfo);
  DescribeOwnInputs(inputs, statementType, modifiedOnly);
}

void TDASQLGenerator::DescribeHostInputs(TStatementInputs& inputs, TLxTableInfo* tableInfo) {
  using V = TStatementInputs;
  inputs.Add(V::Value(tableInfo));
  inputs.AddText(tableInfo->GetTableNameFull());
  inputs.AddText(tableInfo->TableAlias());
  inputs.Add({V::Value(FHost->SQLInfo()), FHost->QuoteNames(), FHost->FullRefresh(),
              FHost->ReadOnly(), FHost->UpdatingTableAdded(), FHost->CachedUpdates(),
              FHost->ApplyingUpdates(), FHost->Designing(), V::Value(FHost->IdentityField())});
}

void TDASQLGenerator::DescribeOwnInputs(TStatementInputs& inputs, TStatementType statementType,
                                        bool modifiedOnly) {
  inputs.Add({statementType, modifiedOnly, MaxParamNameLength(), PlaceholdersAllowed()});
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

bool TDASQLGenerator::KeepLastShape(TStatementShape& shape) {
  shape.Clear();
  TStatementType type = FLast.StatementType;
  bool keepable = FLastValid && !FLast.Batched && FLast.HasParams && FLast.TableInfo != nullptr &&
                  (type == stInsert || type == stUpdate || type == stDelete);
  if (!keepable) return false;
  shape.Inputs.BeginRecording();
  DescribeInputs(shape.Inputs, FLast.TableInfo, type, FLast.ModifiedOnly);
  shape.Fields.BeginRecording();
  DescribeFields(shape.Fields, FLast.Fields);
  shape.Questions = FQuestions;
  // The stamp vouches only for the fields a check collects, so it is taken only when those
  // describe as the build's own.
  if (CollectedFieldsMatch(shape)) TakeSerial(shape, type, FLast.ModifiedOnly);
  return true;
}

void TDASQLGenerator::TakeSerial(TStatementShape& shape, TStatementType statementType,
                                 bool modifiedOnly) {
  // Only a stamp that holds the fields for the questions lets a check skip straight to them.
  shape.Serial = shape.QuestionFields.size() == shape.Questions.size() &&
                         PostCacheOn(TPostCache::Serial)
                     ? FHost->StructureSerial()
                     : 0;
  if (shape.Serial == 0) return;
  shape.OwnInputs.BeginRecording();
  DescribeOwnInputs(shape.OwnInputs, statementType, modifiedOnly);
  FHost->PlanAnswers(shape.Questions, shape.QuestionFields, shape.AnswerPlan);
}

bool TDASQLGenerator::CollectedFieldsMatch(TStatementShape& shape) {
  shape.Fields.BeginCheck();
  FHost->FillKeyAndDataFields(false, FCheckFields);
  DescribeFields(shape.Fields, FCheckFields);
  if (!shape.Fields.Matches()) return false;
  shape.FieldsStamp.BeginRecording();
  if (PostCacheOn(TPostCache::FieldsStamp)) FHost->DescribeFieldsStamp(shape.FieldsStamp);
  // Found anew with every stamp taken: a field list rebuilt since the last one may hold other
  // fields (or the same addresses reused), and only the stamp just taken vouches for these.
  shape.QuestionFields.clear();
  if (!shape.FieldsStamp.Empty())
    for (const TRecordQuestion& question : shape.Questions)
      shape.QuestionFields.push_back(FHost->FieldOf(question.FieldDesc));
  return true;
}

bool TDASQLGenerator::MatchesShape(TStatementShape& shape, TStatementType statementType,
                                   bool modifiedOnly) {
  if (shape.Empty()) return false;
  // Nothing of the host changed since everything described as kept: only the generator's own
  // inputs and the record's answers are left to compare.
  if (shape.Serial != 0 && shape.Serial == FHost->StructureSerial()) {
    shape.OwnInputs.BeginCheck();
    DescribeOwnInputs(shape.OwnInputs, statementType, modifiedOnly);
    return shape.OwnInputs.Matches() &&
           FHost->PlannedAnswersMatch(shape.Questions, shape.QuestionFields, shape.AnswerPlan);
  }
  TLxTableInfo* table = FHost->UpdatingTableInfo();
  if (table == nullptr) return false;
  shape.Inputs.BeginCheck();
  DescribeInputs(shape.Inputs, table, statementType, modifiedOnly);
  if (!shape.Inputs.Matches()) return false;
  // Nothing the fields depend on changed since they last described as kept: they still do.
  // Otherwise they are collected and compared, and a match takes the stamp anew.
  bool fieldsSame = false;
  if (!shape.FieldsStamp.Empty()) {
    shape.FieldsStamp.BeginCheck();
    FHost->DescribeFieldsStamp(shape.FieldsStamp);
    fieldsSame = shape.FieldsStamp.Matches();
  }
  if (!fieldsSame && !CollectedFieldsMatch(shape)) return false;
  TakeSerial(shape, statementType, modifiedOnly);
  // Whether the stamp held or was just taken, the fields it vouches for are those of now.
  return FHost->AnswersMatch(shape.Questions, shape.QuestionFields);
}

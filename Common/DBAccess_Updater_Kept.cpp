// Kept statements: a generated INSERT, UPDATE or DELETE stays on its internal component, with its
// parameters and (for a provider that needs them) its placeholder positions, and serves the next
// record whose statement would have the same text. One key (TStatementKey) says whether it
// would: the generator's settings, the fields and the record's answers, and where the text runs,
// which the updater hands over: the same component, command and connection, the text still on
// the command, the same refresh and returning options. No handler may see the parameters before
// they run.
#include "Common/DBAccess.h"
#include "Common/DBAccess_AccessUtils.h"
#include "Common/DBAccess_DataSet.h"
#include "Common/DBAccess_Updater.h"
#include "Common/PostCaches.h"

int TDADataSetUpdater::KeptIndex(TStatementType statementType) {
  switch (statementType) {
    case stInsert:
      return 0;
    case stUpdate:
      return 1;
    case stDelete:
      return 2;
    default:
      return -1;
  }
}

bool TDADataSetUpdater::KeepingAllowed(TStatementType statementType) {
  // A handler may rename, retype or replace the parameters the kept text relies on.
  return PostCacheOn(TPostCache::KeptStatement) && KeptIndex(statementType) >= 0 &&
         !FDataSet->HasBeforeUpdateExecute() &&
         !FDataSet->HasAfterUpdateExecute();
}

TStatementSettings::TRunner TDADataSetUpdater::RunnerNow(TCustomDADataSet& component) {
  TLxCommand* command = component.ICommand();
  return {&component,
          command,
          component.Connection(),
          command != nullptr ? command->SQL() : String(),
          component.Params()->Count(),
          FDataSet->RefreshOptions().ToBits(),
          ReturnsValues()};
}

bool TDADataSetUpdater::UseKeptStatement(TStatementType statementType, bool modifiedOnly,
                                         TCustomDADataSet& component,
                                         TDAParamsInfo*& paramsInfo) {
  if (!KeepingAllowed(statementType)) return false;
  TKeptStatement& kept = FKept[KeptIndex(statementType)];
  if (kept.Key.Settings.Runner.Component != &component || kept.Key.Empty()) return false;
  // A kept key always has a command: one without never matches it.
  if (!FService->Generator()->MatchesShape(kept.Key, statementType, modifiedOnly,
                                           RunnerNow(component)))
    return false;
  FStatementText = kept.Text;
  paramsInfo = kept.ParamsInfo.get();
  FStatementReused = true;
  return true;
}

void TDADataSetUpdater::KeepStatement(TStatementType statementType, TCustomDADataSet& component,
                                      TDAParamsInfo*& paramsInfo) {
  if (!KeepingAllowed(statementType) || FStatementText.empty() || paramsInfo == nullptr) return;
  TKeptStatement& kept = FKept[KeptIndex(statementType)];
  if (component.ICommand() == nullptr ||
      !FService->Generator()->KeepLastShape(kept.Key, RunnerNow(component))) {
    Forget(kept);
    return;
  }
  if (!kept.ParamsInfo) kept.ParamsInfo = std::make_unique<TDAParamsInfo>(paramsInfo->ItemClass());
  kept.ParamsInfo->CopyFrom(*paramsInfo);
  kept.Text = FStatementText;
  paramsInfo = kept.ParamsInfo.get();
}

void TDADataSetUpdater::Forget(TKeptStatement& kept) {
  kept.Key.Clear();
}

void TDADataSetUpdater::DropKeptStatement(TStatementType statementType) {
  int index = KeptIndex(statementType);
  if (index >= 0) Forget(FKept[index]);
}

void TDADataSetUpdater::DropKeptStatements(const TCustomDADataSet* component) {
  for (TKeptStatement& kept : FKept)
    if (component == nullptr || kept.Key.Settings.Runner.Component == component) Forget(kept);
}

// The MySQL dataset updater: tells the update component's command where the placeholders of a
// generated text stand, reads the key the server generated for an AUTO_INCREMENT column, takes
// a returned row as the way values come back, locks only fully fetched datasets and follows the
// TIMESTAMP columns for the quick refresh.
#pragma once

#include "Common/DBAccess_Updater.h"

class TMySQLFieldDesc;

class TCustomMyDataSetUpdater : public TDADataSetUpdater {
 public:
  using TDADataSetUpdater::TDADataSetUpdater;

  bool ReturnsValuesAsRow() override { return true; }
  // Also equal: two date-times of the same minute less than a second apart, as the server keeps
  // no fraction of a second unless the column asks for one.
  bool ValuesEqual(const Variant& a, const Variant& b) override;
  // The record is re-read before the lock (or alone) when roBeforeEdit asks for it.
  void PrepareEdit() override;
  // A lock needs every row fetched: "Lock is not compatible with FetchAll = False" otherwise.
  void LockRecord() override;
  // TIMESTAMP columns: the quick refresh asks for the rows changed since the latest value read.
  bool IsTrackedField(TFieldDesc* fieldDesc) override;
  void TrackFieldValue(TFieldDesc* fieldDesc, const Variant& value) override;

 protected:
  void PrepareUpdateStatement(const String& text, TStatementTypes statementTypes, bool generate,
                              TDAParamsInfo*& paramsInfo) override;
  void SetUpdateComponentOptions(TStatementType statementType,
                                 TCustomDADataSet& component) override;
  bool GetIdentityFieldValue(Variant& value) override;
  // A FLOAT column compares as the single-precision value it holds.
  void FitConditionParam(TDAParam* param, TFieldDesc* fieldDesc) override;
  // A date-time or time of a column with microseconds is written with all of them.
  void FitValueParam(TDAParam* param, TFieldDesc* fieldDesc) override;

 private:
  // A date-time or time compares at the fraction digits its column keeps.
  static void FitTimeFraction(TDAParam* param, TMySQLFieldDesc* desc);
  // More fraction digits than milliseconds: the value as text with the column's digits, which
  // the server reads as the column's type.
  static void WriteMicroseconds(TDAParam* param, TMySQLFieldDesc* desc);
};

// The MySQL widening of the updater's value comparison, for the updater and its tests.
bool MySQLDateTimesEqual(TDateTime a, TDateTime b);

// The decisions of the dataset service that depend only on the statement's tables and the
// record store's descriptors: which table receives the changes (the updating table), which
// fields identify a record (key fields) and which may be written (data fields), and the origin
// text of a field. The dataset service takes its dataset's settings and asks these.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Common/DBAccess_SQLGenerator.h"
#include "Common/LxAccess_SQLInfo.h"
#include "Common/MemDS_Service.h"
#include "Common/MemData_Types.h"

// The index of the updating table in the statement's table list: the table named (or aliased)
// by updatingTable, the first table when it is empty, -1 when the list is empty too. A name not
// in a non-empty list raises "Wrong UpdatingTable value - table %s is unknown"; with an empty
// list the named table is added, and tableAdded tells so.
int FindUpdatingTable(TLxTablesInfo& tables, const String& updatingTable, const TSQLInfo& sqlInfo,
                      bool& tableAdded);

// The descriptors named in a field list ("a;b"), in its order. A name the store does not hold
// raises "%s: Key field '%s' not found" with the dataset's name.
TFieldDescArray KeyFieldsByName(const String& keyFields, const TFieldDescs& fieldDescs,
                                const String& dataSetName);

// Whether a descriptor is a data field: a provider column, not a sub-field, not the identity
// field (unless it counts as data), of the updating table (unless all tables count) and
// writable.
bool IsDataFieldDesc(TFieldDesc* fieldDesc, TFieldDesc* identityField,
                     const TLxTableInfo* updatingTable, bool allTables, bool identityIsDataField);

// The table a descriptor's column comes from, or none for a computed column.
TLxTableInfo* BaseTableOf(TFieldDesc* fieldDesc);

// "table.column" of a descriptor (the base table's name without quotes, or its alias when
// preferAlias is set and it has one), or the column's name alone for a computed column.
String FieldOriginText(TFieldDesc* fieldDesc, const TSQLInfo& sqlInfo, bool preferAlias);

// ---- The dataset service of the dataset component ----

class TCustomDADataSet;
class TCustomDAConnection;
class TDADataSetUpdater;

// The service object of a dataset component: it decides the updating table, the key, data and
// identity fields, answers the SQL generator's questions about the dataset and owns the
// generator; through its base it owns the updater that sends the posted changes.
class TDADataSetService : public TDataSetService, public IDASQLGeneratorHost {
 public:
  explicit TDADataSetService(TMemDataSet* dataSet);
  ~TDADataSetService() override;

  TCustomDADataSet* DADataSet() const { return FDataSet; }
  TDASQLGenerator* Generator();
  TDADataSetUpdater* DAUpdater() const;

  void CreateUpdater() override;
  // Works the updating information out again from the open statement's tables and columns.
  void InitUpdatingInfo() override;
  int UpdatingTableIndex() const { return FUpdatingTableIndex; }
  // The updating table changed on an open dataset: the updating information is worked out again,
  // the descriptors and the dataset's fields follow the new table, and the fields take what
  // they know of the new table's columns (InitFieldsInfo).
  void ReinitUpdatingInfo();
  // With SetFieldsReadOnly on (and a dataset that takes edits), the dataset's fields follow the
  // updating table: its data fields are writable, every other field read-only. Fields made in
  // code are only made read-only by it, and what it made read-only before is given back first,
  // so that a new updating table or the option switched off (also while the dataset was
  // closed) undoes it. A field the program made read-only before the rule took it stays so;
  // one the rule had taken is the rule's, and is writable again once the rule no longer
  // calls for it. Run at each open for fields made in code and at a table change of an open
  // dataset.
  void ApplyFieldsReadOnly();
  // The dataset's field list changed: fields that left it are forgotten.
  void FieldListChanged();
  // What the fields take from the updating table's columns, after a table change of an open
  // dataset. Nothing here; a service that reads column defaults reads them again.
  virtual void InitFieldsInfo() {}
  // Whether the open dataset takes edits: not read-only, not uni-directional, and its store
  // updates locally, or cached changes go to an OnUpdateRecord handler.
  virtual bool CanModify();
  // Whether the service is reading the dataset's record count from the server, and the break
  // of that reading.
  virtual bool IsCountingRecords() const { return false; }
  virtual void BreakExec() {}

  // ---- IDASQLGeneratorHost ----
  TSQLInfo* SQLInfo() override;
  bool QuoteNames() override;
  bool FullRefresh() override;
  bool ReadOnly() override;
  bool Designing() override { return false; }
  bool CachedUpdates() override;
  bool ApplyingUpdates() override { return false; }
  bool Active() override;
  TDAParams* OwnParams() override;
  TField* FieldOf(TFieldDesc* fieldDesc) final;
  int FieldDescIndex(TFieldDesc* fieldDesc) override;
  bool ValueIsNull(TFieldDesc* fieldDesc, bool useOld) override;
  bool ValuesDiffer(TFieldDesc* fieldDesc) override;
  bool AnswersMatch(const std::vector<TRecordQuestion>& questions,
                    std::span<TField* const> knownFields) override;
  String FinalSQL() override;
  String BaseSQL() override;
  String SQLAddWhere(const String& sql, const String& condition) override;
  String SQLGetFrom(const String& sql) override;
  String SQLGetWhere(const String& sql) override;
  TLxTableInfo* UpdatingTableInfo() override;
  bool UpdatingTableAdded() override { return FTableAdded; }
  int QueryTableCount() override;
  TFieldDesc* IdentityField() override { return FIdentityField; }
  TKeyAndDataFields GetKeyAndDataFields(bool allTables) override;
  // The store's descriptors (their list and each one's revision), the dataset's fields and the
  // descriptor each shows, and the settings the key and data fields are chosen by.
  void DescribeFieldsStamp(TStatementInputs& inputs) override;
 protected:
  virtual std::unique_ptr<TDASQLGenerator> CreateGenerator();
  virtual TFieldDesc* GetIdentityField() { return nullptr; }
  virtual bool IdentityIsDataField() { return false; }
  virtual TFieldDescArray GetKeyFieldDescs(bool allTables);
  virtual TFieldDescArray GetDataFieldDescs(bool allTables);
  // The descriptors of tables other than the updating one: read-only with SetFieldsReadOnly on;
  // with it off writable and never required.
  void InitDescReadOnly();
  // A field of the updating table that stays read-only for a reason of its own.
  virtual bool KeepsFieldReadOnly(TField*, TFieldDesc*) { return false; }
  // The record store's descriptors in field order (none without a record set); valid until the
  // record set's descriptors change.
  std::span<TFieldDesc* const> FieldDescs();
 private:
  // Whether the field's value reads as null exactly when the record holds no value.
  static bool NullMeansNoValue(TField* field);
  bool NewValueIsNull(TField* field);
  // Whether the field's null question is answered by the record alone: a field of the store
  // (a column number, this dataset), not validating, of a kind whose null means no value.
  bool NullReadFromRecord(TField* field);
  bool OldValueIsNull(TField* field);
  // One question of AnswersMatch; record is the record it shows, found on first need.
  bool AnswerOf(const TRecordQuestion& question, TField* knownField, TData* data, bool active,
                TRecordBuffer& record, bool& recordFound);

  TCustomDADataSet* FDataSet;
  std::unique_ptr<TDASQLGenerator> FGenerator;
  std::unique_ptr<TSQLInfo> FSQLInfo;
  int FUpdatingTableIndex = -1;
  bool FTableAdded = false;
  TFieldDesc* FIdentityField = nullptr;
  // The descriptors the table rule made read-only, and the store's list they belong to: a new
  // updating table gives its columns back what the rule took while the list is the same.
  std::vector<TFieldDesc*> FReadOnlyByTable;
  std::shared_ptr<const void> FReadOnlyList;
  // The fields made in code that ApplyFieldsReadOnly made read-only; each is in the dataset's
  // field list (FieldListChanged forgets the others).
  std::vector<TField*> FFieldsMadeReadOnly;
};

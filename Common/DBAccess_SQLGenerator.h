// The SQL generator: turns one record of a dataset into the text of one statement (INSERT,
// UPDATE, DELETE, the SELECT that re-reads it, the statements of a quick refresh) and, while it
// writes, creates the statement's parameters and records which field and which version of its
// value (old or new) feeds each one. The dataset updater asks for a statement whenever the user
// supplied none; the dataset service answers the generator's questions about its dataset.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Common/CLRClasses.h"
#include "Common/DBAccess_StatementType.h"
#include "Common/DBAccess_Params.h"
#include "Common/LxAccess_RecordSet.h"
#include "Common/MemUtils.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Sets.h"

class TField;

using TFieldDescArray = std::vector<TFieldDesc*>;

// The fields that identify a record and the fields that may be written.
struct TKeyAndDataFields {
  TFieldDescArray KeyFieldDescs;
  TFieldDescArray DataFieldDescs;
};

// A question about the record that a build asked (is the old or new value null, did the value
// change) and its answer. A build is fixed by its inputs and these answers.
struct TRecordQuestion {
  TFieldDesc* FieldDesc = nullptr;
  uint8_t Kind = 0;  // 0: new value null, 1: old value null, 2: value changed
  bool Answer = false;
};

class TStatementInputs;

// What the generator asks about the dataset whose record it writes out. The dataset service
// answers for its dataset.
class IDASQLGeneratorHost {
 public:
  virtual ~IDASQLGeneratorHost() = default;

  virtual TSQLInfo* SQLInfo() = 0;
  virtual bool QuoteNames() = 0;
  virtual bool FullRefresh() = 0;
  virtual bool ReadOnly() = 0;
  virtual bool Designing() = 0;
  virtual bool CachedUpdates() = 0;
  virtual bool ApplyingUpdates() = 0;  // the record store is applying cached updates now
  virtual bool Active() = 0;
  // The dataset's own parameters (of its SELECT); may be null.
  virtual TDAParams* OwnParams() = 0;
  // The dataset field of a descriptor, or null.
  virtual TField* FieldOf(TFieldDesc* fieldDesc) = 0;
  // The descriptor's index in the record store's field list.
  virtual int FieldDescIndex(TFieldDesc* fieldDesc) = 0;
  // The record's old (before the edit) or new value is null.
  virtual bool ValueIsNull(TFieldDesc* fieldDesc, bool useOld) = 0;
  // The old and new values of the record differ.
  virtual bool ValuesDiffer(TFieldDesc* fieldDesc) = 0;

  virtual String FinalSQL() = 0;
  virtual String BaseSQL() = 0;  // with macros expanded
  virtual String SQLAddWhere(const String& sql, const String& condition) = 0;
  virtual String SQLGetFrom(const String& sql) = 0;
  virtual String SQLGetWhere(const String& sql) = 0;

  // The table that receives the changes; null when there is none.
  virtual TLxTableInfo* UpdatingTableInfo() = 0;
  // The updating table was named by the user but is not one of the query's tables.
  virtual bool UpdatingTableAdded() = 0;
  virtual int QueryTableCount() = 0;
  virtual TFieldDesc* IdentityField() = 0;
  virtual TKeyAndDataFields GetKeyAndDataFields(bool allTables) = 0;
  // The same lists written into fields, for a caller that asks on every post and reuses their
  // storage.
  virtual void FillKeyAndDataFields(bool allTables, TKeyAndDataFields& fields) {
    fields = GetKeyAndDataFields(allTables);
  }
  // Describes what fixes both the lists FillKeyAndDataFields(false) gives and what a build reads
  // of their descriptors (see DescribeField): while a later description equals one taken when
  // the lists described as a kept statement's, the check of that statement need not collect and
  // compare them again. A host that cannot tell adds nothing, and every check compares them.
  virtual void DescribeFieldsStamp(TStatementInputs&) {}

  // The record's answer to one question a build asks (a closed dataset has no values: each
  // reads as null).
  bool RecordAnswer(TFieldDesc* fieldDesc, uint8_t kind) {
    if (kind == 2) return ValuesDiffer(fieldDesc);
    if (!Active()) return true;
    return ValueIsNull(fieldDesc, kind == 1);
  }
  // Whether the record answers every question as recorded. A host may answer them together;
  // the answers must be those RecordAnswer gives.
  // knownFields, when it holds one entry a question, is FieldOf of each question's descriptor,
  // found while the fields stamp (see DescribeFieldsStamp) was what it is now; a host may use it
  // in place of asking again. When empty, nothing is known.
  virtual bool AnswersMatch(const std::vector<TRecordQuestion>& questions,
                            std::span<TField* const> knownFields) {
    (void)knownFields;
    for (const TRecordQuestion& question : questions)
      if (RecordAnswer(question.FieldDesc, question.Kind) != question.Answer) return false;
    return true;
  }
};

// Which field, and which version of its value, feeds the parameter of the same index.
class TDAParamInfo : public TCollectionItem {
 public:
  explicit TDAParamInfo(TCollection* collection) : TCollectionItem(collection) {}

  TField* Field() const { return FField; }
  void SetField(TField* value) { FField = value; }
  bool Old() const { return FOld; }
  void SetOld(bool value) { FOld = value; }
  // The statement's number inside a batch, -1 outside one.
  int ParamIndex() const { return FParamIndex; }
  void SetParamIndex(int value) { FParamIndex = value; }

 private:
  TField* FField = nullptr;
  bool FOld = false;
  int FParamIndex = -1;
};

class TDAParamsInfo : public TCollection {
 public:
  explicit TDAParamsInfo(TCollectionItemClass itemClass) : TCollection(std::move(itemClass)) {}
  TDAParamInfo* Items(int index) const {
    return static_cast<TDAParamInfo*>(TCollection::Items(index));
  }
  // Makes this list hold the same items as source.
  void CopyFrom(const TDAParamsInfo& source);
};

// The values a generated text was made from, written down while describing its inputs once and
// compared with them when the inputs are described again: the same description serves both, so
// what is kept and what is checked never differ.
class TStatementInputs {
 public:
  // The next values are written down, replacing what was kept.
  void BeginRecording();
  // The next values are compared with the kept ones.
  void BeginCheck();
  // Inline: a check adds about a hundred values for every post.
  void Add(int64_t value) {
    if (FRecording) {
      FValues.push_back(value);
    } else if (FSame) {
      FSame = FValueAt < FValues.size() && FValues[FValueAt] == value;
      ++FValueAt;
    }
  }
  void Add(const void* pointer) { Add(static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer))); }
  // A run of values whose length is known only at run time, taken as Add would take each.
  void AddRun(const int64_t* values, size_t count) {
    if (FRecording) {
      FValues.insert(FValues.end(), values, values + count);
    } else if (FSame) {
      FSame = FValueAt + count <= FValues.size() &&
              std::equal(values, values + count,
                         FValues.begin() + static_cast<ptrdiff_t>(FValueAt));
      FValueAt += count;
    }
  }
  // Several values at once, as the same number of Add calls would take them: one bounds check
  // and one comparison for the lot.
  template <size_t N>
  void Add(const int64_t (&values)[N]) {
    if (FRecording) {
      FValues.insert(FValues.end(), values, values + N);
    } else if (FSame) {
      FSame = FValueAt + N <= FValues.size() &&
              std::equal(values, values + N, FValues.begin() + static_cast<ptrdiff_t>(FValueAt));
      FValueAt += N;
    }
  }
  // An object whose identity stands for a state of its owner: the kept description holds it, so
  // while kept it is never freed and no later object can be taken for it.
  void AddToken(const std::shared_ptr<const void>& token) {
    if (FRecording) {
      FTokens.push_back(token);
    } else if (FSame) {
      FSame = FTokenAt < FTokens.size() && FTokens[FTokenAt] == token;
      ++FTokenAt;
    }
  }
  static int64_t Value(const void* pointer) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
  }
  // Inline as well: two names of every field are checked per post. Compared as bytes: the texts
  // are names, equal or not, and a unit-by-unit loop costs more.
  void AddText(const String& text) {
    if (FRecording) {
      FTexts.push_back(text);
    } else if (FSame) {
      FSame = FTextAt < FTexts.size() && SameUnits(FTexts[FTextAt], text);
      ++FTextAt;
    }
  }
  // After a check: every value equalled the kept one and none was missing or extra.
  bool Matches() const;
  bool Empty() const { return FValues.empty(); }
  void Clear();

 private:
  std::vector<int64_t> FValues;
  std::vector<String> FTexts;
  std::vector<std::shared_ptr<const void>> FTokens;
  size_t FValueAt = 0;
  size_t FTextAt = 0;
  size_t FTokenAt = 0;
  bool FRecording = true;
  bool FSame = true;
};


// Everything other than its fields and the record's answers that a kept INSERT, UPDATE or
// DELETE depends on, a field for each input. TDASQLGenerator::TakeSettings alone fills it, for
// the statement kept and for the record checked against it: what is kept and what is checked
// cannot differ, and a new input is a new field here.
struct TStatementSettings {
  // What the text reads of the host: the updating table and the dataset's options.
  struct THost {
    TLxTableInfo* Table = nullptr;
    String TableName;  // in full, as the text names it
    String TableAlias;
    TSQLInfo* SQLInfo = nullptr;
    bool QuoteNames = false;
    bool FullRefresh = false;
    bool ReadOnly = false;
    bool UpdatingTableAdded = false;
    bool CachedUpdates = false;
    bool ApplyingUpdates = false;
    bool Designing = false;
    TFieldDesc* IdentityField = nullptr;
    bool operator==(const THost& other) const;
  };
  // The generator's own: the kind of statement and the generator's options.
  struct TOwn {
    TStatementType StatementType = stCustom;
    bool ModifiedOnly = false;
    int MaxParamNameLength = 0;
    bool PlaceholdersAllowed = false;
    // The options a dialect's texts read besides; its TakeOwnSettings says which slot holds
    // which.
    int64_t Dialect[4] = {};
    bool operator==(const TOwn& other) const = default;
  };
  // Where the text runs: the updater's component, its command and connection, the text the
  // command holds, and the updater's options that act on the statement. The updater hands
  // these over; a generator on its own leaves them empty.
  struct TRunner {
    const void* Component = nullptr;
    const void* Command = nullptr;
    const void* Connection = nullptr;
    String CommandText;
    int ParamCount = 0;
    uint64_t RefreshOptions = 0;
    bool ReturnsValues = false;
    bool operator==(const TRunner& other) const;
  };
  THost Host;
  TOwn Own;
  TRunner Runner;
};

// The one key of a kept INSERT, UPDATE or DELETE: what the text was made of and where it runs,
// to tell whether the next record gives the same text to run in the same place.
struct TStatementKey {
  TStatementSettings Settings;
  // The key and data fields, each described (a list as long as the table is wide, so described
  // field by field rather than held as fields here; see DescribeField).
  TStatementInputs Fields;
  // What fixed those fields when they last described as Fields; empty when the host tells none.
  TStatementInputs FieldsStamp;
  std::vector<TRecordQuestion> Questions;
  // The dataset field of each question, found when FieldsStamp was recorded: the stamp fixes
  // which field shows a descriptor, so while it holds these are what FieldOf gives. Empty when
  // no stamp was taken.
  std::vector<TField*> QuestionFields;
  bool Kept = false;
  bool Empty() const { return !Kept; }
  void Clear() {
    Settings = TStatementSettings();
    Fields.Clear();
    FieldsStamp.Clear();
    Questions.clear();
    QuestionFields.clear();
    Kept = false;
  }
};

class TDASQLGenerator : public TObject {
 public:
  explicit TDASQLGenerator(IDASQLGeneratorHost* host);
  ~TDASQLGenerator() override;

  // The entry point of the updater: the statement of the type for the updating table, or the
  // empty text when there is none.
  void BuildUpdatingTableStatement(TStatementType statementType, bool modifiedOnly, String& text,
                                   int batchIndex, TDAParams* params);
  virtual String BuildStatement(TLxTableInfo* tableInfo, const TKeyAndDataFields& fields,
                                int batchIndex, TDAParams* params, bool modifiedOnly,
                                TStatementType statementType);
  // The statement of a table component.
  virtual String BuildTableSelect(const String& tableName, const String& orderFields);
  String BuildSelectValues(const String& expression) { return u"SELECT " + expression; }
  // Column types that never serve as a condition value.
  virtual bool IsBlobDataType(TDataTypeCode dataType);
  virtual bool IsObjectDataType(TDataTypeCode dataType);

  // Writes into key what the last statement built for the updating table was made of, and
  // where it runs (runner). False (and the key cleared) for a statement that is not kept: any
  // kind but INSERT, UPDATE and DELETE, a batched one, one without parameters of its own, or no
  // text at all.
  bool KeepLastShape(TStatementKey& key, const TStatementSettings::TRunner& runner = {});
  // Whether the statement of the kind built for the current record, run by runner, would be
  // the one kept in key: the same settings and fields, and the same answers to the questions
  // that build asked the record.
  bool MatchesShape(TStatementKey& key, TStatementType statementType, bool modifiedOnly,
                    const TStatementSettings::TRunner& runner = {});

  // Filled by the last build: one item per parameter created.
  TDAParamsInfo* ParamsInfo() const { return FParamsInfo.get(); }
  static String BatchParamPrefix() { return u"P_"; }

  // "_" and the descriptor's index; the reverse gives -1 for anything else.
  virtual String GetFieldAlias(int index);
  virtual int DecodeFieldAlias(const String& alias);

 protected:
  IDASQLGeneratorHost* Host() const { return FHost; }
  TLxTableInfo* TableInfo() const { return FTableInfo; }
  TDAParams* TargetParams() const { return FParams; }

  virtual void Clear();
  virtual String AssembleSQL();
  // The record's answers that steer a build; each answer is written down for MatchesShape, so
  // every branch that depends on the record's values must ask through these two.
  bool FieldIsNull(TFieldDesc* fieldDesc, bool useOld);
  bool FieldIsModified(TFieldDesc* fieldDesc);
  // Fills settings with everything other than the record's values and the key and data fields
  // that an INSERT, UPDATE or DELETE text depends on. The host's part is read only for a table
  // (none: a check that the host's serial vouches for leaves it as it was).
  void TakeSettings(TStatementSettings& settings, TLxTableInfo* tableInfo,
                    TStatementType statementType, bool modifiedOnly,
                    const TStatementSettings::TRunner& runner);
  // The generator's own part. A descendant whose texts read more fills TOwn::Dialect after
  // calling this.
  virtual void TakeOwnSettings(TStatementSettings::TOwn& own, TStatementType statementType,
                               bool modifiedOnly);
  // The key and data fields, each as DescribeField gives it.
  void DescribeFields(TStatementInputs& inputs, const TKeyAndDataFields& fields);
  // What of one descriptor the text depends on.
  virtual void DescribeField(TStatementInputs& inputs, TFieldDesc* fieldDesc);
  // The part every dialect shares, for a descriptor already cast (lxDesc: fieldDesc as a
  // TLxFieldDesc, or null when it is none), so that an override casts each descriptor once.
  void DescribeCommonField(TStatementInputs& inputs, TFieldDesc* fieldDesc, TLxFieldDesc* lxDesc);
  virtual String GetSQLFieldName(TFieldDesc* fieldDesc, bool qualify);
  virtual int MaxParamNameLength() { return INT_MAX; }
  virtual bool PlaceholdersAllowed() { return true; }
  virtual void AddParam(AnsiStringBuilder& buffer, TFieldDesc* fieldDesc, bool old,
                        int batchIndex, TParamType paramType, TStatementType statementType);
  virtual void AddInsertField(TFieldDesc* fieldDesc, int batchIndex);
  virtual void AddUpdateField(TFieldDesc* fieldDesc, int batchIndex);
  virtual void AddRefreshField(TFieldDesc* fieldDesc);
  virtual void AddConditionField(AnsiStringBuilder& buffer, TFieldDesc* fieldDesc,
                                 TStatementType statementType, int batchIndex);
  virtual void BuildInsert(const TKeyAndDataFields& fields, bool modifiedOnly, int batchIndex);
  virtual void BuildUpdate(const TKeyAndDataFields& fields, bool modifiedOnly, int batchIndex);
  virtual void BuildDelete(const TKeyAndDataFields& fields, int batchIndex);
  virtual void BuildLock(const TKeyAndDataFields&) {}
  virtual void BuildRefreshSelectList(const TKeyAndDataFields& fields);
  virtual void BuildRefreshFrom();
  virtual void BuildRefresh(const TKeyAndDataFields& fields, bool modifiedOnly);
  virtual void BuildRefreshQuick(const TKeyAndDataFields& fields);
  virtual void BuildRefreshCheckDeleted(const TKeyAndDataFields& fields);
  virtual void BuildConditions(AnsiStringBuilder& buffer, TStatementType statementType,
                               int batchIndex, const TKeyAndDataFields& fields,
                               bool modifiedOnly);
  virtual TCollectionItemClass GetParamInfoClass();

  String NormalizedTableName();
  static void Append(AnsiStringBuilder& buffer, const String& text);

  // The six parts of every statement, concatenated in this order.
  AnsiStringBuilder FHeadSB{100};
  AnsiStringBuilder FFldSB{100};
  AnsiStringBuilder FMiddleSB{100};
  AnsiStringBuilder FFldParamSB{100};
  AnsiStringBuilder FCondSB{100};
  AnsiStringBuilder FFooterSB{100};

 private:
  IDASQLGeneratorHost* FHost;
  TLxTableInfo* FTableInfo = nullptr;
  TDAParams* FParams = nullptr;
  std::unique_ptr<TDAParamsInfo> FParamsInfo;
  // Names of the parameters of the current build, given to them in one pass at its end.
  std::vector<String> FParamNames;
  // What the last build asked the record, and how BuildUpdatingTableStatement called it.
  std::vector<TRecordQuestion> FQuestions;
  bool Answer(TFieldDesc* fieldDesc, uint8_t kind);
  struct TLastBuild {
    TStatementType StatementType = stCustom;
    bool ModifiedOnly = false;
    bool Batched = false;
    bool HasParams = false;
    TLxTableInfo* TableInfo = nullptr;
    TKeyAndDataFields Fields;
  };
  TLastBuild FLast;
  bool FLastValid = false;
  // The current record's key and data fields, asked for by a check of a kept statement when
  // the host's stamp of them changed.
  TKeyAndDataFields FCheckFields;
  // The settings of the record being checked, reused so a check allocates nothing.
  TStatementSettings FCheckSettings;
  // Whether the fields the host collects now describe as those kept in key; if so, the host's
  // stamp of them is taken anew.
  bool CollectedFieldsMatch(TStatementKey& key);
};

// A dataset over records in a plain vector, for the framework's tests: it logs every GetRecord
// call, can be told to fail its next post, and shows the raw native bytes of each stored value so
// that tests check the buffer forms themselves. TLogLink logs every notification a link gets.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

// Serves rows held as native bytes through the record interface of TDataSet. FRows and FIds run in
// parallel, and a record buffer begins with its row's id, which doubles as the bookmark and so
// stays right when rows move. FCursor is the read position: GetRecord moves it and copies the row
// into a buffer, field access works on that buffer through SlotOf, and InternalPost copies it back
// into the rows. Column offsets are worked out on opening, after the fields are bound. Blob bytes
// live in a list of their own and records carry their number.
struct TColumn {
  String Name;
  TFieldType Type;
  int Size = 0;
  bool Required = false;
};

class TScriptedDataSet : public TDataSet {
 public:
  // A stored value: absent (null) or its native bytes.
  struct TCell {
    bool Present = false;
    TBytes Bytes;
  };
  using TRow = std::vector<TCell>;

  TScriptedDataSet(TComponent* owner, std::vector<TColumn> columns)
      : TDataSet(owner), FColumns(std::move(columns)) {}
  // Closed here because the overrides of this class, such as InternalClose, are out of reach once
  // the base destructor runs.
  ~TScriptedDataSet() override { Close(); }

  // ---- Script and instruments.
  void AddRow(TRow row) {
    // A row needs one cell per column, in column order, as FillBuffer indexes them unchecked. Ids
    // go on rising even after ClearRows, so an old bookmark does not match a new row.
    FRows.push_back(std::move(row));
    FIds.push_back(++FLastId);
  }
  // Changing values through this reference is fine, but adding or removing rows would leave FIds
  // out of step.
  std::vector<TRow>& Rows() { return FRows; }
  void ClearRows() {
    FRows.clear();
    FIds.clear();
  }
  std::vector<std::string>& Log() { return FLog; }
  void ClearLog() { FLog.clear(); }
  // InternalPost takes a non-empty text as the order to fail, so an empty message arms nothing.
  void FailNextPost(const String& message) { FPostFailure = message; }
  // Rows a refresh finds (the records of another user).
  void SetRefreshRows(std::vector<TRow> rows) { FRefreshRows = std::move(rows); }
  // A refresh keeps the current record by its first column's value, as the server datasets do
  // by key; where that record is gone the cursor keeps its place.
  bool RefreshKeepsRecord = false;
  bool LogReads = true;
  // Every GetRecord call, logged or not.
  int64_t Reads = 0;
  // Non-sequenced mode: the dataset cannot tell record positions (RecNo -1).
  bool Sequenced = true;
  bool IsSequenced() override { return Sequenced; }
  // False: a read-only result, as a query the server cannot update.
  bool Modifiable = true;
  bool GetCanModify() override { return Modifiable; }
  // The next read of the record with this 1-based number raises once.
  void FailReadOf(int recNo, const String& message) {
    // GetRecord compares this with FCursor + 1; 0 means no failure is armed, as record numbers
    // begin at 1.
    FFailRead = recNo;
    FReadFailure = message;
  }
  void MakeUniDirectional() { SetUniDirectional(true); }

  // The slot numbers the tests check.
  int ActiveSlot() const { return ActiveRecord(); }
  int WindowCount() const { return WindowRecordCount(); }
  int Slots() const { return BufferCount(); }
  bool Opened() const { return FOpen; }

  // Native bytes of a value, helpers for rows.
  template <class T>
  static TCell Cell(T value) {
    TCell cell{true, TBytes(sizeof(T))};
    // Copies the value's bytes in the machine's own order, so T must be trivially copyable.
    std::memcpy(cell.Bytes.data(), &value, sizeof(T));
    return cell;
  }
  static TCell Null() { return TCell{}; }
  static TCell Text(const char* utf8) {
    // The terminating zero is stored too: "ab" becomes 3 bytes.
    TCell cell{true, TBytes(utf8, utf8 + std::strlen(utf8) + 1)};
    return cell;
  }
  static TCell WideText(const String& text) {
    // Two bytes per code unit and a two-byte zero at the end: a text of 2 units becomes 6 bytes.
    TCell cell{true, TBytes((text.size() + 1) * 2, 0)};
    std::memcpy(cell.Bytes.data(), text.data(), text.size() * 2);
    return cell;
  }

  // Picks the buffer that field reads work on in the present state. Null means there is no record,
  // as with an empty window while browsing, and GetFieldData then reports a null value.
  TRecordBuffer CurrentBuffer() {
    switch (State()) {
      case dsBrowse:
      case dsBlockRead:
        return WindowRecordCount() == 0 ? nullptr : ActiveBuffer();
      case dsEdit:
      case dsInsert:
      case dsNewValue:
      case dsSetKey:
        return ActiveBuffer();
      case dsCalcFields:
      case dsInternalCalc:
        return CalcBuffer();
      case dsOldValue:
        // InternalEdit fills the old copy; without one, as in an insert, the active buffer stands
        // in.
        return FOldBuffer.empty() ? ActiveBuffer() : FOldBuffer.data();
      case dsFilter:
        // Set by Accepted for the time the filter handler runs.
        return FFilterBuffer;
      default:
        return nullptr;
    }
  }

  using TDataSet::GetFieldData;
  using TDataSet::SetFieldData;

  bool GetFieldData(TField* field, void* buffer) override {
    TRecordBuffer record = CurrentBuffer();
    if (!record) return false;
    const uint8_t* slot = SlotOf(record, field);
    if (!slot || slot[0] == 0) return false;
    // A null buffer only asks whether there is a value, so nothing is copied.
    if (buffer) std::memcpy(buffer, slot + 1, field->DataSize());
    return true;
  }

  void SetFieldData(TField* field, const void* buffer) override {
    if (!dsWriteModes.Contains(State())) DatabaseError(SNotEditing, this);
    if (field->FieldKind() == fkData) {
      if (State() == dsCalcFields) DatabaseError(SNotEditing, this);
      if (field->ReadOnly() && State() != dsSetKey && State() != dsFilter)
        DatabaseErrorFmt(SFieldReadOnly, {field->DisplayName()}, this);
    }
    // Validation comes before the slot is touched, so a value refused with an exception leaves the
    // old one in place.
    field->Validate(buffer);
    TRecordBuffer record = State() == dsCalcFields ? CalcBuffer() : ActiveBuffer();
    uint8_t* slot = SlotOf(record, field);
    // A null pointer stores null: the presence byte becomes 0 and the value bytes are zeroed, so
    // that no stale bytes remain.
    slot[0] = buffer ? 1 : 0;
    if (buffer)
      std::memcpy(slot + 1, buffer, field->DataSize());
    else
      std::memset(slot + 1, 0, field->DataSize());
    if (State() != dsCalcFields && State() != dsFilter && State() != dsNewValue)
      DataEvent(deFieldChange, reinterpret_cast<intptr_t>(field));
  }

  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode) override;

  int RecNoOfBuffer() {
    // A record not flagged bfCurrent, such as one being inserted, has no number yet. Otherwise the
    // number is the index plus 1, so an id no longer in the list gives 0.
    if (WindowRecordCount() == 0 || GetBookmarkFlag(ActiveBuffer()) != bfCurrent) return -1;
    return IndexOfId(IdOf(ActiveBuffer())) + 1;
  }

  bool BookmarkValid(const TBookmark& bookmark) override {
    if (bookmark.size() != 4) return false;
    int32_t id;
    // A bookmark is the 4-byte row id; it stops being valid when its row is deleted or replaced by
    // a refresh.
    std::memcpy(&id, bookmark.data(), 4);
    return IndexOfId(id) >= 0;
  }

  int CompareBookmarks(const TBookmark& a, const TBookmark& b) override {
    if (a.empty() || b.empty()) return TDataSet::CompareBookmarks(a, b);
    int32_t ida, idb;
    std::memcpy(&ida, a.data(), 4);
    std::memcpy(&idb, b.data(), 4);
    // Order follows the rows, not the ids: after an insert at the front the ids may run 4, 1, 2,
    // and the bookmark of 4 then comes first.
    int ia = IndexOfId(ida), ib = IndexOfId(idb);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
  }

  void SetRecNo(int value) override {
    CheckBrowseMode();
    DoBeforeScroll();
    // Out-of-range numbers are pulled in: with 5 rows, 9 leads to index 4 and 0 to index 0. The
    // window still shows the old records until Resync reads around the new position.
    FCursor = std::clamp(value - 1, 0, static_cast<int>(FRows.size()) - 1);
    Resync({rmCenter});
    DoAfterScroll();
  }

 protected:
  // ---- Layout: id (4), flag (1), then per column a presence byte and the value, then the
  // calculated area.
  static constexpr int HeaderSize = 5;

  int ColumnSize(int index) const {
    // Field numbers begin at 1. A column without a field gets size 0 and takes up just its
    // presence byte.
    TField* field = FieldByNumberConst(index + 1);
    if (!field) return 0;
    // A blob column holds the number of its blob.
    return field->IsBlob() ? 4 : field->DataSize();
  }
  TField* FieldByNumberConst(int fieldNo) const {
    return const_cast<TScriptedDataSet*>(this)->FieldByNumber(fieldNo);
  }
  int DataSize() const {
    int size = 0;
    // Columns of 4 and 2 bytes give 5 + 3 = 8, which makes a record of 13 bytes with the header.
    for (size_t i = 0; i < FColumns.size(); ++i) size += 1 + FColumnSizes[i];
    return size;
  }
  int BufferSize() const { return HeaderSize + DataSize() + CalcFieldsSize(); }

  uint8_t* SlotOf(TRecordBuffer record, TField* field) const {
    // Calculated and lookup fields have no column; they lie behind the data at their own offset.
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup)
      return record + HeaderSize + DataSize() + field->Offset();
    int index = field->FieldNo() - 1;
    if (index < 0) return nullptr;
    // With columns of 4 and 2 bytes the second offset is 5, so its presence byte is at 10 and its
    // value at 11.
    return record + HeaderSize + FColumnOffsets[index];
  }

  static int32_t IdOf(TRecordBuffer buffer) {
    int32_t id;
    std::memcpy(&id, buffer, 4);
    return id;
  }
  int IndexOfId(int32_t id) const {
    for (size_t i = 0; i < FIds.size(); ++i) {
      if (FIds[i] == id) return static_cast<int>(i);
    }
    return -1;
  }

  void FillBuffer(TRecordBuffer buffer, int index) {
    std::memcpy(buffer, &FIds[index], 4);
    buffer[4] = bfCurrent;
    for (size_t i = 0; i < FColumns.size(); ++i) {
      uint8_t* slot = buffer + HeaderSize + FColumnOffsets[i];
      const TCell& cell = FRows[index][i];
      // Zeroing first pads a value shorter than its column; a longer one is cut to the column size
      // below.
      std::memset(slot, 0, 1 + FColumnSizes[i]);
      slot[0] = cell.Present ? 1 : 0;
      if (cell.Present)
        std::memcpy(slot + 1, cell.Bytes.data(),
                    std::min<size_t>(cell.Bytes.size(), FColumnSizes[i]));
    }
    // Comes last, since calculating may read the data fields just filled in.
    GetCalcFields(buffer);
  }

  TRow RowOf(TRecordBuffer buffer) const {
    TRow row(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i) {
      const uint8_t* slot = buffer + HeaderSize + FColumnOffsets[i];
      row[i].Present = slot[0] != 0;
      // Takes the full column width, so a 3-byte text posted through an 11-byte column is stored
      // as 11 bytes, padded with whatever the slot holds.
      if (row[i].Present) row[i].Bytes.assign(slot + 1, slot + 1 + FColumnSizes[i]);
    }
    return row;
  }

  // ---- The record source.
  TRecordBuffer AllocRecordBuffer() override { return new uint8_t[BufferSize()](); }
  void FreeRecordBuffer(TRecordBuffer& buffer) override {
    delete[] buffer;
    buffer = nullptr;
  }
  // Leaves out the calculated area, which BufferSize adds for the allocation.
  int GetRecordSize() override { return HeaderSize + DataSize(); }

  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool) override {
    const int count = static_cast<int>(FRows.size());
    ++Reads;
    TGetResult result = grOK;
    // Filtered (with OnFilterRecord): steps over refused records in the direction of the move.
    for (;;) {
      switch (mode) {
        case gmNext:
          // At the end the cursor parks one past the last row, so that a following gmPrior returns
          // the last row. With 3 rows it goes from 2 to 3 and then back to 2. gmPrior mirrors this
          // with -1.
          if (FCursor >= count - 1) {
            FCursor = count;
            result = grEOF;
          } else {
            ++FCursor;
          }
          break;
        case gmPrior:
          if (FCursor <= 0) {
            FCursor = -1;
            result = grBOF;
          } else {
            --FCursor;
          }
          break;
        case gmCurrent:
          if (FCursor < 0 || FCursor >= count) result = grError;
          break;
      }
      // A read without a filter takes one pass. gmCurrent has no direction to step in, so it is
      // not filtered either.
      if (result != grOK || mode == gmCurrent || !FilterInForce()) break;
      if (Accepted(buffer, FCursor)) break;
    }
    // Disarmed before raising, so a second try succeeds. The cursor has already moved and Reads
    // has counted the call, but no log entry is written.
    if (result == grOK && FFailRead == FCursor + 1) {
      FFailRead = 0;
      DatabaseError(FReadFailure, this);
    }
    if (LogReads) {
      // Indexed by the mode, so the order must match TGetMode: current, next, prior.
      static const char* const modes[] = {"cur", "next", "prior"};
      std::string entry = "get ";
      entry += modes[mode];
      entry += ' ';
      // Entries read "get next 3" with the 1-based record number, or "get prior none" when no
      // record was found.
      entry += result == grOK ? std::to_string(FCursor + 1) : std::string("none");
      FLog.push_back(entry);
    }
    if (result == grOK) FillBuffer(buffer, FCursor);
    return result;
  }

  void InternalOpen() override {
    // The order matters: the definitions create the fields, binding ties them to the columns, and
    // ColumnSize then asks the fields for their sizes.
    InternalInitFieldDefs();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    FColumnSizes.clear();
    FColumnOffsets.clear();
    int offset = 0;
    for (size_t i = 0; i < FColumns.size(); ++i) {
      FColumnOffsets.push_back(offset);
      FColumnSizes.push_back(ColumnSize(static_cast<int>(i)));
      offset += 1 + FColumnSizes.back();
    }
    SetBookmarkSize(4);
    // Before the first row, so that the first gmNext reads index 0.
    FCursor = -1;
    FOpen = true;
  }
  void InternalClose() override {
    // Rows and ids are kept, so reopening shows what was posted.
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    FOpen = false;
  }
  bool IsCursorOpen() override { return FOpen; }
  void InternalInitFieldDefs() override {
    // Reopening builds the definitions again, and without this they would pile up.
    FieldDefs()->Clear();
    for (const TColumn& column : FColumns)
      FieldDefs()->Add(column.Name, column.Type, column.Size, column.Required);
  }
  void InternalFirst() override { FCursor = -1; }
  // One past the last row, from where gmPrior reads the last one.
  void InternalLast() override { FCursor = static_cast<int>(FRows.size()); }
  void InternalInitRecord(TRecordBuffer buffer) override {
    // Zeroed presence bytes make the data values null; the calculated area is left to
    // ClearCalcFields.
    std::memset(buffer, 0, HeaderSize + DataSize());
  }
  void ClearCalcFields(TRecordBuffer buffer) override {
    std::memset(buffer + HeaderSize + DataSize(), 0, CalcFieldsSize());
  }
  void InternalEdit() override {
    // Copies the whole buffer, calculated area included, because SlotOf must find the same offsets
    // in it when old values are read.
    FOldBuffer.assign(ActiveBuffer(), ActiveBuffer() + BufferSize());
  }
  void InternalCancel() override { FOldBuffer.clear(); }
  void InternalPost() override {
    TDataSet::InternalPost();
    if (!FPostFailure.empty()) {
      String message = FPostFailure;
      // Cleared before raising, so the next post goes through. No row has been changed at this
      // point.
      FPostFailure.clear();
      DatabaseError(message, this);
    }
    TRow row = RowOf(ActiveBuffer());
    if (State() == dsEdit) {
      // Overwrites the row at the cursor, which must therefore stand on the edited record.
      FRows[FCursor] = row;
    } else {
      // An appended record goes to the end, an inserted one before the row at the cursor. The
      // clamp turns a cursor of -1 into 0.
      int at = GetBookmarkFlag(ActiveBuffer()) == bfEOF
                   ? static_cast<int>(FRows.size())
                   : std::clamp(FCursor, 0, static_cast<int>(FRows.size()));
      FRows.insert(FRows.begin() + at, row);
      FIds.insert(FIds.begin() + at, ++FLastId);
      FCursor = at;
    }
    FOldBuffer.clear();
  }
  void InternalDelete() override {
    // The cursor now points at the row that followed. After deleting the last row it is past the
    // end, and gmCurrent reports grError.
    FRows.erase(FRows.begin() + FCursor);
    FIds.erase(FIds.begin() + FCursor);
  }
  // The refreshed rows replace the old ones; the cursor keeps its position, or stays on the last
  // row when fewer rows came back.
  void InternalRefresh() override {
    // Without prepared rows a refresh changes nothing, so it cannot be used to empty the dataset.
    if (FRefreshRows.empty()) return;
    TCell key;
    if (RefreshKeepsRecord && FCursor >= 0 && FCursor < static_cast<int>(FRows.size()))
      key = FRows[FCursor][0];
    FRows = std::move(FRefreshRows);
    // A moved-from vector has no promised content; emptying it makes the next refresh do nothing
    // unless new rows are set.
    FRefreshRows.clear();
    FIds.clear();
    // The rows get new ids, so bookmarks taken before the refresh no longer match.
    for (size_t i = 0; i < FRows.size(); ++i) FIds.push_back(++FLastId);
    // With the cursor at 4 and 3 rows returned it becomes 2.
    FCursor = std::min(FCursor, static_cast<int>(FRows.size()) - 1);
    // The key stays absent when keeping was not asked for or the first column was null, and the
    // position above then stands. With duplicate keys the last match wins.
    for (size_t i = 0; key.Present && i < FRows.size(); ++i)
      if (FRows[i][0].Present && FRows[i][0].Bytes == key.Bytes) FCursor = static_cast<int>(i);
  }
  void InternalHandleException() override {}

  void GetBookmarkData(TRecordBuffer buffer, uint8_t* data) override {
    std::memcpy(data, buffer, 4);
  }
  void SetBookmarkData(TRecordBuffer buffer, const uint8_t* data) override {
    std::memcpy(buffer, data, 4);
  }
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override {
    return static_cast<TBookmarkFlag>(buffer[4]);
  }
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override {
    buffer[4] = static_cast<uint8_t>(value);
  }
  void InternalGotoBookmark(const uint8_t* bookmark) override {
    int32_t id;
    std::memcpy(&id, bookmark, 4);
    int index = IndexOfId(id);
    // Unlike InternalSetToRecord, which leaves the cursor alone for an unknown id, this raises.
    if (index < 0) DatabaseError(SRecordNotFound, this);
    FCursor = index;
  }
  void InternalSetToRecord(TRecordBuffer buffer) override {
    int index = IndexOfId(IdOf(buffer));
    if (index >= 0) FCursor = index;
  }
  // Counts the stored rows, including those a filter refuses.
  int GetRecordCount() override { return static_cast<int>(FRows.size()); }
  int GetRecNo() override { return Sequenced ? RecNoOfBuffer() : -1; }

  // Whether a filter is in force; whether the record at the index passes it.
  bool FilterInForce() const { return Filtered() && static_cast<bool>(OnFilterRecord()); }
  bool Accepted(TRecordBuffer buffer, int index) {
    // The record must be in the buffer before the handler runs, because in dsFilter the handler's
    // field reads go to FFilterBuffer.
    FillBuffer(buffer, index);
    // Put back afterwards, so an evaluation inside another one finds its own buffer again.
    TRecordBuffer saved = FFilterBuffer;
    FFilterBuffer = buffer;
    TDataSetState old = SetTempState(dsFilter);
    bool accept = true;
    OnFilterRecord()(this, accept);
    RestoreState(old);
    FFilterBuffer = saved;
    return accept;
  }

 private:
  friend class TScriptedBlobStream;
  std::vector<TColumn> FColumns;
  std::vector<int> FColumnSizes;
  std::vector<int> FColumnOffsets;
  std::vector<TRow> FRows;
  std::vector<int32_t> FIds;
  std::vector<TRow> FRefreshRows;
  // Number 0 is an empty blob, so the zeroed slot of a new record refers to a valid entry.
  std::vector<TBytes> FBlobs{TBytes()};
  std::vector<std::string> FLog;
  std::vector<uint8_t> FOldBuffer;
  TRecordBuffer FFilterBuffer = nullptr;
  String FPostFailure;
  int FFailRead = 0;
  String FReadFailure;
  int32_t FLastId = 0;
  int FCursor = -1;
  bool FOpen = false;
};

// Blob values live in the dataset's list of blobs; a record holds the blob's number (4 bytes).
// Writing makes a new blob, so that a cancelled edit keeps the old one.
class TScriptedBlobStream : public TMemoryStream {
 public:
  TScriptedBlobStream(TScriptedDataSet* dataSet, TField* field, TBlobStreamMode mode)
      : FDataSet(dataSet), FField(field), FMode(mode) {
    TRecordBuffer record = dataSet->CurrentBuffer();
    if (!record) return;
    uint8_t* slot = dataSet->SlotOf(record, field);
    // bmWrite starts empty, while the other modes load the present value and go back to its start.
    if (mode != bmWrite && slot[0]) {
      int32_t id;
      std::memcpy(&id, slot + 1, 4);
      const TBytes& bytes = dataSet->FBlobs[id];
      if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
      SetPosition(0);
    }
    if (mode != bmRead && !dsWriteModes.Contains(dataSet->State()))
      DatabaseError(SNotEditing, dataSet);
    // Loading may have passed through Write, so the flag is set afresh. bmWrite counts as modified
    // from the start: opening and closing such a stream without writing sets the field to null.
    FModified = mode == bmWrite;
  }
  int32_t Write(const void* buffer, int32_t count) override {
    FModified = true;
    return TMemoryStream::Write(buffer, count);
  }
  ~TScriptedBlobStream() override {
    // The value reaches the record only here, so the stream must be destroyed before the post and
    // while the dataset still exists.
    if (!FModified || FMode == bmRead) return;
    TRecordBuffer record = FDataSet->CurrentBuffer();
    if (!record) return;
    uint8_t* slot = FDataSet->SlotOf(record, FField);
    const auto* data = static_cast<const uint8_t*>(Memory());
    FDataSet->FBlobs.emplace_back(data, data + Size());
    int32_t id = static_cast<int32_t>(FDataSet->FBlobs.size() - 1);
    // An empty value counts as null, though its new blob number is stored all the same.
    slot[0] = Size() > 0 ? 1 : 0;
    std::memcpy(slot + 1, &id, 4);
    FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(FField));
  }

 private:
  TScriptedDataSet* FDataSet;
  TField* FField;
  TBlobStreamMode FMode;
  bool FModified = false;
};

// Defined after the stream class because make_unique needs the complete type.
inline std::unique_ptr<TStream> TScriptedDataSet::CreateBlobStream(TField* field,
                                                                   TBlobStreamMode mode) {
  return std::make_unique<TScriptedBlobStream>(this, field, mode);
}

// A log as one text, a line per entry, for readable comparisons.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// A link that writes every notification into a log, prefixed with its name.
class TLogLink : public TDataLink {
 public:
  // Holds the log by reference, so the log must outlive the link.
  TLogLink(std::string name, std::vector<std::string>& log) : FName(std::move(name)), FLog(log) {}
  std::function<void(TLogLink*)> OnScrolled;
  std::function<void(TLogLink*)> OnChanged;
  // CheckBrowseMode comes before every move; most tests leave it out of the log.
  bool LogChecks = false;

 protected:
  void ActiveChanged() override { Put("active " + std::string(Active() ? "on" : "off")); }
  void EditingChanged() override { Put("editing " + std::string(Editing() ? "on" : "off")); }
  void DataSetChanged() override {
    // Logged before the callback, so entries the callback causes come after this one.
    Put("changed");
    if (OnChanged) OnChanged(this);
  }
  void DataSetScrolled(int distance) override {
    Put("scrolled " + std::to_string(distance));
    if (OnScrolled) OnScrolled(this);
  }
  void RecordChanged(TField* field) override {
    Put("record " + (field ? UTF8Encode(field->FieldName()) : std::string("nil")));
  }
  void LayoutChanged() override { Put("layout"); }
  void CheckBrowseMode() override {
    if (LogChecks) Put("check");
  }
  void UpdateData() override { Put("update"); }
  void FocusControl(TField*& field) override {
    Put("focus " + (field ? UTF8Encode(field->FieldName()) : std::string("nil")));
  }

 private:
  // For a link named "a" an entry reads "a: scrolled 1".
  void Put(const std::string& text) { FLog.push_back(FName + ": " + text); }
  std::string FName;
  std::vector<std::string>& FLog;
};

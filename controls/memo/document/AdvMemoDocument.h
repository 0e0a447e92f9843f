// The memo's text document: the line store with its per-line state, undo, position arithmetic,
// every text-changing operation and word wrap. It owns no window and keeps no caret: each
// operation takes the calling view's edit context and returns the caret and selection it leaves,
// and every registered view hears of each operation once, at its end.
//
// Lines are display lines: with word wrap on, a long paragraph is stored as a first piece and
// continuation pieces (`WrapContinuation`). The break in front of a continuation is soft: it counts
// no characters in offsets and never leaves the document (Text, SaveToStream, SelText).
// Columns count UTF-16 code units; no caret step, deletion or wrap cut splits a surrogate pair.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/List.h"
#include "platform/rtl/StringList.h"

class TStream;

namespace AdvMemo {

// A list of 32-bit integers on the pointer list.
class TIntList : public TList {
 public:
  int Add(int value) { return TList::Add(ToItem(value)); }
  void Insert(int index, int value) { TList::Insert(index, ToItem(value)); }
  int Get(int index) const { return FromItem(TList::Get(index)); }
  void Put(int index, int value) { TList::Put(index, ToItem(value)); }
  int operator[](int index) const { return Get(index); }

 private:
  static void* ToItem(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
  static int FromItem(void* item) { return static_cast<int>(reinterpret_cast<intptr_t>(item)); }
};

}  // namespace AdvMemo

// The tokenizer's state at the start of a line.
struct TLexState {
  uint8_t Bytes[16] = {};
};

// The state one line carries besides its text. A line without one reads as all fields at their
// initial values.
class TLineProp final : public TObject {
 public:
  ~TLineProp() override;

  TObject* LineObject = nullptr;
  AdvMemo::TIntList* ErrorStarts = nullptr;   // owned with ErrorLengths
  AdvMemo::TIntList* ErrorLengths = nullptr;  // owned
  bool Expanded = true;
  int RegionEndCount = 0;
  bool InRegion = false;
  bool IsRegionStart = false;
  bool Breakpoint = false;
  bool LineMark = false;
  uint8_t ModifiedState = 0;
  bool NumberedBookmark = false;
  int BookmarkNumber = 0;
  TLexState LexState;
  bool LexStateValid = false;
  bool WrapContinuation = false;

  void SetRegionEndCount(int value) {
    if (value >= 0) RegionEndCount = value;
  }
  void ClearErrors();
  // Takes another line's marks when two lines become one.
  void MergeMarks(const TLineProp& other);

 private:
  friend class VUvuVireDedurur;
  int FRegistryIndex = -1;  // where the store's LinesProp holds it
};

class TMemoDocument;
class VUvuVireDedurur;

// The store's update bracket over a scope: the normal exit ends it with its change notice (a
// handler may raise from it); an exception leaving the scope ends it quietly instead.
class TLinesUpdate {
 public:
  explicit TLinesUpdate(VUvuVireDedurur& lines);
  ~TLinesUpdate();
  TLinesUpdate(const TLinesUpdate&) = delete;
  TLinesUpdate& operator=(const TLinesUpdate&) = delete;
  void End();

 private:
  VUvuVireDedurur& FLines;
  bool FOpen = true;
};

// The line store. Its memo hooks are calls into the document that owns it; a store made on its own
// (no document) is a plain string list that keeps ListLengths.
class VUvuVireDedurur : public TStringList {
 public:
  explicit VUvuVireDedurur(TMemoDocument* memo = nullptr);
  ~VUvuVireDedurur() override;

  TMemoDocument* Memo() const { return FMemo; }
  int LockCount() const { return FLockCount; }
  const TList& LinesProp() const { return FLinesProp; }
  const AdvMemo::TIntList& ListLengths() const { return FListLengths; }
  bool NoObjCreate = false;

  int Add(const String& s) override;
  int AddObject(const String& s, TObject* object) override;
  void Insert(int index, const String& s) override;
  void InsertLine(int index, const String& s);
  void Delete(int index) override;
  void Clear() override;
  void AddStrings(TStrings* strings) override;
  void Assign(TPersistent* source) override;
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) const override;
  // Trims each paragraph's trailing spaces and control characters, then saves.
  void SaveToFile(const String& fileName);
  void LoadFromFile(const String& fileName);

  TLineProp* GetLineProp(int index) const;
  TLineProp* CreateLineProp(int index);
  void FreeLineProps();
  void ClearKeepProps();
  void AssignNoProps(TStrings* list);
  void SetTextFromString(const String& s);
  // Ends an update bracket left by an exception: no change notice and no OnChange while it
  // unwinds; the change goes out with the next notice.
  void EndUpdateQuietly();

 protected:
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void SetUpdateState(bool updating) override;
  // Lines joined by CR LF, a line and its continuation by nothing.
  String GetTextStr() const override;
  void SetTextStr(const String& text) override;

 private:
  friend class TMemoDocument;
  // The raw list operations the document builds its edits on: no routing, no notification.
  void RawPut(int index, const String& s);
  void RawInsert(int index, const String& s, TLineProp* prop);
  void RawDelete(int index);
  // Makes the lines first .. first+oldCount-1 (objects already taken off) newCount lines, the
  // lines after them keeping their text and objects.
  void ResizeRange(int first, int oldCount, int newCount);
  void MoveLine(int from, int to);
  void SetProp(int index, TLineProp* prop);
  // Frees every TLineProp and empties the list and its lengths, ahead of a load.
  void DropAllLines();
  // Room for count lines and their lengths, so that a load grows neither list line by line.
  void ReserveLines(size_t count);
  TObject* RawObject(int index) const { return TStringList::GetObject(index); }
  void Register(TLineProp* prop);
  void Unregister(TLineProp* prop);
  String Expanded(const String& s) const;
  void RebuildLengths();
  // Every change of a line's length goes through these, which keep the count of lines per length.
  void LengthsPut(int index, int length);
  void LengthsInsert(int index, int length);
  void LengthsAdd(int length);
  void LengthsDelete(int index);
  void LengthsClear();
  void CountLength(int length, int delta);
  int LongestLength() const { return FLongest; }

  TMemoDocument* FMemo;
  int FLockCount = 0;
  bool FDeleting = false;
  bool FQuietEnd = false;
  // Counts the outermost update brackets: a program's changes inside one are one undo step.
  int FBracket = 0;
  TList FLinesProp;
  AdvMemo::TIntList FListLengths;
  // How many lines have each length, and the longest length any line has: an edit updates the
  // longest line from the lines it changed, never from a walk over all of them.
  std::vector<int> FLengthCounts;
  int FLongest = 0;
};

enum TSelectionMode { smText, smBlock };
enum TWordWrapStyle { wwNone, wwClientWidth, wwRightMargin };

// A place in the document: column and display line. A column past the end of a paragraph's last
// row is virtual space: the place is the line's end plus X - length empty columns, where the line
// holds no blank until something is typed there (a caret or a selection end placed with
// AutoExpand on).
struct TMemoPos {
  int X = 0;
  int Y = 0;
  bool operator==(const TMemoPos& other) const { return X == other.X && Y == other.Y; }
  bool operator!=(const TMemoPos& other) const { return !(*this == other); }
  bool operator<(const TMemoPos& other) const {
    return Y < other.Y || (Y == other.Y && X < other.X);
  }
};

// Left column, top line, right column (exclusive), bottom line (inclusive).
struct TBlockRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom < Top; }
};

// What an operation leaves behind for the view that called it.
struct TCaretState {
  TMemoPos Caret;
  TMemoPos SelStart;  // the anchor
  TMemoPos SelEnd;    // the moving end
  TBlockRect BlockRect;
  bool OverwriteMode = false;

  bool HasSelection() const { return SelStart != SelEnd; }
  void Collapse() { SelStart = SelEnd = Caret; BlockRect = {}; }
};

// The calling view's caret, selection and settings.
struct TEditContext {
  TCaretState State;
  TSelectionMode SelectionMode = smText;
  int TabSize = 4;
  bool AutoIndent = true;
  bool AutoExpand = true;
  bool SmartTabs = false;
  bool UndoLineByLine = false;
  bool TrimTrailingSpaces = false;
  bool ReadOnly = false;
};

// What one operation changed: the lines First .. First+LinesRemoved-1 of the document before it
// became First .. First+LinesInserted-1. LayoutOnly marks the trim of a line's end blanks that a
// caret leaving it makes, which is no edit of the text.
struct TDocumentChange {
  int First = 0;
  int LinesRemoved = 0;
  int LinesInserted = 0;
  bool MaxLineLengthChanged = false;
  bool LayoutOnly = false;
  // The whole text was replaced (a load, Clear, an assigned list, the only line deleted): every
  // view puts its caret and selection at 0,0 and shows the first line.
  bool TextReplaced = false;
  // The text came from an assigned list: the views also announce a new selection.
  bool Assigned = false;
  // For each line First .. First+LinesRemoved-1 before the change: the line its text is on after
  // it, or -1 when its first character was deleted (marks on such a line go with it).
  std::vector<int> LineMoves;
};

// A view of the document: it hears of every change and may refuse edits.
class IMemoDocumentView {
 public:
  virtual ~IMemoDocumentView() = default;
  virtual void DocumentChanged(const TDocumentChange& change) = 0;
  virtual bool CanEdit() const { return true; }
  // Whether lines assigned to the document lose their trailing spaces (TrimTrailingSpaces).
  virtual bool TrimsAssignedLines() const { return false; }
  // The document is being destroyed with the view still registered: the view must let go of it.
  virtual void DocumentDestroyed(TMemoDocument* document) { (void)document; }
  // The undo list changed: a record was added, replayed or dropped.
  virtual void UndoChanged(bool canUndo, bool canRedo) { (void)canUndo; (void)canRedo; }
  // Lines' marks changed with no change of text (a save turned modified lines into saved ones).
  virtual void LineMarksChanged() {}
};

// A position independent of the wrap: the paragraph (hard line) and the column within it. Undo
// records keep these, so that a change of wrap width between an edit and its undo does not matter.
struct TTextPos {
  int X = 0;  // column in the paragraph; may lie past its end (virtual space)
  int Y = 0;  // paragraph
  bool operator==(const TTextPos& other) const { return X == other.X && Y == other.Y; }
  bool operator!=(const TTextPos& other) const { return !(*this == other); }
};

class TAdvUndoList;

// An undo record. Positions are paragraph positions (TTextPos).
class TUndo : public TObject {
 public:
  TMemoDocument* Memo = nullptr;
  int BeforeX = 0, BeforeY = 0;
  int AfterX = 0, AfterY = 0;
  String UndoText;
  bool Linked = false;
  // The empty columns past the line's end where the edit was made (virtual space); its blanks
  // went in first, as the start of UndoText: an Undo puts the caret back there.
  int BeforeVirtual = 0;
  // A trim made while something could be redone: it stands under the undone records without
  // cutting them, and the next Undo or Redo first takes it back and drops it (the text is then
  // again as the undone records expect it); the next edit makes it an ordinary record.
  bool KeptForRedo = false;
  // Records that leave the caret where the view has it (toggle, indent, correction).
  virtual bool KeepsCaret() const { return false; }
  // Where a kept caret stands after this record's last replay moved the text under it.
  virtual TTextPos KeptCaret(TTextPos caret) const { return caret; }

  virtual bool Merge(TUndo* next) { (void)next; return false; }
  // Asked at every key, so answered without a cast: whether the record only took blanks off a
  // line's end (a trim), which may stand under undone records.
  virtual bool KeepsRedo() const { return false; }
  virtual void Undo(TEditContext& ctx) = 0;
  virtual void Redo(TEditContext& ctx) = 0;

  TTextPos Before() const { return {BeforeX, BeforeY}; }
  TTextPos After() const { return {AfterX, AfterY}; }
  // Where an Undo leaves the caret: where the edit began, in virtual space too.
  virtual TTextPos UndoCaret() const { return {BeforeX + BeforeVirtual, BeforeY}; }
  void SetBefore(TTextPos p) { BeforeX = p.X; BeforeY = p.Y; }
  void SetAfter(TTextPos p) { AfterX = p.X; AfterY = p.Y; }
};

class TInsertCharUndo : public TUndo {
 public:
  // The key was pressed away from where its text went in (past the line's end, or a Tab in
  // overwrite mode, whose blanks go at the line's end): whatever typing ended there, the person
  // moved the caret since, so the record joins none of it.
  bool StartsStep = false;
  bool Merge(TUndo* next) override;
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TNewLineUndo : public TInsertCharUndo {
 public:
  bool Merge(TUndo* next) override;
  void Redo(TEditContext& ctx) override;
};

class TOverwriteCharUndo : public TUndo {
 public:
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TDeleteCharUndo : public TUndo {
 public:
  bool IsBackspace = false;
  // A Delete pressed past the line's end with AutoExpand on: away from where any deletes ended,
  // so the record joins none of them.
  bool StartsStep = false;
  // The empty columns past the line's end the Delete was pressed in: it took the line break
  // from the end, and its Undo puts the caret back where the person had it.
  int PressedPast = 0;
  TTextPos UndoCaret() const override { return {BeforeX + PressedPast, BeforeY}; }
  bool Merge(TUndo* next) override;
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TDeleteLineUndo : public TUndo {
 public:
  // Where the removed text stood, and whether a line break went with it.
  TTextPos From;
  bool WholeLine = false;
  bool BreakBefore = false;  // the last line went with the break in front of it
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TSelUndo : public TUndo {
 public:
  int SelStartX = 0, SelStartY = 0, SelEndX = 0, SelEndY = 0;
};

class TDeleteBufUndo : public TSelUndo {
 public:
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

// Blanks that ended a line, dropped when the caret left it or the text was saved. It goes with
// the step before it (Linked), so that one Undo gives back both the blanks and what was typed.
class TTrimUndo : public TDeleteBufUndo {
 public:
  bool KeepsRedo() const override { return true; }
  void Undo(TEditContext& ctx) override;
};

class TPasteUndo : public TUndo {
 public:
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TInsertOverwriteUndo : public TUndo {
 public:
  bool WasOverwrite = false;
  bool KeepsCaret() const override { return true; }
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

class TIndentUndo : public TUndo {
 public:
  int FromLine = 0, ToLine = 0;  // paragraphs
  int Indent = 0;
  // Spaces each paragraph actually lost, for an unindent (a line may have had fewer).
  std::vector<int> Removed;
  bool KeepsCaret() const override { return true; }
  // A caret inside a paragraph's text moves with it, as it does when the lines are indented.
  TTextPos KeptCaret(TTextPos caret) const override;
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;

 private:
  std::vector<int> FShift;  // spaces the last replay added (+) or took (-) per paragraph
};

class TCorrectUndo : public TUndo {
 public:
  String Other;  // the line's text after the exchange; UndoText the text before
  bool KeepsCaret() const override { return true; }
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;
};

// A program's change through the line store (a line set, added or inserted, the lines cleared):
// the text at one place exchanged for another, one undo step like an edit, so that an Undo
// after it finds the text its records were made on.
class TLinesUndo : public TUndo {
 public:
  String Other;  // the text the change put in; UndoText the text it replaced
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;

 private:
  void Exchange(TEditContext& ctx);
};

// A block-mode deletion or insertion: per line, the text and where it stood.
class TBlockUndo : public TUndo {
 public:
  struct TPiece {
    TTextPos At;
    String Text;
  };
  bool IsInsert = false;
  std::vector<TPiece> Pieces;
  void Undo(TEditContext& ctx) override;
  void Redo(TEditContext& ctx) override;

 private:
  // Puts the pieces into the text (in order) or takes them out (last first).
  void Replay(TEditContext& ctx, bool putIn);
};

class TAdvUndoList : public TList {
 public:
  explicit TAdvUndoList(TMemoDocument* memo) : FMemo(memo) {}
  ~TAdvUndoList() override;

  int Pos = 0;
  bool IsPerforming = false;
  int Limit() const { return FLimit; }
  TMemoDocument* Memo() const { return FMemo; }
  TUndo* Items(int index) const { return static_cast<TUndo*>(Get(index)); }

  int Add(TUndo* record);
  void Clear() override;
  void SetLimit(int n);
  // Replay the next record (with its linked partners) and return the caret it leaves.
  TCaretState Undo(const TEditContext& ctx);
  TCaretState Redo(const TEditContext& ctx);
  std::function<void(bool canUndo, bool canRedo)> OnUndoChange;
  // Whether an Undo has a step to take back, and whether anything was recorded.
  bool CanUndo() const;
  bool HasSteps() const;
  // The records added from BeginStep to the matching EndStep (they nest) are one undo step, such
  // as a drop's deletion and insertion: each is linked to the one before as it comes, so that the
  // limit, applied at every record, never counts them apart and never drops a part of them.
  void BeginStep() {
    if (FStepDepth++ == 0) {
      FStepRecords = 0;
      FHeldStepOpen = false;
    }
  }
  void EndStep() { --FStepDepth; }
  // The records of the edits from here on are held apart from the list until KeepHeld or
  // TakeBackHeld: an edit that may yet be refused (a data-aware memo's column limit) then leaves
  // the list as it was, with no merge made, no redo dropped and no oldest step pushed out.
  void HoldEdits() { FHolding = true; }
  bool HasHeld() const { return !FHeld.empty(); }
  // The held records join the list in order, as they would have when made.
  void KeepHeld();
  // The held records are replayed back (newest first) and dropped: the text is as before them.
  TCaretState TakeBackHeld(const TEditContext& ctx);

 private:
  TCaretState Replay(const TEditContext& ctx, bool undo);
  // One record's replay, its caret placed where the record left it.
  void ReplayRecord(TUndo* record, TEditContext& replay, bool undo, bool overwrite);
  // Takes back the trims kept for a redo (newest first) and drops them; the caret comes back
  // where it stood in the text.
  TCaretState DropKeptForRedo(const TEditContext& ctx);
  friend class TMemoDocument;
  void DropOldest();
  // Add once the record is no longer held: merged with the newest record, or put on the list.
  void Place(TUndo* record);
  struct THeld {
    TUndo* Record;
    bool InStep;     // made inside BeginStep .. EndStep
    bool StepStart;  // the first record of its step
  };
  bool FHolding = false;
  std::vector<THeld> FHeld;
  bool FHeldStepOpen = false;  // a held record already started the open step
  // Undo steps held: each record with those linked above it is one.
  int StepCount() const;
  void Changed();
  TMemoDocument* FMemo;
  int FLimit = 100;
  int FStepDepth = 0;
  // The records the open step has put at the front of the list so far.
  int FStepRecords = 0;
};

// A word found by a lookup: its text and first column (-1 when none).
struct TWordAt {
  String Text;
  int Start = -1;
};

class TMemoDocument {
 public:
  TMemoDocument();
  ~TMemoDocument();
  TMemoDocument(const TMemoDocument&) = delete;
  TMemoDocument& operator=(const TMemoDocument&) = delete;

  VUvuVireDedurur* Lines() { return FLines.get(); }
  const VUvuVireDedurur* Lines() const { return FLines.get(); }
  int Count() const { return FLines->Count(); }
  String Line(int index) const { return FLines->Strings(index); }
  // The line's text without a copy; valid until the next change of the text.
  std::u16string_view LineView(int index) const { return FLines->StringAt(index); }
  int LineLength(int index) const { return FLines->ListLengths().Get(index); }
  int MaxLineLength() const { return FMaxLineLength; }
  bool IsContinuation(int index) const;

  AdvMemo::TIntList& Bookmarks() { return FBookmarks; }
  const AdvMemo::TIntList& Bookmarks() const { return FBookmarks; }
  const AdvMemo::TIntList& WrappedLines() const { return FWrappedLines; }
  TAdvUndoList& UndoList() { return *FUndo; }
  const TAdvUndoList& UndoList() const { return *FUndo; }

  // -- views and notifications
  void AddView(IMemoDocumentView* view);
  void RemoveView(IMemoDocumentView* view);
  bool CanEdit() const;
  void BeginUpdate();
  // notify false: an update left by an exception; its change waits for the next notification.
  void EndUpdate(bool notify = true);
  bool IsLoading() const { return FLoading; }
  // TABs entering through the store become this many spaces (the last view to set it decides).
  int TabSize() const { return FTabSize; }
  void SetTabSize(int value) { FTabSize = value > 0 ? value : 4; }

  // -- per-line state kept here
  bool LexStateValid(int line) const;
  TLexState LexState(int line) const;
  void SetLexState(int line, const TLexState& state);
  void InvalidateLexStates(int fromLine);
  void SetModifiedState(int line, uint8_t state);
  // Tells every view that lines' marks changed, so that they are shown anew.
  void NoteLineMarksChanged();
  // Wraps the line's current object in a TLineProp when it has none.
  TLineProp* EnsureLineProp(int line);

  // -- positions (offsets count a hard break as 2 and a soft break as 0)
  int TextLength() const;
  int PosToOffset(int x, int y) const;
  TMemoPos OffsetToPos(int offset) const;
  int LineStartOffset(int y) const;
  TTextPos ToTextPos(TMemoPos pos) const;
  TMemoPos ToDisplayPos(TTextPos pos) const;
  // Paragraphs (hard lines): the lines less the continuations, counted without a walk.
  int ParagraphCount() const { return Count() - FWrappedLines.Count(); }
  int ParagraphStartLine(int y) const;
  int ParagraphEndLine(int y) const;  // the last piece of the paragraph
  String Text() const { return FLines->Text(); }
  String SelText(const TCaretState& state, TSelectionMode mode) const;
  // A block's columns [left, right) on one line, cut to the line and widened to whole
  // characters: a block edge between the halves of a surrogate pair takes the pair. Copy and
  // delete take the same characters.
  static std::pair<int, int> BlockColumnsOnLine(const String& line, int left, int right);
  String TextBetween(int fromOffset, int toOffset) const;
  // The same text appended to out (an edit's kept buffer takes it without a new string).
  void AppendTextBetween(String& out, int fromOffset, int toOffset) const;
  int SelStart(const TCaretState& state) const;
  int SelLength(const TCaretState& state, TSelectionMode mode) const;
  TCaretState SetSelStart(const TCaretState& state, int offset) const;
  TCaretState SetSelLength(const TCaretState& state, int length) const;

  // -- caret placement (the document half of moving a caret)
  // Clamps y, trims the line left behind (TrimTrailingSpaces or word wrap, not in front of its
  // continuation; recorded, see TTrimUndo) and keeps a column past the new line's end as virtual
  // space (AutoExpand, on a paragraph's last row) or clamps it.
  TCaretState PlaceCaret(const TEditContext& ctx, int x, int y);
  // Drops the blanks ending the caret's line (not in front of its continuation; they go as a trim
  // linked to the edit before) and puts the caret at the line's end, the selection collapsed
  // there. While a view cannot edit, the blanks stay.
  TCaretState CaretToTrimmedLineEnd(const TEditContext& ctx);
  // Trims every paragraph's trailing blanks and control characters, recorded as one undo step
  // with the edit before it (saving to a file does this).
  void TrimAllLineEnds();
  TMemoPos StepLeft(TMemoPos pos) const;   // one character, never into a surrogate pair
  TMemoPos StepRight(TMemoPos pos) const;
  // A position between the two halves of a surrogate pair moves to before the pair.
  TMemoPos CharStart(TMemoPos pos) const;
  // A place where an edit may work: past the end of a piece that a continuation follows it
  // stands at the piece's end (the paragraph goes on below, there is no room to pad), and never
  // between a pair's halves.
  TMemoPos PlaceInText(TMemoPos pos) const;
  // The blanks that text put in at a place takes in front of it, so that the text stands where
  // the place is: a place in virtual space (past the end of a paragraph's last row, with
  // AutoExpand) takes the empty columns up to it; a place past the end of any other line takes
  // none, and the text goes in at the line's end. Every path that puts text in asks this.
  int BlanksToInsertAt(const TEditContext& ctx, TMemoPos place) const;
  // The caret moved to such a place. A view's caret is left there when the text under it changed
  // (an edit in another view).
  TCaretState CaretInText(TCaretState state) const;
  // Word delimiters: the space and the given extra characters (a styler's symbols).
  void SetWordDelimiters(const String& extra) { FWordDelimiters = extra; }
  bool IsWordDelimiter(char16_t ch) const;
  TMemoPos WordLeft(TMemoPos pos) const;
  TMemoPos WordRight(TMemoPos pos) const;
  static bool IsDelimiter(char16_t ch);
  static bool IsWordBreak(char16_t ch);
  TWordAt WordAtPos(int x, int y) const;
  TWordAt WordAtPosHint(int x, int y) const;
  TWordAt WordAtCaret(TMemoPos caret) const;
  TWordAt CompletionTokenAtCaret(TMemoPos caret) const;
  TWordAt WordBeforeCaret(TMemoPos caret) const;

  // -- editing operations
  TCaretState InsertChar(const TEditContext& ctx, const String& ch);
  TCaretState DeleteChar(const TEditContext& ctx, int x = -1, int y = -1);
  TCaretState Backspace(const TEditContext& ctx);
  TCaretState DeleteWordLeft(const TEditContext& ctx);
  TCaretState NewLine(const TEditContext& ctx);
  TCaretState TabKey(const TEditContext& ctx, bool shift, bool ctrl = false);
  TCaretState IndentLines(const TEditContext& ctx, int from, int to, bool record, int count);
  TCaretState DeleteLine(const TEditContext& ctx);
  TCaretState DeleteSelection(const TEditContext& ctx, bool* deleted = nullptr);
  TCaretState InsertText(const TEditContext& ctx, const String& text);
  TCaretState InsertTextAt(const TEditContext& ctx, const String& text, int x, int y);
  TCaretState ToggleOverwrite(const TEditContext& ctx);
  TCaretState CorrectLine(const TEditContext& ctx, int line, const String& text);
  // Records that the line was corrected from the given text to the text it holds now, changing
  // nothing, so that Undo puts the old text back (a text checker corrects the line itself).
  void RecordCorrection(int line, const String& before);
  TCaretState ClearAll(const TEditContext& ctx);
  TCaretState Undo(const TEditContext& ctx);
  TCaretState Redo(const TEditContext& ctx);
  String AutoIndentText(const TEditContext& ctx) const;
  String SmartTabText(const TEditContext& ctx) const;

  // -- word wrap
  TWordWrapStyle WordWrap() const { return FWrapStyle; }
  int WrapWidth() const { return FWrapWidth; }
  bool WrapActive() const { return FWrapStyle != wwNone && FWrapWidth > 0; }
  // The style and the width it means (RightMargin, or the visible columns - 1); the last view to
  // set them decides.
  void SetWordWrap(TWordWrapStyle style, int width);
  void WrapLines();
  void UnwrapLines();
  void Rewrap();
  // The length of the first piece of s cut at width W (s.size() when it needs no cut).
  static int CutFirstPiece(std::u16string_view s, int width);

 private:
  friend class VUvuVireDedurur;
  friend class TAdvUndoList;
  friend class TUndo;
  // Every public operation runs inside one: the outermost sends the one notification when it
  // ends normally, so that an exception from a view's handler reaches the operation's caller.
  // One left by an exception sends none: its change waits for the next notification.
  class TOperation {
   public:
    explicit TOperation(TMemoDocument& doc, bool layoutOnly = false);
    ~TOperation() noexcept(false);
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

   private:
    TMemoDocument& FDoc;
    int FUncaught;  // the exceptions already in flight when it began
  };
  void EnsureOffsets(int line) const;

  // The one primitive every text change goes through: the characters between two offsets are
  // replaced (text holds CR LF breaks only); the paragraphs touched are laid out again, per-line
  // state stays with the text it was on. Returns the offset just past the inserted text.
  // stickAfter: a line starting exactly at an insertion point moves with the text after it.
  int ReplaceText(int fromOffset, int toOffset, const String& text, bool stickAfter = false);
  // Several disjoint replacements, in order of offset, laid out at once.
  struct TTextEdit {
    int From;
    int To;
    String Text;
  };
  void ReplaceRanges(std::span<TTextEdit> edits, bool stickAfter);
  // Replaces lines first..last (a whole number of paragraphs) by the given paragraphs, wrapped.
  // oldStarts: where each old line's first character went, as an offset from the region's start.
  // lost: the old line's first character was deleted; its state goes only where no surviving
  // line's state goes. removed: the whole old line went with a line break (its marks go too).
  void ReplaceParagraphs(int first, int last, const std::vector<String>& paragraphs,
                         const std::vector<int>& oldStarts, const std::vector<bool>& lost,
                         const std::vector<bool>& removed);
  void Record(TUndo* record);
  // moves: where each removed line's text went (see TDocumentChange::LineMoves); without it the
  // first `inserted` lines keep their place and the rest went.
  void NoteChange(int first, int removed, int inserted, std::vector<int> moves = {});
  // The pending change replaced the whole text (see TDocumentChange::TextReplaced).
  void NoteTextReplaced(bool assigned);
  bool TrimsAssignedLines() const;
  void FlushChange();
  void RecomputeMaxLineLength();
  void RebuildWrappedLines();
  // The continuation list's entries lo..to-1 (the replaced lines' continuations) become those of
  // the new lines from first on, and the entries after them move by delta lines.
  void RelistContinuations(int lo, int to, int first, int delta, const std::vector<bool>& continuation);
  void InvalidateOffsetsFrom(int line) const;
  int LineOfOffset(int offset) const;
  String NormaliseInserted(const String& text, int tabSize) const;
  // Records a program's change through the line store: at the offset, removed became inserted.
  // Changes made within one update bracket of the store are linked into one undo step.
  void RecordLinesChange(int offset, const String& removed, const String& inserted, int bracket);
  TCaretState CaretAtOffset(TCaretState state, int offset) const;
  TCaretState DeleteSelectionBlock(const TEditContext& ctx, bool* deleted);
  // linked: the block goes in where a selected block was just deleted, one undo step with it.
  TCaretState InsertBlock(const TEditContext& ctx, const String& text, bool linked);
  int SmartUnindentTarget(const TEditContext& ctx) const;
  String RemoveTrailingRecorded(int line, int fromColumn, TTextPos caret);
  // Drops the blanks ending a paragraph's last piece, recorded as a TTrimUndo. Returns whether
  // the line changed.
  bool TrimLineEnd(int line);
  // Indents (count > 0, or the spaces given per paragraph) or unindents paragraphs, unrecorded;
  // returns the spaces each paragraph lost.
  std::vector<int> IndentParagraphs(int from, int to, int count, const std::vector<int>* give);
  void LoadLines(const std::vector<String>& lines);
  // Empties the document, then runs fill, which hands every paragraph to LoadParagraph in order;
  // the one change is noted at the end, also when fill fails.
  void LoadWith(const std::function<void()>& fill);
  // Appends a paragraph (no TAB, CR or LF in it) as it stands, or as its wrapped pieces; piece is
  // a buffer the caller keeps from one paragraph to the next.
  void LoadParagraph(const String& paragraph, String& piece);
  void AfterLoad();
  friend class TInsertCharUndo;
  friend class TNewLineUndo;
  friend class TOverwriteCharUndo;
  friend class TDeleteCharUndo;
  friend class TDeleteLineUndo;
  friend class TDeleteBufUndo;
  friend class TPasteUndo;
  friend class TIndentUndo;
  friend class TCorrectUndo;
  friend class TBlockUndo;
  friend class TLinesUndo;

  std::unique_ptr<VUvuVireDedurur> FLines;
  std::unique_ptr<TAdvUndoList> FUndo;
  // The newest program change recorded and its store bracket (0: made outside one), so that the
  // next change of the same bracket links to it.
  const TUndo* FLinesRecord = nullptr;
  int FLinesRecordBracket = 0;
  AdvMemo::TIntList FBookmarks;
  AdvMemo::TIntList FWrappedLines;
  int FMaxLineLength = 0;
  int FTextLength = 0;  // kept by every change, so that no edit walks the whole text
  TWordWrapStyle FWrapStyle = wwNone;
  int FWrapWidth = 0;
  String FWordDelimiters;
  // The offsets where a paragraph starts and where its last piece ends.
  std::pair<int, int> ParagraphSpan(int paragraph) const;
  std::vector<IMemoDocumentView*> FViews;
  int FOperationDepth = 0;
  int FUpdateDepth = 0;
  int FTabSize = 4;
  bool FLoading = false;
  bool FHasChange = false;
  bool FLayoutOnly = true;
  TDocumentChange FPending;
  int FMaxBefore = 0;
  int FLastLexValidLine = -1;
  // Offsets of line starts, valid for lines below FOffsetsValid.
  mutable std::vector<int> FLineStarts;
  mutable int FOffsetsValid = 0;
  // The line the last offset lookup found: the next lookup (the same edit's, the caret's) mostly
  // falls on it.
  mutable int FLastOffsetLine = 0;
  // An edit's working space, kept from one edit to the next so that a key reuses it instead of
  // allocating its layout afresh: the edited region's text before and after, its paragraphs and
  // where each old line went, the new pieces and their line state, the lines' moves.
  struct TEditBuffers {
    String Region, Updated;
    std::vector<String> Paragraphs;
    std::vector<int> Starts;
    std::vector<bool> Lost, Removed;
    std::vector<String> Pieces;
    std::vector<int> PieceStarts;
    std::vector<bool> Continuation, FromSurvivor;
    std::vector<TLineProp*> Props;
    std::vector<int> Moves;
    // Gives back the room a large edit (a paste, a replace of everything) took, so that only a
    // key's worth stays held between edits.
    void ReleaseLarge();
  };
  TEditBuffers FEditBuffers;
};

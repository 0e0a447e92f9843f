// A random walk through the memo's editing with the caret and settings a user has, on a text
// source that two memos show in turn: the caret moves within and between lines (trimming the line
// it leaves, padding the line it reaches past its end while AutoExpand is on, as the memo places a
// caret clicked past a line's end, also with word wrap), also right after an Undo; trimming, word
// wrap, AutoIndent, AutoExpand, overwrite and line-by-line undo switch on and off; text is typed,
// deleted (also a word with Ctrl+Backspace, a whole line, a block), pasted (also as a block),
// indented and saved (which trims every line); a selection is dragged to another place in the
// memo, a typed word is corrected, a completion entry is accepted; a program inserts text at a
// place and adds, inserts, deletes and sets lines or the whole text; the other memo takes the text
// over and Undo and Redo are pressed in either. After every operation the document is checked.
// After every step undoing everything must give the first text back, redoing as far as the step
// stood the text of the step, and redoing everything the same text as before a step that edited
// nothing (a caret move or a save after an Undo keeps what can be redone); every Undo and Redo on
// the way must land on the text as it was when the record it reaches was the newest (one step is
// never taken back in halves) and leave the caret where its record stands. Typing, a program's
// line calls, InsertTextAt and (in the whole walk) a drag, Enter, Delete, Backspace, an indent
// and a block's delete and paste are checked for the text they give. The whole walk also draws the list's limit,
// presses the memo's own Undo and Redo (keys, call or context menu) in any step, and holds CanUndo, CanRedo and the source's
// Modified() against what the steps did. The choices come from a callback, so that the unit tests
// drive it from seeded generators and the fuzz target from its input.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoSource.h"
#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "tests/controls/memo/DocumentChecker.h"

namespace memo_test {

// A memo whose character handler the walk calls directly, as the message loop would.
class TWalkMemo : public TAdvMemo {
 public:
  using TAdvMemo::TAdvMemo;
  using TAdvMemo::KeyPress;
  using TAdvMemo::KeyDown;
};

// Two memos on a form of a headless session of their own that show one text source in turn, with
// the completion entries and word corrections the walk uses, and a view of the text that checks
// the document at the end of every operation. Made once and reused by run after run.
class TUndoWalkViews : private IMemoDocumentView {
 public:
  TUndoWalkViews() {
    Application->CreateForm(Form);
    Form->SetBounds(0, 0, 640, 400);
    Source = new TAdvMemoSource(Form);
    for (int i = 0; i < 2; ++i) {
      TWalkMemo* memo = Memos[i] = new TWalkMemo(Form);
      memo->SetParent(Form);
      memo->SetBounds(i * 320, 0, 300, 380);
      memo->OnGetAutoCompletionList = [](TObject*, const String&, TStringList* list) {
        list->Add(u"var жx");
        list->Add(u"method x\U0001F600(a)");
        list->Add(u"property аж");
      };
      TStringList* olds = memo->AutoCorrect()->OldValue();
      TStringList* news = memo->AutoCorrect()->NewValue();
      olds->Add(u"x");
      news->Add(u"ж\U0001F600");
      olds->Add(u"аж");
      news->Add(u"x");
      olds->Add(u"ж");
      news->Add(u"");
      memo->OnChange = [this](TObject*) {
        if (OnTextChange) OnTextChange();
      };
    }
    Form->Show();
    Memos[0]->SetMemoSource(Source);
    Source->Document()->AddView(this);
  }
  ~TUndoWalkViews() override {
    Source->Document()->RemoveView(this);
    delete Form;
  }
  TUndoWalkViews(const TUndoWalkViews&) = delete;
  TUndoWalkViews& operator=(const TUndoWalkViews&) = delete;

  TMemoDocument& Document() const { return *Source->Document(); }
  TWalkMemo* Attached() const { return Source->Memo() == Memos[1] ? Memos[1] : Memos[0]; }
  TWalkMemo* Other() const { return Attached() == Memos[0] ? Memos[1] : Memos[0]; }

  THeadlessUiSession Session;
  TForm* Form = nullptr;
  TAdvMemoSource* Source = nullptr;
  TWalkMemo* Memos[2] = {};
  // Heard at every broken invariant, and at every change the memos announce.
  std::function<void(const std::string&)> OnFault;
  std::function<void()> OnTextChange;
  std::function<void()> OnUndoChange;
  // The undo list's notices (OnUndoChange of the memos) heard so far.
  int UndoChanges = 0;

 private:
  void DocumentChanged(const TDocumentChange&) override {
    if (!OnFault) return;
    for (const std::string& f : DocumentFaults(Document())) OnFault(f);
  }
  void UndoChanged(bool, bool) override {
    ++UndoChanges;
    if (OnUndoChange) OnUndoChange();
  }
};

class TUndoModelRun {
 public:
  // pick(lo, hi): a number in lo..hi; fail(message): a broken rule (the run stops).
  TUndoModelRun(TUndoWalkViews& views, std::function<int(int, int)> pick,
                std::function<void(const std::string&)> fail)
      : FViews(views), FDoc(views.Document()), FPick(std::move(pick)), FFail(std::move(fail)) {
    FViews.OnFault = [this](const std::string& fault) { Fail(fault + " after an operation of step " + std::to_string(FStep)); };
    FViews.OnTextChange = [this] {
      ++FChanges;
      if (FNoteChanges) FSeen.insert(FDoc.Text());
    };
    FViews.OnUndoChange = [this] { NoteRecorded(); };
  }
  ~TUndoModelRun() {
    FViews.OnFault = nullptr;
    FViews.OnTextChange = nullptr;
    FViews.OnUndoChange = nullptr;
  }
  TUndoModelRun(const TUndoModelRun&) = delete;
  TUndoModelRun& operator=(const TUndoModelRun&) = delete;

  // A shorter undo list, so that short walks drop their oldest records too.
  void LimitUndo(int records) {
    FUndoLimit = records;
    FLimitGiven = true;
  }
  // The first sixteen steps only: typing and the keys, caret moves, saves, Undo and Redo.
  void KeysOnly() { FKeysOnly = true; }
  // The whole walk: the list's limit drawn per run (1, 2, 3 or the default), the memo's own Undo
  // and Redo (keys or call) among the choices of every step, the expected text of a drag, and
  // CanUndo, CanRedo and the source's Modified() held against what the steps did. (Apart, so
  // that the walks written down as choices keep their meaning.)
  void FullWalk() { FFullWalk = true; }

  void Run(int steps) {
    // Every run starts alike on the reused views: the first memo shows the text, its settings
    // and the list's limit as the run sets them, the load puts its caret at the start.
    FViews.Source->AttachMemo(FViews.Memos[0]);
    if (FFullWalk && !FLimitGiven) {
      static const int limits[] = {1, 2, 3, 100};
      FUndoLimit = limits[Pick(0, 3)];
      FLog.push_back("undo limit " + std::to_string(FUndoLimit));
    }
    FDoc.UndoList().SetLimit(FUndoLimit);
    FDoc.UndoList().Clear();
    String start;
    for (int i = Pick(0, 30); i > 0; --i) start += Pick(0, 6) == 0 ? String(u"\r\n") : Char();
    // A run that starts wrapped switches word wrap on and off; one that starts unwrapped stays so.
    FSwitchesWrap = Pick(0, 1) == 1;
    FDoc.SetWordWrap(FSwitchesWrap ? wwRightMargin : wwNone, FSwitchesWrap ? Pick(3, 12) : 0);
    FDoc.Lines()->SetTextFromString(start);
    FFirst = FDoc.Text();
    FSeen = {FFirst};
    FTextAt.clear();
    FBottom = FFirst;
    FModel = {false, false, false};
    FCtx.AutoExpand = true;  // the memo's default
    // A run stops once its text has grown large: every step replays all records twice, and a
    // smart tab on a wrapped line of blanks aligns to its own paragraph's blanks, so that a
    // run of them doubles the text each time.
    for (int step = 0; step < steps && !FFailed && FDoc.TextLength() <= kLargestText; ++step) {
      FStep = step;
      Step(step);
    }
  }

  const std::vector<std::string>& Log() const { return FLog; }
  std::string LogText() const {
    std::string out;
    for (const std::string& line : FLog) out += "\n  " + line;
    return out;
  }

 private:
  int Pick(int lo, int hi) { return hi <= lo ? lo : FPick(lo, hi); }
  String Char() {
    static const String chars[] = {u"а", u"ж", u"x", u" ", u" ", u"\U0001F600"};
    return chars[Pick(0, 5)];
  }
  static std::string Shown(const String& text) {
    std::string out = UTF8Encode(text);
    for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.replace(at, 2, "|");
    return out;
  }
  void Fail(const std::string& what) {
    if (FFailed) return;
    FFailed = true;
    FFail(what + LogText());
  }

  // A caret on some line, inside the line.
  TMemoPos SomePlace() {
    int y = Pick(0, std::max(FDoc.Count() - 1, 0));
    int x = FDoc.Count() ? Pick(0, FDoc.LineLength(y)) : 0;
    String line = FDoc.Count() ? FDoc.Line(y) : String();
    if (x > 0 && x < static_cast<int>(line.size()) && IsLowSurrogate(line[static_cast<size_t>(x)])) --x;
    return {x, y};
  }

  void Settings() {
    switch (Pick(0, 9)) {
      case 0: FCtx.TrimTrailingSpaces = !FCtx.TrimTrailingSpaces; break;
      case 1: FCtx.AutoIndent = !FCtx.AutoIndent; break;
      case 2: FCtx.State.OverwriteMode = !FCtx.State.OverwriteMode; break;
      case 3: FCtx.UndoLineByLine = !FCtx.UndoLineByLine; break;
      case 5: FCtx.AutoExpand = !FCtx.AutoExpand; break;
      case 4: {
        if (!FSwitchesWrap) break;
        // The caret keeps its place in the text across the re-wrap.
        TTextPos at = FDoc.ToTextPos(FCtx.State.Caret);
        if (Pick(0, 2) == 0)
          FDoc.SetWordWrap(wwNone, 0);
        else
          FDoc.SetWordWrap(wwRightMargin, Pick(2, 14));
        FCtx.State.Caret = FDoc.ToDisplayPos(at);
        FCtx.State.Collapse();
        break;
      }
      default: break;
    }
  }

  void Step(int step) {
    Settings();
    std::string name;
    TEditContext& ctx = FCtx;
    ctx.State.Collapse();
    // The oldest record a step may drop; none when all is undone (an edit then cuts, not drops).
    const TAdvUndoList& list = FDoc.UndoList();
    const TUndo* oldest = list.Pos < list.Count() ? list.Items(list.Count() - 1) : nullptr;
    // The list as the step found it, with the texts noted for its records (read now: a record
    // the step frees may leave its address to a new one).
    std::vector<TListedRecord> listBefore;
    for (int i = 0; i < list.Count(); ++i) {
      const auto known = FTextAt.find(list.Items(i));
      listBefore.push_back({list.Items(i), RecordMark(list.Items(i)),
                            known != FTextAt.end() ? std::optional(known->second.Text) : std::nullopt});
    }
    const int last = FKeysOnly ? 15 : 31;
    int choice = Pick(0, last + (FFullWalk ? 2 : 0));
    if (choice > last) choice = 32 + choice - last - 1;
    const String visibleBefore = FDoc.TextWithoutCaretPadding();
    const int undoChangesBefore = FViews.UndoChanges;
    const bool idleBefore = ListIdle();
    // Caret moves, saves, Undo and Redo, a memo taking the text over edit nothing: what a full
    // redo reaches stays.
    const bool edits = choice <= 10 || (choice >= 16 && choice <= 28);
    FTrimmedAsAStep = false;
    switch (choice) {
      case 0: case 1: case 2: case 3: {
        name = "type";
        const String ch = Char();
        // In insert mode the character goes in at the caret, the line padded up to it first.
        const std::optional<TExpected> expected = ctx.State.OverwriteMode ? std::nullopt : std::optional(Inserted(ch));
        ctx.State = FDoc.InsertChar(ctx, ch);
        if (expected) Expect(*expected, step, "typing [" + Shown(ch) + "]");
        break;
      }
      case 4: {
        name = "Enter";
        const std::optional<TExpected> expected = FFullWalk ? Entered() : std::nullopt;
        ctx.State = FDoc.NewLine(ctx);
        if (expected) Expect(*expected, step, "Enter");
        break;
      }
      case 5: {
        name = "Backspace";
        const std::optional<TExpected> expected = FFullWalk ? CharDeleted(true) : std::nullopt;
        ctx.State = FDoc.Backspace(ctx);
        if (expected) Expect(*expected, step, "Backspace");
        break;
      }
      case 6: {
        name = "Delete";
        const std::optional<TExpected> expected = FFullWalk ? CharDeleted(false) : std::nullopt;
        ctx.State = FDoc.DeleteChar(ctx);
        if (expected) Expect(*expected, step, "Delete");
        break;
      }
      case 7:
        name = "Tab";
        ctx.SmartTabs = Pick(0, 1) == 1;
        ctx.State = FDoc.TabKey(ctx, false);
        break;
      case 8: {
        name = "paste";
        String text;
        for (int i = Pick(1, 5); i > 0; --i) text += Pick(0, 3) == 0 ? String(u"\r\n") : Char();
        ctx.State = FDoc.InsertText(ctx, text);
        break;
      }
      case 9:
        name = "delete selection";
        ctx.State.SelStart = SomePlace();
        ctx.State = FDoc.DeleteSelection(ctx);
        break;
      case 10: {
        name = "indent";
        int a = Pick(0, FDoc.Count() - 1), b = Pick(0, FDoc.Count() - 1);
        const int count = Pick(-3, 3);
        const std::optional<String> expected = FFullWalk ? Indented(a, b, count) : std::nullopt;
        ctx.State = FDoc.IndentLines(ctx, a, b, true, count);
        if (expected) Expect({*expected, 0}, step, "indenting by " + std::to_string(count), false);
        break;
      }
      case 11: case 12:
        name = "caret to another line";
        MoveCaret();
        break;
      case 13: {
        name = "Undo";
        const bool could = FModel.CanUndo.value_or(true);
        const String before = FDoc.TextWithoutCaretPadding();
        const std::optional<TTextPos> place = ReplayCaret(true);
        ctx.State = FDoc.Undo(ctx);
        CheckReplayCaret(place, ctx.State.Caret, ctx.AutoExpand, "an Undo");
        ctx.State.Collapse();
        ModelAfterReplay(true, could, before, "an Undo", false);
        if (Pick(0, 1) == 1) {
          name += ", caret to another line";
          const String visible = FDoc.TextWithoutCaretPadding();
          const int heard = FViews.UndoChanges;
          const bool idle = ListIdle();
          MoveCaret();
          ModelAfterMove(visible, heard, idle);
        }
        break;
      }
      case 14: {
        name = "Redo";
        const bool could = FModel.CanRedo.value_or(true);
        const String before = FDoc.TextWithoutCaretPadding();
        const std::optional<TTextPos> place = ReplayCaret(false);
        ctx.State = FDoc.Redo(ctx);
        CheckReplayCaret(place, ctx.State.Caret, ctx.AutoExpand, "a Redo");
        ModelAfterReplay(false, could, before, "a Redo", false);
        break;
      }
      case 15:
        name = "save (trims)";
        KeepTextForRedo(FDoc.Text());
        FDoc.TrimAllLineEnds();
        ctx.State.Caret = SomePlace();
        ModelAfterTrims(visibleBefore);
        break;
      default:
        name = RouteStep(choice);
        break;
    }
    ctx.State.Collapse();
    if (edits && !FLoaded) ModelAfterEdit(visibleBefore);
    if (choice == 11 || choice == 12) ModelAfterMove(visibleBefore, undoChangesBefore, idleBefore);
    if (choice == 29) ModelAfterTakeOver(visibleBefore, undoChangesBefore, idleBefore);
    const TAdvUndoList& undo = FDoc.UndoList();
    // (A new text empties the list without dropping anything from the walk's history.)
    if (!FLoaded && oldest && (undo.Count() == 0 || undo.Items(undo.Count() - 1) != oldest)) {
      FOldestDropped = true;
      FBottom = TextOnceAllUndone(listBefore);
    }
    FLoaded = false;
    FLog.push_back(std::to_string(step) + " " + name + " -> [" + Shown(FDoc.Text()) + "] caret " +
                   std::to_string(ctx.State.Caret.X) + "," + std::to_string(ctx.State.Caret.Y) + " undo " +
                   std::to_string(undo.Pos) + "/" + std::to_string(undo.Count()) + " wrap " +
                   std::to_string(FDoc.WrapWidth()) + (ctx.TrimTrailingSpaces ? " trim" : "") +
                   (ctx.AutoIndent ? " indent" : "") + (ctx.State.OverwriteMode ? " overwrite" : "") +
                   (ctx.AutoExpand ? " expand" : "") +
                   (FViews.Attached() == FViews.Memos[1] ? " second memo" : ""));
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after step " + std::to_string(step));
    CheckWholeCharacters(step);
    CheckViews(step);
    CheckModel(step);
    // The check's replays may take a padding's blanks back, which with word wrap moves the rows
    // after them: the caret keeps its place in the text.
    const TTextPos caretAt = FDoc.ToTextPos(ctx.State.Caret);
    CheckUndoAndRedo(step, !edits);
    ctx.State.Caret = FDoc.ToDisplayPos(caretAt);
    ctx.State.Collapse();
  }

  // The steps besides the first sixteen: the other routes into the text. Each returns its name.
  std::string RouteStep(int choice) {
    TEditContext& ctx = FCtx;
    switch (choice) {
      case 16:
        ctx.State = FDoc.DeleteWordLeft(ctx);
        return "Ctrl+Backspace";
      case 17:
        ctx.State = FDoc.DeleteLine(ctx);
        return "DeleteLine";
      case 18: {
        const int top = Pick(0, std::max(FDoc.Count() - 1, 0)), bottom = Pick(top, std::max(FDoc.Count() - 1, 0));
        const int left = Pick(0, 6);
        ctx.SelectionMode = smBlock;
        ctx.State.BlockRect = {left, top, left + Pick(1, 4), bottom};
        const std::optional<String> expected = FFullWalk ? BlockDeleted(ctx.State.BlockRect) : std::nullopt;
        ctx.State = FDoc.DeleteSelection(ctx);
        ctx.SelectionMode = smText;
        if (expected) Expect({*expected, 0}, FStep, "a block delete", false);
        return "block delete " + std::to_string(left) + "," + std::to_string(top) + ".." +
               std::to_string(bottom);
      }
      case 19: {
        // A block's lines each end with a line break, as the block clipboard gives them.
        String text;
        for (int i = Pick(1, 3); i > 0; --i) text += Word() + u"\r\n";
        ctx.SelectionMode = smBlock;
        const std::optional<String> expected = FFullWalk ? BlockPasted(text) : std::nullopt;
        ctx.State = FDoc.InsertText(ctx, text);
        ctx.SelectionMode = smText;
        if (expected) Expect({*expected, 0}, FStep, "a block paste", false);
        return "block paste [" + Shown(text) + "]";
      }
      case 20:
        return DragSelection();
      case 21:
        return CorrectedWord();
      case 22:
        return AcceptCompletion();
      case 23: {
        TWalkMemo* memo = Synced();
        const TMemoPos at = SomePlace();
        // A column past the line's end, or one inside it (never between a pair's halves).
        const int length = FDoc.Count() ? FDoc.LineLength(at.Y) : 0;
        const int x = at.X + (at.X == length && Pick(0, 3) == 0 ? Pick(1, kPastTheEnd) : 0);
        const String text = Pasted();
        // (Under word wrap a row's end is not a line's end: no expectation there.)
        FCtx.State.Caret = {x, at.Y};
        const std::optional<TExpected> expected = FDoc.WrapActive() ? std::nullopt : std::optional(Inserted(text));
        memo->InsertTextAt(text, x, at.Y);
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "InsertTextAt", false);
        return "InsertTextAt " + std::to_string(x) + "," + std::to_string(at.Y) + " [" + Shown(text) + "]";
      }
      case 24: case 25: case 26: case 27: case 28:
        return ProgramLines(choice);
      case 32: case 33:
        return MemoUndoOrRedo(choice == 32);
      default:
        return OtherMemo(choice);
    }
  }

  // The walk's settings and caret given to the memo showing the text, before it edits.
  TWalkMemo* Synced() {
    TWalkMemo* memo = FViews.Attached();
    memo->AutoIndent = FCtx.AutoIndent;
    memo->AutoExpand = FCtx.AutoExpand;
    memo->TrimTrailingSpaces = FCtx.TrimTrailingSpaces;
    memo->UndoLineByLine = FCtx.UndoLineByLine;
    memo->SmartTabs = FCtx.SmartTabs;
    memo->ApplyCaretState(FCtx.State);
    return memo;
  }
  // The caret the memo left, where an edit may work.
  void TakeCaret(TWalkMemo* memo) {
    FCtx.State = FDoc.CaretInText(memo->CaretState());
    FCtx.State.Collapse();
  }
  String Word() {
    String word;
    for (int i = Pick(0, 3); i > 0; --i) word += Char();
    return word;
  }
  String Pasted() {
    String text;
    for (int i = Pick(1, 5); i > 0; --i) text += Pick(0, 3) == 0 ? String(u"\r\n") : Char();
    return text;
  }

  // A selection dragged with the mouse to another place in the memo (with Ctrl, copied).
  std::string DragSelection() {
    TEditContext& ctx = FCtx;
    ctx.State.SelStart = SomePlace();
    ctx.State.SelEnd = ctx.State.Caret = SomePlace();
    TWalkMemo* memo = Synced();
    const bool copy = Pick(0, 2) == 0;
    const int y = Pick(0, std::max(FDoc.Count() - 1, 0));
    const int length = FDoc.Count() ? FDoc.LineLength(y) : 0;
    // The memo finds no column past a line's end without AutoExpand.
    int x = Pick(0, length + (ctx.AutoExpand ? kPastTheEnd : 0));
    if (x > 0 && x < length && IsLowSurrogate(FDoc.Line(y)[static_cast<size_t>(x)])) --x;
    const std::string name = std::string(copy ? "drag copy" : "drag move") + " of " + std::to_string(ctx.State.SelStart.X) +
                             "," + std::to_string(ctx.State.SelStart.Y) + ".." + std::to_string(ctx.State.Caret.X) + "," +
                             std::to_string(ctx.State.Caret.Y) + " to " + std::to_string(x) + "," + std::to_string(y);
    const std::optional<String> expected =
        FFullWalk && !FDoc.WrapActive() ? std::optional(Dropped(memo->SelStart(), memo->SelLength(), x, y, copy))
                                        : std::nullopt;
    memo->DropSelectionAt(x, y, copy);
    TakeCaret(memo);
    if (expected && FDoc.Text() != *expected)
      Fail(name + " at step " + std::to_string(FStep) + " gave [" + Shown(FDoc.Text()) + "], not [" +
           Shown(*expected) + "]");
    return name;
  }
  // The text a drop of the selection (from an offset, so many characters) at a cell gives: the
  // line padded up to a cell past its end, the text put in there and, for a move, taken away
  // where it was; a move onto the selection itself (or to a line end inside it) leaves all as it
  // was.
  String Dropped(int from, int length, int x, int y, bool copy) const {
    const String before = FDoc.Text();
    const String text = before.substr(static_cast<size_t>(from), static_cast<size_t>(length));
    const int lineLength = FDoc.Count() ? FDoc.LineLength(y) : 0;
    const int at = FDoc.Count() ? FDoc.PosToOffset(std::min(x, lineLength), y) : 0;
    const int pad = std::max(x - lineLength, 0);
    const String put = String(static_cast<size_t>(pad), u' ') + text;
    if (text.empty()) return before;
    if (copy) return before.substr(0, static_cast<size_t>(at)) + put + before.substr(static_cast<size_t>(at));
    if ((at + pad >= from && at + pad <= from + length) || (at > from && at < from + length)) return before;
    String rest = before;
    if (at <= from) {
      rest.erase(static_cast<size_t>(from), static_cast<size_t>(length));
      return rest.insert(static_cast<size_t>(at), put);
    }
    rest.insert(static_cast<size_t>(at), put);
    return rest.erase(static_cast<size_t>(from), static_cast<size_t>(length));
  }

  // A word ended by a space or a punctuation character: the memo replaces a word it has a
  // correction for before it types the character. The correction is a step of its own.
  std::string CorrectedWord() {
    static const char16_t ends[] = {u' ', u'(', u'.', u',', u'='};
    char16_t key = ends[Pick(0, 4)];
    TWalkMemo* memo = Synced();
    FNoteChanges = true;
    FChanges = 0;
    memo->KeyPress(key);
    FNoteChanges = false;
    // The correction and the character are two steps: a list of one keeps the second alone.
    if (FChanges >= 2 && FDoc.UndoList().Limit() == 1) FOldestDropped = true, FBottom.reset();
    TakeCaret(memo);
    return std::string("word ended by '") + static_cast<char>(key) + "'";
  }

  // The completion list opened at the caret and one of its entries accepted (with Enter, which
  // adds the parentheses of an entry that has them).
  std::string AcceptCompletion() {
    TWalkMemo* memo = Synced();
    memo->ShowCompletionList();
    if (!memo->CompletionVisible()) return "completion (not shown)";
    const int item = Pick(0, memo->CompletionListBox()->Count() - 1);
    const bool enter = Pick(0, 1) == 1;
    memo->CompletionListBox()->SetItemIndex(item);
    memo->AcceptCompletion(enter);
    memo->HideCompletionList();
    TakeCaret(memo);
    return "completion entry " + std::to_string(item) + (enter ? " with Enter" : "");
  }

  // A program's calls on the memo's lines. Each is recorded, a line deleted as DeleteLine does,
  // the others as what they put in place of what was there; a load replaces the text and empties
  // the undo list.
  std::string ProgramLines(int choice) {
    TWalkMemo* memo = Synced();
    VUvuVireDedurur* lines = memo->Lines();
    const int last = std::max(lines->Count() - 1, 0);
    const String before = FDoc.Text();
    std::string name;
    const String text = Pasted();
    std::optional<String> expected;
    switch (choice) {
      case 24:
        expected = (lines->Count() == 0 ? String() : before + u"\r\n") + text;
        lines->Add(text);
        name = "Lines.Add";
        break;
      case 25: {
        const int at = Pick(0, lines->Count());
        const int offset = at < lines->Count() ? FDoc.PosToOffset(0, at) : static_cast<int>(before.size());
        expected = at < lines->Count()   ? before.substr(0, static_cast<size_t>(offset)) + text + u"\r\n" +
                                               before.substr(static_cast<size_t>(offset))
                   : lines->Count() == 0 ? text
                                         : before + u"\r\n" + text;
        lines->Insert(at, text);
        name = "Lines.Insert at " + std::to_string(at);
        break;
      }
      case 26: {
        if (lines->Count() == 0) return "Lines.Delete (no line)";
        const int at = Pick(0, last);
        lines->Delete(at);
        name = "Lines.Delete " + std::to_string(at);
        break;
      }
      case 27: {
        if (lines->Count() == 0) return "Lines.Strings set (no line)";
        const int at = Pick(0, last);
        // One line of the text: a break in it would make two.
        String line = text;
        std::erase(line, u'\r');
        std::erase(line, u'\n');
        const auto start = static_cast<size_t>(FDoc.PosToOffset(0, at));
        expected = before.substr(0, start) + line + before.substr(start + static_cast<size_t>(FDoc.LineLength(at)));
        lines->SetStrings(at, line);
        name = "Lines.Strings set " + std::to_string(at);
        break;
      }
      default: {
        if (Pick(0, 1) == 0) {
          lines->Clear();
          expected = String();
          name = "Lines.Clear";
          break;
        }
        lines->SetTextFromString(text);
        name = "Lines.Text";
        FLoaded = true;
        // A new text: nothing to undo, and the walk's history starts again from it.
        if (FDoc.UndoList().Count() != 0) Fail("a new text kept " + std::to_string(FDoc.UndoList().Count()) + " records to undo");
        FFirst = FDoc.Text();
        FSeen = {FFirst};
        FTextAt.clear();
        FOldestDropped = false;
        FBottom = FFirst;
        FRedoEnd.reset();
        FModel = {false, false, false};
        break;
      }
    }
    if (expected && FDoc.Text() != *expected)
      Fail(name + " gave [" + Shown(FDoc.Text()) + "], not [" + Shown(*expected) + "] at step " + std::to_string(FStep));
    TakeCaret(memo);
    return name + " [" + Shown(text) + "]";
  }

  // The other memo takes the text over from the memo that showed it, and Undo or Redo is
  // pressed there, or nothing.
  std::string OtherMemo(int choice) {
    Synced();
    TWalkMemo* memo = FViews.Other();
    memo->AutoIndent = FCtx.AutoIndent;
    memo->AutoExpand = FCtx.AutoExpand;
    memo->TrimTrailingSpaces = FCtx.TrimTrailingSpaces;
    memo->UndoLineByLine = FCtx.UndoLineByLine;
    memo->SetMemoSource(FViews.Source);
    std::string name = "the other memo takes the text";
    const String before = FDoc.TextWithoutCaretPadding();
    if (choice == 30) {
      const bool could = FModel.CanUndo.value_or(true);
      memo->Undo();
      name += ", Undo there";
      ModelAfterReplay(true, could, before, name);
    } else if (choice == 31) {
      const bool could = FModel.CanRedo.value_or(true);
      memo->Redo();
      name += ", Redo there";
      ModelAfterReplay(false, could, before, name);
    }
    TakeCaret(memo);
    return name;
  }

  // The memo's own Undo or Redo: Ctrl+Z or Ctrl+Y, the call, or the item of its context menu. OnChange is told
  // once when the text changed; with nothing to take back (or put in) the text stays.
  std::string MemoUndoOrRedo(bool undo) {
    TWalkMemo* memo = Synced();
    const bool could = undo ? FModel.CanUndo.value_or(true) : FModel.CanRedo.value_or(true);
    const String visible = FDoc.TextWithoutCaretPadding();
    const String before = FDoc.Text();
    const int way = Pick(0, 2);
    const bool byKey = way == 1, byMenu = way == 2;
    const std::string name = byKey    ? (undo ? "Ctrl+Z" : "Ctrl+Y")
                             : byMenu ? (undo ? "Undo in the context menu" : "Redo in the context menu")
                                      : (undo ? "the memo's Undo" : "the memo's Redo");
    // (The memo's Undo takes no step back when it offers none: a padding alone stays.)
    const std::optional<TTextPos> place = !undo || memo->CanUndo() ? ReplayCaret(undo) : std::nullopt;
    FChanges = 0;
    if (byKey) {
      WORD key = undo ? 'Z' : 'Y';
      memo->KeyDown(key, TShiftState() << ssCtrl);
    } else if (byMenu) {
      ClickInContextMenu(memo, undo);
    } else if (undo) {
      memo->Undo();
    } else {
      memo->Redo();
    }
    CheckReplayCaret(place, memo->CaretState().Caret, memo->AutoExpand, name);
    TakeCaret(memo);
    // (A replay that changed nothing, such as a line set to the text it had, may still be told.)
    const bool changed = FDoc.Text() != before;
    if (changed ? FChanges != 1 : FChanges > 1)
      Fail(name + " at step " + std::to_string(FStep) + " told OnChange " + std::to_string(FChanges) +
           " times for a text that " + (changed ? "changed" : "stayed"));
    ModelAfterReplay(undo, could, visible, name);
    return name;
  }

  // The context menu opened over the text and its Undo (or Redo) item clicked, when it offers it:
  // it offers what the memo can do.
  void ClickInContextMenu(TWalkMemo* memo, bool undo) {
    const TPoint at = memo->ClientToScreen(memo->CellRect(0, 0).TopLeft());
    memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X + 1, at.Y + 1));
    TPopupMenu* menu = memo->BuiltInMenu();
    if (!menu) return Fail("the context menu did not open at step " + std::to_string(FStep));
    const intptr_t command = undo ? MemoCommand::Undo : MemoCommand::Redo;
    TMenuItem* item = nullptr;
    for (int i = 0; i < menu->Items()->Count(); ++i)
      if (menu->Items()->Items(i)->Tag() == command) item = menu->Items()->Items(i);
    const bool can = undo ? memo->CanUndo() : memo->CanRedo();
    if (!item || item->Enabled() != can) {
      menu->CloseMenu();
      return Fail(std::string("the context menu's ") + (undo ? "Undo" : "Redo") + " item is " +
                  (!item ? "missing" : item->Enabled() ? "enabled" : "disabled") + " at step " + std::to_string(FStep));
    }
    if (can) item->Click();
    menu->CloseMenu();
  }

  // What the steps did to the undo list as a user sees it (CanUndo, CanRedo, the source's
  // Modified()); empty where the walk cannot tell, until a step it can tell of.
  struct TListModel {
    std::optional<bool> CanUndo, CanRedo, Modified;
  };
  // A step that may or may not have recorded: only what recording cannot undo stays known.
  void ModelMaybeRecorded() {
    if (FModel.CanUndo != true) FModel.CanUndo.reset();
    if (FModel.CanRedo != false) FModel.CanRedo.reset();
    if (FModel.Modified != true) FModel.Modified.reset();
  }
  // An edit that changed the text a user sees is a step to take back, and ends what could be
  // redone.
  void ModelAfterEdit(const String& visibleBefore) {
    if (FDoc.TextWithoutCaretPadding() != visibleBefore)
      FModel = {true, false, true};
    else
      ModelMaybeRecorded();
  }
  // Nothing to undo or redo.
  bool ListIdle() const { return !FViews.Attached()->CanUndo() && !FViews.Attached()->CanRedo(); }
  // A caret move that took nothing from the text (the blanks a caret past a line's end stands on
  // are no text until an edit follows) is no step: nothing a caller sees of the list changes, and
  // from a list with nothing to undo or redo no notice goes out. (Under undone records a trim of
  // such blanks is kept for the redo and told, with the list's state as it was.) One that trimmed
  // the line it left is a step that keeps what can be redone.
  void ModelAfterMove(const String& visibleBefore, int noticesBefore, bool idleBefore) {
    if (FDoc.TextWithoutCaretPadding() != visibleBefore) {
      FModel.CanUndo = FModel.Modified = true;
    } else if (idleBefore && FViews.UndoChanges != noticesBefore) {
      const TAdvUndoList& undo = FDoc.UndoList();
      Fail("a caret move that changed no text told of a change of the undo list at step " + std::to_string(FStep) +
           " (caret " + std::to_string(FCtx.State.Caret.X) + "," + std::to_string(FCtx.State.Caret.Y) + ", undo " +
           std::to_string(undo.Pos) + "/" + std::to_string(undo.Count()) + ", text [" + Shown(FDoc.Text()) + "])");
    }
  }
  // Another memo taking the text over is no step; the text it changes (a trim kept for a redo
  // taken back) leaves the walk unable to tell.
  void ModelAfterTakeOver(const String& visibleBefore, int noticesBefore, bool idleBefore) {
    if (FDoc.TextWithoutCaretPadding() != visibleBefore)
      FModel = {};
    else
      ModelAfterMove(visibleBefore, noticesBefore, idleBefore);
  }
  // A save's trims: a step when they took blanks a user sees, kept under what can be redone.
  void ModelAfterTrims(const String& visibleBefore) {
    if (FDoc.TextWithoutCaretPadding() != visibleBefore) {
      FModel.CanUndo = FModel.Modified = true;
    } else {
      if (FModel.CanUndo != true) FModel.CanUndo.reset();
      if (FModel.Modified != true) FModel.Modified.reset();
    }
  }
  // An Undo or Redo: with nothing to replay it changes nothing; one that changed the text leaves
  // something to replay the other way.
  // (The document's own Undo, under the memo's, still takes back a padding alone, which it may
  // then redo.)
  void ModelAfterReplay(bool undo, bool could, const String& visibleBefore, const std::string& what,
                        bool byMemo = true) {
    const bool changed = FDoc.TextWithoutCaretPadding() != visibleBefore;
    if (!could) {
      if (changed)
        Fail(what + " with nothing to replay changed the text to [" + Shown(FDoc.Text()) + "] at step " +
             std::to_string(FStep));
      if (!byMemo && undo) FModel.CanRedo.reset();
      return;
    }
    const bool recorded = FModel.Modified == true;
    FModel.CanUndo.reset();
    FModel.CanRedo.reset();
    if (changed) {
      (undo ? FModel.CanRedo : FModel.CanUndo) = true;
      FModel.Modified = true;
    } else if (!recorded) {
      FModel.Modified.reset();
    }
  }
  void CheckModel(int step) {
    TWalkMemo* memo = FViews.Attached();
    auto check = [&](const char* what, const std::optional<bool>& expected, bool actual) {
      if (expected && *expected != actual)
        Fail(std::string(what) + " is " + (actual ? "true" : "false") + " after step " + std::to_string(step) +
             ", not as the steps left it");
    };
    check("CanUndo", FModel.CanUndo, memo->CanUndo());
    check("CanRedo", FModel.CanRedo, memo->CanRedo());
    check("the source's Modified()", FModel.Modified, FViews.Source->Modified());
  }

  // Where the caret must stand after the next Undo or Redo: an Undo leaves it where the step it
  // takes back began (the oldest record of a linked group holds that place), a Redo where the
  // step it puts in again ended (the newest record of the group). Blanks kept for a redo go
  // first and move no place. Records of no place of their own (the overwrite toggle, an indent,
  // a correction) leave the caret where the view had it: no expectation then, nor with nothing
  // to replay.
  std::optional<TTextPos> ReplayCaret(bool undo) const {
    const TAdvUndoList& list = FDoc.UndoList();
    int at = list.Pos;
    while (undo && at < list.Count() && list.Items(at)->KeptForRedo) ++at;
    if (undo ? at >= list.Count() : at <= 0) return std::nullopt;
    const int newest = at;
    if (undo) {
      while (list.Items(at)->Linked && at + 1 < list.Count()) ++at;
    } else {
      for (at = at - 1; at > 0 && list.Items(at - 1)->Linked;) --at;
    }
    const TUndo* record = list.Items(at);
    // A caret's padding undone after a newer record of its group leaves the caret where that
    // record put it, drawn back to the padding's start only from within its blanks.
    if (undo && at > newest && record->IsPadding()) {
      std::optional<TTextPos> place;
      for (int i = newest; i <= at; ++i) {
        const TUndo* r = list.Items(i);
        if (i > newest && r->IsPadding()) {
          if (place && place->Y == r->BeforeY && place->X > r->BeforeX) place->X = r->BeforeX;
        } else {
          place = r->KeepsCaret() ? std::nullopt : std::optional<TTextPos>(r->Before());
        }
      }
      return place;
    }
    if (record->KeepsCaret()) return std::nullopt;
    return undo ? record->Before() : record->After();
  }
  // The caret a replay left against the place ReplayCaret gave before it. Without AutoExpand the
  // caret never stands past its line's end.
  void CheckReplayCaret(const std::optional<TTextPos>& place, TMemoPos caret, bool autoExpand,
                        const std::string& what) {
    if (!place || FFailed) return;
    TMemoPos expected = FDoc.ToDisplayPos(*place);
    if (!autoExpand && FDoc.Count() > 0) {
      expected.Y = std::clamp(expected.Y, 0, FDoc.Count() - 1);
      expected.X = std::min(expected.X, FDoc.LineLength(expected.Y));
    }
    if (caret.X != expected.X || caret.Y != expected.Y)
      Fail(what + " at step " + std::to_string(FStep) + " left the caret at " + std::to_string(caret.X) + "," +
           std::to_string(caret.Y) + ", not at " + std::to_string(expected.X) + "," + std::to_string(expected.Y) +
           " where its record stands (text [" + Shown(FDoc.Text()) + "])");
  }

  // The memo showing the text works on the source's document, the other on a text of its own;
  // the caret and selection of the one showing it stand on lines of the text.
  void CheckViews(int step) {
    TWalkMemo* shown = FViews.Attached();
    if (shown->Document() != &FDoc || FViews.Other()->Document() == &FDoc || FViews.Source->Memo() != shown)
      return Fail("the memos do not show the text one at a time after step " + std::to_string(step));
    const int last = std::max(FDoc.Count() - 1, 0);
    const TCaretState& state = shown->CaretState();
    for (const TMemoPos& p : {state.Caret, state.SelStart, state.SelEnd})
      if (p.Y < 0 || p.Y > last || p.X < 0)
        return Fail("the memo's caret or selection stands at " + std::to_string(p.X) + "," + std::to_string(p.Y) +
                    " outside the text after step " + std::to_string(step));
    if (shown->TopLine() < 0 || shown->TopLine() > last)
      Fail("the memo shows line " + std::to_string(shown->TopLine()) + " first, outside the text after step " +
           std::to_string(step));
  }

  // The text and the caret (as an offset) an insertion at the walk's caret must give: the line
  // padded up to a caret past its end, then the text.
  struct TExpected {
    String Text;
    int Caret;
  };
  TExpected Inserted(const String& text) const {
    const TMemoPos caret = FCtx.State.Caret;
    const String before = FDoc.Text();
    if (FDoc.Count() == 0) return {text, static_cast<int>(text.size())};
    const int length = FDoc.LineLength(caret.Y);
    const int at = FDoc.PosToOffset(std::min(caret.X, length), caret.Y);
    const String put = String(static_cast<size_t>(std::max(caret.X - length, 0)), u' ') + text;
    return {before.substr(0, static_cast<size_t>(at)) + put + before.substr(static_cast<size_t>(at)),
            at + static_cast<int>(put.size())};
  }
  // The text's lines (paragraphs; the expectations below are made without word wrap only).
  std::vector<String> Paragraphs() const {
    std::vector<String> lines;
    const String text = FDoc.Text();
    for (size_t from = 0;;) {
      const size_t end = text.find(u"\r\n", from);
      lines.push_back(text.substr(from, end == String::npos ? String::npos : end - from));
      if (end == String::npos) return lines;
      from = end + 2;
    }
  }
  static String Joined(const std::vector<String>& lines) {
    String text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? u"\r\n" : u"") + lines[i];
    return text;
  }
  static bool IsBlank(char16_t c) { return c <= u' '; }
  // Offset of a column of a line, counting the line breaks before it.
  static int OffsetOf(const std::vector<String>& lines, int y, int x) {
    int offset = x;
    for (int i = 0; i < y; ++i) offset += static_cast<int>(lines[static_cast<size_t>(i)].size()) + 2;
    return offset;
  }

  // Enter: the line breaks at the caret (at the line's end for a caret past it); what goes down
  // loses its trailing blanks and, with AutoIndent, its leading spaces, and the new line starts
  // with the leading spaces of the line it was split from. (A line of blanks alone, whose indent
  // depends on where the caret stands in it, gets no expectation.)
  std::optional<TExpected> Entered() const {
    if (FDoc.WrapActive()) return std::nullopt;
    if (FDoc.Count() == 0) return TExpected{u"\r\n", 2};
    std::vector<String> lines = Paragraphs();
    const int y = std::clamp(FCtx.State.Caret.Y, 0, static_cast<int>(lines.size()) - 1);
    const String line = lines[static_cast<size_t>(y)];
    const int x = std::clamp(FCtx.State.Caret.X, 0, static_cast<int>(line.size()));
    String indent;
    if (FCtx.AutoIndent && !line.empty()) {
      const size_t spaces = line.find_first_not_of(u' ');
      if (spaces == String::npos) return std::nullopt;
      indent = String(spaces, u' ');
    }
    String rest = line.substr(static_cast<size_t>(x));
    while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
    if (FCtx.AutoIndent) rest.erase(0, std::min(rest.find_first_not_of(u' '), rest.size()));
    lines[static_cast<size_t>(y)] = line.substr(0, static_cast<size_t>(x));
    lines.insert(lines.begin() + y + 1, indent + rest);
    return TExpected{Joined(lines), OffsetOf(lines, y + 1, static_cast<int>(indent.size()))};
  }
  // Delete takes the character right of the caret (a surrogate pair whole), at a line's end (or
  // past it) the line break; Backspace the character left of it, at a line's start the break
  // before, and past a line's end nothing (the caret steps left). A Backspace with smart tabs in
  // a line's leading blanks unindents to the line above: no expectation there.
  std::optional<TExpected> CharDeleted(bool backspace) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = Paragraphs();
    const int y = std::clamp(FCtx.State.Caret.Y, 0, static_cast<int>(lines.size()) - 1);
    String& line = lines[static_cast<size_t>(y)];
    const int length = static_cast<int>(line.size());
    const int x = FCtx.State.Caret.X;
    const String text = FDoc.Text();
    if (backspace) {
      if (x > length) return TExpected{text, OffsetOf(lines, y, length)};
      if (FCtx.SmartTabs && x > 0 && line.find_first_not_of(u' ') >= static_cast<size_t>(x)) return std::nullopt;
      if (x == 0 && y == 0) return TExpected{text, 0};
      if (x == 0) {
        const int joined = static_cast<int>(lines[static_cast<size_t>(y - 1)].size());
        lines[static_cast<size_t>(y - 1)] += line;
        lines.erase(lines.begin() + y);
        return TExpected{Joined(lines), OffsetOf(lines, y - 1, joined)};
      }
      const int n = x >= 2 && IsLowSurrogate(line[static_cast<size_t>(x - 1)]) ? 2 : 1;
      line.erase(static_cast<size_t>(x - n), static_cast<size_t>(n));
      return TExpected{Joined(lines), OffsetOf(lines, y, x - n)};
    }
    const int at = std::clamp(x, 0, length);
    if (at < length) {
      const int n = IsHighSurrogate(line[static_cast<size_t>(at)]) ? 2 : 1;
      line.erase(static_cast<size_t>(at), static_cast<size_t>(n));
    } else if (y + 1 < static_cast<int>(lines.size())) {
      line += lines[static_cast<size_t>(y + 1)];
      lines.erase(lines.begin() + y + 1);
    }
    return TExpected{Joined(lines), OffsetOf(lines, y, at)};
  }
  // Lines a..b (either order) each given count spaces at their start, or losing up to -count of
  // the spaces they start with.
  std::optional<String> Indented(int a, int b, int count) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = Paragraphs();
    const int last = static_cast<int>(lines.size()) - 1;
    const int from = std::clamp(std::min(a, b), 0, last), to = std::clamp(std::max(a, b), 0, last);
    for (int y = from; y <= to; ++y) {
      String& line = lines[static_cast<size_t>(y)];
      if (count > 0) line.insert(0, static_cast<size_t>(count), u' ');
      const size_t spaces = std::min(line.find_first_not_of(u' '), line.size());
      if (count < 0) line.erase(0, std::min(spaces, static_cast<size_t>(-count)));
    }
    return Joined(lines);
  }
  // A block delete takes the columns left..right-1 out of each line top..bottom that reaches
  // the left edge, widened so that no half of a surrogate pair stays.
  std::optional<String> BlockDeleted(const TBlockRect& r) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = Paragraphs();
    for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, static_cast<int>(lines.size()) - 1); ++y) {
      String& line = lines[static_cast<size_t>(y)];
      const int length = static_cast<int>(line.size());
      if (r.Left >= length) continue;
      int left = r.Left, right = std::min(r.Right, length);
      if (left > 0 && IsLowSurrogate(line[static_cast<size_t>(left)])) --left;
      if (right < length && IsLowSurrogate(line[static_cast<size_t>(right)])) ++right;
      line.erase(static_cast<size_t>(left), static_cast<size_t>(right - left));
    }
    return Joined(lines);
  }
  // A block paste puts its rows (each ended by a line break) into the lines from the caret's
  // down at the caret's column (in front of a pair it would split), padding a line that ends
  // left of it; rows past the last line come as new lines indented to the column.
  std::optional<String> BlockPasted(const String& block) const {
    if (FDoc.WrapActive()) return std::nullopt;
    std::vector<String> lines = FDoc.Count() ? Paragraphs() : std::vector<String>{String()};
    const int x = std::max(FCtx.State.Caret.X, 0);
    int y = std::clamp(FCtx.State.Caret.Y, 0, static_cast<int>(lines.size()) - 1);
    for (size_t from = 0, end; (end = block.find(u"\r\n", from)) != String::npos; from = end + 2, ++y) {
      const String row = block.substr(from, end - from);
      if (y >= static_cast<int>(lines.size())) {
        lines.push_back(String(static_cast<size_t>(x), u' ') + row);
        continue;
      }
      String& line = lines[static_cast<size_t>(y)];
      const int length = static_cast<int>(line.size());
      const int column = x < length && x > 0 && IsLowSurrogate(line[static_cast<size_t>(x)]) ? x - 1 : x;
      line = line.substr(0, static_cast<size_t>(std::min(column, length))) +
             String(static_cast<size_t>(std::max(column - length, 0)), u' ') + row +
             line.substr(static_cast<size_t>(std::min(column, length)));
    }
    return Joined(lines);
  }
  void Expect(const TExpected& expected, int step, const std::string& what, bool caret = true) {
    const String text = FDoc.Text();
    if (text != expected.Text)
      return Fail(what + " at step " + std::to_string(step) + " gave [" + Shown(text) + "], not [" +
                  Shown(expected.Text) + "]");
    const int at = FDoc.PosToOffset(FCtx.State.Caret.X, FCtx.State.Caret.Y);
    if (caret && at != expected.Caret)
      Fail(what + " at step " + std::to_string(step) + " left the caret at offset " + std::to_string(at) + ", not " +
           std::to_string(expected.Caret));
  }
  // The record now newest in force stands for the text; records gone from the list are forgotten.
  // A record is known by its address and by its kind and places: a record freed during a step
  // (a caret's padding taken back, undone records cut) may leave its address to a new one, which
  // must not inherit its text.
  void NoteTextAt(const String& text) {
    const TAdvUndoList& undo = FDoc.UndoList();
    std::map<const TUndo*, TNotedText> kept;
    for (int i = 0; i < undo.Count(); ++i) {
      const TUndo* record = undo.Items(i);
      if (auto found = FTextAt.find(record); found != FTextAt.end() && found->second.Mark == RecordMark(record))
        kept.insert(*found);
    }
    if (undo.Pos < undo.Count()) kept[undo.Items(undo.Pos)] = {text, RecordMark(undo.Items(undo.Pos))};
    FTextAt = std::move(kept);
  }
  // A record just made (not by a replay) is the newest in force, with the text as it now stands:
  // so a step of several undo steps (a correction, then the character typed) leaves an exact text
  // for each, not only for the last.
  void NoteRecorded() {
    const TAdvUndoList& undo = FDoc.UndoList();
    if (undo.IsPerforming || undo.Pos != 0 || undo.Count() == 0) return;
    FTextAt[undo.Items(0)] = {FDoc.Text(), RecordMark(undo.Items(0))};
  }
  // What tells a record apart from a new one a freed record's address went to: its kind and places.
  struct TRecordMark {
    const std::type_info* Kind;
    TTextPos Before, After;
    bool operator==(const TRecordMark& other) const {
      return *Kind == *other.Kind && Before == other.Before && After == other.After;
    }
  };
  static TRecordMark RecordMark(const TUndo* record) { return {&typeid(*record), record->Before(), record->After()}; }
  struct TListedRecord {
    const TUndo* Record;
    TRecordMark Mark;
    std::optional<String> Text;
  };
  // After the oldest records were dropped, undoing everything ends where the newest of them was
  // in force: the text noted for it, when the walk knows it (found from the list before the step,
  // newest first, and the record now oldest in it).
  std::optional<String> TextOnceAllUndone(const std::vector<TListedRecord>& listBefore) const {
    const TAdvUndoList& undo = FDoc.UndoList();
    if (undo.Count() == 0) return std::nullopt;
    const TUndo* oldest = undo.Items(undo.Count() - 1);
    for (size_t i = 0; i + 1 < listBefore.size(); ++i)
      if (listBefore[i].Record == oldest && listBefore[i].Mark == RecordMark(oldest)) return listBefore[i + 1].Text;
    return std::nullopt;
  }

  // Before a step that may trim: with something to redo, the trim must keep the redo, and the
  // text a redo to this point gives is the text before the trim; with nothing to redo, the trim
  // is a new step.
  void KeepTextForRedo(const String& before) {
    if (FDoc.UndoList().Pos == 0) {
      FTrimmedAsAStep = true;
    } else if (!FTextForRedo) {
      FTextForRedo = before;
    }
  }

  // Up, Down, Home, End or a click on another line or on this one, also past a line's end: the
  // line left behind loses its blanks; with AutoExpand a column past the end of the line reached
  // pads it. Both are recorded, so a move that changes the text is a step of its own.
  void MoveCaret() {
    TEditContext& ctx = FCtx;
    const int y = Pick(0, std::max(FDoc.Count() - 1, 0));
    const int length = FDoc.Count() ? FDoc.LineLength(y) : 0;
    int x = Pick(0, length + kPastTheEnd);
    String line = FDoc.Count() ? FDoc.Line(y) : String();
    if (x > 0 && x < length && IsLowSurrogate(line[static_cast<size_t>(x)])) --x;
    const String before = FDoc.Text();
    int oldY = ctx.State.Caret.Y;
    bool trims = (ctx.TrimTrailingSpaces || FDoc.WrapActive()) && y != oldY && oldY < FDoc.Count() &&
                 !(oldY + 1 < FDoc.Count() && FDoc.IsContinuation(oldY + 1));
    String expected = before;
    if (trims) {
      // The paragraph ending on the line left loses its trailing blanks and controls.
      int end = FDoc.PosToOffset(FDoc.LineLength(oldY), oldY);
      int keep = end;
      int paragraphStart = FDoc.PosToOffset(0, FDoc.ParagraphStartLine(oldY));
      while (keep > paragraphStart && before[static_cast<size_t>(keep - 1)] <= u' ') --keep;
      expected.erase(static_cast<size_t>(keep), static_cast<size_t>(end - keep));
    }
    ctx.State = FDoc.PlaceCaret(ctx, x, y);
    // Besides the trim, only blanks padding the caret's paragraph to the caret may come in.
    const String after = FDoc.Text();
    if (after != before) KeepTextForRedo(before);
    const int paragraphEnd = FDoc.ParagraphEndLine(ctx.State.Caret.Y);
    const int end = FDoc.PosToOffset(FDoc.LineLength(paragraphEnd), paragraphEnd);
    const int padding = static_cast<int>(after.size()) - static_cast<int>(expected.size());
    bool fits = padding == 0 ? after == expected
                             : padding > 0 && ctx.AutoExpand && end >= padding &&
                                   ctx.State.Caret.Y == paragraphEnd &&
                                   ctx.State.Caret.X == FDoc.LineLength(paragraphEnd) &&
                                   after.find_first_not_of(u' ', static_cast<size_t>(end - padding)) >=
                                       static_cast<size_t>(end) &&
                                   String(after).erase(static_cast<size_t>(end - padding),
                                                       static_cast<size_t>(padding)) == expected;
    if (!fits) Fail("leaving a line gave [" + Shown(after) + "], not [" + Shown(expected) + "] and padding");
  }

  // Only whole characters go in, so no step may leave half a surrogate pair in the text or the
  // caret between a pair's halves (where typing would split it).
  void CheckWholeCharacters(int step) {
    const String text = FDoc.Text();
    for (size_t i = 0; i < text.size(); ++i) {
      bool pair = i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
      if (pair) {
        ++i;
      } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
        return Fail("half a surrogate pair at " + std::to_string(i) + " after step " + std::to_string(step));
      }
    }
    const TMemoPos caret = FCtx.State.Caret;
    if (caret.Y >= 0 && caret.Y < FDoc.Count() && caret.X > 0 && caret.X < FDoc.LineLength(caret.Y) &&
        IsLowSurrogate(FDoc.Line(caret.Y)[static_cast<size_t>(caret.X)]))
      Fail("the caret stands inside a surrogate pair after step " + std::to_string(step));
  }

  // Undo everything, then redo to where the step stood: the first text, then the step's text.
  // After a step that edited nothing, redoing everything first must reach what it reached before.
  // Then redo everything and undo back to the step, which must give the step's text again.
  void CheckUndoAndRedo(int step, bool keepsRedo) {
    const std::optional<String> textForRedo = std::move(FTextForRedo);
    FTextForRedo.reset();
    // The replays below take back the trims kept for a redo: what was to undo before them is.
    if (textForRedo) FModel.CanUndo.reset(), FModel.Modified.reset();
    if (FFailed) return;
    TAdvUndoList& undo = FDoc.UndoList();
    // Once a full list has dropped its oldest record, the first text is gone for good, even when
    // the list holds fewer records later (a dropped record takes those linked to it along, and an
    // edit after undos cuts the redo end). Redoing from where undoing all ends must still give
    // the step's text. Trims made while something could be redone are given back by the first
    // replay, so the step's text is then the text before them.
    const String current = textForRedo ? *textForRedo : FDoc.Text();
    FSeen.insert(current);
    FSeen.insert(FDoc.Text());
    // A step's padding goes with the edit after it: an Undo of that edit lands on the step's
    // text without it.
    FSeen.insert(FDoc.TextWithoutCaretPadding());
    const int pos = undo.Pos;
    NoteTextAt(current);
    // Every Undo and Redo lands on the text as it stood when the record it reaches was the
    // newest: nothing is taken back or put in halves.
    auto landed = [&](const char* replay) {
      if (FFailed) return false;
      const String text = FDoc.Text();
      const auto known = undo.Pos < undo.Count() ? FTextAt.find(undo.Items(undo.Pos)) : FTextAt.end();
      // With everything undone, the text once all is undone.
      const std::optional<String> exact = known != FTextAt.end()      ? std::optional(known->second.Text)
                                          : undo.Pos >= undo.Count() ? FBottom
                                                                     : std::nullopt;
      if (exact ? text == *exact : FSeen.count(text) != 0) return true;
      Fail(std::string(replay) + " after step " + std::to_string(step) + " gave [" + Shown(text) + "], not " +
           (exact ? "[" + Shown(*exact) + "]" : std::string("a text a step left")));
      return false;
    };
    TEditContext replay = FCtx;
    if (keepsRedo && !FTrimmedAsAStep && FRedoEnd) {
      while (undo.Pos > 0 && !FFailed) {
        replay.State = FDoc.Redo(replay);
        if (!landed("a Redo")) return;
      }
      const String reached = FDoc.Text();
      if (reached != *FRedoEnd)
        return Fail("redoing everything after step " + std::to_string(step) + " gave [" + Shown(reached) +
                    "], not [" + Shown(*FRedoEnd) + "] as before it");
    }
    while (undo.Pos < undo.Count()) {
      const std::optional<TTextPos> place = ReplayCaret(true);
      replay.State = FDoc.Undo(replay);
      CheckReplayCaret(place, replay.State.Caret, replay.AutoExpand, "an Undo");
      if (!landed("an Undo")) return;
    }
    if (!FOldestDropped && FDoc.Text() != FFirst)
      return Fail("undoing everything after step " + std::to_string(step) + " gave [" +
                  Shown(FDoc.Text()) + "], not [" + Shown(FFirst) + "]");
    while (undo.Pos > pos) {
      const std::optional<TTextPos> place = ReplayCaret(false);
      replay.State = FDoc.Redo(replay);
      CheckReplayCaret(place, replay.State.Caret, replay.AutoExpand, "a Redo");
      if (!landed("a Redo")) return;
    }
    if (FDoc.Text() != current)
      return Fail("redoing after step " + std::to_string(step) + " gave [" + Shown(FDoc.Text()) +
                  "], not [" + Shown(current) + "]");
    while (undo.Pos > 0) {
      const std::optional<TTextPos> place = ReplayCaret(false);
      replay.State = FDoc.Redo(replay);
      CheckReplayCaret(place, replay.State.Caret, replay.AutoExpand, "a Redo");
      if (!landed("a Redo")) return;
    }
    FRedoEnd = FDoc.Text();
    while (undo.Pos < pos) {
      const std::optional<TTextPos> place = ReplayCaret(true);
      replay.State = FDoc.Undo(replay);
      CheckReplayCaret(place, replay.State.Caret, replay.AutoExpand, "an Undo");
      if (!landed("an Undo")) return;
    }
    if (FDoc.Text() != current)
      return Fail("undoing back to step " + std::to_string(step) + " after redoing everything gave [" +
                  Shown(FDoc.Text()) + "], not [" + Shown(current) + "]");
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after undoing and redoing step " + std::to_string(step));
  }

  static constexpr int kLargestText = 2000;
  // How far past a line's end a caret move may go.
  static constexpr int kPastTheEnd = 4;
  TUndoWalkViews& FViews;
  TMemoDocument& FDoc;
  std::function<int(int, int)> FPick;
  std::function<void(const std::string&)> FFail;
  TEditContext FCtx;
  int FUndoLimit = 100;
  bool FKeysOnly = false;
  bool FFullWalk = false;
  bool FLimitGiven = false;
  TListModel FModel;
  // OnChange notices of the memos, counted from where a step sets it to 0.
  int FChanges = 0;
  int FStep = -1;
  // Every text a step left (less caret padding), and the first.
  std::set<String> FSeen;
  // The memo's change notices add their texts to FSeen (a step the memo makes of two).
  bool FNoteChanges = false;
  // The text as it stood when each record in the list was last the newest one in force.
  struct TNotedText {
    String Text;
    TRecordMark Mark;  // of the record when its text was noted
  };
  std::map<const TUndo*, TNotedText> FTextAt;
  String FFirst;
  std::vector<std::string> FLog;
  bool FFailed = false;
  bool FOldestDropped = false;
  // The text once every record in the list is undone: the first text until the oldest records
  // are dropped, then the text the newest of them left (empty when the walk does not know it).
  std::optional<String> FBottom;
  // The step loaded a new text (its emptied list dropped nothing from the walk's history).
  bool FLoaded = false;
  // What redoing everything reached at the last check.
  std::optional<String> FRedoEnd;
  // The text before the step's trims, when they were made with something to redo.
  std::optional<String> FTextForRedo;
  // The step trimmed with nothing to redo: a new undo step.
  bool FTrimmedAsAStep = false;
  // The run started wrapped and switches word wrap on and off.
  bool FSwitchesWrap = false;
};

}  // namespace memo_test

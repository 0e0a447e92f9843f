// A random walk through the memo's editing as a person does it, on a text source that two memos
// show in turn: keys pressed on the memo as the message loop hands them over (a character, Enter,
// Backspace, Delete, Tab, Ctrl+Backspace, Ctrl+V, Ctrl+Z, Ctrl+Y), the caret moved within and
// between lines (trimming the line it leaves, standing in virtual space past a line's end while
// AutoExpand is on), also right after an Undo; trimming, word wrap, AutoIndent, AutoExpand,
// overwrite and line-by-line undo switch on and off; a block is deleted or pasted, lines are
// indented, a line is deleted, the text is saved to a file (which trims every line); a selection
// is dragged to another place in the memo by the memo's own drag or by a drag between programs
// that ends in the memo itself; a typed word is corrected, a completion entry is accepted; a
// program inserts text at a place and adds, inserts, deletes and sets lines or the whole text; a
// program's OnChange adds a line or raises; the undo list's limit is changed; the other memo takes
// the text over and Undo and Redo are pressed in either.
//
// The walk keeps its own history of what the person did, apart from the undo list under test: a
// step is what one action changed (one key, one drop, one paste, one save, one program call), and
// keys of one kind pressed each where the one before left the caret (characters, Enter, Tab;
// Deletes; Backspaces and Ctrl+Backspaces) are one step, as a person expects of typing. A key that
// first takes blanks away (Enter or a smart Tab taking those that end the line after the caret, a
// Backspace unindenting with smart tabs) or puts them elsewhere (a Tab in overwrite mode, at the
// line's end) starts a step of its own; a drop that moves text is a step even where the text
// reads as before (a blank moved among blanks), as a character typed over itself is. A word corrected on its
// terminating key is a step before the key's. What a program's OnChange edits is a step of its
// own after the action it answered. The blanks a caret move or a save trims belong to the step
// before them (a step of their own when there is none), and a caret placed past a line's end puts
// no blank in; a trim while something could be redone keeps the redo: the next
// Undo or Redo first gives the blanks back, the next edit puts them under the step before. Each step holds the
// text before and after it and, for the keys
// and a paste, the caret before and after it. From that history alone the walk expects every
// Undo and Redo to land on the text before or after its step with the caret where the step began
// or ended, CanUndo, CanRedo and the source's Modified() to answer it after every step and replay,
// and the gutter's line marks to follow the keys and the saves. After every step it undoes
// everything, redoes everything and undoes back to where the step stood.
//
// The kinds of undo record the memo makes that the walk reaches: typing (a character, a Tab, a
// line break, with UndoLineByLine on a line break of its own kind), a character typed over
// another, Delete and Backspace, DeleteLine, a selection deleted (and a smart tab's unindent),
// the blanks a caret move or a save trims, a paste (keys, drops, completion, a program's
// insertion), an indent, a corrected word, a program's lines, a block deleted
// or pasted. Not reached, with the reason: the Insert key's record of the overwrite mode (it
// changes the mode, not the text, and is made only while the list holds a record; the input
// tests hold its records);
// a checker's correction of a whole line on Enter (the walk's checker corrects words as a space
// or a Tab ends them; the checker's tests hold the line's); dropped files (a file replaces the
// text and empties the history: a load, walked as a program's Lines.Text).
// The walk keeps its own account of the text the person typed (clicks and caret keys add nothing
// to it) and compares the memo's text with it at every step; the data-aware memo's post must
// store that account. Expected texts are given for the keys (a character, also in overwrite mode
// and after a word's correction, Enter, Backspace, Delete, Ctrl+Backspace, a plain Tab, caret
// keys with Ctrl+Left and Ctrl+Right), a selection deleted, blocks, indents, drops, completions,
// a program's lines and saves without word wrap, and for typed characters, Ctrl+V, selections and
// blocks under it too; an action with no expectation (a smart Tab, a Tab in overwrite mode, an
// edit a program's OnChange followed, most keys under word wrap) hands the account the memo's text.
//
// The choices come from a callback, so that the unit tests drive it from seeded generators and
// the fuzz target from its input.
#pragma once

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoLexer.h"
#include "controls/memo/AdvMemoSource.h"
#include "controls/memo/DBAdvMemo.h"
#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiSession.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/DocumentChecker.h"
#include "tests/controls/memo/SqlTestStyler.h"
#include "tests/support/ScriptedDataSet.h"

namespace memo_test {

// A memo whose key handlers the walk calls directly, as the message loop would. It is the
// data-aware memo, bound to a record only in the walk that posts; unbound it edits as the plain
// memo does.
class TWalkMemo : public TDBAdvMemo {
 public:
  using TDBAdvMemo::TDBAdvMemo;
  using TDBAdvMemo::KeyPress;
  using TDBAdvMemo::KeyDown;
  using TDBAdvMemo::MouseDown;
  using TDBAdvMemo::MouseUp;
};

// A program's checker correcting a word as it is ended by a space or a Tab, from the same table
// as the memos' word corrections (which it stands in for).
class TWalkChecker : public TAdvMemoChecker {
 public:
  TWalkChecker(TComponent* owner, const std::vector<std::pair<String, String>>& table)
      : TAdvMemoChecker(owner), FTable(table) {
    CheckMode = 3;
  }
  void CorrectWord(int, int, String& word) override {
    for (const auto& [from, to] : FTable)
      if (word == from) {
        word = to;
        return;
      }
  }

 private:
  std::vector<std::pair<String, String>> FTable;
};

// Raised by a program's OnChange handler in the walk.
class EWalkHandler : public Exception {
 public:
  using Exception::Exception;
};

// Two memos on a form of a headless session of their own that show one text source in turn, with
// the completion entries and word corrections the walk uses, and a view of the text that checks
// the document at the end of every operation. The session and its form are made once and reused
// run after run; the memos and the source are made afresh for every run (Renew), so that nothing
// a run leaves on them (a limit, a scroll, a popup, a drag or a replay cut short by a failure)
// reaches the next.
class TUndoWalkViews : private IMemoDocumentView {
 public:
  TUndoWalkViews() {
    Notes.AddRow({TScriptedDataSet::Cell(int32_t{1}), TScriptedDataSet::Null()});
    NotesSource.SetDataSet(&Notes);
    Build();
  }
  ~TUndoWalkViews() override {
    TearDown();
    delete Form;
    std::remove(SavedFile().c_str());
  }
  TUndoWalkViews(const TUndoWalkViews&) = delete;
  TUndoWalkViews& operator=(const TUndoWalkViews&) = delete;

  // New memos and source in place of the old.
  void Renew() {
    TearDown();
    Build();
  }

  // The words the memos correct as they are ended, and what they become.
  static const std::vector<std::pair<String, String>>& Corrections() {
    static const std::vector<std::pair<String, String>> table = {
        {u"x", u"ж\U0001F600"}, {u"аж", u"x"}, {u"ж", u""}};
    return table;
  }
  // Where a save writes the text.
  static std::string SavedFile() { return "/tmp/memo_undo_walk_" + std::to_string(getpid()) + ".txt"; }

  TMemoDocument& Document() const { return *Source->Document(); }
  TWalkMemo* Attached() const { return Source->Memo() == Memos[1] ? Memos[1] : Memos[0]; }
  TWalkMemo* Other() const { return Attached() == Memos[0] ? Memos[1] : Memos[0]; }
  // Runs the session's loop until its script has no step left and no message waits.
  void RunScript() {
    for (;;) {
      Application->ProcessMessages();
      if (Session.Headless().StepsLeft() == 0) return;
      WaitMessage();
    }
  }

  THeadlessUiSession Session;
  // The record the first memo edits in the walk that posts: one note.
  TScriptedDataSet Notes{nullptr, {{u"id", ftInteger}, {u"note", ftWideMemo}}};
  TDataSource NotesSource{nullptr};
  TForm* Form = nullptr;
  TAdvMemoSource* Source = nullptr;
  TWalkMemo* Memos[2] = {};
  // Heard at every broken invariant, and at every change the memos announce.
  std::function<void(const std::string&)> OnFault;
  std::function<void()> OnTextChange;
  // The undo list's notices (OnUndoChange of the memos) heard so far.
  int UndoChanges = 0;

 private:
  // The form is made once: it is the application's main form, which other forms (the memos'
  // popups) are owned by, and the application keeps no word of its going.
  void Build() {
    if (!Form) {
      Application->CreateForm(Form);
      Form->SetBounds(0, 0, 640, 400);
      Form->Show();
    }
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
      for (const auto& [from, to] : Corrections()) {
        olds->Add(from);
        news->Add(to);
      }
      memo->OnChange = [this](TObject*) {
        if (OnTextChange) OnTextChange();
      };
      // The memo's selection dragged onto the memo itself goes through the drop target.
      memo->SetOleDropTarget({odtText});
    }
    Memos[0]->SetMemoSource(Source);
    Source->Document()->AddView(this);
    UndoChanges = 0;
  }
  // The memos and the source go; the form stays.
  void TearDown() {
    Source->Document()->RemoveView(this);
    delete Memos[0];
    delete Memos[1];
    delete Source;
    Source = nullptr;
    Memos[0] = Memos[1] = nullptr;
    // (Messages left for the memos' windows go with them.)
    Application->ProcessMessages();
  }
  void DocumentChanged(const TDocumentChange&) override {
    if (!OnFault) return;
    for (const std::string& f : DocumentFaults(Document())) OnFault(f);
  }
  void UndoChanged(bool, bool) override { ++UndoChanges; }
};

class TUndoModelRun {
 public:
  // pick(lo, hi): a number in lo..hi; fail(message): a broken rule (the run stops).
  TUndoModelRun(TUndoWalkViews& views, std::function<int(int, int)> pick,
                std::function<void(const std::string&)> fail)
      : FViews((views.Renew(), views)), FDoc(views.Document()), FPick(std::move(pick)), FFail(std::move(fail)) {
    FViews.OnFault = [this](const std::string& fault) { Fail(fault + " after an operation of step " + std::to_string(FStep)); };
    FViews.OnTextChange = [this] { Changed(); };
  }
  ~TUndoModelRun() {
    FViews.OnFault = nullptr;
    FViews.OnTextChange = nullptr;
  }
  TUndoModelRun(const TUndoModelRun&) = delete;
  TUndoModelRun& operator=(const TUndoModelRun&) = delete;

  // A shorter undo list, so that short walks drop their oldest steps too.
  void LimitUndo(int records) {
    FUndoLimit = records;
    FLimitGiven = true;
  }
  // The first sixteen kinds of step only: typing and the keys, caret moves, saves, Undo and Redo.
  void KeysOnly() { FKeysOnly = true; }
  // The whole walk: the list's limit drawn per run (1, 2, 3 or the default) and changed in it,
  // the memo's own Undo and Redo (keys, call or menu), drops between programs, a program's
  // OnChange that edits or raises. (Apart, so that the walks written down as choices keep their
  // meaning.)
  void FullWalk() { FFullWalk = true; }
  // The characters typed and pasted take "/" and "*" too, so that comments open and close, and
  // after every step and replay a lexer over the memo's text (its cached states kept in the
  // document) must find each row starting inside a comment exactly where the typed text has one
  // open there. (Apart, as the full walk is.)
  void Styled() { FStyled = true; }
  // The first memo shows a record's note: the run's text is loaded from the field, and a step
  // posts the record, after which the field must hold the text typed. (Apart, as the full walk is.)
  void DataAware() { FDataAware = true; }
  // A program's checker corrects the words as they are ended by a space or a Tab, in place of
  // the memos' own word corrections. (Apart, as the full walk is.)
  void Checked() { FChecked = true; }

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
    if (FChecked) {
      for (TWalkMemo* memo : FViews.Memos) {
        memo->AutoCorrect()->Active = false;
        // (Owned by its memo: it goes with it.)
        memo->SetMemoChecker(new TWalkChecker(memo, TUndoWalkViews::Corrections()));
      }
    }
    if (FStyled && !FStyler) {
      FStyler = std::make_unique<TSqlTestStyler>(nullptr);
      FLexer = std::make_unique<AdvMemo::TMemoLexer>(FStyler.get(), false, true);
    }
    String start;
    for (int i = Pick(0, 30); i > 0; --i) start += Pick(0, 6) == 0 ? String(u"\r\n") : Char();
    // A run that starts wrapped switches word wrap on and off; one that starts unwrapped stays so.
    FSwitchesWrap = Pick(0, 1) == 1;
    FDoc.SetWordWrap(FSwitchesWrap ? wwRightMargin : wwNone, FSwitchesWrap ? Pick(3, 12) : 0);
    if (FDataAware) {
      TScriptedDataSet& notes = FViews.Notes;
      if (!notes.Active()) notes.Open();
      if (notes.State() != dsBrowse) notes.Cancel();
      notes.Edit();
      notes.FieldByName(u"note")->SetAsString(start);
      notes.Post();
      FViews.Memos[0]->SetDataSource(&FViews.NotesSource);
      FViews.Memos[0]->SetDataField(u"note");
      if (Visible() != start) Fail("the data-aware memo shows [" + Shown(Visible()) + "], not its field's [" + Shown(start) + "]");
    } else {
      FDoc.Lines()->SetTextFromString(start);
    }
    FTyped = Visible();
    ForgetHistory();
    FCtx.AutoExpand = true;  // the memo's default
    // A run stops once its text has grown large: every step replays all steps twice, and a
    // smart tab on a wrapped line of blanks aligns to its own paragraph's blanks, so that a
    // run of them doubles the text each time.
    for (int step = 0; step < steps && !FFailed && FDoc.TextLength() <= kLargestText; ++step) {
      FStep = step;
      Step(step);
    }
    FHandler = 0;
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
    static const String chars[] = {u"а", u"ж", u"x", u" ", u" ", u"\U0001F600", u"/", u"*"};
    return chars[Pick(0, FStyled ? 7 : 5)];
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


  // The memo's text.
  String Visible() const { return FDoc.Text(); }
  // The walk's own account of the text the person typed, as lines: see FTyped.
  std::vector<String> TypedLines() const { return Split(FTyped); }
  // The text an action must leave, from the walk's own account: it becomes the account, and the
  // memo's text must be it.
  void ExpectTyped(const String& text, const std::string& what) {
    FTyped = text;
    FTypedSet = true;
    if (Visible() != text)
      Fail(what + " at step " + std::to_string(FStep) + " gave [" + Shown(Visible()) + "], not the text typed [" +
           Shown(text) + "]");
  }
  TTextPos CaretAt() const { return FDoc.ToTextPos(FCtx.State.Caret); }

  // What a step's action is to the person's history.
  enum class TKind { Nothing, Edit, Move, Save, Replay, Load, Limit, TakeOver };
  // Keys that go on a step when pressed where the one before left the caret.
  enum TRun { kNoRun, kTyping, kLines, kDeletes, kBackspaces };
  struct TAction {
    TAction(TKind kind = TKind::Nothing, TRun run = kNoRun, bool always = false, bool caret = false)
        : Kind(kind), Run(run), Always(always), Caret(caret) {}
    TKind Kind = TKind::Nothing;
    TRun Run = kNoRun;
    // A key that types: a step even when the text a user sees stays (a character over itself).
    bool Always = false;
    // The step's carets are the person's: an Undo puts the caret back where it began, a Redo
    // where it ended.
    bool Caret = false;
    // The text once the word the key ends is corrected, when it is; after the key's own edit
    // (a Tab, whose character comes after it), the text and caret that edit left.
    std::optional<String> Corrected;
    std::optional<String> KeyText;
    TTextPos KeyCaret;
    // A character typed over another.
    bool Over = false;
    // A key that starts a step of its own, though typing after it goes on with it.
    bool JoinsNone = false;
  };

  void Step(int step) {
    Settings();
    TEditContext& ctx = FCtx;
    ctx.State.Collapse();
    FAction = {};
    FProgramEdits.clear();
    FInMemoAction = false;
    FTypedSet = false;
    if (Visible() != FTyped)
      Fail("the text [" + Shown(Visible()) + "] is not the text typed [" + Shown(FTyped) + "] before step " +
           std::to_string(step));
    const String visibleBefore = Visible();
    FTextBefore = FDoc.Text();
    const TTextPos caretBefore = CaretAt();
    const int last = FKeysOnly ? 15 : 31;
    int choice = Pick(0, last + (FFullWalk ? 6 : 0) + (FDataAware ? 1 : 0));
    if (choice > last) choice = 32 + choice - last - 1;
    // A program's OnChange edits or raises at the first change a memo announces in the step.
    FHandler = FFullWalk && Pick(0, 5) == 0 ? Pick(1, 3) : 0;
    std::string name;
    try {
      name = Act(choice);
    } catch (const EWalkHandler&) {
      name = "step " + std::to_string(choice) + " whose OnChange raised";
      TakeCaret(FViews.Attached());
    }
    FHandler = 0;
    FInMemoAction = false;
    ctx.State.Collapse();
    // An action the walk has no expectation for (a completion, a drop, a program's edit, most
    // of them under word wrap) gives the account the memo's text.
    if (!FTypedSet) FTyped = Visible();
    ModelAfterAction(visibleBefore, caretBefore, name);
    const TAdvUndoList& undo = FDoc.UndoList();
    FLog.push_back(std::to_string(step) + " " + name + " -> [" + Shown(FDoc.Text()) + "] caret " +
                   std::to_string(ctx.State.Caret.X) + "," + std::to_string(ctx.State.Caret.Y) + " undo " +
                   std::to_string(undo.Pos) + "/" + std::to_string(undo.Count()) + " wrap " +
                   std::to_string(FDoc.WrapWidth()) + (ctx.TrimTrailingSpaces ? " trim" : "") +
                   (ctx.AutoIndent ? " indent" : "") + (ctx.State.OverwriteMode ? " overwrite" : "") +
                   (ctx.AutoExpand ? " expand" : "") + (ctx.UndoLineByLine ? " by line" : "") +
                   (FViews.Attached() == FViews.Memos[1] ? " second memo" : "") + " steps " +
                   std::to_string(FDone.size()) + "/" + std::to_string(FUndone.size()) +
                   (FKept.empty() ? "" : " kept " + std::to_string(FKept.size())));
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after step " + std::to_string(step));
    CheckWholeCharacters(step);
    CheckComments("after step " + std::to_string(step));
    CheckViews(step);
    CheckModel("after step " + std::to_string(step));
    // The check's replays may take a padding's blanks back, which with word wrap moves the rows
    // after them: the caret keeps its place in the text.
    const TTextPos caretAt = CaretAt();
    CheckUndoAndRedo(step);
    ctx.State.Caret = FDoc.ToDisplayPos(caretAt);
    ctx.State.Collapse();
  }

  std::string Act(int choice) {
    TEditContext& ctx = FCtx;
    switch (choice) {
      case 0: case 1: case 2: case 3:
        return TypeKey(Char());
      case 4: {
        FAction = {TKind::Edit, ctx.UndoLineByLine ? kLines : kTyping, true, true};
        const std::optional<TExpected> expected = Entered();
        // An Enter that takes blanks away starts a step of its own, as a smart Tab does: the
        // blanks ending the line after the caret (on the paragraph's last row: a row's end
        // under word wrap is no line's end), or with AutoIndent those after the caret, which
        // would start the line going down.
        FAction.JoinsNone = TakesBlanksAtEnter();
        TWalkMemo* memo = Synced();
        FAction.Corrected = CorrectedBy(memo);
        if (FAction.Corrected) FHandler = 0;
        Press(memo, VK_RETURN, {}, u'\r');
        TakeCaret(memo);
        if (expected && !FAction.Corrected) Expect(*expected, FStep, "Enter");
        return "Enter";
      }
      case 5: {
        // With smart tabs a Backspace in a line's leading blanks unindents: a step of its own,
        // no character deleted.
        FAction = {TKind::Edit, Unindents() ? kNoRun : kBackspaces, false, true};
        const std::optional<TExpected> expected = CharDeleted(true);
        TWalkMemo* memo = Synced();
        Press(memo, VK_BACK, {}, u'\b');
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "Backspace");
        return "Backspace";
      }
      case 6: {
        FAction = {TKind::Edit, kDeletes, false, true};
        const std::optional<TExpected> expected = CharDeleted(false);
        TWalkMemo* memo = Synced();
        Press(memo, VK_DELETE, {});
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "Delete");
        return "Delete";
      }
      case 7: {
        ctx.SmartTabs = Pick(0, 1) == 1;
        // A smart tab may unindent nothing and a Tab in overwrite mode may only move the caret.
        // The Tab goes in at the key, the word at the caret is corrected at its character.
        // (In overwrite mode the blanks go in at the line's end, not at the caret.)
        // A smart tab that takes the blanks ending the line after the caret away first is a step
        // of its own, and so is a Tab in overwrite mode that puts its blanks at the line's end,
        // away from the caret; one that only puts blanks in at the caret goes on with the typing
        // before it. Typing after the Tab goes on with it either way. Both are seen in the text:
        // it grew by less than the caret moved.
        FAction = {TKind::Edit, kTyping, false, !ctx.State.OverwriteMode};
        FHandler = 0;
        // A plain Tab in insert mode puts the tab's blanks in at the caret (those up to a caret
        // in virtual space first), as a typed character goes in.
        const std::optional<TExpected> expected =
            ctx.SmartTabs || ctx.State.OverwriteMode
                ? std::nullopt
                : std::optional(Inserted(String(static_cast<size_t>(FViews.Attached()->TabSize()), u' ')));
        const int lengthBefore = static_cast<int>(FDoc.Text().size());
        const TTextPos caretBefore = CaretAt();
        TWalkMemo* memo = Synced();
        Press(memo, VK_TAB, {});
        TakeCaret(memo);
        const TTextPos caretAfter = CaretAt();
        FAction.JoinsNone = caretAfter.Y == caretBefore.Y &&
                            lengthBefore + (caretAfter.X - caretBefore.X) > static_cast<int>(FDoc.Text().size());
        FAction.KeyText = Visible();
        FAction.KeyCaret = caretAfter;
        FAction.Corrected = CorrectedBy(memo, u"\t");
        char16_t tab = u'\t';
        memo->KeyPress(tab);
        TakeCaret(memo);
        if (expected && !FAction.Corrected) Expect(*expected, FStep, "Tab");
        return ctx.SmartTabs ? "Tab (smart)" : "Tab";
      }
      case 8: {
        const String text = Pasted();
        FAction = {TKind::Edit, kNoRun, false, true};
        // (Under word wrap too: the caret stands in the text of its row, or past the end of a
        // paragraph's last row.)
        const std::optional<TExpected> expected =
            ctx.State.OverwriteMode ? std::nullopt : std::optional(Inserted(text));
        TWalkMemo* memo = Synced();
        Clipboard()->SetAsText(text);
        Press(memo, 'V', TShiftState() << ssCtrl, 22);
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "Ctrl+V of [" + Shown(text) + "]");
        return "Ctrl+V [" + Shown(text) + "]";
      }
      case 9: {
        FAction = {TKind::Edit};
        ctx.State.SelStart = SomePlace();
        const String expected = SelectionDeleted(ctx.State.SelStart, ctx.State.Caret);
        ctx.State = FDoc.DeleteSelection(ctx);
        Expect({expected, 0}, FStep, "a selection deleted", false);
        return "delete selection";
      }
      case 10: {
        // Recorded also when it moves no blank (a line without any to take away).
        FAction = {TKind::Edit, kNoRun, true};
        int a = Pick(0, FDoc.Count() - 1), b = Pick(0, FDoc.Count() - 1);
        const int count = Pick(-3, 3);
        const std::optional<String> expected = FFullWalk ? Indented(a, b, count) : std::nullopt;
        ctx.State = FDoc.IndentLines(ctx, a, b, true, count);
        if (expected) Expect({*expected, 0}, FStep, "indenting by " + std::to_string(count), false);
        return "indent " + std::to_string(a) + ".." + std::to_string(b) + " by " + std::to_string(count);
      }
      case 11: case 12:
        FAction = {TKind::Move};
        return ClickCaret();
      case 13: case 14: {
        const bool undo = choice == 13;
        std::string name = undo ? "Ctrl+Z" : "Ctrl+Y";
        TWalkMemo* memo = Synced();
        Replayed(undo, [&] { Press(memo, undo ? 'Z' : 'Y', TShiftState() << ssCtrl); }, name);
        TakeCaret(memo);
        if (Pick(0, 1) == 1) {
          // The caret moved right after the replay: a step of its own.
          const String visible = Visible();
          FTextBefore = FDoc.Text();
          const TTextPos caret = CaretAt();
          FAction = {TKind::Move};
          name += ", " + ClickCaret();
          ModelAfterAction(visible, caret, name);
        }
        FAction = {TKind::Replay};
        return name;
      }
      case 15:
        return Save();
      default:
        return RouteStep(choice);
    }
  }

  // The steps besides the first sixteen: the other routes into the text. Each returns its name.
  std::string RouteStep(int choice) {
    TEditContext& ctx = FCtx;
    switch (choice) {
      case 16: {
        // Ctrl+Backspace deletes back to the word's start as so many Backspaces would: it goes
        // on a run of them.
        FAction = {TKind::Edit, kBackspaces, false, true};
        const std::optional<TExpected> expected = WordDeleted();
        TWalkMemo* memo = Synced();
        Press(memo, VK_BACK, TShiftState() << ssCtrl, 127);
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "Ctrl+Backspace");
        return "Ctrl+Backspace";
      }
      case 17: {
        // Recorded also on an empty text.
        FAction = {TKind::Edit, kNoRun, true};
        const std::optional<String> expected = FFullWalk && !FDoc.WrapActive() ? LineDeleted() : std::nullopt;
        TWalkMemo* memo = Synced();
        memo->DeleteLine();
        TakeCaret(memo);
        if (expected) Expect({*expected, 0}, FStep, "DeleteLine", false);
        return "DeleteLine";
      }
      case 18: {
        // A block cut with Shift+Delete over the rows a person sees (under word wrap too): the
        // clipboard takes each row's columns, whole characters, and the text loses them.
        FAction = {TKind::Edit};
        const int top = Pick(0, std::max(FDoc.Count() - 1, 0)), bottom = Pick(top, std::max(FDoc.Count() - 1, 0));
        const int left = Pick(0, 6);
        const TBlockRect rect{left, top, left + Pick(1, 4), bottom};
        const std::string name =
            "block cut " + std::to_string(left) + ".." + std::to_string(rect.Right) + "," + std::to_string(top) + ".." +
            std::to_string(bottom);
        const std::optional<String> expected = FFullWalk ? BlockDeleted(rect) : std::nullopt;
        const String copied = BlockCopied(rect);
        TWalkMemo* memo = Synced();
        memo->SetSelectionMode(smBlock);
        TCaretState block = memo->CaretState();
        block.BlockRect = rect;
        memo->ApplyCaretState(block);
        Clipboard()->SetAsText(u"-");
        bool raised = false;
        try {
          Press(memo, VK_DELETE, TShiftState() << ssShift);
        } catch (const EWalkHandler&) {
          raised = true;
        }
        memo->SetSelectionMode(smText);
        TakeCaret(memo);
        if (FDoc.Count() > 0 && Clipboard()->AsText() != copied)
          Fail(name + " at step " + std::to_string(FStep) + " put [" + Shown(Clipboard()->AsText()) +
               "] on the clipboard, not [" + Shown(copied) + "]");
        if (expected) Expect({*expected, 0}, FStep, name, false);
        if (raised) throw EWalkHandler(u"The member list is locked");
        return name;
      }
      case 19: {
        // Recorded also when its rows put nothing in (a row with no text).
        FAction = {TKind::Edit, kNoRun, true};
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
      case 20: case 34:
        // (34: the drop through the drop target, a step of the whole walk.)
        FAction = {TKind::Edit};
        return DragSelection(choice == 34);
      case 21:
        return CorrectedWord();
      case 22:
        FAction = {TKind::Edit};
        return AcceptCompletion();
      case 23: {
        FAction = {TKind::Edit};
        TWalkMemo* memo = Synced();
        const TMemoPos at = SomePlace();
        // A column past the line's end, or one inside it (never between a pair's halves).
        const int length = FDoc.Count() ? FDoc.LineLength(at.Y) : 0;
        const int x = at.X + (at.X == length && Pick(0, 3) == 0 ? Pick(1, kPastTheEnd) : 0);
        const String text = Pasted();
        // (Under word wrap a row's end is not a line's end: no expectation there.)
        FCtx.State.Caret = {x, at.Y};
        const std::optional<TExpected> expected = FDoc.WrapActive() ? std::nullopt : std::optional(Inserted(text, true));
        memo->InsertTextAt(text, x, at.Y);
        TakeCaret(memo);
        if (expected) Expect(*expected, FStep, "InsertTextAt", false);
        return "InsertTextAt " + std::to_string(x) + "," + std::to_string(at.Y) + " [" + Shown(text) + "]";
      }
      case 24: case 25: case 26: case 27: case 28:
        // A line added, inserted or deleted is a step also where the text shows alike (an empty
        // line); the lines cleared or one set to its own text only when they were there.
        FAction = {TKind::Edit, kNoRun, choice <= 26 || (choice == 28 && FDoc.Count() > 0)};
        return ProgramLines(choice);
      case 32: case 33:
        return MemoUndoOrRedo(choice == 32);
      case 35:
        return ChangeLimit();
      case 36:
        FAction = {TKind::Move};
        return NavigationKey();
      case 37:
        return TypeKey(Char());
      case 38:
        return PostRecord();
      default:
        return OtherMemo(choice);
    }
  }

  // A key as the message loop hands it over: the key, then the character it types, if any (a
  // character beyond the basic plane in two halves).
  void Press(TWalkMemo* memo, WORD key, TShiftState shift, char16_t typed = 0) {
    WORD k = key;
    memo->KeyDown(k, shift);
    if (typed == 0) return;
    char16_t c = typed;
    memo->KeyPress(c);
  }
  // Whether Backspace at the walk's caret unindents: smart tabs, and only blanks left of the
  // caret on its row. (Without AutoExpand a caret a block delete left past the row's end stands
  // at its end.)
  bool Unindents() const {
    if (!FCtx.SmartTabs || FDoc.Count() == 0) return false;
    const int y = std::clamp(FCtx.State.Caret.Y, 0, FDoc.Count() - 1);
    const String row = FDoc.Line(y);
    const int x = FCtx.AutoExpand ? FCtx.State.Caret.X : std::min(FCtx.State.Caret.X, static_cast<int>(row.size()));
    return x > 0 && x <= static_cast<int>(row.size()) &&
           row.find_first_not_of(u' ') >= static_cast<size_t>(x);
  }
  // Whether Enter at the walk's caret takes blanks away before it breaks the line.
  bool TakesBlanksAtEnter() const {
    if (FDoc.Count() == 0) return false;
    const int y = std::clamp(FCtx.State.Caret.Y, 0, FDoc.Count() - 1);
    const String row = FDoc.Line(y);
    const int x = std::clamp(FCtx.State.Caret.X, 0, static_cast<int>(row.size()));
    const bool lastRow = !(y + 1 < FDoc.Count() && FDoc.IsContinuation(y + 1));
    if (lastRow && static_cast<int>(row.size()) > x && IsBlank(row.back())) return true;
    const String text = FDoc.Text();
    const auto at = static_cast<size_t>(FDoc.PosToOffset(x, y));
    return FCtx.AutoIndent && at < text.size() && text[at] == u' ';
  }
  // A character key: a step even when it leaves the text as it was; one typed over another
  // leaves the caret at it for a Redo and goes on no run.
  void Typing() {
    const TEditContext& ctx = FCtx;
    FAction = {TKind::Edit, kTyping, true, true};
    FAction.Over = ctx.State.OverwriteMode && FDoc.Count() > 0 && ctx.State.Caret.Y < FDoc.Count() &&
                   ctx.State.Caret.X < FDoc.LineLength(ctx.State.Caret.Y);
    if (FAction.Over) FAction.Run = kNoRun;
  }
  // A character that ends a word the memo corrects goes in at the caret's place in the corrected
  // text: in overwrite mode it types over a character only where the text has one there.
  void TypedAfterCorrection() {
    if (!FAction.Corrected || !FCorrectedOnCharacter) return;
    FAction.Over = FCtx.State.OverwriteMode && *FCorrectedOnCharacter;
    FAction.Run = FAction.Over ? kNoRun : kTyping;
  }
  // A character typed on the memo's keyboard.
  std::string TypeKey(const String& ch) {
    TEditContext& ctx = FCtx;
    Typing();
    // In insert mode the character goes in at the caret, the blanks up to a caret in virtual space
    // first; in overwrite mode it takes the place of the character at the caret, where there is one.
    const std::optional<TExpected> expected = ctx.State.OverwriteMode ? Overtyped(ch) : std::optional(Inserted(ch));
    TWalkMemo* memo = Synced();
    FAction.Corrected = CorrectedBy(memo, ch);
    TypedAfterCorrection();
    if (FAction.Corrected) FHandler = 0;
    WORD key = ch == u" " ? VK_SPACE : 'A';
    memo->KeyDown(key, {});
    for (char16_t unit : ch) {
      char16_t c = unit;
      memo->KeyPress(c);
    }
    TakeCaret(memo);
    if (expected && !FAction.Corrected) Expect(*expected, FStep, "typing [" + Shown(ch) + "]");
    if (FAction.Corrected && FCorrectedTyped) Expect(*FCorrectedTyped, FStep, "typing [" + Shown(ch) + "] after the correction");
    return "type [" + Shown(ch) + "]";
  }
  // The text once the memo corrects the word a key ends, from the memo's table of corrections:
  // the word around the caret between delimiters (with a program's checker: the word before the
  // caret, ended by a space or a Tab), replaced by its correction. None when the key ends no word
  // or the word has none. Also the text and caret once a typed key then goes in (FCorrectedTyped;
  // without word wrap).
  std::optional<String> CorrectedBy(TWalkMemo* memo, const String& key = u"\r") {
    FCorrectedOnCharacter.reset();
    FCorrectedTyped.reset();
    const String ends = FChecked ? u"\t " : u"\t\r (,.=";
    if (key.size() != 1 || ends.find(key[0]) == String::npos || FDoc.Count() == 0) return std::nullopt;
    const TMemoPos caret = FCtx.State.Caret;
    if (caret.Y < 0 || caret.Y >= FDoc.Count()) return std::nullopt;
    const String line = FDoc.Line(caret.Y);
    const int length = static_cast<int>(line.size());
    // A caret past the line's end ends the line's last word: nothing but empty columns stands
    // between them.
    const int x = std::min(caret.X, length);
    auto breaks = [&](char16_t c) { return FChecked ? TMemoDocument::IsWordBreak(c) : memo->IsDelimiter(c); };
    int start = x, end = x;
    while (start > 0 && !breaks(line[static_cast<size_t>(start - 1)])) --start;
    while (!FChecked && end < length && !breaks(line[static_cast<size_t>(end)])) ++end;
    const String word = line.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (word.empty()) return std::nullopt;
    for (const auto& [from, to] : TUndoWalkViews::Corrections()) {
      if (from != word) continue;
      // The memo's text as the key found it (a Tab's blanks went in first): a caret past the
      // line's end stands in empty space, which the correction leaves as it is.
      std::vector<String> lines = Split(Visible());
      // The word by its line and column in the text (a paragraph's under word wrap).
      const TTextPos wordAt = FDoc.ToTextPos({start, caret.Y});
      if (wordAt.Y >= static_cast<int>(lines.size())) return std::nullopt;
      String& wordLine = lines[static_cast<size_t>(wordAt.Y)];
      if (wordLine.size() < static_cast<size_t>(wordAt.X) + word.size()) return std::nullopt;
      wordLine.replace(static_cast<size_t>(wordAt.X), word.size(), to);
      // The key then goes in before the replacement when the caret stood at the word's start,
      // else after it; a character of the line may stand there.
      const size_t at = static_cast<size_t>(wordAt.X) + (x <= start ? 0 : to.size());
      FCorrectedOnCharacter = at < wordLine.size();
      const String corrected = Joined(lines);
      // The key typed: at the place after the word, or as far past the line's end as the caret
      // stood (the empty columns there go in with it, none of them before).
      if (!FDoc.WrapActive()) {
        String typed = wordLine;
        const int column = static_cast<int>(at);
        int endAt = column + 1;
        if (FCtx.AutoExpand && caret.X > length) {
          typed += String(static_cast<size_t>(caret.X - length), u' ') + key;
          endAt = static_cast<int>(typed.size());
        } else if (FCtx.State.OverwriteMode && column < static_cast<int>(typed.size())) {
          const int n = column + 1 < static_cast<int>(typed.size()) && IsHighSurrogate(typed[at]) ? 2 : 1;
          typed.replace(at, static_cast<size_t>(n), key);
        } else {
          typed.insert(at, key);
        }
        wordLine = typed;
        FCorrectedTyped = TExpected{Joined(lines), OffsetOf(lines, wordAt.Y, endAt)};
      }
      return corrected;
    }
    return std::nullopt;
  }

  // A click on a cell of the memo (scrolled so that the cell shows), as the mouse gives it: on
  // another line or on this one, also past a line's end. The line left behind loses its blanks;
  // with AutoExpand a column past the end of the line reached pads it.
  std::string ClickCaret() {
    const int y = Pick(0, std::max(FDoc.Count() - 1, 0));
    const int length = FDoc.Count() ? FDoc.LineLength(y) : 0;
    int x = Pick(0, length + kPastTheEnd);
    if (x > 0 && x < length && IsLowSurrogate(FDoc.Line(y)[static_cast<size_t>(x)])) --x;
    MoveCaret(x, y);
    return "click " + std::to_string(x) + "," + std::to_string(y);
  }
  void Click(TWalkMemo* memo, int x, int y) {
    ScrollTo(memo, y, x);
    const TRect cell = memo->CellRect(x - memo->LeftCol(), y - memo->TopLine());
    const int px = cell.Left + 1, py = (cell.Top + cell.Bottom) / 2;
    memo->MouseDown(mbLeft, {}, px, py);
    memo->MouseUp(mbLeft, {}, px, py);
  }
  // The memo scrolled, as a person scrolls it, so that a line and a column show (a scroll where
  // they show already could move the caret of a short text).
  static void ScrollTo(TWalkMemo* memo, int line, int column) {
    if (line < memo->TopLine() || line > memo->TopLine() + memo->VisibleRows() - 2) memo->SetTopLine(line);
    if (column < memo->LeftCol() || column > memo->LeftCol() + memo->VisibleCols() - 2)
      memo->SetLeftCol(std::max(column - memo->VisibleCols() / 2, 0));
  }
  // Up, Down, Left, Right, Home, End, Ctrl+Home, Ctrl+End, Ctrl+Left or Ctrl+Right on the memo.
  std::string NavigationKey() {
    static const struct {
      WORD Key;
      bool Ctrl;
      const char* Name;
    } keys[] = {{VK_UP, false, "Up"},     {VK_DOWN, false, "Down"}, {VK_LEFT, false, "Left"},
                {VK_RIGHT, false, "Right"}, {VK_HOME, false, "Home"}, {VK_END, false, "End"},
                {VK_HOME, true, "Ctrl+Home"}, {VK_END, true, "Ctrl+End"},
                {VK_LEFT, true, "Ctrl+Left"}, {VK_RIGHT, true, "Ctrl+Right"}};
    const auto& key = keys[Pick(0, 9)];
    const int oldY = FCtx.State.Caret.Y;
    const int paragraph = FDoc.Count() ? FDoc.ToTextPos({0, std::min(oldY, FDoc.Count() - 1)}).Y : 0;
    const bool wrapped = FDoc.WrapActive();
    const bool trimmable = FCtx.TrimTrailingSpaces && oldY < FDoc.Count() &&
                           !(oldY + 1 < FDoc.Count() && FDoc.IsContinuation(oldY + 1));
    TWalkMemo* memo = Synced();
    Press(memo, key.Key, key.Ctrl ? TShiftState() << ssCtrl : TShiftState());
    TakeCaret(memo);
    // A caret key changes no text; the line it leaves loses its trailing blanks (with trimming
    // on). (Under word wrap the rows the trim lays out again decide where the caret lands: the
    // account takes the memo's text.)
    if (wrapped) return key.Name;
    std::vector<String> lines = TypedLines();
    if (trimmable && FCtx.State.Caret.Y != oldY && paragraph < static_cast<int>(lines.size())) {
      String& line = lines[static_cast<size_t>(paragraph)];
      while (!line.empty() && IsBlank(line.back())) line.pop_back();
    }
    ExpectTyped(Joined(lines), key.Name);
    return key.Name;
  }

  // The text saved to a file: every line loses its trailing blanks and controls first, which is
  // a step when it took any a user sees; the gutter shows the lines marked changed as saved.
  std::string Save() {
    FAction = {TKind::Save};
    std::vector<String> lines = TypedLines();
    for (String& line : lines)
      while (!line.empty() && IsBlank(line.back())) line.pop_back();
    const String expected = Joined(lines);
    TWalkMemo* memo = Synced();
    memo->Lines()->SaveToFile(UTF8ToString(TUndoWalkViews::SavedFile()));
    TakeCaret(memo);
    if (FDoc.Count() > 0) ExpectTyped(expected, "saving");
    for (int i = 0; i < FDoc.Count(); ++i)
      if (const TLineProp* prop = FDoc.Lines()->GetLineProp(i); prop && prop->ModifiedState == 1)
        Fail("line " + std::to_string(i) + " still shows unsaved after the save at step " + std::to_string(FStep));
    return "save";
  }

  // The record posted, when a change put it into edit: the data-aware memo hands the field its
  // text, which must be the text typed (no blank a click or a caret key put past a line's end),
  // and shows the field's text again, with a new history.
  std::string PostRecord() {
    FAction = {TKind::Nothing};
    TScriptedDataSet& notes = FViews.Notes;
    if (FViews.Attached() != FViews.Memos[0]) return "post (the data-aware memo lent its text)";
    if (notes.State() != dsEdit) return "post (nothing edited)";
    FAction = {TKind::Load};
    notes.Post();
    const String posted = notes.FieldByName(u"note")->AsString();
    if (posted != FTyped)
      Fail("the post at step " + std::to_string(FStep) + " stored [" + Shown(posted) + "], not the text typed [" +
           Shown(FTyped) + "]");
    TakeCaret(FViews.Memos[0]);
    return "post";
  }

  // The undo list's limit set on the memo: a new limit starts the history afresh (values out of
  // range become 1 or 100); the same limit keeps it.
  std::string ChangeLimit() {
    static const int limits[] = {1, 2, 3, 100, 0, 250};
    const int value = limits[Pick(0, 5)];
    const int limit = std::clamp(value, 1, 100);
    FViews.Attached()->SetUndoLimit(value);
    if (FViews.Attached()->UndoLimit() != limit)
      Fail("the limit set to " + std::to_string(value) + " is " + std::to_string(FViews.Attached()->UndoLimit()) +
           ", not " + std::to_string(limit));
    FAction = {TKind::Nothing};
    if (limit != FUndoLimit) {
      FUndoLimit = limit;
      FAction = {TKind::Limit};
    }
    return "undo limit set to " + std::to_string(value);
  }

  // A program's OnChange handler, at the first change a memo announces in a step that the
  // person made on the memo: it adds a line, inserts one at the top, or raises.
  void Changed() {
    ++FChanges;
    if (!FHandler || !FInMemoAction || FInHandler || FAction.Kind != TKind::Edit) return;
    const int what = FHandler;
    FHandler = 0;
    if (what == 3) throw EWalkHandler(u"The member list is locked");
    FInHandler = true;
    const String mid = Visible();
    VUvuVireDedurur* lines = FViews.Attached()->Lines();
    if (what == 1)
      lines->Add(u"ж");
    else
      lines->Insert(0, u"x");
    FInHandler = false;
    FProgramEdits.push_back({mid, Visible()});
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
    FInMemoAction = true;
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


  // A selection dragged with the mouse to another place in the memo (with Ctrl, copied): by the
  // memo's own drag, or by a drag between programs that the memo starts and that ends on the
  // memo itself (when both the pressed cell and the drop's show, and the selection has a
  // character to press on inside it).
  std::string DragSelection(bool ole) {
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
    const TMemoPos first = std::min(ctx.State.SelStart, ctx.State.SelEnd);
    const TMemoPos end = std::max(ctx.State.SelStart, ctx.State.SelEnd);
    // The press goes on the cell right of the selection's first character, inside it.
    const int firstLength = first.Y < FDoc.Count() ? FDoc.LineLength(first.Y) : 0;
    const int press = first.X + (first.X < firstLength &&
                                         IsHighSurrogate(FDoc.Line(first.Y)[static_cast<size_t>(first.X)])
                                     ? 2
                                     : 1);
    const int top = std::min(first.Y, y);
    ole = ole && press < firstLength && (end.Y > first.Y || press < end.X) && press < memo->VisibleCols() - 1 &&
          x < memo->VisibleCols() - 1 && std::max(end.Y, y) - top < memo->VisibleRows() - 1;
    bool raised = false;
    const std::string name = std::string(ole ? "drag between programs, " : "drag, ") + (copy ? "copy" : "move") +
                             " of " + std::to_string(ctx.State.SelStart.X) + "," +
                             std::to_string(ctx.State.SelStart.Y) + ".." + std::to_string(ctx.State.Caret.X) + "," +
                             std::to_string(ctx.State.Caret.Y) + " to " + std::to_string(x) + "," + std::to_string(y);
    std::pair<int, int> droppedLines{-1, -1};
    const std::optional<String> expected =
        FFullWalk && !FDoc.WrapActive()
            ? std::optional(Dropped(memo->SelStart(), memo->SelLength(), first, end, x, y, copy, &droppedLines))
            : std::nullopt;
    // A drop that moves or copies text is a step even where the text reads as before (a blank
    // moved among blanks), as a character typed over itself is.
    FAction.Always = memo->SelLength() > 0 && FDoc.Count() > 0 && (copy || !OnSelection(first, end, x, y));
    if (ole) {
      // Both the press and the drop on the screen: the rows between fit, so that the top one at
      // the top shows the lowest too (scrolling the lowest to the top would hide the other).
      ScrollTo(memo, top, 0);
      if (std::max(end.Y, y) > memo->TopLine() + memo->VisibleRows() - 2) memo->SetTopLine(top);
      auto screen = [&](int column, int row) {
        const TRect r = memo->CellRect(column, row - memo->TopLine());
        return memo->ClientToScreen({r.Left + 1, (r.Top + r.Bottom) / 2});
      };
      const TPoint from = screen(press, first.Y), to = screen(x, y);
      memo->OleDropSource = true;
      memo->SetFocus();
      // An OnChange that raises in a drop between programs goes to the application's handler,
      // after the drop is whole.
      const TExceptionEvent handler = Application->OnException;
      Application->OnException = [&raised](TObject*, const Exception& e) {
        if (dynamic_cast<const EWalkHandler*>(&e)) raised = true;
      };
      THeadlessBackEnd& script = FViews.Session.Headless();
      script.AdvanceBy(2000);  // no double click with a press before
      script.Then([=] {
        if (copy) InjectKey(VK_CONTROL, true);
        InjectMouseMove(from);
        InjectMouseButton(TMouseButtonId::Left, true, from);
        InjectMouseMove({from.X + 6, from.Y});
      });
      script.Then([=] {
        InjectMouseMove(to);
        InjectMouseMove(to);
        InjectMouseButton(TMouseButtonId::Left, false, to);
        if (copy) InjectKey(VK_CONTROL, false);
      });
      FViews.RunScript();
      Application->OnException = handler;
      memo->OleDropSource = false;
    } else {
      // An OnChange that raises finds the move whole: the text in its new place only.
      try {
        memo->DropSelectionAt(x, y, copy);
      } catch (const EWalkHandler&) {
        raised = true;
      }
    }
    TakeCaret(memo);
    if (expected && FProgramEdits.empty() && FDoc.Text() != *expected)
      Fail(name + " at step " + std::to_string(FStep) + " gave [" + Shown(FDoc.Text()) + "], not [" +
           Shown(*expected) + "]" + (raised ? " (OnChange raised)" : ""));
    // A drop that put text in marks a line of the dropped text as changed, as a key marks its
    // line, also where OnChange raised. (Without word wrap: which rows of a wrapped paragraph bear
    // the mark is the gutter's matter.)
    if (expected && !FFailed && FProgramEdits.empty() && droppedLines.first >= 0 && FDoc.Text() != FTextBefore) {
      bool marked = false;
      for (int line = droppedLines.first; line <= droppedLines.second && line < FDoc.Count(); ++line)
        if (const TLineProp* prop = FDoc.Lines()->GetLineProp(line); prop && prop->ModifiedState == 1) marked = true;
      if (!marked)
        Fail(name + " at step " + std::to_string(FStep) + " left lines " + std::to_string(droppedLines.first) + ".." +
             std::to_string(droppedLines.second) + " of the dropped text unmarked in the gutter" +
             (raised ? " (OnChange raised)" : ""));
    }
    if (raised && !ole) throw EWalkHandler(u"The member list is locked");
    return name;
  }

  // Whether a drop at a cell lands on the dragged selection itself (its first and last cells
  // given): between them in reading order, the empty columns past the ends of the lines inside it
  // included. A move there changes nothing. Past the end of a wrapped paragraph's row that the
  // paragraph goes on from there is no empty column: the cell is that row's end, which is the
  // next row's start (and the start of a row that goes on from the row above is that row's end).
  bool OnSelection(TMemoPos first, TMemoPos end, int x, int y) const {
    if (y < 0 || y >= FDoc.Count()) return false;
    auto inside = [&](TMemoPos cell) { return !(cell < first) && !(end < cell); };
    if (y + 1 < FDoc.Count() && FDoc.IsContinuation(y + 1)) {
      // (That row's end is the next row's start: one place in the text.)
      x = std::min(x, FDoc.LineLength(y));
      if (x == FDoc.LineLength(y) && inside({0, y + 1})) return true;
    }
    if (x == 0 && y > 0 && FDoc.IsContinuation(y) && inside({FDoc.LineLength(y - 1), y - 1})) return true;
    return inside({x, y});
  }
  // The text a drop of the selection (from an offset, so many characters; its first and last
  // cells given) at a cell gives: the line padded up to a cell past its end, the text put in there
  // and, for a move, taken away where it was; a move onto the selection itself leaves all as it
  // was.
  // (droppedLines: the first and last line the dropped text stands on afterwards, when it moved.)
  String Dropped(int from, int length, TMemoPos first, TMemoPos end, int x, int y, bool copy,
                 std::pair<int, int>* droppedLines) const {
    const String before = FTyped;
    const String text = before.substr(static_cast<size_t>(from), static_cast<size_t>(length));
    if (text.empty() || (!copy && OnSelection(first, end, x, y))) return before;
    const std::vector<String> lines = TypedLines();
    const int lineLength = y < static_cast<int>(lines.size()) ? static_cast<int>(lines[static_cast<size_t>(y)].size()) : 0;
    const int at = OffsetOf(lines, std::min(y, static_cast<int>(lines.size()) - 1), std::min(x, lineLength));
    const String put = String(static_cast<size_t>(std::max(x - lineLength, 0)), u' ') + text;
    const int start = copy || at <= from ? at : at - length;
    auto lineOf = [](const String& in, int offset) {
      int line = 0;
      for (size_t i = in.find(u"\r\n"); i != String::npos && static_cast<int>(i) < offset; i = in.find(u"\r\n", i + 2)) ++line;
      return line;
    };
    String rest = before;
    if (copy) {
      rest.insert(static_cast<size_t>(at), put);
    } else if (at <= from) {
      rest.erase(static_cast<size_t>(from), static_cast<size_t>(length));
      rest.insert(static_cast<size_t>(at), put);
    } else {
      rest.insert(static_cast<size_t>(at), put);
      rest.erase(static_cast<size_t>(from), static_cast<size_t>(length));
    }
    *droppedLines = {lineOf(rest, start), lineOf(rest, start + static_cast<int>(put.size()))};
    return rest;
  }


  // A word ended by a space or a punctuation character: the memo replaces a word it has a
  // correction for before it types the character. The correction is a step of its own.
  std::string CorrectedWord() {
    static const char16_t ends[] = {u' ', u'(', u'.', u',', u'='};
    const char16_t key = ends[Pick(0, 4)];
    Typing();
    const String typed(1, key);
    const std::optional<TExpected> expected = FCtx.State.OverwriteMode ? Overtyped(typed) : std::optional(Inserted(typed));
    TWalkMemo* memo = Synced();
    FAction.Corrected = CorrectedBy(memo, typed);
    TypedAfterCorrection();
    if (FAction.Corrected) FHandler = 0;
    Press(memo, key == u' ' ? VK_SPACE : 'A', {}, key);
    TakeCaret(memo);
    if (expected && !FAction.Corrected) Expect(*expected, FStep, "typing [" + Shown(typed) + "]");
    if (FAction.Corrected && FCorrectedTyped) Expect(*FCorrectedTyped, FStep, "typing [" + Shown(typed) + "] after the correction");
    return std::string("word ended by '") + static_cast<char>(key) + "'" + (FAction.Corrected ? " (corrected)" : "");
  }

  // The memo's own Undo or Redo: the call, the item of its context menu, or Alt+Backspace
  // (with Shift, Redo). OnChange is told once when the text changed; with nothing to take back
  // (or put in) the text stays.
  std::string MemoUndoOrRedo(bool undo) {
    TWalkMemo* memo = Synced();
    const String before = FDoc.Text();
    const int way = Pick(0, 2);
    const bool byKey = way == 1, byMenu = way == 2;
    const std::string name = byKey    ? (undo ? "Alt+Backspace" : "Shift+Alt+Backspace")
                             : byMenu ? (undo ? "Undo in the context menu" : "Redo in the context menu")
                                      : (undo ? "the memo's Undo" : "the memo's Redo");
    FChanges = 0;
    Replayed(undo,
             [&] {
               if (byKey) {
                 Press(memo, VK_BACK, undo ? TShiftState() << ssAlt : TShiftState() << ssAlt << ssShift);
               } else if (byMenu) {
                 ClickInContextMenu(memo, undo);
               } else if (undo) {
                 memo->Undo();
               } else {
                 memo->Redo();
               }
             },
             name);
    TakeCaret(memo);
    // (A replay that changed nothing, such as a line set to the text it had, may still be told.)
    const bool changed = FDoc.Text() != before;
    if (changed ? FChanges != 1 : FChanges > 1)
      Fail(name + " at step " + std::to_string(FStep) + " told OnChange " + std::to_string(FChanges) +
           " times for a text that " + (changed ? "changed" : "stayed"));
    return name;
  }

  // --- the person's history

  // One step: the text a user saw before and after it, and where the person's caret stood.
  struct TStep {
    TStep(String before, String after, std::optional<TTextPos> caretBefore = std::nullopt,
          std::optional<TTextPos> caretAfter = std::nullopt)
        : Before(std::move(before)), After(std::move(after)), CaretBefore(caretBefore), CaretAfter(caretAfter) {}
    String Before, After;
    std::optional<TTextPos> CaretBefore, CaretAfter;
    // The kind of key the step ends with and where it left the caret, for a Redo to go on from.
    TRun Run = kNoRun;
    TTextPos RunEnd;
  };
  void ForgetHistory() {
    FDone.clear();
    FUndone.clear();
    FKept.clear();
    FRun = kNoRun;
  }
  // A new step: the blanks kept for a redo join the step under them (or are one of their own), and
  // what could be redone is gone. A step that goes on a run of keys joins the newest step instead.
  void Recorded(TStep step, bool joins) {
    if (joins && FKept.empty() && FUndone.empty() && !FDone.empty()) {
      FDone.back().After = step.After;
      FDone.back().CaretAfter = step.CaretAfter;
      return;
    }
    if (!FKept.empty() && !FDone.empty()) {
      FDone.back().After = FKept.back().After;
      FDone.back().CaretAfter.reset();
      FDone.back().Run = kNoRun;
    } else if (!FKept.empty()) {
      FDone.push_back({FKept.front().Before, FKept.back().After, std::nullopt, std::nullopt});
    }
    FKept.clear();
    FUndone.clear();
    FDone.push_back(std::move(step));
    while (static_cast<int>(FDone.size()) > FUndoLimit) FDone.erase(FDone.begin());
  }
  // What the step's action did to the history, from the texts before and after it.
  void ModelAfterAction(const String& before, const TTextPos& caretBefore, const std::string& name) {
    const String after = Visible();
    switch (FAction.Kind) {
      case TKind::Nothing:
        if (after != before)
          Fail(name + " at step " + std::to_string(FStep) + " changed the text to [" + Shown(after) + "] from [" +
               Shown(before) + "]");
        return;
      case TKind::Replay:
        return;
      case TKind::Load:
      case TKind::Limit:
        // A new history; a program's OnChange may edit the new text at once.
        ForgetHistory();
        for (const auto& [mid, done] : FProgramEdits) Recorded({mid, done}, false);
        return;
      case TKind::TakeOver:
        // Taking the text over gives back the blanks kept for a redo, or trims like a move.
        if (after != before && !FKept.empty() && after == FKept.front().Before) {
          FKept.clear();
          return;
        }
        [[fallthrough]];
      case TKind::Move:
      case TKind::Save:
        if (after == before) {
          // A caret's padding: a Redo of the step before may end at it.
          if (FDoc.Text() != FTextBefore && FUndone.empty() && !FDone.empty()) FDone.back().CaretAfter.reset();
          return;
        }
        FRun = kNoRun;
        if (!FUndone.empty()) {
          FKept.push_back({before, after, std::nullopt, std::nullopt});
        } else if (!FDone.empty()) {
          FDone.back().After = after;
          FDone.back().CaretAfter.reset();
          FDone.back().Run = kNoRun;
        } else {
          Recorded({before, after, std::nullopt, std::nullopt}, false);
        }
        return;
      case TKind::Edit:
        break;
    }
    // An edit: the correction, the person's part, each program's edit in OnChange, in order.
    String at = before;
    // Without AutoExpand a caret left past its line's end (by a block delete or a program's edit)
    // stands at the end, where the key's text goes in: back where the keys before it ended, it
    // goes on with them, and its Undo puts the caret there.
    TTextPos keyAt = caretBefore;
    if (!FCtx.AutoExpand) {
      const std::vector<String> lines = Split(FTextBefore);
      if (keyAt.Y >= 0 && keyAt.Y < static_cast<int>(lines.size()))
        keyAt.X = std::min(keyAt.X, static_cast<int>(lines[static_cast<size_t>(keyAt.Y)].size()));
    }
    std::optional<TTextPos> caret = FAction.Caret ? std::optional(keyAt) : std::nullopt;
    bool person = false;
    bool joins = FAction.Run != kNoRun && !FAction.JoinsNone && FRun == FAction.Run && keyAt == FRunEnd;
    if (FAction.Corrected && FAction.KeyText) {
      if (*FAction.KeyText != before) Recorded({before, *FAction.KeyText, caret, FAction.KeyCaret}, joins);
      Recorded({*FAction.KeyText, *FAction.Corrected, std::nullopt, std::nullopt}, false);
      FRun = kNoRun;
      if (after != *FAction.Corrected)
        Fail(name + " at step " + std::to_string(FStep) + " gave [" + Shown(after) + "], not the correction [" +
             Shown(*FAction.Corrected) + "]");
      return;
    }
    if (FAction.Corrected) {
      Recorded({before, *FAction.Corrected, std::nullopt, std::nullopt}, false);
      at = *FAction.Corrected;
      caret.reset();
      joins = false;
    }
    for (const auto& [mid, done] : FProgramEdits) {
      if (mid != at || (FAction.Always && !person)) Recorded({at, mid, caret, std::nullopt}, joins);
      person = true;
      Recorded({mid, done, std::nullopt, std::nullopt}, false);
      at = done;
      joins = false;
    }
    const bool last = after != at || (FAction.Always && !person);
    const std::optional<TTextPos> caretAfter =
        !FAction.Caret || !FProgramEdits.empty() ? std::nullopt : FAction.Over ? caret : std::optional(CaretAt());
    if (last) Recorded({at, after, caret, caretAfter}, joins);
    if (last || !FProgramEdits.empty() || FAction.Corrected) {
      FRun = FProgramEdits.empty() ? FAction.Run : kNoRun;
      FRunEnd = CaretAt();
      if (!FDone.empty()) FDone.back().Run = FRun, FDone.back().RunEnd = FRunEnd;
    }
    // A key marks the line it leaves the caret on as changed in the gutter. (Without word wrap
    // only: a wrapped paragraph's rows are lines of the store, and which of them bear the mark
    // is the gutter's own matter.)
    if (FAction.Caret && after != before && FProgramEdits.empty() && !FDoc.WrapActive()) {
      const int line = FCtx.State.Caret.Y;
      const TLineProp* prop = line < FDoc.Count() ? FDoc.Lines()->GetLineProp(line) : nullptr;
      if (FDoc.Count() > 0 && (!prop || prop->ModifiedState != 1))
        Fail(name + " at step " + std::to_string(FStep) + " left line " + std::to_string(line) +
             " unmarked in the gutter");
    }
  }
  // An Undo or Redo, run by the given call: it lands on the text before (after) the step it
  // takes back (puts in) with the caret where that step began (ended); blanks kept for a redo
  // come back first. With nothing to replay the text stays.
  void Replayed(bool undo, const std::function<void()>& replay, const std::string& what) {
    FAction = {TKind::Replay};
    FRun = kNoRun;
    String text = Visible();
    std::optional<TTextPos> caret;
    if (!FKept.empty()) {
      text = FKept.front().Before;
      FKept.clear();
    }
    // Keys after an Undo start a step of their own; after a Redo they go on with the step put in.
    FRun = kNoRun;
    if (undo && !FDone.empty()) {
      text = FDone.back().Before;
      caret = FDone.back().CaretBefore;
      FUndone.push_back(std::move(FDone.back()));
      FDone.pop_back();
    } else if (!undo && !FUndone.empty()) {
      text = FUndone.back().After;
      caret = FUndone.back().CaretAfter;
      FRun = FUndone.back().Run;
      FRunEnd = FUndone.back().RunEnd;
      FDone.push_back(std::move(FUndone.back()));
      FUndone.pop_back();
    }
    replay();
    TWalkMemo* memo = FViews.Attached();
    if (Visible() != text)
      return Fail(what + " at step " + std::to_string(FStep) + " gave [" + Shown(Visible()) + "], not [" +
                  Shown(text) + "]");
    FTyped = text;
    FTypedSet = true;
    CheckComments("after " + what + " at step " + std::to_string(FStep));
    if (caret) CheckCaret(*caret, memo->CaretState().Caret, memo->AutoExpand, what);
    CheckModel("after " + what + " at step " + std::to_string(FStep));
  }
  // The caret a replay left against where the step began or ended, virtual space included;
  // without AutoExpand never past the line's end.
  void CheckCaret(TTextPos expected, TMemoPos caret, bool autoExpand, const std::string& what) {
    if (FFailed) return;
    const std::vector<String> lines = Paragraphs();
    const TTextPos actual = FDoc.ToTextPos(caret);
    const int length = expected.Y >= 0 && expected.Y < static_cast<int>(lines.size())
                           ? static_cast<int>(lines[static_cast<size_t>(expected.Y)].size())
                           : 0;
    if (!autoExpand) expected.X = std::min(expected.X, length);
    if (actual != expected)
      Fail(what + " at step " + std::to_string(FStep) + " left the caret at " + std::to_string(actual.X) + "," +
           std::to_string(actual.Y) + " of the text, not at " + std::to_string(expected.X) + "," +
           std::to_string(expected.Y) + " where its step " + (what.find("Undo") != std::string::npos ? "began" : "ended") +
           " (text [" + Shown(FDoc.Text()) + "])");
  }
  // CanUndo, CanRedo, HasUndo and the source's Modified() as the history has them.
  void CheckModel(const std::string& when) {
    if (FFailed) return;
    TWalkMemo* memo = FViews.Attached();
    const bool canUndo = !FDone.empty() || !FKept.empty(), canRedo = !FUndone.empty();
    const bool modified = canUndo || canRedo;
    auto check = [&](const char* what, bool expected, bool actual) {
      if (expected != actual)
        Fail(std::string(what) + " is " + (actual ? "true" : "false") + " " + when + ", with " +
             std::to_string(FDone.size()) + " steps to undo, " + std::to_string(FUndone.size()) + " to redo and " +
             std::to_string(FKept.size()) + " trims kept for a redo");
    };
    check("CanUndo", canUndo, memo->CanUndo());
    check("CanRedo", canRedo, memo->CanRedo());
    check("HasUndo", modified, memo->HasUndo());
    check("the source's Modified()", modified, FViews.Source->Modified());
  }

  // After every step: undo everything, redo everything, undo back to where the step stood; each
  // replay as the history has it.
  void CheckUndoAndRedo(int step) {
    if (FFailed) return;
    TWalkMemo* memo = Synced();
    FInMemoAction = false;
    const size_t undone = FUndone.size();
    const std::string after = " (undoing and redoing after step " + std::to_string(step) + ")";
    while (!FFailed && (!FDone.empty() || !FKept.empty())) Replayed(true, [&] { memo->Undo(); }, "an Undo" + after);
    while (!FFailed && !FUndone.empty()) Replayed(false, [&] { memo->Redo(); }, "a Redo" + after);
    while (!FFailed && FUndone.size() < undone) Replayed(true, [&] { memo->Undo(); }, "an Undo" + after);
    TakeCaret(memo);
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after undoing and redoing step " + std::to_string(step));
    CheckComments("after undoing and redoing step " + std::to_string(step));
  }

  // DeleteLine: the caret's line goes (the only line is emptied).
  std::optional<String> LineDeleted() const {
    if (FDoc.Count() == 0) return String();
    std::vector<String> lines = TypedLines();
    const int y = std::clamp(FCtx.State.Caret.Y, 0, static_cast<int>(lines.size()) - 1);
    if (lines.size() == 1) return String();
    lines.erase(lines.begin() + y);
    return Joined(lines);
  }

  // The completion list opened at the caret and one of its entries accepted (with Enter, which
  // adds the parentheses of an entry that has them).
  std::string AcceptCompletion() {
    TWalkMemo* memo = Synced();
    memo->ShowCompletionList();
    if (!memo->CompletionVisible()) {
      FAction = {TKind::Nothing};
      return "completion (not shown)";
    }
    const int item = Pick(0, memo->CompletionListBox()->Count() - 1);
    const bool enter = Pick(0, 1) == 1;
    memo->CompletionListBox()->SetItemIndex(item);
    const std::optional<TExpected> expected =
        Completed(memo->CompletionListBox()->Items()->Strings(item), enter);
    const String before = FDoc.Text();
    // An OnChange that raises finds the completion whole: the text, the caret between the
    // parentheses and the line marked as changed.
    bool raised = false;
    try {
      memo->AcceptCompletion(enter);
    } catch (const EWalkHandler&) {
      raised = true;
    }
    memo->HideCompletionList();
    TakeCaret(memo);
    const std::string name = "completion entry " + std::to_string(item) + (enter ? " with Enter" : "");
    if (expected) Expect(*expected, FStep, name + (raised ? " (OnChange raised)" : ""));
    const int line = FCtx.State.Caret.Y;
    const TLineProp* prop = line < FDoc.Count() ? FDoc.Lines()->GetLineProp(line) : nullptr;
    // (Without word wrap: which rows of a wrapped paragraph bear the mark is the gutter's matter.)
    if (!FFailed && FProgramEdits.empty() && !FDoc.WrapActive() && FDoc.Text() != before &&
        (!prop || prop->ModifiedState != 1))
      Fail(name + " at step " + std::to_string(FStep) + " left line " + std::to_string(line) +
           " unmarked in the gutter" + (raised ? " (OnChange raised)" : ""));
    if (raised) throw EWalkHandler(u"The member list is locked");
    return name;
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
        std::vector<String> kept = TypedLines();
        if (static_cast<int>(kept.size()) == lines->Count()) {
          kept.erase(kept.begin() + at);
          expected = Joined(kept);
        }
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
        // A new text: nothing to undo, and the history starts again from it (also when a
        // program's OnChange then raises).
        FAction = {TKind::Load};
        lines->SetTextFromString(text);
        name = "Lines.Text";
        // A new text: nothing to undo, and the history starts again from it.
        FAction = {TKind::Load};
        break;
      }
    }
    if (expected && FProgramEdits.empty() && FDoc.Text() != *expected)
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
    FAction = {TKind::TakeOver};
    const String visible = Visible();
    memo->SetMemoSource(FViews.Source);
    ModelAfterAction(visible, CaretAt(), "the other memo taking the text");
    std::string name = "the other memo takes the text";
    if (choice == 30) {
      name += ", Undo there";
      Replayed(true, [&] { memo->Undo(); }, name);
    } else if (choice == 31) {
      name += ", Redo there";
      Replayed(false, [&] { memo->Redo(); }, name);
    }
    FAction = {TKind::Replay};
    TakeCaret(memo);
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
  TExpected Inserted(const String& text, bool padsAlways = false) const {
    const TMemoPos caret = FCtx.State.Caret;
    const String before = FTyped;
    if (FDoc.Count() == 0) return {text, static_cast<int>(text.size())};
    // (Under word wrap the caret's row is a row of the memo: its place is the memo's.)
    const std::vector<String> lines = TypedLines();
    const bool rows = FDoc.WrapActive() || caret.Y >= static_cast<int>(lines.size());
    const int length = rows ? FDoc.LineLength(caret.Y) : static_cast<int>(lines[static_cast<size_t>(caret.Y)].size());
    const int at = rows ? FDoc.PosToOffset(std::min(caret.X, length), caret.Y) : OffsetOf(lines, caret.Y, std::min(caret.X, length));
    // (Without AutoExpand nothing pads a line: the text goes in at its end.)
    const int pad = FCtx.AutoExpand || padsAlways ? std::max(caret.X - length, 0) : 0;
    const String put = String(static_cast<size_t>(pad), u' ') + text;
    return {before.substr(0, static_cast<size_t>(at)) + put + before.substr(static_cast<size_t>(at)),
            at + static_cast<int>(put.size())};
  }
  // An entry accepted: its kind word (up to the first space) goes, the name runs to the first
  // "(", ";", space or ":", and with Enter an entry with a parameter list gets "()" with the caret
  // between them. It takes the place of the word around the caret on its line (bounded by a
  // space, a parenthesis or a bracket); a caret past the line's end stands after its last word.
  // (Without word wrap: a row's end is no word's end.)
  std::optional<TExpected> Completed(const String& entry, bool enter) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = TypedLines();
    const int y = FCtx.State.Caret.Y;
    if (y < 0 || y >= static_cast<int>(lines.size())) return std::nullopt;
    const String rest = entry.substr(std::min(entry.find(u' ') + 1, entry.size()));
    const String name = rest.substr(0, std::min(rest.find_first_of(u"(; :"), rest.size()));
    const bool parentheses = enter && entry.find(u'(') != String::npos;
    const String text = parentheses ? name + u"()" : name;
    String& line = lines[static_cast<size_t>(y)];
    const int length = static_cast<int>(line.size());
    const int x = std::clamp(FCtx.State.Caret.X, 0, length);
    static const String bounds = u" ()[]";
    int from = x, to = x;
    while (from > 0 && bounds.find(line[static_cast<size_t>(from - 1)]) == String::npos) --from;
    while (to < length && bounds.find(line[static_cast<size_t>(to)]) == String::npos) ++to;
    line.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
    return TExpected{Joined(lines), OffsetOf(lines, y, from + static_cast<int>(text.size()) - (parentheses ? 1 : 0))};
  }
  // A character typed in overwrite mode: it replaces the character at the caret (a surrogate pair
  // whole); at or past the line's end it goes in as in insert mode. (Without word wrap.)
  std::optional<TExpected> Overtyped(const String& ch) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = TypedLines();
    const TMemoPos caret = FCtx.State.Caret;
    if (caret.Y < 0 || caret.Y >= static_cast<int>(lines.size())) return std::nullopt;
    String& line = lines[static_cast<size_t>(caret.Y)];
    const int x = std::max(caret.X, 0);
    if (x >= static_cast<int>(line.size())) return Inserted(ch);
    const int n = x + 1 < static_cast<int>(line.size()) && IsHighSurrogate(line[static_cast<size_t>(x)]) ? 2 : 1;
    line.replace(static_cast<size_t>(x), static_cast<size_t>(n), ch);
    return TExpected{Joined(lines), OffsetOf(lines, caret.Y, x + static_cast<int>(ch.size()))};
  }
  // The text's lines (paragraphs; the expectations below are made without word wrap only).
  std::vector<String> Paragraphs() const { return Split(FDoc.Text()); }
  static std::vector<String> Split(const String& text) {
    std::vector<String> lines;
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
    std::vector<String> lines = TypedLines();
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
  std::optional<TExpected> CharDeleted(bool backspace) const { return CharDeleted(backspace, FCtx); }
  std::optional<TExpected> CharDeleted(bool backspace, const TEditContext& ctx) const {
    if (FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = TypedLines();
    // Under word wrap the caret's row is read as its place in the paragraph (the layout is the
    // memo's, the text the walk's own); past a row's end, or a smart Backspace, is left out.
    TMemoPos caret = ctx.State.Caret;
    if (FDoc.WrapActive()) {
      const int row = std::clamp(caret.Y, 0, FDoc.Count() - 1);
      if (caret.X > FDoc.LineLength(row) || (backspace && ctx.SmartTabs)) return std::nullopt;
      const TTextPos at = FDoc.ToTextPos({caret.X, row});
      caret = {at.X, at.Y};
    }
    const int y = std::clamp(caret.Y, 0, static_cast<int>(lines.size()) - 1);
    String& line = lines[static_cast<size_t>(y)];
    const int length = static_cast<int>(line.size());
    // (Without AutoExpand the caret is at the line's end.)
    const int x = ctx.AutoExpand ? caret.X : std::min(caret.X, length);
    const String text = FTyped;
    if (backspace) {
      if (x > length) return TExpected{text, OffsetOf(lines, y, length)};
      if (ctx.SmartTabs && x > 0 && line.find_first_not_of(u' ') >= static_cast<size_t>(x)) return std::nullopt;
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
  // Ctrl+Backspace: at a line's start or in virtual space it is a Backspace; else the character
  // left of the caret goes, and the characters before it back to the line's previous space.
  std::optional<TExpected> WordDeleted() const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = TypedLines();
    const int y = std::clamp(FCtx.State.Caret.Y, 0, static_cast<int>(lines.size()) - 1);
    String& line = lines[static_cast<size_t>(y)];
    const int length = static_cast<int>(line.size());
    const int x = FCtx.AutoExpand ? FCtx.State.Caret.X : std::min(FCtx.State.Caret.X, length);
    if (x == 0 || x > length) {
      TEditContext plain = FCtx;
      plain.SmartTabs = false;
      return CharDeleted(true, plain);
    }
    int from = x - (x >= 2 && IsLowSurrogate(line[static_cast<size_t>(x - 1)]) ? 2 : 1);
    while (from > 0 && line[static_cast<size_t>(from - 1)] != u' ') --from;
    line.erase(static_cast<size_t>(from), static_cast<size_t>(x - from));
    return TExpected{Joined(lines), OffsetOf(lines, y, from)};
  }
  // A selection deleted between a place in the text and the caret: the text between them goes; a
  // caret past its line's end counts as the line's end, so no empty column becomes text. (Under
  // word wrap a row's place in the text is the memo's layout; the text is the walk's own.)
  String SelectionDeleted(TMemoPos a, TMemoPos b) const {
    if (FDoc.Count() == 0) return FTyped;
    const std::vector<String> lines = TypedLines();
    auto offset = [&](TMemoPos p) {
      const int y = std::clamp(p.Y, 0, FDoc.Count() - 1);
      if (FDoc.WrapActive()) return FDoc.PosToOffset(0, y) + std::clamp(p.X, 0, FDoc.LineLength(y));
      return OffsetOf(lines, y, std::clamp(p.X, 0, static_cast<int>(lines[static_cast<size_t>(y)].size())));
    };
    const int from = std::min(offset(a), offset(b)), to = std::max(offset(a), offset(b));
    return String(FTyped).erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  // Lines a..b (either order) each given count spaces at their start, or losing up to -count of
  // the spaces they start with.
  std::optional<String> Indented(int a, int b, int count) const {
    if (FDoc.WrapActive() || FDoc.Count() == 0) return std::nullopt;
    std::vector<String> lines = TypedLines();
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
  // A block's columns left..right-1 on a row, widened so that no half of a surrogate pair is
  // taken or left: none when the row ends left of the block.
  std::optional<std::pair<int, int>> BlockColumns(int row, const TBlockRect& r) const {
    const String line = FDoc.Line(row);
    const int length = static_cast<int>(line.size());
    if (r.Left >= length) return std::nullopt;
    int left = r.Left, right = std::min(r.Right, length);
    if (left > 0 && IsLowSurrogate(line[static_cast<size_t>(left)])) --left;
    if (right < length && IsLowSurrogate(line[static_cast<size_t>(right)])) ++right;
    return std::pair(left, right);
  }
  // A block delete takes the block's columns out of each row top..bottom that reaches its left
  // edge: the rows as a person sees them, a wrapped paragraph's too.
  std::optional<String> BlockDeleted(const TBlockRect& r) const {
    if (FDoc.Count() == 0) return std::nullopt;
    String text = FTyped;
    for (int y = std::min(r.Bottom, FDoc.Count() - 1); y >= std::max(r.Top, 0); --y) {
      const auto columns = BlockColumns(y, r);
      if (!columns) continue;
      const auto from = static_cast<size_t>(FDoc.PosToOffset(columns->first, y));
      text.erase(from, static_cast<size_t>(FDoc.PosToOffset(columns->second, y)) - from);
    }
    return text;
  }
  // What a block copy puts on the clipboard: each row's columns of the block, filled up with
  // blanks to the block's width, and a line break.
  String BlockCopied(const TBlockRect& r) const {
    String out;
    for (int y = r.Top; y <= r.Bottom; ++y) {
      String piece;
      if (const auto columns = y < FDoc.Count() ? BlockColumns(y, r) : std::nullopt)
        piece = FDoc.Line(y).substr(static_cast<size_t>(columns->first), static_cast<size_t>(columns->second - columns->first));
      if (piece.size() < static_cast<size_t>(r.Right - r.Left)) piece.resize(static_cast<size_t>(r.Right - r.Left), u' ');
      out += piece + u"\r\n";
    }
    return out;
  }
  // A block paste puts its rows (each ended by a line break) at the caret's column of the rows
  // from the caret's down, as they stood before the first went in (in front of a pair it would
  // split), padding a paragraph whose last row ends left of it (a row the paragraph goes on from
  // takes it at its end); rows past the last line come as new lines indented to the column.
  std::optional<String> BlockPasted(const String& block) const {
    const int x = std::max(FCtx.State.Caret.X, 0);
    const int count = std::max(FDoc.Count(), 1);
    const int first = std::clamp(FCtx.State.Caret.Y, 0, count - 1);
    std::vector<std::pair<int, String>> places;  // (offset, text), top down
    String added;
    int y = first;
    for (size_t from = 0, end; (end = block.find(u"\r\n", from)) != String::npos; from = end + 2, ++y) {
      const String row = block.substr(from, end - from);
      if (y >= count) {
        added += u"\r\n" + String(static_cast<size_t>(x), u' ') + row;
        continue;
      }
      const String line = FDoc.Count() ? FDoc.Line(y) : String();
      const int length = static_cast<int>(line.size());
      int column = x < length && x > 0 && IsLowSurrogate(line[static_cast<size_t>(x)]) ? x - 1 : x;
      if (y + 1 < FDoc.Count() && FDoc.IsContinuation(y + 1)) column = std::min(column, length);
      const int at = FDoc.Count() ? FDoc.PosToOffset(std::min(column, length), y) : 0;
      places.emplace_back(at, String(static_cast<size_t>(std::max(column - length, 0)), u' ') + row);
    }
    String text = FTyped;
    for (auto it = places.rbegin(); it != places.rend(); ++it) text.insert(static_cast<size_t>(it->first), it->second);
    return text + added;
  }
  void Expect(const TExpected& expected, int step, const std::string& what, bool caret = true) {
    // (A program's OnChange edited after the key.)
    if (!FProgramEdits.empty()) return;
    ExpectTyped(expected.Text, what);
    if (FFailed) return;
    const int at = FDoc.PosToOffset(FCtx.State.Caret.X, FCtx.State.Caret.Y);
    if (caret && at != expected.Caret)
      Fail(what + " at step " + std::to_string(step) + " left the caret at offset " + std::to_string(at) + ", not " +
           std::to_string(expected.Caret));
  }

  // A click at column x of line y: the paragraph left behind loses its trailing blanks (with
  // trimming on, or word wrap), and nothing else changes: a column past a line's end is empty
  // space, no text.
  void MoveCaret(int x, int y) {
    TEditContext& ctx = FCtx;
    int oldY = ctx.State.Caret.Y;
    bool trims = (ctx.TrimTrailingSpaces || FDoc.WrapActive()) && y != oldY && oldY < FDoc.Count() &&
                 !(oldY + 1 < FDoc.Count() && FDoc.IsContinuation(oldY + 1));
    std::vector<String> lines = TypedLines();
    if (trims) {
      const int paragraph = FDoc.ToTextPos({0, oldY}).Y;
      if (paragraph < static_cast<int>(lines.size())) {
        String& line = lines[static_cast<size_t>(paragraph)];
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
      }
    }
    TWalkMemo* memo = Synced();
    Click(memo, x, y);
    TakeCaret(memo);
    ExpectTyped(Joined(lines), "a click at " + std::to_string(x) + "," + std::to_string(y) + " from line " +
                                   std::to_string(oldY));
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

  // Each row's lexical state against the typed text: a row starts inside a comment when a "/*"
  // before it has no "*/" after it (the text holds no quotes and no "--", which would hide
  // either). The lexer keeps the states it passes in the document, so that a state an edit left
  // standing on the wrong line shows here or on the next check. (The memo reads a wrapped
  // paragraph row by row: a mark that a long word's break cuts in two is no mark.)
  void CheckComments(const std::string& when) {
    if (!FLexer || FFailed) return;
    const String& text = FTyped;
    std::vector<size_t> starts;
    for (int row = 0; row < FDoc.Count(); ++row) starts.push_back(static_cast<size_t>(FDoc.PosToOffset(0, row)));
    auto cut = [&](size_t at) { return std::binary_search(starts.begin(), starts.end(), at + 1); };
    bool inComment = false;
    size_t scanned = 0;
    for (int row = 0; row < FDoc.Count() && !FFailed; ++row) {
      const size_t start = starts[static_cast<size_t>(row)];
      while (scanned < start) {
        const bool opens = !inComment && text.compare(scanned, 2, u"/*") == 0 && !cut(scanned);
        const bool closes = inComment && text.compare(scanned, 2, u"*/") == 0 && !cut(scanned);
        if (opens || closes) {
          inComment = opens;
          scanned += 2;
        } else {
          ++scanned;
        }
      }
      // (A mark that starts before the row and ends on it is no mark at the row's start.)
      const bool expected = inComment && scanned == start;
      const bool actual = FLexer->ComputeLexState(FDoc, row).InComment;
      if (actual != expected)
        Fail("row " + std::to_string(row) + (actual ? " starts inside a comment" : " starts outside a comment") + " " +
             when + ", where the text [" + Shown(text) + "] has " + (expected ? "one open" : "none open"));
    }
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
  bool FStyled = false;
  bool FDataAware = false;
  bool FChecked = false;
  std::unique_ptr<TAdvCustomMemoStyler> FStyler;
  std::unique_ptr<AdvMemo::TMemoLexer> FLexer;
  bool FLimitGiven = false;
  // OnChange notices of the memos, counted from where a step sets it to 0.
  int FChanges = 0;
  int FStep = -1;
  std::vector<std::string> FLog;
  bool FFailed = false;
  // The run started wrapped and switches word wrap on and off.
  bool FSwitchesWrap = false;
  // The step's action, and the edits a program's OnChange made in it (the text before and after
  // each).
  TAction FAction;
  std::vector<std::pair<String, String>> FProgramEdits;
  // The whole text before the step.
  String FTextBefore;
  // The text the person typed, kept apart from the memo's: a click or a caret key adds nothing
  // to it; an edit the walk has an expectation for makes it that expectation, a replay the text
  // its step stood on; the memo's text is compared with it at every step. An action with no
  // expectation gives it the memo's text (FTypedSet stays false).
  String FTyped;
  bool FTypedSet = false;
  // What the program's OnChange does at the step's first change (0 nothing, 1 adds a line, 2
  // inserts one at the top, 3 raises), and whether the person is acting on a memo.
  int FHandler = 0;
  bool FInMemoAction = false;
  bool FInHandler = false;
  // The steps to undo (oldest first), to redo (the next one last), and the trims kept for a redo.
  std::vector<TStep> FDone, FUndone, FKept;
  // Whether a character stands at the caret in the text a word's correction gives (none: no
  // correction).
  std::optional<bool> FCorrectedOnCharacter;
  // The text and caret once the corrected word's key typed its character (none: no correction, or
  // under word wrap).
  std::optional<TExpected> FCorrectedTyped;
  // The kind of key the newest step ends with, and where it left the caret.
  TRun FRun = kNoRun;
  TTextPos FRunEnd;
};

}  // namespace memo_test

// A random walk through the memo document's editing with the caret and settings a user has: the
// caret moves within and between lines (trimming the line it leaves, padding the line it reaches
// past its end while AutoExpand is on, as the memo places a caret clicked past a line's end, also
// with word wrap), also right after an Undo; trimming, word wrap, AutoIndent,
// AutoExpand, overwrite and line-by-line undo switch on and off, text is typed, deleted, pasted,
// indented and saved (which trims every line), and Undo and Redo are pressed. After every step
// the document is checked, undoing everything must give the first text back, redoing as far as
// the step stood the text of the step, and redoing everything the same text as before a step
// that edited nothing (a caret move or a save after an Undo keeps what can be redone). The
// choices come from a callback, so that the unit tests drive it from seeded generators and the
// fuzz target from its input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/memo/DocumentChecker.h"

namespace memo_test {

class TUndoModelRun {
 public:
  // pick(lo, hi): a number in lo..hi; fail(message): a broken rule (the run stops).
  TUndoModelRun(std::function<int(int, int)> pick, std::function<void(const std::string&)> fail)
      : FPick(std::move(pick)), FFail(std::move(fail)) {}

  // A shorter undo list, so that short walks drop their oldest records too.
  void LimitUndo(int records) { FDoc.UndoList().SetLimit(records); }

  void Run(int steps) {
    String start;
    for (int i = Pick(0, 30); i > 0; --i) start += Pick(0, 6) == 0 ? String(u"\r\n") : Char();
    // A run that starts wrapped switches word wrap on and off; one that starts unwrapped stays so.
    FSwitchesWrap = Pick(0, 1) == 1;
    if (FSwitchesWrap) FDoc.SetWordWrap(wwRightMargin, Pick(3, 12));
    FDoc.Lines()->SetTextFromString(start);
    FFirst = FDoc.Text();
    FCtx.AutoExpand = true;  // the memo's default
    // A run stops once its text has grown large: every step replays all records twice, and a
    // smart tab on a wrapped line of blanks aligns to its own paragraph's blanks, so that a
    // run of them doubles the text each time.
    for (int step = 0; step < steps && !FFailed && FDoc.TextLength() <= kLargestText; ++step) Step(step);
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
    const int choice = Pick(0, 15);
    // Caret moves, saves, Undo and Redo edit nothing: what a full redo reaches stays.
    const bool edits = choice <= 10;
    FTrimmedAsAStep = false;
    switch (choice) {
      case 0: case 1: case 2: case 3:
        name = "type";
        ctx.State = FDoc.InsertChar(ctx, Char());
        break;
      case 4:
        name = "Enter";
        ctx.State = FDoc.NewLine(ctx);
        break;
      case 5:
        name = "Backspace";
        ctx.State = FDoc.Backspace(ctx);
        break;
      case 6:
        name = "Delete";
        ctx.State = FDoc.DeleteChar(ctx);
        break;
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
        ctx.State = FDoc.IndentLines(ctx, a, b, true, Pick(-3, 3));
        break;
      }
      case 11: case 12:
        name = "caret to another line";
        MoveCaret();
        break;
      case 13:
        name = "Undo";
        ctx.State = FDoc.Undo(ctx);
        ctx.State.Collapse();
        if (Pick(0, 1) == 1) {
          name += ", caret to another line";
          MoveCaret();
        }
        break;
      case 14:
        name = "Redo";
        ctx.State = FDoc.Redo(ctx);
        break;
      default:
        name = "save (trims)";
        KeepTextForRedo(FDoc.Text());
        FDoc.TrimAllLineEnds();
        ctx.State.Caret = SomePlace();
        break;
    }
    ctx.State.Collapse();
    const TAdvUndoList& undo = FDoc.UndoList();
    if (oldest && (undo.Count() == 0 || undo.Items(undo.Count() - 1) != oldest)) FOldestDropped = true;
    FLog.push_back(std::to_string(step) + " " + name + " -> [" + Shown(FDoc.Text()) + "] caret " +
                   std::to_string(ctx.State.Caret.X) + "," + std::to_string(ctx.State.Caret.Y) + " undo " +
                   std::to_string(undo.Pos) + "/" + std::to_string(undo.Count()) + " wrap " +
                   std::to_string(FDoc.WrapWidth()) + (ctx.TrimTrailingSpaces ? " trim" : "") +
                   (ctx.AutoIndent ? " indent" : "") + (ctx.State.OverwriteMode ? " overwrite" : "") +
                   (ctx.AutoExpand ? " expand" : ""));
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after step " + std::to_string(step));
    CheckWholeCharacters(step);
    // The check's replays may take a padding's blanks back, which with word wrap moves the rows
    // after them: the caret keeps its place in the text.
    const TTextPos caretAt = FDoc.ToTextPos(ctx.State.Caret);
    CheckUndoAndRedo(step, !edits);
    ctx.State.Caret = FDoc.ToDisplayPos(caretAt);
    ctx.State.Collapse();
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
    if (FFailed) return;
    TAdvUndoList& undo = FDoc.UndoList();
    // Once a full list has dropped its oldest record, the first text is gone for good, even when
    // the list holds fewer records later (a dropped record takes those linked to it along, and an
    // edit after undos cuts the redo end). Redoing from where undoing all ends must still give
    // the step's text. Trims made while something could be redone are given back by the first
    // replay, so the step's text is then the text before them.
    const String current = textForRedo ? *textForRedo : FDoc.Text();
    const int pos = undo.Pos;
    TEditContext replay = FCtx;
    if (keepsRedo && !FTrimmedAsAStep && FRedoEnd) {
      while (undo.Pos > 0) replay.State = FDoc.Redo(replay);
      const String reached = FDoc.Text();
      if (reached != *FRedoEnd)
        return Fail("redoing everything after step " + std::to_string(step) + " gave [" + Shown(reached) +
                    "], not [" + Shown(*FRedoEnd) + "] as before it");
    }
    while (undo.Pos < undo.Count()) replay.State = FDoc.Undo(replay);
    if (!FOldestDropped && FDoc.Text() != FFirst)
      return Fail("undoing everything after step " + std::to_string(step) + " gave [" +
                  Shown(FDoc.Text()) + "], not [" + Shown(FFirst) + "]");
    while (undo.Pos > pos) replay.State = FDoc.Redo(replay);
    if (FDoc.Text() != current)
      return Fail("redoing after step " + std::to_string(step) + " gave [" + Shown(FDoc.Text()) +
                  "], not [" + Shown(current) + "]");
    while (undo.Pos > 0) replay.State = FDoc.Redo(replay);
    FRedoEnd = FDoc.Text();
    while (undo.Pos < pos) replay.State = FDoc.Undo(replay);
    if (FDoc.Text() != current)
      return Fail("undoing back to step " + std::to_string(step) + " after redoing everything gave [" +
                  Shown(FDoc.Text()) + "], not [" + Shown(current) + "]");
    for (const std::string& f : DocumentFaults(FDoc)) Fail(f + " after undoing and redoing step " + std::to_string(step));
  }

  static constexpr int kLargestText = 2000;
  // How far past a line's end a caret move may go.
  static constexpr int kPastTheEnd = 4;
  std::function<int(int, int)> FPick;
  std::function<void(const std::string&)> FFail;
  TMemoDocument FDoc;
  TEditContext FCtx;
  String FFirst;
  std::vector<std::string> FLog;
  bool FFailed = false;
  bool FOldestDropped = false;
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

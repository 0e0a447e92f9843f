// A random walk through the memo's keys around code folding and markers: regions collapsed and
// expanded, the caret put on a shown line, Enter, Backspace, Delete, typing and paste around and
// inside collapsed regions, block (column) pastes and deletes reaching over collapsed regions,
// markers set on lines, word wrap switched on and off; in the styled walk, comments that span
// lines typed, pasted and cut by all of these. The choices come from a callback, so that the unit
// tests drive it from seeded generators and the fuzz target from its input.
//
// Without word wrap the walk decides the text a step must leave from the lines and the caret as
// the step found them: typing and pastes at the caret, Backspace and Delete, block pastes and
// block deletes (drawn over the shown lines); what Enter leaves (its indent) it does not decide.
// After every step: the caret is on a shown line, every marker whose line's mark ("@n" typed at
// the start of the line it was set on) still stands whole in the text is on the line that holds
// it, a line a block edit changed is shown (the region it reached into opened first), and the
// memo's document is sound; in the styled walk, each row starts inside a comment exactly where
// the text has one open there. Given a way to read the gutter, every eighth step and at the end
// its numbers are those of the paragraphs whose first rows the view shows (a wrapped paragraph's
// further rows and the lines a collapsed region hides take none). At the end, undoing everything
// gives the first text back.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoLexer.h"
#include "controls/memo/AdvMemoStyler.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/DocumentChecker.h"

namespace memo_test {

class TFoldWalk {
 public:
  // key(vk, ctrl): a key pressed through the session's input; typed(ch): a character typed.
  struct TInput {
    std::function<void(uint16_t key, bool ctrl)> Key;
    std::function<void(char16_t ch)> Char;
  };
  TFoldWalk(TAdvMemo* memo, TInput input, std::function<int(int, int)> pick,
            std::function<void(const std::string&)> fail)
      : M(memo), FInput(std::move(input)), FPick(std::move(pick)), FFail(std::move(fail)) {}

  // "/*" and "*/" in the lines, the typing, the pastes and the block pastes too, and after every
  // step a lexer over the memo's document (reading the states the memo's paint cached there, and
  // caching its own) is asked each row's state. The memo's styler must close comments with
  // "/*" and "*/". (Apart, so that the seeds written down as choices keep their meaning.)
  void Styled() { FStyled = true; }

  // numbers(): the gutter painted, and the line numbers it drew, top to bottom.
  void CheckGutter(std::function<std::vector<std::string>()> numbers) { FGutterNumbers = std::move(numbers); }

  void Run(int steps) {
    if (FStyled) FLexer = std::make_unique<AdvMemo::TMemoLexer>(M->SyntaxStyles(), false, true);
    String text;
    const int lines = Pick(3, 12);
    for (int i = 0; i < lines; ++i) text += (i ? u"\r\n" : u"") + SomeLine();
    M->SetUndoLimit(100000);
    M->Lines()->SetTextFromString(text);
    FFirst = M->Lines()->Text();
    M->SetFocus();
    Application->ProcessMessages();
    Log("start: " + Shown(FFirst));
    for (int step = 0; step < steps && !FFailed; ++step) {
      Step();
      Application->ProcessMessages();
      Check();
      if (M->Lines()->Count() > 60) break;
    }
    if (FFailed) return;
    CheckGutter();
    if (FFailed) return;
    Log("undo everything");
    for (int guard = 0; M->CanUndo() && guard < 100000; ++guard) M->Undo();
    // Blanks that only placed the caret are no text: with nothing left to undo they stay.
    const String undone = M->Document()->Text();
    if (undone != FFirst) Fail("undoing everything gives \"" + Shown(undone) + "\", not the first text");
  }

  bool Failed() const { return FFailed; }

 private:
  void Step() {
    FBefore.clear();
    FExpected.reset();
    switch (Pick(0, 14)) {
      case 0: case 1: ToggleRegion(); break;
      case 2: case 3: PlaceCaret(); break;
      case 4: case 5: Key(VK_RETURN, "Enter"); break;
      case 6: case 7:
        FExpected = CharDeleted(true);
        Key(VK_BACK, "Backspace");
        break;
      case 8:
        FExpected = CharDeleted(false);
        Key(VK_DELETE, "Delete");
        break;
      case 9: Type(); break;
      case 10: Paste(); break;
      case 11: SetMarker(); break;
      case 12: WordWrap(); break;
      case 13: Block(); break;
      default: Key(Pick(0, 1) ? VK_UP : VK_DOWN, "an arrow"); break;
    }
  }

  void ToggleRegion() {
    M->RegionCount();  // the regions of the text as it stands
    std::vector<int> starts;
    for (int i = 0; i < M->Lines()->Count(); ++i)
      if (M->IsRegionStart(i) && Shown(i)) starts.push_back(i);
    if (starts.empty()) return;
    const int line = starts[static_cast<size_t>(Pick(0, static_cast<int>(starts.size()) - 1))];
    Log(std::string(M->Expanded(line) ? "collapse" : "expand") + " line " + std::to_string(line));
    M->ToggleExpanded(line);
  }

  // The caret on a shown line, often at the end of a region's first line or at the start of
  // the line after a region: where typing meets a collapsed region.
  void PlaceCaret() {
    std::vector<int> shown;
    for (int i = 0; i < M->Lines()->Count(); ++i)
      if (Shown(i)) shown.push_back(i);
    if (shown.empty()) return;
    const int line = shown[static_cast<size_t>(Pick(0, static_cast<int>(shown.size()) - 1))];
    const int length = static_cast<int>(M->Lines()->Strings(line).size());
    int x;
    switch (Pick(0, 2)) {
      case 0: x = 0; break;
      case 1: x = length; break;
      default: x = Pick(0, length); break;
    }
    Log("caret at (" + std::to_string(x) + ", " + std::to_string(line) + ")");
    M->GotoLineCol(x, line);
  }

  void Key(uint16_t key, const char* name) {
    Log(std::string(name) + " at (" + std::to_string(M->CurX()) + ", " + std::to_string(M->CurY()) + ")");
    FInput.Key(key, false);
  }

  void Type() {
    static const char16_t* words[] = {u"x", u" ", u"begin", u"end", u"ж", u"/*", u"*/"};
    const String word = words[Pick(0, FStyled ? 6 : 4)];
    Log("type \"" + UTF8Encode(word) + "\" at (" + std::to_string(M->CurX()) + ", " + std::to_string(M->CurY()) + ")");
    FExpected = Inserted(word);
    for (char16_t ch : word) FInput.Char(ch);
  }

  void Paste() {
    static const char16_t* texts[] = {u"x", u"a\r\nb", u"\r\n", u"begin\r\n  y\r\nend", u"/* a\r\n\r\n\r\nb",
                                      u"*/\r\n"};
    const String text = texts[Pick(0, FStyled ? 5 : 3)];
    Clipboard()->SetAsText(text);
    Log("paste \"" + Shown(text) + "\" at (" + std::to_string(M->CurX()) + ", " + std::to_string(M->CurY()) + ")");
    FExpected = Inserted(text);
    FInput.Key('V', true);
  }

  // A marker on a shown line, which gets a mark of its own at its start so that the walk can
  // tell where its text went.
  void SetMarker() {
    const int line = Pick(0, M->Lines()->Count() - 1);
    if (!Shown(line) || FMarks.size() >= 8) return;
    const String mark = u"@" + UTF8ToString(std::to_string(FNextMark++));
    Log("marker on line " + std::to_string(line) + " with mark " + UTF8Encode(mark));
    // The mark is typed at the line's start, as a person would, before the marker is set.
    M->GotoLineCol(0, line);
    for (char16_t ch : mark) FInput.Char(ch);
    Application->ProcessMessages();
    // The line refused typing, or a wrapped line laid out anew has fewer rows than that now.
    if (line >= M->Lines()->Count() || !HoldsMark(M->Lines()->Strings(line), mark)) return;
    TAdvMarker* marker = M->MarkerList()->Markers()->Add();
    marker->LineNumber = line;
    marker->Text = mark;
    FMarks[mark] = marker;
  }

  // A block pasted at the caret, or one drawn down from it with Shift and the arrows (over the
  // rows a person sees: a collapsed region's hidden lines lie inside it) and deleted.
  void Block() {
    // Often from the shown line above a collapsed region, or from its first line.
    std::vector<int> above;
    for (int i = 0; i < M->Lines()->Count(); ++i)
      if (M->IsRegionStart(i) && !M->Expanded(i) && Shown(i)) above.push_back(std::max(i - Pick(0, 1), 0));
    if (!above.empty() && Pick(0, 1)) {
      const int line = above[static_cast<size_t>(Pick(0, static_cast<int>(above.size()) - 1))];
      if (Shown(line)) M->GotoLineCol(Pick(0, static_cast<int>(M->Lines()->Strings(line).size())), line);
    }
    for (int i = 0; i < M->Lines()->Count(); ++i) FBefore.push_back(M->Lines()->Strings(i));
    M->SetSelectionMode(smBlock);
    const std::string at = " at (" + std::to_string(M->CurX()) + ", " + std::to_string(M->CurY()) + ")";
    if (Pick(0, 1)) {
      static const char16_t* blocks[] = {u"q\r\n", u"q\r\nr\r\n", u"qq\r\nr\r\ns\r\n", u"/*\r\n*/\r\n"};
      const String text = blocks[Pick(0, FStyled ? 3 : 2)];
      Clipboard()->SetAsText(text);
      Log("block paste \"" + Shown(text) + "\"" + at);
      FExpected = BlockPasted(text);
      FInput.Key('V', true);
    } else {
      const int down = Pick(1, 3), right = Pick(1, 2);
      Log("block " + std::to_string(down) + " down, " + std::to_string(right) + " right" + at + ", deleted");
      FExpected = BlockDeleted(down, right);
      InjectKey(VK_SHIFT, true);
      for (int i = 0; i < down; ++i) FInput.Key(VK_DOWN, false);
      for (int i = 0; i < right; ++i) FInput.Key(VK_RIGHT, false);
      InjectKey(VK_SHIFT, false);
      FInput.Key(VK_DELETE, false);
    }
    Application->ProcessMessages();
    M->SetSelectionMode(smText);
  }

  void WordWrap() {
    const bool on = M->WordWrap() == wwNone;
    Log(std::string("word wrap ") + (on ? "on" : "off"));
    if (on) M->SetRightMargin(Pick(4, 12));
    M->SetWordWrap(on ? wwRightMargin : wwNone);
  }

  // --- the walk's own answers -------------------------------------------------------------------
  // Each from the lines and the caret as the step found them, without word wrap only (a wrapped
  // paragraph's rows are the view's matter). Edits over a collapsed region open it first, so the
  // text they make is the same as with the region open.

  std::vector<String> LinesNow() const {
    std::vector<String> lines;
    for (int i = 0; i < M->Lines()->Count(); ++i) lines.push_back(M->Lines()->Strings(i));
    if (lines.empty()) lines.emplace_back();
    return lines;
  }
  static std::vector<String> SplitLines(const String& text) {
    std::vector<String> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, u"\r\n") == 0) {
        pieces.emplace_back();
        ++i;
      } else {
        pieces.back() += text[i];
      }
    }
    return pieces;
  }
  // Text put in at the caret: in virtual space the blanks up to it go in first.
  std::optional<std::vector<String>> Inserted(const String& text) const {
    if (M->WordWrap() != wwNone) return std::nullopt;
    std::vector<String> lines = LinesNow();
    const int y = M->CurY(), x = M->CurX();
    if (y < 0 || y >= static_cast<int>(lines.size())) return std::nullopt;
    String line = lines[static_cast<size_t>(y)];
    if (static_cast<int>(line.size()) < x) line.resize(static_cast<size_t>(x), u' ');
    const String head = line.substr(0, static_cast<size_t>(x)), tail = line.substr(static_cast<size_t>(x));
    std::vector<String> pieces = SplitLines(text);
    pieces.front() = head + pieces.front();
    pieces.back() += tail;
    lines.erase(lines.begin() + y);
    lines.insert(lines.begin() + y, pieces.begin(), pieces.end());
    return lines;
  }
  // Backspace takes the character before the caret, or at a line's start joins the line to the
  // one above; past a line's end it only moves the caret. Delete takes the character at the caret,
  // or at or past the line's end joins the next line at the end (no blanks).
  std::optional<std::vector<String>> CharDeleted(bool backspace) const {
    if (M->WordWrap() != wwNone) return std::nullopt;
    std::vector<String> lines = LinesNow();
    const int y = M->CurY(), x = M->CurX();
    if (y < 0 || y >= static_cast<int>(lines.size())) return std::nullopt;
    String& line = lines[static_cast<size_t>(y)];
    const int length = static_cast<int>(line.size());
    if (backspace) {
      if (x > length) return lines;
      if (x > 0) {
        line.erase(static_cast<size_t>(x - 1), 1);
      } else if (y > 0) {
        lines[static_cast<size_t>(y - 1)] += line;
        lines.erase(lines.begin() + y);
      }
      return lines;
    }
    if (x < length) {
      line.erase(static_cast<size_t>(x), 1);
    } else if (y + 1 < static_cast<int>(lines.size())) {
      line += lines[static_cast<size_t>(y + 1)];
      lines.erase(lines.begin() + y + 1);
    }
    return lines;
  }
  // A block's pieces go in at the caret's column on the lines from the caret's down, one each
  // (a short line takes the blanks up to the column first; a piece below the last line adds one).
  std::optional<std::vector<String>> BlockPasted(const String& text) const {
    if (M->WordWrap() != wwNone) return std::nullopt;
    std::vector<String> lines = LinesNow();
    const int y = M->CurY(), x = M->CurX();
    std::vector<String> pieces = SplitLines(text);
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    for (size_t i = 0; i < pieces.size(); ++i) {
      const size_t row = static_cast<size_t>(y) + i;
      if (row >= lines.size()) lines.emplace_back();
      String& line = lines[row];
      if (static_cast<int>(line.size()) < x) line.resize(static_cast<size_t>(x), u' ');
      line.insert(static_cast<size_t>(x), pieces[i]);
    }
    return lines;
  }
  // A block drawn from the caret `down` shown lines down (the lines a collapsed region hides
  // between lie inside it) and `right` columns right, deleted: those columns go from every line
  // it spans.
  std::optional<std::vector<String>> BlockDeleted(int down, int right) const {
    if (M->WordWrap() != wwNone) return std::nullopt;
    std::vector<String> lines = LinesNow();
    const int y = M->CurY(), x = M->CurX();
    int bottom = y;
    for (int i = 0; i < down; ++i) {
      int next = bottom + 1;
      while (next < static_cast<int>(lines.size()) && !Shown(next)) ++next;
      if (next < static_cast<int>(lines.size())) bottom = next;
    }
    for (int row = y; row <= bottom; ++row) {
      String& line = lines[static_cast<size_t>(row)];
      if (static_cast<int>(line.size()) > x)
        line.erase(static_cast<size_t>(x), static_cast<size_t>(std::min(right, static_cast<int>(line.size()) - x)));
    }
    return lines;
  }

  // --- the checks -------------------------------------------------------------------------------

  void Check() {
    if (FFailed) return;
    for (const std::string& fault : DocumentFaults(*M->Document())) return Fail("the document: " + fault);
    if (FExpected && M->WordWrap() == wwNone && LinesNow() != *FExpected) {
      String expected;
      for (const String& line : *FExpected) expected += (expected.empty() ? u"" : u"\r\n") + line;
      return Fail("the step gave \"" + Shown(M->Lines()->Text()) + "\", not \"" + Shown(expected) + "\"");
    }
    // Lines a block changed are shown. (Under word wrap a piece re-wraps its paragraph, and rows
    // further down change with it; the check reads unwrapped lines only.)
    if (!FBefore.empty() && M->WordWrap() == wwNone) {
      const int common = std::min(static_cast<int>(FBefore.size()), M->Lines()->Count());
      for (int i = 0; i < common; ++i)
        if (M->Lines()->Strings(i) != FBefore[static_cast<size_t>(i)] && !Shown(i))
          return Fail("the block changed line " + std::to_string(i) + ", which a collapsed region hides");
    }
    CheckComments();
    // The gutter is read from a paint of the whole memo, too dear for every step; what it gets
    // wrong stays wrong until the text or the folds change again.
    if (++FChecks % 8 == 0) CheckGutter();
    if (FFailed) return;
    const int y = M->CurY();
    if (y < 0 || y >= std::max(M->Lines()->Count(), 1)) Fail("the caret is on line " + std::to_string(y) + ", past the text");
    else if (M->Lines()->Count() && !Shown(y)) Fail("the caret is on line " + std::to_string(y) + ", inside a collapsed region");
    TAdvMarkers* markers = M->MarkerList()->Markers();
    for (auto it = FMarks.begin(); it != FMarks.end() && !FFailed;) {
      const String& mark = it->first;
      int holder = -1, holders = 0;
      bool atStart = false;
      for (int i = 0; i < M->Lines()->Count(); ++i)
        if (HoldsMark(M->Lines()->Strings(i), mark)) {
          holder = i, ++holders;
          // Whole at the start: "@10" typed in front of "@1" leaves "@1" inside the line.
          atStart = HoldsMark(M->Lines()->Strings(i).substr(0, mark.size() + 1), mark) &&
                    M->Lines()->Strings(i).rfind(mark, 0) == 0;
        }
      bool present = false;
      for (int i = 0; i < markers->Count(); ++i) present |= markers->Items(i) == it->second;
      if (holders != 1 || !present) {
        // Its text was edited away (or its marker went with its line): nothing more to ask.
        it = FMarks.erase(it);
        continue;
      }
      // A marker stays with its line's first row: text typed in front of the mark can wrap the
      // mark onto a later row of the same line.
      const TMemoDocument* doc = M->Document();
      if (doc->ParagraphStartLine(it->second->LineNumber) != doc->ParagraphStartLine(holder))
        Fail("the marker of " + UTF8Encode(mark) + " is on line " + std::to_string(it->second->LineNumber) +
             ", its text on line " + std::to_string(holder));
      // A mark joined onto the line above, or wrapped onto a later row, stands inside that line
      // now: a later break before it moves the mark but not the line's start, which the marker
      // stays with.
      atStart = atStart && !doc->IsContinuation(holder);
      if (!atStart)
        it = FMarks.erase(it);
      else
        ++it;
    }
  }

  // The rows' states against a scan of the text from its start: a row starts inside a comment
  // when a "/*" before it has no "*/" after it. The lexer reads row by row, so a mark that a row
  // break cuts in two is no mark.
  void CheckComments() {
    if (!FLexer) return;
    TMemoDocument* doc = M->Document();
    const String text = doc->Text();
    std::vector<size_t> starts;
    for (int row = 0; row < doc->Count(); ++row) starts.push_back(static_cast<size_t>(doc->PosToOffset(0, row)));
    auto cut = [&](size_t at) { return std::binary_search(starts.begin(), starts.end(), at + 1); };
    bool inComment = false;
    size_t scanned = 0;
    for (int row = 0; row < doc->Count(); ++row) {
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
      const bool expected = inComment && scanned == start;
      const bool actual = FLexer->ComputeLexState(*doc, row).InComment;
      if (actual != expected) {
        // Read again from the text's start: a stale cached state, or the reading itself.
        doc->InvalidateLexStates(0);
        const bool fresh = FLexer->ComputeLexState(*doc, row).InComment;
        String rows;
        for (int r = 0; r < doc->Count(); ++r) rows += (r ? u"|" : u"") + doc->Line(r);
        return Fail("row " + std::to_string(row) + (actual ? " starts inside a comment" : " starts outside a comment") +
                    " (read from the start: " + (fresh ? "inside" : "outside") + "), where the text [" + Shown(text) +
                    "] has " + (expected ? "one open" : "none open") + "; rows [" + UTF8Encode(rows) + "]");
      }
    }
  }

  // The paragraphs are counted from the lines themselves; the rows the view shows are the shown
  // lines from the top line's row on, as many as its height holds.
  void CheckGutter() {
    const TMemoDocument* doc = M->Document();
    if (!FGutterNumbers || FFailed || doc->Count() == 0 || M->LineHeight() <= 0) return;
    const std::vector<std::string> drawn = FGutterNumbers();
    std::vector<std::string> expected;
    const TRect area = M->TextArea();
    const int rows = (area.Bottom - area.Top + M->LineHeight() - 1) / M->LineHeight();
    // (A top line that a region collapsed since hides stands for the shown line above it.)
    const int top = M->RowToLine(M->LineToRow(M->TopLine()));
    int paragraph = 0, row = 0;
    for (int i = 0; i < doc->Count() && row < rows; ++i) {
      const bool first = !doc->IsContinuation(i);
      if (first) ++paragraph;
      if (i < top || !Shown(i)) continue;
      ++row;
      if (first) expected.push_back(std::to_string(paragraph));
    }
    if (drawn != expected) {
      std::string a, b;
      for (const std::string& n : drawn) a += " " + n;
      for (const std::string& n : expected) b += " " + n;
      Fail("the gutter shows" + a + " from line " + std::to_string(M->TopLine()) + ", not" + b);
    }
  }

  // Whether a line holds the mark whole: not followed by another digit.
  static bool HoldsMark(const String& line, const String& mark) {
    for (size_t at = line.find(mark); at != String::npos; at = line.find(mark, at + 1)) {
      const size_t end = at + mark.size();
      if (end >= line.size() || line[end] < u'0' || line[end] > u'9') return true;
    }
    return false;
  }

  // A line that a collapsed region does not hide.
  bool Shown(int line) const { return M->RowToLine(M->LineToRow(line)) == line; }

  String SomeLine() {
    static const char16_t* lines[] = {u"begin", u"  y", u"end", u"x", u"", u"  begin", u"ж ж", u"/* c", u"c */"};
    return lines[Pick(0, FStyled ? 8 : 6)];
  }
  static std::string Shown(const String& text) {
    std::string out = UTF8Encode(text);
    for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.replace(at, 2, "|");
    return out;
  }
  int Pick(int lo, int hi) { return hi <= lo ? lo : FPick(lo, hi); }
  void Log(const std::string& line) { FLog.push_back(line); }
  void Fail(const std::string& what) {
    if (FFailed) return;
    FFailed = true;
    std::string out = what;
    for (const std::string& line : FLog) out += "\n  " + line;
    FFail(out);
  }

  TAdvMemo* M;
  TInput FInput;
  std::function<int(int, int)> FPick;
  std::function<void(const std::string&)> FFail;
  String FFirst;
  std::map<String, TAdvMarker*> FMarks;
  int FNextMark = 1;
  bool FFailed = false;
  std::vector<std::string> FLog;
  std::vector<String> FBefore;  // the lines before a block step
  std::optional<std::vector<String>> FExpected;  // the lines the step must leave
  bool FStyled = false;
  std::function<std::vector<std::string>()> FGutterNumbers;
  int FChecks = 0;
  std::unique_ptr<AdvMemo::TMemoLexer> FLexer;
};

}  // namespace memo_test

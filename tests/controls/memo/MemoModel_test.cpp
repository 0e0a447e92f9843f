// Seeded random edits against a plain string model: after every step the document's text is the
// model's, the checker is clean, the paragraph-by-paragraph rewrap equals a full one, and every
// offset and position round-trips; at the end undo-all gives the original text and redo-all the
// final one.
#include <gtest/gtest.h>

#include <random>

#include "tests/controls/memo/MemoTestSupport.h"

namespace {

using namespace memo_test;

// Plays random edits on a wrapped memo document and repeats each one on a flat string whose breaks
// are CR LF, comparing the two after each step. Run loads a random text, Step picks an operation,
// and ExpectLineAndState logs it and calls Verify, which compares the layout with a fresh
// document's. FDone and FRedo mirror the undo list as whole texts, so Step must notice whether the
// document recorded a new step or merged into the last one. The alphabet holds the blank twice, to
// get more wrap points, and one character of two units, to put surrogate pairs at cuts and edits.
const std::vector<String> kAlphabet = {u"а", u"б", u"ж", u"я", u"Ё", u" ", u" ", u"x", u"\U0001F600"};

class TModelRun {
 public:
  explicit TModelRun(unsigned seed) : FRandom(seed) {}

  void Run(int steps) {
    // The limit has to exceed the steps one run can record; the test below runs 40. If old steps
    // fell off the list, undoing everything could not reach the start text.
    Doc.UndoList().SetLimit(100);
    Doc.SetWordWrap(wwRightMargin, Pick(3, 12));
    String start;
    for (int i = Pick(0, 40); i > 0; --i) start += Pick(0, 9) == 0 ? String(u"\r\n") : Char();
    Doc.Lines()->SetTextFromString(start);
    FModel = start;
    Verify("load");
    // An ASSERT in a helper only leaves that helper, so the loop itself must look for a failure
    // and stop before the model and the document drift further apart.
    for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) Step(step);
    if (testing::Test::HasFailure()) return;
    // The final text is the one with every undone step redone.
    String final = FRedo.empty() ? FModel : FRedo.front();
    // UndoList().Pos counts the undone steps: equal to Count() when nothing is left to undo, 0
    // when nothing is left to redo. Each call's returned caret state feeds the next one.
    TEditContext ctx = At(0, 0);
    while (Doc.UndoList().Pos < Doc.UndoList().Count()) ctx.State = Doc.Undo(ctx);
    EXPECT_EQ(UTF8Encode(Doc.Text()), UTF8Encode(start)) << "after undoing everything";
    ExpectSound(Doc, "undo-all");
    while (Doc.UndoList().Pos > 0) ctx.State = Doc.Redo(ctx);
    EXPECT_EQ(UTF8Encode(Doc.Text()), UTF8Encode(final)) << "after redoing everything" << Log();
    ExpectSound(Doc, "redo-all");
  }

  TMemoDocument Doc;
  // Declared after Doc because it is built on it; being destroyed first, it never outlives the
  // document.
  TCheckingView View{Doc};
  std::string Log() const {
    std::string out;
    for (const std::string& line : FLog) out += "\n  " + line;
    return out;
  }

 private:
  // Both ends are included. All choices draw from the one seeded generator, so adding or moving a
  // draw changes every later step of a seed.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  String Char() { return kAlphabet[static_cast<size_t>(Pick(0, static_cast<int>(kAlphabet.size()) - 1))]; }

  // An offset that is neither inside a line break nor inside a surrogate pair.
  int Boundary() {
    for (;;) {
      // Draws again until the offset is allowed. In "a\r\nb" offset 2 splits the break and is
      // refused, while 0, 1, 3 and 4 pass. The loop can end because 0 and the text's length are
      // always accepted.
      int o = Pick(0, static_cast<int>(FModel.size()));
      if (o > 0 && o < static_cast<int>(FModel.size()) &&
          ((FModel[o - 1] == u'\r' && FModel[o] == u'\n') || IsLowSurrogate(FModel[o])))
        continue;
      return o;
    }
  }

  // A caret at the offset; at a soft break, sometimes the end of the piece instead of the start
  // of its continuation.
  TEditContext CaretAt(int offset) {
    TEditContext ctx = At(0, 0);
    // With auto-indent on, NewLine could add blanks that the model, which inserts only a break,
    // knows nothing about.
    ctx.AutoIndent = false;
    ctx.UndoLineByLine = FLineByLine;
    TMemoPos pos = Doc.OffsetToPos(offset);
    // One offset has two caret places at a soft break. If a row of 8 units is followed by its
    // continuation, offset 8 is both column 0 of the next row and column 8 of this one; edits must
    // act alike from either.
    if (pos.X == 0 && pos.Y > 0 && Doc.IsContinuation(pos.Y) && Pick(0, 1)) pos = {Doc.LineLength(pos.Y - 1), pos.Y - 1};
    ctx.State.Caret = pos;
    ctx.State.Collapse();
    return ctx;
  }

  size_t ParagraphEnd(size_t from) const {
    size_t end = FModel.find(u"\r\n", from);
    return end == String::npos ? FModel.size() : end;
  }
  size_t ParagraphStart(size_t at) const {
    // Offset 0 is handled apart because at - 1 would wrap round. For "a\r\nb" and offset 3, the
    // search from 2 finds the break at 1 and gives 3, so a paragraph's start is its own answer.
    size_t start = at == 0 ? String::npos : FModel.rfind(u"\r\n", at - 1);
    return start == String::npos ? 0 : start + 2;
  }
  int UnitsBefore(int o) const {
    if (o >= 2 && FModel[o - 2] == u'\r' && FModel[o - 1] == u'\n') return 2;
    if (o >= 2 && IsLowSurrogate(FModel[o - 1])) return 2;
    return o > 0 ? 1 : 0;
  }
  int UnitsAt(int o) const {
    if (o >= static_cast<int>(FModel.size())) return 0;
    // A CR alone is enough to mean two units, since the model holds CR only as part of CR LF.
    if (FModel[o] == u'\r' || (o + 1 < static_cast<int>(FModel.size()) && IsLowSurrogate(FModel[o + 1]))) return 2;
    return 1;
  }
  // The blanks ending the caret's line go when the line ends its paragraph.
  void TrimRest(const TEditContext& ctx, int o) {
    int y = ctx.State.Caret.Y;
    // Reads the document's present layout, so it must run before the document's own edit. Blanks
    // before the caret stay: "ab   " with the caret at 3 becomes "ab ".
    if (y + 1 < Doc.Count() && Doc.IsContinuation(y + 1)) return;
    size_t end = ParagraphEnd(static_cast<size_t>(o));
    size_t keep = end;
    while (keep > static_cast<size_t>(o) && FModel[keep - 1] <= u' ') --keep;
    FModel.erase(keep, end - keep);
  }

  void Step(int step) {
    const TAdvUndoList& undo = Doc.UndoList();
    // The step Undo would take next, or null if there is none. It is compared after the edit to
    // tell a new record from a merge.
    TUndo* top = undo.Pos < undo.Count() ? undo.Items(undo.Pos) : nullptr;
    String before = FModel;
    int o = Boundary();
    TEditContext ctx = CaretAt(o);
    FCaret = std::to_string(ctx.State.Caret.X) + "," + std::to_string(ctx.State.Caret.Y);
    std::string name;
    bool recorded = true;
    switch (Pick(0, 16)) {
      case 0: case 1: case 2: {
        name = "InsertChar";
        String ch = Char();
        Doc.InsertChar(ctx, ch);
        FModel.insert(static_cast<size_t>(o), ch);
        break;
      }
      case 3:
        name = "NewLine";
        TrimRest(ctx, o);
        FModel.insert(static_cast<size_t>(o), u"\r\n");
        Doc.NewLine(ctx);
        break;
      case 4: {
        name = "Backspace";
        // Two units for a line break or a surrogate pair, and none at the start of the text, where
        // the erase then does nothing.
        int n = UnitsBefore(o);
        Doc.Backspace(ctx);
        FModel.erase(static_cast<size_t>(o - n), static_cast<size_t>(n));
        break;
      }
      case 5: {
        name = "DeleteChar";
        int n = UnitsAt(o);
        Doc.DeleteChar(ctx);
        FModel.erase(static_cast<size_t>(o), static_cast<size_t>(n));
        break;
      }
      case 6: {
        name = "DeleteWordLeft";
        Doc.DeleteWordLeft(ctx);
        int at = o;
        // The first character goes whatever it is, then more until a blank or the paragraph's
        // start stands before the caret. From the end of "аб вг" this leaves "аб "; from the end
        // of "аб " it leaves nothing. A line break is removed alone.
        do {
          int n = UnitsBefore(at);
          if (n == 0) break;
          bool lineBreak = FModel[at - 1] == u'\n';
          FModel.erase(static_cast<size_t>(at - n), static_cast<size_t>(n));
          at -= n;
          if (lineBreak) break;
        } while (at > static_cast<int>(ParagraphStart(static_cast<size_t>(at))) && FModel[at - 1] != u' ');
        break;
      }
      case 7: {
        name = "TabKey";
        ctx.SmartTabs = Pick(0, 1) == 1;
        // Asked before TabKey changes the rows. With no smart text the key inserts TabSize blanks
        // and leaves the rest of the line; with one, the blanks ending the line go as well.
        String t = ctx.SmartTabs ? Doc.SmartTabText(ctx) : u"";
        if (t.empty()) {
          t = String(static_cast<size_t>(ctx.TabSize), u' ');
        } else {
          TrimRest(ctx, o);
        }
        Doc.TabKey(ctx, false);
        FModel.insert(static_cast<size_t>(o), t);
        break;
      }
      case 8: {
        name = "IndentLines";
        int a = Pick(0, Doc.Count() - 1), b = Pick(0, Doc.Count() - 1), count = Pick(-3, 3);
        // Rows are turned into paragraph numbers, since a wrapped paragraph is indented once and
        // not on each of its rows. The picks may come in either order, hence min and max.
        int pa = Doc.ToTextPos({0, std::min(a, b)}).Y, pb = Doc.ToTextPos({0, std::max(a, b)}).Y;
        Doc.IndentLines(ctx, a, b, true, count);
        size_t start = 0;
        for (int p = 0; p <= pb; ++p) {
          if (p >= pa) {
            if (count > 0) {
              FModel.insert(start, String(static_cast<size_t>(count), u' '));
            } else {
              // Unindenting takes only the blanks that are there: a count of -3 on "  x" removes
              // two. A count of 0 also lands here and removes none.
              size_t n = 0;
              while (n < static_cast<size_t>(-count) && start + n < FModel.size() && FModel[start + n] == u' ') ++n;
              FModel.erase(start, n);
            }
          }
          start = ParagraphEnd(start) + 2;
        }
        break;
      }
      case 9: {
        name = "DeleteLine";
        int y = ctx.State.Caret.Y;
        int s = Doc.PosToOffset(0, y), e = s + Doc.LineLength(y);
        // A row of a wrapped paragraph loses only its own characters. A whole paragraph takes a
        // break with it: the one after it, or for the last row the one before. In "a\r\nb",
        // deleting row 1 widens 3..4 to 1..4 and leaves "a".
        bool piece = Doc.IsContinuation(y) || (y + 1 < Doc.Count() && Doc.IsContinuation(y + 1));
        if (Doc.Count() > 1 && !piece) {
          if (y == Doc.Count() - 1) s -= 2; else e += 2;
        }
        Doc.DeleteLine(ctx);
        FModel.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
        break;
      }
      case 10: {
        name = "DeleteSelection";
        int a = Boundary(), b = Boundary();
        // The start may lie after the end, or on it; the document must treat the selection the
        // same in either direction.
        ctx.State.SelStart = Doc.OffsetToPos(a);
        ctx.State.SelEnd = Doc.OffsetToPos(b);
        EXPECT_EQ(UTF8Encode(Doc.SelText(ctx.State, smText)),
                  UTF8Encode(FModel.substr(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)))));
        Doc.DeleteSelection(ctx);
        FModel.erase(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)));
        break;
      }
      case 11: {
        name = "DeleteBlock";
        ctx.SelectionMode = smBlock;
        int top = Pick(0, Doc.Count() - 1), bottom = Pick(top, Doc.Count() - 1);
        int left = Pick(0, 8), right = left + Pick(1, 6);
        ctx.State.BlockRect = {left, top, right, bottom};
        // Offsets are gathered before the deletion changes the layout, and erased from the last to
        // the first so that the earlier ones still hold.
        std::vector<std::pair<int, int>> ranges;
        for (int y = top; y <= bottom; ++y) {
          String line = Doc.Line(y);
          int len = static_cast<int>(line.size());
          if (left >= len) continue;
          int l = left, r = std::min(right, len);
          // A block edge inside a surrogate pair widens to take the whole pair. With a pair at
          // units 1 and 2, a left edge at 2 moves back to 1.
          if (l > 0 && IsLowSurrogate(line[l])) --l;
          if (r < len && IsLowSurrogate(line[r])) ++r;
          int s = Doc.PosToOffset(0, y);
          ranges.emplace_back(s + l, s + r);
        }
        Doc.DeleteSelection(ctx);
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
          FModel.erase(static_cast<size_t>(it->first), static_cast<size_t>(it->second - it->first));
        recorded = !ranges.empty();
        break;
      }
      case 12: case 13: {
        name = "InsertText";
        String text;
        const String breaks[] = {u"\r\n", u"\r", u"\n"};
        for (int i = Pick(1, 6); i > 0; --i) text += Pick(0, 3) == 0 ? breaks[Pick(0, 2)] : Char();
        // What the document should store: each kind of break becomes CR LF. A CR piece followed by
        // an LF piece counts as one break, while LF then CR counts as two.
        String normalised;
        for (size_t i = 0; i < text.size(); ++i) {
          if (text[i] == u'\r' || text[i] == u'\n') {
            normalised += u"\r\n";
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
          } else {
            normalised += text[i];
          }
        }
        Doc.InsertText(ctx, text);
        FModel.insert(static_cast<size_t>(o), normalised);
        break;
      }
      case 14: {
        name = "Undo";
        Doc.Undo(ctx);
        // With nothing to undo the model stays as it is, so the check below also proves that an
        // idle Undo leaves the text alone. The early return skips the recording logic, which is
        // for edits only.
        if (!FDone.empty()) {
          FRedo.push_back(FModel);
          FModel = FDone.back();
          FDone.pop_back();
        }
        ExpectLineAndState(name, step);
        return;
      }
      case 15: {
        name = "Redo";
        Doc.Redo(ctx);
        if (!FRedo.empty()) {
          FDone.push_back(FModel);
          FModel = FRedo.back();
          FRedo.pop_back();
        }
        ExpectLineAndState(name, step);
        return;
      }
      default: {
        name = "WordWrap";
        FLineByLine = Pick(0, 1) == 1;
        if (Pick(0, 3) == 0)
          Doc.SetWordWrap(wwNone, 0);
        else
          Doc.SetWordWrap(wwRightMargin, Pick(1, 15));
        // Wrapping alters rows but no text, so it must neither add an undo step nor drop the redo
        // texts.
        recorded = false;
        break;
      }
    }
    // A new undo step when a record other than the old top now heads the list (a merge keeps it).
    bool newStep = recorded && undo.Pos == 0 && undo.Count() > 0 && undo.Items(0) != top;
    if (newStep) {
      FDone.push_back(before);
      FRedo.clear();
    } else if (recorded && FModel != before) {
      // An edit merged into the last step keeps that step's saved text: if "b" joins the typing of
      // "a", one undo goes back to before both. The redo texts are void all the same.
      FRedo.clear();
    }
    ExpectLineAndState(name, step);
  }

  void ExpectLineAndState(const std::string& name, int step) {
    std::string where = name + " at step " + std::to_string(step);
    std::string shown = UTF8Encode(FModel);
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, "|");
    // Logged before the comparison, so that the failing step is the last entry shown.
    FLog.push_back(where + " at " + FCaret + " -> [" + shown + "] undo " + std::to_string(Doc.UndoList().Pos) + "/" +
                   std::to_string(Doc.UndoList().Count()) + " wrap " + std::to_string(Doc.WrapWidth()));
    ASSERT_EQ(UTF8Encode(Doc.Text()), UTF8Encode(FModel)) << where << Log();
    Verify(where);
  }

  void Verify(const std::string& where) {
    ExpectSound(Doc, where);
    // The paragraphs laid out again one by one equal the whole text wrapped afresh.
    TMemoDocument fresh;
    // The wrap is set before the text goes in, so the fresh document is laid out in one go, with
    // none of the edited one's history.
    fresh.SetWordWrap(Doc.WordWrap(), Doc.WrapWidth());
    fresh.Lines()->SetTextFromString(FModel);
    ASSERT_EQ(LinesOf(Doc), LinesOf(fresh)) << where;
    for (int y = 0; y < Doc.Count(); ++y) ASSERT_EQ(Doc.IsContinuation(y), fresh.IsContinuation(y)) << where;
    // Offsets and positions round-trip.
    int length = static_cast<int>(FModel.size());
    ASSERT_EQ(Doc.TextLength(), length) << where;
    for (int o = 0; o <= length; ++o) {
      // Only the middle of a line break is skipped; an offset between the halves of a surrogate
      // pair must round-trip too.
      if (o > 0 && o < length && FModel[o - 1] == u'\r') continue;
      TMemoPos p = Doc.OffsetToPos(o);
      ASSERT_EQ(Doc.PosToOffset(p.X, p.Y), o) << where;
    }
    for (int y = 0; y < Doc.Count(); ++y) {
      for (int x = 0; x <= Doc.LineLength(y); ++x) {
        TMemoPos back = Doc.OffsetToPos(Doc.PosToOffset(x, y));
        // The end of a row that continues below shares its offset with the next row's start, and
        // the way back picks that start: (8, 0) returns as (0, 1).
        bool pieceEnd = x == Doc.LineLength(y) && y + 1 < Doc.Count() && Doc.IsContinuation(y + 1);
        TMemoPos expected = pieceEnd ? TMemoPos{0, y + 1} : TMemoPos{x, y};
        ASSERT_EQ(back, expected) << where << " at " << x << "," << y;
        ASSERT_EQ(Doc.ToDisplayPos(Doc.ToTextPos({x, y})), expected) << where;
      }
    }
    int a = Boundary(), b = Boundary();
    TCaretState sel;
    sel.SelStart = Doc.OffsetToPos(a);
    sel.SelEnd = Doc.OffsetToPos(b);
    ASSERT_EQ(UTF8Encode(Doc.SelText(sel, smText)),
              UTF8Encode(FModel.substr(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)))))
        << where;
  }

  std::mt19937 FRandom;
  String FModel;
  // Both are stacks with the newest at the back: FDone holds the text before each step still done,
  // FRedo the text after each undone one. FRedo.front() is therefore the text with everything
  // redone.
  std::vector<String> FDone, FRedo;
  std::vector<std::string> FLog;
  std::string FCaret;
  bool FLineByLine = false;
};

TEST(MemoDocumentModel, RandomEditsMatchAStringModel) {
  for (unsigned seed = 1; seed <= 300 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Built outside the try block so that the handler can still read its log when a step throws.
    TModelRun run(seed);
    try {
      run.Run(40);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << run.Log();
    }
  }
}

}  // namespace

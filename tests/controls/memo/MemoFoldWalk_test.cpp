// The memo's keys around collapsed regions and markers from seeded choices (FoldWalkRun.h), with
// word wrap switched on and off along the way.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Input.h"
#include "tests/controls/memo/FoldWalkRun.h"
#include "tests/controls/memo/MemoViewTestSupport.h"
#include "tests/controls/memo/WalkSeeds.h"

namespace {

using namespace memoview;

class MemoFoldWalk : public TMemoViewTest {
 public:
  MemoFoldWalk() : Pascal(new TAdvCustomMemoStyler(Form)) {
    TRegionDefinition* d = Pascal->RegionDefinitions()->Add();
    d->SetIdentifier(u"begin");
    d->SetRegionStart(u"begin");
    d->SetRegionEnd(u"end");
    d->RegionType = rtClosed;
    Memo->SetSyntaxStyles(Pascal);
    Memo->CodeFolding()->SetEnabled(true);
    Memo->OnGutterDraw = [this](TObject* sender, TCanvas* canvas, int n, TRect r) {
      SetDrawingLog(canvas->Handle(), &FGutterLog);
      Memo->DefaultGutterDraw(sender, canvas, n, r);
    };
    FocusMemo();
  }
  // The numbers a paint of the gutter draws.
  std::vector<std::string> GutterNumbers() {
    FGutterLog.Clear();
    PaintLog();
    std::vector<std::string> out;
    for (const TDrawingCall& c : FGutterLog.Calls())
      if (c.Name.find("TextOut") != std::string::npos) out.push_back(UTF8Encode(c.Text));
    return out;
  }
  void Walk(unsigned seed, int steps, bool styled = false) {
    std::mt19937 random(seed);
    memo_test::TFoldWalk walk(
        Memo, {[this](uint16_t key, bool ctrl) { PressKey(key, ctrl); }, [](char16_t ch) { InjectChar(ch); }},
        [&](int lo, int hi) {
          const int v = std::uniform_int_distribution<int>(lo, hi)(random);
          FChoices += static_cast<char>(v - lo);
          return v;
        },
        [&](const std::string& message) { ADD_FAILURE() << "seed " << seed << ": " << message; });
    FChoices.clear();
    if (styled) walk.Styled();
    walk.CheckGutter([this] { return GutterNumbers(); });
    walk.Run(steps);
    // The seed's choices as a fuzz input, to replay or reduce: MEMO_FOLD_WALK_RECORD=file (the
    // walk stops at the first failing seed, whose choices the file then holds).
    if (const char* path = std::getenv("MEMO_FOLD_WALK_RECORD")) std::ofstream(path, std::ios::binary) << FChoices;
  }
  // A fuzz input replayed as the fuzz target does: each byte one choice, half as many steps, in
  // the styled walk with the gutter read.
  void Replay(const std::string& input) {
    Pascal->BlockCommentStart = u"/*";
    Pascal->BlockCommentEnd = u"*/";
    size_t at = 0;
    memo_test::TFoldWalk walk(
        Memo, {[this](uint16_t key, bool ctrl) { PressKey(key, ctrl); }, [](char16_t ch) { InjectChar(ch); }},
        [&](int lo, int hi) {
          if (at >= input.size()) return lo;
          return lo + static_cast<unsigned char>(input[at++]) % (hi - lo + 1);
        },
        [&](const std::string& message) { ADD_FAILURE() << message; });
    walk.Styled();
    walk.CheckGutter([this] { return GutterNumbers(); });
    walk.Run(static_cast<int>(input.size() / 2) + 1);
  }
  TAdvCustomMemoStyler* Pascal;
  std::string FChoices;
  TDrawingLog FGutterLog;
};

// Word wrap switched off while a region is collapsed: the row after the region's "end" was
// that line's own wrapped tail, so the caret on it now stands on the region's last line, hidden.
// The caret goes to the region's first line and the region stays collapsed as it was left.
TEST_F(MemoFoldWalk, WordWrapOffLeavesTheCaretOnAShownLineAndTheRegionCollapsed) {
  Memo->SetRightMargin(5);
  Memo->SetWordWrap(wwRightMargin);
  Memo->Lines()->SetTextFromString(u"begin\r\n  y\r\nend zz\r\nx");
  ASSERT_EQ(Memo->Lines()->Strings(3), u"zz");
  Memo->RegionCount();
  Memo->ToggleExpanded(0);
  ASSERT_FALSE(Memo->Expanded(0));
  Memo->GotoLineCol(1, 3);
  ASSERT_EQ(Memo->LineToRow(3), 1) << "the wrapped tail is shown below the collapsed region";
  Memo->SetWordWrap(wwNone);
  Application->ProcessMessages();
  EXPECT_EQ(Memo->CurY(), 0);
  EXPECT_EQ(Memo->RowToLine(Memo->LineToRow(Memo->CurY())), Memo->CurY()) << "the caret's line is shown";
  EXPECT_FALSE(Memo->Expanded(0));
  EXPECT_EQ(Memo->LineToRow(2), 0) << "the region still hides its lines";
  EXPECT_EQ(Memo->LineToRow(3), 1);
}

// Typing at the end of a collapsed region's first line until it wraps: the row it wraps onto is
// that line still, shown with the caret on it, and the region hides the lines below it.
TEST_F(MemoFoldWalk, TheRowsACollapsedRegionsFirstLineWrapsOntoStayShown) {
  Memo->SetRightMargin(5);
  Memo->SetWordWrap(wwRightMargin);
  Memo->Lines()->SetTextFromString(u"begin\r\n  y\r\nend\r\nz");
  Memo->RegionCount();
  Memo->ToggleExpanded(0);
  Memo->GotoLineCol(5, 0);
  for (char16_t ch : String(u" xx")) InjectChar(ch);
  Application->ProcessMessages();
  ASSERT_EQ(Memo->Lines()->Strings(1), u" xx");
  EXPECT_EQ(Memo->CurY(), 1);
  EXPECT_EQ(Memo->LineToRow(1), 1) << "the wrapped row is shown";
  EXPECT_EQ(Memo->RowToLine(1), 1);
  EXPECT_FALSE(Memo->Expanded(0));
  EXPECT_EQ(Memo->LineToRow(4), 2) << "the region hides \"  y\" and \"end\"";
  Memo->GotoLineCol(0, 4);
  Memo->ToggleExpanded(0);
  Memo->ToggleExpanded(0);
  EXPECT_EQ(Memo->CurY(), 4) << "collapsing leaves a caret below the region where it is";
  // Lines pasted on the wrapped row go in below the region's first line: the region opens.
  Memo->GotoLineCol(1, 1);
  Clipboard()->SetAsText(u"a\r\nb");
  PressKey('V', true);
  EXPECT_TRUE(Memo->Expanded(0));
  EXPECT_EQ(Memo->RowToLine(Memo->LineToRow(Memo->CurY())), Memo->CurY()) << "the caret's line is shown";
}

// Lines pasted inside a collapsed region's first line: the region opens, as for Enter, so that
// neither the pasted lines nor the caret after them go in hidden. A paste without a line break
// leaves it collapsed.
TEST_F(MemoFoldWalk, PastingLinesIntoACollapsedRegionsFirstLineOpensIt) {
  struct TCase {
    const char* Text;
    bool Opens;
    int CaretLine;
  } cases[] = {{"a\r\nb", true, 1}, {"a\nb", true, 1}, {"ab", false, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Memo->Lines()->SetTextFromString(u"begin x\r\n  y\r\nend\r\nz");
    Memo->RegionCount();
    Memo->ToggleExpanded(0);
    Memo->GotoLineCol(6, 0);
    Clipboard()->SetAsText(UTF8ToString(c.Text));
    PressKey('V', true);
    EXPECT_EQ(Memo->Expanded(0), c.Opens);
    EXPECT_EQ(Memo->CurY(), c.CaretLine);
    EXPECT_EQ(Memo->RowToLine(Memo->LineToRow(Memo->CurY())), Memo->CurY()) << "the caret's line is shown";
  }
}

// A region collapsed and then hidden inside another collapsed region ("end  begin" ends one and
// starts the next): the outer one hides only to its own end, so the inner one's lines below it
// show, and a caret can be put there. Opening the outer region lets the inner one hide them
// again: the caret goes to the inner region's first line.
TEST_F(MemoFoldWalk, OpeningARegionMovesTheCaretOffTheLinesARegionInsideItHidesAgain) {
  Memo->Lines()->SetTextFromString(u"begin\r\n  y\r\nend  begin\r\n  y\r\nx\r\nend\r\nz");
  Memo->RegionCount();
  ASSERT_TRUE(Memo->IsRegionStart(2));
  Memo->ToggleExpanded(2);
  Memo->ToggleExpanded(0);
  ASSERT_EQ(Memo->LineToRow(4), 2) << "the inner region's lines below the outer one show";
  Memo->GotoLineCol(1, 4);
  Memo->ToggleExpanded(0);
  ASSERT_FALSE(Memo->Expanded(2));
  EXPECT_EQ(Memo->CurY(), 2);
  EXPECT_EQ(Memo->CurX(), 1);
  EXPECT_EQ(Memo->RowToLine(Memo->LineToRow(Memo->CurY())), Memo->CurY()) << "the caret's line is shown";
}

// The row a collapsed region's last line wraps onto stays shown below the region. Deleting that
// row's text takes the caret up onto the last line, which the region hides: the region opens.
TEST_F(MemoFoldWalk, DeletingTheWrappedRowBelowACollapsedRegionOpensIt) {
  Memo->SetRightMargin(5);
  Memo->SetWordWrap(wwRightMargin);
  Memo->Lines()->SetTextFromString(u"begin\r\n  y\r\nend yy\r\nx");
  ASSERT_EQ(Memo->Lines()->Strings(3), u"yy");
  Memo->RegionCount();
  Memo->ToggleExpanded(0);
  Memo->GotoLineCol(2, 3);
  ASSERT_EQ(Memo->LineToRow(3), 1) << "the wrapped row shows below the collapsed region";
  PressKey(VK_BACK);
  PressKey(VK_BACK);
  ASSERT_EQ(Memo->CurY(), 2);
  EXPECT_TRUE(Memo->Expanded(0));
  EXPECT_EQ(Memo->RowToLine(Memo->LineToRow(Memo->CurY())), Memo->CurY()) << "the caret's line is shown";
}

// Seed 47 found Enter right after blanks that a click padded and a join made text undoing to
// another text; seed 7 word wrap switched off leaving the caret inside a collapsed region. The
// seeds to walk can be widened for a longer search: MEMO_FOLD_WALK_SEEDS=first-last.
TEST_F(MemoFoldWalk, KeysAroundCollapsedRegionsAndMarkers) {
  unsigned first = 1, last = 60;
  if (!memo_test::ReadSeedRange("MEMO_FOLD_WALK_SEEDS", first, last)) return;
  for (unsigned seed = first; seed <= last && !HasFailure(); ++seed) {
    Memo->MarkerList()->Markers()->Clear();
    Memo->SetWordWrap(wwNone);
    Walk(seed, 120);
  }
}

// Comments that span lines, opened and closed by typing, pastes, block edits, joins and word
// wrap around collapsed regions: after every step the states a lexer finds (with those the
// paint cached) match the text. Each seed re-lexes the text after every step, so the ordinary
// run walks a dozen (seed 2 found a comment opened where one closed);
// MEMO_FOLD_WALK_SEEDS widens the search here too.
TEST_F(MemoFoldWalk, CommentsAcrossLinesAroundCollapsedRegions) {
  Pascal->BlockCommentStart = u"/*";
  Pascal->BlockCommentEnd = u"*/";
  Memo->SetSyntaxStyles(Pascal);
  unsigned first = 1, last = 12;
  if (!memo_test::ReadSeedRange("MEMO_FOLD_WALK_SEEDS", first, last)) return;
  for (unsigned seed = first; seed <= last && !HasFailure(); ++seed) {
    Memo->MarkerList()->Markers()->Clear();
    Memo->SetWordWrap(wwNone);
    Walk(seed, 120, true);
  }
}

// The fuzz target's seeds (each the least input of a fault it found) walked under this build's
// checks; MEMO_FOLD_WALK_INPUT=file walks that one input instead (a new finding, to reduce).
TEST_F(MemoFoldWalk, TheFuzzSeedsWalkClean) {
  std::vector<std::string> inputs;
  if (const char* path = std::getenv("MEMO_FOLD_WALK_INPUT"))
    inputs.push_back(path);
  else
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_TREE) + "/fuzz/seeds/MemoFoldWalk_fuzz"))
      inputs.push_back(entry.path().string());
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file);
    Memo->MarkerList()->Markers()->Clear();
    Memo->SetWordWrap(wwNone);
    Replay(std::string(std::istreambuf_iterator<char>(file), {}));
  }
}

}  // namespace

// The tokenizer: golden files (source, runs per line, fold marks) lexed from line 0 and again from
// every cached state, and the cases where a run's class depends on what came before it.
#include "controls/memo/AdvMemoLexer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;
using AdvMemo::TLexState;
using AdvMemo::TMemoLexer;
using AdvMemo::TRun;

// A run's class: c comment, s<i> string of style i, k<i> keyword, n number, y<i> symbol, u URL,
// . plain text.
std::string ClassOf(const TLexState& s) {
  if (s.InComment && !s.InURL) return "c";
  if (s.InURL) return "u";
  if (s.InString) return "s" + std::to_string(s.StyleIndex);
  if (s.IsKeyword) return "k" + std::to_string(s.StyleIndex);
  if (s.IsSymbol) return "y" + std::to_string(s.StyleIndex);
  if (s.IsNumber) return "n";
  return ".";
}

// Runs that look alike are one: the cached and the carried state may differ in fields that do
// not show (the style index of plain text).
std::string Describe(const std::vector<TRun>& runs) {
  std::vector<std::pair<std::string, std::string>> merged;
  for (const TRun& r : runs) {
    std::string cls = ClassOf(r.State), text = UTF8Encode(r.Text);
    if (!merged.empty() && merged.back().first == cls) {
      merged.back().second += text;
    } else {
      merged.emplace_back(cls, text);
    }
  }
  std::string out;
  for (auto& [cls, text] : merged) out += (out.empty() ? "" : " ") + cls + "|" + text + "|";
  return out;
}

std::string FoldMarks(TAdvMemo* memo, int line) {
  TLineProp* p = memo->Lines()->GetLineProp(line);
  if (!p) return "";
  std::string out;
  if (p->IsRegionStart) out += " {S}";
  if (p->InRegion) out += " {R}";
  if (p->RegionEndCount > 0) out += " {E" + std::to_string(p->RegionEndCount) + "}";
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MemoLexer : public TMemoViewTest {
 public:
  std::vector<std::string> LexAll(TMemoDocument& doc, TMemoLexer& lexer, int from) {
    TLexState state = lexer.ComputeLexState(doc, from);
    std::vector<std::string> lines;
    for (int i = from; i < doc.Count(); ++i) lines.push_back(Describe(lexer.TokenizeLine(doc.Line(i), state)));
    return lines;
  }
};

TEST_F(MemoLexer, GoldenFilesGiveTheSameRunsFromLineZeroAndFromEveryCachedState) {
  for (const std::string name : {"sql_basic"}) {
    const std::string base = std::string(SOURCE_TREE) + "/tests/controls/memo/golden/" + name;
    SetText(ReadFile(base + ".sql"));
    Memo->SetSyntaxStyles(Styler);
    Memo->CodeFolding()->SetEnabled(true);
    TMemoDocument& doc = *Memo->Document();
    TMemoLexer lexer(Styler, false, true);
    std::vector<std::string> fromZero = LexAll(doc, lexer, 0);
    std::string actual;
    for (int i = 0; i < doc.Count(); ++i)
      actual += std::to_string(i) + ": " + fromZero[static_cast<size_t>(i)] + FoldMarks(Memo, i) + "\n";
    if (std::getenv("MEMO_GOLDEN_UPDATE")) std::ofstream(base + ".runs", std::ios::binary) << actual;
    EXPECT_EQ(actual, ReadFile(base + ".runs")) << name;

    // Warm: one document whose cache fills as the start line climbs; cold: a fresh one each time.
    for (int from = doc.Count() - 1; from >= 0; --from) {
      std::vector<std::string> warm = LexAll(doc, lexer, from);
      EXPECT_EQ(warm, std::vector<std::string>(fromZero.begin() + from, fromZero.end())) << name << " warm from " << from;
      TMemoDocument fresh;
      fresh.Lines()->SetTextFromString(doc.Text());
      TMemoLexer coldLexer(Styler, false, true);
      std::vector<std::string> cold = LexAll(fresh, coldLexer, from);
      EXPECT_EQ(cold, std::vector<std::string>(fromZero.begin() + from, fromZero.end())) << name << " cold from " << from;
    }
  }
}

TEST_F(MemoLexer, ARunsClassDependsOnWhatCameBefore) {
  Memo->SetSyntaxStyles(Styler);
  struct Case {
    const char* name;
    bool urlAware;
    const char* line;
    const char* runs;
  } cases[] = {
      {"a number followed by keyword letters stays one number", true, "12and x", "n|12| .|and x|"},
      {"two points end the number before the first", true, "1.5.3", "n|1| .|.5.3|"},
      {"a hex number takes its letters", true, "0x1Fz", "n|0x1F| .|z|"},
      {"with URL pieces a keyword after a space is found", true, "x select", ".|x | k0|select|"},
      {"one piece: a keyword after a space is not", false, "x select", ".|x select|"},
      {"one piece: a keyword after a symbol is", false, "(select", "y3|(| k0|select|"},
      {"one piece: an opener inside a string hides a later one", false, "'/*' a /* b", "s1|'/*'| .| a | y3|/*| .| b|"},
      {"an escaped quote stays in the string", true, "'a\\'b' c", "s1|'a\\'b'| .| c|"},
      {"a Cyrillic keyword matches in any case", true, "ИзБеРи x", "k0|ИзБеРи| .| x|"},
      {"a line comment runs to the end", true, "a -- b 'c'", ".|a | c|-- b 'c'|"},
      {"a URL piece is one run", true, "see http://x.org/a", ".|see | u|http://x.org/a|"},
  };
  for (const Case& c : cases) {
    TMemoLexer lexer(Styler, false, c.urlAware);
    TLexState state;
    EXPECT_EQ(Describe(lexer.TokenizeLine(S(c.line), state)), c.runs) << c.name;
  }
}

TEST_F(MemoLexer, WithoutAStylerALineIsOnePlainRunAndStatesCarryNothing) {
  SetText("select 'a\r\nb' -- c\r\n/* d");
  TMemoLexer lexer(nullptr, false, false);
  TLexState state;
  std::vector<TRun> runs = lexer.TokenizeLine(u"select 'a /* x", state);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].State, TLexState{});
  EXPECT_EQ(lexer.ComputeLexState(*Memo->Document(), 2), TLexState{});
}

TEST_F(MemoLexer, StatesCrossLinesAndTheCacheHoldsEveryTwentiethLine) {
  std::string text = "/* open\r\n";
  for (int i = 1; i < 60; ++i) text += "x\r\n";
  SetText(text);
  TMemoDocument& doc = *Memo->Document();
  TMemoLexer lexer(Styler, false, true);
  TLexState at50 = lexer.ComputeLexState(doc, 50);
  EXPECT_TRUE(at50.InComment);
  EXPECT_EQ(lexer.ScannedLines(), 50);
  EXPECT_TRUE(doc.LexStateValid(20));
  EXPECT_TRUE(doc.LexStateValid(40));
  EXPECT_FALSE(doc.LexStateValid(30));
  // From the state cached at line 40, line 55 needs 15 lines.
  lexer.ComputeLexState(doc, 55);
  EXPECT_EQ(lexer.ScannedLines(), 50 + 5) << "line 50's own state is cached too";
  EXPECT_EQ(AdvMemo::UnpackLexState(AdvMemo::PackLexState(at50)), at50);
}

// A line's state read from the text above it (the top line of a paint) is the state the paint
// carries to that line from the lines above: the same text paints alike wherever the view
// starts. A comment opened right where one closed, or closed right where one opened, reaches
// the next line.
TEST_F(MemoLexer, AStateReadFromTheTextAboveIsTheStateThePaintCarriesThere) {
  Memo->SetSyntaxStyles(Styler);
  for (const char* text : {"/* a\r\n*//* b\r\nc */ d\r\ne", "x */*/ y\r\n/* a */ /* b\r\nc */ d",
                           "/**/\r\nd\r\n/*/ e\r\nf */\r\ng", "/* a\r\n*/'/*' b\r\nc */ d"}) {
    SetText(text);
    TMemoDocument& doc = *Memo->Document();
    TMemoLexer carried(Styler, false, true);
    const std::vector<std::string> fromZero = LexAll(doc, carried, 0);
    for (int from = 1; from < doc.Count(); ++from) {
      TMemoDocument fresh;
      fresh.Lines()->SetTextFromString(doc.Text());
      TMemoLexer read(Styler, false, true);
      EXPECT_EQ(LexAll(fresh, read, from), std::vector<std::string>(fromZero.begin() + from, fromZero.end()))
          << text << " from line " << from;
    }
  }
}

// States cached below an edit that adds or takes lines move with their lines, and must be
// dropped with the rest: a comment opened above them now runs over them.
TEST_F(MemoLexer, CachedStatesMovedByAddedOrRemovedLinesAreNoLongerUsed) {
  struct Case {
    const char* name;
    const char* edit;
    int line;
    bool inComment;
  } cases[] = {
      {"an open comment and 20 line breaks pasted at the top", "/* open\r\n" "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                                              "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 110, true},
      {"an open comment alone on a line of its own", "/* open\r\n", 97, true},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "x\r\n";
    SetText(text);
    Memo->SetSyntaxStyles(Styler);
    TMemoDocument& doc = *Memo->Document();
    TMemoLexer lexer(Styler, false, true);
    ASSERT_FALSE(lexer.ComputeLexState(doc, 95).InComment) << c.name;
    ASSERT_TRUE(doc.LexStateValid(80)) << c.name;
    Memo->InsertTextAt(S(c.edit), 0, 0);
    EXPECT_EQ(lexer.ComputeLexState(doc, c.line).InComment, c.inComment) << c.name;
    TLexState state = lexer.ComputeLexState(doc, c.line);
    EXPECT_EQ(Describe(lexer.TokenizeLine(doc.Line(c.line), state)), "c|x|") << c.name;
  }
  // Lines taken away above cached states: the states below still describe their own lines.
  std::string text = "/* a\r\n*/\r\n";
  for (int i = 0; i < 100; ++i) text += "x\r\n";
  SetText(text);
  Memo->SetSyntaxStyles(Styler);
  TMemoDocument& doc = *Memo->Document();
  TMemoLexer lexer(Styler, false, true);
  ASSERT_FALSE(lexer.ComputeLexState(doc, 95).InComment);
  Memo->SetSelStart(4);
  Memo->SetSelLength(4);  // "\r\n*/": the comment's close and its line go, its opener stays
  ASSERT_TRUE(Memo->DeleteSelection());
  ASSERT_EQ(doc.Line(1), u"x");
  EXPECT_TRUE(lexer.ComputeLexState(doc, 90).InComment) << "the comment now runs to the end";
}

// What was emitted one character at a time stays in front of the scan position, so a mark found
// there, or straddling its end, hides the same mark at the position.
TEST_F(MemoLexer, KeptCharactersHideMarksAndEveryClassStaysAsItWas) {
  Memo->SetSyntaxStyles(Styler);
  struct Case {
    const char* name;
    bool urlAware;
    const char* line;
    const char* runs;
  } cases[] = {
      {"a line comment inside a string hides a later one", false, "'--' a -- b", "s1|'--'| .| a -- b|"},
      {"a line comment straddling the string's end hides the one after it", false, "'-'-- x", "s1|'-'| .|-- x|"},
      {"a hex prefix inside a string hides a later one", false, "'0x'(0x1F", "s1|'0x'| y3|(| n|0| .|x1F|"},
      {"without it the hex number is found", false, "(0x1F", "y3|(| n|0x1F|"},
      {"an opener straddling the string's end is no comment", false, "'/'* x */ y", "s1|'/'| y3|*| .| x | y3|*/| .| y|"},
      {"a comment drops what was kept: a later line comment is found", false, "'--' /* c */ x -- d", "s1|'--'| .| | c|/* c */| .| x | c|-- d|"},
      {"an open string runs to the end through an escape and an opener", false, "a 'b\\'c /* d", ".|a | s1|'b\\'c /* d|"},
      {"a comment closes within the piece", false, "x /* c */ y", ".|x | c|/* c */| .| y|"},
      {"an unclosed comment runs to the end", false, "x /* c", ".|x | c|/* c|"},
      {"no keyword straight after a string", false, "'a'select", "s1|'a'| .|select|"},
      {"numbers after symbols", false, "x=0x1F+12.5e3", ".|x| y3|=| n|0x1F+12.5e3|"},
      {"surrogate pairs are characters like any", false, "'𝔸' 𝔸/*𝔸*/𝔸(select", "s1|'𝔸'| .| 𝔸| c|/*𝔸*/| .|𝔸| y3|(| k0|select|"},
      {"surrogate pairs in pieces", true, "𝔸 select '𝔸 \\' 𝔸' 1", ".|𝔸 | k0|select| .| | s1|'𝔸 \\' 𝔸'| .| | n|1|"},
      {"pieces: a comment in a later piece", true, "a,/* b */,c -- d", ".|a| y3|,| c|/* b */| y3|,| .|c | c|-- d|"},
  };
  for (const Case& c : cases) {
    TMemoLexer lexer(Styler, false, c.urlAware);
    TLexState state;
    EXPECT_EQ(Describe(lexer.TokenizeLine(S(c.line), state)), c.runs) << c.name;
  }
}

// With a comment style besides the styler's own marks, the styler's search answers with the first
// mark found anywhere in the text, not the leftmost, and the tokenizer keeps to that answer.
TEST_F(MemoLexer, WithTwoCommentMarksTheFirstFoundAnywhereDecides) {
  TElementStyle* braces = Styler->ElementStyles()->Add();
  braces->SetStyleType(stComment);
  braces->CommentLeft = u"{";
  braces->CommentRight = u"}";
  Memo->SetSyntaxStyles(Styler);
  const std::pair<const char*, const char*> cases[] = {
      {"{ a } b", "c|{ a }| .| b|"},
      {"{ a } /* b */", ".|{ a } | c|/* b */|"},
      {"/* a } b", "c|/* a }| .| b|"},
      {"/* a } */ b", "c|/* a } */| .| b|"},
  };
  for (const auto& [line, runs] : cases) {
    TMemoLexer lexer(Styler, false, false);
    TLexState state;
    EXPECT_EQ(Describe(lexer.TokenizeLine(S(line), state)), runs) << line;
  }
  TMemoDocument doc;
  doc.Lines()->SetTextFromString(u"x { a\r\ny } z /* q\r\nw");
  TMemoLexer lexer(Styler, false, false);
  EXPECT_TRUE(lexer.ComputeLexState(doc, 1).InComment);
  EXPECT_TRUE(lexer.ComputeLexState(doc, 2).InComment);
}

// A long line costs each character a few reads, and gives the runs its parts give one by one.
TEST_F(MemoLexer, ALongLineIsReadInTimeLinearInItsLength) {
  Memo->SetSyntaxStyles(Styler);
  struct Shape {
    const char* name;
    bool urlAware;
    const char16_t* unit;
  } shapes[] = {
      {"words, one piece", false, u"ab "},
      {"words, in pieces", true, u"ab "},
      {"every class, one piece", false, u"x 'a\\'b' 12 0x1F /* c */ (select) "},
      {"every class, in pieces", true, u"x 'a\\'b' 12 0x1F /* c */ (select) "},
      {"string literals", false, u"'a b' "},
  };
  for (const Shape& shape : shapes) {
    const String unit = shape.unit;
    String line;
    for (int i = 0; i < 3000; ++i) line += unit;
    TMemoLexer lexer(Styler, false, shape.urlAware);
    TLexState state;
    const std::vector<TRun> runs = lexer.TokenizeLine(line, state);
    EXPECT_LE(lexer.ReadChars(), 8 * static_cast<int64_t>(line.size())) << shape.name;

    TMemoLexer partLexer(Styler, false, shape.urlAware);
    TLexState partState;
    std::vector<TRun> parts;
    for (int i = 0; i < 3000; ++i)
      for (TRun& r : partLexer.TokenizeLine(unit, partState)) parts.push_back(r);
    EXPECT_EQ(Describe(runs), Describe(parts)) << shape.name;
    EXPECT_EQ(state, partState) << shape.name;
  }
  // The scan for the state at the start of the next line.
  TMemoDocument doc;
  String line;
  for (int i = 0; i < 3000; ++i) line += u"a 'b' /* c */ ";
  doc.Lines()->SetTextFromString(line + u"\r\nx");
  TMemoLexer lexer(Styler, false, false);
  EXPECT_FALSE(lexer.ComputeLexState(doc, 1).InComment);
  EXPECT_LE(lexer.ReadChars(), 8 * static_cast<int64_t>(line.size()));
}

// Without symbol styles every character may start a keyword: a long word is not read again from
// each of its characters, and a keyword at its end is still found.
TEST_F(MemoLexer, AOneWordLineWithoutSymbolStylesIsReadOnce) {
  for (int i = Styler->ElementStyles()->Count(); i-- > 0;)
    if (Styler->ElementStyles()->Items(i)->StyleType() == stSymbol) Styler->ElementStyles()->Delete(i);
  Memo->SetSyntaxStyles(Styler);
  const String word(32768, u'a');
  for (bool urlAware : {false, true}) {
    TMemoLexer lexer(Styler, false, urlAware);
    ASSERT_TRUE(lexer.SymbolChars().empty());
    TLexState state;
    const std::vector<TRun> runs = lexer.TokenizeLine(word + u"select", state);
    EXPECT_LE(lexer.ReadChars(), 8 * static_cast<int64_t>(word.size())) << urlAware;
    EXPECT_EQ(Describe(runs).substr(Describe(runs).size() - 11), " k0|select|") << urlAware;
  }
}

// The painter cuts a line into pieces and the mouse asks which piece a column lies in: both
// answers come from one cut, escape character included.
TEST(MemoPieces, ThePieceAtEachColumnIsTheCutPieceCoveringIt) {
  const struct {
    const char16_t* Line;
    char16_t Escape;
    std::vector<String> Pieces;
  } cases[] = {
      {u"see http://a.mk/x\\ y\\,z end", u'\\', {u"see", u" ", u"http://a.mk/x\\ y\\,z", u" ", u"end"}},
      {u"see http://a.mk/x\\ y", 0, {u"see", u" ", u"http://a.mk/x\\", u" ", u"y"}},
      {u"\\ a, \"b\"", u'\\', {u"\\ a", u", \"", u"b", u"\""}},
      {u"a \\", u'\\', {u"a", u" ", u"\\"}},
      {u"  ", u'\\', {u"  "}},
  };
  for (const auto& c : cases) {
    const String line = c.Line;
    SCOPED_TRACE(UTF8Encode(line));
    EXPECT_EQ(AdvMemo::SplitTokens(line, c.Escape), c.Pieces);
    int start = 0;
    for (const String& piece : c.Pieces) {
      const int end = start + static_cast<int>(piece.size());
      for (int column = start; column < end; ++column) {
        const AdvMemo::TPieceSpan at = AdvMemo::PieceAt(line, column, c.Escape);
        EXPECT_EQ(at.Start, start) << column;
        EXPECT_EQ(at.End, end) << column;
      }
      start = end;
    }
    const AdvMemo::TPieceSpan past = AdvMemo::PieceAt(line, start, c.Escape);
    EXPECT_EQ(past.End - past.Start, 0) << "no piece past the line's end";
  }
}

}  // namespace

// Hostile text: megabyte lines, a hundred thousand empty lines, NULs and lone surrogates. Nothing
// may crash or hang, and the checker stays clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/Streams.h"
#include "tests/controls/memo/DocumentScript.h"
#include "tests/controls/memo/MemoTestSupport.h"

namespace {

using namespace memo_test;

// A few edits of every kind at the given places, each followed by the checker.
void EditAround(TMemoDocument& doc, const std::vector<TMemoPos>& places, int replays = 30) {
  for (TMemoPos p : places) {
    TEditContext ctx = At(p.X, p.Y);
    ctx.State = doc.InsertChar(ctx, u"\U0001F600");
    ctx.State = doc.NewLine(ctx);
    ctx.State = doc.Backspace(ctx);
    ctx.State = doc.DeleteChar(ctx);
    ctx.State = doc.DeleteWordLeft(ctx);
    ctx.SmartTabs = true;
    ctx.State = doc.TabKey(ctx, false);
    ctx.State = doc.Backspace(ctx);
    ctx.State = doc.InsertText(ctx, u"a\r\nb\nc\rd");
    ExpectSound(doc, "edits");
  }
  TEditContext ctx = At(0, 0);
  for (int i = 0; i < replays && doc.UndoList().Pos < doc.UndoList().Count(); ++i) ctx.State = doc.Undo(ctx);
  for (int i = 0; i < replays && doc.UndoList().Pos > 0; ++i) ctx.State = doc.Redo(ctx);
}

TEST(MemoBadInput, MegabyteLines) {
  for (bool spaces : {false, true}) {
    SCOPED_TRACE(spaces);
    TCheckedDocument d;
    d.Doc.SetWordWrap(wwRightMargin, 58);
    String line;
    for (int i = 0; i < 1 << 20; ++i) line += spaces && i % 7 == 6 ? u' ' : static_cast<char16_t>(u'а' + i % 32);
    TStringStream stream(line + u"\r\nend");
    d.Doc.Lines()->LoadFromStream(&stream);
    EXPECT_EQ(d.Doc.TextLength(), (1 << 20) + 5);
    EditAround(d.Doc, {{d.Doc.LineLength(d.Doc.Count() - 2), d.Doc.Count() - 2}}, 2);
    d.Doc.SetWordWrap(wwNone, 0);
    TEditContext ctx = At(0, 0);
    while (d.Doc.UndoList().Pos < d.Doc.UndoList().Count()) ctx.State = d.Doc.Undo(ctx);
    EXPECT_TRUE(d.Doc.Text() == line + u"\r\nend");
  }
}

TEST(MemoBadInput, HundredThousandEmptyLines) {
  TCheckedDocument d;
  d.Doc.Lines()->SetTextFromString(String(100000, u'\n'));
  ASSERT_EQ(d.Doc.Count(), 100001);
  EditAround(d.Doc, {{0, 0}, {0, 100000}}, 4);
  TEditContext all = Selecting(0, 0, 0, d.Doc.Count() - 1);
  all.State = d.Doc.DeleteSelection(all);
  EXPECT_EQ(d.Doc.Count(), 1);
  d.Doc.Undo(all);
  EXPECT_GT(d.Doc.Count(), 100000);
  d.Doc.IndentLines(At(0, 0), 0, d.Doc.Count() - 1, true, 2);
  d.Doc.SetWordWrap(wwRightMargin, 1);
  d.Doc.Undo(At(0, 0));
  EXPECT_EQ(d.Doc.Line(10), u"");
}

TEST(MemoBadInput, NulsAndLoneSurrogates) {
  String hostile = u"a";
  hostile += u'\0';
  hostile += u"b";
  hostile += static_cast<char16_t>(0xD800);
  hostile += u" c";
  hostile += static_cast<char16_t>(0xDC00);
  hostile += static_cast<char16_t>(0xDBFF);
  hostile += u"\r\n";
  hostile += static_cast<char16_t>(0xDFFF);
  hostile += u'\0';
  for (int width : {0, 1, 2, 3}) {
    SCOPED_TRACE(width);
    TCheckedDocument d;
    d.Doc.SetWordWrap(width ? wwRightMargin : wwNone, width);
    d.Doc.Lines()->SetTextFromString(hostile);
    EXPECT_EQ(d.Doc.Text(), hostile);
    std::vector<TMemoPos> places;
    for (int y = 0; y < d.Doc.Count(); y += 2) places.push_back({1, y});
    EditAround(d.Doc, places);
    TEditContext ctx = At(0, 0);
    while (d.Doc.UndoList().Pos < d.Doc.UndoList().Count()) ctx.State = d.Doc.Undo(ctx);
    EXPECT_EQ(d.Doc.Text(), hostile);
  }
}

// The fuzz target's find: on an empty text wrapped at width 1, a Tab makes four one-blank pieces;
// a Backspace asked for past the end of the second piece (with smart tabs, auto indent and
// overwrite on) stands at that piece's end, and its unindent must work from there. It searched
// from the column asked for and cut the line beyond its end, which threw.
TEST(MemoBadInput, BackspaceAfterATabWrappedAtWidthOneTakesOneBlank) {
  const std::vector<uint8_t> script = {0x00, 0x00,              // no text
                                       0xff, 0x1a, 0xff, 0x01,  // word wrap at width 1
                                       0x06, 0x00, 0x00, 0x00,  // Tab
                                       0x33, 0x33, 0x33, 0x33}; // Backspace at column 3 of line 1
  int operations = 0;
  EXPECT_NO_THROW(RunDocumentScript(script.data(), script.size(), [&](const TMemoDocument& doc, int op) {
    ExpectSound(doc, "operation " + std::to_string(op));
    operations = op + 1;
    if (op == 2) {
      EXPECT_EQ(doc.Text(), u"   ") << "the Backspace takes one of the Tab's blanks";
    }
  }));
  EXPECT_EQ(operations, 3);
}

// Every script kept beside the document's fuzz target runs clean: among them the inputs that
// once crashed it (an unindent undone after ClearAll and a Redo read past its record).
TEST(MemoDocumentSeeds, TheFuzzTargetsKeptInputsRunClean) {
  const std::filesystem::path dir = std::filesystem::path(SOURCE_TREE) / "fuzz/seeds/MemoDocument_fuzz";
  int run = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    RunDocumentScript(bytes.data(), bytes.size(), [](const TMemoDocument& doc, int op) {
      ExpectSound(doc, "operation " + std::to_string(op));
    });
    ++run;
  }
  EXPECT_GT(run, 0) << "no kept inputs found in " << dir;
}

}  // namespace

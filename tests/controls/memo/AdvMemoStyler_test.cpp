// The syntax style model: its defaults, the comment queries, symbol characters, the region
// definitions' trimming and copying, and the replacement of its character styles.
#include "controls/memo/AdvMemoStyler.h"

#include <gtest/gtest.h>

#include "platform/rtl/UnicodeText.h"
#include "tests/controls/memo/SqlTestStyler.h"

namespace {

TEST(MemoStyler, ANewStylerDescribesNoLanguage) {
  TAdvCustomMemoStyler styler(nullptr);
  EXPECT_EQ(styler.ElementStyles()->Count(), 0);
  EXPECT_FALSE(styler.HasBlockComment());
  EXPECT_EQ(styler.FindBlockCommentStart(u"/* x */").Pos, 0);
  EXPECT_EQ(styler.NumberChars, u"+-.0123456789");
  EXPECT_EQ(styler.QuoteGuard, String(1, u'\xFF'));
  EXPECT_EQ(styler.CommentStyle()->TextColor, clSilver);
  EXPECT_TRUE(styler.CommentStyle()->Style.Contains(fsItalic));
  EXPECT_EQ(styler.NumberStyle()->TextColor, clNavy);
  EXPECT_EQ(styler.HighlightStyle()->BkColor, clRed);
  EXPECT_EQ(styler.StyleAt(0), nullptr);
}

TEST(MemoStyler, CommentQueriesPreferTheStylersOwnMarks) {
  TAdvCustomMemoStyler styler(nullptr);
  TElementStyle* comment = styler.ElementStyles()->Add();
  comment->SetStyleType(stComment);
  comment->CommentLeft = u"{";
  EXPECT_FALSE(styler.HasBlockComment()) << "an opener without a closer";
  comment->CommentRight = u"}";
  EXPECT_TRUE(styler.HasBlockComment());
  styler.BlockCommentStart = u"(*";
  styler.BlockCommentEnd = u"*)";
  // The styler's closer wins whenever it occurs, even after the element style's.
  TFoundText end = styler.FindBlockCommentEnd(u"a } b *) c");
  EXPECT_EQ(end.Pos, 7);
  EXPECT_EQ(end.Length, 2);
  EXPECT_EQ(styler.FindBlockCommentEnd(u"a } b").Pos, 3);
  EXPECT_EQ(styler.FindBlockCommentStart(u"x { (* y").Pos, 5);
  EXPECT_EQ(styler.FindBlockCommentStart(u"nothing").Pos, 0);
}

TEST(MemoStyler, SymbolCharactersIncludeQuotesOfLiterals) {
  TSqlTestStyler styler(nullptr);
  for (char16_t c : {u'(', u';', u'=', u'\'', u'"'}) EXPECT_TRUE(styler.ElementStyles()->IsSymbolChar(c)) << char(c);
  for (char16_t c : {u'a', u'-', u' ', u'.'}) EXPECT_FALSE(styler.ElementStyles()->IsSymbolChar(c)) << char(c);
}

TEST(MemoStyler, RegionWordsAreTrimmedAndAssignLeavesShowComments) {
  TAdvCustomMemoStyler styler(nullptr);
  TRegionDefinition* a = styler.RegionDefinitions()->Add();
  a->SetIdentifier(u" begin ");
  a->SetRegionStart(u" begin ");
  a->SetRegionEnd(u"\tend ");
  EXPECT_EQ(a->Identifier(), u"begin");
  EXPECT_EQ(a->RegionStart(), u"begin");
  EXPECT_EQ(a->RegionEnd(), u"end");
  a->RegionType = rtIgnore;
  TRegionDefinition* b = styler.RegionDefinitions()->Add();
  b->ShowComments = true;
  b->Assign(a);
  EXPECT_EQ(b->RegionEnd(), u"end");
  EXPECT_EQ(b->RegionType, rtIgnore);
  EXPECT_TRUE(b->ShowComments) << "not copied";
}

TEST(MemoStyler, ElementStylesCopyAndNoteTheirRemoval) {
  TSqlTestStyler styler(nullptr);
  EXPECT_FALSE(styler.ElementStyles()->StylesModified);
  TElementStyle* copy = styler.ElementStyles()->Add();
  copy->Assign(styler.ElementStyles()->Items(0));
  EXPECT_EQ(copy->KeyWords()->Count(), styler.ElementStyles()->Items(0)->KeyWords()->Count());
  EXPECT_EQ(copy->Font()->Color(), clBlue);
  EXPECT_EQ(copy->BGColor(), clNone);
  copy->Info = u"copy";
  EXPECT_EQ(copy->DisplayName(), u"copy");
  delete copy;
  EXPECT_TRUE(styler.ElementStyles()->StylesModified);
}

// Loading a stored form: a styler whose stored form kept no element styles ends with none of
// those its constructor made; one whose styles the loading replaced keeps the loaded ones.
TEST(MemoStyler, LoadingWithoutStoredStylesDropsTheConstructorsOnes) {
  TSqlTestStyler bare(nullptr);
  ASSERT_GT(bare.ElementStyles()->Count(), 0);
  bare.BeginLoading();
  bare.EndLoading();
  EXPECT_EQ(bare.ElementStyles()->Count(), 0);

  TSqlTestStyler stored(nullptr);
  stored.BeginLoading();
  stored.ElementStyles()->Clear();
  stored.ElementStyles()->Add()->Info = u"stored";
  stored.EndLoading();
  ASSERT_EQ(stored.ElementStyles()->Count(), 1);
  EXPECT_EQ(stored.ElementStyles()->Items(0)->Info, u"stored");
}

// The styler takes the given object and gives back the one it held: a styler that frees the
// old style itself, as stylers replacing their styles do, frees it once (the sanitizer build sees
// a double free or a leak otherwise). A kind it has no style for takes nothing.
TEST(MemoStyler, SetCharStyleTakesTheGivenObjectAndGivesBackTheOldOne) {
  TAdvCustomMemoStyler styler(nullptr);
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    auto held = [&] {
      return kind == 1 ? styler.CommentStyle() : kind == 2 ? styler.NumberStyle() : styler.HighlightStyle();
    };
    TCharStyle* old = held();
    auto* mine = new TCharStyle(clLime, clBlack, {fsUnderline});
    styler.SetCharStyle(kind, mine);
    delete old;
    EXPECT_EQ(held(), mine);
    styler.SetCharStyle(kind, mine);  // the same object again: kept
    EXPECT_EQ(held()->TextColor, clLime);
  }
  TCharStyle unknown;
  styler.SetCharStyle(9, &unknown);  // no such kind: the object stays the caller's
  EXPECT_EQ(styler.CommentStyle()->TextColor, clLime);
}

}  // namespace

// The renderer read from the right: a right-to-left text is laid out as the left-to-right one
// mirrored within its rectangle (lines start at the right, runs follow each other leftwards,
// alignment swaps), each run reads from the right, and hit tests find what is drawn where it
// is drawn. Reading order alone (without the right-to-left alignment) mirrors nothing.
#include <gtest/gtest.h>

#include "tests/controls/html/HtmlTestSupport.h"

namespace {

using namespace htmltest;

int RtlTextWidth(TCanvas& canvas, const String& text) {
  TRect r{0, 0, 0, 0};
  DrawTextEx(canvas.Handle(), text, r, DT_CALCRECT | DT_SINGLELINE, nullptr);
  return r.Width();
}

THtmlRenderOptions ReadingIn(TBiDiMode mode) {
  THtmlRenderOptions o;
  o.BiDiMode = mode;
  return o;
}

// Where a run's text stands: its rectangle's left edge for a left-aligned run, its right edge
// for a right-aligned one.
struct Placed {
  int Start = 0;  // the edge the run's text starts at, in reading order
  bool FromRight = false;
  bool Reading = false;
};

Placed PlacedRun(const TDrawingCall& call) {
  const TRect r = call.ArgRect();
  const bool right = (call.Flags & DT_RIGHT) != 0;
  return Placed{right ? r.Right : r.Left, right, (call.Flags & DT_RTLREADING) != 0};
}

TEST(HtmlRightToLeft, RunsStartAtTheRightAndFollowEachOtherLeftwards) {
  const String html = u"<B>one</B> two";
  TRecordingCanvas L;
  TRender fromLeft(&L.Canvas, html, kRect);
  const int oneAt = L.Run(u"one").ArgRect().Left, twoAt = L.Run(u" two").ArgRect().Left;
  ASSERT_EQ(oneAt, 1);
  ASSERT_GT(twoAt, oneAt);
  struct Case {
    const char* what;
    TBiDiMode mode;
    bool mirrored, reading;
  };
  for (const Case& c : {Case{"right to left", bdRightToLeft, true, true},
                        Case{"reading order only", bdRightToLeftReadingOnly, false, true}}) {
    SCOPED_TRACE(c.what);
    TRecordingCanvas C;
    TRender r(&C.Canvas, html, kRect, ReadingIn(c.mode));
    const Placed one = PlacedRun(C.Run(u"one")), two = PlacedRun(C.Run(u" two"));
    // Mirrored, a run that starts x pixels in from the left starts x pixels in from the right.
    EXPECT_EQ(one.FromRight, c.mirrored);
    EXPECT_EQ(two.FromRight, c.mirrored);
    EXPECT_EQ(one.Start, c.mirrored ? kRect.Right - oneAt : oneAt);
    EXPECT_EQ(two.Start, c.mirrored ? kRect.Right - twoAt : twoAt);
    EXPECT_EQ(one.Reading, c.reading);
    EXPECT_EQ(two.Reading, c.reading);
    EXPECT_EQ(r.Result.WidthOut, fromLeft.Result.WidthOut) << "the measure is the same";
  }
  EXPECT_FALSE(PlacedRun(L.Run(u"one")).Reading);
}

// An aligned paragraph swaps sides: right-aligned text read from the right stands at the left.
TEST(HtmlRightToLeft, AlignmentSwapsSides) {
  TRecordingCanvas C;
  TRender r(&C.Canvas, u"<P align=\"right\">word</P>", kRect, ReadingIn(bdRightToLeft));
  const Placed word = PlacedRun(C.Run(u"word"));
  ASSERT_TRUE(word.FromRight);
  EXPECT_EQ(word.Start, RtlTextWidth(C.Canvas, u"word")) << "its text ends at the left edge";
}

// The anchor is found where it is drawn, and its rectangle is the drawn one; the point where it
// would stand read from the left finds nothing.
TEST(HtmlRightToLeft, AnAnchorIsHitWhereItIsDrawn) {
  TRecordingCanvas C;
  const String html = u"go <A HREF=\"first\">one</A> or more";
  const int x0 = 1 + RtlTextWidth(C.Canvas, u"go "), w = RtlTextWidth(C.Canvas, u"one");
  const int gh = C.Canvas.TextHeight(u"gh");
  // The anchor's pixels read from the left are x0 .. x0 + w - 1; mirrored, 299 - those.
  const TRect drawn{kRect.Right - x0 - w, 0, kRect.Right - x0, gh};
  THtmlRenderOptions at = HitAt(drawn.Left + 2, gh / 2);
  at.BiDiMode = bdRightToLeft;
  TRender hit(&C.Canvas, html, kRect, at);
  EXPECT_TRUE(hit.Hit);
  EXPECT_EQ(hit.Result.AnchorOut, u"first");
  EXPECT_EQ(hit.Result.HoverRectOut, drawn);
  THtmlRenderOptions fromLeft = HitAt(x0 + 2, gh / 2);
  fromLeft.BiDiMode = bdRightToLeft;
  TRender missed(&C.Canvas, html, kRect, fromLeft);
  EXPECT_FALSE(missed.Hit);
  EXPECT_EQ(missed.Result.MouseLinkOut, -1);
}

// Fills and lines are mirrored too: a paragraph band still covers the whole line, and the
// horizontal rule runs from the right edge.
TEST(HtmlRightToLeft, BandsAndRulesAreMirrored) {
  TRecordingCanvas C;
  TRender r(&C.Canvas, u"<P bgcolor=\"clYellow\">a</P><HR>b", kRect, ReadingIn(bdRightToLeft));
  bool band = false;
  for (const TDrawingCall& call : C.Log.Named("FillRect"))
    band = band || (call.ArgRect().Left == kRect.Left && call.ArgRect().Right == kRect.Right);
  EXPECT_TRUE(band) << C.Log.Dump();
  const std::vector<TDrawingCall> lines = C.Log.Named("Polyline");
  ASSERT_FALSE(lines.empty()) << C.Log.Dump();
  // Read from the left the rule runs from the line's start to the right edge: mirrored it
  // starts at the rightmost pixel.
  EXPECT_EQ(lines.front().Args[0], kRect.Right - 1 - 1) << C.Log.Dump();
  EXPECT_EQ(lines.front().Args[2], kRect.Left - 1) << "and runs on to the left edge";
}

}  // namespace

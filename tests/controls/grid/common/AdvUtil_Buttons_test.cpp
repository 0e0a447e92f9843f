/*
 * Checks how the in-cell combo, push and spin buttons and the drop arrow are painted. The painters
 * run on a recording canvas, and the tests pick the logged calls by name and compare rectangles,
 * flags, points and colours. The themed, classic and flat kinds are followed through
 * DrawFrameControl, the tone kind through Rectangle, LineTo and Polygon. Most expected coordinates
 * are worked out from the cell (20, 10)-(100, 30), so a changed margin shows up as a changed
 * number.
 */
#include <gtest/gtest.h>

#include "controls/common/AdvUtil.h"
#include "tests/controls/grid/support/DrawTestSupport.h"

namespace {

using namespace AdvUtil;
using drawtest::Points;
using drawtest::TRecordingCanvas;

// Fifteen distinct colours, so a test sees which one of the record a painter took.
TColorTones DistinctTones() {
  TColorTones t;
  TColor* colours = &t.Normal.Color;
  // Walks the record as a run of fifteen colours starting at Normal.Color, so the bound has to
  // follow the record's layout. The values go from 0x00010100 to 0x000F0F0E.
  for (int i = 0; i < 15; ++i) colours[i] = 0x00010100 * (i + 1) + i;
  return t;
}

// The state is used as an index, so the array must keep the order of the bts constants: normal,
// hot, down, disabled.
const TColorTone& Tone(const TColorTones& t, int state) {
  const TColorTone* byState[] = {&t.Normal, &t.Hot, &t.Down, &t.Disabled};
  return *byState[state];
}

// Packs the control type into the high 16 bits and the state into the low 16, the form in which
// the log keeps both, so one comparison covers the two.
uint32_t FrameFlags(uint32_t type, uint32_t state) { return (type << 16) | state; }

// The themed kind has no theme to open here, so it draws what the classic kind draws.
TEST(CellButtons, FrameControlsForEveryKindAndState) {
  // Indexed by state. Only the push button shows hot and pushed; the combo and spin frames change
  // for the disabled state alone.
  const uint32_t pushState[] = {0, DFCS_HOT, DFCS_PUSHED, DFCS_INACTIVE};
  const TRect cell{20, 10, 100, 30};
  for (int kind : {btkThemed, btkClassic, btkFlat}) {
    const uint32_t flat = kind == btkFlat ? DFCS_FLAT : 0;
    for (int state = btsNormal; state <= btsDisabled; ++state) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " state " << state);
      const uint32_t inactive = state == btsDisabled ? DFCS_INACTIVE : 0;

      TRecordingCanvas combo;
      DrawComboButton(&combo.Canvas, nullptr, cell, kind, state, DistinctTones());
      auto frames = combo.Named("DrawFrameControl");
      ASSERT_EQ(frames.size(), 1u) << combo.Log.Dump();
      // The frame stays one pixel inside the cell at top and bottom and two at the right, and is
      // 17 wide: 98 - 81.
      EXPECT_EQ(frames[0].ArgRect(), (TRect{81, 11, 98, 29}));
      EXPECT_EQ(frames[0].Flags,
                FrameFlags(DFC_SCROLL, DFCS_SCROLLCOMBOBOX | inactive | flat));

      TRecordingCanvas push;
      DrawCellButton(&push.Canvas, nullptr, cell, kind, state, DistinctTones(), String());
      frames = push.Named("DrawFrameControl");
      ASSERT_EQ(frames.size(), 1u) << push.Log.Dump();
      EXPECT_EQ(frames[0].ArgRect(), cell);
      EXPECT_EQ(frames[0].Flags, FrameFlags(DFC_BUTTON, DFCS_BUTTONPUSH | pushState[state] | flat));

      TRecordingCanvas spin;
      DrawSpinButtons(&spin.Canvas, nullptr, cell, kind, state, DistinctTones());
      frames = spin.Named("DrawFrameControl");
      ASSERT_EQ(frames.size(), 2u) << spin.Log.Dump();
      // The pair (84, 9)-(99, 29) split at y 19; the lower half starts a pixel below.
      EXPECT_EQ(frames[0].ArgRect(), (TRect{84, 9, 99, 19}));
      EXPECT_EQ(frames[1].ArgRect(), (TRect{84, 20, 99, 29}));
      EXPECT_EQ(frames[0].Flags, FrameFlags(DFC_SCROLL, DFCS_SCROLLUP | inactive | flat));
      EXPECT_EQ(frames[1].Flags, FrameFlags(DFC_SCROLL, DFCS_SCROLLDOWN | inactive | flat));
    }
  }
}

TEST(CellButtons, ToneButtonsTakeTheStateColoursAndDrawTheirOwnTriangles) {
  const TColorTones tones = DistinctTones();
  const TRect cell{20, 10, 100, 30};
  for (int state = btsNormal; state <= btsDisabled; ++state) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    const TColorTone& tone = Tone(tones, state);

    TRecordingCanvas combo;
    DrawComboButton(&combo.Canvas, nullptr, cell, btkTones, state, tones);
    EXPECT_TRUE(combo.Named("DrawFrameControl").empty());
    auto body = combo.Named("Rectangle");
    ASSERT_EQ(body.size(), 1u) << combo.Log.Dump();
    // Three pixels narrower than the frame of the other kinds: the left edge is 84 here, not 81.
    EXPECT_EQ(body[0].ArgRect(), (TRect{84, 11, 98, 29}));
    EXPECT_EQ(body[0].BrushColor, static_cast<COLORREF>(tone.Color));
    EXPECT_EQ(body[0].PenColor, static_cast<COLORREF>(tone.Color));
    auto line = combo.Named("LineTo");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].Args, (std::vector<int32_t>{85, 11, 85, 29}));
    // The dividing line and the glyph below keep the normal tone's colours in every state; only
    // the body follows the state.
    EXPECT_EQ(line[0].PenColor, static_cast<COLORREF>(tones.Normal.BorderColor));
    auto glyph = combo.Named("Polygon");
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_EQ(glyph[0].Args, Points({{89, 19}, {95, 19}, {92, 22}}));
    EXPECT_EQ(glyph[0].BrushColor, static_cast<COLORREF>(tones.Normal.TextColor));

    TRecordingCanvas push;
    DrawCellButton(&push.Canvas, nullptr, cell, btkTones, state, tones, u"Уреди");
    auto box = push.Named("Rectangle");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].ArgRect(), cell);
    EXPECT_EQ(box[0].BrushColor, static_cast<COLORREF>(tone.Color));
    // Unlike the combo body, whose pen matches its fill, the push button is outlined in the
    // state's own border colour.
    EXPECT_EQ(box[0].PenColor, static_cast<COLORREF>(tone.BorderColor));

    TRecordingCanvas spin;
    DrawSpinButtons(&spin.Canvas, nullptr, cell, btkTones, state, tones);
    auto halves = spin.Named("Rectangle");
    ASSERT_EQ(halves.size(), 2u);
    for (const TDrawingCall& half : halves)
      EXPECT_EQ(half.BrushColor, static_cast<COLORREF>(tone.Color));
    auto arrows = spin.Named("Polygon");
    ASSERT_EQ(arrows.size(), 2u);
    // The upper triangle has its base at y 14 and its tip at 12, the lower one its base at 21 and
    // its tip at 23. Both are filled with black, whatever the tone.
    EXPECT_EQ(arrows[0].Args, Points({{89, 14}, {93, 14}, {91, 12}}));
    EXPECT_EQ(arrows[1].Args, Points({{89, 21}, {93, 21}, {91, 23}}));
    EXPECT_EQ(arrows[0].BrushColor, 0u);
    EXPECT_EQ(arrows[1].BrushColor, 0u);
  }
}

TEST(CellButtons, ACaptionIsCentredFourPixelsDownOnAClearBackground) {
  TRecordingCanvas rc;
  const String caption = u"Избери";
  const int width = rc.Canvas.TextWidth(caption);
  DrawCellButton(&rc.Canvas, nullptr, {20, 10, 100, 30}, btkClassic, btsNormal, DistinctTones(),
                 caption);
  auto text = rc.Named("ExtTextOut");
  ASSERT_EQ(text.size(), 1u) << rc.Log.Dump();
  EXPECT_EQ(text[0].Text, caption);
  // The width is measured on the same canvas, so the check holds for any font. A caption 30 wide
  // would start at 20 + (80 - 30) / 2 = 45.
  EXPECT_EQ(text[0].Args[0], 20 + (80 - width) / 2);
  EXPECT_EQ(text[0].Args[1], 14);
  EXPECT_EQ(text[0].Flags & ETO_OPAQUE, 0u) << "a clear background";
  // After the button.
  EXPECT_EQ(rc.Names().back(), "ExtTextOut");
}

// Kinds on both sides of the known range, 7 and -1, must leave the log empty rather than fall back
// to some default look.
TEST(CellButtons, AnUnknownKindDrawsNothing) {
  TRecordingCanvas rc;
  DrawComboButton(&rc.Canvas, nullptr, {0, 0, 50, 20}, 7, btsNormal, DistinctTones());
  DrawCellButton(&rc.Canvas, nullptr, {0, 0, 50, 20}, 7, btsNormal, DistinctTones(), u"x");
  DrawSpinButtons(&rc.Canvas, nullptr, {0, 0, 50, 20}, -1, btsNormal, DistinctTones());
  EXPECT_TRUE(rc.Log.Calls().empty()) << rc.Log.Dump();
}

TEST(DrawDropArrow, AFilledTriangleInTheColourGiven) {
  TRecordingCanvas rc;
  DrawDropArrow(&rc.Canvas, 30, 12, clNavy);
  auto arrow = rc.Named("Polygon");
  ASSERT_EQ(arrow.size(), 1u);
  // The given point is the middle of the top edge: the corners lie 3 pixels to either side and the
  // tip 3 below.
  EXPECT_EQ(arrow[0].Args, Points({{27, 12}, {33, 12}, {30, 15}}));
  EXPECT_EQ(arrow[0].BrushColor, static_cast<COLORREF>(clNavy));
  // One row above the tip, on the axis, so this proves the inside was filled.
  EXPECT_EQ(rc.Pixel(30, 14), static_cast<COLORREF>(clNavy));
}

}  // namespace

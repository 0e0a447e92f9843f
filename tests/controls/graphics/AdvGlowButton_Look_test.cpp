// The glow button's looks: the colour routines, the appearance and its presets and tones, and
// what a frame paints for a state (caption colour and face, the disabled set, the halves' "no
// colour" rules, corners, the group outline and the automatic size).
#include "tests/controls/graphics/GlowButtonTestSupport.h"

namespace {

using namespace glowtest;

// The table holds results, so the calls run while it is built and the loop only compares. Colours
// keep red in the low byte: in "down from hot", red 0xE1 is 225, and 225 * 0.9 = 202.5 goes to the
// even 202 (0xCA), green 0xF0 gives 216 (0xD8), and blue, with a percent of 0, stays 0xF5. A
// blend's percent is the share of the first colour: 30 % white over black is 76.5, which goes to
// the even 76 (0x4C).
TEST(GlowColours, DarkerAndBlendWorkPerChannelWithHalvesToEven) {
  struct Case {
    const char* Name;
    TColor Got, Expected;
  } cases[] = {
      // 0x80 * 0.9 = 115.2; 0xFF * 0.9 = 229.5 goes to the even 230; a 0 channel gives 0.
      {"darker by 10", DarkerColor(0x00FF8000, -10), 0x00E67300},
      // A positive percent keeps non-zero channels and lifts zero ones to the percent.
      {"positive", DarkerColor(0x00000010, 20), 0x00141410},
      {"system colour resolved", DarkerColor(clWhite, -10), 0x00E6E6E6},
      // The appearance's down defaults are its hot defaults less 10 % on red and green.
      {"down from hot", DarkerColorRGB(0x00F5F0E1, -10, -10, 0), 0x00F5D8CA},
      {"down to from hot to", DarkerColorRGB(0x00F9D2B2, -10, -10, 0), 0x00F9BDA0},
      {"disabled from normal", DarkerColor(0x00C0C0C0, -5), 0x00B6B6B6},
      {"blend full", BlendColor(clRed, clBlue, 100), clRed},
      {"blend none", BlendColor(clRed, clBlue, 0), clBlue},
      {"blend from no colour", BlendColor(clNone, clBlue, 50), clBlue},
      {"blend to no colour", BlendColor(clRed, clNone, 50), clRed},
      {"blend half", BlendColor(0x000000FF, 0x00FF0000, 50), 0x00800080},
      {"blend 30", BlendColor(clWhite, clBlack, 30), 0x004C4C4C},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.Name;
}

class GlowLook : public TGlowButtonTest {};

// Each case seeds a new button with values that stand out, copies the appearance, applies the
// preset and then checks two things: what the preset must write, and what must still equal the
// copy. A preset that writes one property too many fails just as one that writes too few.
TEST_F(GlowLook, PresetsWriteTheirSetsAndFlagsOnly) {
  struct Case {
    int Preset;
    // Runs after the preset is applied; before holds the appearance as it was with the seeds in
    // place.
    std::function<void(TAdvGlowButton*, const TGlowButtonAppearance& before)> Check;
  } cases[] = {
      {8,
       [](TAdvGlowButton* b, const TGlowButtonAppearance& before) {
         const TGlowButtonAppearance& a = *b->Appearance();
         EXPECT_EQ(a.Color(), before.Color());
         EXPECT_EQ(a.ColorHot(), before.ColorHot());
         EXPECT_EQ(a.BorderColorChecked(), before.BorderColorChecked());
         EXPECT_EQ(a.GradientHot(), before.GradientHot());
         // The seed was yellow, so black can only come from the preset; likewise the hover flag
         // below was seeded true and has to be cleared.
         EXPECT_EQ(a.TextColorChecked(), clBlack);
         EXPECT_FALSE(b->Rounded());
         EXPECT_FALSE(a.TransparentHover());
       }},
      {12,
       [](TAdvGlowButton* b, const TGlowButtonAppearance& before) {
         const TGlowButtonAppearance& a = *b->Appearance();
         EXPECT_EQ(a.Color(), clBtnFace);
         EXPECT_EQ(a.ColorMirrorTo(), clBtnFace);
         EXPECT_EQ(a.ColorDown(), clHighlight);
         EXPECT_EQ(a.BorderColorHot(), clGray);
         // Still the red seed: this preset writes the hot border but leaves the normal one alone.
         EXPECT_EQ(a.BorderColor(), before.BorderColor()) << "no border for the normal set";
         EXPECT_EQ(a.Gradient(), before.Gradient()) << "no gradient at all";
         EXPECT_EQ(a.GradientHot(), before.GradientHot());
         EXPECT_EQ(a.GradientMirrorChecked(), before.GradientMirrorChecked());
         EXPECT_TRUE(b->Rounded());
       }},
      {14,
       [](TAdvGlowButton* b, const TGlowButtonAppearance&) {
         const TGlowButtonAppearance& a = *b->Appearance();
         EXPECT_TRUE(a.TransparentHover());
         EXPECT_EQ(a.ColorHot(), 0x008AE3FD);
         // The seed was ggDiagonalForward, so ggVertical shows that this preset does write
         // gradients, unlike 8 and 12, which keep the seed.
         EXPECT_EQ(a.GradientHot(), ggVertical);
         EXPECT_EQ(a.GradientDisabled(), ggRadial) << "no preset writes the disabled gradients";
       }},
      {2,
       [](TAdvGlowButton* b, const TGlowButtonAppearance& before) {
         const TGlowButtonAppearance& a = *b->Appearance();
         EXPECT_EQ(a.BorderColorChecked(), before.BorderColorChecked());
         EXPECT_EQ(a.ColorChecked(), 0x00B5DBFB);
         EXPECT_EQ(a.ColorDisabled(), before.ColorDisabled());
       }},
      {25,
       [](TAdvGlowButton* b, const TGlowButtonAppearance& before) {
         // For this preset the normal colour stays as it was, yet the number is still recorded as
         // the applied preset.
         EXPECT_EQ(b->Appearance()->Color(), before.Color());
         EXPECT_TRUE(b->Rounded()) << "only 8 and 16 to 19 are square";
         EXPECT_EQ(b->AppliedPreset(), 25);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Preset);
    // A new button for each case, as presets write only part of the appearance and whatever an
    // earlier one wrote would otherwise remain.
    TAdvGlowButton* b = Add(u"x", Bounds(10, 10, 100, 41));
    // These seeds have to come before the copy below: they belong to the state the preset is
    // measured against.
    b->Appearance()->SetTransparentHover(true);
    b->Appearance()->SetBorderColor(clRed);
    b->Appearance()->SetGradientHot(ggDiagonalForward);
    b->Appearance()->SetTextColorChecked(clYellow);
    // A copy is needed because Appearance() points to the button's live object, which the preset
    // changes in place; comparing with that pointer would compare the object with itself.
    TGlowButtonAppearance before;
    before.Assign(b->Appearance());
    b->SetComponentStyle(static_cast<TStylePreset>(c.Preset));
    c.Check(b, before);
  }
  // The flat presets are square, solid in every set, and checked text is white.
  for (int preset = 16; preset <= 19; ++preset) {
    SCOPED_TRACE(preset);
    TAdvGlowButton* b = Add(u"x", Bounds(10, 10, 100, 41));
    b->SetComponentStyle(static_cast<TStylePreset>(preset));
    const TGlowButtonAppearance& a = *b->Appearance();
    EXPECT_FALSE(b->Rounded());
    // An end colour of clNone makes its half one solid colour, so checking the ends of both halves
    // in all five sets is enough to show that no set has a colour run.
    for (TColor end : {a.ColorTo(), a.ColorMirrorTo(), a.ColorHotTo(), a.ColorMirrorHotTo(),
                       a.ColorDownTo(), a.ColorMirrorDownTo(), a.ColorCheckedTo(),
                       a.ColorMirrorCheckedTo(), a.ColorDisabledTo(), a.ColorMirrorDisabledTo()})
      EXPECT_EQ(end, clNone);
    EXPECT_EQ(a.TextColorChecked(), clWhite);
    // Preset 16 has a lighter disabled border of its own; 17, 18 and 19 share the darker grey.
    EXPECT_EQ(a.BorderColorDisabled(), preset == 16 ? 0x00DEDEDE : 0x00ACACAC);
  }
}

// Colour tones: each colour the tones write, and the tone it comes from. Every tone of a set
// below differs from the others, so a colour taken from the wrong tone (or the fixed cells' one,
// which the button never uses) shows.
struct TToneWrite {
  // Printed when a comparison fails, since the getter pointer next to it says nothing readable.
  const char* Property;
  // A pointer to the getter, called on the button's appearance once the tones are set.
  TColor (TGlowButtonAppearance::*Read)() const;
  // Works out the expected colour from the tones alone. The table's lambdas capture nothing, which
  // lets them convert to this plain function pointer, so one table serves every tone set.
  TColor (*Expected)(const TColorTones&);
};

// The normal, hot and down sets follow one pattern: the colour and its mirror both take the tone's
// Color, and both ends become clNone. The disabled set departs from it by repeating the normal
// colour in its ends. A newly written property needs a row here, and one the tones must leave
// alone belongs in kToneKeeps.
const TToneWrite kToneWrites[] = {
    {"Color", &TGlowButtonAppearance::Color, [](const TColorTones& t) { return t.Normal.Color; }},
    {"ColorTo", &TGlowButtonAppearance::ColorTo, [](const TColorTones&) { return clNone; }},
    {"ColorMirror", &TGlowButtonAppearance::ColorMirror,
     [](const TColorTones& t) { return t.Normal.Color; }},
    {"ColorMirrorTo", &TGlowButtonAppearance::ColorMirrorTo,
     [](const TColorTones&) { return clNone; }},
    {"BorderColor", &TGlowButtonAppearance::BorderColor,
     [](const TColorTones& t) { return t.Normal.BorderColor; }},
    {"ColorHot", &TGlowButtonAppearance::ColorHot,
     [](const TColorTones& t) { return t.Hot.Color; }},
    {"ColorHotTo", &TGlowButtonAppearance::ColorHotTo, [](const TColorTones&) { return clNone; }},
    {"ColorMirrorHot", &TGlowButtonAppearance::ColorMirrorHot,
     [](const TColorTones& t) { return t.Hot.Color; }},
    {"ColorMirrorHotTo", &TGlowButtonAppearance::ColorMirrorHotTo,
     [](const TColorTones&) { return clNone; }},
    {"BorderColorHot", &TGlowButtonAppearance::BorderColorHot,
     [](const TColorTones& t) { return t.Hot.BorderColor; }},
    {"TextColorHot", &TGlowButtonAppearance::TextColorHot,
     [](const TColorTones& t) { return t.Hot.TextColor; }},
    {"ColorDown", &TGlowButtonAppearance::ColorDown,
     [](const TColorTones& t) { return t.Down.Color; }},
    {"ColorDownTo", &TGlowButtonAppearance::ColorDownTo,
     [](const TColorTones&) { return clNone; }},
    {"ColorMirrorDown", &TGlowButtonAppearance::ColorMirrorDown,
     [](const TColorTones& t) { return t.Down.Color; }},
    {"ColorMirrorDownTo", &TGlowButtonAppearance::ColorMirrorDownTo,
     [](const TColorTones&) { return clNone; }},
    {"BorderColorDown", &TGlowButtonAppearance::BorderColorDown,
     [](const TColorTones& t) { return t.Down.BorderColor; }},
    {"TextColorDown", &TGlowButtonAppearance::TextColorDown,
     [](const TColorTones& t) { return t.Down.TextColor; }},
    // A disabled button looks like a normal one, solid, framed in the disabled text colour.
    {"ColorDisabled", &TGlowButtonAppearance::ColorDisabled,
     [](const TColorTones& t) { return t.Normal.Color; }},
    {"ColorDisabledTo", &TGlowButtonAppearance::ColorDisabledTo,
     [](const TColorTones& t) { return t.Normal.Color; }},
    {"ColorMirrorDisabled", &TGlowButtonAppearance::ColorMirrorDisabled,
     [](const TColorTones& t) { return t.Normal.Color; }},
    {"ColorMirrorDisabledTo", &TGlowButtonAppearance::ColorMirrorDisabledTo,
     [](const TColorTones& t) { return t.Normal.Color; }},
    {"BorderColorDisabled", &TGlowButtonAppearance::BorderColorDisabled,
     [](const TColorTones& t) { return t.Disabled.TextColor; }},
};

// What the tones leave as it was: the checked set and the text colour of a checked button.
const std::pair<const char*, TColor (TGlowButtonAppearance::*)() const> kToneKeeps[] = {
    {"ColorChecked", &TGlowButtonAppearance::ColorChecked},
    {"ColorCheckedTo", &TGlowButtonAppearance::ColorCheckedTo},
    {"ColorMirrorChecked", &TGlowButtonAppearance::ColorMirrorChecked},
    {"ColorMirrorCheckedTo", &TGlowButtonAppearance::ColorMirrorCheckedTo},
    {"BorderColorChecked", &TGlowButtonAppearance::BorderColorChecked},
    {"TextColorChecked", &TGlowButtonAppearance::TextColorChecked},
};

// Runs both tables over three kinds of tones: plain RGB values, named colours and system colours.
// The getters must return exactly the value passed in, so a system colour has to be stored as
// given and not turned into RGB.
TEST_F(GlowLook, ColourTonesWriteEachColourFromItsTone) {
  //                     Normal                          Fixed
  //                     Down                            Hot
  //                     Disabled
  const TColorTones sets[] = {
      {{0x00F0E0D0, 0x00A09080, 0x00302010}, {0x00111111, 0x00222222, 0x00333333},
       {0x00C0B0A0, 0x00605040, 0x00010203}, {0x00E0F0D0, 0x00809070, 0x00040506},
       {0x00D0D0D0, 0x00B0B0B0, 0x00909090}},
      {{clWhite, clGray, clBlack}, {clAqua, clTeal, clNavy},
       {clOlive, clMaroon, clYellow}, {clLime, clGreen, clPurple},
       {clSilver, clFuchsia, clRed}},
      {{clBtnFace, clBtnShadow, clBtnText}, {clInfoBk, clInfoText, clWindow},
       {clHighlight, clWindowFrame, clHighlightText}, {clWindow, clActiveBorder, clWindowText},
       {clInactiveCaption, clInactiveBorder, clGrayText}},
  };
  for (const TColorTones& tones : sets) {
    SCOPED_TRACE(static_cast<int>(tones.Normal.Color));
    TAdvGlowButton* b = Add(u"x", Bounds(10, 10, 100, 41));
    b->SetComponentStyle(static_cast<TStylePreset>(4));  // a gradient in every set
    // Set before the copy and the tones, so that the check further down shows the tones leave this
    // flag alone, although they do make the button square.
    b->Appearance()->SetTransparentHover(true);
    TGlowButtonAppearance before;
    // Taken after the preset, so the kept checked colours and gradients are compared with what
    // preset 4 left, not with a new button's defaults.
    before.Assign(b->Appearance());
    b->SetColorTones(tones);
    const TGlowButtonAppearance& a = *b->Appearance();
    for (const TToneWrite& w : kToneWrites)
      EXPECT_EQ((a.*w.Read)(), w.Expected(tones)) << w.Property;
    for (const auto& [property, read] : kToneKeeps)
      EXPECT_EQ((a.*read)(), (before.*read)()) << property;
    // The normal caption colour goes to the button's Font, while the hot and down ones go to the
    // appearance, which is why kToneWrites has no row for it.
    EXPECT_EQ(b->Font()->Color(), tones.Normal.TextColor);
    EXPECT_EQ(b->Font()->Name(), GetDefaultFontName());
    // Preset 4 leaves the button rounded, so it is the tones that make it square.
    EXPECT_FALSE(b->Rounded());
    EXPECT_TRUE(a.TransparentHover());
    EXPECT_EQ(a.Gradient(), before.Gradient());
    EXPECT_EQ(a.GradientHot(), before.GradientHot());
    EXPECT_EQ(a.GradientMirrorChecked(), before.GradientMirrorChecked());
  }
}

// The preset and tone tests take their before copies with Assign, so they depend on what is
// checked here.
TEST_F(GlowLook, AssignCopiesTheTransparentHoverFlagAndRefusesOtherSources) {
  TGlowButtonAppearance source, target;
  source.SetColorHot(clRed);
  source.SetGradientMirrorDown(ggDiagonalBackward);
  source.SetTransparentHover(true);
  target.Assign(&source);
  EXPECT_EQ(target.ColorHot(), clRed);
  EXPECT_EQ(target.GradientMirrorDown(), ggDiagonalBackward);
  EXPECT_TRUE(target.TransparentHover());
  // A font is no appearance, so Assign has to throw; the type of the exception is left open.
  TFont font;
  EXPECT_ANY_THROW(target.Assign(&font));
}

// Paints are counted through OnDrawButton. Every case first sets the current value, which must add
// no paint, and then a different one, which must add exactly one.
TEST_F(GlowLook, ASetterGivenItsCurrentValueDoesNotRepaint) {
  TAdvGlowButton* b = Add(u"x", Bounds(10, 10, 100, 41));
  int paints = 0;
  b->OnDrawButton = [&](TObject*, TCanvas*, TGlowButtonState, TRect) { ++paints; };
  Show();
  // Lets the first paints happen before any counting starts; otherwise they would be charged to
  // the first case.
  RunScript();
  struct Case {
    const char* Name;
    // Other must really differ from the value at that moment: SetRounded(false), for example,
    // counts only because the button is still rounded when its case comes up.
    std::function<void()> Same, Other;
  } cases[] = {
      {"appearance colour", [&] { b->Appearance()->SetColorHot(b->Appearance()->ColorHot()); },
       [&] { b->Appearance()->SetColorHot(clRed); }},
      {"gradient", [&] { b->Appearance()->SetGradient(b->Appearance()->Gradient()); },
       [&] { b->Appearance()->SetGradient(ggRadial); }},
      {"rounded", [&] { b->SetRounded(b->Rounded()); }, [&] { b->SetRounded(false); }},
      {"spacing", [&] { b->SetSpacing(b->Spacing()); }, [&] { b->SetSpacing(5); }},
  };
  for (const Case& c : cases) {
    // Read again for each case, because the button and the counter are shared and earlier cases
    // have already added their paints.
    int before = paints;
    c.Same();
    RunScript();
    EXPECT_EQ(paints, before) << c.Name;
    c.Other();
    RunScript();
    EXPECT_EQ(paints, before + 1) << c.Name;
  }
}

TEST_F(GlowLook, HoverPaintsTheCaptionInTheHotTextColourAndTheSystemFace) {
  TAdvGlowButton* b = Add(u"Зачувај", Bounds(10, 10, 120, 41));
  b->Font()->SetColor(clRed);
  b->Font()->SetName(u"Courier New");
  Show();
  // Repaints the button while GDI+ calls are being logged and returns the one call that draws the
  // caption. Each use paints afresh, so it shows the state and font settings of that moment.
  auto caption = [&] {
    TGPCallLog log;
    {
      TGPCallLogScope scope(log);
      b->Repaint();
    }
    std::vector<TGPCall> drawn = log.Named("GdipDrawString");
    EXPECT_EQ(drawn.size(), 1u) << log.Dump();
    // The lambda returns a value, so it cannot use ASSERT; an empty call stands in when nothing
    // was drawn, and the count check above has already recorded the failure.
    return drawn.empty() ? TGPCall{} : drawn[0];
  };
  TGPCall normal = caption();
  EXPECT_EQ(normal.Text, u"Зачувај");
  EXPECT_EQ(normal.FontFamily, u"Segoe UI") << "the system face, whatever Font names";
  // ARGB has red in the high colour byte and TColor has it in the low one, so clRed, 0x000000FF,
  // appears here as opaque 0xFFFF0000.
  EXPECT_EQ(normal.Brush.Colors, std::vector<ARGB>{0xFFFF0000});

  Script().Then([&] { InjectMouseMove(CenterOf(b)); });
  RunScript();
  // An ASSERT, since the checks that follow mean nothing unless the mouse move has made the button
  // hot.
  ASSERT_TRUE(b->Hot());
  TGPCall hot = caption();
  EXPECT_EQ(hot.Brush.Colors, std::vector<ARGB>{0xFF000000}) << "TextColorHot";
  EXPECT_EQ(hot.FontFamily, u"Segoe UI");

  b->Appearance()->SetSystemFont(false);
  EXPECT_EQ(caption().FontFamily, u"Courier New");
}

TEST_F(GlowLook, DisabledLooksFollowShowDisabled) {
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 100, 41));
  Solid(b->Appearance(), clLime, clAqua, clBlue, clNavy, clYellow);
  EXPECT_EQ(Painted(b, 50, 8), Rgb(clLime));
  b->SetEnabled(false);
  EXPECT_EQ(Painted(b, 50, 8), Rgb(clYellow));
  EXPECT_EQ(b->ButtonState(), 1);
  // The button stays disabled here; only its look goes back to the normal set.
  b->SetShowDisabled(false);
  EXPECT_EQ(Painted(b, 50, 8), Rgb(clLime)) << "the normal set";
  b->SetEnabled(true);
  EXPECT_EQ(Painted(b, 50, 8), Rgb(clLime));
  EXPECT_EQ(b->ButtonState(), 0);
}

// The button is 40 high and its halves meet at 20. Sampling rows 3 and 17, then 22 and 36, reads
// each half near both its ends, so a colour run in either would show. In "start missing" the
// mirror start could only borrow Color, itself clNone, so the blue end fills the lower half.
TEST_F(GlowLook, NoColourInAHalfMakesItSolidAndAMissingMirrorStartTakesTheColour) {
  struct Case {
    const char* Name;
    TColor Color, ColorTo, Mirror, MirrorTo;
    TColor Upper, Lower;  // at the top and the bottom of each half
  } cases[] = {
      {"end missing", clRed, clNone, clBlue, clNone, clRed, clBlue},
      {"start missing", clNone, clRed, clNone, clBlue, clRed, clBlue},
      {"mirror start missing", clGreen, clGreen, clNone, clNone, clGreen, clGreen},
  };
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 100, 40));
  for (const Case& c : cases) {
    TGlowButtonAppearance* a = b->Appearance();
    a->SetColor(c.Color);
    a->SetColorTo(c.ColorTo);
    a->SetColorMirror(c.Mirror);
    a->SetColorMirrorTo(c.MirrorTo);
    EXPECT_EQ(Painted(b, 50, 3), Rgb(c.Upper)) << c.Name;
    EXPECT_EQ(Pixel(b, 50, 17), Rgb(c.Upper)) << c.Name;
    EXPECT_EQ(Pixel(b, 50, 22), Rgb(c.Lower)) << c.Name;
    EXPECT_EQ(Pixel(b, 50, 36), Rgb(c.Lower)) << c.Name;
  }
}

TEST_F(GlowLook, CornersGoBackToTheParentOnlyWhenRoundedAndNotInTheMiddle) {
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 100, 40));
  Solid(b->Appearance(), clLime, clAqua, clBlue, clNavy, clYellow);
  b->Appearance()->SetBorderColor(clBlack);
  // None of the button's own colours is fuchsia, so a fuchsia pixel can only be the parent showing
  // through.
  const COLORREF parent = Rgb(clFuchsia);
  struct Case {
    const char* Name;
    TButtonPosition Position;
    bool Rounded;
    bool Left, Right;  // whether those corners show the parent
  } cases[] = {
      {"standalone", bpStandalone, true, true, true},
      {"square", bpStandalone, false, false, false},
      {"left", bpLeft, true, true, false},
      {"right", bpRight, true, false, true},
      {"middle", bpMiddle, true, false, false},
  };
  for (const Case& c : cases) {
    b->SetPosition(c.Position);
    b->SetRounded(c.Rounded);
    // Called for the paint alone; its result is dropped, and the Pixel calls below read the frame
    // it made.
    Painted(b, 0, 0);
    EXPECT_EQ(Pixel(b, 0, 0) == parent, c.Left) << c.Name;
    EXPECT_EQ(Pixel(b, 0, 39) == parent, c.Left) << c.Name;
    EXPECT_EQ(Pixel(b, 99, 0) == parent, c.Right) << c.Name;
    EXPECT_EQ(Pixel(b, 99, 39) == parent, c.Right) << c.Name;
    EXPECT_NE(Pixel(b, 1, 1), parent) << c.Name << ": only single pixels go back";
  }
}

TEST_F(GlowLook, AMiddleButtonsLeftEdgeIsALightInsetLineUnlessHotOrDown) {
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 100, 40));
  // Every set is lime, so any other colour on an edge comes from the border drawing, also once the
  // button is hot.
  Solid(b->Appearance(), clLime, clLime, clLime, clLime, clLime);
  b->Appearance()->SetBorderColor(clBlack);
  b->SetPosition(bpMiddle);
  // 0xE6 is 230, the value that white darkened by 10 % gives in the colour table at the top.
  const COLORREF light = RGB(0xE6, 0xE6, 0xE6);
  Painted(b, 0, 0);
  EXPECT_EQ(Pixel(b, 0, 1), Rgb(clLime)) << "inset by 2 from the top";
  EXPECT_NE(Pixel(b, 0, 2), Rgb(clLime)) << "the line's end";
  EXPECT_EQ(Pixel(b, 0, 3), light);
  EXPECT_EQ(Pixel(b, 0, 20), light);
  EXPECT_EQ(Pixel(b, 0, 36), light);
  EXPECT_EQ(Pixel(b, 0, 38), Rgb(clLime));
  EXPECT_EQ(Pixel(b, 50, 0), Rgb(clBlack)) << "top edge";
  EXPECT_EQ(Pixel(b, 50, 39), Rgb(clBlack)) << "bottom edge";
  EXPECT_EQ(Pixel(b, 99, 20), Rgb(clBlack)) << "right edge: black darkened stays black";
  Script().Then([&] { InjectMouseMove(CenterOf(b)); });
  RunScript();
  b->Repaint();
  // The same pixel was lime before the hover because the light line started lower; the hot line
  // covers the full height.
  EXPECT_EQ(Pixel(b, 0, 1), Rgb(clBlack)) << "hot: a full darker line";
}

// The cases build on one another, so their order matters. The strip adds 14 to the width when on
// the right (26 to 40) and to the height when below (22 to 36).
TEST_F(GlowLook, AutoSizeAddsSpacingMarginsAndTheDropDownStrip) {
  TCustomImageList images(16, 16);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  images.Add(&glyph, nullptr);
  TAdvGlowButton* b = Add(u"", Bounds(10, 10, 100, 41));
  b->SetImages(&images);
  b->SetImageIndex(0);
  Show();
  struct Case {
    const char* Name;
    std::function<void()> Change;
    int Width, Height;
  } cases[] = {
      // 3 x 2 + 16 + 2 x 1 + 2 wide; 2 x 2 + 16 + 2 x 1 high.
      {"captionless glyph", [&] { b->SetAutoSize(true); }, 26, 22},
      {"drop-down on the right", [&] { b->SetDropDownButton(true); }, 40, 22},
      {"drop-down below", [&] { b->SetDropDownPosition(dpBottom); }, 26, 36},
      // The layout only repaints; the next change that measures takes it into account.
      {"glyph on top: no spacing in the height",
       [&] {
         // With the glyph on top the height loses its 2 x 2 of spacing: 16 + 2 x 1 + 14 for the
         // strip = 32. The horizontal margin going from 1 to 5 adds 4 on each side: 26 + 8 = 34.
         b->SetLayout(blGlyphTop);
         b->SetMarginHorz(5);
       },
       34, 32},
  };
  for (const Case& c : cases) {
    c.Change();
    RunScript();
    EXPECT_EQ(b->Width(), c.Width) << c.Name;
    EXPECT_EQ(b->Height(), c.Height) << c.Name;
  }
  // A caption widens the button; a longer one more.
  b->SetDropDownButton(false);
  // Has to come before the caption: a layout change does not measure, but the caption change after
  // it does, and so uses the new layout.
  b->SetLayout(blGlyphLeft);
  b->SetCaption(u"Ок");
  RunScript();
  int shortWidth = b->Width();
  // 34 is the captionless width with the margin of 5; the strip was below and took no width, so
  // anything beyond 34 is due to the caption.
  EXPECT_GT(shortWidth, 34);
  b->SetCaption(u"Откажи барање");
  RunScript();
  EXPECT_GT(b->Width(), shortWidth + 40);
}

}  // namespace

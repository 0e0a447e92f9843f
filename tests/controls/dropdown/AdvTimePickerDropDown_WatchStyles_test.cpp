// The clock's looks: each style over the reset defaults, the values taken from the clock's size,
// what a style discards, the colour presets, and the notifications of Assign.
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// The size set here matters: two of the styles work out lengths from it.
class WatchStyles : public TDropDownTest {
 public:
  WatchStyles() {
    Clock = new TAdvWatch(Form);
    Clock->SetParent(Form);
    Clock->SetBounds(0, 0, 180, 180);
  }
  TAdvWatch* Clock;
};

// One expected row per style. Name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
struct TStyleCase {
  const char* Name;
  TWatchStyle Style;
  TWatchShape Shape;
  TPointerStyle Pointer;
  TTickMarks Marks;
  TColor Background;
  TColor BackgroundTo;
  TColor HourPointer;
  int HourPointerSize;
  int BorderWidth;
  const char16_t* HourFont;
  int HourFontSize;
  bool HourFontBold;
  bool ShowAMPM;
  bool ShowNumbers;
};

class WatchStyleRows : public WatchStyles, public ::testing::WithParamInterface<TStyleCase> {};

TEST_P(WatchStyleRows, ApplyOverTheResetDefaults) {
  const TStyleCase& c = GetParam();
  // A look differing everywhere first, so every value below is the style's or a default.
  Clock->SetStyle(TWatchStyle::wsFluorescent);
  // No row expects 7, so reading 1 afterwards shows that SetStyle resets the appearance before it
  // applies its own values.
  Clock->Appearance()->Set(&TWatchAppearance::MinuteMarkWidth, 7);
  // Setting the current style again would not show that it is applied, so the Fluorescent row goes
  // through Gray first and is then set as a real change.
  Clock->SetStyle(c.Style == TWatchStyle::wsFluorescent ? TWatchStyle::wsGray : c.Style);
  if (c.Style == TWatchStyle::wsFluorescent) Clock->SetStyle(c.Style);
  TWatchAppearance* a = Clock->Appearance();
  EXPECT_EQ(a->MinuteMarkWidth, 1) << "reset";
  EXPECT_EQ(a->Shape, c.Shape);
  EXPECT_EQ(a->PointerStyle, c.Pointer);
  EXPECT_EQ(a->TickMarks, c.Marks);
  EXPECT_EQ(a->BackgroundColor, c.Background);
  EXPECT_EQ(a->BackgroundColorTo, c.BackgroundTo);
  EXPECT_EQ(a->HourPointer, c.HourPointer);
  EXPECT_EQ(a->HourPointerSize, c.HourPointerSize);
  EXPECT_EQ(a->BorderWidth, c.BorderWidth);
  EXPECT_EQ(a->HourFont()->Name(), c.HourFont);
  EXPECT_EQ(a->HourFont()->Size(), c.HourFontSize);
  EXPECT_EQ(a->HourFont()->Style().Contains(fsBold), c.HourFontBold);
  // These two belong to the clock and not to its appearance. The reset does not cover ShowAMPM, so
  // a style that leaves it alone shows the value of the style before.
  EXPECT_EQ(Clock->ShowAMPM(), c.ShowAMPM);
  EXPECT_EQ(Clock->ShowNumbers(), c.ShowNumbers);
}

// Converts without swapping bytes, so despite the name the value is in TColor order: 0x0000FF is
// red.
constexpr TColor Rgb(uint32_t v) { return static_cast<TColor>(v); }
using S = TWatchShape;
using P = TPointerStyle;
using M = TTickMarks;
using W = TWatchStyle;

const TStyleCase kStyles[] = {
    {"Classic", W::wsClassic, S::wsCircle, P::psLine, M::tmAll, clWhite, clNone, clBlack, 5, 4,
     u"Comic Sans MS", 10, true, true, true},
    {"Tower", W::wsTower, S::wsRect, P::psPointer, M::tmHours, Rgb(0xB1F0FE), Rgb(0x5BCCE8),
     clBlack, 5, 1, u"Century", 8, true, false, false},  // ShowAMPM left as Fluorescent's
    {"Fluorescent", W::wsFluorescent, S::wsRoundRect, P::psLine, M::tmHours, clBlack, clBlack,
     Rgb(0xFF3E3E), 2, 4, u"MS Sans Serif", 8, false, false, false},
    {"Emerald", W::wsEmerald, S::wsRect, P::psPointer, M::tmHours, Rgb(0x3AE800), clBlack,
     Rgb(0x40FF00), 5, 4, u"MS Sans Serif", 8, false, false, false},
    {"BlueStar", W::wsBlueStar, S::wsRoundRect, P::psPointer, M::tmAll, Rgb(0xFFD5D5),
     Rgb(0xA00000), Rgb(0xA00000), 5, 4, u"MS Sans Serif", 8, false, true, true},
    {"Fuchsia", W::wsFuchsia, S::wsRect, P::psLine, M::tmQuartHours, clBlack, clBlack,
     Rgb(0xFFD0FF), 2, 4, u"MS Sans Serif", 8, false, false, false},
    {"Black", W::wsBlack, S::wsCircle, P::psLine, M::tmAll, Rgb(0x202020), clNone, clWhite, 5, 4,
     u"Century Gothic", 11, false, false, true},
    {"BlackWhite", W::wsBlackWhite, S::wsCircle, P::psPointer, M::tmQuartHours, clWhite, clNone,
     clBlack, 5, 8, u"Century Gothic", 14, true, false, true},
    {"Gray", W::wsGray, S::wsCircle, P::psLine, M::tmAll, Rgb(0xD1D1D1), Rgb(0x6C6C6C),
     Rgb(0x4E4E4E), 1, 4, u"Comic Sans MS", 8, false, true, true},
    {"SuperNova", W::wsSuperNova, S::wsCircle, P::psLine, M::tmAll, clWhite, Rgb(0xD1D3D3),
     clBlack, 4, 4, u"Tahoma", 8, false, false, false},
    {"Sports", W::wsSports, S::wsCircle, P::psLine, M::tmQuartHours, clBlack, clNone,
     Rgb(0x0000FF), 2, 1, u"Times New Roman", 9, false, false, true},
    {"Smooth", W::wsSmooth, S::wsCircle, P::psLine, M::tmQuartHours, clWhite, Rgb(0xABB0B1),
     Rgb(0x4A4A4A), 2, 1, u"Times New Roman", 9, false, false, true},
};
// The lambda names each case after its row, which gives names ending in "/Tower" or "/Gray"
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Styles, WatchStyleRows, ::testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WatchStyles, ValuesThatFollowOtherValuesOfTheRow) {
  TWatchAppearance* a = Clock->Appearance();
  Clock->SetStyle(TWatchStyle::wsTower);
  // The same value as the Background in Tower's row.
  EXPECT_EQ(a->AMPMColor, Rgb(0xB1F0FE)) << "the background as it was set";
  EXPECT_EQ(a->HourFont()->Color(), clWindowText);
  Clock->SetStyle(TWatchStyle::wsEmerald);
  // Emerald's hour font and hour colour both repeat its first background colour.
  EXPECT_EQ(a->HourFont()->Color(), Rgb(0x3AE800));
  EXPECT_EQ(a->HourColor, Rgb(0x3AE800));
  // Tower's colour from above is gone again, although the clock is the same one.
  EXPECT_EQ(a->AMPMColor, clNone);
  EXPECT_EQ(a->AMPMFont()->Color(), Rgb(0xA00000));
  EXPECT_EQ(a->HourMarkStyle, THourMarkStyle::hmsQuartDblLine);
}

TEST_F(WatchStyles, SuperNovaAndSportsTakeValuesFromTheClocksSize) {
  struct TCase {
    int Width, Height;
    int HourMark, MinuteMark, SportsCentre;
  };
  // The 200 by 100 clock shows that its height of 100 counts and not the greater width: 40 * 100 /
  // 180 is 22.2, 60 * 100 / 180 is 33.3 and 50 * 100 / 180 is 27.8, expected as 22, 33 and 28.
  for (const TCase& c : {TCase{180, 180, 40, 60, 50}, TCase{200, 100, 22, 33, 28}}) {
    // Comes before SetStyle because the style takes the size at the moment it is applied.
    Clock->SetBounds(0, 0, c.Width, c.Height);
    Clock->SetStyle(TWatchStyle::wsSuperNova);
    EXPECT_EQ(Clock->Appearance()->HourMarkLength, c.HourMark) << c.Width;
    EXPECT_EQ(Clock->Appearance()->MinuteMarkLength, c.MinuteMark) << c.Width;
    Clock->SetStyle(TWatchStyle::wsSports);
    EXPECT_EQ(Clock->Appearance()->CenterPointSize, c.SportsCentre) << c.Width;
    // SuperNova's long minute marks do not survive the change to Sports.
    EXPECT_EQ(Clock->Appearance()->MinuteMarkLength, 1);
  }
}

TEST_F(WatchStyles, ClassicOnANewClockChangesNothingAndAStyleDiscardsFontsAndPicture) {
  Clock->Appearance()->HourFont()->SetName(u"Arial");
  Clock->SetStyle(TWatchStyle::wsClassic);
  EXPECT_EQ(Clock->Appearance()->HourFont()->Name(), u"Arial") << "the initial style: not applied";
  // Still the untouched value; once Classic is really applied, further down, it is 8.
  EXPECT_EQ(Clock->Appearance()->HourMarkLength, 0);
  TBitmap face;
  face.SetWidth(8);
  face.SetHeight(8);
  Clock->Appearance()->Picture()->SetGraphic(&face);
  // A detour that makes the following Classic a real change, so that it gets applied.
  Clock->SetStyle(TWatchStyle::wsTower);
  Clock->SetStyle(TWatchStyle::wsClassic);
  EXPECT_EQ(Clock->Appearance()->HourFont()->Name(), u"Comic Sans MS");
  EXPECT_EQ(Clock->Appearance()->HourMarkLength, 8);
  EXPECT_EQ(Clock->Appearance()->Shape, TWatchShape::wsCircle) << "Tower's square is reset";
  EXPECT_EQ(Clock->Appearance()->Picture()->Graphic(), nullptr);
}

TEST_F(WatchStyles, AFontGDIPlusHasNotIsDrawnInArial) {
  // "Comic Sans MS" is not on this machine: the measure falls back to Arial and still measures.
  Clock->SetStyle(TWatchStyle::wsTower);
  // Classic follows Tower for the same reason as above: on a new clock it would not set its font.
  Clock->SetStyle(TWatchStyle::wsClassic);
  const TRect size = TAdvWatch::DrawClockText(Form->Canvas(), nullptr, 0, 2, false, true,
                                              Clock->Appearance()->HourFont(), u"12",
                                              {0, 0, 1000, 500});
  // The exact size depends on the installed fonts, so the test asks only that something was
  // measured.
  EXPECT_GT(size.Width(), 0);
  EXPECT_GT(size.Height(), 0);
}

struct TPresetCase {
  int Preset;
  // Hands stands for two values, the hour pointer and the minute colour, which are equal in these
  // presets.
  TColor Background, Border, CentreFill, Hands, Second, Shadow, HourFontColor;
};

TEST_F(WatchStyles, ColourPresets) {
  const TPresetCase kPresets[] = {
      {0, Rgb(0xFFD2AF), Rgb(0xD68759), Rgb(0xD68759), Rgb(0xD68759), clWhite, clWhite, clBlack},
      {5, Rgb(0x5C534C), Rgb(0xF2F1F0), Rgb(0xFFEFE3), Rgb(0xF2F1F0), Rgb(0xF2F1F0), clWhite,
       Rgb(0xF2F1F0)},
      {9, Rgb(0xF8F4F1), Rgb(0xE8E0DB), Rgb(0x74706F), Rgb(0x74706F), Rgb(0x74706F), clWhite,
       clBlack},
      {14, clWhite, Rgb(0xD2CDC8), Rgb(0xD2CDC8), Rgb(0xD2CDC8), Rgb(0xD2CDC8), Rgb(0xC0C0C0),
       clBlack},
  };
  for (const TPresetCase& c : kPresets) {
    // A new appearance per preset, so no colour can be left over from the one before.
    TWatchAppearance a;
    TAdvWatch::ApplyColorPreset(&a, static_cast<TStylePreset>(c.Preset));
    EXPECT_EQ(a.BackgroundColor, c.Background) << c.Preset;
    EXPECT_EQ(a.BorderColor, c.Border) << c.Preset;
    EXPECT_EQ(a.CenterPointColor, c.CentreFill) << c.Preset;
    EXPECT_EQ(a.HourPointer, c.Hands) << c.Preset;
    EXPECT_EQ(a.MinuteColor, c.Hands) << c.Preset;
    EXPECT_EQ(a.SecondPointer, c.Second) << c.Preset;
    EXPECT_EQ(a.HourPointerShadow, c.Shadow) << c.Preset;
    EXPECT_EQ(a.HourFont()->Color(), c.HourFontColor) << c.Preset;
    EXPECT_EQ(a.CenterPointOuterBorderColor, clBlack) << c.Preset;
  }
  // Preset 8 only blackens the two fonts and the outer centre-point ring.
  TWatchAppearance untouched;
  // Red first, so that black afterwards can only come from the preset.
  untouched.HourFont()->SetColor(clRed);
  untouched.AMPMFont()->SetColor(clRed);
  TAdvWatch::ApplyColorPreset(&untouched, 8);
  // Holds the default values to compare with: background, pointer shadow and AM/PM colour must be
  // unchanged by the preset.
  TWatchAppearance fresh;
  EXPECT_EQ(untouched.HourFont()->Color(), clBlack);
  EXPECT_EQ(untouched.AMPMFont()->Color(), clBlack);
  EXPECT_EQ(untouched.CenterPointOuterBorderColor, clBlack);
  EXPECT_EQ(untouched.BackgroundColor, fresh.BackgroundColor);
  EXPECT_EQ(untouched.HourPointerShadow, fresh.HourPointerShadow);
  EXPECT_EQ(untouched.AMPMColor, fresh.AMPMColor);
}

TEST_F(WatchStyles, AssignNotifiesOnlyThroughItsThreeSetters) {
  TWatchAppearance source, target;
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  source.BackgroundColor = clRed;
  source.Size = 50;
  target.Assign(&source);
  // Both values set so far are copied silently. The three setters run too, but their values are
  // equal on both sides and cause no notification.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(target.BackgroundColor, clRed);
  // This and the next two properties now differ from the target, so the second Assign counts
  // exactly one change for each.
  source.CenterPointOuterBorderColor = clBlue;
  source.TickMarks = TTickMarks::tmNone;
  source.HourMarkStyle = THourMarkStyle::hmsQuartDblLine;
  target.Assign(&source);
  EXPECT_EQ(changes, 3);
  // The settings object is of a class that an appearance cannot copy from, which is reported as
  // EConvertError.
  EXPECT_THROW(target.Assign(Clock->Settings()), EConvertError);
}

}  // namespace

// The clock's twelve looks and its colour presets, as tables.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "controls/dropdown/AdvTimePickerDropDown.h"

namespace {

using TWA = TWatchAppearance;

// One property assignment kept as data. SetStyle carries it out as a->*(Member) = Value. Whole
// numbers and colours both use the int form, since TColor is the same type as int here.
template <class T>
struct TWatchField {
  // A pointer to member names a property of the class but no object, so one static table can serve
  // each clock.
  TWatchProperty<T> TWA::*Member;
  T Value;
};
// A font a look sets: name always; size (0: as reset), bold, colour when given.
struct TWatchFontValue {
  // SetStyle reads this flag to pick the font the other values go to.
  bool Hour;  // else the AM/PM font
  // Not copied: the rows pass string literals, which live as long as the program.
  const char16_t* Name;
  int Size;
  bool Bold;
  bool HasColor;
  // Read only when HasColor is set. The clNone that stands here otherwise is never applied to the
  // font.
  TColor Color;
};
// Values a look derives from others (at that point of the row) or from the clock's size.
enum class TWatchDerived {
  AMPMColorIsBackground,
  HourFontColorIsBackground,
  HourColorIsBackground,
  HourMarkLengthBySize,    // round(min(height, width) / 4.5)
  MinuteMarkLengthBySize,  // min(height, width) div 3
  CenterPointSizeBySize,   // round(min(height, width) / 3.6)
};
using TWatchValue =
    std::variant<TWatchField<int>, TWatchField<TWatchShape>, TWatchField<TPointerStyle>,
                 TWatchField<TWatchGradient>, TWatchField<TTickMarks>,
                 TWatchField<THourMarkStyle>, TWatchField<TAMPMFrame>, TWatchFontValue,
                 TWatchDerived>;

// T is deduced from the member alone, because type_identity_t keeps the value out of deduction.
// The value is then converted to the property's type instead of causing a deduction conflict.
template <class T>
TWatchValue V(TWatchProperty<T> TWA::*member, std::type_identity_t<T> value) {
  return TWatchField<T>{member, value};
}
// For colours written as hex numbers. The cast is needed because the braces below refuse an
// implicit narrowing from uint32_t to int.
TWatchValue C(TWatchProperty<int> TWA::*member, uint32_t value) {
  return TWatchField<int>{member, static_cast<TColor>(value)};
}
// Without a colour the font keeps the one from the reset, unless a later entry supplies it:
// wsEmerald and wsBlueStar follow this with HourFontColorIsBackground.
TWatchValue HourFont(const char16_t* name, int size, bool bold) {
  return TWatchFontValue{true, name, size, bold, false, clNone};
}
TWatchValue HourFont(const char16_t* name, int size, bool bold, TColor color) {
  return TWatchFontValue{true, name, size, bold, true, color};
}
// The same as HourFont, but the leading false sends the values to the AM/PM font.
TWatchValue AMPMFont(const char16_t* name, int size, bool bold) {
  return TWatchFontValue{false, name, size, bold, false, clNone};
}
TWatchValue AMPMFont(const char16_t* name, int size, bool bold, TColor color) {
  return TWatchFontValue{false, name, size, bold, true, color};
}

// A look is its Values, applied in their order, followed by the settings that belong to the clock
// and not to its appearance. Those are untouched by the reset in SetStyle, so a row that leaves
// one out keeps what the clock had before.
struct TWatchStyleRow {
  TWatchStyle Style;
  std::vector<TWatchValue> Values;
  // wsTower is the row that leaves this at -1: AM/PM stays shown or hidden as it was under the
  // previous look.
  int ShowAMPM = -1;  // -1: unchanged
  int ShowNumbers = -1;
  // Set by wsClassic alone. False does not switch the animation off; the clock keeps its current
  // setting.
  bool ClassicAnimation = false;  // Animation True, AnimationFactor 10
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. SetStyle uses the row it finds without testing for a miss, so each TWatchStyle value
// that can be set needs a row here.
const std::vector<TWatchStyleRow>& WatchStyleRows() {
  using S = TWatchShape;
  using P = TPointerStyle;
  using G = TWatchGradient;
  using T = TTickMarks;
  using H = THourMarkStyle;
  using F = TAMPMFrame;
  using D = TWatchDerived;
  // The usual shadow of the hands. Looks that want none say clNone, as wsGray and wsSports do, and
  // wsSmooth gives its own colour.
  constexpr TColor shadow = clBtnShadow;
  // A row lists only what differs from a freshly constructed appearance; whatever it leaves out
  // has the initial value. The order of the rows is free, as they are found by Style, but within a
  // row a derived entry must follow the value it reads.
  static const std::vector<TWatchStyleRow> rows = {
      {TWatchStyle::wsClassic,
       {AMPMFont(u"MS Sans Serif", 0, false), HourFont(u"Comic Sans MS", 10, true),
        V(&TWA::HourMarkLength, 8), V(&TWA::HourPointer, clBlack),
        V(&TWA::HourPointerShadow, shadow), V(&TWA::HourPointerSize, 5),
        V(&TWA::MinutePointerShadow, shadow), V(&TWA::MinuteMarkLength, 4)},
       1, 1, true},
      {TWatchStyle::wsTower,
       {AMPMFont(u"MS Sans Serif", 0, false), V(&TWA::AMPMFrame, F::apRect),
        V(&TWA::BorderWidth, 1), C(&TWA::BackgroundColor, 0xB1F0FE),
        V(&TWA::BackgroundGradient, G::wgDiagonalForward), C(&TWA::CenterPointColor, 0x002BD5),
        V(&TWA::CenterPointSize, 6), HourFont(u"Century", 0, true, clWindowText),
        V(&TWA::HourPointer, clBlack), V(&TWA::HourPointerShadow, shadow),
        V(&TWA::HourPointerSize, 5), V(&TWA::MinutePointerShadow, shadow),
        C(&TWA::SecondPointer, 0x002BD5), V(&TWA::Shape, S::wsRect),
        V(&TWA::PointerStyle, P::psPointer), C(&TWA::BackgroundColorTo, 0x5BCCE8),
        D::AMPMColorIsBackground, V(&TWA::TickMarks, T::tmHours)},
       -1, 0},
      {TWatchStyle::wsFluorescent,
       {AMPMFont(u"MS Sans Serif", 10, false, clWindowText), V(&TWA::AMPMFrame, F::apRoundRect),
        C(&TWA::BorderColor, 0xFF3E3E), V(&TWA::BackgroundColor, clBlack),
        V(&TWA::BackgroundColorTo, clBlack), C(&TWA::CenterPointColor, 0xFF3E3E),
        V(&TWA::CenterPointBorderColor, clBlack), V(&TWA::CenterPointOuterBorderColor, clBlack),
        V(&TWA::CenterPointSize, 20), HourFont(u"MS Sans Serif", 8, false, clWindowText),
        C(&TWA::HourColor, 0xFF3E3E), C(&TWA::MinuteColor, 0xFF3E3E),
        C(&TWA::HourPointer, 0xFF3E3E), C(&TWA::MinutePointer, 0xFF3E3E),
        V(&TWA::HourMarkLength, 10), V(&TWA::HourPointerShadow, shadow),
        V(&TWA::MinutePointerShadow, shadow), V(&TWA::HourPointerSize, 2),
        V(&TWA::MinutePointerSize, 2), V(&TWA::Shape, S::wsRoundRect), V(&TWA::HourMarkWidth, 2),
        V(&TWA::HourMarkStyle, H::hmsQuartDblLine), V(&TWA::TickMarks, T::tmHours)},
       0, 0},
      {TWatchStyle::wsEmerald,
       {AMPMFont(u"MS Sans Serif", 0, false, static_cast<TColor>(0xA00000)),
        V(&TWA::AMPMFrame, F::apRoundRect), C(&TWA::BorderColor, 0x3AE800),
        C(&TWA::BackgroundColor, 0x3AE800), V(&TWA::BackgroundColorTo, clBlack),
        V(&TWA::BackgroundGradient, G::wgDiagonalForward),
        C(&TWA::CenterPointBorderColor, 0x40FF00), C(&TWA::CenterPointColor, 0x38E100),
        V(&TWA::CenterPointSize, 16), HourFont(u"MS Sans Serif", 0, false),
        D::HourFontColorIsBackground, C(&TWA::HourPointer, 0x40FF00),
        C(&TWA::MinutePointer, 0x40FF00), V(&TWA::HourPointerShadow, shadow),
        V(&TWA::MinutePointerShadow, shadow), V(&TWA::HourPointerSize, 5),
        V(&TWA::Shape, S::wsRect), V(&TWA::PointerStyle, P::psPointer),
        V(&TWA::AMPMColor, clNone), V(&TWA::CenterPointOuterBorderColor, clBlack),
        V(&TWA::HourMarkStyle, H::hmsQuartDblLine), D::HourColorIsBackground,
        C(&TWA::SecondPointer, 0x00FFFF), V(&TWA::TickMarks, T::tmHours)},
       0, 0},
      {TWatchStyle::wsBlueStar,
       {AMPMFont(u"MS Sans Serif", 10, false, static_cast<TColor>(0xA00000)),
        V(&TWA::AMPMBorderColor, clNone), V(&TWA::AMPMFrame, F::apRoundRect),
        C(&TWA::BorderColor, 0xFFD5D5), C(&TWA::BackgroundColor, 0xFFD5D5),
        C(&TWA::BackgroundColorTo, 0xA00000), V(&TWA::BackgroundGradient, G::wgRadial),
        HourFont(u"MS Sans Serif", 8, false), D::HourFontColorIsBackground,
        C(&TWA::HourPointer, 0xA00000), C(&TWA::MinutePointer, 0xA00000),
        V(&TWA::HourPointerShadow, shadow), V(&TWA::MinutePointerShadow, shadow),
        V(&TWA::HourPointerSize, 5), V(&TWA::Shape, S::wsRoundRect),
        V(&TWA::PointerStyle, P::psPointer), V(&TWA::AMPMColor, clNone)},
       1, 1},
      {TWatchStyle::wsFuchsia,
       {AMPMFont(u"MS Sans Serif", 10, false, clWindowText), V(&TWA::AMPMFrame, F::apRoundRect),
        C(&TWA::BorderColor, 0xFFD0FF), V(&TWA::BackgroundColor, clBlack),
        V(&TWA::BackgroundColorTo, clBlack), C(&TWA::CenterPointBorderColor, 0xDD68DD),
        V(&TWA::CenterPointSize, 20), HourFont(u"MS Sans Serif", 8, false, clWindowText),
        C(&TWA::HourColor, 0xFFD0FF), C(&TWA::MinuteColor, 0xFFD0FF),
        C(&TWA::HourPointer, 0xFFD0FF), C(&TWA::MinutePointer, 0xFFD0FF),
        V(&TWA::HourMarkLength, 10), V(&TWA::HourPointerShadow, shadow),
        V(&TWA::MinutePointerShadow, shadow), V(&TWA::HourPointerSize, 2),
        V(&TWA::MinutePointerSize, 2), V(&TWA::Shape, S::wsRect),
        V(&TWA::CenterPointOuterBorderColor, clBlack), V(&TWA::HourMarkWidth, 2),
        V(&TWA::HourMarkStyle, H::hmsQuartDblLine), C(&TWA::SecondPointer, 0xDD68DD),
        V(&TWA::TickMarks, T::tmQuartHours)},
       0, 0},
      {TWatchStyle::wsBlack,
       {AMPMFont(u"MS Sans Serif", 0, false), C(&TWA::BackgroundColor, 0x202020),
        V(&TWA::BackgroundColorTo, clNone), V(&TWA::BorderColor, clBlack),
        V(&TWA::CenterPointBorderColor, clWhite), V(&TWA::CenterPointOuterBorderColor, clWhite),
        V(&TWA::CenterPointColor, clWhite), C(&TWA::HourColor, 0x585858),
        C(&TWA::MinuteColor, 0x585858), HourFont(u"Century Gothic", 11, false, clWhite),
        V(&TWA::HourPointer, clWhite), V(&TWA::MinutePointer, clWhite),
        V(&TWA::HourPointerShadow, shadow), V(&TWA::MinutePointerShadow, shadow),
        V(&TWA::HourPointerSize, 5), V(&TWA::MinuteMarkLength, 4)},
       0, 1},
      {TWatchStyle::wsBlackWhite,
       {V(&TWA::BackgroundColor, clWhite), V(&TWA::BackgroundColorTo, clNone),
        V(&TWA::BorderColor, clBlack), V(&TWA::BorderWidth, 8),
        V(&TWA::CenterPointBorderColor, clBlack), V(&TWA::CenterPointOuterBorderColor, clBlack),
        V(&TWA::CenterPointColor, clBlack), V(&TWA::CenterPointSize, 8),
        C(&TWA::HourColor, 0x585858), HourFont(u"Century Gothic", 14, true, clBlack),
        V(&TWA::HourPointer, clBlack), V(&TWA::MinutePointer, clBlack),
        V(&TWA::HourPointerShadow, shadow), V(&TWA::MinutePointerShadow, shadow),
        V(&TWA::HourPointerSize, 5), V(&TWA::MinuteMarkLength, 4),
        C(&TWA::SecondPointer, 0x000080), V(&TWA::PointerStyle, P::psPointer),
        V(&TWA::TickMarks, T::tmQuartHours)},
       0, 1},
      {TWatchStyle::wsGray,
       {AMPMFont(u"MS Sans Serif", 10, false), C(&TWA::BackgroundColor, 0xD1D1D1),
        C(&TWA::BackgroundColorTo, 0x6C6C6C), V(&TWA::BackgroundGradient, G::wgRadial),
        C(&TWA::BorderColor, 0x454545), C(&TWA::CenterPointBorderColor, 0x454545),
        V(&TWA::CenterPointColor, clBlack), V(&TWA::CenterPointOuterBorderColor, clNone),
        V(&TWA::HourColor, clBlack), HourFont(u"Comic Sans MS", 8, false),
        C(&TWA::HourPointer, 0x4E4E4E), C(&TWA::MinutePointer, 0x4E4E4E),
        V(&TWA::HourPointerShadow, clNone), V(&TWA::MinutePointerShadow, clNone),
        V(&TWA::HourPointerSize, 1), V(&TWA::MinutePointerSize, 1),
        C(&TWA::MinuteColor, 0x808080), C(&TWA::SecondPointer, 0x0000FF)},
       1, 1},
      {TWatchStyle::wsSuperNova,
       {C(&TWA::BackgroundColorTo, 0xD1D3D3), V(&TWA::BorderColor, clNone),
        V(&TWA::CenterPointOuterBorderColor, clBlack), V(&TWA::CenterPointSize, 10),
        D::HourMarkLengthBySize, V(&TWA::HourPointer, clBlack), V(&TWA::MinutePointer, clBlack),
        V(&TWA::HourPointerShadow, shadow), C(&TWA::MinuteColor, 0x808080),
        D::MinuteMarkLengthBySize},
       0, 0},
      {TWatchStyle::wsSports,
       {V(&TWA::BackgroundColor, clBlack), V(&TWA::BackgroundColorTo, clNone),
        V(&TWA::BorderColor, clBlack), V(&TWA::BorderWidth, 1),
        C(&TWA::CenterPointBorderColor, 0xFF0000), V(&TWA::CenterPointOuterBorderColor, clBlack),
        C(&TWA::CenterPointColor, 0x191919), D::CenterPointSizeBySize,
        C(&TWA::HourColor, 0xABB0B1),
        HourFont(u"Times New Roman", 9, false, static_cast<TColor>(0x797979)),
        C(&TWA::HourPointer, 0x0000FF), V(&TWA::HourPointerShadow, clNone),
        V(&TWA::MinutePointerShadow, clNone), V(&TWA::HourPointerSize, 2),
        V(&TWA::MinutePointerSize, 2), C(&TWA::MinuteColor, 0x808080),
        C(&TWA::MinutePointer, 0x00FFFF), V(&TWA::MinuteMarkLength, 1),
        C(&TWA::SecondPointer, 0x188BFE), V(&TWA::TickMarks, T::tmQuartHours)},
       0, 1},
      {TWatchStyle::wsSmooth,
       {V(&TWA::BackgroundColor, clWhite), C(&TWA::BackgroundColorTo, 0xABB0B1),
        C(&TWA::BorderColor, 0x585858), V(&TWA::BorderWidth, 1),
        V(&TWA::CenterPointBorderColor, clBlack), C(&TWA::CenterPointOuterBorderColor, 0x4A4A4A),
        V(&TWA::CenterPointColor, clWhite), V(&TWA::CenterPointSize, 6),
        C(&TWA::HourColor, 0xABB0B1),
        HourFont(u"Times New Roman", 9, false, static_cast<TColor>(0x797979)),
        C(&TWA::HourPointer, 0x4A4A4A), C(&TWA::MinutePointer, 0x4A4A4A),
        C(&TWA::SecondPointer, 0x4A4A4A), C(&TWA::HourPointerShadow, 0xB2B2B2),
        C(&TWA::MinutePointerShadow, 0xB2B2B2), V(&TWA::HourPointerSize, 2),
        V(&TWA::MinutePointerSize, 2), C(&TWA::MinuteColor, 0x808080),
        V(&TWA::MinuteMarkLength, 1), V(&TWA::TickMarks, T::tmQuartHours)},
       0, 1},
  };
  return rows;
}

// One colour preset; "marks and hands" are both mark colours and both hands.
struct TWatchPresetRow {
  // Compared with the requested preset, so the position in the table means nothing and numbers may
  // be missing, as 8 is.
  int Preset;
  // The rows fill these by position. All are the same type, so two swapped values would still
  // compile and only show as wrong colours.
  uint32_t AMPMBorder, AMPMColor, Background, BackgroundTo, Border, CenterBorder, CenterFill,
      MarksAndHands, Second;
  // True for preset 5 alone, whose dark background 0x5C534C gets fonts in 0xF2F1F0 instead of
  // black.
  bool FontsToo;  // the two fonts take the marks' colour
};

// Cast once here because a braced initialiser rejects a negative constant for an unsigned field,
// and a system colour may be negative as a TColor. ApplyColorPreset casts back, which restores the
// same value.
constexpr uint32_t kBtnFace = static_cast<uint32_t>(clBtnFace);
constexpr uint32_t kWhite = static_cast<uint32_t>(clWhite);
constexpr uint32_t kBlack = static_cast<uint32_t>(clBlack);

// Most presets repeat one colour for both ends of the background; 10 and 11 are the two that give
// different ones.
constexpr TWatchPresetRow kWatchPresets[] = {
    {0, 0x962D00, 0xD68759, 0xFFD2AF, 0xFFD2AF, 0xD68759, 0xD68759, 0xD68759, 0xD68759, kWhite,
     false},
    {1, 0x962D00, 0xBDA4A5, 0xE6D8D8, 0xE6D8D8, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, 0xBDA4A5, kWhite,
     false},
    {2, 0x962D00, 0x82C0AF, 0xB9EAE1, 0xB9EAE1, 0x82C0AF, 0x82C0AF, 0x82C0AF, 0x82C0AF, kWhite,
     false},
    {3, 0x962D00, 0x808080, 0xF2F2F2, 0xF2F2F2, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
     false},
    {4, 0xF0DED0, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0xF0DED0, 0xFFEFE3, 0xFFEFE3, 0x723708, 0x723708,
     false},
    {5, 0xF2F1F0, 0x5C534C, 0x5C534C, 0x5C534C, 0xF2F1F0, 0xFFEFE3, 0xFFEFE3, 0xF2F1F0, 0xF2F1F0,
     true},
    {6, kBlack, kBtnFace, kBtnFace, kBtnFace, kBlack, kBlack, kBlack, kBlack, kBlack, false},
    {7, 0x7E9898, 0xF5F9FA, 0xF5F9FA, 0xF5F9FA, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898, 0x7E9898,
     false},
    {9, 0xE8E0DB, 0xF8F4F1, 0xF8F4F1, 0xF8F4F1, 0xE8E0DB, 0xE8E0DB, 0x74706F, 0x74706F, 0x74706F,
     false},
    {10, 0xFEDF9A, 0xFFFDF9, 0xFFFDF9, 0xFFFAF0, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A, 0xFEDF9A,
     false},
    {11, 0xFBD6B8, 0xFDFBFA, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8, 0xFBD6B8,
     false},
    {12, 0x808080, kBtnFace, kBtnFace, kBtnFace, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
     false},
    {13, 0xC7B29F, 0xF0DAC7, 0xFDF6EF, 0xFDF6EF, 0xC7B29F, 0xC7B29F, 0xC7B29F, 0xC7B29F, 0xC7B29F,
     false},
    {14, 0xD2CDC8, 0xEDE5E0, kWhite, kWhite, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8, 0xD2CDC8,
     false},
    {15, 0x6D6D6D, 0x919191, 0xBFBFBF, 0xBFBFBF, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D, 0x6D6D6D,
     false},
};

}  // namespace

// Replaces the whole appearance: the properties are reset, the row's entries are applied with
// notification off, then the clock's own settings follow and Changed() is called once. Changes
// made to the appearance by hand are lost when the look changes.
void TAdvWatch::SetStyle(TWatchStyle value) {
  // Setting the current look again does nothing, so later changes to single properties survive it.
  // It also means that sizes derived from the clock are not worked out anew this way.
  if (value == FStyle) return;
  FStyle = value;
  const auto& rows = WatchStyleRows();
  auto row = std::find_if(rows.begin(), rows.end(),
                          [value](const TWatchStyleRow& r) { return r.Style == value; });
  TWatchAppearance* a = FAppearance.get();
  // Every property back to its initial value (new fonts, no picture), then the look's values.
  TNotifyEvent notify = a->OnChange;
  // Silenced while the values go in, so that no handler sees a mixture of the old and the new
  // look.
  a->OnChange = nullptr;
  {
    // Without the reset, values of the old look would show through. Going from wsFluorescent to
    // wsBlack, MinutePointerSize would stay 2, because wsBlack does not mention it.
    TWatchAppearance reset;
    a->Assign(&reset);
  }
  // Read once, when the look is set. The lengths derived from it are stored as plain numbers.
  const int smaller = std::min(Height(), Width());
  // Left to right as written in the row, which the derived entries rely on.
  for (const TWatchValue& v : row->Values) {
    std::visit(
        [&](const auto& item) {
          using K = std::decay_t<decltype(item)>;
          // The branch must be chosen at compile time: a font entry and a derived entry have no
          // Member, so the last branch would not compile for them.
          if constexpr (std::is_same_v<K, TWatchFontValue>) {
            TFont* font = item.Hour ? a->HourFont() : a->AMPMFont();
            font->SetName(item.Name);
            // A size of 0, as for wsTower's Century, leaves the size the reset gave.
            if (item.Size > 0) font->SetSize(item.Size);
            // Adds or removes bold only; other style flags of the font stay as they are.
            font->SetStyle(item.Bold ? font->Style() << fsBold : font->Style() >> fsBold);
            if (item.HasColor) font->SetColor(item.Color);
          } else if constexpr (std::is_same_v<K, TWatchDerived>) {
            // An enumerator without a case here would compile and silently do nothing, so a new
            // derived value needs its own case.
            switch (item) {
              // For wsTower this gives 0xB1F0FE. Placed before the row's BackgroundColor entry, it
              // would pick up the reset background instead.
              case TWatchDerived::AMPMColorIsBackground: a->AMPMColor = a->BackgroundColor; break;
              case TWatchDerived::HourFontColorIsBackground:
                // For wsBlueStar the hour font becomes 0xFFD5D5. An HourFont entry with a colour
                // later in the row would overwrite it.
                a->HourFont()->SetColor(a->BackgroundColor);
                break;
              case TWatchDerived::HourColorIsBackground: a->HourColor = a->BackgroundColor; break;
              case TWatchDerived::HourMarkLengthBySize:
                // A clock of 120 by 100 gives 100 / 4.5 = 22.2, so 22.
                a->HourMarkLength = static_cast<int>(std::nearbyint(smaller / 4.5));
                break;
              // Whole-number division drops the remainder: 100 / 3 gives 33.
              case TWatchDerived::MinuteMarkLengthBySize: a->MinuteMarkLength = smaller / 3; break;
              case TWatchDerived::CenterPointSizeBySize:
                // For a smaller side of 100, 100 / 3.6 = 27.8, so 28.
                a->CenterPointSize = static_cast<int>(std::nearbyint(smaller / 3.6));
                break;
            }
          } else {
            // Reached by each TWatchField type. Member and Value share the same T, so no cast is
            // needed.
            a->*(item.Member) = item.Value;
          }
        },
        v);
  }
  // Put back before Changed() below, so the handler is in place again when the finished look is
  // announced.
  a->OnChange = notify;
  if (row->ClassicAnimation) {
    Animation = true;
    AnimationFactor = 10;
  }
  // Written straight to the fields, with the single Changed() at the end covering them. Negative
  // means that the row has no say.
  if (row->ShowAMPM >= 0) FShowAMPM = row->ShowAMPM != 0;
  if (row->ShowNumbers >= 0) FShowNumbers = row->ShowNumbers != 0;
  // Last, so that whatever reacts to it finds the new values and the new AM/PM and number settings
  // together.
  a->Changed();
}

// Recolours the given appearance and nothing else. Unlike SetStyle it does not reset first, so
// shape, sizes, pointer style and font names remain, and a preset can be laid over any look. A
// null appearance is ignored.
void TAdvWatch::ApplyColorPreset(TWatchAppearance* a, TStylePreset preset) {
  if (!a) return;
  // These three are set before the table is searched, so they apply even to a preset without a
  // row, such as 8. The other colours then stay as they were.
  a->Set(&TWatchAppearance::CenterPointOuterBorderColor, clBlack);
  a->HourFont()->SetColor(clBlack);
  a->AMPMFont()->SetColor(clBlack);
  const TWatchPresetRow* row = nullptr;
  for (const TWatchPresetRow& r : kWatchPresets)
    if (r.Preset == preset) row = &r;
  if (row) {
    auto c = [](uint32_t v) { return static_cast<TColor>(v); };
    a->SetAMPMBorderColor(c(row->AMPMBorder));
    a->SetAMPMColor(c(row->AMPMColor));
    a->Set(&TWatchAppearance::BackgroundColor, c(row->Background));
    a->Set(&TWatchAppearance::BackgroundColorTo, c(row->BackgroundTo));
    a->Set(&TWatchAppearance::BorderColor, c(row->Border));
    a->Set(&TWatchAppearance::CenterPointBorderColor, c(row->CenterBorder));
    a->Set(&TWatchAppearance::CenterPointColor, c(row->CenterFill));
    // One value for four properties: preset 4 gives hour marks, minute marks and both hands
    // 0x723708.
    for (TWatchProperty<TColor> TWatchAppearance::*m :
         {&TWatchAppearance::HourColor, &TWatchAppearance::MinuteColor, &TWatchAppearance::HourPointer,
          &TWatchAppearance::MinutePointer})
      a->Set(m, c(row->MarksAndHands));
    a->Set(&TWatchAppearance::SecondPointer, c(row->Second));
    // Preset 14 has a white background, on which a white shadow could not be seen, so it gets a
    // gray one.
    const TColor shadow = preset == 14 ? static_cast<TColor>(0xC0C0C0) : clWhite;
    a->Set(&TWatchAppearance::HourPointerShadow, shadow);
    a->Set(&TWatchAppearance::MinutePointerShadow, shadow);
    // Must come after the fonts were set to black above, or the black would win.
    if (row->FontsToo) {
      a->HourFont()->SetColor(c(row->MarksAndHands));
      a->AMPMFont()->SetColor(c(row->MarksAndHands));
    }
  }
  // Outside the test for a row, because the outer border and the fonts have been set in either
  // case.
  a->Changed();
}

void TAdvWatch::SetComponentStyle(TStylePreset preset) { ApplyColorPreset(FAppearance.get(), preset); }

// The grid's ten looks and twenty colour schemes. A look chooses how fixed cells are drawn and
// resets the colours that go with it; a scheme sets a coordinated set of colours (and may switch
// the look). The schemes are data: one row of the table below each.
#include <array>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/EditorTones.h"
#include "controls/grid/dropdown/DropDownEditor.h"
#include "controls/grid/editing/Editors.h"
#include "controls/common/AdvUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ProgramResources.h"

namespace {

// The drop-down cell editors the grid has made so far (it owns them) take a style preset.
void SetEditorsComponentStyle(TZozIvozedOrer* grid, TStylePreset preset) {
  // Goes through all the components the grid owns, so those of other kinds are passed over by the
  // cast.
  for (int i = 0; i < grid->ComponentCount(); ++i) {
    TComponent* c = grid->Components(i);
    auto* editor = dynamic_cast<TAdvCustomDropDown*>(c);
    if (!editor) continue;
    // Only the drop-downs listed here take a preset. A new kind of drop-down editor has to be
    // added to the list, whereas SetEditorsColorTones reaches every TAdvCustomDropDown by itself.
    if (dynamic_cast<TGridTrackbarDropDown*>(c) || dynamic_cast<TGridMemoDropDown*>(c) ||
        dynamic_cast<TGridCalculatorDropDown*>(c) || dynamic_cast<TGridTimepickerDropDown*>(c) ||
        dynamic_cast<TGridDetailPickerDropDown*>(c) || dynamic_cast<TGridGridDropDown*>(c) ||
        dynamic_cast<TGridColorDropDown*>(c) || dynamic_cast<TGridImageDropDown*>(c) ||
        dynamic_cast<TGridAdvGridDropDown*>(c))
      editor->SetComponentStyle(preset);
  }
}

// The cell editors' buttons take the tones: fill by state and the normal border.
template <class TButtons>
void ToneButtons(TButtons& buttons, const TColorTones& tones) {
  // Works for any type with these four members. There is a single border colour, so the normal one
  // serves for the hot and pressed states too.
  buttons.ButtonColor = tones.Normal.Color;
  buttons.ButtonColorHot = tones.Hot.Color;
  buttons.ButtonColorDown = tones.Down.Color;
  buttons.ButtonBorderColor = tones.Normal.BorderColor;
}

// Every drop-down cell editor made so far takes the same tones.
void SetEditorsColorTones(TZozIvozedOrer* grid, const TColorTones& tones) {
  for (int i = 0; i < grid->ComponentCount(); ++i)
    if (auto* editor = dynamic_cast<TAdvCustomDropDown*>(grid->Components(i))) editor->SetColorTones(tones);
}

// "Leave as it is" in the scheme table; not a colour any setting takes.
constexpr TColor kSame = static_cast<TColor>(0x2EEEEEEE);
// Look is an int and not a TGridLook so that it can hold this value.
constexpr int kNoLook = -1;

// From and To are the ends of the upper half, MirrorFrom and MirrorTo those of the lower half. A
// field left out stays kSame and leaves its setting alone, which is not the same as clNone: that
// is written like any other colour.
struct TSchemeGradient {
  TColor From = kSame, To = kSame, MirrorFrom = kSame, MirrorTo = kSame, Border = kSame;
};

// One row of the table. Each default means "change nothing", so a row only spells out what it
// sets; SetColorScheme reads the fields in one fixed order.
struct TScheme {
  int Look = kNoLook;
  TSchemeGradient Fixed;
  // The control look's own normal gradient ends as clNone; the working colours keep the scheme's.
  bool ControlLookNone = false;
  // For fixed cells under the mouse, and below it for pressed ones.
  TSchemeGradient Hover;
  TSchemeGradient Down;
  TColor ActiveFrom = kSame, ActiveTo = kSame;
  // The selection's colour, its gradient end and its text colour.
  TColor Selection = kSame, SelectionTo = kSame, SelectionText = kSame;
  // For the header of a sorted column. Its Border is not used by SetColorScheme, which is why the
  // sort gradients below give none.
  TSchemeGradient Sort;
  TColor Line = kSame, FixedLine = kSame;
  // The selection style to set; a negative value keeps the one given by the common start or by the
  // look.
  int RoundedStyle = -1;
  TColor Border = kSame;
};

// A flat fill: with the same colour at all four ends there is no gradient to see. The border stays
// as it is unless the second form gives one.
constexpr TSchemeGradient All4(TColor c) { return {c, c, c, c, kSame}; }
constexpr TSchemeGradient All4(TColor c, TColor border) { return {c, c, c, c, border}; }
constexpr TSchemeGradient G(TColor a, TColor b, TColor c, TColor d, TColor border = kSame) {
  return {a, b, c, d, border};
}

// Lets the table write a look into the int field, next to rows that use kNoLook.
constexpr int L(TGridLook look) { return static_cast<int>(look); }

// Presets 13 to 15 share their hover, down, active and selection colours.
constexpr TSchemeGradient kOrangeHover = G(0x6BDFFF, 0xAFEFFF, 0xAFEFFF, 0xE6FCFF, 0x3ABFE8);
// Colours are written as 0xBBGGRR, the order of TColor: 0x5BD5FF is red FF, green D5 and blue 5B,
// an orange.
constexpr TSchemeGradient kOrangeDown = G(0x5BD5FF, 0x64E0FF, 0x64E0FF, 0x71EFFF, 0x308AC2);
// Presets 17 to 19 share their hover and down colours.
constexpr TSchemeGradient kFlatHover = All4(0xFCF0E4, 0xEAB47E);
constexpr TSchemeGradient kFlatDown = All4(0xFCE2C8, 0xE59D56);
// Shared by the sorted headers of presets 10 and 11.
constexpr TSchemeGradient kPaleSort = G(0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8);

// The arguments go by position and many have the same type, so two colours swapped in a row still
// compile. Check a new row against this order; only the last two may be left out.
constexpr TScheme MakeScheme(int look, TSchemeGradient fixed, bool controlLookNone,
                             TSchemeGradient hover, TSchemeGradient down, TColor activeFrom,
                             TColor activeTo, TColor selection, TColor selectionTo,
                             TColor selectionText,
                             TSchemeGradient sort, TColor line, TColor fixedLine,
                             int roundedStyle = -1, TColor border = kSame) {
  TScheme s;
  s.Look = look;
  s.Fixed = fixed;
  s.ControlLookNone = controlLookNone;
  s.Hover = hover;
  s.Down = down;
  s.ActiveFrom = activeFrom;
  s.ActiveTo = activeTo;
  s.Selection = selection;
  s.SelectionTo = selectionTo;
  s.SelectionText = selectionText;
  s.Sort = sort;
  s.Line = line;
  s.FixedLine = fixedLine;
  s.RoundedStyle = roundedStyle;
  s.Border = border;
  return s;
}

constexpr TSchemeGradient kNone4 = G(clNone, clNone, clNone, clNone);
// All fields are kSame, so the settings stay as the common start and the look have left them.
constexpr TSchemeGradient kKeep{};

// A row's index is its preset number. ApplyLook asks for rows 4, 10 and 11 and kThemeSchemes names
// others by number, so rows may be added at the end but not moved. In the fixed gradients clNone
// for the mirror ends means a plain gradient of two colours.
constexpr std::array<TScheme, 20> kSchemes{{
    // 0..2: glXP with blue, olive and silver headers.
    MakeScheme(L(TGridLook::glXP), G(0xFCE1CB, 0xE0A57D, clNone, clNone), false, kKeep, kKeep,
               0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, clBlack, kKeep, clSilver, clGray),
    MakeScheme(L(TGridLook::glXP), G(0xECE2E1, 0xB39698, clNone, clNone), false, kKeep, kKeep,
               0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, clBlack, kKeep, clSilver, clGray),
    MakeScheme(L(TGridLook::glXP), G(0xCFF0EA, 0x8CC0B1, clNone, clNone), false, kKeep, kKeep,
               0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, clBlack, kKeep, clSilver, clGray),
    // 3: white to grey headers, the selection of the common start.
    MakeScheme(L(TGridLook::glXP), G(clWhite, 0xCCD4D8, clNone, clNone), true, kKeep, kKeep,
               0xD8D5D4, 0xD8D5D4, kSame, kSame, kSame, kKeep, clSilver, clGray),
    // 4, 5: Office 2007 blue and silver.
    MakeScheme(L(TGridLook::glOffice2007), G(0xFBF9F6, 0xE8DBD2, clNone, clNone), false,
               G(0xE4E2DF, 0xDBD3CD, 0xDBD3CD, 0xD2C5BC, 0xB79F87), All4(0xE4C19D, 0xE4C19D),
               0x9DD8F9, 0x5EC1F1, 0x5EC1F1, kSame, clBlack, kKeep, 0xF1EDEB, 0xD1BBA4, 3),
    MakeScheme(L(TGridLook::glOffice2007), G(0xF7F7F7, 0xDEDEDE, clNone, clNone), false, kKeep,
               kKeep, 0x9DD8F9, 0x5EC1F1, 0x5EC1F1, kSame, clBlack, kKeep, 0xE5D7D0, clGray),
    // 6: plain button-face headers.
    MakeScheme(L(TGridLook::glXP), G(clBtnFace, clBtnFace, clNone, clNone), true, kKeep, kKeep,
               clBtnFace, clBtnFace, kSame, kSame, kSame, kKeep, clSilver, clGray),
    // 7: the look stays.
    MakeScheme(kNoLook, G(clWhite, clBtnFace, clNone, clNone), true, kKeep, kKeep, 0x94E6FB,
               0x1595EE, kSame, kSame, kSame, kKeep, clSilver, clGray),
    // 8: the common start only.
    MakeScheme(kNoLook, kKeep, false, kKeep, kKeep, kSame, kSame, kSame, kSame, kSame, kKeep,
               kSame, kSame),
    // 9: Office 2007 black.
    MakeScheme(L(TGridLook::glOffice2007), G(0xF3F3F1, 0xCAC9C8, kSame, kSame), false, kKeep,
               kKeep, 0x99CCFF, 0x699CFF, 0x95C7F5, kSame, clBlack, kKeep, 0xE5D7D0, clGray),
    // 10: Vista.
    MakeScheme(L(TGridLook::glVista), G(clWhite, clWhite, 0xFAF8F7, 0xF4F2F1), true,
               G(0xFFF7E3, 0xFFF7E3, 0xFFEDBD, 0xFBE7B7, 0xE3C993),
               G(0xF9E4BC, 0xF9E4BC, 0xF7D68D, 0xF5D18A, 0xAE904F), 0xFDF8F1, 0xFCEFD5, 0xEACAB6,
               kSame, clBlack, kPaleSort, 0xECECF0, 0xD4D2D1, 1),
    // 11: Windows 7.
    MakeScheme(L(TGridLook::glWin7), G(0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD), true,
               G(0xFEFBF8, 0xFAF2ED, 0xF4E4D7, 0xE8D2C1, 0xEEE8E3),
               G(0xF1E8DD, 0xF1E4D8, 0xECDBCF, 0xEDDCCF, 0xD5BCAA), 0xFCEBDC, 0xFCDBC1, 0xEACAB6,
               kSame, clBlack, kPaleSort, 0xECECF0, 0xD4D2D1, 2),
    // 12: the standard look alone.
    MakeScheme(L(TGridLook::glStandard), kKeep, false, kKeep, kKeep, kSame, kSame, kSame, kSame,
               kSame, kKeep, kSame, kSame),
    // 13..15: Office 2010 blue, silver and black.
    MakeScheme(L(TGridLook::glOffice2007), All4(0xF5E7DA), true, kOrangeHover, kOrangeDown,
               0x5BD5FF, 0x71EFFF, 0xFFDBB7, kSame, clBlack, All4(0xD6CEC7), clSilver, 0xC7B0A0),
    MakeScheme(L(TGridLook::glOffice2007), All4(0xE8E3DF), true, kOrangeHover, kOrangeDown,
               0x5BD5FF, 0x71EFFF, 0xFFDBB7, kSame, clBlack, All4(0xAAAAAA), clSilver, 0xBAB5B1),
    MakeScheme(L(TGridLook::glOffice2007), All4(0x6A6A6A), true, kOrangeHover, kOrangeDown,
               0x5BD5FF, 0x71EFFF, 0xFFDBB7, kSame, clBlack, All4(0xBABABA), clSilver, 0x444444),
    // 16..19: flat modern looks.
    MakeScheme(L(TGridLook::glOffice2007), All4(0xF7F6F5), true, All4(0xF7EFE8, 0xF9CEA4),
               All4(0xF7E0C9, 0xE4A262), 0xF7F6F5, 0xF7F6F5, 0xDAA026, kSame, clWhite,
               All4(0xF7F6F5), 0xDCDBDA, 0xDCDBDA, -1, 0xE4E3E2),
    MakeScheme(L(TGridLook::glOffice2007), All4(0xEEEEEE), true, kFlatHover, kFlatDown, 0xEEEEEE,
               0xEEEEEE, 0xDAA026, kSame, clWhite, All4(0xEEEEEE), 0xD4D4D4, 0xD4D4D4, -1,
               0xD4D4D4),
    MakeScheme(L(TGridLook::glOffice2007), All4(0xFAFAFA), true, kFlatHover, kFlatDown, 0xFAFAFA,
               0xFAFAFA, 0xDAA026, kSame, clWhite, All4(0xFAFAFA), 0xC6C6C6, 0xC6C6C6, -1,
               0xC6C6C6),
    MakeScheme(L(TGridLook::glOffice2007), All4(0xF3F3F3), true, kFlatHover, kFlatDown, 0xF3F3F3,
               0xF3F3F3, 0xDAA026, kSame, clWhite, All4(0xF3F3F3), 0xABABAB, 0xABABAB, -1,
               0xABABAB),
}};

// This border occurs in row 4 only, so a row put in or taken out before it stops the build. The
// next line does the same for row 12, the only one with the standard look.
static_assert(kSchemes[4].Hover.Border == 0xB79F87, "the table keeps its colours");
static_assert(kSchemes[12].Look == static_cast<int>(TGridLook::glStandard));

// The display names of the looks, in declaration order; glCustom has none.
constexpr std::array<const char16_t*, 9> kLookNames{
    u"Standard", u"Soft",          u"Classic",   u"Qex",       u"Windows XP",
    u"ListView", u"Windows Vista", u"Windows 7", u"Office2007"};

// The scheme that follows each Office theme the system may report.
constexpr std::array<int, 10> kThemeSchemes{0, 1, 2, 3, 4, 9, 5, 13, 14, 15};

}  // namespace

// The look's numeric value is the index, so the names must keep the order of the enumeration. A
// value past the end gives fallback.
String TZozIvozedOrer::GetLookName(TGridLook look, const String& fallback) {
  const auto index = static_cast<size_t>(look);
  return index < kLookNames.size() ? String(kLookNames[index]) : fallback;
}

// The early return matters beyond saving work: SetColorScheme calls this method from within
// ApplyLook, and the chain ends here.
void TZozIvozedOrer::SetLook(TGridLook value) {
  if (value == FLook) return;
  ApplyLook(value);
}

void TZozIvozedOrer::ApplyLook(TGridLook value) {
  // Has to come before the schemes below. ApplyLook(glVista) calls SetColorScheme(10), which calls
  // SetLook(glVista); that returns only because FLook already holds the value. Set later, the
  // calls would never end.
  FLook = value;
  TControlLook& cl = *FControlLook;
  // 1. Every look but the custom one starts from no fixed gradient.
  if (value != TGridLook::glCustom) {
    cl.SetFixedGradientMirrorFrom(clNone);
    cl.SetFixedGradientMirrorTo(clNone);
    cl.SetFixedGradientFrom(clNone);
    cl.SetFixedGradientTo(clNone);
    // The working colours are cleared directly, since writing clNone to the control look leaves
    // them as they were.
    FFixedLook.Normal = TFixedLookColors::TGradient{};
    FSortSettings->SetHeaderColor(clNone);
  }
  // 2. Looks that are schemes.
  switch (value) {
    case TGridLook::glVista:
      // The number is the row in the scheme table. The preset is noted after the scheme has been
      // applied, and the selection style repeats the one in that row.
      SetColorScheme(10);
      FStylePreset = 10;
      SetSelectionStyle(1);
      break;
    case TGridLook::glWin7:
      SetColorScheme(11);
      FStylePreset = 11;
      SetSelectionStyle(2);
      break;
    // Schemes 5, 9 and 13 to 19 ask for this look as well. When the look changes on their way, row
    // 4 is applied in full first and their own colours are written over it.
    case TGridLook::glOffice2007:
      SetColorScheme(4);
      FStylePreset = 4;
      SetSelectionStyle(3);
      break;
    case TGridLook::glCustom:
      break;
    default: {
      // 3. The plain looks. The drop-down editors made so far take the plain preset.
      if (!IsDesigningGrid()) SetEditorsComponentStyle(this, 6);
      SetSelectionStyle(0);
      // While the grid loads, a plain look changes none of the colours below. This leaves only the
      // switch, so the scroll type, the border colour and the repaint after it still follow.
      if (IsLoadingGrid()) break;
      const bool xpLike = value == TGridLook::glQex || value == TGridLook::glXP;
      if (value == TGridLook::glStandard || value == TGridLook::glSoft ||
          value == TGridLook::glClassic) {
        // These three looks have flat headers: only the first end of the gradient gets a colour.
        SetFixedColor(clBtnFace);
        cl.SetFixedGradientFrom(clBtnFace);
        cl.SetFixedGradientTo(clNone);
      } else {
        cl.SetFixedGradientFrom(clWhite);
        cl.SetFixedGradientTo(clBtnFace);
      }
      cl.SetFixedGradientMirrorFrom(clNone);
      cl.SetFixedGradientMirrorTo(clNone);
      SetGridFixedLineColor(clGray);
      SetGridLineColor(clSilver);
      // The remaining plain looks use the system's selection colours; glQex and glXP get a fixed
      // pale blue with black text, and hover and pressed gradients besides.
      if (!xpLike) {
        SetActiveCellColor(clGray);
        SetActiveCellColorTo(clNone);
        SetSelectionColor(clHighlight);
        SetSelectionTextColor(clHighlightText);
        FSearchFooter->SetColor(clBtnFace);
        FSearchFooter->SetColorTo(clBtnFace);
      } else {
        // The active cell and the selection share one colour, so the active cell does not stand
        // out from the rest of a selection.
        SetActiveCellColor(static_cast<TColor>(0xEACAB6));
        SetActiveCellColorTo(clNone);
        SetSelectionColor(static_cast<TColor>(0xEACAB6));
        SetSelectionColorTo(clNone);
        SetSelectionTextColor(clBlack);
        FSearchFooter->SetColor(FFixedLook.Normal.From);
        FSearchFooter->SetColorTo(FFixedLook.Normal.To);
        cl.SetFixedGradientFrom(clWhite);
        // The white to clBtnFace gradient set above remains for glXP; only glQex ends in clSilver.
        cl.SetFixedGradientTo(value == TGridLook::glXP ? clBtnFace : clSilver);
        // The upper half ends in the shade with which the lower half starts, 0xBEC6C8, so the two
        // join without a visible step. The pressed gradient does the same with 0x737C7E.
        cl.SetFixedGradientHoverFrom(static_cast<TColor>(0xCFD0D1));
        cl.SetFixedGradientHoverTo(static_cast<TColor>(0xBEC6C8));
        cl.SetFixedGradientHoverMirrorFrom(static_cast<TColor>(0xBEC6C8));
        cl.SetFixedGradientHoverMirrorTo(static_cast<TColor>(0xABBCBF));
        cl.SetFixedGradientDownFrom(static_cast<TColor>(0x868788));
        cl.SetFixedGradientDownTo(static_cast<TColor>(0x737C7E));
        cl.SetFixedGradientDownMirrorFrom(static_cast<TColor>(0x737C7E));
        cl.SetFixedGradientDownMirrorTo(static_cast<TColor>(0x627376));
      }
      break;
    }
  }
  // 4.
  SetScrollType(TScrollType::ssNormal);
  SetBorderColor(static_cast<TColor>(0xB99D7F));
  Invalidate();
  // The floating footer strip is a window of its own: the grid's repaint does not reach it.
  RepaintFloatingFooter();
}

// Works in three layers: a common start, the look of the row if it has one, and then the row's own
// colours. Each layer may overwrite the one before, so their order must stay. A number outside the
// table changes nothing.
void TZozIvozedOrer::SetColorScheme(int scheme) {
  if (scheme < 0 || scheme >= static_cast<int>(kSchemes.size())) return;
  const TScheme& s = kSchemes[static_cast<size_t>(scheme)];
  TControlLook& cl = *FControlLook;
  // The common start.
  SetSelectionColor(clHighlight);
  SetSelectionColorTo(clNone);
  SetSelectionTextColor(clHighlightText);
  SetSelectionStyle(0);
  FSortSettings->SetHeaderColor(clNone);
  FSortSettings->SetHeaderColorTo(clNone);
  FSortSettings->SetHeaderMirrorColor(clNone);
  FSortSettings->SetHeaderMirrorColorTo(clNone);
  cl.ResetColors();
  // The preset's look first: its own values come after it and win.
  if (s.Look != kNoLook) SetLook(static_cast<TGridLook>(s.Look));
  // Only kSame is held back. clNone passes through, since for many settings it is a proper value
  // that switches a gradient off.
  const auto set = [](TColor value, auto&& apply) {
    if (value != kSame) apply(value);
  };
  // Only the first colour is looked at. Rows 8 and 12 have no fixed gradient, and for them the
  // search footer keeps its colours.
  const bool fixedSet = s.Fixed.From != kSame;
  set(s.Fixed.From, [&](TColor c) { cl.SetFixedGradientFrom(c); });
  set(s.Fixed.To, [&](TColor c) { cl.SetFixedGradientTo(c); });
  set(s.Fixed.MirrorFrom, [&](TColor c) { cl.SetFixedGradientMirrorFrom(c); });
  set(s.Fixed.MirrorTo, [&](TColor c) { cl.SetFixedGradientMirrorTo(c); });
  // Must come after the four fixed colours are set, because the working colours take the scheme's
  // values from those calls. Only From and To are cleared; the mirror ends keep what the row gave
  // them.
  if (s.ControlLookNone) {
    // The working colours keep the scheme's: a clNone gradient end leaves them alone.
    cl.SetFixedGradientFrom(clNone);
    cl.SetFixedGradientTo(clNone);
  }
  set(s.Hover.From, [&](TColor c) { cl.SetFixedGradientHoverFrom(c); });
  set(s.Hover.To, [&](TColor c) { cl.SetFixedGradientHoverTo(c); });
  set(s.Hover.MirrorFrom, [&](TColor c) { cl.SetFixedGradientHoverMirrorFrom(c); });
  set(s.Hover.MirrorTo, [&](TColor c) { cl.SetFixedGradientHoverMirrorTo(c); });
  set(s.Hover.Border, [&](TColor c) { cl.SetFixedGradientHoverBorder(c); });
  set(s.Down.From, [&](TColor c) { cl.SetFixedGradientDownFrom(c); });
  set(s.Down.To, [&](TColor c) { cl.SetFixedGradientDownTo(c); });
  set(s.Down.MirrorFrom, [&](TColor c) { cl.SetFixedGradientDownMirrorFrom(c); });
  set(s.Down.MirrorTo, [&](TColor c) { cl.SetFixedGradientDownMirrorTo(c); });
  set(s.Down.Border, [&](TColor c) { cl.SetFixedGradientDownBorder(c); });
  set(s.ActiveFrom, [&](TColor c) { SetActiveCellColor(c); });
  set(s.ActiveTo, [&](TColor c) { SetActiveCellColorTo(c); });
  set(s.Selection, [&](TColor c) { SetSelectionColor(c); });
  set(s.SelectionTo, [&](TColor c) { SetSelectionColorTo(c); });
  set(s.SelectionText, [&](TColor c) { SetSelectionTextColor(c); });
  set(s.Sort.From, [&](TColor c) { FSortSettings->SetHeaderColor(c); });
  set(s.Sort.To, [&](TColor c) { FSortSettings->SetHeaderColorTo(c); });
  set(s.Sort.MirrorFrom, [&](TColor c) { FSortSettings->SetHeaderMirrorColor(c); });
  set(s.Sort.MirrorTo, [&](TColor c) { FSortSettings->SetHeaderMirrorColorTo(c); });
  set(s.Line, [&](TColor c) { SetGridLineColor(c); });
  set(s.FixedLine, [&](TColor c) { SetGridFixedLineColor(c); });
  set(s.Border, [&](TColor c) { FBorderColor = c; });
  // Comes after the look, whose own selection style would otherwise win.
  if (s.RoundedStyle >= 0 && (scheme != 4 || FLook == TGridLook::glOffice2007))
    SetSelectionStyle(s.RoundedStyle);
  // The search footer follows the headers: their top and their lower end.
  if (fixedSet) {
    // Taken from the working colours and not from the control look, whose From and To are clNone
    // by now in the rows with ControlLookNone.
    FSearchFooter->SetColor(FFixedLook.Normal.From);
    FSearchFooter->SetColorTo(FFixedLook.Normal.MirrorTo);
  }
  Invalidate();
}

// A scheme together with what SetColorScheme leaves out: the remembered preset number and the
// drop-down editors. Preset 13, for instance, goes through the Office 2007 look, which notes
// preset 4, before 13 is stored.
void TZozIvozedOrer::SetComponentStyle(int preset) {
  SetColorScheme(preset);
  // The scheme may set a look that remembers its own preset: the one asked for is the last one
  // applied, and the drop-down editors made so far take it too.
  FStylePreset = static_cast<uint8_t>(preset);
  if (!IsDesigningGrid()) SetEditorsComponentStyle(this, FStylePreset);
  // The Metro scroll bars come from SetColorTones. A change of look already resets them, but
  // preset 7 sets no look and a look that is in use is not applied again, so it is done here too.
  // Preset 8 leaves them in place.
  if (preset != 8 && ScrollType() == TScrollType::ssMetro) SetScrollType(TScrollType::ssNormal);
}

// Starts from the classic look and then writes the tones over it: fixed cells take the Fixed tone,
// normal cells the Normal tone and the selection the Down tone. The cell editors come last, and
// only those already made are reached.
void TZozIvozedOrer::SetColorTones(const TColorTones& tones) {
  FColorTones = tones;
  // Must come first: applying a look resets the scroll type, the fixed colour, the selection and
  // the grid lines, all of which are set below.
  SetLook(TGridLook::glClassic);
  SetFlat(true);
  SetScrollType(TScrollType::ssMetro);
  SetFixedColor(tones.Fixed.Color);
  FFixedFont->SetColor(tones.Fixed.TextColor);
  FFixedFont->SetName(GetDefaultFontName());
  Font()->SetName(GetDefaultFontName());
  SetColor(tones.Normal.Color);
  Font()->SetColor(tones.Normal.TextColor);
  SetSelectionColor(tones.Down.Color);
  SetSelectionTextColor(tones.Down.TextColor);
  // Clears the gradient end a scheme may have left, so the selection is one flat colour.
  SetSelectionColorTo(clNone);
  SetGridLineColor(static_cast<TColor>(0xE6E6E6));
  // Derived from the fixed tone and not given a constant, so the lines between headers suit
  // whatever tone is passed in.
  SetGridFixedLineColor(AdvUtil::AdjustColorPercent(tones.Fixed.Color, -20));
  SetBorderStyle(bsNone);
  TControlLook& cl = *FControlLook;
  cl.SetControlStyle(AdvGrid::TControlStyle::csGlyph);
  // If the program has no such picture, the bitmap stays empty and no error is raised.
  const auto glyph = [](const char16_t* name, TBitmap& bitmap) {
    TRasterImage image;
    if (FindResourceImage(name, image)) bitmap.LoadFromRaster(image);
  };
  TBitmap on, off, radioOff, radioOn;
  glyph(u"metrocheckon", on);
  glyph(u"metrocheckoff", off);
  glyph(u"metroradiooff", radioOff);
  glyph(u"metroradioon", radioOn);
  cl.SetCheckedGlyph(&on);
  cl.SetUnCheckedGlyph(&off);
  cl.SetRadioOffGlyph(&radioOff);
  cl.SetRadioOnGlyph(&radioOn);
  cl.SetFlatButton(true);
  FFloatingFooter->SetColor(tones.Fixed.Color);
  // Both ends get the same colour, which makes the search footer flat and level with the headers
  // and the floating footer.
  FSearchFooter->SetColor(tones.Fixed.Color);
  FSearchFooter->SetColorTo(tones.Fixed.Color);
  FCellNode->SetNodeType(TNodeType::cnFlat);
  // In the designer only the grid itself takes the tones; the editors below are left alone.
  if (IsDesigningGrid()) return;
  // Each editor is null until it has been made, so each is tested first.
  if (FGridEditBtn) ToneButtons(*FGridEditBtn->Button(), tones);
  if (FGridSpin) ToneSpinEditor(*FGridSpin, tones);
  if (FGridCombo) {
    ToneButtons(*FGridCombo, tones);
    // Color() is already the normal tone here, as SetColor ran above, so the combo's border blends
    // into the cells. The date picker gets the same effect from the tone itself.
    FGridCombo->SetBorderColor(Color());
    FGridCombo->SetFlat(true);
  }
  if (FGridDatePicker) ToneDatePickerEditor(*FGridDatePicker, tones);
  SetEditorsColorTones(this, tones);
}

void ToneSpinEditor(TGridSpin& spin, const TColorTones& tones) {
  ToneButtons(*spin.Button(), tones);
}

// The button keeps the tone's border colour, while the picker's own border takes the fill colour
// and so disappears against it.
void ToneDatePickerEditor(TGridDatePicker& picker, const TColorTones& tones) {
  ToneButtons(picker, tones);
  picker.SetBorderColor(tones.Normal.Color);
  picker.SetTonesStyle(true);
}

// Does something only when the Office theme differs from the last one applied, so colours changed
// by the program afterwards last until the theme changes. A theme outside the table is ignored and
// not remembered.
void TZozIvozedOrer::AdaptToTheme() {
  if (IsDesigningGrid()) return;
  const int theme = DetectOfficeTheme();
  if (theme == FLastTheme || theme < 0 || theme >= static_cast<int>(kThemeSchemes.size())) return;
  // The theme number is an index into kThemeSchemes: theme 5 gives scheme 9, the Office 2007
  // black, and theme 6 gives scheme 5, the silver.
  SetComponentStyle(kThemeSchemes[static_cast<size_t>(theme)]);
  FLastTheme = theme;
}

// Looks and colour schemes: what setting a look resets, the schemes' colours as the grid and its
// control look end up with them, and the control look's working fixed-cell colours.
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Working() passes on the reference that the grid returns, so a test that compares colours before
// and after a call has to copy the struct first, as the scheme 8 test does.
class GridLooks : public TAdvGridTest {
 public:
  GridLooks() { Fill(4, 6); }
  const TFixedLookColors& Working() { return Grid->FixedLookColors(); }
};

// Lime is a marker: a real change of look replaces the selection colour, as the tests below show,
// so lime surviving means SetLook returned without resetting anything. This relies on glXP being
// the look a new grid already has.
TEST_F(GridLooks, SettingTheSameLookChangesNothing) {
  Grid->SetSelectionColor(clLime);
  Grid->SetLook(TGridLook::glXP);
  EXPECT_EQ(Grid->SelectionColor(), clLime);
  EXPECT_EQ(Working().Normal.From, clWhite) << "the creation colours stay";
}

// The gradient is set before the look, because the test is about what SetLook leaves alone. The
// switch to glStandard afterwards is the contrast: it drops the same two colours, in the control
// look and in the working set.
TEST_F(GridLooks, ACustomLookKeepsTheFixedGradient) {
  Grid->ControlLook()->SetFixedGradientFrom(clYellow);
  Grid->ControlLook()->SetFixedGradientTo(clAqua);
  Grid->SetLook(TGridLook::glCustom);
  EXPECT_EQ(Working().Normal.From, clYellow);
  EXPECT_EQ(Working().Normal.To, clAqua);
  Grid->SetLook(TGridLook::glStandard);
  EXPECT_EQ(Grid->ControlLook()->FixedGradientTo(), clNone);
  EXPECT_EQ(Working().Normal.To, clNone) << "any other look clears the gradient first";
  // The working set holds the resolved RGB value of the button face, not the system colour
  // constant. The selection colour below is still the symbolic clHighlight.
  EXPECT_EQ(Working().Normal.From, static_cast<TColor>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(Grid->SelectionColor(), clHighlight);
}

// Each look has to replace what the one before it left behind. Going back to XP takes the
// selection style from 3 to 0 and the selection colour from 0x5EC1F1 to 0xEACAB6.
TEST_F(GridLooks, Office2007AndBackToXP) {
  Grid->SetLook(TGridLook::glStandard);
  Grid->SetLook(TGridLook::glOffice2007);
  EXPECT_EQ(Grid->SelectionStyle(), 3);
  // TColor literals are written blue, green, red: 0xFBF9F6 is red F6, green F9, blue FB.
  EXPECT_EQ(Working().Normal.From, static_cast<TColor>(0xFBF9F6));
  EXPECT_EQ(Working().Normal.To, static_cast<TColor>(0xE8DBD2));
  EXPECT_EQ(Working().Hover.Border, static_cast<TColor>(0xB79F87));
  EXPECT_EQ(Grid->SelectionColor(), static_cast<TColor>(0x5EC1F1));
  EXPECT_EQ(Grid->GridLineColor(), static_cast<TColor>(0xF1EDEB));
  EXPECT_EQ(Grid->SearchFooter()->Color(), static_cast<TColor>(0xFBF9F6));
  Grid->SetLook(TGridLook::glXP);
  EXPECT_EQ(Grid->SelectionStyle(), 0);
  EXPECT_EQ(Grid->SelectionColor(), static_cast<TColor>(0xEACAB6));
  EXPECT_EQ(Grid->SelectionTextColor(), clBlack);
  EXPECT_EQ(Working().Normal.From, clWhite);
  EXPECT_EQ(Working().Normal.To, static_cast<TColor>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(Working().Hover.From, static_cast<TColor>(0xCFD0D1));
  EXPECT_EQ(Working().Down.MirrorTo, static_cast<TColor>(0x627376));
  EXPECT_EQ(Grid->GridFixedLineColor(), clGray);
  EXPECT_EQ(Grid->BorderColor(), static_cast<TColor>(0xB99D7F));
}

TEST_F(GridLooks, SchemesSetTheirColours) {
  // The two fixed colours are each checked twice, on the working fixed cells and on the search
  // footer, so a scheme has to keep both in step.
  struct Case {
    int scheme;
    TGridLook look;
    TColor fixedFrom, fixedMirrorTo, hoverFrom, selection, selectionTo, selectionText, sort, line,
        fixedLine;
    // Compared with SelectionStyle(): 0 for the XP rows, 1 for Vista, 2 for Win7 and 3 for the
    // Office2007 rows.
    int rounded;
  };
  // Schemes 0 and 2 differ only in the colour their fixed cells start from. The Office2007 rows
  // have the same value for the start and for the mirror's end, so the footer gets equal Color and
  // ColorTo there.
  const Case cases[] = {
      {0, TGridLook::glXP, 0xFCE1CB, clNone, 0xCFD0D1, 0x94E6FB,
       0x1595EE, clBlack, clNone, clSilver, clGray, 0},
      {2, TGridLook::glXP, 0xCFF0EA, clNone, 0xCFD0D1, 0x94E6FB,
       0x1595EE, clBlack, clNone, clSilver, clGray, 0},
      {10, TGridLook::glVista, clWhite, 0xF4F2F1, 0xFFF7E3, 0xEACAB6,
       clNone, clBlack, 0xFCF9F2, 0xECECF0, 0xD4D2D1, 1},
      {11, TGridLook::glWin7, 0xFDFCFA, 0xF7E9DD, 0xFEFBF8, 0xEACAB6,
       clNone, clBlack, 0xFCF9F2, 0xECECF0, 0xD4D2D1, 2},
      {13, TGridLook::glOffice2007, 0xF5E7DA, 0xF5E7DA, 0x6BDFFF, 0xFFDBB7,
       clNone, clBlack, 0xD6CEC7, clSilver, 0xC7B0A0, 3},
      {16, TGridLook::glOffice2007, 0xF7F6F5, 0xF7F6F5, 0xF7EFE8, 0xDAA026,
       clNone, clWhite, 0xF7F6F5, 0xDCDBDA, 0xDCDBDA, 3},
      {19, TGridLook::glOffice2007, 0xF3F3F3, 0xF3F3F3, 0xFCF0E4, 0xDAA026,
       clNone, clWhite, 0xF3F3F3, 0xABABAB, 0xABABAB, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    // Every row starts from the standard look, so a colour that a scheme fails to set shows up as
    // the standard one and not as a matching leftover of the row before.
    Grid->SetLook(TGridLook::glStandard);
    Grid->SetColorScheme(c.scheme);
    EXPECT_EQ(Grid->Look(), c.look);
    EXPECT_EQ(Working().Normal.From, c.fixedFrom);
    EXPECT_EQ(Working().Normal.MirrorTo, c.fixedMirrorTo);
    EXPECT_EQ(Working().Hover.From, c.hoverFrom);
    EXPECT_EQ(Grid->SelectionColor(), c.selection);
    EXPECT_EQ(Grid->SelectionColorTo(), c.selectionTo);
    EXPECT_EQ(Grid->SelectionTextColor(), c.selectionText);
    EXPECT_EQ(Grid->SortSettings()->HeaderColor(), c.sort);
    EXPECT_EQ(Grid->GridLineColor(), c.line);
    EXPECT_EQ(Grid->GridFixedLineColor(), c.fixedLine);
    EXPECT_EQ(Grid->SelectionStyle(), c.rounded);
    EXPECT_EQ(Grid->SearchFooter()->Color(), c.fixedFrom);
    EXPECT_EQ(Grid->SearchFooter()->ColorTo(), c.fixedMirrorTo);
  }
  // Schemes that end the control look's own gradient as none keep the working colours.
  Grid->SetColorScheme(13);
  // The loop ended on scheme 19, so the working colour really moves here, from 0xF3F3F3 to
  // 0xF5E7DA, although the control look's own value ends as clNone.
  EXPECT_EQ(Grid->ControlLook()->FixedGradientFrom(), clNone);
  EXPECT_EQ(Working().Normal.From, static_cast<TColor>(0xF5E7DA));
  Grid->SetColorScheme(16);
  EXPECT_EQ(Grid->BorderColor(), static_cast<TColor>(0xE4E3E2));
}

TEST_F(GridLooks, SchemeEightOnlyResetsAndStylesKeepMetroScrolling) {
  Grid->SetLook(TGridLook::glWin7);
  // A copy, not a reference: it has to keep the Win7 colours while the scheme below changes the
  // grid.
  const TFixedLookColors before = Working();
  // Lime and red are values the reset must remove; without them the two checks after the scheme
  // could pass with nothing done.
  Grid->SetSelectionColor(clLime);
  Grid->SortSettings()->SetHeaderColor(clRed);
  Grid->SetColorScheme(8);
  EXPECT_EQ(Grid->SelectionColor(), clHighlight);
  EXPECT_EQ(Grid->SortSettings()->HeaderColor(), clNone);
  EXPECT_EQ(Grid->Look(), TGridLook::glWin7);
  EXPECT_EQ(Working().Normal.From, before.Normal.From);
  EXPECT_EQ(Working().Hover.From, clGray) << "the control look's colours as after creation";
  Grid->SetScrollType(TScrollType::ssMetro);
  // Style 8 has to come first, while metro scrolling is still set; style 4 then puts it back to
  // normal.
  Grid->SetComponentStyle(8);
  EXPECT_EQ(Grid->ScrollType(), TScrollType::ssMetro);
  Grid->SetComponentStyle(4);
  EXPECT_EQ(Grid->ScrollType(), TScrollType::ssNormal);
}

// The toned look has no frame: the window's frame goes, the client area takes the whole window
// and the grid's own colour reaches its edge; bsSingle brings the frame back.
TEST_F(GridLooks, ColourTonesTakeTheWindowFrameAway) {
  // Two columns leave bare background to the right of the cells, where the points on the top edge
  // are read.
  Grid->SetColCount(2);
  RunScript();
  // A pixel of the window, non-client frame included. The points below lie below the rows or
  // right of the columns, on the left and top edges (the toned look's scroll bars take the
  // right and bottom ones).
  const auto pixel = [this](int x, int y) {
    // Painting first makes the pixel reflect the current settings. The window DC has its origin at
    // the window's corner, frame included, so x = 0 is the outermost column; a client DC would
    // start inside the frame.
    Grid->Repaint();
    HDC dc = GetWindowDC(Grid->Handle());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(Grid->Handle(), dc);
    return colour;
  };
  const int w = Grid->Width(), h = Grid->Height();
  EXPECT_EQ(Grid->BorderStyle(), bsSingle);
  EXPECT_EQ(Grid->ClientRect(), Rect(0, 0, w - 4, h - 4)) << "two pixels of frame a side";
  EXPECT_EQ(pixel(1, h / 2), ColorToRGB(Grid->BorderColor())) << "the flat border on the frame";
  EXPECT_EQ(pixel(w / 2, 1), ColorToRGB(Grid->BorderColor()));
  TColorTones tones{};
  tones.Normal = {static_cast<TColor>(0x30A050), static_cast<TColor>(0x405060), clBlack};
  tones.Fixed = {static_cast<TColor>(0x111111), clBlack, clWhite};
  tones.Down = {static_cast<TColor>(0x223344), clBlack, clWhite};
  tones.Hot = {static_cast<TColor>(0x556677), clBlack, clWhite};
  tones.Disabled = {clGray, clGray, clSilver};
  Grid->SetColorTones(tones);
  RunScript();
  EXPECT_EQ(Grid->BorderStyle(), bsNone);
  EXPECT_EQ(Grid->ClientRect(), Rect(0, 0, w, h));
  // Offsets 0 and 1 are the two pixels the frame covered before, so both have to show the grid's
  // own colour now.
  for (const TPoint at : {TPoint{0, h / 2}, TPoint{1, h / 2}, TPoint{w / 2, 0}, TPoint{w / 2, 1}}) {
    EXPECT_EQ(pixel(at.X, at.Y), ColorToRGB(tones.Normal.Color)) << at.X << "," << at.Y;
  }
  Grid->SetBorderStyle(bsSingle);
  RunScript();
  // The tones made the grid flat: its frame is back as the plain one-pixel line.
  EXPECT_EQ(Grid->ClientRect(), Rect(0, 0, w - 2, h - 2));
  // Only offset 0 is read, because the frame is now one pixel wide and offset 1 already belongs to
  // the client area.
  EXPECT_NE(pixel(0, h / 2), ColorToRGB(tones.Normal.Color)) << "the frame is back";
  Check();
}

TEST_F(GridLooks, LookNames) {
  EXPECT_EQ(TZozIvozedOrer::GetLookName(TGridLook::glXP), u"Windows XP");
  EXPECT_EQ(TZozIvozedOrer::GetLookName(TGridLook::glOffice2007), u"Office2007");
  // For glCustom the name comes back from the second argument unchanged.
  EXPECT_EQ(TZozIvozedOrer::GetLookName(TGridLook::glCustom, u"как было"), u"как было");
}

TEST_F(GridLooks, TheControlLookKeepsTheWorkingColours) {
  TControlLook* look = Grid->ControlLook();
  // The application's values equal those after creation.
  EXPECT_EQ(look->FixedGradientHoverFrom(), clGray);
  EXPECT_EQ(look->FixedGradientDownTo(), clSilver);
  EXPECT_EQ(Working().Hover.To, clWhite);
  look->SetFixedGradientTo(clBtnFace);
  EXPECT_EQ(Working().Normal.To, static_cast<TColor>(ColorToRGB(clBtnFace))) << "resolved to RGB";
  look->SetFixedGradientFrom(clNone);
  EXPECT_EQ(Working().Normal.From, clWhite) << "clNone keeps the previous colour";
  look->SetFixedGradientMirrorFrom(clRed);
  // Red goes in first so that clNone is a real change: the mirror colour drops to clNone, whereas
  // the start colour above ignored it and stayed white.
  look->SetFixedGradientMirrorFrom(clNone);
  EXPECT_EQ(Working().Normal.MirrorFrom, clNone) << "mirrors take clNone";
  // Assigning copies the values but leaves the target grid's working colours.
  TControlLook other;
  other.SetFixedGradientFrom(clMaroon);
  other.SetFixedDropDownButton(true);
  other.DropDownHeader()->Caption = u"Избери";
  other.DropDownHeader()->Height = 31;
  other.DropDownFooter()->Buttons()->Add()->SetCaption(u"Во ред");
  other.DropDownFooter()->SetVisible(false);
  // The source is a local that dies with the test, so the grid's look needs its own copies of the
  // bars and not pointers into it.
  look->Assign(&other);
  EXPECT_EQ(look->FixedGradientFrom(), clMaroon);
  EXPECT_FALSE(look->FixedDropDownButton()) << "not copied";
  // The drop-down bars are copied into the look's own appearances.
  EXPECT_NE(look->DropDownHeader(), other.DropDownHeader());
  EXPECT_EQ(UTF8Encode(look->DropDownHeader()->Caption), UTF8Encode(u"Избери"));
  EXPECT_EQ(look->DropDownHeader()->Height, 31);
  ASSERT_EQ(look->DropDownFooter()->Buttons()->Count(), 1);
  EXPECT_EQ(UTF8Encode(look->DropDownFooter()->Buttons()->Items(0)->Caption()),
            UTF8Encode(u"Во ред"));
  EXPECT_FALSE(look->DropDownFooter()->Visible());
  // The look now says maroon, yet the working colour is still the white from before the
  // assignment.
  EXPECT_EQ(Working().Normal.From, clWhite);
  // The progress appearance tells only of real changes.
  int changes = 0;
  Grid->ProgressAppearance()->OnChange = [&](TObject*) { ++changes; };
  // 70 is the level already in effect, so it raises no event; 60 differs and raises exactly one.
  Grid->ProgressAppearance()->SetLevel1Perc(70);
  EXPECT_EQ(changes, 0);
  Grid->ProgressAppearance()->SetLevel1Perc(60);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace advgridtest

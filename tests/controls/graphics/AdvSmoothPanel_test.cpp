// The smooth panel: its cached image, the caption's geometry as the GDI+ call log sees it, the
// placement rule, the presets, moving by the top strip, what it copies and its transparency.
#include "platform/rtl/Streams.h"
#include "tests/controls/graphics/SmoothPanelTestSupport.h"

namespace {

using namespace AdvSmoothPanel;
using smoothtest::TSmoothPanelTest;

// Each test gets a fresh fixture, so panels, handlers and scripts do not carry over. Most tests
// set properties, let the panel paint inside a call log and read the logged arguments; the drag
// tests queue mouse steps and run them, and the transparency tests read pixels back or count the
// parent's paints.
class SmoothPanel : public TSmoothPanelTest {};

TEST_F(SmoothPanel, TheCacheIsRebuiltOnlyAfterAChange) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 256, 128));
  panel->Caption()->SetText(u"Панел");
  Show();
  // The change is made before the log opens, so the cache is already stale when logging starts.
  // The first Repaint rebuilds it and draws the text; the second finds it current, which gives one
  // text call but two image draws.
  panel->Caption()->SetColorStart(clRed);
  TGPCallLog twice;
  {
    TGPCallLogScope scope(twice);
    panel->Repaint();
    panel->Repaint();
  }
  EXPECT_EQ(TextCalls(twice, u"Панел"), 1) << "one rebuild for one change";
  EXPECT_EQ(twice.Named("GdipDrawImageI").size(), 2u) << "each paint copies the cache";

  // WM_SIZE draws nothing itself: it leaves the window to be painted.
  TRect pending;
  // Nothing may be pending here, or the update rectangle found after WM_SIZE could be left over
  // from earlier.
  EXPECT_FALSE(GetUpdateRect(panel->Handle(), &pending, false));
  TGPCallLog duringSize;
  {
    TGPCallLogScope scope(duringSize);
    // The message carries the size the panel already has, so it tests the message alone and not a
    // resize.
    panel->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(256, 128));
  }
  EXPECT_TRUE(duringSize.Calls().empty());
  EXPECT_TRUE(GetUpdateRect(panel->Handle(), &pending, false));
  // A new size is a change.
  panel->SetWidth(300);
  // The width went from 256 to 300, so the image kept for the old size cannot serve and the text
  // is drawn once more.
  EXPECT_EQ(TextCalls(Painted(panel), u"Панел"), 1);
}

TEST_F(SmoothPanel, APanelOfOnePixelDrawsNothingButStillRaisesOnDraw) {
  // One dimension of a single pixel is enough to skip the drawing; the height here is an ordinary
  // 50.
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 1, 50));
  int draws = 0;
  panel->OnDraw = [&](TObject*, TCanvas* canvas, TRect) {
    EXPECT_NE(canvas, nullptr);
    ++draws;
  };
  TGPCallLog log = Painted(panel);
  EXPECT_TRUE(log.Named("GdipDrawImageI").empty());
  EXPECT_EQ(draws, 1);
}

// Centre and far edges are computed from the frame's width and height without adding its origin.
// For width 200 and item 40 the centre is (200 - 40) / 2 = 80, not 90, and the right is 200 - 40 =
// 160, not 170. Only the left and top placements use the origin (10, 6).
TEST_F(SmoothPanel, ThePlacementRuleMeasuresExtentsFromZero) {
  struct TCase {
    TAdvSmoothPanelLocation Location;
    TPoint Expected;
  } cases[] = {
      // Frame (10, 6, 200, 100), item 40 x 20.
      {plTopLeft, {10, 6}},        {plTopCenter, {80, 6}},        {plTopRight, {160, 6}},
      {plCenterLeft, {10, 40}},    {plCenterCenter, {80, 40}},    {plCenterRight, {160, 40}},
      {plBottomLeft, {10, 80}},    {plBottomCenter, {80, 80}},    {plBottomRight, {160, 80}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlaceInFrame(c.Location, MakeRectF(10, 6, 200, 100), 40, 20), c.Expected)
        << c.Location;
  // An item wider than the frame: the centre and the right edge keep the frame's x.
  EXPECT_EQ(PlaceInFrame(plTopRight, MakeRectF(10, 6, 30, 100), 40, 20).X, 10);
  // Here the origin does count: 10 + (30 - 40) / 2 = 5, so the item overhangs the frame equally on
  // both sides.
  EXPECT_EQ(PlaceInFrame(plTopCenter, MakeRectF(10, 6, 30, 100), 40, 20).X, 5);
}

TEST_F(SmoothPanel, ABottomCaptionHasItsLineAboveAndItsStripStillAtTheTop) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 256, 128));
  panel->Caption()->SetText(u"Долу");
  panel->Caption()->SetLocation(plBottomCenter);
  // Both ends of the strip's gradient get the same yellow, so its brush can be recognised in the
  // log by its first colour.
  panel->Caption()->SetBackgroundColor(clYellow);
  panel->Caption()->SetBackgroundColorTo(clYellow);
  TGPCallLog log = Painted(panel);
  std::vector<TGPCall> texts = log.Named("GdipDrawString");
  std::vector<TGPCall> lines = log.Named("GdipDrawLine");
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].Args[1], texts[0].Args[1] - 2) << "two pixels above the text";
  // TColor keeps blue in the high byte and ARGB keeps red there, so the default line colour
  // 0x00B0721C appears in the log as 0xFF1C72B0.
  EXPECT_EQ(lines[0].Pen.Color, 0xFF1C72B0u);
  bool stripAtTop = false;
  // The strip may be drawn as a rectangle or as a path, so either counts if it starts at y 0.
  // Calls without brush colours are skipped before the first colour is read.
  for (const TGPCall& call : log.Calls())
    if (!call.Brush.Colors.empty() && call.Brush.Colors[0] == 0xFFFFFF00u)
      stripAtTop = stripAtTop || (call.Name == "GdipFillRectangle" && call.Args[1] == 0) ||
                   (call.Name == "GdipFillPath" && call.PathBounds.Y == 0);
  EXPECT_TRUE(stripAtTop) << log.Dump();
  EXPECT_GT(texts[0].Args[1], 60) << "the text itself is at the bottom";
}

TEST_F(SmoothPanel, AFillPictureInATopCornerMovesOnlyATopCaption) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 256, 128));
  TBytesStream stream(gdiptest::ReadFixture("pattern_rgba.png"));
  panel->Fill()->Picture()->LoadFromStream(&stream);
  int pw = panel->Fill()->Picture()->Width();
  // With a width of zero the moved and unmoved positions would both be -1 and the cases below
  // would prove nothing.
  ASSERT_GT(pw, 0);
  panel->Fill()->SetPicturePosition(ppTopLeft);
  panel->Caption()->SetText(u"Слика");
  struct TCase {
    TAdvSmoothPanelLocation Location;
    bool Moved;
  } cases[] = {{plTopLeft, true}, {plCenterLeft, false}};
  // A borderless body bleeds one pixel past the edges: its frame starts at -1.
  for (const TCase& c : cases) {
    panel->Caption()->SetLocation(c.Location);
    std::vector<TGPCall> texts = Painted(panel).Named("GdipDrawString");
    ASSERT_EQ(texts.size(), 1u);
    // The top caption starts after the picture, at -1 + pw; the centred one stays at the frame's
    // own -1.
    EXPECT_EQ(texts[0].Args[0], c.Moved ? pw - 1 : -1) << c.Location;
  }
}

TEST_F(SmoothPanel, GradientKindsWithoutABrushDrawNoCaptionTextButKeepTheLine) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 256, 128));
  panel->Caption()->SetText(u"Без четка");
  for (TAdvGradientType type : {gtRadial, gtAngle, gtPath, gtNone, gtTexture}) {
    panel->Caption()->SetGradientType(type);
    TGPCallLog log = Painted(panel);
    EXPECT_TRUE(log.Named("GdipDrawString").empty()) << type;
    EXPECT_EQ(log.Named("GdipDrawLine").size(), 1u) << type;
  }
  // The same panel gets a kind that has a brush, and the text returns while the line is switched
  // off: the two are drawn independently.
  panel->Caption()->SetGradientType(gtSolid);
  panel->Caption()->SetLine(false);
  TGPCallLog log = Painted(panel);
  EXPECT_EQ(log.Named("GdipDrawString").size(), 1u);
  EXPECT_TRUE(log.Named("GdipDrawLine").empty());
}

TEST_F(SmoothPanel, PresetsAndTonesRestyleTheFillAndTheCaption) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 256, 128));
  // The yellow is set before any preset. Style 8 leaves it alone, so it is still there for style 4
  // to clear, and the clNone below can only come from style 4.
  panel->Caption()->SetBackgroundColor(clYellow);
  panel->SetComponentStyle(8);
  EXPECT_EQ(panel->Caption()->BackgroundColor(), clYellow) << "8 keeps the strip";
  EXPECT_EQ(panel->Fill()->Rounding(), 10);
  panel->SetComponentStyle(4);
  EXPECT_EQ(panel->Caption()->BackgroundColor(), clNone);
  EXPECT_EQ(panel->Fill()->Color(), 0x00FAF1E9);
  EXPECT_EQ(panel->Fill()->ColorMirrorTo(), 0x00FFF2E7);
  EXPECT_EQ(panel->Fill()->GradientMirrorType(), gtVertical);
  EXPECT_EQ(panel->Caption()->LineColor(), 0x00B0721C);
  panel->SetComponentStyle(17);
  EXPECT_EQ(panel->Fill()->Rounding(), 0);
  EXPECT_EQ(panel->Fill()->ShadowOffset(), 0);
  EXPECT_EQ(panel->Fill()->Glow(), gmRadial);
  EXPECT_EQ(panel->Fill()->BorderColor(), 0x00D4D4D4);

  TColorTones tones{};
  // All six tones differ, so each expectation shows which one was used: the caption takes its
  // background and end colour from Down, but its line and HTML font from Normal.
  tones.Normal = {0x00111111, 0x00222222, 0x00333333};
  tones.Down = {0x00444444, 0x00555555, 0x00666666};
  panel->SetColorTones(tones);
  EXPECT_EQ(panel->Caption()->BackgroundColor(), 0x00444444);
  EXPECT_EQ(panel->Caption()->ColorEnd(), 0x00666666);
  EXPECT_EQ(panel->Caption()->LineColor(), 0x00222222);
  EXPECT_EQ(panel->Caption()->HTMLFont()->Color(), 0x00333333);
  EXPECT_EQ(panel->Fill()->ColorMirror(), 0x00111111);
  EXPECT_EQ(panel->Fill()->ShadowColor(), clNone);
  EXPECT_EQ(panel->Caption()->Font()->Name(), GetDefaultFontName());
}

TEST_F(SmoothPanel, AssignGivesEachPanelItsOwnCaption) {
  TAdvSmoothPanel* source = Add(Bounds(10, 10, 200, 100));
  source->Caption()->SetText(u"Извор");
  source->Caption()->SetLineColor(clRed);
  // Panels start out transparent, so only a copied value can make the target opaque.
  source->SetTransparent(false);
  TAdvSmoothPanel* target = Add(Bounds(220, 10, 200, 100));
  target->Assign(source);
  EXPECT_EQ(target->Caption()->Text(), u"Извор");
  EXPECT_FALSE(target->Transparent());
  EXPECT_EQ(target->Caption()->LineColor(), 0x00B0721C) << "the line colour is not copied";
  // Changing the source after Assign tells a real copy from a caption shared by both panels.
  source->Caption()->SetText(u"Друго");
  EXPECT_EQ(target->Caption()->Text(), u"Извор");
  // Setting the version has no effect; the getter keeps returning the fixed one.
  target->SetVersion(u"9.9.9.9");
  EXPECT_EQ(target->Version(), u"1.3.0.0");
}

TEST_F(SmoothPanel, RemovingThePictureContainerForgetsIt) {
  TAdvSmoothPanel* panel = Add(Bounds(10, 10, 200, 100));
  auto* container = new TGDIPPictureContainer(Form);
  panel->SetPictureContainer(container);
  // The container goes while the panel still refers to it; a pointer kept past this point would
  // dangle.
  delete container;
  EXPECT_EQ(panel->PictureContainer(), nullptr);
}

TEST_F(SmoothPanel, WithCanMoveTheTopTwentyRowsDragThePanel) {
  TAdvSmoothPanel* panel = Add(Bounds(40, 40, 200, 100));
  int ends = 0;
  panel->OnEndMoveSize = [&](TObject*) { ++ends; };
  Show();
  auto hit = [&](int y) {
    // WM_NCHITTEST takes screen coordinates, so the panel's point is converted first. Column 50
    // keeps clear of the left edge, which answers differently.
    return panel->Perform(WM_NCHITTEST, 0, PointToLParam(At(panel, 50, y)));
  };
  EXPECT_EQ(hit(5), HTCLIENT) << "without CanMove";
  panel->SetCanMove(true);
  EXPECT_EQ(hit(0), HTCAPTION);
  // Rows 0 to 19 form the strip; row 20 is the first that belongs to the client area.
  EXPECT_EQ(hit(19), HTCAPTION);
  EXPECT_EQ(hit(20), HTCLIENT);
  EXPECT_EQ(panel->Perform(WM_NCHITTEST, 0, PointToLParam(At(panel, 0, 5))), HTCLIENT)
      << "the left edge itself is not the strip";

  struct TCase {
    int Y;
    TPoint Place;
    // Both drags go 30 right and 20 down. From row 19 the panel moves from (40, 40) to (70, 60)
    // and raises one end event; from row 20 it stays put and raises none.
    int Ends;
  } cases[] = {{19, {70, 60}, 1}, {20, {40, 40}, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Y);
    // The first case leaves the panel moved, so place and counter are reset before each drag.
    panel->SetBounds(40, 40, 200, 100);
    ends = 0;
    TPoint from = At(panel, 50, c.Y), to{from.X + 30, from.Y + 20};
    // The steps are only queued here and run in order by RunScript; the lambdas hold copies of the
    // points.
    Script().Then([=] { Press(from); });
    Script().Then([=] { InjectMouseMove(to); });
    Script().Then([=] { Release(to); });
    RunScript();
    EXPECT_EQ((TPoint{panel->Left(), panel->Top()}), c.Place);
    EXPECT_EQ(ends, c.Ends);
  }
}

// A program assigns the docking events the panel publishes; moving the panel by its strip is no
// docking, so none of them fires.
TEST_F(SmoothPanel, TheDockingEventsAreHeldAndAMoveFiresNone) {
  TAdvSmoothPanel* panel = Add(Bounds(40, 40, 200, 100));
  panel->SetCanMove(true);
  int fired = 0;
  panel->OnStartDock = [&](TObject*, TDragDockObject*&) { ++fired; };
  panel->OnEndDock = [&](TObject*, TObject*, int, int) { ++fired; };
  panel->OnDockDrop = [&](TObject*, TDragDockObject*, int, int) { ++fired; };
  panel->OnDockOver = [&](TObject*, TDragDockObject*, int, int, TDragState, bool&) { ++fired; };
  panel->OnGetSiteInfo = [&](TObject*, TControl*, TRect&, TPoint, bool&) { ++fired; };
  panel->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool&) { ++fired; };
  Show();
  // Row 10 lies inside the twenty-row strip, so this press starts a move.
  TPoint from = At(panel, 50, 10), to{from.X + 30, from.Y + 20};
  Script().Then([=] { Press(from); });
  Script().Then([=] { InjectMouseMove(to); });
  Script().Then([=] { Release(to); });
  RunScript();
  // Without a real move, a count of zero would say nothing about the docking events.
  ASSERT_EQ(panel->Left(), 70) << "the panel moved";
  EXPECT_EQ(fired, 0);
}

// A panel is transparent from the start: where its rounded fill leaves the corners, the parent's
// own painting shows, in its place (stripes three pixels wide, so a shift by the panel's odd
// position would show); opaque, the corners take the panel's colour instead.
TEST_F(SmoothPanel, ByDefaultTheParentsPaintingShowsAroundTheFill) {
  const TColor stripeA = clRed, stripeB = clYellow;
  Form->OnPaint = [this, stripeA, stripeB](TObject*) {
    TCanvas* canvas = Form->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    for (int x = 0; x < Form->ClientWidth(); x += 3) {
      canvas->Brush()->SetColor((x / 3) % 2 == 0 ? stripeA : stripeB);
      canvas->FillRect({x, 0, x + 3, Form->ClientHeight()});
    }
  };
  // The left edge, 31, is no multiple of 3, so a misplaced parent image shows. Panel column 2 is
  // form column 33, stripe 11, yellow; painted from the panel's own origin it would be stripe 0,
  // red.
  TAdvSmoothPanel* panel = Add(Bounds(31, 17, 120, 80));
  ASSERT_TRUE(panel->Transparent());
  panel->Fill()->SetColor(clBlue);
  panel->Fill()->SetColorTo(clBlue);
  panel->Fill()->SetRounding(12);
  // Lime is used nowhere else here, so a lime corner can only be the panel's own colour.
  panel->SetColor(clLime);
  Show();
  panel->Repaint();
  auto pixel = [&](int x, int y) {
    HDC dc = GetDC(panel->Handle());
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(panel->Handle(), dc);
    return c;
  };
  auto stripeAt = [&](int panelX) {
    return ColorToRGB(((31 + panelX) / 3) % 2 == 0 ? stripeA : stripeB);
  };
  for (int x : {0, 1, 2, 3}) EXPECT_EQ(pixel(x, 0), stripeAt(x)) << "top-left corner at " << x;
  // Form column 31 + 119 = 150 falls in stripe 50, red; without the offset, 119 would fall in
  // stripe 39, yellow.
  EXPECT_EQ(pixel(119, 79), stripeAt(119)) << "bottom-right corner";
  EXPECT_EQ(pixel(60, 40), ColorToRGB(clBlue)) << "the fill covers the middle";

  panel->SetTransparent(false);
  panel->Repaint();
  EXPECT_EQ(pixel(0, 0), ColorToRGB(clLime));
  EXPECT_EQ(pixel(60, 40), ColorToRGB(clBlue));
}

// A transparent panel shows its parent's face once a paint: the erase that the window's own paint
// asks for is left out when the panel paints through its bitmap, which is erased by itself.
TEST_F(SmoothPanel, ATransparentPanelPaintsItsParentOncePerPaint) {
  int parentPaints = 0;
  Form->OnPaint = [&](TObject*) { ++parentPaints; };
  TAdvSmoothPanel* panel = Add(Bounds(20, 20, 120, 80));
  ASSERT_TRUE(panel->Transparent());
  Show();
  panel->Repaint();
  // Showing and repainting have already painted the parent, so the count restarts to cover just
  // the one paint below.
  parentPaints = 0;
  // Invalidate only marks the panel for painting; Update then carries out that paint at once,
  // before the count is read.
  panel->Invalidate();
  panel->Update();
  EXPECT_EQ(parentPaints, 1);

  panel->SetTransparent(false);
  // This repaint settles the switch to opaque before the counter is cleared, so the final count
  // covers an ordinary paint.
  panel->Repaint();
  parentPaints = 0;
  panel->Invalidate();
  panel->Update();
  EXPECT_EQ(parentPaints, 0) << "an opaque panel paints nothing of its parent";
}

}  // namespace

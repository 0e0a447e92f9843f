// The smooth label: what it draws (captions, shadow, brushes, places) as the GDI+ call log sees
// it, its automatic size, and the data-aware label over a scripted dataset.
#include "controls/graphics/AdvSmoothLabel.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "controls/graphics/DBAdvSmoothLabel.h"
#include "platform/rtl/RtlMath.h"
#include "tests/controls/graphics/SmoothTestSupport.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/UiTestSupport.h"

namespace {

using namespace AdvSmoothLabel;
using smoothtest::Measure;
using smoothtest::Texts;

// Fixture with one form on which the tests place labels. Draw records the GDI+ calls of one
// drawing, so a test can compare the order, place, text and brush of the logged calls instead of
// pixels.
class SmoothLabelTest : public uitest::TUiTest {
 public:
  SmoothLabelTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 500, 300);
  }
  TAdvSmoothLabel* Add(const String& text, int width = 280, int height = 50) {
    auto* label = new TAdvSmoothLabel(Form);
    label->SetBounds(10, 10, width, height);
    label->SetParent(Form);
    label->Caption()->SetText(text);
    return label;
  }
  // The calls one drawing of the label makes.
  TGPCallLog Draw(TAdvSmoothLabel* label) {
    // The max keeps the surface at least one pixel each way, whatever the label's size. The scope
    // logs calls while it lives, and the log is declared before it so that it outlives it.
    gdiptest::TSurface surface(std::max(label->Width(), 1), std::max(label->Height(), 1));
    TGPCallLog log;
    TGPCallLogScope scope(log);
    label->DrawLabel(&surface.Graphics);
    return log;
  }
  TForm* Form = nullptr;
};

TEST_F(SmoothLabelTest, ALabelOfOnePixelWidthOrHeightDrawsNothing) {
  for (TSize size : {TSize{1, 50}, TSize{280, 1}}) {
    TAdvSmoothLabel* label = Add(u"Текст", size.cx, size.cy);
    // With transparency off the fill would be drawn too, so an empty log shows that the whole
    // drawing is skipped, not just the text.
    label->SetTransparent(false);
    EXPECT_TRUE(Draw(label).Calls().empty()) << size.cx << "x" << size.cy;
  }
}

TEST_F(SmoothLabelTest, TheShadowIsDrawnFirstAtItsOffsetAndAloneWhenTheCaptionIsEmpty) {
  TAdvSmoothLabel* label = Add(u"Сенка");
  label->SetCaptionShadowVisible(true);
  label->SetCaptionShadowOffsetLeft(3);
  label->SetCaptionShadowOffsetTop(2);
  std::vector<TGPCall> both = Texts(Draw(label));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_FLOAT_EQ(both[0].Args[0], both[1].Args[0] + 3);
  EXPECT_FLOAT_EQ(both[0].Args[1], both[1].Args[1] + 2);

  // Without this the empty caption would be copied to the shadow and there would be nothing left
  // to draw.
  label->SetAutoShadowCaption(false);
  label->Caption()->SetText(u"");
  std::vector<TGPCall> alone = Texts(Draw(label));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].Text, u"Сенка");
  EXPECT_FLOAT_EQ(alone[0].Args[0], both[0].Args[0]);

  label->SetCaptionShadowVisible(false);
  EXPECT_TRUE(Texts(Draw(label)).empty()) << "a hidden shadow is not drawn";
}

TEST_F(SmoothLabelTest, AutoShadowCaptionCopiesTheCaptionsTextOneWayOnly) {
  TAdvSmoothLabel* label = Add(u"Прво");
  EXPECT_EQ(label->CaptionShadow()->Text(), u"Прво");
  // Copying runs when the caption changes, so a text set on the shadow stays on the shadow.
  label->CaptionShadow()->SetText(u"Сенка");
  EXPECT_EQ(label->Caption()->Text(), u"Прво");
  label->SetAutoShadowCaption(false);
  label->Caption()->SetText(u"Второ");
  EXPECT_EQ(label->CaptionShadow()->Text(), u"Сенка");
}

TEST_F(SmoothLabelTest, TheBrushFollowsTheGradientKind) {
  // Colours in the log are ARGB with red in the higher byte, while TColor keeps blue there:
  // clNavy, 0x00800000, appears as 0xFF000080. An end colour of clNone falls back to the start
  // colour, and the backward diagonal lists its two colours swapped.
  struct TCase {
    TAdvGradientType Type;
    TColor End;
    TGPBrushKind Kind;
    std::vector<ARGB> Colors;
  } cases[] = {
      {gtSolid, clRed, TGPBrushKind::Solid, {0xFF000080}},
      {gtVertical, clRed, TGPBrushKind::LinearGradient, {0xFF000080, 0xFFFF0000}},
      {gtVertical, clNone, TGPBrushKind::LinearGradient, {0xFF000080, 0xFF000080}},
      {gtBackwardDiagonal, clRed, TGPBrushKind::LinearGradient, {0xFFFF0000, 0xFF000080}},
      {gtHatch, clRed, TGPBrushKind::Hatch, {0xFF000080, 0xFFFF0000}},
      // Kinds that make no brush of their own keep the caption, in its start colour.
      {gtRadial, clRed, TGPBrushKind::Solid, {0xFF000080}},
      {gtPath, clRed, TGPBrushKind::Solid, {0xFF000080}},
      {gtNone, clRed, TGPBrushKind::Solid, {0xFF000080}},
  };
  TAdvSmoothLabel* label = Add(u"Боја");
  label->Caption()->SetColorStart(clNavy);
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    label->Caption()->SetGradientType(c.Type);
    label->Caption()->SetColorEnd(c.End);
    std::vector<TGPCall> texts = Texts(Draw(label));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Brush.Kind, c.Kind);
    EXPECT_EQ(texts[0].Brush.Colors, c.Colors);
  }
  // The vertical gradient runs down the text's box.
  label->Caption()->SetGradientType(gtVertical);
  TGPCall text = Texts(Draw(label))[0];
  EXPECT_FLOAT_EQ(text.Brush.Rect.X, text.Args[0]);
  EXPECT_FLOAT_EQ(text.Brush.Rect.Y, text.Args[1]);
  // For a gradient the logged rectangle holds the start point and the distance to the end point,
  // so a vertical one has width 0 and the text's height.
  EXPECT_FLOAT_EQ(text.Brush.Rect.Width, 0);
  EXPECT_FLOAT_EQ(text.Brush.Rect.Height, text.Args[3]);
  // A texture without a picture draws nothing.
  label->Caption()->SetGradientType(gtTexture);
  EXPECT_TRUE(Texts(Draw(label)).empty());
}

TEST_F(SmoothLabelTest, TheCaptionIsPlacedByItsLocationInTheFrameCountedFromTheCorner) {
  // FX and FY are 0, 0.5 or 1: the text starts at that share of the space left over, so 0 is
  // against the left or top edge, 0.5 centred and 1 against the right or bottom.
  struct TCase {
    TAdvSmoothLabelLocation Location;
    float FX, FY;  // the share of the free width and height before the text
  } cases[] = {
      {plTopLeft, 0, 0},         {plTopCenter, 0.5f, 0},   {plTopRight, 1, 0},
      {plCenterLeft, 0, 0.5f},   {plCenterCenter, 0.5f, 0.5f}, {plCenterRight, 1, 0.5f},
      {plBottomLeft, 0, 1},      {plBottomCenter, 0.5f, 1}, {plBottomRight, 1, 1},
  };
  TAdvSmoothLabel* label = Add(u"Место", 300, 80);
  TGPFloatRect box = Measure(u"Место", label->Caption()->Font());
  // Without a fill the frame is the control less one pixel; a fill with a border and a shadow
  // of 10 gives its body, whose free space counts, still from the control's corner.
  for (bool filled : {false, true}) {
    label->SetTransparent(!filled);
    label->Fill()->SetBorderColor(clBlack);
    label->Fill()->SetShadowOffset(10);
    // Unfilled, 300 x 80 less one pixel is 299 x 79. Filled, the shadow of 10 comes off as well,
    // leaving 289 x 69.
    float fw = filled ? 289 : 299, fh = filled ? 69 : 79;
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.Location) + (filled ? " filled" : ""));
      label->Caption()->SetLocation(c.Location);
      std::vector<TGPCall> texts = Texts(Draw(label));
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NEAR(texts[0].Args[0], c.FX * (fw - box.Width), 0.01);
      EXPECT_NEAR(texts[0].Args[1], c.FY * (fh - box.Height), 0.01);
    }
  }
  // plCustom takes the caption's own place.
  label->Caption()->SetLocation(plCustom);
  label->Caption()->SetLeft(7);
  label->Caption()->SetTop(9);
  TGPCall text = Texts(Draw(label))[0];
  EXPECT_EQ(text.Args[0], 7);
  EXPECT_EQ(text.Args[1], 9);
}

TEST_F(SmoothLabelTest, AutoSizeIsTheOneLineCaptionPlusTwoEachWay) {
  Form->HandleNeeded();
  TAdvSmoothLabel* label = Add(u"Големина на текстот");
  label->SetCaptionShadowVisible(true);
  label->SetCaptionShadowOffsetLeft(20);
  label->SetAutoSize(true);
  TGPFloatRect box = Measure(u"Големина на текстот", label->Caption()->Font());
  EXPECT_EQ(label->Width(), Round(box.Width + 2)) << "the shadow's offset does not count";
  EXPECT_EQ(label->Height(), Round(box.Height + 2));
  label->Caption()->SetText(u"Г");
  // The box still belongs to the long text, so a smaller width shows that the label shrank to the
  // single letter.
  EXPECT_LT(label->Width(), Round(box.Width + 2)) << "a change fits again";
  label->SetAutoSize(false);
  label->Caption()->SetText(u"Големина на текстот");
  EXPECT_LT(label->Width(), Round(box.Width + 2)) << "switched off, the size stays";
}

// What the screen shows of a control's rectangle in its parent, row by row.
std::vector<COLORREF> ShownPixels(TControl* control) {
  // Reads through the parent's device context, where a control's Left and Top are the right
  // coordinates. A context from GetDC has to be given back with ReleaseDC.
  HWND parent = control->Parent()->Handle();
  HDC dc = GetDC(parent);
  std::vector<COLORREF> pixels;
  for (int y = control->Top(); y < control->Top() + control->Height(); ++y)
    for (int x = control->Left(); x < control->Left() + control->Width(); ++x)
      pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(parent, dc);
  return pixels;
}

// A transparent label paints its anti-aliased text over its parent's background, not over its
// own earlier text: however often and by whichever road it is painted again, it looks as it did
// the first time.
TEST_F(SmoothLabelTest, ATransparentLabelPaintedTenTimesLooksAsAfterTheFirst) {
  struct TRoad {
    const char* Name;
    std::function<void(TAdvSmoothLabel*)> Repaint;
  } roads[] = {
      {"Repaint", [](TAdvSmoothLabel* label) { label->Repaint(); }},
      {"ParentRepaint", [](TAdvSmoothLabel* label) { label->Parent()->Repaint(); }},
      {"PartOfTheParentWithoutErasing",
       [](TAdvSmoothLabel* label) {
         // A neighbour's change that touches the label's rectangle.
         TRect part = Bounds(label->Left() + 20, label->Top() + 5, 40, 10);
         // The false asks for no erasing, so nothing but the painting itself can put the parent's
         // colour back under the text. Update paints at once instead of waiting for the message
         // loop.
         InvalidateRect(label->Parent()->Handle(), &part, false);
         label->Parent()->Update();
       }},
      {"RedrawWindow",
       [](TAdvSmoothLabel* label) {
         RedrawWindow(label->Parent()->Handle(), nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
       }},
  };
  Form->SetColor(static_cast<TColor>(0x00E0C090));
  TAdvSmoothLabel* label = Add(u"Софтверот е изработен", 280, 40);
  ASSERT_TRUE(label->Transparent());
  label->Caption()->SetColorStart(clNavy);
  label->Caption()->SetColorEnd(clBlack);
  label->Caption()->Font()->SetSize(14);
  Form->Show();
  // Lets the first painting finish before the reference picture is read.
  Application->ProcessMessages();
  const std::vector<COLORREF> first = ShownPixels(label);
  // The two checks guard the comparison below: a label that showed no background or no text could
  // look the same after any number of paintings.
  ASSERT_NE(std::count(first.begin(), first.end(), ColorToRGB(Form->Color())), 0)
      << "the parent's colour shows around the text";
  ASSERT_NE(std::count(first.begin(), first.end(), ColorToRGB(Form->Color())),
            static_cast<std::ptrdiff_t>(first.size()))
      << "the text shows";
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    // Ten rounds make a small error add up: an anti-aliased edge pixel blended over itself gets
    // darker each time.
    for (int i = 0; i < 10; ++i) road.Repaint(label);
    Application->ProcessMessages();
    const std::vector<COLORREF> now = ShownPixels(label);
    size_t differing = 0;
    for (size_t i = 0; i < now.size(); ++i) differing += now[i] != first[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels darkened by text drawn over text";
  }
}

TEST_F(SmoothLabelTest, EveryChangeRaisesOnChangeOnceTheValueDiffers) {
  TAdvSmoothLabel* label = Add(u"а");
  int changes = 0;
  label->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, label);
    ++changes;
  };
  // The second call sets the value it already has and must not count. The four changes are word
  // wrap, font size, fill colour and start colour; the last three show that changes in the nested
  // objects reach the label.
  label->SetWordWrap(true);
  label->SetWordWrap(true);
  label->Caption()->Font()->SetSize(30);
  label->Fill()->SetColor(clRed);
  label->Caption()->SetColorStart(clGreen);
  EXPECT_EQ(changes, 4);
  label->SetVersion(u"9");
  EXPECT_EQ(label->Version(), u"1.6.0.0");
}

TEST_F(SmoothLabelTest, AssignCopiesTheLabelAndItsCaptionsButIgnoresOtherSources) {
  TAdvSmoothLabel* source = Add(u"Извор");
  source->SetWordWrap(true);
  source->SetCaptionShadowOffsetTop(4);
  source->Caption()->SetLocation(plBottomRight);
  source->Fill()->SetColor(clRed);
  TAdvSmoothLabel* target = Add(u"Цел");
  target->Assign(source);
  EXPECT_TRUE(target->WordWrap());
  EXPECT_EQ(target->CaptionShadowOffsetTop(), 4);
  EXPECT_EQ(target->Caption()->Text(), u"Извор");
  EXPECT_EQ(target->Caption()->Location(), plBottomRight);
  EXPECT_EQ(target->Fill()->Color(), clRed);
  source->Caption()->SetText(u"Друго");
  EXPECT_EQ(target->Caption()->Text(), u"Извор") << "each label keeps its own caption";
  TFont font;
  // A font is no label, so this assignment must leave the target as it is and raise nothing.
  target->Assign(&font);
  EXPECT_EQ(target->Caption()->Text(), u"Извор");
}

// --- The data-aware label -------------------------------------------------------------------

using TData = TScriptedDataSet;

// Adds a scripted dataset of two names and a data source to the label fixture. The rows go in
// before Open, and the dataset then stands on the first one.
class DBSmoothLabelTest : public SmoothLabelTest {
 public:
  DBSmoothLabelTest() {
    Data.AddRow({TData::WideText(u"Ана")});
    Data.AddRow({TData::WideText(u"Марко")});
    Source.SetDataSet(&Data);
    Data.Open();
  }
  TDBAdvSmoothLabel* Bound() {
    auto* label = new TDBAdvSmoothLabel(Form);
    label->SetParent(Form);
    // This text is there to be replaced: once source and field are both set, the label shows the
    // record's name.
    label->Caption()->SetText(u"НАЈАВА");
    label->SetDataSource(&Source);
    label->SetDataField(u"NAME");
    return label;
  }
  // Members are destroyed in reverse order, so Source, which points to Data, goes first. Swapping
  // the two would leave it pointing to a dead dataset for a moment.
  TData Data{nullptr, {{u"NAME", ftWideString, 50}}};
  TDataSource Source{nullptr};
};

TEST_F(DBSmoothLabelTest, WithoutASourceTheLabelKeepsItsText) {
  auto* label = new TDBAdvSmoothLabel(Form);
  label->SetParent(Form);
  label->Caption()->SetText(u"НАЈАВА");
  label->SetDataField(u"NAME");
  EXPECT_EQ(label->Caption()->Text(), u"НАЈАВА");
  EXPECT_FALSE(label->AutoSize());
  // The message returns the link as an integer, so it is cast back to compare it with the label's
  // own.
  EXPECT_EQ(reinterpret_cast<TFieldDataLink*>(label->Perform(CM_GETDATALINK)), label->DataLink());
}

TEST_F(DBSmoothLabelTest, TheLabelFollowsTheRecordAndNeverEdits) {
  TDBAdvSmoothLabel* label = Bound();
  EXPECT_EQ(label->Caption()->Text(), u"Ана");
  EXPECT_EQ(label->CaptionShadow()->Text(), u"Ана");
  Data.Next();
  EXPECT_EQ(label->Caption()->Text(), u"Марко");
  Data.Prior();
  EXPECT_EQ(label->Caption()->Text(), u"Ана");
  // Following the record must stay read-only: moving and showing leave the dataset browsing and
  // the link unmodified.
  EXPECT_EQ(Data.State(), dsBrowse);
  EXPECT_FALSE(label->DataLink()->IsModified());
  // Closing empties the caption; the text set before binding does not come back.
  Data.Close();
  EXPECT_EQ(label->Caption()->Text(), u"") << "a closed dataset shows nothing";
}

TEST_F(DBSmoothLabelTest, RemovingTheSourceForgetsIt) {
  auto* source = new TDataSource(Form);
  source->SetDataSet(&Data);
  auto* label = new TDBAdvSmoothLabel(Form);
  label->SetParent(Form);
  label->SetDataSource(source);
  EXPECT_EQ(label->DataSource(), source);
  // The source dies while the label lives, so the label has to drop its pointer; keeping it would
  // leave a dangling one.
  delete source;
  EXPECT_EQ(label->DataSource(), nullptr);
}

}  // namespace

// The multi-column popup grid: what it loads from the drop-down and what it draws, on a
// recording context.
#include <algorithm>

#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace AdvMultiColumnDropDown;

// Records where the grid asks for the selection background.
class TRecordingMulti : public TAdvMultiColumnDropDown {
 public:
  using TAdvMultiColumnDropDown::TAdvMultiColumnDropDown;
  struct TSelectionCall {
    TRect Rect;
    int SideMode;
    TColor Corner;
  };
  // Grows with every painting, including one done while the popup opens, so a test clears it just
  // before the painting it wants to examine.
  std::vector<TSelectionCall> Selections;
  void DrawSelectionBackground(TCanvas* canvas, const TRect& rect, int sideMode,
                               TColor cornerColor) override {
    // Notes the call and then passes it on, so the grid is still drawn as it would be without the
    // recording.
    Selections.push_back({rect, sideMode, cornerColor});
    TAdvMultiColumnDropDown::DrawSelectionBackground(canvas, rect, sideMode, cornerColor);
  }
};

// Five 16 x 16 glyphs, each filled with its own colour.
const TColor kGlyphColors[5] = {clRed, clLime, clBlue, clYellow, clFuchsia};

class ColGridTest : public dropdowntest::TDropDownTest {
 public:
  ColGridTest() : Images(16, 16) {
    TBitmap strip;
    strip.SetSize(80, 16);
    for (int i = 0; i < 5; ++i) {
      strip.Canvas()->Brush()->SetColor(kGlyphColors[i]);
      strip.Canvas()->FillRect({i * 16, 0, i * 16 + 16, 16});
    }
    Images.Add(&strip, nullptr);
    Multi = new TRecordingMulti(Form);
    Multi->SetParent(Form);
    Multi->SetBounds(40, 80, 200, 21);
    Multi->SetImages(&Images);
    const char16_t* headers[3] = {u"Име", u"Град", u"Белешка"};
    for (const char16_t* header : headers) Multi->Columns()->Add()->Header = header;
    AddItem({u"Андреа", u"Скопје", u"прва"}, 0);
    AddItem({u"Ангел", u"Битола", u"втора"}, 1);
    AddItem({u"Бојан"}, 2);  // fewer strings than columns
  }
  ~ColGridTest() override {
    delete Multi;  // before the image list it uses
  }
  // The texts are added in column order, so text i belongs to column i, and a short list leaves
  // the last columns without a string.
  void AddItem(std::initializer_list<const char16_t*> texts, int image) {
    TDropDownItem* item = Multi->Items()->Add();
    item->ImageIndex = image;
    for (const char16_t* text : texts) item->Text()->Add(text);
  }
  void Open() {
    Focus(Multi);
    Multi->OpenDropDown();
    ASSERT_TRUE(Multi->DroppedDown());
  }
  // Samples must be filled in before the call, in the grid's own coordinates. Afterwards Pixels[i]
  // is the colour at Samples[i].
  TDrawingLog Paint() {
    TDrawingLog log;
    TAdvColGrid* grid = Multi->Grid();
    HDC dc = CreateRecordingDC(grid->Width(), grid->Height(), &log);
    grid->PaintTo(dc, 0, 0);
    Pixels.clear();
    // The pixels are read here because they are gone once the context is deleted.
    for (TPoint p : Samples) Pixels.push_back(GetPixel(dc, p.X, p.Y));
    DeleteDC(dc);
    return log;
  }
  // Skips the DT_CALCRECT calls, which measure a text without drawing it. The result points into
  // the given log, which must outlive it, and is null when the text was not drawn.
  static const TDrawingCall* TextCall(const TDrawingLog& log, const String& text) {
    for (const TDrawingCall& call : log.Calls())
      if (call.Name == "DrawText" && call.Text == text && !(call.Flags & DT_CALCRECT)) return &call;
    return nullptr;
  }

  TImageList Images;
  TRecordingMulti* Multi = nullptr;
  std::vector<TPoint> Samples;
  std::vector<COLORREF> Pixels;
};

TEST_F(ColGridTest, LoadsRowsColumnsAndHeights) {
  Multi->HeaderHeight = 30;
  Multi->SetDropDownRowHeight(20);
  Multi->ColumnSizing = true;
  Open();
  TAdvColGrid* grid = Multi->Grid();
  EXPECT_EQ(grid->ColCount(), 3);
  // One header row and three items. Item i therefore stands in grid row i + 1, an offset the other
  // tests use as well.
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->RowHeights(0), 30);
  EXPECT_EQ(grid->RowHeights(1), 20);
  EXPECT_TRUE(grid->Options().Contains(goColSizing));
  EXPECT_TRUE(grid->Options().Contains(goRowSelect));
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_EQ(grid->Images(), &Images);
}

TEST_F(ColGridTest, WithoutItemsTheHeaderIsAnOrdinaryRow) {
  Multi->Items()->Clear();
  Open();
  TAdvColGrid* grid = Multi->Grid();
  EXPECT_EQ(grid->RowCount(), 1);
  // A grid needs at least one row that is not fixed, so the header row, now the only one, cannot
  // be fixed.
  EXPECT_EQ(grid->FixedRows(), 0);
  TDrawingLog log = Paint();
  EXPECT_EQ(TextCall(log, u"Име"), nullptr) << "no header text without a fixed row";
  // Keys and the wheel find nothing to move to.
  SendMessage(Multi->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Multi->ItemIndex(), -1);
}

TEST_F(ColGridTest, HeaderGradientOrFlatFill) {
  Multi->HeaderColor = static_cast<TColor>(0xFFFFFF);
  Multi->HeaderColorTo = static_cast<TColor>(0x000000);
  Open();
  // One sample lies just under the top edge of the header and one near its bottom. The limits of
  // 230 and 40 leave slack, because a gradient has already moved away from its end colours at
  // these points.
  Samples = {{5, 1}, {5, 23}};
  TDrawingLog log = Paint();
  // Top light, bottom dark: a vertical gradient in bands.
  EXPECT_GT(GetRValue(Pixels[0]), 230);
  EXPECT_LT(GetRValue(Pixels[1]), 40);
  const TDrawingCall* header = TextCall(log, u"Град");
  ASSERT_NE(header, nullptr);

  Multi->CloseDropDown(true);
  Multi->HeaderColor = static_cast<TColor>(0x3080F0);
  // With clNone as the second colour there is no gradient, so both samples must have exactly the
  // first colour.
  Multi->HeaderColorTo = clNone;
  Open();
  Samples = {{5, 1}, {5, 23}};
  Paint();
  EXPECT_EQ(Pixels[0], ColorToRGB(Multi->HeaderColor));
  EXPECT_EQ(Pixels[1], ColorToRGB(Multi->HeaderColor));
}

TEST_F(ColGridTest, SelectedRowGoesThroughTheSelectionBackground) {
  // Item 1 is grid row 2, below the header and item 0.
  Multi->SetItemIndex(1);
  Multi->Columns()->Items(1)->Color = static_cast<TColor>(0xEEFFEE);
  Multi->SelectionTextColor = static_cast<TColor>(0x0000C0);
  Open();
  // Opening the popup may already have painted the grid, so the list is emptied to count the calls
  // of the next painting alone.
  Multi->Selections.clear();
  TDrawingLog log = Paint();
  ASSERT_EQ(Multi->Selections.size(), 3u);
  // Sorting from left to right makes the checks independent of the order in which the grid paints
  // its cells.
  std::sort(Multi->Selections.begin(), Multi->Selections.end(),
            [](const auto& a, const auto& b) { return a.Rect.Left < b.Rect.Left; });
  // First, middle and last cell of the row: the rounded ends go to the outer cells.
  EXPECT_EQ(Multi->Selections[0].SideMode, 1);
  EXPECT_EQ(Multi->Selections[1].SideMode, 3);
  EXPECT_EQ(Multi->Selections[2].SideMode, 2);
  // The middle cell gets the colour of its own column as the corner colour, not a colour common to
  // the whole row.
  EXPECT_EQ(Multi->Selections[1].Corner, static_cast<TColor>(0xEEFFEE));
  const TRect row = Multi->Grid()->CellRect(0, 2);
  EXPECT_EQ(Multi->Selections[0].Rect.Top, row.Top);
  const TDrawingCall* selected = TextCall(log, u"Битола");
  // Скопје stands in the same column but in the row of item 0, so the two texts differ in nothing
  // but the selection.
  const TDrawingCall* other = TextCall(log, u"Скопје");
  ASSERT_TRUE(selected && other);
  EXPECT_EQ(selected->TextColor, ColorToRGB(Multi->SelectionTextColor));
  EXPECT_NE(other->TextColor, ColorToRGB(Multi->SelectionTextColor));
}

TEST_F(ColGridTest, TextFlagsFollowAlignmentWrapAndEllipsis) {
  struct Case {
    TAlignment Alignment;
    bool Wrap, Ellipsis;
    uint32_t Expected;
  };
  // These flags are expected in every case. Wrapping trades DT_SINGLELINE for DT_WORDBREAK and
  // DT_EDITCONTROL, and since the flags are compared for equality, a leftover flag fails too.
  const uint32_t common = DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS;
  const Case cases[] = {
      {taLeftJustify, false, false, common | DT_SINGLELINE | DT_LEFT},
      {taRightJustify, false, true, common | DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS},
      {taCenter, true, false, common | DT_WORDBREAK | DT_EDITCONTROL | DT_CENTER},
  };
  for (const Case& c : cases) {
    // The same column serves all the cases. All three properties are set each time, so nothing
    // carries over from the case before.
    TDropDownColumn* column = Multi->Columns()->Items(1);
    column->Alignment = c.Alignment;
    column->Wordwrap = c.Wrap;
    column->Ellipsis = c.Ellipsis;
    Open();
    TDrawingLog log = Paint();
    const TDrawingCall* call = TextCall(log, u"Скопје");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Flags, c.Expected) << static_cast<int>(c.Alignment);
    Multi->CloseDropDown(true);
  }
}

TEST_F(ColGridTest, ImageColumnDrawsTheItemsImageAndMissingTextsAreEmpty) {
  Multi->Columns()->Items(0)->ColumnType = TColumnType::ctImage;
  Open();
  const TRect third = Multi->Grid()->CellRect(0, 3);
  // The middle of the image: a margin of 2 plus half of the 16-pixel width, at half the height of
  // the row.
  Samples = {{third.Left + 2 + 8, (third.Top + third.Bottom) / 2}};
  TDrawingLog log = Paint();
  EXPECT_EQ(Pixels[0], ColorToRGB(kGlyphColors[2]));
  const TDrawingCall* text = TextCall(log, u"Бојан");
  ASSERT_NE(text, nullptr);
  EXPECT_GE(text->Args[0], third.Left + 16 + 4) << "the text starts after the image";
  // The item has no town and no note: nothing is written in those cells.
  for (const TDrawingCall& call : log.Named("DrawText")) {
    // Picks out the calls whose top lies within the third item's row and fails if one starts at
    // the second column or further right. The size is tested first, so that a call with fewer
    // arguments is not read past its end.
    EXPECT_FALSE(call.Args.size() >= 2 && call.Args[1] >= third.Top && call.Args[1] < third.Bottom &&
                 call.Args[0] >= Multi->Grid()->CellRect(1, 3).Left)
        << UTF8Encode(call.Text);
  }
}

TEST_F(ColGridTest, AutoSizeMeasuresTextsAndImages) {
  TDropDownColumn* names = Multi->Columns()->Items(0);
  names->AutoSize = true;
  Multi->Columns()->Items(2)->AutoSize = true;
  for (int i = 0; i < Multi->Items()->Count(); ++i) {
    TStringList* texts = Multi->Items()->Items(i)->Text();
    // The last item has a single string, so there is no index 2 to overwrite.
    if (texts->Count() > 2) texts->SetStrings(2, String());
  }
  Multi->ColumnSizeWithDropDown = false;
  Open();
  const int textOnly = Multi->Grid()->ColWidths(0);
  EXPECT_GT(textOnly, 6);
  // The column still has the header Белешка, so the zero also shows that header texts are not
  // measured and that empty cells add no margin.
  EXPECT_EQ(Multi->Grid()->ColWidths(2), 0) << "a column of empty cells";
  Multi->CloseDropDown(true);
  names->ColumnType = TColumnType::ctImage;
  Open();
  // The image column adds the 16 pixels of the image and a gap of 4 to the width measured for the
  // text alone.
  EXPECT_EQ(Multi->Grid()->ColWidths(0), textOnly + 16 + 4);
}

TEST_F(ColGridTest, WrappedRowsAreAtLeast24High) {
  // 18 is below the 24 expected for a wrapped row, so the test can tell the minimum from the
  // height set here.
  Multi->SetDropDownRowHeight(18);
  TDropDownColumn* notes = Multi->Columns()->Items(2);
  notes->Wordwrap = true;
  notes->Width = 60;
  // Goes to item 1, which is grid row 2. At a column width of 60 the text needs several lines,
  // while прва in row 1 fits on one.
  Multi->Items()->Items(1)->Text()->SetStrings(2, u"многу долга белешка што не собира во еден ред");
  Multi->ColumnSizeWithDropDown = false;
  Open();
  EXPECT_EQ(Multi->Grid()->RowHeights(1), 24) << "a short text still takes 24 pixels";
  // Only a lower bound, because the exact height depends on the font and on where the lines break.
  EXPECT_GT(Multi->Grid()->RowHeights(2), 40);
}

TEST_F(ColGridTest, OwnDrawingEventReplacesEverything) {
  int calls = 0;
  Multi->OnDropDownDrawItem = [&](TObject* sender, int, int, TCanvas* canvas, TRect) {
    EXPECT_EQ(sender, Multi);
    EXPECT_NE(canvas, nullptr);
    ++calls;
  };
  // Set from the start, but without visible effect as long as the drawing event is there, since no
  // text is drawn then.
  Multi->OnDropDownGetItemText = [](TObject*, int, int, String& text) { text = u"x"; };
  Open();
  TDrawingLog log = Paint();
  // Three columns times four rows: the handler is called for the header cells as well as for the
  // items.
  EXPECT_EQ(calls, 12);
  EXPECT_TRUE(log.Named("DrawText").empty());
  // Taking the handler away works from the next painting on. The popup stays open in between.
  Multi->OnDropDownDrawItem = nullptr;
  log = Paint();
  EXPECT_EQ(TextCall(log, u"Скопје"), nullptr) << "the text event rewrote every item cell";
  EXPECT_NE(TextCall(log, u"x"), nullptr);
}

}  // namespace

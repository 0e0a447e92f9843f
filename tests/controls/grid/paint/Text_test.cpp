// A cell's text: its alignment, the room it needs in each format, and how it is drawn (lines,
// links, passwords, markup, rich text, the filter-edit type name).
#include <algorithm>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/GdiConst.h"
#include "platform/win/WinApi.h"
#include "controls/grid/paint/RotatedText.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

class GridText : public TAdvGridTest {
 public:
  GridText() {
    Fill(4, 6);
    Grid->SetColWidths(2, 160);
    Grid->SetDefaultRowHeight(40);
  }
  void PaintAll() {
    Log.Clear();
    SetWindowPaintLog(Grid->Handle(), &Log);
    Grid->Invalidate();
    Grid->Update();
    SetWindowPaintLog(Grid->Handle(), nullptr);
  }
  std::vector<TDrawingCall> TextsIn(int col, int row) {
    const TRect cell = Grid->CellRect(col, row);
    std::vector<TDrawingCall> out;
    for (const TDrawingCall& call : Log.Calls())
      if ((call.Name == "DrawText" || call.Name == "ExtTextOut" || call.Name == "TextOut") &&
          call.Args.size() >= 2 &&
          call.Args[1] >= cell.Top - 2 && call.Args[1] < cell.Bottom && call.Args[0] >= cell.Left - 2 &&
          call.Args[0] < cell.Right)
        out.push_back(call);
    return out;
  }
  int LineHeight() {
    Grid->Canvas()->Font()->Assign(Grid->Font());
    return Grid->Canvas()->TextHeight(u"gh");
  }
  TDrawingLog Log;
};

TEST_F(GridText, AlignmentOfNumbersAndOfCellsWithProperties) {
  Grid->SetAutoNumAlign(true);
  Grid->SetGridCell(2, 1, u"1,234.50");
  Grid->SetGridCell(2, 2, u"Сумма");
  Grid->SetGridCell(2, 3, u"-7");
  struct Case {
    int row;
    TAlignment expected;
  };
  for (const Case& c : {Case{1, taRightJustify}, Case{2, taLeftJustify}, Case{3, taRightJustify}}) {
    TAlignment h;
    TVAlignment v;
    Grid->CalcCellAlignment(2, c.row, h, v);
    EXPECT_EQ(h, c.expected) << c.row;
  }
  TAlignment h;
  TVAlignment v;
  // A text cell starts from the grid's default alignment; a number still goes right.
  Grid->SetDefaultAlignment(taCenter);
  Grid->CalcCellAlignment(2, 2, h, v);
  EXPECT_EQ(h, taCenter);
  Grid->CalcCellAlignment(2, 3, h, v);
  EXPECT_EQ(h, taRightJustify);
  Grid->SetDefaultAlignment(taLeftJustify);
  // Cell properties decide once they exist.
  Grid->GetCellProperties(2, 1)->SetBrushColor(clYellow);
  Grid->CalcCellAlignment(2, 1, h, v);
  EXPECT_EQ(h, taLeftJustify);
  // The event has the last word.
  Grid->OnGetAlignment = [](TObject*, int, int, TAlignment& ha, TVAlignment& va) {
    ha = taCenter;
    va = TVAlignment::vtaBottom;
  };
  Grid->CalcCellAlignment(2, 2, h, v);
  EXPECT_EQ(h, taCenter);
  EXPECT_EQ(v, TVAlignment::vtaBottom);
}

TEST_F(GridText, TheRoomTextNeedsInEachFormat) {
  const int line = LineHeight();
  Grid->SetGridCell(2, 1, u"Первая\r\nвторая");
  Grid->Multilinecells = true;
  EXPECT_EQ(Grid->GetCellTextExtent(2, 1, false).cy, 2 * line);
  Grid->Multilinecells = false;
  EXPECT_EQ(Grid->GetCellTextExtent(2, 1, false).cy, line);
  // A link measures without its scheme.
  Grid->SetGridCell(2, 2, u"https://пример.рф");
  Grid->SetURLShow(true);
  const int withoutScheme = Grid->GetCellTextExtent(2, 2, false).cx;
  Grid->SetURLFull(true);
  EXPECT_LT(withoutScheme, Grid->GetCellTextExtent(2, 2, false).cx);
  // Rotated text: 90 degrees swaps the sides, each plus 12; 0 degrees adds 12 to both.
  Grid->SetGridCell(2, 3, u"Повёрнутый");
  Grid->SetURLShow(false);
  const TSize flat = Grid->GetCellTextExtent(2, 3, false);
  TCellGraphic* rotated = Grid->CreateCellGraphic(2, 3);
  rotated->CellType = TCellType::ctRotated;
  rotated->CellAngle = 90;
  TSize turned = Grid->GetCellTextExtent(2, 3, false);
  EXPECT_EQ(turned.cx, flat.cy + 12);
  EXPECT_EQ(turned.cy, flat.cx + 12);
  rotated->CellAngle = 0;
  turned = Grid->GetCellTextExtent(2, 3, false);
  EXPECT_EQ(turned.cx, flat.cx + 12);
  EXPECT_EQ(turned.cy, flat.cy + 12);
  // Markup measures its visible text; rich text through the hidden rich edit.
  Grid->SetGridCell(2, 4, u"<b>Жирный</b> текст");
  Grid->SetGridCell(1, 4, u"Жирный текст");
  const TSize markup = Grid->GetCellTextExtent(2, 4, false);
  EXPECT_GT(markup.cx, Grid->GetCellTextExtent(1, 4, false).cx / 2);
  EXPECT_LT(markup.cx, 3 * Grid->GetCellTextExtent(1, 4, false).cx);
  Grid->SetGridCell(2, 5, u"{\\rtf1\\ansi {\\b Привет} мир\\par вторая строка}");
  const TSize rich = Grid->GetCellTextExtent(2, 5, true);
  EXPECT_GT(rich.cy, line) << "two paragraphs";
  EXPECT_GT(rich.cx, 0);
}

// A turned text's start point in each quarter of the circle: the sides of its box are the
// products cut towards zero (sin 30 x 30 is a hair under 15 and gives 14).
TEST(GridRotatedText, TheStartPointPerQuarterAndAlignment) {
  struct Case {
    const char* name;
    int angle, hAlign, vAlign;
    TPoint expected;
  };
  const TRect cell{10, 20, 110, 60};  // 96 x 36 inside the 2-pixel margin, from (12, 22)
  const TSize text{30, 10};
  const Case cases[] = {
      {"90, centred both ways", 90, 2, 1, {12 + 43, 22 + 33}},
      {"30, top left", 30, 0, 0, {12, 22 + 14}},
      {"30, right, bottom", 30, 1, 2, {108 - 25 - 4, 58 - 8}},
      {"180, top left", 180, 0, 0, {12 + 30, 22 + 10}},
      {"270, right, bottom", 270, 1, 2, {108, 58 - 30}},
      {"315, top left", 315, 0, 0, {12 + 7, 22}},
  };
  for (const Case& c : cases) {
    const TPoint at = RotatedTextOrigin(cell, c.angle, text, c.hAlign, c.vAlign);
    EXPECT_EQ(at.X, c.expected.X) << c.name;
    EXPECT_EQ(at.Y, c.expected.Y) << c.name;
  }
}

// A measurement for a cell with a button has the button's 17 pixels less room: the same as the
// cell 17 pixels narrower, in plain text and in markup.
TEST_F(GridText, RoomForACellButtonComesOffTheRight) {
  const String words = u"один два три четыре пять шесть семь восемь девять десять одиннадцать "
                       u"двенадцать тринадцать четырнадцать пятнадцать шестнадцать";
  for (const String& text : {words, u"<b>" + words + u"</b>"}) {
    SCOPED_TRACE(text == words ? "plain" : "markup");
    Grid->SetGridCell(2, 2, text);
    Grid->SetColWidths(2, 160);
    const TSize plain = Grid->GetCellTextExtent(2, 2, true);
    const TSize forButton = Grid->GetCellTextExtent(2, 2, true, true);
    EXPECT_TRUE(forButton.cx < plain.cx || forButton.cy > plain.cy)
        << "less room: narrower lines or more of them";
    Grid->SetColWidths(2, 160 - 17);
    const TSize narrower = Grid->GetCellTextExtent(2, 2, true);
    EXPECT_EQ(forButton.cx, narrower.cx);
    EXPECT_EQ(forButton.cy, narrower.cy);
  }
}

TEST_F(GridText, LinesLinksAndPasswords) {
  Grid->SetWordWrap(false);
  Grid->SetGridCell(2, 1, u"Первая строка\r\nвторая строка");
  Grid->SetGridCell(2, 2, u"mailto:член@общество.рф");
  Grid->SetURLShow(true);
  Grid->SetURLColor(clPurple);
  Grid->SetGridCell(2, 3, u"секрет");
  // A character outside the basic plane is two UTF-16 units and one mask.
  Grid->SetGridCell(2, 4, u"a\U0001F600b");
  Grid->OnIsPasswordCell = [](TObject*, int ARow, int, bool& password) {
    password = ARow == 3 || ARow == 4;
  };
  PaintAll();
  auto texts = TextsIn(2, 1);
  ASSERT_EQ(texts.size(), 1u) << Log.Dump();
  EXPECT_EQ(texts[0].Text, u"Первая строка") << "one line without multi-line cells";
  EXPECT_TRUE(texts[0].Flags & DT_SINGLELINE);
  texts = TextsIn(2, 2);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"член@общество.рф");
  EXPECT_TRUE(texts[0].FontUnderline);
  EXPECT_EQ(texts[0].TextColor, ColorToRGB(clPurple));
  texts = TextsIn(2, 3);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"******");
  texts = TextsIn(2, 4);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, u"***");
  // In a selected row the link takes the selection text colour.
  TGridOptions options = Grid->Options();
  options.Include(goRowSelect);
  Grid->SetOptions(options);
  Grid->SetSelectionTextColor(clRed);
  Grid->SetRow(2);
  PaintAll();
  texts = TextsIn(2, 2);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].TextColor, ColorToRGB(clRed));
  // Multi-line cells draw each line by itself.
  Grid->Multilinecells = true;
  PaintAll();
  texts = TextsIn(2, 1);
  ASSERT_EQ(texts.size(), 2u) << Log.Dump();
  EXPECT_EQ(texts[1].Text, u"вторая строка");
  EXPECT_EQ(texts[1].ArgRect().Top - texts[0].ArgRect().Top, LineHeight());
}

TEST_F(GridText, MarkupRichTextAndTheFilterTypeName) {
  Grid->SetGridCell(2, 1, u"Обычный <b>жирный</b>");
  Grid->SetGridCell(2, 2, u"{\\rtf1\\ansi {\\i Курсив}}");
  Grid->FilterEdit()->SetEnabled(true);
  Grid->FilterEdit()->SetRow(3);
  Grid->FilterEdit()->TypeNames()->Clear();
  Grid->FilterEdit()->TypeNames()->Add(u"Начинается с");
  Grid->OnHasFilterEdit = [](TObject*, int ACol, bool& has) { has = ACol == 2; };
  // The cell names its column's filter type; a new condition starts with "starts with".
  Grid->Filter()->FindColumnFilter(2);
  Grid->SetGridCell(2, 3, u"");
  PaintAll();
  bool bold = false;
  for (const TDrawingCall& call : TextsIn(2, 1))
    if (call.Text.find(u"жирный") != String::npos && call.FontWeight >= 700) bold = true;
  EXPECT_TRUE(bold) << Log.Dump();
  bool italic = false;
  for (const TDrawingCall& call : TextsIn(2, 2))
    if (call.Text.find(u"Курсив") != String::npos && call.FontItalic) italic = true;
  EXPECT_TRUE(italic) << Log.Dump();
  auto type = TextsIn(2, 3);
  ASSERT_FALSE(type.empty());
  EXPECT_EQ(type[0].Text, u"Начинается с");
  EXPECT_TRUE(type[0].FontItalic);
  EXPECT_EQ(type[0].TextColor, ColorToRGB(clGray));
}

}  // namespace
}  // namespace advgridtest

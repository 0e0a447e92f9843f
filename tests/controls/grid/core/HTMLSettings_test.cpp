// The grid's print and HTML settings: their defaults, copying by content (the fonts and title lines
// stay owned), the copy between the two classes, and the print fonts the colour hook hands out.
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

TEST(GridHTMLSettings, DefaultsOfBothObjects) {
  TPrintSettings print;
  EXPECT_EQ(print.DateFormat(), u"dd/mm/yyyy");
  EXPECT_EQ(print.PageNumSep(), u"/");
  EXPECT_EQ(print.Borders(), TPrintBorders::pbSingle);
  EXPECT_EQ(print.BorderStyle(), psSolid);
  EXPECT_EQ(print.BorderColor(), clBlack);
  EXPECT_TRUE(print.Centered());
  EXPECT_TRUE(print.UseDisplayFont());
  EXPECT_FALSE(print.UseDefaultOrientation());
  EXPECT_EQ(print.Time(), TPrintPosition::ppNone);
  EXPECT_EQ(print.Title(), TPrintPosition::ppNone);
  EXPECT_EQ(print.FitToPage(), TFitToPage::fpNever);
  EXPECT_EQ(print.Orientation(), TPrinterOrientation::poPortrait);
  EXPECT_EQ(print.TitleLines()->Count(), 0);
  // A freshly built font is the yardstick, so the four print fonts are held to whatever name and
  // size a new TFont has, with no literal pinned here.
  TFont plain;
  for (TFont* font : {print.Font(), print.FixedFont(), print.HeaderFont(), print.FooterFont()}) {
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name(), plain.Name());
    EXPECT_EQ(font->Size(), plain.Size());
  }
  // Equal content would also hold for one shared object. Distinct pointers mean that resizing the
  // body font leaves the fixed cells' font alone.
  EXPECT_NE(print.Font(), print.FixedFont());

  THTMLSettings html;
  EXPECT_EQ(html.BorderSize(), 1);
  EXPECT_EQ(html.Width(), 100);
  EXPECT_TRUE(html.ExportImages());
  EXPECT_TRUE(html.SaveColor());
  EXPECT_TRUE(html.SaveFonts());
  EXPECT_FALSE(html.XHTML());
  EXPECT_EQ(html.ColWidths()->Count(), 0);
}

// The source gets values that differ from the defaults, such as pbAround for pbSingle and False
// for the display font, so a setting that Assign skipped would show its default in the copy.
TEST(GridHTMLSettings, PrintAssignCopiesByContentAndRefusesOtherClasses) {
  TPrintSettings source;
  source.SetDateFormat(u"yyyy-mm-dd");
  source.SetPageNr(TPrintPosition::ppBottomCenter);
  source.SetBorders(TPrintBorders::pbAround);
  source.SetUseDisplayFont(false);
  source.SetJobName(u"Отчёт");
  source.Font()->SetSize(14);
  source.FixedFont()->SetName(u"Serif");
  source.TitleLines()->Add(u"Списак");

  TPrintSettings copy;
  // Taken before Assign, so the check further down can tell copied font content from a replaced
  // font object.
  TFont* ownFont = copy.Font();
  copy.Assign(&source);
  EXPECT_EQ(copy.DateFormat(), u"yyyy-mm-dd");
  EXPECT_EQ(copy.PageNr(), TPrintPosition::ppBottomCenter);
  EXPECT_EQ(copy.Borders(), TPrintBorders::pbAround);
  EXPECT_FALSE(copy.UseDisplayFont());
  EXPECT_EQ(copy.JobName(), u"Отчёт");
  EXPECT_EQ(copy.Font(), ownFont) << "the copy keeps its own font object";
  EXPECT_EQ(copy.Font()->Size(), 14);
  EXPECT_EQ(copy.FixedFont()->Name(), u"Serif");
  ASSERT_EQ(copy.TitleLines()->Count(), 1);

  // Later changes of the source do not reach the copy.
  source.Font()->SetSize(20);
  // The source now has two lines; a list shared with the copy would count 2 there instead of 1.
  source.TitleLines()->Add(u"друга");
  EXPECT_EQ(copy.Font()->Size(), 14);
  EXPECT_EQ(copy.TitleLines()->Count(), 1);
  EXPECT_EQ(copy.TitleLines()->Strings(0), u"Списак");

  // The setters copy too.
  TFont given;
  // The size goes from 9 to 30 after the setter has run. Had the setter kept the pointer, the
  // header font would read 30, and it would dangle once this local font is destroyed, which
  // happens before the copy is.
  given.SetSize(9);
  copy.SetHeaderFont(&given);
  given.SetSize(30);
  EXPECT_EQ(copy.HeaderFont()->Size(), 9);

  THTMLSettings html;
  // The refusal must leave the target as it was; the date format from the earlier Assign stands
  // for the rest.
  EXPECT_THROW(copy.Assign(&html), EConvertError);
  EXPECT_EQ(copy.DateFormat(), u"yyyy-mm-dd");
}

TEST(GridHTMLSettings, HTMLAssignCopiesEverythingFromItsOwnClassOnly) {
  THTMLSettings source;
  source.SetExportImages(false);
  source.SetWidth(80);
  source.SetXHTML(true);
  source.SetTableStyle(u"border: 0");
  source.SetBorderSize(3);
  source.ColWidths()->Add(40);
  source.ColWidths()->Add(55);

  THTMLSettings copy;
  copy.Assign(&source);
  EXPECT_FALSE(copy.ExportImages());
  EXPECT_EQ(copy.Width(), 80);
  EXPECT_TRUE(copy.XHTML());
  EXPECT_EQ(copy.TableStyle(), u"border: 0");
  EXPECT_EQ(copy.BorderSize(), 3);
  // The comma text checks the count, the values and their order at once.
  EXPECT_EQ(copy.ColWidths()->GetCommaText(), u"40,55");

  TPrintSettings print;
  // Print settings throw on a foreign class, while these ignore it. Width stays 80 and does not
  // fall back to the default 100, so a reset would be noticed too.
  EXPECT_NO_THROW(copy.Assign(&print));
  EXPECT_EQ(copy.Width(), 80);
  EXPECT_EQ(copy.ColWidths()->Count(), 2);
  EXPECT_NO_THROW(copy.Assign(nullptr));
}

class GridPrintSettings : public TAdvGridTest {};

TEST_F(GridPrintSettings, TheGridsAssignCarriesBothObjects) {
  Grid->PrintSettings()->SetDateFormat(u"d.m.yy");
  Grid->HTMLSettings()->SetWidth(75);
  auto* other = new TTestAdvGrid(Form);
  other->Assign(Grid);
  EXPECT_EQ(other->PrintSettings()->DateFormat(), u"d.m.yy");
  EXPECT_EQ(other->HTMLSettings()->Width(), 75);
  // The value checks above would also pass if both grids pointed at one settings object, and then
  // a change in one grid would alter the other.
  EXPECT_NE(other->PrintSettings(), Grid->PrintSettings());
}

TEST_F(GridPrintSettings, PrintColoursUseThePrintFontsWithoutTheDisplayFont) {
  Fill(4, 4);
  Grid->PrintSettings()->Font()->SetName(u"Body Print");
  Grid->PrintSettings()->FixedFont()->SetName(u"Head Print");
  struct Case {
    bool useDisplay;
    int col, row;
    const char16_t* expected;
  };
  // With the display font off, column 0 and row 0 take the fixed font and cell 2,2 takes the body
  // font. With it on, the name passed in comes back whatever the cell.
  const Case cases[] = {
      {false, 2, 2, u"Body Print"},
      {false, 0, 2, u"Head Print"},
      {false, 2, 0, u"Head Print"},
      {true, 2, 2, u"Screen"},
      {true, 0, 0, u"Screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useDisplay << " " << c.col << "," << c.row);
    Grid->PrintSettings()->SetUseDisplayFont(c.useDisplay);
    TBrush brush;
    TFont font;
    // A marker name, set on a new font in each round: finding it afterwards means the hook left
    // the font's name alone.
    font.SetName(u"Screen");
    Grid->GetCellPrintColor(c.col, c.row, TGridDrawState{}, &brush, &font);
    EXPECT_EQ(font.Name(), c.expected);
  }
}

}  // namespace
}  // namespace advgridtest

// The item selector: layout in rows of Columns items, item sizes from colour boxes and captions,
// selection and hot items with disabled items, selecting by typed text (Cyrillic included),
// items per page, keeping an item in view with the scroll bar's margin, and what one item paints.
#include "controls/dropdown/AdvDropDown_ItemSelector.h"

#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;
using AdvDropDown::TItemLayout;
using AdvDropDown::TSelectorType;

// Drives an item selector through its items, its inner panel and its script-fed mouse, then checks
// geometry, selection, scrolling and painting. The selector holds the items and the selected
// index, while the panel gives each item its rectangle and paints it. Each OnItemSelect leaves a
// note in Events, so a test can tell how often a selection fired as well as where it ended. Tests
// about positions fix the item size first, and those about painting read the calls recorded by
// PaintLog. The parameterised suites reuse the same fixture with tables of cases.
class ItemSelector : public TDropDownTest {
 public:
  ItemSelector() {
    Selector = new TAdvCustomItemSelector(Form);
    Selector->SetParent(Form);
    Selector->SetBounds(250, 10, 200, 100);
    Selector->OnItemSelect = [this](TObject* sender) {
      EXPECT_EQ(sender, Selector);
      Note("select " + std::to_string(Selector->ItemIndex()));
    };
  }
  // Items of a fixed size, so the geometry does not depend on text metrics.
  void FixedSize(int width, int height) {
    // The sizes are captured by value because the handler runs long after this call has returned.
    Selector->OnItemSize = [width, height](TObject*, TSize& size) { size = {width, height}; };
  }
  void AddItems(std::initializer_list<const char16_t*> captions) {
    for (const char16_t* caption : captions) Selector->Items()->Add()->SetCaption(caption);
  }
  TCustomItemSelector* Panel() { return Selector->ItemPanel(); }
  // Gives a screen point 3 pixels inside the item's top left corner. ItemRect is relative to the
  // panel, which moves when scrolled, so the point has to be taken when the click is made and not
  // kept from before.
  TPoint OnItem(int index) {
    TRect r = Panel()->ItemRect(index);
    return Panel()->ClientToScreen({r.Left + 3, r.Top + 3});
  }
  // Paints the control into a recording device context. The context writes through a pointer to
  // the local log, so it is deleted before the log is returned.
  static TDrawingLog PaintLog(TWinControl* control) {
    TDrawingLog log;
    HDC dc = CreateRecordingDC(control->Width(), control->Height(), &log);
    control->PaintTo(dc, 0, 0);
    DeleteDC(dc);
    return log;
  }

  TAdvCustomItemSelector* Selector;
};

TEST_F(ItemSelector, AnEmptySelectorsPanelIs100By50AndAPanelNeedsASelectorAsOwner) {
  EXPECT_EQ(Selector->GetPanelSize().cx, 100);
  EXPECT_EQ(Selector->GetPanelSize().cy, 50);
  EXPECT_EQ(Selector->ItemIndex(), -1);
  EXPECT_EQ(Selector->ItemsPerPage(), 0);
  // The constructor itself has to throw; if it returns, FAIL ends the test. Only the class
  // library's Exception is caught, since the message is compared.
  try {
    TCustomItemSelector stray(Form);
    FAIL() << "a panel owned by a form was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid parent");
  }
}

// LastTopLeft is where the last item must start, and Panel is the whole panel size with the margin
// on both sides.
struct TLayoutCase {
  const char* Name;
  int Items;
  int Columns;
  TPoint LastTopLeft;
  TSize Panel;
};

class ItemSelectorLayout : public ItemSelector,
                           public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(ItemSelectorLayout, RowsOfColumnsItemsInsideTheMargin) {
  const TLayoutCase& c = GetParam();
  FixedSize(40, 22);
  Selector->SetColumns(c.Columns);
  for (int i = 0; i < c.Items; ++i) Selector->Items()->Add()->SetCaption(u"x");
  EXPECT_EQ(Panel()->ItemRect(0), Bounds(2, 2, 40, 22));
  EXPECT_EQ(Panel()->ItemRect(c.Items - 1), Bounds(c.LastTopLeft.X, c.LastTopLeft.Y, 40, 22));
  EXPECT_EQ(Selector->GetPanelSize().cx, c.Panel.cx);
  EXPECT_EQ(Selector->GetPanelSize().cy, c.Panel.cy);
  // An index equal to the item count is already out of range and gives a rectangle of -1 on all
  // sides, not an exception or an empty one at the origin.
  EXPECT_EQ(Panel()->ItemRect(c.Items), (TRect{-1, -1, -1, -1}));
}

// In the first case the last item has index 4, which is row 1, column 1: left 2 + 40 = 42 and top
// 2 + 22 = 24. The panel is 2 + 3 * 40 + 2 = 124 wide and 2 + 2 * 22 + 2 = 48 high.
const TLayoutCase kLayouts[] = {
    // Rows of 3 and 2: three items wide plus the margins, two rows high plus the margins.
    {"FiveInThreeColumns", 5, 3, {42, 24}, {124, 48}},
    {"OneColumn", 3, 1, {2, 46}, {44, 70}},
    {"FullRow", 3, 3, {82, 2}, {124, 26}},
};
INSTANTIATE_TEST_SUITE_P(Layouts, ItemSelectorLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.Name); });

// A refused value leaves the previous 3 in place; it is not raised to 1.
TEST_F(ItemSelector, ColumnsBelowOneAreIgnored) {
  Selector->SetColumns(3);
  Selector->SetColumns(0);
  Selector->SetColumns(-2);
  EXPECT_EQ(Selector->Columns(), 3);
}

// No OnItemSize handler is set here, so the selector's own measuring is what is tested. The
// panel's canvas needs the item font before the expected width is measured, because text extents
// depend on the selected font.
TEST_F(ItemSelector, ItemSizeAddsPaddingSpacingAndTheCaptionsWidthPlusFour) {
  Selector->SetSelectorType(TSelectorType::stColor);
  AddItems({u"<b>Црвена</b>", u"Сина"});
  Panel()->Canvas()->Font()->Assign(Selector->ItemAppearance()->Font());
  TSize widest = AdvDropDown::HtmlTextExtent(Panel()->Canvas(), u"<b>Црвена</b>",
                                             {0, 0, 1000, 500}, nullptr);
  ASSERT_GT(widest.cx, 0);
  // Caption right: padding 4 + box 14 + spacing 4 + caption (+4) + padding 4.
  TSize size{0, 0};
  Panel()->GetItemSize(size);
  EXPECT_EQ(size.cx, 4 + 14 + 4 + widest.cx + 4 + 4);
  // The height comes from the taller of caption and box, with the padding of 4 above and below.
  EXPECT_EQ(size.cy, std::max(widest.cy, 14) + 8);
  // Caption below: the wider of caption and box; box, spacing and caption stacked.
  Selector->ItemLayout = TItemLayout::ilCaptionBottom;
  Panel()->GetItemSize(size);
  EXPECT_EQ(size.cx, widest.cx + 4 + 8);
  EXPECT_EQ(size.cy, 8 + 14 + 4 + widest.cy);
}

// Index is the selection expected afterwards; it is -1 for a miss because nothing was selected
// before.
struct TTextCase {
  const char* Name;
  const char16_t* Typed;
  bool Found;
  int Index;
};

class ItemSelectorText : public ItemSelector, public ::testing::WithParamInterface<TTextCase> {};

// Only the caption is stripped of markup, trimmed and upper-cased; the typed text is compared as
// it comes. So RE finds the caption RED, while re finds nothing, and callers must pass upper case.
TEST_P(ItemSelectorText, MatchesThePlainTrimmedUpperCasedCaptionAtItsStart) {
  const TTextCase& c = GetParam();
  FixedSize(60, 20);
  AddItems({u"<b>Red</b>", u"  <i>Green</i>", u"<b>Црвена</b>", u"Сина<br>боја"});
  EXPECT_EQ(Selector->SelectByText(c.Typed), c.Found);
  EXPECT_EQ(Selector->ItemIndex(), c.Index);
}

const TTextCase kTexts[] = {
    {"BoldLatin", u"RE", true, 0},
    {"LowerCaseIsNotTyped", u"re", false, -1},
    {"LeadingBlanksTrimmed", u"GR", true, 1},
    {"BoldCyrillic", u"ЦР", true, 2},
    {"LowerCyrillicIsNotTyped", u"цр", false, -1},
    {"OnlyAtTheStart", u"ВЕНА", false, -1},
    {"FirstLineOfTwo", u"СИНА", true, 3},
    {"NoItem", u"Ж", false, -1},
};
INSTANTIATE_TEST_SUITE_P(Texts, ItemSelectorText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.Name); });

// Setting the index it already has is not skipped, so a handler must be ready for the same index
// twice. A step past the last item fires nothing, which is why five calls leave four notes.
TEST_F(ItemSelector, SelectingAgainRedrawsAndFiresOnItemSelectAgain) {
  FixedSize(60, 20);
  AddItems({u"a", u"b", u"c"});
  Selector->SetItemIndex(1);
  Selector->SetItemIndex(1);
  Selector->SelectNext();
  Selector->SelectNext();  // already last: nothing
  Selector->SelectPrevious();
  EXPECT_EQ(Events, (std::vector<std::string>{"select 1", "select 1", "select 2", "select 1"}));
  Selector->SetItemIndex(-1);
  EXPECT_EQ(Selector->ItemIndex(), -1);
  // With no selection there is no previous item, so the step lands on index 0 and does not stay at
  // -1.
  Selector->SelectPrevious();  // nothing selected: the first
  EXPECT_EQ(Selector->ItemIndex(), 0);
}

// Tries the disabled item by click, by SetHotItem and by SetItemIndex. Each leaves the index at
// -1, and the empty Events list shows that no selection was announced either.
TEST_F(ItemSelector, ADisabledItemIsNeitherSelectedByAClickNorEverHot) {
  FixedSize(60, 20);
  AddItems({u"a", u"b", u"c"});
  Selector->Items()->Items(1)->Enabled = false;
  Form->Show();
  Script().Then([this] { ClickAt(OnItem(1)); });
  RunScript();
  EXPECT_EQ(Selector->ItemIndex(), -1);
  EXPECT_EQ(Selector->HotIndex(), -1);
  Panel()->SetHotItem(1);
  EXPECT_EQ(Selector->HotIndex(), -1);
  Selector->SetItemIndex(1);
  EXPECT_EQ(Selector->ItemIndex(), -1);
  EXPECT_TRUE(Events.empty());
  // An enabled one: hot under the mouse (its hint taken), selected by the click.
  Selector->Items()->Items(2)->Hint = u"трета";
  // OnItem is called inside the step, so the point is worked out from the layout at the time of
  // the click.
  Script().Then([this] { ClickAt(OnItem(2)); });
  RunScript();
  EXPECT_EQ(Selector->HotIndex(), 2);
  EXPECT_EQ(Panel()->Hint(), u"трета");
  EXPECT_EQ(Selector->ItemIndex(), 2);
  // Hot steps with the keys the pickers pass.
  Selector->HotPrevious();
  // The step looks only at the direct neighbour: it does not pass over item 1 to reach item 0,
  // although that one is enabled.
  EXPECT_EQ(Selector->HotIndex(), 2) << "item 1 is disabled: the hot item stays";
  Selector->Items()->Items(1)->Enabled = true;
  Selector->HotPrevious();
  EXPECT_EQ(Selector->HotIndex(), 1);
}

struct TPageCase {
  const char* Name;
  int ItemHeight;
  int Columns;
  int Expected;
};

class ItemSelectorPage : public ItemSelector, public ::testing::WithParamInterface<TPageCase> {};

// The height of 200 holds nine whole rows of 22, times two columns gives 18. The panel's margin is
// not taken off first, as 196 would hold only eight rows. The result does not depend on the four
// items present, so it can be larger than the item count.
TEST_P(ItemSelectorPage, WholeRowsInTheHeightTimesColumns) {
  const TPageCase& c = GetParam();
  Selector->SetBounds(250, 10, 200, 200);
  FixedSize(30, c.ItemHeight);
  Selector->SetColumns(c.Columns);
  AddItems({u"a", u"b", u"c", u"d"});
  EXPECT_EQ(Selector->ItemsPerPage(), c.Expected);
}

const TPageCase kPages[] = {
    {"TwentyTwoHighTwoColumns", 22, 2, 18},
    {"FortyHighOneColumn", 40, 1, 5},
    // An item of no height gives no page to step by, not a division by zero.
    {"NoHeight", 0, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(Pages, ItemSelectorPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.Name); });

// Ten items of 22 and a margin of 2 at each end make the panel 224 high, more than the selector's
// 100, so there is something to scroll. The steps depend on each other: each expected position
// starts from the one before.
TEST_F(ItemSelector, ScrollInViewKeepsTheMarginAroundTheItemInView) {
  FixedSize(60, 22);
  for (int i = 0; i < 10; ++i) Selector->Items()->Add()->SetCaption(u"x");
  Selector->VertScrollBar()->SetMargin(5);
  Form->Show();
  ASSERT_TRUE(Selector->VertScrollBar()->IsScrollBarVisible());
  const int client = Selector->ClientHeight();
  // Item 8's bottom (2 + 9 * 22) and the margin end at the client's bottom.
  Selector->SetItemIndex(8);
  EXPECT_EQ(Selector->VertScrollBar()->Position(), 200 + 5 - client);
  // Scrolling moves the panel itself, so its top is the negative of the scroll position.
  EXPECT_EQ(Panel()->Top(), -(200 + 5 - client));
  // Item 4 (top 90) lies above the view: its top less the margin comes to the top.
  Selector->SetItemIndex(4);
  EXPECT_EQ(Selector->VertScrollBar()->Position(), 90 - 5);
  // In view already: nothing moves.
  Selector->SelectNext();
  // Item 5 spans 112 to 134, and with the margin of 5 it still fits in the view that starts at 85.
  EXPECT_EQ(Selector->VertScrollBar()->Position(), 85);
  // The last item's margin reaches past the panel: the scroll ends at the panel's bottom.
  Selector->SelectLast();
  // Item 9 ends at 222, and the margin would ask for 227, but the panel is only 224 high.
  EXPECT_EQ(Selector->VertScrollBar()->Position(), 224 - client);
  Selector->SelectFirst();
  // The first item's top less the margin is 2 - 5 = -3, which is held at 0.
  EXPECT_EQ(Selector->VertScrollBar()->Position(), 0);
}

TEST_F(ItemSelector, AColourItemPaintsItsFramedBoxAtThePaddedTopLeftAndTheCaptionAfterIt) {
  Selector->SetSelectorType(TSelectorType::stColor);
  AddItems({u"Црвена"});
  Selector->Items()->Items(0)->SetColor(clRed);
  Form->Show();
  TDrawingLog log = PaintLog(Panel());
  const TRect item = Panel()->ItemRect(0);
  bool box = false;
  // Other rectangles may be in the log, so the box is picked out by its exact place and size
  // before its colours are checked.
  for (const TDrawingCall& call : log.Named("Rectangle")) {
    if (call.ArgRect() == Bounds(item.Left + 4, item.Top + 4, 14, 14)) {
      box = true;
      EXPECT_EQ(call.PenColor, ColorToRGB(clBlack));
      EXPECT_EQ(call.BrushColor, ColorToRGB(clRed));
    }
  }
  EXPECT_TRUE(box) << log.Dump();
  bool background = false;  // neither hot nor selected: the container's colour
  // A later fill of the same rectangle overwrites the result, so the colour that ends up on top is
  // the one judged.
  for (const TDrawingCall& call : log.Named("FillRect"))
    if (call.ArgRect() == item) background = call.BrushColor == ColorToRGB(clWindow);
  EXPECT_TRUE(background) << log.Dump();
  bool caption = false;
  for (const TDrawingCall& call : log.Calls())
    if (call.Name == "DrawText" && call.ArgRect().Width() > 0 &&
        call.Text.find(u"Црвена") != String::npos) {
      caption = true;
      // Padding 4, box 14 and spacing 4 put the caption at least 22 pixels from the item's left
      // edge.
      EXPECT_GE(call.Args.at(0), item.Left + 4 + 14 + 4) << call.Name << "\n" << log.Dump();
    }
  EXPECT_TRUE(caption) << log.Dump();
}

// Runs the four layouts on one item and compares where box and caption land. Box positions are
// checked exactly, while the caption is mostly checked against a lower bound, because the text
// renderer may add an inset.
TEST_F(ItemSelector, EachLayoutPlacesTheBoxAndTheCaption) {
  Selector->SetSelectorType(TSelectorType::stColor);
  AddItems({u"Сина"});
  Selector->Items()->Items(0)->SetColor(clBlue);
  Form->Show();
  Panel()->Canvas()->Font()->Assign(Selector->ItemAppearance()->Font());
  const TSize caption =
      AdvDropDown::HtmlTextExtent(Panel()->Canvas(), u"Сина", {0, 0, 1000, 500}, nullptr);
  struct TCase {
    TItemLayout Layout;
    bool BoxBeforeCaption;  // else the caption comes first
    bool Stacked;           // caption and box one above the other
  };
  for (const TCase& c : {TCase{TItemLayout::ilCaptionLeft, false, false},
                         TCase{TItemLayout::ilCaptionRight, true, false},
                         TCase{TItemLayout::ilCaptionTop, false, true},
                         TCase{TItemLayout::ilCaptionBottom, true, true}}) {
    Selector->ItemLayout = c.Layout;
    // The item rectangles are worked out again after the layout changes and before they are read,
    // so that they match what is painted.
    Selector->UpdateLayout();
    const TRect item = Panel()->ItemRect(0);
    TDrawingLog log = PaintLog(Panel());
    TRect box{}, text{};
    // Both loops keep the last match; with a single item in the list that is its box and its
    // caption.
    for (const TDrawingCall& call : log.Named("Rectangle")) box = call.ArgRect();
    for (const TDrawingCall& call : log.Named("DrawText"))
      if (call.ArgRect().Width() > 0) text = call.ArgRect();
    ASSERT_EQ(box.Width(), 14) << log.Dump();
    if (!c.Stacked) {
      EXPECT_EQ(box.Top, item.Top + 4);
      if (c.BoxBeforeCaption) {
        EXPECT_EQ(box.Left, item.Left + 4);
        EXPECT_GE(text.Left, box.Right + 4);
      } else {
        EXPECT_EQ(box.Left, item.Left + 4 + caption.cx + 4);
        EXPECT_GE(text.Left, item.Left + 4);  // the renderer's own inset may follow
        EXPECT_LT(text.Left, box.Left);
      }
    } else {
      // Halving an odd leftover width in whole pixels can put the box half a pixel off centre,
      // hence the tolerance.
      EXPECT_NEAR((box.Left + box.Right) / 2.0, (item.Left + item.Right) / 2.0, 1.0)
          << "centred across";
      if (c.BoxBeforeCaption) {
        EXPECT_EQ(box.Top, item.Top + 4);
        EXPECT_GE(text.Top, box.Bottom + 4);
      } else {
        EXPECT_GE(text.Top, item.Top + 4);
        EXPECT_LT(text.Top, box.Top);
        EXPECT_EQ(box.Top, item.Top + 4 + caption.cy + 4);
      }
    }
  }
}

// The handler only notes the index and draws nothing, so any text in the log would have to come
// from the panel itself. It is called for the selected and the plain item alike, in index order.
TEST_F(ItemSelector, TheSelectedLookWinsAndADrawingEventGetsOnlyTheBackgroundBeforeIt) {
  FixedSize(60, 22);
  AddItems({u"a", u"b"});
  TItemAppearance* look = Selector->ItemAppearance();
  look->BorderColorSelected = clRed;  // a selected border of its own: a framed gradient box
  look->ColorSelected = clYellow;
  look->ColorSelectedTo = clNone;
  Selector->SetItemIndex(1);
  std::vector<int> drawn;
  Selector->OnDrawItem = [&](TObject* sender, TCanvas*, TRect, int index) {
    EXPECT_EQ(sender, Panel());
    drawn.push_back(index);
  };
  Form->Show();
  TDrawingLog log = PaintLog(Panel());
  EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
  bool body = false;
  for (const TDrawingCall& call : log.Named("FillRect"))
    if (call.BrushColor == ColorToRGB(clYellow)) body = true;
  EXPECT_TRUE(body) << log.Dump();
  EXPECT_TRUE(log.Named("DrawText").empty()) << "the event draws the content";
}

// Covers the style presets and how Assign combines them with colours set by hand. Setting a style
// writes its preset over the colour fields, so colours of one's own must be set after the style.
TEST_F(ItemSelector, AppearanceStylesAndAssign) {
  TItemAppearance* look = Selector->ItemAppearance();
  EXPECT_EQ(look->SelectionStyle(), 1);
  EXPECT_EQ(look->Font()->Name(), u"Tahoma");
  look->SetSelectionStyle(3);
  EXPECT_EQ(look->ColorHot, static_cast<TColor>(0xFCEBDC));
  EXPECT_EQ(look->ColorMirrorHot, clNone);
  EXPECT_EQ(look->BorderColor, static_cast<TColor>(0xCEA27D));
  // Style 0 keeps the colours.
  look->SetSelectionStyle(0);
  EXPECT_EQ(look->ColorHot, static_cast<TColor>(0xFCEBDC));

  TAdvCustomItemSelector other(Form);
  TItemAppearance* copy = other.ItemAppearance();
  look->ColorHotText = clRed;
  look->ColorHot = clGreen;
  // The copy starts at style 1, so its style changes here too, but style 0 has no preset and the
  // green just copied survives.
  copy->Assign(look);
  EXPECT_EQ(copy->SelectionStyle(), 0);
  EXPECT_EQ(copy->ColorHot, clGreen);
  EXPECT_EQ(copy->ColorHotText, clRed);
  // A differing style replaces the copied colours with its preset.
  look->SetSelectionStyle(2);
  look->ColorHot = clGreen;
  copy->Assign(look);
  EXPECT_EQ(copy->ColorHot, static_cast<TColor>(0xFDF8F1));
  // A source of an unrelated class is refused with the class library's usual conversion error.
  EXPECT_THROW(copy->Assign(Selector->Items()), EConvertError);
}

}  // namespace

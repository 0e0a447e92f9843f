// A note box as the program's forms set it (word wrap at a 58-column margin) that shows fewer
// columns than its margin: every row of a wrapped paragraph reads whole in the box, End shows a
// row's last word without scrolling the box sideways, and a wider box cuts the rows at the margin.
#include <gtest/gtest.h>

#include <string>

#include "controls/memo/DBAdvMemo.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoNoteBoxRows : public TMemoViewTest {
 public:
  MemoNoteBoxRows() {
    Note = new TDBAdvMemo(Form);
    Note->SetParent(Form);
    Note->SetBoundsRect({20, 20, 440, 218});
    Note->SetWordWrap(wwRightMargin);
    Note->SetRightMargin(58);
    Note->SetShowRightMargin(true);
    Show();
    Note->Lines()->SetTextFromString(
        u"Донација за зимската облека, платена во готово во канцеларијата со сметка на "
        u"благајникот на здружението со потврда број седумнаесет, примена од Петар Петровски "
        u"со благодарност за сите што помогнаа со собирањето.\r\nВтор ред.");
    Application->ProcessMessages();
  }
  // The longest row of the text as laid out.
  int LongestRow() const {
    int longest = 0;
    for (int y = 0; y < Note->Lines()->Count(); ++y) longest = std::max(longest, Note->Document()->LineLength(y));
    return longest;
  }
  TDBAdvMemo* Note = nullptr;
};

TEST_F(MemoNoteBoxRows, EveryRowOfAWrappedParagraphReadsWholeInABoxNarrowerThanItsMargin) {
  const int cols = Note->VisibleCols();
  ASSERT_GT(cols, 10);
  ASSERT_LT(cols, 58) << "the box shows fewer columns than its margin";
  EXPECT_LE(LongestRow(), cols) << "a row runs on under the box's right edge";
  EXPECT_FALSE(Note->HScrollBar()->Visible()) << "nothing to scroll sideways to";
  // End on each row of the paragraph shows its last word with the row's start.
  Note->SetFocus();
  for (int y = 0; y < 3; ++y) {
    SCOPED_TRACE(y);
    Note->GotoLineCol(0, y);
    PressKey(VK_END);
    EXPECT_EQ(Note->LeftCol(), 0) << "End scrolled the box sideways";
  }
  // The text itself is one paragraph, as typed: only the rows follow the box.
  EXPECT_EQ(Note->Document()->ParagraphCount(), 2);

  // A box wider than the margin cuts the rows at the margin.
  Note->SetBoundsRect({20, 20, 620, 218});
  Application->ProcessMessages();
  ASSERT_GT(Note->VisibleCols(), 58);
  EXPECT_LE(LongestRow(), 58);
  EXPECT_GT(LongestRow(), cols) << "the rows are cut at the margin again, not at the narrow box";
}

// A note long enough to need the vertical bar is cut at the columns the bar leaves: the bar
// covers no row's last letter, whether the text came before the bar or the bar before the text.
TEST_F(MemoNoteBoxRows, AShownVerticalBarLeavesEveryRowWhole) {
  Note->SetScrollBars(ssBoth);
  // A word longer than a row: each row is cut full, at the wrap width itself.
  String paragraph;
  for (int i = 0; i < 20; ++i) paragraph += u"Абвгде";
  String longText;
  for (int i = 0; i < 8; ++i) longText += (i ? u"\r\n" : u"") + paragraph;
  for (bool barFirst : {false, true}) {
    SCOPED_TRACE(barFirst ? "the bar shown before the text" : "the text brings the bar");
    if (!barFirst) Note->Lines()->SetTextFromString(u"short");
    Application->ProcessMessages();
    Note->Lines()->SetTextFromString(longText);
    Application->ProcessMessages();
    ASSERT_TRUE(Note->VScrollBar()->Visible());
    EXPECT_LE(LongestRow(), Note->VisibleCols()) << "a row runs on under the bar";
    EXPECT_EQ(Note->Document()->ParagraphCount(), 8);
  }
}

}  // namespace

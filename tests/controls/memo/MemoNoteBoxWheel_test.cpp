// The mouse wheel over a note box (the data-aware memo, set up as the program's forms set their
// note and description fields): it scrolls four lines a notch and stops once the last line is in
// view at the bottom; a text that fits does not move.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/memo/DBAdvMemo.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoNoteBoxWheel : public TMemoViewTest {
 public:
  MemoNoteBoxWheel() {
    Note = new TDBAdvMemo(Form);
    Note->SetParent(Form);
    Note->SetBoundsRect({20, 20, 500, 218});
    Note->SetWordWrap(wwRightMargin);
    Note->SetRightMargin(58);
    Note->SetShowRightMargin(true);
    Note->ClipboardFormats = TMemoClipboardFormats{cfText};
    Show();
  }
  void Wheel(int delta) {
    const TRect r = Note->CellRect(2, 1);
    const TPoint at = Note->ClientToScreen({r.Left + 1, r.Top + 3});
    InjectMouseMove(at);
    InjectMouseWheel(delta, at);
    Application->ProcessMessages();
  }
  TDBAdvMemo* Note = nullptr;
};

TEST_F(MemoNoteBoxWheel, TheWheelStopsWithTheLastLineAtTheBottom) {
  struct TCase {
    const char* Name;
    int Paragraphs;
    int Length;  // of each paragraph; a long one wraps into several rows
  } cases[] = {
      {"a text that fits", 3, 8},
      {"as many lines as rows", 0, 8},  // 0: as many as the box shows
      {"one line more than the rows", -1, 8},
      {"a few lines more", -5, 8},
      {"many lines", 40, 8},
      {"wrapped paragraphs", 3, 200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int rows = Note->VisibleRows();
    ASSERT_GT(rows, 4);
    const int paragraphs = c.Paragraphs > 0 ? c.Paragraphs : rows - c.Paragraphs;
    String text;
    for (int i = 0; i < paragraphs; ++i) text += (i ? u"\r\n" : u"") + String(static_cast<size_t>(c.Length), u'a' + i % 26);
    Note->Lines()->SetTextFromString(text);
    Note->SetTopLine(0);
    Note->SetFocus();
    Application->ProcessMessages();
    const int count = Note->Lines()->Count();  // rows of text, wrapped pieces counted
    const int lastPage = std::max(count - Note->VisibleRows(), 0);
    for (int notch = 1; notch <= count / 4 + 2; ++notch) {
      Wheel(-WHEEL_DELTA);
      SCOPED_TRACE("notch " + std::to_string(notch));
      ASSERT_EQ(Note->TopLine(), std::min(4 * notch, lastPage));
    }
    EXPECT_GE(Note->TopLine() + Note->VisibleRows(), count) << "the last line is in view";
    Wheel(WHEEL_DELTA);
    Wheel(WHEEL_DELTA);
    if (lastPage <= 8) {
      EXPECT_EQ(Note->TopLine(), 0);
    }
  }
}

}  // namespace

// A wrapped note long enough to need its vertical bar, on a real X server: every row ends left of
// the bar, so no letter is cut by it; the strip of text area next to the bar holds no text.
#include <string>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/win/WinApi.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class MemoWrappedNoteBarGui : public TX11GuiTest {};

TEST_F(MemoWrappedNoteBarGui, NoRowRunsUnderTheBar) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Белешка");
  form->SetBounds(40, 40, 460, 300);
  auto* memo = new TAdvMemo(form);
  memo->SetParent(form);
  memo->SetBounds(8, 8, 420, 240);
  memo->SetScrollBars(ssBoth);
  memo->SetWordWrap(wwRightMargin);
  memo->SetRightMargin(80);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  // The text comes after the memo is shown, as a paste does: its rows bring the bar. A word
  // longer than a row fills each row to the wrap width.
  String text;
  for (int i = 0; i < 30; ++i) text += u"Абвгде";
  String note = text;
  for (int i = 0; i < 5; ++i) note += u"\r\n" + text;
  memo->Lines()->SetTextFromString(note);
  PumpBriefly();
  TScrollBar* bar = memo->VScrollBar();
  ASSERT_TRUE(bar->Visible());

  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-wrapped-note-bar.png"));
  ASSERT_NE(shot, nullptr);
  const TPoint origin = form->ClientToScreen({0, 0});
  const TPoint barLeft = bar->ClientToScreen({0, 0});
  const TRect area = memo->TextArea();
  const TPoint areaTop = memo->ClientToScreen({area.Left, area.Top});
  const int top = areaTop.Y - origin.Y;
  const int bottom = top + memo->VisibleRows() * memo->LineHeight();
  const int right = barLeft.X - origin.X;
  // Text is drawn on the rows: the picture shows the note.
  EXPECT_GT(DarkPixels(shot, {areaTop.X - origin.X, top, right, bottom}), 100) << "the note is painted";
  // The half character width left of the bar holds no letter's stroke.
  EXPECT_EQ(DarkPixels(shot, {right - memo->CharWidth() / 2, top, right, bottom}), 0)
      << "a row's last letter runs under the bar";
  cairo_surface_destroy(shot);
}

}  // namespace

// The memo exchanging text with other X clients: a copy offered as text, RTF and HTML (read by
// xclip), Cyrillic text another client drags in landing at the pointer, and the memo's selection
// dragged out to another client as UTF-8.
#include <chrono>
#include <thread>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/memo/SqlTestStyler.h"
#include "tests/support/XdndPeer.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using testsupport::TXdndPeer;

class MemoExchangeGui : public TX11GuiTest {
 public:
  static void SetUpTestSuite() {
    // The peer and the pointer thread have connections of their own.
    InitThreads();
    TX11GuiTest::SetUpTestSuite();
  }
  void MakeMemo() {
    Application->CreateForm(Form);
    Form->SetCaption(u"Мемо");
    Form->SetBounds(40, 40, 460, 240);
    Memo = new TAdvMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(8, 8, 440, 220);
    Memo->SetSyntaxStyles(new TSqlTestStyler(Form));
    Memo->Lines()->SetTextFromString(u"-- Членови\r\nSELECT име FROM 'Скопје'");
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  }
  // The root point just right of a cell's left edge (a drop there takes that column).
  TPoint CellRoot(int column, int row) {
    const TRect r = Memo->CellRect(column, row);
    return RootPointOf(Form, Memo, {r.Left + 1, (r.Top + r.Bottom) / 2});
  }
  TForm* Form = nullptr;
  TAdvMemo* Memo = nullptr;
};

TEST_F(MemoExchangeGui, ACopyIsTextRtfAndHtmlForOtherPrograms) {
  MakeMemo();
  Memo->ClipboardFormats = TMemoClipboardFormats{cfText, cfRTF, cfHTML};
  Memo->SetSelection({3, 0}, {10, 1});
  Memo->CopyToClipboard();
  ASSERT_TRUE(PumpUntil([&] { return X11->OwnsClipboardSelection(); }));
  bool ok = false;
  EXPECT_EQ(RunClient({XclipPath, "-o", "-selection", "clipboard"}, "", ok), "Членови\r\nSELECT име");
  EXPECT_TRUE(ok);
  const std::string rtf = RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "text/rtf"}, "", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\u1063?"), std::string::npos) << "Cyrillic as \\u escapes: " << rtf;
  EXPECT_EQ(rtf.back(), '}') << "no terminating zero goes out";
  const std::string html = RunClient({XclipPath, "-o", "-selection", "clipboard", "-t", "text/html"}, "", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(html.rfind("<!DOCTYPE>", 0), 0u) << "the header stays behind: " << html;
  EXPECT_NE(html.find("Членови"), std::string::npos) << html;
  EXPECT_NE(html.find("<!--EndFragment-->"), std::string::npos) << html;
}

TEST_F(MemoExchangeGui, CyrillicDraggedInLandsAtThePointerAndTheSelectionGoesOutAsUtf8) {
  MakeMemo();
  Memo->SetOleDropTarget({odtText});
  TXdndPeer source(Server->DisplayName());
  const TPoint at = CellRoot(7, 1);
  source.Drag({{"UTF8_STRING", "ново "}}, {{at.X, at.Y}, {at.X + 1, at.Y}});
  ASSERT_TRUE(PumpUntil([&] { return source.Done(); }));
  PumpBriefly();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "SELECT ново име FROM 'Скопје'") << source.Outcome;

  // A browser's drag: HTML and its text. The text arrives, not the markup.
  TXdndPeer browser(Server->DisplayName());
  const TPoint start = CellRoot(0, 0);
  browser.Drag({{"text/html", "<meta charset=\"utf-8\"><b>Здраво</b> "}, {"UTF8_STRING", "Здраво "}},
               {{start.X, start.Y}, {start.X + 1, start.Y}});
  ASSERT_TRUE(PumpUntil([&] { return browser.Done(); }));
  PumpBriefly();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "Здраво -- Членови") << browser.Outcome;

  // The selection ("име") dragged to another client's window.
  Memo->OleDropSource = true;
  TXdndPeer target(Server->DisplayName());
  ASSERT_TRUE(target.ShowTarget(600, 320, 200, 150, {"UTF8_STRING"}));
  Memo->SetSelection({12, 1}, {15, 1});  // after the five characters dropped in
  ASSERT_EQ(UTF8Encode(Memo->SelText()), "име");
  const TPoint press = CellRoot(13, 1);
  std::thread hand([&] {
    Display* dpy = OpenDisplay(Server->DisplayName());
    if (!dpy) return;
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    FakeMotion(dpy, press.X, press.Y);
    FakeButton(dpy, 1, true);
    Sync(dpy);
    pause(400);
    for (int step = 1; step <= 6; ++step) {
      FakeMotion(dpy, press.X + step * 4, press.Y);
      Sync(dpy);
      pause(80);
    }
    for (int step = 0; step <= 4; ++step) {
      FakeMotion(dpy, 650 + step * 5, 350 + step * 5);
      Sync(dpy);
      pause(150);
    }
    FakeButton(dpy, 1, false);
    Sync(dpy);
    CloseDisplay(dpy);
  });
  const bool done = PumpUntil([&] { return target.Done(); });
  hand.join();
  ASSERT_TRUE(done);
  PumpBriefly();
  EXPECT_EQ(target.Received["UTF8_STRING"], "име");
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(Form), ScreenshotPath("memo-drag-exchange.png"));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
}

}  // namespace

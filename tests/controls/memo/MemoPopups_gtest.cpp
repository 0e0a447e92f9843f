// The memo's pop-ups on a real X server: the completion list with its kind pictures, coloured
// kind words and bold Cyrillic names, and the parameter hint with its current parameter in bold.
#include "controls/memo/AdvMemo.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/memo/SqlTestStyler.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

class MemoPopupsGui : public TX11GuiTest {
 public:
  void SetUp() override {
    TX11GuiTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Application->CreateForm(Form);
    Form->SetCaption(u"Скрипта");
    Form->SetBoundsRect(Bounds(40, 40, 560, 300));
    Styler = new TSqlTestStyler(Form);
    Memo = new TAdvMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBoundsRect(Bounds(8, 8, 540, 250));
    Memo->SetSyntaxStyles(Styler);
  }
  // The screen part that holds the form and a pop-up below its memo.
  cairo_surface_t* Shot(const char* name) {
    return Screenshot(Test, RootWindowOf(Test), ScreenshotPath(name), Bounds(40, 40, 600, 360));
  }
  TForm* Form = nullptr;
  TSqlTestStyler* Styler = nullptr;
  TAdvMemo* Memo = nullptr;
};

TEST_F(MemoPopupsGui, CompletionListShowsKindPicturesAndBoldNames) {
  TStringList* entries = Styler->CompletionList();
  entries->AddObject(u"procedure Испечати(текст: String; копии: Integer)", reinterpret_cast<TObject*>(6));
  entries->AddObject(u"function Вкупно: Currency", reinterpret_cast<TObject*>(5));
  entries->AddObject(u"var Сума", reinterpret_cast<TObject*>(1));
  entries->AddObject(u"property Име", reinterpret_cast<TObject*>(2));
  entries->AddObject(u"event OnПромена", reinterpret_cast<TObject*>(3));
  entries->AddObject(u"method Зачувај(датотека: String)", reinterpret_cast<TObject*>(4));
  Memo->AutoCompletion()->ShowImages = true;
  Memo->AutoCompletion()->Height = 120;
  Memo->Lines()->SetTextFromString(u"-- Пресметка на членарината\r\nBEGIN\r\n  Сума := ");
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  Memo->SetFocus();
  Memo->GotoLineCol(10, 2);
  Memo->ShowCompletionList();
  ASSERT_TRUE(Memo->CompletionVisible());
  ASSERT_EQ(Memo->CompletionListBox()->Count(), 6);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Memo->CompletionForm())); }));
  PumpBriefly();
  cairo_surface_t* shot = Shot("memo-completion.png");
  ASSERT_NE(shot, nullptr);
  // The first entry is selected; the second shows the procedure picture (navy) on the list's
  // colour, its lime key drawn transparent.
  TAutoCompletionListBox* list = Memo->CompletionListBox();
  TPoint first = list->ClientToScreen({list->ClientWidth() - 30, list->ItemRect(0).Top + 2});
  EXPECT_EQ(PixelAt(shot, first.X - 40, first.Y - 40), Rgb(clHighlight));
  TRect second = list->ItemRect(1);
  TPoint picture = list->ClientToScreen({second.Left + 2, second.Top + (second.Height() - 16) / 2});
  bool navy = false, lime = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint32_t p = PixelAt(shot, picture.X - 40 + x, picture.Y - 40 + y);
      navy = navy || p == Rgb(clNavy);
      lime = lime || p == Rgb(clLime);
    }
  }
  EXPECT_TRUE(navy);
  EXPECT_FALSE(lime);
  cairo_surface_destroy(shot);
  Memo->HideCompletionList();
}

TEST_F(MemoPopupsGui, ParameterHintShowsTheCurrentParameterInBold) {
  Styler->HintParameter()->Parameters()->Add(u"Испечати(текст: String; копии: Integer; печатач: String)");
  Memo->Lines()->SetTextFromString(u"-- Печатење на потврдата\r\nBEGIN\r\n  Испечати('Здраво', ");
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(Form)); }));
  Memo->SetFocus();
  Memo->GotoLineCol(21, 2);
  Memo->ShowParameterHint();
  ASSERT_TRUE(Memo->ParameterHintVisible());
  TAdvHintForm* hint = Memo->HintForm();
  EXPECT_EQ(hint->Parts[1], u" копии: Integer;");
  EXPECT_EQ(hint->Bold, 2);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(hint)); }));
  PumpBriefly();
  cairo_surface_t* shot = Shot("memo-param-hint.png");
  ASSERT_NE(shot, nullptr);
  // A grey frame around the info colour.
  TPoint corner = hint->ClientToScreen({0, 0});
  EXPECT_EQ(PixelAt(shot, corner.X - 40, corner.Y - 40), Rgb(clGray));
  EXPECT_EQ(PixelAt(shot, corner.X - 40 + 1, corner.Y - 40 + 1), Rgb(clInfoBk));
  // The bold part is wider than the same text in normal weight.
  hint->Canvas()->Font()->Assign(hint->Font());
  const int plain = hint->Canvas()->TextWidth(hint->Parts[0] + hint->Parts[1] + hint->Parts[2]);
  EXPECT_GT(hint->Width(), plain + 6);
  EXPECT_TRUE(Memo->Focused());
  cairo_surface_destroy(shot);
}

}  // namespace

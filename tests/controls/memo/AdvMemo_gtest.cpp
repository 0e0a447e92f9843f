// The memo on a real X server: the SQL styler over Cyrillic comments and strings with the gutter's
// marks and two collapsed regions; the plain look of the edit forms (no styler, Cyrillic
// paragraphs wrapped at 58); the built-in context menu with its pictures; and Cyrillic typed
// through the server's keyboard into the data-aware memo of a form laid out as the event edit
// form.
#include "controls/memo/AdvMemo.h"
#include "controls/memo/DBAdvMemo.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/controls/memo/SqlTestStyler.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;

// Fixture for tests that need a real X server. Its two helpers build the window each test works
// on, and the tests then pump messages until the X window is viewable before they look at pixels.
class MemoGui : public TX11GuiTest {
 public:
  // CreateForm fills the pointer it is given. The bounds are screen coordinates, and the tests
  // that photograph the root window repeat the same 40, 40 origin for their crop.
  TForm* MakeForm(const char16_t* caption, TRect bounds) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(caption);
    form->SetBoundsRect(bounds);
    return form;
  }
  // The form is both owner and parent: it frees the memo, and the bounds count from the form's
  // client area.
  TAdvMemo* MakeMemo(TForm* form, TRect bounds) {
    auto* memo = new TAdvMemo(form);
    memo->SetParent(form);
    memo->SetBoundsRect(bounds);
    return memo;
  }
};

const char* kSql =
    "-- Членови на здружението\r\n"
    "/* Список на членови\r\n"
    "   со нивните уплати */\r\n"
    "REGION Пребарување на членови\r\n"
    "SELECT ime, prezime FROM clenovi\r\n"
    "ENDREGION\r\n"
    "SELECT c.ime, 'Скопје' AS grad, 0x1F\r\n"
    "  FROM clenovi c\r\n"
    " WHERE c.iznos > 1500 AND c.grad = 'Охрид'\r\n"
    "BEGIN\r\n"
    "  UPDATE clenovi SET status = 1;\r\n"
    "  INSERT INTO log VALUES ('ажурирано', NULL);\r\n"
    "END\r\n"
    "BEGIN\r\n"
    "  ИЗБЕРИ * FROM uplati; -- кирилски клучен збор\r\n"
    "  SELECT 'It\\'s', \"Име\" FROM uplati WHERE godina = 2026\r\n"
    "END\r\n"
    "-- крај\r\n";

TEST_F(MemoGui, StyledMemoShowsColoursGutterMarksAndFoldedRegions) {
  TForm* form = MakeForm(u"Мемо", Bounds(40, 40, 720, 420));
  auto* styler = new TSqlTestStyler(form);
  TAdvMemo* memo = MakeMemo(form, Bounds(8, 8, 700, 375));
  // Text, styler and folding come first, because SetExpanded below names a region by its first
  // line and needs the regions to exist.
  memo->Lines()->SetTextFromString(S(kSql));
  memo->SetSyntaxStyles(styler);
  memo->CodeFolding()->SetEnabled(true);
  memo->SetRightMargin(58);
  memo->Gutter()->SetShowModified(true);
  memo->ActiveLineSettings()->SetShowActiveLineIndicator(true);
  // Two different states on neighbouring lines, both inside the first BEGIN block, which stays
  // open so that the gutter shows them.
  memo->SetModifiedState(10, 1);
  memo->SetModifiedState(11, 2);
  TLineProp* bookmark = memo->Document()->EnsureLineProp(6);
  bookmark->NumberedBookmark = true;
  bookmark->BookmarkNumber = 1;
  memo->Document()->EnsureLineProp(8)->Breakpoint = true;
  memo->SetExpanded(3, false);   // the REGION, shown by its caption
  memo->SetExpanded(13, false);  // the second BEGIN, shown with the three-dot box
  memo->GotoLineCol(4, 7);
  memo->SetActiveLine(7);
  memo->SetSelection({2, 10}, {10, 11});
  form->Show();
  // The X server maps a window asynchronously; a shot taken earlier could miss it or catch it
  // unpainted.
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  // Collapsed regions count too: the REGION and both BEGINs.
  EXPECT_EQ(memo->RegionCount(), 3);
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-styled.png"));
  ASSERT_NE(shot, nullptr);
  TRect area = memo->TextArea();
  // The breakpoint line's rest is red; the selection shows in SelBkColor.
  TRect cell = memo->CellRect(60, memo->LineToRow(8));
  EXPECT_EQ(PixelAt(shot, memo->Left() + cell.Left + 2, memo->Top() + cell.Top + 3), Rgb(clRed));
  TRect selected = memo->CellRect(5, memo->LineToRow(10));
  EXPECT_EQ(PixelAt(shot, memo->Left() + selected.Left + 1, memo->Top() + selected.Top + 1), Rgb(clNavy));
  EXPECT_GT(area.Left, memo->Gutter()->GutterWidth() + 16) << "the folding column";
  cairo_surface_destroy(shot);
}

TEST_F(MemoGui, PlainMemoLooksLikeTheEditForms) {
  TForm* form = MakeForm(u"Белешка", Bounds(40, 40, 640, 360));
  TAdvMemo* memo = MakeMemo(form, Bounds(8, 8, 620, 290));
  memo->SetRightMargin(58);
  memo->SetWordWrap(wwRightMargin);
  memo->Lines()->SetTextFromString(
      u"Здружението на пензионери од Битола ја одржа својата годишна собрание во салата на "
      u"домот на културата, каде членовите ги разгледаа извештаите за работата и финансиите.\r\n"
      u"\r\n"
      u"Членарината за наредната година останува непроменета, а уплатите се примаат секој "
      u"вторник и четврток од девет до дванаесет часот.\r\n"
      u"Ќе се организира и излет до Охрид за сите заинтересирани членови и нивните семејства.\r\n");
  // Twenty more lines push the text past the memo's height of 290 pixels, which the scroll bar
  // check below relies on.
  for (int i = 0; i < 20; ++i) memo->Lines()->Add(u"Ред " + S(std::to_string(i + 1)) + u": ѓ ж з ѕ и ј к л љ м н њ");
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  EXPECT_TRUE(memo->VScrollBar()->Visible());
  // Wrapping splits the document's own lines, not just their painting, so each stored line must
  // fit the margin.
  for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_LE(memo->Document()->LineLength(i), 58) << i;
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-plain.png"));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
}

TEST_F(MemoGui, ContextMenuShowsItsPictures) {
  TForm* form = MakeForm(u"Мени", Bounds(40, 40, 420, 300));
  TAdvMemo* memo = MakeMemo(form, Bounds(8, 8, 400, 280));
  memo->Lines()->SetTextFromString(u"Текст за копирање\r\nвтор ред");
  memo->SetSelection({0, 0}, {5, 0});
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  // WM_CONTEXTMENU carries screen coordinates, so the point is converted first.
  TPoint at = memo->ClientToScreen({120, 40});
  memo->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  ASSERT_NE(memo->BuiltInMenu(), nullptr);
  PumpBriefly();
  // The root window is shot, cropped to the form's rectangle, because a popup menu is not part of
  // the form's own window.
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test), ScreenshotPath("memo-context-menu.png"),
                                     Bounds(40, 40, 420, 300));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
  memo->BuiltInMenu()->CloseMenu();
}

TEST_F(MemoGui, AHoverHintNamesTheWordUnderThePointer) {
  TForm* form = MakeForm(u"Совет", Bounds(40, 40, 480, 260));
  TAdvMemo* memo = MakeMemo(form, Bounds(8, 8, 460, 240));
  memo->Lines()->SetTextFromString(u"Годишна членарина: 1500 денари\r\nуплата до крајот на март");
  memo->SetShowHint(true);
  memo->SetHint(u"Опис");
  // The handler always fills in the text, but only its show flag for this one word lets the hint
  // appear.
  memo->OnHintForWord = [](TObject*, int, int, const String& word, String& hint, bool& show) {
    show = word == u"членарина";
    hint = u"членарина: годишна уплата на секој член";
  };
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  PumpBriefly();
  TRect cell = memo->CellRect(10, 0);
  Application->ActivateHint(memo->ClientToScreen({cell.Left + 2, cell.Top + 4}));
  PumpBriefly();
  THintWindow* hint = Application->HintWindow();
  ASSERT_TRUE(hint && hint->Active());
  // The handler's text must have replaced the memo's general hint set above.
  EXPECT_EQ(UTF8Encode(hint->Caption()), "членарина: годишна уплата на секој член");
  TRect shown = hint->BoundsRect();
  // The crop is 40 pixels wider and taller than the form, to take in a hint that hangs over its
  // edge.
  cairo_surface_t* shot = Screenshot(Test, RootWindowOf(Test), ScreenshotPath("memo-hint.png"),
                                     Bounds(40, 40, 520, 300));
  ASSERT_NE(shot, nullptr);
  // The hint's background and its dark text, where the hint window stands.
  TRect inShot{shown.Left - 40, shown.Top - 40, shown.Right - 40, shown.Bottom - 40};
  EXPECT_EQ(PixelAt(shot, inShot.Left + 2, inShot.Top + 2), Rgb(clInfoBk));
  EXPECT_GT(DarkPixels(shot, inShot), 40) << "the text of the hint";
  cairo_surface_destroy(shot);
  Application->CancelHint();
}

TEST_F(MemoGui, CyrillicTypedOnTheServerArrivesInTheEditFormsMemo) {
  TScriptedDataSet data{nullptr, {{u"id", ftInteger}, {u"description", ftWideMemo}}};
  data.AddRow({TScriptedDataSet::Cell(int32_t{1}), TScriptedDataSet::Null()});
  TDataSource source{nullptr};
  source.SetDataSet(&data);
  TForm* form = MakeForm(u"Настан", Bounds(40, 40, 540, 420));
  auto* title = new TLabel(form);
  title->SetParent(form);
  title->SetCaption(u"Опис");
  title->SetBounds(20, 136, 200, 18);
  auto* memo = new TDBAdvMemo(form);
  memo->SetParent(form);
  memo->SetBounds(20, 156, 500, 220);
  memo->SetWordWrap(wwRightMargin);
  memo->SetRightMargin(58);
  memo->SetShowRightMargin(true);
  memo->SetDataField(u"description");
  memo->SetDataSource(&source);
  data.Open();
  data.Edit();
  data.FieldByName(u"description")->SetAsString(
      u"Годишното собрание на здружението ќе се одржи во големата сала на домот на културата.");
  data.Post();
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Viewable(XWindowOf(form)); }));
  memo->SetFocus();
  PumpBriefly();
  // The caret goes to the end of the text first, so that the typed lines follow the stored
  // paragraph.
  PressWith(XK_Control_L, XK_End);
  PressKeySym(XK_Return);
  for (KeySym sym : {XK_Cyrillic_ZE, XK_Cyrillic_de, XK_Cyrillic_er, XK_Cyrillic_a, XK_Cyrillic_ve,
                     XK_Cyrillic_o, XK_space, XK_Cyrillic_zhe, XK_Cyrillic_shcha, XK_Cyrillic_yu})
    PressKeySym(sym);
  PressKeySym(XK_Return);
  for (KeySym sym : {XK_Cyrillic_en, XK_Cyrillic_o, XK_Cyrillic_ve, XK_space, XK_Cyrillic_er,
                     XK_Cyrillic_ie, XK_Cyrillic_de, XK_period})
    PressKeySym(sym);
  // The paragraph has 85 characters and wraps at 58, yet line breaks are expected only where
  // Return was pressed: breaks made by wrapping must not appear in Text.
  const String expected =
      u"Годишното собрание на здружението ќе се одржи во големата сала на домот на културата."
      u"\r\nЗдраво жщю\r\nнов ред.";
  // Key presses travel through the server, so the text is awaited rather than compared at once.
  EXPECT_TRUE(PumpUntil([&] { return memo->Lines()->Text() == expected; }))
      << UTF8Encode(memo->Lines()->Text());
  PumpBriefly();
  cairo_surface_t* shot = Screenshot(Test, XWindowOf(form), ScreenshotPath("memo-edit-form.png"));
  ASSERT_NE(shot, nullptr);
  cairo_surface_destroy(shot);
  // Nothing called Edit since the earlier Post: the typing itself has to put the record into edit
  // state for this Post to store the text.
  data.Post();
  EXPECT_EQ(data.FieldByName(u"description")->AsString(), expected);
  // The data source and the data set are locals of this test, while the memo belongs to the form,
  // so it is detached before they are destroyed.
  memo->SetDataSource(nullptr);
}

}  // namespace

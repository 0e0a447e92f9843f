// The popup's header and footer: button layout and heights, button clicks and modal results,
// the size grip, rebuilding on a visibility change, and a drag that resizes the popup.
#include "platform/gdi/Colors.h"
#include "platform/gdi/DrawingLog.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/dropdown/DropDownTestSupport.h"

namespace {

using namespace dropdowntest;

// Fixture for the bar tests. A test sets up the header and footer settings first and calls Open
// afterwards, because the bars it inspects belong to the popup and are built from those settings.
// The two click handlers write their button's index into Events, which the tests compare as a
// whole ordered list.
class DropDownBars : public TDropDownTest {
 public:
  DropDownBars() {
    // A sender other than the drop-down puts a question mark in front of the entry, so "?header 1"
    // fails the comparison with "header 1" and the sender needs no assertion of its own.
    DropDown->OnDropDownHeaderButtonClick = [this](TObject* sender, int index) {
      Note(std::string(sender == DropDown ? "" : "?") + "header " + std::to_string(index));
    };
    DropDown->OnDropDownFooterButtonClick = [this](TObject* sender, int index) {
      Note(std::string(sender == DropDown ? "" : "?") + "footer " + std::to_string(index));
    };
    Log(DropDown);
  }
  THeaderButton* AddHeaderButton(const String& caption) {
    THeaderButton* b = DropDown->DropDownHeader()->Buttons()->Add();
    b->SetCaption(caption);
    return b;
  }
  TFooterButton* AddFooterButton(const String& caption, TModalResult result) {
    // The cast is unchecked: it relies on the footer's collection creating TFooterButton items,
    // the type that carries ModalResult here.
    auto* b = static_cast<TFooterButton*>(DropDown->DropDownFooter()->Buttons()->Add());
    b->SetCaption(caption);
    b->ModalResult = result;
    return b;
  }
  // Events is cleared last, so whatever focusing and opening recorded stays out of the expected
  // lists. A second Open in the same test also starts a fresh list.
  void Open() {
    Focus(DropDown);
    DropDown->OpenDropDown();
    Events.clear();
  }
  // The bar is looked up through the popup on each call instead of being kept, so a test that
  // triggers a rebuild still reads the popup's present bar. The popup must have been opened first.
  TAdvHeader* Header() { return DropDown->DropDownForm()->HeaderBar(); }
  TAdvFooter* Footer() { return DropDown->DropDownForm()->FooterBar(); }
};

TEST_F(DropDownBars, RightAlignedButtonsStartAtTheRightAndTouch) {
  for (const char16_t* caption : {u"Прво", u"Второ", u"Трето"}) AddHeaderButton(caption);
  Open();
  const TDbgList& buttons = Header()->ButtonList();
  ASSERT_EQ(buttons.Count(), 3);
  // Button 0 is the rightmost one, and each later button ends where the one before it begins. With
  // a bar 200 wide and buttons 50 wide, the right edges would be 198, 148 and 98.
  EXPECT_EQ(buttons.Items(0)->Left() + buttons.Items(0)->Width(), Header()->Width() - 2);
  EXPECT_EQ(buttons.Items(1)->Left() + buttons.Items(1)->Width(), buttons.Items(0)->Left());
  EXPECT_EQ(buttons.Items(2)->Left() + buttons.Items(2)->Width(), buttons.Items(1)->Left());
  EXPECT_THROW(buttons.Items(3), Exception);
}

TEST_F(DropDownBars, ATallButtonIsCutToTheBarsButtonArea) {
  AddHeaderButton(u"В")->Height = 40;
  DropDown->DropDownFooter()->Buttons()->Add()->Height = 40;
  Open();
  // Both buttons ask for 40 and are cut: to 17 in the header and 18 in the footer, whose button
  // area is one pixel higher.
  EXPECT_EQ(Header()->ButtonList().Items(0)->Height(), 22 - 2 - 3);
  EXPECT_EQ(Footer()->ButtonList().Items(0)->Height(), 22 - 2 - 2);
}

TEST_F(DropDownBars, ButtonClicksReportTheirIndexAndFooterResultsClose) {
  AddHeaderButton(u"Х0");
  AddHeaderButton(u"Х1");
  AddFooterButton(u"Во ред", mrOk);
  AddFooterButton(u"Откажи", mrCancel);
  AddFooterButton(u"Пак", mrRetry);
  Open();
  // Clicks are queued as script steps and take effect in RunScript, so each expectation has to
  // follow its own RunScript call.
  Script().Then([this] { Click(Header()->ButtonList().Items(1)); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown()) << "a header button never closes the popup";
  TAdvButton* retry = Footer()->ButtonList().Items(2);
  Script().Then([this, retry] { Click(retry); });
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown()) << "retry closes nothing";
  Script().Then([this] { Click(Footer()->ButtonList().Items(1)); });
  RunScript();
  EXPECT_FALSE(DropDown->DroppedDown());
  // The four entries come from three footer and header clicks plus one closing. Retry reports
  // index 2 with no closing before it, while Cancel closes first, with dropup(1) for a cancelled
  // popup, and then reports index 1.
  EXPECT_EQ(Events, (std::vector<std::string>{"header 1", "footer 2", "dropup(1)", "footer 1"}));

  Open();
  Script().Then([this] { Click(Footer()->ButtonList().Items(0)); });
  RunScript();
  EXPECT_EQ(Events, (std::vector<std::string>{"dropup(0)", "footer 0"}))
      << "the popup closes first, then the click is reported";
}

// The mouse is pressed on a bar and dragged over the list. If the bar holds the mouse, the list
// sees no moves until the release; if it does not, the list counts them.
TEST_F(DropDownBars, OnlyTheFooterHoldsTheMouseWhileAButtonIsDown) {
  Open();
  ASSERT_TRUE(Header()->Visible());
  ASSERT_TRUE(Footer()->Visible());
  TListBox* list = DropDown->List;
  int listMoves = 0;
  list->OnMouseMove = [&listMoves](TObject*, TShiftState, int, int) { ++listMoves; };
  const TPoint overList = list->ClientToScreen({list->Width() / 2, list->Height() / 2});
  struct TCase {
    TControl* Bar;
    bool Holds;
  };
  const TCase cases[] = {{Header(), false}, {Footer(), true}};
  for (const TCase& c : cases) {
    // One counter serves both cases, so the header's moves must be dropped before the footer is
    // tried.
    listMoves = 0;
    // The press lands near the left end, away from the footer's grip on the right. No buttons were
    // added, so the bar itself receives it.
    const TPoint press = c.Bar->ClientToScreen({4, c.Bar->Height() / 2});
    Script().Then([press, overList] {
      InjectMouseMove(press);
      InjectMouseButton(TMouseButtonId::Left, true, press);
      InjectMouseMove(overList);
      InjectMouseMove({overList.X + 3, overList.Y + 3});
      InjectMouseButton(TMouseButtonId::Left, false, {overList.X + 3, overList.Y + 3});
    });
    RunScript();
    EXPECT_EQ(listMoves > 0, !c.Holds) << (c.Bar == Header() ? "header" : "footer");
  }
}

TEST_F(DropDownBars, EnterOnAFocusedFooterButtonClosesWithoutReportingAClick) {
  AddFooterButton(u"Во ред", mrOk);
  Open();
  TAdvButton* ok = Footer()->ButtonList().Items(0);
  // SendMessage returns only after the button has handled the key, so the result can be checked at
  // once without a script. The key goes straight to the button's window, bypassing the focus.
  SendMessage(ok->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(Events, (std::vector<std::string>{"dropup(0)"}));
}

TEST_F(DropDownBars, WithoutSizingTheFooterHasNoGripAndKeepsTwoPixelsRight) {
  DropDown->DropDownSizeable = false;
  Open();
  ASSERT_NE(Footer(), nullptr);
  EXPECT_FALSE(Footer()->GripActive());
  // Without a grip the button area ends 2 pixels from the right edge; with one it ends 14 pixels
  // from it, as the grip drag test expects.
  EXPECT_EQ(Footer()->ButtonArea().Right, Footer()->ClientWidth() - 2);
  const TRect before = PopupRect();
  const TPoint corner = Footer()->ClientToScreen({Footer()->Width() - 3, Footer()->Height() - 3});
  Script().Then([corner] {
    InjectMouseMove(corner);
    InjectMouseButton(TMouseButtonId::Left, true, corner);
    InjectMouseMove({corner.X + 40, corner.Y + 30});
    InjectMouseButton(TMouseButtonId::Left, false, {corner.X + 40, corner.Y + 30});
  });
  RunScript();
  EXPECT_EQ(PopupRect(), before) << "a press in the corner does nothing";
}

TEST_F(DropDownBars, AGripDragResizesThePopupReachesSizingAndIsKeptForTheNextOpening) {
  Open();
  ASSERT_TRUE(Footer()->GripActive());
  EXPECT_EQ(Footer()->ButtonArea().Right, Footer()->ClientWidth() - 14);
  const TRect before = PopupRect();
  const TPoint grip = Footer()->ClientToScreen({Footer()->Width() - 4, Footer()->Height() - 4});
  const TPoint to{grip.X + 60, grip.Y + 40};
  Script().Then([grip, to] {
    InjectMouseMove(grip);
    InjectMouseButton(TMouseButtonId::Left, true, grip);
    // The drag takes two moves, so at least two sizing steps are expected below. The popup must
    // grow by the pointer's total travel of 60 by 40, not by the sum of both offsets, 90 by 60.
    InjectMouseMove({grip.X + 30, grip.Y + 20});
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(PopupRect().Width(), before.Width() + 60);
  EXPECT_EQ(PopupRect().Height(), before.Height() + 40);
  EXPECT_GE(DropDown->SizingCount, 2) << "every step of the drag reaches the drop-down";
  DropDown->CloseDropDown(false);
  // The popup is reopened directly, with no setting touched in between, so the larger size can
  // only come from what the drag left behind.
  DropDown->OpenDropDown();
  EXPECT_EQ(PopupRect().Width(), before.Width() + 60);
  EXPECT_EQ(PopupRect().Height(), before.Height() + 40);
}

TEST_F(DropDownBars, TheSizingLoopHoldsThePopupsMinimumSize) {
  Open();
  const TPoint grip = Footer()->ClientToScreen({Footer()->Width() - 4, Footer()->Height() - 4});
  // The target lies 500 pixels up and left of the grip, far beyond what the popup can shrink by,
  // so the final size is the lower limit of 80 by 50.
  const TPoint to{grip.X - 500, grip.Y - 500};
  Script().Then([grip, to] {
    InjectMouseMove(grip);
    InjectMouseButton(TMouseButtonId::Left, true, grip);
    InjectMouseMove(to);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(PopupRect().Width(), 80);
  EXPECT_EQ(PopupRect().Height(), 50);
}

TEST_F(DropDownBars, ColoursWaitForTheNextOpeningButVisibilityRebuildsAtOnce) {
  Open();
  ASSERT_NE(Header(), nullptr);
  DropDown->DropDownHeader()->Color = clRed;
  EXPECT_NE(Header()->Appearance()->Color, clRed);
  DropDown->DropDownHeader()->SetVisible(false);
  // Hiding keeps the bar reachable through the popup: Header() must still return an object here,
  // only an invisible one.
  EXPECT_FALSE(Header()->Visible());
  EXPECT_EQ(Header()->Appearance()->Color, clRed) << "the rebuild took the new colour too";
  DropDown->DropDownHeader()->SetVisible(true);
  EXPECT_TRUE(Header()->Visible());
}

TEST_F(DropDownBars, AppearancesCopyOnlyTheirOwnKind) {
  DropDown->DropDownHeader()->Caption = u"Наслов";
  TFooterAppearance footer(nullptr);
  footer.Assign(DropDown->DropDownHeader());
  EXPECT_TRUE(footer.Caption.empty()) << "a header's settings are ignored by a footer";
  THeaderAppearance header(nullptr);
  header.Assign(DropDown->DropDownHeader());
  EXPECT_EQ(header.Caption, u"Наслов");
  TAdvButtonAppearance look;
  // Unlike the footer, which silently ignores a header's settings, a button appearance refuses the
  // foreign type with an exception.
  EXPECT_THROW(look.Assign(&header), EConvertError);
}

// Alt with a caption's accelerator clicks that bar button as the mouse would: a footer button
// closes the popup by its result and reports its index; a header button only reports.
struct TAcceleratorCase {
  const char* Name;
  uint16_t Key;
  // Applies to the OK button alone; the other buttons stay enabled in every case.
  bool OkEnabled;
  bool StaysOpen;
  // The complete list in order, so an empty one demands that nothing was reported at all.
  std::vector<std::string> Events;
};

// WithParamInterface adds the parameter to the existing fixture, which keeps its helpers and
// handlers.
class DropDownBarAccelerators : public DropDownBars,
                                public ::testing::WithParamInterface<TAcceleratorCase> {};

TEST_P(DropDownBarAccelerators, AltWithTheAcceleratorClicksTheButton) {
  const TAcceleratorCase& c = GetParam();
  AddHeaderButton(u"&Помош");
  // The second header button carries the mark for H, so the expected "header 1" also proves that
  // the index is that of the matching button and not simply the first.
  AddHeaderButton(u"&Help");
  AddFooterButton(u"&OK", mrOk)->SetEnabled(c.OkEnabled);
  AddFooterButton(u"&Cancel", mrCancel);
  AddFooterButton(u"Retr&y", mrRetry);
  Open();
  PressWith(VK_MENU, c.Key);
  EXPECT_EQ(DropDown->DroppedDown(), c.StaysOpen);
  EXPECT_EQ(Events, c.Events);
}

// The K case is chosen because "&OK" contains that letter without marking it: only the letter
// after the ampersand counts. In the same way "Retr&y" answers to Y, its last letter.
const TAcceleratorCase kAccelerators[] = {
    {"OkClosesAndReports", 'O', true, false, {"dropup(0)", "footer 0"}},
    {"CancelClosesCancelled", 'C', true, false, {"dropup(1)", "footer 1"}},
    {"RetryOnlyReports", 'Y', true, true, {"footer 2"}},
    {"AHeaderButtonOnlyReports", 'H', true, true, {"header 1"}},
    {"ADisabledButtonIgnoresIt", 'O', false, true, {}},
    {"ALetterNoCaptionMarksDoesNothing", 'K', true, true, {}},
};

// Name becomes part of the test's name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DropDownBarAccelerators, ::testing::ValuesIn(kAccelerators),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Painting, as recorded on a drawing log --------------------------------------------------------

class DropDownBarPainting : public DropDownBars {
 public:
  // What a bar paints itself (its buttons are windows of their own and paint apart).
  TDrawingLog PaintOf(TWinControl* bar) {
    // WM_PAINT is sent with the recording dc as its WPARAM, so the bar draws into the log instead
    // of its window. The dc was given the log's address and is deleted before the log is returned.
    TDrawingLog log;
    HDC dc = CreateRecordingDC(bar->Width(), bar->Height(), &log);
    bar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    return log;
  }
  // Gathers calls of several names in the order they were drawn, which separate lookups by single
  // names would lose.
  static std::vector<TDrawingCall> Named(const TDrawingLog& log,
                                         std::initializer_list<const char*> names) {
    std::vector<TDrawingCall> calls;
    for (const TDrawingCall& call : log.Calls())
      for (const char* name : names)
        if (call.Name == name) calls.push_back(call);
    return calls;
  }
  // Measuring calls are included as well; a caller interested in drawn text has to filter out
  // those flagged DT_CALCRECT.
  static std::vector<TDrawingCall> Texts(const TDrawingLog& log) {
    return Named(log, {"DrawText", "TextOut", "ExtTextOut"});
  }
};

// Inside a popup that draws its own frame a header draws only its bottom line and the light
// inner rectangle; its caption stops 2 pixels left of the last button.
TEST_F(DropDownBarPainting, AHeaderInAFramedPopupDrawsItsBottomLineAndInnerFrame) {
  DropDown->DropDownBorderWidth = 1;
  DropDown->DropDownBorderColor = clBlack;
  DropDown->DropDownHeader()->BorderColor = clNavy;
  DropDown->DropDownHeader()->Caption = u"Наслов што е доволно долг да стигне до копчињата";
  for (const char16_t* caption : {u"Прво", u"Второ", u"Трето"}) AddHeaderButton(caption);
  Open();
  TAdvHeader* header = Header();
  const int w = header->ClientWidth(), h = header->ClientHeight();
  const TDrawingLog log = PaintOf(header);
  const std::vector<TDrawingCall> lines = log.Named("LineTo");
  ASSERT_EQ(lines.size(), 1u) << log.Dump();
  EXPECT_EQ(lines[0].Args, (std::vector<int32_t>{0, h - 1, w, h - 1}));
  EXPECT_EQ(lines[0].PenColor, ColorToRGB(clNavy));
  EXPECT_TRUE(log.Named("Polyline").empty())
      << "the popup's frame stands for the other sides\n" << log.Dump();
  const std::vector<TDrawingCall> frames = log.Named("Rectangle");
  ASSERT_EQ(frames.size(), 1u);
  // Rectangle leaves out its right and bottom edges, so this one stops just above the bottom line.
  // With h at 22 it covers rows 0 to 20 and the line lies on row 21.
  EXPECT_EQ(frames[0].ArgRect(), (TRect{0, 0, w, h - 1}));
  EXPECT_EQ(frames[0].PenColor, ColorToRGB(AdvDropDown::BlendColor(clNavy, clWhite, 20)));
  EXPECT_EQ(frames[0].BrushColor, CLR_INVALID) << "an unfilled rectangle";

  std::vector<TDrawingCall> texts;
  for (const TDrawingCall& call : Texts(log))
    if (!(call.Flags & DT_CALCRECT)) texts.push_back(call);
  ASSERT_FALSE(texts.empty()) << log.Dump();
  // Button 2 is the leftmost of the three, since they are laid out from the right, so the caption
  // has to end before it.
  const int captionEnd = header->ButtonList().Items(2)->Left() - 2;
  for (const TDrawingCall& text : texts) {
    SCOPED_TRACE(UTF8Encode(text.Text));
    EXPECT_GE(text.Args[0], 1);
    EXPECT_LE(text.Args[0], captionEnd);
    // Only DrawText has a layout rectangle to check; the other text calls are held by their start
    // position and, where present, their clip box.
    if (text.Name == "DrawText") {
      EXPECT_LE(text.ArgRect().Right, captionEnd);
    }
    if (text.Clipped) {
      EXPECT_LE(text.ClipBox.Right, captionEnd);
    }
  }
}

// Without the popup's frame the header draws its other three sides too; a footer's frame is
// its top line and the three sides below it.
TEST_F(DropDownBarPainting, WithoutThePopupsFrameTheBarsDrawTheirOtherSides) {
  DropDown->DropDownBorderWidth = 0;
  Open();
  const int w = Header()->ClientWidth(), h = Header()->ClientHeight();
  const TDrawingLog header = PaintOf(Header());
  ASSERT_EQ(header.Named("Polyline").size(), 1u) << header.Dump();
  // The arguments are x and y pairs: up the left side, along the top and down the right side. The
  // footer's polyline below runs the opposite way, down, along the bottom and up.
  EXPECT_EQ(header.Named("Polyline")[0].Args,
            (std::vector<int32_t>{0, h - 1, 0, 0, w, 0, w, h - 1}));
  const int fw = Footer()->ClientWidth(), fh = Footer()->ClientHeight();
  const TDrawingLog footer = PaintOf(Footer());
  ASSERT_EQ(footer.Named("LineTo").size(), 1u);
  EXPECT_EQ(footer.Named("LineTo")[0].Args, (std::vector<int32_t>{0, 0, fw, 0}));
  ASSERT_EQ(footer.Named("Polyline").size(), 1u);
  EXPECT_EQ(footer.Named("Polyline")[0].Args,
            (std::vector<int32_t>{0, 0, 0, fh, fw, fh, fw, 0}));
  ASSERT_EQ(footer.Named("Rectangle").size(), 1u);
  // The inner rectangle starts at row 1 because the footer's top line occupies row 0.
  EXPECT_EQ(footer.Named("Rectangle")[0].ArgRect(), (TRect{0, 1, fw, fh}));
}

// The grip: six white 2 x 2 dots in a staircase at the bottom right, and the same six in the
// frame colour one pixel up and left.
TEST_F(DropDownBarPainting, TheFootersGripIsTwoStaircasesOfDots) {
  DropDown->DropDownFooter()->BorderColor = clMaroon;
  Open();
  const int w = Footer()->ClientWidth(), h = Footer()->ClientHeight();
  const int left = w - 1 - 16;
  std::vector<TRect> white, dark;
  for (const TDrawingCall& fill : PaintOf(Footer()).Named("FillRect")) {
    const TRect r = fill.ArgRect();
    // Size separates the dots from the footer's background fills, which go through FillRect too.
    if (r.Width() != 2 || r.Height() != 2) continue;
    if (fill.BrushColor == ColorToRGB(clWhite)) white.push_back(r);
    if (fill.BrushColor == ColorToRGB(clMaroon)) dark.push_back(r);
  }
  auto dot = [&](int x, int y) { return TRect{left + x, y, left + x + 2, y + 2}; };
  // The comparison includes drawing order: the bottom row of three from left to right, then two,
  // then one, 4 pixels apart. With w at 200, left is 183 and the rightmost dots start at x 196.
  EXPECT_EQ(white, (std::vector<TRect>{dot(5, h - 4), dot(9, h - 4), dot(13, h - 4),
                                       dot(9, h - 8), dot(13, h - 8), dot(13, h - 12)}));
  EXPECT_EQ(dark, (std::vector<TRect>{dot(4, h - 5), dot(8, h - 5), dot(12, h - 5),
                                      dot(8, h - 9), dot(12, h - 9), dot(12, h - 13)}));
}

// A background handler paints the bar alone: no fill, frame, caption or grip of the bar's own.
TEST_F(DropDownBarPainting, ABackgroundHandlerTakesOverTheWholeBar) {
  DropDown->DropDownHeader()->Caption = u"Наслов";
  std::vector<TRect> handed;
  auto handler = [&](TObject*, TCanvas* canvas, TRect r) {
    handed.push_back(r);
    canvas->Brush()->SetColor(clYellow);
    canvas->FillRect(r);
  };
  DropDown->OnDrawHeader = handler;
  DropDown->OnDrawFooter = handler;
  Open();
  for (TWinControl* bar : {static_cast<TWinControl*>(Header()), static_cast<TWinControl*>(Footer())}) {
    // Opening may already have called the handler, and the header's pass did, so the list is
    // emptied to count this bar's paint alone.
    handed.clear();
    const TDrawingLog log = PaintOf(bar);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], bar->ClientRect());
    EXPECT_EQ(Named(log, {"LineTo", "Polyline", "Rectangle", "DrawText", "TextOut", "ExtTextOut"})
                  .size(),
              0u)
        << log.Dump();
    const std::vector<TDrawingCall> fills = log.Named("FillRect");
    ASSERT_EQ(fills.size(), 1u) << "the handler's fill alone: no background, no grip";
    EXPECT_EQ(fills[0].BrushColor, ColorToRGB(clYellow));
  }
}

// The popup's background: a left-to-right gradient inside the frame, then a frame whose pen is
// as wide as the border, its rectangle moved in by half the width at the top left.
TEST_F(DropDownBarPainting, ThePopupPaintsItsBackgroundInsideItsFrame) {
  DropDown->DropDownBorderWidth = 3;
  DropDown->DropDownBorderColor = clNavy;
  DropDown->SetDropDownColor(clWhite);
  DropDown->DropDownColorTo = clSilver;
  Open();
  TDropDownForm* popup = DropDown->DropDownForm();
  const TRect client = popup->ClientRect();
  auto paint = [&] {
    TDrawingLog log;
    HDC dc = CreateRecordingDC(popup->Width(), popup->Height(), &log);
    TCanvas canvas;
    canvas.SetHandle(dc);
    popup->PaintBackground(&canvas);
    // The canvas lets go of the dc before it is deleted, so it never holds a dead handle.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
    return log;
  };
  TDrawingLog log = paint();
  const std::vector<TDrawingCall> fills = log.Named("FillRect");
  ASSERT_GT(fills.size(), 2u) << "gradient bands";
  EXPECT_EQ(fills.front().ArgRect().Left, 3);
  EXPECT_EQ(fills.front().BrushColor, ColorToRGB(clWhite));
  EXPECT_EQ(fills.back().ArgRect().Right, client.Right - 3);
  // The last of the stepped bands is one step short of the end colour.
  const COLORREF last = fills.back().BrushColor;
  // Checks the three 8-bit colour channels in turn against silver's 0xC0, with a tolerance of 2
  // for the missing last step.
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>((last >> shift) & 0xFF), 0xC0, 2) << std::hex << last;
  for (const TDrawingCall& fill : fills) {
    EXPECT_EQ(fill.ArgRect().Top, 3);
    EXPECT_EQ(fill.ArgRect().Bottom, client.Bottom - 3);
  }
  const std::vector<TDrawingCall> frames = log.Named("Rectangle");
  ASSERT_EQ(frames.size(), 1u);
  // Half of the border width 3 is 1 in whole numbers, hence the corner at 1, 1, while the gradient
  // bands keep the full 3 pixels from each edge.
  EXPECT_EQ(frames[0].ArgRect(), (TRect{1, 1, client.Right, client.Bottom}));
  EXPECT_EQ(frames[0].PenColor, ColorToRGB(clNavy));

  // The popup is still open here, so this also shows that PaintBackground reads the colour and
  // border width as they are at each call.
  DropDown->SetDropDownColor(clNone);
  DropDown->DropDownBorderWidth = 0;
  log = paint();
  EXPECT_TRUE(log.Calls().empty()) << "no colour, no frame: nothing painted\n" << log.Dump();
}

}  // namespace

// The rich-text cell editor through real keys on the headless session: loading a cell's RTF,
// storing the typed text back as RTF, growing the row while typing, and the keys it hands back to
// the grid; the hidden converter's requested size.
#include <string>
#include <vector>

#include "controls/grid/editing/EditLink.h"
#include "controls/grid/editing/RichEdit.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/RichEdit.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

String RtfOf(const String& plain) {
  return UTF8ToString(WriteRtf(TRichDocument::FromPlainText(plain, TRichCharFormat{})));
}

String PlainOf(const String& rtf) {
  return ReadRtf(UTF8Encode(rtf), TRichCharFormat{}).PlainText();
}

class RichEditTest : public TAdvGridTest {
 public:
  RichEditTest() {
    Fill(4, 6);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->OnGetEditorType = [](TObject*, int, int, TEditorType& type) {
      type = TEditorType::edRichEdit;
    };
    Grid->SetCells(1, 1, RtfOf(u"Охрид"));
    Grid->SetFocus();
  }
  ~RichEditTest() override {
    Grid->OnGetEditorType = nullptr;
    Grid->OnEndRowSize = nullptr;
  }
  void Run(std::function<void()> step) {
    Script().Then(std::move(step));
    RunScript();
    Check();
  }
  void Press(uint16_t key) {
    Run([key] { Key(key); });
  }
  TAdvRichEdit* Open(int col, int row) {
    Grid->FocusCell(col, row);
    Press(VK_F2);
    TAdvRichEdit* editor = Grid->GetRichEditEditor();
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->Focused());
    return editor;
  }
  bool EditorOpen() {
    return Grid->GetRichEditEditor()->Visible() && Grid->EditState().EditActive();
  }
};

TEST_F(RichEditTest, TheEditorLoadsTheCellAndStoresTheTypedTextAsRtf) {
  TAdvRichEdit* editor = Open(1, 1);
  EXPECT_EQ(editor->Document().PlainText(), u"Охрид");
  EXPECT_EQ(Grid->EditState().ActiveEditorControl, editor);
  EXPECT_EQ(editor->BorderStyle(), bsNone);
  EXPECT_FALSE(editor->HideSelection());
  // Over the cell, with a two-pixel margin inside.
  const TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(editor->Left(), cell.Left);
  EXPECT_EQ(editor->Top(), cell.Top);
  TRect format;
  editor->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(format, (TRect{2, 2, cell.Right - cell.Left - 2, cell.Bottom - cell.Top - 2}));

  Run([] {
    Key(VK_END);
    Type(u" и Битола");
  });
  // The focus going back to the grid ends the edit and takes the rich text back.
  Run([this] { Grid->SetFocus(); });
  EXPECT_FALSE(EditorOpen());
  EXPECT_FALSE(editor->Enabled());
  EXPECT_TRUE(IsRtf(UTF8Encode(Grid->Cells(1, 1))));
  EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), u"Охрид и Битола");
}

// The application's OnGetEditorProp sees the grid's edit link, as for every other editor that
// takes one, and runs before the cell is loaded so it may still set the editor up.
TEST_F(RichEditTest, TheEditorPropertiesHandlerSeesTheGridsLinkBeforeTheCellIsLoaded) {
  TEditLink link(nullptr);
  Grid->SetEditLink(&link);
  TEditLink* seen = nullptr;
  String loadedWhenAsked = u"not asked";
  Grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink* given) {
    seen = given;
    loadedWhenAsked = Grid->GetRichEditEditor()->Document().PlainText();
  };
  Open(1, 1);
  Grid->OnGetEditorProp = nullptr;
  Grid->SetEditLink(nullptr);
  EXPECT_EQ(seen, &link);
  EXPECT_EQ(loadedWhenAsked, u"");
}

TEST_F(RichEditTest, PlainTextInARichCellKeepsItsBreaksBackslashesAndBraces) {
  const String texts[] = {u"a\r\nb", u"C:\\temp\\new", u"{x} \\par y", u"{\\b"};
  for (const String& text : texts) {
    SCOPED_TRACE(UTF8Encode(text));
    Grid->SetCells(1, 1, text);
    // The hidden converter that paints and measures the cell.
    Grid->CellToRich(1, 1, Grid->GetRichEdit());
    EXPECT_EQ(Grid->GetRichEdit()->Document().PlainText(), text);
    // The editor shows it whole, and storing it back keeps every character.
    TAdvRichEdit* editor = Open(1, 1);
    EXPECT_EQ(editor->Document().PlainText(), text);
    Run([] {
      Key(VK_END);
      Type(u"!");
    });
    Run([this] { Grid->SetFocus(); });
    EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), text + u"!");
  }
}

// The character typed on a rich cell not being edited opens the editor and arrives whole, also
// one outside the basic plane, which comes as two halves.
TEST_F(RichEditTest, TheCharacterThatOpensTheEditorArrivesWhole) {
  const String typed[] = {u"ж", u"\U0001F600"};
  int row = 2;
  for (const String& text : typed) {
    SCOPED_TRACE(UTF8Encode(text));
    Grid->SetCells(1, row, u"");
    Grid->FocusCell(1, row);
    for (char16_t ch : text) Script().Then([ch] { InjectChar(ch); });
    RunScript();
    Check();
    ASSERT_TRUE(EditorOpen());
    EXPECT_EQ(UTF8Encode(Grid->GetRichEditEditor()->Document().PlainText()), UTF8Encode(text));
    Run([this] { Grid->SetFocus(); });
    EXPECT_EQ(UTF8Encode(PlainOf(Grid->Cells(1, row))), UTF8Encode(text));
    ++row;
  }
}

TEST_F(RichEditTest, LoadingTheCellReportsNoSelectionChange) {
  int reported = 0;
  Grid->OnRichEditSelectionChange = [&](TObject*) { ++reported; };
  Grid->SetCells(1, 1, RtfOf(u"Охрид и Битола"));
  Grid->Navigation()->SetEditSelectAll(true);
  Open(1, 1);
  EXPECT_EQ(reported, 0);
  Run([] { Key(VK_HOME); });
  EXPECT_GT(reported, 0) << "the notices come once the edit runs";
  Grid->OnRichEditSelectionChange = nullptr;
  Run([this] { Grid->SetFocus(); });
}

TEST_F(RichEditTest, NewParagraphsGrowTheRowUntilTheCellWouldPassTheGridsBottom) {
  Grid->SizeWhileTyping()->SetHeight(true);
  int grown = 0;
  Grid->OnEndRowSize = [&](TObject*, int row) {
    EXPECT_EQ(row, 1);
    ++grown;
  };
  const int startHeight = Grid->RowHeights(1);
  TAdvRichEdit* editor = Open(1, 1);
  EXPECT_EQ(Grid->RowHeights(1), startHeight) << "loading the cell grows nothing";
  int last = startHeight;
  int lastEditor = editor->Height();
  int grownBeforeLastLines = 0;
  for (int line = 0; line < 40; ++line) {
    if (line == 35) grownBeforeLastLines = grown;
    Run([] {
      Key(VK_END);
      Key(VK_RETURN);
      Type(u"ред");
    });
    const int height = Grid->RowHeights(1);
    EXPECT_GE(height, last) << "the row never shrinks while typing";
    if (height > last) {
      EXPECT_EQ(editor->Height(), height - 1);
      EXPECT_LE(Grid->CellRect(1, 1).Top + height - 5, Grid->Height());
    }
    last = height;
    lastEditor = editor->Height();
  }
  EXPECT_GT(last, startHeight);
  EXPECT_GT(grown, 0);
  // Forty lines do not fit: the growth stopped short of the grid's bottom edge (a row grows to
  // h + 10 only while the cell's top + h + 5 stays inside), with the last lines growing nothing.
  EXPECT_LT(Grid->CellRect(1, 1).Top + last, Grid->Height() + 5);
  EXPECT_EQ(grown, grownBeforeLastLines);
  EXPECT_EQ(lastEditor, editor->Height());
  EXPECT_TRUE(EditorOpen());
}

TEST_F(RichEditTest, DownLeavesForTheNextRowOnlyWithoutWordWrapAndMultilineCells) {
  struct TCase {
    const char* Name;
    bool WordWrap;
    bool Multiline;
    bool Leaves;
  };
  const TCase cases[] = {
      {"neither: Down goes to the grid", false, false, true},
      {"word wrap: Down stays in the text", true, false, false},
      {"multi-line cells: Down stays in the text", false, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetWordWrap(c.WordWrap);
    Grid->Multilinecells = c.Multiline;
    Grid->SetCells(1, 1, RtfOf(u"прв\rвтор"));
    Open(1, 1);
    Run([] { Key(VK_HOME); });
    Press(VK_DOWN);
    if (c.Leaves) {
      EXPECT_FALSE(EditorOpen());
      EXPECT_EQ(Grid->Row(), 2);
      EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), u"прв\r\nвтор");
    } else {
      EXPECT_TRUE(EditorOpen());
      EXPECT_EQ(Grid->Row(), 1);
      Run([this] { Grid->SetFocus(); });
    }
  }
}

TEST_F(RichEditTest, TabIsATabCharacterWithoutGoTabsAndMovesOnWithIt) {
  Open(1, 1);
  Run([] {
    Key(VK_HOME);
    Key(VK_TAB);
  });
  EXPECT_TRUE(EditorOpen());
  EXPECT_EQ(Grid->GetRichEditEditor()->Document().PlainText(), u"\tОхрид");
  Run([this] { Grid->SetFocus(); });
  EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), u"\tОхрид");

  Grid->SetOptions(Grid->Options() << goTabs);
  Grid->SetCells(1, 1, RtfOf(u"Охрид"));
  Open(1, 1);
  Press(VK_TAB);
  EXPECT_EQ((TPoint{Grid->Col(), Grid->Row()}), (TPoint{2, 1}));
  EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), u"Охрид");
  EXPECT_EQ(Grid->EditState().ActiveEditorControl, Grid->GetRichEditEditor())
      << "the next cell has its editor open";
  EXPECT_TRUE(EditorOpen());
  Run([this] { Grid->SetFocus(); });
}

TEST_F(RichEditTest, TheHiddenConverterKeepsTheSizeItsContentAsksFor) {
  auto* converter = dynamic_cast<TAdvRichEdit*>(Grid->GetRichEdit());
  ASSERT_NE(converter, nullptr);
  Grid->SetCells(2, 2, RtfOf(u"една\rдве\rтри"));
  Grid->CellToRich(2, 2, converter);
  converter->RequestSize();
  const int threeLines = converter->ReqHeight();
  EXPECT_GT(threeLines, 0);
  EXPECT_GT(converter->ReqWidth(), 0);
  Grid->SetCells(2, 2, RtfOf(u"една"));
  Grid->CellToRich(2, 2, converter);
  converter->RequestSize();
  EXPECT_LT(converter->ReqHeight(), threeLines);
  EXPECT_FALSE(converter->Showing());
}


// The rich edits among the grid's children.
std::vector<TAdvRichEdit*> RichChildren(TZozIvozedOrer* grid) {
  std::vector<TAdvRichEdit*> found;
  for (int i = 0; i < grid->ControlCount(); ++i)
    if (auto* rich = dynamic_cast<TAdvRichEdit*>(grid->Controls(i))) found.push_back(rich);
  return found;
}

TEST_F(RichEditTest, PaintingMakesOnlyTheHiddenConverterAndMeasuringAndEditingShareIt) {
  ASSERT_TRUE(RichChildren(Grid).empty()) << "nothing made before a rich-text cell is painted";
  Grid->SetCells(2, 2, RtfOf(u"една\rдве\rтри"));
  Run([this] {
    Grid->Invalidate();
    Grid->Update();
  });
  const std::vector<TAdvRichEdit*> painted = RichChildren(Grid);
  ASSERT_EQ(painted.size(), 1u) << "painting made the converter alone";
  TRichEdit* converter = Grid->GetRichEdit();
  EXPECT_EQ(converter, painted[0]);
  // Never in the way: hidden, no size, no border, and transparent to the mouse.
  EXPECT_FALSE(converter->Visible());
  EXPECT_EQ(converter->Parent(), Grid);
  EXPECT_EQ(converter->BoundsRect(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(converter->BorderStyle(), bsNone);
  ASSERT_TRUE(converter->HandleAllocated());
  EXPECT_NE(GetWindowLongPtr(converter->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  const int threeLines = Grid->GetCellTextExtent(2, 2, true).cy;

  // An edit makes the visible editor once, beside the same converter.
  TAdvRichEdit* editor = Open(1, 1);
  EXPECT_NE(static_cast<TRichEdit*>(editor), converter);
  Run([] {
    Key(VK_END);
    Type(u" и Струга");
  });
  Run([this] { Grid->SetFocus(); });
  EXPECT_EQ(PlainOf(Grid->Cells(1, 1)), u"Охрид и Струга");
  Open(1, 1);
  Run([this] { Grid->SetFocus(); });
  EXPECT_EQ(RichChildren(Grid).size(), 2u);
  EXPECT_EQ(Grid->GetRichEdit(), converter);
  EXPECT_EQ(Grid->GetRichEditEditor(), editor);
  // The converter still measures after the edits: one line is lower than three.
  Grid->SetCells(2, 2, RtfOf(u"една"));
  const int oneLine = Grid->GetCellTextExtent(2, 2, true).cy;
  EXPECT_GT(oneLine, 0);
  EXPECT_LT(oneLine, threeLines);
}

TEST_F(RichEditTest, TheEditorsSelectionMovesAreReportedWithTheGridAsSender) {
  std::vector<TObject*> senders;
  Grid->OnRichEditSelectionChange = [&](TObject* sender) { senders.push_back(sender); };
  Open(1, 1);
  senders.clear();
  Run([] { Key(VK_HOME); });
  Run([] { Key(VK_RIGHT); });
  EXPECT_FALSE(senders.empty());
  for (TObject* sender : senders) EXPECT_EQ(sender, Grid);
  Grid->OnRichEditSelectionChange = nullptr;
  Run([this] { Grid->SetFocus(); });
}

}  // namespace
}  // namespace advgridtest

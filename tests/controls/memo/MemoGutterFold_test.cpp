// The gutter (numbers at intervals, leading zeros, marks, markers and continuation rows, seen
// through a recording canvas), its colour schemes, and code folding: the regions found for
// each kind of definition, collapsing, captions and rows.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipbrd.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoGutter : public TMemoViewTest {
 public:
  MemoGutter() {
    Memo->OnGutterDraw = [this](TObject* sender, TCanvas* canvas, int n, TRect r) {
      SetDrawingLog(canvas->Handle(), &GutterLog);
      Rows.push_back(n);
      Memo->DefaultGutterDraw(sender, canvas, n, r);
    };
  }
  void PaintGutter() {
    Show();
    GutterLog.Clear();
    Rows.clear();
    PaintLog();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const TDrawingCall& c : GutterLog.Calls())
      if (c.Name.find("TextOut") != std::string::npos) out.push_back(UTF8Encode(c.Text));
    return out;
  }
  const TDrawingCall* First(const std::string& name) const {
    for (const TDrawingCall& c : GutterLog.Calls())
      if (c.Name == name) return &c;
    return nullptr;
  }
  TDrawingLog GutterLog;
  std::vector<int> Rows;
};

TEST_F(MemoGutter, NumbersAtIntervalsWithTicksBetweenAndTheCaretLinesNumber) {
  SetLines(16);
  Memo->Gutter()->SetLineNumberAt(5);
  Memo->GotoLineCol(0, 7);
  PaintGutter();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"5", "8", "10", "15"}));
  int ticks = 0;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Name == "LineTo") ++ticks;
  EXPECT_EQ(ticks, 16 - 4) << "a tick for every row without its number";
  Memo->Gutter()->SetLineNumberAt(0);
  EXPECT_EQ(Memo->Gutter()->LineNumberAt(), 5) << "only values above 0";
  Memo->Gutter()->SetGutterMargin(10);
  EXPECT_EQ(Memo->Gutter()->GutterMargin(), 45);
}

TEST_F(MemoGutter, LeadingZerosSuffixAndTheXOfLongNumbers) {
  SetLines(8);
  Memo->Gutter()->SetShowLeadingZeros(true);
  Memo->Gutter()->SetNumberSuffix(u":");
  PaintGutter();
  ASSERT_GE(Texts().size(), 7u);
  EXPECT_EQ(Texts()[6], "0007:");
  Memo->Gutter()->SetShowLeadingZeros(false);
  Memo->Gutter()->SetNumberSuffix(u"");
  Memo->Gutter()->SetLineNumberStart(12340);
  PaintGutter();
  const TDrawingCall* five = nullptr;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Text == u"12340") five = &c;
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Args[0], Memo->Gutter()->GutterWidth() - Memo->Gutter()->GutterMargin()) << "no shift for 5 digits";
}

TEST_F(MemoGutter, AMarkerMovesTheBookmarkAndArrowSixteenPixelsRight) {
  SetLines(5);
  TLineProp* prop = Memo->Document()->EnsureLineProp(2);
  prop->NumberedBookmark = true;
  prop->BookmarkNumber = -1;
  Memo->ActiveLineSettings()->SetShowActiveLineIndicator(true);
  Memo->SetActiveLine(2);
  PaintGutter();
  const TDrawingCall* glyph = First("TransparentBlt");
  const TDrawingCall* arrow = First("Polygon");
  ASSERT_NE(glyph, nullptr) << GutterLog.Dump();
  ASSERT_NE(arrow, nullptr);
  int glyphX = glyph->Args[0], arrowX = arrow->Args[0];
  std::vector<std::string> numbers = Texts();
  TAdvMarker* marker = Memo->MarkerList()->Markers()->Add();
  marker->LineNumber = 2;
  PaintGutter();
  ASSERT_NE(First("TransparentBlt"), nullptr);
  EXPECT_EQ(First("TransparentBlt")->Args[0], glyphX + 16);
  EXPECT_EQ(First("Polygon")->Args[0], arrowX + 16);
  EXPECT_EQ(Texts(), numbers) << "the numbers stay";
}

// Markers stay with their lines whoever edits the text: the program or the user's own keys move
// them with their text and drop the one whose line went. The marker and search events are
// published for programs that assign them; the memo never fires them.
TEST_F(MemoGutter, MarkersFollowTheirLinesThroughTheUsersOwnEdits) {
  SetLines(6);
  FocusMemo();
  int fired = 0;
  Memo->OnMarkerAdded = [&](int, const String&) { ++fired; };
  Memo->OnMarkerRemoved = [&](int) { ++fired; };
  Memo->OnTextFound = [&](TObject*, int, int) { ++fired; };
  TAdvMarkers* markers = Memo->MarkerList()->Markers();
  for (int line : {1, 3, 4}) markers->Add()->LineNumber = line;

  Memo->GotoLineCol(0, 3);
  PressKey(VK_BACK);
  ASSERT_EQ(markers->Count(), 3) << "the user joined line 3 to the one above: its marker went up";
  EXPECT_EQ(markers->Items(0)->LineNumber, 1);
  EXPECT_EQ(markers->Items(1)->LineNumber, 2);
  EXPECT_EQ(markers->Items(2)->LineNumber, 3) << "the one below moved up with the user's edit";

  Memo->GotoLineCol(0, 0);
  PressKey(VK_RETURN);
  EXPECT_EQ(markers->Items(0)->LineNumber, 2) << "a line typed above moves them down";
  EXPECT_EQ(markers->Items(2)->LineNumber, 4);
  EXPECT_EQ(fired, 0);
}

// Deleting a line takes its own marker; the marker of the line below moves up onto the line that
// now holds its text. The last line and the only line too. Each marker carries its line's text,
// so that a marker left on its neighbour's text shows even where the line numbers add up.
TEST_F(MemoGutter, DeletingALineTakesItsOwnMarkerAndMovesTheNextOne) {
  struct TCase {
    const char* Name;
    int Lines;
    int Deleted;
    std::vector<int> Marked, Left;
  } cases[] = {
      {"a line inside", 6, 2, {1, 2, 3, 5}, {1, 2, 4}},
      {"the first line", 3, 0, {0, 1}, {0}},
      {"the last line", 4, 3, {2, 3}, {2}},
      {"the only line", 1, 0, {0}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetLines(c.Lines);
    TAdvMarkers* markers = Memo->MarkerList()->Markers();
    markers->Clear();
    std::vector<std::string> kept;
    for (int line : c.Marked) {
      TAdvMarker* marker = markers->Add();
      marker->LineNumber = line;
      marker->Text = Memo->Lines()->Strings(line);
      if (line != c.Deleted) kept.push_back(UTF8Encode(marker->Text));
    }
    Memo->Lines()->Delete(c.Deleted);
    std::vector<int> left;
    std::vector<std::string> survivors;
    for (int i = 0; i < markers->Count(); ++i) {
      const TAdvMarker* marker = markers->Items(i);
      left.push_back(marker->LineNumber);
      survivors.push_back(UTF8Encode(marker->Text));
      ASSERT_LT(marker->LineNumber, Memo->Lines()->Count());
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(marker->LineNumber)), UTF8Encode(marker->Text))
          << "the marker of \"" << UTF8Encode(marker->Text) << "\" is on line " << marker->LineNumber;
    }
    std::sort(left.begin(), left.end());
    std::sort(survivors.begin(), survivors.end());
    EXPECT_EQ(left, c.Left);
    EXPECT_EQ(survivors, kept) << "the deleted line's marker went, and only that one";
  }
}

// A line break typed at the start of a marked line moves the line's text down, and its marker
// with it; the blank line left above carries none. Typed inside or at the end of the line, the
// text's start stays, and so does the marker.
TEST_F(MemoGutter, EnterKeepsEachMarkerOnItsLinesText) {
  struct TCase {
    const char* Name;
    int Column;
    const char* Text;
  } cases[] = {
      {"at the start", 0, "a\r\n\r\nb\r\nc"},
      {"at the end", 1, "a\r\nb\r\n\r\nc"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("a\r\nb\r\nc");
    FocusMemo();
    TAdvMarkers* markers = Memo->MarkerList()->Markers();
    markers->Clear();
    for (int line : {1, 2}) {
      TAdvMarker* marker = markers->Add();
      marker->LineNumber = line;
      marker->Text = Memo->Lines()->Strings(line);
    }
    Memo->GotoLineCol(c.Column, 1);
    PressKey(VK_RETURN);
    ASSERT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text);
    ASSERT_EQ(markers->Count(), 2);
    for (int i = 0; i < markers->Count(); ++i) {
      const TAdvMarker* marker = markers->Items(i);
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(marker->LineNumber)), UTF8Encode(marker->Text))
          << "the marker of \"" << UTF8Encode(marker->Text) << "\" is on line " << marker->LineNumber;
    }
    EXPECT_FALSE(Memo->MarkerList()->MarkerAt(c.Column == 0 ? 1 : 2)) << "the new blank line has none";
  }
}

TEST_F(MemoGutter, ContinuationRowsGetNoNumberAndTakeNone) {
  Memo->SetRightMargin(10);
  Memo->SetWordWrap(wwRightMargin);
  SetText("one\r\naaaa bbbb cccc\r\nthree");
  ASSERT_EQ(Memo->Lines()->Count(), 4);
  PaintGutter();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2", "3"}));
}

// The caret on a wrapped paragraph's later row gives the paragraph its number, as on its first.
TEST_F(MemoGutter, TheCaretOnAWrappedParagraphsLaterRowShowsItsNumber) {
  for (bool folding : {false, true}) {
    SCOPED_TRACE(folding ? "folding" : "no folding");
    Memo->SetRightMargin(10);
    Memo->SetWordWrap(wwRightMargin);
    Memo->CodeFolding()->SetEnabled(folding);
    Memo->Gutter()->SetLineNumberAt(5);
    SetText("one\r\naaaa bbbb cccc\r\nthree");
    ASSERT_EQ(Memo->Lines()->Count(), 4);
    for (int row : {1, 2}) {
      Memo->GotoLineCol(1, row);
      PaintGutter();
      EXPECT_EQ(Texts(), (std::vector<std::string>{"2"})) << "caret on row " << row;
    }
  }
}

// Folding on or off, a wrapped paragraph is one number and the arrow stands on the active
// line's first row.
TEST_F(MemoGutter, ContinuationRowsTakeNoNumberAndKeepTheArrowWithFoldingOnOrOff) {
  for (bool folding : {false, true}) {
    Memo->SetRightMargin(10);
    Memo->SetWordWrap(wwRightMargin);
    Memo->CodeFolding()->SetEnabled(folding);
    SetText("one\r\naaaa bbbb cccc\r\nthree");
    ASSERT_EQ(Memo->Lines()->Count(), 4);
    Memo->ActiveLineSettings()->SetShowActiveLineIndicator(true);
    Memo->SetActiveLine(3);  // the row of "three", the third paragraph
    PaintGutter();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2", "3"})) << "folding " << folding;
    const TDrawingCall* arrow = First("Polygon");
    ASSERT_NE(arrow, nullptr) << "folding " << folding;
    const TDrawingCall* three = nullptr;
    for (const TDrawingCall& c : GutterLog.Calls())
      if (c.Name.find("TextOut") != std::string::npos && UTF8Encode(c.Text) == "3") three = &c;
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(arrow->Args[1] - 7, three->Args[1]) << "the arrow beside the number 3, folding " << folding;
  }
}

TEST_F(MemoGutter, ModifiedBarsBreakpointsAndLineMarksAreDrawnForTheirLines) {
  SetLines(4);
  Memo->Gutter()->SetShowModified(true);
  Memo->SetModifiedState(1, 1);
  Memo->SetModifiedState(2, 2);
  Memo->Document()->EnsureLineProp(3)->Breakpoint = true;
  Memo->Document()->EnsureLineProp(0)->LineMark = true;
  PaintGutter();
  std::vector<TColor> bars;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Name == "FillRect" && c.ArgRect().Width() == 4) bars.push_back(static_cast<TColor>(c.BrushColor));
  EXPECT_EQ(bars, (std::vector<TColor>{clYellow, clLime}));
  std::vector<COLORREF> ellipses;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Name == "Ellipse") ellipses.push_back(c.BrushColor);
  EXPECT_EQ(ellipses, (std::vector<COLORREF>{ColorToRGB(clBlue), ColorToRGB(clRed)}));
  Memo->ClearLineMarks();
  PaintGutter();
  int after = 0;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Name == "FillRect" && c.ArgRect().Width() == 4) ++after;
  EXPECT_EQ(after, 0);
}

// A save turns the lines changed since the last one from modified to saved, and the memo shows
// it at once: the next paint of what is invalid draws the saved colour.
TEST_F(MemoGutter, SavingRepaintsTheModifiedBarsAsSaved) {
  SetLines(3);
  Memo->Gutter()->SetShowModified(true);
  Memo->SetModifiedState(1, 1);
  PaintGutter();
  TRect update;
  ASSERT_FALSE(GetUpdateRect(Memo->Handle(), &update, false));
  TMemoryStream stream;
  Memo->Lines()->SaveToStream(&stream);
  EXPECT_TRUE(GetUpdateRect(Memo->Handle(), &update, false)) << "invalidated by the save";
  GutterLog.Clear();
  PaintLog(nullptr, false);
  std::vector<TColor> bars;
  for (const TDrawingCall& c : GutterLog.Calls())
    if (c.Name == "FillRect" && c.ArgRect().Width() == 4) bars.push_back(static_cast<TColor>(c.BrushColor));
  EXPECT_EQ(bars, std::vector<TColor>{clLime});
}

TEST_F(MemoGutter, StylePresetsAndColourTonesRecolourTheGutter) {
  struct Case {
    int preset;
    TColor from, to, border;
  } cases[] = {
      {0, 0xFCE1CB, 0xE0A57D, 0x962D00}, {1, 0xECE2E1, 0xB39698, 0x947C7C}, {2, 0xCFF0EA, 0x8CC0B1, 0x588060},
      {3, clWhite, 0xCCD4D8, clGray},    {4, 0xFFEFE3, 0xFFD2AF, 0xFFD2AF}, {5, 0xF2F1F0, 0xC9C2BD, 0x5C534C},
      {6, clBtnFace, clBtnFace, clBlack}, {7, 0xA8C0C0, 0xF5F9FA, 0x962D00}, {9, 0xF8F7F6, 0xE8E0DB, 0x74706F},
      {10, 0xFDF8F1, 0xFCEFD5, 0xFDDE99}, {11, 0xFCDBC1, 0xFCEBDC, 0xCEA27D}, {12, clBtnFace, clBtnFace, clGray},
      {13, 0xFDF6EF, 0xF0DAC7, 0xC7B29F}, {14, clWhite, 0xEDE5E0, 0xD2CDC8}, {15, 0xBFBFBF, 0x919191, 0x6D6D6D},
  };
  for (const Case& c : cases) {
    Memo->SetComponentStyle(static_cast<TStylePreset>(c.preset));
    EXPECT_EQ(Memo->Gutter()->GutterColor(), c.from) << c.preset;
    EXPECT_EQ(Memo->Gutter()->GutterColorTo(), c.to) << c.preset;
    EXPECT_EQ(Memo->BorderColor(), c.border) << c.preset;
    EXPECT_EQ(Memo->Gutter()->BorderColor(), c.border) << c.preset;
  }
  // 8 and values beyond 15 only give the gutter the memo's border colour back.
  Memo->Gutter()->SetBorderColor(clRed);
  for (int preset : {8, 19}) {
    Memo->SetComponentStyle(static_cast<TStylePreset>(preset));
    EXPECT_EQ(Memo->Gutter()->GutterColor(), static_cast<TColor>(0xBFBFBF)) << preset;
    EXPECT_EQ(Memo->Gutter()->BorderColor(), static_cast<TColor>(0x6D6D6D)) << preset;
  }

  // The tones the memo reads: background (1st), text (3rd), selection (7th), selection text (9th).
  TColorTones tones{};
  TColor* fifteen = &tones.Normal.Color;
  for (int i = 0; i < 15; ++i) fifteen[i] = static_cast<TColor>(0x010101 * (i + 1));
  Memo->SetColorTones(tones);
  EXPECT_EQ(Memo->Color(), static_cast<TColor>(0x010101));
  EXPECT_EQ(Memo->Font()->Color(), static_cast<TColor>(0x030303));
  EXPECT_EQ(Memo->Gutter()->GutterColor(), static_cast<TColor>(0x070707));
  EXPECT_EQ(Memo->Gutter()->GutterColorTo(), static_cast<TColor>(0x070707));
  EXPECT_EQ(Memo->Gutter()->BorderColor(), static_cast<TColor>(0x070707));
  EXPECT_EQ(Memo->Gutter()->LineNumberTextColor(), static_cast<TColor>(0x090909));

  Memo->SetAutoThemeAdapt(true);
  EXPECT_EQ(Memo->Gutter()->GutterColor(), clWhite) << "no visual style here";
  EXPECT_EQ(Memo->Gutter()->GutterColorTo(), clBtnFace);
}

// --- folding

class MemoFold : public TMemoViewTest {
 public:
  MemoFold() : Pascal(new TAdvCustomMemoStyler(Form)) {
    TElementStyle* symbols = Pascal->ElementStyles()->Add();
    symbols->SetStyleType(stSymbol);
    symbols->SetSymbols(u"();=");
    Pascal->BlockCommentStart = u"{";
    Pascal->BlockCommentEnd = u"}";
    Pascal->LineComment = u"//";
  }
  TRegionDefinition* Define(const char16_t* id, const char16_t* start, const char16_t* end, TRegionType type) {
    TRegionDefinition* d = Pascal->RegionDefinitions()->Add();
    d->SetIdentifier(id);
    d->SetRegionStart(start);
    d->SetRegionEnd(end);
    d->RegionType = type;
    return d;
  }
  // "S" region start, "R" in a region, a digit the regions that end there, "." none.
  std::string Marks() {
    Memo->SetSyntaxStyles(Pascal);
    Memo->CodeFolding()->SetEnabled(true);
    Memo->RegionCount();  // a fold query finds the regions of the text as it stands
    std::string out;
    for (int i = 0; i < Memo->Lines()->Count(); ++i) {
      TLineProp* p = Memo->Lines()->GetLineProp(i);
      std::string m;
      if (p && p->IsRegionStart) m += "S";
      if (p && p->InRegion) m += "R";
      if (p && p->RegionEndCount) m += std::to_string(p->RegionEndCount);
      out += (i ? " " : "") + (m.empty() ? std::string(".") : m);
    }
    return out;
  }
  // The text loaded with its regions checked, the memo focused and the region on line 1
  // collapsed: where the edits around a fold start (callers wrap it in ASSERT_NO_FATAL_FAILURE).
  void CollapseLineOne(const std::string& text, const char* marks) {
    SetText(text);
    ASSERT_EQ(Marks(), marks);
    FocusMemo();
    Memo->SetExpanded(1, false);
  }
  TAdvCustomMemoStyler* Pascal;
};

TEST_F(MemoFold, EachKindOfDefinitionFindsItsRegions) {
  struct Case {
    const char* name;
    std::vector<std::tuple<const char16_t*, const char16_t*, const char16_t*, TRegionType>> defs;
    const char* text;
    const char* marks;
  } cases[] = {
      {"a heading opens, the inner pair only nests",
       {{u"procedure", u"begin", u"end", rtClosed}},
       "procedure P;\r\nbegin\r\n  if a then begin\r\n  end;\r\nend;\r\nx",
       "S R R R R1 ."},
      {"an identifier equal to its start opens on its own line",
       {{u"begin", u"begin", u"end", rtClosed}},
       "x\r\nbegin\r\n  y\r\nend\r\nz",
       ". S R R1 ."},
      {"ignored pairs are matched but never fold",
       {{u"begin", u"begin", u"end", rtClosed}, {u"case", u"case", u"end", rtIgnore}},
       "begin\r\n  case x of\r\n  end;\r\nend",
       "S R R R1"},
      {"open regions end before the next one, the last at the end",
       {{u"section", u"", u"", rtOpen}},
       "section a\r\nx\r\nsection b\r\ny\r\nz",
       "S R1 S R R1"},
      {"a file region runs to the last line",
       {{u"unit", u"", u"", rtFile}},
       "unit U;\r\nx\r\ny",
       "S R R1"},
      {"a region ending on its own line is not marked",
       {{u"begin", u"begin", u"end", rtClosed}},
       "begin end\r\nx",
       ". ."},
      {"words in comments do not count",
       {{u"begin", u"begin", u"end", rtClosed}},
       "begin\r\n{ end }\r\n// end\r\nend",
       "S R R R1"},
      {"Cyrillic region words fold in any case",
       {{u"почеток", u"почеток", u"крај", rtClosed}},
       "ПОЧЕТОК\r\n  x\r\nКрај",
       "S R R1"},
  };
  for (const Case& c : cases) {
    Pascal->RegionDefinitions()->Clear();
    for (auto& [id, start, end, type] : c.defs) Define(id, start, end, type);
    SetText(c.text);
    EXPECT_EQ(Marks(), c.marks) << c.name;
  }
}

TEST_F(MemoFold, ACommentsCloserIsCutWhole) {
  // Cutting only the closer's first character would leave "/END", which is no region word.
  Pascal->BlockCommentStart = u"/*";
  Pascal->BlockCommentEnd = u"*/";
  Define(u"begin", u"begin", u"end", rtClosed);
  SetText("begin\r\n/* a note\r\n*/end\r\nx");
  EXPECT_EQ(Marks(), "S R R1 .");
}

TEST_F(MemoFold, CollapsingHidesRowsAndSurvivesReanalysis) {
  Define(u"begin", u"begin", u"end", rtClosed);
  SetText("a\r\nbegin\r\n  b\r\n  c\r\nend\r\nd\r\ne");
  ASSERT_EQ(Marks(), ". S R R R1 . .");
  Show();
  Memo->GotoLineCol(1, 3);
  Memo->SetExpanded(1, false);
  EXPECT_EQ(Memo->CurY(), 1) << "the caret leaves the hidden lines";
  EXPECT_EQ(Memo->LineToRow(5), 2);
  EXPECT_EQ(Memo->LineToRow(3), 1) << "a hidden line maps to its region's row";
  EXPECT_EQ(Memo->RowToLine(3), 6);
  EXPECT_EQ(Memo->NextShownLine(1), 5);
  Memo->AnalyseRegions();
  EXPECT_FALSE(Memo->Expanded(1)) << "collapsed before, collapsed after";
  Memo->ToggleExpanded(1);
  EXPECT_TRUE(Memo->Expanded(1));
  EXPECT_EQ(Memo->LineToRow(5), 5);
  Memo->CodeFolding()->SetEnabled(false);
  EXPECT_EQ(Memo->TextArea().Left, 45 + 4 - 1) << "no folding column";
}

// A column left of a line's start is the end of the line shown above it, which past a collapsed
// region is the region's header. A click just right of a collapsed header (on its fold mark)
// puts the caret at the header's end without padding it; a click further right pads as anywhere.
TEST_F(MemoFold, TheCaretGoesOverACollapsedRegionAndItsFoldMarkTakesNoPadding) {
  Define(u"begin", u"begin", u"end", rtClosed);
  ASSERT_NO_FATAL_FAILURE(CollapseLineOne("a\r\nbegin\r\n  b\r\n  c\r\nend\r\nd\r\ne", ". S R R R1 . ."));
  Memo->GotoLineCol(0, 5);
  Memo->SetCurX(-1);
  EXPECT_EQ(Memo->CurY(), 1) << "the header, not the hidden line above";
  EXPECT_EQ(Memo->CurX(), 5);
  Memo->GotoLineCol(0, 0);
  // A point just right of a cell's left edge is that column's boundary.
  auto clickColumn = [&](int column) {
    const TRect cell = Memo->CellRect(column, 1);
    ClickAt(Memo->ClientToScreen({cell.Left + 1, (cell.Top + cell.Bottom) / 2}));
  };
  for (int column : {6, 10}) {
    SCOPED_TRACE(column);
    clickColumn(column);
    Application->ProcessMessages();
    EXPECT_EQ(Memo->CurY(), 1);
    EXPECT_EQ(Memo->CurX(), 5);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "begin");
  }
  clickColumn(11);
  Application->ProcessMessages();
  EXPECT_EQ(Memo->CurX(), 11);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "begin") << "past the mark a click stands in virtual space";
}

TEST_F(MemoFold, ACaptionReplacesACollapsedLineOnlyWithShowComments) {
  TRegionDefinition* d = Define(u"region", u"region", u"endregion", rtClosed);
  SetText("  region Members of the club }\r\nx\r\nendregion");
  ASSERT_EQ(Marks(), "S R R1");
  Memo->SetExpanded(0, false);
  EXPECT_EQ(UTF8Encode(Memo->CollapsedCaption(0)), "") << "without ShowComments";
  d->ShowComments = true;
  EXPECT_EQ(UTF8Encode(Memo->CollapsedCaption(0)), "  [Members of the club]");
  Memo->SetExpanded(0, true);
  EXPECT_EQ(UTF8Encode(Memo->CollapsedCaption(0)), "  [Members of the club]") << "asked of the line alone";
}

// The regions follow the text without being asked: after a load, typing and a deleted line.
TEST_F(MemoFold, RegionsFollowLoadsTypingAndDeletedLines) {
  Define(u"begin", u"begin", u"end", rtClosed);
  SetText("a\r\nb");
  Memo->SetSyntaxStyles(Pascal);
  Memo->CodeFolding()->SetEnabled(true);
  FocusMemo();
  const int plainLeft = Memo->TextArea().Left;
  EXPECT_EQ(Memo->RegionCount(), 0);

  SetText("a\r\nbegin\r\n  b\r\nend\r\nc\r\nd");
  EXPECT_EQ(Memo->RegionCount(), 1) << "after a load";
  EXPECT_EQ(Memo->TextArea().Left, plainLeft + 16) << "the folding column appears";

  SetText("x\r\n  y\r\nz");
  ASSERT_EQ(Memo->RegionCount(), 0);
  Memo->GotoLineCol(0, 0);
  TypeText("begin ");
  Memo->GotoLineCol(0, 2);
  TypeText("end ");
  EXPECT_EQ(Memo->RegionCount(), 1) << "after typing";
  EXPECT_TRUE(Memo->IsRegionStart(0));

  // The END line goes: its region goes with it, and collapsing hides nothing.
  SetText("a\r\nbegin\r\n  b\r\nend\r\nc\r\nd");
  ASSERT_TRUE(Memo->IsRegionStart(1));
  Memo->Lines()->Delete(3);
  EXPECT_EQ(Memo->RegionCount(), 0);
  Memo->SetExpanded(1, false);
  EXPECT_EQ(Memo->LineToRow(4), 4) << "d stays in view";
  EXPECT_EQ(Memo->TextArea().Left, plainLeft) << "no regions, no folding column";

  // A deleted line break takes the END word onto the line above.
  SetText("begin\r\n  b\r\nend\r\nc");
  ASSERT_EQ(Memo->RegionCount(), 1);
  Memo->GotoLineCol(0, 2);
  PressKey(VK_BACK);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(1)), "  bend");
  EXPECT_EQ(Memo->RegionCount(), 0);
}

// The two probes of the regions following the text, on a plain memo and on one wrapping a long
// line: a region typed is found when the caret next leaves the line (the keys and their paints
// before that leave the regions alone), and a deleted line break takes its region at once.
TEST_F(MemoFold, TypedRegionsAreFoundAtTheNextCaretLineChangeAndADeletedBreakTakesOneAtOnce) {
  Define(u"begin", u"begin", u"end", rtClosed);
  Memo->SetSyntaxStyles(Pascal);
  Memo->CodeFolding()->SetEnabled(true);
  FocusMemo();
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped at 12" : "no wrap");
    Memo->SetWordWrap(wrapped ? wwRightMargin : wwNone);
    Memo->SetRightMargin(12);
    const std::string middle = wrapped ? "  y and a line long enough to wrap" : "  y";

    SetText("x\r\n" + middle + "\r\nz");
    const int last = Memo->Lines()->Count() - 1;
    ASSERT_EQ(Memo->RegionCount(), 0);
    ASSERT_EQ(last > 2, wrapped);
    Memo->GotoLineCol(0, 0);
    TypeText("begin ");
    Memo->GotoLineCol(0, last);
    TypeText("end ");
    PaintLog();
    EXPECT_TRUE(Memo->FoldRescanPending()) << "the keys and their paint leave the regions";
    EXPECT_FALSE(Memo->IsRegionStart(0));
    PressKey(VK_UP);
    EXPECT_FALSE(Memo->FoldRescanPending());
    EXPECT_TRUE(Memo->IsRegionStart(0)) << "found when the caret left the line";
    EXPECT_EQ(Memo->RegionEnd(0), last);
    EXPECT_EQ(Memo->RegionCount(), 1);

    // Typed and not yet looked at: a program asking is answered from the text as it stands.
    Memo->GotoLineCol(0, last);
    PressKey(VK_HOME);
    TypeText("x");
    EXPECT_EQ(Memo->RegionCount(), 0) << "xend closes nothing";

    SetText("begin\r\n" + middle + "\r\nend\r\nc");
    const int endLine = Memo->Lines()->Count() - 2;
    ASSERT_EQ(Memo->RegionCount(), 1);
    Memo->GotoLineCol(0, endLine);
    PressKey(VK_BACK);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "begin\r\n" + middle + "end\r\nc");
    PaintLog();
    EXPECT_FALSE(Memo->FoldRescanPending());
    EXPECT_FALSE(Memo->IsRegionStart(0)) << "the region went with the line break, the caret still on its line";
    EXPECT_EQ(Memo->RegionCount(), 0);
  }
}

// Enter or Delete on a collapsed region's header, and Backspace at the start of the line right
// below a collapsed region, open the region before they edit: the new line or the joined text is shown,
// and the caret never stands on a hidden line, so that what the person types next is in sight.
TEST_F(MemoFold, EnterOnACollapsedHeaderAndBackspaceBelowARegionOpenItFirst) {
  Define(u"begin", u"begin", u"end", rtClosed);
  auto hidden = [&](int line) {
    for (int start = 0; start < line; ++start)
      if (Memo->IsRegionStart(start) && !Memo->Expanded(start) && Memo->RegionEnd(start) >= line) return true;
    return false;
  };
  ASSERT_NO_FATAL_FAILURE(CollapseLineOne("a\r\nbegin\r\n  b\r\nend\r\n;", ". S R R1 ."));
  Memo->GotoLineCol(5, 1);
  PressKey(VK_RETURN);
  TypeText("x");
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "a\r\nbegin\r\nx\r\n  b\r\nend\r\n;");
  EXPECT_TRUE(Memo->Expanded(1)) << "Enter on the header opened its region";
  EXPECT_EQ(Memo->CurY(), 2);
  EXPECT_EQ(Memo->CurX(), 1);
  EXPECT_FALSE(hidden(Memo->CurY())) << "the caret is on a shown line";

  SetText("a\r\nbegin\r\n  b\r\nend\r\n;");
  ASSERT_EQ(Memo->RegionCount(), 1);
  Memo->SetExpanded(1, false);
  Memo->GotoLineCol(0, 4);
  PressKey(VK_BACK);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "a\r\nbegin\r\n  b\r\nend;");
  EXPECT_EQ(Memo->CurY(), 3);
  EXPECT_EQ(Memo->CurX(), 3);
  EXPECT_TRUE(Memo->Expanded(1)) << "Backspace below the region opened it";
  EXPECT_FALSE(hidden(Memo->CurY())) << "the caret is on a shown line";

  // Delete at the header's end joins its first hidden line: the region opens first.
  SetText("a\r\nbegin\r\n  b\r\nend\r\n;");
  ASSERT_EQ(Memo->RegionCount(), 1);
  Memo->SetExpanded(1, false);
  Memo->GotoLineCol(5, 1);
  PressKey(VK_DELETE);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "a\r\nbegin  b\r\nend\r\n;");
  EXPECT_TRUE(Memo->Expanded(1) || !Memo->IsRegionStart(1)) << "Delete at the header's end opened its region";
  EXPECT_FALSE(hidden(Memo->CurY())) << "the caret is on a shown line";
  EXPECT_FALSE(hidden(2)) << "the line after the joined one is shown";
}

// A block edit over a collapsed region opens it first: no piece goes into a hidden line or out
// of one while the person sees the fold closed. Its Undo and Redo, with the region collapsed
// again, open it too.
TEST_F(MemoFold, ABlockEditOverACollapsedRegionAndItsUndoAndRedoOpenIt) {
  Define(u"begin", u"begin", u"end", rtClosed);
  struct Case {
    const char* name;
    std::function<void(MemoFold&)> edit;
    const char* after;
  } cases[] = {
      {"a block pasted on the line above the header",
       [](MemoFold& t) {
         Clipboard()->SetAsText(u"1\r\n2\r\n3\r\n");
         t.PressKey('V', true);
       },
       "1ab\r\n2  begin\r\n3cd\r\n  end\r\nef"},
      {"a block from above the fold to below it deleted",
       [](MemoFold& t) {
         InjectKey(VK_SHIFT, true);
         t.PressKey(VK_DOWN);
         t.PressKey(VK_DOWN);
         t.PressKey(VK_RIGHT);
         InjectKey(VK_SHIFT, false);
         ASSERT_EQ(t.Memo->BlockRect().Bottom, 4);
         t.PressKey(VK_DELETE);
       },
       "b\r\n begin\r\nd\r\n end\r\nf"},
      {"a block the program inserts at the header",
       [](MemoFold& t) {
         t.Memo->GotoLineCol(0, 1);
         t.Memo->InsertText(u"X\r\nY\r\n");
       },
       "ab\r\nX  begin\r\nYcd\r\n  end\r\nef"},
  };
  const std::string before = "ab\r\n  begin\r\ncd\r\n  end\r\nef";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memo->SetSelectionMode(smText);
    ASSERT_NO_FATAL_FAILURE(CollapseLineOne(before, ". S R R1 ."));
    Memo->GotoLineCol(0, 0);
    Memo->SetSelectionMode(smBlock);
    c.edit(*this);
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.after);
    EXPECT_TRUE(Memo->IsRegionStart(1));
    EXPECT_TRUE(Memo->Expanded(1)) << "the region the block went through is open";
    Memo->SetSelectionMode(smText);
    for (bool undo : {true, false}) {
      SCOPED_TRACE(undo ? "Undo" : "Redo");
      Memo->SetExpanded(1, false);
      ASSERT_FALSE(Memo->Expanded(1));
      if (undo)
        Memo->Undo();
      else
        Memo->Redo();
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), undo ? before : c.after);
      EXPECT_TRUE(Memo->Expanded(1)) << "the region whose hidden line changed is open";
    }
  }
}

// A comment opened on the last line a collapsed region hides goes on below the fold: the rows
// there are painted in the comment's colour.
TEST_F(MemoFold, ACommentOpenedOnAHiddenLastLineIsPaintedBelowTheFold) {
  Define(u"begin", u"begin", u"end", rtClosed);
  Pascal->CommentStyle()->TextColor = clRed;
  Memo->Font()->SetColor(clBlack);
  SetText("ab\r\n  begin\r\ncd\r\n  end {\r\nWWWW }\r\nWWWW");
  ASSERT_EQ(Marks(), ". S R R1 . .");
  Show();
  // Counts the red pixels the screen shows on a row (painted once, then read).
  auto redOnRow = [this](int row) {
    Memo->Invalidate();
    Form->Repaint();
    Application->ProcessMessages();
    TRect window;
    GetWindowRect(Form->Handle(), &window);
    TRect cells = Memo->CellRect(0, row);
    int red = 0;
    for (int x = cells.Left; x < cells.Left + 4 * Memo->CharWidth(); ++x)
      for (int y = cells.Top; y < cells.Bottom; ++y) {
        TPoint screen = Memo->ClientToScreen({x, y});
        uint32_t rgb = Script().ShownPixel(Form->Handle(), screen.X - window.Left, screen.Y - window.Top) & 0xFFFFFF;
        if (rgb == 0xFF0000) ++red;
      }
    return red;
  };
  EXPECT_GT(redOnRow(4), 0) << "open: the comment's second line";
  EXPECT_EQ(redOnRow(5), 0) << "open: the line after the comment";
  Memo->SetExpanded(1, false);
  EXPECT_GT(redOnRow(2), 0) << "collapsed: the comment's second line, the row below the fold";
  EXPECT_EQ(redOnRow(3), 0) << "collapsed: the line after the comment";
}

// A memo that may not be edited (a data-aware one whose record cannot be edited) changes
// nothing on Enter, not even the fold the caret stands on.
TEST_F(MemoFold, EnterInAMemoThatMayNotBeEditedLeavesItsFoldClosed) {
  struct TLockableMemo : TAdvMemo {
    using TAdvMemo::TAdvMemo;
    bool CanEdit() const override { return Editable; }
    bool Editable = true;
  };
  auto* locked = new TLockableMemo(Form);
  locked->SetParent(Form);
  locked->SetBoundsRect(Memo->BoundsRect());
  Memo = locked;
  Define(u"begin", u"begin", u"end", rtClosed);
  ASSERT_NO_FATAL_FAILURE(CollapseLineOne("a\r\nbegin\r\n  b\r\nend\r\n;", ". S R R1 ."));
  Memo->GotoLineCol(5, 1);
  locked->Editable = false;
  PressKey(VK_RETURN);
  EXPECT_FALSE(Memo->Expanded(1)) << "the region stays closed";
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "a\r\nbegin\r\n  b\r\nend\r\n;");
  EXPECT_FALSE(Memo->CanUndo());

  // Allowed again, the same Enter opens the region and breaks the line.
  locked->Editable = true;
  PressKey(VK_RETURN);
  EXPECT_TRUE(Memo->Expanded(1));
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "a\r\nbegin\r\n\r\n  b\r\nend\r\n;");
}

TEST_F(MemoFold, ACollapsedLineShowingACaptionRefusesEditingKeysAndOpensOnADoubleClick) {
  Memo->SetSyntaxStyles(Styler);
  Memo->CodeFolding()->SetEnabled(true);
  SetText("REGION Members\r\nSELECT x\r\nENDREGION\r\ny");
  FocusMemo();
  ASSERT_EQ(Memo->RegionCount(), 1);
  Memo->SetExpanded(0, false);
  ASSERT_EQ(UTF8Encode(Memo->CollapsedCaption(0)), "[Members]");
  Memo->GotoLineCol(3, 0);
  TypeText("Q ");
  for (uint16_t key : {VK_BACK, VK_DELETE, VK_TAB, VK_SPACE}) PressKey(key);
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), "REGION Members\r\nSELECT x\r\nENDREGION\r\ny");
  EXPECT_FALSE(Memo->Expanded(0));
  TPoint at = Memo->ClientToScreen(CellCentre(3, 0));
  ClickAt(at);
  InjectMouseButton(TMouseButtonId::Left, true, at);
  InjectMouseButton(TMouseButtonId::Left, false, at);
  Application->ProcessMessages();
  EXPECT_TRUE(Memo->Expanded(0)) << "a double click opens the region";
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), "REGION Members");
}

// A double click past a line's end or on a blank opens the region starting there; with
// AutoExpand the caret first goes to the end of the text, the line losing its trailing blanks:
// those a click past the end added go without a trace, typed ones come back on Undo.
TEST_F(MemoFold, ADoubleClickPastTheEndOpensTheRegionAndLeavesTheCaretAtTheTrimmedEnd) {
  const struct {
    const char* Name;
    const char* Line;  // the region's first line
    bool AutoExpand;
    bool ReadOnly;
    int Column;  // the cell double-clicked on (the region collapsed)
    const char* After;
    int CaretX;
  } cases[] = {
      // Far enough past the collapsed line's end to pad it.
      {"padding only", "BEGIN", true, false, 12, "BEGIN", 5},
      // Within the fold mark's room: the caret is put at the line's end, on typed blanks.
      {"typed blanks", "BEGIN   ", true, false, 12, "BEGIN", 5},
      {"on a blank inside the line", "BEGIN x", true, false, 5, "BEGIN x", 7},
      {"without AutoExpand", "BEGIN   ", false, false, 12, "BEGIN   ", 8},
      // A read-only memo keeps its text; the blanks a click added are none of it.
      {"read-only", "BEGIN x   ", true, true, 5, "BEGIN x   ", 10},
      {"read-only, padding only", "BEGIN", true, true, 12, "BEGIN", 5},
  };
  Memo->SetSyntaxStyles(Styler);
  Memo->CodeFolding()->SetEnabled(true);
  FocusMemo();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->AutoExpand = c.AutoExpand;
    Memo->SetReadOnly(c.ReadOnly);
    SetText(std::string(c.Line) + "\r\nx\r\nEND\r\ny");
    ASSERT_EQ(Memo->RegionCount(), 1);
    Memo->SetExpanded(0, false);
    Script().SleepFor(1000);
    const TRect cell = Memo->CellRect(c.Column, 0);
    const TPoint at = Memo->ClientToScreen({cell.Left + 1, cell.Top + 3});
    ClickAt(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
    InjectMouseButton(TMouseButtonId::Left, false, at);
    Application->ProcessMessages();
    EXPECT_TRUE(Memo->Expanded(0));
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), c.After);
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{c.CaretX, 0}));
    if (std::string(c.Line) == c.After) {
      EXPECT_FALSE(Memo->CanUndo()) << "blanks a click added are no edit";
    } else {
      ASSERT_TRUE(Memo->CanUndo());
      Memo->Undo();
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), c.Line) << "Undo gives the typed blanks back";
      Memo->Redo();
      EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(0)), c.After);
    }
  }
  Memo->AutoExpand = true;
  Memo->SetReadOnly(false);
}

// On a row its paragraph goes on from, the same double click trims nothing (the paragraph's
// blanks lie rows below) and the caret goes to the row's end.
TEST_F(MemoFold, ADoubleClickOnAContinuedRowGoesToTheRowsEndAndTrimsNothing) {
  Memo->SetSyntaxStyles(Styler);
  Memo->CodeFolding()->SetEnabled(true);
  Memo->SetRightMargin(12);
  Memo->SetWordWrap(wwRightMargin);
  FocusMemo();
  const std::string text = "BEGIN and a line long enough to wrap   \r\nx\r\nEND";
  SetText(text);
  ASSERT_GT(Memo->Lines()->Count(), 3);
  ASSERT_EQ(Memo->RegionCount(), 1);
  const TRect cell = Memo->CellRect(5, 0);
  const TPoint at = Memo->ClientToScreen({cell.Left + 1, cell.Top + 3});
  ClickAt(at);
  InjectMouseButton(TMouseButtonId::Left, true, at);
  InjectMouseButton(TMouseButtonId::Left, false, at);
  Application->ProcessMessages();
  EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), text);
  EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{static_cast<int>(Memo->Lines()->Strings(0).size()), 0}));
  EXPECT_FALSE(Memo->CanUndo());
}

// A point's line and column: the column truncated, the line past a collapsed region's hidden lines.
TEST_F(MemoFold, APointsLineAndColumnSkipTheLinesACollapsedRegionHides) {
  Define(u"begin", u"begin", u"end", rtClosed);
  SetText("begin\r\nx\r\nend\r\nafter");
  Marks();
  Show();
  Memo->SetExpanded(0, false);
  ASSERT_FALSE(Memo->Expanded(0));
  const TRect cell = Memo->CellRect(2, 1);
  EXPECT_EQ(Memo->LineColAtPoint(cell.Right - 1, cell.Top + 2), (TPoint{2, 3}));
  EXPECT_EQ(Memo->LineColAtPoint(cell.Left + 1, cell.Top + 2), (TPoint{2, 3}));
}

TEST_F(MemoFold, ScrollBarsCountVisibleRows) {
  Define(u"begin", u"begin", u"end", rtClosed);
  std::string text = "begin\r\n";
  for (int i = 0; i < 80; ++i) text += "x\r\n";
  text += "end\r\n";
  for (int i = 0; i < 30; ++i) text += "y\r\n";
  SetText(text);
  Marks();
  Show();
  int rows = Memo->VisibleRows();
  EXPECT_EQ(Memo->VScrollBar()->Max(), Memo->Lines()->Count() - 1 + rows - 1);
  Memo->SetExpanded(0, false);
  int shown = Memo->Lines()->Count() - 81;
  if (shown > rows) {
    EXPECT_EQ(Memo->VScrollBar()->Max(), shown - 1 + rows - 1);
  } else {
    EXPECT_FALSE(Memo->VScrollBar()->Visible());
  }
}

}  // namespace

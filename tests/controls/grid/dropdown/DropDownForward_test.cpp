// The column grid's events as the drop-down republishes them: every forwarder in one table, fired
// through the column grid's own event where the grid routes it, else through the forwarder. Each
// handler logs its arguments and whether the popup was blocked from closing, then changes every
// value it gets by reference, so a row also shows that changes travel back to the grid.
#include <gmock/gmock.h>

#include <type_traits>

#include "platform/rtl/UnicodeText.h"
#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace {

using namespace griddropdowntest;

// Fires each forwarded event from a table row and compares what the drop-down's handler logged,
// joined with the values the caller is left with, against one expected string. LogTo builds the
// handlers for the table test out of the Describe and Touch overloads, so an event needs no
// handler code of its own, only argument types that they accept. The handlers read the popup's
// form, so the tests call Open before they fire anything. The smaller tests after the table check
// when the grid's drawing events are taken, how nested or failing handlers treat the block, and
// that real painting takes the same path.
class GridDropDownForward : public TGridDropDownTest {
 public:
  // Tells the possible senders apart: most events must name the grid, while the key events and
  // TopLeftChanged must name the drop-down. Any unexpected object prints as "other" and fails its
  // row.
  std::string Describe(TObject* object) {
    if (object == Grid()) return "grid";
    if (object == DropDown) return "dd";
    return object ? "other" : "null";
  }
  // The quotes keep an empty string visible, as in GetFloatFormat(grid,1,2,false,'').
  std::string Describe(const String& text) { return "'" + UTF8Encode(text) + "'"; }
  // Without this overload a bool would go to the template below and print as 1 or 0.
  std::string Describe(bool value) { return value ? "true" : "false"; }
  // Takes the remaining types. A canvas, brush or font pointer lands here rather than in the
  // TObject* overload, because an exact template match beats a conversion to a base class; it
  // therefore prints as "ptr" or "null".
  template <class T>
  std::string Describe(const T& value) {
    // The constexpr branches keep std::to_string from being compiled for types such as TRect or
    // TShiftState, which print as "_".
    if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<int>(value));
    else if constexpr (std::is_integral_v<T>) return std::to_string(value);
    else if constexpr (std::is_pointer_v<T>) return value ? "ptr" : "null";
    else return "_";
  }
  // Touch runs on every argument. On one passed by value it changes only the handler's own copy,
  // so only by-reference values show a difference to the caller.
  static void Touch(bool& value) { value = !value; }
  // For example RawCompare passes -1 and gets 99 back. Colours count as ints here: 1, 2, 3 and 4
  // in GetCellGradient each gain 100 and sum to 410.
  static void Touch(int& value) { value += 100; }
  static void Touch(String& value) { value += u"!"; }
  // Leaves everything else as it is: const strings, enums, pointers and the key codes, which are
  // not plain ints and so can't bind to int&. This is why the GetEditorType row ends with the
  // value it passed.
  template <class T>
  static void Touch(T&&) {}

  // Makes the event log "name(args)" and "blocked" when the popup may not close.
  template <class... A>
  void LogTo(std::function<void(A...)>& event, const std::string& name) {
    // A keeps the references of the event's signature, so a bool& parameter stays bound to the
    // caller's variable and Touch writes through it.
    event = [this, name](A... args) {
      std::string line = name + "(";
      // The fold visits the arguments from left to right; the flag leaves out the comma before the
      // first one.
      bool first = true;
      ((line += (first ? "" : ",") + Describe(args), first = false), ...);
      line += ")";
      // Read while the handler runs, since the forwarder takes the block off again before it
      // returns.
      if (DropDown->DropDownForm()->ActivationBlocked) line += " blocked";
      // Logged before Touch runs, so the line holds the values as they arrived and not the changed
      // ones.
      Log.push_back(line);
      (Touch(args), ...);
    };
  }

  // One line per handler call, in the order of the calls.
  std::vector<std::string> Log;
};

// One event with its way of being fired and its expected outcome. Fire gets both the grid and the
// drop-down, because some rows call the grid's event and others call the forwarder directly.
struct TForwardRow {
  const char* Name;
  // Fires the event; returns what the caller holds afterwards in its by-reference values.
  std::function<std::string(TAdvColGrid* g, TCustomAdvGridDropDown* d)> Fire;
  // The log line, a bar, then what Fire returned: "CanSort(grid,1,true)|false" means that the
  // handler saw true and the caller was left with false. Nothing follows the bar when the row
  // returns an empty string.
  std::string Expected;
};

// Covers the whole list of forwarders, and the counts near the end make a forwarder without a row
// fail the test.
TEST_F(GridDropDownForward, EveryForwarderPassesItsArguments) {
  SetItems({u"Ана", u"бојана"});
  // The rows for alignment and colour ask about column 1, which is this one. Its centred alignment
  // shows as 2 although the caller passes taLeftJustify, and its colour 0x112233 and clRed show as
  // 1122867 and 255 although brush and font start fresh.
  TDropDownColumn* town = DropDown->Columns()->Items(1);
  town->Alignment = taCenter;
  town->Color = static_cast<TColor>(0x112233);
  town->Font()->SetColor(clRed);
  TAdvColGrid* grid = Grid();
// Expands once per entry of the forwarder list and uses only the name, both for the OnGrid member
// and for the text in the log.
#define LOG(name, type, params, args, step) LogTo(DropDown->OnGrid##name, #name);
  GRID_DROPDOWN_FORWARDERS(LOG)
#undef LOG
  LogTo(DropDown->OnGridCheckBoxClick, "CheckBoxClick");
  // The handlers are in place before the popup opens: the custom drawing rows call the grid's own
  // events, which stay empty when nobody has asked for them, as the next test shows.
  Open();
  TCanvas* canvas = DropDown->DropDownForm()->Canvas();

  // These two render the values after the bar. Unlike Describe, s adds no quotes, so a hint
  // changed from х reads х!.
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  auto s = [](const String& v) { return UTF8Encode(v); };
  const TForwardRow rows[] = {
      {"AnchorClick", [&](auto g, auto) { bool h = true; g->OnAnchorClick(g, 2, 1, u"веза", h); return b(h); },
       "AnchorClick(grid,2,1,'веза',true) blocked|false"},
      {"AnchorEnter", [&](auto g, auto d) { d->DoGridAnchorEnter(g, 2, 1, u"а"); return std::string(); },
       "AnchorEnter(grid,2,1,'а')|"},
      {"AnchorExit", [&](auto g, auto d) { d->DoGridAnchorExit(g, 2, 1, u"а"); return std::string(); },
       "AnchorExit(grid,2,1,'а')|"},
      {"AnchorHint", [&](auto g, auto) { String a = u"х"; g->OnAnchorHint(g, 2, 1, a); return s(a); },
       "AnchorHint(grid,2,1,'х')|х!"},
      {"ButtonClick", [&](auto g, auto) { g->OnButtonClick(g, 1, 2); return std::string(); },
       "ButtonClick(grid,1,2) blocked|"},
      {"CanSort", [&](auto g, auto) { bool d = true; g->OnCanSort(g, 1, d); return b(d); },
       "CanSort(grid,1,true)|false"},
      {"ClickSort", [&](auto g, auto) { g->OnClickSort(g, 1); return std::string(); },
       "ClickSort(grid,1)|"},
      {"CustomCompare", [&](auto g, auto) { int r = 0; g->OnCustomCompare(g, u"а", u"б", r); return std::to_string(r); },
       "CustomCompare(grid,'а','б',0)|100"},
      {"RawCompare", [&](auto g, auto) { int r = -1; g->OnRawCompare(g, 1, 2, 3, r); return std::to_string(r); },
       "RawCompare(grid,1,2,3,-1)|99"},
      {"ColumnSize", [&](auto g, auto) { bool a = true; g->OnColumnSize(g, 1, a); return b(a); },
       "ColumnSize(grid,1,true)|false"},
      {"ColumnSizing", [&](auto g, auto d) { d->DoGridColumnSizing(g, 1, 70); return std::string(); },
       "ColumnSizing(grid,1,70)|"},
      {"EndColumnSize", [&](auto g, auto d) { d->DoGridEndColumnSize(g, 1); return std::string(); },
       "EndColumnSize(grid,1)|"},
      {"RowSize", [&](auto g, auto) { bool a = true; g->OnRowSize(g, 2, a); return b(a); },
       "RowSize(grid,2,true)|false"},
      {"RowSizing", [&](auto g, auto d) { d->DoGridRowSizing(g, 2, 30); return std::string(); },
       "RowSizing(grid,2,30)|"},
      {"EndRowSize", [&](auto g, auto d) { d->DoGridEndRowSize(g, 2); return std::string(); },
       "EndRowSize(grid,2)|"},
      {"RowMove", [&](auto g, auto d) { bool a = true; d->DoGridRowMove(g, 2, a); return b(a); },
       "RowMove(grid,2,true)|false"},
      {"RowMoving", [&](auto g, auto) { bool a = true; g->OnRowMoving(g, 2, a); return b(a); },
       "RowMoving(grid,2,true)|false"},
      {"RowMoved", [&](auto g, auto) { g->OnRowMoved(g, 1, 2); return std::string(); },
       "RowMoved(grid,1,2)|"},
      {"ColumnMove", [&](auto g, auto d) { bool a = false; d->DoGridColumnMove(g, 1, a); return b(a); },
       "ColumnMove(grid,1,false)|true"},
      {"ColumnMoving", [&](auto g, auto) { bool a = true; g->OnColumnMoving(g, 1, a); return b(a); },
       "ColumnMoving(grid,1,true)|false"},
      {"ColumnMoved", [&](auto g, auto) { g->OnColumnMoved(g, 0, 1); return std::string(); },
       "ColumnMoved(grid,0,1)|"},
      {"CustomCellDraw", [&](auto g, auto) { g->OnCustomCellDraw(g, canvas, 1, 2, TGridDrawState(), TRect{}, false); return std::string(); },
       "CustomCellDraw(grid,ptr,1,2,_,_,false)|"},
      {"CustomCellBkgDraw", [&](auto g, auto) { g->OnCustomCellBkgDraw(g, canvas, 1, 2, TGridDrawState(), TRect{}, true); return std::string(); },
       "CustomCellBkgDraw(grid,ptr,1,2,_,_,true)|"},
      {"CellBalloon", [&](auto g, auto) { String t = u"т", x = u"х"; int i = 1; g->OnCellBalloon(g, 1, 2, t, x, i); return s(t) + s(x) + std::to_string(i); },
       "CellBalloon(grid,1,2,'т','х',1)|т!х!101"},
      // Default: the column's alignment comes first.
      {"GetAlignment", [&](auto g, auto) { TAlignment h = taLeftJustify; TVAlignment v = TVAlignment::vtaBottom; g->OnGetAlignment(g, 2, 1, h, v); return std::to_string(h); },
       "GetAlignment(grid,2,1,2,2)|2"},
      // Default: the column's colour and font come first.
      {"GetCellColor", [&](auto g, auto) { TBrush brush; TFont font; g->OnGetCellColor(g, 2, 1, TGridDrawState(), &brush, &font); return std::to_string(brush.Color()) + "," + std::to_string(font.Color()); },
       "GetCellColor(grid,2,1,_,ptr,ptr)|1122867,255"},
      {"GetCellGradient", [&](auto g, auto) { TColor a = 1, c = 2, m = 3, n = 4; TCellGradientDirection dir{}; g->OnGetCellGradient(g, 2, 1, a, c, m, n, dir); return std::to_string(a + c + m + n); },
       "GetCellGradient(grid,2,1,1,2,3,4,0)|410"},
      // Default: the format is cleared first.
      {"GetFloatFormat", [&](auto g, auto) { bool f = false; String x = u"%.2f"; g->OnGetFloatFormat(g, 1, 2, f, x); return b(f) + s(x); },
       "GetFloatFormat(grid,1,2,false,'')|true!"},
      {"GetEditorType", [&](auto g, auto) { TEditorType e = TEditorType::edSpinEdit; g->OnGetEditorType(g, 1, 2, e); return std::to_string(static_cast<int>(e)); },
       "GetEditorType(grid,1,2,1)|1"},
      {"GetEditorProp", [&](auto g, auto) { g->GetEditorProp(1, 2, nullptr); return std::string(); },
       "GetEditorProp(grid,1,2,null)|"},
      {"CanEditCell", [&](auto g, auto) { bool e = true; g->OnCanEditCell(g, 2, 1, e); return b(e); },
       "CanEditCell(grid,2,1,true)|false"},
      {"EllipsClick", [&](auto g, auto) { String v = u"в"; g->OnEllipsClick(g, 1, 2, v); return s(v); },
       "EllipsClick(grid,1,2,'в') blocked|в!"},
      {"GetDiplText", [&](auto g, auto) { String v = u"п"; g->OnGetDisplText(g, 1, 2, v); return s(v); },
       "GetDiplText(grid,1,2,'п')|п!"},
      {"GetFormat", [&](auto g, auto) { TSortStyle st = TSortStyle::ssAlphabetic; String p = u"", x = u""; g->OnGetFormat(g, 1, st, p, x); return s(p) + s(x); },
       "GetFormat(grid,1,1,'','')|!!"},
      {"GridHint", [&](auto g, auto) { String h = u"х"; g->OnGridHint(g, 2, 1, h); return s(h); },
       "GridHint(grid,2,1,'х')|х!"},
      {"OfficeHint", [&](auto g, auto) { g->OnOfficeHint(g, 1, 2, nullptr); return std::string(); },
       "OfficeHint(grid,1,2,null)|"},
      {"MouseMove", [&](auto g, auto) { g->OnMouseMove(g, TShiftState(), 5, 6); return std::string(); },
       "MouseMove(grid,_,5,6)|"},
      {"MouseDown", [&](auto g, auto) { g->OnMouseDown(g, mbRight, TShiftState(), 5, 6); return std::string(); },
       "MouseDown(grid,1,_,5,6)|"},
      {"MouseUp", [&](auto g, auto) { g->OnMouseUp(g, mbLeft, TShiftState(), 7, 8); return std::string(); },
       "MouseUp(grid,0,_,7,8)|"},
      // The three key events come from the list's keys, with the drop-down as the sender.
      {"KeyDown", [&](auto g, auto d) { WORD k = VK_F5; d->ControlKeyDown(g, k, TShiftState()); return std::string(); },
       "KeyDown(dd,116,_)|"},
      {"KeyUp", [&](auto g, auto d) { WORD k = VK_F5; d->ControlKeyUp(g, k, TShiftState()); return std::string(); },
       "KeyUp(dd,116,_)|"},
      {"KeyPress", [&](auto g, auto d) { char16_t k = u'ж'; d->ControlKeyPress(g, k); return std::string(); },
       "KeyPress(dd,1078)|"},
      {"RightClickCell", [&](auto g, auto) { g->OnRightClickCell(g, 2, 1); return std::string(); },
       "RightClickCell(grid,2,1)|"},
      {"ScrollHint", [&](auto g, auto) { String h = u"р"; g->OnScrollHint(g, 2, h); return s(h); },
       "ScrollHint(grid,2,'р')|р!"},
      {"TopLeftChanged", [&](auto g, auto) { g->OnTopLeftChanged(g); return std::string(); },
       "TopLeftChanged(dd)|"},
      {"SearchEditChange", [&](auto g, auto) { bool d = true; g->OnSearchEditChange(g, u"бараj", d); return b(d); },
       "SearchEditChange(grid,'бараj',true)|false"},
      {"SpinClick", [&](auto g, auto d) { d->DoGridSpinClick(g, 1, 2, 9, true); return std::string(); },
       "SpinClick(grid,1,2,9,true)|"},
      {"AutoAddRow", [&](auto g, auto) { g->OnAutoAddRow(g, 3); return std::string(); },
       "AutoAddRow(grid,3)|"},
      {"InsertRow", [&](auto g, auto) { g->OnAutoInsertRow(g, 2); return std::string(); },
       "InsertRow(grid,2)|"},
      {"InsertCol", [&](auto g, auto) { g->OnAutoInsertCol(g, 1); return std::string(); },
       "InsertCol(grid,1)|"},
      {"DeleteRow", [&](auto g, auto) { g->OnAutoDeleteRow(g, 2); return std::string(); },
       "DeleteRow(grid,2)|"},
      {"CanAddRow", [&](auto g, auto) { bool a = false; g->OnCanAddRow(g, a); return b(a); },
       "CanAddRow(grid,false)|true"},
      {"CanInsertRow", [&](auto g, auto) { bool a = true; g->OnCanInsertRow(g, 2, a); return b(a); },
       "CanInsertRow(grid,2,true)|false"},
      {"CanDeleteRow", [&](auto g, auto) { bool a = true; g->OnCanDeleteRow(g, 2, a); return b(a); },
       "CanDeleteRow(grid,2,true)|false"},
      {"CheckBoxClick", [&](auto g, auto) { g->OnCheckBoxClick(g, 1, 2, true); return std::string(); },
       "CheckBoxClick(grid,1,2,true)|"},
  };
  // Counts the list entries by expanding the same macro again. CheckBoxClick is not in that list,
  // which is why it was hooked up by hand and why the table needs one row more than the count.
  int count = 0;
#define COUNT(name, type, params, args, step) ++count;
  GRID_DROPDOWN_FORWARDERS(COUNT)
#undef COUNT
  EXPECT_EQ(count, 54) << "the virtual forwarders";
  ASSERT_EQ(std::size(rows), static_cast<size_t>(count) + 1) << "every forwarder has its row";
  for (const TForwardRow& row : rows) {
    // Drops whatever opening, painting or the row before has logged.
    Log.clear();
    const std::string after = row.Fire(grid, DropDown);
    // Exactly one call is expected. An event that reached no handler reads "fired 0", and one
    // forwarded twice reads "fired 2", so both fail with a telling message.
    const std::string seen = Log.size() == 1 ? Log.front() : "fired " + std::to_string(Log.size());
    EXPECT_EQ(seen + "|" + after, row.Expected) << row.Name;
    // Checked for every row, also for those whose line carries no "blocked", so no forwarder may
    // leave the popup unable to close.
    EXPECT_FALSE(DropDown->DropDownForm()->ActivationBlocked) << row.Name << ": the block ends";
  }
}

// No handler is set on the drop-down here, so the grid's two custom drawing events must stay
// empty, while the cell colour event is taken regardless because the columns' own colours depend
// on it.
TEST_F(GridDropDownForward, CustomDrawingIsTakenOnlyWhenAsked) {
  SetItems({u"Ана"});
  Open();
  EXPECT_FALSE(Grid()->OnCustomCellDraw);
  EXPECT_FALSE(Grid()->OnCustomCellBkgDraw);
  EXPECT_TRUE(Grid()->OnGetCellColor) << "the other events are always taken";
}

// A forwarder must put the flag back to what it was and not simply clear it, or an inner event
// would end a block that outer code still needs.
TEST_F(GridDropDownForward, ABlockAlreadySetOutlivesAForwarder) {
  SetItems({u"Ана"});
  Open();
  DropDown->DropDownForm()->ActivationBlocked = true;
  DropDown->DoGridButtonClick(Grid(), 0, 1);
  EXPECT_TRUE(DropDown->DropDownForm()->ActivationBlocked);
  // A handler that throws still ends its own block.
  DropDown->DropDownForm()->ActivationBlocked = false;
  // The exception leaves through the forwarder, so the flag can only be reset by code that also
  // runs while the stack unwinds.
  DropDown->OnGridEllipsClick = [](TObject*, int, int, String&) { throw Exception(u"стоп"); };
  String value;
  EXPECT_THROW(DropDown->DoGridEllipsClick(Grid(), 0, 1, value), Exception);
  EXPECT_FALSE(DropDown->DropDownForm()->ActivationBlocked);
}

TEST_F(GridDropDownForward, PaintingAsksTheColumnsFirst) {
  SetItems({u"Ана", u"бојана"});
  // 0x00FFFF is 65535, so the entry looked for below is "1:65535".
  DropDown->Columns()->Items(1)->Color = static_cast<TColor>(0x00FFFF);
  std::vector<std::string> seen;
  DropDown->OnGridGetCellColor = [&](TObject* sender, int ARow, int ACol, TGridDrawState,
                                     TBrush* brush, TFont*) {
    // Other rows are skipped. The brush is read on entry, so it shows what the column put there
    // before the handler was asked.
    if (ARow == 1 && sender == Grid())
      seen.push_back(std::to_string(ACol) + ":" + std::to_string(brush->Color()));
  };
  Open();
  Grid()->Repaint();
  RunScript();
  // Contains is enough, because opening and repainting may ask for the same cell several times and
  // for other columns too.
  EXPECT_THAT(seen, ::testing::Contains("1:" + std::to_string(0x00FFFF)));
}

}  // namespace

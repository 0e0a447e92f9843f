/*
 * Drives the grid drop-down with messages, injected mouse input and direct calls, and checks the
 * edit text, the chosen entry and the popup's grid against each other. Entries count from 0 while
 * grid rows count from 1, because row 0 is the header: item 2 is row 3 until a sort or a narrowing
 * moves it. The list comes from Items, which opening copies into the grid, or, with UseItems
 * false, from cells the test writes into the grid itself. Lookup method, style and columns are
 * therefore set before Open(), and the grid's rows and widths are read after it.
 */
#include "tests/controls/grid/dropdown/GridDropDownTestSupport.h"

namespace {

using namespace griddropdowntest;
using advgridtest::CheckGridInvariants;

class GridDropDownTest : public TGridDropDownTest {};

TEST_F(GridDropDownTest, ANewDropDownHasTheDefaultsOfItsConstructionOrder) {
  auto* fresh = new TAdvGridDropDown(Form);
  EXPECT_EQ(fresh->Version(), u"6.0.1.3");
  EXPECT_EQ(fresh->Columns()->Count(), 0) << "no designer adds columns";
  EXPECT_EQ(fresh->ItemIndex(), -1);
  EXPECT_TRUE(fresh->UseItems);
  EXPECT_EQ(fresh->LookupMethod, TLookupMethod::lmLookup);
  EXPECT_EQ(fresh->Style(), TDropDownStyle::dsDropDown);
  EXPECT_TRUE(fresh->EditorEnabled());
  EXPECT_EQ(fresh->DropDownRowHeight(), 22);
  EXPECT_EQ(fresh->HeaderHeight, 25);
  EXPECT_EQ(fresh->DropDownHeight(), 200);
  EXPECT_EQ(fresh->DropDownColor(), clWhite);
  EXPECT_TRUE(fresh->AutoSelect());
  // Preset 4 ran first and gave the header font its colour; the header colours were set after.
  EXPECT_EQ(fresh->HeaderFont()->Color(), static_cast<TColor>(0x723708));
  // Preset 4 alone would leave 0xFFEFE3 and 0xFFD2AF in the header and 0xFFD2AF in the lines, as
  // the preset table near the end of the file shows. If the construction steps change places, one
  // of those values turns up here.
  EXPECT_EQ(fresh->HeaderColor, clWhite);
  EXPECT_EQ(fresh->HeaderColorTo, static_cast<TColor>(0x808080));
  // Selection style 1 ran last.
  EXPECT_EQ(fresh->LineColor, static_cast<TColor>(0xF1EDEB));
  // The two line colours are the ones SetSelectionStyle(1) gives.
  EXPECT_EQ(fresh->FixedLineColor, static_cast<TColor>(0xD1BBA4));
  EXPECT_EQ(fresh->SelectionTextColor, clBlack);
  EXPECT_EQ(fresh->Navigation()->HomeEndKey(), THomeEndAction::heFirstLastRow);
  ASSERT_NE(fresh->GetColGrid(), nullptr);
  // The grid exists and sits on the popup form before the first opening, which is what lets a test
  // fill it beforehand.
  EXPECT_EQ(fresh->GetColGrid()->Parent(), fresh->DropDownForm());

  fresh->SetStyle(TDropDownStyle::dsDropDownList);
  EXPECT_FALSE(fresh->EditorEnabled());
  fresh->SetDropDownRowHeight(0);
  EXPECT_EQ(fresh->DropDownRowHeight(), 22) << "a row height below 1 is refused";
}

TEST_F(GridDropDownTest, ItemIndexWithItems) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  DropDown->SetItemIndex(1);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  DropDown->SetItemIndex(3);  // past the items: ignored
  EXPECT_EQ(DropDown->ItemIndex(), 1);
  // The second text of item n is "Tn", so with column 1 as the lookup column item 2 shows "T2".
  DropDown->LookupColumn = 1;
  DropDown->SetItemIndex(2);
  EXPECT_EQ(DropDown->Text(), u"T2");
  DropDown->LookupColumn = 5;  // a line the items do not have
  // The index is accepted although the item has no text in that column; the edit just becomes
  // empty.
  DropDown->SetItemIndex(0);
  EXPECT_EQ(DropDown->Text(), u"");
  DropDown->LookupColumn = 0;
  // Unlike 3, which is past the end, -1 is a valid value: it means that no item is chosen.
  DropDown->SetItemIndex(-1);
  EXPECT_EQ(DropDown->ItemIndex(), -1);
  EXPECT_EQ(DropDown->Text(), u"");

  // Copying an item copies its text as well as its image: nothing of the entry is lost.
  auto* copy = new TAdvGridDropDown(Form);
  // This is the control's own SetItems, which takes a whole collection, not the fixture's helper
  // that takes names.
  copy->SetItems(DropDown->Items());
  ASSERT_EQ(copy->Items()->Count(), 3);
  EXPECT_EQ(copy->Items()->Items(2)->TextOf(0), u"Гордана");
}

TEST_F(GridDropDownTest, ItemIndexWithoutItemsIsTheRowBelowTheHeader) {
  // From here on the grid is the source of the entries: the names go into rows 1 to 3, and entry n
  // is row n + 1.
  DropDown->UseItems = false;
  TAdvColGrid* grid = Grid();
  grid->SetColCount(2);
  grid->SetRowCount(4);
  const char16_t* names[] = {u"Ана", u"бојана", u"Гордана"};
  for (int i = 0; i < 3; ++i) grid->SetCells(0, i + 1, names[i]);
  DropDown->SetItemIndex(1);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  // Four rows less the header.
  EXPECT_EQ(DropDown->GetItemCount(), 3);

  // The lookup finds a grid row and stores the entry below the header.
  Focus();
  // The text left by SetItemIndex is cleared first, so the typed letter starts a new lookup.
  DropDown->SetText(String());
  TypeText(u"Г");
  EXPECT_EQ(DropDown->ItemIndex(), 2);
  EXPECT_EQ(DropDown->CurrentRowSeen(), 3) << "the current row is a grid row";
  EXPECT_EQ(DropDown->Text(), u"Гордана");

  // Opening puts the grid on the row of the edit text; choosing a row stores its entry.
  Open();
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(DropDown->Columns()->Count(), 2);
  // Up moves from row 3 to row 2, and Enter stores 2 - 1 = 1 as the entry.
  GridKey(VK_UP);
  GridKey(VK_RETURN);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(DropDown->ItemIndex(), 1);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  CheckGridInvariants(grid);
}

// --- Lookup and narrowing -------------------------------------------------------------------------

struct TLookupCase {
  const char* Name;
  std::vector<const char16_t*> Items;
  TDropDownStyle Style;
  TLookupMethod Method;
  // Sent one character at a time, so each one is looked up against what the earlier ones left in
  // the buffer.
  String Typed;
  bool InList;  // typed into the open popup's grid, not the edit
  String Text;
  // The part of the text after the typed characters: "B" completes to "beta" with "eta" selected,
  // ready to be typed over.
  String Selected;
  // The narrowing cases expect -1: narrowing fills the text but chooses no item.
  int ItemIndex;
  // The buffer keeps the letters in the case they were typed, even where the item found is written
  // otherwise: "B" for "beta".
  String Buffer;
  std::vector<String> Rows;  // the rows shown (narrowing); empty: not checked
};
// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const TLookupCase& c, std::ostream* out) { *out << c.Name; }

class GridDropDownLookup : public TGridDropDownTest,
                           public ::testing::WithParamInterface<TLookupCase> {};

// Both lists have the same shape, with the lower-case name at index 1, so a capital has to match
// across case in Cyrillic just as it does in Latin.
const std::vector<const char16_t*> kLatin = {u"Alpha", u"beta", u"Gamma"};
const std::vector<const char16_t*> kCyrillic = {u"Ана", u"бојана", u"Гордана"};

// In the list style "bg" first finds beta; nothing starts with "bg", so the buffer restarts with
// "g" and finds Gamma. A letter without a match, such as "ж", leaves the buffer empty. Narrowing
// matches anywhere in the name, but the selection is still counted from the start of the text:
// "ET" finds beta and selects "ta", the part after its first two characters. "ана" is in all three
// names and is as long as the first one, so nothing is left to select.
const TLookupCase kLookupCases[] = {
    {"CapitalFindsLowerLatin", kLatin, TDropDownStyle::dsDropDown, TLookupMethod::lmLookup,
     u"B", false, u"beta", u"eta", 1, u"B", {}},
    {"CapitalFindsLowerCyrillic", kCyrillic, TDropDownStyle::dsDropDown, TLookupMethod::lmLookup,
     u"Б", false, u"бојана", u"ојана", 1, u"Б", {}},
    {"ListRestartsLatin", kLatin, TDropDownStyle::dsDropDownList, TLookupMethod::lmLookup,
     u"bg", false, u"Gamma", u"", 2, u"g", {}},
    {"ListRestartsCyrillic", kCyrillic, TDropDownStyle::dsDropDownList,
     TLookupMethod::lmLookup, u"бг", false, u"Гордана", u"", 2, u"г", {}},
    {"ListNothingMatchesClearsTheBuffer", kCyrillic, TDropDownStyle::dsDropDownList,
     TLookupMethod::lmLookup, u"ж", false, u"", u"", -1, u"", {}},
    {"TypingInTheListLooksUpToo", kCyrillic, TDropDownStyle::dsDropDown, TLookupMethod::lmLookup,
     u"го", true, u"Гордана", u"рдана", 2, u"го", {}},
    {"NarrowLatin", kLatin, TDropDownStyle::dsDropDown, TLookupMethod::lmNarrowDown, u"ET",
     true, u"beta", u"ta", -1, u"ET", {u"beta"}},
    {"NarrowCyrillic", kCyrillic, TDropDownStyle::dsDropDown, TLookupMethod::lmNarrowDown,
     u"ОЈ", true, u"бојана", u"јана", -1, u"ОЈ", {u"бојана"}},
    {"NarrowAcrossSeveral", kCyrillic, TDropDownStyle::dsDropDown, TLookupMethod::lmNarrowDown,
     u"ана", true, u"Ана", u"", -1, u"ана", {u"Ана", u"бојана", u"Гордана"}},
    {"NarrowToNothingKeepsTheText", kCyrillic, TDropDownStyle::dsDropDownList,
     TLookupMethod::lmNarrowDown, u"щ", true, u"", u"", -1, u"", {}},
    {"NoLookup", kCyrillic, TDropDownStyle::dsDropDown, TLookupMethod::lmNone, u"б", true, u"",
     u"", -1, u"", {}},
};

// Style and method are set before any input. A case then types either into the grid of the open
// popup or into the closed edit, and both ways must end in the same kind of state: text,
// selection, item and buffer.
TEST_P(GridDropDownLookup, TypedText) {
  const TLookupCase& c = GetParam();
  // The items are built by hand with one text each, so the lookup column is the only column with
  // content.
  DropDown->Items()->Clear();
  for (const char16_t* name : c.Items) DropDown->Items()->Add()->Text()->Add(name);
  DropDown->SetStyle(c.Style);
  DropDown->LookupMethod = c.Method;
  if (c.InList) {
    Open();
    for (char16_t ch : c.Typed) GridChar(ch);
    CheckGridInvariants(Grid());
  } else {
    Focus();
    // The lookup alone, without the completion list.
    for (char16_t ch : c.Typed) SendMessage(DropDown->Handle(), WM_CHAR, ch, 0);
  }
  EXPECT_EQ(DropDown->Text(), c.Text);
  EXPECT_EQ(Selected(), c.Selected);
  EXPECT_EQ(DropDown->ItemIndex(), c.ItemIndex);
  EXPECT_EQ(DropDown->LookupBuffer(), c.Buffer);
  if (c.Method == TLookupMethod::lmNarrowDown) {
    // For a narrowing case an empty Rows means that no name may be shown, as in
    // NarrowToNothingKeepsTheText. For the other methods Rows is not looked at.
    if (c.Rows.empty()) EXPECT_TRUE(ShownNames().empty());
    else EXPECT_EQ(ShownNames(), c.Rows);
  }
}

// The case name becomes the last part of the test's name, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GridDropDownLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GridDropDownTest, NarrowingIsUndoneWhenTheBufferEmpties) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  DropDown->LookupMethod = TLookupMethod::lmNarrowDown;
  Open();
  GridChar(u'г');
  // Only Гордана contains a г, in either case.
  EXPECT_EQ(ShownNames(), std::vector<String>{u"Гордана"});
  // Backspace leaves the rows until the next character; a blank alone shows every row again.
  DropDown->SetSelStart(static_cast<int>(DropDown->Text().size()));
  DropDown->SetSelLength(0);
  // The caret was put at the end because narrowing leaves the rest of the name selected, and with
  // a selection Backspace would delete that part instead of shortening the buffer from "г" to
  // nothing.
  DropDown->ProcessLookupKey(u'\b');
  EXPECT_EQ(DropDown->LookupBuffer(), u"");
  EXPECT_EQ(ShownNames().size(), 1u);
  DropDown->ProcessLookupKey(u' ');
  EXPECT_EQ(ShownNames().size(), 3u);
  CheckGridInvariants(Grid());
}

TEST_F(GridDropDownTest, CompletionTakesTheItemsCaseAtKeyRelease) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  DropDown->LookupMethod = TLookupMethod::lmNone;  // the completion alone
  Focus();
  HWND edit = DropDown->Handle();
  // The key press, the character and the release are sent separately, so the state between them
  // can be checked. Press() would run through all of it at once.
  SendMessage(edit, WM_KEYDOWN, 'B', 0);
  SendMessage(edit, WM_CHAR, u'Б', 0);
  // The text is the typed "Б" followed by the rest of the item, "ојана"; the item is already
  // found, only its spelling is not yet taken over.
  EXPECT_EQ(DropDown->Text(), u"Бојана") << "while the key is down the typed letter stands";
  EXPECT_EQ(DropDown->ItemIndex(), 1);
  SendMessage(edit, WM_KEYUP, 'B', 0);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  EXPECT_EQ(Selected(), u"ојана");
  EXPECT_EQ(DropDown->ItemIndex(), 1);

  // Enter takes the entry in any case; Escape finds the restored text's entry.
  DropDown->SetText(u"ГОРДАНА");
  Press(VK_RETURN, u'\r');
  EXPECT_EQ(DropDown->Text(), u"Гордана");
  EXPECT_EQ(DropDown->ItemIndex(), 2);
}

TEST_F(GridDropDownTest, BackspaceShortensTheBufferOrDeletesTheSelection) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  Focus();
  // The characters go straight to the lookup, without window messages, so the completion at key
  // release plays no part. After the second one the buffer is "бо".
  DropDown->ProcessLookupKey(u'б');
  DropDown->ProcessLookupKey(u'о');
  EXPECT_EQ(DropDown->Text(), u"бојана");
  // Without a selection the buffer loses its last character and becomes the text.
  DropDown->SetSelStart(6);
  // The caret is behind the last of the six letters and nothing is selected, so Backspace works on
  // the buffer: "бо" becomes "б", and the completed rest of the name disappears from the text.
  DropDown->SetSelLength(0);
  DropDown->ProcessLookupKey(u'\b');
  EXPECT_EQ(DropDown->LookupBuffer(), u"б");
  EXPECT_EQ(DropDown->Text(), u"б");
  EXPECT_EQ(DropDown->CaretPos(), 1);
  // With a selection exactly the selected characters go, not one more before them.
  DropDown->SetText(u"Гордана");
  DropDown->SetSelStart(2);
  DropDown->SetSelLength(3);  // "рда"
  DropDown->ProcessLookupKey(u'\b');
  // "Го" before the selection and "на" after it are joined, and the caret stays where the
  // selection began.
  EXPECT_EQ(DropDown->Text(), u"Гона");
  EXPECT_EQ(DropDown->CaretPos(), 2);
}

// --- Choosing, cancelling, sorting ----------------------------------------------------------------

TEST_F(GridDropDownTest, EnterChoosesAndEscapeRestoresTheItemOfTheOpening) {
  SetItems({u"Ана", u"бојана", u"Гордана", u"Драгана"});
  int selects = 0;
  // Counts real choices only: moving the highlight changes the edit text but must not raise the
  // event.
  DropDown->OnSelect = [&](TObject*) { ++selects; };
  DropDown->SetItemIndex(1);
  Open();
  EXPECT_EQ(Grid()->Row(), 2);
  GridKey(VK_DOWN);
  EXPECT_EQ(DropDown->Text(), u"Гордана") << "the edit follows the highlighted row";
  GridKey(VK_ESCAPE);
  EXPECT_FALSE(DropDown->DroppedDown());
  // The arrow had already put Гордана into the edit; Escape goes back to the item that was chosen
  // when the list opened.
  EXPECT_EQ(DropDown->ItemIndex(), 1);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  EXPECT_EQ(selects, 0);

  Open();
  GridKey(VK_DOWN);
  GridKey(VK_DOWN);
  // Two steps down from row 2 end on row 4, which is item 3. The event is raised once, for Enter,
  // and not for the steps.
  GridKey(VK_RETURN);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(DropDown->ItemIndex(), 3);
  EXPECT_EQ(DropDown->Text(), u"Драгана");
  EXPECT_EQ(selects, 1);
}

TEST_F(GridDropDownTest, AClickChoosesTheRowAndTheWheelNever) {
  SetItems({u"Ана", u"бојана", u"Гордана", u"Драгана"});
  DropDown->SetItemIndex(0);
  Open();
  // The wheel moves over the rows; closing without a click or key keeps the first choice.
  SendMessage(Grid()->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // The wheel message before this carries -120, one notch downwards, in the high word of wParam.
  DropDown->CloseDropDown(false);
  EXPECT_EQ(DropDown->ItemIndex(), 0);
  EXPECT_EQ(DropDown->Text(), u"Ана");

  Open();
  // Column 1, row 3. The click is in the second column, yet the text comes from the lookup column
  // of that row, item 2.
  ClickCell(1, 3);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(DropDown->ItemIndex(), 2);
  EXPECT_EQ(DropDown->Text(), u"Гордана");
}

TEST_F(GridDropDownTest, AClickOnACheckBoxTogglesItAndChoosesNothing) {
  DropDown->UseItems = false;
  TAdvColGrid* grid = Grid();
  grid->SetColCount(2);
  grid->SetRowCount(3);
  grid->SetCells(0, 1, u"Ана");
  grid->SetCells(0, 2, u"бојана");
  // The box goes into column 1 of row 2 and starts unchecked, so a single toggle must make it
  // true.
  grid->AddCheckBox(1, 2, false, false);
  // A list that cannot be edited takes check box clicks only when the look asks for it.
  grid->ControlLook()->SetCheckAlwaysActive(true);
  int selects = 0;
  DropDown->OnSelect = [&](TObject*) { ++selects; };
  Open();
  // The check box sits at the cell's left edge.
  const TRect r = grid->CellRect(1, 2);
  // The point is 8 pixels inside the left edge and halfway down the cell. The mouse messages are
  // sent by hand because the click has to land on the box itself.
  const LPARAM at = MAKELPARAM(r.Left + 8, (r.Top + r.Bottom) / 2);
  SendMessage(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(grid->Handle(), WM_LBUTTONUP, 0, at);
  bool state = false;
  // The return value tells whether the cell has a check box at all; its state comes back through
  // the third argument.
  ASSERT_TRUE(grid->GetCheckBoxState(1, 2, state));
  EXPECT_TRUE(state);
  // The click was used up by the box: the list stays open and no choice is reported.
  EXPECT_TRUE(DropDown->DroppedDown());
  EXPECT_EQ(selects, 0);
  // A click beside it, in a plain cell of the same list, chooses.
  ClickCell(0, 1);
  EXPECT_FALSE(DropDown->DroppedDown());
  EXPECT_EQ(selects, 1);
  // Row 1 of a list filled by the program is entry 0.
  EXPECT_EQ(DropDown->ItemIndex(), 0);
}

TEST_F(GridDropDownTest, AnEditableListStaysOpenOnAChoice) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  // Set before the opening; the grid shows it as goEditing once the list is open.
  DropDown->GridEditable = true;
  int selects = 0;
  DropDown->OnSelect = [&](TObject*) { ++selects; };
  Open();
  EXPECT_TRUE(Grid()->Options().Contains(goEditing));
  ClickCell(1, 2);
  EXPECT_TRUE(DropDown->DroppedDown());
  // Staying open does not mean that nothing was chosen: the item is stored and the event is raised
  // as for a list that closes.
  EXPECT_EQ(DropDown->ItemIndex(), 1);
  EXPECT_EQ(selects, 1);
}

TEST_F(GridDropDownTest, TypingOpensTheListWhenAsked) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  Focus();
  // AutoShowDropDown is still off, so typing looks the letter up but leaves the list closed.
  TypeText(u"а");
  EXPECT_FALSE(DropDown->DroppedDown());
  DropDown->AutoShowDropDown = true;
  // The text completed for "а" is removed, so "г" starts from an empty edit.
  DropDown->SetText(String());
  TypeText(u"г");
  EXPECT_TRUE(DropDown->DroppedDown());
  EXPECT_EQ(DropDown->ItemIndex(), 2);
  EXPECT_EQ(Grid()->Row(), 3) << "the list opens on the item typed";
}

TEST_F(GridDropDownTest, AHeaderClickSortKeepsTheChosenItem) {
  SetItems({u"Гордана", u"Ана", u"Драгана", u"бојана"});
  DropDown->Sorting = TGridSorting::gsSingleColumn;
  // Records the handlers in the order they run, with the state each one sees, so both the sequence
  // and the timing can be compared at the end.
  std::vector<std::string> order;
  // The bool is left as it comes, and the sort goes ahead.
  DropDown->OnGridCanSort = [&](TObject*, int, bool&) {
    order.push_back("can sort, item " + std::to_string(DropDown->ItemIndex()));
  };
  DropDown->OnGridClickSort = [&](TObject*, int col) {
    order.push_back("sorted " + std::to_string(col) + ", row " + std::to_string(Grid()->Row()));
  };
  DropDown->SetItemIndex(2);
  Open();
  EXPECT_EQ(Grid()->Row(), 3);
  // Taken after opening and before the click, so a difference can only come from the click.
  const std::vector<String> before = ShownNames();
  ClickCell(0, 0);
  ASSERT_NE(ShownNames(), before) << "the header click sorted";
  EXPECT_EQ(ShownNames().front(), u"Ана");
  // The chosen item's row is current wherever the sort put it.
  EXPECT_EQ(Grid()->Cells(0, Grid()->Row()), u"Драгана");
  EXPECT_EQ(DropDown->ItemIndex(), 2);
  EXPECT_EQ(DropDown->Text(), u"Драгана");
  // The row noted by the second handler equals the final row: the chosen item's row is already
  // current when OnGridClickSort runs, so a handler can rely on it.
  EXPECT_EQ(order, (std::vector<std::string>{"can sort, item 2",
                                             "sorted 0, row " + std::to_string(Grid()->Row())}));
  CheckGridInvariants(Grid());
  // Opening again sorts the refilled list again, with the same item current.
  DropDown->CloseDropDown(true);
  Open();
  EXPECT_EQ(ShownNames().front(), u"Ана");
  // After a sort, row - 1 is no longer the item, so the row has to be mapped back with
  // ItemIndexOfRow.
  EXPECT_EQ(DropDown->ItemIndexOfRow(Grid()->Row()), 2);
}

// A column dragged by its header inside the list: the popup stays open while the drag's windows
// show (another form shown meanwhile does not close it), and the drag's end lifts the block.
TEST_F(GridDropDownTest, ADragInsideTheListKeepsThePopupOpenUntilItEnds) {
  SetItems({u"Гордана", u"Ана", u"Драгана"});
  Open();
  // Column moving is added to the options the grid already has, so the rest of its behaviour stays
  // as the opening left it.
  Grid()->SetOptions(Grid()->Options() + TGridOptions{goColMoving});
  RunScript();
  // Gives the middle of a column's header in screen coordinates, which the injected mouse input
  // works with; CellRect alone is relative to the grid.
  const auto headerPoint = [&](int col) {
    const TRect r = Grid()->CellRect(col, 0);
    return Grid()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint from = headerPoint(0), to = headerPoint(1);
  InjectMouseMove(from);
  InjectMouseButton(TMouseButtonId::Left, true, from);
  RunScript();
  // The pointer travels in four equal parts at a constant height. With the headers 80 pixels apart
  // it moves 20 at a time, and the fourth step lands exactly on the target.
  for (int step = 1; step <= 4; ++step) {
    InjectMouseMove({from.X + (to.X - from.X) * step / 4, from.Y});
    RunScript();
  }
  EXPECT_TRUE(DropDown->DropDownForm()->ActivationBlocked) << "blocked while the drag runs";
  // A form showing up would normally take the activation away from the popup and close it; the
  // block set by the drag has to prevent that.
  auto* other = TCustomForm::Create<TForm>(Form);
  other->SetBounds(600, 100, 200, 120);
  other->Show();
  RunScript();
  EXPECT_TRUE(DropDown->DroppedDown()) << "another form shown during the drag";
  InjectMouseButton(TMouseButtonId::Left, false, to);
  RunScript();
  EXPECT_FALSE(DropDown->DropDownForm()->ActivationBlocked) << "the drag's end lifts the block";
  // Column 0 was dropped on column 1, so its header and its cells are found there: Ана is item 1
  // and therefore in row 2.
  EXPECT_EQ(Grid()->Cells(1, 0), u"Name") << "the column went where it was dropped";
  EXPECT_EQ(Grid()->Cells(1, 2), u"Ана");
  CheckGridInvariants(Grid());
  delete other;
}

TEST_F(GridDropDownTest, AHeaderClickSortKeepsTheChosenRowOfAProgramFilledList) {
  DropDown->UseItems = false;
  DropDown->Sorting = TGridSorting::gsSingleColumn;
  TAdvColGrid* grid = Grid();
  grid->SetColCount(2);
  // The header and four names.
  grid->SetRowCount(5);
  const char16_t* names[] = {u"Гордана", u"Ана", u"Драгана", u"Бобан"};
  for (int i = 0; i < 4; ++i) grid->SetCells(0, i + 1, names[i]);
  DropDown->SetItemIndex(2);
  ASSERT_EQ(DropDown->Text(), u"Драгана");
  Open();
  for (int click = 0; click < 2; ++click) {  // ascending, then descending
    ClickCell(0, 0);
    EXPECT_EQ(grid->Cells(0, grid->Row()), u"Драгана") << click;
    // In a program-filled list the entry is the row itself, so its index follows the sort.
    // Ascending, Драгана comes last, in row 4 with index 3; descending, it comes first, in row 1
    // with index 0.
    EXPECT_EQ(DropDown->ItemIndex(), grid->Row() - 1) << click;
    EXPECT_EQ(DropDown->Text(), u"Драгана") << click;
    CheckGridInvariants(grid);
  }
  EXPECT_EQ(grid->Cells(0, 1), u"Драгана") << "descending, it leads";
}

// One key pressed in the closed edit of a list with 15 entries, numbered 0 to 14.
struct TNavigationCase {
  const char* Name;
  // The entry chosen before the key; -1 stands for none.
  int Start;
  WORD Key;
  TDropDownStyle Style;
  int Expected;
};
void PrintTo(const TNavigationCase& c, std::ostream* out) { *out << c.Name; }

class GridDropDownNavigation : public TGridDropDownTest,
                               public ::testing::WithParamInterface<TNavigationCase> {};

// A page is ten entries and stops at the ends: 2 + 10 = 12, but 7 + 10 = 17 becomes 14 and 7 - 10
// becomes 0. With nothing chosen, both Down and Up go to the first entry. Home and End move
// through the entries only in the list style; with an editable text End leaves the entry alone.
const TNavigationCase kNavigationCases[] = {
    {"DownFromNothing", -1, VK_DOWN, TDropDownStyle::dsDropDown, 0},
    {"DownStopsAtTheLast", 14, VK_DOWN, TDropDownStyle::dsDropDown, 14},
    {"UpFromNothing", -1, VK_UP, TDropDownStyle::dsDropDown, 0},
    {"UpStopsAtTheFirst", 0, VK_UP, TDropDownStyle::dsDropDown, 0},
    {"PageDownTen", 2, VK_NEXT, TDropDownStyle::dsDropDown, 12},
    {"PageDownToTheLast", 7, VK_NEXT, TDropDownStyle::dsDropDown, 14},
    {"PageUpTen", 12, VK_PRIOR, TDropDownStyle::dsDropDown, 2},
    {"PageUpToTheFirst", 7, VK_PRIOR, TDropDownStyle::dsDropDown, 0},
    {"EndInAList", 3, VK_END, TDropDownStyle::dsDropDownList, 14},
    {"HomeInAList", 9, VK_HOME, TDropDownStyle::dsDropDownList, 0},
    {"EndInAnEditMovesNothing", 3, VK_END, TDropDownStyle::dsDropDown, 3},
};

TEST_P(GridDropDownNavigation, KeyInTheClosedEdit) {
  const TNavigationCase& c = GetParam();
  DropDown->Items()->Clear();
  for (int i = 0; i < 15; ++i) DropDown->Items()->Add()->Text()->Add(u"Ставка " + IntToStr(i));
  DropDown->SetStyle(c.Style);
  DropDown->SetItemIndex(c.Start);
  // The list is opened and closed once so that the grid holds the 15 rows. Otherwise there would
  // be no row to compare with the entry after the key.
  Open();
  DropDown->CloseDropDown(false);
  Focus();
  // Only the key press is sent, since the step is taken on WM_KEYDOWN.
  SendMessage(DropDown->Handle(), WM_KEYDOWN, c.Key, 0);
  EXPECT_EQ(DropDown->ItemIndex(), c.Expected);
  if (c.Expected >= 0) {
    EXPECT_EQ(DropDown->Text(), u"Ставка " + IntToStr(c.Expected));
    EXPECT_EQ(Grid()->Row(), c.Expected + 1) << "the grid moves in step";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, GridDropDownNavigation, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GridDropDownTest, TheWheelOverTheClosedEditStepsThroughTheEntries) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  Focus();
  const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-120));
  // The first notch down starts from no entry and chooses entry 0, the second goes to entry 1, and
  // the notch up returns to 0.
  SendMessage(DropDown->Handle(), WM_MOUSEWHEEL, down, 0);
  EXPECT_EQ(DropDown->ItemIndex(), 0);
  SendMessage(DropDown->Handle(), WM_MOUSEWHEEL, down, 0);
  EXPECT_EQ(DropDown->Text(), u"бојана");
  SendMessage(DropDown->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(DropDown->ItemIndex(), 0);
}

TEST_F(GridDropDownTest, NavigationOnAnEmptyListDoesNothing) {
  Focus();
  // With entries in the list, Down and Up would go from -1 to 0; without any, the index must not
  // leave -1.
  for (WORD key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR})
    SendMessage(DropDown->Handle(), WM_KEYDOWN, key, 0);
  EXPECT_EQ(DropDown->ItemIndex(), -1);
  EXPECT_EQ(DropDown->Text(), u"");
}

// --- Sizes ----------------------------------------------------------------------------------------

TEST_F(GridDropDownTest, ThePopupHeightIsAWholeNumberOfRows) {
  // The expected height is 25 for the grid's header row, 22 for each whole row, 6 extra, and 20
  // for each visible bar. For 200 without bars, 200 - 2 - 25 = 173 holds 7 rows, which gives 185.
  // With both bars, 200 - 2 - 65 = 133 holds 6 rows, which gives 203, more than was asked for.
  struct {
    int Asked;
    bool Header, Footer;
    int Expected;
  } cases[] = {
      {200, false, false, 25 + 22 * 7 + 6},
      {185, false, false, 185},
      // The rows are counted from the height less 2 and the height adds 6: 184 grows to 185.
      {184, false, false, 185},
      {178, false, false, 25 + 22 * 6 + 6},
      {200, true, false, 20 + 25 + 22 * 6 + 6},
      {200, true, true, 20 + 20 + 25 + 22 * 6 + 6},
      {150, true, true, 20 + 20 + 25 + 22 * 3 + 6},
  };
  for (const auto& c : cases) {
    DropDown->DropDownHeader()->SetVisible(c.Header);
    DropDown->DropDownHeader()->Height = 20;
    DropDown->DropDownFooter()->SetVisible(c.Footer);
    DropDown->DropDownFooter()->Height = 20;
    // AdjustDropDownSize changes its argument in place, so it gets a copy and the asked height
    // stays available for the message.
    int height = c.Asked;
    DropDown->AdjustDropDownSize(height);
    EXPECT_EQ(height, c.Expected) << c.Asked << " header " << c.Header << " footer " << c.Footer;
  }
}

TEST_F(GridDropDownTest, ColumnsShareThePopupWidthInProportion) {
  // Each width is multiplied by the popup's width over the sum of the widths plus 1, and the
  // fraction cut off is carried to the next column. Four columns of 40 in 150 give 40 * 150 / 161
  // = 37.27 each; the carried parts add up to more than 1 at the last column, which becomes 38.
  // The widths 80, 80 and 40 in 201 have a factor of exactly 1 and stay as they are.
  struct {
    std::vector<int> Widths;
    int Popup;
    std::vector<int> Expected;
  } cases[] = {
      {{80, 80, 40}, 201, {80, 80, 40}},
      // 150 / 91 of 30 is 49.45: the third column takes the carried parts.
      {{30, 30, 30}, 150, {49, 49, 50}},
      {{40, 40, 40, 40}, 150, {37, 37, 37, 38}},
  };
  SetItems({u"Ана", u"бојана"});
  // Both automatic sizings are switched off, because either would replace the widths this test
  // sets.
  DropDown->DropDownAutoWidth = false;
  DropDown->AutoSizeColumns = false;
  for (const auto& c : cases) {
    DropDown->Columns()->Clear();
    for (int width : c.Widths) DropDown->Columns()->Add()->Width = width;
    DropDown->SetDropDownWidth(c.Popup);
    Open();
    ASSERT_EQ(DropDown->DropDownForm()->Width(), c.Popup);
    std::vector<int> widths;
    for (int col = 0; col < Grid()->ColCount(); ++col) widths.push_back(Grid()->ColWidths(col));
    EXPECT_EQ(widths, c.Expected) << c.Popup;
    // Closed before the next case, so that its columns and popup width are applied by a new
    // opening.
    DropDown->CloseDropDown(true);
  }
}

TEST_F(GridDropDownTest, TheNeededWidthAddsABarOnlyWhenRowsAreHidden) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  DropDown->AutoSizeColumns = false;
  DropDown->Columns()->Items(0)->Width = 100;
  DropDown->Columns()->Items(1)->Width = 60;
  Open();
  TAdvColGrid* grid = Grid();
  // A function and not a stored number, because the list is opened a second time below and the
  // widths have to be read again.
  auto columnSum = [grid] { return grid->ColWidths(0) + grid->ColWidths(1); };
  ASSERT_TRUE(grid->AllRowsVisible());
  EXPECT_EQ(grid->ScrollBars(), ssNone) << "no bar over the last column with nothing to scroll";
  EXPECT_EQ(grid->GetNeededWidth(), columnSum());
  // The two columns take 100 + 60 pixels, and the popup's border is added on the left and on the
  // right.
  EXPECT_EQ(DropDown->DropDownForm()->Width(), 160 + 2 * DropDown->DropDownBorderWidth);
  DropDown->CloseDropDown(true);

  DropDown->Items()->Clear();
  // Thirty rows of 22 pixels need 660, far more than the default popup height of 200, so a bar has
  // to appear.
  for (int i = 0; i < 30; ++i) DropDown->Items()->Add()->Text()->Add(IntToStr(i));
  Open();
  ASSERT_FALSE(grid->AllRowsVisible());
  EXPECT_EQ(grid->ScrollBars(), ssVertical);
  EXPECT_EQ(grid->GetNeededWidth(), columnSum() + GetSystemMetrics(SM_CXVSCROLL));
}

// The popup's grid is frameless, so the width it asks for is all cells: every column shows whole
// and the popup's own border is the only one. A frame set on it later is counted on both sides.
TEST_F(GridDropDownTest, ThePopupGridHasNoFrameAndItsColumnsFillIt) {
  SetItems({u"Ана", u"бојана", u"Гордана"});
  DropDown->AutoSizeColumns = false;
  DropDown->Columns()->Items(0)->Width = 100;
  DropDown->Columns()->Items(1)->Width = 60;
  Open();
  TAdvColGrid* grid = Grid();
  EXPECT_EQ(grid->BorderStyle(), bsNone);
  EXPECT_EQ(grid->Width(), 160);
  EXPECT_EQ(grid->ClientWidth(), 160) << "the last column shows whole";
  // The right edge of the last column is also the client width, so no part of a cell is cut off.
  EXPECT_EQ(grid->CellRect(1, 1).Right, 160);
  DropDown->CloseDropDown(true);

  // Measured before the frame is set, as the value to compare with afterwards.
  const int frameless = grid->GetNeededWidth();
  grid->SetBorderStyle(bsSingle);
  ASSERT_EQ(grid->ScrollBars(), ssNone);
  // Width less client width is the frame of both sides together, but only without a scroll bar,
  // which would take up client width too. That is why ssNone is asserted first.
  const int frame = grid->Width() - grid->ClientWidth();
  ASSERT_GT(frame, 0);
  EXPECT_EQ(grid->GetNeededWidth(), frameless + frame);
}

TEST_F(GridDropDownTest, WrappedAndAutoSizedColumnsFollowTheirContent) {
  SetItems({u"Ана", u"бојана Гордана Драгана Весна"});
  TDropDownColumn* name = DropDown->Columns()->Items(0);
  name->Wordwrap = true;
  // Narrow enough that the second name, four words long, has to wrap while Ана still fits on one
  // line.
  name->Width = 60;
  TDropDownColumn* town = DropDown->Columns()->Items(1);
  town->AutoSize = true;
  Open();
  TAdvColGrid* grid = Grid();
  // A text that fits on one line still keeps its row 24 high; a long one wraps and grows it.
  EXPECT_EQ(grid->RowHeights(1), 24);
  EXPECT_GT(grid->RowHeights(2), 24);
  // "T0" and "T1" measured in the column's font, 6 pixels of room.
  TCanvas* canvas = DropDown->DropDownForm()->Canvas();
  // The canvas measures with the font it currently holds, so the column's font must be set before
  // TextWidth is called.
  canvas->Font()->Assign(town->Font());
  const int measured = std::max(canvas->TextWidth(u"T0"), canvas->TextWidth(u"T1")) + 6;
  // The grid has columns of its own. The measured width goes into those, and the drop-down's
  // column keeps the 80 it had, so a later opening starts from the same setting.
  EXPECT_EQ(grid->Columns()->Items(1)->Width, measured);
  EXPECT_EQ(town->Width, 80) << "the drop-down's own column keeps its width";
  // The popup is as wide as the measured columns, and they share it in that proportion.
  EXPECT_NEAR(grid->ColWidths(1), measured, 1);
  // The shares are cut to whole pixels, so either column may be one pixel off.
  EXPECT_NEAR(grid->ColWidths(0), 60, 1);
}

TEST_F(GridDropDownTest, RemovingTheGridImagesClearsThemInBoth) {
  auto* images = new TImageList(Form);
  // Set before opening; the drop-down and its grid then both hold a pointer to the same list.
  DropDown->SetGridImages(images);
  SetItems({u"Ана"});
  Open();
  EXPECT_EQ(Grid()->GridImages(), images);
  // Both holders have to let go of the pointer here, or the next painting of the open grid would
  // use a deleted object.
  delete images;
  EXPECT_EQ(DropDown->GridImages(), nullptr);
  EXPECT_EQ(Grid()->GridImages(), nullptr);
}

// --- Presets --------------------------------------------------------------------------------------

TEST_F(GridDropDownTest, StylePresetsColourTheList) {
  // A marker colour that is in no preset. Where the table expects it, as for the header font of
  // presets 1 to 3, the preset must leave the value alone.
  constexpr TColor kUnchanged = static_cast<TColor>(0x123456);
  constexpr auto C = [](uint32_t value) { return static_cast<TColor>(value); };
  struct {
    TStylePreset Preset;
    TColor Header, HeaderTo;
    TColor Font;
    TColor Line, FixedLine;
    TColor SelectionText;
  } cases[] = {
      {0, C(0xD68759), C(0x933803), clWhite, C(0x962D00), C(0x962D00), clBlack},
      {1, C(0xBDA4A5), C(0x957475), kUnchanged, C(0x947C7C), C(0x947C7C), clBlack},
      {2, C(0x82C0AF), C(0x447A63), kUnchanged, C(0x588060), C(0x588060), clBlack},
      {3, C(0x808080), C(0x808080), kUnchanged, C(0x808080), C(0x808080), clBlack},
      {4, C(0xFFEFE3), C(0xFFD2AF), static_cast<TColor>(0x723708), C(0xFFD2AF), C(0xFFD2AF), clBlack},
      {5, C(0xF2F1F0), C(0xC9C2BD), static_cast<TColor>(0x433C37), C(0x5C534C), C(0x5C534C), clBlack},
      {6, clBtnFace, clBtnFace, clBlack, C(0xC0C0C0), C(0x000000), clHighlightText},
      {7, C(0xEBEEEF), C(0x7E9898), clWhite, C(0x962D00), C(0x962D00), clBlack},
      {9, C(0xF8F7F6), C(0xE8E0DB), static_cast<TColor>(0x8B4215), C(0x74706F), C(0x74706F), clBlack},
      {10, C(0xFFFDF9), C(0xFFFAF0), clBlack, C(0xFCF2DA), C(0xFCF2DA), clBlack},
      {11, C(0xFDFBFA), C(0xFDF3EB), clBlack, C(0xFBD6B8), C(0xFBD6B8), clBlack},
      {12, clBtnFace, clBtnFace, clBlack, C(0x808080), C(0x808080), clHighlightText},
  };
  for (const auto& c : cases) {
    // Set back in each round, since a colour left by the previous preset, such as the white of
    // preset 0, would otherwise hide that the next one sets nothing.
    DropDown->HeaderFont()->SetColor(kUnchanged);
    DropDown->SelectionTextColor = kUnchanged;
    DropDown->SetComponentStyle(c.Preset);
    // Adds the preset's number to any failure in this round; the table rows have no names.
    SCOPED_TRACE(c.Preset);
    EXPECT_EQ(DropDown->HeaderColor, c.Header);
    EXPECT_EQ(DropDown->HeaderColorTo, c.HeaderTo);
    EXPECT_EQ(DropDown->HeaderFont()->Color(), c.Font);
    EXPECT_EQ(DropDown->LineColor, c.Line);
    EXPECT_EQ(DropDown->FixedLineColor, c.FixedLine);
    EXPECT_EQ(DropDown->SelectionTextColor, c.SelectionText);
    EXPECT_EQ(DropDown->GetComponentStyle(), c.Preset);
  }
  // The system-colour presets select in the highlight colour.
  EXPECT_EQ(DropDown->SelectionColor(), clHighlight);
  // Still the state after the last row of the table, preset 12, so a new last row would change
  // what is checked here.
  EXPECT_EQ(DropDown->SelectionColorStyle(), 0);

  // Presets the list has no colours for leave them as they are.
  DropDown->SetComponentStyle(4);
  // Preset 4 was applied just before, so its header and line colours must still be there after
  // each of the three. As none of them changes anything, no reset is needed between the rounds.
  for (TStylePreset preset : {8, 13, 19}) {
    DropDown->SetComponentStyle(preset);
    EXPECT_EQ(DropDown->HeaderColor, static_cast<TColor>(0xFFEFE3)) << preset;
    EXPECT_EQ(DropDown->LineColor, static_cast<TColor>(0xFFD2AF)) << preset;
  }

  // The selection styles.
  DropDown->SetSelectionStyle(2);
  EXPECT_EQ(DropDown->LineColor, static_cast<TColor>(0xECECF0));
  EXPECT_EQ(DropDown->FixedLineColor, static_cast<TColor>(0xD4D2D1));
  // Style 1 comes after style 2 on purpose: its colours are also the defaults of a new drop-down,
  // so only a change away from them shows that style 1 really sets them.
  DropDown->SetSelectionStyle(1);
  EXPECT_EQ(DropDown->LineColor, static_cast<TColor>(0xF1EDEB));
  EXPECT_EQ(DropDown->FixedLineColor, static_cast<TColor>(0xD1BBA4));
}

}  // namespace

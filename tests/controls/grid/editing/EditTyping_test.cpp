// The default cell editor after each key: completion from the grid's lookup list (the rule on its
// own, then typed through real keys), the cell growing with its text under SizeWhileTyping, and
// the cell holding the typed text as it is typed.
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/ui/Clipbrd.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/grid/support/AdvGridTestSupport.h"

namespace advgridtest {
namespace {

// Calls the rule without a grid. The part before the caret is matched against the start of each
// item in list order; the result keeps that part as typed and appends the item's rest, selected.
// So "al" with "Alpha" gives "alpha" with {2, 3}, not "Alpha".
TEST(LookupCompletionRule, TheFirstItemStartingWithTheTypedPartCompletesIt) {
  // 301 units long, so that typing one letter leaves a rest of 300, more than the 255 that are
  // kept. The limit counts the rest alone: the result is 1 + 255 = 256 units.
  const String longItem = u"a" + String(300, u'x');
  struct TCase {
    const char* Name;
    std::vector<String> Items;
    String Text;
    int Caret;
    bool CaseSensitive;
    // When false, Expected and Sel are not compared, and such rows leave them empty.
    bool Completed;
    String Expected;
    TEditSel Sel;
  };
  // Text behind the caret is given up: "alzz" with the caret at 2 matches on "al" and becomes
  // "alpha". An item typed in full still counts as completed, with an empty selection at its end.
  const TCase cases[] = {
      {"case ignored", {u"Alpha", u"Beta"}, u"al", 2, false, true, u"alpha", {2, 3}},
      {"case kept: no match", {u"Alpha", u"Beta"}, u"al", 2, true, false, u"", {}},
      {"case kept: match", {u"Alpha", u"Beta"}, u"Al", 2, true, true, u"Alpha", {2, 3}},
      {"first match wins", {u"Beta", u"Bet", u"Betamax"}, u"be", 2, false, true, u"beta", {2, 2}},
      {"Cyrillic", {u"Петар", u"Марија"}, u"ма", 2, false, true, u"марија", {2, 4}},
      {"only up to the caret", {u"Alpha"}, u"alzz", 2, false, true, u"alpha", {2, 3}},
      {"empty prefix", {u"Alpha"}, u"al", 0, false, false, u"", {}},
      {"no item", {u"Beta"}, u"al", 2, false, false, u"", {}},
      {"the whole item typed", {u"Alpha"}, u"alpha", 5, false, true, u"alpha", {5, 0}},
      // A folding that changes the length would put the selection past the text.
      {"sharp s is not SS", {u"STRASSE"}, u"straß", 5, false, false, u"", {}},
      {"sharp s matches itself", {u"Straße"}, u"STRAß", 5, false, true, u"STRAße", {5, 1}},
      {"rest cut to 255", {longItem}, u"A", 1, false, true, u"A" + String(255, u'x'), {1, 255}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStringList items;
    for (const String& item : c.Items) items.Add(item);
    const TLookupCompletion result = CompleteFromLookup(c.Text, c.Caret, items, c.CaseSensitive);
    EXPECT_EQ(result.Completed, c.Completed);
    if (!c.Completed) continue;
    EXPECT_EQ(UTF8Encode(result.Text), UTF8Encode(c.Expected));
    EXPECT_EQ(result.Sel.Start, c.Sel.Start);
    EXPECT_EQ(result.Sel.Length, c.Sel.Length);
    // Holds for every completed row whatever its expected values: the selection must end inside
    // the text, also where the rest was cut.
    EXPECT_LE(result.Sel.Start + result.Sel.Length, static_cast<int>(result.Text.size()));
  }
}

// Drives a focused, editable grid with injected keys. Each helper queues its input with
// Script().Then, runs it with RunScript and then calls Step, so the state is checked after every
// single key and not just at the end of a text.
class TypingTest : public TAdvGridTest {
 public:
  TypingTest() {
    Fill(5, 10);
    Grid->SetOptions(Grid->Options() << goEditing);
    Grid->SetFocus();
  }
  // A test may hang a handler here that refers to its own local variables. A failed ASSERT leaves
  // the test before its own cleanup, so the handler is cleared here too, before the base class is
  // torn down.
  ~TypingTest() override { Grid->OnEndRowSize = nullptr; }
  void Step() {
    Check();
    // No editor shows outside an active edit.
    if (Grid->EditorMode() && Editor() && Editor()->Visible()) {
      EXPECT_TRUE(Grid->EditState().EditActive());
    }
  }
  void Press(uint16_t key) {
    Script().Then([key] { Key(key); });
    RunScript();
    Step();
  }
  // Types text as a keyboard does, a key going down and up round each character (one the US
  // layout lacks comes as a packet key); a "\b" in it is a Backspace key.
  void TypeText(const String& text) {
    // Goes by UTF-16 units, each run and checked on its own, so a failure shows at the key that
    // caused it.
    for (char16_t ch : text) {
      if (ch == u'\b') {
        Press(VK_BACK);
        continue;
      }
      Script().Then([ch] {
        bool shift = false;
        if (KeyForChar(ch, &shift)) {
          Type(String(1, ch));
          return;
        }
        // The character has to arrive between the packet key's going down and up, as it would from
        // a real key, because completion and sizing are tested as effects of whole keystrokes.
        InjectKey(VK_PACKET, true);
        InjectChar(ch);
        InjectKey(VK_PACKET, false);
      });
      RunScript();
      Step();
    }
  }
  // Asked from the grid each time and not kept, since it can be null; Step tests for that before
  // using it.
  TInplaceEdit* Editor() const { return Grid->InplaceEditor(); }
  // Takes a virtual key code, which for a letter is its capital: pass 'V', not 'v'. Control is
  // held down round the whole keystroke.
  void Ctrl(uint16_t key) {
    Script().Then([key] {
      InjectKey(VK_CONTROL, true);
      Key(key);
      InjectKey(VK_CONTROL, false);
    });
    RunScript();
    Step();
  }
};

TEST_F(TypingTest, TypedKeysAreCompletedFromTheLookupList) {
  Grid->LookupItems()->Add(u"Alpha");
  Grid->LookupItems()->Add(u"Beta");
  Grid->LookupItems()->Add(u"Марија");
  struct TCase {
    const char* Name;
    bool Lookup;
    bool CaseSensitive;
    const char16_t* Typed;
    const char16_t* EditorText;
    int SelStart;
    int SelLength;
  };
  // In "al\bp" the text goes to "alpha" with "pha" selected, Backspace deletes the selection and
  // leaves "al" uncompleted, and "p" makes "alp", which completes again with {3, 2}. In "alp" the
  // last key replaces the selected "pha" directly and ends in the same state.
  const TCase cases[] = {
      {"completed, rest selected", true, false, u"al", u"alpha", 2, 3},
      {"Cyrillic", true, false, u"ма", u"марија", 2, 4},
      {"Backspace takes the rest away, nothing follows", true, false, u"al\b", u"al", 2, 0},
      {"the next key completes again", true, false, u"al\bp", u"alpha", 3, 2},
      {"typing over the rest keeps completing", true, false, u"alp", u"alpha", 3, 2},
      {"a letter off the list", true, false, u"alx", u"alx", 3, 0},
      {"case kept", true, true, u"al", u"al", 2, 0},
      {"lookup off", false, false, u"al", u"al", 2, 0},
  };
  // Each case edits a row of its own, so text left by one case cannot affect the next.
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetLookup(c.Lookup);
    Grid->SetLookupCaseSensitive(c.CaseSensitive);
    Grid->FocusCell(1, row);
    TypeText(c.Typed);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(UTF8Encode(Editor()->Text()), UTF8Encode(c.EditorText));
    EXPECT_EQ(Editor()->SelStart(), c.SelStart);
    EXPECT_EQ(Editor()->SelLength(), c.SelLength);
    Press(VK_RETURN);
    EXPECT_FALSE(Grid->EditorMode());
    // The completed rest is stored along with the typed part, though it was still selected when
    // Enter was pressed.
    EXPECT_EQ(UTF8Encode(Grid->Cells(1, row)), UTF8Encode(c.EditorText)) << "the cell takes it";
    ++row;
  }
}

// Entering the same value in two cells must leave one item in the list, which starts empty here.
// The later "ск" matches it in spite of the capital and keeps its own small letter, with the four
// letters "опје" selected.
TEST_F(TypingTest, ALeftValueJoinsTheHistoryOnceAndCompletesLaterTyping) {
  Grid->SetLookup(true);
  Grid->SetLookupHistory(true);
  Grid->FocusCell(1, 1);
  TypeText(u"Скопје");
  Press(VK_RETURN);
  Grid->FocusCell(1, 2);
  TypeText(u"Скопје");
  Press(VK_RETURN);
  // Must stop the test on failure, because the next line reads the first item.
  ASSERT_EQ(Grid->LookupItems()->Count(), 1);
  EXPECT_EQ(UTF8Encode(Grid->LookupItems()->Strings(0)), "Скопје");
  Grid->FocusCell(2, 3);
  TypeText(u"ск");
  EXPECT_EQ(UTF8Encode(Editor()->Text()), "скопје");
  EXPECT_EQ(Editor()->SelLength(), 4);
  Press(VK_ESCAPE);
}

TEST_F(TypingTest, TheCellGrowsWithItsTextWhileTyping) {
  struct TCase {
    const char* Name;
    bool Width;
    bool Height;
    bool WordWrap;
    bool Wider;
    bool Taller;
  };
  // Height grows only together with word wrap, as unwrapped text stays on one line. The first row
  // has word wrap on with both sizes off, which shows that wrapping alone resizes nothing.
  const TCase cases[] = {
      {"neither", false, false, true, false, false},
      {"width", true, false, false, true, false},
      {"height with word wrap", false, true, true, false, true},
      {"height without word wrap", false, true, false, false, false},
  };
  const String longText = u"Марија Петрова од Скопје и Битола";
  int row = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share column 2, so the width left by an earlier case has to be undone, or the text
    // might already fit.
    Grid->SetColWidths(2, 40);
    Grid->SetRowHeights(row, Grid->DefaultRowHeight());
    Grid->SizeWhileTyping()->SetWidth(c.Width);
    Grid->SizeWhileTyping()->SetHeight(c.Height);
    Grid->SetWordWrap(c.WordWrap);
    // Set before typing so that the check below can tell whether sizing left the setting as it
    // found it.
    Grid->ColumnSize()->SetSynchWithGrid(true);
    std::vector<int> resized;
    // The handler refers to a vector that lives for one pass of the loop, which is why it is
    // cleared at the end of the pass.
    Grid->OnEndRowSize = [&](TObject*, int r) { resized.push_back(r); };
    Grid->FocusCell(2, row);
    // Measured after the cell has the focus, so the comparison covers only what typing changes.
    const int width = Grid->ColWidths(2), height = Grid->RowHeights(row);
    TypeText(longText);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->ColWidths(2) > width, c.Wider);
    EXPECT_EQ(Grid->RowHeights(row) > height, c.Taller);
    EXPECT_EQ(!resized.empty(), c.Height && c.WordWrap);
    for (int r : resized) EXPECT_EQ(r, row);
    EXPECT_TRUE(Grid->ColumnSize()->SynchWithGrid()) << "put back after sizing";
    // The editor follows its cell.
    EXPECT_EQ(Editor()->Width(), Grid->ColWidths(2) - 1);
    EXPECT_EQ(Editor()->Height(), Grid->RowHeights(row) - 1);
    // Deleting the text never narrows the column.
    const int grown = Grid->ColWidths(2);
    // One Backspace for each UTF-16 unit is enough, as the text has no surrogate pairs and lookup
    // is not turned on to add letters.
    for (size_t i = 0; i < longText.size(); ++i) Press(VK_BACK);
    EXPECT_EQ(UTF8Encode(Editor()->Text()), "");
    EXPECT_EQ(Grid->ColWidths(2), grown);
    Press(VK_ESCAPE);
    Grid->OnEndRowSize = nullptr;
    ++row;
  }
}

TEST_F(TypingTest, TheFocusedCellHoldsTheTypedTextAtEveryKey) {
  // A program reading the cell while the person types (here from the grid's change event).
  std::vector<std::string> seen;
  // Reads the cell from inside the event, so the cell must already hold the new text when the
  // event fires; a cell updated afterwards would be seen one key behind.
  Grid->OnEditChange = [&](TObject*, int, int, const String&) {
    seen.push_back(UTF8Encode(Grid->Cells(1, 1)));
  };
  int stored = 0;
  Grid->OnSetEditText = [&](TObject*, int, int, const String&) { ++stored; };
  Grid->FocusCell(1, 1);
  TypeText(u"Ана");
  ASSERT_TRUE(Grid->EditorMode());
  // Comparing the whole list also proves that the event comes exactly once for each character.
  EXPECT_EQ(seen, (std::vector<std::string>{"А", "Ан", "Ана"}));
  EXPECT_EQ(stored, 0) << "the program hears the value when the edit ends";

  // Backspace, paste and undo change the cell as typing does.
  struct TStep {
    const char* Name;
    std::function<void()> Do;
    const char* Text;
  };
  Clipboard()->SetAsText(u"-Кременко");
  // The steps build on one another and cannot be reordered: "Ана" loses a letter, the paste adds
  // to the "Ан" that is left, and one undo takes back the whole paste.
  const TStep steps[] = {
      {"backspace", [this] { Press(VK_BACK); }, "Ан"},
      {"paste", [this] { Ctrl('V'); }, "Ан-Кременко"},
      {"undo", [this] { Ctrl('Z'); }, "Ан"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do();
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(UTF8Encode(Editor()->Text()), step.Text);
    EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), step.Text);
  }

  // A text the program puts into the editor is no typing: the cell keeps what was typed.
  Editor()->SetText(u"програм");
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), "Ан");

  // Escape gives the cell its text from before the edit back.
  Press(VK_ESCAPE);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(UTF8Encode(Grid->Cells(1, 1)), UTF8Encode(Text(1, 1)));

  // Enter keeps the typed text, and the program hears it once.
  stored = 0;
  Grid->FocusCell(2, 2);
  TypeText(u"Ох");
  // Checked before Enter as well, to show that the cell had the text during the edit and Enter
  // only kept it.
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "Ох");
  Press(VK_RETURN);
  EXPECT_EQ(UTF8Encode(Grid->Cells(2, 2)), "Ох");
  EXPECT_EQ(stored, 1);
  // Both handlers refer to local variables of this test, while the grid lives on until the fixture
  // is destroyed, so they must go before the test returns.
  Grid->OnEditChange = nullptr;
  Grid->OnSetEditText = nullptr;
}

}  // namespace
}  // namespace advgridtest

// The data-aware memo over a scripted dataset: loading the field, the first change putting the
// dataset into edit with the old text in the field, posting the whole text, cancel, a closed
// dataset, an unbound field, soft breaks, and a read-only link in every state.
#include "controls/memo/DBAdvMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/DataSource.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/VirtualKeys.h"
#include "tests/support/ScriptedDataSet.h"
#include "tests/support/UiTestSupport.h"

namespace {

using TDS = TScriptedDataSet;

class DBAdvMemoTest : public uitest::TUiTest {
 protected:
  DBAdvMemoTest() {
    data.AddRow({TDS::Cell(int32_t{1}), TDS::Null()});
    data.AddRow({TDS::Cell(int32_t{2}), TDS::Null()});
    source.SetDataSet(&data);
    Application->CreateForm(form);
    form->SetBounds(0, 0, 500, 400);
    memo = new TDBAdvMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 400, 300);
    memo->SetDataSource(&source);
    memo->SetDataField(u"note");
  }
  void Focus() {
    form->Show();
    memo->SetFocus();
    Application->ProcessMessages();
  }
  void Press(uint16_t key) {
    Key(key);
    Application->ProcessMessages();
  }
  void Chars(const String& text) {
    for (char16_t ch : text) InjectChar(ch);
    Application->ProcessMessages();
  }
  // Opens the dataset with the two notes stored, on the first record.
  void Open() {
    data.Open();
    for (const char16_t* note : {u"Прв ред\r\nвтор ред", u"еден\nдва\nтри"}) {
      data.Edit();
      data.FieldByName(u"note")->SetAsString(note);
      data.Post();
      data.Next();
    }
    data.First();
  }
  String Note() { return data.FieldByName(u"note")->AsString(); }
  String Text() const { return memo->Lines()->Text(); }

  TScriptedDataSet data{nullptr, {{u"id", ftInteger}, {u"note", ftWideMemo}}};
  TDataSource source{nullptr};
  TForm* form = nullptr;
  TDBAdvMemo* memo = nullptr;
};

TEST_F(DBAdvMemoTest, TheFirstKeyEditsWithTheOldTextAndPostStoresTheNew) {
  Open();
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред");
  EXPECT_EQ(memo->CaretState().Caret, (TMemoPos{0, 0}));
  EXPECT_FALSE(memo->CanUndo());
  Focus();
  memo->OnKeyPress = [&](TObject*, char16_t&) {
    EXPECT_EQ(data.State(), dsBrowse) << "the key is typed before the dataset edits";
  };
  Chars(u"Н");
  memo->OnKeyPress = nullptr;
  EXPECT_EQ(data.State(), dsEdit);
  EXPECT_EQ(Note(), u"Прв ред\r\nвтор ред") << "the field holds the text from before the change";
  Chars(u"ов ");
  data.Post();
  EXPECT_EQ(Note(), u"Нов Прв ред\r\nвтор ред");
  EXPECT_EQ(Text(), u"Нов Прв ред\r\nвтор ред");
}

TEST_F(DBAdvMemoTest, CancelReloadsAndEmptiesUndoAndTheModifiedMarks) {
  Open();
  Focus();
  Chars(u"xy");
  Press(VK_RETURN);
  ASSERT_TRUE(memo->CanUndo());
  data.Cancel();
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред");
  EXPECT_FALSE(memo->CanUndo());
  for (int i = 0; i < memo->Lines()->Count(); ++i) {
    TLineProp* prop = memo->Lines()->GetLineProp(i);
    EXPECT_TRUE(!prop || prop->ModifiedState == 0) << "line " << i;
  }
}

// The reload puts the caret home: the next key on the first line pads nothing to where the caret
// stood on the second line before the cancel.
TEST_F(DBAdvMemoTest, AfterCancelTheCaretIsHomeAndNoBlanksAreStored) {
  Open();
  Focus();
  Press(VK_DOWN);
  Press(VK_END);
  Chars(u"xyz");
  ASSERT_EQ(memo->CurX(), 11);
  data.Cancel();
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред");
  EXPECT_EQ(memo->CaretState().Caret, (TMemoPos{0, 0}));
  EXPECT_FALSE(memo->CaretState().HasSelection());
  Press(VK_END);
  Chars(u"!");
  data.Post();
  EXPECT_EQ(Note(), u"Прв ред!\r\nвтор ред");
}

TEST_F(DBAdvMemoTest, AClosedDatasetEmptiesTheMemoAndAnUnboundFieldLeavesTheText) {
  memo->Lines()->SetTextFromString(u"typed before");
  Open();
  data.Close();
  EXPECT_EQ(Text(), u"");
  memo->SetDataField(u"");
  memo->Lines()->SetTextFromString(u"mine");
  data.Open();
  data.Next();
  EXPECT_EQ(Text(), u"mine");
}

TEST_F(DBAdvMemoTest, LfBreaksLoadAsLinesAndAreWrittenBackOnlyWhenEdited) {
  Open();
  data.Next();
  EXPECT_EQ(memo->Lines()->Count(), 3);
  data.Edit();
  data.Post();
  EXPECT_EQ(Note(), u"еден\nдва\nтри") << "untouched text posts unchanged";
  Focus();
  Press(VK_END);
  Chars(u"!");
  data.Post();
  EXPECT_EQ(Note(), u"еден!\r\nдва\r\nтри");
}

TEST_F(DBAdvMemoTest, AWrappedParagraphPostsWithoutSoftBreaks) {
  memo->SetRightMargin(10);
  memo->SetWordWrap(wwRightMargin);
  Open();
  Focus();
  Chars(u"многу долг ред кој се прелева ");
  EXPECT_GT(memo->Lines()->Count(), 3) << "the paragraph wraps";
  data.Post();
  EXPECT_EQ(Note(), u"многу долг ред кој се прелева Прв ред\r\nвтор ред");
}

TEST_F(DBAdvMemoTest, AReadOnlyLinkRefusesTypingDeletingAndPastingInEveryState) {
  memo->SetReadOnly(true);
  Open();
  Focus();
  Clipboard()->SetAsText(u"paste");
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "edit state" : "browse state");
    if (editing) data.Edit();
    Chars(u"x");
    Press(VK_DELETE);
    Press(VK_BACK);
    Press(VK_RETURN);
    memo->PasteFromClipboard();
    memo->Perform(WM_PASTE);
    EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред");
    EXPECT_EQ(data.State(), editing ? dsEdit : dsBrowse);
  }
}

// A memo field's width is the bytes its column holds: typing up to it goes in; a key, a new
// line or a paste past it is refused whole, and the text and caret stay as they were.
TEST_F(DBAdvMemoTest, AChangePastTheFieldsWidthIsRefusedWhole) {
  Open();
  // "Прв ред" CR LF "втор ред" takes 30 bytes; room for two more Cyrillic letters.
  data.FieldByName(u"note")->SetDisplayWidth(34);
  Focus();
  memo->SetCurY(1);
  memo->SetCurX(8);
  Chars(u"жж");
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор реджж");
  const TMemoPos end = memo->CaretState().Caret;
  Chars(u"ж");
  Chars(u"a");
  Press(VK_RETURN);
  Clipboard()->SetAsText(u"x");
  memo->PasteFromClipboard();
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор реджж");
  EXPECT_EQ(memo->CaretState().Caret, end);
  // Taking a letter out makes room for one byte again.
  Press(VK_BACK);
  Chars(u"ab");
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор реджab");
  data.Post();
  EXPECT_EQ(Note(), u"Прв ред\r\nвтор реджab");
}

// A refused change takes back itself alone: what was typed before it stays one Undo away, and
// the Undo then gives back the text as it was loaded.
TEST_F(DBAdvMemoTest, ARefusedChangeKeepsTheUndoHistory) {
  struct TCase {
    const char* Name;
    std::function<void()> Refused;
  } cases[] = {
      {"a letter", [this] { Chars(u"ж"); }},
      {"Enter", [this] { Press(VK_RETURN); }},
      {"a paste", [this] {
         Clipboard()->SetAsText(u"xyz");
         memo->PasteFromClipboard();
       }},
  };
  Open();
  data.FieldByName(u"note")->SetDisplayWidth(34);
  Focus();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    memo->SetCurY(1);
    memo->SetCurX(8);
    Chars(u"жж");
    ASSERT_EQ(Text(), u"Прв ред\r\nвтор реджж");
    c.Refused();
    EXPECT_EQ(Text(), u"Прв ред\r\nвтор реджж");
    ASSERT_TRUE(memo->CanUndo()) << "the typed letters are still there to undo";
    memo->Undo();
    EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред");
    EXPECT_EQ(memo->CaretState().Caret, (TMemoPos{8, 1}));
    memo->Redo();
    EXPECT_EQ(Text(), u"Прв ред\r\nвтор реджж") << "Redo brings back the letters, not the refused change";
    memo->Undo();
  }
}

TEST_F(DBAdvMemoTest, AClickPastTheLineEndEditsNeitherTheTextNorTheRecord) {
  Open();
  Focus();
  TRect cell = memo->CellRect(12, 0);
  ClickAt(memo->ClientToScreen({cell.Left + 1, cell.Top + 3}));
  Application->ProcessMessages();
  EXPECT_EQ(memo->CurX(), 12);
  EXPECT_EQ(data.State(), dsBrowse);
  EXPECT_FALSE(source.DataSet()->Modified());
  // The blanks are nothing to undo: Ctrl+Z leaves the record alone.
  EXPECT_FALSE(memo->CanUndo());
  InjectKey(VK_CONTROL, true);
  Press('Z');
  InjectKey(VK_CONTROL, false);
  Application->ProcessMessages();
  EXPECT_EQ(data.State(), dsBrowse) << "Ctrl+Z with nothing typed does not edit the record";
  EXPECT_EQ(Text(), u"Прв ред\r\nвтор ред") << "the click changes no text";
}

// A click past a line's end puts the caret in virtual space: the field gets only what was typed,
// whatever keys follow the click. Each case starts on the first record with "Н" typed at its
// start, so that the record is edited, and ends with a post.
class DBAdvMemoPadding;
struct TPaddingCase {
  const char* Name;
  std::function<void(DBAdvMemoPadding&, TDBAdvMemo*)> Steps;
  const char16_t* Stored;
};

class DBAdvMemoPadding : public DBAdvMemoTest, public ::testing::WithParamInterface<TPaddingCase> {
 public:
  // A click changes no text.
  void ClickAtCell(int column, int row) {
    const String before = Text();
    const TRect cell = memo->CellRect(column, row);
    ClickAt(memo->ClientToScreen({cell.Left + 1, cell.Top + 3}));
    Application->ProcessMessages();
    EXPECT_EQ(memo->CaretState().Caret, (TMemoPos{column, row}));
    EXPECT_EQ(Text(), before) << "the click at (" << column << "," << row << ") changed the text";
  }
};

// "НПрв ред" and "втор ред" are 8 characters each.
const TPaddingCase kPaddingCases[] = {
    {"AClickPastTheEnd", [](DBAdvMemoPadding& t, TDBAdvMemo*) { t.ClickAtCell(12, 1); },
     u"НПрв ред\r\nвтор ред"},
    {"PaddedFurtherOnTheSameLine",
     [](DBAdvMemoPadding& t, TDBAdvMemo* m) {
       t.ClickAtCell(12, 1);
       m->SetCurX(20);
     },
     u"НПрв ред\r\nвтор ред"},
    {"ABackspaceInThePadding",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       t.Key(VK_BACK);
     },
     u"НПрв ред\r\nвтор ред"},
    {"ThePaddedLineLeft",
     [](DBAdvMemoPadding& t, TDBAdvMemo* m) {
       t.ClickAtCell(12, 1);
       m->SetCurY(0);
     },
     u"НПрв ред\r\nвтор ред"},
    {"ACharacterTypedAfterThePadding",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       InjectChar(u'x');
     },
     u"НПрв ред\r\nвтор ред    x"},
    {"BlanksTypedAtTheEndOfAnotherLine",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       t.ClickAtCell(3, 0);
       t.Key(VK_END);
       InjectChar(u' ');
       InjectChar(u' ');
     },
     u"НПрв ред  \r\nвтор ред"},
    {"BackspaceAtTheStartOfTheLineBelowTheClick",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 0);
       t.ClickAtCell(0, 1);
       t.Key(VK_BACK);
     },
     u"НПрв редвтор ред"},
    {"ACharacterTypedWhereTheTypingEnded",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       t.ClickAtCell(1, 0);
       InjectChar(u'x');
     },
     u"НxПрв ред\r\nвтор ред"},
    {"ACharacterTypedAwayFromWhereTheTypingEnded",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       t.ClickAtCell(2, 0);
       InjectChar(u'x');
     },
     u"НПxрв ред\r\nвтор ред"},
    {"ACharacterTypedInFrontOfTheClicksPlace",
     [](DBAdvMemoPadding& t, TDBAdvMemo*) {
       t.ClickAtCell(12, 1);
       for (int i = 0; i < 4; ++i) t.Key(VK_LEFT);
       InjectChar(u'x');
     },
     u"НПрв ред\r\nвтор редx"},
};

TEST_P(DBAdvMemoPadding, OnlyTheUsersTextIsPosted) {
  Open();
  Focus();
  Chars(u"Н");
  GetParam().Steps(*this, memo);
  Application->ProcessMessages();
  data.Post();
  EXPECT_EQ(Note(), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, DBAdvMemoPadding, ::testing::ValuesIn(kPaddingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

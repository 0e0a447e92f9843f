// What typing into a long text measures, and where the edit places text and caret while it
// measures little: the positions must be those of the text measured whole.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinApi.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

// An edit or memo that counts the characters it measures.
template <class TBase>
class TMeasureCounting : public TBase {
 public:
  explicit TMeasureCounting(TComponent* owner) : TBase(owner) {}
  long long Measured = 0;

 protected:
  int TextPieceWidth(const String& piece) override {
    Measured += static_cast<long long>(piece.size());
    return TBase::TextPieceWidth(piece);
  }
};
using TCountingEdit = TMeasureCounting<TEdit>;
using TCountingMemo = TMeasureCounting<TMemo>;

class EditMeasureTest : public TUiTest {
 public:
  EditMeasureTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    Form->Show();
  }
  template <class TControlKind>
  TControlKind* Place(TControlKind* control) {
    control->SetParent(Form);
    control->SetBounds(10, 10, 200, 24);
    control->SetFocus();
    return control;
  }
  static void TypeChars(TCustomEdit* edit, const String& text) {
    for (char16_t ch : text) edit->Perform(WM_CHAR, ch, 0);
  }
  static void PressKey(TCustomEdit* edit, WORD key) { edit->Perform(WM_KEYDOWN, key, 0); }

  // The width of a row's text up to `count` characters, measured whole on the edit's font, tabs
  // reaching to the next stop of eight average widths.
  static int WholeWidth(TCustomEdit* edit, const String& row, size_t count, char16_t password) {
    TCanvas* canvas = edit->Canvas();
    canvas->Font()->Assign(edit->Font());
    if (password != 0) return canvas->TextWidth(String(count, password));
    const int tab = canvas->TextWidth(u"x") * 8;
    int x = 0;
    size_t piece = 0;
    for (size_t i = 0; i < count; ++i) {
      if (row[i] != u'\t') continue;
      x += canvas->TextWidth(row.substr(piece, i - piece));
      x = (x / tab + 1) * tab;
      piece = i + 1;
    }
    return x + canvas->TextWidth(row.substr(piece, count - piece));
  }

  // Every character of every row stands where the row's text measured whole puts it, and the
  // caret stands at its character, inside the formatting rectangle.
  static void ExpectPlacedAsMeasuredWhole(TCustomEdit* edit, char16_t password = 0) {
    const String text = edit->Text();
    for (int line = 0; line < edit->LineCount(); ++line) {
      const int start = edit->LineIndex(line);
      const int end = line + 1 < edit->LineCount() ? edit->LineIndex(line + 1) - 2
                                                   : static_cast<int>(text.size());
      const String row = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
      const int left = edit->PosFromChar(start).X;
      for (int i = start; i <= end; ++i)
        ASSERT_EQ(edit->PosFromChar(i).X - left, WholeWidth(edit, row, static_cast<size_t>(i - start), password))
            << "line " << line << ", character " << i - start;
    }
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    const TPoint at = edit->PosFromChar(edit->SelStart());
    EXPECT_EQ(caret.X, at.X);
    EXPECT_EQ(caret.Y, at.Y);
    TRect format;
    edit->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_GE(at.X, format.Left);
    EXPECT_LT(at.X, format.Right);
  }

  TForm* Form = nullptr;
};

// Keys typed into a long text measure what they add and about a view's width of text, never the
// text before the caret: whether the caret is at the end or inside, the text aligned to the
// right, hidden behind a password character or the last of several lines.
TEST_F(EditMeasureTest, AKeyMeasuresWhatItTypesNotTheTextBeforeIt) {
  constexpr int kLength = 20000;
  constexpr int kKeys = 50;
  struct TCase {
    const char* Name;
    bool Memo;
    TAlignment Alignment;
    char16_t Password;
    int Caret;  // where typing starts
  };
  const TCase cases[] = {
      {"at the end", false, taLeftJustify, 0, kLength},
      {"in the middle", false, taLeftJustify, 0, kLength / 2},
      {"aligned right", false, taRightJustify, 0, kLength},
      {"password", false, taLeftJustify, u'*', kLength},
      {"last line of a memo", true, taLeftJustify, 0, kLength + 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomEdit* edit = nullptr;
    long long* measured = nullptr;
    if (c.Memo) {
      auto* memo = Place(new TCountingMemo(Form));
      memo->SetWordWrap(false);
      memo->SetText(u"ред\r\n" + String(kLength, u'ф'));
      edit = memo;
      measured = &memo->Measured;
    } else {
      auto* line = Place(new TCountingEdit(Form));
      line->SetAlignment(c.Alignment);
      line->SetPasswordChar(c.Password);
      line->SetText(String(kLength, u'ф'));
      edit = line;
      measured = &line->Measured;
    }
    edit->SetSelStart(c.Caret);
    // The first key starts the typing run.
    TypeChars(edit, u"ж");
    *measured = 0;
    TypeChars(edit, String(kKeys, u'ж'));
    EXPECT_EQ(edit->SelStart(), c.Caret + kKeys + 1);
    EXPECT_LT(*measured, kKeys * 200) << *measured / kKeys << " characters measured a key";
    delete edit;
  }
}

// Typing, deleting, moving the caret and changing the font in between: whatever the edit kept
// from earlier measuring, the text and the caret stand where the text measured whole puts them.
TEST_F(EditMeasureTest, PlacesStayThoseOfTheWholeTextWhateverWasMeasuredBefore) {
  struct TCase {
    const char* Name;
    bool Memo;
    char16_t Password;
    std::function<void(TCustomEdit*)> Steps;
  };
  const TCase cases[] = {
      {"typing, backspace and delete inside the text", false, 0,
       [](TCustomEdit* e) {
         TypeChars(e, u"Здраво свет, hello world");
         for (int i = 0; i < 7; ++i) PressKey(e, VK_LEFT);
         TypeChars(e, u"ИИИ\b\bjj");
         PressKey(e, VK_DELETE);
         PressKey(e, VK_END);
         TypeChars(e, u" крај");
       }},
      {"a larger font after some keys", false, 0,
       [](TCustomEdit* e) {
         TypeChars(e, u"Добар ден ");
         e->Font()->SetSize(e->Font()->Size() + 6);
         TypeChars(e, u"и добро утро");
       }},
      {"a selection typed over and keys after Home", false, 0,
       [](TCustomEdit* e) {
         TypeChars(e, u"абвгдѓежзѕијклљ");
         e->SetSelStart(3);
         e->SetSelLength(4);
         TypeChars(e, u"WW");
         PressKey(e, VK_HOME);
         TypeChars(e, u"<<");
       }},
      {"combining marks and a right-to-left word", false, 0,
       [](TCustomEdit* e) {
         TypeChars(e, u"ѐ̀ а̂б ");
         TypeChars(e, u"שלום abc");
         PressKey(e, VK_LEFT);
         TypeChars(e, u"Ж");
       }},
      {"a password", false, u'•',
       [](TCustomEdit* e) {
         TypeChars(e, u"тајна123");
         PressKey(e, VK_LEFT);
         TypeChars(e, u"xy\b");
       }},
      {"tabs and lines in a memo", true, 0,
       [](TCustomEdit* e) {
         TypeChars(e, u"a\tbb\tccc\rред\tдва");
         PressKey(e, VK_UP);
         TypeChars(e, u"ww\tx");
         PressKey(e, VK_HOME);
         TypeChars(e, u"\t");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomEdit* edit = nullptr;
    if (c.Memo) {
      auto* memo = Place(new TMemo(Form));
      memo->SetBounds(10, 10, 300, 80);
      memo->SetWordWrap(false);
      memo->SetWantTabs(true);
      edit = memo;
    } else {
      auto* line = Place(new TEdit(Form));
      line->SetPasswordChar(c.Password);
      edit = line;
    }
    // Long enough that the text scrolls: the first word stands out of view on the left.
    edit->SetText(String(40, u'ш'));
    edit->SetSelStart(40);
    c.Steps(edit);
    ExpectPlacedAsMeasuredWhole(edit, c.Password);
    delete edit;
  }
}

}  // namespace

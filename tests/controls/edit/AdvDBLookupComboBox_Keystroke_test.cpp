// What a key typed into the lookup combo's long text reads and measures: neither may grow with
// the text, or typing slows down key by key.
#include <gtest/gtest.h>

#include "tests/controls/edit/LookupTestSupport.h"

namespace {

using lookup_test::TLookupTest;

// A lookup combo that counts the characters it measures and the times its whole text is read.
class TCountingLookupCombo : public TAdvDBLookupComboBox {
 public:
  explicit TCountingLookupCombo(TComponent* owner) : TAdvDBLookupComboBox(owner) {}
  long long Measured = 0;
  int TextReads = 0;
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_GETTEXT) ++TextReads;
    TAdvDBLookupComboBox::Dispatch(message);
  }

 protected:
  int TextPieceWidth(const String& piece) override {
    Measured += static_cast<long long>(piece.size());
    return TAdvDBLookupComboBox::TextPieceWidth(piece);
  }
};

class LookupComboKeystroke : public TLookupTest {};

// On a shown form, with the caret in the edit and a label naming a list field, keys typed after
// a long text that matches no person: each measures about what it types and reads no text.
TEST_F(LookupComboKeystroke, AKeyAfterALongTextNeitherMeasuresNorCopiesIt) {
  constexpr int kLength = 20000;
  constexpr int kKeys = 50;
  auto* combo = new TCountingLookupCombo(Form);
  Combo = combo;
  combo->SetParent(Form);
  combo->SetBounds(40, 60, 300, 24);
  combo->Columns()->Add()->SetListField(u"full_name");
  combo->SetKeyField(u"id");
  combo->SetListSource(&PersonSource);
  combo->SetLabelCaption(u"Адреса");
  combo->SetLabelField(u"address");
  Focus(combo);
  combo->SetText(String(kLength, u'ф'));
  combo->SetSelStart(kLength);
  // The first key starts the typing run.
  combo->Perform(WM_CHAR, u'ф', 0);
  combo->Measured = 0;
  combo->TextReads = 0;
  for (int i = 0; i < kKeys; ++i) combo->Perform(WM_CHAR, u'ф', 0);

  EXPECT_EQ(combo->SelStart(), kLength + kKeys + 1) << "every key typed";
  EXPECT_LT(combo->Measured, kKeys * 200) << combo->Measured / kKeys << " characters measured a key";
  EXPECT_EQ(combo->TextReads, 0);
  // The caret stands behind the last character, inside the edit.
  TPoint caret;
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.X, combo->PosFromChar(kLength + kKeys + 1).X);
  TRect format;
  combo->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_LT(caret.X, format.Right);
  EXPECT_GE(caret.X, format.Left);
}

}  // namespace

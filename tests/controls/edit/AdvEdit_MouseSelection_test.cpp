// Selecting part of the value with the mouse and typing over it, as a person does right after
// the edit got the focus and selected its whole value.
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

class MouseSelection : public TAdvEditTest {
 public:
  MouseSelection() { Form->Show(); }
  // A point on the character at index (of the window text), or just behind the last one.
  static TPoint AtChar(TAdvEdit* edit, int index) {
    const int length = static_cast<int>((edit->Prefix() + edit->Text() + edit->Suffix()).size());
    const int x = index < length ? edit->PosFromChar(index).X + 1
                                 : edit->PosFromChar(length - 1).X + 8;
    return edit->ClientToScreen({x, edit->Height() / 2});
  }
  // Pressed on one character, dragged and released on another.
  void Sweep(TAdvEdit* edit, int from, int to) {
    const TPoint a = AtChar(edit, from), b = AtChar(edit, to);
    Script().Then([=] {
      InjectMouseMove(a);
      InjectMouseButton(TMouseButtonId::Left, true, a);
    });
    Script().Then([=] { InjectMouseMove({(a.X + b.X) / 2, a.Y}); });
    Script().Then([=] {
      InjectMouseMove(b);
      InjectMouseButton(TMouseButtonId::Left, false, b);
    });
    RunScript();
  }
};

struct TSweepCase {
  const char* Name;
  TAdvEditType Type;
  const char16_t* Prefix;
  const char16_t* Initial;
  int From, To;  // in the window text
  const char16_t* Keys;
  const char16_t* Value;
};

const TSweepCase kSweeps[] = {
    {"String", TAdvEditType::etString, u"", u"Иван Петров", 5, 11, u"Сидоров", u"Иван Сидоров"},
    {"StringAfterAPrefix", TAdvEditType::etString, u"$ ", u"Иван Петров", 7, 13, u"Сидоров",
     u"Иван Сидоров"},
    {"Float", TAdvEditType::etFloat, u"", u"12.34", 3, 5, u"56", u"12.56"},
    {"Money", TAdvEditType::etMoney, u"", u"1234.5", 6, 8, u"75", u"1,234.75"},
    {"Numeric", TAdvEditType::etNumeric, u"", u"12345", 1, 3, u"9", u"1945"},
};

TEST_F(MouseSelection, TheSweptPartIsSelectedAndTypedOver) {
  UseLocale(kDotDecimal);
  for (bool clickedIn : {false, true}) {
    for (const TSweepCase& c : kSweeps) {
      SCOPED_TRACE(std::string(c.Name) + (clickedIn ? " clicked in" : " focused first"));
      TAdvEdit* edit = Add(u"", Bounds(160, 160, 200, 24));
      edit->SetEditType(c.Type);
      edit->SetPrecision(2);
      edit->SetPrefix(c.Prefix);
      edit->SetText(c.Initial);
      // Either the edit got the focus from the keyboard and selected its value, or the sweep
      // itself brings the focus in.
      Focus(clickedIn ? static_cast<TWinControl*>(Other) : edit);
      Sweep(edit, c.From, c.To);
      EXPECT_EQ(edit->SelStart(), c.From);
      EXPECT_EQ(edit->SelLength(), c.To - c.From);
      TypeKeys(c.Keys);
      EXPECT_EQ(UTF8Encode(edit->Text()), UTF8Encode(c.Value));
      delete edit;
    }
  }
}

}  // namespace

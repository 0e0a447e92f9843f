// Keys of the back end's own layout (a Cyrillic keyboard): the key messages name the key's place,
// the characters are the layout's.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/win/WinTestSupport.h"

namespace {

using wintest::TWinTest;

class LayoutKeysTest : public TWinTest {
 public:
  LayoutKeysTest() {
    Form = TopLevel("F", Bounds(100, 100, 300, 200), WS_POPUP | WS_VISIBLE);
    Field = Child("Field", Form, Bounds(10, 10, 100, 20));
    SetFocus(Field);
    Answer(Field, [this](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
      if (message >= WM_KEYFIRST && message <= WM_KEYLAST) Seen.emplace_back(message, wParam);
      return false;
    });
  }
  HWND Form, Field;
  std::vector<std::pair<UINT, WPARAM>> Seen;
};

TEST_F(LayoutKeysTest, ALayoutKeyGoesDownAndUpAsItsPlaceAndTypesItsOwnCharacter) {
  using TSeq = std::vector<std::pair<UINT, WPARAM>>;
  struct TCase {
    const char* Name;
    bool Ctrl;
    char16_t Typed;
    TSeq Expected;
  };
  const TCase cases[] = {
      {"small letter", false, u'й', {{WM_KEYDOWN, 'Q'}, {WM_CHAR, u'й'}, {WM_KEYUP, 'Q'}}},
      {"capital letter", false, u'Ж', {{WM_KEYDOWN, 'Q'}, {WM_CHAR, u'Ж'}, {WM_KEYUP, 'Q'}}},
      // A shortcut is the key's place, as on the US layout: Ctrl+Q's control character.
      {"with Ctrl", true, u'й',
       {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'Q'}, {WM_CHAR, 0x11}, {WM_KEYUP, 'Q'},
        {WM_KEYUP, VK_CONTROL}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Seen.clear();
    Script().Then([&c] {
      if (c.Ctrl) InjectKey(VK_CONTROL, true);
      InjectKeyTyping('Q', c.Typed);
      InjectKey('Q', false);
      if (c.Ctrl) InjectKey(VK_CONTROL, false);
    });
    Script().RunScript();
    EXPECT_EQ(Seen, c.Expected);
  }
  // Once released the key is the US layout's again.
  Seen.clear();
  Script().Then([] {
    InjectKey('Q', true);
    InjectKey('Q', false);
  });
  Script().RunScript();
  const TSeq plain = {{WM_KEYDOWN, 'Q'}, {WM_CHAR, u'q'}, {WM_KEYUP, 'Q'}};
  EXPECT_EQ(Seen, plain);
}

}  // namespace

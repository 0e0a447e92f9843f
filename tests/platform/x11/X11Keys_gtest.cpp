// A Cyrillic keyboard on a real X server: its letter keys reach the focused control as key-down
// and key-up of their place on the keyboard, and type the layout's letters.
#include <utility>
#include <vector>

#include "platform/rtl/UnicodeText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/VirtualKeys.h"
#include "tests/support/X11Gui.h"

namespace {

using namespace x11gui;
using X11Keys = TX11GuiTest;

TEST_F(X11Keys, ACyrillicLetterKeyGoesDownAndUpAsTheKeyOfItsPlace) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(60, 50, 300, 120);
  auto* edit = new TEdit(form);
  edit->SetBounds(16, 16, 200, 26);
  edit->SetParent(form);
  std::vector<std::pair<bool, WORD>> keys;  // down or up, and the key
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.emplace_back(true, key); };
  edit->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { keys.emplace_back(false, key); };
  form->Show();
  Window window = XWindowOf(form);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  ClickAt(RootPointOf(form, edit, {20, 13}));
  ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }));

  // The key left of the apostrophe types "ж" on a Cyrillic layout: it becomes that layout's key
  // for the test, and gets its own symbols back afterwards.
  const KeyCode code = 47;
  const std::vector<KeySym> saved = KeyboardMapping(Test, code);
  ASSERT_FALSE(saved.empty());
  ChangeKeyboardMapping(Test, code, {XK_Cyrillic_zhe, XK_Cyrillic_ZHE});
  Sync(Test);
  FakeKey(Test, code, true);
  FakeKey(Test, code, false);
  Sync(Test);
  const bool typed = PumpUntil([&] { return edit->Text() == u"ж" && keys.size() >= 2; });
  ChangeKeyboardMapping(Test, code, saved);
  Sync(Test);
  ASSERT_TRUE(typed) << UTF8Encode(edit->Text());
  const std::vector<std::pair<bool, WORD>> expected = {{true, VK_OEM_1}, {false, VK_OEM_1}};
  EXPECT_EQ(keys, expected);
  edit->OnKeyDown = nullptr;
  edit->OnKeyUp = nullptr;
  delete form;
}

}  // namespace

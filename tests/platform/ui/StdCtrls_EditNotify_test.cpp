// An edit box tells its parent window of every change the person makes (WM_COMMAND with
// EN_CHANGE), and of none the program makes; a combo box's own edit part does not make the combo
// report a typed change twice.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTestSupport.h"

namespace {

using uitest::TUiTest;

// A panel that notes the edit notices its children send it, with the sender's text at that moment.
class TNoticePanel : public TCustomControl {
 public:
  explicit TNoticePanel(TComponent* owner) : TCustomControl(owner) {}
  struct TNotice {
    WORD Code;
    HWND From;
    String Text;
  };
  std::vector<TNotice> Notices;
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_COMMAND) {
      auto* from = reinterpret_cast<HWND>(message.LParam);
      TWinControl* child = from ? FindControl(from) : nullptr;
      Notices.push_back({message.WParamHi(), from, child ? child->Text() : String()});
    }
    TCustomControl::Dispatch(message);
  }
  int Count(WORD code) const {
    int n = 0;
    for (const TNotice& notice : Notices) n += notice.Code == code ? 1 : 0;
    return n;
  }
};

class EditNotifyTest : public TUiTest {
 public:
  EditNotifyTest() {
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    Panel = new TNoticePanel(Form);
    Panel->SetBounds(0, 0, 380, 250);
    Panel->SetParent(Form);
    Edit = new TEdit(Form);
    Edit->SetBounds(10, 10, 200, 24);
    Edit->SetParent(Panel);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
  }
  static void Ctrl(uint16_t key) {
    InjectKey(VK_CONTROL, true);
    Key(key);
    InjectKey(VK_CONTROL, false);
  }
  void Run(std::function<void()> steps) {
    Script().Then(std::move(steps));
    RunScript();
  }
  std::vector<String> NoticedTexts() const {
    std::vector<String> texts;
    for (const auto& notice : Panel->Notices) {
      EXPECT_EQ(notice.Code, EN_CHANGE);
      EXPECT_EQ(notice.From, Edit->Handle());
      texts.push_back(notice.Text);
    }
    return texts;
  }

  TForm* Form = nullptr;
  TNoticePanel* Panel = nullptr;
  TEdit* Edit = nullptr;
  int Changes = 0;
};

TEST_F(EditNotifyTest, EveryChangeByThePersonReachesTheParentWithTheNewText) {
  Run([this] { ClickAt(Edit->ClientToScreen({4, 12})); });
  Run([] { Type(u"жаба"); });
  EXPECT_EQ(NoticedTexts(), (std::vector<String>{u"ж", u"жа", u"жаб", u"жаба"}));
  Panel->Notices.clear();

  // Backspace, a cut, a paste and an undo are changes as typing is.
  Run([] {
    Key(VK_BACK);
    Key(VK_HOME);
    Key(VK_RIGHT, true);
    Ctrl('X');
    Key(VK_END);
    Ctrl('V');
    Ctrl('Z');
  });
  EXPECT_EQ(NoticedTexts(), (std::vector<String>{u"жаб", u"аб", u"абж", u"аб"}));
  // The control's own change event fires once for each, not again for the notice.
  EXPECT_EQ(Changes, 8);
}

TEST_F(EditNotifyTest, ATextSetByTheProgramIsNoChangeToReport) {
  Run([this] { ClickAt(Edit->ClientToScreen({4, 12})); });
  Run([this] {
    Edit->SetText(u"програм");
    SendMessage(Edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"порака"));
    Edit->SelectAll();
    Edit->Clear();
  });
  EXPECT_TRUE(Panel->Notices.empty());
  // An undo with nothing to undo changes nothing either.
  Run([] { Ctrl('Z'); });
  EXPECT_TRUE(Panel->Notices.empty());
}

TEST_F(EditNotifyTest, ATypedKeyInAComboIsReportedOnceAsTheCombosOwnChange) {
  auto* combo = new TComboBox(Form);
  combo->SetBounds(10, 50, 150, 23);
  combo->SetParent(Panel);
  combo->Items()->Add(u"Струга");
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  Run([combo] { combo->SetFocus(); });
  Run([] { Type(u"ох"); });
  EXPECT_EQ(combo->Text(), u"ох");
  EXPECT_EQ(changes, 2);
  // The combo's parent hears the combo's notice, never its edit part's.
  EXPECT_EQ(Panel->Count(CBN_EDITCHANGE), 2);
  EXPECT_EQ(Panel->Count(EN_CHANGE), 0);
}

}  // namespace

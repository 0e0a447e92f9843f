// A program's handler that raises under a drop, from another program or of the memo's own
// selection: the drag loop must not see the error, but the person must, as for a typed key or an
// unreadable dropped file; Abort stays silent. The memo is left as the edit made it, and a drop
// whose text went in before the error says it took place.
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/HeadlessPeer.h"
#include "tests/controls/memo/MemoDragSupport.h"

namespace {

using namespace memoview;

class MemoOleDropErrors : public TMemoDragTest {
 public:
  MemoOleDropErrors() {
    Show();
    Memo->SetReadOnly(false);
    Memo->SetOleDropTarget({odtText});
    Application->OnException = [this](TObject*, const Exception& e) { Shown.push_back(UTF8Encode(e.Message())); };
  }
  ~MemoOleDropErrors() override { Application->OnException = nullptr; }
  DWORD PeerDrops(const std::string& text, TPoint screen) {
    THeadlessPeer& peer = Script().Peer();
    peer.StartDrag({{"UTF8_STRING", text}});
    peer.MoveTo(screen, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    DWORD effect = peer.Drop(0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    Application->ProcessMessages();
    return effect;
  }

  std::vector<std::string> Shown;
};

TEST_F(MemoOleDropErrors, AnErrorFromTheProgramsHandlerIsShownAndAbortIsNot) {
  struct Case {
    const char* Name;
    bool FromDropHandler;  // else from OnChange, once the text is in
    bool Abort;
    const char* Text;
    DWORD Effect;  // what the other program hears
  };
  const Case cases[] = {
      {"OnOleDropText raises", true, false, "Скопје", DROPEFFECT_NONE},
      {"OnChange raises", false, false, "Скопје Охрид", DROPEFFECT_MOVE},
      {"OnOleDropText aborts", true, true, "Скопје", DROPEFFECT_NONE},
      {"OnChange aborts", false, true, "Скопје Охрид", DROPEFFECT_MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("Скопје");
    Shown.clear();
    auto raise = [&c] {
      if (c.Abort) Abort();
      throw Exception(u"The member list is locked");
    };
    Memo->OnOleDropText = [&](TObject*, int, int, String&, bool&) {
      if (c.FromDropHandler) raise();
    };
    Memo->OnChange = [&](TObject*) {
      if (!c.FromDropHandler) raise();
    };
    EXPECT_EQ(PeerDrops(" Охрид", ScreenCell(6, 0)), c.Effect) << "the drop took place when the text went in";
    Memo->OnChange = nullptr;
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text);
    EXPECT_EQ(Shown, c.Abort ? std::vector<std::string>{} : std::vector<std::string>{"The member list is locked"});
    EXPECT_EQ(Memo->DropMark().X, -1) << "the marker is erased";
  }
}

TEST_F(MemoOleDropErrors, AnErrorUnderTheDropOfTheMemosOwnSelectionIsShownAndAbortIsNot) {
  struct Case {
    const char* Name;
    bool FromDropHandler;  // else from OnChange, once the text has moved
    bool Abort;
    const char* Text;
  };
  const Case cases[] = {
      {"OnOleDropText raises", true, false, "alpha beta\r\ngamma"},
      {"OnChange raises", false, false, "beta\r\ngammaalpha "},
      {"OnOleDropText aborts", true, true, "alpha beta\r\ngamma"},
      {"OnChange aborts", false, true, "beta\r\ngammaalpha "},
  };
  Memo->OleDropSource = true;
  Memo->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("alpha beta\r\ngamma");
    Memo->SetSelection({0, 0}, {6, 0});  // "alpha "
    Shown.clear();
    auto raise = [&c] {
      if (c.Abort) Abort();
      throw Exception(u"The member list is locked");
    };
    Memo->OnOleDropText = [&](TObject*, int, int, String&, bool&) {
      if (c.FromDropHandler) raise();
    };
    Memo->OnChange = [&](TObject*) {
      if (!c.FromDropHandler) raise();
    };
    DragSelection(ScreenCell(2, 0), {ScreenCell(3, 1), ScreenCell(5, 1)});
    Memo->OnChange = nullptr;
    std::string text = UTF8Encode(Memo->Lines()->Text());
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(Shown, c.Abort ? std::vector<std::string>{} : std::vector<std::string>{"The member list is locked"});
    EXPECT_EQ(Memo->DropMark().X, -1) << "the marker is erased";
  }
}

}  // namespace

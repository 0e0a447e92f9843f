// A program's handler that raises under a drop from another program: the drag loop must not see
// the error, but the person must, as for a typed key or an unreadable dropped file; Abort stays
// silent. The memo is left as the edit made it.
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/HeadlessPeer.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoOleDropErrors : public TMemoViewTest {
 public:
  MemoOleDropErrors() {
    Show();
    Memo->SetReadOnly(false);
    Memo->SetOleDropTarget({odtText});
    Application->OnException = [this](TObject*, const Exception& e) { Shown.push_back(UTF8Encode(e.Message())); };
  }
  ~MemoOleDropErrors() override { Application->OnException = nullptr; }
  TPoint ScreenCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    return Memo->ClientToScreen({r.Left + 1, (r.Top + r.Bottom) / 2});
  }
  void PeerDrops(const std::string& text, TPoint screen) {
    THeadlessPeer& peer = Script().Peer();
    peer.StartDrag({{"UTF8_STRING", text}});
    peer.MoveTo(screen, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    peer.Drop(0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    Application->ProcessMessages();
  }

  std::vector<std::string> Shown;
};

TEST_F(MemoOleDropErrors, AnErrorFromTheProgramsHandlerIsShownAndAbortIsNot) {
  struct Case {
    const char* Name;
    bool FromDropHandler;  // else from OnChange, once the text is in
    bool Abort;
    const char* Text;
  };
  const Case cases[] = {
      {"OnOleDropText raises", true, false, "Скопје"},
      {"OnChange raises", false, false, "Скопје Охрид"},
      {"OnOleDropText aborts", true, true, "Скопје"},
      {"OnChange aborts", false, true, "Скопје Охрид"},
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
    PeerDrops(" Охрид", ScreenCell(6, 0));
    Memo->OnChange = nullptr;
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Text()), c.Text);
    EXPECT_EQ(Shown, c.Abort ? std::vector<std::string>{} : std::vector<std::string>{"The member list is locked"});
    EXPECT_EQ(Memo->DropMark().X, -1) << "the marker is erased";
  }
}

}  // namespace

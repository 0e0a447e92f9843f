// A new text puts the caret at 0,0, and a program that shows the caret's place (a status bar fed
// by OnStatusChange) must hear of that move as of any other: else it goes on showing the line and
// column the caret had in the text that is gone.
#include <functional>
#include <string>

#include "platform/rtl/Streams.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

// The caret's place as the last OnStatusChange saw it.
struct TStatusSeen {
  explicit TStatusSeen(TAdvCustomMemo* memo) : Memo(memo) {
    memo->OnStatusChange = [this](TObject*) { Last = Memo->CaretState().Caret; };
  }
  TAdvCustomMemo* Memo;
  TMemoPos Last{-1, -1};
};

class MemoNewTextCaretStatus : public TMemoViewTest {};

TEST_F(MemoNewTextCaretStatus, EveryWayOfReplacingTheTextReportsTheCaretAtItsStart) {
  struct Case {
    const char* Name;
    std::function<void(TAdvMemo*)> Replace;
  };
  const Case cases[] = {
      {"a text set as a whole", [](TAdvMemo* m) { m->Lines()->SetTextFromString(u"Битола\r\nПрилеп"); }},
      {"a stream loaded",
       [](TAdvMemo* m) {
         TStringStream stream(String(u"Битола\r\nПрилеп"));
         m->Lines()->LoadFromStream(&stream);
       }},
      {"a list assigned",
       [](TAdvMemo* m) {
         TStringList list;
         list.Add(u"Битола");
         m->Lines()->Assign(&list);
       }},
      {"the lines cleared", [](TAdvMemo* m) { m->Lines()->Clear(); }},
  };
  TStatusSeen seen(Memo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("Скопје\r\nКуманово\r\nОхрид");
    Memo->GotoLineCol(4, 1);
    ASSERT_EQ(seen.Last, (TMemoPos{4, 1}));
    c.Replace(Memo);
    EXPECT_EQ(Memo->CaretState().Caret, (TMemoPos{0, 0}));
    EXPECT_EQ(seen.Last, (TMemoPos{0, 0})) << "the status shows where the caret is";
  }
}

}  // namespace

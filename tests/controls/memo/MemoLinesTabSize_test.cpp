// A TAB that comes in through the memo's lines becomes as many spaces as the memo's own TabSize
// says, whichever way the lines come: a program's load or its line calls, as a typed or pasted
// TAB does.
#include <functional>
#include <string>

#include "platform/rtl/Streams.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace {

using namespace memoview;

class MemoLinesTabSize : public TMemoViewTest {};

TEST_F(MemoLinesTabSize, ATabFromTheLinesTakesTheMemosTabSize) {
  struct Case {
    const char* Name;
    std::function<void(VUvuVireDedurur*)> Put;
    int Line;  // where the line with the TAB stands
  };
  const Case cases[] = {
      {"a text set as a whole", [](VUvuVireDedurur* lines) { lines->SetTextFromString(u"x\r\nа\tб"); }, 1},
      {"a stream loaded",
       [](VUvuVireDedurur* lines) {
         TStringStream stream(String(u"x\r\nа\tб"));
         lines->LoadFromStream(&stream);
       },
       1},
      {"a line added", [](VUvuVireDedurur* lines) { lines->Add(u"а\tб"); }, 2},
      {"a line inserted", [](VUvuVireDedurur* lines) { lines->Insert(1, u"а\tб"); }, 1},
      {"a line written", [](VUvuVireDedurur* lines) { lines->SetStrings(1, u"а\tб"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->TabSize = 2;
    SetText("x\r\ny");
    c.Put(Memo->Lines());
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(c.Line)), "а  б");
  }
}

}  // namespace

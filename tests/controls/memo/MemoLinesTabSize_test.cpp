// A TAB that comes in through the memo's lines becomes as many spaces as the memo's own TabSize
// says, whichever way the lines come: a program's load or its line calls, as a typed or pasted
// TAB does.
#include <functional>
#include <string>

#include "controls/memo/AdvMemoSource.h"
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
    Memo->SetTabSize(2);
    SetText("x\r\ny");
    c.Put(Memo->Lines());
    EXPECT_EQ(UTF8Encode(Memo->Lines()->Strings(c.Line)), "а  б");
  }
}

// A shared text turns a TAB into the size of the memo showing it now; a size set while a memo
// shows a shared text holds for its own text as well once it lets go.
TEST_F(MemoLinesTabSize, ASharedTextTakesTheSizeOfTheMemoShowingIt) {
  TAdvMemo* second = AddMemo(Bounds(10, 320, 200, 100));
  auto* source = new TAdvMemoSource(Form);
  auto lastLine = [](TAdvCustomMemo* memo) {
    VUvuVireDedurur* lines = memo->Lines();
    return UTF8Encode(lines->Strings(lines->Count() - 1));
  };
  Memo->SetTabSize(2);
  second->SetTabSize(8);

  Memo->SetMemoSource(source);
  source->Lines()->Add(u"а\tб");
  EXPECT_EQ(lastLine(Memo), "а  б") << "attached with its size";

  second->SetMemoSource(source);
  source->Lines()->Add(u"а\tб");
  EXPECT_EQ(lastLine(second), "а        б") << "the next memo brings its own";

  Memo->SetMemoSource(source);
  Memo->SetTabSize(3);
  source->Lines()->Add(u"а\tб");
  EXPECT_EQ(lastLine(Memo), "а   б") << "a size set while shown";

  second->SetMemoSource(source);
  Memo->Lines()->Add(u"а\tб");
  EXPECT_EQ(lastLine(Memo), "а   б") << "its own text again";
}

}  // namespace

// Dragging text out of the enhanced edit and dropping text onto it, driven by injected pointer
// input as a person drags.
#include <cstring>

#include "controls/edit/AdvEdDD.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Timer.h"
#include "platform/win/Clipboard.h"
#include "tests/controls/edit/AdvEditTestSupport.h"

namespace {

using namespace advedit_test;

// A data object of another window or program: the formats it lists and holds.
class TForeignData : public AdvEdDD::TCounted<IDataObject> {
 public:
  // One format and its raw bytes as GetData hands them out; the text cases store their terminating
  // zero in Bytes too, as clipboard text requires.
  struct TBlock {
    UINT Format;
    std::string Bytes;
  };
  // With canList false the object still answers GetData and QueryGetData but refuses to enumerate
  // its formats, which the NoFormatList case needs.
  explicit TForeignData(std::vector<TBlock> blocks, bool canList = true)
      : FBlocks(std::move(blocks)), FCanList(canList) {}
  // Matches on cfFormat alone and takes the first block that fits. Each call builds a new global
  // memory block, so the stored bytes stay usable for later calls.
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override {
    for (const TBlock& b : FBlocks)
      if (b.Format == format->cfFormat) {
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = GlobalFromBytes(b.Bytes.data(), b.Bytes.size());
        return S_OK;
      }
    return DV_E_FORMATETC;
  }
  HRESULT QueryGetData(const FORMATETC* format) override {
    for (const TBlock& b : FBlocks)
      if (b.Format == format->cfFormat) return S_OK;
    return DV_E_FORMATETC;
  }
  // Defined below TForeignFormats, because creating the enumerator needs that class complete.
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override;
  std::vector<TBlock> FBlocks;
  bool FCanList;
};

// Walks the blocks of a TForeignData. It reads them in place, so it holds a reference that keeps
// the data object alive until the enumerator itself goes.
class TForeignFormats : public AdvEdDD::TCounted<IEnumFORMATETC> {
 public:
  explicit TForeignFormats(TForeignData* data) : FData(data) { FData->AddRef(); }
  ~TForeignFormats() { FData->Release(); }
  // Follows the COM contract: S_OK only when all the requested entries were filled, S_FALSE when
  // the list ran out. With two blocks, Next(3) fills two, sets fetched to 2 and returns S_FALSE.
  // fetched may be null.
  HRESULT Next(uint32_t count, FORMATETC* out, uint32_t* fetched) override {
    uint32_t n = 0;
    while (n < count && FIndex < FData->FBlocks.size()) {
      out[n] = FORMATETC();
      out[n++].cfFormat = FData->FBlocks[FIndex++].Format;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  // FIndex may run past the end here; the bound in Next then simply yields no entries.
  HRESULT Skip(uint32_t count) override {
    FIndex += count;
    return S_OK;
  }
  HRESULT Reset() override {
    FIndex = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

 private:
  TForeignData* FData;
  size_t FIndex = 0;
};

// A refusal leaves out untouched, so a caller has to look at the result before using the pointer.
HRESULT TForeignData::EnumFormatEtc(DWORD, IEnumFORMATETC** out) {
  if (!FCanList) return E_NOTIMPL;
  *out = new TForeignFormats(this);
  return S_OK;
}

// Counts the terminator as one more UTF-16 unit of two bytes: "не" becomes (2 + 1) * 2 = 6 bytes.
std::string Utf16Bytes(const String& text) {
  std::string bytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
  return bytes;
}

// Edit can both start a drag and take a drop, while Other is only made a target. The form is shown
// first because the drags are aimed at screen positions of its edits.
class DragTest : public TAdvEditTest {
 public:
  DragTest() {
    Form->Show();
    Edit->SetOleDropSource(true);
    Edit->SetOleDropTarget(true);
    Other->SetOleDropTarget(true);
  }
  // Aims one pixel right of the character's left edge, so the point lies in that character's left
  // half and a drop goes before it. An index equal to the text length aims behind the last
  // character.
  TPoint AtChar(TAdvEdit* edit, int index) {
    return edit->ClientToScreen({edit->PosFromChar(index).X + 1, 12});
  }
  // A drag of the edit's selection: pressed on one character, released on another point.
  void DragSelection(TPoint from, TPoint to, bool ctrl = false) {
    // The press and the six-pixel move form one step, since the move is what turns a press on the
    // selection into a drag. Reaching the target and letting go is a separate step, played once
    // the drag is under way.
    Script().Then([=] {
      if (ctrl) InjectKey(VK_CONTROL, true);
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
      InjectMouseMove({from.X + 6, from.Y});
    });
    Script().Then([=] {
      InjectMouseMove({to.X + 1, to.Y});
      InjectMouseMove(to);
      InjectMouseButton(TMouseButtonId::Left, false, to);
      // Ctrl goes up only after the button, so it is still down when the drop decides between copy
      // and move.
      if (ctrl) InjectKey(VK_CONTROL, false);
    });
    RunScript();
  }
  // A drag that another window starts with its own data object, ending over a point.
  DWORD DropForeign(TForeignData* data, TPoint to) {
    TSourceForTest source;
    // Queued before DoDragDrop, which does not return until the drag ends; steps added after it
    // would come too late to end it.
    Script().Then([=] {
      InjectMouseMove({to.X + 2, to.Y});
      InjectMouseMove(to);
      InjectMouseButton(TMouseButtonId::Left, false, to);
    });
    // The drag has to begin with the left button down, or the source would take it as already
    // released. GetMessage takes one message off the queue without dispatching it, so no window
    // acts on it.
    InjectMouseButton(TMouseButtonId::Left, true, {5, 5});
    MSG msg;
    GetMessage(&msg, nullptr, 0, 0);
    // Starts as DROPEFFECT_NONE, the value a test sees when no target accepts the data.
    DWORD effect = 0;
    DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    RunScript();
    return effect;
  }
  class TSourceForTest : public AdvEdDD::TAEDropSource {
   public:
    uint32_t Release() override { return 1; }  // lives on the stack
  };
};

TEST_F(DragTest, ASelectionMovesWithinTheEditAndCopiesWithCtrl) {
  Edit->SetText(u"једно два три");
  Focus(Edit);
  Select(Edit, 6, 9);  // " дв"... the word "два" with its blank
  // Replaces the selection made just above: characters 6 to 9 are "два" and the blank behind it,
  // so the move leaves single blanks between the words.
  Select(Edit, 6, 10);
  ASSERT_EQ(Edit->SelText(), u"два ");
  DragSelection(AtChar(Edit, 7), AtChar(Edit, 0));
  EXPECT_EQ(Edit->Text(), u"два једно три");
  EXPECT_TRUE(Edit->Modified());
  EXPECT_EQ(Edit->DropCaret().X, -1) << "no drop caret is left behind";

  // The text is now "два једно три", 13 characters long. Its first four are copied to index 13,
  // the very end, and the original stays in front.
  Select(Edit, 0, 4);
  DragSelection(AtChar(Edit, 1), AtChar(Edit, 13), true);
  EXPECT_EQ(Edit->Text(), u"два једно тридва ");
}

TEST_F(DragTest, ASelectionDroppedOntoItselfChangesNothing) {
  Edit->SetText(u"abcdef");
  Focus(Edit);
  Select(Edit, 1, 4);
  // Index 3 lies inside the selected range 1 to 4, so the drop has nowhere new to put the text.
  DragSelection(AtChar(Edit, 2), AtChar(Edit, 3));
  EXPECT_EQ(Edit->Text(), u"abcdef");
}

// A press inside the selection that never moves is a click: the caret goes where the button was
// released, nothing stays selected, and the click reaches the program once.
TEST_F(DragTest, APressInsideTheSelectionWithoutMovingIsAClick) {
  Edit->SetText(u"abcdef");
  Focus(Edit);
  Select(Edit, 1, 5);
  int clicks = 0;
  Edit->OnClick = [&](TObject*) { ++clicks; };
  const TPoint at = AtChar(Edit, 3);
  Script().Then([=] {
    InjectMouseMove(at);
    InjectMouseButton(TMouseButtonId::Left, true, at);
  });
  // The release is a step of its own at the same point, with no move between, so the press has to
  // be resolved as a click.
  Script().Then([=] { InjectMouseButton(TMouseButtonId::Left, false, at); });
  RunScript();
  EXPECT_EQ(Edit->Text(), u"abcdef");
  EXPECT_EQ(Edit->SelLength(), 0);
  EXPECT_EQ(Edit->SelStart(), 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DragTest, TextGoesToAnotherEditOfTheProgram) {
  Edit->SetText(u"Охрид");
  Other->SetText(u"Струга");
  Focus(Edit);
  Edit->SelectValue();
  // "Струга" has six characters, so index 6 drops behind the last one.
  DragSelection(AtChar(Edit, 2), AtChar(Other, 6));
  EXPECT_EQ(Other->Text(), u"СтругаОхрид");
  EXPECT_EQ(Edit->Text(), u"") << "a move takes the text away";
}

TEST_F(DragTest, EscapeCancelsTheDragAndLeavesTheSelection) {
  Edit->SetText(u"abcdef");
  Focus(Edit);
  Select(Edit, 1, 4);
  TPoint from = AtChar(Edit, 2);
  TPoint to = AtChar(Other, 0);
  Script().Then([=] {
    InjectMouseMove(from);
    InjectMouseButton(TMouseButtonId::Left, true, from);
    InjectMouseMove({from.X + 6, from.Y});
  });
  // Escape is pressed while the pointer is over Other, a valid target, so only the cancelling
  // keeps the text from landing there. The button goes up in a later step, when that release must
  // no longer count as a drop.
  Script().Then([=] {
    InjectMouseMove(to);
    InjectKey(VK_ESCAPE, true);
  });
  Script().Then([=] {
    InjectKey(VK_ESCAPE, false);
    InjectMouseButton(TMouseButtonId::Left, false, to);
  });
  RunScript();
  EXPECT_EQ(Edit->Text(), u"abcdef");
  EXPECT_EQ(Other->Text(), u"");
  EXPECT_EQ(Edit->SelText(), u"bcd");
}

TEST_F(DragTest, ForeignDropsInsertTheirFirstLineOnlyAndFilesInsertNothing) {
  Other->SetText(u"x");
  // Each case drops behind the "x" already in the edit. UnicodePreferred lists CF_TEXT first, to
  // show that the order of the formats does not decide. FilesOnly still reports a move although
  // nothing is inserted, whereas an object that cannot list its formats is turned down with
  // DROPEFFECT_NONE.
  struct TCase {
    const char* Name;
    std::vector<TForeignData::TBlock> Blocks;
    bool CanList;
    const char16_t* Text;
    DWORD Effect;
  } cases[] = {
      {"UnicodeFirstLine", {{CF_UNICODETEXT, Utf16Bytes(u"прв ред\r\nвтор")}}, true, u"xпрв ред",
       DROPEFFECT_MOVE},
      {"EightBitReadAsUtf8", {{CF_TEXT, std::string("ред\n2") + '\0'}}, true, u"xред",
       DROPEFFECT_MOVE},
      {"UnicodePreferred",
       {{CF_TEXT, std::string("ansi") + '\0'}, {CF_UNICODETEXT, Utf16Bytes(u"уникод")}}, true,
       u"xуникод", DROPEFFECT_MOVE},
      {"FilesOnly", {{CF_HDROP, std::string(20, '\0') + '\0' + '\0'}}, true, u"x",
       DROPEFFECT_MOVE},
      {"NoFormatList", {{CF_UNICODETEXT, Utf16Bytes(u"скриено")}}, false, u"x", DROPEFFECT_NONE},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Other->SetText(u"x");
    auto* data = new TForeignData(c.Blocks, c.CanList);
    DWORD effect = DropForeign(data, AtChar(Other, 1));
    // Gives up the test's own reference, which it holds throughout the drag so that the data
    // outlives DoDragDrop.
    data->Release();
    EXPECT_EQ(UTF8Encode(Other->Text()), UTF8Encode(c.Text));
    EXPECT_EQ(effect, c.Effect);
  }
}

TEST_F(DragTest, AWindowMadeAgainStillTakesDrops) {
  // The fixture switched dropping on earlier and nothing here repeats it, so the first drop
  // succeeds only if the edit is still a drop target after these changes.
  Other->SetEditAlign(AdvEdit::TEditAlign::eaRight);
  Other->SetCanUndo(false);
  Other->SetText(u"");
  auto* data = new TForeignData({{CF_UNICODETEXT, Utf16Bytes(u"после")}});
  DropForeign(data, Other->ClientToScreen({100, 12}));
  data->Release();
  EXPECT_EQ(Other->Text(), u"после");
  // Switched off, the edit takes no more drops.
  Other->SetOleDropTarget(false);
  data = new TForeignData({{CF_UNICODETEXT, Utf16Bytes(u"не")}});
  DropForeign(data, Other->ClientToScreen({100, 12}));
  data->Release();
  EXPECT_EQ(Other->Text(), u"после");
}

// A drag of the selection that something else interrupts ends as nothing: a box a timer raises
// (answered, then the pointer goes on over the other edit), or a button released away from every
// target with no move before it. Nothing lands and the dragged text stays.
TEST_F(DragTest, ADragInterruptedByABoxOrReleasedOffTheTargetsDropsNothing) {
  // Everything the drag touches is set up anew in each round, so the second interruption does not
  // depend on what the first left behind.
  for (const char* interruption : {"a box from a timer", "a release off the targets"}) {
    SCOPED_TRACE(interruption);
    const bool box = std::strcmp(interruption, "a box from a timer") == 0;
    Edit->SetText(u"abcdef");
    Other->SetText(u"xyz");
    Focus(Edit);
    Select(Edit, 1, 4);
    const TPoint from = AtChar(Edit, 2);
    const TPoint over = AtChar(Other, 1);
    // A point ten pixels in from the form's lower right corner, away from both edits.
    const TPoint off = Form->ClientToScreen({Form->ClientWidth() - 10, Form->ClientHeight() - 10});
    auto* timer = new TTimer(Form);
    // Enabled only for the box round. The handler switches the timer off before it opens the box,
    // so the box cannot be raised a second time while it waits for its answer.
    timer->SetEnabled(box);
    timer->SetInterval(60000);
    timer->SetOnTimer([&](TObject*) {
      timer->SetEnabled(false);
      Note("box");
      MessageDlg(u"Врската со базата е прекината.", mtError, {mbOK});
      Note("answered");
    });
    Script().Then([=] {
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
      InjectMouseMove({from.X + 6, from.Y});
    });
    Script().Then([=] { InjectMouseMove(over); });
    if (box) {
      // Advancing by exactly the timer's interval raises the box while the pointer is over Other
      // in mid-drag. The moves and release that follow would drop the text there if the drag had
      // survived.
      Script().AdvanceBy(60000);
      AnswerDialog(mrOk);
      Script().Then([=] {
        InjectMouseMove({over.X + 2, over.Y});
        InjectMouseMove(over);
        InjectMouseButton(TMouseButtonId::Left, false, over);
      });
    } else {
      // The last move was over Other and none leads to the release point, so an edit that trusted
      // the last hovered target would wrongly drop there.
      Script().Then([=] { InjectMouseButton(TMouseButtonId::Left, false, off); });
    }
    RunScript();
    EXPECT_EQ(Other->Text(), u"xyz");
    EXPECT_EQ(Edit->Text(), u"abcdef");
    // An interrupted drag must not keep the mouse captured, nor may the box leave the form
    // disabled.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    if (box) {
      EXPECT_EQ(Events, (std::vector<std::string>{"box", "answered"}));
    }
    delete timer;
  }
}

}  // namespace

// The memo in drag and drop with other programs, headless: another program (the scripted peer)
// drops text and files on it and takes the memo's dragged selection; a hand-built data object
// covers what the peer cannot offer (no format list). Pointer input is injected as a person drags.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "controls/memo/AdvMDD.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"
#include "platform/win/HeadlessPeer.h"
#include "tests/controls/memo/MemoDragSupport.h"
#include "tests/support/BlockDataObject.h"

namespace {

using namespace memoview;

class MemoOleDrag : public TMemoDragTest {
 public:
  MemoOleDrag() {
    Show();
    Memo->SetOleDropTarget({odtText, odtFile});
    Memo->OnOleDropText = [this](TObject*, int x, int y, String& text, bool& allow) {
      Dropped.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + UTF8Encode(text));
      allow = AllowDrops;
    };
    Memo->OnOleDropFile = [this](TObject*, int x, int y, const String& name, bool& allow) {
      Dropped.push_back("file " + std::to_string(x) + "," + std::to_string(y) + " " + UTF8Encode(name));
      allow = AllowDrops;
    };
  }
  ~MemoOleDrag() override {
    for (const std::string& file : Files) std::remove(file.c_str());
  }
  // The peer drags its targets over a cell and drops; the effect of the drop.
  DWORD PeerDrops(std::vector<THeadlessPeer::TOffer> offers, TPoint screen, DWORD keys = 0,
                  DWORD* overEffect = nullptr) {
    THeadlessPeer& peer = Script().Peer();
    peer.StartDrag(std::move(offers));
    DWORD over = peer.MoveTo(screen, MK_LBUTTON | keys, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (overEffect) *overEffect = over;
    DWORD effect = peer.Drop(keys, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    Application->ProcessMessages();
    return effect;
  }
  std::string TempFile(const std::string& name, const std::string& text) {
    std::string path = "/tmp/memo_ole_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    Files.push_back(path);
    return path;
  }
  std::vector<std::string> Dropped;
  std::vector<std::string> Files;
  bool AllowDrops = true;
};

TEST_F(MemoOleDrag, AnotherProgramsTextLandsAtThePointerUnlessRefused) {
  SetText("Скопје\r\nОхрид");
  DWORD over = 0;
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "и Струга "}}, ScreenCell(0, 1), 0, &over), DROPEFFECT_MOVE);
  EXPECT_EQ(over, DROPEFFECT_MOVE);
  EXPECT_EQ(Text(), "Скопје\r\nи Струга Охрид");
  EXPECT_EQ(Dropped, std::vector<std::string>{"text 0,1 и Струга "});
  EXPECT_EQ(Memo->DropMark().X, -1) << "the marker is erased";

  // A program that offers its text for copying alone has it copied by a drop without Ctrl.
  Dropped.clear();
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"UTF8_STRING", "ж"}});
  EXPECT_EQ(peer.MoveTo(ScreenCell(0, 0), MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(peer.Drop(0, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(Text(), "жСкопје\r\nи Струга Охрид");
  Memo->Undo();

  // With Ctrl the drop is a copy; a refusing handler keeps the text and still erases the marker.
  AllowDrops = false;
  Dropped.clear();
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "не"}}, ScreenCell(3, 0), MK_CONTROL), DROPEFFECT_COPY);
  EXPECT_EQ(Dropped, std::vector<std::string>{"text 3,0 не"});
  EXPECT_EQ(Text(), "Скопје\r\nи Струга Охрид");
  EXPECT_EQ(Memo->DropMark().X, -1);
}

TEST_F(MemoOleDrag, TheMarkerFollowsThePointerAndGoesWhenTheDragLeaves) {
  SetText("abcdef\r\nghijkl");
  THeadlessPeer& peer = Script().Peer();
  peer.StartDrag({{"UTF8_STRING", "x"}});
  // Entering shows no marker yet; it follows the moves after.
  EXPECT_EQ(peer.MoveTo(ScreenCell(1, 1), MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  EXPECT_EQ(Memo->DropMark().X, -1);
  EXPECT_EQ(peer.MoveTo(ScreenCell(2, 1), MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  EXPECT_EQ(Memo->DropMark(), (TPoint{2, 1}));
  peer.MoveTo(ScreenCell(4, 0), MK_LBUTTON);
  EXPECT_EQ(Memo->DropMark(), (TPoint{4, 0}));
  peer.MoveTo({5, 5}, MK_LBUTTON);  // off the form
  EXPECT_EQ(Memo->DropMark().X, -1);
  peer.Cancel();
  EXPECT_EQ(Text(), "abcdef\r\nghijkl");
}

TEST_F(MemoOleDrag, WhatTheMemoAcceptsDecidesTheDrop) {
  SetText("old");
  const std::string first = TempFile("first.txt", "первый\r\nфайл");
  const std::string second = TempFile("second.txt", "second");
  const std::string uris = MakeUriList({S(first), S(second)}, {});
  struct Case {
    const char* name;
    TOleDropTargetTypes accepts;
    std::vector<THeadlessPeer::TOffer> offers;
    DWORD effect;
    std::vector<std::string> dropped;
    const char* text;
  } cases[] = {
      {"files only: text refused", {odtFile}, {{"UTF8_STRING", "text"}}, DROPEFFECT_NONE, {}, "old"},
      {"files only: several files load the first",
       {odtFile},
       {{"text/uri-list", uris}},
       DROPEFFECT_MOVE,
       {"file 1,0 " + first},
       "первый\r\nфайл"},
      {"text only: files refused", {odtText}, {{"text/uri-list", uris}}, DROPEFFECT_NONE, {}, "old"},
      // The rich-text switch is off: of rich text and text, the text arrives.
      {"rich text and text", {odtText}, {{"text/rtf", "{\\rtf1 rich}"}, {"UTF8_STRING", "plain "}},
       DROPEFFECT_MOVE, {"text 0,0 plain "}, "plain old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("old");
    Dropped.clear();
    Memo->SetOleDropTarget(c.accepts);
    DWORD over = 0;
    EXPECT_EQ(PeerDrops(c.offers, ScreenCell(c.accepts.Contains(odtText) ? 0 : 1, 0), 0, &over), c.effect);
    EXPECT_EQ(over, c.effect);
    EXPECT_EQ(Dropped, c.dropped);
    EXPECT_EQ(Text(), c.text);
  }
  // Switched off, the memo takes no drops.
  Memo->SetOleDropTarget({});
  EXPECT_EQ(RevokeDragDrop(Memo->Handle()), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(PeerDrops({{"UTF8_STRING", "x"}}, ScreenCell(0, 0)), DROPEFFECT_NONE);
  EXPECT_EQ(Text(), "plain old");
}

TEST_F(MemoOleDrag, AFileThatCannotBeReadIsReportedAndTakesNothing) {
  const std::string folder = "/tmp/memo_ole_" + std::to_string(getpid()) + "_folder";
  std::filesystem::create_directory(folder);
  struct Case {
    const char* Name;
    std::string Path;
  } cases[] = {
      {"a file that is gone", "/tmp/memo_ole_" + std::to_string(getpid()) + "_gone.txt"},
      {"a folder", folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText("старо");
    Dialogs.clear();
    AnswerDialog(mrOk);
    EXPECT_EQ(PeerDrops({{"text/uri-list", MakeUriList({S(c.Path)}, {})}}, ScreenCell(0, 0)), DROPEFFECT_NONE);
    RunScript();
    ASSERT_EQ(Dialogs.size(), 1u) << "the user is told";
    EXPECT_NE(Dialogs[0].Message.find(S(c.Path)), String::npos) << UTF8Encode(Dialogs[0].Message);
    EXPECT_EQ(Text(), "старо");
    EXPECT_EQ(Memo->DropMark(), (TPoint{-1, -1}));
  }
  std::filesystem::remove(folder);
}

// Data objects the peer cannot make: one without a format list is refused, and one whose file
// list holds no name takes nothing; neither leaves the marker behind, and nothing escapes the
// drop target.
TEST_F(MemoOleDrag, ABrokenDataObjectIsRefusedOrTakesNothing) {
  struct Case {
    const char* name;
    UINT format;
    std::string bytes;
    bool cannotEnumerate;
    DWORD effect;
    HRESULT result;
  } cases[] = {
      {"no format list", CF_UNICODETEXT, std::string("x\0\0\0", 4), true, DROPEFFECT_NONE, DRAGDROP_S_CANCEL},
      {"a file list without names", CF_HDROP, std::string(20, '\0') + std::string("\0\0", 2), false,
       DROPEFFECT_MOVE, DRAGDROP_S_DROP},
      {"a file list pointing past its block", CF_HDROP, std::string("\xFF\xFF\0\0", 4) + std::string(16, '\0'),
       false, DROPEFFECT_MOVE, DRAGDROP_S_DROP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("keep");
    TDragRef<testsupport::TBlockDataObject> data(new testsupport::TBlockDataObject);
    data->Offer(c.format, c.bytes);
    data->CannotEnumerate = c.cannotEnumerate;
    const TPoint to = ScreenCell(1, 0);
    AdvMDD::TAMDropSource* source = new AdvMDD::TAMDropSource;
    Script().Then([=, this] {
      InjectMouseMove({to.X + 2, to.Y});
      InjectMouseMove(to);
      InjectMouseButton(TMouseButtonId::Left, false, to);
    });
    InjectMouseButton(TMouseButtonId::Left, true, {5, 5});
    MSG msg;
    GetMessage(&msg, nullptr, 0, 0);
    DWORD effect = 77;
    HRESULT result = DoDragDrop(data.Get(), source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    RunScript();
    source->Release();
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(Dropped.empty());
    EXPECT_EQ(Text(), "keep");
    EXPECT_EQ(Memo->DropMark().X, -1);
  }
}

TEST_F(MemoOleDrag, TheSelectionDraggedOutMovesOrWithCtrlCopies) {
  Memo->OleDropSource = true;
  THeadlessPeer& peer = Script().Peer();
  const TRect area{700, 100, 900, 300};
  peer.ScriptTarget({area, DROPEFFECT_COPY | DROPEFFECT_MOVE, {"UTF8_STRING"}});
  std::vector<std::string> dragged;
  Memo->OnOleTextDragged = [&](TObject*, const String& text, bool copy) {
    dragged.push_back(UTF8Encode(text) + (copy ? " copied" : " moved"));
  };
  for (bool ctrl : {true, false}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "no Ctrl");
    SetText("один два три");
    Memo->SetFocus();
    Memo->SetSelection({5, 0}, {8, 0});
    ASSERT_EQ(UTF8Encode(Memo->SelText()), "два");
    peer.Received.clear();
    DragSelection(ScreenCell(6, 0), {{750, 150}, {760, 160}}, ctrl);
    EXPECT_EQ(peer.Received["UTF8_STRING"], "два");
    EXPECT_EQ(Text(), ctrl ? "один два три" : "один  три");
  }
  EXPECT_EQ(dragged, (std::vector<std::string>{"два copied", "два moved"}));
}

TEST_F(MemoOleDrag, TheSelectionDroppedIntoTheMemoItselfMoves) {
  Memo->OleDropSource = true;
  SetText("alpha beta\r\ngamma");
  Memo->SetFocus();
  Memo->SetSelection({0, 0}, {6, 0});  // "alpha "
  DragSelection(ScreenCell(2, 0), {ScreenCell(3, 1), ScreenCell(5, 1)});
  EXPECT_EQ(Text(), "beta\r\ngammaalpha ");
  EXPECT_EQ(UTF8Encode(Memo->SelText()), "alpha ");
  EXPECT_EQ(Memo->DropMark().X, -1);
  // With Ctrl it is copied.
  Memo->SetSelection({0, 0}, {4, 0});
  DragSelection(ScreenCell(1, 0), {ScreenCell(1, 1), ScreenCell(0, 1)}, true);
  EXPECT_EQ(Text(), "beta\r\nbetagammaalpha ");
  // Undo takes the copy back in one step.
  Memo->Undo();
  EXPECT_EQ(Text(), "beta\r\ngammaalpha ");
}

// The memo's own selection dropped into it, moved or (with Ctrl) copied, by an OLE drag or by
// the memo's own drag: the text lands at the drop and is selected, the selection goes (or
// stays). OnOleDropText may change the text: the changed text lands in its place. Whatever the
// handler does, the drop is one undo step and one redo step, also on an undo list of one step.
TEST_F(MemoOleDrag, TheMemosOwnSelectionDroppedIntoItIsOneUndoStep) {
  struct Case {
    const char* Name;
    bool Ole;
    bool Change;  // the handler changes the text
    int DropColumn, DropLine;
    bool Ctrl;
    const char* Text;
    const char* Selected;
  } cases[] = {
      {"moved forward", true, false, 5, 1, false, "beta\r\ngammaalpha ", "alpha "},
      {"moved back", true, false, 0, 0, false, "betaalpha \r\ngamma", "beta"},
      {"copied", true, false, 0, 1, true, "alpha beta\r\nalpha gamma", "alpha "},
      {"moved forward, changed", true, true, 5, 1, false, "beta\r\ngamma<alpha >", "<alpha >"},
      {"moved back, changed", true, true, 0, 0, false, "<beta>alpha \r\ngamma", "<beta>"},
      {"copied, changed", true, true, 0, 1, true, "alpha beta\r\n<alpha >gamma", "<alpha >"},
      {"moved forward by the memo's own drag", false, false, 5, 1, false, "beta\r\ngammaalpha ", "alpha "},
      {"moved back by the memo's own drag", false, false, 0, 0, false, "betaalpha \r\ngamma", "beta"},
  };
  for (const int limit : {100, 1})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", undo limit " + std::to_string(limit));
    Memo->SetUndoLimit(limit);
    Memo->OleDropSource = c.Ole;
    Memo->OnOleDropText = [&](TObject*, int, int, String& text, bool& allow) {
      Dropped.push_back(UTF8Encode(text));
      if (c.Change) text = u"<" + text + u">";
      allow = true;
    };
    SetText("alpha beta\r\ngamma");
    ASSERT_FALSE(Memo->CanUndo());
    Memo->SetFocus();
    if (c.DropLine == 0)
      Memo->SetSelection({6, 0}, {10, 0});  // "beta"
    else
      Memo->SetSelection({0, 0}, {6, 0});  // "alpha "
    const std::string before = UTF8Encode(Memo->SelText());
    Dropped.clear();
    const TPoint from = c.DropLine == 0 ? ScreenCell(7, 0) : ScreenCell(2, 0);
    DragSelection(from, {ScreenCell(c.DropColumn, c.DropLine), ScreenCell(c.DropColumn, c.DropLine)},
                  c.Ctrl);
    EXPECT_EQ(Dropped, c.Ole ? std::vector<std::string>{before} : std::vector<std::string>{});
    EXPECT_EQ(Text(), c.Text);
    EXPECT_EQ(UTF8Encode(Memo->SelText()), c.Selected);
    Memo->Undo();
    EXPECT_EQ(Text(), "alpha beta\r\ngamma") << "one Undo takes the drop back";
    EXPECT_FALSE(Memo->CanUndo()) << "the drop was one step";
    Memo->Redo();
    EXPECT_EQ(Text(), c.Text) << "one Redo makes it again";
    EXPECT_FALSE(Memo->CanRedo());
  }
}

}  // namespace

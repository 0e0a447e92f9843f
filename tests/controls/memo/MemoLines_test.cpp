// The line store under the checker: TABs, breaks, objects, lengths, loading and saving, and the one
// notification each operation sends.
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "tests/controls/memo/MemoTestSupport.h"
#include "tests/support/TempPath.h"

namespace {

using namespace memo_test;
using Lines = std::vector<std::string>;

// Drives a memo document through its line list and its edit calls, then reads back the rows, the
// state kept beside them (bookmarks, objects, line props, undo steps, lexer states) and the change
// records a view collects. Apart from one test of a bare store, the tests build a
// TCheckedDocument, act on d.Doc or d.Doc.Lines(), and compare the result with literal rows. Where
// d.View.Changes is checked, it is cleared after the setup, so that only the operation under test
// counts.
TEST(MemoLineStore, WhatEntersTheStore) {
  struct TCase {
    const char* Name;
    std::function<void(TMemoDocument&)> Change;
    // A fresh document already holds one empty row, so the Add cases expect "" ahead of what they
    // add. Clear differs from deleting the only row: it leaves no rows, while Delete(0) leaves an
    // empty one.
    Lines Expected;
  } cases[] = {
      {"TabBecomesSpaces", [](TMemoDocument& d) { d.Lines()->Add(u"a\tb"); }, {"", "a    b"}},
      {"CrLfBreaks", [](TMemoDocument& d) { d.Lines()->Add(u"x\r\ny"); }, {"", "x", "y"}},
      // A lone LF breaks the line like CR LF; it never joins its two sides.
      {"LoneLfBreaks", [](TMemoDocument& d) { d.Lines()->Add(u"x\ny"); }, {"", "x", "y"}},
      {"LoneCrBreaks", [](TMemoDocument& d) { d.Lines()->Add(u"x\ry"); }, {"", "x", "y"}},
      {"InsertSplits", [](TMemoDocument& d) {
         d.Lines()->SetTextFromString(u"0\r\n1\r\n2\r\n3");
         d.Lines()->Insert(2, u"p\r\nq");
       }, {"0", "1", "p", "q", "2", "3"}},
      {"InsertAtEnd", [](TMemoDocument& d) {
         d.Lines()->SetTextFromString(u"0");
         d.Lines()->Insert(1, u"z");
       }, {"0", "z"}},
      {"DeleteOnlyLine", [](TMemoDocument& d) {
         d.Lines()->SetTextFromString(u"only");
         d.Lines()->Delete(0);
       }, {""}},
      {"DeleteOutOfRangeIgnored", [](TMemoDocument& d) {
         d.Lines()->SetTextFromString(u"a\r\nb");
         d.Lines()->Delete(5);
         d.Lines()->Delete(-1);
       }, {"a", "b"}},
      {"PutReplacesTabs", [](TMemoDocument& d) {
         // A TAB becomes four spaces whatever its column: "\tc" gives "    c", and "a\tb" above
         // gives "a    b" rather than filling up to column four.
         d.Lines()->SetTextFromString(u"a\r\nb");
         d.Lines()->SetStrings(1, u"\tc");
       }, {"a", "    c"}},
      {"ClearLeavesNoLines", [](TMemoDocument& d) { d.Lines()->Clear(); }, {}},
      {"LoadKeepsTrailingBreak", [](TMemoDocument& d) { d.Lines()->SetTextFromString(u"a\r\n"); }, {"a", ""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for each case, so no case sees the rows or the undo steps of the one before.
    TCheckedDocument d;
    c.Change(d.Doc);
    EXPECT_EQ(LinesOf(d.Doc), c.Expected);
  }
}

// An insert shifts a bookmark on the insertion row or below it by the number of rows the text
// splits into. Two rows go in at row 2, so the bookmark on 2 moves to 4 and the one on 1 stays.
TEST(MemoLineStore, InsertMovesBookmarksBelow) {
  TCheckedDocument d("0\r\n1\r\n2\r\n3");
  d.Doc.Bookmarks().Put(0, 2);
  d.Doc.Bookmarks().Put(1, 1);
  d.Doc.Lines()->Insert(2, u"p\r\nq");
  EXPECT_EQ(d.Doc.Bookmarks().Get(0), 4);
  EXPECT_EQ(d.Doc.Bookmarks().Get(1), 1);
}

TEST(MemoLineStore, ObjectsAreTheLineObjectsNotTheLineProps) {
  TCheckedDocument d;
  // A local declared after d, so it is destroyed before the document; the list may only point to
  // it and must not free it.
  TObject mark;
  int index = d.Doc.Lines()->AddObject(u"x", &mark);
  EXPECT_NE(d.Doc.Lines()->GetLineProp(index), nullptr);
  EXPECT_EQ(d.Doc.Lines()->Objects(index), &mark);
  d.Doc.Lines()->SetObjects(index, nullptr);
  EXPECT_EQ(d.Doc.Lines()->Objects(index), nullptr);
  // An index past the end reads as null instead of raising an error, and the write below is
  // dropped in the same way.
  EXPECT_EQ(d.Doc.Lines()->Objects(99), nullptr);
  d.Doc.Lines()->SetObjects(99, &mark);  // ignored
}

TEST(MemoLineStore, DeleteThroughTheListIsUndoable) {
  TCheckedDocument d("a\r\nb\r\nc");
  d.Doc.Lines()->Delete(1);
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"a", "c"}));
  // The caret handed to Undo does not pick what comes back: it stands on row 0, while the restored
  // row is 1.
  d.Doc.Undo(At(0, 0));
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"a", "b", "c"}));
}

// Assign copies rows as they are, so "2\t" keeps its TAB, while Add expands it even with no
// document behind the store. The added row is 1 + 4 + 1 = 6 units long, and the length list has
// one entry for each of the five rows.
TEST(MemoLineStore, StoreWithoutDocumentIsAPlainList) {
  VUvuVireDedurur store;
  TStringList four;
  for (const char16_t* s : {u"1", u"2\t", u"3", u"4"}) four.Add(s);
  store.Assign(&four);
  ASSERT_EQ(store.Count(), 4);
  EXPECT_EQ(store.Strings(1), u"2\t");
  store.Add(u"a\tb");
  EXPECT_EQ(store.Strings(4), u"a    b");
  EXPECT_EQ(store.ListLengths().Get(4), 6);
  EXPECT_EQ(store.ListLengths().Count(), 5);
  EXPECT_NE(store.GetLineProp(4), nullptr);
}

// At width 10 the paragraph is cut after "aaa bbb ", since "aaa bbb ccc" would need 11 columns.
// Saving must join the rows again without writing the soft cut as a break.
TEST(MemoLineStore, SaveWritesEachWrappedParagraphAsOneLine) {
  TCheckedDocument d;
  d.Doc.SetWordWrap(wwRightMargin, 10);
  d.Doc.Lines()->SetTextFromString(u"aaa bbb ccc ddd  \r\nnext");
  ASSERT_EQ(LinesOf(d.Doc), (Lines{"aaa bbb ", "ccc ddd  ", "next"}));
  TStringStream stream;
  d.Doc.Lines()->SaveToStream(&stream);
  EXPECT_EQ(UTF8Encode(stream.DataString()), "aaa bbb ccc ddd  \r\nnext");
  std::string path = testsupport::TempPath("memo_save.txt");
  // Unlike the stream save above, the file save drops the blanks ending the paragraph, and it
  // drops them from the document too: row 1 changes from "ccc ddd  " to "ccc ddd".
  d.Doc.Lines()->SaveToFile(S(path));
  TStringList read;
  read.LoadFromFile(S(path));
  EXPECT_EQ(UTF8Encode(read.Strings(0)), "aaa bbb ccc ddd");
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"aaa bbb ", "ccc ddd", "next"}));
}

TEST(MemoLineStore, LoadFromStreamSplitsAndClearsUndo) {
  TCheckedDocument d("x");
  // Gives the load an undo step to discard; kept, that step would refer to text that is gone.
  d.Doc.InsertChar(At(1, 0), u"y");
  ASSERT_EQ(d.Doc.UndoList().Count(), 1);
  TStringStream stream(S("один\tдва\r\nthree\nfour\rfive"));
  d.Doc.Lines()->LoadFromStream(&stream);
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"один    два", "three", "four", "five"}));
  EXPECT_EQ(d.Doc.UndoList().Count(), 0);
  // Measured after the TAB is expanded: 4 letters, 4 spaces and 3 letters make 11.
  EXPECT_EQ(d.Doc.MaxLineLength(), 11);
}

// Bytes as a file holds them: every encoding and kind of break the load knows, and what a load
// leaves behind (one notification for all of it, no state of the text it replaced).
TEST(MemoLineStore, LoadDecodesEachEncodingAndBreak) {
  struct TCase {
    const char* Name;
    // A counted string, because the UTF-16 cases contain zero bytes that would end a C string
    // early; they pass their length of 10 explicitly.
    std::string Bytes;
    Lines Expected;
  } cases[] = {
      {"Utf8", "a\tb\r\nдва", {"a    b", "два"}},
      {"Utf8Mark", "\xEF\xBB\xBFтри\n", {"три", ""}},
      {"Utf16LittleEndian", std::string("\xFF\xFE" "a\0\r\0\n\0\x32\x04", 10), {"a", "в"}},
      {"Utf16BigEndian", std::string("\xFE\xFF\0a\0\t\0\r\x04\x32", 10), {"a    ", "в"}},
      // A broken sequence just before a break stays on its line as U+FFFD; the break still stands.
      {"BrokenBeforeBreak", "a\xD0\r\nb\xE2\x82", {"a\xEF\xBF\xBD", "b\xEF\xBF\xBD\xEF\xBF\xBD"}},
      {"Empty", "", {""}},
      {"BreaksOfEveryKind", "1\r\r\n2\n\r3\r", {"1", "", "2", "", "3", ""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckedDocument d("old\r\ntext\r\nhere");
    // This mark and the bookmark below belong to the old text. After the load the bookmark must
    // read -1 and row 1 must have no line prop, even where the new text has rows at those places.
    d.Doc.SetModifiedState(1, 1);
    d.Doc.Bookmarks().Put(0, 2);
    int storeChanges = 0;
    d.Doc.Lines()->OnChange = [&](TObject*) { ++storeChanges; };
    d.View.Changes.clear();
    TBytesStream stream(TBytes(c.Bytes.begin(), c.Bytes.end()));
    d.Doc.Lines()->LoadFromStream(&stream);
    EXPECT_EQ(LinesOf(d.Doc), c.Expected);
    EXPECT_EQ(d.Doc.TextLength(), static_cast<int>(d.Doc.Text().size()));
    EXPECT_EQ(d.Doc.Bookmarks().Get(0), -1);
    EXPECT_EQ(d.Doc.Lines()->GetLineProp(1), nullptr);
    EXPECT_EQ(storeChanges, 1);
    ASSERT_EQ(d.View.Changes.size(), 1u);
    // The single record covers the whole exchange: the three old rows out, all the loaded ones in.
    EXPECT_EQ(d.View.Changes[0].LinesRemoved, 3);
    EXPECT_EQ(d.View.Changes[0].LinesInserted, static_cast<int>(c.Expected.size()));
  }
}

TEST(MemoLineStore, LoadReadsFromTheStreamsPosition) {
  TCheckedDocument d;
  TStringStream stream(S("skip\r\nrest"));
  // "skip\r\n" is six bytes, so reading starts at "rest"; the load must not rewind the stream.
  stream.Seek(6, soBeginning);
  d.Doc.Lines()->LoadFromStream(&stream);
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"rest"}));
}

TEST(MemoLineStore, LoadFromFileReadsThroughTheFileStream) {
  std::string path = testsupport::TempPath("memo_load.txt");
  {
    // The inner block ends the writing stream's life, which closes the file before LoadFromFile
    // opens it.
    TFileStream file(S(path), fmCreate);
    std::string bytes = "\xEF\xBB\xBFпрв\tред\r\nвтор";
    file.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  TCheckedDocument d("old");
  d.Doc.Lines()->LoadFromFile(S(path));
  EXPECT_EQ(LinesOf(d.Doc), (Lines{"прв    ред", "втор"}));
}

// With word wrap on, a load lays the paragraphs out as they come in; the result must be the one a
// rewrap of the loaded text gives: soft cuts, hard cuts of long words, a surrogate pair at a cut,
// a TAB that pushes a line past the width, empty paragraphs.
TEST(MemoLineStore, WrappedLoadCutsAsARewrapWould) {
  const std::string text =
      "short\r\n\r\naaa bbb ccc ddd eee fff\r\nabcdefghijklmnopqrstuvwxyz\r\nx\tyz\r\n"
      "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80 \xF0\x9F\x98\x80z\r\nтри слова овде\r\n";
  // Width 1 is narrower than a surrogate pair, which takes two units. At 5 the spaces of "x\tyz",
  // seven units long, cross the edge. At 58 nothing is cut, the longest paragraph having 26 units.
  for (int width : {1, 2, 5, 10, 58}) {
    SCOPED_TRACE(width);
    TCheckedDocument loaded;
    loaded.Doc.SetWordWrap(wwRightMargin, width);
    TStringStream first(text);
    loaded.Doc.Lines()->LoadFromStream(&first);
    TCheckedDocument rewrapped;
    TStringStream second(text);
    rewrapped.Doc.Lines()->LoadFromStream(&second);
    rewrapped.Doc.SetWordWrap(wwRightMargin, width);
    EXPECT_EQ(LinesOf(loaded.Doc), LinesOf(rewrapped.Doc));
    // Equal rows alone would not show whether a row starts a paragraph or continues one, so the
    // soft-break flags are compared as well.
    std::vector<bool> loadedSoft, rewrappedSoft;
    for (int i = 0; i < loaded.Doc.Count(); ++i) loadedSoft.push_back(loaded.Doc.IsContinuation(i));
    for (int i = 0; i < rewrapped.Doc.Count(); ++i) rewrappedSoft.push_back(rewrapped.Doc.IsContinuation(i));
    EXPECT_EQ(loadedSoft, rewrappedSoft);
    EXPECT_EQ(loaded.Text(), rewrapped.Text());
    EXPECT_EQ(loaded.Doc.TextLength(), static_cast<int>(loaded.Doc.Text().size()));
    EXPECT_EQ(loaded.Doc.MaxLineLength(), rewrapped.Doc.MaxLineLength());
  }
}

TEST(MemoDocumentNotifications, OneForEachOperationAtItsEnd) {
  TCheckedDocument d("abc\r\ndef\r\nghi");
  d.View.Changes.clear();
  // Replacing from the middle of row 0 to the middle of row 2 is a removal and an insertion, yet
  // one record arrives: three rows out, and "aX", "Y", "Zi" in.
  d.Doc.InsertText(Selecting(1, 0, 2, 2), u"X\r\nY\r\nZ");
  ASSERT_EQ(d.View.Changes.size(), 1u);
  EXPECT_EQ(d.View.Changes[0].First, 0);
  EXPECT_EQ(d.View.Changes[0].LinesRemoved, 3);
  EXPECT_EQ(d.View.Changes[0].LinesInserted, 3);

  d.View.Changes.clear();
  d.Doc.BeginUpdate();
  // The two edits touch rows 2 and 0. The joined record must start at the upper one and show a net
  // gain of one row, from NewLine.
  d.Doc.InsertChar(At(0, 2), u"q");
  d.Doc.NewLine(At(0, 0));
  EXPECT_TRUE(d.View.Changes.empty());
  d.Doc.EndUpdate();
  ASSERT_EQ(d.View.Changes.size(), 1u);
  EXPECT_EQ(d.View.Changes[0].First, 0);
  EXPECT_EQ(d.View.Changes[0].LinesInserted - d.View.Changes[0].LinesRemoved, 1);

  d.View.Changes.clear();
  d.Doc.Lines()->Add(u"a much longer line than any other");
  ASSERT_EQ(d.View.Changes.size(), 1u);
  EXPECT_TRUE(d.View.Changes[0].MaxLineLengthChanged);
}

// One view that refuses is enough to stop an edit, even if another view would allow it. A refused
// edit sends no notification; once allowed, it reaches the second view as well.
TEST(MemoDocumentNotifications, EditsNeedEveryViewsConsent) {
  TCheckedDocument d("abc");
  TCheckingView second(d.Doc);
  second.Editable = false;
  d.View.Changes.clear();
  d.Doc.DeleteChar(At(0, 0));
  d.Doc.DeleteLine(At(0, 0));
  d.Doc.NewLine(At(1, 0));
  EXPECT_EQ(d.Text(), "abc");
  EXPECT_TRUE(d.View.Changes.empty());
  second.Editable = true;
  d.Doc.DeleteChar(At(0, 0));
  EXPECT_EQ(d.Text(), "bc");
  EXPECT_EQ(second.Changes.size(), 1u);
}

TEST(MemoDocumentNotifications, ACaretInVirtualSpaceChangesNothing) {
  TCheckedDocument d("abc\r\nx");
  d.View.Changes.clear();
  TEditContext ctx = At(0, 0);
  // Column 10 lies past the end of "abc". The caret may stand there, but the row is not padded
  // with blanks until something is typed.
  TCaretState s = d.Doc.PlaceCaret(ctx, 10, 0);
  EXPECT_EQ(s.Caret, (TMemoPos{10, 0}));
  EXPECT_EQ(d.Doc.Line(0), u"abc");
  EXPECT_EQ(d.View.Changes.size(), 0u);
}

TEST(MemoLexStates, DroppedFromTheChangedParagraphDown) {
  TCheckedDocument d("a\r\nb\r\nc\r\nd");
  TLexState state;
  state.Bytes[0] = 7;
  for (int i = 0; i < 4; ++i) d.Doc.SetLexState(i, state);
  // The edit is on row 2, so states 0 and 1 stay valid while 2 and 3 are dropped: a state further
  // down depends on the text above it.
  d.Doc.InsertChar(At(0, 2), u"z");
  EXPECT_TRUE(d.Doc.LexStateValid(0));
  EXPECT_TRUE(d.Doc.LexStateValid(1));
  EXPECT_FALSE(d.Doc.LexStateValid(2));
  EXPECT_FALSE(d.Doc.LexStateValid(3));
  EXPECT_EQ(d.Doc.LexState(0).Bytes[0], 7);
}

}  // namespace

// What the memo document tests share: a document watched by the checker, and short ways to set
// up its text and read it back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/UnicodeText.h"
#include "tests/controls/memo/DocumentChecker.h"

namespace memo_test {

inline void ExpectSound(const TMemoDocument& doc, const std::string& after = "") {
  for (const std::string& f : DocumentFaults(doc)) ADD_FAILURE() << f << (after.empty() ? "" : " after " + after);
}

// A view that checks the document at the end of every operation and counts the notifications.
class TCheckingView : public IMemoDocumentView {
 public:
  explicit TCheckingView(TMemoDocument& doc) : FDoc(doc) { doc.AddView(this); }
  ~TCheckingView() override { FDoc.RemoveView(this); }
  void DocumentChanged(const TDocumentChange& change) override {
    Changes.push_back(change);
    ExpectSound(FDoc);
  }
  bool CanEdit() const override { return Editable; }

  std::vector<TDocumentChange> Changes;
  bool Editable = true;

 private:
  TMemoDocument& FDoc;
};


inline std::vector<std::string> LinesOf(const TMemoDocument& doc) {
  std::vector<std::string> out;
  for (int i = 0; i < doc.Count(); ++i) out.push_back(UTF8Encode(doc.Line(i)));
  return out;
}

inline TEditContext At(int x, int y) {
  TEditContext ctx;
  ctx.State.Caret = {x, y};
  ctx.State.Collapse();
  return ctx;
}

inline TEditContext Selecting(int x1, int y1, int x2, int y2) {
  TEditContext ctx;
  ctx.State.SelStart = {x1, y1};
  ctx.State.SelEnd = {x2, y2};
  ctx.State.Caret = {x2, y2};
  return ctx;
}

// A document with the given text, checked at the end of every operation.
struct TCheckedDocument {
  explicit TCheckedDocument(const std::string& text = "") {
    Doc.Lines()->SetTextFromString(S(text));
  }
  ~TCheckedDocument() { ExpectSound(Doc, "the test"); }
  std::string Text() const { return UTF8Encode(Doc.Text()); }
  TMemoDocument Doc;
  TCheckingView View{Doc};
};

}  // namespace memo_test

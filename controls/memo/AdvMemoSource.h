// A text kept apart from any memo (lines, undo history, bookmarks, styler and the caret it was
// left with), which one memo at a time shows and edits; and the base of a checker that marks
// errors in lines and corrects words or lines as the user types.
#pragma once

#include <memory>

#include "controls/memo/AdvMemo.h"

class TAdvMemoSource : public TComponent {
 public:
  explicit TAdvMemoSource(TComponent* owner);
  ~TAdvMemoSource() override;

  TAdvCustomMemoStyler* SyntaxStyler() const { return FSyntaxStyler; }
  void SetSyntaxStyler(TAdvCustomMemoStyler* value);
  VUvuVireDedurur* Lines() const { return FDocument->Lines(); }
  // Clears the lines and adds every line of the list.
  void SetLines(TStrings* value);
  // The attached memo's, while one is attached.
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  TMemoDocument* Document() const { return FDocument.get(); }
  TAdvCustomMemo* Memo() const { return FMemo; }
  // Whether the text has edits to undo (as the last memo left it).
  bool Modified() const;
  const TMemoSavedPos& SavedPos() const { return FPos; }
  // Shows the text in a memo, detaching the one that showed it (which leaves its caret,
  // selection, modified state and ReadOnly here); nullptr only detaches.
  void AttachMemo(TAdvCustomMemo* memo);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Detach();
  std::unique_ptr<TMemoDocument> FDocument;
  TAdvCustomMemoStyler* FSyntaxStyler = nullptr;
  TAdvCustomMemo* FMemo = nullptr;
  bool FReadOnly = false;
  bool FModified = false;
  TMemoSavedPos FPos;
};

class TAdvMemoChecker : public TComponent {
 public:
  explicit TAdvMemoChecker(TComponent* owner) : TComponent(owner) {}
  TAdvCustomMemo* Memo() const { return FMemo; }
  void SetMemo(TAdvCustomMemo* memo) { FMemo = memo; }
  // 0 none, 1 correct the line on Enter, 2 check the line on Enter, 3 correct the word on Tab or
  // space, 4 check the word on Enter, Tab or space.
  int CheckMode = 0;

  // The base clears the line's error marks; a descendant adds marks for what it finds.
  virtual void CheckLine(int line);
  virtual void CheckWord(int /*line*/, int /*column*/, const String& /*word*/) {}
  virtual void CorrectLine(int /*line*/) {}
  virtual void CorrectWord(int /*line*/, int /*column*/, String& /*word*/) {}
  virtual void CheckAllLines();
  virtual void CorrectAllLines();
  // Records a correction the checker made to a line, given the line's text before the change, in
  // the memo's undo list, so that Undo puts that text back (and Redo the correction).
  void AddCorrection(int line, const String& before);

 protected:
  // The memo it serves is freed: nothing is left to check.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMemo) FMemo = nullptr;
  }

 private:
  TAdvCustomMemo* FMemo = nullptr;
};

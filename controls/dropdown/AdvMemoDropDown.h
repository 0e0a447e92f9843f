// The memo drop-down: a multi-line text (MemoText) edited in a memo in the popup. The closed edit
// shows the first line, shortened with "..." to fit and followed by "..." when more lines follow;
// with EditorEnabled it shows the first line whole and typing replaces only that line (the
// platform's edit holds one line, so no other line is lost).
#pragma once

#include <memory>

#include "controls/dropdown/AdvDropDown.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/StdCtrls.h"

class TPopupMenu;

class TAdvMemoDropDown : public TAdvCustomDropDown {
 public:
  explicit TAdvMemoDropDown(TComponent* owner);
  ~TAdvMemoDropDown() override;

  // The popup opens whenever the edit receives the focus.
  bool AutoDrop = false;
  TStringList* MemoText() const { return FMemoText.get(); }
  void SetMemoText(TStrings* value);
  TPopupMenu* MemoPopup = nullptr;
  TScrollStyle MemoScrollBars = ssNone;
  bool MemoReadOnly() const { return FMemoReadOnly; }
  void SetMemoReadOnly(bool value);
  TMemo* Memo() const { return FMemo; }
  TNotifyEvent OnMemoChange;

  // The edit's value text.
  String GetEditorText() { return Text(); }
  // The edit's text from MemoText (bound to MemoText's change).
  void UpdateEditText();

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void HideDropDown(bool cancelled) override;
  void DropDownHidden(TObject* sender) override;
  void ControlKeyDown(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyUp(TObject* sender, WORD& key, TShiftState shift) override;
  void ControlKeyPress(TObject* sender, char16_t& key) override;

 protected:
  void Change() override;
  void DoEnter() override;

 private:
  void MemoChanged(TObject* sender);
  void MemoKeyDown(TObject* sender, WORD& key, TShiftState shift);

  std::unique_ptr<TStringList> FMemoText;
  TMemo* FMemo = nullptr;
  bool FMemoReadOnly = false;
  bool FUpdatingText = false;
};

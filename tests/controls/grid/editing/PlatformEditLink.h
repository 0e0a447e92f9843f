// A link on a platform edit: the smallest editor of its own a test can give the grid.
#pragma once

#include "controls/grid/editing/EditLink.h"
#include "platform/ui/StdCtrls.h"

namespace advgridtest {

class TPlatformEditLink : public TEditLink {
 public:
  // With keysToLink the edit's key-down goes to the link, which hands the grid's keys (Tab,
  // Enter, Escape, the arrows) back to the grid; without it the edit keeps every key.
  explicit TPlatformEditLink(TComponent* owner, bool keysToLink = true)
      : TEditLink(owner), FKeysToLink(keysToLink) {}
  TEdit* Edit() const { return FEdit; }

  TWinControl* GetEditControl() override { return FEdit; }
  void CreateEditor(TWinControl* parent) override {
    if (!FEdit) {
      // Owned by the link; its parent (a popup another link frees) may take it first.
      FEdit = new TEdit(this);
      if (FKeysToLink) {
        FEdit->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { EditKeyDown(key, shift); };
      }
    }
    FEdit->SetParent(parent);
  }
  String GetEditorValue() override { return FEdit ? FEdit->Text() : String(); }
  void SetEditorValue(const String& value) override {
    if (FEdit) FEdit->SetText(value);
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == opRemove && component == FEdit) FEdit = nullptr;
    TEditLink::Notification(component, operation);
  }

 private:
  bool FKeysToLink;
  TEdit* FEdit = nullptr;
};

}  // namespace advgridtest

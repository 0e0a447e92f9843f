// The grid drop-down as the string grid's cell editor: a drop-down whose popup lists items in a
// grid of columns, placed over the cell, ending the edit through the grid on its navigation keys
// and when it loses the focus.
#pragma once

#include "controls/grid/dropdown/AdvCustomGridDropDown.h"
#include "controls/grid/editing/Editors.h"

class TGridAdvGridDropDown
    : public TGridEditorControl<AdvCustomGridDropDown::TCustomAdvGridDropDown> {
 public:
  explicit TGridAdvGridDropDown(TComponent* owner);
  // The grid shown inside the popup.
  TZozIvozedOrer* GetGrid() const { return GetColGrid(); }
  // The item the cell's text names: with UseItems the first item whose lookup text starts with
  // it (none when no item does); an empty text names item 0.
  void SelectItemOfText(const String& text);

 protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void CMWantSpecialKey(TMessage& message) override;
  void DoExit() override;

 private:
  // The text goes to the cell and is validated; a refused text is put back into the editor.
  bool StoreAndValidate(WORD& key, bool caretAtEnd);
  // The grid ends the edit and gets the key.
  void HandBack(WORD& key, TShiftState shift);
};

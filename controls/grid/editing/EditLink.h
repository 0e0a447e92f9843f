// The edit link: the base through which an application plugs an editor control of its own into
// the string grid for edCustom cells. The grid asks the link to create its control, places it over
// the cell (esInplace) or in a small borderless popup form (esPopup), moves the cell's text in and
// takes it back when editing ends. A descendant overrides the virtual operations; the base gives
// the key handling that returns the focus to the grid, the popup handling and the subclassing that
// makes an in-place control take Tab.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/ui/Controls.h"
#include "platform/gdi/GraphicsObjects.h"

class TZozIvozedOrer;
class TForm;

enum class TEditStyle : uint8_t { esInplace, esPopup };

class TEditLink : public TComponent {
 public:
  explicit TEditLink(TComponent* owner);
  ~TEditLink() override;

  TEditStyle EditStyle = TEditStyle::esInplace;
  // The popup takes the cell's width when editing starts.
  bool AutoPopupWidth = false;
  // Screen position of the popup; while either is -1 the popup opens at the cell.
  int PopupLeft = -1;
  int PopupTop = -1;
  int PopupWidth = 0;
  int PopupHeight = 0;
  // Keys the control keeps: EditKeyDown leaves them alone.
  bool WantKeyLeftRight = false;
  bool WantKeyUpDown = false;
  bool WantKeyHomeEnd = false;
  bool WantKeyPriorNext = false;
  bool WantKeyReturn = false;
  bool WantKeyEscape = false;
  bool WantKeyTab = false;

  // Set by the grid each time editing starts.
  TZozIvozedOrer* OwnerGrid() const { return FOwnerGrid; }
  void SetOwnerGrid(TZozIvozedOrer* grid);
  TPoint EditedCell{-1, -1};
  // The "gridform" popup, made by the grid once and kept.
  TForm* PopupForm() const { return FPopupForm; }
  void SetPopupForm(TForm* form);
  // Set while EditKeyDown moves the focus to the grid.
  bool ExitingToGrid() const { return FExitingToGrid; }
  bool Subclassed() const { return FSubclassed; }

  // --- The operations a descendant overrides ---
  // The key handling; a descendant calls it from its control's key-down.
  virtual void EditKeyDown(WORD& key, TShiftState shift);
  virtual TWinControl* GetEditControl() { return nullptr; }
  // Parent: the grid for esInplace, the popup form for esPopup.
  virtual void CreateEditor(TWinControl* parent) { (void)parent; }
  virtual void DestroyEditor() {}
  // Makes the control visible and enabled (when on), subclasses an in-place control, then
  // focuses the control (on) or the grid (off).
  virtual void SetFocus(bool value);
  // Moves the control to the rectangle, less the grid line width; z-order unchanged.
  virtual void SetRect(TRect r);
  virtual void SetVisible(bool value);
  virtual void SetProperties() {}
  virtual void SetCellProps(TColor color, TFont* font) {
    (void)color;
    (void)font;
  }
  virtual String GetEditorValue() { return String(); }
  virtual void SetEditorValue(const String& value) { (void)value; }

  // Gives the control back its own window procedure and hides its window.
  void ReleaseEditControl();
  // The editor's value goes into the focused cell.
  void StoreValue();
  // Stores the value, the grid hides its editor, the control is released.
  void TakeBackValue();
  // TakeBackValue, then for a popup the editor is destroyed and the form hides.
  void ReleasePopup();
  // The popup form's OnDeactivate.
  void PopupDeactivate(TObject* sender);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Step 1 of the key handling: whether the link takes the key.
  bool TakesKey(WORD key, TShiftState shift) const;
  // The grid takes the focus while ExitingToGrid is set.
  void FocusGrid();

  TZozIvozedOrer* FOwnerGrid = nullptr;
  TForm* FPopupForm = nullptr;
  TWinControl* FSubclassedControl = nullptr;
  // The subclassed control's own window procedure, given back on release.
  TWndMethod FOwnProc;
  bool FExitingToGrid = false;
  bool FSubclassed = false;
};

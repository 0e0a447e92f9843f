// The edit link's own side: its key handling, focus and subclassing, and the popup's hand-back.
#include "controls/grid/editing/EditLink.h"

#include "controls/grid/core/AdvGrid.h"
#include "platform/ui/Forms.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"

TEditLink::TEditLink(TComponent* owner) : TComponent(owner) {}

TEditLink::~TEditLink() {
  // The popup outlives the link (the application owns it): it must not call back into it.
  if (FPopupForm) FPopupForm->OnDeactivate = nullptr;
  if (FSubclassed && FSubclassedControl) {
    // The kept procedure is this link's; the control gets it back before the link goes.
    FSubclassedControl->SetWindowProc(FOwnProc);
  }
}

void TEditLink::SetOwnerGrid(TZozIvozedOrer* grid) {
  if (grid == FOwnerGrid) return;
  if (FOwnerGrid) RemoveFreeNotification(FOwnerGrid);
  FOwnerGrid = grid;
  if (FOwnerGrid) FreeNotification(FOwnerGrid);
}

void TEditLink::SetPopupForm(TForm* form) {
  if (form == FPopupForm) return;
  if (FPopupForm) RemoveFreeNotification(FPopupForm);
  FPopupForm = form;
  if (FPopupForm) FreeNotification(FPopupForm);
}

void TEditLink::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == FPopupForm) FPopupForm = nullptr;
    if (component == FSubclassedControl) {
      FSubclassedControl = nullptr;
      FSubclassed = false;
    }
    if (component == FOwnerGrid) {
      // A control still running the grid's procedure gets its own back.
      if (FSubclassed && FSubclassedControl) FSubclassedControl->SetWindowProc(FOwnProc);
      FSubclassed = false;
      FOwnerGrid = nullptr;
    }
  }
  TComponent::Notification(component, operation);
}

// --- Focus, placing and subclassing ------------------------------------------------------------

void TEditLink::SetFocus(bool value) {
  TWinControl* control = GetEditControl();
  if (!control) return;
  if (value) {
    control->SetVisible(true);
    control->SetEnabled(true);
  }
  if (EditStyle == TEditStyle::esInplace && !FSubclassed && FOwnerGrid) {
    FOwnProc = control->WindowProc();
    FSubclassedControl = control;
    FSubclassedControl->FreeNotification(this);
    control->SetWindowProc([this](TMessage& message) {
      if (FOwnerGrid)
        FOwnerGrid->EditLinkWndProc(message, FOwnProc);
      else
        FOwnProc(message);
    });
    FSubclassed = true;
  }
  if (value) {
    if (control->CanFocus()) control->SetFocus();
  } else if (FOwnerGrid && FOwnerGrid->CanFocus()) {
    FOwnerGrid->SetFocus();
  }
}

void TEditLink::SetRect(TRect r) {
  TWinControl* control = GetEditControl();
  if (!control) return;
  const int line = FOwnerGrid ? FOwnerGrid->GridLineWidth() : 0;
  control->SetBounds(r.Left, r.Top, r.Right - r.Left - line, r.Bottom - r.Top - line);
}

void TEditLink::SetVisible(bool value) {
  if (TWinControl* control = GetEditControl()) control->SetVisible(value);
}

void TEditLink::ReleaseEditControl() {
  if (EditStyle != TEditStyle::esInplace) return;
  TWinControl* control = GetEditControl();
  if (!control) return;
  if (FSubclassed && FSubclassedControl) {
    FSubclassedControl->SetWindowProc(FOwnProc);
    FSubclassedControl->RemoveFreeNotification(this);
  }
  FSubclassedControl = nullptr;
  FSubclassed = false;
  if (control->HandleAllocated()) control->SetVisible(false);
}

// --- Handing the value back --------------------------------------------------------------------

void TEditLink::StoreValue() {
  if (!FOwnerGrid) return;
  FOwnerGrid->SetCellFromEditor(FOwnerGrid->GetRealCol(FOwnerGrid->Col()), FOwnerGrid->Row(),
                                GetEditorValue());
}

void TEditLink::TakeBackValue() {
  StoreValue();
  if (FOwnerGrid) FOwnerGrid->HideInplaceEdit();
  ReleaseEditControl();
}

void TEditLink::ReleasePopup() {
  TakeBackValue();
  if (EditStyle == TEditStyle::esPopup && FPopupForm) {
    DestroyEditor();
    // DestroyEditor may have taken the form with it.
    if (FPopupForm) FPopupForm->Hide();
  }
}

void TEditLink::PopupDeactivate(TObject*) {
  if (!FOwnerGrid) return;
  if (TInplaceEdit* inplace = FOwnerGrid->InplaceEditor()) SetEditorValue(inplace->Text());
  if (FExitingToGrid) {
    StoreValue();
    return;
  }
  ReleasePopup();
  if (FOwnerGrid) FOwnerGrid->PopupLinkDeactivated = true;
}

// --- Keys --------------------------------------------------------------------------------------

bool TEditLink::TakesKey(WORD key, TShiftState shift) const {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
      return !WantKeyUpDown;
    case VK_LEFT:
    case VK_RIGHT:
      return !WantKeyLeftRight;
    case VK_END:
      return !WantKeyHomeEnd;
    case VK_PRIOR:
    case VK_NEXT:
      return !WantKeyPriorNext;
    case VK_RETURN:
      return !WantKeyReturn;
    case VK_ESCAPE:
      return !WantKeyEscape;
    case VK_TAB:
      return !WantKeyTab;
    case VK_HOME:
      // Home is never taken for itself; with Alt it is, unless the control keeps it.
      return shift.Contains(ssAlt) && !WantKeyHomeEnd;
    default:
      return shift.Contains(ssAlt);
  }
}

void TEditLink::FocusGrid() {
  if (!FOwnerGrid) return;
  // The class library's editor mode ends with the special editor, so that the grid taking the
  // focus does not open its own in-place edit over the cell.
  FOwnerGrid->HideEditor();
  FExitingToGrid = true;
  try {
    if (FOwnerGrid->CanFocus()) FOwnerGrid->SetFocus();
  } catch (...) {
    FExitingToGrid = false;
    throw;
  }
  FExitingToGrid = false;
}

void TEditLink::EditKeyDown(WORD& key, TShiftState shift) {
  TZozIvozedOrer* grid = FOwnerGrid;
  if (!grid || !TakesKey(key, shift)) return;
  TGridEditState& state = grid->EditState();

  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    grid->SetEditorCellText(GetEditorValue());
    if (!grid->ValidateCell(GetEditorValue())) {
      SetEditorValue(grid->GetEditorCellText());
      key = 0;
      grid->Repaint();
      return;
    }
    SetEditorValue(grid->GetEditorCellText());
    // An accepted value is a valid one: a refusal before it, or a fresh grid's cleared flag,
    // must not make this key open the link again instead of moving on.
    state.ForgetRefusal();
  }

  bool exited = false;
  auto exitToGrid = [&] {
    FocusGrid();
    grid->HideCellEditor(grid->Col(), grid->Row());
    exited = true;
  };

  if (key == VK_TAB) {
    if (grid->Navigation()->TabToNextAtEnd()) {
      exitToGrid();
      const TPoint before{grid->Col(), grid->Row()};
      grid->AdvanceCell(shift.Contains(ssShift));
      const bool moved = before != TPoint{grid->Col(), grid->Row()};
      if (moved && !grid->IsCheckRadioButtonCell(grid->GetRealCol(grid->Col()), grid->Row())) {
        if (grid->HandleAllocated()) PostMessage(grid->Handle(), WM_KEYDOWN, VK_F2, 0);
        key = 0;
        return;
      }
    }
    key = 0;
  }
  if (key == VK_ESCAPE) SetEditorValue(state.SavedEditText);

  if (!exited) exitToGrid();
  if (EditStyle == TEditStyle::esPopup) ReleasePopup();
  state.EditorGone();
  grid->SelectCell(grid->Col(), grid->Row());

  if (key == VK_RETURN && state.LastEditValid()) {
    grid->AdvanceAfterEdit(grid->Col(), grid->Row(), true, false, !shift.Contains(ssShift),
                           true, false);
    key = 0;
    return;
  }
  if (!state.LastEditValid()) {
    state.ForgetRefusal();
    grid->ShowCellEditor(grid->Col(), grid->Row());
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    return;
  }
  if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) grid->KeyDown(key, shift);
  if (TWinControl* control = GetEditControl()) control->SetEnabled(false);
  FocusGrid();
}

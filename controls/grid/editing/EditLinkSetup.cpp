// The grid's side of edit links: placing the application's link over an edCustom cell (in place
// or in the "gridform" popup), taking its value back, and the window procedure its in-place
// control runs while the grid has subclassed it.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/editing/EditLink.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinApi.h"

namespace {

// The popup is the application's one form of that name: a form left by another link is freed
// (that link hears of it through its free notification).
TForm* MakeLinkPopupForm() {
  if (TComponent* old = Application->FindComponent(u"gridform")) delete old;
  TForm* form = TCustomForm::Create<TForm>(Application);
  form->SetName(u"gridform");
  return form;
}

}  // namespace

void TZozIvozedOrer::SetEditLink(TEditLink* value) {
  if (value == FEditState.EditLink) return;
  if (FEditState.EditLink) RemoveFreeNotification(FEditState.EditLink);
  FEditState.EditLink = value;
  // The application frees its link; the grid must not keep pointing at it.
  if (value) FreeNotification(value);
}

void TZozIvozedOrer::SetUpEditLink(const TRect& R, int ACol, int ARow, TColor color) {
  TEditLink* link = FEditState.EditLink;
  if (!link) return;
  const int realCol = GetRealCol(ACol);
  FEditState.EditorShown();
  link->SetOwnerGrid(this);
  link->EditedCell = {realCol, ARow};
  const bool popup = link->EditStyle == TEditStyle::esPopup;
  if (popup) {
    if (link->AutoPopupWidth) link->PopupWidth = R.Right - R.Left;
    if (!link->PopupForm()) link->SetPopupForm(MakeLinkPopupForm());
    TForm* form = link->PopupForm();
    TPoint at{link->PopupLeft, link->PopupTop};
    if (at.X == -1 || at.Y == -1) at = ClientToScreen({R.Left, R.Top});
    form->SetBounds(at.X, at.Y, form->Width(), form->Height());
    form->OnDeactivate = [link](TObject* sender) { link->PopupDeactivate(sender); };
    form->SetBounds(at.X, at.Y, 0, 0);
    form->SetFormStyle(fsStayOnTop);
    form->SetBorderStyle(bsNone);
    form->Show();
    form->SetBounds(at.X, at.Y, link->PopupWidth, link->PopupHeight);
    link->CreateEditor(form);
    link->SetRect(TRect{0, 0, link->PopupWidth, link->PopupHeight});
  } else {
    link->CreateEditor(this);
    link->SetRect(R);
  }
  link->SetVisible(true);
  link->SetCellProps(color, Canvas()->Font());
  link->SetProperties();
  GetEditorProp(realCol, ARow, link);
  link->SetFocus(true);
  link->SetEditorValue(GetEditText(ACol, ARow));
  link->SetFocus(true);
  FEditState.ExpectEditingDone();
  TWinControl* control = link->GetEditControl();
  // Both halves of a pair, or the link's control gets half a character.
  PostPendingChar(control);
  FEditState.ActiveEditorControl = control;
}

void TZozIvozedOrer::TakeDownEditLink(int ACol, int ARow) {
  const int realCol = GetRealCol(ACol);
  if (ControlLook()->DropDownAlwaysVisible()) {
    // With editors always shown the type may have changed since the set-up.
    TEditorType type = DefaultEditor();
    GetCellEditor(realCol, ARow, type);
    FEditState.ActiveEditorType = type;
  }
  TEditLink* link = FEditState.EditLink;
  if (!link) return;
  FEditState.EditorGone();
  SetCellFromEditor(realCol, ARow, link->GetEditorValue());
  if (link->EditStyle != TEditStyle::esPopup) link->SetVisible(false);
  link->ReleaseEditControl();
  // Between edits the control is hidden and disabled like every editor of the grid (a popup's
  // control too: its form hides with it).
  if (TWinControl* control = link->GetEditControl()) {
    control->SetEnabled(false);
    control->SetVisible(false);
  }
}

void TZozIvozedOrer::EditLinkWndProc(TMessage& message, const TWndMethod& own) {
  own(message);
  if (message.Msg == WM_GETDLGCODE && Options().Contains(goTabs))
    message.Result |= DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

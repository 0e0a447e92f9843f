// The cell checker an edited value passes on its way into the grid: the validation of an edit
// lets the checker correct the value before the program's own validation and mark its errors
// after it, each only when the checker asks for that step.
#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/widgets/asgcheck.h"

void TZozIvozedOrer::SetCellChecker(TZozIvozedOrerCheck* value) {
  if (value == FCellChecker) return;
  TZozIvozedOrerCheck* old = FCellChecker;
  FCellChecker = value;
  ReleaseComponentLink(old);
  // A freed checker tells the grid (Notification), which forgets it.
  if (value) value->FreeNotification(this);
}

void TZozIvozedOrer::CheckerCorrect(int ACol, int ARow, String& value) {
  if (FCellChecker && FCellChecker->AutoCorrect()) value = FCellChecker->Correct(ACol, ARow, value);
}

void TZozIvozedOrer::CheckerMarkError(int ACol, int ARow, String& value) {
  if (FCellChecker && FCellChecker->AutoMarkError())
    value = FCellChecker->MarkError(ACol, ARow, value);
}

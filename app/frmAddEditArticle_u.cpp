/*
 * Lays out the article's edit form in its constructor: each data control is made through Make with
 * the column it edits, and the combo and the memo get separate captions above them.
 */
#include "app/frmAddEditArticle_u.h"

TfrmAddEditArticle* frmAddEditArticle = nullptr;

TfrmAddEditArticle::TfrmAddEditArticle(TComponent* owner)
    : TEditForm(owner, u"Нов/Промена Артикал", 520, 420, AddedStamps) {
  using Pos = TDataEditLabelPosition;
  // Rectangles are left, top, right, bottom: this edit is 480 wide and 24 high.
  DBAdvEdit1 = Make.Edit(u"title", u"Краток опис", Pos::lpTopCenter, {20, 32, 500, 56});
  DBAdvEdit2 = Make.Edit(u"code", u"Кратка шифра", Pos::lpTopLeft, {20, 94, 220, 118});
  Label1 = Make.Caption(u"Статус", {300, 72, 500, 92});
  AdvDBComboBox1 = Make.ValueCombo(u"status", {{u"Active", u"Active"}, {u"Closed", u"Closed"}},
                                   {300, 94, 500, 118});
  Label2 = Make.Caption(u"Опис на артикал", {20, 134, 500, 154});
  DBAdvMemo1 = Make.Memo(u"description", {20, 156, 500, 354});
}

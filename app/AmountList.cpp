#include "app/AmountList.h"

#include "controls/grid/core/FloatingFooter.h"

TAmountListForm::TAmountListForm(TComponent* owner, const TListFormPlan& plan)
    : TListForm(owner, plan), FAmountColumn(static_cast<int>(plan.Columns.size())) {
  Users = NewQuery(u"select * from clients order by full_name");
  dsUsers = new TMyDataSource(this);
  dsUsers->SetDataSet(Users);
  AddLookup(Users);

  DBAdvGrid1->SetFixedFooters(1);
  DBAdvGrid1->FloatingFooter()->SetVisible(true);
  DBAdvGrid1->FloatingFooter()->SetColumnCalc(FAmountColumn, FooterCalc::Sum);

  // The sum follows a new or changed row as soon as its edit form returns.
  AdvGlowButton1->OnClick = [this](TObject* sender) {
    AdvGlowButton1Click(sender);
    FooterSum();
  };
  AdvGlowButton2->OnClick = [this](TObject* sender) {
    AdvGlowButton2Click(sender);
    FooterSum();
  };
}

// The grid reads every record through its row access; while a record is edited it leaves the
// footer as it was (the walk would post the record). The sum is asked for again each time: the
// grid keeps what a footer cell calculates with that cell, and a list that closed and opened
// again (the exit, a lost connection) has a new footer row without it.
void TAmountListForm::FooterSum() {
  DBAdvGrid1->FloatingFooter()->SetColumnCalc(FAmountColumn, FooterCalc::Sum);
  DBAdvGrid1->Refresh();
}

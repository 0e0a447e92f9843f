// The string grid's controls placed in cells, as the list programs read and write
// (TZozIvozedOrer::CellControls). The cells hold the controls; this list is only a picture of
// them, brought up to date each time the grid hands it out.
#pragma once

#include <tuple>
#include <vector>

#include "controls/grid/base/Lists.h"

class TZozIvozedOrer;

class TCellControlView : public AdvUtil::TControlList {
 public:
  explicit TCellControlView(TZozIvozedOrer& grid) : FGrid(grid) {}
  // Programs registered a control by adding it here (AddControl, Add), took one out by deleting
  // its item (Delete, Remove, Extract) and dropped them all with Clear: all of these still work,
  // as writes to the cells (an item's row is a real row). An item's X or Y changed by hand
  // changes nothing and is overwritten at the next refresh.
  void Clear() override;
  // Made equal to the cells' controls. Items stay the same objects while nothing changed, so a
  // program looping over CellControls()->GetItem(i) keeps valid items.
  void Refresh();

 protected:
  void Notify(void* item, TListNotification action) override;

 private:
  TZozIvozedOrer& FGrid;
  // Set while the list is filled from the cells: those are no program's writes.
  bool FRefreshing = false;
};

// What the data-bound grid's key tests share: the grid sized as the program's lists have it, the
// records opened with the grid focused, and the keys its handler hears.
#pragma once

#include <string>

#include "controls/grid/core/FloatingFooter.h"
#include "tests/controls/grid/databound/DBAdvGridTestSupport.h"

namespace dbgridtest {

class DBGridFocusedTest : public DBGridTest {
 public:
  // As in the program's lists: a vertical scroll bar, whole rows selected, and a bottom edge that
  // cuts a row below the whole ones; with `footer`, a floating footer row over the bottom.
  void SizeAsTheLists(bool footer) {
    Grid->SetScrollBars(ssVertical);
    Grid->SetOptions(Grid->Options() << goRowSelect);
    Grid->SetBounds(10, 10, 480, 23 * (kShownRows + 1) + 4 + 11);
    if (footer) {
      Grid->SetFixedFooters(1);
      Grid->FloatingFooter()->SetVisible(true);
    }
  }
  // The records filled and opened, and the grid focused.
  void OpenAndFocus(int records) {
    Fill(records);
    Open();
    RunScript();
    Grid->SetFocus();
    RunScript();
  }
  // From now on every key the grid's handler hears is added to KeyLog.
  void LogKeys() {
    Grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      KeyLog += std::to_string(key) + " ";
    };
  }

  std::string KeyLog;
};

}  // namespace dbgridtest

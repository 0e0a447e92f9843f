// What the memo's drag tests share: the memo's text as one string, a cell's place on the screen,
// and a person's drag of the memo's own selection.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/controls/memo/MemoViewTestSupport.h"

namespace memoview {

class TMemoDragTest : public TMemoViewTest {
 public:
  // The memo's lines joined by line breaks, without the break after the last.
  std::string Text() const {
    std::string text = UTF8Encode(Memo->Lines()->Text());
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
  }
  // A point just right of a cell's left edge: the position a drop there takes.
  TPoint ScreenCell(int column, int row) {
    TRect r = Memo->CellRect(column, row);
    return Memo->ClientToScreen({r.Left + 1, (r.Top + r.Bottom) / 2});
  }
  // Presses on a cell of the memo's selection and drags the pointer through the points.
  void DragSelection(TPoint from, std::vector<TPoint> path, bool ctrl = false) {
    Script().AdvanceBy(2000);  // no double click with the press before
    Script().Then([=, this] {
      if (ctrl) InjectKey(VK_CONTROL, true);
      InjectMouseMove(from);
      InjectMouseButton(TMouseButtonId::Left, true, from);
      InjectMouseMove({from.X + 6, from.Y});
    });
    Script().Then([=, this] {
      for (TPoint p : path) InjectMouseMove(p);
      InjectMouseButton(TMouseButtonId::Left, false, path.back());
      if (ctrl) InjectKey(VK_CONTROL, false);
    });
    RunScript();
  }
};

}  // namespace memoview

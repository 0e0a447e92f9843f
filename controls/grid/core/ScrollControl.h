// The thin scroll bars of the metro look: a thumb drawn over the grid's own face, sized by the
// visible part of the grid, that pages on a click beside it and drags the grid with it.
#pragma once

#include <functional>

#include "platform/rtl/Sets.h"
#include "platform/ui/Controls.h"

class TZozIvozedOrer;

// The directions a drag over the grid's margins scrolls in.
enum TDragScrollDir : uint8_t { dsdUp, dsdDown, dsdLeft, dsdRight };
using TDragScrollDirection = TSet<TDragScrollDir, 4>;
using TDragScrollEvent = std::function<void(TObject* sender, int topRow, int leftCol,
                                            TDragScrollDirection& direction, bool& canScroll)>;

enum class TScrollDirection : uint8_t { sdVertical, sdHorizontal };

class TScrollControl : public TCustomControl {
 public:
  explicit TScrollControl(TComponent* owner);

  // Color (clSilver at first) is the thumb's colour.
  // The thickness of the thumb.
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int value) { FScrollWidth = value; }
  TScrollDirection Direction() const { return FDirection; }
  void SetDirection(TScrollDirection value) { FDirection = value; }

  // The thumb along the bar: its start and length in the control's pixels; the length is 0 when
  // everything fits (no thumb is drawn) or when the control is on no grid.
  struct TThumb {
    int Start = 0;
    int Length = 0;
  };
  TThumb Thumb();
  bool DownOnScroller() const { return FDownOnScroller; }

 protected:
  // The bar has no face of its own: the grid paints beneath the thumb.
  void PaintWindow(HDC dc) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TZozIvozedOrer* Grid() const;
  bool Horizontal() const { return FDirection == TScrollDirection::sdHorizontal; }
  // Whether the grid's scrollable part runs past the view along this bar.
  bool ContentExceedsView(TZozIvozedOrer* grid);

  int FScrollWidth = 4;
  TScrollDirection FDirection = TScrollDirection::sdVertical;
  bool FDownOnScroller = false;
  int FDownPos = 0;
  int FDownStart = 0;
};

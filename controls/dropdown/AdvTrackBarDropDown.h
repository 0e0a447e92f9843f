// The track-bar drop-down: an integer edited with a horizontal track bar in the popup, with Up
// and Down in the closed edit, or by dragging the mouse across the edit. The edit shows the
// position as decimal text, written when the track bar changes.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "platform/ui/ComCtrls.h"

class TAdvTrackBarDropDown : public TAdvCustomDropDown {
 public:
  explicit TAdvTrackBarDropDown(TComponent* owner);

  // Each write goes through the track bar, whose range rules decide the value kept.
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  void SetPosition(int value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value);
  TTrackBar* TrackBar() const { return FTrackBar; }
  TNotifyEvent OnTrackChange;

  void CreateDropDownForm() override;
  void BeforeDropDown() override;

 protected:
  void Change() override;
  void WMKeyDown(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // The track bar's change: Position, the edit's text and OnTrackChange follow it.
  void TrackChanged(TObject* sender);
  bool DragAllowed() const { return DropDownEnabled() && !EditorEnabled(); }

  TTrackBar* FTrackBar = nullptr;
  int FMin = 0;
  int FFrequency = 1;
  int FPageSize = 2;
  int FMax = 10;
  int FPosition = 0;
  bool FDragging = false;
  int FDragX = 0;
};

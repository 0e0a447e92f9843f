// The button window the grid's edits carry at their right edge, and its painted face.
#pragma once

#include "controls/common/EditButtonWindow.h"
#include "platform/gdi/Bitmap.h"

class TAsgEditButton;

// The face of the button, painted in its owner's colours.
class TAdvSpeedButton : public TEditButtonFace {
 public:
  explicit TAdvSpeedButton(TAsgEditButton* owner);

 protected:
  void Paint() override;

 private:
  TAsgEditButton* FOwner;
};

// The window at the edit's right edge that holds the face. A release of the left mouse button
// on the face raises OnClick (Sender: this window) and moves the focus to FocusControl.
class TAsgEditButton : public TEditButtonWindow {
 public:
  explicit TAsgEditButton(TComponent* owner);

  TAdvSpeedButton* SpeedButton() const { return FButton; }
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* value);
  TNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs value) { FButton->SetNumGlyphs(value); }
  String ButtonCaption() { return FButton->Caption(); }
  void SetButtonCaption(const String& value) { FButton->SetCaption(value); }
  bool Flat() const { return FButton->Flat(); }
  void SetFlat(bool value) { FButton->SetFlat(value); }

  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Loaded() override;

 private:
  void FaceReleased(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

  TAdvSpeedButton* FButton;
};

// The grid's hint window: draws its text as mini-HTML, or as wide text for a text marked "|\",
// sized to the text and kept on the monitor it opens on.
#pragma once

#include "platform/ui/HintWindow.h"

class TCustomImageList;
namespace PictureContainer {
class TPictureContainer;
}

class THTMLHintWindow : public THintWindow {
 public:
  explicit THTMLHintWindow(TComponent* owner);
  // data, when given, points to the font name for wide text (a String); it is kept for the
  // hints that follow.
  TRect CalcHintRect(int maxWidth, const String& hint, void* data) override;
  void ActivateHint(const TRect& rect, const String& hint) override;
  void SetImages(TCustomImageList* value) { FImages = value; }
  void SetPictureContainer(::PictureContainer::TPictureContainer* value) { FPictureContainer = value; }
  int TextWidth() const { return FTextWidth; }
  int TextHeight() const { return FTextHeight; }
  const String& WideCaption() const { return FWideCaption; }
  const String& WideFontName() const { return FWideFontName; }
  void SetWideFontName(const String& value) { FWideFontName = value; }
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  // The text's size (0, 0, width, height) at most maxWidth wide; wide text also gives its
  // decoded characters.
  TRect Measure(int maxWidth, const String& hint, bool& wide, String& decoded);
  TCustomImageList* FImages = nullptr;
  ::PictureContainer::TPictureContainer* FPictureContainer = nullptr;
  int FTextWidth = 0;
  int FTextHeight = 0;
  String FWideCaption;
  String FWideFontName;
};

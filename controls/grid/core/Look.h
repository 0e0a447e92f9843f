// The appearance settings of the string grid's painting: the look of its cell controls and fixed
// cells (TControlLook), the styled progress bar (TGridProgressAppearance), the working fixed-cell
// colours the look and the schemes keep filled (TFixedLookColors) and the picture or gradient
// behind the cells (TBackGround).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/grid/core/Data.h"
#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"

class TBitmap;
class TZozIvozedOrer;
class THeaderAppearance;
class TFooterAppearance;

// The look of the grid's controls; named apart from the class library's control style set.
namespace AdvGrid {
enum class TControlStyle : uint8_t { csClassic, csFlat, csWinXP, csMorvane, csQex, csGlyph, csTheme };
}  // namespace AdvGrid

// The fixed-cell colours in use: what the fixed cells are painted with. The control look's
// gradient setters and the looks and schemes write them; painting only reads them.
struct TFixedLookColors {
  struct TGradient {
    TColor From = clNone;
    TColor To = clNone;
    TColor MirrorFrom = clNone;
    TColor MirrorTo = clNone;
    TColor Border = clNone;
  };
  TGradient Normal;  // Border unused
  TGradient Hover;
  TGradient Down;
};

class TControlLook : public TPersistent {
 public:
  // The grid whose working colours the gradient setters keep and which the setters repaint;
  // none for a free-standing copy.
  explicit TControlLook(TZozIvozedOrer* grid = nullptr);
  ~TControlLook() override;
  // Field by field, without setters: the grid's working colours are not touched. Not copied:
  // FixedDropDownButton, FlatButton, NoDisabledCheckRadioLook, NoDisabledButtonLook, ProgressXP.
  void Assign(TPersistent* source) override;
  // The colours as after construction (also the colour schemes' common start).
  void ResetColors();

#define CONTROLLOOK_REPAINTING(X)                                          \
  X(TColor, Color, clBlack)                                                \
  X(TColor, CommentColor, clRed)                                           \
  X(int, CheckSize, 15)                                                    \
  X(int, RadioSize, 10)                                                    \
  X(AdvGrid::TControlStyle, ControlStyle, AdvGrid::TControlStyle::csTheme) \
  X(bool, DropDownAlwaysVisible, false)                                    \
  X(bool, SpinButtonsAlwaysVisible, false)                                 \
  X(bool, FlatButton, false)                                               \
  X(bool, NoDisabledCheckRadioLook, false)                                 \
  X(bool, NoDisabledButtonLook, false)                                     \
  X(int, ProgressMarginX, 2)                                               \
  X(int, ProgressMarginY, 2)                                               \
  X(bool, ProgressXP, false)
#define CONTROLLOOK_STORED(X)             \
  X(bool, CheckAlwaysActive, false)       \
  X(bool, RadioAlwaysActive, false)       \
  X(bool, FixedDropDownButton, false)     \
  X(int, HintMaxWidth, 0)                 \
  X(int, DropDownCount, 8)                \
  X(TColor, ProgressBorderColor, clGray)
#define CONTROLLOOK_GRADIENTS(X)    \
  X(FixedGradientFrom)              \
  X(FixedGradientTo)                \
  X(FixedGradientMirrorFrom)        \
  X(FixedGradientMirrorTo)          \
  X(FixedGradientHoverFrom)         \
  X(FixedGradientHoverTo)           \
  X(FixedGradientHoverMirrorFrom)   \
  X(FixedGradientHoverMirrorTo)     \
  X(FixedGradientHoverBorder)       \
  X(FixedGradientDownFrom)          \
  X(FixedGradientDownTo)            \
  X(FixedGradientDownMirrorFrom)    \
  X(FixedGradientDownMirrorTo)      \
  X(FixedGradientDownBorder)

#define X(Type, Name, Default)                  \
 public:                                        \
  Type Name() const { return F##Name; }         \
  void Set##Name(Type value);                   \
                                                \
 private:                                       \
  Type F##Name = Default;
  CONTROLLOOK_REPAINTING(X)
#undef X
#define X(Type, Name, Default) ADVGRID_FIELD(Type, Name, Default)
  CONTROLLOOK_STORED(X)
#undef X
#define X(Name)                                 \
 public:                                        \
  TColor Name() const { return F##Name; }       \
  void Set##Name(TColor value);                 \
                                                \
 private:                                       \
  TColor F##Name = clNone;
  CONTROLLOOK_GRADIENTS(X)
#undef X

 public:
  // Glyphs of the csGlyph style; the setters copy the picture in.
  TBitmap* CheckedGlyph() const { return FCheckedGlyph.get(); }
  void SetCheckedGlyph(TBitmap* value);
  TBitmap* UnCheckedGlyph() const { return FUnCheckedGlyph.get(); }
  void SetUnCheckedGlyph(TBitmap* value);
  TBitmap* RadioOnGlyph() const { return FRadioOnGlyph.get(); }
  void SetRadioOnGlyph(TBitmap* value);
  TBitmap* RadioOffGlyph() const { return FRadioOffGlyph.get(); }
  void SetRadioOffGlyph(TBitmap* value);
  // The header and footer bars of the drop-down cell editors' popups: each edit copies them into
  // its editor. The setters copy the given appearance in.
  THeaderAppearance* DropDownHeader() const { return FDropDownHeader.get(); }
  void SetDropDownHeader(THeaderAppearance* value);
  TFooterAppearance* DropDownFooter() const { return FDropDownFooter.get(); }
  void SetDropDownFooter(TFooterAppearance* value);
  TNotifyEvent OnChange;

 private:
  void Repaint();
  TFixedLookColors* Working();
  TZozIvozedOrer* FGrid;
  std::unique_ptr<TBitmap> FCheckedGlyph, FUnCheckedGlyph, FRadioOnGlyph, FRadioOffGlyph;
  std::unique_ptr<THeaderAppearance> FDropDownHeader;
  std::unique_ptr<TFooterAppearance> FDropDownFooter;
};

// The look of styled progress cells.
class TGridProgressAppearance : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;

#define PROGRESSAPPEARANCE_FIELDS(X)                       \
  X(TColor, CompleteColor, clRed)                          \
  X(TColor, CompleteFontColor, clBlue)                     \
  X(TColor, UnCompleteColor, clNone)                       \
  X(TColor, UnCompleteFontColor, clWindowText)             \
  X(TColor, Level0Color, static_cast<TColor>(0x00FF00))    \
  X(TColor, Level0ColorTo, static_cast<TColor>(0xE1FFE1))  \
  X(TColor, Level1Color, static_cast<TColor>(0x00FFFF))    \
  X(TColor, Level1ColorTo, static_cast<TColor>(0xCAFFFF))  \
  X(TColor, Level2Color, static_cast<TColor>(0x53A9FF))    \
  X(TColor, Level2ColorTo, static_cast<TColor>(0xA8D3FF))  \
  X(TColor, Level3Color, static_cast<TColor>(0x0000FF))    \
  X(TColor, Level3ColorTo, static_cast<TColor>(0xCACAFF))  \
  X(int, Level1Perc, 70)                                   \
  X(int, Level2Perc, 90)                                   \
  X(TColor, BorderColor, clBlack)                          \
  X(bool, ShowBorder, false)                               \
  X(bool, Stacked, false)                                  \
  X(bool, ShowPercentage, true)                            \
  X(bool, CompletionSmooth, true)                          \
  X(bool, ShowGradient, true)                              \
  X(int, Steps, 11)                                        \
  X(uint8_t, Style, 0)
#define X(Type, Name, Default)                         \
 public:                                               \
  Type Name() const { return F##Name; }                \
  void Set##Name(Type value) {                         \
    if (F##Name == value) return;                      \
    F##Name = value;                                   \
    Changed();                                         \
  }                                                    \
                                                       \
 private:                                              \
  Type F##Name = Default;
  PROGRESSAPPEARANCE_FIELDS(X)
#undef X

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

enum class TBackGroundDisplay : uint8_t { bdTile, bdFixed, bdGradientHorz, bdGradientVert };
enum class TBackGroundCells : uint8_t { bcNormal, bcFixed, bcAll };

// The picture or gradient behind the cells and in the client area no cell covers.
class TBackGround : public TPersistent {
 public:
  explicit TBackGround(TZozIvozedOrer* grid = nullptr);
  ~TBackGround() override;
  // Top, Left, Display, Bitmap, Cells, Color and ColorTo from another background.
  void Assign(TPersistent* source) override;

#define BACKGROUND_FIELDS(X)                                      \
  X(int, Top, 0)                                                  \
  X(int, Left, 0)                                                 \
  X(TBackGroundDisplay, Display, TBackGroundDisplay::bdTile)      \
  X(TBackGroundCells, Cells, TBackGroundCells::bcNormal)          \
  X(TColor, ColorTo, clBtnFace)                                   \
  X(TColor, Color, clWindow)
#define X(Type, Name, Default)                  \
 public:                                        \
  Type Name() const { return F##Name; }         \
  void Set##Name(Type value) {                  \
    F##Name = value;                            \
    Changed();                                  \
  }                                             \
                                                \
 private:                                       \
  Type F##Name = Default;
  BACKGROUND_FIELDS(X)
#undef X

 public:
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* value);
  // Whether a gradient display has its end colour, so that it paints.
  bool IsGradient() const {
    return (FDisplay == TBackGroundDisplay::bdGradientHorz ||
            FDisplay == TBackGroundDisplay::bdGradientVert) &&
           FColorTo != clNone;
  }
  bool HasBitmap() const;

 private:
  void Changed();
  TZozIvozedOrer* FGrid;
  std::unique_ptr<TBitmap> FBitmap;
};

// The control look, the progress appearance and the background: their setters, which keep the
// grid's working fixed-cell colours and repaint it, and their copying.
#include "controls/grid/core/Look.h"

#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/Bitmap.h"

// --- TControlLook ----------------------------------------------------------------------------------

TControlLook::TControlLook(TZozIvozedOrer* grid)
    : FGrid(grid),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()),
      FDropDownHeader(std::make_unique<THeaderAppearance>(grid)),
      FDropDownFooter(std::make_unique<TFooterAppearance>(grid)) {
  // Safe on a grid that is still being built: ResetColors writes fields and the grid's working
  // colours but never reaches Repaint, so neither Invalidate nor OnChange runs here.
  ResetColors();
}

// Defaulted here and not in the header, because the unique_ptr members need the full types of the
// bitmap and the two appearances, which the header only forward-declares.
TControlLook::~TControlLook() = default;

// Without a grid only OnChange runs. Setters come here even when the new value equals the old one.
void TControlLook::Repaint() {
  if (FGrid) FGrid->Invalidate();
  if (OnChange) OnChange(this);
}

void TControlLook::SetDropDownHeader(THeaderAppearance* value) { FDropDownHeader->Assign(value); }

void TControlLook::SetDropDownFooter(TFooterAppearance* value) { FDropDownFooter->Assign(value); }

// Points into the grid's own struct, so a write takes effect at the next paint. A free-standing
// look gets null, which each caller tests for.
TFixedLookColors* TControlLook::Working() { return FGrid ? &FGrid->FixedLookColors() : nullptr; }

void TControlLook::ResetColors() {
  FColor = clBlack;
  FCommentColor = clRed;
  FProgressBorderColor = clGray;
  // The normal gradient is reset in the fields alone, so the grid's working Normal colours stay.
  // The hover and down colours below go through their setters, which write the working set as
  // well.
  FFixedGradientFrom = FFixedGradientTo = clNone;
  FFixedGradientMirrorFrom = FFixedGradientMirrorTo = clNone;
  SetFixedGradientHoverTo(clWhite);
  SetFixedGradientHoverFrom(clGray);
  SetFixedGradientHoverMirrorFrom(clNone);
  SetFixedGradientHoverMirrorTo(clNone);
  SetFixedGradientHoverBorder(clSilver);
  SetFixedGradientDownTo(clSilver);
  SetFixedGradientDownFrom(clGray);
  SetFixedGradientDownMirrorFrom(clNone);
  SetFixedGradientDownMirrorTo(clNone);
  SetFixedGradientDownBorder(clGray);
}

#define LOOK_REPAINTING_SETTER(Type, Name, Default) \
  void TControlLook::Set##Name(Type value) {        \
    F##Name = value;                                \
    Repaint();                                      \
  }
// The header's list drives both the declarations and these definitions, so a property added there
// gets its repainting setter here. Default is used only by the header's expansion.
CONTROLLOOK_REPAINTING(LOOK_REPAINTING_SETTER)
#undef LOOK_REPAINTING_SETTER

namespace {

// The working colour takes a system colour's value at the moment it is set.
TColor Resolved(TColor color) {
  // clNone is passed through to keep its meaning of "no colour". With clBtnFace the property still
  // reads clBtnFace, while the working colour holds its RGB value and follows a later system
  // colour change only when the setter runs again.
  return color == clNone ? clNone : static_cast<TColor>(ColorToRGB(color));
}

}  // namespace

// The normal gradient: an unset colour leaves the fixed cells as they are painted.
void TControlLook::SetFixedGradientFrom(TColor value) {
  // Stored before the test, so property and working colour can differ: after clSilver and then
  // clNone the property reads clNone, while the cells keep silver's RGB value. That second call
  // neither repaints nor raises OnChange.
  FFixedGradientFrom = value;
  if (value == clNone) return;
  if (TFixedLookColors* w = Working()) w->Normal.From = Resolved(value);
  Repaint();
}

void TControlLook::SetFixedGradientTo(TColor value) {
  FFixedGradientTo = value;
  if (value == clNone) return;
  if (TFixedLookColors* w = Working()) w->Normal.To = Resolved(value);
  Repaint();
}

// The mirror colours are taken as they are: clNone switches the lower gradient off.
void TControlLook::SetFixedGradientMirrorFrom(TColor value) {
  FFixedGradientMirrorFrom = value;
  if (TFixedLookColors* w = Working()) w->Normal.MirrorFrom = Resolved(value);
  Repaint();
}

void TControlLook::SetFixedGradientMirrorTo(TColor value) {
  FFixedGradientMirrorTo = value;
  if (TFixedLookColors* w = Working()) w->Normal.MirrorTo = Resolved(value);
  Repaint();
}

// Hover and down colours show only under the mouse: no repaint. An unset main colour keeps the
// working one; the mirrors are taken as they are.
#define SET_KEEPING(Name, Member)                          \
  void TControlLook::Set##Name(TColor value) {             \
    F##Name = value;                                       \
    if (value == clNone) return;                           \
    if (TFixedLookColors* w = Working()) w->Member = value; \
  }
// The value goes in as given, without Resolved, so a system colour stays symbolic in the working
// hover and down gradients. OnChange is not raised either.
#define SET_ALWAYS(Name, Member)                            \
  void TControlLook::Set##Name(TColor value) {              \
    F##Name = value;                                        \
    if (TFixedLookColors* w = Working()) w->Member = value; \
  }
SET_KEEPING(FixedGradientHoverFrom, Hover.From)
SET_KEEPING(FixedGradientHoverTo, Hover.To)
SET_KEEPING(FixedGradientHoverBorder, Hover.Border)
SET_KEEPING(FixedGradientDownFrom, Down.From)
SET_KEEPING(FixedGradientDownTo, Down.To)
SET_KEEPING(FixedGradientDownBorder, Down.Border)
SET_ALWAYS(FixedGradientHoverMirrorFrom, Hover.MirrorFrom)
SET_ALWAYS(FixedGradientHoverMirrorTo, Hover.MirrorTo)
SET_ALWAYS(FixedGradientDownMirrorFrom, Down.MirrorFrom)
SET_ALWAYS(FixedGradientDownMirrorTo, Down.MirrorTo)
#undef SET_KEEPING
#undef SET_ALWAYS

void TControlLook::SetCheckedGlyph(TBitmap* value) {
  // The picture goes into the bitmap the look already owns, so a pointer taken from CheckedGlyph
  // stays valid and the caller keeps its own bitmap.
  FCheckedGlyph->Assign(value);
  Repaint();
}
void TControlLook::SetUnCheckedGlyph(TBitmap* value) {
  FUnCheckedGlyph->Assign(value);
  Repaint();
}
void TControlLook::SetRadioOnGlyph(TBitmap* value) {
  FRadioOnGlyph->Assign(value);
  Repaint();
}
void TControlLook::SetRadioOffGlyph(TBitmap* value) {
  FRadioOffGlyph->Assign(value);
  Repaint();
}

void TControlLook::Assign(TPersistent* source) {
  // A null source or one of another class fails the cast and is ignored without an error.
  auto* o = dynamic_cast<TControlLook*>(source);
  if (!o || o == this) return;
  FCheckSize = o->FCheckSize;
  FRadioSize = o->FRadioSize;
  FControlStyle = o->FControlStyle;
  FCheckedGlyph->Assign(o->FCheckedGlyph.get());
  FUnCheckedGlyph->Assign(o->FUnCheckedGlyph.get());
  FRadioOnGlyph->Assign(o->FRadioOnGlyph.get());
  FRadioOffGlyph->Assign(o->FRadioOffGlyph.get());
  FProgressMarginX = o->FProgressMarginX;
  FProgressMarginY = o->FProgressMarginY;
  FCommentColor = o->FCommentColor;
  FColor = o->FColor;
  FProgressBorderColor = o->FProgressBorderColor;
  FCheckAlwaysActive = o->FCheckAlwaysActive;
  FRadioAlwaysActive = o->FRadioAlwaysActive;
#define LOOK_COPY_GRADIENT(Name) F##Name = o->F##Name;
  // A gradient added to the header's list is copied without a change here; the other fields are
  // named by hand, so a new one needs its own line.
  CONTROLLOOK_GRADIENTS(LOOK_COPY_GRADIENT)
#undef LOOK_COPY_GRADIENT
  FDropDownAlwaysVisible = o->FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = o->FSpinButtonsAlwaysVisible;
  FDropDownCount = o->FDropDownCount;
  FDropDownFooter->Assign(o->FDropDownFooter.get());
  FDropDownHeader->Assign(o->FDropDownHeader.get());
  FHintMaxWidth = o->FHintMaxWidth;
  // One notice for the whole copy. Repaint is not used, so this call does not invalidate the grid.
  if (OnChange) OnChange(this);
}

// --- TGridProgressAppearance -----------------------------------------------------------------------

void TGridProgressAppearance::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TGridProgressAppearance*>(source);
  if (!o || o == this) return;
#define PROGRESS_COPY_FIELD(Type, Name, Default) F##Name = o->F##Name;
  // Copying the fields directly avoids a notice per setter. Changed then runs once, even if
  // nothing differed, and the grid's OnChange handler invalidates it.
  PROGRESSAPPEARANCE_FIELDS(PROGRESS_COPY_FIELD)
#undef PROGRESS_COPY_FIELD
  Changed();
}

// --- TBackGround -----------------------------------------------------------------------------------

TBackGround::TBackGround(TZozIvozedOrer* grid) : FGrid(grid), FBitmap(std::make_unique<TBitmap>()) {}

TBackGround::~TBackGround() = default;

bool TBackGround::HasBitmap() const { return !FBitmap->Empty(); }

// The field setters in the header come here on every call, also with an unchanged value.
void TBackGround::Changed() {
  if (FGrid) FGrid->Invalidate();
}

void TBackGround::SetBitmap(TBitmap* value) {
  FBitmap->Assign(value);
  Changed();
}

// FGrid is not copied, so this background goes on repainting its own grid. The fields are written
// without Changed, so the copy itself asks for no repaint.
void TBackGround::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TBackGround*>(source);
  if (!o || o == this) return;
  FTop = o->FTop;
  FLeft = o->FLeft;
  FDisplay = o->FDisplay;
  FBitmap->Assign(o->FBitmap.get());
  FCells = o->FCells;
  FColor = o->FColor;
  FColorTo = o->FColorTo;
}

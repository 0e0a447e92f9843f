// The spin and date-picker cell editors in the grid's colour tones: the same for the editors that
// exist when the tones are set and for those made afterwards.
#pragma once

#include "controls/graphics/AdvStyleIF.h"

class TGridSpin;
class TGridDatePicker;

void ToneSpinEditor(TGridSpin& spin, const TColorTones& tones);
void ToneDatePickerEditor(TGridDatePicker& picker, const TColorTones& tones);

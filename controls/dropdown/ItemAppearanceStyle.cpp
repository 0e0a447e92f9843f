// The pickers' item colours by component style preset.
#include "controls/dropdown/ItemAppearanceStyle.h"

namespace AdvDropDown {

namespace {

// The two system colours are cast so that they fit the same table as the plain numbers;
// SetItemAppearanceStyle casts every entry back to TColor.
constexpr uint32_t kNone = static_cast<uint32_t>(clNone);
constexpr uint32_t kHighlight = static_cast<uint32_t>(clHighlight);

// The tables below fill these fields by position, so a field added or moved here has to be added
// or moved in each of them. A colour a preset does without is kNone, not 0, which would be black.
struct TItemStylePreset {
  uint32_t Hot, HotTo, MirrorHot, MirrorHotTo, Selected, SelectedTo, MirrorSelected,
      MirrorSelectedTo, Border, Top, Bottom, Edge;
  // True in the tables whose Selected is the system highlight colour: the text then has to be the
  // system's matching colour, as black may be unreadable on it.
  bool HighlightText;
};

const TItemStylePreset kOffice = {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF,
                                  0x42AEFE, 0x7AE1FE, 0x42AEFE, kNone,    kNone,    kNone,
                                  false};
// The first nine colours equal those of kOffice; only Top, Bottom and Edge differ. A change to the
// shared colours belongs in both tables.
const TItemStylePreset kOfficeEdged = {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF,
                                       0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF,
                                       0xCAF8FF, 0xC3D9DF, false};
const TItemStylePreset kPreset3 = {0xD2BDB6, 0xD2BDB6, kNone, kNone, 0xB59285, 0xB59285, kNone,
                                   kNone,    0x808080, kNone, kNone, kNone,    false};
const TItemStylePreset kPreset6 = {0xEFD3C6, 0xEFD3C6, kNone, kNone, kHighlight, kNone, kNone,
                                   kNone,    kHighlight, kNone, kNone, kNone, true};
const TItemStylePreset kPreset10 = {0xFFFDF9, 0xFFFAF0, kNone,    kNone,    0xFEF9F0,
                                    0xFDF0D7, kNone,    kNone,    0xFEDF9A, 0xFDFBF6,
                                    0xFDF5E7, 0xFCEDCB, false};
const TItemStylePreset kPreset11 = {0xFDFBFA, 0xFDF3EB, kNone,    kNone,    0xFCEBDC,
                                    0xFCDBC1, kNone,    kNone,    0xCEA27D, 0xFDF4EB,
                                    0xFDEADB, 0xE0C5AE, false};
const TItemStylePreset kPreset12 = {0xC0C0C0, 0xC0C0C0, kNone, kNone, kHighlight, kNone, kNone,
                                    kNone,    0x808080, kNone, kNone, kNone, true};
// The mirror pairs are the plain pairs turned round: Hot to HotTo, then HotTo back to Hot, and
// likewise for Selected.
const TItemStylePreset kPreset13 = {0xD9F9FD, 0x8AE3FD, 0x8AE3FD, 0xD9F9FD, 0x7BEEFF, 0x6CD0FF,
                                    0x6CD0FF, 0x7BEEFF, 0x308AC2, kNone,    kNone,    kNone,
                                    false};

// Several presets share one table, so an edit to kOffice shows in 0, 1, 2 and 7 alike. The result
// points to a constant that lives as long as the program; null tells the caller to leave the
// appearance alone.
const TItemStylePreset* PresetFor(TStylePreset preset) {
  switch (preset) {
    case 0: case 1: case 2: case 7: return &kOffice;
    case 4: case 5: case 9: return &kOfficeEdged;
    case 3: return &kPreset3;
    case 6: return &kPreset6;
    case 10: return &kPreset10;
    case 11: return &kPreset11;
    case 12: return &kPreset12;
    case 13: case 14: case 15: return &kPreset13;
    default: return nullptr;
  }
}

}  // namespace

void SetItemAppearanceStyle(TItemAppearance* appearance, TStylePreset preset) {
  if (!appearance) return;
  const TItemStylePreset* p = PresetFor(preset);
  if (!p) return;
  // The tables have no column for these two, so they are cleared for every preset that has a
  // table.
  appearance->BorderColorHot = clNone;
  appearance->BorderColorSelected = clNone;
  // Black is written first for every preset and replaced at the end where HighlightText is set.
  // That order also undoes an earlier preset: going from 6 to 0 brings the selected text back to
  // black.
  appearance->ColorSelectedText = clBlack;
  appearance->ColorHotText = clBlack;
  auto c = [](uint32_t v) { return static_cast<TColor>(v); };
  appearance->ColorHot = c(p->Hot);
  appearance->ColorHotTo = c(p->HotTo);
  appearance->ColorMirrorHot = c(p->MirrorHot);
  appearance->ColorMirrorHotTo = c(p->MirrorHotTo);
  appearance->ColorSelected = c(p->Selected);
  appearance->ColorSelectedTo = c(p->SelectedTo);
  appearance->ColorMirrorSelected = c(p->MirrorSelected);
  appearance->ColorMirrorSelectedTo = c(p->MirrorSelectedTo);
  appearance->BorderColor = c(p->Border);
  appearance->BorderColorTop = c(p->Top);
  appearance->BorderColorBottom = c(p->Bottom);
  appearance->EdgeColor = c(p->Edge);
  if (p->HighlightText) appearance->ColorSelectedText = clHighlightText;
}

}  // namespace AdvDropDown

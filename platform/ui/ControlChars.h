// The characters that Ctrl with a letter types (Ctrl+A is 1), which the edit controls read as
// their select-all, clipboard and undo commands.
#pragma once

inline constexpr char16_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24, kCtrlZ = 26;

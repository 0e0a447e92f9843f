// The grid walk's own reckoning of a highlight's marks and its way of pressing keys, apart from
// the walk so that each stays short. A highlight marks a cell by escaping the text the cell shows
// and wrapping every occurrence of the searched text in the tag; a cell without one keeps its
// stored text as it was.
#pragma once

#include <cstdint>

#include "platform/rtl/UnicodeText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"
#include "platform/win/WinDefs.h"

namespace gridwalk {

// Upper case for the letters the walk writes (Latin and Cyrillic), as a search without case
// compares them.
inline char16_t FoldCase(char16_t ch) {
  if (ch >= u'a' && ch <= u'z') return static_cast<char16_t>(ch - 0x20);
  if (ch >= 0x430 && ch <= 0x44F) return static_cast<char16_t>(ch - 0x20);
  if (ch >= 0x450 && ch <= 0x45F) return static_cast<char16_t>(ch - 0x50);
  return ch;
}

inline String EscapedChar(char16_t ch) {
  switch (ch) {
    case u'&': return u"&amp;";
    case u'"': return u"&quot;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    default: return String(1, ch);
  }
}

// Where the searched text occurs in the shown text, left to right and without overlaps.
inline bool MatchesAt(const String& shown, size_t at, const String& text, bool matchCase) {
  if (at + text.size() > shown.size()) return false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char16_t a = shown[at + k], b = text[k];
    if (matchCase ? a != b : FoldCase(a) != FoldCase(b)) return false;
  }
  return true;
}

inline bool HoldsText(const String& shown, const String& text, bool matchCase) {
  if (text.empty()) return false;
  for (size_t at = 0; at < shown.size(); ++at)
    if (MatchesAt(shown, at, text, matchCase)) return true;
  return false;
}

// The stored text a highlight leaves in a cell that stores `stored` and shows `shown`.
inline String MarkedText(const String& stored, const String& shown, const String& text, bool matchCase,
                         const String& tag) {
  if (!HoldsText(shown, text, matchCase)) return stored;
  String out;
  for (size_t at = 0; at < shown.size();) {
    if (MatchesAt(shown, at, text, matchCase)) {
      out += u"<" + tag + u">";
      for (size_t k = 0; k < text.size(); ++k) out += EscapedChar(shown[at + k]);
      out += u"</" + tag + u">";
      at += text.size();
    } else {
      out += EscapedChar(shown[at++]);
    }
  }
  return out;
}

// A key pressed on the focused window as the keyboard gives it, Ctrl held around it when asked.
// Only the key messages are handled: the walk never paints, which would cost it more than all
// of its checks.
inline void PressKey(uint16_t key, bool ctrl = false) {
  if (ctrl) InjectKey(VK_CONTROL, true);
  InjectKey(key, true);
  InjectKey(key, false);
  if (ctrl) InjectKey(VK_CONTROL, false);
  MSG msg;
  for (int guard = 0; guard < 16 && PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE); ++guard) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace gridwalk

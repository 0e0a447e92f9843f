// Pasting into the default cell editor: the rule by editor type, a pure function that other
// editors share (the editor's WM_PASTE handling is in editing/AdvInplaceEdit.cpp).
#include <algorithm>

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/StrUtils.h"

namespace {

bool HoldsMinus(const String& text) { return text.find(u'-') != String::npos; }

// Drops a final line break when it is the text's first one: one copied cell comes with one.
String WithoutFinalLineBreak(const String& pasted) {
  const size_t first = pasted.find_first_of(u"\r\n");
  if (first == String::npos) return pasted;
  if (pasted.size() >= 2 && first == pasted.size() - 2 && pasted[first] == u'\r' &&
      pasted[first + 1] == u'\n')
    return pasted.substr(0, first);
  if (first == pasted.size() - 1 && pasted[first] == u'\n') return pasted.substr(0, first);
  return pasted;
}

// Whether the type takes the new text, and in which form.
bool TakeByType(TEditorType type, String& text, const String& validChars) {
  switch (type) {
    case TEditorType::edNumeric:
    case TEditorType::edPositiveNumeric:
      return AdvUtil::ClassifyNumericText(text) == AdvUtil::nkInteger &&
             (type == TEditorType::edNumeric || !HoldsMinus(text));
    case TEditorType::edFloat:
    case TEditorType::edPositiveFloat: {
      const int kind = AdvUtil::ClassifyNumericText(text);
      return (kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal) &&
             (type == TEditorType::edFloat || !HoldsMinus(text));
    }
    case TEditorType::edMixedCase: text = AdvUtil::ToMixedCase(text); return true;
    case TEditorType::edLowerCase: text = AnsiLowerCaseUnits(text); return true;
    case TEditorType::edUpperCase: text = AnsiUpperCaseUnits(text); return true;
    case TEditorType::edValidChars:
      return !validChars.empty() && std::all_of(text.begin(), text.end(), [&](char16_t ch) {
        return validChars.find(ch) != String::npos;
      });
    default: return true;
  }
}

}  // namespace

TCellPasteResult FilterCellPaste(TEditorType type, const String& text, TEditSel sel,
                                 const String& pasted, int limit, const String& validChars) {
  TCellPasteResult result;
  result.Text = text;
  const int size = static_cast<int>(text.size());
  result.Sel.Start = std::clamp(sel.Start, 0, size);
  result.Sel.Length = std::clamp(sel.Length, 0, size - result.Sel.Start);
  if (limit > 0 && static_cast<int>(pasted.size()) > limit) return result;
  const String piece = WithoutFinalLineBreak(pasted);
  String joined = text.substr(0, static_cast<size_t>(result.Sel.Start)) + piece +
                  text.substr(static_cast<size_t>(result.Sel.Start + result.Sel.Length));
  if (limit > 0 && static_cast<int>(joined.size()) > limit) return result;
  // The case types keep the length, so the selection still covers the pasted part.
  if (!TakeByType(type, joined, validChars)) {
    result.Outcome = TPasteOutcome::poRefused;
    return result;
  }
  result.Outcome = TPasteOutcome::poTaken;
  result.Text = joined;
  const int pieceLength = static_cast<int>(piece.size());
  if (result.Sel.Length == 0)
    result.Sel = {std::min(result.Sel.Start + pieceLength, static_cast<int>(joined.size())), 0};
  else
    result.Sel = {result.Sel.Start,
                  std::min(pieceLength, static_cast<int>(joined.size()) - result.Sel.Start)};
  return result;
}

// Text pasted into a grid cell's default editor, by editor type: a paste never takes the text
// past the editor's limit, numeric types end with numbers only, a refused paste leaves the text
// as it was, the selection stays inside the text, and nothing throws.
//
// Input: the editor type, the limit, the selection's start and length and a settings byte (bit 0
// the Macedonian locale), then UTF-16 units (any, lone surrogates too) in little-endian pairs:
// the editor's text, the pasted text and the valid characters, split at the units 0xFFFF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/common/AdvUtil.h"
#include "tests/platform/rtl/FormatSettingsFixture.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static const TFormatSettings english = TFormatSettings::Invariant();
  static const TFormatSettings macedonian = MacedonianSettings();
  const auto type = static_cast<TEditorType>(data[0] % (static_cast<int>(TEditorType::edMaskEditBtn) + 1));
  const int limit = static_cast<int8_t>(data[1]);
  const TEditSel sel{data[2] % 40 - 2, data[3] % 40 - 2};
  FormatSettings() = (data[4] & 1) ? macedonian : english;

  std::vector<String> parts(3);
  size_t part = 0;
  for (size_t i = 5; i + 1 < size && part < parts.size(); i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0xFFFF) {
      ++part;
      continue;
    }
    parts[part].push_back(unit);
  }
  const String& text = parts[0];
  const String& pasted = parts[1];
  const String& validChars = parts[2];

  const TCellPasteResult result = FilterCellPaste(type, text, sel, pasted, limit, validChars);
  const int length = static_cast<int>(result.Text.size());
  Check(result.Sel.Start >= 0 && result.Sel.Length >= 0 && result.Sel.Start + result.Sel.Length <= length);
  if (result.Outcome != TPasteOutcome::poTaken) {
    Check(result.Text == text);
    return 0;
  }
  if (limit > 0) Check(length <= limit);
  const int kind = AdvUtil::ClassifyNumericText(result.Text);
  switch (type) {
    case TEditorType::edNumeric: Check(kind == AdvUtil::nkInteger); break;
    case TEditorType::edPositiveNumeric:
      Check(kind == AdvUtil::nkInteger && result.Text.find(u'-') == String::npos);
      break;
    case TEditorType::edFloat: Check(kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal); break;
    case TEditorType::edPositiveFloat:
      Check((kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal) &&
            result.Text.find(u'-') == String::npos);
      break;
    case TEditorType::edValidChars:
      for (char16_t ch : result.Text) Check(validChars.find(ch) != String::npos);
      break;
    default: break;
  }
  return 0;
}

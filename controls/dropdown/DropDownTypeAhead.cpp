// The pickers' timed type-ahead buffer.
#include "controls/dropdown/DropDownTypeAhead.h"

#include "controls/dropdown/DropDownCompletion.h"

namespace AdvDropDown {

TPickerTypeAhead::TPickerTypeAhead() : FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kInterval);
  FTimer->SetOnTimer([this](TObject*) { Clear(); });
  FTimer->SetEnabled(false);
}

TPickerTypeAhead::~TPickerTypeAhead() { FTimer->SetEnabled(false); }

bool TPickerTypeAhead::Add(char16_t typed) {
  if (!AppendTypeAhead(FBuffer, typed)) return false;
  // Each character gives the next one its own 500 ms.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
  return true;
}

void TPickerTypeAhead::Clear() {
  FTimer->SetEnabled(false);
  FBuffer.clear();
}

}  // namespace AdvDropDown

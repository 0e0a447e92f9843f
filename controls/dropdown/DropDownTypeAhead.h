// The timed type-ahead of the picker drop-downs (detail, colour list, image): the characters
// typed within 500 ms of each other, upper-cased, that the item selector looks up by caption.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"
#include "platform/ui/Timer.h"

namespace AdvDropDown {

class TPickerTypeAhead {
 public:
  static constexpr uint32_t kInterval = 500;

  TPickerTypeAhead();
  ~TPickerTypeAhead();
  TPickerTypeAhead(const TPickerTypeAhead&) = delete;
  TPickerTypeAhead& operator=(const TPickerTypeAhead&) = delete;

  // Adds the typed character and starts the 500 ms again; false (and nothing changed) for a
  // control character.
  bool Add(char16_t typed);
  const String& Buffer() const { return FBuffer; }
  void Clear();

 private:
  std::unique_ptr<TTimer> FTimer;
  String FBuffer;
};

}  // namespace AdvDropDown

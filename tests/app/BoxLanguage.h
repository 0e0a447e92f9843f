// Whether a message box speaks Macedonian: the Latin words of its text outside the marked
// technical detail (the library's or the server's own text, which may follow the message), less
// the words the person typed and the program's own English words the caller allows.
#pragma once

#include <string>
#include <vector>

#include "app/ErrorMessages.h"
#include "platform/rtl/UnicodeText.h"

namespace apptest {

inline bool IsLatinLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0x00C0 && c <= 0x024F);
}

// The Latin words of the message before its technical detail that are not allowed, in order.
inline std::vector<std::string> ForeignWords(const String& message,
                                             const std::vector<String>& allowed = {}) {
  const size_t detail = message.find(TechnicalDetailLead);
  const String told = message.substr(0, detail);
  std::vector<std::string> foreign;
  for (size_t i = 0; i < told.size();) {
    if (!IsLatinLetter(told[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < told.size() && IsLatinLetter(told[end])) ++end;
    const String word = told.substr(i, end - i);
    bool ok = false;
    for (const String& a : allowed) ok = ok || a.find(word) != String::npos;
    if (!ok) foreign.push_back(UTF8Encode(word));
    i = end;
  }
  return foreign;
}

// The foreign words of every message, one line a message that has any; empty when all speak
// Macedonian.
template <class TBoxes>
std::string BoxesNotInMacedonian(const TBoxes& boxes, const std::vector<String>& allowed = {}) {
  std::string out;
  for (const auto& box : boxes) {
    const std::vector<std::string> words = ForeignWords(box.Message, allowed);
    if (words.empty()) continue;
    out += "\"" + UTF8Encode(box.Message) + "\" has:";
    for (const std::string& w : words) out += " " + w;
    out += "\n";
  }
  return out;
}

}  // namespace apptest

// What the program drew, as its screen report hook writes it (app/ScreenReport.h): the texts of
// its showing forms with their places and colours, and the questions the end-to-end test asks of
// them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace programgui {

struct TShownText {
  std::string Form;  // the caption of the form it shows in
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // in the form's client area
  std::string Colour;  // rrggbb
  std::string Text;    // line breaks as '\n'; carriage returns left out
  int Height() const { return Bottom - Top; }
};

class TShownTexts {
 public:
  TShownTexts() = default;
  explicit TShownTexts(const std::string& report) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      size_t start = 0;
      for (size_t tab; fields.size() < 6 && (tab = line.find('\t', start)) != std::string::npos;
           start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      if (fields.size() != 6) continue;
      TShownText text;
      text.Form = Unescaped(fields[0]);
      text.Left = std::stoi(fields[1]);
      text.Top = std::stoi(fields[2]);
      text.Right = std::stoi(fields[3]);
      text.Bottom = std::stoi(fields[4]);
      text.Colour = fields[5];
      text.Text = Unescaped(line.substr(start));
      FTexts.push_back(std::move(text));
    }
  }
  // The texts of the form with this caption.
  TShownTexts Of(const std::string& form) const {
    TShownTexts of;
    for (const TShownText& text : FTexts)
      if (text.Form == form) of.FTexts.push_back(text);
    return of;
  }
  // The first text that begins with the prefix; null when none does.
  const TShownText* Find(const std::string& prefix) const {
    for (const TShownText& text : FTexts)
      if (text.Text.compare(0, prefix.size(), prefix) == 0) return &text;
    return nullptr;
  }
  bool Has(const std::string& prefix) const { return Find(prefix) != nullptr; }
  const std::vector<TShownText>& Texts() const { return FTexts; }
  bool Empty() const { return FTexts.empty(); }
  // A line a text, for failure messages.
  std::string Dump() const {
    std::string out;
    for (const TShownText& t : FTexts)
      out += "  [" + t.Form + "] " + std::to_string(t.Left) + "," + std::to_string(t.Top) + "-" +
             std::to_string(t.Right) + "," + std::to_string(t.Bottom) + " #" + t.Colour + " " +
             t.Text + "\n";
    return out.empty() ? "  (nothing)\n" : out;
  }

 private:
  static std::string Unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
      if (field[i] != '\\' || i + 1 == field.size()) {
        out += field[i];
        continue;
      }
      const char next = field[++i];
      if (next == 't') out += '\t';
      if (next == 'n') out += '\n';
      if (next == '\\') out += '\\';
    }
    return out;
  }

  std::vector<TShownText> FTexts;
};

}  // namespace programgui

// Sort keys: each row's cell read once per sort and column, the style of each pair decided from
// the two keys, and the comparison by that style. A single cell comparison (CompareCells) goes
// through the same keys, so a sort and a comparison always agree.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <functional>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/rows/SortKeys.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TextCompare.h"

namespace AdvGridSort {
namespace {

enum : uint16_t {
  kNumber = 1,
  kFinancialNumber = 2,
  kUpper = 4,
  kPlain = 8,
  kDate = 16,
  kImageKey = 32,
  // The number was read from the text as it stands: the text is the number's text.
  kNumberAsText = 64,
};

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareValues(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareOrdinal(std::u16string_view a, std::u16string_view b) { return Sign(a.compare(b)); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The separator at place 2 or 3 (1-based), before the last character, between two digits.
bool SeparatorPattern(std::u16string_view text, char16_t separator) {
  const size_t p = text.find(separator);
  if (p == std::u16string_view::npos || (p != 1 && p != 2) || p + 1 >= text.size()) return false;
  return IsDigit(text[p - 1]) && IsDigit(text[p + 1]);
}

// The toolchain's whole-text number reading: leading blanks, a sign, digits with one point and
// an exponent; anything after the number fails it.
bool ReadWholeNumber(std::u16string_view text, double& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ascii += static_cast<char>(text[i++]), ++digits;
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) ascii += static_cast<char>(text[i++]), ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
    ascii += 'e';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
      ascii += static_cast<char>(text[i++]);
    size_t expDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ascii += static_cast<char>(text[i++]), ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  value = std::strtod(ascii.c_str(), nullptr);
  return std::isfinite(value);
}

void DeleteFirst(String& text, const String& part) {
  if (part.empty()) return;
  const size_t at = text.find(part);
  if (at != String::npos) text.erase(at, part.size());
}

bool IsNumberClass(int kind) {
  return kind == AdvUtil::nkInteger || kind == AdvUtil::nkDecimal ||
         kind == AdvUtil::nkScientific;
}

bool IsCheckType(TCellType type) {
  return type == TCellType::ctCheckBox || type == TCellType::ctDataCheckBox ||
         type == TCellType::ctVirtCheckBox || type == TCellType::ctRowCheckBox;
}

}  // namespace

TSortColumn::TSortColumn(TZozIvozedOrer* grid, int ACol) : FGrid(grid), FCol(ACol) {
  TSortSettings* settings = grid->SortSettings();
  FIgnoreCase = settings->IgnoreCase();
  FVirtual = settings->SortOnVirtualCells();
  // A comparison handler could write a cell while keys read in place still point into it.
  FInPlace = !grid->OnCustomCompare && !grid->OnRawCompare;
  FIgnoreBlanks = settings->IgnoreBlanks();
  FBlankPos = settings->BlankPos();
  FStyle = settings->AutoFormat()
               ? TSortStyle::ssAutomatic
               : (FIgnoreCase ? TSortStyle::ssAlphaNoCase : TSortStyle::ssAlphabetic);
  grid->GetCellFormat(ACol, FStyle, FPrefix, FSuffix);
}

TSortKey TSortColumn::MakeKey(int ARow) const {
  TSortKey key;
  key.Row = ARow;
  // A copy a row would be an allocation a row: a stored text is read where it is kept.
  std::u16string_view stored;
  if (FInPlace && !FVirtual) {
    key.ViewText(FGrid->CellView(FCol, ARow));
  } else if (FInPlace && FGrid->ShownTextInPlace(FCol, ARow, stored)) {
    key.ViewText(stored);
  } else {
    key.HoldText(FVirtual ? FGrid->GetCellText(FCol, ARow) : FGrid->GetGridCell(FCol, ARow));
  }
  const std::u16string_view text = key.Text();
  const TFormatSettings& fs = FormatSettings();
  key.HasDateSep = text.find(fs.DateSeparator) != std::u16string_view::npos;
  key.HasTimeSep = text.find(fs.TimeSeparator) != std::u16string_view::npos;
  if (FStyle == TSortStyle::ssAutomatic || FStyle == TSortStyle::ssAlphaNumeric ||
      FStyle == TSortStyle::ssAlphaNumericNoCase) {
    key.NumberClass = AdvUtil::ClassifyNumericText(text);
    key.DatePattern = SeparatorPattern(text, fs.DateSeparator);
    key.TimePattern = SeparatorPattern(text, fs.TimeSeparator);
  }
  if (FStyle == TSortStyle::ssAutomatic || FStyle == TSortStyle::ssCheckBox) {
    key.IsCheck = IsCheckType(FGrid->GetCellType(FCol, ARow));
    uint8_t state = 0;
    if (FGrid->GetRealRowCheckState(FCol, FGrid->RealRowIndex(ARow), state))
      key.CheckState = state;
  }
  return key;
}

TSortStyle TSortColumn::ResolveStyle(const TSortKey& a, const TSortKey& b) const {
  const TSortStyle alpha = FIgnoreCase ? TSortStyle::ssAlphaNoCase : TSortStyle::ssAlphabetic;
  switch (FStyle) {
    case TSortStyle::ssAutomatic:
      if (a.IsCheck) return TSortStyle::ssCheckBox;
      if (IsNumberClass(a.NumberClass)) return TSortStyle::ssNumeric;
      if (a.DatePattern && b.HasDateSep)
        return a.HasTimeSep ? TSortStyle::ssDateTime : TSortStyle::ssDate;
      if (a.TimePattern && b.HasTimeSep) return TSortStyle::ssTime;
      return alpha;
    case TSortStyle::ssAlphaNumeric:
      return IsNumberClass(a.NumberClass) && IsNumberClass(b.NumberClass)
                 ? TSortStyle::ssNumeric
                 : TSortStyle::ssAlphabetic;
    case TSortStyle::ssAlphaNumericNoCase:
      return IsNumberClass(a.NumberClass) && IsNumberClass(b.NumberClass)
                 ? TSortStyle::ssNumeric
                 : TSortStyle::ssAlphaNoCase;
    default:
      return FStyle;
  }
}

std::u16string_view TSortColumn::NumberText(const TSortKey& key, bool financial) const {
  Number(key, financial);
  return (key.Have & kNumberAsText) ? key.Text() : std::u16string_view(key.Derived->NumberText);
}

double TSortColumn::Number(const TSortKey& key, bool financial) const {
  // A column has one numeric style a sort: financial or not, never both.
  const uint16_t bit = financial ? kFinancialNumber : kNumber;
  if (key.Have & bit) return key.Number;
  const TFormatSettings& fs = FormatSettings();
  double value = 0;
  if (FPrefix.empty() && FSuffix.empty() && !financial && fs.DecimalSeparator == u'.') {
    // Nothing to take off: the text is read as it stands.
    key.Number = ReadWholeNumber(key.Text(), value) ? value : 0;
    key.Have |= kNumberAsText;
  } else {
    key.Have &= static_cast<uint16_t>(~kNumberAsText);
    String text(key.Text());
    DeleteFirst(text, FPrefix);
    DeleteFirst(text, FSuffix);
    if (financial) std::erase(text, fs.ThousandSeparator);
    if (fs.DecimalSeparator != u'.') {
      const size_t at = text.find(fs.DecimalSeparator);
      if (at != String::npos) text[at] = u'.';
    }
    // A text that does not convert counts as 0.
    key.Number = ReadWholeNumber(text, value) ? value : 0;
    key.Texts().NumberText = std::move(text);
  }
  key.Have = static_cast<uint16_t>((key.Have & ~(kNumber | kFinancialNumber)) | bit);
  return key.Number;
}

const String& TSortColumn::Upper(const TSortKey& key) const {
  if (!(key.Have & kUpper)) {
    key.Texts().Upper = AnsiUpperCase(key.Text());
    key.Have |= kUpper;
  }
  return key.Derived->Upper;
}

const String& TSortColumn::Plain(const TSortKey& key) const {
  if (!(key.Have & kPlain)) {
    key.Texts().Plain = FGrid->GetCellPlainText(FCol, key.Row);
    key.Have |= kPlain;
  }
  return key.Derived->Plain;
}

double TSortColumn::DateValue(const TSortKey& key, TSortStyle style) const {
  if (key.Have & kDate) return key.Date;
  TDateTime value = 0;
  try {
    switch (style) {
      case TSortStyle::ssTime:
        if (!TryStrToTime(key.TextString(), value)) value = 0;
        break;
      case TSortStyle::ssShortDateEU:
        value = AdvUtil::ParseDateDMY(key.TextString());
        break;
      case TSortStyle::ssShortDateUS:
        value = AdvUtil::ParseDateMDY(key.TextString());
        break;
      default:
        if (!TryStrToDateTime(key.TextString(), value)) value = 0;
        break;
    }
  } catch (const Exception&) {
    // A date that cannot exist counts as 0, like one that does not parse.
    value = 0;
  }
  key.Date = value;
  key.Have |= kDate;
  return key.Date;
}

int TSortColumn::ImageKey(const TSortKey& key) const {
  if (!(key.Have & kImageKey)) {
    key.ImageKey = FGrid->GetCellImageKey(FCol, key.Row);
    key.Have |= kImageKey;
  }
  return key.ImageKey;
}

int TSortColumn::Compare(const TSortKey& a, const TSortKey& b, TSortDirection direction) const {
  const TSortStyle style = ResolveStyle(a, b);
  int result = 0;
  // The texts blank placement looks at: those the comparison compared.
  std::u16string_view textA = a.Text();
  std::u16string_view textB = b.Text();
  switch (style) {
    case TSortStyle::ssNumeric:
    case TSortStyle::ssFinancial: {
      const bool financial = style == TSortStyle::ssFinancial;
      result = CompareValues(Number(a, financial), Number(b, financial));
      textA = NumberText(a, financial);
      textB = NumberText(b, financial);
      break;
    }
    case TSortStyle::ssDate:
    case TSortStyle::ssDateTime:
    case TSortStyle::ssTime:
    case TSortStyle::ssShortDateEU:
    case TSortStyle::ssShortDateUS:
      result = CompareDateTime(DateValue(a, style), DateValue(b, style));
      break;
    case TSortStyle::ssAlphaNoCase:
      result = CompareOrdinal(Upper(a), Upper(b));
      textA = Upper(a);
      textB = Upper(b);
      break;
    case TSortStyle::ssCustom:
      if (FGrid->OnCustomCompare) FGrid->OnCustomCompare(FGrid, a.TextString(), b.TextString(), result);
      result = Sign(result);
      break;
    case TSortStyle::ssRaw:
      if (FGrid->OnRawCompare) FGrid->OnRawCompare(FGrid, FCol, a.Row, b.Row, result);
      result = Sign(result);
      break;
    case TSortStyle::ssAnsiAlphaCase:
      result = Sign(AnsiCompareStr(a.TextString(), b.TextString()));
      break;
    case TSortStyle::ssAnsiAlphaNoCase:
      result = Sign(AnsiCompareText(a.TextString(), b.TextString()));
      break;
    case TSortStyle::ssHTML:
      result = CompareOrdinal(Plain(a), Plain(b));
      textA = Plain(a);
      textB = Plain(b);
      break;
    case TSortStyle::ssImages:
      result = CompareValues(ImageKey(a), ImageKey(b));
      break;
    case TSortStyle::ssCheckBox:
      result = CompareValues(a.CheckState, b.CheckState);
      break;
    case TSortStyle::ssUnicode:
      result = Sign(AnsiCompareText(AdvUtil::CellTextToWide(a.TextString()),
                                    AdvUtil::CellTextToWide(b.TextString())));
      break;
    default:  // ssAlphabetic, ssAlphaCase
      result = CompareOrdinal(a.Text(), b.Text());
      break;
  }
  if (FIgnoreBlanks && textA.empty() != textB.empty()) result = BlankOrder(textA.empty(), direction);
  return result;
}

bool TSortColumn::UniformStyle(const std::vector<TSortKey>& keys, TSortStyle& style) const {
  const TSortStyle alpha = FIgnoreCase ? TSortStyle::ssAlphaNoCase : TSortStyle::ssAlphabetic;
  size_t numbers = 0;
  bool check = false, datePattern = false, timePattern = false;
  for (const TSortKey& key : keys) {
    numbers += IsNumberClass(key.NumberClass) ? 1 : 0;
    check |= key.IsCheck;
    datePattern |= key.DatePattern;
    timePattern |= key.TimePattern;
  }
  const bool allNumbers = numbers == keys.size(), noNumbers = numbers == 0;
  switch (FStyle) {
    case TSortStyle::ssAutomatic:
      // The first key of a pair decides; only a column whose keys all decide alike is uniform.
      // A date or time pattern may meet a separator in another key: never uniform then.
      if (check) return false;
      if (allNumbers) return style = TSortStyle::ssNumeric, true;
      if (!noNumbers || datePattern || timePattern) return false;
      return style = alpha, true;
    case TSortStyle::ssAlphaNumeric:
    case TSortStyle::ssAlphaNumericNoCase:
      if (allNumbers) return style = TSortStyle::ssNumeric, true;
      if (!noNumbers) return false;
      style = FStyle == TSortStyle::ssAlphaNumeric ? TSortStyle::ssAlphabetic : TSortStyle::ssAlphaNoCase;
      return true;
    case TSortStyle::ssAlphabetic:
    case TSortStyle::ssAlphaCase:
    case TSortStyle::ssAlphaNoCase:
    case TSortStyle::ssNumeric:
    case TSortStyle::ssFinancial:
      return style = FStyle, true;
    default:
      return false;
  }
}

bool TSortColumn::MakeCompact(const std::vector<TSortKey>& keys, TCompactKeys& out) const {
  TSortStyle style = FStyle;
  if (!UniformStyle(keys, style)) return false;
  const size_t n = keys.size();
  out.Value.assign(n, 0);
  out.Blank.clear();
  if (FIgnoreBlanks) out.Blank.assign(n, 0);
  if (style == TSortStyle::ssNumeric || style == TSortStyle::ssFinancial) {
    const bool financial = style == TSortStyle::ssFinancial;
    for (size_t i = 0; i < n; ++i) {
      out.Value[i] = Number(keys[i], financial);
      if (FIgnoreBlanks) out.Blank[i] = NumberText(keys[i], financial).empty();
    }
    return true;
  }
  // Text: each distinct text ranked once, by the text the comparison reads (upper-cased for a
  // style that ignores case, where texts differing in case share a rank).
  const bool noCase = style == TSortStyle::ssAlphaNoCase;
  // The distinct texts are found through one flat, open-addressed table: a column of n texts
  // costs a few buffers, not an allocation a text.
  size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  std::vector<uint32_t> slots(capacity, 0);  // a distinct text's number + 1; 0 is free
  const size_t mask = capacity - 1;
  const std::hash<std::u16string_view> hashOf;
  std::vector<std::u16string_view> distinct;
  std::vector<size_t> distinctHash;
  distinct.reserve(n);
  distinctHash.reserve(n);
  std::vector<uint32_t> rowDistinct(n);
  for (size_t i = 0; i < n; ++i) {
    const std::u16string_view text = keys[i].Text();
    const size_t hash = hashOf(text);
    size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const uint32_t held = slots[at];
      if (held == 0) {
        slots[at] = static_cast<uint32_t>(distinct.size()) + 1;
        distinct.push_back(text);
        distinctHash.push_back(hash);
        break;
      }
      if (distinctHash[held - 1] == hash && distinct[held - 1] == text) break;
    }
    rowDistinct[i] = slots[at] - 1;
  }
  std::vector<String> upper;
  if (noCase) {
    upper.reserve(distinct.size());
    for (std::u16string_view text : distinct) upper.push_back(AnsiUpperCase(text));
    for (size_t d = 0; d < distinct.size(); ++d) distinct[d] = upper[d];
  }
  std::vector<uint32_t> byText(distinct.size());
  for (size_t d = 0; d < byText.size(); ++d) byText[d] = static_cast<uint32_t>(d);
  std::sort(byText.begin(), byText.end(),
            [&distinct](uint32_t a, uint32_t b) { return distinct[a].compare(distinct[b]) < 0; });
  std::vector<double> rank(distinct.size());
  double next = 0;
  for (size_t p = 0; p < byText.size(); ++p) {
    if (p > 0 && distinct[byText[p]] != distinct[byText[p - 1]]) ++next;
    rank[byText[p]] = next;
  }
  for (size_t i = 0; i < n; ++i) {
    out.Value[i] = rank[rowDistinct[i]];
    if (FIgnoreBlanks) out.Blank[i] = distinct[rowDistinct[i]].empty();
  }
  return true;
}

std::vector<int> StableOrder(int count, const std::function<int(int, int)>& compare) {
  std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
  std::vector<int> buffer(order.size());
  // Bottom-up: runs of width 1, 2, 4 ... merged; the right run's element goes first only when
  // it sorts strictly before, so equal rows keep their order.
  for (size_t width = 1; width < order.size(); width *= 2) {
    for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, order.size());
      const size_t hi = std::min(lo + 2 * width, order.size());
      size_t i = lo, j = mid, out = lo;
      while (i < mid && j < hi)
        buffer[out++] = compare(order[i], order[j]) > 0 ? order[j++] : order[i++];
      while (i < mid) buffer[out++] = order[i++];
      while (j < hi) buffer[out++] = order[j++];
    }
    order.swap(buffer);
  }
  return order;
}

}  // namespace AdvGridSort

// The parts of a workbook that one sheet's values need: the package's relationships to find the
// workbook, the workbook's sheet list and relationships to find the sheet, the shared strings, the
// styles (which numbers are dates), and the sheet's cells.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>

#include "controls/grid/exchange/Workbook.h"
#include "controls/grid/exchange/WorkbookPackage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/UnicodeText.h"

namespace AdvGridWorkbook {

namespace {

// The sheet's limits: 1,048,576 rows and 16,384 columns (XFD).
constexpr int kMaxRow = 1'048'576;
constexpr int kMaxCol = 16'384;

// A value the import cannot take: the automation's own words for it.
[[noreturn]] void Unreadable() { throw EWorkbookError(u"Incorrect XLS file"); }

bool IsTrue(const char* value) {
  return value && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

bool ReadInt(std::string_view text, int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ReadDouble(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// An A1 reference: column letters then a row number, each within the sheet. False otherwise.
bool ReadReference(std::string_view ref, int& row, int& col) {
  size_t i = 0;
  int64_t c = 0;
  for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')); ++i) {
    c = c * 26 + ((ref[i] | 0x20) - 'a' + 1);
    if (c > kMaxCol) return false;
  }
  int64_t r = 0;
  if (i == 0 || !ReadInt(ref.substr(i), r) || r < 1 || r > kMaxRow) return false;
  row = static_cast<int>(r);
  col = static_cast<int>(c);
  return true;
}

// A relationships part: target of each id, and the first target of each type's last segment.
struct TRelationships : TXmlHandler {
  std::map<std::string, std::string> ById;
  std::map<std::string, std::string> ByType;
  void Start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* target = Attribute(attributes, "Target");
    const char* type = Attribute(attributes, "Type");
    if (!target) return;
    if (id) ById.emplace(id, target);
    if (type) {
      const std::string_view t(type);
      ByType.emplace(std::string(t.substr(t.rfind('/') + 1)), target);
    }
  }
};

struct TWorkbookPart : TXmlHandler {
  struct TEntry {
    String Name;
    std::string Rel;
  };
  std::vector<TEntry> Sheets;
  int ActiveTab = 0;
  bool Date1904 = false;
  void Start(std::string_view name, const char** attributes) override {
    if (name == "sheet") {
      const char* sheetName = Attribute(attributes, "name");
      const char* rel = Attribute(attributes, "id");
      Sheets.push_back({UTF8ToString(sheetName ? sheetName : ""), rel ? rel : ""});
    } else if (name == "workbookView") {
      // The first view's tab is the one shown.
      int64_t tab = 0;
      const char* active = Attribute(attributes, "activeTab");
      if (active && ReadInt(active, tab) && tab >= 0 && tab < 65536 && !FSeenView) ActiveTab = static_cast<int>(tab);
      FSeenView = true;
    } else if (name == "workbookPr") {
      Date1904 = IsTrue(Attribute(attributes, "date1904"));
    }
  }

 private:
  bool FSeenView = false;
};

// The shared strings: each item's text runs joined; phonetic runs are not part of the text.
struct TSharedStrings : TXmlHandler {
  explicit TSharedStrings(int64_t limit) : FLimit(limit) {}
  std::vector<String> Items;
  void Start(std::string_view name, const char**) override {
    if (name == "si") FItem.clear(), FInItem = true;
    if (name == "rPh") ++FPhonetic;
    if (name == "t") FInText = FInItem && FPhonetic == 0;
  }
  void End(std::string_view name) override {
    if (name == "t") FInText = false;
    if (name == "rPh") --FPhonetic;
    if (name == "si" && FInItem) {
      if (static_cast<int64_t>(Items.size()) >= FLimit)
        Damaged("the workbook has more than " + std::to_string(FLimit) + " shared strings");
      Items.push_back(UTF8ToString(FItem));
      FInItem = false;
    }
  }
  void Text(std::string_view text) override {
    if (FInText) FItem.append(text);
  }

 private:
  int64_t FLimit;
  std::string FItem;
  bool FInItem = false, FInText = false;
  int FPhonetic = 0;
};

// Whether a number format shows a date or a time: the built-in date and time formats, and any
// format whose code, outside quoted text, escapes and colour or condition brackets, has a date or
// time letter.
bool IsDateFormatCode(std::string_view code) {
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      // Elapsed time ([h], [mm], [ss]) is time; colours and conditions are not.
      const size_t close = code.find(']', i);
      const std::string_view inside = code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
      return true;
    } else if (c == ';') {
      return false;  // the first section decides
    }
  }
  return false;
}

bool IsBuiltinDateFormat(int64_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For each cell style, whether its number format is a date.
struct TStyles : TXmlHandler {
  std::vector<bool> DateStyles;
  void Start(std::string_view name, const char** attributes) override {
    if (name == "numFmt") {
      int64_t id = 0;
      const char* idText = Attribute(attributes, "numFmtId");
      const char* code = Attribute(attributes, "formatCode");
      if (idText && code && ReadInt(idText, id)) FCustomDates[id] = IsDateFormatCode(code);
    } else if (name == "cellXfs") {
      FInCellFormats = true;
    } else if (name == "xf" && FInCellFormats) {
      int64_t id = 0;
      const char* idText = Attribute(attributes, "numFmtId");
      bool date = false;
      if (idText && ReadInt(idText, id)) {
        const auto custom = FCustomDates.find(id);
        date = custom != FCustomDates.end() ? custom->second : IsBuiltinDateFormat(id);
      }
      DateStyles.push_back(date);
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") FInCellFormats = false;
  }

 private:
  std::map<int64_t, bool> FCustomDates;
  bool FInCellFormats = false;
};

// A serial day number as the class library's date. In the 1900 system day 1 is 1900-01-01 and
// day 60 is a 29 February 1900 that never was, so days 1 to 59 lie one day later in the class
// library's count; day 60 reads as 1 March 1900, the day that followed 28 February. Below day 1
// a serial is a time of day alone, on the class library's day 0 as it stands. The 1904 system
// starts at 1904-01-01 = 0.
bool SerialToDate(double serial, bool date1904, TDateTime& date) {
  if (date1904) serial += 1462;
  else if (serial >= 1 && serial < 61) serial += 1;
  if (serial < 0 || serial > MaxDateTime) return false;
  date = serial;
  return true;
}

// "2024-03-05", "2024-03-05T10:20:30" and the like, as written for a cell of type d.
bool ReadIsoDate(std::string_view text, TDateTime& value) {
  int64_t y = 0, m = 0, d = 0, h = 0, n = 0;
  double s = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  if (!ReadInt(text.substr(0, 4), y) || !ReadInt(text.substr(5, 2), m) || !ReadInt(text.substr(8, 2), d)) return false;
  TDateTime date;
  if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), date)) return false;
  text.remove_prefix(10);
  if (!text.empty()) {
    if (text.size() < 6 || text[0] != 'T' || text[3] != ':') return false;
    if (!ReadInt(text.substr(1, 2), h) || !ReadInt(text.substr(4, 2), n)) return false;
    text.remove_prefix(6);
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    if (!text.empty() && (text[0] != ':' || !ReadDouble(text.substr(1), s) || s < 0 || s >= 60)) return false;
    if (h > 23 || n > 59) return false;
  }
  value = date + (static_cast<double>(h) * 3600 + static_cast<double>(n) * 60 + s) / SecsPerDay;
  return true;
}

// The cells of a sheet part. Each cell's value is turned into its text when the cell ends.
struct TSheetPart : TXmlHandler {
  TSheetPart(const std::vector<String>& strings, const std::vector<bool>& dateStyles, bool date1904,
             const TLimits& limits)
      : FStrings(strings), FDateStyles(dateStyles), FDate1904(date1904), FLimits(limits) {}

  std::vector<TSheetCell> Cells;
  int FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;  // 0 while no cell was listed

  void Start(std::string_view name, const char** attributes) override {
    if (name == "sheetData") {
      FInData = true;
    } else if (!FInData) {
      return;
    } else if (name == "row") {
      const char* r = Attribute(attributes, "r");
      int64_t row = FRow + 1;
      if (r && (!ReadInt(r, row) || row < 1 || row > kMaxRow)) Damaged("a row number is not valid: " + std::string(r));
      if (row > kMaxRow) Damaged("a row lies beyond the sheet's last row");
      FRow = static_cast<int>(row);
      FCol = 0;
    } else if (name == "c") {
      const char* r = Attribute(attributes, "r");
      int row = FRow, col = FCol + 1;
      if (r && !ReadReference(r, row, col)) Damaged("a cell reference is not valid: " + std::string(r));
      if (row < 1 || col > kMaxCol) Damaged("a cell lies outside the sheet");
      FRow = row;
      FCol = col;
      const char* type = Attribute(attributes, "t");
      FType = type ? type : "n";
      int64_t style = 0;
      const char* s = Attribute(attributes, "s");
      FStyle = s && ReadInt(s, style) && style >= 0 ? style : 0;
      FValue.clear();
      FInline.clear();
      FHasValue = false;
      FInCell = true;
    } else if (FInCell && name == "v") {
      FInValue = true;
      FHasValue = true;
    } else if (FInCell && name == "is") {
      FInInline = true;
      FHasValue = true;
    } else if (FInInline && name == "rPh") {
      ++FPhonetic;
    } else if (FInInline && name == "t") {
      FInInlineText = FPhonetic == 0;
    }
  }

  void End(std::string_view name) override {
    if (name == "sheetData") {
      FInData = false;
    } else if (name == "v") {
      FInValue = false;
    } else if (name == "t") {
      FInInlineText = false;
    } else if (name == "rPh" && FPhonetic > 0) {
      --FPhonetic;
    } else if (name == "is") {
      FInInline = false;
    } else if (name == "c" && FInCell) {
      FInCell = false;
      AddCell();
    }
  }

  void Text(std::string_view text) override {
    if (FInValue) FValue.append(text);
    if (FInInlineText) FInline.append(text);
  }

 private:
  void AddCell() {
    if (Cells.size() >= static_cast<size_t>(std::max<int64_t>(FLimits.Cells, 0)))
      Damaged("the sheet lists more than " + std::to_string(FLimits.Cells) + " cells");
    FirstRow = FirstRow == 0 ? FRow : std::min(FirstRow, FRow);
    LastRow = std::max(LastRow, FRow);
    FirstCol = FirstCol == 0 ? FCol : std::min(FirstCol, FCol);
    LastCol = std::max(LastCol, FCol);
    TSheetCell cell;
    cell.Row = FRow;
    cell.Col = FCol;
    if (FHasValue) {
      cell.Kind = TCellKind::Value;
      cell.OwnText = ValueText(cell.Kind, cell.Shared);
    }
    // Counted as the cells are listed, before the grid makes any copy: a cell listed twice counts
    // twice.
    const String& text = cell.Shared >= 0 ? FStrings[static_cast<size_t>(cell.Shared)] : cell.OwnText;
    FTextChars += static_cast<int64_t>(text.size());
    if (FTextChars > FLimits.TextChars)
      Damaged("the sheet's cells hold more than " + std::to_string(FLimits.TextChars) + " characters of text");
    Cells.push_back(std::move(cell));
  }

  // The text of the cell's value; a shared string gives its index in shared and an empty text.
  String ValueText(TCellKind& kind, int& shared) {
    const std::string_view type = FType;
    if (type == "s") {
      int64_t index = -1;
      if (!ReadInt(FValue, index) || index < 0 || static_cast<uint64_t>(index) >= FStrings.size()) Unreadable();
      shared = static_cast<int>(index);
      return String();
    }
    if (type == "inlineStr") return UTF8ToString(FInline);
    if (type == "str") return UTF8ToString(FValue);
    if (type == "e") {
      kind = TCellKind::Error;
      return String();
    }
    if (type == "b") {
      if (FValue != "0" && FValue != "1") Unreadable();
      return FValue == "1" ? u"True" : u"False";
    }
    if (type == "d") {
      TDateTime date;
      if (!ReadIsoDate(FValue, date)) Unreadable();
      return DateTimeToStr(date);
    }
    if (type != "n") Unreadable();
    // A number cell with no value text is an empty cell.
    if (FValue.empty()) {
      kind = TCellKind::Empty;
      return String();
    }
    double number = 0;
    if (!ReadDouble(FValue, number)) Unreadable();
    const bool date = FStyle >= 0 && static_cast<uint64_t>(FStyle) < FDateStyles.size() &&
                      FDateStyles[static_cast<size_t>(FStyle)];
    TDateTime dateValue;
    if (date && SerialToDate(number, FDate1904, dateValue)) return DateTimeToStr(dateValue);
    return FloatToStr(number);
  }

  const std::vector<String>& FStrings;
  const std::vector<bool>& FDateStyles;
  bool FDate1904;
  TLimits FLimits;
  bool FInData = false, FInCell = false, FInValue = false, FInInline = false, FInInlineText = false;
  bool FHasValue = false;
  int FPhonetic = 0;
  int FRow = 0, FCol = 0;
  int64_t FStyle = 0;
  int64_t FTextChars = 0;
  std::string FType, FValue, FInline;
};

std::string RelationshipsOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

}  // namespace

TSheet ReadPackageSheet(const uint8_t* data, size_t size, const TSheetChoice& choice, const TLimits& limits) {
  TPackage package(data, size, limits);

  // The workbook is the package's office document; a package without relationships keeps it in
  // the usual place.
  std::string workbookPart = "xl/workbook.xml";
  if (package.Has("_rels/.rels")) {
    TRelationships root;
    package.Parse("_rels/.rels", root);
    const auto found = root.ByType.find("officeDocument");
    if (found != root.ByType.end()) workbookPart = ResolvePart(std::string(), found->second);
  }
  TWorkbookPart workbook;
  package.Parse(workbookPart, workbook);
  if (workbook.Sheets.empty()) Damaged("the workbook lists no sheet");
  TRelationships relations;
  package.Parse(RelationshipsOf(workbookPart), relations);

  size_t chosen = workbook.Sheets.size();
  if (!choice.Name.empty()) {
    for (size_t i = 0; i < workbook.Sheets.size() && chosen == workbook.Sheets.size(); ++i)
      if (workbook.Sheets[i].Name == choice.Name) chosen = i;
    if (chosen == workbook.Sheets.size()) throw EWorkbookError(u"Excel worksheet " + choice.Name + u" not found");
  } else {
    const int index = choice.Index >= 0 ? choice.Index : workbook.ActiveTab;
    if (static_cast<size_t>(index) >= workbook.Sheets.size())
      throw EWorkbookError(u"Excel worksheet " + IntToStr(index) + u" not found");
    chosen = static_cast<size_t>(index);
  }
  const auto target = relations.ById.find(workbook.Sheets[chosen].Rel);
  if (target == relations.ById.end()) Damaged("the sheet's part is not named");
  const std::string sheetPart = ResolvePart(workbookPart, target->second);

  std::vector<String> strings;
  if (const auto found = relations.ByType.find("sharedStrings"); found != relations.ByType.end()) {
    TSharedStrings shared(limits.Strings);
    package.Parse(ResolvePart(workbookPart, found->second), shared);
    strings = std::move(shared.Items);
  }
  std::vector<bool> dateStyles;
  if (const auto found = relations.ByType.find("styles"); found != relations.ByType.end()) {
    TStyles styles;
    package.Parse(ResolvePart(workbookPart, found->second), styles);
    dateStyles = std::move(styles.DateStyles);
  }

  TSheetPart sheetData(strings, dateStyles, workbook.Date1904, limits);
  package.Parse(sheetPart, sheetData);

  TSheet sheet;
  sheet.Name = workbook.Sheets[chosen].Name;
  if (sheetData.FirstRow > 0) {
    sheet.FirstRow = sheetData.FirstRow;
    sheet.LastRow = sheetData.LastRow;
    sheet.FirstCol = sheetData.FirstCol;
    sheet.LastCol = sheetData.LastCol;
  }
  const int64_t area = int64_t{sheet.LastRow - sheet.FirstRow + 1} * (sheet.LastCol - sheet.FirstCol + 1);
  if (area > limits.Cells)
    Damaged("the used range " + std::to_string(sheet.LastRow - sheet.FirstRow + 1) + " rows by " +
            std::to_string(sheet.LastCol - sheet.FirstCol + 1) + " columns is beyond " +
            std::to_string(limits.Cells) + " cells");
  // Ordered by row and column; of a cell listed twice the later stays.
  sheet.Cells = std::move(sheetData.Cells);
  std::stable_sort(sheet.Cells.begin(), sheet.Cells.end(),
                   [](const TSheetCell& a, const TSheetCell& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; });
  std::vector<TSheetCell> unique;
  unique.reserve(sheet.Cells.size());
  for (TSheetCell& cell : sheet.Cells) {
    if (!unique.empty() && unique.back().Row == cell.Row && unique.back().Col == cell.Col)
      unique.back() = std::move(cell);
    else
      unique.push_back(std::move(cell));
  }
  sheet.Cells = std::move(unique);
  sheet.SharedStrings = std::move(strings);
  return sheet;
}

}  // namespace AdvGridWorkbook

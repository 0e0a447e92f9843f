// The string grid's filter: its conditions, the filter list, and the settings of the header's
// filter drop-down and the filter edit row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/grid/core/Fields.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/GraphicsObjects.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/StringList.h"

class TBitmap;
class TFont;

enum class TFilterType : uint8_t {
  ftStartsWith,
  ftEndsWith,
  ftContains,
  ftNotContains,
  ftEqual,
  ftNotEqual,
  ftClear,
  ftNone
};

// Which text of a cell a condition tests: its display text, its stored text, its text without
// tags, its shown (calculated) text, or the texts of the whole row joined by line breaks.
enum class TFilterCells : uint8_t { fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow };
// How a condition's result joins the results before it; foSHORT ends the evaluation on failure.
enum class TFilterOperation : uint8_t { foSHORT, foNONE, foAND, foXOR, foOR };
enum class TFilterMethod : uint8_t { fmExpression, fmLiteral };

// One condition of the grid's filter.
class TFilterData : public TPersistent {
  ADVGRID_FIELD(int, Column, 0)
  ADVGRID_FIELD(bool, CaseSensitive, true)
  ADVGRID_FIELD(TFilterCells, Data, TFilterCells::fcVirtual)
  ADVGRID_FIELD(bool, Enabled, true)
  ADVGRID_FIELD(TFilterOperation, Operation, TFilterOperation::foSHORT)
  ADVGRID_FIELD(TFilterMethod, Method, TFilterMethod::fmExpression)
  ADVGRID_FIELD(TFilterType, FilterType, TFilterType::ftStartsWith)
 public:
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& value) { FCondition = value; }
  // Taken off the start (end) of the text before matching.
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& value) { FPrefix = value; }
  const String& Suffix() const { return FSuffix; }
  void SetSuffix(const String& value) { FSuffix = value; }
  // Column, condition, case sensitivity, data, prefix, suffix and operation; not Enabled, the
  // method nor the filter type.
  void Assign(TPersistent* source) override;

 private:
  String FCondition;
  String FPrefix;
  String FSuffix;
};

class TFilter : public TPersistent {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TFilterData* Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  TFilterData* GetItem(int index) const { return Items(index); }
  // A new condition: foNONE when it is the only one, else foAND.
  TFilterData* Add();
  void Delete(int index);
  void Clear() { FItems.clear(); }
  // The first condition on a column; one is added for the column when there is none.
  TFilterData* FindColumnFilter(int ACol);
  // Deletes every condition on the column, then tells OnColumnRemoved (the grid repaints the
  // column's header).
  void RemoveColumnFilter(int ACol);
  bool HasColumnFilter(int ACol) const;
  // The type of the column's first condition; ftContains when the column has none.
  TFilterType GetColumnFilterType(int ACol) const;
  // A copy of every condition of another filter.
  void Assign(TPersistent* source) override;
  std::function<void(int ACol)> OnColumnRemoved;

 private:
  const TFilterData* FirstOfColumn(int ACol) const;
  std::vector<std::unique_ptr<TFilterData>> FItems;
};

// Sets the condition's Condition from a text by its filter type: "*" around or at the ends, "!"
// for the negations; ftClear and ftNone leave it unchanged.
// A text a person typed or picked as one literal term of a condition: in double quotes, its own
// quotes doubled, when it holds a blank, a quote or a sign of the filter language, so that it is
// matched as the text it is.
String LiteralFilterText(String text);
void BuildFilterCondition(TFilterData* condition, String text);

enum class TFilterDropDownColumns : uint8_t { fdNormal, fdAll };

// The looks of the header's filter value list and the glyphs that open it.
class TFilterDropDown : public TPersistent {
  // The list's size; AutoSize fits the width to the widest value, ColumnWidth takes the column's.
  ADVGRID_FIELD(bool, AutoSize, false)
  ADVGRID_FIELD(bool, ColumnWidth, false)
  ADVGRID_FIELD(TColor, Color, clWindow)
  ADVGRID_FIELD(int, Height, 150)
  ADVGRID_FIELD(int, Width, 150)
 public:
  TFilterDropDown();
  ~TFilterDropDown() override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  TBitmap* GlyphActive() const { return FGlyphActive.get(); }
  // The setters copy the picture and tell OnChange.
  void SetGlyph(TBitmap* value);
  void SetGlyphActive(TBitmap* value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  // The entries a check box column offers for its checked and unchecked cells.
  const String& TextChecked() const { return FTextChecked; }
  void SetTextChecked(const String& value) { FTextChecked = value; }
  const String& TextUnChecked() const { return FTextUnChecked; }
  void SetTextUnChecked(const String& value) { FTextUnChecked = value; }
  // Everything but AutoSize and OnChange.
  void Assign(TPersistent* source) override;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  std::unique_ptr<TBitmap> FGlyphActive;
  std::unique_ptr<TFont> FFont;
  String FTextChecked = u"Checked";
  String FTextUnChecked = u"Unchecked";
};

class TFilterEdit : public TPersistent {
 public:
  TFilterEdit();
  // A new value tells OnChange (the grid repaints).
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { Change(FEnabled, value); }
  int Row() const { return FRow; }
  void SetRow(int value) { Change(FRow, value); }
  TFilterDropDownColumns Columns() const { return FColumns; }
  void SetColumns(TFilterDropDownColumns value) { Change(FColumns, value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { Change(FColor, value); }
  TNotifyEvent OnChange;
  // The seven filter type names, in TFilterType order.
  TStringList* TypeNames() { return &FTypeNames; }
  void Assign(TPersistent* source) override;

 private:
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }
  bool FEnabled = false;
  int FRow = 0;
  TFilterDropDownColumns FColumns = TFilterDropDownColumns::fdNormal;
  TColor FColor = clWhite;
  TStringList FTypeNames;
};

// Cell values of the string grid: integers, floats and dates over the cell text, the display
// text with its links and group counts, wide text, access by real row (hidden rows included),
// the column and row headers, the editor's text and the version.
#include <cfenv>
#include <climits>
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

namespace {

// Just the plain space counts as blank; a tab or a line break stays part of the text and makes the
// integer reading below raise.
bool IsBlank(char16_t c) { return c == u' '; }

// Moves two indexes inward and cuts once. A text of nothing but spaces ends with both indexes
// equal and comes back empty.
String TrimSpaces(const String& text) {
  size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// A whole text as a number with "." as the decimal point; false when any character is left.
bool ParseInvariantFloat(const String& text, double& value) {
  return TryStrToFloat(text, value, TFormatSettings::Invariant());
}

}  // namespace

// --- Typed values ---------------------------------------------------------------------------------

void TZozIvozedOrer::SetCellInt(int ACol, int ARow, int value) {
  SetCellText(ACol, ARow, IntToStr(value));
  // ACol is a real column while the screen counts the shown ones, so with hidden columns the cell
  // to repaint is looked up through GetDisplCol.
  if (FHiddenColCount > 0) RepaintVisibleCell(GetDisplCol(ACol), ARow);
}

// Reads the cell without its HTML. A text with no separator must be an integer as it stands; one
// with a separator is read as a decimal number and rounded. Where the comma groups thousands and
// the point is decimal, "1,234" gives 1234 and "2.5" gives 2.
int TZozIvozedOrer::GetCellInt(int ACol, int ARow) {
  String text = TrimSpaces(GetCellPlainText(ACol, ARow));
  // An empty cell and a lone minus sign count as 0 instead of raising, the same rule as in
  // FloatOfText.
  if (text.empty() || text == u"-") return 0;
  const TFormatSettings& locale = FormatSettings();
  const bool decimal = text.find(locale.DecimalSeparator) != String::npos;
  const bool thousands = text.find(locale.ThousandSeparator) != String::npos;
  if (!decimal && !thousands) {
    int value = 0;
    if (!TryStrToInt(text, value)) throw EAdvGridError(u"Cell does not contain integer value");
    return value;
  }
  // The locale's way of writing a number: thousands dropped, its decimal separator a point. A
  // text read with a point as the decimal point whatever the locale would refuse "1,5" where the
  // locale writes one and a half so (the float reading takes it), and read "1.234" as 1 where a
  // point groups thousands: the integer follows the locale, as every other typed reading does.
  const String number = AdvUtil::NormalizeDecimalText(text);
  double value = 0;
  // The finite test has to come before the range test: a NaN compares false with both limits and
  // would reach the cast.
  if (!ParseInvariantFloat(number, value) || !std::isfinite(value))
    throw EAdvGridError(u"Cell does not contain integer value");
  // Halves go to the even neighbour.
  const int saved = std::fegetround();
  // nearbyint follows the thread's current rounding mode, so the mode is set for this one call and
  // put back at once. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  // Converting a double outside the int range is undefined, so the check precedes the cast. It
  // looks at the rounded value: 2147483647.4 still fits, while 2147483647.5 rounds to 2147483648
  // and raises.
  if (rounded < INT_MIN || rounded > INT_MAX)
    throw EAdvGridError(u"Cell does not contain integer value");
  return static_cast<int>(rounded);
}

namespace {

// Shared by the two float readings, so a shown row and a hidden one follow the same rules. An
// empty text or a lone minus sign is 0; anything else that does not parse as a whole raises.
double FloatOfText(const String& plain) {
  String text = AdvUtil::NormalizeNumericText(plain);
  if (text.empty() || text == u"-") return 0;
  double value = 0;
  if (!ParseInvariantFloat(text, value)) throw EAdvGridError(u"Cell does not contain a float value");
  return value;
}

}  // namespace

double TZozIvozedOrer::GetCellFloat(int ACol, int ARow) {
  return FloatOfText(GetCellPlainText(ACol, ARow));
}

// Takes a real row, so it reaches hidden rows too. GetAllCellText returns the text with its HTML,
// which has to be stripped here before the number is read.
double TZozIvozedOrer::GetAllCellFloat(int ACol, int ARealRow) {
  return FloatOfText(HtmlToPlainText(GetAllCellText(ACol, ARealRow)));
}

// The number is kept as formatted text, so a later GetCellFloat returns just the digits the format
// wrote: with two decimals, 1.239 is stored as 1.24.
void TZozIvozedOrer::SetCellFloat(int ACol, int ARow, double value) {
  SetCellText(ACol, ARow, Format(GetDefaultFloatFormat(ACol, ARow), {value}));
}

String TZozIvozedOrer::GetDefaultFloatFormat(int, int) { return FFloatFormat; }

void TZozIvozedOrer::SetCellDate(int ACol, int ARow, TDateTime value) {
  // A zero or negative value empties the cell unless WriteZeroDates is set.
  if (value > 0 || WriteZeroDates)
    SetCellText(ACol, ARow, DateToStr(value));
  else
    SetCellText(ACol, ARow, String());
}

// --- Content --------------------------------------------------------------------------------------

TCellGraphic* TZozIvozedOrer::GetCellGraphic(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  // With this row selection, column 0 shows the shared check graphic in each row, and a graphic
  // stored in the cell itself is not looked at.
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return SharedRowCheckGraphic(ARow);
  TCellProperties* props = GetGridObject(ACol, ARow);
  return props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
}

TCellType TZozIvozedOrer::GetCellType(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return TCellType::ctEmpty;
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return TCellType::ctRowCheckBox;
  TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
  return graphic ? graphic->CellType : TCellType::ctEmpty;
}

TCellGraphic* TZozIvozedOrer::CreateCellGraphic(int ACol, int ARow) {
  // The old graphic is detached before it is deleted, so the properties hold no dangling pointer
  // in between. The new one belongs to the cell: the next call here deletes it, so the caller
  // fills it in but must not free it.
  TCellProperties* props = GetCellProperties(ACol, ARow);
  TObject* old = props->Graphic();
  props->SetGraphic(nullptr);
  // The shared row check graphic serves many rows; deleting it for one cell would leave the others
  // with a dead pointer.
  if (!IsSharedRowCheckGraphic(old)) delete old;
  auto* graphic = new TCellGraphic();
  props->SetGraphic(graphic);
  if (FHiddenColCount > 0) RepaintVisibleCell(GetDisplCol(ACol), ARow);
  return graphic;
}

TObject* TZozIvozedOrer::GetCellImagesObject(int ACol, int ARow) {
  TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
  if (!graphic || graphic->CellType != TCellType::ctImages) return nullptr;
  return graphic->IntList();
}

// The key's meaning depends on the cell type: a content key for bitmaps and icons, the index in
// the list for image list cells. -1 stands for a cell with no graphic or one of another type.
int TZozIvozedOrer::GetCellImageKey(int ACol, int ARow) {
  TCellGraphic* graphic = GetCellGraphic(ACol, ARow);
  if (!graphic) return -1;
  switch (graphic->CellType) {
    case TCellType::ctBitmap:
    case TCellType::ctIcon:
      return graphic->ContentKey;
    case TCellType::ctImageList:
      return graphic->CellIndex;
    default:
      return -1;
  }
}

TCustomImageList* TZozIvozedOrer::GetCellImages(int, int) { return FGridImages; }

bool TZozIvozedOrer::HasNodes() { return FNodeRowCount > 0; }

int TZozIvozedOrer::GetRowIndent(int ARow) {
  // The level is kept in the properties of column 0. Level 2 with a node indent of 10 gives 20; a
  // grid without node rows gives 0 without looking at the cell.
  if (FNodeRowCount == 0 || ARow < 0) return 0;
  TCellProperties* props = GetGridObject(0, ARow);
  return props ? props->NodeLevel() * FCellNode->NodeIndent() : 0;
}

// --- Display text ---------------------------------------------------------------------------------

bool TZozIvozedOrer::DisplTextIsStored(int ACol, int ARow) {
  // Tells whether the stored text can be used without GetDisplText. The last test mirrors the two
  // additions made there, links and group counts, so a new addition needs its own condition here.
  if (!TBaseGrid::DisplTextIsStored(ACol, ARow)) return false;
  if (ARow >= DisplayRowLimit()) return true;
  return !URLShowInText() && !(FGrouping->ShowGroupCount() && ACol == 1 && IsNode(ARow));
}

void TZozIvozedOrer::GetDisplText(int ACol, int ARow, String& value) {
  TBaseGrid::GetDisplText(ACol, ARow, value);
  if (URLShowInText()) {
    static const char16_t* const kPrefixes[] = {u"HTTP://",  u"WWW.",    u"MAILTO:", u"HTTPS://",
                                                u"NNTP://", u"FILE://", u"FTP://"};
    // The first prefix that yields a link ends the search, so the order of the array decides, not
    // the order in the text. The text is replaced only on success.
    for (const char16_t* prefix : kPrefixes) {
      String linked;
      if (AdvUtil::LinkifyUrl(value, prefix, linked)) {
        value = linked;
        break;
      }
    }
  }
  if (FGrouping->ShowGroupCount() && ACol == 1 && IsNode(ARow)) {
    // The span includes the node row itself, hence the 1, and the extra rows are not items. A span
    // of 6 with 1 extra row shows " (4)". A custom format is appended as it is and must bring its
    // own leading space.
    const int items = GetNodeSpan(ARow) - GetNodeExtraRows(ARow) - 1;
    if (FGrouping->GroupCountFormat().empty())
      value += u" (" + IntToStr(items) + u")";
    else
      value += Format(FGrouping->GroupCountFormat(), {items});
  }
}

String TZozIvozedOrer::GetCellDisplayText(int ACol, int ARow) { return GetCellText(ACol, ARow); }

String TZozIvozedOrer::GetCellPlainText(int ACol, int ARow) {
  return HtmlToPlainText(GetCellText(ACol, ARow));
}

String TZozIvozedOrer::GetCellWideText(int ACol, int ARow) {
  return AdvUtil::CellTextToWide(GetCellText(ACol, ARow));
}

void TZozIvozedOrer::SetCellWideText(int ACol, int ARow, const String& value) {
  SetGridCell(ACol, ARow, AdvUtil::WideToCellText(value));
}

bool TZozIvozedOrer::IsWideCellText(int ACol, int ARow) {
  // compare cuts the count to the text's length, so an empty or one-character text is simply
  // unequal and needs no length test.
  return GetCellText(ACol, ARow).compare(0, 2, u"|\\") == 0;
}

// --- Real rows ------------------------------------------------------------------------------------

String TZozIvozedOrer::GetAllCellText(int ACol, int ARealRow) {
  if (ACol < 0 || ARealRow < 0) return String();
  // Hidden rows are kept in FHiddenRows under their real row number and have no cell in the grid.
  // Any other row is translated to its display row first.
  if (TGridItem* item = FHiddenRows.Find(ARealRow)) {
    String text = ACol < item->Items()->Count() ? item->Items()->Strings(ACol) : String();
    // The item holds the raw text, so the display additions are made here. A row with fewer
    // strings than columns starts from an empty text.
    GetDisplText(ACol, ARealRow, text);
    return text;
  }
  return GetCellText(ACol, DisplOf(TRealRow(ARealRow)).Index);
}

TObject* TZozIvozedOrer::GetAllCellObject(int ACol, int ARealRow) {
  if (ACol < 0 || ARealRow < 0) return nullptr;
  if (TGridItem* item = FHiddenRows.Find(ARealRow))
    return ACol < item->Items()->Count() ? item->Items()->Objects(ACol) : nullptr;
  return GetGridObject(ACol, DisplOf(TRealRow(ARealRow)).Index);
}

// Null means that the row is not hidden, so the result also serves as a test for that.
TStrings* TZozIvozedOrer::GetHiddenRowItems(int ARealRow) {
  TGridItem* item = FHiddenRows.Find(ARealRow);
  return item ? item->Items() : nullptr;
}

// Resolved through the real row throughout: a hidden row answers from its item.
bool TZozIvozedOrer::GetRealRowCheckState(int ACol, int ARealRow, uint8_t& state) {
  const int displRow = DisplOf(TRealRow(ARealRow)).Index;
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) {
    // A persistent selection is kept by real row, the other kind by display row; the index has to
    // match or another row's state is returned.
    state = GetRowSelect(FMouseActions->RowSelectPersistent() ? ARealRow : displRow) ? 1 : 0;
    return true;
  }
  auto* props = dynamic_cast<TCellProperties*>(GetAllCellObject(ACol, ARealRow));
  auto* graphic = props ? dynamic_cast<TCellGraphic*>(props->Graphic()) : nullptr;
  if (!graphic) return false;
  switch (graphic->CellType) {
    case TCellType::ctCheckBox:
      state = graphic->CellBoolean ? 1 : 0;
      return true;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: {
      String checked;
      // A data check box has no flag of its own: it is checked when the cell's text equals the
      // checked text given by GetCheckTrue, and any other text reads as unchecked.
      GetCheckTrue(ACol, displRow, checked);
      state = GetAllCellText(ACol, ARealRow) == checked ? 1 : 0;
      return true;
    }
    case TCellType::ctTriStateCheckBox:
      // The state is passed on as its enum value, so callers must be ready for more than 0 and 1.
      state = static_cast<uint8_t>(graphic->CellCheckBoxState);
      return true;
    case TCellType::ctRowCheckBox:
      if (ACol != 0) return false;
      state = GetRowSelect(FMouseActions->RowSelectPersistent() ? ARealRow : displRow) ? 1 : 0;
      return true;
    default:
      return false;
  }
}

// --- Headers --------------------------------------------------------------------------------------

void TZozIvozedOrer::SetColumnHeaders(TStrings* value) {
  // WriteColumnHeaders writes just as many cells as the list has lines, so the row is cleared
  // first; otherwise a shorter list would leave old headers behind.
  if (FixedRows() > 0)
    for (int c = 0; c < ColCount(); ++c) SetCells(c, 0, String());
  // The list's change writes the headers.
  FColumnHeaders->Assign(value);
}

void TZozIvozedOrer::SetRowHeaders(TStrings* value) {
  // The old headers are cleared at design time only. In a running program, cells beyond the end of
  // a shorter list keep their text.
  if (IsDesigningGrid() && FixedCols() > 0)
    for (int r = 0; r < RowCount(); ++r) SetCells(0, r, String());
  FRowHeaders->Assign(value);
}

void TZozIvozedOrer::WriteColumnHeaders() {
  if (FixedRows() == 0) return;
  // The smaller count wins: five lines for three columns write three headers, and columns without
  // a line keep what they have.
  const int count = std::min(FColumnHeaders->Count(), AllColCount());
  for (int i = 0; i < count; ++i)
    SetCells(i, 0, AdvUtil::ConvertNewlineEscapes(FColumnHeaders->Strings(i)));
}

void TZozIvozedOrer::WriteRowHeaders() {
  if (FixedCols() == 0) return;
  const int count = std::min(FRowHeaders->Count(), RowCount());
  for (int i = 0; i < count; ++i)
    SetCells(0, i, AdvUtil::ConvertNewlineEscapes(FRowHeaders->Strings(i)));
}

void TZozIvozedOrer::SetLookupItems(TStrings* value) {
  if (value) FLookupItems->Assign(value);
}

void TZozIvozedOrer::SetFixedFont(TFont* value) {
  FFixedFont->Assign(value);
  Invalidate();
}

// --- Editor text (the focused cell, or its merged range's base cell) -------------------------------

String TZozIvozedOrer::GetEditorCellText() {
  // Col() counts shown columns and BaseCell is given a real one, so the conversion comes first;
  // without it, hidden columns to the left would shift the cell.
  TPoint base = BaseCell(GetRealCol(Col()), Row());
  return GetGridCell(base.X, base.Y);
}

String TZozIvozedOrer::GetBaseCellText() {
  TPoint base = BaseCell(GetRealCol(Col()), Row());
  return GetCellText(base.X, base.Y);
}

void TZozIvozedOrer::SetEditorCellText(const String& value) {
  TPoint base = BaseCell(GetRealCol(Col()), Row());
  SetCells(base.X, base.Y, value);
}

// SetEditText finds the merged base cell of the display column itself.
void TZozIvozedOrer::SetInplaceEditText(const String& value) { SetEditText(Col(), Row(), value); }

// --- Version --------------------------------------------------------------------------------------

int TZozIvozedOrer::GetVersionNr() { return (7 << 24) | (0 << 16) | (0 << 8) | 1; }

String TZozIvozedOrer::GetVersionString() { return Version() + u" Mar, 2013"; }

String TZozIvozedOrer::Version() {
  const uint32_t nr = static_cast<uint32_t>(GetVersionNr());
  return IntToStr(nr >> 24) + u"." + IntToStr((nr >> 16) & 0xFF) + u"." +
         IntToStr((nr >> 8) & 0xFF) + u"." + IntToStr(nr & 0xFF);
}

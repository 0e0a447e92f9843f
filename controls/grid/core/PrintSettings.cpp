// The grid's print and HTML settings: stored, copied and freed with the grid. The fonts and the
// title lines are owned here and only ever take a copy of what they are given.
#include "controls/grid/core/Data.h"
#include "platform/gdi/GraphicsObjects.h"

// Builds, copies and frees two independent settings objects, one for printing and one for HTML
// export. Each creates its owned objects in the constructor, so they exist before a setter or
// Assign reaches them. Assign copies plain values field by field, then copies the contents of
// owned objects into the ones already here. The two differ on a source of another type: print
// settings report it through AssignError, HTML settings ignore it.
TPrintSettings::TPrintSettings()
    : FFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()),
      FTitleLines(std::make_unique<TStringList>()) {}

// Defined where TFont is a complete type, which unique_ptr needs in order to delete it.
TPrintSettings::~TPrintSettings() = default;

// The TFont object stays the same and only its contents change, so a pointer to it held elsewhere
// outlives the call.
void TPrintSettings::SetFont(TFont* value) { FFont->Assign(value); }
void TPrintSettings::SetFixedFont(TFont* value) { FFixedFont->Assign(value); }
void TPrintSettings::SetHeaderFont(TFont* value) { FHeaderFont->Assign(value); }
void TPrintSettings::SetFooterFont(TFont* value) { FFooterFont->Assign(value); }
void TPrintSettings::SetTitleLines(TStrings* value) { FTitleLines->Assign(value); }

void TPrintSettings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPrintSettings*>(source);
  // A null source ends up here too, since dynamic_cast then gives null. The copying below
  // dereferences the result, so it relies on AssignError not returning.
  if (!other) AssignError(source);
  if (other == this) return;
  FFooterSize = other->FFooterSize;
  FHeaderSize = other->FHeaderSize;
  FTime = other->FTime;
  FDate = other->FDate;
  FPageNr = other->FPageNr;
  FTitle = other->FTitle;
  FDateFormat = other->FDateFormat;
  FTitleText = other->FTitleText;
  FBorders = other->FBorders;
  FBorderStyle = other->FBorderStyle;
  FBorderColor = other->FBorderColor;
  FCentered = other->FCentered;
  FRepeatFixedRows = other->FRepeatFixedRows;
  FRepeatFixedCols = other->FRepeatFixedCols;
  FLeftSize = other->FLeftSize;
  FRightSize = other->FRightSize;
  FColumnSpacing = other->FColumnSpacing;
  FRowSpacing = other->FRowSpacing;
  FTitleSpacing = other->FTitleSpacing;
  FOrientation = other->FOrientation;
  FPagePrefix = other->FPagePrefix;
  FPageSuffix = other->FPageSuffix;
  FPageNumSep = other->FPageNumSep;
  FPageNumberOffset = other->FPageNumberOffset;
  FMaxPagesOffset = other->FMaxPagesOffset;
  FFixedWidth = other->FFixedWidth;
  FFixedHeight = other->FFixedHeight;
  FUseFixedWidth = other->FUseFixedWidth;
  FUseFixedHeight = other->FUseFixedHeight;
  FFitToPage = other->FFitToPage;
  FJobName = other->FJobName;
  FNoAutoSize = other->FNoAutoSize;
  FNoAutoSizeRow = other->FNoAutoSizeRow;
  FPrintGraphics = other->FPrintGraphics;
  FUseDisplayFont = other->FUseDisplayFont;
  FUseDefaultOrientation = other->FUseDefaultOrientation;
  // Goes through the setters because the unique_ptr members can't be copied, and moving them would
  // strip the source.
  SetFont(other->Font());
  SetFixedFont(other->FixedFont());
  SetHeaderFont(other->HeaderFont());
  SetFooterFont(other->FooterFont());
  SetTitleLines(other->TitleLines());
}

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<AdvUtil::TIntList>(-1, -1)) {}

THTMLSettings::~THTMLSettings() = default;

void THTMLSettings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<THTMLSettings*>(source);
  // The self check protects the column widths: clearing the list below would otherwise empty the
  // source before it is read.
  if (!other || other == this) return;
  FAutoPreview = other->FAutoPreview;
  FBorderSize = other->FBorderSize;
  FCellSpacing = other->FCellSpacing;
  FCellPadding = other->FCellPadding;
  FConvertSpecialChars = other->FConvertSpecialChars;
  FExportImages = other->FExportImages;
  FFooterFile = other->FFooterFile;
  FHeaderFile = other->FHeaderFile;
  FNonBreakingText = other->FNonBreakingText;
  FPrefixTag = other->FPrefixTag;
  FSaveColor = other->FSaveColor;
  FSaveFonts = other->FSaveFonts;
  FSuffixTag = other->FSuffixTag;
  FSummary = other->FSummary;
  FTableStyle = other->FTableStyle;
  FWidth = other->FWidth;
  FXHTML = other->FXHTML;
  // Add appends, so old entries must go first: with three widths here and two in the source, the
  // result is two, not five.
  FColWidths->Clear();
  for (int i = 0; i < other->FColWidths->Count(); ++i) FColWidths->Add(other->FColWidths->Items(i));
}

// The grid's shared vocabulary: the enumerations and sets of the base grid, its settings objects
// and cell controls, and the event types with which the string grid and the data-bound grid
// publish their events. Every enumeration is one byte and numbers from 0 in the order given; the
// editor kinds are stored in cell properties and form files, so their ordinals never change.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/Colors.h"
#include "platform/gdi/WinTypes.h"
#include "platform/rtl/Alignment.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Grids.h"

// The event types pass these classes only by pointer, so declaring them is enough here; a handler
// that uses such an object includes its full header itself.
class TObject;
class TCanvas;
class TBrush;
class TFont;
class TPen;
class TAdvHintInfo;
class TBaseGrid;

// The order is not clockwise: cbRight is 2 and cbBottom 3. The border event passes the set by
// reference, so a handler chooses the borders by changing it.
enum class TCellBorder : uint8_t { cbTop, cbLeft, cbRight, cbBottom };
using TCellBorders = TSet<TCellBorder, 8>;

// PaintCellBackground tests only for GradientHorizontal, so the other value means vertical. It
// reads the direction only when the look's ColorMirrorTo is clNone; the call that draws a mirrored
// gradient does not take it.
enum class TCellGradientDirection : uint8_t { GradientVertical, GradientHorizontal };

// These ordinals are not the DrawText flags: vtaCenter is 1 and vtaBottom 2, while DT_VCENTER is 4
// and DT_BOTTOM 8. A value has to be translated, as the string grid does for VAlignmentFlag, and
// not cast.
enum class TVAlignment : uint8_t { vtaTop, vtaCenter, vtaBottom };

enum class TAdvGridButtonStyle : uint8_t { tasButton, tasCheck };

enum class TSearchDirection : uint8_t { sdTopBottom, sdLeftRight };

enum class THomeEndAction : uint8_t { heFirstLastColumn, heFirstLastRow, heFirstLastCell };

enum class TClipboardPasteAction : uint8_t { paReplace, paInsert };

enum class TAdvanceDirection : uint8_t {
  adLeftRight,
  adTopBottom,
  adLeftRightInRow,
  adTopBottomInCol
};

enum class TInsertPosition : uint8_t { pInsertBefore, pInsertAfter };

enum class TCursorAdvance : uint8_t { caDefault, caSnake, caLoop };

enum class TGridFixedCellEdit : uint8_t { fceNone, fceDblClick, fceLeftClick, fceRightClick };

// The DoFixedEdit hook takes this by reference beside a list of values, so an override can change
// the kind of header editor as well as its entries.
enum class TGridFixedCellEditor : uint8_t { fceEdit, fceComboEdit, fceComboList };

enum class TWheelAction : uint8_t { waMoveSelection, waScroll };

enum class TWheelActive : uint8_t { waFocus, waMouseOver };

// The values are combined in THoverRowCells, so they are independent choices and not alternatives;
// an empty set names no kind of cell.
enum class THoverRowCell : uint8_t { hcNormal, hcFixed, hcSelected };
using THoverRowCells = TSet<THoverRowCell, 8>;

// How the string grid compares a column's cells when it sorts.
enum class TSortStyle : uint8_t {
  // Being 0, this is what a value-initialised TSortStyle holds. TGridFormatEvent passes the style
  // by reference, so a handler that leaves it alone keeps the caller's choice.
  ssAutomatic,
  ssAlphabetic,
  ssNumeric,
  ssDate,
  ssAlphaNoCase,
  ssAlphaCase,
  ssShortDateEU,
  ssShortDateUS,
  ssCustom,
  ssFinancial,
  // Here the case-sensitive style comes first (10, then 11), the reverse of ssAlphaNoCase (4) and
  // ssAlphaCase (5). Adding one therefore does not switch case the same way in both pairs; name
  // the style instead.
  ssAnsiAlphaCase,
  ssAnsiAlphaNoCase,
  ssRaw,
  ssHTML,
  ssImages,
  ssCheckBox,
  ssUnicode,
  ssDateTime,
  ssTime,
  ssAlphaNumeric,
  ssAlphaNumericNoCase
};

// The editor kind of a cell. Stored: the ordinals are part of the file formats.
enum class TEditorType : uint8_t {
  // Value 0, so zeroed storage means the plain in-place editor; the string grid's DefaultEditor
  // starts with it too.
  edNormal,
  edSpinEdit,
  edComboEdit,
  edComboList,
  edEditBtn,
  edCheckBox,
  edDateEdit,
  edDateEditUpDown,
  edTimeEdit,
  edButton,
  edDataCheckBox,
  edNumeric,
  edPositiveNumeric,
  edFloat,
  edCapital,
  edMixedCase,
  edPassword,
  edUnitEditBtn,
  edLowerCase,
  edUpperCase,
  edFloatSpinEdit,
  edTimeSpinEdit,
  edDateSpinEdit,
  edNumericEditBtn,
  edFloatEditBtn,
  // Edited through the TEditLink given to SetEditLink. The grid neither creates nor frees that
  // link, so the program has to keep it alive while cells use it.
  edCustom,
  edRichEdit,
  // No editor at all, yet its value is 27 and not 0. IsInplaceEditorType answers false for it just
  // as for the kinds with a control, so test for edNone before reading false as a need for one.
  edNone,
  edUniEdit,
  edUniComboEdit,
  edUniComboList,
  edUniEditBtn,
  edUniMemo,
  edDateTimeEdit,
  // Takes the characters of ValidChars or, when that is empty, those of the string grid's
  // AllowedCharSet.
  edValidChars,
  // From here to edImagePickerDropDown each kind has its own getter in the string grid, which
  // makes the control hidden when first asked, so the control may not exist yet and is not made
  // while designing.
  edTrackbarDropDown,
  edMemoDropDown,
  edCalculatorDropDown,
  edTimePickerDropDown,
  edDetailDropDown,
  edGridDropDown,
  edColorPickerDropDown,
  edImagePickerDropDown,
  edAdvGridDropDown,
  // Value 44, far from edFloat at 13: related kinds are not neighbours, so a range test cannot
  // pick out a family and IsInplaceEditorType names each kind.
  edPositiveFloat,
  edNumericUnitEditBtn,
  edFloatUnitEditBtn,
  // Value 47. A new kind goes after it: put in earlier, it would raise every later ordinal by one,
  // and a stored 44 would no longer read as edPositiveFloat.
  edMaskEditBtn
};

// Whether the string grid edits a kind in its own inplace text editor (every other kind but
// edNone gets a separate editor control over the cell).
inline bool IsInplaceEditorType(TEditorType editor) {
  switch (editor) {
    case TEditorType::edNormal:
    case TEditorType::edNumeric:
    case TEditorType::edPositiveNumeric:
    case TEditorType::edFloat:
    case TEditorType::edCapital:
    case TEditorType::edMixedCase:
    case TEditorType::edPassword:
    case TEditorType::edLowerCase:
    case TEditorType::edUpperCase:
    case TEditorType::edValidChars:
    case TEditorType::edPositiveFloat:
      return true;
    // A kind added to TEditorType lands here and counts as not in-place, so an in-place one needs
    // its own case above. For example, edUnitEditBtn (17) ends here while its neighbour
    // edLowerCase (18) returns true.
    default:
      return false;
  }
}

// The floating-footer calculation kind of a column, kept in the footer row's cell; 0 is none.
// The string grid names the values.
using TFooterCalcKind = uint8_t;

// --- Event types. Several take the row before the column, as their handlers expect. ---

using TGetDisplTextEvent = std::function<void(TObject* sender, int ACol, int ARow, String& value)>;
using TGetDisplWideTextEvent =
    std::function<void(TObject* sender, int ACol, int ARow, String& value)>;
using TFloatFormatEvent = std::function<void(TObject* sender, int ACol, int ARow, bool& isFloat,
                                             String& floatFormat)>;
using TColumnSizeEvent = std::function<void(TObject* sender, int ACol, bool& allow)>;
using TColumnSizingEvent = std::function<void(TObject* sender, int ACol, int columnSize)>;
using TRowSizingEvent = std::function<void(TObject* sender, int ARow, int rowSize)>;
using TRowSizeEvent = std::function<void(TObject* sender, int ARow, bool& allow)>;
using TEndColumnSizeEvent = std::function<void(TObject* sender, int ACol)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* sender, int ACol, int& AWidth)>;
using TEndRowSizeEvent = std::function<void(TObject* sender, int ARow)>;
using TClickCellEvent = std::function<void(TObject* sender, int ARow, int ACol)>;
using TDblClickCellEvent = std::function<void(TObject* sender, int ARow, int ACol)>;
using TCanEditCellEvent = std::function<void(TObject* sender, int ARow, int ACol, bool& canEdit)>;
using TScrollHintEvent = std::function<void(TObject* sender, int ARow, String& hintstr)>;
using TButtonClickEvent = std::function<void(TObject* sender, int ACol, int ARow)>;
using TExpandClickEvent = std::function<void(TObject* sender, int ACol, int ARow, bool expanded)>;
using TCheckBoxClickEvent = std::function<void(TObject* sender, int ACol, int ARow, bool state)>;
using TGetEditorTypeEvent =
    std::function<void(TObject* sender, int ACol, int ARow, TEditorType& AEditor)>;
using TCustomCellDrawEvent =
    std::function<void(TObject* sender, TCanvas* canvas, int ACol, int ARow,
                       TGridDrawState AState, TRect ARect, bool printing)>;
using TAnchorClickEvent = std::function<void(TObject* sender, int ARow, int ACol,
                                             const String& anchor, bool& autoHandle)>;
using TAnchorHintEvent = std::function<void(TObject* sender, int ARow, int ACol, String& anchor)>;
using TAnchorEvent =
    std::function<void(TObject* sender, int ARow, int ACol, const String& anchor)>;
using TClickSortEvent = std::function<void(TObject* sender, int ACol)>;
using TCanSortEvent = std::function<void(TObject* sender, int ACol, bool& doSort)>;
using TCustomCompareEvent =
    std::function<void(TObject* sender, const String& str1, const String& str2, int& res)>;
using TRawCompareEvent =
    std::function<void(TObject* sender, int ACol, int row1, int row2, int& res)>;
using TGridFormatEvent = std::function<void(TObject* sender, int ACol, TSortStyle& AStyle,
                                            String& aPrefix, String& aSuffix)>;
using TGridColorEvent = std::function<void(TObject* sender, int ARow, int ACol,
                                           TGridDrawState AState, TBrush* ABrush, TFont* AFont)>;
using TGridGradientEvent =
    std::function<void(TObject* sender, int ARow, int ACol, TColor& color, TColor& colorTo,
                       TColor& colorMirror, TColor& colorMirrorTo, TCellGradientDirection& GD)>;
using TGridBorderEvent = std::function<void(TObject* sender, int ARow, int ACol, TPen* APen,
                                            TCellBorders& borders)>;
using TGridBorderPropEvent =
    std::function<void(TObject* sender, int ARow, int ACol, TPen* leftPen, TPen* topPen,
                       TPen* rightPen, TPen* bottomPen)>;
using TGridAlignEvent = std::function<void(TObject* sender, int ARow, int ACol,
                                           TAlignment& HAlign, TVAlignment& VAlign)>;
using TGridHintEvent = std::function<void(TObject* sender, int ARow, int ACol, String& hintstr)>;
using TEllipsClickEvent = std::function<void(TObject* sender, int ACol, int ARow, String& S)>;
using TGridBalloonEvent = std::function<void(TObject* sender, int ACol, int ARow, String& ATitle,
                                             String& AText, int& AIcon)>;
using TCanInsertRowEvent = std::function<void(TObject* sender, int ARow, bool& canInsert)>;
using TAutoInsertRowEvent = std::function<void(TObject* sender, int ARow)>;
using TCanAddRowEvent = std::function<void(TObject* sender, bool& canAdd)>;
using TAutoAddRowEvent = std::function<void(TObject* sender, int ARow)>;
using TCanDeleteRowEvent = std::function<void(TObject* sender, int ARow, bool& canDelete)>;
using TAutoDeleteRowEvent = std::function<void(TObject* sender, int ARow)>;
using TAutoInsertColEvent = std::function<void(TObject* sender, int ACol)>;
using TSearchEditChangeEvent =
    std::function<void(TObject* sender, const String& value, bool& defaultSearch)>;
using TSpinClickEvent =
    std::function<void(TObject* sender, int ACol, int ARow, int AValue, bool upDown)>;
using TOfficeHintEvent =
    std::function<void(TObject* sender, int ACol, int ARow, TAdvHintInfo* officeHint)>;
using TAdvGridUndoRedoEvent =
    std::function<void(TObject* sender, TBaseGrid* grid, int col, int row,
                       const String& origValue, const String& newValue)>;

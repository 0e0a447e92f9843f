// Event types the string grid adds (those it shares with the base grid are in base/Types.h).
// Several take the row before the column, as their handlers expect.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/grid/base/Types.h"
#include "platform/rtl/Types.h"

class TCheckListBox;
class TStrings;
enum class TFilterType : uint8_t;
enum class TSearchFooterAction : uint8_t;

using TRowUpdateEvent = std::function<void(TObject* sender, int oldRow, int newRow)>;
using TRowDisjunctSelectEvent =
    std::function<void(TObject* sender, int ARow, bool AState, bool& allow)>;
using TRowDisjunctSelectedEvent = std::function<void(TObject* sender, int ARow)>;
using TSelectionChangedEvent =
    std::function<void(TObject* sender, int ALeft, int ATop, int ARight, int ABottom)>;
using TCellsChangedEvent = std::function<void(TObject* sender, const TRect& R)>;
using TIsFixedCellEvent = std::function<void(TObject* sender, int ARow, int ACol, bool& isFixed)>;
using TIsPasswordCellEvent =
    std::function<void(TObject* sender, int ARow, int ACol, bool& isPassword)>;
using TWordWrapEvent = std::function<void(TObject* sender, int ACol, int ARow, bool& wordWrap)>;
using TCheckTextEvent = std::function<void(TObject* sender, int ACol, int ARow, String& value)>;
using THasEditorEvent = std::function<void(TObject* sender, int ACol, int ARow, bool& has)>;
using THasFilterEditEvent = std::function<void(TObject* sender, int ACol, bool& hasFilter)>;
using TFilterEditUpdateEvent = std::function<void(TObject* sender, int ACol,
                                                  const String& condition, TFilterType type)>;
using TFilterShowEvent = std::function<void(TObject* sender, int ACol, bool& allow)>;
using TFilterCloseEvent = std::function<void(TObject* sender, int ACol)>;
// Filter drop-down: the value list of a column, a choice in it and the ticks of its check list.
using TGetColumnFilterEvent = std::function<void(TObject* sender, int column, TStrings* filter)>;
using TFilterSelectEvent = std::function<void(TObject* sender, int column, int itemIndex,
                                              const String& friendlyName, String& filterCondition)>;
using TFilterCheckEvent =
    std::function<void(TObject* sender, int column, int itemIndex, const String& friendlyName,
                       String& filterCondition, TCheckListBox* checkList)>;
using TFilterCheckClickEvent = std::function<void(TObject* sender, int column, int itemIndex,
                                                  bool checked, TCheckListBox* checkList)>;
using TGridWideHintEvent =
    std::function<void(TObject* sender, int ARow, int ACol, String& hintstr)>;
using TGetCellCursorEvent =
    std::function<void(TObject* sender, int ACol, int ARow, int X, int Y, TCursor& ACursor)>;
using TSearchFooterActionEvent = std::function<void(TObject* sender, const String& value,
                                                    int ACol, int ARow, TSearchFooterAction)>;
using TComboEvent = std::function<void(TObject* sender, int ARow, int ACol)>;
using TFixedEditEvent = std::function<void(TObject* sender, int ACol, int ARow,
                                           TGridFixedCellEditor& AEditor, TStrings* values)>;
using TSaveCellEvent = std::function<void(TObject* sender, int ACol, int ARow, String& value)>;
using TOfficeHintCellEvent = TOfficeHintEvent;
using TScrollCellEvent = std::function<void(TObject* sender, int ACol, int ARow, int scrollMax,
                                            int scrollMin, int& scrollPos)>;
using TCellChangingEvent = std::function<void(TObject* sender, int oldRow, int oldCol,
                                              int newRow, int newCol, bool& allow)>;
using TCheckBoxChangeEvent = TCheckBoxClickEvent;
// The rating a press proposes, in half stars; the handler may change it or refuse it.
using TRatingChangeEvent =
    std::function<void(TObject* sender, int ACol, int ARow, double& newRate, bool& allow)>;
using TColorSelectEvent = std::function<void(TObject* sender, int ACol, int ARow, TColor& color)>;
using TImageSelectEvent = std::function<void(TObject* sender, int ACol, int ARow, int& index)>;
using TValidateCellEvent =
    std::function<void(TObject* sender, int ACol, int ARow, String& value, bool& valid)>;
using TClipboardPasteDoneEvent = std::function<void(TObject* sender, const TGridRect& cells)>;
using TCustomCompareEvent =
    std::function<void(TObject* sender, const String& str1, const String& str2, int& res)>;
using TRawCompareEvent =
    std::function<void(TObject* sender, int ACol, int ARow1, int ARow2, int& res)>;
// Input events: a clipboard key's veto and a click's veto.
using TGridClipboardEvent = std::function<void(TObject* sender, bool& allow)>;
using TGridCanClickCellEvent = std::function<void(TObject* sender, int ARow, int ACol, bool& allow)>;
// A column or row about to be taken or dropped at an index; a veto refuses it.
using TGridMoveEvent = std::function<void(TObject* sender, int index, bool& allow)>;
using TCustomFilterEvent = std::function<void(TObject* sender, int ARow, bool& acceptRow)>;
using TFilterProgressEvent = std::function<void(TObject* sender, int16_t progress)>;
using TFileProgressEvent = std::function<void(TObject* sender, int16_t progress)>;
using TClipboardBeforePasteCellEvent =
    std::function<void(TObject* sender, int ACol, int ARow, String& value, bool& allow)>;
using TClipboardAfterPasteCellEvent =
    std::function<void(TObject* sender, int ACol, int ARow, const String& value)>;
// The selection resizer: the selection when the handle was taken and the one it was dragged to.
using TSelectionResizeEvent = std::function<void(TObject* sender, const TGridRect& OrigSelection,
                                                 const TGridRect& NewSelection)>;
// OLE drag and drop.
using TOleDragEvent =
    std::function<void(TObject* sender, int ARow, int ACol, const String& data, bool& allow)>;
using TOleDragStartEvent = std::function<void(TObject* sender, int ARow, int ACol)>;
using TOleDragStopEvent = std::function<void(TObject* sender, int OLEEffect)>;
using TOleDragOverEvent = std::function<void(TObject* sender, int ARow, int ACol, bool& allow)>;
using TOleDroppedEvent = std::function<void(TObject* sender, const TGridRect& ARect)>;
using TOleDropColEvent = std::function<void(TObject* sender, int ARow, int ACol, int DropCol)>;
using TOleDropFileEvent = std::function<void(TObject* sender, int ARow, int ACol,
                                             const String& fileName, bool& allow)>;

// Window procedure: a cell editor handed its cell back (after the editing-done message went
// through the post queue).
using TEditCellDoneEvent = std::function<void(TObject* sender, int ACol, int ARow)>;

// Radio buttons, check boxes and radio groups under the pointer's release, and the wide and unit
// edit-button editors relayed to the grid for the focused cell.
using TRadioButtonClickEvent = std::function<void(TObject* sender, int ACol, int ARow)>;
using TCheckBoxMouseUpEvent = std::function<void(TObject* sender, int ACol, int ARow, bool state)>;
using TRadioMouseUpEvent = std::function<void(TObject* sender, int ACol, int ARow, int AIdx)>;
using TWideEllipsClickEvent = std::function<void(TObject* sender, int ACol, int ARow, String& S)>;
using TUnitChangedEvent =
    std::function<void(TObject* sender, int ACol, int ARow, const String& newUnit)>;

// Moving the focus: the row and the column about to change (a veto keeps the focus), and the
// Enter advance after an edit, which a handler may send to another cell or veto.
using TRowChangingEvent = std::function<void(TObject* sender, int oldRow, int newRow, bool& allow)>;
using TColChangingEvent = std::function<void(TObject* sender, int oldCol, int newCol, bool& allow)>;
using TAutoAdvanceEvent = std::function<void(TObject* sender, int oldRow, int oldCol, int& newRow,
                                             int& newCol, bool& allow)>;

// The size a cell's content needs, where a handler measures it itself (size starts at the
// grid's own measure).
using TCustomCellSizeEvent = std::function<void(TObject* sender, TCanvas* canvas, int ACol,
                                                int ARow, TPoint& size, bool printing)>;
// A column's or a group's value that a handler calculates over the rows fromRow..toRow.
using TColumnCalcEvent =
    std::function<void(TObject* sender, int ACol, int fromRow, int toRow, double& result)>;
using TGroupCalcEvent =
    std::function<void(TObject* sender, int ACol, int fromRow, int toRow, double& result)>;

// Printing: the grid has no print run of its own; these are kept for the program that prints it.
using TPrintPageEvent = std::function<void(TObject* sender, TCanvas* canvas, int pageNr,
                                           int pageXSize, int pageYSize)>;
// The page number text of a page (row-wise page pageNum, column-wise page pageColNum).
using TPrintPageNumEvent =
    std::function<void(TObject* sender, int pageNum, int pageColNum, String& pageNumString)>;
using TPrintStartEvent =
    std::function<void(TObject* sender, int nrOfPages, int& fromPage, int& toPage)>;
using TPrintCancelEvent = std::function<void(TObject* sender, int pageNr, bool& cancel)>;
using TFitToPageEvent = std::function<void(TObject* sender, double& scaleFactor, bool& allow)>;
using TPrintNewPageEvent = std::function<void(TObject* sender, int ARow, bool& newPage)>;
using TPrintColumnWidthEvent = std::function<void(TObject* sender, int ACol, int& width)>;
using TPrintRowHeightEvent = std::function<void(TObject* sender, int ARow, int& height)>;

// The string grid's drag and drop with other windows and programs: its settings, its drop
// source and drop target on the foundations' classes, the start of a drag of cells or a column,
// and what each kind of dropped data does to the grid.
//
// Whatever arrives in a drop comes from outside. Nothing raised by the grid's own operations
// (a bad cell stream, an unreadable file, a workbook with nothing to read it) may leave the
// drop target: it would unwind through the drag loop of another program's drag or of our own
// mouse handling. Such an error is kept and shown once the drop has been answered.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>
#include <sys/stat.h>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/DragWindows.h"
#include "controls/grid/widgets/Controls.h"
#include "controls/grid/exchange/asgdd.h"
#include "platform/rtl/ExitGuard.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Application.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/UtilityWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

namespace {

constexpr DWORD OleDragCopyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;
// Posted to the state's own window once a drop that failed has been answered.
constexpr UINT OleDragShowError = WM_USER + 1;

// The extension of a file name: from its last dot, when that dot is in the last path part.
String OleDragFileExtension(const String& name) {
  const size_t slash = name.find_last_of(u"/\\");
  const size_t dot = name.rfind(u'.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return {};
  return name.substr(dot);
}

// Only a regular file is read: a device or a pipe dropped by name would be read without end.
bool OleDragIsRegularFile(const String& name) {
  struct stat info {};
  const AnsiString path = StringToAnsi(name);
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void OleDragShowPopup(TWinControl* control, int x, int y, int width, int height) {
  if (!control) return;
  control->SetBounds(x, y, width, height);
  SetWindowPos(control->Handle(), HWND_TOPMOST, x, y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The picture of the cells is blended with what lies below it: where it moved, it is blended
// anew, or it would carry the picture of its old place along.
void OleDragMoveBlended(TWinControl* control, TPoint at) {
  if (!control) return;
  OleDragShowPopup(control, at.X, at.Y, control->Width(), control->Height());
  control->Invalidate();
  control->Update();
}

// The picture of the dragged cells goes beside the pointer, 4 pixels off, on the side the grid
// reads from: its left edge right of the pointer, or its right edge left of it.
void MoveDragImageBesidePointer(TZozIvozedOrer* grid, TWinControl* image, TPoint pointer) {
  if (!image) return;
  const int x = grid->UseRightToLeftAlignment() ? pointer.X - 4 - image->Width() : pointer.X + 4;
  OleDragMoveBlended(image, {x, pointer.Y + 4});
}

void OleDragHidePopup(TWinControl* control) {
  if (control && control->HandleAllocated()) ShowWindow(control->Handle(), SW_HIDE);
}

}  // namespace

// The grid's side of a drop: each hook hands the grid the screen point and the data.
class TGridDropTarget : public asgdd::TASGDropTarget {
 public:
  explicit TGridDropTarget(TZozIvozedOrer* grid) : Grid(grid) {}

  // The grid's acceptance settings count as they stand when a drag comes in.
  HRESULT DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) override;

  // Cleared when the grid goes: another holder of the target then drops into nothing.
  TZozIvozedOrer* Grid;

 protected:
  void DropText(TPoint pt, const String& text) override;
  void DropCells(TPoint pt, std::unique_ptr<TMemoryStream> stream) override;
  void DropColumn(TPoint pt, int column) override;
  void DropRTF(TPoint pt, const String& rtf) override;
  void DropFiles(TPoint pt, TStringList* files) override;
  void DropURL(TPoint pt, const String& url) override;
  void DragMouseMove(TPoint pt, bool& allow, asgdd::TDragFormats formats) override;
  void DragMouseLeave() override;
};

// The grid's side of its own drag: the floating picture or header button follows the pointer.
class TGridDropSource : public asgdd::TASGDropSource {
 public:
  explicit TGridDropSource(TZozIvozedOrer* grid) : Grid(grid) {}
  TZozIvozedOrer* Grid;
  // The last copy or move the feedback reported.
  DWORD LastEffect = DROPEFFECT_NONE;

 protected:
  void FeedbackEffect(DWORD effect) override;
  void QueryContinue() override;
  void DragFinished() override;
};

// What the grid keeps for drag and drop beyond its settings.
class TGridOleDragState {
 public:
  explicit TGridOleDragState(TZozIvozedOrer* grid);
  ~TGridOleDragState();
  TGridOleDragState(const TGridOleDragState&) = delete;
  TGridOleDragState& operator=(const TGridOleDragState&) = delete;

  void SetTarget(bool on);
  void RunDrag(int col, int row, int realCol, bool columnDrag);
  String DragText();
  // The cell a drag at the screen point aims at, and whether it appends below the last row.
  void DropCell(TPoint screen, bool column, int& col, int& row, bool& append);
  void DragOver(TPoint screen, bool& allow, asgdd::TDragFormats formats);
  void DropText(TPoint screen, const String& text);
  void DropCells(TPoint screen, TMemoryStream* stream);
  void DropColumn(TPoint screen, int column);
  void DropCellText(TPoint screen, const String& text, bool url);
  void DropFiles(TPoint screen, TStringList* files);
  void HideArrows();
  // The drag's windows go; the program hears of the end (OnDragEndNotify) when notify is set.
  void EndDrag(bool notify);
  // Runs a grid operation for a drop; what it raises is shown after the drop is answered.
  template <class TAction>
  void Guarded(TAction action) {
    try {
      action();
    } catch (...) {
      if (!FPendingError) FPendingError = std::current_exception();
      PostMessage(FWindow, OleDragShowError);
    }
  }

  TZozIvozedOrer* Grid;
  TGridDropTarget* Target = nullptr;
  HWND RegisteredWindow = nullptr;
  bool Registered = false;
  // This grid is the source of the drag that runs.
  bool Dragging = false;
  int ScrollCounter = 0;

 private:
  void ShowDragImage(bool columnDrag, int col);
  void ShowHeaderButton(int col, int realCol);
  void RemoveDragged();
  void ScrollView(TPoint client, int col, int row);
  void Feedback(bool column, int col, int row, bool append, bool possible);
  void ShowError(TMessage& message);

  HWND FWindow = nullptr;
  std::exception_ptr FPendingError;
};

// --- Settings ------------------------------------------------------------------------------------

void TDragDropSettings::SetOleDropTarget(bool value) {
  FOleDropTarget = value;
  if (OnDropTargetChange) OnDropTargetChange(value);
}

void TDragDropSettings::SetOleDropRTF(bool value) {
  FOleDropRTF = value;
  asgdd::SetDragDropRTF(value);
}

void TDragDropSettings::Assign(TPersistent* source) {
  auto* o = dynamic_cast<TDragDropSettings*>(source);
  if (!o) return;
  FOleAcceptText = o->FOleAcceptText;
  FOleAcceptFiles = o->FOleAcceptFiles;
  FOleAcceptURLs = o->FOleAcceptURLs;
  FOleDropSource = o->FOleDropSource;
  FOleEntireRows = o->FOleEntireRows;
  FOleAppendRows = o->FOleAppendRows;
  FOleInsertRows = o->FOleInsertRows;
  FOleRemoveRows = o->FOleRemoveRows;
  FOleCopyAlways = o->FOleCopyAlways;
  FOleColumnDragDrop = o->FOleColumnDragDrop;
  FOleColumnsOnly = o->FOleColumnsOnly;
  FOleColumnReorder = o->FOleColumnReorder;
  FShowCells = o->FShowCells;
  SetOleDropRTF(o->FOleDropRTF);
  SetOleDropTarget(o->FOleDropTarget);
}

// --- The state -----------------------------------------------------------------------------------

TGridOleDragState::TGridOleDragState(TZozIvozedOrer* grid) : Grid(grid) {
  FWindow = AllocateHWnd([this](TMessage& message) { ShowError(message); });
}

TGridOleDragState::~TGridOleDragState() {
  // The registration may name a window already gone; revoking it still lets the target go.
  if (Registered) RevokeDragDrop(RegisteredWindow);
  if (Target) {
    Target->Grid = nullptr;
    Target->Release();
  }
  DeallocateHWnd(FWindow);
}

void TZozIvozedOrer::TOleDragStateDeleter::operator()(TGridOleDragState* state) const {
  delete state;
}

void TGridOleDragState::ShowError(TMessage& message) {
  if (message.Msg != OleDragShowError) {
    message.Result = DefWindowProc(FWindow, message.Msg, message.WParam, message.LParam);
    return;
  }
  std::exception_ptr error = std::exchange(FPendingError, nullptr);
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (...) {
    if (Application) Application->HandleException(Grid);
  }
}

void TGridOleDragState::SetTarget(bool on) {
  if (!on) {
    if (Registered && IsWindow(RegisteredWindow)) RevokeDragDrop(RegisteredWindow);
    Registered = false;
    return;
  }
  if (Registered) return;
  if (!Target) Target = new TGridDropTarget(Grid);
  // A grid without a window to register (no parent yet) is simply left without drops.
  HWND window = nullptr;
  try {
    window = Grid->Handle();
  } catch (const Exception&) {
    window = nullptr;
  }
  // Making the window may have registered the target already: the new window takes it.
  if (Registered && RegisteredWindow == window) return;
  Registered = window && RegisterDragDrop(window, Target) == S_OK;
  RegisteredWindow = Registered ? window : nullptr;
}

void TZozIvozedOrer::SetOleDropTarget(bool value) {
  if (IsDesigningGrid()) return;
  if (!FOleDrag) FOleDrag.reset(new TGridOleDragState(this));
  FOleDrag->SetTarget(value);
}

// A drop target is registered for one window. When the grid's window is made again (a new
// scroll-bar style, a new parent), the new window takes the registration, whichever of the old
// window's end and the new one's start comes first.
void TZozIvozedOrer::OleDropTargetFollowsWindow() {
  if (!FOleDrag || !FDragDropSettings->OleDropTarget() || IsDesigningGrid()) return;
  if (FOleDrag->Registered && FOleDrag->RegisteredWindow == Handle()) return;
  if (FOleDrag->Registered) RevokeDragDrop(FOleDrag->RegisteredWindow);
  FOleDrag->Registered = false;
  FOleDrag->SetTarget(true);
}

bool TZozIvozedOrer::OleDropTargetRegistered() const { return FOleDrag && FOleDrag->Registered; }

void TZozIvozedOrer::OleDragTimerTick() {
  if (FOleDrag) ++FOleDrag->ScrollCounter;
}

void TZozIvozedOrer::ScreenPosToCell(TPoint screen, int& ACol, int& ARow) {
  const TPoint client = ScreenToClient(screen);
  MouseToCell(client.X, client.Y, ACol, ARow);
  if (ACol < 0 || ARow < 0) ACol = ARow = -1;
}

THeaderDragButton* TZozIvozedOrer::HeaderDragButton() {
  if (!FHeaderDragButton) FHeaderDragButton = new THeaderDragButton(this, this);
  return FHeaderDragButton;
}

// --- Starting a drag -----------------------------------------------------------------------------

// A drag of this grid's cells or a header move begins or ends.
void TZozIvozedOrer::DoDragBegin() {
  if (OnDragBeginNotify) OnDragBeginNotify(this);
}
void TZozIvozedOrer::DoDragEnd() {
  if (OnDragEndNotify) OnDragEndNotify(this);
}

bool TZozIvozedOrer::StartOleDrag(TPoint pressPoint, TPoint point) {
  TDragDropSettings* settings = FDragDropSettings.get();
  if (!settings->OleDropSource() || !KeyIsDown(VK_LBUTTON)) return false;
  if (std::abs(point.X - pressPoint.X) <= 3 && std::abs(point.Y - pressPoint.Y) <= 3) return false;
  int col = -1, row = -1, pressCol = -1, pressRow = -1;
  MouseToCell(point.X, point.Y, col, row);
  MouseToCell(pressPoint.X, pressPoint.Y, pressCol, pressRow);
  if (col < 0 || row < 0 || pressCol < 0 || pressRow < 0) return false;

  const int realCol = GetRealCol(pressCol);
  const bool fixedRow = pressRow < FixedRows();
  // A normal row's cells do not go when only columns are dragged; the handler hears the drag
  // all the same and has the last word.
  bool allow = !(settings->OleColumnsOnly() && !fixedRow);
  if (OnOleDrag) OnOleDrag(this, pressRow, realCol, GetCellText(realCol, pressRow), allow);
  // Refused, the drag selects instead: the moves stretch the selection as a plain press's do.
  if (!allow) {
    if (GridState() == gsNormal) SetGridState(gsSelecting);
    return true;
  }
  if (!FOleDrag) FOleDrag.reset(new TGridOleDragState(this));
  FOleDrag->RunDrag(pressCol, pressRow, realCol, fixedRow && settings->OleColumnDragDrop());
  return true;
}

void TGridOleDragState::RunDrag(int col, int row, int realCol, bool columnDrag) {
  TZozIvozedOrer* grid = Grid;
  TDragDropSettings* settings = grid->DragDropSettings();
  TDragRef<TGridDropSource> source(new TGridDropSource(grid));
  if (grid->OnOleDragStart) grid->OnOleDragStart(grid, row, realCol);
  grid->DoDragBegin();
  Dragging = true;
  // The drag's windows go however the drag ends; the program hears of the end when it ends
  // normally, and an error of its handler goes on to the caller.
  struct TEnd : private TExitGuard {
    explicit TEnd(TGridOleDragState* state) : State(state) {}
    ~TEnd() noexcept(false) { State->EndDrag(!Unwinding()); }
    TGridOleDragState* State;
  } end(this);

  if (settings->ShowCells()) ShowDragImage(columnDrag, col);
  DWORD effect = DROPEFFECT_NONE;
  if (columnDrag) {
    if (!settings->ShowCells()) ShowHeaderButton(col, realCol);
    HRESULT answer = asgdd::StartColumnDrag(source.Get(), realCol, OleDragCopyOrMove, effect);
    if (answer != DRAGDROP_S_CANCEL && grid->OnOleDragStop)
      grid->OnOleDragStop(grid, static_cast<int>(effect));
    return;
  }
  const TGridRect selection = grid->GetSelection();
  grid->FOleDragRect = selection;
  std::unique_ptr<TMemoryStream> stream;
  if (grid->AllowFmtClipboard()) {
    stream = std::make_unique<TMemoryStream>();
    grid->SaveCellsToStream(stream.get(), selection.Left, selection.Top, selection.Right,
                            selection.Bottom);
  }
  HRESULT answer = asgdd::StartTextDrag(source.Get(), DragText(), grid->GetGridCell(realCol, row),
                                        stream.get(), OleDragCopyOrMove, effect);
  if (answer == DRAGDROP_S_CANCEL) return;
  if (effect == DROPEFFECT_MOVE && !settings->OleCopyAlways()) RemoveDragged();
  if (grid->OnOleDragStop) grid->OnOleDragStop(grid, static_cast<int>(effect));
}

void TGridOleDragState::EndDrag(bool notify) {
  Dragging = false;
  delete Grid->FDragImageForm;
  Grid->FDragImageForm = nullptr;
  OleDragHidePopup(Grid->FHeaderDragButton);
  HideArrows();
  if (notify) Grid->DoDragEnd();
}

// The selection as tab-separated lines: whole rows with row selection and OleEntireRows; with
// disjunct row selection the selected rows only.
String TGridOleDragState::DragText() {
  TZozIvozedOrer* grid = Grid;
  TGridRect cells = grid->GetSelection();
  if (grid->Options().Contains(goRowSelect) && grid->DragDropSettings()->OleEntireRows()) {
    cells.Left = 0;
    cells.Right = grid->ColCount() - 1;
  }
  const bool disjunct = grid->MouseActions()->DisjunctRowSelect();
  int first = cells.Top, last = cells.Bottom;
  if (disjunct) {
    first = grid->FixedRows();
    last = grid->RowCount() - 1;
  }
  String text;
  bool anyRow = false;
  for (int r = first; r <= last; ++r) {
    if (disjunct && !grid->GetRowSelect(grid->FlagRowOf(TDisplRow(r)))) continue;
    if (anyRow) text += u"\r\n";
    anyRow = true;
    for (int c = cells.Left; c <= cells.Right; ++c) {
      String value = grid->GetCellText(grid->GetRealCol(c), r);
      if (value.find(u"{\\") != String::npos)
        value = ReadRtf(StringToAnsi(value), TRichCharFormat()).PlainText();
      text += value;
      if (c != cells.Right) text += u'\t';
    }
  }
  return text;
}

void TGridOleDragState::ShowDragImage(bool columnDrag, int col) {
  TZozIvozedOrer* grid = Grid;
  const int lastCol = std::min(grid->ColCount() - 1, grid->LeftCol() + grid->VisibleColCount());
  const int lastRow = std::min(grid->RowCount() - 1, grid->TopRow() + grid->VisibleRowCount());
  TGridRect range;
  if (columnDrag) {
    range = {col, 0, col, lastRow};
  } else {
    const TGridRect sel = grid->GetSelection();
    range = {std::max(sel.Left, grid->LeftCol()), std::max(sel.Top, grid->TopRow()),
             std::min(sel.Right, lastCol), std::min(sel.Bottom, lastRow)};
    // Fixed cells in the selection are shown where they stand.
    if (sel.Left < grid->FixedCols()) range.Left = sel.Left;
    if (sel.Top < grid->FixedRows()) range.Top = sel.Top;
  }
  if (range.Left > range.Right || range.Top > range.Bottom) return;
  TNoActiveForm* form = grid->CreateDragImageForm(range.Left, range.Top, range.Right, range.Bottom);
  grid->FDragImageForm = form;
  TPoint cursor;
  GetCursorPos(&cursor);
  MoveDragImageBesidePointer(grid, form, cursor);
}

void TGridOleDragState::ShowHeaderButton(int col, int realCol) {
  TZozIvozedOrer* grid = Grid;
  THeaderDragButton* button = grid->HeaderDragButton();
  button->SetCaption(grid->GetGridCell(realCol, 0));
  TPoint cursor;
  GetCursorPos(&cursor);
  const int height = grid->RowHeights(0);
  OleDragShowPopup(button, cursor.X, cursor.Y - height, grid->ColWidths(col), height);
}

// A move takes the dragged cells away: the rows with OleRemoveRows and row selection, else the
// texts. The drag rectangle already follows rows a drop into this grid inserted above it.
void TGridOleDragState::RemoveDragged() {
  TZozIvozedOrer* grid = Grid;
  const TGridRect rect = grid->FOleDragRect;
  const bool disjunct = grid->MouseActions()->DisjunctRowSelect();
  if (grid->DragDropSettings()->OleRemoveRows() && grid->Options().Contains(goRowSelect)) {
    if (disjunct) {
      grid->RemoveSelectedRows();
    } else {
      const int top = std::max(rect.Top, grid->FixedRows());
      const int bottom = std::min(rect.Bottom, grid->RowCount() - 1);
      if (top <= bottom) grid->RemoveRows(top, bottom - top + 1);
    }
  } else if (disjunct) {
    grid->ClearSelectedCells();
  } else {
    const bool byDisplay = grid->ClearByDisplayColumns;
    grid->ClearByDisplayColumns = true;
    grid->ClearRect(rect.Left, rect.Top, rect.Right, std::min(rect.Bottom, grid->RowCount() - 1));
    grid->ClearByDisplayColumns = byDisplay;
  }
}

void TGridDropSource::FeedbackEffect(DWORD effect) {
  if (effect == DROPEFFECT_MOVE || effect == DROPEFFECT_COPY) LastEffect = effect;
}

void TGridDropSource::QueryContinue() {
  TPoint cursor;
  GetCursorPos(&cursor);
  if (Grid->DragDropSettings()->ShowCells()) {
    MoveDragImageBesidePointer(Grid, Grid->DragImageForm(), cursor);
  } else if (THeaderDragButton* button = Grid->HeaderDragButton();
             button->HandleAllocated() && IsWindowVisible(button->Handle())) {
    OleDragShowPopup(button, cursor.X, cursor.Y - button->Height(), button->Width(),
                     button->Height());
  }
}

void TGridDropSource::DragFinished() {
  if (!Grid->DragDropSettings()->ShowCells()) return;
  delete Grid->FDragImageForm;
  Grid->FDragImageForm = nullptr;
}

// --- Dragging over the grid ----------------------------------------------------------------------

HRESULT TGridDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) {
  if (Grid) {
    TDragDropSettings* settings = Grid->DragDropSettings();
    AcceptText = settings->OleAcceptText();
    AcceptFiles = settings->OleAcceptFiles();
    AcceptURLs = settings->OleAcceptURLs();
    AcceptColumns = settings->OleColumnDragDrop() || settings->OleColumnReorder();
  }
  HRESULT answer = TASGDropTarget::DragEnter(data, keyState, pt, effect);
  // The point a drag comes in at counts as much as the ones it moves to.
  if (Ok && effect && *effect != DROPEFFECT_NONE) {
    bool allow = true;
    DragMouseMove(pt, allow, Formats);
    if (!allow) *effect = DROPEFFECT_NONE;
  }
  return answer;
}

void TGridDropTarget::DragMouseMove(TPoint pt, bool& allow, asgdd::TDragFormats formats) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DragOver(pt, allow, formats);
}

void TGridDropTarget::DragMouseLeave() {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->HideArrows();
}

void TGridOleDragState::DropCell(TPoint screen, bool column, int& col, int& row, bool& append) {
  TZozIvozedOrer* grid = Grid;
  append = false;
  grid->ScreenPosToCell(screen, col, row);
  // The footer rows take no drop: a point on them is below the last record.
  const int lastRecord = grid->RowCount() - 1 - grid->FooterRowsAtBottom();
  const bool onFooter = !column && row > lastRecord;
  if (col >= 0 && row >= 0 && !onFooter) return;
  col = row = -1;
  const TPoint client = grid->ScreenToClient(screen);
  if (client.X < 0 || client.Y < 0 || client.X >= grid->ClientWidth() ||
      client.Y >= grid->ClientHeight())
    return;
  if (column) {
    // Right of the last column: the place after it, in the header.
    const TRect last = grid->CellRect(grid->ColCount() - 1, 0);
    if (last.Right > last.Left && client.X >= last.Right) {
      col = grid->ColCount();
      row = 0;
    }
    return;
  }
  TDragDropSettings* settings = grid->DragDropSettings();
  if (!settings->OleEntireRows() || !settings->OleAppendRows() || lastRecord < 0) return;
  const TRect last = grid->CellRect(grid->FixedCols(), lastRecord);
  if (last.Bottom > last.Top && client.Y >= last.Bottom) {
    col = grid->FixedCols();
    row = lastRecord;
    append = true;
  }
}

void TGridOleDragState::DragOver(TPoint screen, bool& allow, asgdd::TDragFormats formats) {
  TZozIvozedOrer* grid = Grid;
  const bool column = (formats & asgdd::dfColumn) != 0;
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, column, col, row, append);
  const bool valid = col >= 0 && row >= 0;
  bool possible = valid;
  if (!column && valid) ScrollView(grid->ScreenToClient(screen), col, row);
  if (!column && valid && row < grid->FixedRows() &&
      !(grid->RowCount() == 1 && grid->FixedRowAlways()))
    possible = false;
  if (column && valid && (row >= grid->FixedRows() || col < grid->FixedCols())) possible = false;
  if (formats & (asgdd::dfFiles | asgdd::dfCells)) possible = true;
  if (grid->OnOleDragOver) grid->OnOleDragOver(grid, row, col, possible);
  possible = possible && (valid || (formats & asgdd::dfFiles));
  allow = allow && possible;
  Feedback(column, col, row, append, possible && valid);
}

void TGridOleDragState::ScrollView(TPoint client, int col, int row) {
  TZozIvozedOrer* grid = Grid;
  const int top = grid->TopRow();
  if ((row == 0 && top > grid->FixedRows()) ||
      (grid->FixedRows() == 0 && client.Y < 8 && top > 0))
    grid->SetTopRow(top - 1);
  else if (row == top + grid->VisibleRowCount() && top + 1 < grid->RowCount())
    grid->SetTopRow(top + 1);
  // Sideways at most every other check: the grid's timer ticks count as checks as well
  // (OleDragTimerTick), so that the timer paces the scrolling.
  if (ScrollCounter++ % 2 != 0) return;
  const int left = grid->LeftCol();
  if (col == 0 && left > grid->FixedCols())
    grid->SetLeftCol(left - 1);
  else if (col == left + grid->VisibleColCount() && left + 1 < grid->ColCount())
    grid->SetLeftCol(left + 1);
}

void TGridOleDragState::Feedback(bool column, int col, int row, bool append, bool show) {
  TZozIvozedOrer* grid = Grid;
  if (!show || grid->ComponentState().Contains(csDesigning)) {
    HideArrows();
    return;
  }
  if (column) {
    OleDragHidePopup(grid->ArrowWindow(2));
    const TRect cell = col < grid->ColCount() ? grid->CellRect(col, row)
                                              : grid->CellRect(grid->ColCount() - 1, row);
    const int edge = col < grid->ColCount() ? cell.Left : cell.Right;
    const TPoint top = grid->ClientToScreen({edge, cell.Top});
    const TPoint bottom = grid->ClientToScreen({edge, cell.Bottom});
    OleDragShowPopup(grid->ArrowWindow(1), top.X - 5, top.Y - 8, 11, 11);
    OleDragShowPopup(grid->ArrowWindow(0), bottom.X - 5, bottom.Y, 11, 11);
    return;
  }
  OleDragHidePopup(grid->ArrowWindow(0));
  OleDragHidePopup(grid->ArrowWindow(1));
  if (row == 0 && grid->FixedRowAlways()) row = 1;
  if (grid->DragDropSettings()->OleEntireRows()) col = grid->FixedCols();
  const TRect cell = grid->CellRect(col, std::min(row, grid->RowCount() - 1));
  const TPoint at = grid->ClientToScreen({cell.Left, append ? cell.Bottom : cell.Top});
  OleDragShowPopup(grid->ArrowWindow(2), at.X - 10, at.Y - 5, 11, 11);
}

void TGridOleDragState::HideArrows() {
  for (int direction = 0; direction < 4; ++direction)
    OleDragHidePopup(Grid->ArrowWindow(direction));
  OleDragHidePopup(Grid->FHeaderDragButton);
}

// --- Drops ---------------------------------------------------------------------------------------

void TGridDropTarget::DropText(TPoint pt, const String& text) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropText(pt, text);
}
void TGridDropTarget::DropCells(TPoint pt, std::unique_ptr<TMemoryStream> stream) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropCells(pt, stream.get());
}
void TGridDropTarget::DropColumn(TPoint pt, int column) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropColumn(pt, column);
}
void TGridDropTarget::DropRTF(TPoint pt, const String& rtf) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropCellText(pt, rtf, false);
}
void TGridDropTarget::DropURL(TPoint pt, const String& url) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropCellText(pt, url, true);
}
void TGridDropTarget::DropFiles(TPoint pt, TStringList* files) {
  if (Grid && Grid->FOleDrag) Grid->FOleDrag->DropFiles(pt, files);
}

void TGridOleDragState::DropText(TPoint screen, const String& text) {
  TZozIvozedOrer* grid = Grid;
  TDragDropSettings* settings = grid->DragDropSettings();
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, false, col, row, append);
  HideArrows();
  if (col < 0 || row < 0) return;
  int fields = 0, breaks = 0;
  grid->MeasureTextBlock(text, fields, breaks);
  const bool rowSelect = grid->Options().Contains(goRowSelect);
  if (rowSelect) col = settings->OleEntireRows() ? 0 : grid->FixedCols();
  bool allow = true;
  if (grid->OnOleDrop) grid->OnOleDrop(grid, row, col, text, allow);
  if (!allow) return;
  Guarded([&] {
    if (row == 0 && grid->RowCount() == 1 && grid->FixedRowAlways()) row = 1;
    if (settings->OleInsertRows()) {
      if (append) {
        // After the last record, above the footer rows.
        grid->InsertRows(row + 1, breaks + 1, true);
        ++row;
      } else {
        // Rows inserted at or above the rows this grid is dragging push them down: the move's
        // removal must find them there. Without an insertion nothing moves, and shifting the
        // rectangle would remove rows that were never dragged.
        if (Dragging && settings->OleRemoveRows() && grid->FOleDragRect.Top >= row) {
          grid->FOleDragRect.Top += breaks + 1;
          grid->FOleDragRect.Bottom += breaks + 1;
        }
        const int top = grid->TopRow();
        grid->InsertRows(row, breaks + 1, true);
        const int newTop = top > grid->FixedRows() ? top + 1 : top;
        if (newTop < grid->RowCount()) grid->SetTopRow(newTop);
      }
    }
    int rows = 0, lastFields = 0;
    grid->PasteTextAt(col, row, text, rows, lastFields);
    col = std::max(col, grid->FixedCols());
    const int right = rowSelect ? col + fields - grid->FixedCols() : col + fields - 1;
    TGridRect selection{col, row, std::clamp(right, col, grid->ColCount() - 1),
                        std::clamp(row + breaks, row, grid->RowCount() - 1)};
    if (selection.Left < grid->ColCount() && selection.Top < grid->RowCount()) {
      grid->SetSelection(selection);
      if (grid->OnOleDropped) grid->OnOleDropped(grid, selection);
    }
  });
}

void TGridOleDragState::DropCells(TPoint screen, TMemoryStream* stream) {
  TZozIvozedOrer* grid = Grid;
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, false, col, row, append);
  HideArrows();
  if (col < 0 || row < 0) return;
  Guarded([&] {
    grid->LoadCellsFromStream(stream, col, row);
    if (grid->OnOleDropped) grid->OnOleDropped(grid, grid->GetSelection());
  });
}

void TGridOleDragState::DropCellText(TPoint screen, const String& text, bool url) {
  TZozIvozedOrer* grid = Grid;
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, false, col, row, append);
  HideArrows();
  if (col < 0 || row < 0) return;
  bool allow = true;
  if (url && grid->OnOleDropURL) grid->OnOleDropURL(grid, row, col, text, allow);
  if (!url && grid->OnOleDrop) grid->OnOleDrop(grid, row, col, text, allow);
  // A link is kept as the cell's text; nothing opens it.
  if (allow) Guarded([&] { grid->SetCellText(grid->GetRealCol(col), row, text); });
}

void TGridOleDragState::DropFiles(TPoint screen, TStringList* files) {
  TZozIvozedOrer* grid = Grid;
  HideArrows();
  if (files->Count() != 1) return;
  const String name = files->Strings(0);
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, false, col, row, append);
  bool allow = true;
  if (grid->OnOleDropFile) grid->OnOleDropFile(grid, row, col, name, allow);
  if (!allow) return;
  // The kind goes by the extension alone: "a.csv.bak" is no CSV file, and a workbook's
  // extension may carry a letter more (".xlsx").
  const String extension = UpperCase(OleDragFileExtension(name));
  const bool csv = extension == u".CSV";
  const bool workbook = extension.compare(0, 4, u".XLS") == 0;
  if ((!csv && !workbook) || !OleDragIsRegularFile(name)) return;
  if (grid->OnOleDrop) grid->OnOleDrop(grid, -1, -1, name, allow);
  if (!allow) return;
  Guarded([&] {
    if (csv)
      grid->ImportCSV(name, 0);
    else
      grid->ImportWorkbook(name);
  });
}

void TGridOleDragState::DropColumn(TPoint screen, int column) {
  TZozIvozedOrer* grid = Grid;
  HideArrows();
  int col = -1, row = -1;
  bool append = false;
  DropCell(screen, true, col, row, append);
  if (col < 0 || row < 0) return;
  if (grid->DragDropSettings()->OleColumnReorder()) {
    col = std::min(col, grid->ColCount() - 1);
    const int from = grid->DisplColIndex(column);
    if (from != col && from >= grid->FixedCols() && from < grid->ColCount() &&
        col >= grid->FixedCols()) {
      const bool enhanced = grid->EnhRowColMove();
      grid->SetEnhRowColMove(true);
      Guarded([&] { grid->MoveColumn(from, col); });
      grid->SetEnhRowColMove(enhanced);
    }
  }
  if (grid->OnOleDropCol) grid->OnOleDropCol(grid, row, column, col);
}

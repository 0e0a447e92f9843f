// TAdvDBLookupComboBox: the drop-down form with its grid: building and placing it, the grid's
// keys, mouse and selection, sorting by a title click, stretching a column, drawing the cells and
// closing with the choice (or without it, on Esc).
#include <algorithm>

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownColumnSizing.h"
#include "controls/edit/AdvDBLookupComboBox.h"
#include "controls/edit/AdvDBLookupComboBox_Links.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/PopupPlacement.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

using namespace AdvDBLookupComboBox;
using AdvMultiColumnDropDown::AlignmentDrawFlag;
using AdvMultiColumnDropDown::ColumnsWidth;
using AdvMultiColumnDropDown::HiddenRowsBarWidth;

namespace {

// A list cut to the room beside the combo keeps at least its title row and two entries.
constexpr int kLookupMinDropHeight = 60;

// A title cell shows the column's title, or its list field's name without one.
String LookupTitleText(const TDBColumnItem* item) {
  return item->Title().empty() ? item->ListField() : item->Title();
}

}  // namespace

// --- TDropForm -----------------------------------------------------------------------------------

TDropForm::TDropForm(TAdvDBLookupComboBox* combo) : TForm(combo), FCombo(combo) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
}

TDropForm::~TDropForm() {
  Destroying();
  if (FCombo && FCombo->FDropForm == this) FCombo->DropFormGone();
}

void TDropForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // A tool window on top of the form that holds the combo; sizeable only at its right and
  // bottom edges.
  params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (FSizeable) params.Style = WS_POPUP | WS_BORDER | WS_THICKFRAME;
  if (FCombo) {
    if (TCustomForm* form = GetParentForm(FCombo)) params.WndParent = form->Handle();
  }
}

void TDropForm::Resize() {
  TForm::Resize();
  if (FCombo) FCombo->DropFormResized();
}

void TDropForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ACTIVATE:
      TForm::Dispatch(message);
      // Another window took the activation: the drop-down closes with the choice made so far;
      // under a box that came over the form (it disabled the form first) with none, as Esc.
      if (LOWORD(message.WParam) == WA_INACTIVE && Visible() && Ready && FCombo &&
          FCombo->DroppedDown()) {
        TCustomForm* form = GetParentForm(FCombo);
        if (form && form->HandleAllocated() && !IsWindowEnabled(form->Handle()))
          FCombo->CancelLookupDropDown();
        else
          FCombo->CloseFromOutside();
      }
      return;
    case WM_NCHITTEST: {
      TForm::Dispatch(message);
      if (!FSizeable || !Visible() || !Ready) return;
      // Only the right and bottom edges size it: the left and top ones stay where the combo is.
      const TPoint p = LParamToPoint(message.LParam);
      const TRect r = BoundsRect();
      if (p.X - r.Left < 5 || p.Y - r.Top < 5) {
        switch (message.Result) {
          case HTLEFT:
          case HTTOP:
          case HTTOPLEFT:
          case HTTOPRIGHT:
          case HTBOTTOMLEFT:
            message.Result = HTNOWHERE;
            break;
          default:
            break;
        }
      }
      return;
    }
    default:
      TForm::Dispatch(message);
  }
}

// --- TInplaceStringGrid --------------------------------------------------------------------------

TInplaceStringGrid::TInplaceStringGrid(TComponent* owner, TAdvDBLookupComboBox* combo)
    : TStringGrid(owner), FCombo(combo) {}

void TInplaceStringGrid::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      return;
    case WM_KILLFOCUS:
      TStringGrid::Dispatch(message);
      // Losing the focus while shown closes the drop-down.
      if (Visible() && FCombo && FCombo->DroppedDown()) FCombo->CloseLookupDropDown();
      return;
    default:
      TStringGrid::Dispatch(message);
  }
}

void TInplaceStringGrid::KeyDown(WORD& key, TShiftState shift) {
  if (FCombo) FCombo->GridKeyDown(key, shift);
  if (key != 0) TStringGrid::KeyDown(key, shift);
}

void TInplaceStringGrid::Resize() {
  TStringGrid::Resize();
  if (FCombo && FCombo->DroppedDown()) {
    FCombo->FitScrollBars();
    FCombo->StretchDropColumn();
  }
}

// --- Showing -------------------------------------------------------------------------------------

void TAdvDBLookupComboBox::ShowLookupDropDown(bool focusGrid) {
  FChosen = false;
  FDropIndex = FItemIndex;
  FRefused = false;
  FHoverRow = -1;
  if (!FClosed || FColumns->Count() == 0 || !ListActive() || FRows.empty()) return;
  TField* field = DataFieldOf();
  FDropKey = field ? field->Value() : Variant::Null();
  FKeyWrittenOpen = false;
  if (OnDropDown) OnDropDown(this);
  const TDropDirection direction = DropDirection;
  FBusy = true;

  const TPoint origin = ClientOrigin();

  FDropForm = TCustomForm::Create<TDropForm>(this);
  FDropForm->SetSizeable(DropSizeable);
  FDropForm->Font()->Assign(Font());
  FDropForm->SetBounds(origin.X, origin.Y, DropWidth > 0 ? DropWidth : Width(), DropHeight);

  FGrid = new TInplaceStringGrid(FDropForm, this);
  FGrid->SetParent(FDropForm);
  FGrid->SetAlign(alClient);
  TGridOptions options{goFixedVertLine,     goFixedHorzLine, goVertLine, goHorzLine,
                       goDrawFocusSelected, goTabs,          goRowSelect};
  if (GridColumnSize) options << goColSizing;
  FGrid->SetOptions(options);
  FGrid->SetColor(DropColor);
  FGrid->SetFixedCols(0);
  FGrid->SetDefaultDrawing(false);
  // A grid of an earlier showing, freed later, no longer speaks for the combo.
  TInplaceStringGrid* grid = FGrid;
  FGrid->OnDrawCell = [this, grid](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    if (grid == FGrid) GridDrawCell(col, row, rect, state);
  };
  FGrid->OnMouseDown = [this, grid](TObject*, TMouseButton button, TShiftState shift, int x,
                                    int y) {
    if (grid == FGrid) GridMouseDown(button, shift, x, y);
  };
  FGrid->OnMouseMove = [this, grid](TObject*, TShiftState shift, int x, int y) {
    if (grid == FGrid) GridMouseMove(shift, x, y);
  };
  FGrid->OnKeyPress = [this, grid](TObject*, char16_t& key) {
    if (grid == FGrid) GridKeyPress(key);
  };
  FGrid->OnSelectCell = [this, grid](TObject*, int col, int row, bool& canSelect) {
    if (grid == FGrid) GridSelectCell(col, row, canSelect);
  };
  FSearchText.clear();
  BuildDropGrid();

  // Under the combo, or above it, inside the work area of the combo's monitor: a list too tall
  // for either side is cut to the larger one and scrolls, so it never runs off the screen.
  PopupPlacement::TPopupRequest request;
  request.Control = Bounds(origin.X, origin.Y, Width(), Height());
  request.Size = {FDropForm->Width(), DropHeight};
  request.WorkArea = PopupPlacement::WorkAreaNear(origin);
  request.AboveFirst = DropDirection == TDropDirection::ddUp;
  request.MinHeight = kLookupMinDropHeight;
  // Crossing the screen's right edge, the list ends under the combo's right edge.
  request.RightAlign = origin.X + ClientWidth() - 2;
  PopupPlacement::TPopupPlace place = PopupPlacement::PlacePopup(request);
  FDropForm->SetBoundsRect(place.Bounds);
  FDropForm->Show();
  if (DropWidth == 0) {
    // The columns with their lines inside the form's frame, and the sizing frame when it has one;
    // the wider list is placed again.
    request.Size.cx =
        DropColumnsSpan() + 4 + HiddenRowsBarWidth(FGrid) + (DropSizeable ? 8 : 0);
    place.Bounds = PopupPlacement::PlacePopup(request).Bounds;
    FDropForm->SetBoundsRect(place.Bounds);
  }
  if (FDropForm->HandleAllocated())
    SetWindowPos(FDropForm->Handle(), HWND_TOPMOST, place.Bounds.Left, place.Bounds.Top,
                 place.Bounds.Width(), place.Bounds.Height(), SWP_NOACTIVATE);
  FitScrollBars();
  if (focusGrid && FGrid->CanFocus()) FGrid->SetFocus();
  FClosed = false;
  if ((DropWidth > 0 || DropSizeable) && DropStretchColumn >= 0 &&
      DropStretchColumn < FColumns->Count())
    StretchDropColumn();
  DropDirection = direction;

  // The current row is highlighted, or the first when none is; highlighting chooses nothing.
  const int current = std::max(FItemIndex, 0);
  FGrid->SetRow(std::min(current + TitleOffset(), FGrid->RowCount() - 1));
  FBusy = false;
  TDataSet* list = FListLink->DataSet();
  if (!FListBookmark.empty() && list->BookmarkValid(FListBookmark))
    list->GotoBookmark(FListBookmark);
  FDropForm->Ready = true;
}

void TAdvDBLookupComboBox::BuildDropGrid() {
  if (FSortColumnIndex >= FColumns->Count()) FSortColumnIndex = 0;
  SortLookupList(FSortColumnIndex);
  const int offset = TitleOffset();
  FGrid->SetColCount(FColumns->Count());
  FGrid->SetRowCount(RowCount() + offset);
  FGrid->Canvas()->Font()->Assign(FDropFont.get());
  int titleHeight = GridHeaderHeight;
  int measuredTitle = 0;
  for (int c = 0; c < FColumns->Count(); ++c) {
    TDBColumnItem* item = FColumns->Items(c);
    if (offset) FGrid->SetCells(c, 0, item->ListField());
    int widest = 0;
    TCanvas* canvas = FGrid->Canvas();
    if (item->AutoSize) canvas->Font()->Assign(item->Font());
    for (int r = 0; r < RowCount(); ++r) {
      const String entry = FRows[static_cast<size_t>(r)]->TextOf(c);
      FGrid->SetCells(c, r + offset, entry);
      if (item->AutoSize) widest = std::max(widest, canvas->TextWidth(entry));
    }
    FGrid->SetColWidths(c, item->AutoSize ? widest + 4 : item->Width());
    if (GridHeaderAutoSize) {
      canvas->Font()->Assign(item->TitleFont());
      const TSize size = canvas->TextExtent(LookupTitleText(item));
      measuredTitle =
          std::max(measuredTitle,
                   item->TitleOrientation == TTitleOrientation::toVertical ? size.cx : size.cy);
    }
  }
  if (GridHeaderAutoSize) titleHeight = measuredTitle + 4;
  FGrid->SetFixedRows(offset && FGrid->RowCount() >= 2 ? 1 : 0);
  FGrid->Font()->Assign(FDropFont.get());
  FGrid->SetTabStop(true);
  FGrid->SetGridLineWidth(GridLines ? 1 : 0);
  FGrid->SetDefaultRowHeight(GridRowHeight);
  if (offset) FGrid->SetRowHeights(0, titleHeight);
}

// Fills the grid's data rows again after the rows were re-sorted.
void TAdvDBLookupComboBox::FillDropGrid() {
  if (!FGrid) return;
  const int offset = TitleOffset();
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < FColumns->Count() && c < FGrid->ColCount(); ++c)
      FGrid->SetCells(c, r + offset, FRows[static_cast<size_t>(r)]->TextOf(c));
}

void TAdvDBLookupComboBox::RefillOpenDropGrid(const String& highlightedKey) {
  if (FRows.empty()) {
    // Nobody is left to choose: the list closes and takes nothing.
    CancelLookupDropDown();
    return;
  }
  const int offset = TitleOffset();
  const bool wasBusy = FBusy;
  FBusy = true;
  FGrid->SetRowCount(RowCount() + offset);
  FillDropGrid();
  const int highlighted = IndexOfKey(highlightedKey);
  FGrid->SetRow(std::max(highlighted, 0) + offset);
  FBusy = wasBusy;
  // The index the list opened on named a row of the old rows.
  TField* field = DataFieldOf();
  FDropIndex = field && !field->IsNull() ? IndexOfKey(field->DisplayText()) : -1;
  FitScrollBars();
  FGrid->Invalidate();
}

void TAdvDBLookupComboBox::FitScrollBars() {
  if (!FGrid) return;
  // A bar only where something is hidden: the rows below, or the columns beyond the right edge.
  const int frame = 2 * GetSystemMetrics(SM_CXEDGE);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const bool vertical = FGrid->GridHeight() > FGrid->Height() - frame;
  const bool horizontal = DropColumnsSpan() > FGrid->Width() - frame - (vertical ? bar : 0) &&
                          !(DropStretchColumn >= 0 && DropStretchColumn < FGrid->ColCount());
  const TScrollStyle style = vertical && horizontal ? ssBoth
                             : vertical             ? ssVertical
                             : horizontal           ? ssHorizontal
                                                    : ssNone;
  if (FGrid->ScrollBars() != style) FGrid->SetScrollBars(style);
}

void TAdvDBLookupComboBox::StretchDropColumn() {
  if (!FGrid || DropStretchColumn < 0 || DropStretchColumn >= FGrid->ColCount() ||
      DropStretchColumn >= FColumns->Count() || !(DropWidth > 0 || DropSizeable))
    return;
  const int d = FGrid->ClientWidth() - DropColumnsSpan();
  const int width = FGrid->ColWidths(DropStretchColumn);
  TDBColumnItem* item = FColumns->Items(DropStretchColumn);
  if (d > 0) {
    FGrid->SetColWidths(DropStretchColumn, width + d);
  } else if (d < 0 && width > item->Width() && !item->AutoSize) {
    FGrid->SetColWidths(DropStretchColumn, std::max(width + d, item->Width()));
  }
}

int TAdvDBLookupComboBox::DropColumnsSpan() const {
  return FGrid ? ColumnsWidth(FGrid) + FGrid->ColCount() : 0;
}

void TAdvDBLookupComboBox::DropFormResized() {
  if (!FDropForm || !FDropForm->Ready || !DropSizeable) return;
  DropWidth = FDropForm->Width();
  DropHeight = FDropForm->Height();
}

void TAdvDBLookupComboBox::DropFormGone() {
  FDropForm = nullptr;
  FGrid = nullptr;
  FClosed = true;
}

// --- Closing -------------------------------------------------------------------------------------

void TAdvDBLookupComboBox::CloseFromOutside() {
  TPoint cursor{};
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  FButtonNote = p.X >= Width() - 16 && p.X < Width() && p.Y >= 0 && p.Y < Height();
  CloseLookupDropDown();
}

void TAdvDBLookupComboBox::CloseLookupDropDown() {
  if (FClosed) return;
  // Closed from here on: a message box or a focus change meanwhile does not close again.
  FClosed = true;
  DoCloseUp();
  FSuppressChange = true;
  const bool gridHadFocus = FGrid && FGrid->Focused();
  const bool changed =
      FChosen || (FGridSelected && FDropForm && FDropForm->Ready) || FItemIndex != FDropIndex;
  if (changed) {
    FChosen = true;
    UpdateLookupData();
  } else {
    FChosen = false;
    FDropIndex = FItemIndex;
  }
  // The form frees itself later; from now on it and its grid are no longer the combo's.
  TDropForm* form = FDropForm;
  TInplaceStringGrid* grid = FGrid;
  FDropForm = nullptr;
  FGrid = nullptr;
  if (grid) grid->FCombo = nullptr;
  if (form) {
    form->FCombo = nullptr;
    form->Ready = false;
    form->Hide();
    form->Release();
  }
  DoClosed();
  FSuppressChange = false;
  // Whatever was or was not written, the text is the field's.
  SyncFromDataField();
  FGridSelected = false;
  if (gridHadFocus && CanFocus()) SetFocus();
  DoChange();
}

// --- The grid's input ----------------------------------------------------------------------------

void TAdvDBLookupComboBox::TakeHighlightedRow() {
  // The highlighted row is the choice: the first one when the field named none.
  if (FGrid) {
    const int row = FGrid->Row() - TitleOffset();
    if (row >= 0 && row < RowCount()) FItemIndex = row;
  }
  FChosen = true;
  CloseLookupDropDown();
}

void TAdvDBLookupComboBox::EscapeLookupDropDown() {
  // Closing a list is not giving the record up: a person who opened it to look keeps what was
  // typed into the record; only a key written while the list was open goes back.
  CancelLookupDropDown();
}

void TAdvDBLookupComboBox::CancelDataEdit() {
  TDataSet* data = EditedDataSet();
  if (!data || !data->Active()) return;
  if (data->State() != dsEdit && data->State() != dsInsert) return;
  // The stored key comes back with the record: the key the list opened with is not written again.
  FKeyWrittenOpen = false;
  FChosen = false;
  data->Cancel();
  SyncFromDataField();
}

void TAdvDBLookupComboBox::CancelLookupDropDown() {
  FItemIndex = FDropIndex;
  FChosen = false;
  FGridSelected = false;
  if (FKeyWrittenOpen) RestoreDropKey();
  CloseLookupDropDown();
}

void TAdvDBLookupComboBox::RestoreDropKey() {
  FKeyWrittenOpen = false;
  if (TField* field = DataFieldOf()) WriteDataField([&] { WriteKey(field, FDropKey); });
}

void TAdvDBLookupComboBox::EndHoverMark() {
  if (FHoverRow < 0) return;
  FHoverRow = -1;
  if (FGrid) FGrid->Invalidate();
}

void TAdvDBLookupComboBox::GridKeyDown(WORD& key, TShiftState shift) {
  EndHoverMark();
  switch (key) {
    case VK_TAB:
      if (Visible() && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
      key = 0;
      return;
    case VK_ESCAPE:
      EscapeLookupDropDown();
      key = 0;
      return;
    case VK_F4:
      CloseLookupDropDown();
      key = 0;
      return;
    case VK_UP:
      if (shift.Contains(ssAlt)) {
        CloseLookupDropDown();
        key = 0;
      }
      return;
    default:
      return;
  }
}

void TAdvDBLookupComboBox::GridKeyPress(char16_t& key) {
  if (!ListActive() || FClosed) return;
  EndHoverMark();
  if (key == u'\r') {
    key = 0;
    TakeHighlightedRow();
    return;
  }
  if (FColumns->Count() == 0 || key == VK_ESCAPE) return;
  if (key == VK_BACK) {
    if (!FSearchText.empty()) FSearchText.pop_back();
  } else if (key >= 32) {
    FSearchText += AnsiUpperCase(String(1, key));
  } else {
    return;
  }
  key = 0;
  int found = -1;
  for (int i = 0; i < RowCount() && found < 0; ++i)
    if (RowMatches(i, FSearchText)) found = i;
  const int column = std::clamp(FLookupColumn, 0, FColumns->Count() - 1);
  if (found >= 0) {
    const String search = FSearchText;
    SelectLookupRow(found);
    FChosen = true;
    UpdateLookupData();
    FSearchText = search;
    if (OnLookupSuccess)
      OnLookupSuccess(
          this, search,
          AnsiUpperCase(FRows[static_cast<size_t>(found)]->TextOf(column)));
    return;
  }
  if (OnLookupError) OnLookupError(this, FSearchText);
  if (LookupMethod == TLookupMethod::lmFast) {
    const String first =
        FSearchText.empty() ? String() : FSearchText.substr(FSearchText.size() - 1);
    int last = -1;
    for (int i = 0; i < RowCount() && !first.empty(); ++i)
      if (RowMatches(i, first)) last = i;
    if (last >= 0) {
      // Moving the grid clears the search: the next character goes on from the missed one.
      SelectLookupRow(last);
      FSearchText = first;
    } else {
      FSearchText.clear();
    }
  }
}

void TAdvDBLookupComboBox::GridSelectCell(int col, int row, bool& canSelect) {
  if (FBusy || !FGrid) return;
  TDataSet* data = EditedDataSet();
  if (data && data->Active() && !CanModifyData()) return;
  if (OnGridSelectCell) {
    OnGridSelectCell(this, col, row, FGrid->Cells(col, row), canSelect);
    if (!canSelect) {
      FRefused = true;
      return;
    }
  }
  FRefused = false;
  if (FDropForm && FDropForm->Ready) FGridSelected = true;
  const int index = row - TitleOffset();
  if (index >= 0 && index < RowCount() && index != FItemIndex) {
    FReselecting = true;
    SelectLookupRow(index);
    FReselecting = false;
  }
  FSearchText.clear();
}

void TAdvDBLookupComboBox::GridMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (!FGrid || button != mbLeft) return;
  int col = -1, row = -1;
  FGrid->MouseToCell(x, y, col, row);
  if (col < 0 || row < 0) return;
  const bool titleRow = ShowGridTitleRow && row == 0;
  if (!titleRow) {
    FChosen = true;
    if (FRefused) return;
    // The clicked row is the choice, also when it was the highlighted one already: such a click
    // moves no selection, and on a record that named nobody the highlight alone chose nothing.
    const int index = row - TitleOffset();
    if (index >= 0 && index < RowCount()) FItemIndex = index;
    CloseLookupDropDown();
    return;
  }
  // A title click sorts by that column, or turns the order round on the sort column.
  const int32_t current = FItemIndex >= 0 && FItemIndex < RowCount()
                              ? FRows[static_cast<size_t>(FItemIndex)]->RecordIndex
                              : -1;
  if (col == FSortColumnIndex) {
    FSortAscending = !FSortAscending;
  } else {
    FSortAscending = true;
    FSortColumnIndex = col;
    FSortColumn = FColumns->Items(col)->Name();
  }
  SortLookupList(FSortColumnIndex);
  FillDropGrid();
  FItemIndex = current >= 0 ? IndexOfRecordIndex(current) : -1;
  FBusy = true;
  FGrid->SetRow(std::max(FItemIndex, 0) + TitleOffset());
  FBusy = false;
  FGrid->Invalidate();
}

void TAdvDBLookupComboBox::GridMouseMove(TShiftState, int x, int y) {
  if (!FGrid) return;
  int col = -1, row = -1;
  FGrid->MouseToCell(x, y, col, row);
  const bool dataRow = row >= TitleOffset() && col >= 0;
  const int hover = dataRow ? row : -1;
  if (hover == FHoverRow) return;
  FHoverRow = hover;
  FGrid->Invalidate();
}

// --- Drawing -------------------------------------------------------------------------------------

namespace {

// The title's gradient: 40 bands from one colour to the other.
void PaintTitleGradient(TCanvas* canvas, const TRect& rect, TColor from, TColor to,
                        bool horizontal) {
  const uint32_t a = static_cast<uint32_t>(ColorToRGB(from));
  const uint32_t b = static_cast<uint32_t>(ColorToRGB(to));
  constexpr int bands = 40;
  const int size = horizontal ? rect.Width() : rect.Height();
  const int band = std::max(1, size / bands);
  for (int i = 0; i < bands; ++i) {
    auto channel = [&](int shift) {
      const int x = static_cast<int>((a >> shift) & 0xFF),
                y = static_cast<int>((b >> shift) & 0xFF);
      return static_cast<uint32_t>(x + i * (y - x) / bands);
    };
    canvas->Brush()->SetColor(
        static_cast<TColor>(channel(0) | (channel(8) << 8) | (channel(16) << 16)));
    TRect r = rect;
    if (horizontal) {
      r.Left = rect.Left + i * band;
      r.Right = i == bands - 1 ? rect.Right : std::min(rect.Right, r.Left + band + 1);
    } else {
      r.Top = rect.Top + i * band;
      r.Bottom = i == bands - 1 ? rect.Bottom : std::min(rect.Bottom, r.Top + band + 1);
    }
    if (r.Left < r.Right && r.Top < r.Bottom) canvas->FillRect(r);
  }
}

}  // namespace

void TAdvDBLookupComboBox::GridDrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (!FGrid || col < 0 || col >= FColumns->Count()) return;
  TCanvas* canvas = FGrid->Canvas();
  TDBColumnItem* item = FColumns->Items(col);
  const bool title = ShowGridTitleRow && row == 0;
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  if (title) {
    canvas->Font()->Assign(item->TitleFontChanged() || !ParentFont() ? item->TitleFont() : Font());
    if (item->FixedColor == clNone || item->FixedColorTo == clNone) {
      canvas->Brush()->SetColor(item->FixedColor == clNone ? HeaderColor : item->FixedColor);
      canvas->FillRect(rect);
    } else {
      PaintTitleGradient(canvas, rect, item->FixedColor, item->FixedColorTo,
                         item->GradientDir == TGradientDirection::gdHorizontal);
    }
  } else {
    canvas->Font()->Assign(item->FontChanged() ? item->Font()
                           : ParentFont()      ? Font()
                                               : FDropFont.get());
    TColor background = item->Color();
    if (OnDrawProp) {
      TField* field = ListActive() ? FListLink->DataSet()->FindField(item->ListField()) : nullptr;
      OnDrawProp(this, row, col, field, FGrid->Cells(col, row), canvas->Font(), background);
    }
    if (row == FHoverRow) {
      if (HoverColor != clNone) background = HoverColor;
      if (HoverTextColor != clNone) canvas->Font()->SetColor(HoverTextColor);
    }
    if (state.Contains(gdSelected)) {
      background = SelectionColor;
      canvas->Font()->SetColor(SelectionTextColor);
    }
    canvas->Brush()->SetColor(background);
    canvas->Pen()->SetColor(background);
    canvas->FillRect(rect);
  }

  TRect text = rect;
  text.Left += 1;
  if (title && DropSorted && col == FSortColumnIndex) {
    TBitmap* glyph = FSortAscending ? FSortUpGlyph.get() : FSortDownGlyph.get();
    if (glyph && !glyph->Empty()) {
      canvas->Draw(text.Left + 1, rect.Top + (rect.Height() - glyph->Height()) / 2, glyph);
      text.Left += glyph->Width() + 3;
    }
  }
  text.Left += 2;
  text.Right -= 2;
  canvas->Brush()->SetStyle(bsClear);
  const String value = title ? LookupTitleText(item) : FGrid->Cells(col, row);

  if (!title && item->ColumnType() == TDBColumnType::ctImage && FImages) {
    int index = 0;
    if (TryStrToInt(value, index)) FImages->Draw(canvas, text.Left, text.Top, index);
    return;
  }
  if (title && item->TitleOrientation == TTitleOrientation::toVertical) {
    // A copy of the font turned by 90 degrees; the text runs upwards.
    TFont rotated;
    rotated.Assign(canvas->Font());
    rotated.SetOrientation(900);
    canvas->Font()->Assign(&rotated);
    const TSize size = canvas->TextExtent(value);
    int x = text.Left;
    if (item->TitleAlignment == taRightJustify) x = text.Right - size.cy;
    if (item->TitleAlignment == taCenter) x = text.Left + (text.Width() - size.cy) / 2;
    int y = std::min(rect.Bottom, rect.Top + (rect.Height() + size.cx) / 2);
    if (item->TitleVerticalAlignment == TVertAlignment::tvaTop) y = rect.Top + size.cx;
    if (item->TitleVerticalAlignment == TVertAlignment::tvaBottom) y = rect.Bottom;
    canvas->TextOut(x, y, value);
    return;
  }
  uint32_t flags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX |
                   AlignmentDrawFlag(title ? item->TitleAlignment : item->Alignment());
  if (!title || item->TitleVerticalAlignment == TVertAlignment::tvaCenter)
    flags |= DT_VCENTER;
  else if (item->TitleVerticalAlignment == TVertAlignment::tvaBottom)
    flags |= DT_BOTTOM;
  DrawText(canvas->Handle(), value, text, flags);
}

// TCustomAdvGridDropDown: the column grid's events republished as OnGrid... events. Every
// forwarder is made from the one table in the header; what a forwarder does besides passing its
// arguments on is its step: Block keeps the popup open while the handler runs (a dialog the
// handler opens must not close the list under it), Default gives a cell its column's value first.
#include "controls/grid/dropdown/AdvCustomGridDropDown.h"

namespace AdvCustomGridDropDown {

namespace {

// Sets the popup's activation block for one handler and puts back what was there.
class TActivationBlock {
 public:
  explicit TActivationBlock(TDropDownForm* form)
      : FForm(form), FWas(form ? form->ActivationBlocked : false) {
    if (FForm) FForm->ActivationBlocked = true;
  }
  ~TActivationBlock() {
    if (FForm) FForm->ActivationBlocked = FWas;
  }
  TActivationBlock(const TActivationBlock&) = delete;
  TActivationBlock& operator=(const TActivationBlock&) = delete;

 private:
  TDropDownForm* FForm;
  bool FWas;
};

// A handler for one of the column grid's events that calls the drop-down's forwarder.
template <class... A>
auto RouteTo(TCustomAdvGridDropDown* self, void (TCustomAdvGridDropDown::*forwarder)(A...)) {
  return [self, forwarder](A... args) { (self->*forwarder)(std::forward<A>(args)...); };
}

}  // namespace

#define GRID_FORWARD_Plain(name, args) \
  if (OnGrid##name) OnGrid##name args;
#define GRID_FORWARD_Block(name, args)       \
  {                                          \
    TActivationBlock block(DropDownForm()); \
    if (OnGrid##name) OnGrid##name args;     \
  }
#define GRID_FORWARD_Default(name, args) \
  GridDefault##name args;                \
  if (OnGrid##name) OnGrid##name args;
#define GRID_FORWARDER_BODY(name, type, params, args, step) \
  void TCustomAdvGridDropDown::DoGrid##name params { GRID_FORWARD_##step(name, args) }
GRID_DROPDOWN_FORWARDERS(GRID_FORWARDER_BODY)
#undef GRID_FORWARDER_BODY
#undef GRID_FORWARD_Plain
#undef GRID_FORWARD_Block
#undef GRID_FORWARD_Default

void TCustomAdvGridDropDown::DoGridCheckBoxClick(TObject* sender, int ACol, int ARow, bool state) {
  if (OnGridCheckBoxClick) OnGridCheckBoxClick(sender, ACol, ARow, state);
}

// --- The default steps ----------------------------------------------------------------------------

void TCustomAdvGridDropDown::GridDefaultGetAlignment(TObject*, int, int ACol, TAlignment& align,
                                                     TVAlignment&) {
  if (ACol >= 0 && ACol < FColumns->Count()) align = FColumns->Items(ACol)->Alignment;
}

void TCustomAdvGridDropDown::GridDefaultGetCellColor(TObject*, int, int ACol, TGridDrawState,
                                                     TBrush* brush, TFont* font) {
  if (ACol < 0 || ACol >= FColumns->Count()) return;
  if (brush) brush->SetColor(FColumns->Items(ACol)->Color);
  if (font) font->Assign(FColumns->Items(ACol)->Font());
}

void TCustomAdvGridDropDown::GridDefaultGetFloatFormat(TObject*, int, int, bool&,
                                                       String& format) {
  format.clear();
}

// --- Routing the column grid's events -------------------------------------------------------------

void TCustomAdvGridDropDown::RouteGridEvents() {
  TAdvColGrid* g = FGrid;
  using D = TCustomAdvGridDropDown;
  g->OnSelect = [this](TObject*) { GridRowChosen(); };
  g->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { GridListKey(key); };
  g->OnSelectCell = [this](TObject*, int col, int row, bool&) { GridSelectCell(col, row); };
  // The selection keeper runs first, then the program hears of the sort.
  g->OnCanSort = [this](TObject* sender, int col, bool& doSort) {
    GridCanSort(col, doSort);
    DoGridCanSort(sender, col, doSort);
  };
  g->OnClickSort = [this](TObject* sender, int col) {
    GridClickSort(col);
    DoGridClickSort(sender, col);
  };
  g->OnDragBeginNotify = [this](TObject*) { GridDragBegin(); };
  g->OnDragEndNotify = [this](TObject*) { GridDragEnd(); };
  g->OnAnchorClick = RouteTo(this, &D::DoGridAnchorClick);
  g->OnAnchorHint = RouteTo(this, &D::DoGridAnchorHint);
  g->OnButtonClick = RouteTo(this, &D::DoGridButtonClick);
  g->OnCustomCompare = RouteTo(this, &D::DoGridCustomCompare);
  g->OnRawCompare = RouteTo(this, &D::DoGridRawCompare);
  g->OnColumnSize = RouteTo(this, &D::DoGridColumnSize);
  g->OnRowSize = RouteTo(this, &D::DoGridRowSize);
  g->OnRowMoving = RouteTo(this, &D::DoGridRowMoving);
  g->OnRowMoved = RouteTo(this, &D::DoGridRowMoved);
  g->OnColumnMoving = RouteTo(this, &D::DoGridColumnMoving);
  g->OnColumnMoved = RouteTo(this, &D::DoGridColumnMoved);
  // Custom drawing replaces the grid's own, so it is taken only when the program asks for it.
  g->OnCustomCellDraw = OnGridCustomCellDraw
                            ? TCustomCellDrawEvent(RouteTo(this, &D::DoGridCustomCellDraw))
                            : TCustomCellDrawEvent();
  g->OnCustomCellBkgDraw = OnGridCustomCellBkgDraw
                               ? TCustomCellDrawEvent(RouteTo(this, &D::DoGridCustomCellBkgDraw))
                               : TCustomCellDrawEvent();
  g->OnCellBalloon = RouteTo(this, &D::DoGridCellBalloon);
  g->OnGetAlignment = RouteTo(this, &D::DoGridGetAlignment);
  g->OnGetCellColor = RouteTo(this, &D::DoGridGetCellColor);
  g->OnGetCellGradient = RouteTo(this, &D::DoGridGetCellGradient);
  g->OnGetFloatFormat = RouteTo(this, &D::DoGridGetFloatFormat);
  g->OnGetEditorType = RouteTo(this, &D::DoGridGetEditorType);
  g->OnCanEditCell = RouteTo(this, &D::DoGridCanEditCell);
  g->OnEllipsClick = RouteTo(this, &D::DoGridEllipsClick);
  g->OnGetDisplText = RouteTo(this, &D::DoGridGetDiplText);
  g->OnGetFormat = RouteTo(this, &D::DoGridGetFormat);
  g->OnGridHint = RouteTo(this, &D::DoGridGridHint);
  g->OnOfficeHint = RouteTo(this, &D::DoGridOfficeHint);
  g->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
    // The first move after opening re-arms the balloons the closed popup left shown.
    if (FBalloonReset && FGrid) {
      FBalloonReset = false;
      if (FGrid->Balloon()->Enable()) {
        FGrid->Balloon()->SetEnable(false);
        FGrid->Balloon()->SetEnable(true);
      }
    }
    DoGridMouseMove(sender, shift, x, y);
  };
  g->OnMouseDown = RouteTo(this, &D::DoGridMouseDown);
  g->OnMouseUp = RouteTo(this, &D::DoGridMouseUp);
  g->OnRightClickCell = RouteTo(this, &D::DoGridRightClickCell);
  g->OnScrollHint = RouteTo(this, &D::DoGridScrollHint);
  g->OnTopLeftChanged = [this](TObject*) { DoGridTopLeftChanged(this); };
  g->OnSearchEditChange = RouteTo(this, &D::DoGridSearchEditChange);
  g->OnAutoAddRow = RouteTo(this, &D::DoGridAutoAddRow);
  g->OnAutoInsertRow = RouteTo(this, &D::DoGridInsertRow);
  g->OnAutoInsertCol = RouteTo(this, &D::DoGridInsertCol);
  g->OnAutoDeleteRow = RouteTo(this, &D::DoGridDeleteRow);
  g->OnCanAddRow = RouteTo(this, &D::DoGridCanAddRow);
  g->OnCanInsertRow = RouteTo(this, &D::DoGridCanInsertRow);
  g->OnCanDeleteRow = RouteTo(this, &D::DoGridCanDeleteRow);
  g->OnCheckBoxClick = RouteTo(this, &D::DoGridCheckBoxClick);
  g->OnEndRowSize = RouteTo(this, &D::DoGridEndRowSize);
  g->OnColumnMove = RouteTo(this, &D::DoGridColumnMove);
  g->OnRowMove = RouteTo(this, &D::DoGridRowMove);
  g->OnAnchorEnter = RouteTo(this, &D::DoGridAnchorEnter);
  g->OnAnchorExit = RouteTo(this, &D::DoGridAnchorExit);
  g->OnColumnSizing = RouteTo(this, &D::DoGridColumnSizing);
  g->OnRowSizing = RouteTo(this, &D::DoGridRowSizing);
  g->OnEndColumnSize = RouteTo(this, &D::DoGridEndColumnSize);
  g->OnSpinClick = RouteTo(this, &D::DoGridSpinClick);
}

}  // namespace AdvCustomGridDropDown

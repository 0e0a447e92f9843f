// The string grid object: construction with its owned objects and defaults, loading, assignment,
// repaint and bounds, the update bracket, the owner form's resize chain, destruction, and the
// unit's start-up.
#include <climits>
#include <exception>

#include "controls/grid/core/AdvGrid.h"
#include "controls/graphics/AdvHintInfo.h"
#include "controls/grid/editing/EditLink.h"
#include "controls/grid/editing/Editors.h"
#include "controls/grid/widgets/Controls.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/widgets/asgcheck.h"
#include "controls/html/PictureContainer.h"
#include "platform/gdi/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragDrop.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"

// --- Unit start-up -------------------------------------------------------------------------------

namespace {

// What the unit sets up once per process and undoes at its end.
struct TAdvGridUnit {
  bool OleStarted = false;

  TAdvGridUnit() {
    OleStarted = OleInitialize(nullptr) >= 0;
    // The date picker registers "DTPShiftFocus" too; one name gives one number.
    RegisterClipboardFormat(u"TZozIvozedOrer Cells");
    RegisterWindowMessage(u"GridEditDone");
    RegisterWindowMessage(u"GridEditProp");
    RegisterWindowMessage(u"DTPShiftFocus");
  }
  ~TAdvGridUnit() {
    if (OleStarted) OleUninitialize();
  }
};

TAdvGridUnit& Unit() {
  static TAdvGridUnit unit;
  return unit;
}

}  // namespace

// The process keeps one number per name, so the numbers the unit registered at its start hold.
int TZozIvozedOrer::RegisteredEditDoneMessage() {
  static const int message = static_cast<int>(RegisterWindowMessage(u"GridEditDone"));
  return message;
}
int TZozIvozedOrer::RegisteredEditPropMessage() {
  static const int message = static_cast<int>(RegisterWindowMessage(u"GridEditProp"));
  return message;
}
int TZozIvozedOrer::RegisteredShiftFocusMessage() {
  static const int message = static_cast<int>(RegisterWindowMessage(u"DTPShiftFocus"));
  return message;
}
UINT TZozIvozedOrer::CellsClipboardFormat() {
  static const UINT format = RegisterClipboardFormat(u"TZozIvozedOrer Cells");
  return format;
}

// --- The form's resize chain ---------------------------------------------------------------------

void TGridFormResizeLink::operator()(TObject* sender) const { Grid->FormResize(sender); }

namespace {

TZozIvozedOrer* LinkedGrid(const TNotifyEvent& handler) {
  const auto* link = handler.target<TGridFormResizeLink>();
  return link ? link->Grid : nullptr;
}

}  // namespace

void TZozIvozedOrer::LinkFormResize() {
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form || IsDesigningGrid()) return;
  FResizeForm = form;
  FNextResizeGrid = LinkedGrid(form->OnResize);
  if (!FNextResizeGrid) FNextResizeHandler = form->OnResize;
  form->OnResize = TGridFormResizeLink(this);
  FFormWidth = form->Width();
  FFormHeight = form->Height();
}

void TZozIvozedOrer::UnlinkFormResize() {
  if (!FResizeForm) return;
  // Whoever calls this grid calls what this grid called instead.
  auto nextOf = [this]() -> TNotifyEvent {
    if (FNextResizeGrid) return TGridFormResizeLink(FNextResizeGrid);
    return FNextResizeHandler;
  };
  TZozIvozedOrer* head = LinkedGrid(FResizeForm->OnResize);
  if (head == this) {
    FResizeForm->OnResize = nextOf();
  } else {
    for (TZozIvozedOrer* g = head; g; g = g->FNextResizeGrid)
      if (g->FNextResizeGrid == this) {
        g->FNextResizeGrid = FNextResizeGrid;
        g->FNextResizeHandler = FNextResizeHandler;
        break;
      }
  }
  FResizeForm = nullptr;
  FNextResizeGrid = nullptr;
  FNextResizeHandler = nullptr;
}

void TZozIvozedOrer::FormResize(TObject* sender) {
  // A shrink the grid refuses (it would leave no width or height) leaves the form's size last
  // seen as it was: the grid follows the form's growth from the size it last took.
  bool followed = !SizeWithForm();
  if (FResizeForm && SizeWithForm()) {
    int newWidth = Width() + FResizeForm->Width() - FFormWidth;
    int newHeight = Height() + FResizeForm->Height() - FFormHeight;
    if (newWidth > 0 && newHeight > 0) {
      SetBounds(Left(), Top(), newWidth, newHeight);
      followed = true;
    }
  }
  if (FResizeForm && followed) {
    FFormWidth = FResizeForm->Width();
    FFormHeight = FResizeForm->Height();
  }
  // A failing handler of the form must not stop the grid's own work: the grid stretches first,
  // then the failure goes on to the application's handler.
  std::exception_ptr failure;
  try {
    if (FNextResizeGrid)
      FNextResizeGrid->FormResize(sender);
    else if (FNextResizeHandler)
      FNextResizeHandler(sender);
  } catch (const Exception&) {
    failure = std::current_exception();
  }
  // Column stretching: the grid fills its new width.
  if (!IsDesigningGrid() && !IsDestroyingGrid()) StretchAfterChange();
  if (failure) std::rethrow_exception(failure);
}

// --- Construction --------------------------------------------------------------------------------

TZozIvozedOrer::TZozIvozedOrer(TComponent* owner) : TBaseGrid(owner) {
  Unit();
  SetControlStyle(ControlStyle() << csAcceptsControls);
  // Every row is read through the display hooks.
  SetDisplayRowLimit(INT_MAX);
  for (int i = 0; i < kColumnFlags; ++i) {
    FColVisible[i] = 1;
    FColSavedWidth[i] = 0;
  }
  CreateOwnedObjects();
  // Floating footer: the strip is a component of the grid, shown at its bottom edge.
  FFooterPanel = new TFooterPanel(this);
  SetRowCount(10);
  // The border style's frame: the window's own, which the flat border is painted over.
  SetFramed(FBorderStyle == bsSingle);
  SetBounds(Left(), Top(), 400, 250);
  LinkFormResize();
  SetDefaultRowHeight(22);
  FFixedRowHeight = DefaultRowHeight();
  if (int width = GetSystemMetrics(SM_CXVSCROLL); width > 0) SetScrollWidth(width);
  FBorderColor = FIsWinXP ? static_cast<TColor>(0xB99D7F) : clGray;
  FMaxColCount = std::max(FMaxColCount, ColCount());
  if (!IsDesigningGrid()) CreateRunTimeControls();
  // Step 20: the cell editors the grid reuses for every cell (none while designing).
  if (!IsDesigningGrid()) {
    CreateCellEditors();
    // The wide edit-button editor's button and the unit editor's unit change reach the grid's
    // events for the focused cell; a text the handler changed goes back into the editor.
    FGridUniEditBtn->OnClickBtn = [this](TObject*) {
      String text = FGridUniEditBtn->Text();
      const String before = text;
      WideEllipsClick(text);
      if (text != before) FGridUniEditBtn->SetText(text);
    };
    FGridUnitEditBtn->OnUnitChanged = [this](TObject*, const String& unit) { UnitChanged(unit); };
  }
  CreateFormControls();
}

void TZozIvozedOrer::CreateOwnedObjects() {
  FAutoColor = std::make_unique<TAutoColor>();
  FScratchFont = std::make_unique<TFont>();
  FFocusHelper = std::make_unique<TFocusHelper>();
  // A grid made in code gets the search footer's texts; a loaded one reads them.
  FSearchFooter = std::make_unique<TSearchFooter>(this, !IsLoadingGrid());
  FSearchFooter->OnChange = [this](TObject*) { UpdateSearchPanel(); };
  FFloatingFooter = std::make_unique<TFloatingFooter>(this);
  FPrintSettings = std::make_unique<TPrintSettings>();
  FHTMLSettings = std::make_unique<THTMLSettings>();
  FSortSettings = std::make_unique<TSortSettings>();
  FSortSettings->FixedRowsOf = [this] { return FixedRows(); };
  FSortSettings->OnShowChange = [this] { Invalidate(); };
  // The sorted column's header stands in the last fixed row.
  FSortSettings->OnHeaderColorChange = [this] {
    if (FixedRows() > 0) RepaintRow(FixedRows() - 1);
  };
  FDragDropSettings = std::make_unique<TDragDropSettings>();
  // OLE drag and drop: switching the drop target on registers the grid's window for drops.
  FDragDropSettings->OnDropTargetChange = [this](bool on) { SetOleDropTarget(on); };
  FDragScrollOptions = std::make_unique<TDragScrollOptions>();
  FControlLook = std::make_unique<TControlLook>(this);
  FNavigation = std::make_unique<TNavigation>();
  FNavigation->OnChange = [this](TObject* sender) { AdjustNavigation(sender); };
  FColumnSize = std::make_unique<TColumnSize>(this);
  FCellNode = std::make_unique<TCellNode>();
  FCellNode->OnChange = [this](TObject*) { Invalidate(); };
  FBands = std::make_unique<TBands>();
  FBands->OnChange = [this](TObject*) { Invalidate(); };
  FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
  FMouseActions = std::make_unique<TMouseActions>();
  FMouseActions->OnChange = [this](TObject* sender) { AdjustMouseActions(sender); };
  FMouseActions->OnQuery = [this](TObject* sender, bool& result) { IsDesigning(sender, result); };
  FMouseActions->OnRepaint = [this](TObject* sender) { InvalidateGrid(sender); };
  FGrouping = std::make_unique<TGrouping>();
  FColumnHeaders = std::make_unique<TStringList>();
  FColumnHeaders->OnChange = [this](TObject*) {
    ColumnHeadersChanged();
    WriteColumnHeaders();
  };

  FFixedFont = std::make_unique<TFont>();
  FFixedFont->SetName(u"Tahoma");
  FFixedFont->SetStyle(TFontStyles{fsBold});
  FFixedFont->OnChange = [this](TObject*) { Invalidate(); };
  FActiveCellFont = std::make_unique<TFont>();
  if (IsDesigningGrid()) FActiveCellFont->SetName(u"Tahoma");
  FActiveCellFont->SetStyle(TFontStyles{fsBold});
  FActiveCellFont->OnChange = [this](TObject*) { Invalidate(); };

  FRowHeaders = std::make_unique<TStringList>();
  FRowHeaders->OnChange = [this](TObject*) { WriteRowHeaders(); };
  FExchangeScratch = std::make_unique<TStringList>();
  FLookupItems = std::make_unique<TStringList>();
  FRowIndexView = std::make_unique<AdvUtil::TSortIndexList>();
  FMergedColumns = std::make_unique<AdvUtil::TIntList>(0, 0);
  // Any change of the equal-merge columns merges them all again.
  FMergedColumns->OnChange = [this](TObject*, int, int) { MergedColumnsChanged(); };
  FRowIndicator = std::make_unique<TBitmap>();
  FBackGround = std::make_unique<TBackGround>(this);
  FProgressAppearance->OnChange = [this](TObject*) { Invalidate(); };
  // The look starts as glXP without applying it: white to button face.
  FFixedLook.Normal.From = static_cast<TColor>(0xFFFFFF);
  FFixedLook.Normal.To = static_cast<TColor>(ColorToRGB(clBtnFace));
  FSyncGrid = std::make_unique<TSyncGrid>(this);
  FSyncGrid->SetOnGridChange([this](TStringGrid* old, TStringGrid* value) {
    ReleaseComponentLink(old);
    if (value) value->FreeNotification(this);
  });
  FFilter = std::make_unique<TFilter>();
  // A column whose conditions go shows its header's filter glyph as inactive again.
  FFilter->OnColumnRemoved = [this](int realCol) {
    if (realCol >= 0 && !IsHiddenColumn(realCol)) RepaintVisibleCell(GetDisplCol(realCol), 0);
  };
  FBalloon = std::make_unique<TBalloonSettings>();
  FBalloon->OnEnableChange = [this](TObject*) { UpdateBalloon(); };
  FShowModified = std::make_unique<TShowModified>();
  FShowModified->OnChange = [this](TObject*) { RepaintColumn(0); };
  FColumnOrder = std::make_unique<AdvUtil::TIntList>(0, 0);
  FSharedRowCheckGraphic = std::make_unique<TCellGraphic>();
  FSharedRowCheckGraphic->CellType = TCellType::ctRowCheckBox;
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  FIgnoredColumns = std::make_unique<AdvUtil::TIntList>(0, 0);
  FFilterDropDown = std::make_unique<TFilterDropDown>();
  FFilterDropDown->OnChange = [this](TObject*) { Invalidate(); };
  // A column's distinct values for the filter drop-down.
  FFilterValues = std::make_unique<TStringList>();
  FFilterValues->SetDuplicates(dupIgnore);
  FFilterValues->SetSorted(true);
  FFilterEdit = std::make_unique<TFilterEdit>();
  FFilterEdit->OnChange = [this](TObject*) { Invalidate(); };
}

void TZozIvozedOrer::CreateRunTimeControls() {
  // Owned as components: the grid's owner list frees them with it.
  FFocusWindow = new TGridFocusWindow(this);
  for (int direction = 0; direction < 4; ++direction)
    FArrows[direction] = new TArrowWindow(this, direction);
}

bool TZozIvozedOrer::IsDesigningGrid() const { return ComponentState().Contains(csDesigning); }
bool TZozIvozedOrer::IsLoadingGrid() const { return ComponentState().Contains(csLoading); }
bool TZozIvozedOrer::IsDestroyingGrid() const {
  return ComponentState().Contains(csDestroying);
}

// --- Destruction ---------------------------------------------------------------------------------

TZozIvozedOrer::~TZozIvozedOrer() {
  // The ring's observer refers to the grid; marked as going, the grid shows the ring no more.
  Destroying();
  HideFocusHelper();
  DoneBalloon();
  UnlinkFormResize();
  if (FColumnSize->Save()) SaveColSizesQuietly();
  ClearForDestruction();
  // The run-time controls refer to the grid: they go while it is whole.
  DestroyComponents();
  FFooterPanel = nullptr;
  FFocusWindow = nullptr;
  FGridCombo = nullptr;
  FGridUniCombo = nullptr;
  FGridEditBtn = nullptr;
  FGridUnitEditBtn = nullptr;
  FGridCheckBox = nullptr;
  FGridButton = nullptr;
  FGridUniEdit = nullptr;
  FGridUniEditBtn = nullptr;
  FGridUniMemo = nullptr;
  FGridSpin = nullptr;
  FGridDatePicker = nullptr;
  FGridDateTimePicker = nullptr;
  for (TArrowWindow*& arrow : FArrows) arrow = nullptr;
  for (TScrollControl*& bar : FScrollControls) bar = nullptr;
  FScrollHintWindow = nullptr;
  // A temporary cursor (over a link) gives way to the one the form stored.
  if (FFirstLoadDone) TBaseGrid::SetCursor(FUserCursor);
}

// Puts every hidden row and column back and frees every cell object while the grid's own
// overrides still answer; the base grid then frees what may remain past the counts.
void TZozIvozedOrer::ClearForDestruction() {
  ClearKeepsCellObjects = false;
  ClearByDisplayColumns = false;
  FClearResetMode = false;
  if (FNodeRowCount > 0) ExpandAll();
  UnHideColumnsAll();
  UnHideRowsAll();
  if (FHiddenRows.Count() == 0 && FNodeRowCount == 0) {
    if (FMaxRowCount > RowCount()) FRecords.SetCount(FMaxRowCount);
    if (FMaxColCount > ColCount()) TBaseGrid::SetColCount(FMaxColCount);
  }
  if (CellPropsCreated()) {
    FClearNotifySuppressed = true;
    ClearRect(0, 0, AllColCount() - 1, RowCount() - 1);
  }
}

// --- Loading -------------------------------------------------------------------------------------

void TZozIvozedOrer::Loaded() {
  TBaseGrid::Loaded();
  FUserCursor = Cursor();
  WriteColumnHeaders();
  WriteRowHeaders();
  // The stored glQex look was set while loading, when its colours are left out: lay them out now.
  if (FLook == TGridLook::glQex) ApplyLook(FLook);
  if (AutoSize()) AutoSizeColumns(false, 4);
  if (FColumnSize->Save()) LoadColSizesReported();
  FUserFixedRows = FixedRows();
  FUserFixedCols = FixedCols();
  AutoSizeMinHeight = DefaultRowHeight();
  AutoSizeMinWidth = 10;
  FMaxRowCount = RowCount();
  FFirstLoadDone = true;
  if (Options().Contains(goAlwaysShowEditor)) {
    FNavigation->SetAlwaysEdit(true);
    SetOptions(Options() >> goAlwaysShowEditor);
  }
  if (!FIsWinXP && !IsDesigningGrid() &&
      FControlLook->ControlStyle() == AdvGrid::TControlStyle::csTheme)
    FControlLook->SetControlStyle(AdvGrid::TControlStyle::csClassic);
  UpdateScrollBarVisibility(false);
  AppearanceLoaded();
  InitColumnOrder();
  if (FBalloon->Enable()) InitBalloon();
}

void TZozIvozedOrer::CreateWnd() {
  if (IsDestroyingGrid()) return;
  TBaseGrid::CreateWnd();
  InitWheel();
  if (!Parent()) return;
  // Floating footer: the strip lives inside the grid and shows with the footer.
  if (FFooterPanel) {
    FFooterPanel->SetParent(this);
    FFooterPanel->SetVisible(FFloatingFooter->Visible());
  }
  // The grid timer runs with the window.
  StartGridTimer();
  OleDropTargetFollowsWindow();
  if (FColumnSize->Save()) LoadColSizesReported();
  // No visual-style theme is active, so the XP looks are off.
  FIsWinXP = false;
  // Scroll bars: a type chosen before the window existed takes effect now.
  if (FScrollType != TScrollType::ssNormal && !IsLoadingGrid()) {
    InitFlatScrollBars();
    UpdateFlatScrollWidth();
    UpdateFlatScrollColor();
  }
  if (FScrollType == TScrollType::ssMetro) CreateScrollControls();
  if (FBalloon->Enable()) InitBalloon();
  RegisterForThemeChanges();
}

void TZozIvozedOrer::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == static_cast<TComponent*>(FGridImages)) FGridImages = nullptr;
    if (component == static_cast<TComponent*>(FFixedDropDownMenu)) FFixedDropDownMenu = nullptr;
    if (component == static_cast<TComponent*>(FShownFixedMenu)) FixedDropDownMenuClosed();
    if (component == static_cast<TComponent*>(FPictureContainer)) FPictureContainer = nullptr;
    if (component == static_cast<TComponent*>(FCellChecker)) FCellChecker = nullptr;
    if (component == static_cast<TComponent*>(FSyncGrid->Grid())) FSyncGrid->SetGrid(nullptr);
    if (component == static_cast<TComponent*>(FFocusWindow)) FFocusWindow = nullptr;
    if (component == static_cast<TComponent*>(FEditState.EditLink)) FEditState.EditLink = nullptr;
    for (TArrowWindow*& arrow : FArrows)
      if (component == static_cast<TComponent*>(arrow)) arrow = nullptr;
  }
  TBaseGrid::Notification(component, operation);
}

void TZozIvozedOrer::SetGridImages(TCustomImageList* value) {
  if (value == FGridImages) return;
  TCustomImageList* old = FGridImages;
  FGridImages = value;
  ReleaseComponentLink(old);
  if (value) value->FreeNotification(this);
  Invalidate();
}

void TZozIvozedOrer::SetPictureContainer(::PictureContainer::TPictureContainer* value) {
  if (value == FPictureContainer) return;
  ::PictureContainer::TPictureContainer* old = FPictureContainer;
  FPictureContainer = value;
  ReleaseComponentLink(old);
  if (value) value->FreeNotification(this);
  Invalidate();
}

void TZozIvozedOrer::ReleaseComponentLink(TComponent* component) {
  // A component on its way out has dropped its links already, and its own parts are gone.
  if (!component || component->ComponentState().Contains(csDestroying)) return;
  if (SharesComponentLink(component)) return;
  component->RemoveFreeNotification(this);
}

bool TZozIvozedOrer::SharesComponentLink(TComponent* component) const {
  if (!component) return false;
  const TComponent* held[] = {FGridImages,         FPictureContainer, FFixedDropDownMenu,
                              FShownFixedMenu,     PopupMenu(),       FSyncGrid->Grid(),
                              FEditState.EditLink, FFocusWindow,      UndoRedo()};
  for (const TComponent* c : held)
    if (c == component) return true;
  for (TArrowWindow* arrow : FArrows)
    if (static_cast<TComponent*>(arrow) == component) return true;
  // The other side's references to this grid that rely on the same link.
  if (auto* menu = dynamic_cast<TPopupMenu*>(component); menu && menu->PopupComponent() == this)
    return true;
  if (auto* grid = dynamic_cast<TZozIvozedOrer*>(component);
      grid && grid->SyncGrid()->Grid() == static_cast<const TStringGrid*>(this))
    return true;
  return false;
}

// --- Assignment ----------------------------------------------------------------------------------

void TZozIvozedOrer::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TZozIvozedOrer*>(source);
  if (!other) return;
  Font()->Assign(other->Font());
  SetActiveCellColor(other->ActiveCellColor());
  SetActiveCellColorTo(other->ActiveCellColorTo());
  FActiveCellFont->Assign(other->FActiveCellFont.get());
  SetActiveCellShow(other->ActiveCellShow());
  FAutoColor->Assign(other->FAutoColor.get());
  SetActiveRowShow(other->ActiveRowShow());
  SetAlign(other->Align());
  FFilterDropDown->Assign(other->FFilterDropDown.get());
  SetAnchorHint(other->AnchorHint());
  SetAutoNumAlign(other->AutoNumAlign());
  SetAutoSize(other->AutoSize());
  SetAutoThemeAdapt(other->AutoThemeAdapt());
  SetAutoFilterUpdate(other->AutoFilterUpdate());
  FMouseActions->Assign(other->FMouseActions.get());
  FNavigation->Assign(other->FNavigation.get());
  FGrouping->Assign(other->FGrouping.get());
  FSearchFooter->Assign(other->FSearchFooter.get());
  FPrintSettings->Assign(other->FPrintSettings.get());
  FFilter->Assign(other->FFilter.get());
  FHTMLSettings->Assign(other->FHTMLSettings.get());
  FBands->Assign(other->FBands.get());
  FCellNode->Assign(other->FCellNode.get());
  FSortSettings->Assign(other->FSortSettings.get());
  FDragScrollOptions->Assign(other->FDragScrollOptions.get());
  FDragDropSettings->Assign(other->FDragDropSettings.get());
  FProgressAppearance->Assign(other->FProgressAppearance.get());
  FColumnSize->Assign(other->FColumnSize.get());
  FSyncGrid->Assign(other->FSyncGrid.get());
  FFocusHelper->Assign(other->FFocusHelper.get());
  FFilterEdit->Assign(other->FFilterEdit.get());
  FOfficeHint->Assign(other->FOfficeHint.get());
  FFixedRowAlways = other->FFixedRowAlways;
  SetColCount(other->ColCount());
  SetRowCount(other->RowCount());
  SetFixedRows(other->FixedRows());
  SetFixedCols(other->FixedCols());
  SetDefaultColWidth(other->DefaultColWidth());
  SetDefaultRowHeight(other->DefaultRowHeight());
  SetFixedRowHeight(other->FixedRowHeight());
  SetFixedColWidth(other->FixedColWidth());
  FInvalidEntryTitle = other->FInvalidEntryTitle;
  SetInvalidEntryIcon(other->InvalidEntryIcon());
  FInvalidEntryText = other->FInvalidEntryText;
  SetOptions(other->Options());
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, other->ColWidths(c));
  FColumnHeaders->Assign(other->FColumnHeaders.get());
  for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, other->RowHeights(r));
  SetScrollProportional(other->ScrollProportional());
  SetScrollSynch(other->ScrollSynch());
  SetScrollHints(other->ScrollHints());
  SetScrollBarAlways(other->ScrollBarAlways());
  SetScrollBars(other->ScrollBars());
  SetScrollColor(other->ScrollColor());
  SetScrollType(other->ScrollType());
  SetScrollWidth(other->ScrollWidth());
  AssignCells(other);
}

// --- Repaint, bounds, resize ----------------------------------------------------------------------

void TZozIvozedOrer::Invalidate() {
  if (FSkipNextInvalidate) {
    FSkipNextInvalidate = false;
    return;
  }
  TBaseGrid::Invalidate();
  // The floating footer is a window of its own over the grid: it repaints with it.
  if (!IsLoadingGrid() && FFloatingFooter && FFloatingFooter->Visible()) RepaintFloatingFooter();
}

void TZozIvozedOrer::SetBounds(int left, int top, int width, int height) {
  if (FIntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) {
    const int border = BorderFrameWidth();
    const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
    const int scroll = colsFit ? 0 : GetSystemMetrics(SM_CYHSCROLL);
    height = height + border - ((height - scroll - border) % DefaultRowHeight());
  }
  TBaseGrid::SetBounds(left, top, width, height);
  if (FUpdateCount == 0) PaintBorder();
}

void TZozIvozedOrer::Resize() {
  TBaseGrid::Resize();
  if ((FBackGround->Display() == TBackGroundDisplay::bdGradientHorz ||
       FBackGround->Display() == TBackGroundDisplay::bdGradientVert) &&
      FBackGround->ColorTo() != clNone)
    Invalidate();
  UpdateScrollBarVisibility(false);
  // A control in a cell that the new size brings into view or takes out of it follows.
  if (HasCellControls()) UpdateCellControls(false);
  if (IsDesigningGrid()) Invalidate();
}

void TZozIvozedOrer::SetBorderColor(TColor value) {
  FBorderColor = value;
  // The border is painted again in the new colour at once, as a non-client paint does: not
  // inside an update bracket, whose end paints it.
  if (Parent() && Parent()->HandleAllocated() && FUpdateCount == 0) PaintBorder();
}

void TZozIvozedOrer::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // The window measures and paints its frame itself: the client area grows or shrinks by the
  // frame, and the flat border drawn over it is dropped or painted again.
  SetFramed(value == bsSingle);
  if (FUpdateCount == 0) PaintBorder();
}

// The class library's grid shows a bar only where its content does not fit, which is the saNone
// rule; keeping bars shown and disabled (saVert, saHorz, saBoth) comes with the scroll-bar code.

// --- Update bracket -------------------------------------------------------------------------------

void TZozIvozedOrer::BeginUpdate() {
  if (FUpdateCount++ == 0 && HandleAllocated()) Perform(WM_SETREDRAW, 0, 0);
}

void TZozIvozedOrer::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0 || IsDestroyingGrid()) return;
  UpdateProportionalScroll();
  FSelectionChangedMark = false;
  if (HandleAllocated()) {
    Perform(WM_SETREDRAW, 1, 0);
    // The frame too: a scroll bar moved while drawing was held dropped its own repaint, and its
    // thumb would stay where it was last drawn.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    TBaseGrid::Invalidate();
    PaintBorder();
    // A size changed inside the bracket re-places the search footer now.
    LayoutSearchPanel();
  }
  // Floating footer: a recalculation asked for inside the bracket runs once, now, after the grid
  // draws again, so that a raising handler of it leaves a grid that paints. While an error is on
  // its way (a guard ending the bracket as it passes) no handler may run: a second exception
  // would end the process. The calculation then waits for the next bracket or footer update.
  if (std::uncaught_exceptions() == 0) FlushPendingFooter();
}

// --- Editor mask ----------------------------------------------------------------------------------

String TZozIvozedOrer::GetEditMask(int ACol, int ARow) {
  String mask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}


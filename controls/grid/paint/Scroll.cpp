// The string grid's scroll bars: the scroll types (the thin metro bars of its own; the flat bars
// of the common controls, which this system does not have), forced bars, thumbs sized by the
// visible part, scroll hints and synchronous thumb tracking, drag scrolling over the margins and
// the stepped scroll.
#include <algorithm>
#include <cmath>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/paint/HintWindow.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The class library's grids show the thumb position on this scale.
constexpr int kScrollThumbMax = 127;
// The stepped scroll's pace.
constexpr UINT kStepScrollInterval = 10;

// The flat scroll bar properties.
constexpr int WSB_PROP_CYHSCROLL = 0x4;
constexpr int WSB_PROP_CXVSCROLL = 0x8;
constexpr int WSB_PROP_VBKGCOLOR = 0x40;
constexpr int WSB_PROP_HBKGCOLOR = 0x80;
constexpr int WSB_PROP_VSTYLE = 0x100;
constexpr int WSB_PROP_HSTYLE = 0x200;
constexpr int FSB_REGULAR_MODE = 0;
constexpr int FSB_ENCARTA_MODE = 1;
constexpr int FSB_FLAT_MODE = 2;

// The flat scroll bar functions, as the common controls would export them.
using TInitializeFlatSB = bool (*)(HWND);
using TUninitializeFlatSB = bool (*)(HWND);
using TFlatSBSetScrollProp = bool (*)(HWND, int index, intptr_t value, bool redraw);
using TFlatSBSetScrollInfo = int (*)(HWND, int bar, const SCROLLINFO*, bool redraw);
using TFlatSBShowScrollBar = bool (*)(HWND, int bar, bool show);

// Looks a flat scroll bar function up by name in the loaded common controls. This system's
// common controls export none of them, so every lookup fails and the callers do nothing.
template <typename F>
F FindFlatScrollFunction(const char* name) {
  (void)name;
  // The null result keeps FFlatScrollInit false in InitFlatScrollBars, and the flat update, show
  // and sync functions below return at once while that flag is down.
  return nullptr;
}

// This asks which bars the style includes, not which are on screen at the moment. ssNone, which
// the metro type sets, gives false for both directions, so the standard bars are then left alone
// by UpdateScrollBarVisibility.
bool ShowsBar(TScrollStyle bars, bool horizontal) {
  return bars == ssBoth || bars == (horizontal ? ssHorizontal : ssVertical);
}

}  // namespace

// --- Scroll type, colour, width -------------------------------------------------------------------

void TZozIvozedOrer::SetScrollType(TScrollType value) {
  if (value != FScrollType) {
    FScrollType = value;
    if (value == TScrollType::ssFlat || value == TScrollType::ssEncarta) {
      InitFlatScrollBars();
      UpdateFlatScrollBars();
    } else {
      DoneFlatScrollBars();
    }
    if (HandleAllocated() && value == TScrollType::ssMetro) {
      // The grid's own bars are made before the standard ones are dropped. FScrollType already
      // holds the new value here, so code that runs because of SetScrollBars sees the metro type.
      CreateScrollControls();
      SetScrollBars(ssNone);
    }
    // Without a window the standard bars go now: dropping them later, while the window is
    // being made, would make it again.
    if (!HandleAllocated() && value == TScrollType::ssMetro) SetScrollBars(ssNone);
    if (HandleAllocated() && value != TScrollType::ssMetro && (FScrollControls[0] || FScrollControls[1])) {
      // A non-null entry is the sign that the metro type was in use with a window. The metro bars
      // go first, then the standard pair comes back in both directions.
      FreeScrollControls();
      SetScrollBars(ssBoth);
    }
  }
  UpdateFlatScrollStyle();
}

// Entry 0 is the vertical bar and entry 1 the horizontal one. An entry that already exists is
// kept, so calling this twice does not make a second pair.
void TZozIvozedOrer::CreateScrollControls() {
  auto make = [this](TScrollDirection direction) {
    auto* bar = new TScrollControl(this);
    bar->SetDirection(direction);
    if (direction == TScrollDirection::sdVertical) {
      bar->SetWidth(6);
      bar->SetAlign(alRight);
    } else {
      bar->SetHeight(6);
      bar->SetAlign(alBottom);
    }
    bar->SetDoubleBuffered(true);
    // The parent matters beyond display: TScrollControl::Grid finds the grid by casting Parent(),
    // and without it the bar has no thumb and ignores the mouse.
    bar->SetParent(this);
    bar->SetVisible(true);
    return bar;
  };
  if (!FScrollControls[0]) FScrollControls[0] = make(TScrollDirection::sdVertical);
  if (!FScrollControls[1]) FScrollControls[1] = make(TScrollDirection::sdHorizontal);
}

void TZozIvozedOrer::FreeScrollControls() {
  // The loop variable is a reference to the pointer, so the null lands in the array itself.
  // CreateScrollControls and SetScrollType test for that null to tell whether the bars exist.
  for (TScrollControl*& bar : FScrollControls) {
    delete bar;
    bar = nullptr;
  }
}

void TZozIvozedOrer::SetScrollColor(TColor value) {
  FScrollColor = value;
  UpdateFlatScrollColor();
}

void TZozIvozedOrer::SetScrollWidth(int value) {
  FScrollWidth = value;
  UpdateFlatScrollWidth();
}

void TZozIvozedOrer::SetScrollProportional(bool value) {
  FScrollProportional = value;
  if (value) {
    UpdateProportionalScroll();
    return;
  }
  if (FFlatScrollInit && FScrollType == TScrollType::ssNormal) DoneFlatScrollBars();
  if (!HandleAllocated()) return;
  SCROLLINFO info;
  // With SIF_PAGE alone the range and position stay as they are. A page of 0 gives the thumb back
  // its standard fixed size.
  info.fMask = SIF_PAGE;
  info.nPage = 0;
  SetScrollInfo(Handle(), SB_HORZ, &info, true);
  SetScrollInfo(Handle(), SB_VERT, &info, true);
}

void TZozIvozedOrer::SetScrollBarAlways(TScrollBarAlways value) {
  FScrollBarAlways = value;
  UpdateScrollBarVisibility(true);
}

// A forced bar shows even when its content fits, then with both arrows disabled; an unforced one
// whose content fits is hidden.
void TZozIvozedOrer::UpdateScrollBarVisibility(bool) {
  // Before there is a window, or while the grid is loading, nothing is applied, and the setting
  // just stays in FScrollBarAlways.
  if (!HandleAllocated() || IsLoadingGrid()) return;
  const bool forceVert =
      FScrollBarAlways == TScrollBarAlways::saVert || FScrollBarAlways == TScrollBarAlways::saBoth;
  const bool forceHorz =
      FScrollBarAlways == TScrollBarAlways::saHorz || FScrollBarAlways == TScrollBarAlways::saBoth;
  // A bar that the ScrollBars style does not include is left untouched, forced or not. The content
  // fits when the visible scrollable rows plus the fixed rows reach the row count: 9 visible and 1
  // fixed of 10 rows fit, 8 visible do not.
  auto apply = [this](int bar, bool horizontal, bool force, bool fits) {
    if (!ShowsBar(ScrollBars(), horizontal)) return;
    if (force) {
      ShowScrollBar(Handle(), bar, true);
      EnableScrollBar(Handle(), static_cast<UINT>(bar), fits ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    } else if (fits) {
      ShowScrollBar(Handle(), bar, false);
    } else {
      ShowScrollBar(Handle(), bar, true);
      EnableScrollBar(Handle(), static_cast<UINT>(bar), ESB_ENABLE_BOTH);
    }
  };
  apply(SB_VERT, false, forceVert, VisibleRowCount() + FixedRows() >= RowCount());
  apply(SB_HORZ, true, forceHorz, VisibleColCount() + FixedCols() >= ColCount());
}

void TZozIvozedOrer::UpdateScrollRange() {
  // The base class works out the range first and may change the bars while doing so, so the forced
  // state has to be laid over its result. With saNone the base class's result stands.
  TBaseGrid::UpdateScrollRange();
  if (FScrollBarAlways != TScrollBarAlways::saNone) UpdateScrollBarVisibility(false);
}

// --- Flat scroll bars -----------------------------------------------------------------------------

void TZozIvozedOrer::InitFlatScrollBars() {
  auto init = FindFlatScrollFunction<TInitializeFlatSB>("InitializeFlatSB");
  if (init && HandleAllocated()) init(Handle());
  // The flag needs both the function and a window. A type chosen before the window exists
  // therefore leaves it false.
  FFlatScrollInit = init != nullptr && HandleAllocated();
}

void TZozIvozedOrer::DoneFlatScrollBars() {
  // The flag goes down whatever the lookup finds, so later updates stop treating the bars as flat.
  FFlatScrollInit = false;
  if (auto done = FindFlatScrollFunction<TUninitializeFlatSB>("UninitializeFlatSB");
      done && HandleAllocated())
    done(Handle());
}

void TZozIvozedOrer::UpdateFlatScrollStyle() {
  if (!FFlatScrollInit || FScrollType == TScrollType::ssMetro) return;
  auto prop = FindFlatScrollFunction<TFlatSBSetScrollProp>("FlatSB_SetScrollProp");
  if (!prop) return;
  const int mode = FScrollType == TScrollType::ssFlat      ? FSB_FLAT_MODE
                   : FScrollType == TScrollType::ssEncarta ? FSB_ENCARTA_MODE
                                                           : FSB_REGULAR_MODE;
  prop(Handle(), WSB_PROP_VSTYLE, mode, true);
  prop(Handle(), WSB_PROP_HSTYLE, mode, true);
}

void TZozIvozedOrer::UpdateFlatScrollColor() {
  // clNone stands for no colour of the grid's own: the bars then keep the one they have.
  if (!FFlatScrollInit || FScrollColor == clNone) return;
  auto prop = FindFlatScrollFunction<TFlatSBSetScrollProp>("FlatSB_SetScrollProp");
  if (!prop) return;
  prop(Handle(), WSB_PROP_VBKGCOLOR, static_cast<intptr_t>(FScrollColor), true);
  prop(Handle(), WSB_PROP_HBKGCOLOR, static_cast<intptr_t>(FScrollColor), true);
}

void TZozIvozedOrer::UpdateFlatScrollWidth() {
  if (!FFlatScrollInit) return;
  auto prop = FindFlatScrollFunction<TFlatSBSetScrollProp>("FlatSB_SetScrollProp");
  if (!prop) return;
  // One setting serves both directions: it is the width of the vertical bar and the height of the
  // horizontal one.
  prop(Handle(), WSB_PROP_CXVSCROLL, FScrollWidth, true);
  prop(Handle(), WSB_PROP_CYHSCROLL, FScrollWidth, true);
}

void TZozIvozedOrer::FlatShowScrollBar(int bar, bool show) {
  if (!FFlatScrollInit || !ShowsBar(ScrollBars(), bar == SB_HORZ)) return;
  if (auto fn = FindFlatScrollFunction<TFlatSBShowScrollBar>("FlatSB_ShowScrollBar"))
    fn(Handle(), bar, show);
}

void TZozIvozedOrer::SyncFlatVertScrollInfo() {
  if (!FFlatScrollInit || !ShowsBar(ScrollBars(), false)) return;
  auto fn = FindFlatScrollFunction<TFlatSBSetScrollInfo>("FlatSB_SetScrollInfo");
  if (!fn) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  // The standard bar is the source and the flat bar a copy of its range, page and position. This
  // must therefore run after the standard bar has been changed, and it copies nothing if the
  // standard bar cannot be read.
  if (GetScrollInfo(Handle(), SB_VERT, &info)) fn(Handle(), SB_VERT, &info, true);
}

void TZozIvozedOrer::SyncFlatHorzScrollInfo() {
  if (!FFlatScrollInit || !ShowsBar(ScrollBars(), true)) return;
  auto fn = FindFlatScrollFunction<TFlatSBSetScrollInfo>("FlatSB_SetScrollInfo");
  if (!fn) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (GetScrollInfo(Handle(), SB_HORZ, &info)) fn(Handle(), SB_HORZ, &info, true);
}

void TZozIvozedOrer::UpdateFlatScrollBars() {
  UpdateFlatScrollStyle();
  UpdateFlatScrollColor();
  UpdateFlatScrollWidth();
  if (!FFlatScrollInit) return;
  // This is the opposite of the fit test in UpdateScrollBarVisibility. A bar is shown before its
  // state is copied, and a hidden one is not synchronised.
  const bool vert = VisibleRowCount() + FixedRows() < RowCount();
  FlatShowScrollBar(SB_VERT, vert);
  if (vert) SyncFlatVertScrollInfo();
  const bool horz = VisibleColCount() + FixedCols() < ColCount();
  FlatShowScrollBar(SB_HORZ, horz);
  if (horz) SyncFlatHorzScrollInfo();
}

// --- Proportional thumbs --------------------------------------------------------------------------

void TZozIvozedOrer::UpdateProportionalScroll() {
  // Inside an update block nothing is measured, which saves adding up all rows and columns for
  // each single change.
  if (!FScrollProportional || UpdateCount() > 0) return;
  UpdateVertProportionalScroll();
  UpdateHorzProportionalScroll();
}

void TZozIvozedOrer::UpdateHorzProportionalScroll() {
  if (IsLoadingGrid() || IsDesigningGrid() || !FScrollProportional || Zooming() ||
      !HandleAllocated())
    return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), SB_HORZ, &info)) return;
  const int W = Width() - GetSystemMetrics(SM_CXVSCROLL);
  const int L = GridLineWidth();
  // F adds up the fixed columns, T the scrollable ones and S those scrolled off to the left, each
  // column together with its grid line. The sums are wider than int so that long grids do not
  // overflow them.
  long long F = L, T = L, S = L;
  for (int c = 0; c < FixedCols() && c < ColCount(); ++c) F += L + ColWidths(c);
  for (int c = FixedCols(); c < ColCount(); ++c) {
    T += L + ColWidths(c);
    if (c < LeftCol()) S += L + ColWidths(c);
  }
  // Without scrollable columns there is nothing to size the thumb by.
  if (T == 0) return;
  // r is the share of the scrollable width that the window can show at once, after the fixed
  // columns have taken their part.
  const float r = static_cast<float>(W - F) / static_cast<float>(T);
  // A share of 1 or more means everything fits. Stopping just short of 1 also keeps the division
  // by 1 - r below from reaching zero or turning negative.
  if (r >= 0.99999f) return;
  // M and the page are chosen so that the furthest position, M - page + 1, stays 127, the scale
  // ThumbTarget reads, while the page takes up about the share r of the range. For r = 0.5, M is
  // 127.5 / 0.5 = 255 and the page 129: the thumb covers 129 of 256 units and the last position is
  // 255 - 129 + 1 = 127.
  const int M = static_cast<int>(std::lround((r + kScrollThumbMax) / (1 - r)));
  const int page = M - (kScrollThumbMax - 1);
  // The position follows the pixels scrolled off, not the column number, so columns of unequal
  // width move the thumb unequally. With T = 1000, W = 600 and S = 200 it is 200 / 400 * 128 = 64.
  // If the scrollable columns alone would fit, the bar keeps its present position.
  const int pos = W < T ? static_cast<int>(std::lround(static_cast<double>(S) / (T - W) * 128))
                        : info.nPos;
  if (T + F - W < 0) return;
  // The page passes this limit when about 97 percent of the width is visible. The standard bar
  // then keeps its former values, while the flat bar is still synchronised. The vertical version
  // has no such limit.
  if (page < 4000) {
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = M;
    info.nPage = static_cast<UINT>(std::max(page, 0));
    info.nPos = pos;
    SetScrollInfo(Handle(), SB_HORZ, &info, true);
  }
  SyncFlatHorzScrollInfo();
}

// This is the same reckoning as for the columns, with F, T and S adding up row heights. It leaves
// the bar alone when all rows fit.
void TZozIvozedOrer::UpdateVertProportionalScroll() {
  if (IsLoadingGrid() || IsDesigningGrid() || !FScrollProportional || Zooming() ||
      !HandleAllocated())
    return;
  if (VisibleRowCount() + FixedRows() >= RowCount()) return;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(Handle(), SB_VERT, &info)) return;
  const int H = Height() - GetSystemMetrics(SM_CYHSCROLL);
  const int L = GridLineWidth();
  long long F = L, T = L, S = L;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) F += L + RowHeights(r);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    T += L + RowHeights(r);
    if (r < TopRow()) S += L + RowHeights(r);
  }
  if (T == 0) return;
  const float r = static_cast<float>(H - F) / static_cast<float>(T);
  if (r >= 0.9999f) return;
  const int M = static_cast<int>(std::lround((r + kScrollThumbMax) / (1 - r)));
  const int page = M - (kScrollThumbMax - 1);
  // Where the scrollable rows alone would fit the height but the fixed rows push them out, the
  // thumb goes to the end of its scale, unlike the horizontal bar, which keeps its position.
  const int pos = H < T ? static_cast<int>(std::lround(static_cast<double>(S) / (T - H) * 128))
                        : kScrollThumbMax;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = M;
  info.nPage = static_cast<UINT>(std::max(page, 0));
  info.nPos = pos;
  SetScrollInfo(Handle(), SB_VERT, &info, true);
  SyncFlatVertScrollInfo();
}

// --- Scroll messages and hints --------------------------------------------------------------------

int TZozIvozedOrer::ThumbTarget(bool horizontal, int position) {
  if (horizontal)
    return MulDiv(position, ColCount() - VisibleColCount() - FixedCols(), kScrollThumbMax) +
           FixedCols();
  // The 128 thumb positions are spread over the possible top rows, and the fixed rows are added
  // because the first scrollable row comes after them. With 100 rows, 10 visible and 1 fixed there
  // are 89 steps: position 0 gives row 1, position 64 gives 45 + 1 = 46, and position 127 gives
  // 90, from where the last ten rows show.
  return MulDiv(position, RowCount() - VisibleRowCount() - FixedRows(), kScrollThumbMax) +
         FixedRows();
}

void TZozIvozedOrer::ShowScrollHint(bool horizontal, int target) {
  String text = String(horizontal ? u"Col : " : u"Row : ") + IntToStr(target);
  // The handler runs before the text is measured, so a text it changes is the one that gets sized
  // and shown.
  if (OnScrollHint) OnScrollHint(this, target, text);
  // The hint window is made at the first hint and then kept; HideScrollHint releases its handle
  // but not the object.
  if (!FScrollHintWindow) FScrollHintWindow = new THTMLHintWindow(this);
  TRect r = FScrollHintWindow->CalcHintRect(100, text, nullptr);
  FScrollHintWindow->SetColor(HintColor());
  TPoint cursor;
  GetCursorPos(&cursor);
  OffsetRect(r, cursor.X + 10, cursor.Y);
  FScrollHintWindow->ActivateHint(r, text);
  // The scroll handlers look at this flag when scrolling ends, to know whether there is a hint to
  // take down.
  FScrollHintShow = true;
}

void TZozIvozedOrer::HideScrollHint() {
  if (FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
  FScrollHintShow = false;
}

void TZozIvozedOrer::WMHScroll(TMessage& message) {
  const int code = message.WParamLo();
  int position = message.WParamHi();
  const bool hints =
      ScrollHints() == TScrollHintType::shHorizontal || ScrollHints() == TScrollHintType::shBoth;
  if (code == SB_THUMBTRACK && hints) ShowScrollHint(true, ThumbTarget(true, position));
  if (code == SB_ENDSCROLL && FScrollHintShow) HideScrollHint();
  if (FFlatScrollInit && code == SB_THUMBPOSITION && ColCount() > 0) {
    // A proportional flat thumb covers R of 128 units: its positions map onto the full range.
    const int R = static_cast<int>(std::lround(VisibleColCount() * 128.0 / ColCount()));
    // At R = 128 every column is visible and the division below would be by zero. With 50 of 200
    // columns visible R is 32, so the thumb's positions end at 96, and 96 * 127 / 96 gives the
    // full 127.
    if (R != 128) {
      position = static_cast<int>(std::lround(position * 127.0 / (128 - R)));
      // The base class reads the position from the message itself, so the converted value has to
      // be written back before the message is passed on.
      message.WParam = MAKEWPARAM(static_cast<uint32_t>(code), static_cast<uint16_t>(position));
    }
  }
  const int target = ThumbTarget(true, position);
  // With synchronous scrolling the columns follow the thumb while it is still held, instead of
  // waiting for its release.
  if (code == SB_THUMBTRACK && ScrollSynch()) SetLeftCol(target);
  // Without fixed columns, a target at or past the current column would take the cell being edited
  // to the edge or out of view, so its editor is hidden before the base class scrolls.
  if (FixedCols() == 0 && target >= Col()) HideInplaceEdit();
  TBaseGrid::Dispatch(message);
  if (code == SB_ENDSCROLL && ColCount() == 1) Repaint();
  // The flat bars copy the standard ones, so they are brought up to date only after the base class
  // has handled the message.
  SyncFlatHorzScrollInfo();
  SyncFlatVertScrollInfo();
  HideEditorOverCheckBox();
  RepaintFloatingFooter();
}

void TZozIvozedOrer::WMVScroll(TMessage& message) {
  if (IsDesigningGrid()) {
    TBaseGrid::Dispatch(message);
    return;
  }
  // The shared bar of the scroll-bar cells scrolls its cell's text, not the grid.
  if (FCellScrollBar && FCellScrollBar->HandleAllocated() && message.LParam != 0 &&
      reinterpret_cast<HWND>(message.LParam) == FCellScrollBar->Handle()) {
    // A scroll bar control sends its own handle in LParam, while the window's own bars send zero.
    // That is how the cell's bar is told apart from the grid's.
    CellScrollBarScroll(message);
    return;
  }
  const int code = message.WParamLo();
  const int position = message.WParamHi();
  const bool hints =
      ScrollHints() == TScrollHintType::shVertical || ScrollHints() == TScrollHintType::shBoth;
  if (code == SB_THUMBTRACK && hints) ShowScrollHint(false, ThumbTarget(false, position));
  if (code == SB_ENDSCROLL && FScrollHintShow) HideScrollHint();
  if (code == SB_THUMBTRACK && ScrollSynch()) SetTopRow(ThumbTarget(false, position));
  const bool footer = FSearchFooter->Visible();
  // The last row already clear of the search footer: there is nothing further down to show.
  if (footer && (code == SB_LINEDOWN || code == SB_ENDSCROLL) && IsLastRowAboveSearchFooter()) {
    // The message counts as handled and does not reach the base class, which would scroll on past
    // the last row. A scroll hint has already been hidden above, so ending the scroll here does
    // not leave it on screen.
    message.Result = 1;
    return;
  }
  TBaseGrid::Dispatch(message);
  // The test comes after the base class has scrolled, so TopRow is the new one. It is true when
  // the last full page is showing: for 100 rows with 10 visible, at top row 90.
  if (footer && TopRow() == RowCount() - VisibleRowCount()) {
    // At the end the footer covers the last row: one more line up, or place the row above it.
    if (code == SB_LINEUP && TopRow() > FixedRows())
      SetTopRow(TopRow() - 1);
    else if (code == SB_LINEDOWN || code == SB_ENDSCROLL)
      PositionSearchFooter();
  }
  SyncFlatVertScrollInfo();
  SyncFlatHorzScrollInfo();
  HideEditorOverCheckBox();
}

void TZozIvozedOrer::PositionSearchFooter() {
  if (!FSearchFooter->Visible() || !FSearchPanel) return;
  const int panel = FSearchPanel->Height();
  const int bottom = ClientHeight() - panel + 2;
  // If not even one row of default height fits beside the panel, no scrolling could bring the last
  // row clear of it.
  if (DefaultRowHeight() + panel >= ClientHeight()) return;
  // The last row's rectangle is asked for again on each pass, because every SetTopRow moves it.
  // The loop ends once the row's bottom is at most 2 pixels below the panel's top edge: with a
  // client height of 300 and a panel of 32, at 270 or less.
  while (CellRect(LeftCol(), RowCount() - 1).Bottom > bottom && TopRow() < RowCount() - 1) {
    const int before = TopRow();
    SetTopRow(TopRow() + 1);
    if (TopRow() == before) break;  // the class library will not scroll further
  }
}

// For a panel of 32 and a strip of 20 the result is 52 with both, 20 - 2 = 18 with the strip
// alone, 32 - 2 = 30 with the panel alone, and 0 with neither. When withFooterStrip is false the
// strip counts as absent.
int TZozIvozedOrer::RowsCoveredHeight(bool withFooterStrip) {
  const bool search = FSearchFooter && FSearchFooter->Visible() && FSearchPanel;
  const int panel = search ? FSearchPanel->Height() : 0;
  // The top two pixels of what covers the bottom may lie over the last row's bottom line, as the
  // search panel's placing allows; a strip above the panel leaves no such room between the two.
  if (withFooterStrip && FFloatingFooter && FFloatingFooter->Visible())
    return FFloatingFooter->Height() + (search ? panel : -2);
  return search ? std::max(panel - 2, 0) : 0;
}

int TZozIvozedOrer::BottomReserve() {
  // The fixed-last-row footer shows the grid's own last row, which stays under its strip; a
  // preview strip covers rows, and the grid scrolls far enough for its last row to clear it.
  const bool previewStrip = FFloatingFooter && FFloatingFooter->Visible() &&
                            FFloatingFooter->FooterStyle() != TFooterStyle::fsFixedLastRow;
  const int reserve = RowsCoveredHeight(previewStrip);
  // A grid too low for a row beside what covers it is left to scroll as it would without it.
  if (reserve <= 0 || DefaultRowHeight() + reserve + 2 >= ClientHeight()) return 0;
  // With 30 pixels covered and rows 22 high, the reserve applies from a client height of 55 on; at
  // 54 or less the result is 0.
  return reserve;
}

bool TZozIvozedOrer::IsLastRowAboveSearchFooter() {
  if (!FSearchFooter->Visible() || !FSearchPanel) return false;
  // This quick way out still lets a partly visible last row through, since such a row need not be
  // counted as visible. With 100 rows, top row 80 and 19 visible, 99 is not less than 99, and the
  // rectangle below decides.
  if (TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  const TRect last = CellRect(LeftCol(), RowCount() - 1);
  // A row out of view has an empty rectangle: not above.
  if (IsRectEmpty(last)) return false;
  // The limit is the same one PositionSearchFooter scrolls to, 2 pixels of overlap included. Once
  // that function has placed the row, this answers true and WMVScroll stops scrolling down. The
  // two must change together.
  return last.Bottom <= ClientHeight() - FSearchPanel->Height() + 2;
}

// --- Drag scrolling and the stepped scroll ----------------------------------------------------

void TZozIvozedOrer::DragScrollOver(int X, int Y, TDragState state) {
  // The flag is cleared even when there is no window left whose timer could be stopped, so it
  // cannot outlive the timer.
  auto stopTimer = [this] {
    if (FDragScrollTimer && HandleAllocated()) KillTimer(Handle(), kDragScrollTimerID);
    FDragScrollTimer = false;
  };
  if (!FDragScrollOptions->Active()) {
    stopTimer();
    return;
  }
  // The former direction is kept because it tells a move within the margins from a first entry.
  // The field itself is emptied first, so leaving the grid leaves no direction behind for a late
  // tick.
  const TDragScrollDirection previous = FDragScrollDirection;
  FDragScrollDirection = TDragScrollDirection();
  if (state == dsDragLeave) {
    stopTimer();
    return;
  }
  // The two axes are tested separately, so a corner gives two directions and scrolls diagonally.
  // Where opposite margins overlap in a small grid, up wins over down and left over right.
  const TDragScrollMargins* margins = FDragScrollOptions->Margins();
  if (Y < margins->TopMargin())
    FDragScrollDirection << dsdUp;
  else if (Y > Height() - margins->BottomMargin())
    FDragScrollDirection << dsdDown;
  if (X < margins->LeftMargin())
    FDragScrollDirection << dsdLeft;
  else if (X > Width() - margins->RightMargin())
    FDragScrollDirection << dsdRight;
  if (FDragScrollDirection.Empty()) {
    stopTimer();
    return;
  }
  // Every move inside a margin starts the initial delay over.
  if (!FDragScrollTimer || !previous.Empty()) {
    if (!HandleAllocated()) return;
    // Setting a timer under an ID already in use replaces it, which is what starts the delay over.
    SetTimer(Handle(), kDragScrollTimerID, static_cast<UINT>(FDragScrollOptions->Delays()->InitialDelay()),
             nullptr);
    FDragScrollTimer = true;
  }
}

void TZozIvozedOrer::DragScrollTimer() {
  // The option can be switched off while a drag is under way, so the tick ends the timer itself
  // instead of waiting for the next move.
  if (!FDragScrollOptions->Active()) {
    if (FDragScrollTimer && HandleAllocated()) KillTimer(Handle(), kDragScrollTimerID);
    FDragScrollTimer = false;
    return;
  }
  if (HandleAllocated())
    SetTimer(Handle(), kDragScrollTimerID, static_cast<UINT>(FDragScrollOptions->Delays()->RepeatDelay()),
             nullptr);
  // The application may change the direction for the rest of the drag's stay in the margin (the
  // next move over the grid sets it afresh), or refuse this step.
  bool canScroll = true;
  // The timer has already been set again with the repeat delay, so a refusal skips this one step
  // and the handler is asked again at the next tick.
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), FDragScrollDirection, canScroll);
  if (!canScroll) return;
  const TDragScrollDirection direction = FDragScrollDirection;
  // Each direction has its own bound, and at the bound the step is left out while the other axis
  // can go on. With 100 rows and 10 visible, the last step down goes from top row 89 to 90,
  // because 90 + 10 is no longer less than 100.
  if (direction.Contains(dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (direction.Contains(dsdDown) && TopRow() + VisibleRowCount() < RowCount())
    SetTopRow(TopRow() + 1);
  if (direction.Contains(dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (direction.Contains(dsdRight) && VisibleColCount() + LeftCol() < ColCount())
    SetLeftCol(LeftCol() + 1);
}

// Step is the number of rows moved per tick, negative for upwards, and count the number of ticks.
// A new call replaces the values of a scroll still running; it does not add to them.
void TZozIvozedOrer::StartStepScroll(int step, int count) {
  FStepScrollStep = step;
  FStepScrollCount = count;
  // With a count of 0 or less no timer is started, and one still running is stopped by
  // StepScrollTimer at its next tick.
  if (HandleAllocated() && count > 0) SetTimer(Handle(), kStepScrollTimerID, kStepScrollInterval, nullptr);
}

void TZozIvozedOrer::StepScrollTimer() {
  if (FStepScrollCount > 0) {
    SetTopRow(TopRow() + FStepScrollStep);
    // Ticks are counted, not rows actually moved, so the scroll comes to an end even if the grid
    // cannot go any further.
    --FStepScrollCount;
  }
  // The timer is stopped in the same tick that makes the last step, with no idle tick after it.
  if (FStepScrollCount <= 0 && HandleAllocated()) KillTimer(Handle(), kStepScrollTimerID);
}

// The scroll timers' ticks; true when the message was one of them.
bool TZozIvozedOrer::ScrollTimerMessage(TMessage& message) {
  if (message.WParam == kDragScrollTimerID) {
    DragScrollTimer();
    return true;
  }
  if (message.WParam == kStepScrollTimerID) {
    StepScrollTimer();
    return true;
  }
  // False leaves the message to the caller, as its timer ID belongs to neither kind of scrolling.
  return false;
}

// --- The metro bars -------------------------------------------------------------------------------

TScrollControl::TScrollControl(TComponent* owner) : TCustomControl(owner) {
  // This becomes the colour of the thumb: Paint uses Color() for both its outline and its fill.
  TControl::SetColor(clSilver);
}

// The result is null while the bar has no parent or sits on something other than this grid, so
// callers have to check it.
TZozIvozedOrer* TScrollControl::Grid() const { return dynamic_cast<TZozIvozedOrer*>(Parent()); }

bool TScrollControl::ContentExceedsView(TZozIvozedOrer* grid) {
  return Horizontal() ? grid->VisibleColCount() < grid->ColCount() - grid->FixedCols()
                      : grid->VisibleRowCount() < grid->RowCount() - grid->FixedRows();
}

// The thumb is worked out afresh from the grid at each call, so there is no stored position to
// keep up to date. A length of 0 means there is no thumb, because the content fits or there is no
// grid.
TScrollControl::TThumb TScrollControl::Thumb() {
  TZozIvozedOrer* grid = Grid();
  if (!grid || !ContentExceedsView(grid)) return {};
  int fixed = 0, track = 0, size = 0;
  double visible = 0, position = 0;
  if (Horizontal()) {
    for (int c = 0; c < grid->FixedCols() && c < grid->ColCount(); ++c) fixed += grid->ColWidths(c);
    int right = 0;
    for (int c = std::max(grid->ColCount() - grid->FixedRightCols(), 0); c < grid->ColCount(); ++c)
      right += grid->ColWidths(c);
    size = Width();
    // The thumb's run leaves out the fixed columns on the left and those on the right, as neither
    // scrolls.
    track = size - fixed - right;
    visible = static_cast<double>(grid->VisibleColCount()) / std::max(1, grid->ColCount());
    position = static_cast<double>(grid->LeftCol() - grid->FixedCols()) /
               std::max(1, grid->ColCount() - grid->FixedCols());
  } else {
    for (int r = 0; r < grid->FixedRows() && r < grid->RowCount(); ++r) fixed += grid->RowHeights(r);
    int footer = 0;
    for (int r = std::max(grid->RowCount() - grid->FixedFooters(), 0); r < grid->RowCount(); ++r)
      footer += grid->RowHeights(r);
    size = Height();
    track = size - fixed - footer;
    visible = static_cast<double>(grid->VisibleRowCount()) / std::max(1, grid->RowCount());
    position = static_cast<double>(grid->TopRow() - grid->FixedRows()) /
               std::max(1, grid->RowCount() - grid->FixedRows());
  }
  TThumb thumb;
  // For a bar 400 high with one fixed row of 20 and no footer rows, the track is 380. With 100
  // rows, 19 visible and top row 50, the start is 20 + 380 * 49 / 99 = 208 and the length 380 *
  // 0.19 = 72.
  thumb.Start = fixed + static_cast<int>(std::lround(track * position));
  // A thumb in a very long grid would shrink to a sliver, so 20 pixels is the least it gets to
  // stay easy to grab. The line after this moves it back if the added length would run past the
  // bar's end.
  thumb.Length = std::max(20, static_cast<int>(std::lround(track * visible)));
  if (thumb.Start + thumb.Length > size) thumb.Start = size - thumb.Length;
  return thumb;
}

void TScrollControl::PaintWindow(HDC dc) {
  // The parent's background has to go down first, because Paint draws nothing but the thumb and
  // the rest of the bar shows what lies behind it.
  if (Grid()) PaintParentBackground(this, dc);
  TCustomControl::PaintWindow(dc);
}

void TScrollControl::Paint() {
  const TThumb thumb = Thumb();
  if (thumb.Length == 0) return;
  Canvas()->Pen()->SetColor(Color());
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Brush()->SetStyle(bsSolid);
  if (Horizontal())
    Canvas()->Rectangle(thumb.Start, 0, thumb.Start + thumb.Length, FScrollWidth);
  else
    Canvas()->Rectangle(0, thumb.Start, FScrollWidth, thumb.Start + thumb.Length);
}

void TScrollControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  TZozIvozedOrer* grid = Grid();
  if (!grid) return;
  // The thumb is taken once, before any scrolling. The drag test at the end uses the same one, so
  // a press beside the thumb only pages, even if the thumb then moves under the pointer.
  const TThumb thumb = Thumb();
  const int at = Horizontal() ? x : y;
  // A press beside the thumb scrolls by one page, held within the first scrollable place and the
  // last full page. With 100 rows, 10 visible and top row 85, a press below goes to the smaller of
  // 95 and 90.
  if (Horizontal()) {
    if (at < thumb.Start)
      grid->SetLeftCol(std::max(grid->FixedCols(), grid->LeftCol() - grid->VisibleColCount()));
    else if (at > thumb.Start + thumb.Length)
      grid->SetLeftCol(std::min(grid->LeftCol() + grid->VisibleColCount(),
                                grid->ColCount() - grid->VisibleColCount()));
  } else {
    if (at < thumb.Start)
      grid->SetTopRow(std::max(grid->FixedRows(), grid->TopRow() - grid->VisibleRowCount()));
    else if (at > thumb.Start + thumb.Length)
      grid->SetTopRow(std::min(grid->TopRow() + grid->VisibleRowCount(),
                               grid->RowCount() - grid->VisibleRowCount()));
  }
  if (at >= thumb.Start && at <= thumb.Start + thumb.Length && thumb.Length > 0) {
    FDownOnScroller = true;
    FDownPos = at;
    // The drag is measured from the pointer and grid positions at the press, not from move to
    // move, so rounding errors do not add up.
    FDownStart = Horizontal() ? grid->LeftCol() : grid->TopRow();
  }
}

void TScrollControl::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TZozIvozedOrer* grid = Grid();
  if (!grid || !FDownOnScroller) return;
  if (Horizontal()) {
    const int track = std::max(1, Width() - grid->ColWidths(0));
    const int moved = static_cast<int>(
        std::lround(static_cast<double>(x - FDownPos) / track * grid->ColCount()));
    grid->SetLeftCol(std::max(grid->FixedCols(),
                              std::min(moved + FDownStart, grid->ColCount() - grid->VisibleColCount())));
  } else {
    const int track = std::max(1, Height() - grid->RowHeights(0));
    // The pointer's share of the track is turned into rows, in floating point so that small moves
    // are not cut to zero. With a bar 400 high, a first row of 20 and 100 rows, 38 pixels make 38
    // / 380 * 100 = 10 rows, so a drag begun at top row 30 goes to 40.
    const int moved = static_cast<int>(
        std::lround(static_cast<double>(y - FDownPos) / track * grid->RowCount()));
    // The lower bound is applied last, so the first scrollable row wins if the two bounds ever
    // cross.
    grid->SetTopRow(std::max(grid->FixedRows(),
                             std::min(moved + FDownStart, grid->RowCount() - grid->VisibleRowCount())));
  }
}

void TScrollControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  // The release of any button ends the drag, and moves after it no longer scroll the grid.
  FDownOnScroller = false;
}

// The memo's frame: construction and destruction, the text area, the two scroll bars and their
// hint, the font's character cell and the plain settings.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "controls/memo/AdvMemoSource.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StrUtils.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WinApi.h"

void TUILanguage::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TUILanguage*>(source);
  if (!other) return;
  ScrollHint = other->ScrollHint;
  Undo = other->Undo;
  Redo = other->Redo;
  Copy = other->Copy;
  Cut = other->Cut;
  Paste = other->Paste;
  Delete = other->Delete;
  SelectAll = other->SelectAll;
}

TAdvCustomMemo::TAdvCustomMemo(TComponent* owner)
    : TCustomControl(owner),
      FOwnDocument(std::make_unique<TMemoDocument>()),
      FFont(std::make_unique<TFont>()),
      FLineBitmap(std::make_unique<TBitmap>()),
      FUrlStyle(std::make_unique<TCharStyle>(clBlue, clWhite, TFontStyles{fsUnderline})),
      FGutter(std::make_unique<TAdvGutter>(this)),
      FActiveLineSettings(std::make_unique<TAdvActiveLineSettings>(this)),
      FBookmarkGlyph(std::make_unique<TBitmap>()),
      FMarkerList(std::make_unique<TAdvMarkerList>(this)),
      FCodeFolding(std::make_unique<TCodeFolding>()),
      FUILanguage(std::make_unique<TUILanguage>()),
      FMenuImages(std::make_unique<TImageList>(16, 16)),
      FAutoCorrect(std::make_unique<TAutoCorrect>()),
      FAutoCompletion(std::make_unique<TAutoCompletion>(this)) {
  FDocument = FOwnDocument.get();
  FDocument->AddView(this);
  if (FDocument->Count() == 0) FDocument->Lines()->Add(u"");
  SetControlStyle(TControlStyle{csClickEvents, csDoubleClicks, csCaptureMouse, csReplicatable, csOpaque});
  SetBounds(Left(), Top(), 100, 40);
  SetTabStop(true);
  SetCursor(crIBeam);
  FFont->SetName(u"Courier New");
  FFont->SetSize(10);
  FFont->OnChange = [this](TObject*) {
    MeasureFont();
    UpdateScrollBars(false);
    Invalidate();
  };
  FStylerList = new TAdvStylerList(this);
  FBookmarkGlyph->LoadFromResourceName(nullptr, u"QEX_BOOK");
  FMenuImages->SetMasked(true);
  FMenuImages->SetDrawingStyle(dsTransparent);
  for (const char16_t* name : {u"QEX_CUT", u"QEX_COPY", u"QEX_PASTE", u"QEX_UNDO", u"QEX_REDO"}) {
    TBitmap picture;
    picture.LoadFromResourceName(nullptr, name);
    FMenuImages->AddMasked(&picture, clWhite);
  }
  auto makeBar = [this](TScrollBarKind kind) {
    auto* bar = new TScrollBar(this);
    bar->SetVisible(false);
    bar->SetKind(kind);
    bar->SetTabStop(false);
    bar->SetSmallChange(1);
    bar->SetDoubleBuffered(!IsVista());
    bar->SetParent(this);
    bar->OnScroll = [this](TObject* sender, TScrollCode code, int& pos) { ScrollHandler(sender, code, pos); };
    return bar;
  };
  FVScroll = makeBar(sbVertical);
  FVScroll->SetBounds(0, 0, 16, 16);
  FVScroll->OnChange = [this](TObject* s) { VPositionChanged(s); };
  FHScroll = makeBar(sbHorizontal);
  FHScroll->SetBounds(0, 0, 16, 16);
  FHScroll->OnChange = [this](TObject* s) { HPositionChanged(s); };
  FScrollHintWindow = new THintWindow(this);
  FCodeFolding->OnChange = [this](int kind) { FoldingChanged(kind); };
  FCompletionTimer = new TTimer(this);
  FCompletionTimer->SetEnabled(false);
  FCompletionTimer->SetInterval(static_cast<uint32_t>(FAutoCompletion->Delay()));
  FCompletionTimer->SetOnTimer([this](TObject*) { CompletionTimerFired(); });
  FHintTimer = new TTimer(this);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(static_cast<uint32_t>(FAutoHintParameterDelay));
  FHintTimer->SetOnTimer([this](TObject*) {
    FHintTimer->SetEnabled(false);
    HideParameterHint();
  });
  FGutter->Left = FGutter->Top = 1;
  MeasureFont();
}

TAdvCustomMemo::~TAdvCustomMemo() {
  // The source keeps what this memo did to its text (the caret, modified, ReadOnly) for the next
  // memo: it is read here, while the memo is still whole.
  if (FMemoSource) FMemoSource->AttachMemo(nullptr);
  DestroyPopups();
  HideSystemCaret();
  FDocument->RemoveView(this);
  FCodeFolding->OnChange = nullptr;
  FFont->OnChange = nullptr;
  if (FSyntaxStyles) FSyntaxStyles->RemoveFreeNotification(this);
}

TAdvMemo::TAdvMemo(TComponent* owner) : TAdvCustomMemo(owner) {
  SetBounds(0, 0, 350, 250);
  SetBkColor(clWhite);
  SetDoubleBuffered(!IsVista());
  Font()->SetName(u"COURIER NEW");
  Font()->SetHeight(-13);
  Font()->SetColor(clBlack);
  Font()->SetStyle({});
  OnGutterClick = [this](TObject* sender, int line) { DefaultGutterClick(sender, line); };
  OnGutterDraw = [this](TObject* sender, TCanvas* canvas, int line, TRect r) {
    DefaultGutterDraw(sender, canvas, line, r);
  };
  // No preassigned OnChange that repaints the whole memo: the change handler already repaints
  // the rows that changed, and a second memo on the same document must repaint no more.
}

void TAdvCustomMemo::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN;
}

void TAdvCustomMemo::CreateWnd() {
  TCustomControl::CreateWnd();
  if (FAcceptFiles) DragAcceptFiles(Handle(), true);
  // A window made again takes drops again.
  FOleDropRegistered = false;
  RegisterOleDropTarget();
  UpdateGutterRect();
  UpdateScrollBars(false);
}

void TAdvCustomMemo::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (FStylerList && component != FStylerList) FStylerList->Note(component, operation);
  if (operation != opRemove) return;
  if (component == FSyntaxStyles) {
    FSyntaxStyles = nullptr;
    ResetLexer();
    Invalidate();
  }
  if (component == FSharedStyler) {
    FSharedStyler = nullptr;
    ResetLexer();
    Invalidate();
  }
  if (component == FMemoSource) {
    // The source's text went with it: the memo shows its own again.
    FMemoSource = nullptr;
    SetDocument(nullptr);
    SetSharedStyler(nullptr, false);
  }
  if (component == FMemoChecker) FMemoChecker = nullptr;
  if (component == FBuiltInMenu) FBuiltInMenu = nullptr;
  if (component == FScrollHintWindow) FScrollHintWindow = nullptr;
  if (component == FCompletionForm) {
    FCompletionForm = nullptr;
    FCompletionList = nullptr;
  }
  if (component == FHintForm) FHintForm = nullptr;
  if (component == FCompletionTimer) FCompletionTimer = nullptr;
  if (component == FHintTimer) FHintTimer = nullptr;
  if (component == FCompletionImages) SetAutoCompletionListImages(nullptr);
}

// The popups and timers go before the rest of the memo: none of them may call back into a memo
// that is half destroyed.
void TAdvCustomMemo::DestroyPopups() {
  for (TTimer* timer : {FCompletionTimer, FHintTimer}) {
    if (!timer) continue;
    timer->SetEnabled(false);
    timer->SetOnTimer(nullptr);
  }
  FClosingCompletion = true;
  delete FCompletionForm;
  delete FHintForm;
  delete FCompletionTimer;
  delete FHintTimer;
  FCompletionForm = nullptr;
  FCompletionList = nullptr;
  FHintForm = nullptr;
  FCompletionTimer = FHintTimer = nullptr;
}

void TAdvCustomMemo::Dispatch(TMessage& message) {
  if (InputMessage(message)) return;
  switch (message.Msg) {
    case WM_SETFOCUS:
      TCustomControl::Dispatch(message);
      ShowCaretAt();
      // Read and set again: a blink time left off by another window's held key comes back.
      FSavedBlinkTime = GetCaretBlinkTime();
      if (FSavedBlinkTime != INFINITE_BLINK) SetCaretBlinkTime(FSavedBlinkTime);
      FBlinkSaved = true;
      Invalidate();
      return;
    case WM_KILLFOCUS:
      if (FHintTimer) {
        FHintTimer->SetEnabled(false);
        FHintTimer->SetEnabled(true);
      }
      if (!FHintBeingShown) HideParameterHint();
      RestoreBlinkTime();
      TCustomControl::Dispatch(message);
      HideSystemCaret();
      if (FHideSelection) Invalidate();
      return;
    case WM_CONTEXTMENU: {
      // A right click focuses the memo wherever it lands, the gutter and the bars included.
      if (HandleAllocated() && !Focused() && CanFocus()) SetFocus();
      TPoint screen = message.Pos();
      TPoint client = ScreenToClient(screen);
      auto onBar = [&](TScrollBar* bar) {
        return bar->Visible() && client.X >= bar->Left() && client.X < bar->Left() + bar->Width() &&
               client.Y >= bar->Top() && client.Y < bar->Top() + bar->Height();
      };
      if (onBar(FVScroll) || onBar(FHScroll)) return;
      if (PopupMenu() || client.X <= FGutter->GutterWidth()) {
        TCustomControl::Dispatch(message);
        return;
      }
      ShowContextMenu(screen);
      message.Result = 1;
      return;
    }
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(message);
      HideParameterHint();
      return;
    case WM_THEMECHANGED:
    case CM_SYSFONTCHANGED:
      if (FAutoThemeAdapt) ApplyThemeColors();
      TCustomControl::Dispatch(message);
      return;
    default: TCustomControl::Dispatch(message);
  }
}

// --- the character cell

void TAdvCustomMemo::MeasureFont() {
  TCanvas* canvas = FLineBitmap->Canvas();
  canvas->Font()->Assign(FFont.get());
  // A variable-pitch font would put text off the caret's columns.
  if (canvas->TextWidth(u"W") != canvas->TextWidth(u"i")) {
    TNotifyEvent changed = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->SetName(u"FixedSys");
    FFont->OnChange = std::move(changed);
    canvas->Font()->Assign(FFont.get());
  }
  TFontStyles plain = canvas->Font()->Style();
  TFontStyles bold = plain;
  bold.Include(fsBold);
  canvas->Font()->SetStyle(bold);
  int boldWidth = canvas->TextWidth(u"W");
  canvas->Font()->SetStyle(plain);
  FCharWidth = canvas->TextWidth(u"W");
  FLineHeight = canvas->TextHeight(u"W_") + 1;
  FBoldWider = boldWidth > FCharWidth;
  if (FCaretShown) {
    HideSystemCaret();
    ShowCaretAt();
  }
}

void TAdvCustomMemo::SetFont(TFont* value) {
  FFont->Assign(value);
  MeasureFont();
  Invalidate();
}

// --- the text area

TRect TAdvCustomMemo::TextArea() const {
  TRect r;
  bool gutter = FGutter->Visible() && FGutter->GutterWidth() > 2;
  r.Left = (gutter ? FGutter->GutterWidth() + 2 : 2) + 2;
  r.Top = 2;
  r.Right = Width() - 2;
  if ((FScrollBars == ssVertical || FScrollBars == ssBoth) && FVScroll && FVScroll->Visible())
    r.Right -= FVScroll->Width();
  r.Bottom = Height() - 2;
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && FHScroll && FHScroll->Visible())
    r.Bottom -= FHScroll->Height();
  int grow = FBorderStyle == bsNone ? 2 : (!FCtl3D ? 1 : 0);
  r.Left -= grow;
  r.Top -= grow;
  r.Right += grow;
  r.Bottom += grow;
  if (FoldingActive() && FRegionCount > 0) r.Left += 16;
  return r;
}

void TAdvCustomMemo::UpdateGutterRect() {
  int edge = FBorderStyle == bsNone ? 0 : (FCtl3D ? 2 : 1);
  FGutter->Left = FGutter->Top = edge;
  FGutter->Width = FBorderStyle == bsNone ? FGutter->GutterWidth() + 2 : FGutter->GutterWidth();
  TRect area = TextArea();
  FGutter->Height = area.Bottom - area.Top;
}

void TAdvCustomMemo::Resize() {
  TCustomControl::Resize();
  Relayout();
}

void TAdvCustomMemo::Relayout() {
  if (!HandleAllocated()) {
    UpdateGutterRect();
    return;
  }
  int selStart = SelStart(), selLength = SelLength();
  int top = FTopLine;
  // The caret keeps its place in the paragraph, in virtual space too.
  const TTextPos caretText = FDocument->ToTextPos(FState.Caret);
  int count = FDocument->Count();
  bool hadSelection = HasSelection();
  if (FDocument->WordWrap() != wwNone) FDocument->SetWordWrap(FDocument->WordWrap(), WrapWidthFor(FDocument->WordWrap()));
  TMemoPos caret = FDocument->ToDisplayPos(caretText);
  // Laid out anew, the caret's text can stand inside a collapsed region: the caret goes to the
  // region's first line, where collapsing it would have put it, and the region stays collapsed.
  const int shown = RowToLine(LineToRow(caret.Y));
  if (shown != caret.Y && shown < caret.Y) {
    caret = {std::min(caret.X, FDocument->LineLength(shown)), shown};
    hadSelection = false;
  }
  FState.Caret = caret;
  FState.SelStart = FState.SelEnd = caret;
  if (FDocument->WordWrap() != wwClientWidth) UpdateScrollBars(false);
  UpdateGutterRect();
  if (hadSelection) {
    FState = FDocument->SetSelStart(FState, selStart);
    FState = FDocument->SetSelLength(FState, selLength);
  }
  ScrollCaretIntoView();
  if (FDocument->Count() == count || FDocument->WordWrap() == wwNone) FTopLine = std::min(top, std::max(FDocument->Count() - 1, 0));
  Invalidate();
}

void TAdvCustomMemo::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  Relayout();
  UpdateScrollBars(false);
  Invalidate();
}

void TAdvCustomMemo::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value;
  UpdateGutterRect();
  Invalidate();
}

void TAdvCustomMemo::SetCtl3D(bool value) {
  FCtl3D = value;
  UpdateGutterRect();
  Invalidate();
}

int TAdvCustomMemo::WrapWidthFor(TWordWrapStyle style) const {
  const int shown = std::max(VisibleCols() - 1, 1);
  if (style != wwRightMargin) return shown;
  // A memo narrower than its margin cuts the rows at what it shows: each row then reads whole,
  // with no sideways scroll that hides the start of every other row.
  return VisibleCols() > 1 ? std::min(FRightMargin, shown) : FRightMargin;
}

void TAdvCustomMemo::RefitWrap() {
  FWrapRefitPending = false;
  if (FRefittingWrap || FDocument->WordWrap() == wwNone ||
      WrapWidthFor(FDocument->WordWrap()) == FDocument->WrapWidth())
    return;
  FRefittingWrap = true;
  try {
    SetWordWrap(FDocument->WordWrap());
  } catch (...) {
    FRefittingWrap = false;
    throw;
  }
  FRefittingWrap = false;
}

void TAdvCustomMemo::SetWordWrap(TWordWrapStyle value) {
  int width = WrapWidthFor(value);
  // The caret and the selection keep their places in the text, not their rows.
  const TTextPos caret = FDocument->ToTextPos(FState.Caret);
  const TTextPos selStart = FDocument->ToTextPos(FState.SelStart);
  const TTextPos selEnd = FDocument->ToTextPos(FState.SelEnd);
  FDocument->SetWordWrap(value, width);
  FState.Caret = FDocument->ToDisplayPos(caret);
  FState.SelStart = FDocument->ToDisplayPos(selStart);
  FState.SelEnd = FDocument->ToDisplayPos(selEnd);
  Relayout();
}

// --- scroll bars

void TAdvCustomMemo::UpdateScrollBars(bool repaint) {
  if (!FVScroll || !FHScroll) return;
  const bool verticalBefore = FVScroll->Visible();
  const int widthBefore = FDocument->WordWrap() != wwNone ? WrapWidthFor(FDocument->WordWrap()) : 0;
  // A layout on the edge (a bar's appearance shrinking the area just enough to need the other)
  // settles after one repeat.
  for (int pass = 0; pass < 2; ++pass) {
    bool vWas = FVScroll->Visible(), hWas = FHScroll->Visible();
    if (FScrollBars != ssVertical && FScrollBars != ssBoth) FVScroll->SetVisible(false);
    if (FScrollBars != ssHorizontal && FScrollBars != ssBoth) FHScroll->SetVisible(false);
    if (!FNotifyEnabled) return;
    FInScrollUpdate = true;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) UpdateVScroll();
    if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && FDocument->WordWrap() != wwClientWidth)
      UpdateHScroll();
    FInScrollUpdate = false;
    if (vWas == FVScroll->Visible() && hWas == FHScroll->Visible()) break;
    UpdateGutterRect();
  }
  // Word wrap cuts the rows at the columns shown, which a vertical bar shown or hidden changes:
  // rows this view cut are cut again, so that the bar covers no row's end (narrower rows are
  // only more rows, so the bar stays as it is then). An edit of this view's own is laid out
  // again once it has taken its caret back.
  if (FVScroll->Visible() != verticalBefore && FDocument->WordWrap() != wwNone &&
      FDocument->WrapWidth() == widthBefore && WrapWidthFor(FDocument->WordWrap()) != widthBefore) {
    if (FOwnOperation)
      FWrapRefitPending = true;
    else
      RefitWrap();
  }
  if (repaint) {
    InvalidateGutter();
    Invalidate();
  }
}

void TAdvCustomMemo::UpdateVScroll() {
  TRect area = TextArea();
  int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  int rows = VisibleRows();
  int count = FDocument->Count();
  int total = FoldingActive() ? LineToRow(std::max(count - 1, 0)) + 1 : count;
  if (rows <= 0 || total <= rows) {
    FVScroll->SetPageSize(0);
    if (FTopLine != 0) {
      FTopLine = 0;
      Invalidate();
    }
    FVScroll->SetVisible(false);
    return;
  }
  int max = total - 1 + rows - 1;
  FVScroll->SetPageSize(0);
  FVScroll->SetParams(std::min(LineToRow(FTopLine), max), 0, max);
  FVScroll->SetPageSize(rows);
  FVScroll->SetLargeChange(rows);
  int right = Width() - 2 + (FBorderStyle == bsNone ? 2 : (!FCtl3D ? 1 : 0));
  FVScroll->SetBounds(right - barWidth, area.Top, barWidth, area.Bottom - area.Top + 1);
  FVScroll->SetVisible(true);
  FVScroll->Invalidate();
}

void TAdvCustomMemo::UpdateHScroll() {
  TRect area = TextArea();
  int cols = VisibleCols();
  // The bar reaches as far as the view does: the caret kept in view may scroll it past the
  // longest line, and the thumb still stands at the view's first column.
  int longest = std::max(MaxLineLength(), FLeftCol + cols);
  if (cols > 0 && cols < longest) {
    int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (FHScroll->Max() != longest) FHScroll->SetPageSize(1);
    FHScroll->SetParams(std::min(FLeftCol, longest), 0, longest);
    FHScroll->SetPageSize(cols + 1);
    FHScroll->SetLargeChange(cols);
    int width = Width() - 4 - (FScrollBars == ssBoth && FVScroll->Visible() ? FVScroll->Width() : 0);
    int bottom = Height() - 2 + (FBorderStyle == bsNone ? 2 : (!FCtl3D ? 1 : 0));
    FHScroll->SetBounds(2, bottom - barHeight, width, barHeight);
    FHScroll->SetVisible(true);
    FHScroll->Invalidate();
  } else if (FState.Caret.X < cols || cols <= 0) {
    FHScroll->SetVisible(false);
    FHScroll->SetPageSize(0);
    FLeftCol = 0;
  }
  (void)area;
}

void TAdvCustomMemo::VPositionChanged(TObject*) {
  if (FInScrollUpdate) return;
  int pos = std::min(FVScroll->Position(), FVScroll->Max() - FVScroll->PageSize() + 1);
  int line = RowToLine(std::max(pos, 0));
  if (line == FTopLine) return;
  FTopLine = std::min(line, std::max(FDocument->Count() - 1, 0));
  if (FCaretShown) ShowCaretAt();
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TAdvCustomMemo::HPositionChanged(TObject*) {
  if (FInScrollUpdate) return;
  int pos = std::max(0, std::min(FHScroll->Position(), FHScroll->Max() - FHScroll->PageSize() + 2));
  if (pos == FLeftCol) return;
  FLeftCol = pos;
  if (FCaretShown) ShowCaretAt();
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TAdvCustomMemo::ScrollHandler(TObject* sender, TScrollCode code, int& pos) {
  if (HandleAllocated() && !Focused() && CanFocus()) SetFocus();
  const int oldTop = FTopLine, oldLeft = FLeftCol;
  auto* bar = static_cast<TScrollBar*>(sender);
  if (bar == FVScroll) {
    int rows = VisibleRows();
    if (code == scPageUp) pos = std::max(bar->Position() - rows, 0);
    if (code == scPageDown) pos = std::min(bar->Position() + rows, std::max(bar->Max() - bar->PageSize() + 1, 0));
    if (ScrollHint && FScrollHintWindow) {
      if (code == scEndScroll) {
        FScrollHintWindow->ReleaseHandle();
      } else if (code == scTrack) {
        String hint = FUILanguage->ScrollHint + u": " + IntToStr(pos + 1);
        if (OnScrollHint) OnScrollHint(this, pos + 1, hint);
        TRect r = FScrollHintWindow->CalcHintRect(100, hint, nullptr);
        TPoint at;
        GetCursorPos(&at);
        FScrollHintWindow->SetColor(clInfoBk);
        FScrollHintWindow->ActivateHint({at.X + 10, at.Y, at.X + 10 + r.Width(), at.Y + r.Height()}, hint);
      }
    }
    FInScrollUpdate = true;
    ScrollBy(sbVertical, std::max(pos, 0) - LineToRow(FTopLine));
    FInScrollUpdate = false;
  } else {
    ScrollBy(sbHorizontal, pos - FLeftCol);
  }
  if (FCaretShown) ShowCaretAt();
  Invalidate();
  // The view is already where the bar's new position puts it, so the position change that
  // follows finds nothing to do: the view's move is announced here.
  if ((FTopLine != oldTop || FLeftCol != oldLeft) && OnTopLeftChanged) OnTopLeftChanged(this);
}

// --- settings

void TAdvCustomMemo::SetBkColor(TColor value) {
  if (value == FBkColor) return;
  FBkColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetSelColor(TColor value) {
  if (value == FSelColor) return;
  FSelColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetSelBkColor(TColor value) {
  if (value == FSelBkColor) return;
  FSelBkColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetBandColor(TColor value) {
  if (value == FBandColor) return;
  FBandColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetBorderColor(TColor value) {
  FBorderColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetRightMargin(int value) {
  if (value == FRightMargin) return;
  FRightMargin = value;
  // Text that wraps at the margin follows it.
  if (WordWrap() == wwRightMargin) SetWordWrap(wwRightMargin);
  Invalidate();
}
void TAdvCustomMemo::SetRightMarginColor(TColor value) {
  if (value == FRightMarginColor) return;
  FRightMarginColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetShowRightMargin(bool value) {
  FShowRightMargin = value;
  Invalidate();
}
void TAdvCustomMemo::SetBreakpointColor(TColor value) {
  if (value == FBreakpointColor) return;
  FBreakpointColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetBreakpointTextColor(TColor value) {
  if (value == FBreakpointTextColor) return;
  FBreakpointTextColor = value;
  Invalidate();
}
void TAdvCustomMemo::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  Invalidate();
}
void TAdvCustomMemo::SetHiddenCaret(bool value) {
  if (value == FHiddenCaret) return;
  FHiddenCaret = value;
  if (value) {
    HideSystemCaret();
  } else {
    ShowCaretAt();
  }
}
void TAdvCustomMemo::SetUseStyler(bool value) {
  FUseStyler = value;
  ResetLexer();
  Invalidate();
}
void TAdvCustomMemo::SetUrlAware(bool value) {
  if (value == FUrlAware) return;
  FUrlAware = value;
  ResetLexer();
  Invalidate();
}
void TAdvCustomMemo::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  ResetLexer();
  Invalidate();
}

void TAdvCustomMemo::SetUndoLimit(int value) {
  if (value == UndoLimit()) return;
  FDocument->UndoList().SetLimit(std::clamp(value, 1, 100));
}

bool TAdvCustomMemo::CanUndo() const { return FDocument->UndoList().CanUndo(); }

bool TAdvCustomMemo::CanRedo() const { return FDocument->UndoList().Pos > 0; }

void TAdvCustomMemo::DoChange() {
  if (FFoldingChange) return;
  if (OnChange) OnChange(this);
}

bool TAdvCustomMemo::IsIdentifierChar(char16_t c) const {
  if (c == u'-' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
    return true;
  for (char16_t e : {0xBD, 0xC4, 0xCB, 0xD6, 0xDC, 0xE0, 0xE1, 0xE2, 0xE4, 0xE8, 0xE9, 0xEA, 0xEB, 0xF6, 0xF9, 0xFA,
                     0xFB, 0xFC})
    if (c == e) return true;
  // Every Cyrillic letter (the number sign and the combining marks of the block are not letters).
  if ((c >= 0x400 && c <= 0x481) || (c >= 0x48A && c <= 0x52F) || (c >= 0x1C80 && c <= 0x1C88)) return true;
  return false;
}

// --- the styler

void TAdvCustomMemo::SetSyntaxStyles(TAdvCustomMemoStyler* value) {
  if (FSyntaxStyles) FSyntaxStyles->RemoveFreeNotification(this);
  FSyntaxStyles = value;
  FUseStyler = value != nullptr;
  if (value) {
    value->FreeNotification(this);
    value->ElementStyles()->LinkedMemo = this;
    value->ElementStyles()->LinkedBkColor = FBkColor;
    // Keywords are looked up in a sorted list of their lookup form.
    for (int i = 0; i < value->ElementStyles()->Count(); ++i) {
      TElementStyle* s = value->ElementStyles()->Items(i);
      if (s->StyleType() != stKeyword) continue;
      TStringList* words = s->KeyWords();
      words->SetSorted(false);
      if (!FCaseSensitive)
        for (int k = 0; k < words->Count(); ++k) words->SetStrings(k, AnsiLowerCase(words->Strings(k)));
      words->SetSorted(true);
    }
  }
  ResetLexer();
  AnalyseRegions();
  Invalidate();
}

void TAdvCustomMemo::SetSharedStyler(TAdvCustomMemoStyler* value, bool shared) {
  if (FSharedStyler) {
    FSharedStyler->RemoveFreeNotification(this);
    // The styles no longer belong to this memo: new ones stop taking its background. A styler
    // being freed has no styles left to tell.
    if (!FSharedStyler->ComponentState().Contains(csDestroying) &&
        FSharedStyler->ElementStyles()->LinkedMemo == this)
      FSharedStyler->ElementStyles()->LinkedMemo = nullptr;
  }
  FSharedStyler = shared ? value : nullptr;
  FHasSharedStyler = shared;
  value = FSharedStyler;
  if (value) {
    value->FreeNotification(this);
    value->ElementStyles()->LinkedMemo = this;
    value->ElementStyles()->LinkedBkColor = FBkColor;
  }
  ResetLexer();
  Invalidate();
}

TAdvCustomMemoStyler* TAdvCustomMemo::StylerInUse() const {
  if (!FUseStyler) return nullptr;
  return FHasSharedStyler ? FSharedStyler : FSyntaxStyles;
}

bool TAdvCustomMemo::IsDelimiter(char16_t c) const {
  if (c == u' ' || c == u'"' || c == u'\'' || c == u',' || c == u';') return true;
  TAdvCustomMemoStyler* styler = StylerInUse();
  return styler && styler->ElementStyles()->IsSymbolChar(c);
}

AdvMemo::TMemoLexer& TAdvCustomMemo::Lexer() {
  if (!FLexer) {
    FLexer = std::make_unique<AdvMemo::TMemoLexer>(StylerInUse(), FCaseSensitive, FUrlAware);
    FLexer->IsDelimiter = [this](char16_t c) { return IsDelimiter(c); };
  }
  return *FLexer;
}

void TAdvCustomMemo::ResetLexer() {
  if (FLexer) FScannedBefore += FLexer->ScannedLines();
  FLexer.reset();
  FCachedTop = -1;
  TAdvCustomMemoStyler* styler = StylerInUse();
  String extra;
  if (styler)
    for (int i = 0; i < styler->ElementStyles()->Count(); ++i)
      if (styler->ElementStyles()->Items(i)->StyleType() == stSymbol) extra += styler->ElementStyles()->Items(i)->Symbols();
  FDocument->SetWordDelimiters(extra);
}

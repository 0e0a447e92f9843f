// The string grid's pop-up texts: the hint window that draws mini-HTML and wide text, the hint
// the class library shows for a cell, and the balloon tooltips that follow the mouse over cells.
#include <algorithm>

#include "controls/grid/core/AdvGrid.h"
#include "controls/graphics/AdvHintInfo.h"
#include "controls/grid/paint/HintWindow.h"
#include "controls/common/AdvUtil.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/GdiConst.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolTips.h"
#include "platform/win/WindowStyles.h"

namespace {

// The most a balloon's text and title hold, with room for the "..." of a cut.
constexpr size_t kBalloonTextMax = 1024;
constexpr size_t kBalloonTitleMax = 100;
// In pixels. Sending the tooltip any maximum width is also what makes Windows break its text over
// several lines; without one a tip stays on a single line.
constexpr int kBalloonMaxTipWidth = 300;

bool IsWideHintText(const String& text) {
  return AdvUtil::DetectTextFormat(text, true) == AdvUtil::tfWide;
}

// Rich text does not count here: tfRichText gives false, so a cell hint of that kind keeps
// whatever hint window class is already set.
bool IsRichHintText(const String& text) {
  const int kind = AdvUtil::DetectTextFormat(text, true);
  return kind == AdvUtil::tfWide || kind == AdvUtil::tfMarkup;
}

// Measure, Paint and the grid's link hit test all start from these options, so a text is measured,
// drawn and probed with the same images and pictures. Both pointers are only passed on and may be
// null.
THtmlRenderOptions HintHtmlOptions(TCustomImageList* images,
                                   ::PictureContainer::TPictureContainer* pictures) {
  THtmlRenderOptions opts;
  opts.Images = images;
  opts.PictureContainer = pictures;
  opts.ShadowColor = clGray;
  opts.UrlColor = clBlue;
  return opts;
}

}  // namespace

// --- The hint window ------------------------------------------------------------------------------

THTMLHintWindow::THTMLHintWindow(TComponent* owner) : THintWindow(owner) {}

// The base class runs first because it fills params. WS_BORDER is then taken out since Paint draws
// its own edge inside the client area.
void THTMLHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style &= ~WS_BORDER;
  params.WindowClass.style |= CS_DROPSHADOW;
}

// Measures on the window's own canvas without drawing. wide is set on each call, but decoded is
// filled only for wide text. The result is the bare text size; the margins are added by
// ActivateHint.
TRect THTMLHintWindow::Measure(int maxWidth, const String& hint, bool& wide, String& decoded) {
  TRect r{0, 0, maxWidth, 0};
  wide = IsWideHintText(hint);
  // The canvas font is reset on each call, so a wide font name set for an earlier hint does not
  // carry over. Paint sets up its font in the same way, and the two must stay alike or the text
  // will not fit the window.
  Canvas()->Font()->Assign(Font());
  if (wide) {
    if (!FWideFontName.empty()) Canvas()->Font()->SetName(FWideFontName);
    decoded = AdvUtil::CellTextToWide(hint);
    // With DT_CALCRECT nothing is drawn: r is changed to fit the text. As DT_SINGLELINE goes with
    // it, the right edge moves to the end of the text, so maxWidth does not limit wide text.
    DrawTextEx(Canvas()->Handle(), std::u16string_view(decoded), r,
               DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
    return {0, 0, r.Width(), r.Height()};
  }
  THtmlRenderOptions opts = HintHtmlOptions(FImages, FPictureContainer);
  opts.MeasureOnly = true;
  THtmlRenderResult result;
  RenderHtmlText(Canvas(), hint, r, opts, result);
  return {0, 0, result.WidthOut, result.HeightOut};
}

// The font name is copied out of data, so the pointer has to be valid only during this call. With
// data null the name from an earlier hint stays in use.
TRect THTMLHintWindow::CalcHintRect(int maxWidth, const String& hint, void* data) {
  if (data) FWideFontName = *static_cast<const String*>(data);
  bool wide = false;
  String decoded;
  return Measure(maxWidth, hint, wide, decoded);
}

// Only the top-left corner of rect counts; the size is measured afresh. An HTML text of 100 by 16
// at (10, 20) gives a window from (10, 20) to (126, 40): 16 pixels added to the width and 4 to the
// height.
void THTMLHintWindow::ActivateHint(const TRect& rect, const String& hint) {
  SetCaption(hint);
  TRect r = rect;
  r.Right = r.Left + 1008;
  bool wide = false;
  String decoded;
  const TRect size = Measure(r.Width(), hint, wide, decoded);
  // Paint reads FWideCaption only when the caption itself is wide, so a value left from an earlier
  // wide hint does no harm while an HTML hint shows.
  if (wide) FWideCaption = decoded;
  // Paint insets the text by 4 pixels on each side, which uses up the 8 of wide text exactly; HTML
  // gets 8 pixels of slack on top.
  const int extra = wide ? 8 : 16;
  FTextWidth = size.Width();
  FTextHeight = size.Height();
  r.Right = r.Left + FTextWidth + extra;
  r.Bottom = r.Top + FTextHeight + 4;
  // Kept on the monitor nearest to its top-left corner, 2 pixels inside its far edges.
  if (TMonitor* monitor = Screen ? Screen->MonitorFromPoint(r.TopLeft()) : nullptr) {
    const TRect m = monitor->BoundsRect();
    // Measured from the monitor's own left edge, so it also holds for a monitor that does not
    // start at 0. On one from 0 to 1920, an HTML text 200 wide at 1800 would end at 2016; Left
    // becomes 1920 - 216 - 2 = 1702 and Right 1918.
    if (r.Right - m.Left > m.Width()) {
      r.Left = m.Left + m.Width() - r.Width() - 2;
      r.Right = r.Left + extra + FTextWidth;
    }
    if (r.Bottom - m.Top > m.Height()) {
      // Here the bottom is fixed first and the top follows from it, with the same 4 pixels of
      // margin as above.
      r.Bottom = m.Top + m.Height() - 2;
      r.Top = r.Bottom - FTextHeight - 4;
    }
  }
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // SWP_NOACTIVATE leaves the keyboard focus where it is while the hint appears. The size is
  // already set by SetBounds, hence SWP_NOSIZE.
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, 0, 0,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  THintWindow::ActivateHint(r, hint);
}

// Relies on ActivateHint having run: the caption, FTextHeight and FWideCaption all come from
// there.
void THTMLHintWindow::Paint() {
  const TRect client = ClientRect();
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  // The pen runs once round the window: light up the left edge and along the top, then dark down
  // the right edge and back along the bottom. The - 1 is needed because Right and Bottom lie just
  // outside the client area.
  canvas->Pen()->SetColor(cl3DLight);
  canvas->MoveTo(client.Left, client.Bottom - 1);
  canvas->LineTo(client.Left, client.Top);
  canvas->LineTo(client.Right - 1, client.Top);
  canvas->Pen()->SetColor(cl3DDkShadow);
  canvas->LineTo(client.Right - 1, client.Bottom - 1);
  canvas->LineTo(client.Left, client.Bottom - 1);
  TRect r = client;
  r.Left += 4;
  r.Right -= 4;
  // Centres the text: with a text height of 16 in a client area of 20 it starts 2 pixels down. The
  // bottom gets 8 pixels to spare, so the rectangle does not cut the text off.
  r.Top = client.Top + (client.Height() - FTextHeight) / 2;
  r.Bottom = r.Top + FTextHeight + 8;
  canvas->Font()->Assign(Font());
  // Cleared only after the fill above, so the text is drawn over the background without boxes of
  // its own.
  canvas->Brush()->SetStyle(bsClear);
  const String caption = Caption();
  if (IsWideHintText(caption)) {
    if (!FWideFontName.empty()) canvas->Font()->SetName(FWideFontName);
    DrawTextEx(canvas->Handle(), std::u16string_view(FWideCaption), r, DT_SINGLELINE | DT_NOPREFIX,
               nullptr);
    return;
  }
  THtmlRenderResult result;
  RenderHtmlText(canvas, caption, r, HintHtmlOptions(FImages, FPictureContainer), result);
}

// The base class does not get to see a text change, so nothing it might do then can disturb the
// size that ActivateHint works out.
void THTMLHintWindow::Dispatch(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED) {
    Invalidate();
    return;
  }
  THintWindow::Dispatch(message);
}

// --- The cell hint --------------------------------------------------------------------------------

void TZozIvozedOrer::CMHintShow(TMessage& message) {
  // HintStr is passed by reference together with the record that holds it, so in GetCellHintInfo
  // both names reach the same string. A result of 0 lets the hint show.
  auto* info = reinterpret_cast<THintInfo*>(message.LParam);
  if (info) GetCellHintInfo(info->HintStr, *info);
  message.Result = 0;
}

// Several sources may fill the hint in turn, and a later one replaces an earlier one: the cell's
// comment, the link under the mouse, the cell's text, the text too large for its cell, and last
// GetCellHint. Positions are in client coordinates until the end. Off the cells, the text and
// position stay as they came, while the font name and colour are still set.
void TZozIvozedOrer::GetCellHintInfo(String& hintStr, THintInfo& hintInfo) {
  int col = -1, row = -1;
  MouseToCell(hintInfo.CursorPos.X, hintInfo.CursorPos.Y, col, row);
  if (FControlLook->HintMaxWidth() > 0) hintInfo.HintMaxWidth = FControlLook->HintMaxWidth();
  // Kept in a member because HintData is only a pointer to it, read later by CalcHintRect when
  // this method has returned.
  FHintFontName = Font()->Name();
  hintInfo.HintData = &FHintFontName;
  if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount()) {
    // From here on realCol finds the cell's contents and col, the display column, its place on the
    // screen. Both are moved to the base cell, so any part of a merged cell gives the same hint.
    const TPoint base = BaseCell(GetRealCol(col), row);
    const int realCol = base.X;
    row = base.Y;
    col = GetDisplCol(realCol);
    FHintCell = {col, row};
    const TRect r = GetMergedCellRect(col, row);
    const String text = GetCellText(realCol, row);
    const bool html = AdvUtil::DetectTextFormat(text, true) == AdvUtil::tfMarkup;
    const bool wide = IsWideHintText(text);

    if (CellTypeInSet(realCol, row, {TCellType::ctComment})) {
      hintStr = GetComment(realCol, row);
      hintInfo.HintPos = {r.Right, r.Top};
    } else {
      hintInfo.HintPos = {hintInfo.CursorPos.X, r.Bottom + 6};
    }

    if (html && AnchorHint()) {
      // The cell's text is run through the renderer again with the mouse position, in client
      // coordinates like r, to find out which link lies under it.
      THtmlRenderOptions opts = HintHtmlOptions(GridImages(), PictureContainer());
      opts.UrlColor = URLColor();
      opts.HitTest = true;
      opts.XPos = hintInfo.CursorPos.X;
      opts.YPos = hintInfo.CursorPos.Y;
      THtmlRenderResult result;
      TRect textRect = r;
      // The hit test has to lay the text out in the cell's own font, or the links would be looked
      // for in the wrong places.
      PrepareCellTextFont(Canvas(), col, row);
      if (RenderHtmlText(Canvas(), text, textRect, opts, result) && !result.AnchorOut.empty()) {
        // A link's title is preferred to its target. The event runs before the text is stored and
        // shown, and it takes the row ahead of the column.
        String anchor = result.AnchorTitleOut.empty() ? result.AnchorOut : result.AnchorTitleOut;
        if (OnAnchorHint) OnAnchorHint(this, row, realCol, anchor);
        FHintAnchor = anchor;
        hintStr = anchor;
        hintInfo.HintPos = {hintInfo.CursorPos.X + 8, hintInfo.CursorPos.Y - 16};
      }
    }

    // Leaves out the fixed cells on all four sides. With 10 columns, one fixed on the left and one
    // on the right, columns 1 to 8 are normal.
    const bool normal = col >= FixedCols() && row >= FixedRows() &&
                        col < ColCount() - FixedRightCols() && row < RowCount() - FixedFooters();
    if (HintShowCells() && normal) {
      hintInfo.HintPos.Y = r.Top;
      // Wide text is handed over raw, with its mark, because the check for the hint window class
      // and the window itself recognise it by that mark.
      if (wide)
        hintStr = text;
      else if (HTMLHint())
        hintStr = GetCellDisplayText(realCol, row);
      else
        hintStr = StripHtmlTags(GetCellDisplayText(realCol, row));
    }

    if (HintShowLargeText()) {
      // The setting is switched off only around the measurement and put back at once, so the
      // grid's drawing does not notice.
      const bool enhanced = EnhTextSize();
      SetEnhTextSize(false);
      Canvas()->Font()->Assign(Font());
      const TSize size = GetCellTextExtent(realCol, row, false);
      SetEnhTextSize(enhanced);
      // A text that exactly fills the cell still fits; exceeding it in one direction is enough for
      // the hint.
      if (size.cx > r.Width() || size.cy > r.Height()) {
        if (HintShowLargeTextPos() == THintShowLargeTextPos::hpCell) hintInfo.HintPos = r.TopLeft();
        const String display = GetCellDisplayText(realCol, row);
        // Tags are stripped only from real markup, and only with HTMLHint off, so a plain text
        // that happens to hold "<" is shown whole.
        hintStr = (wide || HTMLHint() || !html) ? display : StripHtmlTags(display);
      }
    }

    // The floating footer's strip answers for the last row itself.
    if (!(FloatingFooter()->Visible() && row == RowCount() - 1)) {
      String wideHint;
      GetCellHint(realCol, row, hintStr, wideHint);
    }
    // Mini-HTML and wide text need the grid's own hint window to come out as they should.
    if (UseInternalHintClass() && IsRichHintText(hintStr))
      hintInfo.SetHintWindowClass<THTMLHintWindow>();
    // Must stay the single conversion and come after all the branches above, which work in client
    // coordinates.
    hintInfo.HintPos = ClientToScreen(hintInfo.HintPos);
  }
  hintInfo.HintColor = HintColor();
}

// --- Balloons -------------------------------------------------------------------------------------

void TZozIvozedOrer::SetBalloon(TBalloonSettings* value) { FBalloon->Assign(value); }
void TZozIvozedOrer::SetOfficeHint(TAdvHintInfo* value) { FOfficeHint->Assign(value); }

// Where it returns false it has not touched title, text or icon, so a caller can fill in defaults
// first, as WMNotifyTooltip does. The cell's first string is the title and the second the text;
// with only one string, text keeps its default.
bool TZozIvozedOrer::GetCellBalloonInfo(int ACol, int ARow, String& title, String& text,
                                        int& icon) {
  const TPoint base = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g) return false;
  // Check box and radio cells can carry a balloon too; for them a CellAngle of 1 marks that their
  // strings hold one.
  const bool carrier = g->CellAngle == 1 && (g->CellType == TCellType::ctCheckBox ||
                                             g->CellType == TCellType::ctDataCheckBox ||
                                             g->CellType == TCellType::ctRadioButton);
  if (g->CellType != TCellType::ctBalloon && !carrier) return false;
  TStrings* list = g->Strings();
  if (!list) return false;
  if (list->Count() > 0) title = list->Strings(0);
  if (list->Count() > 1) text = list->Strings(1);
  icon = g->CellIndex;
  return true;
}

// Drops line breaks and tabs at the start only; later tabs become spaces and later line breaks
// stay. A tab, "Total", a tab and "5" come out as "Total 5".
String TZozIvozedOrer::BalloonText(const String& displayText) {
  size_t first = 0;
  while (first < displayText.size() &&
         (displayText[first] == u'\r' || displayText[first] == u'\n' || displayText[first] == u'\t'))
    ++first;
  String text = displayText.substr(first);
  std::replace(text.begin(), text.end(), u'\t', u' ');
  // 1024 characters pass unchanged; 1025 become the first 1021 plus the three dots, 1024 again.
  if (text.size() > kBalloonTextMax) text = text.substr(0, kBalloonTextMax - 3) + u"...";
  return text;
}

// An empty title becomes a space because a Windows tooltip without a title shows no icon either.
String TZozIvozedOrer::BalloonTitle(const String& title) {
  if (title.empty()) return u" ";
  if (title.size() > kBalloonTitleMax) return title.substr(0, kBalloonTitleMax - 3) + u"...";
  return title;
}

// InitCommonControls comes first, as it registers the tooltip class. If the window cannot be made
// FTooltipWindow is null, which the later steps check for.
void TZozIvozedOrer::CreateTooltipWindow() {
  InitCommonControls();
  FTooltipWindow = CreateWindowEx(0, TOOLTIPS_CLASS, String(),
                                  TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                  HInstance, nullptr);
  if (FTooltipWindow)
    SetWindowPos(FTooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Setting the handle to null makes a second call harmless and stops IsTooltipNotify from matching.
void TZozIvozedOrer::DestroyTooltipWindow() {
  if (FTooltipWindow) DestroyWindow(FTooltipWindow);
  FTooltipWindow = nullptr;
}

// The whole grid is one tool. TTF_SUBCLASS lets the tooltip follow the grid's mouse messages by
// itself, and LPSTR_TEXTCALLBACK makes it ask for its text each time, which is how WMNotifyTooltip
// comes to be called.
void TZozIvozedOrer::AddTooltipTool(int icon, const String& title) {
  if (!HandleAllocated() || !FTooltipWindow) return;
  TRect client;
  if (!GetClientRect(Handle(), &client)) return;
  TOOLINFO tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hinst = HInstance;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  tool.rect = client;
  tool.lpszText = LPSTR_TEXTCALLBACK;
  SendMessage(FTooltipWindow, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  FBalloonTitleBuffer = title.substr(0, 255);
  // 0 to 3 are the icons known to the tooltip; another value means no icon.
  if (icon < 0 || icon > 3) icon = 0;
  SendMessage(FTooltipWindow, TTM_SETTITLE, static_cast<WPARAM>(icon),
              reinterpret_cast<LPARAM>(FBalloonTitleBuffer.c_str()));
}

void TZozIvozedOrer::InitBalloon() {
  if (FBalloon->Init() || !HandleAllocated()) return;
  // Set before the window is made, so a failed attempt is not repeated until DoneBalloon clears
  // it.
  FBalloon->SetInit(true);
  CreateTooltipWindow();
  AddTooltipTool(3, u"ToolTipText");
  if (!FTooltipWindow) return;
  auto delay = [this](WPARAM which, int value) {
    // -1 leaves the tooltip's own default for that delay; other values are in milliseconds.
    if (value != -1) SendMessage(FTooltipWindow, TTM_SETDELAYTIME, which, MAKELPARAM(value, 0));
  };
  delay(TTDT_INITIAL, FBalloon->InitialDelay());
  delay(TTDT_RESHOW, FBalloon->ReshowDelay());
  delay(TTDT_AUTOPOP, FBalloon->AutoHideDelay());
  if (FBalloon->Transparency() != 0)
    SetLayeredAlpha(FTooltipWindow, static_cast<uint8_t>(255 - FBalloon->Transparency()));
}

void TZozIvozedOrer::DoneBalloon() {
  if (FBalloon->Init()) DestroyTooltipWindow();
  FBalloon->SetInit(false);
}

void TZozIvozedOrer::UpdateBalloon() {
  if (IsLoadingGrid()) return;
  if (FBalloon->Enable())
    InitBalloon();
  else
    DoneBalloon();
}

// WS_EX_LAYERED has to be in place first, since Windows refuses the alpha value for a window
// without it. The 0 is a colour key that LWA_ALPHA ignores.
void TZozIvozedOrer::SetLayeredAlpha(HWND window, uint8_t alpha) {
  SetWindowLongPtr(window, GWL_EXSTYLE, GetWindowLongPtr(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  AdvUtil::CallSetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

// DoneBalloon also clears the Init flag, so a later UpdateBalloon can build a new tooltip when the
// grid's window is made again.
void TZozIvozedOrer::DestroyWnd() {
  // The tooltip window belongs to the grid's window and goes first.
  if (!IsDesigningGrid()) DoneBalloon();
  TBaseGrid::DestroyWnd();
}

bool TZozIvozedOrer::IsTooltipNotify(TMessage& message) const {
  // The message number is tested before LParam is used, because only WM_NOTIFY carries a NMHDR
  // there.
  if (message.Msg != WM_NOTIFY || !FTooltipWindow) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
  return header && header->hwndFrom == FTooltipWindow;
}

// Expects a message that IsTooltipNotify has accepted, since LParam is used without a check. The
// text starts as the cell's own, may be replaced by the cell's balloon strings and then goes to
// the event.
void TZozIvozedOrer::WMNotifyTooltip(TMessage& message) {
  auto* header = reinterpret_cast<NMHDR*>(message.LParam);
  if (header->code != TTN_GETDISPINFO || !FBalloon->Enable()) return;
  auto* info = reinterpret_cast<NMTTDISPINFO*>(message.LParam);
  // The request does not say where the mouse is, so the position is read from the system.
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  int col = -1, row = -1;
  MouseToCell(p.X, p.Y, col, row);
  String text;
  String title;
  int icon = TTI_INFO;
  int realCol = -1;
  const bool found = col >= 0 && row >= 0 && col < ColCount() && row < RowCount();
  if (found) {
    const TPoint base = BaseCell(GetRealCol(col), row);
    realCol = base.X;
    row = base.Y;
    col = GetDisplCol(realCol);
    // The cells keep their real columns; the display column only places them.
    String display = GetCellDisplayText(realCol, row);
    switch (AdvUtil::DetectTextFormat(display, true)) {
      case AdvUtil::tfMarkup: display = HtmlToPlainText(display); break;
      case AdvUtil::tfWide: display = AdvUtil::CellTextToWide(display); break;
      case AdvUtil::tfRichText:
        // The balloon shows what the cell shows, not the rich text's source.
        if (TRichEdit* rich = GetRichEdit()) {
          CellToRich(realCol, row, rich);
          display = rich->Document().PlainText();
        }
        break;
      default: break;
    }
    text = BalloonText(display);
  }
  if (found) {
    // The result can be ignored: without a balloon in the cell, the cell's text and the info icon
    // stay.
    GetCellBalloonInfo(realCol, row, title, text, icon);
    if (OnCellBalloon) OnCellBalloon(this, realCol, row, title, text, icon);
  }
  FBalloonCell = {col, row};
  // Cut again because the balloon strings and the event are not bound by the limit of BalloonText.
  // The text lives in a member since the tooltip reads it through the pointer after this method
  // has returned.
  FBalloonBuffer = text.substr(0, kBalloonTextMax);
  info->lpszText = FBalloonBuffer.data();
  FBalloonTitleBuffer = BalloonTitle(title);
  SendMessage(FTooltipWindow, TTM_SETMAXTIPWIDTH, 0, kBalloonMaxTipWidth);
  if (FBalloon->TextColor() != clNone)
    SendMessage(FTooltipWindow, TTM_SETTIPTEXTCOLOR, ColorToRGB(FBalloon->TextColor()), 0);
  if (FBalloon->BackgroundColor() != clNone)
    SendMessage(FTooltipWindow, TTM_SETTIPBKCOLOR, ColorToRGB(FBalloon->BackgroundColor()), 0);
  // Title and icon belong to the tooltip window and not to a cell, so they are sent anew for each
  // balloon; otherwise the last cell's would remain.
  SendMessage(FTooltipWindow, TTM_SETTITLE, static_cast<WPARAM>(icon < 0 || icon > 3 ? 0 : icon),
              reinterpret_cast<LPARAM>(FBalloonTitleBuffer.c_str()));
}

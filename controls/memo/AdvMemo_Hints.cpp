// The parameter hint: finding the call the caret is in, its declaration among the styler's
// parameter lists (or from the application), the current parameter, and the small window that
// shows them below or above the caret line until its timer hides it.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TextCompare.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

// --- the window

TAdvHintForm::TAdvHintForm(TComponent* owner, TAdvCustomMemo* memo) : TForm(owner), FMemo(memo) {
  SetName(u"_hf");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetVisible(false);
  SetCaption(u"");
}

void TAdvHintForm::CreateParams(TCreateParams& params) {
  // The inherited call fills in the parameters, so the extra flags are added after it. The tool
  // window style keeps the hint off the taskbar.
  TForm::CreateParams(params);
  params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WindowClass.style |= CS_DROPSHADOW;
}

// Must choose fonts as Paint does, or the window won't fit its text. Bold is the one-based number
// of the bold part; that part is measured separately because bold text is wider. A value outside 1
// to 3 measures all three parts as plain.
TSize TAdvHintForm::Measure() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  String plain;
  for (int i = 0; i < 3; ++i)
    if (i + 1 != Bold) plain += Parts[i];
  const int height = canvas->TextHeight(u"h,g_`") + 5;
  int width = canvas->TextWidth(plain) + 6;
  if (Bold >= 1 && Bold <= 3) {
    canvas->Font()->SetStyle({fsBold});
    width += canvas->TextWidth(Parts[Bold - 1]);
    canvas->Font()->SetStyle(Font()->Style());
  }
  return {width, height};
}

void TAdvHintForm::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clGray);
  canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  canvas->Brush()->SetStyle(bsClear);
  int x = 2;
  for (int i = 0; i < 3; ++i) {
    // Reassigned for each part, so the bold style does not carry over to the next one.
    canvas->Font()->Assign(Font());
    if (i + 1 == Bold) canvas->Font()->SetStyle({fsBold});
    canvas->TextOut(x, 2, Parts[i]);
    x += canvas->TextWidth(Parts[i]);
  }
}

void TAdvHintForm::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  // The memo keeps its hint window: closed by the system, it is only hidden.
  action = caHide;
}

void TAdvHintForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TForm::MouseDown(button, shift, x, y);
  FMemo->HintFormClicked();
}

// --- the memo's side

void TAdvCustomMemo::SetAutoHintParameters(TAutoHintParameters value) {
  FAutoHintParameters = value;
  HideParameterHint();
}

void TAdvCustomMemo::SetAutoHintParameterDelay(int value) {
  FAutoHintParameterDelay = value;
  // A negative delay is stored but not given to the timer, where the unsigned cast would make it a
  // huge interval.
  if (value >= 0) FHintTimer->SetInterval(static_cast<uint32_t>(value));
}

bool TAdvCustomMemo::ParameterHintVisible() const { return FHintForm && FHintForm->Visible(); }

void TAdvCustomMemo::HideParameterHint() {
  if (ParameterHintVisible()) FHintForm->Hide();
}

void TAdvCustomMemo::HintFormClicked() {
  // The form takes the focus first, so that the memo inside it can then receive it.
  if (TCustomForm* form = GetParentForm(this)) {
    if (form->CanFocus()) form->SetFocus();
  }
  if (CanFocus()) SetFocus();
  if (!FHiddenCaret && Focused()) ShowCaretAt();
  Invalidate();
}

// Walks left from the caret to the opening character, counting write delimiters as the parameter
// index. With parentheses and commas, the caret at the end of "Foo(a, b" gives index 1, name "Foo"
// and result 3. It returns -1 for a closed call or after five spaces or class delimiters in a row;
// reaching the line start returns 0 with an empty name.
int TAdvCustomMemo::FindCallStart(const String& line, int column, int& index, String& name) const {
  index = 0;
  name.clear();
  TAdvCustomMemoStyler* styler = StylerInUse();
  THintParameter defaults;
  const THintParameter* p = styler ? styler->HintParameter() : &defaults;
  column = std::clamp(column, 0, static_cast<int>(line.size()));
  int gaps = 0;
  bool started = false;
  while (column >= 1 && !started && gaps < 5) {
    const char16_t c = line[static_cast<size_t>(column - 1)];
    --column;
    if (c == p->HintCharWriteDelimiter) ++index;
    if (c == u' ' || c == p->HintClassDelimiter) {
      ++gaps;
    } else {
      gaps = 0;
    }
    if (c == p->HintCharEnd) return -1;  // the call is closed
    if (c == p->HintCharStart) started = true;
  }
  if (gaps >= 5) return -1;
  if (!started) return column;
  // The name runs back to a space or a call character, so a class qualifier stays in it and is
  // removed by RetrieveParameterHint.
  int i = column;
  while (i > 0) {
    const char16_t c = line[static_cast<size_t>(i - 1)];
    if (c == u' ' || c == p->HintCharStart || c == p->HintCharEnd) break;
    --i;
  }
  name = line.substr(static_cast<size_t>(i), static_cast<size_t>(column - i));
  return column;
}

// Fills the hint window's parts and restarts its timer but does not show it; ShowParameterHint
// does that on true.
bool TAdvCustomMemo::RetrieveParameterHint() {
  TAdvCustomMemoStyler* styler = StylerInUse();
  if (!styler || FDocument->Count() == 0) return false;
  THintParameter* p = styler->HintParameter();
  String name;
  int index = 0;
  bool handled = false, found = false;
  GetHintCall(name, index, handled, found);
  if (!handled) {
    const int y = std::clamp(FState.Caret.Y, 0, FDocument->Count() - 1);
    // Upper-casing the line makes the name upper case too, to match the upper-cased declarations
    // below.
    const String line = FCaseSensitive ? FDocument->Line(y) : AnsiUpperCase(FDocument->Line(y));
    if (FindCallStart(line, FState.Caret.X, index, name) < 0) {
      HideParameterHint();
      return false;
    }
  } else if (!found) {
    HideParameterHint();
    return false;
  }
  name = Trim(name);
  if (name.empty()) return false;

  String hint;
  bool given = false;
  DoGetParameterHint(name, hint, given);
  if (!given) {
    // Drops qualifiers one at a time until only the last name is left: with a dot as delimiter,
    // "A.B.Foo" becomes "Foo".
    size_t dot;
    while ((dot = name.find(p->HintClassDelimiter)) != String::npos) name = name.substr(dot + 1);
    TStringList* declarations = p->Parameters();
    for (int i = 0; i < declarations->Count(); ++i) {
      const String entry = declarations->Strings(i);
      // Compared in upper case; shown as declared.
      if ((FCaseSensitive ? entry : AnsiUpperCase(entry)).starts_with(name)) {
        hint = entry;
        break;
      }
    }
  }
  if (hint.empty()) {
    HideParameterHint();
    return false;
  }
  // Keeps only the text between the call characters; if one is missing, that side is not cut.
  size_t open = hint.find(p->HintCharStart);
  if (open != String::npos) hint = hint.substr(open + 1);
  size_t close = hint.find(p->HintCharEnd);
  if (close != String::npos) hint = hint.substr(0, close);

  std::vector<size_t> delimiters;
  for (size_t i = 0; i < hint.size(); ++i)
    if (hint[i] == p->HintCharWriteDelimiter || hint[i] == p->HintCharDelimiter) delimiters.push_back(i);
  String parts[3];
  const size_t n = static_cast<size_t>(std::max(index, 0));
  // With more arguments typed than declared, the whole list becomes the highlighted part.
  // Otherwise each delimiter stays with the parameter before it: "a: int; b: int" split at the
  // semicolon gives, for index 1, "a: int;", " b: int" and an empty rest.
  if (n > delimiters.size()) {
    parts[1] = hint;
  } else {
    const size_t end1 = n == 0 ? 0 : delimiters[n - 1] + 1;
    const size_t end2 = n < delimiters.size() ? delimiters[n] + 1 : hint.size();
    parts[0] = hint.substr(0, end1);
    parts[1] = hint.substr(end1, end2 - end1);
    parts[2] = hint.substr(end2);
  }
  if (OnRetrievedParameterHint) OnRetrievedParameterHint(this, name, parts[1]);
  // Created on first use and then kept, with the memo as its owner.
  if (!FHintForm) FHintForm = TCustomForm::Create<TAdvHintForm>(this, this);
  for (int i = 0; i < 3; ++i) FHintForm->Parts[i] = parts[i];
  FHintForm->Bold = parts[1].empty() ? 1 : 2;
  // Switching the timer off and on starts its interval again, so a hint still in use gets the full
  // delay.
  FHintTimer->SetEnabled(false);
  FHintTimer->SetEnabled(true);
  return true;
}

void TAdvCustomMemo::ShowParameterHint() {
  TAdvCustomMemoStyler* styler = StylerInUse();
  if (!styler || FLineHeight <= 0) return;
  const int row = LineToRow(FState.Caret.Y) - LineToRow(FTopLine);
  if (row < 0 || row > VisibleRows()) return;
  // Has to succeed before the position is worked out, since it creates the window used below.
  if (!RetrieveParameterHint()) {
    HideParameterHint();
    return;
  }
  const TPoint origin = ClientToScreen({0, 0});
  // A visible hint keeps its left edge, so it does not slide along as the caret moves in the call.
  int x = FHintForm->Visible() ? FHintForm->Left()
                               : origin.X + (FGutter->Visible() ? FGutter->GutterWidth() : 0) +
                                     (FState.Caret.X - FLeftCol) * FCharWidth;
  // At row 3 with a line height of 16, the window opens 64 pixels down for below the code and 32
  // for above.
  const int y = origin.Y + (AutoHintParameterPosition == hpBelowCode ? row + 1 : row - 1) * FLineHeight;
  const TSize size = FHintForm->Measure();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  if (x + size.cx > screenWidth) x = screenWidth - size.cx;
  FHintForm->SetColor(styler->HintParameter()->BkColor);
  FHintForm->Font()->SetColor(styler->HintParameter()->TextColor);
  FHintLine = FState.Caret.Y;
  // The memo keeps its hint while the window takes and hands back the focus.
  FHintBeingShown = true;
  try {
    FHintForm->SetBounds(x, y, size.cx, size.cy);
    FHintForm->Show();
    FHintForm->Invalidate();
    if (CanFocus()) SetFocus();
  } catch (...) {
    // Cleared on failure too, otherwise CaretMovedForHint would ignore every later move.
    FHintBeingShown = false;
    throw;
  }
  FHintBeingShown = false;
}

// Follows a caret move: a hint left behind on another line hides; one in use follows the caret.
// A memo without the focus opens no hint by itself: a caret the program moves must not pull the
// focus to the memo.
void TAdvCustomMemo::CaretMovedForHint() {
  if (FHintBeingShown) return;
  // Hidden before the next test, so a hint from another line does not count as one in use.
  if (ParameterHintVisible() && FState.Caret.Y != FHintLine) HideParameterHint();
  if ((FAutoHintParameters == hpAuto && FLastKeyWithoutCtrl && Focused()) || ParameterHintVisible())
    ShowParameterHint();
}

// The completion list: the settings, the popup form and its owner-drawn list, opening by
// Ctrl+Space or by itself after a start-token character, filtering while the user types, and
// accepting an entry into the text.
#include <algorithm>

#include "controls/memo/AdvMemo.h"
#include "platform/rtl/TextCompare.h"
#include "platform/ui/Screen.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

namespace {

// An entry read as its parts: "procedure Foo(a: Integer)" gives the kind word "procedure " (with
// its space), the name "Foo" and the parameter part "(a: Integer)". The kind word is the text up
// to the first space when that space comes before the parameter part.
struct TEntryParts {
  String Kind, Name, Params;
};

// The three parts joined again give the entry, which lets callers cut the kind word off by its
// length. In "Foo[x] y" the bracket comes before the space, so there is no kind word: the name is
// "Foo" and the parameter part "[x] y".
TEntryParts SplitEntry(const String& entry) {
  TEntryParts parts;
  size_t paren = entry.find_first_of(u"([");
  size_t space = entry.find(u' ');
  size_t nameStart = 0;
  if (space != String::npos && (paren == String::npos || space < paren)) {
    parts.Kind = entry.substr(0, space + 1);
    nameStart = space + 1;
  }
  size_t nameEnd = entry.find_first_of(u"([", nameStart);
  if (nameEnd == String::npos) nameEnd = entry.size();
  parts.Name = entry.substr(nameStart, nameEnd - nameStart);
  parts.Params = entry.substr(nameEnd);
  return parts;
}

// The name filtering compares: the name in upper case, without a qualifying part up to its
// first full stop.
String FilterName(const String& entry) {
  String name = AnsiUpperCase(SplitEntry(entry).Name);
  // Only the first full stop counts: "TForm.Show" is compared as "SHOW", and "A.B.C" as "B.C".
  size_t dot = name.find(u'.');
  return dot == String::npos ? name : name.substr(dot + 1);
}

int KindOf(TStrings* list, int index) {
  // The object slot holds a number, not a pointer to anything. Values outside 0 to 6 become 0, so
  // the result can index the seven KindColors without a further test.
  auto kind = reinterpret_cast<intptr_t>(list->Objects(index));
  return kind >= 0 && kind <= 6 ? static_cast<int>(kind) : 0;
}

// The picture a kind shows: variable, property, event, procedure (functions too) and method.
int BitmapSlot(int kind) {
  switch (kind) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    case 5:
    case 6: return 3;
    default: return -1;
  }
}

// BitmapSlot's results index this array, so both orders must change together. An image list given
// to SetImages has to follow the same order.
const char16_t* const kKindResources[5] = {u"QEX_VAR", u"QEX_PROP", u"QEX_EVENT", u"QEX_PROC", u"QEX_METHOD"};

}  // namespace

// --- settings

TAutoCompletion::TAutoCompletion(TAdvCustomMemo* memo) : FMemo(memo), FFont(std::make_unique<TFont>()) {}

TAutoCompletion::~TAutoCompletion() = default;

void TAutoCompletion::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAutoCompletion*>(source);
  if (!other) return;
  Active = other->Active;
  AutoDisplay = other->AutoDisplay;
  AutoWidth = other->AutoWidth;
  // Colour, delay and font go through their setters because a list box or timer that exists
  // already must receive them. The remaining settings are plain fields, read when the list is next
  // opened, filtered or hidden.
  SetColor(other->FColor);
  SetDelay(other->FDelay);
  SetFont(other->FFont.get());
  ColorVar = other->ColorVar;
  ColorProp = other->ColorProp;
  ColorMethod = other->ColorMethod;
  ColorFunc = other->ColorFunc;
  ColorProc = other->ColorProc;
  ColorEvent = other->ColorEvent;
  ColorIdentifier = other->ColorIdentifier;
  FromFirstChar = other->FromFirstChar;
  Height = other->Height;
  KeepLastSize = other->KeepLastSize;
  ShowImages = other->ShowImages;
  SizeDropDown = other->SizeDropDown;
  StartToken = other->StartToken;
  Width = other->Width;
  MaxWidth = other->MaxWidth;
}

void TAutoCompletion::SetColor(TColor value) {
  FColor = value;
  // The list box is made at the first opening. Until then only the field holds the colour, and
  // OpenCompletionList passes it on.
  if (FMemo && FMemo->CompletionListBox()) FMemo->CompletionListBox()->SetColor(value);
}

void TAutoCompletion::SetDelay(int value) {
  // The field keeps the value as given, while the timer gets at least 0: a delay of -1 cast to
  // unsigned would become an interval of over four thousand million.
  FDelay = value;
  if (FMemo && FMemo->CompletionTimer())
    FMemo->CompletionTimer()->SetInterval(static_cast<uint32_t>(std::max(value, 0)));
}

void TAutoCompletion::SetFont(TFont* value) {
  FFont->Assign(value);
  if (FMemo && FMemo->CompletionListBox()) FMemo->CompletionListBox()->Font()->Assign(value);
}

// --- the list

TAutoCompletionListBox::TAutoCompletionListBox(TComponent* owner, TAdvCustomMemo* memo)
    : TListBox(owner), FMemo(memo) {
  SetStyle(lbOwnerDrawFixed);
  SetCursor(crArrow);
  for (auto& bitmap : FBitmaps) bitmap = std::make_unique<TBitmap>();
  // The five bitmaps must exist before this call, which fills them in place.
  LoadBitmaps();
}

TAutoCompletionListBox::~TAutoCompletionListBox() = default;

void TAutoCompletionListBox::LoadBitmaps() {
  for (int i = 0; i < 5; ++i) {
    TBitmap* bitmap = FBitmaps[i].get();
    // Each slot the image list does not reach falls back to its resource: with three images, slots
    // 0 to 2 come from the list and 3 and 4 from the resources. Without an image list all five are
    // resources.
    if (FImages && i < FImages->Count()) {
      TBitmap image;
      FImages->GetBitmap(i, &image);
      image.SetPixelFormat(pf24bit);
      bitmap->Assign(&image);
    } else {
      bitmap->LoadFromResourceName(nullptr, kKindResources[i]);
    }
    bitmap->SetTransparentColor(clLime);
    bitmap->SetTransparent(true);
  }
}

void TAutoCompletionListBox::SetImages(TCustomImageList* images) {
  FImages = images;
  LoadBitmaps();
  Invalidate();
}

// Besides returning the width, this sets IdentifierWidth and the row height that drawing depends
// on. The first pass finds the widest kind word, and the second gives every entry with a kind word
// that whole column. With kind words 24 and 60 pixels wide, both entries count 60, so their names
// line up.
int TAutoCompletionListBox::MeasureWidth() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  IdentifierWidth = 0;
  for (int i = 0; i < Items()->Count(); ++i) {
    TEntryParts parts = SplitEntry(Items()->Strings(i));
    if (!parts.Kind.empty()) IdentifierWidth = std::max(IdentifierWidth, canvas->TextWidth(parts.Kind));
  }
  int widest = 0;
  for (int i = 0; i < Items()->Count(); ++i) {
    TEntryParts parts = SplitEntry(Items()->Strings(i));
    int width = parts.Kind.empty() ? 0 : IdentifierWidth;
    width += canvas->TextWidth(parts.Params);
    // The name is measured in bold because DrawItem paints it in bold; measured in the plain
    // style, it could come out too narrow.
    canvas->Font()->SetStyle({fsBold});
    width += canvas->TextWidth(parts.Name);
    canvas->Font()->SetStyle(Font()->Style());
    widest = std::max(widest, width);
  }
  SetItemHeight(std::max(canvas->TextHeight(u"h_") + 1, 16));
  // The 20 pixels match the step DrawItem makes for a picture. They are added whenever images are
  // on, even if no entry has a kind.
  return widest + (ShowImages ? 20 : 0) + GetSystemMetrics(SM_CXVSCROLL) + 8;
}

void TAutoCompletionListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  TCanvas* canvas = Canvas();
  const bool selected = state.Contains(odSelected);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(selected ? clHighlight : Color());
  canvas->FillRect(rect);
  // The background is filled before this test, so a row without an item is still painted over.
  if (index < 0 || index >= Items()->Count()) return;
  const String entry = Items()->Strings(index);
  const int kind = KindOf(Items(), index);
  int x = rect.Left + 2;
  const int slot = BitmapSlot(kind);
  // An entry without a kind has no picture, and no room is made for one.
  if (ShowImages && kind != 0) {
    if (slot >= 0) {
      TBitmap* picture = FBitmaps[slot].get();
      canvas->Draw(rect.Left + 2, rect.Top + (rect.Height() - picture->Height()) / 2, picture);
    }
    x += 20;
  }
  TEntryParts parts = SplitEntry(entry);
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  const TColor text = selected ? clHighlightText : Font()->Color();
  if (!parts.Kind.empty()) {
    // A kind word whose entry has kind 0 takes the identifier colour, the first of the array.
    canvas->Font()->SetColor(selected ? clHighlightText : KindColors[kind]);
    canvas->TextOut(x, rect.Top, parts.Kind);
    x += IdentifierWidth;
  }
  canvas->Font()->SetColor(text);
  canvas->Font()->SetStyle({fsBold});
  canvas->TextOut(x, rect.Top, parts.Name);
  // The width is taken while the font is still bold; after the style is put back, the parameter
  // part would start too far left.
  x += canvas->TextWidth(parts.Name);
  canvas->Font()->SetStyle(Font()->Style());
  canvas->TextOut(x, rect.Top, parts.Params);
}

void TAutoCompletionListBox::Dispatch(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    // Tab, Enter and Esc belong to the list, not to the dialog navigation of a form.
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    return;
  }
  TListBox::Dispatch(message);
}

void TAutoCompletionListBox::KeyDown(WORD& key, TShiftState shift) {
  // The memo sets the key to 0 when it has dealt with it. Other keys, such as the arrows, go on to
  // the list box and move the selection.
  FMemo->CompletionKeyDown(key, shift);
  if (key != 0) TListBox::KeyDown(key, shift);
}

void TAutoCompletionListBox::KeyPress(char16_t& key) {
  // Every character is the memo's: typed into it, or deciding what the list does.
  char16_t typed = key;
  // The key is cleared before the memo is called, so the list box's own search by typed letters
  // does not see it, even if the call raises.
  key = 0;
  FMemo->CompletionKeyPress(typed);
}

void TAutoCompletionListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The base class handles the release first, so that the entry accepted is the one it leaves
  // selected.
  TListBox::MouseUp(button, shift, x, y);
  FMemo->MouseAcceptCompletion();
}

void TAutoCompletionListBox::DoExit() {
  TListBox::DoExit();
  // Focus moving elsewhere counts as a cancel. When the memo itself is hiding the form,
  // FClosingCompletion makes CancelCompletion return at once.
  if (FMemo->CompletionVisible()) FMemo->CancelCompletion();
}

// --- the popup form

TAdvAutoform::TAdvAutoform(TComponent* owner, TAdvCustomMemo* memo) : TForm(owner), FMemo(memo) {
  SetName(u"_fa");
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetVisible(false);
  SetCaption(u"");
}

void TAdvAutoform::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // The style is replaced and not added to, which drops the caption and the other bits the base
  // class chose. The thick frame is what lets the user resize the popup.
  params.Style = WS_POPUP | (BorderStyle() == bsSizeToolWin ? WS_THICKFRAME : WS_BORDER);
  params.ExStyle = (params.ExStyle | WS_EX_TOOLWINDOW | WS_EX_TOPMOST) & ~WS_EX_CLIENTEDGE;
}

void TAdvAutoform::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  // The memo keeps the popup: closed by the system, it is only hidden.
  action = caHide;
}

void TAdvAutoform::Dispatch(TMessage& message) {
  TForm::Dispatch(message);
  if (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) == WA_INACTIVE && FMemo->CompletionVisible())
    FMemo->CancelCompletion();
}

// --- the memo's side

void TAdvCustomMemo::SetAutoCompletionListImages(TCustomImageList* value) {
  // The memo asks to be told when the image list is freed, and withdraws that request from a list
  // it gives up. Giving the same list again keeps the request.
  if (FCompletionImages && FCompletionImages != value) FCompletionImages->RemoveFreeNotification(this);
  FCompletionImages = value;
  if (value) value->FreeNotification(this);
  if (FCompletionList) FCompletionList->SetImages(value);
}

bool TAdvCustomMemo::CompletionVisible() const { return FCompletionForm && FCompletionForm->Visible(); }

bool TAdvCustomMemo::IsStartTokenChar(char16_t c) const {
  // StartToken is a set of single characters, not a word: each character in it is a start token by
  // itself.
  return FAutoCompletion->StartToken.find(c) != String::npos;
}

bool TAdvCustomMemo::HasStartToken(const String& text) const {
  return std::any_of(text.begin(), text.end(), [this](char16_t c) { return IsStartTokenChar(c); });
}

String TAdvCustomMemo::TokenAtCaret() const { return FDocument->CompletionTokenAtCaret(FState.Caret).Text; }

String TAdvCustomMemo::IdentifierAt(int x, int y) const { return FDocument->WordAtPosHint(x, y).Text; }

void TAdvCustomMemo::StartCompletionTimer() {
  // Switching the timer off and on starts the delay anew, so the list waits the full delay after
  // the latest start token.
  FCompletionTimer->SetEnabled(false);
  FCompletionTimer->SetEnabled(true);
}

void TAdvCustomMemo::StopCompletionTimer() { FCompletionTimer->SetEnabled(false); }

void TAdvCustomMemo::CompletionTimerFired() {
  // The timer would fire repeatedly; stopping it first makes it fire once per start.
  StopCompletionTimer();
  if (!FAutoCompletion->Active || !FAutoCompletion->AutoDisplay || TokenAtCaret().empty()) return;
  FAfterStartToken = true;
  // The word to complete begins at the caret. After "obj." this is column 4; once "na" is typed
  // and the caret is at 6, accepting an unqualified entry replaces columns 4 to 6.
  FWordStart = FState.Caret;
  OpenCompletionList();
}

void TAdvCustomMemo::OpenCompletionByKey() {
  FCompletionKeyPending = true;
  FAfterStartToken = HasStartToken(TokenAtCaret());
  if (FAfterStartToken) {
    // Part of the word may already stand after the start token, so its start is found by going
    // back over it: with the caret at column 9 after "self.Name", the four letters give column 5.
    const int length = static_cast<int>(IdentifierAt(FState.Caret.X, FState.Caret.Y).size());
    FWordStart = {std::max(FState.Caret.X - length, 0), FState.Caret.Y};
  }
  OpenCompletionList();
}

void TAdvCustomMemo::ShowCompletionList() {
  // The program's call opens the list for the word at the caret: a start token the delay or the
  // completion key saw before belongs to a list closed since.
  FAfterStartToken = false;
  OpenCompletionList();
}

void TAdvCustomMemo::OpenCompletionList() {
  TAdvCustomMemoStyler* styler = StylerInEffect();
  if (!FAutoCompletion->Active || FReadOnly) return;
  // A styler with an empty list opens nothing, even when a handler is set. Without a styler, the
  // handler is the only source of entries and must exist.
  if (styler ? styler->CompletionList()->Count() == 0 : !OnGetAutoCompletionList) return;
  const String token = AnsiUpperCase(TokenAtCaret());
  bool show = true;
  if (OnBeforeAutoCompletion) OnBeforeAutoCompletion(this, token, show);
  if (!show) return;
  FCandidates->Clear();
  if (styler) {
    TStringList* entries = styler->CompletionList();
    for (int i = 0; i < entries->Count(); ++i) {
      // An empty token takes every entry. Otherwise the start of the name is compared in upper
      // case, without its kind word: "FO" matches "procedure Foo(a: Integer)".
      if (token.empty() || AnsiUpperCase(SplitEntry(entries->Strings(i)).Name).starts_with(token))
        FCandidates->AddObject(entries->Strings(i), entries->Objects(i));
    }
  }
  // The handler sees the styler's matches and can add to them or remove some. The index is asked
  // for afterwards, since it refers to the finished list.
  DoGetCompletionList(token, FCandidates.get());
  int index = -1;
  DoGetCompletionListIndex(token, FCandidates.get(), index);
  if (index < 0) index = 0;
  if (FCandidates->Count() == 0) return;

  const TPoint origin = ClientToScreen({0, 0});
  // The popup goes just under the caret's row, counted from the top row shown. With the caret
  // three rows down and rows 16 pixels high, it opens 4 * 16 + 2 = 66 pixels below the memo's top.
  const int row = LineToRow(FState.Caret.Y) - LineToRow(FTopLine);
  int x = origin.X + (FState.Caret.X - FLeftCol) * FCharWidth;
  if (FGutter->Visible()) x += FGutter->GutterWidth();
  if (FoldingActive() && FRegionCount > 0) x += 16;
  const int y = origin.Y + (row + 1) * FLineHeight + 2;

  // The form is made once and reused for later openings. It owns the list box, which is therefore
  // not deleted separately.
  if (!FCompletionForm) {
    FCompletionForm = TCustomForm::Create<TAdvAutoform>(this, this);
    FCompletionList = new TAutoCompletionListBox(FCompletionForm, this);
    FCompletionList->SetName(u"_lc");
    FCompletionList->SetParent(FCompletionForm);
    FCompletionList->SetAlign(alClient);
  }
  // Opened again while shown: the list losing the focus here is no cancel.
  FClosingCompletion = true;
  try {
    FCompletionForm->Hide();
  } catch (...) {
    FClosingCompletion = false;
    throw;
  }
  FClosingCompletion = false;
  FCompletionForm->SetBounds(x, y, FAutoCompletion->Width, FAutoCompletion->Height);
  TAutoCompletionListBox* list = FCompletionList;
  list->SetColor(FAutoCompletion->Color());
  list->Items()->Assign(FCandidates.get());
  list->Font()->Assign(FAutoCompletion->Font());
  // The order must follow the kind numbers 0 to 6, because DrawItem picks the colour by kind.
  const TColor colors[7] = {FAutoCompletion->ColorIdentifier, FAutoCompletion->ColorVar,  FAutoCompletion->ColorProp,
                            FAutoCompletion->ColorEvent,      FAutoCompletion->ColorMethod, FAutoCompletion->ColorFunc,
                            FAutoCompletion->ColorProc};
  std::copy(std::begin(colors), std::end(colors), list->KindColors);
  list->ShowImages = FAutoCompletion->ShowImages;
  list->SetImages(FCompletionImages);
  if (FAutoCompletion->SizeDropDown) {
    FCompletionForm->SetBorderStyle(bsSizeToolWin);
  } else {
    FCompletionForm->SetBorderStyle(bsNone);
    FCompletionForm->SetColor(clSilver);
  }
  // The handler runs before the width is worked out, so its changes to Width, MaxWidth, AutoWidth
  // and Height still take effect in this opening.
  if (OnStartAutoCompletion) OnStartAutoCompletion(this);

  int width = list->MeasureWidth();
  // A MaxWidth of 0 sets no limit. A measured 340 with MaxWidth 300 gives 300; with AutoWidth off,
  // Width replaces either figure.
  if (FAutoCompletion->MaxWidth > 0 && FAutoCompletion->MaxWidth < width) width = FAutoCompletion->MaxWidth;
  if (!FAutoCompletion->AutoWidth) width = FAutoCompletion->Width;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  // A popup that would pass the right edge moves left: on a screen 1920 wide, x 1800 and width 300
  // give 1620.
  const int left = x + width > screenWidth ? screenWidth - width : x;
  FCompletionForm->SetBounds(left, y, width, FAutoCompletion->Height);
  FCompletionForm->Show();
  // From here on keystrokes reach the list box, which passes characters and Delete on to the memo.
  if (list->CanFocus()) list->SetFocus();

  const String typed = FAfterStartToken ? IdentifierAt(FWordStart.X, FWordStart.Y) : String();
  // Letters already typed after a start token narrow the list at once, and the filter asks for the
  // index again. Otherwise the index is only limited to the last entry.
  if (FAfterStartToken && !typed.empty()) {
    FilterCompletionList(AnsiUpperCase(typed));
  } else {
    list->SetItemIndex(std::min(index, list->Count() - 1));
  }
}

void TAdvCustomMemo::FilterCompletionList(const String& prefix) {
  if (!FCompletionForm) return;
  // The candidates are gathered afresh for each prefix, so that entries a handler adds are not
  // added once more at every keystroke.
  FCandidates->Clear();
  if (TAdvCustomMemoStyler* styler = StylerInEffect()) FCandidates->Assign(styler->CompletionList());
  int index = -1;
  DoGetCompletionList(prefix, FCandidates.get());
  DoGetCompletionListIndex(prefix, FCandidates.get(), index);
  TStrings* items = FCompletionList->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < FCandidates->Count(); ++i) {
    const String name = FilterName(FCandidates->Strings(i));
    // With FromFirstChar off, the prefix may stand anywhere in the name: "AM" keeps "Name", which
    // it would drop with the setting on.
    const bool match = prefix.empty() || (FAutoCompletion->FromFirstChar ? name.starts_with(prefix)
                                                                          : name.find(prefix) != String::npos);
    if (match) items->AddObject(FCandidates->Strings(i), FCandidates->Objects(i));
  }
  items->EndUpdate();
  // The index was given for the candidates, of which fewer may be left, so it is limited to those
  // shown. The count is tested first because clamp needs an upper bound not below 0.
  if (items->Count() > 0) FCompletionList->SetItemIndex(std::clamp(index, 0, items->Count() - 1));
  // This is called even when the width is not used, since it also renews the column width and row
  // height for the entries now shown.
  const int measured = FCompletionList->MeasureWidth();
  // A size the user kept (AutoWidth off) is not undone by typing.
  if (FAutoCompletion->SizeDropDown && FAutoCompletion->AutoWidth) {
    int width = measured;
    if (FAutoCompletion->MaxWidth > 0 && FAutoCompletion->MaxWidth < width) width = FAutoCompletion->MaxWidth;
    FCompletionForm->SetWidth(width);
  }
}

void TAdvCustomMemo::FilterByTyped() {
  // After a start token the prefix is the word beginning at the remembered column; otherwise it is
  // the token at the caret.
  const String typed = FAfterStartToken ? IdentifierAt(FWordStart.X, FWordStart.Y) : TokenAtCaret();
  FilterCompletionList(AnsiUpperCase(typed));
}

void TAdvCustomMemo::ReplaceOnCaretLine(int from, int to, const String& text) {
  const int y = FState.Caret.Y;
  // The handler runs before the text changes, and also when CanEdit then refuses the edit.
  if (OnAutoCompletion) OnAutoCompletion(this);
  if (!CanEdit()) return;
  // The entry may be the word already there: the caret goes to its end and nothing changes, no
  // undo step that would take back nothing a user sees.
  const String line = y >= 0 && y < FDocument->Count() ? FDocument->Line(y) : String();
  // The range is checked first because compare raises on a start past the line's end. The
  // comparison respects case, so accepting "Show" over "show" is still an edit.
  if (from >= 0 && from <= to && to <= static_cast<int>(line.size()) &&
      line.compare(static_cast<size_t>(from), static_cast<size_t>(to - from), text) == 0) {
    SetCurX(from + static_cast<int>(text.size()));
    ClearSelection();
    return;
  }
  // The entry takes the place of the range only: a caret past the line's end puts no blanks in
  // front of it, as it puts none in front of a word it replaces there.
  FState.Caret = {to, y};
  // Selecting the range makes the insertion replace it, instead of adding the entry beside the old
  // word.
  SetSelection({from, y}, {to, y});
  InsertText(text);
  MarkModified();
}

void TAdvCustomMemo::AcceptCompletion(bool addParentheses) {
  if (!FCompletionList || FCompletionList->ItemIndex() < 0 || FCompletionList->ItemIndex() >= FCompletionList->Count())
    return;
  const String original = FCompletionList->Items()->Strings(FCompletionList->ItemIndex());
  String entry = original;
  // The handler may rewrite the entry. A changed entry goes in exactly as the handler left it;
  // only an unchanged one is cut down to its name.
  DoInsertCompletionEntry(entry);
  String text = entry;
  bool parentheses = false;
  if (entry == original) {
    String rest = entry.substr(SplitEntry(entry).Kind.size());
    // For "function Foo(a: Integer): Integer" the kind word goes first, then the text from the
    // bracket on, which leaves "Foo", or "Foo()" when parentheses are wanted. The min covers an
    // entry with none of these characters.
    String name = rest.substr(0, std::min(rest.find_first_of(u"(; :"), rest.size()));
    parentheses = addParentheses && entry.find(u'(') != String::npos;
    text = parentheses ? name + u"()" : name;
  }
  const int y = FState.Caret.Y;
  const String line = y < FDocument->Count() ? FDocument->Line(y) : String();
  const int caret = std::min(FState.Caret.X, static_cast<int>(line.size()));
  int from = caret, to = caret;
  // After a start token an unqualified entry replaces only what was typed since. An entry with a
  // full stop replaces the whole word, qualifier included, as a full stop is no bound: at the end
  // of "x = self.Na", "self.Name" goes in from column 4.
  if (FAfterStartToken && entry.find(u'.') == String::npos) {
    from = std::min(FWordStart.X, caret);
  } else {
    auto bound = [](char16_t c) { return String(u" ()[]").find(c) != String::npos; };
    while (from > 0 && !bound(line[from - 1])) --from;
    while (to < static_cast<int>(line.size()) && !bound(line[to])) ++to;
  }
  // The entry has been copied by now. Hiding first returns the focus to the memo, which the
  // Focused() test below depends on.
  HideCompletionList();
  // The caret goes between the parentheses and the hint shows before OnChange is told, so that
  // a handler that raises finds the completion whole.
  RunHeldEdit([&] {
    ReplaceOnCaretLine(from, to, text);
    if (parentheses) {
      // The caret stands after the closing parenthesis: "Foo()" put in at column 4 leaves it at 9,
      // and one step back is between the two.
      SetCurX(FState.Caret.X - 1);
      ClearSelection();
      ShowParameterHint();
    }
    if (!FHiddenCaret && Focused()) ShowCaretAt();
  });
}

// A click differs from Enter in a few ways: no parentheses are added, the word ends at quotes but
// not at square brackets, and after a start token even a qualified entry replaces only from the
// remembered column.
void TAdvCustomMemo::MouseAcceptCompletion() {
  if (!CompletionVisible() || !FCompletionList || FCompletionList->ItemIndex() < 0) return;
  const String original = FCompletionList->Items()->Strings(FCompletionList->ItemIndex());
  String entry = original;
  DoInsertCompletionEntry(entry);
  String text = entry;
  if (entry == original) {
    String rest = entry.substr(SplitEntry(entry).Kind.size());
    text = rest.substr(0, std::min(rest.find_first_of(u"(; "), rest.size()));
  }
  const int y = FState.Caret.Y;
  const String line = y < FDocument->Count() ? FDocument->Line(y) : String();
  const int caret = std::min(FState.Caret.X, static_cast<int>(line.size()));
  int from = caret, to = caret;
  if (FAfterStartToken) {
    from = std::min(FWordStart.X, caret);
  } else {
    auto bound = [](char16_t c) { return String(u" \"'()").find(c) != String::npos; };
    while (from > 0 && !bound(line[from - 1])) --from;
    while (to < static_cast<int>(line.size()) && !bound(line[to])) ++to;
  }
  HideCompletionList();
  RunHeldEdit([&] { ReplaceOnCaretLine(from, to, text); });
}

void TAdvCustomMemo::HideCompletionList() {
  if (!CompletionVisible() || FClosingCompletion) return;
  // The size the form has now becomes the fixed size. AutoWidth must go off, or the next opening
  // would measure the width again.
  if (FAutoCompletion->KeepLastSize) {
    FAutoCompletion->AutoWidth = false;
    FAutoCompletion->Width = FCompletionForm->Width();
    FAutoCompletion->Height = FCompletionForm->Height();
  }
  // The list losing the focus as the form hides is this closing, not a cancel.
  FClosingCompletion = true;
  try {
    FCompletionForm->Hide();
  } catch (...) {
    FClosingCompletion = false;
    throw;
  }
  FClosingCompletion = false;
  if (CanFocus()) SetFocus();
}

void TAdvCustomMemo::CancelCompletion() {
  if (!CompletionVisible() || FClosingCompletion) return;
  // The flag keeps the handler from entering here again, for instance by moving the focus. It must
  // be cleared before HideCompletionList, which does nothing while it is set.
  FClosingCompletion = true;
  try {
    if (OnCancelAutoCompletion) OnCancelAutoCompletion(this);
  } catch (...) {
    FClosingCompletion = false;
    throw;
  }
  FClosingCompletion = false;
  HideCompletionList();
}

void TAdvCustomMemo::CompletionKeyDown(WORD& key, TShiftState) {
  if (key != VK_DELETE) return;
  // Delete is taken from the list box even when the memo is read-only and nothing is deleted.
  key = 0;
  if (FReadOnly) return;
  RunKeyEdit([this] { RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteChar(ctx); }); });
}

void TAdvCustomMemo::CompletionKeyPress(char16_t key) {
  switch (key) {
    case 8:
      if (!FReadOnly) KeyCommand(VK_BACK, TShiftState{});
      // The list stays open while the token still holds a full stop or closing parenthesis. From
      // "self.N", the first Backspace leaves "self." and filters again; the second leaves "self"
      // and closes the list.
      if (FAfterStartToken) {
        const String token = TokenAtCaret();
        if (token.find(u'.') == String::npos && token.find(u')') == String::npos) {
          HideCompletionList();
          return;
        }
      }
      FilterByTyped();
      return;
    // Tab and Esc close the list without inserting anything, and without OnCancelAutoCompletion,
    // which only CancelCompletion raises.
    case 9:
    case 27:
      HideCompletionList();
      if (!FHiddenCaret) ShowCaretAt();
      return;
    case 13: AcceptCompletion(true); return;
    case u' ':
      // The entry is inserted in any case; the space itself follows only if it is one of the
      // accept characters.
      AcceptCompletion(true);
      if (IsAcceptChar(key)) TypeCharacter(String(1, key));
      return;
    default: break;
  }
  // This test comes before the one for accept characters, so a character that is both continues
  // the word and does not accept an entry.
  if (IsIdentifierChar(key)) {
    TypeCharacter(String(1, key));
    FilterByTyped();
    Invalidate();
    return;
  }
  if (IsAcceptChar(key)) {
    // No parentheses are added, because the typed character follows the name itself: an accepting
    // "(" after "Foo" gives "Foo(" and not "Foo()(".
    AcceptCompletion(false);
    TypeCharacter(String(1, key));
    // A start token typed here begins the wait for the next list, so a chain of names can be
    // completed one after another. The parameter hint is considered only when no such wait begins.
    if (FAutoCompletion->Active && IsStartTokenChar(key)) {
      StartCompletionTimer();
    } else if (IsHintTriggerChar(key) && FAutoHintParameters != hpNone) {
      ShowParameterHint();
    }
    return;
  }
  // A character that is neither part of a word nor an accept character only cancels the list; it
  // is not typed into the text.
  CancelCompletion();
  if (!FHiddenCaret) ShowCaretAt();
}

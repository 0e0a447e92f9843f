// The search footer: a panel at the grid's bottom whose edit searches as the user types and
// whose buttons search on from the last match, forwards and backwards, and mark the text in the
// grid. The panel only lays out and paints; the grid runs the searches with its find engine.
#include "controls/dropdown/AdvDropDown.h"
#include "controls/grid/core/AdvGrid.h"
#include "platform/gdi/ProgramResources.h"
#include "platform/win/Keyboard.h"
#include "platform/win/VirtualKeys.h"

namespace {

constexpr int kSearchPanelHeight = 32;

std::unique_ptr<TBitmap> SearchGlyph(const char16_t* name) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(0, name);
  return bitmap;
}

TAdvGridButton* MakeSearchButton(TSearchPanel* panel, const char16_t* glyph,
                                 const char16_t* disabledGlyph) {
  auto* button = new TAdvGridButton(panel);
  button->SetParent(panel);
  button->SetGlyph(SearchGlyph(glyph).get());
  if (disabledGlyph) button->SetGlyphDisabled(SearchGlyph(disabledGlyph).get());
  return button;
}

}  // namespace

// --- The edit ------------------------------------------------------------------------------------

void TRetEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_RETURN) {
    const bool ctrl = shift.Contains(ssCtrl);
    key = 0;
    if (ctrl) {
      if (OnCtrlReturn) OnCtrlReturn(this);
    } else if (OnReturn) {
      OnReturn(this);
    }
    return;
  }
  TEdit::KeyDown(key, shift);
}

// Return and line feed reach OnKeyPress and go no further.
void TRetEdit::KeyPress(char16_t& key) {
  if (key == u'\r' || key == u'\n') {
    if (OnKeyPress) OnKeyPress(this, key);
    key = 0;
    return;
  }
  TEdit::KeyPress(key);
}

// --- The panel -----------------------------------------------------------------------------------

TSearchPanel::TSearchPanel(TComponent* owner) : TPanel(owner) {
  SetBevelOuter(bvNone);
  SetHeight(0);
  FClose = MakeSearchButton(this, u"ASGCLOSE", nullptr);
  FClose->SetGlyphHot(SearchGlyph(u"ASGCLOSEH").get());
  FClose->SetGlyphDown(SearchGlyph(u"ASGCLOSED").get());
  FClose->SetShowCaption(false);
  FClose->SetFlat(true);
  FClose->OnClick = [this](TObject*) {
    if (OnExitClick) OnExitClick(this);
  };
  FEdit = new TRetEdit(this);
  FEdit->SetParent(this);
  FEdit->OnReturn = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FEdit->OnCtrlReturn = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FEdit->OnChange = [this](TObject*) { EditChanged(); };
  FForward = MakeSearchButton(this, u"ASGARDOWN", u"ASGARDOWND");
  FForward->OnClick = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FBackward = MakeSearchButton(this, u"ASGARUP", u"ASGARUPD");
  FBackward->OnClick = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FHighlight = MakeSearchButton(this, u"ASGHI", u"ASGHID");
  FHighlight->SetStyle(TAdvGridButtonStyle::tasCheck);
  FHighlight->SetAllowAllUp(true);
  FHighlight->SetGroupIndex(1);
  FHighlight->OnClick = [this](TObject*) {
    if (OnHighlightClick) OnHighlightClick(this);
  };
  FMatchCase = new TAdvCheckBox(this);
  FMatchCase->SetParent(this);
  // Nothing to search for yet.
  for (TAdvGridButton* button : {FForward, FBackward, FHighlight}) button->SetEnabled(false);
  LayoutControls(false);
}

void TSearchPanel::SetColorTo(TColor value) {
  if (FColorTo == value) return;
  FColorTo = value;
  Invalidate();
}

void TSearchPanel::EditChanged() {
  const bool any = !FEdit->Text().empty();
  for (TAdvGridButton* button : {FForward, FBackward, FHighlight}) button->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::LayoutControls(bool rightToLeft) {
  const int width = Width();
  auto place = [width, rightToLeft](TControl* control, int left, int top, int w, int h) {
    control->SetBounds(rightToLeft ? width - w - left : left, top, w, h);
  };
  auto height = [](TControl* control, int shown) { return control->Visible() ? shown : 0; };
  place(FClose, 5, 7, 14, height(FClose, 14));
  place(FEdit, 25, 6, 110, FEdit->Height() > 0 ? FEdit->Height() : 21);
  place(FForward, 140, 5, 90, height(FForward, 23));
  place(FBackward, 235, 5, 90, height(FBackward, 23));
  place(FHighlight, 330, 5, 90, height(FHighlight, 23));
  place(FMatchCase, FHighlight->Visible() ? 425 : 330, 8, 110, height(FMatchCase, 18));
}

void TSearchPanel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (FColorTo != clNone) {
    AdvDropDown::DrawGradient(canvas, Color(), FColorTo, false, client, 32);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
  }
  canvas->Pen()->SetColor(FLineColor);
  canvas->MoveTo(client.Left, client.Top);
  canvas->LineTo(client.Right, client.Top);
}

// --- The grid's side ---------------------------------------------------------------------------

TSearchPanel* TZozIvozedOrer::SearchPanel() {
  if (FSearchPanel) return FSearchPanel;
  FSearchPanel = new TSearchPanel(this);
  FSearchPanel->SetParent(this);
  FSearchPanel->OnForwardClick = [this](TObject*) { SearchFooterFindNext(); };
  FSearchPanel->OnBackwardClick = [this](TObject*) { SearchFooterFindPrevious(); };
  FSearchPanel->OnEditChange = [this](TObject*) { SearchFooterEditChange(); };
  FSearchPanel->OnHighlightClick = [this](TObject*) { SearchFooterHighlight(); };
  FSearchPanel->OnExitClick = [this](TObject*) { SearchFooterClose(); };
  FSearchFooter->OnChange = [this](TObject*) { UpdateSearchPanel(); };
  if (OnCreatedSearchFooter) OnCreatedSearchFooter(this);
  return FSearchPanel;
}

void TZozIvozedOrer::UpdateSearchPanel() {
  if (IsLoadingGrid() || IsDestroyingGrid()) return;
  // A grid whose footer was never shown has no panel yet, and settings alone make none.
  if (!FSearchPanel && !FSearchFooter->Visible()) return;
  TSearchPanel* panel = SearchPanel();
  TSearchFooter* footer = FSearchFooter.get();
  const bool highlighted = panel->HighlightButton()->Down();
  if ((highlighted && panel->Height() > 0 && !footer->Visible()) || footer->AlwaysHighLight())
    UnHighlightInGrid(false);
  panel->SetColor(footer->Color());
  panel->SetColorTo(footer->ColorTo());
  panel->SetLineColor(GridLineColor());
  panel->Font()->Assign(footer->Font());
  struct TButtonText {
    TAdvGridButton* Button;
    const String& Caption;
    const String& Hint;
    bool Shown;
  } buttons[] = {
      {panel->ForwardButton(), footer->FindNextCaption(), footer->HintFindNext(), footer->ShowFindNext()},
      {panel->BackwardButton(), footer->FindPrevCaption(), footer->HintFindPrev(), footer->ShowFindPrev()},
      {panel->HighlightButton(), footer->HighLightCaption(), footer->HintHighlight(),
       footer->ShowHighLight()},
  };
  for (const TButtonText& b : buttons) {
    b.Button->SetCaption(b.Caption);
    b.Button->SetHint(b.Hint);
    b.Button->SetShowHint(!b.Hint.empty());
    b.Button->SetVisible(b.Shown);
  }
  ApplySearchButtonLook(panel);
  panel->CloseButton()->SetHint(footer->HintClose());
  panel->CloseButton()->SetShowHint(!footer->HintClose().empty());
  panel->CloseButton()->SetVisible(footer->ShowClose());
  panel->MatchCaseBox()->SetCaption(footer->MatchCaseCaption());
  panel->MatchCaseBox()->SetVisible(footer->ShowMatchCase());
  panel->MatchCaseBox()->SetTransparent(true);
  if (footer->Visible()) {
    panel->SetVisible(true);
    LayoutSearchPanel();
    BottomReserveChanged();
    PositionSearchFooter();
  } else {
    panel->SetHeight(0);
    panel->SetVisible(false);
    panel->LayoutControls(UseRightToLeftAlignment());
    BottomReserveChanged();
  }
  panel->Invalidate();
}

// The shown panel along the client area's bottom, its controls laid out for its width.
void TZozIvozedOrer::LayoutSearchPanel() {
  if (!FSearchPanel || !FSearchFooter->Visible()) return;
  FSearchPanel->SetBounds(0, ClientHeight() - kSearchPanelHeight, ClientWidth(),
                          kSearchPanelHeight);
  FSearchPanel->LayoutControls(UseRightToLeftAlignment());
}

// The three search buttons follow the grid's control style: flat, the XP look, or neither; the
// footer's theme adaptation makes them adapt to the theme, flat.
void TZozIvozedOrer::ApplySearchButtonLook(TSearchPanel* panel) {
  const AdvGrid::TControlStyle style = FControlLook->ControlStyle();
  const bool adapt = FSearchFooter->AutoThemeAdapt();
  for (TAdvGridButton* button :
       {panel->ForwardButton(), panel->BackwardButton(), panel->HighlightButton()}) {
    switch (style) {
      case AdvGrid::TControlStyle::csFlat:
        button->SetFlat(true);
        break;
      case AdvGrid::TControlStyle::csWinXP:
      case AdvGrid::TControlStyle::csTheme:
        if (!adapt) {
          button->SetAutoXPStyle(true);
          button->SetFlat(false);
        }
        break;
      case AdvGrid::TControlStyle::csClassic:
        button->SetAutoXPStyle(false);
        button->SetFlat(false);
        break;
      default:
        break;
    }
    if (adapt) {
      button->SetAutoThemeAdapt(true);
      button->SetFlat(true);
    }
  }
}

TZozIvozedOrer::TFindParams TZozIvozedOrer::SearchFooterFlags(bool incremental, bool backward) {
  TFindParams flags{TFindOption::fnAutoGoto};
  TSearchPanel* panel = SearchPanel();
  TSearchFooter* footer = FSearchFooter.get();
  if (panel->HighlightButton()->Down() || (!incremental && footer->AlwaysHighLight()))
    flags.Include(TFindOption::fnIgnoreHTMLTags);
  if (panel->MatchCaseBox()->Checked()) flags.Include(TFindOption::fnMatchCase);
  if (footer->SearchActiveColumnOnly()) flags.Include(TFindOption::fnFindInCurrentCol);
  if (footer->SearchMatchStart()) flags.Include(TFindOption::fnMatchStart);
  if (footer->SearchDirection() == TSearchDirection::sdLeftRight)
    flags.Include(TFindOption::fnDirectionLeftRight);
  // The search column is a real column, so it is counted among the hidden columns too: the
  // shown count would drop the last columns from the search once a column is hidden.
  if (footer->SearchColumn() >= 0 && footer->SearchColumn() < AllColCount()) {
    flags.Include(TFindOption::fnFindInPresetCol);
    // A hidden column has no display index of its own (it maps to the next shown column): the
    // find takes it by its real index among the hidden columns.
    if (IsHiddenColumn(footer->SearchColumn())) {
      flags.Include(TFindOption::fnIncludeHiddenColumns);
      FFindSearchCol = footer->SearchColumn();
    } else {
      FFindSearchCol = GetDisplCol(footer->SearchColumn());
    }
    if (!incremental) flags.Exclude(TFindOption::fnDirectionLeftRight);
  }
  if (incremental) {
    if (footer->SearchFixedCells()) flags.Include(TFindOption::fnIncludeFixed);
    if (footer->SearchHiddenRows()) flags.Include(TFindOption::fnIncludeHiddenRows);
  }
  if (backward) flags.Include(TFindOption::fnBackward);
  return flags;
}

// Marks the search text in the grid, or only in the footer's search column.
void TZozIvozedOrer::SearchFooterMark(bool on) {
  TSearchPanel* panel = SearchPanel();
  const int column = FSearchFooter->SearchColumn();
  const bool oneColumn = column >= 0 && column < AllColCount();
  const bool matchCase = panel->MatchCaseBox()->Checked();
  const String text = panel->Edit()->Text();
  if (oneColumn) {
    // The search column is a real column: its own cells are marked, also while it is hidden,
    // when its display index would name the column shown in its place.
    for (int r = FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r) {
      if (on)
        HighlightCell(column, r, text, u"hi", matchCase);
      else
        UnHighlightCell(column, r, u"hi");
    }
  } else if (on) {
    HighlightInGrid(false, matchCase, text);
  } else {
    UnHighlightInGrid(false);
  }
}

// Repainted also when the colour stays: the search's update bracket on the grid holds back the
// edit's own repaint of the text just typed.
void TZozIvozedOrer::SetSearchEditColor(TColor color) {
  TRetEdit* edit = SearchPanel()->Edit();
  edit->SetColor(color);
  edit->Invalidate();
}

void TZozIvozedOrer::SearchFooterEditChange() {
  TSearchPanel* panel = SearchPanel();
  const String text = panel->Edit()->Text();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!defaultSearch || !FSearchFooter->AutoSearch()) return;
  const bool marking = panel->HighlightButton()->Down() || FSearchFooter->AlwaysHighLight();
  const TFindParams flags = SearchFooterFlags(true, false);
  if (marking) SearchFooterMark(false);
  if (text.empty()) {
    SetSearchEditColor(clWindow);
    return;
  }
  const TPoint found = FindCell({-1, -1}, text, flags);
  FLastFound = found;
  DoSearchFooterAction(text, found.X, found.Y, TSearchFooterAction::saFindFirst);
  if (found.X < 0) {
    SetSearchEditColor(static_cast<TColor>(0x0000FF));
    return;
  }
  ScrollInView(Col(), Row());
  if (marking) SearchFooterMark(true);
  SetSearchEditColor(clWindow);
}

void TZozIvozedOrer::SearchFooterFind(bool backward) {
  TSearchPanel* panel = SearchPanel();
  const String text = panel->Edit()->Text();
  if (!FSearchFooter->AutoSearch()) {
    if (text != FSearchLastText) FLastFound = {-1, -1};
    FSearchLastText = text;
  }
  const TFindParams flags = SearchFooterFlags(false, backward);
  const TPoint found = FindCell(FLastFound, text, flags);
  FLastFound = found;
  const int keep = FFloatingFooter->Visible() ? 0 : 1;
  if (Row() > TopRow() + VisibleRowCount() - 3 + keep && VisibleRowCount() + FixedRows() < RowCount())
    SetTopRow(std::min(TopRow() + 2, RowCount() - 1));
  if (found.X >= 0) ScrollInView(Col(), Row());
  DoSearchFooterAction(text, found.X, found.Y,
                       backward ? TSearchFooterAction::saFindPrevious
                                : TSearchFooterAction::saFindNext);
  panel->Invalidate();
}

void TZozIvozedOrer::SearchFooterFindNext() { SearchFooterFind(false); }
void TZozIvozedOrer::SearchFooterFindPrevious() { SearchFooterFind(true); }

void TZozIvozedOrer::SearchFooterHighlight() {
  SearchFooterMark(SearchPanel()->HighlightButton()->Down());
}

void TZozIvozedOrer::SearchFooterClose() {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

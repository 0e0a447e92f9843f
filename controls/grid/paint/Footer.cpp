// The floating footer: its settings, the strip that paints the footer row under the grid's
// columns, and the grid's footer calculation.
#include <algorithm>
#include <initializer_list>

#include "controls/grid/core/AdvGrid.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/Application.h"
#include "platform/win/Messages.h"

// --- Template ------------------------------------------------------------------------------------

String ExpandFooterTemplate(const String& text, const std::function<String(int)>& cellText) {
  static const String open = u"<#";
  String out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(open, from);
    if (at == String::npos) break;
    const size_t close = text.find(u'>', at + open.size());
    if (close == String::npos) break;  // unclosed: the rest is shown as it stands
    out.append(text, from, at - from);
    const String number = text.substr(at + open.size(), close - at - open.size());
    int column = 0;
    if (TryStrToInt(number, column)) out += cellText(column);
    from = close + 1;
  }
  out.append(text, from, String::npos);
  return out;
}

// --- Settings ------------------------------------------------------------------------------------

bool TZozIvozedOrer::LastRowIsFooter() const {
  return FFloatingFooter && FFloatingFooter->Visible() &&
         FFloatingFooter->FooterStyle() == TFooterStyle::fsFixedLastRow;
}

void TFloatingFooter::InvalidateStrip() {
  if (FGrid && FGrid->FooterPanel()) FGrid->FooterPanel()->Invalidate();
}

void TFloatingFooter::SetHeight(int value) {
  FHeight = value;
  if (FVisible && FGrid && FGrid->FooterPanel()) FGrid->FooterPanel()->SetHeight(value);
  if (FVisible && FGrid) FGrid->FloatingFooterLayoutChanged();
}

void TFloatingFooter::SetVisible(bool value) {
  // The footer row's cells are left alone: switched on again, the footer shows its calculations.
  FVisible = value;
  if (!FGrid) return;
  if (TFooterPanel* strip = FGrid->FooterPanel()) {
    strip->SetHeight(value ? FHeight - 1 : 0);
    strip->SetVisible(value);
  }
  ApplyFooterRows();
  FGrid->FloatingFooterLayoutChanged();
  FGrid->Invalidate();
}

// Shown or hidden, the footer sets the footer rows: the fixed-last-row footer's row is the one
// fixed footer row while it shows; a preview or custom strip covers no row, and neither does a
// hidden footer.
void TFloatingFooter::ApplyFooterRows() {
  const bool fixedLastRow = FVisible && FFooterStyle == TFooterStyle::fsFixedLastRow;
  FGrid->SetFixedFooters(fixedLastRow ? 1 : 0);
  FGrid->SetHideLastRow(fixedLastRow);
  FOwnsFooterRow = fixedLastRow;
}

// A style switched while the footer shows manages only the footer's own row: into the
// fixed-last-row style the last row becomes a footer row unless the program's footer rows end
// there already; out of it the row the footer took is given back. Between two strips the
// program's fixed footers stay as they are.
void TFloatingFooter::SwitchFooterRow(bool fixedLastRow) {
  if (fixedLastRow && FGrid->FixedFooters() == 0) {
    FGrid->SetFixedFooters(1);
    FOwnsFooterRow = true;
  } else if (!fixedLastRow && FOwnsFooterRow) {
    FGrid->SetFixedFooters(std::max(FGrid->FixedFooters() - 1, 0));
    FOwnsFooterRow = false;
  }
  FGrid->SetHideLastRow(fixedLastRow);
}

TFloatingFooter::TAside TFloatingFooter::StepAside() {
  const TAside aside{FVisible, FOwnsFooterRow, FGrid ? FGrid->FixedFooters() : 0};
  SetVisible(false);
  return aside;
}

void TFloatingFooter::StepBack(const TAside& aside) {
  SetVisible(aside.Shown);
  if (!FGrid) return;
  FGrid->SetFixedFooters(aside.FixedFooters);
  FOwnsFooterRow = aside.OwnsFooterRow;
}

void TFloatingFooter::SetFooterStyle(TFooterStyle value) {
  FFooterStyle = value;
  if (!FGrid) return;
  if (FVisible) {
    SwitchFooterRow(value == TFooterStyle::fsFixedLastRow);
    // Switched to the fixed-last-row style, the focus leaves the row that became the footer's.
    FGrid->FocusOffFooterRows();
    FGrid->FloatingFooterLayoutChanged();
  } else {
    FGrid->SetHideLastRow(false);
  }
  FGrid->Invalidate();
  InvalidateStrip();
}

void TFloatingFooter::SetColor(TColor value) {
  FColor = value;
  InvalidateStrip();
}

void TFloatingFooter::SetColumn(int value) {
  FColumn = value;
  InvalidateStrip();
}

void TFloatingFooter::SetCustomTemplate(const String& value) {
  FCustomTemplate = value;
  InvalidateStrip();
}

void TFloatingFooter::SetBorderColor(TColor value) {
  if (value == FBorderColor) return;
  FBorderColor = value;
  InvalidateStrip();
}

void TFloatingFooter::SetShowHint(bool value) {
  FShowHint = value;
  if (FGrid && FGrid->FooterPanel()) FGrid->FooterPanel()->SetShowHint(value);
}

void TFloatingFooter::SetColumnCalc(int ACol, uint8_t kind) {
  if (!FGrid || ACol < 0 || ACol >= FGrid->AllColCount() || FGrid->RowCount() < 1) return;
  const int footerRow = FGrid->RowCount() - 1;
  FGrid->GetCellProperties(ACol, footerRow)->SetCalcKind(kind);
  FGrid->RecalcColumnFooter(ACol, footerRow);
}

void TFloatingFooter::Changed() { InvalidateStrip(); }

void TFloatingFooter::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFloatingFooter*>(source);
  if (!other || other == this) return;
  FCalculateHiddenRows = other->FCalculateHiddenRows;
  SetColor(other->FColor);
  SetColumn(other->FColumn);
  SetCustomTemplate(other->FCustomTemplate);
  SetFooterStyle(other->FFooterStyle);
  SetVisible(other->FVisible);
  SetShowHint(other->FShowHint);
}

// --- The grid's side -----------------------------------------------------------------------------

void TZozIvozedOrer::RepaintFloatingFooter() {
  if (FFooterPanel) FFooterPanel->Invalidate();
}

void TZozIvozedOrer::FloatingFooterLayoutChanged() { BottomReserveChanged(); }

void TZozIvozedOrer::FooterChanged() {
  TBaseGrid::FooterChanged();
  RepaintFloatingFooter();
}

void TZozIvozedOrer::RecalcColumnFooter(int ACol, int) { UpdateFooter(ACol); }

void TZozIvozedOrer::UpdateFooter(int ACol) {
  // While the footer row moves to the new last row, its old cells still name the properties the
  // new ones hold, and a clear drops those names without freeing. A calculation run then may run
  // outside code (the data-bound grid's walk moves its dataset, whose events set the row count
  // and clear rows) that would clear cells in that mode and lose properties only they held. The
  // move calculates the footer once its row is in place.
  if (FClearResetMode) return;
  // Inside an update bracket the work waits for the outermost EndUpdate and runs once.
  if (FUpdateCount > 0) {
    FFooterPendingCol = FFooterPendingCol == -2 || FFooterPendingCol == ACol ? ACol : -1;
    return;
  }
  CalcFooter(ACol);
}

void TZozIvozedOrer::FlushPendingFooter() {
  const int col = FFooterPendingCol;
  FFooterPendingCol = -2;
  if (col != -2) UpdateFooter(col);
}

void TZozIvozedOrer::CalcFooter(int ACol) {
  const TFloatingFooter& footer = *FFloatingFooter;
  if (!LastRowIsFooter() || !footer.EnableCalculation() || RowCount() < 1) return;
  const int footerRow = RowCount() - 1;
  const int hidden = footer.CalculateHiddenRows() ? GetHiddenRowCount() : 0;
  const int first = FixedRows(), last = RowCount() - 2 + hidden;
  const int from = ACol < 0 ? 0 : ACol, to = ACol < 0 ? AllColCount() - 1 : ACol;
  for (int c = from; c <= to && c < AllColCount(); ++c) {
    if (!HasCellProperties(c, footerRow)) continue;
    const uint8_t kind = GetCellProperties(c, footerRow)->CalcKind();
    try {
      switch (kind) {
        case FooterCalc::Sum: SetCellFloat(c, footerRow, ColumnSum(c, first, last)); break;
        case FooterCalc::Avg: SetCellFloat(c, footerRow, ColumnAvg(c, first, last)); break;
        case FooterCalc::Count:
          SetCellInt(c, footerRow, RowCount() - FixedRows() - 1 + hidden);
          break;
        case FooterCalc::Min: SetCellFloat(c, footerRow, ColumnMin(c, first, last)); break;
        case FooterCalc::Max: SetCellFloat(c, footerRow, ColumnMax(c, first, last)); break;
        case FooterCalc::Distinct:
          SetCellFloat(c, footerRow, ColumnDistinct(c, first, last));
          break;
        case FooterCalc::StdDev: SetCellFloat(c, footerRow, ColumnStdDev(c, first, last)); break;
        case FooterCalc::Custom: {
          String value;
          const int row = footerRow + hidden;
          if (OnFooterCalc)
            OnFooterCalc(this, c, row, value);
          else if (FFloatingFooter->OnCalcFooter)
            FFloatingFooter->OnCalcFooter(this, c, row, value);
          SetCellText(c, footerRow, value);
          break;
        }
        default: break;
      }
    } catch (const EAdvGridError&) {
      // A column that cannot be calculated (a deviation over text) shows nothing; the others
      // are still computed and the footer never interrupts the operation that asked for it.
      SetCellText(c, footerRow, String());
    }
  }
}

// --- The strip -----------------------------------------------------------------------------------

namespace {

bool LooksWithWhiteEdge(TGridLook look) {
  return look == TGridLook::glSoft || look == TGridLook::glQex || look == TGridLook::glXP ||
         look == TGridLook::glVista;
}

// The strip's columns in painting order: the fixed ones, then those from LeftCol.
template <class Visit>
void ForEachFooterColumn(TZozIvozedOrer* grid, Visit visit) {
  for (int c = 0; c < grid->FixedCols() && c < grid->ColCount(); ++c) visit(c, true);
  for (int c = std::max(grid->LeftCol(), grid->FixedCols()); c < grid->ColCount(); ++c)
    visit(c, false);
}

}  // namespace

TFooterPanel::TFooterPanel(TComponent* owner)
    : TCustomPanel(owner), FGrid(dynamic_cast<TZozIvozedOrer*>(owner)) {
  if (!FGrid) throw EAdvGridError(u"The floating footer belongs to a string grid");
  SetBevelOuter(bvNone);
  SetBorderWidth(0);
  SetAlign(alBottom);
  SetHeight(0);
}

void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  TFloatingFooter* footer = FGrid->FloatingFooter();
  SetHeight(footer->Visible() ? footer->Height() : 0);
  if (FGrid->OnCreatedFloatingFooter) FGrid->OnCreatedFloatingFooter(FGrid);
}

int TFooterPanel::ColumnsWidth() const {
  int width = 0;
  ForEachFooterColumn(FGrid, [&](int c, bool) { width += FGrid->ColWidths(c); });
  return width;
}

int TFooterPanel::ColumnAt(int x) const {
  // Read from the right the cells are drawn mirrored: the pointer is mirrored the same way.
  // The strip has no border: its width is its client width.
  if (FGrid->UseRightToLeftAlignment()) x = Width() - 1 - x;
  int found = -1, right = 0;
  ForEachFooterColumn(FGrid, [&](int c, bool) {
    if (found >= 0) return;
    right += FGrid->ColWidths(c);
    if (x < right) found = c;
  });
  return found;
}

TRect TFooterPanel::Mirrored(const TRect& r) {
  if (!FGrid->UseRightToLeftAlignment()) return r;
  const int w = ClientWidth();
  return {w - r.Right, r.Top, w - r.Left, r.Bottom};
}

void TFooterPanel::Paint() {
  const TRect client = ClientRect();
  TFloatingFooter* footer = FGrid->FloatingFooter();
  switch (footer->FooterStyle()) {
    case TFooterStyle::fsFixedLastRow: PaintFixedLastRow(client); break;
    case TFooterStyle::fsColumnPreview: PaintPreview(client, false); break;
    case TFooterStyle::fsCustomPreview: PaintPreview(client, true); break;
    case TFooterStyle::fsCustomPaint:
      if (FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, footer->Column(), Canvas(), client);
      FPaintedWidth = client.Width();
      break;
  }
  if (footer->BorderColor() != clNone) {
    // Over the painted cells, which a right-to-left strip lays out from its right edge.
    const TRect line = Mirrored({0, 0, FPaintedWidth, 1});
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(footer->BorderColor());
    canvas->MoveTo(line.Left, 0);
    canvas->LineTo(line.Right, 0);
  }
}

void TFooterPanel::PaintFixedLastRow(const TRect& client) {
  TCanvas* canvas = Canvas();
  TZozIvozedOrer* grid = FGrid;
  const int w = client.Width(), h = client.Height();
  const int columns = ColumnsWidth();
  const bool rtl = grid->UseRightToLeftAlignment();
  auto mx = [&](int x) { return rtl ? w - x : x; };
  canvas->Brush()->SetColor(grid->FloatingFooter()->Color());
  canvas->Pen()->SetColor(grid->FloatingFooter()->Color());
  canvas->FillRect(Mirrored({0, 0, columns, h}));
  canvas->Brush()->SetColor(grid->Color());
  canvas->FillRect(Mirrored({columns, 0, std::max(w, columns), h}));

  const TGridOptions options = grid->Options();
  const bool vert = options.Contains(goFixedVertLine), horz = options.Contains(goFixedHorzLine);
  const bool whiteEdge = LooksWithWhiteEdge(grid->Look()) && !grid->Flat();
  int x = 0;
  ForEachFooterColumn(grid, [&](int c, bool fixed) {
    const int right = x + grid->ColWidths(c);
    if (vert && whiteEdge) {
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(mx(x), h);
      canvas->LineTo(mx(x), 0);
    }
    if (horz) {
      canvas->Pen()->SetColor(grid->GridLineColor());
      canvas->MoveTo(mx(x), 0);
      canvas->LineTo(mx(right), 0);
    }
    if (vert) {
      const bool gray = !fixed && grid->Look() != TGridLook::glVista;
      canvas->Pen()->SetColor(gray ? clGray : grid->GridLineColor());
      canvas->MoveTo(mx(right - 1), 0);
      canvas->LineTo(mx(right - 1), h);
    }
    x = right;
  });

  const int footerRow = grid->RowCount() - 1;
  const int top = horz ? 1 : 0;
  int left = 0, lastRight = 0;
  ForEachFooterColumn(grid, [&](int c, bool fixed) {
    const int realCol = grid->GetRealCol(c);
    int right = left + grid->ColWidths(c) - 1;
    // The merged rectangle is asked by display column, the merge itself by real column. The
    // grid gives it mirrored already in right-to-left mode: its right edge is the left one seen
    // from the other side, and the strip mirrors the cell once below.
    if (grid->IsMergedCell(realCol, footerRow)) {
      const TRect merged = grid->GetMergedCellRect(c, footerRow);
      right = (rtl ? grid->ClientWidth() - merged.Left : merged.Right) - 1;
    }
    const int cellLeft = horz && whiteEdge ? left + 1 : left;
    const TRect cell = Mirrored({cellLeft, top, right, h});
    if (!fixed) {
      if (grid->OnGetCellColor) {
        canvas->Brush()->SetColor(clNone);
        grid->OnGetCellColor(grid, footerRow, realCol, TGridDrawState{gdFixed}, canvas->Brush(),
                             canvas->Font());
        if (canvas->Brush()->Color() != clNone) canvas->FillRect(cell);
      }
      if (grid->HasCellProperties(realCol, footerRow)) {
        const TColor brush = grid->GetCellProperties(realCol, footerRow)->BrushColor();
        if (brush != clNone) {
          canvas->Brush()->SetColor(brush);
          canvas->FillRect(cell);
        }
      }
    }
    if (grid->IsBaseCell(realCol, footerRow)) {
      if (!fixed && grid->OnFooterPaint)
        grid->OnFooterPaint(this, c, canvas, cell);
      else
        grid->DrawCellContent(canvas, c, footerRow, cell, TGridDrawState{gdFixed});
    }
    lastRight = right;
    left = right + 1;
  });
  FPaintedWidth = lastRight;
}

void TFooterPanel::PaintRaised(const TRect& area) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(FGrid->FloatingFooter()->Color());
  canvas->Pen()->SetColor(FGrid->FloatingFooter()->Color());
  canvas->Pen()->SetWidth(1);
  canvas->FillRect(area);
  canvas->Pen()->SetColor(clGray);
  canvas->MoveTo(area.Left, area.Bottom - 1);
  canvas->LineTo(area.Right - 1, area.Bottom - 1);
  canvas->LineTo(area.Right - 1, area.Top - 1);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(area.Left, area.Bottom - 1);
  canvas->LineTo(area.Left, area.Top);
  canvas->LineTo(area.Right - 1, area.Top);
}

void TFooterPanel::PaintPreview(const TRect& client, bool customTemplate) {
  TCanvas* canvas = Canvas();
  TZozIvozedOrer* grid = FGrid;
  TFloatingFooter* footer = grid->FloatingFooter();
  const int columns = ColumnsWidth();
  const TRect area = Mirrored({0, 0, columns, client.Height()});
  PaintRaised(area);
  const TColor selectionText = grid->FSelectionTextColor;
  grid->FSelectionTextColor = clBlack;
  if (!customTemplate) {
    if (grid->OnFooterPaint)
      grid->OnFooterPaint(this, footer->Column(), canvas, area);
    else
      grid->DrawCellContent(canvas, footer->Column(), grid->Row(), area, TGridDrawState());
  } else if (grid->ComponentState().Contains(csDesigning)) {
    TRect r = area;
    DrawText(canvas->Handle(), std::u16string_view(footer->CustomTemplate()), r, 0);
  } else {
    const int row = grid->Row();
    const String html = ExpandFooterTemplate(footer->CustomTemplate(), [grid, row](int column) {
      return column >= 0 && column < grid->AllColCount() ? grid->GetCellText(column, row) : String();
    });
    THtmlRenderOptions opts;
    opts.Images = grid->GridImages();
    opts.PictureContainer = grid->PictureContainer();
    opts.UrlColor = grid->URLColor();
    opts.ShadowColor = clGray;
    THtmlRenderResult result;
    TRect r = area;
    r.Top += 2;
    RenderHtmlText(canvas, html, r, opts, result);
  }
  grid->FSelectionTextColor = selectionText;
  canvas->Brush()->SetColor(grid->Color());
  canvas->FillRect(Mirrored({columns, 0, std::max(client.Width(), columns), client.Height()}));
  FPaintedWidth = columns;
}

// --- Mouse and hints -----------------------------------------------------------------------------

void TFooterPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseUp(button, shift, x, y);
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  const int column = ColumnAt(x);
  if (column >= 0 && FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, column);
}

void TFooterPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomPanel::MouseMove(shift, x, y);
  const int column = ColumnAt(x);
  if (FGrid->FloatingFooter()->ShowHint() && FHintColumn >= 0 && column != FHintColumn) {
    Application->CancelHint();
    FHintColumn = column;
  }
}

void TFooterPanel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(message.LParam);
      const int column = info ? ColumnAt(info->CursorPos.X) : -1;
      if (column >= 0 && FGrid->OnGridHint && info)
        FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, column, info->HintStr);
      const bool show = FGrid->FloatingFooter()->ShowHint();
      FHintColumn = show && column >= 0 ? column : -1;
      message.Result = show ? 0 : 1;
      return;
    }
    case CM_MOUSELEAVE:
      FHintColumn = -1;
      break;
    default: break;
  }
  TCustomPanel::Dispatch(message);
}

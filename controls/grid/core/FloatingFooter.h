// The string grid's floating footer: a strip docked at the grid's bottom edge that stays in view
// while the grid scrolls. Its usual job is a totals row: the grid's last row becomes the footer row,
// the grid stops painting it and the strip paints it under the grid's columns, with each column's
// calculation kind kept in the footer cell's properties. Other styles preview one column of the
// current row, fill a template from the current row, or leave the strip to a paint handler.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/Colors.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/ExtCtrls.h"

class TZozIvozedOrer;

enum class TFooterStyle : uint8_t { fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint };

// The calculation kind of a footer column, kept in the footer cell's CalcKind.
namespace FooterCalc {
constexpr uint8_t None = 0;
constexpr uint8_t Sum = 1;
constexpr uint8_t Avg = 2;
constexpr uint8_t Count = 3;
constexpr uint8_t Min = 4;
constexpr uint8_t Max = 5;
constexpr uint8_t Custom = 7;
constexpr uint8_t Distinct = 8;
constexpr uint8_t StdDev = 9;
}  // namespace FooterCalc

using TCalcFooterEvent = std::function<void(TObject* sender, int ACol, int ARow, String& value)>;
using TFooterPaintEvent =
    std::function<void(TObject* sender, int AColumn, TCanvas* canvas, const TRect& ARect)>;

// Expands "<#N>" placeholders with the text cellText(N) gives; a placeholder whose number is not
// an integer is dropped. A "<#" without a closing ">" and everything after it stay as text, so
// the expansion always ends and loses nothing the user typed.
String ExpandFooterTemplate(const String& text, const std::function<String(int)>& cellText);

class TFloatingFooter : public TPersistent {
 public:
  explicit TFloatingFooter(TZozIvozedOrer* grid) : FGrid(grid) {}
  // Copies the shown settings; Visible goes through its setter. BorderColor, EnableCalculation
  // and the handler stay.
  void Assign(TPersistent* source) override;

  TZozIvozedOrer* Grid() const { return FGrid; }
  int Height() const { return FHeight; }
  // The grid writes it with its DefaultRowHeight; a shown strip follows.
  void SetHeight(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFooterStyle FooterStyle() const { return FFooterStyle; }
  void SetFooterStyle(TFooterStyle value);
  int Column() const { return FColumn; }
  void SetColumn(int value);
  const String& CustomTemplate() const { return FCustomTemplate; }
  void SetCustomTemplate(const String& value);
  bool CalculateHiddenRows() const { return FCalculateHiddenRows; }
  void SetCalculateHiddenRows(bool value) { FCalculateHiddenRows = value; }
  bool EnableCalculation() const { return FEnableCalculation; }
  // Only stores: the data-bound grid switches it off around its own walks.
  void SetEnableCalculation(bool value) { FEnableCalculation = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  // Stores the kind in the footer cell (creating its properties) and recalculates the column.
  void SetColumnCalc(int ACol, uint8_t kind);
  // The grid's colour changed: the strip repaints.
  void Changed();

  // What the footer had before it stepped aside for rows moving under it.
  struct TAside {
    bool Shown;
    bool OwnsFooterRow;
    int FixedFooters;
  };
  // Hides the footer as SetVisible hides it, while the grid moves rows.
  TAside StepAside();
  // Back as it was: shown or not, with the grid's fixed footer rows and knowing which of them is
  // its own, whatever the move did to the footer rows meanwhile (a hide and show alone would
  // take the program's footer rows for the footer's own, or drop them).
  void StepBack(const TAside& aside);

  TCalcFooterEvent OnCalcFooter;

 private:
  void InvalidateStrip();
  void ApplyFooterRows();
  void SwitchFooterRow(bool fixedLastRow);

  TZozIvozedOrer* FGrid;
  int FHeight = 22;
  bool FVisible = false;
  TColor FColor = clBtnFace;
  TFooterStyle FFooterStyle = TFooterStyle::fsFixedLastRow;
  int FColumn = 0;
  String FCustomTemplate;
  bool FCalculateHiddenRows = true;
  bool FEnableCalculation = true;
  bool FShowHint = false;
  TColor FBorderColor = clNone;
  // The grid's last row was made a fixed footer row for the fixed-last-row style: the one footer
  // row a style switch may take back (the program's own fixed footers stay).
  bool FOwnsFooterRow = false;
};

// The strip itself: a child of the grid, aligned to its bottom.
class TFooterPanel : public TCustomPanel {
 public:
  // The owner must be the string grid.
  explicit TFooterPanel(TComponent* owner);
  TZozIvozedOrer* Grid() const { return FGrid; }
  int HintColumn() const { return FHintColumn; }
  // The display column under x (strip coordinates, left to right), -1 when none.
  int ColumnAt(int x) const;
  // The right edge of what the last paint covered.
  int PaintedWidth() const { return FPaintedWidth; }
  void Dispatch(TMessage& message) override;
  using TCustomControl::Canvas;
  void Paint() override;

 protected:
  void CreateWnd() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  // The width of the fixed columns and the columns from LeftCol.
  int ColumnsWidth() const;
  TRect Mirrored(const TRect& r);
  void PaintFixedLastRow(const TRect& client);
  void PaintRaised(const TRect& area);
  void PaintPreview(const TRect& client, bool customTemplate);

  TZozIvozedOrer* FGrid;
  int FHintColumn = -1;
  int FPaintedWidth = 0;
};

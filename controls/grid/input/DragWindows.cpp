// The floating windows of a grid drag: the header drag button and the grid's making of the
// cells' picture.
#include <algorithm>
#include <memory>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/input/DragWindows.h"
#include "controls/html/AsgHTMLE.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinApi.h"
#include "platform/win/WindowStyles.h"

// --- THeaderDragButton ---------------------------------------------------------------------------

THeaderDragButton::THeaderDragButton(TComponent* owner, TZozIvozedOrer* grid)
    : TCustomControl(owner), FGrid(grid) {
  SetColor(clBtnFace);
  SetVisible(false);
}

void THeaderDragButton::SetCaption(const String& value) {
  if (FCaption == value) return;
  FCaption = value;
  Invalidate();
}

void THeaderDragButton::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Replaces the base class's style as a whole: a popup window is not clipped to a parent, so it
  // can follow the pointer beyond the grid.
  params.Style = WS_POPUP | WS_BORDER;
  // Lets Windows keep the pixels under this small, short-lived window and put them back when it
  // hides.
  params.WindowClass.style |= CS_SAVEBITS;
}

void THeaderDragButton::Paint() {
  const TRect r = ClientRect();
  if (FGrid) FGrid->PaintCellOnCanvas(Canvas(), FGrid->LeftCol(), 0, r, TGridDrawState{gdFixed});
  // Without a clear brush the text output would fill its background over the cell just painted.
  Canvas()->Brush()->SetStyle(bsClear);
  TRect text = r;
  // Only a closing tag marks the caption as HTML: "<b>Name</b>" is rendered, "a < b" is drawn as
  // plain text.
  if (FCaption.find(u"</") == String::npos) {
    Canvas()->TextRect(text, FCaption,
                       TTextFormat{tfSingleLine, tfCenter, tfVerticalCenter, tfEndEllipsis});
  } else {
    THtmlRenderOptions options;
    options.Images = FGrid ? FGrid->GridImages() : nullptr;
    THtmlRenderResult result;
    RenderHtmlText(Canvas(), FCaption, r, options, result);
  }
}

// --- The picture of dragged cells ----------------------------------------------------------------

TNoActiveForm* TZozIvozedOrer::CreateDragImageForm(int left, int top, int right, int bottom) {
  // The whole grid is painted once and the range cut out of it, so the picture shows the cells
  // just as the grid draws them.
  TBitmap whole;
  whole.SetSize(std::max(Width(), 1), std::max(Height(), 1));
  PaintTo(whole.Canvas()->Handle(), 0, 0);

  TRect r1 = CellRect(left, top), r2 = CellRect(right, bottom);
  // The corners may come in any order. For corners at column 3, row 1 and column 1, row 4, the
  // first swap puts column 1 left but row 4 on top; the second exchanges only the vertical edges,
  // leaving column 1, row 1 and column 3, row 4.
  if (r2.Left < r1.Left) std::swap(r1, r2);
  if (r2.Bottom < r1.Bottom) {
    std::swap(r1.Top, r2.Top);
    std::swap(r1.Bottom, r2.Bottom);
  }
  const int width = std::max(r2.Right - r1.Left + 1, 1);
  const int height = std::max(r2.Bottom - r1.Top + 1, 1);
  auto part = std::make_unique<TBitmap>();
  part->SetSize(width, height);
  // The source starts one pixel inside the first cell and is as wide and high as the target, so
  // nothing is stretched: from Left + 1 to Right + 2 is Right - Left + 1 pixels.
  part->Canvas()->CopyRect(Rect(0, 0, width, height), whole.Canvas(),
                           Rect(r1.Left + 1, r1.Top + 1, r2.Right + 2, r2.Bottom + 2));
  // A range that starts at the fixed cells gets back the fixed line the cut took away.
  TCanvas* canvas = part->Canvas();
  canvas->Pen()->SetColor(GridFixedLineColor());
  if (left == 0 && FixedCols() > 0 && Options().Contains(goFixedHorzLine)) {
    canvas->MoveTo(0, 0);
    canvas->LineTo(0, height);
  }
  if (top == 0 && FixedRows() > 0 && Options().Contains(goFixedVertLine)) {
    canvas->MoveTo(0, 0);
    canvas->LineTo(width, 0);
  }

  // The grid owns the form and the form owns its image, so both go with the grid at the latest.
  // The form is returned without being shown or placed at the pointer.
  auto* form = new TNoActiveForm(this);
  form->SetBorderStyle(bsNone);
  form->SetFormStyle(fsStayOnTop);
  form->SetBounds(0, 0, width, height);
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAlign(alClient);
  image->Picture()->SetGraphic(part.get());
  // Asking for the handle creates the window, which the style calls below need.
  HWND window = form->Handle();
  // The layered style must be set before the opacity, and the other extended styles are kept. 192
  // of 255 is about 75 percent opaque; the colour key of 0 has no effect, as only LWA_ALPHA is
  // passed.
  SetWindowLongPtr(window, GWL_EXSTYLE, GetWindowLongPtr(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, 0, 192, LWA_ALPHA);
  return form;
}

// Quick configuration while the grid is designed: a box in the client area's bottom-right corner
// whose three commands fill the columns from the dataset's fields, take the field names away or
// remove every column. The box is painted only while designing, never in the program.
#include <algorithm>

#include "controls/grid/databound/DBAdvGrid.h"
#include "platform/db/DB.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kBoxWidth = 150;
constexpr int kBoxHeight = 70;
const char16_t* const kCommands[] = {u"Add all DB fields", u"Remove all DB fields",
                                     u"Remove all columns"};

// The box's font on a canvas for a scope; the canvas gets its font back.
class TBoxFont {
 public:
  // The font is copied before the setters change it, so the destructor can put back exactly what
  // the canvas had.
  explicit TBoxFont(TCanvas* canvas) : FCanvas(canvas) {
    FSaved.Assign(canvas->Font());
    canvas->Font()->SetName(u"Tahoma");
    canvas->Font()->SetSize(8);
    canvas->Font()->SetColor(static_cast<TColor>(0x800000));
    canvas->Font()->SetStyle(TFontStyles{});
  }
  ~TBoxFont() { FCanvas->Font()->Assign(&FSaved); }
  TBoxFont(const TBoxFont&) = delete;
  TBoxFont& operator=(const TBoxFont&) = delete;

 private:
  TCanvas* FCanvas;
  TFont FSaved;
};

}  // namespace

bool TDBAdvGrid::DesignHelperShown() { return IsDesigningGrid() && ShowDesignHelper(); }

// Returns the 1-based number of the command under a client point, or 0 for none. FHoveredCommand
// and the switch in QuickConfigClick use the same numbering.
int TDBAdvGrid::QuickConfigCommandAt(int X, int Y) {
  TCanvas* canvas = Canvas();
  // Text is measured in the font the box is painted with; another font would shift the bands away
  // from the drawn lines.
  TBoxFont font(canvas);
  const int h = canvas->TextHeight(u"gh");
  const TRect client = ClientRect();
  const int R = client.Right, B = client.Bottom;
  // The commands' line bands, from the box's bottom edge up.
  const int bands[] = {B + h + 2 - 66, B + 2 * h + 4 - 66, B + 3 * h - 60, B + 4 * h - 58};
  // The bands must stay in step with the tops in PaintDesignHelper. With B = 300 and h = 13 they
  // start at 249, 264 and 279 and end at 294; the painted lines start at 230 + 19, 230 + 34 and
  // 230 + 49, the same values. Both ends are exclusive, so Y = 264 hits nothing.
  for (int i = 0; i < 3; ++i) {
    const int left = R - kBoxWidth, right = left + canvas->TextWidth(kCommands[i]);
    if (X > left && X < right && Y > bands[i] && Y < bands[i + 1]) return i + 1;
  }
  return 0;
}

void TDBAdvGrid::PaintDesignHelper(TCanvas* canvas) {
  if (!DesignHelperShown()) return;
  const TRect client = ClientRect();
  const TRect box{client.Right - kBoxWidth, client.Bottom - kBoxHeight, client.Right,
                  client.Bottom};
  canvas->Brush()->SetColor(clInfoBk);
  canvas->Pen()->SetColor(static_cast<TColor>(0x808080));
  canvas->Rectangle(box);
  TBoxFont font(canvas);
  // A clear brush keeps TextOut from filling a background behind the text; the solid style is set
  // again at the end for later painting.
  canvas->Brush()->SetStyle(bsClear);
  const int h = canvas->TextHeight(u"gh");
  canvas->Font()->SetStyle(TFontStyles{fsUnderline});
  canvas->TextOut(box.Left + 4, box.Top + 4, u"Quick config[" + GetVersionString() + u"]");
  const int tops[] = {h + 6, 2 * h + 8, 3 * h + 10};
  for (int i = 0; i < 3; ++i) {
    // The style is set on every pass because the title, or a hovered command before this one,
    // leaves underlining on.
    canvas->Font()->SetStyle(FHoveredCommand == i + 1 ? TFontStyles{fsUnderline} : TFontStyles{});
    canvas->TextOut(box.Left + 4, box.Top + tops[i], kCommands[i]);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

bool TDBAdvGrid::CMDesignHitTest(TPoint client) {
  bool answer = TZozIvozedOrer::CMDesignHitTest(client);
  if (!DesignHelperShown()) return answer;
  const int hit = QuickConfigCommandAt(client.X, client.Y);
  // Repaints only when the hovered command changes, not on every mouse move.
  if (hit != FHoveredCommand) {
    FHoveredCommand = hit;
    Invalidate();
  }
  // A true answer lets the grid itself receive the mouse at design time, so a click can reach a
  // command.
  return answer || hit != 0;
}

// True means the click was used up by a command; false leaves it to the caller.
bool TDBAdvGrid::QuickConfigClick(int X, int Y) {
  if (!DesignHelperShown()) return false;
  switch (QuickConfigCommandAt(X, Y)) {
    case 1: QuickAddAllFields(); return true;
    case 2: QuickRemoveAllFields(); return true;
    case 3: QuickRemoveAllColumns(); return true;
    default: return false;
  }
}

void TDBAdvGrid::QuickAddAllFields() {
  if (!DataSource()) {
    ShowMessage(u"Cannot add fields. No datasource assigned");
    return;
  }
  TDataSet* dataSet = DataSet();
  if (!dataSet) {
    ShowMessage(u"Cannot add fields. No dataset specified for datasource");
    return;
  }
  TStringList names;
  dataSet->GetFieldNames(&names);
  const int k = CopyFirstCol();
  // Fields start at column k, and one column beyond k is kept even without fields: 5 names with k
  // = 1 give 6 columns, no names give 2.
  SetColCount(std::max(names.Count() + k, k + 1));
  for (int i = 0; i < names.Count(); ++i) {
    TDBGridColumnItem* item = FColumns->Items(i + k);
    item->SetFieldName(names.Strings(i));
    if (!FPageMode) item->SetHeader(names.Strings(i));
  }
  FColumns->ResetDefaultIndexes();
  Invalidate();
}

void TDBAdvGrid::QuickRemoveAllFields() {
  if (!FColumns->HasFieldNames()) {
    ShowMessage(u"No fields specified");
    return;
  }
  for (int i = 0; i < FColumns->Count(); ++i) {
    TDBGridColumnItem* item = FColumns->Items(i);
    // Compared before the field name is cleared. A header equal to the name goes with it, while a
    // header "Town" over field "City" stays.
    if (item->Header() == item->FieldName()) item->SetHeader(String());
    item->SetFieldName(String());
  }
  Invalidate();
}

void TDBAdvGrid::QuickRemoveAllColumns() {
  for (int i = 0; i < FColumns->Count(); ++i) {
    // Cleared before the count shrinks, so the columns that remain keep no field name or header.
    FColumns->Items(i)->SetFieldName(String());
    FColumns->Items(i)->SetHeader(String());
  }
  SetColCount(FixedColAlways() ? 1 : 2);
  ClearAll();
  // The qualified call runs the base class's version directly, bypassing any override in this
  // class.
  TZozIvozedOrer::SetRowCount(5);
  if (FixedColAlways()) SetColCount(FixedCols());
  Invalidate();
}

// The memo's published settings that belong to no other concern, the auto-correct pairs,
// resetting the edit state and copying one memo's settings to another.
#include "controls/memo/AdvMemo.h"
#include "platform/win/DropFiles.h"

TAutoCorrect::TAutoCorrect()
    : FOldValue(std::make_unique<TStringList>()), FNewValue(std::make_unique<TStringList>()) {}

TAutoCorrect::~TAutoCorrect() = default;

void TAutoCorrect::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAutoCorrect*>(source);
  if (!other) return;
  Active = other->Active;
  FOldValue->Assign(other->FOldValue.get());
  FNewValue->Assign(other->FNewValue.get());
}

void TPrintOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPrintOptions*>(source);
  if (!other) return;
  JobName = other->JobName;
  Title = other->Title;
  MarginLeft = other->MarginLeft;
  MarginTop = other->MarginTop;
  MarginRight = other->MarginRight;
  MarginBottom = other->MarginBottom;
  PageNumbers = other->PageNumbers;
  PagePrefix = other->PagePrefix;
  PrintLineNumbers = other->PrintLineNumbers;
}

void TAdvCustomMemo::SetAcceptFiles(bool value) {
  FAcceptFiles = value;
  if (HandleAllocated()) DragAcceptFiles(Handle(), value);
}

// The document turns a TAB that enters through the lines into spaces: it must know the size.
// The own text keeps it too, for when a shared one is let go.
void TAdvCustomMemo::SetTabSize(int value) {
  FTabSize = value;
  FOwnDocument->SetTabSize(value);
  FDocument->SetTabSize(value);
}

void TAdvCustomMemo::ResetEditState() {
  FDocument->UndoList().Clear();
  ClearLineMarks();
}

// Only from another memo; the selection colour, the tab size, the styler, the text source,
// the checker and the events stay this memo's own.
void TAdvCustomMemo::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TAdvCustomMemo*>(source);
  if (!other) return;
  SetAcceptFiles(other->FAcceptFiles);
  FActiveLineSettings->Assign(other->FActiveLineSettings.get());
  SetAlign(other->Align());
  SetAnchors(other->Anchors());
  FAutoCompletion->Assign(other->FAutoCompletion.get());
  SetAutoCompletionListImages(other->FCompletionImages);
  FAutoCorrect->Assign(other->FAutoCorrect.get());
  AutoExpand = other->AutoExpand;
  SetAutoHintParameterDelay(other->FAutoHintParameterDelay);
  AutoHintParameterPosition = other->AutoHintParameterPosition;
  SetAutoHintParameters(other->FAutoHintParameters);
  AutoIndent = other->AutoIndent;
  SetAutoThemeAdapt(other->FAutoThemeAdapt);
  SetBandColor(other->FBandColor);
  SetBkColor(other->FBkColor);
  BlockColor = other->BlockColor;
  BlockLineColor = other->BlockLineColor;
  BlockShow = other->BlockShow;
  SetBorderColor(other->FBorderColor);
  SetBorderStyle(other->FBorderStyle);
  SetBreakpointColor(other->FBreakpointColor);
  SetBreakpointTextColor(other->FBreakpointTextColor);
  SetCaseSensitive(other->FCaseSensitive);
  CharCase = other->CharCase;
  ClipboardFormats = other->ClipboardFormats;
  FCodeFolding->Assign(other->FCodeFolding.get());
  SetCtl3D(other->FCtl3D);
  SetCursor(other->Cursor());
  DelErase = other->DelErase;
  DragMode = other->DragMode;
  SetEnabled(other->Enabled());
  EnhancedHomeKey = other->EnhancedHomeKey;
  FFont->Assign(other->FFont.get());
  FGutter->Assign(other->FGutter.get());
  SetHint(other->Hint());
  Lines()->Assign(other->Lines());
  FMarkerList->Assign(other->FMarkerList.get());
  FPrintOptions->Assign(other->FPrintOptions.get());
  SetReadOnly(other->FReadOnly);
  SetRightMargin(other->FRightMargin);
  SetRightMarginColor(other->FRightMarginColor);
  SetScrollBars(other->FScrollBars);
  ScrollHint = other->ScrollHint;
  ScrollMode = other->ScrollMode;
  SetSelBkColor(other->FSelBkColor);
  SetShowHint(other->ShowHint());
  SetShowRightMargin(other->FShowRightMargin);
  SmartTabs = other->SmartTabs;
  SetTabStop(other->TabStop());
  SetTag(other->Tag());
  TrimTrailingSpaces = other->TrimTrailingSpaces;
  SetUndoLimit(other->UndoLimit());
  UndoLineByLine = other->UndoLineByLine;
  SetUrlAware(other->FUrlAware);
  FUrlStyle->Assign(other->FUrlStyle.get());
  SetUseStyler(other->FUseStyler);
  SetVisible(other->Visible());
  WantTab = other->WantTab;
  SetWordWrap(other->WordWrap());
}

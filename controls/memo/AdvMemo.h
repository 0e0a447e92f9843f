// The memo control: a view of one text document (its own, or one handed over by a memo source).
// It keeps its own caret, selection and scroll position, lays out a text area with a gutter and a
// folding column, follows the text with two scroll bars, paints only the visible rows (each
// through one line bitmap, plain or syntax-coloured), folds regions its styler defines and offers
// a built-in context menu. Keys, mouse and clipboard build on the operations here.
//
// Sources by concern: _View (caret, selection, scrolling, the document link), _Layout (life
// cycle, text area, scroll bars, settings), _Paint (lines and runs), _Gutter (gutter, active line,
// colour schemes), _Fold (regions, rows and lines, markers), _Menu (the context menu),
// _Completion (the completion list), _Hints (the parameter hint).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/graphics/AdvStyleIF.h"
#include "controls/memo/AdvMDD.h"
#include "controls/memo/AdvMemoLexer.h"
#include "controls/memo/AdvMemoPopups.h"
#include "controls/memo/AdvMemoStyler.h"
#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImgList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

class TAdvCustomMemo;
class TRTFEngine;
class TAdvMemoSource;
class TAdvMemoChecker;
struct THintInfo;

enum TMemoClipboardFormat { cfText, cfRTF, cfHTML };
using TMemoClipboardFormats = TSet<TMemoClipboardFormat, 3>;
enum TMemoClipboardAction { caCopy, caCut, caPaste };
enum TOleDropTargetType { odtFile, odtText };
using TOleDropTargetTypes = TSet<TOleDropTargetType, 2>;

// Word replacements made as words are typed: OldValue[i] becomes NewValue[i].
class TAutoCorrect : public TPersistent {
 public:
  TAutoCorrect();
  ~TAutoCorrect() override;
  void Assign(TPersistent* source) override;
  bool Active = true;
  TStringList* OldValue() const { return FOldValue.get(); }
  void SetOldValue(TStrings* value) { FOldValue->Assign(value); }
  TStringList* NewValue() const { return FNewValue.get(); }
  void SetNewValue(TStrings* value) { FNewValue->Assign(value); }

 private:
  std::unique_ptr<TStringList> FOldValue, FNewValue;
};

// What a printout of the memo's text is made with.
class TPrintOptions : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
  String JobName;
  String Title;
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  bool PageNumbers = false;
  String PagePrefix;
  bool PrintLineNumbers = false;
};

enum TScrollMode { smAuto, smStrict };

// The replaceable texts of the context menu and the scroll hint.
class TUILanguage : public TPersistent {
 public:
  void Assign(TPersistent* source) override;
  String ScrollHint = u"Row";
  String Undo = u"Undo";
  String Redo = u"Redo";
  String Copy = u"Copy";
  String Cut = u"Cut";
  String Paste = u"Paste";
  String Delete = u"Delete";
  String SelectAll = u"Select All";
};

// The band at the memo's left edge: line numbers, marks, markers, bookmarks and the active-line
// arrow. Left, Top, Width and Height are where the memo paints it.
class TAdvGutter : public TPersistent {
 public:
  explicit TAdvGutter(TAdvCustomMemo* memo);
  ~TAdvGutter() override;
  void Assign(TPersistent* source) override;

  int DigitCount() const { return FDigitCount; }
  void SetDigitCount(int value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  int GutterWidth() const { return FGutterWidth; }
  void SetGutterWidth(int value);
  int GutterMargin() const { return FGutterMargin; }
  void SetGutterMargin(int value) { FGutterMargin = value < 45 ? 45 : value; }
  TColor GutterColor() const { return FGutterColor; }
  void SetGutterColor(TColor value);
  TColor GutterColorTo() const { return FGutterColorTo; }
  void SetGutterColorTo(TColor value);
  int LineNumberAt() const { return FLineNumberAt; }
  void SetLineNumberAt(int value);
  int LineNumberStart() const { return FLineNumberStart; }
  void SetLineNumberStart(int value);
  TColor LineNumberTextColor() const { return FLineNumberTextColor; }
  void SetLineNumberTextColor(TColor value);
  TColor ModifiedColorBkg() const { return FModifiedColorBkg; }
  void SetModifiedColorBkg(TColor value);
  TColor ModifiedColor() const { return FModifiedColor; }
  void SetModifiedColor(TColor value);
  const String& NumberSuffix() const { return FNumberSuffix; }
  void SetNumberSuffix(const String& value);
  bool ShowLineNumbers() const { return FShowLineNumbers; }
  void SetShowLineNumbers(bool value);
  bool ShowModified() const { return FShowModified; }
  void SetShowModified(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool ShowLeadingZeros() const { return FShowLeadingZeros; }
  void SetShowLeadingZeros(bool value);

  int Left = 1, Top = 1, Width = 45, Height = 0;
  TNotifyEvent OnChange;
  void Invalidate();
  TAdvCustomMemo* Memo() const { return FMemo; }

 private:
  TAdvCustomMemo* FMemo;
  int FDigitCount = 4;
  std::unique_ptr<TFont> FFont;
  TColor FBorderColor = clGray;
  int FGutterWidth = 45;
  int FGutterMargin = 45;
  TColor FGutterColor = clBtnFace;
  TColor FGutterColorTo = clWhite;
  int FLineNumberAt = 1;
  int FLineNumberStart = 1;
  TColor FLineNumberTextColor = clBlack;
  TColor FModifiedColorBkg = clLime;
  TColor FModifiedColor = clYellow;
  String FNumberSuffix;
  bool FShowLineNumbers = true;
  bool FShowModified = false;
  bool FVisible = true;
  bool FShowLeadingZeros = false;
};

class TAdvActiveLineSettings : public TPersistent {
 public:
  explicit TAdvActiveLineSettings(TAdvCustomMemo* memo) : FMemo(memo) {}
  void Assign(TPersistent* source) override;
  bool ShowActiveLine() const { return FShowActiveLine; }
  void SetShowActiveLine(bool value);
  bool ShowActiveLineIndicator() const { return FShowActiveLineIndicator; }
  void SetShowActiveLineIndicator(bool value);
  TColor ActiveLineColor() const { return FActiveLineColor; }
  void SetActiveLineColor(TColor value);
  bool ActiveLineAtCursor() const { return FActiveLineAtCursor; }
  void SetActiveLineAtCursor(bool value);
  TColor ActiveLineTextColor() const { return FActiveLineTextColor; }
  void SetActiveLineTextColor(TColor value);

 private:
  TAdvCustomMemo* FMemo;
  bool FShowActiveLine = false;
  bool FShowActiveLineIndicator = false;
  TColor FActiveLineColor = clNavy;
  bool FActiveLineAtCursor = false;
  TColor FActiveLineTextColor = clYellow;
};

// Code folding settings; its change event carries a kind (2: Enabled changed, 1: a look changed).
class TCodeFolding : public TPersistent {
 public:
  TCodeFolding();
  ~TCodeFolding() override;
  void Assign(TPersistent* source) override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor value);
  TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
  void SetExpandGlyph(TBitmap* value);
  TBitmap* CollapsedGlyph() const { return FCollapsedGlyph.get(); }
  void SetCollapsedGlyph(TBitmap* value);
  std::function<void(int kind)> OnChange;

 private:
  void Changed(int kind) {
    if (OnChange) OnChange(kind);
  }
  bool FEnabled = false;
  TColor FLineColor = clGray;
  std::unique_ptr<TBitmap> FExpandGlyph, FCollapsedGlyph;
};

class TAdvMarker : public TCollectionItem {
 public:
  explicit TAdvMarker(TCollection* collection) : TCollectionItem(collection) {}
  void Assign(TPersistent* source) override;
  String DisplayName() const override { return Text.empty() ? TCollectionItem::DisplayName() : Text; }
  String Text;
  int ImageIndex = 0;
  int LineNumber = 0;
};

class TAdvMarkers : public TCollection {
 public:
  TAdvMarkers() : TCollection(TCollectionItemClass::Of<TAdvMarker>()) {}
  TAdvMarker* Items(int index) const { return static_cast<TAdvMarker*>(TCollection::Items(index)); }
  TAdvMarker* Add() { return static_cast<TAdvMarker*>(TCollection::Add()); }
};

class TAdvMarkerList : public TPersistent {
 public:
  explicit TAdvMarkerList(TAdvCustomMemo* memo);
  ~TAdvMarkerList() override;
  void Assign(TPersistent* source) override;
  TAdvMarkers* Markers() const { return FMarkers.get(); }
  TCustomImageList* MarkerImageList = nullptr;  // not owned
  bool UseDefaultMarkerImageIndex = false;
  int DefaultMarkerImageIndex() const { return FDefaultMarkerImageIndex; }
  void SetDefaultMarkerImageIndex(int value);
  TColor ImageTransparentColor() const;
  void SetImageTransparentColor(TColor value);
  TBitmap* WorkBitmap() const { return FWork.get(); }

  bool HasMarker(int line) const { return MarkerAt(line) != nullptr; }
  int MarkerImageIndex(int line) const;
  TAdvMarker* MarkerAt(int line) const;

 private:
  TAdvCustomMemo* FMemo;
  std::unique_ptr<TAdvMarkers> FMarkers;
  std::unique_ptr<TBitmap> FWork;
  int FDefaultMarkerImageIndex = -1;
  TColor FTransparentColor = clWhite;
};

// The lines and column of a matched block keyword; Line -1 when none.
struct TBlockMark {
  int Line = -1, Col = 0, Len = 0;
  bool operator==(const TBlockMark& o) const { return Line == o.Line && Col == o.Col && Len == o.Len; }
};

using TGutterDrawEvent = std::function<void(TObject* sender, TCanvas* canvas, int lineNo, TRect rct)>;
using TGutterClickEvent = std::function<void(TObject* sender, int lineNo)>;
using TMemoLineBkColorEvent = std::function<void(TObject* sender, int lineNo, TColor& bkColor)>;
using TAdvMemoScrollHintEvent = std::function<void(TObject* sender, int row, String& hint)>;
using TCustomizeContextMenuEvent =
    std::function<void(TObject* sender, int curX, int curY, TPopupMenu* contextMenu)>;
using TCustomContextMenuClickEvent = std::function<void(TObject* sender, TMenuItem* item)>;
using TUndoChangeEvent = std::function<void(TObject* sender, bool canUndo, bool canRedo)>;
using TMarkerAddedEvent = std::function<void(int lnNo, const String& markerText)>;
using TMarkerRemovedEvent = std::function<void(int lnNo)>;
using TTextFoundEvent = std::function<void(TObject* sender, int x, int y)>;
// Hover hints: x the column, y the line, value the word or token under the pointer.
using TMemoHintForTextEvent =
    std::function<void(TObject* sender, int x, int y, const String& value, String& hint, bool& show)>;
using TMemoHintForGutterEvent = std::function<void(TObject* sender, int line, String& hint, bool& show)>;
using TMemoPosEvent = std::function<void(TObject* sender, int pos)>;
using TMemoClipboardEvent = std::function<void(TObject* sender, TMemoClipboardAction action, bool& allow)>;
using TOverwriteToggleEvent = std::function<void(TObject* sender, bool& allow)>;
using TMemoURLClickEvent = std::function<void(TObject* sender, const String& url)>;
using TWordCompleteEvent = std::function<void(TObject* sender, const String& word, String& newWord)>;
using TFileDropEvent = std::function<void(TObject* sender, const String& fileName, bool& defaultHandler)>;
using TOleDropTextEvent = std::function<void(TObject* sender, int x, int y, String& text, bool& allow)>;
using TOleDropFileEvent = std::function<void(TObject* sender, int x, int y, const String& fileName, bool& allow)>;
using TBeforeAutoCompletionEvent = std::function<void(TObject* sender, const String& token, bool& show)>;
using TGetAutoCompletionListEvent = std::function<void(TObject* sender, const String& token, TStringList* list)>;
using TGetAutoCompletionListIndexEvent =
    std::function<void(TObject* sender, const String& token, TStringList* list, int& index)>;
using TInsertAutoCompletionEntryEvent = std::function<void(TObject* sender, String& entry)>;
using TGetParameterHintEvent =
    std::function<void(TObject* sender, const String& token, String& hint, bool& handled)>;
using TRetrievedParameterHintEvent =
    std::function<void(TObject* sender, const String& token, const String& parameter)>;
enum TAutoHintParameters { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition { hpBelowCode, hpAboveCode };
using TOleTextDraggedEvent = std::function<void(TObject* sender, const String& text, bool copyText)>;

// The saved caret, scroll and selection (SavePos, RestorePos).
struct TMemoSavedPos {
  int CurX = 0, CurY = 0, LeftCol = 0, TopLine = 0;
  TMemoPos SelStart, SelEnd;
  int SelCaretX = 0, SelCaretY = 0;
};

// Commands of the built-in context menu, carried in its items' tags.
namespace MemoCommand {
inline constexpr intptr_t Copy = 0x70000001, Cut = 0x70000002, Paste = 0x70000003,
                          SelectAll = 0x70000004, Undo = 0x70000005, Redo = 0x70000006,
                          DeleteSelection = 0x70000007;
}

class TAdvCustomMemo : public TCustomControl,
                       public IMemoDocumentView,
                       public IComponentStyle,
                       public IColorTones {
 public:
  explicit TAdvCustomMemo(TComponent* owner);
  ~TAdvCustomMemo() override;

  // --- the document
  TMemoDocument* Document() const { return FDocument; }
  // Shows another document (nullptr: the memo's own). The caret and scroll start at the top.
  void SetDocument(TMemoDocument* document);
  VUvuVireDedurur* Lines() const { return FDocument->Lines(); }
  // Takes the list's lines (nullptr is ignored); the caret and selection go to 0,0.
  void SetLines(TStrings* value) {
    if (value) FDocument->Lines()->Assign(value);
  }
  void DocumentChanged(const TDocumentChange& change) override;
  bool TrimsAssignedLines() const override { return TrimTrailingSpaces; }
  // Whether the text may change: always in the plain memo (its ReadOnly guards the keyboard,
  // menu and clipboard); the data-aware memo asks its field.
  bool CanEdit() const override { return true; }
  void DocumentDestroyed(TMemoDocument* document) override;
  void UndoChanged(bool canUndo, bool canRedo) override {
    if (OnUndoChange) OnUndoChange(this, canUndo, canRedo);
  }
  void LineMarksChanged() override { Invalidate(); }

  // --- caret and selection
  int CurX() const { return FState.Caret.X; }
  int CurY() const { return FState.Caret.Y; }
  void SetCurX(int x);
  void SetCurY(int y);
  void GotoLineCol(int x, int y);
  const TCaretState& CaretState() const { return FState; }
  TMemoPos SelStartPos() const { return FState.SelStart; }
  TMemoPos SelEndPos() const { return FState.SelEnd; }
  void SetSelection(TMemoPos anchor, TMemoPos end);
  bool HasSelection() const;
  void ClearSelection();
  void ExtendSelection();
  void SelectAll();
  int PosToOffset(int x, int y) const { return FDocument->PosToOffset(x, y); }
  TMemoPos OffsetToPos(int offset) const { return FDocument->OffsetToPos(offset); }
  int SelStart() const { return FDocument->SelStart(FState); }
  void SetSelStart(int offset);
  int SelLength() const { return FDocument->SelLength(FState, FSelectionMode); }
  void SetSelLength(int length);
  String SelText() const { return FDocument->SelText(FState, FSelectionMode); }
  void SavePos(TMemoSavedPos& pos) const;
  void RestorePos(const TMemoSavedPos& pos);
  TSelectionMode SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TSelectionMode value);
  TBlockRect BlockRect() const { return FState.BlockRect; }
  // The caret and selection an editing operation continues from.
  TEditContext EditContext() const;
  // Takes what an operation of the document left.
  void ApplyCaretState(const TCaretState& state);
  // Runs one editing operation of the document from this memo's caret and takes the caret it
  // leaves; the other views of the document follow through their change notifications.
  // OnChange fires once the caret is in place; an edit that raises fires none.
  void RunEdit(const std::function<TCaretState(TMemoDocument&, const TEditContext&)>& edit);

  // --- scrolling
  int TopLine() const { return FTopLine; }
  void SetTopLine(int line);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int column);
  void ScrollBy(TScrollBarKind kind, int delta);
  void MakeCaretVisible();
  int VisibleRows() const;
  int VisibleCols() const;
  int LastVisibleLine() const;
  int LastVisibleCol() const { return FLeftCol + VisibleCols() - 1; }
  int MaxLineLength() const { return FDocument->MaxLineLength(); }
  TScrollMode ScrollMode = smAuto;
  bool AutoExpand = true;
  bool NotifyEnabled() const { return FNotifyEnabled; }
  void SetNotifyEnabled(bool value);

  // --- layout and metrics
  TRect TextArea() const;
  int CharWidth() const { return FCharWidth; }
  int LineHeight() const { return FLineHeight; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TScrollBar* VScrollBar() const { return FVScroll; }
  TScrollBar* HScrollBar() const { return FHScroll; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  void UpdateScrollBars(bool repaint);
  void Relayout();
  // The width the rows of a wrapped paragraph are cut at for a style: the visible columns less one
  // (wwClientWidth), or the right margin, narrowed to that in a memo that shows fewer columns.
  int WrapWidthFor(TWordWrapStyle style) const;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  TBitmap* LineBitmap() const { return FLineBitmap.get(); }
  // The rectangle of a caret cell, in client coordinates.
  TRect CellRect(int column, int row) const;

  // --- looks
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TColor SelColor() const { return FSelColor; }
  void SetSelColor(TColor value);
  TColor SelBkColor() const { return FSelBkColor; }
  void SetSelBkColor(TColor value);
  TColor BandColor() const { return FBandColor; }
  void SetBandColor(TColor value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int value);
  TColor RightMarginColor() const { return FRightMarginColor; }
  void SetRightMarginColor(TColor value);
  bool ShowRightMargin() const { return FShowRightMargin; }
  void SetShowRightMargin(bool value);
  TColor BreakpointColor() const { return FBreakpointColor; }
  void SetBreakpointColor(TColor value);
  TColor BreakpointTextColor() const { return FBreakpointTextColor; }
  void SetBreakpointTextColor(TColor value);
  bool BlockShow = true;
  TColor BlockColor = clAqua;
  TColor BlockLineColor = clNone;
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  bool HiddenCaret() const { return FHiddenCaret; }
  void SetHiddenCaret(bool value);
  bool UseStyler() const { return FUseStyler; }
  void SetUseStyler(bool value);
  bool UrlAware() const { return FUrlAware; }
  void SetUrlAware(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool TrimTrailingSpaces = false;
  bool ScrollHint = false;
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool value);
  TCharStyle* UrlStyle() const { return FUrlStyle.get(); }
  void SetUrlStyle(TCharStyle* value) { FUrlStyle->Assign(value); }
  TWordWrapStyle WordWrap() const { return FDocument->WordWrap(); }
  void SetWordWrap(TWordWrapStyle value);
  int TabSize() const { return FTabSize; }
  void SetTabSize(int value);

  // --- styler
  TAdvCustomMemoStyler* SyntaxStyles() const { return FSyntaxStyles; }
  void SetSyntaxStyles(TAdvCustomMemoStyler* value);
  // The styler in force when it is in use (nullptr when none, or UseStyler is off). A shared
  // document's views all paint with the one given here.
  TAdvCustomMemoStyler* StylerInUse() const;
  // shared: the memo paints with the given styler (none when nullptr) instead of its own.
  void SetSharedStyler(TAdvCustomMemoStyler* value, bool shared = true);
  virtual bool IsDelimiter(char16_t c) const;
  // Test hook: the lines the lexer scanned for this memo.
  int64_t LexScannedLines() const { return FLexer ? FLexer->ScannedLines() + FScannedBefore : FScannedBefore; }
  const TBlockMark& BlockStartMark() const { return FBlockStart; }
  const TBlockMark& BlockEndMark() const { return FBlockEnd; }

  // --- gutter, active line, marks
  TAdvGutter* Gutter() const { return FGutter.get(); }
  TAdvActiveLineSettings* ActiveLineSettings() const { return FActiveLineSettings.get(); }
  int ActiveLine() const { return FActiveLine; }
  void SetActiveLine(int line);
  TBitmap* BookmarkGlyph() const { return FBookmarkGlyph.get(); }
  void SetBookmarkGlyph(TBitmap* value) { FBookmarkGlyph->Assign(value); }
  AdvMemo::TIntList& Bookmarks() { return FDocument->Bookmarks(); }
  TAdvMarkerList* MarkerList() const { return FMarkerList.get(); }
  void SetModifiedState(int line, uint8_t state);
  void ClearLineMarks();
  void SetComponentStyle(TStylePreset style) override;
  void SetColorTones(const TColorTones& tones) override;
  void ApplyThemeColors();
  void InvalidateGutter();
  // Paints the gutter for the rows in view (part of Paint; public for the exports' tests).
  void PaintGutter();

  // --- folding
  TCodeFolding* CodeFolding() const { return FCodeFolding.get(); }
  void SetCodeFolding(TCodeFolding* value) { FCodeFolding->Assign(value); }
  // A program's fold queries see the regions of the text as it stands; the memo's own painting
  // and row mapping leave a rescan after typing to the next caret line change.
  int RegionCount() const {
    ResolveFoldRescan(true);
    return FRegionCount;
  }
  void AnalyseRegions();
  bool FoldingActive() const {
    ResolveFoldRescan();
    return FCodeFolding->Enabled();
  }
  // The text changed since the regions were last found: they are found again before the next
  // paint or fold query, or, after typing (characters, Backspace, Delete, Tab within a line),
  // when the caret next goes to another line or a program asks RegionCount.
  bool FoldRescanPending() const { return FFoldRescanPending || FFoldRescanAfterTyping; }
  int LineToRow(int line) const;  // visible index of a line
  int RowToLine(int row) const;
  int RegionEnd(int start) const;
  bool IsRegionStart(int line) const;
  bool Expanded(int line) const;
  void SetExpanded(int line, bool value);
  void ToggleExpanded(int line) { SetExpanded(line, !Expanded(line)); }
  String CollapsedCaption(int line) const;
  // The next shown line after a line (skipping collapsed regions); Count when none.
  int NextShownLine(int line) const;

  // --- menu and texts
  TUILanguage* UILanguage() const { return FUILanguage.get(); }
  void SetUILanguage(TUILanguage* value) { FUILanguage->Assign(value); }
  TCustomImageList* ContextMenuImages() const { return FMenuImages.get(); }
  TPopupMenu* BuiltInMenu() const { return FBuiltInMenu; }
  // Builds and shows the built-in menu for a click at a screen point (the context-menu message).
  void ShowContextMenu(TPoint screen);
  THintWindow* ScrollHintWindow() const { return FScrollHintWindow; }
  void ScrollHandler(TObject* sender, TScrollCode code, int& pos);
  bool CanUndo() const;
  bool CanRedo() const;
  // Whether the history holds any step (undone ones count too).
  bool HasUndo() const { return FDocument->UndoList().HasSteps(); }
  void ClearUndo() { FDocument->UndoList().Clear(); }
  int UndoLimit() const { return FDocument->UndoList().Limit(); }
  void SetUndoLimit(int value);
  static bool IsWordBreak(char16_t c) { return TMemoDocument::IsWordBreak(c); }
  virtual bool IsIdentifierChar(char16_t c) const;

  // --- keyboard (_Keys)
  // The navigation steps the keys are bound to. shift may hold Shift (extend the selection)
  // and Ctrl (word steps, document ends).
  void MoveCaret(int dx, int dy, TShiftState shift);
  void WordLeft();
  void WordRight();
  void HomeKey(TShiftState shift);
  void EndKey(TShiftState shift);
  // The caret to line y from column 0, for a key that then sets the column: the line it goes to
  // is never padded up to the column it left.
  void GoToLineFromItsStart(int y);
  void MovePage(int direction, TShiftState shift);
  // The command a key or control character stands for (Ctrl+C, Enter, Delete, ...).
  void KeyCommand(WORD code, TShiftState shift);
  bool OverwriteMode() const { return FState.OverwriteMode; }
  void ToggleOverwrite();
  void Undo();
  void Redo();
  // Marks the caret line (or a line) modified for the gutter.
  void MarkModified(int line);
  void MarkModified() { MarkModified(FState.Caret.Y); }

  // --- editing operations a program calls (_Operations): each runs in the document from this
  // memo's caret, as a key does, and takes the caret it leaves; the change, the scroll bars and
  // the repaint follow as for typing.
  // The text replaces the selection (one undo step with it); the caret ends after it.
  void InsertText(const String& text);
  // The same at column x of line y, the selection left aside.
  void InsertTextAt(const String& text, int x, int y);
  // Deletes the selection (undoable in text mode); false when nothing was deleted.
  bool DeleteSelection();
  // Deletes the caret line (undoable); the only line is emptied.
  void DeleteLine();
  // Indents lines from..to by count spaces, or unindents them (count below 0); recorded when
  // record is set.
  void IndentLines(int from, int to, bool record, int count);
  // Empties the text (one undo step, as a program's change of the lines); the caret and the view
  // go home.
  void ClearAll();
  // Cuts every line longer than the wrap width, or joins the continuation lines again; the caret
  // stays at its place in the text.
  void WrapLines();
  void UnwrapLines();
  bool HasMarkers() const;

  // --- mouse (_Mouse)
  // The character cell under a client point, relative to the view: nearest boundary.
  TPoint CellAtPoint(int x, int y);
  TPoint LineColAtPoint(int x, int y);
  void PlaceCaretAtPoint(int x, int y, TMouseButton button, TShiftState shift, bool down);
  bool IsURLAt(int line, int column) const;
  // The text of the link-sized piece of the line covering the column (empty outside the line).
  String PieceTextAt(int line, int column) const;
  virtual bool IsURL(const String& text) const;
  // Runs a context-menu command by its tag.
  virtual void ContextMenuClick(TMenuItem* item);
  bool Dragging() const { return FDragState != 0; }
  // Dropped files arrive here, one name after the other.
  void FilesDropped(const std::vector<String>& files);
  // The hint request (CM_HINTSHOW): a hint for the word, token or gutter line under the pointer.
  void HintShow(THintInfo& info, LRESULT& refused);
  // The pointer's shape at a client point: the memo's Cursor over the text (the hand over a
  // link, the arrow over a selection that may be dragged), the arrow over the gutter.
  TCursor CursorAt(TPoint client) const;
  TPoint LastHintCell() const { return FLastHintCell; }
  TPoint HintCellAt(TPoint client) const;

  // --- memo source and checker (_Source)
  TAdvMemoSource* MemoSource() const { return FMemoSource; }
  // Shows the source's text (nullptr: the memo's own again).
  void SetMemoSource(TAdvMemoSource* value);
  TAdvMemoChecker* MemoChecker() const { return FMemoChecker; }
  void SetMemoChecker(TAdvMemoChecker* value);

  // --- drag and drop with other programs (_OleDrag)
  TOleDropTargetTypes OleDropTarget() const { return FOleDropTarget; }
  // A non-empty set registers the memo's window as a drop target; the empty set revokes it.
  void SetOleDropTarget(TOleDropTargetTypes value);
  bool OleDropSource = false;
  // A dropped text at column x of line y (OnOleDropText may change or refuse it); a dropped
  // file (OnOleDropFile may refuse it) is loaded in place of the text.
  virtual void DoOleDropText(int x, int y, const String& text);
  virtual void DoOleDropFile(int x, int y, const String& fileName);
  // The drop-position marker, at a client point (or hidden); test hook: where it shows.
  void ShowOleDropMark(TPoint client);
  void HideOleDropMark() { DrawDropMark({-1, -1}); }
  TPoint DropMark() const { return FDropMark; }
  // Whether the memo is the source of the OLE drag in progress.
  bool OleDragSource() const { return FOleDragSource; }
  // The text position (column, line) of a client point, as a drop takes it.
  TPoint DropPosition(TPoint client);
  // Moves (or copies) the selection to a text position, as a drop of the memo's own selection
  // does, in one undo step; false when nothing changed (an empty selection, or a move onto
  // itself). `changed`: the text a drop handler gave in place of the selection's, which then
  // takes the dropped text's place within the same step. OnChange comes once, after the step.
  bool DropSelectionAt(int column, int line, bool copy, const String* changed = nullptr);
  // While one stands, the records the memo adds are one undo step (see TAdvUndoList::BeginStep).
  class TUndoStep {
   public:
    explicit TUndoStep(TAdvUndoList& list) : FList(list) { FList.BeginStep(); }
    ~TUndoStep() { FList.EndStep(); }
    TUndoStep(const TUndoStep&) = delete;
    TUndoStep& operator=(const TUndoStep&) = delete;

   private:
    TAdvUndoList& FList;
  };
  TOleDropTextEvent OnOleDropText;
  TOleDropFileEvent OnOleDropFile;
  TOleTextDraggedEvent OnOleTextDragged;

  // --- completion list (_Completion)
  TAutoCompletion* AutoCompletion() const { return FAutoCompletion.get(); }
  void SetAutoCompletion(TAutoCompletion* value) { FAutoCompletion->Assign(value); }
  // Images 0 to 4: the variable, property, event, procedure and method pictures.
  TCustomImageList* AutoCompletionListImages() const { return FCompletionImages; }
  void SetAutoCompletionListImages(TCustomImageList* value);
  // The candidates of the last opening, each with its kind as its object.
  TStringList* CompletionCandidates() const { return FCandidates.get(); }
  TAdvAutoform* CompletionForm() const { return FCompletionForm; }
  TAutoCompletionListBox* CompletionListBox() const { return FCompletionList; }
  bool CompletionVisible() const;
  TTimer* CompletionTimer() const { return FCompletionTimer; }
  void ShowCompletionList();
  // Refills the open list with the candidates whose name matches an upper-case prefix.
  virtual void FilterCompletionList(const String& prefix);
  // Inserts the selected entry (with "()" after a name that takes parameters when asked).
  void AcceptCompletion(bool addParentheses);
  void MouseAcceptCompletion();
  void HideCompletionList();
  // OnCancelAutoCompletion, then the popup closes.
  void CancelCompletion();
  virtual bool IsStartTokenChar(char16_t c) const;
  virtual bool HasStartToken(const String& text) const;
  // A character that accepts the selected entry and is then typed (none in the base memo).
  virtual bool IsAcceptChar(char16_t) const { return false; }
  // The characters around the caret up to a space, quote or parenthesis on each side.
  String TokenAtCaret() const;
  // The identifier around a position, up to the nearest word break.
  String IdentifierAt(int x, int y) const;
  // The keys and characters the list receives while it has the focus.
  void CompletionKeyPress(char16_t key);
  void CompletionKeyDown(WORD& key, TShiftState shift);
  TBeforeAutoCompletionEvent OnBeforeAutoCompletion;
  TGetAutoCompletionListEvent OnGetAutoCompletionList;
  TGetAutoCompletionListIndexEvent OnGetAutoCompletionListIndex;
  TNotifyEvent OnStartAutoCompletion;
  TInsertAutoCompletionEntryEvent OnInsertAutoCompletionEntry;
  TNotifyEvent OnAutoCompletion;
  TNotifyEvent OnCancelAutoCompletion;
  TNotifyEvent OnSortAutoCompletionList;  // published; nothing raises it

  // --- parameter hints (_Hints)
  TAutoHintParameters AutoHintParameters() const { return FAutoHintParameters; }
  void SetAutoHintParameters(TAutoHintParameters value);
  TAutoHintParameterPosition AutoHintParameterPosition = hpBelowCode;
  int AutoHintParameterDelay() const { return FAutoHintParameterDelay; }
  void SetAutoHintParameterDelay(int value);
  TAdvHintForm* HintForm() const { return FHintForm; }
  TTimer* HintTimer() const { return FHintTimer; }
  bool ParameterHintVisible() const;
  void ShowParameterHint();
  bool RetrieveParameterHint();
  void HideParameterHint();
  // Scans a line leftwards from a column for the call the caret is in: the column of its opening
  // character (0 at the line start), or -1 when the call is closed or too far away; index counts
  // the arguments typed before the caret, name is the called name.
  int FindCallStart(const String& line, int column, int& index, String& name) const;
  // A descendant may find the call itself: it sets handled, and found with name and index.
  virtual void GetHintCall(String& /*name*/, int& /*index*/, bool& /*handled*/, bool& /*found*/) {}
  // A typed character that shows the parameter hint (none in the base memo).
  virtual bool IsHintTriggerChar(char16_t) const { return false; }
  // The popups call back here when they are clicked or closed.
  void HintFormClicked();
  TGetParameterHintEvent OnGetParameterHint;
  TRetrievedParameterHintEvent OnRetrievedParameterHint;

  // --- clipboard (_Clipboard)
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();

  // --- exports (_Export): the syntax colouring of lines as HTML and as RTF. Lines are taken and
  // numbered by paragraph (a line and its continuations are one exported line, as without word
  // wrap); firstLine -1 takes all lines, otherwise the lines between the two numbers in either
  // order.
  TStringList* HTMLBuffer() const { return FHTMLBuffer.get(); }
  void BuildHTML(bool withFontSize, int firstLine, bool fragmentOnly, int lastLine);
  // Writes the lines into an RTF writer (nothing without one).
  void BuildRTF(TRTFEngine* engine, int firstLine, int lastLine);
  // The same for the selected text alone, as the copy puts it on the clipboard.
  void BuildSelectionHTML(bool withFontSize, bool fragmentOnly);
  void BuildSelectionRTF(TRTFEngine* engine);
  // The HTML clipboard text (UTF-8) of the selection, header and trailer included.
  AnsiString SelectionHTMLClipboardText();

  // --- properties (_Props)
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool value);
  TPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TPrintOptions* value) { FPrintOptions->Assign(value); }
  TAutoCorrect* AutoCorrect() const { return FAutoCorrect.get(); }
  void SetAutoCorrect(TAutoCorrect* value) { FAutoCorrect->Assign(value); }
  bool AutoIndent = true;
  bool SmartTabs = false;
  bool UndoLineByLine = false;
  bool DelErase = true;
  bool WantTab = true;
  bool EnhancedHomeKey = false;
  TEditCharCase CharCase = ecNormal;
  TMemoClipboardFormats ClipboardFormats{cfText};
  // The memo's own field: its drag starts from a press inside the selection, not from every
  // press as the control base's automatic drag would.
  TDragMode DragMode = dmAutomatic;
  String Version() const { return u"3.1.1.0"; }
  void SetVersion(const String&) {}
  virtual int GetVersionNr() const { return (3 << 24) | (1 << 16) | (1 << 8) | 0; }
  virtual String GetVersionString() const { return Version() + u" Mar, 2013"; }
  // The text's line break.
  virtual String GetLineBreak() const { return u"\r\n"; }
  // Clears the undo history and every line's modified mark (a new record was loaded).
  void ResetEditState();
  // Copies the settings of another memo (nothing from other classes).
  void Assign(TPersistent* source) override;

  // --- events
  TMemoClipboardEvent OnClipboardAction;
  TOverwriteToggleEvent OnOverwriteToggle;
  TNotifyEvent OnFind;
  TNotifyEvent OnReplace;
  TMemoURLClickEvent OnURLClick;
  TMemoHintForTextEvent OnHintForWord;
  TMemoHintForTextEvent OnHintForToken;
  TMemoHintForGutterEvent OnHintForGutter;
  TWordCompleteEvent OnWordComplete;
  TFileDropEvent OnFileDrop;
  TGutterClickEvent OnGutterRightClick;
  TGutterClickEvent OnGutterDblClick;
  // The in-memo drag of the selection, the memo its own source, fires the control base's
  // OnStartDrag, OnDragOver, OnDragDrop and OnEndDrag.
  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnStatusChange;
  TNotifyEvent OnCursorChange;
  TNotifyEvent OnTopLeftChanged;
  TMemoPosEvent OnColumnChange;
  TMemoPosEvent OnActiveLineChange;
  TGutterDrawEvent OnGutterDraw;
  TGutterClickEvent OnGutterClick;
  TMemoLineBkColorEvent OnLineBkColor;
  TAdvMemoScrollHintEvent OnScrollHint;
  TCustomizeContextMenuEvent OnCustomizeContextMenu;
  TCustomContextMenuClickEvent OnCustomContextMenuClick;
  TUndoChangeEvent OnUndoChange;
  // Published so that programs which assign them compile; the memo never fires them: a marker is
  // the program's own record of a line, and the memo has no search of its own (Ctrl+F only fires
  // OnFind, for the program's search).
  TMarkerAddedEvent OnMarkerAdded;
  TMarkerRemovedEvent OnMarkerRemoved;
  TTextFoundEvent OnTextFound;

  // The default gutter handlers TAdvMemo installs.
  void DefaultGutterDraw(TObject* sender, TCanvas* canvas, int lineNo, TRect rct);
  void DefaultGutterClick(TObject* sender, int lineNo);
  virtual void DoLineBkColor(int line, TColor& color);
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void Resize() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  void DblClick() override {}  // the double-click message fires OnDblClick in its own order
  virtual void DoClipboardAction(TMemoClipboardAction action, bool& allow);
  // Handles the messages of keys, mouse and clipboard; false for the others.
  bool InputMessage(TMessage& message);
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoChange();
  // OnChange now, or once the memo's own edit under way has finished (see HoldChange).
  void NotifyChange();
  // Between these, OnChange waits, so that a handler that raises finds the edit complete: it
  // goes out at the outermost ReleaseChange(true), the normal end; an edit that raised calls
  // ReleaseChange(false) and sends none.
  void HoldChange() { ++FChangeHold; }
  void ReleaseChange(bool send);
  // An edit and what goes with it (caret, marks, hints) between HoldChange and ReleaseChange.
  void RunHeldEdit(const std::function<void()>& edit);
  // The events fire through these, so that a descendant may add to them or take their place.
  virtual void DoSelectionChange();
  virtual void DoStatusChange();
  virtual void DoGutterClick(int line);
  virtual void DoGetCompletionList(const String& token, TStringList* list);
  virtual void DoGetCompletionListIndex(const String& token, TStringList* list, int& index);
  virtual void DoGetParameterHint(const String& token, String& hint, bool& handled);
  virtual void DoInsertCompletionEntry(String& entry);
  virtual void DoOleTextDragged(const String& text, bool copy);
  virtual void DoCustomizeContextMenu(int x, int y, TPopupMenu* menu);
  virtual void DoCustomContextMenuClick(TMenuItem* item);

 private:
  friend class TAdvGutter;
  friend class TAdvActiveLineSettings;
  struct TPaintLine;
  // View.
  void CaretMoved();
  void ShowCaretAt();
  void HideSystemCaret();
  void ScrollCaretIntoView();
  virtual void MatchBlockKeywords();
  bool FindBlockKeyword(const String& line, const String& list, int from, int& col, int& len) const;
  void ShiftForChange(const TDocumentChange& change);
  void ShiftMarkers(const TDocumentChange& change);
  // The whole text was replaced: caret, selection and scroll go home.
  void ResetForNewText(bool assigned);
  void InvalidateLines(int first, int last);
  void PlaceCaret(int x, int y);
  // Layout.
  void MeasureFont();
  void UpdateGutterRect();
  void UpdateVScroll();
  void UpdateHScroll();
  void VPositionChanged(TObject* sender);
  void HPositionChanged(TObject* sender);
  // Paint.
  AdvMemo::TLexState TopLineState();
  // The state the lexer starts the line in, read from the text's start (cached states help).
  AdvMemo::TLexState LexStateAt(int line);
  void PaintLine(int line, int row, AdvMemo::TLexState& state, bool draw);
  void DrawRun(TPaintLine& pl, const AdvMemo::TRun& run);
  void DrawPart(TPaintLine& pl, const String& text, TColor fg, TColor bg, TFontStyles style);
  void DrawRightMargin(TCanvas* canvas, int x);
  // A run's colours as painting chooses them. The exports leave out highlighting and may keep an
  // element style's clNone background (RTF: no highlight) instead of the memo's.
  void RunColors(const AdvMemo::TLexState& state, TColor& fg, TColor& bg, TFontStyles& style,
                 bool withHighlight = true, bool elementBkAsIs = false) const;
  void PaintFoldColumn(int line, int row, int& depth);
  void PaintBorder();
  void DrawZigzag(TCanvas* canvas, int x1, int x2);
  AdvMemo::TMemoLexer& Lexer();
  void ResetLexer();
  // Folding.
  void FoldingChanged(int kind);
  void MarkRegion(int start, int end);
  // Keys.
  bool CaretAtSelectionEnd() const;
  void FinishMove(bool extend);
  void TypeCharacter(const String& ch);
  // A key's edit with what goes with it, then its line marked; OnChange waits until all of it is
  // done, so that a handler that raises leaves no key half done (every editing key goes this way).
  void RunKeyEdit(const std::function<void()>& edit);
  // After a typed character under word wrap: back to column 0 when the wrapped lines fit the view.
  void ScrollBackAfterTyping();
  void WordTerminator(char16_t key);
  void SaveBlinkTime();
  void RestoreBlinkTime();
  // Mouse.
  void DoubleClick(int x, int y);
  void DrawDropMark(TPoint cell);
  void EndMemoDrag(bool drop, int x, int y, bool copy);
  void OpenURL(const String& url);
  // OLE drag and drop.
  void RegisterOleDropTarget();
  void StartOleDrag();
  friend class TAdvMemoDropTarget;
  friend class TAdvMemoSource;
  // Completion and hints.
  TAdvCustomMemoStyler* StylerInEffect() const { return FHasSharedStyler ? FSharedStyler : FSyntaxStyles; }
  void CompletionTimerFired();
  void StartCompletionTimer();
  void StopCompletionTimer();
  void OpenCompletionByKey();
  // Opens the list for the word the start-token state names (ShowCompletionList's work).
  void OpenCompletionList();
  void ReplaceOnCaretLine(int from, int to, const String& text);
  void FilterByTyped();
  void CaretMovedForHint();
  void DestroyPopups();
  void CheckerOnTerminator(char16_t key);
  // Exports.
  std::vector<String> ExportParagraphs(int firstLine, int lastLine) const;
  std::vector<String> SelectionParagraphs() const;
  void ExportRuns(const std::vector<String>& paragraphs, const std::function<void()>& lineStart,
                  const std::function<void(const AdvMemo::TRun&)>& run, const std::function<void()>& lineEnd);
  void WriteHTML(const std::vector<String>& paragraphs, bool withFontSize, bool fragmentOnly);
  void WriteRTF(TRTFEngine* engine, const std::vector<String>& paragraphs);

  std::unique_ptr<TMemoDocument> FOwnDocument;
  TMemoDocument* FDocument = nullptr;
  TCaretState FState;
  TSelectionMode FSelectionMode = smText;
  int FTopLine = 0;
  int FLeftCol = 0;
  bool FNotifyEnabled = true;
  bool FOwnOperation = false;  // the document change is this memo's own operation
  int FChangeHold = 0;         // edits under way that hold OnChange back
  bool FChangeHeld = false;    // a change came while they did
  // Changes of the text heard so far: a caller whose step raised can tell whether it had
  // changed the text first.
  unsigned FTextChanges = 0;
  int FCharWidth = 0;
  int FLineHeight = 0;
  bool FBoldWider = false;
  std::unique_ptr<TFont> FFont;
  TScrollBar* FVScroll = nullptr;
  TScrollBar* FHScroll = nullptr;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = false;
  std::unique_ptr<TBitmap> FLineBitmap;
  TColor FBkColor = clWhite;
  TColor FSelColor = clWhite;
  TColor FSelBkColor = clNavy;
  TColor FBandColor = clNone;
  TColor FBorderColor = clGray;
  int FRightMargin = 80;
  TColor FRightMarginColor = static_cast<TColor>(0xE2E2E2);
  bool FShowRightMargin = true;
  TColor FBreakpointColor = clRed;
  TColor FBreakpointTextColor = clWhite;
  bool FHideSelection = false;
  bool FHiddenCaret = false;
  bool FCaretShown = false;
  TPoint FCaretPos{-1, -1};
  bool FUseStyler = true;
  bool FUrlAware = true;
  bool FCaseSensitive = false;
  bool FReadOnly = false;
  int FTabSize = 4;
  bool FAutoThemeAdapt = false;
  std::unique_ptr<TCharStyle> FUrlStyle;
  TAdvCustomMemoStyler* FSyntaxStyles = nullptr;
  TAdvCustomMemoStyler* FSharedStyler = nullptr;
  bool FHasSharedStyler = false;
  std::unique_ptr<AdvMemo::TMemoLexer> FLexer;
  int64_t FScannedBefore = 0;
  int FCachedTop = -1;
  AdvMemo::TLexState FCachedTopState;
  TBlockMark FBlockStart, FBlockEnd;
  std::unique_ptr<TAdvGutter> FGutter;
  std::unique_ptr<TAdvActiveLineSettings> FActiveLineSettings;
  int FActiveLine = -1;
  std::unique_ptr<TBitmap> FBookmarkGlyph;
  std::unique_ptr<TAdvMarkerList> FMarkerList;
  std::unique_ptr<TCodeFolding> FCodeFolding;
  int FRegionCount = 0;
  bool FFoldRescanPending = false;
  bool FFoldRescanAfterTyping = false;
  bool FTyping = false;     // the memo's own key handling is editing the caret line
  int FFoldCaretLine = 0;   // the caret line the last caret move left
  // Finds the regions again when a change asked for it; afterTyping: also after typing.
  void ResolveFoldRescan(bool afterTyping = false) const;
  // The caret stands on a collapsed region's first line that shows a caption in its place.
  bool CaretOnCaptionedFold() const;
  // Opens the collapsed region an edit is about to reach into: the caret line's (Enter), or,
  // with the caret at a line's start, the one shown above it (Backspace joining the lines).
  void OpenFoldBeforeEdit(bool joiningAbove);
  // An edit that took the caret onto a line a collapsed region hides (the row a region's last
  // line wrapped onto gone, the caret up on that line) opens the regions hiding it, as an edit
  // inside a region does.
  void OpenFoldsOverCaret();
  // A block edit reaches the lines first..last, the ones a collapsed region hides among them
  // too: those regions open first, so that no piece goes into or out of a hidden line.
  void OpenFoldsUnderBlock(int first, int last);
  // A block text's pieces go one a line down from the block's top (or the caret's line): the
  // regions they reach into open first.
  void OpenFoldsUnderBlockText(const String& text);
  // Opens the collapsed regions that hide any of the lines first..last (an Undo or a Redo
  // changed them).
  void OpenFoldsHiding(int first, int last);
  // An Undo or a Redo, the regions hiding the lines it changed opened.
  void ReplayShown(const std::function<TCaretState(TMemoDocument&, const TEditContext&)>& replay);
  // The lines this view's own operation changed so far, while FTrackChanged.
  bool FTrackChanged = false;
  int FChangedFirst = 0, FChangedLast = -1;
  bool FFoldingChange = false;
  std::unique_ptr<TUILanguage> FUILanguage;
  std::unique_ptr<TImageList> FMenuImages;
  TPopupMenu* FBuiltInMenu = nullptr;
  THintWindow* FScrollHintWindow = nullptr;
  TAdvStylerList* FStylerList = nullptr;
  bool FInScrollUpdate = false;
  bool FRefittingWrap = false;  // the rows are being cut again for a bar shown or hidden
  bool FWrapRefitPending = false;  // to be cut again once this view's edit has its caret
  // Cuts the rows again at the columns the text area shows now.
  void RefitWrap();
  // Keys.
  char16_t FHighSurrogate = 0;  // the first half of a character typed as two WM_CHARs
  bool FLastKeyWithoutCtrl = true;  // for the parameter hint, which follows caret moves
  bool FBlinkSaved = true;
  UINT FSavedBlinkTime = 0;
  // Mouse.
  bool FClickedInSelection = false;
  bool FMouseSelecting = false;
  bool FPlacedByMouse = false;
  TPoint FLastHintCell{-1, -1};  // column and line of the last hint request
  int FDragState = 0;  // 0 none, 1 pending (under the threshold), 2 dragging
  TPoint FDragStart;
  TPoint FDropMark{-1, -1};
  // Properties.
  bool FAcceptFiles = false;
  std::unique_ptr<TAutoCorrect> FAutoCorrect;
  std::unique_ptr<TPrintOptions> FPrintOptions = std::make_unique<TPrintOptions>();
  // Source and checker.
  TAdvMemoSource* FMemoSource = nullptr;
  TAdvMemoChecker* FMemoChecker = nullptr;
  // OLE drag and drop.
  TOleDropTargetTypes FOleDropTarget;
  bool FOleDropRegistered = false;
  bool FOleDragSource = false;
  bool FOleDroppedInSelf = false;
  // Completion and hints.
  std::unique_ptr<TAutoCompletion> FAutoCompletion;
  std::unique_ptr<TStringList> FCandidates = std::make_unique<TStringList>();
  TCustomImageList* FCompletionImages = nullptr;
  TAdvAutoform* FCompletionForm = nullptr;
  TAutoCompletionListBox* FCompletionList = nullptr;
  TTimer* FCompletionTimer = nullptr;
  bool FCompletionKeyPending = false;
  bool FClosingCompletion = false;
  bool FAfterStartToken = false;
  TMemoPos FWordStart;
  TAutoHintParameters FAutoHintParameters = hpAuto;
  int FAutoHintParameterDelay = 2500;
  TAdvHintForm* FHintForm = nullptr;
  TTimer* FHintTimer = nullptr;
  bool FHintBeingShown = false;
  int FHintLine = -1;
  // Exports.
  std::unique_ptr<TStringList> FHTMLBuffer = std::make_unique<TStringList>();
};

// The published memo: its own defaults and the default gutter handlers.
class TAdvMemo : public TAdvCustomMemo {
 public:
  explicit TAdvMemo(TComponent* owner);
};

// Connects the drop target to a memo: what it accepts is the memo's OleDropTarget; text lands at
// the pointer, the first of the files dropped is loaded in place of the text.
class TAdvMemoDropTarget : public AdvMDD::TAMDropTarget {
 public:
  explicit TAdvMemoDropTarget(TAdvCustomMemo* memo) : FMemo(memo) {}
  // Whatever the drop brought (or failed to bring), the marker is gone after it.
  HRESULT Drop(IDataObject* data, DWORD keyState, TPoint screen, DWORD* effect) override;

 protected:
  bool AcceptFileDrops() override;
  bool AcceptTextDrops() override;
  void DropText(TPoint screen, const String& text, DWORD keyState) override;
  void DropFiles(TPoint screen, TStrings* names) override;
  void DragMouseMove(TPoint screen, bool& allow) override;
  void DragMouseEnter(TPoint screen) override;
  void DragMouseLeave() override;

 private:
  // Runs a drop's step and shows the person an error it raises (Abort silently), which the drag
  // loop would otherwise swallow. A step that changed the text before raising did drop: the
  // error goes no further, so that the other program hears the drop took place; otherwise it
  // goes on and the drop takes nothing.
  void ReportingErrors(const std::function<void()>& step);

  TAdvCustomMemo* FMemo;
};

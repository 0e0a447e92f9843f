// The built-in context menu: built anew for each request with the memo's texts and pictures,
// open to changes by OnCustomizeContextMenu; its commands travel in the items' tags.
#include "controls/memo/AdvMemo.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Clipboard.h"

// Turns the screen point into a text line and column, builds the popup from a local table and
// offers it with that position to DoCustomizeContextMenu, then wires click handlers and shows it.
// Clicks on items without a handler of their own come back through ContextMenuClick, which runs
// the command matching the tag or hands the item to DoCustomContextMenuClick. Enabled states are
// computed once, while the menu is built.
void TAdvCustomMemo::ShowContextMenu(TPoint screen) {
  if (HandleAllocated() && !Focused() && CanFocus()) SetFocus();
  TPoint client = ScreenToClient(screen);
  int row = FLineHeight > 0 ? (client.Y - TextArea().Top - 1) / FLineHeight : 0;
  // FTopLine is a line, not a display row, so the offset is added in rows and converted back. With
  // a line height of 16, a click 40 pixels below the area's top gives (40 - 1) / 16 = row 2.
  int line = RowToLine(LineToRow(FTopLine) + std::max(row, 0));
  int column = FCharWidth > 0 ? FLeftCol + (client.X - TextArea().Left) / FCharWidth : 0;
  delete FBuiltInMenu;
  FBuiltInMenu = new TPopupMenu(this);
  FBuiltInMenu->SetImages(FMenuImages.get());
  struct TItem {
    // Null marks a separator.
    const String* Caption;
    char16_t Key;
    intptr_t Tag;
    int Image;
    bool Enabled;
  };
  const bool selected = HasSelection();
  const bool clipboardText = Clipboard()->HasFormat(CF_UNICODETEXT) || Clipboard()->HasFormat(CF_TEXT);
  const TItem items[] = {
      {&FUILanguage->Undo, u'Z', MemoCommand::Undo, 3, CanUndo() && !FReadOnly},
      {&FUILanguage->Redo, u'Y', MemoCommand::Redo, 4, CanRedo() && !FReadOnly},
      {nullptr, 0, 0, -1, true},
      {&FUILanguage->Copy, u'C', MemoCommand::Copy, 1, selected},
      {&FUILanguage->Cut, u'X', MemoCommand::Cut, 0, selected},
      {&FUILanguage->Paste, u'V', MemoCommand::Paste, 2, clipboardText && !FReadOnly},
      {nullptr, 0, 0, -1, true},
      {&FUILanguage->SelectAll, u'A', MemoCommand::SelectAll, -1, true},
  };
  for (const TItem& spec : items) {
    auto* item = new TMenuItem(FBuiltInMenu);
    if (spec.Caption) {
      // The tab only shows the key beside the caption; no shortcut is assigned to the item here.
      item->SetCaption(*spec.Caption + u"\t" + ShortCutToText(static_cast<TShortCut>(scCtrl | spec.Key)));
    } else {
      item->SetCaption(u"-");
    }
    item->SetTag(spec.Tag);
    item->SetImageIndex(spec.Image);
    item->SetEnabled(spec.Enabled);
    FBuiltInMenu->Items()->Add(item);
  }
  // Must come before the wiring, so that items added here get the default handler too.
  DoCustomizeContextMenu(column, line, FBuiltInMenu);
  // Items of any depth without their own handler reach the memo's.
  std::function<void(TMenuItem*)> wire = [&](TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      if (!item->OnClick)
        item->OnClick = [this](TObject* sender) { ContextMenuClick(dynamic_cast<TMenuItem*>(sender)); };
      wire(item);
    }
  };
  wire(FBuiltInMenu->Items());
  FBuiltInMenu->PopupFor(this, screen.X, screen.Y);
}

// The built-in commands travel in the items' tags; other tags belong to the form.
void TAdvCustomMemo::ContextMenuClick(TMenuItem* item) {
  // The dynamic_cast in the click handler yields null for a sender that is not a menu item.
  if (!item) return;
  switch (item->Tag()) {
    case MemoCommand::Copy: CopyToClipboard(); return;
    case MemoCommand::Cut: CutToClipboard(); return;
    case MemoCommand::Paste: PasteFromClipboard(); return;
    case MemoCommand::SelectAll: SelectAll(); return;
    case MemoCommand::Undo: Undo(); return;
    case MemoCommand::Redo: Redo(); return;
    // No built-in item carries this tag; an item added during customizing can use it.
    case MemoCommand::DeleteSelection:
      if (FReadOnly) return;
      RunEdit([](TMemoDocument& doc, const TEditContext& ctx) { return doc.DeleteSelection(ctx); });
      return;
    default:
      DoCustomContextMenuClick(item);
  }
}

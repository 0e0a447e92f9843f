// The string grid's default cell editor: the class library's in-place edit with the grid's rules
// for typed and pasted text by editor type, its Escape, Enter and Tab handling that validates
// through the grid, and the editing-done report when it loses the focus.
//
// The two text rules are pure functions so that other editors (and the fuzzer) share them.
#pragma once

#include <cstdint>

#include "controls/grid/core/Events.h"
#include "controls/grid/base/Types.h"
#include "platform/ui/Grids.h"

class TZozIvozedOrer;

// A selection in an edit: Start is where it begins (the caret when Length is 0).
struct TEditSel {
  int Start = 0;
  int Length = 0;
};

// What the editor does with one typed character.
enum class TCharVerdict : uint8_t { cvPass, cvBeep, cvDrop };

struct TCellCharResult {
  TCharVerdict Verdict = TCharVerdict::cvPass;
  // The character that goes in (upper- or lower-cased for the case types).
  char16_t Char = 0;
  // False when a decimal-number editor turned a separator or a "-" away: no automatic advance
  // follows such a key.
  bool MayAdvance = true;
};

// What the character rule looks at besides the character.
struct TCellCharContext {
  String Text;
  TEditSel Sel;
  bool Ctrl = false;
  String ValidChars;
  // The grid's AllowedCharSet, used by edValidChars when ValidChars is empty.
  const String* AllowedChars = nullptr;
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};

// The rule for one typed character in the default editor of a cell of the given type.
TCellCharResult FilterCellChar(TEditorType type, char16_t ch, const TCellCharContext& context);

// How a paste ended: nothing at all (the length limit), refused by the type (the text stays as
// it was), or taken.
enum class TPasteOutcome : uint8_t { poNothing, poRefused, poTaken };

struct TCellPasteResult {
  TPasteOutcome Outcome = TPasteOutcome::poNothing;
  // The editor's text afterwards and its selection: the caret behind the pasted text, or the
  // pasted text selected where the selection was.
  String Text;
  TEditSel Sel;
};

// The rule for pasting into the default editor: text is the editor's text, sel its selection,
// limit its length limit (0 or less: none). A final line break (CR LF, or a lone LF) that is the
// pasted text's first line break is dropped. Never returns a text over a positive limit, and
// numeric types only take numbers.
TCellPasteResult FilterCellPaste(TEditorType type, const String& text, TEditSel sel,
                                 const String& pasted, int limit, const String& validChars);

// What lookup completion makes of a text: the typed part up to the caret followed by the rest of
// the first item that begins with it (at most 255 units of that rest), the rest selected.
struct TLookupCompletion {
  bool Completed = false;
  String Text;
  TEditSel Sel;
};

// Completes text from items, the typed prefix being the text up to caret. Case is ignored unless
// caseSensitive; an empty prefix completes nothing.
TLookupCompletion CompleteFromLookup(const String& text, int caret, const TStrings& items,
                                     bool caseSensitive);

class TAdvInplaceEdit : public TInplaceEdit {
 public:
  explicit TAdvInplaceEdit(TComponent* owner);

  // Right-aligned text (the window is made with ES_RIGHT); a change remakes the window.
  bool VAlign() const { return FVAlign; }
  void SetVAlign(bool value);
  // Lines wrap at the window's edge; a change remakes the window.
  bool WordWrapping() const { return FWordWrap; }
  void SetWordWrapping(bool value);
  // The longest text the editor takes; 0 or less: no limit.
  int16_t LengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(int16_t value);

  void UpdateContents() override;
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void BoundsChanged() override;
  void Change() override;
  // Up and Down inside a multi-line text move the caret between lines; the rest goes on.
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  // After a key: completion from the grid's lookup list, and the cell growing with its text.
  void KeyUp(WORD& key, TShiftState shift) override;

 private:
  TZozIvozedOrer* AdvGrid() const;
  void ApplyLimit();
  void LoadCellLook();
  // Posts the notice that applies the look once more, when one is due and the window exists.
  void PostEditPropNotice();
  // Message handlers (editing/AdvInplaceEdit_Keys.cpp and here).
  void WMKeyDown(TMessage& message);
  void WMChar(TMessage& message);
  void WMPaste();
  void WMKillFocus(TMessage& message);
  // After the edit's own key-up handling the grid hears of the text and the caret.
  void WMKeyUp(TMessage& message);
  // Left at the start or Right at the end (as the key went down) walks into the next cell with
  // CursorWalkEditor; whether it did. The key becomes 0, or Enter with CursorWalkAlwaysEdit.
  bool WalkOutOfCell(WORD& key, TShiftState shift);
  // Refused by validation: the validated text comes back, selected or with the caret at its end.
  void RestoreAfterRefusal(const String& startText);
  // Stores the text in the cell quietly, then validates it; whether it was accepted.
  bool StoreAndValidate();
  // Shift or Ctrl with Enter under SizeWhileTyping.Height: the row takes the new line's height.
  void GrowRowForNewLine();
  // The grid's lookup list completes the typed text.
  void CompleteTypedText();
  // SizeWhileTyping: the column widens and the wrapped row grows with the text.
  void SizeToText();
  // Types one character that passed the rule through the edit's own handling.
  void PassChar(TMessage& message, char16_t ch);
  // The grid's copy or cut event (sender the editor) lets the edit copy or cut.
  bool ClipboardAllowed(const TGridClipboardEvent& event);

  bool FVAlign = false;
  bool FWordWrap = false;
  int16_t FLengthLimit = 0;
  int FEditCol = -1;
  int FEditRow = -1;
  bool FGotFocus = false;
  // The caret when the last key went down, for the walk at its release.
  int FKeyDownCaret = 0;
  // Validation refused the value at an Enter key: its character is dropped.
  bool FEnterRefused = false;
  // The lead half of a pair waits here for its trail half, so that the pair goes in at once.
  char16_t FPendingLead = 0;
  // Completion follows a typed key; Backspace and Delete switch it off until the next key.
  bool FLookupComplete = true;
  // A cut in progress: its own copy is not asked about again.
  bool FCutting = false;
  // The contents were loaded and the look is to be applied once more.
  bool FEditPropDue = false;
};

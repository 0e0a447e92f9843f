// A script of edits for the memo document: the input's head is loaded through LoadFromStream,
// its tail is a script of operations, four bytes each. The fuzz target runs it, and the unit
// tests replay the inputs that once broke the document; `check` is called after the load (-1)
// and after every operation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/memo/document/AdvMemoDocument.h"
#include "platform/rtl/Streams.h"

namespace memo_test {

// Characters worth typing: letters, blanks, controls, both halves of a pair and a whole pair.
inline const String kScriptChars[] = {u"a", u"я", u" ", u"\t", String(1, u'\0'), u"\r", u"\n",
                                      String(1, char16_t(0xD83D)), String(1, char16_t(0xDE00)), u"\U0001F600", u"-", u"'"};

// Each pair of bytes makes one UTF-16 unit, low byte first, so 41 04 gives U+0441; an odd last
// byte is dropped. Nothing is filtered, so lone surrogates and control characters get through.
inline String ScriptText(const uint8_t* data, size_t size) {
  String text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  return text;
}

// The first two bytes give the head's length, low byte first, cut to what is left: with 10 bytes
// in all and a length of FFFF, the head takes 8 and the script is empty. Under two bytes, `check`
// is not called at all.
template <class Check>
void RunDocumentScript(const uint8_t* data, size_t size, Check check) {
  if (size < 2) return;
  size_t head = std::min<size_t>(size - 2, data[0] | data[1] << 8);
  const uint8_t* body = data + 2;
  TMemoDocument doc;
  TStringStream stream(AnsiString(reinterpret_cast<const char*>(body), head));
  doc.Lines()->LoadFromStream(&stream);
  check(doc, -1);
  TEditContext ctx;
  const uint8_t* script = body + head;
  size_t length = size - 2 - head;
  for (size_t i = 0; i + 4 <= length; i += 4) {
    uint8_t op = script[i], a = script[i + 1], b = script[i + 2], c = script[i + 3];
    int count = doc.Count();
    // The caret may stand outside the text on purpose: y reaches count, one past the last line,
    // and x reaches two columns past the line's end.
    int y = count ? a % (count + 1) : 0;
    int x = b % ((y < count ? doc.LineLength(y) : 0) + 3);
    ctx.State.Caret = {x, y};
    // The same c sets the options, picks the character and feeds the operations' arguments, so
    // these vary together.
    ctx.SmartTabs = c & 1;
    ctx.AutoIndent = c & 2;
    ctx.TrimTrailingSpaces = c & 4;
    ctx.UndoLineByLine = c & 8;
    ctx.AutoExpand = !(c & 16);
    ctx.State.OverwriteMode = c & 32;
    ctx.SelectionMode = smText;
    ctx.State.Collapse();
    const String ch = kScriptChars[c % (sizeof kScriptChars / sizeof *kScriptChars)];
    // Changing the modulus, the case numbers or the character table gives stored inputs another
    // meaning.
    switch (op % 24) {
      case 0: case 1: ctx.State = doc.InsertChar(ctx, ch); break;
      case 2: ctx.State = doc.NewLine(ctx); break;
      case 3: ctx.State = doc.Backspace(ctx); break;
      case 4: ctx.State = doc.DeleteChar(ctx); break;
      case 5: ctx.State = doc.DeleteWordLeft(ctx); break;
      case 6: ctx.State = doc.TabKey(ctx, c & 64, c & 128); break;
      case 7: ctx.State = doc.IndentLines(ctx, a, b, true, static_cast<int8_t>(c) % 9); break;
      case 8: ctx.State = doc.DeleteLine(ctx); break;
      case 9:
        ctx.State.SelEnd = doc.OffsetToPos(c * 7);
        ctx.State = doc.DeleteSelection(ctx);
        break;
      case 10:
        ctx.SelectionMode = smBlock;
        // Up to 8 columns wide and 4 rows down, so the block can be empty or reach below the last
        // line.
        ctx.State.BlockRect = {x, y, x + c % 9, y + c % 5};
        ctx.State = doc.DeleteSelection(ctx);
        break;
      case 11: {
        ctx.SelectionMode = c & 64 ? smBlock : smText;
        ctx.State.SelEnd = doc.OffsetToPos(a * 3);
        size_t n = std::min<size_t>(c % 16, length - i - 4);
        ctx.State = doc.InsertText(ctx, ScriptText(script + i + 4, n));
        // Only whole groups of four are skipped. With n = 7 the text takes 6 bytes and i moves on
        // by 4, so the last 3 of the 7 are read again as the start of the next operation.
        i += n & ~size_t(3);
        break;
      }
      case 12: case 13: ctx.State = doc.Undo(ctx); break;
      case 14: ctx.State = doc.Redo(ctx); break;
      case 15: doc.SetWordWrap(static_cast<TWordWrapStyle>(c % 3), c % 70); break;
      // The column can be negative: x = 0 with c = 0 asks for -2.
      case 16: ctx.State = doc.PlaceCaret(ctx, x + c % 5 - 2, y); break;
      case 17: ctx.State = doc.ToggleOverwrite(ctx); break;
      case 18: ctx.State = doc.CorrectLine(ctx, y, ch + ch); break;
      case 19: if (c % 8 == 0) ctx.State = doc.ClearAll(ctx); break;
      case 20: {
        ctx.State.SelEnd = doc.OffsetToPos(c * 5);
        String sel = doc.SelText(ctx.State, smText);
        // A selection cannot hold more than the whole text, give or take the slack of 2; abort
        // stops a fuzz run and a unit test alike.
        if (static_cast<int>(sel.size()) > doc.TextLength() + 2) std::abort();
        break;
      }
      case 21:
        // These edits go to the lines directly, without ctx, whose caret stays as it was.
        if (c & 1) doc.Lines()->Insert(y % (count + 1), ch + u"x\r\ny");
        else doc.Lines()->Delete(y);
        break;
      case 22: {
        TStringStream saved;
        doc.Lines()->SaveToStream(&saved);
        if (c & 1) {
          // Saving leaves the stream at its end, so it is rewound before loading.
          saved.Seek(0, soBeginning);
          doc.Lines()->LoadFromStream(&saved);
        }
        break;
      }
      default: doc.UndoList().SetLimit(c % 120); break;
    }
    // The number is the place in the script, in groups of four bytes, not a count of operations:
    // it jumps after an InsertText that used up script bytes.
    check(doc, static_cast<int>(i / 4));
  }
}

}  // namespace memo_test

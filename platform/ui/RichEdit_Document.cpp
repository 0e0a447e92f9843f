// TRichDocument: the text, a format a character and a format a paragraph, kept in step.
#include <algorithm>

#include "platform/ui/RichEdit.h"

namespace {

// Line breaks in any of the three usual forms become one paragraph mark.
String NormalizeBreaks(const String& text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\r') {
      out += u'\r';
      // The LF of a CR LF pair is skipped, so the pair gives one mark. An LF followed by a CR is
      // no pair: "a\n\rb" gets two marks.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (ch == u'\n') {
      out += u'\r';
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

// Only marks before the position count, so a mark belongs to the paragraph it closes: in "ab\rcd",
// position 2 (the mark) is in paragraph 0 and position 3 in paragraph 1.
int TRichDocument::ParagraphOf(int position) const {
  position = std::clamp(position, 0, Length());
  // The number of marks before the position: the index of the first mark at or after it.
  int low = 0, high = static_cast<int>(FMarks.size());
  while (low < high) {
    int middle = (low + high) / 2;
    ++FReadSteps;
    if (MarkAt(middle) < position)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

int TRichDocument::ParagraphStart(int paragraph) const {
  if (paragraph <= 0) return 0;
  // The last paragraph's index equals FMarks.size(), so only a larger one is past the end.
  if (paragraph > static_cast<int>(FMarks.size())) return Length();
  return MarkAt(paragraph - 1) + 1;
}

int TRichDocument::ParagraphEnd(int paragraph) const {
  paragraph = std::max(paragraph, 0);
  return paragraph < static_cast<int>(FMarks.size()) ? MarkAt(paragraph) : Length();
}

// Makes the pending shift start at the mark index given, carrying it out over the marks between,
// or, when fewer marks lie after the pending ones' start, over those to the end.
void TRichDocument::MoveStep(int index) {
  // MarkAt must return the same value for every mark before and after this call; only the split
  // between stored value and pending shift may change.
  const int count = static_cast<int>(FMarks.size());
  if (FStepBy == 0 || FStepFrom >= count) {
    // There is no shift, or no mark left to carry it. It is zeroed so that marks added later do
    // not pick it up.
    FStepFrom = index;
    FStepBy = 0;
    return;
  }
  if (index >= FStepFrom) {
    // Moving forward, the marks passed leave the pending range, so the shift goes into their
    // stored values.
    for (int i = FStepFrom; i < index; ++i) FMarks[static_cast<size_t>(i)] += FStepBy;
    FReadSteps += index - FStepFrom;
    FStepFrom = index;
  } else if (FStepFrom - index <= count - FStepFrom) {
    // Moving back, these marks enter the range where MarkAt adds the shift, so it is taken off
    // their stored values first.
    for (int i = index; i < FStepFrom; ++i) FMarks[static_cast<size_t>(i)] -= FStepBy;
    FReadSteps += FStepFrom - index;
    FStepFrom = index;
  } else {
    // Settling the tail costs less here: with 10 marks, the step at 8 and index 1, it touches 2
    // marks instead of 7.
    for (int i = FStepFrom; i < count; ++i) FMarks[static_cast<size_t>(i)] += FStepBy;
    FReadSteps += count - FStepFrom;
    FStepFrom = index;
    FStepBy = 0;
  }
}

String TRichDocument::ParagraphText(int paragraph) const {
  // The closing mark is left out. Past the last paragraph, start and end are both the text's
  // length, which gives an empty string.
  int start = ParagraphStart(paragraph);
  return FText.substr(static_cast<size_t>(start), static_cast<size_t>(ParagraphEnd(paragraph) - start));
}

// The position at the end of the text gets the last character's format. The result refers into
// FFormats, so it must not be held across an edit that may add a format.
const TRichCharFormat& TRichDocument::CharFormat(int position) const {
  if (FCharFormats.empty()) return FFormats.front();
  position = std::clamp(position, 0, Length() - 1);
  return FFormats[static_cast<size_t>(FCharFormats[static_cast<size_t>(position)])];
}

int TRichDocument::FormatIndex(const TRichCharFormat& format) {
  // Equal formats share one entry and new ones are appended, so indices already in FCharFormats
  // stay valid.
  auto it = std::find(FFormats.begin(), FFormats.end(), format);
  if (it != FFormats.end()) return static_cast<int>(it - FFormats.begin());
  FFormats.push_back(format);
  return static_cast<int>(FFormats.size()) - 1;
}

void TRichDocument::Clear() {
  FText.clear();
  FMarks.clear();
  FStepFrom = FStepBy = 0;
  FCharFormats.clear();
  // One entry stays in each list: CharFormat reads the first format when there is no text, and
  // FParas holds one entry more than there are marks.
  FFormats.assign(1, TRichCharFormat());
  FParas.assign(1, TRichParaFormat());
}

void TRichDocument::Insert(int position, const String& text, const TRichCharFormat& format) {
  String clean = NormalizeBreaks(text);
  if (clean.empty()) return;
  position = std::clamp(position, 0, Length());
  FReadSteps += static_cast<int64_t>(clean.size());
  const int paragraph = ParagraphOf(position);
  const int index = FormatIndex(format);
  FText.insert(static_cast<size_t>(position), clean);
  FCharFormats.insert(FCharFormats.begin() + position, clean.size(), index);
  // Marks from this index on lie at or after the position, so they are the ones the new text
  // pushes along; raising FStepBy moves them all at once.
  MoveStep(paragraph);
  FStepBy += static_cast<int>(clean.size());
  std::vector<int> added;  // stored, as every mark from the step on, without the pending shift
  // Inserting "x\ry" at 4 in "ab\rcd" makes FStepBy 3, so the new mark is stored as 4 + 1 - 3 = 2
  // and MarkAt gives 5.
  for (size_t i = 0; i < clean.size(); ++i)
    if (clean[i] == u'\r') added.push_back(position + static_cast<int>(i) - FStepBy);
  FMarks.insert(FMarks.begin() + paragraph, added.begin(), added.end());
  TRichParaFormat split = FParas[static_cast<size_t>(paragraph)];
  FParas.insert(FParas.begin() + paragraph + 1, added.size(), split);
}

void TRichDocument::Delete(int position, int count) {
  position = std::clamp(position, 0, Length());
  count = std::clamp(count, 0, Length() - position);
  if (count == 0) return;
  FReadSteps += count;
  const int paragraph = ParagraphOf(position);
  // Counts the marks inside the deleted range. This has to come before the erase, because
  // ParagraphOf clamps to the current length.
  const int marks = ParagraphOf(position + count) - paragraph;
  FText.erase(static_cast<size_t>(position), static_cast<size_t>(count));
  FCharFormats.erase(FCharFormats.begin() + position, FCharFormats.begin() + position + count);
  // Deleting 3 characters at 1 from "ab\rcd\ref" drops the mark at 2; the one at 5 moves into its
  // index and reads 5 - 3 = 2.
  MoveStep(paragraph);
  FMarks.erase(FMarks.begin() + paragraph, FMarks.begin() + paragraph + marks);
  FStepBy -= count;
  FParas.erase(FParas.begin() + paragraph + 1, FParas.begin() + paragraph + 1 + marks);
}

void TRichDocument::ChangeCharFormat(int start, int count,
                                     const std::function<void(TRichCharFormat&)>& change) {
  start = std::clamp(start, 0, Length());
  int end = std::clamp(start + count, start, Length());
  for (int i = start; i < end; ++i) {
    // The change is made on a copy, since other characters may share the entry; FormatIndex then
    // finds or adds the result.
    TRichCharFormat format = FFormats[static_cast<size_t>(FCharFormats[static_cast<size_t>(i)])];
    change(format);
    FCharFormats[static_cast<size_t>(i)] = FormatIndex(format);
  }
}

void TRichDocument::ChangeParaFormat(int start, int count,
                                     const std::function<void(TRichParaFormat&)>& change) {
  int first = ParagraphOf(start);
  // A count of zero or less still changes the paragraph that holds start.
  int last = ParagraphOf(start + std::max(count, 0));
  for (int p = first; p <= last && p < ParagraphCount(); ++p) change(FParas[static_cast<size_t>(p)]);
}

void TRichDocument::SetParaFormat(int paragraph, const TRichParaFormat& format) {
  if (paragraph >= 0 && paragraph < ParagraphCount()) FParas[static_cast<size_t>(paragraph)] = format;
}

String TRichDocument::PlainText() const {
  String out;
  // Each mark grows by one character, and FParas has one entry more than there are marks, so this
  // is enough room.
  out.reserve(FText.size() + FParas.size());
  for (char16_t ch : FText) {
    if (ch == u'\r')
      out += u"\r\n";
    else
      out += ch;
  }
  return out;
}

TRichDocument TRichDocument::FromPlainText(const String& text, const TRichCharFormat& format) {
  TRichDocument document;
  // Replacing the first entry before inserting lets CharFormat return this format even when the
  // text is empty.
  document.FFormats.front() = format;
  document.Insert(0, text, format);
  return document;
}

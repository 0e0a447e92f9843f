// Filling the string grid from outside data: CSV files (also dropped ones), the grid's own
// line-oriented text format (which AssignCells goes through), and the workbook import, which
// reads the .xlsx file itself (exchange/Workbook.h). Lines are parsed by index: a line of any length
// is read once, and a CSV file is decoded a line at a time, each field copied only into its cell. A
// CSV record is one line unless a quoted field on it holds line breaks, as a spreadsheet writes a
// cell of several lines: the record then runs on to the line where that field closes.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "controls/grid/core/AdvGrid.h"
#include "controls/grid/core/Check.h"
#include "controls/grid/exchange/Workbook.h"
#include "controls/common/AdvUtil.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/UnicodeText.h"
#include "platform/ui/Screen.h"

namespace {

constexpr char16_t kDelimiterCandidates[] = u",;#\t|@*-+&";
// The text format's counts are kept to what a grid holds in memory.
constexpr int64_t kTextFormatMaxCells = 4'000'000;
constexpr int kTextFormatMaxSize = 32767;

// Each candidate's occurrences in a line, all and unpaired (not part of a doubled run: every
// run of odd length, and a run that ends the line), counted in one pass.
struct TDelimiterCounts {
  int All[std::size(kDelimiterCandidates) - 1] = {};
  int Unpaired[std::size(kDelimiterCandidates) - 1] = {};
};

TDelimiterCounts ImportCountCandidates(std::u16string_view line) {
  TDelimiterCounts counts;
  // The candidate's index for each ASCII character, 0 for none.
  static constexpr auto kIndex = [] {
    std::array<uint8_t, 128> index{};
    for (size_t k = 0; kDelimiterCandidates[k]; ++k) index[kDelimiterCandidates[k]] = static_cast<uint8_t>(k + 1);
    return index;
  }();
  const char16_t* text = line.data();
  const size_t size = line.size();
  for (size_t i = 0; i < size;) {
    const char16_t c = text[i];
    if (c >= 128 || kIndex[c] == 0) {
      ++i;
      continue;
    }
    const size_t k = kIndex[c] - 1u;
    size_t j = i;
    while (j < size && text[j] == c) ++j;
    counts.All[k] += static_cast<int>(j - i);
    if (j == size || (j - i) % 2 == 1) ++counts.Unpaired[k];
    i = j;
  }
  return counts;
}

char16_t ImportDetectDelimiter(std::u16string_view first, std::u16string_view second) {
  const TDelimiterCounts a = ImportCountCandidates(first), b = ImportCountCandidates(second);
  constexpr size_t n = std::size(kDelimiterCandidates) - 1;
  int best = 0;
  size_t found = n;
  // Equal unpaired counts in both lines, then equal plain counts: the largest, earlier on a tie.
  for (size_t k = 0; k < n; ++k)
    if (a.Unpaired[k] == b.Unpaired[k] && a.Unpaired[k] > best) found = k, best = a.Unpaired[k];
  if (found == n)
    for (size_t k = 0; k < n; ++k)
      if (a.All[k] == b.All[k] && a.All[k] > best) found = k, best = a.All[k];
  // Else the candidate that occurs most in either line.
  if (found == n)
    for (size_t k = 0; k < n; ++k)
      if (a.All[k] > best || b.All[k] > best) found = k, best = std::max(a.All[k], b.All[k]);
  return found == n ? 0 : kDelimiterCandidates[found];
}

// The closing quote of a quoted field that opens at quote: the first quote not doubled, or a
// run that ends the text; npos when there is none. doubled tells whether a doubled quote came
// before it, so a field without one is taken as it stands, not scanned again.
size_t ImportClosingQuote(std::u16string_view s, size_t quote, bool& doubled) {
  doubled = false;
  for (size_t i = s.find(u'"', quote + 1); i != String::npos; i = s.find(u'"', i)) {
    size_t j = i;
    while (j < s.size() && s[j] == u'"') ++j;
    if ((j - i) % 2 == 1 || j == s.size()) {
      doubled = doubled || j - i > 1;
      return j - 1;
    }
    doubled = true;
    i = j;
  }
  return String::npos;
}

size_t ImportSkipSpaces(std::u16string_view s, size_t pos) {
  while (s.size() - pos >= 2 && s[pos] == u' ') ++pos;
  return pos;
}

// The text between two positions with each doubled quote made one. Without a doubled quote it
// is the line's own text; else it is copied a stretch at a time into scratch, whose capacity is
// kept. The search ends at to: a line of many fields is not scanned to its end for each.
std::u16string_view ImportCollapse(std::u16string_view s, size_t from, size_t to, bool doubled, String& scratch) {
  if (!doubled) return s.substr(from, to - from);
  scratch.clear();
  const std::u16string_view part = s.substr(0, to);
  while (from < to) {
    const size_t quote = std::min(part.find(u"\"\"", from), to);
    const size_t stop = quote < to && quote + 1 < to ? quote + 1 : to;
    scratch.append(part.substr(from, stop - from));
    from = stop == to ? to : quote + 2;
  }
  return scratch;
}

// Where the line that starts at from ends; next becomes the start of the following one. A line
// runs to a CR, an LF or a CR LF, as a string list splits text.
template <typename Char>
size_t ImportLineEnd(std::basic_string_view<Char> text, size_t from, size_t& next) {
  size_t end = from;
  while (end < text.size() && text[end] != Char('\r') && text[end] != Char('\n')) ++end;
  next = end;
  if (next < text.size() && text[next++] == Char('\r') && next < text.size() && text[next] == Char('\n')) ++next;
  return end;
}

// Whether the quoted field that opens at quote is still open where the line ends: no closing
// quote at all, or only a doubled one ending the line (close, from ImportClosingQuote), which in a
// field of several lines is a quote of the text before the break.
bool ImportOpenAtLineEnd(std::u16string_view line, size_t quote, size_t close) {
  if (close == String::npos) return true;
  if (close + 1 != line.size()) return false;
  size_t run = close;
  while (run > quote + 1 && line[run - 1] == u'"') --run;
  return (close + 1 - run) % 2 == 0;
}

// Where a quoted field left open at the end of a line closes, searched from the next line's
// start: at the first run of quotes of odd length, when a delimiter, a line break or the end
// follows it. after is the position past that run; stop is where the search stopped (the run,
// or the end), whatever it found. Any other quote is a stray one, and the lines stay apart.
template <typename Char>
bool ImportFindClose(std::basic_string_view<Char> text, size_t from, std::basic_string_view<Char> delimiter,
                     size_t& after, size_t& stop) {
  for (size_t i = text.find(Char('"'), from); i != String::npos; i = text.find(Char('"'), i)) {
    size_t j = i;
    while (j < text.size() && text[j] == Char('"')) ++j;
    if ((j - i) % 2 == 1) {
      stop = i;
      after = j;
      return j == text.size() || text[j] == Char('\r') || text[j] == Char('\n') ||
             (!delimiter.empty() && text.substr(j).starts_with(delimiter));
    }
    i = j;
  }
  stop = text.size();
  return false;
}

// A field's line breaks as the grid keeps them in a cell: CR LF, whether the file wrote CR LF,
// LF or CR.
String ImportCellLineBreaks(std::u16string_view text) {
  String out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') {
      out += text[i];
      continue;
    }
    out += u"\r\n";
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  }
  return out;
}

// The lines of the rest of a stream, each decoded once when it is read: UTF-8 one line at a time
// into a buffer that is reused, or the whole text at once for the OEM code page (a character a
// byte) and for UTF-16 text, which a spreadsheet writes with its byte order mark as the string
// list reads it. A memory stream is read where it lies; another stream is read once into a buffer.
class TImportLines {
 public:
  TImportLines(TStream* stream, bool oem) {
    const int64_t size = std::max<int64_t>(stream->Size() - stream->Position(), 0);
    if (auto* memory = dynamic_cast<TCustomMemoryStream*>(stream); memory && size > 0) {
      FBytes = std::string_view(static_cast<const char*>(memory->Memory()) + memory->Position(), static_cast<size_t>(size));
      memory->SetPosition(memory->Position() + size);
    } else if (size > 0) {
      FRead.resize(static_cast<size_t>(size));
      stream->ReadBuffer(FRead.data(), static_cast<int32_t>(size));
      FBytes = FRead;
    }
    const bool littleEndian = !oem && FBytes.starts_with("\xFF\xFE");
    const bool bigEndian = !oem && FBytes.starts_with("\xFE\xFF");
    FWhole = oem || littleEndian || bigEndian;
    if (oem) {
      FText.resize(FBytes.size());
      for (size_t i = 0; i < FBytes.size(); ++i) FText[i] = static_cast<unsigned char>(FBytes[i]);
      FText = AdvUtil::OemToAnsiText(FText);
    } else if (littleEndian || bigEndian) {
      // An odd byte at the end is no character and is dropped.
      FText.resize((FBytes.size() - 2) / 2);
      for (size_t i = 0; i < FText.size(); ++i) {
        const auto first = static_cast<unsigned char>(FBytes[2 + 2 * i]);
        const auto second = static_cast<unsigned char>(FBytes[3 + 2 * i]);
        FText[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
      }
    } else if (FBytes.starts_with("\xEF\xBB\xBF")) {
      FBytes.remove_prefix(3);
    }
  }
  bool Empty() const { return FWhole ? FText.empty() : FBytes.empty(); }
  // Whether the last line read may hold a vertical tab (a stored line break); always for text
  // decoded whole.
  bool MayHoldVerticalTab() const { return FWhole || FVerticalTab; }
  // The quotes in the line read last: only a line that holds one may open a field of several
  // lines, and in a well-formed file only one that holds an odd number does.
  size_t Quotes() const { return FQuotes; }
  // Whether the record read last runs over several lines.
  bool SeveralLines() const { return FSeveralLines; }
  // The lines read so far, each line of a record counted.
  int LinesRead() const { return FLinesRead; }
  int Count() const { return FWhole ? CountIn(std::u16string_view(FText)) : CountIn(FBytes); }
  void Rewind() {
    FPos = 0, FNextCR = FNextLF = std::string_view::npos;
    FLinesRead = 0;
    FSearchedTo = std::string_view::npos;
  }
  // The next line, valid until the next call; false after the last.
  bool Next(std::u16string_view& line) {
    size_t next = 0;
    if (FWhole) {
      if (FPos >= FText.size()) return false;
      const std::u16string_view text(FText);
      FRecordEnd = ImportLineEnd(text, FPos, next);
      line = text.substr(FPos, FRecordEnd - FPos);
      FQuotes = static_cast<size_t>(std::count(line.begin(), line.end(), u'"'));
    } else {
      if (FPos >= FBytes.size()) return false;
      FRecordEnd = ByteLineEnd(FPos, next);
      const std::string_view bytes = FBytes.substr(FPos, FRecordEnd - FPos);
      // A vertical tab is one byte in UTF-8 too: looked for once a line in the bytes, not once a
      // field in the decoded text; so is a quote.
      FVerticalTab = bytes.find('\x0B') != std::string_view::npos;
      FQuotes = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '"'));
      UTF8ToStringInto(bytes, FLine);
      line = FLine;
    }
    FRecordStart = FPos;
    FPos = next;
    FSeveralLines = false;
    ++FLinesRead;
    return true;
  }
  // The record read last (line) runs on, its line breaks kept, to the end of the line where a
  // quoted field left open at its end closes (ImportFindClose); false, with nothing read, when no
  // such closing quote follows. A search is not made again over text one before it searched in
  // vain: from any later line it would stop at the same quote, so the reading stays linear.
  bool Continue(char16_t delimiter, std::u16string_view& line) {
    if (FSearchedTo != std::string_view::npos && FPos <= FSearchedTo) return false;
    size_t after = 0, stop = 0, end = 0, next = 0;
    bool found;
    if (FWhole) {
      const std::u16string_view text(FText);
      const char16_t mark[] = {delimiter, 0};
      found = ImportFindClose(text, FPos, std::u16string_view(mark, delimiter ? 1 : 0), after, stop);
      if (found) end = ImportLineEnd(text, after, next);
    } else {
      const AnsiString mark = delimiter ? UTF8Encode(std::u16string_view(&delimiter, 1)) : AnsiString();
      found = ImportFindClose(FBytes, FPos, std::string_view(mark), after, stop);
      if (found) end = ByteLineEnd(after, next);
    }
    if (!found) {
      FSearchedTo = stop;
      return false;
    }
    for (size_t at = FPos, following = 0; at < next; at = following, ++FLinesRead) {
      if (FWhole)
        ImportLineEnd(std::u16string_view(FText), at, following);
      else
        ImportLineEnd(FBytes, at, following);
    }
    if (FWhole) {
      line = std::u16string_view(FText).substr(FRecordStart, end - FRecordStart);
    } else {
      const std::string_view bytes = FBytes.substr(FRecordEnd, end - FRecordEnd);
      FVerticalTab = FVerticalTab || bytes.find('\x0B') != std::string_view::npos;
      UTF8ToStringInto(bytes, FMore);
      FLine += FMore;
      line = FLine;
    }
    FRecordEnd = end;
    FPos = next;
    FSeveralLines = true;
    return true;
  }

 private:
  // ImportLineEnd over the bytes, each break found by memchr: the next CR and the next LF are
  // kept, and each is searched again only once passed, so the text is scanned once for each.
  size_t ByteLineEnd(size_t from, size_t& next) {
    const auto seek = [this, from](size_t& at, char c) {
      if (at != std::string_view::npos && at >= from) return;
      const void* found = std::memchr(FBytes.data() + from, c, FBytes.size() - from);
      at = found ? static_cast<size_t>(static_cast<const char*>(found) - FBytes.data()) : FBytes.size();
    };
    seek(FNextCR, '\r');
    seek(FNextLF, '\n');
    const size_t end = std::min(FNextCR, FNextLF);
    next = end;
    if (next < FBytes.size() && FBytes[next++] == '\r' && next < FBytes.size() && FBytes[next] == '\n') ++next;
    return end;
  }

  template <typename Char>
  static int CountIn(std::basic_string_view<Char> text) {
    int count = 0;
    for (size_t pos = 0, next = 0; pos < text.size(); pos = next, ++count) ImportLineEnd(text, pos, next);
    return count;
  }

  bool FWhole = false;  // FText holds the whole text
  AnsiString FRead;
  std::string_view FBytes;
  String FText;
  String FLine, FMore;
  size_t FPos = 0;
  size_t FRecordStart = 0, FRecordEnd = 0;  // the record read last, in FText or FBytes
  size_t FNextCR = std::string_view::npos, FNextLF = std::string_view::npos;
  size_t FSearchedTo = std::string_view::npos;  // where the last vain search for a closing quote stopped
  int FLinesRead = 0;
  bool FVerticalTab = true;
  size_t FQuotes = 0;
  bool FSeveralLines = false;
};

bool ImportIsRegularFile(const String& name) {
  struct stat info {};
  const AnsiString path = StringToAnsi(name);
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

[[noreturn]] void ImportBadNumber(const String& s, size_t from, size_t to) {
  throw EConvertError(Format(u"'%s' is not a valid integer value", {s.substr(from, to - from)}));
}

// The text format's numbers: digits only, within a limit; anything else is the conversion error.
int ImportTextNumber(const String& s, size_t from, size_t to, int64_t limit) {
  int64_t value = 0;
  bool digits = from < to;
  for (size_t i = from; i < to && digits; ++i) {
    digits = s[i] >= u'0' && s[i] <= u'9';
    value = value * 10 + (s[i] - u'0');
    if (value > limit) digits = false;
  }
  if (!digits) ImportBadNumber(s, from, to);
  return static_cast<int>(value);
}

// The sheet of a workbook file, read whole; every failure as the grid's error.
AdvGridWorkbook::TSheet ImportReadWorkbook(const String& fileName, const String& sheetName) {
  if (!ImportIsRegularFile(fileName))
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {fileName, String(u"Not a regular file")}));
  const AdvGridWorkbook::TLimits limits;
  std::vector<uint8_t> bytes;
  {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    if (static_cast<uint64_t>(stream.Size()) > limits.TotalBytes)
      throw EAdvGridError(u"The workbook cannot be read: the file is larger than " +
                          IntToStr(static_cast<int64_t>(limits.TotalBytes)) + u" bytes");
    bytes.resize(static_cast<size_t>(stream.Size()));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  try {
    return AdvGridWorkbook::ReadSheet(bytes.data(), bytes.size(), {sheetName, -1}, limits);
  } catch (const EWorkbookError& e) {
    throw EAdvGridError(e.Message());
  }
}

// The texts of the grid's last `count` rows (the footer rows), kept while the records above them
// are loaded, and put back into the last rows afterwards.
std::vector<std::vector<String>> FooterTexts(TZozIvozedOrer& grid, int count) {
  std::vector<std::vector<String>> footer;
  for (int r = std::max(grid.RowCount() - count, 0); r < grid.RowCount(); ++r) {
    footer.emplace_back();
    for (int c = 0; c < grid.AllColCount(); ++c) footer.back().push_back(grid.GetGridCell(c, r));
  }
  return footer;
}

void PutFooterTexts(TZozIvozedOrer& grid, const std::vector<std::vector<String>>& footer) {
  const int first = grid.RowCount() - static_cast<int>(footer.size());
  for (size_t f = 0; f < footer.size(); ++f)
    for (int c = 0; c < static_cast<int>(footer[f].size()) && c < grid.AllColCount(); ++c)
      grid.SetGridCell(c, first + static_cast<int>(f), footer[f][static_cast<size_t>(c)]);
}

}  // namespace

// --- CSV ------------------------------------------------------------------------------------------

void TZozIvozedOrer::ImportCSV(const String& fileName, int rowLimit) { ImportCSVFile(fileName, false, rowLimit); }

void TZozIvozedOrer::ImportCSVFile(const String& fileName, bool append, int rowLimit) {
  // A device or a pipe would be read without end.
  if (!ImportIsRegularFile(fileName))
    throw EFOpenError(Format(u"Cannot open file \"%s\". %s", {fileName, String(u"Not a regular file")}));
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  if (stream.Size() > 0) ImportCSVStream(&stream, append, rowLimit);
}

void TZozIvozedOrer::ImportCSVStream(TStream* stream, bool append, int rowLimit) {
  TGridCheckScope check(this, "ImportCSVStream");
  const int startCol = GetSaveStartCol();
  int row = append ? RowCount() : GetSaveStartRow();

  TImportLines lines(stream, OemConvert());
  if (lines.Empty()) throw EAdvGridError(u"File is empty");

  // The rows kept below the records: the fixed footers; appending, the footer rows of every
  // kind, which stay last with their texts while the records go in above them.
  const int tail = append ? FooterRowsAtBottom() : FFixedFooters;
  std::vector<std::vector<String>> footer;
  if (append && tail > 0) {
    footer = FooterTexts(*this, tail);
    ClearRows(RowCount() - tail, tail);
    row -= tail;
  }

  std::u16string_view line;
  char16_t delimiter = Delimiter;
  if (delimiter == 0) {
    lines.Next(line);
    const String first(line);
    delimiter = ImportDetectDelimiter(first, lines.Next(line) ? line : std::u16string_view());
    lines.Rewind();
  }
  int counted = 0;
  if (OnFileProgress) {
    counted = lines.Count() - (ImportFirstLine ? 0 : 1);
    SetRowCount(counted + row + tail);
  }
  const int hidden = ImportHiddenColumns ? FHiddenColCount : 0;
  // A field is stored from the line where it stands; only one with doubled quotes or stored line
  // breaks is rewritten first, into a buffer that is reused. Without a load hook the row's cells
  // are taken out for the line and filled in place: no lookup and no copy a field.
  String field, decoded;
  const bool direct = !OnLoadCell;
  TRowCells cells;
  bool holding = false;  // whether the row's cells are out in cells
  const auto takeRow = [&] {
    if (!direct) return;
    cells = FRecords.TakeCells(TDisplRow(row));
    holding = true;
  };
  const auto putRow = [&] {
    if (!holding) return;
    holding = false;
    FRecords.PutCells(TDisplRow(row), std::move(cells));
    cells.clear();
  };
  const auto storeField = [&](int col, std::u16string_view text) {
    if (lines.SeveralLines() && text.find_first_of(u"\r\n") != std::u16string_view::npos) {
      decoded = ImportCellLineBreaks(text);
      text = decoded;
    }
    if (TildeLineBreaks) {
      decoded = AdvUtil::DecodeTildeLineBreaks(String(text));
      text = decoded;
    } else if (lines.MayHoldVerticalTab() && text.find(u'\x0B') != String::npos) {
      decoded = AdvUtil::RestoreLineBreaks(String(text));
      text = decoded;
    }
    if (col + 1 > ColCount() + hidden) {
      // The grid grows with the row in place.
      putRow();
      SetColCount(col + 1 - hidden);
      takeRow();
    }
    if (!direct) {
      if (text.data() != field.data()) field.assign(text);
      return LoadCell(col, row, field);
    }
    const auto at = static_cast<size_t>(col);
    if (at >= cells.size()) {
      // As a single store: an empty text where nothing is stored stores nothing.
      if (text.empty()) return;
      if (cells.empty()) cells.reserve(std::max(static_cast<size_t>(ColCount() + hidden), at + 1));
      cells.resize(at + 1);
    }
    cells[at].Text.assign(text);
  };

  // The fields of the line from startCol on, each handed to emit(column, text); a count needs no
  // text, so quoted fields are not rewritten for it. A quoted field still open at the line's end
  // makes the line the whole record, when that field closes on a later line.
  const auto parseLine = [&](std::u16string_view& line, bool texts, auto&& emit) {
    const auto collapse = [&](size_t from, size_t to, bool doubled) {
      return texts ? ImportCollapse(line, from, to, doubled, field) : std::u16string_view();
    };
    const auto closingQuote = [&](size_t quote, bool& doubled) {
      const size_t close = ImportClosingQuote(line, quote, doubled);
      if (!ImportOpenAtLineEnd(line, quote, close) || !lines.Continue(delimiter, line)) return close;
      return ImportClosingQuote(line, quote, doubled);
    };
    int col = startCol;
    size_t pos = 0;
    bool ended = false, doubled = false;
    while (delimiter) {
      const size_t start = ImportSkipSpaces(line, pos);
      if (start < line.size() && line[start] == u'"') {
        const size_t close = closingQuote(start, doubled);
        if (close != String::npos) {
          // A closed quote is its field whether or not a delimiter follows: the delimiters
          // inside it are never looked for.
          emit(col++, collapse(start + 1, close, doubled));
          // Text after the closing quote is dropped up to the next delimiter.
          const size_t after = line.find(delimiter, close + 1);
          if (after == String::npos) {
            ended = true;
            break;
          }
          pos = after + 1;
          continue;
        }
      }
      const size_t next = line.find(delimiter, pos);
      if (next == String::npos) break;
      // A quote that is never closed makes an empty field, and the line goes on after the next
      // delimiter.
      const bool unclosed = start < line.size() && line[start] == u'"';
      emit(col++, unclosed ? std::u16string_view() : line.substr(start, next - start));
      pos = next + 1;
    }
    if (!ended && pos < line.size()) {
      size_t start = ImportSkipSpaces(line, pos);
      size_t end = line.size();
      // Without a closing quote the rest is taken as it stands, doubled quotes made one.
      doubled = true;
      if (line[start] == u'"') {
        // Without a delimiter the line is one field, which may run on over several lines.
        if (!delimiter) {
          closingQuote(start, doubled);
          end = line.size();
        }
        ++start;
        const size_t close = start < end ? ImportClosingQuote(line, start - 1, doubled) : String::npos;
        if (close != String::npos)
          end = close;
        else
          doubled = true;
      }
      emit(col, collapse(start, std::max(start, end), doubled));
    }
  };

  // The first record is skipped whole, however many lines it takes.
  if (!ImportFirstLine && lines.Next(line) && lines.Quotes() > 0) parseLine(line, false, [](int, std::u16string_view) {});
  // Progress is the lines read after the first one skipped, so it ends at 100 whatever lines
  // the records take.
  const int skipped = ImportFirstLine ? 0 : 1;
  int taken = 0, lastPercent = -1;
  while ((rowLimit <= 0 || taken < rowLimit) && lines.Next(line)) {
    if (row >= RowCount() - tail) SetRowCount(row + 1000);
    // A line that may reach past the grid, or run on to later lines, is counted first and the
    // grid grown once for its record: growing it a column at a time costs the width of the grid
    // for every new field. (A malformed line that runs on with an even number of quotes is
    // still read whole, by the parse that stores it, its new columns added one at a time.)
    const auto delimiters = delimiter ? std::count(line.begin(), line.end(), delimiter) : 0;
    if (lines.Quotes() % 2 == 1 || startCol + 1 + delimiters > ColCount() + hidden) {
      int last = -1;
      parseLine(line, false, [&](int col, std::u16string_view) { last = col; });
      if (last + 1 > ColCount() + hidden) SetColCount(last + 1 - hidden);
    }
    takeRow();
    try {
      parseLine(line, true, storeField);
    } catch (...) {
      putRow();
      throw;
    }
    putRow();
    ++row;
    ++taken;
    if (OnFileProgress && counted > 0) {
      const int percent = static_cast<int>(std::lround(100.0 * (lines.LinesRead() - skipped) / counted));
      if (percent != lastPercent) {
        lastPercent = percent;
        OnFileProgress(this, static_cast<int16_t>(percent));
      }
    }
  }
  SetRowCount(std::max(1, row + tail));
  PutFooterTexts(*this, footer);
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

// --- The text format ------------------------------------------------------------------------------

void TZozIvozedOrer::SaveCellsToTextStream(TStream* stream) {
  String text = IntToStr(GetSaveColCount()) + u"," + IntToStr(GetSaveRowCount()) + u"\r\n";
  for (int i = 0; i < ColCount(); ++i) text += u"cw " + IntToStr(i) + u"," + IntToStr(ColWidths(i)) + u"\r\n";
  const int startCol = GetSaveStartCol(), startRow = GetSaveStartRow();
  DoRowAccess(0, startRow);
  for (int r = startRow; r <= GetSaveEndRow(); ++r) {
    DoRowAccess(5, r);
    for (int c = startCol; c <= GetSaveEndCol(); ++c) {
      String value;
      SaveCell(c, r, value);
      if (value.empty()) continue;
      text += IntToStr(c - startCol) + u"," + IntToStr(r - startRow) + u"," + AdvUtil::EncodeCellLineBreaks(value) + u"\r\n";
    }
  }
  DoRowAccess(2, -1);
  const AnsiString bytes = StringToAnsi(text);
  stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TZozIvozedOrer::LoadCellsFromTextStream(TStream* stream) {
  const int64_t size = std::max<int64_t>(stream->Size() - stream->Position(), 0);
  const int64_t origin = stream->Position();
  AnsiString bytes(static_cast<size_t>(size), '\0');
  if (size > 0) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(size));
  const String text = UTF8ToString(bytes);
  // A line runs to a carriage return; the character after it (the line feed) is skipped.
  size_t pos = 0;
  const auto nextLine = [&](size_t& start, size_t& end) {
    if (pos >= text.size()) return false;
    start = pos;
    end = text.find(u'\r', pos);
    if (end == String::npos) end = text.size();
    pos = std::min(text.size(), end + 2);
    return true;
  };
  size_t start = 0, end = 0;
  if (!nextLine(start, end) || start == end) return;
  const int startCol = GetSaveStartCol(), startRow = GetSaveStartRow();
  const size_t comma = text.find(u',', start);
  if (comma == String::npos || comma >= end) ImportBadNumber(text, start, end);
  const int cols = ImportTextNumber(text, start, comma, INT32_MAX);
  const int rows = ImportTextNumber(text, comma + 1, end, INT32_MAX);
  const int64_t allCols = int64_t{cols} + startCol, allRows = int64_t{rows} + startRow;
  if (allCols < 1 || allRows < 1 || allCols * allRows > kTextFormatMaxCells)
    throw EConvertError(u"The text format's size is beyond the grid's limits");
  SetColCount(static_cast<int>(allCols));
  SetRowCount(static_cast<int>(allRows));
  while (nextLine(start, end)) {
    if (text.compare(start, 2, u"cw") == 0) {
      const size_t from = std::min(start + 3, end);
      const size_t c = text.find(u',', from);
      if (c == String::npos || c >= end) ImportBadNumber(text, from, end);
      const int index = ImportTextNumber(text, from, c, ColCount() - 1);
      SetColWidths(index, ImportTextNumber(text, c + 1, end, kTextFormatMaxSize));
      continue;
    }
    const size_t c1 = text.find(u',', start);
    const size_t c2 = c1 == String::npos ? String::npos : text.find(u',', c1 + 1);
    if (c1 == String::npos || c1 >= end || c1 == start || c2 == String::npos || c2 >= end || c2 == c1 + 1) {
      // Not a cell line: the stream is left at it.
      stream->SetPosition(origin + static_cast<int64_t>(StringToAnsi(text.substr(0, start)).size()));
      return;
    }
    const int col = ImportTextNumber(text, start, c1, INT32_MAX);
    const int row = ImportTextNumber(text, c1 + 1, c2, INT32_MAX);
    if (col >= cols || row >= rows) continue;
    LoadCell(col + startCol, row + startRow,
             AdvUtil::DecodeCellLineBreaks(text.substr(c2 + 1, end - c2 - 1), Multilinecells));
  }
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

void TZozIvozedOrer::AssignCells(TPersistent* source) {
  auto* other = dynamic_cast<TZozIvozedOrer*>(source);
  if (!other || other == this) return;
  TBytesStream stream;
  other->SaveCellsToTextStream(&stream);
  stream.SetPosition(0);
  LoadCellsFromTextStream(&stream);
  Invalidate();
}

// --- Workbooks ------------------------------------------------------------------------------------

void TZozIvozedOrer::ImportWorkbook(const String& fileName) { ImportWorkbookSheet(fileName, String()); }

void TZozIvozedOrer::ImportWorkbookSheet(const String& fileName, const String& sheetName) {
  const TCursor cursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  // The cursor comes back and the grid tells of its cells, whether the import succeeded or not.
  const auto finish = [&] {
    if (Screen) Screen->SetCursor(cursor);
    DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
    CellsLoaded();
  };
  try {
    // The whole sheet is read before the grid changes: a workbook that cannot be read leaves it
    // as it was.
    const AdvGridWorkbook::TSheet sheet = ImportReadWorkbook(fileName, sheetName);
    const int r1 = sheet.FirstRow, r2 = sheet.LastRow, c1 = sheet.FirstCol, c2 = sheet.LastCol;
    const int fixedCols = FixedCols(), fixedRows = FixedRows();
    // The sheet's cells go after the fixed ones unless the fixed cells are part of the range.
    // The counts are set once: a count lowered on the way would drop the fixed cells' texts.
    const int colOffset = IncludeFixedCells || IncludeFixedCols ? 0 : fixedCols;
    const int rowOffset = IncludeFixedCells || IncludeFixedRows ? 0 : fixedRows;
    // The footer rows stay below the sheet with their texts.
    const std::vector<std::vector<String>> footer = FooterTexts(*this, FooterRowsAtBottom());
    const int footerRows = static_cast<int>(footer.size());
    if (footerRows > 0) ClearRows(RowCount() - footerRows, footerRows);
    SetColCount(c2 - c1 + 1 + colOffset);
    SetRowCount(r2 - r1 + 1 + rowOffset + footerRows);
    PutFooterTexts(*this, footer);
    if (fixedCols < ColCount()) SetFixedCols(fixedCols);
    if (fixedRows < RowCount()) SetFixedRows(fixedRows);
    // Every cell of the range is written through the load hook: an empty one as an empty text;
    // an error value is skipped and the grid's cell keeps its text.
    const String empty;
    auto cell = sheet.Cells.begin();
    for (int r = 1; r <= r2 - r1 + 1; ++r) {
      for (int c = 1; c <= ColCount() - colOffset; ++c) {
        const int sheetRow = r1 + r - 1, sheetCol = c1 + c - 1;
        while (cell != sheet.Cells.end() && (cell->Row < sheetRow || (cell->Row == sheetRow && cell->Col < sheetCol)))
          ++cell;
        const bool listed = cell != sheet.Cells.end() && cell->Row == sheetRow && cell->Col == sheetCol;
        if (listed && cell->Kind == AdvGridWorkbook::TCellKind::Error) continue;
        LoadCell(c + colOffset - 1, r + rowOffset - 1, listed ? sheet.TextOf(*cell) : empty);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

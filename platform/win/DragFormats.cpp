/*
 * Translates between the clipboard formats of a data object and the named targets under which
 * other programs exchange the same data. On the way out, ExportTargets lists the names an object
 * can serve and ExportData makes the bytes for one of them, reading the object through
 * ReadDataBlock. On the way in, ReadForeignClipboard pulls text and formats through a fetch
 * callback, and ParseUriList splits a URI list into files and URLs. Text, RTF, HTML and URI lists
 * have conversions of their own; other formats travel unchanged under their registered names.
 */
#include "platform/win/DragFormats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/rtl/UnicodeText.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"

namespace {

bool IsTextTarget(std::string_view target) {
  const auto& text = ForeignTextTargets();
  return std::find(text.begin(), text.end(), target) != text.end();
}

// These targets need a conversion, so FormatOfNamedTarget refuses them rather than let their bytes
// pass raw.
bool IsTableTarget(std::string_view target) {
  return IsTextTarget(target) || target == TargetRtf || target == TargetHtml || target == TargetUriList;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once and keeps malformed escapes as they stand: "a%20b" gives "a b", while "100%" and
// "%zz" come back unchanged. Both digits must lie within the text.
std::string PercentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    int high = -1, low = -1;
    if (text[i] == '%' && i + 2 < text.size()) {
      high = HexValue(text[i + 1]);
      low = HexValue(text[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string PercentEncodePath(std::string_view utf8) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : utf8) {
    auto b = static_cast<unsigned char>(c);
    bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                 std::strchr("-._~/", b) != nullptr;
    // strchr also finds the terminating NUL of its string, so a zero byte would count as plain
    // without the second test; it becomes "%00".
    if (plain && b != 0) {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Whether a URI names a file of this machine (a file:// URI with an empty host or "localhost").
bool IsLocalFileUri(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file://")) return false;
  std::string_view rest = uri.substr(7);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view host = rest.substr(0, slash);
  return host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
}

bool BlockOf(IDataObject* data, UINT format, std::string& bytes) {
  FORMATETC wanted;
  wanted.cfFormat = format;
  return ReadDataBlock(data, wanted, bytes);
}

// A block can be larger than its text, so what follows the first NUL is dropped; without a NUL the
// bytes stay whole.
std::string UpToTerminator(std::string bytes) {
  size_t end = bytes.find('\0');
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

// The text of a data object as UTF-8: UTF-16 when it is offered, else CF_TEXT.
bool TextOf(IDataObject* data, std::string& utf8) {
  std::string bytes;
  if (BlockOf(data, CF_UNICODETEXT, bytes)) {
    // Halving the size drops an odd last byte, and copying avoids reading UTF-16 from a byte
    // buffer that may not be aligned for it.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    text.resize(std::find(text.begin(), text.end(), u'\0') - text.begin());
    utf8 = UTF8Encode(text);
    return true;
  }
  if (!BlockOf(data, CF_TEXT, bytes)) return false;
  utf8 = UpToTerminator(std::move(bytes));
  return true;
}

// The decimal value after "name:" at the start of a header line; -1 when there is none.
long long HeaderOffset(std::string_view text, std::string_view name) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.starts_with("<")) return -1;  // the header has ended
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
      long long value = 0;
      size_t i = name.size() + 1, digits = 0;
      // Twelve digits at most keep the value far from overflow. "StartHTML:0000000105" gives 105;
      // "StartHTML:-1" has no digit after the colon and gives -1.
      for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 12; ++i, ++digits)
        value = value * 10 + (line[i] - '0');
      return digits > 0 ? value : -1;
    }
    at = end + 1;
  }
  return -1;
}

std::string TenDigits(size_t value) {
  std::string digits = std::to_string(value);
  return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

}  // namespace

std::string MakeHtmlClipboardText(std::string_view before, std::string_view fragment, std::string_view after) {
  // Every offset has ten digits, so the header's length is known before the offsets are.
  const size_t header = std::string_view("Version:0.9\r\nStartHTML:\r\nEndHTML:\r\nStartFragment:\r\n"
                                         "EndFragment:\r\n").size() + 4 * 10;
  // Offsets count bytes from the start of the whole text. The header takes 65 bytes of labels and
  // 40 of digits, 105 in all, so with nothing before or after it the fragment "<b>x</b>" runs from
  // 105 to 113, and EndHTML is 113 too.
  const size_t startFragment = header + before.size();
  const size_t endFragment = startFragment + fragment.size();
  const size_t endHtml = endFragment + after.size();
  std::string text = "Version:0.9\r\nStartHTML:" + TenDigits(header) + "\r\nEndHTML:" + TenDigits(endHtml) +
                     "\r\nStartFragment:" + TenDigits(startFragment) + "\r\nEndFragment:" +
                     TenDigits(endFragment) + "\r\n";
  text.append(before).append(fragment).append(after);
  return text;
}

// Yields everything between StartHTML and EndHTML, not just the fragment. The result is cleared
// first, so it must not be the string that text views.
bool HtmlOfClipboardText(std::string_view text, std::string& html) {
  html.clear();
  const long long start = HeaderOffset(text, "StartHTML");
  const long long end = HeaderOffset(text, "EndHTML");
  if (start < 0 || end < start || static_cast<unsigned long long>(end) > text.size()) return false;
  html.assign(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  return true;
}

// Asks for global memory whatever medium the format names. The bytes are the whole block, with any
// terminator or padding, so callers that want text must cut it.
bool ReadDataBlock(IDataObject* data, const FORMATETC& format, std::string& bytes) {
  FORMATETC asked = format;
  asked.tymed = TYMED_HGLOBAL;
  STGMEDIUM medium;
  if (!data || data->GetData(&asked, &medium) != S_OK) return false;
  bool ok = medium.tymed == TYMED_HGLOBAL && medium.hGlobal;
  if (ok) {
    const auto* start = static_cast<const char*>(GlobalLock(medium.hGlobal));
    bytes.assign(start, GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
  }
  // Once GetData has succeeded the medium is ours to release, even when it came back in a kind
  // this function cannot read.
  ReleaseStgMedium(&medium);
  return ok;
}

// The order is the order of preference: ReadForeignClipboard stops at the first one it can fetch.
const std::vector<std::string>& ForeignTextTargets() {
  static const std::vector<std::string> targets{TargetUtf8String, TargetTextUtf8, TargetText};
  return targets;
}

// Formats without a registered name, apart from the three standard ones tested first, have no
// target and give an empty list.
std::vector<std::string> ForeignTargetsOf(UINT format) {
  if (format == CF_UNICODETEXT || format == CF_TEXT) return ForeignTextTargets();
  if (format == CF_HDROP) return {TargetUriList};
  String name = GetClipboardFormatName(format);
  if (name.empty()) return {};
  if (name == CFSTR_RTF) return {TargetRtf};
  if (name == CFSTR_HTML) return {TargetHtml};
  if (name == CFSTR_URL) return {TargetUriList};
  return {UTF8Encode(name)};
}

UINT FormatOfNamedTarget(std::string_view target) {
  if (target.empty() || IsTableTarget(target)) return 0;
  String name = UTF8ToString(target);
  // The clipboard's own names for these formats are refused as well, as they are exchanged only
  // under their table targets.
  if (name == CFSTR_RTF || name == CFSTR_HTML || name == CFSTR_URL) return 0;
  // Only formats the program knows already: a target of another program registers nothing.
  return FindClipboardFormat(name);
}

TUriList ParseUriList(std::string_view text) {
  TUriList list;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' '))
      line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!IsLocalFileUri(line)) {
      list.Urls.push_back(UTF8ToString(line));
      continue;
    }
    std::string path = PercentDecode(line.substr(line.find('/', 7)));
    // A NUL cannot be in a file name: the URI is dropped rather than cut to another name.
    if (path.find('\0') == std::string::npos) list.Files.push_back(UTF8ToString(path));
  }
  return list;
}

std::string MakeUriList(const std::vector<String>& files, const std::vector<String>& urls) {
  std::string list;
  for (const String& file : files) list += "file://" + PercentEncodePath(UTF8Encode(file)) + "\r\n";
  for (const String& url : urls) list += UTF8Encode(url) + "\r\n";
  return list;
}

std::vector<std::string> ExportTargets(IDataObject* data) {
  std::vector<std::string> targets;
  TDragRef<IEnumFORMATETC> formats;
  if (!data || data->EnumFormatEtc(DATADIR_GET, formats.Out()) != S_OK || !formats) return targets;
  FORMATETC entry;
  uint32_t fetched = 0;
  // A misbehaving enumerator that never ends must not hang a drag.
  for (int guard = 0; guard < 256 && formats->Next(1, &entry, &fetched) == S_OK && fetched == 1;
       ++guard) {
    // The query uses the default medium, global memory, because ExportData can read no other; a
    // format offered only as a stream is left out.
    FORMATETC asked;
    asked.cfFormat = entry.cfFormat;
    if (data->QueryGetData(&asked) != S_OK) continue;
    // Several formats share targets, as CF_TEXT and CF_UNICODETEXT do, so a name is added only
    // once.
    for (std::string& target : ForeignTargetsOf(entry.cfFormat))
      if (std::find(targets.begin(), targets.end(), target) == targets.end())
        targets.push_back(std::move(target));
  }
  return targets;
}

bool ExportData(IDataObject* data, std::string_view target, std::string& bytes) {
  bytes.clear();
  if (!data) return false;
  if (IsTextTarget(target)) return TextOf(data, bytes);
  if (target == TargetRtf) {
    if (!BlockOf(data, RegisterClipboardFormat(CFSTR_RTF), bytes)) return false;
    bytes = UpToTerminator(std::move(bytes));
    return true;
  }
  if (target == TargetHtml) {
    std::string block;
    return BlockOf(data, RegisterClipboardFormat(CFSTR_HTML), block) &&
           HtmlOfClipboardText(UpToTerminator(std::move(block)), bytes);
  }
  if (target == TargetUriList) {
    std::vector<String> files;
    std::vector<String> urls;
    std::string block;
    // Files and a URL go into one list, and either may be missing.
    if (BlockOf(data, CF_HDROP, block)) files = ReadDropFiles(block.data(), block.size());
    if (BlockOf(data, RegisterClipboardFormat(CFSTR_URL), block)) {
      std::string url = UpToTerminator(std::move(block));
      if (!url.empty()) urls.push_back(UTF8ToString(url));
    }
    if (files.empty() && urls.empty()) return false;
    bytes = MakeUriList(files, urls);
    return true;
  }
  UINT format = FormatOfNamedTarget(target);
  // The layout of such a format is unknown here, so its block goes out whole, without a cut at a
  // NUL.
  return format && BlockOf(data, format, bytes);
}

TForeignClipboard ReadForeignClipboard(
    const std::vector<std::string>& targets,
    const std::function<bool(const std::string& target, std::string& bytes)>& fetch) {
  TForeignClipboard held;
  // An empty list counts as not knowing what is offered: each text target is then tried, while the
  // format loop below has nothing to do.
  auto offered = [&](const std::string& target) {
    return targets.empty() || std::find(targets.begin(), targets.end(), target) != targets.end();
  };
  std::vector<std::string> textTargets = ForeignTextTargets();
  // Latin-1 comes last because it can hold the fewest characters.
  textTargets.push_back(TargetLatin1);
  std::string bytes;
  for (const std::string& target : textTargets) {
    if (!offered(target) || !fetch(target, bytes)) continue;
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    if (target == TargetLatin1) {
      // A Latin-1 byte is its own code point, so 0xE9 becomes U+00E9; without the unsigned cast a
      // signed char would widen to 0xFFE9.
      for (char c : bytes) held.Text += static_cast<char16_t>(static_cast<unsigned char>(c));
    } else {
      held.Text = UTF8ToString(bytes);
    }
    held.HasText = true;
    break;
  }
  for (const std::string& target : targets) {
    const bool rtf = target == TargetRtf;
    const bool html = target == TargetHtml;
    // RTF and HTML are resolved here because FormatOfNamedTarget answers 0 for them, as it does
    // for the text targets and the URI list, which are thereby skipped.
    UINT format = rtf    ? RegisterClipboardFormat(CFSTR_RTF)
                  : html ? RegisterClipboardFormat(CFSTR_HTML)
                         : FormatOfNamedTarget(target);
    if (!format || !fetch(target, bytes) || bytes.empty()) continue;
    // Another program's HTML is a whole document: the header frames it as the fragment.
    if (html) bytes = MakeHtmlClipboardText({}, UpToTerminator(std::move(bytes)), {});
    // Added after the HTML header is made, so that its offsets do not count the terminator.
    if (rtf || html) bytes.push_back('\0');
    held.Formats.emplace_back(format, bytes);
  }
  return held;
}

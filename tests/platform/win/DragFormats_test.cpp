// The format table between the program's drag-and-drop formats and other programs' targets: URI
// lists, the CF_HDROP record, and the conversions both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/rtl/UnicodeText.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DragFormats.h"
#include "platform/win/DropFiles.h"
#include "platform/win/HeadlessBackEnd.h"
#include "tests/support/BlockDataObject.h"

namespace {

using testsupport::TBlockDataObject;
using testsupport::Utf16Bytes;

// The tests that register clipboard formats run in this fixture, with a headless session for the
// length of each test; those on URI lists and the file record alone do without it.
class DragFormatsTest : public ::testing::Test {
 protected:
  THeadlessSession Session;
};

TEST(DragFormats, UriListsSplitIntoLocalFilesAndLinks) {
  struct TCase {
    const char* Name;
    std::string List;
    std::vector<String> Files;
    std::vector<String> Urls;
  } cases[] = {
      {"an empty host", "file:///tmp/a.txt", {u"/tmp/a.txt"}, {}},
      {"localhost, any case", "file://LocalHost/tmp/a", {u"/tmp/a"}, {}},
      {"percent-encoded Cyrillic and blanks", "file:///%D0%B0%20%d0%b1", {u"/а б"}, {}},
      {"another host is a link", "file://server/share/a", {}, {u"file://server/share/a"}},
      {"a host that starts like localhost",
       "file://localhost.evil/a",
       {},
       {u"file://localhost.evil/a"}},
      {"other schemes are links", "https://x.mk/a%20b", {}, {u"https://x.mk/a%20b"}},
      {"comments, blank lines and CR LF",
       "# c\r\n\r\nfile:///a\r\nfile:///b\n",
       {u"/a", u"/b"},
       {}},
      {"a bad percent code stays", "file:///a%zz%4", {u"/a%zz%4"}, {}},
      {"a percent at the end", "file:///a%", {u"/a%"}, {}},
      {"a NUL in the path drops the file", "file:///a%00b\nfile:///c", {u"/c"}, {}},
      {"no path at all", "file://", {}, {u"file://"}},
      {"a trailing NUL of the block", std::string("file:///a\0", 10), {u"/a"}, {}},
  };
  for (const TCase& c : cases) {
    TUriList list = ParseUriList(c.List);
    EXPECT_EQ(list.Files, c.Files) << c.Name;
    EXPECT_EQ(list.Urls, c.Urls) << c.Name;
  }
  // Blanks, a percent sign, a hash and Cyrillic letters would each be misread if written raw, so
  // the names must come back unchanged from the encoded list.
  std::vector<String> names{u"/home/ана/фајл 1%.txt", u"/tmp/#x"};
  std::string written = MakeUriList(names, {u"https://x.mk"});
  EXPECT_EQ(written.substr(0, 27), "file:///home/%D0%B0%D0%BD%D");
  TUriList back = ParseUriList(written);
  EXPECT_EQ(back.Files, names);
  EXPECT_EQ(back.Urls, (std::vector<String>{u"https://x.mk"}));
}

TEST(DragFormats, TheFileRecordRoundTripsAndCutsWhatRunsOff) {
  std::vector<String> names{u"/tmp/а.txt", u"/b"};
  HGLOBAL block = MakeDropFiles(names);
  // In UTF-16 units: 10 characters and a NUL for the first name, 2 and a NUL for the second, then
  // one NUL that ends the list. That is 15 units, or 30 bytes after the header.
  EXPECT_EQ(GlobalSize(block), sizeof(DROPFILES) + (11 + 3 + 1) * 2);
  EXPECT_EQ(ReadDropFiles(block), names);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  // Copied out while the block is locked, since the cuts below are made after it is freed.
  std::string whole(bytes, GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  // Every cut of the block reads without going past it: a prefix of the names, the last cut.
  for (size_t size = 0; size <= whole.size(); ++size) {
    std::string cut = whole.substr(0, size);
    std::vector<String> read = ReadDropFiles(cut.data(), cut.size());
    // Must stop the test on failure, because the loop below indexes names with the same count.
    ASSERT_LE(read.size(), 2u) << size;
    for (size_t i = 0; i < read.size(); ++i)
      EXPECT_EQ(names[i].substr(0, read[i].size()), read[i]) << size;
  }
  EXPECT_TRUE(ReadDropFiles(nullptr, 40).empty());
  // The cast chooses the overload that takes a block handle rather than a pointer and a size.
  EXPECT_TRUE(ReadDropFiles(static_cast<HGLOBAL>(nullptr)).empty());
}

TEST_F(DragFormatsTest, OurDataGoesOutUnderTheTableTargets) {
  UINT rtf = RegisterClipboardFormat(CFSTR_RTF);
  UINT url = RegisterClipboardFormat(CFSTR_URL);
  UINT cells = RegisterClipboardFormat(u"TZozIvozedOrer Cells");
  TDragRef<TBlockDataObject> data(new TBlockDataObject);
  data->Offer(CF_TEXT, std::string("ansi\0", 5));
  data->Offer(CF_UNICODETEXT, Utf16Bytes(u"Ана"));
  // The length takes in a NUL and three bytes after it. RTF goes out up to the NUL, as "{\rtf1}",
  // whereas the cells format below is passed on whole with its zero bytes.
  data->Offer(rtf, std::string("{\\rtf1}\0junk", 11));
  data->Offer(cells, std::string("\2\0\0\0ab", 6));
  HGLOBAL files = MakeDropFiles({u"/tmp/а"});
  data->Offer(CF_HDROP,
              std::string(static_cast<const char*>(GlobalLock(files)), GlobalSize(files)));
  GlobalUnlock(files);
  GlobalFree(files);
  data->Offer(url, std::string("https://x.mk\0", 13));
  // Several formats can share a target: both text formats lead to one set of three text targets,
  // and the file record and the URL are merged into one text/uri-list, files first.
  EXPECT_EQ(ExportTargets(data.Get()),
            (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                      "text/rtf", "TZozIvozedOrer Cells", "text/uri-list"}));
  struct TCase {
    const char* Target;
    bool Ok;
    std::string Bytes;
  } cases[] = {
      {"UTF8_STRING", true, "Ана"},  // UTF-16 preferred to CF_TEXT
      {"text/plain", true, "Ана"},
      {"text/rtf", true, "{\\rtf1}"},
      {"TZozIvozedOrer Cells", true, std::string("\2\0\0\0ab", 6)},
      {"text/uri-list", true, "file:///tmp/%D0%B0\r\nhttps://x.mk\r\n"},
      {"Grid Column", false, ""},
      {"TARGETS", false, ""},
  };
  for (const TCase& c : cases) {
    // A fresh string for each case, so a refused target is also shown to leave it empty.
    std::string bytes;
    EXPECT_EQ(ExportData(data.Get(), c.Target, bytes), c.Ok) << c.Target;
    EXPECT_EQ(bytes, c.Bytes) << c.Target;
  }
  TDragRef<TBlockDataObject> mute(new TBlockDataObject);
  mute->Offer(CF_TEXT, "a");
  // The targets are found by enumerating the object's formats, so an object that cannot enumerate
  // exports none, though it holds text.
  mute->CannotEnumerate = true;
  EXPECT_TRUE(ExportTargets(mute.Get()).empty());
}

TEST_F(DragFormatsTest, AnotherProgramsTargetsBecomeOurFormats) {
  UINT cells = RegisterClipboardFormat(u"TZozIvozedOrer Cells");
  // Declared before the data object, as its callback keeps references to this list and to the
  // offered blocks and must not outlive them.
  std::vector<std::string> asked;
  std::map<std::string, std::string> offered{{"text/plain", "plain"},
                                             {"text/rtf", "{\\rtf1}"},
                                             {"TZozIvozedOrer Cells", "raw"},
                                             {"application/x-unknown", "?"},
                                             {"text/uri-list", "file:///a\r\nhttps://x.mk\r\n"}};
  std::vector<std::string> targets;
  for (auto& [target, bytes] : offered) targets.push_back(target);
  TDragRef<TForeignDataObject> data(
      new TForeignDataObject(targets, [&](const std::string& target, std::string& bytes) {
        asked.push_back(target);
        bytes = offered[target];
        return true;
      }));
  // Fetches one format and copies its bytes before the medium is released. The size comes from the
  // block itself, so added terminators show up in the comparisons.
  auto read = [&](UINT format, std::string& bytes) {
    FORMATETC wanted;
    wanted.cfFormat = format;
    STGMEDIUM medium;
    if (data->GetData(&wanted, &medium) != S_OK) return false;
    bytes.assign(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return true;
  };
  std::string bytes;
  ASSERT_TRUE(read(CF_UNICODETEXT, bytes));
  EXPECT_EQ(bytes, Utf16Bytes(u"plain"));
  ASSERT_TRUE(read(CF_TEXT, bytes));
  // Text and RTF gain a closing NUL on the way in, here 5 + 1 bytes; the program's own cells
  // format below arrives as it was sent.
  EXPECT_EQ(bytes, std::string("plain\0", 6));
  ASSERT_TRUE(read(RegisterClipboardFormat(CFSTR_RTF), bytes));
  EXPECT_EQ(bytes, std::string("{\\rtf1}\0", 8));
  ASSERT_TRUE(read(cells, bytes));
  EXPECT_EQ(bytes, "raw");
  ASSERT_TRUE(read(CF_HDROP, bytes));
  // One URI list serves two formats: the file record takes its local file and the URL format its
  // link.
  EXPECT_EQ(ReadDropFiles(bytes.data(), bytes.size()), (std::vector<String>{u"/a"}));
  ASSERT_TRUE(read(RegisterClipboardFormat(CFSTR_URL), bytes));
  EXPECT_EQ(bytes, std::string("https://x.mk\0", 13));
  // A target of a name the program never registered stays unknown: nothing is registered.
  EXPECT_EQ(FindClipboardFormat(u"application/x-unknown"), 0u);
  // Sorted so that the order of fetching does not matter, just which targets were fetched and how
  // often.
  std::sort(asked.begin(), asked.end());
  // Six formats were read with four fetches: the two text formats shared one, as did the file
  // record and the URL. The unknown target was never asked for.
  EXPECT_EQ(asked, (std::vector<std::string>{"TZozIvozedOrer Cells", "text/plain", "text/rtf",
                                             "text/uri-list"}));
}

TEST_F(DragFormatsTest, AnOversizedOrRefusedTransferReadsAsNothing) {
  TDragRef<TForeignDataObject> data(new TForeignDataObject(
      {"UTF8_STRING", "text/rtf"}, [&](const std::string& target, std::string& bytes) {
        if (target == "text/rtf") return false;
        // One byte over the limit, the smallest transfer that is too large.
        bytes.assign(MaxForeignTransfer + 1, 'a');
        return true;
      }));
  FORMATETC wanted;
  STGMEDIUM medium;
  for (UINT format : {CF_UNICODETEXT, RegisterClipboardFormat(CFSTR_RTF)}) {
    wanted.cfFormat = format;
    EXPECT_EQ(data->QueryGetData(&wanted), S_OK);  // listed, as the targets say
    // The query answers from the list of targets without a transfer, so refusal and excess size
    // first show here. The medium is left with a null handle, and there is nothing to release.
    EXPECT_EQ(data->GetData(&wanted, &medium), DV_E_FORMATETC);
    EXPECT_EQ(medium.hGlobal, nullptr);
  }
}

// ReadForeignClipboard takes the offered targets and a fetch callback. It picks text by its own
// preference, not by the owner's order, so UTF8_STRING beats a text/plain listed before it, and it
// falls back when a fetch fails. Other known formats are kept with their bytes: "c\0l" stays three
// bytes, while the nine bytes of RTF become ten with the closing NUL.
TEST_F(DragFormatsTest, AnotherProgramsClipboardIsReadTargetByTarget) {
  const UINT column = RegisterClipboardFormat(u"Grid Column");
  const UINT rtf = RegisterClipboardFormat(CFSTR_RTF);
  using TBlocks = std::map<std::string, std::string>;
  struct TCase {
    const char* Name;
    std::vector<std::string> Targets;
    TBlocks Blocks;  // a target missing here refuses its fetch
    bool HasText;
    String Text;
    std::vector<std::pair<UINT, std::string>> Formats;
  } cases[] = {
      {"the best text target wins, its trailing NULs dropped",
       {"TARGETS", "text/plain", "UTF8_STRING"},
       {{"text/plain", "second"}, {"UTF8_STRING", "\xD0\x96\xD0\xB0\0\0"}},
       true, u"Жа", {}},
      {"a refused text target gives way to the next",
       {"UTF8_STRING", "text/plain"}, {{"text/plain", "plain"}}, true, u"plain", {}},
      {"the old target is Latin-1", {"STRING"}, {{"STRING", "caf\xE9"}}, true, u"caf\u00E9", {}},
      {"an owner that lists nothing is asked for text",
       {}, {{"text/plain;charset=utf-8", "x"}}, true, u"x", {}},
      {"a target that is not offered is not fetched",
       {"text/plain"}, {{"UTF8_STRING", "hidden"}}, false, u"", {}},
      {"known formats with their bytes, RTF terminated; unknown and empty ones left out",
       {"application/x-other", "Grid Column", "text/rtf", "text/uri-list"},
       {{"application/x-other", "o"}, {"Grid Column", std::string("c\0l", 3)},
        {"text/rtf", "{\\rtf1 a}"}, {"text/uri-list", ""}},
       false, u"",
       {{column, std::string("c\0l", 3)}, {rtf, std::string("{\\rtf1 a}\0", 10)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> asked;
    TForeignClipboard held =
        ReadForeignClipboard(c.Targets, [&](const std::string& target, std::string& bytes) {
          // Recorded before the lookup, so refused fetches count as well.
          asked.push_back(target);
          auto found = c.Blocks.find(target);
          if (found == c.Blocks.end()) return false;
          bytes = found->second;
          return true;
        });
    EXPECT_EQ(held.HasText, c.HasText);
    EXPECT_EQ(held.Text, c.Text);
    EXPECT_EQ(held.Formats, c.Formats);
    // An owner that lists nothing is asked for text regardless, so the rule that fetches stay
    // within the offered targets applies to the other cases.
    if (!c.Targets.empty()) {
      for (const std::string& target : asked) {
        EXPECT_NE(std::find(c.Targets.begin(), c.Targets.end(), target), c.Targets.end())
            << target;
      }
    }
  }
}

}  // namespace

namespace {

// The HTML clipboard format goes out as the HTML between its header's StartHTML and EndHTML, and
// another program's HTML comes in framed by a header of its own. The offsets are read with care:
// one that is missing, reversed or beyond the block gives nothing.
TEST_F(DragFormatsTest, HtmlTravelsWithoutItsClipboardHeader) {
  const UINT html = RegisterClipboardFormat(CFSTR_HTML);
  const std::string text = MakeHtmlClipboardText("<!DOCTYPE>\r\n<BODY>", "<b>Жук</b>", "</BODY>\r\n");
  EXPECT_EQ(text.substr(0, 13), "Version:0.9\r\n");
  std::string out;
  ASSERT_TRUE(HtmlOfClipboardText(text, out));
  EXPECT_EQ(out, "<!DOCTYPE>\r\n<BODY><b>Жук</b></BODY>\r\n");
  char fragment[80];
  // Offsets count bytes from the start of the whole text, header included, as ten digits padded
  // with zeros. The fragment is 13 bytes long: 3 for the opening tag, 6 for three Cyrillic letters
  // in UTF-8 and 4 for the closing tag.
  std::snprintf(fragment, sizeof fragment, "StartFragment:%010zu\r\nEndFragment:%010zu\r\n", text.find("<b>"),
                text.find("</BODY>"));
  EXPECT_NE(text.find(fragment), std::string::npos) << text;

  TDragRef<TBlockDataObject> data(new TBlockDataObject);
  // Offered with a closing NUL, which must not appear in the exported HTML.
  data->Offer(html, text + '\0');
  EXPECT_EQ(ExportTargets(data.Get()), std::vector<std::string>{"text/html"});
  ASSERT_TRUE(ExportData(data.Get(), "text/html", out));
  EXPECT_EQ(out, "<!DOCTYPE>\r\n<BODY><b>Жук</b></BODY>\r\n");

  struct TCase {
    const char* Name;
    std::string Text;
  } broken[] = {
      {"no offsets", "<html></html>"},
      {"EndHTML beyond the block", "StartHTML:0000000000\r\nEndHTML:0000009999\r\n<p>"},
      {"reversed", "StartHTML:0000000030\r\nEndHTML:0000000010\r\n<p>x</p>"},
      {"offsets after the HTML began", "<p>\r\nStartHTML:0\r\nEndHTML:1\r\n"},
      {"no digits", "StartHTML:\r\nEndHTML:x\r\n<p>"},
  };
  for (const TCase& c : broken) {
    // Filled beforehand to show that a failed read also clears the output. In the case where
    // offsets follow the HTML, 0 and 1 are in order and within the block, so it is their place
    // after the first tag that rules them out.
    out = "stale";
    EXPECT_FALSE(HtmlOfClipboardText(c.Text, out)) << c.Name;
    EXPECT_EQ(out, "") << c.Name;
  }

  // Dragged in from another program, the HTML comes framed by the header too.
  TDragRef<TForeignDataObject> dragged(
      new TForeignDataObject({"text/html"}, [](const std::string&, std::string& bytes) {
        // The length of 11 covers the two tags, 3 and 4 bytes, and two Cyrillic letters of 2 bytes
        // each. The NUL checked below is therefore added by the conversion.
        bytes = std::string("<p>Ок</p>\0", 11);
        return true;
      }));
  FORMATETC wanted;
  wanted.cfFormat = html;
  STGMEDIUM medium;
  ASSERT_EQ(dragged->GetData(&wanted, &medium), S_OK);
  std::string framed(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  // Checked before the last byte is cut off, as the cut must remove a terminator and not HTML.
  ASSERT_EQ(framed.back(), '\0');
  ASSERT_TRUE(HtmlOfClipboardText(framed.substr(0, framed.size() - 1), out));
  EXPECT_EQ(out, "<p>Ок</p>");

  // The clipboard path must give the same framing as the drag path: a header and a closing NUL
  // around the bare HTML.
  TForeignClipboard held = ReadForeignClipboard({"text/html"}, [](const std::string&, std::string& bytes) {
    bytes = "<p>Ок</p>";
    return true;
  });
  ASSERT_EQ(held.Formats.size(), 1u);
  EXPECT_EQ(held.Formats[0].first, html);
  const std::string& block = held.Formats[0].second;
  ASSERT_EQ(block.back(), '\0');
  ASSERT_TRUE(HtmlOfClipboardText(block.substr(0, block.size() - 1), out));
  EXPECT_EQ(out, "<p>Ок</p>");
}

}  // namespace

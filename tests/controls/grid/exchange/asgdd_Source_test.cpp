// The drag side of the grid's drag and drop: what a dragged text or column offers, in which
// blocks, through which enumerator, and how the drop source answers the drag loop.
#include "tests/controls/grid/exchange/AsgddTestSupport.h"

namespace asgddtest {
namespace {

// Sets just the three fields the rows vary. ptd and lindex are not assigned here, so they keep
// whatever a fresh FORMATETC holds.
FORMATETC Format(UINT cf, DWORD tymed = TYMED_HGLOBAL, DWORD aspect = DVASPECT_CONTENT) {
  FORMATETC format;
  format.cfFormat = cf;
  format.tymed = tymed;
  format.dwAspect = aspect;
  return format;
}

// Walks the enumerator one entry at a time until Next stops answering S_OK, checks the fixed
// fields of each entry on the way, and returns the format ids in listed order. A null fetched
// count is passed because the answer alone tells whether the single entry came.
std::vector<UINT> Listed(IDataObject* data) {
  TDragRef<IEnumFORMATETC> formats;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.Out()), S_OK);
  std::vector<UINT> list;
  FORMATETC entry;
  while (formats->Next(1, &entry, nullptr) == S_OK) {
    EXPECT_EQ(entry.ptd, nullptr);
    EXPECT_EQ(entry.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(entry.lindex, -1);
    EXPECT_EQ(entry.tymed, TYMED_HGLOBAL);
    list.push_back(entry.cfFormat);
  }
  return list;
}

// Each row builds one data object and asks it for one format. Column -1 means no column is
// dragged, while 0 is a real column, so a test for "greater than zero" would break the row for
// column 0. The medium has to be exactly TYMED_HGLOBAL: a mask that merely includes it is refused
// as well.
TEST_F(AsgddTest, QueryGetDataAnswersOnlyForWhatTheDragHolds) {
  TMemoryStream cells;
  struct TCase {
    const char* Name;
    const char16_t* Text;
    int Column;
    bool Stream;
    bool Rtf;
    UINT Format;
    DWORD Tymed;
    DWORD Aspect;
    HRESULT Expected;
  } cases[] = {
      {"text as CF_TEXT", u"ab", -1, false, false, CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT, S_OK},
      {"text as UTF-16", u"ab", -1, false, false, CF_UNICODETEXT, TYMED_HGLOBAL, DVASPECT_CONTENT,
       S_OK},
      {"RTF with the switch off", u"ab", -1, false, false, CF_RTF(), TYMED_HGLOBAL,
       DVASPECT_CONTENT, DV_E_FORMATETC},
      {"RTF with the switch on", u"ab", -1, false, true, CF_RTF(), TYMED_HGLOBAL, DVASPECT_CONTENT,
       S_OK},
      {"empty text", u"", -1, false, true, CF_TEXT, TYMED_HGLOBAL, DVASPECT_CONTENT,
       DV_E_FORMATETC},
      {"empty text as RTF", u"", -1, false, true, CF_RTF(), TYMED_HGLOBAL, DVASPECT_CONTENT,
       DV_E_FORMATETC},
      {"a column drag's text", u"", 3, false, false, CF_UNICODETEXT, TYMED_HGLOBAL,
       DVASPECT_CONTENT, DV_E_FORMATETC},
      {"a column drag's column", u"", 3, false, false, CF_GRIDCOLUMN(), TYMED_HGLOBAL,
       DVASPECT_CONTENT, S_OK},
      {"column 0 is a column", u"", 0, false, false, CF_GRIDCOLUMN(), TYMED_HGLOBAL,
       DVASPECT_CONTENT, S_OK},
      {"no column", u"ab", -1, false, false, CF_GRIDCOLUMN(), TYMED_HGLOBAL, DVASPECT_CONTENT,
       DV_E_FORMATETC},
      {"cells with a stream", u"ab", -1, true, false, CF_GRIDCELLS(), TYMED_HGLOBAL,
       DVASPECT_CONTENT, S_OK},
      {"cells without one", u"ab", -1, false, false, CF_GRIDCELLS(), TYMED_HGLOBAL,
       DVASPECT_CONTENT, DV_E_FORMATETC},
      {"a stream medium", u"ab", -1, false, false, CF_TEXT, TYMED_ISTREAM, DVASPECT_CONTENT,
       DV_E_FORMATETC},
      {"more than one medium", u"ab", -1, false, false, CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM,
       DVASPECT_CONTENT, DV_E_FORMATETC},
      {"another aspect", u"ab", -1, false, false, CF_TEXT, TYMED_HGLOBAL, 2, DV_E_FORMATETC},
      {"files", u"ab", -1, false, false, CF_HDROP, TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC},
      {"a URL", u"ab", -1, false, false, CF_URL(), TYMED_HGLOBAL, DVASPECT_CONTENT, DV_E_FORMATETC},
  };
  for (const TCase& c : cases) {
    SetDragDropRTF(c.Rtf);
    // The RTF passed here is never empty, so in the row with empty text as RTF the refusal comes
    // from the empty text and not from missing RTF.
    TDragRef<TSourceDataObject> data(
        new TSourceDataObject(c.Text, u"{\\rtf1 ab}", c.Column, c.Stream ? &cells : nullptr));
    FORMATETC format = Format(c.Format, c.Tymed, c.Aspect);
    // QueryGetData and GetData are held to the same expected answer, so neither may grant a format
    // the other refuses.
    EXPECT_EQ(data->QueryGetData(&format), c.Expected) << c.Name;
    STGMEDIUM medium;
    medium.tymed = TYMED_ISTREAM;  // left over from elsewhere: GetData clears it
    HRESULT got = data->GetData(&format, &medium);
    EXPECT_EQ(got, c.Expected) << c.Name;
    // A granted medium holds a block that the caller has to release. A refused one must come back
    // as TYMED_NULL, which leaves nothing to release.
    if (got == S_OK)
      ReleaseStgMedium(&medium);
    else
      EXPECT_EQ(medium.tymed, TYMED_NULL) << c.Name;
  }
}

// The comparison covers length as well as content, so one byte of padding or a missing terminator
// fails a row. Column 258 is 0x0102 and is expected as the bytes 02 01 00 00. The 4 cell bytes
// come after a 4-byte length, 8 bytes in all.
TEST_F(AsgddTest, GetDataFillsBlocksOfTheirExactSize) {
  SetDragDropRTF(true);
  TMemoryStream cells;
  // The length is passed explicitly because the data has a zero byte in it: the third of the four
  // bytes would end a C string.
  cells.WriteBuffer("\x01\x02\x00\x03", 4);
  struct TCase {
    const char* Name;
    const char16_t* Text;
    int Column;
    bool Stream;
    UINT Format;
    std::string Expected;
  } cases[] = {
      {"5 UTF-16 characters in 12 bytes", u"Табла", -1, false, CF_UNICODETEXT,
       Utf16Bytes(u"Табла")},
      {"Cyrillic CF_TEXT as UTF-8", u"Табла", -1, false, CF_TEXT,
       std::string("\xD0\xA2\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB0", 10) + '\0'},
      {"RTF with its terminator", u"x", -1, false, CF_RTF(), std::string("{\\rtf1 x}") + '\0'},
      {"the column, little-endian", u"", 258, false, CF_GRIDCOLUMN(),
       std::string("\x02\x01\x00\x00", 4)},
      {"cells after their length", u"x", -1, true, CF_GRIDCELLS(),
       std::string("\x04\x00\x00\x00\x01\x02\x00\x03", 8)},
  };
  for (const TCase& c : cases) {
    // Real RTF is given to the RTF row alone. The other rows pass an empty one, so their formats
    // must be filled without it.
    TDragRef<TSourceDataObject> data(new TSourceDataObject(
        c.Text, c.Format == CF_RTF() ? u"{\\rtf1 x}" : u"", c.Column, c.Stream ? &cells : nullptr));
    FORMATETC format = Format(c.Format);
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&format, &medium), S_OK) << c.Name;
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL) << c.Name;
    EXPECT_EQ(TakeBlock(medium), c.Expected) << c.Name;
  }
  // Pins the helper itself: 5 characters of 2 bytes plus a 2-byte terminator make 12. Without
  // this, a helper that forgot the terminator could agree with a data object that forgot it too.
  EXPECT_EQ(Utf16Bytes(u"Табла").size(), 12u);
}

TEST_F(AsgddTest, TheDataObjectListsItsFormatsAndRefusesWhatItDoesNotDo) {
  TMemoryStream cells;
  TDragRef<TSourceDataObject> text(new TSourceDataObject(u"a", u"", -1, nullptr));
  // RTF is listed whatever the switch: a reader learns of the switch from QueryGetData.
  EXPECT_EQ(Listed(text.Get()), (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_RTF()}));
  // With a column and a stream present, their two formats are appended after the three text
  // formats, and the order of the list is part of what is checked.
  TDragRef<TSourceDataObject> all(new TSourceDataObject(u"a", u"", 2, &cells));
  EXPECT_EQ(Listed(all.Get()), (std::vector<UINT>{CF_TEXT, CF_UNICODETEXT, CF_RTF(),
                                                  CF_GRIDCOLUMN(), CF_GRIDCELLS()}));

  // A non-null marker that is never dereferenced. It shows that the refused call itself writes
  // null to the out pointer.
  IEnumFORMATETC* none = reinterpret_cast<IEnumFORMATETC*>(1);
  EXPECT_EQ(text->EnumFormatEtc(DATADIR_SET, &none), E_NOTIMPL);
  EXPECT_EQ(none, nullptr);
  FORMATETC format = Format(CF_TEXT);
  STGMEDIUM medium;
  EXPECT_EQ(text->GetDataHere(&format, &medium), DV_E_FORMATETC);
  EXPECT_EQ(text->SetData(&format, &medium, true), DV_E_FORMATETC);
  FORMATETC canonical;
  // Points at itself so that the null expected below can only have been written by the call.
  canonical.ptd = &canonical;
  EXPECT_EQ(text->GetCanonicalFormatEtc(&format, &canonical), E_NOTIMPL);
  EXPECT_EQ(canonical.ptd, nullptr);
  EXPECT_EQ(text->DAdvise(), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(text->DUnadvise(), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(text->EnumDAdvise(), OLE_E_ADVISENOTSUPPORTED);
}

// Five formats are listed when both flags are set. Next(2) moves to position 2 and Skip(1) passes
// RTF, so the clone is made at position 3 with two entries left.
TEST_F(AsgddTest, TheEnumeratorStepsSkipsResetsAndClones) {
  TDragRef<IEnumFORMATETC> formats(new TSourceEnumFormatEtc(true, true));
  std::vector<UINT> all{CF_TEXT, CF_UNICODETEXT, CF_RTF(), CF_GRIDCOLUMN(), CF_GRIDCELLS()};
  FORMATETC out[8];
  // Starts at a value no call here would report, so a count that was not written would show.
  uint32_t fetched = 99;

  EXPECT_EQ(formats->Next(2, out, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(formats->Skip(1), S_OK);
  TDragRef<IEnumFORMATETC> clone;
  ASSERT_EQ(formats->Clone(clone.Out()), S_OK);
  // Asked for more than is left: what is left, and S_FALSE.
  EXPECT_EQ(formats->Next(5, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(out[0].cfFormat, CF_GRIDCOLUMN());
  // The list is used up at this point, and a null count must be accepted here too.
  EXPECT_EQ(formats->Next(1, out, nullptr), S_FALSE);
  // The clone kept the position it was made at, and the list.
  EXPECT_EQ(clone->Next(1, out, &fetched), S_OK);
  EXPECT_EQ(out[0].cfFormat, CF_GRIDCOLUMN());
  // One entry is left and five are to be skipped: the answer is S_FALSE, yet the clone still moves
  // to the end, as the empty Next after it shows.
  EXPECT_EQ(clone->Skip(5), S_FALSE);
  EXPECT_EQ(clone->Next(1, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(formats->Reset(), S_OK);
  // Asking for exactly as many as are left is a full answer, S_OK, even though it reaches the end
  // of the list.
  EXPECT_EQ(formats->Next(5, out, &fetched), S_OK);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(out[i].cfFormat, all[i]) << i;

  TDragRef<IEnumFORMATETC> plain(new TSourceEnumFormatEtc(false, false));
  // With both flags off the three text formats remain, so a request for 8 gets 3 and S_FALSE.
  EXPECT_EQ(plain->Next(8, out, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 3u);
}

// Escape is decided before the button, and the left button is the one that counts: holding just
// the right one is taken as a release. When the drag ends, the finished hook runs ahead of the
// query hook; while it goes on, the query hook runs alone.
TEST_F(AsgddTest, TheDropSourceAnswersTheLoopAndCallsItsHooksInOrder) {
  struct TCase {
    const char* Name;
    bool Escape;
    DWORD Keys;
    HRESULT Expected;
    std::vector<std::string> Log;
  } cases[] = {
      {"Escape cancels", true, MK_LBUTTON, DRAGDROP_S_CANCEL, {"finished", "query"}},
      {"Escape wins over a release", true, 0, DRAGDROP_S_CANCEL, {"finished", "query"}},
      {"the button released drops", false, MK_CONTROL, DRAGDROP_S_DROP, {"finished", "query"}},
      {"the button held goes on", false, MK_LBUTTON, S_OK, {"query"}},
      {"the right button alone drops", false, MK_RBUTTON, DRAGDROP_S_DROP, {"finished", "query"}},
  };
  for (const TCase& c : cases) {
    // A new source for each row, so its log holds the hooks of a single call.
    TDragRef<TLoggingSource> source(new TLoggingSource);
    EXPECT_EQ(source->QueryContinueDrag(c.Escape, c.Keys), c.Expected) << c.Name;
    EXPECT_EQ(source->Log, c.Log) << c.Name;
  }
  TDragRef<TLoggingSource> source(new TLoggingSource);
  // The answer asks for the default cursors whatever the effect. NoAccept follows the latest
  // effect: set by DROPEFFECT_NONE, cleared again by a move. The log carries the effect as a
  // number, 0 and then 2.
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_NONE), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_TRUE(source->NoAccept);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_FALSE(source->NoAccept);
  EXPECT_EQ(source->Log, (std::vector<std::string>{"feedback 0", "feedback 2"}));
}

// Other programs find a registered format by its name, so the exact spelling matters. Registering
// the same name again must give back the id already in use.
TEST_F(AsgddTest, FormatsAreRegisteredOnceUnderTheirNames) {
  UINT ids[] = {CF_RTF(), CF_GRIDCOLUMN(), CF_GRIDCELLS(), CF_URL()};
  const char16_t* names[] = {u"Rich Text Format", u"Grid Column", u"TZozIvozedOrer Cells",
                             u"UniformResourceLocator"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(ids[i], 0u);
    EXPECT_EQ(GetClipboardFormatName(ids[i]), names[i]);
    EXPECT_EQ(RegisterClipboardFormat(names[i]), ids[i]);
  }
  EXPECT_EQ(CF_GRIDCELLS(), ids[2]);  // asking again registers nothing new
}

}  // namespace
}  // namespace asgddtest

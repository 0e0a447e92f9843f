// Pictures of the mini-HTML: loading and decoding, GIF frames, URLs, the cache and the
// container.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "controls/html/PictureContainer.h"
#include "platform/gdi/ProgramResources.h"
#include "tests/controls/html/HtmlTestSupport.h"
#include "tests/support/TempPath.h"

namespace {

using namespace ::PictureContainer;
using htmltest::TwoFrameGif;

// Builds small picture files in memory, loads them through streams, files and URLs, and checks
// size, frames, events and stored bytes. One list of fixtures supplies the formats: the first test
// walks through all of it, while later ones pick entries by index. Halved copies of the same files
// stand for damaged input. The last test moves from single pictures to the cache and the
// container, which look pictures up by different rules.
TBytes Truncated(const TBytes& bytes) {
  return TBytes(bytes.begin(), bytes.begin() + bytes.size() / 2);
}

// Pixels are ARGB, so the corner is opaque red on a blue ground.
TRasterImage Pattern(int width, int height) {
  TRasterImage image;
  image.Resize(width, height, 0xFF3060C0);
  image.At(0, 0) = 0xFFFF0000;
  return image;
}

// A TIFF from the image codecs' fixtures: 24 x 16, in two strips. Tests run in the build
// folder, where the compiler's file name is relative to.
TBytes TiffFixture() {
  std::string here = __FILE__;
  std::string folder = here.substr(0, here.find_last_of('/'));
  std::ifstream file(folder + "/../../platform/gdi/fixtures/pattern_rgba.tif", std::ios::binary);
  // A missing file is reported but does not stop the function, which then returns empty bytes and
  // makes the loading checks fail as well.
  EXPECT_TRUE(file) << "the TIFF fixture";
  return TBytes(std::istreambuf_iterator<char>(file), {});
}

struct TFixture {
  const char* Name;
  TBytes Bytes;
  int Width, Height;
};

// The order matters: other tests take entry 0 as the PNG that is 5 wide and entry 2 as the BMP
// that is 7 high. Add new formats at the end. Each call encodes the files afresh.
std::vector<TFixture> Fixtures() {
  return {
      {"png", EncodePngFile(Pattern(5, 3)), 5, 3},
      {"jpeg", EncodeJpegFile(Pattern(8, 6), 90, false), 8, 6},
      {"bmp", EncodeBmpFile(Pattern(4, 7), 24), 4, 7},
      {"ico", EncodeIcoFile({Pattern(16, 16)}), 16, 16},
      {"gif", TwoFrameGif(), 2, 2},
      {"tiff", TiffFixture(), 24, 16},
  };
}

// The stream is gone when this returns, so a picture that is later saved or drawn has to keep what
// it needs itself.
void Load(THTMLPicture& picture, const TBytes& bytes) {
  TBytesStream stream(bytes);
  picture.LoadFromStream(&stream);
}

// The file is closed when the function returns, so its bytes are written out before a caller opens
// the path. Binary mode keeps line-feed bytes from being altered on platforms that translate them.
std::string TempFile(const char* name, const TBytes& bytes) {
  std::string path = testsupport::TempPath(name);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(HtmlPicture, EveryFormatLoadsAndEveryTruncatedCopyIsRefused) {
  for (const TFixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name);
    THTMLPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    Load(picture, f.Bytes);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), f.Width);
    EXPECT_EQ(picture.Height(), f.Height);
    // One load must raise the change event once, not once for the bytes and again for the decoded
    // size.
    EXPECT_EQ(changes, 1);
    TBytesStream saved;
    picture.SaveToStream(&saved);
    EXPECT_EQ(saved.Bytes(), f.Bytes) << "the file bytes are kept unchanged";

    THTMLPicture broken;
    try {
      Load(broken, Truncated(f.Bytes));
      // Reached only if the load did not throw; the catch below handles just EInvalidGraphic, so
      // an exception of another type also fails the test.
      ADD_FAILURE() << "a truncated file was accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"Could not load image. Invalid format");
    }
    EXPECT_EQ(broken.Width(), 0);

    // From a file, a corrupt one leaves the picture empty.
    THTMLPicture fromFile;
    fromFile.LoadFromFile(UTF8ToString(TempFile("picture.bin", f.Bytes)));
    EXPECT_EQ(fromFile.Width(), f.Width);
    THTMLPicture corrupt;
    // Unlike the stream load above, this must not throw: the same damaged bytes lead to an empty
    // picture, as does a path that does not exist.
    corrupt.LoadFromFile(UTF8ToString(TempFile("corrupt.bin", Truncated(f.Bytes))));
    EXPECT_TRUE(corrupt.Empty());
    EXPECT_EQ(corrupt.Width(), 0);
  }
  THTMLPicture missing;
  missing.LoadFromFile(u"/no/such/picture.png");
  EXPECT_TRUE(missing.Empty());
  THTMLPicture none;
  // A null stream is accepted and leaves the picture empty.
  none.LoadFromStream(nullptr);
  EXPECT_TRUE(none.Empty());
}

TEST(HtmlPicture, GifFramesComeFromTheBlockStructure) {
  const TBytes gif = TwoFrameGif();
  TGifLayout layout;
  ASSERT_TRUE(ReadGifLayout(gif.data(), gif.size(), layout));
  EXPECT_EQ(layout.ScreenWidth, 2);
  EXPECT_EQ(layout.ScreenHeight, 2);
  ASSERT_EQ(layout.Frames.size(), 2u) << "a marker inside image data is no frame";
  // Right and bottom are exclusive, so this is a single pixel at (1, 1).
  EXPECT_EQ(layout.Frames[1], (TRect{1, 1, 2, 2}));
  // Dropping the last byte removes the 0x3B that ends a GIF, and the layout is refused even though
  // both frames are complete.
  EXPECT_FALSE(ReadGifLayout(gif.data(), gif.size() - 1, layout));

  THTMLPicture picture;
  Load(picture, gif);
  EXPECT_EQ(picture.FrameCount(), 2);
  // The animation size is that of the whole GIF screen, 2, while the frame size is that of the
  // current frame's own rectangle, 1.
  EXPECT_EQ(picture.AnimationWidth(), 2);
  EXPECT_EQ(picture.FrameWidth(), 1);
  EXPECT_EQ(picture.FrameXPos(), 0);
  EXPECT_EQ(picture.ToRaster().At(0, 0), 0xFFFF0000u);
  // Shifting by 24 leaves the alpha byte; zero means that the pixel is transparent, whatever its
  // colour bits hold.
  EXPECT_EQ(picture.ToRaster().At(1, 1) >> 24, 0u) << "frame 1 leaves (1, 1) empty";

  int frameChanges = 0;
  picture.OnFrameChange = [&](TObject*) { ++frameChanges; };
  // Frames count from 1, so this selects the last of the two. The offsets then move to (1, 1), but
  // Width stays at the screen size.
  picture.SetFrame(2);
  EXPECT_EQ(frameChanges, 1);
  EXPECT_EQ(picture.Frame(), 2);
  EXPECT_EQ(picture.FrameXPos(), 1);
  EXPECT_EQ(picture.FrameYPos(), 1);
  EXPECT_EQ(picture.ToRaster().At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(picture.Width(), 2);

  // Four bytes "GIF8" are no GIF, and no picture.
  THTMLPicture tiny;
  EXPECT_THROW(Load(tiny, TBytes{'G', 'I', 'F', '8'}), EInvalidGraphic);
  // The count is -1 for whatever is not a GIF, be it a failed load or a valid PNG. For the PNG the
  // frame width is then the picture's own width.
  EXPECT_EQ(tiny.FrameCount(), -1);
  THTMLPicture png;
  Load(png, Fixtures()[0].Bytes);
  EXPECT_EQ(png.FrameCount(), -1);
  EXPECT_EQ(png.FrameWidth(), 5);
}

TEST(HtmlPicture, UrlsAndAssignment) {
  // Has to come before the RES URLs are loaded, since the name is looked up at that moment. The
  // scheme is accepted in either case, and the ID keeps the URL as it was written.
  RegisterResourceData(u"HTMLLOGO", Fixtures()[0].Bytes);
  THTMLPicture upper, lower;
  upper.LoadFromURL(u"RES://HTMLLOGO");
  lower.LoadFromURL(u"res://HTMLLOGO");
  EXPECT_EQ(upper.Width(), 5);
  EXPECT_EQ(lower.Width(), 5);
  EXPECT_EQ(lower.ID(), u"res://HTMLLOGO");
  THTMLPicture noResource;
  noResource.LoadFromURL(u"RES://NOSUCH");
  EXPECT_TRUE(noResource.Empty());

  const std::string path = TempFile("url.bmp", Fixtures()[2].Bytes);
  THTMLPicture file;
  file.LoadFromURL(u"file://" + UTF8ToString(path));
  EXPECT_EQ(file.Height(), 7);

  // Other URLs are never fetched: the picture keeps its identity, stays empty and says so once.
  THTMLPicture web;
  std::vector<String> errors;
  web.OnDownLoadError = [&](TObject*, const String& err) { errors.push_back(err); };
  web.LoadFromURL(u"http://example.org/x.png");
  web.LoadFromURL(u"http://example.org/x.png");
  EXPECT_TRUE(web.Empty());
  EXPECT_EQ(web.ID(), u"http://example.org/x.png");
  // An ASSERT, because the next line reads the first element. Two loads of the same URL give one
  // message, not two.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], u"Downloading pictures is not supported");

  THTMLPicture gif;
  Load(gif, TwoFrameGif());
  // Frame 2 and stretching differ from the state after a plain load, so the copy can only pass by
  // taking them over along with the bytes.
  gif.SetFrame(2);
  gif.SetStretch(true);
  THTMLPicture copy;
  copy.Assign(&gif);
  EXPECT_EQ(copy.Frame(), 2);
  EXPECT_TRUE(copy.Stretch());
  EXPECT_EQ(copy.FrameXPos(), 1);
  EXPECT_EQ(copy.Bytes(), gif.Bytes());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy.Bytes().empty());

  THTMLPicture quiet;
  int changes = 0;
  quiet.OnChange = [&](TObject*) { ++changes; };
  TBytesStream data(Fixtures()[0].Bytes);
  // Loads the picture like LoadFromStream but without raising OnChange, so the counter stays at 0.
  quiet.ReadData(&data);
  EXPECT_EQ(quiet.Width(), 5);
  EXPECT_EQ(changes, 0);
}

TEST(HtmlPicture, CacheAndContainerLookUps) {
  THTMLPictureCache cache;
  THTMLPicture* a = cache.AddPicture();
  // The file does not exist, yet the URL is kept as the picture's identity, and the look-up below
  // finds the entry by it.
  a->LoadFromURL(u"file:///nowhere/A.png");
  EXPECT_EQ(cache.FindPicture(u"file:///nowhere/A.png"), a);
  EXPECT_EQ(cache.FindPicture(u"FILE:///NOWHERE/A.PNG"), nullptr) << "the cache compares exactly";
  EXPECT_EQ(cache.GetPicture(0), a);
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);

  TPictureContainer box(nullptr);
  const String name = u"\u041B\u043E\u0433\u043E\u0442\u0438\u043F";  // "Logotip"
  THTMLPicture* logo = htmltest::AddPicture(box, name, 3, 3);
  htmltest::AddPicture(box, u"Other", 4, 4);
  // The container ignores case beyond ASCII too: the stored name is in mixed case, and both its
  // lower-case and upper-case Cyrillic forms find the same picture.
  EXPECT_EQ(box.FindPicture(u"\u043B\u043E\u0433\u043E\u0442\u0438\u043F"), logo);
  EXPECT_EQ(box.FindPicture(u"\u041B\u041E\u0413\u041E\u0422\u0418\u041F"), logo);
  EXPECT_EQ(box.FindPicture(u"OTHER")->Width(), 4);
  EXPECT_EQ(box.FindPicture(u"none"), nullptr);
  EXPECT_EQ(box.Version(), u"1.0.0.0");
  // Setting the version has no effect; the fixed text is still returned.
  box.SetVersion(u"2");
  EXPECT_EQ(box.Version(), u"1.0.0.0");

  TPictureContainer copy(nullptr);
  // Names and pictures are both carried over. The two pictures differ in width, 3 and 4, so the
  // last check also shows that the right picture went with the name.
  copy.SetItems(box.Items());
  ASSERT_EQ(copy.Items()->Count(), 2);
  EXPECT_EQ(copy.Items()->Items(1)->Name(), u"Other");
  EXPECT_EQ(copy.FindPicture(u"other")->Width(), 4);
}

}  // namespace

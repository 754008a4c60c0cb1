/*
 * Checks what DatabaseWrapper answers about layouts, symbol tables, the default line weight and
 * the stored preview image of a drawing, including empty or fallback answers for a null database
 * and unsuitable content. Most tests build a small drawing in memory with KitDrawing, put objects,
 * variables or preview bytes into it through its fill member, and then query a wrapper made from
 * its database. For previews, Dib and Png encode pixels into bytes, setThumbnail or
 * setThumbnailPng stores them, and Rgb reads single pixels back from the decoded bitmap. The
 * expected colours can therefore be traced by hand from the bytes in each test.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KitDrawing.h"
#include "pipeline/DatabaseWrapper.h"

namespace DwgImport {
namespace {

using Testing::KitDrawing;

// Converts the kit's strings to std::string and keeps their order, so a whole name list can be
// compared with a literal in one assertion.
std::vector<std::string> Utf8(const std::vector<OdString>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n.toUtf8());
  return out;
}

// Makes the layout in two steps: add gives the object its id with the layout dictionary as owner,
// and setAt files that id under the name. The wrapper's name queries depend on the dictionary
// entry, so the second step must not be dropped.
OdDbObjectId AddLayout(KitDrawing& d, const char* name, bool model = false) {
  OdSmartPtr<OdDbLayout> layout = OdDbLayout::createObject();
  layout->setLayoutName(name);
  layout->setModelType(model);
  OdDbObjectId dictId = d.db->getLayoutDictionaryId(false);
  OdDbObjectId id = d.fill.add(layout.get(), OdDbHandle(), dictId);
  OdSmartPtr<OdDbDictionary>(dictId.openObject())->setAt(name, id);
  return id;
}

TEST(DatabaseWrapperTest, LayoutsComeInCaseInsensitiveNameOrder) {
  KitDrawing d; // has "Model" and "Layout1"
  AddLayout(d, "Layout2");
  OdDbObjectId ten = AddLayout(d, "Layout10");
  DatabaseWrapper w(d.db);
  // Names compare character by character, not by number: "Layout10" comes before "Layout2" because
  // '1' sorts before '2'. The same order holds for the id lists, which is why the new layout is
  // expected at index 1 of the paper space ids.
  EXPECT_EQ(Utf8(w.GetLayoutNames()), (std::vector<std::string>{"Layout1", "Layout10", "Layout2", "Model"}));
  EXPECT_EQ(w.GetPaperSpaceLayoutIds().size(), 3u);
  EXPECT_EQ(w.GetPaperSpaceLayoutIds()[1], ten);
  EXPECT_EQ(w.GetLayoutIds().size(), 4u);
  ASSERT_FALSE(w.GetModelLayout().isNull());
  EXPECT_EQ(w.GetModelLayout()->getLayoutName(), OdString("Model"));
  EXPECT_EQ(w.GetModelLayoutId(), w.GetModelLayout()->objectId());
  EXPECT_EQ(w.FindLayoutId("Layout10"), ten);
  // Only the ordering ignores case; a lookup by name must match it exactly.
  EXPECT_TRUE(w.FindLayoutId("layout10").isNull());
  EXPECT_TRUE(w.HasLayout(ten));
  // The id of a layer belongs to a real object of the same database, so HasLayout has to test for
  // a layout and not merely for a valid id.
  EXPECT_FALSE(w.HasLayout(d.db->getLayerZeroId()));
  EXPECT_FALSE(w.HasLayout(OdDbObjectId()));
  EXPECT_FALSE(w.GetCurrentLayout().isNull());
}

// Regression: a foreign object filed under the layouts failed every layout query (and so the whole import).
TEST(DatabaseWrapperTest, ALayoutDictionaryEntryThatIsNotALayoutIsSkipped) {
  KitDrawing d;
  OdDbObjectId dictId = d.db->getLayoutDictionaryId(false);
  // A real object of the wrong class, owned by the layout dictionary as a layout would be.
  OdDbObjectId xrecord = d.fill.add(OdDbXrecord::createObject().get(), OdDbHandle(), dictId);
  OdSmartPtr<OdDbDictionary>(dictId.openObject())->setAt("Intruder", xrecord);
  // The second odd entry is an id under whose handle no object was added, so it cannot be opened.
  // Both entries must drop out without hiding the two genuine layouts.
  OdSmartPtr<OdDbDictionary>(dictId.openObject())->setAt("Missing", d.fill.idFor(OdDbHandle(0x7777)));
  DatabaseWrapper w(d.db);
  EXPECT_EQ(Utf8(w.GetLayoutNames()), (std::vector<std::string>{"Layout1", "Model"}));
  EXPECT_FALSE(w.HasLayout(xrecord));
}

// Regression: the name lists and the model-block query dereferenced a null database.
TEST(DatabaseWrapperTest, EveryQueryOnANullDatabaseIsEmpty) {
  // The braces matter: with parentheses this line would declare a function that returns a
  // DatabaseWrapper instead of creating one.
  DatabaseWrapper w{OdDbDatabasePtr()};
  EXPECT_TRUE(w.GetLayoutIds().empty());
  EXPECT_TRUE(w.GetPaperSpaceLayoutIds().empty());
  EXPECT_TRUE(w.GetModelLayoutId().isNull());
  EXPECT_TRUE(w.GetModelLayout().isNull());
  EXPECT_TRUE(w.GetCurrentLayoutId().isNull());
  EXPECT_TRUE(w.GetCurrentLayout().isNull());
  EXPECT_TRUE(w.GetLayoutNames().empty());
  EXPECT_TRUE(w.FindLayoutId("Model").isNull());
  EXPECT_FALSE(w.IsOverallVport(OdDbObjectId()));
  EXPECT_FALSE(w.HasLayer(OdDbObjectId()));
  EXPECT_TRUE(w.GetLayerIds().empty());
  EXPECT_TRUE(w.GetLayerNames().empty());
  EXPECT_TRUE(w.GetBlockNames().empty());
  EXPECT_TRUE(w.GetTextStyleNames().empty());
  EXPECT_TRUE(w.GetLinetypeNames().empty());
  EXPECT_TRUE(w.FindLayerId("0").isNull());
  EXPECT_TRUE(w.GetModelBlockId().isNull());
  // With no database to read the variable from, the answer is the same fallback that a value of
  // the wrong type gives in DefaultLineWeightOnlyFromASixteenBitValue.
  EXPECT_EQ(w.GetDefaultLineWeight(), 25);
  EXPECT_FALSE(w.GetModelThumbnail());
}

TEST(DatabaseWrapperTest, SymbolTablesInTableOrder) {
  KitDrawing d;
  OdDbObjectId walls = d.fill.layerIdFor("Walls");
  DatabaseWrapper w(d.db);
  EXPECT_EQ(Utf8(w.GetLayerNames()), (std::vector<std::string>{"0", "Walls"}));
  // Ids come in the same order as names, so the layer added last is at the back of both lists.
  EXPECT_EQ(w.GetLayerIds().back(), walls);
  EXPECT_TRUE(w.HasLayer(walls));
  // A layer id is valid but belongs to another symbol table, so each Has query must tell the
  // tables apart.
  EXPECT_FALSE(w.HasBlock(walls));
  EXPECT_TRUE(w.HasBlock(d.ModelId()));
  EXPECT_EQ(w.FindLayerId("Walls"), walls);
  EXPECT_TRUE(w.FindLayerId("WALLS").isNull());
  EXPECT_EQ(w.GetModelBlockId(), d.ModelId());
  EXPECT_TRUE(w.HasTextStyle(d.db->getTextStyleStandardId()));
  EXPECT_TRUE(w.HasLinetype(d.db->getLinetypeContinuousId()));
  // Callers can pair ids with names by index only if neither list leaves out a block that the
  // other keeps.
  EXPECT_EQ(w.GetBlockIds().size(), w.GetBlockNames().size());
}

TEST(DatabaseWrapperTest, DefaultLineWeightOnlyFromASixteenBitValue) {
  KitDrawing d;
  DatabaseWrapper w(d.db);
  // The variable is changed after the wrapper was built, and again after the first query, so the
  // wrapper must read it on each call and may not keep an earlier answer.
  d.fill.setSysVar("LWDEFAULT", OdResBuf::newRb(370, OdInt16(35)));
  EXPECT_EQ(w.GetDefaultLineWeight(), 35);
  // A real number is not converted: 0.5 gives the fallback of 25 and not a truncated 0.
  d.fill.setSysVar("LWDEFAULT", OdResBuf::newRb(40, 0.5));
  EXPECT_EQ(w.GetDefaultLineWeight(), 25);
}

// A device-independent bitmap as drawings store their preview: header, palette, rows bottom-up.
std::vector<OdUInt8> Dib(int width, int height, int bits, const std::vector<OdUInt8>& palette,
                         const std::vector<OdUInt8>& pixels) {
  // The header is 40 bytes, and fields not set below stay zero, among them the compression field
  // at offset 16, which means uncompressed. Callers pass palette entries and pixels in blue,
  // green, red order and must pad each pixel row to a multiple of four bytes themselves.
  std::vector<OdUInt8> dib(40, 0);
  auto put32 = [&](size_t at, OdUInt32 v) {
    // Writes the low byte first. A negative height goes through the unsigned cast as two's
    // complement, so -2 is stored as FE FF FF FF and marks rows stored top-down.
    for (int i = 0; i < 4; ++i) dib[at + i] = OdUInt8(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, OdUInt32(width));
  put32(8, OdUInt32(height));
  dib[12] = 1;
  dib[14] = OdUInt8(bits);
  // Palette entries take four bytes each, so an eight-byte palette is recorded as two colours.
  put32(32, OdUInt32(palette.size() / 4));
  for (OdUInt8 b : palette) dib.push_back(b);
  for (OdUInt8 b : pixels) dib.push_back(b);
  return dib;
}

// Returns four samples in the order red, green, blue, alpha, despite the name. Row 0 is the top
// row of the picture. The bitmap is dereferenced at once, so callers assert that it is not null
// first.
std::vector<int> Rgb(const Kernel::Counted<Raster::DynamicBitmap>& bitmap, int x, int y) {
  const Raster::BitmapBase* b = bitmap->GetBitmap();
  return {b->ReadSample<OdUInt8>(0, x, y), b->ReadSample<OdUInt8>(1, x, y), b->ReadSample<OdUInt8>(2, x, y),
          b->ReadSample<OdUInt8>(3, x, y)};
}

TEST(DatabaseWrapperTest, ThumbnailDecodesTrueColourAndPalettedBitmaps) {
  KitDrawing d;
  DatabaseWrapper w(d.db);
  EXPECT_FALSE(w.GetModelThumbnail()); // no preview stored

  // 2x2, 24 bits: bottom row blue, red; top row green, white (rows padded to 8 bytes).
  auto colour = Dib(2, 2, 24, {}, {255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0});
  d.fill.setThumbnail(colour.data(), OdUInt32(colour.size()));
  auto bitmap = w.GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetFormat(), Raster::Format::RGBA8);
  // The first three stored bytes are 255, 0, 0 in blue, green, red order, so they make blue. They
  // belong to the bottom row, which is y = 1 after decoding.
  EXPECT_EQ(Rgb(bitmap, 0, 1), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 1), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 0), (std::vector<int>{255, 255, 255, 255}));

  // 3x1, 4 bits, two palette entries; index 5 lies past the palette and is drawn black.
  auto paletted = Dib(3, 1, 4, {0, 0, 255, 0, 0, 255, 0, 0}, {0x10, 0x50, 0, 0});
  // Each byte holds two pixels, the high half first: 0x10 gives index 1 (green) and then index 0
  // (red), and the high half of 0x50 gives index 5. Twelve bits of pixels are padded to a
  // four-byte row.
  d.fill.setThumbnail(paletted.data(), OdUInt32(paletted.size()));
  bitmap = w.GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 0), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 2, 0), (std::vector<int>{0, 0, 0, 255}));

  // 9x2, 1 bit, rows top-down (negative height): a row wider than one byte, a palette of two.
  auto mono = Dib(9, -2, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {0xAA, 0x80, 0, 0, 0x55, 0, 0, 0});
  // Bits are read from the highest down: 0xAA is 10101010, so the top row starts white, black, and
  // the top bit of 0x80 makes the ninth pixel white. The second row starts with 0x55, 01010101,
  // and so with black, white. The first stored row stays on top because the height is negative.
  d.fill.setThumbnail(mono.data(), OdUInt32(mono.size()));
  bitmap = w.GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 0), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 8, 0), (std::vector<int>{255, 255, 255, 255})) << "the ninth pixel, in the second byte";
  EXPECT_EQ(Rgb(bitmap, 0, 1), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 1), (std::vector<int>{255, 255, 255, 255}));

  // 32 bits: the fourth byte is not alpha; a preview is opaque.
  auto bgra = Dib(1, 1, 32, {}, {10, 20, 30, 0});
  // The stored 10, 20, 30 are blue, green, red and come out as 30, 20, 10. The fourth byte is 0,
  // so using it as alpha would make the pixel fully transparent.
  d.fill.setThumbnail(bgra.data(), OdUInt32(bgra.size()));
  bitmap = w.GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{30, 20, 10, 255}));
}

// Some writers store the preview as a whole BMP file, with the 14-byte file header before the bitmap: it decodes
// as the bare bitmap does and its size is the bitmap's, also when the file header puts the rows after a gap.
TEST(DatabaseWrapperTest, APreviewStoredAsABitmapFileReadsAsItsBitmap) {
  const auto bare = Dib(3, 1, 4, {0, 0, 255, 0, 0, 255, 0, 0}, {0x10, 0x50, 0, 0});
  for (const std::size_t gap : {std::size_t(0), std::size_t(6)}) {
    SCOPED_TRACE("gap of " + std::to_string(gap));
    // Offset of the pixel rows from the start of the file: file header, bitmap header, two palette
    // entries and the gap, that is 62 or 68.
    const std::size_t rows = 14 + 40 + 8 + gap;
    std::vector<OdUInt8> file = {'B', 'M'};
    // Completes the 14-byte file header after the two letters with three little-endian fields of
    // four bytes: the file size (66 or 72), a reserved zero and the offset of the rows.
    for (const std::size_t v : {14 + bare.size() + gap, std::size_t(0), rows})
      for (int i = 0; i < 4; ++i) file.push_back(OdUInt8(v >> (8 * i)));
    // The single pixel row is the last four bytes of the bare bitmap; it is held back so that the
    // gap can go between palette and row.
    file.insert(file.end(), bare.begin(), bare.end() - 4);
    // The filler shows up if it is read as pixels: 0xEE gives index 14, past the two-entry palette
    // and therefore black, where green and red are expected.
    file.insert(file.end(), gap, 0xEE);
    file.insert(file.end(), bare.end() - 4, bare.end());
    KitDrawing d;
    d.fill.setThumbnail(file.data(), OdUInt32(file.size()));
    const DatabaseWrapper w(d.db);
    std::int64_t width = 0, height = 0;
    ASSERT_TRUE(w.StoredPreviewSize(width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    const auto bitmap = w.GetModelThumbnail();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetBitmap()->Width(), 3);
    EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Rgb(bitmap, 1, 0), (std::vector<int>{255, 0, 0, 255}));
  }
}

// Regression: the stored preview was decoded on the strength of its own header fields.
TEST(DatabaseWrapperTest, MalformedThumbnailsGiveNoBitmap) {
  struct Case {
    const char* name;
    std::vector<OdUInt8> dib;
  };
  // The base for the patched cases is well formed: 40 header bytes and two rows of 8 bytes, 56 in
  // all. Each patch changes one field of a copy, so a refusal comes from that field alone.
  auto good = Dib(2, 2, 24, {}, std::vector<OdUInt8>(16, 7));
  auto patch = [&](size_t at, std::vector<OdUInt8> bytes) {
    auto d = good;
    for (size_t i = 0; i < bytes.size(); ++i) d[at + i] = bytes[i];
    return d;
  };
  // The values probe the size arithmetic. The width 0x7FFFFFFF overflows 32 bits once multiplied
  // by the depth, the height 0x80000000 has no positive counterpart in a signed 32-bit integer,
  // and a header size of 65535 reaches past the 56 bytes present. The last case has three palette
  // entries where one bit per pixel can address two.
  const std::vector<Case> cases = {
      {"shorter than a header", std::vector<OdUInt8>(good.begin(), good.begin() + 20)},
      {"pixel rows cut short", std::vector<OdUInt8>(good.begin(), good.end() - 1)},
      {"huge width", patch(4, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"zero height", patch(8, {0, 0, 0, 0})},
      {"most negative height", patch(8, {0, 0, 0, 0x80})},
      {"header size past the data", patch(0, {0xFF, 0xFF, 0, 0})},
      {"unsupported depth", patch(14, {2})},
      {"compressed", patch(16, {1})},
      {"palette larger than the depth allows", Dib(1, 1, 1, std::vector<OdUInt8>(12, 0), {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new drawing for each case keeps a preview stored by an earlier one from affecting the
    // result.
    KitDrawing d;
    d.fill.setThumbnail(c.dib.data(), OdUInt32(c.dib.size()));
    EXPECT_FALSE(DatabaseWrapper(d.db).GetModelThumbnail());
  }
}

// A PNG file of w x h pixels, RGBA rows top-down.
std::vector<OdUInt8> Png(int w, int h, const std::vector<OdUInt8>& rgba) {
  png_image image;
  // libpng's simplified interface requires the structure to be zeroed and the version set before
  // use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the size needed; the second writes into a buffer
  // of that size. The row stride of 0 means tightly packed rows, so rgba must hold w * h * 4
  // bytes.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::vector<OdUInt8> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  return png;
}

TEST(DatabaseWrapperTest, ThumbnailDecodesAStoredPng) {
  KitDrawing d;
  // 2x2 top-down: red, green / blue, half-transparent white.
  auto png = Png(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
  d.fill.setThumbnailPng(png.data(), OdUInt32(png.size()));
  auto bitmap = DatabaseWrapper(d.db).GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->GetFormat(), Raster::Format::RGBA8);
  // The size is asserted before any pixel is read, so a wrong size ends the test instead of
  // causing reads outside the bitmap.
  ASSERT_EQ(bitmap->GetBitmap()->Width(), 2);
  ASSERT_EQ(bitmap->GetBitmap()->Height(), 2);
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 1, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(Rgb(bitmap, 0, 1), (std::vector<int>{0, 0, 255, 255}));
  // Alpha from a PNG is kept at 128, unlike the fourth byte of a 32-bit bitmap, which is replaced
  // by 255.
  EXPECT_EQ(Rgb(bitmap, 1, 1), (std::vector<int>{255, 255, 255, 128}));

  // A stored bitmap is the preview when the drawing holds both.
  auto dib = Dib(1, 1, 24, {}, {10, 20, 30, 0});
  // The drawing still holds the PNG from above, whose top left pixel is red; the expected 30, 20,
  // 10 can only come from the bitmap.
  d.fill.setThumbnail(dib.data(), OdUInt32(dib.size()));
  bitmap = DatabaseWrapper(d.db).GetModelThumbnail();
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(Rgb(bitmap, 0, 0), (std::vector<int>{30, 20, 10, 255}));
}

TEST(DatabaseWrapperTest, MalformedPngThumbnailsGiveNoBitmap) {
  struct Case {
    const char* name;
    std::vector<OdUInt8> png;
  };
  const auto good = Png(4, 4, std::vector<OdUInt8>(64, 200));
  // Patches the header chunk's fields and keeps its checksum right, so that only the values are wrong.
  auto patchHeader = [&](size_t at, std::vector<OdUInt8> bytes) {
    auto p = good;
    for (size_t i = 0; i < bytes.size(); ++i) p[at + i] = bytes[i];
    // The checksum covers the four type bytes at offset 12 and the 13 data bytes after them, 17 in
    // all, and is stored at offset 29 with the high byte first. With a stale checksum the file
    // could be refused for that reason, and the size values would go untested.
    const uLong crc = crc32(0, p.data() + 12, 17);
    for (int i = 0; i < 4; ++i) p[29 + size_t(i)] = OdUInt8(crc >> (24 - 8 * i));
    return p;
  };
  // Cutting 20 bytes removes the 12-byte end chunk and the last 8 bytes of the image data chunk,
  // so the header is still intact and the fault appears only while rows are decoded.
  const std::vector<Case> cases = {
      {"signature only", std::vector<OdUInt8>(good.begin(), good.begin() + 8)},
      {"image data cut short", std::vector<OdUInt8>(good.begin(), good.end() - 20)},
      // Width and height claim 60000 x 60000 or 1024 x 1024 pixels for a few bytes of data.
      {"larger than a preview", patchHeader(16, {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60})},
      {"more rows than the data holds", patchHeader(16, {0, 0, 0x04, 0x00, 0, 0, 0x04, 0x00})},
      {"not a PNG", std::vector<OdUInt8>(40, 0x55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitDrawing d;
    d.fill.setThumbnailPng(c.png.data(), OdUInt32(c.png.size()));
    EXPECT_FALSE(DatabaseWrapper(d.db).GetModelThumbnail());
  }
}

// A stored preview larger than previews are is not decoded (one of 8192 x 8192 pixels took seconds), whether a
// bitmap or a PNG; the bound holds for either side and for bitmaps stored top-down.
TEST(DatabaseWrapperTest, ThumbnailsAreRefusedAboveThePreviewSide) {
  constexpr int side = DatabaseWrapper::kMaxThumbnailSide;
  // The first two cases sit exactly on the limit and must decode; the other three exceed it by
  // one, in width, in height and in a top-down height.
  const struct {
    int width, height;
    bool decoded;
  } cases[] = {{side, 1, true}, {1, -side, true}, {side + 1, 1, false}, {1, side + 1, false}, {1, -side - 1, false}};
  for (const auto& c : cases) {
    const int rows = std::abs(c.height);
    // One bit per pixel, rounded up to whole groups of 32 bits: a width of 1 takes 4 bytes and a
    // width of 33 takes 8.
    const std::size_t rowBytes = std::size_t((c.width + 31) / 32 * 4);
    const auto dib = Dib(c.width, c.height, 1, {0, 0, 0, 0, 255, 255, 255, 0},
                         std::vector<OdUInt8>(rowBytes * std::size_t(rows), 0));
    // A PNG has no signed height, so the top-down cases use the absolute row count here.
    const auto png = Png(c.width, rows, std::vector<OdUInt8>(std::size_t(c.width) * std::size_t(rows) * 4, 90));
    for (const bool asPng : {false, true}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (asPng ? " png" : " bitmap"));
      KitDrawing d;
      if (asPng)
        d.fill.setThumbnailPng(png.data(), OdUInt32(png.size()));
      else
        d.fill.setThumbnail(dib.data(), OdUInt32(dib.size()));
      const DatabaseWrapper database(d.db);
      EXPECT_EQ(bool(database.GetModelThumbnail()), c.decoded);
      std::int64_t width = 0, height = 0;
      // The stored size is reported even when decoding is refused, and as a positive height for
      // top-down bitmaps.
      ASSERT_TRUE(database.StoredPreviewSize(width, height));
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, rows);
    }
  }
}

} // namespace
} // namespace DwgImport

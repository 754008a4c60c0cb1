/*
 * Builds small DWG-like files in memory, each holding a preview block, and checks which image
 * ReadPreview picks from them and with what bytes. FileWithPreview lays out a well-formed file;
 * the cases then vary the image list, overwrite single fields or cut the file short, and expect
 * either the exact image bytes or kind None with no bytes. A second test runs the same call over
 * corpus drawings, where just the kind and whether bytes came back are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "Preview.h"

using Dwg::PreviewKind;

namespace {

const std::vector<std::uint8_t> kSentinel = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                             0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
// The PNG signature and two more bytes, enough for an entry of type 6 to count as a PNG; the same
// type over other bytes is expected to give None.
const std::vector<std::uint8_t> kPngStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2};

// Writes little-endian over bytes that must already exist: 0x40 at 0x0D becomes 40 00 00 00 in
// hex.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

struct Image {
  std::uint8_t type;
  std::vector<std::uint8_t> bytes;
  long long startShift = 0; // moves the stored start away from where the bytes are
};

// A file of 0x40 header bytes whose preview block follows at 0x40 with the given images.
std::vector<std::uint8_t> FileWithPreview(const std::vector<Image>& images) {
  // The sentinel takes 16 bytes, the block size 4 and the image count 1, so entries start at 0x55,
  // nine bytes each: type, start, size.
  const std::size_t entriesAt = 0x40 + 16 + 5;
  std::size_t total = entriesAt + images.size() * 9;
  for (const Image& image : images) total += image.bytes.size();
  std::vector<std::uint8_t> file(total, 0);
  Put32(file, 0x0D, 0x40);
  std::copy(kSentinel.begin(), kSentinel.end(), file.begin() + 0x40);
  // The size counts what follows the size field itself, hence the sentinel and these four bytes
  // are taken off.
  Put32(file, 0x40 + 16, std::uint32_t(total - 0x40 - 16 - 4));
  file[0x40 + 20] = std::uint8_t(images.size());
  std::size_t entry = entriesAt, data = entriesAt + images.size() * 9;
  for (const Image& image : images) {
    file[entry] = image.type;
    Put32(file, entry + 1, std::uint32_t(data + image.startShift));
    Put32(file, entry + 5, std::uint32_t(image.bytes.size()));
    std::copy(image.bytes.begin(), image.bytes.end(), file.begin() + std::ptrdiff_t(data));
    data += image.bytes.size();
    entry += 9;
  }
  return file;
}

TEST(DwgPreview, FindsTheStoredImageThroughTheHeaderAddress) {
  const std::vector<std::uint8_t> header(80, 0xAB), dib = {40, 0, 0, 0, 7, 7}, wmf = {1, 2, 3};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    PreviewKind kind;
    std::vector<std::uint8_t> bytes;
  };
  // Takes the file by value, so withBitmap stays intact for the other cases.
  auto broken = [](std::vector<std::uint8_t> f, std::size_t at, std::vector<std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
    return f;
  };
  const auto withBitmap = FileWithPreview({{1, header}, {2, dib}});
  // withBitmap is 189 bytes long, with the bitmap in its last 6. An address of 0x01000000
  // therefore lies beyond it, 200 entries would need 1800 bytes, and dropping one byte cuts the
  // bitmap. Shifted starts must still yield the bitmap, since the images lie in entry order right
  // after the list.
  const std::vector<Case> cases = {
      {"bitmap after the header record", withBitmap, PreviewKind::Bitmap, dib},
      {"png", FileWithPreview({{1, header}, {6, kPngStart}}), PreviewKind::Png, kPngStart},
      {"metafile only", FileWithPreview({{1, header}, {3, wmf}}), PreviewKind::None, {}},
      {"metafile then bitmap", FileWithPreview({{3, wmf}, {2, dib}}), PreviewKind::Bitmap, dib},
      {"png entry without a png", FileWithPreview({{6, dib}}), PreviewKind::None, {}},
      {"no images", FileWithPreview({}), PreviewKind::None, {}},
      {"start counted from elsewhere", FileWithPreview({{1, header, -0x30}, {2, dib, 1 << 20}}), PreviewKind::Bitmap,
       dib},
      {"no address", broken(withBitmap, 0x0D, {0, 0, 0, 0}), PreviewKind::None, {}},
      {"address past the end", broken(withBitmap, 0x0D, {0, 0, 0, 1}), PreviewKind::None, {}},
      {"no sentinel there", broken(withBitmap, 0x0D, {0x41, 0, 0, 0}), PreviewKind::None, {}},
      {"more entries than bytes", broken(withBitmap, 0x40 + 20, {200}), PreviewKind::None, {}},
      {"image runs past the end",
       std::vector<std::uint8_t>(withBitmap.begin(), withBitmap.end() - 1),
       PreviewKind::None,
       {}},
      {"file shorter than its header",
       std::vector<std::uint8_t>(withBitmap.begin(), withBitmap.begin() + 0x10),
       PreviewKind::None,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dwg::Preview p = Dwg::ReadPreview(c.file.data(), c.file.size());
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.bytes, c.bytes);
  }
}

// Every release keeps a bitmap before R2013 and a PNG from R2013 on, the R2007 file included.
TEST(DwgPreview, CorpusDrawingsOfEveryRelease) {
  const std::pair<const char*, PreviewKind> files[] = {
      {"libredwg/example_r13.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1014.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1015.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1018.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1021.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1024.dwg", PreviewKind::Bitmap},
      {"acadsharp/samples/sample_AC1027.dwg", PreviewKind::Png},
      {"acadsharp/samples/sample_AC1032.dwg", PreviewKind::Png},
      {"libredwg/2018/Leader.dwg", PreviewKind::None}, // its preview block lists no image
  };
  for (const auto& [name, kind] : files) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes;
    // The first absent file ends the whole test, so later ones are not tried.
    if (!DwgTest::ReadFileBytes(DwgTest::CorpusDir() / name, bytes))
      GTEST_SKIP() << "corpus file " << name << " not present";
    const Dwg::Preview p = Dwg::ReadPreview(bytes.data(), bytes.size());
    EXPECT_EQ(p.kind, kind);
    EXPECT_EQ(p.bytes.empty(), kind == PreviewKind::None);
  }
}

} // namespace

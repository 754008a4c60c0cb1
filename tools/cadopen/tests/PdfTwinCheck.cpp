// Holds cadopen's PDF of a real drawing against its PNG of the same drawing: both written with the same options,
// the PDF rasterised by pdftoppm at the PNG's resolution, the two pictures compared where they lie on the page
// (not cropped) on two figures, each from 0 to 1:
//   overlap  the ink's intersection over union, pixel for pixel, each pixel of ink widened by one each way (the two
//            rasterisers place the edges of hairlines and glyphs up to a pixel apart);
//   colour   the share of the pixels inked in both pictures whose colour families (black/grey and six hues) agree:
//            pixel for pixel, since both pictures lie on one page (a share of each family in each picture, as the
//            fidelity check counts them, flips when a family's thin lines sit at the share that counts).
// pdftwin/floors.txt gives each drawing's floors (CorpusCheck.h says how they are read and judged); it holds the
// drawings of the fidelity check, no more and no fewer, each as its model, and some of their paper-space layouts
// (DRAWING@LAYOUT), whose viewports clip.
//
//   cadopen_pdftwin FLOORS DRAWING_KEY...         check these rows (exit 0 pass, 1 fail, 77 skipped: no corpus or
//                                                 no pdftoppm)
//   cadopen_pdftwin FLOORS --coverage OTHER_FLOORS  fail unless both tables hold the same drawings (this one may
//                                                   hold layouts of them too)
// PDFTWIN_DUMP=FILE.png writes where the ink of one drawing differs: the PNG's in red, the PDF's in blue, both in
// black.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "CorpusCheck.h"
#include "RunProcess.h"

namespace {

using namespace CadOpenTest;

// The PNG's resolution and the PDF's rasterisation: the drawings fill a page, some with small detail.
constexpr const char* kDpi = "150";
const std::vector<std::string> kFigures = {"overlap", "colour"};

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

double ColourAgreement(const Picture& a, const Picture& b) {
  long both = 0, same = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.IsInk(x, y) && b.IsInk(x, y)) {
        ++both;
        same += Family(a, a.At(x, y)) == Family(b, b.At(x, y));
      }
  return both == 0 ? 1.0 : static_cast<double>(same) / both;
}

// 0 pass, 1 fail, kSkipped.
// A row's key is the drawing (its model) or DRAWING@LAYOUT (that paper-space layout of it).
std::pair<std::string, std::string> DrawingAndLayout(const std::string& key) {
  const size_t at = key.rfind('@');
  if (at == std::string::npos) return {key, ""};
  return {key.substr(0, at), key.substr(at + 1)};
}

int Check(const Row& row, const fs::path& pdftoppm) {
  const auto [key, layout] = DrawingAndLayout(row.key);
  const fs::path drawing = DrawingPath(key);
  if (!fs::exists(drawing)) {
    std::printf("%s: skipped, %s is absent\n", row.key.c_str(), drawing.c_str());
    return kSkipped;
  }
  const fs::path work = fs::temp_directory_path() / ("cadopen-pdftwin-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path png = work / "drawn.png", pdf = work / "drawn.pdf", raster = work / "raster";
  std::string failure;
  for (const fs::path& out : {png, pdf}) {
    std::vector<std::string> args = {drawing.string(), "-q", "--dpi", kDpi, "-o", out.string()};
    if (!layout.empty()) args.insert(args.end(), {"--layout", layout});
    const auto run = RunProcess(CADOPEN_PATH, args);
    // 3: written, with content left out to keep within the import's limits; both outputs leave out the same.
    if (run.exitCode != 0 && run.exitCode != 3)
      failure +=
          "cadopen " + out.extension().string() + " failed (exit " + std::to_string(run.exitCode) + "): " + run.err;
  }
  if (failure.empty()) {
    const auto run = RunProcess(pdftoppm, {"-r", kDpi, "-png", "-singlefile", pdf.string(), raster.string()});
    if (run.exitCode != 0) failure = "pdftoppm failed (exit " + std::to_string(run.exitCode) + "): " + run.err;
  }
  const auto ours = ReadPng(png), twin = ReadPng(raster.string() + ".png");
  std::error_code ignored;
  fs::remove_all(work, ignored);
  if (failure.empty() && (!ours || !twin)) failure = "a picture cannot be read";
  if (failure.empty() && (ours->width != twin->width || ours->height != twin->height))
    failure = "the PNG is " + std::to_string(ours->width) + "x" + std::to_string(ours->height) +
              ", the rasterised PDF " + std::to_string(twin->width) + "x" + std::to_string(twin->height);
  if (!failure.empty()) {
    std::printf("%s: %s\n", row.key.c_str(), failure.c_str());
    return 1;
  }

  const Ink oursInk = Measure(*ours), twinInk = Measure(*twin);
  const InkGrid pixels{std::max(ours->width, ours->height), 1}; // a cell per pixel
  const std::vector<double> figures = {Overlap(*ours, OverWholePicture(oursInk, *ours), *twin,
                                               OverWholePicture(twinInk, *twin), pixels, std::getenv("PDFTWIN_DUMP")),
                                       ColourAgreement(*ours, *twin)};
  std::printf("%s: overlap %.2f  colour %.2f (png %s / pdf %s)  ink %ld / pdf %ld pixels\n", row.key.c_str(),
              figures[0], figures[1], Names(oursInk.families).c_str(), Names(twinInk.families).c_str(), oursInk.pixels,
              twinInk.pixels);
  return Judge(row, kFigures, figures);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cadopen_pdftwin FLOORS DRAWING_KEY... | --coverage OTHER_FLOORS\n");
    return 2;
  }
  std::string error;
  const auto rows = ReadTable(argv[1], kFigures, error);
  if (!error.empty()) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  if (std::string(argv[2]) == "--coverage") {
    if (argc != 4) return 2;
    // The other table's own figures do not matter here: only its drawings.
    std::map<std::string, bool> others;
    std::ifstream in(argv[3]);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') others[line.substr(0, line.find_first_of(" \t"))] = true;
    int result = 0;
    for (const auto& [key, present] : others)
      if (rows.count(key) == 0) {
        std::printf("%s is in %s but has no row in %s\n", key.c_str(), argv[3], argv[1]);
        result = 1;
      }
    for (const auto& [key, row] : rows)
      if (others.count(DrawingAndLayout(key).first) == 0) {
        std::printf("%s has a row in %s but its drawing is not in %s\n", key.c_str(), argv[1], argv[3]);
        result = 1;
      }
    return result;
  }
  const auto pdftoppm = FindProgram("pdftoppm");
  if (!pdftoppm) {
    std::printf("skipped: no pdftoppm on PATH (Debian poppler-utils; scripts/setup installs it)\n");
    return kSkipped;
  }
  return CheckRows(rows, argv[1], {argv + 2, argv + argc}, [&](const Row& row) { return Check(row, *pdftoppm); });
}

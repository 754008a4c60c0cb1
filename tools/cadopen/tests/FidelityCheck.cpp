// Holds cadopen's picture of a real drawing against the picture an independent renderer made of it (the references
// under fidelity/references, made by scripts/make-fidelity-references) on three figures, each from 0 to 1:
//   overlap  the ink's intersection over union, both pictures cropped to their ink and dilated a little;
//   colour   how far the colour families of the ink agree (black/grey and six hue families);
//   layers   how far the numbers of layers that hold content agree.
// fidelity/floors.txt gives each drawing's floors. A figure below its floor fails, unless the row marks it pending
// (a known fault, to be mended); a pending figure that reaches its floor fails too, so that the mark is removed.
//
//   cadopen_fidelity FLOORS DRAWING_KEY...   check these rows (exit 0 pass, 1 fail, 77 skipped: no corpus)
//   cadopen_fidelity FLOORS --rows           list the table's keys (for the build to register one test each)
//   cadopen_fidelity FLOORS --coverage       fail when a reference has no row in the table

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;
using CadOpenTest::RunProcess;

constexpr int kSkipped = 77;
constexpr int kGridLongSide = 256; // both pictures' ink is laid on a grid of this size
constexpr int kDilation = 2;       // cells, each way
constexpr int kInkDistance = 24;   // a channel this far from the background is ink
constexpr double kFamilyShare = 0.02;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned char background[3] = {255, 255, 255}; // white, or for a stored preview (which may be dark) its commonest
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // How far the pixel's channels lie from the background's.
  int Strength(const unsigned char* px) const {
    return std::max(
        {std::abs(px[0] - background[0]), std::abs(px[1] - background[1]), std::abs(px[2] - background[2])});
  }
  bool IsInk(int x, int y) const { return Strength(At(x, y)) > kInkDistance; }
};

std::optional<Picture> ReadPng(const fs::path& file, bool commonestIsBackground = false) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, p.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (!commonestIsBackground) return p;
  std::map<std::uint32_t, long> colours;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    ++colours[(std::uint32_t(p.rgb[i]) << 16) | (std::uint32_t(p.rgb[i + 1]) << 8) | p.rgb[i + 2]];
  const auto most = std::max_element(colours.begin(), colours.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most != colours.end())
    for (int c = 0; c < 3; ++c) p.background[c] = static_cast<unsigned char>(most->first >> (16 - 8 * c));
  return p;
}

// 0 black or grey (or white on a dark background), 1..6 red, yellow, green, cyan, blue, magenta.
int Family(const Picture& p, const unsigned char* px) {
  const int r = px[0], g = px[1], b = px[2];
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b}), chroma = hi - lo;
  // Grey when the channels spread less than a third of the ink's strength: the light edge of a red line is red.
  if (3 * chroma < p.Strength(px)) return 0;
  double hue;
  if (hi == r)
    hue = std::fmod((g - b) / static_cast<double>(chroma) + 6.0, 6.0);
  else if (hi == g)
    hue = (b - r) / static_cast<double>(chroma) + 2.0;
  else
    hue = (r - g) / static_cast<double>(chroma) + 4.0;
  return 1 + static_cast<int>(std::floor(hue + 0.5)) % 6;
}

const char* kFamilyNames[] = {"grey", "red", "yellow", "green", "cyan", "blue", "magenta"};

struct Ink {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // the box of the ink
  long pixels = 0;
  std::set<int> families;
};

Ink Measure(const Picture& p) {
  Ink ink;
  std::vector<long> columns(p.width), rows(p.height);
  std::array<long, 7> counts{};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.IsInk(x, y)) {
        ++columns[x];
        ++rows[y];
        ++counts[Family(p, p.At(x, y))];
        ++ink.pixels;
      }
  if (ink.pixels == 0) return ink;
  auto span = [](const std::vector<long>& h, int& lo, int& hi) {
    for (lo = 0; h[lo] == 0;) ++lo;
    for (hi = static_cast<int>(h.size()) - 1; h[hi] == 0;) --hi;
  };
  span(columns, ink.x0, ink.x1);
  span(rows, ink.y0, ink.y1);
  for (int f = 0; f < 7; ++f)
    if (counts[f] >= std::max(20L, static_cast<long>(kFamilyShare * ink.pixels))) ink.families.insert(f);
  return ink;
}

using Grid = std::vector<unsigned char>;

// The ink of the picture's box laid on a gw x gh grid (a cell holds ink when any pixel falling in it does),
// then dilated.
Grid Lay(const Picture& p, const Ink& ink, int gw, int gh) {
  Grid grid(static_cast<size_t>(gw) * gh);
  const double sx = static_cast<double>(gw) / (ink.x1 - ink.x0 + 1);
  const double sy = static_cast<double>(gh) / (ink.y1 - ink.y0 + 1);
  for (int y = ink.y0; y <= ink.y1; ++y)
    for (int x = ink.x0; x <= ink.x1; ++x)
      if (p.IsInk(x, y)) {
        const int gx = std::min(gw - 1, static_cast<int>((x - ink.x0) * sx));
        const int gy = std::min(gh - 1, static_cast<int>((y - ink.y0) * sy));
        grid[static_cast<size_t>(gy) * gw + gx] = 1;
      }
  Grid wide(grid.size());
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      if (!grid[static_cast<size_t>(y) * gw + x]) continue;
      for (int dy = -kDilation; dy <= kDilation; ++dy)
        for (int dx = -kDilation; dx <= kDilation; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < gw && ny < gh) wide[static_cast<size_t>(ny) * gw + nx] = 1;
        }
    }
  return wide;
}

double Overlap(const Picture& ours, const Ink& oursInk, const Picture& ref, const Ink& refInk) {
  if (refInk.pixels == 0 || oursInk.pixels == 0) return refInk.pixels == oursInk.pixels ? 1.0 : 0.0;
  const double w = refInk.x1 - refInk.x0 + 1, h = refInk.y1 - refInk.y0 + 1;
  const int gw = std::max(1, static_cast<int>(std::lround(kGridLongSide * w / std::max(w, h))));
  const int gh = std::max(1, static_cast<int>(std::lround(kGridLongSide * h / std::max(w, h))));
  const Grid a = Lay(ours, oursInk, gw, gh), b = Lay(ref, refInk, gw, gh);
  if (const char* dump = std::getenv("FIDELITY_DUMP")) {
    // Ours in red, the peer's in blue, both in black: where the figure comes from.
    std::vector<unsigned char> rgb(a.size() * 3, 255);
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i]) rgb[i * 3 + 1] = rgb[i * 3 + 2] = 0;
      if (b[i]) rgb[i * 3] = rgb[i * 3 + 1] = 0;
      if (a[i] && b[i]) rgb[i * 3 + 2] = 0;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(gw);
    image.height = static_cast<png_uint_32>(gh);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, dump, 0, rgb.data(), 0, nullptr);
  }
  long both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

double Agreement(const std::set<int>& a, const std::set<int>& b) {
  std::set<int> all = a;
  all.insert(b.begin(), b.end());
  if (all.empty()) return 1.0;
  long common = 0;
  for (int f : a) common += b.count(f);
  return static_cast<double>(common) / all.size();
}

std::string Names(const std::set<int>& families) {
  std::string s;
  for (int f : families) {
    if (!s.empty()) s += ',';
    s += kFamilyNames[f];
  }
  return s.empty() ? "none" : s;
}

struct Row {
  std::string key, reference;
  double floors[3] = {0, 0, 0}; // overlap, colour, layers
  std::set<std::string> pending;
  std::string note;
};

const char* kFigures[] = {"overlap", "colour", "layers"};

std::map<std::string, Row> ReadTable(const fs::path& file, std::string& error) {
  std::map<std::string, Row> rows;
  std::ifstream in(file);
  if (!in) error = "cannot read " + file.string();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Row row;
    if (!(words >> row.key >> row.floors[0] >> row.floors[1] >> row.floors[2])) {
      error = file.string() + ":" + std::to_string(number) + ": want DRAWING OVERLAP COLOUR LAYERS [options] [why]";
      break;
    }
    row.reference = row.key;
    std::string word;
    std::streampos rest = words.tellg();
    while (words >> word) {
      if (word.rfind("ref=", 0) == 0) {
        row.reference = word.substr(4);
      } else if (word.rfind("pending=", 0) == 0) {
        std::istringstream list(word.substr(8));
        for (std::string figure; std::getline(list, figure, ',');) {
          if (std::find(std::begin(kFigures), std::end(kFigures), figure) == std::end(kFigures))
            error = file.string() + ":" + std::to_string(number) + ": no figure " + figure;
          row.pending.insert(figure);
        }
      } else {
        break;
      }
      rest = words.tellg();
    }
    if (rest != std::streampos(-1)) {
      row.note = line.substr(static_cast<size_t>(rest));
      row.note.erase(0, row.note.find_first_not_of(' '));
    }
    if (!rows.emplace(row.key, row).second) error = file.string() + ": " + row.key + " given twice";
  }
  return rows;
}

fs::path CorpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return fs::path(CAD_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// corpus/... lies in the corpus, samples/... in the project.
fs::path DrawingPath(const std::string& key) {
  if (key.rfind("corpus/", 0) == 0) return CorpusDir() / key.substr(7);
  return fs::path(CAD_SOURCE_DIR) / key;
}

fs::path ReferencesDir(const fs::path& table) { return table.parent_path() / "references"; }

// The number of layers that hold content in the imported document: the names of the layer groups (the nodes
// right under a spread of the model) that hold nodes. A layer drawn both before and after a wipeout has two groups.
long LayersWithContent(const std::string& tree) {
  const std::string group = "    SelectionGroupNode \"";
  std::set<std::string> names;
  std::vector<std::string> lines;
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(group, 0) != 0 || lines[i + 1].rfind("      ", 0) != 0) continue;
    const size_t start = group.size(), end = lines[i].find('"', start);
    std::string name = lines[i].substr(start, end - start);
    // Layer names are compared without case, as the drawing program does.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.insert(name);
  }
  return static_cast<long>(names.size());
}

constexpr long kNoReference = -1;   // the peer could not draw it
constexpr long kLayersUnknown = -2; // a stored preview: its layers are not known

std::map<std::string, long> ReferenceLayers(const fs::path& table) {
  std::map<std::string, long> layers;
  std::ifstream in(ReferencesDir(table) / "references.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    const std::string count = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    layers[line.substr(0, tab)] = count == "-"   ? kNoReference
                                  : count == "?" ? kLayersUnknown
                                                 : std::atol(count.c_str());
  }
  return layers;
}

// 0 pass, 1 fail, kSkipped.
int Check(const fs::path& table, const Row& row, const std::map<std::string, long>& refLayers) {
  const fs::path drawing = DrawingPath(row.key);
  if (!fs::exists(drawing)) {
    std::printf("%s: skipped, %s is absent\n", row.key.c_str(), drawing.c_str());
    return kSkipped;
  }
  const auto layers = refLayers.find(row.reference);
  const bool preview = layers != refLayers.end() && layers->second == kLayersUnknown;
  const auto refPicture = ReadPng(ReferencesDir(table) / (row.reference + ".png"), preview);
  if (!refPicture || layers == refLayers.end() || layers->second == kNoReference) {
    std::printf("%s: no reference picture %s (scripts/make-fidelity-references)\n", row.key.c_str(),
                row.reference.c_str());
    return 1;
  }
  const fs::path out = fs::temp_directory_path() / ("cadopen-fidelity-" + std::to_string(::getpid()) + ".png");
  // About the reference's size: the model fitted to its page at 72 dpi (the comparison crops both to their ink).
  const auto run = RunProcess(CADOPEN_PATH, {drawing.string(), "--model", "-q", "--dpi", "72", "-o", out.string()});
  const auto ours = ReadPng(out);
  fs::remove(out);
  if ((run.exitCode != 0 && run.exitCode != 3) || !ours) {
    std::printf("%s: cadopen failed (exit %d): %s\n", row.key.c_str(), run.exitCode, run.err.c_str());
    return 1;
  }
  const auto tree = RunProcess(CADOPEN_PATH, {drawing.string(), "--model", "-q", "--tree"});
  const long ourLayers = LayersWithContent(tree.out);

  const Ink oursInk = Measure(*ours), refInk = Measure(*refPicture);
  const double figures[3] = {
      Overlap(*ours, oursInk, *refPicture, refInk), Agreement(oursInk.families, refInk.families),
      layers->second == kLayersUnknown || std::max(ourLayers, layers->second) == 0
          ? 1.0
          : static_cast<double>(std::min(ourLayers, layers->second)) / std::max(ourLayers, layers->second)};
  const std::string peerLayers = layers->second == kLayersUnknown ? "?" : std::to_string(layers->second);
  std::printf("%s: overlap %.2f  colour %.2f (%s / peer %s)  layers %.2f (%ld / peer %s)\n", row.key.c_str(),
              figures[0], figures[1], Names(oursInk.families).c_str(), Names(refInk.families).c_str(), figures[2],
              ourLayers, peerLayers.c_str());
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    const bool pending = row.pending.count(kFigures[i]) != 0;
    // Compared as printed, to two places.
    const bool below = std::round(figures[i] * 100.0) < std::round(row.floors[i] * 100.0);
    if (below && !pending) {
      std::printf("  FAIL: %s %.2f is below its floor %.2f\n", kFigures[i], figures[i], row.floors[i]);
      result = 1;
    } else if (below) {
      std::printf("  known fault: %s %.2f below %.2f (%s)\n", kFigures[i], figures[i], row.floors[i], row.note.c_str());
    } else if (pending) {
      std::printf("  FAIL: %s %.2f reaches its floor %.2f: mended, remove its pending mark\n", kFigures[i], figures[i],
                  row.floors[i]);
      result = 1;
    }
  }
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cadopen_fidelity FLOORS DRAWING_KEY... | --rows | --coverage\n");
    return 2;
  }
  const fs::path table = argv[1];
  std::string error;
  const auto rows = ReadTable(table, error);
  if (!error.empty()) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  const std::string first = argv[2];
  if (first == "--rows") {
    for (const auto& [key, row] : rows) std::printf("%s\n", key.c_str());
    return 0;
  }
  const auto refLayers = ReferenceLayers(table);
  if (first == "--coverage") {
    int result = 0;
    for (const auto& [key, count] : refLayers)
      if (count != kNoReference && rows.count(key) == 0) {
        std::printf("%s has a reference but no row in %s\n", key.c_str(), table.c_str());
        result = 1;
      }
    return result;
  }
  int result = kSkipped;
  for (int i = 2; i < argc; ++i) {
    const auto row = rows.find(argv[i]);
    if (row == rows.end()) {
      std::printf("%s: no row in %s\n", argv[i], table.c_str());
      return 1;
    }
    const int one = Check(table, row->second, refLayers);
    if (one == 1 || (one == 0 && result == kSkipped)) result = one;
  }
  return result;
}

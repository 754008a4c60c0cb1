#pragma once
// What the checks that run cadopen on the corpus share: the fidelity check (our picture against an independent
// renderer's) and the PDF twin check (our PDF, rasterised, against our PNG). Two pictures of one drawing are held
// against each other by their ink (what differs from the background):
//   overlap  the ink's intersection over union, laid on a grid and dilated a little;
//   colour   how far the colour families of the ink agree (black/grey and six hue families).
// Each check reads a table of floors, one row per drawing:
//   DRAWING FIGURE... [ref=REFERENCE] [pending=FIGURES] [crop=LEFT,TOP,RIGHT,BOTTOM] [why the figures are low]
// A figure below its floor fails, unless the row marks it pending (a known fault, to be mended); a pending figure
// that reaches its floor fails too, so that the mark is removed. A crop (millimetres from the page's top left)
// compares that part of the page alone, where the rest differs for a reason the row names.

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace CadOpenTest {

namespace fs = std::filesystem;

constexpr int kSkipped = 77; // the exit code of a check that could not run here: ctest counts it skipped

constexpr int kInkDistance = 24; // a channel this far from the background is ink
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

inline std::optional<Picture> ReadPng(const fs::path& file, bool commonestIsBackground = false) {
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
inline int Family(const Picture& p, const unsigned char* px) {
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

inline const char* const kFamilyNames[] = {"grey", "red", "yellow", "green", "cyan", "blue", "magenta"};

struct Ink {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // the box of the ink
  long pixels = 0;
  std::set<int> families;
};

inline Ink Measure(const Picture& p) {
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

// The grid the ink is laid on: cells along the long side of the reference's box, and how far each cell of ink
// spreads each way.
struct InkGrid {
  int longSide = 256;
  int dilation = 2;
};

// The ink of the picture's box laid on a gw x gh grid (a cell holds ink when any pixel falling in it does),
// then dilated.
inline Grid Lay(const Picture& p, const Ink& ink, int gw, int gh, int dilation) {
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
      for (int dy = -dilation; dy <= dilation; ++dy)
        for (int dx = -dilation; dx <= dilation; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < gw && ny < gh) wide[static_cast<size_t>(ny) * gw + nx] = 1;
        }
    }
  return wide;
}

// Writes w by h pixels of 8-bit RGB as a PNG (pictures to look at; a failure to write is not the test's).
inline void WriteRgbPng(const std::vector<unsigned char>& rgb, int w, int h, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
}

// Writes where two ink masks of w by h cells differ, as a PNG: ours alone red, the reference's alone blue, both
// black.
inline void WriteInkDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int h,
                               const char* path) {
  std::vector<unsigned char> rgb(a.size() * 3, 255);
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i]) rgb[i * 3 + 1] = rgb[i * 3 + 2] = 0;
    if (b[i]) rgb[i * 3] = rgb[i * 3 + 1] = 0;
    if (a[i] && b[i]) rgb[i * 3 + 2] = 0;
  }
  WriteRgbPng(rgb, w, h, path);
}

// The overlap of the ink in both pictures' boxes. With dump, writes the grids to that PNG: ours in red, the
// reference's in blue, both in black.
inline double Overlap(const Picture& ours, const Ink& oursInk, const Picture& ref, const Ink& refInk,
                      const InkGrid& cells = {}, const char* dump = nullptr) {
  if (refInk.pixels == 0 || oursInk.pixels == 0) return refInk.pixels == oursInk.pixels ? 1.0 : 0.0;
  const double w = refInk.x1 - refInk.x0 + 1, h = refInk.y1 - refInk.y0 + 1;
  const int gw = std::max(1, static_cast<int>(std::lround(cells.longSide * w / std::max(w, h))));
  const int gh = std::max(1, static_cast<int>(std::lround(cells.longSide * h / std::max(w, h))));
  const Grid a = Lay(ours, oursInk, gw, gh, cells.dilation), b = Lay(ref, refInk, gw, gh, cells.dilation);
  if (dump) WriteInkDifference(a, b, gw, gh, dump);
  long both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

inline double Agreement(const std::set<int>& a, const std::set<int>& b) {
  std::set<int> all = a;
  all.insert(b.begin(), b.end());
  if (all.empty()) return 1.0;
  long common = 0;
  for (int f : a) common += b.count(f);
  return static_cast<double>(common) / all.size();
}

inline std::string Names(const std::set<int>& families) {
  std::string s;
  for (int f : families) {
    if (!s.empty()) s += ',';
    s += kFamilyNames[f];
  }
  return s.empty() ? "none" : s;
}

struct Row {
  std::string key, reference;
  std::vector<double> floors;
  std::set<std::string> pending;
  std::optional<std::array<double, 4>> crop; // the part of the page compared: left top right bottom, mm
  std::string note;
};

// The rows of a table whose figures are named by figures, by their drawing.
inline std::map<std::string, Row> ReadTable(const fs::path& file, const std::vector<std::string>& figures,
                                            std::string& error) {
  std::map<std::string, Row> rows;
  std::ifstream in(file);
  if (!in) error = "cannot read " + file.string();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Row row;
    row.floors.resize(figures.size());
    words >> row.key;
    for (double& floor : row.floors) words >> floor;
    if (!words) {
      error = file.string() + ":" + std::to_string(number) + ": want DRAWING";
      for (const std::string& figure : figures) error += " " + figure;
      error += " [options] [why]";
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
          if (std::find(figures.begin(), figures.end(), figure) == figures.end())
            error = file.string() + ":" + std::to_string(number) + ": no figure " + figure;
          row.pending.insert(figure);
        }
      } else if (word.rfind("crop=", 0) == 0) {
        std::array<double, 4> box{};
        if (std::sscanf(word.c_str() + 5, "%lf,%lf,%lf,%lf", &box[0], &box[1], &box[2], &box[3]) != 4 ||
            !(box[2] > box[0]) || !(box[3] > box[1]))
          error = file.string() + ":" + std::to_string(number) + ": want crop=LEFT,TOP,RIGHT,BOTTOM (mm)";
        row.crop = box;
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

// Each figure against its floor in the row, compared as printed (to two places). 0 pass, 1 fail.
inline int Judge(const Row& row, const std::vector<std::string>& names, const std::vector<double>& figures) {
  int result = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    const char* name = names[i].c_str();
    const bool pending = row.pending.count(names[i]) != 0;
    const bool below = std::round(figures[i] * 100.0) < std::round(row.floors[i] * 100.0);
    if (below && !pending) {
      std::printf("  FAIL: %s %.2f is below its floor %.2f\n", name, figures[i], row.floors[i]);
      result = 1;
    } else if (below) {
      std::printf("  known fault: %s %.2f below %.2f (%s)\n", name, figures[i], row.floors[i], row.note.c_str());
    } else if (pending) {
      std::printf("  FAIL: %s %.2f reaches its floor %.2f: mended, remove its pending mark\n", name, figures[i],
                  row.floors[i]);
      result = 1;
    }
  }
  return result;
}

// Checks the rows that keys name with check(row) (0 pass, 1 fail, kSkipped): 1 when one fails or has no row,
// kSkipped when all were skipped, else 0.
template <class CheckRow>
int CheckRows(const std::map<std::string, Row>& rows, const fs::path& table, const std::vector<std::string>& keys,
              CheckRow check) {
  int result = kSkipped;
  for (const std::string& key : keys) {
    const auto row = rows.find(key);
    if (row == rows.end()) {
      std::printf("%s: no row in %s\n", key.c_str(), table.c_str());
      return 1;
    }
    const int one = check(row->second);
    if (one == 1 || (one == 0 && result == kSkipped)) result = one;
  }
  return result;
}

inline fs::path CorpusDir() {
  if (const char* env = std::getenv("CAD_CORPUS_DIR")) return env;
  return fs::path(CAD_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// corpus/... lies in the corpus, samples/... in the project.
inline fs::path DrawingPath(const std::string& key) {
  if (key.rfind("corpus/", 0) == 0) return CorpusDir() / key.substr(7);
  return fs::path(CAD_SOURCE_DIR) / key;
}

// A program on PATH.
inline std::optional<fs::path> FindProgram(const std::string& name) {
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

} // namespace CadOpenTest

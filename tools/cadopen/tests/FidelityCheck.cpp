// Holds cadopen's picture of a real drawing against the picture an independent renderer made of it (the references
// under fidelity/references, made by scripts/make-fidelity-references) on three figures, each from 0 to 1:
//   overlap  the ink's intersection over union, both pictures cropped to their ink and dilated a little;
//   colour   how far the colour families of the ink agree (black/grey and six hue families);
//   layers   how far the numbers of layers that hold content agree.
// fidelity/floors.txt gives each drawing's floors (CorpusCheck.h says how they are read and judged).
//
//   cadopen_fidelity FLOORS DRAWING_KEY...   check these rows (exit 0 pass, 1 fail, 77 skipped: no corpus)
//   cadopen_fidelity FLOORS --rows           list the table's keys (for the build to register one test each)
//   cadopen_fidelity FLOORS --coverage       fail when a reference has no row in the table

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusCheck.h"
#include "RunProcess.h"

namespace {

using namespace CadOpenTest;

constexpr InkGrid kFidelityGrid{256, 2}; // both pictures cropped to their ink: 256 cells the long side, 2 each way

const std::vector<std::string> kFigures = {"overlap", "colour", "layers"};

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
  const std::vector<double> figures = {
      Overlap(*ours, oursInk, *refPicture, refInk, kFidelityGrid, std::getenv("FIDELITY_DUMP")),
      Agreement(oursInk.families, refInk.families),
      layers->second == kLayersUnknown || std::max(ourLayers, layers->second) == 0
          ? 1.0
          : static_cast<double>(std::min(ourLayers, layers->second)) / std::max(ourLayers, layers->second)};
  const std::string peerLayers = layers->second == kLayersUnknown ? "?" : std::to_string(layers->second);
  std::printf("%s: overlap %.2f  colour %.2f (%s / peer %s)  layers %.2f (%ld / peer %s)\n", row.key.c_str(),
              figures[0], figures[1], Names(oursInk.families).c_str(), Names(refInk.families).c_str(), figures[2],
              ourLayers, peerLayers.c_str());
  return Judge(row, kFigures, figures);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cadopen_fidelity FLOORS DRAWING_KEY... | --rows | --coverage\n");
    return 2;
  }
  const fs::path table = argv[1];
  std::string error;
  const auto rows = ReadTable(table, kFigures, error);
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
  return CheckRows(rows, table, {argv + 2, argv + argc}, [&](const Row& row) { return Check(table, row, refLayers); });
}

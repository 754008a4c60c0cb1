/*
 * Turns the paths given to a run into a flat list of drawings with one common root folder, and
 * derives from that list where each drawing is written and which drawings a shard takes.
 * FindDrawings fills the DrawingSet, searching folders through Search and narrowing the root with
 * CommonFolder. OutputsIn then measures each drawing's folder against that root. What OutputsIn
 * and ShardOf return refers to drawings by position, so the list must keep its order between the
 * calls.
 */
#include "DrawingSet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <system_error>

namespace CadOpen {

namespace fs = std::filesystem;

namespace {

bool NamesADrawing(const fs::path& file) {
  std::string extension = file.extension().string();
  // std::tolower is undefined for negative values, hence the step through unsigned char for bytes
  // above 127.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dwg" || extension == ".dxf" || extension == ".dxb";
}

// The path made absolute and plain ("a/./b/../c/" is <cwd>/a/c), with no trailing separator.
fs::path Whole(const std::string& path) {
  std::error_code error;
  fs::path whole = fs::absolute(path, error);
  if (error) whole = path;
  whole = whole.lexically_normal();
  // A normalised "a/b/" ends in an empty filename; its parent_path is "a/b". The root itself is
  // left as it is.
  if (!whole.has_filename() && whole.has_parent_path() && whole != whole.root_path()) whole = whole.parent_path();
  return whole;
}

// Compares whole components, not characters: /work/plan and /work/plans share /work. Paths with no
// common start give an empty path.
fs::path CommonFolder(const fs::path& a, const fs::path& b) {
  fs::path common;
  for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end() && *i == *j; ++i, ++j) common /= *i;
  return common;
}

// Every drawing under the folder; a folder below it that cannot be read is told and the others searched.
void Search(const fs::path& folder, std::vector<std::string>& found, DrawingSet& set) {
  std::vector<fs::path> folders{folder};
  std::vector<std::string> drawings;
  while (!folders.empty()) {
    const fs::path current = folders.back();
    folders.pop_back();
    std::error_code error;
    fs::directory_iterator it(current, error), end;
    for (; !error && it != end; it.increment(error)) {
      std::error_code kind;
      // is_directory follows links, so the link is asked about first. A link to a drawing file is
      // still taken, since is_regular_file follows it.
      const bool link = it->is_symlink(kind);
      if (!link && it->is_directory(kind))
        folders.push_back(it->path());
      else if (NamesADrawing(it->path()) && it->is_regular_file(kind))
        drawings.push_back(it->path().string());
    }
    if (error) set.problems.emplace_back(current.string(), "cannot search this folder: " + error.message());
  }
  // Sorted apart from what `found` already holds, so the order in which the paths were given
  // survives.
  std::sort(drawings.begin(), drawings.end());
  found.insert(found.end(), drawings.begin(), drawings.end());
}

} // namespace

DrawingSet FindDrawings(const std::vector<std::string>& given) {
  DrawingSet set;
  std::optional<fs::path> root;
  for (const std::string& path : given) {
    std::error_code error;
    const bool folder = fs::is_directory(path, error);
    const fs::path base = folder ? Whole(path) : Whole(path).parent_path();
    root = root ? CommonFolder(*root, base) : base;
    if (!folder) {
      set.drawings.push_back(path);
      continue;
    }
    const std::size_t before = set.drawings.size();
    Search(path, set.drawings, set);
    if (set.drawings.size() == before)
      set.problems.emplace_back(path, "no drawing (.dwg, .dxf or .dxb) under this folder");
  }
  set.root = root ? root->string() : std::string();
  return set;
}

std::vector<std::string> OutputsIn(const std::string& folder, const std::string& format, const DrawingSet& set) {
  // Each drawing's folder below the root, and its name with and without its extension.
  struct Place {
    fs::path below;
    std::string name, stem;
  };
  std::vector<Place> places;
  std::map<std::pair<fs::path, std::string>, std::vector<std::string>> namesOfStem;
  for (const std::string& drawing : set.drawings) {
    const fs::path whole = Whole(drawing);
    // A drawing directly in the root gives ".", which is cleared so that it adds nothing to the
    // output path.
    fs::path below = whole.parent_path().lexically_relative(set.root);
    if (below == ".") below.clear();
    std::string stem = whole.filename().string();
    // A name that begins with its only dot (".plan") keeps it.
    if (const auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
    places.push_back({below, whole.filename().string(), stem});
    // Names are kept once per folder and stem, so a drawing given twice does not count as its own
    // twin.
    auto& names = namesOfStem[{below, stem}];
    if (std::find(names.begin(), names.end(), places.back().name) == names.end()) names.push_back(places.back().name);
  }
  std::vector<std::string> outputs;
  outputs.reserve(places.size());
  for (const Place& place : places) {
    const bool twin = namesOfStem[{place.below, place.stem}].size() > 1;
    outputs.push_back((fs::path(folder) / place.below / ((twin ? place.name : place.stem) + "." + format)).string());
  }
  return outputs;
}

std::vector<std::size_t> ShardOf(const std::vector<std::string>& drawings, std::size_t shard, std::size_t shards) {
  std::vector<std::size_t> sorted(drawings.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  // std::string compares as unsigned bytes; a drawing given twice keeps its places in the order given.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](std::size_t a, std::size_t b) { return drawings[a] < drawings[b]; });
  std::vector<std::size_t> chosen;
  // With five drawings, shard 1 of 2 takes ranks 1 and 3. `shards` must be at least 1, or the rank
  // would not advance.
  for (std::size_t rank = shard; rank < sorted.size(); rank += shards) chosen.push_back(sorted[rank]);
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

} // namespace CadOpen

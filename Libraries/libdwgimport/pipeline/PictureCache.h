#pragma once
// The pictures one import places, each read and decoded once however many IMAGE entities, block copies, viewports
// and layouts place it: by resolved path, the decoded bitmap, shared by every placement, or why there is none.
// Placeholders for pictures that cannot be shown are shared the same way, by their pixel size. Decoded pixels are
// paid for from the import's budget when they are decoded; every picture that cannot be shown is remembered, in
// the order first met, for the import's warning.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kernel/Counted.h"
#include "Kernel/DataSource.h"
#include "Kernel/String.h"
#include "Raster/DynamicBitmap.h"
#include "pipeline/ImportBudget.h"

namespace DwgImport {

class PictureCache {
public:
  struct Picture {
    // Null when the path names no regular file.
    Kernel::Counted<Kernel::DataSource> source;
    // Null when the picture cannot be shown.
    Kernel::Counted<Raster::DynamicBitmap> bitmap;
  };

  // The picture at path (a resolved, canonical path; empty when the drawing names none), read at the first
  // request and kept for the import.
  const Picture& Get(const Kernel::StringUtf8& path, ImportBudget& budget);
  // No picture for path, which is not read at all, and the reason among the problems.
  const Picture& Refuse(const Kernel::StringUtf8& path, const std::string& reason);

  // A placeholder bitmap of w x h pixels, drawn by make at the first request of that size and kept; null when make
  // gives none or the budget cannot pay for its pixels.
  Kernel::Counted<Raster::DynamicBitmap> GetPlaceholder(
      int w, int h, ImportBudget& budget, const std::function<Kernel::Counted<Raster::DynamicBitmap>()>& make);

  // Each picture that could not be shown with the reason, in the order first met.
  const std::vector<std::pair<std::string, std::string>>& GetProblems() const { return m_problems; }

private:
  std::unordered_map<std::string, Picture> m_pictures;
  std::map<std::pair<int, int>, Kernel::Counted<Raster::DynamicBitmap>> m_placeholders;
  std::vector<std::pair<std::string, std::string>> m_problems;
};

} // namespace DwgImport

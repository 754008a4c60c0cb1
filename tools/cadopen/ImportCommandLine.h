#pragma once
// The command line of an import run: the drawing, what to produce, and the import options.

#include <optional>
#include <string>
#include <vector>

#include "Kernel/Counted.h"
#include "pipeline/ImportOptions.h"

namespace CadOpen {

struct ImportCommandLine {
  // Help: print the usage and nothing else.
  enum class Mode { Stats, Tree, Render, Thumbnail, Help };

  std::string drawing;
  Mode mode = Mode::Render;
  // The PNG, PDF or SVG to render to, or the PNG the stored preview goes to.
  std::string output;
  // Zero-based spread for PNG and SVG output.
  std::size_t spread = 0;
  // Each layout on its own spread (true), or all of them on one spread in a grid.
  bool multipleSpreads = true;
  Kernel::Counted<DwgImport::ImportOptions> options;

  // Empty with the message in error when the arguments are not understood.
  static std::optional<ImportCommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
  // The output file's extension in lower case ("png"), and whether it names a format cadopen writes.
  static std::string OutputExtension(const std::string& path);
  static bool IsOutputName(const std::string& path);
};

} // namespace CadOpen

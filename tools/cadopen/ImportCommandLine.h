#pragma once
// The command line of an import run: the drawings, what to produce, and the import options.

#include <optional>
#include <string>
#include <vector>

#include "Kernel/Counted.h"
#include "pipeline/ImportOptions.h"

namespace CadOpen {

struct ImportCommandLine {
  // Help and Version: print the usage or the version and nothing else.
  enum class Mode { Stats, Tree, Render, Thumbnail, Help, Version };

  // One drawing, or several with an output folder; a folder stands for the drawings under it (DrawingSet.h).
  std::vector<std::string> drawings;
  Mode mode = Mode::Render;
  // The PNG, PDF or SVG to render to (-o), or the PNG the stored preview goes to.
  std::string output;
  // With -O: each drawing rendered into this folder, named after the drawing, in this format ("pdf"); with -o -,
  // the format written to standard output.
  std::string outputFolder;
  std::string format = "pdf";
  // The zero-based spread that PNG and SVG output holds (--spread); without it, every spread goes to a file of
  // its own.
  std::optional<std::size_t> spread;
  // Each layout on its own spread (true), or all of them on one spread in a grid.
  bool multipleSpreads = true;
  // Any warning of the import fails the drawing.
  bool strict = false;
  // No warnings and no progress on standard error.
  bool quiet = false;
  // How many drawings of an -O run are converted side by side; 0 for as many as the processors this process may
  // run on.
  unsigned jobs = 0;
  // Only the drawings whose place in the run's list sorted by the bytes of their paths is `shard` modulo `shards`.
  std::size_t shard = 0;
  std::size_t shards = 1;
  // The file a line of JSON is appended to for each drawing, when not empty.
  std::string report;
  Kernel::Counted<DwgImport::ImportOptions> options;

  // Empty with the message in error when the arguments are not understood.
  static std::optional<ImportCommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();

  // One option as the usage and the manual page describe it.
  struct OptionText {
    std::string name;  // the long form without its dashes
    char letter;       // the short form, or '\0'
    std::string value; // the value's name, empty for an option that takes none
    std::string help;  // its line in the usage, empty for one the synopsis shows
  };
  // Every option the command line understands, in the usage's order.
  static std::vector<OptionText> Options();

  // Whether the drawings go to an output folder (-O) rather than to one file.
  bool WritesToFolder() const { return !outputFolder.empty(); }
  // Whether the document goes to standard output (-o -), in the format that --format names.
  bool WritesToStandardOutput() const { return mode == Mode::Render && output == "-"; }
};

} // namespace CadOpen

/*
 * Parses the arguments into one mode and passes control to the code for that mode, whose result
 * becomes the exit code. Help and version text go to stdout, a parse error to stderr.
 */
#include "ModuleMain.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ImportCommandLine.h"
#include "ImportRun.h"
#include "Thumbnail.h"

extern "C" __attribute__((visibility("default"))) int CadOpenModuleMain(int argc, char** argv,
                                                                        int (*runStats)(const char*)) {
  std::string error;
  const auto line = CadOpen::ImportCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "cadopen: %s (see cadopen --help)\n", error.c_str());
    return CadOpen::ExitUsage;
  }
  switch (line->mode) {
    case CadOpen::ImportCommandLine::Mode::Help:
      std::fputs(CadOpen::ImportCommandLine::Usage(), stdout);
      return CadOpen::ExitDone;
    case CadOpen::ImportCommandLine::Mode::Version:
      std::puts("cadopen " CADOPEN_VERSION);
      return CadOpen::ExitDone;
    case CadOpen::ImportCommandLine::Mode::Stats:
      // front() needs a drawing in the list, so this mode and Thumbnail rely on Parse never
      // returning them with none.
      return runStats(line->drawings.front().c_str());
    case CadOpen::ImportCommandLine::Mode::Thumbnail:
      return CadOpen::WriteThumbnail(line->drawings.front(), line->output);
    case CadOpen::ImportCommandLine::Mode::Tree:
    case CadOpen::ImportCommandLine::Mode::Render:
      return CadOpen::RunImport(*line);
  }
  // Reached only by a mode value outside the cases above, which have no default.
  return CadOpen::ExitUsage;
}
